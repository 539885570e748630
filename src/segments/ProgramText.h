#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// Walks the lines of a text without copying: a line ends at CR LF, a lone CR or a lone LF,
// and a line break after the last line does not start another line.
class TLineCursor {
public:
    explicit TLineCursor(QStringView text) : fText(text) {}
    // The next line, or false at the end.
    bool Next(QStringView& line);

private:
    QStringView fText;
    qsizetype fPos = 0;
};

// A line split leniently: a field is a maximal run of characters above the blank, so any run
// of blanks or control characters separates fields. A field that starts with a double quote
// runs to the matching closing quote, two quotes inside standing for one.
class TLenientFields {
public:
    explicit TLenientFields(QStringView line);
    qsizetype Count() const { return fFields.size(); }
    // Field i counted from 0; views point into the line unless a quote had to be undoubled.
    QStringView At(qsizetype i) const;
    QString Text(qsizetype i) const { return At(i).toString(); }

private:
    struct TField {
        QStringView View;
        QString Unquoted;
        bool OwnsText = false;
    };
    QVarLengthArray<TField, 6> fFields;
};
