/*
 * Builds the segment design tab. On the left of a splitter is a grid of row captions, number
 * edits, information labels and the apply/delete buttons, with the start/stop group at the bottom;
 * on the right is the segment list. The widgets are public members for code outside to fill and
 * read. The only behaviour wired up here is the type button, which toggles between Step and Ramp.
 * The termination choice is read back through the button group's ids.
 */
#include "ui/SegmentTab.h"

#include "base/NumberFormat.h"
#include "ui/Icons.h"
#include "ui/NumberEdits.h"
#include "ui/SegmentListView.h"
#include "ui/UiFonts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

// The initialiser list runs in the header's declaration order, which puts GroupBoxSegmentProgram
// before the start and stop buttons it parents. Reordering those members would give those buttons
// an unset parent pointer.
TSegmentTab::TSegmentTab(QWidget* parent)
    : QWidget(parent), LabelSelectedDeviceNameRole(new QLabel(QStringLiteral("Name or role"), this)),
      RtDoubleEditDevMaxFlow(new TRtDoubleEdit(this)),
      LabelSpecifiedFlowUnit(new QLabel(QStringLiteral("Flow unit"), this)),
      LabelSegmentStartTime(
          MakeRowLabel(QStringLiteral("LabelSegmentStartTime"), QStringLiteral("Start time, m"), this)),
      RtDoubleEditSegmentTime(new TRtDoubleEdit(this)),
      LabelSegmentStartTimeTimeConversions(new QLabel(QStringLiteral("Time conversions"), this)),
      RtDoubleEditSegmentFlow(new TRtDoubleEdit(this)),
      LabelResultingFlowinSpecifiedUnit(new QLabel(QStringLiteral("Resulting flow in specified unit"), this)),
      ButtonSegmentType(new QPushButton(MakeIcon(ikStep), QStringLiteral("Step"), this)),
      EditNote(new QLineEdit(this)), RadioGroupSegmentTerminationType(new QGroupBox(
                                         QStringLiteral("Segment program termination type"), this)),
      TerminationChoices(new QButtonGroup(this)),
      ButtonSegmentApply(new QPushButton(QStringLiteral("Add / Apply Segment"), this)),
      ButtonSegmentDelete(new QPushButton(QStringLiteral("Delete segment"), this)),
      GroupBoxSegmentProgram(new QGroupBox(QStringLiteral("Selected devices"), this)),
      ButtonSegmentProgramStart(new QPushButton(MakeIcon(ikPlay), QStringLiteral("Start segment program(s)"),
                                                GroupBoxSegmentProgram)),
      ButtonSegmentProgramStop(new QPushButton(MakeIcon(ikStop), QStringLiteral("Stop segment program(s)"),
                                               GroupBoxSegmentProgram)),
      ListViewSegmentProgram(new TSegmentListView(this)) {
    setObjectName(QStringLiteral("TabSheetSegment"));
    LabelSelectedDeviceNameRole->setObjectName(QStringLiteral("LabelSelectedDeviceNameRole"));
    RtDoubleEditDevMaxFlow->setObjectName(QStringLiteral("RtDoubleEditDevMaxFlow"));
    // Disabled, so the maximum flow is only shown here and cannot be typed in.
    RtDoubleEditDevMaxFlow->setEnabled(false);
    RtDoubleEditDevMaxFlow->SetCaption(QStringLiteral("Maximum flow"));
    // Shown as every flow is shown: five significant digits, about what a controller resolves.
    RtDoubleEditDevMaxFlow->SetSignificantDigits(ShownSignificantDigits);
    LabelSpecifiedFlowUnit->setObjectName(QStringLiteral("LabelSpecifiedFlowUnit"));
    RtDoubleEditSegmentTime->setObjectName(QStringLiteral("RtDoubleEditSegmentTime"));
    // The edit's caption is taken from the row label, so both carry the same text.
    RtDoubleEditSegmentTime->SetCaption(LabelSegmentStartTime->text());
    // The start time may be any non-negative value up to 1e9 minutes.
    RtDoubleEditSegmentTime->SetLimits(0, 1e9);
    LabelSegmentStartTimeTimeConversions->setObjectName(
        QStringLiteral("LabelSegmentStartTimeTimeConversions"));
    RtDoubleEditSegmentFlow->setObjectName(QStringLiteral("RtDoubleEditSegmentFlow"));
    RtDoubleEditSegmentFlow->SetCaption(QStringLiteral("Segment flow, %"));
    // The flow is a percentage, so it is held to 0 through 100.
    RtDoubleEditSegmentFlow->SetLimits(0, 100);
    LabelResultingFlowinSpecifiedUnit->setObjectName(QStringLiteral("LabelResultingFlowinSpecifiedUnit"));
    ButtonSegmentType->setObjectName(QStringLiteral("ButtonSegmentType"));
    EditNote->setObjectName(QStringLiteral("EditNote"));
    RadioGroupSegmentTerminationType->setObjectName(QStringLiteral("RadioGroupSegmentTerminationType"));
    ButtonSegmentApply->setObjectName(QStringLiteral("ButtonSegmentApply"));
    ButtonSegmentDelete->setObjectName(QStringLiteral("ButtonSegmentDelete"));
    GroupBoxSegmentProgram->setObjectName(QStringLiteral("GroupBoxSegmentProgram"));
    ButtonSegmentProgramStart->setObjectName(QStringLiteral("ButtonSegmentProgramStart"));
    ButtonSegmentProgramStop->setObjectName(QStringLiteral("ButtonSegmentProgramStop"));

    // This is the only termination choice. It is added with id 0 and checked from the start, so
    // TerminationItemIndex returns 0 as built.
    auto* keep =
        new QRadioButton(QStringLiteral("Keep last flow indefinitely"), RadioGroupSegmentTerminationType);
    keep->setChecked(true);
    TerminationChoices->addButton(keep, 0);
    auto* terminationLayout = new QVBoxLayout(RadioGroupSegmentTerminationType);
    terminationLayout->addWidget(keep);

    // Grid columns are 0 for row captions, 1 for edits and the type button, 2 for information
    // labels and 3 for the apply and delete buttons. Rows 0 to 6 follow the field order.
    auto* grid = new QGridLayout();
    grid->addWidget(
        MakeRowLabel(QStringLiteral("LabelSelectedDevice"), QStringLiteral("Selected device"), this), 0, 0);
    grid->addWidget(LabelSelectedDeviceNameRole, 0, 1, 1, 2);
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelDeviceMaxFlow"), QStringLiteral("Maximum flow"), this),
                    1, 0);
    grid->addWidget(RtDoubleEditDevMaxFlow, 1, 1);
    grid->addWidget(LabelSpecifiedFlowUnit, 1, 2);
    grid->addWidget(LabelSegmentStartTime, 2, 0);
    grid->addWidget(RtDoubleEditSegmentTime, 2, 1);
    grid->addWidget(LabelSegmentStartTimeTimeConversions, 2, 2, 1, 2);
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelSegmentFow"), QStringLiteral("Segment flow, %"), this),
                    3, 0);
    grid->addWidget(RtDoubleEditSegmentFlow, 3, 1);
    grid->addWidget(LabelResultingFlowinSpecifiedUnit, 3, 2, 1, 2);
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelSegmentType"), QStringLiteral("Segment type"), this), 4,
                    0);
    grid->addWidget(ButtonSegmentType, 4, 1);
    grid->addWidget(MakeRowLabel(QStringLiteral("LabelNote"), QStringLiteral("Note"), this), 5, 0);
    grid->addWidget(EditNote, 5, 1, 1, 3);
    grid->addWidget(RadioGroupSegmentTerminationType, 6, 1, 1, 3);
    // Only the information column stretches, so extra width goes to the long texts rather than to
    // the edits.
    grid->setColumnStretch(2, 1);
    // The number boxes size themselves to their digits; the type button matches them.
    const int editWidth = RtDoubleEditSegmentTime->sizeHint().width();
    grid->setColumnMinimumWidth(1, editWidth);
    ButtonSegmentType->setMaximumWidth(editWidth);
    // The four information labels can be selected with the mouse so their text can be copied. Each
    // is kept at least as wide as the sample line in the tab's font.
    for (QLabel* info : {LabelSpecifiedFlowUnit, LabelSegmentStartTimeTimeConversions,
                         LabelResultingFlowinSpecifiedUnit, LabelSelectedDeviceNameRole}) {
        info->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The pump's resulting flow is a long line: it wraps rather than being cut.
        info->setWordWrap(true);
        info->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0 days, 0 hours")));
    }

    // Top right corner: beside the first rows only, so the information column below can use
    // the whole width (the pump's resulting flow is a long text).
    auto* topButtons = new QVBoxLayout();
    topButtons->addWidget(ButtonSegmentApply);
    topButtons->addWidget(ButtonSegmentDelete);
    topButtons->addStretch(1);
    // The buttons span rows 0 and 1 of column 3. That leaves column 3 free from row 2 down, where
    // the conversion and resulting-flow labels span columns 2 and 3.
    grid->addLayout(topButtons, 0, 3, 2, 1);

    auto* runLayout = new QHBoxLayout(GroupBoxSegmentProgram);
    runLayout->addWidget(ButtonSegmentProgramStart);
    runLayout->addWidget(ButtonSegmentProgramStop);
    runLayout->addStretch(1);

    auto* upper = new QHBoxLayout();
    upper->addLayout(grid, 1);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(upper);
    // The stretch pushes the start/stop group to the bottom of the left pane, below the grid.
    leftLayout->addStretch(1);
    leftLayout->addWidget(GroupBoxSegmentProgram);

    // Editing fields are on the left and the list on the right; extra width is shared between them
    // 3:2.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(ListViewSegmentProgram);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Neither pane can be dragged down to zero width, so both the list and the edits stay visible.
    split->setChildrenCollapsible(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(split);

    // The other buttons get no handler in this class; they are reachable only as public members.
    connect(ButtonSegmentType, &QPushButton::clicked, this, &TSegmentTab::ButtonSegmentTypeClick);
}

int TSegmentTab::TerminationItemIndex() const {
    // checkedId gives the id passed to addButton, here 0, or -1 when no button in the group is
    // checked.
    return TerminationChoices->checkedId();
}

void TSegmentTab::ButtonSegmentTypeClick() {
    // The segment type is kept only as the button's text, and the icon is reset to match on each
    // switch.
    if (ButtonSegmentType->text() == QLatin1String("Step")) {
        ButtonSegmentType->setText(QStringLiteral("Ramp"));
        ButtonSegmentType->setIcon(MakeIcon(ikRamp));
    } else {
        ButtonSegmentType->setText(QStringLiteral("Step"));
        ButtonSegmentType->setIcon(MakeIcon(ikStep));
    }
}
