/*
 * Places a score's graphic objects on its pages, draws them and handles the mouse on them.
 * Placement turns each object into one or more page items of kind 8, whose index is the object's
 * number; drawing and hit tests start from those items and go back to the object through that
 * number. Object frames are in tenths of a millimetre from the edges they are anchored to, item
 * frames in screen units, so mouse distances are converted before they reach an object. Object
 * pointers are fetched again after redraws and dialogs. Edits take an undo step first, then redraw
 * the document.
 */
#include "engine/tools/page/ObjetsPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Accolades.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/DessinPictures.h"
#include "engine/drawing/PisteAudio.h"
#include "engine/drawing/Poignees.h"
#include "engine/editing/EntetesPages.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Vues.h"
#include "engine/layout/Zoom.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/LiensTexte.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kEtapeObjet = 148;
constexpr int16_t kEtapeInsertion = 219;
// In screen units, both outside and inside an edge. The two sizes below are in page units instead,
// so they come to 1 mm and 20 mm.
constexpr int32_t kTolerance = 6;
constexpr int16_t kTailleMin = 10;
constexpr int16_t kTailleInsertion = 200;

struct EtatObjetsPages {
  bool apercu = false;
};
EtatObjetsPages gEtatObjetsPages;
// Registered with the engine's state resets, so the preview flag returns to false with the rest of
// the engine's state. The constant below exists only to run that registration at start-up.
void ResetEtatObjetsPages() { gEtatObjetsPages = EtatObjetsPages{}; }
[[maybe_unused]] const bool kEtatObjetsPagesReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatObjetsPages);

PartitionHandle ScoreDe(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

// Page units (tenths of a millimetre) of a distance in pixels at the view's scale.
int32_t VersUnites(DocumentPartition* doc, int32_t pixels) {
  // Pixels over zoom are inches, divided by 0.3937 they are centimetres, and times 100 tenths of a
  // millimetre. At scale 1 and zoom 72, 100 pixels give 10000 / 28.35, rounded to 353. A scale or
  // zoom of zero or less is replaced by 1, which also keeps the divisor above zero.
  float echelle = GetEchelleDocument(doc);
  if (echelle <= 0.0f) echelle = 1.0f;
  const int32_t zoom = std::max<int32_t>(GetZoomResolution(), 1);
  return static_cast<int32_t>(std::lround(pixels * echelle * 100.0 / (0.39370078740157477 * zoom)));
}

// Clamps where a plain cast would wrap: 40000 becomes 32767 and not a negative coordinate.
int16_t Court(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The pages of a mode 2 to 6 object among `pages`.
bool SurPage(int32_t mode, int32_t numero, int32_t page) {
  // Page counts from 0, so mode 3 takes indexes 1, 3, 5, which are the second, fourth and sixth
  // pages, and mode 4 takes the first, third and fifth. Modes 5 and 6 include the page numero
  // itself.
  switch (mode) {
    case 2: return true;
    case 3: return page % 2 == 1;
    case 4: return page % 2 == 0;
    case 5: return page >= numero;
    case 6: return page <= numero;
    default: return false;
  }
}

// Object n onto its pages: over the music at the end of each page's items, behind it at the
// page's count of objects placed behind so far (`places`), which grows with each one placed.
void Entre(DocumentPartition* doc, const Rect* page, int32_t n, int32_t P, bool dessus, std::vector<int32_t>* places) {
  PartitionHandle score = ScoreDe(doc);
  const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr || !IsObjetGraphiqueDansVue(doc, o)) return;
  const int32_t mode = o->pageMode, numero = o->pageNumber;
  // The count for a page grows only when the placement succeeds, so a refused object leaves no gap
  // in the positions given to the next ones. A negative page, the answer for an object without
  // one, is ignored.
  const auto place = [&](int32_t p) {
    if (p < 0) return;
    if (dessus) {
      PlaceObjetGraphiqueMiseEnPage(doc, page, n, p, -1);
      return;
    }
    if (static_cast<size_t>(p) >= places->size()) places->resize(static_cast<size_t>(p) + 1, 0);
    if (PlaceObjetGraphiqueMiseEnPage(doc, page, n, p, (*places)[static_cast<size_t>(p)]))
      ++(*places)[static_cast<size_t>(p)];
  };
  // These modes put the object on a single page, worked out from P, the page count before any page
  // was added for objects.
  if (mode == 0 || mode == 1 || mode == 7) {
    place(GetPageObjetGraphique(score, P, n));
    return;
  }
  // The count is read here rather than taken from P, so repeated objects also reach the pages
  // added for other objects.
  const int32_t pages = NbEntreesMiseEnPage(score);
  for (int32_t p = 0; p < pages; ++p)
    if (SurPage(mode, numero, p)) place(p);
}

void CadreCouleur(const Rect* r, uint16_t red, uint16_t green, uint16_t blue) {
  RGBColor c{red, green, blue};
  RGBForeColor(&c);
  PenSize(1, 1);
  FrameRect(r);
}

}  // namespace

// Tells whether a text object reads differently with two page counts, by expanding it with each
// and comparing the results. Text without a "$" cannot differ and is not expanded. An expansion
// that fails counts as a difference, so the caller refreshes rather than keeping a stale text.
bool ObjetSelonNombrePages(DocumentPartition* doc, int32_t n, int16_t page, int16_t before, int16_t after) {
  if (before == after || doc == nullptr) return false;
  const ObjetGraphiquePage* o = GetObjetGraphique(ScoreDe(doc), n);
  if (o == nullptr || o->kind != ObjetTexte || o->data == nullptr || IxelGetHandleSize(o->data) <= 0) return false;
  // The length stops at the first null or at the end of the handle, so data without a final null
  // is not read past its end.
  const std::string texte(*o->data, strnlen(*o->data, static_cast<size_t>(IxelGetHandleSize(o->data))));
  if (texte.find('$') == std::string::npos) return false;
  // Its codes expanded as the drawing expands them, with either count.
  char* a = RemplaceCodesEntete(doc, texte.c_str(), 0, page, before, 0, 0, 32767);
  char* b = RemplaceCodesEntete(doc, texte.c_str(), 0, page, after, 0, 0, 32767);
  const bool autre = a == nullptr || b == nullptr || std::strcmp(a, b) != 0;
  if (a != nullptr) IxelDisposePtr(a);
  if (b != nullptr) IxelDisposePtr(b);
  return autre;
}

namespace {

void DessineTexte(DocumentPartition* doc, int32_t page, const ObjetGraphiquePage* o, const Rect* R) {
  if (o->thickness != 0) {
    PenSize(o->thickness, o->thickness);
    PaletteForeColor(o->colour);
    Rect cadre = *R;
    // FrameRect draws inside its rectangle, so widening by the thickness puts the border just
    // outside the object. With a thickness of 2 and a left edge at 100, the border covers 98 and
    // 99.
    InsetRect(&cadre, static_cast<int16_t>(-o->thickness), static_cast<int16_t>(-o->thickness));
    FrameRect(&cadre);
    PenSize(1, 1);
  }
  if (o->data == nullptr || IxelGetHandleSize(o->data) <= 0) return;
  std::string texte(*o->data, strnlen(*o->data, static_cast<size_t>(IxelGetHandleSize(o->data))));
  if (texte.find('$') != std::string::npos) {
    // The page's codes expanded in the marked text, its runs kept.
    Handle marque = StyledTextToMarkedText(texte.c_str(), -1);
    if (marque != nullptr) {
      std::string m(*marque, static_cast<size_t>(IxelGetHandleSize(marque)));
      IxelDisposeHandle(marque);
      const int16_t pages = static_cast<int16_t>(NbEntreesMiseEnPage(ScoreDe(doc)));
      // The page index counts from 0 and the codes expect a number from 1. When any of the three
      // conversions returns null, the text is drawn with its codes as stored.
      if (char* fait = RemplaceCodesEntete(doc, m.c_str(), 0, static_cast<int16_t>(page + 1), pages, 0, 0, 32767)) {
        std::vector<char> marks(fait, fait + std::strlen(fait) + 1);
        IxelDisposePtr(fait);
        if (Handle style = MarkedTextToStyledText(texte.c_str(), -1, marks.data())) {
          texte.assign(*style, strnlen(*style, static_cast<size_t>(IxelGetHandleSize(style))));
          IxelDisposeHandle(style);
        }
      }
    }
  }
  // The text's lines go down from the frame's top: the first line's box ends one line below it.
  TextStyleRecord style = o->textStyle;
  // At the page's zoom, as the page's titles are.
  const long taille = std::lround(DocToScreenF(static_cast<float>(style.size > 0 ? style.size : 12)));
  // A size of zero or less counts as 12 before the zoom is applied. The lower bound of 1 keeps
  // strongly reduced text from rounding to size 0.
  style.size = static_cast<int16_t>(std::clamp<long>(taille, 1, 32767));
  AppliqueStyleTexte(&style);
  FontInfo fi{};
  GetFontInfo(&fi);
  const int32_t huit = DocToScreen(8);
  Rect cadre = *R;
  // Only the bottom is recomputed, whatever the height of the object. With a top of 100, an ascent
  // of 12, a descent of 3 and 8 units shown as 8 pixels, the extra is 8 - 3 = 5 and the bottom is
  // 120.
  cadre.bottom = Court(int64_t{cadre.top} + fi.ascent + fi.descent + std::max<int32_t>(0, huit - fi.ascent / 4));
  style.face = static_cast<uint8_t>(style.face | 0x80);  // drawn over the page, not erased
  int16_t hauteur = 0;
  DrawTextInRect(&style, texte.c_str(), static_cast<int32_t>(texte.size()), &cadre, &hauteur, nullptr, 1.0f, nullptr);
}

void DessineForme(const ObjetGraphiquePage* o, const Rect* R) {
  // A thickness of 0 still draws with a pen of 1, and reducing the view cannot bring the pen to 0.
  const int16_t f = static_cast<int16_t>(std::max<int32_t>(1, DocToScreen(std::max<int16_t>(o->thickness, 1))));
  PaletteForeColor(o->colour);
  PenSize(f, f);
  const int16_t cx = static_cast<int16_t>((R->left + R->right) / 2), cy = static_cast<int16_t>((R->top + R->bottom) / 2);
  const int16_t coin = static_cast<int16_t>(DocToScreen(24));
  auto ligne = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveTo(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    LineTo(static_cast<int16_t>(x2), static_cast<int16_t>(y2));
  };
  const int32_t bouts = DocToScreen(5), milieu = DocToScreen(2 * std::max<int16_t>(o->thickness, 1));
  switch (o->kind) {
    case 3: FrameRect(R); break;
    case 4: PaintRect(R); break;
    case 5: FrameOval(R); break;
    case 6: PaintOval(R); break;
    case 7: FrameRoundRect(R, coin, coin); break;
    case 8: PaintRoundRect(R, coin, coin); break;
    // The QuickDraw pen hangs to the right of and below its point, so line ends are pulled in by
    // the pen size. For a right edge at 200 and a pen of 3, the line ends at 197 and its ink fills
    // 197 to 199.
    case 9: ligne(R->left, R->top, R->right - f, R->top); break;
    case 10: ligne(R->left, R->top, R->left, R->bottom - f); break;
    case 11: ligne(R->left, R->top, R->right - f, R->bottom - f); break;
    case 12: ligne(R->left, R->bottom - f, R->right - f, R->top); break;
    // Kinds 13 to 16 differ only in the side the middle point lies on: top, bottom, left and
    // right, with both ends on the opposite side.
    case 13: DessineCourbeTroisPoints(R->left, R->bottom, cx, R->top, R->right, R->bottom, bouts, milieu); break;
    case 14: DessineCourbeTroisPoints(R->left, R->top, cx, R->bottom, R->right, R->top, bouts, milieu); break;
    case 15: DessineCourbeTroisPoints(R->right, R->top, R->left, cy, R->right, R->bottom, bouts, milieu); break;
    case 16: DessineCourbeTroisPoints(R->left, R->top, R->right, cy, R->left, R->bottom, bouts, milieu); break;
    case 17: DessineAccoladeVerticale(R, static_cast<int16_t>(DocToScreen(o->thickness * 4))); break;
    case 18: DessineAccoladeGroupe(R, true, true, f, static_cast<int16_t>(DocToScreen(o->thickness * 4))); break;
    case 19: DessineAccoladeHorizontale(R, static_cast<int16_t>(DocToScreen(o->thickness * 4))); break;
    case 20: DessineAccoladeGroupeHorizontale(R, 1, 1, f, static_cast<int16_t>(DocToScreen(o->thickness * 4))); break;
    default: break;  // kinds above 20 draw nothing
  }
  PenSize(1, 1);
}

// Picture formats 1, 7 and 8 are drawn straight from their data, and 2 to 6 through an offscreen
// port. A crossed frame stands in for a picture without format or data, and for a bitmap that is
// held back by picturePlaceholders or has no offscreen.
void DessineImage(DocumentPartition* doc, ObjetGraphiquePage* o, const Rect* R) {
  const bool bitmap = o->pictureFormat >= 2 && o->pictureFormat <= 6;
  const bool vecteur = o->pictureFormat == 1 || o->pictureFormat == 7 || o->pictureFormat == 8;
  if (vecteur && o->data != nullptr) {
    PaletteForeColor(o->colour);
    DrawPictureRotated(reinterpret_cast<PicHandle>(o->data), R, static_cast<float>(o->rotation));
    return;
  }
  if (bitmap && !doc->picturePlaceholders && o->data != nullptr) {
    // Only an image object has its offscreen prepared here; an extract is drawn from the one it
    // already holds.
    if (o->kind == ObjetImage) PrepareImageObjetGraphique(o);
    auto* source = static_cast<PortRecord*>(o->offscreen);
    PortRecord* cible = nullptr;
    GetPort(&cible);
    // The turned image fills the frame turned about its centre.
    Rect tourne{};
    RectImageTournee(R, o->rotation, &tourne);
    const Rect* Z = &tourne;
    if (source != nullptr && cible != nullptr) {
      const Rect naturel = source->portRect;
      const int32_t w = naturel.right - naturel.left, h = naturel.bottom - naturel.top;
      // A natural size of zero is kept out because the loops step by it and would not end. Tiles
      // at the right and bottom have source and target cut alike, so they are cropped and not
      // squeezed: an image 40 wide over a frame of 100 gives pieces of 40, 40 and 20.
      if (o->option && w > 0 && h > 0) {
        // Tiled at its natural size over the frame.
        for (int32_t y = Z->top; y < Z->bottom; y += h)
          for (int32_t x = Z->left; x < Z->right; x += w) {
            Rect d{Court(y), Court(x), Court(std::min<int32_t>(y + h, Z->bottom)), Court(std::min<int32_t>(x + w, Z->right))};
            Rect s{naturel.top, naturel.left, Court(naturel.top + (d.bottom - d.top)), Court(naturel.left + (d.right - d.left))};
            CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(cible), &s, &d, 0, nullptr);
          }
      } else {
        CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(cible), &naturel, Z, 0, nullptr);
      }
      return;
    }
  }
  if (o->pictureFormat == 0 || bitmap || o->data == nullptr) {
    RGBColor noir{0, 0, 0};
    RGBForeColor(&noir);
    PenSize(1, 1);
    FrameRect(R);
    MoveTo(R->left, R->top);
    LineTo(static_cast<int16_t>(R->right - 1), static_cast<int16_t>(R->bottom - 1));
    MoveTo(R->left, static_cast<int16_t>(R->bottom - 1));
    LineTo(static_cast<int16_t>(R->right - 1), R->top);
  }
}

// The item of object n among the items the layout received.
const ItemMiseEnPage* ItemDeObjet(int32_t n, int32_t* entree, int32_t* index) {
  // An object repeated on several pages has several items; the first one received is returned. The
  // outputs are written only on a match.
  for (int32_t i = 0; i < GetNbItemsMiseEnPageRecus(); ++i) {
    int32_t e = 0;
    const ItemMiseEnPage* it = GetItemMiseEnPageRecu(i, &e, nullptr);
    if (it != nullptr && it->kind == 8 && it->index == n) {
      if (entree) *entree = e;
      if (index) *index = i;
      return it;
    }
  }
  return nullptr;
}

const ItemMiseEnPage* ItemAuPoint(Point p, int32_t* index) {
  // Searched from the end, so that where frames overlap the item received last is taken.
  for (int32_t i = GetNbItemsMiseEnPageRecus() - 1; i >= 0; --i) {
    const ItemMiseEnPage* it = GetItemMiseEnPageRecu(i, nullptr, nullptr);
    if (it == nullptr || it->kind != 8) continue;
    Rect r = it->frame;
    InsetRect(&r, -kTolerance, -kTolerance);
    if (PtInRect(p, &r)) {
      if (index) *index = i;
      return it;
    }
  }
  return nullptr;
}

// The point turned back around the frame's centre by the item's rotation.
Point DetourneRotation(const ItemMiseEnPage* item, Point p) {
  // The item's layoutNumber holds its angle in degrees. Turning the point back lets the edge tests
  // work on an upright frame. Around a centre of (100, 100) with an angle of 90, the point h 100,
  // v 150 comes back as h 150, v 100. Point is filled with v first, then h.
  if (item->layoutNumber == 0) return p;
  const double a = -item->layoutNumber * M_PI / 180.0;
  const double cx = (item->frame.left + item->frame.right) / 2.0, cy = (item->frame.top + item->frame.bottom) / 2.0;
  const double dx = p.h - cx, dy = p.v - cy;
  return Point{static_cast<int16_t>(std::lround(cy + dx * std::sin(a) + dy * std::cos(a))),
               static_cast<int16_t>(std::lround(cx + dx * std::cos(a) - dy * std::sin(a)))};
}

const char* TexteObjet(const ObjetGraphiquePage* o) {
  if (o->kind != 0 || o->data == nullptr || IxelGetHandleSize(o->data) <= 0) return "";
  // The data is handed out as a C string only if its last byte is null; otherwise the answer is an
  // empty string. The pointer goes into the object's own block, so it has to be used before that
  // object changes.
  return (*o->data)[IxelGetHandleSize(o->data) - 1] == 0 ? *o->data : "";
}

// The object follows the mouse; `bords` the edges that move (0: all of it).
void SuitSouris(DocumentPartition* doc, int32_t n, int16_t bords, Point depart, bool proportions) {
  PartitionHandle score = ScoreDe(doc);
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return;
  // Each step starts from this first frame and the whole distance since the click, so rounding
  // does not build up during the drag and going back to the start restores the frame exactly.
  const Rect origine = o->frame;
  const bool droite = (o->anchors & AncrageDroite) != 0, bas = (o->anchors & AncrageBas) != 0;
  Point p{};
  for (bool fin = false; StillDownOuRelachement(&p, &fin);) {
    int32_t dx = VersUnites(doc, p.h - depart.h), dy = VersUnites(doc, p.v - depart.v);
    // An axis measured from the right or bottom edge moves the other way.
    if (droite) dx = -dx;
    if (bas) dy = -dy;
    o = GetObjetGraphique(score, n);
    if (o == nullptr) return;
    Rect r = origine;
    if (bords == 0) {
      r.left = Court(r.left + dx);
      r.right = Court(r.right + dx);
      r.top = Court(r.top + dy);
      r.bottom = Court(r.bottom + dy);
    } else {
      // The minimum of 1 keeps the ratios below from dividing by zero on a flat frame.
      const int32_t w = std::max(origine.right - origine.left, 1), h = std::max(origine.bottom - origine.top, 1);
      int16_t b = bords;
      // Bits 1, 2, 4 and 8 are the left, top, right and bottom edges as seen on the page. On an
      // axis measured from the far edge, the stored left is the edge seen on the right, so the
      // bits of the pair are exchanged: grabbing 4 changes the stored left, with dx already
      // reversed.
      if (droite) b = static_cast<int16_t>((b & ~5) | ((b & 1) ? 4 : 0) | ((b & 4) ? 1 : 0));
      if (bas) b = static_cast<int16_t>((b & ~10) | ((b & 2) ? 8 : 0) | ((b & 8) ? 2 : 0));
      // The axis with the larger relative change sets the factor for both. A 200 x 100 frame whose
      // right edge moves by 50 has a ratio of 0.25 and becomes 250 x 125, while the edges that are
      // not held stay where they were or take up the new height.
      if (proportions) {
        const double rx = (b & 5) ? static_cast<double>((b & 1) ? -dx : dx) / w : 0.0;
        const double ry = (b & 10) ? static_cast<double>((b & 2) ? -dy : dy) / h : 0.0;
        const double k = std::fabs(rx) > std::fabs(ry) ? rx : ry;
        const int32_t nw = static_cast<int32_t>(std::lround(w * (1 + k))), nh = static_cast<int32_t>(std::lround(h * (1 + k)));
        if (b & 1) r.left = Court(origine.right - nw); else r.right = Court(origine.left + nw);
        if (b & 2) r.top = Court(origine.bottom - nh); else r.bottom = Court(origine.top + nh);
      } else {
        if (b & 1) r.left = Court(origine.left + dx);
        if (b & 4) r.right = Court(origine.right + dx);
        if (b & 2) r.top = Court(origine.top + dy);
        if (b & 8) r.bottom = Court(origine.bottom + dy);
      }
      // Never narrower or lower than 10 units.
      if (r.right < r.left + kTailleMin) {
        // The edge being dragged is pushed back, so the opposite one stays fixed.
        if (b & 1) r.left = Court(r.right - kTailleMin);
        else r.right = Court(r.left + kTailleMin);
      }
      if (r.bottom < r.top + kTailleMin) {
        if (b & 2) r.top = Court(r.bottom - kTailleMin);
        else r.bottom = Court(r.top + kTailleMin);
      }
    }
    // The frame is written into the object at each step and the document redrawn, so there is
    // nothing to commit at the end. The undo step must already have been taken by the caller.
    o->frame = r;
    RedessineDocument(doc);
  }
}

// Runs one numbered command on object n. The undo step is taken before the command, and undone
// again when the edit is refused or the duplicate cannot be made.
void Commande(DocumentPartition* doc, int32_t n, int32_t command) {
  PartitionHandle score = ScoreDe(doc);
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return;
  EngineRememberUndoStep(doc, 0, kEtapeObjet, 0);
  const int16_t w = static_cast<int16_t>(o->frame.right - o->frame.left), h = static_cast<int16_t>(o->frame.bottom - o->frame.top);
  const Rect& page = doc->printablePage;
  const double resolution = (doc->printResolution > 0 ? doc->printResolution : 72) * 0.39370078740157477;
  switch (command) {
    case 3: case 4: case 5: case 6: {
      static const int16_t kAngles[] = {0, 90, 180, -90};
      o->rotation = kAngles[command - 3];
      // The offscreen was made for the previous angle, so it is dropped and gets made again at the
      // next drawing.
      LibereOffscreenObjetGraphique(o);
      break;
    }
    // The offset is 0 in both cases; the anchor bit decides which edge it is measured from. The
    // vertical pair, 11 and 13, works the same way.
    case 8: case 10:
      o->frame.left = 0;
      o->frame.right = w;
      o->anchors = command == 8 ? (o->anchors & ~AncrageDroite) : (o->anchors | AncrageDroite);
      break;
    case 9:
      // The printable rectangle is in dots, and resolution is dots per centimetre. For a page from
      // 0 to 595 at 72 dots per inch, the width is about 2099 units; an object 200 wide goes at
      // (2099 - 200) / 2, rounded to 950, and ends at 1150.
      o->frame.left = Court(std::lround(((page.left + page.right) * 100 / resolution - w) / 2));
      o->frame.right = Court(o->frame.left + w);
      break;
    case 11: case 13:
      o->frame.top = 0;
      o->frame.bottom = h;
      o->anchors = command == 11 ? (o->anchors & ~AncrageBas) : (o->anchors | AncrageBas);
      break;
    case 12:
      o->frame.top = Court(std::lround(((page.top + page.bottom) * 100 / resolution - h) / 2));
      o->frame.bottom = Court(o->frame.top + h);
      break;
    case 15:
      // Kinds 0 and 1 open their own editor; the others have only the settings dialog.
      if (o->kind > 1) {
        ScoreSettingsDialog(doc, n, false);
      } else if (!EditeObjetGraphique(score, n, 0)) {
        EngineUndoLastStep(doc, 0);
      }
      break;
    case 17: {
      const int32_t copie = DupliqueObjetGraphique(score, n);
      if (copie < 0) EngineUndoLastStep(doc, 0);
      else SelectionneObjetGraphique(score, copie);
      break;
    }
    case 18:
      SupprimeObjetGraphique(score, n);
      break;
    default:
      break;
  }
  EngineActiveDocument(doc, nullptr);
  RedessineDocument(doc);
}

}  // namespace

// While this is on, objects with hiddenInPreviews are skipped by the drawing. The flag is shared
// by all documents, so whoever sets it for a preview has to clear it afterwards.
void SetRenduApercu(bool on) { gEtatObjetsPages.apercu = on; }
bool IsRenduApercu() { return gEtatObjetsPages.apercu; }

void PlaceObjetsGraphiquesPages(DocumentPartition* doc, const void*, const Rect* page, const Rect*) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || page == nullptr) return;
  const int32_t count = NbObjetsGraphiques(score);
  // Taken before any page is added. Objects of mode 7 count from the end of the music, and a count
  // that grew with the added pages would push them further each time.
  const int32_t P = NbEntreesMiseEnPage(score);
  for (int32_t n = 0; n < count; ++n) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
    if (o == nullptr || !IsObjetGraphiqueDansVue(doc, o)) continue;
    // The value -1 asks for no page. With P at 4, a mode 7 object numbered 1 wants index 5, so
    // pages are added until there are 6; a mode 0 object uses its number directly. A failed
    // addition ends the growth for that object.
    int64_t voulu = -1;
    if (o->pageMode == 7) voulu = static_cast<int64_t>(P) + o->pageNumber;
    else if (o->pageMode == 0) voulu = o->pageNumber;
    // A page number beyond any page a score can have is not grown to.
    voulu = std::min<int64_t>(voulu, 32767);
    while (voulu >= 0 && NbEntreesMiseEnPage(score) <= voulu)
      if (AjoutePageMiseEnPage(score, nullptr, nullptr) < 0) break;
  }
  // Behind the music the objects come first on each page, the last one first: each is put
  // after those already there rather than in front of all (no shift of the page per object).
  std::vector<int32_t> places;
  for (int32_t n = count - 1; n >= 0; --n) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
    if (o != nullptr && o->behindMusic) Entre(doc, page, n, P, false, &places);
  }
  // Going down through the numbers while adding at the end leaves object 0 last on its page, the
  // same relative order as among the objects behind the music.
  for (int32_t n = count - 1; n >= 0; --n) {
    const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
    if (o != nullptr && !o->behindMusic) Entre(doc, page, n, P, true, &places);
  }
}

void DessineObjetGraphiquePage(DocumentPartition* doc, int32_t page, void*, const ItemMiseEnPage* item) {
  PartitionHandle score = ScoreDe(doc);
  if (item == nullptr || item->kind != 8) return;
  const ObjetGraphiquePage* o = GetObjetGraphique(score, item->index);
  // This return comes before the colour and pen are saved, so an object hidden in previews leaves
  // the port untouched.
  if (o == nullptr || (gEtatObjetsPages.apercu && o->hiddenInPreviews)) return;
  ObjetGraphiquePage* objet = GetObjetGraphique(score, item->index);
  const Rect R = item->frame;
  RGBColor avant{};
  GetForeColor(&avant);
  PenState pen{};
  GetPenState(&pen);
  if (o->kind == ObjetTexte) DessineTexte(doc, page, o, &R);
  else if (o->kind == ObjetImage || o->kind == ObjetExtrait) DessineImage(doc, objet, &R);
  else DessineForme(o, &R);
  // Looked up again so that a pointer from before the drawing is not relied on; the object may
  // then be null, which skips the frames.
  o = GetObjetGraphique(score, item->index);
  if (o != nullptr && doc->showGraphicFrames && !doc->hideGraphicFrames) {
    CadreCouleur(&R, 0, 65535, 0);
    // A state of 0 means no link and no icon. Others pick the picture by number, state 1 giving
    // 327, in a 32 x 32 square set 2 inside the frame's corner.
    if (const int32_t etat = EtatLienObjetGraphique(score, item->index); etat != 0) {
      const Rect icone{Court(R.top + 2), Court(R.left + 2), Court(R.top + 34), Court(R.left + 34)};
      DessinePictureEchelle(&icone, static_cast<int16_t>(326 + etat), 100);
    }
    o = GetObjetGraphique(score, item->index);
  }
  // Drawn last on the same outline, so red covers the green frame when both apply.
  if (o != nullptr && o->selected) CadreCouleur(&R, 65535, 0, 0);
  SetPenState(&pen);
  RGBForeColor(&avant);
}

// Answers -1 outside the widened frame, 0 in the middle, otherwise the sum of the edge bits. For a
// frame from 100 to 200 both ways, a point at h 197, v 103 gives 4 + 2 = 6. On a frame too small
// to separate two opposite edges, left and top win.
int16_t CodeBordsCadre(const Rect* frame, Point p) {
  if (frame == nullptr) return -1;
  Rect large = *frame;
  InsetRect(&large, -kTolerance, -kTolerance);
  if (!PtInRect(p, &large)) return -1;
  int16_t code = 0;
  if (std::abs(p.h - frame->left) <= kTolerance) code |= 1;
  else if (std::abs(p.h - frame->right) <= kTolerance) code |= 4;
  if (std::abs(p.v - frame->top) <= kTolerance) code |= 2;
  else if (std::abs(p.v - frame->bottom) <= kTolerance) code |= 8;
  return code;
}

// The answer is the item's position among the items received, not the object's number. The edge is
// written only when something is hit.
int32_t GetPoigneeObjetGraphique(DocumentPartition*, Point point, int16_t* edge) {
  int32_t index = -1;
  const ItemMiseEnPage* it = ItemAuPoint(point, &index);
  if (it == nullptr) return -1;
  const int16_t code = CodeBordsCadre(&it->frame, DetourneRotation(it, point));
  if (code < 0) return -1;
  if (edge) *edge = code;
  return index;
}

void ClicObjetGraphique(DocumentPartition* doc, int32_t flags, const ItemMiseEnPage* item, Point click) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr) return;
  // With this flag the item passed in is ignored and the one under the click is used.
  if (flags & 0x8000) item = ItemAuPoint(click, nullptr);
  if (item == nullptr || item->kind != 8) return;
  const int32_t n = item->index;
  const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) return;
  const uint16_t modifiers = GetCurrentKeyModifiers();
  const bool texteOuImage = EstTexteOuImage(o);
  // From here one number drives the rest: negative gives up, 0 acts on the object with the mouse,
  // 1 opens the settings, 3 and above go to Commande. A 2 changes nothing but still activates the
  // document.
  int32_t commande = 0;
  if (texteOuImage) {
    commande = AskYesNoPopup(0);
  } else if (modifiers & shiftKey) {
    commande = PopupChaines(1029, click, nullptr, 0) == 1 ? 1 : -1;
  } else {
    commande = GetExtraClicks();
  }
  if (commande < 0) return;
  if (commande == 1) {
    ScoreSettingsDialog(doc, n, false);
  } else if (commande >= 3) {
    // Commande takes its own undo step and activates the document itself, hence the early return.
    Commande(doc, n, commande);
    return;
  } else if (commande == 0) {
    // Taken before the tracking loop starts, so the whole drag is undone in one step.
    EngineRememberUndoStep(doc, 0, kEtapeObjet, 0);
    if (ModePaletteEdition == 2) {
      SupprimeObjetGraphique(score, n);
      RedessineDocument(doc);
    } else if (texteOuImage && (modifiers & optionKey)) {
      ObjetGraphiquePage* t = GetObjetGraphique(score, n);
      int16_t angle = t->rotation;
      Rect r = item->frame;
      // The frame passed is a local copy: only the angle is written back, and only if it differs,
      // which spares the offscreen when nothing turned.
      DeplacePoignee(doc, &r, &angle, nullptr, nullptr, 360);
      if ((t = GetObjetGraphique(score, n)) != nullptr && t->rotation != angle) {
        t->rotation = angle;
        LibereOffscreenObjetGraphique(t);  // the image is turned when it is made
      }
    } else {
      // A point turned back may fall outside the upright frame and give -1; that is treated as 0
      // and moves the whole object. Shift keeps the proportions, and only when an edge is held.
      const int16_t bords = std::max<int16_t>(CodeBordsCadre(&item->frame, DetourneRotation(item, click)), 0);
      const char* texte = TexteObjet(o);
      // A "$W" web address is followed; a locked object never moves.
      if (!OuvreLienTexte(texte) && !o->locked) SuitSouris(doc, n, bords, click, bords != 0 && (modifiers & shiftKey));
    }
  }
  EngineActiveDocument(doc, nullptr);
}

// Adds an object where the mouse was clicked and opens its settings at once. The answer is the
// object's kind as it stands after the dialog, or the kind asked for when the object could not be
// made or the dialog was cancelled.
int32_t InsereObjetGraphiqueAuClic(DocumentPartition* doc, int32_t kind, Point click) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr) return kind;
  EngineRememberUndoStep(doc, 0, kEtapeInsertion, 0);
  const int32_t n = AjouteObjetGraphique(doc, kind);
  ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  if (o == nullptr) {
    EngineUndoLastStep(doc, 0);
    return kind;
  }
  const int16_t x = Court(VersUnites(doc, click.h)), y = Court(VersUnites(doc, click.v));
  // The click becomes the top-left corner of a 20 mm square. Near the coordinate limit the far
  // corner is clamped, which makes the object smaller rather than turning its frame inside out.
  o->frame = Rect{y, x, Court(y + kTailleInsertion), Court(x + kTailleInsertion)};
  o->pageNumber = 0;
  // A view's own object carries the view's id (not its index).
  o->viewId = doc->views != nullptr && doc->currentView >= 0 ? GetIdVueCourante(doc) : 0;
  if (!ScoreSettingsDialog(doc, n, true)) {
    EngineUndoLastStep(doc, 0);
    SupprimeObjetGraphique(score, n);
    RedessineDocument(doc);
    return kind;
  }
  // Fetched again after the dialog, where the object's kind may have changed.
  o = GetObjetGraphique(score, n);
  RedessineDocument(doc);
  return o != nullptr ? o->kind : kind;
}

// Works on the items last received from the layout, so an object not placed there is not found,
// and one shown on several pages gives the first.
bool ChercheObjetGraphiqueDansPages(PartitionHandle, int32_t n, int32_t* page, int32_t* item) {
  int32_t e = -1, i = -1;
  if (ItemDeObjet(n, &e, &i) == nullptr) return false;
  if (page) *page = e;
  if (item) *item = i;
  return true;
}

void BasculeCadresObjetsGraphiques(DocumentPartition* doc) {
  if (doc == nullptr) return;
  // This only hides or restores: the drawing also needs showGraphicFrames, so with that off the
  // switch has no visible effect.
  doc->hideGraphicFrames = doc->hideGraphicFrames ? 0 : 1;
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

void SetModeAffichageObjetsGraphiques(DocumentPartition* doc, int32_t mode) {
  // Modes outside 0 to 3 are ignored before the narrowing to 8 bits, where 256 would otherwise
  // become 0.
  if (doc == nullptr || mode < 0 || mode > 3) return;
  doc->pageSelection = static_cast<uint8_t>(mode);
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}
