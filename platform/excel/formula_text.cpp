/*
 * Reads the text of a formula into a tree of FormulaNode, or gives the reason why it cannot.
 * ParseFormula runs a Reader over the text, and Expression, Term, Unary and Primary call one
 * another from the loosest binding to the tightest. They share one position, pos_, which moves
 * forward as parts are read and is set back in two places, in Number and in Word. A false answer
 * ends the whole reading, and the first reason recorded is the one reported. ParseCellText turns a
 * cell's name into a row and a column counted from 0.
 */
#include "platform/excel/formula_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace jov::excel {

namespace {

bool IsWordCharacter(char c) {
    // The dot and the dollar sign keep a dotted function name or $A$1 in one word; '!', ':' and
    // '(' end a word, and the reader decides by them what the word was.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

// The characters that end an error value typed in a formula ("#N/A" and "#DIV/0!" hold a slash).
bool EndsErrorValue(char c) {
    return c == ',' || c == ')' || c == '(' || c == '+' || c == '-' || c == '*' ||
           std::isspace(static_cast<unsigned char>(c));
}

FormulaNode ValueNode(ExcelValue value) {
    FormulaNode node;
    node.kind = FormulaNode::Kind::kValue;
    node.value = std::move(value);
    return node;
}

FormulaNode OperatorNode(FormulaNode::Kind kind, std::vector<FormulaNode> operands) {
    FormulaNode node;
    node.kind = kind;
    node.operands = std::move(operands);
    return node;
}

// Excel's own limits of what a formula may hold. They also bound how deep this reader (and the
// tree it makes) goes, so that no text, however long or deep, can overflow the stack.
constexpr std::size_t kMaxFormulaCharacters = 8192;
constexpr int kMaxNestingLevels = 64;

// A byte that continues a UTF-8 character begun before it.
bool ContinuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters as Excel counts them, not the bytes of their UTF-8.
std::size_t CharacterCount(const std::string& text) {
    // Counts the bytes that begin a character, so a two-byte "é" counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !ContinuesACharacter(c); }));
}

// A recursive-descent reader of one formula; each operation reads one part of the grammar and
// answers false with the reason in `error_` when the text does not follow it.
class Reader {
  public:
    // The text is held by reference and must outlive the reader.
    explicit Reader(const std::string& text) : text_(text) {}

    bool Formula(FormulaNode& root) {
        if (const std::size_t characters = CharacterCount(text_); characters > kMaxFormulaCharacters)
            return Fail("the formula has " + std::to_string(characters) +
                        " characters; a formula holds at most " + std::to_string(kMaxFormulaCharacters));
        // The equals sign is optional: "=1+2" and "1+2" give the same tree.
        Take('=');
        if (AtEnd()) return Fail("the formula is empty");
        if (!Expression(root)) return false;
        // Expression stops at the first thing it cannot use, so whatever is left is an error: "1
        // 2" reads the 1 and fails at the 2.
        if (!AtEnd()) return Fail("unexpected " + CharacterAt(pos_) + " after the formula");
        return true;
    }
    const std::string& Error() const { return error_; }

  private:
    bool AtEnd() {
        // Even a test moves pos_ past blanks, here and in Peek and Take. That is why blanks may
        // stand between parts, and why pos_ is on the character Peek returned, so a caller may
        // step over it with ++pos_.
        SkipBlanks();
        return pos_ >= text_.size();
    }
    char Peek() {
        SkipBlanks();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    bool Take(char c) {
        if (Peek() != c || pos_ >= text_.size()) return false;
        ++pos_;
        return true;
    }
    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    // The character that starts at `at`, whole: a message names a character beyond ASCII (a
    // quotation mark copied from a document, say) as typed, not by the first byte of its UTF-8.
    std::string CharacterAt(std::size_t at) const {
        std::size_t end = std::min(at + 1, text_.size());
        while (end < text_.size() && ContinuesACharacter(text_[end])) ++end;
        return text_.substr(at, end - at);
    }
    bool Fail(std::string why) {
        // The first reason stays, since it comes from the place nearest the trouble. The false
        // result lets callers return the call itself.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    // Builds to the left: "1-2-3" becomes (1-2)-3, as the tree so far turns into the left operand
    // of the next operator. Products are complete before they get here, so "1+2*3" adds 1 and 2*3.
    bool Expression(FormulaNode& node) {
        if (!Term(node)) return false;
        for (;;) {
            FormulaNode::Kind kind;
            if (Take('+'))
                kind = FormulaNode::Kind::kAdd;
            else if (Take('-'))
                kind = FormulaNode::Kind::kSubtract;
            else
                return true;
            FormulaNode right;
            if (!Term(right)) return false;
            node = OperatorNode(kind, {std::move(node), std::move(right)});
        }
    }

    bool Term(FormulaNode& node) {
        if (!Unary(node)) return false;
        for (;;) {
            FormulaNode::Kind kind;
            if (Take('*'))
                kind = FormulaNode::Kind::kMultiply;
            else if (Take('/'))
                kind = FormulaNode::Kind::kDivide;
            else
                return true;
            FormulaNode right;
            if (!Unary(right)) return false;
            node = OperatorNode(kind, {std::move(node), std::move(right)});
        }
    }

    // One more level of parentheses, a function's arguments or a sign; false past the limit.
    class Level {
      public:
        // Counts up before Allowed is asked and down again when the scope ends, on failing paths
        // too. It must be a named local that lives as long as the nested part is read; a copy
        // would count down twice.
        explicit Level(Reader& reader) : reader_(reader) { ++reader_.depth_; }
        ~Level() { --reader_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        bool Allowed() {
            // The 64th open level still passes and the 65th fails.
            return reader_.depth_ <= kMaxNestingLevels ||
                   reader_.Fail("more than " + std::to_string(kMaxNestingLevels) +
                                " levels of nesting (parentheses, functions and signs)");
        }

      private:
        Reader& reader_;
    };

    // A sign binds tighter than * and /, and signs may repeat. A plus leaves no node. A minus
    // before a number is folded into it, so "--5" is the value 5, while "-A1" becomes a negate
    // node over the reference.
    bool Unary(FormulaNode& node) {
        if (Take('+')) {
            Level level(*this);
            return level.Allowed() && Unary(node);
        }
        if (Take('-')) {
            Level level(*this);
            if (!level.Allowed()) return false;
            FormulaNode operand;
            if (!Unary(operand)) return false;
            // A signed number is that number, as Excel shows it again.
            if (operand.kind == FormulaNode::Kind::kValue && operand.value.Is(ValueKind::kNumber)) {
                operand.value.number = -operand.value.number;
                node = std::move(operand);
            } else {
                node = OperatorNode(FormulaNode::Kind::kNegate, {std::move(operand)});
            }
            return true;
        }
        return Primary(node);
    }

    // Chooses by the first character. Digits and the dot must be tested before Word, because they
    // are word characters too.
    bool Primary(FormulaNode& node) {
        const char c = Peek();
        if (c == '\0') return Fail("the formula ends where a value was expected");
        if (c == '(') {
            ++pos_;
            Level level(*this);
            // Parentheses make no node; the grouping shows in the shape of the tree, so "(1+2)*3"
            // is a product whose left operand is the sum.
            if (!level.Allowed() || !Expression(node)) return false;
            return Take(')') || Fail(") expected");
        }
        if (c == '"') {
            std::string text;
            if (!QuotedText(text, '"')) return Fail("a text is not closed with \"");
            node = ValueNode(ExcelValue::TextUtf8(text));
            return true;
        }
        if (c == '\'') {
            std::string sheet;
            if (!QuotedText(sheet, '\'') || Peek() != '!')
                return Fail("a quoted sheet name must be followed by !");
            ++pos_;
            return Reference(sheet, node);
        }
        if (c == '#') return ErrorValue(node);
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number(node);
        return Word(node);
    }

    // Expects pos_ on the opening quote and leaves it after the closing one. A doubled quote
    // stands for one: "a""b" gives a"b. Characters are taken directly, not through Peek, so blanks
    // inside the quotes are kept.
    bool QuotedText(std::string& out, char quote) {
        ++pos_;  // the opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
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

    bool ErrorValue(FormulaNode& node) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !EndsErrorValue(text_[pos_])) ++pos_;
        // In "SUM(#N/A,1)" the word is "#N/A". It must match a known error text exactly, including
        // its case.
        const std::string word = text_.substr(start, pos_ - start);
        const int code = ErrorCodeFromText(word);
        if (code < 0) return Fail("unknown error value " + word);
        node = ValueNode(ExcelValue::Error(code));
        return true;
    }

    // Digits with an optional fraction and exponent: no sign (that is an operator), no hex or
    // named values.
    bool Number(FormulaNode& node) {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
            return pos_ - from;
        };
        // Digits on both sides of the point count together, so "5." and ".5" are numbers and a
        // lone "." is not.
        std::size_t count = digits();
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            count += digits();
        }
        if (count == 0) return Fail("a number has no digits");
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            const std::size_t mark = pos_++;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            // Going back to the E lets the next test see a letter right after the digits, so "2E"
            // is refused as a bad number.
            if (digits() == 0) pos_ = mark;  // "2E" is not an exponent
        }
        if (pos_ < text_.size() &&
            (std::isalpha(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            return Fail("bad number " + text_.substr(start, pos_ - start + 1));
        // The slice holds just what was checked above, so strtod never meets a sign in front, hex
        // or "inf".
        node = ValueNode(ExcelValue::Number(std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr)));
        return true;
    }

    // What follows the word decides: '!' makes it a sheet name and '(' a function, before TRUE and
    // FALSE are tried, so "TRUE()" is a call. Anything else must be a cell.
    bool Word(FormulaNode& node) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordCharacter(text_[pos_])) ++pos_;
        std::string word = text_.substr(start, pos_ - start);
        if (word.empty()) return Fail("unexpected " + CharacterAt(pos_));
        if (Take('!')) return Reference(word, node);
        if (Peek() == '(') {
            ++pos_;
            node = {};
            node.kind = FormulaNode::Kind::kCall;
            node.name = word;
            return Arguments(node);
        }
        std::string upper = word;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (upper == "TRUE" || upper == "FALSE") {
            node = ValueNode(ExcelValue::Bool(upper == "TRUE"));
            return true;
        }
        // Reads the word again as a cell, because CellWord accepts fewer characters and the tests
        // above may have skipped blanks.
        pos_ = start;
        return Reference(std::string(), node);
    }

    // Called with the opening parenthesis already read. An argument left out keeps its place as a
    // default node: "F(1,,2)" has three operands, "F(1,)" two and "F()" none.
    bool Arguments(FormulaNode& call) {
        Level level(*this);
        if (!level.Allowed()) return false;
        if (Take(')')) return true;
        for (;;) {
            FormulaNode argument;
            const char c = Peek();
            if (c != ',' && c != ')' && !Expression(argument)) return false;
            call.operands.push_back(std::move(argument));
            if (Take(',')) continue;
            if (Take(')')) return true;
            return Fail(", or ) expected in the arguments of " + call.name);
        }
    }

    // Takes letters, digits and '$' alone, so it stops at the ':' of a block.
    std::string CellWord() {
        SkipBlanks();
        const std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '$'))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    bool Reference(const std::string& sheet, FormulaNode& node) {
        const std::string first = CellWord();
        int row = 0, column = 0;
        if (!ParseCellText(first, row, column)) {
            if (first.empty()) return Fail("a cell reference is missing");
            return Fail("unknown name " + first);
        }
        node = {};
        node.kind = FormulaNode::Kind::kReference;
        node.sheet = sheet;
        node.area = {row, row, column, column};
        if (Take(':')) {
            int lastRow = 0, lastColumn = 0;
            if (!ParseCellText(CellWord(), lastRow, lastColumn)) return Fail("bad block reference");
            // The corners may come in any order: "B3:A1" gives rows 0 to 2 and columns 0 to 1.
            node.area = {std::min(row, lastRow), std::max(row, lastRow), std::min(column, lastColumn),
                         std::max(column, lastColumn)};
        }
        return true;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int depth_ = 0;  // the levels open where the reader is
    std::string error_;
};

}  // namespace

// Reads the letters as a number in base 26 with A as 1: "AB12" gives 1*26+2 = 28, so column 27,
// and row 11. Dollar signs are skipped and not reported. On false, row and column are left as they
// were.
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
    // The whole text must be used up, and the cell must lie on the sheet, whose last cell is
    // XFD1048576. "A0" fails because rows are written from 1.
    if (digits == 0 || i != text.size() || r < 1 || r > 1048576 || col > 16384) return false;
    row = static_cast<int>(r - 1);
    column = static_cast<int>(col - 1);
    return true;
}

bool ParseFormula(const std::string& text, ParsedFormula& formula, std::string& error) {
    formula = {};
    Reader reader(text);
    if (reader.Formula(formula.root)) return true;
    error = reader.Error();
    // Drops the half-built tree, so a failed call leaves an empty formula. The error is written on
    // failure alone; after success it holds what it held before.
    formula = {};
    return false;
}

}  // namespace jov::excel
