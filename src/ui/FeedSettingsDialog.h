#pragma once

#include "core/FeedSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// Preferences > MQTT broker: where the live feed publishes. OK is refused (with the reason
// beside the buttons) while publishing is on and the settings cannot be used.
class TFeedSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFeedSettingsDialog(const TFeedSettings& Settings, QWidget* Parent = nullptr);
    TFeedSettings Settings() const;

    QCheckBox* CheckBoxEnabled;
    QLineEdit* EditHost;
    QSpinBox* SpinPort;
    QCheckBox* CheckBoxTls;
    QLineEdit* EditCaFile;
    QLineEdit* EditUser;
    QLineEdit* EditPassword;
    QLineEdit* EditClientId;
    QLineEdit* EditTopicPrefix;

    void accept() override;

private:
    void BrowseCaFile();
    void UpdateEnabled();

    class QLabel* fProblem;
};
