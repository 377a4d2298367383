// Which test paths each loaded module brings, for the warnings about a module that defines no tests
// and about a test path that two modules define (it is then listed and run twice).
#ifndef ZUVCONSOLE_MODULES_MODULETESTS_H
#define ZUVCONSOLE_MODULES_MODULETESTS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zuvconsole {

// Keeps, per module path, the hashes of the full test paths of its cases, learnt from the installed
// tree after each change of the modules. Only a change of the modules walks the tree.
class ModuleTests {
public:
    // Before a change: a module whose paths are not known yet, when it is the only one, gets those of
    // the tree as it stands that no other module has.
    void LearnUnknown(const std::vector<std::string>& modules);
    // After module path was loaded and the tree installed afresh: its paths are those of the tree
    // that the other modules do not have. Returns the warnings: no tests, paths shared with another.
    std::vector<std::string> Loaded(const std::string& path, const std::vector<std::string>& modules);
    // After the modules in reloaded were loaded again (with the tree installed afresh).
    void Reloaded(const std::vector<std::string>& reloaded, const std::vector<std::string>& modules);
    // Forgets the paths of module path: it was unloaded, or loaded while the tree was not walked.
    void Forget(const std::string& path);

private:
    using Hashes = std::vector<std::uint64_t>;  // sorted, a hash once per case that has that path
    // The tree's hashes without those of the known modules in modules other than except.
    static Hashes Rest(const std::map<std::string, Hashes>& known, const std::vector<std::string>& modules,
                       const std::string& except);

    std::map<std::string, Hashes> known_;
};

// Whether the installed tree holds a test case.
bool TreeHasCase();

}  // namespace zuvconsole

#endif
