// Preferences > "MQTT broker…".

#include "ui/FeedSettingsDialog.h"
#include "ui/MainWindow.h"

// Both callbacks must be set. The dialog starts from the current settings, and only accepted,
// checked settings are applied; cancelling changes nothing.
void TGUIF::Mqttbroker1Click() {
    if (!fFeedSettingsGet || !fFeedSettingsApply) {
        MM(QStringLiteral("Publishing to an MQTT broker is not available in this program"));
        return;
    }
    TFeedSettingsDialog dialog(fFeedSettingsGet(), this);
    if (dialog.exec() == QDialog::Accepted)
        fFeedSettingsApply(dialog.Settings());
}
