#pragma once

#include "core/Level.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringList>

/// How the story reader turns the members of the story document into the
/// fields of passages and answers, whichever way the document was read (as
/// a parsed QJsonValue or straight from its bytes): one set of rules, one
/// set of console messages.
///
/// Nothing here fails: an absent or null member takes the field's default
/// quietly, a member of another type takes the default and adds a text to
/// `warnings`, to be printed after the place it names (see `report`).
namespace StoryFields {

/// A member's value, as much of it as a field can use. Undefined: the
/// member is absent.
struct Value {
    enum Type : quint8 { Undefined, Null, Bool, Number, String, Array, Object };
    Type type = Undefined;
    bool boolean = false;
    /// A number that is a whole number within the 64-bit range...
    bool whole = false;
    /// ...is this one.
    qint64 integer = 0;
    double real = 0;
    QString text;

    static Value fromJson(const QJsonValue& value);
};

/// The passage members read into fields, in the order they are read (and
/// any messages about them printed); "links" is read on its own.
enum PassageMember { Name, Text, Office, Pid, Timer, Review, InitialMoney, IsZav, PassageMemberCount };

QLatin1StringView passageMemberName(int member);
/// The member's index by its UTF-8 name; -1 for any other name ("links" too).
int passageMember(QByteArrayView name);

/// Sets every field of `level` but its answers from its members' values
/// (their texts are moved out).
void fillPassage(Level& level, Value (&members)[PassageMemberCount], QStringList& warnings);

/// How one member of an answer is read.
struct LinkKey {
    enum Kind { Text, Presence, Integer, Hiring, Venture, CompanyInfo, Resume, Investor, Timer, Conditions };
    QLatin1StringView name;
    Kind kind = Text;
    QString Link::*text = nullptr;
    Link::Flag number = Link::Flag::Count;
    /// When it is read among an answer's members: "name", then "link" (both
    /// looked up by name), then the others in the order of their keys, as
    /// QJsonObject keeps them and a walk over it meets them.
    int order = 0;
    static constexpr int firstWalkedOrder = 2;

    /// Its value is an object whose "id" and "type" members are read.
    bool readsIdAndType() const { return kind == CompanyInfo || kind == Resume || kind == Investor; }
    /// Its presence alone counts, whatever its value.
    bool presenceOnly() const { return kind == Presence; }
};

/// The reading of a member of an answer by its key; nullptr for a key that
/// answers do not have (it is ignored).
const LinkKey* linkKey(QStringView key);
const LinkKey* linkKey(QByteArrayView utf8Key);

/// Applies one member of an answer; `id` and `type` are the members of its
/// value where `key.readsIdAndType()` (else Undefined). Texts are moved out.
void applyLinkMember(Link& link, const LinkKey& key, Value& value, const Value& id, const Value& type,
                     QStringList& warnings);

/// The messages about a story whose "passages" is not an array, about a
/// passage that is not an object, about its "links"
/// when they are not an array, and about an answer that is not an object.
QString passagesNotArray();
QString passageNotObject();
QString linksNotArray();
QString answerNotObject();

/// Prints `warnings` on the console after the place they are about: the
/// passage named `passage` and, when `answer` >= 0, its answer at that index.
void report(const QString& passage, int answer, const QStringList& warnings);

} // namespace StoryFields
