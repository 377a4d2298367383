// Loading and unloading of test modules (shared libraries), each from a private copy of its file.
#include "modules/ModuleLoader.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace zuvconsole {

namespace {

// A bare file name would make the loader search the library path instead of the current folder.
std::string FileOf(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The loader's reason names the private copy; the user knows the file by the path given.
std::string InUsersWords(std::string text, const std::string& copy, const std::string& path) {
    for (std::size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at)) {
        text.replace(at, copy.size(), FileOf(path));
        at += FileOf(path).size();
    }
    return text;
}

std::string Demangled(const std::string& symbol) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && text != nullptr ? std::string(text.get()) : symbol;
}

// The folder of path as the loader would take it for $ORIGIN: absolute, the file's own link kept.
std::string OriginOf(const std::string& path) {
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char here[PATH_MAX];
        absolute = (::getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".")) + "/" + path;
    }
    return absolute.substr(0, absolute.find_last_of('/'));
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

ModuleLoader::~ModuleLoader() {
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        dlclose(it->handle);
        CloseBeside(*it);
        copies_.Remove(it->copy);
    }
}

void ModuleLoader::OpenBeside(Module& module) {
    const Dependencies dependencies = ReadDependencies(module.copy.file);
    if (dependencies.searchPath.find("ORIGIN") == std::string::npos) {
        return;
    }
    const std::string origin = OriginOf(module.path);
    for (const std::string& needed : dependencies.needed) {
        std::string folders = dependencies.searchPath;
        ReplaceAll(folders, "${ORIGIN}", origin);
        ReplaceAll(folders, "$ORIGIN", origin);
        for (std::size_t begin = 0; begin <= folders.size() && needed.find('/') == std::string::npos;) {
            std::size_t end = folders.find(':', begin);
            end = end == std::string::npos ? folders.size() : end;
            const std::string candidate = folders.substr(begin, end - begin) + "/" + needed;
            if (::access(candidate.c_str(), R_OK) == 0) {
                // Where it cannot be opened, the copy's own search says why.
                if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                    module.beside.push_back(handle);
                }
                break;
            }
            begin = end + 1;
        }
    }
}

void ModuleLoader::CloseBeside(Module& module) {
    for (auto it = module.beside.rbegin(); it != module.beside.rend(); ++it) {
        dlclose(*it);
    }
    module.beside.clear();
}

bool ModuleLoader::Open(Module& module, std::string& error) {
    OpenBeside(module);
    module.handle = dlopen(module.copy.file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module.handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load module \"" + module.path +
                "\": " + InUsersWords(reason != nullptr ? reason : "unknown reason", module.copy.file, module.path);
        CloseBeside(module);
        return false;
    }
    link_map* map = nullptr;
    module.base = dlinfo(module.handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr ? map->l_addr : 0;
    return true;
}

bool ModuleLoader::Close(Module& module, std::string& error) {
    dlclose(module.handle);
    // The system keeps a module that defines GNU unique symbols (or that another handle holds); its
    // static destructors, which take its registrations back, have not run then.
    void* still = dlopen(module.copy.file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (still == nullptr) {
        CloseBeside(module);
        return true;
    }
    std::uint64_t dsoHandle = 0;
    const UniqueSymbols& unique = module.copy.unique;
    if (unique.any && unique.writable.empty() && FindSymbolValue(module.copy.file, "__dso_handle", dsoHandle)) {
        // Its unique objects are constants, which a newer copy may go on using as they stay mapped;
        // everything else of the module is finished as an unloading would (the C++ ABI's call for it).
        dlclose(still);
        abi::__cxa_finalize(reinterpret_cast<void*>(module.base + dsoHandle));
        // The module stays mapped, and what it still runs at exit may call them: they stay too.
        module.beside.clear();
        return true;
    }
    module.handle = still;
    std::string why;
    if (!unique.writable.empty()) {
        why = " (it defines the GNU unique symbol '" + Demangled(unique.writable) + "'; build it with -fno-gnu-unique)";
    } else if (unique.any) {
        why = " (it defines GNU unique symbols and has no symbol table; build it with -fno-gnu-unique)";
    }
    error = "module \"" + module.path + "\" cannot be unloaded: the C library keeps it in memory" + why +
            ", so it stays loaded with its old code and tests";
    return false;
}

LoadOutcome ModuleLoader::Load(const std::string& path, std::string& error) {
    Module module{path, Canonical(path), ModuleCopy(), nullptr, 0, {}};
    struct stat file {};
    const bool exists = ::stat(path.c_str(), &file) == 0;
    for (const Module& loaded : modules_) {
        // The same file now, by name or by a hard link: an inode number of a file replaced since may
        // have gone to another file.
        struct stat theirs {};
        if (loaded.canonical == module.canonical || (exists && ::stat(loaded.path.c_str(), &theirs) == 0 &&
                                                     theirs.st_dev == file.st_dev && theirs.st_ino == file.st_ino)) {
            error = "\"" + path + "\" is the file of module \"" + loaded.path +
                    "\", loaded already: not loaded twice (module.reload loads its new code)";
            return LoadOutcome::kDuplicate;
        }
    }
    const CopyOutcome copied = copies_.Copy(path, module.copy, error);
    if (copied != CopyOutcome::kCopied) {
        error = "cannot load module \"" + path + "\": " + error;
        return copied == CopyOutcome::kIncomplete ? LoadOutcome::kIncomplete : LoadOutcome::kFailed;
    }
    if (!Open(module, error)) {
        copies_.Remove(module.copy);
        return LoadOutcome::kFailed;
    }
    modules_.push_back(module);
    return LoadOutcome::kLoaded;
}

std::vector<std::string> ModuleLoader::Paths() const {
    std::vector<std::string> paths;
    for (const Module& module : modules_) {
        paths.push_back(module.path);
    }
    return paths;
}

long ModuleLoader::Find(const std::string& nameOrPath) const {
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        if (modules_[i].path == nameOrPath || NameOf(modules_[i].path) == nameOrPath) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

bool ModuleLoader::Unload(std::size_t index, std::string& error) {
    Module& module = modules_.at(index);
    if (!Close(module, error)) {
        return false;
    }
    copies_.Remove(module.copy);
    modules_.erase(modules_.begin() + static_cast<long>(index));
    return true;
}

LoadOutcome ModuleLoader::Reload(std::size_t index, std::string& error) {
    Module& module = modules_.at(index);
    ModuleCopy fresh;
    const CopyOutcome copied = copies_.Copy(module.path, fresh, error);
    if (copied != CopyOutcome::kCopied) {
        error = "cannot load module \"" + module.path + "\": " + error + "; it stays loaded as it was";
        return copied == CopyOutcome::kIncomplete ? LoadOutcome::kIncomplete : LoadOutcome::kFailed;
    }
    if (!Close(module, error)) {
        copies_.Remove(fresh);
        return LoadOutcome::kFailed;
    }
    copies_.Remove(module.copy);
    module.copy = fresh;
    module.canonical = Canonical(module.path);
    if (!Open(module, error)) {
        copies_.Remove(module.copy);
        modules_.erase(modules_.begin() + static_cast<long>(index));
        return LoadOutcome::kFailed;
    }
    return LoadOutcome::kLoaded;
}

}  // namespace zuvconsole
