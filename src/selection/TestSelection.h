// Which test cases a walk takes: by path prefix (the context), by filter, by an exact set, by shard.
#ifndef ZUVUNITTESTING_SRC_SELECTION_TESTSELECTION_H
#define ZUVUNITTESTING_SRC_SELECTION_TESTSELECTION_H

#include <cstddef>
#include <memory>
#include <set>
#include <utility>

#include <zuvcore/UTF16String.h>
#include <zuvunittesting/TestContext.h>

#include "selection/TestFilter.h"

namespace zuvunittesting {
namespace internal {

// Decides, case by case in tree order, whether a walk takes a test case. A selection may keep count
// of what it has seen (a shard does), so one object serves one walk.
class TestSelection {
public:
    virtual ~TestSelection();
    // True when the case of this full test path is taken.
    virtual bool Includes(TestContext& context, const UTF16String& testPath) = 0;
};

// The context's own selection by path prefix.
class PathSelection : public TestSelection {
public:
    bool Includes(TestContext& context, const UTF16String& testPath) override;
};

// The cases whose paths match a filter.
class FilterSelection : public TestSelection {
public:
    explicit FilterSelection(const UTF16String& patterns) : filter_(patterns) {}
    bool Includes(TestContext& context, const UTF16String& testPath) override;

private:
    TestFilter filter_;
};

// The cases of a set of full test paths, exactly.
class ExactSelection : public TestSelection {
public:
    explicit ExactSelection(std::set<UTF16String> paths) : paths_(std::move(paths)) {}
    bool Includes(TestContext& context, const UTF16String& testPath) override;

private:
    std::set<UTF16String> paths_;
};

// Of the cases that another selection (owned) takes, every count-th from the index-th on (0-based, in
// tree order): the shards 0 to count - 1 together take each case once.
class ShardSelection : public TestSelection {
public:
    ShardSelection(std::unique_ptr<TestSelection> inner, std::size_t index, std::size_t count)
        : inner_(std::move(inner)), index_(index), count_(count) {}
    bool Includes(TestContext& context, const UTF16String& testPath) override;

private:
    std::unique_ptr<TestSelection> inner_;
    std::size_t index_;
    std::size_t count_;
    std::size_t seen_ = 0;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
