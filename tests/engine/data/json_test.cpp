#include "engine/data/json.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Json, RoundTripKeepsOrderAndExactNumbers) {
    const std::string text = R"({"z":9223372036854775807,"a":[1.0,0.1,true,null,{}],"s":"\"é\n\u0001"})";
    EXPECT_EQ(Json::Parse("// comment\n" + text).Dump(), text);
    EXPECT_EQ(Json::Parse(Json::Parse(text).Dump(2)), Json::Parse(text));
    EXPECT_EQ(Json(0.1f).Dump(), "0.1");
    EXPECT_EQ(Json::Parse(R"({"a":1,"a":2})").Dump(), R"({"a":2})");
}

TEST(Json, BadInputIsAnErrorThatNamesThePlace) {
    for (const std::string& bad : {std::string(), std::string("{} x"), std::string("1e999"), std::string(100'000, '[')})
        EXPECT_THROW(Json::Parse(bad), JsonError);
    EXPECT_THROW(Json(1.5).AsInt(), JsonError);
    try {
        Json::Parse("{\n  \"a\": ?\n}");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("line 2, column 8")) << error.what();
    }
}

TEST(Json, CanBeAssignedItsOwnMember) {
    Json json = Json::Parse(R"({"inner":{"list":[1,2]}})");
    json = json["inner"];
    json = std::move(json["list"]);
    EXPECT_EQ(json.Dump(), "[1,2]");
}
