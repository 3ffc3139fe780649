#include "addin/formula_registration.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "addin/addin_state.h"
#include "addin/formula_registry.h"
#include "addin/xl_oper_pair.h"

namespace {

constexpr const char* kModifiers = "!#$%";

void ShowError(const std::string& text) {
    XlOperPair alert(text.c_str());
    alert.Alert(3);
}

void SetMissing(XlOperPair& pair) {
    pair.Free();
    if (excel12Mode)
        pair.oper12.xltype = xltypeMissing;
    else
        pair.oper.xltype = xltypeMissing;
}

// The lists in the order registration walks them: the marked formulas come last.
std::vector<FormulaList*> RegistrationOrder(FormulaRegistry& registry) {
    return {&registry.generalList, &registry.historicList, &registry.indicatorList, &registry.intradayList,
            &registry.rangeList,   &registry.positionList, &registry.markedList};
}

bool RegisterOne(CjovExcelFormula& record) {
    const char* procedure = excel12Mode ? record.procedure12 : record.procedure;
    const char* typeText = excel12Mode ? record.typeText12 : record.typeText;
    if (!CheckTypeText(record.functionText, typeText, record.argumentText)) return false;

    XlOperPair module;
    if (module.CallExcel(xlGetName) != xlretSuccess) {
        ShowError("Could not get XLL path,name");
        return false;
    }
    XlOperPair procedureText(procedure), type(typeText), functionText(record.functionText),
        argumentText(record.argumentText), macroType, category(record.category), shortcut,
        helpTopic(record.helpTopic), description(record.description);
    macroType.SetInt(record.macroType);
    SetMissing(shortcut);
    std::vector<XlOperPair*> arguments{&module,    &procedureText, &type,     &functionText, &argumentText,
                                       &macroType, &category,      &shortcut, &helpTopic,    &description};
    std::vector<XlOperPair> helps(static_cast<std::size_t>(
        std::max(0, std::min(record.argumentCount, CjovExcelFormula::kMaxArguments))));
    for (std::size_t i = 0; i < helps.size(); ++i) {
        helps[i].SetText(record.argumentHelp[i]);
        arguments.push_back(&helps[i]);
    }
    XlOperPair result;
    if (result.CallRegister(static_cast<int>(arguments.size()), arguments.data()) != xlretSuccess) {
        ShowError(std::string("Couldn't register ") + record.functionText);
        return false;
    }
    record.registerId = result.AsNumber();
    return true;
}

}  // namespace

bool CheckTypeText(const char* functionText, const char* typeText, const char* argumentText) {
    const char* returnTypes = excel12Mode ? "ABCDEFGHIJKLMNPQRU>123456789" : "ABCDEFGHIJKLMNPR>123456789";
    const char* argumentCodes = excel12Mode ? "ABCDEFGHIJKLMNOPQRU!#$%" : "ABCDEFGHIJKLMNOPR!#";
    std::string type = typeText ? typeText : "";
    char offending = '\0';
    bool invalid = false;
    if (type.empty() || !std::strchr(returnTypes, type[0])) {
        invalid = true;
        offending = type.empty() ? '\0' : type[0];
    } else {
        for (std::size_t i = 1; i < type.size(); ++i)
            if (!std::strchr(argumentCodes, type[i])) {
                invalid = true;
                offending = type[i];
                break;
            }
    }
    if (invalid) {
        // Codes only Excel 12 knows stop an older Excel's registration silently.
        if (!excel12Mode && offending && std::strchr("%QU$", offending)) return false;
        ShowError(std::string(functionText ? functionText : "") +
                  ": Arg type contains invalid character: " + std::string(1, offending));
        return false;
    }
    int arguments = 0;
    for (std::size_t i = 1; i < type.size(); ++i)
        if (!std::strchr(kModifiers, type[i])) ++arguments;
    std::string names = argumentText ? argumentText : "";
    bool valid;
    if (arguments == 0) {
        valid = names.empty();
    } else {
        int commas = 0;
        for (char c : names) commas += c == ',';
        valid = arguments == commas + 1;
    }
    if (!valid) {
        ShowError(std::string("Register function args invalid: ") + (functionText ? functionText : ""));
        return false;
    }
    return true;
}

bool RegisterFormulas() {
    if (!formulaRegistry) return true;
    std::vector<FormulaList*> lists = RegistrationOrder(*formulaRegistry);
    // A registration starts afresh: ids of an earlier opening name nothing any more.
    for (FormulaList* list : lists)
        for (auto& record : *list) record->registerId = 0.0;
    for (FormulaList* list : lists)
        for (auto& record : *list)
            if (!RegisterOne(*record)) return false;
    return true;
}

bool UnregisterFormulas() {
    if (!formulaRegistry) return true;
    for (FormulaList* list : RegistrationOrder(*formulaRegistry))
        for (auto& record : *list) {
            XlOperPair id, name(record->functionText), result;
            id.SetNumber(record->registerId);
            XlOperPair* idArgument = &id;
            result.CallExcelArgs(xlfUnregister, 1, &idArgument);
            XlOperPair* nameArgument = &name;
            result.CallExcelArgs(xlfSetName, 1, &nameArgument);
        }
    return true;
}
