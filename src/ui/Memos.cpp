/*
 * Read-only fixed-font text panes for logs and reports. AppendLines adds text and keeps the
 * operator's scroll position, while AppendRaw follows the end. ReplaceKeepingView swaps the whole
 * text and restores the caret, the selection and both scroll positions. An empty document's single
 * empty block counts as no content: LineCount reports 0 for it, and AppendLines writes its first
 * line into it.
 */
#include "ui/Memos.h"

#include "ui/UiFonts.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TMemo::TMemo(const QString& name, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(name);
    setReadOnly(true);
    setFont(FixedFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::AppendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    QScrollBar* vertical = verticalScrollBar();
    // The vertical scroll value is saved and set back afterwards, so appending never moves the
    // part the operator is reading.
    const int keep = vertical->value();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (const QString& line : lines) {
        // The document starts with one empty block; the first line goes into it.
        if (!(document()->blockCount() == 1 && document()->firstBlock().length() == 1))
            cursor.insertBlock();
        cursor.insertText(line);
    }
    cursor.endEditBlock();
    vertical->setValue(keep);
}

void TMemo::ScrollToLastLine() {
    QScrollBar* vertical = verticalScrollBar();
    vertical->setValue(vertical->maximum());
}

int TMemo::LineCount() const {
    const QTextDocument* doc = document();
    // An empty document still has one block of length 1 (its paragraph separator), so it counts as
    // 0 lines; the single line "abc" counts as 1.
    if (doc->blockCount() == 1 && doc->firstBlock().length() == 1)
        return 0;
    return doc->blockCount();
}

void TMemo::ReplaceKeepingView(const QString& text) {
    if (toPlainText() == text)
        return;
    const QTextCursor old = textCursor();
    const int anchor = old.anchor();
    const int position = old.position();
    const int firstLine = verticalScrollBar()->value();
    const int column = horizontalScrollBar()->value();
    setUpdatesEnabled(false);
    setPlainText(text);
    // characterCount includes the closing paragraph separator, so end is the last valid cursor
    // position. The old anchor and position are clamped into 0..end when the new text is shorter.
    const int end = static_cast<int>(document()->characterCount()) - 1;
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, anchor, end));
    cursor.setPosition(qBound(0, position, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(firstLine);
    horizontalScrollBar()->setValue(column);
    setUpdatesEnabled(true);
}

void TMemo::AppendRaw(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    ScrollToLastLine();
}
