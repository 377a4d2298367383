// Which test paths each loaded module brings: walks of the installed tree and sets of path hashes.
#include "modules/ModuleTests.h"

#include <algorithm>
#include <iterator>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestTree.h>
#include <zuvunittesting/TestVisitor.h>

namespace zuvconsole {

namespace {

using zuvunittesting::TestCaseBase;
using zuvunittesting::TestSuite;
using zuvunittesting::internal::NameOf;
using Hashes = std::vector<std::uint64_t>;

// FNV-1a over the code units: 8 bytes a case instead of the path's text.
constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t kPrime = 1099511628211ULL;

// Feeding can resume from any earlier result: the hash of a whole path is that of its prefix, fed
// the remaining text. Each 16-bit unit goes in as one step, and the unsigned product wraps modulo
// 2^64.
std::uint64_t Feed(std::uint64_t hash, const zuvcore::UTF16String& text) {
    for (const char16_t unit : text) {
        hash = (hash ^ unit) * kPrime;
    }
    return hash;
}

// Collects the hash of every case's full test path; with wanted, also the text of the first case
// (in tree order) whose hash is in wanted.
class PathWalk : public zuvunittesting::TestVisitor {
public:
    explicit PathWalk(const Hashes* wanted = nullptr) : wanted_(wanted) {}

    bool EnterSuite(TestSuite& suite) override {
        // The top of the stack is the hash of the path so far with its closing dot, so a case only
        // adds its own name. The basis at the bottom keeps back() valid for the outermost suite.
        prefixes_.push_back((Feed(prefixes_.back(), NameOf(suite)) ^ u'.') * kPrime);
        if (wanted_ != nullptr) {
            // Unlike the hashed prefixes, these texts have no closing dot; it is added when the
            // next name is joined.
            texts_.push_back(texts_.empty() ? NameOf(suite) : texts_.back() + u'.' + NameOf(suite));
        }
        return true;
    }
    bool VisitTestCase(TestCaseBase& testCase) override {
        const std::uint64_t hash = Feed(prefixes_.back(), NameOf(testCase));
        hashes.push_back(hash);
        // The binary search needs wanted in ascending order. Once first is filled, later matches
        // are passed over.
        if (wanted_ != nullptr && first.empty() && std::binary_search(wanted_->begin(), wanted_->end(), hash)) {
            const zuvcore::UTF16String path = texts_.back() + u'.' + NameOf(testCase);
            const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(path, nullptr);
            first.assign(bytes.data(), bytes.size());
        }
        return true;
    }
    bool LeaveSuite(TestSuite&) override {
        // Undoes the push of EnterSuite; the two must stay paired, or later cases would be hashed
        // under the wrong suite.
        prefixes_.pop_back();
        if (wanted_ != nullptr) {
            texts_.pop_back();
        }
        return true;
    }

    // In tree order and with repeats; sorted only by TreeHashes.
    Hashes hashes;
    std::string first;

private:
    const Hashes* wanted_;
    std::vector<std::uint64_t> prefixes_{kOffsetBasis};
    std::vector<zuvcore::UTF16String> texts_;
};

// Sorted because the set operations below require it; repeats stay, as they show that a path
// occurs more than once.
Hashes TreeHashes() {
    PathWalk walk;
    zuvunittesting::TestDriver::Instance()->GetRootSuite().Accept(walk);
    std::sort(walk.hashes.begin(), walk.hashes.end());
    return walk.hashes;
}

// Takes away one occurrence for each one in taken: {5, 5, 9} minus {5} leaves {5, 9}. Both inputs
// must be sorted, and the result is too.
Hashes Minus(const Hashes& from, const Hashes& taken) {
    Hashes rest;
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::back_inserter(rest));
    return rest;
}

// A hash is kept as often as it occurs in both, the smaller count deciding; the result is sorted.
Hashes Common(const Hashes& a, const Hashes& b) {
    Hashes common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    return common;
}

class FirstCase : public zuvunittesting::TestVisitor {
public:
    bool EnterSuite(TestSuite&) override { return !found; }
    bool VisitTestCase(TestCaseBase&) override {
        found = true;
        return false;
    }
    bool found = false;
};

}  // namespace

bool TreeHasCase() {
    FirstCase walk;
    zuvunittesting::TestDriver::Instance()->GetRootSuite().Accept(walk);
    return walk.found;
}

// A module without an entry in known is not subtracted, so its paths remain in the result. The map
// is a parameter so that Reloaded can pass a reduced one.
ModuleTests::Hashes ModuleTests::Rest(const std::map<std::string, Hashes>& known,
                                      const std::vector<std::string>& modules, const std::string& except) {
    Hashes rest = TreeHashes();
    for (const std::string& module : modules) {
        const auto found = known.find(module);
        if (module != except && found != known.end()) {
            rest = Minus(rest, found->second);
        }
    }
    return rest;
}

void ModuleTests::LearnUnknown(const std::vector<std::string>& modules) {
    std::vector<std::string> unknown;
    std::copy_if(modules.begin(), modules.end(), std::back_inserter(unknown),
                 [this](const std::string& module) { return known_.count(module) == 0; });
    // With two or more unknown modules the remainder could not be divided between them, so none is
    // recorded.
    if (unknown.size() == 1) {
        known_[unknown.front()] = Rest(known_, modules, unknown.front());
    }
}

std::vector<std::string> ModuleTests::Loaded(const std::string& path, const std::vector<std::string>& modules) {
    // A path shared with another module survives the subtraction, as the tree holds it twice: with
    // {5, 5, 9} in the tree and {5} known for the other, mine is {5, 9} and the overlap found
    // below is {5}.
    const Hashes mine = Rest(known_, modules, path);
    known_[path] = mine;
    std::vector<std::string> warnings;
    if (mine.empty()) {
        warnings.push_back("module \"" + path + "\" defines no tests");
    }
    for (const std::string& other : modules) {
        const auto found = known_.find(other);
        if (other == path || found == known_.end()) {
            continue;
        }
        const Hashes common = Common(mine, found->second);
        if (common.empty()) {
            continue;
        }
        // The walk gives the readable name, since only hashes are stored; common is already
        // sorted, as its search needs.
        PathWalk walk(&common);
        zuvunittesting::TestDriver::Instance()->GetRootSuite().Accept(walk);
        std::string warning =
            "test " + walk.first + " is defined by module \"" + other + "\" and by module \"" + path + "\"";
        if (common.size() > 1) {
            warning += " (and " + std::to_string(common.size() - 1) + " more test paths that both define)";
        }
        warnings.push_back(warning + ": each is listed and run twice");
    }
    return warnings;
}

void ModuleTests::Reloaded(const std::vector<std::string>& reloaded, const std::vector<std::string>& modules) {
    // Without the entries of the reloaded modules, Rest leaves what these modules now bring
    // together.
    std::map<std::string, Hashes> others = known_;
    for (const std::string& module : reloaded) {
        others.erase(module);
    }
    Hashes rest = Rest(others, modules, std::string());
    // Several reloaded at once: each keeps the paths it had, and the first also takes the new ones.
    for (const std::string& module : reloaded) {
        const auto found = known_.find(module);
        if (found != known_.end() && std::find(modules.begin(), modules.end(), module) != modules.end()) {
            // Paths that vanished drop out here, and claimed ones leave rest so that the next
            // module cannot claim them too. With rest {3, 5, 7}, A formerly {3, 4} and B {5}: A
            // keeps {3}, B keeps {5}, and {7} is left for the first.
            found->second = Common(rest, found->second);
            rest = Minus(rest, found->second);
        }
    }
    for (const std::string& module : reloaded) {
        if (std::find(modules.begin(), modules.end(), module) != modules.end()) {
            // Creates an empty entry when the module had none; merging two sorted lists keeps the
            // order and the repeats.
            Hashes& first = known_[module];
            Hashes merged;
            std::merge(first.begin(), first.end(), rest.begin(), rest.end(), std::back_inserter(merged));
            first = merged;
            break;
        }
    }
    // A module that is no longer loaded, as after a failed reload, loses its entry.
    for (auto it = known_.begin(); it != known_.end();) {
        it = std::find(modules.begin(), modules.end(), it->first) == modules.end() ? known_.erase(it) : std::next(it);
    }
}

// The module then counts as unknown, so LearnUnknown may work out its paths later; an absent path
// changes nothing.
void ModuleTests::Forget(const std::string& path) {
    known_.erase(path);
}

}  // namespace zuvconsole
