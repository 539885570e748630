#pragma once

#include "AlicatFlowModel.h"
#include "Instrument.h"

// An Alicat mass-flow controller with unit ID A on 19200 8N1. It answers the commands the
// program sends (initialisation, gas selection, full-scale query, status poll, setpoint,
// identification) the way a controller does and refuses others with "A ?".
class TAlicatEmulator : public TInstrument {
    Q_OBJECT
public:
    static constexpr int BaudRate = 19200;
    static constexpr double DefaultFullScale_smlpm = 50.0;
    static constexpr int DefaultGasID = 8; // N2

    TAlicatEmulator(const QString& path, TTranscript* transcript, QObject* parent = nullptr);

    // Whether the controller knows this gas number (the gas table's gases and mixtures).
    static bool IsKnownGas(int gasID);
    // Full scale in g/min of a controller of fullScale_smlpm standard mL/min (25 °C, 1.01325
    // bar) for a gas of that molar mass.
    static double FullScale_gmin(double fullScale_smlpm, double molarMass_gmol);

protected:
    qsizetype NextPieceLength(const QByteArray& input) const override;
    std::optional<QByteArray> Answer(const QByteArray& piece) override;
    bool ApplySetting(const QString& key, const QString& value, bool& handled, QString& error) override;

private:
    QByteArray Command(const QString& command);
    QByteArray StatusFrame();
    QByteArray SetGas(int gasID);
    QByteArray FullScaleReply() const;
    QByteArray ManufacturerLine(int line) const;
    QByteArray Setpoint(double value);
    void FactoryRestore();
    QString GasShortName() const;

    double fFullScale_smlpm = DefaultFullScale_smlpm;
    int fFactoryGasID = DefaultGasID;
    int fGasID = DefaultGasID;
    bool fMassInCounts = false;          // after "DCU 37 62"; otherwise standard mL/min
    bool fPressureInBarA = false;        // after "DCU 2 7"; otherwise PSIA
    QChar fSetpointSource = 'S';         // S or U: serial setpoints count; A: analogue input only
    bool fModelInIdentification = false; // the model (with its full scale) on line 5, not 6
    TAlicatFlowModel fFlow;
};
