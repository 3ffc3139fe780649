#pragma once
// The declared columns of one table: created as an SQLite table from the declarations, bound to
// the stored table (which gains any declared column it lacks), and used to copy a record's
// column values from and into the kit's current record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/field_value.h"
#include "platform/win/cstring.h"

namespace jov::database::kit {
class KitDatabase;
class KitTable;
}  // namespace jov::database::kit

class CVDBFieldNew {
  public:
    enum Type : std::int32_t { kText = 0, kDouble = 1, kLong = 2, kLLong = 3, kBool = 4, kBlob = 5 };

    std::int32_t columnIndex = -1;
    CString name;
    std::int32_t type = kText;
    std::int32_t length = 0;
    bool indexed = false;
    bool unique = false;
    CString methodText;
    bool isMethod = false;
    bool joined = false;
    // Declaration position + 1 (the kit counts fields from 1); -1 for a joined column.
    std::int32_t kitFieldIndex = -1;
    bool bound = false;

    // The name as the kit's statements spell it, converted once when the column is declared.
    const std::string& NameUtf8() const { return nameUtf8; }
    std::string nameUtf8;
};

class CVDBTableSchema {
  public:
    static constexpr int kMaxTextRead = 15000;
    enum TableKind : std::int32_t { kPermanent = 0, kTemporary = 1 };

    CVDBTableSchema() = default;
    CVDBTableSchema(const CVDBTableSchema&) = delete;
    CVDBTableSchema& operator=(const CVDBTableSchema&) = delete;

    void SetTable(const CString& tableName, std::int32_t count);
    // Throws CVDBInvalidArgument for an index outside the declared count; the column stays.
    void AddField(std::int32_t index, const CString& name, std::int32_t type, std::int32_t length,
                  bool indexed, bool unique, const CString& methodText = CString());
    void AddJoinedColumn(std::int32_t index, const CString& name);
    void SetTableKind(std::int32_t kind) { tableKind_ = kind; }

    // Creates the table with its columns and indexes; an existing table stays as it is and
    // failures are swallowed (a missing table shows later as one that cannot be bound).
    void CreateTable(jov::database::kit::KitDatabase& database) const;
    // Binds the own columns, adding those the stored table lacks, and builds the select text.
    void BindToTable(jov::database::kit::KitTable& table);
    CString BuildSelectText(bool withJoin) const;

    void ReadFieldValues(CVDBFieldValArray& values) const;
    // Puts the changed values (every value with all, into a record buffer just emptied) into the
    // kit's record buffer.
    void WriteFieldValues(CVDBFieldValArray& values, bool all) const;

    // The declared column at that index; throws CVDBInvalidArgument when none is declared.
    const CVDBFieldNew& Column(std::int32_t index) const;
    // Null when nothing is declared at that index.
    const CVDBFieldNew* FindColumn(std::int32_t index) const;
    // The own column with that kit field index (1-based), or null.
    const CVDBFieldNew* ColumnByKitIndex(std::int32_t kitFieldIndex) const;
    const std::vector<std::unique_ptr<CVDBFieldNew>>& Columns() const { return columns_; }
    const CString& TableName() const { return tableName_; }
    std::int32_t TableKind() const { return tableKind_; }
    std::int32_t DeclaredCount() const { return declaredCount_; }
    jov::database::kit::KitTable* BoundTable() const { return table_; }

  private:
    std::string ColumnDefinition(const CVDBFieldNew& column) const;
    void CreateIndex(jov::database::kit::KitDatabase& database, const CVDBFieldNew& column) const;
    // The bound table's position of a column's value in its current record, found by name once
    // per shape of the table.
    std::int32_t ReadPosition(std::int32_t column) const;

    std::vector<std::unique_ptr<CVDBFieldNew>> columns_;
    std::vector<std::int32_t> positions_;
    std::int32_t declaredCount_ = 0;
    CString tableName_;
    std::int32_t tableKind_ = kPermanent;
    CString selectText_;
    jov::database::kit::KitTable* table_ = nullptr;
    // ReadPosition's answers by column index (kUnknownPosition: not looked up yet), valid for the
    // bound table's shape readShape_ (0: none yet).
    static constexpr std::int32_t kUnknownPosition = -2;
    mutable std::vector<std::int32_t> readPositions_;
    mutable std::uint64_t readShape_ = 0;
};
