/*
 * Runs a parsed PSD/4 program against a virtual clock. fVirtual_s is the time the next op is due;
 * Continue executes ops while they are due and otherwise sets fTimer for the gap. The plunger
 * position is kept in fine units, 24000 per stroke. Each move records its start, end and times, so
 * PositionAt interpolates linearly for queries made during a move. Run replaces any running
 * program, Terminate freezes the plunger where it is, and Stop ends the program with an error
 * code.
 */
#include "Psd4Pump.h"

#include "Transcript.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int StrokeFine = 24000;
// Ops run back to back without a timer while they are this close to being due; a burst is
// capped so that a long program never holds up the event loop.
constexpr double SlackS = 0.0005;
// This limit bounds how many ops one call to Continue runs before it yields to the event loop.
constexpr int MaxOpsPerBurst = 2000;

} // namespace

TPsd4Pump::TPsd4Pump(QObject* parent) : QObject(parent) {
    fTimer.setSingleShot(true);
    fTimer.setTimerType(Qt::PreciseTimer);
    connect(&fTimer, &QTimer::timeout, this, &TPsd4Pump::Continue);
}

void TPsd4Pump::Run(const QList<TPsd4Op>& program) {
    // Terminate first, so that an interrupted move is frozen at its current position before the
    // new program measures from it. An empty program leaves the pump idle with no error.
    Terminate();
    fError = pe_None;
    if (program.isEmpty())
        return;
    fProgram = program;
    fPc = 0;
    fLoops.clear();
    fRunning = true;
    fParked = false;
    // The virtual clock starts at the present, so that the first op is due at once.
    fVirtual_s = EmulatorSeconds();
    Continue();
}

void TPsd4Pump::Terminate() {
    if (!fRunning)
        return;
    fTimer.stop();
    // Freezes the interpolated position, rounded to a whole fine unit.
    fPositionFine = int(std::lround(PositionAt(EmulatorSeconds())));
    fMoveEnd_s = 0.0;
    fRunning = fParked = false;
    fProgram.clear();
    fLoops.clear();
}

double TPsd4Pump::PositionAt(double t_s) const {
    // When nothing is running, fPositionFine is already the end of the last move. Example: a move
    // from 0 to 24000 that runs from 1 s to 3 s gives 12000 at 2 s.
    if (!fRunning || t_s >= fMoveEnd_s || fMoveEnd_s <= fMoveStart_s)
        return fPositionFine;
    const double f = std::clamp((t_s - fMoveStart_s) / (fMoveEnd_s - fMoveStart_s), 0.0, 1.0);
    return fMoveFromFine + (fPositionFine - fMoveFromFine) * f;
}

int TPsd4Pump::Position() const {
    // PositionAt works in fine units; FinePerUnit converts the result to the units of the current
    // resolution.
    return int(std::lround(PositionAt(EmulatorSeconds()) / FinePerUnit()));
}

// Unlike Terminate, this leaves fPositionFine as the last move's end, which ops are only executed
// after.
void TPsd4Pump::Stop(TPsd4Error error) {
    fTimer.stop();
    fRunning = fParked = false;
    fError = error;
    fProgram.clear();
    fLoops.clear();
}

void TPsd4Pump::Continue() {
    for (int burst = 0; fRunning && burst < MaxOpsPerBurst; ++burst) {
        const double now = EmulatorSeconds();
        // The next op is due more than 0.5 ms from now: wait for it, rounded up to whole
        // milliseconds.
        if (fVirtual_s > now + SlackS) {
            fTimer.start(int(std::ceil((fVirtual_s - now) * 1000.0)));
            return;
        }
        // Running past the end finishes the program without an error.
        if (fPc >= fProgram.size()) {
            Stop(pe_None);
            return;
        }
        const double duration = Execute(fProgram[fPc]);
        // A negative duration means Execute has already stopped the pump. A parked pump keeps
        // fRunning set with no timer, until Terminate or Run.
        if (duration < 0.0 || fParked)
            return;
        fVirtual_s += duration;
    }
    // The burst cap was hit: carry on after pending events.
    if (fRunning)
        fTimer.start(0); // let the event loop breathe, then go on
}

double TPsd4Pump::Execute(const TPsd4Op& op) {
    // fPc is advanced first, so a loop start is fPc - 1 and a jump simply overwrites fPc.
    ++fPc;
    switch (op.Code) {
    case 'g': {
        // The pass count comes from the matching 'G', and Remaining counts the passes after this
        // one. "G3" gives 2, so the body runs three times; "G0" or a bare "G" (operand 0) gives
        // -1, repeating for ever.
        const int count = fProgram[op.Match].Operand; // G0 or a bare G: for ever
        fLoops.append({fPc - 1, count == 0 ? -1 : count - 1, fVirtual_s});
        return 0.0;
    }
    case 'G': {
        // Never empty here: the parser pairs every 'G' with an earlier 'g'.
        TLoop& loop = fLoops.last();
        if (loop.Remaining == 0) {
            fLoops.removeLast();
            return 0.0;
        }
        // No virtual time has passed since the pass began. A finite loop ends at once, and an
        // endless one parks instead of spinning through bursts.
        if (fVirtual_s <= loop.PassStart) {
            // A pass that took no time changes nothing when repeated.
            if (loop.Remaining < 0) {
                fParked = true; // spins for ever, busy until terminated
                return 0.0;
            }
            fLoops.removeLast();
            return 0.0;
        }
        if (loop.Remaining > 0)
            --loop.Remaining;
        loop.PassStart = fVirtual_s;
        // Jumps to the op after the 'g', so that the loop is not entered again and no second entry
        // is pushed.
        fPc = loop.Start + 1;
        return 0.0;
    }
    case 'Z': {
        const double valve = TurnValve(pv_Output);
        // The valve turns to output first. Homing then takes the distance in half-steps over
        // HomingSpeed, plus the fixed Homing_s, and it starts only after the valve turn.
        const double home = fPositionFine / 4.0 / HomingSpeed + Homing_s;
        fMoveFromFine = fPositionFine;
        fMoveStart_s = fVirtual_s + valve;
        fMoveEnd_s = fMoveStart_s + home;
        fPositionFine = 0;
        fInitialized = true;
        fTopSpeed = DefaultTopSpeed;
        return valve + home;
    }
    case 'N':
        // Operand 1 selects the fine resolution; 0 selects the coarse one.
        fFineResolution = op.Operand == 1;
        return 0.0;
    case 'V':
        fTopSpeed = op.Operand;
        return 0.0;
    case 'M':
        // A wait given in milliseconds.
        return op.Operand / 1000.0;
    case 'I':
        return TurnValve(pv_Input);
    case 'O':
        return TurnValve(pv_Output);
    case 'B':
        return TurnValve(pv_Bypass);
    case 'A':
        // 'A' moves to an absolute position, 'P' draws the plunger down by the operand, and 'D'
        // pushes it back. All operands are in current-resolution units, scaled to fine units.
        return Move(op.Operand * FinePerUnit());
    case 'P':
        return Move(fPositionFine + op.Operand * FinePerUnit());
    case 'D':
        return Move(fPositionFine - op.Operand * FinePerUnit());
    default:
        // Codes the parser accepts but that have no case here stop the program.
        Stop(pe_InvalidCommand);
        return -1.0;
    }
}

double TPsd4Pump::TurnValve(TValve valve) {
    // The valve is already there: no time passes.
    if (valve == fValve)
        return 0.0;
    fValve = valve;
    return ValveTurn_s;
}

double TPsd4Pump::Move(int targetFine) {
    // The checks run in this order: initialisation, then valve, then range. A failed check stops
    // the program with that error.
    if (!fInitialized) {
        Stop(pe_NotInitialized);
        return -1.0;
    }
    if (fValve == pv_Bypass) {
        Stop(pe_MoveNotAllowed);
        return -1.0;
    }
    if (targetFine < 0 || targetFine > StrokeFine) {
        Stop(pe_InvalidOperand);
        return -1.0;
    }
    const int distance = std::abs(targetFine - fPositionFine);
    if (distance == 0)
        return 0.0;
    // Top speed counts half-steps of the coarse resolution: a stroke is 6000 of them.
    const double halfSteps = distance / 4.0;
    // Example: a full 24000-unit stroke is 6000 half-steps; at a top speed of 1000 that is 6 s,
    // times RampFactor, and never less than MinMove_s.
    const double duration = std::max(halfSteps / fTopSpeed * RampFactor, MinMove_s);
    fMoveFromFine = fPositionFine;
    // The move starts at virtual time rather than wall time, so that consecutive ops chain without
    // drift.
    fMoveStart_s = fVirtual_s;
    fMoveEnd_s = fVirtual_s + duration;
    fPositionFine = targetFine;
    return duration;
}
