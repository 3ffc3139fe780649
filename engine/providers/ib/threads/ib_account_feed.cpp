#include "engine/providers/ib/threads/ib_account_feed.h"

#include "engine/brokers/source_info_base.h"
#include "engine/providers/ib/ib_client_socket.h"
#include "engine/settings/global_options.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kIBSourceId = 8;

CString Wide(std::string_view text) { return CString(jov::WideFromUtf8(std::string(text)).c_str()); }

CSourceInfoBase* GlobalIBHolder() {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? dynamic_cast<CIBInfo*>(options->GetBrokerHolder(kIBSourceId)) : nullptr;
}

}  // namespace

CIBAccountFeed::CIBAccountFeed() : holder_(&GlobalIBHolder) {}

CIBAccountFeed::CIBAccountFeed(std::function<CSourceInfoBase*()> holder) : holder_(std::move(holder)) {}

CString CIBAccountFeed::FormatKey(const CIBContract& contract) {
    return Wide(contract.symbol) + L"[" + Wide(contract.exchange) + L"," + Wide(contract.secType) + L"," +
           Wide(contract.currency) + L"]";
}

CSourceInfoBase* CIBAccountFeed::RefreshingHolder() const {
    if (!asked_) return nullptr;
    CSourceInfoBase* holder = holder_();
    return holder && holder->busy.load() && !holder->refreshed.load() ? holder : nullptr;
}

void CIBAccountFeed::Poll(CIBClientSocket& socket, long& nextRequestId) {
    if (asked_) return;
    CSourceInfoBase* holder = holder_();
    if (!holder || !holder->busy.load() || holder->refreshed.load()) return;
    const std::string tags = jov::Utf8FromWide(IBAccountSummaryTags().GetString());
    const long id = nextRequestId;
    if (!socket.reqPositions() || !socket.reqAccountSummary(id, kAccountGroup, tags)) return;
    ++nextRequestId;
    summaryId_ = id;
    asked_ = true;
    positionsEnded_ = false;
    summaryEnded_ = false;
}

void CIBAccountFeed::ConnectionLost() {
    asked_ = false;
    positionsEnded_ = false;
    summaryEnded_ = false;
}

void CIBAccountFeed::OnPosition(const std::string& account, const CIBContract& contract,
                                std::string_view quantity, double averageCost) {
    CSourceInfoBase* holder = RefreshingHolder();
    if (!holder || positionsEnded_) return;
    CPosition* position = holder->GetPendingAccounts().FindPosition(Wide(account), FormatKey(contract), true);
    if (!position) return;
    const double held = IBDecimalToDouble(quantity);
    StoreIBValue(position->quantity, held);
    StoreIBValue(position->purchasePrice, averageCost);
    position->cost.value = held * averageCost;
    position->cost.present = true;
}

void CIBAccountFeed::OnAccountSummary(long id, const std::string& account, const std::string& tag,
                                      const std::string& value) {
    CSourceInfoBase* holder = RefreshingHolder();
    if (!holder || id != summaryId_ || summaryEnded_) return;
    if (CAccountInfo* info = holder->GetPendingAccounts().FindOrAddAccount(Wide(account), true))
        info->SetIBAccountValue(Wide(tag), Wide(value));
}

void CIBAccountFeed::OnPositionEnd(CIBClientSocket& socket) {
    if (!RefreshingHolder()) return;
    positionsEnded_ = true;
    FinishWhenBothEnded(socket);
}

void CIBAccountFeed::OnAccountSummaryEnd(CIBClientSocket& socket, long id) {
    if (!RefreshingHolder() || id != summaryId_) return;
    summaryEnded_ = true;
    FinishWhenBothEnded(socket);
}

bool CIBAccountFeed::OnRequestError(CIBClientSocket& socket, long id, int code, const CString& text) {
    // The workstation's request errors (321 validating, 322 processing) come without an id for
    // the positions request, which has none; other errors without an id are notices.
    const bool summary = id == summaryId_ && id > 0;
    const bool positions = id == -1 && (code == 321 || code == 322) && !positionsEnded_;
    if (!asked_ || (!summary && !positions)) return false;
    CSourceInfoBase* holder = RefreshingHolder();
    socket.cancelPositions();
    socket.cancelAccountSummary(summaryId_);
    asked_ = false;
    positionsEnded_ = false;
    summaryEnded_ = false;
    if (holder) holder->AbandonAccountRefresh(text);
    return true;
}

void CIBAccountFeed::FinishWhenBothEnded(CIBClientSocket& socket) {
    if (!positionsEnded_ || !summaryEnded_) return;
    CSourceInfoBase* holder = RefreshingHolder();
    socket.cancelPositions();
    socket.cancelAccountSummary(summaryId_);
    asked_ = false;
    if (holder) holder->FinishAccountRefresh();
}
