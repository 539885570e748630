#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TRtDoubleEdit;

// The "Direct control" tab: one setpoint in percent, stored per device while it has the
// focus, applied to every selected device.
class TDirectControlTab : public QWidget {
    Q_OBJECT
public:
    explicit TDirectControlTab(QWidget* parent = nullptr);

    TRtDoubleEdit* RtDoubleEditDirectControlMaxFlow;
    QLabel* LabelDirectControlMaxFlowUnit;
    TRtDoubleEdit* RtDoubleEditDirectControlDesiredFlow;
    QLabel* LabelDirectControlResultingFlow;
    QPushButton* ButtonApplyFlow;
    QPushButton* ButtonDirectControlStop;
};
