/*
 * Connects the Mixtures tab to recipe evaluation and to the device table. MemoMixRecipeChange
 * evaluates on every change and restarts a single-shot timer whose timeout calls
 * ShowRecipeMessages, so messages raised while typing fast are shown only once typing pauses, and
 * the recipe and messages shown last stop repeats. ButtonMixSegmentsAddClick relies on the
 * validity from the last evaluation, reads the recipe again line by line, merges one segment into
 * each named device's program, saves it through UpdateDevice and shows the device.
 */
#include "core/RecipeTool.h"

#include "base/NumberFormat.h"
#include "base/OperatorMessage.h"
#include "core/CoreView.h"
#include "segments/SegmentEvaluation.h"
#include "segments/SegmentProgram.h"
#include "segments/TextUtils.h"

#include <cmath>

TRecipeTool::TRecipeTool(TDevicesLocal& Devices, TCoreView& View, QObject* Parent)
    : QObject(Parent), fDevices(Devices), fView(View) {
    fMessagePause.setSingleShot(true);
    fMessagePause.setInterval(MessagePause_ms);
    connect(&fMessagePause, &QTimer::timeout, this, &TRecipeTool::ShowRecipeMessages);
}

QString TRecipeTool::MemoMixRecipeChange(const QString& Recipe, const QString& MixtureName) {
    const TRecipeEvaluation evaluation = EvaluateRecipe(Recipe, MixtureName, fDevices);
    fRecipeValid = evaluation.Valid;
    fPendingRecipe = Recipe;
    fPendingMessages = evaluation.Messages;
    // Restarting on every change pushes the timeout back, so only the last evaluation's messages
    // are shown.
    fMessagePause.start();
    return evaluation.Text;
}

void TRecipeTool::ShowRecipeMessages() {
    // Stopping matters when this is called directly: a later timeout would find nothing pending
    // and clear the record of what was shown.
    fMessagePause.stop();
    const QStringList messages = fPendingMessages;
    fPendingMessages.clear();
    if (messages.isEmpty()) {
        // The recipe read cleanly: the next trouble, even with a text seen before, is news.
        fShownRecipe.clear();
        fShownMessages.clear();
        return;
    }
    // The same recipe raising the same messages again stays silent.
    if (fPendingRecipe == fShownRecipe && messages == fShownMessages)
        return;
    fShownRecipe = fPendingRecipe;
    fShownMessages = messages;
    for (const QString& message : messages)
        ShowMessage(message);
}

void TRecipeTool::ButtonMixSegmentsAddClick(const QString& Recipe, double Time, double TimeUnitFactor,
                                            const QString& Note) {
    // The flag comes from the last MemoMixRecipeChange, not from the Recipe passed here.
    if (!fRecipeValid) {
        ShowMessage(QStringLiteral("Cannot add invalid recipe"));
        return;
    }
    const double minutes = RecipeSegmentTime_min(Time, TimeUnitFactor);
    // A time or factor that is infinite or not a number adds nothing, silently.
    if (!std::isfinite(minutes))
        return;
    const QString time = QString::number(qint64(minutes));
    for (const QStringView recipeLine : SegmentLines(Recipe)) {
        const QString line = TrimBlanks(recipeLine).toString();
        if (line.isEmpty())
            continue;
        const QStringList items = RecipeLineItems(line, fDevices);
        // The line is not empty, so items has at least one element; names that resolve to no
        // single device are skipped.
        const int index = RecipeDeviceIndex(fDevices, items[0]);
        if (index < 0)
            continue;
        // A copy is changed and saved; the table only sees it through UpdateDevice.
        TDeviceInfo device = fDevices[index];
        fView.MM(QStringLiteral("Segment Program Modify for Device: ") + device.COMPort);
        double setpoint = 0;
        try {
            setpoint = FlexStrToFloat(items.value(1).trimmed());
        } catch (const EConvertError& error) {
            ShowMessage(error.Message());
            // Returning here leaves the devices of earlier lines already changed and saved.
            return;
        }
        // Only the single letter R makes a ramp; any other type word gives a step.
        const bool ramp = items.size() == 3 && items[2].trimmed().toUpper() == QLatin1String("R");
        const QString segmentLine = time + QLatin1Char(' ') + FloatToStrDot(setpoint) + QLatin1Char(' ') +
                                    (ramp ? QStringLiteral("Ramp") : QStringLiteral("Step")) +
                                    QLatin1Char(' ') + SanitizeNote(Note);
        fView.MM(QStringLiteral("Try adding: ") + segmentLine);
        try {
            MergeSegmentLine(device.SegmentProgram, segmentLine.trimmed());
        } catch (const EConvertError& error) {
            // A program line that does not read; the program is left as it was.
            ShowMessage(error.Message());
            return;
        }
        fView.MM(QStringLiteral("Resulting segment program: \r\n") + device.SegmentProgram);
        // A failed save stops the loop; devices saved before stay changed.
        if (!fDevices.UpdateDevice(device)) {
            ShowMessage(QStringLiteral("Saving device configuration failed"));
            return;
        }
        fView.DeviceDetailsUI(device);
    }
}
