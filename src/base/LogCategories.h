#pragma once

#include <QLoggingCategory>

// Developer diagnostics, one category per module. Lines go through Qt's message handler
// (stderr unless the application installs another). All are off below warnings by default;
// --verbose or QT_LOGGING_RULES switches them on.
Q_DECLARE_LOGGING_CATEGORY(lcDeviceInfo) // "Unit: DeviceInfo" (core)
Q_DECLARE_LOGGING_CATEGORY(lcMainForm)   // "Main form" (window)
Q_DECLARE_LOGGING_CATEGORY(lcSerialPort) // "SerialPort", off unless enabled
Q_DECLARE_LOGGING_CATEGORY(lcMFC)        // "MFC"
Q_DECLARE_LOGGING_CATEGORY(lcThreadMFC)  // "ThreadMFC"
Q_DECLARE_LOGGING_CATEGORY(lcPSD4)       // "PSD4 interface"
Q_DECLARE_LOGGING_CATEGORY(lcThreadPump) // "ThreadPUMP"
Q_DECLARE_LOGGING_CATEGORY(lcGasFlow)    // "GasFlow conversions"
Q_DECLARE_LOGGING_CATEGORY(lcUnitGas)    // "UnitGas"

// Turns on the developer diagnostics of every category but the serial traffic (--verbose).
void EnableVerboseLogging();

// Writes "Initialization" to the category; every module calls it once at start-up.
void LogInitialization(const QLoggingCategory& category);
