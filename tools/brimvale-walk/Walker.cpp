#include "Walker.h"

#include "game/rules/RentRules.h"
#include "game/rules/ShopRules.h"
#include "hiring/HiringRules.h"
#include "platform/KeyValueStore.h"
#include "story/ShopCategories.h"
#include "story/StorageManager.h"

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

} // namespace

Walker::Walker(Options options) : m_options(options) {}

Walker::Report Walker::run()
{
    m_report = Report();
    for (int walk = 0; walk < m_options.walks; ++walk) {
        m_random.seed(m_options.seed + quint32(walk) * 7919u);
        freshInstall();
        m_hireButton = false;
        m_ended = false;
        m_trail.clear();
        ++m_report.walks;
        walkOnce(walk);
    }
    QStringList unreached;
    for (const Level& level : state().levels()) {
        if (!m_report.reached.contains(level.name))
            unreached.append(level.name);
    }
    m_report.unreached = unreached;
    return m_report;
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
        const QString current = state().currentLevel();
        const Level* level = Level::find(current);
        if (!level) {
            m_report.stuck.append({walk, current, QStringLiteral("the story is at a passage that does not exist"), m_trail});
            return Step::Stuck;
        }
        m_report.reached.insert(current);
        ++m_report.steps;

        // Every way on the player has here, in a random order: the answers,
        // and the hire button while it is up.
        QList<int> choices(level->links.size());
        std::iota(choices.begin(), choices.end(), 0);
        if (m_hireButton)
            choices.append(-1);
        std::shuffle(choices.begin(), choices.end(), m_random);

        bool moved = false;
        for (int choice : choices) {
            moved = choice < 0 ? tryHire() : tryAnswer(choice);
            if (moved)
                break;
        }
        checkBalances(walk);
        if (m_ended) {
            ++m_report.endings;
            return Step::Ended;
        }
        if (!moved) {
            const QString why = level->links.isEmpty() && !m_hireButton
                                    ? QStringLiteral("no answers and nothing else to do")
                                    : QStringLiteral("no answer the player can afford, and no other way on");
            m_report.stuck.append({walk, current, why, m_trail});
            return Step::Stuck;
        }
    }
    ++m_report.cutShort;
    return Step::Moved;
}

bool Walker::tryAnswer(int index)
{
    const QString before = state().currentLevel();
    const StoryRules::Tap tap = StoryRules::tap(index);
    switch (tap.kind) {
    case StoryRules::Tap::Kind::Ignored:
        return false;
    case StoryRules::Tap::Kind::MoreGames:
        return false; // a look at other games; the story stays
    case StoryRules::Tap::Kind::TopUp:
        ++m_report.topUps;
        return false;
    case StoryRules::Tap::Kind::StartOver:
        note(QStringLiteral("%1 -> (start over)").arg(before));
        StoryRules::startOver();
        m_hireButton = false;
        m_ended = true;
        return true;
    case StoryRules::Tap::Kind::Apply:
        break;
    }
    note(QStringLiteral("%1 -> answer %2").arg(before).arg(index));
    if (!follow(StoryRules::apply(tap.link))) {
        // The step went nowhere after all (an empty shop, say): the player is
        // back on the passage they were on.
        state().setCurrentLevel(before);
        return false;
    }
    return true;
}

bool Walker::follow(const StoryRules::Applied& applied)
{
    using Kind = StoryRules::Applied::Kind;
    // The passage the link was applied to was on screen, even when it hands
    // over to a map, a shop or the hire button at once.
    if (applied.kind != Kind::Nothing)
        m_report.reached.insert(applied.level);
    switch (applied.kind) {
    case Kind::Nothing:
        return true; // currentLevel names no passage: reported as stuck next
    case Kind::Shop:
        ++m_report.shopVisits;
        return shop();
    case Kind::CityMap:
        rentOffice();
        return true;
    case Kind::Brand:
        return true;
    case Kind::Hiring:
        m_hireButton = true;
        return true;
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

bool Walker::shop()
{
    // Anything the shop sells, in any category, that the player can pay for:
    // the story's shop tests the funds but charges nothing.
    QList<Product> affordable;
    for (int c = 0; c < ShopCategories::count; ++c) {
        for (const Product& p : ShopCategories::fromIndex(c)->products()) {
            if (state().canAfford(p.price))
                affordable.append(p);
        }
    }
    if (affordable.isEmpty())
        return false;
    const Product product = affordable.at(int(m_random.bounded(quint32(affordable.size()))));
    const ShopRules::Purchase purchase = ShopRules::purchase(product, true);
    if (purchase.outcome != ShopRules::Purchase::Outcome::Bought)
        return false;
    note(QStringLiteral("bought %1").arg(product.id));
    return !purchase.followUp || follow(*purchase.followUp);
}

void Walker::rentOffice()
{
    const auto& offices = OfficeType::all();
    const OfficeType office = offices.at(m_random.bounded(quint32(offices.size())));
    const RentRules::Rent rent = RentRules::rent(office, true); // the story's map rents for free
    ++m_report.officesRented;
    note(QStringLiteral("rented the %1").arg(office.rawValue()));
    if (rent.followUp)
        follow(*rent.followUp);
}

bool Walker::tryHire()
{
    const Teams kind = HiringRules::nextKindToHire();
    if (!HiringRules::canOpenResume(kind))
        return false;
    QList<Resume> candidates = HiringRules::resumes(kind);
    QList<int> rows(candidates.size());
    std::iota(rows.begin(), rows.end(), 1);
    std::shuffle(rows.begin(), rows.end(), m_random);
    for (int row : rows) {
        const Resume& resume = candidates.at(row - 1);
        const HiringRules::Hire hire = HiringRules::hire(resume, row, true);
        if (hire.outcome != HiringRules::Hire::Outcome::Hired)
            continue;
        ++m_report.hires;
        m_hireButton = false;
        note(QStringLiteral("hired %1").arg(resume.identifier));
        if (hire.followUp)
            follow(*hire.followUp);
        return true;
    }
    return false;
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
