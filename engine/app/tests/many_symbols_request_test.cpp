// A request for the live fields of several symbols is answered as one single-symbol request per
// run of rows, and the answers and statuses land in the rows they belong to.

#include "engine/app/many_symbols_request.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "tests/support/cstring_print.h"

namespace {

double NumberIn(const CRequestArray& request, int cell, LONG row) {
    VARIANT value;
    VariantInit(&value);
    LONG at[2] = {cell, row};
    if (SafeArrayGetElement(request.GetArray(), at, &value) != S_OK || value.vt != VT_R8) return -1;
    return value.dblVal;
}

struct Routed {
    CString symbol;
    LONG source = 0;
    std::vector<LONG> fields;
    std::vector<LONG> params;
};

// Rows (symbol, field, parameter) as the bridge builds them.
void Build(CRequestArray& request, const std::vector<std::tuple<const wchar_t*, LONG, LONG>>& rows) {
    request.SetRowCount(static_cast<LONG>(rows.size()));
    ASSERT_TRUE(request.CreateHeader(kRequestManySymbols, L"", 18, 0));
    for (const auto& [symbol, field, parameter] : rows) {
        const LONG row = request.AddRow(field, parameter);
        request.SetCellNumber(8, row, 1000.0 + row);  // the client's reference of the row
        request.SetCellText(kManySymbolsSymbolCell, row, symbol);
    }
}

TEST(ManySymbolsRequest, EachRunOfASymbolIsRoutedAsItsOwnRequestAndAnsweredInPlace) {
    CRequestArray request;
    Build(request,
          {{L"IBM", 100, 0}, {L"IBM", 112, 3}, {L"MSFT", 100, 0}, {L"XYZ", 100, 0}, {L"AAPL", 101, 0}});
    std::vector<Routed> routed;
    AnswerManySymbols(request, [&](CRequestArray& one) {
        Routed seen{one.GetSymbol(), one.GetSourceId(), {}, {}};
        for (LONG row = 1; one.GetFieldId(row) != -1; ++row) {
            seen.fields.push_back(one.GetFieldId(row));
            seen.params.push_back(one.GetRowParam(row));
            EXPECT_EQ(one.GetCellType(kManySymbolsSymbolCell, row), VT_EMPTY);
        }
        routed.push_back(seen);
        if (seen.symbol == L"XYZ") {
            one.SetStatus(kStatusInvalidData);  // the whole request refused
        } else if (seen.symbol == L"AAPL") {
            one.SetStatus(kStatusBusy);
            one.SetAnswerShort(1, 206);  // a row status of its own stays
        } else {
            for (LONG row = 1; one.GetFieldId(row) != -1; ++row)
                one.SetAnswerNumber(row, seen.symbol == L"IBM" ? 187.0 + row : 402.5);
        }
    });
    ASSERT_EQ(routed.size(), 4u);
    EXPECT_EQ(routed[0].symbol, L"IBM");
    EXPECT_EQ(routed[0].source, 18);
    EXPECT_EQ(routed[0].fields, (std::vector<LONG>{100, 112}));
    EXPECT_EQ(routed[0].params, (std::vector<LONG>{0, 3}));
    EXPECT_EQ(routed[1].symbol, L"MSFT");
    EXPECT_EQ(routed[3].symbol, L"AAPL");

    EXPECT_EQ(request.GetRowNumber(1), 188.0);
    EXPECT_EQ(request.GetRowNumber(2), 189.0);
    EXPECT_EQ(request.GetRowNumber(3), 402.5);
    ASSERT_EQ(request.GetCellType(1, 4), VT_I2);
    EXPECT_EQ(request.GetCellInt(4, 1), kStatusInvalidData);
    ASSERT_EQ(request.GetCellType(1, 5), VT_I2);
    EXPECT_EQ(request.GetCellInt(5, 1), 206);
    EXPECT_EQ(request.GetStatus(), kStatusOk);
    for (LONG row = 1; row <= 5; ++row) EXPECT_EQ(NumberIn(request, 8, row), 1000.0 + row) << row;
}

TEST(ManySymbolsRequest, RowsTheHeaderDoesNotAnnounceAreLeftAlone) {
    CRequestArray request;
    Build(request, {{L"IBM", 100, 0}, {L"MSFT", 100, 0}});
    request.SetCellInt(5, 0, 1);
    int calls = 0;
    AnswerManySymbols(request, [&](CRequestArray& one) {
        ++calls;
        one.SetAnswerNumber(1, 1.5);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request.GetRowNumber(1), 1.5);
    EXPECT_EQ(request.GetCellType(1, 2), VT_I4);
}

}  // namespace

TEST(ManyHistorySymbolsRequest, EachRunIsRoutedAsThatSymbolsHistoryRequestWithTheClientsFlags) {
    CRequestArray request;
    request.SetRowCount(4);
    ASSERT_TRUE(request.CreateHeader(kRequestManyHistorySymbols, L"", 1001, 0));
    request.SetCellInt(6, 0, 1);  // the bridge's registration flag
    // (symbol, field, date, run): IBM's daily rows, its weekly row in a run of its own, MSFT's.
    const std::tuple<const wchar_t*, LONG, LONG, LONG> rows[] = {{L"IBM", 10000, 45352, 1},
                                                                 {L"IBM", 10001, 45352, 1},
                                                                 {L"IBM", 20000, 45352, 2},
                                                                 {L"MSFT", 10000, 45351, 1}};
    for (const auto& [symbol, field, date, run] : rows) {
        const LONG row = request.AddRow(field, date);
        request.SetCellInt(kManySymbolsRunCell, row, run);
        request.SetCellText(kManySymbolsSymbolCell, row, symbol);
    }
    std::vector<std::pair<CString, std::vector<LONG>>> routed;
    AnswerManySymbols(
        request,
        [&](CRequestArray& one) {
            EXPECT_EQ(one.GetRequestCode(), kRequestHistoricFields);
            EXPECT_EQ(one.GetCellInt(0, 6), 1);
            std::vector<LONG> fields;
            for (LONG row = 1; one.GetFieldId(row) != -1; ++row) {
                fields.push_back(one.GetFieldId(row));
                one.SetAnswerNumber(row, one.GetRowParam(row) + one.GetFieldId(row) / 10000.0);
            }
            routed.emplace_back(one.GetSymbol(), fields);
        },
        kRequestHistoricFields);
    EXPECT_EQ(routed, (std::vector<std::pair<CString, std::vector<LONG>>>{
                          {L"IBM", {10000, 10001}}, {L"IBM", {20000}}, {L"MSFT", {10000}}}));
    EXPECT_EQ(request.GetRowNumber(1), 45353.0);
    EXPECT_EQ(request.GetRowNumber(2), 45353.0001);
    EXPECT_EQ(request.GetRowNumber(3), 45354.0);
    EXPECT_EQ(request.GetRowNumber(4), 45352.0);
}

TEST(ManyHistoryStampsRequest, EachRowGetsItsSymbolsPassCountersAndUpdateCount) {
    CRequestArray request;
    request.SetRowCount(2);
    ASSERT_TRUE(request.CreateHeader(kRequestManyHistoryStamps, L"", 1001, 0));
    for (const wchar_t* symbol : {L"IBM", L"MSFT"}) {
        const LONG row = request.AddRow(10000, 0);
        request.SetCellText(kManySymbolsSymbolCell, row, symbol);
    }
    std::vector<std::pair<LONG, CString>> asked;
    AnswerManyHistoryStamps(request, [&](CRequestArray& one) {
        asked.emplace_back(one.GetRequestCode(), one.GetSymbol());
        EXPECT_EQ(one.GetSourceId(), 1001);
        const LONG base = one.GetSymbol() == L"IBM" ? 10 : 20;
        if (one.GetRequestCode() == kRequestPendingWork)
            for (int cell = 1; cell <= 5; ++cell) one.SetCellInt(cell, 1, base + cell);
        else
            one.SetAnswerInt(1, base + 9);
    });
    EXPECT_EQ(asked, (std::vector<std::pair<LONG, CString>>{{kRequestPendingWork, L"IBM"},
                                                            {kRequestDatabaseId, L"IBM"},
                                                            {kRequestPendingWork, L"MSFT"},
                                                            {kRequestDatabaseId, L"MSFT"}}));
    for (LONG row = 1; row <= 2; ++row) {
        const LONG base = row == 1 ? 10 : 20;
        for (int cell = 1; cell <= 5; ++cell) EXPECT_EQ(request.GetCellInt(row, cell), base + cell) << row;
        EXPECT_EQ(request.GetCellInt(row, kHistoryStampsUpdateCell), base + 9) << row;
    }
    EXPECT_EQ(request.GetCellInt(0, kManyHistoryKnownCell), kRequestManyHistoryStamps)
        << "the client learns that the engine knows the code";
}
