#pragma once

#include <QColor>
#include <QToolButton>
#include <functional>

class QMenu;

// A colour drop-down: a few named colours and "&Other colors...", which opens the colour
// dialog "Tune Colors" with an alpha channel, so transparent colours can be chosen.
class TRtColorPickCombo : public QToolButton {
    Q_OBJECT
public:
    explicit TRtColorPickCombo(QWidget* parent = nullptr);

    QColor Color() const { return fColor; }
    // Shows the colour; emits Changed when it differs from the current one.
    void SetColor(const QColor& color);

    // Replaces the dialog (tests): gets the current colour, returns the chosen one or an
    // invalid colour when cancelled.
    using TColorDialogRunner = std::function<QColor(QWidget* parent, const QColor& initial)>;
    void SetDialogRunner(TColorDialogRunner runner) { fDialogRunner = std::move(runner); }
    // Opens the colour dialog as "&Other colors..." does.
    void ChooseOtherColor();

signals:
    void Changed(const QColor& color);

private:
    void UpdateFace();
    QMenu* fMenu;
    QColor fColor;
    TColorDialogRunner fDialogRunner;
};

// The standard dialog: "Tune Colors", alpha channel shown.
QColor RunTuneColorsDialog(QWidget* parent, const QColor& initial);
// A swatch of the colour over a checkerboard, so transparency shows.
QIcon ColorSwatch(const QColor& color, int size);
