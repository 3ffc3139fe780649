/*
 * Checks the counter request cell by cell as raw VARIANTs, because an integer 0 and a double 0.0
 * are different answers on this layout. CellAt reads a cell through the SAFEARRAY functions, and
 * ExpectTable compares the rows with a field id rule kept separately from the builder's. The last
 * test sends the request through a full round, in which one counters object answers it and another
 * reads the answer.
 */
#include "common/client/settings_counter_request.h"

#include <gtest/gtest.h>

#include "common/settings/settings_counters.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "tests/support/cstring_print.h"

namespace {

// One cell of the request as the engine receives it.
struct Cell {
    VARTYPE type = VT_EMPTY;
    double number = 0;
};

Cell CellAt(const CRequestArray& request, int cell, LONG row) {
    VARIANT value;
    VariantInit(&value);
    LONG indices[2] = {cell, row};
    Cell result;
    // A cell outside the array comes back as VT_EMPTY with 0, so a missing row fails wherever an
    // integer or a double is expected.
    if (SafeArrayGetElement(request.GetArray(), indices, &value) != S_OK) return result;
    result.type = value.vt;
    // Other types leave the number at 0, which is why callers compare the type as well.
    if (value.vt == VT_I4) result.number = value.lVal;
    if (value.vt == VT_R8) result.number = value.dblVal;
    // SafeArrayGetElement hands out a copy, so a string in it must be freed here.
    VariantClear(&value);
    return result;
}

// The field id the table gives a counter row (4 to 71).
LONG ExpectedFieldId(LONG row) {
    // The builder's own function is local to its file, so the rule is repeated here and both must
    // change together. Row 26 gives 22, row 27 gives 1000 and row 66 gives 2000.
    if (row <= 26) return row - 4;
    if (row <= 65) return 1000 + row - 27;
    return 2000 + row - 66;
}

void ExpectTable(const CRequestArray& request, LONG rows) {
    for (LONG row = 1; row <= rows; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const bool counterRow = row >= 4 && row <= 71;
        const Cell id = CellAt(request, 0, row), answer = CellAt(request, 1, row),
                   param = CellAt(request, 2, row);
        EXPECT_EQ(id.type, VT_I4);
        EXPECT_EQ(id.number, counterRow ? ExpectedFieldId(row) : 0);
        EXPECT_EQ(answer.type, counterRow ? VT_R8 : VT_I4);
        EXPECT_EQ(answer.number, 0.0);
        EXPECT_EQ(param.type, counterRow ? VT_R8 : VT_I4);
        EXPECT_EQ(param.number, counterRow ? -1.0 : 0.0);
        for (int cell = 3; cell <= 6; ++cell) {
            EXPECT_EQ(CellAt(request, cell, row).type, VT_I4) << "cell " << cell;
            EXPECT_EQ(CellAt(request, cell, row).number, 0.0) << "cell " << cell;
        }
        // The builder writes cells 0 to 6 only, so the rest show whether the array started out
        // empty.
        for (int cell = 7; cell < CRequestArray::kCellCount; ++cell)
            EXPECT_EQ(CellAt(request, cell, row).type, VT_EMPTY) << "cell " << cell;
    }
}

TEST(SettingsCounterRequest, BuildsTheSeventyOneRowTable) {
    CRequestArray request;
    ASSERT_TRUE(BuildNewProcessingRequest(request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    EXPECT_EQ(request.GetRequestCode(), kRequestSettingsCounters);
    EXPECT_EQ(request.GetSymbol(), CString(L"NEWPROCESSING"));
    EXPECT_EQ(request.GetSourceId(), -1);
    EXPECT_EQ(request.GetArgument(), 0);
    EXPECT_EQ(request.GetStatus(), 0);
    EXPECT_EQ(request.GetRowCount(), 71);
    EXPECT_EQ(request.GetCellInt(0, 5), 71);
    LONG upper = 0;
    SafeArrayGetUBound(request.GetArray(), 2, &upper);
    // Rows 0 to 71, which is the header and the 71 rows of the table.
    EXPECT_EQ(upper, 71);
    ExpectTable(request, 71);
}

TEST(SettingsCounterRequest, RowsAskedBeyondTheTableHoldIntegerZeros) {
    CRequestArray request;
    // Two rows more than the table: rows 72 and 73 must look like rows 1 to 3, without a field id
    // or a double.
    request.SetRowCount(73);
    ASSERT_TRUE(BuildNewProcessingRequest(request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    EXPECT_EQ(request.GetCellInt(0, 5), 73);
    ExpectTable(request, 73);

    // Fewer rows than the table are never built: the engine would miss counters.
    CRequestArray small;
    small.SetRowCount(5);
    ASSERT_TRUE(BuildNewProcessingRequest(small, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    // The 5 is raised to 71 and the request itself reports the new count.
    EXPECT_EQ(small.GetRowCount(), 71);
}

TEST(SettingsCounterRequest, BuildingAgainRefillsTheSameRequest) {
    CRequestArray request;
    ASSERT_TRUE(BuildNewProcessingRequest(request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    request.SetAnswerNumber(10, 55.0);
    request.SetAnswerInt(2, 9);
    // The two answers above lie in cells the builder overwrites. Cell 9 is not written by it, so
    // this text goes away only if making the header clears the array.
    request.SetCellText(9, 30, L"left over");
    ASSERT_TRUE(BuildNewProcessingRequest(request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    ExpectTable(request, 71);
}

// The engine answers into the built request; the client's copy then holds every counter in the
// slot the engine answered it from.
TEST(SettingsCounterRequest, EngineAnswerReadsBackIntoTheSameCounters) {
    CSettingsCounters engine;
    // Slot 8 gets 1, slot 9 gets 2 and slot 13 gets 6. Neighbouring slots differ, so a counter
    // read back one slot off is noticed.
    for (int slot = 0; slot < CSettingsCounters::kSlotCount; ++slot)
        for (int n = 0; n < slot % 7; ++n) engine.Increment(slot);
    engine.Set(40, 0xFFFFFFF0u);  // beyond a signed 32-bit number: carried as a double
    engine.Set(CSettingsCounters::kSettingsChangeSlot, 0xFFFFFFFFu);  // an integer answer that wrapped
    engine.SetDefaultRealtimeSource(16);
    engine.SetDefaultHistoricSource(1031);

    CRequestArray request;
    ASSERT_TRUE(BuildNewProcessingRequest(request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0));
    AnswerSettingsCounters(engine, request);

    // A fresh object, so the counts compared below have to come through the request.
    CSettingsCounters client;
    client.ReadAnswer(request);
    for (int slot : {140, 141, 142}) EXPECT_EQ(client.Get(slot), engine.Get(slot)) << "slot " << slot;
    // Source 16 is the default, so its count, 16 % 7 = 2, is expected in the default's slot too.
    EXPECT_EQ(client.Get(CSettingsCounters::kDefaultRealtimeCounterSlot), engine.Get(16));
    // Subtracting 977 turns a historic source id into its slot: 1031 gives slot 54, which was
    // counted up to 54 % 7 = 5.
    EXPECT_EQ(client.Get(CSettingsCounters::kDefaultHistoricCounterSlot), engine.Get(1031 - 977));
    for (int slot = 1; slot <= 22; ++slot) EXPECT_EQ(client.Get(slot), engine.Get(slot)) << "slot " << slot;
    for (int slot = 24; slot <= 61; ++slot) EXPECT_EQ(client.Get(slot), engine.Get(slot)) << "slot " << slot;
    // Six slots, as many as the rows 66 to 71 with the field ids from 2000.
    for (int slot = 125; slot <= 130; ++slot)
        EXPECT_EQ(client.Get(slot), engine.Get(slot)) << "slot " << slot;
    // This is 4294967280, above the signed limit of 2147483647, and a double holds it exactly.
    EXPECT_EQ(client.Get(40), 0xFFFFFFF0u);
    // In a signed 32-bit cell these bits read as -1, so the reader has to take them as unsigned
    // again.
    EXPECT_EQ(client.Get(CSettingsCounters::kSettingsChangeSlot), 0xFFFFFFFFu);
}

}  // namespace
