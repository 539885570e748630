#pragma once

#include <QString>

// The help text of a control by its name (exact, case-sensitive); a designer flow box
// ("DoubleEditDynamic_" + port), slider and label have one text each for all; any other name
// gets the general hint.
QString HelpTextFor(const QString& name);
// Shown when the mouse enters either fluid list.
QString FluidListHelpText();
// Shown when the mouse enters the list of reference conditions.
QString ReferenceConditionsHelpText();
