// Yahoo's chart answer ({"chart":{"result":[{"meta":{...}, ...}]}}): the meta block of every
// result, read as the chart reader reads it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/json_document.h"
#include "engine/core/json_item.h"
#include "engine/providers/yahoo/yahoo_chart_meta.h"

namespace {

// The member of an object item by name, as a new item over its value; null when absent.
std::unique_ptr<CJsonItem> Member(CJsonItem& object, const wchar_t* name) {
    for (object.Reset(); object.hasCurrent; object.Next())
        if (object.IsNamed(name)) return object.GetChild();
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CJsonDocument document;
    if (!document.Parse(text.c_str()) || !document.GetRoot()) return 0;
    CJsonItem* root = document.GetRoot();
    std::unique_ptr<CJsonItem> chart = Member(*root, L"chart");
    std::unique_ptr<CJsonItem> results = chart ? Member(*chart, L"result") : nullptr;
    if (!results) {
        // Whatever the root is, the meta reader walks it without harm.
        CYahooChartMeta whole(std::make_unique<CJsonItem>(root->value));
        return 0;
    }
    for (; results->hasCurrent; results->Next()) {
        std::unique_ptr<CJsonItem> result = results->GetChild();
        if (!result) continue;
        CYahooChartMeta meta(Member(*result, L"meta"));
        (void)meta;
    }
    return 0;
}
