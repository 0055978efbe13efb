/*
 * Carries out the dragging of one symbol with the mouse, from the press to the drop. While the
 * button is down, DeplaceSymboleSouris gives the gesture one of three effects: a shift of a rest
 * or chord, a new pitch in place, or a move to another time or staff. The first two act during the
 * drag under a staff undo step; the move, once begun, holds until release and is then done under a
 * document undo step. Symbols are named by staff handle and index, so the index is tested again
 * wherever the events may have changed.
 */
#include "app/shell/DeplacementSymboles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/shell/HistoriqueAnnulation.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/BlocageMaj.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/OptionsSaisie.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/EvenementsAuPoint.h"
#include "engine/tools/PorteesAuPoint.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/sound/IxelBeep.h"

namespace {

constexpr int16_t kCurseurDeplacement = 24;
constexpr int16_t kCouleurJauge = 33;
constexpr int16_t kCouleurSymboleDeplace = 249;
constexpr int16_t kCouleurTick = 205;

// The handles are followed afresh at each call, because an insertion or deletion may move the
// event table; a pointer from here is for immediate use.
EvenementRecord* Evts(PorteeHandle staff) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events); }

// Tests the index against the present event count, so it has to be repeated after a step that can
// remove or insert events.
bool Valide(PorteeHandle staff, int32_t n) {
  return staff != nullptr && *staff != nullptr && (*staff)->events != nullptr && n >= 0 && n < (*staff)->eventCount;
}

bool EstNote(const EvenementRecord& e) { return e.pitch >= 0; }
bool EstSilence(const EvenementRecord& e) { return e.pitch == HauteurSilence; }

// EvtChaine links a record to the next one, so the last note of a chord is found through its
// predecessor: in a chord at 4, 5 and 6, records 4 and 5 carry the flag and 6 is recognised by 5.
bool DansAccord(PorteeHandle staff, int32_t n) {
  return (Evts(staff)[n].flags & EvtChaine) || (n > 0 && (Evts(staff)[n - 1].flags & EvtChaine));
}

// Height of one staff position in pixels. A scale of zero or less gives 3, so that callers can
// divide by the result.
float DemiInterligne(PorteeHandle staff) {
  const float e = (*staff)->metriquesVue.echelle / 2;
  return e > 0 ? e : 3.0f;
}

int32_t LargeurTete(PorteeHandle staff) {
  const int32_t w = static_cast<int32_t>(LargeurTetePortee(*staff));
  return w > 0 ? w : 8;
}

// Half the band's room each side of the head: a line spacing and a half.
int32_t DemiBande(PorteeHandle staff) {
  // A line spacing of 8 gives 12 pixels; very small zooms stop at 4, so that the band can still be
  // held with the mouse.
  const float ls = InterlignePortee(*staff);
  return std::max(static_cast<int32_t>(std::lround(1.5f * ls)), 4);
}

// The pitch the staff kind gives for a window y at the symbol's time; -2 without one.
int32_t HauteurAuY(PorteeHandle staff, int32_t temps, int32_t y, EvenementRecord* copie) {
  // The y is made relative to the staff frame before the call. On success callers read the pitch
  // and its notation from copie.
  if ((*staff)->ops.hauteurDepuisY == nullptr) return -2;
  return (*staff)->ops.hauteurDepuisY(staff, y - (*staff)->frame.top, temps, 0, copie, true);
}

// Same joined group: both staves have one head and the group is joined.
bool MemeGroupe(PorteeHandle a, PorteeHandle b) {
  // Two staves without a head would compare equal as nulls, hence the test before the comparison.
  if (a == b) return true;
  PorteeHandle ta = GetTeteGroupePortee(a), tb = GetTeteGroupePortee(b);
  return ta != nullptr && ta == tb && NbPorteesGroupe(ta) > 1;
}

bool DansCadre(PorteeHandle staff, Point p) {
  const Rect& f = (*staff)->frame;
  return p.v >= f.top && p.v < f.bottom;
}

// The individually selected marks of every staff, put aside and back.
struct SelectionIndividuelle {
  // marques[k][n] is the selection bit of event n of staff k.
  std::vector<std::vector<uint8_t>> marques;
};

// The marks are kept by position, so the copy fits the score just as long as no event is inserted
// or removed.
SelectionIndividuelle SauveSelectionIndividuelle(PartitionHandle score) {
  SelectionIndividuelle s;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle p = (*score)->staves[k];
    std::vector<uint8_t> m;
    for (int32_t n = 0; n < (*p)->eventCount; ++n) m.push_back(Evts(p)[n].marks & MarqueSelection);
    s.marques.push_back(std::move(m));
  }
  return s;
}

// Puts back the selection bit alone and leaves the other bits of marks as they are now. The
// selection state derived from the marks is recalculated last.
void RestaureSelectionIndividuelle(PartitionHandle score, const SelectionIndividuelle& s) {
  for (int16_t k = 0; k < (*score)->staffCount && k < static_cast<int16_t>(s.marques.size()); ++k) {
    PorteeHandle p = (*score)->staves[k];
    const std::vector<uint8_t>& m = s.marques[k];
    for (int32_t n = 0; n < (*p)->eventCount && n < static_cast<int32_t>(m.size()); ++n)
      Evts(p)[n].marks = static_cast<uint8_t>((Evts(p)[n].marks & ~MarqueSelection) | m[n]);
  }
  RecalculeSelectionSymboles(score);
}

void Rafraichit(DocumentPartition* doc, PorteeHandle staff) {
  RedessineApresEditionPortee(doc, staff, 1);
  EngineMarkPartSungDirty(staff);
  EngineActiveDocument(doc, staff);
  InvalideZonePartition(doc, 1);
}

// The staff kind's own edit action on the symbol.
void GesteTypePortee(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point point) {
  // The undo step comes first, while the record still has its old value.
  RememberUndoStepForPart(staff, 31);
  EvenementRecord copie = Evts(staff)[index];
  (*staff)->ops.menuSymbole(staff, point.h, point.v, index, 2, &copie, nullptr, nullptr, true);
  // The staff kind's action receives the staff itself, so the index is tested again; a copy that
  // is no longer a note is not written back.
  if (Valide(staff, index) && EstNote(copie)) Evts(staff)[index] = copie;
  Rafraichit(doc, staff);
}

int32_t Borne(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

}  // namespace

// Has the parameters of a per-symbol callback like DecaleHauteurSymbole; value points to an int8_t
// here. A refusal returns 0 with changed already cleared.
int32_t SetDecalageSilence(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || !EstSilence(Evts(staff)[n])) return 0;
  Evts(staff)[n].shift = *static_cast<int8_t*>(value);
  if (changed) *changed = 1;
  return 1;
}

// Moves a note by whole staff positions, going through the screen: its y is found, shifted, and
// turned back into a pitch by the staff kind. With half a spacing of 4 pixels, y 100 and a step of
// 2, the pitch is read at y 92, so positive steps go up.
int32_t DecaleHauteurSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!Valide(staff, n) || value == nullptr || !EstNote(Evts(staff)[n])) return 0;
  const int32_t pas = *static_cast<int32_t*>(value);
  if (pas == 0 || (*staff)->ops.positionEcran == nullptr || (*staff)->ops.hauteurDepuisY == nullptr) return 0;
  const int32_t temps = GetDebutEvenement(staff, n);
  EvenementRecord copie = Evts(staff)[n];
  int8_t sens = 0;
  const int32_t y = (*staff)->ops.positionEcran(staff, temps, 0, &copie, &sens);
  const int32_t cible = static_cast<int32_t>(std::lround(y - pas * DemiInterligne(staff)));
  // Nothing is written when there is no pitch at the target, so the note keeps its old one.
  if (HauteurAuY(staff, temps, cible, &copie) < 0) return 0;
  Evts(staff)[n].pitch = copie.pitch;
  Evts(staff)[n].notation = copie.notation;
  Evts(staff)[n].changed = 1;
  if (changed) *changed = 1;
  return 1;
}

void DessineJaugeDecalage(DocumentPartition*, int32_t y, int32_t left, int32_t right, int32_t current) {
  if (right <= left) return;
  ForeColor(kCouleurJauge);
  const int16_t v = static_cast<int16_t>(y), l = static_cast<int16_t>(left), r = static_cast<int16_t>(right);
  MoveTo(l, v);
  LineTo(r, v);
  // The two short strokes of each arrow head, above and below the line.
  for (int16_t d : {int16_t(-1), int16_t(1)}) {
    MoveTo(static_cast<int16_t>(l + 6), static_cast<int16_t>(v + 6 * d));
    LineTo(l, v);
    MoveTo(static_cast<int16_t>(r - 6), static_cast<int16_t>(v + 6 * d));
    LineTo(r, v);
  }
  // Maps -100 to 100 onto left to right: between 50 and 250 a shift of 0 falls at 150 and a shift
  // of 50 at 200.
  const int32_t x = left + (Borne(current, -100, 100) + 100) * (right - left) / 200;
  RGBColor gris{};
  GetPaletteColor(kCouleurTick, &gris);
  RGBForeColor(&gris);
  MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(v - 8));
  LineTo(static_cast<int16_t>(x), static_cast<int16_t>(v + 8));
  ForeColor(33);
}

// Two records steer the gesture: avant stays as the symbol was at the press, and copie follows the
// mouse. Each turn of the loop picks the effect anew until mouvement is set.
void DeplaceSymboleSouris(DocumentPartition* doc, int32_t, PorteeHandle staff, int32_t index, Point point, int32_t,
                          const Rect* itemRect, bool useStaffKind) {
  if (doc == nullptr || !Valide(staff, index) || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // When the staff kind brings its own edit action and the caller asks for it, that action
  // replaces the whole drag.
  if (useStaffKind && (*staff)->ops.menuSymbole != nullptr) {
    GesteTypePortee(doc, staff, index, point);
    return;
  }
  const EvenementRecord avant = Evts(staff)[index];
  EvenementRecord copie = avant;
  // For a rest the shift is vertical and is kept; for a note it is sideways and starts from zero
  // in the working copy.
  copie.shift = EstSilence(avant) ? avant.shift : 0;
  const int32_t temps = GetDebutEvenement(staff, index);
  const int32_t xSymbole = GetXEvenement(staff, index);

  // The grip: where the mouse holds the item.
  const int32_t dy = itemRect != nullptr ? point.v - (itemRect->top + itemRect->bottom) / 2 : 0;
  int32_t dx = point.h - xSymbole;
  const int32_t kind = (*staff)->kind;
  if ((kind == TypePorteeBatterie || kind == TypePorteePianoRoll) && itemRect != nullptr) dx = point.h - itemRect->left;
  if (avant.flags & EvtTeteDecalee) dx += LargeurTete(staff);

  const bool selectionne = (avant.marks & MarqueSelection) != 0 && EstSelectionEvenements(score);
  // Taken before the loop, so that a drag turning into a move can put the marks back.
  const SelectionIndividuelle selection = SauveSelectionIndividuelle(score);

  RememberUndoStepForPart(staff, 23);
  LibelleAnnulationEvenement(staff, index);

  // The band in which a vertical drag stays a pitch change.
  const int32_t bandeGauche = xSymbole - DemiBande(staff), bandeDroite = xSymbole + 2 * DemiBande(staff);
  const bool ecoute = ReglagesGeneraux().EchoNoteDeplacee != 0;
  bool mouvement = false, lateral = false, modifie = false;
  // Starts at the note's own pitch, so nothing sounds until the pitch has really changed.
  int32_t derniereJouee = EstNote(avant) ? avant.pitch : -1000;
  int32_t decalage = 0, pasSelection = 0;
  PorteeHandle cible = staff;
  const bool clicSurPortee = DansCadre(staff, point);
  Point m = point;
  SetCurseurNum(kCurseurDeplacement);
  while (StillDownWait(&m)) {
    if (ecoute && EstNote(copie) && copie.pitch != derniereJouee) {
      if (!modifie) EcouteAccord(staff, index);
      else EcouteSymbole(staff, index, &copie, nullptr);
      derniereJouee = copie.pitch;
    }
    // Read at each turn, so pressing or releasing the option key in mid-drag switches the effect.
    lateral = IsOptionDown() && !GetOptionSansDecalage();
    // The point is packed with v in the high half and h in the low one. The unsigned cast keeps a
    // negative h from spreading its sign over v.
    DefilementAutomatique(doc, (static_cast<int32_t>(m.v) << 16) | static_cast<uint16_t>(m.h), 1, 1);

    cible = staff;
    // Another staff can become the target when the press was inside the staff's own frame. Staves
    // joined in one group count as the same staff.
    if (clicSurPortee) {
      const int16_t sous = GetIndexPorteeSousY(doc, m.h, m.v);
      if (sous >= 0 && sous < (*score)->staffCount && !MemeGroupe((*score)->staves[sous], staff))
        cible = (*score)->staves[sous];
    }
    const int32_t y = m.v - dy;
    if (!mouvement && EstSilence(avant) && cible == staff && !lateral) {
      const int32_t reference = (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran;
      // A rest's shift is its height above the staff's base line in document units, positive
      // upwards, held within what an int8_t can store.
      copie.shift = static_cast<int8_t>(Borne(ScreenToDoc(reference - y), -127, 127));
      Evts(staff)[index].shift = copie.shift;
      modifie = true;
      InvalideZonePartition(doc, 1);
      continue;
    }
    if (lateral && !mouvement) {
      // Measured from the unshifted place: the room depends on the shift in force.
      SetDecalageXAccord(staff, index, 0);
      decalage = Borne(CalculeDecalageX(staff, index, m.h - point.h), -100, 100);
      SetDecalageXAccord(staff, index, static_cast<int8_t>(decalage));
      modifie = true;
      RedessinePartition(doc, 1);
      DessineJaugeDecalage(doc, (*staff)->frame.top, bandeGauche - 40, bandeDroite + 40, decalage);
      continue;
    }
    const int32_t x = m.h - dx;
    // Changing pitch in place belongs to notation staves; on the other kinds a drag that is not a
    // shift becomes a move at once.
    if (!mouvement && cible == staff && kind == TypePorteeNotation && x >= bandeGauche && x <= bandeDroite) {
      const int32_t avantPas = copie.pitch;
      if (HauteurAuY(staff, temps, y, &copie) >= 0 && copie.pitch != avantPas) {
        modifie = true;
        if (selectionne) {
          // Every selected symbol follows by the same number of staff positions.
          const int32_t total = static_cast<int32_t>(std::lround((point.v - m.v) / DemiInterligne(staff)));
          // pasSelection holds the steps already applied, so the difference alone is sent: at a
          // total of 3 with 2 done, each symbol moves by 1 more.
          int32_t pas = total - pasSelection;
          ForEachSelectedSymbol(score, DecaleHauteurSymbole, nullptr, &pas, 0, nullptr);
          pasSelection = total;
        }
        InvalideZonePartition(doc, 1);
      }
      continue;
    }
    if (!mouvement) {
      // The gesture becomes a move for good.
      mouvement = true;
      // The live changes to this record are taken back, since the move works from the symbol as it
      // was at the press.
      Evts(staff)[index] = avant;
      RestaureSelectionIndividuelle(score, selection);
      SetDecalageXAccord(staff, index, avant.shift);
    }
    if (Valide(staff, index)) {
      RGBColor couleur{};
      GetPaletteColor(kCouleurSymboleDeplace, &couleur);
      RGBForeColor(&couleur);
    }
    RedessinePartition(doc, 1);
  }
  TrackUntilRelease();
  ForeColor(33);

  if (!mouvement) {
    // During the drag an unselected note changed in copie alone, so its pitch is stored here. A
    // selected one was already changed in the score by DecaleHauteurSymbole.
    if (!selectionne && EstNote(avant) && Valide(staff, index)) {
      Evts(staff)[index].pitch = copie.pitch;
      Evts(staff)[index].notation = copie.notation;
      if (copie.pitch != avant.pitch) Evts(staff)[index].changed = 1;
    }
    RelieLiaisons(score);
    if (ReglagesGeneraux().EchoNotePosee && EstNote(copie) && modifie) EcouteAccord(staff, index);
    // Sorting comes after the preview because it can reorder the chord, after which index may
    // stand for another of its notes.
    TrieNotesAccord(staff, index, false);
    Rafraichit(doc, staff);
    return;
  }

  // A move: the record as before, then one document step.
  if (Valide(staff, index)) Evts(staff)[index] = avant;
  RestaureSelectionIndividuelle(score, selection);
  RememberUndoStep(doc, ContenuPortees, 23, 0);
  LibelleAnnulationEvenement(staff, index);
  DebutBlocageMaj(score);
  const int32_t xDepot = m.h - dx, yDepot = m.v - dy;
  if (cible == staff) {
    int32_t depot = std::max(GetTempsClicPortee(doc, staff, xDepot, yDepot, nullptr), 0);
    // On drum staves, and in a sideways shift, the symbol keeps its time and takes just the pitch
    // under the mouse.
    const bool memeTemps = kind == TypePorteeBatterie || lateral;
    if (memeTemps) {
      EvenementRecord r = avant;
      if (HauteurAuY(staff, temps, yDepot, &r) >= 0) Evts(staff)[index] = r;
      if (lateral && !GetOptionSansDecalage()) SetDecalageXAccord(staff, index, static_cast<int8_t>(decalage));
    } else if (depot != temps) {
      // The drop time was read with the symbol still in place, so for a later drop its own
      // duration is taken off: 480 long at time 960 and dropped at 1920, it goes in at 1440. A
      // chord note is removed without this correction.
      if (depot > temps && !DansAccord(staff, index)) depot = std::max(depot - avant.duration, 0);
      if (SupprimeSymboleBrut(staff, index)) {
        if (InsereSymboleAuTemps(staff, &avant, depot, false, true, 0) < 0) {
          // Back where it was.
          InsereSymboleAuTemps(staff, &avant, temps, false, true, 0);
          SysBeep(1);
        }
      }
    }
  } else {
    // The y is given relative to the target staff's frame, unlike the window y used on the
    // symbol's own staff.
    const int32_t n = InsereSymboleAuPoint(doc, cible, xDepot, yDepot - (*cible)->frame.top, &avant, 0, true,
                                           EstNote(avant), false, false);
    // The symbol leaves its staff only once it stands on the other one.
    if (n >= 0 && Valide(staff, index)) SupprimeSymboleBrut(staff, index);
    else if (n < 0) SysBeep(1);
    RelieLiaisons(score);
  }
  FinBlocageMaj(score);
  // Sounded from the saved record with index -1, since the symbol may no longer stand at its old
  // index.
  if (ReglagesGeneraux().EchoNotePosee && EstNote(avant)) EcouteSymbole(staff, -1, &avant, nullptr);
  RedessineApresEditionPortee(doc, staff, 1);
  if (cible != staff) RedessineApresEditionPortee(doc, cible, 1);
  RelieLiaisons(score);
  AjusteNbMesures(score, true);
  EngineMarkPartSungDirty(staff);
  EngineActiveDocument(doc, staff);
}
