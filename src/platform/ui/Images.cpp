#include "Images.h"

#include "RasterCache.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace Images {
namespace {

struct Registry {
    QString directory = QStringLiteral(":/images");
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    QSet<QString> missing;
    // The hash of each picture's file, and the pictures whose raster was
    // already kept during this run.
    QHash<QString, QByteArray> contentHashes;
    QSet<QString> kept;
    // Pictures' own sizes read from their kept rasters.
    QHash<QString, QSizeF> naturalSizes;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QString pathOf(const QString& name)
{
    return registry().directory + QLatin1Char('/') + name + QStringLiteral(".svg");
}

// The hash that keys a picture's kept raster; empty when it has none.
QByteArray contentHashOf(const QString& name)
{
    Registry& r = registry();
    if (auto it = r.contentHashes.constFind(name); it != r.contentHashes.cend())
        return *it;
    const QByteArray hash = RasterCache::contentHashOf(pathOf(name));
    r.contentHashes.insert(name, hash);
    return hash;
}

// Draws a picture of ours at the size asked for; Qt's own SVG icons would
// load their plugin and parse the file once more just to be set.
class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(QString name) : m_name(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        Images::paint(painter, m_name, QRectF(rect), ContentMode::AspectFit);
    }
    QIconEngine* clone() const override { return new PictureIconEngine(m_name); }
    QString key() const override { return QStringLiteral("BrimvalePicture"); }

private:
    QString m_name;
};

} // namespace

bool isSafeName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

QSvgRenderer* renderer(const QString& name)
{
    Registry& r = registry();
    if (!isSafeName(name)) {
        if (!name.isEmpty() && !r.missing.contains(name)) {
            r.missing.insert(name);
            qCWarning(lcUi) << "refusing picture name" << name;
        }
        return nullptr;
    }
    if (auto it = r.renderers.constFind(name); it != r.renderers.cend())
        return it->get();
    if (r.missing.contains(name))
        return nullptr;
    const QString path = pathOf(name);
    if (!QFile::exists(path)) {
        r.missing.insert(name);
        qCWarning(lcUi) << "no picture named" << name;
        return nullptr;
    }
    auto svg = std::make_shared<QSvgRenderer>(path);
    if (!svg->isValid()) {
        r.missing.insert(name);
        qCWarning(lcUi) << "picture" << name << "cannot be drawn";
        return nullptr;
    }
    r.renderers.insert(name, svg);
    return svg.get();
}

bool exists(const QString& name)
{
    return renderer(name) != nullptr;
}

QSizeF naturalSize(const QString& name)
{
    // A picture's size comes with its kept raster: a launch, or a screen's
    // first open, that finds it need not parse the picture at all. Read once.
    Registry& r = registry();
    if (auto it = r.naturalSizes.constFind(name); it != r.naturalSizes.cend())
        return *it;
    if (isSafeName(name) && !r.renderers.contains(name)) {
        if (const QByteArray hash = contentHashOf(name); !hash.isEmpty()) {
            if (const auto kept = RasterCache::naturalSize(name, hash)) {
                r.naturalSizes.insert(name, *kept);
                return *kept;
            }
        }
    }
    QSvgRenderer* svg = renderer(name);
    return svg ? svg->viewBoxF().size() : QSizeF();
}

QRectF fittedRect(const QSizeF& imageSize, const QRectF& bounds, ContentMode mode)
{
    if (imageSize.isEmpty() || bounds.isEmpty() || mode == ContentMode::ScaleToFill)
        return bounds;
    QSizeF size = imageSize;
    if (mode == ContentMode::AspectFit)
        size = imageSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    else if (mode == ContentMode::AspectFill)
        size = imageSize.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    QRectF rect(QPointF(), size);
    rect.moveCenter(bounds.center());
    return rect;
}

QPixmap pixmap(const QString& name, const QSize& size, std::optional<QColor> tint)
{
    if (size.isEmpty())
        return {};
    const QString key = QStringLiteral("svg:%1:%2x%3:%4")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint ? tint->rgba() : 0u, 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const RasterCache::Key kept{isSafeName(name) ? contentHashOf(name) : QByteArray(), size, tint.has_value(),
                                tint ? tint->rgba() : 0u};
    if (!kept.contentHash.isEmpty()) {
        if (std::optional<QImage> image = RasterCache::read(name, kept)) {
            QPixmap result = QPixmap::fromImage(std::move(*image));
            QPixmapCache::insert(key, result);
            return result;
        }
    }
    QSvgRenderer* svg = renderer(name);
    if (!svg)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(QPointF(), QSizeF(size)));
        if (tint) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), *tint);
        }
    }
    if (!kept.contentHash.isEmpty() && !registry().kept.contains(name)) {
        // The first size of a run is kept (the one a launch shows); a picture
        // zoomed through many sizes does not write one file a frame. Written
        // once the event loop is free again, after the frame that shows it.
        registry().kept.insert(name);
        const QSizeF natural = svg->viewBoxF().size();
        const auto keep = [name, kept, natural, image] { RasterCache::write(name, kept, natural, image); };
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), keep, Qt::QueuedConnection);
        else
            keep();
    }
    QPixmap result = QPixmap::fromImage(image);
    QPixmapCache::insert(key, result);
    return result;
}

void paint(QPainter* painter, const QString& name, const QRectF& rect, ContentMode mode,
           std::optional<QColor> tint)
{
    const QSizeF natural = naturalSize(name);
    if (natural.isEmpty() || rect.isEmpty())
        return;
    QRectF target = fittedRect(natural, rect, mode);
    if (mode == ContentMode::Center) {
        target = QRectF(QPointF(), natural);
        target.moveCenter(rect.center());
    }
    // Render at the resolution the painter will show it at.
    const QTransform& t = painter->deviceTransform();
    const qreal scale = std::sqrt(std::abs(t.determinant()));
    const QSize device = (target.size() * std::max<qreal>(scale, 0.01)).toSize().expandedTo(QSize(1, 1));
    const QPixmap pm = pixmap(name, device, tint);
    if (pm.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (mode == ContentMode::AspectFill || mode == ContentMode::Center)
        painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawPixmap(target, pm, QRectF(pm.rect()));
    painter->restore();
}

QIcon icon(const QString& name)
{
    if (!isSafeName(name) || !QFile::exists(pathOf(name))) {
        exists(name); // says why on the console, once
        return {};
    }
    return QIcon(new PictureIconEngine(name));
}

void setDirectory(const QString& directory)
{
    Registry& r = registry();
    r.directory = directory;
    r.renderers.clear();
    r.missing.clear();
    r.contentHashes.clear();
    r.naturalSizes.clear();
    r.kept.clear();
    QPixmapCache::clear();
}

} // namespace Images
