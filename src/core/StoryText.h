#pragma once

#include <QString>
#include <QStringView>

#include <optional>

/// The small authoring language inside passage texts.
///
/// A passage text may carry macros ("<<set $money= -5000>>") and authoring
/// markup ("[[answer]]", "<<anything>>") that the player never sees.
namespace StoryText {

inline constexpr QStringView moneyMacro = u"<<set $money= ";
inline constexpr QStringView subscribersMacro = u"<<set $subscribers= ";
inline constexpr QStringView stabilityMacro = u"<<set $stability= ";

/// A strict base-10 whole number: an optional single leading '+' or '-',
/// then one or more ASCII digits and nothing else, within the 64-bit range.
std::optional<qint64> parseWholeNumber(QStringView text);

/// The value of the first occurrence of `prefix` in `text`, up to the first
/// ">>" after it; none when the prefix or the ">>" is missing or the value is
/// not a clean whole number.
std::optional<qint64> macroValue(QStringView text, QStringView prefix);

/// The three macros of a text at once: each is the first occurrence of its
/// prefix, as `macroValue` reads it (in one pass over the text).
struct Macros {
    std::optional<qint64> money;
    std::optional<qint64> subscribers;
    std::optional<qint64> stability;
};
Macros readMacros(QStringView text);

/// What the player reads: every "<<...>>" and "[[...]]" pair is deleted with
/// its content where it stands (an opening pair with no closing one after it
/// stops that kind of cleaning and stays, with everything after it);
/// trailing line feeds are dropped (a final "\r\n" stays); every "]" goes.
/// Runs in time linear in the text.
QString clean(QStringView text);
/// clean() in the text's own buffer.
void cleanInPlace(QString& text);

} // namespace StoryText
