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

private:
    mutable std::mutex fMutex;
    QStringList fMessages;
    TOperatorMessageHandler fPrevious;
};
