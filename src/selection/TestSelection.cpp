// The selections of a walk: by prefix, by filter, by exact paths, by shard.
#include "selection/TestSelection.h"

#include "tree/TestMarks.h"

namespace zuvunittesting {
namespace internal {

TestSelection::~TestSelection() = default;

bool PathSelection::Includes(TestContext& context, const UTF16String& testPath) {
    return context.IncludesTest(testPath);
}

bool FilterSelection::Includes(TestContext& /*context*/, const UTF16String& testPath) {
    if (filter_.HasTagTerms()) {
        return filter_.MatchesTestPath(testPath, internal::TestTagsOf(testPath));
    }
    return filter_.MatchesTestPath(testPath);
}

bool ExactSelection::Includes(TestContext& /*context*/, const UTF16String& testPath) {
    return paths_.count(testPath) != 0;
}

bool ShardSelection::Includes(TestContext& context, const UTF16String& testPath) {
    if (!inner_->Includes(context, testPath)) {
        return false;
    }
    return seen_++ % count_ == index_;
}

}  // namespace internal
}  // namespace zuvunittesting
