#pragma once

#include <QString>
#include <QStringList>

// The side-by-side table of several devices' segment programs, one line per distinct start
// second. list[0] = time-unit letter ("m", "h" or "d"), list[1] = minutes per unit as written
// by FloatToStr, then one entry per device: port + "|" + type name + "|" + program text.
// With nothing to format the result is a one-line explanation instead of the table.
QString FormatSegmentTable(const QStringList& list);
