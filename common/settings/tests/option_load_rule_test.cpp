#include "common/settings/option_load_rule.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "common/settings/lite_option_table.h"

namespace jov::options {
namespace {

TEST(LoadRule, EachRuleCorrectsOutOfRangeValues) {
    struct Case {
        const char* name;
        LoadRule rule;
        std::int32_t stored, loaded;
    };
    const Case cases[] = {
        {"as stored", AsStored(), -7, -7},
        {"on/off 1", OnOff(), 1, 1},
        {"on/off 2", OnOff(), 2, 0},
        {"on/off -1", OnOff(), -1, 0},
        {"nonzero 7", NonZeroOn(), 7, 1},
        {"nonzero -3", NonZeroOn(), -3, 1},
        {"nonzero 0", NonZeroOn(), 0, 0},
        {"clamp low", Clamp(100, 2000), 50, 100},
        {"clamp high", Clamp(100, 2000), 5000, 2000},
        {"clamp in", Clamp(100, 2000), 1000, 1000},
        {"below 1 -> 10", Below(1, 10), 0, 10},
        {"below 1 -> 10 keeps large", Below(1, 10), 100000, 100000},
        {"outside low", Outside(0, 6, 2), -1, 2},
        {"outside high", Outside(0, 6, 2), 7, 2},
        {"outside in", Outside(0, 6, 2), 6, 6},
        {"below/above low", BelowAbove(1, 0, 3, 3), 0, 0},
        {"below/above high", BelowAbove(1, 0, 3, 3), 9, 3},
        {"one of 15", OneOf({15, 30}, 0), 15, 15},
        {"one of 20", OneOf({15, 30}, 0), 20, 0},
        {"one of 1", OneOf({0, 2, 3}, 0), 1, 0},
        {"one of 3", OneOf({0, 2, 3}, 0), 3, 3},
        {"zero as", ZeroAs(7496), 0, 7496},
        {"zero as keeps", ZeroAs(7496), 4001, 4001},
        {"always", Always(1), 5, 1},
        {"descriptor kind 4 keeps 22", RuleOfDescriptorKind(4), 22, 22},
        {"descriptor kind 4 drops 23", RuleOfDescriptorKind(4), 23, 0},
        {"descriptor kind 5 drops 9", RuleOfDescriptorKind(5), 9, 0},
        {"descriptor kind 1 drops 2", RuleOfDescriptorKind(1), 2, 0},
        {"descriptor kind 1 keeps 1", RuleOfDescriptorKind(1), 1, 1},
        {"descriptor kind 3 drops -1", RuleOfDescriptorKind(3), -1, 0},
        {"descriptor kind 2 keeps", RuleOfDescriptorKind(2), -9, -9},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rule.Apply(c.stored), c.loaded) << c.name;
}

}  // namespace
}  // namespace jov::options
