/*
 * Turns a data row into CSV columns and values for fDataCsv, and reports a failed write to the
 * view only once per run of failures. DataCsvColumn titles a column by the short port name, the
 * device name and the user flow unit.
 */
#include "core/Core.h"
#include "serial/PortNames.h"

#include <QDir>
#include <limits>

TDataCsvColumn DataCsvColumn(const TDeviceInfo& Device) {
    return {PortShortName(Device.COMPort), Device.NameRole, Device.FlowUnitUser.Name};
}

void TCore::DataCsvRow(const TDataRow& Row) {
    QList<TDataCsvColumn> columns;
    QList<double> values;
    for (const TDataRowEntry& entry : Row.Entries) {
        const int index = fDevicesLocal.DeviceIndexByPort(entry.Port);
        // A port that is missing from the local device list still gets a column, titled by its
        // port alone, so the values keep their places.
        columns.append(index < 0 ? TDataCsvColumn{PortShortName(entry.Port), QString(), QString()}
                                 : DataCsvColumn(fDevicesLocal[index]));
        // A device without fresh data leaves its field empty.
        values.append(entry.Value.value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    QString error;
    if (fDataCsv.AppendRow(Row.Time, columns, values, error)) {
        // A success resets the flag, so the next failure is reported again.
        fDataCsvFailed = false;
        return;
    }
    if (fDataCsvFailed)
        return; // said once; every further row would only repeat it
    fDataCsvFailed = true;
    // Before the first file has been opened, FilePath is empty, so the message names the
    // fFolders.Logs() folder instead.
    const QString file = fDataCsv.FilePath().isEmpty() ? fFolders.Logs() : fDataCsv.FilePath();
    fView.MM(QStringLiteral("Writing the CSV data log failed: ") + QDir::toNativeSeparators(file) +
             QStringLiteral(": ") + error);
}
