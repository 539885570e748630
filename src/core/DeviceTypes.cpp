/*
 * Maps each device type to its short list name and to its product name; a value outside the enum
 * leaves the switch and gives an empty string.
 */
#include "core/DeviceTypes.h"

QString TypeName(tDeviceType DevType) {
    switch (DevType) {
    case dtMFCA:
        return QStringLiteral("MFCA");
    case dtMFCB:
        return QStringLiteral("MFCB");
    case dtPump:
        return QStringLiteral("Pump");
    case dtMFCDemo:
        return QStringLiteral("MFC");
    }
    return QString();
}

QString ProductName(tDeviceType DevType) {
    switch (DevType) {
    case dtMFCA:
    case dtMFCB:
        return QStringLiteral("Vantor");
    case dtPump:
        return QStringLiteral("Rusko");
    case dtMFCDemo:
        return QStringLiteral("Simulated");
    }
    return QString();
}
