#include "platform/excel/rtd_client.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

namespace jov::excel {

namespace {

// A cell's topic ids hold each id once.
void AddId(std::vector<long>& ids, long id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

bool HasId(const std::vector<long>& ids, long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

RtdClient::~RtdClient() { Shutdown(); }

std::size_t RtdClient::HashOf(const std::wstring& progId, const std::wstring& server,
                              const std::vector<std::wstring>& topics) {
    std::size_t hash = topics.size();
    auto mix = [&hash](const std::wstring& part) {
        hash ^= std::hash<std::wstring_view>{}(part) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(progId);
    mix(server);
    for (const std::wstring& topic : topics) mix(topic);
    return hash;
}

bool RtdClient::TopicKeyEqual::operator()(const TopicKeyView& a, const TopicKey& b) const {
    if (a.hash != b.hash || b.parts.size() != a.topics.size() + 2) return false;
    return b.parts[0] == a.progId && b.parts[1] == a.server &&
           std::equal(a.topics.begin(), a.topics.end(), b.parts.begin() + 2);
}

void RtdClient::ServerSlot::UpdateNotify() {
    {
        std::lock_guard<std::mutex> lock(client->mutex_);
        notified = true;
        // Once: until the host takes the updates it looks for them before it waits again.
        if (!client->anyNotified_ && client->updateWake_) client->updateWake_();
        client->anyNotified_ = true;
    }
    client->updated_.notify_all();
}

RtdClient::ServerSlot* RtdClient::Server(const std::wstring& progId) {
    const TimePoint now = std::chrono::steady_clock::now();
    auto it = servers_.find(progId);
    if (it != servers_.end()) {
        ServerSlot* slot = it->second.get();
        if (slot->server) return slot;
        if (now < slot->retryAt) return nullptr;
    } else {
        it = servers_.emplace(progId, std::make_unique<ServerSlot>(this)).first;
    }
    ServerSlot* slot = it->second.get();
    if (factory_) slot->server = factory_(progId);
    if (slot->server && slot->server->ServerStart(slot) <= 0) slot->server.reset();
    if (slot->server) return slot;
    slot->retryAt = std::chrono::steady_clock::now() + failedStartPause_;
    return nullptr;
}

void RtdClient::SubscribeAgainAt(const CellAddress& cell, TimePoint when) {
    auto [it, added] = subscribeAgain_.emplace(cell, when);
    if (!added && when < it->second) it->second = when;
}

ExcelValue RtdClient::Subscribe(const std::wstring& progId, const std::wstring& server,
                                const std::vector<std::wstring>& topics, const CellAddress& cell) {
    ServerSlot* slot = Server(progId);
    if (!slot) {
        SubscribeAgainAt(cell, servers_[progId]->retryAt);
        return ExcelValue::Error(xlerrNA);
    }
    const TopicKeyView key{progId, server, topics, HashOf(progId, server, topics)};
    auto it = topics_.find(key);
    if (it == topics_.end()) {
        Topic topic;
        topic.id = nextTopicId_++;
        topic.slot = slot;
        if (connectsWait_) {
            topic.waiting = true;
            topic.value = slot->lastFirstValue;
            slot->waiting.push_back(topic.id);
        } else {
            bool getNewValues = true;
            topic.value = slot->server->ConnectData(topic.id, topics, getNewValues);
            slot->lastFirstValue = topic.value;
        }
        TopicKey made{{progId, server}, key.hash};
        made.parts.insert(made.parts.end(), topics.begin(), topics.end());
        it = topics_.emplace(std::move(made), std::move(topic)).first;
        topicsById_[it->second.id] = &*it;
    }
    Topic& topic = it->second;
    topic.cells.insert(cell);
    AddId(cellTopics_[cell], topic.id);
    if (std::find(recalculating_.begin(), recalculating_.end(), cell) != recalculating_.end())
        AddId(subscribedNow_[cell], topic.id);
    return topic.value;
}

std::set<CellAddress> RtdClient::ConnectWaiting() {
    std::set<CellAddress> cells;
    for (auto& [progId, slot] : servers_) {
        if (!slot || !slot->server || slot->waiting.empty()) continue;
        std::vector<long> ids;
        ids.swap(slot->waiting);
        std::vector<RtdServer::NewTopic> newTopics;
        std::vector<TopicEntry*> entries;
        newTopics.reserve(ids.size());
        entries.reserve(ids.size());
        for (long id : ids) {
            // A topic no cell used any more before it was connected went without the server.
            const auto found = topicsById_.find(id);
            if (found == topicsById_.end() || !found->second->second.waiting) continue;
            const std::vector<std::wstring>& parts = found->second->first.parts;
            newTopics.push_back({id, std::span<const std::wstring>(parts).subspan(2)});
            entries.push_back(found->second);
        }
        if (newTopics.empty()) continue;
        const std::vector<ExcelValue> values = slot->server->ConnectMany(newTopics);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Topic& topic = entries[i]->second;
            topic.waiting = false;
            const ExcelValue value = i < values.size() ? values[i] : ExcelValue::Error(xlerrNA);
            if (!(value == topic.value)) {
                topic.value = value;
                cells.insert(topic.cells.begin(), topic.cells.end());
            }
            slot->lastFirstValue = value;
        }
    }
    return cells;
}

bool RtdClient::AwaitsConnect(const CellAddress& cell) const {
    const auto held = cellTopics_.find(cell);
    if (held == cellTopics_.end()) return false;
    return std::any_of(held->second.begin(), held->second.end(), [this](long id) {
        const auto found = topicsById_.find(id);
        return found != topicsById_.end() && found->second->second.waiting;
    });
}

// A cell without live topics (most of them) costs no allocation here.
void RtdClient::BeginCell(const CellAddress& cell) {
    recalculating_.push_back(cell);
    subscribedNow_.erase(cell);
}

void RtdClient::EndCell(const CellAddress& cell) {
    if (auto it = std::find(recalculating_.rbegin(), recalculating_.rend(), cell);
        it != recalculating_.rend())
        recalculating_.erase(std::next(it).base());
    TopicIds now;
    if (auto subscribed = subscribedNow_.find(cell); subscribed != subscribedNow_.end()) {
        now = std::move(subscribed->second);
        subscribedNow_.erase(subscribed);
    }
    auto held = cellTopics_.find(cell);
    if (held == cellTopics_.end()) {
        if (!now.empty()) cellTopics_.emplace(cell, std::move(now));
        return;
    }
    for (long id : held->second)
        if (!HasId(now, id)) {
            auto it = topicsById_.find(id);
            if (it == topicsById_.end()) continue;
            it->second->second.cells.erase(cell);
            DisconnectIfUnused(*it->second);
        }
    if (now.empty())
        cellTopics_.erase(held);
    else
        held->second = std::move(now);
}

void RtdClient::DisconnectIfUnused(TopicEntry& topic) {
    if (!topic.second.cells.empty()) return;
    if (!topic.second.waiting) topic.second.slot->server->DisconnectData(topic.second.id);
    topicsById_.erase(topic.second.id);
    topics_.erase(topics_.find(topic.first));
}

bool RtdClient::WaitForUpdate(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    updated_.wait_for(lock, timeout, [this] { return anyNotified_ || wakeWaiter_; });
    wakeWaiter_ = false;
    return anyNotified_;
}

void RtdClient::SetUpdateWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    updateWake_ = std::move(wake);
}

void RtdClient::WakeWaiter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wakeWaiter_ = true;
    }
    updated_.notify_all();
}

std::set<CellAddress> RtdClient::Refresh() {
    std::vector<ServerSlot*> notified;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        anyNotified_ = false;
        for (auto& [id, slot] : servers_)
            if (slot && slot->notified) {
                slot->notified = false;
                if (slot->server) notified.push_back(slot.get());
            }
    }
    std::set<CellAddress> cells = ConnectWaiting();
    for (ServerSlot* slot : notified)
        for (auto& [topicId, value] : slot->server->RefreshData()) {
            auto found = topicsById_.find(topicId);
            if (found == topicsById_.end()) continue;
            Topic& topic = found->second->second;
            if (topic.slot != slot) continue;
            topic.value = value;
            cells.insert(topic.cells.begin(), topic.cells.end());
        }
    return cells;
}

std::set<CellAddress> RtdClient::DropDeadServers() {
    std::set<CellAddress> cells;
    for (auto slot = servers_.begin(); slot != servers_.end();) {
        if (!slot->second || !slot->second->server || slot->second->server->Heartbeat()) {
            ++slot;
            continue;
        }
        for (auto topic = topics_.begin(); topic != topics_.end();) {
            if (topic->second.slot != slot->second.get()) {
                ++topic;
                continue;
            }
            cells.insert(topic->second.cells.begin(), topic->second.cells.end());
            for (const CellAddress& cell : topic->second.cells) {
                TopicIds& ids = cellTopics_[cell];
                ids.erase(std::remove(ids.begin(), ids.end(), topic->second.id), ids.end());
            }
            topicsById_.erase(topic->second.id);
            topic = topics_.erase(topic);
        }
        slot = servers_.erase(slot);
    }
    // At the next check: the cells show #N/A meanwhile.
    const TimePoint again = std::chrono::steady_clock::now();
    for (const CellAddress& cell : cells) SubscribeAgainAt(cell, again);
    return cells;
}

std::set<CellAddress> RtdClient::TakeCellsToSubscribeAgain() {
    std::set<CellAddress> due;
    const TimePoint now = std::chrono::steady_clock::now();
    for (auto it = subscribeAgain_.begin(); it != subscribeAgain_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        due.insert(it->first);
        it = subscribeAgain_.erase(it);
    }
    return due;
}

void RtdClient::Shutdown() {
    for (auto& [key, topic] : topics_)
        if (!topic.waiting) topic.slot->server->DisconnectData(topic.id);
    topics_.clear();
    topicsById_.clear();
    cellTopics_.clear();
    subscribeAgain_.clear();
    for (auto& [id, slot] : servers_)
        if (slot && slot->server) {
            slot->server->ServerTerminate();
            slot->server.reset();
        }
    servers_.clear();
}

}  // namespace jov::excel
