#pragma once
// Places, writes, reads and deletes the save files. A record's file is its qualified type name in the
// folder "Ketterbol.Data" under the persistent-data directory; the file holds exactly the record's bytes.
//
// Writes go to a temporary file in the same folder, are flushed and renamed over the old file, so a crash
// or a full disk leaves the previous file whole. A failed write is logged once per file and run; it never
// reaches the caller. A missing or unreadable file loads as none, silently. A save file that is read but
// malformed also loads as none and stays as it is until the next save replaces it; first it is copied to
// "<file>.corrupt" (replacing an older copy) and logged, so the progress it held is not lost unseen.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <Ketterbol/Data/DataSerializer.h>

namespace Ketterbol::Data {

class DataFileHandler {
public:
    DataFileHandler() = delete;

    static constexpr std::string_view RootFolderName = "Ketterbol.Data";

    static std::filesystem::path DevicePath(std::string_view fileName);
    static std::filesystem::path ProjectPath(std::string_view fileName);

    template <MemberRecord T>
    static bool SaveToDevice(const T& record, std::string_view fileName) {
        return Save(record, DevicePath(fileName));
    }
    template <MemberRecord T>
    static std::shared_ptr<T> LoadFromDevice(std::string_view fileName) {
        const std::filesystem::path path = DevicePath(fileName);
        std::optional<std::vector<uint8_t>> bytes = ReadBytes(path);
        if (!bytes) return nullptr;
        try {
            return DataSerializer::Deserialize<T>(*bytes);
        } catch (const SerializationError& e) {
            KeepMalformed(path, e.what());
            return nullptr;
        }
    }
    template <MemberRecord T>
    static bool SaveToProject(const T& record, std::string_view fileName) {
        return Save(record, ProjectPath(fileName));
    }
    template <MemberRecord T>
    static std::shared_ptr<T> LoadFromProject(std::string_view fileName) {
        return LoadPath<T>(ProjectPath(fileName));
    }
    // A record from an asset's bytes, or none when they cannot be read.
    template <MemberRecord T>
    static std::shared_ptr<T> Load(std::span<const uint8_t> bytes) {
        try {
            return DataSerializer::Deserialize<T>(bytes);
        } catch (const SerializationError&) {
            return nullptr;
        }
    }

    static void DeleteInDevice(std::string_view fileName);
    static void DeleteInProject(std::string_view fileName);
    // Every file directly inside the save folder; subfolders and the folder itself stay.
    static void DeleteAllInDevice();

private:
    template <MemberRecord T>
    static bool Save(const T& record, const std::filesystem::path& path) {
        std::vector<uint8_t> bytes;
        try {
            bytes = DataSerializer::Serialize(record);
        } catch (const SerializationError& e) {
            ReportFailure(path, e.what());
            return false;
        }
        return WriteBytes(path, bytes);
    }
    template <MemberRecord T>
    static std::shared_ptr<T> LoadPath(const std::filesystem::path& path) {
        std::optional<std::vector<uint8_t>> bytes = ReadBytes(path);
        if (!bytes) return nullptr;
        return Load<T>(*bytes);
    }

    static bool WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);
    static void ReportFailure(const std::filesystem::path& path, std::string_view reason);
    static void KeepMalformed(const std::filesystem::path& path, std::string_view reason);
};

}  // namespace Ketterbol::Data
