// The Mixtures tab's handlers: text in, text out; the core evaluates and adds.

#include "core/Core.h"
#include "ui/MainWindow.h"
#include "ui/Memos.h"
#include "ui/MixturesTab.h"
#include "ui/NumberEdits.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void TGUIF::MemoMixRecipeChange() {
    TMixturesTab* tab = TabSheetMixtures;
    const QString result =
        fCore->Recipes().MemoMixRecipeChange(tab->MemoMixRecipe->toPlainText(), tab->EditMixtureName->text());
    tab->MemoMixResult->ReplaceKeepingView(result);
}

void TGUIF::ButtonMixSegmentsAddClick() {
    TMixturesTab* tab = TabSheetMixtures;
    if (!EntriesValid({tab->RtDoubleEditMixSegmentsAddTime}))
        return;
    // Read afresh: the devices may have changed since the recipe was last evaluated.
    MemoMixRecipeChange();
    fCore->Recipes().ButtonMixSegmentsAddClick(tab->MemoMixRecipe->toPlainText(),
                                               tab->RtDoubleEditMixSegmentsAddTime->Value(), fTimeUnitFactor,
                                               tab->EditNoteMixture->text());
}
