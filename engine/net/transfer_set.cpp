#include "engine/net/transfer_set.h"

#include <cstdio>
#include <utility>

CTransferSet::CTransferSet() : multi_(curl_multi_init()) {}

CTransferSet::~CTransferSet() {
    Clear();
    if (multi_) curl_multi_cleanup(multi_);
}

bool CTransferSet::Start(std::unique_ptr<CjovCurlSingle> request, const CString& path,
                         Completion completion) {
    if (!request || !multi_ || !request->BeginTransfer(path, L"", false)) return false;
    Entry entry{std::move(request), std::move(completion), false};
    if (!entry.request->FailedBeforeTransfer()) {
        if (curl_multi_add_handle(multi_, entry.request->EasyHandle()) != CURLM_OK) return false;
        entry.inMulti = true;
        entry.easy = entry.request->EasyHandle();
    }
    entries_.push_back(std::move(entry));
    // libcurl keeps a few idle connections per transfer still added, and the last transfers of
    // a round to end would close the connections of those that ended before them: the cache
    // holds as many as ever ran at once, so that the next round reuses them, not reconnects.
    if (entries_.size() > connectionsKept_) {
        connectionsKept_ = entries_.size();
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(connectionsKept_));
    }
    return true;
}

void CTransferSet::Finish(size_t index, CURLcode result) {
    // The entries' order tells nothing: the last takes the place of the one that ended, so that a
    // round of hundreds of transfers does not move the others along for each.
    Entry entry = std::move(entries_[index]);
    if (index + 1 < entries_.size()) entries_[index] = std::move(entries_.back());
    entries_.pop_back();
    if (entry.inMulti) {
        curl_multi_remove_handle(multi_, entry.easy);
        entry.request->NoteOutcome(result);
    }
    // libcurl leaves its message in the handle's error buffer; a failure without one still
    // fails, with libcurl's word for its code.
    if (result != CURLE_OK && entry.request->m_szErrorBuffer[0] == 0)
        std::snprintf(entry.request->m_szErrorBuffer, sizeof entry.request->m_szErrorBuffer, "%s",
                      curl_easy_strerror(result));
    entry.request->OnComplete();
    if (entry.completion) entry.completion(*entry.request);
    if (recycler_) recycler_(std::move(entry.request));
}

size_t CTransferSet::Pump(int waitMilliseconds) {
    if (pumping_ || !multi_) return entries_.size();
    pumping_ = true;
    // Requests that failed before their transfer started end in this pass, not those that
    // completions start on the way.
    std::vector<const CjovCurlSingle*> failedEarly;
    for (const Entry& entry : entries_)
        if (!entry.inMulti) failedEarly.push_back(entry.request.get());
    std::vector<std::pair<CURL*, CURLcode>> ended;
    auto advance = [&] {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE) ended.emplace_back(message->easy_handle, message->data.result);
        return running;
    };
    const int running = advance();
    if (ended.empty() && failedEarly.empty() && running > 0 && waitMilliseconds > 0) {
        int ready = 0;
        curl_multi_poll(multi_, nullptr, 0, waitMilliseconds, &ready);
        advance();
    }
    auto finishWhere = [&](const std::function<bool(const Entry&)>& match, CURLcode result) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (match(entries_[i])) {
                Finish(i, result);
                return;
            }
        }
    };
    for (const auto& [handle, result] : ended)
        finishWhere([handle = handle](const Entry& e) { return e.inMulti && e.easy == handle; }, result);
    for (const CjovCurlSingle* request : failedEarly)
        finishWhere([request](const Entry& e) { return e.request.get() == request; }, CURLE_OK);
    pumping_ = false;
    return entries_.size();
}

void CTransferSet::Clear() {
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (Entry& entry : entries)
        if (entry.inMulti) curl_multi_remove_handle(multi_, entry.request->EasyHandle());
}
