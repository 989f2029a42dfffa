#pragma once

#include <QStringList>
#include <QTextStream>

namespace StoryTool {

/// The whole command line of brimvale-story (without the program name):
///
///   dump FILE              the passages as the game builds them, as JSON
///   check FILE [STRINGS]   mistakes in a story and its string table
///
/// Returns the exit status: 0 when all is well, 1 when the file cannot be
/// read or (check) an error was found, 2 for a command line it does not know.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace StoryTool
