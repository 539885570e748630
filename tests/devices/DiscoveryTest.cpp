/*
 * Exercises the port-level discovery and maintenance helpers against an emulator process that
 * hosts MFC and pump instruments. Each test checks the frames a helper sends, and for searches the
 * text appended to a shared details string. Each search adds one section per instrument kind to
 * that string, so tests compare it whole or by regular expression. Pump tests drop the repeated
 * "/1Q" status queries before comparing, leaving only the commands.
 */
#include "common/EmulatorProcess.h"
#include "common/WaitUntil.h"
#include "devices/discovery/DeviceQueries.h"
#include "devices/discovery/DeviceTools.h"
#include "serial/ExchangeText.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Drops every status query frame and keeps the other frames in their original order.
QStringList WithoutStatusQueries(const QStringList& frames) {
    QStringList rest;
    for (const QString& frame : frames)
        if (frame != "/1Q\r")
            rest << frame;
    return rest;
}

TEST(DiscoveryMFC, ControllerAnsweringOnlyTheSecondQueryIsFound) {
    TEmulatorProcess emulator;
    // The controller starts silent so the first query goes unanswered.
    ASSERT_TRUE(emulator.Start({"--mfc", "mfc1,silent"})) << emulator.ErrorString().toStdString();
    const QString port = emulator.Port("mfc1");

    QString details;
    bool found = false;
    // The search runs on its own thread while this thread waits up to 10 s for the first query,
    // then clears the silence so the retry is answered.
    std::thread search([&] { found = SearchMFCOnPort(port, details); });
    const bool firstAsked = WaitUntil([&] { return emulator.Received("mfc1").contains("A??M5\r"); }, 10000);
    const bool answering = emulator.Control("mfc1 clear");
    search.join();
    // The asserts come after join, because returning early would destroy a joinable std::thread
    // and terminate the program.
    ASSERT_TRUE(firstAsked);
    ASSERT_TRUE(answering);

    EXPECT_TRUE(found);
    // Each query is followed by a lone CR, and there are two of each, so the search asked twice.
    EXPECT_EQ(emulator.Received("mfc1"), QStringList({"A??M5\r", "\r", "A??M5\r", "\r"}));
    ASSERT_EQ(emulator.Sent("mfc1").size(), 1);
    const QString reply = TrimControlAndBlanks(emulator.Sent("mfc1").first());
    // Expected details: heading, query port, open notice, trimmed response, status with its
    // duration, and the found marker.
    const QRegularExpression expected(
        "^\r\n  Details for MFC search\r\n    Query port:" + QRegularExpression::escape(port) +
        "\r\n    Port " + QRegularExpression::escape(port) + " was opened, command sent\r\n" +
        "    Response  : " + QRegularExpression::escape(reply) + "\r\n" +
        "    Status    : \rDuration: \\d\\d:\\d\\d\\d\r\n" + "    => \\*\\*\\* MFC found \\*\\*\\*\r\n$");
    EXPECT_TRUE(expected.match(details).hasMatch()) << details.toStdString();
}

// One parametrised case: the emulator arguments, the port name to look up (which may not exist),
// and how the pump search should end.
struct TPortCase {
    const char* Name;
    QStringList EmulatorArgs;
    const char* Port;
    bool PumpFound;
    const char* PumpOutcome;
};

// Lets gtest print a case by its Name rather than its raw bytes.
void PrintTo(const TPortCase& c, std::ostream* os) {
    *os << c.Name;
}

class DiscoveryPort : public ::testing::TestWithParam<TPortCase> {};

// What neither kind of instrument answers is reported in both sections of the details.
TEST_P(DiscoveryPort, QueriesReportWhatAnsweredInTheirDetails) {
    const TPortCase& c = GetParam();
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start(c.EmulatorArgs)) << emulator.ErrorString().toStdString();
    const QString port = emulator.Port(c.Port);

    QString details;
    EXPECT_FALSE(SearchMFCOnPort(port, details));
    EXPECT_EQ(SearchPumpOnPort(port, details), c.PumpFound);
    // The MFC section always ends in a communication failure, since no MFC is emulated in these
    // cases.
    EXPECT_EQ(details, "\r\n  Details for MFC search\r\n    Query port:" + port +
                           "\r\n    => Failed to communicate\r\n"
                           "\r\n  Details for Pump search\r\n    Query port:" +
                           port + "\r\n" + c.PumpOutcome + "\r\n");
}

// A busy pump and a port the emulator lacks both end as no pump on port. The last argument names
// each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Ports, DiscoveryPort,
    ::testing::Values(TPortCase{"Pump", {"--pump", "pump"}, "pump", true, "    => Pump found:"},
                      TPortCase{"BusyPump", {"--pump", "pump,busy"}, "pump", false, "    => No pump on port"},
                      TPortCase{
                          "MissingPort", {"--pump", "pump"}, "absent", false, "    => No pump on port"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DiscoveryTools, InitializeSendsTheControllerProfile) {
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start({"--mfc", "mfc1"})) << emulator.ErrorString().toStdString();

    // Sends the same profile as TAlicatMFC::Initialize, each command followed by a lone CR.
    EXPECT_TRUE(InitializeMFCOnPort(emulator.Port("mfc1")));
    EXPECT_EQ(emulator.Received("mfc1"),
              QStringList({"A\r", "\r", "AFACTORY RESTORE ALL\r", "\r", "ALSS U\r", "\r", "ASPUE 0\r", "\r",
                           "ADCU 37 62\r", "\r", "ADCU 2 7\r", "\r", "A0\r", "\r"}));
    // A missing port makes the call fail.
    EXPECT_FALSE(InitializeMFCOnPort(emulator.Port("absent")));
}

TEST(DiscoveryTools, PrimingLongerThanTheWaitEndsWithoutTheClosingMessage) {
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start({"--pump", "pump"})) << emulator.ErrorString().toStdString();

    // Three loops of filling and emptying the syringe take longer than the 5 s wait.
    EXPECT_FALSE(PrimePumpOnPort(emulator.Port("pump"), 3));
    const QStringList frames = emulator.Received("pump");
    // Identify, initialise, then the looped fill-and-empty command, with the loop count 3 just
    // before the final R.
    EXPECT_EQ(WithoutStatusQueries(frames), QStringList({"/1?22\r", "/1ZN1R\r", "/1V3000gIA24000OA0G3R\r"}));
    EXPECT_EQ(frames.last(), "/1Q\r") << "waits for the pump after the loops started";
}

TEST(DiscoveryTools, PrimingLoopCountStaysWithinOneToTen) {
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start({"--pump", "pump1", "--pump", "pump2"}))
        << emulator.ErrorString().toStdString();

    // A count of 0 would make the pump loop for ever.
    PrimePumpOnPort(emulator.Port("pump1"), 0);
    // A count of 0 goes out as 1 and 11 as 10. Separate pumps keep each call's frames apart.
    EXPECT_TRUE(emulator.Received("pump1").contains("/1V3000gIA24000OA0G1R\r"));
    PrimePumpOnPort(emulator.Port("pump2"), 11);
    EXPECT_TRUE(emulator.Received("pump2").contains("/1V3000gIA24000OA0G10R\r"));
}

TEST(DiscoveryTools, SyringeChangeMovesThePlungerOutAndReportsItFree) {
    TEmulatorProcess emulator;
    ASSERT_TRUE(emulator.Start({"--pump", "pump"})) << emulator.ErrorString().toStdString();

    // Changing the syringe sends identify, initialise and a single plunger move, and the call
    // returns true.
    EXPECT_TRUE(ChangeSyringeOnPort(emulator.Port("pump")));
    EXPECT_EQ(WithoutStatusQueries(emulator.Received("pump")),
              QStringList({"/1?22\r", "/1ZN1R\r", "/1V4000IA24000R\r"}));
}

} // namespace
