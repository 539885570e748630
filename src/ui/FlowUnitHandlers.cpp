/*
 * Refreshes the flow figures on the segment and direct-control tabs for the device that has the
 * focus, using the two percent boxes, and can also write the pump commands found to the log pane.
 * The figures come from GasFlowUnitDisplays; this code only decides what each label and edit
 * shows.
 */
#include "ui/DirectControlTab.h"
#include "ui/FlowUnitDisplays.h"
#include "ui/MainWindow.h"
#include "ui/NumberEdits.h"
#include "ui/SegmentTab.h"

#include <QLabel>

// A resulting-flow label: the flow the percent box gives, or why its entry is refused, so the
// label never describes a value no command would use.
static void ShowResult(QLabel* label, const TRtDoubleEdit* percent, bool valid, const QString& result) {
    // An invalid entry wins over any computed result.
    if (!percent->EntryValid())
        label->setText(percent->EntryProblem());
    else if (valid)
        label->setText(result);
}

void TGUIF::UpdateGasFlowUnits(bool LogCommands) {
    TDeviceInfo device;
    // Without a focused device nothing on either tab changes.
    if (!FocusedDevice(device))
        return;
    TSegmentTab* segment = TabSheetSegment;
    TDirectControlTab* direct = TabSheetDirectControl;
    const TRtDoubleEdit* segmentPercent = segment->RtDoubleEditSegmentFlow;
    const TRtDoubleEdit* directPercent = direct->RtDoubleEditDirectControlDesiredFlow;
    const TFlowUnitDisplays displays =
        GasFlowUnitDisplays(device, segmentPercent->Value(), directPercent->Value());
    // The unit name is shown even when the conversion is refused, e.g. "(not known yet)" before
    // the full scale is reported.
    segment->LabelSpecifiedFlowUnit->setText(displays.UnitName);
    direct->LabelDirectControlMaxFlowUnit->setText(displays.UnitName);
    // A refused conversion clears both max-flow edits and puts the same notice on both result
    // labels.
    if (!displays.MaxValid) {
        // Nothing of the device shown before may stay in view.
        const QString refused = QStringLiteral("The flow unit cannot be converted");
        segment->RtDoubleEditDevMaxFlow->ShowNoValue();
        direct->RtDoubleEditDirectControlMaxFlow->ShowNoValue();
        segment->LabelResultingFlowinSpecifiedUnit->setText(refused);
        direct->LabelDirectControlResultingFlow->setText(refused);
        return;
    }
    segment->RtDoubleEditDevMaxFlow->SetValue(displays.MaxFlow);
    direct->RtDoubleEditDirectControlMaxFlow->SetValue(displays.MaxFlow);
    ShowResult(segment->LabelResultingFlowinSpecifiedUnit, segmentPercent, displays.SegmentValid,
               displays.SegmentResult);
    ShowResult(direct->LabelDirectControlResultingFlow, directPercent, displays.DirectValid,
               displays.DirectResult);
    if (!LogCommands)
        return;
    // Only calls passing true log anything, and a command is logged only for a valid entry and a
    // non-empty command, which only a pump with a syringe yields.
    if (segmentPercent->EntryValid() && !displays.SegmentCommand.isEmpty())
        MM(displays.SegmentCommand);
    if (directPercent->EntryValid() && !displays.DirectCommand.isEmpty())
        MM(displays.DirectCommand);
}
