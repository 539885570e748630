#pragma once

#include <QStringList>
#include <QTreeWidget>

// The device list: one row per device, caption = COM port (shown by its short name, the full
// name in the tooltip), then "State", "Instrument", "Device" and "Name or role". Several rows can be
// selected; the focused row (the current item) is the device of every single-device action. The focused row
// carries a solid diamond, other selected rows a hollow one.
class TDeviceListView : public QTreeWidget {
    Q_OBJECT
public:
    enum TColumn { colCOMPort, colState, colInstrument, colDevice, colNameRole, colCount };

    explicit TDeviceListView(QWidget* parent = nullptr);

    void ClearRows();
    void AddRow(const QString& port, const QStringList& cells);
    // Sets a cell of every row whose caption equals the port.
    void SetCell(const QString& port, TColumn column, const QString& text);
    void SetColumnForAll(TColumn column, const QString& text);
    // The text of a cell; for the caption column the port the row stands for.
    QString Cell(int row, TColumn column) const;
    int RowCount() const { return topLevelItemCount(); }
    // Captions of the selected rows, in list order.
    QStringList SelectedPorts() const;
    // Caption of the focused row; empty when no row has the focus.
    QString FocusedPort() const;
    // Focuses a row and makes it the only selected one (operator click).
    void FocusRow(int row);
    // Which diamond a row shows: 2 solid, 1 hollow, 0 none.
    int RowMark(int row) const;

signals:
    // A mouse click or a key release in the list (show the focused device).
    void Clicked();
    void KeyUp();
    // Selection, focus or text of a row changed (after the marks are refreshed).
    void Changed();
    // The focused row changed other than by a click or key in the list (those end in Clicked
    // or KeyUp): a search emptied the list, or a row was focused by the program.
    void FocusChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void RefreshMarks();
    QIcon fSolid;
    QIcon fHollow;
    bool fOperatorInput = false;
};
