// The effects editor: the chain of six units, the variants of the current unit, its parameter
// rows and the graph whose handles edit them; changes are heard at once while the score plays.
#include "engine/playback/EditeurEffets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/playback/DialogueEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/DessinEffets.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/RessourcesApplication.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/windows/IxelWindows.h"

int32_t ValeurVersPixel(int32_t value, int32_t lo, int32_t hi, int32_t span, int32_t* remainder) {
  const int64_t e = static_cast<int64_t>(hi) - lo;
  const int64_t n = (static_cast<int64_t>(value) - lo) * span;
  if (remainder != nullptr) *remainder = e != 0 ? static_cast<int32_t>(n % e) : 0;
  return e != 0 ? static_cast<int32_t>(n / e) : 0;
}

// The way back from an offset to a value: offset 10 of 100 on the range -24..24 is -24 + 480 / 100
// = -20. Because both directions truncate, a round trip can end a little below the starting value.
// The offset may lie outside the span; the callers here clamp the result themselves.
int32_t PixelVersValeur(int32_t offset, int32_t lo, int32_t hi, int32_t span) {
  if (span == 0) return lo;
  return static_cast<int32_t>(lo + (static_cast<int64_t>(hi) - lo) * offset / span);
}

namespace {

// Item numbers of the dialog. From kItemLignes on, each parameter row owns four consecutive items:
// label, value field, bounds text and check box, so row n starts at 23 + 4 * n. The next fixed
// item is 47, which leaves room for six rows; another row would run into the two labels.
enum : int16_t {
  kItemOK = 1, kItemAnnuler = 2, kItemEcoute = 3, kItemSauve = 4, kItemCharge = 5, kItemBibliotheque = 6,
  kItemChaine = 7, kItemVariantes = 8, kItemGraphe = 9, kItemBasLignes = 10, kItemNom = 11, kItemStyle = 12,
  kItemCommentaire = 13, kItemIcone = 14, kItemChoixIcone = 15, kItemEditeIcone = 16, kItemAffiche = 17,
  kItemCopie = 18, kItemColle = 19, kItemIconeCopie = 20, kItemApplique = 21, kItemDrapeauTable = 22,
  kItemLignes = 23, kItemEtiquetteNom = 47, kItemEtiquetteCommentaire = 48,
};
// 10000 is both the dialog's number and the number of the string list with the parameter labels
// and measuring units. List 10001 holds the names of the effect units and the texts of the copy
// buttons.
constexpr int16_t kListeLibelles = 10000, kListeUnites = 10001, kDialogueEffets = 10000;

// The number of variants of each unit, which is also the range of its activity value: 0 leaves the
// unit out, 1 keeps it neutral, 2 and above are the real variants. The variant pictures are
// numbered with a stride of 5, so a count above 5 would take the pictures of the next unit.
constexpr int16_t kNbVariantes[kNbUnitesFx] = {5, 4, 4, 4, 4, 5};
// The pictures of TesAriFxUn.rsrc: the signal's ends, the units (+ unit), the variants (+ 5 x unit
// + variant), the two frames, the neutral mark and the buttons.
constexpr int16_t kPictureBout = 10001, kPictureBoutChange = 10002, kPictureUnites = 10003, kPictureVariantes = 10009,
                  kPictureCadreUnite = 10044, kPictureCadreVariante = 10045, kPictureNeutre = 10046;
constexpr int16_t kPictureEcoute = 11010, kPictureStyle = 305, kPictureCopie = 910, kPictureColle = 911;
// The background of the variants pane, indexed by the current unit, in the same order as
// kNbVariantes.
const RGBColor kFondVariantes[kNbUnitesFx] = {{52428, 65535, 44564}, {65535, 65535, 41942}, {65535, 48496, 62258},
                                              {52428, 57671, 63569}, {65535, 52428, 28835}, {39321, 65535, 65535}};
const RGBColor kFondChaine{65535, 63853, 51116}, kSignal{0, 65535, 0}, kLien{65535, 0, 0}, kOmbre{50000, 50000, 50000};
const RGBColor kCadreGraphe{50000, 50000, 50000}, kBordClair{65000, 65000, 65000}, kBordSombre{30000, 30000, 30000};
const RGBColor kFondGraphe{0, 0, 30000}, kGrilleFine{0, 0, 40000}, kGrilleLarge{0, 0, 50000}, kCourbe{0, 65535, 20000};
const RGBColor kNoir{0, 0, 0}, kBlanc{65535, 65535, 65535};

// ---- The open editor ----
struct LigneEditee {
  // A copy of the table's row, taken at each layout, so the drawing and tracking code works on it
  // without going back to the table.
  LigneParametreFx modele;
  // The zone of the row's graph in dialog coordinates, not a small grip: the rows of one graph
  // kind all carry the same rectangle.
  Rect poignee;
  int16_t item;  // the value field, 0 none
};
// The state of one open editor. It lives on the stack of DialogueEffets and is reached through
// gEditeur, since the item drawing routines receive no more than the dialog and an item number.
struct EtatEditeur {
  DialogPtr d = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  // The caller's object, edited in place while the dialog is open; DialogueEffets keeps a copy to
  // put back when the user cancels.
  ObjetFX* fx = nullptr;
  // live hears the changes made while some score plays but not the editor's own; apply belongs to
  // the Apply button. Both may be null.
  AppelParamFx live = nullptr, apply = nullptr;
  // Null when the current activity has no parameters; the graph then shows a title and a text
  // instead of curves.
  const LigneParametreFx* table = nullptr;
  // -2 or -3 here asks for the check box that belongs to the whole table, and selects its text.
  int16_t fin = -1;  // the closing row's label
  // The offset in bytes, inside ParamFx, of the flag behind that check box; negative when there is
  // none. The LFO drawing also reads it for the wave's direction.
  int16_t drapeauFin = -1;
  LigneEditee lignes[kLignesFxMax + 1]{};
  int16_t nbLignes = 0;
  bool ecoute = false;
  // Drag state.
  int16_t clicX = 0, periodeClic = 0;
  int16_t reverbTenu = 0;  // 1 power, 2 time
  // The mouse position of the previous step, used when the whole wah rectangle is moved.
  Point wahDernier{};
  // Which parts of the wah rectangle the press caught: a volume edge, a frequency edge, one of
  // each at a corner, or the whole rectangle.
  bool wahMin = false, wahMax = false, wahFMin = false, wahFMax = false, wahTout = false;
};
// Set while the dialog is open and null otherwise. The drawing routines test it before use, and
// DialogueEffets refuses to open a second editor while it is set.
EtatEditeur* gEditeur = nullptr;
[[maybe_unused]] const bool kEditeurEffetsEditeurReset =
    RegisterStateReset(StateLayer::kEngine, [] { gEditeur = nullptr; });
// Kept when the dialog closes, so the next editor opens on the same unit; a state reset brings it
// back to the first one.
int16_t gUniteCourante = 0;
// The copied effect, a whole ObjetFX. It outlives the dialog, so an effect copied in one editor
// can be pasted in another.
Handle gCopieFX = nullptr;  // 'fxpu'

// The reset routine: it also returns to the first unit, so no choice from before the reset is
// carried over.
void OublieCopie() {
  IxelDisposeHandle(gCopieFX);
  gCopieFX = nullptr;
  gUniteCourante = 0;
}
[[maybe_unused]] const bool kEditeurEffetsReset = RegisterStateReset(StateLayer::kEngine, OublieCopie);

// champ is an offset in bytes into ParamFx, which lets one table describe fields of different
// effects. The field must be an int16_t; for the multiband row the pointer is the first of eleven
// consecutive levels.
int16_t* Valeur(ObjetFX* fx, const LigneParametreFx& l) {
  return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(&fx->paramFx) + l.champ);
}
// As Valeur, for flags that take a single byte.
uint8_t* Drapeau(ObjetFX* fx, int16_t champ) { return reinterpret_cast<uint8_t*>(&fx->paramFx) + champ; }
// Clamps in 32 bits before narrowing: with a maximum of 100, 40000 becomes 100 instead of wrapping
// to a negative number first.
int16_t Borne(const LigneParametreFx& l, int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, l.min, l.max)); }
// Reads the value within the row's range without correcting the stored one: a value out of range
// stays in the effect until something writes the field.
int16_t ValeurBornee(const LigneEditee& l) { return Borne(l.modele, *Valeur(gEditeur->fx, l.modele)); }
// Writes through the clamp, so a value set by dragging stays within its row's bounds.
void Ecrit(LigneEditee& l, int32_t v) { *Valeur(gEditeur->fx, l.modele) = Borne(l.modele, v); }

// Value to position on an axis and back.
int16_t VersX(const LigneParametreFx& l, const Rect& r, int32_t v) {
  // The value is clamped first, so the position stays between the two edges. With a range of
  // 0..100, a left edge at 32 and a width of 200, the value 25 gives 32 + 50 = 82.
  return static_cast<int16_t>(r.left + ValeurVersPixel(Borne(l, v), l.min, l.max, r.right - r.left, nullptr));
}
int16_t VersY(const LigneParametreFx& l, const Rect& r, int32_t v) {
  // Vertical positions grow downwards, hence the subtraction: the minimum sits on the bottom edge
  // and the maximum on the top one.
  return static_cast<int16_t>(r.bottom - ValeurVersPixel(Borne(l, v), l.min, l.max, r.bottom - r.top, nullptr));
}
int16_t DepuisX(const LigneParametreFx& l, const Rect& r, int16_t x) {
  // The span is at least 1, so a collapsed zone cannot divide by zero, and the clamp lets the
  // mouse leave the zone during a drag while the value stops at the end of its range.
  return Borne(l, PixelVersValeur(x - r.left, l.min, l.max, std::max(1, r.right - r.left)));
}
int16_t DepuisY(const LigneParametreFx& l, const Rect& r, int16_t y) {
  // Measured from the bottom edge, to match VersY.
  return Borne(l, PixelVersValeur(r.bottom - y, l.min, l.max, std::max(1, r.bottom - r.top)));
}

// Shrinks g by four margins, given in the order top, left, bottom, right. Unlike InsetRect, each
// side has its own.
Rect Zone(const Rect& g, int16_t t, int16_t l, int16_t b, int16_t r) {
  return Rect{static_cast<int16_t>(g.top + t), static_cast<int16_t>(g.left + l), static_cast<int16_t>(g.bottom - b),
              static_cast<int16_t>(g.right - r)};
}
// Places a graph inside the pane and leaves margins for its axis texts. Drawing and mouse tracking
// both use the result, so moving a zone here moves its picture and its sensitive area together.
// The two stereo bars are placed from the bottom, the other zones from both edges; an unlisted
// kind gets the whole pane.
Rect ZoneGraphe(GrapheFx k, const Rect& g) {
  switch (k) {
    case kGrapheCurseurGauche: return Rect{static_cast<int16_t>(g.top + 16), static_cast<int16_t>(g.left + 32), static_cast<int16_t>(g.bottom - 24), static_cast<int16_t>(g.left + 48)};
    case kGrapheCurseurDroite: return Rect{static_cast<int16_t>(g.top + 16), static_cast<int16_t>(g.right - 48), static_cast<int16_t>(g.bottom - 24), static_cast<int16_t>(g.right - 32)};
    case kGrapheCurseurExtreme: return Rect{static_cast<int16_t>(g.top + 16), static_cast<int16_t>(g.right - 112), static_cast<int16_t>(g.bottom - 24), static_cast<int16_t>(g.right - 96)};
    case kGrapheStereoHaut: return Rect{static_cast<int16_t>(g.bottom - 200), static_cast<int16_t>(g.left + 64), static_cast<int16_t>(g.bottom - 152), static_cast<int16_t>(g.right - 64)};
    case kGrapheStereoBas: return Rect{static_cast<int16_t>(g.bottom - 100), static_cast<int16_t>(g.left + 64), static_cast<int16_t>(g.bottom - 76), static_cast<int16_t>(g.right - 64)};
    case kGrapheTimbre: return Zone(g, 16, 48, 24, 96);
    case kGrapheGravesAigus: return Zone(g, 16, 32, 24, 144);
    case kGrapheEcho:
    case kGrapheEchos:
    case kGrapheReverb: return Zone(g, 16, 36, 24, 8);
    case kGrapheLfoPanoramique: return Zone(g, 16, 32, 24, 16);
    case kGrapheFlanger: return Zone(g, 16, 96, 24, 24);
    case kGrapheLfoResonateur: return Zone(g, 24, 96, 24, 80);
    case kGrapheWah: return Zone(g, 16, 96, 24, 96);
    case kGrapheMultibande: return Zone(g, 32, 80, 48, 32);
    default: return g;
  }
}

// The rows of the current graph playing a drag role (null none).
LigneEditee* LigneDeSuivi(GrapheFx graphe, SuiviFx suivi) {
  for (int16_t i = 0; i < gEditeur->nbLignes; ++i) {
    LigneEditee& l = gEditeur->lignes[i];
    // Both the graph kind and the role must match, and the first match wins. The pointer leads
    // into the editor's row array, whose contents the next layout replaces.
    if (l.modele.graphe == graphe && l.modele.suivi == suivi) return &l;
  }
  return nullptr;
}
// The n-th row (0, 1, ...) of a graph kind.
LigneEditee* LigneDuGraphe(GrapheFx graphe, int16_t n) {
  for (int16_t i = 0; i < gEditeur->nbLignes; ++i) {
    LigneEditee& l = gEditeur->lignes[i];
    // The order of the operands matters: n goes down only on rows of the wanted graph. With n = 1
    // the first matching row is passed over and the second returned, whatever other rows lie
    // between them.
    if (l.modele.graphe == graphe && n-- == 0) return &l;
  }
  return nullptr;
}

// The pane's height depends on the number of rows, so the zones are worked out again from the
// item's present rectangle after a layout and before a drawing.
void CalculePoignees() {
  Rect g{};
  GetDialogItemRect(gEditeur->d, kItemGraphe, &g);
  for (int16_t i = 0; i < gEditeur->nbLignes; ++i) gEditeur->lignes[i].poignee = ZoneGraphe(gEditeur->lignes[i].modele.graphe, g);
}

// ---- Apply ----
void Applique() {
  // Makes the present settings audible in the cheapest way that fits: one channel is rebuilt when
  // the effect belongs to a staff of the playing score, the playback is restarted when it belongs
  // to the whole score. Nothing happens when no score plays.
  EtatEditeur& e = *gEditeur;
  if (e.score != nullptr && EstPartitionJouee(e.score)) {
    if (e.staff != nullptr) {
      ReconstruitCanalPorteeJouee(e.score, e.staff);
    } else {
      RelanceLectureEtMixeur(e.score);
      RelanceLectureImmediate(e.score);
      DebutBlocageMaj(e.score);
      FinBlocageMaj(e.score);
    }
  } else if (e.live != nullptr && GetPartitionJouee() != nullptr) {
    // Reached when the editor's own score is absent or not playing while another one is; the
    // routine receives the settings themselves, not a copy.
    e.live(&e.fx->paramFx);
  }
}

// ---- Drawing helpers ----
void Couleur(const RGBColor& c) { RGBForeColor(&c); }
// Leaves the pen colour black, so a caller that goes on drawing in another colour must set it
// again.
void Remplit(const Rect& r, const RGBColor& c) {
  Couleur(c);
  PaintRect(&r);
  Couleur(kNoir);
}
// Light left and top edges with dark right and bottom ones make the frame look raised. The lines
// run at right - 1 and bottom - 1 because the right and bottom coordinates of a rectangle lie just
// outside it.
void DessineCadreRelief(const Rect& r) {
  Couleur(kBordClair);
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  Couleur(kBordSombre);
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
  Couleur(kNoir);
}
// Steps nested frames darkening outwards (the colour x 0.9 a step), the inside in the colour.
void DessineCadreDegrade(const Rect& r, const RGBColor& c, int16_t n) {
  // With n = 3 the frames use 0.729, 0.81 and 0.9 of the colour from the outside in, and the
  // remaining inside gets the full colour. The loop ends early once 2 pixels or less are left in a
  // direction, so a very short bar is not turned inside out.
  Rect f = r;
  for (int16_t i = 0; i < n && f.right - f.left > 2 && f.bottom - f.top > 2; ++i) {
    const double k = std::pow(0.9, n - i);
    const RGBColor t{static_cast<uint16_t>(c.red * k), static_cast<uint16_t>(c.green * k), static_cast<uint16_t>(c.blue * k)};
    Couleur(t);
    FrameRect(&f);
    InsetRect(&f, 1, 1);
  }
  Remplit(f, c);
}
void DessineGrilleGraphe(const Rect& r) {
  Remplit(r, kFondGraphe);
  // The fine grid goes first: 80 is a multiple of 16, so the wide lines fall on fine ones and have
  // to be painted over them. Vertical lines are counted from the left edge and horizontal ones
  // from the bottom, where the axes start.
  for (int pas : {16, 80}) {
    Couleur(pas == 16 ? kGrilleFine : kGrilleLarge);
    for (int x = r.left + pas; x < r.right; x += pas) {
      MoveTo(static_cast<int16_t>(x), r.top);
      LineTo(static_cast<int16_t>(x), static_cast<int16_t>(r.bottom - 1));
    }
    for (int y = r.bottom - pas; y > r.top; y -= pas) {
      MoveTo(r.left, static_cast<int16_t>(y));
      LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(y));
    }
  }
  Couleur(kNoir);
}
// just is 0 to start at x, 1 to centre on x, and otherwise the text ends at x; y is the baseline.
// The width is measured in the current font, so the font must be set before the call. The pen
// colour is black afterwards.
void Texte(const char* t, int16_t x, int16_t y, int16_t just, const RGBColor& c = kNoir) {
  const int16_t w = CStringWidth(t);
  const int16_t gauche = just == 0 ? x : just == 1 ? static_cast<int16_t>(x - w / 2) : static_cast<int16_t>(x - w);
  Couleur(c);
  MoveToDrawCString(gauche, y, t);
  Couleur(kNoir);
}
// Called without an argument it also ends the bold style of a previous call.
void PoliceGraphe(int16_t face = 0) {
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(face);
}
// A number that is zero or negative gives an empty text, since the tables use such labels for
// special rows. The text sits in the lists' shared buffer: use or copy it before asking for
// another one.
const char* Libelle(int16_t n) { return n > 0 ? GetChaineListeBrute(kListeLibelles, n) : ""; }
const char* TexteUnite(int16_t u) { return u > 0 ? GetChaineListeBrute(kListeLibelles, u) : ""; }
// Picture id of the editor's resource files played into r; false when there is none.
bool Image(int16_t id, const Rect& r) { return DessinePictureEchelle(&r, id, 100); }
Rect Carre(int16_t left, int16_t top, int16_t size) {
  return Rect{top, left, static_cast<int16_t>(top + size), static_cast<int16_t>(left + size)};
}

// A handle centred on the point: picture 6100 (filled) or 6101; without them a small white
// square, with a dark centre when filled.
void Poignee(Point p, bool pleine) {
  if (Image(pleine ? 6100 : 6101, Carre(static_cast<int16_t>(p.h - 16), static_cast<int16_t>(p.v - 16), 32))) return;
  // Nine pixels wide, from -4 to +5 with the end excluded, so the middle pixel falls exactly on
  // the point; the inset of 3 below leaves a centre of 3 by 3.
  const Rect r{static_cast<int16_t>(p.v - 4), static_cast<int16_t>(p.h - 4), static_cast<int16_t>(p.v + 5), static_cast<int16_t>(p.h + 5)};
  Remplit(r, kBlanc);
  FrameRect(&r);
  if (pleine) {
    Rect c = r;
    InsetRect(&c, 3, 3);
    PaintRect(&c);
  }
}
// Draws a vertical slider: the well, a bar from the bottom up to the value, a mark at half height,
// then the handle, the label and the two bounds. Later parts cover earlier ones, so the mark stays
// visible over the bar.
void DessineCurseurVertical(const LigneEditee& l) {
  const Rect& s = l.poignee;
  Remplit(s, kFondGraphe);
  const int16_t v = VersY(l.modele, s, ValeurBornee(l));
  // At the minimum, v equals the bottom edge, so the bar is empty and the handle alone shows the
  // value.
  const Rect bloc{v, s.left, s.bottom, s.right};
  DessineCadreDegrade(bloc, kCourbe, 6);
  Couleur(kGrilleLarge);
  MoveTo(s.left, static_cast<int16_t>((s.top + s.bottom) / 2));
  LineTo(static_cast<int16_t>(s.right - 1), static_cast<int16_t>((s.top + s.bottom) / 2));
  Couleur(kNoir);
  DessineCadreRelief(s);
  Poignee(Point{v, static_cast<int16_t>((s.left + s.right) / 2)}, false);
  PoliceGraphe(1);
  Texte(Libelle(l.modele.label), static_cast<int16_t>((s.left + s.right) / 2), static_cast<int16_t>(s.bottom + 14), 1, kBlanc);
  PoliceGraphe();
  char t[64];
  std::snprintf(t, sizeof t, "%d%s", l.modele.min, TexteUnite(l.modele.unite));
  Texte(t, static_cast<int16_t>(s.left - 4), s.bottom, -1, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", l.modele.max, TexteUnite(l.modele.unite));
  Texte(t, static_cast<int16_t>(s.left - 1), static_cast<int16_t>(s.top + 4), -1, kBlanc);
}

// Draws a horizontal slider: an 8 pixel marker centred on the value over a grid, with its handle
// on the bottom edge and the bounds at both ends under the bar.
void DessineBarreStereo(const LigneEditee& l) {
  const Rect& s = l.poignee;
  DessineGrilleGraphe(s);
  DessineCadreRelief(s);
  const int16_t x = VersX(l.modele, s, ValeurBornee(l));
  const Rect m{s.top, static_cast<int16_t>(x - 4), s.bottom, static_cast<int16_t>(x + 4)};
  DessineCadreDegrade(m, kCourbe, 3);
  FrameRect(&m);
  Poignee(Point{s.bottom, x}, true);
  PoliceGraphe(1);
  Texte(Libelle(l.modele.label), static_cast<int16_t>((s.left + s.right) / 2), static_cast<int16_t>(s.bottom + 14), 1, kBlanc);
  PoliceGraphe();
  char t[64];
  std::snprintf(t, sizeof t, "%d%s", l.modele.min, TexteUnite(l.modele.unite));
  Texte(t, s.left, static_cast<int16_t>(s.bottom + 14), 0, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", l.modele.max, TexteUnite(l.modele.unite));
  Texte(t, s.right, static_cast<int16_t>(s.bottom + 14), -1, kBlanc);
}

// Labels a graph with two axes: h gives the horizontal name and bounds, v the vertical ones. Each
// text is formatted into t and drawn before the next unit is fetched, as the units share one
// buffer.
void EtiquettesAxes(const LigneEditee& h, const LigneEditee& v, const Rect& a) {
  PoliceGraphe(1);
  Texte(Libelle(v.modele.label), a.left, static_cast<int16_t>(a.top - 4), 1, kBlanc);
  Texte(Libelle(h.modele.label), static_cast<int16_t>((a.left + a.right) / 2), static_cast<int16_t>(a.bottom + 14), 1, kBlanc);
  PoliceGraphe();
  char t[64];
  std::snprintf(t, sizeof t, "%d%s", v.modele.max, TexteUnite(v.modele.unite));
  Texte(t, static_cast<int16_t>(a.left - 2), static_cast<int16_t>(a.top + 9), -1, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", v.modele.min, TexteUnite(v.modele.unite));
  Texte(t, static_cast<int16_t>(a.left - 2), a.bottom, -1, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", h.modele.min, TexteUnite(h.modele.unite));
  Texte(t, a.left, static_cast<int16_t>(a.bottom + 14), 0, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", h.modele.max, TexteUnite(h.modele.unite));
  Texte(t, a.right, static_cast<int16_t>(a.bottom + 14), -1, kBlanc);
}

void DessineDeuxAxes(GrapheFx k) {
  // By convention the first row of such a graph is the horizontal axis and the second the vertical
  // one; the tables must keep that order. If one is missing nothing is drawn.
  LigneEditee* h = LigneDuGraphe(k, 0);
  LigneEditee* v = LigneDuGraphe(k, 1);
  if (h == nullptr || v == nullptr) return;
  const Rect& a = h->poignee;
  DessineGrilleGraphe(a);
  DessineCadreRelief(a);
  const Point p{VersY(v->modele, a, ValeurBornee(*v)), VersX(h->modele, a, ValeurBornee(*h))};
  Couleur(kCourbe);
  if (k == kGrapheTimbre || k == kGrapheGravesAigus) {
    // For the two tone graphs the point is the corner of a block that grows from the lower left of
    // the zone.
    const Rect bloc{p.v, a.left, a.bottom, p.h};
    DessineCadreDegrade(bloc, kCourbe, 8);
  } else {
    // The direct sound, then the echo peaks.
    PenSize(2, 2);
    MoveTo(a.left, a.top);
    LineTo(static_cast<int16_t>(a.left + 32), static_cast<int16_t>(a.bottom - 2));
    // The delay seen as a distance: the echoes repeat at the spacing between the left edge and the
    // first peak. It is at least 1, otherwise a delay of zero would never move on.
    const int16_t pas = static_cast<int16_t>(std::max(1, p.h - a.left));
    // Here the value counts as a percentage of the zone's height. For a height of 200 and a value
    // of 50 the peaks are 100, 50, 25 and so on, each the same share of the one before.
    int32_t hauteur = (a.bottom - a.top) * ValeurBornee(*v) / 100;
    // Three limits end the row of peaks: the right edge, a height worn down to zero, and 100
    // peaks, which matters when a value of 100 keeps the height constant and the spacing is tiny.
    for (int16_t x = p.h, n = 0; x < a.right && n < 100 && hauteur > 0; x = static_cast<int16_t>(x + pas), ++n) {
      MoveTo(static_cast<int16_t>(std::max<int>(a.left, x - 32)), static_cast<int16_t>(a.bottom - 2));
      LineTo(x, static_cast<int16_t>(a.bottom - hauteur));
      LineTo(static_cast<int16_t>(std::min<int>(a.right - 1, x + 32)), static_cast<int16_t>(a.bottom - 2));
      // A single echo has one peak; the other kind goes on with the repeats.
      if (k != kGrapheEchos) break;
      hauteur = hauteur * ValeurBornee(*v) / 100;
    }
    PenSize(1, 1);
  }
  Couleur(kNoir);
  // The echo graphs put the handle on the tip of the first peak, computed as the same percentage;
  // the tone graphs put it on the block's corner.
  Poignee(k == kGrapheEcho || k == kGrapheEchos ? Point{static_cast<int16_t>(a.bottom - (a.bottom - a.top) * ValeurBornee(*v) / 100), p.h} : p, true);
  EtiquettesAxes(*h, *v, a);
}

// The time axis starts 10 pixels to the right of the zone, so at the minimum time this handle lies
// straight below the power handle instead of left of it.
Point PoigneeTempsReverb(const LigneEditee& temps, const Rect& a) {
  const Rect axe{a.top, static_cast<int16_t>(a.left + 10), a.bottom, a.right};
  return Point{a.bottom, VersX(temps.modele, axe, ValeurBornee(temps))};
}
// Moves vertically only, 10 pixels from the left edge. The drawing and the hit test both call
// these two functions, so a handle is caught where it is seen.
Point PoigneePuissanceReverb(const LigneEditee& puissance, const Rect& a) {
  return Point{VersY(puissance.modele, a, ValeurBornee(puissance)), static_cast<int16_t>(a.left + 10)};
}

// Draws the sound level as a short plateau at the power's height, a falling curve to the time
// handle and a flat tail. The first row is the time, the second the power.
void DessineReverb() {
  LigneEditee* t = LigneDuGraphe(kGrapheReverb, 0);
  LigneEditee* p = LigneDuGraphe(kGrapheReverb, 1);
  if (t == nullptr || p == nullptr) return;
  const Rect& a = t->poignee;
  DessineGrilleGraphe(a);
  DessineCadreRelief(a);
  const Point pt = PoigneeTempsReverb(*t, a), pp = PoigneePuissanceReverb(*p, a);
  Couleur(kCourbe);
  PenSize(3, 3);
  MoveTo(a.left, pp.v);
  LineTo(pp.h, pp.v);
  // An exponential-looking decay in a few straight pieces.
  const int32_t w = std::max(1, pt.h - pp.h), hgt = a.bottom - pp.v;
  // The height follows the square of what remains. With hgt = 128 the curve passes 98 at k = 1, 32
  // at k = 4 and 0 at k = 8, which is steep at first and flat at the end.
  for (int k = 1; k <= 8; ++k) {
    const int32_t x = pp.h + w * k / 8;
    const int32_t y = a.bottom - hgt * (8 - k) * (8 - k) / 64;
    // The pen is 3 pixels thick and hangs below its point, so the line is held 3 pixels above the
    // zone's bottom.
    LineTo(static_cast<int16_t>(x), static_cast<int16_t>(std::min<int32_t>(y, a.bottom - 3)));
  }
  LineTo(static_cast<int16_t>(std::min<int>(a.right - 1, pt.h + 10)), static_cast<int16_t>(a.bottom - 3));
  PenSize(1, 1);
  Couleur(kNoir);
  Poignee(pp, false);
  Poignee(pt, true);
  EtiquettesAxes(*t, *p, a);
}

// The LFO drawing: a triangle wave between the minimum and maximum levels, its quarter period
// from the period's offset on the horizontal scale.
void DessineLfo(GrapheFx k) {
  // The rows are looked up by their drag role, not by position, because the centre level exists
  // for some graphs and not for others. Without it the wave starts at the minimum.
  LigneEditee* min = LigneDeSuivi(k, kSuiviLfoMin);
  LigneEditee* max = LigneDeSuivi(k, kSuiviLfoMax);
  LigneEditee* periode = LigneDeSuivi(k, kSuiviLfoPeriode);
  LigneEditee* centre = LigneDeSuivi(k, kSuiviLfoCentre);
  if (min == nullptr || max == nullptr || periode == nullptr) return;
  const Rect& a = min->poignee;
  DessineGrilleGraphe(a);
  DessineCadreRelief(a);
  const LigneParametreFx& echelle = min->modele;
  // The three levels are placed on the scale of the minimum's row, as in Suit. With one scale for
  // all, the heights can be compared and a handle is found where it was drawn.
  const int16_t yMin = VersY(echelle, a, ValeurBornee(*min)), yMax = VersY(echelle, a, ValeurBornee(*max));
  const int16_t yCentre = centre != nullptr ? VersY(echelle, a, ValeurBornee(*centre)) : yMin;
  // A quarter of the period's distance from the left edge, at least 4 pixels so that the wave
  // keeps a readable shape: a period placed 160 pixels from the edge gives 40.
  const int32_t q = std::max(4, (VersX(periode->modele, a, ValeurBornee(*periode)) - a.left) / 4);
  // The table's closing flag selects the first direction; just the value 1 makes the wave begin by
  // falling.
  const bool descend = gEditeur->drapeauFin >= 0 && *Drapeau(gEditeur->fx, gEditeur->drapeauFin) == 1;
  Couleur(kCourbe);
  PenSize(2, 2);
  // Start at the centre level, moving towards the maximum (or the minimum when falling).
  int32_t x = a.left, y = yCentre;
  bool monte = !descend;
  MoveTo(a.left, yCentre);
  // Positive in the normal case, since the minimum is lower on the screen and so has the larger y.
  // At least 1, because it divides below and the two levels may be equal.
  const int32_t amplitude = std::max(1, yMin - yMax);
  while (x < a.right) {
    const int32_t cible = monte ? yMax : yMin;
    // The step is proportional to the height still to cover, which gives the lines one slope: a
    // full swing takes q pixels, a start from halfway takes q / 2. At least 1, so that x keeps
    // advancing when the level is already reached.
    const int32_t dx = std::max<int32_t>(1, q * std::abs(cible - y) / amplitude);
    x += dx;
    y = cible;
    LineTo(static_cast<int16_t>(std::min<int32_t>(x, a.right - 1)), static_cast<int16_t>(y));
    monte = !monte;
    // With equal levels there is no height to cover and each step would be one pixel, so the loop
    // stops here.
    if (dx <= 1 && yMin == yMax) break;
  }
  PenSize(1, 1);
  Couleur(kNoir);
  Poignee(Point{yMin, a.left}, false);
  Poignee(Point{yMax, a.left}, false);
  if (centre != nullptr) Poignee(Point{yCentre, a.left}, false);
  // The period's handle stands at mid-height, four quarters from the left edge, and is held inside
  // the zone when the period is long.
  Poignee(Point{static_cast<int16_t>((yMin + yMax) / 2), static_cast<int16_t>(std::min<int32_t>(a.left + 4 * q, a.right - 1))}, true);
  PoliceGraphe();
  char t[64];
  std::snprintf(t, sizeof t, "%d%s", echelle.max, TexteUnite(echelle.unite));
  Texte(t, static_cast<int16_t>(a.left - 8), static_cast<int16_t>(a.top + 9), -1, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", echelle.min, TexteUnite(echelle.unite));
  Texte(t, static_cast<int16_t>(a.left - 8), a.bottom, -1, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", periode->modele.min, TexteUnite(periode->modele.unite));
  Texte(t, a.left, static_cast<int16_t>(a.bottom + 14), 0, kBlanc);
  std::snprintf(t, sizeof t, "%d%s", periode->modele.max, TexteUnite(periode->modele.unite));
  Texte(t, a.right, static_cast<int16_t>(a.bottom + 14), -1, kBlanc);
}

// The wah rectangle: the low point (minimum volume, minimum frequency) and the high point.
Rect RectWah(const Rect& a) {
  // The wah rows are known by their order: minimum frequency, maximum frequency, minimum volume,
  // maximum volume. DessineWah and Suit rely on the same order, so a change in the table must
  // reach the three of them.
  LigneEditee* fMin = LigneDuGraphe(kGrapheWah, 0);
  LigneEditee* fMax = LigneDuGraphe(kGrapheWah, 1);
  LigneEditee* vMin = LigneDuGraphe(kGrapheWah, 2);
  LigneEditee* vMax = LigneDuGraphe(kGrapheWah, 3);
  if (fMin == nullptr || fMax == nullptr || vMin == nullptr || vMax == nullptr) return Rect{};
  const int16_t x0 = VersX(vMin->modele, a, ValeurBornee(*vMin)), x1 = VersX(vMax->modele, a, ValeurBornee(*vMax));
  const int16_t y0 = VersY(fMin->modele, a, ValeurBornee(*fMin)), y1 = VersY(fMax->modele, a, ValeurBornee(*fMax));
  // The corners are sorted, so the result is a proper rectangle even when a stored minimum exceeds
  // its maximum. If a row is missing the empty rectangle returned above contains no point.
  return Rect{std::min(y0, y1), std::min(x0, x1), std::max(y0, y1), std::max(x0, x1)};
}

// Draws the response as a flat part up to the low point, a slope to the high point and a flat part
// to the right edge, volume across and frequency upwards. Each end has a handle, and a third one
// halfway stands for moving both together.
void DessineWah() {
  LigneEditee* fMin = LigneDuGraphe(kGrapheWah, 0);
  LigneEditee* vMin = LigneDuGraphe(kGrapheWah, 2);
  LigneEditee* vMax = LigneDuGraphe(kGrapheWah, 3);
  LigneEditee* fMax = LigneDuGraphe(kGrapheWah, 1);
  if (fMin == nullptr || vMin == nullptr || vMax == nullptr || fMax == nullptr) return;
  const Rect& a = fMin->poignee;
  DessineGrilleGraphe(a);
  DessineCadreRelief(a);
  const Point bas{VersY(fMin->modele, a, ValeurBornee(*fMin)), VersX(vMin->modele, a, ValeurBornee(*vMin))};
  const Point haut{VersY(fMax->modele, a, ValeurBornee(*fMax)), VersX(vMax->modele, a, ValeurBornee(*vMax))};
  Couleur(kCourbe);
  PenSize(2, 2);
  MoveTo(a.left, bas.v);
  LineTo(bas.h, bas.v);
  LineTo(haut.h, haut.v);
  LineTo(static_cast<int16_t>(a.right - 2), haut.v);
  PenSize(1, 1);
  Couleur(kNoir);
  Poignee(bas, true);
  Poignee(haut, true);
  Poignee(Point{static_cast<int16_t>((bas.v + haut.v) / 2), static_cast<int16_t>((bas.h + haut.h) / 2)}, true);
  // The axis bounds come from the minimum volume row and the maximum frequency row.
  EtiquettesAxes(*vMin, *fMax, a);
}

void DessineEgaliseurMultibande(const LigneEditee& l) {
  const Rect& m = l.poignee;
  // One row stands for the eleven bands: its field is the first of eleven levels stored one after
  // another.
  const int16_t* niveaux = Valeur(gEditeur->fx, l.modele);
  const int16_t milieu = static_cast<int16_t>((m.top + m.bottom) / 2);
  const int32_t hauteur = m.bottom - m.top;
  for (int16_t i = 0; i < 11; ++i) {
    // The column starts are spread over eleven equal parts of the width, multiplied before
    // dividing so that the truncation does not add up; a column itself is 16 pixels wide.
    const int16_t x = static_cast<int16_t>(m.left + (m.right - m.left) * i / 11);
    const Rect s{m.top, x, m.bottom, static_cast<int16_t>(x + 16)};
    Remplit(s, kFondGraphe);
    const int16_t niveau = Borne(l.modele, niveaux[i]);
    // The 48 steps from -24 to 24 fill the height. In a zone 240 high a level of 12 lies 60 pixels
    // above the middle. BandeAuPointFx computes the reverse and must keep the same numbers.
    const int16_t y = static_cast<int16_t>(milieu - niveau * hauteur / 48);
    // The bar starts at the middle line and goes up or down; sorting the two ends keeps the
    // rectangle valid for negative levels, and level 0 leaves it empty.
    const Rect bloc{std::min(y, milieu), s.left, std::max(y, milieu), s.right};
    Remplit(bloc, kCourbe);
    Couleur(kGrilleLarge);
    MoveTo(s.left, milieu);
    LineTo(static_cast<int16_t>(s.right - 1), milieu);
    Couleur(kNoir);
    DessineCadreRelief(s);
    char t[32];
    // The bands double from 32 Hz: i = 4 is 512 Hz, while i = 5 is 1024 and reads 1kHz. Dividing
    // by 1024 instead of 1000 gives whole figures up to 32kHz.
    const int32_t hz = 32 << i;
    if (hz < 1000) std::snprintf(t, sizeof t, "%dHz", hz);
    else std::snprintf(t, sizeof t, "%dkHz", hz / 1024);
    PoliceGraphe();
    Texte(t, static_cast<int16_t>(x + 8), static_cast<int16_t>(m.bottom + 14), 1, kBlanc);
    std::snprintf(t, sizeof t, "%d", niveau);
    PoliceGraphe(1);
    // The figure is placed just above the level's line in white for zero and negative levels, and
    // below it in black for positive ones, where the green bar starts.
    if (niveau <= 0) Texte(t, static_cast<int16_t>(x + 8), static_cast<int16_t>(y - 5), 1, kBlanc);
    else Texte(t, static_cast<int16_t>(x + 8), static_cast<int16_t>(y + 15), 1, kNoir);
  }
  PoliceGraphe();
  char t[32];
  std::snprintf(t, sizeof t, "%d", l.modele.max);
  Texte(t, static_cast<int16_t>(m.left - 4), static_cast<int16_t>(m.top + 9), -1, kBlanc);
  std::snprintf(t, sizeof t, "%d", l.modele.min);
  Texte(t, static_cast<int16_t>(m.left - 4), m.bottom, -1, kBlanc);
}

// The graph pane's drawing routine. It refreshes the row zones before using them, then draws
// either the title page of an activity without parameters or the graphs of the present rows.
void VectAfficheGraphe(DialogPtr d, int16_t) {
  if (gEditeur == nullptr) return;
  Rect g{};
  GetDialogItemRect(d, kItemGraphe, &g);
  Remplit(g, kCadreGraphe);
  DessineCadreRelief(g);
  FrameRect(&g);
  CalculePoignees();
  if (gEditeur->table == nullptr) {
    Rect texte = g;
    InsetRect(&texte, 2, 2);
    texte.top = static_cast<int16_t>(g.top + 64);
    TextFont(GetInterfaceFontNum());
    TextSize(24);
    TextFace(1);
    Texte("Vorlane FX Processor", static_cast<int16_t>((g.left + g.right) / 2), static_cast<int16_t>(texte.top + 24), 1);
    TextSize(12);
    TextFace(0);
    texte.top = static_cast<int16_t>(texte.top + 48);
    InsetRect(&texte, 16, 0);
    // Activities 0 and 1 have each their own explanatory text, TEXT resources 10000 and 10001; the
    // clamp keeps another value from asking for a different resource.
    const int32_t activite = *ActiviteUniteFx(&gEditeur->fx->paramFx, gUniteCourante);
    Handle h = GetResource(FourCC("TEXT"), static_cast<int16_t>(10000 + std::clamp<int32_t>(activite, 0, 1)));
    if (h != nullptr && *h != nullptr) {
      // The handle is locked while the drawing reads through its pointer, since an unlocked block
      // may move; its earlier state is then put back rather than simply unlocking it.
      const int8_t etat = VerrouilleHandle(h);
      TETextBox(*h, IxelGetHandleSize(h), &texte, 0);
      DeverrouilleHandle(h, etat);
    }
    return;
  }
  // The kind drawn last. Several rows share one graph, which is drawn whole at its first labelled
  // row and skipped for the next ones; this works because the rows of a graph follow each other in
  // the table.
  GrapheFx dernier = kGrapheAucun;
  for (int16_t i = 0; i < gEditeur->nbLignes; ++i) {
    const LigneEditee& l = gEditeur->lignes[i];
    if (l.modele.label <= 0 || l.modele.graphe == dernier) continue;
    dernier = l.modele.graphe;
    switch (l.modele.graphe) {
      case kGrapheCurseurGauche:
      case kGrapheCurseurDroite:
      case kGrapheCurseurExtreme: DessineCurseurVertical(l); break;
      case kGrapheStereoHaut:
      case kGrapheStereoBas: DessineBarreStereo(l); break;
      case kGrapheTimbre:
      case kGrapheGravesAigus:
      case kGrapheEcho:
      case kGrapheEchos: DessineDeuxAxes(l.modele.graphe); break;
      case kGrapheReverb: DessineReverb(); break;
      case kGrapheLfoPanoramique:
      case kGrapheFlanger:
      case kGrapheLfoResonateur: DessineLfo(l.modele.graphe); break;
      case kGrapheWah: DessineWah(); break;
      case kGrapheMultibande: DessineEgaliseurMultibande(l); break;
      default: break;
    }
  }
  TextFace(0);
}

// ---- Chain and variants ----
void DessineBoite(const Rect& r, const char* texte, bool cadre) {
  Remplit(r, kBlanc);
  FrameRect(&r);
  TextFont(GetInterfaceFontNum());
  TextSize(12);
  TextFace(1);
  Texte(texte, static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>(r.top + 21), 1);
  TextFace(0);
  if (cadre) {
    Rect c = r;
    InsetRect(&c, -3, -3);
    Couleur(kLien);
    PenSize(2, 2);
    FrameRect(&c);
    PenSize(1, 1);
    Couleur(kNoir);
  }
}

// A unit or variant box: its picture, else a framed box with a letter; the frame picture (or a
// drawn frame) around it when it is the current one.
void DessineBoiteImage(const Rect& r, int16_t picture, const char* texte, bool cadre, int16_t pictureCadre) {
  if (!Image(picture, r)) {
    DessineBoite(r, texte, false);
  }
  if (!cadre) return;
  Rect c = r;
  InsetRect(&c, -3, -3);
  if (Image(pictureCadre, c)) return;
  Couleur(kLien);
  PenSize(2, 2);
  FrameRect(&c);
  PenSize(1, 1);
  Couleur(kNoir);
}

void VectAfficheChaine(DialogPtr d, int16_t) {
  if (gEditeur == nullptr) return;
  Rect c{};
  GetDialogItemRect(d, kItemChaine, &c);
  Remplit(c, kFondChaine);
  FrameRect(&c);
  ParamFx* p = &gEditeur->fx->paramFx;
  // The centre line of the boxes: they begin 39 pixels from the left and are 32 wide, as
  // RectUniteChaineFx places them.
  const int16_t axe = static_cast<int16_t>(c.left + 39 + 16);
  bool sortie = false;
  // The signal first, through each box or past it on the left when the unit is left out;
  // then the boxes and their names over it.
  for (int16_t j = 0; j < kNbUnitesFx; ++j) {
    const Rect b = RectUniteChaineFx(c, j);
    const int32_t a = *ActiviteUniteFx(p, j);
    // An activity of 2 or more alters the sound, so one such unit is enough to change the output's
    // look.
    sortie = sortie || a >= 2;
    // A unit left out (activity 0) sends the line around its box, 12 pixels from the pane's edge;
    // a neutral unit keeps it through the box.
    const int16_t x = a == 0 ? static_cast<int16_t>(c.left + 12) : axe;
    // Drawn twice: a dark shadow 4 pixels down and to the right, then the green line over it.
    for (int pass = 0; pass < 2; ++pass) {
      Couleur(pass == 0 ? kOmbre : kSignal);
      const int16_t o = pass == 0 ? 4 : 0;
      PenSize(2, 2);
      // Boxes of 32 pixels stand 50 apart, so 18 pixels separate them. Starting 18 above a box and
      // ending 18 below it makes the pieces of neighbouring units meet.
      MoveTo(static_cast<int16_t>(axe + o), static_cast<int16_t>(b.top - 18 + o));
      LineTo(static_cast<int16_t>(x + o), static_cast<int16_t>(b.top - 10 + o));
      LineTo(static_cast<int16_t>(x + o), static_cast<int16_t>(b.bottom + 10 + o));
      LineTo(static_cast<int16_t>(axe + o), static_cast<int16_t>(b.bottom + 18 + o));
    }
    PenSize(1, 1);
    Couleur(kNoir);
  }
  for (int16_t j = 0; j < kNbUnitesFx; ++j) {
    const Rect b = RectUniteChaineFx(c, j);
    const int32_t a = *ActiviteUniteFx(p, j);
    static const char* const kInitiales[kNbUnitesFx] = {"R", "D", "F", "E", "P", "V"};
    DessineBoiteImage(b, static_cast<int16_t>(kPictureUnites + j), kInitiales[j], j == gUniteCourante, kPictureCadreUnite);
    // A small mark beside the box tells a neutral unit from an active one, because the signal
    // passes through both in the same way.
    if (a == 1) {
      const Rect n{static_cast<int16_t>(b.top + 10), static_cast<int16_t>(b.right + 4), static_cast<int16_t>(b.top + 22), static_cast<int16_t>(b.right + 16)};
      if (!Image(kPictureNeutre, n)) {
        Remplit(n, kOmbre);
        FrameOval(&n);
      }
    }
    TextFont(GetInterfaceFontNum());
    TextSize(9);
    TextFace(j == gUniteCourante ? 1 : 0);
    // The names of the six units are strings 3 to 8 of the list. Each is drawn over a patch of the
    // background colour, since the signal line passes behind it.
    const char* nom = GetChaineListeBrute(kListeUnites, static_cast<int16_t>(j + 3));
    const int16_t w = CStringWidth(nom);
    const Rect fond{static_cast<int16_t>(b.bottom + 2), static_cast<int16_t>(axe - w / 2 - 2), static_cast<int16_t>(b.bottom + 14),
                    static_cast<int16_t>(axe + w / 2 + 3)};
    Remplit(fond, kFondChaine);
    Texte(nom, static_cast<int16_t>(axe + 1), static_cast<int16_t>(b.bottom + 12), 1, kOmbre);
    Texte(nom, axe, static_cast<int16_t>(b.bottom + 11), 1);
    TextFace(0);
    // A red line from the current unit to the pane's right edge; the variants pane continues it
    // from its left edge to the current variant.
    if (j == gUniteCourante) {
      Couleur(kLien);
      PenSize(2, 2);
      MoveTo(static_cast<int16_t>(b.right + 3), static_cast<int16_t>((b.top + b.bottom) / 2));
      LineTo(static_cast<int16_t>(c.right - 2), static_cast<int16_t>((b.top + b.bottom) / 2));
      PenSize(1, 1);
      Couleur(kNoir);
    }
  }
  // The input, and the output: green when some unit changes the sound.
  Image(kPictureBout, Carre(static_cast<int16_t>(axe - 16), static_cast<int16_t>(c.top - 6), 32));
  const Rect s{static_cast<int16_t>(c.bottom - 14), static_cast<int16_t>(axe - 6), static_cast<int16_t>(c.bottom - 2), static_cast<int16_t>(axe + 6)};
  if (Image(sortie ? kPictureBoutChange : kPictureBout, Carre(static_cast<int16_t>(axe - 16), static_cast<int16_t>(c.bottom - 24), 32)))
    return;
  Remplit(s, sortie ? kSignal : kOmbre);
  FrameOval(&s);
}

// Shows the variants of the current unit from top to bottom. The box number is the activity value
// itself, so the box equal to the stored activity is the current one.
void VectAfficheVariantes(DialogPtr d, int16_t) {
  if (gEditeur == nullptr) return;
  Rect v{};
  GetDialogItemRect(d, kItemVariantes, &v);
  Remplit(v, kFondVariantes[gUniteCourante]);
  FrameRect(&v);
  const int32_t a = *ActiviteUniteFx(&gEditeur->fx->paramFx, gUniteCourante);
  for (int16_t i = 0; i < kNbVariantes[gUniteCourante]; ++i) {
    const Rect b = RectVarianteFx(v, i);
    char t[8];
    // Texts used when a picture is missing: a dash for the unit left out, an equals sign for
    // neutral, then 1, 2, 3 for activities 2, 3, 4.
    if (i == 0) std::snprintf(t, sizeof t, "-");
    else if (i == 1) std::snprintf(t, sizeof t, "=");
    else std::snprintf(t, sizeof t, "%d", i - 1);
    DessineBoiteImage(b, static_cast<int16_t>(kPictureVariantes + 5 * gUniteCourante + i), t, i == a, kPictureCadreVariante);
    if (i == a) {
      Couleur(kLien);
      PenSize(2, 2);
      MoveTo(static_cast<int16_t>(b.left - 3), static_cast<int16_t>((b.top + b.bottom) / 2));
      LineTo(v.left, static_cast<int16_t>((b.top + b.bottom) / 2));
      PenSize(1, 1);
      Couleur(kNoir);
    }
  }
}

void VectAfficheItemLibelle(DialogPtr d, int16_t item) {
  // Tested before the row number is computed: these routines are installed for the largest number
  // of rows, and the items of unused rows are hidden.
  if (gEditeur == nullptr || !IsItemVisible(d, item)) return;
  // The row comes back from the item number: item 27 gives (27 - 23) / 4 = 1, the second row.
  const int16_t n = static_cast<int16_t>((item - kItemLignes) / 4);
  if (n < 0 || n >= gEditeur->nbLignes) {
    IxelCollapse("OsTEditeFx:VectAfficheItemLibelle: n=%d", n);
    return;
  }
  char t[128];
  std::snprintf(t, sizeof t, "%s :", Libelle(gEditeur->lignes[n].modele.label));
  Rect r{};
  GetDialogItemRect(d, item, &r);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  DessineTexteFondDialogue(t, static_cast<int16_t>(std::strlen(t)), &r, -1);
}

// The pattern's first two "%d" take the minimum and the maximum, its "%s" the unit; any other
// character is copied ("%d to %d %s" by default, when the pattern is empty).
void RemplitModeleBornes(const char* modele, int32_t min, int32_t max, const char* unite, char* out, size_t taille) {
  if (modele == nullptr || modele[0] == 0) modele = "%d to %d %s";
  std::string r;
  int entiers = 0;
  for (const char* c = modele; *c != 0; ++c) {
    if (c[0] == '%' && c[1] == 'd') {
      // The first "%d" takes the minimum and the following ones the maximum. For bounds 0 and 100
      // and a unit "%" the default pattern gives "0 to 100 %"; the unit's percent sign is plain
      // text here.
      r += std::to_string(entiers++ == 0 ? min : max);
      ++c;
    } else if (c[0] == '%' && c[1] == 's') {
      r += unite;
      ++c;
    } else {
      r += *c;
    }
  }
  // The finished text goes through "%s", so a percent sign in it is not read as a format, and it
  // is cut to the size of the output buffer.
  std::snprintf(out, taille, "%s", r.c_str());
}

void VectAfficheItemBornes(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr || !IsItemVisible(d, item)) return;
  // This is the third item of a row; the division drops the rest, so item 25 still gives row 0.
  const int16_t n = static_cast<int16_t>((item - kItemLignes) / 4);
  if (n < 0 || n >= gEditeur->nbLignes) return;
  const LigneParametreFx& l = gEditeur->lignes[n].modele;
  // The list's texts come back in one shared buffer: the pattern is copied first. Its three
  // fields are put in by hand, so a resource's pattern never reaches a format call.
  char modele[64], unite[32], t[160];
  std::snprintf(modele, sizeof modele, "%s", GetChaineListeBrute(kListeLibelles, 29));
  std::snprintf(unite, sizeof unite, "%s", TexteUnite(l.unite));
  RemplitModeleBornes(modele, l.min, l.max, unite, t, sizeof t);
  Rect r{};
  GetDialogItemRect(d, item, &r);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  DessineTexteFondDialogue(t, static_cast<int16_t>(std::strlen(t)), &r, 0);
}

void DessineIconeFX(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  Rect r{};
  GetDialogItemRect(d, item, &r);
  Remplit(r, kBlanc);
  // One routine serves two items: the edited effect's icon, and the copied effect's icon, which
  // stays a white box until something has been copied.
  const ObjetFX* fx = item == kItemIcone ? gEditeur->fx : gCopieFX != nullptr ? reinterpret_cast<const ObjetFX*>(*gCopieFX) : nullptr;
  if (fx != nullptr) {
    Rect i{r.top, r.left, static_cast<int16_t>(r.top + 32), static_cast<int16_t>(r.left + 32)};
    DessineIconeObjet(fx, &i);
  }
  FrameRect(&r);
}

// A push button drawn by the editor: a rounded frame, its text, filled while pressed and
// dimmed while inactive.
void DessineBoutonTexte(DialogPtr d, int16_t item, const char* texte, bool enfonce, bool actif, int16_t picture = 0) {
  // The drawing goes in three steps: the frame and background, the picture if there is one, and
  // the text when the picture is absent or cannot be drawn.
  Rect r{};
  GetDialogItemRect(d, item, &r);
  EraseRect(&r);
  Remplit(r, enfonce ? kOmbre : kBlanc);
  FrameRoundRect(&r, 8, 8);
  // The button's picture centred in it, veiled while inactive; its text without one.
  const int16_t cote = static_cast<int16_t>(std::min(24, std::min(r.right - r.left, r.bottom - r.top) - 2));
  if (picture > 0 && cote > 4 &&
      Image(picture, Carre(static_cast<int16_t>((r.left + r.right - cote) / 2), static_cast<int16_t>((r.top + r.bottom - cote) / 2), cote))) {
    if (!actif) {
      // Painting white through the grey pattern covers part of the pixels and makes the picture
      // look faded. PenNormal must follow, or later drawing would keep the pattern.
      PenPat(gPatGray);
      Couleur(kBlanc);
      Rect v = r;
      InsetRect(&v, 1, 1);
      PaintRect(&v);
      PenNormal();
      Couleur(kNoir);
    }
    return;
  }
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  TextFace(enfonce ? 1 : 0);
  Texte(texte, static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2 + 4), 1,
        actif ? kNoir : kOmbre);
  TextFace(0);
}

void DessineBoutonEcoute(DialogPtr d, int16_t item) {
  if (gEditeur == nullptr) return;
  // The button looks pressed as long as the preview is on, not just while the mouse is down.
  DessineBoutonTexte(d, item, ">", gEditeur->ecoute, true, kPictureEcoute);
}
// Draws both the copy and the paste button; paste looks inactive as long as there is no copied
// effect.
void DessineBoutonCopie(DialogPtr d, int16_t item) {
  DessineBoutonTexte(d, item, GetChaineListeBrute(kListeUnites, item == kItemCopie ? 9 : 10), false,
                     item == kItemCopie || gCopieFX != nullptr, item == kItemCopie ? kPictureCopie : kPictureColle);
}
void DessineBoutonStyle(DialogPtr d, int16_t item) { DessineBoutonTexte(d, item, "A", false, true, kPictureStyle); }

// ---- Layout ----
void ConstruitLignesParametres(DialogPtr d, int16_t unite, int32_t activite) {
  // Rebuilds the lower part of the dialog for a unit and an activity: choose the table, hide the
  // old rows, fill and show the new ones, give the graph the height left over and move the rows
  // under it. It replaces the row array, so values still in the fields must be read with
  // LitDialogueEffets beforehand.
  EtatEditeur& e = *gEditeur;
  e.table = TableParametresFx(unite, activite);
  e.nbLignes = e.table != nullptr ? NbLignesTableFx(e.table) : 0;
  // The table has one more row after the counted ones. It is not a parameter: its label and flag
  // describe the check box of the whole table.
  e.fin = e.table != nullptr ? e.table[e.nbLignes].label : int16_t{-1};
  e.drapeauFin = e.table != nullptr ? e.table[e.nbLignes].drapeau : int16_t{-1};
  // Everything is hidden first, so rows of a longer earlier table do not remain on screen.
  MontreItemsPlage(d, false, kItemLignes, kItemLignes + 4 * kLignesFxMax);
  for (int16_t i = 0; i < e.nbLignes; ++i) {
    LigneEditee& l = e.lignes[i];
    l.modele = e.table[i];
    // Stays 0 for a row without a field, which tells the reading and tracking code that there is
    // no text to read or refresh. Such a row can still take part in the graph.
    l.item = 0;
    if (l.modele.label <= 0 || l.modele.cache) continue;
    const int16_t base = static_cast<int16_t>(kItemLignes + 4 * i);
    MontreItems(d, 1, base, base + 1, base + 2, -1);
    SetValTexteItem(d, static_cast<int16_t>(base + 1), ValeurBornee(l));
    l.item = static_cast<int16_t>(base + 1);
    // The row's fourth item, a check box, appears just for parameters that have a flag.
    if (l.modele.drapeau >= 0) {
      MontreItem(d, static_cast<int16_t>(base + 3), true);
      SetValItem(d, static_cast<int16_t>(base + 3), *Drapeau(e.fx, l.modele.drapeau) ? 1 : 0);
    }
  }
  // -2 and -3 select strings 20 and 21 as the text of the table's check box.
  if (e.fin == -2 || e.fin == -3) {
    MontreItem(d, kItemDrapeauTable, true);
    SetTexteItem(d, kItemDrapeauTable, GetChaineListeBrute(kListeLibelles, e.fin == -2 ? 20 : 21));
    SetValItem(d, kItemDrapeauTable, *Drapeau(e.fx, e.drapeauFin) ? 1 : 0);
  } else {
    MontreItem(d, kItemDrapeauTable, false);
  }
  Rect g{}, bas{};
  GetDialogItemRect(d, kItemGraphe, &g);
  GetDialogItemRect(d, kItemBasLignes, &bas);
  // Taken before the pane's bottom changes: this is the whole area down to the last row, which has
  // to be erased whether the graph grows or shrinks.
  Rect sous{g.top, g.left, bas.bottom, g.right};
  // Rows are 21 pixels high with 8 pixels between them and the graph. With a bottom at 400 and
  // three rows the graph ends at 400 - 63 - 8 = 329, and the rows start at 337, 358 and 379, the
  // last one ending at 400. Without a table the graph ends just above the rows' bottom item.
  g.bottom = e.table != nullptr ? static_cast<int16_t>(bas.bottom - 21 * e.nbLignes - 8) : static_cast<int16_t>(bas.top - 1);
  // Its pane takes the new height too, so that it no longer covers the rows' fields.
  RetailleItem(d, kItemGraphe, -1, static_cast<int16_t>(g.bottom - g.top));
  for (int16_t i = 0; i < e.nbLignes; ++i)
    for (int16_t k = 0; k < 4; ++k) {
      const int16_t item = static_cast<int16_t>(kItemLignes + 4 * i + k);
      // Hidden items keep their old place; they are positioned when a later layout shows them.
      if (!IsItemVisible(d, item)) continue;
      DeplaceItem(d, item, -1, static_cast<int16_t>(g.bottom + 8 + 21 * i));
    }
  if (e.table != nullptr) {
    if (IsItemVisible(d, kItemDrapeauTable)) DeplaceItem(d, kItemDrapeauTable, -1, static_cast<int16_t>(g.bottom + 23));
  }
  // After the resize, because the zones depend on the pane's new bottom.
  CalculePoignees();
  sous.top = g.top;
  sous.left = static_cast<int16_t>(g.left - 1);
  EffaceRectFondDialogue(&sous);
  InvalRect(&sous);
}

void Redessine(DialogPtr d, std::initializer_list<int16_t> items) {
  for (int16_t i : items) RedessineItem(d, i);
}

// Brings the dialog in line with an effect whose contents were replaced as a whole, by a loaded
// preset or a paste. The rows are rebuilt too, because the new effect may use another variant of
// the current unit.
void AfficheObjetFX(DialogPtr d) {
  EtatEditeur& e = *gEditeur;
  if (e.score != nullptr || e.apply != nullptr || e.staff != nullptr) {
    SetTexteItem(d, kItemNom, e.fx->Title);
    SetTexteItem(d, kItemCommentaire, e.fx->Comments);
    SetValItem(d, kItemAffiche, e.fx->shown ? 1 : 0);
  }
  ConstruitLignesParametres(d, gUniteCourante, *ActiviteUniteFx(&e.fx->paramFx, gUniteCourante));
  Applique();
  DrawControls(&d->window);
  Redessine(d, {kItemChaine, kItemVariantes, kItemGraphe, kItemIcone});
}

// Reads the visible rows' fields; true when one differed from its stored value. hit: the item
// of the event, whose field is being typed in and keeps its text.
bool LitChamps(DialogPtr d, int16_t hit) {
  EtatEditeur& e = *gEditeur;
  bool diff = false, graphe = false;
  for (int16_t i = 0; i < e.nbLignes; ++i) {
    LigneEditee& l = e.lignes[i];
    if (l.item == 0 || !IsItemVisible(d, l.item)) continue;
    // v is the number as typed and c the same number within the bounds; keeping both allows the
    // effect to hold a valid value while the user is still typing.
    const int16_t v = GetValTexteItem(d, l.item);
    const int16_t c = Borne(l.modele, v);
    // Nothing to do when the field agrees with a stored value that is itself within bounds.
    if (v == ValeurBornee(l) && v == *Valeur(e.fx, l.modele)) continue;
    if (v != ValeurBornee(l)) diff = true;
    // An entry beyond the bounds is corrected in two steps. With a maximum of 100 and 50 stored,
    // typing 500 first stores 100 and leaves the text alone. At a later event of another item the
    // stored value already equals 100, and the field is rewritten as 100.
    if (c != *Valeur(e.fx, l.modele)) {
      *Valeur(e.fx, l.modele) = c;
      graphe = true;
    } else if (v != c && hit != l.item) {
      SetValTexteItem(d, l.item, c);
    }
  }
  // Redrawn once after the loop, however many values changed.
  if (graphe) RedessineItem(d, kItemGraphe);
  return diff;
}

// Copies what the dialog shows into the effect: name, comment, fields and check boxes. It has to
// run before the rows are rebuilt and before the effect is saved, copied or applied, as the flags
// and texts are stored nowhere else.
void LitDialogueEffets(DialogPtr d) {
  EtatEditeur& e = *gEditeur;
  // These items are hidden when the editor has no score; the effect's own name and comment are
  // then left untouched.
  if (IsItemVisible(d, kItemNom)) {
    e.fx->shown = GetValItem(d, kItemAffiche) ? 1 : 0;
    char t[256] = "";
    GetTexteItem(d, kItemNom, t, sizeof t);
    // Cut to 199 characters, and to the size of the field if that is smaller; snprintf ends the
    // text in both cases.
    std::snprintf(e.fx->Title, sizeof e.fx->Title, "%.199s", t);
    GetTexteItem(d, kItemCommentaire, t, sizeof t);
    std::snprintf(e.fx->Comments, sizeof e.fx->Comments, "%.199s", t);
  }
  bool graphe = false;
  for (int16_t i = 0; i < e.nbLignes; ++i) {
    LigneEditee& l = e.lignes[i];
    if (l.item == 0) continue;
    if (!IsItemVisible(d, l.item)) break;
    const int16_t c = Borne(l.modele, GetValTexteItem(d, l.item));
    if (c != *Valeur(e.fx, l.modele)) graphe = true;
    *Valeur(e.fx, l.modele) = c;
    // l.item is the row's second item, so adding 2 reaches the fourth, its check box.
    if (l.modele.drapeau >= 0) *Drapeau(e.fx, l.modele.drapeau) = GetValItem(d, static_cast<int16_t>(l.item + 2)) ? 1 : 0;
  }
  if ((e.fin == -2 || e.fin == -3) && e.drapeauFin >= 0) *Drapeau(e.fx, e.drapeauFin) = GetValItem(d, kItemDrapeauTable) ? 1 : 0;
  if (graphe) RedessineItem(d, kItemGraphe);
}

// ---- Tracking ----
void Montre(LigneEditee& l, int16_t avant) {
  if (*Valeur(gEditeur->fx, l.modele) == avant) return;
  // The field must follow a dragged value: the main loop calls LitChamps after the drag, and an
  // old number left in the field would be written back over the new one.
  if (l.item != 0) SetValTexteItem(gEditeur->d, l.item, *Valeur(gEditeur->fx, l.modele));
}

// Test only: true when the point takes the row's handle. Otherwise moves it there.
bool Suit(LigneEditee& l, Point p, bool test) {
  // Works in two phases. The test also records what was caught (start of the period, reverb
  // handle, wah edges), so a successful test must come before the moves that use it. The moving
  // phase clamps the values, refreshes their fields and redraws the graph.
  EtatEditeur& e = *gEditeur;
  Rect dedans = l.poignee;
  // One pixel inside the zone, so the raised frame itself does not start a drag.
  InsetRect(&dedans, 1, 1);
  const GrapheFx k = l.modele.graphe;
  bool change = false;
  // Writes a value and notes whether it really changed: moving the mouse without changing a value
  // causes neither a new field text nor a redraw.
  auto pose = [&](LigneEditee& r, int32_t v) {
    const int16_t avant = *Valeur(e.fx, r.modele);
    Ecrit(r, v);
    if (*Valeur(e.fx, r.modele) != avant) {
      change = true;
      Montre(r, avant);
    }
  };
  switch (l.modele.suivi) {
    case kSuiviVertical:
      if (test) return PtInRect(p, &dedans);
      pose(l, DepuisY(l.modele, l.poignee, p.v));
      break;
    case kSuiviHorizontal:
      if (test) return PtInRect(p, &dedans);
      pose(l, DepuisX(l.modele, l.poignee, p.h));
      break;
    case kSuiviDeuxAxes: {
      if (test) return PtInRect(p, &dedans);
      LigneEditee* h = LigneDuGraphe(k, 0);
      LigneEditee* v = LigneDuGraphe(k, 1);
      // One drag sets both axes, whichever of the two rows caught the press, as they share the
      // zone.
      if (h != nullptr) pose(*h, DepuisX(h->modele, l.poignee, p.h));
      if (v != nullptr) pose(*v, DepuisY(v->modele, l.poignee, p.v));
      break;
    }
    case kSuiviLfoMin:
    case kSuiviLfoMax:
    case kSuiviLfoCentre: {
      LigneEditee* min = LigneDeSuivi(k, kSuiviLfoMin);
      LigneEditee* max = LigneDeSuivi(k, kSuiviLfoMax);
      if (min == nullptr || max == nullptr) return false;
      const LigneParametreFx& echelle = min->modele;
      if (test) {
        const int16_t y = VersY(echelle, l.poignee, ValeurBornee(l));
        // A level is caught within 7 pixels of its handle on the left edge, not in the whole zone,
        // which is left to the period.
        return std::abs(p.h - l.poignee.left) <= 7 && std::abs(p.v - y) <= 7;
      }
      int32_t v = DepuisY(echelle, l.poignee, p.v);
      // The levels keep their order: the minimum stops at the maximum, the maximum at the minimum,
      // and the centre stays between them. The inner std::max keeps the upper limit from falling
      // below the lower one when the stored levels are crossed, which std::clamp requires.
      if (l.modele.suivi == kSuiviLfoMin) v = std::min<int32_t>(v, ValeurBornee(*max));
      else if (l.modele.suivi == kSuiviLfoMax) v = std::max<int32_t>(v, ValeurBornee(*min));
      else v = std::clamp<int32_t>(v, ValeurBornee(*min), std::max(ValeurBornee(*min), ValeurBornee(*max)));
      pose(l, v);
      break;
    }
    case kSuiviLfoPeriode:
      if (test) {
        // The first 8 pixels are left to the level handles on that edge; the period can be dragged
        // from the rest of the zone.
        if (!PtInRect(p, &dedans) || p.h <= l.poignee.left + 8) return false;
        e.clicX = p.h;
        e.periodeClic = ValeurBornee(l);
        return true;
      }
      // Relative to the press, so the period does not jump to the mouse. With a range of 0..1000
      // over 200 pixels, moving 20 pixels to the right adds 100.
      pose(l, e.periodeClic + (p.h - e.clicX) * (l.modele.max - l.modele.min) / std::max(1, l.poignee.right - l.poignee.left));
      break;
    case kSuiviReverb: {
      LigneEditee* t = LigneDuGraphe(kGrapheReverb, 0);
      LigneEditee* w = LigneDuGraphe(kGrapheReverb, 1);
      if (t == nullptr || w == nullptr) return false;
      const Rect& a = l.poignee;
      if (test) {
        const Point pt = PoigneeTempsReverb(*t, a), pp = PoigneePuissanceReverb(*w, a);
        // The time handle is tested first and wins where both lie within 6 pixels; 0 means the
        // press missed both.
        e.reverbTenu = std::abs(p.h - pt.h) <= 6 && std::abs(p.v - pt.v) <= 6   ? 2
                       : std::abs(p.h - pp.h) <= 6 && std::abs(p.v - pp.v) <= 6 ? 1
                                                                                : 0;
        return e.reverbTenu != 0;
      }
      // Only the handle caught at the press moves, even if the mouse later passes near the other
      // one.
      if (e.reverbTenu == 1) pose(*w, DepuisY(w->modele, a, p.v));
      else if (e.reverbTenu == 2)
        pose(*t, t->modele.min + (p.h - a.left - 16) * (t->modele.max - t->modele.min) / std::max(1, a.right - a.left));
      break;
    }
    case kSuiviWah: {
      LigneEditee* fMin = LigneDuGraphe(kGrapheWah, 0);
      LigneEditee* fMax = LigneDuGraphe(kGrapheWah, 1);
      LigneEditee* vMin = LigneDuGraphe(kGrapheWah, 2);
      LigneEditee* vMax = LigneDuGraphe(kGrapheWah, 3);
      if (fMin == nullptr || fMax == nullptr || vMin == nullptr || vMax == nullptr) return false;
      const Rect& a = l.poignee;
      if (test) {
        if (!PtInRect(p, &dedans)) return false;
        const Rect r = RectWah(a);
        // Cleared at each test, so an edge caught by an earlier drag does not move along with this
        // one.
        e.wahMin = e.wahMax = e.wahFMin = e.wahFMax = e.wahTout = false;
        e.wahDernier = p;
        const int16_t xMin = VersX(vMin->modele, a, ValeurBornee(*vMin)), xMax = VersX(vMax->modele, a, ValeurBornee(*vMax));
        // Just the horizontal distance counts, so a volume edge can be caught along its whole
        // height. The maximum is tested first and is taken when both edges coincide.
        if (std::abs(p.h - xMax) <= 6) e.wahMax = true;
        else if (std::abs(p.h - xMin) <= 6) e.wahMin = true;
        const int16_t yMin = VersY(fMin->modele, a, ValeurBornee(*fMin)), yMax = VersY(fMax->modele, a, ValeurBornee(*fMax));
        // Independent of the volume test above: near a corner one edge of each direction is caught
        // and the two move together. Here the minimum has precedence.
        if (std::abs(p.v - yMin) <= 6) e.wahFMin = true;
        else if (std::abs(p.v - yMax) <= 6) e.wahFMax = true;
        const bool tenu = e.wahMin || e.wahMax || e.wahFMin || e.wahFMax;
        // The inside moves the whole rectangle, but just when no edge is near enough.
        if (!tenu && PtInRect(p, &r)) e.wahTout = true;
        return tenu || e.wahTout;
      }
      if (e.wahTout) {
        const int32_t w = std::max(1, a.right - a.left), h = std::max(1, a.bottom - a.top);
        if (p.h != e.wahDernier.h) {
          // The distance since the last step, converted to the volume's scale. Both ends receive
          // the same shift but are clamped separately, so the rectangle narrows at a limit: 10 and
          // 90 in 0..100 shifted by 20 become 30 and 100.
          const int32_t dv = (p.h - e.wahDernier.h) * (vMin->modele.max - vMin->modele.min) / w;
          pose(*vMin, ValeurBornee(*vMin) + dv);
          pose(*vMax, ValeurBornee(*vMax) + dv);
        }
        if (p.v != e.wahDernier.v) {
          // Subtracted the other way round, since moving up on the screen raises the frequency.
          const int32_t df = (e.wahDernier.v - p.v) * (fMin->modele.max - fMin->modele.min) / h;
          pose(*fMin, ValeurBornee(*fMin) + df);
          pose(*fMax, ValeurBornee(*fMax) + df);
        }
        // The next step starts from here; without this the same distance would be added again at
        // each mouse movement.
        e.wahDernier = p;
      } else {
        if (e.wahMin) pose(*vMin, DepuisX(vMin->modele, a, p.h));
        if (e.wahMax) pose(*vMax, DepuisX(vMax->modele, a, p.h));
        if (e.wahFMin) pose(*fMin, DepuisY(fMin->modele, a, p.v));
        if (e.wahFMax) pose(*fMax, DepuisY(fMax->modele, a, p.v));
        // If the drag crossed the two volumes, the minimum is brought down to the maximum.
        if (ValeurBornee(*vMin) > ValeurBornee(*vMax)) pose(*vMin, ValeurBornee(*vMax));
      }
      break;
    }
    case kSuiviBandes: {
      if (test) return PtInRect(p, &l.poignee);
      int16_t bande = 0, niveau = 0;
      // The band is found again at each step, so one stroke across the columns draws a whole
      // curve. Both results come back limited to valid bands and levels, which makes the index
      // below valid even with the mouse outside the zone.
      BandeAuPointFx(l.poignee, p, &bande, &niveau);
      int16_t* niveaux = Valeur(e.fx, l.modele);
      if (niveaux[bande] != niveau) {
        niveaux[bande] = niveau;
        change = true;
      }
      break;
    }
    default: return false;
  }
  if (change) RedessineItem(e.d, kItemGraphe);
  return true;
}

// Gives the press to the first row that accepts it and follows the mouse until the button is
// released; rows earlier in the table therefore have precedence where zones coincide.
void ClicGraphe(DialogPtr d) {
  EtatEditeur& e = *gEditeur;
  Point p{};
  GetMouse(&p);
  for (int16_t i = 0; i < e.nbLignes; ++i) {
    LigneEditee& l = e.lignes[i];
    if (l.modele.suivi == kSuiviAucun || !Suit(l, p, true)) continue;
    // One move before the loop, so that a plain click without dragging also sets the value.
    Suit(l, p, false);
    while (StillDownWait(&p)) Suit(l, p, false);
    // Applied once, at the release: during the drag the graph and fields follow, but the playback
    // is not restarted at each step.
    Applique();
    return;
  }
  (void)d;
}

// ---- Preview ----
struct EtatLectureSauve {
  int32_t debut = 0, fin = 0, premiere = 0, derniere = 0;
  uint8_t mode = 0, montre = 0, option = 0, boucle = 0;
};
// Collects the selection and the two playback options that the preview overwrites. A field added
// here must also be put back by RestaureEtatLecture.
EtatLectureSauve SauveEtatLecture(PartitionHandle score) {
  EtatLectureSauve s;
  s.debut = (*score)->selectionStart;
  s.fin = (*score)->selectionEnd;
  s.premiere = (*score)->firstSelectedStaff;
  s.derniere = (*score)->lastSelectedStaff;
  s.mode = (*score)->selectionKind;
  s.montre = (*score)->selectionShown;
  s.option = (*score)->playbackOptions[OptionModePlageLecture];
  s.boucle = (*score)->playbackOptions[OptionBoucleLecture];
  return s;
}
void RestaureEtatLecture(PartitionHandle score, const EtatLectureSauve& s) {
  (*score)->selectionStart = s.debut;
  (*score)->selectionEnd = s.fin;
  (*score)->firstSelectedStaff = s.premiere;
  (*score)->lastSelectedStaff = s.derniere;
  (*score)->selectionKind = s.mode;
  (*score)->selectionShown = s.montre;
  (*score)->playbackOptions[OptionModePlageLecture] = s.option;
  (*score)->playbackOptions[OptionBoucleLecture] = s.boucle;
}

// Whether the score was already playing when the editor opened. If so, neither the end of the
// preview nor the closing of the dialog stops it.
bool gJoueeALEntree = false;
EtatLectureSauve gSauve{};
[[maybe_unused]] const bool kEditeurEffetsSauveReset = RegisterStateReset(StateLayer::kEngine, [] {
  gJoueeALEntree = false;
  gSauve = EtatLectureSauve{};
});

// Switches the looped preview on or off. Switching on borrows the score's selection and playback
// options; switching off returns them from gSauve, taken when the editor opened. Without a score
// there is nothing to play.
void BasculeEcoute(DialogPtr d) {
  EtatEditeur& e = *gEditeur;
  PartitionHandle score = e.score;
  if (score == nullptr) return;
  e.ecoute = !e.ecoute;
  RedessineItem(d, kItemEcoute);
  if (!e.ecoute) {
    RestaureEtatLecture(score, gSauve);
    if (!gJoueeALEntree) StoppeLecture(1, 0);
    InvalideZonePartition((*score)->document, 15);
    return;
  }
  // The preview starts where the effect lies in the score. On a staff that is not audio the start
  // moves on to the first event whose pitch, read as an unsigned byte, is below 254; if none
  // follows, the effect's own position is kept.
  int32_t debut = e.fx->AreaLeft;
  if (e.staff != nullptr && (*e.staff)->kind != TypePorteeAudio) {
    int32_t n = GetEvenementAtTemps(e.staff, debut);
    while (n >= 0 && n < acces_evenements::Nb(e.staff) && static_cast<uint8_t>(acces_evenements::Ev(e.staff, n).pitch) >= 254) ++n;
    if (n >= 0 && n < acces_evenements::Nb(e.staff)) debut = GetDebutEvenement(e.staff, n);
  }
  // The loop runs to the start of the sixth measure after the one holding the start: from measure
  // 4 to the beginning of measure 10. Near the end of a score the selection is still given a
  // length of at least 1.
  const int32_t fin = GetTempsDebutMesure(score, GetMesureAtTemps(score, debut) + 6);
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  (*score)->playbackOptions[OptionBoucleLecture] = 1;
  // -1 when the effect belongs to the whole score; the selection then covers the staves from the
  // first to the last.
  const int16_t indice = e.staff != nullptr ? GetIndexPortee(score, e.staff) : int16_t{-1};
  (*score)->selectionStart = debut;
  (*score)->selectionEnd = std::max(fin, debut + 1);
  (*score)->firstSelectedStaff = indice >= 0 ? indice : 0;
  (*score)->lastSelectedStaff = indice >= 0 ? indice : (*score)->staffCount - 1;
  (*score)->selectionKind = 0;
  (*score)->selectionShown = 1;
  InvalideZonePartition((*score)->document, 15);
  // If this score already plays it is left running with the new range and loop; otherwise a
  // possible playback of another score is stopped before this one starts.
  if (!EstPartitionJouee(score)) {
    StoppeLecture(1, 0);
    DemarreLecture((*score)->document);
  }
}

// The preset library's chooser (dialog 10003), installed by the shell.
bool ChoisitPresetFx(char* chemin, int32_t taille) { return GetDialogHooks().choisitEffetPredefini(chemin, taille); }

// The open-file dialog on ".fx" files; the chosen file's path.
bool OuvreFichierPresetFx(char* chemin, int32_t taille) {
  // The selector opens in the current folder (the caller's choice), not the one it remembers.
  int32_t dossier = 0;
  if (GetCurrentVolAndDir(nullptr, &dossier) == noErr && dossier > 0) SetOpenFolderID(dossier);
  StandardFileReply reponse{};
  // The path counts as chosen when the dialog was accepted, the reply is good and the reply could
  // be turned into a path in the given buffer; otherwise the result is false.
  return StandardOpenFile(Point{-1, -1}, "|Effects|*.fx", &reponse, false, nullptr, nullptr, nullptr, 0) && reponse.good &&
         CheminReponse(reponse, chemin, taille);
}

// ---- Resources ----
// Stays across resets: the effect resource files, opened once and kept open.
int16_t gRefLangueFx = -1, gRefFxUn = -1;

}  // namespace

namespace {

// Opens the pair of files the editor needs, the one of the program's language and the common one.
// It succeeds with both or leaves neither open; alertes decides whether a failure is shown to the
// user.
bool OuvreFichiersEffets(bool alertes) {
  if (gRefLangueFx > 0 && gRefFxUn > 0) return true;
  PreservePath();
  VaDossierRsrc();
  // The language file's name comes from a string list, with a default when the entry is empty. It
  // is copied into nom, which also serves the error message.
  const char* langue = GetChaineListeBrute(LangueProgramme, 5);
  char nom[64];
  std::snprintf(nom, sizeof nom, "%s", langue != nullptr && langue[0] != 0 ? langue : "TesAriFxUs");
  gRefLangueFx = TrouveFichierRessource(nom);
  if (gRefLangueFx > 0) {
    // nom is reused only after the first file was found, so when something is missing the message
    // names the right file.
    std::snprintf(nom, sizeof nom, "TesAriFxUn");
    gRefFxUn = TrouveFichierRessource(nom);
  }
  bool ok = gRefLangueFx > 0 && gRefFxUn > 0;
  if (!ok) {
    if (alertes) IxelCollapse("File '%s' not found, can't edit effects", nom);
  } else if (GetVersionFichierRessource(gRefLangueFx) != GetVersionFichierRessource(gRefFxUn)) {
    // Both files were found but their versions differ: their texts and pictures would not belong
    // together, so this counts as a failure.
    if (alertes) SignaleKitLangueIncomplet();
    ok = false;
  }
  // Closes whichever of the two did open, so that the next attempt starts from nothing.
  if (!ok) FermeRessourcesEffets();
  RestorePath();
  return ok;
}

}  // namespace

bool OuvreRessourcesEffets() { return OuvreFichiersEffets(true); }
bool OuvreRessourcesEffetsEnSilence() { return OuvreFichiersEffets(false); }
int16_t GetFichierRessourcesEffets() { return gRefFxUn > 0 ? gRefFxUn : int16_t{-1}; }

// The references go back to -1, so a second call does nothing. No count of users is kept: one call
// closes the pair for everybody, and the next opening loads it again.
void FermeRessourcesEffets() {
  if (gRefFxUn > 0) CloseResFile(gRefFxUn);
  if (gRefLangueFx > 0) CloseResFile(gRefLangueFx);
  gRefFxUn = gRefLangueFx = -1;
}

// An unknown unit has no variants, which lets a caller loop over the result without testing the
// unit first.
int16_t NbVariantesFx(int16_t unite) { return unite >= 0 && unite < kNbUnitesFx ? kNbVariantes[unite] : int16_t{0}; }

int16_t GetUniteCouranteFx() { return gUniteCourante; }
bool GetRectGrapheFx(Rect* out) {
  if (gEditeur == nullptr || out == nullptr) return false;
  return GetDialogItemRect(gEditeur->d, kItemGraphe, out);
}
bool GetPoigneeLigneFx(int16_t row, Rect* out) {
  if (gEditeur == nullptr || out == nullptr || row < 0 || row >= gEditeur->nbLignes) return false;
  // Worked out afresh, so the answer fits the pane even if no drawing took place since it changed.
  CalculePoignees();
  *out = gEditeur->lignes[row].poignee;
  return true;
}
// Boxes of 32 pixels, one every 50: unit 2 starts 130 pixels below the pane's top. The drawing and
// the click test both take the place from here.
Rect RectUniteChaineFx(const Rect& c, int16_t j) {
  const int16_t x = static_cast<int16_t>(c.left + 39), y = static_cast<int16_t>(c.top + 30 + 50 * j);
  return Rect{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
}
// The same boxes, one every 70 pixels from 16 below the top: variant 2 starts at 156.
Rect RectVarianteFx(const Rect& v, int16_t i) {
  const int16_t x = static_cast<int16_t>(v.left + 39 - 16), y = static_cast<int16_t>(v.top + 16 + 70 * i);
  return Rect{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
}
Rect ZoneMultibandeFx(const Rect& g) { return ZoneGraphe(kGrapheMultibande, g); }
void BandeAuPointFx(const Rect& m, Point p, int16_t* bande, int16_t* niveau) {
  // In a zone 440 wide and 240 high, a point 95 from the left and 60 from the top gives band 95 *
  // 11 / 440 = 2 and level 180 * 48 / 240 - 24 = 12. Sizes of at least 1 avoid a division by zero,
  // and points outside the zone take the nearest band and level.
  const int32_t w = std::max(1, m.right - m.left), h = std::max(1, m.bottom - m.top);
  *bande = static_cast<int16_t>(std::clamp<int32_t>((p.h - m.left) * 11 / w, 0, 10));
  *niveau = static_cast<int16_t>(std::clamp<int32_t>((m.bottom - p.v) * 48 / h - 24, -24, 24));
}

// Runs the editor as a modal dialog and returns true for OK. The effect is edited in place and
// heard during the dialog; any other way out restores it. score and staff may be null, which hides
// what belongs to a placed effect. A null effect, an editor already open or missing resources give
// false with the effect unchanged.
bool DialogueEffets(PartitionHandle score, PorteeHandle staff, ObjetFX* fx, AppelParamFx live, AppelParamFx apply) {
  if (fx == nullptr || gEditeur != nullptr) return false;
  // Both are noted before the preview can start, as it changes them: whether the score plays, and
  // its selection and options.
  gJoueeALEntree = score != nullptr && EstPartitionJouee(score);
  if (score != nullptr) gSauve = SauveEtatLecture(score);
  if (!OuvreRessourcesEffets()) {
    if (score != nullptr) RestaureEtatLecture(score, gSauve);
    return false;
  }
  if (!IsEffetsDigitActifs()) AvertissementStr(401);
  // The copy to return to on Cancel, taken before the first change.
  const ObjetFX entree = *fx;
  DialogPtr d = OuvreDialog(kDialogueEffets);
  if (d == nullptr) {
    FermeRessourcesEffets();
    if (score != nullptr) RestaureEtatLecture(score, gSauve);
    return false;
  }
  // Lives in this frame, so gEditeur must be cleared before the function returns. It is set before
  // the drawing routines are installed, because they depend on it.
  EtatEditeur etat;
  etat.d = d;
  etat.score = score;
  etat.staff = staff;
  etat.fx = fx;
  etat.live = live;
  etat.apply = apply;
  gEditeur = &etat;
  SetDialogCancelItem(d, kItemAnnuler);
  if (staff != nullptr && GetNomPortee(staff) != nullptr && GetNomPortee(staff)[0] != 0)
    AjouteTexteAuTitre(d, GetNomPortee(staff));
  DefAfficheItem(d, kItemEcoute, DessineBoutonEcoute);
  DefAfficheItem(d, kItemChaine, VectAfficheChaine);
  DefAfficheItem(d, kItemVariantes, VectAfficheVariantes);
  DefAfficheItem(d, kItemGraphe, VectAfficheGraphe);
  DefAfficheItem(d, kItemStyle, DessineBoutonStyle);
  DefAfficheItem(d, kItemIcone, DessineIconeFX);
  DefAfficheItem(d, kItemCopie, DessineBoutonCopie);
  DefAfficheItem(d, kItemColle, DessineBoutonCopie);
  DefAfficheItem(d, kItemIconeCopie, DessineIconeFX);
  // Installed once for the largest number of rows; the layouts that follow show and hide the items
  // without installing them again.
  for (int16_t i = 0; i < kLignesFxMax; ++i) {
    DefAfficheItem(d, static_cast<int16_t>(kItemLignes + 4 * i), VectAfficheItemLibelle);
    DefAfficheItem(d, static_cast<int16_t>(kItemLignes + 4 * i + 2), VectAfficheItemBornes);
  }
  // An effect copied in an earlier dialog can be pasted at once.
  ActiveItem(d, kItemColle, gCopieFX != nullptr ? 1 : 0);
  SetTexteItem(d, kItemNom, fx->Title);
  SetTexteItem(d, kItemCommentaire, fx->Comments);
  SetValItem(d, kItemAffiche, fx->shown ? 1 : 0);
  // With a score the Apply button has no use, as Applique acts on the score itself. Without one
  // the name, icon, copy and preview items go, and Apply appears when the caller supplied a
  // routine for it.
  if (score != nullptr) {
    MontreItem(d, kItemApplique, false);
  } else {
    MontreItemsPlage(d, false, kItemNom, kItemIconeCopie + 1);
    MontreItems(d, 0, kItemEtiquetteNom, kItemEtiquetteCommentaire, -1);
    MontreItem(d, kItemEcoute, false);
    MontreItem(d, kItemApplique, apply != nullptr);
  }
  ConstruitLignesParametres(d, gUniteCourante, *ActiviteUniteFx(&fx->paramFx, gUniteCourante));

  int16_t item = 0;
  // Each turn handles one event, then reads the value fields, so typed numbers take effect without
  // a separate confirmation.
  for (;;) {
    SetCurseurNum(40);
    item = DialogueModal(d);
    switch (item) {
      case kItemEcoute: BasculeEcoute(d); break;
      case kItemSauve:
        // The check boxes, name and comment are still in the dialog alone; reading them first puts
        // them into the file.
        LitDialogueEffets(d);
        SauvePresetFx(fx);
        break;
      case kItemCharge: {
        // The current folder is kept and restored around the selector, which works with it.
        PreservePath();
        char chemin[kIxelPathBufferSize + 300];
        // The dialog is refreshed just after a successful reading; a cancelled choice changes
        // nothing on screen.
        if (OuvreFichierPresetFx(chemin, static_cast<int32_t>(sizeof chemin)) && LitPresetFx(chemin, fx)) AfficheObjetFX(d);
        RestorePath();
        break;
      }
      case kItemBibliotheque: {
        PreservePath();
        VaDossierFXs();
        char chemin[kIxelPathBufferSize + 300];
        if (ChoisitPresetFx(chemin, static_cast<int32_t>(sizeof chemin))) {
          // A preset from the library replaces the settings but not the name: the text now in the
          // name field is put back after the loading.
          char garde[256] = "";
          GetTexteItem(d, kItemNom, garde, sizeof garde);
          if (LitPresetFx(chemin, fx)) {
            std::snprintf(fx->Title, sizeof fx->Title, "%.199s", garde);
            AfficheObjetFX(d);
          }
        }
        RestorePath();
        break;
      }
      case kItemChaine: {
        Point p{};
        GetMouse(&p);
        Rect c{};
        GetDialogItemRect(d, kItemChaine, &c);
        for (int16_t j = 0; j < kNbUnitesFx; ++j) {
          const Rect b = RectUniteChaineFx(c, j);
          if (!PtInRect(p, &b) || j == gUniteCourante) continue;
          // The fields still belong to the previous unit, so they are read before gUniteCourante
          // changes. In the other order the old numbers would be taken for the new unit's rows.
          LitDialogueEffets(d);
          gUniteCourante = j;
          ConstruitLignesParametres(d, j, *ActiviteUniteFx(&fx->paramFx, j));
          // Choosing a unit changes the view, not the effect, so nothing is applied here.
          Redessine(d, {kItemChaine, kItemVariantes, kItemGraphe});
        }
        break;
      }
      case kItemVariantes: {
        Point p{};
        GetMouse(&p);
        Rect v{};
        GetDialogItemRect(d, kItemVariantes, &v);
        // Points at the stored activity, so the assignment below changes the effect itself.
        int32_t* a = ActiviteUniteFx(&fx->paramFx, gUniteCourante);
        for (int16_t i = 0; i < kNbVariantes[gUniteCourante]; ++i) {
          const Rect b = RectVarianteFx(v, i);
          if (!PtInRect(p, &b) || i == *a) continue;
          // As for the units: the old variant's fields are read while its rows still exist, then
          // the activity changes and the rows are rebuilt.
          LitDialogueEffets(d);
          *a = i;
          ConstruitLignesParametres(d, gUniteCourante, i);
          Redessine(d, {kItemChaine, kItemVariantes, kItemGraphe});
          // Unlike a change of unit, a change of variant alters the sound and has to be heard.
          Applique();
        }
        break;
      }
      case kItemGraphe: ClicGraphe(d); break;
      case kItemAffiche: InverseValItem(d, item); break;
      case kItemStyle: {
        // The name's text style, in the text dialog over its sample text.
        StyleTexte s{fx->style.font, static_cast<int16_t>(fx->style.face & 0x7F), fx->style.size, fx->style.red,
                     fx->style.green, fx->style.blue, 0};
        if (ImportTextFileDialog(nullptr, &s, 0, 0, 0, 0, 1, 1, nullptr, 0, 0, "ffffff")) {
          fx->style.font = s.font;
          // The top bit of face is not part of the style: it is masked out for the text dialog and
          // put back here. A face of 0x81 for which the user chooses 2 becomes 0x82.
          fx->style.face = static_cast<uint8_t>((fx->style.face & 0x80) | (s.face & 0x7F));
          fx->style.size = s.size;
          fx->style.red = s.red;
          fx->style.green = s.green;
          fx->style.blue = s.blue;
        }
        break;
      }
      // A click on the icon does the same as its edit button.
      case kItemIcone:
      case kItemEditeIcone:
        if (GetDialogHooks().iconeEffet(fx->iconeCouleurs, fx->iconePixels)) Redessine(d, {kItemIcone});
        break;
      case kItemChoixIcone: {
        const int16_t id = GetDialogHooks().choisitIconeEffet(gRefFxUn);
        // A negative number means that no icon was chosen, and the present one stays.
        if (id >= 0 && InitIconeObjet(id, fx)) Redessine(d, {kItemIcone});
        break;
      }
      case kItemCopie:
        // The block is made at the first copy and reused afterwards, so a new copy replaces the
        // last one.
        if (gCopieFX == nullptr) gCopieFX = IxelNewHandleClear(static_cast<int32_t>(sizeof(ObjetFX)), FourCC("fxpu"));
        if (gCopieFX != nullptr) {
          // Reads the dialog first, so that the copy holds what the user sees, including text just
          // typed.
          LitDialogueEffets(d);
          // A plain byte copy, here and in the paste: ObjetFX must stay a type without owned
          // pointers or constructors that matter.
          std::memcpy(*gCopieFX, fx, sizeof(ObjetFX));
          ActiveItem(d, kItemColle, 1);
          Redessine(d, {kItemColle, kItemIconeCopie});
        }
        break;
      case kItemColle:
        if (gCopieFX != nullptr) {
          // A paste takes the settings, style, icon and comment, but the target keeps its name,
          // its place in the score and its selected state; these are put back from this copy.
          ObjetFX garde = *fx;
          std::memcpy(fx, *gCopieFX, sizeof(ObjetFX));
          std::memcpy(fx->Title, garde.Title, sizeof fx->Title);
          fx->AreaLeft = garde.AreaLeft;
          fx->AreaRight = garde.AreaRight;
          fx->AreaTop = garde.AreaTop;
          fx->AreaBottom = garde.AreaBottom;
          fx->IsSelected = garde.IsSelected;
          AfficheObjetFX(d);
        }
        break;
      case kItemApplique:
        if (apply != nullptr) {
          LitDialogueEffets(d);
          apply(&fx->paramFx);
        }
        break;
      default:
        // The check boxes: the table's own one, and the fourth item of each row, recognised by a
        // rest of 3. Item 26 belongs to row 0 and item 30 to row 1.
        if (item == kItemDrapeauTable || (item >= kItemLignes + 3 && item < kItemLignes + 4 * kLignesFxMax && (item - kItemLignes) % 4 == 3)) {
          // The box is switched before the dialog is read, since the reading takes the flag from
          // the box.
          InverseValItem(d, item);
          LitDialogueEffets(d);
          Applique();
          RedessineItem(d, kItemGraphe);
        }
        break;
    }
    // Runs after each event, whatever the item. On Cancel it may still store a typed number, which
    // the copy of the entry state then overwrites.
    if (LitChamps(d, item)) Applique();
    if (item == kItemOK || item == kItemAnnuler || item <= 0) break;
  }
  if (item == kItemOK) {
    // A last reading on OK, because the name, comment and check boxes are not covered by
    // LitChamps.
    LitDialogueEffets(d);
  } else {
    *fx = entree;
    // Makes a running playback return to the restored settings. It uses gEditeur, so it must come
    // before the pointer is cleared.
    Applique();
  }
  FermeDialog(d);
  // Cleared once the dialog is gone; from here on the state in this frame can no longer be reached
  // by a drawing routine.
  gEditeur = nullptr;
  FermeRessourcesEffets();
  if (score != nullptr) {
    // Done on every normal exit, so a preview still switched on does not leave its looped
    // selection behind.
    RestaureEtatLecture(score, gSauve);
    // Stops the playback just when the preview is still on and the score was silent at the
    // opening.
    if (etat.ecoute && !gJoueeALEntree) StoppeLecture(1, 0);
    InvalideZonePartition((*score)->document, 15);
  }
  return item == kItemOK;
}

namespace {
// The caller's settings and live routine while DialogueParamFx runs. They are globals because the
// routine given to the editor receives the settings pointer and nothing else.
ParamFx* gBlocAppelant = nullptr;
AppelParamFx gAppelAppelant = nullptr;
[[maybe_unused]] const bool kEditeurEffetsAppelAppelantReset = RegisterStateReset(StateLayer::kEngine, [] {
  gBlocAppelant = nullptr;
  gAppelAppelant = nullptr;
});
// The editor works on a temporary object, but the caller's routine expects its own block. So the
// settings are copied there first and the routine is called with that block.
void AppliqueParamFxAppelant(ParamFx* p) {
  if (gBlocAppelant != nullptr) *gBlocAppelant = *p;
  if (gAppelAppelant != nullptr) gAppelAppelant(gBlocAppelant);
}
}  // namespace

// Edits bare settings by wrapping them in a temporary effect without score or staff. live is
// called with the caller's block, through the relay above; apply is called with the temporary
// object's settings. Returns true when the user accepts, and false for null settings or when
// memory runs out.
bool DialogueParamFx(ParamFx* settings, AppelParamFx live, AppelParamFx apply) {
  if (settings == nullptr) return false;
  // Cleared memory, so the name, comment and other fields the caller has no values for start
  // empty.
  ObjetFX* fx = reinterpret_cast<ObjetFX*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(ObjetFX)), FourCC("fxpd")));
  if (fx == nullptr) return false;
  fx->paramFx = *settings;
  // A separate copy: the relay writes into *settings during the dialog, so the block itself cannot
  // serve for going back.
  const ParamFx entree = *settings;
  gBlocAppelant = settings;
  gAppelAppelant = live;
  const bool ok = DialogueEffets(nullptr, nullptr, fx, AppliqueParamFxAppelant, apply);
  // The live routine wrote into the caller's block: Cancel gives it back as it was.
  *settings = ok ? fx->paramFx : entree;
  // The editor calls the live routine just while a score plays; this direct call tells the caller
  // about the restored values in the other cases too.
  if (!ok && live != nullptr) live(settings);
  // Both are dropped before returning, as the block belongs to the caller and may not exist for
  // long afterwards.
  gBlocAppelant = nullptr;
  gAppelAppelant = nullptr;
  IxelDisposePtr(reinterpret_cast<Ptr>(fx));
  return ok;
}
