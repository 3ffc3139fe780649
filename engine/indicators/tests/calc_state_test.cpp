// The stored state of calculators: the HistCalcs blob bytes, the cache and its purge, reading
// back, and what a reopened database keeps.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "engine/database/database.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/indicators/boost_binary_archive.h"
#include "engine/indicators/calc_sma.h"
#include "engine/indicators/calc_state_store.h"
#include "engine/indicators/rec_hist_calcs.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "platform/win/clock.h"
#include "tests/support/test_home.h"

namespace jov::indicators::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks how calculator state is kept, with a hand-built archive as the reference both for the
// bytes written and for the bytes accepted on reading. The fixture joins a database, its HistCalcs
// table and a state store. StoredSma sends one pass through them, and the tests then look at the
// row by SQL, at the cache by its count and at the result by GetValue. Where age matters the clock
// is set by hand. Calculators are attached to the store by raw pointer, so they have to go before
// it does.
void Append(Bytes& bytes, const void* data, size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

// The archive of one output and three rows 0, 0, 2, written out byte by byte.
Bytes HandWrittenBlob() {
    Bytes bytes = {22, 0, 0, 0, 0, 0, 0, 0};  // signature length, 64-bit
    const char* signature = "serialization::archive";
    Append(bytes, signature, 22);
    bytes.insert(bytes.end(), {20, 0});       // library version 20
    bytes.insert(bytes.end(), {4, 4, 4, 8});  // sizes of int, long, float, double
    bytes.insert(bytes.end(), {1, 0, 0, 0});  // byte-order check
    bytes.insert(bytes.end(), {0});           // tracking off
    bytes.insert(bytes.end(), {0, 0, 0, 0});  // class version 0
    bytes.insert(bytes.end(), {1, 0, 0, 0});  // outputCount 1
    bytes.insert(bytes.end(), {3, 0, 0, 0});  // three rows
    // The rows are raw 8-byte doubles without padding. The first two are 0 because an SMA over 3
    // has no full window before bar 3, where (1 + 2 + 3) / 3 = 2.
    for (const double value : {0.0, 0.0, 2.0}) Append(bytes, &value, sizeof value);
    return bytes;
}

class CalcStateTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(CString()); }
    // The clock setting is shared by the whole process, so a fixed time would leak into the next
    // test.
    void TearDown() override { jov::Clock::ResetToReal(); }

    void Open(const CString& path) {
        // The store's table works on the raw database pointer, so the old store goes first. The
        // assignment below then releases the old database before the path is opened, which lets a
        // test open one path twice.
        store_.reset();
        database_ = std::make_unique<CVDBDatabase>();
        OpenLocalDatabase(database_.get(), path, 1);
        ASSERT_TRUE(database_->IsOpen());
        store_ = std::make_unique<CCalcStateStore>(std::make_unique<CVDBTableHistCalcs>(database_.get()));
    }

    Bytes StoredBlob(std::int32_t key) {
        const auto cursor = database_->Kit()->Select("SELECT fld_Blob FROM HistCalcs WHERE fld_Long_A=" +
                                                     std::to_string(key));
        const auto& value = cursor.Value(0, 0).Get();
        // The bytes are copied while the cursor is still alive; a value that is not a blob gives
        // an empty vector.
        const auto* blob = std::get_if<jov::database::kit::Blob>(&value);
        return blob ? Bytes(blob->begin(), blob->end()) : Bytes();
    }
    std::int64_t RowCount() {
        return database_->Kit()->Select("SELECT COUNT(*) FROM HistCalcs").Value(0, 0).AsInt64();
    }

    // A stored SMA (n = 3) over closes 1, 2, 3 under the key.
    std::unique_ptr<CCalcSMA> StoredSma(std::int32_t key) {
        auto sma = Make<CCalcSMA>(3);
        // Attached before the pass, so that the finished state has a store and a key to go to.
        // 40005 is also the id the tests hand to GetValue.
        sma->AttachToSet(store_.get(), nullptr, key, 40005);
        sma->SetDeferred();
        RunPass(*sma, CloseBars({1, 2, 3}));
        return sma;
    }

    std::unique_ptr<CVDBDatabase> database_;
    // Declared after database_ so that it is destroyed first.
    std::unique_ptr<CCalcStateStore> store_;
};

TEST_F(CalcStateTest, BlobOfOneOutputAndThreeRowsHasTheArchiveBytes) {
    auto sma = StoredSma(7);
    const Bytes expected = HandWrittenBlob();
    // Header 40, tracking and class version 5, two counts 8, three doubles 24: 77 bytes, the
    // layout behind the offsets in the next test.
    EXPECT_EQ(expected.size(), 40u + 5u + 8u + 24u);
    EXPECT_EQ(StoredBlob(7), expected);
    auto state = ReadCalcStateBlob(expected, 1.0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->RowCount(), 3);
    EXPECT_EQ(state->Value(2, 1), 2.0);
}

TEST_F(CalcStateTest, ForeignOrShortBlobsGiveNoState) {
    const Bytes good = HandWrittenBlob();
    const struct {
        const char* what;
        size_t offset;
        std::uint8_t value;
    } changes[] = {{"signature", 8, 'S'}, {"library version", 30, 17}, {"long size", 33, 8},
                   {"byte order", 36, 0}, {"tracked", 40, 1},          {"class version", 41, 1}};
    for (const auto& change : changes) {
        // A fresh copy per case, so one wrong byte alone has to be enough for a refusal.
        Bytes bad = good;
        bad[change.offset] = change.value;
        EXPECT_EQ(ReadCalcStateBlob(bad, 1.0), nullptr) << change.what;
    }
    // The cuts leave nothing, stop inside the signature, and stop one byte before the end of the
    // class version (45), of the row count (53) and of the last double (77).
    for (const size_t length : {size_t{0}, size_t{10}, size_t{44}, size_t{52}, good.size() - 1})
        EXPECT_EQ(ReadCalcStateBlob(std::span(good.data(), length), 1.0), nullptr) << length;
    Bytes hugeCount = good;
    // Byte 49 is the low byte of the count: 127 rows would need 1016 bytes where 24 follow.
    hugeCount[49] = 0x7f;  // row count far beyond the data
    EXPECT_EQ(ReadCalcStateBlob(hugeCount, 1.0), nullptr);
}

TEST_F(CalcStateTest, AnExistingRowIsNeverOverwrittenAndAnEmptyPassWritesNone) {
    auto first = StoredSma(3);
    auto again = Make<CCalcSMA>(3);
    again->AttachToSet(store_.get(), nullptr, 3, 40005);
    // This pass works out to 0, 0, 20, 30, so a replaced row would differ from the first blob.
    RunPass(*again, CloseBars({10, 20, 30, 40}));
    EXPECT_EQ(StoredBlob(3), HandWrittenBlob());
    auto empty = Make<CCalcSMA>(3);
    empty->AttachToSet(store_.get(), nullptr, 4, 40005);
    RunPass(*empty, {});
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(CalcStateTest, PurgedStateIsReadBackFromTheTable) {
    jov::Clock::SetFixed(std::chrono::system_clock::now());
    auto sma = StoredSma(9);
    double before = 0;
    ASSERT_EQ(sma->GetValue(40005, -1, before), CALC_OK);
    store_->PurgeStale();  // the first call only schedules the next purge
    EXPECT_EQ(store_->CachedCount(), 1u);
    jov::Clock::Advance(std::chrono::minutes(11));
    store_->PurgeStale();
    EXPECT_EQ(store_->CachedCount(), 0u);
    double after = 0;
    // With the cache empty the answer has to come from the row, and reading it puts the state back
    // in the cache.
    ASSERT_EQ(sma->GetValue(40005, -1, after), CALC_OK);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after, 2.0);
    EXPECT_EQ(store_->CachedCount(), 1u);
}

TEST_F(CalcStateTest, StatesMadeWithinTenMinutesSurviveAPurge) {
    jov::Clock::SetFixed(std::chrono::system_clock::now());
    // Starts the schedule. At the second call key 1 is 11 minutes old and key 2 is 3.
    store_->PurgeStale();
    auto old = StoredSma(1);
    jov::Clock::Advance(std::chrono::minutes(8));
    auto young = StoredSma(2);
    jov::Clock::Advance(std::chrono::minutes(3));
    store_->PurgeStale();
    // Counted before LoadState, which could fetch a purged state from the table and hide its loss.
    EXPECT_EQ(store_->CachedCount(), 1u);
    EXPECT_EQ(store_->LoadState(2, 1, false)->RowCount(), 3);
}

TEST_F(CalcStateTest, AReopenedDatabaseHasNoRowsOfTheEarlierOpening) {
    const CString path = CString((jov::test::TestHome() / "calcs").c_str());
    Open(path);
    auto sma = StoredSma(1);
    EXPECT_EQ(RowCount(), 1);
    sma.reset();
    Open(path);
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(store_->LoadState(1, 1, false), nullptr);
}

TEST_F(CalcStateTest, DeletedStateLeavesNeitherCacheNorRow) {
    auto sma = StoredSma(5);
    store_->DeleteState(5);
    EXPECT_EQ(RowCount(), 0);
    double value = -1;
    // Either leftover would show here: a cached state would answer at once, and a remaining row
    // would be read back as after a purge.
    EXPECT_EQ(sma->GetValue(40005, -1, value), CALC_NO_VALUE);
    EXPECT_EQ(value, -1);
}

}  // namespace
}  // namespace jov::indicators::test
