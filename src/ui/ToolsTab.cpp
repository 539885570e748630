/*
 * Lays out the maintenance tab from the top down: a warning text, then rows for initialise, pump
 * priming, syringe change and reconnect. The widgets are public members with no handlers here. The
 * priming loop count is held between 1 and 10.
 */
#include "ui/ToolsTab.h"

#include "ui/NumberEdits.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Members are initialised in header declaration order, where GroupBoxDeviceTools comes before the
// loop edit and prime button that take it as their parent.
TToolsTab::TToolsTab(QWidget* parent)
    : QWidget(parent),
      LabelToolsInfo(new QLabel(
          QStringLiteral(
              "These tools only apply to one device at a time. Using these will make the software "
              "unresponsive, so these tools are not to be used under normal situations; when segment "
              "programs are performing, but only in a dedicated setup, configuration, debugging or "
              "testing situations."),
          this)),
      ButtonDeviceInitialize(new QPushButton(QStringLiteral("Initialize selected device"), this)),
      GroupBoxDeviceTools(new QGroupBox(QStringLiteral("Prime pump"), this)),
      RtIntegerEditPrimePumpLoops(new TRtIntegerEdit(GroupBoxDeviceTools)),
      ButtonPrimePump(new QPushButton(QStringLiteral("Start pump priming loops"), GroupBoxDeviceTools)),
      ButtonChangeSyringe(new QPushButton(QStringLiteral("Change pump syringe"), this)),
      ButtonReconnectDevice(new QPushButton(QStringLiteral("Reconnect selected device"), this)) {
    setObjectName(QStringLiteral("TabSheetTools"));
    LabelToolsInfo->setObjectName(QStringLiteral("LabelToolsInfo"));
    // The text is handled as rich text and wraps to the tab's width instead of widening the tab.
    LabelToolsInfo->setTextFormat(Qt::RichText);
    LabelToolsInfo->setWordWrap(true);
    ButtonDeviceInitialize->setObjectName(QStringLiteral("ButtonDeviceInitialize"));
    GroupBoxDeviceTools->setObjectName(QStringLiteral("GroupBoxDeviceTools"));
    RtIntegerEditPrimePumpLoops->setObjectName(QStringLiteral("RtIntegerEditPrimePumpLoops"));
    RtIntegerEditPrimePumpLoops->SetCaption(QStringLiteral("Loops"));
    // The loop count starts at 1 and stays within 1 to 10.
    RtIntegerEditPrimePumpLoops->setRange(1, 10);
    RtIntegerEditPrimePumpLoops->setValue(1);
    ButtonPrimePump->setObjectName(QStringLiteral("ButtonPrimePump"));
    ButtonChangeSyringe->setObjectName(QStringLiteral("ButtonChangeSyringe"));
    ButtonReconnectDevice->setObjectName(QStringLiteral("ButtonReconnectDevice"));

    // The group box owns this layout, so the caption, edit and button sit side by side inside the
    // frame, packed to the left by the stretch.
    auto* prime = new QHBoxLayout(GroupBoxDeviceTools);
    auto* loops = new QLabel(QStringLiteral("Loops"), GroupBoxDeviceTools);
    loops->setObjectName(QStringLiteral("LabelLoops"));
    prime->addWidget(loops);
    prime->addWidget(RtIntegerEditPrimePumpLoops);
    prime->addWidget(ButtonPrimePump);
    prime->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelToolsInfo);
    // Each lone button gets its own row with a trailing stretch, so it keeps its natural width
    // instead of filling the tab.
    auto* initRow = new QHBoxLayout();
    initRow->addWidget(ButtonDeviceInitialize);
    initRow->addStretch(1);
    layout->addLayout(initRow);
    layout->addWidget(GroupBoxDeviceTools);
    auto* syringeRow = new QHBoxLayout();
    syringeRow->addWidget(ButtonChangeSyringe);
    syringeRow->addStretch(1);
    layout->addLayout(syringeRow);
    auto* reconnectRow = new QHBoxLayout();
    reconnectRow->addWidget(ButtonReconnectDevice);
    reconnectRow->addStretch(1);
    layout->addLayout(reconnectRow);
    // The last stretch keeps everything at the top when the tab is taller than its content.
    layout->addStretch(1);
}
