#pragma once
// Texts that stand for an element line or band (ElementLine) in the lists of the program, and
// the way back from them to the record.
#include "core/graph/GraphOverlays.h"

#include <string>

// The name cut to ElementLine::kNameCapacity bytes, never inside a UTF-8 sequence.
std::string CutElementLineName(const std::string& name);

// A wavelength as the user lines keep it: the shortest decimal text (no exponent) that reads back
// as the same float, so 6562.8 stays "6562.8" and 6563 stays "6563".
std::string FormatWavelength(float wavelength);

// The preferences list text of a user line: "name : 6563", or for a band (second wavelength
// greater than 0) "name : 4700-5165"; wavelengths with FormatWavelength, so no decimal is lost
// between the file, the list and the file again.
std::string FormatWavelengthEntry(const ElementLine& line);

// Back from the list text: the name before the first " : " (cut to the name capacity), the
// wavelength after it, and the second wavelength after a "-" in the part after " : " (0 when
// there is none), so a name may hold hyphens. Without " : " the record is named "Error" with
// both wavelengths 0.
ElementLine ParseWavelengthEntry(const std::string& text);

// A checked line of the element tree, "value-to : name" (see ElementLineText in Catalogs.h), to
// the record the graph marks: the name after the first " : " (empty without one), the
// wavelength at the start of the part before it, the end after a "-" in that part (else 0).
ElementLine ParseElementTreeLine(const std::string& text);

// Checks of the wavelength entry dialog, in order: a label, no double quote (the catalog's quoted
// attribute cannot carry it), no " : " (it separates the label from the wavelength in the list
// text; a label ending in " :" would make one), a wavelength above 0, and a "to" wavelength,
// when above 0, above the first. Returns the message for the first failure, or an empty text
// with `line` set from the three texts (name cut to the name capacity, an empty "to" giving 0).
std::string CheckWavelengthInput(const std::string& name, const std::string& wavelength,
                                 const std::string& to, ElementLine& line);

// The wavelength dialog's field text for a wavelength: FormatWavelength when above 0, else empty.
std::string WavelengthFieldText(float wavelength);
