#pragma once

#include "Instrument.h"
#include "Psd4Pump.h"

// A Hamilton PSD/4 syringe pump at address 1 on 9600 8N1. Every reply is "/0", the status
// character (0x40 busy or 0x60 ready, with the error code in the low bits), any data, then
// end-of-text, CR, LF. Commands without a closing R are stored and run by a later "R".
class TPsd4Emulator : public TInstrument {
    Q_OBJECT
public:
    static constexpr int BaudRate = 9600;
    static constexpr char Address = '1';

    TPsd4Emulator(const QString& path, TTranscript* transcript, QObject* parent = nullptr);

protected:
    qsizetype NextPieceLength(const QByteArray& input) const override;
    std::optional<QByteArray> Answer(const QByteArray& piece) override;

private:
    QByteArray Handle(const QByteArray& command);
    QByteArray Report(int report) const;
    QByteArray Status(TPsd4Error error, bool busy) const;
    TPsd4Error CurrentError() const;

    TPsd4Pump fPump;
    QList<TPsd4Op> fStored;
    TPsd4Error fCommandError = pe_None; // from the last command text, until the next good one
    bool fOverloaded = false;           // from the overload fault until an initialisation
};
