#include "ui/HelpMarkup.h"

#include <QRegularExpression>

// "thick=1,lncolor=#000000, margin=2" -> name/value pairs.
static QHash<QString, QString> DivParameters(const QString& text) {
    QHash<QString, QString> parameters;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString name = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (!name.isEmpty())
            parameters.insert(name, value);
    }
    return parameters;
}

static QString DivOpening(const QString& parameterText) {
    const QHash<QString, QString> p = DivParameters(parameterText);
    const QString color = p.value(QStringLiteral("lncolor"), QStringLiteral("#000000"));
    // Rich-text panes draw borders on tables, not on blocks: a one-cell table is the frame.
    const int thick =
        qMax(p.value(QStringLiteral("thick")).toInt(), qMax(p.value(QStringLiteral("thick_top")).toInt(),
                                                            p.value(QStringLiteral("thick_left")).toInt()));
    return QStringLiteral(
               "<table border=\"%1\" cellspacing=\"0\" cellpadding=\"%2\" style=\"border-color:%3; "
               "border-style:solid; margin:%4px\"><tr><td>")
        .arg(qMax(1, thick))
        .arg(qMax(2, p.value(QStringLiteral("pad_top")).toInt()))
        .arg(color.toHtmlEscaped())
        .arg(p.value(QStringLiteral("margin")).toInt());
}

QString HelpMarkupToHtml(const QString& markup) {
    static const QRegularExpression tag(QStringLiteral("<([^<>]*)>"));
    QString html;
    qsizetype pos = 0;
    auto it = tag.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        html += markup.mid(pos, m.capturedStart() - pos).toHtmlEscaped();
        pos = m.capturedEnd();
        const QString inner = m.captured(1);
        const QString upper = inner.toUpper();
        if (upper == QLatin1String("B"))
            html += QStringLiteral("<b>");
        else if (upper == QLatin1String("/B"))
            html += QStringLiteral("</b>");
        else if (upper == QLatin1String("BR"))
            html += QStringLiteral("<br/>");
        else if (upper == QLatin1String("SUB"))
            html += QStringLiteral("<sub>");
        else if (upper == QLatin1String("/SUB"))
            html += QStringLiteral("</sub>");
        else if (upper.startsWith(QLatin1String("BC:")))
            html += QStringLiteral("<span style=\"background-color:%1\">")
                        .arg(inner.mid(3).trimmed().toHtmlEscaped());
        else if (upper == QLatin1String("/BC"))
            html += QStringLiteral("</span>");
        else if (upper.startsWith(QLatin1String("DIV:")))
            html += DivOpening(inner.mid(4));
        else if (upper == QLatin1String("/DIV"))
            html += QStringLiteral("</td></tr></table>");
        else if (upper.startsWith(QLatin1String("LINE:"))) {
            const QString width = DivParameters(inner.mid(5)).value(QStringLiteral("width"));
            bool number = false;
            const int pixels = width.toInt(&number);
            html += number ? QStringLiteral("<hr width=\"%1\"/>").arg(pixels) : QStringLiteral("<hr/>");
        } else {
            html += m.captured(0).toHtmlEscaped();
        }
    }
    html += markup.mid(pos).toHtmlEscaped();
    return html;
}
