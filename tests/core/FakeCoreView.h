/*
 * Stands in for the main window in core tests: every call the core makes is appended to a public
 * list or counter, and every question it asks is answered from a field the test fills in
 * beforehand (Selected, Focused, SaveAnswer, OpenAnswer, GraphPictureError). A test sets the
 * answers, drives the core, then reads the records, often by prefix through LogStartingWith or by
 * caption through Row. The device list in Rows is rebuilt from DeviceListClear, DeviceListAddRow
 * and DeviceListSetCell, in the order the core calls them. The lamps are QObjects that the fake
 * owns for its whole life.
 */
#pragma once

#include "core/CoreView.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Records what the core asks of the window, and answers its questions from fields the test
// sets (selection, focus, file choices).
class TFakeCoreView : public TCoreView {
public:
    struct TRow {
        QString Caption;
        QStringList Cells;
    };
    // FlowSerie stores Y exactly as given, so the tests read a NaN Y as a break in that port's
    // graph line and a non-NaN Y as a drawn point.
    struct TFlowPoint {
        QString Port;
        double X = 0;
        double Y = 0;
        bool Clear = false;
    };
    struct TFileRequest {
        QString Caption;
        QString Folder;
        QString Filter;
        QString SuggestedName;
    };

    // Answers.
    QStringList Selected;
    QString Focused;
    QString SaveAnswer;
    QString OpenAnswer;

    // Records.
    QStringList Log;     // MM lines, without time stamps
    QString RawLog;      // AppendLogText
    QList<TRow> Rows;    // device list
    QList<bool> Enabled; // every SetWindowEnabled
    QStringList Captions;
    QStringList PanelTexts;
    int PanelHides = 0;
    int PendingMessageRuns = 0;
    QList<bool> GeneralLed;
    QList<QPair<QObject*, bool>> LedSwitches;
    QMap<QObject*, unsigned> LedOffColors;
    QList<QObject*> FreedLeds;
    QList<TFlowPoint> FlowPoints;
    QList<bool> GraphClears;
    QStringList GraphPictures;  // SaveGraphPicture paths
    QString GraphPictureError;  // answer: empty succeeds
    QList<TDeviceInfo> Shown;   // DeviceDetailsUI
    QList<TDeviceInfo> Changed; // DeviceRecordChanged
    int MemoSegmentsUpdates = 0;
    QList<std::pair<int, int>> Progress;  // search progress: port number, port count
    QList<std::pair<int, int>> PumpWaits; // seconds left, priming loops
    QList<std::pair<int, int>> InitSteps; // step, step count
    int ProgressEnds = 0;
    // Called with every progress call (the test's window repaints, say).
    std::function<void()> OnProgress;
    QStringList DataLines;
    int DataClears = 0;
    int DataScrolls = 0;
    QList<TFileRequest> SaveRequests;
    QList<TFileRequest> OpenRequests;

    // Selects and focuses the given ports (focus on the last one).
    void Select(const QStringList& ports) {
        Selected = ports;
        // An empty selection leaves Focused as an empty QString, so FocusedPort then reports no
        // focused port.
        Focused = ports.isEmpty() ? QString() : ports.last();
    }
    // Returns the first row with this caption, or null. The pointer points into Rows and may
    // dangle after any later change to Rows.
    const TRow* Row(const QString& caption) const {
        for (const TRow& row : Rows) {
            if (row.Caption == caption)
                return &row;
        }
        return nullptr;
    }
    // Every FreeLed call counts once, so one lamp freed twice lowers this by two.
    int LiveLedCount() const { return int(fLeds.size()) - int(FreedLeds.size()); }
    // MM lines that start with prefix.
    QStringList LogStartingWith(const QString& prefix) const {
        QStringList lines;
        for (const QString& line : Log) {
            if (line.startsWith(prefix))
                lines.append(line);
        }
        return lines;
    }

    void MM(const QString& Message) override { Log.append(Message); }
    void AppendLogText(const QString& Text) override { RawLog += Text; }
    QString ChooseSaveFile(const QString& Caption, const QString& Folder, const QString& Filter,
                           const QString& SuggestedName) override {
        SaveRequests.append({Caption, Folder, Filter, SuggestedName});
        return SaveAnswer;
    }
    QString ChooseOpenFile(const QString& Caption, const QString& Folder, const QString& Filter) override {
        // Open dialogs have no suggested name, so the shared request type gets an empty one here.
        OpenRequests.append({Caption, Folder, Filter, QString()});
        return OpenAnswer;
    }
    void DeviceListClear() override { Rows.clear(); }
    void DeviceListAddRow(const QString& Caption, const QStringList& Cells) override {
        Rows.append({Caption, Cells});
    }
    // Every row with this caption is changed. Short cell lists are padded with empty strings, so a
    // column past the current width can still be set. An unknown caption changes nothing.
    void DeviceListSetCell(const QString& Caption, TDeviceListColumn Column, const QString& Text) override {
        for (TRow& row : Rows) {
            if (row.Caption != Caption)
                continue;
            while (row.Cells.size() <= int(Column))
                row.Cells.append(QString());
            row.Cells[int(Column)] = Text;
        }
    }
    QStringList SelectedPorts() const override { return Selected; }
    QString FocusedPort() const override { return Focused; }
    void SetWindowEnabled(bool On) override { Enabled.append(On); }
    void SetCaption(const QString& Caption) override { Captions.append(Caption); }
    void ShowShutdownPanel(const QString& Text) override { PanelTexts.append(Text); }
    void HideShutdownPanel() override { ++PanelHides; }
    void ProcessPendingMessages() override { ++PendingMessageRuns; }
    void SetGeneralLed(bool On) override { GeneralLed.append(On); }
    // The lamp's QObject stays alive until the fake is destroyed, even after FreeLed. Pointers in
    // LedSwitches, LedOffColors and FreedLeds therefore remain comparable.
    QObject* AddLedForThread() override {
        fLeds.push_back(std::make_unique<QObject>());
        return fLeds.back().get();
    }
    // Only the latest off colour of each lamp is kept.
    void SetLedOffColor(QObject* Led, TRtColor Color) override { LedOffColors[Led] = Color; }
    void SetLed(QObject* Led, bool On) override { LedSwitches.append({Led, On}); }
    void FreeLed(QObject* Led) override { FreedLeds.append(Led); }
    void FlowSerie(const TDeviceInfo& Device, double X, double Y, bool Clear) override {
        FlowPoints.append({Device.COMPort, X, Y, Clear});
    }
    void ClearGraph(bool RemoveData) override { GraphClears.append(RemoveData); }
    // The path is recorded whether or not the save succeeds. Success here means only that the test
    // left GraphPictureError empty.
    bool SaveGraphPicture(const QString& Path, QString& Error) override {
        GraphPictures.append(Path);
        Error = GraphPictureError;
        return Error.isEmpty();
    }
    void DeviceDetailsUI(const TDeviceInfo& Device) override { Shown.append(Device); }
    void DeviceRecordChanged(const TDeviceInfo& Device) override { Changed.append(Device); }
    // The call is recorded before OnProgress runs, so the callback already sees it in the list.
    void SearchProgress(int PortNumber, int PortCount) override {
        Progress.append({PortNumber, PortCount});
        Notify();
    }
    void PumpWaitProgress(int SecondsLeft, int PrimingLoops) override {
        PumpWaits.append({SecondsLeft, PrimingLoops});
        Notify();
    }
    void InitializeProgress(int Step, int StepCount) override {
        InitSteps.append({Step, StepCount});
        Notify();
    }
    void ProgressEnded() override { ++ProgressEnds; }
    void MemoSegmentsUpdate() override { ++MemoSegmentsUpdates; }
    // DataLines keeps growing until DataTableCleared, so it mirrors the whole table as the window
    // would show it.
    void DataTableAppended(const QStringList& Lines) override { DataLines.append(Lines); }
    void DataTableCleared() override {
        DataLines.clear();
        ++DataClears;
    }
    void DataTableScrollToLastLine() override { ++DataScrolls; }

private:
    void Notify() {
        if (OnProgress)
            OnProgress();
    }
    std::vector<std::unique_ptr<QObject>> fLeds;
};
