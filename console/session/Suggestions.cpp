// The closest existing paths by edit distance, and notes on spaces, for a selection that matched nothing.
#include "session/Suggestions.h"

#include <algorithm>
#include <numeric>

namespace zuvconsole {

namespace {

// The code points of UTF-8 text, A to Z folded; a byte that does not start a valid sequence counts
// as one code point of its own.
std::u32string FoldedCodePoints(const std::string& text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A
        // continuation byte met here, 0x80 to 0xBF, gets length 1.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text would be read past it, so its lead byte stands
        // alone.
        if (i + length > text.size()) {
            length = 1;
        }
        // The shift keeps only the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (point >= U'A' && point <= U'Z') {
            point += U'a' - U'A';
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// Levenshtein distance with one row of the table.
std::size_t EditDistance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    // Before row i is worked out, row[j] is the distance from the first i - 1 points of a to the
    // first j of b; from nothing, that is j insertions.
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The smallest of dropping a's point, inserting b's, and matching or replacing. row[j]
            // still holds the previous row's value, row[j - 1] already this row's, and diagonal
            // the previous row's j - 1, which row no longer has.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> ClosestPaths(const std::string& typed, const std::vector<std::string>& candidates,
                                      std::size_t count) {
    const std::u32string folded = FoldedCodePoints(typed);
    // Four typed points allow distance 3, ten allow 5.
    const std::size_t limit = std::max<std::size_t>(3, folded.size() / 2);
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, index
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::size_t distance = EditDistance(folded, FoldedCodePoints(candidates[i]));
        if (distance <= limit) {
            ranked.emplace_back(distance, i);
        }
    }
    // ranked was filled in index order, so a stable sort on distance alone keeps ties in the
    // candidates' order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<std::string> closest;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) {
        closest.push_back(candidates[ranked[i].second]);
    }
    return closest;
}

std::string SpaceNote(const std::string& typed) {
    std::vector<std::string> findings;
    if (!typed.empty() && typed.front() == ' ') {
        findings.emplace_back("begins with a space");
    }
    // Also true for empty text. Text of spaces alone would otherwise earn up to three findings for
    // one mistake; it gets just the first.
    const bool onlySpaces = typed.find_first_not_of(' ') == std::string::npos;
    if (!typed.empty() && typed.back() == ' ' && !onlySpaces) {
        findings.emplace_back("ends with a space");
    }
    if (typed.find("  ") != std::string::npos && !onlySpaces) {
        findings.emplace_back("holds two spaces in a row");
    }
    if (findings.empty()) {
        return {};
    }
    std::string note = "the path \"" + typed + "\" ";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        // Three findings read "x, y and z", two read "x and y".
        note += i == 0 ? "" : (i + 1 == findings.size() ? " and " : ", ");
        note += findings[i];
    }
    return note;
}

}  // namespace zuvconsole
