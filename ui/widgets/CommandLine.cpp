/*
 * Reads the command line in two passes: before any application exists, and only when a help or
 * version word is present, through a bare QCoreApplication so that no display is opened; then for
 * the file to open. Both passes go through readFile, which declares the options on a fresh parser,
 * parses, and writes a usage error to the error output under the program's own name.
 */
#include "ui/widgets/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// The options and the one argument, as --help lists them.
void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Rolls dice for tabletop and role-playing games, with a notepad beside the rolls."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("A text file of notes to open at start, as File, Open ... would."),
        QStringLiteral("[FILE]"));
}

// The notes to open, or nothing after telling what is wrong.
std::optional<QString> readFile(QCommandLineParser& parser, const QStringList& arguments)
{
    describe(parser);
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.positionalArguments().size() > 1)
        error = QStringLiteral("Only one file can be opened.");
    if (!error.isEmpty()) {
        // An empty argument list gives an empty program name here, since value(0) falls back to an
        // empty string.
        const QString program = QFileInfo(arguments.value(0)).fileName();
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", qPrintable(program),
            qPrintable(error), qPrintable(program));
        return std::nullopt;
    }
    // With no positional argument, value(0) gives an empty string, which callers take as no file
    // to open.
    return parser.positionalArguments().value(0);
}

// Only exact whole words match. A value such as "--help=x" is left for the parser.
bool asksForHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QLatin1String argument(argv[i]);
        for (const char* word : { "-h", "--help", "-?", "--help-all", "-v", "--version" }) {
            if (argument == QLatin1String(word))
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<int> answerInTerminal(int argc, char** argv)
{
    if (!asksForHelpOrVersion(argc, argv))
        return std::nullopt;
    const QCoreApplication terminal(argc, argv);
    QCommandLineParser parser;
    // A usage error wins over the help request: "--help a b" parses, finds two files, prints "Only
    // one file can be opened." and yields status 2 without showing help.
    if (!readFile(parser, QCoreApplication::arguments()))
        return UsageErrorStatus;
    // Both print and end the program with status 0.
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp();
}

std::optional<QString> fileToOpen(const QStringList& arguments)
{
    QCommandLineParser parser;
    return readFile(parser, arguments);
}
