#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

// The one path for modal messages to the operator. The window installs a handler that shows
// a message box; tests install a capture. ShowMessage may be called from any thread: a
// worker's message is queued to the user-interface thread and the worker goes on.
using TOperatorMessageHandler = std::function<void(const QString&)>;

// Installs the handler (run on the user-interface thread) and returns the previous one.
TOperatorMessageHandler SetOperatorMessageHandler(TOperatorMessageHandler handler);
void ShowMessage(const QString& text);

// Questions the operator answers with yes or no, on the user-interface thread only. The
// window asks in a message box; tests answer through a capture. Without a handler the answer
// is yes (and the question goes to the diagnostic log).
using TOperatorQuestionHandler = std::function<bool(const QString&)>;
TOperatorQuestionHandler SetOperatorQuestionHandler(TOperatorQuestionHandler handler);
bool AskOperator(const QString& question);

// Collects every message shown while it lives, instead of showing it (tests, and work that
// decides afterwards whether the operator sees them). Messages queued from worker threads
// arrive once the user-interface thread processes its events.
class TOperatorMessageCapture {
public:
    TOperatorMessageCapture();
    ~TOperatorMessageCapture();
    TOperatorMessageCapture(const TOperatorMessageCapture&) = delete;
    TOperatorMessageCapture& operator=(const TOperatorMessageCapture&) = delete;

    QStringList Messages() const;
    void Clear();
    // Questions asked while it lives, and the answer it gives them (yes unless told).
    QStringList Questions() const;
    void SetAnswer(bool Yes) { fAnswer = Yes; }

private:
    mutable std::mutex fMutex;
    QStringList fMessages;
    QStringList fQuestions;
    bool fAnswer = true;
    TOperatorMessageHandler fPrevious;
    TOperatorQuestionHandler fPreviousQuestion;
};
