/*
 * Text helpers for segment programs: number readers built on one core that maps the chosen
 * separator to '.' and parses with std::from_chars, fixed-width field padding, field splitting, a
 * clock prefix and the character sets for notes and program text. The raising readers wrap the Try
 * forms and throw EConvertError quoting the text.
 */
#include "segments/TextUtils.h"

#include "base/DateTime.h"
#include "base/NumberFormat.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>

namespace {

// Reads a plain decimal number ("-12.5", ".5", "1e-3"; a leading "+" allowed) whose decimal
// separator is `separator`. Group separators, "inf", "nan" and out-of-range values are refused,
// so that nothing but a finite number ever reaches a setpoint.
bool TryReadNumber(QStringView text, QChar separator, double& value) {
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    QVarLengthArray<char, 64> ascii;
    ascii.reserve(text.size());
    // A '.' that is not the chosen separator is refused, so with ',' as separator "1.000,5" fails
    // instead of being read as grouping; any non-ASCII character fails too, which keeps the char
    // copy one to one.
    for (const QChar c : text) {
        if (c == separator)
            ascii.append('.');
        else if (c == QLatin1Char('.') || c.unicode() > 0x7f)
            return false;
        else
            ascii.append(char(c.unicode()));
    }
    const char* begin = ascii.constData();
    const char* end = begin + ascii.size();
    // from_chars takes no plus sign; "+-1" must still fail.
    if (*begin == '+' && end - begin > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin;
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed, std::chars_format::general);
    // ptr != end catches trailing text such as "1.5x", ec catches overflow such as "1e400", and
    // isfinite refuses "inf" and "nan", which from_chars accepts.
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

EConvertError NotAFloat(QStringView text) {
    return EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

} // namespace

bool TryStrToFloatDot(QStringView text, double& value) {
    return TryReadNumber(text, QLatin1Char('.'), value);
}

bool TryStrToFloatSystem(QStringView text, double& value) {
    return TryReadNumber(text, DecimalSeparator(), value);
}

double StrToFloatDot(const QString& text) {
    double value = 0;
    if (!TryStrToFloatDot(text, value))
        throw NotAFloat(text);
    return value;
}

double FlexStrToFloat(const QString& text) {
    const QChar separator = DecimalSeparator();
    QString unified = text;
    // Both ',' and '.' become the system separator, so "2,5" reads under either setting, while
    // "1.000,5" ends up with two separators and from_chars stops at the second one, failing the
    // read.
    unified.replace(QLatin1Char(','), separator).replace(QLatin1Char('.'), separator);
    double value = 0;
    if (!TryReadNumber(unified, separator, value))
        throw NotAFloat(text);
    return value;
}

QString PadRight(const QString& text, int n) {
    if (n <= 0)
        return QString();
    QString field = text.left(n);
    if (field.size() < n)
        field += QString(n - field.size(), QLatin1Char(' '));
    const qsizetype comma = field.indexOf(QLatin1Char(','));
    if (comma >= 0)
        field[comma] = QLatin1Char('.');
    return field;
}

QString PadLeft(const QString& text, int n, bool toPoint) {
    if (n <= 0)
        return QString();
    QString field = text.right(n);
    if (field.size() < n)
        field.prepend(QString(n - field.size(), QLatin1Char(' ')));
    if (toPoint) {
        const qsizetype comma = field.indexOf(QLatin1Char(','));
        if (comma >= 0)
            field[comma] = QLatin1Char('.');
    }
    return field;
}

QString SplitField(const QString& text, QChar separator, int index) {
    if (index < 1)
        return QString();
    qsizetype start = 0;
    // Each pass skips one separator: for "a|b|c" and index 3, start moves to 2 and then 4, and the
    // field runs to the end, giving "c".
    for (int field = 1; field < index; ++field) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            return QString();
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString TimeStampPrefix() {
    return QDateTimeFromDateTime(Now()).time().toString(QStringLiteral("hh:mm:ss:zzz")) + QLatin1Char(' ');
}

bool IsNoteCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u' ' ||
           u == u'%' || u == u'*' || u == u'/' || u == u'@';
}

bool IsProgramTextCharacter(QChar c) {
    const char16_t u = c.unicode();
    return IsNoteCharacter(c) || u == u'\r' || u == u'\n' || u == u'_' || u == u'.';
}

QString SanitizeNote(const QString& text) {
    QString note;
    note.reserve(text.size());
    for (const QChar c : text) {
        if (IsNoteCharacter(c))
            note += c == QLatin1Char(' ') ? QLatin1Char('_') : c;
    }
    return note;
}

QStringView TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Everything at or below U+0020 counts, so CR, LF and tabs are cut as well as blanks.
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}
