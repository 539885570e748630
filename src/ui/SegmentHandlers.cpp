/*
 * Main-window slots for the time unit and the Segment tab. SetTimeUnit sets fTimeUnitFactor, the
 * minutes per displayed unit, and relabels the graph, mixture, segment and designer time boxes.
 * Valid entries are converted so they keep their moment. Times pass between the list and the boxes
 * through this factor: list times are divided by it, and box values are multiplied by it to give
 * minutes. Apply and Delete give a copy of the list's rows to the core and write the rows back
 * into the list themselves only when the core returns false.
 */
#include "base/LogCategories.h"
#include "core/Core.h"
#include "segments/SegmentEvaluation.h"
#include "segments/TextUtils.h"
#include "ui/DesignerTab.h"
#include "ui/DirectControlTab.h"
#include "ui/GraphView.h"
#include "ui/MainWindow.h"
#include "ui/MixturesTab.h"
#include "ui/NumberEdits.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// A time entered in the displayed unit keeps its moment when the unit changes. An invalid
// entry stays as typed for the operator to correct.
static void KeepMoment(TRtDoubleEdit* time, double previousFactor, double factor) {
    // For example, 2 in hours switched to minutes becomes 2 × 60 / 1 = 120; with the same factor
    // nothing is rewritten.
    if (time->EntryValid() && previousFactor != factor)
        time->SetValue(time->Value() * previousFactor / factor);
}

void TGUIF::SetTimeUnit(const QString& aUnit) {
    const double previousFactor = fTimeUnitFactor;
    // The factors are MINUTE 1, HOUR 60 and DAY 1440. Any other name is logged and returns before
    // anything changes, so the old factor, letter and labels all stay.
    if (aUnit == QLatin1String("MINUTE")) {
        fTimeUnitFactor = 1;
        fTimeUnitLetter = QStringLiteral("m");
    } else if (aUnit == QLatin1String("HOUR")) {
        fTimeUnitFactor = 60;
        fTimeUnitLetter = QStringLiteral("h");
    } else if (aUnit == QLatin1String("DAY")) {
        fTimeUnitFactor = 1440;
        fTimeUnitLetter = QStringLiteral("d");
    } else {
        qCDebug(lcMainForm) << "Unknown time unit ignored:" << aUnit;
        return;
    }
    // Exactly one of the three unit menu items ends up checked.
    Minute1->setChecked(aUnit == QLatin1String("MINUTE"));
    Hour1->setChecked(aUnit == QLatin1String("HOUR"));
    Day1->setChecked(aUnit == QLatin1String("DAY"));

    const QString caption = QStringLiteral("Time, ") + fTimeUnitLetter;
    RtGraph2DMain->XAxis1()->setLabel(caption);
    TabSheetMixtures->LabelMixSegmentsTime->setText(caption);
    TabSheetMixtures->RtDoubleEditMixSegmentsAddTime->SetCaption(caption);
    // The conversion uses previousFactor, saved before the switch; by this point fTimeUnitFactor
    // already holds the new unit.
    KeepMoment(TabSheetMixtures->RtDoubleEditMixSegmentsAddTime, previousFactor, fTimeUnitFactor);
    TSegmentTab* segment = TabSheetSegment;
    segment->LabelSegmentStartTime->setText(QStringLiteral("Start time, ") + fTimeUnitLetter);
    segment->RtDoubleEditSegmentTime->SetCaption(segment->LabelSegmentStartTime->text());
    TabSheet1->MixDesignGroupBox->setTitle(caption);
    TabSheet1->RtDoubleEditDesignMixTime->SetCaption(caption);
    RtGraph2DMain->SetTimeUnitFactor(fTimeUnitFactor);
    KeepMoment(segment->RtDoubleEditSegmentTime, previousFactor, fTimeUnitFactor);
    // Refreshes the conversion label for the new factor even when KeepMoment left the box alone
    // (invalid entry or the same unit).
    RtDoubleEditSegmentTimeValueChanged();
    DesignerTimeUnitChanged(previousFactor);

    TDeviceInfo device;
    if (FocusedDevice(device))
        DeviceDetailsUI(device);
}

void TGUIF::ListViewSegmentProgramChange() {
    TSegmentListView* list = TabSheetSegment->ListViewSegmentProgram;
    const int row = list->SelectedRow();
    if (row < 0)
        return;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    double time = 0;
    // Text that does not parse leaves that box unchanged. For example, a list time of 120 shown in
    // hours gives 2.
    if (TryStrToFloatDot(item->text(TSegmentListView::colTime).trimmed(), time))
        TabSheetSegment->RtDoubleEditSegmentTime->SetValue(time / fTimeUnitFactor);
    double flow = 0;
    if (TryStrToFloatDot(item->text(TSegmentListView::colFlow).trimmed(), flow))
        TabSheetSegment->RtDoubleEditSegmentFlow->SetValue(flow);
    TabSheetSegment->ButtonSegmentType->setText(item->text(TSegmentListView::colType));
    TabSheetSegment->EditNote->setText(item->text(TSegmentListView::colNote));
}

void TGUIF::ListViewSegmentProgramMouseUp(const QPoint& globalPos) {
    // The menu opens with its right edge at the mouse.
    PopupMenuSegment->popup(globalPos - QPoint(PopupMenuSegment->sizeHint().width(), 0));
}

void TGUIF::RtDoubleEditSegmentTimeValueChanged() {
    const TRtDoubleEdit* time = TabSheetSegment->RtDoubleEditSegmentTime;
    // An invalid entry shows its problem in place of a conversion.
    if (!time->EntryValid()) {
        TabSheetSegment->LabelSegmentStartTimeTimeConversions->setText(time->EntryProblem());
        return;
    }
    // For example, 1.5 in hours gives 90 minutes for DurationText.
    const double minutes = TabSheetSegment->RtDoubleEditSegmentTime->Value() * fTimeUnitFactor;
    TabSheetSegment->LabelSegmentStartTimeTimeConversions->setText(DurationText(false, minutes));
}

void TGUIF::RtDoubleEditSegmentFlowValueChanged() {
    UpdateGasFlowUnits();
}

void TGUIF::RtDoubleEditDirectControlDesiredFlowValueChanged() {
    UpdateGasFlowUnits();
    TDeviceInfo device;
    // Without a selected device, only the flow units are updated and nothing is stored.
    if (!fCore->GetSelectedDevice(device))
        return;
    if (!fCore->SetDesiredSetpoint(device.COMPort,
                                   TabSheetDirectControl->RtDoubleEditDirectControlDesiredFlow->Value()))
        MM(QStringLiteral("Saving device configuration failed"));
}

void TGUIF::ButtonSegmentApplyClick() {
    TSegmentTab* tab = TabSheetSegment;
    if (!EntriesValid({tab->RtDoubleEditSegmentTime, tab->RtDoubleEditSegmentFlow}))
        return;
    TSegmentList rows = tab->ListViewSegmentProgram->Rows();
    TSegmentEdit edit;
    edit.Time = tab->RtDoubleEditSegmentTime->Value();
    edit.TimeUnitFactor = fTimeUnitFactor;
    edit.Flow_pct = tab->RtDoubleEditSegmentFlow->Value();
    edit.TypeCaption = tab->ButtonSegmentType->text();
    edit.Note = tab->EditNote->text();
    edit.TerminationIndex = tab->TerminationItemIndex();
    // Without a device to store into, the list still shows the row it was given.
    if (!fCore->ButtonSegmentApplyClick(rows, edit))
        tab->ListViewSegmentProgram->SetRows(rows);
}

void TGUIF::ButtonSegmentDeleteClick() {
    TSegmentListView* list = TabSheetSegment->ListViewSegmentProgram;
    const int selected = list->SelectedRow();
    if (selected < 0)
        return;
    TSegmentList rows = list->Rows();
    // Same pattern as Apply: when the core returns false, the list shows the rows as the core left
    // them.
    if (!fCore->ButtonSegmentDeleteClick(rows, selected))
        list->SetRows(rows);
}
