#include "engine/settings/pdll.h"

PDLL::~PDLL() {
    loadCount_ = 0;
    FreeHandle();
    fileName_.reset();
}

bool PDLL::SetFileName(const wchar_t* name) {
    if (handle_) return false;
    fileName_ = name ? std::make_unique<CString>(name) : nullptr;
    return true;
}

bool PDLL::Load() {
    ++loadCount_;
    if (loadCount_ != 1 || !fileName_) return false;
    return LoadDirect();
}

bool PDLL::LoadDirect() {
    if (!fileName_) return false;
    if (!handle_) handle_ = LoadLibraryW(fileName_->GetString());
    return handle_ != nullptr;
}

void PDLL::Unload() {
    if (loadCount_ == 0) return;
    if (--loadCount_ == 0) {
        FreeHandle();
        fileName_.reset();
    }
}

void PDLL::FreeHandle() {
    if (handle_) FreeLibrary(handle_);
    handle_ = nullptr;
}
