#pragma once

#include <QCommandLineParser>
#include <QStringList>

/// What the game's command line asks for.
///
/// It is read before the application object exists, because that object
/// connects to the display: `--help`, `--version`, `--dump-save` and a
/// mistake are answered without one, so they work on a console, over ssh and
/// in a package build. Qt's own options (`-platform offscreen`, `-style`...)
/// are known here too and left in place for the application object, which
/// takes them out of the arguments.
class CommandLine {
public:
    enum class Action {
        Play,
        ShowHelp,
        ShowVersion,
        DumpSave,
        /// An unknown option, a missing value or a stray argument (exit status 2).
        Misuse,
    };

    /// `arguments` as main() got them, the program first.
    explicit CommandLine(const QStringList& arguments);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    /// main()'s arguments as text, the way Qt decodes them.
    static QStringList arguments(int argc, char* argv[]);

    Action action() const { return m_action; }
    bool verbose() const { return m_verbose; }
    /// The program's name as it was started ("brimvale"), for messages.
    QString program() const { return m_program; }

    /// For ShowHelp. Its usage line names the program as it was started when
    /// an application object exists.
    QString helpText() const;
    static QString versionText();
    /// For Misuse: what was wrong, and where to read more.
    QString misuseText() const;

private:
    QCommandLineParser m_parser;
    QString m_program;
    Action m_action = Action::Play;
    bool m_verbose = false;
    QString m_problem;
};
