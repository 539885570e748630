/*
 * A multi-select tree widget listing one row per device, keyed by the full port stored under
 * PortRole behind a short caption. Selection and current-item changes go through RefreshMarks,
 * which sets each row's diamond and stores it under MarkRole, and then emit Changed.
 * fOperatorInput is set around mouse presses, key presses and focus-in, so FocusChanged fires only
 * for focus changes made by program code. Mouse and key releases emit Clicked and KeyUp once the
 * base class has updated the selection.
 */
#include "ui/DeviceListView.h"

#include "serial/PortNames.h"
#include "ui/Icons.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

// Stores the mark last applied (0, 1 or 2), so RefreshMarks can skip rows whose icon is already
// right.
static constexpr int MarkRole = Qt::UserRole + 1;
// The port a row stands for; the caption shows its short name.
static constexpr int PortRole = Qt::UserRole + 2;

static QString RowPort(const QTreeWidgetItem* item) {
    return item->data(TDeviceListView::colCOMPort, PortRole).toString();
}

TDeviceListView::TDeviceListView(QWidget* parent)
    : QTreeWidget(parent), fSolid(MakeIcon(ikDiamondSolid)), fHollow(MakeIcon(ikDiamondHollow)) {
    setColumnCount(colCount);
    setHeaderLabels({QStringLiteral("COM port"), QStringLiteral("State"), QStringLiteral("Instrument"),
                     QStringLiteral("Device"), QStringLiteral("Name or role")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        RefreshMarks();
        emit Changed();
    });
    // FocusChanged is held back while fOperatorInput is set, because those paths end in Clicked or
    // KeyUp.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        RefreshMarks();
        emit Changed();
        if (!fOperatorInput)
            emit FocusChanged();
    });
    // Changes in the caption column carry marks and port data, not row content, so they do not
    // count.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column != colCOMPort)
            emit Changed();
    });
}

void TDeviceListView::ClearRows() {
    clear();
}

void TDeviceListView::AddRow(const QString& port, const QStringList& cells) {
    auto* item = new QTreeWidgetItem();
    item->setText(colCOMPort, PortShortName(port));
    item->setData(colCOMPort, PortRole, port);
    // The full name, and for a stable link the device it leads to now.
    const QString device = PortDeviceLocation(port);
    // When the location is empty or equals the port, the tooltip is the port alone; otherwise the
    // location goes on a second line.
    item->setToolTip(colCOMPort,
                     device.isEmpty() || device == port ? port : port + QStringLiteral("\n") + device);
    // Cells map to columns 1 to 4; any cells beyond four are dropped.
    for (int i = 0; i < cells.size() && i + 1 < colCount; ++i)
        item->setText(i + 1, cells[i]);
    // New rows start unmarked; RefreshMarks sets icons on the next selection or focus change.
    item->setData(colCOMPort, MarkRole, 0);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addTopLevelItem(item);
    for (int c = 0; c < colCount; ++c)
        resizeColumnToContents(c);
}

void TDeviceListView::SetCell(const QString& port, TColumn column, const QString& text) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        // The text is compared first, so unchanged cells skip the resize. Every row whose port
        // SamePort matches is updated, not just the first.
        if (item->text(column) != text && SamePort(RowPort(item), port)) {
            item->setText(column, text);
            resizeColumnToContents(column);
        }
    }
}

// Unlike SetCell, this does not resize the column.
void TDeviceListView::SetColumnForAll(TColumn column, const QString& text) {
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setText(column, text);
}

QString TDeviceListView::Cell(int row, TColumn column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return {};
    // An out-of-range row gives an empty string. The caption column gives the full port, not the
    // short name shown.
    return column == colCOMPort ? RowPort(item) : item->text(column);
}

QStringList TDeviceListView::SelectedPorts() const {
    QStringList ports;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            ports.append(RowPort(topLevelItem(i)));
    return ports;
}

QString TDeviceListView::FocusedPort() const {
    const QTreeWidgetItem* item = currentItem();
    return item ? RowPort(item) : QString();
}

void TDeviceListView::FocusRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // ClearAndSelect leaves this the only selected row. Since fOperatorInput is false here, a
    // change of current item emits FocusChanged.
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TDeviceListView::RowMark(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(colCOMPort, MarkRole).toInt() : 0;
}

void TDeviceListView::RefreshMarks() {
    const QTreeWidgetItem* focused = currentItem();
    QSignalBlocker block(this); // icons are not a row change
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        // The focused row gets 2 even when it is not selected; other selected rows get 1.
        const int mark = item == focused ? 2 : item->isSelected() ? 1 : 0;
        if (item->data(colCOMPort, MarkRole).toInt() == mark)
            continue;
        item->setData(colCOMPort, MarkRole, mark);
        item->setIcon(colCOMPort, mark == 2 ? fSolid : mark == 1 ? fHollow : QIcon());
    }
}

void TDeviceListView::mousePressEvent(QMouseEvent* event) {
    // The flag covers only the base handler, during which the selection and current-item signals
    // fire.
    fOperatorInput = true;
    QTreeWidget::mousePressEvent(event);
    fOperatorInput = false;
}

void TDeviceListView::keyPressEvent(QKeyEvent* event) {
    fOperatorInput = true;
    QTreeWidget::keyPressEvent(event);
    fOperatorInput = false;
}

void TDeviceListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    // Emitted after the base class has finished the click's selection change.
    emit Clicked();
}

void TDeviceListView::focusInEvent(QFocusEvent* event) {
    // Gaining the keyboard focus must not quietly make the first row the focused device: a
    // device is chosen by the operator.
    // The passing focus is no focus change the window has to follow: it is undone at once, or
    // a click follows.
    const bool hadCurrent = currentIndex().isValid();
    fOperatorInput = true;
    QTreeWidget::focusInEvent(event);
    // A mouse focus is kept because a click follows. Otherwise a current row that Qt set during
    // focus-in is cleared with NoUpdate, which leaves the selection as it was.
    if (!hadCurrent && currentIndex().isValid() && event->reason() != Qt::MouseFocusReason)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    fOperatorInput = false;
}

void TDeviceListView::keyReleaseEvent(QKeyEvent* event) {
    QTreeWidget::keyReleaseEvent(event);
    // Emitted after the base handler, so a key's navigation has already taken effect.
    emit KeyUp();
}
