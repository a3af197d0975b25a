#include "sources/FitsUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// CFITSIO's raw byte reader of the open (possibly decompressed) file; exported by the library
// but declared only in its private header.
extern "C" int ffgbyt(fitsfile* file, LONGLONG count, void* buffer, int* status);

namespace {

// The integer value of a mandatory header card: blanks, an optional sign, digits, blanks.
bool IsPlainInteger(const char* value, std::size_t length) {
    std::size_t i = 0;
    while (i < length && value[i] == ' ') {
        ++i;
    }
    if (i < length && (value[i] == '+' || value[i] == '-')) {
        ++i;
    }
    const std::size_t digits = i;
    while (i < length && value[i] >= '0' && value[i] <= '9') {
        ++i;
    }
    // At most the 19 digits a 64-bit integer holds: CFITSIO's message for a number it cannot
    // convert overruns its own buffer when the number is long.
    if (i == digits || i - digits > 19) {
        return false;
    }
    while (i < length && value[i] == ' ') {
        ++i;
    }
    return i == length || value[i] == '/';
}

// A text value as CFITSIO compares it: blanks before the opening quote skipped; upper case, so
// that a spelling the library might take in either case is checked too.
std::string TextValue(const char* value, std::size_t length) {
    std::string text(value, length);
    text.erase(0, text.find_first_not_of(' '));
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Whether a text value (as TextValue gives it) is the quoted word, blanks before the closing
// quote allowed: "'IMAGE   '" is IMAGE.
bool IsQuoted(const std::string& text, const std::string& word) {
    if (text.rfind("'" + word, 0) != 0) {
        return false;
    }
    const std::size_t close = text.find_first_not_of(' ', word.size() + 1);
    return close != std::string::npos && text[close] == '\'';
}

// A card's value as CFITSIO takes it, without the comment and the blanks around it: a quoted
// text whole (a '/' inside the quotes is text), a complex value from its '(' to its ')' (to the
// card's end when it has none, comment included), anything else up to the first '/'.
std::string ValueToken(const char* value, std::size_t length) {
    std::string text(value, length);
    std::size_t end = text.find_first_not_of(' ');
    if (end == std::string::npos) {
        return std::string();
    }
    const std::size_t begin = end;
    if (text[begin] == '(') {
        const std::size_t close = text.find(')', begin);
        end = close == std::string::npos ? text.size() : close + 1;
    }
    bool quoted = false;
    for (; end < text.size() && (quoted || text[end] != '/'); ++end) {
        if (text[end] == '\'') {
            quoted = !quoted; // a doubled quote inside a text toggles twice
        }
    }
    text = text.substr(begin, end - begin);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

// The raw cards are read because CFITSIO's own parse is the danger: a damaged binary-table
// header makes the library work from an uninitialised size.
bool NextUnitIsSafeImage(fitsfile* file, LONGLONG start) {
    constexpr int kCard = 80;
    constexpr int kMaxCards = 36 * 100; // 100 header blocks
    bool image = false;
    bool compressed = false;
    // The compression parameters CFITSIO divides by (ZNAMEn 'BLOCKSIZE' or 'BYTEPIX' with their
    // ZVALn): their card suffixes, and the ZVALn texts by suffix.
    std::vector<std::string> divisors;
    std::vector<std::pair<std::string, std::string>> values;
    for (int n = 0; n < kMaxCards; ++n) {
        char card[kCard];
        int status = 0;
        if (ffmbyt(file, start + LONGLONG{n} * kCard, 0 /* report the end of file */, &status) !=
                0 ||
            ffgbyt(file, kCard, card, &status) != 0) {
            return false;
        }
        for (char c : card) {
            if (c < ' ' || c > '~') {
                return false;
            }
        }
        // A keyword name never holds '=': CFITSIO would still read "ZVAL1 =  0" as ZVAL1, so
        // such a card would slip past the checks below.
        if (std::memchr(card, '=', 8) != nullptr) {
            return false;
        }
        const std::string name(card, 8);
        const char* value = card + 10;
        const bool hasValue = card[8] == '=' && card[9] == ' ';
        // The keywords checked below must carry the standard value indicator "= ": a value
        // written straight after '=' might be read by CFITSIO and missed here.
        const bool tile = name.rfind("ZTILE", 0) == 0;
        const bool structural = name.rfind("NAXIS", 0) == 0 || name == "PCOUNT  " ||
                                name == "GCOUNT  " || name == "TFIELDS " || name == "BITPIX  " ||
                                name.rfind("ZNAXIS", 0) == 0 || name == "ZBITPIX " || tile;
        const bool checked = structural || n == 0 || name == "ZCMPTYPE" || name == "ZIMAGE  " ||
                             name.rfind("ZNAME", 0) == 0 || name.rfind("ZVAL", 0) == 0;
        if (checked && card[8] == '=' && !hasValue) {
            return false;
        }
        // CFITSIO reads a compressed image's numbers (and BLANK) as integers as it moves into
        // the unit, and its message for a long value it cannot convert (29 characters and more)
        // overruns the library's own buffer. Its texts are read as texts.
        const bool compressionText = name == "ZCMPTYPE" || name.rfind("ZNAME", 0) == 0 ||
                                     name == "ZQUANTIZ" || name == "ZTENSION" ||
                                     name == "ZHECKSUM" || name == "ZDATASUM" || name == "ZMASKCMP";
        if (hasValue && (name[0] == 'Z' || name == "BLANK   ") && !compressionText &&
            ValueToken(value, kCard - 10).size() > 24) {
            return false;
        }
        if (n == 0) {
            if (name != "XTENSION" || !hasValue) {
                return false;
            }
            const std::string type = TextValue(value, kCard - 10);
            image = IsQuoted(type, "IMAGE");
            if (!image && !IsQuoted(type, "BINTABLE")) {
                return false;
            }
            continue;
        }
        if (name == "END     ") {
            // Every card of a divisor's name: CFITSIO may take any of them when one repeats.
            for (const std::string& suffix : divisors) {
                for (const auto& [key, text] : values) {
                    if (key == suffix && (!IsPlainInteger(text.c_str(), text.size()) ||
                                          std::strtoll(text.c_str(), nullptr, 10) < 1)) {
                        return false;
                    }
                }
            }
            return image || compressed;
        }
        if (hasValue && name == "ZCMPTYPE") {
            // CFITSIO takes ZVAL1 and ZVAL2 of a Rice-compressed image as its block size and
            // bytes per pixel whatever ZNAME1 and ZNAME2 say.
            const std::string text = TextValue(value, kCard - 10);
            if (text.rfind("'RICE", 0) == 0) {
                divisors.push_back("1");
                divisors.push_back("2");
            }
        }
        if (hasValue && name.rfind("ZNAME", 0) == 0) {
            const std::string text = TextValue(value, kCard - 10);
            if (text.rfind("'BLOCKSIZE", 0) == 0 || text.rfind("'BYTEPIX", 0) == 0) {
                divisors.push_back(name.substr(5, name.find(' ') - 5));
            }
        } else if (hasValue && name.rfind("ZVAL", 0) == 0) {
            values.emplace_back(name.substr(4, name.find(' ') - 4), std::string(value, kCard - 10));
        }
        if (name == "ZIMAGE  " && hasValue) {
            const std::string text(value, kCard - 10);
            const std::size_t first = text.find_first_not_of(' ');
            compressed = first != std::string::npos && text[first] == 'T';
        }
        // The compressed image's own size keywords too: CFITSIO divides by the tile sizes as
        // it moves into the unit, so a tile size of 0 would stop the program.
        if (structural && (!hasValue || !IsPlainInteger(value, kCard - 10))) {
            return false;
        }
        // The card is no C string: its digits may run to its last column.
        if (tile && std::strtoll(std::string(value, kCard - 10).c_str(), nullptr, 10) < 1) {
            return false;
        }
    }
    return false;
}

// The claim is gzip's trailer or zip's local header. Deflate packs at most about 1032 to 1, so a
// claim beyond that is damage, and believing it would allocate gigabytes from a few bytes.
std::uint64_t ImpossibleUnpackedSize(const char* path, std::uint64_t fileSize) {
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    constexpr std::uint64_t kSlack = 64 * 1024; // headers and tiny files
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        return 0; // the open below reports why
    }
    unsigned char head[26] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    std::uint64_t claimed = 0;
    auto little32 = [](const unsigned char* b) {
        return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
               std::uint64_t{b[3]} << 24;
    };
    if (got >= 2 && head[0] == 0x1f && head[1] == 0x8b && fileSize >= 4) {
        unsigned char tail[4] = {};
        if (std::fseek(in, -4, SEEK_END) == 0 && std::fread(tail, 1, 4, in) == 4) {
            claimed = little32(tail); // ISIZE: the unpacked size modulo 2^32
        }
    } else if (got >= 26 && head[0] == 'P' && head[1] == 'K') {
        claimed = little32(head + 22); // CFITSIO takes any "PK" file for a zip one
    }
    std::fclose(in);
    return claimed > fileSize * kMaxDeflateRatio + kSlack ? claimed : 0;
}

std::string ImpossibleUnpackedSizeReason(std::uint64_t claimed, std::uint64_t fileSize) {
    return "it is compressed and claims " + std::to_string(claimed) + " bytes unpacked from " +
           std::to_string(fileSize) + ", more than compression can hold (the file is damaged)";
}

bool MoveToNextSafeImageUnit(fitsfile* file, int* type) {
    int status = 0;
    LONGLONG headStart = 0;
    LONGLONG dataStart = 0;
    LONGLONG dataEnd = 0;
    if (fits_get_hduaddrll(file, &headStart, &dataStart, &dataEnd, &status) != 0 ||
        !NextUnitIsSafeImage(file, dataEnd)) {
        fits_clear_errmsg();
        return false;
    }
    int current = 1;
    fits_get_hdu_num(file, &current);
    if (fits_movrel_hdu(file, 1, type, &status) != 0) {
        status = 0;
        fits_movabs_hdu(file, current, nullptr, &status);
        fits_clear_errmsg();
        return false;
    }
    return true;
}

std::string LiteralDiskPath(const std::string& path) {
    return !path.empty() && path[0] != '/' ? "./" + path : path;
}
