// Interactive line reading with editing, history and completion, on top of libedit.
#include "LineEditor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <editline/readline.h>

namespace zuvconsole {

namespace {

// libedit's completion callbacks carry no user data, so the active editor is kept here.
LineEditor* activeEditor = nullptr;

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

LineEditor::LineEditor(const std::string& prompt, Provider commandNames, Provider testPaths)
    : prompt_(prompt), commandNames_(std::move(commandNames)), testPaths_(std::move(testPaths)) {
    activeEditor = this;
    using_history();
    // Only a space separates words: test paths hold dots, which must stay inside one word.
    static char wordBreaks[] = " ";
    rl_completer_word_break_characters = wordBreaks;
    rl_attempted_completion_function = &LineEditor::Complete;
}

LineEditor::~LineEditor() {
    rl_attempted_completion_function = nullptr;
    activeEditor = nullptr;
}

bool LineEditor::ReadLine(std::string& line) {
    char* input = readline(prompt_.c_str());
    if (input == nullptr) {
        return false;
    }
    line.assign(input);
    std::free(input);
    if (!line.empty()) {
        add_history(line.c_str());
    }
    return true;
}

char** LineEditor::Complete(const char* text, int start, int) {
    rl_attempted_completion_over = 1;  // no file-name completion as a fallback
    if (activeEditor == nullptr) {
        return nullptr;
    }
    // libedit calls this from C: an exception (no memory for the candidates) must not leave it, so a
    // completion that cannot be made offers nothing.
    try {
        const std::string before(rl_line_buffer, static_cast<std::size_t>(start));
        if (start == 0) {
            activeEditor->candidates_ = activeEditor->commandNames_();
        } else if (StartsWith(before, "test.list ") || StartsWith(before, "test.run ")) {
            activeEditor->candidates_ = activeEditor->testPaths_();
        } else {
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
    activeEditor->nextCandidate_ = 0;
    // A suite prefix ends in a dot and is usually followed by more typing, so no space after it.
    rl_completion_append_character = ' ';
    return rl_completion_matches(text, &LineEditor::NextCandidate);
}

char* LineEditor::NextCandidate(const char* text, int state) {
    if (activeEditor == nullptr) {
        return nullptr;
    }
    if (state == 0) {
        activeEditor->nextCandidate_ = 0;
    }
    const std::size_t length = std::strlen(text);
    auto& candidates = activeEditor->candidates_;
    while (activeEditor->nextCandidate_ < candidates.size()) {
        const std::string& candidate = candidates[activeEditor->nextCandidate_++];
        if (candidate.compare(0, length, text) == 0) {
            return strdup(candidate.c_str());
        }
    }
    return nullptr;
}

}  // namespace zuvconsole
