#include "core/Core.h"
#include "serial/PortNames.h"

#include <QDir>

TDataCsvColumn DataCsvColumn(const TDeviceInfo& Device) {
    return {PortShortName(Device.COMPort), Device.NameRole, Device.FlowUnitUser.Name};
}

void TCore::DataCsvRow(TDateTime Time, const QList<TDataCsvColumn>& Columns, const QList<double>& Values) {
    QString error;
    if (fDataCsv.AppendRow(Time, Columns, Values, error)) {
        fDataCsvFailed = false;
        return;
    }
    if (fDataCsvFailed)
        return; // said once; every further row would only repeat it
    fDataCsvFailed = true;
    const QString file = fDataCsv.FilePath().isEmpty() ? fFolders.Logs() : fDataCsv.FilePath();
    fView.MM(QStringLiteral("Writing the CSV data log failed: ") + QDir::toNativeSeparators(file) +
             QStringLiteral(": ") + error);
}
