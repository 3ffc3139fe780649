#include "common/client/request_array.h"

#include <gtest/gtest.h>

#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

TEST(RequestArray, HeaderAndRowsHaveTheWireLayout) {
    CRequestArray request;
    request.SetRowCount(3);
    ASSERT_TRUE(request.CreateHeader(kRequestQuoteSnapshot, L"MSFT", 1, 0));
    EXPECT_EQ(request.AddRow(100, 7), 1);
    EXPECT_EQ(request.AddRow(114, 0), 2);
    EXPECT_EQ(request.GetRow1Param(), 7);
    EXPECT_EQ(request.GetRequestCode(), kRequestQuoteSnapshot);
    EXPECT_EQ(request.GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(request.GetCellType(4, 0), VT_I2);
    EXPECT_EQ(request.GetCellInt(0, 5), 3);
    EXPECT_EQ(request.GetCellType(8, 1), VT_R8);
    EXPECT_EQ(request.GetCellType(10, 1), VT_EMPTY);
    EXPECT_EQ(request.GetFieldId(2), 114);
    EXPECT_EQ(request.GetFieldId(3), -1);  // not written: not VT_I4
    EXPECT_EQ(request.GetFieldId(4), -1);  // beyond n
    LONG ub = 0;
    SafeArrayGetUBound(request.GetArray(), 1, &ub);
    EXPECT_EQ(ub, 14);
    SafeArrayGetUBound(request.GetArray(), 2, &ub);
    EXPECT_EQ(ub, 3);
}

TEST(RequestArray, Code1000ReadsRowOneOnly) {
    CRequestArray request;
    request.SetRowCount(3);
    request.CreateHeader(kRequestField, L"IBM", 0, 0);
    request.AddRow(100, 0);
    request.AddRow(102, 0);
    EXPECT_EQ(request.GetFieldId(1), 100);
    EXPECT_EQ(request.GetFieldId(2), -1);
}

TEST(RequestArray, ClientArrayWithoutRowCountHasNoRows) {
    CRequestArray built;
    built.SetRowCount(1);
    built.CreateHeader(kRequestField, L"IBM", 0, 0);
    built.AddRow(100, 0);
    VARIANT empty;
    VariantInit(&empty);
    LONG indices[2] = {5, 0};
    SafeArrayPutElement(built.GetArray(), indices, &empty);
    CRequestArray wrapped(built.GetArray());
    EXPECT_FALSE(wrapped.OwnsArray());
    EXPECT_EQ(wrapped.GetRowCount(), 0);
    EXPECT_EQ(wrapped.GetFieldId(1), -1);
}

TEST(RequestArray, BuildFieldRequestSwapsLiveTwinsWithoutADate) {
    CRequestArray request;
    BuildFieldRequest(request, L"AAPL", 1, 10000, 0, 0);
    EXPECT_EQ(request.GetFieldId(1), 100);
    BuildFieldRequest(request, L"AAPL", 1001, 10000, 45000, 0);
    EXPECT_EQ(request.GetFieldId(1), 10000);
    EXPECT_EQ(request.GetArgument(), 45000);
    BuildFieldRequest(request, L"AAPL", 0, 136, 0, 0);  // AAII kind: nothing built
    EXPECT_EQ(request.GetArray(), nullptr);
}

TEST(RequestArray, AnswersAndStatusesAsClientsReadThem) {
    CRequestArray request;
    request.SetRowCount(1);
    request.CreateHeader(kRequestField, L"", 0, 0);
    request.AddRow(106, 0);
    EXPECT_EQ(request.GetSymbol(), CString());
    request.SetAnswerShort(1, kStatusOutOfRange);
    EXPECT_EQ(GetRowStatus(request, 1), kStatusOutOfRange);
    EXPECT_EQ(GetStatusText(GetRowStatus(request, 1), 106), CString(L"#RANGE"));
    request.SetStatus(kStatusHistoricNotReady);
    EXPECT_EQ(GetStatusText(GetRowStatus(request, 1), 106), CString(L"#Fetch"));
    EXPECT_EQ(GetStatusText(kStatusHistoricNotReady, 100), CString());
    request.SetAnswerNumber(1, 12.5);
    EXPECT_DOUBLE_EQ(request.GetRowNumber(1), 12.5);
    request.SetAnswerText(1, L"text");
    EXPECT_EQ(request.GetCellText(1, 1), CString(L"text"));
    request.SetAnswerInt(1, 4);  // outside writes are ignored
    request.SetAnswerInt(9, 4);
    EXPECT_DOUBLE_EQ(request.GetRowNumber(1), 4.0);
}
