#pragma once

#include "core/Recipe.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class TCoreView;

// The Mixtures tab's operations: the recipe evaluated while it is typed, and "Add", which
// merges the recipe's setpoints into the devices' segment programs.
class TRecipeTool : public QObject {
    Q_OBJECT
public:
    // Messages of an evaluation wait for this pause in typing.
    static constexpr int MessagePause_ms = 300;

    TRecipeTool(TDevicesLocal& Devices, TCoreView& View, QObject* Parent = nullptr);

    // Evaluates the recipe at once and returns the result pane's text; RecipeValid follows it.
    // Operator messages raised by the evaluation are shown after a pause in typing, and not
    // again while the same recipe keeps raising the same ones.
    QString MemoMixRecipeChange(const QString& Recipe, const QString& MixtureName);
    bool RecipeValid() const { return fRecipeValid; }
    // Shows the waiting messages now (the pause timer calls it).
    void ShowRecipeMessages();

    // Merges one segment per recipe line (the recipe's setpoint, Step or, for the single letter
    // R, Ramp) at Time × TimeUnitFactor minutes, rounded to the whole minute, into each named
    // device's program, and shows each changed device.
    void ButtonMixSegmentsAddClick(const QString& Recipe, double Time, double TimeUnitFactor,
                                   const QString& Note);

private:
    TDevicesLocal& fDevices;
    TCoreView& fView;
    bool fRecipeValid = false;
    QTimer fMessagePause;
    QString fPendingRecipe;
    QStringList fPendingMessages;
    QString fShownRecipe; // the recipe whose messages were shown last, with those messages
    QStringList fShownMessages;
};
