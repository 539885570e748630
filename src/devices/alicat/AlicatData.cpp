/*
 * Turns an instrument's error flags into operator text. kCodes holds each error's three-letter
 * code and its description, in TAlicatError order. AlicatErrorCode and AlicatErrorMessage index
 * that table by the enum value. Errors walks every index in order and joins the descriptions of
 * the flags that are set.
 */
#include "devices/alicat/AlicatData.h"

#include <array>

namespace {

struct TCodeText {
    const char* code;
    const char* message;
};

// Entry i must describe TAlicatError value i. at() throws std::out_of_range for a value not below
// AlicatErrorCount.
const std::array<TCodeText, AlicatErrorCount> kCodes = {{
    {"ADC", "Internal communication error (not common \u2013 please contact Alicat for assistance)."},
    {"EXH", "Manual exhaust valve override is enabled (max opening on the downstream valve)."},
    {"HLD", "Valve drive hold enabled (bypass active loop control)."},
    {"LCK", "Display buttons are disabled."},
    {"MOV",
     "Mass flow rate overage (flow is outside the measurable range, including the uncalibrated range)."},
    {"OPL", "The overpressure limit is enabled."},
    {"OVR", "Totalizer has rolled over at least once or frozen at max value."},
    {"POV", "Pressure reading overage (pressure is outside the measurable range, including the uncalibrated "
            "range)."},
    {"TMF", "Totalizer missed some flow data (due to a MOV or VOV error)."},
    {"TOV", "Temperature reading overage (temperature is outside measurable range)."},
    {"VOV", "Volumetric flow rate overage (Volumetric flow is outside the measurable range, including the "
            "uncalibrated range)."},
}};

} // namespace

QString AlicatErrorCode(TAlicatError error) {
    return QString::fromLatin1(kCodes.at(size_t(error)).code);
}

QString AlicatErrorMessage(TAlicatError error) {
    // Decoded as UTF-8 because one description holds a non-ASCII dash; the codes are plain ASCII.
    return QString::fromUtf8(kCodes.at(size_t(error)).message);
}

// With two flags set, text is "first\r\nsecond": trimmed() removes only the final "\r\n". With no
// flag set, text is empty and the result is false.
bool TAlicatData::Errors(QString& text) const {
    text.clear();
    for (int i = 0; i < AlicatErrorCount; ++i) {
        const auto error = TAlicatError(i);
        if (ErrorFlags.Contains(error))
            text += AlicatErrorMessage(error) + QStringLiteral("\r\n");
    }
    text = text.trimmed();
    return !text.isEmpty();
}
