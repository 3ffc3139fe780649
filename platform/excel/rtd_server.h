#pragma once
// The RTD server as the host drives it: Excel's IRtdServer life cycle in the host's own terms.
// A server is made by a factory from its programmatic identifier (the RTD servers of the system
// plug in through platform/com; tests plug in their own), started with a callback through which
// it tells the host that new values wait, connected once per topic, asked for the waiting values
// with RefreshData, disconnected from topics no cell uses any more, and terminated.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"

namespace jov::excel {

// The host's side of IRTDUpdateEvent. UpdateNotify may be called from any thread.
class JOV_EXCEL_API RtdUpdateEvent {
  public:
    virtual void UpdateNotify() = 0;

  protected:
    ~RtdUpdateEvent() = default;
};

class JOV_EXCEL_API RtdServer {
  public:
    virtual ~RtdServer() = default;
    // A positive answer means the server is ready; the callback stays valid until ServerTerminate.
    virtual long ServerStart(RtdUpdateEvent* callback) = 0;
    // The first value of a new topic. getNewValues comes in true; a server may clear it to keep
    // the value it returns until its next refresh.
    virtual ExcelValue ConnectData(long topicId, const std::vector<std::wstring>& topics,
                                   bool& getNewValues) = 0;
    // The first values of several new topics, in the order asked: as ConnectData once for each
    // (getNewValues in true, its answer not kept), which is what a server that cannot take them
    // together does. A server in another process takes them in one exchange.
    struct NewTopic {
        long topicId;
        std::span<const std::wstring> topics;
    };
    virtual std::vector<ExcelValue> ConnectMany(const std::vector<NewTopic>& newTopics) {
        std::vector<ExcelValue> values;
        values.reserve(newTopics.size());
        for (const NewTopic& topic : newTopics) {
            bool getNewValues = true;
            const std::vector<std::wstring> strings(topic.topics.begin(), topic.topics.end());
            values.push_back(ConnectData(topic.topicId, strings, getNewValues));
        }
        return values;
    }
    // The topics whose values changed since the last call, with their new values.
    virtual std::vector<std::pair<long, ExcelValue>> RefreshData() = 0;
    virtual void DisconnectData(long topicId) = 0;
    virtual void ServerTerminate() = 0;
    // Excel's heartbeat: false when the server no longer answers (its process went away).
    virtual bool Heartbeat() { return true; }
};

// Makes the server registered under a programmatic identifier; null when there is none.
using RtdServerFactory = std::function<std::unique_ptr<RtdServer>(const std::wstring& progId)>;

}  // namespace jov::excel
