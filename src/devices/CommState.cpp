/*
 * Maps each TCommState to a lower-case phrase for log lines and to a capitalised cell for the
 * device list. The cell is empty while the line answers. A value outside the enum falls past
 * either switch and yields an empty string.
 */
#include "devices/CommState.h"

QString CommStateText(TCommState State) {
    switch (State) {
    case csAnswering:
        return QStringLiteral("answering");
    case csNoReply:
        return QStringLiteral("no reply");
    case csGarbled:
        return QStringLiteral("garbled reply");
    case csBusy:
        return QStringLiteral("busy, command refused");
    case csPortGone:
        return QStringLiteral("port gone");
    case csDeviceError:
        return QStringLiteral("device error");
    }
    return QString();
}

QString CommStateCell(TCommState State) {
    switch (State) {
    case csAnswering:
        return QString();
    case csNoReply:
        return QStringLiteral("No reply");
    case csGarbled:
        return QStringLiteral("Garbled reply");
    case csBusy:
        return QStringLiteral("Busy");
    case csPortGone:
        return QStringLiteral("Port gone");
    case csDeviceError:
        return QStringLiteral("Device error");
    }
    return QString();
}
