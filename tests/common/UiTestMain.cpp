#include "ui/UiTestMain.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {
std::map<std::string, uitest::TFactory>& Registry() {
    static std::map<std::string, uitest::TFactory> registry;
    return registry;
}
} // namespace

bool uitest::Register(const char* Name, TFactory Factory) {
    Registry().emplace(Name, std::move(Factory));
    return true;
}

// test_ui [--list | CLASS [Qt Test options and test functions]]: one class, or every class
// when none is named (then without options).
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& entry : Registry())
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 1 && argv[1][0] != '-') {
        const auto found = Registry().find(argv[1]);
        if (found == Registry().end()) {
            std::fprintf(stderr, "test_ui: no test class %s (--list names them)\n", argv[1]);
            return 2;
        }
        // Qt Test reads its own options after the program name: the class name is not one.
        argv[1] = argv[0];
        const std::unique_ptr<QObject> test = found->second();
        return QTest::qExec(test.get(), argc - 1, argv + 1);
    }
    int failed = 0;
    for (const auto& entry : Registry()) {
        const std::unique_ptr<QObject> test = entry.second();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed;
}
