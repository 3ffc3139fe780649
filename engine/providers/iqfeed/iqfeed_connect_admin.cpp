#include "engine/providers/iqfeed/iqfeed_connect_admin.h"

#include <cwchar>

#include "engine/net/connection_backoff.h"
#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_box.h"
#include "platform/win/tick_count.h"

namespace {

constexpr std::int32_t kOptionConnectionState = 114;
constexpr std::int32_t kOptionClientAccepted = 53;
constexpr int kTextLimit = 18;
constexpr int kIQFeedHistorySource = 1003;
constexpr int kVersionLimit = 13;

void SetRuntimeLong(std::int32_t id, std::int32_t value) {
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(id, value);
}

CString Cut(const CString& text, int limit) { return text.GetLength() > limit ? text.Left(limit) : text; }

}  // namespace

CIQFeedConnectAdmin::CIQFeedConnectAdmin() = default;

bool CIQFeedConnectAdmin::IsClientUnreachable() { return ClientBackoff(GetIQFeedAdminPort()).IsDown(); }

void CIQFeedConnectAdmin::Connect() {
    if (m_nConnectionState == kConnectionOpen) return;
    // A client that is not running is looked for (and launched) once per pause; the tries of
    // one outage write nothing after its first line.
    jov::net::CConnectionBackoff& client = ClientBackoff(GetIQFeedAdminPort());
    // IQFeed's history waits on the same client.
    jov::net::SetPeerOfSource(kIQFeedHistorySource, &client);
    if (!client.MayTry()) return;
    const bool quiet = client.IsDown();
    auto say = [&](const CString& text) {
        if (!quiet) Log(text);
    };
    std::int32_t state = 3;
    if (IsIQFeedClientRunning()) {
        say(L"Connect to IQFeed (already running)");
    } else {
        // A client started earlier that has not ended is still opening its ports (a slow start,
        // a sign-in it waits for): it is waited for, not started a second time.
        if (!IsLaunchedIQFeedClientRunning()) {
            say(L"Connect to IQFeed (launch IQConnect)");
            if (LaunchIQFeedClient()) Sleep(4000);
        }
        state = 2;
    }
    SetRuntimeLong(kOptionConnectionState, state);
    say(L"IQConnect Running");
    if (!OpenSession(L"IQFeed Admin", GetIQFeedAdminPort())) return;
    say(IQFeedLongSetting(kOptionConnectionState) == 3 ? L"Registering client..." : L"Connecting client...");
    SendCommand(L"S,REGISTER CLIENT APP,JOV,26.1\r\nS,SET CLIENT NAME,JOV\r\n");
    say(L"Connecting...");
}

void CIQFeedConnectAdmin::OnComplete() {
    const bool transferEnded = TransferEnded();
    CjovCurlSingle::OnComplete();
    if (TakeError()) {
        ReportError(logId);
        Drop();
        return;
    }
    ParseResponseLines([this](const char* bytes, int& position, int count) {
        if (bytes[position] == 'S') {
            return ParseAdminMessage(bytes, position, count) ? LineOutcome::kConsumed : LineOutcome::kStop;
        }
        return SkipLine(bytes, position, count) ? LineOutcome::kConsumed : LineOutcome::kStop;
    });
    // A session the client closed cleanly would otherwise keep its last status for ever: it is
    // dropped like a failed one, so that the next pass opens it again.
    if (transferEnded) {
        Log(L"IQFeed Admin connection closed");
        Drop();
    }
}

void CIQFeedConnectAdmin::Drop() {
    Close();
    m_nState = kStateIdle;
    m_nConnectionState = 0;
    connected_ = false;
}

bool CIQFeedConnectAdmin::ParseAdminMessage(const char* bytes, int& position, int count) {
    const int start = position;
    int at = position;
    // "S," then the message type.
    if (!ReadIQFeedField(bytes, at, count) || !ReadIQFeedField(bytes, at, count)) return false;
    if (FieldIs(L"REGISTER CLIENT APP COMPLETED")) {
        if (!FieldEndedLine() && !SkipLine(bytes, at, count)) return false;
        PostTrayStatus();
    } else if (FieldIs(L"STATS")) {
        if (!ParseStats(bytes, at, count)) {
            position = start;
            return false;
        }
        m_nConnectionState = kOpenStateReceiving;
        if (statusChanged_) {
            SetRuntimeLong(kOptionConnectionState, 10);
            Log(L"IQFEED response: " + status);
            if (status == L"Connected") {
                CheckClientVersion();
                CString line;
                line.Format(L"Max Symbols: %d (active %d)", maxSymbols, activeSymbols);
                Log(line);
            }
            statusChanged_ = false;
        }
        if (marketTimeDue_ && !marketTime.IsEmpty()) {
            CString line;
            line.Format(L"Market Time: %s", marketTime.GetString());
            Log(line);
            marketTimeDue_ = false;
        }
    } else if (FieldIs(L"CURRENT PROTOCOL")) {
        if (FieldEndedLine()) {
            Log(L"Initialized for IQConnect ");
        } else {
            if (!ReadIQFeedField(bytes, at, count)) return false;
            const CString version = Field();
            if (!FieldEndedLine() && !SkipLine(bytes, at, count)) return false;
            Log(version == L"5.0" ? CString(L"Initialized for IQConnect 5.0")
                                  : L"Initialized for IQConnect " + version);
        }
    } else {
        // Other messages are passed over with their line.
        if (!FieldEndedLine() && !SkipLine(bytes, at, count)) return false;
    }
    position = at;
    return true;
}

bool CIQFeedConnectAdmin::ParseStats(const char* bytes, int& position, int count) {
    int at = position;
    CString texts[19];
    for (int field = 0; field < 19; ++field) {
        if (!ReadIQFeedField(bytes, at, count)) return false;
        texts[field] = Field();
        if (FieldEndedLine()) {
            for (int rest = field + 1; rest < 19; ++rest) texts[rest].Empty();
            break;
        }
        if (field == 18 && !SkipLine(bytes, at, count)) return false;
    }
    serverAddress = Cut(texts[0], kTextLimit);
    int* numbers[] = {&serverPort,         &maxSymbols,    &activeSymbols,         &clientCount,
                      &secondsSinceUpdate, &reconnections, &attemptedReconnections};
    for (int i = 0; i < 7; ++i)
        *numbers[i] = static_cast<int>(std::wcstol(texts[1 + i].GetString(), nullptr, 10));
    startTime = Cut(texts[8], kTextLimit);
    marketTime = Cut(texts[9], kTextLimit);
    const CString newStatus = Cut(texts[10], kTextLimit);
    connected_ = newStatus == L"Connected";
    if (newStatus.GetLength() != status.GetLength()) {
        statusChanged_ = true;
        marketTimeDue_ = true;
    }
    status = newStatus;
    clientVersion = Cut(texts[11], kVersionLimit);
    login = Cut(texts[12], kTextLimit);
    for (int i = 0; i < 6; ++i) rates[i] = std::wcstod(texts[13 + i].GetString(), nullptr);
    position = at;
    return true;
}

void CIQFeedConnectAdmin::CheckClientVersion() {
    CString versionLine;
    versionLine.Format(L"IQConnect Version: %s", clientVersion.GetString());
    if (std::wcstol(clientVersion.GetString(), nullptr, 10) < 6) {
        CString warning;
        warning.Format(
            L"This version of jov requires IQFeed client 6.0.0.4 or later, and is not compatible with "
            L"earlier versions.\n\nIQConnect Version Detected: %s",
            clientVersion.GetString());
        ::MessageBox(nullptr, warning, L"jov", MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
        Log(warning);
    } else {
        SetRuntimeLong(kOptionClientAccepted, 1);
    }
    Log(versionLine);
}
