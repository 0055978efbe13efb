// Batch processing of the jukebox's list (dialog 1144): chosen groups of settings copied from
// a model score into every listed score, each then saved in place. Main thread only.
#pragma once

#include <cstdint>

struct DocumentPartition;

constexpr int16_t kDialogueLotJukebox = 1144;

// The ticked items of the dialog: 5 to 20 the setting groups, 21 export, 22 save, 23 print.
struct OptionsLotJukebox {
  bool groups[24];
};

// OK may be chosen: a model is loaded and export or save is ticked, or print is not.
bool OKPermisLotJukebox(bool model, const OptionsLotJukebox& options);
// The style of the model's first staff in use goes to every staff of the target: kind 1 and 2
// the lyric and chord-name lines (restyled); kind 0 the font, size and face of its first free
// text to every free text.
void CopieReglagesPortees(DocumentPartition* model, DocumentPartition* target, int16_t kind);
// The ticked groups copied from the model into the target, in the table's order.
void CopieGroupesLotJukebox(DocumentPartition* model, DocumentPartition* target, const OptionsLotJukebox& options);
// Every entry of the list loaded, given the groups and saved in place (a save-protected score
// warned about and left as it is on disk); the number of scores saved.
int16_t ExecuteLotJukebox(DocumentPartition* model, const OptionsLotJukebox& options);
// The dialog, then the processing when confirmed.
void TraitementParLotJuke();
