/*
 * Turns SIGINT, SIGTERM and SIGHUP into QCoreApplication::quit through a self-pipe: the handler
 * writes one byte, and a notifier on the read end wakes the event loop. If the pipe cannot be
 * created, no handlers are installed and IsValid reports false.
 */
#include "SignalWatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

// Runs in signal context, so it only calls write, which is async-signal-safe.
void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : QObject(parent) {
    if (::pipe(SignalPipe) != 0)
        return;
    // Close-on-exec keeps the pipe out of child processes; the non-blocking write end means the
    // handler never stalls when repeated signals fill the pipe.
    for (int fd : SignalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(SignalPipe[1], F_SETFL, O_NONBLOCK);
    fNotifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    connect(fNotifier.get(), &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(SignalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    // A reader of our stdout that went away must not end the emulator.
    std::signal(SIGPIPE, SIG_IGN);
}

// Default handling is restored before the pipe is closed, so a later signal never writes to a
// closed descriptor.
TSignalWatcher::~TSignalWatcher() {
    fNotifier.reset();
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, SIG_DFL);
    for (int& fd : SignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
