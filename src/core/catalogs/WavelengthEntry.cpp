/*
 * Converts element lines and bands between ElementLine records and their list texts, and checks
 * the wavelength dialog's input. The user list uses "name : wavelength" and the element tree
 * "wavelength : name". FormatWavelengthEntry writes the text that ParseWavelengthEntry reads back.
 * CheckWavelengthInput refuses labels that would make a second separator.
 */
#include "core/catalogs/WavelengthEntry.h"

#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"

#include <charconv>

namespace {

constexpr const char* kSeparator = " : ";
// Must equal the length of kSeparator; it skips the separator when taking the text after it.
constexpr std::size_t kSeparatorLength = 3;

float LeadingNumber(const std::string& text) {
    return ParseLeadingFloat(text.c_str());
}

} // namespace

std::string CutElementLineName(const std::string& name) {
    return name.substr(0, Utf8PrefixLength(name, ElementLine::kNameCapacity));
}

std::string FormatWavelength(float wavelength) {
    char buffer[64]; // the largest float in fixed notation needs 39 digits and a sign
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, wavelength, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, result.ptr);
}

std::string FormatWavelengthEntry(const ElementLine& line) {
    std::string text = line.name + kSeparator + FormatWavelength(line.wavelength);
    // Only a positive second wavelength marks a band; 0 or below writes the single wavelength.
    if (line.secondWavelength > 0.0f) {
        text += "-" + FormatWavelength(line.secondWavelength);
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
    // The dash is searched only after the separator, so a hyphen in the name is not taken for a
    // band: "H-alpha : 6563" stays a single line.
    const std::size_t dash = rest.find('-');
    if (dash != std::string::npos) {
        line.secondWavelength = LeadingNumber(rest.substr(dash + 1));
    }
    return line;
}

ElementLine ParseElementTreeLine(const std::string& text) {
    ElementLine line;
    const std::size_t separator = text.find(kSeparator);
    // Without a separator, substr takes the whole text as the numbers and the name stays empty.
    // Example: "4700-5165 : band" gives 4700, 5165 and "band".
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

std::string CheckWavelengthInput(const std::string& name, const std::string& wavelength,
                                 const std::string& to, ElementLine& line) {
    if (name.empty()) {
        return "You must enter a label";
    }
    if (name.find('"') != std::string::npos) {
        return "Sorry but this label cannot contain double quote characters.";
    }
    const std::string cut = CutElementLineName(name);
    // The added space catches a cut label ending in " :", which the list text's own " : " would
    // turn into a second separator.
    if ((cut + " ").find(kSeparator) != std::string::npos) {
        return "Sorry but this label cannot contain \" : \" (a colon between spaces).";
    }
    // The name is set before the wavelength checks, so after a wavelength failure `line` already
    // holds it.
    line.name = cut;
    const float first = LeadingNumber(wavelength);
    // !(first > 0) also refuses a NaN.
    if (wavelength.empty() || !(first > 0.0f)) {
        return "You must enter a wavelength";
    }
    line.wavelength = first;
    line.secondWavelength = LeadingNumber(to);
    // A "to" of 4000 after 5000 is refused. An empty or non-positive "to" leaves a single line.
    if (line.secondWavelength > 0.0f && !(line.secondWavelength > line.wavelength)) {
        return "the To wavelength must be greater than the first wavelength!";
    }
    return std::string();
}

std::string WavelengthFieldText(float wavelength) {
    return wavelength > 0.0f ? FormatWavelength(wavelength) : std::string();
}
