/*
 * Checks how JSON text is parsed and written, and how a JsonReader copies members of a parsed
 * object into plain variables. The text tests compare exact output and the line and column
 * reported for bad input. The reader tests pass a Where, whose first part starts the error message
 * and whose second part is the path to the object. A reader holds on to its first failure, so the
 * message table makes a new one per row. ParseObject joins both halves: text in, a filled record
 * or the first error out.
 */
#include "engine/core/Log.h"
#include "engine/storage/Json.h"

#include <functional>
#include <gtest/gtest.h>

using engine::Json;
using engine::ParseJson;
using engine::WriteJson;

namespace {
struct LevelRecord {
    int level = 1;
    bool isKeyCollected = false;
    int displayLevel = 1;
};

// The order of these assignments becomes the order in the written text, so moving one breaks the
// exact string compared below.
Json ToJson(const LevelRecord& r) {
    Json j;
    j["level"] = r.level;
    j["isKeyCollected"] = r.isKeyCollected;
    j["displayLevel"] = r.displayLevel;
    return j;
}
} // namespace

TEST(Json, ARecordKeepsItsMemberOrderAndRoundTrips) {
    const std::string text = WriteJson(ToJson({4, false, 17}));
    EXPECT_EQ(text, R"({"level":4,"isKeyCollected":false,"displayLevel":17})");
    auto back = ParseJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at("level").get<int>(), 4);
    EXPECT_FALSE(back->at("isKeyCollected").get<bool>());
    // Writing the parsed value again shows that the parser keeps the order too: sorted keys would
    // put displayLevel first.
    EXPECT_EQ(WriteJson(*back), text);
}

TEST(Json, BadTextGivesAnErrorWithItsLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"", 1, "column 1: the text is not valid JSON"},
        {"{", 1, "column 2: the text is not valid JSON"},
        {"{\n\"level\":4,\n}", 3, "column 1: the text is not valid JSON"},
        {"not json", 1, "column 2: the text is not valid JSON"},
        {"{\"a\":1} trailing", 1, "column 11: the text is not valid JSON"},
        {"[1,\n  // note\n 2]", 2, "column 3: the text is not valid JSON"}, // comments only when asked
    };
    for (const Case& c : cases) {
        auto parsed = ParseJson(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().line, c.line) << c.text;
        // Searching back from position 0 can match just the start, so this is a prefix check and
        // the reason may go on with more detail.
        EXPECT_EQ(parsed.error().reason.rfind(c.reason, 0), 0u) << parsed.error().reason;
    }
}

TEST(Json, CommentsAndRepeatedKeysOnlyAsAsked) {
    const char* text = "{\"a\": 1, // one\n \"a\": 2}";
    EXPECT_FALSE(ParseJson(text));
    auto lenient = ParseJson(text, {.comments = true});
    ASSERT_TRUE(lenient);
    // Without rejectDuplicateKeys the later value wins, 2 over 1.
    EXPECT_EQ(lenient->at("a").get<int>(), 2);
    auto strict = ParseJson(text, {.comments = true, .rejectDuplicateKeys = true});
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().line, 2);
    EXPECT_EQ(strict.error().reason, "key 'a' appears twice in one object");
    // The same key in two different objects is fine.
    EXPECT_TRUE(ParseJson(R"({"a": {"x": 1}, "b": {"x": 2}})", {.rejectDuplicateKeys = true}));
}

TEST(Json, WritingInvalidUtf8DoesNotThrow) {
    Json j;
    // The literal is split because a hex escape swallows the hex digits after it, and b is one.
    // The byte 0xFF cannot occur in UTF-8; it is written as EF BF BD, the replacement character
    // U+FFFD.
    j["name"] = std::string("a\xff"
                            "b");
    EXPECT_NO_THROW({
        EXPECT_EQ(WriteJson(j), "{\"name\":\"a\xEF\xBF\xBD"
                                "b\"}");
    });
}

namespace {
using engine::JsonReader;
using Where = JsonReader::Where;
} // namespace

TEST(JsonReader, EachReadNamesTheMemberAtFault) {
    struct Case {
        const char* json;
        std::function<bool(JsonReader&, const Json&)> read;
        const char* message;
    };
    // The text is put in front of the message as it stands, so it has to end with its own colon
    // and space.
    const Where at{"rewards[2]: ", {"rewards"}};
    float f = 0;
    int i = 0;
    bool b = false;
    std::string s;
    std::vector<std::string> texts;
    std::vector<int> ints;
    float xyz[3];
    size_t choice = 0;
    static const char* const kinds[] = {"floor", "wall"};
    const Case cases[] = {
        {R"({"h": 30})", [&](JsonReader& r, const Json& o) { return r.ReadFloat(o, at, "h", f, 0.5f, 20); },
         "rewards[2]: h must be between 0.5 and 20"},
        {R"({"h": "tall"})", [&](JsonReader& r, const Json& o) { return r.ReadFloat(o, at, "h", f, 0, 1); },
         "rewards[2]: h must be a number"},
        {R"({"n": 2.5})", [&](JsonReader& r, const Json& o) { return r.ReadInt(o, at, "n", i); },
         "rewards[2]: n must be a whole number"},
        // Beyond the signed 64-bit range: refused, not wrapped to -1.
        {R"({"n": 18446744073709551615})",
         [&](JsonReader& r, const Json& o) { return r.ReadInt(o, at, "n", i); },
         "rewards[2]: n must be between -2147483648 and 2147483647"},
        {R"({"n": 4})", [&](JsonReader& r, const Json& o) { return r.ReadInt(o, at, "n", i, 0, 3); },
         "rewards[2]: n must be between 0 and 3"},
        {R"({})", [&](JsonReader& r, const Json& o) { return r.ReadInt(o, at, "n", i, true); },
         "rewards[2]: n is missing"},
        {R"({"s": 1})", [&](JsonReader& r, const Json& o) { return r.ReadString(o, at, "s", s); },
         "rewards[2]: s must be a text"},
        {R"({"b": 1})", [&](JsonReader& r, const Json& o) { return r.ReadBool(o, at, "b", b); },
         "rewards[2]: b must be true or false"},
        {R"({"t": "a"})", [&](JsonReader& r, const Json& o) { return r.ReadStrings(o, at, "t", texts); },
         "rewards[2]: t must be a list of texts"},
        {R"({"t": ["a", null]})",
         [&](JsonReader& r, const Json& o) { return r.ReadStrings(o, at, "t", texts); },
         "rewards[2]: t[1] must be a text"},
        {R"({"c": [0, 4294967296]})",
         [&](JsonReader& r, const Json& o) { return r.ReadInts(o, at, "c", ints); },
         "rewards[2]: c[1] must be between -2147483648 and 2147483647"},
        {R"({"at": [1, 2]})",
         [&](JsonReader& r, const Json& o) { return r.ReadNumbers(o, at, "at", xyz, 3, 10); },
         "rewards[2]: at must be a list of 3 numbers within ±10"},
        {R"({"kind": "lava"})",
         [&](JsonReader& r, const Json& o) { return r.ReadChoice(o, at, "kind", kinds, choice); },
         "rewards[2]: kind 'lava' is not one of floor, wall"},
        {R"({"kind": "wall", "colour": 1})",
         [&](JsonReader& r, const Json& o) {
             return r.CheckKeys(o, at, {"kind", "color"});
         },
         "rewards[2]: unknown key 'colour' (known keys: kind, color)"},
        {R"({"items": {}})",
         [&](JsonReader& r, const Json& o) {
             return r.ReadObjects(o, at, "items", [](const Json&, const Where&) { return true; });
         },
         "rewards[2]: items must be a list of objects"},
        {R"({"items": [{"n": 1}, {"n": "x"}]})",
         [&](JsonReader& r, const Json& o) {
             // The first item reads well and the second fails. Its Where already carries
             // "rewards[2]: items[1]: ", so ReadInt adds just its own part.
             return r.ReadObjects(o, at, "items", [&](const Json& item, const Where& w) {
                 return r.ReadInt(item, w, "n", i);
             });
         },
         "rewards[2]: items[1]: n must be a whole number"},
        {R"({"items": [{}, 3]})",
         [&](JsonReader& r, const Json& o) {
             return r.ReadObjects(o, at, "items", [](const Json&, const Where&) { return true; });
         },
         "rewards[2]: items[1]: must be an object"},
    };
    for (const Case& c : cases) {
        // A reader that has failed refuses later reads and keeps its first message, so sharing one
        // would make the rows after the first fail for the wrong reason.
        JsonReader r;
        EXPECT_FALSE(c.read(r, Json::parse(c.json))) << c.json;
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error().reason, c.message);
        EXPECT_EQ(r.error().line, 0);
    }
}

TEST(JsonReader, KeepsTheFirstFailureAndChangesNothingAfterIt) {
    const Json o = Json::parse(R"({"a": "x", "b": 5, "c": [1]})");
    JsonReader r;
    int a = 7, b = 0, absent = 3;
    std::vector<int> c;
    EXPECT_TRUE(r.ReadInt(o, {}, "missing", absent));
    EXPECT_EQ(absent, 3); // an absent optional member keeps its value
    EXPECT_FALSE(r.ReadInt(o, {}, "a", a));
    // b holds a valid 5, yet the read is refused and the target stays 0, because the failure on a
    // came first.
    EXPECT_FALSE(r.ReadInt(o, {}, "b", b));
    EXPECT_FALSE(r.ReadInts(o, {}, "c", c));
    EXPECT_FALSE(r.Fail(0, "later"));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(r.error().reason, "a must be a whole number");
}

TEST(JsonReader, AFormatThatKnowsWhereMembersAreStartsItsMessagesWithTheLine) {
    struct Lines : JsonReader {
        // Two easily told answers: 12 for speed, otherwise the number of path elements.
        int LineOf(const Where& w, std::string_view key) const override {
            return key == "speed" ? 12 : static_cast<int>(w.path.size());
        }
    };
    Lines r;
    float speed = 0;
    EXPECT_FALSE(r.ReadFloat(Json::parse(R"({"speed": "fast"})"),
                             {"characterProperty[0]: ", {"characterProperty"}}, "speed", speed, 0, 50));
    EXPECT_EQ(r.error().line, 12);
    EXPECT_EQ(r.error().reason, "line 12: characterProperty[0]: speed must be a number");

    // ReadObjects hands each item the path to it.
    Lines items;
    int n = 0;
    EXPECT_FALSE(
        items.ReadObjects(Json::parse(R"({"a": [{"n": 1.5}]})"), {"", {"top"}}, "a",
                          [&](const Json& item, const Where& w) { return items.ReadInt(item, w, "n", n); }));
    EXPECT_EQ(items.error().reason, "line 2: a[0]: n must be a whole number");
}

TEST(JsonReader, ReadObjectGivesTheRecordOrItsFirstFailure) {
    struct Record {
        int level = 1;
        bool key = false;
    };
    // The results of the reads can be ignored: after a failure the later reads change nothing and
    // the reader still holds the first error. With level 0 and key 2 the message is about level.
    auto read = [](JsonReader& r, const Json& o, Record& out) {
        r.ReadInt(o, {}, "level", out.level, 1, 999);
        r.ReadBool(o, {}, "key", out.key);
    };
    const engine::Result<Record> good = engine::ParseObject<Record>(R"({"key": true})", read);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->level, 1);
    EXPECT_TRUE(good->key);
    // Three ways to fail: a top level that is not an object, a member out of range, and text that
    // does not parse.
    for (auto [text, reason] : {std::pair{"[1]", "not a JSON object"},
                                std::pair{R"({"level": 0, "key": 2})", "level must be between 1 and 999"},
                                std::pair{"{", "column 2: the text is not valid JSON"}}) {
        const engine::Result<Record> bad = engine::ParseObject<Record>(text, read);
        ASSERT_FALSE(bad) << text;
        EXPECT_EQ(bad.error().reason.rfind(reason, 0), 0u) << bad.error().reason;
    }
}
