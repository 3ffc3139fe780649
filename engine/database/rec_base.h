#pragma once
// The base of every record of the local databases: one row-shaped object bound to a table
// wrapper. It finds rows by key, walks a selection, loads the current row into its column
// values, stores new or changed values back, and answers catalogue fields for request arrays.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/field_answer.h"
#include "engine/database/field_value.h"
#include "engine/database/grid_inputs.h"
#include "engine/database/kit/kit_table.h"
#include "platform/com/ole_variant.h"
#include "platform/win/cstring.h"

class CRequestArray;
class CVDBLockHolder;
class CVDBSelection;
class CVDBTableBase;

// Answers a column value: its text, or its number (a flag as 1 or 0) with status 0. True when
// the answer changed.
bool AnswerFieldValue(const CVDBFieldValNew& value, CFieldAnswer& cell);

class CVDBRecBase {
  public:
    using RecId = jov::database::kit::RecId;
    static constexpr int kFixedTextLength = 55;
    static constexpr std::int32_t kLongDescriptionField = 70704;

    explicit CVDBRecBase(std::int32_t columnCount);
    virtual ~CVDBRecBase();
    CVDBRecBase(const CVDBRecBase&) = delete;
    CVDBRecBase& operator=(const CVDBRecBase&) = delete;

    virtual void Reserved() {}
    virtual void Load();
    virtual bool AnswerRow(std::int32_t fieldId, long row, CRequestArray& request);
    virtual bool GetValueByFieldId(std::int32_t /*fieldId*/, CFieldAnswer& /*cell*/) { return false; }
    // The field's answer as the property lists show it: empty when not answered (any status but
    // 0), else the text (a copy the caller owns) or the number.
    COleVariant GetDisplayValue(std::int32_t fieldId);

    void LockTable();
    void RelockTable();
    void UnlockTable();
    void ReleaseTableLock() { UnlockTable(); }

    bool SelectByKey(const CString& key);
    bool FindByKey(const CString& key);
    bool FindByKeyText(const wchar_t* key);
    bool SelectAll();
    void SelectSorted(const CGridColumnFilterList* filters, const CGridColDBSortList* sorts);
    bool FindByKeyAndNumber(const CString& key, std::int32_t n);

    bool GoToSelectionItem(std::int32_t index);
    // The same, for a record that may not hold the table lock: the table has one current row for
    // all its records, so moving it and reading it are one step under the lock (taken here and let
    // go again when the record did not hold it).
    bool GoToSelectionItemLocked(std::int32_t index);
    bool GoToSelectionItemFromEnd(std::int32_t n);
    bool GoToItem(std::int32_t n);

    // Adds a new record or updates the current row with its changed values. A failed add
    // leaves the record new and its values marked, and answers false; so does a kit failure.
    bool Store();
    // Makes the record's row current when it is not, stores when anything changed.
    bool StoreIfChanged();
    bool SetTextAndStore(const CString& text);

    void GetKeyColumnValue(std::int64_t& value);
    void LoadFieldText(std::int32_t column, CString& text);
    void PutRawValue(std::int64_t value, bool adding);
    void CopyFixedWideText(const wchar_t* source, wchar_t (&destination)[kFixedTextLength]);

    CString GetFieldAsText(std::int32_t column) const;
    CString GetLongDescription();
    bool AnswerSelectionField(std::int32_t fieldId, std::int32_t n, CFieldAnswer& cell);

    RecId GetRecId() const { return recId_; }
    void SetRecId(RecId recId) { recId_ = recId; }
    CVDBTableBase* GetTable() const { return table_; }
    void SetTable(CVDBTableBase* table) { table_ = table; }
    CVDBSelection* GetSelection() const { return selection_.get(); }
    CVDBFieldValArray& Values() { return values_; }
    const CVDBFieldValArray& Values() const { return values_; }
    bool IsLoaded() const { return loaded_; }
    bool IsLockHeld() const;
    const CString& GetKeyText() const { return keyText_; }
    std::vector<std::uint8_t>& PlainHasValue() { return plainHasValue_; }
    std::vector<std::uint8_t>& PlainChanged() { return plainChanged_; }
    std::int32_t GetUserValue() const { return userValue_; }
    void SetUserValue(std::int32_t value) { userValue_ = value; }
    bool IsNewRowPlain() const { return newRowPlain_; }
    void SetNewRowPlain(bool isNew) { newRowPlain_ = isNew; }

  protected:
    // The key the finds use: the key text value's text for value-keyed records.
    CString CurrentKey() const;
    // Replaces the record's selection with one built by a derived record (owned from now on).
    void ReplaceSelectionWith(CVDBSelection* selection) { ReplaceSelection(selection); }
    std::int32_t KeyColumn() const { return values_.KeyText().ColumnIndex(); }
    // Sets the key that the finds and new rows use, selecting nothing.
    void SetKey(const CString& key);

  private:
    void ReplaceSelection(CVDBSelection* selection);
    bool AnyPlainChanged() const;
    void ClearAllChangedFlags();
    bool StoreNow();

    RecId recId_ = 0;
    CVDBTableBase* table_ = nullptr;
    std::unique_ptr<CVDBSelection> selection_;
    std::vector<std::uint8_t> plainHasValue_;
    std::vector<std::uint8_t> plainChanged_;
    std::int32_t columnCount_;
    bool loaded_ = false;
    bool newRowPlain_ = false;
    std::unique_ptr<CVDBLockHolder> lockHolder_;
    std::int32_t lastItemAsked_ = 0;
    std::int32_t userValue_ = 0;
    CString keyText_;
    CVDBFieldValArray values_;
    bool itemAsked_ = false;
    bool itemFound_ = false;
};
