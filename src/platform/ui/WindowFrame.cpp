#include "WindowFrame.h"

#include "Color.h"
#include "PaintCache.h"
#include "Screen.h"
#include "Window.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QIcon>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QStyleOptionGraphicsItem>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Night blue of the game's own screens, a shade quieter, so the stage reads
// as the only thing lit.
const QColor backdropTop = Color::hex(0x121424);
const QColor backdropBottom = Color::hex(0x07080D);
constexpr int shadowWidth = 18;
// Changes closer than this (window pixels) are repainted in one pass.
constexpr int clusterGap = 16;

// Shows the stage drawn at the pixels it covers in the window. Qt's own
// proxy hands the stage's widgets the window's painter with the frame's
// scale in it: a widget drawn through an effect (a fade) is then clipped
// where it would be unscaled, and shows nothing or a part of itself. Drawn
// onto a picture whose pixel ratio is the scale, each widget paints as on a
// screen of that density, effects included, and the picture is copied
// pixel for pixel. Qt paints nothing below a pixel ratio of 1: a window
// smaller than the phone shows the picture drawn at the phone's size,
// scaled down.
class StageProxy : public QGraphicsProxyWidget {
public:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* on) override
    {
        QWidget* stage = widget();
        if (!stage || !stage->isVisible())
            return;
        const QRect exposed = (option->exposedRect & rect()).toAlignedRect();
        if (exposed.isEmpty())
            return;
        // In the window's corner at the phone's own size (a window of the
        // phone's size, as the game starts on most screens), Qt's own
        // drawing is all there is to it.
        const QTransform device = painter->deviceTransform();
        if (device.type() == QTransform::TxNone || device.type() > QTransform::TxScale || device.m11() <= 0 ||
            !qFuzzyCompare(device.m11(), device.m22())) {
            QGraphicsProxyWidget::paint(painter, option, on);
            return;
        }
        const qreal density = std::max<qreal>(device.m11(), 1);
        draw(stage, exposed, density);
        if (density == device.m11()) {
            // The pixels Qt drew for the exposed part (its edges rounded to
            // the nearest pixel), from the whole pixel the stage starts at.
            const QPoint origin = device.map(QPointF(0, 0)).toPoint();
            PaintCache::copyToDevice(*painter, origin, std::span(&m_picture, 1),
                                     QRegion(PaintCache::onDevice(device, exposed)));
            return;
        }
        // Scaled smoothly from a little beyond each band, as the whole
        // picture would be: sampled only within the band, its edge pixels
        // would differ from their neighbours drawn on another frame.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect all(QPoint(), stage->size());
        for (const QRect& band : PaintCache::bands(*painter, QRegion(exposed), all)) {
            painter->setClipRect(band);
            const QRectF around(band.adjusted(-2, -2, 2, 2) & all);
            painter->drawImage(around, m_picture, around);
        }
        painter->restore();
    }

private:
    // Draws the exposed part of the stage onto the picture, at `density`
    // pixels a point; the picture is left at pixel ratio 1.
    void draw(QWidget* stage, const QRect& exposed, qreal density)
    {
        const QSize pixels = PaintCache::pixelsFor(QSizeF(stage->size()), QTransform::fromScale(density, density));
        const QImage::Format format = stage->autoFillBackground() && stage->palette().window().isOpaque()
                                          ? QImage::Format_RGB32
                                          : QImage::Format_ARGB32_Premultiplied;
        if (m_picture.size() != pixels || m_picture.format() != format)
            m_picture = QImage(pixels, format);
        m_picture.setDevicePixelRatio(density);
        if (format != QImage::Format_RGB32) {
            QPainter clear(&m_picture);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(exposed, Qt::transparent);
        }
        stage->render(&m_picture, exposed.topLeft(), QRegion(exposed),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_picture.setDevicePixelRatio(1);
    }

    QImage m_picture;
};

} // namespace

WindowFrame::WindowFrame(Window* stage, QWidget* parent)
    : QGraphicsView(parent), m_stage(stage), m_proxy(nullptr)
{
    // The icon is the application's, set once the game's first frame is up.
    setWindowTitle(QStringLiteral("Brimvale"));
    setMinimumSize(minimumWindowSize);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No antialiasing by default: at a fractional scale it would leave hairline
    // seams between the pieces a screen's background is filled in. Whatever
    // needs smooth edges (rounded views, pictures) asks for it itself.
    setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The backdrop is drawn from the window's corners; repainting only what
    // changed keeps the street's traffic cheap.
    setCacheMode(QGraphicsView::CacheNone);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);

    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    if (m_stage) {
        m_stage->resize(Window::defaultSize);
        m_proxy = new StageProxy;
        scene->addItem(m_proxy);
        m_proxy->setWidget(m_stage);
        m_proxy->setFocusPolicy(Qt::StrongFocus);
    }
    placeStage();
    focusStage();
}

WindowFrame::~WindowFrame()
{
    // Hand the stage back rather than let the scene delete it with the proxy.
    if (m_proxy && m_stage)
        m_proxy->setWidget(nullptr);
}

QRect WindowFrame::fittedStage(const QSize& phone, const QSize& area)
{
    if (phone.isEmpty() || area.isEmpty())
        return {};
    const qreal scale = std::min(qreal(area.width()) / phone.width(), qreal(area.height()) / phone.height());
    // Rounded down, so the stage never pokes past the window.
    const QSize size(std::max(1, int(std::floor(phone.width() * scale + 1e-6))),
                     std::max(1, int(std::floor(phone.height() * scale + 1e-6))));
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

QSize WindowFrame::initialSize(const QSize& phone, const QSize& available)
{
    if (available.isEmpty() || (phone.width() <= available.width() && phone.height() <= available.height()))
        return phone.expandedTo(minimumWindowSize);
    // Leave room for the window's title bar and the desktop's panels.
    const QSize room(available.width() * 9 / 10, available.height() * 9 / 10);
    return fittedStage(phone, room).size().expandedTo(minimumWindowSize);
}

bool WindowFrame::repaintShown(const QWidget* widget, const QRegion& region)
{
    const QWidget* stage = widget ? widget->window() : nullptr;
    const QGraphicsProxyWidget* proxy = stage ? stage->graphicsProxyWidget() : nullptr;
    if (!proxy || !proxy->scene())
        return false;
    if (!widget->isVisible())
        return true;
    const QPoint offset = widget->mapTo(stage, QPoint());
    for (const QRect& rect : region)
        proxy->scene()->update(proxy->mapRectToScene(QRectF(rect.translated(offset))));
    return true;
}

void WindowFrame::placeStage()
{
    const QSize area = viewport()->size();
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(area)));
    m_stageGeometry = fittedStage(Window::defaultSize, area);
    m_backdrop = QImage();
    if (!m_proxy || m_stageGeometry.isEmpty())
        return;
    m_proxy->setScale(qreal(m_stageGeometry.width()) / Window::defaultSize.width());
    m_proxy->setPos(m_stageGeometry.topLeft());
    viewport()->update();
}

void WindowFrame::focusStage()
{
    if (m_proxy && !m_proxy->hasFocus())
        m_proxy->setFocus(Qt::OtherFocusReason);
}

void WindowFrame::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    placeStage();
}

void WindowFrame::paintEvent(QPaintEvent* event)
{
    // Qt draws the stage once over the bounding rectangle of everything
    // that changed: two cars far apart on the street would repaint all that
    // lies between them. Each cluster of changes is a pass of its own.
    const QRegion region = event->region();
    if (region.rectCount() <= 1) {
        QGraphicsView::paintEvent(event);
        return;
    }
    for (const QRect& cluster : PaintCache::clusters(region, clusterGap)) {
        QPaintEvent part(region.intersected(cluster));
        QGraphicsView::paintEvent(&part);
    }
}

QRect WindowFrame::coveredByStage() const
{
    // Nothing shows through the pixels the stage covers whole (it fills its
    // background).
    if (!m_proxy || !m_stage || !m_stage->autoFillBackground() || !m_stage->palette().window().isOpaque())
        return {};
    const QRectF shown = m_proxy->sceneBoundingRect();
    return QRect(QPoint(int(std::ceil(shown.left())), int(std::ceil(shown.top()))),
                 QPoint(int(std::floor(shown.right())) - 1, int(std::floor(shown.bottom())) - 1));
}

void WindowFrame::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The scene rectangle is the window: scene and window coordinates agree.
    const QRect window(QPoint(0, 0), viewport()->size());
    const QRegion shows = QRegion(rect.toAlignedRect() & window).subtracted(coveredByStage());
    // A frame of the game repaints only what lies under the stage.
    if (shows.isEmpty())
        return;
    const QTransform device = painter->deviceTransform();
    const QSize pixels = PaintCache::pixelsFor(QSizeF(window.size()), device);
    if (m_backdrop.size() != pixels) {
        // Drawn once per size, in the window's device pixels, and copied.
        m_backdrop = QImage(pixels, QImage::Format_RGB32);
        m_backdrop.setDevicePixelRatio(qreal(pixels.width()) / window.width());
        QPainter backdrop(&m_backdrop);
        drawBackdrop(&backdrop);
    }
    QRegion area;
    for (const QRect& part : shows)
        area += device.mapRect(QRectF(part)).toAlignedRect();
    PaintCache::copyToDevice(*painter, device.map(QPointF(0, 0)).toPoint(), std::span(&m_backdrop, 1), area);
}

void WindowFrame::drawBackdrop(QPainter* painter) const
{
    const QRectF all(QPointF(0, 0), QSizeF(viewport()->size()));
    QLinearGradient backdrop(all.topLeft(), all.bottomLeft());
    backdrop.setColorAt(0, backdropTop);
    backdrop.setColorAt(1, backdropBottom);
    painter->fillRect(all, backdrop);
    if (!m_stageGeometry.isEmpty() && m_stageGeometry.size() != viewport()->size()) {
        // A soft shadow lifts the stage off the backdrop.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        for (int i = shadowWidth; i > 0; i -= 3) {
            painter->setBrush(QColor(0, 0, 0, 14));
            painter->drawRoundedRect(QRectF(m_stageGeometry).adjusted(-i, -i + 4, i, i + 4), i, i);
        }
    }
}

void WindowFrame::keyPressEvent(QKeyEvent* event)
{
    // Keys belong to the stage (Esc goes back there), even after a click
    // on the backdrop.
    focusStage();
    QGraphicsView::keyPressEvent(event);
}

void WindowFrame::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    focusStage();
}

void WindowFrame::changeEvent(QEvent* event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        tellStageItsSightChanged();
}

void WindowFrame::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    tellStageItsSightChanged();
}

void WindowFrame::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    tellStageItsSightChanged();
}

void WindowFrame::tellStageItsSightChanged()
{
    // Shown through the frame, the stage is never hidden or minimised
    // itself; it hears it as a change of what covers it.
    if (!m_stage)
        return;
    QEvent changed(Screen::coverChangeEvent());
    const QList<QWidget*> inside = m_stage->findChildren<QWidget*>();
    for (QWidget* widget : inside)
        QCoreApplication::sendEvent(widget, &changed);
}
