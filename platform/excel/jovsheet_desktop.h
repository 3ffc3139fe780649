#pragma once
// jovsheet's desktop over the GUI toolkit of platform/ui: the toolkit on the host's thread, the
// add-in's ribbon tab as a RibbonTabWindow drawn from the host ribbon's answers, and the
// toolkit's loop with a timer for the sheet's work. Built into the jovsheet program alone: the
// host library draws nothing.

#include <memory>

#include "platform/excel/sheet_desktop.h"

namespace jov::ui {
class RibbonTabWindow;
}

namespace jov::excel {

class JovsheetDesktop final : public SheetDesktop {
  public:
    JovsheetDesktop();
    ~JovsheetDesktop() override;

    bool Start(std::string& whyNot) override;
    void Stop() override;
    void ShowRibbon(HostRibbon& ribbon) override;
    void Run(const std::function<bool()>& tick, std::chrono::milliseconds interval) override;

  private:
    void Redraw();

    bool started_ = false;
    HostRibbon* ribbon_ = nullptr;
    std::unique_ptr<jov::ui::RibbonTabWindow> window_;
    bool dirty_ = false;
    bool busy_ = false;  // a tick or a click runs
};

}  // namespace jov::excel
