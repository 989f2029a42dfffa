#pragma once

#include <QString>
#include <QStringList>

/// The mentor, Zav, who speaks many of the story's passages.
namespace Mentor {

/// The speaker tags that mark the mentor's lines, in the order they are
/// tested: "Вев Удозарава: ", "Zav: ", "Зав: ", "Vev Udozarava: ".
const QStringList& speakerTags();

/// True when the text holds one of the speaker tags anywhere (exact case,
/// with the blank after the colon).
bool speaks(const QString& text);

} // namespace Mentor
