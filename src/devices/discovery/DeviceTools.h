#pragma once

#include "devices/alicat/AlicatMFC.h"
#include "devices/psd4/PSD4.h"

#include <QString>
#include <functional>
#include <memory>

// The instrument side of the maintenance tools. Each talks to one instrument directly through
// a short-lived driver, so the caller makes sure no worker thread uses the port. They block
// for as long as the instrument needs, within the limits given below; the watches are told
// how far they are and may end them early.

// Told before every query of a pump tool's waits: whether its command went out yet, and the
// seconds left of the wait. A false answer ends the tool at once: nothing more is sent.
using TToolWaitWatch = std::function<bool(bool CommandSent, double SecondsLeft)>;

// Runs the controller's initialisation profile; true when every checked reply matched
// (mismatches are in the "MFC" log).
bool InitializeMFCOnPort(const QString& port, const TInitStepWatch& watch = {});

// Once a pump tool's command went out, its driver is handed over here (when given), so that
// the caller can watch the work to its end.
using TPumpHandOver = std::unique_ptr<TPSD4>;

// Initialises the pump (waiting up to 60 s until it is free), then runs the priming loop
// loops times (1 to 10; values outside are brought into that range). True when the pump
// became free within 5 s of the start, so the closing message is due; otherwise the pump
// may still be priming.
bool PrimePumpOnPort(const QString& port, int loops, const TToolWaitWatch& watch = {},
                     TPumpHandOver* sent = nullptr);

// Initialises the pump (waiting up to 15 s until it is free), then moves the plunger out so
// that the syringe can be changed. True when the pump became free within 5 s of the move's
// start, so the closing message is due.
bool ChangeSyringeOnPort(const QString& port, const TToolWaitWatch& watch = {},
                         TPumpHandOver* sent = nullptr);

// The longest a priming of loops loops (brought into 1 to 10) or a syringe move can take, in
// seconds, with a wide margin over the times the pump's speeds give.
double PrimingBound_s(int loops);
double SyringeMoveBound_s();

// How a pump's work ended, as its answers showed it.
enum TPumpWorkEnd {
    pweFinished,  // idle without error
    pweError,     // idle in an error state (an overload, say)
    pweStillBusy, // still busy at the bound
    pweNoReply,   // its last queries got no answer it could read
    pweCancelled  // the watch was ended before
};

// Asks the pump (a driver whose command went out) for its state about once a second until it
// is idle, Bound_s has passed since the call or goOn answers false. Runs on the caller's thread.
TPumpWorkEnd WatchPumpWork(TPSD4& pump, double Bound_s, const std::function<bool()>& goOn);
