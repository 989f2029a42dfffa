#pragma once

#include "core/Level.h"

#include <QList>
#include <QString>

namespace StoryTool {

/// The passages exactly as the game holds them, as a JSON document:
/// {"passages": [...]}, every Level field and, under "links", every Link
/// field by its code name. Whole numbers print exactly over the full 64-bit
/// range, which QJsonDocument cannot promise beyond 2^53.
QString dumpJson(const QList<Level>& levels);

/// `text` as a JSON string literal, quotes included. Unpaired UTF-16
/// surrogates (a document may spell them as "\ud800") stay \u escapes
/// rather than turning into replacement characters.
QString jsonString(QStringView text);

} // namespace StoryTool
