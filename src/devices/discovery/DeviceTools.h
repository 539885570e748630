#pragma once

#include "devices/alicat/AlicatMFC.h"
#include "devices/psd4/PSD4.h"

#include <QString>
#include <functional>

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

// Initialises the pump (waiting up to 60 s until it is free), then runs the priming loop
// loops times (1 to 10; values outside are brought into that range). True when the pump
// became free within 5 s of the start, so the closing message is due; otherwise the pump
// may still be priming.
bool PrimePumpOnPort(const QString& port, int loops, const TToolWaitWatch& watch = {});

// Initialises the pump (waiting up to 15 s until it is free), then moves the plunger out so
// that the syringe can be changed. True when the pump became free within 5 s of the move's
// start, so the closing message is due.
bool ChangeSyringeOnPort(const QString& port, const TToolWaitWatch& watch = {});
