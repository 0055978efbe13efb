// Swing and random timing of the selected notes, and dialog 1097.
#include "engine/tools/fit/Swing.h"

#include <algorithm>
#include <cstdlib>

#include "engine/editing/Editing.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/score/AccesEvenements.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BlocageMaj.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

constexpr int32_t kNoire = 40320;
constexpr int32_t kCroche = 20160;

// The presets stay consecutive because their number less kItemPreset0 indexes kPresets; the image
// sits just before them because button icons are counted from it.
enum : int16_t {
  kItemOK = 1, kItemAnnuler = 2, kItemSwing = 3, kItemImage = 4, kItemPreset0 = 5, kItemPreset4 = 9,
  kItemEcart = 10, kItemCadre1 = 11, kItemCadre2 = 12,
};
constexpr int16_t kDialogueSwing = 1097;
constexpr int16_t kIconeBouton0 = 307;
constexpr int16_t kPresets[5] = {0, 25, 34, 50, 75};

// The knobs' values kept from one opening to the next.
struct MemoireSwing {
  int16_t swing = 0;
  int16_t ecart = 0;
};
// Apart from the registered reset, written only on OK, so a cancelled dialog leaves the earlier
// values for the next opening.
MemoireSwing gMemoire;
void ResetMemoireSwing() { gMemoire = MemoireSwing{}; }
[[maybe_unused]] const bool kMemoireSwingReset = RegisterStateReset(StateLayer::kEngine, ResetMemoireSwing);

// True on a quarter boundary, 0 included. Callers add an eighth first to ask for the middle of a
// beat: 20160 + 20160 passes, 10080 + 20160 does not.
bool Multiple(int64_t t) { return t % kNoire == 0; }

void DessineBoutonSwing(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  DessineBouton(&r, static_cast<int16_t>(kIconeBouton0 + item - kItemImage), false, true);
}

}  // namespace

int32_t GetDecalageMesure(PartitionHandle score, PorteeHandle staff, int32_t n) {
  const int32_t debut = GetDebutEvenement(staff, n);
  // A negative measure index counts as measure 0.
  return debut - GetTempsDebutMesure(score, std::max(GetMesureAtTemps(score, debut), 0));
}

int32_t SwingEvenement(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  const ValeurSwing* v = static_cast<const ValeurSwing*>(value);
  if (staff == nullptr || v == nullptr || v->score == nullptr || n < 0 || n >= acces_evenements::Nb(staff)) return 0;
  EngineMarkPartSungDirty(staff);
  const int16_t kind = (*staff)->kind;
  if (kind == 3 || kind == 4 || kind == 10) return 0;
  const int64_t dansMesure = GetDecalageMesure(v->score, staff, n);
  // Only a start exactly on the second eighth of a quarter takes the swing; a sixteenth at 10080
  // or 30240 does not.
  int64_t decalage = Multiple(dansMesure + kCroche) ? v->swing : 0;
  // The toolkit's seeded generator: a seed set before gives the same spread every time.
  decalage += std::llabs((static_cast<int64_t>(Random() & 0x7FFF) * v->ecart) / 0x7FFF);
  EvenementRecord& e = acces_evenements::Evts(staff)[n];
  // The random part is never negative, so the spread only delays, and it reaches events on the
  // beat too. The sum replaces the earlier offset, so repeated commands do not add up.
  e.startDelay = static_cast<float>(decalage);
  const int64_t d = e.duration;
  // The percentages below divide by the duration. An event without one keeps its new offset and
  // its old playedLength.
  if (d <= 0) return 0;
  if (!Multiple(dansMesure + d + kCroche)) {
    if (decalage == 0) {
      e.playedLength = 100.0f;
    } else {
      // The delay is taken off the length so that the end stays as written: 64 units are 10080
      // ticks, which leaves an eighth of 20160 at 50 percent. The floor of 1 covers a delay as
      // long as the note or longer.
      const int64_t o = MulDivRound(static_cast<int32_t>(decalage), kNoire, 256);
      e.playedLength = static_cast<float>(std::max<int64_t>(100 - (o * 100) / d, 1));
    }
  } else {
    // This event ends where an offbeat eighth starts, so it is lengthened by the swing to meet the
    // delayed note: with a swing of 64, an eighth on the beat gets 150 percent.
    const int64_t w = MulDivRound(v->swing, kNoire, 256);
    e.playedLength = static_cast<float>((w * 100) / d + 100);
  }
  return 0;
}

int32_t AnnuleSwingEvenement(PorteeHandle staff, int32_t n, void*, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (staff == nullptr || n < 0 || n >= acces_evenements::Nb(staff)) return 0;
  EngineMarkPartSungDirty(staff);
  EvenementRecord& e = acces_evenements::Evts(staff)[n];
  e.playedLength = 100.0f;
  e.startDelay = 0.0f;
  return 0;
}

int32_t CommandeSansSwing(PartitionHandle score) {
  if (score == nullptr) return 1;
  DebutBlocageMaj(score);
  ForEachSelectedSymbol(score, AnnuleSwingEvenement, nullptr, nullptr, 0, nullptr);
  FinBlocageMaj(score);
  if ((*score)->document != nullptr) InvalideZonePartition((*score)->document, 1);
  EngineActiveDocument(nullptr, nullptr);
  return 1;
}

int32_t HumaniseSelectionScore(PartitionHandle score, int32_t swingPercent, int32_t spread) {
  if (score == nullptr) return 1;
  // 100 percent becomes 128, a whole eighth. The division drops the fraction: 34 gives 43, about a
  // third of an eighth. The spread is passed on unscaled.
  ValeurSwing v{score, swingPercent * 128 / 100, spread};
  DebutBlocageMaj(score);
  ForEachSelectedSymbol(score, SwingEvenement, nullptr, &v, 0, nullptr);
  FinBlocageMaj(score);
  return 1;
}

int16_t GetSwingMemorise() { return gMemoire.swing; }
int16_t GetEcartSwingMemorise() { return gMemoire.ecart; }

bool DialogueSwing(int16_t* swing, int16_t* spread) {
  DialogPtr d = OuvreDialog(kDialogueSwing);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  CreePotardItem(d, kItemSwing, gMemoire.swing);
  CreePotardItem(d, kItemEcart, gMemoire.ecart);
  for (int16_t i = kItemImage; i <= kItemPreset4; ++i) DefAfficheItemClic(d, i, DessineBoutonSwing, nullptr);
  InstallItemDrawProc(d, kItemCadre1);
  InstallItemDrawProc(d, kItemCadre2);
  int16_t item = 0;
  for (;;) {
    item = EtapeDialogue(d);
    // Item 0 ends the loop like a cancel: memory and out values stay untouched.
    if (item == 0 || item == kItemOK || item == kItemAnnuler) break;
    if (item >= kItemPreset0 && item <= kItemPreset4) SetControlValueOfItem(d, kItemSwing, kPresets[item - kItemPreset0]);
  }
  const bool ok = item == kItemOK;
  // A preset only turns the knob, so the knobs are read here, before the dialog closes.
  if (ok) {
    gMemoire.swing = GetShortPotardItem(d, kItemSwing);
    gMemoire.ecart = GetShortPotardItem(d, kItemEcart);
    if (swing != nullptr) *swing = gMemoire.swing;
    if (spread != nullptr) *spread = gMemoire.ecart;
  }
  FermeDialog(d);
  return ok;
}
