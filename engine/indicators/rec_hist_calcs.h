#pragma once
// One row of the HistCalcs table: a calculator's state key and its rows as a binary archive.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/database/kit/kit_table.h"

class CCalcBaseData;
class CVDBTableHistCalcs;

// The archive bytes of a state: header, class information (version 0), outputCount, row count
// and per row its first min(outputCount, 6) values.
std::vector<std::uint8_t> WriteCalcStateBlob(const CCalcBaseData& state);
// The state of a blob, stamped with `created`; null for a foreign header, a class version above
// 0 or short data.
std::unique_ptr<CCalcBaseData> ReadCalcStateBlob(std::span<const std::uint8_t> blob, double created);

class CVDBRecHistCalcs {
  public:
    using RecId = jov::database::kit::RecId;

    explicit CVDBRecHistCalcs(CVDBTableHistCalcs* table) : table_(table) {}

    // Rebuilds the state of the row found; null without a row or a readable blob.
    std::unique_ptr<CCalcBaseData> LoadState(double created);
    // Adds a row for the searched key with the state as its blob; false when the add failed.
    bool SaveState(const CCalcBaseData& state);

    bool Found() const { return rowId_.has_value(); }
    std::int32_t SearchedKey() const { return searchedKey_; }

  private:
    friend std::unique_ptr<CVDBRecHistCalcs> FindHistCalcsRecord(CVDBTableHistCalcs*, std::int32_t, bool&);

    CVDBTableHistCalcs* table_;
    std::int32_t searchedKey_ = 0;
    std::optional<RecId> rowId_;
};

// A record bound to the table, on the row of the key when there is one (found says so); key 0
// is never searched.
std::unique_ptr<CVDBRecHistCalcs> FindHistCalcsRecord(CVDBTableHistCalcs* table, std::int32_t key,
                                                      bool& found);
// Deletes the rows of the key.
void DeleteHistCalcsRows(CVDBTableHistCalcs* table, std::int32_t key);
