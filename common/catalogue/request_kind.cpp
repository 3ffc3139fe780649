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
