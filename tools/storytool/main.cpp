// brimvale-story: a story author's tool. `dump` shows what the game makes of
// a story document; `check` finds broken jumps, dead passages and string-table
// mistakes before a player does. See StoryTool.h for the command line.
#include "StoryTool.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return StoryTool::run(QCoreApplication::arguments().mid(1), out, err);
}
