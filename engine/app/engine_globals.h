#pragma once
// The engine's process-wide objects that exist before the application starts: the registered
// Norgate message and the single-instance mutex with what its creation reported (the shared
// texts and the database-open lock are in engine/core/process_globals.h). main() builds them
// first, in this order, and they live until the process ends.

#include <memory>

#include "platform/win/cstring.h"
#include "platform/win/mutex.h"

// The name of the single-instance mutex: one constant for the product wherever it is built.
inline constexpr const wchar_t* kEngineInstanceMutexName = L"{6F0C7E52-3B1D-4C8E-9A27-5D41B3E8F0A6}";
// The window message of the Norgate data software.
inline constexpr const wchar_t* kNorgateMessageName =
    L"NDU_CommsMessage_04BEFFF5-4D1C-475d-9950-8A72CABD38F9";

class CEngineGlobals {
  public:
    CEngineGlobals();
    ~CEngineGlobals();
    CEngineGlobals(const CEngineGlobals&) = delete;
    CEngineGlobals& operator=(const CEngineGlobals&) = delete;

    UINT GetNorgateMessageId() const { return m_nNorgateMessage; }
    // Whether another engine already held the single-instance mutex when this one was made.
    bool AnotherEngineRuns() const { return m_dwMutexError == ERROR_ALREADY_EXISTS; }
    DWORD GetMutexCreationError() const { return m_dwMutexError; }

  private:
    UINT m_nNorgateMessage = 0;
    std::unique_ptr<CMutex> m_pInstanceMutex;
    DWORD m_dwMutexError = 0;
};

// The one set, null before main() has built it.
CEngineGlobals* GetEngineGlobals();
