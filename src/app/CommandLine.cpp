#include "CommandLine.h"

#include <QFileInfo>

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out
// of the arguments themselves (Qt's documentation of the three, and the
// platform plugins' own). Known here so that a player's `-platform xcb` or
// `-style fusion` is not an unknown option; hidden from --help, which
// points at them in a sentence instead.
constexpr char qtOptionsWithValue[] =
    "platform platformpluginpath platformtheme plugin qwindowgeometry geometry "
    "qwindowicon icon qwindowtitle title session display name visual style "
    "stylesheet qmljsdebugger";
constexpr char qtFlags[] = "reverse widgetcount testability nograb dograb";

const QString helpOption = QStringLiteral("help");
const QString versionOption = QStringLiteral("version");
const QString dumpSaveOption = QStringLiteral("dump-save");
const QString verboseOption = QStringLiteral("verbose");

} // namespace

CommandLine::CommandLine(const QStringList& arguments)
{
    // Qt's options are single words after one dash (-platform); ours read
    // the same with one dash or two.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setApplicationDescription(
        QStringLiteral("A narrative business-simulation game about founding a video-streaming start-up.\n"
                       "Qt's own options, such as -platform and -style, work as in any Qt program."));
    m_parser.addOption({{QStringLiteral("h"), helpOption}, QStringLiteral("Print this help and exit.")});
    m_parser.addOption({{QStringLiteral("v"), versionOption}, QStringLiteral("Print the version and exit.")});
    m_parser.addOption(
        {dumpSaveOption, QStringLiteral("Print the saved game as JSON and exit, changing nothing "
                                        "(even while the game runs).")});
    m_parser.addOption(
        {verboseOption, QStringLiteral("Also print what each service and the saved game did.")});
    for (const QString& name : QString::fromLatin1(qtOptionsWithValue).split(QLatin1Char(' '))) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
    for (const QString& name : QString::fromLatin1(qtFlags).split(QLatin1Char(' '))) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }

    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    m_program = program.isEmpty() ? QStringLiteral("brimvale") : program;
    if (!m_parser.parse(arguments)) {
        m_action = Action::Misuse;
        m_problem = m_parser.errorText();
        return;
    }
    // The game opens no file: a word on its own is a mistake, not something
    // to ignore.
    if (!m_parser.positionalArguments().isEmpty()) {
        m_action = Action::Misuse;
        m_problem = QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first());
        return;
    }
    m_verbose = m_parser.isSet(verboseOption);
    if (m_parser.isSet(helpOption))
        m_action = Action::ShowHelp;
    else if (m_parser.isSet(versionOption))
        m_action = Action::ShowVersion;
    else if (m_parser.isSet(dumpSaveOption))
        m_action = Action::DumpSave;
}

QStringList CommandLine::arguments(int argc, char* argv[])
{
    QStringList list;
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

QString CommandLine::helpText() const
{
    return m_parser.helpText();
}

QString CommandLine::versionText()
{
    return QStringLiteral("Brimvale " BRIMVALE_VERSION "\n" BRIMVALE_COPYRIGHT "\n"
                          "Licence GPL-3.0-or-later; the embedded Manrope faces are under the SIL Open Font "
                          "License 1.1.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString CommandLine::misuseText() const
{
    return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(m_program, m_problem);
}
