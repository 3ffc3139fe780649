/*
 * Sorts the lines of market-wide files into arrays by file type. AddFile drops the header and a
 * possible update line, and AddRow finds the array, builds the row and inserts it, in order for
 * all arrays but the estimates list, which keeps the order of arrival.
 */
#include "engine/providers/jov2/jov2iex2_data_market.h"

#include "engine/providers/jov2/owndata_rows.h"
#include "engine/providers/jov2/package_lines.h"

namespace {

// Must differ from -1, which makes AddRow drop the line.
constexpr int kEstimatesList = -2;

// The array of a market file type: 0..19 the list arrays A, 100..108 the data arrays B,
// kEstimatesList the estimates list, -1 none.
int ArrayOf(int fileType) {
    if (fileType == 23) return 0;
    if (fileType == 24) return 1;
    if (fileType == 25 || fileType == 26) return fileType - 23;  // A2, A3
    // Types 27 and 28 are crossed, as are 41 and 42 below.
    if (fileType == 27) return 5;
    if (fileType == 28) return 4;
    if (fileType >= 29 && fileType <= 39) return fileType - 23;  // A6 to A16
    if (fileType == 40) return 17;
    if (fileType == 41) return 19;
    if (fileType == 42) return 18;
    if (fileType == 44) return kEstimatesList;
    // The 100 is taken off again in AddRow: type 65 gives 100 and so dataArrays_[0]. Types 70 to
    // 72 share dataArrays_[8].
    if (fileType >= 65 && fileType <= 68) return 100 + fileType - 65;
    if (fileType >= 70 && fileType <= 72) return 108;
    if (fileType >= 79 && fileType <= 82) return 104 + fileType - 79;
    return -1;
}

}  // namespace

bool Cjov2iex2DataMarket::AddFile(int fileType, std::wstring_view text) {
    if (text.empty()) return false;
    ForEachPackageLine(text, [&](int number, std::wstring_view line) {
        if (number == 0) return;
        if (number == 1 && ReadPackageUpdateLine(line).isUpdateLine) return;
        AddRow(fileType, line);
    });
    return true;
}

void Cjov2iex2DataMarket::AddRow(int fileType, std::wstring_view line) {
    const int array = ArrayOf(fileType);
    if (array == -1) return;
    std::unique_ptr<CRawQuotejov2iex2Base> row = MakeMarketPackageRow(fileType, line);
    if (!row) return;
    if (array == kEstimatesList)
        estimates_.push_back(std::move(row));
    else if (array >= 100)
        dataArrays_[static_cast<size_t>(array - 100)].OrderedInsert(std::move(row));
    else
        listArrays_[static_cast<size_t>(array)].OrderedInsert(std::move(row));
}
