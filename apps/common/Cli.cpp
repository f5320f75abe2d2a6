/*
 * Sets up a command-line parser and attaches checks that run while it parses. Each check gets the
 * raw text and returns a refusal message, or empty text to accept the value. Parse then turns the
 * outcome into either an exit status or a signal to go on.
 */
#include "Cli.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>

#include <Engine/Platform/AppInfo.h>

namespace Delve::Cli {

void SetUp(CLI::App& app, const std::string& program) {
    app.name(program);
    app.set_version_flag("--version", program + " " + Engine::AppInfo::Version(),
                         "Print the version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.get_formatter()->column_width(36);
}

namespace {

// Without a description, so the help shows only the value name the option chose.
CLI::Option* Check(CLI::Option* option, const std::string& valueName,
                   std::function<std::string(std::string&)> check) {
    // The parser takes an empty result as acceptance and any other text as the error to print.
    return option->type_name(valueName)->check(CLI::Validator(std::move(check), std::string()));
}

}  // namespace

CLI::Option* WholeIn(CLI::Option* option, const std::string& valueName, int64_t lo, int64_t hi) {
    // An open top reads "0 or more", a closed range "1..65535".
    const bool openTop = hi == std::numeric_limits<int64_t>::max();
    const std::string range =
        openTop ? std::to_string(lo) + " or more" : std::to_string(lo) + ".." + std::to_string(hi);
    // The range text is captured by value because the check runs later, during parsing.
    return Check(option, valueName + " (" + range + ")", [lo, hi, range](std::string& text) -> std::string {
        int64_t v = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        // The whole text must be used up: "12x" stops at the x and is refused. Overflow is let
        // through to the next test, since such text is still a whole number and deserves the range
        // message.
        if (text.empty() || ptr != end || (ec != std::errc{} && ec != std::errc::result_out_of_range))
            return "'" + text + "' is not a whole number";
        if (ec == std::errc::result_out_of_range || v < lo || v > hi)
            return text + " is out of range: must be " + range;
        return {};
    });
}

CLI::Option* PositiveSeconds(CLI::Option* option) {
    return Check(option, "SECONDS (above 0)", [](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ptr != end || ec != std::errc{}) return "'" + text + "' is not a number";
        // from_chars also reads "inf" and "nan", which the finite test turns away.
        if (!std::isfinite(v) || v <= 0) return text + " is not a number of seconds above 0";
        return {};
    });
}

CLI::Option* FolderOrNew(CLI::Option* option) {
    return Check(option, "DIR", [](std::string& text) -> std::string {
        if (text.empty()) return "the folder name is empty";
        std::error_code ec;
        // The error_code form reports trouble without throwing out of the parser.
        const auto status = std::filesystem::status(text, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
            return "'" + text + "' is not a folder";
        return {};
    });
}

CLI::Option* ExistingFile(CLI::Option* option, const std::string& valueName) {
    return Check(option, valueName, [](std::string& text) -> std::string {
        std::error_code ec;
        const auto status = std::filesystem::status(text, ec);
        if (!std::filesystem::exists(status)) return "'" + text + "' does not exist";
        if (std::filesystem::is_directory(status)) return "'" + text + "' is a folder";
        return {};
    });
}

// Looks without creating anything. An existing file passes, so it may be overwritten.
std::string FileToWriteProblem(const std::string& text) {
    namespace fs = std::filesystem;
    if (text.empty()) return "the file name is empty";
    std::error_code ec;
    const fs::path path(text);
    if (fs::is_directory(path, ec)) return "'" + text + "' is a folder";
    const fs::path parent = path.parent_path();
    // A bare name such as "state.json" has no parent and means the current folder, so only a named
    // parent is tested.
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return "the folder '" + parent.string() + "' does not exist";
    return {};
}

CLI::Option* FileToWrite(CLI::Option* option, const std::string& valueName) {
    return Check(option, valueName, [](std::string& text) { return FileToWriteProblem(text); });
}

// An empty result means go on, with the bound variables already filled in.
std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print to stdout and succeed; everything else prints its message and a hint.
        const int code = app.exit(e);
        // The parser library has its own code for each kind of error; all but success become 2.
        return code == static_cast<int>(CLI::ExitCodes::Success) ? 0 : kUsageError;
    }
    return std::nullopt;
}

}  // namespace Delve::Cli
