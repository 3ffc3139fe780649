/*
 * Pins down the request array that client and engine share: a two-dimensional array of VARIANT
 * cells, with the header in row 0 and the fields in the rows after it. The tests follow the
 * building order, which is row count, header, then rows, and read the result back through the
 * accessors or the SAFEARRAY functions. Further tests cover reusing an array, wrapping one that
 * belongs to another request, and turning status numbers into the texts a cell shows.
 */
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
    // Taken from the first row added; the 0 of the second row does not replace it.
    EXPECT_EQ(request.GetRow1Param(), 7);
    EXPECT_EQ(request.GetRequestCode(), kRequestQuoteSnapshot);
    EXPECT_EQ(request.GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(request.GetCellType(4, 0), VT_I2);
    // GetCellInt takes the row first, while GetCellType and SetCellInt take the cell first. This
    // is cell 5 of row 0, where the header keeps the row count.
    EXPECT_EQ(request.GetCellInt(0, 5), 3);
    EXPECT_EQ(request.GetCellType(8, 1), VT_R8);
    EXPECT_EQ(request.GetCellType(10, 1), VT_EMPTY);
    EXPECT_EQ(request.GetFieldId(2), 114);
    EXPECT_EQ(request.GetFieldId(3), -1);  // not written: not VT_I4
    EXPECT_EQ(request.GetFieldId(4), -1);  // beyond n
    LONG ub = 0;
    // Dimension 1 runs over the cells, 0 to 14, and dimension 2 over the rows, here the header and
    // three more.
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
    // The second row was added, yet it reads like one that was never written, because this request
    // code carries a single field.
    EXPECT_EQ(request.GetFieldId(2), -1);
}

TEST(RequestArray, ClientArrayWithoutRowCountHasNoRows) {
    CRequestArray built;
    built.SetRowCount(1);
    built.CreateHeader(kRequestField, L"IBM", 0, 0);
    built.AddRow(100, 0);
    VARIANT empty;
    VariantInit(&empty);
    // The cell index comes before the row index: this is the row count in the header.
    LONG indices[2] = {5, 0};
    SafeArrayPutElement(built.GetArray(), indices, &empty);
    // The wrapper is given nothing but the array, so with the count cell emptied it finds no rows,
    // although row 1 is still filled. It does not own the array, so the built request has to
    // outlive it.
    CRequestArray wrapped(built.GetArray());
    EXPECT_FALSE(wrapped.OwnsArray());
    EXPECT_EQ(wrapped.GetRowCount(), 0);
    EXPECT_EQ(wrapped.GetFieldId(1), -1);
}

TEST(RequestArray, BuildFieldRequestSwapsLiveTwinsWithoutADate) {
    CRequestArray request;
    BuildFieldRequest(request, L"AAPL", 1, 10000, 0, 0);
    // Without a date, 10000 is sent as its twin 100. With the date 45000, as below, the id stays
    // 10000.
    EXPECT_EQ(request.GetFieldId(1), 100);
    BuildFieldRequest(request, L"AAPL", 1001, 10000, 45000, 0);
    EXPECT_EQ(request.GetFieldId(1), 10000);
    EXPECT_EQ(request.GetArgument(), 45000);
    BuildFieldRequest(request, L"AAPL", 0, 136, 0, 0);  // AAII kind: nothing built
    // The array of the previous request is gone too, so null tells the caller that there is
    // nothing to send.
    EXPECT_EQ(request.GetArray(), nullptr);
}

// A recycled request keeps its array for a request of the same size, every cell of the last
// one cleared; another size, or an array that is not its own, gets a new one.
TEST(RequestArray, RecycledRequestsReuseTheirArrayClearedOnlyWhenTheSizeFits) {
    CRequestArray request;
    BuildFieldRequest(request, L"AAPL", 1001, 10000, 45000, 0);
    // A field request leaves cell 9 empty, so a text there would show up if the array were reused
    // without clearing.
    request.SetCellText(9, 1, L"answer of the last formula");
    SAFEARRAY* first = request.GetArray();
    BuildFieldRequest(request, L"MSFT", 1, 100, 0, 0);
    EXPECT_EQ(request.GetArray(), first);
    EXPECT_EQ(request.GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(request.GetFieldId(1), 100);
    EXPECT_EQ(request.GetCellType(9, 1), VT_EMPTY) << "nothing of the last request is left";

    // BuildFieldRequest reused the array above without this call. Here the header is made
    // directly, so the test recycles the request itself.
    request.Recycle();
    request.SetRowCount(3);
    ASSERT_TRUE(request.CreateHeader(kRequestQuoteSnapshot, L"IBM", 1, 0));
    LONG rows = 0;
    SafeArrayGetUBound(request.GetArray(), 2, &rows);
    // The size is what proves a new array: its address could equal that of the freed one.
    EXPECT_EQ(rows, 3) << "a request of more rows has an array of its size";

    CRequestArray owner;
    BuildFieldRequest(owner, L"AAPL", 1, 100, 0, 0);
    CRequestArray wrapped(owner.GetArray());
    wrapped.Recycle();
    BuildFieldRequest(wrapped, L"IBM", 1, 100, 0, 0);
    EXPECT_NE(wrapped.GetArray(), owner.GetArray()) << "another's array is never refilled";
    EXPECT_EQ(owner.GetSymbol(), CString(L"AAPL"));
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
    // The short written above is still in the answer cell, but the header's status goes before it.
    request.SetStatus(kStatusHistoricNotReady);
    EXPECT_EQ(GetStatusText(GetRowStatus(request, 1), 106), CString(L"#Fetch"));
    // The same status reads differently by field: 106 gives #Fetch and 100 gives #jov.
    EXPECT_EQ(GetStatusText(kStatusHistoricNotReady, 100), CString(L"#jov"));
    request.SetAnswerNumber(1, 12.5);
    EXPECT_DOUBLE_EQ(request.GetRowNumber(1), 12.5);
    request.SetAnswerText(1, L"text");
    EXPECT_EQ(request.GetCellText(1, 1), CString(L"text"));
    request.SetAnswerInt(1, 4);  // outside writes are ignored
    // A request of one row has no row 9, so this write is dropped and row 1 keeps the 4, which
    // reads back as the number 4.0.
    request.SetAnswerInt(9, 4);
    EXPECT_DOUBLE_EQ(request.GetRowNumber(1), 4.0);
}

// ReadAnswer: the status of a row as the text a cell shows.
TEST(RequestArrayReadAnswerTest, StatusTexts) {
    struct Case {
        SHORT headerStatus;
        SHORT rowStatus;  // a VT_I2 in the answer cell; 0: none
        LONG field;
        const wchar_t* text;  // null: a number
        double number;
    } cases[] = {
        {1, 0, 100, L"#INVALID_DATASOURCE", 0},
        {2, 0, 100, L"#INVALID_DATA", 0},
        {3, 0, 100, L"#ERROR", 0},
        {5, 0, 100, L"#N/A", 0},
        {6, 0, 100, L"Busy...", 0},
        {7, 0, 106, L"#Fetch", 0},
        {7, 0, 100, L"#jov", 0},  // no answer yet, never a 0 that reads as the value
        {7, 0, 10005, L"#Fetch", 0},
        {8, 0, 100, L"#INVALID_CHARACTERS_FOUND", 0},
        {9, 0, 100, L"#ERROR_TOO_MANY_SYMBOLS_FOR_SOURCE", 0},
        {10, 0, 100, L"#JOV2", 0},
        {11, 0, 100, L"#Init", 0},
        {12, 0, 100, L"#SOURCE!", 0},
        {0, 13, 100, L"#SOURCE_NOT_SUBSCRIBED", 0},
        {205, 0, 106, nullptr, 0},
        {205, 0, 72000, L"#Fetch", 0},
        {206, 0, 100, L"#RANGE", 0},
        {207, 0, 100, L"#JOVCALC", 0},
    };
    for (const Case& c : cases) {
        CRequestArray request;
        // The date keeps historic ids such as 10005 from being swapped for a live twin.
        BuildFieldRequest(request, L"IBM", 13, c.field, 45000, 0);
        request.SetAnswerNumber(1, 12.5);
        // This replaces the 12.5 in the answer cell, so the order of the two writes matters. In
        // the case with 13, the header status is 0 and the text comes from the row alone.
        if (c.rowStatus) request.SetAnswerShort(1, c.rowStatus);
        request.SetStatus(c.headerStatus);
        VARIANT answer;
        // The variant is passed in uninitialised, as pure output. The caller owns what comes back
        // and clears it below, which frees the string of a text answer.
        request.ReadAnswer(1, &answer);
        if (c.text) {
            ASSERT_EQ(answer.vt, VT_BSTR) << "status " << c.headerStatus << "/" << c.rowStatus;
            EXPECT_STREQ(answer.bstrVal, c.text);
        } else {
            ASSERT_EQ(answer.vt, VT_R8) << "status " << c.headerStatus;
            // Status 205 with field 106 expects 0, not the 12.5 written above, so the status
            // replaces the stored answer.
            EXPECT_DOUBLE_EQ(answer.dblVal, c.number);
        }
        VariantClear(&answer);
    }
    // Status 0 leaves the engine's answer; another status without a text too.
    for (SHORT status : {SHORT(0), SHORT(4)}) {
        CRequestArray request;
        BuildFieldRequest(request, L"IBM", 13, 100, 0, 0);
        request.SetAnswerNumber(1, 12.5);
        request.SetStatus(status);
        VARIANT answer;
        request.ReadAnswer(1, &answer);
        // A double owns no memory, so this variant needs no clearing.
        EXPECT_EQ(answer.vt, VT_R8);
        EXPECT_DOUBLE_EQ(answer.dblVal, 12.5);
    }
}
