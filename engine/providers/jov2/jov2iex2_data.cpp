/*
 * Sorts the lines of one symbol's files into lists and single-row slots by file type. AddFile
 * handles the header and an optional update line, then passes each data line to AddRow, which
 * looks up the destination and has the row built. Update information should be filed first, since
 * the versions of later files are noted in it.
 */
#include "engine/providers/jov2/jov2iex2_data.h"

#include "engine/providers/jov2/owndata_rows.h"
#include "engine/providers/jov2/package_lines.h"

namespace {

// Where a file type's rows go: a list (0 to 19) or a single-row slot.
struct Destination {
    // At most one of the two is set; with both at -1 the type is unknown and its lines are
    // dropped.
    int list = -1;
    int slot = -1;
};

// The list numbers do not follow the file types: type 5 goes to list 12 and type 7 to list 8.
Destination DestinationOf(int fileType) {
    using D = Cjov2iex2Data;
    switch (fileType) {
        case 1:
            return {0, -1};
        case 2:
            return {5, -1};
        case 3:
            return {1, -1};
        case 4:
            return {2, -1};
        case 5:
            return {12, -1};
        case 6:
            return {13, -1};
        case 7:
            return {8, -1};
        case 8:
            return {9, -1};
        case 9:
            return {10, -1};
        case 10:
            return {11, -1};
        case 11:
            return {6, -1};
        case 12:
            return {7, -1};
        case 13:
            return {-1, D::k10KSlot};
        case 14:
            return {-1, D::k10QSlot};
        case 17:
            return {-1, D::kNextDividendSlot};
        case 18:
            return {-1, D::kNextSplitSlot};
        case 19:
            return {-1, D::kEstimatesSlot};
        case 20:
            return {-1, D::kTargetSlot};
        case 21:
            return {-1, D::kCompanyInfoSlot};
        case 22:
            return {-1, D::kCompanyStatsSlot};
        case 51:
            return {-1, D::kQuoteSlot};
        case 52:
            return {19, -1};
        case 69:
            return {4, -1};
        case 73:
            return {-1, D::kAdvancedStatsSlot};
        case 74:
            return {-1, D::kUpdateInfoSlot};
        case 76:
            return {3, -1};
        default:
            return {};
    }
}

// File types whose slot keeps one object for every line of the file: the header line builds
// it, later lines are added to it.
bool CollectsLines(int fileType) { return fileType == 13 || fileType == 14 || fileType == 74; }

}  // namespace

bool Cjov2iex2Data::AddFile(int fileType, std::wstring_view text) {
    if (text.empty()) return false;
    int columnLimit = 0;
    ForEachPackageLine(text, [&](int number, std::wstring_view line) {
        if (number == 0) {
            if (CollectsLines(fileType)) AddRow(fileType, line, 0);
            return;
        }
        if (number == 1) {
            const CPackageUpdateLine update = ReadPackageUpdateLine(line);
            if (update.isUpdateLine) {
                if (update.hasFields) {
                    columnLimit = update.columnCount;
                    // Without an update information record the version is not noted, but the rows
                    // are still filed.
                    if (CRawQuoteJOV2UpdateInfo* info = UpdateInfo())
                        info->NoteFileVersion(fileType, CString(update.version));
                }
                return;
            }
        }
        AddRow(fileType, line, columnLimit);
    });
    return true;
}

void Cjov2iex2Data::AddRow(int fileType, std::wstring_view line, int columnLimit) {
    const Destination destination = DestinationOf(fileType);
    if (destination.list < 0 && destination.slot < 0) return;
    if (CollectsLines(fileType)) {
        // The first line for an empty slot builds the object, and every later one is added to it,
        // also across a second AddFile of the same type.
        auto& slot = slots_[static_cast<size_t>(destination.slot)];
        if (slot)
            AddLineToCollectingRow(*slot, line);
        else
            slot = MakeCollectingRow(fileType, line);
        return;
    }
    // A line that yields no row is skipped. In a list rows keep the order of the file; in a slot
    // each new row replaces the last, so the final line wins.
    std::unique_ptr<CRawQuotejov2iex2Base> row = MakeSymbolPackageRow(fileType, line, columnLimit);
    if (!row) return;
    if (destination.list >= 0)
        lists_[static_cast<size_t>(destination.list)].push_back(std::move(row));
    else
        slots_[static_cast<size_t>(destination.slot)] = std::move(row);
}
