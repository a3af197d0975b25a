/*
 * Converts element-line records to and from their list texts. The preferences entry puts the name
 * before " : " and the wavelengths after it, the tree line the reverse. Both parsers read numbers
 * with the locale-independent ParseLeadingFloat.
 */
#include "core/WavelengthEntry.h"

#include "core/FixedText.h"
#include "core/TextFiles.h"

namespace {

constexpr const char* kSeparator = " : ";
constexpr std::size_t kSeparatorLength = 3;

float LeadingNumber(const std::string& text) {
    return ParseLeadingFloat(text.c_str());
}

} // namespace

std::string CutElementLineName(const std::string& name) {
    return name.substr(0, Utf8PrefixLength(name, ElementLine::kNameCapacity));
}

std::string FormatWavelengthEntry(const ElementLine& line) {
    // Wavelengths are written rounded to whole units, so 6562.8 is written and read back as 6563.
    std::string text = line.name + kSeparator + FormatFixed(line.wavelength, 0);
    if (line.secondWavelength > 0.0f) {
        text += "-" + FormatFixed(line.secondWavelength, 0);
    }
    return text;
}

ElementLine ParseWavelengthEntry(const std::string& text) {
    ElementLine line;
    // The last separator: the wavelengths never hold one, a name may ("Fe II : blend").
    const std::size_t separator = text.rfind(kSeparator);
    if (separator == std::string::npos) {
        line.name = "Error";
        return line;
    }
    line.name = CutElementLineName(text.substr(0, separator));
    const std::string rest = text.substr(separator + kSeparatorLength);
    line.wavelength = LeadingNumber(rest);
    // The dash is looked for only after the separator, so hyphens in the name are kept.
    // "4700-5165" gives 4700 and 5165.
    const std::size_t dash = rest.find('-');
    if (dash != std::string::npos) {
        line.secondWavelength = LeadingNumber(rest.substr(dash + 1));
    }
    return line;
}

ElementLine ParseElementTreeLine(const std::string& text) {
    ElementLine line;
    // Without a separator the whole text is read as numbers and the name stays empty.
    const std::size_t separator = text.find(kSeparator);
    const std::string numbers = text.substr(0, separator);
    if (separator != std::string::npos) {
        line.name = CutElementLineName(text.substr(separator + kSeparatorLength));
    }
    line.wavelength = LeadingNumber(numbers);
    const std::size_t dash = numbers.find('-');
    if (dash != std::string::npos) {
        line.secondWavelength = LeadingNumber(numbers.substr(dash + 1));
    }
    return line;
}
