/*
 * Answers option fields from two records that are loaded on demand: the symbol's expiry list and
 * the contracts of one expiry. AnswerAtDate reads expiry fields from the first; other fields go
 * through AnswerStrikeField to the second. Contracts takes its day from the expiry record's
 * current position, so OnExpiry has to succeed before it is called. The position is cached by
 * requested date, and the contracts by expiry day.
 */
#include "engine/fundamentals/eodhd_option_answers.h"

#include "engine/fundamentals/rec_eodhd_option_date.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kStrikeOnDate = 70070;
constexpr std::int32_t kStrikeIndex = 70071;
constexpr std::int32_t kValidStrikeOrNext = 70072;
constexpr std::int32_t kExpiryDateIndex = 70023;
constexpr std::int32_t kExpiryValidDateOrNext = 70024;

bool InRange(std::int32_t id, std::int32_t low, std::int32_t high) { return id >= low && id <= high; }

}  // namespace

CEODHDOptionAnswers::CEODHDOptionAnswers(std::int32_t sourceId, CString symbolKey)
    : sourceId_(sourceId), symbolKey_(std::move(symbolKey)) {}

CEODHDOptionAnswers::~CEODHDOptionAnswers() = default;

// The strike look-ups 70070 to 70072 fall in the gap between 70024 and 70074, so they are not
// expiry fields.
bool CEODHDOptionAnswers::IsExpiryField(std::int32_t id) {
    return InRange(id, 70020, 70024) || InRange(id, 70074, 70079) || InRange(id, 70096, 70099) ||
           id == 70170 || id == 70171;
}

CVDBRecEODHDOptionDate* CEODHDOptionAnswers::Expiries() {
    if (!expiriesMade_) {
        // Set before the load, so a missing table or a symbol without rows is tried once and the
        // null result stands for the object's life.
        expiriesMade_ = true;
        const CGlobalOptions* options = GetGlobalOptions();
        CVDBTableBase* table = options ? options->GetOptionDateTable(sourceId_) : nullptr;
        // Tells the two causes of a null record apart: without a table AnswerAtDate returns false,
        // with one it answers kNoRowAtPosition.
        tableOpen_ = table != nullptr;
        bool found = false;
        if (table) expiries_ = LoadEODHDOptionDateList(table, symbolKey_, found);
    }
    return expiries_.get();
}

bool CEODHDOptionAnswers::HasExpiries() { return Expiries() != nullptr; }

bool CEODHDOptionAnswers::OnExpiry(std::int32_t date) {
    // positionedDate_ starts at 0, so the flag is what marks it as valid. A failed look-up is
    // cached as well, and date 0 never counts as an expiry.
    if (!positioned_ || positionedDate_ != date) {
        positioned_ = true;
        positionedDate_ = date;
        CVDBRecEODHDOptionDate* record = Expiries();
        onExpiry_ = record && date != 0 && record->GoToItem(date);
    }
    return onExpiry_;
}

CVDBRecEODHDOptionSymbols* CEODHDOptionAnswers::Contracts() {
    // expiries_ is used without a null test, which holds only after OnExpiry returned true. The
    // key is the record's own day, not the requested date, which may be a count such as -1.
    const std::int32_t day = expiries_->GetDate();
    if (contracts_ && contractsDay_ == day) return contracts_.get();
    contracts_.reset();
    contractsDay_ = day;
    const CGlobalOptions* options = GetGlobalOptions();
    CVDBTableBase* table = options ? options->GetOptionSymbolsTable(sourceId_) : nullptr;
    bool found = false;
    if (table) contracts_ = FindEODHDOptionSymbolsRecord(table, symbolKey_, day, found);
    return contracts_.get();
}

bool CEODHDOptionAnswers::AnswerAtDate(std::int32_t fieldId, std::int32_t date, std::int32_t p0,
                                       std::int32_t p1, CFieldAnswer& answer) {
    if (IsExpiryField(fieldId)) {
        CVDBRecEODHDOptionDate* record = Expiries();
        if (!tableOpen_) return false;
        if (!record) return answer.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
        if (fieldId == kExpiryDateIndex || fieldId == kExpiryValidDateOrNext) {
            const CFieldAnswer before = answer;
            record->AnswerSelectionField(fieldId, date, answer);
            positioned_ = false;  // the selection's position moved
            // True when the value or status changed, or when the answer was already fresh
            // beforehand. Writing 3 over a 3 of equal status that was not fresh returns false.
            return answer.value != before.value || answer.status != before.status || before.fresh;
        }
        return OnExpiry(date) ? record->GetValueByFieldId(fieldId, answer)
                              : answer.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
    }
    // Strike look-ups and contract fields need the expiry and its contracts.
    if (!OnExpiry(date)) return answer.SetNumber(0.0, CFieldAnswer::kNotServed);
    return AnswerStrikeField(fieldId, p0, p1, answer);
}

bool CEODHDOptionAnswers::AnswerStrikeField(std::int32_t fieldId, std::int32_t p0, std::int32_t p1,
                                            CFieldAnswer& answer) {
    CVDBRecEODHDOptionSymbols* contracts = Contracts();
    if (!contracts) return answer.SetNumber(0.0, CFieldAnswer::kNotServed);
    if (fieldId == kStrikeOnDate) {
        double strike = 0.0;
        return contracts->StrikeAt(p0, strike) ? answer.SetNumber(strike, CFieldAnswer::kAnswered)
                                               : answer.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
    }
    if (fieldId == kStrikeIndex) {
        std::int32_t index = 0;
        return contracts->GetStrikeIndexAtOrAbove(p0, index)
                   ? answer.SetNumber(index, CFieldAnswer::kAnswered)
                   : answer.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
    }
    if (fieldId == kValidStrikeOrNext) {
        double strike = 0.0;
        return contracts->GetStrikeAtOrAbove(p0, strike)
                   ? answer.SetNumber(strike, CFieldAnswer::kAnswered)
                   : answer.SetNumber(0.0, CFieldAnswer::kNoRowAtPosition);
    }
    // Only contract fields use the side p1; the three look-ups above depend on p0 alone.
    return contracts->AnswerOptionValueAtStrike(fieldId, p0, p1, answer);
}
