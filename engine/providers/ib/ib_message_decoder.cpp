#include "engine/providers/ib/ib_message_decoder.h"

#include <cfloat>
#include <string>
#include <vector>

#include "engine/core/date_helpers.h"
#include "engine/providers/ib/ib_callbacks.h"
#include "engine/providers/ib/ib_wire.h"
#include "engine/quotes/quote_change_sequence.h"

namespace {

// The size tick that a price tick carries along (bid, ask, last and their delayed kinds).
int SizeTickOfPrice(int tickType) {
    switch (tickType) {
        case 1:
            return 0;
        case 2:
            return 3;
        case 4:
            return 5;
        case 66:
            return 69;
        case 67:
            return 70;
        case 68:
            return 71;
        default:
            return -1;
    }
}

// The workstation marks a value it could not compute with a negative placeholder.
double OrUnset(double value, double placeholder) { return value == placeholder ? DBL_MAX : value; }

std::string Str(std::string_view text) { return std::string(text); }

}  // namespace

bool CIBMessageDecoder::Dispatch(std::string_view body) {
    CIBFieldReader in(body);
    const int messageId = in.Int();
    if (in.Failed()) return false;
    if (messageId == kTickPrice || messageId == kTickOptionComputation) {
        // A tick message is one instant and one change of its quote, however many callbacks
        // (a price with its size, the greeks of an option) it makes.
        const CLocalNowHold instant;
        const CQuoteChangeBatch changes;
        return DispatchMessage(messageId, in, body);
    }
    return DispatchMessage(messageId, in, body);
}

bool CIBMessageDecoder::DispatchMessage(int messageId, CIBFieldReader& in, std::string_view body) {
    switch (messageId) {
        case kTickPrice: {
            in.Skip(1);  // version
            const long id = static_cast<long>(in.Long());
            const int tickType = in.Int();
            const double price = in.Double();
            const std::string_view size = in.Text();
            if (in.Failed()) return false;
            const int sizeTick = SizeTickOfPrice(tickType);
            if (sizeTick >= 0 && !size.empty())
                callbacks_.tickPriceWithSize(id, tickType, price, sizeTick, size);
            else
                callbacks_.tickPrice(id, tickType, price);
            return true;
        }
        case kTickSize: {
            in.Skip(1);
            const long id = static_cast<long>(in.Long());
            const int tickType = in.Int();
            const std::string_view size = in.Text();
            if (in.Failed()) return false;
            callbacks_.tickSize(id, tickType, size);
            return true;
        }
        case kTickGeneric: {
            in.Skip(1);
            const long id = static_cast<long>(in.Long());
            const int tickType = in.Int();
            const double value = in.Double();
            if (in.Failed()) return false;
            callbacks_.tickGeneric(id, tickType, value);
            return true;
        }
        case kTickOptionComputation: {
            const long id = static_cast<long>(in.Long());
            const int tickType = in.Int();
            in.Skip(1);  // tick attribute
            double impliedVolatility = in.Double();
            const double delta = OrUnset(in.Double(), -2);
            in.Skip(2);  // option price, dividend present value
            const double gamma = OrUnset(in.Double(), -2);
            const double vega = OrUnset(in.Double(), -2);
            const double theta = OrUnset(in.Double(), -2);
            if (in.Failed()) return false;
            if (impliedVolatility < 0) impliedVolatility = DBL_MAX;
            callbacks_.tickOptionComputation(id, tickType, impliedVolatility, delta, gamma, vega, theta);
            return true;
        }
        case kErrorMessage: {
            in.Skip(1);
            const long id = static_cast<long>(in.Long());
            const int code = in.Int();
            const std::string text = Str(in.Text());
            if (in.Failed()) return false;
            callbacks_.error(id, code, text);
            return true;
        }
        case kNextValidId: {
            in.Skip(1);
            const long long orderId = in.Long();
            if (in.Failed()) return false;
            callbacks_.nextValidId(orderId);
            return true;
        }
        case kManagedAccounts: {
            in.Skip(1);
            const std::string accounts = Str(in.Text());
            if (in.Failed()) return false;
            callbacks_.managedAccounts(accounts);
            return true;
        }
        case kCurrentTime: {
            in.Skip(1);
            const long long time = in.Long();
            if (in.Failed()) return false;
            callbacks_.currentTime(time);
            return true;
        }
        case kContractData: {
            CIBContractDetailsAnswer details;
            CIBContract& c = details.contract;
            const long id = static_cast<long>(in.Long());
            c.symbol = Str(in.Text());
            c.secType = Str(in.Text());
            c.lastTradeDateOrContractMonth = Str(in.Text());
            c.strike = in.Double();
            c.right = Str(in.Text());
            c.exchange = Str(in.Text());
            c.currency = Str(in.Text());
            c.localSymbol = Str(in.Text());
            details.marketName = Str(in.Text());
            c.tradingClass = Str(in.Text());
            c.conId = in.Long();
            in.Skip(1);  // minimum tick
            c.multiplier = Str(in.Text());
            in.Skip(4);  // order types, valid exchanges, price magnifier, underlying con id
            details.longName = Str(in.Text());
            c.primaryExchange = Str(in.Text());
            details.contractMonth = Str(in.Text());
            in.Skip(3);  // industry, category, subcategory
            details.timeZoneId = Str(in.Text());
            // The rest of the message (hours, rules, identifiers) is not used.
            if (in.Failed()) return false;
            callbacks_.contractDetails(id, details);
            return true;
        }
        case kContractDataEnd: {
            in.Skip(1);
            const long id = static_cast<long>(in.Long());
            if (in.Failed()) return false;
            callbacks_.contractDetailsEnd(id);
            return true;
        }
        case kHistoricalData: {
            const long id = static_cast<long>(in.Long());
            const std::string start = Str(in.Text());
            const std::string end = Str(in.Text());
            const int count = in.Int();
            // Each bar takes at least eight bytes, so the frame bounds the count.
            if (in.Failed() || count < 0 || static_cast<std::size_t>(count) > body.size() / 8) return false;
            std::vector<CIBBar> bars(static_cast<std::size_t>(count));
            for (CIBBar& bar : bars) {
                bar.time = Str(in.Text());
                bar.open = in.Double();
                bar.high = in.Double();
                bar.low = in.Double();
                bar.close = in.Double();
                bar.volume = Str(in.Text());
                bar.wap = Str(in.Text());
                bar.count = in.Int();
            }
            if (in.Failed()) return false;
            for (const CIBBar& bar : bars) callbacks_.historicalData(id, bar);
            callbacks_.historicalDataEnd(id, start, end);
            return true;
        }
        case kRerouteMktDataReq: {
            const long id = static_cast<long>(in.Long());
            const long long conId = in.Long();
            const std::string exchange = Str(in.Text());
            if (in.Failed()) return false;
            callbacks_.rerouteMktDataReq(id, conId, exchange);
            return true;
        }
        case kPositionData: {
            const int version = in.Int();
            const std::string account = Str(in.Text());
            CIBContract c;
            c.conId = in.Long();
            c.symbol = Str(in.Text());
            c.secType = Str(in.Text());
            c.lastTradeDateOrContractMonth = Str(in.Text());
            c.strike = in.Double();
            c.right = Str(in.Text());
            c.multiplier = Str(in.Text());
            c.exchange = Str(in.Text());
            c.currency = Str(in.Text());
            c.localSymbol = Str(in.Text());
            if (version >= 2) c.tradingClass = Str(in.Text());
            const std::string_view quantity = in.Text();
            const double averageCost = version >= 3 ? in.Double() : 0;
            if (in.Failed()) return false;
            callbacks_.position(account, c, quantity, averageCost);
            return true;
        }
        case kPositionEnd: {
            in.Skip(1);
            if (in.Failed()) return false;
            callbacks_.positionEnd();
            return true;
        }
        case kAccountSummary: {
            in.Skip(1);
            const long id = static_cast<long>(in.Long());
            const std::string account = Str(in.Text());
            const std::string tag = Str(in.Text());
            const std::string value = Str(in.Text());
            const std::string currency = Str(in.Text());
            if (in.Failed()) return false;
            callbacks_.accountSummary(id, account, tag, value, currency);
            return true;
        }
        case kAccountSummaryEnd: {
            in.Skip(1);
            const long id = static_cast<long>(in.Long());
            if (in.Failed()) return false;
            callbacks_.accountSummaryEnd(id);
            return true;
        }
        default:
            return true;
    }
}
