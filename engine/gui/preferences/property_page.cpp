#include "engine/gui/preferences/property_page.h"

#include <algorithm>

#include "engine/settings/global_options.h"
#include "platform/win/file_system.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToInt;
using jov::ui::PropValueToText;

int ClampIntProperty(CBCGPProp& item, int min, int max) {
    int value = PropValueToInt(item.GetValue());
    if (value < min) {
        value = min;
        item.SetValue(PropValue(static_cast<std::int32_t>(value)));
    }
    if (value > max) {
        value = max;
        item.SetValue(PropValue(static_cast<std::int32_t>(value)));
    }
    return value;
}

CEnginePreferencePage::CEnginePreferencePage(CGlobalOptions& options, const PreferenceActions& actions,
                                             int imageResourceId)
    : CjovBCGPPropertyPage(imageResourceId == kYesNoImages ? YesNoImageStrip() : jov::ui::PropImageStrip{}),
      options_(options),
      actions_(actions) {}

CEnginePreferencePage::~CEnginePreferencePage() = default;

std::vector<CString> CEnginePreferencePage::GetCommandLinks() const {
    std::vector<CString> commands{kHelpLink};
    for (const WebLink& link : GetWebLinks()) commands.push_back(link.label);
    return commands;
}

LRESULT CEnginePreferencePage::OnCommandClicked(int index) {
    if (index > 0) {
        const std::vector<WebLink> links = GetWebLinks();
        if (static_cast<size_t>(index) > links.size()) return 0;
        const std::int32_t option = links[static_cast<size_t>(index) - 1].option;
        if (option < 0) {
            RunPageCommand(option);
            return 0;
        }
    }
    if (!actions_.openUrl) return 0;
    if (index == 0) {
        actions_.openUrl(CString(jov::WidePath(HelpTopicFile())));
    } else if (index > 0) {
        const CString address =
            options_.GetStringOption(GetWebLinks()[static_cast<size_t>(index) - 1].option);
        if (!address.IsEmpty()) actions_.openUrl(address);
    }
    return 0;
}

std::vector<CEnginePreferencePage::WebLink> CEnginePreferencePage::GetWebLinks() const {
    if (GetWebSiteLink().IsEmpty() || GetWebSiteOption() == 0) return {};
    return {{GetWebSiteLink(), GetWebSiteOption()}};
}

std::unique_ptr<CBCGPProp> CEnginePreferencePage::BuildCustomItem(const PreferenceRow&) { return nullptr; }

std::int32_t CEnginePreferencePage::Long(std::int32_t option) const { return options_.GetLongOption(option); }

CString CEnginePreferencePage::Text(std::int32_t option) const { return options_.GetStringOption(option); }

std::unique_ptr<CBCGPProp> CEnginePreferencePage::MakeSourceItem(const PreferenceRow& row,
                                                                 const CSourceList& list) const {
    const CString name = Text(row.option);
    auto item = std::make_unique<CBCGPProp>(row.label, PropValue(name), row.description);
    list.FillPropertyOptions(*item);
    item->SetValue(PropValue(name));
    return item;
}

void CEnginePreferencePage::BuildRows(const std::vector<PreferenceRow>& rows,
                                      const std::vector<CString>& groupOrder) {
    std::vector<std::unique_ptr<CBCGPProp>> groups;
    auto groupFor = [&](const CString& name) -> CBCGPProp& {
        for (auto& group : groups)
            if (group->GetName() == name) return *group;
        groups.push_back(std::make_unique<CBCGPProp>(name));
        return *groups.back();
    };
    for (const PreferenceRow& row : rows) {
        std::unique_ptr<CBCGPProp> item;
        switch (row.kind) {
            case PreferenceKind::YesNo:
                item = MakeYesNo(row.label, Long(row.option), row.description);
                break;
            case PreferenceKind::Number:
                item = std::make_unique<CBCGPProp>(row.label, PropValue(Long(row.option)), row.description,
                                                   row.mask);
                item->EnableSpinControl(true, row.spinMin, row.spinMax);
                break;
            case PreferenceKind::Text:
                item = std::make_unique<CBCGPProp>(row.label, PropValue(Text(row.option)), row.description);
                break;
            case PreferenceKind::Masked:
                item = std::make_unique<jov::ui::CPasswordProp>(row.label, Text(row.option), row.description);
                break;
            case PreferenceKind::Folder:
                item = std::make_unique<jov::ui::CBCGPFileProp>(row.label, Text(row.option), row.description);
                break;
            case PreferenceKind::Slider:
                item = std::make_unique<jov::ui::CSliderProp>(row.label, Long(row.option), row.description);
                break;
            case PreferenceKind::Custom:
                item = BuildCustomItem(row);
                break;
        }
        CBCGPProp& group = groupFor(row.group);
        if (!item) continue;
        KeepItem(row.option, item.get());
        group.AddSubItem(std::move(item));
    }
    if (!groupOrder.empty()) {
        std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
            auto rank = [&](const CString& name) {
                return std::find(groupOrder.begin(), groupOrder.end(), name) - groupOrder.begin();
            };
            return rank(a->GetName()) < rank(b->GetName());
        });
    }
    for (auto& group : groups) {
        group->Expand();
        GetPropList().AddProperty(std::move(group));
    }
}

std::unique_ptr<CBCGPProp> CEnginePreferencePage::MakeChoiceItem(const PreferenceRow& row,
                                                                 const Choices& choices,
                                                                 bool allowTyping) const {
    const std::int32_t stored = Long(row.option);
    CString shown = choices.front().first;
    for (const auto& [text, value] : choices)
        if (value == stored) shown = text;
    auto item = std::make_unique<CBCGPProp>(row.label, PropValue(shown), row.description);
    for (const auto& choice : choices) item->AddOption(choice.first);
    item->AllowEdit(allowTyping);
    return item;
}

CBCGPProp* CEnginePreferencePage::Item(std::int32_t option) const {
    const auto found = items_.find(option);
    return found == items_.end() ? nullptr : found->second;
}

bool CEnginePreferencePage::StoreLong(std::int32_t option) {
    const CBCGPProp* item = Item(option);
    return item && options_.SetLongOption(option, PropValueToInt(item->GetValue()));
}

bool CEnginePreferencePage::StoreLongValue(std::int32_t option, std::int32_t value) {
    return options_.SetLongOption(option, value);
}

bool CEnginePreferencePage::StoreText(std::int32_t option) { return StoreTextAs(option, option); }

bool CEnginePreferencePage::StoreTextAs(std::int32_t shownOption, std::int32_t option) {
    const CBCGPProp* item = Item(shownOption);
    return item && options_.SetStringOption(option, PropValueToText(item->GetValue()));
}

bool CEnginePreferencePage::StoreTextValue(std::int32_t option, const CString& text) {
    return options_.SetStringOption(option, text);
}

bool CEnginePreferencePage::StoreClamped(std::int32_t option, int min, int max) {
    CBCGPProp* item = Item(option);
    return item && options_.SetLongOption(option, ClampIntProperty(*item, min, max));
}

bool CEnginePreferencePage::StoreLongs(std::initializer_list<std::int32_t> options) {
    bool changed = false;
    for (std::int32_t option : options) changed |= StoreLong(option);
    return changed;
}

bool CEnginePreferencePage::ChoiceValue(std::int32_t option, const Choices& choices, std::int32_t fallback,
                                        std::int32_t& value) const {
    const CBCGPProp* item = Item(option);
    if (!item) return false;
    const CString text = PropValueToText(item->GetValue());
    value = fallback;
    for (const auto& choice : choices)
        if (text == choice.first) value = choice.second;
    return true;
}

bool CEnginePreferencePage::StoreChoice(std::int32_t option, const Choices& choices, std::int32_t fallback) {
    std::int32_t value = fallback;
    return ChoiceValue(option, choices, fallback, value) && StoreLongValue(option, value);
}

bool CEnginePreferencePage::StoreChoiceCorrectingStored(std::int32_t option, const Choices& choices,
                                                        std::int32_t fallback) {
    std::int32_t value = fallback;
    return ChoiceValue(option, choices, fallback, value) &&
           options_.SetLongOptionAndStoredForm(option, value);
}
