#pragma once

#include <QtGlobal>

#include <limits>

/// Whole-number money arithmetic that never wraps.
///
/// Every balance sum, change and debit in the game goes through these. A
/// result beyond the 64-bit range sticks at the nearest end of it, so a funds
/// test can never be fooled by an overflow into "affordable".
namespace Money {

inline constexpr qint64 max = std::numeric_limits<qint64>::max();
inline constexpr qint64 min = std::numeric_limits<qint64>::min();

constexpr qint64 add(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? max : min;
    return result;
}

constexpr qint64 subtract(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? max : min;
    return result;
}

/// Wide enough for any sum or difference of a few 64-bit amounts.
__extension__ typedef __int128 Wide;

/// A wide intermediate result brought back into range, for sums of more than
/// two terms that must saturate only once, at the end.
constexpr qint64 clamp(Wide value)
{
    if (value > max)
        return max;
    if (value < min)
        return min;
    return qint64(value);
}

} // namespace Money
