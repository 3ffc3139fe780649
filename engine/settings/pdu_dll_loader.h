#pragma once
// CPDUDLLLoader: the loader of the Norgate bridge library ("jovpdu.dll"). Each bridge function
// is looked up by name on its first call and kept in its own slot; with no library loaded, or a
// function the library does not export, a call does nothing and the caller keeps the values it
// prepared.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/settings/pdll.h"

class CPDUDLLLoader : public PDLL {
  public:
    // The bridge functions, one slot each.
    enum Function {
        TestConnection,
        GetIsInitialisedAndDatabaseFound,
        GetTypeLists,
        GetIsDataBaseAvailable,
        GetAssetInfoByCount,
        GetAssetSummary,
        GetFundamentalData,
        GetHistoricDataRequest,
        GetConstitMemberDateInfo,
        GetLastUpdateTime,
        GetLastDate,
        GetHistoricDataRequestThread,
        GetIsThreadFreeForProcessing,
        HaveThreadDateReady,
        GetHistoricDataResults,
        kFunctionCount
    };
    static constexpr int kSlotCount = 22;
    static constexpr std::uint16_t kResolved = 3456;
    static constexpr const wchar_t* kLibraryName = L"jovpdu.dll";

    // The exported name of a bridge function.
    static const char* ExportName(Function function);

    // The function's address, looked up once; null when no library is loaded or it does not
    // export the function.
    FARPROC Resolve(Function function);
    bool IsResolved(Function function) const { return slots_[function].marker.load() == kResolved; }

    // Calls the bridge function with the caller's signature R(Args...). Returns whether it
    // was called; the result goes to *result when given.
    template <class R, class... Args>
    bool Call(Function function, R* result, Args... args) {
        FARPROC address = Resolve(function);
        if (!address) return false;
        auto typed = reinterpret_cast<R (*)(Args...)>(address);
        if constexpr (std::is_void_v<R>) {
            typed(args...);
        } else {
            R value = typed(args...);
            if (result) *result = value;
        }
        return true;
    }

  private:
    struct Slot {
        std::atomic<FARPROC> address{nullptr};
        std::atomic<std::uint16_t> marker{0};
    };
    Slot slots_[kSlotCount];
};
