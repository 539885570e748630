/*
 * Routes operator messages and yes/no questions to handlers held in process-wide slots, both
 * guarded by one mutex. Install calls swap a handler in and hand back the previous one. Reads copy
 * the current handler under the lock and call it after the lock is released. ShowMessage sends
 * calls from other threads to the application's thread. TOperatorMessageCapture installs
 * collecting handlers for its lifetime and puts the previous ones back when it ends.
 */
#include "base/OperatorMessage.h"

#include "base/LogCategories.h"

#include <QCoreApplication>
#include <QThread>

namespace {
std::mutex gHandlerMutex;
TOperatorMessageHandler gHandler;
TOperatorQuestionHandler gQuestionHandler;

// Installing and reading a handler, under the one lock.
template <class THandler> THandler Exchange(THandler& installed, THandler handler) {
    std::lock_guard lock(gHandlerMutex);
    std::swap(installed, handler);
    // After the swap, handler holds the one that was installed before, which the caller gets back
    // for later restoring.
    return handler;
}
template <class THandler> THandler Installed(const THandler& installed) {
    std::lock_guard lock(gHandlerMutex);
    return installed;
}

void Deliver(const QString& text) {
    // The copy is taken under the lock and called after the lock is released. A handler that
    // installs another handler therefore does not block on the non-recursive mutex.
    const TOperatorMessageHandler handler = Installed(gHandler);
    if (handler)
        handler(text);
    else
        qCWarning(lcMainForm).noquote() << "Message:" << text;
}
} // namespace

TOperatorMessageHandler SetOperatorMessageHandler(TOperatorMessageHandler handler) {
    return Exchange(gHandler, std::move(handler));
}

void ShowMessage(const QString& text) {
    QCoreApplication* app = QCoreApplication::instance();
    // Off the application's thread, text is captured by value and Deliver is queued with the
    // application as context, so it runs on that thread. With no application object, delivery
    // happens in place.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [text] { Deliver(text); }, Qt::QueuedConnection);
        return;
    }
    Deliver(text);
}

TOperatorQuestionHandler SetOperatorQuestionHandler(TOperatorQuestionHandler handler) {
    return Exchange(gQuestionHandler, std::move(handler));
}

bool AskOperator(const QString& question) {
    const TOperatorQuestionHandler handler = Installed(gQuestionHandler);
    if (handler)
        return handler(question);
    qCWarning(lcMainForm).noquote() << "Question (answered yes):" << question;
    // Without a handler every question counts as yes.
    return true;
}

TOperatorMessageCapture::TOperatorMessageCapture() {
    // The question handler goes in first; the destructor restores the two in the reverse order.
    fPreviousQuestion = SetOperatorQuestionHandler([this](const QString& question) {
        std::lock_guard lock(fMutex);
        fQuestions.append(question);
        return fAnswer;
    });
    fPrevious = SetOperatorMessageHandler([this](const QString& text) {
        std::lock_guard lock(fMutex);
        fMessages.append(text);
    });
}

TOperatorMessageCapture::~TOperatorMessageCapture() {
    SetOperatorMessageHandler(fPrevious);
    SetOperatorQuestionHandler(fPreviousQuestion);
}

QStringList TOperatorMessageCapture::Questions() const {
    std::lock_guard lock(fMutex);
    return fQuestions;
}

QStringList TOperatorMessageCapture::Messages() const {
    std::lock_guard lock(fMutex);
    return fMessages;
}

// Only the messages are emptied; recorded questions stay.
void TOperatorMessageCapture::Clear() {
    std::lock_guard lock(fMutex);
    fMessages.clear();
}
