#pragma once

#include "Faults.h"
#include "PtyPort.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class TTranscript;

// What every emulated instrument shares: its pseudo-terminal, assembling the bytes that come
// in pieces into frames, the line settings it understands, faults, the transcript, and replies
// that leave after their time on the wire (plus any injected delay), in order.
class TInstrument : public QObject {
    Q_OBJECT
public:
    TInstrument(TInstrumentKind kind, const QString& path, int baudRate, TTranscript* transcript,
                QObject* parent = nullptr);
    ~TInstrument() override;

    TInstrumentKind Kind() const { return fKind; }
    QString Path() const { return fPath; }

    // Creates the port (and starts any unplug timer given on the command line).
    bool Plug(QString& error);
    bool IsPlugged() const { return fPort.IsOpen(); }

    // One option, as on the command line or a control line: a fault, "clear", or a setting of
    // the instrument itself. False with a reason when refused; nothing changes then.
    bool ApplyOption(const QString& option, QString& error);

protected:
    // Length of the first complete piece in the input (a frame, or noise between frames);
    // 0 while more bytes are needed.
    virtual qsizetype NextPieceLength(const QByteArray& input) const = 0;
    // The reply to one piece, without faults; nothing when the instrument stays quiet.
    virtual std::optional<QByteArray> Answer(const QByteArray& piece) = 0;
    // Instrument settings that are not faults (e.g. full scale): handled tells whether the key
    // is one of them, the result whether its value was taken.
    virtual bool ApplySetting(const QString& key, const QString& value, bool& handled, QString& error);

    const TFaults& Faults() const { return fFaults; }

private:
    void OnBytes(const QByteArray& bytes);
    void HandlePiece(const QByteArray& piece);
    void Reply(QByteArray reply);
    void SendDue();
    void Unplug();
    void ArmUnplugTimer();

    struct TPending {
        double DueMs;
        QByteArray Bytes;
    };

    TInstrumentKind fKind;
    QString fPath;
    int fBaudRate;
    TTranscript* fTranscript;
    TPtyPort fPort;
    TFaults fFaults;
    QByteArray fInput;
    qint64 fReplyCount = 0;
    QList<TPending> fPending;
    QTimer fSendTimer;
    QTimer fUnplugTimer;
    TLineSettings fWarnedSettings;
    bool fUnplugged = false; // by the unplug fault; clearing it plugs the port back in
};
