#pragma once

#include "Action.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

class Scene;
class SceneNode;

/// Builds a scene from its JSON file (the format artists edit, described in
/// docs/scene-format.md). Anything wrong in a file is reported on the
/// console with where it is, and replaced by its default: a broken file
/// gives a poorer picture, never a crash.
class SceneLoader {
public:
    explicit SceneLoader(Scene& scene);

    /// Reads "<Scene::directory()>/<name>.json" into the scene; false when
    /// the file is missing or is not a JSON object.
    bool load(const QString& name);
    /// Builds the scene from an already parsed file; `file` names it in messages.
    void build(const QJsonObject& root, const QString& file);

    /// An action in the file's notation, or nothing (reported) when it cannot be read.
    std::optional<Action> parseAction(const QJsonValue& value, const QString& where);

    // Limits on what a file may ask for, so that no file can stall a frame
    // or make a picture huge (docs/scene-format.md lists them). A number
    // past a limit is reported and clamped; one that is not finite is
    // reported and ignored.
    /// Any number, whatever it means.
    static constexpr double maxMagnitude = 1e6;
    /// One repeat's count.
    static constexpr int maxRepeatCount = 1000;
    /// Repeats inside repeats: the product of their counts.
    static constexpr qint64 maxRepeatRounds = 10000;

private:
    SceneNode* buildNode(const QJsonValue& value, const QString& where, SceneNode* parent);
    SceneNode* makeNode(const QJsonObject& object, const QString& type, const QString& where);
    void applyCommon(SceneNode* node, const QJsonObject& object, const QString& where);
    void applySprite(SceneNode* node, const QJsonObject& object, const QString& where);
    void applyLabel(SceneNode* node, const QJsonObject& object, const QString& where);

    std::optional<QString> text(const QJsonObject& object, const QString& key, const QString& where);
    std::optional<double> number(const QJsonObject& object, const QString& key, const QString& where);
    std::optional<bool> flag(const QJsonObject& object, const QString& key, const QString& where);
    std::optional<QPointF> pair(const QJsonObject& object, const QString& key, const QString& where);
    std::optional<QColor> color(const QJsonObject& object, const QString& key, const QString& where);
    void checkKeys(const QJsonObject& object, const QStringList& known, const QString& where);
    std::optional<double> finite(double value, const QString& field);
    double limited(double value, double limit, const QString& field);

    void error(const QString& where, const QString& message);
    void warning(const QString& where, const QString& message);

    Scene& m_scene;
    QString m_file;
    qint64 m_repeatRounds = 1; // the product of the counts of the repeats being read
};
