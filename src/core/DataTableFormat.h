#pragma once

#include "base/DateTime.h"
#include "core/DataRow.h"
#include "core/DevicesLocal.h"

#include <QString>
#include <QStringList>

// Layout of the data table: a time column of 20 characters, then one column per configured
// device, columns separated by " | ". A device column is 15 characters wide, or as wide as the
// longest of its header texts (a port's full /dev/serial/by-id path, a long unit name), so that
// the log names each port whole and every cell stands under its header.

constexpr int DataCellWidth = 15;

// The width of the device's column.
int DataColumnWidth(const TDeviceInfo& Device);
// The four header lines, one column per device with a worker thread, in table order.
QStringList DataTableHeaderLines(const TDevicesLocal& Devices);
// The local time "yyyy-mm-dd hh:mm:ss" right-aligned in 20, then " | ".
QString DataRowPrefix(TDateTime Time);
// A flow "0.0#####" with the system decimal separator, right-aligned in Width, then " | ".
QString DataRowCell(double Flow, int Width = DataCellWidth);
// The row's line: its prefix, then per entry its cell, blank (same width) when it has no value.
QString DataRowLine(const TDataRow& Row, const TDevicesLocal& Devices);
