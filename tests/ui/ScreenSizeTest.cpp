// The window at 1280x800, as an operator with a small screen sees it: the controls of every tab
// lie whole inside it, and the log pane shows a line of a hundred characters in one piece.
// With PELORIX_SCREENSHOTS naming a folder, a picture of each tab is saved there to look at.

#include "UiTestSupport.h"
#include "ui/DesignerTab.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

class ScreenSizeTest : public QObject {
    Q_OBJECT
private slots:
    void EveryTabShowsItsControlsWhole();
    void TheLogPaneShowsALongLineWhole();
};

// Inside a scroll area a control may lie beyond the visible part: the area scrolls to it.
static bool Scrolled(const QWidget* widget, const QWidget* page) {
    for (const QWidget* w = widget->parentWidget(); w && w != page; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    return false;
}

void ScreenSizeTest::EveryTabShowsItsControlsWhole() {
    TWindowFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
    QCOMPARE(f.Window->size(), QSize(1280, 800));
    // Two devices with gases selected, so that the designer has its blocks and a mixture.
    TDevicesLocal& devices = f.Window->Core().MutableDevicesLocal();
    devices[0].FluidID = 8; // N2
    devices[1].FluidID = 1; // Ar
    f.ClickDevice(0);
    f.CtrlClickDevice(1);
    for (const TDesignerBlock& block : f.Window->TabSheet1->Blocks())
        block.Slider->setValue(20);
    const QString shots = qEnvironmentVariable("PELORIX_SCREENSHOTS");
    QTabWidget* tabs = f.Window->PageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QWidget* page = tabs->currentWidget();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")) || Scrolled(w, page))
                continue;
            const QRect area(w->mapTo(page, QPoint(0, 0)), w->size());
            QVERIFY2(page->rect().contains(area), qPrintable(tabs->tabText(i) + QStringLiteral(": ") +
                                                             w->objectName() + QStringLiteral(" cut")));
            // A caption on one line shows whole.
            if (auto* label = qobject_cast<QLabel*>(w);
                label && !label->wordWrap() && !label->text().isEmpty())
                QVERIFY2(label->width() >= label->minimumSizeHint().width(),
                         qPrintable(tabs->tabText(i) + QStringLiteral(": ") + label->text()));
        }
        if (!shots.isEmpty())
            QVERIFY(f.Window->grab().save(
                QDir(shots).filePath(QStringLiteral("tab%1-%2.png").arg(i).arg(tabs->tabText(i)))));
    }
}

void ScreenSizeTest::TheLogPaneShowsALongLineWhole() {
    TWindowFixture f;
    QVERIFY(QTest::qWaitForWindowActive(f.Window.get()));
    f.ClearLog();
    // A line as long as one naming a by-id port path.
    // A line of a hundred characters with its time stamp, as long as one naming a by-id port.
    const QString line = QStringLiteral(
        "Full scale of MFC on /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K-if00: 49.99 ml/min");
    QCOMPARE(line.size() + 13, 100);
    f.Window->MM(line);
    QCoreApplication::processEvents();
    TMemo* pane = f.Window->MemoMain;
    const QTextBlock block = pane->document()->findBlockByNumber(0);
    QVERIFY(block.text().endsWith(line));
    QCOMPARE(block.layout()->lineCount(), 1);
    // A longer one wraps rather than running off the pane, and the newest line is in view.
    f.Window->MM(line + QLatin1Char(' ') + line);
    QCoreApplication::processEvents();
    const QTextBlock second = pane->document()->findBlockByNumber(1);
    QVERIFY(second.layout()->lineCount() > 1);
    QCOMPARE(pane->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(pane->verticalScrollBar()->value(), pane->verticalScrollBar()->maximum());
}

QTEST_MAIN(ScreenSizeTest)
#include "ScreenSizeTest.moc"
