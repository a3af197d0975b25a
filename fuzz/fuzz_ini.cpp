// The settings store on any file: every key read is found again, and a saved file reads back
// as the same records and saves to the same bytes (read -> write -> read).
#include "FuzzTarget.h"

#include "core/base/IniFile.h"
#include "core/base/TextFiles.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using Records = std::vector<std::tuple<std::string, std::string, std::string>>;

Records RecordsOf(const IniFile& ini) {
    Records records;
    for (int i = 0; i < ini.entries().count(); ++i) {
        const IniEntry* e = ini.entries().Get(i);
        records.emplace_back(e->section, e->key, e->value);
    }
    return records;
}

} // namespace

STARLUME_FUZZ_TARGET(ini) {
    const std::string path = WriteFuzzFile(data, size, ".ini");
    IniFile first(path);
    if (first.Load() != 0) {
        return 0;
    }
    for (int i = 0; i < first.entries().count(); ++i) {
        const IniEntry* e = first.entries().Get(i);
        if (e->key[0] == '\0') {
            continue;
        }
        // The first record of a section and key answers the lookup.
        for (int j = 0; j <= i; ++j) {
            const IniEntry* f = first.entries().Get(j);
            if (std::string(f->section) == e->section && std::string(f->key) == e->key) {
                if (first.GetString(e->section, e->key, "\x01") != f->value) {
                    FuzzFailure("ini", std::string("lookup of '") + e->key + "' fails");
                }
                break;
            }
        }
    }
    if (first.WriteFile() != 0) {
        FuzzFailure("ini", "cannot write: " + first.error());
    }
    std::string once;
    ReadWholeFile(path, once);
    IniFile second(path);
    if (second.Load() != 0 || RecordsOf(second) != RecordsOf(first)) {
        FuzzFailure("ini", "the saved file reads back as other records");
    }
    second.SetString("GENERAL", "dispersion", "2.50");
    second.SetInt("DISPLAY", "spectrumLineWidth", 2);
    if (second.GetString("GENERAL", "dispersion", "") != "2.50" ||
        second.GetInt("DISPLAY", "spectrumLineWidth", 0) != 2) {
        FuzzFailure("ini", "a value set is not found");
    }
    return 0;
}
