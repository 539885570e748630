#pragma once

#include "core/CoreView.h"
#include "core/DeviceSettings.h"
#include "core/FeedSettings.h"
#include "ui/GraphPicture.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCPCurve;
class QCPGraph;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class TConfigureTab;
class TDataTableView;
class TDesignerTab;
class TCore;
class TDeviceListView;
class TDirectControlTab;
class TGraphView;
class THelpHook;
class TMemo;
class TMixturesTab;
class TSegmentTab;
class TStatusLed;
class TToolsTab;

// The main window: a view over the core. It keeps no device data of its own; handlers read
// records by the port shown in the device list and change them only through the core's commands.
class TGUIF : public QMainWindow, public TCoreView {
    Q_OBJECT
public:
    // Lines the log pane keeps; older ones are only in the run's event log file.
    static constexpr int LogPaneLines = 10000;

    // BaseFolder holds "Segment Programs" and "Logs" (empty: the program's folder).
    explicit TGUIF(const QString& BaseFolder = QString(), QWidget* parent = nullptr);
    ~TGUIF() override;

    TCore& Core() { return *fCore; }

    // Start-up: caption, first tab, minutes, device and fluid lists, general LED, folders,
    // engine timer.
    void FormCreate();

    // --- Regions and controls, named kind + role ---
    QWidget* PanelData;
    QStackedWidget* DataViews;
    TGraphView* RtGraph2DMain;
    TMemo* MemoSegments;
    TDataTableView* MemoData;
    // Data panel, middle band and bottom panel; its handles are SplitterTop and SplitterBottom.
    QSplitter* SplitterMain;
    // Device list beside the page control; its handle is SplitterVertical.
    QSplitter* SplitterMiddle;
    QWidget* PanelSelectDevice;
    TDeviceListView* ListViewDevices;
    QWidget* PanelActions;
    QTabWidget* PageControl1;
    TConfigureTab* TabSheetConfigure;
    TSegmentTab* TabSheetSegment;
    TDirectControlTab* TabSheetDirectControl;
    TMixturesTab* TabSheetMixtures;
    TToolsTab* TabSheetTools;
    TDesignerTab* TabSheet1;
    QWidget* PanelBottomMemo;
    TMemo* MemoMain;
    QWidget* PanelHelp;
    QTextBrowser* TuloHTMLTextTips;
    QWidget* PanelStatusBar;
    QLabel* LabelSearchProgress;
    QMenu* PopupMenuSegment;

    // --- Menu items ---
    QAction* Savesoftwarestate1;
    QAction* Loadsoftwarestate1;
    QAction* Minute1;
    QAction* Hour1;
    QAction* Day1;
    QAction* ShowTable1;
    QAction* ShowSegmentProgram1;
    QAction* ShowData1;
    QAction* ShowSegmentPrograms1;
    QAction* Showachievedflows1;
    QAction* Cleargraphdiscarddata1;
    QAction* Savegraphas1;
    QAction* Mqttbroker1;
    QAction* Autoscrolltolastline1;
    QAction* Searchdevices1;
    QAction* Resetsoftware1;
    QAction* Exit1;
    QAction* About1;
    QAction* LoadSegmentProgram2;
    QAction* SaveSegmentProgramAs1;

    // --- Window operations ---
    // The configuration controls, read for a device of type DevType (its fluid list).
    TDeviceSettings DeviceSettingsUI(tDeviceType DevType) const;
    void SetTimeUnit(const QString& aUnit);
    double TimeUnitFactor() const { return fTimeUnitFactor; }
    QString TimeUnitLetter() const { return fTimeUnitLetter; }
    // LogCommands: the pump commands the boxes give go to the log (not when a record refreshes).
    void UpdateGasFlowUnits(bool LogCommands = true);
    void SegmentSerie(const TDeviceInfo& aDevice, bool Clear);
    // The series drawn for a port (null until first used).
    QCPGraph* SegmentSeries(const QString& port) const;
    QCPGraph* FlowSeries(const QString& port) const;
    TStatusLed* GeneralLed() const { return fGeneralLed; }
    // The status LEDs in the status bar, left to right.
    QList<TStatusLed*> StatusLeds() const;
    // Shows markup of the help pane (bold, colour boxes, line breaks, frames, rules).
    void ShowHelpText(const QString& markup);
    QString ShownHelpText() const { return fShownHelpText; }

    // --- Help pane ---
    // Every control with a mouse-move event hands it here (hooked at start-up; controls
    // created later are hooked through HelpHook()).
    void MouseMoveHelp(QWidget* Sender);
    void ShowHelp(QObject* Sender);
    // F1: the help of the control that has the keyboard focus.
    void ShowFocusedHelp();
    // The control for which help was shown last by the mouse, also when it has no text.
    QString LastHoveredName() const { return fLastHoveredName; }
    THelpHook* HelpHook() const { return fHelpHook; }
    // Whether the shutdown panel is showing over the tabs, and its text.
    QString ShutdownPanelText() const;

    // File dialogs can be replaced (tests): caption, folder, Qt filter, suggested name ->
    // chosen path or empty.
    using TFileDialogRunner = std::function<QString(const QString& caption, const QString& folder,
                                                    const QString& filter, const QString& suggestedName)>;
    void SetSaveDialogRunner(TFileDialogRunner runner) { fSaveDialog = std::move(runner); }
    void SetOpenDialogRunner(TFileDialogRunner runner) { fOpenDialog = std::move(runner); }

    // Saves what the graph shows and says so in the log pane (or why it failed).
    bool SaveGraphAs(const QString& Path, TGraphPictureKind Kind);
    // Preferences > MQTT broker shows Get's settings and hands the accepted ones to Apply.
    void SetFeedSettingsAccess(std::function<TFeedSettings()> Get,
                               std::function<void(const TFeedSettings&)> Apply) {
        fFeedSettingsGet = std::move(Get);
        fFeedSettingsApply = std::move(Apply);
    }

    // --- TCoreView ---
    void MM(const QString& Message) override;
    void AppendLogText(const QString& Text) override;
    QString ChooseSaveFile(const QString& Caption, const QString& Folder, const QString& Filter,
                           const QString& SuggestedName) override;
    QString ChooseOpenFile(const QString& Caption, const QString& Folder, const QString& Filter) override;
    void DeviceListClear() override;
    void DeviceListAddRow(const QString& Caption, const QStringList& Cells) override;
    void DeviceListSetCell(const QString& Caption, TDeviceListColumn Column, const QString& Text) override;
    QStringList SelectedPorts() const override;
    QString FocusedPort() const override;
    void SetWindowEnabled(bool Enabled) override;
    void SetCaption(const QString& Caption) override;
    void ShowShutdownPanel(const QString& Text) override;
    void HideShutdownPanel() override;
    void ProcessPendingMessages() override;
    void SetGeneralLed(bool On) override;
    QObject* AddLedForThread() override;
    void SetLedOffColor(QObject* Led, TRtColor Color) override;
    void SetLed(QObject* Led, bool On) override;
    void FreeLed(QObject* Led) override;
    void FlowSerie(const TDeviceInfo& Device, double X, double Y, bool Clear) override;
    void ClearGraph(bool RemoveData) override;
    bool SaveGraphPicture(const QString& Path, QString& Error) override;
    void DeviceDetailsUI(const TDeviceInfo& Device) override;
    void DeviceRecordChanged(const TDeviceInfo& Device) override;
    void SearchProgress(int PortNumber, int PortCount) override;
    void PumpWaitProgress(int SecondsLeft, int PrimingLoops) override;
    void InitializeProgress(int Step, int StepCount) override;
    void ProgressEnded() override;
    void MemoSegmentsUpdate() override;
    void DataTableAppended(const QStringList& Lines) override;
    void DataTableCleared() override;
    void DataTableScrollToLastLine() override;

    // --- Handlers (menu items, buttons, lists) ---
    void ButtonApplyConfigurationClick();
    void ListViewDevicesClick();
    void ListViewDevicesChange();
    void ListViewSegmentProgramChange();
    void ListViewSegmentProgramMouseUp(const QPoint& globalPos);
    void RtDoubleEditSegmentTimeValueChanged();
    void RtDoubleEditSegmentFlowValueChanged();
    void RtDoubleEditDirectControlDesiredFlowValueChanged();
    void ButtonSegmentApplyClick();
    void ButtonSegmentDeleteClick();
    void MemoMixRecipeChange();
    void ButtonMixSegmentsAddClick();
    void ShowTable1Click(QAction* item);
    void ShowSegmentPrograms1Click();
    void Showachievedflows1Click();
    void Autoscrolltolastline1Click();
    void Cleargraphdiscarddata1Click();
    void Savegraphas1Click();
    void Mqttbroker1Click();
    void Searchdevices1Click();
    void Resetsoftware1Click();

    // --- Designer: every selected device's setpoint at one moment; it never changes a device ---
    void MixMakerSetup();
    void TrackBarDesignerTimeChange();
    void RtDoubleEditDesignMixTimeKeyUp();
    void RtDoubleEditDesignMixTimeValueChanged();
    void DesignerChange(QObject* Sender);
    void RtDoubleEditDynamicKeyUp(QObject* Sender);
    void ShowNewMix();
    // A device's record changed: its block shows the new caption and limit.
    void DesignerDeviceChanged(const TDeviceInfo& Device);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void BuildMenus();
    void ConnectHandlers();
    void InstallHelpHook();
    void ConnectDesigner();
    // Keeps the designer at the same moment when the displayed time unit changes.
    void DesignerTimeUnitChanged(double previousFactor);
    // The largest start time of a last segment over the selected devices, minutes.
    double DesignerLastSegmentTime() const;
    // Device-list lookup without the log line of GetSelectedDevice.
    bool FocusedDevice(TDeviceInfo& Device) const;
    void ShowDeviceControls(const TDeviceInfo& Device);
    // Every tab follows the focused device; with none, no device's values stay in view.
    void ShowFocusedDevice();
    void ShowNoDevice();
    // The device's graph in Series, made (named port + Suffix) the first time it is asked for.
    QCPGraph* DeviceSeries(QHash<QString, QCPGraph*>& Series, const TDeviceInfo& Device,
                           const QString& Suffix);
    QCPGraph* EnsureSegmentSeries(const TDeviceInfo& Device);
    QCPGraph* EnsureFlowSeries(const TDeviceInfo& Device);
    void PlaceShutdownPanel();
    void ShowProgress(const QString& Text);
    // Keeps the regions in the design proportions until the operator drags a splitter.
    void ApplyDesignProportions();
    // Design sizes are at 168 pixels per inch.
    int Scaled(int designPixels) const;

    std::unique_ptr<TCore> fCore;
    double fTimeUnitFactor = 1;
    double fDesignerMinutes = 0; // the moment the designer shows, in minutes
    QString fTimeUnitLetter = QStringLiteral("m");
    TStatusLed* fGeneralLed = nullptr;
    QLabel* fShutdownPanel = nullptr;
    QHash<QString, QCPGraph*> fSegmentSeries;
    QHash<QString, QCPGraph*> fFlowSeries;
    // What the segment-program table was last built from.
    QStringList fSegmentTableSource;
    bool fSegmentTableShown = false;
    int fDisabledDepth = 0;
    bool fClosed = false;
    // Closing was asked for while the window waited; it closes once it is enabled again.
    bool fCloseWanted = false;
    bool fSplittersMoved = false;
    THelpHook* fHelpHook = nullptr;
    QString fLastHoveredName;
    QString fShownHelpText;
    TFileDialogRunner fSaveDialog;
    TFileDialogRunner fOpenDialog;
    std::function<TFeedSettings()> fFeedSettingsGet;
    std::function<void(const TFeedSettings&)> fFeedSettingsApply;
};
