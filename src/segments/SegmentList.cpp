/*
 * Converts between segment program text and the design tab's rows. SegmentsToListView splits each
 * line leniently into fields and builds one row per line. ListViewToSegments writes the rows back
 * as program lines. Notes travel with blanks in rows and underscores in text; SanitizeNote
 * restores the underscores on the way back.
 */
#include "base/OperatorMessage.h"
#include "segments/ProgramText.h"
#include "segments/SegmentProgram.h"
#include "segments/TextUtils.h"

void SegmentsToListView(const QString& text, TSegmentList& list) {
    list.clear();
    TLineCursor cursor(text);
    QStringView line;
    while (cursor.Next(line)) {
        const TLenientFields fields(line);
        if (fields.Count() < 3) {
            ShowMessage(QStringLiteral("Failed to read segment program"));
            return;
        }
        TSegmentListRow row;
        row.Caption = fields.Text(0);
        row.SubItems << fields.Text(1) << fields.Text(2);
        if (fields.Count() == 4)
            row.SubItems << fields.Text(3).replace(QLatin1Char('_'), QLatin1Char(' '));
        list.append(row);
    }
}

QString ListViewToSegments(const TSegmentList& list) {
    QString text;
    for (const TSegmentListRow& row : list) {
        text +=
            row.Caption + QLatin1Char(' ') + row.SubItems.value(0) + QLatin1Char(' ') + row.SubItems.value(1);
        if (row.SubItems.size() >= 3)
            text += QLatin1Char(' ') + SanitizeNote(row.SubItems.at(2));
        text += QStringLiteral("\r\n");
    }
    // Trimming drops the final CR LF and any leading blanks, so the text ends without a line
    // break; an empty list gives the empty text.
    return TrimBlanks(text).toString();
}
