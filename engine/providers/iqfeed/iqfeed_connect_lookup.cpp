#include "engine/providers/iqfeed/iqfeed_connect_lookup.h"

#include <cwchar>
#include <mutex>

#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"

namespace {

struct CodeMaps {
    std::mutex lock;
    std::map<CString, CString> sic;
    std::map<CString, CString> naics;
};

CodeMaps& Maps() {
    static CodeMaps maps;
    return maps;
}

std::vector<CString> ShortNames(const std::vector<IQFeedLookupEntry>& rows) {
    std::vector<CString> names;
    names.reserve(rows.size());
    for (const IQFeedLookupEntry& row : rows) names.push_back(row.shortName);
    return names;
}

}  // namespace

std::map<CString, CString> GetIQFeedSicCodes() {
    std::lock_guard<std::mutex> guard(Maps().lock);
    return Maps().sic;
}

std::map<CString, CString> GetIQFeedNaicsCodes() {
    std::lock_guard<std::mutex> guard(Maps().lock);
    return Maps().naics;
}

void PublishIQFeedListedMarkets(const std::vector<IQFeedLookupEntry>& rows) {
    GetIQFeedLookupTables().SetListedMarkets(ShortNames(rows));
}

void PublishIQFeedSecurityTypes(const std::vector<IQFeedLookupEntry>& rows) {
    GetIQFeedLookupTables().SetSecurityTypes(ShortNames(rows));
}

bool CIQFeedConnectLookup::Connect() { return OpenSession(L"IQFeed Lookup", GetIQFeedLookupPort()); }

void CIQFeedConnectLookup::RequestLists(int kind) {
    kind_ = kind;
    CString command, marker;
    switch (kind) {
        case kListedMarkets:
            command = L"SLM\r\n";
            marker.Format(L"a(%d)", GetIQFeedLookupPort());
            break;
        case kSecurityTypes:
            command = L"SST\r\n";
            marker = L"d";
            break;
        case kSicCodes:
            command = L"SSC\r\n";
            marker = L"c";
            break;
        case kNaicsCodes:
            command = L"SNC\r\n";
            marker = L"e";
            break;
        default:
            return;
    }
    Log(marker);
    if (!SendCommand(command)) {
        Log(L"A");
        cutOff_ = true;
    }
}

void CIQFeedConnectLookup::OnComplete() {
    const bool transferEnded = TransferEnded();
    CjovCurlSingle::OnComplete();
    m_nConnectionState = m_nConnectionState == kOpenStateFinished ? kOpenStateFinished : kOpenStateReceiving;
    if (TakeError()) {
        ReportError(logId);
        Close();
        cutOff_ = true;
        return;
    }
    ParseResponseLines([this](const char* bytes, int& position, int count) {
        if (bytes[position] == '\r') ++position;
        if (position < count && bytes[position] == '\n') ++position;
        if (position >= count) return LineOutcome::kConsumed;
        const char first = bytes[position];
        if (first == '!') {
            int at = position;
            if (!ReadIQFeedField(bytes, at, count)) return LineOutcome::kStop;
            if (!FieldIs(L"!ENDMSG!")) return LineOutcome::kStop;
            if (!FieldEndedLine() && !SkipLine(bytes, at, count)) return LineOutcome::kStop;
            if (at < count) Log(L"Lookup Exception Handled");
            MarkFinished();
            position = at;
            return LineOutcome::kConsumed;
        }
        if (first == 'E') {
            if (!IsSyntaxErrorLine(bytes, position, count)) return LineOutcome::kStop;
            return SkipLine(bytes, position, count) ? LineOutcome::kConsumed : LineOutcome::kStop;
        }
        return ParseListLine(bytes, position, count) ? LineOutcome::kConsumed : LineOutcome::kStop;
    });
    if (transferEnded && !IsFinished()) cutOff_ = true;
}

bool CIQFeedConnectLookup::ParseListLine(const char* bytes, int& position, int count) {
    int at = position;
    if (kind_ == kListedMarkets || kind_ == kSecurityTypes) {
        CString fields[3];
        for (CString& field : fields) {
            if (!ReadIQFeedField(bytes, at, count)) return false;
            field = Field();
        }
        std::vector<IQFeedLookupEntry>& table = kind_ == kListedMarkets ? listedMarkets_ : securityTypes_;
        const int rows = kind_ == kListedMarkets ? kListedMarketRows : kSecurityTypeRows;
        if (table.empty()) table.resize(static_cast<size_t>(rows));
        const int id = static_cast<int>(std::wcstol(fields[0].GetString(), nullptr, 10));
        if (id >= 0 && id < rows) table[static_cast<size_t>(id)] = {id, fields[1], fields[2]};
        // The rest of a line with more fields (or its line end) is passed over.
        if (!FieldEndedLine() && !SkipLine(bytes, at, count)) return false;
    } else if (kind_ == kSicCodes || kind_ == kNaicsCodes) {
        if (!ReadIQFeedField(bytes, at, count)) return false;
        const CString code = Field();
        CString description;
        if (!FieldEndedLine()) {
            if (!ReadIQFeedRestOfLine(bytes, at, count)) return false;
            description = LineText();
            // The description arrives with a trailing separator and the CR.
            if (description.GetLength() > 2) description = description.Left(description.GetLength() - 2);
        }
        std::lock_guard<std::mutex> guard(Maps().lock);
        (kind_ == kSicCodes ? Maps().sic : Maps().naics)[code] = description;
    } else if (!SkipLine(bytes, at, count)) {
        return false;
    }
    position = at;
    return true;
}
