// The numeric edit box as the operator types into it.

#include "base/NumberFormat.h"
#include "segments/DecimalSeparatorGuard.h"
#include "ui/NumberEdits.h"

#include <QSignalSpy>
#include <QTest>

// Checks the numeric edit box both as the operator types into it and as the program sets it. A
// data-driven test runs every entry twice, once with a point and once with a comma as the system
// separator. Each entry is typed into a box limited to 0..100 that held 42, and the test then
// checks that the text is kept as typed, whether the entry is accepted, the value afterwards, the
// valueChanged signals, the background colour and, for refused entries, the tooltip and message.
// Two more tests cover how program-set values are displayed, validity when the limits change, and
// an excluded minimum with its validity signal.
class NumberEditTest : public QObject {
    Q_OBJECT
private slots:
    void TypedEntries_data();
    void TypedEntries();
    void ValuesSetByTheProgramKeepFullPrecision();
    void ExcludedMinimumAndMessages();
};

void NumberEditTest::TypedEntries_data() {
    QTest::addColumn<QChar>("separator"); // the system's decimal separator
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value"); // the box's value afterwards (it held 42)

    // Every case runs under both separators and expects the same outcome, so the box reads either
    // a point or a comma as the decimal separator, whatever the system uses.
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        const struct {
            const char* name;
            const char* typed;
            bool valid;
            double value;
        } cases[] = {
            {"comma", "2,5", true, 2.5},
            {"point", "2.5", true, 2.5},
            {"trailing separator", "2,", true, 2},
            {"leading separator", ".5", true, 0.5},
            {"blanks around", "  7 ", true, 7},
            {"plus sign", "+5", true, 5},
            {"exponent", "1e2", true, 100},
            {"exponent with comma", "2,5E1", true, 25},
            {"limit", "0", true, 0},
            {"empty", "", false, 42},
            {"blank", "   ", false, 42},
            {"letters", "abc", false, 42},
            {"number then letter", "12a", false, 42},
            {"inner blank", "1 000", false, 42},
            {"grouping", "1,234.5", false, 42},
            {"two separators", "1.2.3", false, 42},
            {"above maximum", "150", false, 42},
            {"exponent above maximum", "1e3", false, 42},
            {"below minimum", "-3", false, 42},
            {"unfinished exponent", "1e", false, 42},
            {"not finite", "inf", false, 42},
        };
        // Row names join the case and the separator, e.g. "comma, system ','".
        for (const auto& c : cases)
            QTest::addRow("%s, system '%c'", c.name, char(separator.unicode()))
                << separator << QString::fromLatin1(c.typed) << c.valid << c.value;
    }
}

void NumberEditTest::TypedEntries() {
    QFETCH(QChar, separator);
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // The guard sets the system decimal separator for the rest of this row.
    TDecimalSeparatorGuard guard(separator);

    TRtDoubleEdit edit;
    edit.SetCaption(QStringLiteral("Setpoint, %"));
    edit.SetLimits(0, 100);
    // 42 is the value that every refused entry must leave in place.
    edit.SetValue(42);
    edit.show();
    QSignalSpy changes(&edit, &TRtDoubleEdit::valueChanged);
    edit.setFocus();
    edit.selectAll();
    // Delete after selectAll empties the box, so only the typed characters remain.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, typed);
    // Tab moves the focus away, ending the entry before the checks.
    QTest::keyClick(&edit, Qt::Key_Tab);

    QCOMPARE(edit.text(), typed); // nothing the operator typed is dropped or rewritten
    QCOMPARE(edit.EntryValid(), valid);
    QCOMPARE(edit.Value(), value);
    if (valid) {
        // An accepted entry emits valueChanged, the last emission carrying the final value, and
        // the background returns to the default palette's base colour.
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().at(0).toDouble(), value);
        QCOMPARE(edit.palette().color(QPalette::Base), QPalette().color(QPalette::Base));
    } else {
        // Values on the way ("1" and "15" of "150") were previews; the last one is 42 again.
        if (!changes.isEmpty())
            QCOMPARE(changes.last().at(0).toDouble(), 42.0);
        // A refused entry changes the background, names the range in the tooltip, and builds its
        // message from the caption, the quoted text and that range.
        QVERIFY(edit.palette().color(QPalette::Base) != QPalette().color(QPalette::Base));
        const QString range = QStringLiteral("from 0 to 100");
        QVERIFY2(edit.toolTip().contains(range), qPrintable(edit.toolTip()));
        QCOMPARE(edit.InvalidEntryMessage(),
                 QStringLiteral("Setpoint, %: \"") + typed + QStringLiteral("\" is not a number ") + range);
    }
}

void NumberEditTest::ValuesSetByTheProgramKeepFullPrecision() {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TRtDoubleEdit edit;
    edit.SetSignificantDigits(6);
    edit.SetValue(45.807479456123);
    // With six significant digits, 45.807479456123 is shown as 45.8075, while Value() still
    // returns the unrounded number.
    QCOMPARE(edit.text(), QStringLiteral("45.8075"));
    QCOMPARE(edit.Value(), 45.807479456123);
    edit.SetValue(0.041198584437093);
    // Leading zeros do not count: 0.041198584437093 keeps six significant digits, giving
    // 0.0411986.
    QCOMPARE(edit.text(), QStringLiteral("0.0411986"));
    edit.SetValue(312500);
    // 312500 has exactly six digits and is shown in full, without an exponent.
    QCOMPARE(edit.text(), QStringLiteral("312500"));

    // Ten digits by default: a time shown in days carries no binary noise but its moment.
    TRtDoubleEdit time;
    time.SetValue(3.0 / 1440);
    QCOMPARE(time.text(), QStringLiteral("0.002083333333"));
    // 3/1440 day is 3 minutes; the text has ten significant digits, yet Value() times 1440 gives
    // exactly 3, so the unrounded value is what is stored.
    QCOMPARE(time.Value() * 1440, 3.0);

    // Limits narrowed under a value: shown invalid, the old value kept for nobody to use.
    time.SetValue(50);
    time.SetLimits(0, 10);
    // Narrowing the limits to 0..10 under 50 marks the entry invalid without changing the value;
    // widening them to 0..100 makes 50 valid again.
    QVERIFY(!time.EntryValid());
    time.SetLimits(0, 100);
    QVERIFY(time.EntryValid());
    QCOMPARE(time.Value(), 50.0);
}

void NumberEditTest::ExcludedMinimumAndMessages() {
    TDecimalSeparatorGuard guard(QLatin1Char('.'));
    TRtDoubleEdit pressure;
    pressure.SetCaption(QStringLiteral("Pressure, bar"));
    // The third argument excludes the minimum, so 0 itself is refused and the message reads 'above
    // 0 up to 1000' rather than 'from 0 to 1000'.
    pressure.SetLimits(0, 1000, true);
    pressure.SetValue(1.01325);
    QSignalSpy validity(&pressure, &TRtDoubleEdit::EntryValidityChanged);
    pressure.setText(QStringLiteral("0"));
    QVERIFY(!pressure.EntryValid());
    // A refused text leaves the previous value in place.
    QCOMPARE(pressure.Value(), 1.01325);
    QCOMPARE(pressure.InvalidEntryMessage(),
             QStringLiteral("Pressure, bar: \"0\" is not a number above 0 up to 1000"));
    // A comma is accepted even though the system separator is a point.
    pressure.setText(QStringLiteral("0,5"));
    QVERIFY(pressure.EntryValid());
    QCOMPARE(pressure.Value(), 0.5);
    // The spy was created after SetValue, so exactly two emissions follow: false for '0', then
    // true for '0,5'.
    QCOMPARE(validity.size(), 2);
    QCOMPARE(validity.at(0).at(0).toBool(), false);
    QCOMPARE(validity.at(1).at(0).toBool(), true);
}

QTEST_MAIN(NumberEditTest)
#include "NumberEditTest.moc"
