#include "engine/providers/etrade/threads/data_connection_etrade.h"

#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/etrade/etrade_connect.h"
#include "engine/providers/etrade/etrade_info.h"

CDataConnectionETrade::CDataConnectionETrade(CMsgThreadBase* owner) : CDataConnection(owner) {
    if (CETradeInfo* holder = GetETradeHolder()) connect_ = std::make_unique<CETradeConnect>(*holder);
}

CDataConnectionETrade::~CDataConnectionETrade() = default;

bool CDataConnectionETrade::RetrieveHistory() {
    if (StopRequested()) return false;
    if (connect_) {
        connect_->OptionSymbol = Retrieval().requestState.symbol;
        connect_->SendRequest(CETradeConnect::OptionExpiryDates);
    }
    return true;
}
