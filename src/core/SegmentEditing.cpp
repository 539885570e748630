#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "segments/TextUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A row's start time; a caption that does not read sorts last and matches nothing.
double RowTime(const TSegmentListRow& row) {
    double time = 0;
    return TryStrToFloatDot(row.Caption, time) ? time : std::numeric_limits<double>::infinity();
}
} // namespace

bool TCore::ButtonSegmentApplyClick(TSegmentList& Rows, const TSegmentEdit& Edit) {
    const double time = Edit.Time * Edit.TimeUnitFactor;
    // Times are compared in their written form: 0.1 h is 6.000000000000001 min, written "6",
    // and must replace the row it wrote before rather than add a second "6".
    const QString timeText = FloatToStrDot(time);
    const QStringList subItems{FloatToStrDot(Edit.Flow_pct), Edit.TypeCaption, Edit.Note};

    auto existing = std::find_if(Rows.begin(), Rows.end(), [&](const TSegmentListRow& row) {
        const double rowTime = RowTime(row);
        return std::isfinite(rowTime) && FloatToStrDot(rowTime) == timeText;
    });
    if (existing != Rows.end())
        existing->SubItems = subItems;
    else
        Rows.append(TSegmentListRow{timeText, subItems});
    std::stable_sort(Rows.begin(), Rows.end(), [](const TSegmentListRow& a, const TSegmentListRow& b) {
        return RowTime(a) < RowTime(b);
    });

    TDeviceInfo device;
    if (!GetSelectedDevice(device)) {
        ShowMessage(QStringLiteral("Could not get assigned device."));
        return false;
    }
    device.SegmentProgram = ListViewToSegments(Rows);
    // The only termination there is keeps the last setpoint, chosen or not.
    device.SegmentProgramTermination = tspttKeep;
    if (fDevicesLocal.UpdateDevice(device)) {
        fView.DeviceDetailsUI(device);
        return true;
    }
    ShowMessage(QStringLiteral("Saving device segment program failed"));
    return false;
}

bool TCore::ButtonSegmentDeleteClick(TSegmentList& Rows, int SelectedRow) {
    if (SelectedRow < 0 || SelectedRow >= Rows.size())
        return false;
    Rows.removeAt(SelectedRow);
    TDeviceInfo device;
    if (!GetSelectedDevice(device)) {
        ShowMessage(QStringLiteral("Error"));
        return false;
    }
    device.SegmentProgram = ListViewToSegments(Rows);
    fView.DeviceDetailsUI(device);
    if (!fDevicesLocal.UpdateDevice(device))
        ShowMessage(QStringLiteral("Saving device segment program failed"));
    return true;
}
