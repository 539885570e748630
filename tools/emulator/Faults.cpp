/*
 * Turns one fault option, "key" or "key=value", into a change to TFaults, and corrupts replies for
 * the garble and cut faults. Flag keys must come without a value. "delay", "dropevery" and
 * "unplugafter" take bounded integers through ReadCount, and "status" takes blank-separated words.
 * A key that belongs to the other instrument kind is refused with a message naming the kind;
 * anything else is an unknown option. On every refusal, faults is left as it was.
 */
#include "Faults.h"

#include <QByteArray>

namespace {

// The value is trimmed, and the bounds are inclusive; out is written only on success.
bool ReadCount(const QString& value, int min, int max, int& out) {
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = v;
    return true;
}

} // namespace

bool ApplyFaultOption(TFaults& faults, const QString& option, TInstrumentKind kind, QString& error) {
    // The key is what comes before the first '='; the value is what follows, untrimmed, because
    // ReadCount trims it and "status" splits on blanks. "silent=1" has a value, so no flag branch
    // matches and it falls through to "unknown option".
    const qsizetype eq = option.indexOf('=');
    const QString key = option.left(eq < 0 ? option.size() : eq).trimmed();
    const QString value = eq < 0 ? QString() : option.mid(eq + 1);
    const bool hasValue = eq >= 0;
    // One day in milliseconds, 86,400,000, which fits in an int.
    constexpr int MaxMs = 24 * 3600 * 1000;

    if (key == "clear" && !hasValue) {
        // This also resets UnplugAfterMs to -1, so "clear" ends any unplug fault.
        faults = TFaults();
    } else if (key == "silent" && !hasValue) {
        faults.Silent = true;
    } else if (key == "garble" && !hasValue) {
        faults.Garble = true;
    } else if (key == "cut" && !hasValue) {
        faults.Cut = true;
    } else if (key == "delay" && hasValue) {
        if (!ReadCount(value, 0, MaxMs, faults.DelayMs)) {
            error = "delay needs milliseconds (0 to " + QString::number(MaxMs) + "): " + option;
            return false;
        }
    } else if (key == "dropevery" && hasValue) {
        if (!ReadCount(value, 0, 1000000, faults.DropEvery)) {
            error = "dropevery needs a count (1 drops every reply, 0 none): " + option;
            return false;
        }
    } else if (key == "unplugafter" && hasValue) {
        if (!ReadCount(value, 0, MaxMs, faults.UnplugAfterMs)) {
            error = "unplugafter needs milliseconds: " + option;
            return false;
        }
    } else if (key == "status" && hasValue && kind == TInstrumentKind::MFC) {
        // "MOV VOV" gives ["MOV", "VOV"]; an empty value ("status=") gives an empty list and
        // removes the codes.
        const QStringList codes = value.split(' ', Qt::SkipEmptyParts);
        for (const QString& code : codes) {
            for (const QChar c : code) {
                // Only printable ASCII from 0x21 to 0x7E is allowed in a code.
                if (c.unicode() <= ' ' || c.unicode() >= 0x7F) {
                    error = "status codes are printable words separated by blanks: " + option;
                    return false;
                }
            }
        }
        faults.StatusCodes = codes;
    } else if (key == "busy" && !hasValue && kind == TInstrumentKind::Pump) {
        faults.Busy = true;
    } else if (key == "ignoresetpoints" && !hasValue && kind == TInstrumentKind::MFC) {
        faults.IgnoreSetpoints = true;
    } else if (key == "noflow" && !hasValue && kind == TInstrumentKind::MFC) {
        faults.NoFlow = true;
    } else if (key == "overload" && !hasValue && kind == TInstrumentKind::Pump) {
        faults.Overload = true;
    } else if ((key == "status" && kind == TInstrumentKind::Pump) ||
               ((key == "ignoresetpoints" || key == "noflow") && kind == TInstrumentKind::Pump) ||
               ((key == "busy" || key == "overload") && kind == TInstrumentKind::MFC)) {
        error = "\"" + key + "\" does not apply to a " +
                (kind == TInstrumentKind::MFC ? "mass-flow controller" : "pump");
        return false;
    } else {
        error = "unknown option \"" + option + "\"";
        return false;
    }
    return true;
}

QByteArray GarbleReply(const QByteArray& reply) {
    QByteArray out = reply;
    qsizetype end = out.size();
    // The first byte is never counted as trailer. Example: for "/0`12\x03\r\n", the last three
    // bytes are kept, "0`12" is flipped, and "/" stays as it is.
    while (end > 1 && (out[end - 1] == '\r' || out[end - 1] == '\n' || out[end - 1] == '\x03'))
        --end;
    for (qsizetype i = 1; i < end; ++i)
        out[i] = char(out[i] ^ 0x80);
    return out;
}

QByteArray CutReply(const QByteArray& reply) {
    // A 9-byte reply keeps 4 bytes, and a 1-byte reply keeps 1; an empty reply stays empty.
    return reply.left(qMax<qsizetype>(1, reply.size() / 2));
}
