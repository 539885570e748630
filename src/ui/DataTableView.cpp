/*
 * Draws a fixed-width text view over a line table that it only reads. It keeps the number of lines
 * it has seen, the widest of their pixel widths, and a selection made of an anchor line and a
 * current line. SetSource, Appended and Cleared keep that count in step with the source, and
 * Appended refills from scratch when the source has shrunk. The vertical scroll bar counts whole
 * lines, so its value is the first visible line; the horizontal one counts pixels.
 */
#include "ui/DataTableView.h"

#include "core/DataTable.h"
#include "ui/UiFonts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

TDataTableView::TDataTableView(const QString& name, QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(name);
    setFont(FixedFont());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void TDataTableView::SetSource(const TDataTable* table) {
    fSource = table;
    // Clearing first and then appending measures every line of the new table, starting from zero.
    Cleared();
    Appended();
}

void TDataTableView::Appended() {
    if (!fSource)
        return;
    const int count = int(fSource->LineCount());
    if (count < fShown) {
        Cleared(); // emptied and refilled before this view heard of it
        Appended();
        return;
    }
    // Only lines from the previous count onward are measured, so each append costs only as much as
    // its new lines.
    for (int i = fShown; i < count; ++i)
        fWidestLine = qMax(fWidestLine, LineWidth(fSource->Line(i)));
    fShown = count;
    UpdateScrollBars();
    viewport()->update();
}

void TDataTableView::Cleared() {
    fShown = 0;
    fWidestLine = 0;
    fAnchor = fCurrent = -1;
    UpdateScrollBars();
    viewport()->update();
}

void TDataTableView::ScrollToLastLine() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int TDataTableView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int TDataTableView::LineWidth(const QString& line) const {
    // The font is fixed-width: counting is as good as laying the line out, and far quicker.
    return int(line.size()) * QFontMetrics(font()).horizontalAdvance(QLatin1Char('M'));
}

int TDataTableView::LineHeight() const {
    return qMax(1, QFontMetrics(font()).lineSpacing());
}

int TDataTableView::LineAt(int y) const {
    return qBound(0, FirstVisibleLine() + y / LineHeight(), qMax(0, fShown - 1));
}

void TDataTableView::UpdateScrollBars() {
    const int page = qMax(1, viewport()->height() / LineHeight());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, qMax(0, fShown - page));
    vertical->setPageStep(page);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const int margin = QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
    // The horizontal range is in pixels: the widest line plus a space's width on each side, less
    // what the viewport already shows.
    horizontal->setRange(0, qMax(0, fWidestLine + 2 * margin - viewport()->width()));
    horizontal->setPageStep(qMax(1, viewport()->width()));
    horizontal->setSingleStep(qMax(1, margin * 2));
}

QStringList TDataTableView::LineRange(int first, int last) const {
    QStringList lines;
    if (!fSource)
        return lines;
    // The source may have been emptied before this view heard of it.
    last = qMin(last, int(fSource->LineCount()) - 1);
    for (int i = qMax(0, first); i <= last; ++i)
        lines.append(fSource->Line(i));
    return lines;
}

QStringList TDataTableView::ShownLines() const {
    return LineRange(0, fShown - 1);
}

QStringList TDataTableView::SelectedLines() const {
    if (fAnchor < 0 || fCurrent < 0)
        return {};
    // The range is ordered by line number, so dragging upwards yields the same lines as dragging
    // down.
    return LineRange(qMin(fAnchor, fCurrent), qMax(fAnchor, fCurrent));
}

void TDataTableView::SelectAll() {
    if (fShown == 0)
        return;
    fAnchor = 0;
    fCurrent = fShown - 1;
    viewport()->update();
}

void TDataTableView::CopySelection() const {
    const QStringList lines = SelectedLines();
    // Lines are joined with newlines, and the last line gets one too.
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TDataTableView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!fSource)
        return;
    const int height = LineHeight();
    const int margin = QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
    const int first = FirstVisibleLine();
    // Drawing goes one line past those that fit, so a partly visible last line still appears, but
    // never past the shown count or the source's current length.
    const int last = qMin(qMin(fShown, int(fSource->LineCount())) - 1, first + viewport()->height() / height);
    const int ascent = QFontMetrics(font()).ascent();
    const int selectedFrom = qMin(fAnchor, fCurrent), selectedTo = qMax(fAnchor, fCurrent);
    const int x = margin - horizontalScrollBar()->value();
    for (int i = first; i <= last; ++i) {
        const int y = (i - first) * height;
        const bool selected = fAnchor >= 0 && i >= selectedFrom && i <= selectedTo;
        if (selected)
            painter.fillRect(0, y, viewport()->width(), height, palette().highlight());
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(x, y + ascent, fSource->Line(i));
    }
}

void TDataTableView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TDataTableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || fShown == 0)
        return;
    const int line = LineAt(event->position().toPoint().y());
    // Shift keeps the existing anchor and moves only the current line; with no anchor yet, a
    // shift-click starts a selection like a plain click.
    if (!(event->modifiers() & Qt::ShiftModifier) || fAnchor < 0)
        fAnchor = line;
    fCurrent = line;
    viewport()->update();
}

void TDataTableView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || fAnchor < 0)
        return;
    const int y = event->position().toPoint().y();
    // Dragging past an edge scrolls on.
    if (y < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // LineAt clamps a y beyond the viewport, so a drag outside it ends the selection at the
    // nearest line in reach.
    fCurrent = LineAt(y);
    viewport()->update();
}

void TDataTableView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        CopySelection();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event); // arrows and pages scroll
}

void TDataTableView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes every line's width and the line height, so all shown lines are
        // measured again and the scroll bars are recomputed.
        fWidestLine = 0;
        if (fSource)
            for (int i = 0; i < fShown && i < fSource->LineCount(); ++i)
                fWidestLine = qMax(fWidestLine, LineWidth(fSource->Line(i)));
        UpdateScrollBars();
    }
}
