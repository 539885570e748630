/*
 * Turns pump states into their enumeration names, and turns the status character of a pump answer
 * into a state and a busy flag. The name table follows the enumeration's order. The error letters
 * follow the states after ps_No_error, so a letter's position gives its state. The decoder tries
 * the at sign first, then the ready characters, then the error letters.
 */
#include "devices/psd4/PSD4State.h"

#include <array>

namespace {

const std::array<const char*, 14> kStateNames = {
    "ps_Undefined",
    "ps_Connected",
    "ps_Initialized",
    "ps_No_error",
    "ps_Initialization_error__Occurs_when_a_syringe_or_valve_error_happens_during_initialization",
    "ps_Invalid_command__Occurs_when_an_unrecognized_command_is_used",
    "ps_Invalid_operand__Occurs_when_and_invalid_parameter_is_given_with_a_command",
    "ps_Invalid_command_sequence__Occurs_when_the_command_communication_protocol_is_incorrect",
    "ps_EEPROM_failure__Occurs_when_the_EEPROM_is_faulty",
    "ps_Syringe_not_initialized__Occurs_when_the_syringefails_to_initialize",
    "ps_Syringe_overload__Occurs_when_the_syringe_encounters_excessive_back_pressure",
    "ps_Valve_overload__Occurs_when_the_valve_drive_encounters_excessive_back_pressure",
    "ps_Syringe_move_not_allowed__When_the_valve_is_in_the_bypass_or_throughput_position_syringe_move_"
    "commands_"
    "are_not_allowed",
    "ps_Pump_is_busy__Occurs_when_the_command_buffer_is_full",
};
// Adding a state without its name fails to compile, though this checks only the count and not the
// order.
static_assert(kStateNames.size() == ps_Pump_is_busy__Occurs_when_the_command_buffer_is_full + 1);

// The error letters in the order of their states, starting after ps_No_error.
const char kErrorLetters[] = "ABCDFGIJKO";

} // namespace

QString PumpStateName(EnumPumpState state) {
    // A value outside the table, such as a cast integer, gives an empty string instead of reading
    // past the end.
    const auto index = size_t(state);
    return index < kStateNames.size() ? QString::fromLatin1(kStateNames[index]) : QString();
}

void DecodePumpStatusCharacter(QChar status, EnumPumpState& state, bool& busy) {
    busy = false;
    const char16_t c = status.unicode();
    if (c == u'@') {
        state = ps_No_error;
        busy = true;
        return;
    }
    // The ready character; 0x91 is the byte that shows as U+2018 in the Windows-1252 code page.
    if (c == u'`' || c == 0x2018 || c == 0x91) {
        state = ps_No_error;
        return;
    }
    for (int i = 0; kErrorLetters[i] != '\0'; ++i) {
        const char16_t upper = char16_t(kErrorLetters[i]);
        const char16_t lower = char16_t(upper + (u'a' - u'A'));
        if (c == upper || c == lower) {
            // Letter index i maps to the state i + 1 past ps_No_error. For example, 'C' (i = 2)
            // gives the invalid-operand state with busy true, and 'c' gives the same state with
            // busy false.
            state = EnumPumpState(ps_No_error + 1 + i);
            busy = c == upper;
            return;
        }
    }
}
