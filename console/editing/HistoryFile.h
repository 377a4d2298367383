// The console's history file: found, opened and checked so that nobody but the user decides where it writes.
#ifndef ZUVCONSOLE_EDITING_HISTORYFILE_H
#define ZUVCONSOLE_EDITING_HISTORYFILE_H

#include <cstddef>
#include <string>
#include <vector>

namespace zuvconsole {

// The folder of the history: $XDG_STATE_HOME/zuvconsole, else ~/.local/state/zuvconsole. Each missing
// level is made (0700); one that exists is left as it is. Empty when neither variable names an
// absolute folder.
std::string HistoryFolder();

// An open history file: entries are read at the start and each entered line is appended at once.
class HistoryFile {
public:
    HistoryFile() = default;
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;
    ~HistoryFile();

    // Opens folder/history, made 0600 when missing. The folder must be a folder of this user's that
    // neither its group nor others may write to, and the file, opened without following a symbolic
    // link and without waiting on a FIFO, a regular file of this user's (its mode is set to 0600).
    // Returns false, with why set to one line saying what is wrong, when any of that fails; why stays
    // empty when the folder does not exist (there is no place for a history, which is not an error).
    bool Open(const std::string& folder, std::string& why);

    // The entries in the file, oldest first, at most limit of them (the newest). A file of more than
    // twice limit entries, or in the older libedit form, is written again with the entries kept.
    std::vector<std::string> ReadEntries(std::size_t limit);

    // Appends one entry (a line without a line end) at the end of the file, in one write; false when
    // the file is not open or the write failed.
    bool Append(const std::string& entry);

    bool IsOpen() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

}  // namespace zuvconsole

#endif
