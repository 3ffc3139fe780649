#include "engine/providers/findynamics/findynamics_records.h"

#include <cstring>
#include <functional>

#include "engine/core/json_item.h"
#include "engine/core/number_helpers.h"

namespace {

CString Text(const rapidjson::Value& value) {
    if (!value.IsString()) return CString();
    CString text = WideFromJsonString(value);
    text.Replace(L'\t', L' ');
    return text;
}

std::int32_t Int(const rapidjson::Value& value) {
    if (value.IsInt()) return value.GetInt();
    if (value.IsNumber()) return WholeInt32OrZero(value.GetDouble());
    return 0;
}

double Number(const rapidjson::Value& value) { return value.IsNumber() ? value.GetDouble() : 0.0; }

// Calls read for each member of an object, first occurrences only.
void ForEachMember(const rapidjson::Value& object,
                   const std::function<bool(const char*, const rapidjson::Value&)>& read) {
    if (!object.IsObject()) return;
    std::vector<std::string> seen;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        bool repeated = false;
        for (const std::string& earlier : seen) repeated = repeated || earlier == name;
        if (repeated) continue;
        if (read(name.c_str(), member->value)) seen.push_back(name);
    }
}

bool Is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

}  // namespace

CFinDynamicsUserInfo::CFinDynamicsUserInfo(const rapidjson::Value& object) {
    ForEachMember(object, [&](const char* name, const rapidjson::Value& value) {
        if (Is(name, "username"))
            userName = Text(value);
        else if (Is(name, "registrationDate"))
            registrationDate = Text(value);
        else if (Is(name, "subscription"))
            subscription = Text(value);
        else if (Is(name, "expiryDate"))
            expiryDate = Text(value);
        else if (Is(name, "nonce"))
            nonce = Int(value);
        else if (Is(name, "payload"))
            payload = Text(value);
        else if (Is(name, "addons"))
            ForEachMember(value, [&](const char* addon, const rapidjson::Value& flag) {
                if (!Is(addon, "addon_aestimates")) return false;
                estimatesAddon = Text(flag);
                return true;
            });
        else
            return false;
        return true;
    });
    estimatesAvailable = estimatesAddon == L"1";
    registrationDate.Replace(L'T', L' ');
    expiryDate.Replace(L'T', L' ');
}

CFinDynamicsQuota::CFinDynamicsQuota(const rapidjson::Value& object) {
    ForEachMember(object, [&](const char* name, const rapidjson::Value& value) {
        if (Is(name, "username"))
            userName = Text(value);
        else if (Is(name, "subscriptionType"))
            subscriptionType = Text(value);
        else if (Is(name, "expiryDate"))
            expiryDate = Text(value);
        else if (Is(name, "month"))
            month = Text(value);
        else if (Is(name, "fromDate"))
            fromDate = Text(value);
        else if (Is(name, "usage"))
            usage = Int(value);
        else if (Is(name, "limit"))
            limit = Int(value);
        else
            return false;
        return true;
    });
}

CRawQuoteFinDynamicsTid::CRawQuoteFinDynamicsTid(const rapidjson::Value& object) {
    ForEachMember(object, [&](const char* name, const rapidjson::Value& value) {
        if (Is(name, "description"))
            description = Text(value);
        else if (Is(name, "format"))
            format = Text(value);
        else if (Is(name, "formula"))
            formula = Text(value);
        else if (Is(name, "isVolatile"))
            isVolatile = value.IsTrue();
        else if (Is(name, "label"))
            label = Text(value);
        else if (Is(name, "name"))
            this->name = Text(value);
        else if (Is(name, "orderNumber"))
            orderNumber = Int(value);
        else if (Is(name, "parentTid"))
            parentTid = Int(value);
        else if (Is(name, "periodType"))
            periodType = Text(value);
        else if (Is(name, "tid"))
            tid = Int(value);
        else
            return false;
        return true;
    });
}

bool CFinDynamicsFactCommon::ReadCommonMember(const char* name, const rapidjson::Value& value) {
    if (Is(name, "company")) {
        ForEachMember(value, [&](const char* inner, const rapidjson::Value& v) {
            if (Is(inner, "companyId"))
                companyId = Text(v);
            else if (Is(inner, "ticker"))
                companyTicker = Text(v);
            else
                return false;
            return true;
        });
    } else if (Is(name, "report")) {
        ForEachMember(value, [&](const char* inner, const rapidjson::Value& v) {
            if (Is(inner, "reportId"))
                reportId = Text(v);
            else if (Is(inner, "fiscalYear"))
                reportFiscalYear = Int(v);
            else if (Is(inner, "fiscalPeriod"))
                reportFiscalPeriod = Text(v);
            else if (Is(inner, "filingDate"))
                filingDate = Text(v);
            else
                return false;
            return true;
        });
    } else if (Is(name, "concept"))
        conceptName = Text(value);
    else if (Is(name, "label"))
        label = Text(value);
    else if (Is(name, "fiscalYear"))
        fiscalYear = Int(value);
    else if (Is(name, "fiscalPeriod"))
        fiscalPeriod = Text(value);
    else if (Is(name, "calendarYear"))
        calendarYear = Int(value);
    else if (Is(name, "calendarPeriod"))
        calendarPeriod = Text(value);
    else if (Is(name, "units"))
        units = Text(value);
    else if (Is(name, "periodType"))
        periodType = Text(value);
    else if (Is(name, "finValue"))
        finValue = Number(value);
    else if (Is(name, "numericValue"))
        numericValue = Number(value);
    else if (Is(name, "factValue"))
        factValue = Text(value);
    else if (Is(name, "cik"))
        cik = Text(value);
    else if (Is(name, "ticker"))
        ticker = Text(value);
    else if (Is(name, "accessionNumber"))
        accessionNumber = Text(value);
    else
        return false;
    return true;
}

CRawQuoteFinDynamicsEstimates::CRawQuoteFinDynamicsEstimates(const rapidjson::Value& object) {
    ForEachMember(object, [&](const char* name, const rapidjson::Value& value) {
        if (!Is(name, "annotation")) return ReadCommonMember(name, value);
        ForEachMember(value, [&](const char* inner, const rapidjson::Value& v) {
            if (Is(inner, "type"))
                annotationType = Text(v);
            else if (Is(inner, "standardDeviation"))
                standardDeviation = Number(v);
            else if (Is(inner, "high"))
                high = Number(v);
            else if (Is(inner, "low"))
                low = Number(v);
            else if (Is(inner, "count"))
                count = Int(v);
            else if (Is(inner, "rn"))
                rn = Int(v);
            else if (Is(inner, "priority"))
                priority = Int(v);
            else
                return false;
            return true;
        });
        return true;
    });
}

CRawQuoteFinDynamicsFact::CRawQuoteFinDynamicsFact(const rapidjson::Value& object) {
    ForEachMember(object, [&](const char* name, const rapidjson::Value& value) {
        if (!Is(name, "annotation")) return ReadCommonMember(name, value);
        ForEachMember(value, [&](const char* inner, const rapidjson::Value& v) {
            if (!Is(inner, "labels") || !v.IsArray()) return false;
            for (const rapidjson::Value& text : v.GetArray()) {
                if (!text.IsString()) continue;
                annotationLabel = Text(text);
                break;
            }
            return true;
        });
        return true;
    });
}
