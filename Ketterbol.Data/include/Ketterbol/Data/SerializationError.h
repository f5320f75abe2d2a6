#pragma once
// Errors of the save-file byte form. Every one makes the whole file unreadable; the store then starts a
// fresh record.
#include <stdexcept>
#include <string>
#include <string_view>

namespace Ketterbol::Data {

enum class SerializationErrorKind {
    EndOfData,           // the bytes end inside a value
    InvalidMemberCount,  // an object header above what the type knows (or a writer count of 250 or more)
    InvalidCount,   // a list or dictionary count that is negative (other than -1) or beyond the bytes left
    MalformedText,  // a text header that cannot be right
    DuplicateKey,   // a dictionary key stored twice
    NullKey,        // an absent dictionary key
};

class SerializationError : public std::runtime_error {
public:
    SerializationError(SerializationErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    SerializationErrorKind Kind() const { return kind_; }

private:
    SerializationErrorKind kind_;
};

class InvalidMemberCountError : public SerializationError {
public:
    InvalidMemberCountError(std::string_view type, int expected, int actual);
    const std::string& Type() const { return type_; }
    int Expected() const { return expected_; }
    int Actual() const { return actual_; }

private:
    std::string type_;
    int expected_;
    int actual_;
};

}  // namespace Ketterbol::Data
