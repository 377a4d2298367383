// Escaping of UTF-8 text for XML 1.0 element content and attribute values.
#ifndef ZUVUNITTESTING_SRC_RESULTS_XMLTEXT_H
#define ZUVUNITTESTING_SRC_RESULTS_XMLTEXT_H

#include <string>

namespace zuvunittesting {
namespace reports {
namespace internal {

// Appends well-formed UTF-8 text as XML character data that a parser gives back unchanged: "&", "<",
// ">" and CR (which a parser would turn into LF) as references. Characters that XML 1.0 cannot carry
// are replaced visibly: a C0 control other than tab, LF and CR by its control picture (U+0000 to
// U+001F become U+2400 to U+241F), U+FFFE and U+FFFF by U+FFFD.
void AppendXmlText(std::string& out, const std::string& utf8);

// The same for a double-quoted attribute value: also '"', and tab, LF and CR as references, which
// attribute-value normalisation would otherwise turn into spaces.
void AppendXmlAttribute(std::string& out, const std::string& utf8);

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting

#endif
