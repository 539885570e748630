#include "gas/GasTable.h"

namespace {

// Multiplies the fractions out so that every leaf holds the product along its path.
void ScalePartialPressures(TGasItem& Item, double Factor) {
    Item.PartialPressure *= Factor;
    for (TGasItem& component : Item.Components)
        ScalePartialPressures(component, Item.PartialPressure);
}

// Gathers the pure gases of a tree, one entry per Alicat ID in order of first appearance.
void CollectElementalComponents(const TGasItem& Item, QList<TGasItem>& Collection) {
    if (!Item.Components.isEmpty()) {
        for (const TGasItem& component : Item.Components)
            CollectElementalComponents(component, Collection);
        return;
    }
    for (TGasItem& entry : Collection) {
        if (entry.AlicatID == Item.AlicatID) {
            entry.PartialPressure += Item.PartialPressure;
            return;
        }
    }
    TGasItem copy;
    Item.Clone(copy);
    Collection.append(copy);
}

} // namespace

void FlattenMixture(const TGasItem& Source, TGasItem& Target) {
    if (Source.Components.isEmpty()) {
        Source.Clone(Target);
        return;
    }
    Source.Clone(Target);
    ScalePartialPressures(Target, 1.0);
    QList<TGasItem> collection;
    CollectElementalComponents(Target, collection);
    Target.Components = collection;
    Target.ComponentsNormalized = true;

    double total = 0.0;
    for (const TGasItem& component : Target.Components)
        total += component.MolarMass() * component.PartialPressure;
    // Components without molar mass leave nothing to weigh by: no mass fractions then.
    for (TGasItem& component : Target.Components)
        component.MassFraction =
            total != 0.0 ? component.MolarMass() * component.PartialPressure / total : 0.0;
}
