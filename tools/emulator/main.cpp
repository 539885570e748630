#include <cstdio>

int main() {
    std::fputs("pelorix-emulator: not built yet\n", stderr);
    return 1;
}
