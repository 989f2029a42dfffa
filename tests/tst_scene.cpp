/*
 * Exercises the scene-graph layer under Qt Test: loading JSON scenes into node trees, node
 * geometry and hit testing, the action system on a stepped clock, the view's scaling, camera,
 * input and presenting rules, and how much the view repaints per frame. Most tests build their own
 * Scene, either from the Street fixture, from inline JSON through loadText, or node by node. Time
 * is driven either through Scene::update with a fixed step or through the shared Animator, which
 * initTestCase puts in manual mode so the tests decide when it advances. Data-driven tests pair a
 * _data table with a body that fetches its columns. Helpers in the anonymous namespace resolve
 * node paths, compare reals within a tolerance, format failure text and synthesise mouse input and
 * frames.
 */
#include "TestSupport.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/scene/Action.h"
#include "platform/ui/scene/CameraNode.h"
#include "platform/ui/scene/LabelNode.h"
#include "platform/ui/scene/Scene.h"
#include "platform/ui/scene/SceneLoader.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

// Registering these types with Qt's meta-type system lets them serve as QTest data columns and be
// read back with QFETCH; the tables below use each of them.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Curve)
Q_DECLARE_METATYPE(SceneView::ScaleMode)
Q_DECLARE_METATYPE(QJsonObject)

namespace {

// One frame at 60 frames per second. Tests count frames in it, so 30 frames are half a second and
// 60 frames one second of scene time.
constexpr double kFrame = 1.0 / 60.0;

/// A node class as the game registers them: it binds its parts once loaded.
class Vehicle : public SpriteNode {
public:
    // The test expects loads to be 1, wasInScene true and driver bound, so the hook runs once per
    // loaded node, after the node is in the scene and its children from the JSON are attached.
    void didLoadFromFile() override
    {
        driver = childNode(QStringLiteral("driver"));
        wasInScene = sceneOwner() != nullptr;
        ++loads;
    }
    // Stays null if no direct child is named driver, since childNode looks only one level down, as
    // loadsSceneAndChildOrder shows for the wall.
    SceneNode* driver = nullptr;
    bool wasInScene = false;
    int loads = 0;
};

/// Writes down what a view tells its scene.
class TouchScene : public Scene {
public:
    using Scene::Scene;
    // Hooks append in call order, so a test can compare the whole list and catch missing, extra or
    // reordered calls at once.
    QStringList events;
    void didMove(SceneView*) override { events << QStringLiteral("didMove"); }
    void willMoveFromView() override { events << QStringLiteral("willMove"); }
    void touchesBegan(const QPointF& p) override
    {
        // Points use QString::arg's default number formatting, so whole scene points read as in
        // "began 100,300".
        events << QStringLiteral("began %1,%2").arg(p.x()).arg(p.y());
    }
    void touchesMoved(const QPointF& p) override
    {
        events << QStringLiteral("moved %1,%2").arg(p.x()).arg(p.y());
    }
    void touchesEnded(const QPointF& p) override
    {
        events << QStringLiteral("ended %1,%2").arg(p.x()).arg(p.y());
    }
};

/// "house/window[1]": the second child named "window" of the top-level "house".
SceneNode* nodeAt(const Scene& scene, const QString& path)
{
    // Walks the path one segment at a time: the first segment is looked up among the scene's
    // top-level nodes, each later one among the previous node's children. A segment without
    // brackets means index 0, so "house/wall" picks the first wall.
    SceneNode* node = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        QString name = part;
        qsizetype index = 0;
        // For "window[1]" (size 9) the bracket opens at 6, so name is "window" and mid(7, 9 - 6 -
        // 2) yields "1"; text that is not a number converts to 0 through toInt.
        if (part.endsWith(QLatin1Char(']'))) {
            const qsizetype open = part.indexOf(QLatin1Char('['));
            name = part.left(open);
            index = part.mid(open + 1, part.size() - open - 2).toInt();
        }
        const QList<SceneNode*> named = node ? node->childNodes(name) : scene.childNodes(name);
        // An index past the matches, including a segment that matches nothing, ends the walk with
        // nullptr, which callers check with QVERIFY before using the node.
        if (index >= named.size())
            return nullptr;
        node = named.at(index);
    }
    return node;
}

// Turns nodes into names so QCOMPARE prints both sides on failure; duplicates such as the two
// windows keep their places, so order checks stay meaningful.
QStringList names(const QList<SceneNode*>& nodes)
{
    QStringList result;
    for (const SceneNode* node : nodes)
        result << node->name();
    return result;
}

// Absolute tolerance: 1e-9 suits values of ordinary size after a few dozen frames, and callers
// pass a wider one, 1e-6 or 0.01, where scale or rounding calls for it.
bool near(qreal a, qreal b, qreal tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

bool near(const QPointF& a, const QPointF& b, qreal tolerance = 1e-9)
{
    return near(a.x(), b.x(), tolerance) && near(a.y(), b.y(), tolerance);
}

// Comparing both corners covers position and size together: a rect in the right place but 1 point
// too wide fails on its bottom-right corner.
bool near(const QRectF& a, const QRectF& b, qreal tolerance = 1e-9)
{
    return near(a.topLeft(), b.topLeft(), tolerance) && near(a.bottomRight(), b.bottomRight(), tolerance);
}

QString text(const QPointF& p)
{
    // Seventeen significant digits tell neighbouring doubles apart, so a failure message shows
    // drift such as 100.00000000000001 that default formatting would round away.
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
}

QString text(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void step(Scene& scene, double dt, int frames)
{
    // Calls Scene::update directly with a fixed step, bypassing the shared Animator, so a row's dt
    // and frame count alone decide how far actions get.
    for (int i = 0; i < frames; ++i)
        scene.update(dt);
}

void flushDeletions()
{
    // Objects queued through deleteLater are destroyed only when their DeferredDelete events are
    // delivered; sending them here lets a test check a QPointer without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& at)
{
    // A press or move reports the left button held and a release none held, while the causing
    // button is left for press and release and none for a move, as Qt's mouse events expect.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is derived from the widget, so handlers reading either position see the
    // same point.
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    // Installs itself on the widget at construction; the count covers every paint the widget gets
    // from then on.
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint through, so counting never changes what the widget draws.
        return false;
    }
};

// One frame of the clock and everything the window does for it.
void playFrame()
{
    // Advances the shared clock by one 60 fps frame, then processes events three times so updates
    // posted while handling earlier events also get delivered and painted before the test counts
    // paints or grabs pixels.
    Animator::shared().advance(kFrame);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A scene with one box, turned by `degrees`, gliding sideways at `pixelsPerFrame`.
std::unique_ptr<Scene> glidingBox(const QColor& background, qreal pixelsPerFrame, qreal y, qreal degrees = 0)
{
    // Each call builds an independent scene owned by the returned pointer; the 20 x 20 box starts
    // centred at x = 40, so it covers x 30 to 50.
    auto scene = std::make_unique<Scene>(QSizeF(200, 200));
    scene->setBackgroundColor(background);
    auto* box = new SpriteNode(QStringLiteral("test_box"));
    box->setSize(QSizeF(20, 20));
    box->setPosition(QPointF(40, y));
    box->setZRotation(degrees);
    scene->addChild(box);
    // pixelsPerFrame * 60 points over one second at linear timing gives exactly pixelsPerFrame
    // points per 60 fps frame; going forward then back with the reversed glide keeps the box
    // oscillating within the scene.
    const Action glide = Action::moveBy(pixelsPerFrame * 60, 0, 1.0).withTiming(Curve::Linear);
    box->run(Action::repeatForever(Action::sequence({glide, glide.reversed()})));
    return scene;
}

bool sameColour(QRgb pixel, const QColor& expected, int tolerance = 3)
{
    // Compares red, green and blue each within the tolerance and ignores alpha, allowing for
    // smoothing and format conversion in grabbed images.
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

} // namespace

// QTest runs the slots in declaration order, calling each _data slot before its test, so
// initTestCase's clock and directory setup holds for all of them.
class TestScene : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void loadsSceneAndChildOrder();
    void loadsNodeGeometry_data();
    void loadsNodeGeometry();
    void loadsLabel();
    void nodeClassesBindTheirParts();
    void unknownClassFallsBackToItsType();
    void fileActionsRunOnTheClock();
    void badFilesAreReportedNotFatal_data();
    void badFilesAreReportedNotFatal();
    void transformsMapLikeAYUpScene_data();
    void transformsMapLikeAYUpScene();
    void hostileFilesLoadBounded_data();
    void hostileFilesLoadBounded();
    void picturesRenderAtBoundedSizes_data();
    void picturesRenderAtBoundedSizes();
    void hugeSpriteRendersCapped();

    void nodesAtListsFrontMostFirst_data();
    void nodesAtListsFrontMostFirst();

    void actionTiming_data();
    void actionTiming();
    void loopsKeepTheirLengthAtAnyFrameRate_data();
    void loopsKeepTheirLengthAtAnyFrameRate();
    void foreverBobReturnsExactly_data();
    void foreverBobReturnsExactly();
    void textures_data();
    void textures();
    void durations_data();
    void durations();
    void actionsStartFromWhereTheNodeIsThen();
    void keyedActionReplacesRunningOne();
    void restartedLoopStartsFromItsRestPose_data();
    void restartedLoopStartsFromItsRestPose();
    void runBlockMayRemoveItsOwnNode();
    void runBlockMayDeleteNodes();
    void runBlockMayStopOrRestartItsOwnAction();
    void runBlockMayAddNodes();
    void runBlockMayDeleteTheScene();
    void removedNodeIsDeletedUnlessAddedAgain();

    void viewScalesTheScene_data();
    void viewScalesTheScene();
    void cameraDrivesTheView();
    void touchesAndPan();
    void presentingCallsHooks();
    void sceneOrViewMayBeDeletedFirst();
    void transparentViewShowsWhatIsBehind_data();
    void transparentViewShowsWhatIsBehind();
    void rendersAFixtureScene();

    void drawsOncePerFrame_data();
    void drawsOncePerFrame();
    void movesWithinAPixelDrawNothing_data();
    void movesWithinAPixelDrawNothing();
    void drawsOnlyWhatChangesWhereverShown_data();
    void drawsOnlyWhatChangesWhereverShown();

private:
    bool loadText(Scene& scene, const QByteArray& json);
};

void TestScene::initTestCase()
{
    // Manual mode hands the clock to the tests, so the timings asserted below depend only on the
    // advance calls each test makes.
    Animator::shared().setMode(Animator::Mode::Manual);
    // Both picture names such as test_box and scene names such as Street are resolved against the
    // fixture scenes directory.
    Images::setDirectory(fixturePath(QStringLiteral("scenes")));
    Scene::setDirectory(fixturePath(QStringLiteral("scenes")));
    // The factory makes "class": "Vehicle" in a scene build a Vehicle; nodeClassesBindTheirParts
    // depends on it, while an unregistered class name falls back to the node's type.
    Scene::registerNodeClass(QStringLiteral("Vehicle"), [] { return new Vehicle; });
}

bool TestScene::loadText(Scene& scene, const QByteArray& json)
{
    // The temporary directory lives only for this call, so the scratch scene exists just while
    // load reads it.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Scratch.json")));
    // A null array writes nothing, leaving no Scratch.json at all, which is how the "missing" row
    // reaches the unreadable-scene path; an empty non-null array would still create an empty one.
    if (!json.isNull()) {
        // A short write aborts the whole run with qFatal, since a half-written scene would show up
        // as misleading load errors.
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
            qFatal("cannot write a scratch scene");
        file.close();
    }
    const QString previous = Scene::directory();
    // The directory is swapped only around load and restored right after, because other tests load
    // Street from the fixture directory; load is expected to find Scratch.json from the bare name.
    Scene::setDirectory(dir.path());
    const bool loaded = scene.load(QStringLiteral("Scratch"));
    Scene::setDirectory(previous);
    return loaded;
}

// --- Loading ---------------------------------------------------------------

void TestScene::loadsSceneAndChildOrder()
{
    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    QCOMPARE(scene.size(), QSizeF(400, 300));
    QCOMPARE(scene.anchorPoint(), QPointF(0, 0));
    QCOMPARE(scene.backgroundColor(), QColor(QStringLiteral("#203040")));
    // File order, although the stacking (z) is different.
    QCOMPARE(names(scene.childNodes()), (QStringList{QStringLiteral("ground"), QStringLiteral("house"),
                                                     QStringLiteral("car"), QStringLiteral("lamp")}));
    SceneNode* house = scene.childNode(QStringLiteral("house"));
    QVERIFY(house);
    QCOMPARE(names(house->childNodes()),
             (QStringList{QStringLiteral("wall"), QStringLiteral("shadow"), QStringLiteral("window"),
                          QStringLiteral("window"), QStringLiteral("sign")}));
    QCOMPARE(house->childNodes(QStringLiteral("window")).size(), 2);
    QVERIFY(!scene.childNode(QStringLiteral("wall"))); // not a direct child of the scene
    // descendant searches below the top level too, finding the wall inside house, which childNode
    // on the scene does not.
    QCOMPARE(scene.descendant(QStringLiteral("wall")), house->childNode(QStringLiteral("wall")));
    // The driver is found under car, the Vehicle whose load hook binds it.
    QCOMPARE(scene.descendant(QStringLiteral("driver"))->parentNode()->name(), QStringLiteral("car"));
    // Top-level nodes have no parent node; their link to the scene is sceneOwner instead, so
    // walking up through parentNode stops at them.
    QCOMPARE(house->parentNode(), nullptr);
    QCOMPARE(house->sceneOwner(), &scene);
}

void TestScene::loadsNodeGeometry_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QRectF>("frame"); // in the parent's coordinates, y up
    QTest::addColumn<qreal>("z");
    QTest::addColumn<qreal>("alpha");
    QTest::addColumn<bool>("hidden");

    // Frames are in the parent's y-up coordinates: a child of house is measured from house's
    // position, (200, 150), which its empty frame shows.
    QTest::newRow("bottom-left anchor") << "ground" << QRectF(0, 0, 400, 100) << 0.0 << 1.0 << false;
    QTest::newRow("empty container") << "house" << QRectF(200, 150, 0, 0) << 2.0 << 1.0 << false;
    // A centred 100 x 80 picture spans -50 to 50 and -40 to 40 around its position; the other rows
    // differ from it in anchor, sizing or visibility.
    QTest::newRow("sized image, centred") << "house/wall" << QRectF(-50, -40, 100, 80) << 0.0 << 1.0 << false;
    QTest::newRow("negative z") << "house/shadow" << QRectF(-60, -55, 120, 20) << -1.0 << 1.0 << false;
    // With alpha 0 the window still has its full 16 x 16 frame, and nodesAtListsFrontMostFirst
    // still lists it, unlike the hidden one.
    QTest::newRow("natural size, transparent")
        << "house/window[0]" << QRectF(12, 2, 16, 16) << 1.0 << 0.0 << false;
    QTest::newRow("hidden") << "house/window[1]" << QRectF(-28, 2, 16, 16) << 1.0 << 1.0 << true;
    QTest::newRow("bottom anchor, x/y scale") << "car" << QRectF(10, 100, 80, 30) << 3.0 << 1.0 << false;
    QTest::newRow("rotated square") << "lamp" << QRectF(342, 192, 16, 16) << 0.0 << 0.5 << false;
}

void TestScene::loadsNodeGeometry()
{
    QFETCH(QString, path);
    QFETCH(QRectF, frame);
    QFETCH(qreal, z);
    QFETCH(qreal, alpha);
    QFETCH(bool, hidden);

    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    SceneNode* node = nodeAt(scene, path);
    QVERIFY(node);
    QVERIFY2(near(node->frame(), frame), qPrintable(text(node->frame())));
    QCOMPARE(node->zPosition(), z);
    QCOMPARE(node->alpha(), alpha);
    QCOMPARE(node->isHidden(), hidden);
    // Negative z must set Qt's ItemStacksBehindParent flag, so shadow at z -1 draws under house;
    // every row also checks the flag stays clear when z is zero or more.
    QCOMPARE(bool(node->flags() & QGraphicsItem::ItemStacksBehindParent), z < 0);
}

void TestScene::loadsLabel()
{
    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    auto* sign = qobject_cast<LabelNode*>(nodeAt(scene, QStringLiteral("house/sign")));
    QVERIFY(sign);
    QCOMPARE(sign->text(), QStringLiteral("OPEN"));
    QCOMPARE(sign->fontName(), QStringLiteral("Manrope-ExtraBold"));
    QCOMPARE(sign->fontSize(), 12.0);
    QCOMPARE(sign->fontColor(), QColor(QStringLiteral("#FFEE00")));
    QCOMPARE(sign->horizontalAlignment(), LabelNode::Alignment::Left);
    // Left-aligned text starts at its position and is centred on it vertically.
    QVERIFY2(near(sign->frame().left(), 0) && near(sign->frame().center().y(), 50),
             qPrintable(text(sign->frame())));
    // A positive width shows the label measured its text; the checks above pin only its left edge
    // and vertical centre.
    QVERIFY(sign->frame().width() > 0);
}

void TestScene::nodeClassesBindTheirParts()
{
    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    // dynamic_cast rather than qobject_cast, because Vehicle declares no Q_OBJECT of its own and
    // only its C++ type tells it apart from a plain SpriteNode.
    auto* car = dynamic_cast<Vehicle*>(scene.childNode(QStringLiteral("car")));
    QVERIFY(car);
    // Exactly one call: the hook fires once per loaded node, not once per step of building it.
    QCOMPARE(car->loads, 1);
    QVERIFY(car->wasInScene);
    QVERIFY(car->driver);
    QCOMPARE(car->driver->name(), QStringLiteral("driver"));
    QCOMPARE(car->texture(), QStringLiteral("test_box"));
    QCOMPARE(car->size(), QSizeF(40, 20));
    // The scale reaches the children: the driver sits 10 points up, scaled by 1.5.
    QVERIFY2(near(car->driver->scenePosition(), QPointF(50, 115)),
             qPrintable(text(car->driver->scenePosition())));
}

void TestScene::unknownClassFallsBackToItsType()
{
    Scene scene;
    // The warning is required as well as silenced: QTest fails the test if an ignored message
    // never arrives, so the fallback must also report the unknown class.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no node class \"Ghost\"")));
    QVERIFY(
        loadText(scene, R"({"nodes": [{"name": "boo", "class": "Ghost", "type": "label", "text": "Boo"}]})"));
    // The node is built from its type, label, with its text still read, instead of being dropped.
    auto* label = qobject_cast<LabelNode*>(scene.childNode(QStringLiteral("boo")));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Boo"));
}

void TestScene::fileActionsRunOnTheClock()
{
    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    SceneNode* car = scene.childNode(QStringLiteral("car"));
    auto* lamp = qobject_cast<SpriteNode*>(scene.childNode(QStringLiteral("lamp")));
    QVERIFY(car && lamp);
    // The car's actions come from the Street JSON and are in place as soon as load returns.
    QVERIFY(car->hasActions());

    // No view presents this scene, yet advancing the shared clock moves it: a loaded scene is
    // driven by Animator without a view.
    Animator::shared().advance(0.25);
    QVERIFY2(near(car->position().y(), 102), qPrintable(text(car->position())));
    QCOMPARE(lamp->texture(), QStringLiteral("test_box"));

    // At 1 s in total the lamp's texture action has finished on test_tile and removed itself, so
    // hasActions turns false.
    Animator::shared().advance(0.75);
    QCOMPARE(lamp->texture(), QStringLiteral("test_tile"));
    QCOMPARE(lamp->size(), QSizeF(16, 16)); // flipping pictures keeps the size
    QVERIFY(!lamp->hasActions());

    // Brings the total to 10 s; the check below uses == rather than near, so even a last-bit
    // rounding error gathered over ten cycles fails.
    Animator::shared().advance(9.0);
    // Ten whole bobs later, not a hair off.
    QVERIFY2(car->position() == QPointF(50, 100) && car->position().y() == 100.0,
             qPrintable(text(car->position())));
    // The bob repeats forever, so it is still running after those ten cycles.
    QVERIFY(car->hasActions());
}

void TestScene::badFilesAreReportedNotFatal_data()
{
    QTest::addColumn<QByteArray>("json"); // null: no file at all
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("nodes");

    // QByteArray() is null, so loadText writes no Scratch.json; load returns false with a critical
    // message.
    QTest::newRow("missing") << QByteArray() << false
                             << QStringList{QStringLiteral("cannot read the scene file")} << 0;
    QTest::newRow("not JSON") << QByteArray(R"({"nodes": [)") << false
                              << QStringList{QStringLiteral("not valid JSON")} << 0;
    QTest::newRow("an array") << QByteArray("[1, 2]") << false
                              << QStringList{QStringLiteral("holds one object")} << 0;
    // An empty object is a valid scene with every member defaulted: it loads, reports nothing and
    // has no nodes.
    QTest::newRow("empty object") << QByteArray("{}") << true << QStringList{} << 0;
    // Each bad scene member is reported on its own and skipped, so one document yields four errors
    // and still loads.
    QTest::newRow("wrong scene members")
        << QByteArray(R"({"size": "big", "anchor": [1], "background": "blue", "nodes": {}})") << true
        << QStringList{QStringLiteral("scene.size: should be two numbers"),
                       QStringLiteral("scene.anchor: should be two numbers"),
                       QStringLiteral("scene.background: \"blue\" is not a colour"),
                       QStringLiteral("nodes: should be an array")}
        << 0;
    // Expected strings are regular expressions, hence the escaped brackets. The first entry, 7, is
    // not an object and is skipped; the second goes on past ten bad members, so the scene ends
    // with one node holding only defaults.
    QTest::newRow("wrong node members")
        << QByteArray(
               R"({"nodes": [7, {"name": 5, "position": "here", "z": "top", "scale": [1], "rotation": [],
                      "alpha": true, "hidden": 1, "image": 3, "children": {}, "actions": {"moveBy": 3}}]})")
        << true
        << QStringList{QStringLiteral("nodes\\[0\\]: a node should be an object"),
                       QStringLiteral("nodes\\[1\\].name: should be text"),
                       QStringLiteral("position: should be two numbers"),
                       QStringLiteral("z: should be a number"),
                       QStringLiteral("scale: should be two numbers"),
                       QStringLiteral("rotation: should be a number"),
                       QStringLiteral("alpha: should be a number"),
                       QStringLiteral("hidden: should be true or false"),
                       QStringLiteral("image: should be text"),
                       QStringLiteral("children: should be an array"),
                       QStringLiteral("actions.moveBy: should be two numbers")}
        << 1;
    // An action holding two kinds (wait and fadeTo) or an unknown kind (spin) is rejected; a
    // negative repeat count, a non-text picture name and an unknown timing are each reported, and
    // the node itself survives.
    QTest::newRow("wrong actions")
        << QByteArray(R"({"nodes": [{"type": "node", "actions": {"sequence": [
                      {"wait": 1, "fadeTo": 0}, {"spin": 1}, {"repeat": {"wait": 1}, "count": -2},
                      {"textures": ["a", 2]}, {"moveTo": [1, 1], "timing": "bouncy"}]}}]})")
        << true
        << QStringList{QStringLiteral("sequence\\[0\\]: an action holds exactly one of"),
                       QStringLiteral("sequence\\[1\\]: an action holds exactly one of"),
                       QStringLiteral("count: should be a whole number"),
                       QStringLiteral("textures: should be an array of image names"),
                       QStringLiteral("timing: \"bouncy\" is none of")}
        << 1;
    // An unknown node type is reported, yet a node is still built, as the expected count of 1
    // shows.
    QTest::newRow("unknown node type") << QByteArray(R"({"nodes": [{"type": "emitter"}]})") << true
                                       << QStringList{QStringLiteral("\"emitter\" is none of")} << 1;
}

void TestScene::badFilesAreReportedNotFatal()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, loads);
    QFETCH(QStringList, errors);
    QFETCH(int, nodes);

    // Every expected message must arrive at critical level, matched as a regular expression; an
    // expected one that never comes fails the row.
    for (const QString& error : std::as_const(errors))
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(error));
    Scene scene;
    QCOMPARE(loadText(scene, json), loads);
    // childNodes on the scene counts top-level nodes only.
    QCOMPARE(scene.childNodes().size(), nodes);
    // Whatever could not be read keeps its default.
    const QList<SceneNode*> built = scene.childNodes();
    // Built nodes must carry defaults for position, z, x scale, rotation, alpha and hidden, which
    // also shows no bad member was half applied.
    for (SceneNode* node : built) {
        QCOMPARE(node->position(), QPointF(0, 0));
        QCOMPARE(node->zPosition(), 0.0);
        QCOMPARE(node->xScale(), 1.0);
        QCOMPARE(node->zRotation(), 0.0);
        QCOMPARE(node->alpha(), 1.0);
        QVERIFY(!node->isHidden());
    }
    // Whatever actions survived run without trouble.
    step(scene, 0.5, 10);
}

void TestScene::hostileFilesLoadBounded_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<QStringList>("warnings"); // every warning expected, in any order
    QTest::addColumn<qreal>("probeX");         // where "probe" stands after one frame

    // Rows are built as QJsonObject values rather than text so they can hold numbers JSON text
    // cannot write, such as the NaN and infinity in the last row; fromJson yields an empty object
    // for bad text.
    const auto parsed = [](const char* json) { return QJsonDocument::fromJson(json).object(); };
    // Wraps an action tree in a scene with one plain node named probe, whose x after one frame
    // shows how many one-point steps ran.
    const auto probe = [](const QJsonObject& actions) {
        return QJsonObject{{QStringLiteral("nodes"),
                            QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("probe")},
                                                   {QStringLiteral("type"), QStringLiteral("node")},
                                                   {QStringLiteral("actions"), actions}}}}};
    };
    // One point to the right, at once.
    const QJsonObject step = parsed(R"({"moveBy": [1, 0], "duration": 0})");
    // count is a double so rows can pass 1e6 and NaN, which the loader must clamp or ignore.
    const auto repeat = [](const QJsonObject& body, double count) {
        return QJsonObject{{QStringLiteral("repeat"), body}, {QStringLiteral("count"), count}};
    };

    // Both counts are clamped to 1000 first; 1000 inside 1000 would still make a million rounds,
    // so the inner count drops to 10, giving 10 000 one-point steps at zero duration, all in the
    // first frame: x = 10000.
    QTest::newRow("nested repeats of a million")
        << probe(repeat(repeat(step, 1e6), 1e6))
        << QStringList{QStringLiteral("actions.count: 1e\\+06 is out of range; 1000 instead"),
                       QStringLiteral("actions.repeat.count: 1e\\+06 is out of range; 1000 instead"),
                       QStringLiteral("actions.repeat.count: .*more than 10000 rounds; 10 instead")}
        << 10000.0;
    // Five tens would make 100 000 rounds; one count is cut to 1, leaving 10 x 10 x 10 x 10 x 1 =
    // 10 000 rounds and a single warning.
    QTest::newRow("five repeats of ten")
        << probe(repeat(repeat(repeat(repeat(repeat(step, 10), 10), 10), 10), 10))
        << QStringList{QStringLiteral("count: inside other repeats, 10 would make more than 10000 rounds; 1 "
                                      "instead")}
        << 10000.0;
    // No count is out of range, yet rounds of 1000 steps of 1e-9 s would fit about 16 667 times
    // into a 1/60 s frame, some 16 million steps; the expected x of 10000 shows one frame runs at
    // most 10 000 steps, with no warning.
    QTest::newRow("forever around a thousand near-instant steps")
        << probe(QJsonObject{{QStringLiteral("repeatForever"),
                              repeat(parsed(R"({"moveBy": [1, 0], "duration": 1e-9})"), 1000)}})
        << QStringList{} << 10000.0;
    // No node is named probe, so the probe checks are skipped and probeX is unused. 1e9 is first
    // brought to 1e6, then, like 19200, to the 4096 sprite limit.
    QTest::newRow("huge sprite") << parsed(R"({"nodes": [{"color": "#FF0000", "size": [1e9, 19200]}]})")
                                 << QStringList{QStringLiteral("size: 1e\\+09 is out of range; 1e\\+06"),
                                                QStringLiteral("size: 1e\\+06 is out of range; 4096"),
                                                QStringLiteral("size: 19200 is out of range; 4096")}
                                 << 0.0;
    // Negative scales keep their sign when clamped, -300 becoming -16, so mirroring survives; the
    // child's own 1000 is clamped apart from its parent's.
    QTest::newRow("huge scales, nested")
        << parsed(R"({"nodes": [{"type": "node", "scale": [1e5, -300], "children": [
                      {"image": "test_box", "size": [4000, 4000], "scale": 1000}]}]})")
        << QStringList{QStringLiteral("scale: 100000 is out of range; 16 instead"),
                       QStringLiteral("scale: -300 is out of range; -16 instead"),
                       QStringLiteral("scale: 1000 is out of range; 16 instead")}
        << 0.0;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Every number on this node is NaN or infinite and each member is ignored, so the probe keeps
    // its defaults; the expected x of 1 means one one-point step ran in the first frame.
    QJsonObject unreal{
        {QStringLiteral("name"), QStringLiteral("probe")},
        {QStringLiteral("color"), QStringLiteral("#FF0000")},
        {QStringLiteral("position"), QJsonArray{nan, 1}},
        {QStringLiteral("z"), inf},
        {QStringLiteral("scale"), nan},
        {QStringLiteral("rotation"), -inf},
        {QStringLiteral("alpha"), nan},
        {QStringLiteral("size"), QJsonArray{inf, 10}},
        {QStringLiteral("actions"),
         QJsonObject{{QStringLiteral("sequence"),
                      QJsonArray{QJsonObject{{QStringLiteral("moveBy"), QJsonArray{nan, 0}},
                                             {QStringLiteral("duration"), 1}},
                                 QJsonObject{{QStringLiteral("wait"), inf}}, repeat(step, nan)}}}}};
    // Paths to each bad member, as regular expressions, all with the same ignored-as-non-finite
    // warning.
    QStringList unrealFields;
    for (const char* field :
         {"position", "z", "scale", "rotation", "alpha", "size", "actions.sequence\\[0\\].moveBy",
          "actions.sequence\\[1\\].wait", "actions.sequence\\[2\\].count"})
        unrealFields << QLatin1String(field) + QStringLiteral(": is not a finite number; ignored");
    // The scene's own size holds NaN too; it is reported under scene.size while the node list
    // still loads.
    QTest::newRow("numbers that are not finite")
        << QJsonObject{{QStringLiteral("size"), QJsonArray{nan, 100}},
                       {QStringLiteral("nodes"), QJsonArray{unreal}}}
        << (QStringList{QStringLiteral("scene.size: is not a finite number")} + unrealFields) << 1.0;
}

void TestScene::hostileFilesLoadBounded()
{
    QFETCH(QJsonObject, document);
    QFETCH(QStringList, warnings);
    QFETCH(qreal, probeX);

    // Expected warnings are ignored first; failOnWarning with a pattern matching any text then
    // fails the test on any other warning, so each row must list exactly the warnings the loader
    // emits.
    for (const QString& warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    Scene scene;
    // Building from the parsed object skips parsing JSON text, so the loader receives the NaN and
    // infinite values as given.
    SceneLoader(scene).build(document, QStringLiteral("Hostile.json"));
    QVERIFY(!scene.childNodes().isEmpty());
    // One 60 fps frame: enough for zero-duration steps, too short for anything timed to finish.
    step(scene, kFrame, 1);

    if (SceneNode* probe = scene.descendant(QStringLiteral("probe"))) {
        // Only x changes; y stays 0 even in the non-finite row, where position held a finite 1
        // beside the NaN, so a pair with one bad number is dropped as a whole.
        QCOMPARE(probe->position(), QPointF(probeX, 0));
        // What could not be read keeps its default.
        QCOMPARE(probe->zPosition(), 0.0);
        QCOMPARE(probe->xScale(), 1.0);
        QCOMPARE(probe->zRotation(), 0.0);
        QCOMPARE(probe->alpha(), 1.0);
    }
    // Whatever the file said, no sprite is larger or more enlarged than the
    // limits, so no picture is rendered larger than they allow.
    QList<SceneNode*> nodes = scene.childNodes();
    // Breadth-first over every node, appending children as each is taken, so nested ones such as
    // the 4000-point sprite under the scaled node are checked too.
    while (!nodes.isEmpty()) {
        SceneNode* node = nodes.takeFirst();
        nodes += node->childNodes();
        QVERIFY(std::abs(node->xScale()) <= SceneNode::maxScale);
        QVERIFY(std::abs(node->yScale()) <= SceneNode::maxScale);
        if (auto* sprite = qobject_cast<SpriteNode*>(node)) {
            QVERIFY(sprite->size().width() <= SpriteNode::maxSize);
            QVERIFY(sprite->size().height() <= SpriteNode::maxSize);
        }
    }
    // Rendering the clamped scene in a small view must succeed; grab gives a null pixmap when it
    // cannot render.
    SceneView view;
    view.resize(40, 30);
    view.presentScene(&scene);
    QVERIFY(!view.grab().isNull());
}

void TestScene::picturesRenderAtBoundedSizes_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("deviceScale");
    QTest::addColumn<QSize>("pixels");

    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // imagePixels multiplies size by deviceScale and rounds: 100 x 50 at 2 gives 200 x 100, and
    // 10.4 x 10.6 at 1 gives 10 x 11.
    QTest::newRow("as shown") << QSizeF(100, 50) << 2.0 << QSize(200, 100);
    QTest::newRow("rounded") << QSizeF(10.4, 10.6) << 1.0 << QSize(10, 11);
    // A non-empty size never rounds down to nothing: 0.2 x 0.2 keeps one pixel.
    QTest::newRow("tiny keeps a pixel") << QSizeF(0.2, 0.2) << 1.0 << QSize(1, 1);
    // With the limits the loader's warnings name, 4096 points and a scale of 16, two enlarged
    // levels give 256: the height becomes 10 x 256 = 2560 while the width, 4096 x 256, is capped
    // at 4096 pixels.
    QTest::newRow("largest sprite, most enlarged")
        << QSizeF(SpriteNode::maxSize, 10) << SceneNode::maxScale * SceneNode::maxScale << QSize(4096, 2560);
    // 1e6 x 1e6 points at 1e6 would be 1e12 pixels per side, far beyond int; the result is the
    // 4096 cap in both directions.
    QTest::newRow("past int") << QSizeF(1e6, 1e6) << 1e6 << QSize(4096, 4096);
    // Infinite, NaN or empty inputs give an invalid, default-constructed QSize.
    QTest::newRow("infinite") << QSizeF(1e300, 1) << 1e300 << QSize();
    QTest::newRow("not a number") << QSizeF(nan, 10) << 1.0 << QSize();
    QTest::newRow("scale not a number") << QSizeF(10, 10) << nan << QSize();
    QTest::newRow("empty") << QSizeF(0, 10) << 1.0 << QSize();
}

void TestScene::picturesRenderAtBoundedSizes()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, deviceScale);
    QFETCH(QSize, pixels);
    QCOMPARE(SpriteNode::imagePixels(size, deviceScale), pixels);
}

void TestScene::hugeSpriteRendersCapped()
{
    // 4096 points enlarged 256 times: the picture is rendered at the cap and
    // stretched, still drawn where the sprite is.
    Scene scene;
    // The outer node scales by 16 and the sprite by 16 again, 256 in all, so the 4096-point
    // picture would need over a million pixels per side; capped and stretched, it must still show
    // red at the view's pixel (200, 150).
    QVERIFY(loadText(scene, R"({"size": [400, 300], "background": "#203040", "nodes": [
        {"type": "node", "position": [200, 150], "scale": 16, "children": [
            {"image": "test_box", "size": [4096, 4096], "scale": 16}]}]})"));
    SceneView view;
    view.resize(400, 300);
    view.presentScene(&scene);
    const QImage image = view.grab().toImage();
    QVERIFY2(sameColour(image.pixel(200, 150), QColor(Qt::red)),
             qPrintable(QColor(image.pixel(200, 150)).name()));
}

void TestScene::transformsMapLikeAYUpScene_data()
{
    QTest::addColumn<qreal>("xScale");
    QTest::addColumn<qreal>("yScale");
    QTest::addColumn<qreal>("rotation");
    QTest::addColumn<QPointF>("local");
    QTest::addColumn<QPointF>("inScene");

    // The node stands at (100, 50).
    QTest::newRow("plain") << 1.0 << 1.0 << 0.0 << QPointF(10, 5) << QPointF(110, 55);
    // Positive degrees turn counter-clockwise as in a y-up system: (10, 0) becomes (0, 10),
    // landing at (100, 60).
    QTest::newRow("counter-clockwise") << 1.0 << 1.0 << 90.0 << QPointF(10, 0) << QPointF(100, 60);
    QTest::newRow("clockwise") << 1.0 << 1.0 << -90.0 << QPointF(10, 0) << QPointF(100, 40);
    // Scale applies before rotation: (10, 0) scaled by 2 is (20, 0), turned to (0, 20), so (100,
    // 70).
    QTest::newRow("scaled, then turned") << 2.0 << 1.0 << 90.0 << QPointF(10, 0) << QPointF(100, 70);
    // A negative x scale mirrors: (10, 5) becomes (-10, 5), so (90, 55).
    QTest::newRow("mirrored") << -1.0 << 1.0 << 0.0 << QPointF(10, 5) << QPointF(90, 55);
}

void TestScene::transformsMapLikeAYUpScene()
{
    QFETCH(qreal, xScale);
    QFETCH(qreal, yScale);
    QFETCH(qreal, rotation);
    QFETCH(QPointF, local);
    QFETCH(QPointF, inScene);

    Scene scene(QSizeF(400, 300));
    auto* node = new SceneNode(QStringLiteral("node"));
    scene.addChild(node);
    node->setPosition(QPointF(100, 50));
    node->setXScale(xScale);
    node->setYScale(yScale);
    node->setZRotation(rotation);
    auto* child = new SceneNode(QStringLiteral("child"));
    node->addChild(child);
    child->setPosition(local);

    QVERIFY2(near(child->scenePosition(), inScene), qPrintable(text(child->scenePosition())));
    // convertFromScene is the inverse, taking the scene point back into the node's own
    // coordinates.
    QVERIFY(near(node->convertFromScene(inScene), local));
    // Qt's own coordinates are the same point with y flipped.
    QVERIFY(near(child->mapToScene(QPointF()), QPointF(inScene.x(), -inScene.y())));
}

// --- Hit testing -----------------------------------------------------------

void TestScene::nodesAtListsFrontMostFirst_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QStringList>("expected");

    const QString house = QStringLiteral("house");
    // Lists run front to back. house has an empty frame yet is listed whenever the point falls on
    // one of its children; the window with alpha 0 still counts while the hidden one does not.
    QTest::newRow("transparent window over wall")
        << QPointF(220, 160) << QStringList{QStringLiteral("window"), house, QStringLiteral("wall")};
    QTest::newRow("hidden window left out")
        << QPointF(180, 160) << QStringList{QStringLiteral("wall"), house};
    // shadow has negative z and stacks behind house, yet it alone is under this point and comes
    // first; at (200, 112) the wall covers it.
    QTest::newRow("child behind its parent")
        << QPointF(145, 112) << QStringList{QStringLiteral("shadow"), house};
    QTest::newRow("wall in front of shadow")
        << QPointF(200, 112) << QStringList{QStringLiteral("wall"), house, QStringLiteral("shadow")};
    QTest::newRow("higher z over ground")
        << QPointF(200, 97) << QStringList{QStringLiteral("shadow"), house, QStringLiteral("ground")};
    // (85, 105) lies inside the car's scaled frame (10, 100, 80, 30), so hit testing follows the
    // scale.
    QTest::newRow("scaled sprite") << QPointF(85, 105) << QStringList{QStringLiteral("car")};
    QTest::newRow("label") << QPointF(205, 200) << QStringList{QStringLiteral("sign"), house};
    QTest::newRow("half-transparent") << QPointF(350, 200) << QStringList{QStringLiteral("lamp")};
    // A point on no node gives an empty list.
    QTest::newRow("nothing") << QPointF(380, 280) << QStringList{};
}

void TestScene::nodesAtListsFrontMostFirst()
{
    QFETCH(QPointF, point);
    QFETCH(QStringList, expected);

    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    QCOMPARE(names(scene.nodesAt(point)), expected);
}

// --- Actions ---------------------------------------------------------------

void TestScene::actionTiming_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QPointF>("position"); // the node starts at (10, 20)
    QTest::addColumn<qreal>("alpha");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("rotation");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("running");

    // Matches the position actionTiming sets before running, for rows that should end where they
    // began.
    const QPointF start(10, 20);
    const Action bob = Action::sequence({Action::moveBy(0, 3, 0.5), Action::moveBy(0, -3, 0.5)});
    const Action slide = Action::sequence({Action::moveBy(10, 0, 0.5), Action::moveBy(0, 10, 0.5)});
    const Action longFade = Action::group({Action::moveBy(10, 0, 0.5), Action::fadeOut(1)});

    // Half of one second: halfway from (10, 20) to (110, -80) is (60, -30), and the action is
    // still running.
    QTest::newRow("moveTo halfway") << Action::moveTo(QPointF(110, -80), 1) << kFrame << 30
                                    << QPointF(60, -30) << 1.0 << 1.0 << 0.0 << false << true;
    QTest::newRow("moveTo ends") << Action::moveTo(QPointF(110, -80), 1) << kFrame << 60 << QPointF(110, -80)
                                 << 1.0 << 1.0 << 0.0 << false << false;
    // 30 frames are 0.5 s, exactly the duration, so the action finishes on this frame and is
    // removed.
    QTest::newRow("moveToX keeps y") << Action::moveToX(0, 0.5) << kFrame << 30 << QPointF(0, 20) << 1.0
                                     << 1.0 << 0.0 << false << false;
    // Zero duration completes on the first update.
    QTest::newRow("zero duration jumps") << Action::moveTo(QPointF(5, 5), 0) << kFrame << 1 << QPointF(5, 5)
                                         << 1.0 << 1.0 << 0.0 << false << false;
    // 1 s of a 2 s move covers half of 50: y goes from 20 to 45.
    QTest::newRow("moveBy") << Action::moveBy(0, 50, 2) << kFrame << 60 << QPointF(10, 45) << 1.0 << 1.0
                            << 0.0 << false << true;
    // reversed() of a relative move goes the opposite way, so after 2 s the node is back at start.
    QTest::newRow("moveBy and back") << Action::sequence(
                                            {Action::moveBy(0, 50, 1), Action::moveBy(0, 50, 1).reversed()})
                                     << kFrame << 120 << start << 1.0 << 1.0 << 0.0 << false << false;
    // A quarter of the time covers an eighth of the distance, 12.5 of 100 points, matching 2t² for
    // the first half of ease in-out at t = 0.25.
    QTest::newRow("ease in-out") << Action::moveBy(100, 0, 1).withTiming(Curve::EaseInOut) << kFrame << 15
                                 << QPointF(22.5, 20) << 1.0 << 1.0 << 0.0 << false << true;
    // 15 frames are 0.25 s, half the fade, so alpha is 0.5.
    QTest::newRow("fadeOut") << Action::fadeOut(0.5) << kFrame << 15 << start << 0.5 << 1.0 << 0.0 << false
                             << true;
    // Reversing a fade-in yields a fade-out ending at alpha 0.
    QTest::newRow("fadeIn reversed fades out")
        << Action::fadeIn(0.5).reversed() << kFrame << 30 << start << 0.0 << 1.0 << 0.0 << false << false;
    QTest::newRow("fadeAlphaTo") << Action::fadeAlphaTo(0.2, 1) << kFrame << 60 << start << 0.2 << 1.0 << 0.0
                                 << false << false;
    // Halfway from scale 1 to 2 is 1.5, applied to both axes.
    QTest::newRow("scaleTo") << Action::scaleTo(2, 1) << kFrame << 30 << start << 1.0 << 1.5 << 0.0 << false
                             << true;
    // A reversed rotateBy turns the other way, ending at -90 degrees.
    QTest::newRow("rotateBy reversed") << Action::rotateBy(90, 1).reversed() << kFrame << 60 << start << 1.0
                                       << 1.0 << -90.0 << false << false;
    // Half a second into the one-second wait, the move has not started.
    QTest::newRow("wait first") << Action::sequence({Action::wait(1), Action::moveBy(10, 0, 1)}) << kFrame
                                << 30 << start << 1.0 << 1.0 << 0.0 << false << true;
    // Two 0.375 s steps make 0.75 s: the 0.5 s first part finishes (x 10 to 20) and the 0.25 s
    // left over goes into the second, moving y half of 10, from 20 to 25. Dropped leftover time
    // would leave y at 20.
    QTest::newRow("sequence carries time over")
        << slide << 0.375 << 2 << QPointF(20, 25) << 1.0 << 1.0 << 0.0 << false << true;
    // Reversed, the parts run in the opposite order and direction: y 20 down to 10 in the first
    // 0.5 s, then x half of -10, to 5.
    QTest::newRow("reversed sequence")
        << slide.reversed() << 0.375 << 2 << QPointF(5, 10) << 1.0 << 1.0 << 0.0 << false << true;
    // Moves in a group add rather than overwrite: x gains 10 + 5 and y 10 + 5, ending at (25, 35).
    QTest::newRow("concurrent moves add up")
        << Action::group({Action::moveBy(10, 0, 1), Action::moveBy(0, 10, 1), Action::moveBy(5, 5, 0.5)})
        << kFrame << 60 << QPointF(25, 35) << 1.0 << 1.0 << 0.0 << false << false;
    // At 0.75 s the 0.5 s move is done while the 1 s fade is three quarters through, alpha 0.25,
    // so the group still runs.
    QTest::newRow("group runs together")
        << longFade << kFrame << 45 << QPointF(20, 20) << 0.25 << 1.0 << 0.0 << false << true;
    QTest::newRow("group ends with its longest")
        << longFade << kFrame << 60 << QPointF(20, 20) << 0.0 << 1.0 << 0.0 << false << false;
    // Five 0.1 s repeats of 1 point last 0.5 s, well within 1 s, ending at x 15.
    QTest::newRow("repeat") << Action::repeat(Action::moveBy(1, 0, 0.1), 5) << kFrame << 60 << QPointF(15, 20)
                            << 1.0 << 1.0 << 0.0 << false << false;
    // A single 2 s update must run all five rounds, not just one.
    QTest::newRow("repeat in one long frame") << Action::repeat(Action::moveBy(1, 0, 0.1), 5) << 2.0 << 1
                                              << QPointF(15, 20) << 1.0 << 1.0 << 0.0 << false << false;
    // A count of zero does nothing and finishes at once.
    QTest::newRow("repeat none") << Action::repeat(Action::moveBy(5, 0, 1), 0) << kFrame << 1 << start << 1.0
                                 << 1.0 << 0.0 << false << false;
    // 40 updates of 0.25 s are 10 s, ten whole 1 s bobs, so the node is back at start and still
    // running.
    QTest::newRow("forever") << Action::repeatForever(bob) << 0.25 << 40 << start << 1.0 << 1.0 << 0.0
                             << false << true;
    // A forever loop whose body takes no time must neither hang the update nor end; it is still
    // running after 10 frames.
    QTest::newRow("forever around nothing") << Action::repeatForever(Action::run([] {})) << kFrame << 10
                                            << start << 1.0 << 1.0 << 0.0 << false << true;
    // hide takes effect at once, and the wait keeps the sequence running.
    QTest::newRow("hide") << Action::sequence({Action::hide(), Action::wait(1)}) << kFrame << 1 << start
                          << 1.0 << 1.0 << 0.0 << true << true;
    // Reversing hide unhides, so after 0.5 s the node shows again.
    QTest::newRow("hide reversed unhides")
        << Action::sequence({Action::hide(), Action::wait(0.5), Action::hide().reversed()}) << kFrame << 60
        << start << 1.0 << 1.0 << 0.0 << false << false;
    // A group with nothing in it ends on its first update.
    QTest::newRow("empty group") << Action::group({}) << kFrame << 1 << start << 1.0 << 1.0 << 0.0 << false
                                 << false;
}

void TestScene::actionTiming()
{
    QFETCH(Action, action);
    QFETCH(double, dt);
    QFETCH(int, frames);
    QFETCH(QPointF, position);
    QFETCH(qreal, alpha);
    QFETCH(qreal, scale);
    QFETCH(qreal, rotation);
    QFETCH(bool, hidden);
    QFETCH(bool, running);

    Scene scene(QSizeF(400, 300));
    auto* node = new SceneNode(QStringLiteral("node"));
    scene.addChild(node);
    node->setPosition(QPointF(10, 20));
    // Each row starts from a fresh scene with the node at (10, 20), the start the expected values
    // assume.
    node->run(action);
    step(scene, dt, frames);

    QVERIFY2(near(node->position(), position), qPrintable(text(node->position())));
    QVERIFY2(near(node->alpha(), alpha), qPrintable(QString::number(node->alpha())));
    QVERIFY(near(node->xScale(), scale) && near(node->yScale(), scale));
    QVERIFY(near(node->zRotation(), rotation));
    QCOMPARE(node->isHidden(), hidden);
    // running tells whether the action was removed once finished.
    QCOMPARE(node->hasActions(), running);
}

void TestScene::loopsKeepTheirLengthAtAnyFrameRate_data()
{
    QTest::addColumn<double>("dt");
    QTest::newRow("60 fps") << 1.0 / 60;
    QTest::newRow("30 fps") << 1.0 / 30;
    QTest::newRow("7 fps") << 1.0 / 7;
    QTest::newRow("uneven 0.37 s") << 0.37;
    QTest::newRow("longer than a part") << 3.5;
}

void TestScene::loopsKeepTheirLengthAtAnyFrameRate()
{
    QFETCH(double, dt);

    // A 6 s loop: waiting, going up, coming down.
    Scene scene(QSizeF(400, 300));
    auto* node = new SceneNode;
    scene.addChild(node);
    int loops = 0;
    // The run block is the loop's last part, so it counts only completed 6 s cycles.
    node->run(Action::repeatForever(
        Action::sequence({Action::wait(1), Action::moveBy(0, 10, 2.5), Action::moveBy(0, -10, 2.5),
                          Action::run([&] { ++loops; })})));
    double elapsed = 0;
    // The 1e-9 margin keeps a running sum that lands a hair under 60 from adding one more step.
    while (elapsed < 60 - 1e-9) {
        scene.update(dt);
        elapsed += dt;
    }
    // Ten loops fit in 60 s at any step: at 3.5 s the loop runs 18 steps to 63 s, still floor(63 /
    // 6) = 10. Time past a part's end must carry into the next part and loop, or long steps would
    // lose loops.
    QCOMPARE(loops, int(std::floor(elapsed / 6 + 1e-9)));
}

void TestScene::foreverBobReturnsExactly_data()
{
    QTest::addColumn<double>("dt");
    QTest::addColumn<Curve>("curve");
    QTest::newRow("60 fps, linear") << 1.0 / 60 << Curve::Linear;
    QTest::newRow("7 fps, linear") << 1.0 / 7 << Curve::Linear;
    QTest::newRow("uneven, eased") << 0.0333 << Curve::EaseInOut;
    QTest::newRow("uneven, spring") << 0.29 << Curve::Spring;
}

void TestScene::foreverBobReturnsExactly()
{
    QFETCH(double, dt);
    QFETCH(Curve, curve);

    Scene scene(QSizeF(400, 300));
    auto* node = new SceneNode;
    scene.addChild(node);
    // 20.25 and 7.5 are exact binary fractions, so the == below demands a bit-exact return rather
    // than a near one.
    node->setPosition(QPointF(10, 20.25));
    QList<QPointF> atLoopEnd;
    const Action up = Action::moveBy(0, 7.5, 1.5).withTiming(curve);
    // Each cycle is 3 s: up 7.5 over 1.5 s, then back down.
    node->run(Action::repeatForever(
        Action::sequence({up, up.reversed(), Action::run([&] { atLoopEnd << node->position(); })})));
    // 300 s of 3 s cycles give 100 loop ends; the check for 99 allows the summed steps to fall
    // just short of the last one.
    for (double t = 0; t < 300; t += dt)
        scene.update(dt);
    QVERIFY(atLoopEnd.size() >= 99);
    // Every recorded end must equal the start exactly, whatever the curve and step.
    for (const QPointF& p : std::as_const(atLoopEnd))
        QVERIFY2(p.x() == 10.0 && p.y() == 20.25, qPrintable(text(p)));
}

void TestScene::textures_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("frames"); // at 60 fps
    QTest::addColumn<QString>("texture");
    QTest::addColumn<QSizeF>("size"); // the sprite starts as test_tile, 16 x 16

    // Three pictures at 0.1 s each, 0.3 s in all; at 60 fps each picture lasts 6 frames.
    const Action flip =
        Action::animateTextures({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0.1);
    const QSizeF tile(16, 16);
    // 3 frames are 0.05 s, within the first picture.
    QTest::newRow("first frame") << flip << 3 << "a" << tile;
    QTest::newRow("second frame") << flip << 9 << "b" << tile;
    // 12 frames reach 0.2 s, where the third picture starts, and it must already show.
    QTest::newRow("exactly on a frame change") << flip << 12 << "c" << tile;
    // Once finished the sprite keeps the last picture.
    QTest::newRow("stays on the last") << flip << 60 << "c" << tile;
    // Reversed, the pictures play from c.
    QTest::newRow("reversed") << flip.reversed() << 3 << "c" << tile;
    QTest::newRow("setTexture keeps the size")
        << Action::setTexture(QStringLiteral("test_box")) << 1 << "test_box" << tile;
    // Passing true resizes the sprite to the picture's natural size, 40 x 20 for test_box; without
    // it test_tile's 16 x 16 stays.
    QTest::newRow("setTexture with resize")
        << Action::setTexture(QStringLiteral("test_box"), true) << 1 << "test_box" << QSizeF(40, 20);
}

void TestScene::textures()
{
    QFETCH(Action, action);
    QFETCH(int, frames);
    QFETCH(QString, texture);
    QFETCH(QSizeF, size);

    Scene scene(QSizeF(400, 300));
    // A sprite built from a picture name takes that picture's natural size, checked next.
    auto* sprite = new SpriteNode(QStringLiteral("test_tile"));
    scene.addChild(sprite);
    QCOMPARE(sprite->size(), QSizeF(16, 16));
    sprite->run(action);
    step(scene, kFrame, frames);
    QCOMPARE(sprite->texture(), texture);
    QCOMPARE(sprite->size(), size);
}

void TestScene::durations_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<double>("duration");

    const Action move = Action::moveBy(1, 1, 0.5);
    // 0.5 + 1 + 0: a run block takes no time.
    QTest::newRow("sequence adds") << Action::sequence({move, Action::wait(1), Action::run([] {})}) << 1.5;
    // max(0.5, 2) = 2.
    QTest::newRow("group takes the longest") << Action::group({move, Action::fadeOut(2)}) << 2.0;
    // 4 x 0.5 = 2.
    QTest::newRow("repeat multiplies") << Action::repeat(move, 4) << 2.0;
    // Forever loops report infinity.
    QTest::newRow("forever") << Action::repeatForever(move) << qInf();
    // 2 pictures x 0.25 s = 0.5.
    QTest::newRow("textures") << Action::animateTextures({QStringLiteral("a"), QStringLiteral("b")}, 0.25)
                              << 0.5;
    // Negative durations count as 0.
    QTest::newRow("negative is none") << Action::wait(-3) << 0.0;
    // Reversing keeps the total, 0.5 + 1 = 1.5.
    QTest::newRow("reversed keeps it") << Action::sequence({move, Action::fadeIn(1)}).reversed() << 1.5;
}

void TestScene::durations()
{
    QFETCH(Action, action);
    QFETCH(double, duration);
    QCOMPARE(action.duration(), duration);
}

void TestScene::actionsStartFromWhereTheNodeIsThen()
{
    Scene scene(QSizeF(400, 300));
    auto* first = new SceneNode;
    auto* second = new SceneNode;
    scene.addChild(first);
    scene.addChild(second);
    const Action glide = Action::moveTo(QPointF(100, 0), 1);
    first->run(glide);
    first->setPosition(QPointF(50, 0)); // before the first frame: the glide starts here
    step(scene, kFrame, 30);
    QVERIFY2(near(first->position(), QPointF(75, 0)), qPrintable(text(first->position())));

    // The same action value, run later elsewhere, is a run of its own.
    second->setPosition(QPointF(0, 40));
    // second starts from (0, 40); halfway to (100, 0) is (50, 20), while first, a full second into
    // its own run, has reached (100, 0).
    second->run(glide);
    step(scene, kFrame, 30);
    QVERIFY(near(first->position(), QPointF(100, 0)));
    QVERIFY(near(second->position(), QPointF(50, 20)));
}

void TestScene::keyedActionReplacesRunningOne()
{
    Scene scene(QSizeF(400, 300));
    auto* node = new SceneNode;
    scene.addChild(node);
    node->run(Action::moveBy(100, 0, 1), QStringLiteral("walk"));
    node->run(Action::fadeOut(2)); // unkeyed: left alone
    step(scene, kFrame, 30);
    QVERIFY(near(node->position().x(), 50));

    // Running under the same key replaces the unfinished walk at x 50, so that move stops there
    // and the new one starts from (50, 0).
    node->run(Action::moveBy(0, 100, 1), QStringLiteral("walk"));
    step(scene, kFrame, 60);
    QVERIFY2(near(node->position(), QPointF(50, 100)), qPrintable(text(node->position())));
    QVERIFY(!node->hasAction(QStringLiteral("walk")));
    // The unkeyed fade went on through both walks: 90 frames, 1.5 s of 2, leave alpha 0.25.
    QVERIFY(near(node->alpha(), 0.25));

    node->run(Action::moveBy(100, 0, 1), QStringLiteral("walk"));
    step(scene, kFrame, 6);
    // removeAction stops the walk where it is rather than jumping to its end; 6 frames, 0.1 s,
    // have moved it 10 points.
    node->removeAction(QStringLiteral("walk"));
    const QPointF stopped = node->position();
    step(scene, kFrame, 60);
    QCOMPARE(node->position(), stopped);
    // The fade ended during these 60 frames, so no action is left.
    QVERIFY(!node->hasActions());
}

void TestScene::restartedLoopStartsFromItsRestPose_data()
{
    QTest::addColumn<Action>("loop");
    QTest::addColumn<double>("cycle"); // seconds of one whole cycle, back at the start
    QTest::addColumn<int>("restarts");
    const Action bob = Action::moveBy(2, -3, 0.5);
    const Action turn = Action::rotateBy(12, 0.4);
    // One cycle goes out by (2, -3) in 0.5 s and back, 1 s in all.
    QTest::newRow("typing arm, once")
        << Action::repeatForever(Action::sequence({bob, bob.reversed()})) << 1.0 << 1;
    QTest::newRow("typing arm, after every purchase")
        << Action::repeatForever(Action::sequence({bob, bob.reversed()})) << 1.0 << 8;
    // Eased timing on the whole loop; 0.4 s out and 0.4 s back make a 0.8 s cycle.
    QTest::newRow("nodding head, eased")
        << Action::repeatForever(Action::sequence({turn, turn.reversed()})).withTiming(Curve::EaseInOut)
        << 0.8 << 5;
    // The group's cycle is its longest member: bob 1 s, turn 0.4 + 0.4 + 0.2 = 1 s.
    QTest::newRow("bob and turn together")
        << Action::repeatForever(
               Action::group({Action::sequence({bob, bob.reversed()}),
                              Action::sequence({turn, turn.reversed(), Action::wait(0.2)})}))
        << 1.0 << 5;
    // Not a forever loop: a 0.3 s fade, then a 1 s bob repeated 50 times, so one cycle after a
    // restart is 1.3 s.
    QTest::newRow("fade in, then a bob")
        << Action::sequence(
               {Action::fadeIn(0.3), Action::repeat(Action::sequence({bob, bob.reversed()}), 50)})
        << 1.3 << 5;
}

void TestScene::restartedLoopStartsFromItsRestPose()
{
    QFETCH(Action, loop);
    QFETCH(double, cycle);
    QFETCH(int, restarts);
    Scene scene(QSizeF(400, 300));
    auto* arm = new SceneNode;
    scene.addChild(arm);
    const QPointF restPosition(30, 40);
    const qreal restRotation = 5;
    arm->setPosition(restPosition);
    arm->setZRotation(restRotation);
    const QString key = QStringLiteral("typing");

    // The key makes each later run replace this one instead of running beside it.
    arm->run(loop, key);
    for (int i = 0; i < restarts; ++i) {
        // Somewhere mid-way, never at a cycle's end.
        Animator::shared().advance(0.45 + 0.07 * i);
        // Each restart happens while the part is away from rest, so a run starting from the
        // current pose would end every cycle off rest.
        QVERIFY(!near(arm->position(), restPosition, 0.01) || !near(arm->zRotation(), restRotation, 0.01));
        arm->run(loop, key);
    }
    // One full cycle after the last restart, the part is back where it rests.
    Animator::shared().advance(cycle);
    // A full cycle after the last restart the part is at rest within 0.001, so each restart began
    // from the rest pose, not from where the interrupted run had left it.
    QVERIFY2(near(arm->position(), restPosition, 0.001), qPrintable(text(arm->position())));
    QVERIFY2(near(arm->zRotation(), restRotation, 0.001), qPrintable(QString::number(arm->zRotation())));
    // The keyed loop is still running after all restarts.
    QVERIFY(arm->hasAction(key));
    // And it does move in between.
    Animator::shared().advance(cycle / 4);
    // A quarter cycle later it is away from rest again, so the return above did not come from the
    // loop standing still.
    QVERIFY(!near(arm->position(), restPosition, 0.01) || !near(arm->zRotation(), restRotation, 0.01));
}

void TestScene::runBlockMayRemoveItsOwnNode()
{
    Scene scene(QSizeF(400, 300));
    auto* parent = new SceneNode(QStringLiteral("parent"));
    scene.addChild(parent);
    auto* child = new SceneNode(QStringLiteral("child"));
    parent->addChild(child);
    QPointer<SceneNode> watch(child);
    bool after = false;
    // After 0.1 s the node takes itself out; the steps after that must never run.
    child->run(Action::sequence({Action::moveBy(10, 0, 0.1), Action::removeFromParent(),
                                 Action::moveBy(0, 10, 0.1), Action::run([&] { after = true; })}));
    // 30 frames are 0.5 s, long enough for the later moveBy and run block to finish had the
    // sequence kept going.
    step(scene, kFrame, 30);
    // Removal does not delete at once: the node outlives the frame, detached from parent and
    // scene.
    QVERIFY(watch);
    QCOMPARE(watch->parentNode(), nullptr);
    QCOMPARE(watch->scene(), nullptr);
    QVERIFY(parent->childNodes().isEmpty());
    QVERIFY(!after); // out of the scene, nothing moves it on
    // The node was queued for deferred deletion, which flushing now carries out.
    flushDeletions();
    QVERIFY(!watch);
}

void TestScene::runBlockMayDeleteNodes()
{
    Scene scene(QSizeF(400, 300));
    auto* killer = new SceneNode(QStringLiteral("killer"));
    auto* house = new SceneNode(QStringLiteral("house"));
    auto* resident = new SceneNode(QStringLiteral("resident"));
    auto* bystander = new SceneNode(QStringLiteral("bystander"));
    scene.addChild(killer);
    scene.addChild(house);
    house->addChild(resident);
    scene.addChild(bystander);
    QPointer<SceneNode> watchKiller(killer), watchResident(resident);

    // The resident has work this very frame, after the killer's turn.
    resident->run(Action::repeatForever(Action::moveBy(1, 0, 0.01)));
    // The bystander's 5-point move must finish on time although nodes around it are deleted
    // mid-frame; 12 frames are 0.2 s, twice its duration.
    bystander->run(Action::moveBy(5, 0, 0.1));
    // After 0.05 s the killer deletes house, and resident with it, then itself while its own
    // sequence still holds a moveBy; the update must carry on past both deletions.
    killer->run(Action::sequence({Action::wait(0.05), Action::run([&] { delete house; }),
                                  Action::run([&] { delete killer; }), Action::moveBy(1, 1, 1)}));
    step(scene, kFrame, 12);
    QVERIFY(!watchKiller);
    QVERIFY(!watchResident);
    // Deleted nodes no longer appear among the scene's children.
    QCOMPARE(names(scene.childNodes()), QStringList{QStringLiteral("bystander")});
    QVERIFY(near(bystander->position().x(), 5));
}

void TestScene::runBlockMayStopOrRestartItsOwnAction()
{
    Scene scene(QSizeF(400, 300));
    auto* stopper = new SceneNode;
    auto* restarter = new SceneNode;
    scene.addChild(stopper);
    scene.addChild(restarter);
    bool stopperGoesOn = false, restarterGoesOn = false;
    // Removing all actions from inside a block ends the running sequence at once, so its second
    // block never runs.
    stopper->run(Action::sequence(
        {Action::run([&] { stopper->removeAllActions(); }), Action::run([&] { stopperGoesOn = true; })}));
    // Running a new action under the key the running sequence holds replaces it from within; the
    // zero-duration move applies at once, to (5, 0), and the old second block is dropped.
    restarter->run(
        Action::sequence({Action::run([&] { restarter->run(Action::moveBy(5, 0, 0), QStringLiteral("k")); }),
                          Action::run([&] { restarterGoesOn = true; })}),
        QStringLiteral("k"));
    // Three frames give both sequences more than enough updates to show whether their second
    // blocks would run.
    step(scene, kFrame, 3);
    QVERIFY(!stopperGoesOn);
    QVERIFY(!stopper->hasActions());
    QVERIFY(!restarterGoesOn);
    QCOMPARE(restarter->position(), QPointF(5, 0));
    QVERIFY(!restarter->hasActions());
}

void TestScene::runBlockMayAddNodes()
{
    Scene scene(QSizeF(400, 300));
    auto* spawner = new SceneNode;
    scene.addChild(spawner);
    QList<SceneNode*> spawned;
    // Three rounds of a 0.1 s wait then a spawn: at 0.1, 0.2 and 0.3 s a sprite is made, given its
    // own action and added, all during the scene's update.
    spawner->run(Action::repeat(Action::sequence({Action::wait(0.1), Action::run([&] {
                                                      auto* node =
                                                          new SpriteNode(QStringLiteral("test_tile"));
                                                      node->run(Action::moveBy(0, 10, 0.1));
                                                      spawner->addChild(node);
                                                      spawned << node;
                                                  })}),
                                3));
    // 1 s covers the last spawn at 0.3 s plus its 0.1 s move, so every spawned node has moved 10
    // and finished.
    step(scene, kFrame, 60);
    QCOMPARE(spawned.size(), 3);
    for (SceneNode* node : std::as_const(spawned)) {
        QVERIFY(near(node->position().y(), 10));
        QVERIFY(!node->hasActions());
    }
}

void TestScene::runBlockMayDeleteTheScene()
{
    // The QPointer turns null when the scene is deleted, so the test can see the deletion without
    // touching the object.
    QPointer<Scene> scene = new Scene(QSizeF(400, 300));
    auto* node = new SceneNode;
    scene->addChild(node);
    auto* other = new SceneNode;
    scene->addChild(other);
    other->run(Action::moveBy(1, 0, 1));
    // The scene is deleted from its own node's block, mid-update, while other still has a running
    // move and the trailing wait(1) leaves this sequence unfinished.
    node->run(
        Action::sequence({Action::wait(0.1), Action::run([&] { delete scene.data(); }), Action::wait(1)}));
    // advance must return normally after the scene goes away at 0.1 s, with 0.4 s of the step
    // still unspent.
    Animator::shared().advance(0.5);
    QVERIFY(!scene);
}

void TestScene::removedNodeIsDeletedUnlessAddedAgain()
{
    Scene scene(QSizeF(400, 300));
    auto* a = new SceneNode(QStringLiteral("a"));
    auto* b = new SceneNode(QStringLiteral("b"));
    auto* moving = new SceneNode(QStringLiteral("moving"));
    scene.addChild(a);
    scene.addChild(b);
    a->addChild(moving);
    auto* gone = new SceneNode(QStringLiteral("gone"));
    a->addChild(gone);
    QPointer<SceneNode> watchMoving(moving), watchGone(gone);

    // Both removals queue deletion; only gone stays out of every parent.
    moving->removeFromParent();
    gone->removeFromParent();
    // Adding moving to b before deletions are flushed keeps it alive and puts it back in the
    // scene.
    b->addChild(moving);
    flushDeletions();
    QVERIFY(!watchGone);
    QVERIFY(watchMoving);
    QCOMPARE(moving->parentNode(), b);
    QCOMPARE(moving->sceneOwner(), &scene);

    // Moving a node between parents keeps it alive without any of that.
    a->addChild(moving);
    // Flushing again shows the move from b to a queued no deletion.
    flushDeletions();
    QVERIFY(watchMoving);
    QCOMPARE(names(a->childNodes()), QStringList{QStringLiteral("moving")});
}

// --- View ------------------------------------------------------------------

void TestScene::viewScalesTheScene_data()
{
    QTest::addColumn<SceneView::ScaleMode>("mode");
    QTest::addColumn<QSizeF>("sceneSize");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QPointF>("scenePoint");
    QTest::addColumn<QPointF>("viewPoint");

    using Mode = SceneView::ScaleMode;
    const QSizeF menu(750, 1334);
    const QSize phone(390, 844);
    // Aspect fill takes the larger ratio, 844 / 1334 ≈ 0.633 against 390 / 750 = 0.52, so the
    // scene's width overflows the phone; aspect fit takes the smaller and leaves bands.
    const qreal fill = 844.0 / 1334.0, fit = 390.0 / 750.0;
    // With anchor (0, 0) the scene origin is its bottom-left, so the scene centre (375, 667) maps
    // to the view centre (195, 422).
    QTest::newRow("aspect fill: centre")
        << Mode::AspectFill << menu << QPointF(0, 0) << phone << QPointF(375, 667) << QPointF(195, 422);
    // The scene's left edge lies 375 x 0.633 ≈ 237 points left of the centre, off screen; its
    // bottom is the view's bottom, y 844.
    QTest::newRow("aspect fill: crops the sides") << Mode::AspectFill << menu << QPointF(0, 0) << phone
                                                  << QPointF(0, 0) << QPointF(195 - 375 * fill, 844);
    // Scaled by 0.52 the scene is about 694 tall; centred, its bottom sits at 422 + 667 x 0.52 ≈
    // 768.8, leaving a band below.
    QTest::newRow("aspect fit: bands above and below")
        << Mode::AspectFit << menu << QPointF(0, 0) << phone << QPointF(0, 0) << QPointF(0, 422 + 667 * fit);
    // Fill stretches each axis on its own, so the top-right scene corner lands on the top-right
    // view corner.
    QTest::newRow("fill: stretched corner")
        << Mode::Fill << menu << QPointF(0, 0) << phone << QPointF(750, 1334) << QPointF(390, 0);
    // With anchor (0.5, 0.5) the scene origin is its centre, drawn at the view centre.
    QTest::newRow("centred anchor") << Mode::AspectFill << QSizeF(390, 844) << QPointF(0.5, 0.5) << phone
                                    << QPointF(0, 0) << QPointF(195, 422);
    QTest::newRow("centred anchor, corner") << Mode::AspectFill << QSizeF(390, 844) << QPointF(0.5, 0.5)
                                            << phone << QPointF(195, 422) << QPointF(390, 0);
    // In an 800 x 400 view a 400 x 300 scene fills at scale 2: 600 tall, 100 cropped top and
    // bottom, so its bottom-left corner lands at y 200 + 300 = 500.
    QTest::newRow("wide view crops top and bottom") << Mode::AspectFill << QSizeF(400, 300) << QPointF(0, 0)
                                                    << QSize(800, 400) << QPointF(0, 0) << QPointF(0, 500);
}

void TestScene::viewScalesTheScene()
{
    QFETCH(SceneView::ScaleMode, mode);
    QFETCH(QSizeF, sceneSize);
    QFETCH(QPointF, anchor);
    QFETCH(QSize, viewSize);
    QFETCH(QPointF, scenePoint);
    QFETCH(QPointF, viewPoint);

    Scene scene(sceneSize);
    scene.setAnchorPoint(anchor);
    SceneView view;
    view.setScaleMode(mode);
    view.resize(viewSize);
    view.presentScene(&scene);
    view.show();
    // Conversions depend on the final viewport size, so the test waits for the window and then
    // checks the viewport spans the whole requested size.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.viewport()->size(), viewSize);

    QVERIFY2(near(view.convertFromScene(scenePoint), viewPoint, 1e-6),
             qPrintable(text(view.convertFromScene(scenePoint))));
    QVERIFY(near(view.convertToScene(viewPoint), scenePoint, 1e-6));
    // Qt's own mapping agrees (to the pixel: it rounds).
    const QPoint qtPoint = view.mapFromScene(QPointF(scenePoint.x(), -scenePoint.y()));
    // Qt's scene uses y down, hence the negated y; mapFromScene returns whole pixels, so a
    // distance of up to 2 is allowed.
    QVERIFY2((QPointF(qtPoint) - viewPoint).manhattanLength() <= 2, qPrintable(text(QPointF(qtPoint))));
}

void TestScene::cameraDrivesTheView()
{
    Scene scene(QSizeF(400, 400));
    scene.setAnchorPoint(QPointF(0.5, 0.5));
    auto* camera = new CameraNode(QStringLiteral("camera"));
    scene.addChild(camera);
    // The camera at (100, 200) with scale 0.5 shows half as much scene, drawn twice as large
    // around the camera's position.
    camera->setPosition(QPointF(100, 200));
    camera->setScale(0.5);
    scene.setCamera(camera);
    SceneView view;
    view.resize(400, 400);
    view.presentScene(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Centred on the camera, twice as large.
    QVERIFY(near(view.convertFromScene(QPointF(100, 200)), QPointF(200, 200), 1e-6));
    QVERIFY(near(view.convertFromScene(QPointF(110, 200)), QPointF(220, 200), 1e-6));
    // 10 points up in the scene are 20 pixels up in the view, y 200 to 180.
    QVERIFY(near(view.convertFromScene(QPointF(100, 210)), QPointF(200, 180), 1e-6));

    // The view follows the camera frame by frame.
    camera->run(Action::group({Action::moveBy(50, -20, 0.5), Action::scaleTo(1, 0.5)}));
    // Halfway through, the camera has moved (25, -10) to (125, 190), which must now sit at the
    // view centre; the scale is checked only at the end.
    Animator::shared().advance(0.25);
    QVERIFY2(near(view.convertFromScene(QPointF(125, 190)), QPointF(200, 200), 1e-6),
             qPrintable(text(view.convertFromScene(QPointF(125, 190)))));
    Animator::shared().advance(0.25);
    // At the end the camera is at (150, 180) with scale 1, so 10 scene points are 10 pixels.
    QVERIFY(near(view.convertFromScene(QPointF(150, 180)), QPointF(200, 200), 1e-6));
    QVERIFY(near(view.convertFromScene(QPointF(160, 180)), QPointF(210, 200), 1e-6));

    // Without a camera the scene's own anchor (0.5, 0.5) puts the scene origin at the view centre.
    scene.setCamera(nullptr);
    QVERIFY(near(view.convertFromScene(QPointF(0, 0)), QPointF(200, 200), 1e-6));
}

void TestScene::touchesAndPan()
{
    TouchScene scene(QSizeF(400, 400));
    SceneView view;
    view.resize(400, 400);
    view.presentScene(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList pans;
    // Pan translations arrive in view pixels, y down, unlike touches, which arrive in scene
    // points.
    view.addPanHandler([&](Qt::GestureState state, QPointF t) {
        pans << QStringLiteral("%1 %2,%3").arg(int(state)).arg(t.x()).arg(t.y());
    });
    // Presenting already called didMove; clearing leaves only the touch events.
    scene.events.clear();

    QWidget* surface = view.viewport();
    // In a 400 x 400 view of a 400 x 400 scene, view (100, 100) is scene (100, 300): y flips.
    sendMouse(surface, QEvent::MouseButtonPress, QPoint(100, 100));
    sendMouse(surface, QEvent::MouseMove, QPoint(103, 100)); // not far enough for a pan
    // 20 right and 10 up from the press start the pan with translation (20, -10), measured from
    // the press, not from the last move.
    sendMouse(surface, QEvent::MouseMove, QPoint(120, 90));
    sendMouse(surface, QEvent::MouseMove, QPoint(130, 90));
    sendMouse(surface, QEvent::MouseButtonRelease, QPoint(130, 90));
    // A tap is no pan.
    sendMouse(surface, QEvent::MouseButtonPress, QPoint(10, 390));
    sendMouse(surface, QEvent::MouseButtonRelease, QPoint(10, 390));

    // Every press, move and release reaches the scene as a touch whether or not a pan is running.
    QCOMPARE(scene.events, (QStringList{"began 100,300", "moved 103,300", "moved 120,310", "moved 130,310",
                                        "ended 130,310", "began 10,10", "ended 10,10"}));
    // The release repeats the last translation with Finished; the tap adds nothing.
    QCOMPARE(pans, (QStringList{QStringLiteral("%1 20,-10").arg(int(Qt::GestureStarted)),
                                QStringLiteral("%1 30,-10").arg(int(Qt::GestureUpdated)),
                                QStringLiteral("%1 30,-10").arg(int(Qt::GestureFinished))}));
}

void TestScene::presentingCallsHooks()
{
    TouchScene first(QSizeF(100, 100)), second(QSizeF(100, 100));
    SceneView view, other;
    // Presenting sets both links, scene.view and view.presentedScene, and calls didMove.
    view.presentScene(&first);
    QCOMPARE(first.view(), &view);
    QCOMPARE(view.presentedScene(), &first);
    // Replacing a presented scene calls willMoveFromView on the old one, which then has no view.
    view.presentScene(&second);
    QCOMPARE(first.events, (QStringList{QStringLiteral("didMove"), QStringLiteral("willMove")}));
    QCOMPARE(first.view(), nullptr);
    QCOMPARE(second.events, QStringList{QStringLiteral("didMove")});

    // A scene is in one view at a time.
    other.presentScene(&second);
    // Moving a scene to another view detaches it from the first, which then presents nothing.
    QCOMPARE(view.presentedScene(), nullptr);
    QCOMPARE(second.view(), &other);
    QCOMPARE(second.events,
             (QStringList{QStringLiteral("didMove"), QStringLiteral("willMove"), QStringLiteral("didMove")}));
}

void TestScene::sceneOrViewMayBeDeletedFirst()
{
    auto view = std::make_unique<SceneView>();
    auto* scene = new Scene;
    QVERIFY(scene->load(QStringLiteral("Street")));
    view->resize(200, 150);
    view->presentScene(scene);
    // Deleting the presented scene first clears the view's pointer to it.
    delete scene;
    QCOMPARE(view->presentedScene(), nullptr);
    // The view must then resize, show, paint, take mouse input and see a clock tick with no scene.
    view->resize(300, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(!view->grab().isNull());
    sendMouse(view->viewport(), QEvent::MouseButtonPress, QPoint(10, 10));
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, QPoint(10, 10));
    Animator::shared().advance(kFrame);

    Scene survivor;
    QVERIFY(survivor.load(QStringLiteral("Street")));
    view->presentScene(&survivor);
    // Deleting the view first clears survivor's link to it.
    view.reset();
    QCOMPARE(survivor.view(), nullptr);
    // The scene keeps running its actions on the shared clock after its view is gone.
    Animator::shared().advance(0.5);
    QVERIFY(survivor.childNode(QStringLiteral("car"))->hasActions());
}

void TestScene::transparentViewShowsWhatIsBehind_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("opaque: the scene's background") << false << QColor(QStringLiteral("#203040"));
    QTest::newRow("transparent: the widget behind") << true << QColor(QStringLiteral("#C02060"));
}

void TestScene::transparentViewShowsWhatIsBehind()
{
    QFETCH(bool, transparent);
    QFETCH(QColor, expected);

    // A parent filled with its own colour, which shows wherever the child view leaves pixels
    // unpainted.
    QWidget backdrop;
    backdrop.resize(400, 300);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#C02060")));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    // Parented to backdrop, which deletes it; neither is shown, and grab renders both offscreen.
    auto* view = new SceneView(&backdrop);
    view->setAllowsTransparency(transparent);
    view->setGeometry(0, 0, 400, 300);
    view->presentScene(&scene);

    // Grabbing the parent renders the child view over it.
    const QImage image = backdrop.grab().toImage();
    // Scene (380, 280) has no node on it.
    QVERIFY2(sameColour(image.pixel(380, 20), expected), qPrintable(QColor(image.pixel(380, 20)).name()));
    // Nodes are drawn either way.
    QVERIFY(sameColour(image.pixel(20, 280), QColor(Qt::green)));
}

void TestScene::rendersAFixtureScene()
{
    Scene scene;
    QVERIFY(scene.load(QStringLiteral("Street")));
    SceneView view;
    view.resize(400, 300);
    view.presentScene(&scene);
    const QImage image = view.grab().toImage();
    // The render is saved beside the test binary for inspection, and saving must succeed.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/scene-street.png");
    QVERIFY(image.save(path));
    qInfo() << "rendered" << path;

    struct Probe {
        QPoint at; // view pixel
        QColor colour;
        const char* what;
    };
    // Probes are view pixels in a view the scene's size, with y flipped: view (20, 280) is scene y
    // 20, on the ground.
    const Probe probes[] = {
        {{20, 280}, QColor(Qt::green), "ground"},
        {{380, 20}, QColor(QStringLiteral("#203040")), "background"},
        {{160, 130}, QColor(Qt::red), "wall picture"},
        {{145, 190}, QColor(Qt::black), "shadow behind the wall"},
        {{200, 185}, QColor(Qt::red), "wall in front of its shadow"},
        {{50, 185}, QColor(Qt::red), "car, scaled"},
        {{85, 195}, QColor(Qt::red), "car, scaled beyond its picture's own width"},
        {{220, 140}, QColor(Qt::red), "transparent window shows the wall"},
    };
    for (const Probe& probe : probes) {
        const QRgb pixel = image.pixel(probe.at);
        QVERIFY2(sameColour(pixel, probe.colour),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(probe.what), QColor(pixel).name())));
    }
}

// --- Drawing per frame ------------------------------------------------------

void TestScene::drawsOncePerFrame_data()
{
    QTest::addColumn<bool>("secondScene");
    QTest::newRow("one scene") << false;
    // The mentor's transparent scene over the office: each scene's changes
    // must not make the window draw a pass of its own.
    QTest::newRow("a transparent scene over another") << true;
}

void TestScene::drawsOncePerFrame()
{
    QFETCH(bool, secondScene);

    // Both views are children of one window, so a repaint of either goes through the same window.
    QWidget window;
    window.resize(200, 200);
    const auto back = glidingBox(Qt::darkBlue, 1, 60);
    auto* backView = new SceneView(&window);
    backView->setGeometry(0, 0, 200, 200);
    backView->presentScene(back.get());
    // The front box glides at y 140, clear of the back one at 60, over a transparent background so
    // the back view shows through.
    const auto front = glidingBox(Qt::transparent, 1, 140);
    if (secondScene) {
        auto* frontView = new SceneView(&window);
        frontView->setAllowsTransparency(true);
        frontView->setGeometry(0, 0, 200, 200);
        frontView->presentScene(front.get());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One frame before counting, so start-up paints are left out.
    playFrame();

    // Only the back view is counted: with a second view above it, changes in the front scene must
    // not give it extra passes.
    PaintCount paints(backView->viewport());
    for (int frame = 0; frame < 6; ++frame) {
        paints.count = 0;
        playFrame();
        // Exactly one paint per frame: none would leave the move undrawn, two would be an extra
        // pass.
        QCOMPARE(paints.count, 1);
    }
    // And what it drew is where the box went: 7 pixels on from 30 to 50.
    const QImage image = window.grab().toImage();
    // Seven frames at 1 pixel move the box from x 30..50 to 37..57; view row 140 is scene y 60, so
    // x 55 must be red and x 34, now left behind, background.
    QVERIFY2(sameColour(image.pixel(QPoint(55, 200 - 60)), Qt::red),
             qPrintable(QColor(image.pixel(QPoint(55, 200 - 60))).name()));
    QVERIFY2(sameColour(image.pixel(QPoint(34, 200 - 60)), Qt::darkBlue),
             qPrintable(QColor(image.pixel(QPoint(34, 200 - 60))).name()));
}

void TestScene::movesWithinAPixelDrawNothing_data()
{
    QTest::addColumn<qreal>("pixelsPerFrame");
    QTest::addColumn<qreal>("degrees");
    QTest::addColumn<int>("paints"); // in 12 frames
    // At 1 pixel per frame each of the 12 frames puts the box on a new whole pixel.
    QTest::newRow("a pixel a frame") << qreal(1) << qreal(0) << 12;
    // Drawn on whole pixels, it shows a new place every fourth frame.
    QTest::newRow("a quarter of a pixel a frame") << qreal(0.25) << qreal(0) << 3;
    QTest::newRow("standing still") << qreal(0) << qreal(0) << 0;
    // Turned, it is drawn about its whole-pixel origin all the same.
    QTest::newRow("turned, a quarter of a pixel a frame") << qreal(0.25) << qreal(30) << 3;
}

void TestScene::movesWithinAPixelDrawNothing()
{
    QFETCH(qreal, pixelsPerFrame);
    QFETCH(qreal, degrees);
    QFETCH(int, paints);

    // The 200 x 200 scene matches the view, so a scene point is a view pixel.
    const auto scene = glidingBox(Qt::darkBlue, pixelsPerFrame, 60, degrees);
    SceneView view;
    view.resize(200, 200);
    view.presentScene(scene.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Not counted, but the box has already moved one frame, which is why 13 frames appear below.
    playFrame();

    PaintCount painted(view.viewport());
    for (int frame = 0; frame < 12; ++frame)
        playFrame();
    QCOMPARE(painted.count, paints);

    // The box is where it really is, and drawn where that rounds to.
    SceneNode* box = scene->childNodes().constFirst();
    // 13 frames of pixelsPerFrame: at 0.25 that is 43.25, drawn around 43.
    const qreal x = 40 + 13 * pixelsPerFrame;
    QVERIFY2(near(box->position().x(), x, 1e-6), qPrintable(text(box->position())));
    // std::round picks the pixel column the box is drawn around, rounding halves away from zero.
    const int centre = int(std::round(x));
    const QImage image = view.grab().toImage();
    const auto expect = [&image](int px, const QColor& colour) {
        return sameColour(image.pixel(px, 140), colour) ? QString()
                                                        : QStringLiteral("%1: %2").arg(px).arg(QColor(image.pixel(px, 140)).name());
    };
    // Upright, its edges are exact; turned, it stays within its diagonal.
    const int reach = degrees == 0 ? 10 : 15;
    // The centre must be red and the columns just beyond the reach background: centre - 11 and
    // centre + 10 upright, centre - 16 and centre + 15 turned.
    for (const QString& wrong : {expect(centre, Qt::red), expect(centre - reach - 1, Qt::darkBlue),
                                 expect(centre + reach, Qt::darkBlue)})
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    if (degrees == 0) {
        // Upright, the box covers exactly the 20 columns centre - 10 through centre + 9.
        for (const QString& wrong : {expect(centre - 10, Qt::red), expect(centre + 9, Qt::red)})
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

void TestScene::drawsOnlyWhatChangesWhereverShown_data()
{
    QTest::addColumn<QSize>("frame"); // empty: the stage in its own window
    // An invalid size shows the Window on its own; valid sizes put it inside a WindowFrame of that
    // size.
    QTest::newRow("phone window") << QSize();
    QTest::newRow("desktop frame") << Window::defaultSize;
    QTest::newRow("desktop frame, scaled up") << QSize(800, 1400);
    QTest::newRow("desktop frame, scaled down") << QSize(300, 600);
}

void TestScene::drawsOnlyWhatChangesWhereverShown()
{
    QFETCH(QSize, frame);
    // Two boxes in opposite corners of a phone-sized scene, and a marker an
    // action moves to another place every frame by taking the old one out
    // and putting a new one in (nodes that come and go within a frame).
    Scene scene{QSizeF(Window::defaultSize)};
    scene.setBackgroundColor(Qt::darkBlue);
    // Each glider moves 1 point per 60 fps frame forever, dx giving the direction.
    const auto glider = [&scene](qreal x, qreal y, qreal dx) {
        auto* box = SpriteNode::withColor(Qt::red, QSizeF(20, 20));
        box->setPosition(QPointF(x, y));
        scene.addChild(box);
        box->run(Action::repeatForever(Action::moveBy(dx * 60, 0, 1.0).withTiming(Curve::Linear)));
    };
    glider(40, 40, 1);
    glider(350, 800, -1);
    QPointer<SpriteNode> marker;
    int moves = 0;
    auto* keeper = new SceneNode;
    scene.addChild(keeper);
    // Each round takes out the previous marker and adds a new one 30 points along, cycling through
    // six places; the one-frame wait makes that about once per frame.
    keeper->run(Action::repeatForever(Action::sequence({Action::run([&] {
                                                             if (marker)
                                                                 marker->removeFromParent();
                                                             // marker is a QPointer, so it reads null once a
                                                             // removed marker has been deleted, and the check
                                                             // above skips it.
                                                             marker = SpriteNode::withColor(Qt::yellow, QSizeF(10, 10));
                                                             marker->setPosition(QPointF(100 + 30 * (moves % 6), 420));
                                                             scene.addChild(marker);
                                                             ++moves;
                                                         }),
                                                         Action::wait(kFrame)})));
    // Declared after scene, so stage and its child view are destroyed first, while the scene still
    // exists.
    Window stage;
    auto* view = new SceneView(&stage);
    view->setGeometry(QRect(QPoint(), Window::defaultSize));
    view->presentScene(&scene);
    std::unique_ptr<WindowFrame> desktop;
    QWidget* shown = &stage;
    if (frame.isValid()) {
        desktop = std::make_unique<WindowFrame>(&stage);
        desktop->resize(frame);
        shown = desktop.get();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Two frames settle the first layout and paints before measuring.
    playFrame();
    playFrame();

    // What the scene's view paints, in its own points, frame by frame.
    class Painted : public QObject {
    public:
        // Sums the area of every rect in each paint event's region, so the total is what was
        // repainted rather than its bounding box.
        qint64 area = 0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                    area += qint64(r.width()) * r.height();
            }
            return false;
        }
    } painted;
    // Installed only for the measured frames and removed before painted goes out of scope.
    view->viewport()->installEventFilter(&painted);
    const int movesBefore = moves;
    for (int i = 0; i < 10; ++i) {
        painted.area = 0;
        // Each frame's painted area is checked on its own.
        playFrame();
        // The boxes' and the marker's places, old and new, with margins: a
        // few thousand points, not the rectangle around them all (280 000).
        QVERIFY2(painted.area > 0 && painted.area < 12000, qPrintable(QString::number(painted.area)));
    }
    // At least 5 new markers in 10 frames shows the comings and goings happened during the
    // measurement.
    QVERIFY(moves >= movesBefore + 5);
    // And what the window shows is the scene as it is: nothing left behind
    // (scaled down, smoothing may round a channel the other way).
    const QImage onScreen = shown->screen()->grabWindow(shown->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Compares what the platform shows on screen with a fresh render of the same widget, pixel by
    // pixel, within 2 per channel.
    const QImage drawn = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both images come from the same widget, so a size mismatch fails before the pixel loop.
    QCOMPARE(onScreen.size(), drawn.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            differing += !sameColour(onScreen.pixel(x, y), QColor(drawn.pixel(x, y)), 2);
    }
    // One differing pixel means a region the screen still shows stale.
    QCOMPARE(differing, 0);
    view->viewport()->removeEventFilter(&painted);
    // Destroys the frame while stage is still alive.
    if (desktop)
        desktop.reset();
}

QTEST_MAIN(TestScene)
#include "tst_scene.moc"
