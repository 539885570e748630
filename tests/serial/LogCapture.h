#pragma once

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <mutex>

// Collects the diagnostic lines of one logging category while it lives (switching the
// category on), so that tests can check the exact log lines a module writes. Worker threads log
// too: one standard mutex (which a thread checker sees, unlike Qt's) guards the capture, and
// the destructor takes it, so no worker is still writing into a capture that is gone.
class TLogCapture {
public:
    explicit TLogCapture(const char* category) : fCategory(QString::fromLatin1(category)) {
        fPrevious = qInstallMessageHandler(&TLogCapture::Handler);
        {
            std::lock_guard lock(Mutex());
            Instance() = this;
        }
        QLoggingCategory::setFilterRules(fCategory + QStringLiteral(".debug=true"));
    }
    ~TLogCapture() {
        qInstallMessageHandler(fPrevious);
        QLoggingCategory::setFilterRules(QString());
        std::lock_guard lock(Mutex());
        Instance() = nullptr;
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Lines() const {
        std::lock_guard lock(Mutex());
        return fLines;
    }
    void Clear() {
        std::lock_guard lock(Mutex());
        fLines.clear();
    }
    bool Contains(const QString& line) const { return Lines().contains(line); }
    // Lines that start with the prefix, in order.
    QStringList Starting(const QString& prefix) const {
        return Lines().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    // Guarded by Mutex().
    static TLogCapture*& Instance() {
        static TLogCapture* instance = nullptr;
        return instance;
    }
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        std::unique_lock lock(Mutex());
        TLogCapture* self = Instance();
        if (!self)
            return;
        if (!context.category || self->fCategory != QLatin1String(context.category)) {
            const QtMessageHandler previous = self->fPrevious;
            lock.unlock();
            if (previous)
                previous(type, context, message);
            return;
        }
        self->fLines.append(message);
    }

    QString fCategory;
    QStringList fLines;
    QtMessageHandler fPrevious = nullptr;
};
