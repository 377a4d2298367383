// The console's history file: found, opened and checked so that nobody but the user decides where it writes.
#include "editing/HistoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zuvconsole {

namespace {

// The first line of a history that libedit's write_history wrote; its lines are vis(3)-encoded.
const char kLibeditHeader[] = "_HiStOrY_V2_";

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// The mask drops the file type bits, so a folder's 040775 reads "0775".
std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The result -1 lets Unvis test for a digit and take its value with one function.
int Octet(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// Decodes the vis(3) forms that libedit writes: \ooo, \^X, \M-X, \M^X and \\; anything else stays.
std::string Unvis(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
        // A backslash that ends the line has nothing to escape and is kept.
        if (line[i] != '\\' || i + 1 == line.size()) {
            text += line[i++];
            continue;
        }
        const std::size_t rest = line.size() - i;
        unsigned meta = 0;
        std::size_t at = i + 1;
        // At least four characters must be left, counting the backslash, so the reads below stay
        // inside the line. The M form sets the high bit of the decoded byte.
        if (rest >= 4 && line[at] == 'M' && (line[at + 1] == '-' || line[at + 1] == '^')) {
            meta = 0x80;
            at += 1;
        }
        if (line[at] == '^' && at + 1 < line.size()) {
            const char c = line[at + 1];
            // The control forms keep the low five bits: `\^A` is 0x41 & 0x1F = 1. A question mark
            // stands for 0x7F, or 0xFF with the high bit.
            text += static_cast<char>(meta | (c == '?' ? 0x7F : (static_cast<unsigned char>(c) & 0x1F)));
            i = at + 2;
        } else if (meta != 0 && line[at] == '-') {
            // For example `\M-i` is 0x69 | 0x80 = 0xE9.
            text += static_cast<char>(meta | static_cast<unsigned char>(line[at + 1]));
            i = at + 2;
        } else if (rest >= 4 && Octet(line[i + 1]) >= 0 && Octet(line[i + 2]) >= 0 && Octet(line[i + 3]) >= 0) {
            // For example `\040` is 0 * 64 + 4 * 8 + 0 = 32, a space.
            text += static_cast<char>(Octet(line[i + 1]) * 64 + Octet(line[i + 2]) * 8 + Octet(line[i + 3]));
            i += 4;
        } else if (line[i + 1] == '\\') {
            text += '\\';
            i += 2;
        } else {
            // Only the backslash is copied here; the characters after it go through the loop as
            // ordinary text.
            text += line[i++];
        }
    }
    return text;
}

bool WriteAll(int descriptor, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

// Returns an empty string when neither variable holds an absolute path.
std::string HistoryFolder() {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        state = std::string(home) + "/.local/state";
    } else {
        return {};
    }
    const std::string folder = state + "/zuvconsole";
    // Makes each missing level in turn: /home, /home/u and so on, and the whole path last, when
    // find returns npos. Results are ignored because existing levels fail with EEXIST; a folder
    // that could not be made shows when Open opens it.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    }
    return folder;
}

HistoryFile::~HistoryFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// Returns false with why left empty when the folder does not exist, and with a message for every
// other refusal.
bool HistoryFile::Open(const std::string& folder, std::string& why) {
    why.clear();
    // The folder is checked through its own descriptor and the file opened relative to it, so that
    // nothing can be swapped in between the check and the open.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        if (errno != ENOENT) {
            why = "no history: cannot open the folder " + Quoted(folder) + ": " + std::strerror(errno);
        }
        return false;
    }
    struct stat status {};
    const uid_t user = ::geteuid();
    // The first check that fails sets why, and the test after the chain is the one exit that
    // closes the descriptor.
    if (::fstat(directory, &status) != 0) {
        why = "no history: cannot examine the folder " + Quoted(folder) + ": " + std::strerror(errno);
    } else if (status.st_uid != user) {
        why = "no history: the folder " + Quoted(folder) + " belongs to another user (uid " +
              std::to_string(status.st_uid) + "), who could point the history at any file of yours";
    } else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Write permission on a folder allows its files to be replaced, whoever owns them. Mode
        // 0775 is refused, 0755 is accepted.
        why = "no history: the folder " + Quoted(folder) + " may be written by others (mode " + Octal(status.st_mode) +
              "); make it 0700";
    }
    if (!why.empty()) {
        ::close(directory);
        return false;
    }
    const std::string path = folder + "/history";
    // O_NONBLOCK: a FIFO would otherwise hold the open until someone opens its other end.
    const int file =
        ::openat(directory, "history", O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // Kept before close can overwrite it.
    const int openError = errno;
    ::close(directory);
    if (file < 0) {
        // With O_NOFOLLOW, a symbolic link as the last part of the path makes the open fail with
        // ELOOP.
        why = openError == ELOOP ? "no history: " + Quoted(path) + " is a symbolic link, which is not followed"
                                 : "no history: cannot open " + Quoted(path) + ": " + std::strerror(openError);
        return false;
    }
    if (::fstat(file, &status) != 0) {
        why = "no history: cannot examine " + Quoted(path) + ": " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        why = "no history: " + Quoted(path) + " is not a regular file";
    } else if (status.st_uid != user) {
        why = "no history: " + Quoted(path) + " belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    }
    if (!why.empty()) {
        ::close(file);
        return false;
    }
    ::fcntl(file, F_SETFL, O_APPEND);
    ::fchmod(file, 0600);
    // Stored only after every check, so ReadEntries and Append need only test for a negative
    // descriptor. By now F_SETFL has dropped O_NONBLOCK, and fchmod has narrowed a file that
    // existed before, to which the mode given to openat does not apply.
    descriptor_ = file;
    return true;
}

// Returns at most the last limit entries, oldest first, and may shorten or convert the file on the
// way.
std::vector<std::string> HistoryFile::ReadEntries(std::size_t limit) {
    std::vector<std::string> entries;
    if (descriptor_ < 0) {
        return entries;
    }
    std::string text;
    char chunk[8192];
    for (off_t at = 0;;) {
        // Reading by position starts at the beginning whatever the descriptor's offset is.
        const ssize_t got = ::pread(descriptor_, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
    // The header must be the whole first line. Its sizeof counts the terminating zero, so sizeof -
    // 1 is the text's length, and starting at sizeof also skips the newline.
    const bool libedit = text.compare(0, sizeof kLibeditHeader - 1, kLibeditHeader) == 0 &&
                         (text.size() == sizeof kLibeditHeader - 1 || text[sizeof kLibeditHeader - 1] == '\n');
    for (std::size_t begin = libedit ? sizeof kLibeditHeader : 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        // The last line may lack its newline; it still counts as an entry.
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end != begin) {
            const std::string line = text.substr(begin, end - begin);
            entries.push_back(libedit ? Unvis(line) : line);
        }
        begin = end + 1;
    }
    // Decided before the list is trimmed. With a limit of 1000, a plain file of 2000 entries is
    // left alone and one of 2001 is cut to 1000, so a full history is not rewritten at every
    // start.
    const bool rewrite = libedit || entries.size() > 2 * limit;
    if (entries.size() > limit) {
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(limit));
    }
    if (rewrite) {
        // The entries go back decoded and without libedit's header, so the next read takes the
        // lines as they stand.
        std::string kept;
        for (const std::string& entry : entries) {
            kept += entry + '\n';
        }
        // Appending after the truncation writes from the start.
        if (::ftruncate(descriptor_, 0) == 0) {
            WriteAll(descriptor_, kept);
        }
    }
    return entries;
}

bool HistoryFile::Append(const std::string& entry) {
    // An entry with a newline inside would come back as two, so it is refused.
    if (descriptor_ < 0 || entry.find('\n') != std::string::npos) {
        return false;
    }
    // The entry and its newline are handed over together, and O_APPEND puts each write at the
    // file's current end, also when another console has added to it.
    return WriteAll(descriptor_, entry + '\n');
}

}  // namespace zuvconsole
