#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class TRtIntegerEdit;

// The "Tools" tab: maintenance actions on the one focused device.
class TToolsTab : public QWidget {
    Q_OBJECT
public:
    explicit TToolsTab(QWidget* parent = nullptr);

    QLabel* LabelToolsInfo;
    QPushButton* ButtonDeviceInitialize;
    QGroupBox* GroupBoxDeviceTools;
    TRtIntegerEdit* RtIntegerEditPrimePumpLoops;
    QPushButton* ButtonPrimePump;
    QPushButton* ButtonChangeSyringe;
    QPushButton* ButtonReconnectDevice;
};
