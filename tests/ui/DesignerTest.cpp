// The "Designer" tab driven as an operator would: selecting devices, moving the time and the
// device sliders, typing times and flows.

#include "UiTestSupport.h"
#include "ui/DesignerTab.h"
#include "ui/GraphView.h"
#include "ui/HelpTexts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>

class DesignerTest : public QObject {
    Q_OBJECT
private slots:
    void BlocksAndTimeRangeFollowTheSelection();
    void TimeMovesSlidersFlowsAndMarker_data();
    void TimeMovesSlidersFlowsAndMarker();
    void DeviceSliderShowsItsFlowAndTheReportFollows();
    void PortWithUnderscoresFindsItsDeviceAndNeverChangesIt();
    void InvalidEntriesMoveNothing_data();
    void InvalidEntriesMoveNothing();
};

// The demo devices: COMX (50 ml/min, program ending at 4 minutes) and COMY (500 ml/min,
// ending at 8 minutes).
static void SelectBothDemoDevices(TWindowFixture& f) {
    QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
    f.ClickDevice(0);
    f.CtrlClickDevice(1);
    f.Window->PageControl1->setCurrentWidget(f.Window->TabSheet1);
    QCoreApplication::processEvents();
}

static const TDesignerBlock& Block(TWindowFixture& f, int k) {
    return f.Window->TabSheet1->Blocks().at(k);
}

void DesignerTest::BlocksAndTimeRangeFollowTheSelection() {
    TWindowFixture f;
    TDesignerTab* designer = f.Window->TabSheet1;
    QCOMPARE(f.Window->PageControl1->indexOf(designer), f.Window->PageControl1->count() - 1);
    QCOMPARE(f.Window->PageControl1->tabText(f.Window->PageControl1->count() - 1),
             QStringLiteral("Designer"));
    QVERIFY(!f.Window->PageControl1->tabIcon(f.Window->PageControl1->count() - 1).isNull());
    QVERIFY(designer->findChildren<QPushButton*>().isEmpty()); // nothing says it is unfinished
    QCOMPARE(designer->MemoMixDesigner->toPlainText(), TDesignerTab::NoDevicesText());
    QCOMPARE(designer->MixDesignGroupBox->title(), QStringLiteral("Time, m"));
    QCOMPARE(designer->GroupBoxMixDesignFlows->title(), QStringLiteral("Device flows"));

    SelectBothDemoDevices(f);
    QCOMPARE(designer->Blocks().size(), 2);
    QCOMPARE(designer->TrackBarDesignerTime->maximum(), 9);
    const QStringList ports{QStringLiteral("COMX"), QStringLiteral("COMY")};
    for (int k = 0; k < 2; ++k) {
        const TDesignerBlock& block = Block(f, k);
        QCOMPARE(block.Port, ports[k]);
        QCOMPARE(block.Slider->objectName(), QStringLiteral("TrackBarDesignerDynamic_") + ports[k]);
        QCOMPARE(block.Box->objectName(), QStringLiteral("DoubleEditDynamic_") + ports[k]);
        QCOMPARE(block.Label->text(), ports[k] + QStringLiteral(" - Unconfigured - ml/min"));
        QCOMPARE(block.Slider->maximum(), 100);
        QCOMPARE(block.Box->Value(), 0.0);
        // Blocks stack 93 design units apart, each below the one before.
        QVERIFY(block.Label->geometry().bottom() < block.Slider->geometry().top() + 1);
    }
    QVERIFY(Block(f, 1).Label->y() > Block(f, 0).Box->geometry().bottom());

    // Deselecting every device empties the flows area.
    f.CtrlClickDevice(1);
    f.CtrlClickDevice(0);
    QVERIFY(f.Window->SelectedPorts().isEmpty());
    QVERIFY(designer->Blocks().isEmpty());
    QVERIFY(designer->ScrollBoxFlow->widget()->findChildren<QWidget*>().isEmpty());
    QCOMPARE(designer->TrackBarDesignerTime->maximum(), 1);
    QCOMPARE(designer->MemoMixDesigner->toPlainText(), TDesignerTab::NoDevicesText());
}

void DesignerTest::TimeMovesSlidersFlowsAndMarker_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sliderMaximum");
    QTest::addColumn<int>("sliderPosition");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<int>("comxSlider");
    QTest::addColumn<double>("comxFlow");
    QTest::addColumn<int>("comySlider");
    QTest::addColumn<double>("comyFlow");
    // COMX at 2.75: "2.5 30 Ramp" then "3 50 Step" holds 30 until 3. COMY ramps from 100 at
    // 2.5 to 30 at 3.5: 82.5, whose slider goes to the even neighbour.
    QTest::newRow("2.75 m") << "MINUTE"
                            << "2.75" << 9 << 3 << 2.75 << 30 << 15.0 << 82 << 412.5;
    QTest::newRow("12.5 m") << "MINUTE"
                            << "12.5" << 13 << 12 << 12.5 << 0 << 0.0 << 0 << 0.0;
    // In hours the box and the slider count hours: 0.05 h = 3 minutes (a Step holds up to its time).
    QTest::newRow("0.05 h") << "HOUR"
                            << "0.05" << 1 << 0 << 3.0 << 30 << 15.0 << 65 << 325.0;
    QTest::newRow("1.5 h") << "HOUR"
                           << "1.5" << 2 << 2 << 90.0 << 0 << 0.0 << 0 << 0.0;
}

void DesignerTest::TimeMovesSlidersFlowsAndMarker() {
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(int, sliderMaximum);
    QFETCH(int, sliderPosition);
    QFETCH(double, minutes);
    QFETCH(int, comxSlider);
    QFETCH(double, comxFlow);
    QFETCH(int, comySlider);
    QFETCH(double, comyFlow);

    TWindowFixture f;
    TDesignerTab* designer = f.Window->TabSheet1;
    f.Window->SetTimeUnit(unit);
    SelectBothDemoDevices(f);
    TWindowFixture::Type(designer->RtDoubleEditDesignMixTime, typed);

    QCOMPARE(designer->RtDoubleEditDesignMixTime->Value(), typed.toDouble());
    QCOMPARE(designer->TrackBarDesignerTime->maximum(), sliderMaximum);
    QCOMPARE(designer->TrackBarDesignerTime->value(), sliderPosition);
    QCOMPARE(Block(f, 0).Slider->value(), comxSlider);
    QCOMPARE(Block(f, 0).Box->Value(), comxFlow);
    QCOMPARE(Block(f, 1).Slider->value(), comySlider);
    QCOMPARE(Block(f, 1).Box->Value(), comyFlow);

    // The marker stands at that moment on the graph's own time base, mostly transparent red.
    TGraphView* graph = f.Window->RtGraph2DMain;
    QCOMPARE(graph->XMinutes(graph->TimeHighlight()), (QVector<double>{minutes, minutes, minutes}));
    QCOMPARE(graph->TimeHighlight()->pen().color(), QColor(255, 0, 0, 30));
    QCOMPARE(graph->TimeHighlight()->pen().widthF(), 10.0);
    QVERIFY(designer->MemoMixDesigner->toPlainText().startsWith(QStringLiteral("At ") + typed));

    // Another time unit shows the same moment.
    const bool hours = unit == QLatin1String("HOUR");
    f.Window->SetTimeUnit(hours ? QStringLiteral("MINUTE") : QStringLiteral("HOUR"));
    QCOMPARE(designer->MixDesignGroupBox->title(),
             hours ? QStringLiteral("Time, m") : QStringLiteral("Time, h"));
    QCOMPARE(designer->RtDoubleEditDesignMixTime->Value() * f.Window->TimeUnitFactor(), minutes);
    QCOMPARE(graph->XMinutes(graph->TimeHighlight()).first(), minutes);
    QCOMPARE(Block(f, 1).Box->Value(), comyFlow);

    // Moving the time slider moves the box and with it the devices.
    designer->TrackBarDesignerTime->setFocus();
    designer->TrackBarDesignerTime->setValue(1);
    QCOMPARE(designer->RtDoubleEditDesignMixTime->Value(), 1.0);
    QCOMPARE(graph->XMinutes(graph->TimeHighlight()).first(), f.Window->TimeUnitFactor());
}

void DesignerTest::DeviceSliderShowsItsFlowAndTheReportFollows() {
    TWindowFixture f;
    TDevicesLocal& devices = f.Window->Core().MutableDevicesLocal();
    devices[devices.DeviceIndexByPort(QStringLiteral("COMX"))].FluidID = 8; // N2, 50 ml/min
    devices[devices.DeviceIndexByPort(QStringLiteral("COMY"))].FluidID = 1; // Ar, 500 ml/min
    TDesignerTab* designer = f.Window->TabSheet1;
    SelectBothDemoDevices(f);
    QCOMPARE(Block(f, 0).Label->text(), QStringLiteral("COMX - N2 - ml/min"));

    // Wherever the mouse was last, the report follows the sliders.
    Hover(designer->MemoMixDesigner->viewport());
    Block(f, 0).Slider->setValue(20);
    QCOMPARE(Block(f, 0).Box->Value(), 10.0);
    Block(f, 1).Slider->setValue(10);
    QCOMPARE(Block(f, 1).Box->Value(), 50.0);
    const QString report = designer->MemoMixDesigner->toPlainText();
    QVERIFY2(report.contains(QStringLiteral("COMX: N2, 10 ml/min")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("COMY: Ar, 50 ml/min")), qPrintable(report));
    // One part nitrogen to five parts argon, by moles; the total mass flow of both.
    const QRegularExpression nitrogen(QStringLiteral("\\n  N2 +16\\.6[67] %\\n"));
    const QRegularExpression argon(QStringLiteral("\\n  Ar +83\\.3[34] %\\n"));
    QVERIFY2(report.contains(nitrogen) && report.contains(argon), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("  Total flow 0.")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("  Volumetric flows, ml/min:")));
    QVERIFY(!report.contains(QStringLiteral("Mixture has fluid")));

    // Moving one slider changes the report; with no flow at all there is no mixture.
    Block(f, 1).Slider->setValue(0);
    const QString nitrogenOnly = designer->MemoMixDesigner->toPlainText();
    QVERIFY(nitrogenOnly.contains(QStringLiteral("COMY: Ar, 0 ml/min")));
    QVERIFY2(nitrogenOnly.contains(QStringLiteral("\n  N2              100.00 %\n")),
             qPrintable(nitrogenOnly));
    Block(f, 0).Slider->setValue(0);
    QVERIFY(designer->MemoMixDesigner->toPlainText().contains(
        QStringLiteral("No flow at this moment: there is no mixture to show.")));
    QVERIFY(f.Messages().isEmpty());
}

void DesignerTest::PortWithUnderscoresFindsItsDeviceAndNeverChangesIt() {
    TWindowFixture f;
    TDevicesLocal& devices = f.Window->Core().MutableDevicesLocal();
    TDeviceInfo device;
    QVERIFY(devices.GetDeviceByPort(QStringLiteral("COMY"), device));
    device.COMPort = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0");
    device.DevType = dtMFCA;
    device.FluidID = 1; // Ar
    device.SegmentProgram = QStringLiteral("2.5 30 Ramp\r\n3 50 Step");
    devices.Append(device);
    f.Window->DeviceListAddRow(device.COMPort, {"Unknown", "Alicat", "MFC", "Cathode"});
    QList<TDeviceInfo> before(devices.begin(), devices.end());

    QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
    f.ClickDevice(2);
    TDesignerTab* designer = f.Window->TabSheet1;
    f.Window->PageControl1->setCurrentWidget(designer);
    QCoreApplication::processEvents();
    QCOMPARE(designer->Blocks().size(), 1);
    const TDesignerBlock& block = Block(f, 0);
    QCOMPARE(block.Box->objectName(), QStringLiteral("DoubleEditDynamic_") + device.COMPort);
    // The name the device list shows, whole.
    QCOMPARE(block.Label->text(), QStringLiteral("FTDI FT232R USB UART A1 - Ar - ml/min"));
    QCOMPARE(designer->TrackBarDesignerTime->maximum(), 4);

    TWindowFixture::Type(designer->RtDoubleEditDesignMixTime, QStringLiteral("2.75"));
    QCOMPARE(block.Slider->value(), 30);
    QCOMPARE(block.Box->Value(), 150.0);
    block.Slider->setValue(50);
    QCOMPARE(block.Box->Value(), 250.0);

    // Its slider says what moving it does, and that it changes no device (F1 on it).
    block.Slider->setFocus();
    QTest::keyClick(block.Slider, Qt::Key_F1);
    QVERIFY2(f.Window->ShownHelpText().contains(QStringLiteral("the device itself is not changed")),
             qPrintable(f.Window->ShownHelpText()));

    // Its flow box has the flow-box help; a key released in it rewrites the report.
    Hover(block.Box);
    QCOMPARE(f.Window->LastHoveredName(), block.Box->objectName());
    QCOMPARE(f.Window->ShownHelpText(),
             QStringLiteral("Manually entering the flow gives more precission, allowing fractions."));
    designer->MemoMixDesigner->clear();
    TWindowFixture::Type(block.Box, QStringLiteral("123.4"));
    QCOMPARE(block.Box->Value(), 123.4);
    QVERIFY(designer->MemoMixDesigner->toPlainText().contains(
        QStringLiteral("FTDI FT232R USB UART A1: Ar, 123.4 ml/min")));

    // Nothing of the device table changed.
    QCOMPARE(devices.Count(), int(before.size()));
    for (int i = 0; i < devices.Count(); ++i) {
        QCOMPARE(devices[i].SegmentProgram, before[i].SegmentProgram);
        QCOMPARE(devices[i].Setpoint_pct, before[i].Setpoint_pct);
        QCOMPARE(devices[i].Setpoint_gui, before[i].Setpoint_gui);
        QCOMPARE(int(devices[i].ControlMode), int(before[i].ControlMode));
        QCOMPARE(devices[i].FluidID, before[i].FluidID);
    }
}

void DesignerTest::InvalidEntriesMoveNothing_data() {
    QTest::addColumn<bool>("flowBox"); // typed into COMY's flow box instead of the time box
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("shownMinutes"); // the moment the designer shows afterwards
    QTest::addColumn<QString>("range");
    // The designer stood at 2.75 minutes. Each valid text on the way is shown as it is typed
    // ("1" and "10" of "1e10"); an invalid one leaves the designer where it was.
    QTest::newRow("time with comma") << false << "3,5" << true << 3.5 << "from 0 to 1000000000";
    QTest::newRow("time with unit") << false << "2,75 m" << false << 2.75 << "from 0 to 1000000000";
    QTest::newRow("negative time") << false << "-1" << false << 2.75 << "from 0 to 1000000000";
    QTest::newRow("letters") << false << "abc" << false << 2.75 << "from 0 to 1000000000";
    QTest::newRow("time too large") << false << "1e10" << false << 10.0 << "from 0 to 1000000000";
    QTest::newRow("flow with comma") << true << "250,5" << true << 2.75 << "from 0 to 500";
    QTest::newRow("flow above maximum") << true << "600" << false << 2.75 << "from 0 to 500";
    QTest::newRow("negative flow") << true << "-5" << false << 2.75 << "from 0 to 500";
}

void DesignerTest::InvalidEntriesMoveNothing() {
    QFETCH(bool, flowBox);
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(double, shownMinutes);
    QFETCH(QString, range);

    TWindowFixture f;
    TDesignerTab* designer = f.Window->TabSheet1;
    TGraphView* graph = f.Window->RtGraph2DMain;
    SelectBothDemoDevices(f);
    TRtDoubleEdit* time = designer->RtDoubleEditDesignMixTime;
    TWindowFixture::Type(time, QStringLiteral("2.75"));
    // What the designer shows at that moment, to compare with after the entry.
    TWindowFixture::Type(time, QString::number(shownMinutes));
    const int timeSlider = designer->TrackBarDesignerTime->value();
    const int comxSlider = Block(f, 0).Slider->value();
    const int comySlider = Block(f, 1).Slider->value();
    const double comxFlow = Block(f, 0).Box->Value();
    TWindowFixture::Type(time, QStringLiteral("2.75"));

    TRtDoubleEdit* box = flowBox ? Block(f, 1).Box : time;
    TWindowFixture::Type(box, typed);
    QCOMPARE(box->text(), typed);
    QCOMPARE(box->EntryValid(), valid);
    if (!valid) {
        QVERIFY2(box->toolTip().contains(range), qPrintable(box->toolTip()));
        QVERIFY2(box->InvalidEntryMessage().startsWith(flowBox ? QStringLiteral("COMY - ")
                                                               : QStringLiteral("Time, m: ")),
                 qPrintable(box->InvalidEntryMessage()));
    }
    QCOMPARE(graph->XMinutes(graph->TimeHighlight()).first(), shownMinutes);
    QCOMPARE(designer->TrackBarDesignerTime->value(), timeSlider);
    QCOMPARE(Block(f, 0).Slider->value(), comxSlider);
    QCOMPARE(Block(f, 0).Box->Value(), comxFlow);
    QCOMPARE(Block(f, 1).Slider->value(), comySlider);

    // Another time unit keeps the moment shown and leaves an invalid time as typed.
    f.Window->SetTimeUnit(QStringLiteral("HOUR"));
    QCOMPARE(graph->XMinutes(graph->TimeHighlight()).first(), shownMinutes);
    QCOMPARE(designer->TrackBarDesignerTime->value(), qRound(shownMinutes / 60));
    if (!flowBox && !valid)
        QCOMPARE(time->text(), typed);
    else
        QCOMPARE(time->Value() * 60, shownMinutes);
}

QTEST_MAIN(DesignerTest)
#include "DesignerTest.moc"
