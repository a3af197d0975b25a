#include "core/base/IniFile.h"

#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

// Text as a record field holds it: cut to the field size minus one (between characters), then
// trimmed, so that what is stored reads back the same after a save (a section or key cut just
// after a blank would otherwise lose that blank at the next load).
std::string_view Fitted(std::string_view text, std::size_t fieldSize) {
    return Trim(text.substr(0, Utf8PrefixLength(text, fieldSize - 1)));
}

// An argument as the store holds it: one line, fitted to its field. Only a line feed ends the
// line: a bare CR is an ordinary character of the file's lines, so a key holding one is found.
std::string_view AsField(const char* text, std::size_t fieldSize) {
    std::string_view view(text != nullptr ? text : "");
    view = view.substr(0, view.find('\n'));
    return Fitted(view, fieldSize);
}

// The index key of a section and key: a line feed never occurs in either.
std::string IndexKey(std::string_view section, std::string_view key) {
    std::string text;
    text.reserve(section.size() + key.size() + 1);
    text.append(section);
    text.push_back('\n');
    text.append(key);
    return text;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

IniEntry* IniFile::Find(std::string_view section, std::string_view key) const {
    const auto found = index_.find(IndexKey(section, key));
    return found != index_.end() ? found->second : nullptr;
}

void IniFile::Remember(IniEntry* entry) {
    if (entry->key[0] != '\0') {
        // The first record of a section and key answers lookups: a later one never replaces it.
        index_.emplace(IndexKey(FieldText(entry->section), FieldText(entry->key)), entry);
    }
}

void IniFile::EnsureLoaded() {
    if (!loaded_) {
        Load();
    }
}

int IniFile::Append(const char* section, const char* key, const char* value) {
    try {
        auto entry = std::make_unique<IniEntry>();
        CopyText(entry->section, section);
        CopyText(entry->key, key);
        CopyText(entry->value, value);
        IniEntry* const added = entry.get();
        if (entries_.Add(std::move(entry)) != 0) {
            return 1;
        }
        Remember(added);
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    }
}

int IniFile::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        if (WriteFileAtomically(path_, kLineEnd, &error_) != 0) {
            return 1;
        }
    }
    if (const std::uintmax_t size = std::filesystem::file_size(path_, ec);
        !ec && size > kMaxFileBytes) {
        error_ = "The settings file " + path_ + " holds " + std::to_string(size >> 20) +
                 " MB, far more than settings take: it is left unread and unchanged.";
        return 1;
    }
    std::string bytes;
    if (ReadWholeFile(path_, bytes, &error_) != 0) {
        return 1;
    }
    std::vector<TextLine> lines;
    try {
        lines = SplitLines(bytes, LoneCarriageReturn::Character);
    } catch (const std::bad_alloc&) {
        error_ = "Not enough memory to read " + path_;
        return 1;
    }
    entries_.Clear();
    index_.clear();
    std::string section;
    for (const TextLine& line : lines) {
        std::string_view text = Trim(line.text.c_str());
        while (entries_.count() == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") {
            // Byte-order marks at the start of the first record (behind blanks, or behind a
            // line that is dropped, one or several) would become the first bytes of the file at
            // the next save, and be dropped by the load after it.
            text = Trim(text.substr(3));
        }
        int status = 0;
        const std::size_t close = text.empty() || text.front() != '[' ? std::string_view::npos
                                                                       : text.find(']', 1);
        const std::string_view name =
            close == std::string_view::npos
                ? std::string_view()
                : Fitted(text.substr(1, close - 1), IniEntry::kSectionSize);
        if (!text.empty() && text.front() == '[' && close == std::string_view::npos) {
            continue; // an unclosed header is dropped
        }
        if (!name.empty()) {
            // Keys of this section carry the name as stored.
            section = std::string(name);
            status = Append(section.c_str(), "", "");
        } else if (close != std::string_view::npos) {
            // A header without a name ("[]") names no section: it is kept as a line of text,
            // as a header record without a name would be written back as an empty line.
            status = Append("", "", std::string(text).c_str());
        } else if (const std::size_t equals = text.find('=');
                   !text.empty() && text.front() != ';' && equals != std::string_view::npos &&
                   !Trim(text.substr(0, equals)).empty()) {
            const std::string key(Fitted(text.substr(0, equals), IniEntry::kKeySize));
            const std::string value(Fitted(text.substr(equals + 1), IniEntry::kValueSize));
            status = Append(section.c_str(), key.c_str(), value.c_str());
        } else {
            // Comments, blank lines, lines without '=' and lines with nothing before '=' are
            // kept as they are (a record without a key would otherwise read as a header).
            status = Append("", "", std::string(text).c_str());
        }
        if (status != 0) {
            error_ = "Not enough memory to read " + path_;
            return 1;
        }
    }
    loaded_ = true;
    return 0;
}

int IniFile::GetInt(const char* section, const char* key, int defaultValue) {
    EnsureLoaded();
    const std::string_view wantedKey = AsField(key, IniEntry::kKeySize);
    const IniEntry* entry =
        wantedKey.empty() ? nullptr : Find(AsField(section, IniEntry::kSectionSize), wantedKey);
    return entry != nullptr ? ParseLeadingInt(entry->value) : defaultValue;
}

std::string IniFile::GetString(const char* section, const char* key, const char* defaultValue) {
    EnsureLoaded();
    const std::string_view wantedKey = AsField(key, IniEntry::kKeySize);
    if (!wantedKey.empty()) {
        if (const IniEntry* entry = Find(AsField(section, IniEntry::kSectionSize), wantedKey)) {
            return std::string(FieldText(entry->value));
        }
    }
    const std::string_view fallback(defaultValue != nullptr ? defaultValue : "");
    return std::string(fallback.substr(0, Utf8PrefixLength(fallback, IniEntry::kValueSize - 1)));
}

int IniFile::SetInt(const char* section, const char* key, int value) {
    return SetString(section, key, std::to_string(value).c_str());
}

int IniFile::SetString(const char* section, const char* key, const char* value) {
    EnsureLoaded();
    const std::string wantedSection(AsField(section, IniEntry::kSectionSize));
    const std::string wantedKey(AsField(key, IniEntry::kKeySize));
    const std::string newValue(AsField(value, IniEntry::kValueSize));
    if (wantedKey.empty()) {
        error_ = "A setting needs a key";
        return 1;
    }

    if (IniEntry* entry = Find(wantedSection, wantedKey)) {
        CopyText(entry->value, newValue);
        return 0;
    }

    // A new record: inserted at `at` (an item index), or appended when at is -1.
    auto insert = [&](int at) {
        auto entry = std::make_unique<IniEntry>();
        CopyText(entry->section, wantedSection);
        CopyText(entry->key, wantedKey);
        CopyText(entry->value, newValue);
        IniEntry* const added = entry.get();
        const int status = at < 0 ? entries_.Add(std::move(entry))
                                  : (entries_.InsertAt(at, std::move(entry)) < 0 ? 1 : 0);
        if (status == 0) {
            Remember(added);
        }
        return status;
    };

    try {
        if (wantedSection.empty()) {
            // Keys outside any section live above the first header: the new key goes just
            // before it (appended when the file has none).
            const int firstHeader = entries_.ForEach([](int, const IniEntry* entry) {
                return entry->section[0] != '\0' && entry->key[0] == '\0';
            });
            return insert(firstHeader < entries_.count() ? firstHeader : -1);
        }

        // The end of the section: after its last key and any raw lines that follow it.
        bool seen = false;
        const int end = entries_.ForEach([&](int, const IniEntry* entry) {
            const std::string_view entrySection = FieldText(entry->section);
            if (seen && !entrySection.empty() && entrySection != wantedSection) {
                return true;
            }
            seen = seen || entrySection == wantedSection;
            return false;
        });
        if (seen) {
            return insert(end < entries_.count() ? end : -1);
        }
        if (Append(wantedSection.c_str(), "", "") != 0) {
            return 1;
        }
        return insert(-1);
    } catch (const std::bad_alloc&) {
        error_ = "Not enough memory for the setting " + wantedKey;
        return 1;
    }
}

int IniFile::WriteFile() {
    std::error_code ec;
    if (!loaded_ && std::filesystem::exists(path_, ec)) {
        error_ = path_ + " could not be read, so it is not overwritten";
        return 1;
    }
    std::string bytes;
    entries_.ForEach([&bytes](int, const IniEntry* entry) {
        if (entry->key[0] != '\0') {
            bytes += FieldText(entry->key);
            bytes += '=';
            bytes += FieldText(entry->value);
        } else if (entry->section[0] != '\0') {
            bytes += '[';
            bytes += FieldText(entry->section);
            bytes += ']';
        } else {
            bytes += FieldText(entry->value);
        }
        bytes += kLineEnd;
        return false;
    });
    return WriteFileAtomically(path_, bytes, &error_);
}
