#pragma once

#include "devices/alicat/AlicatData.h"

#include <QString>

// Reads a decimal number with a point and an optional sign ("+01.013", "-3", ".5"); false
// when the text is anything else.
bool ReadAlicatNumber(const QString& text, double& value);

// Whether a frame field can be a controller's gas name ("N2", "Air", "C-25", "He-Ar"): a short
// word of letters, digits and a few joiners, with at least one letter. Line noise that happens
// to keep the field count is caught here.
bool IsPlausibleGasName(const QString& field);

// Reads a status frame ("A +01.013 +025.00 +000.00 +00000 +32000 0000.0 N2 MOV") into data:
// fields 1 to 6 are the readings, field 7 the gas, any later field that is a status code
// goes into ErrorFlags. Sets DataTime to now and Raw to role + ":" + reply. A frame that is
// not from unitID, is cut short (fewer than eight fields), whose readings are not numbers or
// whose gas field is no plausible name leaves data as it was and returns false with the
// reason in problem.
bool ParseAlicatStatusFrame(const QString& reply, const QString& role, TAlicatData& data, QString& problem,
                            QChar unitID = QLatin1Char('A'));
