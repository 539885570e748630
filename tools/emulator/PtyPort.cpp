/*
 * Provides a pseudo-terminal whose slave side clients reach through a symlink, with non-blocking
 * I/O on the master side driven by Qt socket notifiers. Open builds the terminal, makes it raw,
 * holds a slave descriptor of its own, publishes the symlink and arms a read notifier; Close
 * undoes all of this and can be called repeatedly. ReadMaster drains incoming bytes and emits them
 * as one signal per wakeup. Outgoing bytes are queued in fOutput and flushed by Write and by the
 * write notifier, which is enabled only while bytes remain queued.
 */
#include "PtyPort.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Bytes waiting for a client that does not read are dropped beyond this, as a real line
// would lose them; it keeps a forgotten port from growing without bound.
constexpr qsizetype MaxPendingOutput = 64 * 1024;

// Maps a rate in bit/s to its termios constant; any rate not listed here, including 230400, falls
// back to 9600.
speed_t SpeedConstant(int baudRate) {
    switch (baudRate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

// Reverses SpeedConstant to read back what a client has set; it also recognises 230400, and
// returns 0 for any other speed, which LineSettings then reports as the baud rate.
int BaudRateOf(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

QString ErrnoText(const char* what) {
    return QString::fromLatin1(what) + ": " + QString::fromLocal8Bit(std::strerror(errno));
}

// Uses lstat so that the link itself is tested, not its target; a dangling link left by an earlier
// run still counts.
bool IsSymlink(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

QString TLineSettings::Text() const {
    return QString::number(BaudRate) + ' ' + QString::number(DataBits) + (Parity ? 'P' : 'N') +
           QString::number(StopBits);
}

TPtyPort::TPtyPort(QObject* parent) : QObject(parent) {}

TPtyPort::~TPtyPort() {
    Close();
}

// Close comes first so that a second Open on the same object starts from nothing.
bool TPtyPort::Open(const QString& linkPath, int baudRate, QString& error) {
    Close();
    const QByteArray link = QFile::encodeName(linkPath);
    // A link left behind by an emulator that was killed is replaced; anything else is not ours.
    if (IsSymlink(link)) {
        ::unlink(link.constData());
    } else if (::access(link.constData(), F_OK) == 0) {
        error = linkPath + " exists and is not a symlink; not replacing it";
        return false;
    }

    // Each failure path below calls Close, which releases whatever descriptors have been made so
    // far, so a failed Open leaves the object closed.
    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fMaster < 0 || ::grantpt(fMaster) != 0 || ::unlockpt(fMaster) != 0) {
        error = ErrnoText("cannot create a pseudo-terminal");
        Close();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(fMaster, name, sizeof name) != 0) {
        error = ErrnoText("ptsname");
        Close();
        return false;
    }
    fSlaveName = QString::fromLocal8Bit(name);
    // Holding this descriptor ourselves keeps the terminal from hanging up each time a client
    // closes its own.
    fSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fSlave < 0) {
        error = ErrnoText("cannot open the slave side");
        Close();
        return false;
    }
    // Sets raw mode with the receiver on, modem lines ignored and the same input and output speed;
    // the master is then made non-blocking so reads and writes stop at EAGAIN instead of stalling
    // the event loop.
    termios tio{};
    ::tcgetattr(fSlave, &tio);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, SpeedConstant(baudRate));
    ::cfsetospeed(&tio, SpeedConstant(baudRate));
    ::tcsetattr(fSlave, TCSANOW, &tio);
    ::fcntl(fMaster, F_SETFL, ::fcntl(fMaster, F_GETFL) | O_NONBLOCK);

    // The link is created last, once the terminal is usable, so a client never finds a link to a
    // half-configured terminal.
    if (::symlink(name, link.constData()) != 0) {
        error = ErrnoText(("cannot create symlink " + link).constData());
        Close();
        return false;
    }
    fLinkPath = linkPath;

    fReadNotifier = std::make_unique<QSocketNotifier>(fMaster, QSocketNotifier::Read);
    connect(fReadNotifier.get(), &QSocketNotifier::activated, this, &TPtyPort::ReadMaster);
    fWriteNotifier = std::make_unique<QSocketNotifier>(fMaster, QSocketNotifier::Write);
    // Kept off while nothing is queued, because a writable master would otherwise fire it
    // continuously.
    fWriteNotifier->setEnabled(false);
    connect(fWriteNotifier.get(), &QSocketNotifier::activated, this, &TPtyPort::FlushOutput);
    return true;
}

// Works on an object that is closed or only half opened, since each step checks what exists; the
// notifiers go first so that none fires on a closed descriptor.
void TPtyPort::Close() {
    fReadNotifier.reset();
    fWriteNotifier.reset();
    if (!fLinkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(fLinkPath);
        // Only a symlink is removed, so a file placed there by someone else is left alone.
        if (IsSymlink(link))
            ::unlink(link.constData());
        fLinkPath.clear();
    }
    if (fSlave >= 0)
        ::close(fSlave);
    if (fMaster >= 0)
        ::close(fMaster);
    fSlave = fMaster = -1;
    fOutput.clear();
}

// Returns the defaults (baud 0, 8N1) when the port is closed or the attributes cannot be read.
TLineSettings TPtyPort::LineSettings() const {
    TLineSettings s;
    termios tio{};
    if (fSlave < 0 || ::tcgetattr(fSlave, &tio) != 0)
        return s;
    s.BaudRate = BaudRateOf(::cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        s.DataBits = 5;
        break;
    case CS6:
        s.DataBits = 6;
        break;
    case CS7:
        s.DataBits = 7;
        break;
    default:
        s.DataBits = 8;
        break;
    }
    s.Parity = (tio.c_cflag & PARENB) != 0;
    s.StopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return s;
}

void TPtyPort::Write(const QByteArray& bytes) {
    if (!IsOpen())
        return;
    fOutput.append(bytes);
    // The oldest bytes are dropped: with 65000 queued and 1000 more appended, 66000 exceeds 65536
    // by 464, so the first 464 bytes go.
    if (fOutput.size() > MaxPendingOutput)
        fOutput.remove(0, fOutput.size() - MaxPendingOutput);
    FlushOutput();
}

// Writes until the queue is empty or the terminal stops taking bytes; the write notifier stays
// enabled exactly while something remains, so it calls back here once the client has read.
void TPtyPort::FlushOutput() {
    while (!fOutput.isEmpty()) {
        const ssize_t n = ::write(fMaster, fOutput.constData(), size_t(fOutput.size()));
        if (n > 0) {
            fOutput.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: the terminal is full until the client reads
    }
    if (fWriteNotifier)
        fWriteNotifier->setEnabled(!fOutput.isEmpty());
}

// Drains everything available in 512-byte chunks and emits it in a single BytesReceived per
// wakeup.
void TPtyPort::ReadMaster() {
    char buffer[512];
    QByteArray received;
    for (;;) {
        const ssize_t n = ::read(fMaster, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EIO && fReadNotifier) {
            // Only seen when no slave descriptor is open; do not spin on it.
            fReadNotifier->setEnabled(false);
            // Re-arms the notifier after 100 ms; the check covers a Close that happens in between.
            QTimer::singleShot(100, this, [this] {
                if (fReadNotifier)
                    fReadNotifier->setEnabled(true);
            });
        }
        break; // EAGAIN: nothing more for now
    }
    if (!received.isEmpty())
        emit BytesReceived(received);
}
