// A command line as the registry stores it for a program to run (an Uninstall key's
// "UninstallString", for example): words separated by blanks or tabs, a stretch in double quotes
// belonging to its word whole, blanks included. There is no escape: a word cannot hold a double
// quote, and the text is never read by a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The words of a command line, quotes taken away.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The word in double quotes, so that SplitCommandLine gives it back whole; none when it holds a
// double quote, which no command line can carry.
std::optional<std::string> QuoteCommandLineWord(const std::string& word);

}  // namespace platform
