#pragma once
// The records of FinDynamics answers: the account's user and quota records, one entry of the
// field catalogue (a "tid"), one estimate fact and one fact. Each is read from one JSON object;
// a member is taken at its first occurrence, texts have tabs replaced by blanks.

#include <cstdint>

#include <rapidjson/document.h>

#include "platform/win/cstring.h"

struct CFinDynamicsUserInfo {
    explicit CFinDynamicsUserInfo(const rapidjson::Value& object);
    CString userName;
    CString registrationDate;  // "T" replaced by a blank
    CString subscription;
    CString expiryDate;  // "T" replaced by a blank
    CString estimatesAddon;
    std::int32_t nonce = 0;
    CString payload;
    bool estimatesAvailable = false;  // the add-on text is "1"
};

struct CFinDynamicsQuota {
    explicit CFinDynamicsQuota(const rapidjson::Value& object);
    CString userName;
    CString subscriptionType;
    CString expiryDate;
    CString month;
    CString fromDate;
    std::int32_t usage = 0;
    std::int32_t limit = 0;  // 0: no limit
};

struct CRawQuoteFinDynamicsTid {
    explicit CRawQuoteFinDynamicsTid(const rapidjson::Value& object);
    CString description;
    CString format;
    CString formula;
    bool isVolatile = false;
    CString label;
    CString name;
    std::int32_t orderNumber = 0;
    std::int32_t parentTid = 0;
    CString periodType;
    std::int32_t tid = 0;
};

// The members an estimate fact and a fact share.
struct CFinDynamicsFactCommon {
    CString companyId;
    CString companyTicker;
    CString reportId;
    std::int32_t reportFiscalYear = 0;
    CString reportFiscalPeriod;
    CString filingDate;
    CString conceptName;
    CString label;
    std::int32_t fiscalYear = 0;
    CString fiscalPeriod;
    std::int32_t calendarYear = 0;
    CString calendarPeriod;
    CString units;
    CString periodType;
    double finValue = 0.0;
    double numericValue = 0.0;
    CString factValue;
    CString cik;
    CString ticker;
    CString accessionNumber;

  protected:
    // Reads the shared members of the object; true for a member it knew.
    bool ReadCommonMember(const char* name, const rapidjson::Value& value);
};

struct CRawQuoteFinDynamicsEstimates : CFinDynamicsFactCommon {
    explicit CRawQuoteFinDynamicsEstimates(const rapidjson::Value& object);
    CString annotationType;
    double standardDeviation = 0.0;
    double high = 0.0;
    double low = 0.0;
    std::int32_t count = 0;
    std::int32_t rn = 0;
    std::int32_t priority = 0;
};

struct CRawQuoteFinDynamicsFact : CFinDynamicsFactCommon {
    explicit CRawQuoteFinDynamicsFact(const rapidjson::Value& object);
    CString annotationLabel;  // the first text of the annotation's "labels"
};
