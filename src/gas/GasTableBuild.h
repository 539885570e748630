#pragma once

#include "gas/GasItem.h"

#include <QList>
#include <QString>

// Internals shared by the table's construction and its lookups.

// Builds every row in table order and writes the start-up diagnostics to "UnitGas".
QList<TGasItem> BuildGasTable();
// The first row of rows whose NameShort equals name, cloned into item.
bool FindGasByShortName(const QList<TGasItem>& rows, const QString& name, TGasItem& item);
