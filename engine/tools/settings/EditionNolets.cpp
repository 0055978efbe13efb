/*
 * Changes the look of tuplets (offsets, size, number, bracket, ratio) by mouse drag, by dialog and
 * by popup menu. The three entry points work on a ChampsNolet copy of an event's fields, write it
 * back with EcritChampsNolet, then let PropageReglagesNolet carry the shared settings over the
 * rest of the group. The dialog and the menu first align the event on its group's first one, so
 * that what they show is what the group uses. Dragging goes through AjusteReglageNolet, which also
 * has the form that ForEachSelectedSymbol calls back. Termine closes a finished edit by activating
 * the document and invalidating the drawing zone.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/tools/settings/Nolets.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/EvenementsAuX.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"

namespace {

constexpr uint32_t kMasqueAnnulation = 512;
constexpr int16_t kLibelleAnnulation = 180;
constexpr int16_t kCurseurNolet = 24;
constexpr int16_t kDialogueNolet = 1043;
constexpr int16_t kPopupNolet = 1108;
constexpr int16_t kMessageTension = 700;

// The values are the item numbers of the dialog resource. 5 to 7 and 9 to 11 must stay
// consecutive, as SetRadioGroupe and GetRadioGroupe take just the first and last item of a group.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemMult = 3,
  kItemDiv = 4,
  kItemNombre = 5,  // 5 number only, 6 full ratio, 7 no number
  kItemRatio = 6,
  kItemSansNombre = 7,
  kItemDecalageValeur = 8,
  kItemCrochet = 9,  // 9 straight bracket, 10 curve, 11 none
  kItemCourbe = 10,
  kItemSansCrochet = 11,
  kItemInverse = 12,
  kItemDecalageH = 13,
  kItemDecalageV = 14,
  kItemTaille = 15,
  kItemSansLigature = 16,
  kItemTrait1 = 17,
  kItemTrait2 = 18,
  kItemLibelleRatio = 19,
  kItemLibelleTaille = 22,
};

using acces_evenements::Evts;
// Hit tests give -1 for no event, so the index is checked at both ends before the event array is
// read.
bool Dedans(PorteeHandle staff, int32_t n) {
  return staff != nullptr && (*staff)->events != nullptr && n >= 0 && n < (*staff)->eventCount;
}
// Clamps in 32 bits and narrows afterwards: 40000 with a top of 32767 gives 32767, where a plain
// cast would wrap to a negative number. Both bounds must themselves fit in 16 bits.
int16_t Borne(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(std::clamp(v, lo, hi)); }

// The event lies in the selection of its staff: inside the selected range, or selected on
// its own in a symbol-by-symbol selection.
bool DansSelection(PorteeHandle staff, int32_t n) {
  // The range is half open: with first 4 and end 7, events 4, 5 and 6 are inside and 7 is not. An
  // event outside it still counts when the score has a symbol selection and the event carries its
  // mark.
  int32_t first = 0, end = 0;
  GetPlageSelectionPortee(staff, &first, &end);
  if (n >= first && n < end) return true;
  PartitionHandle score = (*staff)->score;
  return score != nullptr && EstSelectionEvenements(score) && (Evts(staff)[n].marks & MarqueSelection);
}

// Where a drag step goes.
enum class Portee { kSelection, kEvenement, kDeuxBouts };

// The parameter is taken by value because AjusteReglageNolet clamps it in place; the caller's
// starting values stay as they were.
void AppliqueEvenement(PorteeHandle staff, int32_t n, ParametreNolet p) {
  AjusteReglageNolet(staff, n, &p, nullptr);
}

// The value of item 15 as it stands goes into the size or the tension of the old choice.
void SauveTaille(DialogPtr d, bool courbe, int16_t* taille, int16_t* tension) {
  // `courbe` must be the choice that was in force when the number was typed, not the one just
  // clicked, or a tension would be kept as a size.
  const int32_t v = GetValTexteItem(d, kItemTaille);
  if (courbe)
    *tension = Borne(v, 0, 100);
  else
    *taille = Borne(v, 0, 64);
}

// Item 15 serves two quantities, so its number and its label have to change together. `libelle` is
// the size label as read from the dialog at opening.
void MontreTaille(DialogPtr d, bool courbe, int16_t taille, int16_t tension, const char* libelle) {
  SetValTexteItem(d, kItemTaille, courbe ? tension : taille);
  SetTexteItem(d, kItemLibelleTaille, courbe ? GetChaineMessage(kMessageTension) : libelle);
}

// Item 3 takes 1 to 10, item 4 1 to 15; the item in fault, 0 when both are good.
int16_t RatioRefuse(DialogPtr d, uint8_t* ratio) {
  // `ratio` is written once both numbers have passed, so a refusal leaves the caller's value
  // alone. The first number goes in the low four bits and the second in the high four: 3 and 2
  // give 3 + 2 * 16 = 35.
  const int32_t mult = GetValTexteItem(d, kItemMult);
  const int32_t div = GetValTexteItem(d, kItemDiv);
  if (mult < 1 || mult > 10) return kItemMult;
  // Refused above 15: taken modulo 16, 18 would be stored as 2.
  if (div < 1 || div > 15) return kItemDiv;
  *ratio = static_cast<uint8_t>(mult | (div << 4));
  return 0;
}

// Both anchors of the group level: the first end moves down by half the difference, the
// last one up by the rest.
void RedresseNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  const ChampsNolet tn = ChampsNoletEvenement(staff, n);
  // A group whose start or end mark is not found falls back on the event itself, which then serves
  // as that end.
  int32_t first = tn.groupStart ? n : DebutGroupeNolet(staff, n);
  int32_t last = tn.groupEnd ? n : FinGroupeNolet(staff, n);
  if (first < 0) first = n;
  if (last < 0) last = n;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Both ends are measured against the same first event, since that event decides the side of the
  // symbol; otherwise the two heights could not be compared.
  PositionExtremiteNolet(doc, staff, first, first, &x1, &y1);
  PositionExtremiteNolet(doc, staff, first, last, &x2, &y2);
  // Rounded from the exact length: the anchors are taken at the view's own zoom.
  const int32_t d = static_cast<int32_t>(std::lround(ViewUnitsToPointsF((*staff)->score, static_cast<float>(y2 - y1))));
  ChampsNolet a = ChampsNoletEvenement(staff, first);
  // With the last end 7 points lower, d is 7: the first end goes down by 3 and the last one up by
  // 7 - 3 = 4, so the odd point isn't lost. With d = -7 the moves are 3 up and 4 down. The clamp
  // keeps the sum within a signed byte.
  a.TupletSymbolVerticalOffset = static_cast<int8_t>(Borne(a.TupletSymbolVerticalOffset + d / 2, -128, 127));
  EcritChampsNolet(Evts(staff)[first], a);
  ChampsNolet b = ChampsNoletEvenement(staff, last);
  b.TupletSymbolVerticalOffset = static_cast<int8_t>(Borne(b.TupletSymbolVerticalOffset - (d - d / 2), -128, 127));
  EcritChampsNolet(Evts(staff)[last], b);
}

void Termine(DocumentPartition* doc, PorteeHandle staff) {
  EngineActiveDocument(doc, staff);
  InvalideZonePartition(doc, 15);
}

}  // namespace

// `parametre` points to a ParametreNolet whose `part` picks what is set: 1 the symbol's offsets, 2
// its size, 3 the height of its number. The values are absolute, not steps, and are clamped in the
// caller's structure too. The result is 0 in every case, and `flag`, when given, is cleared.
int32_t AjusteReglageNolet(PorteeHandle staff, int32_t n, void* parametre, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  auto* p = static_cast<ParametreNolet*>(parametre);
  // A selection may also hold ordinary notes and rests; they are passed over here without being
  // marked as changed.
  if (p == nullptr || !Dedans(staff, n) || !EstNoteNolet(Evts(staff)[n])) return 0;
  ChampsNolet t = ChampsNoletEvenement(staff, n);
  switch (p->part) {
    case 1:
      // valeurA is vertical and valeurB horizontal. The limits also make sure that the narrowing
      // to int8_t below keeps the value.
      p->valeurA = Borne(p->valeurA, -100, 100);
      p->valeurB = Borne(p->valeurB, -64, 64);
      t.TupletSymbolVerticalOffset = static_cast<int8_t>(p->valeurA);
      t.TupletSymbolHorizontalOffset = static_cast<int8_t>(p->valeurB);
      break;
    case 2:
      p->valeurA = Borne(p->valeurA, 0, 64);
      t.TupletSymbolVerticalSize = static_cast<int8_t>(p->valeurA);
      break;
    case 3:
      p->valeurA = Borne(p->valeurA, -64, 64);
      t.TupletValueVerticalOffset = static_cast<int8_t>(p->valeurA);
      break;
    default:
      return 0;
  }
  EcritChampsNolet(Evts(staff)[n], t);
  MarquePorteeModifiee(staff);
  // The size and the number's height are shared settings and so reach the whole group. The
  // symbol's own offsets are not among them, which lets each end of a bracket keep its own
  // position.
  PropageReglagesNolet(staff, n);
  return 0;
}

// Follows the mouse until the button is released. `part` has the meaning it has in
// AjusteReglageNolet and comes from the hit test, as does n; `clic` is the point, in staff
// coordinates, from which the movement is measured.
void OutilDeplaceNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n, PointPartition clic, int32_t part) {
  if (doc == nullptr || !Dedans(staff, n) || part < 1 || part > 3) return;
  PartitionHandle score = (*staff)->score;
  const int16_t curseur = SetCurseurNum(kCurseurNolet);
  // Recorded once before the loop, so that the whole drag is undone in one go instead of step by
  // step.
  EngineRememberUndoStep(doc, kMasqueAnnulation, kLibelleAnnulation, 1);
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  const ChampsNolet t = ChampsNoletEvenement(staff, n);
  // Packs the present value of the dragged part, so the loop below needs no case for each part.
  auto depart = [part](const ChampsNolet& c) {
    if (part == 1) return ParametreNolet{c.TupletSymbolVerticalOffset, c.TupletSymbolHorizontalOffset, 1};
    if (part == 2) return ParametreNolet{c.TupletSymbolVerticalSize, 0, 2};
    return ParametreNolet{c.TupletValueVerticalOffset, 0, 3};
  };
  // A symbol above grows upward.
  const bool inverse = part == 2 && t.headSide == (((Evts(staff)[n].flags & EvtHampeBas) != 0) ? 1 : 0);
  const int32_t first = DebutGroupeNolet(staff, n), last = FinGroupeNolet(staff, n);
  // With Shift on a selected event the whole selection follows. Otherwise a symbol seized on an
  // inner event moves by both ends, and one seized at an end moves by that end alone. Parts 2 and
  // 3 go to the event itself, since propagation spreads them anyway.
  Portee portee = Portee::kEvenement;
  if (IsShiftDown() && DansSelection(staff, n))
    portee = Portee::kSelection;
  else if (n != first && n != last && part == 1 && first >= 0 && last >= 0)
    portee = Portee::kDeuxBouts;
  // The starting values are read once, before anything moves. Each step adds the full distance
  // from the click to them, so rounding doesn't pile up, and a value that hit its limit comes back
  // as soon as the mouse does.
  const ParametreNolet p0 = depart(t);
  const ParametreNolet pf = first >= 0 ? depart(ChampsNoletEvenement(staff, first)) : p0;
  const ParametreNolet pl = last >= 0 ? depart(ChampsNoletEvenement(staff, last)) : p0;
  // A position the mouse is not expected to have, so that the first pass counts as a movement.
  Point souris{}, avant{-32768, -32768};
  while (StillDownWait(&souris)) {
    if (souris.h == avant.h && souris.v == avant.v) {
      IdleLecture();
      continue;
    }
    avant = souris;
    const Point sp = PointPorteeFenetre(doc, staff, PackePointFenetre(souris.h, souris.v));
    const int32_t bar = PixelToBarIndex(score, sp.h);
    // While the mouse is closer to another event than to n, the step is skipped and the symbol
    // stays where the last accepted step put it.
    if (GetEvenementProcheX(staff, bar, sp.h, sp.v, 3) != n) continue;
    const int32_t dx = ViewUnitsToPoints(score, sp.h - clic.x);
    // With `inverse` the sign is turned: pulling the mouse 5 points up makes the size 5 larger
    // instead of smaller.
    const int32_t dy = ViewUnitsToPoints(score, inverse ? clic.y - sp.v : sp.v - clic.y);
    auto pas = [&](const ParametreNolet& s) {
      return ParametreNolet{Borne(s.valeurA + dy, -32768, 32767), Borne(s.valeurB + dx, -32768, 32767), part};
    };
    switch (portee) {
      case Portee::kSelection: {
        // Built afresh at each step, as the callback clamps it in place. All selected tuplets
        // receive the same values, those of event n plus the movement, rather than each its own
        // shifted value.
        ParametreNolet p = pas(p0);
        ForEachSelectedSymbol(score, AjusteReglageNolet, nullptr, &p, 0, nullptr);
        break;
      }
      case Portee::kDeuxBouts:
        // Each end starts from its own offset, which keeps the slope: offsets of 5 and 9 dragged
        // down by 3 become 8 and 12, until one of them meets its limit.
        AppliqueEvenement(staff, first, pas(pf));
        AppliqueEvenement(staff, last, pas(pl));
        break;
      case Portee::kEvenement:
        AppliqueEvenement(staff, n, pas(p0));
        break;
    }
    RedessineZonePartition(doc, &zone);
  }
  SetCurseurNum(curseur);
  Termine(doc, staff);
}

// Writes into `tuplet` on OK alone, and returns true just then; cancelling, a null pointer or a
// dialog that can't be opened leaves it untouched. Without `avecRatio` the ratio items are hidden
// and the ratio is kept.
bool DialogueNolet(ChampsNolet* tuplet, bool avecRatio) {
  if (tuplet == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueNolet);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  ChampsNolet& t = *tuplet;
  if (avecRatio) {
    SetValTexteItem(d, kItemMult, TupletMult(t));
    SetValTexteItem(d, kItemDiv, TupletDiv(t));
  } else {
    MontreItems(d, 0, kItemMult, kItemDiv, kItemLibelleRatio, -1);
  }
  // "No number" is tested first, so it wins when the full ratio flag is set as well. Likewise the
  // curve flag below counts only together with the bracket flag.
  SetRadioGroupe(d, kItemNombre, kItemSansNombre,
                 (t.flags & IsTupletDontDisplayNumber) ? kItemSansNombre : (t.flags & IsTupletFull) ? kItemRatio : kItemNombre);
  const int16_t crochet = !(t.flags & IsTupletBracket) ? kItemSansCrochet
                          : (t.flags & IsTupletSlur)   ? kItemCourbe
                                                       : kItemCrochet;
  SetRadioGroupe(d, kItemCrochet, kItemSansCrochet, crochet);
  SetValItem(d, kItemInverse, (t.flags & IsTupletInvertedSymbol) ? 1 : 0);
  SetValItem(d, kItemSansLigature, (t.flags & IsTupletDontDisplayBeam) ? 1 : 0);
  SetValTexteItem(d, kItemDecalageH, t.TupletSymbolHorizontalOffset);
  SetValTexteItem(d, kItemDecalageV, t.TupletSymbolVerticalOffset);
  SetValTexteItem(d, kItemDecalageValeur, t.TupletValueVerticalOffset);
  // The size label is kept from the resource, because showing the tension overwrites it and going
  // back must restore it.
  char libelle[256] = "";
  GetTexteItem(d, kItemLibelleTaille, libelle, sizeof libelle);
  // Size and tension both live outside the dialog while it is open; switching between bracket and
  // curve can then bring back the number typed earlier for the other choice.
  int16_t taille = Borne(t.TupletSymbolVerticalSize, 0, 64);
  int16_t tension = Borne(t.TupletSymbolCurveTension, 0, 100);
  MontreTaille(d, crochet == kItemCourbe, taille, tension, libelle);
  DefAfficheItem(d, kItemTrait1, ProcItemLigne);
  DefAfficheItem(d, kItemTrait2, ProcItemLigne);
  uint8_t ratio = t.ratio;
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kItemAnnuler) break;
    if (item == kItemOK) {
      const int16_t refuse = avecRatio ? RatioRefuse(d, &ratio) : 0;
      if (refuse == 0) break;
      // A refused number is selected for retyping and the dialog stays open; the ratio is checked
      // at OK and not while typing.
      SelectTexteItem(d, refuse);
      continue;
    }
    if (item >= kItemNombre && item <= kItemSansNombre) {
      SetRadioGroupe(d, kItemNombre, kItemSansNombre, item);
    } else if (item >= kItemCrochet && item <= kItemSansCrochet) {
      // The old choice has to be read and its number saved before the radio group changes. After
      // that, item 15 could no longer be told to hold a size or a tension.
      const bool avant = GetRadioGroupe(d, kItemCrochet, kItemSansCrochet) == kItemCourbe;
      SauveTaille(d, avant, &taille, &tension);
      SetRadioGroupe(d, kItemCrochet, kItemSansCrochet, item);
      MontreTaille(d, item == kItemCourbe, taille, tension, libelle);
    } else if (item == kItemInverse || item == kItemSansLigature) {
      InverseValItem(d, item);
    }
  }
  if (item == kItemOK) {
    if (avecRatio) t.ratio = ratio;
    // Clears just the six flags the dialog shows, so that other bits in the byte survive the edit.
    uint8_t f = static_cast<uint8_t>(t.flags & ~(IsTupletFull | IsTupletBracket | IsTupletSlur |
                                                 IsTupletDontDisplayNumber | IsTupletDontDisplayBeam |
                                                 IsTupletInvertedSymbol));
    if (GetValItem(d, kItemRatio)) f |= IsTupletFull;
    if (GetValItem(d, kItemSansNombre)) f |= IsTupletDontDisplayNumber;
    const bool avecCrochet = GetValItem(d, kItemSansCrochet) == 0;
    if (avecCrochet) f |= IsTupletBracket;
    // The curve flag is set only along with the bracket flag, which is how the opening code reads
    // the pair.
    if (avecCrochet && GetValItem(d, kItemCourbe)) f |= IsTupletSlur;
    if (GetValItem(d, kItemSansLigature)) f |= IsTupletDontDisplayBeam;
    if (GetValItem(d, kItemInverse)) f |= IsTupletInvertedSymbol;
    t.flags = f;
    // The last number typed in item 15 has not been saved yet, since saving otherwise happens on a
    // change of bracket. It must be read before the dialog closes; a tension of 300 becomes 100.
    SauveTaille(d, GetValItem(d, kItemCourbe) != 0, &taille, &tension);
    t.TupletSymbolVerticalSize = static_cast<int8_t>(taille);
    t.TupletSymbolCurveTension = static_cast<int8_t>(tension);
    // The same limits as for dragging, 64 sideways and 100 in height, so neither way of editing
    // can store a value the other would refuse.
    t.TupletSymbolHorizontalOffset = static_cast<int8_t>(Borne(GetValTexteItem(d, kItemDecalageH), -64, 64));
    t.TupletSymbolVerticalOffset = static_cast<int8_t>(Borne(GetValTexteItem(d, kItemDecalageV), -100, 100));
    t.TupletValueVerticalOffset = static_cast<int8_t>(Borne(GetValTexteItem(d, kItemDecalageValeur), -64, 64));
  }
  FermeDialog(d);
  return item == kItemOK;
}

void OutilDialogueNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (!Dedans(staff, n)) return;
  AligneSurDebutNolet(staff, n);
  ChampsNolet copie = ChampsNoletEvenement(staff, n);
  // The dialog works on a copy. Cancelling returns before the undo step, so no empty step is left
  // behind.
  if (!DialogueNolet(&copie, true)) return;
  EngineRememberUndoStep(doc, kMasqueAnnulation, kLibelleAnnulation, 1);
  EcritChampsNolet(Evts(staff)[n], copie);
  MarquePorteeModifiee(staff);
  PropageReglagesNolet(staff, n);
  Termine(doc, staff);
}

void MenuNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (!Dedans(staff, n)) return;
  AligneSurDebutNolet(staff, n);
  ChampsNolet copie = ChampsNoletEvenement(staff, n);
  const uint8_t f = copie.flags;
  // The row numbers passed here must match the cases of the switch below. Within 3 to 5 and within
  // 7 to 9 exactly one row is checked: a hidden number checks 5 even if the full ratio flag is
  // set.
  if (!(f & (IsTupletFull | IsTupletDontDisplayNumber))) CochePopupSuivant(3);
  if ((f & (IsTupletFull | IsTupletDontDisplayNumber)) == IsTupletFull) CochePopupSuivant(4);
  if (f & IsTupletDontDisplayNumber) CochePopupSuivant(5);
  if ((f & (IsTupletBracket | IsTupletSlur)) == IsTupletBracket) CochePopupSuivant(7);
  if ((f & (IsTupletBracket | IsTupletSlur)) == (IsTupletBracket | IsTupletSlur)) CochePopupSuivant(8);
  if (!(f & IsTupletBracket)) CochePopupSuivant(9);
  if (f & IsTupletInvertedSymbol) CochePopupSuivant(11);
  if (f & IsTupletDontDisplayBeam) CochePopupSuivant(12);
  const int16_t item = PopupListeChaines(kPopupNolet, 0);
  if (item <= 0) return;
  // Clears first and sets afterwards, so a bit named in both arguments ends up set.
  auto pose = [&copie](uint8_t set, uint8_t clear) {
    copie.flags = static_cast<uint8_t>((copie.flags & ~clear) | set);
  };
  switch (item) {
    case 1:
      // The dialog opens without the ratio here, and cancelling it leaves before any undo step.
      if (!DialogueNolet(&copie, false)) return;
      break;
    case 3: pose(0, IsTupletFull | IsTupletDontDisplayNumber); break;
    case 4: pose(IsTupletFull, IsTupletDontDisplayNumber); break;
    case 5: pose(IsTupletDontDisplayNumber, IsTupletFull); break;
    case 7: pose(IsTupletBracket, IsTupletSlur); break;
    case 8: pose(IsTupletBracket | IsTupletSlur, 0); break;
    case 9: pose(0, IsTupletBracket | IsTupletSlur); break;
    case 11: copie.flags ^= IsTupletInvertedSymbol; break;
    case 12: copie.flags ^= IsTupletDontDisplayBeam; break;
    case 14:
      // RedresseNolet writes straight into the events, so its undo step has to come first. The
      // copy is then read again; with the old one, the write after the switch would put back the
      // former height of event n when n is an end of the group.
      EngineRememberUndoStep(doc, kMasqueAnnulation, kLibelleAnnulation, 1);
      RedresseNolet(doc, staff, n);
      copie = ChampsNoletEvenement(staff, n);
      break;
    default:
      return;
  }
  // The other choices have changed just the copy so far, which is why their undo step can wait
  // until here.
  if (item != 14) EngineRememberUndoStep(doc, kMasqueAnnulation, kLibelleAnnulation, 1);
  EcritChampsNolet(Evts(staff)[n], copie);
  MarquePorteeModifiee(staff);
  PropageReglagesNolet(staff, n);
  Termine(doc, staff);
}
