/*
 * Unit tests of the device table TDevicesLocal and of the device record TDeviceInfo with its text
 * helpers, run without starting the core. The table tests fill a table from DemoDevices and look
 * rows up by port. The query is trimmed, compared case-sensitively, and may name the node that a
 * stored link path leads to. UpdateDevice replaces the matching row whole, or fails and leaves the
 * table as it was. The record tests cover fluid names taken from the gas table, elapsed minutes on
 * a fake clock, the mass flow unit fields and the list texts of an unconfigured device.
 */
#include "CoreFixture.h"
#include "common/LinkedNode.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DeviceTypes, NamesOfEveryType) {
    const struct {
        tDeviceType Type;
        const char* TypeText;
        const char* Product;
    } cases[] = {{dtMFCA, "MFCA", "Vantor"},
                 {dtMFCB, "MFCB", "Vantor"},
                 {dtPump, "Pump", "Rusko"},
                 {dtMFCDemo, "MFC", "Simulated"}};
    for (const auto& c : cases) {
        // The simulated type reads plain MFC and has its own product name, unlike the two
        // controller types.
        EXPECT_EQ(TypeName(c.Type), QLatin1String(c.TypeText));
        EXPECT_EQ(ProductName(c.Type), QLatin1String(c.Product));
    }
}

TEST(DevicesLocal, PortsMatchTrimmedAndCaseSensitive) {
    TDevicesLocal table;
    for (const TDeviceInfo& device : DemoDevices())
        table.Append(device);

    TDeviceInfo found;
    // The space and tab around the port are trimmed before matching.
    EXPECT_TRUE(table.GetDeviceByPort(QStringLiteral(" COMX\t"), found));
    EXPECT_EQ(found.COMPort, QStringLiteral("COMX"));
    EXPECT_EQ(table.DeviceIndexByPort(QStringLiteral("COMY ")), 1);
    // Matching is case-sensitive, so lower case finds nothing and gives -1.
    EXPECT_EQ(table.DeviceIndexByPort(QStringLiteral("comx")), -1);

    TDeviceInfo untouched;
    untouched.NameRole = QStringLiteral("keep");
    // A failed lookup leaves the out-parameter untouched, as the kept NameRole shows.
    EXPECT_FALSE(table.GetDeviceByPort(QStringLiteral("COM9"), untouched));
    EXPECT_EQ(untouched.NameRole, QStringLiteral("keep"));
}

// A device found under its adapter's stable link is the device an operator names by the node
// the link leads to.
TEST(DevicesLocal, ALinkedPortIsFoundByItsTarget) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        MakeLinkedNode(dir.path(), QStringLiteral("ttyUSB0"), QStringLiteral("usb-FTDI_FT232R-if00-port0")));
    const QString node = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString link = dir.filePath(QStringLiteral("usb-FTDI_FT232R-if00-port0"));
    TDevicesLocal table;
    for (const TDeviceInfo& device : DemoDevices())
        table.Append(device);
    // Keyed by the link path, this row lands at index 2, after the two demo rows.
    TDeviceInfo mfc;
    mfc.COMPort = link;
    table.Append(mfc);

    EXPECT_EQ(table.DeviceIndexByPort(node), 2);
    // A query with a leading space and a word after the node still resolves to row 2.
    EXPECT_EQ(table.DeviceIndexByPort(QStringLiteral(" ") + node + QStringLiteral(" Alicat")), 2);
    mfc.COMPort = node;
    mfc.NameRole = QStringLiteral("Anode side");
    // Updating through the node path reaches the row stored under the link.
    ASSERT_TRUE(table.UpdateDevice(mfc));
    EXPECT_EQ(table[2].NameRole, QStringLiteral("Anode side"));
    EXPECT_EQ(table[2].COMPort, link); // the key a row was created with stays
}

TEST(DevicesLocal, UpdateReplacesTheWholeRowOrNothing) {
    TDevicesLocal table;
    for (const TDeviceInfo& device : DemoDevices())
        table.Append(device);

    TDeviceInfo copy;
    ASSERT_TRUE(table.GetDeviceByPort(QStringLiteral("COMY"), copy));
    copy.NameRole = QStringLiteral("Cathode side");
    // The padded port still matches COMY, and only that row changes.
    copy.COMPort = QStringLiteral(" COMY ");
    EXPECT_TRUE(table.UpdateDevice(copy));
    EXPECT_EQ(table[1].NameRole, QStringLiteral("Cathode side"));
    EXPECT_EQ(table[0].NameRole, QStringLiteral("Virtual Demo"));

    // Writing a row back onto itself through a reference into the table.
    EXPECT_TRUE(table.UpdateDevice(table[0]));

    copy.COMPort = QStringLiteral("COM9");
    copy.NameRole = QStringLiteral("stranger");
    // An unknown port is refused without a row being appended, so the count stays 2.
    EXPECT_FALSE(table.UpdateDevice(copy));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table[1].NameRole, QStringLiteral("Cathode side"));
}

TEST(DevicesLocal, StartsWithTheTwoSimulatedControllers) {
    const QList<TDeviceInfo> demo = DemoDevices();
    ASSERT_EQ(demo.size(), 2);
    EXPECT_EQ(demo[0].COMPort, QStringLiteral("COMX"));
    EXPECT_EQ(demo[1].COMPort, QStringLiteral("COMY"));
    EXPECT_EQ(demo[0].Color, clPurple);
    EXPECT_EQ(demo[1].Color, clGreen);
    EXPECT_DOUBLE_EQ(demo[0].FlowUnitDevice.pGasFlowMax, 50);
    EXPECT_DOUBLE_EQ(demo[1].FlowUnitUser.pGasFlowMax, 500);
    for (const TDeviceInfo& device : demo) {
        EXPECT_EQ(device.DevType, dtMFCDemo);
        EXPECT_EQ(device.ControlMode, dcmDirect);
        EXPECT_EQ(device.FluidID, -1);
        EXPECT_EQ(device.FlowUnitUser.Name, DefaultFlowUnitMl().Name);
        EXPECT_FALSE(device.Configured());
        // Each demo device carries a six-segment program that includes a comment step.
        EXPECT_EQ(SegmentCount(device.SegmentProgram), 6);
        EXPECT_TRUE(device.SegmentProgram.contains(QStringLiteral("Step Some_random_comment\r\n")));
    }
}

TEST(DeviceInfo, FluidNameByTypeAndGas) {
    TDeviceInfo pump;
    pump.DevType = dtPump;
    pump.FluidID = 12345; // not a gas: a pump's fluid name does not look it up
    EXPECT_EQ(pump.Fluidname(), QStringLiteral("Pump"));

    TDeviceInfo demo = DemoDevices().first();
    EXPECT_EQ(demo.Fluidname(), QStringLiteral("Unconfigured"));

    TDeviceInfo mfc;
    mfc.DevType = dtMFCA;
    bool sawElemental = false;
    bool sawMixture = false;
    // Looks for the first elemental gas and the first mixture with a usable ID, skipping negative
    // IDs and those that IsFluidID accepts.
    for (const TGasItem& gas : GasTable()) {
        if (gas.AlicatID < 0 || IsFluidID(gas.AlicatID))
            continue;
        mfc.FluidID = gas.AlicatID;
        if (gas.GasType() == tElemental && !sawElemental) {
            EXPECT_EQ(mfc.Fluidname(), gas.NameShort);
            sawElemental = true;
        } else if (gas.GasType() == tMixture && !sawMixture) {
            EXPECT_EQ(mfc.Fluidname(), QStringLiteral("Mixture"));
            sawMixture = true;
        }
    }
    // Both kinds must occur in the gas table, or the checks above would never have run.
    EXPECT_TRUE(sawElemental && sawMixture);

    mfc.FluidID = 987654;
    // An ID absent from the gas table throws EGasError instead of returning a name.
    EXPECT_THROW(mfc.Fluidname(), EGasError);
}

TEST(DeviceInfo, ElapsedMinutesFollowTheClock) {
    TFakeClock clock(46000.25);
    TScopedClock scoped(&clock);
    TDeviceInfo device;
    device.FlowStartTime = MonotonicNow();
    clock.AdvanceSeconds(90);
    // 90 s after the start is 1.5 minutes.
    EXPECT_NEAR(device.Elapsed_min(), 1.5, 1e-6);
}

TEST(DeviceInfo, MassFlowUnitKeepsTheFieldsItDoesNotSet) {
    TGasFlowDetails unit = DefaultFlowUnitMl();
    unit.GasMolarMass = 44.01;
    InitMassFlowUnit(unit);
    EXPECT_EQ(unit.Name, QStringLiteral("g/min"));
    EXPECT_EQ(unit.GasFlowType, gfuGrams);
    EXPECT_EQ(unit.GasFlowVolumeUnit, gfvuUndefined);
    EXPECT_EQ(unit.GasFlowTimeUnit, gfMinute);
    EXPECT_EQ(unit.TemperatureUnit, tuC);
    // InitMassFlowUnit writes 1000 for both temperature and pressure, while the molar mass set
    // before the call survives.
    EXPECT_DOUBLE_EQ(unit.Temperature, 1000.0);
    EXPECT_DOUBLE_EQ(unit.Pressure_BarA, 1000.0);
    EXPECT_DOUBLE_EQ(unit.GasMolarMass, 44.01);
}

TEST(DeviceInfo, ListTextsOfAnUnconfiguredDevice) {
    TDeviceInfo device = DemoDevices().first();
    EXPECT_EQ(DeviceStateText(device), QStringLiteral("Unknown"));
    device.ControlMode = dcmIdle; // no thread: still unknown
    EXPECT_EQ(DeviceStateText(device), QStringLiteral("Unknown"));
    EXPECT_EQ(DeviceListDeviceText(device), QStringLiteral("MFC"));

    device.DevType = dtMFCB;
    device.FluidID = 987654;
    // For an unknown fluid the list text shows Undefined after the colon, rather than throwing as
    // Fluidname does.
    EXPECT_EQ(DeviceListDeviceText(device), QStringLiteral("MFCB:Undefined"));
}
