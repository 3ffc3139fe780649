#pragma once
// The EODHD account answer (User API), shared by the request catalogue and the readers.

#include <memory>

#include "engine/fundamentals/eodhd_answer_fields.h"

class CEODHDData_UserInfo : public CEODHDEntry {
  public:
    enum Field : size_t {
        kName,
        kEmail,
        kSubscriptionType,
        kPaymentMethod,
        kApiRequests,
        kApiRequestsDate,
        kDailyRateLimit,
        kInviteToken,
        kInviteTokenClicked,
        kExtraLimit,
    };
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_UserInfo(std::unique_ptr<CJsonItem> item);
};
