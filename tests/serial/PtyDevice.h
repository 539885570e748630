#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// A pseudo-terminal standing in for an instrument, for byte-exact exchange tests. The slave
// side is held open for the device's lifetime, as a real line stays connected; the test
// scripts the answer to each request. A request is what arrives up to 10 ms of silence.
// Header-only so that the driver tests can use it too.
class TPtyDevice {
public:
    using TResponder = std::function<QByteArray(const QByteArray& request)>;

    TPtyDevice();
    ~TPtyDevice();
    TPtyDevice(const TPtyDevice&) = delete;
    TPtyDevice& operator=(const TPtyDevice&) = delete;

    bool IsOpen() const { return fMaster >= 0; }
    QString Path() const { return fPath; }

    // The answer to each request; an empty answer is silence. Default: silence.
    void SetResponder(TResponder responder);
    // Writes bytes towards the port at once, unasked (a late or stray reply).
    void Inject(const QByteArray& bytes);

    QByteArray Received() const;
    // Waits (bounded) until at least one request has arrived.
    bool WaitForRequest(int timeoutMS) const;
    // The line settings in force when the last request arrived.
    termios SettingsAtLastRequest() const;

private:
    void Run();

    int fMaster = -1;
    int fSlave = -1;
    QString fPath;
    mutable std::mutex fMutex;
    TResponder fResponder;
    QByteArray fReceived;
    int fRequests = 0;
    termios fSettings{};
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

inline TPtyDevice::TPtyDevice() {
    char name[256] = {};
    if (openpty(&fMaster, &fSlave, name, nullptr, nullptr) != 0) {
        fMaster = fSlave = -1;
        return;
    }
    termios raw{};
    tcgetattr(fSlave, &raw);
    cfmakeraw(&raw);
    tcsetattr(fSlave, TCSANOW, &raw);
    fPath = QString::fromLocal8Bit(name);
    fThread = std::thread([this] { Run(); });
}

inline TPtyDevice::~TPtyDevice() {
    fStop = true;
    if (fThread.joinable())
        fThread.join();
    if (fSlave >= 0)
        ::close(fSlave);
    if (fMaster >= 0)
        ::close(fMaster);
}

inline void TPtyDevice::SetResponder(TResponder responder) {
    std::lock_guard lock(fMutex);
    fResponder = std::move(responder);
}

inline void TPtyDevice::Inject(const QByteArray& bytes) {
    if (::write(fMaster, bytes.constData(), size_t(bytes.size())) != bytes.size())
        return;
    tcdrain(fMaster);
}

inline QByteArray TPtyDevice::Received() const {
    std::lock_guard lock(fMutex);
    return fReceived;
}

inline bool TPtyDevice::WaitForRequest(int timeoutMS) const {
    for (int waited = 0; waited < timeoutMS; waited += 5) {
        {
            std::lock_guard lock(fMutex);
            if (fRequests > 0)
                return true;
        }
        QThread::msleep(5);
    }
    return false;
}

inline termios TPtyDevice::SettingsAtLastRequest() const {
    std::lock_guard lock(fMutex);
    return fSettings;
}

inline void TPtyDevice::Run() {
    QByteArray pending;
    while (!fStop) {
        pollfd p{fMaster, POLLIN, 0};
        const int ready = ::poll(&p, 1, 10);
        if (ready > 0 && (p.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(fMaster, buf, sizeof buf);
            if (n > 0) {
                pending.append(buf, qsizetype(n));
                continue;
            }
        }
        if (ready > 0 && !(p.revents & POLLIN))
            QThread::msleep(10); // hang-up while no port is open: nothing to read
        if (pending.isEmpty())
            continue;
        TResponder responder;
        {
            std::lock_guard lock(fMutex);
            fReceived.append(pending);
            ++fRequests;
            tcgetattr(fSlave, &fSettings);
            responder = fResponder;
        }
        const QByteArray reply = responder ? responder(pending) : QByteArray();
        pending.clear();
        if (!reply.isEmpty())
            Inject(reply);
    }
}
