/*
 * Turns help markup into rich-text HTML in one pass. Tokenize splits the string into plain-text
 * runs and tags. HelpMarkupToHtml escapes the text and maps each known tag to HTML, and it escapes
 * unknown tags so they show literally. Frames and rules get their sizes from Parameters and
 * Pixels, which turn a comma-separated name=value list into numbers with fallbacks.
 */
#include "ui/HelpMarkup.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

namespace {

// One piece of markup: plain text, or a tag without its angle brackets.
struct TToken {
    bool IsTag = false;
    QString Text;
};

QList<TToken> Tokenize(const QString& markup) {
    // A tag is a <...> pair with no other angle bracket inside it: "a<B>b" gives text a, tag B and
    // text b, while a lone < with no closing > stays in the text.
    static const QRegularExpression tag(QStringLiteral("<([^<>]*)>"));
    QList<TToken> tokens;
    qsizetype pos = 0;
    auto it = tag.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Adjacent tags leave no empty text token between them.
        if (m.capturedStart() > pos)
            tokens.append({false, markup.mid(pos, m.capturedStart() - pos)});
        tokens.append({true, m.captured(1)});
        pos = m.capturedEnd();
    }
    if (pos < markup.size())
        tokens.append({false, markup.mid(pos)});
    return tokens;
}

bool TagIs(const TToken& token, QLatin1String name) {
    return token.IsTag && token.Text.compare(name, Qt::CaseInsensitive) == 0;
}

bool TagStarts(const TToken& token, QLatin1String prefix) {
    return token.IsTag && token.Text.startsWith(prefix, Qt::CaseInsensitive);
}

// "thick=1,lncolor=#000000, margin=2" -> name/value pairs, names in lower case.
QHash<QString, QString> Parameters(const QString& text) {
    QHash<QString, QString> parameters;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // Section from index 1 keeps everything after the first =, so a value may itself hold =. A
        // part without = gets an empty value, and a repeated name keeps its last value.
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (!name.isEmpty())
            parameters.insert(name, value);
    }
    return parameters;
}

int Pixels(const QHash<QString, QString>& p, const QString& name, int fallback = 0) {
    bool ok = false;
    const int value = p.value(name).toInt(&ok);
    // A missing, non-numeric or negative value gives the fallback, so "thick=-1" reads as 0.
    return ok && value >= 0 ? value : fallback;
}

// The width of a "<LINE:width=N>" rule; -1 for "full" or anything unreadable.
int RuleWidth(const TToken& token) {
    // mid(5) drops "LINE:". So "LINE:width=250" gives 250, while "LINE:width=full" fails toInt and
    // gives -1.
    return Pixels(Parameters(token.Text.mid(5)), QStringLiteral("width"), -1);
}

constexpr int CellPadding = 2;

QString Border(const char* side, int thickness, const QString& color) {
    // A side of thickness 0 gets no border declaration at all.
    if (thickness <= 0)
        return QString();
    return QStringLiteral("border-%1:%2px solid %3; ").arg(QLatin1String(side)).arg(thickness).arg(color);
}

// Rich-text panes draw frames only around table cells: a one-cell table is the framed block,
// as wide as the pane like any block.
QString DivOpening(const QString& parameterText) {
    const QHash<QString, QString> p = Parameters(parameterText);
    QString color = p.value(QStringLiteral("lncolor"), QStringLiteral("#000000"));
    // Only a six-digit #RRGGBB colour is kept, so "red" or "#FFF" becomes black.
    if (!QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(color).hasMatch())
        color = QStringLiteral("#000000");
    const int all = Pixels(p, QStringLiteral("thick"));
    // Each side falls back to thick. With thick_top, thick_left and thick_bottom at 1 and no
    // thick, the right side is 0 and the frame stays open there.
    const int top = Pixels(p, QStringLiteral("thick_top"), all);
    const int left = Pixels(p, QStringLiteral("thick_left"), all);
    const int bottom = Pixels(p, QStringLiteral("thick_bottom"), all);
    const int right = Pixels(p, QStringLiteral("thick_right"), all);
    // Each single arg fills the lowest placeholder left: %1 takes the padding and %2 the margin.
    // The four-string arg fills %3 to %6 in one pass, and %7 takes pad_top. The % in 100% is
    // followed by a quote, so arg leaves it alone.
    return QStringLiteral(
               "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"%1\" "
               "style=\"border-collapse:collapse; margin:%2px\"><tr><td style=\"%3%4%5%6padding-top:%7px\">")
        .arg(CellPadding)
        .arg(Pixels(p, QStringLiteral("margin")))
        .arg(Border("top", top, color), Border("left", left, color), Border("bottom", bottom, color),
             Border("right", right, color))
        .arg(Pixels(p, QStringLiteral("pad_top")));
}

// A fixed rule is a one-pixel grey image stretched to its width: images keep their size inside
// a frame, where <hr> would leave the frame. A full rule is the top edge of an empty one-cell
// table, which spans whatever holds it.
QString Rule(int width) {
    // Width 0 still takes this branch and gives a zero-wide image.
    if (width >= 0)
        return QStringLiteral(
                   "<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADE"
                   "lEQVR4nGNoaGgAAAMEAYFL09IQAAAAAElFTkSuQmCC\" width=\"%1\" height=\"1\"/>")
            .arg(width);
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                          "style=\"border-collapse:collapse\"><tr><td style=\"border-top:1px solid #808080; "
                          "font-size:1px\"></td></tr></table>");
}

} // namespace

QString HelpMarkupToHtml(const QString& markup) {
    const QList<TToken> tokens = Tokenize(markup);
    QString html;
    for (const TToken& token : tokens) {
        // Tags are matched whole and without regard to case, so BR never matches B, and BC, div
        // and LINE each need their colon. A bare <BC> or <I> falls to the last branch and is shown
        // as text. The BC colour goes into the style as written, only escaped.
        if (!token.IsTag)
            html += token.Text.toHtmlEscaped();
        else if (TagIs(token, QLatin1String("B")))
            html += QStringLiteral("<b>");
        else if (TagIs(token, QLatin1String("/B")))
            html += QStringLiteral("</b>");
        else if (TagIs(token, QLatin1String("BR")))
            html += QStringLiteral("<br/>");
        else if (TagIs(token, QLatin1String("SUB")))
            html += QStringLiteral("<sub>");
        else if (TagIs(token, QLatin1String("/SUB")))
            html += QStringLiteral("</sub>");
        else if (TagStarts(token, QLatin1String("BC:")))
            html += QStringLiteral("<span style=\"background-color:%1\">")
                        .arg(token.Text.mid(3).trimmed().toHtmlEscaped());
        else if (TagIs(token, QLatin1String("/BC")))
            html += QStringLiteral("</span>");
        else if (TagStarts(token, QLatin1String("div:")))
            html += DivOpening(token.Text.mid(4));
        else if (TagIs(token, QLatin1String("/div")))
            html += QStringLiteral("</td></tr></table>");
        else if (TagStarts(token, QLatin1String("LINE:")))
            html += Rule(RuleWidth(token));
        else
            html += (QLatin1Char('<') + token.Text + QLatin1Char('>')).toHtmlEscaped();
    }
    return html;
}
