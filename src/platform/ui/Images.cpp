#include "Images.h"

#include "platform/Log.h"

#include <QFile>
#include <QHash>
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
};

Registry& registry()
{
    static Registry r;
    return r;
}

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
    const QString path = r.directory + QLatin1Char('/') + name + QStringLiteral(".svg");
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
    QSvgRenderer* svg = renderer(name);
    if (!svg)
        return {};
    const QString key = QStringLiteral("svg:%1:%2x%3:%4")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint ? tint->rgba() : 0u, 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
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
    QPixmap result = QPixmap::fromImage(std::move(image));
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

void setDirectory(const QString& directory)
{
    Registry& r = registry();
    r.directory = directory;
    r.renderers.clear();
    r.missing.clear();
    QPixmapCache::clear();
}

} // namespace Images
