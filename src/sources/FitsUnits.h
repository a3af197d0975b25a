#pragma once
// Guards around CFITSIO for files that may be damaged or hostile. The library trusts what a
// header or a compressed file's trailer claims: it divides by tile sizes, allocates the unpacked
// size a gzip file states, and parses a unit's header before anything can check it. Every FITS
// reader of the program opens and moves through files with these.
#include <fitsio.h>

#include <cstdint>
#include <string>

// CFITSIO unpacks a gzip or zip file into memory sized by the size the file claims for its
// contents. Returns that claim when compression cannot hold it (the file is damaged), 0
// otherwise or when the file cannot be read here (the open reports why).
std::uint64_t ImpossibleUnpackedSize(const char* path, std::uint64_t fileSize);

// Why such a file is refused, for the reader's message: "it is compressed and claims ...".
std::string ImpossibleUnpackedSizeReason(std::uint64_t claimed, std::uint64_t fileSize);

// The name to give CFITSIO's disk-file open for `path`: an absolute path as it is, a relative one
// with "./" in front. CFITSIO skips blanks at the start of a name and reads a leading '~' as the
// home folder (crashing when HOME is unset): "~a.fits" and " a.fits" are the files of those
// names in the working folder.
std::string LiteralDiskPath(const std::string& path);

// Whether the unit whose header starts at byte `start` may be entered: an image extension or a
// tile-compressed image whose header is printable text and whose sizes and divisors are plain
// (positive where CFITSIO divides by them) integers. Reads the raw cards before CFITSIO
// parses them.
bool NextUnitIsSafeImage(fitsfile* file, LONGLONG start);

// Moves to the unit after the current one when it is safe to enter (above); false, staying on
// the current unit, when it is not or there is none. `type` (optional) receives its kind.
bool MoveToNextSafeImageUnit(fitsfile* file, int* type);
