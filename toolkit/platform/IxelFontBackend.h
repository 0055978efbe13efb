// The font back end: the scan of the installed fonts through fontconfig, the file of a
// family's variant and the character coverage of font files, read through FreeType.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct FontEntry;

// Sets the back-end-ready flag and files every installed font in the font table.
void InitFontBackend();
Boolean IsFontBackendReady();
// Files every font of fontconfig's system set in the font table.
void ScanSystemFonts();

// Registers the font file name of that folder (AjoutePoliceFichier) with the font list (its families join the
// font table); their mapping flag becomes the inverse of flag. -50 when the file does not
// exist or cannot be read as a font, else 0.
OSErr PlatformAddFontFile(const char* name, int16_t volume, int32_t folderId, Boolean flag);

// Reads the files of the entry's variants for its ascent, descent, leading and widest
// advance when variants were filed since; the scan leaves that to the first use.
void ReadPendingFontMetrics(FontEntry* entry);

// File of the variant that the style selects in the family of number; false when none.
Boolean FindFaceFilePath(int16_t number, int16_t style, char* path, int32_t size);
// Sets bit c of bits (8192 bytes) for every UTF-16 unit c the file's first face maps.
Boolean ReadFontFileCoverage(const char* path, uint8_t* bits);
// Coverage of TrueType data held in memory: written to a file of a unique name opened
// exclusively in the user's private temporary folder, read, and removed.
Boolean ReadFontDataCoverage(const void* data, int32_t size, uint8_t* bits);

// Index of the variant of the entry that best gives the requested style, -1 when the
// entry has none; outStyle gets the style bits still to synthesise.
int32_t ChooseFontVariant(const FontEntry* entry, int16_t requestedStyle, int16_t* outStyle);
