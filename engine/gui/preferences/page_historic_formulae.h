#pragma once
// The "Historic Formulae" page: the periods, multipliers, input series and averaging methods the
// historical indicator formulas compute with. One table of items drives what the page shows, the
// range every number is held to and what Apply writes; any change marks the stored indicator
// values for recalculation at the next engine start.

#include <cstdint>
#include <vector>

#include "engine/gui/preferences/property_page.h"

class CPreferencePageHistoricFormulae : public CEnginePreferencePage {
  public:
    static constexpr const wchar_t* kNoteGroup =
        L"NOTE: Data will only be recalculated the next time jov is started";
    // Set to 1 when any value changed; the history subsystem recalculates at its next start.
    static constexpr std::int32_t kForceRecalcOption = 34;

    // One editable item: a number held to [min, max] or a choice of a fixed list.
    struct FormulaItem {
        const wchar_t* group;
        const wchar_t* label;
        std::int32_t option;
        const wchar_t* description;
        const wchar_t* mask;                  // number items: one "d" per digit typed
        int min, max;                         // number items
        const std::vector<CString>* choices;  // list items (null for a number)
        std::int32_t firstStored;             // list items: what the first choice stores
    };
    // The items in the order shown, grouped by their group's first appearance.
    static const std::vector<FormulaItem>& Items();

    using CEnginePreferencePage::CEnginePreferencePage;
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;

  private:
    static const FormulaItem* Find(std::int32_t option);
};
