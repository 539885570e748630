/*
 * Tests how the PSD4 driver turns the status character of a reply into a pump state and a busy
 * flag, shows that state as text, and handles replies too short to carry a status. Each test
 * builds its own TPSD4 and feeds it replies made by Reply, so decoding is checked without a serial
 * port. Operator messages are caught by TOperatorMessageCapture. The last status test sends a
 * message from a worker thread, so events must be processed before the capture holds it.
 */
#include "base/OperatorMessage.h"
#include "devices/psd4/PSD4.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Wraps bare text as a serial reply so SetStatus can be fed directly; every other field keeps its
// default.
TSerialResponse Reply(const QString& text) {
    TSerialResponse r;
    r.Response = text;
    return r;
}

// Each character is decoded after the pump reported "ready, no error", so an unknown
// character shows that it leaves the state alone.
TEST(PSD4Status, StatusCharacterSetsStateAndBusy) {
    // status is char16_t so that code points above Latin-1, such as 0x2018, fit in the table.
    struct TCase {
        char16_t status;
        EnumPumpState state;
        bool busy;
    };
    // Expected state and busy flag for each status character; 0x2018 and 0x91 are expected to read
    // exactly like the backtick.
    const TCase cases[] = {
        {u'@', ps_No_error, true},
        {u'`', ps_No_error, false},
        {0x2018, ps_No_error, false},
        {0x91, ps_No_error, false},
        {u'A', ps_Initialization_error__Occurs_when_a_syringe_or_valve_error_happens_during_initialization,
         true},
        {u'a', ps_Initialization_error__Occurs_when_a_syringe_or_valve_error_happens_during_initialization,
         false},
        {u'B', ps_Invalid_command__Occurs_when_an_unrecognized_command_is_used, true},
        {u'c', ps_Invalid_operand__Occurs_when_and_invalid_parameter_is_given_with_a_command, false},
        {u'D', ps_Invalid_command_sequence__Occurs_when_the_command_communication_protocol_is_incorrect,
         true},
        {u'f', ps_EEPROM_failure__Occurs_when_the_EEPROM_is_faulty, false},
        {u'G', ps_Syringe_not_initialized__Occurs_when_the_syringefails_to_initialize, true},
        {u'i', ps_Syringe_overload__Occurs_when_the_syringe_encounters_excessive_back_pressure, false},
        {u'I', ps_Syringe_overload__Occurs_when_the_syringe_encounters_excessive_back_pressure, true},
        {u'J', ps_Valve_overload__Occurs_when_the_valve_drive_encounters_excessive_back_pressure, true},
        {u'k',
         ps_Syringe_move_not_allowed__When_the_valve_is_in_the_bypass_or_throughput_position_syringe_move_commands_are_not_allowed,
         false},
        {u'O', ps_Pump_is_busy__Occurs_when_the_command_buffer_is_full, true},
        {u'o', ps_Pump_is_busy__Occurs_when_the_command_buffer_is_full, false},
        {u'E', ps_No_error, false},
        {u'h', ps_No_error, false},
        {u'N', ps_No_error, false},
        {u'0', ps_No_error, false},
    };
    // Each case gets a fresh driver primed with "/0@", so every case starts from the same known
    // busy state, and the assertion checks that premise holds.
    for (const TCase& c : cases) {
        TPSD4 pump;
        pump.SetStatus(Reply(QStringLiteral("/0@")));
        ASSERT_TRUE(pump.Busy());
        // Trailing digits follow the status character, so decoding must pick the character after
        // "/0" and not the last one.
        pump.SetStatus(Reply(QStringLiteral("/0") + QChar(c.status) + QStringLiteral("255")));
        EXPECT_EQ(pump.State(), c.state) << char(c.status);
        EXPECT_EQ(pump.Busy(), c.busy) << char(c.status);
    }
}

// A fresh driver reads "Ready, Undefined"; the text is the busy part, a comma, then the state,
// with the enum's double underscore shown as " - " and single underscores as spaces.
TEST(PSD4Status, StateReadsAsText) {
    TPSD4 pump;
    EXPECT_EQ(pump.StatusAsString(), QStringLiteral("Ready, Undefined"));
    pump.SetStatus(Reply(QStringLiteral("/0`")));
    EXPECT_EQ(pump.StatusAsString(), QStringLiteral("Ready, No error"));
    pump.SetStatus(Reply(QStringLiteral("/0I")));
    EXPECT_EQ(pump.StatusAsString(),
              QStringLiteral(
                  "Busy, Syringe overload - Occurs when the syringe encounters excessive back pressure"));
}

// A status that arrived earlier must survive replies that carry no status character.
TEST(PSD4Status, ShortReplyIsShownAndChangesNothing) {
    TOperatorMessageCapture messages;
    TPSD4 pump;
    pump.SetStatus(Reply(QStringLiteral("/0I")));
    // "/0" is long enough to be reported but has no status character; the empty reply after it
    // adds no second message.
    pump.SetStatus(Reply(QStringLiteral("/0")));
    pump.SetStatus(Reply(QString()));
    EXPECT_EQ(pump.State(), ps_Syringe_overload__Occurs_when_the_syringe_encounters_excessive_back_pressure);
    EXPECT_TRUE(pump.Busy());
    // An empty reply is a time-out, reported as the line's state rather than in a box.
    EXPECT_EQ(messages.Messages(),
              QStringList({QStringLiteral("Set pump states failed. Used string: /0 (pump on )")}));

    // From a worker thread the message reaches the operator through the user-interface thread.
    messages.Clear();
    // QThread::create runs the lambda on a new thread and wait joins it, so the reply is decoded
    // away from this thread.
    std::unique_ptr<QThread> worker(QThread::create([&pump] { pump.SetStatus(Reply(QStringLiteral("x"))); }));
    worker->start();
    worker->wait();
    // The message is queued to this thread; until the events are processed the capture stays
    // empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.Messages(),
              QStringList(QStringLiteral("Set pump states failed. Used string: x (pump on )")));
}

// A driver that never connected refuses to send and leaves its state undefined.
TEST(PSD4Status, UnconnectedDriverSendsNothing) {
    TPSD4 pump;
    TSerialResponse response;
    response.Response = QStringLiteral("old");
    EXPECT_FALSE(pump.SendCommand(QStringLiteral("Q"), response, true));
    EXPECT_EQ(response.Status, QStringLiteral("Pump state undefined, cannot send command: /1Q\r"));
    EXPECT_EQ(response.Response, QString());
    // rDouble is expected at -1, not at its earlier value, because the response is reset before
    // the refusal.
    EXPECT_EQ(response.rDouble, -1.0); // reset before use
    EXPECT_EQ(pump.LastCommand, QString());
    EXPECT_EQ(pump.State(), ps_Undefined);
}

} // namespace
