#include "engine/quotes/quote2.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "common/helpers/contract_text.h"
#include "engine/core/date_helpers.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/quote_settings.h"
#include "engine/quotes/symbol_forms.h"
#include "platform/win/window.h"

namespace {

constexpr int kFieldName = 112;
constexpr int kFieldLastUpdate = 135;

constexpr int kTextFieldIds[CQuote2::kTextFieldCount] = {112, 113, 144, 166, 183, 184, 187, 270,
                                                         299, 300, 301, 302, 331, 332, 333, 334,
                                                         335, 336, 337, 351, 352, 353, 354, 355};

constexpr std::int32_t kOptionYahooPseudoHistory = 128;

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// Field ids answered from a value slot (0 when the layout has none).
bool IsNumericQuoteField(int id) {
    return InRange(id, 100, 111) || InRange(id, 114, 118) || InRange(id, 120, 126) || InRange(id, 128, 135) ||
           InRange(id, 138, 143) || InRange(id, 145, 165) || InRange(id, 167, 182) || InRange(id, 185, 186) ||
           InRange(id, 188, 197) || InRange(id, 204, 211) || InRange(id, 213, 218) || InRange(id, 223, 269) ||
           InRange(id, 271, 298) || InRange(id, 303, 330) || InRange(id, 338, 350) || InRange(id, 356, 370) ||
           id == 377 || id == 1029 || id == 1030;
}

bool IsIntradayFieldId(int id) {
    IQuoteSettings* settings = GetQuoteSettings();
    const CFieldCatalog* catalog = settings ? settings->GetFieldCatalog() : nullptr;
    return catalog && catalog->IsIntradayField(id);
}

}  // namespace

double EpochToOleDate(double epoch) { return UnixTimeToOleDate(epoch); }

void AddPseudoHistoryBar(CPseudoHistory& block, double date, double open, double close, double high,
                         double low, double volume, bool& changed) {
    if (date == 0) return;
    auto& v = block.values;
    if (std::floor(date) != std::floor(v[CPseudoHistory::kDate][0])) {
        changed = true;
        for (int row = CPseudoHistory::kRows - 1; row >= 1; --row) {
            if (v[CPseudoHistory::kDate][row - 1] == 0) continue;
            for (int column = 0; column < CPseudoHistory::kColumns; ++column)
                v[column][row] = v[column][row - 1];
        }
        v[CPseudoHistory::kDate][0] = date;
        v[CPseudoHistory::kOpen][0] = open;
        v[CPseudoHistory::kClose][0] = close;
        v[CPseudoHistory::kHigh][0] = high;
        v[CPseudoHistory::kLow][0] = low;
        v[CPseudoHistory::kVolume][0] = volume;
        return;
    }
    if (date > v[CPseudoHistory::kDate][0]) {
        v[CPseudoHistory::kDate][0] = date;
        changed = true;
    }
    const std::pair<int, double> prices[] = {{CPseudoHistory::kOpen, open},
                                             {CPseudoHistory::kClose, close},
                                             {CPseudoHistory::kHigh, high},
                                             {CPseudoHistory::kLow, low}};
    for (auto [column, value] : prices) {
        if (value != 0 && value != v[column][0]) {
            v[column][0] = value;
            changed = true;
        }
    }
    if (volume != 0 && volume > v[CPseudoHistory::kVolume][0]) {
        v[CPseudoHistory::kVolume][0] = volume;
        changed = true;
    }
}

namespace {
std::uint64_t NextQuoteIdentity() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

CQuote2::CQuote2(std::atomic<std::int32_t>* counters, int sourceId)
    : layout_(&CQuoteLayout::ForSource(sourceId)),
      sourceId_(sourceId),
      identity_(NextQuoteIdentity()),
      counters_(counters) {
    if (layout_->SlotCount() > 0)
        values_ = std::make_unique<double[]>(static_cast<size_t>(layout_->SlotCount()));
    if (counters_) {
        counters_[0].fetch_add(1);
        counters_[1].fetch_add(1);
    }
}

CQuote2::~CQuote2() = default;

int CQuote2::TextIndex(int fieldId) {
    const int* end = std::end(kTextFieldIds);
    const int* found = std::find(std::begin(kTextFieldIds), end, fieldId);
    return found == end ? -1 : static_cast<int>(found - std::begin(kTextFieldIds));
}

double* CQuote2::GetValueSlot(int fieldId) {
    int slot = layout_->SlotOf(fieldId);
    return slot < 0 ? nullptr : &values_[static_cast<size_t>(slot)];
}

const double* CQuote2::GetValueSlot(int fieldId) const {
    int slot = layout_->SlotOf(fieldId);
    return slot < 0 ? nullptr : &values_[static_cast<size_t>(slot)];
}

CString CQuote2::GetText(int fieldId) const {
    int index = TextIndex(fieldId);
    if (index < 0) return CString();
    std::lock_guard<std::mutex> guard(lock_);
    return texts_[index];
}

bool CQuote2::IsTextEmpty(int fieldId) const {
    const int index = TextIndex(fieldId);
    if (index < 0) return true;
    return (filledTexts_.load(std::memory_order_acquire) & (1u << index)) == 0;
}

void CQuote2::SetSymbol(const CString& text) {
    symbol_ = text;
    identity_.store(NextQuoteIdentity(), std::memory_order_release);
    bool changed = false;
    if (sourceId_ == 8) {
        ContractTextParts parts = SplitContractText(text);
        SetText(113, parts.RawExchange, changed);
        SetText(166, parts.SecType, changed);
        SetText(187, parts.Currency, changed);
        isForex = parts.RawExchange == L"IDEAL" || parts.RawExchange == L"IDEALPRO";
    } else if (sourceId_ == 9 || sourceId_ == 12) {
        assetKind = 0;
        int length = text.GetLength();
        if (text.Find(L'_') >= 0) {
            assetKind = 1;
            isOption = 1;
        } else if (length > 0 && text[0] == L'/') {
            assetKind = length <= 5 ? 2 : 4;
        } else if (length > 0 && text[0] == L'.') {
            assetKind = 4;
        } else if (length == 7 && text[3] == L'/') {
            assetKind = 3;
        }
    } else if (sourceId_ == 11 || sourceId_ == 14) {
        assetKind = ClassifySymbolType(text);
        switch (assetKind) {
            case kSymbolKindOption:
                schwabAssetClass = 4;
                isOption = 1;
                break;
            case kSymbolKindFuture:
                schwabAssetClass = 5;
                break;
            case kSymbolKindForex:
                schwabAssetClass = 2;
                break;
            case kSymbolKindFutureOption:
                schwabAssetClass = 6;
                break;
            default:
                schwabAssetClass = 0;
                break;
        }
    }
    if (sourceId_ == 1 && QuoteLongOption(kOptionYahooPseudoHistory) == 1) {
        std::lock_guard<std::mutex> guard(lock_);
        pseudoHistory_ = std::make_unique<CPseudoHistory>();
    }
}

void SetQuoteName(CQuote2& record, const CString& name) {
    bool changed = false;
    record.SetText(kFieldName, name, changed);
}

void CQuote2::SetText(int fieldId, const CString& text, bool& changed) {
    int index = TextIndex(fieldId);
    if (index < 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (texts_[index] != text) {
        texts_[index] = text;
        const std::uint32_t bit = 1u << index;
        if (text.IsEmpty())
            filledTexts_.fetch_and(~bit, std::memory_order_release);
        else
            filledTexts_.fetch_or(bit, std::memory_order_release);
        changed = true;
        NoteQuoteChange();
    }
}

void CQuote2::NoteVeryFirstUpdate() {
    std::int32_t expected = 0;
    if (firstUpdateSeen_.compare_exchange_strong(expected, 1) && counters_) counters_[1].fetch_sub(1);
}

bool CQuote2::MarkNotFound() {
    if (GetStatus() == kQuoteStatusNotFound || layout_->SlotCount() == 0) return false;
    double now = GetLocalNow();
    if (std::floor(LoadSlot(kSlotLastUpdate)) == std::floor(now)) return false;
    SetStatus(kQuoteStatusNotFound);
    StoreSlot(kSlotLastUpdate, now);
    return IsRequested();
}

bool CQuote2::BlockAsNotFound() {
    if (GetStatus() == kQuoteStatusNotFound) return false;
    return SetNotFoundNow();
}

bool CQuote2::SetNotFoundNow() {
    if (GetStatus() != kQuoteStatusNotFound) SetStatus(kQuoteStatusNotFound);
    if (layout_->SlotCount() > 0) StoreSlot(kSlotLastUpdate, GetLocalNow());
    return IsRequested();
}

void CQuote2::MarkUpdatedNow() { MarkUpdatedAt(GetLocalNow()); }

void CQuote2::StampUpdate(bool& changed) { StampUpdate(changed, GetLocalNow()); }

void CQuote2::NotifyAttachedViews() {
    if (!hasViews_.load() || removed.load() || layout_->SlotCount() == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    double lastUpdate = LoadSlot(kSlotLastUpdate);
    if (lastAlertTime_ - lastUpdate >= -0.00001) return;
    for (const CAttachedView& view : attachedViews_) {
        ::PostMessage(view.window, kMsgQuoteUpdated, reinterpret_cast<WPARAM>(this), 0);
    }
    lastAlertTime_ = lastUpdate;
}

bool CQuote2::CompleteUpdate(bool changed) {
    StampUpdate(changed);
    FinishUpdate(changed);
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}

void CQuote2::AddCurrentTickToArray() {
    // A backfill being appended holds the array; the tick waits for it.
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(intradayLock_);
            if (!intradayArray_) return;
            if (!intradayArray_->busy.load(std::memory_order_acquire)) {
                intradayArray_->AddTick(LoadSlot(kSlotTradeTime), LoadSlot(kSlotBid), LoadSlot(kSlotAsk),
                                        static_cast<long>(LoadSlot(kSlotBidSize)),
                                        static_cast<long>(LoadSlot(kSlotAskSize)), LoadSlot(kSlotPrice),
                                        static_cast<long>(LoadSlot(kSlotLastSize)), LoadSlot(kSlotVolume), 0,
                                        0, 0, 0, 0, 0);
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void CQuote2::FeedIntradayAndHistory(bool feedsArray) {
    const double tradeTime = LoadSlot(kSlotTradeTime), price = LoadSlot(kSlotPrice);
    const double volume = LoadSlot(kSlotVolume), lastSize = LoadSlot(kSlotLastSize);
    if (feedsArray) AddCurrentTickToArray();
    if (IsHistoryRequested()) {
        if (!intradayManager_.load()) OpenIntradayManager();
        if (IQuoteIntradayHistory* manager = intradayManager_.load()) {
            manager->AddTick(tradeTime, price, static_cast<long>(lastSize), volume);
        }
    }
    RecordExtraHistory(price, LoadSlot(kSlotBid), LoadSlot(kSlotAsk));
}

void CQuote2::FillRequest(CRequestArray& request) {
    const int status = GetStatus();
    if (status == kQuoteStatusNotFound) {
        request.SetStatus(kAnswerNotFound);
        return;
    }
    requested_.store(true, std::memory_order_release);
    const LONG marker = request.GetRow1Param();
    if (status == kQuoteStatusNew) {
        request.SetStatus(kAnswerNoDataYet);
        SetIntradayForFirstRow(request, marker);
        return;
    }
    FillRows(request, marker);
}

void CQuote2::SetIntradayForFirstRow(CRequestArray& request, LONG marker) {
    LONG first = request.GetFieldId(1);
    if (first < 0 || !IsIntradayFieldId(first)) return;
    if (marker != kIntradayHistoryMarker) {
        StartIntradayArray();
    } else if (!IsHistoryRequested()) {
        RequestHistoryBackfill();
    }
}

void CQuote2::FillRows(CRequestArray& request, LONG marker) {
    for (int row = 1;; ++row) {
        const LONG id = request.GetFieldId(row);
        if (id == -1) break;
        if (IsIntradayFieldId(id)) {
            if (marker == kIntradayHistoryMarker) {
                RequestHistoryBackfill();
                continue;
            }
            StartIntradayArray();
            std::lock_guard<std::mutex> guard(intradayLock_);
            if (intradayArray_) {
                row = std::max(row, intradayArray_->ExportToRequest(request, row));
            } else {
                request.SetAnswerShort(row, kAnswerFieldNotAvailable);
            }
            continue;
        }
        if (IsNumericQuoteField(id)) {
            if (id == kFieldLastUpdate && !lastUpdateAsked_.load(std::memory_order_relaxed))
                lastUpdateAsked_.store(true, std::memory_order_release);
            request.SetAnswerNumber(row, GetValue(id));
        } else if (int index = TextIndex(id); index >= 0) {
            request.SetAnswerText(row, GetText(id));
        } else if (InRange(id, 198, 203)) {
            const LONG n = request.GetRowParam(row);
            std::lock_guard<std::mutex> guard(lock_);
            if (pseudoHistory_ && n >= -5 && n <= 0) {
                request.SetAnswerNumber(row, pseudoHistory_->values[id - 198][-n]);
            } else {
                request.SetAnswerShort(row, kAnswerFieldNotAvailable);
            }
        } else if (InRange(id, 371, 376)) {
            AnswerExtraHistory(request, row);
        } else {
            request.SetAnswerShort(row, kAnswerFieldNotAvailable);
        }
    }
}

COleVariant CQuote2::GetGridValue(int fieldId) const {
    const CFx* entry = catalog_ ? catalog_->GetFieldDef(fieldId) : nullptr;
    if (entry && entry->valueKind != 0) return COleVariant(GetValue(fieldId));
    return COleVariant(fieldId == 1000 ? symbol_ : GetText(fieldId));
}

bool CQuote2::HasPseudoHistory() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pseudoHistory_ != nullptr;
}

CPseudoHistory CQuote2::GetPseudoHistory() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pseudoHistory_ ? *pseudoHistory_ : CPseudoHistory();
}

void CQuote2::AddPseudoHistoryBar(double date, double open, double close, double high, double low,
                                  double volume, bool& changed) {
    std::lock_guard<std::mutex> guard(lock_);
    if (pseudoHistory_) ::AddPseudoHistoryBar(*pseudoHistory_, date, open, close, high, low, volume, changed);
}

void CQuote2::AttachView(HWND window) {
    std::lock_guard<std::mutex> guard(lock_);
    attachedViews_.push_back(CAttachedView{window});
    hasViews_.store(true);
}

void CQuote2::DetachView(HWND window) {
    std::lock_guard<std::mutex> guard(lock_);
    attachedViews_.remove_if([window](const CAttachedView& view) { return view.window == window; });
    hasViews_.store(!attachedViews_.empty());
}

void CQuote2::NotifyViewsOfRemoval() {
    std::lock_guard<std::mutex> guard(lock_);
    for (const CAttachedView& view : attachedViews_) ::PostMessage(view.window, kMsgQuoteUpdated, 0, 0);
}
