/*
 * Builds the rows for the controllers and pumps that a device search found. Each row takes the
 * palette colour at its index. FullScaleFromIdentification reads a controller's full scale in
 * ml/min from its identification text, and FoundMFC sets that value on the row's device unit; 0
 * means none was found.
 */
#include "core/FoundDevices.h"

#include <QRegularExpression>

namespace {
// Distinct, readable series colours; found devices take them in turn.
constexpr TRtColor kPalette[] = {0xFF0000FF, 0xFFFF0000, 0xFF008080, 0xFFFF8C00,
                                 0xFF800000, 0xFF000080, 0xFF808000, 0xFFFF00FF};

TRtColor PaletteColor(int index) {
    constexpr int count = int(sizeof(kPalette) / sizeof(kPalette[0]));
    // The double modulo keeps negative indices in range: with 8 colours, -1 gives ((-1 % 8) + 8) %
    // 8 = 7.
    return kPalette[((index % count) + count) % count];
}
} // namespace

double FullScaleFromIdentification(const QString& Details) {
    // The first number followed by a unit wins; \b stops "SCCMX" from matching.
    static const QRegularExpression model(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*(SCCM|SLPM|CCM|LPM)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = model.match(Details);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    const bool litres = match.captured(2).endsWith(QLatin1String("LPM"), Qt::CaseInsensitive);
    // Litre units are multiplied by 1000: "10 SLPM" gives 10000, "2.5 LPM" gives 2500, and "500
    // SCCM" stays 500.
    return litres ? value * 1000.0 : value;
}

TDeviceInfo FoundMFC(const QString& Port, int Index, double FullScale_mlmin) {
    TDeviceInfo device;
    device.COMPort = Port;
    device.DevType = Index % 2 == 0 ? dtMFCA : dtMFCB;
    device.NameRole = TypeName(device.DevType) + QLatin1Char(' ') + Port;
    device.Color = PaletteColor(Index);
    device.ControlMode = dcmDirect;
    device.FluidID = -1;
    device.FlowUnitDevice = DefaultFlowUnitMl();
    device.FlowUnitDevice.SetGasFlowMax(FullScale_mlmin);
    device.FlowUnitUser = DefaultFlowUnitMl();
    return device;
}

TDeviceInfo FoundPump(const QString& Port, int Index) {
    TDeviceInfo device;
    device.COMPort = Port;
    device.DevType = dtPump;
    device.NameRole = TypeName(device.DevType) + QLatin1Char(' ') + Port;
    device.Color = PaletteColor(Index);
    device.ControlMode = dcmDirect;
    device.FluidID = -1;
    device.SyringeSizeµL = 12.5;
    device.FluidTemperatureC = 21.0;
    device.MaxFlow_µlpm = 1000;
    device.FlowUnitUser = DefaultFlowUnitPump();
    return device;
}
