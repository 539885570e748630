#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The outcome of one serial exchange. A fresh record is all zero and empty, which is what
// success looks like: the exchanges set Status only when something failed.
struct TSerialResponse {
    QString SentMessage;
    QString Response;
    double rDouble = 0.0;
    std::array<quint8, 256> rArray{};
    std::array<quint16, 16> WordArray{};
    qint32 ValueOfFirstWord = 0;
    qint32 ValueOfSecondWord = 0;
    QString Status;
    // Wide enough for a full 256-byte raw reply.
    quint16 ResponseLength = 0;
    QString AsHex;
    QString AsInt;
    float AsFloat = 0.0f;
    qint32 AsInteger = 0;
    QString AsString;

    // Clears the texts and marks the numeric views as unset (-1); rArray and WordArray stay.
    void Init();
};
