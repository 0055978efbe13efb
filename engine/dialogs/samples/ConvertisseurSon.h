// Sound files of other kinds: the external converter turns them into a temporary MP3 (run by
// its argument vector, in a private folder of its own), and raw data is read through
// dialog 1070.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/dialogs/IxelDialogs.h"

// The converter's program name (searched in PATH); tests may point it elsewhere.
void SetProgrammeConvertisseur(const char* program);
const char* GetProgrammeConvertisseur();
// Whether the converter runs ("-version" ends with status 0); asks the user nothing.
bool ConvertisseurExternePresent();

// Runs the converter with args (each one argument, never read by a shell), its errors into
// errorFile when given, and waits for it; progress (when given) is called while it runs and
// stops it (our own child only) by answering false. Its exit status, -1 when it could not
// start or was stopped.
typedef bool (*ProgressionConvertisseur)(void* user);
int32_t LanceCommandeExterne(const std::vector<std::string>& args, const char* errorFile,
                             ProgressionConvertisseur progress, void* user);

// Converts source into an MP3 file in a new private folder: *out gets its path. 1 on success
// (the caller removes it with SupprimeConversion), 0 otherwise (nothing left behind).
int16_t ConvertitEnMp3Externe(const char* source, std::string* out);
// The same when the converter is present, else 0.
int16_t ConvertitFichierEnMp3(const char* source, std::string* out);
// Removes the converted file and its private folder.
void SupprimeConversion(const std::string& path);

// Raw data: the rate, 8 or 16 bits, the 16-bit byte order, signed or not, mono or stereo and
// the byte range [debut, fin) of the file.
struct FormatBrut {
  int32_t frequence = 44100;
  int16_t bits = 16;
  bool petitBoutiste = true;
  bool signe = true;
  bool mono = true;
  int64_t debut = 0;
  int64_t fin = 0;
};
// Dialog 1070 for a file of that size, on the rate and sample format of start (the defaults
// when null) and the whole file; 1 when confirmed with a valid range (the end held to the
// file size), 0 for cancel or a negative start or an end before it.
int16_t DialogueFormatBrut(int64_t fileSize, FormatBrut* format, const FormatBrut* start = nullptr);
// Checks a format against the file size as the dialog's OK does; false when it is a cancel.
bool ValideFormatBrut(int64_t fileSize, FormatBrut* format);
// Reads the range of path as raw data and installs it in the current zone; 1 when installed.
int16_t ImporteBrutFormat(DialogPtr dialog, const char* path, const FormatBrut& format);
// The dialog, then the import.
int16_t ImporteBrut(DialogPtr dialog, const char* path);
