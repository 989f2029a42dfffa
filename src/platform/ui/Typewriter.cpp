#include "Typewriter.h"

#include "Animator.h"

#include <QLabel>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <cmath>
#include <memory>

namespace Typewriter {
namespace {

const QString key = QStringLiteral("typewriter");

// Where each character ends, so a prefix of n characters is one mid().
QList<qsizetype> characterEnds(const QString& text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toStart();
    while (finder.toNextBoundary() > 0)
        ends.append(finder.position());
    return ends;
}

} // namespace

void type(QLabel* label, const QString& text, std::function<void()> done)
{
    label->setText(QString());
    const auto ends = std::make_shared<QList<qsizetype>>(characterEnds(text));
    const qsizetype count = ends->size();
    QPointer<QLabel> target(label);
    auto shown = std::make_shared<qsizetype>(0);
    // Character i appears at i x 0.003 s; the whole text is in at n x 0.003 s.
    Animator::shared().animate(
        label, key, double(count) * secondsPerCharacter,
        [target, text, ends, count, shown](double t) {
            if (!target || count == 0)
                return;
            const qsizetype n = std::min<qsizetype>(count, qsizetype(std::floor(t * double(count))) + 1);
            if (n == *shown)
                return;
            *shown = n;
            target->setText(text.left(ends->at(n - 1)));
        },
        [done = std::move(done)](bool finished) {
            if (finished && done)
                done();
        },
        Curve::Linear);
}

void stop(QLabel* label)
{
    // A zero-length animation under the same key supersedes the typing.
    Animator::shared().animate(label, key, 0, {}, {});
}

} // namespace Typewriter
