#include "engine/core/json_document.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

namespace {

// Positions a document's root item on the member of the given name.
CJsonItem* MemberNamed(CJsonDocument& doc, const wchar_t* name) {
    CJsonItem* root = doc.GetRoot();
    root->Reset();
    while (root->hasCurrent && !root->IsNamed(name)) root->Next();
    return root->hasCurrent ? root : nullptr;
}

TEST(CJsonDocument, ParseKeepsTheStateOnNullOrEmptyText) {
    CJsonDocument doc;
    EXPECT_FALSE(doc.Parse("   \t\r\n"));
    EXPECT_EQ(doc.GetErrorText(), L"The document is empty.");
    EXPECT_TRUE(doc.HasFailed());

    EXPECT_FALSE(doc.Parse(nullptr));
    EXPECT_FALSE(doc.Parse(""));
    EXPECT_EQ(doc.GetErrorText(), L"The document is empty.") << "left as it was";
    EXPECT_TRUE(doc.HasFailed());
    EXPECT_EQ(doc.GetRoot(), nullptr);
}

TEST(CJsonDocument, ParsesTheFirstValueAndIgnoresTheRest) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse("  {\"a\":1} trailing garbage ]"));
    EXPECT_FALSE(doc.HasFailed());
    EXPECT_EQ(doc.GetErrorText(), L"");
    ASSERT_NE(doc.GetRoot(), nullptr);
    EXPECT_EQ(doc.GetRoot()->count, 1u);
    EXPECT_EQ(doc.GetRoot()->name, L"a");
}

TEST(CJsonDocument, AFailedParseReportsTheMessageAndKeepsTheEarlierRoot) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse("[1,2]"));
    CJsonItem* root = doc.GetRoot();
    EXPECT_FALSE(doc.Parse("{\"a\":}"));
    EXPECT_EQ(doc.GetErrorText(), L"Invalid value.");
    EXPECT_TRUE(doc.HasFailed());
    ASSERT_EQ(doc.GetRoot(), root);
    bool isNull = false;
    EXPECT_EQ(root->GetInt(isNull), 1) << "the earlier tree is still readable";

    EXPECT_FALSE(doc.Parse("[1,2,]")) << "no trailing commas";
    EXPECT_FALSE(doc.Parse("// note\n{}")) << "no comments";
    EXPECT_FALSE(doc.Parse("NaN")) << "no NaN literal";
}

TEST(CJsonDocument, RootGettersReadExactMembersOfTheRootObject) {
    CJsonDocument doc;
    CString text = L"x";
    int number = 5;
    EXPECT_FALSE(doc.GetRootString(L"status", text)) << "nothing parsed";
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(doc.GetRootInt(L"code", number));
    EXPECT_EQ(number, 0);

    ASSERT_TRUE(doc.Parse(R"({"status":"ok \u00e9","code":42,"big":3000000000,"Status":"no","num":"7"})"));
    EXPECT_TRUE(doc.GetRootString(L"status", text));
    EXPECT_EQ(text, L"ok \u00e9");
    EXPECT_FALSE(doc.GetRootString(L"code", text));
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(doc.GetRootInt(L"code", number));
    EXPECT_EQ(number, 42);
    EXPECT_FALSE(doc.GetRootInt(L"big", number)) << "not a 32-bit signed integer";
    EXPECT_FALSE(doc.GetRootInt(L"num", number));
    EXPECT_FALSE(doc.GetRootString(L"STATUS", text));

    CJsonDocument array;
    ASSERT_TRUE(array.Parse("[{\"status\":\"ok\"}]"));
    EXPECT_FALSE(array.GetRootString(L"status", text)) << "the root is not an object";

    doc.Free();
    EXPECT_EQ(doc.GetRoot(), nullptr);
    EXPECT_FALSE(doc.GetRootString(L"status", text));
}

TEST(CJsonItem, WalksAnArray) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse("[10, 20, 30]"));
    CJsonItem& root = *doc.GetRoot();
    EXPECT_EQ(root.count, 3u);
    EXPECT_TRUE(root.isArray);
    EXPECT_TRUE(root.hasCurrent);
    EXPECT_EQ(root.name, L"");
    EXPECT_EQ(root.GetName(), L"");
    EXPECT_FALSE(root.IsNamed(L""));
    EXPECT_TRUE(root.Next());
    EXPECT_TRUE(root.Next());
    bool isNull = false;
    EXPECT_EQ(root.GetInt(isNull), 30);
    EXPECT_FALSE(root.Next());
    EXPECT_FALSE(root.hasCurrent);
    EXPECT_EQ(root.index, 3);
    EXPECT_FALSE(root.Next()) << "stays past the end";
    EXPECT_EQ(root.index, 3);
    EXPECT_EQ(root.GetInt(isNull), 0) << "nothing under the cursor";
    EXPECT_EQ(root.GetChild(), nullptr);

    root.Reset();
    EXPECT_TRUE(root.hasCurrent);
    EXPECT_EQ(root.index, 0);
    EXPECT_EQ(root.GetInt(isNull), 10);
}

TEST(CJsonItem, EmptyContainersHaveNoCurrent) {
    for (const char* text : {"{}", "[]"}) {
        CJsonDocument doc;
        ASSERT_TRUE(doc.Parse(text));
        EXPECT_EQ(doc.GetRoot()->count, 0u) << text;
        EXPECT_FALSE(doc.GetRoot()->hasCurrent) << text;
        EXPECT_FALSE(doc.GetRoot()->Next()) << text;
    }
}

TEST(CJsonItem, ReadsARecordTheWayReadersDo) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"data":{"Price":1.5,"price":2.5,"name":"Acme","tags":["a","b"],"price":9}})"));
    CJsonItem& item = *doc.GetRoot();
    ASSERT_EQ(item.count, 1u);
    ASSERT_TRUE(item.Descend());
    EXPECT_EQ(item.count, 5u);

    double price = 0;
    bool priceSeen = false, priceNull = false;
    CString name;
    bool nameNull = false;
    std::vector<CString> tags;
    while (item.hasCurrent) {
        if (!priceSeen && item.IsNamed(L"price")) {
            price = item.GetDouble(priceNull);
            priceSeen = true;
        } else if (item.IsNamed(L"name")) {
            name = item.GetString(nameNull);
        } else if (item.IsNamed(L"tags")) {
            auto child = item.GetChild();
            ASSERT_NE(child, nullptr);
            bool tagNull = false;
            for (; child->hasCurrent; child->Next()) tags.push_back(child->GetString(tagNull));
        }
        item.Next();
    }
    EXPECT_EQ(price, 2.5) << "case-sensitive names; the first occurrence is read";
    EXPECT_EQ(name, L"Acme");
    EXPECT_EQ(tags, (std::vector<CString>{L"a", L"b"}));
    EXPECT_EQ(item.index, 5);
}

TEST(CJsonItem, DescendNeedsAContainerUnderTheCursor) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"n":1,"o":{"x":2}})"));
    CJsonItem& item = *doc.GetRoot();
    EXPECT_FALSE(item.Descend());
    EXPECT_EQ(item.name, L"n") << "unchanged";
    item.Next();
    EXPECT_TRUE(item.Descend());
    EXPECT_EQ(item.name, L"x");
    EXPECT_EQ(item.index, 0);
}

TEST(CJsonItem, GettersConvertKindsAsDocumented) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"empty":"","nan":"NaN","dec":"12.5","exp":"1e3","neg":"-4",
        "f":2.9,"nf":-2.9,"big":3000000000,"t":true,"f0":false,"nul":null,"five":5,
        "seven":7,"frac":12.75,"id":"AB12","i64":9007199254740993,"u64":18446744073709551615,
        "obj":{},"arr":[],"grp":"1,234.5","zero":"a\u0000b","i64ok":-4294967296})"));

    struct Case {
        const wchar_t* member;
        double asDouble;
        int asInt;
    };
    const Case cases[] = {
        {L"empty", 0, 0},   {L"nan", 0, 0},
        {L"dec", 12.5, 12}, {L"exp", 1000, 0},
        {L"neg", -4, 0},    {L"f", 2.9, 2},
        {L"nf", -2.9, -2},  {L"big", 3e9, -1294967296},
        {L"t", 0, 0},       {L"obj", 0, 0},
        {L"arr", 0, 0},     {L"grp", 1, 0},  // a comma sends it to the C reading, which stops there
        {L"five", 5, 5},    {L"i64ok", -4294967296.0, 0},
    };
    for (const Case& c : cases) {
        CJsonItem* item = MemberNamed(doc, c.member);
        ASSERT_NE(item, nullptr) << CString(c.member).ToUtf8();
        bool isNull = true;
        EXPECT_DOUBLE_EQ(item->GetDouble(isNull), c.asDouble) << CString(c.member).ToUtf8();
        EXPECT_FALSE(isNull) << "GetDouble clears the flag: " << CString(c.member).ToUtf8();
        isNull = true;
        EXPECT_EQ(item->GetInt(isNull), c.asInt) << CString(c.member).ToUtf8();
        EXPECT_TRUE(isNull) << "GetInt leaves the flag alone: " << CString(c.member).ToUtf8();
    }

    bool isNull = false;
    CJsonItem* item = MemberNamed(doc, L"nul");
    EXPECT_EQ(item->GetDouble(isNull), 0.0);
    EXPECT_TRUE(isNull);
    isNull = false;
    EXPECT_EQ(item->GetInt(isNull), 0);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(item->GetString(isNull), L"");
    EXPECT_TRUE(isNull);
    EXPECT_EQ(item->GetNumberText(isNull), L"");
    EXPECT_TRUE(isNull);

    for (const wchar_t* boolean : {L"t", L"f0"}) {
        isNull = false;
        EXPECT_EQ(MemberNamed(doc, boolean)->GetString(isNull), L"");
        EXPECT_TRUE(isNull) << "booleans count as null for a text";
    }
    isNull = true;
    EXPECT_EQ(MemberNamed(doc, L"five")->GetString(isNull), L"");
    EXPECT_FALSE(isNull);
    EXPECT_EQ(MemberNamed(doc, L"zero")->GetString(isNull), L"a") << "up to the first NUL";

    struct TextCase {
        const wchar_t* member;
        const wchar_t* text;
    };
    const TextCase texts[] = {
        {L"seven", L"7"}, {L"frac", L"13"}, {L"id", L"AB12"}, {L"big", L"3000000000"},
        {L"i64", L""},    {L"u64", L""},    {L"obj", L""},    {L"i64ok", L"-4294967296"},
        {L"nf", L"-3"},
    };
    for (const TextCase& c : texts) {
        isNull = true;
        EXPECT_EQ(MemberNamed(doc, c.member)->GetNumberText(isNull), c.text) << CString(c.member).ToUtf8();
        EXPECT_FALSE(isNull);
    }
}

TEST(CJsonItem, AnItemOverAStringReturnsIt) {
    CJsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"(["abc", 1])"));
    auto child = doc.GetRoot()->GetChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isStringValue);
    EXPECT_FALSE(child->hasCurrent);
    EXPECT_FALSE(child->Next());
    bool isNull = true;
    EXPECT_EQ(child->GetString(isNull), L"abc");
    EXPECT_EQ(child->GetNumberText(isNull), L"abc");
    EXPECT_EQ(child->GetDouble(isNull), 0.0) << "a scalar item has no current value";
}

}  // namespace
