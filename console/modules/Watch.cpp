// zuvconsole --watch, with inotify on the folders of the modules.
#include "modules/Watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/ModuleCommands.h"
#include "output/OutputGathering.h"

namespace zuvconsole {

namespace {

volatile sig_atomic_t gStopWatching = 0;

void OnInterrupt(int /*signal*/) {
    gStopWatching = 1;
}

struct WatchedFile {
    std::string folder;
    std::string name;
};

WatchedFile Split(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return WatchedFile{".", path};
    }
    return WatchedFile{slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The module file names that changed in the events read from the descriptor, by watch.
void ReadChanges(int descriptor, const std::map<int, std::string>& folders, std::set<std::string>& changed) {
    alignas(inotify_event) char buffer[16 * 1024];
    const ssize_t length = ::read(descriptor, buffer, sizeof buffer);
    for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        const auto folder = folders.find(event->wd);
        if (folder != folders.end() && event->len != 0) {
            changed.insert(folder->second + "/" + event->name);
        }
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
}

}  // namespace

bool WatchModules(ModuleLoader& loader, const std::function<bool()>& round) {
    const int descriptor = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (descriptor < 0) {
        std::fprintf(stderr, "zuvconsole: cannot watch the modules: %s\n", std::strerror(errno));
        return false;
    }
    // One watch per folder; a module's change is its folder's event with its file name. The files
    // stay watched when one fails to load again, so that a mended rebuild comes back.
    const std::vector<std::string> watched = loader.Paths();
    std::map<int, std::string> folders;
    for (const std::string& path : watched) {
        const WatchedFile file = Split(path);
        const int watch = ::inotify_add_watch(descriptor, file.folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
        if (watch < 0) {
            std::fprintf(stderr, "zuvconsole: cannot watch \"%s\": %s\n", file.folder.c_str(), std::strerror(errno));
            ::close(descriptor);
            return false;
        }
        folders[watch] = file.folder;
    }
    struct sigaction action {};
    struct sigaction former {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &former);
    gStopWatching = 0;

    bool going = true;
    while (going && gStopWatching == 0) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, -1) <= 0) {
            continue;  // a signal; the loop's condition decides
        }
        std::set<std::string> changed;
        ReadChanges(descriptor, folders, changed);
        // A linker's writes and renames come in a burst: the round waits until the folder is quiet.
        while (::poll(&ready, 1, 250) > 0 && gStopWatching == 0) {
            ReadChanges(descriptor, folders, changed);
        }
        bool loaded = false;
        std::string notLoaded;
        for (const std::string& path : watched) {
            const WatchedFile file = Split(path);
            if (changed.count(file.folder + "/" + file.name) == 0) {
                continue;
            }
            // Standard error may share the console's file: the last round's output stands before.
            PushGatheredOutput();
            std::fprintf(stderr, "zuvconsole: %s changed: reloading it and running the commands again\n", path.c_str());
            std::fflush(stderr);
            std::string error;
            const long index = loader.Find(path);
            const LoadOutcome outcome = index >= 0 ? ReloadModule(loader, static_cast<std::size_t>(index), error)
                                                   : LoadModule(loader, path, error);
            if (outcome == LoadOutcome::kLoaded) {
                loaded = true;
                continue;
            }
            if (outcome != LoadOutcome::kDuplicate) {
                // A file that is not complete yet is tried again when it next changes (its writer's close).
                std::fprintf(stderr, "zuvconsole: %s\n", error.c_str());
                notLoaded += (notLoaded.empty() ? "" : ", ") + path;
            }
        }
        if (!notLoaded.empty()) {
            // The old code's results would pass for the new code's.
            std::fprintf(stderr, "zuvconsole: the commands do not run: the new code of %s is not loaded\n",
                         notLoaded.c_str());
            std::fflush(stderr);
        } else if (loaded && gStopWatching == 0) {
            // Its own handler is set during runs; between them Ctrl-C ends the watch.
            ::sigaction(SIGINT, &action, nullptr);
            going = round();
            ::sigaction(SIGINT, &action, nullptr);
        }
    }
    ::sigaction(SIGINT, &former, nullptr);
    ::close(descriptor);
    return true;
}

}  // namespace zuvconsole
