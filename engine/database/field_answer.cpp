#include "engine/database/field_answer.h"

#include <cmath>

bool CFieldAnswer::SetText(const CString& newText) {
    bool changed = fresh;
    isText = true;
    if (text != newText) {
        text = newText;
        changed = true;
    }
    if (status != kAnswered) {
        status = kAnswered;
        changed = true;
    }
    fresh = false;
    return changed;
}

bool CFieldAnswer::SetNumber(double x, std::int16_t newStatus) {
    bool changed = fresh;
    isText = false;
    if (std::fabs(x - value) > 1e-6) {
        value = x;
        changed = true;
    }
    if (status != newStatus) {
        status = newStatus;
        changed = true;
    }
    fresh = false;
    return changed;
}
