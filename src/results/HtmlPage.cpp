// The style, script and text escaping of the HTML report, which holds them itself (no network).
#include "results/HtmlPage.h"

#include <cstddef>

namespace zuvunittesting {
namespace reports {
namespace internal {

// Supplies the fixed parts of the HTML report and the escaping for the text put into it. Style and
// script work together through class names: the controls are hidden until the script marks the
// body as scripted, and filtering hides elements by giving them the class hidden. A page therefore
// stays readable without scripting, only without its filter and sort controls. Both texts are raw
// string literals, which end at the first closing parenthesis followed by a double quote, so
// neither may contain that pair.
const char kHtmlStyle[] = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #1d1d1f; background: #fff; }
h1 { font-size: 1.4em; margin: 0 0 .3em; }
h2 { font-size: 1.1em; margin: 1.2em 0 .3em; }
.totals { margin: 0 0 1em; }
.controls { display: none; margin: 0 0 1em; gap: .6em; align-items: center; }
.scripted .controls { display: flex; }
#filter { width: 24em; padding: .3em .5em; font: inherit; }
button { font: inherit; padding: .25em .7em; }
details.suite { margin: .15em 0 .15em 1em; }
details.suite > summary { cursor: pointer; font-weight: 600; }
.suite > .tests { margin: .1em 0 .3em 1.2em; }
.counts { font-weight: normal; color: #555; margin-left: .6em; }
.counts .bad { color: #b3261e; font-weight: 600; }
.test { margin: .05em 0; }
.test > details > summary { cursor: pointer; }
.test .line { display: inline-flex; gap: .7em; align-items: baseline; }
.test > .line { padding-left: 1.05em; }
.outcome { display: inline-block; min-width: 6.5em; font-weight: 600; font-size: .85em; }
.passed .outcome { color: #1a7f37; }
.failed .outcome, .error .outcome, .unknownError .outcome { color: #b3261e; }
.skipped .outcome { color: #9a6700; }
.time { color: #555; font-variant-numeric: tabular-nums; }
.place { color: #777; font-size: .85em; }
pre { margin: .3em 0 .5em 1.5em; padding: .5em .7em; background: #f6f8fa; border-left: 3px solid #d0d7de;
      white-space: pre-wrap; font: 12.5px/1.35 ui-monospace, monospace; }
pre.failure { border-left-color: #b3261e; }
.hidden { display: none; }
)";

// Runs at once when loaded, so it must stand after the elements it looks up: the ids filter, sort
// and shown, the lists of class tests, and the data-path, data-outcome and data-us attributes of
// the tests. Filtering looks for the typed text in path and outcome without regard to case, so
// "failed" finds failed tests as well as paths with that word. Sorting works on a copy of the
// order remembered at load, which is how a second click brings the run order back.
const char kHtmlScript[] = R"(
(function () {
  document.body.classList.add('scripted');
  var filter = document.getElementById('filter');
  var sort = document.getElementById('sort');
  var lists = Array.prototype.slice.call(document.querySelectorAll('.tests'));
  var original = lists.map(function (list) { return Array.prototype.slice.call(list.children); });
  function applyFilter() {
    var words = filter.value.toLowerCase();
    document.querySelectorAll('.test').forEach(function (test) {
      var text = (test.getAttribute('data-path') + ' ' + test.getAttribute('data-outcome')).toLowerCase();
      test.classList.toggle('hidden', words !== '' && text.indexOf(words) < 0);
    });
    var suites = Array.prototype.slice.call(document.querySelectorAll('details.suite')).reverse();
    suites.forEach(function (suite) {
      var shown = suite.querySelector('.test:not(.hidden)') !== null;
      suite.classList.toggle('hidden', !shown);
      if (shown && words !== '') { suite.open = true; }
    });
    var shownCount = document.querySelectorAll('.test:not(.hidden)').length;
    document.getElementById('shown').textContent = words === '' ? '' : shownCount + ' shown';
  }
  var byTime = false;
  function applySort() {
    byTime = !byTime;
    sort.textContent = byTime ? 'Sort by run order' : 'Sort by time';
    lists.forEach(function (list, i) {
      var items = original[i].slice();
      if (byTime) {
        items.sort(function (a, b) {
          return Number(b.getAttribute('data-us')) - Number(a.getAttribute('data-us'));
        });
      }
      items.forEach(function (item) { list.appendChild(item); });
    });
  }
  filter.addEventListener('input', applyFilter);
  sort.addEventListener('click', applySort);
})();
)";

// Appends to out without clearing it. The text may stand between tags or in an attribute in double
// quotes; a single quote passes unchanged, so attributes in single quotes must not be filled with
// it.
void AppendHtmlText(std::string& out, const std::string& utf8) {
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char c = utf8[at];
        switch (c) {
            case '&':
                // Each input character is looked at once, so the ampersands written here are not
                // escaped again: "a<b" becomes "a&lt;b".
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
            case '\n':
                out += c;
                break;
            case '\r':
                // The carriage return of a CR LF pair is dropped, and the line feed is written by
                // the next pass of the loop.
                if (at + 1 < utf8.size() && utf8[at + 1] == '\n') {
                    break;
                }
                // A lone carriage return is shown as the visible symbol U+240D, the same one that
                // the rule for control characters below would give for 0x0D.
                out += "\xE2\x90\x8D";
                break;
            default: {
                // Where char is signed, the bytes of multi-byte UTF-8 characters are negative and
                // would pass the test for control characters; as unsigned values they are 0x80 or
                // more and are copied unchanged.
                const unsigned char code = static_cast<unsigned char>(c);
                if (code < 0x20) {
                    // U+2400 + code in UTF-8: E2 90 80+code.
                    out += '\xE2';
                    out += '\x90';
                    // For the escape character 0x1B the last byte is 0x80 + 0x1B = 0x9B, which
                    // gives U+241B. Codes below 0x20 keep this byte under 0xA0, so the first two
                    // bytes never change.
                    out += static_cast<char>(0x80 + code);
                } else {
                    out += c;
                }
            }
        }
    }
}

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting
