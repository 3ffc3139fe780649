#pragma once
// IIBCallbacks: what the workstation's messages become, one call per decoded message, in the
// reading thread. Every call does nothing unless a handler overrides it.

#include <string>
#include <string_view>

#include "engine/providers/ib/ib_contract.h"

class IIBCallbacks {
  public:
    virtual ~IIBCallbacks() = default;

    virtual void tickPrice(long /*id*/, int /*tickType*/, double /*price*/) {}
    // Sizes are decimal texts (IBDecimalToDouble).
    virtual void tickSize(long /*id*/, int /*tickType*/, std::string_view /*size*/) {}
    // A price message that carries its size (a bid and the bid size); by default the two
    // callbacks the workstation's own library makes of it, the price first.
    virtual void tickPriceWithSize(long id, int tickType, double price, int sizeTickType,
                                   std::string_view size) {
        tickPrice(id, tickType, price);
        tickSize(id, sizeTickType, size);
    }
    // Values the workstation could not compute arrive as the largest double.
    virtual void tickOptionComputation(long /*id*/, int /*tickType*/, double /*impliedVolatility*/,
                                       double /*delta*/, double /*gamma*/, double /*vega*/,
                                       double /*theta*/) {}
    virtual void tickGeneric(long /*id*/, int /*tickType*/, double /*value*/) {}
    virtual void winError(const std::string& /*text*/) {}
    virtual void connectionClosed() {}
    virtual void contractDetails(long /*id*/, const CIBContractDetailsAnswer& /*details*/) {}
    virtual void contractDetailsEnd(long /*id*/) {}
    virtual void error(long /*id*/, int /*code*/, const std::string& /*text*/) {}
    virtual void historicalData(long /*id*/, const CIBBar& /*bar*/) {}
    virtual void historicalDataEnd(long /*id*/, const std::string& /*start*/, const std::string& /*end*/) {}
    virtual void currentTime(long long /*time*/) {}
    virtual void nextValidId(long long /*orderId*/) {}
    virtual void managedAccounts(const std::string& /*accounts*/) {}
    virtual void rerouteMktDataReq(long /*id*/, long long /*conId*/, const std::string& /*exchange*/) {}
    virtual void connectAck() {}
    // Account data: one position (its quantity a decimal text), one account-summary value, and
    // the end of each stream's first round.
    virtual void position(const std::string& /*account*/, const CIBContract& /*contract*/,
                          std::string_view /*position*/, double /*averageCost*/) {}
    virtual void positionEnd() {}
    virtual void accountSummary(long /*id*/, const std::string& /*account*/, const std::string& /*tag*/,
                                const std::string& /*value*/, const std::string& /*currency*/) {}
    virtual void accountSummaryEnd(long /*id*/) {}
};
