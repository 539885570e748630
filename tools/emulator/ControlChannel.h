#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <memory>

class QSocketNotifier;
class TInstrument;

// Reads control lines "PATH OPTION[,OPTION...]" from stdin and applies them to the named
// instrument. Every line is acknowledged on stderr, so that a caller can wait for it to
// have taken effect. End of input only ends the control channel, not the emulator.
class TControlChannel : public QObject {
    Q_OBJECT
public:
    TControlChannel(QList<TInstrument*> instruments, QObject* parent = nullptr);
    ~TControlChannel() override;

    // Applies one line; public so that a line's handling does not depend on where it came from.
    void HandleLine(const QString& line);

private:
    void ReadInput();

    QList<TInstrument*> fInstruments;
    QByteArray fBuffer;
    std::unique_ptr<QSocketNotifier> fNotifier;
};
