// A MetaStock tree (the PremiumData sources' folders) as the reader indexes and reads it: the
// MASTER and XMASTER index files of a market folder, and a security's daily data file of 28-byte
// records, of shorter records, or of the XMASTER's own layout, read into bars. The first byte
// picks which file is the input; the others are well-formed files of the test layouts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/historic/metastock/metastock_reader.h"
#include "engine/historic/metastock/tests/metastock_test_files.h"
#include "engine/model/bars/historic_bar_set.h"
#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;
using namespace jov::metastock::test;

enum Input { kMaster, kXMaster, kDataFile, kShortRecordDataFile, kXMasterDataFile, kInputCount };

constexpr std::int32_t kUsSource = 1009;

void WriteInput(const fs::path& path, std::string_view bytes) {
    WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

const std::vector<DayValues> kDays = {{1240102, 10, 12, 9, 11, 1000, 7.9f},
                                      {1240103, 11, 13, 10, 12.5f, -1, 0}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int choice = input.Choose(kInputCount);
    const fs::path root = jov::fuzz::FuzzHomeFolder() / "metastock";
    const fs::path market = root / "US";
    // The files only: making the folders again each time costs more than the reading.
    std::error_code ignored;
    for (const char* name : {"MASTER", "XMASTER", "F1.dat", "F1.mwd"}) fs::remove(market / name, ignored);
    switch (choice) {
        case kMaster:
            WriteInput(market / "MASTER", input.View());
            WriteDataFile(market / "F1.dat", kDays);
            break;
        case kXMaster:
            WriteInput(market / "XMASTER", input.View());
            WriteDataFile(market / "F1.mwd", kDays);
            break;
        case kDataFile:
            WriteMaster(market / "MASTER", {{1, "ABC", "ABC Corp"}});
            WriteInput(market / "F1.dat", input.View());
            break;
        case kShortRecordDataFile: {
            MasterEntry entry{1, "ABC", "ABC Corp"};
            entry.recordLength = 20;
            entry.fieldCount = 5;
            WriteMaster(market / "MASTER", {entry});
            WriteInput(market / "F1.dat", input.View());
            break;
        }
        default:
            WriteXMaster(market / "XMASTER", {{1, "ABC", "ABC Corp"}});
            WriteInput(market / "F1.mwd", input.View());
            break;
    }
    const CMetaStockReader reader(CString(root.string().c_str()));
    for (const wchar_t* symbol : {L"ABC", L"DEF"})
        if (const CMetaStockSecurity* security = reader.FindSecurity(symbol, kUsSource))
            security->ReadDataFile();
    return 0;
}
