#pragma once

#include "gas/GasError.h"
#include "gas/GasItem.h"

#include <QList>
#include <QString>

// The read-only table of every gas, mixture and fluid the bench knows, keyed by the Alicat
// gas number. Built once on first use (or by InitializeGasModule at start-up); safe to read
// from any thread afterwards.
const QList<TGasItem>& GasTable();

// The row with that Alicat ID, copied with Clone. ID -1 (no gas configured) gives an item
// named "Unconfigured". Throws EGasError "GetGas_ID failed to return gas(ID):<ID>" on a miss.
void GetGas_ID(int ID, TGasItem& Item);
TGasItem GetGas_ID(int ID);
// The same search without throwing; false (and an Init item named "Undefined") on a miss.
bool TryGetGas_ID(int ID, TGasItem& Item);
// The first row whose NameShort equals Name exactly; Item is left untouched when none does.
bool GetGas_ShortName(const QString& Name, TGasItem& Item);

// Normalises a mixture: nested fractions are multiplied out, each pure gas appears once
// (in order of first appearance) and every component gets its mass fraction.
void FlattenMixture(const TGasItem& Source, TGasItem& Target);

// Builds the gas table and the preset flow units once (thread-safe, idempotent) and writes
// "Initialization" to the "UnitGas" and "GasFlow conversions" channels.
void InitializeGasModule();
