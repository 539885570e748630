// The window's side of the core: log pane, dialogs, device list, busy state, LEDs, data table.

#include "core/Core.h"
#include "segments/TextUtils.h"
#include "ui/DataTableView.h"
#include "ui/DeviceListView.h"
#include "ui/MainWindow.h"
#include "ui/Memos.h"
#include "ui/StatusLed.h"
#include "ui/WindowServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

// Stamps the message and ends it with a line feed. The same normalised text goes to the pane and,
// once fCore is set, to the core's event log, so both hold the same lines.
void TGUIF::MM(const QString& Message) {
    QString text = TimeStampPrefix() + Message + QLatin1Char('\n');
    // Some messages hold lines of their own (the search details); the pane breaks at line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF has to be replaced before a lone CR, or each CR LF would become two line feeds and
    // leave a blank line. "a\r\nb" becomes "a\nb", and a stray "\r" also becomes a break.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MemoMain->AppendRaw(text);
    if (fCore)
        fCore->EventLogAppend(text);
}

// One label serves the search, pump and initialisation progress. Each call overwrites its text and
// shows it until ProgressEnded hides it.
void TGUIF::ShowProgress(const QString& Text) {
    LabelSearchProgress->setText(Text);
    LabelSearchProgress->show();
}

void TGUIF::SearchProgress(int PortNumber, int PortCount) {
    ShowProgress(QStringLiteral("Searching devices: port %1 of %2").arg(PortNumber).arg(PortCount));
}

void TGUIF::PumpWaitProgress(int SecondsLeft, int PrimingLoops) {
    const QString left = QStringLiteral("%1 s left").arg(SecondsLeft);
    // A positive loop count picks the priming wording: (30, 2) shows "Priming the pump, 2 loop(s):
    // 30 s left", and (30, 0) shows "Waiting for the pump to be ready: 30 s left".
    ShowProgress(PrimingLoops > 0
                     ? QStringLiteral("Priming the pump, %1 loop(s): %2").arg(PrimingLoops).arg(left)
                     : QStringLiteral("Waiting for the pump to be ready: %1").arg(left));
}

void TGUIF::InitializeProgress(int Step, int StepCount) {
    ShowProgress(QStringLiteral("Initializing the controller: step %1 of %2").arg(Step).arg(StepCount));
}

void TGUIF::ProgressEnded() {
    LabelSearchProgress->hide();
}

// Unlike MM, this adds no time stamp and no line feed; only the line ends of the caller's text are
// normalised.
void TGUIF::AppendLogText(const QString& Text) {
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MemoMain->AppendRaw(text);
    if (fCore)
        fCore->EventLogAppend(text);
}

QString TGUIF::ChooseSaveFile(const QString& Caption, const QString& Folder, const QString& Filter,
                              const QString& SuggestedName) {
    const QString filter = QtFileFilter(Filter);
    // An installed save-dialog function replaces the native dialog and gets the folder and the
    // suggested name separately. The native dialog instead starts from the two joined into one
    // path. Both see the filter after QtFileFilter.
    if (fSaveDialog)
        return fSaveDialog(Caption, Folder, filter, SuggestedName);
    return QFileDialog::getSaveFileName(this, Caption, QDir(Folder).filePath(SuggestedName), filter);
}

QString TGUIF::ChooseOpenFile(const QString& Caption, const QString& Folder, const QString& Filter) {
    const QString filter = QtFileFilter(Filter);
    if (fOpenDialog)
        return fOpenDialog(Caption, Folder, filter, QString());
    return QFileDialog::getOpenFileName(this, Caption, Folder, filter);
}

void TGUIF::DeviceListClear() {
    ListViewDevices->ClearRows();
}

void TGUIF::DeviceListAddRow(const QString& Caption, const QStringList& Cells) {
    ListViewDevices->AddRow(Caption, Cells);
}

void TGUIF::DeviceListSetCell(const QString& Caption, TDeviceListColumn Column, const QString& Text) {
    // Each TDeviceListColumn value is one less than the view's column, so column 0 here addresses
    // view column 1.
    ListViewDevices->SetCell(Caption, TDeviceListView::TColumn(int(Column) + 1), Text);
}

QStringList TGUIF::SelectedPorts() const {
    return ListViewDevices->SelectedPorts();
}

QString TGUIF::FocusedPort() const {
    return ListViewDevices->FocusedPort();
}

void TGUIF::SetWindowEnabled(bool Enabled) {
    // Calls nest through fDisabledDepth. Only the first disable switches the widgets off and sets
    // the wait cursor, and only the enable that brings the depth back to 0 undoes it, so the
    // override cursor is set and restored once each. Disable, disable, enable leaves the window
    // disabled; an enable at depth 0 does nothing.
    if (!Enabled) {
        if (fDisabledDepth++ == 0) {
            centralWidget()->setEnabled(false);
            menuBar()->setEnabled(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    } else if (fDisabledDepth > 0 && --fDisabledDepth == 0) {
        centralWidget()->setEnabled(true);
        menuBar()->setEnabled(true);
        QApplication::restoreOverrideCursor();
        // A close asked for while busy is carried out now. It is queued with zero delay, so it
        // runs from the event loop after this call returns.
        if (fCloseWanted)
            QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TGUIF::SetCaption(const QString& Caption) {
    setWindowTitle(Caption);
}

void TGUIF::ShowShutdownPanel(const QString& Text) {
    // A child of the window itself, so it stays legible while the rest is disabled.
    fShutdownPanel->setText(Text);
    // Pale yellow with dark red text, laid exactly over the area of PageControl1 mapped into
    // window coordinates. Raise puts the panel above its siblings.
    QPalette palette = fShutdownPanel->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 210));
    palette.setColor(QPalette::WindowText, QColor(139, 0, 0));
    fShutdownPanel->setPalette(palette);
    fShutdownPanel->setGeometry(QRect(PageControl1->mapTo(this, QPoint(0, 0)), PageControl1->size()));
    fShutdownPanel->show();
    fShutdownPanel->raise();
}

void TGUIF::HideShutdownPanel() {
    fShutdownPanel->hide();
}

void TGUIF::ProcessPendingMessages() {
    QCoreApplication::processEvents();
}

void TGUIF::SetGeneralLed(bool On) {
    if (fGeneralLed)
        fGeneralLed->SetValue(On);
}

QObject* TGUIF::AddLedForThread() {
    // The new LED's slot n is the count of LEDs already directly in the status bar, so the LEDs
    // line up 18 px apart. With scaling 2 and two LEDs present, the new one sits at x 72, y 4, 32
    // by 32.
    const int n =
        int(PanelStatusBar->findChildren<TStatusLed*>(QString(), Qt::FindDirectChildrenOnly).size());
    const int s = GetDPIScaling();
    auto* led = new TStatusLed(PanelStatusBar);
    led->hide();
    led->setObjectName(QStringLiteral("StatusLed%1").arg(n));
    led->setGeometry(18 * n * s, 2 * s, 16 * s, 16 * s);
    led->SetFalseColor(QColor(192, 192, 192));
    led->SetTrueColor(QColor(0, 255, 0));
    led->show();
    return led;
}

void TGUIF::SetLedOffColor(QObject* Led, TRtColor Color) {
    if (auto* led = qobject_cast<TStatusLed*>(Led)) {
        // The colour's alpha byte is forced to 0xFF, so the off colour is always opaque; the size
        // is then set back to 16 scaled pixels.
        led->SetFalseColor(QColor::fromRgb(QRgb(Color) | 0xFF000000u));
        const int s = GetDPIScaling();
        led->resize(16 * s, 16 * s);
    }
}

void TGUIF::SetLed(QObject* Led, bool On) {
    if (auto* led = qobject_cast<TStatusLed*>(Led))
        led->SetValue(On);
}

void TGUIF::FreeLed(QObject* Led) {
    // Objects that are not a TStatusLed, and the general LED, are never deleted here.
    if (auto* led = qobject_cast<TStatusLed*>(Led); led && led != fGeneralLed)
        delete led;
}

void TGUIF::DataTableAppended(const QStringList&) {
    MemoData->Appended(); // the pane shows the core's table itself
}

void TGUIF::DataTableCleared() {
    MemoData->Cleared();
}

void TGUIF::DataTableScrollToLastLine() {
    MemoData->ScrollToLastLine();
}
