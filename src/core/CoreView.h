#pragma once

#include "core/DeviceInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Columns of the device list after the caption (the COM port).
enum TDeviceListColumn { dlcState, dlcProduct, dlcDevice, dlcNameRole };

// Everything the core asks of the window. The window implements it; tests fake it. Modal
// messages do not go through here but through ShowMessage (base/OperatorMessage.h).
class TCoreView {
public:
    virtual ~TCoreView() = default;

    // Log pane: one line, the view puts TimeStampPrefix() in front.
    virtual void MM(const QString& Message) = 0;
    // Log pane: text as it is (the device search writes its own time stamps and line ends),
    // then scrolled to the end.
    virtual void AppendLogText(const QString& Text) = 0;

    // File choices; an empty result means cancelled. Filter is in the form
    // "Text files (*.txt)|*.TXT": description, bar, pattern.
    virtual QString ChooseSaveFile(const QString& Caption, const QString& Folder, const QString& Filter,
                                   const QString& SuggestedName) = 0;
    virtual QString ChooseOpenFile(const QString& Caption, const QString& Folder, const QString& Filter) = 0;

    // Device list rows: caption = port, cells "State", "Product", "Device", "Name or role".
    virtual void DeviceListClear() = 0;
    virtual void DeviceListAddRow(const QString& Caption, const QStringList& Cells) = 0;
    // Sets the cell of every row whose caption is Caption.
    virtual void DeviceListSetCell(const QString& Caption, TDeviceListColumn Column, const QString& Text) = 0;
    // Captions of the selected rows, in list order.
    virtual QStringList SelectedPorts() const = 0;
    // Caption of the focused row; empty when no row has the focus.
    virtual QString FocusedPort() const = 0;

    // Disabled: the window takes no input and shows the busy cursor.
    virtual void SetWindowEnabled(bool Enabled) = 0;
    virtual void SetCaption(const QString& Caption) = 0;
    // The panel over the tabs while shutdown waits for the devices.
    virtual void ShowShutdownPanel(const QString& Text) = 0;
    virtual void HideShutdownPanel() = 0;
    // Lets pending window messages run (repaint).
    virtual void ProcessPendingMessages() = 0;

    // Status LEDs. The general LED exists for the whole run; device LEDs are created with the
    // worker thread and freed at shutdown. The handle belongs to the view.
    virtual void SetGeneralLed(bool On) = 0;
    virtual QObject* AddLedForThread() = 0;
    virtual void SetLedOffColor(QObject* Led, TRtColor Color) = 0;
    virtual void SetLed(QObject* Led, bool On) = 0;
    virtual void FreeLed(QObject* Led) = 0;

    // Graph. Series are the view's, kept per COMPort and created on first use.
    // Adds (X minutes, Y percent) to the device's flow series, or empties it when Clear.
    virtual void FlowSerie(const TDeviceInfo& Device, double X, double Y, bool Clear) = 0;
    // Empties the segment and flow series of every listed device when RemoveData.
    virtual void ClearGraph(bool RemoveData) = 0;
    // Saves what the graph shows as a PNG at screen resolution; false with Error on failure.
    virtual bool SaveGraphPicture(const QString& Path, QString& Error) = 0;

    // Shows a record in the window's controls and its device-list row.
    virtual void DeviceDetailsUI(const TDeviceInfo& Device) = 0;
    // Something the views show of a record changed (full scale read, state, unit, fault...):
    // the views that show it follow, leaving what the operator is typing alone.
    virtual void DeviceRecordChanged(const TDeviceInfo& Device) = 0;
    // Progress of long instrument work, for the status bar. The device search is about to ask
    // port PortNumber (from 1) of PortCount.
    virtual void SearchProgress(int PortNumber, int PortCount) = 0;
    // A pump's start or a pump tool waits for the pump to become free: the whole seconds left of
    // the wait's limit. PrimingLoops: how many priming loops the pump was told to run (0 while
    // none was, and in every other wait).
    virtual void PumpWaitProgress(int SecondsLeft, int PrimingLoops) = 0;
    // The controller initialisation tool is about to send exchange Step (from 1) of StepCount.
    virtual void InitializeProgress(int Step, int StepCount) = 0;
    // The long work ended: its progress leaves the status bar.
    virtual void ProgressEnded() = 0;
    // Rebuilds the segment-program table of the selected devices.
    virtual void MemoSegmentsUpdate() = 0;

    // The data table (a line model kept by the core) changed.
    virtual void DataTableAppended(const QStringList& Lines) = 0;
    virtual void DataTableCleared() = 0;
    virtual void DataTableScrollToLastLine() = 0;
};
