#pragma once
// CjovcPreferencesPropSheet: the companion's modal Preferences sheet, one page ("General") under
// one tree category. Apply writes the page and keeps the sheet open, OK writes and closes, Cancel
// closes without writing what was not applied. Without a window it is a model that the window
// (or a test) drives through the calls its buttons make.
//
// RunCompanionPreferences is the main frame's Preferences command over it.

#include <functional>
#include <vector>

#include "companion/preferences/page_general.h"
#include "platform/win/message_box.h"
#include "platform/win/win_types.h"

class CCompanionPreferencesHost;
class CGlobalOptionsCompanion;

class CjovcPreferencesPropSheet {
  public:
    static constexpr const wchar_t* kCaption = L"jovCompanion Preferences";
    static constexpr const wchar_t* kCategory = L"General Settings";
    // The window's look: the navigation tree's width and the header images (32 x 32).
    static constexpr int kNavigationWidth = 180;
    static constexpr int kHeaderImageSize = 32;

    struct Category {
        CString name;
        std::vector<CjovBCGPPropertyPage*> pages;
    };

    CjovcPreferencesPropSheet(CGlobalOptionsCompanion& options, CCompanionPreferencesHost& host);
    CjovcPreferencesPropSheet(const CjovcPreferencesPropSheet&) = delete;
    CjovcPreferencesPropSheet& operator=(const CjovcPreferencesPropSheet&) = delete;

    const std::vector<Category>& GetTree() const { return tree_; }
    CPreferencePageGeneralC& GetGeneralPage() { return general_; }

    // The window comes and shows its first page, which builds it from the settings.
    void OnInitDialog();
    // The buttons. After OK or Cancel the sheet is closed and takes no further button.
    void Apply();
    void OK();
    void Cancel();
    bool IsApplyEnabled() const { return general_.IsModified(); }
    bool IsClosed() const { return result_ != 0; }
    // IDOK or IDCANCEL once closed, 0 while open.
    INT_PTR GetResult() const { return result_; }

  private:
    CPreferencePageGeneralC general_;
    std::vector<Category> tree_;
    INT_PTR result_ = 0;
};

// Builds the sheet, runs it modally with `runModal` (which returns once the sheet is closed) and,
// when it closed with OK, has every open grid take the new header texts. A sheet left open by
// `runModal` counts as cancelled. Answers the sheet's result.
INT_PTR RunCompanionPreferences(CGlobalOptionsCompanion& options, CCompanionPreferencesHost& host,
                                const std::function<void(CjovcPreferencesPropSheet&)>& runModal);
