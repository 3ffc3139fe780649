#include "engine/net/curl_multi_list.h"

#include <algorithm>

#include "engine/net/curl_single.h"

CCurlMultiList::CCurlMultiList() : m_pMulti(curl_multi_init()) {}

CCurlMultiList::~CCurlMultiList() {
    for (CjovCurlSingle* request : m_queue) {
        if (m_pMulti && request->m_pCurl) curl_multi_remove_handle(m_pMulti, request->m_pCurl);
        request->m_pMultiList = nullptr;
        delete request;
    }
    m_queue.clear();
    m_failedEarly.clear();
    if (m_pMulti) curl_multi_cleanup(m_pMulti);
    m_finished.clear();
}

bool CCurlMultiList::IsQueued(const CjovCurlSingle* request) const {
    return std::find(m_queue.begin(), m_queue.end(), request) != m_queue.end();
}

void CCurlMultiList::Remove(CjovCurlSingle* request) {
    auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const CjovCurlSingle* queued) {
        return queued == request || (request->m_pCurl && queued->m_pCurl == request->m_pCurl);
    });
    if (it == m_queue.end()) return;
    if (m_pMulti && request->m_pCurl) curl_multi_remove_handle(m_pMulti, request->m_pCurl);
    m_failedEarly.erase(std::remove(m_failedEarly.begin(), m_failedEarly.end(), request),
                        m_failedEarly.end());
    m_queue.erase(it);
}

void CCurlMultiList::Queue(CjovCurlSingle* request) {
    if (IsQueued(request)) {
        curl_multi_remove_handle(m_pMulti, request->m_pCurl);
        m_failedEarly.erase(std::remove(m_failedEarly.begin(), m_failedEarly.end(), request),
                            m_failedEarly.end());
    } else {
        m_queue.push_back(request);
    }
    curl_multi_add_handle(m_pMulti, request->m_pCurl);
    Pump();
}

void CCurlMultiList::QueueFailed(CjovCurlSingle* request) {
    if (IsQueued(request)) {
        curl_multi_remove_handle(m_pMulti, request->m_pCurl);
    } else {
        m_queue.push_back(request);
    }
    if (std::find(m_failedEarly.begin(), m_failedEarly.end(), request) == m_failedEarly.end())
        m_failedEarly.push_back(request);
}

long CCurlMultiList::WaitMilliseconds(long curlTimeoutMs) {
    if (curlTimeoutMs >= 0 && curlTimeoutMs / 1000 < 2) return curlTimeoutMs;
    return 1000;
}

void CCurlMultiList::Pump() {
    if (m_bBusy) return;
    m_bBusy = true;

    // Requests that never reached libcurl end here, with their message in the error buffer.
    std::vector<CjovCurlSingle*> failedEarly;
    failedEarly.swap(m_failedEarly);
    for (CjovCurlSingle* request : failedEarly)
        if (IsQueued(request)) request->OnComplete();

    int running = 0;
    curl_multi_perform(m_pMulti, &running);
    if (running > 0) {
        long timeout = -1;
        curl_multi_timeout(m_pMulti, &timeout);
        // curl_multi_wait returns at once when libcurl has no socket to wait on yet.
        int ready = 0;
        curl_multi_wait(m_pMulti, nullptr, 0, static_cast<int>(WaitMilliseconds(timeout)), &ready);
    } else {
        CompleteMessages();
    }
    m_bBusy = false;
}

void CCurlMultiList::CompleteMessages() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_pMulti, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The queue may change under OnComplete and OnError; walk a copy.
        const std::vector<CjovCurlSingle*> queue = m_queue;
        for (CjovCurlSingle* request : queue) {
            if (!IsQueued(request)) continue;
            if (request->m_pCurl == message->easy_handle) {
                request->NoteOutcome(message->data.result);
                request->OnComplete();
                break;
            }
            if (request->m_szErrorBuffer[0] != 0) request->TakeError();
        }
    }
}
