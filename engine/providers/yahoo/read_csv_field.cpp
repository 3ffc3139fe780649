#include "engine/providers/yahoo/read_csv_field.h"

bool ReadCsvField(std::wstring& field, std::string_view source, size_t& position) {
    const size_t start = position;
    std::wstring copied;
    for (size_t at = start; at < source.size(); ++at) {
        const char c = source[at];
        if (c == ',' || c == '\n') {
            field = std::move(copied);
            position = at + 1;
            return true;
        }
        if (c == '\r') {
            field = std::move(copied);
            position = at + 1;
            if (position < source.size() && source[position] == '\n') ++position;
            return true;
        }
        copied += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return false;
}
