#pragma once

#include "base/DateTime.h"
#include "core/DevicesLocal.h"

#include <QString>
#include <QStringList>

// Layout of the data table: a time column of 20 characters, then 15 characters per configured
// device, columns separated by " | ".

// The four header lines, one column per device with a worker thread, in table order.
QStringList DataTableHeaderLines(const TDevicesLocal& Devices);
// The local time "yyyy-mm-dd hh:mm:ss" right-aligned in 20, then " | ".
QString DataRowPrefix(TDateTime Time);
// A flow "0.0#####" with the system decimal separator, right-aligned in 15, then " | ".
QString DataRowCell(double Flow);
