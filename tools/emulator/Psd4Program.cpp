/*
 * Parses the text of one PSD/4 command frame. Empty text or "Q" is a status query, and '?' with up
 * to three digits is a report. Anything else is a program of single-letter codes, each with an
 * optional decimal operand checked against the Rules table. T may only come first and R only last.
 * Loop starts 'g' and ends 'G' are paired with a stack, and each gets the other's index in Match.
 * The first error ends parsing, and the ops built so far are returned with Error set.
 */
#include "Psd4Program.h"

namespace {

// Required: an operand must be given. Allowed: digits may follow the code at all. Min and Max
// bound the operand, inclusive.
struct TOperandRule {
    char Code;
    bool Required;
    bool Allowed;
    int Min;
    int Max;
};

// Operand ranges; plunger positions are checked against the resolution mode when they run.
constexpr TOperandRule Rules[] = {
    {'Z', false, true, 0, 40},   {'N', true, true, 0, 1},     {'A', true, true, 0, 24000},
    {'P', true, true, 0, 24000}, {'D', true, true, 0, 24000}, {'V', true, true, 1, 10000},
    {'M', true, true, 0, 30000}, {'I', false, false, 0, 0},   {'O', false, false, 0, 0},
    {'B', false, false, 0, 0},   {'g', false, false, 0, 0},   {'G', false, true, 0, 30000},
    {'R', false, false, 0, 0},   {'T', false, false, 0, 0},
};

// At most ten loops open at once; an eleventh 'g' is refused.
constexpr int MaxLoopDepth = 10;

const TOperandRule* RuleFor(char code) {
    for (const TOperandRule& rule : Rules)
        if (rule.Code == code)
            return &rule;
    // Unknown codes, including signs and any letter not in Rules, give nullptr.
    return nullptr;
}

} // namespace

TPsd4Parsed ParsePsd4Command(const QByteArray& text) {
    TPsd4Parsed parsed;
    if (text.isEmpty() || text == "Q")
        return parsed;
    if (text.startsWith('?')) {
        parsed.Kind = TPsd4Parsed::pk_Report;
        const QByteArray digits = text.mid(1);
        bool ok = true;
        // A bare "?" gives -1 and "?22" gives 22. "?+1" and "?1234" are refused, and the explicit
        // sign test also catches what toInt would accept.
        parsed.Report = digits.isEmpty() ? -1 : digits.toInt(&ok);
        if (!ok || digits.startsWith('+') || digits.startsWith('-') || digits.size() > 3)
            parsed.Error = pe_InvalidOperand;
        return parsed;
    }

    parsed.Kind = TPsd4Parsed::pk_Program;
    QList<int> open;
    qsizetype i = 0;
    while (i < text.size()) {
        const char code = text[i++];
        qsizetype end = i;
        // The operand is the run of digits right after the code; a sign is read as the next code
        // and refused as unknown.
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        const QByteArray digits = text.mid(i, end - i);
        i = end;

        const TOperandRule* rule = RuleFor(code);
        if (!rule) {
            parsed.Error = pe_InvalidCommand;
            return parsed;
        }
        TPsd4Op op{code, 0, !digits.isEmpty(), -1};
        if (op.HasOperand) {
            bool ok = false;
            // More than six digits are refused without conversion, so toInt never sees a number
            // that overflows. Example: "A24001" converts, but it exceeds 24000, so it gives
            // pe_InvalidOperand.
            op.Operand = digits.size() <= 6 ? digits.toInt(&ok) : -1;
            if (!rule->Allowed || !ok || op.Operand < rule->Min || op.Operand > rule->Max) {
                parsed.Error = pe_InvalidOperand;
                return parsed;
            }
        } else if (rule->Required) {
            parsed.Error = pe_InvalidOperand;
            return parsed;
        }

        if (code == 'T') {
            // Terminate acts at once and only opens a command text ("TR").
            if (!parsed.Program.isEmpty() || parsed.Terminate || parsed.Run) {
                parsed.Error = pe_InvalidCommand;
                return parsed;
            }
            parsed.Terminate = true;
            continue;
        }
        if (code == 'R') {
            // "A0RA" is refused because R is not the last character.
            if (i != text.size()) {
                parsed.Error = pe_InvalidCommand; // R closes the command text
                return parsed;
            }
            parsed.Run = true;
            continue;
        }
        if (code == 'g') {
            if (open.size() >= MaxLoopDepth) {
                parsed.Error = pe_InvalidCommand;
                return parsed;
            }
            // Records the index the 'g' will take in Program.
            open.append(int(parsed.Program.size()));
        } else if (code == 'G') {
            if (open.isEmpty()) {
                parsed.Error = pe_InvalidCommand; // loop end without its start
                return parsed;
            }
            const int start = open.takeLast();
            op.Match = start;
            // Example: in "gA0A100G3", 'g' sits at index 0 and 'G' at index 3; 'G' gets Match 0,
            // and Program[0].Match becomes 3.
            parsed.Program[start].Match = int(parsed.Program.size());
        }
        parsed.Program.append(op);
    }
    if (!open.isEmpty())
        parsed.Error = pe_InvalidCommand; // loop start without its end
    return parsed;
}
