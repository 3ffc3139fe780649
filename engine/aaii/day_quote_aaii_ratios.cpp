// The derived-ratio answer of an AAII set and the reading of the ratios' inputs.
#include <cmath>
#include <cstdlib>

#include "common/client/request_array.h"
#include "engine/aaii/aaii_derived_ratios.h"
#include "engine/aaii/day_quote_aaii.h"

// Reads for the company that LoadCompany made current; without one, or without a table, it returns
// 0 before any read. The period is used as given, and one above a periodic entry's maximum counts
// as missing.
double CDayQuoteAAII::GetFieldValue(const CString& name, int period, bool& missing) {
    const CAAIIField* field = FindField(name);
    if (!field || (field->IsPeriodic() && period > field->GetMaxPeriod())) {
        missing = true;
        return 0;
    }
    CAAIIDBConnect* table = TableOf(*field);
    if (!table || !currentCompany_) return 0;
    double value = 0;
    table->ReadNumber(currentCompany_->slots[table->GetKeySlot()], *field, period, value, missing);
    return value;
}

void CDayQuoteAAII::AnswerDerivedRatio(CRequestArray& request, LONG row) {
    CString name = request.GetCellText(2, row);
    name.MakeUpper();
    const int period = std::abs(static_cast<int>(request.GetCellInt(row, 3)));
    LoadCompany();

    CString suffix;
    // A name such as JOVABCQ_X splits into the key JOVABC and the suffix Q_X; without one of the
    // three endings the whole name is the key.
    for (const wchar_t* candidate : {L"12M", L"Q_X", L"Y_X"}) {
        if (name.Right(3) == candidate) {
            suffix = candidate;
            break;
        }
    }
    const CString key = suffix.IsEmpty() ? name : name.Left(name.GetLength() - 3);
    const AAIIRatioDefinition* ratio = FindAAIIRatio(key);
    if (!ratio) {
        request.SetAnswerShort(row, kStatusError);
        return;
    }
    const bool ruleHolds = AAIISuffixRuleHolds(ratio->rule, suffix, period);
    if (request.GetFieldId(row) == kFieldAAIIDescription) {
        // Only a late ratio refuses a description when the suffix rule is broken; the others give
        // theirs with any suffix and period. A value needs the rule in both cases.
        if (ratio->late && !ruleHolds)
            request.SetAnswerShort(row, kStatusError);
        else
            request.SetAnswerText(row, ratio->description);
        return;
    }
    if (!ruleHolds) {
        request.SetAnswerShort(row, kStatusError);
        return;
    }
    // A ratio of no database or of no company would be a made-up number: answer as the plain
    // fields do.
    if (databaseMissing_) {
        request.SetAnswerShort(row, kStatusError);
        return;
    }
    if (currentCompany_->slots[CAAIILoadedData::kTicker] == kAAIINotFound) {
        request.SetAnswerShort(row, kStatusNotAvailable);
        return;
    }
    CAAIIRatioInputs inputs(*this, suffix, period);
    const double value = ratio->compute(inputs);
    // Missing inputs count as 0, so a ratio that divides 0 by 0 yields NaN, which goes out as the
    // text NA.
    if (std::isnan(value))
        request.SetAnswerText(row, L"NA");
    else
        request.SetAnswerNumber(row, value);
}
