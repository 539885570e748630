#include "base/LogCategories.h"

Q_LOGGING_CATEGORY(lcDeviceInfo, "Unit: DeviceInfo")
Q_LOGGING_CATEGORY(lcMainForm, "Main form")
// Serial traffic is verbose: only warnings unless QT_LOGGING_RULES asks for more.
Q_LOGGING_CATEGORY(lcSerialPort, "SerialPort", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMFC, "MFC")
Q_LOGGING_CATEGORY(lcThreadMFC, "ThreadMFC")
Q_LOGGING_CATEGORY(lcPSD4, "PSD4 interface")
Q_LOGGING_CATEGORY(lcThreadPump, "ThreadPUMP")
Q_LOGGING_CATEGORY(lcGasFlow, "GasFlow conversions")
Q_LOGGING_CATEGORY(lcUnitGas, "UnitGas")

void LogInitialization(const QLoggingCategory& category) {
    if (category.isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << "Initialization";
}
