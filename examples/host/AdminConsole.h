// The service's admin console: console lines for the test library's commands, and how their runs went.
#ifndef KVHOST_ADMINCONSOLE_H
#define KVHOST_ADMINCONSOLE_H

#include <cstddef>
#include <string>

#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/TestListener.h>

namespace kvhost {

// Hands console lines to the process-wide command registry ("test.list", "test.run", ...), whose
// commands write to the stream given here, and answers each line with one reply of the service's own.
// The outcome of runs comes from the library's events (a listener), never from their text. Use it on
// one thread at a time; the stream must outlive it.
class AdminConsole : private zuvunittesting::TestListener {
public:
    // Starts listening to the library's runs.
    explicit AdminConsole(zuvcore::UTF16OutputStream& out);
    AdminConsole(const AdminConsole&) = delete;
    AdminConsole& operator=(const AdminConsole&) = delete;
    ~AdminConsole() override;

    // Executes one console line (UTF-8). Everything the command writes goes to the stream, flushed, as
    // CR LF lines; "help" lists the registered commands there. Returns the reply, without a line end:
    //   "admin: ok"                                   a command that started no run
    //   "admin: passed: R run, 0 failed"              its runs (summed) passed
    //   "admin: failed: R run, F failed"              a test failed
    //   "admin: terminated: R run, F failed"          a run was stopped before its end
    //   "admin: no test selected"                     its runs selected nothing
    //   "error: ..."                                  an empty line, an unknown command, a command that threw
    // ", N runs" follows the counts when the command started more than one run. What the command
    // throws becomes an "error:" reply; std::bad_alloc leaves only when the reply itself finds no memory.
    std::string Execute(const std::string& utf8Line);

private:
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;

    std::string ExecuteLine(const std::string& utf8Line);
    void WriteHelp();
    std::string Outcome() const;

    zuvcore::UTF16OutputStream& out_;
    // The runs of the line being executed.
    std::size_t runs_ = 0;
    std::size_t testsRun_ = 0;
    std::size_t testsFailed_ = 0;
    bool terminated_ = false;
};

}  // namespace kvhost

#endif
