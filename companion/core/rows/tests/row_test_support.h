#pragma once
// A started options object and a stand-in for the data thread that answers a row's requests
// from the values a test sets, counting what the row asked.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "common/client/request_array.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_data_thread.h"
#include "companion/core/settings/global_options_companion.h"

// The options object as the companion's start-up makes it.
inline std::unique_ptr<CGlobalOptionsCompanion> StartedOptions() {
    auto options = std::make_unique<CGlobalOptionsCompanion>();
    options->Initialize();
    options->BuildSourceLists();
    return options;
}

// What one request asked: its header and its rows (field id, cells 2 and 3).
struct SentRequest {
    LONG code = 0;
    CString symbol;
    LONG source = 0;
    LONG argument = 0;
    struct Row {
        LONG fieldId;
        LONG a;
        LONG b;
    };
    std::vector<Row> rows;
};

class FakeDataThread : public CRowDataThread {
  public:
    double GetRealtimeUpdateCounter(int sourceId) const override {
        lastRealtimeId = sourceId;
        return realtimeCounter;
    }
    double GetHistoricUpdateCounter(int sourceId) const override {
        lastHistoricId = sourceId;
        return historicCounter;
    }
    bool GetGroupInfo(CRequestArray& request) override {
        SentRequest sent{
            request.GetRequestCode(), request.GetSymbol(), request.GetSourceId(), request.GetArgument(), {}};
        for (LONG row = 1; row <= request.GetRowCount(); ++row)
            sent.rows.push_back(
                {request.GetFieldId(row), request.GetCellInt(row, 2), request.GetCellInt(row, 3)});
        sent_.push_back(sent);
        if (!answers) return false;
        const std::map<LONG, double>& numbers = sent.code == kRequestHistoricFields ? history : quote;
        for (LONG row = 1; row <= request.GetRowCount(); ++row) {
            const LONG field = request.GetFieldId(row);
            if (auto it = numbers.find(field); it != numbers.end()) request.SetAnswerNumber(row, it->second);
            if (auto it = quoteTexts.find(field);
                it != quoteTexts.end() && sent.code != kRequestHistoricFields)
                request.SetAnswerText(row, it->second);
        }
        return true;
    }

    const std::vector<SentRequest>& Sent() const { return sent_; }
    int CountOf(LONG code) const {
        int n = 0;
        for (const SentRequest& request : sent_) n += request.code == code;
        return n;
    }
    void Forget() { sent_.clear(); }

    // Sets the live price and moves the real-time counter, so that the next pass asks again.
    void Price(double last, double change = 0) {
        quote[100] = last;
        quote[101] = change;
        realtimeCounter += 1;
    }
    void History(double previousClose, double highestClose, double lowestClose) {
        history[10000] = previousClose;
        history[10021] = highestClose;
        history[10022] = lowestClose;
        historicCounter += 1;
    }

    double realtimeCounter = 10;
    double historicCounter = 20;
    bool answers = true;
    std::map<LONG, double> quote;
    std::map<LONG, CString> quoteTexts;
    std::map<LONG, double> history;
    mutable int lastRealtimeId = 0;
    mutable int lastHistoricId = 0;

  private:
    std::vector<SentRequest> sent_;
};

// The value a row shows in a column, as a double (0 for anything else).
inline double Shown(const CCompData& row, LONG fieldId) {
    const COleVariant value = row.GetFieldValue(fieldId);
    return value.vt == VT_R8 ? value.dblVal : 0.0;
}

// Expects two rows to be alike in everything they show and keep: every column's value (the
// row's own fields, the historical values and the quote's), the alerts, the marks that decide
// the next refresh, and the quote record's symbol and source.
inline void ExpectSameRow(const CCompData& actual, const CCompData& expected) {
    auto expectSameValue = [&](LONG fieldId) {
        EXPECT_TRUE(COleVariant(actual.GetFieldValue(fieldId)) == expected.GetFieldValue(fieldId))
            << "field " << fieldId;
    };
    for (LONG fieldId : {100, 101, 135, 10000, 10021, 10022}) expectSameValue(fieldId);
    for (LONG fieldId = 1000; fieldId <= 1050; ++fieldId) expectSameValue(fieldId);
    for (LONG fieldId = 10034; fieldId <= 10047; ++fieldId) expectSameValue(fieldId);
    EXPECT_EQ(actual.GetKind(), expected.GetKind());
    EXPECT_EQ(actual.IsShort(), expected.IsShort());
    EXPECT_EQ(actual.IsHighAlertOn(), expected.IsHighAlertOn());
    EXPECT_EQ(actual.IsLowAlertOn(), expected.IsLowAlertOn());
    EXPECT_EQ(actual.IsTrailingStopAlertOn(), expected.IsTrailingStopAlertOn());
    EXPECT_EQ(actual.NeedsRedraw(), expected.NeedsRedraw());
    EXPECT_EQ(actual.GetTickDirection(), expected.GetTickDirection());
    EXPECT_EQ(actual.GetRealtimeUpdateMark(), expected.GetRealtimeUpdateMark());
    EXPECT_EQ(actual.GetHistoricUpdateMark(), expected.GetHistoricUpdateMark());
    EXPECT_TRUE(actual.GetOptionUnderlyingStock() == expected.GetOptionUnderlyingStock());
    EXPECT_TRUE(actual.GetOptionUnderlyingSource() == expected.GetOptionUnderlyingSource());
    EXPECT_EQ(actual.GetOptionExpirationDate(), expected.GetOptionExpirationDate());
    EXPECT_EQ(actual.GetOptionStrikePrice(), expected.GetOptionStrikePrice());
    ASSERT_EQ(actual.GetQuote() != nullptr, expected.GetQuote() != nullptr);
    if (expected.GetQuote()) {
        EXPECT_TRUE(actual.GetQuote()->GetText(CBaseQuote::kSymbolField) ==
                    expected.GetQuote()->GetText(CBaseQuote::kSymbolField));
        EXPECT_TRUE(actual.GetQuote()->GetText(CBaseQuote::kSourceCodeField) ==
                    expected.GetQuote()->GetText(CBaseQuote::kSourceCodeField));
    }
}
