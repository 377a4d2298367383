// Interactive line reading with editing, history and completion, on top of libedit.
#ifndef ZUVCONSOLE_EDITING_LINEEDITOR_H
#define ZUVCONSOLE_EDITING_LINEEDITOR_H

#include <functional>
#include <string>
#include <vector>

#include "editing/HistoryFile.h"

namespace zuvconsole {

// Reads lines from the terminal with a prompt. Completion asks the providers for candidates: command
// names for the first word, test paths (A to Z folded, as selection folds them) for the argument of
// the test commands. The history is kept in $XDG_STATE_HOME/zuvconsole/history (else
// ~/.local/state/zuvconsole/history, made 0600) from one console to the next, each line appended as it
// is entered; a history that HistoryFile::Open refuses is left alone, with one line on standard error
// saying why. Ctrl-C at the prompt clears the line.
class LineEditor {
public:
    using Provider = std::function<std::vector<std::string>()>;

    LineEditor(const std::string& prompt, Provider commandNames, Provider testPaths);
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;
    ~LineEditor();

    // Reads one line into line; false at the end of input.
    bool ReadLine(std::string& line);

private:
    static char** Complete(const char* text, int start, int end);
    static char* NextCandidate(const char* text, int state);

    std::string prompt_;
    HistoryFile history_;
    Provider commandNames_;
    Provider testPaths_;
    std::vector<std::string> candidates_;
    std::size_t nextCandidate_ = 0;
};

}  // namespace zuvconsole

#endif
