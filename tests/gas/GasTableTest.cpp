/*
 * Pins the contents of the built-in gas table and the behaviour of gas records. It covers row
 * order and ids, pure gas properties, mixture compositions, derived values such as molar mass and
 * moles per gram, cloning, flattening of nested mixtures, lookups and the fluid check. Mixture
 * tests build records with Declared and Part, hold mole fractions in PartialPressure, and read
 * fractions back with Fraction. Tests whose expected texts contain numbers derive from
 * DotSeparatorTest, and the last test checks that repeated initialization rebuilds nothing.
 */
#include "gas/GasTable.h"

#include "DotSeparator.h"
#include "base/OperatorMessage.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Looks a gas up by short name and records a test failure if it is missing, returning the default
// record in that case.
TGasItem Gas(const char* shortName) {
    TGasItem item;
    EXPECT_TRUE(GetGas_ShortName(QString::fromLatin1(shortName), item)) << shortName;
    return item;
}

// PartialPressure serves as the component's mole fraction within a mixture.
TGasItem Part(const char* shortName, double fraction) {
    TGasItem item = Gas(shortName);
    item.PartialPressure = fraction;
    return item;
}

// Mixture built by hand, with no id and no long name. Its components are used as given.
TGasItem Declared(const QString& name, const QList<TGasItem>& components) {
    TGasItem mix;
    mix.NameShort = name;
    mix.Components = components;
    return mix;
}

// Reports a failure and returns NaN when the gas is absent, so a wrong lookup cannot slip through
// a tolerance check.
double Fraction(const TGasItem& mix, const char* shortName) {
    for (const TGasItem& c : mix.Components)
        if (c.NameShort == QLatin1String(shortName))
            return c.PartialPressure;
    ADD_FAILURE() << shortName << " not in " << mix.NameShort.toStdString();
    return NAN;
}

TEST(GasTable, RowsInTableOrder) {
    // Table order is not id order: 210 sits after 6, 0 sits after 116, and 1001, 301 and 302 come
    // last.
    QList<int> expected = {1,   2,   3,   4,   5,   6,   210, 7,   8,   9,   10,  11,  12,  13,  14,  15, 16,
                           17,  18,  19,  30,  31,  32,  33,  34,  35,  36,  80,  81,  82,  83,  84,  85, 86,
                           100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 116, 0,  20,
                           21,  22,  23,  24,  25,  26,  27,  28,  29,  140, 141, 142, 143, 144};
    for (int id = 145; id <= 206; ++id)
        expected.append(id);
    expected += {1001, 301, 302};

    QList<int> ids;
    for (const TGasItem& row : GasTable())
        ids.append(row.AlicatID);
    EXPECT_EQ(ids, expected);

    int pure = 0, mixtures = 0;
    for (const TGasItem& row : GasTable())
        (row.GasType() == tElemental ? pure : mixtures)++;
    EXPECT_EQ(pure, 49); // 48 gases and the fluid
    EXPECT_EQ(mixtures, 81);
}

TEST(GasTable, PureGasRows) {
    const struct {
        int id;
        const char* nameShort;
        const char* formula;
        double molarMass;
        bool corrosive;
        const char* nameLong;
    } rows[] = {
        {1, "Ar", "Ar", 39.95, false, "Argon"},
        {210, "H-2", "H2", 4.02820355622, false, "Deuterium"},
        {15, "C2H4", "C2H4", 28.05376, false, "Ethylene/Ethene"},
        {80, "1Buten", "C4H8", 56.10752, true, "1-Butylene"},
        {86, "SiH4", "H4Si", 32.11676, true, "Silane"},
        {113, "R-318", "C4F8", 200.028, true, "Octafluorocyclobutane"},
        {1001, "H2O", "H2O", 18.01488, false, "H2O"},
    };
    // Molar mass is compared exactly, so the table value must match to the last digit.
    for (const auto& r : rows) {
        const TGasItem gas = GetGas_ID(r.id);
        EXPECT_EQ(gas.NameShort, r.nameShort);
        EXPECT_EQ(gas.Formula, r.formula);
        EXPECT_EQ(gas.MolarMass(), r.molarMass);
        EXPECT_EQ(gas.GetCorrosive(), r.corrosive) << r.nameShort;
        EXPECT_EQ(gas.GetNameLong(), r.nameLong);
        EXPECT_EQ(gas.GasType(), tElemental);
        // A pure gas is a whole of itself, so its partial pressure is 1.
        EXPECT_EQ(gas.PartialPressure, 1.0);
    }
}

// Ids must be unique over all rows. Each tMixture row must list only pure gases, each of them
// once, and both its mole fractions and its mass fractions must add up to 1 within 1e-9.
TEST(GasTable, EveryMixtureIsFlatAndWeighsUp) {
    QSet<int> ids;
    for (const TGasItem& row : GasTable()) {
        EXPECT_FALSE(ids.contains(row.AlicatID)) << row.AlicatID;
        ids.insert(row.AlicatID);
        // Only tMixture rows go on, so design-time mixes that nest other mixtures are skipped.
        if (row.GasType() != tMixture)
            continue;
        double fractions = 0, massFractions = 0;
        QSet<int> componentIds;
        for (const TGasItem& c : row.Components) {
            EXPECT_EQ(c.GasType(), tElemental) << row.NameShort.toStdString();
            componentIds.insert(c.AlicatID);
            fractions += c.PartialPressure;
            massFractions += c.MassFraction;
        }
        EXPECT_EQ(componentIds.size(), row.Components.size()) << row.NameShort.toStdString();
        EXPECT_NEAR(fractions, 1.0, 1e-9) << row.NameShort.toStdString();
        EXPECT_NEAR(massFractions, 1.0, 1e-9) << row.NameShort.toStdString();
        // MolarMass raises EGasError when a mixture's fractions do not total 1, so this also
        // checks that every row balances.
        EXPECT_NO_THROW(row.MolarMass()) << row.NameShort.toStdString();
        // Mixtures carry no formula of their own.
        EXPECT_TRUE(row.Formula.isEmpty());
    }
}

// Component order is part of the table and is compared index by index. HD5LPG's parts add up to
// 99.9 and are scaled by it, so propane is 96.1 / 99.9 ≈ 0.962.
TEST(GasTable, MixtureRows) {
    const struct {
        int id;
        const char* nameShort;
        QList<std::pair<const char*, double>> parts;
    } rows[] = {
        {116, "R-410A", {{"R-32", 0.5}, {"R-125", 0.5}}},
        {0, "Air", {{"O2", 0.21}, {"N2", 0.79}}},
        {22, "C-8", {{"CO2", 0.08}, {"Ar", 0.92}}},
        {28, "Star29", {{"Ar", 0.9}, {"CO2", 0.08}, {"O2", 0.02}}},
        {145, "Bio5M", {{"CH4", 0.05}, {"CO2", 0.95}}},
        {154, "Bio50M", {{"CH4", 0.5}, {"CO2", 0.5}}},
        {163, "Bio95M", {{"CH4", 0.95}, {"CO2", 0.05}}},
        {174, "HeOx99", {{"O2", 0.99}, {"He", 0.01}}},
        {184, "LG-9.4", {{"CO2", 0.094}, {"N2", 0.1925}, {"He", 0.7135}}},
        {191,
         "NatG-3",
         {{"CH4", 0.952},
          {"C2H6", 0.025},
          {"C3H8", 0.002},
          {"iC4H10", 0.001},
          {"N2", 0.013},
          {"CO2", 0.007}}},
        {194, "HHO", {{"H2", 2.0 / 3}, {"O2", 1.0 / 3}}},
        {195,
         "HD5LPG",
         {{"C3H8", 96.1 / 99.9}, {"C2H6", 1.5 / 99.9}, {"C3H6", 0.4 / 99.9}, {"nC4H10", 1.9 / 99.9}}},
        {206, "PG-10", {{"CH4", 0.1}, {"Ar", 0.9}}},
    };
    for (const auto& r : rows) {
        const TGasItem mix = GetGas_ID(r.id);
        EXPECT_EQ(mix.NameShort, r.nameShort);
        EXPECT_EQ(mix.GasType(), tMixture);
        ASSERT_EQ(mix.Components.size(), r.parts.size()) << r.nameShort;
        for (qsizetype i = 0; i < r.parts.size(); ++i) {
            EXPECT_EQ(mix.Components[i].NameShort, r.parts[i].first) << r.nameShort;
            EXPECT_NEAR(mix.Components[i].PartialPressure, r.parts[i].second, 1e-12) << r.nameShort;
        }
    }
    EXPECT_EQ(GetGas_ID(116).GetNameLong(), "50% R-32, 50% R-125");
    EXPECT_EQ(GetGas_ID(28).GetNameLong(), "Stargon CS");
    EXPECT_TRUE(GetGas_ID(116).GetCorrosive());
    EXPECT_FALSE(GetGas_ID(0).GetCorrosive());
}

class GasItem : public DotSeparatorTest {};

// Air's molar mass is the fraction-weighted sum 0.21 × 31.998 + 0.79 × 28.014 = 28.85064, and
// moles per gram is its inverse.
TEST_F(GasItem, AirDerivesItsValuesFromItsComponents) {
    TGasItem air;
    ASSERT_TRUE(TryGetGas_ID(0, air));
    EXPECT_EQ(air.NameShort, "Air");
    EXPECT_NEAR(air.MolarMass(), 0.21 * 31.998 + 0.79 * 28.014, 1e-12);
    EXPECT_EQ(air.GetNameLong(), "21%Oxygen, 79%Nitrogen");
    EXPECT_NEAR(air.MolesPerGram(), 1 / 28.85064, 1e-12);

    // The composed name becomes the clone's stored one: it survives losing the components.
    TGasItem copy;
    air.Clone(copy);
    copy.Components.clear();
    EXPECT_EQ(copy.GetNameLong(), "21%Oxygen, 79%Nitrogen");
}

// Clone copies the name, formula, partial pressure and components. It leaves the target's flow and
// its mass and fluid fractions, so the target's own 1 and defaulted zeros remain.
TEST_F(GasItem, CloneKeepsTheTargetsCalculatedFields) {
    TGasItem source = GetGas_ID(0);
    source.MassFlow_gmin = 5;
    source.MassFraction = 0.4;
    source.FluidPartialPressure = 0.1;
    source.PartialPressure = 0.25;
    TGasItem target;
    target.MassFlow_gmin = 1;
    target.Formula = QStringLiteral("stale");
    source.Clone(target);
    EXPECT_EQ(target.MassFlow_gmin, 1);
    EXPECT_EQ(target.MassFraction, 0);
    EXPECT_EQ(target.FluidPartialPressure, 0);
    EXPECT_EQ(target.PartialPressure, 0.25);
    EXPECT_TRUE(target.Formula.isEmpty());
    EXPECT_EQ(target.Components.size(), 2);
    EXPECT_TRUE(target.ComponentsNormalized);

    // Cloning into itself must not lose the components or the calculated fields.
    source.Clone(source); // into itself: the record stays whole
    EXPECT_EQ(source.Components.size(), 2);
    EXPECT_EQ(source.MassFlow_gmin, 5);
}

// Normal millilitres are taken at 0 °C and 1.01325 bar: 22413.97 mL per mole over 39.95 g/mol is
// 561.05 mL/g, and 1 / 561.05 = 0.00178237 g/mL.
TEST_F(GasItem, NormalMillilitresOfArgon) {
    const TGasItem argon = Gas("Ar");
    EXPECT_NEAR(argon.mlnPerGram(), 561.0506, 1e-4);
    EXPECT_NEAR(argon.GramPermln(), 0.00178237, 1e-8);
}

// 301 is a design-time mix that nests mixtures and keeps a molar mass of 1 instead of deriving
// one. 302 holds the same composition in flat form.
TEST_F(GasItem, TestMixturesNestedAndFlat) {
    const TGasItem declared = GetGas_ID(301);
    EXPECT_EQ(declared.GasType(), tDesignTimeMix);
    EXPECT_EQ(declared.MolarMass(), 1.0);
    EXPECT_EQ(declared.GetNameLong(), "Test mix for calculations");
    ASSERT_EQ(declared.Components.size(), 2);
    // The nested part has no name of its own and id −1. Its 0.5 share multiplies into its own
    // components when the mix is flattened.
    const TGasItem& middle = declared.Components[1];
    EXPECT_EQ(middle.NameShort, "Undefined");
    EXPECT_EQ(middle.AlicatID, -1);
    EXPECT_EQ(middle.PartialPressure, 0.5);
    ASSERT_EQ(middle.Components.size(), 2);
    EXPECT_EQ(middle.Components[1].PartialPressure, 0.75);
    EXPECT_EQ(middle.Components[1].Components.size(), 2);

    const TGasItem flat = GetGas_ID(302);
    EXPECT_EQ(flat.GasType(), tMixture);
    ASSERT_EQ(flat.Components.size(), 2);
    EXPECT_NEAR(Fraction(flat, "Ar"), 0.6625, 1e-12);
    EXPECT_NEAR(Fraction(flat, "He"), 0.3375, 1e-12);
    // 0.6625 × 39.95 + 0.3375 × 4.0026 = 26.466875 + 1.3508775 = 27.8177525.
    EXPECT_NEAR(flat.MolarMass(), 27.8177525, 1e-9);

    TGasItem flattened;
    // Flattening keeps the declared id but makes the type tMixture. It fills each component's mass
    // fraction as its mole fraction × its molar mass / the mixture's molar mass.
    FlattenMixture(declared, flattened);
    EXPECT_EQ(flattened.GasType(), tMixture);
    EXPECT_EQ(flattened.AlicatID, 301);
    ASSERT_EQ(flattened.Components.size(), 2);
    EXPECT_NEAR(Fraction(flattened, "Ar"), 0.6625, 1e-12);
    EXPECT_NEAR(flattened.Components[0].MassFraction, 0.6625 * 39.95 / 27.8177525, 1e-12);
    EXPECT_NEAR(flattened.Components[1].MassFraction, 0.3375 * 4.0026 / 27.8177525, 1e-12);
}

// N2 appears directly at 0.5 and inside the half-share sub-mix at 0.5 × 0.6, and the two merge
// into 0.8 at its first position. O2 contributes 0.5 × 0.4 = 0.2. He, with share 0, is kept with
// mass fraction 0.
TEST_F(GasItem, FlattenMergesRepeatedGasesInFirstAppearanceOrder) {
    TGasItem sub = Declared("Sub", {Part("O2", 0.4), Part("N2", 0.6)});
    sub.PartialPressure = 0.5;
    const TGasItem mix = Declared("Mix", {Part("N2", 0.5), sub, Part("He", 0)});
    TGasItem flat;
    FlattenMixture(mix, flat);
    ASSERT_EQ(flat.Components.size(), 3);
    EXPECT_EQ(flat.Components[0].NameShort, "N2");
    EXPECT_EQ(flat.Components[1].NameShort, "O2");
    EXPECT_EQ(flat.Components[2].NameShort, "He");
    EXPECT_DOUBLE_EQ(flat.Components[0].PartialPressure, 0.5 + 0.5 * 0.6);
    EXPECT_DOUBLE_EQ(flat.Components[1].PartialPressure, 0.5 * 0.4);
    EXPECT_EQ(flat.Components[2].MassFraction, 0);

    // A pure gas is only cloned.
    TGasItem single;
    FlattenMixture(Gas("Kr"), single);
    EXPECT_EQ(single.NameShort, "Kr");
    EXPECT_EQ(single.GasType(), tElemental);
}

// These derived values raise EGasError instead of returning a number. The messages use the
// spaced-digit formatting and name the record's long name and type.
TEST_F(GasItem, DerivedValuesThatCannotAnswerRaise) {
    // The fractions add up to 0.99 while the record is marked as normalized.
    TGasItem unbalanced = Declared("Bad", {Part("O2", 0.2), Part("N2", 0.79)});
    unbalanced.SetNameLong(QStringLiteral("Bad mix"));
    unbalanced.ComponentsNormalized = true;
    try {
        unbalanced.MolarMass();
        ADD_FAILURE() << "no error";
    } catch (const EGasError& e) {
        EXPECT_EQ(e.Message(), "Mixture Bad partial pressure total not 1.000 000 but 0.990 000 instead");
    }
    try {
        unbalanced.MolesPerGram();
        ADD_FAILURE() << "no error";
    } catch (const EGasError& e) {
        EXPECT_EQ(e.Message(), "Moles per gram pre-work division by zero for: Bad mix tMixture");
    }
    // A fresh record is an elemental gas named Undefined, and asking for its normal volume per
    // gram fails with the same division message.
    TGasItem empty;
    try {
        empty.mlnPerGram();
        ADD_FAILURE() << "no error";
    } catch (const EGasError& e) {
        EXPECT_EQ(e.Message(), "Moles per gram pre-work division by zero for: Undefined tElemental");
    }
}

TEST(GasLookup, ByIdAndByShortName) {
    TGasItem item;
    // GetGas_ID answers id −1 with an Unconfigured record, while an unknown id raises EGasError.
    GetGas_ID(-1, item);
    EXPECT_EQ(item.NameShort, "Unconfigured");

    try {
        GetGas_ID(999, item);
        ADD_FAILURE() << "no error";
    } catch (const EGasError& e) {
        EXPECT_EQ(e.Message(), "GetGas_ID failed to return gas(ID):999");
    }

    // TryGetGas_ID refuses both 999 and −1 and resets the item to a blank Undefined record, rather
    // than leaving the Air it held before.
    for (int missing : {999, -1}) {
        item = GetGas_ID(0);
        EXPECT_FALSE(TryGetGas_ID(missing, item));
        EXPECT_EQ(item.NameShort, "Undefined");
        EXPECT_TRUE(item.Components.isEmpty());
    }
    EXPECT_TRUE(TryGetGas_ID(1001, item));
    EXPECT_EQ(item.NameShort, "H2O");

    TGasItem argon = GetGas_ID(8);
    // Short names are matched case-sensitively, and a miss leaves the item as it was.
    EXPECT_FALSE(GetGas_ShortName(QStringLiteral("ar"), argon));
    EXPECT_EQ(argon.NameShort, "N2"); // untouched
    EXPECT_TRUE(GetGas_ShortName(QStringLiteral("Ar"), argon));
    EXPECT_EQ(argon.AlicatID, 1);
}

// GetHasFluid is true for a flat mixture that contains H2O, the fluid row, and false for Air.
// Asked of a nested mix, it answers false and posts exactly one operator message.
TEST(GasItemFluid, OnlyFlatMixturesAnswer) {
    TOperatorMessageCapture messages;
    EXPECT_FALSE(GetGas_ID(0).GetHasFluid());
    TGasItem humid = Declared("Humid", {Part("N2", 0.98), Part("H2O", 0.02)});
    humid.ComponentsNormalized = true;
    EXPECT_TRUE(humid.GetHasFluid());
    EXPECT_TRUE(messages.Messages().isEmpty());

    EXPECT_FALSE(GetGas_ID(301).GetHasFluid());
    EXPECT_EQ(messages.Messages(), QStringList{"GasHasFluid on nonflat mixture"});
}

// Repeated initialization keeps the same row storage, and the lookups in the earlier tests worked
// without calling it.
TEST(GasModule, InitializeIsIdempotentAndLookupsNeedNoCall) {
    const TGasItem* first = GasTable().constData();
    InitializeGasModule();
    InitializeGasModule();
    EXPECT_EQ(GasTable().constData(), first);
    EXPECT_EQ(GasTable().size(), 130);
}

} // namespace
