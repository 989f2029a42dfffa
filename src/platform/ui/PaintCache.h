#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

/// A widget's own drawing kept as pictures, so that drawing it again (a
/// sprite moved beneath it, a neighbour changed) copies pixels instead of
/// filling paths, laying out text or looking pictures up.
///
/// The drawing is kept in layers, each drawn on its own onto a transparent
/// picture of the widget's size: copying the layers one after the other
/// gives the very pixels drawing the same steps onto the screen gives (one
/// step onto transparency is exact; steps stacked first would round
/// differently where they overlap).
class PaintCache {
public:
    /// True when the layers were made for the widget's present size and
    /// pixel ratio and not thrown away since.
    bool isValid(const QWidget* widget) const;
    void invalidate();

    /// Throws the layers away and starts new ones at the widget's size.
    void begin(const QWidget* widget);
    /// Adds a layer: `draw` paints in the widget's coordinates onto a
    /// transparent picture, with the painter's defaults for a widget (its
    /// font and text colour). Its memory is that of a layer thrown away
    /// earlier at the same size where there is one (see the .cpp).
    void addLayer(const QWidget* widget, const std::function<void(QPainter&)>& draw);
    /// Adds a picture made already at exactly the widget's size in device
    /// pixels as a layer of its own, shared rather than copied (a picture
    /// that fills the widget needs no fresh memory drawn into); false, and
    /// nothing added, when it is not of that size.
    bool addPicture(const QImage& picture);

    /// Copies every layer onto the widget within `region` (the paint event's).
    void paint(QWidget* widget, const QRegion& region, qreal opacity = 1) const;

    /// True when no pixel of `image` (32 bits a pixel, with alpha) lets
    /// anything through.
    static bool isOpaque(const QImage& image);

    /// The parts of `region` inside `bounds` as plain rectangles few enough
    /// device rows high (under `painter`'s scale) that Qt fills or copies
    /// each on the painting thread: it hands a taller one to its thread
    /// pool, whose wake-ups cost more than the pixels.
    static QList<QRect> bands(const QPainter& painter, const QRegion& region, const QRect& bounds);

private:
    static constexpr int bandDeviceRows = 32;
    QSize m_size;
    qreal m_ratio = 0;
    bool m_valid = false;
    // Images, not pixmaps: a pixmap made from an image first scans every
    // pixel for transparency, and on the raster engine both copy alike.
    std::vector<QImage> m_layers;
};
