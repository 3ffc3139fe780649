#include "common/helpers/request_kind.h"

int GetRequestKind(int fieldId) {
    if (fieldId == -1) return 4;
    if (fieldId == 136 || fieldId == 137) return 3;
    if (fieldId == 219 || fieldId == 220) return 6;
    if (fieldId < 50) return 2;
    if (fieldId < 1000) return 1;
    if (fieldId == 1029 || fieldId == 1030) return 1;
    if (fieldId < 5000) return 4;
    if (fieldId < 10000) return 2;
    if (fieldId < 80000) return 0;
    if (fieldId < 100000) return 7;
    if (fieldId < 400000) return 0;
    return 8;
}
