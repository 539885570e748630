#include "base/LogCategories.h"

// The operator's standard error stays quiet: every category says only warnings and worse
// unless --verbose or QT_LOGGING_RULES asks for more.
Q_LOGGING_CATEGORY(lcDeviceInfo, "Unit: DeviceInfo", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMainForm, "Main form", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSerialPort, "SerialPort", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMFC, "MFC", QtWarningMsg)
Q_LOGGING_CATEGORY(lcThreadMFC, "ThreadMFC", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPSD4, "PSD4 interface", QtWarningMsg)
Q_LOGGING_CATEGORY(lcThreadPump, "ThreadPUMP", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGasFlow, "GasFlow conversions", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUnitGas, "UnitGas", QtWarningMsg)

void EnableVerboseLogging() {
    // The serial traffic stays off: it has its own rule and floods the terminal.
    // QT_LOGGING_RULES, read after these rules, still has the last word.
    QLoggingCategory::setFilterRules(QStringLiteral("Unit: DeviceInfo.debug=true\n"
                                                    "Main form.debug=true\n"
                                                    "MFC.debug=true\n"
                                                    "ThreadMFC.debug=true\n"
                                                    "PSD4 interface.debug=true\n"
                                                    "ThreadPUMP.debug=true\n"
                                                    "GasFlow conversions.debug=true\n"
                                                    "UnitGas.debug=true"));
}

void LogInitialization(const QLoggingCategory& category) {
    if (category.isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).debug().noquote() << "Initialization";
}
