/*
 * Moves a widget sideways through the listed offsets over 0.6 s with a linear animation, then puts
 * it back. offsetAt maps a time to an offset by interpolating between neighbouring offsets.
 */
#include "bank/Shake.h"

#include "platform/ui/Views.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<double, 9> offsets = {-20, 20, -20, 20, -10, 10, -5, 5, 0};
}

double Shake::offsetAt(double t)
{
    const double steps = double(offsets.size() - 1);
    // Worked example: at 0.1 s, at = 1/6 × 8 ≈ 1.33, so the offset is 20 − 40 × 0.33 ≈ 6.7.
    const double at = std::clamp(t / seconds, 0.0, 1.0) * steps;
    const auto index = std::size_t(std::floor(at));
    // At or past the end the offset rests at 0, the last entry.
    if (index >= offsets.size() - 1)
        return offsets.back();
    const double within = at - double(index);
    return offsets[index] + (offsets[index + 1] - offsets[index]) * within;
}

void Shake::shake(QWidget* widget)
{
    if (!widget)
        return;
    // The QPointer lets a widget deleted mid-shake stop the updates.
    QPointer<QWidget> target(widget);
    auto place = [target](qreal t) {
        if (target)
            ui::setTransform(target, QTransform::fromTranslate(offsetAt(t * seconds), 0));
    };
    ui::animateValue(
        widget, QStringLiteral("shake"), 0, 1, seconds, place,
        [target](bool) {
            // The transform is reset however the animation ends.
            if (target)
                ui::setTransform(target, QTransform());
        },
        Curve::Linear);
}
