#include "rtd-bridge/bridge_shared_state.h"

#include "common/client/request_array.h"
#include "common/client/settings_counter_request.h"
#include "platform/win/messages.h"
#include "platform/win/tick_count.h"
#include "rtd-bridge/bridge_engine.h"
#include "rtd-bridge/bridge_ids.h"

std::uint32_t CBridgeCounters::ForSource(int id) const {
    if (id >= 0 && id <= 22) return Get(kFirstLiveRow + id);
    if (id >= 1000 && id <= 1038) return Get(kFirstHistoricRow + id - 1000);
    if (id >= 2000 && id <= 2005) return Get(kFirstFundamentalsRow + id - 2000);
    return 0;
}

bool CBridgeCounters::Fetch(CBridgeEngine& engine) {
    CRequestArray request;
    request.SetRowCount(kRows);
    if (!BuildNewProcessingRequest(request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0)) return false;
    if (!engine.GetGroupInfo(request) || engine.IsEngineGone()) return false;
    for (int row = 1; row <= kRows; ++row) Set(row, SettingsCounterFromAnswer(request.GetRowNumber(row)));
    // The row after the table is built holding an integer: an engine that tells the sequence
    // writes a double.
    m_sequenceKnown.store(request.GetCellType(1, kQuoteChangeSequenceRow) == VT_R8);
    m_known.store(true);
    return true;
}

void CBridgeSharedState::WakeDataThread() const {
    if (const DWORD dataThread = dataThreadId.load())
        ::PostThreadMessage(dataThread, kBridgeWakeMessage, 0, 0);
}

bool CBridgeSharedState::ConnectEngine(CBridgeEngine& engine) {
    if (engine.Connect()) return true;
    if (const unsigned long long since = engine.UnansweredSinceTick()) {
        unsigned long long none = 0;
        engineUnansweredSince.compare_exchange_strong(none, since);
    }
    return false;
}

bool CBridgeSharedState::EngineMayStillAnswer() const {
    const unsigned long long since = engineUnansweredSince.load();
    return since && GetTickCount64() - since < static_cast<unsigned long long>(kEngineSilenceMs);
}

bool CBridgeSharedState::EngineSilentTooLong() const {
    const unsigned long long since = engineUnansweredSince.load();
    return since && GetTickCount64() - since >= static_cast<unsigned long long>(kEngineSilenceMs);
}
