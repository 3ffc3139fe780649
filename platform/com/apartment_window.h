#pragma once
// The hidden window of a single-threaded apartment: calls that arrive while its thread runs
// its message loop are posted to it, and it runs them there, between the thread's own messages.

#include <memory>

#include "platform/com/export.h"
#include "platform/win/window.h"

namespace jov::com {

class Apartment;

class JOV_COM_API ApartmentWindow : public CWnd {
  public:
    // Creates the window on the calling thread (the apartment's) and makes the apartment post
    // to it.
    static std::unique_ptr<ApartmentWindow> Create(const std::shared_ptr<Apartment>& apartment);
    ~ApartmentWindow() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    explicit ApartmentWindow(std::weak_ptr<Apartment> apartment) : apartment_(std::move(apartment)) {}
    std::weak_ptr<Apartment> apartment_;
};

}  // namespace jov::com
