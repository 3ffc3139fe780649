#pragma once
// The finished history requests of the Norgate bridge library as it hands them back: while
// bridge_HaveThreadDateReady answers non-zero, bridge_GetHistoricDataResults fills a holder
// with the bars of one finished request and the request they answer. The bridge owns what the
// holder points to; it stays valid until the next call into the bridge.

#include <cstdint>

extern "C" {

struct NorgateBridgeBar {
    double date;  // OLE date of the bar
    double open;
    double high;
    double low;
    double close;
    double volume;
};

struct NorgateBridgeBarArray {
    std::int32_t count;
    const NorgateBridgeBar* bars;
};

struct NorgateBridgeRequest {
    std::int32_t sourceId;  // the historical source id (1015-1024, 1033-1036)
    wchar_t period;         // 'D', 'W' or 'M'
    wchar_t symbol[64];     // zero-terminated
};

struct NorgateBridgeResults {
    const NorgateBridgeBarArray* bars;
    const NorgateBridgeRequest* request;
};

// bridge_HaveThreadDateReady: int (void); bridge_GetHistoricDataResults: void (NorgateBridgeResults*).
}
