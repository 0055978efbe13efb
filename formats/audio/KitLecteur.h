// The player kit: one hidden score document kept for the whole run, whose current score the
// embedded player, the jukebox, the online library and the scripts play within a range of parts
// and times, or convert into other files by extension. Main thread only.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct OptionsRendu;
struct ReglagesDigit;
struct ReglagesVorWeb;

// The play range: parts are MusicXML part numbers (0 and 9999 all parts), times in ticks (-1
// unset). The measures as the caller gave them are kept beside.
struct PlageKit {
  int32_t premierePartie = 0, dernierePartie = 9999;
  int32_t debut = -1, fin = -1;
  bool active = false;
  int32_t mesures[4] = {-1, -1, -1, -1};  // first part, last part, first measure, last measure
};

// The kit document (made on first use) and its current score (null none).
DocumentPartition* GetDocumentKit();
// Stops its play and closes the kit document.
void LibereDocumentKit();
PartitionHandle GetPartitionKit();
const PlageKit& GetPlageKitCourante();

void SetPartitionKit(DocumentPartition* doc);
// The document's current score made the kit's, then played; whether play started.
bool JouePartitionKit(DocumentPartition* doc);
// Stops play (StoppeLecture's flag) and takes the current score out of the kit document.
void LiberePartitionKit(int16_t stop);

void SetPlageKit(int32_t firstPart, int32_t lastPart, int32_t start, int32_t end);
// Measures from 0; both negative clear the range.
void SetPlageMesuresKit(int32_t firstPart, int32_t lastPart, int32_t firstMeasure, int32_t lastMeasure);
bool GetPlageKit(int32_t* firstPart, int32_t* lastPart, int32_t* start, int32_t* end);
bool GetPlageActiveKit();
void SetPlageActiveKit(bool active);
// The range into the score's play fields: the option, the first and last staves, the times.
void AppliquePlageKit(PartitionHandle score);
void SetBouclePlageKit(bool loop);

void SetVolumePrincipalKit(int16_t percent);
int16_t GetVolumePrincipalKit();
// Every staff that plays in the score gets the value as its instrument's volume; above 127 the
// volume is 127 and the rest its boost.
void SetVolumeInstrumentsKit(int16_t value);

// Loads a native score ("mus", "mu3", "vor", "mux") or member `index` of an archive ("voa")
// into the kit document; the play order text when given. False, the kit empty, otherwise.
bool ChargeDocumentKit(const char* path, const char* playOrder, int16_t index);
// The loaded file's path, empty none.
const char* GetCheminKit();
// The file's music in seconds, -1 when it cannot be loaded.
double DureeFichierKit(const char* path, const char* playOrder, int16_t index);
// Loads and plays with the quality keyword ("DIGIT_QUALITE_OPTIMISE", "DIGIT_QUALITE",
// "DIGIT_VITESSE", "DIGIT_NO_TOUCH"; "MIDI" refuses), the master volume (>= 0), the tempo (> 0),
// a transposition shift and the range's loop option.
bool JoueFichierKit(const char* path, const char* playOrder, int16_t index, const char* quality, int16_t volume,
                    int16_t tempo, int16_t transposition, uint8_t loop);
// Loads and writes destFolder/destFile by the extension: "mid", "kar", "wav", "aif", "mp3",
// "ogg", "vor". The render settings may be null (44100 Hz, 16 bits, stereo). A document whose
// protection forbids export asks its password first.
bool ExporteFichierKit(const char* path, const char* destFolder, const char* destFile, const char* extension,
                       int16_t volume, int16_t tempo, const OptionsRendu* render);
// The embedding values the player's embed settings dialog chose: its parameter string and its
// page size limit in bytes (0 none).
struct ValeursIntegrationKit {
  char parameters[512] = {};
  int32_t pageSizeLimit = 0;
};
void SetValeursIntegrationKit(const char* parameters, int32_t pageSizeLimit);
const ValeursIntegrationKit& GetValeursIntegrationKit();
// The web export of the source file into the destination, for one page; the embedding values
// are cleared first.
bool ExporteVorWebKit(const ReglagesVorWeb* settings, int32_t kind, const char* source, const char* destination);
// The same from a loaded document (or a new empty score); null settings are an error.
bool ExporteVorWebMusicXMLKit(const ReglagesVorWeb* settings, int32_t kind, const char* source,
                              const char* destination);
// The score's tempo, every tempo mark scaled by the same ratio.
void SetTempoKit(int16_t tempo);
// The singing voice preset for the staff's register: "Classical/Bass.prv" and the others, asked
// of the voice layer; the preset's name goes to `name` (64 bytes). False when none loads.
bool ChargeVoixKit(PartitionHandle score, PorteeHandle staff, int16_t lowNote, int16_t highNote, char* name);
// Appends a dated line with the last loaded path to "VorlaneError.txt" of the preferences.
void LogErreurKit(const char* text);

// Small queries and controls.
int32_t DureeMsKit();
int32_t MsEnTicksKit(int32_t ms);
int32_t TempsFinKit();
void SetSurroundKit(bool on);
bool GetSurroundKit();
// Plays from the measure plus a percentage of its length.
bool JoueDepuisMesureKit(int32_t measure, int32_t percent);
// The kit's default digital output: 44100 Hz, 16 bits.
void ReglagesDigitKit(ReglagesDigit* record);

// Per part (the MusicXML part number).
PorteeHandle PorteePartieKit(int32_t part);
bool SetVolumePartieKit(int32_t part, int16_t volume);
bool SetPanPartieKit(int32_t part, int16_t pan);
bool SetReverbPartieKit(int32_t part, int16_t level);
bool SetMuetPartieKit(int32_t part, bool mute);
bool SetTranspositionPartieKit(int32_t part, int16_t semitones);
// Adds the shift to every instrument's transposition as it was before the first shift.
void DecaleTranspositionKit(int16_t shift);
// The play position of the part's staff (its next event's start), -1 none.
int32_t PositionPartieKit(int32_t part);
