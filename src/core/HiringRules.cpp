/*
 * Answers hiring questions from a fixed per-kind table plus the stored game state: which keys a
 * kind uses, what each candidate row costs, who is hired, and which kinds and résumés are open.
 * Candidates come from JSONManager's Biography document, which is read afresh on each call to
 * resumes. All state goes through the shared StorageManager. hire is the one path that writes: it
 * pays through pay, stores the identifier under the kind's hire key, and asks StoryRules for a
 * follow-up when the story opened the screen.
 */
#include "core/HiringRules.h"

#include "platform/Strings.h"
#include "core/JSONManager.h"
#include "core/StorageManager.h"

#include <QJsonArray>

#include <array>

namespace {

StorageManager& state()
{
    return StorageManager::shared();
}

// One row per kind: the keys it is stored and shown under, its three candidate prices as {price,
// stability gain}, and the stored values that hiredPlace matches.
struct KindInfo {
    const char* hireKey;
    const char* passageKey; // nullptr: the story never offers the kind
    const char* alertKey;
    std::array<HiringRules::Price, 3> prices;
    // The stored values that stand for the second and third candidate, in
    // English and in Russian; anything else is the first.
    std::array<const char16_t*, 2> place1;
    std::array<const char16_t*, 2> place2;
};

// Indexed by Teams::Kind.
const std::array<KindInfo, Teams::count>& kinds()
{
    // A function-local static, built on first use; its order must match Teams::Kind, since info
    // indexes it by kind() directly.
    static const std::array<KindInfo, Teams::count> table = {{
        {"developer",
         "shop_developers_continue",
         "notAvailable_developers",
         {{{15000, 1}, {50000, 5}, {100000, 10}}},
         {u"jensenchen", u"дженсенчен"},
         {u"ryanpeters", u"райанпитерс"}},
        {"designer",
         "shop_designers_continue",
         "notAvailable_designers",
         {{{5000, 1}, {15000, 3}, {25000, 7}}},
         {u"chuckallen", u"чакаллен"},
         {u"sandylester", u"сэндилестер"}},
        {"marketer",
         "shop_marketers_continue",
         "notAvailable_marketers",
         {{{10000, 1}, {14000, 5}, {21000, 10}}},
         {u"stevehurley", u"стивхёрли"},
         {u"bazglass", u"базгласс"}},
        {"systemAdmin",
         "shop_system_continue",
         "notAvailable_system",
         {{{5000, 5}, {10000, 10}, {15000, 15}}},
         {u"stevechong", u"стивчонг"},
         {u"omarbhatt", u"омарбхатт"}},
        {"mobileDesigners",
         nullptr,
         "notAvailable_mobileDesigners",
         {{{1500000, 5}, {3000000, 10}, {6000000, 15}}},
         {u"lesliestevens", u"леслистивенс"},
         {u"stevieavery", u"стивен“стиви”эйвери"}},
        {"mobileDevelopers",
         nullptr,
         "notAvailable_mobileDevelopers",
         {{{1000000, 5}, {1500000, 10}, {2000000, 15}}},
         {u"Experienced", u"Опытные"},
         {u"Experts", u"Профессионалы"}},
    }};
    return table;
}

const KindInfo& info(Teams kind)
{
    return kinds()[size_t(kind.kind())];
}

bool isStored(const QString& key)
{
    return state().text(key).has_value();
}

// False for any kind without a passage key, so the mobile entries are never at their passage;
// otherwise the current level must equal the localized text of the key, not the key itself.
bool atPassage(Teams kind)
{
    const auto key = HiringRules::passageKey(kind);
    return key && state().currentLevel() == Strings::localized(*key);
}

} // namespace

QList<Resume> HiringRules::resumes(Teams kind)
{
    return readResumes(JSONManager::shared().resumes(kind.rawValue()));
}

QList<Resume> HiringRules::readResumes(const QJsonValue& list)
{
    QList<Resume> records;
    const QJsonArray array = list.toArray(); // anything else reads as empty
    for (const QJsonValue& element : array) {
        auto record = Resume::fromJson(element);
        // The first element Resume::fromJson rejects ends the list, so the records after it are
        // dropped, not skipped.
        if (!record)
            break;
        records.append(std::move(*record));
    }
    return records;
}

std::optional<HiringRules::Price> HiringRules::price(const QString& type, int row)
{
    const auto kind = Teams::fromRawValue(type);
    // Rows are 1-based: row 2 reads prices[1], which in the first table entry is {50000, 5}; row
    // 0, row 4 and an unknown type give none.
    if (!kind || row < 1 || row > 3)
        return std::nullopt;
    return info(*kind).prices[size_t(row - 1)];
}

QString HiringRules::hireKey(Teams kind)
{
    return QString::fromLatin1(info(kind).hireKey);
}

std::optional<QString> HiringRules::passageKey(Teams kind)
{
    if (const char* key = info(kind).passageKey)
        return QString::fromLatin1(key);
    return std::nullopt;
}

QString HiringRules::alertKey(Teams kind)
{
    return QString::fromLatin1(info(kind).alertKey);
}

std::optional<QString> HiringRules::hired(Teams kind)
{
    return state().text(hireKey(kind));
}

bool HiringRules::canSwitchTo(Teams kind)
{
    // The mobile kinds open without any hire; every other kind opens once its hire key holds a
    // value, whatever that value is.
    switch (kind.kind()) {
    case Teams::mobile_designers:
    case Teams::mobile_developers:
        return true;
    default:
        return hired(kind).has_value();
    }
}

HiringRules::KindTap HiringRules::tapKind(Teams tapped, Teams listed, Teams openedFor)
{
    if (tapped == listed)
        return KindTap::Stays;
    // openedFor lets the kind the screen was opened for switch back in while it is still unhired,
    // and so fails canSwitchTo.
    if (canSwitchTo(tapped) || tapped == openedFor)
        return KindTap::Switches;
    return KindTap::Locked;
}

bool HiringRules::canOpenResume(Teams kind)
{
    // All four hire keys are read before the switch, and only their presence counts. Designers
    // need a developer, system administrators need a marketer, and the mobile kinds need a system
    // administrator, while a stored designer also opens marketers.
    const bool developer = isStored(StorageKeys::developer);
    const bool designer = isStored(StorageKeys::designer);
    const bool marketer = isStored(StorageKeys::marketer);
    const bool systemAdmin = isStored(StorageKeys::systemAdmin);
    switch (kind.kind()) {
    case Teams::developers:
        return atPassage(kind) || developer;
    case Teams::designers:
        return (atPassage(kind) || designer) && developer;
    case Teams::marketers:
        return atPassage(kind) || marketer || designer;
    case Teams::systemadmins:
        return (atPassage(kind) || systemAdmin) && marketer;
    case Teams::mobile_designers:
    case Teams::mobile_developers:
        return systemAdmin;
    }
    return false;
}

qint64 HiringRules::hiredPlace(Teams kind, const QString& stored)
{
    const KindInfo& k = info(kind);
    // English and Russian spellings are both matched exactly and case-sensitively; in the first
    // table entry a stored "ryanpeters" gives 2, and any unlisted value gives 0.
    for (const char16_t* value : k.place1) {
        if (stored == QStringView(value))
            return 1;
    }
    for (const char16_t* value : k.place2) {
        if (stored == QStringView(value))
            return 2;
    }
    return 0;
}

bool HiringRules::isHired(Teams kind, qint64 id)
{
    const auto stored = hired(kind);
    // Nothing stored gives false even for id 0, although an unknown stored value counts as place
    // 0.
    return stored && hiredPlace(kind, *stored) == id;
}

Teams HiringRules::kindOf(Team member)
{
    switch (member.member()) {
    case Team::jackpage:
    case Team::jensenchen:
    case Team::ryanpeters:
        return Teams::developers;
    case Team::sallyellison:
    case Team::chuckallen:
    case Team::sandylester:
        return Teams::designers;
    case Team::gregrandolph:
    case Team::stevechong:
    case Team::omarbhatt:
        return Teams::systemadmins;
    case Team::jeffbreen:
    case Team::stevehurley:
    case Team::bazglass:
        return Teams::marketers;
    }
    // Reached only for a member value that none of the cases list; it falls back to developers.
    return Teams::developers;
}

std::optional<Resume> HiringRules::resumeOf(Team member)
{
    const QList<Resume> candidates = resumes(kindOf(member));
    // Matches the identifier against the member's raw value, so the member's position in the list
    // does not matter; a list cut short by readResumes can miss them.
    for (const Resume& candidate : candidates) {
        if (candidate.identifier == member.rawValue())
            return candidate;
    }
    return std::nullopt;
}

Teams HiringRules::nextKindToHire()
{
    // The checks run in order and each later hire overrides the earlier ones, so a developer and a
    // marketer with no designer give system administrators.
    Teams kind = Teams::developers;
    if (state().developer())
        kind = Teams::designers;
    if (state().designer())
        kind = Teams::marketers;
    if (state().marketer())
        kind = Teams::systemadmins;
    return kind;
}

HiringRules::Payment HiringRules::pay(qint64 price, qint64 stabilityGain, bool openedByStory)
{
    // Funds are tested even when the story pays, so a free hire can still come back Short.
    if (!state().canAfford(price))
        return Payment::Short;
    if (openedByStory)
        return Payment::Free;
    // Money is debited before stability is added; a Free hire reaches neither step.
    state().debitMoneyFirst(price);
    state().addStability(stabilityGain);
    return Payment::Charged;
}

HiringRules::Hire HiringRules::hire(const Resume& resume, int row, bool openedByStory)
{
    const auto kind = Teams::fromRawValue(resume.type);
    if (!kind)
        return {Hire::Outcome::UnknownKind, std::nullopt, std::nullopt};
    // Rows outside 1 to 3 have no price, so the hire goes through without payment or stability
    // gain.
    if (const auto cost = price(resume.type, row)) {
        if (pay(cost->price, cost->stabilityGain, openedByStory) == Payment::Short)
            return {Hire::Outcome::Short, kind, std::nullopt};
    }
    // Written only once payment has not come back Short; a Short outcome leaves storage untouched
    // but still reports the kind.
    state().setText(hireKey(*kind), resume.identifier);
    Hire result{Hire::Outcome::Hired, kind, std::nullopt};
    // The follow-up is applied only for hires the story opened; a hire made while browsing never
    // moves the story.
    if (openedByStory)
        result.followUp = StoryRules::onDidHireTeam(resume.identifier);
    return result;
}

bool HiringRules::offersHire()
{
    // nextKindToHire only ever gives one of the four non-mobile kinds, and the button shows only
    // when the current level is that kind's passage.
    return atPassage(nextKindToHire());
}
