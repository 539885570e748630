#include "base/OperatorMessage.h"

#include "base/LogCategories.h"

#include <QCoreApplication>
#include <QThread>

namespace {
std::mutex gHandlerMutex;
TOperatorMessageHandler gHandler;

void Deliver(const QString& text) {
    TOperatorMessageHandler handler;
    {
        std::lock_guard lock(gHandlerMutex);
        handler = gHandler;
    }
    if (handler)
        handler(text);
    else
        qCWarning(lcMainForm).noquote() << "Message:" << text;
}
} // namespace

TOperatorMessageHandler SetOperatorMessageHandler(TOperatorMessageHandler handler) {
    std::lock_guard lock(gHandlerMutex);
    std::swap(gHandler, handler);
    return handler;
}

void ShowMessage(const QString& text) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [text] { Deliver(text); }, Qt::QueuedConnection);
        return;
    }
    Deliver(text);
}

TOperatorMessageCapture::TOperatorMessageCapture() {
    fPrevious = SetOperatorMessageHandler([this](const QString& text) {
        std::lock_guard lock(fMutex);
        fMessages.append(text);
    });
}

TOperatorMessageCapture::~TOperatorMessageCapture() { SetOperatorMessageHandler(fPrevious); }

QStringList TOperatorMessageCapture::Messages() const {
    std::lock_guard lock(fMutex);
    return fMessages;
}

void TOperatorMessageCapture::Clear() {
    std::lock_guard lock(fMutex);
    fMessages.clear();
}
