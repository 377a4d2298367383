// Interactive line reading with editing, history and completion, on top of libedit.
#include "editing/LineEditor.h"

#include <signal.h>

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

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether candidate starts with text, A to Z folded as selection folds them.
bool StartsWithFolded(const std::string& candidate, const char* text, std::size_t length) {
    if (candidate.size() < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (Fold(candidate[i]) != Fold(text[i])) {
            return false;
        }
    }
    return true;
}

// Ctrl-C at the prompt: the handler only notes it; the interrupted read gives the line up.
volatile sig_atomic_t gInterruptedAtPrompt = 0;

void OnPromptInterrupt(int /*signal*/) {
    gInterruptedAtPrompt = 1;
}

constexpr int kHistoryLines = 1000;

}  // namespace

LineEditor::LineEditor(const std::string& prompt, Provider commandNames, Provider testPaths)
    : prompt_(prompt), commandNames_(std::move(commandNames)), testPaths_(std::move(testPaths)) {
    activeEditor = this;
    using_history();
    stifle_history(kHistoryLines);
    if (const std::string folder = HistoryFolder(); !folder.empty()) {
        std::string why;
        if (history_.Open(folder, why)) {
            for (const std::string& entry : history_.ReadEntries(static_cast<std::size_t>(kHistoryLines))) {
                add_history(entry.c_str());
            }
        } else if (!why.empty()) {
            std::fprintf(stderr, "zuvconsole: %s\n", why.c_str());
            std::fflush(stderr);
        }
    }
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
    // Ctrl-C at the prompt clears the line and prompts again, as a shell does; during a command the
    // console's own handling applies.
    struct sigaction action {};
    struct sigaction former {};
    action.sa_handler = &OnPromptInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &former);
    char* input = nullptr;
    for (;;) {
        gInterruptedAtPrompt = 0;
        input = readline(prompt_.c_str());
        if (input != nullptr || gInterruptedAtPrompt == 0) {
            break;
        }
        std::fputs("^C\n", stdout);
        std::fflush(stdout);
    }
    ::sigaction(SIGINT, &former, nullptr);
    if (input == nullptr) {
        return false;
    }
    line.assign(input);
    std::free(input);
    if (!line.empty()) {
        add_history(line.c_str());
        // At once, so that a session that ends otherwise than by "exit" (a crash, a kill) keeps it.
        history_.Append(line);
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
        } else if (StartsWith(before, "test.list ") || StartsWith(before, "test.run ") ||
                   StartsWith(before, "test.find ") || StartsWith(before, "test.filter ") ||
                   StartsWith(before, "test.repeat ")) {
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
        if (StartsWithFolded(candidate, text, length)) {
            return strdup(candidate.c_str());
        }
    }
    return nullptr;
}

}  // namespace zuvconsole
