#include "LegacySettings.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace LegacySettings {

namespace {

bool isGameKey(const QString& key)
{
    // Every key the game ever stored is a plain identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(key).hasMatch();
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

// Splits a device into lines, reading it in large blocks. A line longer than
// maxLineBytes comes back empty with `tooLong` set, its bytes skipped without
// being kept.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : m_device(device) {}

    bool next(QByteArray& line, bool& tooLong)
    {
        line.clear();
        tooLong = false;
        for (;;) {
            if (m_pos == m_block.size()) {
                m_block = m_device.read(blockBytes);
                m_pos = 0;
                if (m_block.isEmpty())
                    return !line.isEmpty() || tooLong;
            }
            const qsizetype end = m_block.indexOf('\n', m_pos);
            const qsizetype stop = end < 0 ? m_block.size() : end;
            if (!tooLong) {
                line.append(QByteArrayView(m_block).sliced(m_pos, stop - m_pos));
                if (line.size() > maxLineBytes) {
                    tooLong = true;
                    line.clear();
                }
            }
            m_pos = end < 0 ? m_block.size() : end + 1;
            if (end >= 0)
                return true;
        }
    }

private:
    static constexpr qint64 blockBytes = 1024 * 1024;
    QIODevice& m_device;
    QByteArray m_block;
    qsizetype m_pos = 0;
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
    QHash<QString, qsizetype> positions;
    QString section;
    LineReader lines(device);
    QByteArray line;
    bool tooLong = false;
    int number = 0;
    auto skip = [&](const QString& why) { result.skipped.append(QStringLiteral("line %1: %2").arg(number).arg(why)); };
    while (lines.next(line, tooLong)) {
        ++number;
        if (tooLong) {
            skip(QStringLiteral("longer than any line the game writes"));
            continue;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            if (!trimmed.endsWith(']')) {
                skip(QStringLiteral("a section name without \"]\""));
                continue;
            }
            section = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2)).trimmed();
            continue;
        }
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0) {
            skip(QStringLiteral("no \"=\""));
            continue;
        }
        if (!section.isEmpty() && section != QLatin1String("General")) {
            skip(QStringLiteral("in a section the game never wrote ([%1])").arg(section.left(40)));
            continue;
        }
        const QString key = QString::fromUtf8(trimmed.left(equals).trimmed());
        if (!isGameKey(key)) {
            skip(QStringLiteral("not a key of the game"));
            continue;
        }
        QString why;
        const auto value = unescapedValue(QByteArrayView(trimmed).sliced(equals + 1), &why);
        if (!value) {
            skip(why);
            continue;
        }
        if (const auto known = positions.constFind(key); known != positions.cend()) {
            result.values[*known].second = typed(*value);
            continue;
        }
        if (result.values.size() >= maxKeys) {
            skip(QStringLiteral("more keys than the game ever stores"));
            continue;
        }
        positions.insert(key, result.values.size());
        result.values.append({key, typed(*value)});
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
