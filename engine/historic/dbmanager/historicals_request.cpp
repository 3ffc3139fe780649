#include "engine/historic/dbmanager/historicals_request.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "common/helpers/contract_text.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/historic/dbmanager/calc_registry.h"
#include "engine/historic/dbmanager/hist_symbol_answer.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/dbmanager/range_statistic.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/quotes/symbol_forms.h"

namespace {
constexpr std::int32_t kRequestCodePassCounters = 2003;

bool IsTextParameterField(std::int32_t fieldId) {
    return fieldId == 10139 || fieldId == 10153 || fieldId == 10154;
}

// The statuses of an answer that its calculator gave: a value, or a live quote that is missing,
// busy or initialising. A fresh answer (7) or one still being computed (207) waits for the pass.
bool IsCalculatorAnswer(std::int16_t status) {
    return status == 0 || status == 5 || status == 6 || status == 11;
}

// The row's date cell: a long, else 0.
std::int32_t RowDate(const CRequestArray& request, long row) {
    return request.GetCellType(2, row) == VT_I4 ? request.GetRowParam(row) : 0;
}
}  // namespace

bool IsAnswerStillToCome(std::int32_t status) {
    return status == 6 || status == 7 || status == 11 || status == 207;
}

// ---- CHistoricalsParamStore ----

CHistoricalsParamStore::CHistoricalsParamStore() {
    sets_.emplace_back();
    byHash_.emplace(HashOf(sets_.front()), 0);
}

std::size_t CHistoricalsParamStore::HashOf(const CHistoricalsJOV2SymbolInfoParams& params) {
    std::size_t hash = std::hash<std::int32_t>()(params.date);
    auto mix = [&hash](std::size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    for (std::int32_t value : params.p) mix(std::hash<std::int32_t>()(value));
    mix(params.isText ? 1 : 0);
    // The text counts only in a text set, the extended cells only in an intraday set, as in SameAs.
    if (params.isText) mix(std::hash<CString>()(params.text));
    mix(params.isIntraday ? 1 : 0);
    if (params.isIntraday)
        for (std::int32_t value : params.intraday) mix(std::hash<std::int32_t>()(value));
    return hash;
}

std::int32_t CHistoricalsParamStore::FindOrAdd(const CHistoricalsJOV2SymbolInfoParams& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t hash = HashOf(params);
    for (auto [it, end] = byHash_.equal_range(hash); it != end; ++it)
        if (sets_[static_cast<std::size_t>(it->second)].SameAs(params)) return it->second;
    sets_.push_back(params);
    const auto index = static_cast<std::int32_t>(sets_.size() - 1);
    sets_.back().index = index;
    byHash_.emplace(hash, index);
    return index;
}

bool CHistoricalsParamStore::At(std::int32_t index, CHistoricalsJOV2SymbolInfoParams& params) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || index >= static_cast<std::int32_t>(sets_.size())) return false;
    params = sets_[static_cast<size_t>(index)];
    return true;
}

std::int32_t CHistoricalsParamStore::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::int32_t>(sets_.size());
}

// ---- CHistoricalsJOV2SymbolInfoPerPeriod ----

CHistoricalsJOV2SymbolInfoPerPeriod::CHistoricalsJOV2SymbolInfoPerPeriod(std::int32_t date,
                                                                         CHistoricalsRequest& owner)
    : date_(date), owner_(owner) {}

bool CHistoricalsJOV2SymbolInfoPerPeriod::RegisterRow(long row, CRequestArray& request,
                                                      const CFieldCatalog* catalog) {
    const std::int32_t fieldId = request.GetFieldId(row);
    CHistoricalsJOV2SymbolInfoParams params;
    const bool intraday = owner_.GetLetter() == L'I';
    if (IsTextParameterField(fieldId) && !intraday) {
        params.isText = true;
        params.text = request.GetCellText(2, row);
        params.p[0] = request.GetCellInt(row, 3);
    } else {
        params.date = RowDate(request, row);
        const std::int32_t cells[5] = {request.GetCellInt(row, 3), request.GetCellInt(row, 4),
                                       request.GetCellInt(row, 5), request.GetCellInt(row, 6),
                                       request.GetCellInt(row, 7)};
        NormaliseParameters(IndicatorKindOf(catalog, fieldId), cells, params.p);
        // An intraday row names its bar by time, interval and trading hours in the extended cells.
        if (intraday) ReadIntradayCells(request, row, params);
    }
    const std::int32_t index = owner_.Params().FindOrAdd(params);
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fieldId)) << 32) |
                              static_cast<std::uint32_t>(index);
    const auto [at, created] = answers_.try_emplace(key);
    if (!created) AskCalculatorAgain(fieldId, params, at->second, catalog);
    PutFieldAnswer(request, row, at->second);
    return created;
}

void CHistoricalsJOV2SymbolInfoPerPeriod::AskCalculatorAgain(std::int32_t fieldId,
                                                             const CHistoricalsJOV2SymbolInfoParams& params,
                                                             CFieldAnswer& answer,
                                                             const CFieldCatalog* catalog) {
    const wchar_t letter = owner_.GetLetter();
    if (date_ != 0 || (letter != L'D' && letter != L'X') || !IsCalculatorAnswer(answer.status)) return;
    // Range statistics are computed over stored bars only; indicators have calculators.
    if (!catalog || !catalog->IsRangeField(fieldId) || CRangeStatistic::IsRangeStatistic(fieldId)) return;
    CHistoricalsJOV2SymbolInfo& info = owner_.Owner();
    CCalcRegistry* registry = info.GetCalcRegistry();
    if (info.GetDailyKey() == 0 || !registry) return;
    const std::shared_ptr<CCalcBase> calculator =
        registry->GetCalculator(info.GetDailyKey(), info.GetSymbol(), fieldId, params.p);
    if (!calculator) return;
    double value = 0.0;
    const std::int32_t result = calculator->GetValue(fieldId, 0, value);
    // A missing quote is told as such rather than as a value of 0; a busy one keeps the answer.
    if (result == CALC_OK) answer.SetNumber(value, CFieldAnswer::kAnswered);
    if (result == CALC_NO_QUOTE) answer.SetNumber(0.0, static_cast<std::int16_t>(CALC_NO_QUOTE));
}

bool CHistoricalsJOV2SymbolInfoPerPeriod::AnswerAll(CHistSymbolAnswer& context, bool statusFilter,
                                                    bool retryOnly) {
    CHistoricalsJOV2SymbolInfo& info = owner_.Owner();
    CString symbol = info.GetSymbol();
    if (info.GetSourceId() == 1031) symbol = AddUSExchangeSuffix(symbol);
    if (info.GetSourceId() == 1004) symbol = SplitContractText(symbol).Symbol;
    bool changed = false;
    for (auto& [key, answer] : answers_) {
        if (statusFilter && !IsAnswerStillToCome(answer.status)) continue;
        const auto fieldId = static_cast<std::int32_t>(key >> 32);
        CHistoricalsJOV2SymbolInfoParams params;
        owner_.Params().At(static_cast<std::int32_t>(key & 0xFFFFFFFF), params);
        if (date_ != 0)
            changed = context.AnswerAtDate(fieldId, symbol, date_, params, answer, retryOnly) || changed;
        else if (owner_.GetLetter() != L'I')
            changed = context.AnswerUndated(fieldId, symbol, params, answer) || changed;
        else  // an undated intraday field reads the live day
            changed = context.AnswerFromIntradayStore(fieldId, 0, params, answer) || changed;
    }
    return changed;
}

bool CHistoricalsJOV2SymbolInfoPerPeriod::HasRetryAnswer() const {
    for (const auto& [key, answer] : answers_)
        if (IsAnswerStillToCome(answer.status)) return true;
    return false;
}

void CHistoricalsJOV2SymbolInfoPerPeriod::CollectFieldIds(std::vector<std::int32_t>& fieldIds) const {
    for (const auto& [key, answer] : answers_) {
        const auto fieldId = static_cast<std::int32_t>(key >> 32);
        if (std::find(fieldIds.begin(), fieldIds.end(), fieldId) == fieldIds.end())
            fieldIds.push_back(fieldId);
    }
}

// ---- CHistoricalsRequest ----

CHistoricalsRequest::CHistoricalsRequest(CHistoricalsJOV2SymbolInfo& owner, wchar_t letter)
    : owner_(owner), letter_(letter) {}

std::int32_t CHistoricalsRequest::DateKeyOf(std::int32_t date) const {
    if (date <= 0) return date;
    if (letter_ == L'W') return date - ((date - 2) % 7 + 7) % 7;  // day 2 (1900-01-01) was a Monday
    if (letter_ == L'M') {
        const std::chrono::sys_days epoch = std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
        const std::chrono::year_month_day ymd(epoch + std::chrono::days(date));
        const std::chrono::sys_days first = std::chrono::sys_days(ymd.year() / ymd.month() / 1);
        return static_cast<std::int32_t>((first - epoch).count());
    }
    return date;
}

void CHistoricalsRequest::NoteDepth(std::int32_t dateOrOffset) {
    if (dateOrOffset > 0) {
        if (earliestDate_ == 0 || dateOrOffset < earliestDate_) earliestDate_ = dateOrOffset;
    } else if (deepestOffset_ == 0 || dateOrOffset < deepestOffset_) {
        deepestOffset_ = dateOrOffset;
    }
}

CHistoricalsJOV2SymbolInfoPerPeriod& CHistoricalsRequest::GetDateEntry(std::int32_t date, bool& created) {
    auto& slot = entries_[date];
    created = !slot;
    if (created) {
        slot = std::make_unique<CHistoricalsJOV2SymbolInfoPerPeriod>(date, *this);
        if (date != 0) NoteDepth(date);
    }
    return *slot;
}

bool CHistoricalsRequest::RegisterRows(CRequestArray& request, const CFieldCatalog* catalog) {
    bool news = false;
    std::int32_t previousDate = RowDate(request, 1);
    bool created = false;
    CHistoricalsJOV2SymbolInfoPerPeriod* entry = &GetDateEntry(DateKeyOf(previousDate), created);
    news = created;
    const wchar_t depthLetter = letter_ == L'X' ? L'D' : letter_;
    for (long row = 1; request.GetFieldId(row) != -1; ++row) {
        const std::int32_t date = RowDate(request, row);
        if (date != previousDate) {
            previousDate = date;
            entry = &GetDateEntry(DateKeyOf(date), created);
            news = news || created;
        }
        if (!entry->RegisterRow(row, request, catalog)) continue;
        news = true;
        const std::int32_t needed = jov::historic::RequiredHistory(
            request.GetFieldId(row), depthLetter, date, request.GetCellInt(row, 3),
            request.GetCellInt(row, 4), request.GetCellInt(row, 5), request.GetCellInt(row, 6));
        // An undated row of the bar periods wants the symbol fetched at all, its latest bar, as an
        // answer at once asks: otherwise a symbol asked only undated fields would never be fetched.
        NoteDepth(date == 0 && needed == 0 && depthLetter != L'I' ? -1 : needed);
    }
    return news;
}

bool CHistoricalsRequest::AnswerFromDatabase(CHistDataTables& tables, CVDBRecHistSymbol& symbol,
                                             bool statusFilter, bool retryOnly, const CFieldCatalog* catalog,
                                             CDateIndex* periodStore) {
    if (letter_ == L'X' || letter_ == L'D') owner_.SetDailyKey(symbol.GetPeriodKey(L'D'));
    CHistSymbolAnswer context(tables, symbol, letter_ == L'X' ? L'D' : letter_, catalog, periodStore);
    // The entries answered: all, or with the status filter those with an answer still to come
    // (a symbol asked again and again reads only what it has not answered yet).
    std::vector<CHistoricalsJOV2SymbolInfoPerPeriod*> answering;
    for (auto& [date, entry] : entries_)
        if (!statusFilter || entry->HasRetryAnswer()) answering.push_back(entry.get());
    // The dated entries are ordered: their bars are read in one go (one entry too: a single
    // bar read beats selecting all the symbol's bars).
    std::vector<CHistoricalsJOV2SymbolInfoPerPeriod*> dated;
    for (CHistoricalsJOV2SymbolInfoPerPeriod* entry : answering)
        if (entry->GetDate() > 0) dated.push_back(entry);
    if (!dated.empty()) {
        std::vector<std::int32_t> fieldIds;
        for (CHistoricalsJOV2SymbolInfoPerPeriod* entry : dated) entry->CollectFieldIds(fieldIds);
        context.Prefetch(dated.front()->GetDate(), dated.back()->GetDate(), fieldIds);
    }
    bool changed = false;
    for (CHistoricalsJOV2SymbolInfoPerPeriod* entry : answering)
        changed = entry->AnswerAll(context, statusFilter, retryOnly) || changed;
    if (changed) ++passCounter_;
    return changed;
}

// ---- CHistoricalsJOV2SymbolInfo ----

CHistoricalsJOV2SymbolInfo::CHistoricalsJOV2SymbolInfo(const CString& symbol, CHistSymbolInfoList* list,
                                                       std::int32_t sourceId)
    : symbol_(symbol), sourceId_(sourceId), list_(list) {}

int CHistoricalsJOV2SymbolInfo::SlotOf(wchar_t letter) {
    switch (letter) {
        case L'D':
            return 0;
        case L'W':
            return 1;
        case L'M':
            return 2;
        case L'I':
            return 3;
        default:
            return 4;
    }
}

CHistoricalsRequest* CHistoricalsJOV2SymbolInfo::GetPeriodRequest(wchar_t letter) const {
    return requests_[SlotOf(letter)].get();
}

CHistoricalsRequest* CHistoricalsJOV2SymbolInfo::GetOrCreatePeriodRequest(wchar_t letter,
                                                                          bool firstRowHasDate) {
    // Daily requests without a date share the undated request with every other letter.
    const wchar_t key = (letter == L'D' && !firstRowHasDate) ? L'X' : letter;
    auto& slot = requests_[SlotOf(key)];
    if (!slot) slot = std::make_unique<CHistoricalsRequest>(*this, SlotOf(key) == 4 ? L'X' : key);
    return slot.get();
}

bool CHistoricalsJOV2SymbolInfo::RegisterRequest(wchar_t letter, CRequestArray& request,
                                                 const CFieldCatalog* catalog) {
    std::lock_guard<CSymbolEntryLock> lock(mutex_);
    if (request.GetRequestCode() == kRequestCodePassCounters) {
        int cell = 1;
        for (int slot : {0, 1, 2, 4, 3})
            request.SetCellInt(cell++, 1, requests_[slot] ? requests_[slot]->GetPassCounter() : 0);
        return false;
    }
    lastRequestTime_ = jov::historic::LocalNow();
    ++requestCount_;
    if (symbolStatus_ != -1) {
        request.SetStatus(static_cast<SHORT>(symbolStatus_));
        return false;
    }
    CHistoricalsRequest* periodRequest = GetOrCreatePeriodRequest(letter, RowDate(request, 1) != 0);
    if (!periodRequest->RegisterRows(request, catalog) && !storeRefused_) return false;
    needsProcessing_ = true;
    return true;
}

CCalcRegistry* CHistoricalsJOV2SymbolInfo::GetCalcRegistry() const {
    return list_ ? list_->GetCalcRegistry() : nullptr;
}

void CHistoricalsJOV2SymbolInfo::RaisePassCounters() {
    std::lock_guard<CSymbolEntryLock> lock(mutex_);
    for (auto& request : requests_)
        if (request) request->RaisePassCounter();
}

void CHistoricalsJOV2SymbolInfo::RefreshDataCalls() {
    RaisePassCounters();
    if (list_) list_->PostDataChanged();
}
