// The installation identifier kept in "setup.cfg", the product codes of the running
// program and the writer of a text object to a text file.
#pragma once

#include <cstdint>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/text/IxelTextEdit.h"

// 16 lower-case hexadecimal digits, made once per installation.
const char* GetIdentifiantInstallation();
// 0..6 and the short code ("TS" for Tessaro, empty for an unknown product).
int16_t GetCodeEdition();
const char* GetCodeCourtEdition();
// Writes the text object's characters, converted from the source to the target
// encoding; true when the file could be created.
bool EcritTexteFichier(const char* path, TEHandle text, TextEncodingCode source, TextEncodingCode target);
