// A toy key-value service: a map of texts behind a line protocol, with an admin console inside it.
#ifndef KVHOST_KEYVALUESERVICE_H
#define KVHOST_KEYVALUESERVICE_H

#include <cstdio>
#include <map>
#include <string>

#include "AdminConsole.h"
#include "TestModules.h"

namespace kvhost {

// Answers one request line at a time with one reply line (ended by LF) on replies:
//   set KEY VALUE   stores VALUE (the rest of the line, spaces included) under KEY   -> "ok"
//   get KEY         -> "value VALUE", or "missing KEY"
//   admin LINE      hands LINE to the admin console: its output (CR LF lines), then its reply
//   load PATH       loads a test module and installs its tests             -> "loaded PATH"
//   unload PATH     takes the module's tests out of the tree and unloads it  -> "unloaded PATH"
//   quit            -> "bye", and the service stops
// Anything else gets an "error: ..." reply and the service goes on. A CR before the line's end is
// dropped; empty lines are ignored.
class KeyValueService {
public:
    // None is owned. The admin console's stream and replies may share one destination: the service
    // flushes replies before each admin line, and the console flushes its stream before it answers.
    KeyValueService(AdminConsole& admin, TestModules& modules, std::FILE* replies);

    // Handles one request; false once the service has stopped ("quit").
    bool Handle(const std::string& request);

private:
    std::string Answer(const std::string& request, bool& stop);
    void Reply(const char* text, std::size_t size);

    std::string LoadModule(const std::string& path, bool load);

    AdminConsole& admin_;
    TestModules& modules_;
    std::FILE* replies_;
    std::map<std::string, std::string> values_;
};

}  // namespace kvhost

#endif
