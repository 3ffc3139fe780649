// Every one of the 5,284 entry points, called as Excel calls it, against dispatchers that record
// what reached them (the probe library): the right dispatcher of the right form, the row's id, the
// texts as received (the very pointers), the shared empty text where the shape leaves a text
// empty, the numbers' values where the shape has numbers and null beyond them, the wrapper values
// passed through, and the dispatcher's result returned unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/exports/export_table.h"
#include "addin/exports/tests/fixtures/dispatch_probe.h"
#include "platform/excel/entry_point_call.h"
#include "platform/excel/xlcall.h"
#include "platform/win/cstring.h"
#include "platform/win/library.h"

namespace {

using jov::excel::EntryArgument;
using jov::exports::ExportRow;
using jov::exports::ExportShape;
using jov::exports::ExportTable;

constexpr int kEmpty = -1;  // a dispatcher text the shape leaves empty
constexpr int kNone = -1;   // a dispatcher number the shape does not have

// How one shape's parameters reach its dispatcher, as the family defines the shapes: the
// parameter letters of the XLOPER form ("R" is "U" in the XLOPER12 form), and for each dispatcher
// text, number and value the parameter it comes from.
struct Layout {
    std::string dispatcher;
    std::string parameters;
    std::vector<int> texts;
    std::vector<int> numbers;
    std::vector<int> values;
};

// Numbers 1..k from the parameters first..first+k-1, then null up to `slots`.
std::vector<int> Numbers(int first, int k, int slots) {
    std::vector<int> numbers;
    for (int i = 0; i < slots; ++i) numbers.push_back(i < k ? first + i : kNone);
    return numbers;
}

Layout LayoutOf(const ExportRow& row) {
    const int k = row.numberCount;
    switch (row.shape) {
        case ExportShape::STANDARD:
            return {"DispatchFormula", "C" + std::string(k, 'B') + "C", {0, k + 1}, Numbers(1, k, 6), {}};
        case ExportShape::LONG:
            return {
                "DispatchIntradayFormula", "C" + std::string(k, 'B') + "C", {0, k + 1}, Numbers(1, k, 9), {}};
        case ExportShape::RANGE_INTRADAY:
            return {"DispatchRangeIntradayFormula",
                    "C" + std::string(k, 'B') + "C",
                    {0, k + 1},
                    Numbers(1, k, 7),
                    {}};
        case ExportShape::SOURCE_ONLY:
            return {"DispatchFormula", "C", {kEmpty, 0}, Numbers(0, 0, 6), {}};
        case ExportShape::NUMBER_ONLY:
            return {"DispatchFormula", "B", {kEmpty, kEmpty}, Numbers(0, 1, 6), {}};
        case ExportShape::AAII:
            return {"DispatchFormula", "CCBB", {0, 1}, Numbers(2, 2, 6), {}};
        case ExportShape::AAII_DESCRIPTION:
            return {"DispatchFormula", "CB", {kEmpty, 0}, Numbers(1, 1, 6), {}};
        case ExportShape::POSITION_ACCOUNT:
            return {"DispatchPositionFormula", "CC", {0, kEmpty, 1}, {kNone}, {}};
        case ExportShape::POSITION_ACCOUNT_SYMBOL:
            return {"DispatchPositionFormula", "CCC", {0, 1, 2}, {kNone}, {}};
        case ExportShape::POSITION_SOURCE:
            return {"DispatchPositionFormula", "C", {kEmpty, kEmpty, 0}, {kNone}, {}};
        case ExportShape::POSITION_NONE:
            return {"DispatchPositionFormula", "", {kEmpty, kEmpty, kEmpty}, {kNone}, {}};
        case ExportShape::POSITION_TOTAL:
            return {"DispatchPositionFormula", "B", {kEmpty, kEmpty, kEmpty}, {0}, {}};
        case ExportShape::WRAPPER:
            return {"DispatchFxFormula", "CCCRRRRBBBBB", {0, 1, 2}, {7, 8, 9, 10, 11}, {3, 4, 5, 6}};
        case ExportShape::FINDYNAMICS_FIVE:
            return {"DispatchFinDynamicsFormula", "CCCCC", {0, 1, 2, 3, kEmpty, 4}, {}, {}};
        case ExportShape::FINDYNAMICS_SIX:
            return {"DispatchFinDynamicsFormula", "CCCCCC", {0, 1, 2, 3, 4, 5}, {}, {}};
        case ExportShape::INDEX_TEXT:
            return {"DispatchIndexFormula", "CCC", {0, 2, 1}, {kNone}, {}};
        case ExportShape::INDEX_NUMBER:
            return {"DispatchIndexFormula", "CCBC", {0, 3, 1}, {2}, {}};
        case ExportShape::OPTION_SYMBOL_BUILD:
            return {"DispatchOptionSymbolBuild", "CBBC", {0, 3}, {1, 2}, {}};
        case ExportShape::OPTION_SYMBOL_CONVERT:
            return {"DispatchOptionSymbolConvert", "CCC", {0, 1, 2}, {}, {}};
        case ExportShape::REVERSE_STRING:
            return {"DispatchReverseString", "C", {0}, {}, {}};
        case ExportShape::CHART_SETTINGS:
            return {"DispatchChartSettings", "CCCB", {0, 1, 2}, {3}, {}};
    }
    return {};
}

class EntryPointArgumentsTest : public testing::Test {
  protected:
    void SetUp() override {
        probe_ = LoadLibrary(CString(EXPORTS_PROBE_PATH));
        ASSERT_NE(probe_, nullptr);
        lastCall_ = reinterpret_cast<ProbeLastCallFunction>(GetProcAddress(probe_, kProbeLastCallExport));
        reset_ = reinterpret_cast<ProbeResetFunction>(GetProcAddress(probe_, kProbeResetExport));
        auto emptyText =
            reinterpret_cast<ProbeEmptyTextFunction>(GetProcAddress(probe_, kProbeEmptyTextExport));
        ASSERT_TRUE(lastCall_ && reset_ && emptyText);
        emptyText_ = emptyText();
        for (int i = 0; i < 12; ++i) texts_.push_back("text " + std::to_string(i));
    }
    void TearDown() override {
        if (probe_) FreeLibrary(probe_);
    }

    // Calls one form of a formula with a distinct value in every parameter and checks what its
    // dispatcher received.
    void CheckForm(const ExportRow& row, bool excel12) {
        const Layout layout = LayoutOf(row);
        const std::string name = (excel12 ? "X12" : "") + std::string(row.name);
        SCOPED_TRACE(name);
        void* entry = reinterpret_cast<void*>(GetProcAddress(probe_, name.c_str()));
        ASSERT_NE(entry, nullptr) << "not exported";
        EXPECT_EQ(jov::exports::ParameterLetters(row), layout.parameters);

        std::vector<EntryArgument> arguments;
        for (std::size_t i = 0; i < layout.parameters.size(); ++i) {
            EntryArgument a;
            a.code = layout.parameters[i];
            if (a.code == 'C') a.text = texts_[i].c_str();
            if (a.code == 'B') a.number = Number(i);
            if (a.code == 'R') {
                a.code = excel12 ? 'U' : 'R';
                a.oper = excel12 ? static_cast<void*>(&values12_[i]) : static_cast<void*>(&values_[i]);
            }
            arguments.push_back(a);
        }
        reset_();
        void* result = jov::excel::CallEntryPoint(entry, arguments);
        const ProbeCall& call = *lastCall_();

        ASSERT_NE(call.dispatcher, nullptr) << "no dispatcher called";
        EXPECT_EQ(call.dispatcher, layout.dispatcher);
        EXPECT_EQ(call.excel12, excel12);
        EXPECT_EQ(result, call.result);
        EXPECT_EQ(call.hasId, jov::exports::ShapePassesId(row.shape));
        if (call.hasId) {
            EXPECT_EQ(call.id, row.id);
        }

        ASSERT_EQ(call.textCount, static_cast<int>(layout.texts.size()));
        for (int i = 0; i < call.textCount; ++i) {
            int from = layout.texts[static_cast<std::size_t>(i)];
            EXPECT_EQ(call.texts[i],
                      from == kEmpty ? emptyText_ : texts_[static_cast<std::size_t>(from)].c_str())
                << "text " << i;
        }
        ASSERT_EQ(call.numberCount, static_cast<int>(layout.numbers.size()));
        for (int i = 0; i < call.numberCount; ++i) {
            int from = layout.numbers[static_cast<std::size_t>(i)];
            EXPECT_EQ(call.numberPresent[i], from != kNone) << "number " << i;
            if (from != kNone) {
                EXPECT_EQ(call.numbers[i], Number(static_cast<std::size_t>(from))) << "number " << i;
            }
        }
        ASSERT_EQ(call.valueCount, static_cast<int>(layout.values.size()));
        for (int i = 0; i < call.valueCount; ++i) {
            auto from = static_cast<std::size_t>(layout.values[static_cast<std::size_t>(i)]);
            void* expected =
                excel12 ? static_cast<void*>(&values12_[from]) : static_cast<void*>(&values_[from]);
            EXPECT_EQ(call.values[i], expected) << "value " << i;
        }
    }

    // A fraction, so that a conversion to a whole number on the way would show.
    static double Number(std::size_t parameter) { return -1.5 - 10.0 * static_cast<double>(parameter); }

    HMODULE probe_ = nullptr;
    ProbeLastCallFunction lastCall_ = nullptr;
    ProbeResetFunction reset_ = nullptr;
    const char* emptyText_ = nullptr;
    std::vector<std::string> texts_;
    XLOPER values_[12] = {};
    XLOPER12 values12_[12] = {};
};

TEST_F(EntryPointArgumentsTest, EveryEntryPointPassesItsIdAndArgumentsInBothForms) {
    int checked = 0;
    for (const ExportRow& row : ExportTable()) {
        CheckForm(row, false);
        CheckForm(row, true);
        checked += 2;
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(checked, 5284);
}

// An empty text stays the caller's empty text: the entry point substitutes nothing.
TEST_F(EntryPointArgumentsTest, EmptyTextsPassUnchanged) {
    const char* empty = "";
    for (const char* name : {"jovhClose", "X12jovhClose"}) {
        SCOPED_TRACE(name);
        void* entry = reinterpret_cast<void*>(GetProcAddress(probe_, name));
        ASSERT_NE(entry, nullptr);
        EntryArgument symbol{'C', empty}, period{'B', nullptr, 0.0}, source{'C', empty};
        jov::excel::CallEntryPoint(entry, {symbol, period, source});
        const ProbeCall& call = *lastCall_();
        EXPECT_EQ(call.texts[0], empty);
        EXPECT_EQ(call.texts[1], empty);
        // An omitted number arrives as 0 and is passed by address, never as null.
        EXPECT_TRUE(call.numberPresent[0]);
        EXPECT_EQ(call.numbers[0], 0.0);
        EXPECT_FALSE(call.numberPresent[1]);
    }
}

}  // namespace
