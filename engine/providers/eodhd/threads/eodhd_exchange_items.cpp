#include "engine/providers/eodhd/threads/eodhd_exchange_items.h"

#include <memory>

#include "engine/core/json_item.h"
#include "engine/fundamentals/eodhd_readers.h"

CEODHDExchangeFields ReadEODHDExchangeFields(rapidjson::Value& element) {
    CEODHDData_ExchangeInfo info(std::make_unique<CJsonItem>(&element));
    return {info.Text(L"Code"), info.Text(L"Country"), info.Text(L"Currency"), info.Text(L"OperatingMIC")};
}

CEODHDTickerFields ReadEODHDTickerFields(rapidjson::Value& element) {
    CEODHDData_ExchangeSymbol item(std::make_unique<CJsonItem>(&element));
    CEODHDTickerFields fields;
    fields.code = item.Text(L"Code");
    static const wchar_t* const kColumns[] = {L"Name",     L"Country", L"Exchange",
                                              L"Currency", L"Type",    L"Isin"};
    for (int i = 0; i < 6; ++i) fields.columns[i] = item.Text(kColumns[i]);
    return fields;
}
