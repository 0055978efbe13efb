/*
 * Gives a staff its voice parameters, finds the staves of the current score that carry lyrics, and
 * re-beams edited events. A link flag on an event ties it to the next one, so a group is a run of
 * linked events plus the unlinked one that closes it. Range widening and re-beaming both rest on
 * that rule, and re-beaming starts from the changed marks found on the events.
 */
#include "engine/stafftypes/PorteesChantees.h"

#include "engine/stafftypes/Ligatures.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr uint8_t kLiens = EvtChaine | EvtLigature;

bool Lie(PorteeHandle staff, int32_t i) {
  return (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].flags & kLiens) != 0;
}

bool Change(PorteeHandle staff, int32_t i) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].changed != 0;
}

// Past every linked event from i, and past the first unlinked one (at most the count).
int32_t FinGroupe(PorteeHandle staff, int32_t i) {
  int32_t n = (*staff)->eventCount;
  while (i < n && Lie(staff, i)) i++;
  // With links on events 3 and 4 only, i = 3 gives 6: event 5 closes the group though it has no
  // link flag itself.
  return i < n ? i + 1 : n;
}

bool AvecParoles(PorteeHandle staff) { return (*staff)->lyricsFlag != 0; }
}  // namespace

bool CreeParamVoixPortee(PorteeHandle staff) {
  if (staff == nullptr || !IsScoreKindDocument(staff)) return false;
  if ((*staff)->voiceParams != nullptr) return true;
  (*staff)->sung = 1;
  Handle params = IxelNewHandleClear(kTailleParamVoix, FourCC("vxcf"));
  if (params == nullptr) return false;
  (*staff)->voiceParams = params;
  // The copy comes first because the plainchant preset is then loaded into the same handle; the
  // other way round the copy would replace the preset.
  EngineCopieParamVoixCourante(params);
  if ((*staff)->kind == TypePorteePlainChant && EngineIsVoixParDefautChargee()) {
    PushPath("voix");
    VaDossierVoixVocalith();
    EngineChargeParamVoix(":Classical:Gregorian.prv", params);
    PopPath("voix");
  }
  (*staff)->voiceParamsMade = 1;
  return true;
}

int16_t NbPorteesAvecParoles(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 1;
  PartitionHandle score = doc->currentScore;
  int16_t n = 0;
  for (int16_t i = 0; (*score)->staves && i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    if (AvecParoles(s) && (*s)->kind != TypePorteeTempo && (*s)->origin == 0) n++;
  }
  return n;
}

PorteeHandle GetNiemePorteeChantee(DocumentPartition* doc, int16_t n) {
  if (doc == nullptr || doc->currentScore == nullptr || n < 0) return nullptr;
  PartitionHandle score = doc->currentScore;
  for (int16_t i = 0; (*score)->staves && i < (*score)->staffCount; i++) {
    PorteeHandle s = (*score)->staves[i];
    // n is decremented only once the other tests pass, so it counts matching staves alone. With n
    // = 1 the first match brings it to 0 and the second is returned.
    if (AvecParoles(s) && (*s)->origin == 0 && (*s)->kind != TypePorteeTempo && n-- == 0) return s;
  }
  return nullptr;
}

void ElargitPlageAuxGroupes(PorteeHandle staff, int32_t* first, int32_t* end) {
  if (staff == nullptr || first == nullptr || end == nullptr || (*staff)->events == nullptr) return;
  int32_t n = (*staff)->eventCount;
  int32_t f = *first, e = *end;
  if (f > n) f = n;
  if (f < 0) f = 0;
  if (e > n) e = n;
  int32_t i = f - 1;
  while (i >= 0 && Lie(staff, i)) i--;
  f = i + 1;
  if (e - 1 >= f) {
    // The end moves only when it would separate two events with the same start time, or when the
    // range is empty.
    if (e >= n || GetDebutEvenement(staff, e - 1) != GetDebutEvenement(staff, e)) {
      *first = f;
      *end = e;
      return;
    }
  }
  if (e < n) e = FinGroupe(staff, e);
  *first = f;
  *end = e;
}

void RelieLigaturesPortee(PorteeHandle staff, int32_t option) {
  if (staff == nullptr || (*staff)->events == nullptr) return;
  int32_t kind = (*staff)->kind;
  if (kind == TypePorteePlainChant || kind == TypePorteePianoRoll) return;
  int32_t n = (*staff)->eventCount;
  for (int32_t i = 0; i < n; i++) {
    if (!Change(staff, i)) continue;
    int32_t j = i;
    while (j + 1 < n && Change(staff, j + 1)) j++;
    int32_t h = j + 1;
    int32_t debut = i;
    while (debut > 0 && Lie(staff, debut - 1)) debut--;
    if (j < n - 1 && GetDebutEvenement(staff, j) == GetDebutEvenement(staff, h)) h = FinGroupe(staff, h);
    LigatureAutoPlage(staff, debut, h, true, true, option != 0);
    // Beaming may change the number of events, so the loop's bound is read again before the next
    // run is looked for.
    n = (*staff)->eventCount;
  }
}

void ActualiseVoixPortee(PorteeHandle staff, int32_t stems) { RelieLigaturesPortee(staff, stems); }
