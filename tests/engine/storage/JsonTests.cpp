#include "engine/core/Log.h"
#include "engine/storage/Json.h"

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
        EXPECT_EQ(parsed.error().reason.rfind(c.reason, 0), 0u) << parsed.error().reason;
    }
}

TEST(Json, CommentsAndRepeatedKeysOnlyAsAsked) {
    const char* text = "{\"a\": 1, // one\n \"a\": 2}";
    EXPECT_FALSE(ParseJson(text));
    auto lenient = ParseJson(text, {.comments = true});
    ASSERT_TRUE(lenient);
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
    j["name"] = std::string("a\xff"
                            "b");
    EXPECT_NO_THROW({
        EXPECT_EQ(WriteJson(j), "{\"name\":\"a\xEF\xBF\xBD"
                                "b\"}");
    });
}
