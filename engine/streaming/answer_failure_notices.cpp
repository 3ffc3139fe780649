#include "engine/streaming/answer_failure_notices.h"

#include <algorithm>

bool CAnswerFailureNotices::IsFirst(Kind kind, int detail) {
    const std::pair<Kind, int> failure{kind, detail};
    if (std::find(told_.begin(), told_.end(), failure) != told_.end()) return false;
    told_.push_back(failure);
    return true;
}
