// The designer: every selected device's setpoint at one moment of its segment program, shown
// on sliders and flow boxes, with a marker on the graph and a report on the devices' fluids.
// It only displays: no device record, program or device is changed here.

#include "core/Core.h"
#include "gas/GasError.h"
#include "gas/GasTable.h"
#include "gas/MixtureCalc.h"
#include "segments/SegmentEvaluation.h"
#include "ui/DesignerTab.h"
#include "ui/GraphView.h"
#include "ui/HelpHook.h"
#include "ui/MainWindow.h"
#include "ui/Memos.h"
#include "ui/NumberEdits.h"

#include <QSignalBlocker>
#include <QSlider>
#include <cmath>
#include <limits>

// Port, fluid and, for an MFC, the unit of the flow box.
static QString BlockCaption(const TDeviceInfo& Device) {
    QString fluid;
    try {
        fluid = Device.Fluidname();
    } catch (const EGasError&) {
        fluid = QStringLiteral("Undefined");
    }
    QString caption = Device.COMPort + QStringLiteral(" - ") + fluid;
    if (IsMFC(Device.DevType))
        caption += QStringLiteral(" - ") + Device.FlowUnitUser.Name;
    return caption;
}

// The device's maximum flow in its own display unit.
static double MaximumFlow(const TDeviceInfo& Device) {
    return Device.FlowUnitUser.GasFlowMax();
}

// Sliders stand on whole numbers; halves go to the even neighbour.
static int SliderPosition(double value) {
    return int(std::nearbyint(qBound(0.0, value, double(std::numeric_limits<int>::max()))));
}

void TGUIF::ConnectDesigner() {
    TDesignerTab* designer = TabSheet1;
    connect(designer->TrackBarDesignerTime, &QSlider::valueChanged, this, &TGUIF::TrackBarDesignerTimeChange);
    connect(designer->RtDoubleEditDesignMixTime, &TRtDoubleEdit::valueChanged, this,
            &TGUIF::RtDoubleEditDesignMixTimeValueChanged);
    connect(designer, &TDesignerTab::TimeKeyUp, this, &TGUIF::RtDoubleEditDesignMixTimeKeyUp);
    connect(designer, &TDesignerTab::FlowSliderChanged, this, &TGUIF::DesignerChange);
    connect(designer, &TDesignerTab::FlowBoxKeyUp, this, &TGUIF::RtDoubleEditDynamicKeyUp);
}

double TGUIF::DesignerLastSegmentTime() const {
    double largest = 0;
    for (const QString& port : SelectedPorts()) {
        TDeviceInfo device;
        if (!fCore->DevicesLocal().GetDeviceByPort(port, device))
            continue;
        const int count = SegmentCount(device.SegmentProgram);
        if (count == 0)
            continue;
        TSegment last;
        ReadSegment(count - 1, device.SegmentProgram, last);
        largest = qMax(largest, last.Time);
    }
    return largest;
}

void TGUIF::MixMakerSetup() {
    TDesignerTab* designer = TabSheet1;
    designer->ClearBlocks();
    for (const QString& port : SelectedPorts()) {
        TDeviceInfo device;
        if (!fCore->DevicesLocal().GetDeviceByPort(port, device))
            continue;
        const TDesignerBlock& block = designer->AddBlock(device.COMPort, BlockCaption(device));
        if (fHelpHook)
            fHelpHook->Hook(block.Box);
    }
    // The slider counts in the displayed time unit.
    designer->TrackBarDesignerTime->setMaximum(int(std::floor(DesignerLastSegmentTime() / fTimeUnitFactor)) +
                                               1);
}

void TGUIF::TrackBarDesignerTimeChange() {
    TDesignerTab* designer = TabSheet1;
    // While the operator types a time, the slider follows the box, not the other way round.
    if (!designer->RtDoubleEditDesignMixTime->hasFocus())
        designer->RtDoubleEditDesignMixTime->SetValue(designer->TrackBarDesignerTime->value());
}

void TGUIF::RtDoubleEditDesignMixTimeKeyUp() {
    TDesignerTab* designer = TabSheet1;
    const double value = designer->RtDoubleEditDesignMixTime->Value();
    if (value > designer->TrackBarDesignerTime->maximum())
        designer->TrackBarDesignerTime->setMaximum(SliderPosition(std::floor(value)) + 1);
    designer->TrackBarDesignerTime->setValue(SliderPosition(value));
}

void TGUIF::RtDoubleEditDesignMixTimeValueChanged() {
    TDesignerTab* designer = TabSheet1;
    // The box shows the displayed unit; programs and the graph keep minutes.
    const double minutes = designer->RtDoubleEditDesignMixTime->Value() * fTimeUnitFactor;
    RtGraph2DMain->TimeHighlight()->setPen(QPen(QColor(255, 0, 0, 30), 10));
    RtGraph2DMain->SetTimeHighlight({minutes, minutes, minutes}, {0, 100, 0});

    for (const QString& port : SelectedPorts()) {
        TDeviceInfo device;
        if (!fCore->DevicesLocal().GetDeviceByPort(port, device))
            continue;
        for (const TDesignerBlock& block : designer->Blocks()) {
            if (block.Port != device.COMPort)
                continue;
            const double setpoint = EvaluateSegmentProgram(device.SegmentProgram, minutes).Setpoint;
            block.Slider->setValue(SliderPosition(setpoint));
            block.Box->SetValue(setpoint / 100 * MaximumFlow(device));
            break;
        }
    }
    ShowNewMix();
}

void TGUIF::DesignerChange(QObject* Sender) {
    const TDesignerBlock* block = TabSheet1->BlockOf(Sender);
    if (!block)
        return;
    TDeviceInfo device;
    if (!fCore->DevicesLocal().GetDeviceByPort(block->Port, device))
        return;
    // A flow box as sender only finds its device and slider.
    if (Sender != block->Slider)
        return;
    block->Box->SetValue(MaximumFlow(device) * block->Slider->value() / block->Slider->maximum());
    if (fLastHoveredName == QLatin1String("ScrollBoxFlow"))
        ShowNewMix();
}

void TGUIF::RtDoubleEditDynamicKeyUp(QObject* Sender) {
    DesignerChange(Sender);
    ShowNewMix();
}

void TGUIF::ShowNewMix() {
    TDesignerTab* designer = TabSheet1;
    designer->MemoMixDesigner->clear();
    // A design-time mixture of the fluids of the devices that have blocks.
    TGasItem mixture;
    for (const TDesignerBlock& block : designer->Blocks()) {
        TDeviceInfo device;
        if (!fCore->DevicesLocal().GetDeviceByPort(block.Port, device))
            continue;
        TGasItem gas;
        TryGetGas_ID(device.FluidID, gas); // "Undefined" when the table has none
        mixture.Components.append(gas);
    }
    QString report;
    try {
        DescribeGasTree(mixture, report);
    } catch (const EGasError& error) {
        report += QString::fromStdString(error.what());
    }
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    designer->MemoMixDesigner->setPlainText(report);
}

void TGUIF::DesignerTimeUnitChanged(double previousFactor) {
    TDesignerTab* designer = TabSheet1;
    const double minutes = designer->RtDoubleEditDesignMixTime->Value() * previousFactor;
    const double shown = minutes / fTimeUnitFactor;
    {
        // The slider must not round the moment to its whole numbers.
        const QSignalBlocker block(designer->TrackBarDesignerTime);
        designer->TrackBarDesignerTime->setMaximum(
            qMax(int(std::floor(DesignerLastSegmentTime() / fTimeUnitFactor)) + 1,
                 SliderPosition(std::floor(shown)) + 1));
        designer->TrackBarDesignerTime->setValue(SliderPosition(shown));
    }
    designer->RtDoubleEditDesignMixTime->SetValue(shown);
}
