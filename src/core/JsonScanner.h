#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonParseError>
#include <QString>

#include <cstring>

/// Walks the bytes of a JSON document value by value and builds nothing: the
/// caller takes the values it wants (texts become QStrings only when asked
/// for) and skips the rest.
///
/// It accepts and refuses exactly what QJsonDocument::fromJson accepts and
/// refuses, so that a document reads the same either way: a leading UTF-8
/// byte order mark is skipped; the top level is an object or an array with
/// only white space (space, tab, line feed, carriage return) after it;
/// objects and arrays nest 1024 deep at most; a member repeated in an object
/// counts once, with its last value (the caller sees every occurrence and
/// lets the last one win); numbers follow Qt's lenient form (".5", "1." and
/// "-.5" are numbers, "01" and "+1" are not, and one that a double cannot
/// hold is refused). Texts read as QJsonValue::toString gives them: an
/// unknown escape stands for its character, "\uXXXX" gives that UTF-16 unit
/// as it is (pairs join, lone surrogates stay), control characters and NUL
/// are kept, a backslash before a non-ASCII character is an error, and a
/// text without escapes loses a leading byte order mark.
///
/// Texts are expected to be valid UTF-8 (JSONManager checks the whole
/// document first, as it always has); other bytes never make it read out
/// of bounds.
///
/// Usage: `peek()` says what the next value is; exactly one of the readers
/// then consumes it. `readObject` and `readArray` call back for each member
/// or element, and the callback consumes exactly one value and returns
/// false once `failed()`. After the first error every call returns false.
class JsonScanner {
public:
    enum class Kind : quint8 { None, Null, False, True, Number, String, Array, Object };

    /// A number as the story reads it: `whole` when it is a whole number
    /// within the 64-bit range (then `integer` holds it), and `real` as a
    /// double in any case.
    struct Number {
        bool whole = false;
        qint64 integer = 0;
        double real = 0;
    };

    static constexpr int nestingLimit = 1024;

    explicit JsonScanner(QByteArrayView json);

    /// The kind of the document's top level (Object or Array), the cursor
    /// left on its opening bracket; None with an error for anything else.
    Kind beginDocument();
    /// After the top-level value: true when only white space is left.
    bool finishDocument();

    /// The kind of the value at the cursor, consuming nothing; None (with
    /// the error set) where no value can start.
    Kind peek();

    bool readString(QString& text);
    bool readNumber(Number& number);
    /// null, true or false.
    bool readLiteral();
    /// Any value, checked as thoroughly as if it were read.
    bool skipValue();

    /// `member(QByteArrayView key)` is called for each member, the cursor on
    /// its value; the key is its UTF-8 bytes, escapes resolved.
    template <typename Member> bool readObject(Member&& member);
    /// Whether the key `member` was last called with was written with
    /// escapes (QJsonObject keeps such keys as UTF-16, others as UTF-8).
    bool keyEscaped() const { return m_keyEscaped; }
    /// `element()` is called for each element, the cursor on it.
    template <typename Element> bool readArray(Element&& element);

    bool failed() const { return m_error != QJsonParseError::NoError; }
    QJsonParseError::ParseError error() const { return m_error; }
    /// Where the error was found, counted in bytes from the document's start
    /// as QJsonParseError counts it.
    qsizetype errorOffset() const { return m_errorOffset; }
    /// What is wrong and where, e.g. "unterminated string at offset 7 (line 1,
    /// column 8)"; lines and columns count from 1, columns in bytes.
    QString errorText() const;

private:
    bool fail(QJsonParseError::ParseError error);
    // True when something other than white space is left.
    bool eatSpace()
    {
        // Indentation first, eight spaces at a time.
        constexpr quint64 eightSpaces = 0x2020202020202020;
        quint64 word = 0;
        while (m_end - m_pos >= 8 && (std::memcpy(&word, m_pos, 8), word == eightSpaces))
            m_pos += 8;
        constexpr quint64 spaces = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
        while (m_pos < m_end && uchar(*m_pos) <= ' ' && (spaces >> uchar(*m_pos) & 1))
            ++m_pos;
        return m_pos < m_end;
    }
    char nextToken();
    bool enter();
    bool beginObject(char& token);
    bool afterMember(char& token);
    bool beginArray(bool& empty);
    bool afterElement(bool& more);
    bool readKey(QByteArrayView& key);
    // Finds the end of the text whose opening quote is just behind the
    // cursor, checking its escapes; the cursor stays put.
    bool scanText(const char*& close, bool& escaped);

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    int m_depth = 0;
    QJsonParseError::ParseError m_error = QJsonParseError::NoError;
    qsizetype m_errorOffset = 0;
    QByteArray m_key; // an escaped key, resolved
    bool m_keyEscaped = false;
};

template <typename Member> bool JsonScanner::readObject(Member&& member)
{
    char token = 0;
    if (!beginObject(token))
        return false;
    while (token == '"') {
        QByteArrayView key;
        if (!readKey(key) || !member(key) || failed() || !afterMember(token))
            return false;
    }
    return !failed();
}

template <typename Element> bool JsonScanner::readArray(Element&& element)
{
    bool more = false;
    if (!beginArray(more))
        return false;
    while (more) {
        if (!element() || failed() || !afterElement(more))
            return false;
    }
    return !failed();
}
