#include "platform/win/occ_manager.h"

#include <atomic>

namespace {
std::atomic<COccManager*> gOccManager{nullptr};
}  // namespace

void AfxEnableControlContainer(COccManager* pOccManager) { gOccManager.store(pOccManager); }

COccManager* AfxGetOccManager() { return gOccManager.load(); }
