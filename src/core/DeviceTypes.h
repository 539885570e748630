#pragma once

#include <QString>
#include <QtGlobal>

// The kinds of instrument on the bench.
enum tDeviceType : quint8 {
    dtMFCA,   // Alicat mass-flow controller, kind A
    dtMFCB,   // Alicat mass-flow controller, kind B
    dtPump,   // Hamilton PSD/4 syringe pump
    dtMFCDemo // simulated mass-flow controller, no hardware
};

// How the engine drives a configured device.
enum tDeviceControlMode : quint8 {
    dcmSegment, // follows the segment program from FlowStartTime
    dcmDirect,  // holds Setpoint_pct
    dcmIdle     // configured but stopped: no setpoint, no pump command, no graph points
};

// What a program does after its last segment; the last setpoint is always kept.
enum TSegProgTermination : quint8 { tspttKeep };

// One sample; carried with the device record for completeness, nothing fills it.
struct tDatapoint {
    double Elapsed = 0; // minutes since FlowStartTime
    double Flowgpm = 0; // grams per minute
};

// Colours travel as ARGB so that the core needs no GUI module.
using TRtColor = quint32;
constexpr TRtColor clPurple = 0xFF800080;
constexpr TRtColor clGreen = 0xFF008000;

// "MFCA", "MFCB", "Pump", "MFC".
QString TypeName(tDeviceType DevType);
// "Vantor", "Vantor", "Rusko", "Simulated".
QString ProductName(tDeviceType DevType);

inline bool IsMFC(tDeviceType DevType) {
    return DevType == dtMFCA || DevType == dtMFCB || DevType == dtMFCDemo;
}
