#pragma once
// CEnginePreferencePage: the engine's layer of the preferences page base, every page of the
// engine's Preferences sheet over the engine's options store. Its command links after help open
// the addresses that settings hold.
//
// Pages describe their items as a table of rows; the base builds the usual kinds from it and
// offers the apply helpers that read an item back and hand it to the store.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/preferences/property_page.h"
#include "engine/gui/preferences/preference_actions.h"
#include "platform/ui/property_editors.h"
#include "platform/ui/property_item.h"
#include "platform/win/win_types.h"

class CGlobalOptions;
class CSourceList;

// The item kinds a page's table names.
enum class PreferenceKind { YesNo, Number, Text, Masked, Folder, Slider, Custom };

// One row of a page's table: where the item goes, what it edits and how. A Custom row is built by
// the page itself (choices, times of day, source names).
struct PreferenceRow {
    CString group;
    CString label;
    PreferenceKind kind;
    std::int32_t option;
    CString description;
    const wchar_t* mask = nullptr;  // number items: a run of "d"
    int spinMin = 0;
    int spinMax = 0;
};

// Keeps an integer item inside [min, max]: below min stores min, then above max stores max (so
// with min above max the result is max); answers the value kept.
int ClampIntProperty(jov::ui::CBCGPProp& item, int min, int max);

class CEnginePreferencePage : public CjovBCGPPropertyPage {
  public:
    // Image strip 161: a red cross (no) and a green tick (yes); id 0 gives no images.
    static constexpr int kYesNoImages = 161;

    CEnginePreferencePage(CGlobalOptions& options, const PreferenceActions& actions,
                          int imageResourceId = kYesNoImages);
    ~CEnginePreferencePage() override;

    // The command links under the list: help first, then the page's web links. Answers 0 whatever
    // was clicked.
    LRESULT OnCommandClicked(int index) override;

    // A choice: its texts with the stored number of each.
    using Choices = std::vector<std::pair<const wchar_t*, std::int32_t>>;

  protected:
    // Help, then the labels of the web links.
    std::vector<CString> GetCommandLinks() const override;
    // The page's web site link: its label and the setting holding its address (0: none).
    virtual CString GetWebSiteLink() const { return CString(); }
    virtual std::int32_t GetWebSiteOption() const { return 0; }
    // A command link that opens the address a setting holds.
    struct WebLink {
        CString label;
        std::int32_t option;
    };
    // The links after help, in order; by default the web site link when the page has one. A link
    // whose option is negative is a command of the page itself, run by RunPageCommand.
    virtual std::vector<WebLink> GetWebLinks() const;
    virtual void RunPageCommand(std::int32_t command) { (void)command; }
    // A row of kind Custom: the page's own item (null leaves the row out).
    virtual std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row);

    // Builds the rows' items from the store, grouped in the order of first appearance, and adds
    // the groups to the list. `groupOrder`, when given, is the order the groups are added in.
    void BuildRows(const std::vector<PreferenceRow>& rows, const std::vector<CString>& groupOrder = {});
    // Kept items by option id (null when the page has none for it).
    jov::ui::CBCGPProp* Item(std::int32_t option) const;
    void KeepItem(std::int32_t option, jov::ui::CBCGPProp* item) { items_[option] = item; }

    // The store's values as items show them.
    std::int32_t Long(std::int32_t option) const;
    CString Text(std::int32_t option) const;
    // A source item: the stored name, offered the names of the list and no typed text (a stored
    // name no longer listed is shown, and written back, as it stands).
    std::unique_ptr<jov::ui::CBCGPProp> MakeSourceItem(const PreferenceRow& row,
                                                       const CSourceList& list) const;
    // The choice item shows the text of the stored number, the first text when none has it.
    std::unique_ptr<jov::ui::CBCGPProp> MakeChoiceItem(const PreferenceRow& row, const Choices& choices,
                                                       bool allowTyping) const;

    // Apply helpers: each reads the kept item and writes the store; true when the stored value
    // changed. A missing item writes nothing.
    bool StoreLong(std::int32_t option);
    bool StoreLongValue(std::int32_t option, std::int32_t value);
    bool StoreText(std::int32_t option);
    bool StoreTextValue(std::int32_t option, const CString& text);
    // The item kept for `shownOption` written to `option` (a setting shown from its plain view).
    bool StoreTextAs(std::int32_t shownOption, std::int32_t option);
    bool StoreClamped(std::int32_t option, int min, int max);
    // The number of the item's text; `fallback` for a text that is none of the choices.
    bool StoreChoice(std::int32_t option, const Choices& choices, std::int32_t fallback);
    // As StoreChoice, and a stored value that the options store corrected at load (one out of
    // its range) is written in its corrected form and counts as a change.
    bool StoreChoiceCorrectingStored(std::int32_t option, const Choices& choices, std::int32_t fallback);
    // Several items in the order given; true when any changed.
    bool StoreLongs(std::initializer_list<std::int32_t> options);

    CGlobalOptions& options_;
    const PreferenceActions& actions_;

  private:
    // The number of the text of the option's item (`fallback` for a text that is none of the
    // choices); false without an item.
    bool ChoiceValue(std::int32_t option, const Choices& choices, std::int32_t fallback,
                     std::int32_t& value) const;

    std::unordered_map<std::int32_t, jov::ui::CBCGPProp*> items_;
};
