// The designer: every selected device's setpoint at one moment of its segment program, shown
// on sliders and flow boxes, with a marker on the graph and a report on the mixture their flows
// make.
// It only displays: no device record, program or device is changed here.

#include "base/NumberFormat.h"
#include "core/Core.h"
#include "core/Recipe.h"
#include "gas/GasError.h"
#include "segments/SegmentEvaluation.h"
#include "serial/PortNames.h"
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

// The name the device list shows, the fluid and, for an MFC, the unit of the flow box.
static QString BlockCaption(const TDeviceInfo& Device) {
    QString fluid;
    try {
        fluid = Device.Fluidname();
    } catch (const EGasError&) {
        fluid = QStringLiteral("Undefined");
    }
    QString caption = PortShortName(Device.COMPort) + QStringLiteral(" - ") + fluid;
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
    // An entry made valid again may hold the value the box fell back to: show its moment.
    connect(designer->RtDoubleEditDesignMixTime, &TRtDoubleEdit::EntryValidityChanged, this,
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
        const QString caption = BlockCaption(device);
        const TDesignerBlock& block = designer->AddBlock(device.COMPort, caption);
        // A flow the device cannot give is refused like any out-of-range entry; a device
        // without a known maximum only refuses negative flows.
        block.Box->SetCaption(caption);
        const double maximum = MaximumFlow(device);
        if (std::isfinite(maximum) && maximum > 0)
            block.Box->SetLimits(0, maximum);
        if (fHelpHook) {
            fHelpHook->Hook(block.Box);
            fHelpHook->Hook(block.Slider);
            fHelpHook->Hook(block.Label);
        }
    }
    // The slider counts in the displayed time unit.
    designer->TrackBarDesignerTime->setMaximum(int(std::floor(DesignerLastSegmentTime() / fTimeUnitFactor)) +
                                               1);
    ShowNewMix();
}

void TGUIF::TrackBarDesignerTimeChange() {
    TDesignerTab* designer = TabSheet1;
    // While the operator types a time, the slider follows the box, not the other way round.
    if (!designer->RtDoubleEditDesignMixTime->hasFocus())
        designer->RtDoubleEditDesignMixTime->SetValue(designer->TrackBarDesignerTime->value());
}

void TGUIF::RtDoubleEditDesignMixTimeKeyUp() {
    TDesignerTab* designer = TabSheet1;
    // An invalid entry moves nothing; the box shows why it is refused.
    if (!designer->RtDoubleEditDesignMixTime->EntryValid())
        return;
    const double value = designer->RtDoubleEditDesignMixTime->Value();
    if (value > designer->TrackBarDesignerTime->maximum())
        designer->TrackBarDesignerTime->setMaximum(SliderPosition(std::floor(value)) + 1);
    designer->TrackBarDesignerTime->setValue(SliderPosition(value));
}

void TGUIF::RtDoubleEditDesignMixTimeValueChanged() {
    TDesignerTab* designer = TabSheet1;
    // While the entry is invalid the designer stays at the last moment it showed: the value the
    // box falls back to is not what the operator typed.
    if (!designer->RtDoubleEditDesignMixTime->EntryValid())
        return;
    // The box shows the displayed unit; programs and the graph keep minutes.
    const double minutes = designer->RtDoubleEditDesignMixTime->Value() * fTimeUnitFactor;
    fDesignerMinutes = minutes;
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
            {
                // The box takes the exact setpoint below, not the slider's whole percent.
                const QSignalBlocker quiet(block.Slider);
                block.Slider->setValue(SliderPosition(setpoint));
            }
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
    // The fraction first: the full slider gives exactly the maximum, which the box accepts.
    block->Box->SetValue(double(block->Slider->value()) / block->Slider->maximum() * MaximumFlow(device));
    ShowNewMix();
}

void TGUIF::RtDoubleEditDynamicKeyUp(QObject* Sender) {
    DesignerChange(Sender);
    ShowNewMix();
}

void TGUIF::ShowNewMix() {
    TDesignerTab* designer = TabSheet1;
    if (designer->Blocks().isEmpty()) {
        designer->MemoMixDesigner->setPlainText(TDesignerTab::NoDevicesText());
        return;
    }
    // The mixture the blocks' flows make, by the same calculation as a recipe's.
    QList<TDeviceShare> shares;
    for (const TDesignerBlock& block : designer->Blocks()) {
        TDeviceInfo device;
        if (!fCore->DevicesLocal().GetDeviceByPort(block.Port, device))
            continue;
        TDeviceShare share;
        share.Port = device.COMPort;
        const double maximum = MaximumFlow(device);
        const double flow = block.Box->Value();
        if (std::isfinite(maximum) && maximum > 0) {
            share.Setpoint_pct = qBound(0.0, flow / maximum * 100.0, 100.0);
            share.FlowText = ShownValue(flow) + QLatin1Char(' ') + device.FlowUnitUser.Name;
        } else {
            // Without a maximum in its unit the slider's percent is all there is.
            share.Setpoint_pct = block.Slider->value();
            share.FlowText = ShownPercent(share.Setpoint_pct) + QStringLiteral(" % of full scale");
        }
        shares.append(share);
    }
    const QString time = QStringLiteral("At ") + ShownValue(designer->RtDoubleEditDesignMixTime->Value()) +
                         QLatin1Char(' ') + fTimeUnitLetter + QStringLiteral(" of the segment programs");
    const TRecipeEvaluation mix = EvaluateShares(shares, QStringLiteral("Designer"), fCore->DevicesLocal());
    designer->MemoMixDesigner->setPlainText(time + QLatin1Char('\n') + mix.Text);
}

void TGUIF::DesignerDeviceChanged(const TDeviceInfo& Device) {
    TDesignerBlock* block = TabSheet1->BlockOfPort(Device.COMPort);
    if (!block)
        return;
    // The caption and the box's limit follow the record; the flow shown stays.
    const QString caption = BlockCaption(Device);
    TDesignerTab::SetCaption(*block, caption);
    block->Box->SetCaption(caption);
    const double maximum = MaximumFlow(Device);
    block->Box->SetLimits(0, std::isfinite(maximum) && maximum > 0 ? maximum : 1e12);
    ShowNewMix();
}

void TGUIF::DesignerTimeUnitChanged(double previousFactor) {
    if (previousFactor == fTimeUnitFactor)
        return;
    TDesignerTab* designer = TabSheet1;
    const double shown = fDesignerMinutes / fTimeUnitFactor;
    {
        // The slider must not round the moment to its whole numbers.
        const QSignalBlocker block(designer->TrackBarDesignerTime);
        designer->TrackBarDesignerTime->setMaximum(
            qMax(int(std::floor(DesignerLastSegmentTime() / fTimeUnitFactor)) + 1,
                 SliderPosition(std::floor(shown)) + 1));
        designer->TrackBarDesignerTime->setValue(SliderPosition(shown));
    }
    // An invalid entry stays as typed for the operator to correct.
    if (designer->RtDoubleEditDesignMixTime->EntryValid())
        designer->RtDoubleEditDesignMixTime->SetValue(shown);
}
