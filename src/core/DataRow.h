#pragma once

#include "base/DateTime.h"

#include <QList>
#include <QString>
#include <optional>

// One configured device in a data row.
struct TDataRowEntry {
    QString Port;                // the device's COMPort
    std::optional<double> Value; // flow (MFC) or rate (pump) in its user unit; none without fresh data
    QString State;               // its "State" cell when the row was taken
};

// One row of measured data: every configured device in table order, each with the value it
// delivered in the row's tick, if any. The data table's line and the CSV log's line are both
// formatted from it, so that a device never shifts another's column.
struct TDataRow {
    TDateTime Time = 0;
    QList<TDataRowEntry> Entries;

    bool HasValue() const {
        for (const TDataRowEntry& entry : Entries)
            if (entry.Value)
                return true;
        return false;
    }
};
