#pragma once
// The query behind a grid in virtual mode: one select over one table (optionally joined), with
// the key condition of the item the grid shows, the grid's column filters and its sort order.
// It runs through the database owner and then reads the values of any result row by column.
// Texts from the user (key, filters) reach the statement only as bound parameters.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/grid_inputs.h"
#include "engine/database/kit/kit_value.h"
#include "platform/win/cstring.h"

namespace jov::database::kit {
class KitCursor;
}

class CVDBLockHolder;
class CVDBTableBase;

class CVDBCursor {
  public:
    static constexpr int kTextBufferLength = 257;

    CVDBCursor(CVDBTableBase* table, std::int32_t keyColumn);
    virtual ~CVDBCursor();
    CVDBCursor(const CVDBCursor&) = delete;
    CVDBCursor& operator=(const CVDBCursor&) = delete;

    virtual void SetKey(const CString& key);
    virtual void SetKeyRange(std::int32_t a);
    virtual CString BuildTextTerm(const CString& column, const CString& text, std::int32_t mode);
    virtual CString BuildNumberTerm(const CString& column, double number, std::int32_t mode);
    virtual CString GetExtraCondition() { return CString(); }
    virtual std::int32_t MapColumn(std::int32_t index) { return index; }
    // The period key of a provider table joined with its symbols table: the primary table's
    // period date column (column 1 unless the cursor names another) from first to last day; with
    // retrievedOnly, only rows whose symbol has the status "Retrieved". A first day of 0 clears
    // the key; without a joined table it sets nothing.
    void SetPeriodFilter(std::int32_t first, std::int32_t last, bool retrievedOnly);

    // Builds and runs the statement under the cursor's lock.
    void Open(const CGridColumnFilterList* filters, const CGridColDBSortList* sorts, bool mapColumns);
    void LockTable();
    void UnlockTable();
    void BuildSql(const CGridColumnFilterList* filters, const CGridColDBSortList* sorts, bool mapColumns);

    // Readers of a row of the last result (1 to the row count); false without a result or
    // outside it. Read under the cursor's lock.
    bool SetCurrentRow(std::int32_t row);
    const wchar_t* GetText(std::int32_t column);
    // The same text as GetText (as long and cut where it cuts) in a string of its own.
    CString GetTextString(std::int32_t column);
    std::int32_t GetLong(std::int32_t column);
    double GetDouble(std::int32_t column);
    bool GetBool(std::int32_t column);
    const wchar_t* GetTextByName(const CString& resultColumn);

    std::int32_t GetRowCount() const { return rowCount_; }
    bool HasResult() const { return result_ != nullptr; }
    // The statement of the last run and its bound parameters.
    const CString& GetStatement() const { return statement_; }
    const std::vector<jov::database::kit::KitValue>& GetParameters() const { return parameters_; }
    const CString& GetKeyTerm() const { return keyTerm_; }

  protected:
    // Adds a bound parameter for the statement being built and answers its placeholder.
    CString Parameter(jov::database::kit::KitValue value);
    CString ColumnName(std::int32_t column, bool withTable = false) const;

    CString keyTerm_;
    std::vector<jov::database::kit::KitValue> keyParameters_;
    bool extraCondition_ = false;
    CString baseSelect_;
    CString defaultOrder_;
    CVDBTableBase* table_;
    // The table joined into the base select (its columns read through the primary schema's
    // joined names); null for a single-table cursor.
    CVDBTableBase* joinedTable_ = nullptr;
    // The primary table's column that SetPeriodFilter limits.
    std::int32_t periodDateColumn_ = 1;

  private:
    CString DateTerm(const CString& column, double day, std::int32_t mode) const;
    // The name a filter term gives a column: qualified with the table only when the joined
    // table has a column of the same name.
    CString TermColumnName(std::int32_t field) const;
    CString TermOf(const CGridColumnFilterInfo& filter, bool mapColumns);
    const jov::database::kit::KitValue* CurrentValue(std::int32_t column);
    const wchar_t* CopyToTextBuffer(const std::string& utf8);

    std::unique_ptr<CVDBLockHolder> lock_;
    std::int32_t keyColumn_;
    std::int32_t rowCount_ = 0;
    std::shared_ptr<const jov::database::kit::KitCursor> result_;
    // Schema column -> result column of the last result, looked up once per column (-2 = not yet).
    std::vector<int> resultColumns_;
    std::int32_t currentRow_ = 0;
    wchar_t textBuffer_[kTextBufferLength] = {};
    CString statement_;
    std::vector<jov::database::kit::KitValue> parameters_;
};

// The index-constituents grid: an index table joined with the symbol table of its market.
class CVDBCursorConstituents : public CVDBCursor {
  public:
    explicit CVDBCursorConstituents(CVDBTableBase* table);
    CString BuildNumberTerm(const CString& column, double number, std::int32_t mode) override;
    CString GetExtraCondition() override;
    virtual void SetIndexAsset(std::int32_t assetId, bool currentOnly);

    std::int32_t EndDateFilter() const { return endDateFilter_; }
    std::int32_t StartDateFilter() const { return startDateFilter_; }

  private:
    CString nameColumn_ = L"fld_String_Name";
    CString symbolColumn_ = L"fld_String_Symbol";
    CString sortColumn_ = L"fld_String_Symbol";
    std::int32_t endDateFilter_ = 0;
    std::int32_t startDateFilter_ = 0;
};
