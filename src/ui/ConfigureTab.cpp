/*
 * Builds the configure tab's controls as public members, lays them out in one column, and offers
 * helpers that fill the two fluid lists and select rows in them. The MFC list and the pump list
 * share one grid cell, and ShowPumpControls keeps one of them visible, together with either the
 * pump group or the flow-unit and flow-check groups; the constructor starts in the MFC
 * arrangement. Each list row carries a fluid identifier as item data, with row 0 a header carrying
 * 0, and SelectFluidRow looks rows up by that data. Colour changes from the picker are mirrored as
 * a numeric code in a label, and the mouse entering either fluid list emits FluidListEntered.
 */
#include "ui/ConfigureTab.h"

#include "core/DeviceWatch.h"
#include "gas/GasTable.h"
#include "segments/TextUtils.h"
#include "ui/ColorPicker.h"
#include "ui/FlowUnitGroup.h"
#include "ui/Icons.h"
#include "ui/NumberEdits.h"
#include "ui/UiFonts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

QString ColorCodeText(const QColor& color) {
    // Example: red 255, green 128, blue 0 gives 255 + 32768 = 33023, shown as "00033023"; alpha is
    // left out, and the largest code, white, is 16777215, so every code fits in eight digits.
    const int code = color.red() + 256 * color.green() + 65536 * color.blue();
    return QStringLiteral("%1").arg(code, 8, 10, QLatin1Char('0'));
}

static QComboBox* MakeFluidList(const QString& name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    // The fixed-width font lets the short-name and formula columns, built the same way in every
    // row, line up from row to row.
    list->setFont(FixedFont());
    list->setMaxVisibleItems(30);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Thirty characters of minimum width keep the closed field usable; the open list is widened
    // separately in FillFluidLists.
    list->setMinimumContentsLength(30);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return list;
}

TConfigureTab::TConfigureTab(QWidget* parent)
    : QWidget(parent), EditDeviceType(new QLineEdit(QStringLiteral("Device type"), this)),
      EditDeviceName(new QLineEdit(QStringLiteral("e.g. Cathode side"), this)),
      RtColorPickComboDeviceColor(new TRtColorPickCombo(this)),
      LabelDeviceColor(new QLabel(QStringLiteral("Color code"), this)),
      LabelColor(
          MakeRowLabel(QStringLiteral("LabelColor"), QStringLiteral("Device color in software"), this)),
      LabelFluid(MakeRowLabel(QStringLiteral("LabelFluid"), QStringLiteral("Fluid"), this)),
      ComboBoxDeviceFluid(MakeFluidList(QStringLiteral("ComboBoxDeviceFluid"), this)),
      ComboBoxDeviceFluidPump(MakeFluidList(QStringLiteral("ComboBoxDeviceFluidPump"), this)),
      GroupBoxConfigurePump(new QGroupBox(QStringLiteral("Pump details"), this)),
      EditPumpUnitName(new QLineEdit(QStringLiteral("µl/min"), GroupBoxConfigurePump)),
      LabelFluidTemp(MakeRowLabel(QStringLiteral("LabelFluidTemp"), QStringLiteral("Fluid temperature, ºC"),
                                  GroupBoxConfigurePump)),
      RtDoubleEditFluidTemperature(new TRtDoubleEdit(GroupBoxConfigurePump)),
      LabelSyringeSize(MakeRowLabel(QStringLiteral("LabelSyringeSize"), QStringLiteral("Syringe size, µL"),
                                    GroupBoxConfigurePump)),
      RtDoubleEditSyringeSizeµL(new TRtDoubleEdit(GroupBoxConfigurePump)),
      GroupBoxFlowUnit(new TFlowUnitGroup(this)),
      GroupBoxFlowCheck(new QGroupBox(QStringLiteral("Flow check"), this)),
      RtDoubleEditFlowCheckTolerance(new TRtDoubleEdit(GroupBoxFlowCheck)),
      RtDoubleEditFlowCheckHold(new TRtDoubleEdit(GroupBoxFlowCheck)),
      ButtonApplyConfiguration(new QPushButton(MakeIcon(ikCheckMark), QStringLiteral("Apply"), this)) {
    setObjectName(QStringLiteral("TabSheetConfigure"));
    EditDeviceType->setObjectName(QStringLiteral("EditDeviceType"));
    // Device type here, and the pump unit name below, are shown but cannot be edited.
    EditDeviceType->setEnabled(false);
    EditDeviceName->setObjectName(QStringLiteral("EditDeviceName"));
    RtColorPickComboDeviceColor->setObjectName(QStringLiteral("RtColorPickComboDeviceColor"));
    LabelDeviceColor->setObjectName(QStringLiteral("LabelDeviceColor"));
    GroupBoxConfigurePump->setObjectName(QStringLiteral("GroupBoxConfigurePump"));
    EditPumpUnitName->setObjectName(QStringLiteral("EditPumpUnitName"));
    EditPumpUnitName->setEnabled(false);
    RtDoubleEditFluidTemperature->setObjectName(QStringLiteral("RtDoubleEditFluidTemperature"));
    RtDoubleEditFluidTemperature->SetCaption(QStringLiteral("Fluid temperature, ºC"));
    // The temperature starts at its lower limit and the syringe size below starts at its upper
    // limit, so both begin inside their ranges.
    RtDoubleEditFluidTemperature->SetLimits(-273.15, 2000);
    RtDoubleEditFluidTemperature->SetValue(-273.15);
    RtDoubleEditSyringeSizeµL->setObjectName(QStringLiteral("RtDoubleEditSyringeSizeµL"));
    RtDoubleEditSyringeSizeµL->SetCaption(QStringLiteral("Syringe size, µL"));
    RtDoubleEditSyringeSizeµL->SetLimits(12.5, 12500);
    RtDoubleEditSyringeSizeµL->SetValue(12500);
    ButtonApplyConfiguration->setObjectName(QStringLiteral("ButtonApplyConfiguration"));
    ButtonApplyConfiguration->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    GroupBoxFlowCheck->setObjectName(QStringLiteral("GroupBoxFlowCheck"));
    RtDoubleEditFlowCheckTolerance->setObjectName(QStringLiteral("RtDoubleEditFlowCheckTolerance"));
    RtDoubleEditFlowCheckTolerance->SetCaption(QStringLiteral("Flow check tolerance, % of full scale"));
    RtDoubleEditFlowCheckTolerance->SetLimits(0, 100);
    RtDoubleEditFlowCheckTolerance->SetValue(DefaultFlowCheckTolerance_pct);
    RtDoubleEditFlowCheckHold->setObjectName(QStringLiteral("RtDoubleEditFlowCheckHold"));
    RtDoubleEditFlowCheckHold->SetCaption(QStringLiteral("Flow check hold, s"));
    RtDoubleEditFlowCheckHold->SetLimits(0, 86400);
    RtDoubleEditFlowCheckHold->SetValue(DefaultFlowCheckHold_s);

    auto* checkGrid = new QGridLayout(GroupBoxFlowCheck);
    checkGrid->addWidget(MakeRowLabel(QStringLiteral("LabelFlowCheckTolerance"),
                                      QStringLiteral("Tolerance, % of full scale"), GroupBoxFlowCheck),
                         0, 0);
    checkGrid->addWidget(RtDoubleEditFlowCheckTolerance, 0, 1);
    checkGrid->addWidget(MakeRowLabel(QStringLiteral("LabelFlowCheckHold"),
                                      QStringLiteral("Hold, s (0: off)"), GroupBoxFlowCheck),
                         1, 0);
    checkGrid->addWidget(RtDoubleEditFlowCheckHold, 1, 1);
    checkGrid->setColumnStretch(2, 1);

    auto* pumpGrid = new QGridLayout(GroupBoxConfigurePump);
    pumpGrid->addWidget(
        MakeRowLabel(QStringLiteral("Label1"), QStringLiteral("Unit name"), GroupBoxConfigurePump), 0, 0);
    pumpGrid->addWidget(EditPumpUnitName, 0, 1);
    pumpGrid->addWidget(LabelFluidTemp, 1, 0);
    pumpGrid->addWidget(RtDoubleEditFluidTemperature, 1, 1);
    pumpGrid->addWidget(LabelSyringeSize, 2, 0);
    pumpGrid->addWidget(RtDoubleEditSyringeSizeµL, 2, 1);
    pumpGrid->setColumnStretch(2, 1);

    auto* grid = new QGridLayout();
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelDeviceType"), QStringLiteral("Device Type"), this), 0,
                    0);
    grid->addWidget(EditDeviceType, 0, 1, 1, 2);
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelDeviceName"), QStringLiteral("Device Name"), this), 1,
                    0);
    grid->addWidget(EditDeviceName, 1, 1, 1, 2);
    grid->addWidget(LabelColor, 2, 0);
    auto* colorRow = new QHBoxLayout();
    colorRow->addWidget(RtColorPickComboDeviceColor);
    colorRow->addWidget(LabelDeviceColor);
    colorRow->addStretch(1);
    grid->addLayout(colorRow, 2, 1, 1, 2);
    grid->addWidget(LabelFluid, 3, 0);
    // Both fluid lists take the same cell; only one is visible at a time, as set by the
    // constructor and by ShowPumpControls.
    grid->addWidget(ComboBoxDeviceFluid, 3, 1, 1, 2);
    grid->addWidget(ComboBoxDeviceFluidPump, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(GroupBoxConfigurePump);
    column->addWidget(GroupBoxFlowUnit);
    column->addWidget(GroupBoxFlowCheck);
    column->addWidget(ButtonApplyConfiguration);
    column->addStretch(1);

    // The tab filters both lists' events so that it can see the mouse enter them; see eventFilter.
    ComboBoxDeviceFluid->installEventFilter(this);
    ComboBoxDeviceFluidPump->installEventFilter(this);
    connect(RtColorPickComboDeviceColor, &TRtColorPickCombo::Changed, this,
            &TConfigureTab::RtColorPickComboDeviceColorChanged);
    // The tab starts in the MFC arrangement: the pump group and pump list are hidden, and the
    // flow-unit and flow-check groups are shown.
    GroupBoxConfigurePump->hide();
    ComboBoxDeviceFluidPump->hide();
}

void TConfigureTab::FillFluidLists() {
    // Each list is cleared first, so calling this again rebuilds the lists rather than adding
    // duplicate rows.
    ComboBoxDeviceFluid->clear();
    ComboBoxDeviceFluid->addItem(PadRight(QStringLiteral("Shortname"), 9) + QLatin1Char(' ') +
                                     PadRight(QStringLiteral("Formula"), 9) + QLatin1Char(' ') +
                                     QStringLiteral("Longname, recipe, comments"),
                                 0);
    // Each gas row carries its AlicatID as item data, which is what SelectFluidRow matches
    // against.
    for (const TGasItem& gas : GasTable())
        ComboBoxDeviceFluid->addItem(PadRight(gas.NameShort, 9) + QLatin1Char(' ') +
                                         PadRight(gas.Formula, 9) + QLatin1Char(' ') + gas.GetNameLong() +
                                         QLatin1Char(' '),
                                     gas.AlicatID);
    ComboBoxDeviceFluidPump->clear();
    ComboBoxDeviceFluidPump->addItem(PadRight(QStringLiteral("Shortname"), 9) + QLatin1Char(' ') +
                                         PadRight(QStringLiteral("Formula"), 9) + QLatin1Char(' ') +
                                         QStringLiteral("Longname (or recipe)"),
                                     0);
    // The pump list offers only water, with nine spaces as its empty formula column and the
    // identifier 1001 as item data.
    ComboBoxDeviceFluidPump->addItem(PadRight(QStringLiteral("H2O"), 9) + QLatin1Char(' ') +
                                         QString(9, QLatin1Char(' ')) + QLatin1Char(' ') +
                                         QStringLiteral("Only use deionized or distilled water"),
                                     1001);
    // The open list shows whole rows, however narrow the field is.
    for (QComboBox* list : {ComboBoxDeviceFluid, ComboBoxDeviceFluidPump}) {
        // The width is the widest row's text, plus the view frame on both sides, plus 24 spare
        // pixels; the popup can therefore be wider than the closed field.
        const int width = list->view()->sizeHintForColumn(0) + 2 * list->view()->frameWidth() + 24;
        list->view()->setMinimumWidth(width);
    }
}

// The pump controls and the MFC controls are toggled as opposites, so after any call exactly one
// fluid list, and one of the two arrangements, is visible.
void TConfigureTab::ShowPumpControls(bool pump) {
    LabelSyringeSize->setVisible(pump);
    LabelFluidTemp->setVisible(pump);
    RtDoubleEditFluidTemperature->setVisible(pump);
    RtDoubleEditSyringeSizeµL->setVisible(pump);
    GroupBoxConfigurePump->setVisible(pump);
    GroupBoxFlowUnit->setVisible(!pump);
    GroupBoxFlowCheck->setVisible(!pump);
    ComboBoxDeviceFluid->setVisible(!pump);
    ComboBoxDeviceFluidPump->setVisible(pump);
}

void TConfigureTab::SelectFluidRow(QComboBox* list, int fluidID, bool pumpList) {
    // Example: the pump list with 0, or either list with -1, selects the header; the MFC list with
    // 0 is searched for like any other identifier.
    if (fluidID == -1 || (pumpList && fluidID == 0)) {
        list->setCurrentIndex(0);
        return;
    }
    // Row 0 is the header, which also carries 0.
    for (int row = 1; row < list->count(); ++row)
        if (list->itemData(row).toInt() == fluidID) {
            list->setCurrentIndex(row);
            return;
        }
    // An identifier that no row carries leaves the list with no current row rather than falling
    // back to the header.
    list->setCurrentIndex(-1);
}

void TConfigureTab::RtColorPickComboDeviceColorChanged() {
    // This runs only when the picker's colour actually changes, since SetColor emits nothing for
    // an equal or invalid colour; until then the label keeps its initial text.
    LabelDeviceColor->setText(ColorCodeText(RtColorPickComboDeviceColor->Color()));
}

bool TConfigureTab::eventFilter(QObject* watched, QEvent* event) {
    // Only an Enter event on one of the two fluid lists emits the signal; every event, Enter
    // included, is then handed on to the base class's filter.
    if ((watched == ComboBoxDeviceFluid || watched == ComboBoxDeviceFluidPump) &&
        event->type() == QEvent::Enter)
        emit FluidListEntered();
    return QWidget::eventFilter(watched, event);
}
