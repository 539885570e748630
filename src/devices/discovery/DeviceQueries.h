#pragma once

#include <QString>

// The identification queries of the device search. Each appends what it tried and what came
// back to details (lines ending in CR LF); the search logs the details only when nothing
// answered on the port. Both block for their serial exchanges and need the port to be free.

// Asks twice for an Alicat controller's identification (the first question may only wake
// it); true when the second one got a reply.
bool SearchMFCOnPort(const QString& port, QString& details);
// Asks for a PSD/4 pump's identification; true when a ready pump answered.
bool SearchPumpOnPort(const QString& port, QString& details);
