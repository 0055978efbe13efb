// The list choosers of a neck (dialog 1090) and of the sound bank the score's sampled
// instruments play from (dialog 1098).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/score/PorteeOps.h"

// One row of the neck chooser: the neck's key (4000 for the piano) and the row's text.
struct LigneManche {
  int32_t key;
  std::string texte;
};
// The rows: "Piano" first with `piano`, then every neck of at most 6 strings, "> name" when the
// chord library holds its diagrams, "  name" otherwise.
std::vector<LigneManche> LignesChoixManche(bool piano);
// Dialog 1090 on those rows, the current key selected: the chosen key, -1 on Cancel.
int32_t ChoisitManche(int32_t current, bool piano);

// The bank a sampled sound number plays from; -1 for a sound that is not sampled.
int16_t BanqueDuSon(int32_t sound);
typedef void (*AppliqueBanqueProc)(PartitionHandle score, int16_t bank);
// Dialog 1098 over the sound banks, the one of number `current` selected (banks not installed
// in blue); item 3 ("Apply", hidden without `apply`) and OK hand the selected bank to `apply`.
// The last selected bank, -1 on Cancel.
int16_t ChoisitBaseSons(PartitionHandle score, int16_t current, AppliqueBanqueProc apply);
// Fills the open bank list again after the banks changed, the current bank kept selected.
void RafraichitListeBases();
// The command: the bank of the first sampled instrument chosen and applied, in one undo step
// taken back on Cancel. Nothing without a sampled instrument.
void CommandeBaseSons(DocumentPartition* doc);
// The drum-kit chooser on the document: the kit of its first drum instrument chosen and set on
// every drum instrument in one undo step (the chooser over the kits of CommandeBaseSons).
void DialogueKitBatterie(DocumentPartition* doc);
// The drum kit `kit` on every used drum instrument (drum sounds are numbered by kit as sampled
// sounds are by bank: the move of AppliqueBaseSons).
void ChangeKitBatterie(PartitionHandle score, int16_t kit);

// The cells of the two-folder file chooser: for each folder (the first marked ' ', the second
// '*'; an id of 0 is skipped) every "*.extension" file whose name is longer than 2 characters,
// as mark, folder path (ending with '/') and name. The current folder is kept.
std::vector<std::string> FichiersDossiers(const char* extension, PaireDossier first, PaireDossier second);
// Dialog 1155 over those files in cells 128 pixels wide (title message `titleMessage` when
// above 0; each file with icon `icon`, icon + 1 while selected): true with the chosen file's
// path (without its mark) in out (size bytes); false on Cancel, without files, or when the
// path does not fit.
bool ChoisitFichierDossiers(const char* extension, PaireDossier first, PaireDossier second, int16_t icon,
                            int16_t titleMessage, char* out, size_t size);
