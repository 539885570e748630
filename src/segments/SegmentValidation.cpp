#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "segments/ProgramText.h"
#include "segments/SegmentProgram.h"
#include "segments/TextUtils.h"

#include <algorithm>

namespace {

// Warns about every character that has no place in a program; one message per character
// (a surrogate pair counts as one).
void WarnAboutForeignCharacters(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsProgramTextCharacter(c))
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ShowMessage(QStringLiteral("Invalid character: ") + text.mid(i, 2));
            ++i;
        } else {
            ShowMessage(QStringLiteral("Invalid character: ") + c);
        }
    }
}

} // namespace

bool ValidateSegmentProgram(const QString& text) {
    WarnAboutForeignCharacters(text);

    bool valid = true;
    double time = 0;
    double setpoint = 0;
    TLineCursor cursor(text);
    QStringView line;
    while (cursor.Next(line)) {
        const QString upper = line.toString().toUpper();
        const QList<QStringView> fields = TrimBlanks(upper).split(QLatin1Char(' '));
        // Two blanks in a row leave an empty field: the elements no longer line up, whatever
        // their number.
        const bool emptyField =
            std::any_of(fields.cbegin(), fields.cend(), [](QStringView f) { return f.isEmpty(); });
        if ((fields.size() != 3 && fields.size() != 4) || emptyField) {
            ShowMessage(QStringLiteral("Invalid element count"));
            return false;
        }
        if (fields[2] != QLatin1String("STEP") && fields[2] != QLatin1String("RAMP")) {
            ShowMessage(QStringLiteral("Invalid S/R"));
            return false;
        }
        // An unreadable number keeps the previous line's value for the range checks below.
        if (!TryStrToFloatDot(fields[0], time)) {
            ShowMessage(QStringLiteral("Invalid time format"));
            valid = false;
        }
        if (!TryStrToFloatDot(fields[1], setpoint)) {
            ShowMessage(QStringLiteral("Invalid setpoint format"));
            valid = false;
        }
        if (time < 0) {
            ShowMessage(QStringLiteral("Time out of bounds: ") + FloatToStr(time));
            return false;
        }
        if (setpoint < 0 || setpoint > 100) {
            ShowMessage(QStringLiteral("Setpoint out of bounds:") + FloatToStr(setpoint));
            return false;
        }
    }
    return valid;
}
