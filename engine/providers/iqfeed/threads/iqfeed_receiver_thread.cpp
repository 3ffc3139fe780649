#include "engine/providers/iqfeed/threads/iqfeed_receiver_thread.h"

// Boost 1.74's headers use std::exchange without including <utility>.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/socket_base.hpp>

#include <chrono>
#include <cstring>
#include <optional>

#include "engine/core/date_helpers.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/iqfeed_fundamental_message.h"
#include "engine/providers/iqfeed/iqfeed_update_message.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "platform/win/crash_handler.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/tick_count.h"
#include "platform/win/window.h"

namespace asio = boost::asio;
using asio::ip::tcp;

struct IQFeedLevel1Socket {
    asio::io_context io;
    tcp::socket socket{io};
};

IMPLEMENT_DYNAMIC(CIQFeedReceiverThread, CWinThread)

BEGIN_MESSAGE_MAP(CIQFeedReceiverThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimer)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kOptionCrashReporting = 139;
constexpr int kReceiveChunk = 786425;
constexpr int kReceiveBufferBytes = 524284;
// How long a send waits for the socket to take the rest of a command.
constexpr auto kSendPatience = std::chrono::seconds(10);

}  // namespace

CIQFeedReceiverThread::CIQFeedReceiverThread() {
    // The streaming thread ends the receiver and deletes it once its thread is over.
    m_bAutoDelete = FALSE;
}

CIQFeedReceiverThread::~CIQFeedReceiverThread() { CloseSocket(); }

BOOL CIQFeedReceiverThread::InitInstance() {
    if (IQFeedLongSetting(kOptionCrashReporting) == 1) jov::win::InstallCrashHandlerOnCurrentThread();
    SetThreadName(m_nThreadID, "IQFeed Receiver");
    OpenLevel1Port();
    timerId_ = ::SetTimer(nullptr, 0, 1, nullptr);
    return TRUE;
}

int CIQFeedReceiverThread::ExitInstance() {
    if (timerId_) ::KillTimer(nullptr, timerId_);
    timerId_ = 0;
    CloseSocket();
    // Whatever the option says now (it may have changed, or the options may be gone): a thread
    // must not end on the signal stack it installed.
    jov::win::UninstallCrashHandlerFromCurrentThread();
    return CWinThread::ExitInstance();
}

void CIQFeedReceiverThread::CloseSocket() {
    if (!socket_) return;
    boost::system::error_code error;
    socket_->socket.close(error);
}

bool CIQFeedReceiverThread::IsConnected() const { return socket_ && socket_->socket.is_open(); }

void CIQFeedReceiverThread::Log(const CString& text) const {
    if (CStatusItem* log = GetStatusLog(kIQFeedStatusLog)) log->AddLine(text, true);
}

bool CIQFeedReceiverThread::OpenLevel1Port() {
    lastError_ = 0;
    bool connected = false;
    const int port = GetIQFeedLevel1Port();
    boost::system::error_code error;
    if (!socket_) {
        // Made at the first connection, where a failure is a failed connection: a process at
        // its descriptor limit cannot make the event descriptor an I/O context needs.
        try {
            socket_ = std::make_unique<IQFeedLevel1Socket>();
        } catch (const boost::system::system_error& failure) {
            lastError_ = failure.code().value();
            portState_ = kPortTried;
            return false;
        }
    }
    if (port > 0 && port <= 65535) {
        // The client runs on this machine: the connection goes to 127.0.0.1 and nowhere else.
        socket_->socket.connect({asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
                                error);
        if (!error) socket_->socket.non_blocking(true, error);
        if (error) {
            lastError_ = error.value();
            boost::system::error_code ignored;
            socket_->socket.close(ignored);
        } else {
            connected = true;
            Log(L"Stream Initiated...");
            socket_->socket.set_option(asio::socket_base::receive_buffer_size(kReceiveBufferBytes), error);
        }
    } else {
        lastError_ = -1;
    }
    portState_ = kPortTried;
    return connected;
}

void CIQFeedReceiverThread::OnTimer(WPARAM, LPARAM) {
    if (inReceive_) return;
    inReceive_ = true;
    ReceivePending();
    inReceive_ = false;
}

void CIQFeedReceiverThread::ReceivePending() {
    portState_ = kReceiving;
    if (!owner_ || owner_->stopRequested.load() || owner_->IsResetPending()) return;
    if (!IsConnected()) return;
    idle_ = false;
    static thread_local std::vector<char> buffer(kReceiveChunk);
    boost::system::error_code error;
    const size_t received = socket_->socket.read_some(asio::buffer(buffer.data(), buffer.size()), error);
    if (received > 0) {
        pending_.append(buffer.data(), received);
        ParseMessage();
    } else if (error && error != asio::error::would_block && error != asio::error::try_again) {
        lastError_ = error.value();
        if (!closedReported_) {
            closedReported_ = true;
            Log(error == asio::error::eof
                    ? CString(L"Level-1 connection closed by the client")
                    : L"Level-1 connection failed: " + CString(error.message().c_str()));
            // Without a connection no quote moves again: the owner reconnects on its next pass.
            owner_->Abort();
        }
    }
    idle_ = true;
}

void CIQFeedReceiverThread::ParseMessage() {
    portState_ = kReceiving;
    const char* bytes = pending_.data();
    const int count = static_cast<int>(pending_.size());
    int position = 0;
    bool stop = false;
    // Consecutive update lines are applied under one hold of the quote map's lock; any other
    // line ends the run first, so nothing else runs under it.
    std::optional<CStreamingThreadIQFeed::CUpdateRun> run;
    int runLines = 0;
    while (position < count && !stop) {
        int at = position;
        const char letter = bytes[position];
        if (run &&
            ((letter != 'Q' && letter != 'P') || runLines >= CStreamingThreadIQFeed::kUpdateRunLines)) {
            run.reset();
            runLines = 0;
        }
        switch (letter) {
            case 'Q':
            case 'P': {
                CRawQuoteIQFeedUpdate record(bytes, at, count);
                if (record.incomplete) {
                    stop = true;
                    continue;
                }
                if (owner_) {
                    if (!run) run.emplace(*owner_);
                    ++runLines;
                    owner_->ApplyUpdate(record, *run);
                }
                break;
            }
            case 'F': {
                CRawQuoteIQFeedFundamental record(bytes, at, count);
                if (record.incomplete) {
                    stop = true;
                    continue;
                }
                if (owner_) owner_->ApplyFundamental(record);
                break;
            }
            case 'n':
            case 'T':
            case 'N':
            case 'E': {
                if (!ReadIQFeedRestOfLine(bytes, at, count)) {
                    stop = true;
                    continue;
                }
                const CString line = LineWithoutEnd();
                // The lines after a news line wait for the next receive.
                stop = HandleTextLine(bytes[position], line.GetLength() > 2 ? line.Mid(2) : CString());
                break;
            }
            case 'S':
                if (!HandleSystemMessage(bytes, at, count)) {
                    stop = true;
                    continue;
                }
                break;
            case '\r':
            case '\n':
                // A blank line carries nothing.
                ++at;
                break;
            case 'C':
            default:
                if (!SkipLine(bytes, at, count)) {
                    stop = true;
                    continue;
                }
                if (bytes[position] != 'C') Log(L"*** Received data incomplete, process next record");
                break;
        }
        position = at;
    }
    if (position >= count)
        pending_.clear();
    else if (position > 0)
        pending_.erase(0, static_cast<size_t>(position));
}

bool CIQFeedReceiverThread::HandleTextLine(char letter, const CString& text) {
    switch (letter) {
        case 'n':
            if (owner_) owner_->ApplyUpdate(CRawQuoteIQFeedUpdate::NotFound(text));
            return false;
        case 'T':
            lastServerTime_ = ParseTimestampText(text, nullptr, 3);
            return false;
        case 'N':
            Log(text);
            return true;
        default:
            // An error line: its text less the last character.
            if (text.GetLength() > 1) Log(text.Left(text.GetLength() - 1));
            return false;
    }
}

bool CIQFeedReceiverThread::HandleSystemMessage(const char* bytes, int& position, int count) {
    int at = position;
    if (!ReadIQFeedField(bytes, at, count)) return false;  // "S"
    if (FieldEndedLine()) {
        position = at;
        return true;
    }
    if (!ReadIQFeedField(bytes, at, count)) return false;
    const CString type = Field();
    CString rest;
    if (!FieldEndedLine()) {
        if (!ReadIQFeedRestOfLine(bytes, at, count)) return false;
        rest = LineWithoutEnd();
    }
    if (type == L"KEY") {
        key_ = rest;
    } else if (type == L"SYMBOL LIMIT REACHED") {
        Log(L"SYMBOL LIMIT REACHED " + rest);
    } else if (type == L"SERVER RECONNECT FAILED") {
        if (owner_) owner_->Abort();
    } else if (type == L"IP") {
        address_ = rest;
    } else if (type == L"CUST") {
        customer_ = rest;
    } else if (type == L"CURRENT PROTOCOL") {
        CString version = rest;
        const int comma = version.Find(L',');
        if (comma >= 0) version = version.Left(comma);
        Log(version == L"5.0" ? CString(L"Initialized for IQConnect 5.0")
                              : L"Initialized for IQConnect " + version);
    } else if (type == L"CURRENT UPDATE FIELDNAMES") {
        currentFieldNames_ = rest;
    } else if (type == L"UPDATE FIELDNAMES") {
        allFieldNames_ = rest;
    }
    position = at;
    return true;
}

int CIQFeedReceiverThread::SendCommand(const CString& text) {
    if (owner_ && owner_->stopRequested.load()) return kStopped;
    if (!IsConnected()) return kWriteError;
    const std::string bytes = jov::Utf8FromWide(text.GetString());
    size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + kSendPatience;
    while (sent < bytes.size()) {
        boost::system::error_code error;
        const size_t n =
            socket_->socket.write_some(asio::buffer(bytes.data() + sent, bytes.size() - sent), error);
        sent += n;
        if (!error || sent == bytes.size()) continue;
        if (error != asio::error::would_block && error != asio::error::try_again) {
            lastError_ = error.value();
            return kWriteError;
        }
        // Nothing taken yet: the caller keeps its list and tries on a later pass.
        if (sent == 0) return kBusy;
        // Part of the command is out: the rest must follow, or the client reads a broken command.
        if (std::chrono::steady_clock::now() >= deadline) {
            lastError_ = error.value();
            return kWriteError;
        }
        // Short sleeps rather than a wait without a time limit: the deadline above holds.
        Sleep(10);
    }
    return kSent;
}
