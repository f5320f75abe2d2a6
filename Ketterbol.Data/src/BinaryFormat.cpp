/*
 * Writes and reads the basic pieces of the save form: texts, object headers and collection
 * headers, each led by a count with special values for absent or empty. The writer appends to one
 * growing buffer, while the reader moves a position through a fixed span, so values must be read
 * in the order they were written. A count that cannot fit the bytes left throws before the
 * position moves past them.
 */
#include <Ketterbol/Data/BinaryFormat.h>

#include <fmt/format.h>

#include "Utf.h"

namespace Ketterbol::Data {

InvalidMemberCountError::InvalidMemberCountError(std::string_view type, int expected, int actual)
    : SerializationError(SerializationErrorKind::InvalidMemberCount,
                         fmt::format("{} has {} members, the data holds {}", type, expected, actual)),
      type_(type),
      expected_(expected),
      actual_(actual) {}

void BinaryWriter::WriteString(std::string_view text) {
    // Zero needs its own case: the complement used below would turn a size of 0 into -1, the mark
    // of an absent text.
    if (text.empty()) return WriteInt32(0);
    Utf::Sanitized clean = Utf::SanitizeUtf8(text);
    // The view may point into clean, so clean has to live until the copy below is done. The sizes
    // written are those of the repaired bytes: "abc" gives -4, then 3 units, then its three bytes.
    const std::string_view bytes = clean.text ? std::string_view(*clean.text) : text;
    // Both counts fit: in-memory texts are far below 2 GiB.
    WriteInt32(~static_cast<int32_t>(bytes.size()));
    WriteInt32(static_cast<int32_t>(clean.utf16Units));
    const std::size_t at = bytes_.size();
    bytes_.resize(at + bytes.size());
    std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
}

void BinaryWriter::WriteString(const std::optional<std::string>& text) {
    if (!text) return WriteInt32(-1);
    WriteString(std::string_view(*text));
}

void BinaryWriter::WriteObjectHeader(int memberCount, std::string_view typeName) {
    // Tested before the cast to one byte, which would wrap a larger count into a smaller,
    // plausible one.
    if (memberCount < 0 || memberCount > kMaxMemberCount)
        throw InvalidMemberCountError(typeName, kMaxMemberCount, memberCount);
    WriteByte(static_cast<uint8_t>(memberCount));
}

void BinaryWriter::WriteCollectionHeader(std::size_t count) {
    if (count > static_cast<std::size_t>(INT32_MAX))
        throw SerializationError(SerializationErrorKind::InvalidCount, "a collection too large to save");
    WriteInt32(static_cast<int32_t>(count));
}

void BinaryReader::Need(std::size_t n) const {
    if (n > Remaining())
        throw SerializationError(SerializationErrorKind::EndOfData,
                                 fmt::format("the data ends at byte {} where {} more are needed", pos_, n));
}

uint8_t BinaryReader::ReadByte() {
    Need(1);
    return bytes_[pos_++];
}

std::optional<std::string> BinaryReader::ReadString() {
    const int32_t n = ReadInt32();
    if (n == -1) return std::nullopt;
    if (n == 0) return std::string();
    if (n < -1) {
        // Every count is checked against the bytes left, in 64-bit, before anything is allocated.
        const int64_t byteCount = -static_cast<int64_t>(n) - 1;
        const int32_t utf16Length = ReadInt32();
        const int64_t left = static_cast<int64_t>(Remaining());
        // The unit count serves only this plausibility test; decoding goes by byteCount. With 5
        // bytes left up to 18 units pass, and zero or negative counts are let through.
        if (utf16Length > 0 && static_cast<int64_t>(utf16Length) > 3 * left + 3)
            throw SerializationError(
                SerializationErrorKind::MalformedText,
                fmt::format("a text of {} UTF-16 units cannot fit in {} bytes", utf16Length, left));
        if (byteCount > left)
            throw SerializationError(SerializationErrorKind::EndOfData,
                                     fmt::format("a text of {} bytes where {} are left", byteCount, left));
        const auto* p = bytes_.data() + pos_;
        pos_ += static_cast<std::size_t>(byteCount);
        return Utf::DecodeUtf8(
            std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(byteCount)));
    }
    // n > 0: the text was stored as UTF-16 code units.
    const int64_t byteCount = 2 * static_cast<int64_t>(n);
    // Each unit takes two bytes, so n = 3 needs 6; the product is 64-bit because doubling a large
    // int32 would overflow.
    if (byteCount > static_cast<int64_t>(Remaining()))
        throw SerializationError(
            SerializationErrorKind::EndOfData,
            fmt::format("a text of {} UTF-16 units where {} bytes are left", n, Remaining()));
    std::string out = Utf::DecodeUtf16Le(bytes_.subspan(pos_, static_cast<std::size_t>(byteCount)));
    pos_ += static_cast<std::size_t>(byteCount);
    return out;
}

std::optional<int> BinaryReader::ReadObjectHeader(std::string_view typeName, int known) {
    const uint8_t count = ReadByte();
    if (count == kNullObject) return std::nullopt;
    // Fewer members than known is accepted and the count returned, so the caller can tell how many
    // the data holds: with 3 known, 2 passes and 4 throws.
    if (count > known) throw InvalidMemberCountError(typeName, known, count);
    return count;
}

std::optional<std::size_t> BinaryReader::ReadCollectionHeader() {
    const int32_t count = ReadInt32();
    if (count == -1) return std::nullopt;
    if (count < 0)
        throw SerializationError(SerializationErrorKind::InvalidCount,
                                 fmt::format("a negative count {}", count));
    // Stops a damaged count before a caller can size anything by it. The test allows for at least
    // one byte per element, so 4 elements with 4 bytes left still pass.
    if (static_cast<std::size_t>(count) > Remaining())
        throw SerializationError(SerializationErrorKind::InvalidCount,
                                 fmt::format("a count of {} where {} bytes are left", count, Remaining()));
    return static_cast<std::size_t>(count);
}

}  // namespace Ketterbol::Data
