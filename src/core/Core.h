#pragma once

#include "core/AppFolders.h"
#include "core/CoreView.h"
#include "core/DataCsvLog.h"
#include "core/DataLogFiles.h"
#include "core/DataRow.h"
#include "core/DataTable.h"
#include "core/DeviceSettings.h"
#include "core/DevicesLocal.h"
#include "core/EventLog.h"
#include "core/FeedObserver.h"
#include "core/InstrumentWork.h"
#include "core/PumpWorkWatch.h"
#include "core/RecipeTool.h"
#include "devices/discovery/DeviceTools.h"
#include "devices/psd4/PSD4.h"
#include "segments/SegmentProgram.h"
#include "serial/PortNames.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

// What "Add / Apply Segment" reads from the segment edits.
struct TSegmentEdit {
    double Time = 0;           // start time in the displayed unit
    double TimeUnitFactor = 1; // minutes per displayed unit
    double Flow_pct = 0;
    QString TypeCaption = QStringLiteral("Step");
    QString Note;             // as typed
    int TerminationIndex = 0; // item index of the termination choice, -1 when none is chosen
};

// The application core: the device table, start-up and shutdown of the worker threads, the
// engine loop, the run commands, the data table with its log files, segment program files, the
// device search and the device tools. Lives on the user-interface thread and reaches the
// operator only through the view and ShowMessage.
class TCore : public QObject {
    Q_OBJECT

public:
    static constexpr int EngineInterval_ms = 1000;
    static constexpr int ThreadStopPoll_ms = 500;
    static constexpr double DataRowInterval_s = 3.0;
    static constexpr int HeaderBlockLines = 30;
    // The first data row of a set of columns waits at most this long for every device to answer.
    static constexpr double FirstRowWait_s = 10.0;
    // Polls in a row showing another setpoint than the one sent before "setpoint not taken".
    static constexpr int SetpointNotTakenPolls = 5;
    // How long a reconnect waits for the device's worker to confirm its stop, and then for a
    // worker told to give up to end.
    static constexpr int ReconnectStopWait_ms = 10000;
    static constexpr int ReconnectEndWait_ms = 15000;

    // Builds the gas table, the preset flow units and the two simulated devices. BaseFolder
    // holds "Segment Programs" and "Logs"; empty selects the program's folder (or the user's
    // application data folder when that is not writable).
    explicit TCore(TCoreView& View, const QString& BaseFolder = QString(), QObject* Parent = nullptr);
    // Stops any worker thread still running (bounded) without touching the view.
    ~TCore() override;

    // --- Start-up and shutdown ---
    // Fills the device list, creates the working folders, says where data logs go and starts
    // the engine timer.
    void FormCreate();
    // Whether the window may close: while devices run (a segment program or a direct setpoint
    // other than 0) the operator is asked first.
    bool FormCloseQuery();
    // Saves the data log ("OnClose") and stops every worker thread.
    void FormClose();
    // "Reset Devices": saves the data log ("ResetDevicesClick") and stops every worker thread,
    // after asking the operator when devices run.
    void Resetsoftware1Click();
    // Stops and frees every worker thread and LED and marks every device unconfigured. Waits at
    // most Timeout_s seconds for the threads to confirm their stop; a thread that has not by
    // then is told to give up and freed once it has ended. Always true.
    bool TerminateThreads(double Timeout_s);
    // The configuration Apply for the device on Port: takes Settings into its record (a pump
    // logs its fluid; a syringe volume that is not allowed is refused with a message while the
    // rest is still applied), then ApplyConfiguration. True when the device is configured.
    // On a configured device whose line has a fault (or that does not take its setpoint) it
    // reconnects the device instead of making it idle.
    bool ConfigureDevice(const QString& Port, const TDeviceSettings& Settings);
    // Starts the thread and LED of the device on Port as its record stands (when it has none),
    // sets the LED colour, makes the device idle and stores the record. False with the message
    // "Saving device configuration failed" when the port is not in the table, or with the
    // pump's refusal when a pump does not answer.
    bool ApplyConfiguration(const QString& Port);
    // The direct-control setpoint the operator entered while the device on Port had the focus;
    // "Apply" later takes it. False when the port is not in the table.
    bool SetDesiredSetpoint(const QString& Port, double Setpoint_pct);
    // The record of the focused device-list row; logs "Cannot proceed: No valid device
    // selected." when no row has the focus.
    bool GetSelectedDevice(TDeviceInfo& Device);

    // --- Engine ---
    // One engine tick; the engine timer calls it every second. A tick that starts while another
    // is open (a modal message inside a tick lets the timer fire) does nothing.
    void TimerEngineTimer();

    // --- Run control (targets: the selected rows, or the focused device for segment edits) ---
    void ButtonSegmentProgramStartClick();
    void ButtonSegmentProgramStopClick();
    void ButtonApplyFlowClick();
    // Adds or replaces the segment at Edit.Time in Rows (kept sorted by time) and stores the
    // list as the focused device's program. True when the device took it and the view was
    // given the device anew; otherwise the caller shows Rows itself.
    bool ButtonSegmentApplyClick(TSegmentList& Rows, const TSegmentEdit& Edit);
    // Deletes row SelectedRow (-1: none selected, nothing happens) and stores the list. True,
    // as above, when the view was given the device anew.
    bool ButtonSegmentDeleteClick(TSegmentList& Rows, int SelectedRow);

    // --- Files ---
    // Writes the data table to "Logs" when forced, or when it holds data and a minute has
    // passed since the last write (then superseding the previous minute's file). The file
    // written or attempted; empty when no write was due.
    QString FlowDataSave(bool ForceSave, const QString& Suffix);
    // Appends log pane text (lines ended by line feeds) to the run's event log. A failure is
    // reported in the pane once, and again only after a write succeeded in between.
    void EventLogAppend(const QString& Text);
    const TEventLog& EventLog() const { return fEventLog; }
    void SaveSegmentProgramAs1Click();
    void LoadSegmentProgram2Click();
    // Appends the four header lines of the data table.
    void DataTableColumns();

    // --- Live feed ---
    // The feed that is told of rows, log lines and device status (null: none). The caller
    // keeps it alive for as long as the core may call it.
    void SetFeed(TFeedObserver* Feed);
    // A line for the log pane from outside the core (the feed's connection reports).
    void LogLine(const QString& Text) { fView.MM(Text); }

    // --- Device search and tools ---
    void Searchdevices1Click();
    // Whether this user lacks the right to open a port; tests replace the system's check.
    using TPortAccessCheck = std::function<bool(const QString& Port)>;
    void SetPortAccessCheck(TPortAccessCheck Check) { fPortAccessDenied = std::move(Check); }
    void ButtonDeviceInitializeClick();
    void ButtonPrimePumpClick(int Loops);
    void ButtonChangeSyringeClick();
    // "Reconnect selected device": ReconnectDevice on the focused device.
    void ButtonReconnectDeviceClick();
    // Brings one configured device back without touching the others: stops its worker, opens
    // its port anew with a new worker, which initialises the instrument again (a pump is
    // initialised before its worker starts, which clears an error it stopped on), and lets the
    // engine hand it what was wanted: its setpoint or command, its program at the position it
    // has reached. Log lines say each step. False when the device is not configured.
    bool ReconnectDevice(const QString& Port);
    // Long instrument work (the search, a pump's start, a tool) runs its serial exchanges off
    // this thread while events go on: running devices keep being polled and logged. Whether
    // such work runs now; while it does, the search, the tools, Apply and Reset are refused.
    bool InstrumentWorkBusy() const { return fWork.Busy(); }
    // Ends the running instrument work at its next step (the window is closing): the search
    // skips the ports left, a pump wait ends at once, the controller initialisation stops
    // before its next exchange.
    void CancelInstrumentWork() { fWork.Cancel(); }

    // --- State ---
    // The device table, to read; records change only through the commands above.
    const TDevicesLocal& DevicesLocal() const { return fDevicesLocal; }
    // In-place access for tests and benchmarks that build a table or a state no command makes.
    TDevicesLocal& MutableDevicesLocal() { return fDevicesLocal; }
    const TDataTable& MemoData() const { return fMemoData; }
    const TDataCsvLog& DataCsv() const { return fDataCsv; }
    // The Mixtures tab's recipe evaluation and "Add".
    TRecipeTool& Recipes() { return fRecipes; }
    const TAppFolders& Folders() const { return fFolders; }
    QTimer& TimerEngine() { return fTimerEngine; }
    bool SearchDone() const { return fSearchDone; }
    // The "Auto-scroll to last line" menu check.
    bool AutoScrollToLastLine() const { return fAutoScrollToLastLine; }
    void SetAutoScrollToLastLine(bool On) { fAutoScrollToLastLine = On; }
    // Both on the monotonic clock.
    TMonotonicTime LastDataSave() const { return fLastDataSave; }
    void SetLastDataSave(TMonotonicTime Time) { fLastDataSave = Time; }
    TMonotonicTime LastDataRowTime() const { return fLastDataRowTime; }
    // Worker threads that were told to give up and have not ended yet.
    int PendingThreadCount() const;
    // Whether a pump tool's work is still being watched to its end.
    bool PumpWorkWatched() const;

    static QString SegmentFileFilter() { return QStringLiteral("Text files (*.txt)|*.TXT"); }

private:
    // ApplyConfiguration on a copy of the device's record, which is stored on success.
    bool ApplyConfiguration(TDeviceInfo& Device);

    struct TTick;
    void MFCStep(TDeviceInfo& Row, TTick& Tick);
    void PumpStep(TDeviceInfo& Row, TTick& Tick);
    void DataRowStep(const TTick& Tick);
    // The tick's row: every configured device in table order with its fresh value, if any.
    TDataRow TakeDataRow(const TTick& Tick) const;
    // Appends the row to the CSV log; a failure is logged once until a row is written again.
    void DataCsvRow(const TDataRow& Row);
    // The flow series takes no points (and is not cleared) while the device is idle.
    void FlowSerie(TDeviceInfo& Device, double X, double Y, bool Clear);
    // Ends the device's flow line where it is, once per gap: the device delivers no measured
    // point (no reply, garbled, device error, being stopped).
    void FlowSerieGap(TDeviceInfo& Device);
    // The measured flow against the setpoint the controller was given: a log line and the
    // "State" cell when it stays off, and again when it is back.
    void CheckFlow(TDeviceInfo& Row, double Setpoint_pct, double Flow_pct);
    // Whether the controller takes the setpoints it is sent, from its worker's count.
    void CheckSetpointTaken(TDeviceInfo& Row);
    // A log line about the device ("<name> on <port>: <text>") and its "State" cell anew.
    void ReportDevice(const TDeviceInfo& Row, const QString& Text);
    // The operator's answer when devices run and Action (a sentence naming what stops them)
    // would stop them; true when nothing runs.
    bool ConfirmStoppingRunningDevices(const QString& Action, const QString& Question);
    // Switches a device LED on and, without blocking, off again after a few milliseconds.
    void BlinkLed(QObject* Led);

    // Saves the graph as a PNG with the data log's base name; a failure is logged.
    void SaveGraphBeside(const QString& DataLogPath);

    // The feed: device status when it changed, a written row, log pane text line by line.
    void FeedDevicesStep();
    // Tells the view about every record whose shown fields changed since the last tick.
    void RecordViewsStep();
    void FeedRow(const TDataRow& Row);
    void FeedLogText(const QString& Text);

    void FillDeviceList();
    // Writes one log line and refreshes the "State" cell whenever a worker reports that its
    // device's line changed (no reply, garbled, busy, port gone, device error, and back), or
    // that its controller does not take the setpoint sent.
    void WatchCommState(const TDeviceInfo& Device);
    void CheckCommState(const QString& Port);
    // Asks the device's worker to stop and waits (bounded, events running) until it has
    // ended or been told to give up; the reference stays in the row meanwhile.
    bool StopWorkerForReconnect(TDeviceInfo& Row);
    // What the engine will hand the new worker, for the log.
    QString RestoredText(const TDeviceInfo& Row) const;
    // A pump tool's command went out: its driver watches the pump until the work ends.
    void WatchPumpWork(const TDeviceInfo& Pump, const QString& Work, double Bound_s,
                       std::unique_ptr<TPSD4> Driver);
    // Stops watching a pump's work (its port is needed), saying so in the log.
    void EndPumpWorkWatch();
    // The device's full scale as its controller reported it, in the device unit (ml/min).
    void UpdateFullScale(TDeviceInfo& Row, double MaxFlow_gpm);
    // Waits while letting events run (the workers' exchanges and the engine timer among them).
    static void WaitProcessingEvents(int Milliseconds);
    // Frees a worker thread whose reference was already cleared: at once when it has ended or
    // is about to, otherwise once it has ended after being told to give up.
    void FreeThread(QThread* Thread, bool ConfirmedStop);
    void WaitForPendingThreads(int Timeout_ms);

    // The device search, a pump's start and the tools own their instrument's port while they
    // talk to it off this thread: the window is disabled meanwhile. The engine goes on ticking
    // for the running devices, except during the search, which has stopped them all.
    void BeginExclusiveInstrumentAccess(bool PauseEngine);
    void EndExclusiveInstrumentAccess();
    // Logs the refusal of an operator command while instrument work runs; true when refused.
    bool RefusedDuringInstrumentWork();
    // The focused device when it is a pump without a worker; otherwise the tool's refusal.
    bool SelectedIdlePump(TDeviceInfo& device);
    // The status bar's countdown of a pump wait, posted from the waiting thread whenever the
    // whole seconds left change; false once the work was cancelled.
    TPumpWaitWatch PumpWaitWatch(int PrimingLoops);
    // The same for a pump tool's two waits; PrimingLoops are shown once the command went out.
    TToolWaitWatch ToolWaitWatch(int PrimingLoops);

    TCoreView& fView;
    TAppFolders fFolders;
    TDevicesLocal fDevicesLocal;
    TDataTable fMemoData;
    TDataCsvLog fDataCsv;
    bool fDataCsvFailed = false;
    TDataLogFiles fDataLogFiles;
    TEventLog fEventLog;
    bool fEventLogFailing = false;
    TRecipeTool fRecipes{fDevicesLocal, fView};
    QStringList fLastDataHeader; // the header block that names the rows being written
    // The data table's current columns, since when they stand, whether a row was written under
    // them, and the devices that delivered a value since.
    QStringList fRowColumns;
    TMonotonicTime fRowColumnsSince = 0;
    bool fRowColumnsWritten = false;
    QSet<QString> fAnsweredPorts;
    QTimer fTimerEngine;
    QTimer fGeneralLedOff; // one reused timer: the general LED blinks on every tick
    TMonotonicTime fLastDataRowTime = 0;
    TMonotonicTime fLastDataSave = 0;
    bool fAutoScrollToLastLine = true;
    bool fSearchDone = false;
    bool fPortPermissionShown = false;     // the dialout pop-up came this run
    QHash<QString, QString> fShownRecords; // by port: what the views last showed of the record
    bool fInTick = false;
    bool fTerminating = false;
    bool fEngineWasActive = false;
    QList<QPointer<QThread>> fPendingThreads;
    TPortAccessCheck fPortAccessDenied = PortAccessDenied;
    TInstrumentWork fWork;
    // The line state of each configured device as last written to the log, by port.
    QHash<QString, TCommState> fCommStates;
    TFeedObserver* fFeed = nullptr;
    QList<TFeedDevice> fFeedDevices; // as the feed was last told
    bool fFeedDevicesSent = false;
    std::unique_ptr<TPumpWorkWatch> fPumpWatch;
};

// A device as the live feed describes it, without a row value.
TFeedDevice FeedDevice(const TDeviceInfo& Device);

// The operator's message for ports this user may not open, with the remedy on Debian.
QString PortPermissionMessage(const QStringList& Ports);

// The CSV log column of a device: short port name, name or role, the unit of its data cells.
TDataCsvColumn DataCsvColumn(const TDeviceInfo& Device);

// The Step/Ramp button: "Step" becomes "Ramp", anything else "Step".
QString NextSegmentType(const QString& Caption);
