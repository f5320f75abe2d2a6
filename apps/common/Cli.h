#pragma once
// What the four programs share on their command lines: one parser set-up, the checks of the common kinds
// of value, and one exit rule (help and version: 0 after printing; any refused command line: 2).
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace Delve::Cli {

inline constexpr int kUsageError = 2;

// A parser with --help and --version ("<program> <version text>").
void SetUp(CLI::App& app, const std::string& program);

// Each check refuses a value with a message that shows the value and what is allowed, and names the option's
// value in the help as `valueName` (the range in brackets where there is one).

// A whole number in [lo, hi]; hi at the type's maximum reads "lo or more".
CLI::Option* WholeIn(CLI::Option* option, const std::string& valueName, int64_t lo, int64_t hi);
// A finite number of seconds above 0.
CLI::Option* PositiveSeconds(CLI::Option* option);
// A path that is a folder or does not exist yet (it is made when used).
CLI::Option* FolderOrNew(CLI::Option* option);
// A file that exists.
CLI::Option* ExistingFile(CLI::Option* option, const std::string& valueName);
// A file to write: not a folder, in a folder that exists.
CLI::Option* FileToWrite(CLI::Option* option, const std::string& valueName);
// What keeps `text` from naming a file to write (FileToWrite's message), or empty when nothing does.
std::string FileToWriteProblem(const std::string& text);

// Parses. An exit status when the program stops here (help, version or a refused command line, with the
// message on stdout or stderr), else nothing.
std::optional<int> Parse(CLI::App& app, int argc, char** argv);

}  // namespace Delve::Cli
