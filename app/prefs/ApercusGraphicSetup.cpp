/*
 * Draws the preview in a tab of the graphic setup, using the setup being edited.
 * DessineApercuOnglet sends tabs 14, 16 and 17 to direct pen drawing; for the others but 21,
 * RemplitApercuOnglet builds a temporary document, a sample function writes the notes and marks
 * for the tab, and DessineApercu draws the first staff and closes the document. ReglageApercu
 * carries the first measure, the offsets and an optional extra drawing step from the sample to the
 * drawing. Both ways draw into an offscreen that is copied into the item. The current port, the
 * zoom and the active setup are shared state, switched on the way and set back.
 */
#include "app/prefs/ApercusGraphicSetup.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/drawing/Drawing.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ReglagesGraveur.h"
#include "engine/layout/Zoom.h"
#include "engine/links/DessinLiaisons.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Evenements.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/text/OSTTEXT.h"
#include "engine/chords/ReglagesGravure.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// A character set of this name leaves the preview staff with the set it was created with.
constexpr const char* kSansChangement = "NoChange";
constexpr int16_t kModeTransfert = 64;
// Three times the 72 used for the staff previews, to go with an offscreen three times the item's
// size: the reduction on copying brings both kinds of preview to the same scale.
constexpr int16_t kZoomDirect = 216;
// Ticks of a quarter, eighth, sixteenth, half and whole note. A 4/4 measure lasts 161280 ticks,
// which the samples below have to add up to.
constexpr int32_t kNoire = 40320, kCroche = 20160, kDouble = 10080, kBlanche = 80640, kRonde = 161280;

// Limits a coordinate instead of letting it wrap to the other side of the drawing; 32000 also
// leaves a margin of 767 below the 16-bit limit.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32000, 32000)); }

PartitionHandle Score(DocumentPartition* doc) { return doc == nullptr ? nullptr : doc->currentScore; }

PorteeHandle PremierePortee(DocumentPartition* doc) {
  PartitionHandle s = Score(doc);
  // Covers a null document, a missing score and an empty staff list, so callers test only this
  // result.
  return s == nullptr || (*s)->staffCount <= 0 || (*s)->staves == nullptr ? nullptr : (*s)->staves[0];
}

// Points straight into the handle's block. Fetch it again after inserting or removing a symbol, as
// the block may have moved.
EvenementRecord* Evt(PorteeHandle staff, int32_t n) { return reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n; }

// One symbol of a sample: pitch (-1 a rest, -2 a measure rest), ticks, flags, accidental.
struct Note {
  int pitch;
  int32_t ticks;
  uint8_t flags = 0;
  int8_t accidental = 2;
};

// The staff's symbols replaced by the notes, from the start of measure `mesure` (the
// measures before it hold a measure rest each); the index of the first note.
int32_t EcritNotes(PorteeHandle staff, int16_t mesure, std::initializer_list<Note> notes) {
  while ((*staff)->eventCount > 0) SupprimeEvenement(staff, (*staff)->eventCount - 1);
  PartitionHandle score = (*staff)->score;
  for (int16_t m = 0; m < mesure; ++m) {
    const int32_t i = (*staff)->eventCount;
    if (!InsereEvenement(staff, i)) return i;
    // The rest lasts from one measure start to the next, so it follows the measure's own
    // signature.
    InitSymbole(Evt(staff, i), HauteurSilenceMesure,
                GetTempsDebutMesure(score, m + 1) - GetTempsDebutMesure(score, m));
  }
  // Equals `mesure` when the filling succeeded: a sample written from measure 1 has its first note
  // at index 1.
  const int32_t premier = (*staff)->eventCount;
  for (const Note& n : notes) {
    const int32_t i = (*staff)->eventCount;
    // A failed insertion leaves a shorter sample, and the returned index may then have no symbol
    // behind it.
    if (!InsereEvenement(staff, i)) break;
    EvenementRecord* e = Evt(staff, i);
    InitSymbole(e, n.pitch, n.ticks);
    e->flags = n.flags;
    e->notation = n.accidental;
  }
  return premier;
}

void Largeurs(PartitionHandle score, int16_t premiere, int16_t derniere, int16_t largeur) {
  // Both ends are included: 0 to 3 sets four measures.
  for (int16_t m = premiere; m <= derniere; ++m) SetLargeurMesureBrute(score, m, largeur);
}

// The measures from `premiere` on taken away.
void GardeMesures(PartitionHandle score, int16_t premiere) {
  // With 11 measures and `premiere` 3, 8 go and measures 0 to 2 stay. A score that is already
  // short enough is left alone.
  const int16_t n = static_cast<int16_t>((*score)->measureCount - premiere);
  if (n > 0) SupprimeMesures(score, premiere, n, true, true, SuppressionTout, true);
}

// Refers into the score's own record, so the score must exist and stay open while the reference is
// used.
const GraphicSetup& Reglages(DocumentPartition* apercu) { return (*Score(apercu))->graphicSetup; }

// x of time t in the offscreen while the staff draws from `debut`.
int16_t XTemps(PorteeHandle staff, int32_t debut, int32_t t) {
  PartitionHandle score = (*staff)->score;
  // The music starts after the header column. With the frame at 20, a header of 60 and t lying 100
  // pixels after `debut`, x is 180. The frame is read at call time, so the result fits the preview
  // only while DessineApercu has its frame in place.
  return C16((*staff)->frame.left + (*score)->widestHeader + GetXOfTemps(score, t) - GetXOfTemps(score, debut));
}

// A preview's offscreen: the item inset by 3, drawn `echelle` times its size at the zoom.
struct OffscreenApercu {
  PortRecord* port = nullptr;
  // The port and zoom to go back to in FermeOffscreen.
  PortRecord* avant = nullptr;
  int16_t zoom = 0;
  // Destination of the copy, in the coordinates of the port that was current before.
  Rect zone{};
  // The whole offscreen, from 0, 0; the source of the copy.
  Rect tout{};
};

// Made current, white, black ink; false (nothing changed) when it cannot be made.
bool OuvreOffscreen(const Rect* item, int16_t echelle, int16_t zoom, OffscreenApercu* o) {
  o->zone = *item;
  InsetRect(&o->zone, 3, 3);
  // An item 206 by 106 becomes 200 by 100 after the inset, and 600 by 300 at scale 3. An item no
  // more than 6 pixels wide or high leaves no area, and no offscreen is made.
  const int16_t l = C16(echelle * (o->zone.right - o->zone.left)), h = C16(echelle * (o->zone.bottom - o->zone.top));
  o->port = l > 0 && h > 0 ? NouvelOffscreen(l, h, 32) : nullptr;
  if (o->port == nullptr) return false;
  // Port and zoom are switched only once the offscreen exists, so after a false return there is
  // nothing to close.
  o->avant = CurrentPort();
  o->zoom = SetZoomResolution(zoom);
  o->tout = Rect{0, 0, h, l};
  SetPort(o->port);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  EraseRect(&o->tout);
  ForeColor(kBlackColor);
  return true;
}

// The offscreen copied (scaled) into the port current before and freed; black on white so
// that the port's colours leave the pixels as drawn.
void FermeOffscreen(OffscreenApercu* o) {
  // Has to come first: the colours read and set below are those of the current port, which must be
  // the destination.
  SetPort(o->avant);
  SetZoomResolution(o->zoom);
  RGBColor plume{}, fond{};
  GetForeColor(&plume);
  GetBackColor(&fond);
  const RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&noir);
  RGBBackColor(&blanc);
  CopyBits(GetPortBitMapForCopyBits(o->port), GetPortBitMapForCopyBits(o->avant), &o->tout, &o->zone, kModeTransfert,
           nullptr);
  RGBForeColor(&plume);
  RGBBackColor(&fond);
  DisposeOffscreenPort(o->port);
  o->port = nullptr;
}

// After a preview, drawn or not: the dialog's text font and the sunken frame of the item.
void FinitItem(const Rect* r) {
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  DessineCadreCreux(r);
}

// ---- Samples by tab -------------------------------------------------------------------------

void ApercuGeneral(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  doc->fichier.IsDisplayControlHandles = 1;
  // In 4/4, measure 0 adds up to 40320 + 40320 + 80640 = 161280 ticks, the whole rest fills
  // measure 1 and the last four quarters fill measure 2.
  EcritNotes(staff, 0, {{61, kNoire}, {-1, kNoire}, {-1, kBlanche}, {-1, kRonde},
                        {61, kNoire, 0, 1}, {-1, kNoire}, {59, kNoire}, {71, kNoire, 0, 3}});
  // The second and third symbols fill what is left of measure 0.
  Evt(staff, 1)->pitch = HauteurSilenceMesure;
  Evt(staff, 2)->pitch = HauteurSilenceMesure;
  SetLargeurMesureBrute(score, 0, 370);
  SetLargeurMesureBrute(score, 1, 270);
  // Lets DessineApercu apply the chosen ghost rest mode; a plain preview is drawn with mode 0.
  r->plain = false;
}

void ApercuPortee(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  GraphicSetup& g = (*score)->graphicSetup;
  // Changes only the preview's copy of the setup; the edited score keeps its own value.
  g.BreakSymbolThinLineThickNess = g.StaffRightLineThickNess;
  EcritNotes(staff, 0, {{57, kNoire}, {60, kNoire}});
  // Leaves measure 0 alone. DessineApercu then finds no later measure start and draws to the end
  // of the score.
  GardeMesures(score, 1);
  r->dx = 20;
}

void ApercuClesSignatures(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  SetSignatureMesure(score, 1, 3, 4);
  SetSignatureMesure(score, 2, 4, 4);
  ArmureRecord neuf{}, trois{};
  InitArmure(9, 1, &neuf);
  InitArmure(3, 1, &trois);
  SetReglagePorteeMesure(staff, 1, &neuf, nullptr, ReglageArmure | ReglageSignature, 0, -1);
  SetReglagePorteeMesure(staff, 2, &trois, nullptr, ReglageArmure | ReglageSignature, 0, -1);
  // Seven quarters: three fill the 3/4 of measure 1, and three with the rest fill the 4/4 of
  // measure 2.
  EcritNotes(staff, 1, {{60, kNoire}, {62, kNoire}, {64, kNoire}, {60, kNoire}, {62, kNoire}, {64, kNoire},
                        {-1, kNoire}});
  r->premiereMesure = 1;
}

void ApercuBarres(DocumentPartition* doc, PorteeHandle staff, ReglageApercu*) {
  PartitionHandle score = Score(doc);
  EcritNotes(staff, 0, {});
  Largeurs(score, 0, 9, 150);
  const int32_t types[] = {1, 3, 4, 6, 7, 8, 2};
  // The seven types go to positions 2 to 8, one each, so that no two of them fall on the same bar
  // line.
  for (int32_t i = 0; i < 7; ++i) AjouteActionMesureType(score, types[i], i + 2, false, false);
}

void ApercuNotesAgrement(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  SetLargeurMesureBrute(score, 1, 1800);
  // The three notes chained by EvtChaine are separate symbols with an index each, although they
  // form one chord with the 71 that follows.
  const int32_t n = EcritNotes(staff, 1, {{72, kNoire}, {-1, kNoire}, {60, kNoire, EvtChaine}, {64, kNoire, EvtChaine},
                                          {67, kNoire, EvtChaine}, {71, kNoire}, {72, kNoire}});
  // Three grace notes before the first note, a run of four before the last.
  for (int8_t pas : {-1, 0, 1}) AjouteAppogiature(staff, n, 0, pas, 2, false, -1);
  // Index n + 6 is the last of the seven symbols written above; adding or removing a symbol there
  // means changing this offset.
  for (int8_t pas : {-2, -1, 0, 1}) AjouteAppogiature(staff, n + 6, 0, pas, 2, false, -1);
  r->premiereMesure = 1;
}

void ApercuAlterations(DocumentPartition*, PorteeHandle staff, ReglageApercu* r) {
  // EvtChaine stands on the chord's notes except the last, so the five notes from 65 to 78 take
  // one quarter together. The sample then lasts eight quarters, two 4/4 measures.
  EcritNotes(staff, 1, {{-1, kNoire}, {61, kNoire, 0, 1}, {65, kNoire, EvtChaine, 1}, {68, kNoire, EvtChaine, 1},
                        {72, kNoire, EvtChaine, 1}, {75, kNoire, EvtChaine, 1}, {78, kNoire, 0, 1},
                        {-1, kNoire}, {59, kNoire, 0, 3}, {62, kNoire, 0, 4}, {58, kNoire, 0, 5}, {61, kNoire, 0, 17}});
  r->premiereMesure = 1;
}

void ApercuPoints(DocumentPartition*, PorteeHandle staff, ReglageApercu* r) {
  // One dot multiplies by 1.5 (40320 to 60480, 20160 to 30240), two dots by 1.75 (40320 to 70560,
  // 10080 to 17640). The first four symbols fill measure 1: 60480 + 60480 + 30240 + 10080 =
  // 161280.
  EcritNotes(staff, 1, {{60, 60480}, {-1, 60480}, {62, 30240}, {-1, kDouble}, {64, 70560}, {66, 17640},
                        {-1, 60480}, {-1, kNoire - 10080}});
  r->premiereMesure = 1;
}

// The marks over the notes as the tab's widths draw them (the staff drawing draws no marks on
// notes yet): a staccato dot StaccatoWidth tenths of a point wide on the first, accents of
// EffectWidth quarter points on the others.
void MarquesEffets(PorteeHandle staff, int32_t debut) {
  const GraphicSetup* g = GetGraphicSetupCourant();
  const int32_t y = (*staff)->frame.top + DocToScreen(2);
  const int32_t tete = std::max<int32_t>(2, static_cast<int32_t>(LargeurTetePortee(*staff)));
  // Starts at 1 because symbol 0 is the measure rest that EcritNotes puts in measure 0.
  for (int32_t i = 1; i < (*staff)->eventCount; ++i) {
    // Negative pitches are rests and carry no mark.
    if (Evt(staff, i)->pitch < 0) continue;
    const int32_t x = XTemps(staff, debut, GetDebutEvenement(staff, i)) + tete / 2;
    if (i == 1) {
      const int32_t d = std::max(1, DocToScreen(g->StaccatoWidth) / 10);
      Rect point{C16(y - d), C16(x - d), C16(y + d), C16(x + d)};
      PaintOval(&point);
    } else {
      // Never thinner than one pixel, so a small or zero setting still shows.
      const int16_t e = static_cast<int16_t>(std::max(1, DocToScreen(g->EffectWidth) / 4));
      PenSize(e, e);
      // Upper left, then the middle right, then lower left: a wedge open to the left, one head's
      // width to each side of the note's centre.
      MoveTo(C16(x - tete), C16(y - DocToScreen(3)));
      LineTo(C16(x + tete), C16(y));
      LineTo(C16(x - tete), C16(y + DocToScreen(3)));
      PenNormal();
    }
  }
}

void ApercuEffets(DocumentPartition*, PorteeHandle staff, ReglageApercu* r) {
  // Ten eighths: eight fill measure 1 and two go into measure 2.
  const int32_t n = EcritNotes(staff, 1, {{60, kCroche}, {60, kCroche}, {60, kCroche}, {60, kCroche},
                                          {60, kCroche}, {60, kCroche}, {60, kCroche}, {60, kCroche},
                                          {60, kCroche}, {60, kCroche}});
  const int16_t marques[] = {1, 59, 13, 96, 65, 68, 74, 40, 41, 43};
  // Note and mark are paired by index, so the list of marks must stay as long as the list of
  // notes.
  for (int32_t i = 0; i < 10; ++i) AjouteMarqueEvenement(staff, n + i, marques[i], 0, 0, 0, false);
  r->premiereMesure = 1;
  r->dy = -20;
  // Runs after the staff is drawn, while its frame is still the preview's.
  r->apres = MarquesEffets;
}

// The ties and slurs of the sample, which the staff drawing leaves to its caller.
void LiaisonsApercu(PorteeHandle staff, int32_t debut) {
  PartitionHandle score = (*staff)->score;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const int16_t slot = Evt(staff, i)->objectSlot;
    // A negative slot means the symbol has no attached objects, hence no ties or slurs.
    if (slot < 0) continue;
    const int32_t m = GetMesureAtTemps(score, GetDebutEvenement(staff, i));
    // A copy, so that the pointer handed over does not depend on the event block staying in place
    // during the drawing.
    const EvenementRecord ev = *Evt(staff, i);
    // The x passed is that of the start of the symbol's measure, not of the symbol.
    DessineLiaisonsSymbole(staff, XTemps(staff, debut, GetTempsDebutMesure(score, m)), i, &ev, false, slot);
  }
  // Links whose drawing was put off while the symbols were visited are drawn now.
  DessineLiaisonsEnAttente(score);
}

void ApercuLiaisons(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r, int16_t sens) {
  PartitionHandle score = Score(doc);
  // With the measure rest at index 0 and the quarter rest at n = 1, the two notes to tie are n + 1
  // and n + 2.
  const int32_t n = EcritNotes(staff, 1, {{-1, kNoire}, {60, kNoire}, {60, kBlanche}, {-1, kNoire}});
  // The chosen tie shape of the setup is the one the new tie takes.
  const GraphicSetup& g = Reglages(doc);
  ReglagesTenues t{};
  t.UpwardTieDeltaXStart = g.UpwardTieDeltaXStart, t.UpwardTieDeltaYStart = g.UpwardTieDeltaYStart;
  t.UpwardTieDeltaXEnd = g.UpwardTieDeltaXEnd, t.UpwardTieDeltaYEnd = g.UpwardTieDeltaYEnd;
  t.UpwardTieDeltaYCurve = g.UpwardTieDeltaYCurve;
  t.DownwardTieDeltaXStart = g.DownwardTieDeltaXStart, t.DownwardTieDeltaYStart = g.DownwardTieDeltaYStart;
  t.DownwardTieDeltaXEnd = g.DownwardTieDeltaXEnd, t.DownwardTieDeltaYEnd = g.DownwardTieDeltaYEnd;
  t.DownwardTieDeltaYCurve = g.DownwardTieDeltaYCurve;
  // Must be set before FormeNouvelleLiaison, which takes the shape from these settings.
  SetReglagesTenues(score, &t);
  // Stems away from the chosen side.
  for (int32_t i : {n + 1, n + 2})
    Evt(staff, i)->flags = static_cast<uint8_t>(sens == 1 ? EvtHampeBas : 0);
  RecalculePartition(score, 7);
  // When the symbols cannot be linked, the preview shows the two notes without a tie.
  if (RelieSymboles(staff, n + 1, staff, n + 2, JeuLiaisons)) {
    FormeNouvelleLiaison(staff, n + 1, staff, n + 2);
    BlocLiaison b{};
    if (GetDonneesLiaison(staff, n + 1, &b)) {
      const int16_t largeur = sens == 1 ? g.UpwardTieWidth : g.DownwardTieWidth;
      const int16_t tension = sens == 1 ? g.UpwardTieTension : g.DownwardTieTension;
      // The field holds 8 signed bits: a width of 200 is kept as 127, where a plain cast would
      // give -56.
      b.epaisseur = static_cast<int8_t>(std::clamp<int16_t>(largeur, 0, 127));
      b.parametreCourbe = tension;
      b.manuel = 1;  // kept as the setup shapes it
      SetDonneesLiaison(staff, n + 1, &b);
    }
  }
  r->premiereMesure = 1;
  r->apres = LiaisonsApercu;
}

void ApercuCoules(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  const int8_t pas[32] = {0, 2, 4, 5, 7, 5, 4, 2, 0, -1, -3, -5, -3, -1, 0, 2,
                          4, 7, 9, 7, 4, 2, 0, -1, 0, 4, 7, 12, 7, 4, 0, -5};
  // Writes no note, only the measure rest of measure 0, which is why the run starts at index 1.
  EcritNotes(staff, 1, {});
  for (int32_t i = 0; i < 32; ++i) {
    const int32_t k = (*staff)->eventCount;
    if (!InsereEvenement(staff, k)) break;
    // Offsets from pitch 72; the run goes from 67 (-5) to 84 (+12). Its 32 sixteenths fill two 4/4
    // measures.
    InitSymbole(Evt(staff, k), 72 + pas[i], kDouble);
    // The flag joins a note to the next one; leaving it off every fourth note makes beams of four.
    if (i % 4 != 3) Evt(staff, k)->flags = EvtLigature;
  }
  const int32_t n = 1;
  // The automatic slur shapes take the setup's bends.
  const GraphicSetup& g = Reglages(doc);
  ReglagesCoulees c{};
  // Read first so that the slur settings not replaced below keep their values.
  GetReglagesCoulees(score, &c);
  c.SlurMinimalBend = g.SlurMinimalBend;
  c.SlurMaximalBend = g.SlurMaximalBend;
  c.SlurBendModerator = g.SlurBendModerator;
  c.StemLineThickNess = g.StemLineThickNess;
  SetReglagesCoulees(score, &c);
  RecalculePartition(score, 7);
  // First and last note of the five slurs, counted in the run from 0. With n = 1, the pair 4 and 9
  // joins symbols 5 and 10. The slurs do not overlap, and a failed link leaves the others in
  // place.
  for (auto [a, b] : {std::pair{0, 3}, {4, 9}, {10, 14}, {16, 23}, {24, 31}})
    if (RelieSymboles(staff, n + a, staff, n + b, JeuLiaisons)) {
      SetLiaisonCouleeDefaut(staff, n + a, JeuLiaisons);
      SetTypeLiaison(staff, n + a, 0);
    }
  r->premiereMesure = 1;
  r->apres = LiaisonsApercu;
}

// The multi-measure rest of 14 measures over measure 2.
void SilenceSur2(PorteeHandle staff, int32_t debut) {
  PartitionHandle score = (*staff)->score;
  // The count passed is one less than the measures shown: 13 for a rest of 14.
  DessineSilenceMultiMesures(staff, 13, XTemps(staff, debut, GetTempsDebutMesure(score, 2)),
                             XTemps(staff, debut, GetTempsDebutMesure(score, 3)));
}

void RepetitionsSur2(PorteeHandle staff, int32_t debut) {
  PartitionHandle score = (*staff)->score;
  SilenceSur2(staff, debut);
  const int16_t x3 = XTemps(staff, debut, GetTempsDebutMesure(score, 3));
  const int16_t x4 = XTemps(staff, debut, GetTempsDebutMesure(score, 4));
  const int16_t x5 = XTemps(staff, debut, GetTempsDebutMesure(score, 5));
  DessineSilenceMultiMesuresSymbole(staff, 12, x3, x4);
  // x5 is the start of measure 5, so the two-measure repeat sits on the bar line between measures
  // 4 and 5.
  DessineRepetition2Mesures(staff, x5, C16(YBasePortee(staff)));
}

void ApercuSilenceMultiMesures(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  EcritNotes(staff, 0, {});
  // Measures 0 and 1 are kept narrow to leave the room to measures 2 to 5, where the step after
  // the drawing puts the signs.
  Largeurs(score, 0, 1, 50);
  Largeurs(score, 2, 5, 200);
  r->premiereMesure = 1;
  r->apres = SilenceSur2;
}

void ApercuRepetitionMesures(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  // Same widths and first measure; only the extra step is replaced, and RepetitionsSur2 itself
  // starts by drawing the multi-measure rest.
  ApercuSilenceMultiMesures(doc, staff, r);
  r->apres = RepetitionsSur2;
}

void ApercuParoles(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  (*staff)->lyricsFlag = 1;
  // C above the middle line: stems down.
  constexpr uint8_t bas = EvtHampeBas;
  // Three quarters and two eighths fill measure 1; a quarter, a half and a quarter fill measure 2.
  EcritNotes(staff, 1, {{72, kNoire, bas}, {72, kNoire, bas}, {72, kNoire, bas}, {72, kCroche, bas}, {72, kCroche, bas},
                        {72, kNoire, bas}, {72, kBlanche, bas}, {72, kNoire, bas}});
  // Two lines of lyrics, 0 and 1, with one block in measure 1 and one in measure 2 for each line.
  InsertTextBlock(staff, 1, 0, BlocTexteParoles, "Je chan-te, la-la", nullptr);
  InsertTextBlock(staff, 2, 0, BlocTexteParoles, "Je chan  te^!", nullptr);
  InsertTextBlock(staff, 1, 1, BlocTexteParoles, "Chan---te-", nullptr);
  InsertTextBlock(staff, 2, 1, BlocTexteParoles, "Chan^te", nullptr);
  // Rows as tall as the line's fonts, the blocks moved onto them.
  AppliqueStyleLigneParoles(staff, BlocTexteParoles, nullptr);
  // Narrow bars, widened where a syllable needs it: both lines fit the box after the clef.
  Largeurs(Score(doc), 1, 2, 800);
  r->premiereMesure = 1;
  r->dy = -20;
}

void ApercuTablature(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r, int16_t item) {
  // The dialog item clicked chooses the kind: 13 accordion, 9 and 11 harmonica, any other the
  // fretted tablature.
  int32_t genre = PartieFrettee;
  if (item == 13) genre = PartieAccordeon;
  if (item == 9 || item == 11) genre = PartieHarmonica;
  // The kind-7 operations install only on a staff that already holds its part record.
  if (GetStaffTable(staff, genre) == nullptr) return;
  // Reached only when the part record exists; otherwise the preview stays an ordinary staff with
  // the default placement.
  SetTypePortee(staff, TypePorteeTablature);
  InstallePartiePortee(staff, genre);
  // A tablature staff's tab lies 16 points under its base line.
  SetMargePortee(staff, static_cast<int16_t>(DocToScreen((*staff)->baseLine) + DocToScreen(16)));
  if (TablatureRecord** part = GetPartStaffRecord(staff)) RetablitHauteurPortee(staff, (*part)->heightBefore);
  if (item == 9) EcritNotes(staff, 1, {{72, kNoire}, {74, kNoire}, {76, kNoire}});
  else if (item == 11) EcritNotes(staff, 1, {{72, kNoire}, {75, kNoire}, {76, kNoire}, {77, kNoire}});
  else EcritNotes(staff, 1, {{62, kNoire}, {63, kNoire}, {64, kNoire}});
  // Keeps measure 0, the measure with the sample and one more.
  GardeMesures(Score(doc), 3);
  AjusteHauteurPortee(staff);
  r->premiereMesure = 1;
  // The fretted tab's six lines take 13 points each below the staff: a small lift keeps the
  // clef's top and the tab's last line both inside the preview.
  r->dy = item == 13 ? -30 : item == 15 ? -9 : -40;
  // DessineApercu moves the staff by two thirds of dy: -30 lifts it 20 pixels, -9 lifts it 6 and
  // -40 lifts it 26. A dx of -130 starts the frame 130 pixels left of the offscreen's edge,
  // bringing what lies further right into view.
  if (item == 13) r->dx = -130;
}

void ApercuCadreTexte(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  EcritNotes(staff, 1, {{67, kNoire}, {72, kNoire}, {71, kNoire}, {69, kNoire}});
  // Placed at the start time of measure 1, over the first of the four quarters.
  InsertTextBlockWithFont(staff, "$XAdagio", 20, 16, 131, GetTempsDebutMesure(Score(doc), 1), 0, 0);
  r->premiereMesure = 1;
}

void ApercuReunionParties(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  PartitionHandle score = Score(doc);
  EcritNotes(staff, 0, {});
  Largeurs(score, 0, 3, 400);
  AjouteActionMesureType(score, 9, 0, false, false);
  AjouteActionMesureType(score, 10, 0, false, false);
  AjouteActionMesureType(score, 9, 1, false, false);
  // The sample has no notes, so the ghost rests follow the chosen mode instead of being forced to
  // 0.
  r->plain = false;
}

void ApercuBatterie(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  SetTypePortee(staff, TypePorteeBatterie);
  InstalleOpsBatterie(staff);
  (*staff)->fichier.DefaultDrumDivision = 2;
  (*staff)->gridSubdivision = 2;
  // Four eighths and a half rest: 4 x 20160 + 80640 = 161280 ticks, one 4/4 measure.
  EcritNotes(staff, 1, {{60, kCroche}, {60, kCroche}, {60, kCroche}, {-1, kCroche}, {-1, kBlanche}});
  GardeMesures(Score(doc), 3);
  AjusteHauteurPortee(staff);
  r->premiereMesure = 1;
}

void ApercuAmbitus(DocumentPartition* doc, PorteeHandle staff, ReglageApercu* r) {
  (*staff)->fichier.IsAmbitusEnabled = Reglages(doc).IsAmbitusEnabled;
  // Two chords of a quarter each and a half rest fill measure 1. Their lowest and highest pitches,
  // 60 and 79, are written again below as the staff's ambitus and marked as cached, so a change of
  // chords must be made there too.
  EcritNotes(staff, 1, {{60, kNoire, EvtChaine}, {64, kNoire, EvtChaine}, {67, kNoire},
                        {72, kNoire, EvtChaine}, {76, kNoire, EvtChaine}, {79, kNoire}, {-1, kBlanche}});
  (*staff)->ambitusLow = 60;
  (*staff)->ambitusHigh = 79;
  (*staff)->ambitusCached = 1;
  r->premiereMesure = 1;
  r->plain = false;
}

// ---- Direct previews ----------------------------------------------------------------------

// A chord shape: frets of the six strings (-1 not played, 0 open), its barre fret (0 none).
struct Diagramme {
  const char* nom;
  const char* nomLatin;
  int8_t frettes[6];
  int8_t barre;
};
// Frets are listed in the order the strings are drawn, left to right. ApercuDiagrammes reads four
// entries, so the table must not get shorter.
constexpr Diagramme kDiagrammes[] = {
    {"C", "Do", {-1, 3, 2, 0, 1, 0}, 0},
    {"C#7M", "Do#7M", {-1, 4, 6, 5, 6, 4}, 4},
    {"Gm", "Solm", {3, 5, 5, 3, 3, 3}, 3},
    {"C6", "Do6", {-1, 3, 2, 2, 1, 0}, 0},
};

// Line thicknesses of the setup are in quarter points.
void Epaisseur(int16_t quarts) {
  // Quarter points become pixels with a minimum of one: at three pixels a point, a value of 2
  // gives 6 / 4 = 1 and a value of 4 gives 3.
  const int16_t e = static_cast<int16_t>(std::max(1, DocToScreen(quarts) / 4));
  PenSize(e, e);
}

void TexteCentre(const char* texte, int32_t x, int32_t y) {
  // The width is measured with the port's current font, so callers set font, face and size first.
  MoveToDrawCString(C16(x - CStringWidth(texte) / 2), C16(y), texte);
}

void DessineDiagramme(const GraphicSetup& g, const Diagramme& d, const Rect& r, bool americain) {
  const int32_t cordes = 6, cases = 4;
  const int32_t largeur = r.right - r.left, haut = r.top + DocToScreen(24);
  // One string gap is left free on either side: a cell 210 wide gives a gap of 30, the first
  // string at 30 and the sixth at 180.
  const int32_t pas = largeur / (cordes + 1), gauche = r.left + pas, droite = gauche + pas * (cordes - 1);
  const int32_t hCase = DocToScreen(9), bas = haut + hCase * cases;
  // A setup without a font or a size falls back to the interface font and to 12 points.
  const int16_t police = g.ChordDiagramFont.font != 0 ? g.ChordDiagramFont.font : GetInterfaceFontNum();
  const int16_t taille = g.ChordDiagramFont.size > 0 ? g.ChordDiagramFont.size : 12;
  TextFont(police);
  TextFace(g.ChordDiagramFont.face);
  TextSize(C16(DocToScreen(taille) * g.ChordDiagramNameTextScale / 100));
  TexteCentre(americain ? d.nom : d.nomLatin, (gauche + droite) / 2, haut - DocToScreen(8));
  Epaisseur(g.ChordDiagramLineThickNess);
  for (int32_t c = 0; c < cordes; ++c) {
    MoveTo(C16(gauche + c * pas), C16(haut));
    LineTo(C16(gauche + c * pas), C16(bas));
  }
  for (int32_t f = d.barre == 0 ? 1 : 0; f <= cases; ++f) {
    MoveTo(C16(gauche), C16(haut + f * hCase));
    LineTo(C16(droite), C16(haut + f * hCase));
  }
  // The nut on open shapes; the barre fret's number beside the others.
  if (d.barre == 0) {
    Rect sillet{C16(haut - DocToScreen(g.ChordDiagramNutSize)), C16(gauche), C16(haut + 1), C16(droite + 1)};
    PaintRect(&sillet);
  } else {
    char numero[12];
    std::snprintf(numero, sizeof numero, "%d", d.barre);
    TextFace(0);
    TextSize(C16(DocToScreen(9) * g.ChordDiagramBarreFretNumberTextScale / 100));
    MoveToDrawCString(C16(droite + DocToScreen(4)), C16(haut + hCase - DocToScreen(1)), numero);
  }
  // Number of frets above the drawn grid. With the barre at 3, base is 2 and fret 3 falls in the
  // first row.
  const int32_t base = d.barre == 0 ? 0 : d.barre - 1;
  // Dividing by 200 turns a percentage of the row height into a radius: at 100 percent in a row of
  // 27 pixels the radius is 13.
  const int32_t rayon = std::max<int32_t>(1, hCase * g.ChordDiagramFingerCircleScale / 200);
  if (d.barre != 0) {
    // The barre lies in the middle of the first row and reaches past the outer strings by half its
    // thickness.
    const int32_t y = haut + hCase / 2, e = std::max<int32_t>(1, hCase * g.ChordDiagramFingerBarreScale / 200);
    Rect barre{C16(y - e), C16(gauche - e), C16(y + e), C16(droite + e)};
    PaintRoundRect(&barre, C16(2 * e), C16(2 * e));
  }
  TextSize(C16(DocToScreen(7) * g.ChordDiagramFingerTextScale / 100));
  for (int32_t c = 0; c < cordes; ++c) {
    const int32_t x = gauche + c * pas, f = d.frettes[c];
    if (f < 0) {
      TexteCentre("x", x, haut - DocToScreen(2));
    } else if (f > base && !(d.barre != 0 && f == d.barre)) {
      // Centre of the fret's row. For Gm, fret 5 with base 2 lies 3 rows less a half below the
      // top, and the figure under its string is 5 - 2 = 3.
      const int32_t y = haut + (f - base) * hCase - hCase / 2;
      Rect rond{C16(y - rayon), C16(x - rayon), C16(y + rayon), C16(x + rayon)};
      PaintOval(&rond);
      char doigt[12];
      std::snprintf(doigt, sizeof doigt, "%d", static_cast<int>(f - base));
      TexteCentre(doigt, x, bas + DocToScreen(10));
    }
  }
  PenNormal();
}

void ApercuDiagrammes(const GraphicSetup& g, const Rect& r) {
  const bool americain = ReglagesGeneraux().NoteAmericaine != 0;
  // Four equal cells; the division may leave up to three pixels unused at the right.
  const int32_t largeur = (r.right - r.left) / 4;
  for (int32_t i = 0; i < 4; ++i) {
    Rect cellule{r.top, C16(r.left + i * largeur), r.bottom, C16(r.left + (i + 1) * largeur)};
    DessineDiagramme(g, kDiagrammes[i], cellule, americain);
  }
}

void ApercuAccolades(const GraphicSetup&, const Rect& r) {
  const int32_t h = r.bottom - r.top, l = r.right - r.left;
  // The brace stands a quarter of the way across and the bracket three quarters, both an eighth of
  // the height away from top and bottom. In an area 800 by 400 the brace starts at x 200 and runs
  // from y 50 to 350.
  const Rect accolade{C16(r.top + h / 8), C16(r.left + l / 4), C16(r.bottom - h / 8), C16(r.left + l / 4 + DocToScreen(8))};
  DessineSigneGroupe(nullptr, &accolade, SigneAccolade);
  const Rect crochet{accolade.top, C16(r.left + 3 * l / 4), accolade.bottom, C16(r.left + 3 * l / 4 + DocToScreen(4))};
  DessineSigneGroupe(nullptr, &crochet, SigneCrochet);
  // The staves the signs join.
  PenSize(1, 1);
  for (const Rect* s : {&accolade, &crochet})
    for (int32_t k = 0; k < 2; ++k) {
      // One line at the sign's top and one at its bottom stand for the staves.
      const int32_t y = k == 0 ? s->top : s->bottom;
      MoveTo(C16(s->right + DocToScreen(3)), C16(y));
      LineTo(C16(s->right + DocToScreen(40)), C16(y));
    }
}

// A hairpin in r, opening to the right (crescendo) or closing, its strokes HairPinWidth
// quarter points thick.
void Soufflet(const GraphicSetup& g, const RectF& r, bool ouvre) {
  // Kept in floating point, so fractional widths above one pixel are not rounded away.
  const float e = std::max(1.0f, DocToScreenF(g.HairPinWidth) / 4);
  IxelPenSizeF(e, e);
  const float milieu = (r.top + r.bottom) / 2;
  // The point is at the left for an opening hairpin and at the right for a closing one; both
  // strokes start there and end at the corners of the mouth.
  const float xPointe = ouvre ? r.left : r.right, xBouche = ouvre ? r.right : r.left;
  for (float y : {r.top, r.bottom}) {
    IxelMoveToF(xPointe, milieu);
    IxelLineToF(xBouche, y);
  }
  PenNormal();
}

void ApercuSoufflets(const GraphicSetup& g, const Rect& r) {
  const float l = static_cast<float>(r.right - r.left) / 4, h = static_cast<float>(r.bottom - r.top);
  // Both directions at full size, then again at the reminder scale.
  const float echelle = g.ReminderScale / 100.0f;
  for (int32_t i = 0; i < 4; ++i) {
    const float s = i < 2 ? 1.0f : echelle;
    // A hairpin starts a tenth into its quarter of the width and takes 80 percent of it. In a
    // quarter of 100 pixels with a reminder scale of 75, the last two are 60 long.
    const float x = r.left + i * l + l * 0.1f, w = l * 0.8f * s, y = r.top + h / 2, o = h * 0.15f * s;
    Soufflet(g, RectF{x, y - o, x + w, y + o}, i % 2 == 0);
  }
}

// The edited setup made current as the score's drawing makes it, drawn at zoom 216 into an
// offscreen three times the item's size and copied into it.
void DessineApercuDirect(const SourceApercus& source, int16_t tab, const Rect* r) {
  PartitionHandle edite = Score(source.doc);
  if (edite == nullptr || *edite == nullptr) return;
  ActiveReglagesPartition(edite);  // with the printing minimums in the page view modes
  // A copy, taken after the setup is made current so that it includes what the activation
  // adjusted.
  const GraphicSetup g = *GetGraphicSetupCourant();
  OffscreenApercu o;
  if (OuvreOffscreen(r, 3, kZoomDirect, &o)) {
    if (tab == 14) ApercuDiagrammes(g, o.tout);
    if (tab == 16) ApercuAccolades(g, o.tout);
    if (tab == 17) ApercuSoufflets(g, o.tout);
    FermeOffscreen(&o);
  }
  // Also done when no offscreen could be made, so the item gets its frame in any case.
  FinitItem(r);
}

}  // namespace

DocumentPartition* CreeDocumentApercu(const SourceApercus& source) {
  PartitionHandle edite = Score(source.doc);
  if (edite == nullptr || *edite == nullptr) return nullptr;
  // Creating a document makes a window, which may change the current port; the caller's port is
  // set back at once.
  PortRecord* avant = CurrentPort();
  DocumentPartition* doc = CreeFenetreDocument(0);
  SetPort(avant);
  PartitionHandle score = Score(doc);
  if (score == nullptr) {
    if (doc != nullptr) FermeDocumentCache(doc);
    return nullptr;
  }
  (*score)->graphicSetup = (*edite)->graphicSetup;
  // Drawn in the score view: a window document opens in the page view, whose staves have no
  // header column to hold the clef of a preview that starts past the first bar.
  (*score)->viewKind = 0;
  RecalculePortees(score);
  // A staff is made only when the new document has none; the treble clef is then set on the first
  // staff in either case.
  if ((*score)->staffCount == 0) CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, true);
  PorteeHandle staff = PremierePortee(doc);
  if (staff == nullptr) {
    FermeDocumentCache(doc);
    return nullptr;
  }
  ClefRecord sol{};
  CalcPositionClef(ClefSol, &sol);
  ChangeClefPorteeEntiere(score, staff, &sol);
  const int16_t quatre[2] = {4, 4};
  // Ten 4/4 measures added from position 1, enough for the bar line sample, which uses measures up
  // to 9.
  InsereMesures(score, 1, 10, true, quatre, true, true, 0, true);
  // Fetched again in case the insertion changed the staff list.
  staff = PremierePortee(doc);
  (*staff)->fichier.GhostRestsDisplayMode = 0;
  if (source.nomJeu != nullptr && std::strcmp(source.nomJeu, kSansChangement) != 0) {
    StrCopyN((*staff)->fichier.CharSet, source.nomJeu, sizeof (*staff)->fichier.CharSet);
    (*staff)->fontChoice = -2;
  }
  RecalculePartition(score, 7);
  return doc;
}

void DessineApercu(const Rect* r, DocumentPartition* apercu, const ReglageApercu& reglage, int32_t modeChoisi) {
  PorteeHandle staff = PremierePortee(apercu);
  if (r == nullptr || staff == nullptr) {
    // The document belongs to this function from the call on, so it is closed on this early exit
    // as well.
    if (apercu != nullptr) FermeDocumentCache(apercu);
    return;
  }
  PartitionHandle score = Score(apercu);
  PortRecord* avant = CurrentPort();
  // One saved mode per staff, in staff order, put back before the document is closed.
  std::vector<uint8_t> modes;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    modes.push_back((*s)->fichier.GhostRestsDisplayMode);
    (*s)->fichier.GhostRestsDisplayMode = static_cast<uint8_t>(reglage.plain ? 0 : modeChoisi);
  }
  // The setup must be current before the recalculation, since the positions are worked out from
  // the active settings.
  ActiveReglagesPartition(score);
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  OffscreenApercu o;
  if (OuvreOffscreen(r, 1, 72, &o)) {
    const int16_t l = o.tout.right, h = o.tout.bottom;
    const Rect& tout = o.tout;
    const Rect cadre = (*staff)->frame;
    const int32_t hauteur = std::max<int32_t>((*staff)->hauteurPortee, 1);
    // Centres the staff, then shifts it by two thirds of dy. A height of 100, a staff of 40 and dy
    // -20 give 30 - 13 = 17.
    const int32_t haut = (h - hauteur) / 2 + 2 * reglage.dy / 3;
    (*staff)->frame = Rect{C16(haut), C16(reglage.dx), C16(haut + hauteur), l};
    const int16_t derniere = static_cast<int16_t>(std::max(0, (*score)->measureCount - 1));
    const int32_t debut = GetTempsDebutMesure(score, reglage.premiereMesure);
    int32_t fin = GetTempsDebutMesure(score, derniere);
    // With a single measure the last measure's start is also the starting time, so the end of the
    // score is taken instead.
    if (fin <= debut) fin = GetTempsDebutMesure(score, (*score)->measureCount);
    // Up to the last measure's start and 50 more.
    Rect clip = tout;
    clip.right = C16(std::min<int32_t>(l, XTemps(staff, debut, fin) + 50));
    CalculeLiensGroupePortee(staff);
    DessinePortee(staff, &clip, debut, fin, 0, 1, 1, 1, 0);
    DessineLiaisonsEnAttente(score);
    // Must come before the frame is put back, because these steps work out their x and y from the
    // staff's frame.
    if (reglage.apres != nullptr) reglage.apres(staff, debut);
    (*staff)->frame = cadre;
    FermeOffscreen(&o);
  }
  FinitItem(r);
  for (int16_t i = 0; i < (*score)->staffCount && static_cast<size_t>(i) < modes.size(); ++i)
    (*(*score)->staves[i])->fichier.GhostRestsDisplayMode = modes[static_cast<size_t>(i)];
  FermeDocumentCache(apercu);
  // After the closing, which may change the current port along with the window.
  SetPort(avant);
}

DocumentPartition* RemplitApercuOnglet(const SourceApercus& source, int16_t tab, int16_t item, ReglageApercu* out) {
  // Tabs 14, 16 and 17 are drawn without a document, and 21 has no preview.
  if (tab == 14 || tab == 16 || tab == 17 || tab == 21 || tab < 0 || tab > 21) return nullptr;
  DocumentPartition* doc = CreeDocumentApercu(source);
  PorteeHandle staff = PremierePortee(doc);
  // Returns before `out` is written, leaving the caller's settings as they were. The caller still
  // has to close the document, which DessineApercu does.
  if (staff == nullptr) return doc;
  ReglageApercu r{};
  // Calculations wait while the sample is half written; once they resume, all is marked stale and
  // worked out in one pass.
  SuspendCalculs(Score(doc));
  switch (tab) {
    case 0: ApercuGeneral(doc, staff, &r); break;
    case 1: ApercuPortee(doc, staff, &r); break;
    case 2: ApercuClesSignatures(doc, staff, &r); break;
    case 3: ApercuBarres(doc, staff, &r); break;
    case 4: ApercuNotesAgrement(doc, staff, &r); break;
    case 5: ApercuAlterations(doc, staff, &r); break;
    case 6: ApercuPoints(doc, staff, &r); break;
    case 7: ApercuEffets(doc, staff, &r); break;
    case 8: ApercuLiaisons(doc, staff, &r, source.sensLiaison); break;
    case 9: ApercuCoules(doc, staff, &r); break;
    case 10: ApercuSilenceMultiMesures(doc, staff, &r); break;
    case 11: ApercuRepetitionMesures(doc, staff, &r); break;
    case 12: ApercuParoles(doc, staff, &r); break;
    case 13: ApercuTablature(doc, staff, &r, item); break;
    case 15: ApercuCadreTexte(doc, staff, &r); break;
    case 18: ApercuReunionParties(doc, staff, &r); break;
    case 19: ApercuBatterie(doc, staff, &r); break;
    case 20: ApercuAmbitus(doc, staff, &r); break;
    default: break;
  }
  ReprendCalculs(Score(doc));
  InvalideCalculsPartition(Score(doc), 7);
  RecalculePartition(Score(doc), 7);
  // Bars widen to their syllables, as typed lyrics widen them, from the sample's own widths.
  if (tab == 12) {
    ElargitMesuresParolesPartition(Score(doc), false);
    RecalculePartition(Score(doc), 7);
  }
  if (out != nullptr) *out = r;
  return doc;
}

void DessineApercuOnglet(const SourceApercus& source, int16_t tab, int16_t item, const Rect* r) {
  if (r == nullptr || tab == 21) return;
  if (tab == 14 || tab == 16 || tab == 17) {
    DessineApercuDirect(source, tab, r);
  } else {
    ReglageApercu reglage{};
    DocumentPartition* doc = RemplitApercuOnglet(source, tab, item, &reglage);
    // The slur shapes are recomputed while the slurs preview draws.
    const bool auto_ = GetAjusteCouleAutomatiques();
    // The option is global and shared with other documents, so it is turned on only for the slurs
    // tab and set back after the drawing.
    if (tab == 9) {
      SetAjusteCouleAutomatiques(true);
      if (doc != nullptr) AjusteLiaisonsAutomatiques(Score(doc));
    }
    // Closes the document, which must not be used afterwards.
    DessineApercu(r, doc, reglage, source.modeChoisi);
    SetAjusteCouleAutomatiques(auto_);
  }
  PartitionHandle edite = Score(source.doc);
  // The preview made its own score's setup current; the edited score's setup is made current again
  // for whatever draws next.
  if (edite != nullptr) ActiveReglagesPartition(edite);
}
