#pragma once
// The face of a modeless property sheet: a navigation tree of categories and pages on the left,
// the shown page's property list with its description area and command links on the right, and
// OK, Cancel and Apply. A page's list is asked for the first time the page is shown. Every edit
// goes back to its item (property_item.h); the view keeps no value of its own. The window's
// placement is kept under a registry key. Without a display nothing is made.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/property_item.h"
#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"

namespace jov::ui {

class PropertySheetView {
  public:
    struct Category {
        CString name;
        std::vector<CString> pages;  // page titles; pages are numbered across categories in order
    };
    struct Layout {
        CString caption;
        CString placementKey;  // under HKEY_CURRENT_USER
        std::vector<Category> categories;
        // A strip of square images in the resource table (0: none): the header over each page
        // shows the cell of the page's category at its left.
        unsigned headerImages = 0;
    };
    struct Events {
        std::function<CBCGPPropList*(int page)> showPage;  // builds the page when needed
        std::function<void()> onApply;
        std::function<void()> onOk;
        std::function<void()> onCancel;  // Cancel, Escape and the close box
        std::function<void(int page, int command)> onCommand;
    };

    PropertySheetView();
    ~PropertySheetView();
    PropertySheetView(const PropertySheetView&) = delete;
    PropertySheetView& operator=(const PropertySheetView&) = delete;

    // Makes and shows the window on the first page, the tree focused; false off the toolkit's
    // thread (the owner then stays headless).
    bool Create(const Layout& layout, Events events);
    void BringToFront();
    // Keeps the placement and destroys the window.
    void Destroy();
    void EnableApply(bool on);
    // The shown items take their items' values again (after an apply step held some in range).
    void RefreshValues();
    // Shows the sheet's page (numbered across categories), building it the first time.
    void SelectPage(int page);
    // The names and values of the shown page that do not fit their columns (each shows whole as
    // the pointer's tip), and the tip the list shows now (empty for none).
    std::vector<CString> CutTexts() const;
    CString ShownTip() const;

    // The sheet on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        virtual void ShowFirstPage() = 0;
        virtual void FocusTree() = 0;
        virtual void SavePlacement() = 0;
        virtual void EnableApply(bool on) = 0;
        virtual void RefreshValues() = 0;
        virtual void SelectSheetPage(int page) = 0;
        virtual std::vector<CString> CutTexts() const = 0;
        virtual CString ShownTip() const = 0;
    };
    class ToolkitFace;

  private:
    // What Create was given, handed to the face as it is made.
    Layout layout_;
    Events events_;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
