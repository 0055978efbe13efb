/*
 * Changes the durations of the selected events, either through a palette callback or through a
 * modal dialog that sets, divides or multiplies them. Both build a Transformation, which Parcourt
 * applies staff by staff. Without strict editing the records change in place; with it, each
 * changed copy is re-inserted at the old start so that the measures stay filled, and a step that
 * fails is rolled back. The settings in gReglagesValeurs are shared by the dialog, its preview and
 * the index accessors, and outlive the dialog. The remaining functions draw dialog items or give
 * access to the document's print page.
 */
#include "engine/editing/ValeursSelection.h"

#include <climits>
#include <cmath>
#include <vector>

#include "engine/editing/SuppressionEvenements.h"

#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/Liens.h"
#include "engine/links/Voix.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SelectionPartition.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/stafftypes/EditeurGrille.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;

namespace {
// Only division tests this floor: 1260 divided by 2 gives 630 and is accepted, while 630 divided
// by 2 would give 315 and leaves the event unchanged.
constexpr int32_t kDureeMinimale = 630;  // a 256th note

struct ReglagesValeurs {
  int16_t index = 24;
  int16_t diviseur = 2;
  int16_t multiplicateur = 2;
  uint8_t delaiProportionnel = 0;
};
ReglagesValeurs gReglagesValeurs;
void ResetReglagesValeurs() { gReglagesValeurs = ReglagesValeurs{}; }
// The constant exists for its initializer, which registers the reset when the program loads.
[[maybe_unused]] const bool kReglagesValeursReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesValeurs);

// The radio items kItemFixe, kItemDivise and kItemMultiplie also serve as the mode of a
// Transformation, so their numbers are used beyond the dialog.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemFixe = 3,
  kItemApercu = 4,
  kItemPopup = 5,
  kItemDivise = 6,
  kItemDiviseur = 7,
  kItemMultiplie = 8,
  kItemMultiplicateur = 9,
  kItemDelai = 10,
};

// When simple is set, the other fields are ignored.
struct Transformation {
  TransformeEvenement simple;  // a palette transform
  int16_t mode;                // else a dialog change: radio item
  int16_t index;
  int16_t diviseur, multiplicateur;
  bool delai;
};

// Works on the record it is given, which may be a copy outside the staff. Cached event starts are
// not refreshed here; that falls to the caller.
void Applique(const Transformation& t, PorteeHandle staff, EvenementRecord* ev) {
  if (t.simple != nullptr) {
    t.simple(staff, ev);
    return;
  }
  int32_t ancienne = ev->duration;
  switch (t.mode) {
    case kItemFixe: {
      int32_t nouvelle = GetDureeValeurNote(t.index);
      // The delay keeps its proportion to the duration: a delay of 100 becomes 50 when 40320
      // changes to 20160. The test on the old duration avoids a division by zero.
      if (t.delai && ancienne > 0)
        ev->startDelay = static_cast<float>(ev->startDelay * (static_cast<double>(nouvelle) / ancienne));
      ev->duration = nouvelle;
      if (t.index % 2 == 1) {
        // Odd indices are triplet values. A ratio of at least 32 whose low four bits are at least
        // 2 is kept; anything else is replaced by 0x23.
        if ((ev->ratio & 0x0F) < 2 || ev->ratio < 32) {
          uint8_t description[10];
          InitTupletCourant(description);
          ev->ratio = 0x23;
        }
      } else {
        ev->ratio = 0;
      }
      break;
    }
    case kItemDivise:
      if (t.diviseur >= 1 && ancienne / t.diviseur >= kDureeMinimale) {
        ev->duration = ancienne / t.diviseur;
        // The delay loses its fraction before the integer division, so 5.9 divided by 2 gives 2.
        // It changes only if the duration was accepted.
        if (t.delai) ev->startDelay = static_cast<float>(static_cast<int32_t>(ev->startDelay) / t.diviseur);
      }
      break;
    case kItemMultiplie: {
      // a product of zero, below zero or past the tick range would corrupt the staff
      int64_t produit = static_cast<int64_t>(ancienne) * t.multiplicateur;
      // The product is formed in 64 bits so that the test itself cannot overflow: 161280 times
      // 20000 is 3225600000, above INT32_MAX, and the event keeps its length.
      if (t.multiplicateur >= 1 && produit <= INT32_MAX) {
        ev->duration = static_cast<int32_t>(produit);
        if (t.delai)
          ev->startDelay = static_cast<float>(std::trunc(ev->startDelay) * t.multiplicateur);
      }
      break;
    }
    default:
      break;
  }
}

void EffaceMarquesTraite(PorteeHandle staff) {
  for (int32_t i = 0; i < (*staff)->eventCount; i++) Evts(staff)[i].marks &= static_cast<uint8_t>(~MarqueTraite);
}

// The staff's events put back as they were copied.
void RetablitEvenements(PorteeHandle staff, const std::vector<EvenementRecord>& avant) {
  const int32_t n = static_cast<int32_t>(avant.size());
  while ((*staff)->eventCount > n) SupprimeEvenement(staff, (*staff)->eventCount - 1);
  // The event count must match before the records are copied back; if an insertion fails, nothing
  // is copied.
  while ((*staff)->eventCount < n)
    if (!InsereEvenement(staff, (*staff)->eventCount)) return;
  std::copy(avant.begin(), avant.end(), Evts(staff));
  InvalideDebutsEvenements(staff, 0);
}

// Under strict measures the copy goes in at event i's start, joining its chord, and event i
// then leaves the chord, so that the measure rests take or give the difference. The index of
// the copy, or -1 with the staff as it was.
int32_t RemplaceStrict(PorteeHandle staff, int32_t i, EvenementRecord copie, bool remplace) {
  // This value in the shift field tags the copy, since insertion and deletion can both move
  // indices. No ordinary event may carry -128, or the search below could stop on the wrong one.
  constexpr int8_t kSuivi = -128;
  const int32_t debut = GetDebutEvenement(staff, i);
  // Taken before the slot is cleared and the deletion mark is set, so a rollback brings back both
  // as they were.
  const std::vector<EvenementRecord> avant(Evts(staff), Evts(staff) + (*staff)->eventCount);
  EvenementRecord& ev = Evts(staff)[i];
  // The slot must not belong to two records at once: the copy or the caller now holds it, and the
  // old event is about to go.
  ev.objectSlot = -1;
  const int16_t kind = (*staff)->kind;
  // Drum and piano-roll insertions take the event's place themselves; a measure rest gives
  // the copy its own room.
  const bool sortir = kind != TypePorteeBatterie && kind != TypePorteePianoRoll && ev.pitch != HauteurSilenceMesure;
  // The caller made its copy earlier, so only the old event bears this mark and the loop after the
  // insertion can tell the two apart.
  if (sortir) ev.marks |= MarqueASupprimer;
  const int8_t decalage = copie.shift;
  copie.shift = kSuivi;
  int32_t r = InsereSymboleAuTemps(staff, &copie, debut, remplace, true, 1);
  for (int32_t k = 0; r >= 0 && sortir && k < (*staff)->eventCount; k++) {
    if ((Evts(staff)[k].marks & MarqueASupprimer) == 0 || GetDebutEvenement(staff, k) != debut) continue;
    // The deletion cuts the beam from the event before, which the copy keeps.
    const uint8_t poutre = k > 0 ? static_cast<uint8_t>(Evts(staff)[k - 1].flags & EvtLigature) : 0;
    if (!SupprimeSymboleBrut(staff, k)) r = -1;
    else if (k > 0) Evts(staff)[k - 1].flags |= poutre;
    break;
  }
  // Reaching this point is not yet success: r is set again only when the tagged copy is found, and
  // its real shift is then put back.
  if (r >= 0) {
    r = -1;
    for (int32_t k = 0; k < (*staff)->eventCount && r < 0; k++)
      if (Evts(staff)[k].shift == kSuivi) {
        Evts(staff)[k].shift = decalage;
        r = k;
      }
  }
  if (r < 0) RetablitEvenements(staff, avant);
  return r;
}

// Strict editing over [f, e): the longest event still to do is re-inserted first.
bool PlageStricte(const Transformation& t, PorteeHandle staff, int32_t f, int32_t e,
                  int32_t* premier) {
  int32_t n = (*staff)->eventCount;
  int32_t aFaire = 0;
  for (int32_t i = 0; i < n; i++) {
    EvenementRecord& ev = Evts(staff)[i];
    // The bounds f and e hold only until the first insertion shifts the indices. The mark
    // therefore records what is out of range, and later rounds rely on it alone.
    bool hors = i < f || i >= e || ev.pitch == HauteurSilenceMesure;
    if (hors) {
      ev.marks |= MarqueTraite;
    } else {
      ev.marks &= static_cast<uint8_t>(~MarqueTraite);
      aFaire++;
    }
  }
  bool echec = false;
  // Rests that an insertion makes arrive without the mark: the walk handles at most
  // as many events as it had to do, so it always ends.
  for (int32_t tour = 0; tour < aFaire; tour++) {
    n = (*staff)->eventCount;
    int32_t choisi = -1;
    for (int32_t i = 0; i < n; i++) {
      const EvenementRecord& ev = Evts(staff)[i];
      // Equal durations go to the lowest index. With 10080, 40320 and 10080 the middle event is
      // handled first, then the first one.
      if ((ev.marks & MarqueTraite) == 0 && ev.pitch != HauteurSilenceMesure &&
          (choisi < 0 || ev.duration > Evts(staff)[choisi].duration))
        choisi = i;
    }
    if (choisi < 0) break;
    EvenementRecord copie = Evts(staff)[choisi];
    Applique(t, staff, &copie);
    copie.marks |= MarqueTraite;
    // Read before RemplaceStrict, which clears the slot of the old event; it goes to the new
    // record only after success.
    int16_t slot = Evts(staff)[choisi].objectSlot;
    copie.objectSlot = -1;
    int32_t r = RemplaceStrict(staff, choisi, copie, true);
    // Only the failing step is rolled back. Events changed in earlier rounds stay changed, and the
    // marks are still cleared below.
    if (r < 0) {
      AvertissementStr(490);
      echec = true;
      break;
    }
    Evts(staff)[r].objectSlot = slot;
    if (*premier < 0 || r < *premier) *premier = r;
  }
  EffaceMarquesTraite(staff);
  return echec;
}

// From the last selected event to the first; a copy carries the done mark, and the walk goes on
// from the end of the chord it joined (the chord's other members may have moved up).
bool SelectionStricte(const Transformation& t, PorteeHandle staff, int32_t* premier) {
  EffaceMarquesTraite(staff);
  bool echec = false;
  for (int32_t i = (*staff)->eventCount - 1; i >= 0; i--) {
    const uint8_t marks = Evts(staff)[i].marks;
    // A copy inherits the selection mark, so without the done mark it would be transformed again
    // when the walk meets it.
    if ((marks & MarqueSelection) == 0 || (marks & MarqueTraite) != 0) continue;
    EvenementRecord copie = Evts(staff)[i];
    Applique(t, staff, &copie);
    copie.marks |= MarqueTraite;
    int32_t r = RemplaceStrict(staff, i, copie, false);
    if (r < 0) {
      AvertissementStr(490);
      echec = true;
      break;
    }
    if (*premier < 0 || r < *premier) *premier = r;
    // If the copy lands at 4 in a chord covering 4 to 6, i runs to 6, is raised to 7, and the
    // loop's own decrement brings it back to 6. The chord's other selected members are then still
    // visited, while the copy is skipped.
    i = r;
    while (i + 1 < (*staff)->eventCount && (Evts(staff)[i].flags & EvtChaine)) i++;
    i++;
  }
  EffaceMarquesTraite(staff);
  return echec;
}

// True means that a strict replacement failed; false covers success and also the absence of a
// score. The first failure ends the walk over the staves, after that staff has been tidied.
bool Parcourt(DocumentPartition* doc, const Transformation& t) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  bool parEvenements = EstSelectionEvenements(score);
  int16_t premiere, derniere;
  GetPorteesSelection(score, &premiere, &derniere);
  bool echec = false;
  for (int16_t s = premiere; s <= derniere && !echec; s++) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || (*staff)->events == nullptr) continue;
    int32_t premier = -1;
    int32_t f = 0, e = 0;
    if (!parEvenements) {
      GetPlageSelectionPortee(staff, &f, &e);
      if (f >= e) continue;
      if (!EditionStricte(staff)) {
        for (int32_t i = e - 1; i >= f; i--) {
          Evts(staff)[i].changed = 1;
          Applique(t, staff, &Evts(staff)[i]);
        }
        InvalideDebutsEvenements(staff, 0);
        premier = f;
      } else {
        echec = PlageStricte(t, staff, f, e, &premier);
      }
    } else if (!EditionStricte(staff)) {
      // The transform receives a raw pointer into the event block, so the block is locked against
      // moving for the length of the loop.
      int8_t etat = VerrouilleHandle((*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; i++) {
        EvenementRecord* ev = &Evts(staff)[i];
        if ((ev->marks & MarqueSelection) == 0) continue;
        ev->changed = 1;
        Applique(t, staff, ev);
        InvalideDebutsEvenements(staff, i);
        if (premier < 0) premier = i;
      }
      DeverrouilleHandle((*staff)->events, etat);
      TrieAccordsPortee(staff);
    } else {
      echec = SelectionStricte(t, staff, &premier);
    }
    // Tidy the staff, also after a failure.
    if ((*staff)->kind == TypePorteeBatterie || (*staff)->kind == TypePorteePianoRoll) {
      int32_t subdivision = CalculeSubdivisionPortee(staff, (*staff)->gridSubdivision);
      // A result of zero or less keeps the previous grid; otherwise the live value and the one in
      // the file record are set together.
      if (subdivision > 0)
        (*staff)->gridSubdivision = (*staff)->fichier.DefaultDrumDivision = static_cast<int16_t>(subdivision);
    }
    AjusteSilencesMesure(staff, nullptr);
    if (premier >= 0) {
      // The end is read again because insertions and the adjustment of rests can change the number
      // of events. It is raised to cover at least the first changed event, then capped at the
      // event count, so the loop cannot run past the staff.
      int32_t fin = (*staff)->eventCount;
      if (!parEvenements && !GetRatioNoteCourant(nullptr)) GetPlageSelectionPortee(staff, nullptr, &fin);
      if (fin < premier + 1) fin = premier + 1;
      if (fin > (*staff)->eventCount) fin = (*staff)->eventCount;
      for (int32_t i = premier; i < fin; i++) Evts(staff)[i].changed = 1;
    }
  }
  if (GetActualisationVoix()) ActualiseVoixPartition(score, 1);
  return echec;
}

// A dotted triplet and the plain value have the same length: the plain value is preferred.
int16_t IndexDeDuree(int32_t duree) {
  // Even indices are tried first: 161280 matches both index 4, the plain value, and index 3, the
  // dotted triplet, and 4 is returned. A duration outside the table gives -1.
  for (int16_t i = 0; i < kNbValeursNotes; i += 2)
    if (GetDureeValeurNote(i) == duree) return i;
  for (int16_t i = 1; i < kNbValeursNotes; i += 2)
    if (GetDureeValeurNote(i) == duree) return i;
  return -1;
}
}  // namespace

// Each note value takes six indices: double-dotted, dotted and plain, each followed by its
// triplet. Index 16 gives 161280 >> 2 = 40320, a plain quarter; index 17 gives 26880, its triplet;
// index 14 gives 60480, the dotted quarter. An index out of range gives 0.
int32_t GetDureeValeurNote(int16_t index) {
  if (index < 0 || index >= kNbValeursNotes) return 0;
  int32_t v = 161280 >> (index / 6);
  int32_t base;
  switch ((index % 6) / 2) {
    case 0: base = static_cast<int32_t>(v * 1.75); break;
    case 1: base = static_cast<int32_t>(v * 1.5); break;
    default: base = v; break;
  }
  return index % 2 ? base * 2 / 3 : base;
}

// Returns true on failure, as Parcourt does, and false for a null transform. No undo step is
// recorded here, unlike in the dialog.
bool AppliqueSelectionEvenements(DocumentPartition* doc, TransformeEvenement transform) {
  if (transform == nullptr) return false;
  Transformation t{transform, 0, 0, 1, 1, false};
  return Parcourt(doc, t);
}

bool DialogueValeursNotes(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  int16_t courant = IndexDeDuree(GetDureeBrute());
  // The popup opens on the current entry duration when the table has it, otherwise on the last
  // index used.
  if (courant >= 0) gReglagesValeurs.index = courant;
  DialogPtr d = OuvreDialog(1020);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  SetRadioGroupe(d, kItemFixe, kItemMultiplie, kItemFixe);
  SetValItem(d, kItemDivise, 0);
  // Popup entries count from 1 and indices from 0, hence the shift here and its reverse when the
  // choice is read.
  SetValItem(d, kItemPopup, gReglagesValeurs.index + 1);
  DefAfficheItem(d, kItemApercu, DessineValeurNoteItem);
  SetValTexteItem(d, kItemDiviseur, gReglagesValeurs.diviseur);
  SetValTexteItem(d, kItemMultiplicateur, gReglagesValeurs.multiplicateur);
  SetValItem(d, kItemDelai, gReglagesValeurs.delaiProportionnel);
  int16_t mode = kItemFixe;
  int16_t item;
  do {
    item = DialogueModal(d);
    switch (item) {
      case kItemPopup:
        // Drawing the preview also stores the popup's choice in the shared settings, before OK is
        // pressed.
        DessineItemDialogue(d, kItemApercu);
        mode = kItemFixe;
        break;
      case kItemDiviseur:
        mode = kItemDivise;
        break;
      case kItemMultiplicateur:
        mode = kItemMultiplie;
        break;
      case kItemFixe:
      case kItemDivise:
      case kItemMultiplie:
        mode = item;
        break;
      case kItemDelai:
        InverseValItem(d, kItemDelai);
        break;
      default:
        break;
    }
    // Touching the popup or a number field selects the matching radio button, so all three are set
    // again from mode.
    if (item == kItemPopup || item == kItemDiviseur || item == kItemMultiplicateur || item == kItemFixe ||
        item == kItemDivise || item == kItemMultiplie) {
      SetValItem(d, kItemFixe, mode == kItemFixe);
      SetValItem(d, kItemDivise, mode == kItemDivise);
      SetValItem(d, kItemMultiplie, mode == kItemMultiplie);
    }
  } while (item != kItemOK && item != kItemAnnuler && item != 0);

  // The result tells that OK was pressed, not that every event changed; a strict failure has
  // already shown its own alert.
  bool ok = item == kItemOK;
  if (ok) {
    PartitionHandle score = doc->currentScore;
    // The undo step must be recorded before Parcourt alters any event. Updates stay blocked until
    // the chord grid has been invalidated.
    EngineRememberUndoStep(doc, 512, 0, 1);
    DebutBlocageMaj(score);
    gReglagesValeurs.diviseur = GetValTexteItem(d, kItemDiviseur);
    // The divisor is raised to at least 1. The multiplier is stored as typed, and Applique ignores
    // it when it is below 1.
    if (gReglagesValeurs.diviseur < 1) gReglagesValeurs.diviseur = 1;
    gReglagesValeurs.multiplicateur = GetValTexteItem(d, kItemMultiplicateur);
    gReglagesValeurs.delaiProportionnel = GetValItem(d, kItemDelai) ? 1 : 0;
    int32_t choix = GetValItem(d, kItemPopup) - 1;
    if (choix >= 0 && choix < kNbValeursNotes) gReglagesValeurs.index = static_cast<int16_t>(choix);
    Transformation t{nullptr,
                     mode,
                     gReglagesValeurs.index,
                     gReglagesValeurs.diviseur,
                     gReglagesValeurs.multiplicateur,
                     gReglagesValeurs.delaiProportionnel != 0};
    Parcourt(doc, t);
    InvalideGrilleAccords(score);
    FinBlocageMaj(score);
  }
  FermeDialog(d);
  return ok;
}

void DessineValeurNoteDialogue(DialogPtr dialog, int16_t item, int16_t index) {
  if (index < 0 || index >= kNbValeursNotes) return;
  Rect r;
  GetItemRect(dialog, item, &r);
  // This entry is closed by the one at the end of the function; the early return comes before it,
  // so the two stay paired.
  IxelDrawLogAppend("ClipRect %d %d %d %d", r.left, r.top, r.right, r.bottom);
  SetTextStyle(63574, 0, 108);
  MoveTo(static_cast<int16_t>(r.left + 16), static_cast<int16_t>(r.bottom - 8));
  static const int16_t kGlyphes[7] = {119, 104, 113, 101, 120, 114, 198};
  int16_t g = static_cast<int16_t>(index / 6);
  if (g < 7) {
    IxelDrawChar(kGlyphes[g]);
  } else {
    IxelDrawChar(113);
    // Past the seven ready glyphs, the note is built from the quarter's glyph with g - 2 flags,
    // each 6 units above the last: g = 7 draws five.
    for (int16_t k = 0; k < g - 2; k++) {
      MoveTo(static_cast<int16_t>(r.left + 26), static_cast<int16_t>(r.bottom - 8 - 6 * k));
      DessineCaractereJeu(251);
    }
    MoveTo(static_cast<int16_t>(r.left + 36), static_cast<int16_t>(r.bottom - 8));
  }
  // Within a group of six, the first pair of indices gets two dots, the second one and the third
  // none.
  for (int16_t k = 0; k < 2 - (index % 6) / 2; k++) IxelDrawChar(46);
  if (index % 2 == 1) {
    MoveTo(static_cast<int16_t>(r.left + 20), static_cast<int16_t>(r.top + 14));
    IxelDrawChar(163);
  }
  // The music text style set above would otherwise carry over to whatever is drawn next.
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  IxelDrawLogAppend("ClipRect off");
}

void DessineValeurNoteItem(DialogPtr dialog, int16_t item) {
  int32_t index = GetValItem(dialog, kItemPopup) - 1;
  if (index < 0 || index >= kNbValeursNotes) return;
  gReglagesValeurs.index = static_cast<int16_t>(index);
  DessineValeurNoteDialogue(dialog, item, gReglagesValeurs.index);
}

// The pointer leads into the document itself, so it must not be kept longer than the document.
EnregistrementPageImpression* GetEnregistrementPageImpression(DocumentPartition* doc) {
  return doc != nullptr ? &doc->printPage : nullptr;
}

// Items 7 to 10 show options 1 to 4, each with one icon for on and one for off; item 6 has a fixed
// icon.
void DessineBoutonGrille(DialogPtr dialog, int16_t item) {
  int16_t icone = 0;
  switch (item) {
    case 6: icone = 203; break;
    case 7: icone = GetOptionEditeurGrille(1) ? 143 : 142; break;
    case 8: icone = GetOptionEditeurGrille(2) ? 147 : 148; break;
    case 9: icone = GetOptionEditeurGrille(3) ? 153 : 154; break;
    case 10: icone = GetOptionEditeurGrille(4) ? 134 : 135; break;
    default: break;
  }
  Rect r;
  GetItemRect(dialog, item, &r);
  DessineBouton(&r, icone, 0, 1);
}

int16_t GetIndexValeurNote() { return gReglagesValeurs.index; }
// An index outside the table is ignored, which keeps the shared setting valid for the dialog.
void SetIndexValeurNote(int16_t index) {
  if (index >= 0 && index < kNbValeursNotes) gReglagesValeurs.index = index;
}
