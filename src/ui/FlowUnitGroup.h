#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class TRtDoubleEdit;

// The "Flow unit" group of the configuration tab: the operator's unit name and reference
// conditions, with a list of published reference conditions to pick them from.
class TFlowUnitGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TFlowUnitGroup(QWidget* parent = nullptr);

    QLineEdit* EditFlowUnitName;
    TRtDoubleEdit* EditFlowUnitTemperatureC;
    QLabel* LabelUnitTemp;
    TRtDoubleEdit* EditFlowUnitPressureBar;
    QLabel* LabelPSI;
    QComboBox* ComboBoxFlowUnitPredefined;

    // Hides the reference temperature and pressure (a mass unit needs none) or shows them.
    void ShowReferenceConditions(bool visible);
    bool ReferenceConditionsShown() const;

    // Row 1 of the reference list: a mass unit.
    static constexpr int GramsRow = 1;
    // The reference pressures the group accepts.
    static constexpr double MinReferencePressure_BarA = 0.01;
    static constexpr double MaxReferencePressure_BarA = 1000;

signals:
    // The mouse entered the reference list (the window shows its explanation).
    void ReferenceListEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ComboBoxFlowUnitPredefinedChange(int row);
    void EditFlowUnitTemperatureCValueChanged(double value);
    void EditFlowUnitPressureBarValueChanged(double value);
    QLabel* fLabelTemperatureCaption;
    QLabel* fLabelPressureCaption;
};

// The rows of the reference-conditions list; row 0 is the heading.
const QStringList& ReferenceConditionRows();
