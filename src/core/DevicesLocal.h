#pragma once

#include "core/DeviceInfo.h"

#include <QList>
#include <QString>

// The table of all device records, in insertion order, keyed by COMPort. The order is that of
// the engine loop, the data-table columns and the shutdown loops. Ports match as SamePort has
// it (serial/PortNames.h), case-sensitively; the first match wins.
class TDevicesLocal {
public:
    // Copies the matching row into Device; false (Device untouched) when no row matches.
    bool GetDeviceByPort(const QString& Port, TDeviceInfo& Device) const;
    // Index of the matching row, or -1.
    int DeviceIndexByPort(const QString& Port) const;
    // Replaces the row whose port matches Device.COMPort, whole but for the row's own COMPort;
    // false when none does.
    bool UpdateDevice(const TDeviceInfo& Device);
    // Asks every worker thread to stop at its next exchange.
    void MarkThreadsToStop();
    // Worker threads that have not yet reported their termination.
    int ActiveThreadCount() const;
    // Rows with a worker thread.
    int ConfiguredCount() const;

    void Append(const TDeviceInfo& Device) { fRows.append(Device); }
    void Clear() { fRows.clear(); }
    int Count() const { return int(fRows.size()); }
    bool IsEmpty() const { return fRows.isEmpty(); }
    // In-place access, for the engine and shutdown loops.
    TDeviceInfo& operator[](int Index) { return fRows[Index]; }
    const TDeviceInfo& operator[](int Index) const { return fRows[Index]; }
    QList<TDeviceInfo>::iterator begin() { return fRows.begin(); }
    QList<TDeviceInfo>::iterator end() { return fRows.end(); }
    QList<TDeviceInfo>::const_iterator begin() const { return fRows.begin(); }
    QList<TDeviceInfo>::const_iterator end() const { return fRows.end(); }

private:
    QList<TDeviceInfo> fRows;
};

// The two simulated controllers "COMX" and "COMY" that the table holds until a device search.
QList<TDeviceInfo> DemoDevices();
