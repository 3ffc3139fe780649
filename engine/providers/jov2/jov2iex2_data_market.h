#pragma once
// Cjov2iex2DataMarket: a market package of the own data service: the quotes, company profiles
// and statistics of all symbols, and the reference lists, each kept in an array sorted by
// symbol (one row per symbol, the later line winning). The package owns its rows until a
// consumer takes them.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/providers/jov2/sorted_row_array.h"

class Cjov2iex2DataMarket {
  public:
    static constexpr int kListArrayCount = 20;  // A0 to A19: exchanges and symbol lists
    static constexpr int kDataArrayCount = 9;   // B0 to B8
    // The data arrays the engine reads.
    static constexpr int kQuotes = 0;
    static constexpr int kCompanyInfo = 1;
    static constexpr int kCompanyStats = 2;

    Cjov2iex2DataMarket() = default;
    virtual ~Cjov2iex2DataMarket() = default;
    Cjov2iex2DataMarket(const Cjov2iex2DataMarket&) = delete;
    Cjov2iex2DataMarket& operator=(const Cjov2iex2DataMarket&) = delete;

    // False for an empty text. The header line and an update line are not data.
    bool AddFile(int fileType, std::wstring_view text);
    void AddRow(int fileType, std::wstring_view line);

    CSortedArrayEx& ListArray(int number) { return listArrays_[static_cast<size_t>(number)]; }
    CSortedArrayEx& DataArray(int number) { return dataArrays_[static_cast<size_t>(number)]; }
    std::vector<std::unique_ptr<CRawQuotejov2iex2Base>>& Estimates() { return estimates_; }

  private:
    std::array<CSortedArrayEx, kListArrayCount> listArrays_;
    std::vector<std::unique_ptr<CRawQuotejov2iex2Base>> estimates_;
    std::array<CSortedArrayEx, kDataArrayCount> dataArrays_;
};
