/*
 * Builds the window's widget tree and menus, and keeps its regions in proportion to a fixed design
 * drawn at 168 pixels per inch. BuildLayout puts three regions in one vertical splitter: the
 * stacked data views on top, the device list beside the tab pages in the middle, and the log pane,
 * help pane and status row at the bottom. BuildMenus creates the items whose pointers
 * ConnectHandlers later connects. Scaled converts every design size to the widget's logical DPI.
 * On each resize the splitters go back to the design proportions until the operator drags one, and
 * the shutdown panel is placed over the tab pages again.
 */
#include "ui/ConfigureTab.h"
#include "ui/DataTableView.h"
#include "ui/DesignerTab.h"
#include "ui/DeviceListView.h"
#include "ui/DirectControlTab.h"
#include "ui/GraphView.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"
#include "ui/Memos.h"
#include "ui/MixturesTab.h"
#include "ui/SegmentTab.h"
#include "ui/ToolsTab.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

// Sizes of the design, at 168 pixels per inch.
static constexpr int DesignPpi = 168;
static constexpr int DesignMinimumWidth = 1225;
static constexpr int DesignClientHeight = 1359;
static constexpr int DesignClientWidth = 2090;
static constexpr int DesignDataPanelHeight = 350;
static constexpr int DesignBottomPanelHeight = 262;
static constexpr int DesignDeviceListWidth = 700;
static constexpr int DesignLogPaneWidth = 875;
static constexpr int DesignStatusBarHeight = 35;
static constexpr int DesignSplitterMinimum = 53;
static constexpr int DesignBottomMargin = 18;

// Falls back to 96 when no DPI is reported. For example, at 96 dpi, 53 design pixels become 53 *
// 96 / 168 = 30.3, which rounds to 30; at 168 dpi sizes are unchanged.
int TGUIF::Scaled(int designPixels) const {
    const double ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return qRound(designPixels * ppi / DesignPpi);
}

void TGUIF::BuildLayout() {
    // Computed once and used as the smallest height or width of every splitter region, 30 pixels
    // at 96 dpi.
    const int minimum = Scaled(DesignSplitterMinimum);

    // Top: three views on the same area, one visible at a time.
    PanelData = new QWidget(this);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    DataViews = new QStackedWidget(PanelData);
    RtGraph2DMain = new TGraphView(DataViews);
    RtGraph2DMain->setObjectName(QStringLiteral("RtGraph2DMain"));
    MemoSegments = new TMemo(QStringLiteral("MemoSegments"), DataViews);
    MemoData = new TDataTableView(QStringLiteral("MemoData"), DataViews);
    // Added in this order, the views take stack indices 0, 1 and 2, and the graph is the one
    // visible at start.
    DataViews->addWidget(RtGraph2DMain);
    DataViews->addWidget(MemoSegments);
    DataViews->addWidget(MemoData);
    DataViews->setCurrentWidget(RtGraph2DMain);
    auto* dataLayout = new QVBoxLayout(PanelData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(DataViews);

    // Middle: device list beside the page control.
    PanelSelectDevice = new QWidget(this);
    PanelSelectDevice->setObjectName(QStringLiteral("PanelSelectDevice"));
    ListViewDevices = new TDeviceListView(PanelSelectDevice);
    ListViewDevices->setObjectName(QStringLiteral("ListViewDevices"));
    auto* deviceLayout = new QVBoxLayout(PanelSelectDevice);
    deviceLayout->setContentsMargins(0, 0, 0, 0);
    deviceLayout->addWidget(ListViewDevices);

    PanelActions = new QWidget(this);
    PanelActions->setObjectName(QStringLiteral("PanelActions"));
    PageControl1 = new QTabWidget(PanelActions);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetConfigure = new TConfigureTab(PageControl1);
    TabSheetSegment = new TSegmentTab(PageControl1);
    TabSheetDirectControl = new TDirectControlTab(PageControl1);
    TabSheetMixtures = new TMixturesTab(PageControl1);
    TabSheetTools = new TToolsTab(PageControl1);
    TabSheet1 = new TDesignerTab(PageControl1);
    // Added in this order, Configure is tab 0, the page FormCreate selects.
    PageControl1->addTab(TabSheetConfigure, MakeIcon(ikConfigure), QStringLiteral("Configure"));
    PageControl1->addTab(TabSheetSegment, MakeIcon(ikSegments), QStringLiteral("Design segments"));
    PageControl1->addTab(TabSheetDirectControl, MakeIcon(ikDirect), QStringLiteral("Direct control"));
    PageControl1->addTab(TabSheetMixtures, MakeIcon(ikMixtures), QStringLiteral("Mixtures"));
    PageControl1->addTab(TabSheetTools, MakeIcon(ikTools), QStringLiteral("Tools"));
    PageControl1->addTab(TabSheet1, MakeIcon(ikDesigner), QStringLiteral("Designer"));
    auto* actionsLayout = new QVBoxLayout(PanelActions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->addWidget(PageControl1);

    SplitterMiddle = new QSplitter(Qt::Horizontal, this);
    SplitterMiddle->setObjectName(QStringLiteral("SplitterMiddle"));
    SplitterMiddle->addWidget(PanelSelectDevice);
    SplitterMiddle->addWidget(PanelActions);
    // A splitter's handle 0 sits before the first widget and is never shown, so handle 1 is the
    // one the operator drags between list and tabs.
    SplitterMiddle->handle(1)->setObjectName(QStringLiteral("SplitterVertical"));
    // The device list keeps its width while the tab pages take any width the band gains or loses.
    SplitterMiddle->setStretchFactor(0, 0);
    SplitterMiddle->setStretchFactor(1, 1);

    // Bottom: log pane, help pane, and the row of status LEDs.
    PanelBottomMemo = new QWidget(this);
    PanelBottomMemo->setObjectName(QStringLiteral("PanelBottomMemo"));
    MemoMain = new TMemo(QStringLiteral("MemoMain"), PanelBottomMemo);
    // The pane keeps the latest lines (plus the empty block after the last line break); the
    // run's event log file keeps them all.
    MemoMain->setMaximumBlockCount(LogPaneLines + 1);
    // Lines naming port paths are long: they wrap at the pane's edge instead of running off it.
    MemoMain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PanelHelp = new QWidget(PanelBottomMemo);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    TuloHTMLTextTips = new QTextBrowser(PanelHelp);
    TuloHTMLTextTips->setObjectName(QStringLiteral("TuloHTMLTextTips"));
    // Clicking a link in the help pane does not replace the shown help with the link's target.
    TuloHTMLTextTips->setOpenLinks(false);
    auto* helpLayout = new QVBoxLayout(PanelHelp);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    helpLayout->addWidget(TuloHTMLTextTips);

    auto* bottomSplitter = new QSplitter(Qt::Horizontal, PanelBottomMemo);
    bottomSplitter->setObjectName(QStringLiteral("SplitterLogHelp"));
    bottomSplitter->addWidget(MemoMain);
    bottomSplitter->addWidget(PanelHelp);
    // Neither the log nor the help pane can be dragged shut.
    bottomSplitter->setChildrenCollapsible(false);
    // The log pane starts wide enough for a line of about 100 characters, the help pane takes
    // the rest; the operator moves the handle between them.
    const int logWidth =
        qMax(Scaled(DesignLogPaneWidth),
             MemoMain->fontMetrics().horizontalAdvance(QString(100, QLatin1Char('0'))) +
                 MemoMain->verticalScrollBar()->sizeHint().width() + 2 * MemoMain->frameWidth() + 8);
    // Continuing the example, 1194 - 727 = 467 beats the floor of 500 / 2 = 250, so the help pane
    // starts at 467; the floor only matters when the log pane needs nearly the whole design width.
    const int helpWidth = qMax(Scaled(DesignClientWidth) - logWidth, Scaled(DesignLogPaneWidth) / 2);
    // Stretch factors equal to the starting sizes make later width changes keep the same
    // log-to-help ratio.
    bottomSplitter->setStretchFactor(0, logWidth);
    bottomSplitter->setStretchFactor(1, helpWidth);
    bottomSplitter->setSizes({logWidth, helpWidth});

    PanelStatusBar = new QWidget(PanelBottomMemo);
    PanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));
    // The status bar's height is fixed, so only the splitter above it grows or shrinks with the
    // bottom panel.
    PanelStatusBar->setFixedHeight(Scaled(DesignStatusBarHeight));
    LabelSearchProgress = new QLabel(PanelBottomMemo);
    LabelSearchProgress->setObjectName(QStringLiteral("LabelSearchProgress"));
    // Stays hidden until Searchdevices1Click shows it for the length of a search.
    LabelSearchProgress->hide();
    auto* statusRow = new QHBoxLayout();
    statusRow->setContentsMargins(0, 0, 0, 0);
    // The LED bar takes all spare width; the label keeps only the width it needs.
    statusRow->addWidget(PanelStatusBar, 1);
    statusRow->addWidget(LabelSearchProgress);

    auto* bottomLayout = new QVBoxLayout(PanelBottomMemo);
    const int margin = Scaled(DesignBottomMargin);
    // There is no bottom margin, so the status row sits on the bottom edge.
    bottomLayout->setContentsMargins(margin, margin, margin, 0);
    bottomLayout->setSpacing(Scaled(6));
    bottomLayout->addWidget(bottomSplitter, 1);
    bottomLayout->addLayout(statusRow);

    SplitterMain = new QSplitter(Qt::Vertical, this);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    SplitterMain->addWidget(PanelData);
    SplitterMain->addWidget(SplitterMiddle);
    SplitterMain->addWidget(PanelBottomMemo);
    SplitterMain->handle(1)->setObjectName(QStringLiteral("SplitterTop"));
    SplitterMain->handle(2)->setObjectName(QStringLiteral("SplitterBottom"));
    // The middle band takes what the window gains or loses; the design proportions hold at start.
    SplitterMain->setStretchFactor(0, DesignDataPanelHeight);
    SplitterMain->setStretchFactor(1, DesignClientHeight - DesignDataPanelHeight - DesignBottomPanelHeight);
    SplitterMain->setStretchFactor(2, DesignBottomPanelHeight);
    // A drag of either splitter sets fSplittersMoved, and from then on ApplyDesignProportions
    // leaves the sizes alone. The log/help splitter is not watched, so dragging it keeps the
    // design proportions in force.
    for (QSplitter* splitter : {SplitterMain, SplitterMiddle})
        connect(splitter, &QSplitter::splitterMoved, this, [this] { fSplittersMoved = true; });

    // No region can be dragged below the splitters' minimum.
    for (QSplitter* splitter : {SplitterMain, SplitterMiddle})
        splitter->setChildrenCollapsible(false);
    // SplitterMiddle is cast so the braced list holds a single type.
    for (QWidget* region : {PanelData, static_cast<QWidget*>(SplitterMiddle), PanelBottomMemo})
        region->setMinimumHeight(minimum);
    for (QWidget* region : {PanelSelectDevice, PanelActions})
        region->setMinimumWidth(minimum);
    // At 96 dpi this is the larger of 30 and 20 + 2 * 10 = 40, so the bottom panel keeps room for
    // its margins and the status bar.
    PanelBottomMemo->setMinimumHeight(qMax(minimum, Scaled(DesignStatusBarHeight) + 2 * margin));

    setCentralWidget(SplitterMain);
    // 1225 design pixels, which is 700 pixels at 96 dpi.
    setMinimumWidth(Scaled(DesignMinimumWidth));

    // The shutdown panel is a child of the window but in no layout, and hidden. PlaceShutdownPanel
    // sets its geometry whenever it is visible.
    fShutdownPanel = new QLabel(this);
    fShutdownPanel->setObjectName(QStringLiteral("PanelShutdown"));
    fShutdownPanel->setAlignment(Qt::AlignCenter);
    fShutdownPanel->setWordWrap(true);
    fShutdownPanel->setAutoFillBackground(true);
    QFont big = fShutdownPanel->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    fShutdownPanel->setFont(big);
    fShutdownPanel->hide();

    // The segment list's context menu; its two actions are connected to the core in
    // ConnectHandlers.
    PopupMenuSegment = new QMenu(this);
    PopupMenuSegment->setObjectName(QStringLiteral("PopupMenuSegment"));
    LoadSegmentProgram2 = PopupMenuSegment->addAction(QStringLiteral("Load Segment Program"));
    LoadSegmentProgram2->setObjectName(QStringLiteral("LoadSegmentProgram2"));
    SaveSegmentProgramAs1 = PopupMenuSegment->addAction(QStringLiteral("Save Segment Program As"));
    SaveSegmentProgramAs1->setObjectName(QStringLiteral("SaveSegmentProgramAs1"));
}

// Every item gets an object name; checkable defaults to false, and checked has no effect on an
// item that is not checkable.
static QAction* AddItem(QMenu* menu, const QString& caption, const QString& name, bool checkable = false,
                        bool checked = false) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

// A disabled, unnamed item that only labels the group of items below it; no pointer to it is kept.
static void AddHeading(QMenu* menu, const QString& caption) {
    QAction* heading = menu->addAction(caption);
    heading->setEnabled(false);
}

void TGUIF::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    Savesoftwarestate1 =
        AddItem(file, QStringLiteral("Save software state"), QStringLiteral("Savesoftwarestate1"));
    Loadsoftwarestate1 =
        AddItem(file, QStringLiteral("Load software state"), QStringLiteral("Loadsoftwarestate1"));
    // Both state items are shown in the menu but disabled.
    Savesoftwarestate1->setEnabled(false);
    Loadsoftwarestate1->setEnabled(false);
    file->addSeparator();
    Exit1 = AddItem(file, QStringLiteral("Exit"), QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* preferences = menuBar()->addMenu(QStringLiteral("Preferences"));
    QMenu* timeUnit = preferences->addMenu(QStringLiteral("Time Unit"));
    // Minute starts checked, matching the unit FormCreate sets.
    Minute1 = AddItem(timeUnit, QStringLiteral("Minute"), QStringLiteral("Minute1"), true, true);
    Hour1 = AddItem(timeUnit, QStringLiteral("Hour"), QStringLiteral("Hour1"), true);
    Day1 = AddItem(timeUnit, QStringLiteral("Day"), QStringLiteral("Day1"), true);
    preferences->addSeparator();
    Mqttbroker1 = AddItem(preferences, QStringLiteral("MQTT broker…"), QStringLiteral("Mqttbroker1"));

    QMenu* data = menuBar()->addMenu(QStringLiteral("Data"));
    // The item named ShowTable1 is captioned Show Graph and starts checked, matching the graph as
    // the first visible data view.
    ShowTable1 = AddItem(data, QStringLiteral("Show Graph"), QStringLiteral("ShowTable1"), true, true);
    ShowSegmentProgram1 = AddItem(data, QStringLiteral("Show Segment Program Table"),
                                  QStringLiteral("ShowSegmentProgram1"), true);
    ShowData1 = AddItem(data, QStringLiteral("Show Data Table"), QStringLiteral("ShowData1"), true);
    data->addSeparator();
    AddHeading(data, QStringLiteral("Graph"));
    ShowSegmentPrograms1 = AddItem(data, QStringLiteral("Show Segment Programs"),
                                   QStringLiteral("ShowSegmentPrograms1"), true, true);
    Showachievedflows1 =
        AddItem(data, QStringLiteral("Show Device Flows"), QStringLiteral("Showachievedflows1"), true, true);
    Cleargraphdiscarddata1 =
        AddItem(data, QStringLiteral("Clear Graph && Remove Data"), QStringLiteral("Cleargraphdiscarddata1"));
    Savegraphas1 = AddItem(data, QStringLiteral("Save graph as…"), QStringLiteral("Savegraphas1"));
    data->addSeparator();
    AddHeading(data, QStringLiteral("Data Table"));
    Autoscrolltolastline1 = AddItem(data, QStringLiteral("Auto-scroll to last line"),
                                    QStringLiteral("Autoscrolltolastline1"), true, true);

    QMenu* devices = menuBar()->addMenu(QStringLiteral("Devices"));
    Searchdevices1 = AddItem(devices, QStringLiteral("Search Devices"), QStringLiteral("Searchdevices1"));
    Resetsoftware1 = AddItem(devices, QStringLiteral("Reset Devices"), QStringLiteral("Resetsoftware1"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    About1 = AddItem(help, QStringLiteral("About"), QStringLiteral("About1"));
    // With this role, Qt may move the item into the application menu on platforms that have one.
    About1->setMenuRole(QAction::AboutRole);
}

void TGUIF::PlaceShutdownPanel() {
    // fShutdownPanel is null until BuildLayout creates it. The panel's rectangle is PageControl1's
    // own, mapped to window coordinates, so it exactly covers the tab pages.
    if (fShutdownPanel && fShutdownPanel->isVisible())
        fShutdownPanel->setGeometry(QRect(PageControl1->mapTo(this, QPoint(0, 0)), PageControl1->size()));
}

void TGUIF::ApplyDesignProportions() {
    if (fSplittersMoved)
        return;
    const int height = SplitterMain->height();
    const int width = SplitterMain->width();
    // Before the window has a size there is nothing to divide, and the sizes are left as they are.
    if (height <= 0 || width <= 0)
        return;
    const int middle = DesignClientHeight - DesignDataPanelHeight - DesignBottomPanelHeight;
    // Integer division truncates. For example, a height of 680 gives 175, 373 and 131, and the
    // splitter takes up the leftover pixel.
    SplitterMain->setSizes({height * DesignDataPanelHeight / DesignClientHeight,
                            height * middle / DesignClientHeight,
                            height * DesignBottomPanelHeight / DesignClientHeight});
    // For example, a width of 1194 gives 1194 * 700 / 2090 = 399 for the device list and 794 for
    // the tab pages.
    SplitterMiddle->setSizes({width * DesignDeviceListWidth / DesignClientWidth,
                              width * (DesignClientWidth - DesignDeviceListWidth) / DesignClientWidth});
}

void TGUIF::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The shutdown panel is in no layout, so each resize must place it over PageControl1 again.
    ApplyDesignProportions();
    PlaceShutdownPanel();
}
