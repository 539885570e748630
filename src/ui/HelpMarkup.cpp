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
    static const QRegularExpression tag(QStringLiteral("<([^<>]*)>"));
    QList<TToken> tokens;
    qsizetype pos = 0;
    auto it = tag.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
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
    return ok && value >= 0 ? value : fallback;
}

// The width of a "<LINE:width=N>" rule; -1 for "full" or anything unreadable.
int RuleWidth(const TToken& token) {
    return Pixels(Parameters(token.Text.mid(5)), QStringLiteral("width"), -1);
}

// The widest fixed rule between a "<div:...>" and its "</div>": a frame must hold its rules.
int WidestRuleInside(const QList<TToken>& tokens, qsizetype open) {
    int depth = 0;
    int widest = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (TagStarts(tokens[i], QLatin1String("div:")))
            ++depth;
        else if (TagIs(tokens[i], QLatin1String("/div")) && --depth == 0)
            break;
        else if (TagStarts(tokens[i], QLatin1String("line:")))
            widest = qMax(widest, RuleWidth(tokens[i]));
    }
    return widest;
}

constexpr int CellPadding = 2;

QString Border(const char* side, int thickness, const QString& color) {
    if (thickness <= 0)
        return QString();
    return QStringLiteral("border-%1:%2px solid %3; ").arg(QLatin1String(side)).arg(thickness).arg(color);
}

// Rich-text panes draw frames only around table cells: a one-cell table is the framed block.
QString DivOpening(const QString& parameterText, int widestRule) {
    const QHash<QString, QString> p = Parameters(parameterText);
    QString color = p.value(QStringLiteral("lncolor"), QStringLiteral("#000000"));
    if (!QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(color).hasMatch())
        color = QStringLiteral("#000000");
    const int all = Pixels(p, QStringLiteral("thick"));
    const int top = Pixels(p, QStringLiteral("thick_top"), all);
    const int left = Pixels(p, QStringLiteral("thick_left"), all);
    const int bottom = Pixels(p, QStringLiteral("thick_bottom"), all);
    const int right = Pixels(p, QStringLiteral("thick_right"), all);
    // A cell does not grow for a fixed-width table inside it, so the frame is sized for its rules.
    const QString width =
        widestRule > 0 ? QStringLiteral(" width=\"%1\"").arg(widestRule + 2 * CellPadding + left + right)
                       : QString();
    return QStringLiteral("<table%1 cellspacing=\"0\" cellpadding=\"%2\" style=\"border-collapse:collapse; "
                          "margin:%3px\"><tr><td style=\"%4%5%6%7padding-top:%8px\">")
        .arg(width)
        .arg(CellPadding)
        .arg(Pixels(p, QStringLiteral("margin")))
        .arg(Border("top", top, color), Border("left", left, color), Border("bottom", bottom, color),
             Border("right", right, color))
        .arg(Pixels(p, QStringLiteral("pad_top")));
}

// A rule is the top edge of an empty one-cell table: unlike <hr>, it stays inside a frame.
QString Rule(int width) {
    const QString size = width >= 0 ? QString::number(width) : QStringLiteral("100%");
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\" "
                          "style=\"border-collapse:collapse\"><tr><td style=\"border-top:1px solid #808080; "
                          "font-size:1px\"></td></tr></table>")
        .arg(size);
}

} // namespace

QString HelpMarkupToHtml(const QString& markup) {
    const QList<TToken> tokens = Tokenize(markup);
    QString html;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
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
            html += DivOpening(token.Text.mid(4), WidestRuleInside(tokens, i));
        else if (TagIs(token, QLatin1String("/div")))
            html += QStringLiteral("</td></tr></table>");
        else if (TagStarts(token, QLatin1String("LINE:")))
            html += Rule(RuleWidth(token));
        else
            html += (QLatin1Char('<') + token.Text + QLatin1Char('>')).toHtmlEscaped();
    }
    return html;
}
