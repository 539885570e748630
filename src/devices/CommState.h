#pragma once

#include <QString>

// How a device's line behaved in its worker's last exchange. The worker reports it with its
// status; the core writes a log line whenever it changes and shows it in the device list.
enum TCommState {
    csAnswering,  // the last exchange got the reply it asked for
    csNoReply,    // nothing came back in time
    csGarbled,    // something came back, but not the answer to the request
    csBusy,       // the instrument refused a command because it was busy
    csPortGone,   // the port could not be opened (unplugged, taken by another program)
    csDeviceError // the instrument answers but reports an error state of its own
};

// The operator's word for a state: "answering", "no reply", ...
QString CommStateText(TCommState State);
// The device list's "State" cell while the state lasts: "No reply", "Garbled reply", ...;
// empty for csAnswering.
QString CommStateCell(TCommState State);
