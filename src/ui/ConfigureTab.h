#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFlowUnitGroup;
class TRtColorPickCombo;
class TRtDoubleEdit;

// The "Configure" tab: name, colour, fluid, syringe or flow unit of the focused device, and
// "Apply". The window moves device records in and out of these controls.
class TConfigureTab : public QWidget {
    Q_OBJECT
public:
    explicit TConfigureTab(QWidget* parent = nullptr);

    QLineEdit* EditDeviceType;
    QLineEdit* EditDeviceName;
    TRtColorPickCombo* RtColorPickComboDeviceColor;
    QLabel* LabelDeviceColor;
    QLabel* LabelColor;
    QLabel* LabelFluid;
    QComboBox* ComboBoxDeviceFluid;
    QComboBox* ComboBoxDeviceFluidPump;
    QGroupBox* GroupBoxConfigurePump;
    QLineEdit* EditPumpUnitName;
    QLabel* LabelFluidTemp;
    TRtDoubleEdit* RtDoubleEditFluidTemperature;
    QLabel* LabelSyringeSize;
    TRtDoubleEdit* RtDoubleEditSyringeSizeµL;
    TFlowUnitGroup* GroupBoxFlowUnit;
    // The flow check of a controller: how far and how long the flow may be off its setpoint.
    QGroupBox* GroupBoxFlowCheck;
    TRtDoubleEdit* RtDoubleEditFlowCheckTolerance;
    TRtDoubleEdit* RtDoubleEditFlowCheckHold;
    QPushButton* ButtonApplyConfiguration;

    // Fills both fluid lists from the gas table (header row first, attached value 0).
    void FillFluidLists();
    // Shows the pump controls or the MFC controls.
    void ShowPumpControls(bool pump);
    // Selects the row carrying the identifier; FluidID 0 means Air on the MFC list (the
    // header also carries 0), -1 the header. No row when none carries it.
    static void SelectFluidRow(QComboBox* list, int fluidID, bool pumpList);

signals:
    // The mouse entered one of the fluid lists (the window shows their explanation).
    void FluidListEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RtColorPickComboDeviceColorChanged();
};

// The colour as red + 256·green + 65536·blue in at least eight decimal digits.
QString ColorCodeText(const QColor& color);
