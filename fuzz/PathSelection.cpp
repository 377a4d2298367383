// Fuzz target: TestContext's pattern normalisation and path selection against a plain model of both.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <zuvunittesting/TestContext.h>

#include "FuzzCheck.h"

namespace {

using zuvcore::UTF16String;
using zuvunittesting::TestContext;

// Ends the current text and starts the next one.
constexpr std::uint8_t kTextSeparator = 0xFF;
// Followed by two bytes, high first: one code unit of any value.
constexpr std::uint8_t kRawUnit = 0xFE;

// Code units that a wrong folding is likely to trip over: Latin, Greek and Cyrillic capitals, the
// Kelvin sign and the dotted I, full-width letters, units whose low or high byte is a letter of "root"
// or a dot, surrogates and the ends of the range.
constexpr char16_t kInterestingUnits[] = {
    0x00C0, 0x00E0, 0x00DF, 0x0130, 0x0131, 0x017F, 0x212A, 0x0391, 0x03B1, 0x0410, 0x0430, 0xFF21,
    0xFF41, 0xFF0E, 0x0141, 0x0161, 0x0152, 0x0172, 0x014F, 0x016F, 0x0154, 0x0174, 0x012E, 0x5200,
    0x7200, 0x2E00, 0x0000, 0x0080, 0x00FF, 0x0100, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD, 0xFFFF,
};
constexpr std::size_t kInterestingCount = sizeof kInterestingUnits / sizeof kInterestingUnits[0];

// Splits the input into texts: bytes below 0x80 are ASCII units, the other bytes pick an interesting
// unit or introduce a raw one.
std::vector<std::u16string> SplitTexts(const std::uint8_t* data, std::size_t size) {
    std::vector<std::u16string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        if (byte == kTextSeparator) {
            texts.emplace_back();
        } else if (byte == kRawUnit) {
            if (size - i < 3) {
                break;
            }
            texts.back().push_back(static_cast<char16_t>((data[i + 1] << 8) | data[i + 2]));
            i += 2;
        } else if (byte < 0x80) {
            texts.back().push_back(static_cast<char16_t>(byte));
        } else {
            texts.back().push_back(kInterestingUnits[(byte - 0x80) % kInterestingCount]);
        }
    }
    return texts;
}

UTF16String ToLibrary(const std::u16string& text) {
    return UTF16String(text.begin(), text.end());
}

std::u16string ToModel(const UTF16String& text) {
    return std::u16string(text.begin(), text.end());
}

// The model of the rule, written for obviousness rather than speed.
std::u16string ModelNormalise(const std::u16string& pattern) {
    if (pattern.substr(0, 4) == u"root") {
        return pattern;
    }
    return u"root." + pattern;
}

std::u16string FoldAsciiCapitals(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return text;
}

bool ModelIncludes(const std::set<std::u16string>& patterns, const std::u16string& path) {
    if (path.empty()) {
        return false;
    }
    const std::u16string foldedPath = FoldAsciiCapitals(path);
    for (const std::u16string& pattern : patterns) {
        if (pattern.size() <= path.size() && foldedPath.substr(0, pattern.size()) == FoldAsciiCapitals(pattern)) {
            return true;
        }
    }
    return false;
}

// Swaps the case of A-Z and a-z, leaving every other unit alone.
std::u16string SwapAsciiCase(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        } else if (unit >= u'a' && unit <= u'z') {
            unit = static_cast<char16_t>(unit - u'a' + u'A');
        }
    }
    return text;
}

bool SameSelection(const TestContext& context, const std::set<std::u16string>& model) {
    const std::set<UTF16String>& selected = context.GetSelectedPaths();
    // Element by element in order: the library's set must be ordered by code units as the model is.
    return selected.size() == model.size() &&
           std::equal(selected.begin(), selected.end(), model.begin(),
                      [](const UTF16String& left, const std::u16string& right) { return ToModel(left) == right; });
}

void CheckQuery(TestContext& context, const std::set<std::u16string>& model, const std::u16string& path) {
    ZUVUNITTESTING_FUZZ_CHECK(context.IncludesTest(ToLibrary(path)) == ModelIncludes(model, path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says how many of the texts are patterns (none to four); the others are paths.
    const std::size_t patternCount = data[0] % 5;
    const std::vector<std::u16string> texts = SplitTexts(data + 1, size - 1);
    const std::size_t split = std::min(patternCount, texts.size());
    const std::vector<std::u16string> patterns(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(split));
    std::vector<std::u16string> paths(texts.begin() + static_cast<std::ptrdiff_t>(split), texts.end());

    TestContext context;
    std::set<std::u16string> model;
    for (const std::u16string& pattern : patterns) {
        context.Specify(ToLibrary(pattern));
        model.insert(ModelNormalise(pattern));
        ZUVUNITTESTING_FUZZ_CHECK(SameSelection(context, model));
    }
    // A pattern given again is stored once.
    for (const std::u16string& pattern : patterns) {
        context.Specify(ToLibrary(pattern));
    }
    ZUVUNITTESTING_FUZZ_CHECK(SameSelection(context, model));

    // Every stored pattern selects itself in either case; the paths are also asked about around the
    // length of each pattern, where an off-by-one in the prefix test would show.
    for (const std::u16string& stored : model) {
        paths.push_back(stored);
        paths.push_back(SwapAsciiCase(stored));
    }
    for (const std::u16string& path : paths) {
        CheckQuery(context, model, path);
        for (const std::u16string& stored : model) {
            for (std::size_t length = stored.size() - 1; length <= stored.size() + 1; ++length) {
                if (length < path.size()) {
                    CheckQuery(context, model, path.substr(0, length));
                }
            }
        }
    }
    // Asking changes nothing.
    ZUVUNITTESTING_FUZZ_CHECK(SameSelection(context, model));

    // A copy selects the same and is independent of the original.
    TestContext copy(context);
    ZUVUNITTESTING_FUZZ_CHECK(SameSelection(copy, model));
    copy.Specify(ToLibrary(u"copy"));
    ZUVUNITTESTING_FUZZ_CHECK(SameSelection(context, model));
    copy = context;
    ZUVUNITTESTING_FUZZ_CHECK(SameSelection(copy, model));

    context.Reset();
    ZUVUNITTESTING_FUZZ_CHECK(context.GetSelectedPaths().empty());
    for (const std::u16string& path : paths) {
        ZUVUNITTESTING_FUZZ_CHECK(!context.IncludesTest(ToLibrary(path)));
    }
    ZUVUNITTESTING_FUZZ_CHECK(SameSelection(copy, model));
    return 0;
}
