/*
 * Follows the playing document on screen: it draws the cursor bar, colours the notes sounding now
 * and scrolls the view to them. SuitLecture moves the view by jumps, continuously or by system,
 * and MetAJourCurseurLecture then moves the bar. The bar is drawn by inversion, so
 * gEtat.tempsCurseur must hold the time of the bar on screen, or -1 for none: inverting at that
 * time again erases it. Each staff likewise keeps its coloured event in evenementSurligne. The
 * shell's services are reached through gRappels. Anything that scrolls or repaints must erase the
 * bar first, or put it back afterwards.
 */
#include "engine/layout/CurseurLecture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/layout/CompteurLecture.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Answers for hooks that are not installed: no document, time 0, nothing drawn. With no played
// document, EstJoue is false and most entry points return early.
DocumentPartition* SansDocument() { return nullptr; }
int32_t TempsNul() { return 0; }
bool FenetrePresente(DocumentPartition* doc) { return doc != nullptr && doc->window != nullptr; }
// Reports the staff as placed with a zero offset, so a layout x is used as the window x unchanged.
bool PrepareToujours(PorteeHandle, int32_t, int32_t* offset) {
  if (offset != nullptr) *offset = 0;
  return true;
}
void RienParties(DocumentPartition*, uint16_t) {}
void RienVue(DocumentPartition*, PortRecord*, const Rect*) {}
void RienDoc(DocumentPartition*) {}
int32_t RienDefile(DocumentPartition*, int32_t) { return 0; }
void RienDefileV(DocumentPartition*, int32_t) {}
int32_t TempsDefilementNul(DocumentPartition*) { return 0; }
void RienTemps(DocumentPartition*, int32_t) {}
bool Faux(DocumentPartition*) { return false; }
void Rien() {}
bool FauxSeul() { return false; }
int16_t ModeNul() { return 0; }
PartitionHandle SansPartition() { return nullptr; }
int32_t AucuneMesure() { return -1; }
int32_t MsNulles(PartitionHandle, int32_t, int32_t) { return 0; }
int32_t FinNulle(PartitionHandle) { return 0; }
void RienRect(DocumentPartition*, const Rect*) {}
int32_t SansDecalage(PorteeHandle, int32_t) { return 0; }
// Unlike its neighbours this default does real work: without a shell, an event stands at its own
// layout x.
int32_t XEvenementPropre(PorteeHandle staff, int32_t n) { return GetXEvenement(staff, n); }

// The values go by position and must follow the order of the fields in RappelsCurseurLecture.
// Several stubs share a signature, so two swapped entries would still compile.
const RappelsCurseurLecture kDefauts = {
    SansDocument, TempsNul,      FenetrePresente, PrepareToujours, RienParties, RienVue,
    RienDoc,      RienDefile,    RienDefileV,     RienDefile,      TempsDefilementNul, RienTemps,
    Faux,         RienDoc,       Faux,            RienTemps,       Rien,        FauxSeul,
    ModeNul,      SansPartition, AucuneMesure,    TempsNul,        MsNulles,    FinNulle,
    RienRect,     SansDecalage,  XEvenementPropre,
};
// Stays across resets: installed once by the shell.
RappelsCurseurLecture gRappels = kDefauts;

// One state serves the whole engine, not one per document, which is why callers compare their
// document with the played one before they use it. In tempsCurseur -1 means that no bar is drawn;
// a couleurNotesJouees of 0 or less turns note colouring off. rectOffscreen starts at 0, 0, so its
// right and bottom are the port's width and height.
struct EtatCurseur {
  uint8_t etatDefilement = 0;
  int32_t tempsCurseur = -1;
  int16_t couleurNotesJouees = -1;
  PortRecord* offscreen = nullptr;
  Rect rectOffscreen{};
  int32_t positionFigee = 0;  // slot 3's answer for the event being redrawn
  int8_t drapeauxFiges = 0;
};
EtatCurseur gEtat;

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }
bool EstJoue(DocumentPartition* doc) { return doc != nullptr && gRappels.documentJoue() == doc; }
bool VuePage(DocumentPartition* doc) { return IsVueMode1(Score(doc)); }
// True while the view is redrawn through the offscreen port with the bar already in it. The page
// view and mode 0, which scrolls by jumps, move the bar by inversion instead.
bool SuiviContinuActif(DocumentPartition* doc) {
  return gEtat.etatDefilement != 0 && !VuePage(doc) && ModeSuiviLecture() != 0;
}
// Narrows to 16 bits by clamping, so a far coordinate stays on its own side: 40000 becomes 32767,
// where a plain cast would wrap to -25536.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32767, 32767)); }

// The rectangle is zeroed along with the pointer, so the size test in DefileContinu asks for a new
// port next time. Calling it with no port does no harm.
void LibereOffscreen() {
  if (gEtat.offscreen != nullptr) DisposeOffscreenPort(gEtat.offscreen);
  gEtat.offscreen = nullptr;
  gEtat.rectOffscreen = Rect{};
}

// Ends a continuous follow. The last picture was copied from the offscreen with the bar in it, so
// the port is freed and the score drawn again. Mode 0 has no such port and needs nothing.
void Arrete(DocumentPartition* doc) {
  if (ModeSuiviLecture() != 0) {
    LibereOffscreen();
    gRappels.redessinePartition(doc, 15);
  }
}

// The score area without the bands (the area the cursor stands in).
Rect ZoneNotes(DocumentPartition* doc) {
  // Moves the left edge past the headers and the icon strip: with the view at 0, a widest header
  // of 80 and a strip of 24, the notes start at 104.
  Rect r = doc->rectVue;
  PartitionHandle score = Score(doc);
  if (score != nullptr) r.left = C16(r.left + (*score)->widestHeader + LargeurBandeIcones());
  return r;
}

// Dereferences the events handle anew on each call. Callers index the result at once and hold no
// pointer across calls that might move the events.
EvenementRecord* Evenements(PorteeHandle staff) {
  return reinterpret_cast<EvenementRecord*>(*(*staff)->events);
}

// The layout table of the score's view mode (display states), else the measure table.
const MesureRecord* MesureMiseEnPageVue(PartitionHandle score, int32_t m) {
  // A view kind from 1 to 3 uses its own table when there is one; any other kind, or a missing
  // table, falls back to table 0.
  const int32_t k = (*score)->viewKind;
  Handle t = k >= 1 && k <= 3 && (*score)->measureTables[k] != nullptr ? (*score)->measureTables[k]
                                                                       : (*score)->measureTables[0];
  // The table's length comes from its handle size and not from measureCount, so a measure past the
  // end of a shorter table gives null instead of a read beyond it.
  if (t == nullptr || m < 0) return nullptr;
  const int32_t n = IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord));
  return m < n ? reinterpret_cast<const MesureRecord*>(*t) + m : nullptr;
}

// Stands in for the staff's positionEcran while one event is drawn. It repeats the answer taken
// before the copy's colour, accidental and duration were changed, so those changes cannot move the
// note.
int32_t CallbackPositionFigee(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t* out) {
  if (out != nullptr) *out = gEtat.drapeauxFiges;
  return gEtat.positionFigee;
}

// The event in the staff's tablature too: its figures in the played colour when played, and
// frozen notes not marked meanwhile.
void RedessineDansTablature(PorteeHandle staff, int32_t x, int32_t i, EvenementRecord* copy, bool played) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  // A staff without a tablature, or one whose tablature has no drawing operation, has nothing to
  // redraw here.
  if (part == nullptr || *part == nullptr || (*part)->ops.slots[OpTabDessineEvenement] == nullptr) return;
  StyleTexte styles[3];
  // The colours are set in the shared tablature record, so its three styles are saved first and
  // copied back after the one drawing call.
  std::memcpy(styles, (*part)->styles, sizeof styles);
  if (played) {
    RGBColor c{};
    GetPaletteColor(gEtat.couleurNotesJouees, &c);
    for (StyleTexte& st : (*part)->styles) {
      st.red = c.red;
      st.green = c.green;
      st.blue = c.blue;
    }
  }
  // The setter returns the previous setting, which is put back right after the drawing.
  const bool figees = SetMaterialiserNotesFigees(false);
  (*part)->ops.slots[OpTabDessineEvenement](reinterpret_cast<intptr_t>(staff), x, -32768, i,
                                            reinterpret_cast<intptr_t>(copy), -1, 0);
  SetMaterialiserNotesFigees(figees);
  // The record is looked up again after the drawing call, so the restore does not write through a
  // pointer taken before it.
  part = GetPartStaffRecord(staff);
  if (part != nullptr && *part != nullptr) std::memcpy((*part)->styles, styles, sizeof styles);
}

void DessineEvenementDecale(DocumentPartition* doc, PorteeHandle staff, int32_t i, bool played, int32_t offset,
                            PlaceEvenement* place);

// f(offset) with the staff placed where the view shows event i (on its system in the page
// view), the event's layout x moved by offset into the window; nothing when it is not shown.
template <class F>
void AvecPorteePlacee(DocumentPartition* doc, PorteeHandle staff, int32_t i, F f) {
  PartitionHandle score = Score(doc);
  // This bounds test also protects callers that step one past the last event, as
  // RedessineEvenementJoue can.
  if (i < 0 || i >= (*staff)->eventCount) return;
  const int32_t start = GetDebutEvenement(staff, i);
  const int32_t measure = GetMesureAtTemps(score, start);
  if (VuePage(doc)) {
    // In the page view an event in a measure marked invisible has no place of its own, so f is not
    // called. Both early exits come before anything is saved or changed.
    const MesureRecord* r = MesureMiseEnPageVue(score, measure);
    if (r != nullptr && r->invisible != 0) return;
    PositionMiseEnPage pos{};
    if (!TrouveMesureDansMiseEnPage(doc, staff, start, true, false, &pos)) return;
  }
  // Placing the staff on its system changes its window values and the mirroring: both are
  // put back afterwards.
  const Rect cadre = (*staff)->frame;
  const int16_t ligneBase = (*staff)->formesBande.ligneBaseEcran;
  TablatureRecord** tab = GetPartStaffRecord(staff);
  const int16_t decalageTab = tab != nullptr && *tab != nullptr ? (*tab)->screenExtra : 0;
  const bool miroir = IsDessinMiroir();
  const int16_t somme = GetSommeMiroir();
  int32_t offset = 0;
  // When preparePortee refuses, f is skipped but the restore below still runs, since the hook may
  // have altered the staff before it gave up. f must therefore leave by returning normally.
  if (gRappels.preparePortee(staff, measure, &offset)) f(offset);
  (*staff)->frame = cadre;
  (*staff)->formesBande.ligneBaseEcran = ligneBase;
  tab = GetPartStaffRecord(staff);
  if (tab != nullptr && *tab != nullptr) (*tab)->screenExtra = decalageTab;
  RestaureMiroir(somme, miroir);
}

// One event of a chord redrawn (played or not); where it was drawn into place (may be null).
void RedessineEvenement(DocumentPartition* doc, PorteeHandle staff, int32_t i, bool played,
                        PlaceEvenement* place = nullptr) {
  // The offset is known only once the staff is placed, so the drawing is passed in as a function
  // and runs while the placement holds.
  AvecPorteePlacee(doc, staff, i,
                   [&](int32_t offset) { DessineEvenementDecale(doc, staff, i, played, offset, place); });
}

// The window rectangle the chord from event first to event last covers, with room for its
// accidentals, stems, beams and flags: the staff's band widened by four line spacings each
// way. Empty when the chord is not shown.
Rect RectAccord(DocumentPartition* doc, PorteeHandle staff, int32_t first, int32_t last) {
  Rect r{};
  // The staff is placed once, for the first event, and that offset serves the whole chord.
  AvecPorteePlacee(doc, staff, first, [&](int32_t offset) {
    const Rect& f = (*staff)->frame;
    // The spacing counts as at least 4, so a small zoom still leaves room: a spacing of 8 gives
    // margins of 32, and a spacing of 2 gives 16 instead of 8.
    const int32_t sp = std::max(4, static_cast<int32_t>(std::lround(InterlignePortee(*staff))));
    int32_t gauche = INT32_MAX, droite = INT32_MIN;
    for (int32_t k = first; k <= last; ++k) {
      const int32_t x = gRappels.xEvenement(staff, k) + offset;
      // Mirroring can reverse the order of the x values, so the smallest and largest are taken
      // after it.
      const int32_t xm = IsDessinMiroir() ? XMiroir(x) : x;
      gauche = std::min(gauche, xm);
      droite = std::max(droite, xm);
    }
    // A chord wholly left or right of the staff's frame leaves r empty, which RepeintAccord takes
    // as nothing to repaint.
    if (gauche > droite || droite < f.left || gauche > f.right) return;
    r = Rect{C16(f.top - 4 * sp), C16(gauche - 4 * sp), C16(f.bottom + 4 * sp), C16(droite + 4 * sp)};
  });
  return r;
}

// The first and last event of the chord of event n.
void BornesAccord(PorteeHandle staff, int32_t n, int32_t* first, int32_t* last) {
  // In a chord, every event but the last does not advance time. If 4 and 5 do not advance and 6
  // does, then n = 4, 5 or 6 all give first 4 and last 6. The second loop stops at the last event
  // of the staff even when that one does not advance.
  int32_t i = n;
  while (i > 0 && !EvtAvanceTemps(Evenements(staff)[i - 1])) --i;
  *first = i;
  while (i < (*staff)->eventCount - 1 && !EvtAvanceTemps(Evenements(staff)[i])) ++i;
  *last = i;
}

// The chord of event n back as the view draws it: the score repainted under it, then the
// played notes of the other staves that the repaint reached coloured again.
void RepeintAccord(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  int32_t first = 0, last = 0;
  BornesAccord(staff, n, &first, &last);
  Rect zone = RectAccord(doc, staff, first, last);
  Rect vue = doc->rectVue;
  // In the scrolled view the zone is cut to the visible area, and a chord scrolled out of it costs
  // no repaint.
  if (!VuePage(doc) && !SectRect(&zone, &vue, &zone)) return;
  if (EmptyRect(&zone)) return;
  GrafPtr port = nullptr;
  GetPort(&port);
  // The clip limits the repaint to the zone. It is put back before the other staves' notes are
  // coloured, so those chords are drawn whole even where they stick out of it.
  RgnHandle avant = PushClipRect(&zone);
  gRappels.dessineVue(doc, port, &zone);
  PopClip(avant);
  PartitionHandle score = Score(doc);
  // The repaint shows every staff in its plain colours, while the other staves still record a
  // coloured event. The staff itself is left out because its note is the one being uncoloured.
  for (int32_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle autre = (*score)->staves[s];
    if (autre == nullptr || autre == staff) continue;
    const int32_t e = (*autre)->evenementSurligne;
    if (e < 0 || e >= (*autre)->eventCount) continue;
    int32_t a = 0, b = 0;
    BornesAccord(autre, e, &a, &b);
    // A chord that does not touch the zone kept its colour on screen and need not be drawn again.
    const Rect place = RectAccord(doc, autre, a, b);
    Rect commun{};
    if (SectRect(&place, &zone, &commun)) RedessineEvenementJoue(doc, autre, e, true);
  }
}

// Event i drawn at its layout x moved by offset into the window (played or not).
void DessineEvenementDecale(DocumentPartition* doc, PorteeHandle staff, int32_t i, bool played, int32_t offset,
                            PlaceEvenement* place) {
  PartitionHandle score = Score(doc);
  const int32_t start = GetDebutEvenement(staff, i);
  const int32_t measure = GetMesureAtTemps(score, start);
  const int32_t kind = (*staff)->kind;
  // Staves of these two kinds get no single event redrawn, so their played notes are not coloured.
  if (kind == TypePorteePlainChant || kind == 4) return;
  // Colour, accidental and duration are changed on this copy alone; the event in the score stays
  // as it is.
  EvenementRecord copy = Evenements(staff)[i];
  if (copy.pitch < HauteurSilenceMesure) return;
  int32_t x = gRappels.xEvenement(staff, i) + offset;
  const Rect frame = (*staff)->frame;
  const int32_t xm = IsDessinMiroir() ? XMiroir(x) : x;
  // Tests the mirrored x, because the frame is in window coordinates, whereas the drawing below
  // receives the unmirrored x.
  if (xm < frame.left || xm > frame.right) return;
  PorteeOps& ops = (*staff)->ops;
  int8_t drapeaux = 0;
  // Must come before the copy is altered: the position and flags are frozen here and handed out by
  // CallbackPositionFigee during the drawing.
  gEtat.positionFigee = ops.positionEcran != nullptr ? ops.positionEcran(staff, start, 0, &copy, &drapeaux) : 0;
  gEtat.drapeauxFiges = drapeaux;
  if (played) {
    const int16_t couleur = champs_evenement::Lit16(copy, champs_evenement::kCouleur);
    // A note that already has the played colour would not stand out, so it takes colour 1 instead.
    champs_evenement::Ecrit16(copy, champs_evenement::kCouleur,
                              couleur == gEtat.couleurNotesJouees ? 1 : gEtat.couleurNotesJouees);
  }
  // Drawn alone, a chord note's accidental keeps the column the chord gives it.
  const bool accord = !EvtAvanceTemps(Evenements(staff)[i]) || (i > 0 && !EvtAvanceTemps(Evenements(staff)[i - 1]));
  if (accord && drapeaux != 2) {
    // The column shift is converted from view units to points and added to the event's own shift.
    // The sum is clamped to -128 .. 127 because the field holds 8 bits.
    const int32_t d = gRappels.decalageColonneAlteration(staff, i);
    if (d != 0)
      SetDecalageAlteration(copy, static_cast<int8_t>(std::clamp<int32_t>(
                                      GetDecalageAlteration(copy) + ViewUnitsToPoints(score, d), -128, 127)));
  }
  const uint8_t uncut = (*staff)->fichier.IsUncutNotes;
  // The kind is tested first, so a piano roll event keeps its full duration. For other staves the
  // copy gets the plain value that SimplifieEvenementJoue finds, and IsUncutNotes is raised just
  // for this drawing.
  if (kind != TypePorteePianoRoll && SimplifieEvenementJoue(score, &copy, start)) (*staff)->fichier.IsUncutNotes = 1;
  if (ops.dessineSymboles != nullptr) {
    auto slot3 = ops.positionEcran;
    // The operation is swapped in the staff itself, so it must be put back straight after the
    // call; otherwise every later note would be drawn at this one's position.
    ops.positionEcran = CallbackPositionFigee;
    ops.dessineSymboles(staff, x, -32768, &copy, start, 0, 1, measure, -1, 1, 0);
    (*staff)->ops.positionEcran = slot3;
  }
  // Negative pitches are rests, which have no figure in the tablature.
  if (copy.pitch >= 0) RedessineDansTablature(staff, x, i, &copy, played);
  (*staff)->fichier.IsUncutNotes = uncut;
  // Filled in only when the drawing was reached, so a caller can tell a drawn event from a skipped
  // one. The frame is read before the next step restores it, so the caller gets the one the
  // drawing left.
  if (place != nullptr) {
    place->dessine = true;
    place->x = xm;
    place->y = gEtat.positionFigee;
    place->cadre = (*staff)->frame;
  }
  (*staff)->frame = frame;
}

// Window rectangle of the bar at window x.
Rect BarreCurseur(DocumentPartition* doc, int32_t x, int16_t top, int16_t bottom) {
  (void)doc;
  // Rect takes top, left, bottom, right. The bar grows to the right of x by the cursor width.
  return Rect{top, C16(x), bottom, C16(x + LargeurCurseur())};
}

// Inverting the same pixels twice gives them back, so one function both draws and erases the bar.
// PenNormal leaves the pen at its defaults, not at the settings it had before.
void Inverse(const Rect& r) {
  PenMode(10);
  InvertRect(&r);
  PenNormal();
}

// Draws or erases the bar at t, within clip or the whole view. A negative t is ignored, so callers
// can pass gEtat.tempsCurseur without testing it. Visibility must not change between the two calls
// of a pair, or the bar stays behind.
void InverseCurseur(DocumentPartition* doc, int32_t t, const Rect* clip) {
  if (t < 0 || !IsCurseurLectureVisible()) return;
  Rect zone = clip != nullptr ? *clip : doc->rectVue;
  RgnHandle avant = PushClipRect(&zone);
  if (VuePage(doc)) InverseCurseurPage(doc, t);
  else InvertPlaybackCursor(doc, t);
  PopClip(avant);
}

// At time -1 no event is sounding on any staff, so each recorded one is repainted plain and its
// record cleared.
void EffaceNotes(DocumentPartition* doc) { MajNotesJouees(doc, nullptr, -1, 1); }

// Rounds away from zero, so any distance that is not zero moves by at least one unit: 0.2 gives 1,
// -0.2 gives -1, and 0 stays 0.
int32_t ArrondiLoin(float v) { return v >= 0 ? static_cast<int32_t>(std::ceil(v)) : static_cast<int32_t>(std::floor(v)); }

}  // namespace

void InstalleRappelsCurseurLecture(const RappelsCurseurLecture& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
const RappelsCurseurLecture& RappelsSuiviLecture() { return gRappels; }
TableHooks TableRappelsCurseurLecture() {
  return {"RappelsCurseurLecture", &gRappels, &kDefauts, sizeof(RappelsCurseurLecture)};
}

uint8_t GetEtatDefilement() { return gEtat.etatDefilement; }

// Returns the state before the call, also when the change is refused because the document is not
// playing or its position is held. The new state is stored before Arrete, so its redraw sees the
// follow as ended.
uint8_t SetEtatDefilement(DocumentPartition* doc, uint8_t state) {
  const uint8_t avant = gEtat.etatDefilement;
  if (!EstJoue(doc) || doc->positionLectureTenue != 0) return avant;
  gEtat.etatDefilement = state != 0 ? 1 : 0;
  if (avant != 0 && gEtat.etatDefilement == 0) Arrete(doc);
  return avant;
}

// With a held position the state stays as it is.
void BasculeEtatDefilement() {
  DocumentPartition* doc = gRappels.documentJoue();
  if (doc != nullptr && doc->positionLectureTenue == 0) {
    gEtat.etatDefilement = gEtat.etatDefilement != 0 ? 0 : 1;
    if (gEtat.etatDefilement == 0) Arrete(doc);
  }
  // Reached with nothing playing, when the state was not switched above: a follow that was already
  // on asks the shell to play the front document.
  if (gEtat.etatDefilement != 0 && gRappels.documentJoue() == nullptr) gRappels.joueDocumentDevant();
}

bool IsDefilementContinu(DocumentPartition* doc) { return EstJoue(doc) && SuiviContinuActif(doc); }

void LibereOffscreenDefilement() { LibereOffscreen(); }
void GetRectOffscreenDefilement(Rect* out) {
  if (out != nullptr) *out = gEtat.rectOffscreen;
}

int32_t GetTempsCurseurLecture() { return gEtat.tempsCurseur; }
// Three settings can hide the bar: the preference, a width of 0, and follow mode 3.
bool IsCurseurLectureVisible() { return MontrePositionLecture() && LargeurCurseur() != 0 && ModeSuiviLecture() != 3; }
int16_t GetCouleurNotesJouees() { return gEtat.couleurNotesJouees; }
void SetCouleurNotesJouees(int16_t colour) { gEtat.couleurNotesJouees = colour; }

// The held position takes precedence over the play time, so the view stays where the user put it.
void SuitLecture() {
  DocumentPartition* doc = gRappels.documentJoue();
  if (gEtat.etatDefilement == 0 || doc == nullptr) return;
  PartitionHandle score = Score(doc);
  if (score == nullptr || IsPartitionVueModePage(score)) return;
  SetZoomFromView(score);
  // The held position is in played order, as DeplacePositionLecture maps it.
  const int32_t t = doc->positionLectureTenue != 0 ? MapTemps(score, doc->positionLectureTenue)
                                                   : gRappels.tempsJeu();
  if (VuePage(doc)) SuitLecturePage(doc, t);
  else if (ModeSuiviLecture() == 0) DefileParSauts(doc, t);
  else DefileContinu(doc, 1, t);
}

// The order matters. The old bar is inverted away before the notes are repainted, and the new one
// drawn after them. A repaint over a standing bar would wipe part of it, and the next inversion
// would then draw that part instead of erasing it.
void MetAJourCurseurLecture(DocumentPartition* doc) {
  if (!MontrePositionLecture() || doc == nullptr || SuiviContinuActif(doc)) return;
  if (!EstJoue(doc) || !gRappels.fenetreVisible(doc)) return;
  const int32_t t = gRappels.tempsJeu();
  // At an unchanged time two inversions would cancel out, so the work and the flicker are avoided.
  if (t == gEtat.tempsCurseur) return;
  InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
  MajNotesJouees(doc, nullptr, t, 1);
  InverseCurseur(doc, t, nullptr);
  gEtat.tempsCurseur = t;
  if (VuePage(doc)) gRappels.grillesAccords(doc, t);
}

int16_t EffaceCurseurLecture(DocumentPartition* doc) {
  if (!EstJoue(doc)) return 0;
  EffaceCurseurLectureDoc(doc);
  return 1;
}

// With a region, only its bounding box is used, so the bar may be inverted outside an irregular
// region.
void EffaceCurseurLectureDocument(DocumentPartition* doc, RgnHandle region) {
  if (doc == nullptr || !EstJoue(doc) || gEtat.tempsCurseur < 0) return;
  if (region != nullptr && *region != nullptr) {
    const Rect box = (*region)->rgnBBox;
    EffaceCurseurDansRect(doc, &box);
    return;
  }
  EffaceCurseurLectureDoc(doc);
}

void EffaceCurseurLectureDoc(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // With a hidden window there is nothing on screen to undo, and only the recorded time is dropped
  // below.
  if (gEtat.tempsCurseur >= 0 && gRappels.fenetreVisible(doc)) {
    if (!SuiviContinuActif(doc)) {
      InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
      EffaceNotes(doc);
    } else {
      // The continuous follow drew the cursor with the view: no later step redraws it away
      // when the play ends, so the area is drawn again without it (the redraw puts back a
      // cursor still recorded).
      gEtat.tempsCurseur = -1;
      gRappels.redessinePartition(doc, 15);
    }
  }
  gEtat.tempsCurseur = -1;
}

// For use after an update has painted over the bar: one inversion brings it back at the recorded
// time. Called while the bar still stands, it would erase it.
void RedessineCurseurApresMaj(DocumentPartition* doc) {
  if (doc == nullptr || gEtat.tempsCurseur < 0 || !EstJoue(doc)) return;
  InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
}

// Does not erase a bar drawn earlier; that must be done before, since the recorded time is
// overwritten here.
void DessineCurseurLecture(DocumentPartition* doc, int32_t t, const Rect* clip) {
  if (doc == nullptr) return;
  InverseCurseur(doc, t, clip);
  gEtat.tempsCurseur = t;
}

// Forgets the bar's time after inverting inside r, so r should cover the whole bar.
// RedessineCurseurDansRect differs in keeping the time.
void EffaceCurseurDansRect(DocumentPartition* doc, const Rect* r) {
  if (r == nullptr || !EstJoue(doc) || gEtat.tempsCurseur < 0) return;
  InverseCurseur(doc, gEtat.tempsCurseur, r);
  gEtat.tempsCurseur = -1;
}

void RedessineCurseurDansRect(DocumentPartition* doc, const Rect* r) {
  // Also while following continuously: until the view scrolls, the follow moves the bar by
  // inversion, and a bar the update erased would come back at its old time.
  if (r == nullptr || !EstJoue(doc) || gEtat.tempsCurseur < 0) return;
  InverseCurseur(doc, gEtat.tempsCurseur, r);
}

// Finds on each staff the event sounding at t and colours its chord. With remember set, the event
// coloured before is repainted plain and the new one recorded. With 0, as for the offscreen
// picture, notes are only added and the records stay as they were. A null port means the current
// one.
void MajNotesJouees(DocumentPartition* doc, PortRecord* port, int32_t t, uint8_t remember) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->staffCount <= 0 || !MontrePositionLecture()) return;
  if (gEtat.couleurNotesJouees <= 0) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  if (port != nullptr) SetPort(port);
  const int16_t zoom = GetZoomResolution();
  SetZoomFromView(score);
  for (int32_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || !(*staff)->shown || !(*staff)->fichier.IsPlayed || (*staff)->eventCount <= 0 ||
        (*staff)->groupRole == 1)
      continue;
    int32_t e = -1;
    if (t >= 0) {
      e = GetEvenementAtTemps2(staff, t);
      if (e >= 0 && e < (*staff)->eventCount) {
        const int32_t debut = GetDebutEvenement(staff, e);
        // The event must cover t, start included and end excluded: one that starts at 10080 and
        // lasts 5040 sounds at 15119 but no longer at 15120.
        if (debut > t || debut + Evenements(staff)[e].duration <= t) e = -1;
      } else {
        e = -1;
      }
    }
    const int32_t f = (*staff)->evenementSurligne;
    if (e == f) continue;
    // The old chord is repainted before the new one is coloured, because its zone is wide and may
    // reach over the new notes.
    if (remember && f >= 0) RepeintAccord(doc, staff, f);
    if (e >= 0) RedessineEvenementJoue(doc, staff, e, true);
    if (remember) (*staff)->evenementSurligne = e;
  }
  SetZoomResolution(zoom);
  SetPort(avant);
}

// Clears the records without drawing, so the next MajNotesJouees colours afresh and repaints no
// old chord.
void OublieNotesJouees(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int32_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] != nullptr) (*(*score)->staves[i])->evenementSurligne = -1;
}

// Least form: the accordion marks are not collected.
void RedessineEvenementJoue(DocumentPartition* doc, PorteeHandle staff, int32_t n, bool played) {
  // Takes any event of a chord and draws the whole chord, from its first event on.
  if (Score(doc) == nullptr || staff == nullptr || n < 0 || n >= (*staff)->eventCount) return;
  int32_t i = n;
  while (i > 0 && !EvtAvanceTemps(Evenements(staff)[i - 1])) --i;
  for (; i < (*staff)->eventCount && !EvtAvanceTemps(Evenements(staff)[i]); ++i)
    RedessineEvenement(doc, staff, i, played);
  // The loop stops on the chord's last event, which is drawn here. If the staff ends without an
  // advancing event, i equals eventCount and AvecPorteePlacee turns it down.
  RedessineEvenement(doc, staff, i, played);
}

PlaceEvenement DessineEvenementEnPlace(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  PlaceEvenement place{};
  if (Score(doc) == nullptr || staff == nullptr || n < 0 || n >= (*staff)->eventCount) return place;
  // The scrolled views need no system made current.
  if (VuePage(doc)) RedessineEvenement(doc, staff, n, false, &place);
  else DessineEvenementDecale(doc, staff, n, false, ConvertitXVueFenetre(doc, 0), &place);
  return place;
}

// Moves a time in a hidden measure back to the shown measure before it, at the same distance from
// the bar line. With 40320 ticks a measure, measure 5 shown and 6 and 7 hidden, 1000 ticks into
// measure 7 becomes 1000 ticks into measure 5. It does not go back beyond firstMeasure, the start
// of the system.
int32_t TempsDansPremiereMesureSilence(PartitionHandle score, int32_t t, int32_t firstMeasure) {
  if (score == nullptr || t < 0) return t;
  const int32_t m = GetMesureAtTemps(score, t);
  int32_t k = m;
  while (k > firstMeasure) {
    const MesureRecord* r = MesureMiseEnPageVue(score, k);
    if (r == nullptr || r->invisible != 1) break;
    --k;
  }
  // A measure that is itself shown leaves t as it was.
  return k == m ? t : GetTempsDebutMesure(score, k) + t - GetTempsDebutMesure(score, m);
}

void InverseCurseurPage(DocumentPartition* doc, int32_t t) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || t < 0) return;
  const int32_t pages = NbEntreesTablePages(score);
  for (int32_t p = 0; p < pages; ++p) {
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* ici = GetItemPage(score, p, i);
      if (ici == nullptr || ici->kind != ItemSysteme) continue;
      // A copy: the lookups below may lay the pages out again, which frees the items.
      const ItemMiseEnPage copie = *ici;
      const ItemMiseEnPage* it = &copie;
      // A system holds the times from its first measure up to, but not including, its end measure,
      // so a time on a system break belongs to the next system alone.
      if (GetTempsDebutMesure(score, it->firstMeasure) > t || GetTempsDebutMesure(score, it->endMeasure) <= t)
        continue;
      bool avant = false;
      // Mirroring is chosen for each page and put back after the bar, so the caller's setting
      // survives the loop.
      const int16_t somme = SelectMiroirEntree(score, p, &avant);
      const int32_t u = TempsDansPremiereMesureSilence(score, t, it->firstMeasure);
      // The distance runs from the x of the system's first measure. With dx 120 in a frame from 50
      // to 650, the bar stands at 170, or at 530 when mirrored.
      const int32_t dx = GetXPositionMusicale(score, u, true) - GetXDebutMesure(score, it->firstMeasure);
      const int32_t x = IsDessinMiroir() ? it->displayFrame.right - dx : it->displayFrame.left + dx;
      Inverse(BarreCurseur(doc, x, it->displayFrame.top, it->displayFrame.bottom));
      RestaureMiroir(somme, avant);
    }
  }
}

// Turns a played event into one plain note or rest value that can be drawn alone, without ties or
// tuplets. It changes ev, so callers pass a copy. The result tells DessineEvenementDecale whether
// to raise IsUncutNotes.
bool SimplifieEvenementJoue(PartitionHandle score, EvenementRecord* ev, int32_t start) {
  if (score == nullptr || ev == nullptr) return false;
  int32_t affichee = 0;
  std::memcpy(&affichee, ev->rest + champs_evenement::kDureeAffichee, sizeof affichee);
  // A shorter displayed duration replaces the played one and is then cleared, so it is not applied
  // again when the event is drawn.
  if (affichee > 0 && affichee < ev->duration) {
    ev->duration = affichee;
    affichee = 0;
    std::memcpy(ev->rest + champs_evenement::kDureeAffichee, &affichee, sizeof affichee);
  }
  const int32_t m = GetMesureAtTemps(score, start);
  const int32_t debutMesure = GetTempsDebutMesure(score, m);
  const bool groupe = EstMesureDansGroupeSilence(score, m);
  // In a group of rest measures, the whole group's length is the limit instead of one measure's.
  const int32_t longueur = groupe ? GetDureeGroupeSilence(score, m) : GetDureeMesure(score, m);
  const bool silence = ev->pitch < 0;
  // A rest that fills its measure exactly is shown as a whole rest whatever the metre. A group
  // longer than its first measure is kept out of this case.
  if (silence && start == debutMesure && ev->duration == longueur && ev->duration == GetDureeMesure(score, m) &&
      !(groupe && GetDureeGroupeSilence(score, m) != GetDureeMesure(score, m))) {
    ev->duration = kTicksRonde;
    ev->ratio = 17;
    return true;
  }
  const int32_t entiere = ev->duration;
  // Cuts the event at the end of the measure: with 20160 ticks starting 30240 into a measure of
  // 40320, 10080 are left.
  ev->duration = std::min(entiere, debutMesure + longueur - start);
  const uint8_t tuplet = ev->ratio;
  // The low four bits multiply and the high bits divide, which turns a tuplet's duration back into
  // its written value: with ratio 35, 3 over 2, 6720 ticks become 10080. Ratio 17 is 1 over 1, the
  // plain value set afterwards. A zero half is skipped, so nothing is divided by zero.
  if (tuplet > 31 || (tuplet & 15) > 1) {
    const int32_t num = tuplet & 15, den = tuplet >> 4;
    if (num > 0 && den > 0) ev->duration = ev->duration * num / den;
  }
  ev->ratio = 17;
  const int32_t d = ev->duration;
  if (silence) {
    static const int32_t kValeurs[] = {322560, 161280, 80640, 40320, 20160, 10080, 5040, 2520};
    int32_t v = 1260;
    // Takes the longest listed value that fits: a rest of 15120 becomes 10080, and anything under
    // 2520 becomes 1260.
    for (int32_t c : kValeurs)
      if (c <= d) {
        v = c;
        break;
      }
    ev->duration = v;
    return false;
  }
  // Notes are rounded down to one of five values, with 40320 as the least: 120960 becomes 80640,
  // and 10080 becomes 40320.
  ev->duration = d >= 645120 ? 645120 : d > 322559 ? 322560 : d > 161279 ? 161280 : d > 80639 ? 80640 : 40320;
  return m < (*score)->measureCount - 1;
}

void DeplacePositionLecture(DocumentPartition* doc, uint8_t highlight, int32_t t) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  // 0 in this field means that no position is held, so a hold at the very start is stored as 1.
  doc->positionLectureTenue = t == 0 ? 1 : t;
  const int32_t c = MapTemps(score, doc->positionLectureTenue);
  if (VuePage(doc)) {
    // The bar is erased and its time cleared before the view moves, so the scrolling functions
    // find no bar to erase a second time.
    InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
    gEtat.tempsCurseur = -1;
    SuitLecturePage(doc, c);
  } else if (ModeSuiviLecture() != 0) {
    // The continuous follow draws the bar and the notes itself, so this branch skips the common
    // drawing at the end.
    DefileContinu(doc, highlight, c);
    gEtat.tempsCurseur = c;
    return;
  } else {
    InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
    gEtat.tempsCurseur = -1;
    DefileParSauts(doc, c);
  }
  if (highlight) MajNotesJouees(doc, nullptr, c, 1);
  InverseCurseur(doc, c, nullptr);
  gEtat.tempsCurseur = c;
}

// Scrolls by whole measures, when t passes three quarters of the view or lies before its left
// edge. Otherwise it returns and leaves the bar alone.
void DefileParSauts(DocumentPartition* doc, int32_t t) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int32_t w = doc->rectVue.right - doc->rectVue.left - 16;
  // With 816 pixels of view, w is 800 and d is the time found 600 pixels right of the scroll
  // origin.
  const int32_t d = GetTempsOfX(score, EngineXDefilement(doc) + w - w / 4);
  const int32_t e = gRappels.tempsDefilement(doc);
  int32_t nouveau = 0;
  if (t > d && !gRappels.defilementAuMaximum(doc)) {
    // The new origin keeps t about as far in as d is within its measure. With measures of 40320, d
    // = 100000 lies 19360 into its own; t = 125000 gives tp = 105640, whose measure starts at
    // 80640.
    const int32_t tp = t - (d - GetTempsDebutMesure(score, GetMesureAtTemps(score, d)));
    nouveau = GetTempsDebutMesure(score, GetMesureAtTemps(score, tp));
  } else {
    nouveau = GetTempsDebutMesure(score, GetMesureAtTemps(score, t));
    // In this branch the view only goes back, so an origin at or after the present one changes
    // nothing.
    if (nouveau >= e) return;
  }
  if (nouveau == e) return;
  // Must precede the scroll: the bar's x is worked out from the scroll position, so afterwards an
  // inversion would miss the old bar.
  if (EstJoue(doc)) EffaceCurseurLectureDoc(doc);
  gRappels.defileHorizontalement(doc, e - nouveau);
  gRappels.indicateurs(doc);
  OublieSuiviLecture();
}

// Keeps the bar at a fixed place while the score slides under it. A complete picture with its bar
// and notes is built in the offscreen port and copied at once. Where the view does not need to
// scroll, the bar moves by inversion as in MetAJourCurseurLecture.
void DefileContinu(DocumentPartition* doc, uint8_t highlight, int32_t t) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const Rect zone = ZoneNotes(doc);
  const int32_t largeur = zone.right - zone.left;
  int16_t mode = ModeSuiviLecture();
  if (gRappels.vuePianoRoll(doc)) mode = 3;
  // Distance of the bar from the left of the notes: in an area 900 wide, 450 in modes 0 and 1, 300
  // in mode 2, and 0 in mode 3, which the piano roll view also takes.
  const int32_t d = mode == 0 || mode == 1 ? largeur / 2 : mode == 2 ? largeur / 3 : 0;
  const int32_t f = GetXPositionMusicale(score, t, true);
  const int32_t g = f - d;
  bool defile = true;
  if ((*score)->IsPlaySelectionActive && (*score)->selectionEnd - (*score)->selectionStart > 10080) {
    const int32_t a = ConvertitXVueFenetre(doc, GetXPositionMusicale(score, (*score)->selectionStart, true));
    const int32_t b = ConvertitXVueFenetre(doc, GetXPositionMusicale(score, (*score)->selectionEnd, true));
    // A selection that fits whole in the area is played without scrolling.
    defile = a < zone.left || b > zone.right;
  }
  // Near the start of the score the bar has not yet reached its fixed place, and scrolling would
  // need a negative origin. The bar walks there by inversion.
  if (defile && g <= 0) {
    DefileParSauts(doc, t);
    defile = false;
  }
  if (defile) {
    gRappels.placeTempsDefilement(doc, GetTempsOfX(score, g) - 2);
    gRappels.indicateurs(doc);
    // The origin is set as a time, so it can land a few pixels short. With f = 1000 and d = 450
    // the wanted origin is 550; if it lands at 540, u is 10, and the picture is drawn 10 wider and
    // copied from 10 further right.
    const int32_t u = std::max<int32_t>(0, f - EngineXDefilement(doc) - d);
    const int16_t hauteur = C16(doc->rectVue.bottom - doc->rectVue.top);
    const int16_t large = C16(doc->rectVue.right - doc->rectVue.left + u);
    // The port is kept from step to step and replaced only when it is too small for the view.
    if (gEtat.offscreen == nullptr || gEtat.rectOffscreen.right < large || gEtat.rectOffscreen.bottom < hauteur) {
      gRappels.resetDocFlag(doc);
      LibereOffscreen();
      gEtat.offscreen = NewOffscreenPort(large, hauteur, 32, 1);
      // Without a port nothing is drawn, and tempsCurseur keeps the time of the bar still on
      // screen.
      if (gEtat.offscreen == nullptr) return;
      gEtat.rectOffscreen = Rect{0, 0, hauteur, large};
    }
    const Rect avant = doc->rectVue;
    // Widened so that the view also draws the extra u pixels. It must be put back before the copy
    // and before any later use of the view.
    doc->rectVue.right = C16(doc->rectVue.right + u);
    Rect dessin{0, 0, hauteur, large};
    GrafPtr port = nullptr;
    GetPort(&port);
    // The view erases with the window's background: the offscreen takes it, so the area keeps
    // its colour while it follows.
    SetPort(gEtat.offscreen);
    if (port != nullptr) BackPixPat(reinterpret_cast<PixPatHandle>(port->backPixPat));
    SetPort(port);
    gRappels.dessineVue(doc, gEtat.offscreen, &dessin);
    SetPort(gEtat.offscreen);
    if (highlight) MajNotesJouees(doc, gEtat.offscreen, t, 0);
    if (IsCurseurLectureVisible()) {
      // The bar is placed u further right in the offscreen and the copy starts u further right
      // too, so in the window it stands exactly d from the left of the notes.
      const int16_t x = C16(zone.left - avant.left + d + u);
      Inverse(Rect{0, x, hauteur, C16(x + LargeurCurseur())});
    }
    SetPort(port);
    doc->rectVue = avant;
    BitMap* source = GetPortBitMapForCopyBits(gEtat.offscreen);
    BitMap* cible = port != nullptr ? GetPortBitMapForCopyBits(port) : nullptr;
    if (source != nullptr && cible != nullptr) {
      const int16_t gauche = C16(zone.left - avant.left);
      // Source and destination have the same width, since u shifts both ends of the source, so the
      // copy does not scale.
      Rect src{0, C16(gauche + u), hauteur, C16(avant.right - avant.left + u)};
      Rect dst{avant.top, zone.left, avant.bottom, avant.right};
      CopyBits(source, cible, &src, &dst, 0, nullptr);
      const int16_t debut = C16(IsIconeZoomPortee() ? 24 : 12);
      // The headers are copied without the shift u, so they stand still while the notes slide. The
      // icon strip, and the top 19 pixels when the ruler is displayed, are left out and stay as
      // they are in the window.
      Rect srcTete{static_cast<int16_t>(doc->fichier.IsRulerDisplayed ? 19 : 0), debut, hauteur, gauche};
      Rect dstTete{C16(avant.top + srcTete.top), C16(avant.left + debut), avant.bottom, zone.left};
      if (srcTete.left < srcTete.right) CopyBits(source, cible, &srcTete, &dstTete, 0, nullptr);
    }
    gEtat.tempsCurseur = t;
    return;
  }
  if (t == gEtat.tempsCurseur) return;
  if (!IsCurseurLectureVisible()) {
    if (highlight) MajNotesJouees(doc, nullptr, t, 1);
  } else {
    // Same order as in MetAJourCurseurLecture: old bar off, notes, new bar on.
    InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
    if (highlight) MajNotesJouees(doc, nullptr, t, 1);
    InverseCurseur(doc, t, nullptr);
  }
  gEtat.tempsCurseur = t;
}

void SuitLecturePage(DocumentPartition* doc, int32_t t) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  // While a selection plays, the line of its first selected staff is enough to have in view;
  // otherwise the whole system is brought in. A staff number out of range gives null.
  if ((*score)->IsPlaySelectionActive) {
    const int32_t s = (*score)->firstSelectedStaff;
    PorteeHandle staff = s >= 0 && s < (*score)->staffCount ? (*score)->staves[s] : nullptr;
    DefileVersTemps(doc, staff, t, 1, 0);
    return;
  }
  DefileVersTemps(doc, nullptr, t, 1, 1);
}

namespace {

// The first system of a shown page that the test accepts, in page order; null when none.
template <typename Test>
const ItemMiseEnPage* PremierSystemeMontre(PartitionHandle score, Test test) {
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      // The pointer leads into the page layout, so callers read it at once: a new layout frees the
      // items.
      if (it != nullptr && it->kind == ItemSysteme && test(it->displayFrame)) return it;
    }
  }
  return nullptr;
}

}  // namespace

bool SystemeAuPoint(DocumentPartition* doc, int16_t h, int16_t v) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || GetVueMode(score) != 1) return false;
  // The right and bottom edges do not count, so a point on a shared border belongs to one system.
  return PremierSystemeMontre(score, [&](const Rect& r) {
           return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
         }) != nullptr;
}

int32_t PremiereMesureEnVue(DocumentPartition* doc, bool corner) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || GetVueMode(score) != 1) return -1;
  ResynchroniseEchellePageVue(doc, 1);
  const Rect V = doc->rectVue;
  const ItemMiseEnPage* it = PremierSystemeMontre(score, [&](const Rect& r) {
    // With corner set, the system's top-left corner must lie in the view; without it, any overlap
    // is enough.
    return corner ? r.left >= V.left && r.left < V.right && r.top >= V.top && r.top < V.bottom
                  : r.left < V.right && r.right > V.left && r.top < V.bottom && r.bottom > V.top;
  });
  return it != nullptr ? it->firstMeasure : -1;
}

// Returns true once it has placed the view, even if no distance was left to scroll. With
// ifNoneSeen it does nothing while a system is still in view.
bool GardeSystemeEnVue(DocumentPartition* doc, int32_t measure, bool ifNoneSeen) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || GetVueMode(score) != 1 || (ifNoneSeen && PremiereMesureEnVue(doc) >= 0)) return false;
  const int32_t derniere = std::max<int32_t>(0, (*score)->measureCount - 1);
  const int32_t t = GetTempsDebutMesure(score, std::clamp(measure, 0, derniere));
  // Called for its effect alone: it brings a stale layout up to date before the search below takes
  // page and item numbers from it.
  GetXPositionMusicale(score, t, true);
  PositionMiseEnPage pos{};
  if (!TrouveMesureDansMiseEnPage(doc, nullptr, t, false, true, &pos) || pos.item < 0) return false;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, pos.page);
  if (e != nullptr && !e->shown) {
    MontrePage(doc, pos.page);
    ResynchroniseEchellePageVue(doc, 1);
  }
  const ItemMiseEnPage* it = GetItemPage(score, pos.page, pos.item);
  if (it == nullptr) return false;
  // Read again, because MontrePage may have changed the entries.
  e = GetEntreeMiseEnPage(score, pos.page);
  // The system's top-left corner a little inside the area's, where the eye starts reading.
  const Rect V = doc->rectVue, T = it->displayFrame;
  constexpr int32_t kMarge = 16;
  const int32_t v = T.top - V.top - kMarge;
  // The staff and group names stand left of the system: the page's edge comes in view too
  // when the system still fits.
  int32_t gauche = T.left;
  if (e != nullptr && e->drawnPage.left < T.left && T.right - e->drawnPage.left + 2 * kMarge <= V.right - V.left)
    gauche = e->drawnPage.left;
  // The view moves sideways only when the chosen left edge is cut off or the system starts beyond
  // the right edge. In a view from 0 to 800, with that edge at 850 and the system at 900, h is 834
  // and the edge ends 16 pixels in.
  const int32_t h = gauche < V.left || T.left >= V.right ? gauche - V.left - kMarge : 0;
  // Pixels to the bars' units: canvas points, the horizontal bar's divided by its scale.
  const float s = EchelleCanevasPages(doc);
  if (s <= 0.0f) return false;
  const float echelle = std::max(1.0f, doc->metriquesPages.echelleDefilement);
  const int32_t pas = ArrondiLoin(static_cast<float>(h) / s / echelle);
  const int32_t dv = ArrondiLoin(static_cast<float>(v) / s);
  if (pas != 0) gRappels.deplaceBarreH(doc, pas);
  // defileVerticalement counts the other way round from the bar, hence the minus sign.
  if (dv != 0) gRappels.defileVerticalement(doc, -dv);
  ResynchroniseEchellePageVue(doc, 1);
  gRappels.indicateurs(doc);
  gRappels.palettesModePage();
  return true;
}

// Brings the place of t into view on the pages and returns whether the view moved. With playback
// set, the bar and the coloured notes are taken off before the scroll and drawn again after it.
bool DefileVersTemps(DocumentPartition* doc, PorteeHandle staff, int32_t t, uint8_t playback, uint8_t wholeSystem) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return false;
  const int32_t derniere = std::max<int32_t>(0, (*score)->measureCount - 1);
  const int32_t mesure = std::min(GetMesureAtTemps(score, std::max<int32_t>(t, 0)), derniere);
  // The x lookup lays a stale score out again, which makes the items anew: it goes before
  // the search, so the search sees the new items.
  GetXPositionMusicale(score, t, true);
  PositionMiseEnPage pos{};
  if (!TrouveMesureDansMiseEnPage(doc, staff, GetTempsDebutMesure(score, mesure), false, true, &pos) ||
      pos.item < 0)
    return false;
  // A page out of sight has no place on the screen (its items keep none): the view goes to
  // the page first, and from there to the place.
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, pos.page);
  const bool saut = e != nullptr && !e->shown && GetVueMode(score) == 1;
  if (saut) {
    MontrePage(doc, pos.page);
    ResynchroniseEchellePageVue(doc, 1);
  }
  const ItemMiseEnPage* it = GetItemPage(score, pos.page, pos.item);
  // From here on a failure still reports true if the page was changed, because the view has moved
  // by then.
  if (it == nullptr) return saut;
  // Should the lookups lay the pages out again all the same, the item is read after them.
  const int32_t premiere = it->firstMeasure;
  const int32_t dx = GetXPositionMusicale(score, t, true) - GetXDebutMesure(score, premiere);
  // The x lookups may have laid the pages out again, so the item is fetched anew and given up if
  // another system now has its number.
  it = GetItemPage(score, pos.page, pos.item);
  if (it == nullptr || it->firstMeasure != premiere) return saut;
  // Window coordinates: the visible area, the target and the position of t.
  const Rect V = doc->rectVue;
  Rect T = it->displayFrame;
  if (!wholeSystem && pos.staffLine >= 0) {
    const LignePorteeMiseEnPage* l = GetLigneItem(it, pos.staffLine);
    if (l != nullptr) T = l->displayArea;
  }
  const int32_t x = it->displayFrame.left + dx;
  // n tells how far t lies outside the view, with 4 pixels of room at the right. In a view from 0
  // to 800, x = 900 gives 104, x = -50 gives -50 and x = 300 gives 0.
  int32_t n = std::max<int32_t>(0, x + 4 - V.right);
  if (x < V.left + n) n = x - V.left;
  int32_t v = std::max<int32_t>(0, T.bottom - V.bottom);
  // For a target taller than the view, the top wins: with a view from 0 to 600 and a target from
  // 500 to 1300, v goes from 700 back to 500.
  if (T.top < V.top + v) v = T.top - V.top;
  if (n == 0 && v == 0 && !saut) return false;
  int32_t h = 0;
  if (n > 0) {
    // A system that starts further right than the missing distance is aligned at its left edge.
    // Otherwise the right edges are aligned, unless that pushes t off the left side; then t is
    // centred. In a view from 0 to 800 with x = 900, a system ending at 1400 gives h = 600, and
    // one ending at 2000 gives 500. Negative n mirrors this.
    if (T.left < V.left + n) {
      h = T.right - V.right;
      if (V.left >= x - h) h = x - (V.left + V.right) / 2;
    } else {
      h = T.left - V.left;
    }
  } else if (n < 0) {
    if (n + V.right <= T.right) {
      h = T.left - V.left;
      if (x + 4 - h >= V.right) h = x - (V.left + V.right) / 2;
    } else {
      h = T.right - V.right;
    }
  }
  if (h == 0 && v == 0 && !saut) return false;
  // The bar and notes must go while the old positions still hold; after the scroll they could no
  // longer be found.
  if (playback) {
    if (MontrePositionLecture()) InverseCurseur(doc, gEtat.tempsCurseur, nullptr);
    gEtat.tempsCurseur = -1;
    EffaceNotes(doc);
  }
  const float echelle = std::max(1.0f, doc->metriquesPages.echelleDefilement);
  // The horizontal bar counts in units of the scale, taken as at least 1. Rounding away from zero
  // keeps a small distance from being lost.
  const int32_t pas = ArrondiLoin(static_cast<float>(h) / echelle);
  if (v == 0) {
    if (pas != 0) gRappels.defileHorizontalement(doc, -pas);
  } else {
    if (pas != 0) gRappels.deplaceBarreH(doc, pas);
    gRappels.defileVerticalement(doc, -v);
  }
  gRappels.indicateurs(doc);
  if (playback) {
    OublieSuiviLecture();
    // The time is asked for again because play goes on during the scroll.
    MajNotesJouees(doc, nullptr, gRappels.tempsJeu(), 1);
    MetAJourCurseurLecture(doc);
  }
  gRappels.palettesModePage();
  return true;
}

// The port is freed first, since the fresh state would lose its pointer. The hooks go back to
// their defaults too, so they must be installed again before playback can be followed.
void ResetCurseurLecture() {
  LibereOffscreen();
  gEtat = EtatCurseur{};
  gRappels = kDefauts;
}
