#pragma once

#include <QColor>

/// The colour sets of a tag pill, from the weakest candidate of a kind to
/// the best: grey, blue, orange. Each is a vertical gradient, top first.
class RoundedViewColors {
public:
    enum Kind { weak, medium, best };

    constexpr RoundedViewColors(Kind kind) : m_kind(kind) {}

    /// A candidate's place picks the set: 0 weak, 1 medium, any other best.
    static RoundedViewColors forId(qint64 id);

    Kind kind() const { return m_kind; }
    QColor top() const;
    QColor bottom() const;

    friend bool operator==(RoundedViewColors a, RoundedViewColors b) { return a.m_kind == b.m_kind; }

private:
    Kind m_kind;
};
