// The jukebox playing its list: one entry after another in list order or shuffled, the
// repeat, intro (15 seconds) and pause options, and the idle step that moves on at each
// score's end. The window's title of the list.
#pragma once

#include <cstddef>
#include <cstdint>

struct DocumentPartition;

constexpr uint32_t kTicksIntroJukebox = 900;

// Starts playing (a random unplayed entry in shuffle mode, else the selection); false when no
// entry's file was found.
bool JukeboxJoue();
void JoueEntreeJukebox(int16_t index);
void JukeboxSuivant();
void JukeboxPrecedent();
// Stops the playing entry; false when none played.
bool StoppeJukebox();
// The idle step: the next entry at the end of a score (or of its intro), after the pause.
void IdleJukeBox();
// Selects the entry (clamped to the list); true when an entry was playing (it is stopped).
bool SelectionneEntreeJukebox(int16_t index);
// The same for the score player (its instance and list are the jukebox's own).
struct PlayerInstance;
struct JukeboxList;
void SelectionneEntreeJukeboxLecteur(PlayerInstance* player, JukeboxList* list, int16_t index);
DocumentPartition* GetDocumentJoueJukebox();
// Nothing while the window is closed; the document is the jukebox's to close from then on.
void SetDocumentJoueJukebox(DocumentPartition* doc);
// The seconds the pause countdown has left, -1 when none runs.
int32_t GetDecompteJukebox();
// "name" (or "folder/name" with the full-title preference), the untitled name without a
// file; " \xE2\x9C\x93" appended while the list is modified.
void TitreJukebox(char* out, size_t size);
bool IsJukeboxModifie();
int16_t SetJukeboxModifie(bool modified);
