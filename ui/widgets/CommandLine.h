// The program's command line, "dice-roller [FILE]": the notes to open as the window shows, the
// program's usage with --help and its version with --version. An unknown option or a second
// file is a usage error, with exit status 2 as is usual for commands.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int UsageErrorStatus = 2;

// Before the application is made: --help and --version answer on the terminal, where there may be
// no display to open. The exit status when the program has answered so; nothing when it is to
// start.
std::optional<int> answerInTerminal(int argc, char** argv);

// The arguments the application left after taking out Qt's own options: the file to open (empty
// for none), or nothing after a usage error, told on the error output.
std::optional<QString> fileToOpen(const QStringList& arguments);
