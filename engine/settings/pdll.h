#pragma once
// PDLL: owns one library loaded by name at run time.

#include <memory>

#include "platform/win/cstring.h"
#include "platform/win/library.h"
#include "platform/win/win_types.h"

class PDLL {
  public:
    PDLL() = default;
    virtual ~PDLL();
    PDLL(const PDLL&) = delete;
    PDLL& operator=(const PDLL&) = delete;

    // Refused (false, nothing changed) while a library is loaded; otherwise replaces the
    // stored name (null forgets it) and returns true.
    bool SetFileName(const wchar_t* name);
    // Adds one to the load count; only the call that makes it 1, with a name set, loads the
    // library, and it answers whether that worked. Every other call answers false.
    virtual bool Load();
    // Takes one from the load count (nothing at 0); at 0 frees the library and the name.
    virtual void Unload();

    // Loads the named library directly, leaving the load count as it is (the installation
    // check does this); false when it could not be loaded.
    bool LoadDirect();

    HMODULE GetHandle() const { return handle_; }
    const wchar_t* GetFileName() const { return fileName_ ? fileName_->GetString() : nullptr; }
    int GetLoadCount() const { return loadCount_; }

  private:
    void FreeHandle();

    HMODULE handle_ = nullptr;
    std::unique_ptr<CString> fileName_;
    int loadCount_ = 0;
};
