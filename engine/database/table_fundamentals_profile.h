#pragma once
// The per-symbol profile tables of the fundamentals provider databases (EODHD and FMP): Summary
// (names, codes, classification, descriptors) and HistStats (the statistics snapshot). One row
// per symbol, keyed by the unique symbol text of column 0; the wrappers only declare the columns.

#include <cstdint>
#include <span>

#include "engine/database/table_base.h"

struct CVDBTableDeclaredColumn {
    std::int32_t index;
    const wchar_t* name;
    std::int32_t type;  // CVDBFieldNew::Type
    std::int32_t width;
};

class CVDBTableSymbolProfile : public CVDBTableBase {
  public:
    CVDBTableSymbolProfile(CVDBDatabase* owner, const wchar_t* tableName,
                           std::span<const CVDBTableDeclaredColumn> columns);
    void CreateSchema() override;

  private:
    std::span<const CVDBTableDeclaredColumn> columns_;
};

class CVDBTableSummary : public CVDBTableSymbolProfile {
  public:
    static constexpr std::int32_t kColumnCount = 62;
    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableSummary(CVDBDatabase* owner);
    // The declared columns in column order, for the records that hold one value per column.
    static std::span<const CVDBTableDeclaredColumn> Columns();
};

class CVDBTableHistStats : public CVDBTableSymbolProfile {
  public:
    static constexpr std::int32_t kColumnCount = 210;
    explicit CVDBTableHistStats(CVDBDatabase* owner);
    static std::span<const CVDBTableDeclaredColumn> Columns();
};
