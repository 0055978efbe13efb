// Sound files into and out of the sample editor: the installer every importer shares, the
// AIFF and AIFF-C reader and writer, the MPEG and Ogg Vorbis imports, and the import command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// What the installer is given besides the data.
struct FormatInstallation {
  int16_t canaux = 1;          // interleaved channels, 1 or more
  bool petitBoutiste = true;   // data in little-endian order
  int32_t frequence = 44100;   // hertz
  int16_t bits = 16;           // 8, 16, 24 or 32
  int16_t hauteurEnregistree = 60;
  int16_t toucheHaute = -1;    // the new top pitch, -1 keeps it
  int32_t trames = 0;
  int32_t debutBoucle = 0, finBoucle = 0;
  int16_t boucle = -1;         // the zone's IsInfiniteLoop, -1 keeps it
  int16_t attaque = 10000, decroissance = 10000, relachement = 10000;  // stored at 9999 / up to 9999
  int16_t garderAttaque = 1;   // 0 sets the zone's AttackSize to 0
};

// The standard rate of a rate: 11025 up to 16500 Hz, 22050 up to 33000, 44100 up to 46000,
// 48000 up to 72000, else 96000.
int32_t FrequenceStandard(int32_t hertz);

// Installs the data as the current zone's working sample: one channel (the mean of all), 8 or
// 16 bits in host order, at a standard rate. False (the sample as it was) without an edit, with
// too little data or memory; bits other than 8, 16, 24, 32 are reported and read as 16.
bool InstalleEchantillon(DialogPtr dialog, std::vector<uint8_t>& data, const FormatInstallation& format);

// What an AIFF or AIFF-C file holds.
struct AiffLu {
  int16_t canaux = 0;
  int16_t bits = 0;
  int64_t trames = 0;
  int32_t frequence = 0;
  bool comm = false;
  bool ssnd = false;
  bool tronque = false;           // the sound data ended before its chunk's size
  std::vector<uint8_t> donnees;   // the sound data as stored (big-endian, 8 bits signed)
};
enum class ErreurAiff : int16_t {
  kAucune = 0,
  kPasForm,     // no "FORM": not an AIFF file
  kEntete,      // a form other than "AIFF" or "AIFC"
  kCompresse,   // an AIFF-C compression other than "NONE"
  kSansDonnees, // no "SSND" (or no "COMM") before the end
  kFormat,      // a rate that is zero, infinite or not a number, no channel, sizes past the file
  kArret,       // the user stopped the reading
};
ErreurAiff LitAiff(const uint8_t* bytes, size_t size, AiffLu* out);
// 1 when the AIFF file at path was installed; 0 when it is not one or was refused (the next
// kind of file is tried); -1 when it is one without sound data (nothing more happens).
int16_t ImporteAiff(DialogPtr dialog, const char* path);
// 1 when the file, named as MPEG audio (".mp3", ".mpga", ".mpg", ".mp2"), was decoded and
// installed.
int16_t ImporteMp3(DialogPtr dialog, const char* path);
// 1 when the ".ogg" file was decoded and installed.
int16_t ImporteOgg(DialogPtr dialog, const char* path);

// The import command's reading of one file: WAV, AIFF, MPEG, Ogg in that order. True when a
// sample was installed (or the file was an AIFF without data).
bool ImporteFichierSonChemin(DialogPtr dialog, const char* path);
// Asks for a file and imports it into the current zone.
void ImporteFichierSon(DialogPtr dialog);

// An 80-bit IEEE extended number as whole hertz; false for zero, negative, infinite, not a number
// or a rate beyond 1 MHz.
bool HertzDepuisExtended(const uint8_t bytes[10], int32_t* hertz);
void ExtendedDepuisHertz(int32_t hertz, uint8_t bytes[10]);
// Writes frames frames (0: to the end) from first of the plain sample as a one-channel AIFF
// file (8 bits signed, 16 bits big-endian, a pad byte after odd data). 1, or 0 with a warning.
int16_t EcritFichierAiff(const char* path, Handle sample, int32_t first, int32_t frames);

// The export kinds of the sample editor, in the order of its save dialog's list.
enum class TypeExportSon : int16_t { kWav = 0, kAiff = 1, kMp3 = 2, kBrut = 3, kOgg = 4 };
// The path with the kind's extension ("wav", "aif", "mp3", "brt", "ogg") in place of its own.
std::string CheminExportSon(const char* path, TypeExportSon kind);
// Writes frames (0: to the end) from first of the plain sample as a file of the kind at path:
// one channel; MPEG at 44100 Hz 16 bits, Ogg Vorbis at the sample's rate. 1, or 0 with a warning.
int16_t ExporteSonVers(const char* path, Handle sample, int32_t first, int32_t frames, TypeExportSon kind);
// The export command: the selection (when the user keeps it to message 227) or the whole
// current working sample, to a file and kind the save dialog asks for.
void ExporteFichierSon();

// The encoding-quality pop-up field of the audio settings dialogs (string list 6200).
// Draws the item as a pop-up field showing entry value + 1, dimmed when the item is inactive.
void DessinePopupListe6200(DialogPtr dialog, int16_t item, int16_t value);
// Pops entries 1 to highest + 1 up at the mouse with the current one marked; the chosen
// entry - 1 (the item is invalidated), or current when nothing was chosen.
int16_t ChoisitPopupListe6200(DialogPtr dialog, int16_t item, int16_t current, int16_t highest);
