#pragma once
// CBaseQuote: the live quote of one portfolio row, as the engine last answered the row's day-quote
// request. The values are kept in the same two-dimensional array of variants in which they travel
// to and from the engine: element (0, -1) holds the column count, element (0, c) the value of the
// field of column c (a double for numeric fields, a string for text fields, empty until set). A
// fixed field table maps catalogue field ids to those columns; columns 3 onwards, in column order,
// are the fields the row's day-quote request asks for, item row n carrying the field of column
// n + 2.
//
// Most records are never answered with more than what set-up gives them (a file of thousands of
// rows loads long before the engine answers, and a source may answer a row nothing), so the array
// is made only at the first store that changes a value: until then the record answers the set-up
// values from its own members (the texts as plain texts, made into the array's strings only with
// the array), exactly as the array would hold them.
//
// The row creates the record, sets it up at once and is the only owner; the data thread and the
// user-interface thread reach it only under the lock of the row's record map, so the record takes
// no lock of its own.

#include <memory>

#include "platform/com/ole_types.h"
#include "platform/com/ole_variant.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CFieldCatalog;
class CRequestArray;

class CBaseQuote {
  public:
    // Columns of the value array (0 to 216) and of the field table (0 to 250); the reverse table
    // knows the columns below kKnownColumnCount only.
    static constexpr int kColumnCount = 217;
    static constexpr int kTableColumnCount = 251;
    static constexpr int kKnownColumnCount = 235;
    // The first column the engine answers; the columns before it are the symbol, field 1028 and
    // the source code.
    static constexpr int kFirstAnswerColumn = 3;

    static constexpr LONG kSymbolField = 1000;
    static constexpr LONG kReservedField = 1028;
    static constexpr LONG kSourceCodeField = 1001;
    static constexpr LONG kLastUpdateField = 135;
    static constexpr LONG kExchangeField = 113;
    static constexpr LONG kSecurityTypeField = 166;
    static constexpr LONG kCurrencyField = 187;

    CBaseQuote() = default;
    virtual ~CBaseQuote();
    CBaseQuote(const CBaseQuote&) = delete;
    CBaseQuote& operator=(const CBaseQuote&) = delete;

    // Gives the record its values afresh (a record set up again drops every stored value): the
    // column count, the source code, 0 for field 1028 and, for Interactive Brokers (source code
    // "B"), the exchange, security type and currency of the symbol read as a contract text, so
    // that they show before the first answer.
    virtual void Setup(const CString& symbol, const CString& sourceCode, int sourceIndex);
    // The same set-up, reading the symbol from the owner's own text rather than from a copy of
    // it (a row and its quote hold the same symbol until the row's changes): the owner keeps
    // that text as it is, and calls KeepOwnSymbol before it changes or frees it.
    void SetupWithSymbolOf(const CString& ownerSymbol, const CString& sourceCode, int sourceIndex);
    // Copies the owner's symbol text, which the record no longer reads; nothing when the record
    // holds its own already.
    void KeepOwnSymbol();

    // The field table: a field's column, -1 for a field outside the table; a column's field, -1
    // for a column outside 0 to 234.
    static int FieldToColumn(LONG fieldId);
    static LONG ColumnToField(int column);

    // The column count element (0, -1) holds once the record is set up; -1 before.
    int GetColumnCount() const;

    // Field 1000 reads the symbol; any other field its element when that is a string, else empty.
    CString GetText(LONG fieldId) const;
    // Field 135 reads the last-update member; any other field its element when that is a double,
    // else 0.
    double GetNumber(LONG fieldId) const;
    // Field 135 goes to the last-update member; any other field with a column to its element. A
    // column the value array does not have (217 and above) is refused by the array's bounds, and
    // before set-up every value is.
    void SetNumber(LONG fieldId, double value);
    void SetText(LONG fieldId, const CString& text);
    // The value as stored, for a cell that shows it: field 1000 the symbol, 135 the last-update
    // member, any other field a copy of its element; empty when the record holds none.
    COleVariant GetValue(LONG fieldId) const;

    // Takes the engine's answer to the row's day-quote request: each field of columns 3 onwards
    // whose catalogue entry is a number or a date-time is read as a number (a 4-byte integer or a
    // double, anything else 0), every other field as text. A value is stored only when it differs
    // exactly from the stored one (doubles as doubles, so NaN always differs; texts case by case).
    // True when any value changed; before set-up nothing changes.
    bool ReadAnswer(const CRequestArray& answer);

    // The catalogue that tells numeric fields from text fields; owned by the settings object.
    void SetCatalog(const CFieldCatalog* catalog) { m_pCatalog = catalog; }
    const CFieldCatalog* GetCatalog() const { return m_pCatalog; }
    // 1 while the row's request for this record is out; the row sets and clears it.
    int GetRequestMark() const { return m_nRequestMark; }
    void SetRequestMark(int mark) { m_nRequestMark = mark; }
    int GetSourceIndex() const { return m_nSourceIndex; }
    const CString& GetSymbol() const { return m_pOwnerSymbol ? *m_pOwnerSymbol : m_strSymbol; }

  private:
    // The texts set-up gives: the source code and, for Interactive Brokers only, the three
    // contract parts, held apart so that every other record is that much smaller.
    static constexpr int kSetupTextCount = 4;
    static constexpr int kContractTextCount = kSetupTextCount - 1;
    struct ContractTexts {
        CString texts[kContractTextCount];
    };

    // Every set-up value but the symbol.
    void SetupValues(const CString& symbol, const CString& sourceCode, int sourceIndex);
    // The element of a column below the column count, or null; without a value array, the
    // set-up value of a column that holds no set-up text.
    const VARIANT* PeekColumn(int column) const;
    // The set-up value of a column that holds no set-up text, while there is no value array.
    const VARIANT& SetupValue(int column) const;
    // The set-up text of a column while the record is set up without a value array, or null.
    const CString* SetupText(int column) const;
    // Puts a copy of the value into element (0, column); the array refuses a column it lacks.
    // Without a value array, a value that differs from the set-up one first makes the array.
    void PutColumn(int column, const COleVariant& value);
    // The value array holding the set-up values; false (and the record as one never set up) when
    // it cannot be made.
    bool MakeValues();
    bool IsNumericField(LONG fieldId) const;
    // Set-up text i (0 the source code, 1 to 3 the contract parts), below m_nSetupTexts.
    CString& SetupTextAt(int i);
    const CString& SetupTextAt(int i) const { return const_cast<CBaseQuote*>(this)->SetupTextAt(i); }
    void FreeValues();

    bool m_bSetUp = false;
    SAFEARRAY* m_pValues = nullptr;  // none until a store changes a set-up value
    // Used only while there is no value array.
    CString m_strSetupSourceCode;
    std::unique_ptr<ContractTexts> m_pContractTexts;
    int m_nSetupTexts = 0;  // 1, or all of them for Interactive Brokers
    const CFieldCatalog* m_pCatalog = nullptr;
    int m_nRequestMark = 0;
    int m_nSourceIndex = 0;
    CString m_strSymbol;                      // unused while the owner's symbol is read
    const CString* m_pOwnerSymbol = nullptr;  // see SetupWithSymbolOf
    double m_dLastUpdate = 0.0;
};

// The quote record the portfolio rows create; it behaves as CBaseQuote in every way.
class CBaseQuote2 final : public CBaseQuote {};
