#include "engine/quotes/day_quote.h"

#include <algorithm>

#include "common/client/request_array.h"
#include "common/helpers/contract_text.h"
#include "common/settings/source_ids.h"
#include "common/settings/source_list.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/quotes/quote_settings.h"
#include "engine/quotes/quote_stream.h"
#include "engine/quotes/symbol_forms.h"
#include "platform/win/archive.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNAMIC(CDayQuote, CObject)

namespace {

const CString kDeleteAll = L"***";
const CString kResetConnection = L"RESETCONNECTION";
const CString kDeleteProcessed = L": jovDelete processed";
const CString kErrorSymbol = L"!ERROR!";

constexpr std::int32_t kOptionIQFeedWanted = 111;
constexpr std::int32_t kOptionIQFeedState = 114;
constexpr std::int32_t kOptionTdaUpdateFrequency = 273;
constexpr std::int32_t kOptionTdaToken = 270;
constexpr std::int32_t kOptionTdaStreamSpeed = 276;
constexpr std::int32_t kOptionTdaSnapUpdateFrequency = 279;

bool OrderedBefore(const CQuote2* a, const CQuote2* b) { return a->GetSymbol().str() < b->GetSymbol().str(); }

// The store-day-data option that decides whether a source's set is saved; 0 for sources that
// are always saved.
std::int32_t StoreDayDataOption(int sourceId) {
    switch (sourceId) {
        case 1:
            return 172;
        case 2:
            return 222;
        case 3:
            return 210;
        case 5:
        case 20:
            return 238;
        case 6:
            return 175;
        case 7:
            return 171;
        case 8:
            return 174;
        case 9:
        case 12:
            return 173;
        case 11:
        case 14:
            return 241;
        case 13:
        case 22:
            return 410;
        case 16:
        case 21:
            return 255;
        case 17:
            return 258;
        case 18:
        case 19:
            return 312;
        default:
            return 0;
    }
}

}  // namespace

CDayQuote::CDayQuote(int sourceId, CDayQuoteThread* owner, HWND notifyWindow, NoStream)
    : sourceName_(QuoteSourceName(sourceId)), sourceId_(sourceId), owner_(owner) {
    (void)notifyWindow;
    if (IQuoteSettings* settings = GetQuoteSettings()) {
        if (const CSourceList::Entry* entry = settings->GetRealtimeSources().FindById(sourceId)) {
            sourceCode_ = entry->code;
        }
    }
    symbols_.reserve(2001);
}

CDayQuote::CDayQuote(int sourceId, CDayQuoteThread* owner, HWND notifyWindow)
    : CDayQuote(sourceId, owner, notifyWindow, NoStream{}) {
    StartStream(notifyWindow);
}

void CDayQuote::StartStream(HWND notifyWindow) {
    if (sourceId_ == 7) {
        SetQuoteLongOption(kOptionIQFeedWanted, 1);
        SetQuoteLongOption(kOptionIQFeedState, 1);
    }
    QuoteStreamFactory factory = FindQuoteStreamClass(sourceId_);
    if (!factory) return;
    stream_ = factory(*this);
    if (!stream_) return;
    streamThreadId_ = stream_->GetThreadId();
    stream_->SetUp(notifyWindow, kQuoteSetStreamTag, sourceId_);
    stream_->Resume();
}

CDayQuote::~CDayQuote() {
    // Records still held by a thread that was never stopped cannot be left to it any more:
    // the thread object goes with the day-quote thread before the sets are deleted.
    for (auto& [key, record] : symbols_) delete record;
    symbols_.clear();
    ordered_.clear();
}

IQuoteStream* CDayQuote::ReleaseStream() {
    IQuoteStream* stream = stream_;
    stream_ = nullptr;
    return stream;
}

CString CDayQuote::KeyOf(int sourceId, const CString& symbol) {
    if (sourceId == 8) return SplitContractText(symbol).Text;
    if (sourceId == 16 || sourceId == 21) return AddUSExchangeSuffix(symbol);
    return symbol;
}

int CDayQuote::SymbolCap(int sourceId) {
    switch (sourceId) {
        case 1:
            return 600;
        case 9: {
            const std::int32_t minutes = QuoteLongOption(kOptionTdaUpdateFrequency);
            if (minutes < 2) return 500;
            if (!QuoteStringOption(kOptionTdaToken).IsEmpty() &&
                QuoteLongOption(kOptionTdaStreamSpeed) <= 5) {
                return 500;
            }
            return minutes < 10 ? 1000 : minutes < 20 ? 2000 : 3000;
        }
        case 12: {
            const std::int32_t minutes = QuoteLongOption(kOptionTdaSnapUpdateFrequency);
            if (minutes < 2) return 500;
            if (minutes < 10) return 1000;
            if (minutes < 20) return 2000;
            return minutes < 240 ? 3000 : 5000;
        }
        case 11:
        case 14:
        case 13:
        case 22:
            return 20000;
        default:
            return -1;
    }
}

CQuote2* CDayQuote::Find(const CString& key) const {
    auto found = symbols_.find(key.str());
    return found == symbols_.end() ? nullptr : found->second;
}

void CDayQuote::Insert(CQuote2* record) {
    symbols_[record->GetSymbol().str()] = record;
    ordered_.insert(std::upper_bound(ordered_.begin(), ordered_.end(), record, OrderedBefore), record);
}

void CDayQuote::RemoveFromOrder(CQuote2* record) {
    auto [first, last] = std::equal_range(ordered_.begin(), ordered_.end(), record, OrderedBefore);
    auto found = std::find(first, last, record);
    if (found != last) {
        ordered_.erase(found);
    } else {
        std::erase(ordered_, record);
    }
}

void CDayQuote::AttachToStream(CQuote2* record) {
    if (!stream_) return;
    record->streamThreadId = streamThreadId_;
    stream_->AttachQuote(record);
}

bool CDayQuote::AddSymbol(const CString& symbol, int* status) {
    if (status) *status = 0;
    const int cap = SymbolCap(sourceId_);
    if (cap >= 0 && static_cast<int>(symbols_.size()) > cap) {
        if (status) *status = kStatusTooManySymbols;
        return false;
    }
    if (int refusal = GetInvalidSymbolCharacters(symbol, sourceId_); refusal != kSymbolAccepted) {
        if (status) *status = refusal;
        return false;
    }
    auto* record = new CQuote2(counters_, sourceId_);
    record->SetSymbol(symbol);
    record->streamThreadId = streamThreadId_;
    Insert(record);
    AttachToStream(record);
    return true;
}

void CDayQuote::LogToSource(const CString& text) const {
    if (CStatusItem* log = GetStatusLog(sourceId_)) log->AddLine(text, false);
}

void CDayQuote::AnswerRequest(CRequestArray& request) {
    CSingleLock guard(&lock_, TRUE);
    const LONG field = request.GetFieldId(1);
    if (field == kFieldSymbolCount) {
        request.SetAnswerNumber(1, GetSymbolCount());
        return;
    }
    if (field == kFieldUninitialisedCount) {
        request.SetAnswerNumber(1, GetUninitialisedCount());
        return;
    }
    if (field == kFieldAccountRefresh) {
        accountRefresh_.store(true);
        if (stream_) stream_->RequestAccountRefresh();
        return;
    }
    const CString symbol = request.GetSymbol();
    if (field == kFieldDelete && symbol == kResetConnection) {
        CQuoteEngineLinks links = GetQuoteEngineLinks();
        if (links.restartStream) links.restartStream(sourceId_);
        return;
    }
    if (sourceId_ == 19) {
        CQuoteEngineLinks links = GetQuoteEngineLinks();
        if (!links.fmpUpdaterReady || !links.fmpUpdaterReady()) return;
    }
    const CString key = KeyOf(sourceId_, symbol);
    CQuote2* record = Find(key);
    if (!record) {
        if (field == kFieldDelete && symbol == kDeleteAll) {
            LogToSource(symbol + kDeleteProcessed);
            DeleteSymbols({kDeleteAll});
        } else {
            int status = 0;
            if (!AddSymbol(key, &status)) {
                if (status != 0) request.SetStatus(static_cast<short>(status));
                return;
            }
        }
        record = Find(key);
        if (!record) return;
    }
    if (field == kFieldDelete) {
        LogToSource(symbol + kDeleteProcessed);
        DeleteSymbols({key});
        return;
    }
    record->FillRequest(request);
    // A record that waits for its first data says why it will not come while the source knows.
    if (request.GetStatus() == kAnswerNoDataYet && stream_)
        if (const short status = stream_->NotServingStatus()) request.SetStatus(status);
}

void CDayQuote::Remove(CQuote2* record, int& busy) {
    RemoveFromOrder(record);
    record->removed = 1;
    counters_[0].fetch_sub(1);
    if (!record->HasSeenFirstUpdate()) counters_[1].fetch_sub(1);
    // The windows that follow the record hear of its removal now, also when the streaming
    // thread frees it later: they must not wait on a record the set no longer keeps.
    if (record->HasViews()) record->NotifyViewsOfRemoval();
    if (record->IsHeldByStream()) {
        ++busy;
        return;
    }
    record->intradayBackfillPending = 0;
    record->historyBackfillPending = 0;
    delete record;
}

void CDayQuote::DeleteSymbols(const std::vector<CString>& list) {
    if (list.empty()) return;
    CSingleLock guard(&lock_, TRUE);
    int busy = 0;
    for (const CString& entry : list) {
        if (entry == kDeleteAll) {
            for (auto& [key, record] : symbols_) Remove(record, busy);
            symbols_.clear();
            ordered_.clear();
            continue;
        }
        auto found = symbols_.find(entry.str());
        if (found == symbols_.end()) continue;
        CQuote2* record = found->second;
        symbols_.erase(found);
        Remove(record, busy);
    }
    if (busy > 0 && stream_) stream_->FreeDroppedQuotes(busy);
}

bool CDayQuote::SerializeQuotes(CArchive& ar, int version) {
    CSingleLock guard(&lock_, TRUE);
    if (ar.IsStoring()) {
        std::vector<CQuote2*> saved;
        for (auto& [key, record] : symbols_) {
            if (record->GetStatus() != kQuoteStatusNotFound) saved.push_back(record);
        }
        ar << static_cast<int>(saved.size());
        for (CQuote2* record : saved) record->Serialize(ar, version, sourceName_);
        return true;
    }
    int count = 0;
    ar >> count;
    bool intact = true;
    for (int i = 0; i < count; ++i) {
        auto* record = new CQuote2(counters_, sourceId_);
        record->streamThreadId = streamThreadId_;
        record->Serialize(ar, version, sourceName_);
        const CString& symbol = record->GetSymbol();
        if (symbol == kErrorSymbol || symbol.IsEmpty()) {
            // The record takes itself out of the counters again as it goes.
            int busy = 0;
            Remove(record, busy);
            intact = false;
            break;
        }
        if (CQuote2* earlier = Find(symbol)) {
            // The same symbol twice in one set: the later record replaces the earlier one.
            int busy = 0;
            symbols_.erase(symbol.str());
            Remove(earlier, busy);
            if (busy > 0 && stream_) stream_->FreeDroppedQuotes(busy);
        }
        Insert(record);
        AttachToStream(record);
    }
    if (stream_) stream_->RequestPass();
    return intact;
}

bool CDayQuote::ShouldSave() const {
    {
        CSingleLock guard(&lock_, TRUE);
        if (symbols_.empty()) return false;
    }
    const std::int32_t option = StoreDayDataOption(sourceId_);
    return option == 0 || QuoteLongOption(option) == 1;
}

CString CDayQuote::ViewKey(const CString& symbol) const {
    if (sourceCode_ == L"B") return SplitContractText(symbol).Text;
    if (sourceCode_ == L"6" || sourceCode_ == L"e") return AddUSExchangeSuffix(symbol);
    return symbol;
}

CQuote2* CDayQuote::FindViewRecord(const CString& symbol) const {
    return symbol.IsEmpty() ? nullptr : Find(ViewKey(symbol));
}

CQuote2* CDayQuote::AttachView(const CString& symbol, HWND view) {
    if (symbol.IsEmpty()) return nullptr;
    const CString key = ViewKey(symbol);
    CSingleLock guard(&lock_, TRUE);
    CQuote2* record = Find(key);
    if (!record && AddSymbol(key, nullptr)) record = Find(key);
    if (record) record->AttachView(view);
    return record;
}

void CDayQuote::DetachView(const CString& symbol, HWND view) {
    CSingleLock guard(&lock_, TRUE);
    if (CQuote2* record = FindViewRecord(symbol)) record->DetachView(view);
}

void CDayQuote::ListSymbols(CString& out) const {
    CSingleLock guard(&lock_, TRUE);
    for (const auto& [key, record] : symbols_) {
        out += record->GetSymbol();
        out += L"\n";
    }
}

void CDayQuote::ForEachRecord(const std::function<void(CQuote2&)>& fn) const {
    CSingleLock guard(&lock_, TRUE);
    for (const auto& [key, record] : symbols_) fn(*record);
}
