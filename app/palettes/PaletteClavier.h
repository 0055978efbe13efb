// The keyboard palette ("Clavier", 6011): a piano keyboard whose keys light while their notes
// sound and enter notes when pressed, its settings file and the note hooks of the sound
// outputs (safe from the playback timer task).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/drawing/ClavierVirtuel.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

void InstallePaletteClavier();
// The instrument popup's menu id.
constexpr int16_t kMenuCibleClavier = 310;

// "VirtualKeyboardv2.cfg": 20 bytes, little-endian, magic 5474 and version 1.
constexpr size_t kTailleFichierClavier = 20;
constexpr uint16_t kMagicFichierClavier = 5474;
struct ReglagesClavier {
  int16_t premiereOctave;
  int16_t nbOctaves;
  int16_t etiquettes;
  int16_t couleursPropres;
  int32_t couleur1;
  int32_t couleur2;
};
void CodeReglagesClavier(const ReglagesClavier& r, uint8_t out[kTailleFichierClavier]);
// False for a short file, a foreign magic or a later version; the first octave comes back
// within 0..9, the octave count at least 1.
bool DecodeReglagesClavier(const uint8_t* data, size_t size, ReglagesClavier* out);

// The layout of the window for the rectangle r (height 70..180, width at least 380): items 2
// (the keys) to 8, and whether the option items 6 to 8 are shown (width 500 and up).
struct DispositionClavier {
  Rect items[9];
  int16_t largeur, hauteur;
  bool options;
};
void DisposeClavierRects(const Rect* r, bool strip, DispositionClavier* out);

// One pass of the lit keys at play position `position` and tick `now`: pressed keys light,
// settle in 30 ticks, fade out in 30 once released (or past their timed end).
void AvanceTouchesClavier(Clavier* keyboard, int32_t position, int32_t now);
// Lights the key of pitch from start (timed end 0: until its note-off): the slot, -1 outside
// the keys, kEtatsClavier when every slot is taken (reported on standard output).
int16_t NoteOnClavier(Clavier* keyboard, int16_t pitch, int16_t instrument, uint8_t fingering, int32_t colour,
                      int32_t start, int32_t timedEnd);

// The sound outputs' hooks: they act while the palette is open and the instrument is the
// keyboard's (or it shows them all).
void NoteOnClavierVirtuel(int16_t instrument, void* staff, int16_t channel, int16_t pitch, int16_t velocity,
                          uint8_t fingering, int32_t colour, bool flash);
void NoteOffClavierVirtuel(int16_t instrument, void* staff, int16_t channel, int16_t pitch, bool immediate,
                           int32_t time);
// The palette's keys alone, on the main thread (the notes a play queued are handed here): false
// while the keyboard is suspended, and for the release of every key while it takes no part.
bool ToucheEnfonceePalette(int16_t instrument, int16_t pitch, uint8_t fingering, int32_t colour, bool flash);
bool ToucheRelacheePalette(int16_t instrument, int16_t pitch, bool immediate);
bool TouchesRelacheesPalette(int16_t instrument);
// The playing indicator, for the target (or a negative instrument).
void SetVoyantClavierVirtuel(int16_t instrument, void* staff, bool on);
void RelacheToutesTouchesClavier(void* staff, int16_t instrument);
// Before a document is freed: the keyboard stops following it.
void OublieDocumentClavier(DocumentPartition* doc);
void SuspendClavierVirtuel();
void RepriseClavierVirtuel();
// The palette's keyboard record.
Clavier* GetClavierPalette();
// The open palette's keys laid out again (after the computer keyboard's octave shift changed).
void RedisposeClavierVirtuel();

// Any keyboard record (the scripts' keyboards): the key of pitch lit from the play position
// (or at once), for `duration` ticks (negative: until its note-off), in the given state: the
// slot, -1 outside the keys, kEtatsClavier when every slot is taken.
int16_t SetNoteOnClavier(Clavier* keyboard, int16_t instrument, int16_t pitch, int16_t velocity, uint8_t fingering,
                         int32_t colour, bool fromPlayPosition, int32_t duration, int32_t state);
bool IsNoteOnClavier(const Clavier* keyboard, int16_t pitch);
// Releases the key's slots (immediate: each fades now, else the held ones end); the last slot
// touched, -1 when none.
int16_t SetNoteOffClavier(Clavier* keyboard, int16_t pitch, bool immediate);
// The rectangle erased in dark grey and every key drawn at rest.
void DessineClavierDansRect(const Rect* rect, const Clavier* keyboard);
// The instrument shown (-1 all).
int16_t GetCibleClavier();

// The pitches of the chord sounding at the time on the staff (from its first note, rests
// left out); their count.
int16_t HauteursAccordAvant(PorteeHandle staff, int32_t time, int16_t* pitches, int16_t max);
// The staff's instrument is the score's instrument n.
bool UtiliseInstrument(PartitionHandle score, PorteeHandle staff, int16_t n);
// The staff plays the score's instrument n (both play switches on).
bool JoueInstrument(PartitionHandle score, PorteeHandle staff, int16_t n);
// The instruments the target popup offers: not drum kits and some staff's instrument, muted
// or not, in order.
int16_t InstrumentsJouesClavier(PartitionHandle score, int16_t* out, int16_t max);
// An instrument's popup line: "???" for an empty name, the menu's special characters blanked.
void NomMenuInstrumentClavier(const char* name, char* out, size_t size);
