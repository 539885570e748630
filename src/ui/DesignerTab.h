#pragma once

#include <QList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QScrollArea;
class QSlider;
class TMemo;
class TRtDoubleEdit;

// One selected device on the designer: a label, a slider in percent of the device's maximum
// flow and a box with the flow in the device's unit. The port it was built for is kept here:
// ports may contain "_", so the controls' names cannot be split to find it.
struct TDesignerBlock {
    QString Port;
    QLabel* Label = nullptr;
    QSlider* Slider = nullptr;
    TRtDoubleEdit* Box = nullptr;
};

// The "Designer" tab: a time, one block per selected device and the report on their fluids.
// The window fills it; the tab only lays out and reports key releases.
class TDesignerTab : public QWidget {
    Q_OBJECT
public:
    explicit TDesignerTab(QWidget* parent = nullptr);

    QGroupBox* MixDesignGroupBox;
    QSlider* TrackBarDesignerTime;
    TRtDoubleEdit* RtDoubleEditDesignMixTime;
    QGroupBox* GroupBoxMixDesignFlows;
    QScrollArea* ScrollBoxFlow;
    TMemo* MemoMixDesigner;

    // What the report pane says while no device is selected.
    static QString NoDevicesText();
    // Removes every block.
    void ClearBlocks();
    // Block k (counted from 0), laid out in the window's design units.
    TDesignerBlock& AddBlock(const QString& port, const QString& caption);
    // A block's label shows the caption whole: long names wrap, never elide.
    static void SetCaption(TDesignerBlock& block, const QString& caption);
    const QList<TDesignerBlock>& Blocks() const { return fBlocks; }
    // The block a slider or box belongs to; null for any other control.
    const TDesignerBlock* BlockOf(const QObject* control) const;
    TDesignerBlock* BlockOfPort(const QString& port);

signals:
    void TimeKeyUp();
    void FlowBoxKeyUp(TRtDoubleEdit* box);
    void FlowSliderChanged(QSlider* slider);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Scaled(int designPixels) const;
    QWidget* fFlows; // what ScrollBoxFlow scrolls; owns the blocks
    QList<TDesignerBlock> fBlocks;
};
