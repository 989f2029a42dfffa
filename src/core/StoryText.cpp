#include "core/StoryText.h"

#include <algorithm>
#include <limits>

namespace StoryText {
namespace {

// indexOf for a short needle: finds its first character with the fast
// single-character search, then compares the rest.
qsizetype find(QStringView text, QStringView needle, qsizetype from = 0)
{
    if (needle.isEmpty())
        return from;
    const QChar first = needle.front();
    const QStringView rest = needle.mid(1);
    while (true) {
        const qsizetype at = text.indexOf(first, from);
        if (at < 0 || at + needle.size() > text.size())
            return -1;
        if (text.mid(at + 1, rest.size()) == rest)
            return at;
        from = at + 1;
    }
}

// One left-to-right pass deleting `open`...`close` pairs, writing what is
// kept to `out` (which may be `text` itself: what is kept never runs ahead
// of what is read); returns how much was kept. Searching always resumes
// after the last deleted pair: since an opening pair is always the leftmost
// one, the text kept before it can never end in a character that would join
// with what follows into a new opening pair, so this matches "delete the
// first pair, search again from the start" without its quadratic cost.
qsizetype deletePairs(QStringView text, QChar* out, QStringView open, QStringView close)
{
    qsizetype kept = 0;
    const auto keep = [&](QStringView part) {
        if (out + kept != part.data())
            std::copy(part.begin(), part.end(), out + kept);
        kept += part.size();
    };
    qsizetype from = 0;
    while (true) {
        const qsizetype start = find(text, open, from);
        if (start < 0)
            break;
        const qsizetype end = find(text, close, start + open.size());
        if (end < 0)
            break;
        keep(text.mid(from, start - from));
        from = end + close.size();
    }
    keep(text.mid(from));
    return kept;
}

} // namespace

std::optional<qint64> parseWholeNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum fits too.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint64> macroValue(QStringView text, QStringView prefix)
{
    const qsizetype start = find(text, prefix);
    if (start < 0)
        return std::nullopt;
    const qsizetype valueStart = start + prefix.size();
    const qsizetype end = find(text, u">>", valueStart);
    if (end < 0)
        return std::nullopt;
    return parseWholeNumber(text.mid(valueStart, end - valueStart));
}

Macros readMacros(QStringView text)
{
    Macros macros;
    bool seenMoney = false, seenSubscribers = false, seenStability = false;
    static constexpr QStringView common = u"<<set $";
    qsizetype from = 0;
    while (!(seenMoney && seenSubscribers && seenStability)) {
        const qsizetype at = find(text, common, from);
        if (at < 0)
            break;
        const QStringView rest = text.mid(at);
        auto take = [&](QStringView prefix, bool& seen, std::optional<qint64>& value) {
            if (seen || !rest.startsWith(prefix))
                return;
            seen = true;
            const qsizetype end = find(rest, u">>", prefix.size());
            if (end >= 0)
                value = parseWholeNumber(rest.mid(prefix.size(), end - prefix.size()));
        };
        take(moneyMacro, seenMoney, macros.money);
        take(subscribersMacro, seenSubscribers, macros.subscribers);
        take(stabilityMacro, seenStability, macros.stability);
        from = at + 1;
    }
    return macros;
}

QString clean(QStringView text)
{
    QString result = text.toString();
    cleanInPlace(result);
    return result;
}

void cleanInPlace(QString& text)
{
    // The "<<...>>" pairs go first, then the "[[...]]" pairs (a "[[" may
    // only appear once those are gone), each pass writing what it keeps over
    // what it has read.
    QChar* buffer = text.data();
    qsizetype size = deletePairs(QStringView(buffer, text.size()), buffer, u"<<", u">>");
    size = deletePairs(QStringView(buffer, size), buffer, u"[[", u"]]");
    text.truncate(size);
    // A closing "\r\n" is one character to the original authoring tool, and
    // not a line feed, so it stays and ends the trimming.
    while (text.endsWith(u'\n') && !text.endsWith(u"\r\n"))
        text.chop(1);
    text.remove(u']');
}

} // namespace StoryText
