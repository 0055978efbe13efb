// The transport palette ("Joue", 6001): play, pause, wind, play view, play range, loop,
// metronome, general volume and tempo knobs, karaoke, jukebox, rhythms and accompaniments of
// the front score. The play mode itself stays with the player (GetModeJoue, engine/playback);
// the score's flags stay in its records.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

// The item the dock's forward button presses (no item of the palette): wind forward.
constexpr int16_t kPalJoueForward = -2;

void InstallePaletteJoue();
// Item 2 to 14 into any rectangle of the current port (the user palettes' copies).
void DessineItemJoue(int16_t item, const Rect* r);

// Pause, resume or start the document (null: the front document).
void TogglePlayPause(DocumentPartition* doc);
// Called back once per tick of the wind loop: true while the mouse button is down.
typedef bool (*SuiviDefilement)(void* argument);
// The wind loop from the global point (the position window's top-left); forward or back.
void DefileLecture(DocumentPartition* doc, Point where, bool forward, SuiviDefilement suivi, void* argument);
// One pass of the wind: the position moves by the step (never below 0), then the step grows
// by 8 up to 20000. The new position.
int32_t PasDefilementLecture(DocumentPartition* doc, bool forward, int32_t* step);
// "measure/measures (m mn s sec)" of a play position, at most size - 1 bytes.
void TexteDefilementLecture(DocumentPartition* doc, int32_t position, char* out, int32_t size);
// Play item pressed for 10 ticks, then drawn again.
void FlashBoutonLecture();

// The document the palette shows (the front document as last seen; null when none).
DocumentPartition* GetDocumentPaletteJoue();
// Follows the front document (a busy one is not taken) and redraws every item.
void MetAJourPaletteJoue();
// The pause item's blink while the shown document is paused.
void IdlePaletteJoue();
int16_t EtatItemJoue(int16_t item);
bool SourisSurBoutonLecture();

// The score flags the palette shows, set from elsewhere: each setter redraws its item.
uint8_t GetMetronomeActif(DocumentPartition* doc);
void SetMetronomeActif(DocumentPartition* doc, uint8_t on);
int16_t GetModeSelectionLecture(DocumentPartition* doc);
void SetModeSelectionLecture(DocumentPartition* doc, int16_t mode);
// The score's loop switch (not the player's, engine/playback/Lecteur.h's SetBoucleLecture).
uint8_t GetBoucleLectureDocument(DocumentPartition* doc);
void SetBoucleLectureDocument(DocumentPartition* doc, uint8_t on);
void ActiveAccompagnements(DocumentPartition* doc);
void ActiveRythmes(DocumentPartition* doc);
void RedessineBoutonBoucle();
void RedessineBoutonPause();
void RedessineBoutonJoueVue();
void RedessineBoutonRythmes();
void RedessineBoutonAccompagnements();
void RedessineBoutonJukebox();

// The document's general volume 0..127.
int16_t GetVolumeGeneral(DocumentPartition* doc);
void VolumeGeneralModifie(DocumentPartition* doc);
// The knobs' actions: the general volume, and the base tempo with every tempo mark scaled.
void AppliqueVolumeBouton(DocumentPartition* doc, int32_t value);
void AppliqueTempoBouton(DocumentPartition* doc, int32_t value);
// Redraws the tempo knob when the document is the one shown.
void TempoAffiche(DocumentPartition* doc);
// Second-button drag of a 0..127 value (null: the document's general volume), 5 a move.
void RegleValeurBoutonDroit(DialogPtr dialog, int16_t item, DocumentPartition* doc, int16_t* value);
void DessineJaugeItem(DialogPtr dialog, int16_t item, int16_t value);

// The time slider ("TimeSlider", 6028): the front score's length and its play position on a
// bar 16 pixels high; a press in the bar plays from there. Follows the front document.
void InstallePaletteTimeSlider();
void MetAJourPaletteTimeSlider();
// The palette's update without drawing (the dock's copy): it follows the front document.
void MetAJourTimeSliderDock();

// The MIDI activity meter ("VuMetre", 6010): one bar per channel of the MIDI output, its
// program above and the channel numbers below. A refresh sinks every bar by one unit.
void InstallePaletteVuMetre();
// The MIDI output port the meter watches (-1 every port); a new one clears the programs shown.
void ChoisitPortVuMetre(int16_t port);
void RafraichitVuMetre(DialogPtr d);

// For tests: the clock the blink reads (null: TickCount).
void SetHorlogePaletteJoue(uint32_t (*clock)());
// The picture the pause item was last drawn with (0 none).
int16_t GetDernierePicturePause();
