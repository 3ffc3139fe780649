#include "platform/com/apartment_window.h"

#include "platform/com/apartment.h"

namespace jov::com {
namespace {

UINT CallMessage() {
    static const UINT id = RegisterWindowMessage(L"jov COM incoming calls");
    return id;
}

}  // namespace

std::unique_ptr<ApartmentWindow> ApartmentWindow::Create(const std::shared_ptr<Apartment>& apartment) {
    std::unique_ptr<ApartmentWindow> window(new ApartmentWindow(apartment));
    if (!window->CWnd::Create(L"COM apartment")) return nullptr;
    HWND hwnd = window->GetSafeHwnd();
    const UINT message = CallMessage();
    apartment->SetPoster([hwnd, message] { ::PostMessage(hwnd, message, 0, 0); });
    return window;
}

ApartmentWindow::~ApartmentWindow() {
    if (auto apartment = apartment_.lock()) apartment->SetPoster(nullptr);
}

LRESULT ApartmentWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CallMessage()) {
        if (auto apartment = apartment_.lock()) apartment->RunPending();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace jov::com
