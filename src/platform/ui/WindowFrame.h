#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QPointer>

class QGraphicsProxyWidget;
class Window;

/// The desktop window around the game. The game's screens are laid out for
/// a phone, so the game's `Window` keeps its phone size here (the stage) and
/// is shown centred and scaled to fit, on a quiet backdrop. The stage is
/// drawn at the density it is shown at (the scale times the screen's pixel
/// ratio), as on a screen of that density, and copied pixel for pixel, so
/// text and pictures stay sharp at any size; a window smaller than the phone
/// shows the stage drawn at the phone's own size, scaled down. The backdrop
/// is drawn once per size, and a frame of the game repaints only what
/// changed on the stage.
class WindowFrame : public QGraphicsView {
    Q_OBJECT
public:
    /// Shows `stage` in this window; the stage stays its owner's, and is
    /// handed back (unshown) when the frame goes.
    explicit WindowFrame(Window* stage, QWidget* parent = nullptr);
    ~WindowFrame() override;

    /// Where the stage shows, in this window's coordinates.
    QRect stageGeometry() const { return m_stageGeometry; }

    /// The largest rectangle of `phone`'s proportions that fits `area`,
    /// centred in it (whole pixels).
    static QRect fittedStage(const QSize& phone, const QSize& area);
    /// A first window size: the phone at its own size when the screen has
    /// room (`available`, empty when unknown), smaller in proportion when not.
    static QSize initialSize(const QSize& phone, const QSize& available);

    /// When `widget` is on a stage shown in a frame, has the frame repaint
    /// `region` of it (widget coordinates) on the next frame, each rectangle
    /// on its own and with everything above and below it, and returns true;
    /// false otherwise. Qt hands the frame only the one rectangle around all
    /// the stage changed in a turn of the event loop, and leaves out of a
    /// widget's repaint what its opaque children cover (as if unchanged,
    /// which through a fade they are not).
    static bool repaintShown(const QWidget* widget, const QRegion& region);

    /// Below this the game's texts would be too small to read.
    static constexpr QSize minimumWindowSize{280, 480};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeStage();
    /// The window's pixels the stage covers whole, through which nothing
    /// behind it shows; empty when it lets the backdrop through.
    QRect coveredByStage() const;
    /// The backdrop: a quiet gradient and the stage's shadow.
    void drawBackdrop(QPainter* painter) const;
    void focusStage();
    /// The stage's widgets hear that the player's sight of them changed
    /// (minimised, shown again): what animates for the eye can stop.
    void tellStageItsSightChanged();

    QPointer<Window> m_stage;
    QGraphicsProxyWidget* m_proxy;
    QRect m_stageGeometry;
    // The backdrop at the window's size in device pixels, drawn once per size.
    QImage m_backdrop;
};
