#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMemo;
class TRtDoubleEdit;

// The "Mixtures" tab: a recipe (one device per line: port, setpoint in percent, optional S/R)
// and a mixture name in, the mixture report out, and "Add", which turns the recipe into
// segments at a chosen time. The evaluation itself lives in the core.
class TMixturesTab : public QWidget {
    Q_OBJECT
public:
    explicit TMixturesTab(QWidget* parent = nullptr);

    QPlainTextEdit* MemoMixRecipe;
    QLineEdit* EditMixtureName;
    TMemo* MemoMixResult;
    QGroupBox* GroupBoxMixSegments;
    QLabel* LabelMixSegmentsTime;
    TRtDoubleEdit* RtDoubleEditMixSegmentsAddTime;
    QLineEdit* EditNoteMixture;
    QPushButton* ButtonMixSegmentsAdd;
};
