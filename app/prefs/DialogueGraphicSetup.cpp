/*
 * Edits the graphic settings of a document's current score in a dialog of tabs. A table ties each
 * tab and item to a byte offset and a kind, and the loops that fill, compare, restore and store
 * values run over it. The tab callbacks share one state, gEtat: preparing a tab creates its knobs
 * and drawers, then clicks, knob actions and the wheel write straight into the score. The opening
 * function therefore copies the settings first, and puts them back with the staves' own rest modes
 * if the dialog is not accepted. The chosen music set and rest mode wait in the state until they
 * are applied to the staves.
 */
#include "app/prefs/DialogueGraphicSetup.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/prefs/ApercusGraphicSetup.h"
#include "app/prefs/GraphicSetupCfg.h"
#include "app/shell/Alertes.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/editing/Editing.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// The kind must agree with the field's type, because it decides how many bytes are read and
// written at the offset: one for kChampCoche, two for kChampMot, a whole TextStyleRecord for
// kChampStyle.
#define CHAMP(tab, item, field, kind) {tab, item, static_cast<uint16_t>(offsetof(GraphicSetup, field)), kind}

// A row's position is also the index of its knob in gEtat.potards. The last row, with item 0, ends
// the loops, so no real field may use item 0. Rows need not be sorted by tab, but a pair of tab
// and item should appear once, since lookups stop at the first match.
constexpr ChampGraphicSetup kTable[] = {
    CHAMP(0, 11, AccidentalAppliesToAllOctaves, kChampCoche),
    CHAMP(0, 12, OldQuarterRest, kChampCoche),
    CHAMP(0, 15, OldAccidentalCancellation, kChampCoche),
    CHAMP(0, 16, HorizontalMirror, kChampCoche),
    CHAMP(5, 10, SpaceBetweenAccidentalAndNote, kChampMot),
    CHAMP(5, 11, MinimumVerticalSpacingBetweenAccidental, kChampMot),
    CHAMP(5, 12, SpaceBetweenAccidentalOnNotes, kChampMot),
    CHAMP(6, 10, SpaceBetweenDotAndNote, kChampMot),
    CHAMP(6, 11, SpaceBetweenDotAndRest, kChampMot),
    CHAMP(6, 12, SpaceBetweenDotAndDot, kChampMot),
    CHAMP(6, 13, HorizontalDotAdjustementForUpstemFlag, kChampMot),
    CHAMP(6, 14, VerticalDotOffset, kChampMot),
    CHAMP(6, 15, DotScale, kChampMot),
    CHAMP(3, 10, BreakSymbolHeavyLineThickNess, kChampMot),
    CHAMP(3, 11, BreakSymbolThinLineThickNess, kChampMot),
    CHAMP(3, 12, BreakSymbolSpaceBetweenDoubleBarlines, kChampMot),
    CHAMP(3, 13, BreakSymbolSpaceBetweenHeavyLineAndThinLine, kChampMot),
    CHAMP(3, 14, BreakSymbolDashLineLength, kChampMot),
    CHAMP(3, 15, BreakSymbolDashSpaceLength, kChampMot),
    CHAMP(3, 16, BreakSymbolBracket, kChampMot),
    CHAMP(2, 10, SpaceBeforeClef, kChampMot),
    CHAMP(2, 11, SpaceBeforeKeySignature, kChampMot),
    CHAMP(2, 12, SpaceAfterCancelledKey, kChampMot),
    CHAMP(2, 13, SpaceAfterKeySignature, kChampMot),
    CHAMP(2, 14, SpaceBeforeTimeSignature, kChampMot),
    CHAMP(2, 15, SpaceAfterTimeSignature, kChampMot),
    CHAMP(2, 16, SpaceBetweenKeySignatureAccidentals, kChampMot),
    CHAMP(4, 10, GraceNoteSize, kChampMot),
    CHAMP(4, 11, StemLineThickNess, kChampMot),
    CHAMP(4, 12, StemOffsetLength, kChampMot),
    CHAMP(4, 13, BeamSplitOnHalfBeat, kChampMot),
    CHAMP(4, 14, TupletLineThickNess, kChampMot),
    CHAMP(4, 15, SlurGraceThickNess, kChampMot),
    CHAMP(4, 16, GraceNoteGap, kChampMot),
    CHAMP(10, 10, SpaceBeforeMultiRest, kChampMot),
    CHAMP(10, 11, VerticalOffsetMultiRest, kChampMot),
    CHAMP(10, 12, VerticalOffsetMultiRestNumber, kChampMot),
    CHAMP(10, 13, MultiRestLineWidth, kChampMot),
    CHAMP(10, 14, MultiRestEdgeLineHeight, kChampMot),
    CHAMP(10, 15, MultiRestTextSize, kChampMot),
    CHAMP(10, 16, MultiRestTextStyle, kChampStyle),
    CHAMP(11, 10, SpaceBeforeMultiBar, kChampMot),
    CHAMP(11, 11, VerticalOffsetMultiBar, kChampMot),
    CHAMP(11, 12, VerticalOffsetMultiBarNumber, kChampMot),
    CHAMP(11, 13, MultiBarTextSize, kChampMot),
    CHAMP(11, 14, MultiBarSymbolScale, kChampMot),
    CHAMP(11, 15, MultiBarTextStyle, kChampStyle),
    CHAMP(1, 10, StaffLineThickNess, kChampMot),
    CHAMP(1, 11, StaffEndingLineThickNess, kChampMot),
    CHAMP(1, 13, StaffRightLineThickNess, kChampMot),
    CHAMP(1, 12, LedgerLineThickNess, kChampMot),
    CHAMP(12, 10, LyricDashLineThickNess, kChampMot),
    CHAMP(12, 11, LyricUnderLineThickNess, kChampMot),
    CHAMP(12, 12, LyricDashLineLength, kChampMot),
    CHAMP(12, 13, LyricSpaceBetweenDashLineAndLetter, kChampMot),
    CHAMP(12, 14, LyricSpaceBetweenMelismaAndLetter, kChampMot),
    CHAMP(12, 15, LyricMinimalSpaceBetweenSyllable, kChampMot),
    CHAMP(12, 16, LyricMaximalSpaceBetweenDashLine, kChampMot),
    CHAMP(13, 10, TabHarmonicaTriangleLineThickNess, kChampMot),
    CHAMP(13, 12, TabHarmonicaArrowLineThickNess, kChampMot),
    CHAMP(13, 14, TabAccordionPushPullLineThickNess, kChampMot),
    CHAMP(13, 16, StaffTabLineThickNess, kChampMot),
    CHAMP(14, 10, ChordDiagramLineThickNess, kChampMot),
    CHAMP(14, 11, ChordDiagramNutSize, kChampMot),
    CHAMP(14, 12, ChordDiagramFingerTextScale, kChampMot),
    CHAMP(14, 13, ChordDiagramFingerCircleScale, kChampMot),
    CHAMP(14, 14, ChordDiagramFingerBarreScale, kChampMot),
    CHAMP(14, 15, ChordDiagramBarreFretNumberTextScale, kChampMot),
    CHAMP(14, 16, ChordDiagramNameTextScale, kChampMot),
    CHAMP(14, 17, ChordDiagramFont, kChampStyle),
    // The downward tie shape; the upward one lies at the same distance further on.
    CHAMP(8, 11, DownwardTieWidth, kChampMot),
    CHAMP(8, 18, DownwardTieTension, kChampMot),
    CHAMP(8, 12, DownwardTieDeltaXStart, kChampMot),
    CHAMP(8, 13, DownwardTieDeltaYStart, kChampMot),
    CHAMP(8, 14, DownwardTieDeltaXEnd, kChampMot),
    CHAMP(8, 15, DownwardTieDeltaYEnd, kChampMot),
    CHAMP(8, 16, DownwardTieDeltaXCurve, kChampMot),
    CHAMP(8, 17, DownwardTieDeltaYCurve, kChampMot),
    CHAMP(9, 10, SlurMinimalBend, kChampMot),
    CHAMP(9, 11, SlurMaximalBend, kChampMot),
    CHAMP(9, 12, SlurBendModerator, kChampMot),
    CHAMP(7, 10, EffectWidth, kChampMot),
    CHAMP(7, 11, StaccatoWidth, kChampMot),
    CHAMP(15, 10, TextFrameThickness, kChampMot),
    CHAMP(15, 11, TextFrameMargin, kChampMot),
    CHAMP(16, 10, BraceWidth, kChampMot),
    CHAMP(16, 11, BraceCenterOffset, kChampMot),
    CHAMP(16, 12, BracketWidth, kChampMot),
    CHAMP(16, 13, BracketEdgeOffset, kChampMot),
    CHAMP(17, 10, HairPinWidth, kChampMot),
    CHAMP(17, 11, ReminderScale, kChampMot),
    CHAMP(17, 12, IsHairPinAfterText, kChampCoche),
    CHAMP(18, 10, JoinParts, kChampCoche),
    CHAMP(18, 11, ExtendParts, kChampCoche),
    CHAMP(19, 10, DrumAsRect, kChampCoche),
    CHAMP(19, 11, DrumGridTriangleLineSize, kChampMot),
    CHAMP(19, 12, DrumGridTimeBarLineSize, kChampMot),
    CHAMP(19, 13, DrumGridBarLineSize, kChampMot),
    CHAMP(19, 14, DrumGridCellBarLineSize, kChampMot),
    CHAMP(20, 12, AmbitusHorizontalSize, kChampMot),
    CHAMP(20, 13, AmbitusHorizontalOffset, kChampMot),
    CHAMP(20, 14, AmbitusLineThickness, kChampMot),
    {0, 0, 0, 0},
};
#undef CHAMP

// The closing row is not counted, so the last valid index is kNbChamps - 1.
constexpr int32_t kNbChamps = static_cast<int32_t>(sizeof kTable / sizeof kTable[0]) - 1;
// Adding or removing a row means changing this number too, or the build stops.
static_assert(kNbChamps == 102);

// Added to the offset of a downward tie field to reach its upward twin. This holds as long as both
// groups keep the same fields in the same order.
constexpr uint16_t kEcartLiaisons = offsetof(GraphicSetup, UpwardTieWidth) - offsetof(GraphicSetup, DownwardTieWidth);
// Marks that the staves keep their own music sets. It differs from an empty name, which is a
// choice in itself and is drawn as message 257.
constexpr const char* kSansChangement = "NoChange";
constexpr int16_t kDialogue = 5200, kOnglets = 1006, kAlerteRestaure = 215;
constexpr int16_t kListeModes = 1145, kListeSensLiaison = 1098, kListeStylesAmbitus = 1088;
constexpr int16_t kMessageSansJeu = 257, kMessageRendDefaut = 557;

// Lives from one opening to the next only for the tab; everything else is reset before and after
// the dialog runs.
struct EtatGraphicSetup {
  DocumentPartition* doc = nullptr;
  DialogPtr dialog = nullptr;
  // Starts with the same text as kSansChangement, so applying without choosing a set leaves the
  // staves' sets alone.
  char nomJeu[256] = "NoChange";
  // Counted from 0, whereas the popup strings are counted from 1.
  int32_t modeChoisi = 0;
  int32_t modeInitial = 0;
  // 0 edits the downward tie, 1 the upward one; MotChamp turns it into an offset.
  int16_t sensLiaison = 0;
  int16_t onglet = 0;       // shown at the next opening
  int16_t ongletAffiche = -1;
  EventTargetRef molette = nullptr;
  // Parallel to kTable. An entry is null unless its row is a number field of the tab on show and
  // its knob could be created.
  ControlHandle potards[kNbChamps] = {};
  // Each staff's rest mode before the opening, in staff order, for RendModesPropres.
  std::vector<uint8_t> modesPropres;
};
EtatGraphicSetup gEtat;

void ResetEtatGraphicSetup() { gEtat = EtatGraphicSetup{}; }
// The constant exists so that the registration runs during static initialization; its value is not
// used.
[[maybe_unused]] const bool kEtatGraphicSetupReset = RegisterStateReset(StateLayer::kUpper, ResetEtatGraphicSetup);

PartitionHandle Partition() { return gEtat.doc == nullptr ? nullptr : gEtat.doc->currentScore; }

// Points into the score record itself, so a write through it changes the score at once, with no
// later commit. Null when there is no document or score, which callers test.
GraphicSetup* Edite() {
  PartitionHandle score = Partition();
  return score == nullptr || *score == nullptr ? nullptr : &(*score)->graphicSetup;
}

// Gives 0 for a missing score or staff array, so loops bounded by it need no null test of their
// own.
int16_t NbPortees(PartitionHandle score) {
  return score == nullptr || *score == nullptr || (*score)->staves == nullptr ? 0 : (*score)->staffCount;
}

uint8_t* Octets(GraphicSetup* g, const ChampGraphicSetup& c) { return reinterpret_cast<uint8_t*>(g) + c.offset; }
const uint8_t* Octets(const GraphicSetup* g, const ChampGraphicSetup& c) {
  return reinterpret_cast<const uint8_t*>(g) + c.offset;
}

// The common reference for the modified marks, the tab restore and the differences shown on the
// knobs, so the three agree on what a default is.
GraphicSetup Defauts() {
  GraphicSetup d;
  InitGraphicSetup(&d);
  return d;
}

// The byte range [first, last field's end) of fields outside the table that a tab shows.
struct PlageHorsTable {
  int16_t tab;
  uint16_t debut;
  // Exclusive: the byte at this offset is not part of the range.
  uint16_t fin;
};
// The tab 8 range takes every byte from DownwardTieWidth up to EffectWidth, whichever tie
// direction is on show. Tab 20 stops before AmbitusLineThickness, which has its own table row. Tab
// 21 runs to the end of the structure, so a field appended after the voice colors would be
// compared and restored with that tab.
constexpr PlageHorsTable kHorsTable[] = {
    {8, offsetof(GraphicSetup, DownwardTieWidth), offsetof(GraphicSetup, EffectWidth)},
    {20, offsetof(GraphicSetup, IsAmbitusEnabled), offsetof(GraphicSetup, AmbitusLineThickness)},
    {21, offsetof(GraphicSetup, VoiceColors), sizeof(GraphicSetup)},
};

int32_t IndexChamp(ControlHandle knob) {
  // Unused entries of potards are null, so without this test a null knob would match the first of
  // them.
  if (knob == nullptr) return -1;
  for (int32_t i = 0; i < kNbChamps; ++i)
    if (gEtat.potards[i] == knob) return i;
  return -1;
}

// Item 9 is the usual preview. Tab 13 has three more, on the item numbers left free between its
// knobs.
void InvalideApercus(DialogPtr d, int16_t tab) {
  InvalItem(d, 9);
  if (tab == 13)
    for (int16_t item : {11, 13, 15}) InvalItem(d, item);
}

// ---- Staves ---------------------------------------------------------------------------------

void AppliqueAuxPortees() {
  // Writes the pending choices to all staves. The rest mode is written in every case, the music
  // set only if one was chosen, so staves with different sets can keep them while sharing a mode.
  PartitionHandle score = Partition();
  for (int16_t i = 0; i < NbPortees(score); ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (std::strcmp(gEtat.nomJeu, kSansChangement) != 0) {
      StrCopyN((*staff)->fichier.CharSet, gEtat.nomJeu, sizeof (*staff)->fichier.CharSet);
      (*staff)->fontChoice = -2;
    }
    (*staff)->fichier.GhostRestsDisplayMode = static_cast<uint8_t>(gEtat.modeChoisi);
  }
}

// The second bound keeps the loop inside the saved modes: with 3 saved and 4 staves, the fourth is
// left as it is.
void RendModesPropres() {
  PartitionHandle score = Partition();
  for (int16_t i = 0; i < NbPortees(score) && static_cast<size_t>(i) < gEtat.modesPropres.size(); ++i)
    (*(*score)->staves[i])->fichier.GhostRestsDisplayMode = gEtat.modesPropres[static_cast<size_t>(i)];
}

void ActualiseDocument() {
  if (gEtat.doc == nullptr) return;
  // The score's settings are installed before the redraw and the recalculation, which would
  // otherwise run ahead of them.
  InstalleReglagesGraphiques(Partition());
  RedessineDocument(gEtat.doc);
  MajTitreFenetre(gEtat.doc);
  RecalculeDocument(gEtat.doc);
}

// ---- Item drawers ---------------------------------------------------------------------------

void DessinePopupListe(DialogPtr d, int16_t item, int16_t list, int32_t index) {
  // List strings are numbered from 1. An index of 0 or less, or one too large for int16_t, gives
  // an empty popup instead of a wrapped number.
  const char* texte = index > 0 && index < 32768 ? GetChaineListe(list, static_cast<int16_t>(index)) : "";
  DessineItemPopup(d, item, texte != nullptr ? texte : "");
}

void DessineModePortee(DialogPtr d, int16_t item) { DessinePopupListe(d, item, kListeModes, gEtat.modeChoisi + 1); }
void DessineSensLiaison(DialogPtr d, int16_t item) {
  DessinePopupListe(d, item, kListeSensLiaison, gEtat.sensLiaison + 1);
}
void DessineStyleAmbitus(DialogPtr d, int16_t item) {
  const GraphicSetup* g = Edite();
  if (g != nullptr) DessinePopupListe(d, item, kListeStylesAmbitus, g->AmbitusLineStyle + 1);
}

void DessineJeuMusical(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  // Without a chosen set the frame stays empty, which tells this case from the empty name below.
  if (std::strcmp(gEtat.nomJeu, kSansChangement) == 0) return;
  const char* texte = gEtat.nomJeu[0] == 0 ? GetChaineMessage(kMessageSansJeu) : gEtat.nomJeu;
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 5), texte);
}

void DessineCouleurVoix(DialogPtr d, int16_t item) {
  const GraphicSetup* g = Edite();
  // Items 10 to 17 stand for VoiceColors[0] to [7]; item 13 paints VoiceColors[3]. Other items
  // would index outside the array.
  if (g == nullptr || item < 10 || item > 17) return;
  Rect r{};
  GetItemRect(d, item, &r);
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  FrameRect(&r);
  // Shrunk by one pixel so that the color does not cover the black frame.
  InsetRect(&r, 1, 1);
  RGBColor c{};
  Index2Color(g->VoiceColors[item - 10], &c);
  RGBForeColor(&c);
  PaintRect(&r);
  // The foreground color belongs to the port, so it is put back to black for the drawing that
  // follows.
  RGBForeColor(&noir);
}

// The preview of the shown tab in the item, drawn into the dialog's port.
void DessineApercuGraphicSetup(DialogPtr d, int16_t item) {
  if (d == nullptr || gEtat.doc == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  // The current port is kept and set again at the end, so the caller goes on drawing where it was.
  PortRecord* avant = CurrentPort();
  SetPort(reinterpret_cast<GrafPtr>(&d->window));
  SourceApercus source;
  source.doc = gEtat.doc;
  // The set and mode go along separately because they may not have been written to the staves yet.
  source.nomJeu = gEtat.nomJeu;
  source.modeChoisi = gEtat.modeChoisi;
  source.sensLiaison = gEtat.sensLiaison;
  DessineApercuOnglet(source, gEtat.ongletAffiche, item, &r);
  SetPort(avant);
}

// ---- Tab contents -----------------------------------------------------------------------------

void MetControles(DialogPtr d, int16_t tab) {
  // Brings the controls in line with the score, never the reverse. It is called again whenever
  // values change behind the controls: after a restore, a change of tie direction or a switch of
  // the ambitus.
  GraphicSetup* g = Edite();
  if (g == nullptr) return;
  for (int32_t i = 0; kTable[i].item != 0; ++i) {
    const ChampGraphicSetup& c = kTable[i];
    if (c.tab != tab) continue;
    if (c.kind == kChampCoche) SetValItem(d, c.item, *Octets(g, c));
    // A knob that could not be created is skipped.
    if (c.kind == kChampMot && gEtat.potards[i] != nullptr) {
      SetControlValue(gEtat.potards[i], *MotChamp(g, c, gEtat.sensLiaison));
      Draw1Control(gEtat.potards[i]);
    }
  }
  // ExtendParts can be set only while JoinParts is 1; a click on item 10 repeats this rule.
  if (tab == 18) ActiveItem(d, 11, g->JoinParts == 1);
  if (tab == 20) {
    SetValItem(d, 10, g->IsAmbitusEnabled);
    ActiveItemsSerie(d, g->IsAmbitusEnabled, 11, 14);
    InvalItem(d, 11);
  }
  if (tab == 21)
    for (int16_t item = 10; item <= 17; ++item) InvalItem(d, item);
  InvalideApercus(d, tab);
}

bool ChoisitStyle(TextStyleRecord* style, bool nulParDefaut) {
  // With nulParDefaut, font 0 and face 0 mean a null style, shown in the style dialog as font 20,
  // face 1. The reverse swap below also runs after a cancel, so a null style stays null. In this
  // mode the pair 20 and 1 therefore ends up stored as 0 and 0.
  if (nulParDefaut && style->font == 0 && style->face == 0) style->font = 20, style->face = 1;
  StyleTexte s{style->font, style->face, style->size, style->red, style->green, style->blue, style->spacing};
  const bool ok = ImportTextFileDialog("", &s, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff");
  if (ok) {
    style->font = s.font;
    style->face = static_cast<uint8_t>(s.face);
    style->size = s.size;
    style->red = s.red, style->green = s.green, style->blue = s.blue;
    style->spacing = s.extra;
  }
  if (nulParDefaut && style->font == 20 && style->face == 1) style->font = 0, style->face = 0;
  return ok;
}

OSStatus MoletteEvenement(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr dialog = static_cast<DialogPtr>(user);
  Point local{};
  const int32_t delta = LitMoletteDialogue(dialog, parameters, &local);
  // Returning eventNotHandledErr lets the event go on to other handlers; the same happens below
  // when no knob lies under the pointer.
  if (delta == 0 || dialog == nullptr) return eventNotHandledErr;
  return MoletteGraphicSetup(dialog, local, delta) ? OSStatus{0} : OSStatus{eventNotHandledErr};
}

void InstalleMoletteGraphicSetup(DialogPtr d) {
  // Called for each tab prepared, but one handler serves the whole dialog; a second would turn the
  // knob twice for one wheel step.
  if (gEtat.molette != nullptr || d == nullptr) return;
  static const EventTypeSpec kMolette{kEventClassMouse, kEventMouseWheelMoved};
  InstallEventHandler(GetWindowEventTarget(&d->window), MoletteEvenement, 1, &kMolette, d, &gEtat.molette);
}

void FermeGraphicSetup(ContexteOnglets*) {
  gEtat.molette = nullptr;  // goes with the dialog window
  gEtat.dialog = nullptr;
  // The knobs must not be reached once the dialog has closed; null entries make IndexChamp and the
  // wheel search find nothing.
  for (ControlHandle& c : gEtat.potards) c = nullptr;
}

}  // namespace

const ChampGraphicSetup* TableReglagesGraphiques() { return kTable; }

// Item 0 gives null, since the loop ends before it compares the closing row.
// ActionPotardGraphicSetup relies on this when no second knob has to move.
const ChampGraphicSetup* ChampGraphicSetupItem(int16_t tab, int16_t item) {
  for (int32_t i = 0; kTable[i].item != 0; ++i)
    if (kTable[i].tab == tab && kTable[i].item == item) return &kTable[i];
  return nullptr;
}

// For kChampMot fields only. With direction 1, tab 8 item 11 leads to UpwardTieWidth instead of
// DownwardTieWidth; in other tabs the direction has no effect.
int16_t* MotChamp(GraphicSetup* g, const ChampGraphicSetup& c, int16_t direction) {
  const uint16_t offset = static_cast<uint16_t>(c.offset + (c.tab == 8 && direction == 1 ? kEcartLiaisons : 0));
  return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(g) + offset);
}

// With a default of 10, the value 10 gives "10", 12 gives "12 (+2)" and 8 gives "8 (-2)".
void FormateValeurChamp(int16_t value, int16_t defaut, char* text, size_t size) {
  if (value == defaut) std::snprintf(text, size, "%d", value);
  else std::snprintf(text, size, "%d (%+d)", value, value - defaut);
}

bool OngletGraphicSetupDiffere(const GraphicSetup& g, int16_t tab) {
  const GraphicSetup d = Defauts();
  for (int32_t i = 0; kTable[i].item != 0; ++i) {
    const ChampGraphicSetup& c = kTable[i];
    if (c.tab != tab) continue;
    if (c.kind == kChampCoche && *Octets(&g, c) != *Octets(&d, c)) return true;
    if (c.kind == kChampMot && std::memcmp(Octets(&g, c), Octets(&d, c), 2) != 0) return true;
    // For a style only font and face count: a new size or color alone does not mark the tab as
    // modified.
    if (c.kind == kChampStyle) {
      TextStyleRecord a, b;
      std::memcpy(&a, Octets(&g, c), sizeof a);
      std::memcpy(&b, Octets(&d, c), sizeof b);
      if (a.font != b.font || a.face != b.face) return true;
    }
  }
  for (const PlageHorsTable& p : kHorsTable)
    if (p.tab == tab && std::memcmp(reinterpret_cast<const uint8_t*>(&g) + p.debut,
                                    reinterpret_cast<const uint8_t*>(&d) + p.debut, p.fin - p.debut) != 0)
      return true;
  return false;
}

// Covers the same rows and ranges as OngletGraphicSetupDiffere, so a restored tab is no longer
// reported as modified. Styles are copied whole, including the size and color that the comparison
// ignores.
void RestaureOngletGraphicSetup(GraphicSetup* g, int16_t tab) {
  if (g == nullptr) return;
  const GraphicSetup d = Defauts();
  for (int32_t i = 0; kTable[i].item != 0; ++i) {
    const ChampGraphicSetup& c = kTable[i];
    if (c.tab != tab) continue;
    const size_t n = c.kind == kChampCoche ? 1 : c.kind == kChampMot ? 2 : sizeof(TextStyleRecord);
    std::memcpy(Octets(g, c), Octets(&d, c), n);
  }
  for (const PlageHorsTable& p : kHorsTable)
    if (p.tab == tab)
      std::memcpy(reinterpret_cast<uint8_t*>(g) + p.debut, reinterpret_cast<const uint8_t*>(&d) + p.debut,
                  p.fin - p.debut);
}

// Stores one slur bend limit and keeps the minimum below the maximum by pushing the other. With a
// maximum of 5, a minimum of 8 makes the maximum 9 and returns 11; with a minimum of 6, a maximum
// of 3 makes the minimum 2 and returns 10. The result is the item whose knob must be moved, or 0
// when none is.
int16_t ReglePotardCoule(GraphicSetup* g, int16_t item, int16_t value) {
  if (g == nullptr) return 0;
  if (item == 10) {
    g->SlurMinimalBend = value;
    if (value >= g->SlurMaximalBend) {
      g->SlurMaximalBend = static_cast<int16_t>(value + 1);
      return 11;
    }
  } else if (item == 11) {
    g->SlurMaximalBend = value;
    if (g->SlurMinimalBend >= value) {
      g->SlurMinimalBend = static_cast<int16_t>(value - 1);
      return 10;
    }
  }
  return 0;
}

bool RendGraphicSetupDefaut(const GraphicSetup& g) {
  *GetGraphicSetupDefaut() = g;
  // The default in memory has already changed at this point, even if writing the file fails; the
  // result tells only about the file.
  return EcritGraphicSetupCfg();
}

// ---- The dialog -------------------------------------------------------------------------------

void TexteValeurPotardGraphicSetup(ControlHandle knob, char* text) {
  // The buffer must hold at least 256 bytes, the size given to snprintf below.
  if (text == nullptr) return;
  const int16_t value = static_cast<int16_t>(GetControlValue(knob));
  const int32_t i = IndexChamp(knob);
  // A knob not yet in potards, such as one still being created, shows its plain value without a
  // difference.
  if (i < 0) {
    std::snprintf(text, 256, "%d", value);
    return;
  }
  // The default is read for the same tie direction as the value, so an upward tie is compared with
  // the upward default.
  GraphicSetup d = Defauts();
  FormateValeurChamp(value, *MotChamp(&d, kTable[i], gEtat.sensLiaison), text, 256);
}

void ActionPotardGraphicSetup(ControlHandle knob, int16_t) {
  const int32_t i = IndexChamp(knob);
  GraphicSetup* g = Edite();
  if (i < 0 || g == nullptr) return;
  const ChampGraphicSetup& c = kTable[i];
  const int16_t value = static_cast<int16_t>(GetControlValue(knob));
  // The two bend limits depend on each other; item 12 of the same tab is independent and takes the
  // plain path below.
  if (c.tab == 9 && (c.item == 10 || c.item == 11)) {
    const int16_t suit = ReglePotardCoule(g, c.item, value);
    if (const ChampGraphicSetup* autre = ChampGraphicSetupItem(9, suit)) {
      // Subtracting the table's start gives the row number, which is also the knob's index.
      ControlHandle k = gEtat.potards[autre - kTable];
      if (k != nullptr) {
        // The score already holds the adjusted limit; this only brings the other knob into line
        // with it.
        SetControlValue(k, *MotChamp(g, *autre));
        Draw1Control(k);
      }
    }
  } else {
    *MotChamp(g, c, gEtat.sensLiaison) = value;
  }
  if (gEtat.dialog != nullptr) InvalideApercus(gEtat.dialog, c.tab);
}

// Null for check boxes and styles, and for items of tabs that are not on show.
ControlHandle GetPotardGraphicSetup(int16_t item) {
  for (int32_t i = 0; kTable[i].item != 0; ++i)
    if (kTable[i].tab == gEtat.ongletAffiche && kTable[i].item == item) return gEtat.potards[i];
  return nullptr;
}

bool MoletteGraphicSetup(DialogPtr dialog, Point where, int32_t delta) {
  if (delta == 0 || dialog == nullptr) return false;
  for (int32_t i = 0; kTable[i].item != 0; ++i) {
    // Item numbers repeat from tab to tab. Only the shown tab has knobs, so this test also keeps
    // the rectangles of other tabs' rows out of the search.
    if (gEtat.potards[i] == nullptr) continue;
    Rect r{};
    GetItemRect(dialog, kTable[i].item, &r);
    if (!PtInRect(where, &r)) continue;
    // The knob's own action stores the value: TournePotard runs only item actions.
    ControlHandle k = gEtat.potards[i];
    // The action reads the value back from the control, so the score gets what the control kept
    // rather than the computed sum.
    SetControlValue(k, GetControlValue(k) + delta);
    ActionPotardGraphicSetup(k, 0);
    return true;
  }
  return false;
}

void PrepareOngletGraphicSetup(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  // Done before the early return, so that knobs of the previous tab are not kept even when nothing
  // can be prepared.
  for (ControlHandle& c : gEtat.potards) c = nullptr;
  gEtat.ongletAffiche = tab;
  GraphicSetup* g = Edite();
  if (ctx == nullptr || ctx->dialog == nullptr || g == nullptr) return;
  DialogPtr d = ctx->dialog;
  gEtat.dialog = d;
  InstalleMoletteGraphicSetup(d);
  for (int32_t i = 0; kTable[i].item != 0; ++i) {
    const ChampGraphicSetup& c = kTable[i];
    if (c.tab != tab || c.kind != kChampMot) continue;
    // The starting value comes from the score in the current tie direction; turning the knob later
    // calls ActionPotardGraphicSetup, which writes back to the same field.
    ControlHandle k = CreePotardItemFormat(d, c.item, *MotChamp(g, c, gEtat.sensLiaison), ActionPotardGraphicSetup,
                                           TexteValeurPotardGraphicSetup);
    if (k != nullptr) ShowControl(k);
    gEtat.potards[i] = k;
  }
  if (tab == 0) {
    DefAfficheItem(d, 10, DessineModePortee);
    DefAfficheItem(d, 14, DessineJeuMusical);
  }
  if (tab == 8) DefAfficheItem(d, 10, DessineSensLiaison);
  if (tab == 20) DefAfficheItem(d, 11, DessineStyleAmbitus);
  if (tab == 21)
    for (int16_t item = 10; item <= 17; ++item) DefAfficheItem(d, item, DessineCouleurVoix);
  // Tab 21 shows the voice colors themselves and gets no preview drawer.
  if (tab != 21) DefAfficheItem(d, 9, DessineApercuGraphicSetup);
  if (tab == 13)
    for (int16_t item : {11, 13, 15}) DefAfficheItem(d, item, DessineApercuGraphicSetup);
  // Comes last because it needs the knobs to be in potards and the drawers to be attached.
  MetControles(d, tab);
}

// Items 6 to 8 are common to all tabs and are tested first; table items start at 10, so they
// cannot collide. The remaining branches handle the popups and switches that the table does not
// describe.
void ClicOngletGraphicSetup(ContexteOnglets* ctx, int16_t tab, int16_t item, Point) {
  GraphicSetup* g = Edite();
  if (ctx == nullptr || ctx->dialog == nullptr || g == nullptr) return;
  DialogPtr d = ctx->dialog;
  if (item == 6) {
    // Applies without closing the dialog, so the result can be seen in the document while editing
    // goes on.
    if (NbPortees(Partition()) > 0) AppliqueAuxPortees();
    ActualiseDocument();
  } else if (item == 7) {
    const int16_t reponse = AlerteRessourceAttention(kAlerteRestaure);
    // Answer 2 resets every tab, answer 3 the current one; any other answer changes nothing.
    if (reponse == 2) InitGraphicSetup(g);
    if (reponse == 3) RestaureOngletGraphicSetup(g, tab);
    if (reponse == 2 || reponse == 3) MetControles(d, tab);
  } else if (item == 8) {
    if (ConfirmeMessage(kMessageRendDefaut)) RendGraphicSetupDefaut(*g);
  } else if (const ChampGraphicSetup* c = ChampGraphicSetupItem(tab, item); c != nullptr && c->kind == kChampCoche) {
    // Any nonzero flag becomes 0 and 0 becomes 1, so after a click the stored value is exactly 0
    // or 1.
    uint8_t* flag = Octets(g, *c);
    *flag = *flag ? 0 : 1;
    SetValItem(d, item, *flag);
    if (tab == 18 && item == 10) ActiveItem(d, 11, *flag == 1);
  } else if (c != nullptr && c->kind == kChampStyle) {
    TextStyleRecord style;
    std::memcpy(&style, Octets(g, *c), sizeof style);
    // The chord diagram font of tab 14 is edited as it stands; the other styles use the null style
    // convention of ChoisitStyle.
    ChoisitStyle(&style, tab != 14);
    std::memcpy(Octets(g, *c), &style, sizeof style);
  } else if (tab == 0 && item == 10) {
    const int16_t choix = PopupListeChaines(kListeModes, static_cast<int16_t>(gEtat.modeChoisi + 1));
    if (choix > 0) gEtat.modeChoisi = choix - 1;
    InvalItem(d, 10);
  } else if (tab == 0 && item == 14) {
    char nom[32] = "";
    if (PopupJeuMusical(nom) && std::strcmp(nom, gEtat.nomJeu) != 0) {
      StrCopyN(gEtat.nomJeu, nom, sizeof gEtat.nomJeu);
      InvalItem(d, 14);
    }
  } else if (tab == 8 && item == 10) {
    const int16_t choix = PopupListeChaines(kListeSensLiaison, static_cast<int16_t>(gEtat.sensLiaison + 1));
    if (choix > 0) gEtat.sensLiaison = static_cast<int16_t>(choix - 1);
    InvalItem(d, 10);
    // The same knobs now edit the other tie's fields, so they must be reloaded; otherwise they
    // would still show the previous direction's values.
    MetControles(d, tab);
  } else if (tab == 20 && item == 10) {
    g->IsAmbitusEnabled = g->IsAmbitusEnabled ? 0 : 1;
    MetControles(d, tab);
  } else if (tab == 20 && item == 11) {
    const int16_t choix = PopupListeChaines(kListeStylesAmbitus, static_cast<int16_t>(g->AmbitusLineStyle + 1));
    if (choix > 0) g->AmbitusLineStyle = choix - 1;
    InvalItem(d, 11);
  } else if (tab == 21 && item >= 10 && item <= 17) {
    int16_t couleur = g->VoiceColors[item - 10];
    // The color goes through a local copy and is stored only when the popup reports a choice.
    if (PopupGrilleChoix(0, &couleur)) g->VoiceColors[item - 10] = couleur;
    InvalItem(d, item);
  }
  // Reached from every branch, so the preview follows whatever changed, including choices that are
  // still held only in gEtat.
  InvalItem(d, 9);
}

bool OngletGraphicSetupModifie(ContexteOnglets*, int16_t tab) {
  const GraphicSetup* g = Edite();
  return g != nullptr && OngletGraphicSetupDiffere(*g, tab);
}

bool DialogueGraphicSetup(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  // The reset would send the dialog back to tab 0, so the last tab is carried across it, here and
  // again at the end.
  const int16_t onglet = gEtat.onglet;
  ResetEtatGraphicSetup();
  gEtat.onglet = onglet;
  gEtat.doc = doc;
  PartitionHandle score = doc->currentScore;
  // Edits go straight into the score, so this copy is what makes refusing the dialog possible.
  const GraphicSetup copie = (*score)->graphicSetup;
  const int16_t n = NbPortees(score);
  if (n >= 2) {
    // One byte more than the 32 copied, so the name ends with a zero even if the field is full.
    char nom[33] = {};
    std::memcpy(nom, (*(*score)->staves[0])->fichier.CharSet, 32);
    bool memes = true;
    for (int16_t i = 1; i < n; ++i)
      memes = memes && std::strncmp(nom, (*(*score)->staves[i])->fichier.CharSet, 32) == 0;
    // A set is preselected only if the staves share it, it has a name and ChercheJeu finds it.
    // Otherwise "NoChange" stays, and accepting the dialog leaves the staves' sets untouched.
    if (memes && nom[0] != 0 && ChercheJeu(nom) >= 0) StrCopyN(gEtat.nomJeu, nom, sizeof gEtat.nomJeu);
  }
  gEtat.modeInitial = n > 0 ? (*(*score)->staves[0])->fichier.GhostRestsDisplayMode : 0;
  gEtat.modeChoisi = gEtat.modeInitial;
  // Each mode is saved before it is overwritten with the first staff's. With modes 1, 0, 2, all
  // staves show 1 while the dialog is open, and a refusal brings back 1, 0, 2.
  for (int16_t i = 0; i < n; ++i) {
    gEtat.modesPropres.push_back((*(*score)->staves[i])->fichier.GhostRestsDisplayMode);
    (*(*score)->staves[i])->fichier.GhostRestsDisplayMode = static_cast<uint8_t>(gEtat.modeChoisi);
  }
  RappelsOnglets rappels{};
  rappels.affiche = PrepareOngletGraphicSetup;
  rappels.item = ClicOngletGraphicSetup;
  rappels.marque = OngletGraphicSetupModifie;
  rappels.ferme = FermeGraphicSetup;
  // Passed by address and read again after the dialog, to remember the tab for the next opening.
  int16_t courant = gEtat.onglet;
  const bool ok = DialogueOngletsListe(kDialogue, kOnglets, 0, &courant, rappels, nullptr);
  if (ok) {
    // Accepting applies the choices still pending, so item 6 need not have been clicked.
    if (n > 0) AppliqueAuxPortees();
  } else {
    (*score)->graphicSetup = copie;
    RendModesPropres();
  }
  // Needed in both cases, since a refusal also changes the settings back. It must precede the
  // reset, which clears the document it works on.
  ActualiseDocument();
  const int16_t garde = courant;
  ResetEtatGraphicSetup();
  gEtat.onglet = garde;
  return ok;
}

// Returns 0 for a refused dialog as well as for a missing document or score. The document is
// passed explicitly here because gEtat no longer holds it.
int16_t DialogueGraphicSetupDocument(DocumentPartition* doc) {
  if (!DialogueGraphicSetup(doc)) return 0;
  RedessineDocument(doc);
  MajTitreFenetre(doc);
  RecalculeDocument(doc);
  return 1;
}
