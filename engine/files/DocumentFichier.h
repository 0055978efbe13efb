// The native score file outside the score records: signatures, version word,
// compression switch, preview block, the document record and the end signature.
#pragma once

#include <cstdint>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"

struct PortRecord;

constexpr int16_t kMaxPartitionsDocument = 1000;  // scores a document record may hold

// A page setup of the document (the five of ChampsFichierDocument::pageSetups).
struct ReglagesPageDocument {
  float Scale;
  int16_t LeftMargin, TopMargin, RightMargin, BottomMargin;
  int16_t FirstBar, LastBar;
  uint8_t InfosOnFirstPage;
  uint8_t addFlags;  // bit 0 AddLyrics, bit 1 AddChordDiagrams, bit 2 AddStavesChordGrid
  uint8_t AddChordGrid, PrintRuler, PrintChordGrid, PrintRythmsMatrix, PrintAccompanimentsMatrix, DontCutStaffGroup;
  uint8_t JustifyBars;
  uint8_t multiFlags;  // bit 0 MultiRestBar, bit 1 MultiRepeatBar
  uint8_t JumpAndTargetOnAllStaves;
  uint8_t clefFlags, emptyStaffFlags, justifyFlags, groupFlags;
  uint8_t ReservedPages, NumberOfMultiRestBar;
  int16_t DistanceBetweenGroup;
  TroisTextes BottomPageHeader, TopPageHeader;
  int16_t FirstGroupOffset;
  int32_t PaperOrientation;
  uint8_t NumberOfColumns;
};

// Reads the open stream's file signature, then the document; false on failure (alert
// 443 for an unknown signature when alerts are allowed). quiet: old-file conversions
// take their default answer.
bool LitFichierPartition(DocumentPartition* doc, bool quiet, bool alertsAllowed, bool fitWindow);
// Everything after the file signature.
bool LitDocumentPartition(DocumentPartition* doc, bool quiet, bool alertsAllowed, bool fitWindow);

void WriteTitre(const TitreDocument* title);
bool ReadTitre(TitreDocument* title);
void WritePageSetup(const ReglagesPageDocument* setup);
void ReadPageSetup(ReglagesPageDocument* setup);
// The document's page setups, made with their defaults when it has none; null when memory runs out.
ReglagesPageDocument* GetReglagesPageDocument(DocumentPartition* doc);
// The five page setups of a new document with their defaults (kinds 0, 1, 2, 3 and 5) and the
// styles and placements of its title, composer and remarks texts; before a document is read too.
void InitReglagesPageDocument(DocumentPartition* doc);
// Page setup `kind` (0 to 4 in stored order) of the document as the page layout reads it;
// false when the kind is out of range or memory runs out.
bool GetPageSetupDocument(DocumentPartition* doc, int32_t kind, PageSetup* out);
// Stores a page setup of that kind back into the document's record (the header texts and
// styles, not their margins and rules, which the stored record does not hold).
bool SetPageSetupDocument(DocumentPartition* doc, int32_t kind, const PageSetup* setup);

// The first page drawn into a size x size offscreen and serialised; null when none can be made.
Handle MakeNativePreview(DocumentPartition* doc, int16_t size);
// Off, a save writes an empty preview block (on by default); returns the previous setting.
bool SetApercuNatif(bool on);
// The preview block of a native file of version 39264 or later ('sdat'); null when it has none.
Handle ReadNativePreview(const char* path);
// The title of a native score file or of a staff file, read alone (title: size bytes, empty
// when it has none); false for other files or when it cannot be read.
bool LitTitreFichier(const char* path, char* title, int32_t size);
// The preview picture stored in a native score file as a new 32-bit offscreen (DisposePort);
// null for other files or when none is stored.
PortRecord* ReadScorePreviewPicture(const char* path);

// Records one activity (a user event, an edit, a save), with the document or null: the time
// since the previous one adds to the use times unless it is above 179999 ms (the user was
// away), and to the running time in every case. Returns the clock (ms).
int64_t CompteTempsUtilisation(DocumentPartition* doc);
// The running and use totals in seconds (either may be null); they are set when the
// usage-time file is read.
void GetTempsCumules(uint32_t* running, uint32_t* use);
void SetTempsCumules(uint32_t running, uint32_t use);
// Sets the two counters (ms) and keeps the last activity, whose time still adds to the running time.
void SetCompteursTemps(int64_t runningMs, int64_t useMs);
// The clock of the counters (ms, above 0); null for the steady clock.
void SetHorlogeUtilisation(int64_t (*clock)());
int32_t ResetTempsUtilisation();
