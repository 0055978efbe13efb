/*
 * Gives the dock short calls into the help, preferences, note size and search code, most of them
 * plain forwards. The larger part relays played notes to on-screen keyboards: the NoteOn, NoteOff
 * and release calls only pack an event and queue it through Enfile. AppliqueTouchesJouees later
 * takes the queue, and Applique sends each event to the palette, the player strip or the jukebox
 * according to its target. A separate record of incoming MIDI events has its own mutex and takes
 * no part in that queue.
 */
#include "online/search/FenetreRecherche.h"
#include "app/palettes/ServicesDock.h"

#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/PaletteClavier.h"

#include "app/palettes/TexteAide.h"
#include "app/prefs/DialoguePreferences.h"
#include "engine/editing/Editing.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/playback/TouchesJouees.h"
#include "jukebox/VuePartitionJukebox.h"
#include "player/EmbeddedPlayer.h"

#include "toolkit/core/StateResets.h"

// A null out or a size of zero or less writes nothing. strncpy adds no terminator when the text
// fills its limit, so the last byte is set by hand.
void AideItemPalette(int16_t paletteId, int16_t item, char* out, int32_t size) {
  const char* aide = GetAideItemPalette(paletteId, item);
  if (out == nullptr || size <= 0) return;
  std::strncpy(out, aide != nullptr ? aide : "", static_cast<size_t>(size) - 1);
  out[size - 1] = 0;
}

void AfficheAideBrute(const char* text) { AfficheAideTexte(text, true, false); }

void OuvrePreferencesPage(const char* page) { DialoguePreferencesOnglet(page); }

int32_t SaisitNombreDansRect(const Rect* r, int32_t value, int32_t minimum, int32_t maximum) {
  // The start is clamped before it is narrowed, so 70000 starts at 200 instead of wrapping. The
  // caller's bounds apply only to the result, and minimum must not exceed maximum.
  const int16_t depart = static_cast<int16_t>(std::clamp<int32_t>(value, 20, 200));
  return std::clamp<int32_t>(SaisitEchelleNote(r, depart), minimum, maximum);
}

int16_t GetTailleNotes() { return GetEchelleNotePalette(); }

void SetTailleNotes(int16_t size) { SetEchelleNotePalette(size); }

void OuvreReglagesMetronome(DocumentPartition* doc) { DialogueMetronome(doc); }

void OuvreReglagesNolet() { EditeRatioDuree(); }

bool EstFenetreRecherche(WindowPtr window) { return EstFenetreRechercheEnLigne(window); }

namespace {
// Held for each write, read and reset of gAppelsEntreeNotes.
std::mutex gVerrouEntreeNotes;
AppelsEntreeNotes gAppelsEntreeNotes;
void ResetAppelsEntreeNotes() {
  std::lock_guard<std::mutex> l(gVerrouEntreeNotes);
  gAppelsEntreeNotes = AppelsEntreeNotes{};
}
// The constant exists so that its initialisation registers the reset at program start.
[[maybe_unused]] const bool kAppelsEntreeNotesReset = RegisterStateReset(StateLayer::kUpper, ResetAppelsEntreeNotes);
}  // namespace

namespace {
// The keyboards a played note lights: the jukebox's score view, and the strip of the player
// that plays (while the jukebox shows none).
// The virtual keyboard palette, whose notes go on to the jukebox's keyboard.
constexpr int8_t kCibleJukebox = 0, kCibleLecteur = 1, kCibleClavierVirtuel = 2;

void Enfile(GenreToucheJouee genre, int8_t cible, int16_t instrument, int16_t canal, int16_t pitch, int16_t velocity) {
  ToucheJouee t;
  t.genre = genre;
  t.cible = cible;
  t.instrument = instrument;
  t.canal = canal;
  t.pitch = pitch;
  t.velocite = velocity;
  EnfileToucheJouee(t);
}

// Both conditions are tested when the event is applied, not when it was queued. Without a playing
// player, or with the jukebox keyboard visible, the event is dropped.
void AppliqueLecteur(const ToucheJouee& t) {
  PlayerInstance* p = GetPlayerJouant();
  if (p == nullptr || IsJukeboxClavierVisible()) return;
  if (t.genre == GenreToucheJouee::kEnfoncee)
    NoteOnClavierPlayer(p, t.instrument, t.pitch, t.velocite, t.canal);
  else if (t.genre == GenreToucheJouee::kRelachee)
    NoteOffClavierPlayer(p, t.instrument, t.pitch, false);
  else
    RazClavierPlayer(p);
}

// The palette handles the key first, and its answer decides whether the jukebox follows: on false
// the jukebox keyboard is left as it was.
void AppliqueClavierVirtuel(const ToucheJouee& t) {
  if (t.genre == GenreToucheJouee::kEnfoncee) {
    if (ToucheEnfonceePalette(t.instrument, t.pitch, 255, 0, false)) JukeboxNoteClavierOn(t.instrument, t.pitch, t.velocite);
  } else if (t.genre == GenreToucheJouee::kRelachee) {
    if (ToucheRelacheePalette(t.instrument, t.pitch, false)) JukeboxNoteClavierOff(t.instrument, t.pitch, false);
  } else if (TouchesRelacheesPalette(t.instrument)) {
    JukeboxRazClavier();
  }
}

void Applique(const ToucheJouee& t, void*) {
  if (t.cible == kCibleClavierVirtuel) {
    AppliqueClavierVirtuel(t);
    return;
  }
  // An event for all targets passes through three steps: palette keys released with -1, then the
  // player strip, then the jukebox.
  if (t.cible == kToutesCibles) TouchesRelacheesPalette(-1);
  if (t.cible == kCibleLecteur || t.cible == kToutesCibles) AppliqueLecteur(t);
  if (t.cible != kCibleJukebox && t.cible != kToutesCibles) return;
  if (t.genre == GenreToucheJouee::kEnfoncee)
    JukeboxNoteClavierOn(t.instrument, t.pitch, t.velocite);
  else if (t.genre == GenreToucheJouee::kRelachee)
    JukeboxNoteClavierOff(t.instrument, t.pitch, false);
  else
    JukeboxRazClavier();
}
}  // namespace

// The channel is queued as 0 because Applique hands none to the jukebox.
void NoteOnClavierJukebox(int16_t instrument, int16_t pitch, int16_t velocity) {
  Enfile(GenreToucheJouee::kEnfoncee, kCibleJukebox, instrument, 0, pitch, velocity);
}

void NoteOffClavierJukebox(int16_t instrument, int16_t pitch) {
  Enfile(GenreToucheJouee::kRelachee, kCibleJukebox, instrument, 0, pitch, 0);
}

void RazClavierJukebox() { Enfile(GenreToucheJouee::kToutesRelachees, kCibleJukebox, 0, 0, 0, 0); }

void NoteOnClavierLecteur(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity) {
  Enfile(GenreToucheJouee::kEnfoncee, kCibleLecteur, instrument, channel, pitch, velocity);
}

void NoteOffClavierLecteur(int16_t instrument, int16_t channel, int16_t pitch) {
  Enfile(GenreToucheJouee::kRelachee, kCibleLecteur, instrument, channel, pitch, 0);
}

void NoteOnClavierJoue(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity) {
  Enfile(GenreToucheJouee::kEnfoncee, kCibleClavierVirtuel, instrument, channel, pitch, velocity);
}

void NoteOffClavierJoue(int16_t instrument, int16_t channel, int16_t pitch) {
  Enfile(GenreToucheJouee::kRelachee, kCibleClavierVirtuel, instrument, channel, pitch, 0);
}

// The palette is asked about this instrument alone, but when it answers true the jukebox keyboard
// is cleared whole.
void RelacheClavierJoue(int16_t instrument) {
  Enfile(GenreToucheJouee::kToutesRelachees, kCibleClavierVirtuel, instrument, 0, 0, 0);
}

int32_t AppliqueTouchesJouees() { return PrendTouchesJouees(Applique, nullptr); }

// Least form: no MIDI input path takes the palettes' notes yet: the events are recorded.
void TraiteEvenementMidiEntrant(uint8_t status, uint8_t data1, uint8_t data2, int16_t source) {
  // One lock covers the count and the four fields, so a reader can't get the count of one event
  // with the bytes of another.
  std::lock_guard<std::mutex> l(gVerrouEntreeNotes);
  ++gAppelsEntreeNotes.evenementsMidi;
  gAppelsEntreeNotes.dernierStatut = status;
  gAppelsEntreeNotes.derniereDonnee1 = data1;
  gAppelsEntreeNotes.derniereDonnee2 = data2;
  gAppelsEntreeNotes.derniereSource = source;
}

// The copy is made before the lock is released, so the caller can read it without locking.
AppelsEntreeNotes GetAppelsEntreeNotes() {
  std::lock_guard<std::mutex> l(gVerrouEntreeNotes);
  return gAppelsEntreeNotes;
}
