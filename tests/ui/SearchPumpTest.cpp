// "Search Devices" over emulated instruments, and the configuration of a found pump.

#include "EmulatedSearch.h"
#include "ui/DirectControlTab.h"
#include "ui/FlowUnitGroup.h"
#include "ui/SegmentTab.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

class SearchPumpTest : public QObject {
    Q_OBJECT
private slots:
    void SearchListsTheEmulatedInstruments();
    void PumpConfigurationChecksFluidAndSyringe();
};

void SearchPumpTest::SearchListsTheEmulatedInstruments() {
    TEmulatorProcess emulator;
    TWindowFixture f;
    QStringList progress;
    bool busyCursor = false;
    QTimer watch;
    // The watch can only fire while SearchEmulated lets the event loop run; each time, it records
    // a new progress text and whether a busy cursor was set at any point.
    connect(&watch, &QTimer::timeout, [&] {
        if (f.Window->LabelSearchProgress->isVisible() &&
            !progress.contains(f.Window->LabelSearchProgress->text()))
            progress.append(f.Window->LabelSearchProgress->text());
        busyCursor = busyCursor || QApplication::overrideCursor() != nullptr;
    });
    watch.start(5);
    QVERIFY(SearchEmulated(emulator, f));
    watch.stop();

    // Rows are expected in the order mfc1, mfc2, pump, and each stays Unknown until it is
    // configured.
    const QStringList ports{emulator.Port("mfc1"), emulator.Port("mfc2"), emulator.Port("pump")};
    const QStringList products{"Vantor", "Vantor", "Rusko"};
    const QStringList types{"MFCA", "MFCB", "Pump"};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(f.Cell(row, TDeviceListView::colCOMPort), ports[row]);
        QCOMPARE(f.Cell(row, TDeviceListView::colState), QStringLiteral("Unknown"));
        QCOMPARE(f.Cell(row, TDeviceListView::colInstrument), products[row]);
        QCOMPARE(f.Cell(row, TDeviceListView::colDevice), types[row]);
    }
    const QString log = f.Window->MemoMain->toPlainText();
    QVERIFY(log.contains(QStringLiteral("Searching for Vantor and Rusko devices, this may take a while")));
    QCOMPARE(log.count(QStringLiteral("Valid MFC found!!!")), 2);
    QVERIFY(log.contains(QStringLiteral("Pump found!!!")));
    QVERIFY(log.contains(QStringLiteral("Finished searching devices")));
    QVERIFY(log.contains(QStringLiteral("Click found devices to configure them")));
    // The status bar counted the ports the search announced (the system's own ports among them).
    const QString found = log.section(QStringLiteral("Found ports: "), 1).section(QLatin1Char('\n'), 0, 0);
    const auto count = found.split(QLatin1Char(',')).size();
    QVERIFY(count >= 3);
    // The label is sampled, so a port scanned between two samples may be missed; every sample
    // counts against the whole list (the core's own test checks the exact sequence).
    QVERIFY(!progress.isEmpty());
    // Each sampled text is either the dotted form or "port N of M"; for the numbered form, N must
    // lie in 1..count and M must equal count.
    static const QRegularExpression form(
        QStringLiteral("^Searching devices(\\.\\.\\.|: port (\\d+) of (\\d+))$"));
    for (const QString& text : progress) {
        const QRegularExpressionMatch m = form.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        if (!m.captured(2).isEmpty()) {
            QVERIFY(m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= count);
            QCOMPARE(m.captured(3).toInt(), int(count));
        }
    }
    // After the search the busy cursor has been seen and then removed, the progress label is
    // hidden, and the window is enabled again.
    QVERIFY(busyCursor);
    QVERIFY(!f.Window->LabelSearchProgress->isVisible());
    QVERIFY(f.Window->centralWidget()->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Nothing had been measured before the search: no data log to save.
    QVERIFY(QDir(f.Folder.filePath(QStringLiteral("Logs")))
                .entryList({QStringLiteral("*log*")}, QDir::Files)
                .isEmpty());

    // A found controller shows its gas once it was shown. Its full scale is not in its
    // identification: it comes from the controller, and the focused device's views follow
    // without the operator selecting it again.
    f.Configure(0, 8);
    // The device column joins the type and the gas with a colon once the controller has been
    // configured.
    QCOMPARE(f.Cell(0, TDeviceListView::colDevice), QStringLiteral("MFCA:N2"));
    QCOMPARE(f.Cell(0, TDeviceListView::colState), QStringLiteral("Ready"));
    TDirectControlTab* direct = f.Window->TabSheetDirectControl;
    QCOMPARE(direct->LabelDirectControlMaxFlowUnit->text(), QStringLiteral("(not known yet)"));
    // Ticks the engine up to 100 times, 100 ms apart (about 10 s), until the unit label leaves its
    // placeholder, because the full scale only arrives in a later answer from the controller.
    for (int tick = 0; tick < 100 && direct->LabelDirectControlMaxFlowUnit->text() != QLatin1String("ml/min");
         ++tick) {
        f.Window->Core().TimerEngineTimer();
        QTest::qWait(100);
    }
    QCOMPARE(direct->LabelDirectControlMaxFlowUnit->text(), QStringLiteral("ml/min"));
    // 50 standard mL/min in the controller's own reference conditions, shown to five digits.
    const double fullScale = direct->RtDoubleEditDirectControlMaxFlow->Value();
    QVERIFY2(qAbs(fullScale - 50) < 0.5, qPrintable(QString::number(fullScale)));
    // Integer and fractional digits are captured separately, and together they may number at most
    // five: "49.999" passes with 2 + 3 digits, while "50.0000" would fail with 6.
    const QRegularExpression fiveDigits(QStringLiteral("^(\\d+)\\.?(\\d*)( ml/min)?$"));
    const QString maxText = direct->RtDoubleEditDirectControlMaxFlow->text();
    QRegularExpressionMatch shown = fiveDigits.match(maxText);
    QVERIFY2(shown.hasMatch() && (shown.captured(1) + shown.captured(2)).size() <= 5, qPrintable(maxText));
    // The setpoint is read as a percentage of full scale: 33.3333 % of about 50 gives about 16.67,
    // hence the check against fullScale / 3.
    TWindowFixture::Type(direct->RtDoubleEditDirectControlDesiredFlow, QStringLiteral("33.3333"));
    QCOMPARE(direct->RtDoubleEditDirectControlDesiredFlow->text(), QStringLiteral("33.3333")); // as typed
    const QString result = direct->LabelDirectControlResultingFlow->text();
    shown = fiveDigits.match(result);
    QVERIFY2(shown.hasMatch() && (shown.captured(1) + shown.captured(2)).size() <= 5, qPrintable(result));
    QVERIFY2(qAbs(result.section(QLatin1Char(' '), 0, 0).toDouble() - fullScale / 3) < 0.01,
             qPrintable(result));

    // A second search is refused with a message, and the three found rows stay.
    f.Action("Searchdevices1")->trigger();
    QCOMPARE(f.Messages().last(),
             QStringLiteral("Functionality to re-search for new devices is currently not "
                            "finished. Instead, connect new devices, restart the program, and do "
                            "a fresh device search."));
    QCOMPARE(f.Window->ListViewDevices->RowCount(), 3);
}

void SearchPumpTest::PumpConfigurationChecksFluidAndSyringe() {
    TEmulatorProcess emulator;
    TWindowFixture f;
    QVERIFY(SearchEmulated(emulator, f));
    TConfigureTab* tab = f.Window->TabSheetConfigure;
    f.ClickDevice(2);
    // For the pump row the pump fluid box and pump group show, while the gas box and flow unit
    // group are hidden. Index 0 means no fluid is chosen, so Apply refuses with a message.
    QVERIFY(tab->ComboBoxDeviceFluidPump->isVisible());
    QVERIFY(!tab->ComboBoxDeviceFluid->isVisible());
    QVERIFY(tab->GroupBoxConfigurePump->isVisible());
    QVERIFY(!tab->GroupBoxFlowUnit->isVisible());
    QCOMPARE(tab->ComboBoxDeviceFluidPump->currentIndex(), 0);
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("No fluid selected for Pump")});

    // A syringe that does not exist: refused, but name and fluid are applied.
    f.Captured.Clear();
    // Messages were emptied just before, so each step checks only its own messages; a 300 µL
    // syringe is refused, yet the name and fluid still apply and the state becomes Ready.
    tab->ComboBoxDeviceFluidPump->setCurrentIndex(1);
    tab->EditDeviceName->setText(QStringLiteral("Humidifier"));
    TWindowFixture::Type(tab->RtDoubleEditSyringeSizeµL, QStringLiteral("300"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Messages(), QStringList{QStringLiteral("Invalid syring volume, value ignored")});
    QCOMPARE(f.Cell(2, TDeviceListView::colState), QStringLiteral("Ready"));
    QCOMPARE(f.Cell(2, TDeviceListView::colNameRole), QStringLiteral("Humidifier"));
    QVERIFY(f.LogMessages().contains(QStringLiteral("Selected G(fluid)ID:1001")));
    QCOMPARE(tab->RtDoubleEditSyringeSizeµL->Value(), 12.5); // the found pump's syringe stays
    // The maximum flow follows the syringe: 1000 with the found 12.5 µL syringe, 62500 after 2500
    // µL is accepted below.
    QCOMPARE(f.Edit("RtDoubleEditDevMaxFlow")->Value(), 1000.0);

    f.Captured.Clear();
    TWindowFixture::Type(tab->RtDoubleEditSyringeSizeµL, QStringLiteral("2500"));
    QTest::mouseClick(f.Button("ButtonApplyConfiguration"), Qt::LeftButton);
    QCOMPARE(f.Messages(), QStringList());
    QCOMPARE(f.Edit("RtDoubleEditDevMaxFlow")->Value(), 62500.0);
    QCOMPARE(f.Window->TabSheetSegment->LabelSpecifiedFlowUnit->text(), QStringLiteral("µl/min"));
    QCOMPARE(tab->ComboBoxDeviceFluidPump->currentData().toInt(), 1001);

    // The pump's resulting flow is the dispense the pump can achieve.
    TWindowFixture::Type(f.Edit("RtDoubleEditSegmentFlow"), QStringLiteral("10"));
    // The typed 10 % of 62500 gives the desired 6250 shown in the label; the achievable value
    // after it is what the pump can really dispense.
    const QString result = f.Window->TabSheetSegment->LabelResultingFlowinSpecifiedUnit->text();
    QVERIFY2(result.startsWith(QStringLiteral("Desired/Achievable || 6250 / ")), qPrintable(result));
    QVERIFY(result.contains(QStringLiteral(" || Relative error:")));
    // No run of two spaces may appear anywhere in the label.
    QVERIFY(!result.contains(QStringLiteral("  ")));

    // A configured pump is not for the tools.
    emulator.ClearTranscript();
    // The transcript was cleared just before, so the check below shows the refused tool sent
    // nothing with that text to the pump.
    QTest::mouseClick(f.Button("ButtonChangeSyringe"), Qt::LeftButton);
    QCOMPARE(f.Messages().size(), 1);
    QVERIFY(f.Messages().first().startsWith(
        QStringLiteral("Cannot perform on already configured and running pump\n")));
    QVERIFY(!AnyFrameContains(emulator.Received("pump"), QStringLiteral("V4000")));
}

QTEST_MAIN(SearchPumpTest)
#include "SearchPumpTest.moc"
