/*
 * Builds the main window and connects its controls to the core, which the window serves as its
 * TCoreView. The constructor lays out widgets and menus first, then creates the core with this
 * window, points the data table at the core's memo data, and connects handlers last. FormCreate
 * runs the start-up steps once the window exists. A close request goes through the core, which may
 * refuse it or defer it while devices are being waited on. Most handlers pass the request to a
 * core command and then make the tabs follow the focused device again.
 */
#include "ui/MainWindow.h"

#include "base/LogCategories.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "segments/TextUtils.h"
#include "ui/AboutBox.h"
#include "ui/ConfigureTab.h"
#include "ui/DataTableView.h"
#include "ui/DeviceListView.h"
#include "ui/DirectControlTab.h"
#include "ui/FlowUnitGroup.h"
#include "ui/GraphView.h"
#include "ui/HelpMarkup.h"
#include "ui/HelpTexts.h"
#include "ui/Memos.h"
#include "ui/MixturesTab.h"
#include "ui/NumberEdits.h"
#include "ui/SegmentListView.h"
#include "ui/SegmentTab.h"
#include "ui/StatusLed.h"
#include "ui/ToolsTab.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <cmath>

static const QString MainCaption = QStringLiteral("Vantor software 2024-07-31");

TGUIF::TGUIF(const QString& BaseFolder, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("GUIF"));
    BuildLayout();
    BuildMenus();
    // Created only after BuildLayout and BuildMenus, so every control exists before the core gets
    // this window as its view; the data table's source needs fCore, so that step must come after
    // this one.
    fCore = std::make_unique<TCore>(*this, BaseFolder);
    MemoData->SetSource(&fCore->MemoData());
    ConnectHandlers();
}

TGUIF::~TGUIF() {
    // The core stops what is left of its threads without the view.
    MemoData->SetSource(nullptr);
    fCore.reset();
}

void TGUIF::FormCreate() {
    setWindowTitle(MainCaption);
    PageControl1->setCurrentIndex(0);
    // The minute unit matches the Minute item, which BuildMenus creates already checked.
    SetTimeUnit(QStringLiteral("MINUTE"));
    InstallHelpHook();
    TabSheetConfigure->FillFluidLists();
    // The first LED added becomes the general LED. qobject_cast yields null if the returned object
    // is not a TStatusLed, and GeneralLed then returns null.
    fGeneralLed = qobject_cast<TStatusLed*>(AddLedForThread());
    // The core's own start-up runs last, after the caption, time unit, help hook, fluid lists and
    // general LED are in place.
    fCore->FormCreate();
}

void TGUIF::closeEvent(QCloseEvent* event) {
    // A close request while the window waits for devices comes back when it is done; work
    // with an instrument is told to end at its next step.
    if (fDisabledDepth > 0) {
        // The window is not closed now; fCloseWanted records the request for when the window is
        // enabled again.
        fCloseWanted = true;
        fCore->CancelInstrumentWork();
        event->ignore();
        return;
    }
    // Devices running an experiment are stopped by the close only when the operator says so.
    if (!fClosed && !fCore->FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The guard makes FormClose and the timer stop run once, even when closeEvent is delivered
    // again.
    if (!fClosed) {
        fClosed = true;
        fCore->FormClose();
        fCore->TimerEngine().stop();
    }
    event->accept();
}

bool TGUIF::FocusedDevice(TDeviceInfo& Device) const {
    const QString port = FocusedPort();
    // An empty focused port returns false without a lookup, and Device then keeps whatever the
    // caller put in it.
    return !port.isEmpty() && fCore->DevicesLocal().GetDeviceByPort(port, Device);
}

QList<TStatusLed*> TGUIF::StatusLeds() const {
    // Only direct children of the status bar are collected; findChildren does not return them in
    // screen order.
    QList<TStatusLed*> leds =
        PanelStatusBar->findChildren<TStatusLed*>(QString(), Qt::FindDirectChildrenOnly);
    // Sorting by x puts them left to right; for example, LEDs at x = 40, 0 and 20 come back in the
    // order 0, 20, 40.
    std::sort(leds.begin(), leds.end(), [](TStatusLed* a, TStatusLed* b) { return a->x() < b->x(); });
    return leds;
}

void TGUIF::ShowHelpText(const QString& markup) {
    // The mouse sends many moves over one control; the pane keeps its scroll position.
    if (markup == fShownHelpText && !TuloHTMLTextTips->document()->isEmpty())
        return;
    fShownHelpText = markup;
    TuloHTMLTextTips->setHtml(HelpMarkupToHtml(markup));
}

QString TGUIF::ShutdownPanelText() const {
    // A hidden panel gives an empty string, so callers cannot tell it apart from a visible panel
    // whose text is empty.
    return fShutdownPanel->isVisible() ? fShutdownPanel->text() : QString();
}

void TGUIF::ConnectHandlers() {
    TConfigureTab* configure = TabSheetConfigure;
    TSegmentTab* segment = TabSheetSegment;
    TDirectControlTab* direct = TabSheetDirectControl;
    TToolsTab* tools = TabSheetTools;

    connect(configure->ButtonApplyConfiguration, &QPushButton::clicked, this,
            &TGUIF::ButtonApplyConfigurationClick);
    connect(configure, &TConfigureTab::FluidListEntered, this, [this] { ShowHelpText(FluidListHelpText()); });
    connect(configure->GroupBoxFlowUnit, &TFlowUnitGroup::ReferenceListEntered, this,
            [this] { ShowHelpText(ReferenceConditionsHelpText()); });

    // Click and key release run the same handler, so moving through the list with the keyboard
    // acts like clicking a row.
    connect(ListViewDevices, &TDeviceListView::Clicked, this, &TGUIF::ListViewDevicesClick);
    connect(ListViewDevices, &TDeviceListView::KeyUp, this, &TGUIF::ListViewDevicesClick);
    connect(ListViewDevices, &TDeviceListView::Changed, this, &TGUIF::ListViewDevicesChange);
    connect(ListViewDevices, &TDeviceListView::FocusChanged, this, &TGUIF::ShowFocusedDevice);

    connect(segment->ListViewSegmentProgram, &QTreeWidget::itemSelectionChanged, this,
            &TGUIF::ListViewSegmentProgramChange);
    connect(segment->ListViewSegmentProgram, &TSegmentListView::ContextRequested, this,
            &TGUIF::ListViewSegmentProgramMouseUp);
    connect(segment->RtDoubleEditSegmentTime, &TRtDoubleEdit::valueChanged, this,
            &TGUIF::RtDoubleEditSegmentTimeValueChanged);
    connect(segment->RtDoubleEditSegmentFlow, &TRtDoubleEdit::valueChanged, this,
            &TGUIF::RtDoubleEditSegmentFlowValueChanged);
    // The echo labels also tell when an entry stops being usable.
    connect(segment->RtDoubleEditSegmentTime, &TRtDoubleEdit::EntryValidityChanged, this,
            &TGUIF::RtDoubleEditSegmentTimeValueChanged);
    // Only the units and echo labels are refreshed here, with LogCommands left true.
    connect(segment->RtDoubleEditSegmentFlow, &TRtDoubleEdit::EntryValidityChanged, this,
            [this] { UpdateGasFlowUnits(); });
    connect(direct->RtDoubleEditDirectControlDesiredFlow, &TRtDoubleEdit::EntryValidityChanged, this,
            [this] { UpdateGasFlowUnits(); });
    connect(segment->ButtonSegmentApply, &QPushButton::clicked, this, &TGUIF::ButtonSegmentApplyClick);
    connect(segment->ButtonSegmentDelete, &QPushButton::clicked, this, &TGUIF::ButtonSegmentDeleteClick);
    // Start and stop go straight to the core; the window only forwards the click.
    connect(segment->ButtonSegmentProgramStart, &QPushButton::clicked, this,
            [this] { fCore->ButtonSegmentProgramStartClick(); });
    connect(segment->ButtonSegmentProgramStop, &QPushButton::clicked, this,
            [this] { fCore->ButtonSegmentProgramStopClick(); });

    connect(direct->RtDoubleEditDirectControlDesiredFlow, &TRtDoubleEdit::valueChanged, this,
            &TGUIF::RtDoubleEditDirectControlDesiredFlowValueChanged);
    connect(direct->ButtonApplyFlow, &QPushButton::clicked, this, [this] {
        // The flow is applied only when EntriesValid accepts the desired-flow entry; otherwise
        // nothing is sent to the core.
        if (EntriesValid({TabSheetDirectControl->RtDoubleEditDirectControlDesiredFlow}))
            fCore->ButtonApplyFlowClick();
    });
    // The direct-control stop button uses the same core command as the segment program's stop
    // button.
    connect(direct->ButtonDirectControlStop, &QPushButton::clicked, this,
            [this] { fCore->ButtonSegmentProgramStopClick(); });

    TMixturesTab* mixtures = TabSheetMixtures;
    connect(mixtures->MemoMixRecipe, &QPlainTextEdit::textChanged, this, &TGUIF::MemoMixRecipeChange);
    // Editing either the recipe or the mixture name rereads the recipe through the same handler.
    connect(mixtures->EditMixtureName, &QLineEdit::textChanged, this, &TGUIF::MemoMixRecipeChange);
    connect(mixtures->ButtonMixSegmentsAdd, &QPushButton::clicked, this, &TGUIF::ButtonMixSegmentsAddClick);
    // Devices may have been searched or configured since the recipe was last read.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheetMixtures)
            MemoMixRecipeChange();
    });

    connect(tools->ButtonDeviceInitialize, &QPushButton::clicked, this,
            [this] { fCore->ButtonDeviceInitializeClick(); });
    connect(tools->ButtonPrimePump, &QPushButton::clicked, this, [this] {
        // The loop count is read only after its entry is accepted, so the core never gets the
        // value of an invalid entry.
        if (EntriesValid({TabSheetTools->RtIntegerEditPrimePumpLoops}))
            fCore->ButtonPrimePumpClick(TabSheetTools->RtIntegerEditPrimePumpLoops->value());
    });
    connect(tools->ButtonChangeSyringe, &QPushButton::clicked, this,
            [this] { fCore->ButtonChangeSyringeClick(); });
    connect(tools->ButtonReconnectDevice, &QPushButton::clicked, this, [this] {
        fCore->ButtonReconnectDeviceClick();
        // After a reconnect, the tabs are refreshed for whatever device is now focused.
        ShowFocusedDevice();
    });

    ConnectDesigner();

    connect(Minute1, &QAction::triggered, this, [this] { SetTimeUnit(QStringLiteral("MINUTE")); });
    connect(Hour1, &QAction::triggered, this, [this] { SetTimeUnit(QStringLiteral("HOUR")); });
    connect(Day1, &QAction::triggered, this, [this] { SetTimeUnit(QStringLiteral("DAY")); });
    // Each lambda captures its own action, so the shared ShowTable1Click learns which of the three
    // views was chosen.
    for (QAction* view : {ShowTable1, ShowSegmentProgram1, ShowData1})
        connect(view, &QAction::triggered, this, [this, view] { ShowTable1Click(view); });
    connect(ShowSegmentPrograms1, &QAction::triggered, this, &TGUIF::ShowSegmentPrograms1Click);
    connect(Showachievedflows1, &QAction::triggered, this, &TGUIF::Showachievedflows1Click);
    connect(Autoscrolltolastline1, &QAction::triggered, this, &TGUIF::Autoscrolltolastline1Click);
    connect(Cleargraphdiscarddata1, &QAction::triggered, this, &TGUIF::Cleargraphdiscarddata1Click);
    connect(Savegraphas1, &QAction::triggered, this, &TGUIF::Savegraphas1Click);
    connect(Mqttbroker1, &QAction::triggered, this, &TGUIF::Mqttbroker1Click);
    connect(Searchdevices1, &QAction::triggered, this, &TGUIF::Searchdevices1Click);
    connect(Resetsoftware1, &QAction::triggered, this, &TGUIF::Resetsoftware1Click);
    // Exit goes through close(), so closeEvent's waiting and confirmation checks apply to it as
    // well.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    connect(About1, &QAction::triggered, this, [this] { ShowAboutBox(this, fCore->Folders().Logs()); });
    connect(LoadSegmentProgram2, &QAction::triggered, this, [this] { fCore->LoadSegmentProgram2Click(); });
    connect(SaveSegmentProgramAs1, &QAction::triggered, this,
            [this] { fCore->SaveSegmentProgramAs1Click(); });
}

// The progress label is shown before the core's search and hidden after it returns. The tabs then
// follow the device focused in the list, and the count logged is the list's row count at that
// point.
void TGUIF::Searchdevices1Click() {
    LabelSearchProgress->setText(QStringLiteral("Searching devices..."));
    LabelSearchProgress->show();
    qCDebug(lcMainForm) << "Device search started";
    fCore->Searchdevices1Click();
    LabelSearchProgress->hide();
    ShowFocusedDevice();
    qCDebug(lcMainForm) << "Device search ended," << ListViewDevices->RowCount() << "devices listed";
}

void TGUIF::Resetsoftware1Click() {
    // After the reset, the tabs again follow the device focused in the list.
    fCore->Resetsoftware1Click();
    ShowFocusedDevice();
}
