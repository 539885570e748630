#pragma once

#include "segments/SegmentProgram.h"

#include <QTreeWidget>

// The segment list of the focused device: "Time, m", "Flow, %", "Type", "Note", one row
// selectable, always in ascending numeric order of the start time.
class TSegmentListView : public QTreeWidget {
    Q_OBJECT
public:
    enum TColumn { colTime, colFlow, colType, colNote, colCount };

    explicit TSegmentListView(QWidget* parent = nullptr);

    void SetRows(const TSegmentList& rows);
    TSegmentList Rows() const;
    // Index of the selected row, or -1.
    int SelectedRow() const;
    void SelectRow(int row);
    void Resort();

    // -1 when the second time is larger, 0 when equal, 1 when smaller; times read with ".".
    static int ListViewSegmentProgramCompare(const QString& first, const QString& second);

    // Wide enough that the type word fits; preferably the usual notes too.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    // The right mouse button was released over the list (global position).
    void ContextRequested(const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();
};
