#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Collects the diagnostic lines of one logging category while it lives (switching the
// category on), so that tests can check the exact log lines a module writes.
class TLogCapture {
public:
    explicit TLogCapture(const char* category) : fCategory(QString::fromLatin1(category)) {
        Instance() = this;
        QLoggingCategory::setFilterRules(fCategory + QStringLiteral(".debug=true"));
        fPrevious = qInstallMessageHandler(&TLogCapture::Handler);
    }
    ~TLogCapture() {
        qInstallMessageHandler(fPrevious);
        QLoggingCategory::setFilterRules(QString());
        Instance() = nullptr;
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    QStringList Lines() const {
        QMutexLocker lock(&fMutex);
        return fLines;
    }
    void Clear() {
        QMutexLocker lock(&fMutex);
        fLines.clear();
    }
    bool Contains(const QString& line) const { return Lines().contains(line); }
    // Lines that start with the prefix, in order.
    QStringList Starting(const QString& prefix) const {
        return Lines().filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    }

private:
    static TLogCapture*& Instance() {
        static TLogCapture* instance = nullptr;
        return instance;
    }
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        TLogCapture* self = Instance();
        if (!self || !context.category || self->fCategory != QLatin1String(context.category)) {
            if (self && self->fPrevious)
                self->fPrevious(type, context, message);
            return;
        }
        QMutexLocker lock(&self->fMutex);
        self->fLines.append(message);
    }

    QString fCategory;
    mutable QMutex fMutex;
    QStringList fLines;
    QtMessageHandler fPrevious = nullptr;
};
