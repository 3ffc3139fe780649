#pragma once
// CIBMessageDecoder: turns one message frame of the workstation (at the pinned server version)
// into its callback. Messages the engine does not use are skipped whole, by their frame.

#include <string_view>

class CIBFieldReader;
class IIBCallbacks;

class CIBMessageDecoder {
  public:
    // Incoming message ids.
    enum : int {
        kTickPrice = 1,
        kTickSize = 2,
        kErrorMessage = 4,
        kNextValidId = 9,
        kContractData = 10,
        kManagedAccounts = 15,
        kHistoricalData = 17,
        kTickOptionComputation = 21,
        kTickGeneric = 45,
        kCurrentTime = 49,
        kContractDataEnd = 52,
        kPositionData = 61,
        kPositionEnd = 62,
        kAccountSummary = 63,
        kAccountSummaryEnd = 64,
        kRerouteMktDataReq = 91,
    };

    explicit CIBMessageDecoder(IIBCallbacks& callbacks) : callbacks_(callbacks) {}
    // False when a field was read past the frame's end (the message is malformed).
    bool Dispatch(std::string_view body);

  private:
    bool DispatchMessage(int messageId, CIBFieldReader& in, std::string_view body);

    IIBCallbacks& callbacks_;
};
