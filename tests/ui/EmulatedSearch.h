#pragma once

// Two emulated controllers and an emulated pump, found by the window's device search.

#include "UiTestSupport.h"
#include "common/EmulatorProcess.h"

// Starts the emulator and searches; the device list then holds mfc1, mfc2 and pump, in order.
inline bool SearchEmulated(TEmulatorProcess& emulator, TWindowFixture& f) {
    if (!emulator.Start({"--mfc", "mfc1,fullscale=50", "--mfc", "mfc2,fullscale=500", "--pump", "pump"})) {
        qWarning() << emulator.ErrorString();
        return false;
    }
    qputenv("PELORIX_EXTRA_PORTS", emulator.Ports().toLocal8Bit());
    f.Action("Searchdevices1")->trigger();
    return f.Window->ListViewDevices->RowCount() == 3;
}

inline bool AnyFrameContains(const QStringList& frames, const QString& text) {
    for (const QString& frame : frames)
        if (frame.contains(text))
            return true;
    return false;
}
