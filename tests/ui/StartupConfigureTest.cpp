// Start-up, the device list and the "Configure" tab, driven as an operator would.

#include "UiTestSupport.h"
#include "base/Version.h"
#include "gas/GasTable.h"
#include "ui/AboutBox.h"
#include "ui/ColorPicker.h"
#include "ui/FlowUnitGroup.h"
#include "ui/SegmentTab.h"
#include "ui/StatusLed.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

// Most slots drive a full TWindowFixture. The About text, the lone device list and the scale
// function are tested without a window.
class StartupConfigureTest : public QObject {
    Q_OBJECT
private slots:
    void StartsWithTheTwoSimulatedDevices();
    void MenusHaveTheirCaptionsAndChecks();
    void FluidListsCarryIdentifiers();
    void ConfiguringComXMakesItReadyWithItsOwnLed();
    void ApplyRefusesWithoutFluidOrDevice();
    void FluidRowFollowsTheRecord();
    void FocusedAndSelectedRowsCarryDiamonds();
    void ColourPickerAllowsTransparency();
    void ReferenceConditionsFillTheFlowUnit();
    void FlowDisplaysUseTheOperatorsUnit();
    void ScreenScaleRoundsHalvesToEven();
    void ExitClosesLikeTheWindowsCloseButton();
    void AboutNamesVersionLibrariesAndLicences();
    void DeviceListShowsShortPortNames();
};

void StartupConfigureTest::ExitClosesLikeTheWindowsCloseButton() {
    TWindowFixture f;
    // Exit carries the Ctrl+Q shortcut.
    QCOMPARE(f.Action("Exit1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QVERIFY(f.Window->isVisible());
    f.Window->Core().DataTableColumns(); // a table with something in it to save
    // Exit runs the same close path as the title bar button, which the closing data log below
    // proves.
    f.Action("Exit1")->trigger();
    QVERIFY(!f.Window->isVisible());
    // The shutdown ran: the closing data log is written.
    QVERIFY(!QDir(f.Folder.filePath(QStringLiteral("Logs"))).entryList({"* log OnClose.txt"}).isEmpty());
}

void StartupConfigureTest::AboutNamesVersionLibrariesAndLicences() {
    // AboutText receives the log folder and must show it word for word. Each expected fragment is
    // checked on its own and named in the failure message.
    const QString text = AboutText(QStringLiteral("/home/op/.local/share/Pelorix/Logs"));
    for (const QString& part :
         {QStringLiteral("Pelorix ") + PelorixVersion(), QStringLiteral("Qt ") + qVersion(),
          QStringLiteral("QCustomPlot 2."), QStringLiteral("GNU GPL 3.0 or later"),
          QStringLiteral("GNU LGPL 3.0"), QStringLiteral("version 3"),
          QStringLiteral("/home/op/.local/share/Pelorix/Logs")})
        QVERIFY2(text.contains(part), qPrintable(part));
}

void StartupConfigureTest::DeviceListShowsShortPortNames() {
    TDeviceListView list;
    // The column shows the text between "usb-" and "-if00-port0" with underscores turned into
    // spaces, while the tooltip keeps the whole path.
    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00-port0");
    list.AddRow(byId, {"Unknown", "Alicat", "MFCA", ""});
    list.AddRow(QStringLiteral("COMX"), {"Unknown", "Simulated", "MFC", "Virtual Demo"});
    const QTreeWidgetItem* item = list.topLevelItem(0);
    QCOMPARE(item->text(TDeviceListView::colCOMPort), QStringLiteral("FTDI FT232R USB UART A10K"));
    QVERIFY(item->toolTip(TDeviceListView::colCOMPort).startsWith(byId));
    // A short name such as COMX has no by-id prefix and is shown unchanged.
    QCOMPARE(list.topLevelItem(1)->text(TDeviceListView::colCOMPort), QStringLiteral("COMX"));
    // Rows still stand for their full port name.
    QCOMPARE(list.Cell(0, TDeviceListView::colCOMPort), byId);
    list.SetCell(byId, TDeviceListView::colState, QStringLiteral("Ready"));
    QCOMPARE(list.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    list.FocusRow(0);
    // FocusRow both focuses and selects the row, so both lookups return the full path.
    QCOMPARE(list.FocusedPort(), byId);
    QCOMPARE(list.SelectedPorts(), QStringList{byId});
}

void StartupConfigureTest::StartsWithTheTwoSimulatedDevices() {
    TWindowFixture f;
    QCOMPARE(f.Window->windowTitle(), QStringLiteral("Vantor software 2024-07-31"));
    // The fixture starts with two simulated ports, COMX and COMY, each in state "Unknown" until it
    // is configured.
    QCOMPARE(f.Window->ListViewDevices->RowCount(), 2);
    const QStringList ports{QStringLiteral("COMX"), QStringLiteral("COMY")};
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(f.Cell(row, TDeviceListView::colCOMPort), ports[row]);
        QCOMPARE(f.Cell(row, TDeviceListView::colState), QStringLiteral("Unknown"));
        QCOMPARE(f.Cell(row, TDeviceListView::colInstrument), QStringLiteral("Simulated"));
        QCOMPARE(f.Cell(row, TDeviceListView::colDevice), QStringLiteral("MFC"));
        QCOMPARE(f.Cell(row, TDeviceListView::colNameRole), QStringLiteral("Virtual Demo"));
    }
    QStringList tabs;
    for (int i = 0; i < f.Window->PageControl1->count(); ++i)
        tabs.append(f.Window->PageControl1->tabText(i));
    QCOMPARE(tabs, (QStringList{"Configure", "Design segments", "Direct control", "Mixtures", "Tools",
                                "Designer"}));
    QCOMPARE(f.Window->PageControl1->currentIndex(), 0);

    // Only the general LED: first place, silver, 16·s square.
    const int s = GetDPIScaling();
    const QList<TStatusLed*> leds = f.Window->StatusLeds();
    QCOMPARE(leds.size(), 1);
    // First place at x 0, y 2·s, as a square 16·s wide.
    QCOMPARE(leds[0]->geometry(), QRect(0, 2 * s, 16 * s, 16 * s));
    QCOMPARE(leds[0]->ShownColor(), QColor(192, 192, 192));

    // Start-up creates both folders inside the fixture's folder.
    QVERIFY(QDir(f.Folder.filePath(QStringLiteral("Segment Programs"))).exists());
    QVERIFY(QDir(f.Folder.filePath(QStringLiteral("Logs"))).exists());
    QVERIFY(f.Window->minimumWidth() > 0);
}

void StartupConfigureTest::MenusHaveTheirCaptionsAndChecks() {
    TWindowFixture f;
    QStringList menus;
    for (QAction* menu : f.Window->menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus, (QStringList{"File", "Preferences", "Data", "Devices", "Help"}));

    // The two state items exist but start disabled.
    QVERIFY(!f.Action("Savesoftwarestate1")->isEnabled());
    QVERIFY(!f.Action("Loadsoftwarestate1")->isEnabled());
    QCOMPARE(f.Action("Savesoftwarestate1")->text(), QStringLiteral("Save software state"));

    struct TItem {
        const char* Name;
        const char* Caption;
        bool Checked;
    };
    // Each row gives an action's object name, its caption and its initial check state. In "Clear
    // Graph && Remove Data" the doubled ampersand is Qt's escape for a literal "&".
    const TItem items[] = {
        {"Minute1", "Minute", true},
        {"Hour1", "Hour", false},
        {"Day1", "Day", false},
        {"ShowTable1", "Show Graph", true},
        {"ShowSegmentProgram1", "Show Segment Program Table", false},
        {"ShowData1", "Show Data Table", false},
        {"ShowSegmentPrograms1", "Show Segment Programs", true},
        {"Showachievedflows1", "Show Device Flows", true},
        {"Cleargraphdiscarddata1", "Clear Graph && Remove Data", false},
        {"Autoscrolltolastline1", "Auto-scroll to last line", true},
        {"Searchdevices1", "Search Devices", false},
        {"Resetsoftware1", "Reset Devices", false},
        {"Exit1", "Exit", false},
        {"About1", "About", false},
    };
    for (const TItem& item : items) {
        QAction* action = f.Action(QString::fromLatin1(item.Name));
        // A missing action fails with its name instead of crashing on a null pointer.
        QVERIFY2(action, item.Name);
        QCOMPARE(action->text(), QString::fromLatin1(item.Caption));
        QCOMPARE(action->isChecked(), item.Checked);
    }
}

void StartupConfigureTest::FluidListsCarryIdentifiers() {
    TWindowFixture f;
    QComboBox* gases = f.Window->TabSheetConfigure->ComboBoxDeviceFluid;
    QComboBox* pump = f.Window->TabSheetConfigure->ComboBoxDeviceFluidPump;
    // One header row comes before the GasTable entries, so the count is one more than the table
    // size.
    QCOMPARE(gases->count(), int(GasTable().size()) + 1);
    QCOMPARE(gases->itemText(0), QStringLiteral("Shortname Formula   Longname, recipe, comments"));
    // The header row carries 0 as its data, the same value that Air uses.
    QCOMPARE(gases->itemData(0).toInt(), 0);
    for (int row = 1; row < gases->count(); ++row) {
        // Row r shows GasTable entry r − 1 because of the header.
        const TGasItem& gas = GasTable()[row - 1];
        QCOMPARE(gases->itemData(row).toInt(), gas.AlicatID);
        // Nine-character columns: the formula column always starts at character 10.
        QCOMPARE(gases->itemText(row).mid(9, 1), QStringLiteral(" "));
        // A second column break falls at character 20, and every row ends with a space.
        QCOMPARE(gases->itemText(row).mid(19, 1), QStringLiteral(" "));
        QVERIFY(gases->itemText(row).endsWith(QLatin1Char(' ')));
    }
    QCOMPARE(pump->count(), 2);
    QCOMPARE(pump->itemText(0), QStringLiteral("Shortname Formula   Longname (or recipe)"));
    QCOMPARE(pump->itemText(1), QStringLiteral("H2O                 Only use deionized or distilled water"));
    // The pump list holds only its header and water, whose item data is 1001.
    QCOMPARE(pump->itemData(1).toInt(), 1001);
    // A fixed-pitch font keeps the space-padded columns aligned.
    QVERIFY(gases->font().fixedPitch());
}

void StartupConfigureTest::ConfiguringComXMakesItReadyWithItsOwnLed() {
    TWindowFixture f;
    f.ClickDevice(0);
    TConfigureTab* tab = f.Window->TabSheetConfigure;
    // The type field joins the instrument and device columns.
    QCOMPARE(tab->EditDeviceType->text(), QStringLiteral("Simulated MFC"));
    QCOMPARE(tab->EditDeviceName->text(), QStringLiteral("Virtual Demo"));
    QCOMPARE(tab->RtColorPickComboDeviceColor->Color(), QColor(128, 0, 128));
    QCOMPARE(tab->LabelDeviceColor->text(), QStringLiteral("08388736")); // purple: 128 + 65536·128

    TWindowFixture::PickFluid(tab->ComboBoxDeviceFluid, 0);
    tab->EditDeviceName->setText(QStringLiteral("Cathode side"));
    tab->RtColorPickComboDeviceColor->SetColor(QColor(255, 0, 0, 128));
    // The same formula for red gives 255 + 0 + 0 = 255, padded to eight digits. The alpha of 128
    // does not enter the number.
    QCOMPARE(tab->LabelDeviceColor->text(), QStringLiteral("00000255"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);

    QCOMPARE(f.Messages(), QStringList());
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    QCOMPARE(f.Cell(0, TDeviceListView::colNameRole), QStringLiteral("Cathode side"));
    QCOMPARE(f.Cell(1, TDeviceListView::colState), QStringLiteral("Unknown"));
    const int s = GetDPIScaling();
    QList<TStatusLed*> leds = f.Window->StatusLeds();
    QCOMPARE(leds.size(), 2);
    QCOMPARE(leds[1]->geometry(), QRect(18 * s, 2 * s, 16 * s, 16 * s));
    QCOMPARE(leds[1]->FalseColor(), QColor(255, 0, 0)); // the device colour without its alpha
    // The device colour sets the false colour, while the true colour is green no matter which
    // device colour is chosen.
    QCOMPARE(leds[1]->TrueColor(), QColor(0, 255, 0));

    // A second Apply starts nothing new and brings a running device back to "Ready".
    f.Window->Core().ButtonApplyFlowClick();
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Direct"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    QCOMPARE(f.Window->StatusLeds().size(), 2);
    // The picker keeps the colour with its alpha after Apply.
    QCOMPARE(tab->RtColorPickComboDeviceColor->Color(), QColor(255, 0, 0, 128));
}

void StartupConfigureTest::ApplyRefusesWithoutFluidOrDevice() {
    TWindowFixture f;
    // Nothing focused: the lookup says why and nothing else happens.
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    // With no focused device the refusal is only logged, and no message box appears.
    QVERIFY(f.LogMessages().contains(QStringLiteral("Cannot proceed: No valid device selected.")));
    QCOMPARE(f.Messages(), QStringList());

    // A demo device has no fluid yet: the header row shows, and Apply refuses.
    f.ClickDevice(0);
    // COMX has no fluid yet, so index 0, the header row, is shown.
    QCOMPARE(f.Window->TabSheetConfigure->ComboBoxDeviceFluid->currentIndex(), 0);
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("No fluid selected for MFC")});
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Unknown"));
    QCOMPARE(f.Window->StatusLeds().size(), 1);
}

void StartupConfigureTest::FluidRowFollowsTheRecord() {
    TWindowFixture f;
    QComboBox* gases = f.Window->TabSheetConfigure->ComboBoxDeviceFluid;
    f.Configure(1, 8); // COMY on N2
    f.ClickDevice(0);  // COMX: no fluid yet (-1): the header row
    QCOMPARE(gases->currentIndex(), 0);
    f.ClickDevice(1);
    // Item data holds the fluid ID, so the 8 passed to Configure reads back unchanged.
    QCOMPARE(gases->currentData().toInt(), 8);

    // Reset leaves every device with fluid 0, which is Air, not the header that also carries 0.
    f.Action("Resetsoftware1")->trigger();
    f.ClickDevice(1);
    // An index above 0 proves that Air's row was chosen and not the header, although both carry 0.
    QVERIFY(gases->currentIndex() > 0);
    QCOMPARE(gases->currentData().toInt(), 0);
    QVERIFY(gases->currentText().startsWith(QStringLiteral("Air ")));
}

void StartupConfigureTest::FocusedAndSelectedRowsCarryDiamonds() {
    TWindowFixture f;
    TDeviceListView* list = f.Window->ListViewDevices;
    // Marks traced through the clicks: 0 for a row neither focused nor selected, 1 for selected
    // only, 2 for the focused row.
    QCOMPARE(list->RowMark(0), 0);
    f.ClickDevice(0);
    QCOMPARE(list->RowMark(0), 2);
    QCOMPARE(list->RowMark(1), 0);
    f.CtrlClickDevice(1);
    QCOMPARE(list->RowMark(0), 1);
    QCOMPARE(list->RowMark(1), 2);
    // A Ctrl+click adds COMY to the selection and moves the focus to it.
    QCOMPARE(f.Window->SelectedPorts(), (QStringList{"COMX", "COMY"}));
    QCOMPARE(f.Window->FocusedPort(), QStringLiteral("COMY"));
    // The focused device is what the tabs show.
    QCOMPARE(f.Window->TabSheetSegment->LabelSelectedDeviceNameRole->text(),
             QStringLiteral("Virtual Demo Simulated MFC"));
}

void StartupConfigureTest::ColourPickerAllowsTransparency() {
    TWindowFixture f;
    TRtColorPickCombo* picker = f.Window->TabSheetConfigure->RtColorPickComboDeviceColor;
    // The picker shows cyan before any device is focused.
    QCOMPARE(picker->Color(), QColor(Qt::cyan));
    QAction* other = picker->findChild<QAction*>(QStringLiteral("ActionOtherColors"));
    QVERIFY(other);
    QCOMPARE(other->text(), QStringLiteral("&Other colors..."));

    // The standard dialog: titled "Tune Colors", with the alpha channel.
    QString title;
    bool alpha = false;
    // trigger() blocks while the modal dialog runs, so this zero-delay shot fires inside the
    // dialog's loop. It reads the title and the alpha option, then accepts a semi-transparent
    // blue. With no modal QColorDialog it does nothing, and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        alpha = dialog->testOption(QColorDialog::ShowAlphaChannel);
        dialog->setCurrentColor(QColor(0, 0, 255, 60));
        dialog->accept();
    });
    other->trigger();
    QCOMPARE(title, QStringLiteral("Tune Colors"));
    QVERIFY(alpha);
    QCOMPARE(picker->Color(), QColor(0, 0, 255, 60));
    // Blue gives 255 × 65536 = 16711680, and the alpha of 60 is ignored.
    QCOMPARE(f.Window->TabSheetConfigure->LabelDeviceColor->text(), QStringLiteral("16711680"));

    // Cancelling keeps the colour.
    picker->SetDialogRunner([](QWidget*, const QColor&) { return QColor(); });
    other->trigger();
    QCOMPARE(picker->Color(), QColor(0, 0, 255, 60));
}

void StartupConfigureTest::ReferenceConditionsFillTheFlowUnit() {
    TWindowFixture f;
    f.ClickDevice(0);
    TFlowUnitGroup* unit = f.Window->TabSheetConfigure->GroupBoxFlowUnit;
    QComboBox* list = unit->ComboBoxFlowUnitPredefined;
    // Row 0 is a heading, followed by 21 units.
    QCOMPARE(list->count(), 22);
    // Columns, as the checks below read them: °C, °F, bar and a description.
    QCOMPARE(list->itemText(4), QStringLiteral("25     77    1.01325  SATP, EPA"));

    list->setCurrentIndex(4);
    QCOMPARE(unit->EditFlowUnitName->text(), QStringLiteral("ml/min"));
    QCOMPARE(unit->EditFlowUnitTemperatureC->Value(), 25.0);
    QCOMPARE(unit->EditFlowUnitPressureBar->Value(), 1.01325);
    QVERIFY(unit->ReferenceConditionsShown());
    // 1.01325 bar × 14.5038 psi/bar ≈ 14.696 psi.
    QCOMPARE(unit->LabelPSI->text(), QStringLiteral("14.696 psi"));
    // 25 °C × 9/5 + 32 = 77 °F.
    QCOMPARE(unit->LabelUnitTemp->text(), QStringLiteral("77ºF"));
    list->setCurrentIndex(3); // 20 °C
    // 20 × 9/5 + 32 = 68 °F.
    QCOMPARE(unit->LabelUnitTemp->text(), QStringLiteral("68ºF"));
    list->setCurrentIndex(21);
    QCOMPARE(unit->EditFlowUnitTemperatureC->Value(), 22.0);

    list->setCurrentIndex(1);
    QCOMPARE(unit->EditFlowUnitName->text(), QStringLiteral("g/min"));
    // Row 1 is a mass unit, so the reference conditions are hidden.
    QVERIFY(!unit->ReferenceConditionsShown());
    list->setCurrentIndex(0); // the heading changes nothing
    QCOMPARE(unit->EditFlowUnitName->text(), QStringLiteral("g/min"));
    QVERIFY(!unit->ReferenceConditionsShown());

    // Applied in grams, the device shows its unit without reference conditions; another
    // device shows its own (volumetric) unit.
    list->setCurrentIndex(1);
    TWindowFixture::PickFluid(f.Window->TabSheetConfigure->ComboBoxDeviceFluid, 0);
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    f.ClickDevice(1);
    QVERIFY(unit->ReferenceConditionsShown());
    // COMY shows its own unit with reference conditions, and the predefined list has no row
    // selected (−1).
    QCOMPARE(list->currentIndex(), -1);
    f.ClickDevice(0);
    QVERIFY(!unit->ReferenceConditionsShown());
    // Back on COMX the list shows row 1 again, the unit it was applied with.
    QCOMPARE(list->currentIndex(), 1);
}

void StartupConfigureTest::FlowDisplaysUseTheOperatorsUnit() {
    TWindowFixture f;
    f.ClickDevice(0); // COMX: full scale 50 ml/min
    TFlowUnitGroup* unit = f.Window->TabSheetConfigure->GroupBoxFlowUnit;
    TWindowFixture::PickFluid(f.Window->TabSheetConfigure->ComboBoxDeviceFluid, 0);
    unit->ComboBoxFlowUnitPredefined->setCurrentIndex(5); // 0 °C, 1 bar
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);

    TSegmentTab* segment = f.Window->TabSheetSegment;
    QCOMPARE(segment->LabelSpecifiedFlowUnit->text(), QStringLiteral("ml/min"));
    // The full scale in this unit is computed as 46.4144, so it is compared within 1e-4.
    QVERIFY(qAbs(segment->RtDoubleEditDevMaxFlow->Value() - 46.4144) < 1e-4);
    QVERIFY(qAbs(f.Edit("RtDoubleEditDirectControlMaxFlow")->Value() - 46.4144) < 1e-4);
    // The segment flow is a percentage of the full scale: 50% of 46.4144 = 23.2072, shown as
    // "23.207".
    TWindowFixture::Type(segment->RtDoubleEditSegmentFlow, QStringLiteral("50"));
    // Shown to five significant digits, the value behind them kept whole.
    QCOMPARE(segment->LabelResultingFlowinSpecifiedUnit->text(), QStringLiteral("23.207 ml/min"));
    // Both edits show five significant digits, while Value() keeps 46.4144.
    QCOMPARE(segment->RtDoubleEditDevMaxFlow->text(), QStringLiteral("46.414"));
    QCOMPARE(f.Edit("RtDoubleEditDirectControlMaxFlow")->text(), QStringLiteral("46.414"));
    TWindowFixture::Type(segment->RtDoubleEditSegmentFlow, QStringLiteral("33.33333"));
    // The typed text is left as entered, not rounded to five digits.
    QCOMPARE(segment->RtDoubleEditSegmentFlow->text(), QStringLiteral("33.33333")); // as typed
    // 33.33333% × 46.4144 ≈ 15.4715, shown as "15.471".
    QCOMPARE(segment->LabelResultingFlowinSpecifiedUnit->text(), QStringLiteral("15.471 ml/min"));

    // In grams with Air (28.85064 g/mol) the same controller is 0.0589621 g/min at most;
    // the label is whatever the operator named the unit.
    unit->ComboBoxFlowUnitPredefined->setCurrentIndex(1);
    unit->EditFlowUnitName->setText(QStringLiteral("grams per minute"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    // Compared within 1e-7 because the grams figure is computed.
    QVERIFY(qAbs(segment->RtDoubleEditDevMaxFlow->Value() - 0.0589621) < 1e-7);
    // Five significant digits turn 0.0589621 into "0.058962".
    QCOMPARE(segment->RtDoubleEditDevMaxFlow->text(), QStringLiteral("0.058962"));
    // The label shows the name typed into EditFlowUnitName, not the name of the predefined row.
    QCOMPARE(segment->LabelSpecifiedFlowUnit->text(), QStringLiteral("grams per minute"));

    // With nothing focused the percent edits change no display.
    f.Window->ListViewDevices->setCurrentItem(nullptr);
    const QString before = segment->LabelResultingFlowinSpecifiedUnit->text();
    TWindowFixture::Type(segment->RtDoubleEditSegmentFlow, QStringLiteral("10"));
    // With no focused device the label keeps its earlier text.
    QCOMPARE(segment->LabelResultingFlowinSpecifiedUnit->text(), before);
}

void StartupConfigureTest::ScreenScaleRoundsHalvesToEven() {
    const struct {
        double Ppi;
        int Scale;
    } cases[] = {{96, 1}, {120, 1}, {144, 2}, {192, 2}, {240, 2}, {288, 3}};
    for (const auto& c : cases)
        QCOMPARE(GetDPIScaling(c.Ppi), c.Scale);
}

QTEST_MAIN(StartupConfigureTest)
#include "StartupConfigureTest.moc"
