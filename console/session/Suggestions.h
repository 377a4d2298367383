// Help for a selection that matched nothing: the closest existing paths and stray spaces in it.
#ifndef ZUVCONSOLE_SESSION_SUGGESTIONS_H
#define ZUVCONSOLE_SESSION_SUGGESTIONS_H

#include <cstddef>
#include <string>
#include <vector>

namespace zuvconsole {

// Up to count candidates (UTF-8) closest to typed by edit distance over code points, with A to Z
// folded to a to z as selection folds them; closest first, ties in the candidates' order. Only
// candidates within a distance of max(3, half the typed length) are given, so that text unlike any
// path gets no suggestion.
std::vector<std::string> ClosestPaths(const std::string& typed, const std::vector<std::string>& candidates,
                                      std::size_t count);

// A note on leading, trailing or doubled spaces in typed, which are easily typed by mistake, for
// example "the path \" Math\" begins with a space"; empty when there are none.
std::string SpaceNote(const std::string& typed);

}  // namespace zuvconsole

#endif
