/*
 * Turns mouse actions on the score into changes of a staff's free texts. ClicOutilTexte looks for
 * a block frame under the point: a hit asks a popup, which leads to a drag, the text dialog or a
 * fixed angle, while a miss stores an empty block and opens the same dialog on it. The dialog path
 * works on a copy that is stored back at the end; drags change the stored block through callbacks
 * handed to GlisseObjet. Blocks are addressed by staff and index, so sorting comes last, once the
 * index is no longer needed. The remaining functions set selection bytes and draw the anchor line.
 */
#include "engine/text/OutilTexte.h"

#include <algorithm>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/text/MesureTexte.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LiensTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/GlisseObjet.h"
#include "engine/drawing/Poignees.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kMenuTexte = 0;  // the object popup
constexpr int16_t kEtapeEdition = 38;
constexpr int16_t kEtapeAjout = 209;
constexpr int32_t kLongueurMax = 32000;

PartitionHandle ScoreDe(PorteeHandle staff) { return staff != nullptr ? (*staff)->score : nullptr; }

// Coordinates outside 16 bits stop at the limit instead of wrapping: 40000 becomes 32767. The two
// types also differ in field order, LongRect being filled left, right, top, bottom elsewhere in
// this code.
Rect RectCourt(const LongRect& r) {
  auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); };
  return Rect{c(r.top), c(r.left), c(r.bottom), c(r.right)};
}

void InvalideBloc(DocumentPartition* doc, PorteeHandle staff, int16_t n) { InvalideBlocTexte(doc, staff, n); }

// Never null: a block without text reads as an empty string. Otherwise the pointer leads into the
// block's own handle and must not outlive it.
const char* TexteDe(const BlocTexte* b) { return b->texte != nullptr && *b->texte != nullptr ? *b->texte : ""; }

// The block just made at the click takes its place from the text's size.
void PlaceNouveauBloc(DocumentPartition* doc, PartitionHandle score, PorteeHandle staff, BlocTexte* b,
                      const char* text, Point click) {
  // The window point's score x: the staves are drawn moved by the headers and the scroll.
  click.h = static_cast<int16_t>(std::clamp<int32_t>(click.h - DecalageFenetreTextes(doc), INT16_MIN, INT16_MAX));
  int32_t largeur = 0, hauteur = 0;
  MesureTexteStyleRecord(text, -1, &b->style, &largeur, &hauteur, 0);
  // The measured width is in points, while the click and the time conversions work in view units.
  const int32_t l = PointsToViewUnits(score, largeur);
  b->debut = PixelToTime(score, click.h);
  b->fin = std::max(PixelToTime(score, click.h + l), b->debut);
  // A time may not fall exactly on the clicked pixel, so the remainder is kept as an offset in
  // points. With the click at 100 and the start time drawn at 98, the 2 view units left over are
  // converted and stored.
  b->decalageGauche = static_cast<int16_t>(std::clamp<int32_t>(
      ViewUnitsToPoints(score, click.h - TimeToPixel(score, b->debut)), INT16_MIN, INT16_MAX));
  b->decalageDroit = static_cast<int16_t>(std::clamp<int32_t>(
      ViewUnitsToPoints(score, click.h + l - TimeToPixel(score, b->fin)), INT16_MIN, INT16_MAX));
  // Centres the block vertically on the click, relative to the staff's frame: 50 points below its
  // top with a height of 20 gives 40 to 60.
  b->haut = ViewUnitsToPoints(score, click.v - (*staff)->frame.top) - hauteur / 2;
  b->bas = b->haut + hauteur;
}

// The text dialog on block n (nouveau: made for this click); steps 3 to 5 of a click.
void EditeBloc(DocumentPartition* doc, PorteeHandle staff, int16_t n, bool nouveau, Point click) {
  PartitionHandle score = ScoreDe(staff);
  // Copied by value, so the stored block stays as it was while the dialog is open.
  BlocTexte copie = *GetBlocTexte(staff, n);
  // Bit 0x80 of the face is the transparency. It goes to the dialog as a separate byte and is
  // merged back into the face afterwards.
  OptionsTexteDialogue options{copie.style, copie.angle, static_cast<uint8_t>((copie.style.face & 0x80) ? 1 : 0),
                               copie.vue, kTexteMontreAngle | kTexteMontreBascule | kTexteMontreVue | kTexteModePalette,
                               nullptr, nullptr, 0, 0};
  char* texte = EditeTexteDialogue("", score, TexteDe(&copie), &options);
  // No text came back: an existing block stays untouched, and one made for this click is taken out
  // again.
  if (texte == nullptr) {
    if (nouveau) DeleteTextBlock(staff, n);
    return;
  }
  if (texte[0] == 0 || static_cast<int32_t>(strnlen(texte, kLongueurMax + 1)) > kLongueurMax) {
    if (texte[0] == 0) {
      // The area must be invalidated before the deletion, while index n still designates this
      // block.
      if (!nouveau) InvalideBloc(doc, staff, n);
      DeleteTextBlock(staff, n);
    }
    IxelDisposePtr(texte);
    return;
  }
  copie.style = options.style;
  copie.style.face = static_cast<uint8_t>((copie.style.face & 0x7F) | (options.transparent ? 0x80 : 0));
  copie.angle = options.angle;
  copie.vue = options.vue;
  (*staff)->lastTextStyle = copie.style;
  // Only a new block gets its place from the click; an edited one keeps its times and offsets even
  // if its text grew.
  if (nouveau) PlaceNouveauBloc(doc, score, staff, &copie, texte, click);
  copie.selectionne = 1;
  SetTextBlock(staff, n, &copie, texte);
  IxelDisposePtr(texte);
  InvalideBloc(doc, staff, n);
  InvalideCalculsPartition(score, 5);
  EngineActiveDocument(doc, staff);
}

// A dragged block: its box, and the block carried to another staff's list at the same box.
void RectBlocGlisse(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out) {
  if (!RectFenetreBlocTexte(doc, staff, n, out)) *out = LongRect{0, 0, 0, 0};
}
// Returns the block's index in the target staff, or a negative value when the move is refused, in
// which case the source block is still in place.
int16_t BlocVersPortee(void*, PorteeHandle staff, PorteeHandle target, int16_t n) {
  const BlocTexte* b = GetBlocTexte(staff, n);
  PartitionHandle score = ScoreDe(staff);
  if (b == nullptr || target == nullptr || score == nullptr || b->type != BlocTexteLibre) return -1;
  LongRect r{};
  // The rectangle is read while the block is still on its old staff, then used to place the copy
  // at the same spot.
  GetRectTextBlock((*score)->document, staff, n, &r);
  const BlocTexte copie = *b;
  const int16_t k = SetTextBlock(target, -1, &copie, TexteDe(&copie));
  if (k < 0) return k;
  PointVersBlocTexte(target, k, &r);
  // Deleted only after the copy has succeeded, so a failure cannot lose the text.
  DeleteTextBlock(staff, n);
  return k;
}

}  // namespace

// Least form: moves the block by the scrolled view's time and point scales; page views are not
//   handled.
void DeplaceBlocTexte(void* data, PorteeHandle staff, Point start, Point now) {
  // The block as it was before the drag. Each call computes from it and the total mouse distance,
  // so repeated calls do not add up.
  auto* origine = static_cast<BlocTexte*>(data);
  PartitionHandle score = ScoreDe(staff);
  if (origine == nullptr || score == nullptr) return;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    BlocTexte* b = GetBlocTexte(staff, i);
    // No index is passed in, so the block is recognised by its text handle.
    if (b->texte != origine->texte) continue;
    const int32_t x = TimeToPixel(score, origine->debut);
    // The difference of two conversions taken at the block's own start, which stays right where
    // the time scale varies along the score.
    const int32_t dt = PixelToTime(score, x + now.h - start.h) - PixelToTime(score, x);
    const int32_t dy = ViewUnitsToPoints(score, now.v - start.v);
    // The start stops at 0 and the end follows with the duration kept: 100 to 180 moved by -150
    // becomes 0 to 80.
    b->debut = std::max(origine->debut + dt, 0);
    b->fin = b->debut + (origine->fin - origine->debut);
    b->haut = origine->haut + dy;
    b->bas = origine->bas + dy;
    return;
  }
}

void GlisseBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n, Point point) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr || GetBlocTexte(staff, n) == nullptr) return;
  SetEtatSelectTexte(staff, n, 1);
  // Copied after the selection is set, and alive on this stack frame for the duration of
  // GlisseObjet, which receives its address.
  BlocTexte origine = *GetBlocTexte(staff, n);
  OpsGlisseObjet ops{RectBlocGlisse, BlocVersPortee, staff, n};
  GlisseObjet(doc, point, staff, n, origine.angle, 0, DeplaceBlocTexte, &origine, &ops);
  InvalideCalculsPartition(score, 5);
}

void DeplaceCadreTexte(DocumentPartition* doc, int16_t staffIndex, Point point) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || staffIndex < 0 || staffIndex >= (*score)->staffCount) return;
  PorteeHandle staff = (*score)->staves[staffIndex];
  int16_t part = 0;
  const int16_t n = GetCadreBlocTexteAtPoint(doc, staff, point, &part);
  if (n < 0) return;
  GlisseBlocTexte(doc, staff, n, point);
  TrieBlocsTexte(staff);
  EngineMetAJourPalettes();
}

bool ClicOutilTexte(DocumentPartition* doc, PorteeHandle staff, uint16_t modifiers, Point point) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr) return false;
  int16_t part = 0;
  const int16_t n = GetCadreBlocTexteAtPoint(doc, staff, point, &part);
  if (n >= 0) {
    // 0 follows a link or drags, 1 and 2 open the dialog, 3 to 6 set an angle (5 gives 180). Other
    // values leave the block alone, yet the click still counts as handled.
    const int16_t kind = AskYesNoPopup(kMenuTexte);
    if (kind == 0) {
      const BlocTexte* b = GetBlocTexte(staff, n);
      if (OuvreLienTexte(TexteDe(b))) return true;
      GlisseBlocTexte(doc, staff, n, point);
    } else if (kind == 1 || kind == 2) {
      EngineRememberUndoStepForPart(staff, kEtapeEdition);
      EditeBloc(doc, staff, n, false, point);
    } else if (kind >= 3 && kind <= 6) {
      static const int16_t kAngles[] = {0, 90, 180, -90};
      EngineRememberUndoStepForPart(staff, kEtapeEdition);
      GetBlocTexte(staff, n)->angle = kAngles[kind - 3];
      InvalideBloc(doc, staff, n);
    }
  } else {
    // With this modifier bit set, a click beside the texts creates nothing and is left to the
    // caller.
    if (modifiers & 0x8000) return false;
    EngineRememberUndoStepForPart(staff, kEtapeAjout);
    BlocTexte b{};
    b.vue = -2;
    b.style = (*staff)->lastTextStyle;
    b.style.face = static_cast<uint8_t>(b.style.face | 0x80);
    // Stored empty first because EditeBloc works on an index in the staff's list; it fills the
    // block or removes it on cancel.
    const int16_t nouveau = SetTextBlock(staff, -1, &b, "");
    if (nouveau < 0) return true;
    EditeBloc(doc, staff, nouveau, true, point);
  }
  TrieBlocsTexte(staff);
  EngineMetAJourPalettes();
  return true;
}

bool TourneBlocTexte(DocumentPartition* doc, PorteeHandle staff, Point point) {
  int16_t part = 0;
  const int16_t n = GetCadreBlocTexteAtPoint(doc, staff, point, &part);
  LongRect r{};
  if (n < 0 || !RectFenetreBlocTexte(doc, staff, n, &r)) return true;
  Rect cadre = RectCourt(r);
  InvalRect(&cadre);
  int16_t angle = GetBlocTexte(staff, n)->angle;
  DeplacePoignee(doc, &cadre, &angle, nullptr, nullptr, 360);
  // The angle is turned in a local variable and written through a freshly fetched pointer once the
  // mouse tracking is over.
  GetBlocTexte(staff, n)->angle = angle;
  InvalRect(&cadre);
  return true;
}

void SelectionneTextesZone(DocumentPartition* doc, bool select, bool useRect) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staves == nullptr) return;
  if (select) (*score)->selectionShown = 0;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  // Without a usable selection every free text of the visible staves is concerned. 480 to 481 is
  // too short, 480 to 482 is enough; the 64-bit subtraction cannot overflow.
  const bool zone = useRect && static_cast<int64_t>(fin) - debut > 1 && (*score)->firstSelectedStaff >= 0;
  LongRect selection{};
  if (zone) {
    const int32_t premiere = std::clamp<int32_t>((*score)->firstSelectedStaff, 0, (*score)->staffCount - 1);
    const int32_t derniere = std::clamp<int32_t>(std::max((*score)->lastSelectedStaff, premiere), 0, (*score)->staffCount - 1);
    selection = LongRect{TimeToPixel(score, debut), TimeToPixel(score, fin), (*(*score)->staves[premiere])->frame.top,
                         (*(*score)->staves[derniere])->frame.bottom};
  }
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (!IsPorteeVisibleDansVue(score, staff)) continue;
    for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
      BlocTexte* b = GetBlocTexte(staff, i);
      if (b->type != BlocTexteLibre) continue;
      if (zone) {
        LongRect r{};
        if (!CalculeRectsBlocTexte(doc, staff, i, &r)) continue;
        // Overlap must be real: a text whose right edge equals the selection's left edge is left
        // out.
        if (r.right <= selection.left || r.left >= selection.right || r.bottom <= selection.top ||
            r.top >= selection.bottom)
          continue;
        b = GetBlocTexte(staff, i);
      }
      // Blocks already in the wanted state are skipped, so only real changes cause a redraw.
      if (b->selectionne == (select ? 1 : 0)) continue;
      b->selectionne = select ? 1 : 0;
      InvalideBloc(doc, staff, i);
    }
  }
}

void DessineRepereAncrage(PorteeHandle staff, Point point) {
  PartitionHandle score = ScoreDe(staff);
  if (score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  // The staff passed in only gives the score and document; the anchor belongs to the staff found
  // under the point.
  PorteeHandle cible = GetPorteeAtPointMode(doc, nullptr, point.h, point.v, false);
  if (cible == nullptr) return;
  const int32_t t = PixelToTime(score, point.h);
  const int32_t ax = TimeToPixel(score, t) - DocToScreen(16);
  const int32_t ay = ((*cible)->frame.top + (*cible)->frame.bottom) / 2;
  RGBColor avant{}, couleur{};
  GetForeColor(&avant);
  GetPaletteColor(225, &couleur);
  RGBForeColor(&couleur);
  PenState pen{};
  GetPenState(&pen);
  PenSize(2, 2);
  // Dashes of 4 pixels, 4 apart.
  const int32_t dx = ax - point.h, dy = ay - point.v;
  const int32_t longueur = std::max(std::abs(dx), std::abs(dy));
  // Steps run along the longer axis: dx 30 and dy 40 give starts at 0, 8, 16, 24 and 32, the last
  // dash going from (24, 32) to (27, 36). At length 0 the loop is skipped, and with it the
  // division.
  for (int32_t s = 0; s < longueur; s += 8) {
    const int32_t e = std::min(s + 4, longueur);
    MoveTo(static_cast<int16_t>(point.h + dx * s / longueur), static_cast<int16_t>(point.v + dy * s / longueur));
    LineTo(static_cast<int16_t>(point.h + dx * e / longueur), static_cast<int16_t>(point.v + dy * e / longueur));
  }
  const int16_t d = static_cast<int16_t>(std::max(DocToScreen(8), 1));
  Rect dot{static_cast<int16_t>(ay - d / 2), static_cast<int16_t>(ax - d / 2), static_cast<int16_t>(ay - d / 2 + d),
           static_cast<int16_t>(ax - d / 2 + d)};
  PaintOval(&dot);
  SetPenState(&pen);
  RGBForeColor(&avant);
}
