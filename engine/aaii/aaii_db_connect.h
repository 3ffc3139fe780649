#pragma once
// CAAIIDBConnect: one table of an AAII database, opened on first use through the set's xBase
// context, and the reading of one value of one company from it.

#include <string>
#include <unordered_map>

#include "engine/aaii/aaii_field.h"
#include "engine/aaii/aaii_loaded_data.h"
#include "engine/aaii/xbase/xbase.h"
#include "platform/win/cstring.h"

class CRequestArray;

// What one read of one column gave.
struct AAIIReadResult {
    enum Kind { kNotOpen, kNoRecord, kNoColumn, kText, kNumber, kNotAvailable } kind = kNotOpen;
    CString text;
    double number = 0;
};

// The bytes of a field in the current record, decoded by its table's code page and trimmed of
// white space at both ends.
CString GetTrimmedFieldText(FIELD4* field);

class CAAIIDBConnect {
  public:
    // No file is touched; the index path is set only when the table has a key field.
    CAAIIDBConnect(CODE4* context, const CString& folder, const CString& fileName, const CString& keyField);

    // Opens the table once; false (and tried again next time) when it does not open. A missing
    // or damaged index leaves the table open without a tag.
    bool Open();
    // One value into the row's answer cell; false when the table does not open. A key that no
    // record has leaves the cell untouched.
    bool ReadIntoAnswer(const CString& key, const CAAIIField& field, int period, CRequestArray& request,
                        LONG row);
    // One value as a number; missing is set for a missing column and for a text, logical,
    // empty or null value (the value is then 0).
    bool ReadNumber(const CString& key, const CAAIIField& field, int period, double& value, bool& missing);
    // The company of a ticker, or of "!N" (the N-th in ticker order); called on SI_CI only.
    bool FindCompany(const CString& symbol, CString& companyId, CString& ticker);
    // Seeks a key in the selected tag; true when a record has it (the record is then current).
    bool Seek(const CString& key);
    // The trimmed text of a column of the current record; found is false without the column.
    CString ReadText(const char* column, bool* found = nullptr);

    const CString& GetKeyField() const { return keyField_; }
    // The company cache slot that FormatAAIICompanyKey gives for the key field.
    int GetKeySlot() const { return keySlot_; }
    bool IsOpen() const { return open_; }

  private:
    FIELD4* FieldOf(const std::string& column);
    AAIIReadResult Read(const CString& key, const CAAIIField& field, int period);

    DATA4* data_ = nullptr;
    TAG4* tag_ = nullptr;
    std::string dbfPath_;
    std::string cdxPath_;
    CString keyField_;
    int keySlot_;
    CODE4* context_;
    bool open_ = false;
    CString lastKey_;
    std::string lastNarrowKey_;
    std::unordered_map<const std::string*, FIELD4*> fields_;
};
