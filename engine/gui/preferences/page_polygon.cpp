#include "engine/gui/preferences/page_polygon.h"

namespace {

constexpr std::int32_t kDaySource = 396, kHistoricSource = 397, kToken = 399, kFolder = 400;
constexpr std::int32_t kPolygonWebSite = 939;

}  // namespace

std::int32_t CPreferencePageSourcePolygon::GetWebSiteOption() const { return kPolygonWebSite; }

void CPreferencePageSourcePolygon::LoadProperties() {
    const SourceOptions source{L"Polygon", kDaySource, kHistoricSource, 0, 0, 0, 0, 0, 0};
    std::vector<PreferenceRow> rows{{L"Account Information", L"Token", PreferenceKind::Masked, kToken,
                                     L"Enter Token supplied by Polygon"}};
    Append(rows, OwnUpdateRows(source));
    rows.push_back(FolderRow(kFolder));
    BuildRows(rows);
}

void CPreferencePageSourcePolygon::SaveProperties() {
    // Every value is written; any change is read only at the next start.
    bool changed = StoreText(kToken);
    changed |= StoreLongs({kDaySource, kHistoricSource});
    changed |= StoreText(kFolder);
    if (changed && actions_.promptRestart) actions_.promptRestart(true);
}
