#include "core/JsonScanner.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

bool isToken(char c)
{
    switch (c) {
    case '[':
    case '{':
    case ':':
    case ',':
    case ']':
    case '}':
    case '"':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* find(const char* from, const char* to, char c)
{
    return from < to ? static_cast<const char*>(std::memchr(from, c, size_t(to - from))) : nullptr;
}

// What QJsonValue::toInteger accepts: a double that is a whole number and
// converts to a qint64 and back unchanged (so NaN, infinities and 2^63 do not).
bool wholeDouble(double value, qint64& whole)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return false;
    const auto truncated = static_cast<qint64>(value);
    if (static_cast<double>(truncated) != value)
        return false;
    whole = truncated;
    return true;
}

// The unit an escape stands for; `at` is on the character after the
// backslash and ends after the escape. -1: no escape (too short, or not hex:
// then `at` is on the first character that is not).
int escapeUnit(const char*& at, const char* end)
{
    const char c = *at++;
    switch (c) {
    case 'b':
        return 0x8;
    case 'f':
        return 0xc;
    case 'n':
        return 0xa;
    case 'r':
        return 0xd;
    case 't':
        return 0x9;
    case 'u': {
        if (end - at < 4)
            return -1;
        unsigned unit = 0;
        const auto [stop, error] = std::from_chars(at, at + 4, unit, 16);
        const bool whole = stop == at + 4 && error == std::errc();
        at = stop;
        return whole ? int(unit) : -1;
    }
    default:
        // '"', '\\', '/' and, as Qt reads them, any other ASCII character.
        return static_cast<uchar>(c);
    }
}

// Appends the UTF-16 of well-formed UTF-8 bytes; a sequence cut short by
// `end` (only in bytes that are not UTF-8) stops the text there.
QChar* appendUtf8(QChar* out, const char* from, const char* end)
{
    const auto* p = reinterpret_cast<const uchar*>(from);
    const auto* stop = reinterpret_cast<const uchar*>(end);
    while (p < stop) {
        const uchar b = *p;
        if (b < 0x80) {
            *out++ = QChar(b);
            ++p;
            continue;
        }
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (stop - p < length)
            break;
        char32_t code = b & (0x3F >> (length - 1));
        for (int i = 1; i < length; ++i)
            code = code << 6 | (p[i] & 0x3F);
        p += length;
        if (code >= 0x10000) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(char16_t(code));
        }
    }
    return out;
}

} // namespace

JsonScanner::JsonScanner(QByteArrayView json)
    : m_begin(json.data()), m_pos(json.data()), m_end(json.data() + json.size())
{
    // A UTF-8 byte order mark is no part of the document (Qt skips it only
    // when something follows).
    if (m_end - m_pos > 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

bool JsonScanner::fail(QJsonParseError::ParseError error)
{
    if (!failed()) {
        m_error = error;
        m_errorOffset = m_pos - m_begin;
    }
    return false;
}

char JsonScanner::nextToken()
{
    if (!eatSpace())
        return 0;
    const char token = *m_pos++;
    return isToken(token) ? token : 0;
}

bool JsonScanner::enter()
{
    if (++m_depth > nestingLimit)
        return fail(QJsonParseError::DeepNesting);
    return true;
}

JsonScanner::Kind JsonScanner::beginDocument()
{
    if (eatSpace() && (*m_pos == '{' || *m_pos == '['))
        return *m_pos == '{' ? Kind::Object : Kind::Array;
    if (m_pos < m_end)
        ++m_pos;
    fail(QJsonParseError::IllegalValue);
    return Kind::None;
}

bool JsonScanner::finishDocument()
{
    if (failed())
        return false;
    if (eatSpace())
        return fail(QJsonParseError::GarbageAtEnd);
    return true;
}

JsonScanner::Kind JsonScanner::peek()
{
    if (failed())
        return Kind::None;
    if (!eatSpace()) {
        fail(QJsonParseError::IllegalValue);
        return Kind::None;
    }
    switch (*m_pos) {
    case 'n':
        return Kind::Null;
    case 't':
        return Kind::True;
    case 'f':
        return Kind::False;
    case '"':
        return Kind::String;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    case ',':
        // A missing value after a colon.
        ++m_pos;
        fail(QJsonParseError::IllegalValue);
        return Kind::None;
    case ']':
    case '}':
        ++m_pos;
        fail(QJsonParseError::MissingObject);
        return Kind::None;
    default:
        // Anything else is read as a number, and refused there.
        return Kind::Number;
    }
}

bool JsonScanner::readLiteral()
{
    if (failed() || m_pos >= m_end)
        return fail(QJsonParseError::IllegalValue);
    const char first = *m_pos++;
    QByteArrayView rest;
    qsizetype needed = 4; // Qt asks for one more byte than the literal holds
    switch (first) {
    case 'n':
        rest = "ull";
        break;
    case 't':
        rest = "rue";
        break;
    case 'f':
        rest = "alse";
        needed = 5;
        break;
    default:
        return fail(QJsonParseError::IllegalValue);
    }
    if (m_end - m_pos < needed)
        return fail(QJsonParseError::IllegalValue);
    for (const char c : rest) {
        if (*m_pos++ != c)
            return fail(QJsonParseError::IllegalValue);
    }
    return true;
}

bool JsonScanner::readNumber(Number& number)
{
    if (failed())
        return false;
    const char* start = m_pos;
    if (m_pos < m_end && *m_pos == '-')
        ++m_pos;
    const char* digits = m_pos;
    if (m_pos < m_end && *m_pos == '0') {
        ++m_pos;
    } else {
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    const char* integerEnd = m_pos;
    if (m_pos < m_end && *m_pos == '.') {
        ++m_pos;
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
        ++m_pos;
        if (m_pos < m_end && (*m_pos == '-' || *m_pos == '+'))
            ++m_pos;
        while (m_pos < m_end && isDigit(*m_pos))
            ++m_pos;
    }
    if (m_pos >= m_end)
        return fail(QJsonParseError::TerminationByNumber);

    const qsizetype digitCount = integerEnd - digits;
    if (integerEnd == m_pos && digitCount > 0 && digitCount <= 18) {
        // Plain whole numbers of up to 18 digits, nearly all of them: no
        // overflow possible.
        qint64 value = 0;
        for (const char* p = digits; p < integerEnd; ++p)
            value = value * 10 + (*p - '0');
        number.integer = digits == start ? value : -value;
        number.real = static_cast<double>(number.integer);
        number.whole = true;
        return true;
    }
    // The rest exactly as Qt converts them: a whole number when it fits in
    // 64 bits, else a double (one out of a double's range is no number).
    const QByteArray text = QByteArray::fromRawData(start, m_pos - start);
    bool ok = false;
    if (integerEnd == m_pos) {
        const qlonglong value = text.toLongLong(&ok);
        if (ok) {
            number.integer = value;
            number.real = static_cast<double>(value);
            number.whole = true;
            return true;
        }
    }
    number.real = text.toDouble(&ok);
    if (!ok)
        return fail(QJsonParseError::IllegalNumber);
    number.whole = wholeDouble(number.real, number.integer);
    if (!number.whole)
        number.integer = 0;
    return true;
}

bool JsonScanner::scanText(const char*& close, bool& escaped)
{
    const char* p = m_pos;
    escaped = false;
    while (true) {
        // Escapes are checked in order up to the closing quote, or up to the
        // end when there is none: an earlier error is the one reported.
        const char* quote = find(p, m_end, '"');
        const char* slash = find(p, quote ? quote : m_end, '\\');
        if (!slash) {
            if (!quote) {
                m_pos = m_end;
                fail(QJsonParseError::UnterminatedString);
                // Qt counts the missing quote as read.
                m_errorOffset += 1;
                return false;
            }
            close = quote;
            break;
        }
        const char* at = slash + 1;
        if (at >= m_end) {
            // Qt sees the text end there before it reads any escape.
            m_pos = at;
            return fail(escaped ? QJsonParseError::IllegalEscapeSequence
                                : QJsonParseError::UnterminatedString);
        }
        escaped = true;
        if (static_cast<uchar>(*at) >= 0x80) {
            // Qt takes the lead byte alone and then trips on the next one.
            m_pos = at + 1;
            return fail(QJsonParseError::IllegalUTF8String);
        }
        if (escapeUnit(at, m_end) < 0) {
            m_pos = at;
            return fail(QJsonParseError::IllegalEscapeSequence);
        }
        p = at;
    }
    // Qt wants something after the closing quote.
    if (close + 1 >= m_end) {
        m_pos = m_end;
        return fail(QJsonParseError::UnterminatedString);
    }
    return true;
}

bool JsonScanner::readString(QString& text)
{
    if (failed() || m_pos >= m_end || *m_pos != '"')
        return fail(QJsonParseError::IllegalValue);
    ++m_pos;
    const char* close = nullptr;
    bool escaped = false;
    if (!scanText(close, escaped))
        return false;
    // As QJsonValue::toString gives a text: one without escapes is kept as
    // UTF-8 and goes through QString::fromUtf8 (which drops a leading byte
    // order mark); one with escapes is kept as UTF-16 as it was read.
    if (!escaped) {
        text = QString::fromUtf8(m_pos, close - m_pos);
    } else {
        // Never more UTF-16 units than bytes.
        text.resize(close - m_pos);
        QChar* out = text.data();
        const char* p = m_pos;
        while (p < close) {
            const char* slash = find(p, close, '\\');
            const char* run = slash ? slash : close;
            out = appendUtf8(out, p, run);
            if (!slash)
                break;
            p = slash + 1;
            *out++ = QChar(char16_t(escapeUnit(p, close)));
        }
        text.truncate(out - text.constData());
    }
    m_pos = close + 1;
    return true;
}

bool JsonScanner::readKey(QByteArrayView& key)
{
    const char* close = nullptr;
    bool escaped = false;
    if (!scanText(close, escaped))
        return false;
    m_keyEscaped = escaped;
    if (!escaped) {
        key = QByteArrayView(m_pos, close - m_pos);
    } else {
        m_pos -= 1;
        QString text;
        if (!readString(text))
            return false;
        m_key = text.toUtf8();
        key = m_key;
    }
    m_pos = close + 1;
    if (nextToken() != ':')
        return fail(QJsonParseError::MissingNameSeparator);
    if (!eatSpace())
        return fail(QJsonParseError::UnterminatedObject);
    return true;
}

bool JsonScanner::skipValue()
{
    switch (peek()) {
    case Kind::None:
        return false;
    case Kind::Null:
    case Kind::False:
    case Kind::True:
        return readLiteral();
    case Kind::Number: {
        Number number;
        return readNumber(number);
    }
    case Kind::String: {
        ++m_pos;
        const char* close = nullptr;
        bool escaped = false;
        if (!scanText(close, escaped))
            return false;
        m_pos = close + 1;
        return true;
    }
    case Kind::Array:
        return readArray([this] { return skipValue(); });
    case Kind::Object:
        return readObject([this](QByteArrayView) { return skipValue(); });
    }
    return false;
}

bool JsonScanner::beginObject(char& token)
{
    if (failed() || m_pos >= m_end || *m_pos != '{')
        return fail(QJsonParseError::IllegalValue);
    ++m_pos;
    if (!enter())
        return false;
    token = nextToken();
    if (token == '}') {
        --m_depth;
        return true;
    }
    if (token != '"')
        return fail(QJsonParseError::UnterminatedObject);
    return true;
}

bool JsonScanner::afterMember(char& token)
{
    token = nextToken();
    if (token == ',') {
        token = nextToken();
        if (token == '}')
            return fail(QJsonParseError::MissingObject);
        if (token != '"')
            return fail(QJsonParseError::UnterminatedObject);
        return true;
    }
    if (token != '}')
        return fail(QJsonParseError::UnterminatedObject);
    --m_depth;
    return true;
}

bool JsonScanner::beginArray(bool& more)
{
    if (failed() || m_pos >= m_end || *m_pos != '[')
        return fail(QJsonParseError::IllegalValue);
    ++m_pos;
    if (!enter())
        return false;
    if (!eatSpace())
        return fail(QJsonParseError::UnterminatedArray);
    more = *m_pos != ']';
    if (!more) {
        ++m_pos;
        --m_depth;
    }
    return true;
}

bool JsonScanner::afterElement(bool& more)
{
    const char token = nextToken();
    if (token == ']') {
        more = false;
        --m_depth;
        return true;
    }
    if (token != ',')
        return fail(eatSpace() ? QJsonParseError::MissingValueSeparator : QJsonParseError::UnterminatedArray);
    if (!eatSpace())
        return fail(QJsonParseError::UnterminatedArray);
    more = true;
    return true;
}

QString JsonScanner::errorText() const
{
    QJsonParseError error;
    error.error = m_error;
    error.offset = int(m_errorOffset);
    qsizetype line = 1;
    const char* lineStart = m_begin;
    // (Qt may place an error one past the end.)
    const char* errorAt = std::min(m_begin + m_errorOffset, m_end);
    for (const char* p = m_begin; (p = find(p, errorAt, '\n')) != nullptr; ++p) {
        ++line;
        lineStart = p + 1;
    }
    return QStringLiteral("%1 at offset %2 (line %3, column %4)")
        .arg(error.errorString())
        .arg(m_errorOffset)
        .arg(line)
        .arg(errorAt - lineStart + 1);
}
