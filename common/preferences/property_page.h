#pragma once
// CjovBCGPPropertyPage: the base of every preferences page, the engine's and the companion's. A
// page is one property list with a description area and a row of command links; it fills the
// list from its program's settings when it is first shown (LoadProperties) and writes it back on
// OK and Apply (SaveProperties). Every change in the list only marks the page modified. The page
// is a model: the sheet's view shows its list and hands the user's edits to its items.
//
// What the settings are and where the links lead is the program's: each program derives its own
// page layer over its options object.

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/property_editors.h"
#include "platform/ui/property_item.h"
#include "platform/win/win_types.h"

// The two images of the Yes/No items: a red cross (no) and a green tick (yes).
jov::ui::PropImageStrip YesNoImageStrip();

class CjovBCGPPropertyPage {
  public:
    static constexpr const wchar_t* kHelpLink = L"<Open JOV Help>";

    // `images` is the page's icon strip, the images of its Yes/No items (none: empty).
    explicit CjovBCGPPropertyPage(jov::ui::PropImageStrip images = {});
    virtual ~CjovBCGPPropertyPage();
    CjovBCGPPropertyPage(const CjovBCGPPropertyPage&) = delete;
    CjovBCGPPropertyPage& operator=(const CjovBCGPPropertyPage&) = delete;

    void SetTitle(const CString& title) { title_ = title; }
    const CString& GetTitle() const { return title_; }

    // The page's window comes: the list, the "No"/"Yes" texts and the images, then the page's
    // items and its command links. Once only; false when the page was initialised already.
    bool OnInitDialog();
    bool HasWindow() const { return initialised_; }

    // The build step: the page's groups from the settings. The base has none.
    virtual void LoadProperties() {}
    // The apply step: every kept item to the settings, with the page's follow-ups. The base
    // writes nothing.
    virtual void SaveProperties() {}
    // A change in the list: the page becomes modified. Answers 1.
    virtual LRESULT OnPropertyChanged(WPARAM wParam, LPARAM lParam);

    // OK writes the page; Apply writes it and accepts. Neither calls the other.
    void OnOK() { SaveProperties(); }
    BOOL OnApply() {
        SaveProperties();
        return TRUE;
    }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified);
    // What the sheet hears when the modified state changes.
    void SetOnModified(std::function<void(bool)> handler) { onModified_ = std::move(handler); }

    jov::ui::CBCGPPropList& GetPropList() { return list_; }
    const std::vector<CString>& GetYesNoTexts() const { return yesNo_; }

    // A click on command link `index` (0 is help). The base ignores every link. Answers 0.
    virtual LRESULT OnCommandClicked(int index);

    // The local page the help link shows.
    static std::filesystem::path HelpTopicFile();

  protected:
    // The texts of the command links, in order; the base has the help link only.
    virtual std::vector<CString> GetCommandLinks() const { return {kHelpLink}; }

    std::unique_ptr<jov::ui::CIconListProp> MakeYesNo(const CString& label, std::int32_t value,
                                                      const CString& description) const;

  private:
    CString title_;
    jov::ui::PropImageStrip images_;
    bool initialised_ = false;
    bool modified_ = false;
    std::function<void(bool)> onModified_;
    jov::ui::CBCGPPropList list_;
    std::vector<CString> yesNo_;
};
