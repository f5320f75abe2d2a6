/*
 * Maps record names to paths and does the file work behind the save and load templates, turning a
 * failed write into a false result and a log line. Saves end in WriteBytes, loads begin with
 * ReadBytes, and bytes that fail to parse in a device load go on to KeepMalformed. The one shared
 * state is the set of files already reported, held by the current runtime.
 */
#include <Ketterbol/Data/DataFileHandler.h>

#include <set>
#include <string>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/Paths.h>

namespace fs = std::filesystem;

namespace Ketterbol::Data {

namespace {
// Files whose write failure was already logged in this run.
struct ReportedFailures {
    std::set<std::string> files;
};

bool FirstFailureOf(const fs::path& path) {
    // Without a runtime there is no set to remember files in, so each failure counts as the first
    // and is logged.
    if (!Engine::Runtime::TryCurrent()) return true;
    return Engine::Runtime::Current().Service<ReportedFailures>().files.insert(path.string()).second;
}
}  // namespace

fs::path DataFileHandler::DevicePath(std::string_view fileName) {
    return Engine::Paths::PersistentDataPath() / RootFolderName / fileName;
}

fs::path DataFileHandler::ProjectPath(std::string_view fileName) {
    return Engine::Paths::DataPath() / fileName;
}

void DataFileHandler::ReportFailure(const fs::path& path, std::string_view reason) {
    if (!FirstFailureOf(path)) return;
    Engine::Log::Error(
        "Could not save '{}': {}; the previous file is kept and later failures of it are not logged",
        path.string(), reason);
}

void DataFileHandler::KeepMalformed(const fs::path& path, std::string_view reason) {
    fs::path aside = path;
    // Appended, not swapped in as an extension: "Game.DataCurrency" becomes
    // "Game.DataCurrency.corrupt" and keeps its last part.
    aside += ".corrupt";
    std::error_code ec;
    fs::copy_file(path, aside, fs::copy_options::overwrite_existing, ec);
    if (ec)
        Engine::Log::Error(
            "The save file '{}' is unreadable ({}); it starts fresh, and could not be kept as '{}': {}",
            path.string(), reason, aside.string(), ec.message());
    else
        Engine::Log::Error("The save file '{}' is unreadable ({}); it starts fresh, and was kept as '{}'",
                           path.string(), reason, aside.string());
}

bool DataFileHandler::WriteBytes(const fs::path& path, std::span<const uint8_t> bytes) {
    Engine::Paths::WriteResult written;
    try {
        written = Engine::Paths::WriteFileAtomic(path, bytes);
    } catch (const std::exception& e) {
        written.error = std::string("the write failed: ") + e.what();
    }
    if (!written) ReportFailure(path, written.error);
    return written.Ok();
}

std::optional<std::vector<uint8_t>> DataFileHandler::ReadBytes(const fs::path& path) {
    return Engine::Paths::ReadFileBytes(path);
}

void DataFileHandler::DeleteInDevice(std::string_view fileName) {
    std::error_code ec;
    // A file that does not exist is no error here, and a failed removal is dropped, so the caller
    // cannot tell the outcomes apart.
    fs::remove(DevicePath(fileName), ec);
}

void DataFileHandler::DeleteInProject(std::string_view fileName) {
    std::error_code ec;
    fs::remove(ProjectPath(fileName), ec);
}

void DataFileHandler::DeleteAllInDevice() {
    const fs::path folder = Engine::Paths::PersistentDataPath() / RootFolderName;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeEc;
        // Copies set aside as ".corrupt" lie in this folder too and go with the rest. The error
        // code belongs to one entry, so a file that cannot be removed does not stop the loop.
        if (!entry.is_directory(typeEc)) fs::remove(entry.path(), typeEc);
    }
}

}  // namespace Ketterbol::Data
