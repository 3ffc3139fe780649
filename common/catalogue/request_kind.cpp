#include "common/catalogue/request_kind.h"

#include "common/catalogue/field_ids.h"

int GetRequestKind(LONG fieldId) {
    if (fieldId == -1) return kRequestKindPortfolio;
    if (fieldId < 1000) {
        if (fieldId == kFieldAaiiValue || fieldId == kFieldAaiiDescription) return kRequestKindAaii;
        if (IsFinDynamicsField(fieldId)) return kRequestKindFinDynamics;
        return fieldId < 50 ? kRequestKindIntraday : kRequestKindQuote;
    }
    // The portfolio's First Added and Last Used columns go with the day quotes.
    if (fieldId < 5000)
        return (fieldId == 1029 || fieldId == 1030) ? kRequestKindQuote : kRequestKindPortfolio;
    if (fieldId < 10000) return kRequestKindIntraday;
    if (fieldId < 80000) return kRequestKindHistory;
    if (fieldId < 100000) return kRequestKindIntradayHistory;
    if (fieldId < 400000) return kRequestKindHistory;
    return kRequestKindPosition;
}

int QuoteTwinOf(LONG fieldId) {
    switch (fieldId) {
        case 10000:
            return 100;
        case 10001:
            return 102;
        case 10002:
            return 103;
        case 10003:
            return 104;
        case 10004:
            return 105;
        case 10005:
            return 106;
        case 10006:
            return 101;
        case 10007:
            return 115;
        case 10049:
            return 209;
        default:
            return 0;
    }
}
