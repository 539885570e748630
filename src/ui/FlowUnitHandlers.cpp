#include "ui/DirectControlTab.h"
#include "ui/FlowUnitDisplays.h"
#include "ui/MainWindow.h"
#include "ui/NumberEdits.h"
#include "ui/SegmentTab.h"

#include <QLabel>

void TGUIF::UpdateGasFlowUnits() {
    TDeviceInfo device;
    if (!FocusedDevice(device))
        return;
    TSegmentTab* segment = TabSheetSegment;
    TDirectControlTab* direct = TabSheetDirectControl;
    const TFlowUnitDisplays displays =
        GasFlowUnitDisplays(device, segment->RtDoubleEditSegmentFlow->Value(),
                            direct->RtDoubleEditDirectControlDesiredFlow->Value());
    if (!displays.MaxValid)
        return;
    segment->RtDoubleEditDevMaxFlow->SetValue(displays.MaxFlow);
    direct->RtDoubleEditDirectControlMaxFlow->SetValue(displays.MaxFlow);
    segment->LabelSpecifiedFlowUnit->setText(displays.UnitName);
    direct->LabelDirectControlMaxFlowUnit->setText(displays.UnitName);
    if (displays.SegmentValid)
        segment->LabelResultingFlowinSpecifiedUnit->setText(displays.SegmentResult);
    if (displays.DirectValid)
        direct->LabelDirectControlResultingFlow->setText(displays.DirectResult);
    for (const QString& command : displays.Commands)
        MM(command);
}
