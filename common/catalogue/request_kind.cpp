#include "common/catalogue/request_kind.h"

int GetRequestKind(LONG fieldId) {
    if (fieldId == -1) return 4;
    if (fieldId < 1000) {
        if (fieldId == 136 || fieldId == 137) return 3;  // the AAII items
        if (fieldId == 219 || fieldId == 220) return 6;
        return fieldId < 50 ? 2 : 1;
    }
    if (fieldId < 5000) return (fieldId == 1029 || fieldId == 1030) ? 1 : 4;
    if (fieldId < 10000) return 2;
    if (fieldId < 80000) return 0;
    if (fieldId < 100000) return 7;
    if (fieldId < 400000) return 0;
    return 8;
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
