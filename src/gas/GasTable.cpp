/*
 * Lookups into the shared gas table. GasTable builds it once, and each lookup scans it in order
 * and copies the first matching row into the caller's item.
 */
#include "gas/GasTable.h"

#include "gas/GasFlowDetails.h"
#include "gas/GasTableBuild.h"

namespace {

// Linear scan; the first row with the ID wins.
const TGasItem* FindRowByID(int ID) {
    for (const TGasItem& row : GasTable())
        if (row.AlicatID == ID)
            return &row;
    return nullptr;
}

} // namespace

const QList<TGasItem>& GasTable() {
    // Built on first use from whichever thread asks first; read-only afterwards.
    static const QList<TGasItem> table = BuildGasTable();
    return table;
}

bool FindGasByShortName(const QList<TGasItem>& rows, const QString& name, TGasItem& item) {
    for (const TGasItem& row : rows) {
        if (row.NameShort == name) {
            row.Clone(item);
            return true;
        }
    }
    return false;
}

void GetGas_ID(int ID, TGasItem& Item) {
    Item.Init();
    Item.NameShort = QStringLiteral("Undefined");
    // -1 means no gas is configured: the item is named so, and no exception is raised.
    if (ID == -1) {
        Item.NameShort = QStringLiteral("Unconfigured");
        return;
    }
    if (const TGasItem* row = FindRowByID(ID))
        row->Clone(Item);
    // A missing ID leaves the name "Undefined" and throws; a row whose own short name is
    // "Undefined" is treated the same way.
    if (Item.NameShort == QLatin1String("Undefined"))
        throw EGasError(QStringLiteral("GetGas_ID failed to return gas(ID):") + QString::number(ID));
}

TGasItem GetGas_ID(int ID) {
    TGasItem item;
    GetGas_ID(ID, item);
    return item;
}

// Non-throwing variant, in which -1 is searched like any other ID.
bool TryGetGas_ID(int ID, TGasItem& Item) {
    Item.Init();
    Item.NameShort = QStringLiteral("Undefined");
    const TGasItem* row = FindRowByID(ID);
    if (!row)
        return false;
    row->Clone(Item);
    return true;
}

bool GetGas_ShortName(const QString& Name, TGasItem& Item) {
    return FindGasByShortName(GasTable(), Name, Item);
}

// Builds the table and the flow presets before their first use.
void InitializeGasModule() {
    GasTable();
    InitializeGasFlowUnits();
}
