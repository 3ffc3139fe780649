#include "engine/database/field_answer.h"

#include "common/client/request_array.h"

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

void PutFieldAnswer(CRequestArray& request, long row, const CFieldAnswer& answer) {
    if (answer.status != 0)
        request.SetAnswerShort(row, answer.status);
    else if (answer.isText)
        request.SetAnswerText(row, answer.text);
    else
        request.SetAnswerNumber(row, answer.value);
}
