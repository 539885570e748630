#pragma once

#include <QString>

// Flow values with their units, and the conversion between any two units through the
// ideal-gas law. Pure computation; the only side effect is the "GasFlow conversions"
// diagnostic channel.

constexpr double GasConstant_LbarPerKmol = 0.08314462618153272; // L·bar·K⁻¹·mol⁻¹
constexpr double KelvinOffset = 273.15;
// The reference conditions in which every device's full scale is stated.
constexpr double StandardTemperature_K = 298.15;
constexpr double StandardPressure_BarA = 1.01325;

enum TTemperatureUnit { tuC, tuF, tuK, tuUndefined };
// The minute value is spelled without the t on purpose: other modules use that name.
enum TGasFlowTimeUnit { gftSecond, gfMinute, gftHour, gftDay, gftUndefined };
enum TGasFlowType { gfuGrams, gfuVolumetric, gfuUndefined };
enum TGasFlowVolumeUnit { gfvuCC, gfvuSCC, gfvuML, gfvuMLN, gfvuL, gfvuµL, gfvuUndefined };
enum TTemperatureConversion { tcCToF, tcCToK, tcFToC, tcFToK, tcKToC, tcKToF };

// Seconds per time unit; 0 for gftUndefined.
double GasFlowTimeUnitSeconds(TGasFlowTimeUnit unit);
// "second", "minute", "hour", "day", "undefined".
QString GasFlowTimeUnitName(TGasFlowTimeUnit unit);
// Litres per volume unit; 0 for gfvuUndefined.
double GasFlowVolumeUnitLitres(TGasFlowVolumeUnit unit);

// A flow value together with the unit it is expressed in. A plain value record.
class TGasFlowDetails {
public:
    // Full scale of the device this unit belongs to, in mL/min at 25 °C and 1.01325 bar.
    double pGasFlowMax = 0.0;
    QString Name = QStringLiteral("Undefined"); // display label only, never parsed
    double GasFlowValue = 0.0;
    double GasMolarMass = 1.0; // g/mol
    QString GasName;
    TGasFlowVolumeUnit GasFlowVolumeUnit = gfvuUndefined;
    TGasFlowType GasFlowType = gfuUndefined;
    TGasFlowTimeUnit GasFlowTimeUnit = gftUndefined;
    double Temperature = 0.0; // reference temperature, in TemperatureUnit
    TTemperatureUnit TemperatureUnit = tuUndefined;
    double Pressure_BarA = 0.0; // reference absolute pressure

    // Checks every field; on failure Msg describes every problem found.
    bool IsValid(QString& Msg) const;
    void Clone(TGasFlowDetails& Target) const { Target = *this; }
    void SetGasFlowMax(double Value) { pGasFlowMax = Value; }
    // pGasFlowMax in this record's unit: mL/min when volumetric, g/min when mass; 0 when
    // the unit is undefined or its pressure is not above 0.
    double GasFlowMax() const;
};

// Converts From.GasFlowValue into To's unit. On success writes To.GasFlowValue and
// To.GasMolarMass (the source decides the gas) and returns true; otherwise To is unchanged,
// ErrorText holds the reasons (CR LF after each) and false is returned. Report is a
// step-by-step account for diagnostics; the overload without it does the same conversion
// without writing one.
bool ConvertGasFlow(const TGasFlowDetails& From, TGasFlowDetails& To, QString& ErrorText, QString& Report);
bool ConvertGasFlow(const TGasFlowDetails& From, TGasFlowDetails& To, QString& ErrorText);

double ConvertFlowTimeBase(TGasFlowTimeUnit FromUnit, TGasFlowTimeUnit ToUnit, double Value);
double ConvertTemperature(TTemperatureConversion Direction, double Value);
double GramsFromLitres(double MolarMass, double TemperatureK, double PressureBarA, double VolumeL);
double LitresFromMoles(double Moles, double TemperatureK, double PressureBarA);

// The three preset units, built once and alive for the whole run. They are mutable on
// purpose: the engine loop fills DefaultFlowUnitGrams as its conversion source, so only the
// user-interface thread may change them; other threads take copies.
TGasFlowDetails& DefaultFlowUnitGrams(); // "g/min"
TGasFlowDetails& DefaultFlowUnitMl();    // "ml/min" at 25 °C, 1.01325 bar, air
TGasFlowDetails& DefaultFlowUnitPump();  // "µl/min" at 20 °C, 1.01325 bar

// Builds the presets (once, thread-safe) and writes "Initialization" to the
// "GasFlow conversions" channel. The presets also build themselves on first use.
void InitializeGasFlowUnits();
