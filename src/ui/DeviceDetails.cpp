/*
 * Window methods that move one device's record into the device list and the configure, segment and
 * direct-control tabs, and read those tabs back. A click or selection change fetches the device
 * and calls DeviceDetailsUI, which refreshes the list cells and fills the tabs through
 * ShowDeviceControls only when the device is the focused row. DeviceRecordChanged refreshes only
 * read-only views, leaving the edits the operator may be typing in alone. ShowNoDevice puts
 * placeholders back. ButtonApplyConfigurationClick checks the shown entries, builds settings with
 * DeviceSettingsUI, hands them to the core, and rebuilds the designer with MixMakerSetup on
 * success.
 */
#include "base/LogCategories.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"
#include "serial/PortNames.h"
#include "ui/ColorPicker.h"
#include "ui/ConfigureTab.h"
#include "ui/DeviceListView.h"
#include "ui/DirectControlTab.h"
#include "ui/FlowUnitGroup.h"
#include "ui/MainWindow.h"
#include "ui/NumberEdits.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TGUIF::DeviceDetailsUI(const TDeviceInfo& Device) {
    // The state cell is always refreshed; the device cell only for the two MFC types.
    ListViewDevices->SetCell(Device.COMPort, TDeviceListView::colState, DeviceStateText(Device));
    if (Device.DevType == dtMFCA || Device.DevType == dtMFCB)
        ListViewDevices->SetCell(Device.COMPort, TDeviceListView::colDevice, DeviceListDeviceText(Device));
    ListViewDevices->SetCell(Device.COMPort, TDeviceListView::colNameRole, Device.NameRole);
    SegmentSerie(Device, true);
    // The tabs belong to the focused device: a command that walks several selected devices
    // must not leave another device's program in the segment editor, where the next edit
    // would be stored into the focused device.
    const QString focused = FocusedPort();
    // An empty focused port means no row is focused, so no tab is filled.
    if (!focused.isEmpty() && SamePort(focused, Device.COMPort))
        ShowDeviceControls(Device);
    // The segment memo is refreshed whether or not the tabs were filled.
    MemoSegmentsUpdate();
}

void TGUIF::DeviceRecordChanged(const TDeviceInfo& Device) {
    ListViewDevices->SetCell(Device.COMPort, TDeviceListView::colState, DeviceStateText(Device));
    if (Device.DevType == dtMFCA || Device.DevType == dtMFCB)
        ListViewDevices->SetCell(Device.COMPort, TDeviceListView::colDevice, DeviceListDeviceText(Device));
    ListViewDevices->SetCell(Device.COMPort, TDeviceListView::colNameRole, Device.NameRole);
    // Only the read-only views: the boxes may hold what the operator is typing.
    const QString focused = FocusedPort();
    if (!focused.isEmpty() && SamePort(focused, Device.COMPort)) {
        // Only the type text and the derived flow units are refreshed here; name, colour and
        // numbers keep what the boxes hold.
        TabSheetConfigure->EditDeviceType->setText(ProductName(Device.DevType) + QLatin1Char(' ') +
                                                   TypeName(Device.DevType));
        UpdateGasFlowUnits(false);
    }
    // The designer hears of every record change, focused or not.
    DesignerDeviceChanged(Device);
}

TDeviceSettings TGUIF::DeviceSettingsUI(tDeviceType DevType) const {
    const TConfigureTab* configure = TabSheetConfigure;
    TDeviceSettings settings;
    // Pumps and MFCs pick their fluid from separate combo boxes.
    const QComboBox* fluids =
        DevType == dtPump ? configure->ComboBoxDeviceFluidPump : configure->ComboBoxDeviceFluid;
    // Row 0 or no row leaves FluidID unset; the Apply log then shows the device's current fluid
    // through value_or.
    if (fluids->currentIndex() > 0)
        settings.FluidID = fluids->currentData().toInt();
    const TFlowUnitGroup* unit = configure->GroupBoxFlowUnit;
    settings.FlowUnitName = unit->EditFlowUnitName->text();
    settings.FlowUnitTemperature = unit->EditFlowUnitTemperatureC->Value();
    settings.FlowUnitPressure_BarA = unit->EditFlowUnitPressureBar->Value();
    // Only GramsRow gives grams; any other row, including −1, gives a volumetric unit.
    settings.FlowUnitType = unit->ComboBoxFlowUnitPredefined->currentIndex() == TFlowUnitGroup::GramsRow
                                ? gfuGrams
                                : gfuVolumetric;
    settings.NameRole = configure->EditDeviceName->text();
    settings.Color = configure->RtColorPickComboDeviceColor->Color().rgba();
    settings.FluidTemperatureC = configure->RtDoubleEditFluidTemperature->Value();
    // The setpoint comes from the direct-control tab, not the configure tab.
    settings.Setpoint_gui = TabSheetDirectControl->RtDoubleEditDirectControlDesiredFlow->Value();
    settings.SyringeSizeµL = configure->RtDoubleEditSyringeSizeµL->Value();
    settings.FlowCheckTolerance_pct = configure->RtDoubleEditFlowCheckTolerance->Value();
    settings.FlowCheckHold_s = configure->RtDoubleEditFlowCheckHold->Value();
    return settings;
}

void TGUIF::ShowDeviceControls(const TDeviceInfo& Device) {
    TConfigureTab* configure = TabSheetConfigure;
    TSegmentTab* segment = TabSheetSegment;
    const QString product = ProductName(Device.DevType);
    const QString type = TypeName(Device.DevType);

    // For example, "Inlet" plus product and type gives "Inlet <product> <type>", one space between
    // each.
    segment->LabelSelectedDeviceNameRole->setText(Device.NameRole + QLatin1Char(' ') + product +
                                                  QLatin1Char(' ') + type);
    configure->EditDeviceType->setText(product + QLatin1Char(' ') + type);
    configure->EditDeviceName->setText(Device.NameRole);
    const QColor color = QColor::fromRgba(Device.Color);
    configure->RtColorPickComboDeviceColor->SetColor(color);
    configure->LabelDeviceColor->setText(ColorCodeText(color));

    TSegmentList rows;
    // The program is converted to rows and replaces the whole table.
    SegmentsToListView(Device.SegmentProgram, rows);
    segment->ListViewSegmentProgram->SetRows(rows);

    {
        // Showing a device is not the operator entering its setpoint.
        const QSignalBlocker block(TabSheetDirectControl->RtDoubleEditDirectControlDesiredFlow);
        TabSheetDirectControl->RtDoubleEditDirectControlDesiredFlow->SetValue(Device.Setpoint_gui);
    }

    const bool pump = Device.DevType == dtPump;
    // Switches the configure tab between its pump and MFC controls before either branch fills
    // them.
    configure->ShowPumpControls(pump);
    if (pump) {
        configure->RtDoubleEditFluidTemperature->SetValue(Device.FluidTemperatureC);
        configure->RtDoubleEditSyringeSizeµL->SetValue(Device.SyringeSizeµL);
        segment->RtDoubleEditDevMaxFlow->SetValue(Device.MaxFlow_µlpm);
        // A pump's maximum flow is always shown in µl/min.
        segment->LabelSpecifiedFlowUnit->setText(QStringLiteral("µl/min"));
        TConfigureTab::SelectFluidRow(configure->ComboBoxDeviceFluidPump, Device.FluidID, true);
        // Both tabs' maximum and resulting flows, so none keeps the numbers of an MFC.
        UpdateGasFlowUnits();
    } else {
        TFlowUnitGroup* unit = configure->GroupBoxFlowUnit;
        const bool grams = Device.FlowUnitUser.GasFlowType == gfuGrams;
        // Reference temperature and pressure are shown only for a volumetric unit.
        unit->ShowReferenceConditions(!grams);
        unit->EditFlowUnitName->setText(Device.FlowUnitUser.Name);
        unit->EditFlowUnitTemperatureC->SetValue(Device.FlowUnitUser.Temperature);
        unit->EditFlowUnitPressureBar->SetValue(Device.FlowUnitUser.Pressure_BarA);
        {
            // The reference list reflects this device's unit, so that an Apply without touching
            // it keeps the unit type instead of taking the one of the device shown before.
            const QSignalBlocker block(unit->ComboBoxFlowUnitPredefined);
            // −1 leaves no row selected for a volumetric unit; the blocker keeps handlers from
            // acting on this programmatic change.
            unit->ComboBoxFlowUnitPredefined->setCurrentIndex(grams ? TFlowUnitGroup::GramsRow : -1);
        }
        // Called after the unit fields are filled, so it works from this device's unit.
        UpdateGasFlowUnits();
        TConfigureTab::SelectFluidRow(configure->ComboBoxDeviceFluid, Device.FluidID, false);
        configure->RtDoubleEditFlowCheckTolerance->SetValue(Device.FlowCheckTolerance_pct);
        configure->RtDoubleEditFlowCheckHold->SetValue(Device.FlowCheckHold_s);
    }
}

// Uses the focused row's device, while ListViewDevicesClick uses the core's selected device.
void TGUIF::ShowFocusedDevice() {
    TDeviceInfo device;
    if (FocusedDevice(device))
        DeviceDetailsUI(device);
    else
        ShowNoDevice();
}

void TGUIF::ShowNoDevice() {
    TConfigureTab* configure = TabSheetConfigure;
    TSegmentTab* segment = TabSheetSegment;
    TDirectControlTab* direct = TabSheetDirectControl;
    configure->EditDeviceType->setText(QStringLiteral("No valid device selected"));
    configure->EditDeviceName->clear();
    segment->LabelSelectedDeviceNameRole->setText(QStringLiteral("Name or role"));
    // An empty list clears the program table.
    segment->ListViewSegmentProgram->SetRows(TSegmentList());
    segment->RtDoubleEditDevMaxFlow->ShowNoValue();
    direct->RtDoubleEditDirectControlMaxFlow->ShowNoValue();
    const QString unit = QStringLiteral("Flow unit");
    segment->LabelSpecifiedFlowUnit->setText(unit);
    direct->LabelDirectControlMaxFlowUnit->setText(unit);
    const QString result = QStringLiteral("Resulting flow in specified unit");
    segment->LabelResultingFlowinSpecifiedUnit->setText(result);
    direct->LabelDirectControlResultingFlow->setText(result);
    // The memo is refreshed just as it is when a device is shown.
    MemoSegmentsUpdate();
}

void TGUIF::ButtonApplyConfigurationClick() {
    TDeviceInfo device;
    // With no selected device, Apply does nothing and shows no message.
    if (!fCore->GetSelectedDevice(device))
        return;
    TConfigureTab* configure = TabSheetConfigure;
    if (device.DevType == dtPump) {
        // Index 0 or below means no fluid, so Apply stops with a message and sends nothing.
        if (configure->ComboBoxDeviceFluidPump->currentIndex() <= 0) {
            ShowMessage(QStringLiteral("No fluid selected for Pump"));
            return;
        }
    } else if (configure->ComboBoxDeviceFluid->currentIndex() <= 0) {
        ShowMessage(QStringLiteral("No fluid selected for MFC"));
        return;
    }
    // Only the boxes shown for this device are read into its configuration.
    const bool referenceShown = configure->GroupBoxFlowUnit->ReferenceConditionsShown();
    // Pumps check fluid temperature and syringe size. MFCs check the reference conditions only
    // while they are shown; a grams unit starts from an empty list.
    QList<const TRtDoubleEdit*> boxes =
        device.DevType == dtPump ? QList<const TRtDoubleEdit*>{configure->RtDoubleEditFluidTemperature,
                                                               configure->RtDoubleEditSyringeSizeµL}
        : referenceShown ? QList<const TRtDoubleEdit*>{configure->GroupBoxFlowUnit->EditFlowUnitTemperatureC,
                                                       configure->GroupBoxFlowUnit->EditFlowUnitPressureBar}
                         : QList<const TRtDoubleEdit*>{};
    // Every MFC also checks the flow-check tolerance and hold; a grams MFC checks only these two.
    if (device.DevType != dtPump)
        boxes << configure->RtDoubleEditFlowCheckTolerance << configure->RtDoubleEditFlowCheckHold;
    // If any listed entry is rejected, nothing is read or sent.
    if (!EntriesValid(boxes))
        return;
    const TDeviceSettings settings = DeviceSettingsUI(device.DevType);
    qCDebug(lcMainForm) << "Apply configuration" << device.COMPort << "fluid"
                        << settings.FluidID.value_or(device.FluidID) << "unit" << settings.FlowUnitName;
    // The designer is rebuilt only when the core accepts the configuration.
    if (fCore->ConfigureDevice(device.COMPort, settings))
        MixMakerSetup();
}

void TGUIF::ListViewDevicesClick() {
    TDeviceInfo device;
    if (fCore->GetSelectedDevice(device))
        DeviceDetailsUI(device);
    else
        ShowNoDevice();
}

void TGUIF::ListViewDevicesChange() {
    // The row marks are refreshed by the list itself; the segment table and the designer
    // follow the selection.
    MemoSegmentsUpdate();
    // Rebuilds the designer blocks for the new selection.
    MixMakerSetup();
}
