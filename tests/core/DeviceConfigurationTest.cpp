/*
 * Checks how ConfigureDevice and SetDesiredSetpoint write operator settings into the rows of the
 * simulated devices COMX and COMY. Each configuration case fills a TDeviceSettings and applies it.
 * It then reads the port's row back field by field, compares only the messages that call added,
 * and checks that the view last showed that port. The cases run in order against one core, so
 * later cases see what earlier ones left behind.
 */
#include "CoreFixture.h"
#include "gas/GasTable.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class DeviceConfiguration : public TCoreFixture {
protected:
    void SetUp() override { Start(); }
};

// The configuration controls' values reach the record of the named device, which starts idle
// and is shown again; a syringe volume that is not allowed is refused alone.
TEST_F(DeviceConfiguration, SettingsReachTheRecordOfTheirPort) {
    // Across the accepted rows the expected maximum flow is 25 times the stored syringe volume:
    // 2500 gives 62500 and 25 gives 625. A refused volume stores 0 for both the syringe and the
    // maximum flow.
    const struct {
        const char* port;
        std::optional<qint32> fluid; // none: the header row is chosen
        double syringe;
        qint32 storedFluid;
        double storedSyringe, storedMaxFlow;
        QStringList messages;
    } cases[] = {
        {"COMX", 8, 2500, 8, 2500, 62500, {}},
        {"COMY", std::nullopt, 300, -1, 0, 0, {"Invalid syring volume, value ignored"}},
        // Applied again: the gas is unknown, so the unit keeps its molar mass.
        {"COMX", 9999, 25, 9999, 25, 625, {"GetGas_ID failed to return gas(ID):9999"}},
    };
    for (const auto& c : cases) {
        const QString port = QString::fromLatin1(c.port);
        // Read before the call, because an unknown gas must leave this value as it was.
        const double molarMassBefore = Row(port).FlowUnitUser.GasMolarMass;
        // Earlier messages are skipped by mid below, so each case is checked only against what its
        // own call produced.
        const qsizetype messagesBefore = Messages.Messages().size();
        TDeviceSettings settings;
        settings.NameRole = QStringLiteral("Cathode side");
        settings.Color = 0xFF112233;
        settings.FluidID = c.fluid;
        settings.FluidTemperatureC = 30;
        settings.Setpoint_gui = 40;
        settings.SyringeSizeµL = c.syringe;
        settings.FlowUnitName = QStringLiteral("g/min");
        settings.FlowUnitTemperature = 25;
        settings.FlowUnitPressure_BarA = 1.5;
        settings.FlowUnitType = gfuGrams;

        EXPECT_TRUE(Core.ConfigureDevice(port, settings)) << c.port;
        EXPECT_EQ(Messages.Messages().mid(messagesBefore), c.messages) << c.port;
        const TDeviceInfo& row = Row(port);
        EXPECT_TRUE(row.Configured());
        EXPECT_EQ(row.ControlMode, dcmIdle);
        EXPECT_EQ(row.NameRole, settings.NameRole);
        EXPECT_EQ(row.Color, settings.Color);
        EXPECT_EQ(row.FluidID, c.storedFluid);
        EXPECT_EQ(row.FluidTemperatureC, 30);
        EXPECT_EQ(row.Setpoint_gui, 40);
        EXPECT_EQ(row.Setpoint_pct, 0); // only the direct "Apply" takes the entered setpoint
        EXPECT_EQ(row.SyringeSizeµL, c.storedSyringe);
        EXPECT_EQ(row.MaxFlow_µlpm, c.storedMaxFlow);
        EXPECT_EQ(row.FlowUnitUser.Name, QStringLiteral("g/min"));
        EXPECT_EQ(row.FlowUnitUser.GasFlowType, gfuGrams);
        EXPECT_EQ(row.FlowUnitUser.Temperature, 25);
        EXPECT_EQ(row.FlowUnitUser.Pressure_BarA, 1.5);
        // COMY keeps fluid -1, and no molar mass is checked for it.
        if (c.storedFluid == 8) {
            EXPECT_EQ(row.FlowUnitUser.GasMolarMass, GetGas_ID(8).MolarMass());
        } else if (c.storedFluid == 9999) {
            EXPECT_EQ(row.FlowUnitUser.GasMolarMass, molarMassBefore);
        }
        ASSERT_FALSE(View.Shown.isEmpty());
        EXPECT_EQ(View.Shown.last().COMPort, port);
    }
    // Applying twice started no second thread.
    EXPECT_EQ(View.LiveLedCount(), 2);
}

TEST_F(DeviceConfiguration, DesiredSetpointIsKeptForItsDeviceOnly) {
    // The padded port name still matches COMY; only the desired value is stored, and the
    // percentage stays 0.
    EXPECT_TRUE(Core.SetDesiredSetpoint(QStringLiteral(" COMY "), 35));
    EXPECT_EQ(Row(QStringLiteral("COMY")).Setpoint_gui, 35);
    EXPECT_EQ(Row(QStringLiteral("COMY")).Setpoint_pct, 0);
    EXPECT_EQ(Row(QStringLiteral("COMX")).Setpoint_gui, 0);
    // An unknown port is refused by the return value alone, with no message to the operator.
    EXPECT_FALSE(Core.SetDesiredSetpoint(QStringLiteral("COM99"), 50));
    EXPECT_TRUE(Messages.Messages().isEmpty());
}

} // namespace
