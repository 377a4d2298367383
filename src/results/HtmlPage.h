// The fixed parts of the HTML report: its style, its script and the escaping of its texts.
#ifndef ZUVUNITTESTING_SRC_RESULTS_HTMLPAGE_H
#define ZUVUNITTESTING_SRC_RESULTS_HTMLPAGE_H

#include <string>

namespace zuvunittesting {
namespace reports {
namespace internal {

// The page's style sheet, inside its <style> element.
extern const char kHtmlStyle[];
// The page's script, inside its <script> element: the filter box and the sorting by time. The page
// reads the same without it: the controls are hidden until the script shows them.
extern const char kHtmlScript[];

// Appends well-formed UTF-8 text as HTML text or a double-quoted attribute value: "&", "<", ">" and
// '"' as references, a CR before an LF left out (a line end is one), any other C0 control but tab and
// LF by its control picture (U+2400 + the code), as the JUnit report does.
void AppendHtmlText(std::string& out, const std::string& utf8);

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting

#endif
