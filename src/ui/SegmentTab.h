#pragma once

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRtDoubleEdit;
class TSegmentListView;

// The "Design segments" tab: the focused device's segment program as a sorted list, the
// edits of one segment, and start/stop for the selected devices.
class TSegmentTab : public QWidget {
    Q_OBJECT
public:
    explicit TSegmentTab(QWidget* parent = nullptr);

    QLabel* LabelSelectedDeviceNameRole;
    TRtDoubleEdit* RtDoubleEditDevMaxFlow;
    QLabel* LabelSpecifiedFlowUnit;
    QLabel* LabelSegmentStartTime;
    TRtDoubleEdit* RtDoubleEditSegmentTime;
    QLabel* LabelSegmentStartTimeTimeConversions;
    TRtDoubleEdit* RtDoubleEditSegmentFlow;
    QLabel* LabelResultingFlowinSpecifiedUnit;
    QPushButton* ButtonSegmentType;
    QLineEdit* EditNote;
    QGroupBox* RadioGroupSegmentTerminationType;
    QButtonGroup* TerminationChoices;
    QPushButton* ButtonSegmentApply;
    QPushButton* ButtonSegmentDelete;
    QGroupBox* GroupBoxSegmentProgram;
    QPushButton* ButtonSegmentProgramStart;
    QPushButton* ButtonSegmentProgramStop;
    TSegmentListView* ListViewSegmentProgram;

    // Item index of the termination choice; -1 when none is chosen.
    int TerminationItemIndex() const;
    // "Step" becomes "Ramp" with the rising-line icon; anything else becomes "Step".
    void ButtonSegmentTypeClick();
};
