#pragma once

#include <QFont>

class QLabel;
class QWidget;

// The fixed-width font of the memos and aligned lists, at the size of the normal text.
QFont FixedFont();
// A label for the first column of a form row: right-aligned, named after its control.
QLabel* MakeRowLabel(const QString& name, const QString& caption, QWidget* parent);
