#include "engine/providers/norgate/threads/norgate_thread.h"

#include "engine/core/status_logs.h"
#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_table_set.h"
#include "engine/providers/norgate/table_norgate_master.h"
#include "engine/settings/global_options.h"

IMPLEMENT_DYNCREATE(CNorgateThread, CWinThread)

namespace {

constexpr std::int32_t kOptionDataFolder = 22;
constexpr std::int32_t kOptionNorgateEnabled = 223;
// Norgate has no historical source of its own; its status lines go to the main log and to the
// logs of its databases' sources.
constexpr std::int32_t kLogSourceId = 1015;

}  // namespace

void RegisterNorgateUpdater() {
    RegisterEngineWorkerClass(EngineWorkerKind::Norgate, RUNTIME_CLASS(CNorgateThread));
}

CNorgateThread::CNorgateThread() : CDatabaseUpdaterThread("Norgate Thread", kLogSourceId) {}

CNorgateThread::~CNorgateThread() { CloseDatabase(); }

void CNorgateThread::OpenDatabase() {
    opened_ = true;
    CGlobalOptions* options = GetGlobalOptions();
    RegisterNorgateTableSet();
    const CString folder = options ? options->GetStringOption(kOptionDataFolder) : CString();
    OpenLocalDatabase(&database_, folder + kDatabaseName, kDatabaseKind);
    ReportDatabaseOpen(database_, kLogSourceId);
    if (database_.IsOpen()) {
        master_ = std::make_unique<CVDBTableNorgateMaster>(&database_, GetNotifyWindow());
        master_->Connect();
    }
    TakeTypeLists();
    published_.store(master_.get(), std::memory_order_release);
    if (options && master_) options->SetNorgateMaster(master_.get());
}

void CNorgateThread::TakeTypeLists() {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetNorgateTypeLists() || options->GetLongOption(kOptionNorgateEnabled) != 1)
        return;
    if (!norgate_bridge::IsInitialisedAndDatabaseFound()) {
        AddStatusLine(1015, L"No Database Found");
        AddStatusLine(1016, L"No Database Found");
        return;
    }
    auto lists = std::make_shared<CNorgateTypeLists>();
    norgate_bridge::GetTypeLists(*lists);
    lists->BindKnownIndexes();
    options->SetNorgateTypeLists(std::move(lists));
}

void CNorgateThread::RunJobs() {
    const bool stopRequested = IsStopRequested();
    if (CVDBTableNorgateMaster* master = Master()) master->RunLoadPass();
    SetReadyToQuit(stopRequested);
}

void CNorgateThread::CloseDatabase() {
    CGlobalOptions* options = GetGlobalOptions();
    if (CVDBTableNorgateMaster* master = published_.exchange(nullptr, std::memory_order_acq_rel))
        if (options && options->GetNorgateMaster() == master) options->SetNorgateMaster(nullptr);
    master_.reset();
    database_.Close();
}

bool CNorgateThread::IsNorgateTableOpen(int historicSourceId) const {
    const CVDBTableNorgateMaster* master = Master();
    return master && master->HasTableForSource(historicSourceId);
}

void CNorgateThread::RequestForcedReload() {
    if (CVDBTableNorgateMaster* master = Master()) master->RequestForcedReload();
}

int CNorgateThread::PrepareThreadedRequest(CNorgateThreadedRequest& request) const {
    return PrepareNorgateThreadedRequest(request);
}
