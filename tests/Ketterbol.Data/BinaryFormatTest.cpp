/*
 * Fixes the binary layout byte for byte by comparing written output and read values with hex
 * strings. Valid layouts sit in one table that runs through the writer, the reader or both;
 * malformed inputs sit in a second table that pairs the bytes with the expected error kind.
 * Separate tests cover whole records: null, missing and surplus members, trailing bytes and a full
 * round trip. A changed expectation here means that data already stored would read differently.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include <Ketterbol/Data/DataSerializer.h>

#include "Fixtures.h"

namespace {

using namespace Ketterbol::Data;
using Fixtures::Entry;
using Fixtures::Hex;
using Ketterbol::Core::KtValue;

using Text = std::optional<std::string>;
using TextList = std::optional<std::vector<Text>>;
using EntryMap = std::optional<OrderedMap<std::optional<Entry>>>;

// Member values compared by content (cells by their value).
template <class M>
bool Same(const M& a, const M& b) {
    // Cells are shared pointers, so == would compare addresses, and a cell that was just read is a
    // new object. Two null cells count as equal; a null and a filled one do not.
    if constexpr (Fixtures::IsCell<M>::value)
        return (!a && !b) || (a && b && a->Value() == b->Value());
    else
        return a == b;
}

// One-way rows cover layouts that do not mirror. ReadOnly is for bytes the writer does not produce
// for that value, such as a bool stored as 2; WriteOnly is for text the writer has to repair, so
// reading back gives a different string.
enum class Way { Both, WriteOnly, ReadOnly };

// The two functions hide the member type, which lets rows of different types share one vector and
// one test body.
struct Row {
    std::string name;
    std::string hex;
    std::function<void(BinaryWriter&)> write;
    std::function<::testing::AssertionResult(BinaryReader&)> read;
    Way way = Way::Both;
};

// Builds a row from a value and its bytes. Both closures share one copy of the value, so it lives
// as long as any copy of the row does, and the reader starts from a default value so that nothing
// is left over from the original.
template <class M>
Row Case(std::string name, M value, std::string hex, Way way = Way::Both) {
    Row row{std::move(name), std::move(hex), nullptr, nullptr, way};
    auto shared = std::make_shared<M>(std::move(value));
    row.write = [shared](BinaryWriter& w) { w.Write(*shared); };
    row.read = [shared](BinaryReader& r) -> ::testing::AssertionResult {
        M got{};
        r.Read(got);
        if (!Same(got, *shared)) return ::testing::AssertionFailure() << "read a different value";
        return ::testing::AssertionSuccess();
    };
    return row;
}

template <class T>
std::shared_ptr<KtValue<T>> Cell(T v) {
    return KtValue<T>::Make(v);
}

// Objects start with a one-byte member count, and FF marks an absent one. A cell is an object of
// two members that both hold the value: int 7 gives 02, then 7 twice. On reading, the second
// member wins (1 then 2 reads as 2), and a cell with fewer than two members reads as the default.
// Lists and dictionaries start with a four-byte little-endian count, where -1 means absent and 0
// empty.
std::vector<Row> GoldenRows() {
    EntryMap oneEntry = OrderedMap<std::optional<Entry>>{};
    oneEntry->TryAdd("abc", Entry{true, true});
    EntryMap twoEntries = OrderedMap<std::optional<Entry>>{};
    // Adding b before a shows that the writer keeps insertion order; sorted output would swap the
    // two entries.
    twoEntries->TryAdd("b", Entry{false, true});
    twoEntries->TryAdd("a", std::nullopt);

    // Text starts with a four-byte number: -1 is absent, 0 is empty, a positive n means n UTF-16
    // units follow, and any other negative value is the bitwise complement of the UTF-8 byte
    // count. In that last form the UTF-16 length comes next. For "abc" the complement of 3 is -4
    // (FC FF FF FF), then 3, then the bytes; the four-byte character gives -5 (FB FF FF FF) and a
    // length of 2. Invalid sequences become U+FFFD, stored as EF BF BD.
    return {
        Case("bool false", false, "00"),
        Case("bool true", true, "01"),
        Case("bool byte 2 reads true", true, "02", Way::ReadOnly),
        Case("int 1", int32_t{1}, "01 00 00 00"),
        Case("int -2", int32_t{-2}, "FE FF FF FF"),
        Case("float 1", 1.0f, "00 00 80 3F"),
        Case("double 12.5", 12.5, "00 00 00 00 00 00 29 40"),
        Case("text absent", Text{}, "FF FF FF FF"),
        Case("text empty", Text{""}, "00 00 00 00"),
        Case("text abc", Text{"abc"}, "FC FF FF FF 03 00 00 00 61 62 63"),
        Case("text two-byte character", Text{"\xC3\xA9"}, "FD FF FF FF 01 00 00 00 C3 A9"),
        Case("text outside the basic plane", Text{"\xF0\x9F\x98\x80"}, "FB FF FF FF 02 00 00 00 F0 9F 98 80"),
        Case("text lone surrogate", Text{"a\xED\xA0\x80"}, "FB FF FF FF 02 00 00 00 61 EF BF BD",
             Way::WriteOnly),
        Case("text invalid byte",
             Text{"\xFF"
                  "a"},
             "FB FF FF FF 02 00 00 00 EF BF BD 61", Way::WriteOnly),
        Case("text stored invalid UTF-8", Text{"\xEF\xBF\xBD("}, "FD FF FF FF 02 00 00 00 C3 28",
             Way::ReadOnly),
        Case("text stored as UTF-16", Text{"a\xC3\xA9"}, "02 00 00 00 61 00 E9 00", Way::ReadOnly),
        Case("text stored as UTF-16 lone surrogate", Text{"\xEF\xBF\xBD"}, "01 00 00 00 00 D8",
             Way::ReadOnly),
        Case("cell bool", Cell(true), "02 01 01"),
        Case("cell int", Cell(int32_t{7}), "02 07 00 00 00 07 00 00 00"),
        Case("cell float 1", Cell(1.0f), "02 00 00 80 3F 00 00 80 3F"),
        Case("cell double", Cell(12.5), "02 00 00 00 00 00 00 29 40 00 00 00 00 00 00 29 40"),
        Case("cell absent", std::shared_ptr<KtValue<int32_t>>{}, "FF"),
        Case("cell holds the second member", Cell(int32_t{2}), "02 01 00 00 00 02 00 00 00", Way::ReadOnly),
        Case("cell of one member reads as default", Cell(int32_t{0}), "01 05 00 00 00", Way::ReadOnly),
        Case("cell of no member reads as default", Cell(false), "00", Way::ReadOnly),
        Case("entry", std::optional<Entry>{Entry{true, false}}, "02 01 00"),
        Case("entry absent", std::optional<Entry>{}, "FF"),
        Case("list absent", TextList{}, "FF FF FF FF"),
        Case("list empty", TextList{std::vector<Text>{}}, "00 00 00 00"),
        Case("list of texts", TextList{std::vector<Text>{"a", std::nullopt}},
             "02 00 00 00 FE FF FF FF 01 00 00 00 61 FF FF FF FF"),
        Case("dictionary absent", EntryMap{}, "FF FF FF FF"),
        Case("dictionary one entry", oneEntry, "01 00 00 00 FC FF FF FF 03 00 00 00 61 62 63 02 01 01"),
        Case("dictionary in insertion order", twoEntries,
             "02 00 00 00 FE FF FF FF 01 00 00 00 62 02 00 01 FE FF FF FF 01 00 00 00 61 FF"),
    };
}

class GoldenBytes : public ::testing::TestWithParam<Row> {};

TEST_P(GoldenBytes, WriteThenReadBack) {
    const Row& row = GetParam();
    const std::vector<uint8_t> expected = Hex(row.hex);
    if (row.way != Way::ReadOnly) {
        BinaryWriter w;
        row.write(w);
        EXPECT_EQ(w.Bytes(), expected) << row.name;
    }
    if (row.way != Way::WriteOnly) {
        BinaryReader r(expected);
        EXPECT_TRUE(row.read(r)) << row.name;
        // A matching value is not enough: bytes left over would shift whatever is read next.
        EXPECT_EQ(r.Remaining(), 0u) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, GoldenBytes, ::testing::ValuesIn(GoldenRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique within the suite, so two rows must not differ in
                             // punctuation alone. The cast is needed because isalnum is undefined
                             // for negative char values.
                             for (char c : info.param.name)
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

// The record is a count of 01 followed by the cell: 02 and 12.5 twice, 18 bytes in all. Three
// extra bytes after it are ignored by Deserialize.
TEST(Record, CurrencyExampleBothWays) {
    const auto expected = Hex("01 02 00 00 00 00 00 00 29 40 00 00 00 00 00 00 29 40");
    Fixtures::Currency c;
    c.coin = KtValue<double>::Make(12.5);
    EXPECT_EQ(DataSerializer::Serialize(c), expected);

    auto withTrailing = expected;
    withTrailing.insert(withTrailing.end(), {0xAA, 0xBB, 0xCC});
    auto back = DataSerializer::Deserialize<Fixtures::Currency>(withTrailing);
    ASSERT_TRUE(back && back->coin);
    EXPECT_EQ(back->coin->Value(), 12.5);
}

TEST(Record, NullMarkerAndNullRecord) {
    EXPECT_EQ(DataSerializer::Serialize<Fixtures::Currency>(nullptr), Hex("FF"));
    EXPECT_EQ(DataSerializer::Deserialize<Fixtures::Currency>(Hex("FF")), nullptr);
}

TEST(Record, FewerMembersLeaveTheRestEmpty) {
    // Only `level` is stored; `name` and `tags` read as absent even if the object had values.
    auto got = DataSerializer::Deserialize<Fixtures::Three>(Hex("01 02 03 00 00 00 03 00 00 00"));
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->level);
    EXPECT_EQ(got->level->Value(), 3);
    EXPECT_FALSE(got->name);
    EXPECT_FALSE(got->tags);

    // Reads into an object that already holds values. Members beyond the stored count are cleared,
    // not left alone, so the result depends only on the bytes.
    const auto bytes = Hex("01 02 03 00 00 00 03 00 00 00");
    BinaryReader r(bytes);
    Fixtures::Three pre;
    pre.name = "kept?";
    pre.tags.emplace();
    ASSERT_EQ(r.ReadObjectHeader("Three", 3), 1);
    r.ReadMembers(pre, 1);
    EXPECT_FALSE(pre.name);
    EXPECT_FALSE(pre.tags);
}

// Serializing the result again and comparing bytes also catches differences that the member checks
// above it would miss, such as a changed entry order.
TEST(Record, FilledRecordRoundTrips) {
    const Fixtures::Filled f = Fixtures::Filled::Make();
    const auto bytes = DataSerializer::Serialize(f);
    auto back = DataSerializer::Deserialize<Fixtures::Filled>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->coin->Value(), 123456.5);
    EXPECT_EQ(back->volume->Value(), 0.75f);
    EXPECT_EQ(back->names, f.names);
    EXPECT_EQ(back->items, f.items);
    EXPECT_EQ(DataSerializer::Serialize(*back), bytes);
}

// 249 is the highest count that fits the header byte; values from 250 up are not available as
// counts, and FF already stands for null.
TEST(Record, WriterRefusesTooManyMembers) {
    BinaryWriter w;
    EXPECT_NO_THROW(w.WriteObjectHeader(249, "Big"));
    EXPECT_THROW(w.WriteObjectHeader(250, "Big"), InvalidMemberCountError);
}

// The single byte 04 is enough to fail, since the count is checked before any member is read. The
// error must carry the qualified type name and both counts.
TEST(Record, MemberCountErrorNamesTypeAndCounts) {
    try {
        DataSerializer::Deserialize<Fixtures::Three>(Hex("04"));
        FAIL() << "no error";
    } catch (const InvalidMemberCountError& e) {
        EXPECT_EQ(e.Type(), "Fixtures.Three");
        EXPECT_EQ(e.Expected(), 3);
        EXPECT_EQ(e.Actual(), 4);
    }
}

struct Malformed {
    std::string name;
    std::string hex;
    SerializationErrorKind kind;
};

class MalformedInput : public ::testing::TestWithParam<Malformed> {};

// Read as a Three record unless the row says otherwise: header, level cell, name text, tags list.
TEST_P(MalformedInput, FailsWithItsError) {
    const Malformed& m = GetParam();
    const auto bytes = Hex(m.hex);
    try {
        BinaryReader r(bytes);
        // The row name picks the target type: a name that begins with "dict" is read as a
        // dictionary, anything else as a record. Renaming a row can therefore change what it
        // tests.
        if (m.name.rfind("dict", 0) == 0) {
            EntryMap map;
            r.Read(map);
        } else {
            r.ReadObject<Fixtures::Three>();
        }
        FAIL() << m.name << ": no error";
    } catch (const SerializationError& e) {
        EXPECT_EQ(e.Kind(), m.kind) << m.name << ": " << e.what();
    }
}

// Many rows skip ahead with absent members: 03 FF FF FF FF FF is three members, a null cell and an
// absent text, which leaves the reader at the list count. The huge sizes check that a length is
// compared with the remaining bytes before it is used; 00 00 00 80, for example, is the complement
// of 2147483647 text bytes while only one byte follows the length. A count of 5 with three bytes
// left is reported as a bad count, not as end of data.
INSTANTIATE_TEST_SUITE_P(
    Layout, MalformedInput,
    ::testing::Values(
        Malformed{"empty file", "", SerializationErrorKind::EndOfData},
        Malformed{"cut inside a cell", "03 02 01 00", SerializationErrorKind::EndOfData},
        Malformed{"cell of three members", "03 03 01 00 00 00 01 00 00 00 01 00 00 00",
                  SerializationErrorKind::InvalidMemberCount},
        Malformed{"record count above known", "04", SerializationErrorKind::InvalidMemberCount},
        Malformed{"record count 250", "FA", SerializationErrorKind::InvalidMemberCount},
        Malformed{"record count 254", "FE", SerializationErrorKind::InvalidMemberCount},
        Malformed{"list count -2", "03 FF FF FF FF FF FE FF FF FF", SerializationErrorKind::InvalidCount},
        Malformed{"list count beyond bytes", "03 FF FF FF FF FF 05 00 00 00 FF FF FF",
                  SerializationErrorKind::InvalidCount},
        Malformed{"list count huge", "03 FF FF FF FF FF FF FF FF 7F", SerializationErrorKind::InvalidCount},
        Malformed{"text bytes beyond the end", "02 FF FC FF FF FF 03 00 00 00 61 62",
                  SerializationErrorKind::EndOfData},
        Malformed{"text byte count huge", "02 FF 00 00 00 80 01 00 00 00 61",
                  SerializationErrorKind::EndOfData},
        Malformed{"text UTF-16 length huge", "02 FF FC FF FF FF FF FF FF 7F 61 62 63",
                  SerializationErrorKind::MalformedText},
        Malformed{"text UTF-16 form beyond the end", "02 FF FF FF FF 7F 61 00",
                  SerializationErrorKind::EndOfData},
        Malformed{"text header cut", "02 FF FC FF", SerializationErrorKind::EndOfData},
        Malformed{"dict duplicate key",
                  "02 00 00 00 FE FF FF FF 01 00 00 00 61 FF FE FF FF FF 01 00 00 00 61 FF",
                  SerializationErrorKind::DuplicateKey},
        Malformed{"dict absent key", "01 00 00 00 FF FF FF FF 02 01 01", SerializationErrorKind::NullKey},
        Malformed{"dict negative count", "FD FF FF FF", SerializationErrorKind::InvalidCount}),
    [](const ::testing::TestParamInfo<Malformed>& info) {
        // The same naming rule applies as for the valid rows: "list count -2" becomes
        // list_count__2.
        std::string n;
        for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

}  // namespace
