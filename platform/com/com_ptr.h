#pragma once
// CComPtr: an interface pointer that holds one reference and releases it.

#include <utility>

#include "platform/com/interfaces.h"

template <typename T>
class CComPtr {
  public:
    CComPtr() = default;
    CComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.p_) {}
    CComPtr(CComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* p) {
        if (p) p->AddRef();
        Release();
        p_ = p;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) { return *this = other.p_; }
    CComPtr& operator=(CComPtr&& other) noexcept {
        if (this != &other) {
            Release();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* operator->() const { return p_; }
    operator T*() const { return p_; }
    T& operator*() const { return *p_; }
    // For out-parameters: the pointer must be empty.
    T** operator&() { return &p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* p() const { return p_; }

    void Release() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Takes over a reference the caller already holds.
    void Attach(T* p) {
        Release();
        p_ = p;
    }
    T* Detach() { return std::exchange(p_, nullptr); }
    HRESULT CopyTo(T** out) const {
        if (!out) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }
    template <typename Q>
    HRESULT QueryInterface(REFIID iid, Q** out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!p_) return E_POINTER;
        return p_->QueryInterface(iid, reinterpret_cast<void**>(out));
    }

  private:
    T* p_ = nullptr;
};
