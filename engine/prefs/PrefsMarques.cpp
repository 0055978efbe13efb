/*
 * Fills in the placement of mark records from the general settings' mark table, treating
 * microtonal accidentals by rule instead, and holds the process-wide grace-note defaults that are
 * copied into slots. The mark functions change the record in place and leave it alone when its
 * type is neither in the table nor an accidental.
 */
#include "engine/prefs/PrefsMarques.h"

#include "engine/score/Microtons.h"
#include "engine/score/ReglagesGeneraux.h"

namespace {

constexpr uint8_t kOrigineDePreference = 16;
constexpr uint8_t kHampeDePreference = 2;

// The horizontal offset of an accidental: minus the integer part of its width.
int8_t DecalageAlteration(int32_t number) {
  return static_cast<int8_t>(-static_cast<int32_t>(LargeurAlteration(number - 1000)));
}

const PlacementMarque* Preference(int32_t number) {
  return number >= 0 && number < kNbMarquesPref ? &ReglagesGeneraux().Marques[number] : nullptr;
}

}  // namespace

void ResoutPlacementMarque(MarqueRecord* mark) {
  if (mark == nullptr) return;
  const bool alteration = IsIdMicrotonal(mark->Type);
  const PlacementMarque* p = Preference(mark->Type);
  if (!alteration && p == nullptr) return;
  // 16 and 2 mean "use the preference", so a record with another origin or stem value keeps it.
  // Past the return above, p is null only for an accidental, and those branches never read it.
  if (mark->Origin == kOrigineDePreference) {
    if (alteration) {
      mark->Origin = 32;
      mark->XOffset = DecalageAlteration(mark->Type);
    } else {
      mark->Origin = p->MarkOrigine;
    }
  }
  if (mark->AlongStemDirection == kHampeDePreference) mark->AlongStemDirection = alteration ? 0 : p->MarkStem;
}

void AppliqueDecalageMarque(MarqueRecord* mark) {
  if (mark == nullptr) return;
  if (IsIdMicrotonal(mark->Type)) {
    mark->YOffset = 0;
    mark->XOffset = DecalageAlteration(mark->Type);
    return;
  }
  const PlacementMarque* p = Preference(mark->Type);
  if (p == nullptr) return;
  // Only the low byte is kept and it is read as signed: a table value of 250 gives -6.
  mark->XOffset = static_cast<int8_t>(p->MarkX & 0xFF);
  mark->YOffset = static_cast<int8_t>(p->MarkY & 0xFF);
}

namespace {
PreferencesAppogiatures gAppogiatures;
}  // namespace

const PreferencesAppogiatures& GetPreferencesAppogiatures() { return gAppogiatures; }
void SetPreferencesAppogiatures(const PreferencesAppogiatures& p) { gAppogiatures = p; }
void ResetPreferencesAppogiatures() { gAppogiatures = PreferencesAppogiatures{}; }

void CopiePreferencesAppogiatures(ObjetPortee* o) {
  if (o == nullptr) return;
  o->GraceNoteStdPlayDuration = gAppogiatures.dureeJeu;
  o->GraceNoteStdDisplayDuration = gAppogiatures.dureeAffichage;
  o->IsGraceNoteBeamHorizontal = gAppogiatures.ligatureHorizontale;
  o->IsGraceNoteSlur = gAppogiatures.liaison;
  o->IsGraceNoteCrossAlone = gAppogiatures.barreeSeule;
}
