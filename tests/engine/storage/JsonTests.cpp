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
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->at("level").get<int>(), 4);
    EXPECT_FALSE(back->at("isKeyCollected").get<bool>());
    EXPECT_EQ(WriteJson(*back), text);
}

TEST(Json, BadTextGivesNothingAndAReason) {
    for (const char* bad : {"", "{", R"({"level":4,})", "not json", R"({"a":1} trailing)"}) {
        std::string error;
        EXPECT_FALSE(ParseJson(bad, &error).has_value()) << bad;
        EXPECT_NE(error.find("could not be read"), std::string::npos) << bad;
    }
    engine::LogCapture log;
    EXPECT_FALSE(ParseJson("[1,2").has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "could not be read"));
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
