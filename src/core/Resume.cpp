/*
 * Reads a résumé from a JSON object. Each text field is taken only when its value is a string and
 * is left empty otherwise.
 */
#include "core/Resume.h"

namespace {

QString text(const QJsonObject& object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

void Resume::readFields(const QJsonObject& object)
{
    // toInteger() refuses fractions and out-of-range doubles, so an "id" of
    // 1.5 or "2" is no place at all rather than a rounded one.
    id = object.value(QLatin1String("id")).toInteger(0);
    age = text(object, QLatin1String("age"));
    name = text(object, QLatin1String("name"));
    salary = text(object, QLatin1String("salary"));
    // "language" wins whenever the key is present, even when its value is not a string and so
    // reads as empty; "programs" is used only when "language" is absent.
    additional = object.contains(QLatin1String("language")) ? text(object, QLatin1String("language"))
                                                            : text(object, QLatin1String("programs"));
    position = text(object, QLatin1String("position"));
    biography = text(object, QLatin1String("biography"));
    birthdate = text(object, QLatin1String("birthdate"));
    experience = text(object, QLatin1String("experience"));
    picture = text(object, QLatin1String("picture"));
    type = text(object, QLatin1String("type"));
    identifier = text(object, QLatin1String("identifier"));
    // A missing key or any value that is not a boolean reads as false.
    female = object.value(QLatin1String("female")).toBool(false);
}

std::optional<Resume> Resume::fromJson(const QJsonValue& value)
{
    // Anything but an object, such as an array or null, gives none; an object with none of the
    // known keys still gives a résumé with empty and zero fields.
    if (!value.isObject())
        return std::nullopt;
    Resume resume;
    resume.readFields(value.toObject());
    return resume;
}
