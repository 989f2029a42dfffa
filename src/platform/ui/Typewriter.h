#pragma once

#include <QString>

#include <functional>

class QLabel;

/// Types a text into a label one character at a time (a user-perceived
/// character: an accented letter or a combined emoji counts as one), one
/// every 0.003 s, then calls `done`. The label is emptied at once.
///
/// One clock animation per call, tied to the label: typing into the same
/// label again cancels the earlier typing (whose `done` is then never
/// called), and a label that goes away takes its typing with it.
namespace Typewriter {

inline constexpr double secondsPerCharacter = 0.003;

void type(QLabel* label, const QString& text, std::function<void()> done);
/// Stops any typing into the label, leaving its text as it is.
void stop(QLabel* label);

} // namespace Typewriter
