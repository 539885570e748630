// The help pane: real mouse moves over the window, F1, and how the pane renders the markup.

#include "UiTestSupport.h"
#include "ui/ColorPicker.h"
#include "ui/GraphView.h"
#include "ui/HelpMarkup.h"
#include "ui/HelpTexts.h"
#include "ui/SegmentTab.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// The text shown for a control without help of its own, and also for an unknown or empty name.
static const QString GeneralHint =
    QStringLiteral("Hover mouse over items (or adjacent labels) to see help, tips and information.");

// The window tests each build a fixture and drive real mouse moves through Hover. The markup tests
// render into a standalone document, with no window.
class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void MouseMovesShowTheTextOfTheControl();
    void ControlsWithoutMouseMoveLeaveThePane();
    void FluidListShowsItsExplanationOnEnter();
    void F1ShowsTheHelpOfTheFocusedControl();
    void TableRulesForNamesWithoutARow();
    void InlineTagsInAnyLetterCase();
    void FramedBlocksHaveTheirSidesColourMarginAndPadding();
    void RulesHaveTheirWidth();
    void LongTextsWrapInThePane();
};

void HelpTest::MouseMovesShowTheTextOfTheControl() {
    TWindowFixture f;
    TGUIF* w = f.Window.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->TuloHTMLTextTips->document()->isEmpty()); // nothing until the mouse moves

    TDeviceListView* list = w->ListViewDevices;
    // The second device row. Its rectangle is in viewport coordinates, which is why the viewport
    // is the target.
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    // Each case gives the widget under the mouse, a point passed to Hover as given, the control
    // expected to be reported as last hovered, and the exact help text.
    struct TCase {
        QWidget* Target; // where the mouse is
        QPoint At;
        QString Name; // the control that answers
        QString Text;
    };
    // Hovering a viewport reports its owning view, such as ListViewDevices or MemoMain, while a
    // label reports itself.
    const TCase cases[] = {
        {f.Button("ButtonApplyConfiguration"),
         {-1, -1},
         "ButtonApplyConfiguration",
         HelpTextFor("ButtonApplyConfiguration")},
        {list->viewport(), row.center(), "ListViewDevices",
         "List of available devices. Many actions can be applied to multiple devices at once. To select "
         "multiple devices use <B>ctrl</B> or <B>shift</B> with <B>left mouse</B> click. For actions "
         "affecting only one device, the the last item selected has focus. Selected items are marked with "
         "hollow diamond. Focused row is marked with solid diamond."},
        {w->RtGraph2DMain->Plot(),
         {-1, -1},
         "RtGraph2DMain",
         "<B>Drag</B> on graph to zoom. <B>Click</B> outside axes to unzoom. <B>Drag the splitter</B> "
         "below to re-arrange form size proportions, to enlarge the graph"},
        {w->MemoMain->viewport(),
         {-1, -1},
         "MemoMain",
         "Log and feedback of software use. The newest line is at the bottom; long lines wrap. <B>Select</B> "
         "text and press <B>Ctrl+C</B> to copy it. Drag the splitter beside it to widen the log."},
        {w->TabSheetConfigure->LabelColor,
         {-1, -1},
         "LabelColor",
         "Select unique color for this device. Supports also <B>transparent colors</B>. More info available "
         "on mouseover popups on the color-picker component."},
        // A control without a row still becomes the last hovered one.
        {w->TabSheetConfigure->EditDeviceName, {-1, -1}, "EditDeviceName", GeneralHint},
        {w->TuloHTMLTextTips->viewport(), {-1, -1}, "TuloHTMLTextTips", HelpTextFor("TuloHTMLTextTips")},
    };
    // The cases run in order in one window, so each one checks that the new hover replaces the
    // previous text, and that the pane renders it as non-empty.
    for (const TCase& c : cases) {
        Hover(c.Target, c.At);
        QCOMPARE(w->LastHoveredName(), c.Name);
        QCOMPARE(w->ShownHelpText(), c.Text);
        QVERIFY(!w->TuloHTMLTextTips->toPlainText().isEmpty());
    }

    // The background of another tab.
    w->PageControl1->setCurrentWidget(w->TabSheetSegment);
    // The page's own background reports the page itself and gives the general hint.
    Hover(w->TabSheetSegment, QPoint(1, 1));
    QCOMPARE(w->LastHoveredName(), QStringLiteral("TabSheetSegment"));
    QCOMPARE(w->ShownHelpText(), GeneralHint);
}

void HelpTest::ControlsWithoutMouseMoveLeaveThePane() {
    TWindowFixture f;
    TGUIF* w = f.Window.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // A known text is set first, so the later hovers can be shown to leave it unchanged.
    Hover(w->TabSheetConfigure->LabelColor);
    const QString colourTip = w->ShownHelpText();

    QWidget* picker = w->TabSheetConfigure->RtColorPickComboDeviceColor;
    // The picker, its inside and three splitter handles all leave both the last hovered name and
    // the text alone.
    Hover(picker, QPoint(2, 2));
    Hover(picker);
    Hover(w->SplitterMain->handle(1));
    Hover(w->SplitterMiddle->handle(1));
    Hover(w->SplitterMain->handle(2));
    QCOMPARE(w->LastHoveredName(), QStringLiteral("LabelColor"));
    QCOMPARE(w->ShownHelpText(), colourTip);

    // The radio group of the segment tab, on its own button and on its frame.
    w->PageControl1->setCurrentWidget(w->TabSheetSegment);
    QWidget* radioGroup = w->TabSheetSegment->RadioGroupSegmentTerminationType;
    // One point near the bottom of the group's frame and one on a radio button; neither may
    // replace the colour tip.
    Hover(radioGroup, QPoint(3, radioGroup->height() - 3));
    Hover(radioGroup->findChild<QRadioButton*>());
    QCOMPARE(w->LastHoveredName(), QStringLiteral("LabelColor"));
    QCOMPARE(w->ShownHelpText(), colourTip);
}

void HelpTest::FluidListShowsItsExplanationOnEnter() {
    TWindowFixture f;
    TGUIF* w = f.Window.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    Hover(w->TabSheetConfigure->LabelFluid);
    QCOMPARE(w->LastHoveredName(), QStringLiteral("LabelFluid"));

    QComboBox* fluids = w->TabSheetConfigure->ComboBoxDeviceFluid;
    // Entering the fluid list shows its own text, but the last hovered name stays LabelFluid.
    Hover(fluids, QPoint(5, 5));
    QCOMPARE(w->ShownHelpText(), FluidListHelpText());
    Hover(fluids); // moving inside keeps it
    QCOMPARE(w->ShownHelpText(), FluidListHelpText());
    QCOMPARE(w->LastHoveredName(), QStringLiteral("LabelFluid"));
    // The pane shows plain text taken from that help, so the markup was rendered rather than shown
    // raw.
    QVERIFY(w->TuloHTMLTextTips->toPlainText().contains(QStringLiteral("Typed-in characters search")));
}

void HelpTest::F1ShowsTheHelpOfTheFocusedControl() {
    TWindowFixture f;
    TGUIF* w = f.Window.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // setFocus() makes a widget the application's focus widget only in an active window, and F1 is
    // sent to that focus widget.
    w->activateWindow();
    // This sets a last hovered name, which the F1 presses must not change; it is checked after the
    // loop.
    Hover(w->MemoMain->viewport());

    struct TCase {
        QWidget* Focus;
        QString Text;
    };
    const TCase cases[] = {
        {f.Button("ButtonApplyConfiguration"), HelpTextFor("ButtonApplyConfiguration")},
        {w->ListViewDevices, HelpTextFor("ListViewDevices")},
        {w->TabSheetConfigure->ComboBoxDeviceFluid, FluidListHelpText()},
        {w->TabSheetConfigure->EditDeviceName, GeneralHint},
    };
    for (const TCase& c : cases) {
        c.Focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // The text follows the focused control: for example, the fluid list gives its list text
        // and the name field gives the general hint.
        QCOMPARE(w->ShownHelpText(), c.Text);
    }
    QCOMPARE(w->LastHoveredName(), QStringLiteral("MemoMain"));
}

void HelpTest::TableRulesForNamesWithoutARow() {
    // A name made of a fixed start and a device path still resolves to a text.
    QCOMPARE(HelpTextFor(QStringLiteral("DoubleEditDynamic_/dev/serial/by-id/usb-FTDI_A1")),
             QStringLiteral("Manually entering the flow gives more precission, allowing fractions."));
    QCOMPARE(
        HelpTextFor(QStringLiteral("ScrollBoxFlow")),
        QStringLiteral("Set the flow for this device. Trackbar reacts to mouse wheel and changes the time "
                       "value between 0 and the largest flow possible with the device."));
    // Names match exactly, letter case included.
    QCOMPARE(HelpTextFor(QStringLiteral("memomain")), GeneralHint);
    // An empty name gives the general hint, just as an unknown one does.
    QCOMPARE(HelpTextFor(QString()), GeneralHint);
}

// The document the pane shows for a piece of markup.
static std::unique_ptr<QTextDocument> Rendered(const QString& markup) {
    // The markup is turned into HTML and loaded into a fresh document, which the caller owns
    // through the unique_ptr.
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(HelpMarkupToHtml(markup));
    return document;
}

// The character format at the first occurrence of a text.
static QTextCharFormat FormatOf(const QTextDocument& document, const QString& text) {
    // This is a case-sensitive search from the start; a text that is not found only triggers a
    // warning naming it.
    QTextCursor cursor = document.find(text, 0, QTextDocument::FindCaseSensitively);
    if (cursor.isNull())
        qWarning() << "not rendered:" << text;
    return cursor.charFormat();
}

// Walks the child frames recursively, so tables nested at any depth are collected in document
// order.
static QList<QTextTable*> Tables(QTextFrame* frame) {
    QList<QTextTable*> tables;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
        tables.append(Tables(child));
    }
    return tables;
}

// The fixed rules of a document: where they stand and how wide they are drawn.
struct TRuleImage {
    // The cursor position just before the image character.
    int Position;
    // The width set on the image format.
    qreal Width;
};
// charFormat() describes the character before a cursor, so the copy moved one step ahead reads the
// character at the loop cursor's position.
static QList<TRuleImage> RuleImages(QTextDocument& document) {
    QList<TRuleImage> rules;
    for (QTextCursor cursor(&document); !cursor.atEnd(); cursor.movePosition(QTextCursor::NextCharacter)) {
        QTextCursor next = cursor;
        next.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat format = next.charFormat();
        if (!format.isImageFormat())
            continue;
        const QTextImageFormat image = format.toImageFormat();
        // The pane can draw it: the picture behind it loads.
        const QVariant picture = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
        // The resource may come back as bytes or as a QImage, so both are tried. A picture that
        // loads neither way is only warned about and not counted, which makes the count checks
        // fail.
        if (QImage::fromData(picture.toByteArray()).isNull() && picture.value<QImage>().isNull())
            qWarning() << "rule picture does not load";
        else
            rules.append({cursor.position(), image.width()});
    }
    return rules;
}

void HelpTest::InlineTagsInAnyLetterCase() {
    const auto doc =
        Rendered(QStringLiteral("<B>bold</B> <b>Bold</b> <BC:#FF0000>red</BC> <bc:#00FF00>green</bc> "
                                "H<SUB>2</SUB>O x<sub>y</sub><BR>next<br>last 1 < 2 <odd>"));
    // Tags work in either letter case: B for bold, BC with a colour for the background, and SUB
    // for subscript.
    QCOMPARE(FormatOf(*doc, "bold").fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatOf(*doc, "Bold").fontWeight(), int(QFont::Bold));
    QCOMPARE(FormatOf(*doc, "red").background().color(), QColor(255, 0, 0));
    QCOMPARE(FormatOf(*doc, "green").background().color(), QColor(0, 255, 0));
    QCOMPARE(FormatOf(*doc, "2").verticalAlignment(), QTextCharFormat::AlignSubScript);
    QCOMPARE(FormatOf(*doc, "y").verticalAlignment(), QTextCharFormat::AlignSubScript);
    // Formatting stops at the closing tags, so the letters around the subscript stay plain.
    QVERIFY(FormatOf(*doc, "H").fontWeight() != int(QFont::Bold));
    QVERIFY(FormatOf(*doc, "O").verticalAlignment() != QTextCharFormat::AlignSubScript);
    const QStringList lines = doc->toPlainText().split(QLatin1Char('\n'));
    // <BR> and <br> each break the line, which gives three lines.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith(QStringLiteral("H2O xy")));
    // Text that is no tag stays as written.
    QCOMPARE(lines[2], QStringLiteral("last 1 < 2 <odd>"));
}

void HelpTest::FramedBlocksHaveTheirSidesColourMarginAndPadding() {
    // The fluid list help brings three framed blocks, and a fourth is added with explicit sides,
    // colour, margin and top padding.
    const auto doc = Rendered(FluidListHelpText() +
                              QStringLiteral("<div:thick_top=3, thick_left=2,lncolor=#00FF00, margin=7, "
                                             "pad_top=5>inner</div>"));
    // Frames have a left side here; rules only a top edge.
    QList<QTextTable*> frames;
    // Only tables with a left border count as frames; a full-width rule is a table with a top
    // border only.
    for (QTextTable* table : Tables(doc->rootFrame()))
        if (table->cellAt(0, 0).format().toTableCellFormat().leftBorder() > 0)
            frames.append(table);
    QCOMPARE(frames.size(), 4);

    struct TSides {
        qreal Top, Left, Bottom, Right, PadTop, Margin;
        QColor Color;
        QString Content;
    };
    // The defaults are 1 on top, left and bottom, padding and margin 2, and black. Sides the div
    // does not name are 0, so thick_top=3 and thick_left=2 give 3, 2, 0, 0.
    const TSides expected[] = {
        {1, 1, 1, 0, 2, 2, Qt::black, "Shortname"},
        {1, 1, 1, 0, 2, 2, Qt::black, "Formula"},
        {1, 1, 1, 1, 2, 2, Qt::black, "Longname"},
        {3, 2, 0, 0, 5, 7, QColor(0, 255, 0), "inner"},
    };
    for (int i = 0; i < 4; ++i) {
        const TSides& e = expected[i];
        const QTextTableCell cell = frames[i]->cellAt(0, 0);
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        QCOMPARE(format.topBorder(), e.Top);
        QCOMPARE(format.leftBorder(), e.Left);
        QCOMPARE(format.bottomBorder(), e.Bottom);
        QCOMPARE(format.rightBorder(), e.Right);
        QCOMPARE(format.leftBorderBrush().color(), e.Color);
        QCOMPARE(format.topPadding(), e.PadTop);
        QCOMPARE(frames[i]->format().leftMargin(), e.Margin);
        // Selecting from the cell's first to its last position takes its whole text, even when the
        // cell holds several blocks.
        QTextCursor content(cell.firstCursorPosition());
        content.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QVERIFY2(content.selectedText().contains(e.Content), qPrintable(content.selectedText()));
    }
    // Frames are blocks as wide as the pane; the rules inside keep their own width.
    QVERIFY(frames[0]->format().width() == QTextLength(QTextLength::PercentageLength, 100));
    const QList<TRuleImage> rules = RuleImages(*doc);
    QCOMPARE(rules.size(), 4); // 250, 200 and 200 in the frames, 150 after them
    const QTextTableCell first = frames[0]->cellAt(0, 0);
    QCOMPARE(rules[0].Width, 250.0);
    // The 250-wide rule stands inside the first frame's cell.
    QVERIFY(rules[0].Position >= first.firstPosition() && rules[0].Position <= first.lastPosition());
    // Quoted text comes through the conversion unchanged.
    QVERIFY(doc->toPlainText().contains(QStringLiteral("First 9 characters long \"shortname\".")));
}

void HelpTest::RulesHaveTheirWidth() {
    // Tag and key names work in either case. width=150 gives a fixed rule drawn as an image, while
    // width=full gives a one-cell table with a top border at 100% width.
    const auto doc = Rendered(QStringLiteral("a<LINE:width=150>b<line:WIDTH=full>c"));
    const QList<TRuleImage> fixed = RuleImages(*doc);
    QCOMPARE(fixed.size(), 1);
    QCOMPARE(fixed[0].Width, 150.0);
    const QList<QTextTable*> full = Tables(doc->rootFrame());
    QCOMPARE(full.size(), 1);
    QCOMPARE(full[0]->cellAt(0, 0).format().toTableCellFormat().topBorder(), 1.0);
    QVERIFY(full[0]->format().width() == QTextLength(QTextLength::PercentageLength, 100));
    // With object replacement characters and line breaks removed, only the letters remain, so the
    // rules add no visible text.
    QCOMPARE(doc->toPlainText().remove(QChar::ObjectReplacementCharacter).remove(QLatin1Char('\n')),
             QStringLiteral("abc"));
}

void HelpTest::LongTextsWrapInThePane() {
    TWindowFixture f;
    TGUIF* w = f.Window.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // processEvents() lets the pane lay the long text out at its own width before it is measured.
    w->ShowHelpText(HelpTextFor(QStringLiteral("ButtonApplyFlow")));
    QCoreApplication::processEvents();
    QTextBrowser* pane = w->TuloHTMLTextTips;
    // One pixel of slack is allowed for rounding. No horizontal scroll range, together with
    // several lines in the first block, shows that the text wrapped.
    QVERIFY(pane->document()->documentLayout()->documentSize().width() <= pane->viewport()->width() + 1);
    QCOMPARE(pane->horizontalScrollBar()->maximum(), 0);
    QVERIFY(pane->document()->firstBlock().layout()->lineCount() > 1);
}

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
