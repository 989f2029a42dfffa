/*
 * Turns the argument list into one of two commands. Both load the story through loadStory and, on
 * failure, print the message prefixed with "brimvale-story: " and return 1. check can also load a
 * string table, runs checkStory, adds a warning for each non-text table entry, prints every
 * finding and then the summary, and returns 1 only when some finding is an error. Any other
 * command line gets the usage text on err with status 2.
 */
#include "StoryTool.h"

#include "StoryCheck.h"
#include "StoryDocument.h"
#include "StoryDump.h"

namespace StoryTool {

namespace {

const char usage[] = "usage: brimvale-story dump FILE\n"
                     "       brimvale-story check FILE [STRINGS]\n"
                     "\n"
                     "dump   prints the passages of the story FILE as the game builds them, as JSON.\n"
                     "check  reports mistakes in the story FILE and, when given, the string table\n"
                     "       STRINGS (Localizable.json); exit status 1 when it finds an error.\n"
                     "Passages and answers are counted from 1 in the document.\n";

int dump(const QString& path, QTextStream& out, QTextStream& err)
{
    QString problem;
    const std::optional<StoryDocument> story = loadStory(path, &problem);
    if (!story) {
        err << "brimvale-story: " << problem << Qt::endl;
        return 1;
    }
    out << dumpJson(story->levels);
    out.flush();
    return 0;
}

int check(const QString& path, const QString& stringsPath, QTextStream& out, QTextStream& err)
{
    QString problem;
    const std::optional<StoryDocument> story = loadStory(path, &problem);
    if (!story) {
        err << "brimvale-story: " << problem << Qt::endl;
        return 1;
    }
    std::optional<StringTable> strings;
    QStringList notText;
    // isNull tells an absent STRINGS argument (run passes QString()) from a given one; an empty
    // argument still counts as given and is loaded.
    if (!stringsPath.isNull()) {
        strings = loadStringTable(stringsPath, &problem, &notText);
        if (!strings) {
            err << "brimvale-story: " << problem << Qt::endl;
            return 1;
        }
    }

    // nullptr tells the checks that no table was given.
    Report report = checkStory(*story, strings ? &*strings : nullptr);
    // These warnings come after checkStory's findings and never change the exit status.
    for (const QString& key : notText)
        report.findings.append(
            Finding{Severity::Warning, Problem::StringNotText, key,
                    QStringLiteral("string \"%1\" is not text; the game ignores it").arg(key)});
    for (const Finding& finding : report.findings)
        out << finding.line() << '\n';
    out << report.summary() << Qt::endl;
    return report.count(Severity::Error) > 0 ? 1 : 0;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // value(0) is an empty string when there are no arguments, which matches no command and ends
    // in the usage text with status 2.
    const QString command = arguments.value(0);
    if (command == QLatin1String("dump") && arguments.size() == 2)
        return dump(arguments[1], out, err);
    if (command == QLatin1String("check") && (arguments.size() == 2 || arguments.size() == 3))
        return check(arguments[1], arguments.size() == 3 ? arguments[2] : QString(), out, err);
    // Help is shown only when it is the sole argument; "help x" is treated as unknown.
    if (arguments.size() == 1 && (command == QLatin1String("help") || command == QLatin1String("-h") ||
                                  command == QLatin1String("--help"))) {
        out << usage;
        out.flush();
        return 0;
    }
    err << usage;
    err.flush();
    return 2;
}

} // namespace StoryTool
