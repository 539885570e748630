#pragma once

#include "core/DeviceInfo.h"

#include <QString>

// The full scale that a controller's identification names in its model number
// ("MC-500SCCM-D" is 500 ml/min, "MC-5SLPM-D" 5000 ml/min); 0 when it names none.
double FullScaleFromIdentification(const QString& Details);

// A controller found by the device search, the Index-th device found (0 first): kinds A and B
// alternate so that neighbouring controllers differ in their graph markers. FullScale_mlmin 0:
// not known yet.
TDeviceInfo FoundMFC(const QString& Port, int Index, double FullScale_mlmin);
// A pump found by the device search: 12.5 µl syringe, 1000 µl/min, water at 21 °C.
TDeviceInfo FoundPump(const QString& Port, int Index);
