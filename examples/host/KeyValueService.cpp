// A toy key-value service: a map of texts behind a line protocol, with an admin console inside it.
#include "KeyValueService.h"

#include <new>

namespace kvhost {

namespace {

// The request's verb and the text after its first space (empty when it has none).
void Split(const std::string& text, std::string& head, std::string& rest) {
    const std::size_t space = text.find(' ');
    head = text.substr(0, space);
    rest = space == std::string::npos ? std::string() : text.substr(space + 1);
}

}  // namespace

KeyValueService::KeyValueService(AdminConsole& admin, TestModules& modules, std::FILE* replies)
    : admin_(admin), modules_(modules), replies_(replies) {}

bool KeyValueService::Handle(const std::string& request) {
    bool stop = false;
    try {
        const std::string reply = Answer(request, stop);
        if (!reply.empty()) {
            Reply(reply.data(), reply.size());
        }
    } catch (const std::bad_alloc&) {
        // A full memory fails this request only; the store stays as it was.
        static const char kOutOfMemory[] = "error: out of memory";
        Reply(kOutOfMemory, sizeof kOutOfMemory - 1);
    }
    return !stop;
}

std::string KeyValueService::Answer(const std::string& request, bool& stop) {
    std::string line = request;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.empty()) {
        return std::string();
    }
    std::string verb;
    std::string rest;
    Split(line, verb, rest);
    if (verb == "quit" && rest.empty()) {
        stop = true;
        return "bye";
    }
    if (verb == "admin") {
        // The console writes to its own stream; whatever the service wrote goes out first.
        std::fflush(replies_);
        return admin_.Execute(rest);
    }
    if ((verb == "load" || verb == "unload") && !rest.empty()) {
        return LoadModule(rest, verb == "load");
    }
    if (verb == "get" && !rest.empty() && rest.find(' ') == std::string::npos) {
        const auto found = values_.find(rest);
        return found == values_.end() ? "missing " + rest : "value " + found->second;
    }
    if (verb == "set") {
        std::string key;
        std::string value;
        Split(rest, key, value);
        if (!key.empty() && rest.find(' ') != std::string::npos) {
            values_[key] = value;
            return "ok";
        }
    }
    static const char* const kUsages[][2] = {{"set", "set KEY VALUE"},
                                             {"get", "get KEY"},
                                             {"load", "load PATH"},
                                             {"unload", "unload PATH"},
                                             {"quit", "quit"}};
    for (const auto& usage : kUsages) {
        if (verb == usage[0]) {
            return std::string("error: usage: ") + usage[1];
        }
    }
    return "error: unknown request \"" + verb + "\" (set KEY VALUE, get KEY, admin LINE, load PATH, unload PATH, quit)";
}

std::string KeyValueService::LoadModule(const std::string& path, bool load) {
    std::string error;
    if (load ? modules_.LoadAndInstall(path, error) : modules_.UnloadAndInstall(path, error)) {
        return (load ? "loaded " : "unloaded ") + path;
    }
    return "error: " + error;
}

void KeyValueService::Reply(const char* text, std::size_t size) {
    std::fwrite(text, 1, size, replies_);
    std::fputc('\n', replies_);
    std::fflush(replies_);
}

}  // namespace kvhost
