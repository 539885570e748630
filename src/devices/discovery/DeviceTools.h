#pragma once

#include <QString>

// The instrument side of the maintenance tools. Each talks to one instrument directly through
// a short-lived driver, so the caller makes sure no worker thread uses the port. They block
// for as long as the instrument needs, within the limits given below.

// Runs the controller's initialisation profile; true when every checked reply matched
// (mismatches are in the "MFC" log).
bool InitializeMFCOnPort(const QString& port);

// Initialises the pump (waiting up to 60 s until it is free), then runs the priming loop
// loops times (1 to 10; values outside are brought into that range). True when the pump
// became free within 5 s of the start, so the closing message is due; otherwise the pump
// may still be priming.
bool PrimePumpOnPort(const QString& port, int loops);

// Initialises the pump (waiting up to 15 s until it is free), then moves the plunger out so
// that the syringe can be changed. True when the pump became free within 5 s of the move's
// start, so the closing message is due.
bool ChangeSyringeOnPort(const QString& port);
