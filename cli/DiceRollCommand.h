// The dice-roll command: a roll's shorthand from the command line, rolled by the engine and
// written out as the notepad's lines, or its exact odds as the odds window appends them.
//
// The whole command is this one function, so that it runs the same in the program and in its
// tests: the arguments come in, lines go to out, a message to err, and the exit status back.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// The exit statuses besides 0.
inline constexpr int WriteFailed = 1;
inline constexpr int UsageError = 2;

// args without the program's name. Options start with "--"; every other argument is part of
// the roll, the words joined by single spaces, so that 3x { 4d6 } needs no quotes.
int runDiceRoll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
