#pragma once

#include <QAbstractScrollArea>
#include <QList>

class TDataTable;

// The data table pane: a read-only view over the core's table, which it never copies. Only the
// lines in sight are drawn, so showing and appending cost the same at any length of the table.
// Whole lines are selected with the mouse (shift extends) or Ctrl+A, and Ctrl+C copies them.
class TDataTableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDataTableView(const QString& name, QWidget* parent = nullptr);

    // The table shown; it must outlive the view or be replaced first.
    void SetSource(const TDataTable* table);
    // The source gained lines at its end, or was emptied.
    void Appended();
    void Cleared();
    void ScrollToLastLine();
    int LineCount() const { return fShown; }
    int FirstVisibleLine() const;
    // The lines shown, and the selected ones (from the first selected to the last).
    QStringList ShownLines() const;
    QStringList SelectedLines() const;
    void SelectAll();
    void CopySelection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int LineHeight() const;
    int LineWidth(const QString& line) const;
    int LineAt(int y) const;
    void UpdateScrollBars();
    QStringList LineRange(int first, int last) const;

    const TDataTable* fSource = nullptr;
    int fShown = 0;      // lines of the source this view knows of
    int fWidestLine = 0; // in pixels, over the lines known
    int fAnchor = -1;    // selection: the line it started at and the line it ends at
    int fCurrent = -1;
};
