#pragma once
// What a ProfitScore data stream says of itself beside its values; it travels with the bar set
// the stream's values became.

#include <cstdint>

#include "platform/win/cstring.h"

struct CProfitScoreStreamInfo {
    std::int32_t streamId = 0;
    CString tabStreamName;
    std::int32_t tabStreamId = 0;
    bool imputed = false;
    CString asOf;
    CString name;
    CString streamNamespace;
    CString title;
    CString frequency;
    CString lastUpdated;
    CString status;
    CString fields;  // the field names joined with ","
};
