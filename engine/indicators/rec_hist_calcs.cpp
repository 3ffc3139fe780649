#include "engine/indicators/rec_hist_calcs.h"

#include <algorithm>
#include <variant>

#include "engine/database/framework_error.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/indicators/boost_binary_archive.h"
#include "engine/indicators/calc_base_data.h"

namespace {

constexpr const char* kKeyColumn = "fld_Long_A";
constexpr const char* kBlobColumn = "fld_Blob";

// The table lock for one search or write.
class TableLock {
  public:
    explicit TableLock(CVDBTableHistCalcs* table) : table_(table) { table_->Lock(); }
    ~TableLock() { table_->Unlock(); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

  private:
    CVDBTableHistCalcs* table_;
};

}  // namespace

std::vector<std::uint8_t> WriteCalcStateBlob(const CCalcBaseData& state) {
    CBoostBinaryArchiveWriter archive;
    archive.Reserve(archive.Bytes().size() + 5 + 8 + state.ValueCount() * sizeof(double));
    archive.ClassInfo(0);
    archive.Int32(state.OutputCount());
    archive.Int32(state.RowCount());
    // The rows are kept in the stored order already: row after row, k values each.
    archive.Doubles(state.Data(), state.ValueCount());
    return archive.Take();
}

std::unique_ptr<CCalcBaseData> ReadCalcStateBlob(std::span<const std::uint8_t> blob, double created) {
    CBoostBinaryArchiveReader archive(blob);
    if (!archive.Header()) return nullptr;
    const std::optional<std::uint32_t> version = archive.ClassInfo();
    if (!version || *version > 0) return nullptr;
    const std::optional<std::int32_t> outputCount = archive.Int32();
    const std::optional<std::int32_t> rowCount = archive.Int32();
    if (!outputCount || !rowCount || *outputCount < 1 || *rowCount < 0) return nullptr;
    auto state = std::make_unique<CCalcBaseData>(*outputCount, created);
    const size_t width = static_cast<size_t>(state->Width());
    // A row count beyond the bytes present is short data, found before anything is allocated.
    if (archive.Remaining() / (width * sizeof(double)) < static_cast<size_t>(*rowCount)) return nullptr;
    state->Reserve(*rowCount);
    double values[CCalcBaseData::kMaxValuesPerRow] = {};
    for (std::int32_t row = 0; row < *rowCount; ++row) {
        for (size_t column = 0; column < width; ++column) values[column] = *archive.Double();
        state->AppendRowFrom(values);
    }
    return state;
}

std::unique_ptr<CVDBRecHistCalcs> FindHistCalcsRecord(CVDBTableHistCalcs* table, std::int32_t key,
                                                      bool& found) {
    auto record = std::make_unique<CVDBRecHistCalcs>(table);
    record->searchedKey_ = key;
    found = false;
    if (!table || key == 0) return record;
    TableLock lock(table);
    const auto rows = jov::database::GuardedCall("find calculator state", CVDBTableBase::RecIdSet(), [&] {
        return table->FindLong(CVDBTableHistCalcs::kKey, key);
    });
    if (!rows.empty()) record->rowId_ = rows.front();
    found = record->Found();
    return record;
}

void DeleteHistCalcsRows(CVDBTableHistCalcs* table, std::int32_t key) {
    if (!table || !table->GetKitTable() || key == 0) return;
    TableLock lock(table);
    jov::database::GuardedCall("delete calculator state", [&] {
        table->GetKitTable()->DeleteRecords(table->FindLong(CVDBTableHistCalcs::kKey, key));
    });
}

std::unique_ptr<CCalcBaseData> CVDBRecHistCalcs::LoadState(double created) {
    if (!rowId_ || !table_->GetKitTable()) return nullptr;
    TableLock lock(table_);
    const auto value =
        jov::database::GuardedCall("read calculator state", jov::database::kit::KitValue(),
                                   [&] { return table_->GetKitTable()->ValueOf(*rowId_, kBlobColumn); });
    const auto* blob = std::get_if<jov::database::kit::Blob>(&value.Get());
    if (!blob || blob->empty()) return nullptr;
    return ReadCalcStateBlob(*blob, created);
}

bool CVDBRecHistCalcs::SaveState(const CCalcBaseData& state) {
    jov::database::kit::KitTable* kit = table_->GetKitTable();
    if (!kit) return false;
    jov::database::kit::Blob blob = WriteCalcStateBlob(state);
    TableLock lock(table_);
    return jov::database::GuardedCall("store calculator state", false, [&] {
        kit->SetBlank();
        kit->PutValue(kKeyColumn, jov::database::kit::KitValue(searchedKey_));
        kit->PutValue(kBlobColumn, jov::database::kit::KitValue(std::move(blob)));
        rowId_ = kit->AddRecord();
        return true;
    });
}
