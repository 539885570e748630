/*
 * Builds the direct-control tab as a grid: a disabled maximum-flow edit with its unit label, a
 * 0–100 % setpoint edit with a resulting-flow label, and Apply and Stop buttons stacked under the
 * edit column. The window fills the labels and edits and connects the buttons; the tab itself only
 * creates and lays out the widgets under fixed object names.
 */
#include "ui/DirectControlTab.h"

#include "base/NumberFormat.h"
#include "ui/Icons.h"
#include "ui/NumberEdits.h"
#include "ui/UiFonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDirectControlTab::TDirectControlTab(QWidget* parent)
    : QWidget(parent), RtDoubleEditDirectControlMaxFlow(new TRtDoubleEdit(this)),
      LabelDirectControlMaxFlowUnit(new QLabel(QStringLiteral("Flow unit"), this)),
      RtDoubleEditDirectControlDesiredFlow(new TRtDoubleEdit(this)),
      LabelDirectControlResultingFlow(new QLabel(QStringLiteral("Resulting flow in specified unit"), this)),
      ButtonApplyFlow(new QPushButton(MakeIcon(ikCheckMark), QStringLiteral("Apply"), this)),
      ButtonDirectControlStop(new QPushButton(MakeIcon(ikCancel), QStringLiteral("Stop"), this)) {
    setObjectName(QStringLiteral("TabSheetDirectControl"));
    RtDoubleEditDirectControlMaxFlow->setObjectName(QStringLiteral("RtDoubleEditDirectControlMaxFlow"));
    // Disabled, so it only displays the device's maximum flow; the window fills it or shows no
    // value.
    RtDoubleEditDirectControlMaxFlow->setEnabled(false);
    RtDoubleEditDirectControlMaxFlow->SetCaption(QStringLiteral("Maximum flow"));
    // Shown as every flow is shown: five significant digits, about what a controller resolves.
    RtDoubleEditDirectControlMaxFlow->SetSignificantDigits(ShownSignificantDigits);
    LabelDirectControlMaxFlowUnit->setObjectName(QStringLiteral("LabelDirectControlMaxFlowUnit"));
    RtDoubleEditDirectControlDesiredFlow->setObjectName(
        QStringLiteral("RtDoubleEditDirectControlDesiredFlow"));
    RtDoubleEditDirectControlDesiredFlow->SetCaption(QStringLiteral("Setpoint, %"));
    // The setpoint is a percentage, limited to 0 to 100.
    RtDoubleEditDirectControlDesiredFlow->SetLimits(0, 100);
    LabelDirectControlResultingFlow->setObjectName(QStringLiteral("LabelDirectControlResultingFlow"));
    ButtonApplyFlow->setObjectName(QStringLiteral("ButtonApplyFlow"));
    ButtonDirectControlStop->setObjectName(QStringLiteral("ButtonDirectControlStop"));
    // The resulting flow can be selected with the mouse for copying, and wraps when long.
    LabelDirectControlResultingFlow->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelDirectControlResultingFlow->setWordWrap(true);

    auto* grid = new QGridLayout();
    grid->addWidget(MakeRowLabel(QStringLiteral("Label7"), QStringLiteral("Maximum flow"), this), 0, 0);
    grid->addWidget(RtDoubleEditDirectControlMaxFlow, 0, 1);
    grid->addWidget(LabelDirectControlMaxFlowUnit, 0, 2);
    grid->addWidget(MakeRowLabel(QStringLiteral("Label6"), QStringLiteral("Setpoint, %"), this), 1, 0);
    grid->addWidget(RtDoubleEditDirectControlDesiredFlow, 1, 1);
    grid->addWidget(LabelDirectControlResultingFlow, 1, 2);
    grid->addWidget(ButtonApplyFlow, 2, 1);
    grid->addWidget(ButtonDirectControlStop, 3, 1);
    // Only the label column stretches, so the edits and buttons keep their natural width.
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch below keeps the grid at the top of the tab.
    layout->addStretch(1);
}
