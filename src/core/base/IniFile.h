#pragma once
// IniFile: the settings store. Every line of an INI-style file becomes one record, so comments,
// blank lines, unknown keys and the order of sections survive a load-modify-write cycle; only
// the spacing inside lines is normalised. Lookups and updates read the file on first use.
//
// Status results: 0 success, 1 failure. The store never shows anything; the text of the last
// failure is kept in error().
#include "core/base/PointerList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct IniEntry {
    static constexpr int kSectionSize = 32; // 31 characters and the terminator
    static constexpr int kKeySize = 64;
    // A value (or a raw line) can be as long as a whole file line, so every line the store reads
    // is written back whole; a 127-character value would cut longer web addresses and comments
    // at every save.
    static constexpr int kValueSize = 256;

    // Section header: section set, key empty. Key record: key set, section the one it belongs
    // to (possibly empty). Raw line (comment, blank, anything without '='): section and key
    // empty, value holds the trimmed line.
    char section[kSectionSize] = {};
    char key[kKeySize] = {};
    char value[kValueSize] = {};
};

class IniFile {
public:
    static constexpr int kInitialCapacity = 256;
    // Largest file the store reads: a settings file holds a few kilobytes, and a larger one is
    // not a settings file (reading a huge one would keep the program from starting).
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    // The file is not touched until the first lookup, update or Load.
    explicit IniFile(std::string path);

    // Reads the file into records, creating it with one empty line when it does not exist.
    // 1 when it cannot be created or read, or is larger than kMaxFileBytes (error() says which).
    // A line longer than 255 characters is taken from its first 255 characters; the rest of
    // that line is skipped (it never becomes a second record).
    int Load();

    // First record of that section and key; like atoi for GetInt. The default when absent.
    // Values are at most 255 characters; a longer default is cut the same way.
    int GetInt(const char* section, const char* key, int defaultValue);
    std::string GetString(const char* section, const char* key, const char* defaultValue);

    // Updates the first record of that section and key where it stands, or inserts the key at
    // the end of its section, or appends the section (and the key) at the end of the file.
    // Texts are cut to the field limits and at the first line break. 1 when the key is empty or
    // a record cannot be allocated.
    int SetInt(const char* section, const char* key, int value);
    int SetString(const char* section, const char* key, const char* value);

    // Writes every record in order with CR LF line ends, replacing the file atomically. 1 when
    // it cannot be written, or when the file exists but could not be read (writing then would
    // lose its content).
    int WriteFile();

    const std::string& path() const { return path_; }
    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    const PointerList<IniEntry>& entries() const { return entries_; }

private:
    void EnsureLoaded();
    int Append(const char* section, const char* key, const char* value);
    IniEntry* Find(std::string_view section, std::string_view key) const;
    void Remember(IniEntry* entry);

    std::string path_;
    PointerList<IniEntry> entries_{kInitialCapacity};
    // The first record of each section and key, so a lookup takes the same time in a file of
    // any length. The records are owned by entries_ and stay where they are until a Load.
    std::unordered_map<std::string, IniEntry*> index_;
    bool loaded_ = false;
    std::string error_;
};
