#include "base/NumberFormat.h"
#include "core/Core.h"
#include "segments/SegmentProgram.h"
#include "segments/SegmentTable.h"
#include "serial/PortNames.h"
#include "ui/DataTableView.h"
#include "ui/DeviceListView.h"
#include "ui/GraphView.h"
#include "ui/MainWindow.h"
#include "ui/Memos.h"

#include <QAction>
#include <QStackedWidget>

// Symbols are 25 at the design resolution of 168 pixels per inch.
static constexpr int DesignSymbolSize = 25;

static QCPScatterStyle::ScatterShape SymbolShape(const TDeviceInfo& Device) {
    QCPScatterStyle::ScatterShape shape = QCPScatterStyle::ssTriangle; // the simulated MFC
    switch (Device.DevType) {
    case dtMFCA:
        shape = QCPScatterStyle::ssCircle;
        break;
    case dtMFCB:
        shape = QCPScatterStyle::ssSquare;
        break;
    case dtPump:
        shape = QCPScatterStyle::ssDiamond;
        break;
    case dtMFCDemo:
        break;
    }
    return shape;
}

QCPGraph* TGUIF::SegmentSeries(const QString& port) const {
    return fSegmentSeries.value(PortName(port));
}
QCPGraph* TGUIF::FlowSeries(const QString& port) const {
    return fFlowSeries.value(PortName(port));
}

// Both series are time-ordered graphs (a program's points come in time order, a step as two
// points at one time): only the part in view is drawn and dense stretches are thinned, so a
// program of many thousand lines or a week of flows redraws quickly.
QCPGraph* TGUIF::DeviceSeries(QHash<QString, QCPGraph*>& Series, const TDeviceInfo& Device,
                              const QString& Suffix) {
    const QString port = PortName(Device.COMPort);
    QCPGraph*& graph = Series[port];
    if (!graph)
        graph = RtGraph2DMain->CreateTimeSeries(port + Suffix);
    return graph;
}

QCPGraph* TGUIF::EnsureSegmentSeries(const TDeviceInfo& Device) {
    QCPGraph* graph = DeviceSeries(fSegmentSeries, Device, QStringLiteral(" segments"));
    graph->setPen(QPen(QColor::fromRgba(Device.Color), 2));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    return graph;
}

QCPGraph* TGUIF::EnsureFlowSeries(const TDeviceInfo& Device) {
    QCPGraph* graph = DeviceSeries(fFlowSeries, Device, QStringLiteral(" flow"));
    const QColor color = QColor::fromRgba(Device.Color);
    if (graph->pen().color() != color || graph->scatterStyle().shape() != SymbolShape(Device)) {
        graph->setPen(QPen(color, 3));
        graph->setScatterStyle(QCPScatterStyle(SymbolShape(Device), QPen(Qt::black, 2), QBrush(color),
                                               Scaled(DesignSymbolSize)));
    }
    return graph;
}

void TGUIF::SegmentSerie(const TDeviceInfo& aDevice, bool) {
    QCPGraph* curve = EnsureSegmentSeries(aDevice);
    RtGraph2DMain->ClearSeries(curve);
    // One walk through the text: a long program's lines are not searched for one by one.
    const QList<QStringView> lines = SegmentLines(aDevice.SegmentProgram);
    const int count = int(lines.size());
    double previousSetpoint = 0;
    TSegment last;
    for (int i = 0; i < count; ++i) {
        TSegment segment;
        ReadSegmentLine(lines[i], i, segment);
        if (segment.aType == QLatin1String("Step")) {
            if (i == 0) {
                RtGraph2DMain->AddPoint(curve, 0, 0);
                RtGraph2DMain->AddPoint(curve, segment.Time, 0);
            } else {
                RtGraph2DMain->AddPoint(curve, segment.Time, previousSetpoint);
            }
            RtGraph2DMain->AddPoint(curve, segment.Time, segment.Setpoint);
        } else if (segment.aType == QLatin1String("Ramp")) {
            if (i == 0 && segment.Time > 0 && segment.Setpoint > 0)
                RtGraph2DMain->AddPoint(curve, 0, 0);
            RtGraph2DMain->AddPoint(curve, segment.Time, segment.Setpoint);
        }
        previousSetpoint = segment.Setpoint;
        last = segment;
    }
    if (count > 0 && aDevice.SegmentProgramTermination == tspttKeep)
        RtGraph2DMain->AddPoint(curve, 1.01 * last.Time, last.Setpoint);
}

void TGUIF::FlowSerie(const TDeviceInfo& Device, double X, double Y, bool Clear) {
    QCPGraph* graph = EnsureFlowSeries(Device);
    if (Clear)
        RtGraph2DMain->ClearSeries(graph);
    else
        RtGraph2DMain->AddPoint(graph, X, Y);
}

void TGUIF::ClearGraph(bool RemoveData) {
    if (!RemoveData)
        return;
    TDeviceInfo device;
    for (int row = 0; row < ListViewDevices->RowCount(); ++row) {
        const QString port = ListViewDevices->Cell(row, TDeviceListView::colCOMPort);
        if (!fCore->DevicesLocal().GetDeviceByPort(port, device))
            continue;
        RtGraph2DMain->ClearSeries(SegmentSeries(port));
        RtGraph2DMain->ClearSeries(FlowSeries(port));
    }
}

void TGUIF::MemoSegmentsUpdate() {
    // The engine asks every second; a long program takes a while to lay out, so the table is
    // rebuilt only when what it shows (programs, unit, selection) changed.
    // The source is kept in parts: an unchanged program is the same shared text, which
    // compares at once.
    QStringList source;
    const QStringList selected = SelectedPorts();
    if (ShowSegmentPrograms1->isChecked() && !selected.isEmpty()) {
        source = QStringList{fTimeUnitLetter, FloatToStr(fTimeUnitFactor)};
        TDeviceInfo device;
        for (const QString& port : selected)
            if (fCore->DevicesLocal().GetDeviceByPort(port, device))
                source << device.COMPort << TypeName(device.DevType) << device.SegmentProgram;
    }
    if (fSegmentTableShown && source == fSegmentTableSource)
        return;
    fSegmentTableSource = source;
    fSegmentTableShown = true;
    QString text;
    if (!source.isEmpty()) {
        QStringList list = source.mid(0, 2);
        for (qsizetype i = 2; i + 2 < source.size(); i += 3)
            list.append(source[i] + QLatin1Char('|') + source[i + 1] + QLatin1Char('|') + source[i + 2]);
        const int devices = int(list.size()) - 2;
        text = QStringLiteral(" Segment programs \r\n") + QString(28 + 17 * devices, QLatin1Char('=')) +
               QStringLiteral("\r\n") + FormatSegmentTable(list) + QStringLiteral("\r\n");
        // The pane breaks lines at line feeds alone.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    MemoSegments->ReplaceKeepingView(text);
}

void TGUIF::ShowTable1Click(QAction* item) {
    for (QAction* view : {ShowTable1, ShowSegmentProgram1, ShowData1})
        view->setChecked(view == item);
    if (item == ShowTable1)
        DataViews->setCurrentWidget(RtGraph2DMain);
    else if (item == ShowSegmentProgram1)
        DataViews->setCurrentWidget(MemoSegments);
    else
        DataViews->setCurrentWidget(MemoData);
}

void TGUIF::ShowSegmentPrograms1Click() {
    for (QCPGraph* curve : std::as_const(fSegmentSeries))
        curve->setVisible(ShowSegmentPrograms1->isChecked());
    RtGraph2DMain->UpdateNow();
    MemoSegmentsUpdate();
}

void TGUIF::Showachievedflows1Click() {
    for (QCPGraph* graph : std::as_const(fFlowSeries))
        graph->setVisible(Showachievedflows1->isChecked());
    RtGraph2DMain->UpdateNow();
    MemoSegmentsUpdate();
}

void TGUIF::Autoscrolltolastline1Click() {
    fCore->SetAutoScrollToLastLine(Autoscrolltolastline1->isChecked());
    MemoSegmentsUpdate();
}

void TGUIF::Cleargraphdiscarddata1Click() {
    // What is about to be discarded is kept in a data log first.
    fCore->FlowDataSave(true, QStringLiteral("ClearGraphClick"));
    ClearGraph(true);
}
