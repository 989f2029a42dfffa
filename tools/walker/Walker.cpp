#include "Walker.h"

#include "core/RentRules.h"
#include "core/ShopRules.h"
#include "core/HiringRules.h"
#include "platform/KeyValueStore.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "core/Team.h"

#include <QJsonObject>

#include <algorithm>
#include <numeric>

namespace {

StorageManager& state()
{
    return StorageManager::shared();
}

// A fresh installation, as far as the game state goes.
void freshInstall()
{
    KeyValueStore::shared().clear();
}

QList<Product> allProducts()
{
    QList<Product> products;
    for (int c = 0; c < ShopCategories::count; ++c)
        products.append(ShopCategories::fromIndex(c)->products());
    return products;
}

// The kinds whose hires sit at the office desks; the mobile kinds are
// bought, not hired, and have no employee of the story.
constexpr Teams::Kind officeKinds[] = {Teams::developers, Teams::designers, Teams::marketers,
                                       Teams::systemadmins};

// Renting, buying or hiring for the story applies a follow-up, which may
// open the map or the shop again; a story whose follow-ups lead back to
// themselves would never hand the player back.
constexpr int maxFollowDepth = 16;

constexpr int cutShortKept = 5;

// The answers a tap on which does nothing, because their link names no
// passage: "answer 2 ("Go on") leads to "Nowhere", which is no passage".
QStringList deadLinks(const Level& level)
{
    QStringList dead;
    for (qsizetype i = 0; i < level.links.size(); ++i) {
        const Link& link = level.links.at(i);
        // An ending or the other games never follow the link.
        if (link.ending() == 1 || link.moreGames() == 1 || link.link.isEmpty() ||
            Level::find(link.targetName()))
            continue;
        dead.append(QStringLiteral("answer %1 (\"%2\") leads to \"%3\", which is no passage")
                        .arg(QString::number(i + 1), link.name, link.targetName()));
    }
    return dead;
}

} // namespace

void Walker::Tally::add(const QString& line)
{
    int& count = counts[line];
    if (count++ == 0)
        lines.append(line);
}

int Walker::Report::stuckWalks() const
{
    int walks = 0;
    for (const Stuck& stop : stuck)
        walks += stop.walks;
    return walks;
}

Walker::Walker(Options options) : m_options(options) {}

Walker::Report Walker::run()
{
    m_report = Report();
    m_report.officeCount = int(OfficeType::all().size());
    m_report.employeeCount = Team::count;
    m_report.productCount = int(allProducts().size());
    m_dearestPassage = 0;
    for (const Level& level : state().levels())
        m_dearestPassage = std::max(m_dearestPassage, -level.money);
    for (int walk = 0; walk < m_options.walks; ++walk) {
        m_random.seed(m_options.seed + quint32(walk) * 7919u);
        freshInstall();
        m_ended = false;
        m_relaunchDue = false;
        m_relaunchedThisWalk = false;
        m_replacedThisWalk = false;
        m_followDepth = 0;
        m_circle.clear();
        m_trail.clear();
        ++m_report.walks;
        walkOnce(walk);
    }
    for (const Level& level : state().levels()) {
        if (!m_report.reached.contains(level.name))
            m_report.unreached.append(level.name);
    }
    listWhatWasNeverChosen();
    return m_report;
}

void Walker::listWhatWasNeverChosen()
{
    for (OfficeType office : OfficeType::all()) {
        if (!m_report.offices.contains(office.rawValue()))
            m_report.neverRented.append(office.rawValue());
    }
    for (Team member : Team::all()) {
        if (!m_report.employees.contains(member.rawValue()))
            m_report.neverHired.append(member.rawValue());
    }
    for (const Product& product : allProducts()) {
        if (!m_report.products.contains(product.id))
            m_report.neverBought.append(product.id);
    }
}

bool Walker::chance(double probability)
{
    return probability > 0 && m_random.generateDouble() < probability;
}

template <typename IsNew> QList<int> Walker::order(int count, IsNew isNew)
{
    QList<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    std::shuffle(indexes.begin(), indexes.end(), m_random);
    if (chance(m_options.preferNewChance))
        std::stable_partition(indexes.begin(), indexes.end(), isNew);
    return indexes;
}

void Walker::addStuck(int walk, const QString& passage, const QString& why)
{
    for (Stuck& stop : m_report.stuck) {
        if (stop.passage == passage && stop.why == why) {
            ++stop.walks;
            return;
        }
    }
    m_report.stuck.append({walk, passage, why, m_trail});
}

QString Walker::whyStuck(const Level& level, bool hireButton) const
{
    const QStringList dead = deadLinks(level);
    if (!dead.isEmpty()) {
        QString why = QStringLiteral("dead link: ") + dead.join(QStringLiteral("; "));
        if (dead.size() < level.links.size() || hireButton)
            why += QStringLiteral("; no other answer the player can afford, and no other way on");
        return why;
    }
    if (level.links.isEmpty() && !hireButton)
        return QStringLiteral("no answers and nothing else to do");
    return QStringLiteral("no answer the player can afford, and no other way on");
}

void Walker::note(const QString& what)
{
    m_trail.append(what);
    if (m_trail.size() > 12)
        m_trail.removeFirst();
}

Walker::Step Walker::walkOnce(int walk)
{
    for (int step = 0; step < m_options.maxSteps; ++step) {
        m_relaunchedThisStep = false;
        const QString current = state().currentLevel();
        const Level* level = Level::find(current);
        if (!level) {
            addStuck(walk, current, QStringLiteral("the story is at a passage that does not exist"));
            return Step::Stuck;
        }
        // The first visit of a passage in the run closes and reopens the
        // game there, whatever the seed; every walk that gets to an ending
        // does so at least once: at the latest where it could end.
        const bool canEnd = std::any_of(level->links.begin(), level->links.end(),
                                        [](const Link& link) { return link.ending() == 1; });
        if (m_relaunchDue || !m_report.relaunchedAt.contains(current) || chance(m_options.relaunchChance) ||
            (canEnd && !m_relaunchedThisWalk)) {
            relaunch();
            const QString way = wayOnAfterRelaunch(*level);
            note(QStringLiteral("(closed and reopened the game at %1: %2)")
                     .arg(current, way.isEmpty() ? QStringLiteral("nothing to go on with") : way));
            if (way.isEmpty()) {
                // A passage without answers, or whose answers lead nowhere,
                // stops the story relaunch or not, and is told as such; a
                // map passage, which play leaves for the map at once, is
                // stuck only for the player coming back to it.
                const bool relaunchOnly =
                    level->office || (!level->links.isEmpty() && deadLinks(*level).isEmpty());
                addStuck(walk, current,
                         relaunchOnly
                             ? QStringLiteral("after a relaunch: no answer, no hire button, no map and "
                                              "no shop to go on with")
                             : whyStuck(*level, false));
                return Step::Stuck;
            }
        }
        m_report.reached.insert(current);
        ++m_report.steps;
        maybeReplaceMember();

        // Every way on the player has here, in a random order: the answers,
        // and the hire button when the passage offers it.
        const bool hireButton = HiringRules::offersHire();
        QList<int> choices(level->links.size());
        std::iota(choices.begin(), choices.end(), 0);
        if (hireButton)
            choices.append(-1);
        std::shuffle(choices.begin(), choices.end(), m_random);

        bool moved = false;
        for (int choice : choices) {
            moved = choice < 0 ? tryHire() : tryAnswer(choice);
            if (moved)
                break;
        }
        checkBalances(walk);
        if (!m_circle.isEmpty()) {
            addStuck(walk, state().currentLevel(), m_circle);
            return Step::Stuck;
        }
        if (m_ended) {
            ++m_report.endings;
            return Step::Ended;
        }
        if (!moved) {
            addStuck(walk, current, whyStuck(*level, hireButton));
            return Step::Stuck;
        }
    }
    ++m_report.cutShort;
    if (m_report.cutShortWalks.size() < cutShortKept)
        m_report.cutShortWalks.append({walk, state().currentLevel(),
                                       QStringLiteral("no ending after %1 steps").arg(m_options.maxSteps),
                                       m_trail});
    return Step::Moved;
}

void Walker::relaunch()
{
    // A restart has the saved game and nothing else: the store is opened
    // afresh from what it saved, and everything the screens would show is
    // read from it again (the walker keeps nothing that could differ).
    KeyValueStore& store = KeyValueStore::shared();
    const QJsonObject saved = store.snapshot();
    store.useMemoryOnly();
    KeyValueStore::Transaction transaction(store);
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        if (it->isBool())
            store.setBoolean(it.key(), it->toBool());
        else if (it->isDouble())
            store.setInteger(it.key(), it->toInteger());
        else
            store.setText(it.key(), it->toString());
    }
    transaction.commit();
    if (store.snapshot() != saved)
        m_report.faults.add(QStringLiteral("the saved game came back different after a relaunch at \"%1\"")
                                .arg(state().currentLevel()));
    m_relaunchDue = false;
    m_relaunchedThisStep = true;
    m_relaunchedThisWalk = true;
    ++m_report.relaunches;
    m_report.relaunchedAt.insert(state().currentLevel());
}

QString Walker::wayOnAfterRelaunch(const Level& level) const
{
    if (HiringRules::offersHire())
        return QStringLiteral("the hire button");
    for (const Link& link : level.links) {
        if (link.ending() == 1)
            return QStringLiteral("an ending answer");
        if (link.moreGames() == 1)
            continue; // the story stays
        if (!link.shop.isEmpty())
            return QStringLiteral("a shop answer");
        if (link.link.isEmpty()) {
            // Applied to the passage itself: only the map moves the story on.
            if (level.office)
                return QStringLiteral("the map");
            continue;
        }
        if (const Level* target = Level::find(link.targetName()))
            return target->office ? QStringLiteral("the map") : QStringLiteral("an answer");
    }
    return {};
}

bool Walker::quitsHere(const QString& screen, const QString& passage)
{
    // A passage the story leaves at once for the map is never where a step
    // begins: it is relaunched at with the map open. Otherwise a player who
    // has just come back goes through with it.
    const bool firstTime = !m_report.relaunchedAt.contains(passage);
    if (!firstTime && (m_relaunchedThisStep || !chance(m_options.relaunchChance)))
        return false;
    note(QStringLiteral("(closed the game with %1 open)").arg(screen));
    m_relaunchDue = true;
    ++m_report.relaunchesMidStep;
    return true;
}

bool Walker::tryAnswer(int index)
{
    const QString before = state().currentLevel();
    const QString name = Level::find(before)->links.at(index).name;
    // The tap and the link it applies are one step, saved together, as on
    // the game screen.
    const StoryRules::Step step = StoryRules::answer(index);
    switch (step.tap.kind) {
    case StoryRules::Tap::Kind::Ignored:
        return false;
    case StoryRules::Tap::Kind::MoreGames:
        return false; // a look at other games; the story stays
    case StoryRules::Tap::Kind::TopUp:
        ++m_report.topUps;
        return false;
    case StoryRules::Tap::Kind::StartOver:
        note(QStringLiteral("%1 -> \"%2\" (start over)").arg(before, name));
        StoryRules::startOver();
        m_ended = true;
        return true;
    case StoryRules::Tap::Kind::Apply:
        break;
    }
    note(QStringLiteral("%1 -> \"%2\"").arg(before, name));
    // False only when the shop had nothing to sell; a shop answer leaves the
    // story where it was.
    return step.applied && follow(*step.applied);
}

bool Walker::follow(const StoryRules::Applied& applied)
{
    using Kind = StoryRules::Applied::Kind;
    if (m_followDepth >= maxFollowDepth) {
        m_circle = QStringLiteral("the follow-ups lead round and round, last to \"%1\"").arg(applied.level);
        return true;
    }
    // The passage the link was applied to was on screen, even when it hands
    // over to a map, a shop or the hire button at once.
    if (applied.kind != Kind::Nothing)
        m_report.reached.insert(applied.level);
    switch (applied.kind) {
    case Kind::Nothing:
        return true; // currentLevel names no passage: reported as stuck next
    case Kind::Shop:
        ++m_report.shopVisits;
        if (quitsHere(QStringLiteral("the shop"), applied.level))
            return true;
        return shop(applied.shopIndex);
    case Kind::CityMap:
        if (!quitsHere(QStringLiteral("the map"), applied.level))
            rentOffice();
        return true;
    case Kind::Brand:
        return true;
    case Kind::Hiring:
        return true; // the hire button: the next step reads it from the store
    case Kind::TopUp:
        // Short for the passage now current (a follow-up): the game shows it
        // and the player goes on from there.
        ++m_report.topUps;
        return true;
    case Kind::Plain:
        return true;
    }
    return true;
}

bool Walker::followUp(const StoryRules::Applied& applied)
{
    ++m_followDepth;
    const bool moved = follow(applied);
    --m_followDepth;
    return moved;
}

bool Walker::shop(int categoryIndex)
{
    // What the product browser sells for the story: the products of the
    // category the answer opened the shop on whose card is on offer (the
    // one bought and those of the other line take no taps), through the
    // unlock button's own step. The purchase tests the funds but charges
    // nothing; the product's follow-up passage charges what its card says.
    const auto category = ShopCategories::fromIndex(categoryIndex);
    if (!category)
        return false;
    const QList<Product> products = category->products();
    const ShopRules::Visit visit = ShopRules::Visit::story(categoryIndex);
    const QList<int> tries =
        order(int(products.size()), [&](int i) { return !m_report.products.contains(products.at(i).id); });
    for (int i : tries) {
        const Product& product = products.at(i);
        if (ShopRules::cardState(product) != ShopRules::CardState::Offer)
            continue;
        const QString before = state().currentLevel();
        const qint64 funds = state().spendableFunds();
        const ShopRules::Purchase purchase = m_game.unlock(product, visit);
        if (purchase.outcome != ShopRules::Purchase::Outcome::Bought)
            continue;
        m_report.products.insert(product.id);
        note(QStringLiteral("bought %1").arg(product.id));
        const qint64 charged = funds - state().spendableFunds();
        if (charged != product.price)
            m_report.faults.add(
                QStringLiteral("buying %1 for the story at \"%2\" cost %3 (follow-up \"%4\"), "
                               "its card says %5")
                    .arg(product.id, before, QString::number(charged), state().currentLevel(),
                         QString::number(product.price)));
        return !purchase.followUp || followUp(*purchase.followUp);
    }
    return false;
}

void Walker::rentOffice()
{
    const auto& offices = OfficeType::all();
    const OfficeType office = offices.at(order(int(offices.size()), [&](int i) {
                                             return !m_report.offices.contains(offices.at(i).rawValue());
                                         }).first());
    const RentRules::Rent rent = RentRules::rent(office, true); // the story's map rents for free
    ++m_report.rents;
    m_report.offices.insert(office.rawValue());
    note(QStringLiteral("rented the %1").arg(office.rawValue()));
    if (rent.followUp)
        followUp(*rent.followUp);
}

const QList<Resume>& Walker::candidatesOf(Teams kind)
{
    auto known = m_candidates.find(kind.rawValue());
    if (known == m_candidates.end())
        known = m_candidates.insert(kind.rawValue(), HiringRules::resumes(kind));
    return *known;
}

bool Walker::tryHire()
{
    const Teams kind = HiringRules::nextKindToHire();
    if (!HiringRules::canOpenResume(kind))
        return false;
    const QList<Resume>& candidates = candidatesOf(kind);
    const QList<int> tries = order(int(candidates.size()), [&](int i) {
        return !m_report.employees.contains(candidates.at(i).identifier);
    });
    for (int i : tries) {
        const Resume& resume = candidates.at(i);
        const HiringRules::Hire hire = HiringRules::hire(resume, i + 1, true);
        if (hire.outcome != HiringRules::Hire::Outcome::Hired)
            continue;
        ++m_report.hires;
        m_report.employees.insert(resume.identifier);
        note(QStringLiteral("hired %1").arg(resume.identifier));
        if (hire.followUp)
            followUp(*hire.followUp);
        return true;
    }
    return false;
}

void Walker::maybeReplaceMember()
{
    if (m_replacedThisWalk || !chance(m_options.replaceChance))
        return;
    // From the office's team screen: any kind someone is hired for, any
    // other candidate of it.
    QList<Teams> kinds;
    for (Teams::Kind k : officeKinds) {
        if (HiringRules::hired(k) && HiringRules::canOpenResume(k))
            kinds.append(k);
    }
    if (kinds.isEmpty())
        return;
    const Teams kind = kinds.at(int(m_random.bounded(quint32(kinds.size()))));
    const QString incumbent = *HiringRules::hired(kind);
    const QList<Resume>& candidates = candidatesOf(kind);
    const QList<int> tries = order(int(candidates.size()), [](int) { return true; });
    for (int i : tries) {
        const Resume& resume = candidates.at(i);
        if (resume.identifier == incumbent)
            continue;
        const auto price = HiringRules::price(resume.type, i + 1);
        const qint64 funds = state().spendableFunds();
        if (price && funds - price->price < m_dearestPassage)
            continue;
        const QString before = state().currentLevel();
        const HiringRules::Hire hire = HiringRules::hire(resume, i + 1, false);
        if (hire.outcome != HiringRules::Hire::Outcome::Hired)
            continue;
        ++m_report.replacements;
        m_replacedThisWalk = true;
        note(QStringLiteral("replaced %1 with %2 from the office").arg(incumbent, resume.identifier));
        const QString what =
            QStringLiteral("replacing %1 with %2 at \"%3\"").arg(incumbent, resume.identifier, before);
        if (state().currentLevel() != before || hire.followUp)
            m_report.faults.add(
                QStringLiteral("%1 moved the story to \"%2\"").arg(what, state().currentLevel()));
        if (price && state().spendableFunds() != funds - price->price)
            m_report.faults.add(QStringLiteral("%1 charged %2 instead of %3")
                                    .arg(what, QString::number(funds - state().spendableFunds()),
                                         QString::number(price->price)));
        return;
    }
}

void Walker::checkBalances(int walk)
{
    const qint64 money = state().totalMoney();
    const qint64 subscribers = state().subscribers();
    m_report.lowestMoney = std::min(m_report.lowestMoney, money);
    m_report.highestMoney = std::max(m_report.highestMoney, money);
    m_report.highestSubscribers = std::max(m_report.highestSubscribers, subscribers);
    if (money < m_options.saneLow || money > m_options.saneHigh || subscribers < 0 ||
        subscribers > m_options.saneHigh) {
        if (m_report.insane.size() < 20)
            m_report.insane.append(QStringLiteral("walk %1 at \"%2\": money %3, subscribers %4")
                                       .arg(walk)
                                       .arg(state().currentLevel())
                                       .arg(money)
                                       .arg(subscribers));
    }
}
