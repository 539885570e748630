/*
 * Shows a segment program as a four-column list kept in ascending numeric order of the time text.
 * SetRows fills it and calls Resort, which stable-sorts through TSegmentItem and
 * ListViewSegmentProgramCompare; Rows reads the rows back in the order shown. Column widths and
 * size hints both come from the same fixed shares, and the widths are refitted on each resize.
 */
#include "ui/SegmentListView.h"

#include "segments/TextUtils.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace {

// Orders rows by the number in the time column, not by its text (10 after 9).
class TSegmentItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Resort compares items through their pointers, and this override is reached because SetRows
    // creates every row as a TSegmentItem.
    bool operator<(const QTreeWidgetItem& other) const override {
        return TSegmentListView::ListViewSegmentProgramCompare(text(0), other.text(0)) < 0;
    }
};

} // namespace

// Relative widths of time, flow, type and note. They total 403, so a 403-pixel viewport gives 88,
// 105 and 79 pixels, and the note column takes the rest.
static constexpr int ColumnShares[] = {88, 105, 79, 131};

TSegmentListView::TSegmentListView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ListViewSegmentProgram"));
    setColumnCount(colCount);
    setHeaderLabels({QStringLiteral("Time, m"), QStringLiteral("Flow, %"), QStringLiteral("Type"),
                     QStringLiteral("Note")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(true);
    setSortingEnabled(false);
    // The columns share the width; a long note is elided rather than scrolled to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TSegmentListView::ListViewSegmentProgramCompare(const QString& first, const QString& second) {
    double a = 0, b = 0;
    // A caption that does not read sorts as 0, so a bad row cannot break the order.
    if (!TryStrToFloatDot(first.trimmed(), a))
        a = 0;
    if (!TryStrToFloatDot(second.trimmed(), b))
        b = 0;
    // Example: "9" against "10" gives a = 9 and b = 10, so the result is -1 and 9 sorts first,
    // where text order would put "10" first.
    if (b > a)
        return -1;
    if (b < a)
        return 1;
    return 0;
}

void TSegmentListView::SetRows(const TSegmentList& rows) {
    clear();
    QList<QTreeWidgetItem*> items;
    for (const TSegmentListRow& row : rows) {
        auto* item = new TSegmentItem();
        item->setText(colTime, row.Caption);
        // Sub-items beyond the note column are dropped, and missing ones leave their cells empty.
        for (int i = 0; i < row.SubItems.size() && i + 1 < colCount; ++i)
            item->setText(i + 1, row.SubItems[i]);
        items.append(item);
    }
    addTopLevelItems(items);
    Resort();
}

TSegmentList TSegmentListView::Rows() const {
    TSegmentList rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        TSegmentListRow row;
        row.Caption = item->text(colTime);
        // Flow and type are always returned, even when empty, while an empty note is left out, so
        // a row read back has two or three sub-items.
        row.SubItems = {item->text(colFlow), item->text(colType)};
        if (!item->text(colNote).isEmpty())
            row.SubItems.append(item->text(colNote));
        rows.append(row);
    }
    return rows;
}

int TSegmentListView::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void TSegmentListView::SelectRow(int row) {
    // An out-of-range index gives no item, and the selection stays as it is.
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TSegmentListView::Resort() {
    // A stable sort keeps rows of equal time in the order they were added.
    QList<QTreeWidgetItem*> items;
    // Sorting is switched off in the view and the headers are not clickable, so the order comes
    // only from this rebuild.
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(),
                     [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return *a < *b; });
    addTopLevelItems(items);
}

void TSegmentListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit ContextRequested(event->globalPosition().toPoint());
}

void TSegmentListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    FitColumns();
}

static int WidthForColumn(const QFontMetrics& metrics, const QString& text, int share) {
    const int total = ColumnShares[0] + ColumnShares[1] + ColumnShares[2] + ColumnShares[3];
    // Gives the widget width at which the column with this share holds the text plus two M widths
    // of margin. If "Ramp" plus "MM" measure 60 pixels, share 79 gives 60 * 403 / 79 = 306.
    return (metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QStringLiteral("MM"))) * total /
           share;
}

QSize TSegmentListView::minimumSizeHint() const {
    const QSize base = QTreeWidget::minimumSizeHint();
    return {qMax(base.width(), WidthForColumn(fontMetrics(), QStringLiteral("Ramp"), ColumnShares[colType])),
            base.height()};
}

QSize TSegmentListView::sizeHint() const {
    const QSize base = QTreeWidget::sizeHint();
    return {qMax(minimumSizeHint().width(),
                 WidthForColumn(fontMetrics(), QStringLiteral("Some random"), ColumnShares[colNote])),
            base.height()};
}

void TSegmentListView::FitColumns() {
    const int total = ColumnShares[0] + ColumnShares[1] + ColumnShares[2] + ColumnShares[3];
    const int width = viewport()->width();
    // Only the first three columns are set; the stretched note column takes the rest, including
    // the pixels lost to integer division.
    for (int c = 0; c < colCount - 1; ++c)
        setColumnWidth(c, width * ColumnShares[c] / total);
}
