/*
 * Carries out commands on a score's selection, most of them by handing a per-symbol callback to
 * ForEachSelectedSymbol with a small argument that the callback reads or fills. Commands that work
 * on ranges normalise the selection and take each staff's index range from
 * GetPlageSelectionPorteeNumero. Those that record an undo step do it before their first change to
 * the score. The ornament commands for a staff or a whole score swap in a temporary selection, run
 * the selection command and put the old selection back. Text blocks are reached through small
 * enumerate, get and set functions that the alignment and move commands share.
 */
#include "engine/selection/CommandesSelection.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/RappelsSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/CadresPortees.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MiseEnPageMesures.h"
#include "engine/layout/ModesVue.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/language/Messages.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/text/DessinTextes.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/links/OrnementsEcrits.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr OSType kTypeInst = FourCC("INST");
// Written after the instrument count and compared on reading, so data with another layout under
// the same scrap type is refused.
constexpr int32_t kMarqueInstruments = static_cast<int32_t>(0xCAFEDECA);
// Bounds the count read from the clipboard before it is multiplied by the record size for the
// allocation.
constexpr int32_t kMaxInstrumentsColles = 4096;

// A score without a document has no area to invalidate, so the call then does nothing.
void Redessine(PartitionHandle score) {
  if (score != nullptr && (*score)->document != nullptr) InvalideZonePartition((*score)->document, 0);
}

// The accumulator starts at -1, and a result that is still -1 after the pass counts as nothing
// read and gives the default. The callback receives its address, so it decides which selected
// symbol's value is kept.
int16_t LitAccumulateur(PartitionHandle score, ActionSymbole action, int16_t defaut) {
  int16_t v = -1;
  ForEachSelectedSymbol(score, action, nullptr, &v, 0, nullptr);
  return v == -1 ? defaut : v;
}

// Last time unit before the bar that would follow the last one: with 4 bars, the start of bar
// index 4 minus 1. A score with no bars is treated as having one.
int32_t FinPartition(PartitionHandle score) {
  return GetTempsDebutMesure(score, std::max<int32_t>((*score)->measureCount, 1)) - 1;
}

}  // namespace

// The selection is one run from the first shown staff to the last, so hidden staves between them
// fall inside it. The return value is the count of all staves, not of the shown ones, and 0 when
// there is nothing to select.
int32_t SelectionneToutePartition(DocumentPartition* doc) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staffCount <= 0) return 0;
  int16_t premiere = -1, derniere = -1;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    if (!IsPorteeAffichee(score, k)) continue;
    if (premiere < 0) premiere = k;
    derniere = k;
  }
  // With every staff hidden the run falls back to the whole score instead of keeping -1 as a staff
  // index.
  if (premiere < 0) premiere = 0, derniere = static_cast<int16_t>((*score)->staffCount - 1);
  SetScoreSelection(doc, premiere, -2, FinPartition(score), derniere, 0);
  return (*score)->staffCount;
}

int16_t GetLongueurJoueeSelection(PartitionHandle score) { return LitAccumulateur(score, LitPremierFloatSymbole, 100); }

int16_t GetDecalageDebutSelection(PartitionHandle score) { return LitAccumulateur(score, LitSecondFloatSymbole, 0); }

void SetLongueurJoueeSelection(PartitionHandle score, int16_t value) {
  if (score == nullptr) return;
  // Each DebutBlocageMaj needs its FinBlocageMaj, which is why the null test returns before the
  // pair is opened.
  DebutBlocageMaj(score);
  ForEachSelectedSymbol(score, EcritPremierFloatSymbole, nullptr, &value, 0, nullptr);
  FinBlocageMaj(score);
}

void SetDecalageDebutSelection(PartitionHandle score, int16_t value) {
  if (score == nullptr) return;
  DebutBlocageMaj(score);
  ForEachSelectedSymbol(score, EcritSecondFloatSymbole, nullptr, &value, 0, nullptr);
  FinBlocageMaj(score);
}

// Unlike the two setters above, this command records its own undo step and redraws, so a caller
// needs to do neither.
void RazJeuSelection(DocumentPartition* doc) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  EngineRememberUndoStep(doc, 512, 204, 0);
  ForEachSelectedSymbol(score, RazFloatsSymbole, nullptr, nullptr, 0, nullptr);
  Redessine(score);
}

void SetSensLiaisonsSelection(DocumentPartition* doc, bool above) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return;
  EngineRememberUndoStep(doc, 512, 146, 0);
  int16_t sens = above ? 1 : 0;
  // Individually selected symbols are handled one at a time by the callback. A range selection
  // goes through the ties themselves, because both ends have to be checked against the range.
  if (EstSelectionEvenements(score)) {
    ForEachSelectedSymbol(score, SetSensLiaisonSymbole, nullptr, &sens, 0, nullptr);
  } else if (EstSelectionActive(score)) {
    SelectionNormalisee s;
    GetSelectionNormalisee(score, &s);
    for (int32_t k = s.premiere; k <= s.derniere; ++k) {
      int32_t f, e;
      PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
      if (staff == nullptr) continue;
      for (int32_t j = f; j < e; ++j) {
        PorteeHandle partenaire = nullptr;
        int32_t id = GetLiaisonDebut(staff, j, &partenaire, JeuLiaisons);
        // Zero means that no tie starts here. A tie whose partner is another staff is left alone,
        // since its end cannot be compared with this staff's indices.
        if (id == 0 || (partenaire != nullptr && partenaire != staff)) continue;
        int32_t fin = ChercheLiaisonFin(staff, id, staff, JeuLiaisons);
        // Both ends must lie in [f, e). With f = 3 and e = 8, a tie from 5 to 7 is turned and one
        // from 5 to 8 is not.
        if (fin >= f && fin < e) SetSensLiaison(staff, j, above);
      }
    }
  }
  Redessine(score);
}

// Joined notes keep their old length as the displayed duration; symbols with a split offset are
// what is split back.
void JointOuSepareSelection(PartitionHandle score) {
  if (score == nullptr) return;
  // The first pass only tests. One positive answer makes the whole command a split, so a selection
  // that mixes joined and plain symbols is split and nothing is joined.
  if (ForEachSelectedSymbol(score, TesteJointureSymbole, nullptr, nullptr, 0, nullptr)) {
    ForEachSelectedSymbol(score, SepareSymbole, nullptr, nullptr, 0, nullptr);
  } else {
    // One record serves the whole pass, so the callback can carry its state from symbol to symbol.
    // Its code is read only after the pass, which gives at most one message however many symbols
    // were visited.
    PlageJointure p{nullptr, 0, 0, 0};
    ForEachSelectedSymbol(score, JointSymboles, nullptr, &p, 0, nullptr);
    if (p.code == 1) EngineMessageStr(645);
    if (p.code == 2) EngineMessageStr(646);
  }
  Redessine(score);
}

int32_t LigatureAutoSelection(PartitionHandle score, int16_t mode) {
  if (score == nullptr || (*score)->staves == nullptr || !EstSelectionActive(score)) return 1;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  // Beams, stems and the slurs' shaping add or remove no grace note.
  const GracesFigees graces(score);
  // Stays -1 until the first staff that can be beamed is met, then holds 1 or 0 for all the staves
  // after it, so the whole selection is treated alike.
  int16_t second = -1;
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
    if (staff == nullptr || Nb(staff) == 0) continue;
    int32_t kind = (*staff)->kind;
    if (kind != TypePorteeNotation && kind != TypePorteeTablature && kind != TypePorteeSansArmure) continue;
    if (second < 0) {
      second = 1;
      // The first note in range on that staff decides, rests being skipped by their negative
      // pitch. If it is already beamed, second becomes 0; if it is not, or the range holds no
      // note, second stays 1. This matters only with mode 0, where it alone sets the fifth
      // argument below; any other mode makes that argument true.
      for (int32_t i = f; i < e; ++i)
        if (Evts(staff)[i].pitch >= 0) {
          if (Evts(staff)[i].flags & EvtLigature) second = 0;
          break;
        }
    }
    LigatureAutoPlage(staff, f, e, mode != 0, mode != 0 || second == 1, true);
    MarquePorteeModifiee(staff);
  }
  return 1;
}

void LigatureAutoZoneSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr || !EstSelectionActive(score)) return;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    int32_t f, e;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(k), &f, &e);
    if (staff == nullptr || Nb(staff) == 0 || !IsPorteeAffichee(score, static_cast<int16_t>(k))) continue;
    if ((*staff)->groupRole == 1) continue;
    // The loop below indexes the events directly, so the range is first held within 0 and the
    // event count.
    f = std::max<int32_t>(f, 0);
    e = std::min<int32_t>(e, Nb(staff));
    // Only a changed stem direction makes the range beamed again.
    bool change = false;
    for (int32_t i = f; i < e;) {
      const EvenementRecord& ev = Evts(staff)[i];
      // Rests have no stem to turn, and a nonzero override marks a direction that was set
      // explicitly, as SepareVoixAuPitch does. Both are stepped over without recomputing.
      if (ev.pitch < 0 || ev.stemOverride != 0) {
        ++i;
        continue;
      }
      // The old direction is copied out before the call, because the call may rewrite the flag in
      // the event itself and the comparison needs the earlier value.
      const uint8_t avant = ev.flags & EvtHampeBas;
      const int32_t suivant = HampeSelonPortee(staff, i);
      if ((Evts(staff)[i].flags & EvtHampeBas) != avant) change = true;
      // The call returns where to go on, which may be several events ahead. The maximum with i + 1
      // guarantees progress even if it returns i.
      i = std::max(suivant, i + 1);
    }
    if (!change) continue;
    // Both bounds are passed by address, so the range beamed may be wider than the one selected.
    // This has to come before LigatureAutoPlage, which works on the bounds as they then stand.
    ElargitPlageAuxGroupes(staff, &f, &e);
    LigatureAutoPlage(staff, f, e, true, true, true);
    MarquePorteeModifiee(staff);
  }
}

// Works on the whole staff whatever is selected. The comparison is strict: with pitch 60, a note
// at 61 gets its stem up and a note at 60 gets it down. The override is set with the flag, so
// LigatureAutoZoneSelection later leaves these stems as they are.
void SepareVoixAuPitch(DocumentPartition*, PorteeHandle staff, int16_t pitch) {
  if (staff == nullptr) return;
  for (int32_t i = 0; i < Nb(staff); ++i) {
    EvenementRecord& e = Evts(staff)[i];
    if (e.pitch < 0) continue;
    if (e.pitch > pitch) {
      e.flags = static_cast<uint8_t>(e.flags & ~EvtHampeBas);
      e.stemOverride = 2;
    } else {
      e.flags |= EvtHampeBas;
      e.stemOverride = 1;
    }
  }
  MarquePorteeModifiee(staff);
}

void ReconnaitOrnementsSelection(PartitionHandle score) {
  if (score == nullptr) return;
  // Three full passes over the selection, with sizes 2, 4 and then 3. Marked symbols are removed
  // only after the last pass, so no pass has symbols deleted under it by this function.
  for (int16_t taille : {2, 4, 3}) ForEachSelectedSymbol(score, ReconnaitOrnementsSymbole, nullptr, &taille, 0, nullptr);
  SupprimeSymbolesMarquesPartition(score);
  Redessine(score);
}

void ReconnaitOrnementsPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // The recogniser works only on the selection, so the staff is selected for the call and the
  // saved selection is restored afterwards.
  SelectionSauvee s = SauveSelection(score);
  SelectionnePorteeEntiere(score, (*staff)->index);
  ReconnaitOrnementsSelection(score);
  RestaureSelection(score, s);
}

void ReconnaitOrnementsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staffCount <= 0) return;
  SelectionSauvee s = SauveSelection(score);
  PartitionRecord* p = *score;
  // The selection fields are written directly and cover every staff, hidden ones included, whereas
  // SelectionneToutePartition starts and ends at shown staves. The start of -2 is the one used
  // there too.
  p->firstSelectedStaff = 0;
  p->lastSelectedStaff = p->staffCount - 1;
  p->selectionStart = -2;
  p->selectionEnd = FinPartition(score);
  p->selectionKind = SelectionPlage;
  p->selectionShown = 1;
  ReconnaitOrnementsSelection(score);
  RestaureSelection(score, s);
}

void RetireObjetsSelection(DocumentPartition* doc, int16_t chordNotes) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  // The same argument picks the undo label and tells the callback what to remove. Symbols that the
  // callback marks are deleted after the pass.
  EngineRememberUndoStep(doc, 512, chordNotes ? 144 : 145, 0);
  ForEachSelectedSymbol(score, RetireDonneesObjetSymbole, nullptr, &chordNotes, 0, nullptr);
  SupprimeSymbolesMarquesPartition(score);
  Redessine(score);
}

// Returns 1 on every path, so the result does not tell whether anything reached the clipboard.
int32_t CopieInstrumentsPressePapiers(PartitionHandle score) {
  if (score == nullptr) return 1;
  Handle h = IxelNewHandle(0, FourCC("inst"));
  if (h == nullptr) return 1;
  // The write version is global state. The previous one is kept and set again at the end, after
  // the instruments are written.
  int32_t version = SetWriteVersion(0);
  OuvreFluxMemoire(h);
  // The header is 10 bytes: a 4-byte count, the 4-byte marker and the 2-byte version.
  // LitInstrumentsPressePapiers depends on this order and size.
  WriteLong((*score)->instrumentCount);
  WriteLong(kMarqueInstruments);
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) WriteInstrumentOptionnel(score, i, false, 0);
  bool erreur = ErreurFlux();
  FermeFluxMemoire();
  // After a stream error the partial data is dropped and the clipboard keeps what it held.
  if (!erreur) PoseScrapData(h, kTypeInst);
  IxelDisposeHandle(h);
  SetWriteVersion(version);
  return 1;
}

// The caller owns the returned handle and should release it with LibereInstrumentsPressePapiers,
// since disposing of the handle alone would leave the samples of its records allocated.
Handle LitInstrumentsPressePapiers() {
  Handle h = IxelNewHandle(0, FourCC("inst"));
  if (h == nullptr) return nullptr;
  int32_t offset = 0;
  int32_t taille = GetScrapData(h, kTypeInst, &offset);
  // Anything shorter than the 10-byte header cannot hold a count, marker and version.
  if (taille < 10) return IxelDisposeHandle(h);
  OuvreFluxHandle(h);
  int32_t n = ReadLong();
  int32_t marque = ReadLong();
  // Read as unsigned, so a version above 32767 stays a large number and fails the upper limit
  // instead of turning negative and passing it.
  int32_t version = static_cast<uint16_t>(ReadShort());
  Handle out = nullptr;
  // Each slot takes at least its 2-byte marker; a newer format is not guessed at.
  if (marque == kMarqueInstruments && version <= kVersionCourante && n > 0 && n <= kMaxInstrumentsColles &&
      n <= (taille - 10) / 2) {
    // Cleared memory matters here: if reading stops early, the records not reached stay zero. The
    // size test before it allows, for 30 bytes of data, at most (30 - 10) / 2 = 10 instruments.
    out = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("inst"));
    if (out != nullptr) {
      int32_t avant = SetReadVersion(version);
      // Running out of data or a failed record ends the loop, but the handle is still returned
      // with what was read.
      for (int32_t i = 0; i < n && OctetsRestantsFlux() > 0; ++i)
        if (!ReadInstrument(reinterpret_cast<InstrumentRecord*>(*out) + i)) break;
      SetReadVersion(avant);
    }
  }
  RestaureFlux();
  IxelDisposeHandle(h);
  return out;
}

void LibereInstrumentsPressePapiers(Handle instruments) {
  if (instruments == nullptr) return;
  // The number of records is taken from the handle's size, so the handle must keep the size it was
  // allocated with.
  const int32_t n = IxelGetHandleSize(instruments) / static_cast<int32_t>(sizeof(InstrumentRecord));
  for (int32_t i = 0; i < n; ++i)
    for (Handle& h : reinterpret_cast<InstrumentRecord*>(*instruments)[i].sons.echantillons) h = IxelDisposeHandle(h);
  IxelDisposeHandle(instruments);
}

// Asks only for the size of the data. A true result does not promise that
// LitInstrumentsPressePapiers will accept the content.
bool PressePapiersContientInstruments() { return GetScrap(nullptr, kTypeInst, nullptr) > 0; }

// Least form: selects the note; the view neither scrolls to it nor flashes it.
namespace {

// Brings the staff's note at t into sight: the page view to its measure; the scrolled view
// down to the staff when it lies outside the area, across to put t in the middle.
void AmeneNoteEnVue(DocumentPartition* doc, PorteeHandle staff, int32_t t) {
  PartitionHandle score = doc->currentScore;
  if (IsDocVueMode1(doc) || IsPartitionVueModePage(score)) {
    DefileVersTemps(doc, staff, GetTempsDebutMesure(score, GetMesureAtTemps(score, t)), 0, 0);
    return;
  }
  // Staff frames depend on the scroll position, so they are placed before the frame is compared
  // with the visible area, and again after scrolling.
  PlaceCadresPortees(doc);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  const Rect cadre = (*staff)->frame;
  if (doc->barreDefilementV != nullptr &&
      (cadre.bottom <= cadre.top || cadre.top < zone.top || cadre.bottom > zone.bottom)) {
    int32_t dessus = 0;
    // The vertical scroll value is the summed height of the shown staves above this one. With
    // shown staves of 80 and 60 above, it is 140; hidden staves add nothing.
    for (int32_t k = 0; k < (*score)->staffCount && (*score)->staves[k] != staff; ++k)
      if ((*(*score)->staves[k])->shown) dessus += (*(*score)->staves[k])->hauteurPortee;
    SetControlValue(doc->barreDefilementV, dessus);
  }
  int32_t premier = 0, dernier = 0;
  GetVisibleTimeRange(doc, &premier, &dernier);
  // Half the visible width is measured in x, not in time, because spacing need not be even. If x
  // 1000 to 1800 is visible, half is 400, and a note at x 3000 scrolls the view to the time found
  // at x 2600. The result is held at 0 near the start of the score.
  const int32_t demi = (GetXOfTemps(score, dernier) - GetXOfTemps(score, premier)) / 2;
  SetPositionDefilementH(doc, std::max<int32_t>(0, GetTempsOfX(score, GetXOfTemps(score, t) - demi)));
  PlaceCadresPortees(doc);
}

// A circle round the note's head (4 view units left and above it to 8 right and below),
// inverted four times at 20-tick intervals.
void FlasheNote(DocumentPartition* doc, PorteeHandle staff, int32_t index) {
  // A staff type without a symbol rectangle gives no place for the circle, so nothing is flashed.
  if ((*staff)->ops.rectSymbole == nullptr) return;
  LongRect r{};
  (*staff)->ops.rectSymbole(staff, index, &r, 0);
  const int32_t x = r.left + (*staff)->metriquesVue.largeurTete / 2;
  const int32_t y = (*staff)->metriquesVue.bande.top + (r.top + r.bottom) / 2;
  Point a{}, b{};
  ScoreToWindowPoint(doc, staff, 0, PointPartition{x - 4, y - 4}, &a);
  ScoreToWindowPoint(doc, staff, 0, PointPartition{x + 8, y + 8}, &b);
  const Rect cercle{a.v, a.h, b.v, b.h};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDocument(doc);
  // Inverting is its own reverse, so the count must stay even for the picture to end as it began.
  for (int i = 0; i < 4; ++i) {
    InvertOval(&cercle);
    PollEventsAndDelay(20);
  }
  SetPort(saved);
}

}  // namespace

int32_t MontreNoteExtreme(DocumentPartition* doc, int16_t highest) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  // A range of at most one time unit counts as a mere insertion point, and the whole score is
  // searched. The subtraction is done in 64 bits because the start can be negative and the end
  // very large.
  const bool plage = EstSelectionActive(score) && static_cast<int64_t>(s.fin) - s.debut > 1;
  int32_t a = plage ? s.premiere : 0, b = plage ? s.derniere : (*score)->staffCount - 1;
  PorteeHandle trouvee = nullptr;
  // Starting values that real pitches beat: 0 for the highest, 999 for the lowest.
  int32_t indice = -1, meilleure = highest ? 0 : 999;
  for (int32_t k = a; k <= b; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!IsPorteeAffichee(score, static_cast<int16_t>(k)) || !IsPorteeNormale(staff)) continue;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      int32_t t = GetDebutEvenement(staff, i);
      if (plage && (t < s.debut || t >= s.fin)) continue;
      int32_t p = Evts(staff)[i].pitch;
      if (p < 0) continue;
      // Strict comparisons keep the first of equal pitches, in staff order and then in event
      // order. A pitch of 0 can be found as the lowest but not as the highest.
      if (highest ? (p > 0 && p > meilleure) : (p < meilleure)) meilleure = p, trouvee = staff, indice = i;
    }
  }
  if (trouvee == nullptr) return 0;
  AmeneNoteEnVue(doc, trouvee, GetDebutEvenement(trouvee, indice));
  // Old marks are cleared before the new one is set, otherwise the found note would lose its mark
  // or share the selection with earlier symbols.
  DeselectionneSymboles(score);
  Evts(trouvee)[indice].marks |= MarqueSelection;
  (*trouvee)->selectedSymbols = 1;
  (*score)->selectionKind = SelectionEvenements;
  (*score)->selectionShown = 0;
  // The redraw comes before the flash, so the circle is inverted over the note where it now
  // stands. Without a window the area is only invalidated.
  if (doc->window != nullptr) {
    RedessinePartition(doc, 0);
    FlasheNote(doc, trouvee, indice);
  } else {
    Redessine(score);
  }
  return 1;
}

// The result is ordered by staff and then by event index, an order that TexteNotesHorsTessiture
// relies on.
std::vector<NoteHorsTessiture> NotesHorsTessiture(PartitionHandle score) {
  std::vector<NoteHorsTessiture> hors;
  if (score == nullptr || (*score)->staves == nullptr) return hors;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  const bool plage = EstSelectionActive(score) && static_cast<int64_t>(s.fin) - s.debut > 1;
  const int32_t a = plage ? s.premiere : 0, b = plage ? s.derniere : (*score)->staffCount - 1;
  for (int32_t k = std::max(a, 0); k <= b && k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    int16_t bas = 0, haut = 0;
    if (staff == nullptr || !IsPorteeNormale(staff) || !GetAmbitusInstrument(staff, &bas, &haut)) continue;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      const int16_t p = Evts(staff)[i].pitch;
      if (p < 0) continue;
      if (plage) {
        const int32_t t = GetDebutEvenement(staff, i);
        if (t < s.debut || t >= s.fin) continue;
      }
      // The range is compared with the sounding pitch, not the written one, and both bounds are
      // allowed. With a range of 40 to 80 and an offset of -2, a written 82 sounds as 80 and is
      // accepted.
      const int16_t sonne = AjouteDecalageInstrument(score, staff, p);
      if (sonne < bas || sonne > haut) hors.push_back({static_cast<int16_t>(k), i});
    }
  }
  return hors;
}

std::string TexteNotesHorsTessiture(PartitionHandle score, const std::vector<NoteHorsTessiture>& notes) {
  char debut[300];
  std::snprintf(debut, sizeof debut, FormatMessage(486, "d", "%d"), static_cast<int>(notes.size()));
  std::string noms;
  int16_t derniere = -1;
  for (const NoteHorsTessiture& n : notes) {
    // Only the previous staff is remembered, which names each staff once as long as the notes
    // arrive grouped by staff. Indices beyond the current staff count are skipped.
    if (n.staff == derniere || score == nullptr || n.staff >= (*score)->staffCount) continue;
    derniere = n.staff;
    PorteeHandle staff = (*score)->staves[n.staff];
    char nom[256];
    CopieNomPortee(staff, nom);
    if (nom[0] == 0) std::snprintf(nom, sizeof nom, "%s", StyledTextPlainPart((*staff)->shortName));
    if (!noms.empty()) noms += ", ";
    noms += nom;
  }
  // The names are cut first and the assembled text once more, because the message and the brackets
  // add to the length.
  if (noms.size() > 255) noms.resize(255);
  std::string texte = std::string(debut) + "\r(" + noms + ")";
  if (texte.size() > 255) texte.resize(255);
  return texte;
}

namespace {

// The text blocks of one staff as alignable objects; the other object kinds keep no
// selection of their own yet.
struct BlocsPortee {
  DocumentPartition* doc;
  PorteeHandle staff;
};

// Returns false only past the last block, which ends the callers' loops. Whether a block is
// selected is reported separately, so unselected blocks do not stop the walk.
bool EnumereBlocs(void* list, int32_t i, bool* selected) {
  auto* l = static_cast<BlocsPortee*>(list);
  const BlocTexte* b = GetBlocTexte(l->staff, static_cast<int16_t>(i));
  if (b == nullptr) return false;
  *selected = b->selectionne != 0;
  return true;
}

bool GetRectBloc(void* list, int32_t i, LongRect* out) {
  auto* l = static_cast<BlocsPortee*>(list);
  const BlocTexte* b = GetBlocTexte(l->staff, static_cast<int16_t>(i));
  // Only free text blocks have a rectangle to work with. Other types return false here and so are
  // neither measured nor moved.
  if (b == nullptr || b->type != BlocTexteLibre) return false;
  return GetRectTextBlock(l->doc, l->staff, static_cast<int16_t>(i), out);
}

// Clamps instead of wrapping: 40000 becomes 32767.
int16_t Court(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Only the change of the left and top edges is used, turned from view units into points and added
// to both opposite edges. The block therefore moves without changing size, whatever right and
// bottom the caller passes.
void SetRectBloc(void* list, int32_t i, const LongRect* r) {
  auto* l = static_cast<BlocsPortee*>(list);
  LongRect avant;
  if (!GetRectBloc(list, i, &avant)) return;
  BlocTexte* b = GetBlocTexte(l->staff, static_cast<int16_t>(i));
  PartitionHandle score = (*l->staff)->score;
  int32_t dx = ViewUnitsToPoints(score, r->left - avant.left);
  int32_t dy = ViewUnitsToPoints(score, r->top - avant.top);
  b->decalageGauche = Court(static_cast<int64_t>(b->decalageGauche) + dx);
  b->decalageDroit = Court(static_cast<int64_t>(b->decalageDroit) + dx);
  b->haut = acces_evenements::Sature(static_cast<int64_t>(b->haut) + dy);
  b->bas = acces_evenements::Sature(static_cast<int64_t>(b->bas) + dy);
}

}  // namespace

int32_t AligneObjetsSelection(DocumentPartition* doc, int16_t mode) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr || mode < 0 || mode > 5) return 1;
  EngineRememberUndoStep(doc, 512, 137, 0);
  const bool parPortee = mode == 2 || mode == 3 || mode == 4;
  // The starting value also serves as the mark for no selected object: a reference still equal to
  // it after the search means there is nothing to align.
  const int32_t depart = (mode == 0 || mode == 2) ? 0xfffffff : -1;
  auto reference = [&](int16_t k, int32_t* acc) {
    BlocsPortee l{doc, (*score)->staves[k]};
    bool selected = false;
    for (int32_t i = 0; EnumereBlocs(&l, i, &selected); ++i)
      if (selected) CalculeReferenceAlignement(doc, &l, mode, i, GetRectBloc, acc);
  };
  int32_t ref = depart;
  // For the other modes one reference is gathered over all the staves before any block moves, so
  // early moves cannot shift it.
  if (!parPortee)
    for (int16_t k = 0; k < (*score)->staffCount; ++k) reference(k, &ref);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    if (parPortee) {
      // Staff by staff, the reference starts afresh, so one staff's blocks do not influence
      // another's.
      ref = depart;
      reference(k, &ref);
    }
    if (ref == depart) continue;
    BlocsPortee l{doc, (*score)->staves[k]};
    AligneObjets(doc, &l, mode, EnumereBlocs, GetRectBloc, SetRectBloc, ref);
  }
  Redessine(score);
  return 1;
}

int32_t DeplaceObjetsSelection(DocumentPartition* doc, int16_t dx, int16_t dy) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  EngineRememberUndoStep(doc, 512, 185, 0);
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    BlocsPortee l{doc, (*score)->staves[k]};
    bool selected = false;
    for (int32_t i = 0; EnumereBlocs(&l, i, &selected); ++i) {
      LongRect r;
      if (!selected || !GetRectBloc(&l, i, &r)) continue;
      int32_t ux = PointsToViewUnits(score, dx), uy = PointsToViewUnits(score, dy);
      // LongRect is filled as left, right, top, bottom, unlike Rect with its top, left, bottom,
      // right.
      LongRect n{r.left + ux, r.right + ux, r.top + uy, r.bottom + uy};
      SetRectBloc(&l, i, &n);
    }
  }
  if (EstSelectionEvenements(score)) {
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      // The staff's flag saves a walk through its events, so whoever marks a symbol must set it
      // too, as MontreNoteExtreme does.
      if (!(*staff)->selectedSymbols) continue;
      for (int32_t i = 0; i < Nb(staff); ++i) {
        EvenementRecord& e = Evts(staff)[i];
        if (!(e.marks & MarqueSelection)) continue;
        // Four shift units per point, held within 100 either way: a shift of 70 moved by 10 points
        // would be 110 and becomes 100.
        e.shift = static_cast<int8_t>(std::clamp(e.shift + 4 * dx, -100, 100));
        // Only rests move vertically. Their offset has the opposite sign to dy, so a dy of 3 takes
        // it from 0 to -3.
        if (e.pitch == HauteurSilence || e.pitch == HauteurSilenceMesure)
          SetDecalageAlteration(e, static_cast<int8_t>(std::clamp(GetDecalageAlteration(e) - dy, -127, 127)));
      }
    }
  }
  Redessine(score);
  return 1;
}
