/*
 * Keeps one quote's values by field, putting off the COM value array until a write needs it.
 * SetupValues resets the quote and holds the set-up texts as plain strings; until MakeValues runs,
 * SetupText and SetupValue answer for the elements the array would have. PutColumn makes the array
 * at the first write that changes something, and from then on the array is the only source for its
 * columns. The symbol and the last update time live outside it. ReadAnswer compares an answer with
 * the getters and stores what differs through the setters.
 */
#include "companion/core/quotes/base_quote.h"

#include <cwchar>
#include <iterator>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "common/helpers/contract_text.h"
#include "platform/com/bstr.h"
#include "platform/com/ole_variant.h"
#include "platform/com/safe_array.h"

namespace {

// The value array is one row of variants: the first dimension has the single index 0.
constexpr LONG kValueRow = 0;
// Element (0, -1) holds the column count.
constexpr LONG kCountColumn = -1;

// The source code of Interactive Brokers, whose symbols are contract texts.
constexpr const wchar_t* kInteractiveBrokersCode = L"B";

VARIANT LongValue(LONG number) {
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

const VARIANT kNoValue{};
const VARIANT kCountValue = LongValue(CBaseQuote::kColumnCount);
const VARIANT kReservedValue = LongValue(0);

// True when a string holds the text, as the value array compares strings (a null string is empty).
bool SameText(const BSTR string, const CString& text) {
    const UINT length = SysStringLen(string);
    return length == static_cast<UINT>(text.GetLength()) &&
           (length == 0 || std::wmemcmp(string, text.GetString(), length) == 0);
}

// The fields of the set-up texts, in the order the record keeps them.
constexpr LONG kSetupTextFields[] = {CBaseQuote::kSourceCodeField, CBaseQuote::kExchangeField,
                                     CBaseQuote::kSecurityTypeField, CBaseQuote::kCurrencyField};

}  // namespace

CBaseQuote::~CBaseQuote() { FreeValues(); }

// Destroying the array also releases the strings in its elements. With m_bSetUp false the column
// count reads -1 and PutColumn ignores writes until the next set-up; the symbol, source index and
// last update are kept.
void CBaseQuote::FreeValues() {
    if (m_pValues) SafeArrayDestroy(m_pValues);
    m_pValues = nullptr;
    m_strSetupSourceCode.Empty();
    m_pContractTexts.reset();
    m_nSetupTexts = 0;
    m_bSetUp = false;
}

// Index 0 is the source code, 1 to 3 the contract texts. Callers stay below m_nSetupTexts, because
// with a count of 1 m_pContractTexts is null.
CString& CBaseQuote::SetupTextAt(int i) {
    return i == 0 ? m_strSetupSourceCode : m_pContractTexts->texts[i - 1];
}

void CBaseQuote::Setup(const CString& symbol, const CString& sourceCode, int sourceIndex) {
    SetupValues(symbol, sourceCode, sourceIndex);
    m_strSymbol = symbol;
    m_pOwnerSymbol = nullptr;
}

// Keeps the address of the caller's string instead of a copy, so ownerSymbol must stay alive until
// the next set-up or until KeepOwnSymbol copies it.
void CBaseQuote::SetupWithSymbolOf(const CString& ownerSymbol, const CString& sourceCode, int sourceIndex) {
    SetupValues(ownerSymbol, sourceCode, sourceIndex);
    m_strSymbol.Empty();
    m_pOwnerSymbol = &ownerSymbol;
}

void CBaseQuote::KeepOwnSymbol() {
    if (!m_pOwnerSymbol) return;
    m_strSymbol = *m_pOwnerSymbol;
    m_pOwnerSymbol = nullptr;
}

void CBaseQuote::SetupValues(const CString& symbol, const CString& sourceCode, int sourceIndex) {
    static_assert(std::size(kSetupTextFields) == kSetupTextCount);
    m_nSourceIndex = sourceIndex;
    // Must come before the lines below, as it clears the texts and the flag they set.
    FreeValues();
    m_bSetUp = true;
    m_strSetupSourceCode = sourceCode;
    m_nSetupTexts = 1;
    if (sourceCode == kInteractiveBrokersCode) {
        // The engine's own record of an Interactive Brokers quote reports the exchange item as
        // written (with any "&" primary exchange), so the first answer finds the same text here.
        const ContractTextParts parts = SplitContractText(symbol);
        m_pContractTexts = std::make_unique<ContractTexts>(
            ContractTexts{{parts.RawExchange, parts.SecType, parts.Currency}});
        m_nSetupTexts = kSetupTextCount;
    }
}

bool CBaseQuote::MakeValues() {
    SAFEARRAYBOUND bounds[2];
    bounds[0].lLbound = kValueRow;
    bounds[0].cElements = 1;
    bounds[1].lLbound = kCountColumn;
    // The second dimension starts at -1 for the count, hence one element more than there are
    // columns.
    bounds[1].cElements = kColumnCount + 1;
    m_pValues = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!m_pValues) {
        // Drops the set-up texts and flag too, so after a failed allocation the quote reports -1
        // columns.
        FreeValues();
        return false;
    }
    // Gives the address of an element inside the array for direct writing. That suits only fresh
    // elements, since an assignment does not release what was there; Detach hands each new string
    // over to the array, which frees it later.
    auto element = [this](int column) {
        LONG indices[2] = {kValueRow, column};
        void* slot = nullptr;
        SafeArrayPtrOfIndex(m_pValues, indices, &slot);
        return static_cast<VARIANT*>(slot);
    };
    *element(kCountColumn) = kCountValue;
    *element(FieldToColumn(kReservedField)) = kReservedValue;
    // The texts become strings in the array's fresh (empty) elements.
    for (int i = 0; i < m_nSetupTexts; ++i)
        *element(FieldToColumn(kSetupTextFields[i])) = COleVariant(SetupTextAt(i)).Detach();
    m_strSetupSourceCode.Empty();
    m_pContractTexts.reset();
    m_nSetupTexts = 0;
    return true;
}

const VARIANT& CBaseQuote::SetupValue(int column) const {
    if (column == kCountColumn) return kCountValue;
    if (column == FieldToColumn(kReservedField)) return kReservedValue;
    return kNoValue;
}

const CString* CBaseQuote::SetupText(int column) const {
    if (m_pValues) return nullptr;
    for (int i = 0; i < m_nSetupTexts; ++i)
        if (column == FieldToColumn(kSetupTextFields[i])) return &SetupTextAt(i);
    return nullptr;
}

// Gives -1 when the quote is not set up, the element cannot be reached or it holds no VT_I4, so
// that the range test in PeekColumn refuses every column.
int CBaseQuote::GetColumnCount() const {
    if (!m_pValues) return m_bSetUp ? kColumnCount : -1;
    LONG indices[2] = {kValueRow, kCountColumn};
    void* element = nullptr;
    if (SafeArrayPtrOfIndex(m_pValues, indices, &element) != S_OK) return -1;
    const auto* value = static_cast<const VARIANT*>(element);
    return value->vt == VT_I4 ? static_cast<int>(value->lVal) : -1;
}

// A set-up text also gives null, as there is no VARIANT to point to before the array exists. A
// pointer into the array lasts only until FreeValues.
const VARIANT* CBaseQuote::PeekColumn(int column) const {
    if (column < 0 || column >= GetColumnCount()) return nullptr;
    if (!m_pValues) return SetupText(column) ? nullptr : &SetupValue(column);
    LONG indices[2] = {kValueRow, column};
    void* element = nullptr;
    if (SafeArrayPtrOfIndex(m_pValues, indices, &element) != S_OK) return nullptr;
    return static_cast<const VARIANT*>(element);
}

void CBaseQuote::PutColumn(int column, const COleVariant& value) {
    if (!m_bSetUp) return;
    if (!m_pValues) {
        // What the array would refuse, or would hold already, needs no array.
        if (column < kCountColumn || column >= kColumnCount) return;
        // Writing the source code "B" over a set-up "B" returns here with no array made; any other
        // value goes on to MakeValues.
        if (const CString* text = SetupText(column)) {
            if (value.vt == VT_BSTR && SameText(value.bstrVal, *text)) return;
        } else if (value == SetupValue(column)) {
            return;
        }
        if (!MakeValues()) return;
    }
    LONG indices[2] = {kValueRow, column};
    SafeArrayPutElement(m_pValues, indices, const_cast<COleVariant*>(&value));
}

CString CBaseQuote::GetText(LONG fieldId) const {
    if (fieldId == kSymbolField) return GetSymbol();
    const int column = FieldToColumn(fieldId);
    if (const CString* text = SetupText(column)) return *text;
    const VARIANT* value = PeekColumn(column);
    if (!value || value->vt != VT_BSTR || !value->bstrVal) return CString();
    return CString(value->bstrVal, static_cast<int>(SysStringLen(value->bstrVal)));
}

double CBaseQuote::GetNumber(LONG fieldId) const {
    if (fieldId == kLastUpdateField) return m_dLastUpdate;
    // No set-up value is a double: until the value array is made, every number reads 0 (a row
    // asks for its last price at every recalculation, long before any answer).
    if (!m_pValues) return 0.0;
    const VARIANT* value = PeekColumn(FieldToColumn(fieldId));
    return value && value->vt == VT_R8 ? value->dblVal : 0.0;
}

COleVariant CBaseQuote::GetValue(LONG fieldId) const {
    if (fieldId == kSymbolField) return COleVariant(GetSymbol());
    if (fieldId == kLastUpdateField) return COleVariant(m_dLastUpdate);
    const int column = FieldToColumn(fieldId);
    if (const CString* text = SetupText(column)) return COleVariant(*text);
    const VARIANT* value = PeekColumn(column);
    return value ? COleVariant(*value) : COleVariant();
}

void CBaseQuote::SetNumber(LONG fieldId, double number) {
    if (fieldId == kLastUpdateField) {
        m_dLastUpdate = number;
        return;
    }
    if (int column = FieldToColumn(fieldId); column >= 0) PutColumn(column, COleVariant(number));
}

void CBaseQuote::SetText(LONG fieldId, const CString& text) {
    if (int column = FieldToColumn(fieldId); column >= 0) PutColumn(column, COleVariant(text));
}

// Without a catalogue or an entry the answer is no, so ReadAnswer takes the field as text.
bool CBaseQuote::IsNumericField(LONG fieldId) const {
    const CFx* entry = m_pCatalog ? m_pCatalog->GetFieldDef(fieldId) : nullptr;
    return entry && (entry->valueKind == 1 || entry->valueKind == 2);
}

bool CBaseQuote::ReadAnswer(const CRequestArray& answer) {
    bool changed = false;
    // Without a set-up this is -1 and the loop does not run, so the answer is ignored and the
    // result is false.
    const int columns = GetColumnCount();
    for (int column = kFirstAnswerColumn; column < columns; ++column) {
        const LONG fieldId = ColumnToField(column);
        // Answer rows count from 1: the first answer column reads row 1, the next row 2.
        const LONG row = column - (kFirstAnswerColumn - 1);
        if (IsNumericField(fieldId)) {
            // A 0 for a field with no value equals what GetNumber gives for it, so it is neither
            // stored nor counted as a change.
            const double number = answer.GetRowNumber(row);
            // Not equal, rather than "changed": NaN answers always count as new values.
            if (!(number == GetNumber(fieldId))) {
                SetNumber(fieldId, number);
                changed = true;
            }
        } else {
            const CString text = answer.GetCellText(1, row);
            if (text != GetText(fieldId)) {
                SetText(fieldId, text);
                changed = true;
            }
        }
    }
    return changed;
}
