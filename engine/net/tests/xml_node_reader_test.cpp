#include "engine/net/xml_node_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlNodeReader, ReadsTagAndContentOfTheCurrentNode) {
    CXmlNodeReader reader;
    ASSERT_TRUE(reader.Load(
        "<?xml version=\"1.0\"?><QuoteResponse><QuoteData><dateTime>15:59:59 EDT 06-20-2024</dateTime>"
        "<Product><symbol>AT&amp;T</symbol><securityType>EQ</securityType></Product></QuoteData></"
        "QuoteResponse>"));
    reader.ReadCurrentNode();
    EXPECT_EQ(reader.m_strTag, CString(L"QuoteResponse"));
    ASSERT_TRUE(reader.MoveToFirstChild());
    ASSERT_TRUE(reader.MoveToFirstChild());
    reader.ReadCurrentNode();
    EXPECT_EQ(reader.m_strTag, CString(L"dateTime"));
    EXPECT_EQ(reader.m_strContent, CString(L"15:59:59 EDT 06-20-2024"));
    ASSERT_TRUE(reader.MoveToNextSibling());
    ASSERT_TRUE(reader.MoveToChild(L"symbol"));
    reader.ReadCurrentNode();
    EXPECT_EQ(reader.m_strContent, CString(L"AT&T"));
    EXPECT_FALSE(reader.MoveToFirstChild());
    ASSERT_TRUE(reader.MoveToNextSibling());
    EXPECT_FALSE(reader.MoveToNextSibling());
    ASSERT_TRUE(reader.MoveToParent());
    reader.ReadCurrentNode();
    EXPECT_EQ(reader.m_strTag, CString(L"Product"));
    EXPECT_TRUE(reader.m_strContent.IsEmpty());
}

TEST(XmlNodeReader, MalformedTextKeepsNoDocument) {
    CXmlNodeReader reader;
    EXPECT_FALSE(reader.Load("<a><b></a>"));
    EXPECT_FALSE(reader.HasDocument());
    reader.ReadCurrentNode();
    EXPECT_TRUE(reader.m_strTag.IsEmpty());
}

}  // namespace
