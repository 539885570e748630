#pragma once

#include <QPlainTextEdit>

// A read-only text pane in the fixed-width font with both scroll bars.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(const QString& name, QWidget* parent = nullptr);

    // Appends lines at the end without touching the rest (the data table grows all day).
    void AppendLines(const QStringList& lines);
    void ScrollToLastLine();
    int LineCount() const;
    // Replaces the whole text but keeps caret, selection and the first visible line, so the
    // operator can keep reading while it is refreshed.
    void ReplaceKeepingView(const QString& text);
    // Appends text as it is (it may hold its own line ends) and scrolls to the end.
    void AppendRaw(const QString& text);
};
