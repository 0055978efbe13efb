#include "online/search/FenetreRecherche.h"
#include "app/palettes/ServicesDock.h"

#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "app/palettes/FenetresPalettes.h"

#include "app/palettes/TexteAide.h"
#include "app/prefs/DialoguePreferences.h"
#include "engine/editing/Editing.h"
#include "engine/editing/DialoguesPortee.h"
#include "jukebox/VuePartitionJukebox.h"

#include "toolkit/core/StateResets.h"

void AideItemPalette(int16_t paletteId, int16_t item, char* out, int32_t size) {
  const char* aide = GetAideItemPalette(paletteId, item);
  if (out == nullptr || size <= 0) return;
  std::strncpy(out, aide != nullptr ? aide : "", static_cast<size_t>(size) - 1);
  out[size - 1] = 0;
}

void AfficheAideBrute(const char* text) { AfficheAideTexte(text, true, false); }

void OuvrePreferencesPage(const char* page) { DialoguePreferencesOnglet(page); }

int32_t SaisitNombreDansRect(const Rect* r, int32_t value, int32_t minimum, int32_t maximum) {
  const int16_t depart = static_cast<int16_t>(std::clamp<int32_t>(value, 20, 200));
  return std::clamp<int32_t>(SaisitEchelleNote(r, depart), minimum, maximum);
}

int16_t GetTailleNotes() { return GetEchelleNotePalette(); }

void SetTailleNotes(int16_t size) { SetEchelleNotePalette(size); }

void OuvreReglagesMetronome(DocumentPartition* doc) { DialogueMetronome(doc); }

void OuvreReglagesNolet() { EditeRatioDuree(); }

bool EstFenetreRecherche(WindowPtr window) { return EstFenetreRechercheEnLigne(window); }

namespace {
std::mutex gVerrouEntreeNotes;
AppelsEntreeNotes gAppelsEntreeNotes;
void ResetAppelsEntreeNotes() {
  std::lock_guard<std::mutex> l(gVerrouEntreeNotes);
  gAppelsEntreeNotes = AppelsEntreeNotes{};
}
[[maybe_unused]] const bool kAppelsEntreeNotesReset = RegisterStateReset(StateLayer::kUpper, ResetAppelsEntreeNotes);
}  // namespace

void NoteOnClavierJukebox(int16_t instrument, int16_t pitch, int16_t velocity) {
  JukeboxNoteClavierOn(instrument, pitch, velocity);
}

void NoteOffClavierJukebox(int16_t instrument, int16_t pitch) { JukeboxNoteClavierOff(instrument, pitch, false); }

// Least form: no MIDI input path takes the palettes' notes yet: the events are recorded.
void TraiteEvenementMidiEntrant(uint8_t status, uint8_t data1, uint8_t data2, int16_t source) {
  std::lock_guard<std::mutex> l(gVerrouEntreeNotes);
  ++gAppelsEntreeNotes.evenementsMidi;
  gAppelsEntreeNotes.dernierStatut = status;
  gAppelsEntreeNotes.derniereDonnee1 = data1;
  gAppelsEntreeNotes.derniereDonnee2 = data2;
  gAppelsEntreeNotes.derniereSource = source;
}

AppelsEntreeNotes GetAppelsEntreeNotes() {
  std::lock_guard<std::mutex> l(gVerrouEntreeNotes);
  return gAppelsEntreeNotes;
}
