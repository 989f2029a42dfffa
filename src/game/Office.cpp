/*
 * Office scene drawn from Game state: hires per team kind, office type, company and computer tier.
 * The constructor registers the Human, CEO and Desk node classes for scene files. The first
 * didMove runs configureScene, which looks up nodes, lays out the desks, sets the computers and
 * starts the CEO nodding. Public calls such as showHireButton, showCompanyLogotype, setComputers
 * and the badge fades re-read Game when they act. handleTap turns taps into didTapComputer,
 * didTapHire or didTapEmployee. Any node may be missing from the scene file, and each method skips
 * the ones it cannot find.
 */
#include "Office.h"

#include "CEO.h"
#include "Human.h"
#include "game/Desk.h"
#include "platform/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/scene/Action.h"
#include "platform/ui/scene/LabelNode.h"
#include "platform/ui/scene/SpriteNode.h"
#include "core/Game.h"
#include "core/Teams.h"

namespace {

// Scenes and nodes both look up their direct children by name.
template <typename T, typename Parent>
T* find(const Parent* parent, const char* name)
{
    // qobject_cast makes a node of the wrong class come back null, the same as a missing one.
    return parent ? qobject_cast<T*>(parent->childNode(QString::fromLatin1(name))) : nullptr;
}

// Drops null entries, so callers can loop over the result without checks.
QList<SpriteNode*> present(std::initializer_list<SpriteNode*> nodes)
{
    QList<SpriteNode*> list;
    for (SpriteNode* n : nodes) {
        if (n)
            list.append(n);
    }
    return list;
}

// Played in order at 0.05 s each, so one puff lasts 0.4 s before the smoke hides.
const char* const smokeFrames[] = {"sprites_smoke_02", "sprites_smoke_03", "sprites_smoke_04", "sprites_smoke_05",
                                   "sprites_smoke_06", "sprites_smoke_07", "sprites_smoke_08", "sprites_smoke_09"};

} // namespace

Office::Office(const Game& game, QObject* parent) : Scene(QSizeF(), parent), m_game(game)
{
    registerNodeClasses();
}

void Office::registerNodeClasses()
{
    // The flag is a function-local static shared by every Office, so the node classes are
    // registered once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    Scene::registerNodeClass(QStringLiteral("Human"), [] { return new Human; });
    Scene::registerNodeClass(QStringLiteral("CEO"), [] { return new CEO; });
    Scene::registerNodeClass(QStringLiteral("Desk"), [] { return new Desk; });
}

void Office::didMove(SceneView* view)
{
    Scene::didMove(view);
    // Later didMove calls skip setup, which would otherwise restart the badge loops and rerun the
    // lookups.
    if (!m_configured) {
        m_configured = true;
        configureScene();
    }
}

void Office::configureScene()
{
    setupNodes();
    updateEmployees();
    // With no tier stored, 3 is passed. setComputers treats it as out of range and hides every
    // computer.
    setComputers(m_game.computerTier().value_or(3));
    if (ceo)
        ceo->animate();
}

void Office::setupNodes()
{
    wall_top = find<SpriteNode>(this, "wall_top");
    office_small_clock = find<SpriteNode>(this, "office_small_clock");
    office_small_window = find<SpriteNode>(this, "office_small_window");
    office_small_flowers = find<SpriteNode>(this, "office_small_flowers");
    office_small_wardrobe = find<SpriteNode>(this, "office_small_wardrobe");
    office_small_leftBoard = find<SpriteNode>(this, "office_small_leftBoard");
    office_large_frame = find<SpriteNode>(this, "office_large_frame");
    office_large_flowers = find<SpriteNode>(this, "office_large_flowers");
    office_large_wardrobe = find<SpriteNode>(this, "office_large_wardrobe");
    office_large_rightBoard = find<SpriteNode>(this, "office_large_rightBoard");
    office_large_leftWindows = find<SpriteNode>(this, "office_large_leftWindows");
    office_large_rightWindows = find<SpriteNode>(this, "office_large_rightWindows");
    office_large_airConditioner = find<SpriteNode>(this, "office_large_airConditioner");
    office_garage_pump = find<SpriteNode>(this, "office_garage_pump");
    office_garage_gates = find<SpriteNode>(this, "office_garage_gates");
    office_garage_board = find<SpriteNode>(this, "office_garage_board");
    office_garage_wheel = find<SpriteNode>(this, "office_garage_wheel");
    office_garage_tools = find<SpriteNode>(this, "office_garage_tools");
    office_garage_bicycle = find<SpriteNode>(this, "office_garage_bicycle");
    logotype_filmflix = find<SpriteNode>(this, "logotype_filmflix");
    logotype_cineplus = find<SpriteNode>(this, "logotype_cineplus");
    logotype_movietv = find<SpriteNode>(this, "logotype_movietv");
    smoke = find<SpriteNode>(this, "smoke");
    ceo = find<CEO>(this, "ceo_table");
    developer_table = find<SpriteNode>(this, "developer");
    designer_table = find<SpriteNode>(this, "designer");
    marketer_table = find<SpriteNode>(this, "marketer");
    admin_table = find<SpriteNode>(this, "admin");
    // Each person is looked up under their table, so a missing table also leaves the person null.
    developer_human = find<Human>(developer_table, "developer_human");
    designer_human = find<Human>(designer_table, "designer_human");
    marketer_human = find<Human>(marketer_table, "marketer_human");
    admin_human = find<Human>(admin_table, "admin_human");
    view_developer_name = find<SpriteNode>(this, "view_developer_name");
    view_designer_name = find<SpriteNode>(this, "view_designer_name");
    view_marketer_name = find<SpriteNode>(this, "view_marketer_name");
    view_sysAdmin_name = find<SpriteNode>(this, "view_sysAdmin_name");
    developer_name = find<LabelNode>(view_developer_name, "developer_name");
    designer_name = find<LabelNode>(view_designer_name, "designer_name");
    marketer_name = find<LabelNode>(view_marketer_name, "marketer_name");
    sysAdmin_name = find<LabelNode>(view_sysAdmin_name, "sysAdmin_name");
    btn_hire = find<SpriteNode>(this, "btn_hire");

    // Only a warning: every later use checks its node.
    if (!developer_table || !designer_table || !marketer_table || !admin_table || !btn_hire || !smoke)
        qCWarning(lcGame) << "the office scene lacks some of its nodes; what is missing stays away";

    // The smoke stays hidden until a logotype is shown.
    if (smoke)
        smoke->setHidden(true);
    for (LabelNode* label : {developer_name, designer_name, marketer_name, sysAdmin_name}) {
        if (label)
            label->setFontName(QStringLiteral("Manrope-ExtraBold"));
    }
    // Each name badge drifts 8 points down and back, 1 s each way, forever.
    const Action bob = Action::moveBy(0, 8, 1.0);
    for (SpriteNode* badge : {view_developer_name, view_designer_name, view_marketer_name, view_sysAdmin_name}) {
        if (badge)
            badge->run(Action::repeatForever(Action::sequence({bob, bob.reversed()})), QStringLiteral("bob"));
    }
    // The hire button starts invisible. Only showHireButton() fades it in.
    hideHireButton();
    applyOfficeType();
    showCompanyLogotype();
}

// The mobile kinds have no desk here. A null result leaves the hire button where it was.
SpriteNode* Office::tableOf(Teams kind) const
{
    switch (kind.kind()) {
    case Teams::developers:
        return developer_table;
    case Teams::designers:
        return designer_table;
    case Teams::marketers:
        return marketer_table;
    case Teams::systemadmins:
        return admin_table;
    case Teams::mobile_designers:
    case Teams::mobile_developers:
        break;
    }
    return nullptr;
}

QList<SpriteNode*> Office::smallOfficeElements() const
{
    return present({office_small_clock, office_small_window, office_small_flowers, office_small_wardrobe,
                    office_small_leftBoard});
}

QList<SpriteNode*> Office::largeOfficeElements() const
{
    return present({office_large_frame, office_large_flowers, office_large_wardrobe, office_large_rightBoard,
                    office_large_leftWindows, office_large_rightWindows, office_large_airConditioner});
}

QList<SpriteNode*> Office::garageOfficeElements() const
{
    return present({office_garage_pump, office_garage_gates, office_garage_board, office_garage_wheel,
                    office_garage_tools, office_garage_bicycle});
}

// Returns the elements of the two other office types, the ones to hide.
QList<SpriteNode*> Office::otherOfficeElements(OfficeType type) const
{
    switch (type.value()) {
    case OfficeType::garage:
        return smallOfficeElements() + largeOfficeElements();
    case OfficeType::small:
        return garageOfficeElements() + largeOfficeElements();
    case OfficeType::large:
        return smallOfficeElements() + garageOfficeElements();
    }
    return {};
}

// Collects every child named "computer" under the four direct children named after the desks. Any
// node of another class is skipped.
QList<SpriteNode*> Office::computerNodes() const
{
    QList<SpriteNode*> nodes;
    for (SceneNode* child : childNodes()) {
        const QString name = child->name();
        if (name != QLatin1String("designer") && name != QLatin1String("marketer") &&
            name != QLatin1String("developer") && name != QLatin1String("admin"))
            continue;
        for (SceneNode* computer : child->childNodes(QStringLiteral("computer"))) {
            if (auto* sprite = qobject_cast<SpriteNode*>(computer))
                nodes.append(sprite);
        }
    }
    return nodes;
}

void Office::setComputers(int tier)
{
    const QList<SpriteNode*> computers = computerNodes();
    // A tier outside 0 to 2 hides every computer, and nobody starts typing.
    if (tier < 0 || tier > 2) {
        for (SpriteNode* computer : computers)
            computer->setHidden(true);
        return;
    }
    // People type only once computers are shown.
    for (Human* human : {developer_human, designer_human, marketer_human, admin_human}) {
        if (human)
            human->animate();
    }
    static const char* const images[] = {"images_computers_cheap", "images_computers_medium",
                                         "images_computers_expensive"};
    // The sizes and images are both indexed by the tier.
    static const QSizeF sizes[] = {{50, 50}, {59, 64}, {56, 50}};
    for (SpriteNode* computer : computers) {
        computer->setHidden(false);
        computer->setTexture(QString::fromLatin1(images[tier]));
        computer->setSize(sizes[tier]);
        // Only tiers 0 and 2 set a position.
        if (tier == 0)
            computer->setPosition(QPointF(6, 32));
        else if (tier == 2)
            computer->setPosition(QPointF(2, 26));
    }
}

void Office::hideLogotypes()
{
    for (SpriteNode* logo : {logotype_filmflix, logotype_cineplus, logotype_movietv}) {
        if (logo) {
            logo->removeAction(QStringLiteral("logo"));
            logo->setAlpha(0);
        }
    }
}

void Office::showCompanyLogotype(std::function<void()> completion)
{
    // With no company, every logo is hidden and completion runs at once, with no smoke.
    const auto company = m_game.company();
    if (!company) {
        hideLogotypes();
        if (completion)
            completion();
        return;
    }
    SpriteNode* logo = nullptr;
    // A name other than the three brands gives no logo, but the others still hide and the smoke
    // still plays.
    if (*company == QLatin1String("FilmFlix"))
        logo = logotype_filmflix;
    else if (*company == QLatin1String("CinePlus"))
        logo = logotype_cineplus;
    else if (*company == QLatin1String("MovieTV"))
        logo = logotype_movietv;
    // Only the chosen brand's logo stays on the wall.
    for (SpriteNode* other : {logotype_filmflix, logotype_cineplus, logotype_movietv}) {
        if (other && other != logo) {
            other->removeAction(QStringLiteral("logo"));
            other->setAlpha(0);
        }
    }
    // Fades in over 0.5 s under the "logo" key, which hideLogotypes() cancels.
    if (logo)
        logo->run(Action::fadeIn(0.5), QStringLiteral("logo"));
    if (smoke) {
        QStringList frames;
        for (const char* frame : smokeFrames)
            frames << QString::fromLatin1(frame);
        smoke->setHidden(false);
        // The smoke shows, plays its frames once and hides itself through the final action.
        smoke->run(Action::sequence({Action::animateTextures(frames, 0.05), Action::hide()}), QStringLiteral("puff"));
    }
    // completion runs as soon as the actions start, not when they finish.
    if (completion)
        completion();
}

void Office::updateEmployees()
{
    // This local struct hides the Desk node class inside this function.
    struct Desk {
        SpriteNode* table;
        Human* human;
        SpriteNode* badge;
        LabelNode* label;
        std::optional<QString> hired;
    };
    // Each row joins a desk's nodes to the raw value of the member hired for its kind, which is
    // empty when the desk is unfilled.
    const Desk desks[] = {
        {developer_table, developer_human, view_developer_name, developer_name, m_game.hired(Teams::developers)},
        {designer_table, designer_human, view_designer_name, designer_name, m_game.hired(Teams::designers)},
        {marketer_table, marketer_human, view_marketer_name, marketer_name, m_game.hired(Teams::marketers)},
        {admin_table, admin_human, view_sysAdmin_name, sysAdmin_name, m_game.hired(Teams::systemadmins)},
    };
    for (const Desk& desk : desks) {
        // A desk with nobody hired hides its table and its person.
        const bool empty = !desk.hired.has_value();
        if (desk.table)
            desk.table->setHidden(empty);
        if (desk.human)
            desk.human->setHidden(empty);
        // The badge follows the person's hidden state when there is a person, and the hire state
        // otherwise.
        if (desk.badge)
            desk.badge->setHidden(desk.human ? desk.human->isHidden() : empty);
        // The label changes only when the raw value names a Team. Otherwise it keeps its old text.
        if (desk.hired && desk.label) {
            if (const auto member = Team::fromRawValue(*desk.hired))
                desk.label->setText(member->displayName());
        }
    }

    // The hire button waits on the desk of the kind it hires next.
    if (btn_hire) {
        // The button takes the table's position. A kind with no table leaves it in place.
        if (SpriteNode* target = tableOf(m_game.nextKindToHire()))
            btn_hire->setPosition(target->position());
    }

    // The designer's desk dresses its person as their résumé has them.
    if (designer_human) {
        if (const auto designer = m_game.hired(Teams::designers)) {
            if (const auto member = Team::fromRawValue(*designer)) {
                // A missing résumé counts as not female, so the man's images are used.
                const auto resume = m_game.resumeOf(*member);
                const bool female = resume && resume->female;
                qCDebug(lcGame) << "SET DESIGNER TO FEMALE" << female;
                designer_human->setFemale(female);
            }
        }
    }
    // Each person wears the face of the résumé they were hired from; the
    // designer is dressed first, since that changes the head as well.
    for (const Desk& desk : desks) {
        // The face is set after setFemale, so the member's head and hands override the generic
        // images.
        if (!desk.human || !desk.hired)
            continue;
        if (const auto member = Team::fromRawValue(*desk.hired))
            desk.human->showMember(*member);
    }

    // At the start of the game the button is hidden again, though it has just been placed.
    if (m_game.isAtBeginning())
        hideHireButton();
}

void Office::hideHireButton()
{
    if (!btn_hire)
        return;
    // Clears the fade and the bob together, so hiding stops any motion in progress.
    btn_hire->removeAllActions();
    btn_hire->setAlpha(0);
}

void Office::showHireButton()
{
    // updateEmployees() may hide the button when the game is at its beginning. The fade-in below
    // still follows.
    updateEmployees();
    if (!btn_hire)
        return;
    // updateEmployees() put the button back on its desk, so the bob always
    // starts from there and never drifts.
    btn_hire->removeAllActions();
    // It fades in over 1 s, then moves 50 points and back, 2 s each way, forever.
    const Action bob = Action::moveBy(0, 50, 2.0);
    btn_hire->run(Action::sequence({Action::fadeIn(1.0), Action::repeatForever(Action::sequence({bob, bob.reversed()}))}),
                  QStringLiteral("hire"));
}

void Office::applyOfficeType()
{
    // With no office stored, the garage is shown.
    const OfficeType shown = m_game.office().value_or(OfficeType::garage);
    // The other types' elements are hidden before this type's are shown, so each element ends up
    // in one state.
    for (SpriteNode* node : otherOfficeElements(shown))
        node->setHidden(true);
    const QList<SpriteNode*> own = shown == OfficeType::small   ? smallOfficeElements()
                                   : shown == OfficeType::large ? largeOfficeElements()
                                                                : garageOfficeElements();
    for (SpriteNode* node : own)
        node->setHidden(false);
    // Each type sets its own background colour and a wall-top texture. The texture change runs as
    // an action keyed "wall".
    switch (shown.value()) {
    case OfficeType::garage:
        setBackgroundColor(Color::hex(0x9E938F));
        if (wall_top)
            wall_top->run(Action::setTexture(QStringLiteral("images_office_garage_wallTop")), QStringLiteral("wall"));
        break;
    case OfficeType::small:
        setBackgroundColor(Color::hex(0xFFE6B0));
        if (wall_top)
            wall_top->run(Action::setTexture(QStringLiteral("images_wallTop")), QStringLiteral("wall"));
        break;
    case OfficeType::large:
        setBackgroundColor(Color::hex(0xC2AD9D));
        if (wall_top)
            wall_top->run(Action::setTexture(QStringLiteral("images_office_expensive_wallTop")),
                          QStringLiteral("wall"));
        break;
    }
}

void Office::hideNameBadges()
{
    // Badge fades use the "fade" key, so a fade-out replaces a running fade-in and the reverse.
    for (SpriteNode* badge : {view_designer_name, view_developer_name, view_marketer_name, view_sysAdmin_name}) {
        if (badge)
            badge->run(Action::fadeOut(0.3), QStringLiteral("fade"));
    }
}

void Office::showNameBadges()
{
    for (SpriteNode* badge : {view_designer_name, view_developer_name, view_marketer_name, view_sysAdmin_name}) {
        if (badge)
            badge->run(Action::fadeIn(0.3), QStringLiteral("fade"));
    }
}

void Office::touchesEnded(const QPointF& point)
{
    handleTap(point);
}

void Office::handleTap(const QPointF& point)
{
    // While disabled, every tap is ignored.
    if (isDisabled)
        return;
    for (SceneNode* node : nodesAt(point)) {
        // The front-most node the player can see takes the tap; invisible
        // ones never stand in the way.
        if (node->effectiveAlpha() <= 0)
            continue;
        const QString name = node->name();
        // Unnamed nodes are passed over, so the tap falls through to named nodes beneath.
        if (name.isEmpty())
            continue;
        // A tap on any of the four desk nodes emits didTapComputer, whether or not the desk is
        // staffed.
        if (name == QLatin1String("developer") || name == QLatin1String("designer") ||
            name == QLatin1String("marketer") || name == QLatin1String("admin")) {
            emit didTapComputer();
            return;
        }
        if (name == QLatin1String("btn_hire")) {
            emit didTapHire();
            return;
        }
        // A badge or a person maps to the team kind of its desk.
        std::optional<QString> hired;
        bool person = true;
        if (name == QLatin1String("view_designer_name") || name == QLatin1String("designer_human"))
            hired = m_game.hired(Teams::designers);
        else if (name == QLatin1String("view_developer_name") || name == QLatin1String("developer_human"))
            hired = m_game.hired(Teams::developers);
        else if (name == QLatin1String("view_marketer_name") || name == QLatin1String("marketer_human"))
            hired = m_game.hired(Teams::marketers);
        else if (name == QLatin1String("view_sysAdmin_name") || name == QLatin1String("admin_human"))
            hired = m_game.hired(Teams::systemadmins);
        else
            person = false;
        // Any other named node is passed over, letting a node beneath take the tap.
        if (!person)
            continue;
        // A badge or a person ends the search even when nobody is hired or the raw value names no
        // Team; then nothing is emitted.
        if (hired) {
            if (const auto member = Team::fromRawValue(*hired))
                emit didTapEmployee(*member);
        }
        return;
    }
}
