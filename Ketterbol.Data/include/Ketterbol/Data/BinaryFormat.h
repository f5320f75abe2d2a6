#pragma once
// The save-file byte form: little-endian numbers, no padding, objects as a member-count byte (FF for
// none) followed by their members in declaration order.
//
// Member kinds and their C++ types:
//   boolean, 32-bit integer, float, double     bool, int32_t, float, double
//   text (may be absent)                       std::optional<std::string>   (UTF-8 in memory)
//   list (may be absent)                       std::optional<std::vector<E>>
//   dictionary from text (may be absent)       std::optional<OrderedMap<V>>
//   object (may be absent)                     std::shared_ptr<E> or std::optional<E>, where E has
//                                              template <class V> void VisitMembers(V& v) { v(a, b, c); }
//   a type with its own formatter              std::shared_ptr<E> with static E::Serialize(writer, const E*)
//                                              and E::Deserialize(reader, std::shared_ptr<E>&) (KtValue)
// Every kind can be absent or zero, which is what a member missing from an older file reads as.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <Ketterbol/Data/OrderedMap.h>
#include <Ketterbol/Data/SerializationError.h>

namespace Ketterbol::Data {

static_assert(std::endian::native == std::endian::little, "the save form is written with native stores");

class BinaryWriter;
class BinaryReader;

// Writer counts at or above this are refused; reader counts above what the type knows fail.
inline constexpr int kMaxMemberCount = 249;
inline constexpr uint8_t kNullObject = 0xFF;

namespace Detail {
struct MemberCounter {
    int count = 0;
    template <class... M>
    void operator()(M&...) {
        count += static_cast<int>(sizeof...(M));
    }
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOrderedMap : std::false_type {};
template <class T>
struct IsOrderedMap<OrderedMap<T>> : std::true_type {};
}  // namespace Detail

template <class E>
concept MemberRecord = requires(E& e, Detail::MemberCounter& c) {
    e.VisitMembers(c);
};

template <class E>
concept SelfFormatted = requires(BinaryWriter& w, BinaryReader& r, const E* e, std::shared_ptr<E>& p) {
    E::Serialize(w, e);
    E::Deserialize(r, p);
};

// The name that errors give for a type: its qualified-name constant when it has one.
template <class E>
constexpr std::string_view TypeNameOf() {
    if constexpr (requires { E::kQualifiedName; })
        return E::kQualifiedName;
    else
        return "object";
}

template <MemberRecord E>
int MemberCountOf(E& e) {
    Detail::MemberCounter c;
    e.VisitMembers(c);
    return c.count;
}

class BinaryWriter {
public:
    void WriteByte(uint8_t v) { bytes_.push_back(v); }
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteInt32(int32_t v) { WriteRaw(v); }
    void WriteFloat(float v) { WriteRaw(v); }
    void WriteDouble(double v) { WriteRaw(v); }
    // Invalid UTF-8 (an encoded lone surrogate included) is written as U+FFFD.
    void WriteString(std::string_view text);
    void WriteString(const std::optional<std::string>& text);
    void WriteNullObject() { WriteByte(kNullObject); }
    // Refuses counts of 250 or more with InvalidMemberCountError.
    void WriteObjectHeader(int memberCount, std::string_view typeName);
    void WriteNullCollection() { WriteInt32(-1); }
    void WriteCollectionHeader(std::size_t count);

    template <class M>
    void Write(const M& m);

    template <MemberRecord E>
    void WriteObject(const E& e) {
        E& self = const_cast<E&>(e);  // the visitor only reads
        WriteObjectHeader(MemberCountOf(self), TypeNameOf<E>());
        Members w{*this};
        self.VisitMembers(w);
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }
    void Reserve(std::size_t n) { bytes_.reserve(n); }

private:
    struct Members {
        BinaryWriter& w;
        template <class... M>
        void operator()(const M&... m) {
            (w.Write(m), ...);
        }
    };
    template <class T>
    void WriteRaw(T v) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + sizeof(T));
        std::memcpy(bytes_.data() + at, &v, sizeof(T));
    }
    std::vector<uint8_t> bytes_;
};

class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    uint8_t ReadByte();
    // Any non-zero byte is true.
    bool ReadBool() { return ReadByte() != 0; }
    int32_t ReadInt32() { return ReadRaw<int32_t>(); }
    float ReadFloat() { return ReadRaw<float>(); }
    double ReadDouble() { return ReadRaw<double>(); }
    std::optional<std::string> ReadString();
    // The member count, or nothing for the null-object marker. A count above `known` fails, naming the type.
    std::optional<int> ReadObjectHeader(std::string_view typeName, int known);
    // The element count, or nothing for -1. Negative counts and counts beyond the bytes left fail.
    std::optional<std::size_t> ReadCollectionHeader();

    template <class M>
    void Read(M& m);

    // Reads a present object's members into e: the first `count` in order, the rest emptied.
    template <MemberRecord E>
    void ReadMembers(E& e, int count) {
        Members r{*this, count};
        e.VisitMembers(r);
    }
    // A whole object: header then members. Nothing for the null marker.
    template <MemberRecord E>
    std::shared_ptr<E> ReadObject() {
        auto e = std::make_shared<E>();
        std::optional<int> count = ReadObjectHeader(TypeNameOf<E>(), MemberCountOf(*e));
        if (!count) return nullptr;
        ReadMembers(*e, *count);
        return e;
    }

private:
    struct Members {
        BinaryReader& r;
        int left;
        template <class... M>
        void operator()(M&... m) {
            (One(m), ...);
        }
        template <class M>
        void One(M& m) {
            if (left > 0) {
                --left;
                r.Read(m);
            } else {
                m = M{};
            }
        }
    };
    void Need(std::size_t n) const;
    template <class T>
    T ReadRaw() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

template <class M>
void BinaryWriter::Write(const M& m) {
    if constexpr (std::is_same_v<M, bool>) {
        WriteBool(m);
    } else if constexpr (std::is_same_v<M, int32_t>) {
        WriteInt32(m);
    } else if constexpr (std::is_same_v<M, float>) {
        WriteFloat(m);
    } else if constexpr (std::is_same_v<M, double>) {
        WriteDouble(m);
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        WriteString(m);
    } else if constexpr (Detail::IsSharedPtr<M>::value) {
        using E = typename M::element_type;
        if constexpr (SelfFormatted<E>) {
            E::Serialize(*this, m.get());
        } else {
            static_assert(MemberRecord<E>, "an object member needs VisitMembers or its own formatter");
            if (m)
                WriteObject(*m);
            else
                WriteNullObject();
        }
    } else if constexpr (Detail::IsOptional<M>::value) {
        using E = typename M::value_type;
        if constexpr (Detail::IsVector<E>::value) {
            if (!m) return WriteNullCollection();
            WriteCollectionHeader(m->size());
            for (const auto& e : *m) Write(e);
        } else if constexpr (Detail::IsOrderedMap<E>::value) {
            if (!m) return WriteNullCollection();
            WriteCollectionHeader(m->Count());
            for (const auto& [k, v] : *m) {
                WriteString(std::string_view(k));
                Write(v);
            }
        } else {
            static_assert(MemberRecord<E>, "unsupported member type");
            if (m)
                WriteObject(*m);
            else
                WriteNullObject();
        }
    } else {
        static_assert(sizeof(M) == 0, "unsupported member type");
    }
}

template <class M>
void BinaryReader::Read(M& m) {
    if constexpr (std::is_same_v<M, bool>) {
        m = ReadBool();
    } else if constexpr (std::is_same_v<M, int32_t>) {
        m = ReadInt32();
    } else if constexpr (std::is_same_v<M, float>) {
        m = ReadFloat();
    } else if constexpr (std::is_same_v<M, double>) {
        m = ReadDouble();
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        m = ReadString();
    } else if constexpr (Detail::IsSharedPtr<M>::value) {
        using E = typename M::element_type;
        if constexpr (SelfFormatted<E>) {
            E::Deserialize(*this, m);
        } else {
            static_assert(MemberRecord<E>, "an object member needs VisitMembers or its own formatter");
            m = ReadObject<E>();
        }
    } else if constexpr (Detail::IsOptional<M>::value) {
        using E = typename M::value_type;
        if constexpr (Detail::IsVector<E>::value) {
            std::optional<std::size_t> count = ReadCollectionHeader();
            if (!count) {
                m.reset();
                return;
            }
            E list;
            list.reserve(*count);
            for (std::size_t i = 0; i < *count; ++i) Read(list.emplace_back());
            m = std::move(list);
        } else if constexpr (Detail::IsOrderedMap<E>::value) {
            std::optional<std::size_t> count = ReadCollectionHeader();
            if (!count) {
                m.reset();
                return;
            }
            E map;
            map.Reserve(*count);
            for (std::size_t i = 0; i < *count; ++i) {
                std::optional<std::string> key = ReadString();
                if (!key)
                    throw SerializationError(SerializationErrorKind::NullKey, "a dictionary key is absent");
                typename E::Entry::second_type value{};
                Read(value);
                if (!map.TryAdd(*key, std::move(value)))
                    throw SerializationError(SerializationErrorKind::DuplicateKey,
                                             "the dictionary key '" + *key + "' is stored twice");
            }
            m = std::move(map);
        } else {
            static_assert(MemberRecord<E>, "unsupported member type");
            E e{};
            std::optional<int> count = ReadObjectHeader(TypeNameOf<E>(), MemberCountOf(e));
            if (!count) {
                m.reset();
                return;
            }
            ReadMembers(e, *count);
            m = std::move(e);
        }
    } else {
        static_assert(sizeof(M) == 0, "unsupported member type");
    }
}

}  // namespace Ketterbol::Data
