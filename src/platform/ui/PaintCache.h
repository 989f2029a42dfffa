#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <span>
#include <vector>

class QPainter;
class QTransform;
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
///
/// Layers are drawn at the size in pixels the widget covers where it is
/// painted: its size times the screen's pixel ratio and the scale of
/// whatever shows it (the desktop frame scales the whole game), so that
/// each frame copies them pixel for pixel onto whole device pixels, and text
/// and pictures stay as sharp as if drawn there. They are drawn again when
/// that scale changes, never on a frame that merely repaints them.
class PaintCache {
public:
    /// True when the layers were made for the widget's present size, at the
    /// pixels `painter` (open on the widget) shows it at, and not thrown
    /// away since.
    bool isValid(const QWidget* widget, const QPainter& painter) const;
    void invalidate();

    /// Throws the layers away and starts new ones for the widget as
    /// `painter` (open on it) shows it.
    void begin(const QWidget* widget, const QPainter& painter);
    /// Adds a layer: `draw` paints in the widget's coordinates onto a
    /// transparent picture, with the painter's defaults for a widget (its
    /// font and text colour). Its memory is that of a layer thrown away
    /// earlier at the same size where there is one (see the .cpp).
    void addLayer(const QWidget* widget, const std::function<void(QPainter&)>& draw);
    /// The size of the layers in pixels: what the widget covers on the
    /// device, in whole pixels.
    QSize pixelSize() const { return m_pixels; }
    /// Adds a picture made already at exactly pixelSize() as a layer of its
    /// own, shared rather than copied (a picture that fills the widget needs
    /// no fresh memory drawn into); false, and nothing added, when it is not
    /// of that size.
    bool addPicture(const QImage& picture);

    /// Copies every layer within `region` (the paint event's) through
    /// `painter`, open on the widget.
    void paint(QPainter& painter, const QRegion& region, qreal opacity = 1) const;

    /// The whole device pixels a widget of `size` covers under `device` (a
    /// painter's device transform): its size there, rounded up, so that the
    /// pixels Qt paints for it, whatever the fraction of a pixel it starts
    /// at, are always covered.
    static QSize pixelsFor(const QSizeF& size, const QTransform& device);

    /// The device pixels Qt paints for `rect` under `device` (a painter's
    /// device transform, upright): its edges rounded to the nearest pixel,
    /// so that neighbouring rectangles tile the device exactly.
    static QRect onDevice(const QTransform& device, const QRect& rect);

    /// True when no pixel of `image` (32 bits a pixel, with alpha) lets
    /// anything through.
    static bool isOpaque(const QImage& image);

    /// Copies `images`, one over the other, pixel for pixel onto the
    /// painter's device, their top-left corner at the device pixel `origin`,
    /// within `area` (device pixels), whatever the painter's transform. In
    /// bands of rows few enough that Qt copies each on the painting thread
    /// (see bands()).
    static void copyToDevice(QPainter& painter, const QPoint& origin, std::span<const QImage> images,
                             const QRegion& area);

    /// The parts of `region` inside `bounds` as plain rectangles few enough
    /// device rows high (under `painter`'s scale) that Qt fills or copies
    /// each on the painting thread: it hands a taller one to its thread
    /// pool, whose wake-ups cost more than the pixels.
    static QList<QRect> bands(const QPainter& painter, const QRegion& region, const QRect& bounds);

    /// `region` in a few rectangles: neighbours closer than `gap` go
    /// together. Moving sprites that touch leave a region of many thin
    /// bands; drawing them one by one would cost more than the pixels do.
    static QList<QRect> clusters(const QRegion& region, int gap);

private:
    static constexpr int bandDeviceRows = 32;
    QSize m_size;
    QSize m_pixels;
    bool m_valid = false;
    // Images, not pixmaps: a pixmap made from an image first scans every
    // pixel for transparency, and on the raster engine both copy alike.
    std::vector<QImage> m_layers;
};
