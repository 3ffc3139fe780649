#include "platform/ui/grid_header_text.h"

#include <algorithm>

namespace jov::ui {

namespace {

std::vector<CString> WordsOf(const CString& caption) {
    std::vector<CString> words;
    CString word;
    for (int i = 0; i < caption.GetLength(); ++i) {
        const wchar_t ch = caption[i];
        if (ch == L' ' || ch == L'\n' || ch == L'\r' || ch == L'\t') {
            if (!word.IsEmpty()) words.push_back(word);
            word.Empty();
        } else {
            word += ch;
        }
    }
    if (!word.IsEmpty()) words.push_back(word);
    return words;
}

// The words filled greedily into lines no wider than the width; a word wider than the width
// takes a line of its own. Greedy filling needs the fewest lines for a width.
std::vector<CString> Wrap(const std::vector<CString>& words, int width, const TextMeasure& measure) {
    std::vector<CString> lines;
    for (const CString& word : words) {
        if (!lines.empty()) {
            const CString longer = lines.back() + L" " + word;
            if (measure(longer) <= width) {
                lines.back() = longer;
                continue;
            }
        }
        lines.push_back(word);
    }
    return lines;
}

bool FitsWhole(const std::vector<CString>& lines, int width, int maxLines, const TextMeasure& measure) {
    if (static_cast<int>(lines.size()) > maxLines) return false;
    return std::all_of(lines.begin(), lines.end(),
                       [&](const CString& line) { return measure(line) <= width; });
}

}  // namespace

CString CutToWidth(const CString& text, int width, const TextMeasure& measure, const CString& mark) {
    if (measure(text) <= width) return text;
    int low = 0, high = text.GetLength();
    while (low < high) {
        const int length = (low + high + 1) / 2;
        if (measure(text.Left(length) + mark) <= width)
            low = length;
        else
            high = length - 1;
    }
    CString kept = text.Left(low);
    kept.TrimRight();
    return kept + mark;
}

HeaderTextLayout LayOutHeaderText(const CString& caption, int width, int lines, const TextMeasure& measure) {
    HeaderTextLayout layout;
    const std::vector<CString> words = WordsOf(caption);
    if (words.empty()) return layout;
    lines = std::max(lines, 1);
    std::vector<CString> wrapped = Wrap(words, width, measure);
    if (FitsWhole(wrapped, width, lines, measure)) {
        layout.lines = std::move(wrapped);
        return layout;
    }
    layout.cut = true;
    // The lines before the last as wrapped; the last holds the rest of the caption, cut.
    CString rest;
    for (const CString& line : wrapped) {
        const bool beforeTheLast = static_cast<int>(layout.lines.size()) < lines - 1;
        if (rest.IsEmpty() && beforeTheLast && measure(line) <= width) {
            layout.lines.push_back(line);
            continue;
        }
        if (!rest.IsEmpty()) rest += L" ";
        rest += line;
    }
    layout.lines.push_back(CutToWidth(rest, width, measure));
    return layout;
}

int HeaderTextWidth(const CString& caption, int lines, const TextMeasure& measure) {
    const std::vector<CString> words = WordsOf(caption);
    if (words.empty()) return 0;
    lines = std::max(lines, 1);
    int widestWord = 0;
    CString whole;
    for (const CString& word : words) {
        widestWord = std::max(widestWord, measure(word));
        whole += whole.IsEmpty() ? word : L" " + word;
    }
    // Between the widest word and the whole caption on one line, the least width that still
    // wraps into the lines.
    int low = widestWord, high = std::max(widestWord, measure(whole));
    while (low < high) {
        const int width = (low + high) / 2;
        if (FitsWhole(Wrap(words, width, measure), width, lines, measure))
            high = width;
        else
            low = width + 1;
    }
    return low;
}

}  // namespace jov::ui
