// Graphs saved as pictures (the menu's three kinds, the picture beside a data log at close)
// and the MQTT broker settings dialog.

#include "UiTestSupport.h"
#include "ui/FeedSettingsDialog.h"
#include "ui/GraphView.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSpinBox>

class GraphPictureFeedDialogTest : public QObject {
    Q_OBJECT
private slots:
    void TheThreeKindsAreWholePicturesOfTheGraph();
    void AFailedSaveSaysWhy();
    void CloseLeavesAPictureBesideItsDataLog();
    void BrokerSettingsDialog();

private:
    // Pixels of a colour (within a small tolerance: the line is drawn with smoothing).
    static int CountColour(const QImage& image, QColor colour) {
        // Scans every pixel, so the cost grows with the picture's area: a picture at twice the
        // scale takes about four times as long.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Each channel must lie within 23 of the target. For example, (140, 10, 140)
                // counts as purple (differences 12, 10, 12), but (160, 0, 128) does not, because
                // its red is off by 32.
                if (qAbs(pixel.red() - colour.red()) < 24 && qAbs(pixel.green() - colour.green()) < 24 &&
                    qAbs(pixel.blue() - colour.blue()) < 24)
                    ++count;
            }
        return count;
    }
};

void GraphPictureFeedDialogTest::TheThreeKindsAreWholePicturesOfTheGraph() {
    TWindowFixture f;
    f.ClickDevice(0); // draws COMX's segment program in its colour (purple)
    // The graph's strip at 1280 x 800 is wide and low: the picture keeps the width, in 16:9.
    const QSize shown = f.Window->RtGraph2DMain->Plot()->size();
    // This is the precondition for the next line: the strip is lower than 16:9, so the picture's
    // height comes from its width rather than from the screen.
    QVERIFY(shown.width() > 1000 && shown.height() < shown.width() * 9 / 16);
    // Expected picture size. For example, a 1200-pixel-wide strip gives 1200 x 675 (1200 * 9 / 16,
    // with integer division).
    const QSize screen(shown.width(), shown.width() * 9 / 16);
    // A large size passes through unchanged, while the tiny 100 x 30 comes out as 800 x 450.
    QCOMPARE(GraphPictureSize(QSize(2000, 1200)), QSize(2000, 1200));
    QCOMPARE(GraphPictureSize(QSize(100, 30)), QSize(800, 450));

    const QString png = f.Folder.filePath(QStringLiteral("graph.png"));
    const QString png2x = f.Folder.filePath(QStringLiteral("graph 2x.png"));
    const QString pdf = f.Folder.filePath(QStringLiteral("graph.pdf"));
    // Each kind goes to its own file in the fixture's folder. The log reports the saved path with
    // native separators, so the expected message is built the same way.
    QVERIFY(f.Window->SaveGraphAs(png, gpkPng));
    QVERIFY(f.Window->SaveGraphAs(png2x, gpkPng2x));
    QVERIFY(f.Window->SaveGraphAs(pdf, gpkPdf));
    QVERIFY(f.LogMessages().contains(QStringLiteral("Graph saved: ") + QDir::toNativeSeparators(pdf)));
    // Whatever the picture draws, the window's own graph must not be left showing a legend after
    // saving.
    QVERIFY2(!f.Window->RtGraph2DMain->Plot()->legend->visible(),
             "the picture's legend stays out of the window");
    // The copies left in the screenshot folder are only for viewing; nothing is asserted about
    // them.
    if (!qEnvironmentVariableIsEmpty("PELORIX_SCREENSHOTS")) {
        QFile::copy(png2x, qEnvironmentVariable("PELORIX_SCREENSHOTS") + QStringLiteral("/graph-2x.png"));
        f.Window->grab().save(qEnvironmentVariable("PELORIX_SCREENSHOTS") + QStringLiteral("/window.png"));
    }

    const QImage image(png);
    QVERIFY(!image.isNull());
    // The 1x PNG has exactly the 16:9 size derived from the strip's width, and the 2x one is
    // double in both directions.
    QCOMPARE(image.size(), screen);
    const QImage image2x(png2x);
    QCOMPARE(image2x.size(), screen * 2);
    // Not blank: the program's line, the axes' captions in dark red and their numbers in dark blue.
    for (const QImage& picture : {image, image2x}) {
        QVERIFY2(CountColour(picture, QColor(128, 0, 128)) > 100, "no segment line");
        QVERIFY2(CountColour(picture, QColor(139, 0, 0)) > 20, "no axis caption");
        QVERIFY2(CountColour(picture, QColor(0, 0, 139)) > 20, "no tick numbers");
    }
    // At twice the scale the line is both longer and thicker, so its pixel count nears four times
    // the 1x count; requiring more than three times allows for smoothing.
    QVERIFY(CountColour(image2x, QColor(128, 0, 128)) > 3 * CountColour(image, QColor(128, 0, 128)));

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // Only the PDF's header and trailer markers and a minimum size are checked, not what is drawn.
    QVERIFY(data.startsWith("%PDF-"));
    QVERIFY(data.trimmed().endsWith("%%EOF"));
    QVERIFY2(data.size() > 2000, "a PDF with nothing drawn");
}

void GraphPictureFeedDialogTest::AFailedSaveSaysWhy() {
    TWindowFixture f;
    // The subfolder does not exist, so the save must fail and leave no file behind.
    const QString path = f.Folder.filePath(QStringLiteral("missing/graph.png"));
    QVERIFY(!f.Window->SaveGraphAs(path, gpkPng));
    // filter() keeps the log lines that contain the prefix, the native path and ": "; exactly one
    // must match.
    const QStringList failures =
        f.LogMessages().filter(QStringLiteral("Saving the graph picture failed: ") +
                               QDir::toNativeSeparators(path) + QStringLiteral(": "));
    QCOMPARE(failures.size(), 1);
    // The prefix is 33 characters, so the line must exceed 33 + path length + 3. That means text
    // beyond the ": " must follow, which is the reason.
    QVERIFY2(failures.first().size() >
                 QStringLiteral("Saving the graph picture failed: ").size() + path.size() + 3,
             "no reason given");
    QVERIFY(!QFile::exists(path));
}

void GraphPictureFeedDialogTest::CloseLeavesAPictureBesideItsDataLog() {
    TWindowFixture f;
    const QString logs = f.Window->Core().Folders().Logs();
    f.Window->Core().DataTableColumns(); // a table with something in it to save
    // Closing the window is what writes the OnClose data log and its picture into the logs folder.
    f.Window->close();
    const QStringList logFiles =
        QDir(logs).entryList({QStringLiteral("* log OnClose.*")}, QDir::Files, QDir::Name);
    QCOMPARE(logFiles, (QStringList{QStringLiteral("2024-07-31 14_05 log OnClose.png"),
                                    QStringLiteral("2024-07-31 14_05 log OnClose.txt")}));
    const QImage picture(QDir(logs).filePath(logFiles.first()));
    // The picture beside the log uses the same sizing rule as the menu's saves, applied to the
    // graph's current plot size.
    QCOMPARE(picture.size(), GraphPictureSize(f.Window->RtGraph2DMain->Plot()->size()));
    QVERIFY(CountColour(picture, QColor(139, 0, 0)) > 20);
}

void GraphPictureFeedDialogTest::BrokerSettingsDialog() {
    TWindowFixture f;
    // Both menu actions must exist under these object names.
    QVERIFY(f.Action(QStringLiteral("Mqttbroker1")));
    QVERIFY(f.Action(QStringLiteral("Savegraphas1")));

    TFeedSettings given;
    given.Host = QStringLiteral("broker.lab");
    given.User = QStringLiteral("bench1");
    given.Password = QStringLiteral("s3cret");
    TFeedSettingsDialog dialog(given, f.Window.get());
    QCOMPARE(dialog.EditPassword->echoMode(), QLineEdit::Password);
    QVERIFY(!dialog.EditCaFile->isEnabled());
    // Turning TLS on sets the port to 8883 and enables the CA file field, although the test never
    // touches the port.
    dialog.CheckBoxTls->setChecked(true);
    QCOMPARE(dialog.SpinPort->value(), 8883); // the usual TLS port follows the choice
    QVERIFY(dialog.EditCaFile->isEnabled());

    dialog.CheckBoxEnabled->setChecked(true);
    dialog.EditHost->clear();
    // The dialog is shown first, so that isVisible() after accept() tells whether it closed.
    dialog.show();
    // With publishing on and no host, accept() must keep the dialog open and explain why in
    // LabelFeedProblem.
    dialog.accept();
    QVERIFY2(dialog.isVisible(), "OK with no host while publishing is on");
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("LabelFeedProblem"))->text(),
             QStringLiteral("Cannot publish: no broker host is given."));
    if (!qEnvironmentVariableIsEmpty("PELORIX_SCREENSHOTS"))
        dialog.grab().save(qEnvironmentVariable("PELORIX_SCREENSHOTS") + QStringLiteral("/feed-dialog.png"));

    // The host is given with spaces around it, while the expected settings keep the unspaced host,
    // so the dialog must trim it.
    dialog.EditHost->setText(QStringLiteral(" broker.lab "));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only Enabled, Tls and Port differ from the given settings; the user and password come back
    // unchanged.
    TFeedSettings expected = given;
    expected.Enabled = true;
    expected.Tls = true;
    expected.Port = 8883;
    QCOMPARE(dialog.Settings(), expected);
}

QTEST_MAIN(GraphPictureFeedDialogTest)
#include "GraphPictureFeedDialogTest.moc"
