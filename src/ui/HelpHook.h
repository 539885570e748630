#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Routes the mouse moves over the window's controls to one handler, the way each control would
// hand its own mouse-move event to it. A control is a widget with a name; unnamed widgets and
// Qt's inner parts (a list's viewport, a spin box's line edit, the plot inside the graph)
// belong to the named control around them. Controls that have no mouse-move event of their
// own (drop-down lists, sliders, radio groups, splitters, the colour picker, menus) never
// reach the handler, and neither does the area around them.
class THelpHook : public QObject {
    Q_OBJECT
public:
    using THandler = std::function<void(QWidget* control)>;
    THelpHook(THandler handler, QObject* parent);

    // Hooks the widget and everything inside it; hooking twice does no harm.
    void Hook(QWidget* root);

    // The named control a widget belongs to; null outside any named control of a window.
    static QWidget* NamedControl(QWidget* widget);
    static bool HasMouseMoveEvent(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THandler fHandler;
};
