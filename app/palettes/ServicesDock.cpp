#include "app/palettes/ServicesDock.h"

#include "app/palettes/TexteAide.h"
#include "app/prefs/DialoguePreferences.h"
#include "engine/editing/Editing.h"

#include "toolkit/core/StateResets.h"

namespace {

struct EtatServicesDock {
  int16_t tailleNotes = 100;
};
EtatServicesDock gServices;
void ResetServicesDock() { gServices = EtatServicesDock{}; }
const bool kServicesDockReset = RegisterStateReset(StateLayer::kUpper, ResetServicesDock);

}  // namespace

// Least form: no palette help texts and no help balloon.
void AideItemPalette(int16_t, int16_t, char* out, int32_t size) {
  if (out != nullptr && size > 0) out[0] = 0;
}

// Least form: no palette help texts and no help balloon.
void AfficheAideBrute(const char* text) { AfficheAideTexte(text, true, false); }

void OuvrePreferencesPage(const char* page) { DialoguePreferencesOnglet(page); }

// Least form: no number field; the value stays.
int32_t SaisitNombreDansRect(const Rect*, int32_t value, int32_t, int32_t) { return value; }

// Least form: the note size is a stored value, 100 at start.
int16_t GetTailleNotes() { return gServices.tailleNotes; }

// Least form: the note size is a stored value, 100 at start.
void SetTailleNotes(int16_t size) { gServices.tailleNotes = size; }

void OuvreReglagesMetronome(DocumentPartition* doc) { DialogueMetronome(doc); }

// Least form: the tuplet dialog is missing; nothing opens.
void OuvreReglagesNolet() {}

// Least form: no online search window, false.
bool EstFenetreRecherche(WindowPtr) { return false; }
