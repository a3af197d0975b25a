#pragma once
// Texts that stand for an element line or band (ElementLine) in the lists of the program, and
// the way back from them to the record.
#include "core/GraphOverlays.h"

#include <string>

// The name cut to ElementLine::kNameCapacity bytes, never inside a UTF-8 sequence.
std::string CutElementLineName(const std::string& name);

// The preferences list text of a user line: "name : 6563", or for a band (second wavelength
// greater than 0) "name : 4700-5165"; wavelengths rounded to whole angstrom.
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
