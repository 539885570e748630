#include "base/NumberFormat.h"
#include "segments/SegmentEvaluation.h"

#include <cmath>

QString DurationText(bool compact, double minutes) {
    const double days = std::floor(minutes / 1440);
    const double hours = std::floor((minutes - 1440 * days) / 60);
    const double rest = minutes - 1440 * days - 60 * hours; // minutes with their fraction
    const double wholeMinutes = std::floor(rest);
    const double seconds = std::nearbyint((rest - wholeMinutes) * 60); // halves to even

    QString text;
    if (!compact) {
        text += FloatToStr(days) + (days == 1 ? QStringLiteral(" day, ") : QStringLiteral(" days, "));
        text += FloatToStr(hours) + (hours == 1 ? QStringLiteral(" hour, ") : QStringLiteral(" hours, "));
        // Taking whole days and hours off leaves binary noise in the last digits; a
        // nanominute is finer than any time the program keeps.
        const double shown = std::round(rest * 1e9) / 1e9;
        text += FloatToStr(shown) + (shown == 1 ? QStringLiteral(" minute, ") : QStringLiteral(" minutes, "));
        text.chop(2);
        return text;
    }
    if (days > 0)
        text += FloatToStr(days) + QStringLiteral("d ");
    if (hours > 0)
        text += FloatToStr(hours) + QStringLiteral("h ");
    if (wholeMinutes > 0)
        text += FloatToStr(wholeMinutes) + QStringLiteral("m ");
    if (seconds > 0)
        text += FloatToStr(seconds) + QStringLiteral("s ");
    text.chop(1);
    return text;
}
