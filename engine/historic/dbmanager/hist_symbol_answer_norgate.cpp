// The Norgate step of the undated answers: company fields from the symbol's row of the Norgate
// thread's table, index fields from the constituents table beside it.

#include "engine/database/rec_hist_symbol.h"
#include "engine/historic/dbmanager/hist_symbol_answer.h"
#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/providers/norgate/table_norgate_master.h"

namespace {

constexpr std::int16_t kNotAvailable = 3;
constexpr std::int16_t kNorgateNotAvailable = 11;

bool IsConstituentField(std::int32_t id) { return id == 10140 || (id >= 10145 && id <= 10151); }

}  // namespace

bool CHistSymbolAnswer::AnswerNorgate(std::int32_t fieldId, const CString& symbolText,
                                      const CHistoricalsJOV2SymbolInfoParams& params, CFieldAnswer& answer) {
    const CVDBTableNorgateMaster* master = NorgateMasterTable();
    if (!master || !master->HasTableForSource(sourceId_)) return answer.SetNumber(0.0, kNorgateNotAvailable);
    if (!norgateMade_) {
        norgate_ = LoadNorgateSymbol(sourceId_, symbolText);
        norgateMade_ = true;
    }
    if (!norgate_) return PeriodResult() == 2 ? NotFound(answer) : false;
    const std::int32_t p0 = params.p[0];
    if (IsConstituentField(fieldId)) {
        const bool count = fieldId == 10140 || fieldId == 10148;
        if (count ? p0 < 0 : p0 <= 0) return answer.SetNumber(0.0, kNotAvailable);
        double number = 0.0;
        CString text;
        const std::int32_t status =
            AnswerIndexConstituent(GetNorgateIndexInfoTable(sourceId_), norgate_->AssetId(), fieldId,
                                   count ? 0 : p0, count ? 0 : params.p[1], number, text);
        if (status == kNotAvailable) return answer.SetNumber(0.0, kNotAvailable);
        return fieldId == 10145 || fieldId == 10149 ? answer.SetText(text) : answer.SetNumber(number, 0);
    }
    if (fieldId == 10153 || fieldId == 10154) {
        if (fieldId == 10154 && p0 < 0) return answer.SetNumber(0.0, kNotAvailable);
        double number = 0.0;
        const std::int32_t status = AnswerIndexMembership(
            GetNorgateIndexInfoTable(sourceId_), norgate_->AssetId(), params.text, fieldId, p0, number);
        return status ? answer.SetNumber(0.0, static_cast<std::int16_t>(status))
                      : answer.SetNumber(number, 0);
    }
    return norgate_->AnswerField(fieldId, params.text, answer);
}
