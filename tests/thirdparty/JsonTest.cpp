/*
 * Checks that JsonCpp parses nested and non-ASCII text, refuses malformed text with a message, and
 * writes a value back in compact form.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <memory>

TEST(Jsoncpp, ParsesAndRejects) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string text = u8R"({"rooms":[{"id":7,"name":"研发部 live"}],"total":1})";
    Json::Value root;
    std::string errors;
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    EXPECT_EQ(root["total"].asInt(), 1);
    ASSERT_EQ(root["rooms"].size(), 1u);
    EXPECT_EQ(root["rooms"][0]["id"].asInt(), 7);
    EXPECT_EQ(root["rooms"][0]["name"].asString(), u8"研发部 live");

    // The array is still open when the object's closing brace comes.
    const std::string broken = R"({"rooms":[1,2})";
    EXPECT_FALSE(reader->parse(broken.data(), broken.data() + broken.size(), &root, &errors));
    EXPECT_FALSE(errors.empty());
}

TEST(Jsoncpp, WritesWhatItReads) {
    Json::Value v;
    v["account"] = "alice";
    v["port"] = 1720;
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    // Members are written in key order, which here is also the order they were set in.
    EXPECT_EQ(Json::writeString(w, v), R"({"account":"alice","port":1720})");
}
