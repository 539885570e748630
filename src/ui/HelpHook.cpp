/*
 * Sends mouse moves over a window's controls to one handler. Hook installs this object as an event
 * filter, with mouse tracking, on the root and on each descendant whose named control passes
 * HasMouseMoveEvent. eventFilter climbs from the widget that got a move to its named control and
 * calls the handler. It always returns false, so the widget still gets its event. The same two
 * tests decide both which widgets are hooked and which moves are passed on.
 */
#include "ui/HelpHook.h"

#include "ui/ColorPicker.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSplitter>

THelpHook::THelpHook(THandler handler, QObject* parent) : QObject(parent), fHandler(std::move(handler)) {}

static bool IsNamed(const QWidget* widget) {
    const QString name = widget->objectName();
    // Names beginning with qt_ belong to Qt's own inner widgets, so those widgets count as unnamed
    // and pass to the control around them.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

QWidget* THelpHook::NamedControl(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (IsNamed(w))
            return w;
        // The climb stops at a window, so a widget never takes the name of a control outside its
        // own window.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// A group of radio buttons and nothing else.
static bool IsRadioGroup(const QWidget* widget) {
    if (!qobject_cast<const QGroupBox*>(widget))
        return false;
    const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return !children.isEmpty() && std::all_of(children.begin(), children.end(), [](const QWidget* child) {
        return qobject_cast<const QRadioButton*>(child) != nullptr;
    });
}

bool THelpHook::HasMouseMoveEvent(const QWidget* control) {
    return control && !control->isWindow() && !qobject_cast<const QComboBox*>(control) &&
           !qobject_cast<const QAbstractSlider*>(control) && !qobject_cast<const QSplitter*>(control) &&
           !qobject_cast<const QSplitterHandle*>(control) &&
           !qobject_cast<const TRtColorPickCombo*>(control) && !qobject_cast<const QMenu*>(control) &&
           !qobject_cast<const QMenuBar*>(control) && !IsRadioGroup(control);
}

void THelpHook::Hook(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root itself, so the root is added here and a named root is
    // hooked too.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!HasMouseMoveEvent(NamedControl(widget)))
            continue;
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
        // Without mouse tracking, Qt sends MouseMove only while a button is held.
        widget->setMouseTracking(true);
    }
}

bool THelpHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A move that the widget under the mouse left untaken travels on to its parent: it
    // belongs to that widget, which has had its turn (or has no mouse-move event).
    if (widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
        return false;
    QWidget* control = NamedControl(widget);
    if (HasMouseMoveEvent(control))
        fHandler(control);
    return false;
}
