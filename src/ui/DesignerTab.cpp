/*
 * Builds the designer tab: a time slider and edit at the top, a white scrollable column of
 * per-device blocks below it, and a read-only report memo beside them. Each block has a wrapping
 * label, a 0–100 slider and a flow edit, stacked at fixed positions in design pixels. Scaled
 * converts those positions to the screen's DPI. AddBlock and ClearBlocks keep fBlocks and the
 * height of the fFlows widget in step. The tab fills nothing itself; it emits FlowSliderChanged
 * for slider moves and TimeKeyUp or FlowBoxKeyUp for key releases, and the window does the rest.
 */
#include "ui/DesignerTab.h"

#include "base/NumberFormat.h"
#include "ui/Memos.h"
#include "ui/NumberEdits.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

// Block geometry at the design resolution of 168 pixels per inch.
static constexpr int DesignerPpi = 168;
static constexpr int LabelHeight = 27;
static constexpr int LabelLines = 2; // a long device name wraps onto a second line
// Each block is 120 design pixels tall: 93 plus 27 for the second label line. Block k therefore
// starts at 120k + 10.
static constexpr int BlockHeight = 93 + LabelHeight * (LabelLines - 1);
static constexpr int BlockTop = 10;
static constexpr int BlockLeft = 4;
static constexpr int SliderWidth = 245;
static constexpr int SliderHeight = 46;
static constexpr int BoxLeft = 261;
static constexpr int BoxTopOffset = 31;
static constexpr int BoxWidth = 85;
// The blocks are 261 + 85 + 4 = 350 design pixels wide: the box's right edge plus the same margin
// again. At 96 dpi Scaled makes this 200 screen pixels.
static constexpr int FlowsWidth = BoxLeft + BoxWidth + BlockLeft;

// fFlows is created without a parent; setWidget below gives it to the scroll area, which then owns
// it and every block control created on it.
TDesignerTab::TDesignerTab(QWidget* parent)
    : QWidget(parent), MixDesignGroupBox(new QGroupBox(QStringLiteral("Time"), this)),
      TrackBarDesignerTime(new QSlider(Qt::Horizontal, MixDesignGroupBox)),
      RtDoubleEditDesignMixTime(new TRtDoubleEdit(MixDesignGroupBox)),
      GroupBoxMixDesignFlows(new QGroupBox(QStringLiteral("Device flows"), this)),
      ScrollBoxFlow(new QScrollArea(GroupBoxMixDesignFlows)),
      MemoMixDesigner(new TMemo(QStringLiteral("MemoMixDesigner"), this)), fFlows(new QWidget()) {
    setObjectName(QStringLiteral("TabSheet1"));
    MixDesignGroupBox->setObjectName(QStringLiteral("MixDesignGroupBox"));
    TrackBarDesignerTime->setObjectName(QStringLiteral("TrackBarDesignerTime"));
    TrackBarDesignerTime->setRange(0, 1);
    TrackBarDesignerTime->setTickPosition(QSlider::TicksBelow);
    RtDoubleEditDesignMixTime->setObjectName(QStringLiteral("RtDoubleEditDesignMixTime"));
    RtDoubleEditDesignMixTime->SetLimits(0, 1e9);
    GroupBoxMixDesignFlows->setObjectName(QStringLiteral("GroupBoxMixDesignFlows"));
    ScrollBoxFlow->setObjectName(QStringLiteral("ScrollBoxFlow"));
    MemoMixDesigner->setReadOnly(true);
    MemoMixDesigner->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The report starts with the no-devices text until the window writes a mixture into it.
    MemoMixDesigner->setPlainText(NoDevicesText());

    // White, no border; the wheel scrolls it vertically (the scroll area does that itself).
    ScrollBoxFlow->setFrameShape(QFrame::NoFrame);
    ScrollBoxFlow->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A non-resizable widget keeps the size that AddBlock and ClearBlocks give fFlows, so scroll
    // bars appear once the blocks outgrow the view.
    ScrollBoxFlow->setWidgetResizable(false);
    QPalette white = ScrollBoxFlow->palette();
    white.setColor(QPalette::Window, Qt::white);
    ScrollBoxFlow->setPalette(white);
    ScrollBoxFlow->setAutoFillBackground(true);
    // The area, its viewport and fFlows all get the white palette with auto-fill, so no other
    // background shows around or below the blocks.
    ScrollBoxFlow->viewport()->setPalette(white);
    ScrollBoxFlow->viewport()->setAutoFillBackground(true);
    fFlows->setPalette(white);
    fFlows->setAutoFillBackground(true);
    // With no blocks, the content is only the top margin tall.
    fFlows->resize(Scaled(FlowsWidth), Scaled(BlockTop));
    ScrollBoxFlow->setWidget(fFlows);

    auto* timeLayout = new QHBoxLayout(MixDesignGroupBox);
    timeLayout->addWidget(TrackBarDesignerTime, 1);
    // The time edit is 40 design pixels wider than a block's flow box.
    RtDoubleEditDesignMixTime->setFixedWidth(Scaled(BoxWidth + 40));
    timeLayout->addWidget(RtDoubleEditDesignMixTime);

    auto* flowsLayout = new QVBoxLayout(GroupBoxMixDesignFlows);
    flowsLayout->addWidget(ScrollBoxFlow);

    auto* left = new QVBoxLayout();
    left->addWidget(MixDesignGroupBox);
    left->addWidget(GroupBoxMixDesignFlows, 1);
    // The blocks and a vertical scroll bar fit beside the report.
    const int leftWidth = Scaled(FlowsWidth) + ScrollBoxFlow->verticalScrollBar()->sizeHint().width() +
                          4 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    // Both group boxes get the same fixed width, so the memo, added with stretch 1, takes all the
    // remaining width.
    MixDesignGroupBox->setFixedWidth(leftWidth);
    GroupBoxMixDesignFlows->setFixedWidth(leftWidth);

    auto* upper = new QHBoxLayout();
    upper->addLayout(left);
    upper->addWidget(MemoMixDesigner, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);

    // The filter turns key releases in the time edit into TimeKeyUp; see eventFilter.
    RtDoubleEditDesignMixTime->installEventFilter(this);
}

QString TDesignerTab::NoDevicesText() {
    return QStringLiteral("Select devices in the device list:\nthe mixture their flows make at the\n"
                          "chosen time shows here.");
}

int TDesignerTab::Scaled(int designPixels) const {
    // A non-positive DPI falls back to 96. For example, at 96 dpi Scaled(120) = qRound(120 × 96 /
    // 168) = qRound(68.57) = 69, and at 168 dpi values pass through unchanged.
    const double ppi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return qRound(designPixels * ppi / DesignerPpi);
}

void TDesignerTab::ClearBlocks() {
    // Deleting each widget removes it from fFlows and drops the slider's valueChanged connection
    // along with it.
    for (const TDesignerBlock& block : fBlocks) {
        delete block.Label;
        delete block.Slider;
        delete block.Box;
    }
    fBlocks.clear();
    // Shrinking fFlows back to the top margin also shrinks the scroll range.
    fFlows->resize(Scaled(FlowsWidth), Scaled(BlockTop));
}

TDesignerBlock& TDesignerTab::AddBlock(const QString& port, const QString& caption) {
    // The top comes from the count before the append, so each block goes below the last. The third
    // block (size 2) starts at 250.
    const int top = BlockHeight * int(fBlocks.size()) + BlockTop;
    TDesignerBlock block;
    block.Port = port;
    // The label spans the block over two lines, so that two devices never look alike.
    block.Label = new QLabel(fFlows);
    block.Label->setObjectName(QStringLiteral("LabelDesignerDynamic_") + port);
    block.Label->setWordWrap(true);
    block.Label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The label spans 350 − 8 = 342 design pixels and is 54 tall for two lines. Bottom alignment
    // puts a one-line name directly above the slider.
    block.Label->setGeometry(Scaled(BlockLeft), Scaled(top), Scaled(FlowsWidth - 2 * BlockLeft),
                             Scaled(LabelHeight * LabelLines));
    SetCaption(block, caption);
    block.Slider = new QSlider(Qt::Horizontal, fFlows);
    block.Slider->setObjectName(QStringLiteral("TrackBarDesignerDynamic_") + port);
    block.Slider->setRange(0, 100);
    block.Slider->setValue(0);
    block.Slider->setTickPosition(QSlider::TicksBelow);
    block.Slider->setTickInterval(10);
    // The slider starts just below the two label lines, at top + 54, and is 245 wide, so it ends
    // before the box's column at 261.
    block.Slider->setGeometry(Scaled(BlockLeft), Scaled(top + LabelHeight * LabelLines), Scaled(SliderWidth),
                              Scaled(SliderHeight));
    block.Box = new TRtDoubleEdit(fFlows);
    block.Box->setObjectName(QStringLiteral("DoubleEditDynamic_") + port);
    block.Box->SetLimits(0, 1e12);
    block.Box->SetSignificantDigits(ShownSignificantDigits);
    block.Box->SetValue(0);
    // The box sits at top + 27 + 31 = top + 58, level with the slider, in the column right of it.
    block.Box->move(Scaled(BoxLeft), Scaled(top + LabelHeight * (LabelLines - 1) + BoxTopOffset));
    // Only the width is scaled; the height is the edit's own size hint.
    block.Box->resize(Scaled(BoxWidth), block.Box->sizeHint().height());
    block.Box->installEventFilter(this);
    QSlider* slider = block.Slider;
    // Capturing the slider lets the listener find its block through BlockOf.
    connect(slider, &QSlider::valueChanged, this, [this, slider] { emit FlowSliderChanged(slider); });
    for (QWidget* control : {static_cast<QWidget*>(block.Label), static_cast<QWidget*>(block.Slider),
                             static_cast<QWidget*>(block.Box)})
        control->show();
    fBlocks.append(block);
    // fFlows grows to cover every block plus the top margin, so the scroll area can reach the last
    // block.
    fFlows->resize(Scaled(FlowsWidth), Scaled(BlockHeight * int(fBlocks.size()) + BlockTop));
    // The reference points into fBlocks.
    return fBlocks.last();
}

void TDesignerTab::SetCaption(TDesignerBlock& block, const QString& caption) {
    block.Label->setText(caption);
    block.Label->setToolTip(caption);
}

TDesignerBlock* TDesignerTab::BlockOfPort(const QString& port) {
    // A linear search with exact string equality; the first block with that port wins.
    for (TDesignerBlock& block : fBlocks)
        if (block.Port == port)
            return &block;
    return nullptr;
}

const TDesignerBlock* TDesignerTab::BlockOf(const QObject* control) const {
    for (const TDesignerBlock& block : fBlocks)
        if (control && (control == block.Slider || control == block.Box))
            return &block;
    return nullptr;
}

bool TDesignerTab::eventFilter(QObject* watched, QEvent* event) {
    // Only key releases count; the watched objects are the time edit and the block boxes this
    // class installs itself on.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == RtDoubleEditDesignMixTime)
            emit TimeKeyUp();
        else if (const TDesignerBlock* block = BlockOf(watched))
            emit FlowBoxKeyUp(block->Box);
    }
    // The base filter does not consume the event, so the edits still receive the key.
    return QWidget::eventFilter(watched, event);
}
