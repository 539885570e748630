#pragma once

#include <QChar>
#include <QString>

// What the pump reported in the status character of its last answer.
enum EnumPumpState {
    ps_Undefined,
    ps_Connected,
    ps_Initialized,
    ps_No_error,
    ps_Initialization_error__Occurs_when_a_syringe_or_valve_error_happens_during_initialization,
    ps_Invalid_command__Occurs_when_an_unrecognized_command_is_used,
    ps_Invalid_operand__Occurs_when_and_invalid_parameter_is_given_with_a_command,
    ps_Invalid_command_sequence__Occurs_when_the_command_communication_protocol_is_incorrect,
    ps_EEPROM_failure__Occurs_when_the_EEPROM_is_faulty,
    ps_Syringe_not_initialized__Occurs_when_the_syringefails_to_initialize,
    ps_Syringe_overload__Occurs_when_the_syringe_encounters_excessive_back_pressure,
    ps_Valve_overload__Occurs_when_the_valve_drive_encounters_excessive_back_pressure,
    ps_Syringe_move_not_allowed__When_the_valve_is_in_the_bypass_or_throughput_position_syringe_move_commands_are_not_allowed,
    ps_Pump_is_busy__Occurs_when_the_command_buffer_is_full,
};

enum EnumInterfaceType { it_Undefined, it_ASCII };

// The enumeration name of a state ("ps_No_error").
QString PumpStateName(EnumPumpState state);

// Decodes a status character: a known character sets state and busy; any other leaves the
// state and makes busy false. Only the at sign and the upper-case error letters mean busy.
void DecodePumpStatusCharacter(QChar status, EnumPumpState& state, bool& busy);
