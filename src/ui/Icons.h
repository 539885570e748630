#pragma once

#include <QIcon>

// Small glyphs drawn at run time, so the program needs no image files.
enum TIconKind {
    ikDiamondSolid,  // focused device row
    ikDiamondHollow, // other selected device rows
    ikCheckMark,
    ikCancel,
    ikPlay,
    ikStop,
    ikStep,
    ikRamp,
    ikConfigure,
    ikSegments,
    ikDirect,
    ikTools,
    ikMixtures,
    ikDesigner
};

QIcon MakeIcon(TIconKind kind);
