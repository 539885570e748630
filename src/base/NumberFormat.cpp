/*
 * Formats doubles as decimal text without locale number formatting; only the separator comes from
 * the locale or an override. ToDecimal turns a value into a string of 15 significant digits plus a
 * decimal exponent. RoundTo rounds that digit string. FloatToStr and FormatFloat lay the digits
 * out with the separator. ShownValue works out a number of decimals from the exponent and then
 * goes through FormatFloat. The separator is looked up again on every call.
 */
#include "base/NumberFormat.h"

#include <QLocale>
#include <atomic>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// 0 means no override. SetDecimalSeparator with a null QChar stores 0 and so returns to the system
// separator.
std::atomic<char16_t> gSeparatorOverride{0};

// A finite value as 0.DIGITS x 10^pointPos, DIGITS holding 15 significant digits.
struct TDecimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

TDecimal ToDecimal(double value) {
    TDecimal d;
    d.negative = std::signbit(value);
    // "d.dddddddddddddde[+-]X": 15 significant digits, correctly rounded.
    char buf[40];
    // Example: 0.0125 becomes "1.25000000000000e-02". The digits become "125" once trailing zeros
    // go, and pointPos is -1, meaning 0.125 x 10^-1.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view s(buf, size_t(res.ptr - buf));
    const auto e = s.find('e');
    d.digits.reserve(15);
    d.digits.push_back(s[0]);
    d.digits.append(s.substr(2, e - 2));
    int exponent = 0;
    // from_chars rejects a leading '+', so the '+' is stepped over, while a '-' is left for
    // from_chars to read.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exponent);
    d.pointPos = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Zero leaves no digits. pointPos 0 then gives every caller one empty form for zero.
    if (d.digits.empty())
        d.pointPos = 0;
    return d;
}

// Rounds half away from zero to `decimals` places after the point.
void RoundTo(TDecimal& d, int decimals) {
    // keep is the number of digits that survive. For 9.996 to 2 decimals (digits "9996", pointPos
    // 1), keep is 3.
    const int keep = d.pointPos + decimals;
    if (keep >= int(d.digits.size()))
        return;
    // The value lies entirely below the kept places, as 0.0004 does at 2 decimals, so it rounds to
    // zero. keep == 0 still rounds: 0.006 at 2 decimals carries up to 0.01.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Only the magnitude's digits are rounded, with the sign held apart, so rounding goes half
    // away from zero for negative values too.
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        // The carry ran past the first digit. For 9.996 to 2 decimals, "999" becomes "1000" with
        // pointPos 2, which is 10 once the zeros are trimmed.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.pointPos += 1;
        } else {
            d.digits[i] += 1;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

QString NonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QChar DecimalSeparator() {
    const char16_t o = gSeparatorOverride.load();
    if (o != 0)
        return QChar(o);
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

void SetDecimalSeparator(QChar separator) {
    gSeparatorOverride.store(separator.unicode());
}

QString FloatToStr(double value) {
    return FloatToStr(value, DecimalSeparator());
}

QString FloatToStr(double value, QChar separator) {
    if (!std::isfinite(value))
        return NonFinite(value);
    const TDecimal d = ToDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    const int exp10 = d.pointPos - 1; // exponent of the first significant digit
    // Fixed notation covers first-digit exponents from -5 to 14. So 0.00001 prints as "0.00001",
    // while 1.5e-6 falls to "1.5E-6".
    if (exp10 >= -5 && exp10 < 15) {
        if (d.pointPos <= 0) {
            out += QLatin1Char('0');
            out += separator;
            // Zeros between the point and the first digit: 0.0125, with pointPos -1, gives
            // "0.0125".
            out += QString(-d.pointPos, QLatin1Char('0'));
            out += QString::fromLatin1(d.digits.c_str());
        } else {
            std::string intPart = d.digits.substr(0, std::min<size_t>(d.pointPos, d.digits.size()));
            // Pads with zeros when the integer part is longer than the digits: 1200 has digits
            // "12" and pointPos 4.
            intPart.append(size_t(std::max(0, d.pointPos - int(d.digits.size()))), '0');
            out += QString::fromLatin1(intPart.c_str());
            if (int(d.digits.size()) > d.pointPos) {
                out += separator;
                out += QString::fromLatin1(d.digits.substr(d.pointPos).c_str());
            }
        }
    } else {
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1) {
            out += separator;
            out += QString::fromLatin1(d.digits.substr(1).c_str());
        }
        out += QLatin1Char('E');
        out += QString::number(exp10);
    }
    return out;
}

QString FormatFloat(const QString& pattern, double value) {
    return FormatFloat(pattern, value, DecimalSeparator());
}

QString FormatFloat(const QString& pattern, double value, QChar separator) {
    if (!std::isfinite(value))
        return NonFinite(value);
    const int pointAt = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = pointAt < 0 ? pattern : pattern.left(pointAt);
    const QString fracPattern = pointAt < 0 ? QString() : pattern.mid(pointAt + 1);

    // Each '0' before the point is one mandatory integer digit. A blank inside the trimmed integer
    // pattern, as in "# ##0.00", turns on grouping in threes.
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const bool grouped = intPattern.trimmed().contains(QLatin1Char(' '));
    int maxDec = 0, minDec = 0;
    QList<int> fracBlankAfter; // number of decimals after which a blank stands
    for (QChar c : fracPattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            ++maxDec;
            if (c == QLatin1Char('0'))
                minDec = maxDec;
        } else if (c == QLatin1Char(' ') && maxDec > 0) {
            fracBlankAfter.append(maxDec);
        }
    }

    TDecimal d = ToDecimal(value);
    RoundTo(d, maxDec);

    std::string intDigits;
    if (d.pointPos > 0 && !d.digits.empty()) {
        intDigits = d.digits.substr(0, std::min<size_t>(d.pointPos, d.digits.size()));
        intDigits.append(size_t(std::max(0, d.pointPos - int(d.digits.size()))), '0');
    }
    // With no '0' before the point, a value below 1 gets no integer digit: "#.##" gives ".5" for
    // 0.5.
    if (int(intDigits.size()) < minInt)
        intDigits.insert(0, size_t(minInt - int(intDigits.size())), '0');

    std::string fracDigits;
    if (!d.digits.empty()) {
        if (d.pointPos < 0)
            fracDigits.append(size_t(-d.pointPos), '0');
        if (int(d.digits.size()) > std::max(0, d.pointPos))
            fracDigits += d.digits.substr(size_t(std::max(0, d.pointPos)));
    }
    if (int(fracDigits.size()) > maxDec)
        fracDigits.resize(size_t(maxDec));
    // Drops zeros past the mandatory decimals. With "0.0##", 2.5 gives "2.5" and 2 gives "2.0".
    while (int(fracDigits.size()) > minDec && fracDigits.back() == '0')
        fracDigits.pop_back();
    if (int(fracDigits.size()) < minDec)
        fracDigits.append(size_t(minDec - int(fracDigits.size())), '0');

    QString out;
    // The sign appears only if digits survive rounding, so -0.004 with "0.00" gives "0.00".
    if (d.negative && !d.digits.empty())
        out += QLatin1Char('-');
    for (int i = 0; i < int(intDigits.size()); ++i) {
        // Groups are counted from the right: "1234567" gives "1 234 567".
        if (grouped && i > 0 && (int(intDigits.size()) - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += QLatin1Char(intDigits[size_t(i)]);
    }
    if (!fracDigits.empty()) {
        out += separator;
        for (int i = 0; i < int(fracDigits.size()); ++i) {
            // A blank goes after the decimals the pattern marks: "0.000 000" gives "0.123 456".
            if (i > 0 && fracBlankAfter.contains(i))
                out += QLatin1Char(' ');
            out += QLatin1Char(fracDigits[size_t(i)]);
        }
    }
    return out;
}

QString ShownValue(double value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    // -0.0 compares equal to 0 as well, so it also shows as "0".
    if (value == 0)
        return QStringLiteral("0");
    const TDecimal d = ToDecimal(value);
    // d.pointPos digits stand before the point; the rest of the five go after it.
    const int decimals = std::max(0, ShownSignificantDigits - d.pointPos);
    QString out = FormatFloat(QStringLiteral("0.") + QString(decimals, QLatin1Char('#')), value);
    if (out.endsWith(DecimalSeparator()))
        out.chop(1);
    return out == QLatin1String("-0") ? QStringLiteral("0") : out;
}

QString ShownPercent(double value) {
    // The two '0' decimals are mandatory, so 12.5 gives "12.50".
    return FormatFloat(QStringLiteral("0.00"), value);
}
