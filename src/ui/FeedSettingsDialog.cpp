/*
 * Edits the MQTT feed settings in a modal form seeded from a TFeedSettings value, and hands back a
 * new value through Settings(). Every field is filled from the given settings before any signal is
 * connected, so building the form rewrites no port and runs no handler. OK goes through the
 * overridden accept(), which rebuilds the settings from the fields and keeps the dialog open, with
 * the reason shown, while their Problem() text is not empty. The TLS box drives both the port swap
 * and whether the CA file can be edited.
 */
#include "ui/FeedSettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFeedSettingsDialog::TFeedSettingsDialog(const TFeedSettings& Settings, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("FeedSettingsDialog"));
    setWindowTitle(QStringLiteral("MQTT broker"));

    CheckBoxEnabled = new QCheckBox(QStringLiteral("Publish data rows, log lines and device status"), this);
    EditHost = new QLineEdit(Settings.Host, this);
    EditHost->setPlaceholderText(QStringLiteral("broker.lab.example"));
    SpinPort = new QSpinBox(this);
    // Limits the port to 1 through 65535, so Settings() never returns a port outside that range; a
    // stored port outside it is clamped by setValue.
    SpinPort->setRange(1, 65535);
    SpinPort->setValue(Settings.Port);
    CheckBoxTls = new QCheckBox(QStringLiteral("TLS (encrypted)"), this);
    EditCaFile = new QLineEdit(Settings.CaFile, this);
    EditCaFile->setPlaceholderText(QStringLiteral("the system's certificate authorities"));
    auto* browse = new QPushButton(QStringLiteral("…"), this);
    browse->setObjectName(QStringLiteral("ButtonBrowseCaFile"));
    EditUser = new QLineEdit(Settings.User, this);
    EditUser->setPlaceholderText(QStringLiteral("none"));
    EditPassword = new QLineEdit(Settings.Password, this);
    // Password echo only masks what is drawn; text() still returns the typed characters.
    EditPassword->setEchoMode(QLineEdit::Password);
    EditClientId = new QLineEdit(Settings.ClientId, this);
    // The placeholder only displays DefaultClientId(); an empty field still yields an empty
    // ClientId from Settings().
    EditClientId->setPlaceholderText(DefaultClientId());
    EditTopicPrefix = new QLineEdit(Settings.TopicPrefix, this);
    EditTopicPrefix->setPlaceholderText(DefaultTopicPrefix());
    // Both check states are set here, before the toggled connection below, so a stored TLS choice
    // leaves the stored port as it is.
    CheckBoxEnabled->setChecked(Settings.Enabled);
    CheckBoxTls->setChecked(Settings.Tls);

    auto* caRow = new QHBoxLayout;
    caRow->addWidget(EditCaFile);
    caRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(CheckBoxEnabled);
    form->addRow(QStringLiteral("Broker host"), EditHost);
    form->addRow(QStringLiteral("Port"), SpinPort);
    form->addRow(QString(), CheckBoxTls);
    form->addRow(QStringLiteral("CA file"), caRow);
    form->addRow(QStringLiteral("User"), EditUser);
    form->addRow(QStringLiteral("Password"), EditPassword);
    form->addRow(QStringLiteral("Client id"), EditClientId);
    form->addRow(QStringLiteral("Topic prefix"), EditTopicPrefix);

    // Empty until accept() refuses; the dark red text sits just above the buttons.
    fProblem = new QLabel(this);
    fProblem->setObjectName(QStringLiteral("LabelFeedProblem"));
    fProblem->setStyleSheet(QStringLiteral("color: rgb(139, 0, 0)"));
    fProblem->setWordWrap(true);
    auto* note =
        new QLabel(QStringLiteral("Read only: the program subscribes to nothing, so nothing from the broker "
                                  "changes a device. The data logs stay the record."),
                   this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(fProblem);
    layout->addWidget(buttons);

    // accepted goes to the overriding accept(), so pressing OK is checked first, while rejected
    // closes the dialog without any check.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFeedSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &TFeedSettingsDialog::BrowseCaFile);
    // With the port at DefaultFeedPort, ticking TLS sets DefaultFeedTlsPort and unticking sets it
    // back; a port equal to neither is left alone.
    connect(CheckBoxTls, &QCheckBox::toggled, this, [this](bool On) {
        // The usual ports follow the choice, unless another port was chosen.
        if (On && SpinPort->value() == DefaultFeedPort)
            SpinPort->setValue(DefaultFeedTlsPort);
        else if (!On && SpinPort->value() == DefaultFeedTlsPort)
            SpinPort->setValue(DefaultFeedPort);
        UpdateEnabled();
    });
    // Needed once here because the TLS box was set before its toggled handler was connected.
    UpdateEnabled();
}

// Rebuilds a settings value from the current fields on every call; nothing is cached, so accept()
// and the caller after exec() read the same fields.
TFeedSettings TFeedSettingsDialog::Settings() const {
    TFeedSettings settings;
    settings.Enabled = CheckBoxEnabled->isChecked();
    settings.Host = EditHost->text().trimmed();
    settings.Port = SpinPort->value();
    settings.Tls = CheckBoxTls->isChecked();
    settings.CaFile = EditCaFile->text().trimmed();
    settings.User = EditUser->text().trimmed();
    // The password is the only text not trimmed, so leading or trailing spaces stay part of it.
    settings.Password = EditPassword->text();
    settings.ClientId = EditClientId->text().trimmed();
    settings.TopicPrefix = EditTopicPrefix->text().trimmed();
    return settings;
}

void TFeedSettingsDialog::accept() {
    // An empty problem text means the settings can be used; any other text blocks closing.
    const QString problem = Settings().Problem();
    if (!problem.isEmpty()) {
        fProblem->setText(QStringLiteral("Cannot publish: ") + problem + QLatin1Char('.'));
        // Returns without calling the base accept, so the dialog stays open with every entry
        // intact for correction.
        return;
    }
    QDialog::accept();
}

void TFeedSettingsDialog::BrowseCaFile() {
    // The file dialog opens at whatever path is in the field; cancelling returns an empty string,
    // which the check below ignores, so the field keeps its text.
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("CA certificate"), EditCaFile->text(),
                                     QStringLiteral("Certificates (*.pem *.crt);;All files (*)"));
    if (!file.isEmpty())
        EditCaFile->setText(file);
}

void TFeedSettingsDialog::UpdateEnabled() {
    // The CA file is editable only with TLS on; its text is kept and still returned by Settings()
    // when TLS is off.
    EditCaFile->setEnabled(CheckBoxTls->isChecked());
}
