#include "engine/providers/schwab/schwab_websocket_session.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/json_document.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/websocket_thread.h"
#include "engine/providers/schwab/schwab_account_activity.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_quote_apply.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kOptionAccessTokenClear = 421;
// The answer sections of a streamer frame.
constexpr int kResponse = 0, kNotify = 1, kData = 2;
// Shown until the preference's address replaces it; never connected to.
constexpr wchar_t kDefaultStreamerUrl[] = L"wss://streamer-api.schwab.com/ws";

struct ServiceOfGroup {
    int groupKind;
    const wchar_t* service;
    int lastField;  // fields 0 to this one are asked for
    const wchar_t* label;
};
// In the order additions and removals are sent.
constexpr ServiceOfGroup kServices[] = {
    {0, L"LEVELONE_EQUITIES", 54, L""},
    {4, L"LEVELONE_OPTIONS", 55, L"Option"},
    {2, L"LEVELONE_FOREX", 29, L"Forex"},
    {5, L"LEVELONE_FUTURES", 40, L"Futures"},
    {6, L"LEVELONE_FUTURES_OPTIONS", 31, L"Futures Options"},
};

const ServiceOfGroup* ServiceOf(int groupKind) {
    for (const ServiceOfGroup& entry : kServices)
        if (entry.groupKind == groupKind) return &entry;
    return nullptr;
}

CString FieldList(int lastField) {
    CString fields;
    for (int field = 0; field <= lastField; ++field) {
        CString number;
        number.Format(field == 0 ? L"%d" : L",%d", field);
        fields += number;
    }
    return fields;
}

void WriteText(rapidjson::Writer<rapidjson::StringBuffer>& writer, const CString& text) {
    const std::string utf8 = jov::Utf8FromWide(text.str());
    writer.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
}

}  // namespace

CjovWSocketsSchwab::CjovWSocketsSchwab(CStreamSymbolLists* symbolLists)
    : CjovWSockets2023(kSourceId, symbolLists) {}

void CjovWSocketsSchwab::StartEndpoint() { StartThread(L"Schwab", L"Schwab", kDefaultStreamerUrl, 7, false); }

bool CjovWSocketsSchwab::IsReady(int index) {
    CSchwabInfo* holder = GetSchwabHolder();
    if (!holder) return false;
    holder->inUse.store(true);
    if (!holder->signedIn.load() || streamerReady.load()) return streamerReady.load();
    CRawQuoteSchwabStreamerInfo info;
    if (!holder->GetFirstStreamerInfo(info)) return false;
    const CString url = info.streamerSocketUrl.value;
    // The token travels in the LOGIN frame: only a verified TLS connection may carry it.
    if (url.Left(6).CompareNoCase(L"wss://") != 0) {
        if (!refusalLogged_)
            AddStatusLine(L"Streamer address refused: not a secure websocket address (wss://)");
        refusalLogged_ = true;
        return false;
    }
    if (CWebSocketThread2023* thread = ThreadAt(index)) thread->m_strUrl = url;
    customerId_ = info.schwabClientCustomerId.value;
    correlationId_ = info.schwabClientCorrelId.value;
    channel_ = info.schwabClientChannel.value;
    functionId_ = info.schwabClientFunctionId.value;
    streamerReady = true;
    return true;
}

CString CjovWSocketsSchwab::BuildRequest(
    const wchar_t* service, const wchar_t* command,
    std::initializer_list<std::pair<const wchar_t*, CString>> parameters) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    CString requestId;
    requestId.Format(L"%d", requestCounter_++);
    writer.StartObject();
    writer.Key("requestid");
    WriteText(writer, requestId);
    writer.Key("service");
    WriteText(writer, service);
    writer.Key("command");
    WriteText(writer, command);
    writer.Key("SchwabClientCustomerId");
    WriteText(writer, customerId_);
    writer.Key("SchwabClientCorrelId");
    WriteText(writer, correlationId_);
    writer.Key("parameters");
    writer.StartObject();
    for (const auto& [name, value] : parameters) {
        const std::string key = jov::Utf8FromWide(std::wstring_view(name));
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        WriteText(writer, value);
    }
    writer.EndObject();
    writer.EndObject();
    return CString(jov::WideFromUtf8(std::string_view(buffer.GetString(), buffer.GetSize())));
}

CString CjovWSocketsSchwab::BuildMessage(const CString& kind, const CString& symbol,
                                         const std::list<CString>*, bool& send) {
    send = true;
    if (kind == L"login") {
        const CGlobalOptions* options = GetGlobalOptions();
        const CString token = options ? options->GetStringOption(kOptionAccessTokenClear) : CString();
        return BuildRequest(L"ADMIN", L"LOGIN",
                            {{L"Authorization", token},
                             {L"SchwabClientChannel", channel_},
                             {L"SchwabClientFunctionId", functionId_}});
    }
    if (kind == L"unsubscribe") {
        CString lower = symbol;
        lower.MakeLower();
        return L"{\"symbols\":\"" + lower + L"\"}";
    }
    return L"{}";
}

void CjovWSocketsSchwab::SubscribeByService(int groupKind, bool remove) {
    const ServiceOfGroup* service = ServiceOf(groupKind);
    CWebSocketThread2023* thread = ThreadAt(0);
    if (!service || !thread) return;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    CStreamSymbolGroup& group = m_pSymbolLists->m_groups[groupKind];
    std::list<CString>& worked = remove ? group.pendingRemove : group.pendingAdd;
    if (worked.empty()) return;
    const wchar_t* command = remove ? L"UNSUBS" : (group.active.empty() ? L"SUBS" : L"ADD");
    if (!remove) group.active.insert(group.active.end(), worked.begin(), worked.end());
    CString keys;
    for (const CString& symbol : worked) {
        if (!keys.IsEmpty()) keys += L",";
        keys += symbol;
        AddStatusLine((remove ? L"Remove: " : L"Add: ") + symbol);
        if (remove) {
            auto found = std::find(group.active.begin(), group.active.end(), symbol);
            if (found != group.active.end()) group.active.erase(found);
        }
    }
    const CString request = BuildRequest(service->service, command,
                                         {{L"keys", keys}, {L"fields", FieldList(service->lastField)}});
    if (!thread->SendText(request)) return;  // the list waits for the next pass
    if (!remove) {
        CString line;
        line.Format(L"Processing %d %ls symbol(s)", static_cast<int>(group.active.size()), service->label);
        AddStatusLine(line);
    }
    worked.clear();
}

bool CjovWSocketsSchwab::SubscribePending(int, bool all) {
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    if (all) {
        for (CStreamSymbolGroup& group : m_pSymbolLists->m_groups) {
            group.pendingAdd.splice(group.pendingAdd.begin(), group.active);
        }
    }
    for (const ServiceOfGroup& service : kServices) SubscribeByService(service.groupKind, false);
    return true;
}

void CjovWSocketsSchwab::SubscribeAccountActivity() {
    CWebSocketThread2023* thread = ThreadAt(0);
    if (!thread) return;
    const CString request =
        BuildRequest(L"ACCT_ACTIVITY", L"SUBS", {{L"keys", L"AccountActivity"}, {L"fields", L"0,1,2,3"}});
    if (thread->SendText(request)) AddStatusLine(L"Activated for Account Events");
}

void CjovWSocketsSchwab::Maintain() {
    CWebSocketThread2023* thread = ThreadAt(0);
    if (!thread || thread->m_bStopAll) return;
    if (thread->m_bLoggedIn) {
        CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
        bool removals = false, additions = false;
        for (const CStreamSymbolGroup& group : m_pSymbolLists->m_groups) {
            removals |= !group.pendingRemove.empty();
            additions |= !group.pendingAdd.empty();
        }
        if (removals)
            for (const ServiceOfGroup& service : kServices) SubscribeByService(service.groupKind, true);
        if (additions) SubscribePending(0, false);
    }
    thread->CheckIdle();
}

void CjovWSocketsSchwab::StopAll() {
    CjovWSockets2023::StopAll();
    streamerReady = false;
}

void CjovWSocketsSchwab::ReadResult(CJsonItem& content) {
    lastResponseCode = -1;
    lastResponseText.Empty();
    bool codeSeen = false, textSeen = false;
    for (; content.hasCurrent; content.Next()) {
        bool isNull = false;
        if (content.IsNamed(L"code") && !codeSeen) {
            lastResponseCode = content.GetInt(isNull);
            codeSeen = true;
        } else if (content.IsNamed(L"msg") && !textSeen) {
            lastResponseText = content.GetString(isNull);
            textSeen = true;
        }
    }
}

bool CjovWSocketsSchwab::HandleResponse(const CString& command, CJsonItem& content) {
    ReadResult(content);
    if (command == L"LOGIN") {
        if (lastResponseCode == 0) {
            SubscribePending(0, true);
            if (m_pSymbolLists->m_bAccountEvents.load()) SubscribeAccountActivity();
        }
        return true;
    }
    return command == L"SUBS" || command == L"ADD" || command == L"UNSUBS" || command == L"LOGOUT";
}

void CjovWSocketsSchwab::HandleNotify(CJsonItem& content) {
    ReadResult(content);
    if (lastResponseCode == 30 && lastResponseText == L"Stop streaming due to empty subscription") StopAll();
}

void CjovWSocketsSchwab::ApplyLevelOne(CJsonItem& content, const CString& service) {
    if (!content.isArray || content.count == 0) return;
    bool changed = false;
    if (service == L"ACCT_ACTIVITY") {
        for (; content.hasCurrent; content.Next()) {
            auto item = content.GetChild();
            if (!item) continue;
            const CRawQuoteSchwabAccountActivity notice(*item);
            if (notice.messageType.value == L"SUBSCRIBED") continue;
            AddStatusLine(L"Account update notification received from Schwab");
            if (CSchwabInfo* holder = GetSchwabHolder()) holder->BeginAccountRequest();
        }
        return;
    }
    const std::int32_t assetKind = SchwabAssetKindOfService(service);
    if (assetKind < 0) return;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    // The whole message moves the quote change sequence once.
    const CQuoteChangeBatch changes;
    for (rapidjson::Value& element : content.value->GetArray()) {
        CJsonItem item(&element);
        if (ApplySchwabQuote(assetKind, item, SchwabQuoteSource::Stream, m_pSymbolLists->m_quoteMap, nullptr))
            changed = true;
    }
    if (changed && notifyWindow) ::PostMessage(notifyWindow, kMsgQuotesChanged, kSourceId, 0);
}

bool CjovWSocketsSchwab::ParseMessage(int index, const CString& text) {
    return ParseFrame(index, jov::Utf8FromWide(text.str()));
}

bool CjovWSocketsSchwab::ParseFrame(int, const std::string& utf8) {
    CJsonDocument document;
    if (!document.Parse(utf8.c_str())) {
        AddStatusLine(L"Receive error, continue");
        return false;
    }
    rapidjson::Value* root = document.GetRoot()->value;
    if (!root || !root->IsObject()) return false;
    bool result = false;
    // Each element names its service and command before its content.
    auto handleElement = [&](int section, rapidjson::Value& element) {
        if (!element.IsObject()) return;
        CString service, command;
        bool serviceSeen = false, commandSeen = false;
        for (auto member = element.MemberBegin(); member != element.MemberEnd(); ++member) {
            const std::string_view name(member->name.GetString(), member->name.GetStringLength());
            bool isNull = false;
            if (name == "service" && !serviceSeen) {
                service = JsonValueString(&member->value, isNull);
                serviceSeen = true;
            } else if (name == "command" && !commandSeen) {
                command = JsonValueString(&member->value, isNull);
                commandSeen = true;
            } else if (name == "content") {
                CJsonItem content(&member->value);
                if (section == kResponse)
                    result = HandleResponse(command, content);
                else if (section == kNotify)
                    HandleNotify(content);
                else
                    ApplyLevelOne(content, service);
            }
        }
    };
    for (auto member = root->MemberBegin(); member != root->MemberEnd(); ++member) {
        const std::string_view name(member->name.GetString(), member->name.GetStringLength());
        const int section = name == "response" ? kResponse
                            : name == "notify" ? kNotify
                            : name == "data"   ? kData
                                               : -1;
        if (section < 0) continue;
        rapidjson::Value& elements = member->value;
        if (elements.IsArray()) {
            for (rapidjson::Value& element : elements.GetArray()) handleElement(section, element);
        } else if (elements.IsObject()) {
            for (auto element = elements.MemberBegin(); element != elements.MemberEnd(); ++element)
                handleElement(section, element->value);
        }
    }
    return result;
}
