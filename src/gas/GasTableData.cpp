/*
 * Builds the gas table. Each literal pure-gas row becomes a TGasItem through MakePureGas, and
 * TTableBuilder appends the items in order. The mixtures declared in AddMixtures follow, then the
 * water row, then two forms of a nested test mixture. Mixture components are given by short name
 * and resolved against the rows already appended, so every component must sit earlier in the table
 * than the mixtures that use it. Most mixtures are normalised by FlattenMixture before they are
 * stored, while one test mixture keeps its nesting. BuildGasTable hands the rows back and logs
 * every row, plus an argon self-check, to the UnitGas category.
 */
#include "base/LogCategories.h"
#include "base/NumberFormat.h"
#include "gas/GasTable.h"
#include "gas/GasTableBuild.h"

#include <utility>

namespace {

// One pure gas as literal data: the Alicat gas number, short name, formula, molar mass in g/mol,
// the corrosive flag and the long name.
struct TPureGasRow {
    int id;
    const char* nameShort;
    const char* formula;
    double molarMass;
    bool corrosive;
    const char* nameLong;
};

// Pure gases in table order. The fluid (H2O) is added after the mixtures.
const TPureGasRow PureGases[] = {
    {1, "Ar", "Ar", 39.95, false, "Argon"},
    {2, "CH4", "CH4", 16.04276, false, "Methane"},
    {3, "CO", "CO", 28.01, false, "Carbon Monoxide"},
    {4, "CO2", "CO2", 44.009, false, "Carbon Dioxide"},
    {5, "C2H6", "C2H6", 30.06964, false, "Ethane"},
    {6, "H2", "H2", 2.01588, false, "Hydrogen"},
    {210, "H-2", "H2", 4.02820355622, false, "Deuterium"},
    {7, "He", "He", 4.0026, false, "Helium"},
    {8, "N2", "N2", 28.014, false, "Nitrogen"},
    {9, "N2O", "N2O", 44.013, false, "Nitrous Oxide"},
    {10, "Ne", "Ne", 20.18, false, "Neon"},
    {11, "O2", "O2", 31.998, false, "Oxygen"},
    {12, "C3H8", "C3H8", 44.09652, false, "Propane"},
    {13, "nC4H10", "nC4H10", 58.1234, false, "Normal Butane"},
    {14, "C2H2", "C2H2", 26.03788, false, "Acetylene"},
    {15, "C2H4", "C2H4", 28.05376, false, "Ethylene/Ethene"},
    {16, "iC4H10", "iC4H10", 58.1234, false, "Isobutane"},
    {17, "Kr", "Kr", 83.798, false, "Krypton"},
    {18, "Xe", "Xe", 131.29, false, "Xenon"},
    {19, "SF6", "SF6", 146.048, false, "Sulfur Hexafluoride"},
    {30, "NO", "NO", 30.006, true, "Nitric oxide"},
    {31, "NF3", "NF3", 71.001, true, "Nitric trifluoride"},
    {32, "NH3", "NH3", 17.03082, true, "Ammonia"},
    {33, "Cl", "Cl", 35.45, true, "Chlorine"},
    // Hydrogen sulfide weighs 34.08 g/mol; an older table carried 65.12794, which would put
    // every H2S conversion off by a factor of 1.9.
    {34, "H2S", "H2S", 34.08088, true, "Hydrogen Sulfide"},
    {35, "SO2", "SO2", 64.058, true, "Sulfur dioxide"},
    {36, "C3H6", "C3H6", 42.08064, true, "Propylene"},
    {80, "1Buten", "C4H8", 56.10752, true, "1-Butylene"},
    {81, "cButen", "C4H8", 56.10752, true, "cis-2-Butene"},
    {82, "iButen", "C4H8", 56.10752, true, "Isobutene"},
    {83, "tButen", "C4H8", 56.10752, true, "Trans-2-Butene"},
    {84, "COS", "COS", 60.07, true, "Carbonyl Sulfide"},
    {85, "DME", "C2H6O", 46.06864, true, "Dimethylether"},
    {86, "SiH4", "H4Si", 32.11676, true, "Silane"},
    {100, "R-11", "CCL3F", 137.359, true, "Trichlorofluoromethane"},
    {101, "R-115", "C2CLF5", 154.462, true, "Chloropentafluoroethane"},
    {102, "R-116", "C2F6", 138.01, true, "Hexafluoroethane"},
    {103, "R-124", "C2HClF4", 136.47194, true, "Chlorotetrafluoroethane"},
    {104, "R-125", "C2HF5", 120.01994, true, "Pentafluoroethane"},
    {105, "R-134A", "C2H2F4", 102.02988, true, "Tetrafluoroethane"},
    {106, "R-14", "CF4", 88.003, true, "Tetrafluoromethane"},
    {107, "R-14b", "C2H3ClF2", 100.49182, true, "Chlorodifluoroethane"},
    {108, "R-143a", "C2H3F3", 65.04182, true, "Trifluoroethane"},
    {109, "R-152a", "C2H4F2", 66.04976, true, "Difluoroethane"},
    {110, "R-22", "CHClF2", 86.46494, true, "Difluoromonochloromethane"},
    {111, "R-23", "CHF3", 70.01294, true, "Trifluoromethane"},
    {112, "R-32", "CH2F2", 52.02288, true, "Difluoromethane"},
    {113, "R-318", "C4F8", 200.028, true, "Octafluorocyclobutane"},
};

// Kept out of PureGases so that BuildGasTable can append it after the mixtures.
const TPureGasRow Water = {1001, "H2O", "H2O", 18.01488, false, "H2O"};

// A mixture component named by its short name; fraction ends up in the component's
// PartialPressure.
struct TPart {
    const char* nameShort;
    double fraction;
};

// Init runs first, so every field this row does not carry keeps the value Init gives it.
TGasItem MakePureGas(const TPureGasRow& row) {
    TGasItem gas;
    gas.Init();
    gas.NameShort = QString::fromLatin1(row.nameShort);
    gas.SetNameLong(QString::fromLatin1(row.nameLong));
    gas.Formula = QString::fromLatin1(row.formula);
    gas.SetMolarMass(row.molarMass);
    gas.SetCorrosive(row.corrosive);
    gas.AlicatID = row.id;
    return gas;
}

// Collects the rows in fRows in insertion order. While the table is being built, lookups see only
// the rows appended so far. Take moves the list out, so it belongs at the very end of the build.
class TTableBuilder {
public:
    void AddPure(const TPureGasRow& row) { fRows.append(MakePureGas(row)); }

    // Declares a mixture from rows already in the table and adds it normalised. A component
    // that is not in the table leaves the mixture out: the table is still usable without it.
    void AddMixture(int id, const QString& nameShort, const QList<TPart>& parts,
                    const QString& nameLong = QString()) {
        // The mixture item is built before any component is resolved. On a miss, the early return
        // below drops the whole mixture: nothing is appended and only a debug line is written.
        TGasItem mix = NewMixture(id, nameShort, nameLong);
        for (const TPart& part : parts) {
            TGasItem component;
            // The match is exact and the first row wins. For example, "H2" finds Hydrogen (ID 6)
            // and never Deuterium, whose short name is "H-2" even though its formula is also H2.
            if (!FindGasByShortName(fRows, QString::fromLatin1(part.nameShort), component)) {
                qCDebug(lcUnitGas).noquote()
                    << QStringLiteral("Making mixture failed:") + QString::number(id);
                return;
            }
            // component is a clone, so setting its fraction leaves the table row it came from
            // unchanged.
            component.PartialPressure = part.fraction;
            mix.Components.append(component);
        }
        // Stored normalised. For example, Air goes in as O2 0.21 and N2 0.79 and is appended as
        // FlattenMixture leaves it.
        AddFlattened(mix);
    }

    // The nested test mixture: Ar 0.5 + 0.5 × (Ar 0.25 + 0.75 × (Ar 0.1 + He 0.9)).
    TGasItem NestedTestMixture(int id, const QString& nameShort) const {
        // Both lookups succeed only because BuildGasTable calls this after the pure gases are in.
        // Their results are not checked.
        TGasItem argon, helium;
        FindGasByShortName(fRows, QStringLiteral("Ar"), argon);
        FindGasByShortName(fRows, QStringLiteral("He"), helium);
        // Each part is a copy, so argon can appear at several levels with different fractions.
        auto part = [](const TGasItem& gas, double fraction) {
            TGasItem p = gas;
            p.PartialPressure = fraction;
            return p;
        };
        TGasItem inner;
        inner.Init();
        // inner and middle get no name or ID; they exist only as nesting levels. Their own
        // PartialPressure is the weight applied to their parts.
        inner.Components = {part(argon, 0.1), part(helium, 0.9)};
        inner.PartialPressure = 0.75;
        TGasItem middle;
        middle.Init();
        middle.Components = {part(argon, 0.25), inner};
        middle.PartialPressure = 0.5;
        TGasItem mix = NewMixture(id, nameShort, QStringLiteral("Test mix for calculations"));
        mix.Components = {part(argon, 0.5), middle};
        return mix;
    }

    // Appended with its nesting intact. LogTable reports such a row as "Design-time mixture".
    void AddAsDeclared(const TGasItem& item) { fRows.append(item); }

    void AddFlattened(const TGasItem& mix) {
        TGasItem flat;
        FlattenMixture(mix, flat);
        fRows.append(flat);
    }

    QList<TGasItem> Take() { return std::move(fRows); }

private:
    // An empty nameLong leaves the long name as Init set it.
    static TGasItem NewMixture(int id, const QString& nameShort, const QString& nameLong) {
        TGasItem mix;
        mix.Init();
        mix.NameShort = nameShort;
        if (!nameLong.isEmpty())
            mix.SetNameLong(nameLong);
        mix.AlicatID = id;
        return mix;
    }

    QList<TGasItem> fRows;
};

struct TBinaryMix {
    int id;
    const char* nameShort;
    // For example, with named "CO2" and rest "Ar", C-25 becomes CO2 0.25 and Ar 0.75.
    double fraction; // of the named gas; the other gas makes up the rest
};

// Families of two-gas mixtures named after the fraction of their first gas.
void AddBinaryFamily(TTableBuilder& b, const char* named, const char* rest,
                     const QList<TBinaryMix>& members) {
    // The named gas is listed first, so component order is the same across a family.
    for (const TBinaryMix& m : members)
        b.AddMixture(m.id, QString::fromLatin1(m.nameShort), {{named, m.fraction}, {rest, 1.0 - m.fraction}});
}

void AddMixtures(TTableBuilder& b) {
    b.AddMixture(116, QStringLiteral("R-410A"), {{"R-32", 0.5}, {"R-125", 0.5}},
                 QStringLiteral("50% R-32, 50% R-125"));
    // Air takes ID 0. ID -1 is reserved for "Unconfigured" in GetGas_ID.
    b.AddMixture(0, QStringLiteral("Air"), {{"O2", 0.21}, {"N2", 0.79}});
    AddBinaryFamily(
        b, "CO2", "Ar",
        {{20, "C-25", 0.25}, {21, "C-10", 0.10}, {22, "C-8", 0.08}, {23, "C-2", 0.02}, {24, "C-75", 0.75}});
    AddBinaryFamily(b, "He", "Ar", {{25, "He-25", 0.25}, {26, "He-75", 0.75}});
    b.AddMixture(27, QStringLiteral("A1025"), {{"He", 0.9}, {"Ar", 0.075}, {"CO2", 0.025}});
    b.AddMixture(28, QStringLiteral("Star29"), {{"Ar", 0.9}, {"CO2", 0.08}, {"O2", 0.02}},
                 QStringLiteral("Stargon CS"));
    b.AddMixture(29, QStringLiteral("P-5"), {{"CH4", 0.05}, {"Ar", 0.95}});
    AddBinaryFamily(b, "CO2", "Ar", {{140, "C-15", 0.15}, {141, "C-20", 0.20}, {142, "C-50", 0.50}});
    AddBinaryFamily(b, "He", "Ar", {{143, "He-50", 0.5}, {144, "He-90", 0.9}});
    // k runs from 0 to 18, which gives 19 rows with IDs 145 to 163. For example, k = 3 gives ID
    // 148 "Bio20M" with CH4 0.2 and CO2 0.8. ID 164 onward is used by the next family.
    for (int k = 0; k <= 18; ++k) {
        const double methane = (k + 1) / 20.0;
        b.AddMixture(145 + k, QStringLiteral("Bio%1M").arg(5 * (k + 1)),
                     {{"CH4", methane}, {"CO2", 1.0 - methane}});
    }
    AddBinaryFamily(b, "O2", "N2", {{164, "EAN-32", 0.32}, {165, "EAN-36", 0.36}, {166, "EAN-40", 0.40}});
    AddBinaryFamily(b, "O2", "He",
                    {{167, "HeOx20", 0.20},
                     {168, "HeOx21", 0.21},
                     {169, "HeOx30", 0.30},
                     {170, "HeOx40", 0.40},
                     {171, "HeOx50", 0.50},
                     {172, "HeOx60", 0.60},
                     {173, "HeOx80", 0.80},
                     {174, "HeOx99", 0.99}});
    AddBinaryFamily(b, "O2", "N2", {{175, "EA-40", 0.4}, {176, "EA-60", 0.6}, {177, "EA-80", 0.8}});
    b.AddMixture(178, QStringLiteral("Metab"), {{"O2", 0.16}, {"N2", 0.7804}, {"CO2", 0.05}, {"Ar", 0.0096}});
    b.AddMixture(179, QStringLiteral("LG-4.5"), {{"CO2", 0.045}, {"N2", 0.135}, {"He", 0.82}});
    b.AddMixture(180, QStringLiteral("LG-6"), {{"CO2", 0.06}, {"N2", 0.14}, {"He", 0.8}});
    b.AddMixture(181, QStringLiteral("LG-7"), {{"CO2", 0.07}, {"N2", 0.14}, {"He", 0.79}});
    b.AddMixture(182, QStringLiteral("LG-9"), {{"CO2", 0.09}, {"N2", 0.15}, {"He", 0.76}});
    b.AddMixture(183, QStringLiteral("HeNe-9"), {{"Ne", 0.09}, {"He", 0.91}});
    b.AddMixture(184, QStringLiteral("LG-9.4"), {{"CO2", 0.094}, {"N2", 0.1925}, {"He", 0.7135}});
    b.AddMixture(185, QStringLiteral("SynG-1"), {{"H2", 0.4}, {"CO", 0.29}, {"CO2", 0.2}, {"CH4", 0.11}});
    b.AddMixture(186, QStringLiteral("SynG-2"), {{"H2", 0.64}, {"CO", 0.28}, {"CO2", 0.01}, {"CH4", 0.07}});
    b.AddMixture(187, QStringLiteral("SynG-3"), {{"H2", 0.7}, {"CO", 0.04}, {"CO2", 0.25}, {"CH4", 0.01}});
    b.AddMixture(188, QStringLiteral("SynG-4"), {{"H2", 0.83}, {"CO", 0.14}, {"CH4", 0.03}});
    b.AddMixture(189, QStringLiteral("NatG-1"),
                 {{"CH4", 0.93}, {"C2H6", 0.03}, {"C3H8", 0.01}, {"N2", 0.02}, {"CO2", 0.01}});
    b.AddMixture(190, QStringLiteral("NatG-2"), {{"CH4", 0.95}, {"C2H6", 0.03}, {"N2", 0.01}, {"CO2", 0.01}});
    b.AddMixture(
        191, QStringLiteral("NatG-3"),
        {{"CH4", 0.952}, {"C2H6", 0.025}, {"C3H8", 0.002}, {"iC4H10", 0.001}, {"N2", 0.013}, {"CO2", 0.007}});
    b.AddMixture(192, QStringLiteral("ColG"), {{"H2", 0.5}, {"CH4", 0.35}, {"CO", 0.1}, {"C2H4", 0.05}});
    b.AddMixture(193, QStringLiteral("Endo"), {{"H2", 0.75}, {"N2", 0.25}});
    // Stoichiometric thirds, written as divisions so that the two fractions sum to 1 as closely as
    // a double allows.
    b.AddMixture(194, QStringLiteral("HHO"), {{"H2", 2.0 / 3.0}, {"O2", 1.0 / 3.0}});
    // The parts add up to 96.1 + 1.5 + 0.4 + 1.9 = 99.9, so dividing each by 99.9 rescales them to
    // sum to 1.
    b.AddMixture(195, QStringLiteral("HD5LPG"),
                 {{"C3H8", 96.1 / 99.9}, {"C2H6", 1.5 / 99.9}, {"C3H6", 0.4 / 99.9}, {"nC4H10", 1.9 / 99.9}});
    b.AddMixture(196, QStringLiteral("HD10LPG"), {{"C3H8", 0.85}, {"C3H6", 0.1}, {"nC4H10", 0.05}});
    b.AddMixture(197, QStringLiteral("OCG-89"), {{"O2", 0.89}, {"C3H6", 0.07}, {"nC4H10", 0.04}});
    b.AddMixture(198, QStringLiteral("OCG-93"), {{"O2", 0.93}, {"N2", 0.03}, {"Ar", 0.04}});
    b.AddMixture(199, QStringLiteral("OCG-95"), {{"O2", 0.95}, {"N2", 0.01}, {"Ar", 0.04}});
    b.AddMixture(200, QStringLiteral("FG-1"), {{"O2", 0.025}, {"CO2", 0.108}, {"N2", 0.857}, {"Ar", 0.01}});
    b.AddMixture(201, QStringLiteral("FG-2"), {{"O2", 0.029}, {"CO2", 0.14}, {"N2", 0.821}, {"Ar", 0.01}});
    b.AddMixture(202, QStringLiteral("FG-3"), {{"O2", 0.037}, {"CO2", 0.15}, {"N2", 0.803}, {"Ar", 0.01}});
    b.AddMixture(203, QStringLiteral("FG-4"), {{"O2", 0.07}, {"CO2", 0.12}, {"N2", 0.8}, {"Ar", 0.01}});
    b.AddMixture(204, QStringLiteral("FG-5"), {{"O2", 0.1}, {"CO2", 0.095}, {"N2", 0.795}, {"Ar", 0.01}});
    b.AddMixture(205, QStringLiteral("FG-6"), {{"O2", 0.13}, {"CO2", 0.07}, {"N2", 0.79}, {"Ar", 0.01}});
    b.AddMixture(206, QStringLiteral("PG-10"), {{"CH4", 0.1}, {"Ar", 0.9}});
}

// The kind text follows GasType: elemental rows, flattened mixtures, and anything else reported as
// a design-time mixture.
void LogTable(const QList<TGasItem>& rows) {
    for (const TGasItem& row : rows) {
        const char* kind = row.GasType() == tElemental ? "Elemental"
                           : row.GasType() == tMixture ? "Normalized mixture"
                                                       : "Design-time mixture";
        qCDebug(lcUnitGas).noquote() << row.NameShort + QStringLiteral(" Components:") +
                                            QString::number(row.Components.size()) + QLatin1Char(' ') +
                                            QLatin1String(kind);
    }
    // Self-check of the derived values on a row whose numbers are known by heart.
    TGasItem argon;
    // Without an argon row the self-check is skipped silently, after the per-row lines have
    // already been written.
    if (!FindGasByShortName(rows, QStringLiteral("Ar"), argon))
        return;
    qCDebug(lcUnitGas).noquote() << "Testing";
    qCDebug(lcUnitGas).noquote() << "Ar g/mln = " + FloatToStrDot(argon.GramPermln());
    // The two conversions run in opposite directions, so a mismatch between GramPermln and
    // mlnPerGram shows up in the log.
    qCDebug(lcUnitGas).noquote() << "0.5 g of Ar in mln = " + FloatToStrDot(0.5 * argon.mlnPerGram());
    qCDebug(lcUnitGas).noquote() << "280.6 mln of Ar in g = " + FloatToStrDot(280.6 * argon.GramPermln());
}

} // namespace

// The order of these steps matters. Pure gases come first so that mixtures can resolve their
// components. Water is appended after the mixtures, and the test rows 301 and 302 come last.
QList<TGasItem> BuildGasTable() {
    LogInitialization(lcUnitGas());
    TTableBuilder builder;
    for (const TPureGasRow& row : PureGases)
        builder.AddPure(row);
    AddMixtures(builder);
    builder.AddPure(Water);
    // Both test rows are built from the same nested structure: 301 keeps the nesting and 302 is
    // flattened, so the log shows both forms side by side.
    const TGasItem testMix = builder.NestedTestMixture(301, QStringLiteral("XTMC_DesignTime"));
    builder.AddAsDeclared(testMix);
    TGasItem normalized = builder.NestedTestMixture(302, QStringLiteral("XTMC_Normalized"));
    builder.AddFlattened(normalized);

    // Logging runs on the finished list, so it sees each row exactly as it is stored.
    QList<TGasItem> rows = builder.Take();
    LogTable(rows);
    return rows;
}
