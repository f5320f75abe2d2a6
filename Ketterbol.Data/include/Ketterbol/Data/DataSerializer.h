#pragma once
// A record to its bytes and back, in the save-file form. Bytes after the record are ignored.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <Ketterbol/Data/BinaryFormat.h>

namespace Ketterbol::Data {

class DataSerializer {
public:
    DataSerializer() = delete;

    // A null record is the null-object marker.
    template <MemberRecord T>
    static std::vector<uint8_t> Serialize(const T* record) {
        BinaryWriter w;
        if (record)
            w.WriteObject(*record);
        else
            w.WriteNullObject();
        return w.Take();
    }
    template <MemberRecord T>
    static std::vector<uint8_t> Serialize(const T& record) {
        return Serialize(&record);
    }

    // Null for the null-object marker; throws SerializationError for bytes not in the form.
    template <MemberRecord T>
    static std::shared_ptr<T> Deserialize(std::span<const uint8_t> bytes) {
        BinaryReader r(bytes);
        return r.ReadObject<T>();
    }
};

}  // namespace Ketterbol::Data
