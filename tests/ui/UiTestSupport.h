#pragma once

// Shared by the window tests: a main window in a temporary folder, on a fake clock, with
// the operator's messages captured, driven as an operator would.

#include "base/DateTime.h"
#include "base/OperatorMessage.h"
#include "core/Core.h"
#include "ui/ConfigureTab.h"
#include "ui/DeviceListView.h"
#include "ui/MainWindow.h"
#include "ui/Memos.h"
#include "ui/NumberEdits.h"
#include "ui/WindowServices.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The operator moves the mouse to a point of a widget (its centre by default).
inline void Hover(QWidget* widget, QPoint at = QPoint(-1, -1)) {
    QTest::mouseMove(widget, at.x() < 0 ? widget->rect().center() : at);
    QCoreApplication::processEvents();
}

class TWindowFixture {
public:
    TWindowFixture() : fScopedClock(&Clock) {
        Window = std::make_unique<TGUIF>(Folder.path());
        Window->FormCreate();
        // Tests drive the engine tick by tick.
        Window->Core().TimerEngine().stop();
        Window->resize(1280, 800);
        Window->show();
        QCoreApplication::processEvents();
    }
    ~TWindowFixture() {
        // Closing runs the shutdown, which stops any worker thread the test started.
        Window->close();
        Window.reset();
    }

    template <class T> T* Find(const QString& name) const {
        T* child = Window->findChild<T*>(name);
        if (!child)
            qWarning() << "No control named" << name;
        return child;
    }
    QPushButton* Button(const QString& name) const { return Find<QPushButton>(name); }
    QAction* Action(const QString& name) const { return Find<QAction>(name); }
    TRtDoubleEdit* Edit(const QString& name) const { return Find<TRtDoubleEdit>(name); }

    QStringList LogLines() const { return Window->MemoMain->toPlainText().split(QLatin1Char('\n')); }
    // Log lines without their time stamps.
    QStringList LogMessages() const {
        QStringList messages;
        for (const QString& line : LogLines())
            messages.append(line.mid(13));
        return messages;
    }
    void ClearLog() const { Window->MemoMain->clear(); }
    QStringList Messages() const { return Captured.Messages(); }

    // The operator clicks a row of the device list (it becomes the only selected, focused row).
    void ClickDevice(int row) const {
        TDeviceListView* list = Window->ListViewDevices;
        // A pending relayout runs at the press and may move the rows: it runs first.
        list->doItemsLayout();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // Ctrl-click: adds the row to the selection and focuses it.
    void CtrlClickDevice(int row) const {
        TDeviceListView* list = Window->ListViewDevices;
        list->doItemsLayout();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
    QString Cell(int row, TDeviceListView::TColumn column) const {
        return Window->ListViewDevices->Cell(row, column);
    }

    // The operator types a number into a numeric edit (replacing what it held).
    static void Type(TRtDoubleEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Picks the row of a list whose attached value is id (rows after the header).
    static void PickFluid(QComboBox* list, int id) {
        for (int row = 1; row < list->count(); ++row)
            if (list->itemData(row).toInt() == id) {
                list->setCurrentIndex(row);
                return;
            }
        QFAIL("fluid not in the list");
    }
    // Focus a device, pick its gas, name and apply.
    void Configure(int row, int gasID = 0, const QString& name = QString()) const {
        ClickDevice(row);
        PickFluid(Window->TabSheetConfigure->ComboBoxDeviceFluid, gasID);
        if (!name.isEmpty())
            Window->TabSheetConfigure->EditDeviceName->setText(name);
        QTest::mouseClick(Button(QStringLiteral("ButtonApplyConfiguration")), Qt::LeftButton);
    }

    QTemporaryDir Folder;
    TFakeClock Clock{DateTimeFromQDateTime(QDateTime(QDate(2024, 7, 31), QTime(14, 5, 0)))};
    TOperatorMessageCapture Captured;
    std::unique_ptr<TGUIF> Window;

private:
    TScopedClock fScopedClock;
};
