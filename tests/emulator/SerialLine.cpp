/*
 * A small client for a serial device or pseudo-terminal built on POSIX calls. Open sets raw mode
 * at the given speed and stop bits. Write sends bytes in a single call, and ReadUntil polls and
 * reads until a terminator, a deadline or an error. fFd holds the descriptor, or -1 when closed,
 * and each method checks it first. Exchange is Write then ReadUntil; StillConnected checks without
 * waiting whether the other end has gone.
 */
#include "SerialLine.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Any rate not listed opens the line at 4800 baud.
speed_t Speed(int baudRate) {
    switch (baudRate) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    default:
        return B4800;
    }
}

} // namespace

bool TSerialLine::Open(const QString& path, int baudRate, int stopBits) {
    Close();
    // O_NONBLOCK keeps read from blocking, since waiting is done by poll. O_NOCTTY keeps the
    // terminal from becoming the process's controlling terminal.
    fFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fFd < 0)
        return false;
    termios tio{};
    ::tcgetattr(fFd, &tio);
    ::cfmakeraw(&tio);
    // Parity and the second stop bit are cleared first, so the line runs 8N1 unless stopBits is 2.
    tio.c_cflag &= ~(PARENB | CSTOPB);
    tio.c_cflag |= CLOCAL | CREAD;
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    ::cfsetispeed(&tio, Speed(baudRate));
    ::cfsetospeed(&tio, Speed(baudRate));
    ::tcsetattr(fFd, TCSANOW, &tio);
    ::tcflush(fFd, TCIOFLUSH); // nothing left over from an earlier client
    return true;
}

void TSerialLine::Close() {
    if (fFd >= 0)
        ::close(fFd);
    fFd = -1;
}

bool TSerialLine::Write(const QByteArray& bytes) {
    // A partial write counts as failure.
    return fFd >= 0 && ::write(fFd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray TSerialLine::ReadUntil(const QByteArray& terminator, int timeoutMs) {
    QByteArray got;
    const QDeadlineTimer deadline(timeoutMs);
    // An empty terminator never matches, so ReadFor simply reads until its deadline.
    while (fFd >= 0 && !(terminator.size() > 0 && got.endsWith(terminator))) {
        const int left = int(deadline.remainingTime());
        if (left <= 0)
            break;
        pollfd p{fFd, POLLIN, 0};
        // On a poll timeout or error the loop goes round again, and the remaining time is checked
        // at the top.
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fFd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}

QByteArray TSerialLine::ReadFor(int timeoutMs) {
    return ReadUntil(QByteArray(), timeoutMs);
}

QByteArray TSerialLine::Exchange(const QByteArray& request, const QByteArray& terminator, int timeoutMs) {
    if (!Write(request))
        return QByteArray();
    return ReadUntil(terminator, timeoutMs);
}

bool TSerialLine::StillConnected() {
    if (fFd < 0)
        return false;
    pollfd p{fFd, POLLIN, 0};
    // A hang-up or error flag on the descriptor means the other end is gone.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)))
        return false;
    char byte;
    const ssize_t n = ::read(fFd, &byte, 1);
    // Only a read failing with EIO counts as a lost connection. Data, EAGAIN or any other result
    // counts as still connected.
    return !(n < 0 && errno == EIO);
}
