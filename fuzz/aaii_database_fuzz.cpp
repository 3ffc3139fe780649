// An AAII Stock Investor database as the AAII set reads it to answer jovAAII and jovAAIIDescrip:
// the company table and its index found by ticker and by place, the price, statement and
// estimate tables and their indexes sought by company, the code tables translated. The first
// byte picks which of the database's DBF and CDX files the input replaces; the others are the
// files of the AAII tests' database.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "common/client/request_array.h"
#include "engine/aaii/day_quote_aaii.h"
#include "engine/aaii/tests/aaii_test_database.h"
#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMainFolderOption = 49;
constexpr int kSourceId = 2000;

struct Database {
    fs::path folder;
    std::map<std::string, std::string> files;  // path below the folder -> bytes as written
    std::string replaced;                      // the file the last input replaced
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Database& TheDatabase() {
    static Database* database = [] {
        auto* made = new Database;
        made->folder = jov::fuzz::FuzzHomeFolder() / "aaii";
        jov::test::WriteAaiiTestDatabase(made->folder);
        for (const auto& entry : fs::recursive_directory_iterator(made->folder))
            if (entry.is_regular_file())
                made->files[fs::relative(entry.path(), made->folder).string()] = ReadBytes(entry.path());
        jov::fuzz::FuzzHome().SetStringOption(kMainFolderOption,
                                              CString((made->folder.string() + "/").c_str()));
        return made;
    }();
    return *database;
}

// One request of the add-in for the company: values of every column type, codes translated,
// several periods, and a description.
void Ask(CDayQuoteAAII& set, const CString& symbol) {
    struct Row {
        LONG fieldId;
        const wchar_t* name;
        LONG period;
    };
    static constexpr Row kRows[] = {
        {kFieldAAIIValue, L"LastPrice", 0},     {kFieldAAIIValue, L"Name", 0},
        {kFieldAAIIValue, L"DRP", 0},           {kFieldAAIIValue, L"ADR", 0},
        {kFieldAAIIValue, L"Beta", 0},          {kFieldAAIIValue, L"SplitDate", 0},
        {kFieldAAIIValue, L"LastPriceDate", 0}, {kFieldAAIIValue, L"SharesAveQ_X", 3},
        {kFieldAAIIValue, L"Exchange", 0},      {kFieldAAIIValue, L"Sector", 0},
        {kFieldAAIIValue, L"Industry", 0},      {kFieldAAIIValue, L"EPSEstY0", 0},
        {kFieldAAIIValue, L"Symbol", 0},        {kFieldAAIIDescription, L"SharesAveQ_X", 3},
    };
    CRequestArray request;
    request.SetRowCount(static_cast<LONG>(std::size(kRows)));
    request.CreateHeader(0, symbol, kSourceId, 0);
    for (const Row& row : kRows) request.AddAAIIRow(row.fieldId, row.name, row.period);
    set.AnswerRequest(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    Database& database = TheDatabase();
    auto file = database.files.begin();
    std::advance(file, input.Choose(static_cast<int>(database.files.size())));
    if (!database.replaced.empty())
        WriteBytes(database.folder / database.replaced, database.files[database.replaced]);
    database.replaced = file->first;
    WriteBytes(database.folder / file->first, input.Text());
    CDayQuoteAAII set(kSourceId, nullptr, nullptr);
    for (const wchar_t* symbol : {L"AAPL", L"MSFT", L"!3"}) Ask(set, symbol);
    return 0;
}
