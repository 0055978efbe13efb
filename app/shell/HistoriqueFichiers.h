// The undo history kept between runs: the units block that holds a document's 64 undo slots,
// inside its native score file or in a history file of the user's History folder, and the
// purge of history files by age.
#pragma once

#include <cstdint>

constexpr int16_t kMarqueUnits = 5474;  // 0x1562
constexpr int16_t kVersionUnits = static_cast<int16_t>(39264);
constexpr int16_t kSlotsUnits = 64;

// Where a save keeps the history, and when history files go.
enum : int16_t { kHistoriqueAucun = 0, kHistoriqueIntegre = 1, kHistoriqueSepare = 2 };
enum : int16_t { kPurgeJamais = 0, kPurgeApresJours = 1, kPurgeALaSortie = 2 };
struct PreferencesHistorique {
  int16_t mode = kHistoriqueSepare;
  int16_t purge = kPurgeApresJours;
  int32_t jours = 60;  // nbDaysBeforeDeleteUnitsPreserve
};
void SetPreferencesHistorique(const PreferencesHistorique& p);
PreferencesHistorique GetPreferencesHistorique();

// Writes the document's units block to the current stream; true.
bool SauveUnitsPreserve(DocumentPartition* doc);
// Reads a units block from the current stream into the document's slots (embedded: inside a
// native score file). False for a refused marker or damaged data (the slots read before
// stay); a saved index outside the ring clears the history.
bool ChargeUnitsPreserve(DocumentPartition* doc, bool embedded);

// The history file's name for the document ("%s_%08x.data.history" from its file name and
// stamp) into out (size bytes); false when the document has no file name.
bool NomFichierHistorique(DocumentPartition* doc, char* out, int32_t size);
// Writes the history file: the document's id and save count, then the units block. A file
// that cannot be written is deleted and the failure logged; false then.
bool WriteUndoHistoryFile(DocumentPartition* doc);
// Reads the history file back when its id and save count are the document's; false when the
// document has no stamp or id, the file is missing or belongs to another file.
bool ReadUndoHistoryFile(DocumentPartition* doc);

// Deletes the history files modified at or before date (seconds since 1970; 0 every one)
// whose time reads above 0; true when one was deleted.
bool DeleteUndoHistoryFileFromDate(int64_t date);
// The same when the History folder exists; false otherwise.
bool DeleteUndoHistoryFilesBefore(int64_t date);
bool HasUndoHistoryFiles();
// At engine start: the purge by age (purge mode 1), and the purge at exit registered.
void InitUndoHistoryPurge();
void PurgeUndoHistoryAtExit();

// The engine's file hooks for the history, installed with the shell's hooks.
void InstalleRappelsHistoriqueFichiers();
