#pragma once

#include <QString>

// Shown when the mouse enters either fluid list.
QString FluidListHelpText();
// Shown when the mouse enters the list of reference conditions.
QString ReferenceConditionsHelpText();
