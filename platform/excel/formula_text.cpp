#include "platform/excel/formula_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace jov::excel {

namespace {

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool AtEnd() {
        SkipBlanks();
        return pos_ >= text_.size();
    }
    char Peek() {
        SkipBlanks();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    std::string Name() {
        SkipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '_' || text_[pos_] == '.'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    bool Argument(FormulaArgument& argument, std::string& error);

  private:
    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool QuotedText(std::string& out, char quote);
    bool Reference(const std::string& word, FormulaArgument& argument, std::string& error);

    const std::string& text_;
    std::size_t pos_ = 0;
};

bool Reader::QuotedText(std::string& out, char quote) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
        char c = text_[pos_++];
        if (c == quote) {
            if (pos_ < text_.size() && text_[pos_] == quote) {
                out += quote;
                ++pos_;
                continue;
            }
            return true;
        }
        out += c;
    }
    return false;
}

bool Reader::Reference(const std::string& first, FormulaArgument& argument, std::string& error) {
    std::string cell = first;
    if (Take('!')) {
        argument.sheet = first;
        SkipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$'))
            ++pos_;
        cell = text_.substr(start, pos_ - start);
    }
    int row = 0, column = 0;
    if (!ParseCellText(cell, row, column)) {
        error = "not a value or reference: " + cell;
        return false;
    }
    argument.kind = FormulaArgument::Kind::kReference;
    argument.area = {row, row, column, column};
    if (Take(':')) {
        SkipBlanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$'))
            ++pos_;
        int lastRow = 0, lastColumn = 0;
        if (!ParseCellText(text_.substr(start, pos_ - start), lastRow, lastColumn)) {
            error = "bad block reference";
            return false;
        }
        argument.area = {std::min(row, lastRow), std::max(row, lastRow), std::min(column, lastColumn),
                         std::max(column, lastColumn)};
    }
    return true;
}

bool Reader::Argument(FormulaArgument& argument, std::string& error) {
    argument = {};
    char c = Peek();
    if (c == ',' || c == ')') return true;  // omitted
    if (c == '"') {
        std::string text;
        if (!QuotedText(text, '"')) {
            error = "unterminated text";
            return false;
        }
        argument.kind = FormulaArgument::Kind::kValue;
        argument.value = ExcelValue::TextUtf8(text);
        return true;
    }
    if (c == '\'') {
        std::string sheet;
        if (!QuotedText(sheet, '\'') || Peek() != '!') {
            error = "a quoted sheet name must be followed by !";
            return false;
        }
        return Reference(sheet, argument, error);
    }
    if (c == '#') {
        std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ')' &&
               !std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        int code = ErrorCodeFromText(text_.substr(start, pos_ - start));
        if (code < 0) {
            error = "unknown error value " + text_.substr(start, pos_ - start);
            return false;
        }
        argument.kind = FormulaArgument::Kind::kValue;
        argument.value = ExcelValue::Error(code);
        return true;
    }
    if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
        const char* begin = text_.c_str() + pos_;
        char* end = nullptr;
        double number = std::strtod(begin, &end);
        if (end == begin) {
            error = "bad number";
            return false;
        }
        pos_ += static_cast<std::size_t>(end - begin);
        argument.kind = FormulaArgument::Kind::kValue;
        argument.value = ExcelValue::Number(number);
        return true;
    }
    std::size_t start = pos_;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                   text_[pos_] == '$' || text_[pos_] == '_' || text_[pos_] == '.'))
        ++pos_;
    std::string word = text_.substr(start, pos_ - start);
    if (word.empty()) {
        error = std::string("unexpected character ") + c;
        return false;
    }
    std::string upper = word;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if ((upper == "TRUE" || upper == "FALSE") && Peek() != '!') {
        argument.kind = FormulaArgument::Kind::kValue;
        argument.value = ExcelValue::Bool(upper == "TRUE");
        return true;
    }
    if (Peek() == '(') {
        error = "formulas inside arguments are not supported";
        return false;
    }
    return Reference(word, argument, error);
}

}  // namespace

bool ParseCellText(const std::string& text, int& row, int& column) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long long col = 0;
    std::size_t letters = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        ++i;
        ++letters;
        if (letters > 3) return false;
    }
    if (letters == 0) return false;
    if (i < text.size() && text[i] == '$') ++i;
    long long r = 0;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        r = r * 10 + (text[i] - '0');
        ++i;
        if (++digits > 7) return false;
    }
    if (digits == 0 || i != text.size() || r < 1 || r > 1048576 || col > 16384) return false;
    row = static_cast<int>(r - 1);
    column = static_cast<int>(col - 1);
    return true;
}

bool ParseFormula(const std::string& text, ParsedFormula& formula, std::string& error) {
    formula = {};
    Reader reader(text);
    reader.Take('=');
    formula.name = reader.Name();
    if (formula.name.empty()) {
        error = "a formula starts with a function name";
        return false;
    }
    if (!reader.Take('(')) {
        error = "( expected after " + formula.name;
        return false;
    }
    if (!reader.Take(')')) {
        for (;;) {
            FormulaArgument argument;
            if (!reader.Argument(argument, error)) return false;
            formula.arguments.push_back(std::move(argument));
            if (reader.Take(',')) continue;
            if (reader.Take(')')) break;
            error = ", or ) expected";
            return false;
        }
    }
    if (!reader.AtEnd()) {
        error = "text after the formula";
        return false;
    }
    return true;
}

}  // namespace jov::excel
