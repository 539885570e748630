/*
 * TLineCursor hands out successive lines as views into the text it was given, and TLenientFields
 * splits one such line into fields. A field is copied only when it is quoted and contains doubled
 * quotes. Both classes hold views, so the text must outlive them.
 */
#include "segments/ProgramText.h"

// For "a\r\nb\n" this gives "a" and "b", then false. For "a\n\n" it gives "a" and an empty line.
bool TLineCursor::Next(QStringView& line) {
    const qsizetype size = fText.size();
    if (fPos >= size)
        return false;
    qsizetype end = fPos;
    while (end < size && fText[end] != QLatin1Char('\r') && fText[end] != QLatin1Char('\n'))
        ++end;
    line = fText.sliced(fPos, end - fPos);
    if (end < size && fText[end] == QLatin1Char('\r') && end + 1 < size &&
        fText[end + 1] == QLatin1Char('\n'))
        fPos = end + 2;
    else
        fPos = end + 1;
    return true;
}

TLenientFields::TLenientFields(QStringView line) {
    const qsizetype size = line.size();
    qsizetype pos = 0;
    // Any code unit at or below U+0020 counts as a separator, so tabs and control characters
    // separate fields.
    const auto isSeparator = [&](qsizetype i) { return line[i].unicode() <= u' '; };
    while (true) {
        while (pos < size && isSeparator(pos))
            ++pos;
        if (pos >= size)
            break;
        TField field;
        // A quote with no closing partner makes the field run to the end of the line.
        if (line[pos] == QLatin1Char('"')) {
            // Quoted: up to the closing quote (or the end of the line if there is none).
            const qsizetype start = ++pos;
            bool doubled = false;
            while (pos < size) {
                if (line[pos] == QLatin1Char('"')) {
                    if (pos + 1 < size && line[pos + 1] == QLatin1Char('"')) {
                        doubled = true;
                        pos += 2;
                        continue;
                    }
                    break;
                }
                ++pos;
            }
            field.View = line.sliced(start, pos - start);
            // The scan stops right after the closing quote, so "ab"cd yields two fields, ab and
            // cd.
            if (pos < size)
                ++pos; // the closing quote
            if (doubled) {
                // View still holds the doubled quotes; only Unquoted has them reduced to one.
                field.Unquoted = field.View.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
                field.OwnsText = true;
            }
        } else {
            const qsizetype start = pos;
            while (pos < size && !isSeparator(pos))
                ++pos;
            field.View = line.sliced(start, pos - start);
        }
        fFields.append(std::move(field));
    }
}

// i must be below Count(). The returned view is valid for as long as this object and the line both
// live.
QStringView TLenientFields::At(qsizetype i) const {
    const TField& field = fFields[i];
    return field.OwnsText ? QStringView(field.Unquoted) : field.View;
}
