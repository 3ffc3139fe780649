#include "companion/core/files/portfolio_file.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "companion/core/files/grid_element.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/files/xml_file_text.h"
#include "companion/core/files/xml_names.h"
#include "companion/core/rows/comp_data.h"
#include "platform/win/file.h"
#include "platform/win/file_system.h"
#include "platform/win/text_convert.h"

namespace {

constexpr const char* kRootName = "jovCompanionDataFile";
// Beside the file, so that the finished text replaces the old file in one step.
constexpr const wchar_t* kPendingSuffix = L".tmp";

// The error numbers and names the warning shows; the parser's own cause follows them.
struct ParseCause {
    int number;
    const char* name;
};

ParseCause CauseOf(const pugi::xml_parse_result& result, bool atEnd) {
    switch (result.status) {
        case pugi::status_out_of_memory:
            return {103, "Out of memory"};
        case pugi::status_end_element_mismatch:
            return atEnd ? ParseCause{107, "Missing end tag"} : ParseCause{201, "Unexpected end tag"};
        default:
            break;
    }
    if (atEnd) return {102, "Unexpected end of buffer"};
    switch (result.status) {
        case pugi::status_bad_start_element:
        case pugi::status_bad_end_element:
            return {110, "Missing end bracket in tag"};
        case pugi::status_bad_attribute:
        case pugi::status_bad_pcdata:
            return {105, "Illegal characters encountered in token"};
        case pugi::status_unrecognized_tag:
        case pugi::status_bad_pi:
        case pugi::status_bad_comment:
        case pugi::status_bad_cdata:
        case pugi::status_bad_doctype:
            return {106, "Unexpected token type"};
        default:
            return {0, "Unknown Error"};
    }
}

CString ParseWarningText(const pugi::xml_parse_result& result, std::string_view text) {
    const std::size_t offset = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), text.size());
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if (c != '\r' && (c & 0xC0) != 0x80) {
            ++column;  // a character, not the continuation of one nor half a line end
        }
    }
    // The parser stops at the last element it could not close, or where the text ran out.
    const bool atEnd = text.find_first_not_of(" \t\r\n", offset) == std::string_view::npos;
    const ParseCause cause = CauseOf(result, atEnd);
    CString message;
    message.Format(L"Error parsing file.\n\nLine %d, Column %d. Error %d: %s\n\n%s", line, column,
                   cause.number, CString(cause.name).GetString(), CString(result.description()).GetString());
    return message;
}

// The whole file, or none when it cannot be opened or read. The buffer is not cleared first:
// the read fills it.
bool ReadWholeFile(const CString& path, std::unique_ptr<char[]>& text, std::size_t& size) {
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareExclusive)) return false;
    const ULONGLONG length = file.GetLength();
    if (length == static_cast<ULONGLONG>(-1) || length > std::numeric_limits<UINT>::max()) return false;
    size = static_cast<std::size_t>(length);
    text.reset(new char[size == 0 ? 1 : size]);
    return size == 0 || file.Read(text.get(), static_cast<UINT>(length)) == length;
}

bool WriteWholeFile(const CString& path, const std::string& text) {
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    const bool written =
        (text.empty() || file.Write(text.data(), static_cast<UINT>(text.size()))) && file.Flush();
    if (!written) {
        file.Abort();
        return false;
    }
    file.Close();
    return true;
}

}  // namespace

bool SavePortfolioFile(const CPortfolioDocument& document, const CString& path) {
    pugi::xml_document tree;
    pugi::xml_node root = tree.append_child(kRootName);
    for (const auto& tab : document.tabs) {
        if (!WriteGridElement(*tab, root)) continue;
        pugi::xml_node grid = root.last_child();
        AddAttribute(grid, "Title", EncodeQuotes(tab->title));
    }
    const std::string text = XmlFileText(root);

    const CString pending = path + kPendingSuffix;
    if (!WriteWholeFile(pending, text) ||
        !MoveFileEx(pending.GetString(), path.GetString(), MOVEFILE_REPLACE_EXISTING)) {
        if (jov::FileExists(pending.GetString())) DeleteFile(pending.GetString());
        return false;
    }
    return true;
}

bool LoadPortfolioFile(CPortfolioDocument& document, const CString& path,
                       const CGlobalOptionsCompanion& options, const PortfolioParseWarning& warn) {
    document.tabs.clear();
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
    if (!ReadWholeFile(path, buffer, size)) return false;

    // The parser knows no document type definitions: entities other than XML's own and
    // character references stay as written, and nothing outside the file is ever read. It
    // parses the file's own buffer, which outlives the tree, rather than a copy of it.
    pugi::xml_document tree;
    const pugi::xml_parse_result result =
        tree.load_buffer_inplace(buffer.get(), size, pugi::parse_default, pugi::encoding_utf8);
    if (result.status == pugi::status_no_document_element) return false;
    if (!result) {
        // The parse has rewritten the buffer up to where it stopped (ends of names, line ends
        // and blanks in values): the line and column are counted in the file as written, read
        // again beside the buffer, which the tree points into until it goes.
        std::unique_ptr<char[]> written;
        std::size_t writtenSize = 0;
        const std::string_view text = ReadWholeFile(path, written, writtenSize)
                                          ? std::string_view(written.get(), writtenSize)
                                          : std::string_view(buffer.get(), size);
        if (warn) warn(ParseWarningText(result, text));
        return false;
    }

    // Every row is recalculated on the same day, read once for the whole file, as is the
    // default source every row without its own takes.
    const CCompData::FillBatch batch(options, CCompData::Today());
    bool anyElement = false;
    for (const pugi::xml_node& top : tree.children()) {
        if (top.type() != pugi::node_element) continue;
        anyElement = true;
        if (!HasNameIgnoringCase(top, "jovcompaniondatafile")) continue;
        for (const pugi::xml_node& grid : top.children()) {
            if (!HasNameIgnoringCase(grid, "grid")) continue;
            auto tab = std::make_unique<CPortfolioTab>();
            tab->title = DecodeQuotes(GetAttributeText("Title", grid));
            ReadGridElement(*tab, grid, options, batch);
            document.tabs.push_back(std::move(tab));
        }
    }
    return anyElement;
}
