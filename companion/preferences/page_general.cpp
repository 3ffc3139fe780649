#include "companion/preferences/page_general.h"

#include <memory>
#include <utility>

#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/preferences/home_page.h"
#include "companion/preferences/preferences_host.h"
#include "platform/win/file_system.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToInt;
using jov::ui::PropValueToText;
namespace ids = jov::companion::ids;

namespace {

// Adds `item` to `group` and answers the borrowed item.
CBCGPProp* Add(CBCGPProp& group, std::unique_ptr<CBCGPProp> item) {
    CBCGPProp* kept = item.get();
    group.AddSubItem(std::move(item));
    return kept;
}

}  // namespace

CPreferencePageGeneralC::CPreferencePageGeneralC(CGlobalOptionsCompanion& options,
                                                 CCompanionPreferencesHost& host)
    : CjovBCGPPropertyPage(YesNoImageStrip()), options_(options), host_(host) {}

void CPreferencePageGeneralC::LoadProperties() {
    // The source items show the stored name even when it is none of the list's choices.
    auto sourceItem = [&](const wchar_t* label, std::int32_t id, const CSourceList& list,
                          const wchar_t* description) {
        const CString name = options_.GetString(id);
        auto item = std::make_unique<CBCGPProp>(label, PropValue(name), description);
        list.FillPropertyOptions(*item);
        item->SetValue(PropValue(name));
        return item;
    };
    auto textItem = [&](const wchar_t* label, std::int32_t id, const wchar_t* description) {
        return std::make_unique<CBCGPProp>(label, PropValue(options_.GetString(id)), description);
    };

    auto sources = std::make_unique<CBCGPProp>(L"Default Datasources");
    daySource_ =
        Add(*sources, sourceItem(L"Default Day Source", ids::kDefaultSource, options_.GetRealtimeSourceList(),
                                 L"Default data source for day formulae"));
    historicSource_ = Add(
        *sources, sourceItem(L"Default Historic Source", ids::kDefaultHistoricSource,
                             options_.GetHistoricSourceList(), L"Default data source for historic formulae"));

    auto trailingStop = std::make_unique<CBCGPProp>(L"Trailing Stop");
    auto alert =
        std::make_unique<CBCGPProp>(L"Alert", PropValue(options_.GetLong(ids::kDefaultTrailingStopAlert)),
                                    L"Set default Trailing Stop % alert", L"ddd");
    alert->EnableSpinControl(true, kAlertMin, kAlertMax);
    alert_ = Add(*trailingStop, std::move(alert));
    historicOnly_ = Add(*trailingStop,
                        MakeYesNo(L"Use Historic Data Only", options_.GetLong(ids::kTrailingStopHistoricOnly),
                                  L"Use only historic data to calculate trailing stop"));

    auto headers = std::make_unique<CBCGPProp>(L"Custom Field Descriptions");
    customText1_ = Add(*headers, textItem(L"Custom Text 1", ids::kHeaderCustomText1,
                                          L"Enter the header text for Custom Text field 1"));
    customText2_ = Add(*headers, textItem(L"Custom Text 2", ids::kHeaderCustomText2,
                                          L"Enter the header text for Custom Text field 2"));
    customValue1_ = Add(*headers, textItem(L"Custom Value 1", ids::kHeaderCustomValue1,
                                           L"Enter the header text for Custom Value field 1"));
    customValue2_ = Add(*headers, textItem(L"Custom Value 2", ids::kHeaderCustomValue2,
                                           L"Enter the header text for Custom Value field 2"));

    auto layout = std::make_unique<CBCGPProp>(L"Layout");
    lineIntensity_ = Add(*layout, std::make_unique<jov::ui::CSliderProp>(
                                      L"Set Grid Line Intensity", options_.GetLong(ids::kGridLineIntensity),
                                      L"Choose grid lines intensity (default 10)"));

    for (std::unique_ptr<CBCGPProp>* group : {&sources, &trailingStop, &headers, &layout}) {
        (*group)->Expand();
        GetPropList().AddProperty(std::move(*group));
    }
}

void CPreferencePageGeneralC::SaveProperties() {
    if (!daySource_) return;  // never built: nothing to write
    options_.SetString(ids::kDefaultSource, PropValueToText(daySource_->GetValue()));
    options_.SetString(ids::kDefaultHistoricSource, PropValueToText(historicSource_->GetValue()));

    // The mask keeps typed values inside three digits; a value set otherwise is held to the range
    // and the item shows the bound it was given.
    std::int32_t alert = PropValueToInt(alert_->GetValue());
    if (alert < kAlertMin || alert > kAlertMax) {
        alert = alert < kAlertMin ? kAlertMin : kAlertMax;
        alert_->SetValue(PropValue(alert));
    }
    options_.SetLong(ids::kDefaultTrailingStopAlert, alert);
    options_.SetLong(ids::kTrailingStopHistoricOnly, PropValueToInt(historicOnly_->GetValue()));

    options_.SetString(ids::kHeaderCustomText1, PropValueToText(customText1_->GetValue()));
    options_.SetString(ids::kHeaderCustomValue1, PropValueToText(customValue1_->GetValue()));
    options_.SetString(ids::kHeaderCustomText2, PropValueToText(customText2_->GetValue()));
    options_.SetString(ids::kHeaderCustomValue2, PropValueToText(customValue2_->GetValue()));

    // The options object has already given the grid colours the new intensity.
    if (options_.SetLong(ids::kGridLineIntensity, PropValueToInt(lineIntensity_->GetValue())))
        host_.ApplyGridColors();
}

LRESULT CPreferencePageGeneralC::OnCommandClicked(int index) {
    if (index == 0)
        jov::OpenInBrowser(jov::WidePath(HelpTopicFile()).c_str());
    else if (index == 1)
        OpenHomePage();
    return 0;
}
