#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

/// One candidate of the hiring screen, as Biography.json describes them.
///
/// A plain value: the hiring list holds the records and the cells and cards
/// that show one keep a copy. `identifier` is what a hire stores under the
/// kind's hire key; `type` names the kind whose prices apply. `female` says
/// how the office draws the candidate at a desk. `amount`, `duration` and
/// `projects` are never read from the document and stay empty.
struct Resume {
    qint64 id = 0;
    QString age;
    QString name;
    QString amount;
    QString salary;
    QString duration;
    QString projects;
    QString additional;
    QString position;
    QString biography;
    QString birthdate;
    QString experience;
    QString picture;
    QString type;
    QString identifier;
    bool female = false;

    /// Fills the fields from one résumé object. A missing key, or a value of
    /// the wrong JSON type, leaves the field at its empty value (0 for `id`,
    /// which also takes whole numbers written as 2.0; false for `female`). `additional` comes from
    /// "language" when the object has that key, else from "programs".
    void readFields(const QJsonObject& object);

    /// A record for a JSON object; none for any other value, which ends a
    /// kind's list where it stands.
    static std::optional<Resume> fromJson(const QJsonValue& value);
};
