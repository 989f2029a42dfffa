/*
 * Turns a scene file's JSON into settings, nodes and actions on a Scene. load reads and parses the
 * file, then build applies the scene's own members and walks "nodes". buildNode makes each node
 * through makeNode, puts it in the tree, applies its common, sprite and label members, builds its
 * children, starts its action tree from parseAction and calls didLoadFromFile. The readers text,
 * number, flag, pair and color return nullopt both for an absent member and a malformed one,
 * reporting only the malformed case, so callers apply a member only when it is present and usable.
 * Every problem is logged with m_file and a path to the member, and is skipped rather than
 * stopping the load.
 */
#include "SceneLoader.h"

#include "LabelNode.h"
#include "Scene.h"
#include "SpriteNode.h"
#include "platform/Log.h"
#include "platform/ui/Images.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Members the scene's top-level object understands; checkKeys only warns about others, it never
// rejects them.
const QStringList kSceneKeys = {QStringLiteral("size"), QStringLiteral("anchor"),
                                QStringLiteral("background"), QStringLiteral("nodes")};
// Members any node may carry, whatever its type; buildNode checks keys against this list joined
// with the sprite and label lists.
const QStringList kCommonKeys = {
    QStringLiteral("name"),     QStringLiteral("type"),    QStringLiteral("class"),
    QStringLiteral("position"), QStringLiteral("z"),       QStringLiteral("scale"),
    QStringLiteral("rotation"), QStringLiteral("alpha"),   QStringLiteral("hidden"),
    QStringLiteral("actions"),  QStringLiteral("children")};
const QStringList kSpriteKeys = {QStringLiteral("image"), QStringLiteral("color"), QStringLiteral("size"),
                                 QStringLiteral("anchor")};
const QStringList kLabelKeys = {QStringLiteral("text"), QStringLiteral("font"), QStringLiteral("fontSize"),
                                QStringLiteral("fontColor"), QStringLiteral("align")};
// An action object must hold exactly one of these keys, which picks its kind; parseAction finds it
// by scanning this list.
const QStringList kActionForms = {
    QStringLiteral("moveBy"),   QStringLiteral("moveTo"),       QStringLiteral("fadeTo"),
    QStringLiteral("scaleTo"),  QStringLiteral("rotateBy"),     QStringLiteral("wait"),
    QStringLiteral("textures"), QStringLiteral("sequence"),     QStringLiteral("group"),
    QStringLiteral("repeat"),   QStringLiteral("repeatForever")};

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Builds the path shown in messages: with an empty `where` the key stands alone, otherwise
// "nodes[0].position" and the like.
QString member(const QString& where, const QString& key)
{
    return where.isEmpty() ? key : where + QLatin1Char('.') + key;
}

} // namespace

SceneLoader::SceneLoader(Scene& scene) : m_scene(scene) {}

void SceneLoader::error(const QString& where, const QString& message)
{
    qCCritical(lcScene).noquote() << QStringLiteral("%1: %2: %3").arg(m_file, where, message);
}

void SceneLoader::warning(const QString& where, const QString& message)
{
    qCWarning(lcScene).noquote() << QStringLiteral("%1: %2: %3").arg(m_file, where, message);
}

bool SceneLoader::load(const QString& name)
{
    // Set before any check so that every later message, including those for a refused name, names
    // the file.
    m_file = name + QStringLiteral(".json");
    // A name that Images::isSafeName refuses is rejected before it is joined to the directory and
    // opened.
    if (!Images::isSafeName(name)) {
        qCCritical(lcScene).noquote() << "no scene file may be named" << quoted(name);
        return false;
    }
    QFile file(Scene::directory() + QLatin1Char('/') + m_file);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcScene).noquote()
            << "cannot read the scene file" << file.fileName() << "-" << file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Only these four failures (refused name, unreadable file, bad JSON, a non-object root) return
    // false; problems inside the object are reported by build and the load still succeeds.
    if (parseError.error != QJsonParseError::NoError) {
        qCCritical(lcScene).noquote() << QStringLiteral("%1: not valid JSON at offset %2: %3")
                                             .arg(m_file)
                                             .arg(parseError.offset)
                                             .arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        qCCritical(lcScene).noquote() << QStringLiteral("%1: a scene file holds one object").arg(m_file);
        return false;
    }
    build(document.object(), m_file);
    return true;
}

// Takes the file name separately, so an object that was already parsed can be built with messages
// still naming its file.
void SceneLoader::build(const QJsonObject& root, const QString& file)
{
    m_file = file;
    checkKeys(root, kSceneKeys, QStringLiteral("scene"));
    if (const auto size = pair(root, QStringLiteral("size"), QStringLiteral("scene"))) {
        // pair() accepts negative numbers, so the sign is checked here; a negative size leaves the
        // scene's size as it was.
        if (size->x() >= 0 && size->y() >= 0)
            m_scene.setSize(QSizeF(size->x(), size->y()));
        else
            error(QStringLiteral("scene.size"), QStringLiteral("a size cannot be negative"));
    }
    // The anchor is not range-checked beyond what finite() does, so values outside 0..1 place the
    // origin outside the rectangle.
    if (const auto anchor = pair(root, QStringLiteral("anchor"), QStringLiteral("scene")))
        m_scene.setAnchorPoint(*anchor);
    if (const auto background = color(root, QStringLiteral("background"), QStringLiteral("scene")))
        m_scene.setBackgroundColor(*background);

    const QJsonValue nodes = root.value(QStringLiteral("nodes"));
    // A file without "nodes" still sets size, anchor and background.
    if (nodes.isUndefined())
        return;
    if (!nodes.isArray()) {
        error(QStringLiteral("nodes"), QStringLiteral("should be an array of nodes"));
        return;
    }
    const QJsonArray array = nodes.toArray();
    // Each entry is built on its own, so one malformed node does not stop its siblings; the index
    // in its path ("nodes[3]") locates it in messages.
    for (qsizetype i = 0; i < array.size(); ++i)
        buildNode(array.at(i), QStringLiteral("nodes[%1]").arg(i), nullptr);
}

SceneNode* SceneLoader::buildNode(const QJsonValue& value, const QString& at, SceneNode* parent)
{
    if (!value.isObject()) {
        error(at, QStringLiteral("a node should be an object"));
        return nullptr;
    }
    const QJsonObject object = value.toObject();
    // A missing or non-text name becomes empty; a named node's path reads like nodes[2] "door",
    // which is easier to find in the file than the index alone.
    const QString name = text(object, QStringLiteral("name"), at).value_or(QString());
    const QString where = name.isEmpty() ? at : at + QLatin1Char(' ') + quoted(name);
    // A node without "type" is a sprite.
    const QString type = text(object, QStringLiteral("type"), where).value_or(QStringLiteral("sprite"));

    // Sprite and label members on the wrong kind of node are reported when applied.
    checkKeys(object, kCommonKeys + kSpriteKeys + kLabelKeys, where);

    // makeNode always returns a node, falling back to a plain one, so the code below never sees
    // nullptr.
    SceneNode* node = makeNode(object, type, where);
    // In the tree before anything else, so that a node class binding its
    // parts in didLoadFromFile() already finds itself in the scene.
    if (parent)
        parent->addChild(node);
    else
        m_scene.addChild(node);
    // The name is set after the node joins the tree, with the other members, but before any of its
    // children are built.
    node->setName(name);
    applyCommon(node, object, where);
    applySprite(node, object, where);
    applyLabel(node, object, where);

    // Children are built before this node's action runs and before its didLoadFromFile, and
    // recursion finishes each child's didLoadFromFile first, so a parent's hook finds its whole
    // subtree loaded.
    const QJsonValue children = object.value(QStringLiteral("children"));
    if (children.isArray()) {
        const QJsonArray array = children.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            buildNode(array.at(i), where + QStringLiteral(" > children[%1]").arg(i), node);
    } else if (!children.isUndefined()) {
        error(member(where, QStringLiteral("children")), QStringLiteral("should be an array of nodes"));
    }

    // "actions" holds one action object; several actions go inside a "sequence" or "group". An
    // action that fails to parse is reported and the node runs nothing.
    const QJsonValue actions = object.value(QStringLiteral("actions"));
    if (!actions.isUndefined()) {
        if (const auto action = parseAction(actions, member(where, QStringLiteral("actions"))))
            node->run(*action);
    }
    node->didLoadFromFile();
    return node;
}

SceneNode* SceneLoader::makeNode(const QJsonObject& object, const QString& type, const QString& where)
{
    // A non-empty "class" wins over "type"; an empty one is ignored as if absent.
    if (const auto className = text(object, QStringLiteral("class"), where);
        className && !className->isEmpty()) {
        if (SceneNode* node = Scene::createNode(*className))
            return node;
        // An unregistered class falls back to what "type" names, and the type is then checked as
        // usual.
        warning(where, QStringLiteral("no node class %1; a plain %2 instead").arg(quoted(*className), type));
    }
    if (type == QLatin1String("sprite"))
        return new SpriteNode;
    if (type == QLatin1String("label"))
        return new LabelNode;
    // An unknown type still yields an empty SceneNode, so the node and its children keep their
    // place in the tree.
    if (type != QLatin1String("node"))
        error(member(where, QStringLiteral("type")),
              QStringLiteral("%1 is none of \"sprite\", \"label\", \"node\"; an empty node instead")
                  .arg(quoted(type)));
    return new SceneNode;
}

void SceneLoader::applyCommon(SceneNode* node, const QJsonObject& object, const QString& where)
{
    if (const auto position = pair(object, QStringLiteral("position"), where))
        node->setPosition(*position);
    if (const auto z = number(object, QStringLiteral("z"), where))
        node->setZPosition(*z);
    // "scale" is either one number, scaling both axes (2 doubles the size), or a pair per axis
    // ([1, -1] mirrors vertically). Each value is clamped to ±SceneNode::maxScale.
    const QString scaleField = member(where, QStringLiteral("scale"));
    const QJsonValue scale = object.value(QStringLiteral("scale"));
    if (scale.isDouble()) {
        if (const auto both = number(object, QStringLiteral("scale"), where))
            node->setScale(limited(*both, SceneNode::maxScale, scaleField));
    } else if (!scale.isUndefined()) {
        if (const auto xy = pair(object, QStringLiteral("scale"), where)) {
            node->setXScale(limited(xy->x(), SceneNode::maxScale, scaleField));
            node->setYScale(limited(xy->y(), SceneNode::maxScale, scaleField));
        }
    }
    if (const auto rotation = number(object, QStringLiteral("rotation"), where))
        node->setZRotation(*rotation);
    if (const auto alpha = number(object, QStringLiteral("alpha"), where))
        node->setAlpha(*alpha);
    // Every member here is applied only when present and well-formed; an absent one keeps the
    // node's own default.
    if (const auto hidden = flag(object, QStringLiteral("hidden"), where))
        node->setHidden(*hidden);
}

void SceneLoader::applySprite(SceneNode* node, const QJsonObject& object, const QString& where)
{
    auto* sprite = qobject_cast<SpriteNode*>(node);
    // On a node that is not a SpriteNode, sprite members are only warned about, since checkKeys
    // accepted them for every node.
    if (!sprite) {
        for (const QString& key : kSpriteKeys) {
            if (object.contains(key))
                warning(member(where, key), QStringLiteral("only sprites use this"));
        }
        return;
    }
    // The size is read before the texture so setTexture can be told whether the file gave a size;
    // a given size is then applied after the texture.
    const auto size = pair(object, QStringLiteral("size"), where);
    if (const auto image = text(object, QStringLiteral("image"), where))
        sprite->setTexture(*image, !size);
    if (size) {
        const QString field = member(where, QStringLiteral("size"));
        // Negative sizes are refused here, so only the upper bound SpriteNode::maxSize of
        // limited() can come into play.
        if (size->x() >= 0 && size->y() >= 0)
            sprite->setSize(QSizeF(limited(size->x(), SpriteNode::maxSize, field),
                                   limited(size->y(), SpriteNode::maxSize, field)));
        else
            error(field, QStringLiteral("a size cannot be negative"));
    }
    if (const auto anchor = pair(object, QStringLiteral("anchor"), where))
        sprite->setAnchorPoint(*anchor);
    if (const auto fill = color(object, QStringLiteral("color"), where))
        sprite->setColor(*fill);
}

void SceneLoader::applyLabel(SceneNode* node, const QJsonObject& object, const QString& where)
{
    auto* label = qobject_cast<LabelNode*>(node);
    if (!label) {
        for (const QString& key : kLabelKeys) {
            if (object.contains(key))
                warning(member(where, key), QStringLiteral("only labels use this"));
        }
        return;
    }
    if (const auto face = text(object, QStringLiteral("font"), where))
        label->setFontName(*face);
    if (const auto size = number(object, QStringLiteral("fontSize"), where))
        label->setFontSize(*size);
    if (const auto fontColor = color(object, QStringLiteral("fontColor"), where))
        label->setFontColor(*fontColor);
    if (const auto align = text(object, QStringLiteral("align"), where)) {
        // Alignment names are matched exactly and case-sensitively; "Center" is reported and
        // leaves the alignment unchanged.
        if (*align == QLatin1String("left"))
            label->setHorizontalAlignment(LabelNode::Alignment::Left);
        else if (*align == QLatin1String("right"))
            label->setHorizontalAlignment(LabelNode::Alignment::Right);
        else if (*align == QLatin1String("center"))
            label->setHorizontalAlignment(LabelNode::Alignment::Center);
        else
            error(member(where, QStringLiteral("align")),
                  QStringLiteral("%1 is none of \"left\", \"center\", \"right\"").arg(quoted(*align)));
    }
    // Last, so the size is measured once with everything else in place.
    if (const auto content = text(object, QStringLiteral("text"), where))
        label->setText(*content);
}

std::optional<Action> SceneLoader::parseAction(const QJsonValue& value, const QString& where)
{
    if (!value.isObject()) {
        error(where, QStringLiteral("an action should be an object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    QStringList forms;
    for (const QString& form : kActionForms) {
        if (object.contains(form))
            forms.append(form);
    }
    // Zero forms and several forms fail alike, for example an object holding both "moveBy" and
    // "fadeTo".
    if (forms.size() != 1) {
        error(
            where,
            QStringLiteral("an action holds exactly one of %1").arg(kActionForms.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    const QString form = forms.first();
    // Each form's accepted keys: "timing" everywhere, "timePerFrame" for textures, "count" for
    // repeat, and "duration" only for the timed forms moveBy, moveTo, fadeTo, scaleTo and
    // rotateBy; "wait" carries its seconds as its own value.
    QStringList known = {form, QStringLiteral("timing")};
    if (form == QLatin1String("textures"))
        known << QStringLiteral("timePerFrame");
    else if (form == QLatin1String("repeat"))
        known << QStringLiteral("count");
    else if (form != QLatin1String("wait") && form != QLatin1String("sequence") &&
             form != QLatin1String("group") && form != QLatin1String("repeatForever"))
        known << QStringLiteral("duration");
    checkKeys(object, known, where);

    // A missing duration is 0.
    const double duration = number(object, QStringLiteral("duration"), where).value_or(0.0);
    std::optional<Action> action;
    if (form == QLatin1String("moveBy")) {
        if (const auto offset = pair(object, form, where))
            action = Action::moveBy(offset->x(), offset->y(), duration);
    } else if (form == QLatin1String("moveTo")) {
        if (const auto target = pair(object, form, where))
            action = Action::moveTo(*target, duration);
    } else if (form == QLatin1String("fadeTo")) {
        if (const auto alpha = number(object, form, where))
            action = Action::fadeAlphaTo(*alpha, duration);
    } else if (form == QLatin1String("scaleTo")) {
        if (const auto scale = number(object, form, where))
            action = Action::scaleTo(*scale, duration);
    } else if (form == QLatin1String("rotateBy")) {
        if (const auto degrees = number(object, form, where))
            action = Action::rotateBy(*degrees, duration);
    } else if (form == QLatin1String("wait")) {
        if (const auto seconds = number(object, form, where))
            action = Action::wait(*seconds);
    } else if (form == QLatin1String("textures")) {
        const QJsonValue list = object.value(form);
        QStringList images;
        // A non-array gives an empty list from toArray(), so the loop does nothing and `valid`
        // stays false. A single non-string entry spoils the whole list, even though its empty text
        // was appended.
        bool valid = list.isArray();
        for (const QJsonValue& image : list.toArray()) {
            valid = valid && image.isString();
            images.append(image.toString());
        }
        if (valid)
            action = Action::animateTextures(
                images, number(object, QStringLiteral("timePerFrame"), where).value_or(0.0));
        else
            error(member(where, form), QStringLiteral("should be an array of image names"));
    } else if (form == QLatin1String("sequence") || form == QLatin1String("group")) {
        const QJsonValue list = object.value(form);
        if (list.isArray()) {
            QList<Action> members;
            const QJsonArray array = list.toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                // A member that fails to parse is reported and left out; the sequence or group is
                // still built from the rest, and an empty array gives an empty one.
                if (auto part = parseAction(array.at(i), member(where, form) + QStringLiteral("[%1]").arg(i)))
                    members.append(*part);
            }
            action = form == QLatin1String("group") ? Action::group(members) : Action::sequence(members);
        } else {
            error(member(where, form), QStringLiteral("should be an array of actions"));
        }
    } else if (form == QLatin1String("repeat")) {
        const QString countField = member(where, QStringLiteral("count"));
        // Without a usable "count" the body runs once. A negative or fractional count (2.5) is
        // reported and also falls back to 1.
        int count = 1;
        if (const auto n = number(object, QStringLiteral("count"), where)) {
            if (*n >= 0 && *n == std::floor(*n))
                count = int(limited(*n, maxRepeatCount, countField));
            else
                error(countField, QStringLiteral("should be a whole number, 0 or more"));
        }
        // Repeats inside repeats multiply: a few modest counts nested would
        // otherwise run millions of rounds in one frame.
        const qint64 allowed = std::max<qint64>(1, maxRepeatRounds / m_repeatRounds);
        if (count > allowed) {
            warning(countField,
                    QStringLiteral("inside other repeats, %1 would make more than %2 rounds; %3 instead")
                        .arg(count)
                        .arg(maxRepeatRounds)
                        .arg(allowed));
            count = int(allowed);
        }
        const qint64 outer = m_repeatRounds;
        // std::max keeps a count of 0 from making the inner budget 0, which would divide by zero
        // in a nested repeat.
        m_repeatRounds = outer * std::max(count, 1);
        const auto body = parseAction(object.value(form), member(where, form));
        // Restored straight after the body so sibling actions see only their own enclosing
        // repeats.
        m_repeatRounds = outer;
        if (body)
            action = Action::repeat(*body, count);
    } else if (form == QLatin1String("repeatForever")) {
        if (auto body = parseAction(object.value(form), member(where, form)))
            action = Action::repeatForever(*body);
    }

    // "timing" is only read once an action has been built; "linear" keeps the action unchanged,
    // and other unknown names are reported and also leave it unchanged.
    if (action) {
        if (const auto timing = text(object, QStringLiteral("timing"), where)) {
            if (*timing == QLatin1String("easeInEaseOut"))
                action = action->withTiming(Curve::EaseInOut);
            else if (*timing == QLatin1String("easeIn"))
                action = action->withTiming(Curve::EaseIn);
            else if (*timing == QLatin1String("easeOut"))
                action = action->withTiming(Curve::EaseOut);
            else if (*timing != QLatin1String("linear"))
                error(member(where, QStringLiteral("timing")),
                      QStringLiteral("%1 is none of \"linear\", \"easeIn\", \"easeOut\", \"easeInEaseOut\"")
                          .arg(quoted(*timing)));
        }
    }
    return action;
}

std::optional<QString> SceneLoader::text(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString()) {
        error(member(where, key), QStringLiteral("should be text"));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<double> SceneLoader::number(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isDouble()) {
        error(member(where, key), QStringLiteral("should be a number"));
        return std::nullopt;
    }
    // A number that passes is also clamped to ±maxMagnitude by finite(), before any tighter limit
    // a caller adds.
    return finite(value.toDouble(), member(where, key));
}

// A non-finite value is dropped with a warning rather than clamped; a finite one goes on to
// limited().
std::optional<double> SceneLoader::finite(double value, const QString& field)
{
    if (!std::isfinite(value)) {
        warning(field, QStringLiteral("is not a finite number; ignored"));
        return std::nullopt;
    }
    return limited(value, maxMagnitude, field);
}

// Clamps to [-limit, limit] and warns only when that changes the value: with a limit of 10, 12
// becomes 10 and -12 becomes -10, while 7 passes silently.
double SceneLoader::limited(double value, double limit, const QString& field)
{
    const double bounded = std::clamp(value, -limit, limit);
    if (bounded != value)
        warning(field, QStringLiteral("%1 is out of range; %2 instead").arg(value).arg(bounded));
    return bounded;
}

std::optional<bool> SceneLoader::flag(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isBool()) {
        error(member(where, key), QStringLiteral("should be true or false"));
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QPointF> SceneLoader::pair(const QJsonObject& object, const QString& key, const QString& where)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    // On a non-array, toArray() yields an empty array, so the one condition below covers a wrong
    // type, a wrong length and non-numbers alike.
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != 2 || !array.at(0).isDouble() || !array.at(1).isDouble()) {
        error(member(where, key), QStringLiteral("should be two numbers, [x, y]"));
        return std::nullopt;
    }
    const QString field = member(where, key);
    const auto x = finite(array.at(0).toDouble(), field);
    const auto y = finite(array.at(1).toDouble(), field);
    // If either coordinate is not finite, the whole pair is dropped rather than half applied.
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

std::optional<QColor> SceneLoader::color(const QJsonObject& object, const QString& key, const QString& where)
{
    const auto value = text(object, key, where);
    if (!value)
        return std::nullopt;
    // Static, so the pattern is compiled once. It allows an optional '#' and exactly 6 or 8 hex
    // digits; 8 digits are read as "#AARRGGBB", as the error message says.
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!pattern.match(*value).hasMatch()) {
        error(member(where, key),
              QStringLiteral("%1 is not a colour like \"#RRGGBB\" or \"#AARRGGBB\"").arg(quoted(*value)));
        return std::nullopt;
    }
    QString hex = value->trimmed();
    // The '#' is optional in the file but needed by QColor::fromString, so "ff8800" becomes
    // "#ff8800".
    if (!hex.startsWith(QLatin1Char('#')))
        hex.prepend(QLatin1Char('#'));
    return QColor::fromString(hex);
}

void SceneLoader::checkKeys(const QJsonObject& object, const QStringList& known, const QString& where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Unknown keys are only warned about and loading goes on, so a misspelt member such as
        // "postion" shows up on the console instead of silently doing nothing.
        if (!known.contains(it.key()))
            warning(member(where, it.key()), QStringLiteral("not a member this understands; ignored"));
    }
}
