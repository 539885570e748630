/*
 * Builds the "Flow unit" group and keeps its reference temperature and pressure, their echo labels
 * and a list of published reference conditions in step. Picking a list row parses the row's ºC and
 * bar columns into the edits and sets the unit name to g/min or ml/min, which decides whether the
 * reference fields are shown. Each value change of an edit, and each change in whether its entry
 * is valid, rewrites its echo label with the value in ºF or psi, or with the entry's problem. The
 * pointer entering the list is reported through ReferenceListEntered.
 */
#include "ui/FlowUnitGroup.h"

#include "base/NumberFormat.h"
#include "gas/GasFlowDetails.h"
#include "segments/TextUtils.h"
#include "ui/NumberEdits.h"
#include "ui/UiFonts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

const QStringList& ReferenceConditionRows() {
    // Each row after the heading holds ºC, ºF, bar and the standards, in columns padded with runs
    // of spaces; the change handler reads fields by position after collapsing those runs, so a new
    // row must keep this column order.
    static const QStringList rows{
        QStringLiteral("ºC    ºF     Bar      Standard"),
        QStringLiteral("n/a    n/a   n/a      g, grams"),
        QStringLiteral("0      32    1.01325  NIST, ISO 10780, (IUPAC until 1982)"),
        QStringLiteral("20     68    1.01325  EPA, NIST"),
        QStringLiteral("25     77    1.01325  SATP, EPA"),
        QStringLiteral("0      32    1        IUPAC since 1982"),
        QStringLiteral("0      32    1.01325  DIN 1343:1990"),
        QStringLiteral("15     59    0.9999   U.S. Army Standard Metro (RH: 78%)"),
        QStringLiteral("15     59    1.00000  SPE"),
        QStringLiteral("15     59    1.0133   ISO 2314, ISO 3977-2, ASHRAE Fundamentals Handbook (RH: 60%)"),
        QStringLiteral("15     59    1.013    FAA"),
        QStringLiteral("15     59    1.01325  ICAO's ISA, ISO 13443, EEA, EGIA (SI Definition)"),
        QStringLiteral("15     59    1.01325  ISO 2533:1975, ISO 13443:2005, ISO 7504:2015"),
        QStringLiteral("15.56  60    1.0133   SPE, U.S. OSHA, SCAQMD"),
        QStringLiteral("15.56  60    1.016    EGIA (Imperial System Definition)"),
        QStringLiteral("15.56  60    1.0135   U.S. DOT (SCF)"),
        QStringLiteral("20     68    1.00000  CAGI"),
        QStringLiteral("20     68    1.013    ISO 5011 (RH: 50%)"),
        QStringLiteral("20     68    1.0133   GOST 2939-63"),
        QStringLiteral("20     68    1.01325  EN 14511-1:2013"),
        QStringLiteral("21.11  70    1.013    AMCA, air density = 0.075 lbm/ft3. This AMCA standard applies "
                       "only to air;"),
        QStringLiteral("22     71.6  1.01325  American Association of Physicists in Medicine (RH: 20-80%)"),
    };
    return rows;
}

TFlowUnitGroup::TFlowUnitGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Flow unit"), parent),
      EditFlowUnitName(new QLineEdit(QStringLiteral("g/min"), this)),
      EditFlowUnitTemperatureC(new TRtDoubleEdit(this)),
      LabelUnitTemp(new QLabel(QStringLiteral("Irrelevant when unit is g"), this)),
      EditFlowUnitPressureBar(new TRtDoubleEdit(this)),
      LabelPSI(new QLabel(QStringLiteral("Irrelevant when unit is g"), this)),
      ComboBoxFlowUnitPredefined(new QComboBox(this)) {
    setObjectName(QStringLiteral("GroupBoxFlowUnit"));
    EditFlowUnitName->setObjectName(QStringLiteral("EditFlowUnitName"));
    EditFlowUnitTemperatureC->setObjectName(QStringLiteral("EditFlowUnitTemperatureC"));
    LabelUnitTemp->setObjectName(QStringLiteral("LabelUnitTemp"));
    EditFlowUnitPressureBar->setObjectName(QStringLiteral("EditFlowUnitPressureBar"));
    LabelPSI->setObjectName(QStringLiteral("LabelPSI"));
    ComboBoxFlowUnitPredefined->setObjectName(QStringLiteral("ComboBoxFlowUnitPredefined"));

    // Reference conditions of a gas: above absolute zero, and an absolute pressure from a
    // near vacuum to a high-pressure line. A pressure near 0 would turn every volumetric flow
    // into an absurd number.
    EditFlowUnitTemperatureC->SetCaption(QStringLiteral("Temperature, ºC"));
    EditFlowUnitTemperatureC->SetLimits(-273.15, 900000, true);
    EditFlowUnitTemperatureC->SetValue(20.0);
    EditFlowUnitPressureBar->SetCaption(QStringLiteral("Pressure, bar"));
    EditFlowUnitPressureBar->SetLimits(MinReferencePressure_BarA, MaxReferencePressure_BarA);
    // Defaults of 20 ºC and 1.01325 bar, the same values as the EPA, NIST row of the list.
    EditFlowUnitPressureBar->SetValue(1.01325);

    ComboBoxFlowUnitPredefined->setEditable(false);
    ComboBoxFlowUnitPredefined->setFont(FixedFont());
    ComboBoxFlowUnitPredefined->setMaxVisibleItems(30);
    ComboBoxFlowUnitPredefined->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxFlowUnitPredefined->setMinimumContentsLength(24);
    ComboBoxFlowUnitPredefined->addItems(ReferenceConditionRows());
    // No row is picked at first, so a later pick of any row sends a change; as the handler is
    // connected only below, this reset fires nothing.
    ComboBoxFlowUnitPredefined->setCurrentIndex(-1);
    // Lets eventFilter see the list's events so it can report when the pointer enters.
    ComboBoxFlowUnitPredefined->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    fLabelTemperatureCaption =
        MakeRowLabel(QStringLiteral("LabelFlowUnitTemperature"), QStringLiteral("Temperature, ºC"), this);
    fLabelPressureCaption =
        MakeRowLabel(QStringLiteral("LabelFlowUnitPressure"), QStringLiteral("Pressure, bar"), this);
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelFlowUnitName"), QStringLiteral("Unit name"), this), 0,
                    0);
    grid->addWidget(EditFlowUnitName, 0, 1);
    grid->addWidget(fLabelTemperatureCaption, 1, 0);
    grid->addWidget(EditFlowUnitTemperatureC, 1, 1);
    grid->addWidget(LabelUnitTemp, 1, 2);
    grid->addWidget(fLabelPressureCaption, 2, 0);
    grid->addWidget(EditFlowUnitPressureBar, 2, 1);
    grid->addWidget(LabelPSI, 2, 2);
    grid->addWidget(
        MakeRowLabel(QStringLiteral("LabelFlowUnitPredefined"), QStringLiteral("Some ref. conditions"), this),
        3, 0);
    grid->addWidget(ComboBoxFlowUnitPredefined, 3, 1, 1, 2);
    // Only the echo column stretches, so captions and edits keep their width.
    grid->setColumnStretch(2, 1);

    // Connected after the list was filled and reset, so setting it up triggers no parse.
    connect(ComboBoxFlowUnitPredefined, &QComboBox::currentIndexChanged, this,
            &TFlowUnitGroup::ComboBoxFlowUnitPredefinedChange);
    connect(EditFlowUnitTemperatureC, &TRtDoubleEdit::valueChanged, this,
            &TFlowUnitGroup::EditFlowUnitTemperatureCValueChanged);
    connect(EditFlowUnitPressureBar, &TRtDoubleEdit::valueChanged, this,
            &TFlowUnitGroup::EditFlowUnitPressureBarValueChanged);
    // An echo never describes a value that Apply would refuse.
    connect(EditFlowUnitTemperatureC, &TRtDoubleEdit::EntryValidityChanged, this,
            [this] { EditFlowUnitTemperatureCValueChanged(EditFlowUnitTemperatureC->Value()); });
    connect(EditFlowUnitPressureBar, &TRtDoubleEdit::EntryValidityChanged, this,
            [this] { EditFlowUnitPressureBarValueChanged(EditFlowUnitPressureBar->Value()); });
    // The unit starts as g/min, so the reference fields start hidden.
    ShowReferenceConditions(false);
}

void TFlowUnitGroup::ShowReferenceConditions(bool visible) {
    EditFlowUnitTemperatureC->setVisible(visible);
    EditFlowUnitPressureBar->setVisible(visible);
    LabelUnitTemp->setVisible(visible);
    LabelPSI->setVisible(visible);
    // Captions without their edits would only puzzle.
    fLabelTemperatureCaption->setVisible(visible);
    fLabelPressureCaption->setVisible(visible);
    // A value set equal to the one before sends no change; the echoes must still match it.
    if (visible) {
        EditFlowUnitTemperatureCValueChanged(EditFlowUnitTemperatureC->Value());
        EditFlowUnitPressureBarValueChanged(EditFlowUnitPressureBar->Value());
    }
}

bool TFlowUnitGroup::ReferenceConditionsShown() const {
    // isHidden reports an explicit hide regardless of the parents' visibility, so this answers
    // correctly even while the group or window is not on screen.
    return !EditFlowUnitTemperatureC->isHidden();
}

void TFlowUnitGroup::ComboBoxFlowUnitPredefinedChange(int row) {
    // Row 0 is the heading and -1 means no row; neither changes anything.
    if (row <= 0)
        return;
    QString text = ComboBoxFlowUnitPredefined->itemText(row);
    // Each pass turns every pair of spaces into one, so a run roughly halves: "20     68" with
    // five spaces becomes three, two, then one, and eleven passes cover far longer runs than the
    // table holds.
    for (int pass = 0; pass < 11; ++pass)
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // The grams row holds n/a instead of numbers, so only rows from 2 on set the temperature and
    // pressure.
    if (row >= 2) {
        double temperature = 0, pressure = 0;
        // Fields 1 and 3 of the collapsed row are its ºC and bar columns; a field that does not
        // parse leaves its edit unchanged.
        if (TryStrToFloatDot(SplitField(text, QLatin1Char(' '), 1), temperature))
            EditFlowUnitTemperatureC->SetValue(temperature);
        if (TryStrToFloatDot(SplitField(text, QLatin1Char(' '), 3), pressure))
            EditFlowUnitPressureBar->SetValue(pressure);
    }
    // Every row other than the grams row is a volumetric unit at its reference conditions, named
    // ml/min.
    EditFlowUnitName->setText(row == GramsRow ? QStringLiteral("g/min") : QStringLiteral("ml/min"));
    // Shown for any name other than g/min; showing also refreshes both echoes.
    ShowReferenceConditions(EditFlowUnitName->text() != QLatin1String("g/min"));
}

void TFlowUnitGroup::EditFlowUnitTemperatureCValueChanged(double value) {
    // While the entry is refused, the label shows why instead of a ºF figure.
    if (!EditFlowUnitTemperatureC->EntryValid()) {
        LabelUnitTemp->setText(EditFlowUnitTemperatureC->EntryProblem());
        return;
    }
    LabelUnitTemp->setText(FloatToStr(ConvertTemperature(tcCToF, value)) + QStringLiteral("ºF"));
}

void TFlowUnitGroup::EditFlowUnitPressureBarValueChanged(double value) {
    // A refused pressure entry shows its problem rather than a psi figure.
    if (!EditFlowUnitPressureBar->EntryValid()) {
        LabelPSI->setText(EditFlowUnitPressureBar->EntryProblem());
        return;
    }
    // 14.5038 psi per bar: 1.01325 bar is shown as 14.696 psi.
    LabelPSI->setText(FormatFloat(QStringLiteral("0.000"), value * 14.5038) + QStringLiteral(" psi"));
}

bool TFlowUnitGroup::eventFilter(QObject* watched, QEvent* event) {
    // Only the list's Enter event is reported, and the event is not consumed.
    if (watched == ComboBoxFlowUnitPredefined && event->type() == QEvent::Enter)
        emit ReferenceListEntered();
    // Passing on the base result keeps normal event handling for the list.
    return QGroupBox::eventFilter(watched, event);
}
