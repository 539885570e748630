/*
 * Builds the Mixtures tab. The left side holds a recipe editor, the mixture name and a group for
 * adding segments; the result pane sits on the right of a horizontal splitter. Every widget is
 * created in the member initializer list, so each public pointer is set before the body names,
 * fonts and lays it out. Members initialise in declaration order, so the segments group exists
 * before the children that take it as parent. Each widget's object name equals its member name.
 */
#include "ui/MixturesTab.h"

#include "ui/Memos.h"
#include "ui/NumberEdits.h"
#include "ui/UiFonts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

// The initial texts "COM6 50", "Name" and "Note" are real text, not placeholders, so they are what
// the handlers read until the operator edits them.
TMixturesTab::TMixturesTab(QWidget* parent)
    : QWidget(parent), MemoMixRecipe(new QPlainTextEdit(QStringLiteral("COM6 50"), this)),
      EditMixtureName(new QLineEdit(QStringLiteral("Name"), this)),
      MemoMixResult(new TMemo(QStringLiteral("MemoMixResult"), this)),
      GroupBoxMixSegments(new QGroupBox(QStringLiteral("Add segments"), this)),
      LabelMixSegmentsTime(MakeRowLabel(QStringLiteral("LabelMixSegmentsTime"), QStringLiteral("Time, m"),
                                        GroupBoxMixSegments)),
      RtDoubleEditMixSegmentsAddTime(new TRtDoubleEdit(GroupBoxMixSegments)),
      EditNoteMixture(new QLineEdit(QStringLiteral("Note"), GroupBoxMixSegments)),
      ButtonMixSegmentsAdd(new QPushButton(QStringLiteral("Add"), GroupBoxMixSegments)) {
    setObjectName(QStringLiteral("TabSheetMixtures"));
    MemoMixRecipe->setObjectName(QStringLiteral("MemoMixRecipe"));
    // Recipe lines are short and line up by column like the report beside them.
    MemoMixRecipe->setFont(FixedFont());
    MemoMixRecipe->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoMixRecipe->setPlaceholderText(QStringLiteral("mfc50 40\n/dev/ttyUSB0 25 R"));
    EditMixtureName->setObjectName(QStringLiteral("EditMixtureName"));
    GroupBoxMixSegments->setObjectName(QStringLiteral("GroupBoxMixSegments"));
    RtDoubleEditMixSegmentsAddTime->setObjectName(QStringLiteral("RtDoubleEditMixSegmentsAddTime"));
    // The caption is copied from the label so refusal messages name the box as the operator sees
    // it; SetTimeUnit later renames both together.
    RtDoubleEditMixSegmentsAddTime->SetCaption(LabelMixSegmentsTime->text());
    // Times from 0 to 1e9 inclusive; a negative time is refused.
    RtDoubleEditMixSegmentsAddTime->SetLimits(0, 1e9);
    EditNoteMixture->setObjectName(QStringLiteral("EditNoteMixture"));
    ButtonMixSegmentsAdd->setObjectName(QStringLiteral("ButtonMixSegmentsAdd"));

    auto* segments = new QGridLayout(GroupBoxMixSegments);
    segments->addWidget(LabelMixSegmentsTime, 0, 0);
    segments->addWidget(RtDoubleEditMixSegmentsAddTime, 0, 1);
    segments->addWidget(EditNoteMixture, 1, 0, 1, 2);
    segments->addWidget(ButtonMixSegmentsAdd, 2, 0, 1, 2);
    // The note and the Add button span both columns; column 1 stretches, so the number box takes
    // the spare width.
    segments->setColumnStretch(1, 1);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The grammar where it is typed, one example per form.
    auto* recipeLabel = new QLabel(QStringLiteral("Recipe, one line per device:\n"
                                                  "  device setpoint(%) [S|R]\n"
                                                  "  mfc50 40          name as in the device list\n"
                                                  "  /dev/ttyUSB0 25 R full port path, ramp"),
                                   left);
    recipeLabel->setObjectName(QStringLiteral("LabelMixRecipe"));
    recipeLabel->setFont(FixedFont());
    leftLayout->addWidget(recipeLabel);
    leftLayout->addWidget(MemoMixRecipe, 1);
    leftLayout->addWidget(EditMixtureName);
    leftLayout->addWidget(GroupBoxMixSegments);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitterMixtures"));
    split->addWidget(left);
    split->addWidget(MemoMixResult);
    // A 1 to 3 ratio gives the result pane three times the left side's share of extra width.
    // Non-collapsible children keep either side from being dragged to nothing.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
}
