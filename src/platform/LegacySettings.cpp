#include "LegacySettings.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace LegacySettings {

namespace {

// Every key the game ever stored is a plain identifier.
bool isGameKey(QByteArrayView key)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (key.isEmpty() || !letter(key.front()))
        return false;
    for (const char c : key)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char escaped(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// Splits a device into lines, reading it in large blocks. A line comes back
// as a view into the block when it lies inside one (nearly always), so a
// file of millions of lines is not copied line by line. A line longer than
// maxLineBytes comes back empty with `tooLong` set, its bytes skipped
// without being kept.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : m_device(device) {}

    bool next(QByteArrayView& line, bool& tooLong)
    {
        m_carried.clear();
        tooLong = false;
        bool carrying = false;
        for (;;) {
            if (m_pos == m_block.size()) {
                // No more than the file holds: reading allocates the size asked for.
                const qint64 available = m_device.bytesAvailable();
                m_block = m_device.read(available > 0 ? qMin(available, blockBytes) : blockBytes);
                m_pos = 0;
                if (m_block.isEmpty()) {
                    line = m_carried;
                    return carrying || tooLong;
                }
            }
            const qsizetype end = m_block.indexOf('\n', m_pos);
            const qsizetype stop = end < 0 ? m_block.size() : end;
            const QByteArrayView part = QByteArrayView(m_block).sliced(m_pos, stop - m_pos);
            m_pos = end < 0 ? m_block.size() : end + 1;
            if (!carrying && end >= 0) {
                tooLong = part.size() > maxLineBytes;
                line = tooLong ? QByteArrayView() : part;
                return true;
            }
            // The line goes on in the next block.
            carrying = true;
            if (!tooLong) {
                m_carried.append(part);
                if (m_carried.size() > maxLineBytes) {
                    tooLong = true;
                    m_carried.clear();
                }
            }
            if (end >= 0) {
                line = m_carried;
                return true;
            }
        }
    }

private:
    static constexpr qint64 blockBytes = 1024 * 1024;
    QIODevice& m_device;
    QByteArray m_block;
    qsizetype m_pos = 0;
    QByteArray m_carried; // a line that spans blocks
};

} // namespace

std::optional<QString> unescapedValue(QByteArrayView raw, QString* why)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString result;
    QStringList list;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    auto skipSpaces = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    auto chopTrailingSpaces = [&] {
        if (quoted)
            return;
        while (result.endsWith(QLatin1Char(' ')) || result.endsWith(QLatin1Char('\t')))
            result.chop(1);
    };
    skipSpaces();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            ++i;
            if (i >= raw.size())
                break; // a trailing backslash carried the value on in Qt; here the line ends
            const char e = raw[i++];
            if (const char plain = escaped(e)) {
                result += QLatin1Char(plain);
            } else if (e == 'x') {
                char16_t code = 0;
                while (i < raw.size() && hexDigit(raw[i]) >= 0)
                    code = char16_t((code << 4) + hexDigit(raw[i++]));
                result += QChar(code);
            } else if (e >= '0' && e <= '7') {
                char16_t code = char16_t(e - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                    code = char16_t((code << 3) + (raw[i++] - '0'));
                result += QChar(code);
            }
            // Any other escaped character is dropped, as Qt does.
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (c == ',' && !inQuotes) {
            chopTrailingSpaces();
            isList = true;
            list.append(result);
            result.clear();
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            qsizetype j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && (raw[j] != ',' || inQuotes))
                ++j;
            result += utf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (inQuotes) {
        *why = QStringLiteral("unterminated quote");
        return std::nullopt;
    }
    if (utf8.hasError()) {
        *why = QStringLiteral("the value is not UTF-8 text");
        return std::nullopt;
    }
    chopTrailingSpaces();
    if (isList) {
        // Only a hand-edited file has an unquoted comma (the game quoted
        // them); the text stays as it was meant.
        list.append(result);
        result = list.join(QStringLiteral(", "));
    }
    if (result.startsWith(QLatin1Char('@'))) {
        if (result.startsWith(QStringLiteral("@@")))
            return result.mid(1);
        *why = QStringLiteral("a value type the game never stored (%1)").arg(result.section(QLatin1Char('('), 0, 0));
        return std::nullopt;
    }
    return result;
}

QVariant typed(const QString& text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok && QString::number(number) == text)
        return QVariant::fromValue(number);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return text;
}

Result read(QIODevice& device)
{
    Result result;
    result.opened = true;
    // Keys are looked up on every line, millions of times in a file of
    // garbage: by view, hashed cheaply, never copied.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, qsizetype, Hash, std::equal_to<>> positions;
    QList<qsizetype> rawSizes; // of each kept value, as written in the file
    qsizetype valueBytes = 0;
    bool inGameSection = true;
    QByteArray section;
    LineReader lines(device);
    QByteArrayView line;
    bool tooLong = false;
    int number = 0;
    auto skip = [&](const QString& why) {
        if (result.damaged++ < sampleLines)
            result.samples.append(QStringLiteral("line %1: %2").arg(number).arg(why));
    };
    while (lines.next(line, tooLong)) {
        ++number;
        if (tooLong) {
            skip(QStringLiteral("longer than any line the game writes"));
            continue;
        }
        const QByteArrayView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            if (!trimmed.endsWith(']')) {
                skip(QStringLiteral("a section name without \"]\""));
                continue;
            }
            section = trimmed.sliced(1, trimmed.size() - 2).trimmed().toByteArray();
            inGameSection = section.isEmpty() || section == "General";
            continue;
        }
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0) {
            skip(QStringLiteral("no \"=\""));
            continue;
        }
        if (!inGameSection) {
            skip(QStringLiteral("in a section the game never wrote ([%1])").arg(QString::fromUtf8(section).left(40)));
            continue;
        }
        const QByteArrayView key = trimmed.first(equals).trimmed();
        if (!isGameKey(key)) {
            skip(QStringLiteral("not a key of the game"));
            continue;
        }
        const auto known = positions.find(std::string_view(key.data(), std::size_t(key.size())));
        const QByteArrayView raw = trimmed.sliced(equals + 1);
        // A new key past the limits is left out unread: a file of millions
        // of keys costs no more than reading it.
        if (known == positions.end() && (result.values.size() >= maxKeys || valueBytes + raw.size() > maxValueBytes)) {
            ++result.beyondLimit;
            continue;
        }
        QString why;
        const auto value = unescapedValue(raw, &why);
        if (!value) {
            skip(why);
            continue;
        }
        if (known != positions.end()) {
            const qsizetype grown = valueBytes - rawSizes[known->second] + raw.size();
            if (grown > maxValueBytes) {
                ++result.beyondLimit;
                continue;
            }
            valueBytes = grown;
            rawSizes[known->second] = raw.size();
            result.values[known->second].second = typed(*value);
            continue;
        }
        valueBytes += raw.size();
        positions.emplace(std::string(key.data(), std::size_t(key.size())), result.values.size());
        rawSizes.append(raw.size());
        result.values.append({QString::fromLatin1(key), typed(*value)});
    }
    return result;
}

Result read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return read(file);
}

} // namespace LegacySettings
