#pragma once

#include "base/DateTime.h"

#include <QString>
#include <QtGlobal>

// Status codes a controller appends to its status frame. The order is the bit order of
// TAlicatErrors.
enum class TAlicatError { ADC, EXH, HLD, LCK, MOV, OPL, OVR, POV, TMF, TOV, VOV };
constexpr int AlicatErrorCount = 11;

// The code as it appears in a frame ("MOV").
QString AlicatErrorCode(TAlicatError error);
// The operator-readable explanation of a code.
QString AlicatErrorMessage(TAlicatError error);

// A set of status codes.
class TAlicatErrors {
public:
    void Include(TAlicatError error) { fBits |= Bit(error); }
    bool Contains(TAlicatError error) const { return (fBits & Bit(error)) != 0; }
    bool IsEmpty() const { return fBits == 0; }
    void Clear() { fBits = 0; }
    quint16 Bits() const { return fBits; }
    bool operator==(const TAlicatErrors&) const = default;

private:
    static quint16 Bit(TAlicatError error) { return quint16(1u << int(error)); }
    quint16 fBits = 0;
};

// One parsed status frame plus what the caller wants of the controller (Setpoint_pct, GasID).
// Once the controller is initialised, FlowRate_mass and SetpointFromDevice are in counts
// (64000 = full scale) and Pressure in bar absolute.
struct TAlicatData {
    TMonotonicTime DataTime = 0.0; // when the frame came in, monotonic
    double Pressure = 0.0;
    double Temp = 0.0;
    double FlowRate_vol = 0.0;
    double FlowRate_mass = 0.0;
    double SetpointFromDevice = 0.0;
    double Totalizer = 0.0;
    QString GasSN;
    TAlicatErrors ErrorFlags;
    QString Raw;
    double Setpoint_pct = 0.0;
    double MaxFlowgpm = 0.0;
    qint32 GasID = 0;
    QString GasDescription;
    quint32 GasLiveSource = 0;

    // The messages of the codes in ErrorFlags, one per line in code order; true when any.
    bool Errors(QString& text) const;
};
