#pragma once
// Cjov2iex2Data: the package of one symbol: its price history, dividends, splits, statements,
// earnings, estimates, profile, statistics, filings and the update information that says which
// version of each file the engine holds. The transport hands it every package file by file
// type; the package splits the file into lines and files one row per data line in the list or
// single-row slot of that type. The package owns its rows.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/providers/jov2/raw_quote_jov2_update_info.h"
#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class Cjov2iex2Data {
  public:
    static constexpr int kListCount = 20;
    // List numbers the engine reads.
    static constexpr int kDividendList = 0;
    static constexpr int kHistoricList = 1;
    static constexpr int kHistoricExtraList = 2;
    static constexpr int kSplitList = 5;

    // The single-row slots, in their order.
    enum Slot {
        kEstimatesSlot,
        kTargetSlot,
        kCompanyInfoSlot,
        kCompanyStatsSlot,
        kAdvancedStatsSlot,
        kUpdateInfoSlot,
        kQuoteSlot,
        kNextDividendSlot,
        kNextSplitSlot,
        k10KSlot,
        k10QSlot,
        kSlotCount
    };

    Cjov2iex2Data() = default;
    virtual ~Cjov2iex2Data() = default;
    Cjov2iex2Data(const Cjov2iex2Data&) = delete;
    Cjov2iex2Data& operator=(const Cjov2iex2Data&) = delete;

    // False for an empty text; true otherwise, also when nothing in it could be filed.
    bool AddFile(int fileType, std::wstring_view text);
    // Builds the row of one line and files it; lines of unknown file types are dropped.
    void AddRow(int fileType, std::wstring_view line, int columnLimit);

    using RowList = std::vector<std::unique_ptr<CRawQuotejov2iex2Base>>;
    RowList& List(int number) { return lists_[static_cast<size_t>(number)]; }
    const RowList& List(int number) const { return lists_[static_cast<size_t>(number)]; }
    const CRawQuotejov2iex2Base* GetSlot(Slot slot) const { return slots_[slot].get(); }
    CRawQuoteJOV2UpdateInfo* UpdateInfo() const {
        return static_cast<CRawQuoteJOV2UpdateInfo*>(slots_[kUpdateInfoSlot].get());
    }
    // Gives the package an update information record (the transport's copy on "no change").
    void SetUpdateInfo(std::unique_ptr<CRawQuoteJOV2UpdateInfo> info) {
        slots_[kUpdateInfoSlot] = std::move(info);
    }

  private:
    std::array<RowList, kListCount> lists_;
    std::array<std::unique_ptr<CRawQuotejov2iex2Base>, kSlotCount> slots_;
};
