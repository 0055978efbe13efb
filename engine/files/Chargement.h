// Loading files into score documents: the kind of a file, the dispatch to its reader
// and the common work after a load.
#pragma once

#include <cstdint>
#include <cstdio>

struct DocumentPartition;
struct PartitionRecord;
typedef PartitionRecord** PartitionHandle;

// Kinds of files, as the load and save dispatch number them.
enum GenreFichier : int32_t {
  kFichierInconnu = -1,         // none of these
  kFichierPartition = 1,        // native score (vor)
  kFichierExport = 2,           // native export variant (mux, signature EXPO)
  kFichierAudioCode = 3,        // native score with coded audio (mu3)
  kFichierMidi = 5,             // standard MIDI file (4 and 7 too)
  kFichierKaraoke = 6,          // karaoke MIDI file (kar)
  kFichierCmf = 8,
  kFichierAbc = 9,
  kFichierTablatureTexte = 10,  // tab, txt, btab
  kFichierDocumentBalise = 11,  // tagged document (msf)
  kFichierSauvegarde = 12,      // backup (bak): judged by the name without its extension
  kFichierAif = 14,
  kFichierWav = 15,
  kFichierStyle = 16,           // style file (sty)
  kFichierBrt = 18,
  kFichierMod = 19,
  kFichierS3m = 20,
  kFichierMp3 = 21,
  kFichierOgg = 24,
  kFichierADetecter = 23,       // no extension: the kind is detected
  kFichierPortees = 25,         // staff file (sta)
  kFichierMusicXML = 26,        // xml
  kFichierMusicXMLComprime = 27,  // xmz
  kFichierConteneurMusicXML = 28,  // mxl
  kFichierWebDonnees = 29,      // "vorweb.bin"
  kFichierWebPage = 30,         // "vorweb.html"
  kFichierZip = 31,
  kFichierPdf = 1000,
};

// The sound files the player reads as a score (aif, wav, mp3, ogg).
inline bool EstGenreFichierAudio(int32_t kind) {
  return kind == kFichierWav || kind == kFichierAif || kind == kFichierMp3 || kind == kFichierOgg;
}

// Kind of the file at path, whose stream is open as the current stream (-1: none).
int32_t TypeDeFichier(const char* path);

// Loads the file (the open dialog when path is null or empty) by its kind (-1 detects
// it). False when nothing was loaded.
bool OnLoad(DocumentPartition* doc, const char* path, int16_t tuneIndex, bool interactive, int32_t kind,
            void* scriptData, bool keepInstrumentOutputs, bool fitWindow);
bool OnLoadSimple(DocumentPartition* doc, const char* path, bool interactive, int32_t kind, void* scriptData,
                  bool keepInstrumentOutputs);
bool FichierExiste(const char* path);
// Loads the file into the document with the warnings that a load can give switched off and
// the whole preference block as it was afterwards; false when nothing was loaded.
bool ChargeDocumentSansPrefs(DocumentPartition* doc, const char* path);
// Every instrument in use that has no samples of its own and whose sound the installed bank
// lacks takes the bank's nearest sound, and is reloaded on its staves.
void RechargeSonsManquants(PartitionHandle score);
// Whether a load adapts its instruments' sounds to the installed sound bank (on at start).
void SetSoundAdaptation(bool on);
bool GetSoundAdaptation();
// The document's folder id taken from the folder of its path (0 when it has none).
void NoteDossierDocument(DocumentPartition* doc);
// Loads the file (the open dialog for a null or empty path) into the document window, then
// finishes the window; false when nothing was loaded.
bool OuvreDocumentFichier(DocumentPartition* doc, const char* path);
// Finishes a document window after a load: its size (fitted when autoSize), title and zoom,
// through the shell's hook.
// With play, the score then plays (the "play after loading" of a tagged document).
void FinaliseOuvertureDocument(DocumentPartition* doc, bool autoSize, int16_t option, bool play);
// A reader asks for the document to play once its window is finished (OuvreDocumentFichier).
void DemandeLectureApresOuverture(DocumentPartition* doc);
// The view mode of an opened score from the preference "ForcerModePage": 1 the page view, 2
// the score view, any other value the score's own mode; set with its zoom.
void AppliqueModeVueForce(DocumentPartition* doc);

// Readers of the other formats, installed by the layers that own them. A probe says
// whether the file at path is of its kind; a reader loads it into the document.
typedef bool (*SondeFichier)(const char* path);
typedef bool (*LecteurFichier)(DocumentPartition* doc, const char* path, int16_t tuneIndex, bool interactive);
void InstalleLecteurFormat(int32_t kind, SondeFichier probe, LecteurFichier reader);

// Reads the native score of the file (made the current stream for the read when it is
// not) into the document; false on failure.
bool LitFichierPartitionDepuis(DocumentPartition* doc, FILE* file, int32_t quiet, int32_t alertsAllowed);
// Tests: a routine that stands for the native reader (null: the native reader).
void SetLecteurPartition(bool (*reader)(DocumentPartition* doc, FILE* file));

#include "engine/files/ArchivePartitions.h"
