/*
 * Emulates a mass-flow controller on a serial line. Input is cut at each carriage return. Answer
 * drops pieces that are not addressed to unit A, and Command matches the rest against fixed
 * strings and anchored patterns, sending each to a helper that builds the reply text; Answer then
 * appends the carriage return. Unit choices, the setpoint source and the gas are changed by
 * commands, while ApplySetting sets the full scale, the gas and the identification layout from
 * options. StatusFrame first brings the flow model up to the current emulator time and then
 * formats every field.
 */
#include "AlicatEmulator.h"

#include "Transcript.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// In counts mode, 64000 counts stand for full scale, both in the setpoints taken and in the mass
// and setpoint fields reported.
constexpr double CountsFullScale = 64000.0;
constexpr double Pressure_BarA = 1.01353; // 14.70 psia at the outlet
constexpr double PsiPerBar = 14.503773773;
constexpr double Temperature_C = 25.0;
// Standard conditions are used both to convert standard mL/min into moles and to correct the
// volumetric field.
constexpr double StdTemperature_K = 298.15;
constexpr double StdPressure_BarA = 1.01325;
constexpr double GasConstant = 0.08314462618153272; // L·bar·K⁻¹·mol⁻¹
// Flow readings wander by this fraction of full scale around the true value.
constexpr double NoiseFraction = 0.0005;
// Carries no carriage return; Answer appends one to every reply.
const QByteArray Rejected = "A ?";

// Numbers as the controller writes them: always signed, zero-padded to at least intDigits
// integer digits, a fixed number of decimals ("+014.70", "+0000.0", "+32000").
QByteArray AlicatNumber(double value, int decimals, int intDigits) {
    // For example, AlicatNumber(14.70, 2, 3) gives digits "14.70", padded to width 3 + 2 + 1 = 6
    // as "014.70", and returns "+014.70". For -0.004, the digits "0.00" parse as zero, so the sign
    // stays "+".
    const QByteArray digits = QByteArray::number(std::abs(value), 'f', decimals);
    const bool negative = value < 0 && digits.toDouble() != 0.0; // no "-000.00"
    return (negative ? "-" : "+") + digits.rightJustified(intDigits + (decimals > 0 ? decimals + 1 : 0), '0');
}

// Decimals that keep about five significant digits for flows of this full scale.
int FlowDecimals(double fullScale) {
    // For a full scale of 50: log10 is 1.70, its floor is 1, and 3 - 1 gives 2 decimals. 5000
    // gives 0 decimals, and 0.5 gives 4. std::max keeps log10 away from zero and negative inputs.
    return std::clamp(3 - int(std::floor(std::log10(std::max(fullScale, 1e-9)))), 0, 4);
}

// The full-scale reply needs more digits than a frame field: four significant ones at least,
// since the program turns every count into g/min with it.
QByteArray FullScaleNumber(double value) {
    int decimals = 2;
    // For 0.0594 g/min, the limits 10, 1 and 0.1 each raise the decimals, but 0.01 does not, so
    // there are 5 decimals and the result is "+000.05940", with four significant digits. Zero
    // stays at 2 decimals.
    while (decimals < 8 && value > 0 && value < std::pow(10.0, 3 - decimals))
        ++decimals;
    return AlicatNumber(value, decimals, 3);
}

double Noise(double amplitude) {
    // Uniform in [-amplitude, amplitude).
    return amplitude * (QRandomGenerator::global()->generateDouble() * 2.0 - 1.0);
}

} // namespace

TAlicatEmulator::TAlicatEmulator(const QString& path, TTranscript* transcript, QObject* parent)
    : TInstrument(TInstrumentKind::MFC, path, BaudRate, transcript, parent) {
    // The flow model's clock starts now, so the first Advance measures from construction.
    fFlow.Reset(EmulatorSeconds());
}

bool TAlicatEmulator::IsKnownGas(int gasID) {
    // Liquids are the pump's business, and the controller's gas numbers stop at 255.
    if (gasID < 0 || gasID > 255)
        return false;
    TGasItem item;
    if (!TryGetGas_ID(gasID, item))
        return false;
    // A gas whose molar mass cannot be worked out, either by throwing or by not being positive,
    // counts as unknown.
    try {
        return item.MolarMass() > 0.0;
    } catch (const EGasError&) {
        return false;
    }
}

double TAlicatEmulator::FullScale_gmin(double fullScale_smlpm, double molarMass_gmol) {
    // Ideal gas law: 50 standard mL/min is 0.05 L × 1.01325 bar / (0.083145 × 298.15) ≈ 0.002044
    // mol/min. With a molar mass of 28.01 g/mol, that is ≈ 0.0573 g/min.
    const double moles_per_min =
        fullScale_smlpm / 1000.0 * StdPressure_BarA / (GasConstant * StdTemperature_K);
    return moles_per_min * molarMass_gmol;
}

bool TAlicatEmulator::ApplySetting(const QString& key, const QString& value, bool& handled, QString& error) {
    // handled is true for the three keys even when their value is refused, so the error text goes
    // with the refusal. Any other key returns false with handled false.
    handled = key == "fullscale" || key == "gas" || key == "idmodel";
    if (key == "idmodel") {
        if (value != "on" && value != "off") {
            error = "idmodel needs on or off: " + value;
            return false;
        }
        fModelInIdentification = value == "on";
        return true;
    }
    if (key == "fullscale") {
        bool ok = false;
        const double fs = value.toDouble(&ok);
        // !(fs > 0.0) also refuses NaN.
        if (!ok || !(fs > 0.0) || fs > 1e7) {
            error = "fullscale needs a positive flow in standard mL/min: " + value;
            return false;
        }
        fFullScale_smlpm = fs;
        return true;
    }
    if (key == "gas") {
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!ok || !IsKnownGas(id)) {
            error = "gas needs a gas number of the gas table (0 to 255): " + value;
            return false;
        }
        // Setting the factory gas too makes "FACTORY RESTORE ALL" return to this gas rather than
        // to the default.
        fFactoryGasID = fGasID = id;
        return true;
    }
    return false;
}

qsizetype TAlicatEmulator::NextPieceLength(const QByteArray& input) const {
    const qsizetype cr = input.indexOf('\r');
    // Returns 0 while no carriage return has arrived; otherwise returns the length up to and
    // including the first one.
    return cr < 0 ? 0 : cr + 1;
}

std::optional<QByteArray> TAlicatEmulator::Answer(const QByteArray& piece) {
    // Line feeds and blanks around a command are tolerated; a bare carriage return (the second
    // one the program sends after some commands) is not a command and gets no reply.
    const QByteArray text = piece.trimmed();
    if (text.isEmpty() || text[0] != 'A')
        return std::nullopt; // not addressed to unit A
    // For example, "A50\r" becomes the command "50", a setpoint, and the reply is the status frame
    // followed by '\r'.
    return Command(QString::fromLatin1(text.mid(1)).trimmed()) + '\r';
}

QByteArray TAlicatEmulator::Command(const QString& command) {
    // Every pattern is anchored, and the setpoint pattern is tried last among them, so "G 8"
    // selects a gas and only bare numbers become setpoints.
    static const QRegularExpression gas("^G\\s*(\\d{1,6})$");
    static const QRegularExpression setpoint("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$");
    static const QRegularExpression manufacturer("^\\?\\?M(\\d)$");
    static const QRegularExpression source("^LSS ([ASU])$");
    static const QRegularExpression powerUp("^SPUE ([01])$");

    QRegularExpressionMatch m;
    // A bare "A" is the status poll.
    if (command.isEmpty())
        return StatusFrame();
    if (command == "FACTORY RESTORE ALL") {
        FactoryRestore();
        return "A Factory values have been restored.";
    }
    if ((m = source.match(command)).hasMatch()) {
        fSetpointSource = m.captured(1)[0];
        return "A " + m.captured(1).toLatin1();
    }
    // Echoes the current setpoint source whether 0 or 1 was sent, and changes nothing.
    if (powerUp.match(command).hasMatch())
        return "A " + QByteArray(1, char(fSetpointSource.unicode()));
    if (command == "DCU 37 62") {
        fMassInCounts = true;
        return "A 62 count";
    }
    if (command == "DCU 2 7") {
        fPressureInBarA = true;
        return "A 7 barA";
    }
    if ((m = gas.match(command)).hasMatch())
        return SetGas(m.captured(1).toInt());
    if (command == "FPF 37 67")
        return FullScaleReply();
    if ((m = manufacturer.match(command)).hasMatch())
        return ManufacturerLine(m.captured(1).toInt());
    if (setpoint.match(command).hasMatch())
        return Setpoint(command.toDouble());
    // Anything else is refused, including DCU or FPF with other arguments.
    return Rejected;
}

// The full scale and the identification layout survive a factory restore. Resetting the flow model
// zeroes the setpoint, the flow and the totaliser.
void TAlicatEmulator::FactoryRestore() {
    fGasID = fFactoryGasID;
    fMassInCounts = false;
    fPressureInBarA = false;
    fSetpointSource = 'S';
    fFlow.Reset(EmulatorSeconds());
}

QString TAlicatEmulator::GasShortName() const {
    TGasItem item;
    return TryGetGas_ID(fGasID, item) ? item.NameShort : QStringLiteral("?");
}

QByteArray TAlicatEmulator::SetGas(int gasID) {
    if (!IsKnownGas(gasID))
        return Rejected;
    fGasID = gasID;
    return StatusFrame();
}

QByteArray TAlicatEmulator::FullScaleReply() const {
    TGasItem item;
    double molarMass = 0.0;
    // If the gas is unknown or its molar mass throws, molarMass stays 0 and the reply is "A
    // +000.00 67 g/m".
    if (TryGetGas_ID(fGasID, item)) {
        try {
            molarMass = item.MolarMass();
        } catch (const EGasError&) {
        }
    }
    return "A " + FullScaleNumber(FullScale_gmin(fFullScale_smlpm, molarMass)) + " 67 g/m";
}

QByteArray TAlicatEmulator::ManufacturerLine(int line) const {
    // QByteArray::number(50.0) gives "50", so the default model number is "MC-50SCCM-D". The
    // serial number varies with the instrument's path.
    const QByteArray model = "Model Number MC-" + QByteArray::number(fFullScale_smlpm) + "SCCM-D";
    const QByteArray serial = "Serial Number EMU-" + QByteArray::number(qHash(Path()) % 100000);
    // Which line carries the model differs between models and firmware; many controllers
    // answer the line the search asks for (5) with the serial number.
    const QByteArray lines[] = {"Emulated mass flow controller",
                                "No hardware attached",
                                "Serial line 19200 8N1",
                                "Unit ID A",
                                "Gas table of the program",
                                fModelInIdentification ? model : serial,
                                fModelInIdentification ? serial : model,
                                "Date Manufactured 01/01/2024",
                                "Date Calibrated 01/01/2024",
                                "Software Revision 10v05"};
    return "A M0" + QByteArray::number(line) + ' ' + lines[line];
}

QByteArray TAlicatEmulator::Setpoint(double value) {
    const double now = EmulatorSeconds();
    // A controller listening to its analogue input ignores serial setpoints but still answers.
    if (fSetpointSource != 'A' && !Faults().IgnoreSetpoints)
        fFlow.SetSetpoint(fMassInCounts ? std::round(value) / CountsFullScale : value / fFullScale_smlpm,
                          now);
    return StatusFrame();
}

QByteArray TAlicatEmulator::StatusFrame() {
    // SetBlocked also advances the model to now, so the flow, setpoint and total read below are
    // current.
    fFlow.SetBlocked(Faults().NoFlow, EmulatorSeconds());
    const double fs = fFullScale_smlpm;
    // At rest, the reported flow is an exact 0, so the noise cannot show a small flow when no gas
    // should be moving.
    const bool still = (fFlow.Setpoint() <= 0.0 || Faults().NoFlow) && fFlow.Flow() < NoiseFraction;
    const double flow = still ? 0.0 : fFlow.Flow() + Noise(NoiseFraction);
    const int decimals = FlowDecimals(fs);

    const QByteArray pressure =
        fPressureInBarA ? AlicatNumber(Pressure_BarA, 3, 3) : AlicatNumber(Pressure_BarA * PsiPerBar, 2, 3);
    const double volumetric =
        flow * fs * (StdPressure_BarA / Pressure_BarA) * ((Temperature_C + 273.15) / StdTemperature_K);
    const QByteArray mass = fMassInCounts ? AlicatNumber(std::round(flow * CountsFullScale), 0, 5)
                                          : AlicatNumber(flow * fs, decimals, 3);
    const QByteArray setpoint = fMassInCounts
                                    ? AlicatNumber(std::round(fFlow.Setpoint() * CountsFullScale), 0, 5)
                                    : AlicatNumber(fFlow.Setpoint() * fs, decimals, 3);

    // Field order: pressure, temperature, volumetric flow, mass flow, setpoint, total, gas short
    // name, then any status codes.
    QByteArray frame = "A " + pressure + ' ' + AlicatNumber(Temperature_C, 2, 3) + ' ' +
                       AlicatNumber(volumetric, decimals, 3) + ' ' + mass + ' ' + setpoint + ' ' +
                       AlicatNumber(fFlow.Total_FSmin() * fs, 1, 4) + ' ' + GasShortName().toLatin1();
    QStringList codes = Faults().StatusCodes;
    // Flow() is a fraction of full scale, so MOV is added once the flow exceeds full scale, unless
    // a fault already supplies it.
    if (fFlow.Flow() > 1.0 && !codes.contains("MOV"))
        codes << "MOV";
    for (const QString& code : codes)
        frame += ' ' + code.toLatin1();
    return frame;
}
