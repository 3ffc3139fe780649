#pragma once
// The add-in's commands as jovsheet offers them at the terminal, where no ribbon or menu bar is
// drawn: a line ":WORD" clicks the one control whose label or screen tip holds WORD (a whole
// word, in any case): a control of the add-in's ribbon, or without a ribbon a button of the
// add-in's menu. The click goes through the add-in's callbacks as a user's click would, and the
// control's state after it is printed. ":commands" lists what is offered.
//
// The words are the controls' own: nothing here knows what an add-in's command does.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/excel/export.h"

namespace jov::excel {

class ExcelApplicationObject;
class HostRibbon;

class JOV_EXCEL_API SheetCommands {
  public:
    // The add-in's ribbon (none before Excel 2010, or when it gave none) and Excel's object, whose
    // menu bar holds the add-in's menu.
    SheetCommands(ExcelApplicationObject& application, HostRibbon* ribbon, std::ostream& out,
                  std::ostream& err);

    static bool IsCommand(const std::string& line);
    // Runs the command line; false when it names no command the add-in offers.
    bool Run(const std::string& line);

  private:
    // A control that a word may name: a ribbon control by its id, or a menu button by its place.
    struct Offer {
        std::wstring id;
        int menuButton = 0;
        std::wstring label;
        std::wstring screentip;
        bool toggles = false;
        bool pressed = false;
        bool enabled = true;
    };
    std::vector<Offer> Offers() const;
    void List() const;
    bool Click(const Offer& offer, const std::string& word);
    std::string StateOf(const Offer& offer) const;

    ExcelApplicationObject& application_;
    HostRibbon* ribbon_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace jov::excel
