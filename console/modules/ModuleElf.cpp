// Reading a module's ELF file with pread: completeness, GNU unique symbols, one symbol's value.
#include "modules/ModuleElf.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace zuvconsole {

namespace {

// Reads exactly length bytes at offset; false when the file is shorter or the read fails.
bool ReadAt(int descriptor, std::uint64_t offset, void* into, std::uint64_t length) {
    auto* bytes = static_cast<char*>(into);
    while (length > 0) {
        const ssize_t got = ::pread(descriptor, bytes, length, static_cast<off_t>(offset));
        // A short read continues from where it stopped. pread returns 0 at the end of the file, so
        // a file that ends early leaves the loop here. A length of 0 succeeds without reading.
        if (got <= 0) {
            return false;
        }
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
    return true;
}

// Whether [offset, offset + length) lies inside a file of size bytes, without overflowing.
bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // The first test keeps size - offset from wrapping below zero. Adding offset and length
    // instead could wrap: with size 100, offset 8 and length 2^64 - 4 the sum is 4 and would pass,
    // while here the length is compared with 92 and fails.
    return offset <= size && length <= size - offset;
}

// Callers check e_shentsize first, because the table is read straight into an array of Elf64_Shdr.
// A header with no sections gives an empty vector and true.
bool ReadSections(int descriptor, const Elf64_Ehdr& header, std::vector<Elf64_Shdr>& sections) {
    sections.resize(header.e_shnum);
    return ReadAt(descriptor, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr));
}

// The symbols of one symbol table section with the string table it links to.
bool ReadSymbols(int descriptor, const std::vector<Elf64_Shdr>& sections, const Elf64_Shdr& table,
                 std::vector<Elf64_Sym>& symbols, std::vector<char>& names) {
    // The link is used as an index just below, and another entry size would put every symbol after
    // the first at the wrong offset.
    if (table.sh_link >= sections.size() || table.sh_entsize != sizeof(Elf64_Sym)) {
        return false;
    }
    const Elf64_Shdr& strings = sections[table.sh_link];
    symbols.resize(table.sh_size / sizeof(Elf64_Sym));
    // The extra zero byte ends the last name even when the string table itself lacks a terminator,
    // so strcmp and string construction stop inside the buffer.
    names.resize(strings.sh_size + 1, '\0');
    return ReadAt(descriptor, table.sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) &&
           ReadAt(descriptor, strings.sh_offset, names.data(), strings.sh_size);
}

// An offset outside the string table yields an empty name, not a failure.
const char* NameOf(const Elf64_Sym& symbol, const std::vector<char>& names) {
    return symbol.st_name < names.size() ? names.data() + symbol.st_name : "";
}

// The structures are read as raw bytes with no conversion, so their fields mean something only
// when word size and byte order match this process.
bool IsNativeElf64(const Elf64_Ehdr& header) {
    const unsigned char order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    return header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == order;
}

}  // namespace

ElfState CheckElf(int descriptor, std::uint64_t size, UniqueSymbols& unique) {
    unique = UniqueSymbols();
    Elf64_Ehdr header{};
    // A file shorter than the header is read as far as it goes, and the rest of header stays zero.
    // An empty file passes the magic comparison with length 0 and counts as incomplete.
    const std::uint64_t start = size < sizeof header ? size : sizeof header;
    if (!ReadAt(descriptor, 0, &header, start)) {
        return ElfState::kIncomplete;
    }
    // A file that is a beginning of an ELF header may still become one; anything else is the loader's
    // to reject with its own reason.
    if (std::memcmp(header.e_ident, ELFMAG, start < SELFMAG ? start : SELFMAG) != 0) {
        return ElfState::kOther;
    }
    if (size < sizeof header) {
        // Class and byte order are judged only once both bytes are there: 5 bytes with the right
        // magic are incomplete, while 6 bytes can already show a foreign format.
        return start > EI_DATA && !IsNativeElf64(header) ? ElfState::kOther : ElfState::kIncomplete;
    }
    if (!IsNativeElf64(header) || header.e_phentsize != sizeof(Elf64_Phdr) ||
        (header.e_shnum != 0 && header.e_shentsize != sizeof(Elf64_Shdr))) {
        return ElfState::kOther;
    }
    // The counts are 16-bit fields widened before multiplying, so the products cannot overflow.
    // Checking here also bounds the vectors below by the file's size.
    if (!Inside(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size) ||
        !Inside(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr), size)) {
        return ElfState::kIncomplete;
    }
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!ReadAt(descriptor, header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr))) {
        return ElfState::kIncomplete;
    }
    for (const Elf64_Phdr& segment : segments) {
        if (!Inside(segment.p_offset, segment.p_filesz, size)) {
            return ElfState::kIncomplete;
        }
    }
    std::vector<Elf64_Shdr> sections;
    if (!ReadSections(descriptor, header, sections)) {
        return ElfState::kIncomplete;
    }
    for (const Elf64_Shdr& section : sections) {
        // A SHT_NOBITS section, such as .bss, takes up memory but no bytes in the file, so its
        // size may reach past the end of a complete file.
        if (section.sh_type != SHT_NOBITS && !Inside(section.sh_offset, section.sh_size, size)) {
            return ElfState::kIncomplete;
        }
    }
    for (const Elf64_Shdr& table : sections) {
        std::vector<Elf64_Sym> symbols;
        std::vector<char> names;
        // A dynamic symbol table that cannot be read is passed over, and the file still counts as
        // complete.
        if (table.sh_type != SHT_DYNSYM || !ReadSymbols(descriptor, sections, table, symbols, names)) {
            continue;
        }
        for (const Elf64_Sym& symbol : symbols) {
            // An undefined entry only refers to a symbol that another object defines.
            if (ELF64_ST_BIND(symbol.st_info) != STB_GNU_UNIQUE || symbol.st_shndx == SHN_UNDEF) {
                continue;
            }
            unique.any = true;
            // Reserved indexes such as SHN_ABS and SHN_COMMON name no section whose flags could be
            // read, so the symbol counts as writable. These tests must precede the lookup, which
            // they keep in range.
            const bool writable = symbol.st_shndx >= sections.size() || symbol.st_shndx >= SHN_LORESERVE ||
                                  (sections[symbol.st_shndx].sh_flags & SHF_WRITE) != 0;
            if (writable && unique.writable.empty()) {
                unique.writable = NameOf(symbol, names);
            }
        }
    }
    return ElfState::kComplete;
}

// Searches the full symbol table, not the dynamic one, so a stripped file gives false. value is
// left as it was unless the symbol is found.
bool FindSymbolValue(const std::string& file, const char* name, std::uint64_t& value) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    bool found = false;
    Elf64_Ehdr header{};
    std::vector<Elf64_Shdr> sections;
    if (ReadAt(descriptor, 0, &header, sizeof header) && IsNativeElf64(header) &&
        header.e_shentsize == sizeof(Elf64_Shdr) && ReadSections(descriptor, header, sections)) {
        for (const Elf64_Shdr& table : sections) {
            std::vector<Elf64_Sym> symbols;
            std::vector<char> names;
            // The break below leaves only the inner loop; found makes the remaining tables pass
            // without being read.
            if (found || table.sh_type != SHT_SYMTAB || !ReadSymbols(descriptor, sections, table, symbols, names)) {
                continue;
            }
            for (const Elf64_Sym& symbol : symbols) {
                if (symbol.st_shndx != SHN_UNDEF && std::strcmp(NameOf(symbol, names), name) == 0) {
                    value = symbol.st_value;
                    found = true;
                    break;
                }
            }
        }
    }
    ::close(descriptor);
    return found;
}

// A file that cannot be opened or read as native ELF gives an empty result, the same as one
// without dependencies.
Dependencies ReadDependencies(const std::string& file) {
    Dependencies dependencies;
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return dependencies;
    }
    Elf64_Ehdr header{};
    std::vector<Elf64_Shdr> sections;
    if (ReadAt(descriptor, 0, &header, sizeof header) && IsNativeElf64(header) &&
        header.e_shentsize == sizeof(Elf64_Shdr) && ReadSections(descriptor, header, sections)) {
        for (const Elf64_Shdr& table : sections) {
            if (table.sh_type != SHT_DYNAMIC || table.sh_link >= sections.size()) {
                continue;
            }
            std::vector<Elf64_Dyn> entries(table.sh_size / sizeof(Elf64_Dyn));
            const Elf64_Shdr& strings = sections[table.sh_link];
            std::vector<char> names(strings.sh_size + 1, '\0');
            if (!ReadAt(descriptor, table.sh_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn)) ||
                !ReadAt(descriptor, strings.sh_offset, names.data(), strings.sh_size)) {
                // Leaves the loop rather than the function, so that the descriptor is still
                // closed.
                break;
            }
            std::string rpath;
            std::string runpath;
            for (const Elf64_Dyn& entry : entries) {
                // For other tags the value may be an address or a number; text is then
                // meaningless, but the bound keeps the pointer valid and the branches below ignore
                // it.
                const char* text = entry.d_un.d_val < strings.sh_size ? names.data() + entry.d_un.d_val : "";
                if (entry.d_tag == DT_NEEDED) {
                    dependencies.needed.emplace_back(text);
                } else if (entry.d_tag == DT_RUNPATH) {
                    runpath = text;
                } else if (entry.d_tag == DT_RPATH) {
                    rpath = text;
                }
            }
            // Chosen after the whole loop because the two tags may come in either order.
            // DT_RUNPATH wins, as in the dynamic loader: with RPATH /a and RUNPATH /b the result
            // is /b.
            dependencies.searchPath = runpath.empty() ? rpath : runpath;
            break;
        }
    }
    ::close(descriptor);
    return dependencies;
}

}  // namespace zuvconsole
