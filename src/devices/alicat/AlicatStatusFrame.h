#pragma once

#include "devices/alicat/AlicatData.h"

#include <QString>

// Reads a decimal number with a point and an optional sign ("+01.013", "-3", ".5"); false
// when the text is anything else.
bool ReadAlicatNumber(const QString& text, double& value);

// Reads a status frame ("A +01.013 +025.00 +000.00 +00000 +32000 0000.0 N2 MOV") into data:
// fields 1 to 6 are the readings, field 7 the gas, any later field that is a status code
// goes into ErrorFlags. Sets DataTime to now and Raw to role + ":" + reply. A frame that is
// cut short (fewer than eight fields) or whose readings are not numbers leaves data as it
// was and returns false with the reason in problem.
bool ParseAlicatStatusFrame(const QString& reply, const QString& role, TAlicatData& data, QString& problem);
