#pragma once
// FormulaRequest: one worksheet formula call turned into a request. The add-in library builds it
// on its stack, normalises it and hands it by pointer to the loader's jov2initDataRequest, which
// may answer it at once; on the RTD path CallRTD fills the answer from Excel's RTD function. The
// loader also builds records of its own (its command requests) and passes them to CallRTD.
//
// The two libraries are built separately, so the record's layout is an interface between them:
// 160 bytes, little-endian, natural alignment, every offset fixed (checked below). Its texts are
// RecordText handles over the one C heap of the process.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/addin_seam/record_text.h"
#include "common/catalogue/request_kind.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CFieldCatalog;

class FormulaRequest {
  public:
    static constexpr int kNumberCount = 11;
    // Ids and wrapper ids the record itself treats specially.
    static constexpr std::int32_t kInvalidFormulaId = -1;
    static constexpr std::int32_t kTradeTimeId = 106;
    static constexpr std::int32_t kDeleteId = 212;
    static constexpr std::int32_t kHistoricDeleteId = 10084;
    static constexpr std::int32_t kDiagnosticsId = 1000001;
    static constexpr std::int32_t kWrapperId = 2000000;
    static constexpr std::int32_t kStaticWrapperId = 2000001;
    static constexpr std::int32_t kPositionRequestKind = kRequestKindPosition;
    // The status that an unknown formula name gives (the id -1).
    static constexpr std::int32_t kInvalidFormulaStatus = 14;

    // Every field at its default; the position dispatcher fills it in place.
    FormulaRequest();
    // A formula with up to six numbers (pointers; null: the formula has no such argument).
    FormulaRequest(const char* symbol, const char* source, std::int32_t id,
                   std::initializer_list<const double*> numbers);
    // A call through a function wrapper: the wrapped formula's id (-1 when its name is unknown),
    // the nine values as numbers, and the text of the first value. The catalogue decides which
    // ids take the intraday layout of the numbers; without one only the fixed id ranges do.
    FormulaRequest(const char* fieldName, const char* symbol, const char* source, std::int32_t wrapperId,
                   std::initializer_list<const double*> numbers, CString extraText, std::int32_t id,
                   const CFieldCatalog* catalogue);
    // An index formula: one text and one number.
    FormulaRequest(const char* symbol, const char* source, std::int32_t id, const char* text,
                   const double* number);
    // A FinDynamics formula: four texts.
    FormulaRequest(const char* symbol, const char* source, std::int32_t id, const char* text1,
                   const char* text2, const char* text3, const char* text4);
    ~FormulaRequest() = default;
    FormulaRequest(const FormulaRequest&) = delete;
    FormulaRequest& operator=(const FormulaRequest&) = delete;

    // Cleans the texts (upper case and trimmed; the field name lower case) and derives `direct`
    // and `status`.
    void Normalise();
    // Turns `status` into the answer: an error text, or the number 0 (status 205 on fields that
    // are no dates); other statuses leave the answer as it is.
    void ApplyStatusText();
    // Marks the answer as text; a non-empty text replaces the answer text.
    void SetAnswerText(const CString& text);

    // A number argument as a request carries it: null gives 0; otherwise truncated toward zero,
    // and a value that is not a number or lies outside the 32-bit range gives -2147483648.
    static std::int32_t TruncateNumber(const double* value);

    // Fields, in record order (see the layout checks below).
    RecordText symbol;
    RecordText source;
    RecordText answerText;
    RecordText formulaName;
    RecordText account;
    std::int32_t requestKind = -1;
    RecordText extraText1;
    RecordText extraText2;
    RecordText extraText3;
    RecordText extraText4;
    std::int32_t id = kInvalidFormulaId;
    std::int32_t wrapperId = -1;
    std::int32_t numbers[kNumberCount] = {};
    double answerNumber = 0.0;
    BYTE answerIsText = 1;
    std::int32_t status = 0;
    std::int32_t volatileFlag = 0;
    BYTE noDataYet = 0;
    BYTE direct = 0;
    BYTE useBridge = 1;
    BYTE extended = 0;

  private:
    void SetText(RecordText& field, const char* text);
    void ApplyWrapperLayout(std::initializer_list<const double*> numbers, const CFieldCatalog* catalogue);
};

// Excel date and time arguments turned into the forms requests carry: a time of day given as a
// fraction of a day becomes hour * 100 + minute; a date of 999 with a whole date-time serial as
// time becomes that serial's day and its hour * 100 + minute. Anything else is left alone.
void MergeDateTimeArguments(double& date, double& time);

static_assert(sizeof(FormulaRequest) == 160);
static_assert(offsetof(FormulaRequest, symbol) == 0);
static_assert(offsetof(FormulaRequest, source) == 8);
static_assert(offsetof(FormulaRequest, answerText) == 16);
static_assert(offsetof(FormulaRequest, formulaName) == 24);
static_assert(offsetof(FormulaRequest, account) == 32);
static_assert(offsetof(FormulaRequest, requestKind) == 40);
static_assert(offsetof(FormulaRequest, extraText1) == 48);
static_assert(offsetof(FormulaRequest, extraText4) == 72);
static_assert(offsetof(FormulaRequest, id) == 80);
static_assert(offsetof(FormulaRequest, wrapperId) == 84);
static_assert(offsetof(FormulaRequest, numbers) == 88);
static_assert(offsetof(FormulaRequest, answerNumber) == 136);
static_assert(offsetof(FormulaRequest, answerIsText) == 144);
static_assert(offsetof(FormulaRequest, status) == 148);
static_assert(offsetof(FormulaRequest, volatileFlag) == 152);
static_assert(offsetof(FormulaRequest, noDataYet) == 156);
static_assert(offsetof(FormulaRequest, direct) == 157);
static_assert(offsetof(FormulaRequest, useBridge) == 158);
static_assert(offsetof(FormulaRequest, extended) == 159);
