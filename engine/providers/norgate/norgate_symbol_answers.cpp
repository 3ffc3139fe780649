#include "engine/providers/norgate/norgate_symbol_answers.h"

#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/providers/norgate/table_norgate_master.h"

namespace {

constexpr std::int16_t kNotAvailable = 3;
constexpr std::int16_t kNorgateNotAvailable = 11;

bool InRange(std::int32_t id, std::int32_t low, std::int32_t high) { return id >= low && id <= high; }
bool IsConstituentField(std::int32_t id) { return id == 10140 || InRange(id, 10145, 10151); }

CProviderSymbolAnswers::Outcome Written(bool changed) {
    return changed ? CProviderSymbolAnswers::Outcome::kChanged : CProviderSymbolAnswers::Outcome::kUnchanged;
}

}  // namespace

CNorgateSymbolAnswers::CNorgateSymbolAnswers(std::int32_t sourceId, const CString& symbol)
    : sourceId_(sourceId), symbol_(symbol) {}

CNorgateSymbolAnswers::~CNorgateSymbolAnswers() = default;

bool CNorgateSymbolAnswers::ServesUndated(std::int32_t id) const {
    return id == 10074 || InRange(id, 10116, 10123) || InRange(id, 10126, 10128) || id == 10130 ||
           InRange(id, 10132, 10139) || id == 20074 || id == 20116 || id == 30074 || id == 30116 ||
           id == 70704 || id == 10140 || InRange(id, 10145, 10151) || id == 10153 || id == 10154;
}

CProviderSymbolAnswers::Outcome CNorgateSymbolAnswers::AnswerUndated(std::int32_t fieldId, std::int32_t p0,
                                                                     std::int32_t p1, const CString& text,
                                                                     CFieldAnswer& answer) {
    const CVDBTableNorgateMaster* master = NorgateMasterTable();
    if (!master || !master->HasTableForSource(sourceId_))
        return Written(answer.SetNumber(0.0, kNorgateNotAvailable));
    if (!rowLoaded_) {
        row_ = LoadNorgateSymbol(sourceId_, symbol_);
        rowLoaded_ = true;
    }
    if (!row_) return Outcome::kSymbolNotListed;
    if (IsConstituentField(fieldId)) {
        const bool count = fieldId == 10140 || fieldId == 10148;
        if (count ? p0 < 0 : p0 <= 0) return Written(answer.SetNumber(0.0, kNotAvailable));
        double number = 0.0;
        CString member;
        const std::int32_t status =
            AnswerIndexConstituent(GetNorgateIndexInfoTable(sourceId_), row_->AssetId(), fieldId,
                                   count ? 0 : p0, count ? 0 : p1, number, member);
        if (status == kNotAvailable) return Written(answer.SetNumber(0.0, kNotAvailable));
        return Written(fieldId == 10145 || fieldId == 10149 ? answer.SetText(member)
                                                            : answer.SetNumber(number, 0));
    }
    if (fieldId == 10153 || fieldId == 10154) {
        if (fieldId == 10154 && p0 < 0) return Written(answer.SetNumber(0.0, kNotAvailable));
        double number = 0.0;
        const std::int32_t status = AnswerIndexMembership(GetNorgateIndexInfoTable(sourceId_),
                                                          row_->AssetId(), text, fieldId, p0, number);
        return Written(status ? answer.SetNumber(0.0, static_cast<std::int16_t>(status))
                              : answer.SetNumber(number, 0));
    }
    return Written(row_->AnswerField(fieldId, text, answer));
}
