// The help pane: what the control under the mouse (or with the keyboard focus) is for.

#include "ui/ConfigureTab.h"
#include "ui/FlowUnitGroup.h"
#include "ui/HelpHook.h"
#include "ui/HelpTexts.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QShortcut>

void TGUIF::InstallHelpHook() {
    if (fHelpHook)
        return;
    fHelpHook = new THelpHook([this](QWidget* control) { MouseMoveHelp(control); }, this);
    fHelpHook->Hook(this);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("ShortcutHelp"));
    connect(f1, &QShortcut::activated, this, &TGUIF::ShowFocusedHelp);
}

void TGUIF::MouseMoveHelp(QWidget* Sender) {
    ShowHelp(Sender);
}

void TGUIF::ShowHelp(QObject* Sender) {
    if (!Sender)
        return;
    fLastHoveredName = Sender->objectName();
    ShowHelpText(HelpTextFor(fLastHoveredName));
}

void TGUIF::ShowFocusedHelp() {
    // The keyboard has no "last hovered" control: the designer's reading of it stays as it was.
    const QWidget* control = THelpHook::NamedControl(QApplication::focusWidget());
    if (!control)
        return;
    const TConfigureTab* configure = TabSheetConfigure;
    if (control == configure->ComboBoxDeviceFluid || control == configure->ComboBoxDeviceFluidPump)
        ShowHelpText(FluidListHelpText());
    else if (control == configure->GroupBoxFlowUnit->ComboBoxFlowUnitPredefined)
        ShowHelpText(ReferenceConditionsHelpText());
    else
        ShowHelpText(HelpTextFor(control->objectName()));
}
