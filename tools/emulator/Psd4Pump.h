#pragma once

#include "Psd4Program.h"

#include <QList>
#include <QObject>
#include <QTimer>

// The mechanics of a PSD/4 syringe pump running a command program in real time: plunger,
// valve, speed and resolution, loops, waits. Moves take their distance over the top speed,
// valve turns a third of a second, waits their milliseconds; the pump is busy while a
// program runs.
class TPsd4Pump : public QObject {
    Q_OBJECT
public:
    enum TValve { pv_Input, pv_Output, pv_Bypass };

    // Timings chosen so that the program's dispense cycles take the times its speed model
    // expects: a stroke at top speed V in fine resolution lasts 24000 / (4 V) s plus 0.03 %,
    // no move is shorter than the drive's start-stop ramp, a valve turn lasts ~0.334 s.
    static constexpr double RampFactor = 1.000319;
    static constexpr double MinMove_s = 0.04374;
    static constexpr double ValveTurn_s = 0.3338405;
    static constexpr double HomingSpeed = 6000; // half-steps per second while initialising
    static constexpr double Homing_s = 0.5;
    static constexpr int DefaultTopSpeed = 1400;

    explicit TPsd4Pump(QObject* parent = nullptr);

    // Starts a program (already parsed and checked for syntax).
    void Run(const QList<TPsd4Op>& program);
    // Stops at once; a move in progress stops where the plunger is.
    void Terminate();

    bool Busy() const { return fRunning; }
    // Error of the last program (a move that was not allowed); 0 when it went well.
    TPsd4Error Error() const { return fError; }
    void ClearError() { fError = pe_None; }

    // Plunger position in the units of the current resolution (0..3000 or 0..24000).
    int Position() const;
    int TopSpeed() const { return fTopSpeed; }
    TValve Valve() const { return fValve; }
    bool Initialized() const { return fInitialized; }

private:
    struct TLoop {
        int Start;        // index of the 'g'
        int Remaining;    // passes still to run after this one; -1 runs for ever
        double PassStart; // virtual time at which this pass began
    };

    void Continue();
    // Runs one op; returns its duration in seconds, or a negative value when the run stopped.
    double Execute(const TPsd4Op& op);
    double Move(int targetFine);
    double TurnValve(TValve valve);
    void Stop(TPsd4Error error);
    int FinePerUnit() const { return fFineResolution ? 1 : 8; }
    double PositionAt(double t_s) const;

    QList<TPsd4Op> fProgram;
    int fPc = 0;
    QList<TLoop> fLoops;
    bool fRunning = false;
    bool fParked = false;    // in an endless loop that takes no time: busy until terminated
    double fVirtual_s = 0.0; // when the op being executed ends, on the emulator's clock
    TPsd4Error fError = pe_None;
    QTimer fTimer;

    // Plunger position in fine steps (24000 per stroke) and the move in progress, if any.
    int fPositionFine = 0;
    int fMoveFromFine = 0;
    double fMoveStart_s = 0.0;
    double fMoveEnd_s = 0.0;

    bool fInitialized = false;
    bool fFineResolution = false; // N1: 24000 steps per stroke; N0: 3000
    int fTopSpeed = DefaultTopSpeed;
    TValve fValve = pv_Input;
};
