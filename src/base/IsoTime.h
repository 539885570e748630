#pragma once

#include "base/DateTime.h"

#include <QString>

// Local time in ISO 8601 with its offset from UTC, as files and messages read by other programs
// carry it: "2024-07-31T14:05:03+02:00", or with Milliseconds "2024-07-31T14:05:03.250+02:00".
QString IsoLocalTime(TDateTime Time, bool Milliseconds = false);
