#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QSvgRenderer;

/// The game's pictures: SVG files compiled in as resources (":/images/<name>.svg"),
/// looked up by asset name.
///
/// Names that come from data (the story's logo and interface answers, the
/// stored brand) are only ever looked up among the bundled pictures: a name
/// holding "/", "\" or ".." gives no picture. A missing picture draws
/// nothing and is reported once on the console.
namespace Images {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

bool isSafeName(const QString& name);
bool exists(const QString& name);
/// The picture's own size (its viewBox); empty when there is no such picture.
QSizeF naturalSize(const QString& name);
/// The cached renderer of a picture, or nullptr.
QSvgRenderer* renderer(const QString& name);

/// Where a picture of `imageSize` lands inside `bounds` for a content mode.
QRectF fittedRect(const QSizeF& imageSize, const QRectF& bounds, ContentMode mode);

/// The picture rendered at exactly `size` device pixels (stretched), tinted
/// when a colour is given (every opaque pixel takes the colour). Cached,
/// and kept rendered on disk between launches (see RasterCache; the first
/// size a picture is drawn at in a run): a launch reaches its first frames,
/// and a screen opened for the first time in a run its first frame,
/// without parsing a picture (parsing and drawing a small one costs several
/// times reading it back, the first use of Qt's SVG reader more).
QPixmap pixmap(const QString& name, const QSize& size, std::optional<QColor> tint = std::nullopt);

/// Draws a picture into `rect` with the painter's current transform,
/// rendered at the resolution the painter needs so it stays crisp.
void paint(QPainter* painter, const QString& name, const QRectF& rect,
           ContentMode mode = ContentMode::ScaleToFill, std::optional<QColor> tint = std::nullopt);

/// A picture as an icon (the window's), drawn through the same cached
/// renderer at whatever size is asked for. Nothing is parsed or drawn until
/// a size is first asked for, so setting it costs a launch nothing; null
/// when there is no such picture.
QIcon icon(const QString& name);

/// Where the pictures are read from; ":/images" unless a test says otherwise.
void setDirectory(const QString& directory);

} // namespace Images
