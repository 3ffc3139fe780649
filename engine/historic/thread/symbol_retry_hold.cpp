#include "engine/historic/thread/symbol_retry_hold.h"

#include <algorithm>
#include <climits>
#include <cmath>

double CSymbolRetryHold::Hold(const CString& key, std::int32_t kind, double now) {
    std::lock_guard<std::mutex> hold(lock_);
    Entry& entry = held_[{key, kind}];
    ++entry.answers;
    const double pause =
        std::min(kFirstPauseSeconds * std::ldexp(1.0, std::min(entry.answers - 1, 30)), kLongestPauseSeconds);
    entry.askAt = now + pause;
    entry.asked = false;
    return pause;
}

void CSymbolRetryHold::Release(const CString& key, std::int32_t kind) {
    std::lock_guard<std::mutex> hold(lock_);
    held_.erase({key, kind});
}

bool CSymbolRetryHold::IsHeld(const CString& key) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto first = held_.lower_bound({key, INT32_MIN});
    return first != held_.end() && first->first.first == key;
}

std::vector<CSymbolRetryHold::Due> CSymbolRetryHold::TakeDue(double now) {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Due> due;
    for (auto& [which, entry] : held_) {
        if (entry.asked || now < entry.askAt) continue;
        entry.asked = true;
        due.push_back({which.first, which.second});
    }
    return due;
}
