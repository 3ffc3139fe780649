// The number reader the websocket sessions share: what a member's value gives, and whether the
// quote updates may write it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/json_document.h"
#include "engine/net/stream_json.h"

namespace {

CStreamNumber ReadPrice(const std::string& value) {
    const std::string json = R"({"p":)" + value + "}";
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json.c_str())) << json;
    CStreamNumber price;
    jov::stream::ReadNumberOnce(*document.GetRoot(), price);
    return price;
}

TEST(StreamJsonTest, ANumberOrANumberTextIsCarriedAndAnythingElseIsUnreadable) {
    struct Case {
        const char* json;
        bool carried;
        double value;
    };
    const Case cases[] = {
        {"227.31", true, 227.31},
        {R"("1822.38")", true, 1822.38},
        {R"("-0.7461")", true, -0.7461},
        {R"("1711963800000")", true, 1711963800000.0},
        // The sessions' rule for no value: 0.
        {"null", true, 0},
        {R"("")", true, 0},
        {R"("NaN")", true, 0},
        // No number at all: a garbled message must not show a price of 0.
        {R"("abc")", false, 0},
        {R"("12abc")", false, 0},
        {"true", false, 0},
        {"false", false, 0},
        {"{}", false, 0},
        {"[1]", false, 0},
    };
    for (const Case& c : cases) {
        const CStreamNumber price = ReadPrice(c.json);
        EXPECT_TRUE(price.present) << c.json;
        EXPECT_EQ(price.Carried(), c.carried) << c.json;
        EXPECT_DOUBLE_EQ(price.value, c.value) << c.json;
    }
}

}  // namespace
