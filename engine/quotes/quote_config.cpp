// The quote configuration file config.jov: the symbols of every saved quote set with the last
// values of their records, so that the sets stream again at the next start before any formula
// asks. An MFC archive: the version (12), the set count, per set its source name and records,
// and an enciphered end marker. config.bak beside it is the previous file.
//
// A save writes a temporary file and moves it over config.jov only once it is complete, so a
// failed save leaves the previous file as it was.

#include <algorithm>

#include "common/helpers/text_cipher.h"
#include "common/settings/source_ids.h"
#include "common/settings/source_list.h"
#include "engine/core/status_logs.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/archive.h"
#include "platform/win/file.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"

namespace {

const CString kConfigName = L"config.jov";
const CString kBackupName = L"config.bak";
const CString kTemporaryName = L"config.jov.tmp";
const CString kDamagedName = L"config.jov.damaged";
const CString kOldDataName = L"idb01.jov";
const CString kEndMarker = L"AllOK";
const CString kNewerVersionMessage = L"JOV Data is not for this version of JOV, please install new version";
// The end marker only shows that the file was written to its end; it protects nothing, so its
// key need not be secret.
constexpr const char* kEndMarkerKey = "jov quote configuration";

// A version mark is believed only when the header after it holds together: a version that a
// release could have and a set count that a user could have. Random bytes pass this by chance
// about once in a million.
constexpr int kLastPlausibleVersion = 1000;
constexpr int kMostQuoteSets = 100000;

constexpr std::int32_t kOptionIntradayStoreValues = 32;
constexpr std::int32_t kOptionMakeBackupOnSave = 55;
constexpr std::int32_t kOptionDeleteDataAtExit = 176;
constexpr std::int32_t kOptionDeleteDataAtNextExit = 233;
constexpr std::int32_t kOptionDeleteDataAlways = 177;

// The folder part of a path, with its separator.
CString FolderOf(const CString& path) {
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return slash < 0 ? CString() : path.Left(slash + 1);
}

// Old Yahoo source names, mapped in this order.
CString MapOldSourceName(CString name) {
    if (name == L"YAHOO-ECN") name = L"YAHOO-RT";
    if (name == L"YAHOO-EU") name = L"YAHOO";
    if (name == L"YAHOO-UK") name = L"YAHOO";
    if (name == L"YAHOO-RT") name = L"YAHOO";
    return name;
}

// A set that reads the records of a source that has no set any more, so that the sets after
// it can still be read; it starts no streaming thread and is dropped at once.
class CDiscardedQuoteSet : public CDayQuote {
  public:
    explicit CDiscardedQuoteSet(int sourceId) : CDayQuote(sourceId, nullptr, nullptr, NoStream{}) {}
};

// Reads on past the version mark; true when the rest of the header holds together for a file
// of that version (formats before 2 have no set count).
bool HeaderHoldsTogether(CArchive& ar, int version) {
    if (version < 1 || version > kLastPlausibleVersion) return false;
    if (version < 2) return true;
    int count = -1;
    ar >> count;
    return count >= 0 && count <= kMostQuoteSets;
}

}  // namespace

bool CDayQuoteThread::KeepDamagedConfig(const CString& configPath) {
    const CString keptPath = FolderOf(configPath) + kDamagedName;
    if (!::CopyFile(configPath, keptPath, FALSE)) return false;
    int sets = 0;
    {
        CSingleLock guard(&lock_, TRUE);
        sets = static_cast<int>(sets_.size());
    }
    CString line;
    line.Format(L"Quote configuration damaged; kept as %s; the %d quote sets read before the damage are used",
                keptPath.GetString(), sets);
    AddAlertLine(line);
    configState_.store(ConfigState::kUsable);
    return true;
}

bool CDayQuoteThread::LoadOrSaveConfig(int mode) {
    IQuoteSettings* settings = GetQuoteSettings();
    if (!settings) return false;

    if (mode == 1) {
        if (QuoteLongOption(kOptionDeleteDataAtExit) == 1 ||
            QuoteLongOption(kOptionDeleteDataAtNextExit) == 1 ||
            QuoteLongOption(kOptionDeleteDataAlways) == 1) {
            return true;
        }
        if (configState_.load() == ConfigState::kNewer) return false;
        CFile file;
        if (!settings->OpenEngineDataFile(kTemporaryName, file, kDataFileWrite)) return false;
        const CString temporaryPath = file.GetFilePath();
        const CString folder = FolderOf(temporaryPath);
        bool written = false;
        try {
            CArchive ar(&file, CArchive::store, 4096);
            ar << kQuoteConfigVersion;
            SerializeQuoteSets(ar, kQuoteConfigVersion);
            ar << EncryptText(kEndMarker, kEndMarkerKey);
            ar.Close();
            written = file.Flush() != FALSE;
        } catch (const CArchiveException&) {
            written = false;
        }
        file.Close();
        if (!written) {
            ::DeleteFile(temporaryPath);
            return false;
        }
        const CString configPath = folder + kConfigName;
        // A damaged file that could not be copied aside at load is copied now, or not replaced.
        if (configState_.load() == ConfigState::kDamaged && jov::FileExists(configPath) &&
            !KeepDamagedConfig(configPath)) {
            ::DeleteFile(temporaryPath);
            return false;
        }
        configState_.store(ConfigState::kUsable);
        if (QuoteLongOption(kOptionMakeBackupOnSave) == 1 && jov::FileExists(configPath)) {
            ::CopyFile(configPath, folder + kBackupName, FALSE);
        }
        if (!::MoveFileEx(temporaryPath, configPath, MOVEFILE_REPLACE_EXISTING)) {
            ::DeleteFile(temporaryPath);
            return false;
        }
        return true;
    }

    CFile file;
    if (!settings->OpenEngineDataFile(kConfigName, file, kDataFileRead)) return true;
    const CString configPath = file.GetFilePath();
    bool complete = false;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        int version = 0;
        ar >> version;
        if (version == kQuoteConfigVersion) {
            if (SerializeQuoteSets(ar, version)) {
                CString marker;
                ar >> marker;
                DecryptText(marker, kEndMarkerKey, kCipherTextBase64);
                complete = true;
            }
        } else if (HeaderHoldsTogether(ar, version)) {
            if (version > kQuoteConfigVersion) {
                configState_.store(ConfigState::kNewer);
                ar.Abort();
                file.Close();
                MessageBox(nullptr, kNewerVersionMessage, L"JOV", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
                return false;
            }
            complete = true;  // an older format is not read, silently
        }
    } catch (const CArchiveException&) {
        complete = false;
    }
    file.Close();
    if (!complete) {
        configState_.store(ConfigState::kDamaged);
        KeepDamagedConfig(configPath);
    }
    return complete;
}

void CDayQuoteThread::SaveIntradayTickLogs() {
    if (QuoteLongOption(kOptionIntradayStoreValues) == 0) return;
    {
        CSingleLock guard(&lock_, TRUE);
        for (auto& [id, set] : sets_) {
            set->ForEachRecord([](CQuote2& record) { record.WriteIntradayTickLog(); });
        }
    }
    if (IQuoteSettings* settings = GetQuoteSettings()) {
        CFile old;
        settings->OpenEngineDataFile(kOldDataName, old, kDataFileDelete);
    }
}

bool CDayQuoteThread::SerializeQuoteSets(CArchive& ar, int version) {
    if (ar.IsStoring()) {
        SaveIntradayTickLogs();
        CSingleLock guard(&lock_, TRUE);
        std::vector<CDayQuote*> saved;
        for (auto& [id, set] : sets_) {
            if (set->ShouldSave()) saved.push_back(set);
        }
        ar << static_cast<int>(saved.size());
        for (CDayQuote* set : saved) {
            CString name = QuoteSourceName(set->GetSourceId());
            ar << name;
            if (name.Left(4) != L"AAII") set->SerializeQuotes(ar, version);
        }
        return true;
    }

    if (version < 2) return true;
    IQuoteSettings* settings = GetQuoteSettings();
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        CString name;
        ar >> name;
        if (name.Left(4) == L"AAII") continue;
        name = MapOldSourceName(name);
        const int id = settings ? settings->GetRealtimeSources().GetSourceId(name) : -1;
        if (CDayQuote* set = id < 0 ? nullptr : GetOrCreateQuoteSet(id)) {
            if (!set->SerializeQuotes(ar, version)) return false;
            continue;
        }
        // The source has no set any more: read its records by the layout of its fixed id and
        // drop them, or stop when even the layout is unknown.
        const int fixedId = GetSourceIdByName(name, kRealtimeNumbering);
        if (fixedId <= 0) return false;
        CDiscardedQuoteSet discarded(fixedId);
        if (!discarded.SerializeQuotes(ar, version)) return false;
    }
    return true;
}
