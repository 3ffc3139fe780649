// Reading comma-separated answer text field by field.

#include "engine/providers/yahoo/read_csv_field.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadCsvField, FieldsLineEndsAndAnUnfinishedField) {
    const std::string_view text = "12,ab\r\n,x";
    size_t position = 0;
    std::wstring field;
    ASSERT_TRUE(ReadCsvField(field, text, position));
    EXPECT_EQ(L"12", field);
    EXPECT_EQ(3u, position);
    ASSERT_TRUE(ReadCsvField(field, text, position));
    EXPECT_EQ(L"ab", field);
    EXPECT_EQ(7u, position);
    ASSERT_TRUE(ReadCsvField(field, text, position));  // an empty field
    EXPECT_EQ(L"", field);
    EXPECT_FALSE(ReadCsvField(field, text, position)) << "\"x\" has no end yet";
    EXPECT_EQ(8u, position);
}

}  // namespace
