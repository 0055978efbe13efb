/*
 * Paints backgrounds and simple decorations: plain colours, veils, gradients, frames, repeated
 * patterns and pictures. A document's background goes from PeintFondDocument to RemplitFond, which
 * tiles the document's own picture when there is one and else the pattern or picture of the
 * preference's id. The group's first pane owns the document's picture and the offscreen made from
 * it; LibereFondDocument frees the two together, so that a new picture never meets the old
 * offscreen. Preference patterns and pictures sit in caches shared by all documents.
 */
#include "engine/drawing/Fonds.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/FichiersImages.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Document.h"

#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/prefs/PrefsGenerales.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeButtons.h"
#include "toolkit/themes/IxelThemeFrames.h"

namespace {

constexpr int16_t kPinceauFondDialogue = 1;
constexpr int16_t kModeOuMotif = 9;
constexpr int16_t kModeCopieMotif = 8;
constexpr int16_t kModeMelange = 32;
constexpr int32_t kCachePictures = 16;

// Stays across resets: the background pattern and pictures, loaded once and shared by ports.
int16_t gIdMotif = 0;
// Belongs to gIdMotif. Null after a failed load too, and it then stays null until another id is
// asked for.
PixPatHandle gMotif = nullptr;

// id 0 marks a free entry. An id with a null port is a picture that could not be prepared; keeping
// it avoids a new attempt at each paint.
struct EntreeCacheFond {
  PortRecord* port;
  int16_t id;
};
// Stays across resets: pictures loaded once, shared by ports.
EntreeCacheFond gCachePicturesFond[kCachePictures] = {};

void PeintMelange(const Rect* r, const RGBColor* fore, const RGBColor* op) {
  DrawingState etat;
  SaveDrawingState(&etat);
  // In blend mode the op colour gives, channel by channel, the weight of the painted colour
  // against what is already there: 0 keeps the old pixel, 65535 replaces it.
  OpColor(op);
  RGBForeColor(fore);
  PenMode(kModeMelange);
  PenPat(gPatBlack);
  PaintRect(r);
  RestoreDrawingState(&etat);
}

void PeintGris(const Rect* r, const RGBColor* fore) {
  PenState pen;
  GetPenState(&pen);
  RGBColor f, b;
  GetForeColor(&f);
  GetBackColor(&b);
  // Only the set dots of the gray pattern take the colour and the pixels between them stay, so the
  // content shows through the veil.
  PenPat(gPatGray);
  PenMode(kModeOuMotif);
  RGBColor blanc{65535, 65535, 65535};
  RGBForeColor(fore);
  RGBBackColor(&blanc);
  PaintRect(r);
  SetPenState(&pen);
  RGBForeColor(&f);
  RGBBackColor(&b);
}

// Clips to r within the clip in force: a fill keeps to the caller's update.
void ClipDansClip(const Rect* r) {
  RgnHandle dedans = NewRgn();
  RgnHandle rect = NewRgn();
  if (dedans != nullptr && rect != nullptr) {
    // dedans first receives the clip in force and is then cut down to r in place. The narrowed
    // clip stays on the port, so the caller must have saved the earlier one.
    GetClip(dedans);
    RectRgn(rect, r);
    SectRgn(dedans, rect, dedans);
    SetClip(dedans);
  } else {
    // Without memory for the regions, r alone becomes the clip.
    ClipRect(r);
  }
  if (rect != nullptr) DisposeRgn(rect);
  if (dedans != nullptr) DisposeRgn(dedans);
}

// Copies the offscreen again and again over r, its tiles anchored at (x, y).
void PaveDepuis(PortRecord* tuile, int16_t x, int16_t y, const Rect* r) {
  Rect t;
  GetPortBoundsRect(tuile, &t);
  int32_t w = t.right - t.left, h = t.bottom - t.top;
  // Guards the divisions below and the loops, which would not advance with an empty tile.
  if (w <= 0 || h <= 0) return;
  // Finds the last tile edge at or before the rect's corner. With x 10, w 100 and left 250, 10 + 2
  // * 100 = 210. Division rounds towards zero, so a left of -50 gives 10, which lies too far
  // right, and the next line brings it to -90.
  int32_t x0 = x + ((r->left - x) / w) * w, y0 = y + ((r->top - y) / h) * h;
  if (x0 > r->left) x0 -= w;
  if (y0 > r->top) y0 -= h;
  for (int32_t v = y0; v < r->bottom; v += h)
    for (int32_t u = x0; u < r->right; u += w) {
      // Tiles are drawn whole and may run past r on each side, so the clip set by PaveDansRect is
      // what holds them inside.
      Rect d{static_cast<int16_t>(v), static_cast<int16_t>(u), static_cast<int16_t>(v + h),
             static_cast<int16_t>(u + w)};
      CopyBitsAlpha(tuile, &t, &d, 0);
    }
}

// The same inside r alone, the clip restored after.
void PaveDansRect(PortRecord* tuile, int16_t x, int16_t y, const Rect* r) {
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  ClipDansClip(r);
  PaveDepuis(tuile, x, y, r);
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
}

// Draws two joined segments through three points in one palette colour, and leaves that colour on
// the port.
void TraitCouleur(int16_t entree, int16_t h1, int16_t v1, int16_t h2, int16_t v2, int16_t h3, int16_t v3) {
  PaletteForeColor(entree);
  MoveTo(h1, v1);
  LineTo(h2, v2);
  LineTo(h3, v3);
}

}  // namespace

// Neither pointer is tested here; callers check r first.
void EffaceAvec(const Rect* r, const RGBColor* c) {
  RGBColor garde;
  GetBackColor(&garde);
  RGBBackColor(c);
  EraseRect(r);
  RGBBackColor(&garde);
}

void EffaceRectBlanc(const Rect* r) { EffaceRectCouleur(r, 65535, 65535, 65535); }

void EffaceRectCouleur(const Rect* r, uint16_t red, uint16_t green, uint16_t blue) {
  if (r == nullptr) return;
  RGBColor c{red, green, blue};
  EffaceAvec(r, &c);
}

void MetFondDialogue() { IxelSetThemeBackground(kPinceauFondDialogue, 32, true); }

void EffaceRectFondDialogue(const Rect* r) {
  if (r == nullptr) return;
  RGBColor garde;
  GetBackColor(&garde);
  MetFondDialogue();
  EraseRect(r);
  RGBBackColor(&garde);
}

void EffaceRectFondDialogueBis(const Rect* r) { EffaceRectFondDialogue(r); }

void GriseRect(const Rect* r) {
  if (r == nullptr) return;
  RGBColor blanc{65535, 65535, 65535};
  PeintGris(r, &blanc);
}

void GriseRectFond(const Rect* r) {
  if (r == nullptr) return;
  // The veil takes the paper's colour, black in dark mode, so the area fades into the page in both
  // modes.
  RGBColor papier = IsDarkMode() ? RGBColor{0, 0, 0} : RGBColor{65535, 65535, 65535};
  PeintGris(r, &papier);
}

void EclaircitRect(const Rect* r, const RGBColor* weight) {
  if (r == nullptr || weight == nullptr) return;
  RGBColor blanc{65535, 65535, 65535};
  // White is the paint and the caller's colour its weight, so 0 leaves a channel alone and 65535
  // turns it fully white.
  PeintMelange(r, &blanc, weight);
}

void TeinteRect(const Rect* r, const RGBColor* colour) {
  if (r == nullptr || colour == nullptr) return;
  // Weighting the colour by its own complement tints without hiding dark content. For yellow
  // (65535, 65535, 0), red and green have weight 0 and stay, while blue has full weight and drops
  // to 0: white paper turns yellow and black text stays black.
  RGBColor complement{static_cast<uint16_t>(65535 - colour->red), static_cast<uint16_t>(65535 - colour->green),
                      static_cast<uint16_t>(65535 - colour->blue)};
  PeintMelange(r, colour, &complement);
}

void TeinteRectSurlignage(const Rect* r) {
  RGBColor c;
  // A null rect is left for TeinteRect to refuse, here and in TeinteRectPacked.
  GetCouleurSurlignage(&c);
  TeinteRect(r, &c);
}

void TeinteRectPacked(const Rect* r, uint32_t packed) {
  RGBColor c;
  ExpandRGB24(packed, &c);
  TeinteRect(r, &c);
}

void RemplitRectMotif(int16_t x, int16_t y, const Rect* r, int16_t patternId) {
  if (r == nullptr) return;
  // A single pattern is kept, so alternating between two ids reloads on each change. The id is
  // stored even when loading fails, and later calls with it go straight to the white fill.
  if (patternId != gIdMotif) {
    if (gMotif != nullptr) DisposePixPat(gMotif);
    gMotif = GetPixPat(patternId);
    gIdMotif = patternId;
  }
  if (gMotif == nullptr) {
    EffaceRectBlanc(r);
    return;
  }
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  // Moving the origin shifts the pattern so that it follows (x, y). For x = 70 the origin becomes
  // -6 and pixel 70 gets coordinate 64, a pattern edge. The rect moves by the same -6 and so
  // covers the same pixels as before.
  int16_t dh = static_cast<int16_t>(-(x % 64)), dv = static_cast<int16_t>(-(y % 64));
  SetOrigin(dh, dv);
  Rect deplace = *r;
  OffsetRect(&deplace, dh, dv);
  ClipDansClip(&deplace);
  PenPixPat(gMotif);
  PenMode(kModeCopieMotif);
  PaintRect(&deplace);
  PenPat(gPatBlack);
  // The origin is set to (0, 0), not to a saved value, so the port must come in with its origin
  // there. The clip goes back after it because it was read under that origin.
  SetOrigin(0, 0);
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
}

// Returns the cached offscreen it tiled, or null when it erased to white. The cache keeps
// ownership: the caller must not dispose the port, and a later load may free it. The port's
// colours are changed and not put back; RemplitFond restores them for its callers.
PortRecord* RemplitMotifPicture(int16_t pictureId, int16_t x, int16_t y, const Rect* r) {
  if (r == nullptr) return nullptr;
  RGBColor blanc{65535, 65535, 65535};
  // Handled before the search, since id 0 would match a free entry.
  if (pictureId == 0) {
    RGBBackColor(&blanc);
    EraseRect(r);
    return nullptr;
  }
  int32_t n = 0;
  while (n < kCachePictures && gCachePicturesFond[n].id != pictureId) n++;
  if (n == kCachePictures) {
    // The oldest loaded picture leaves, whatever was used last.
    if (gCachePicturesFond[kCachePictures - 1].port != nullptr)
      DisposePort(gCachePicturesFond[kCachePictures - 1].port);
    // Entries move down by one and the new one takes place 0. A hit does not reorder anything, so
    // entries leave in the order they were loaded.
    for (int32_t i = kCachePictures - 1; i > 0; i--) gCachePicturesFond[i] = gCachePicturesFond[i - 1];
    // Recorded before loading, so that a failure leaves the id with a null port.
    gCachePicturesFond[0] = EntreeCacheFond{nullptr, pictureId};
    n = 0;
    PicHandle pic = GetPicture(pictureId);
    if (pic != nullptr) {
      Rect cadre;
      GetPictureFrame(pic, &cadre);
      int16_t w = static_cast<int16_t>(cadre.right - cadre.left), h = static_cast<int16_t>(cadre.bottom - cadre.top);
      // The offscreen holds 4 by 4 copies: a picture of 100 by 80 makes a tile of 400 by 320, and
      // filling a page takes far fewer copies. The limit of 2048 keeps the largest edge, 8192,
      // within 16-bit coordinates.
      PortRecord* p = w > 0 && h > 0 && w <= 2048 && h <= 2048 ? NewOffscreenPortDisplayScale(4 * w, 4 * h, 32) : nullptr;
      if (p != nullptr) {
        GrafPtr garde = nullptr;
        GetPort(&garde);
        SetPort(p);
        for (int16_t j = 0; j < 4; j++)
          for (int16_t i = 0; i < 4; i++) {
            Rect c{static_cast<int16_t>(j * h), static_cast<int16_t>(i * w), static_cast<int16_t>((j + 1) * h),
                   static_cast<int16_t>((i + 1) * w)};
            DrawPicture(pic, &c);
          }
        SetPort(garde);
        gCachePicturesFond[0].port = p;
      }
      // The offscreen now has the pixels, so the resource is no longer needed.
      ReleaseResource(pic);
    }
  }
  PortRecord* p = gCachePicturesFond[n].port;
  if (p == nullptr) {
    RGBBackColor(&blanc);
    EraseRect(r);
    return nullptr;
  }
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  PaveDansRect(p, x, y, r);
  return p;
}

// Place 0 is the picture loaded last. An index out of range gives 0, the same as a free entry.
int16_t GetIdCachePictureFond(int16_t n) {
  return n >= 0 && n < kCachePictures ? gCachePicturesFond[n].id : 0;
}

// Returns a port only when the document or caller's own picture was tiled; it is the one in slot
// and belongs to the slot's owner. The other cases return null. The port's colours are the same
// after the call as before.
PortRecord* RemplitFond(bool enabled, ObjetGraphique* picture, PortRecord** slot, int16_t patternId,
                        const RGBColor* colour, int16_t x, int16_t y, const Rect* r) {
  if (r == nullptr) return nullptr;
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  PortRecord* fait = nullptr;
  if (!enabled) {
    // Without a colour the erase uses the background colour already on the port.
    if (colour != nullptr) RGBBackColor(colour);
    EraseRect(r);
  } else if (picture != nullptr && (picture->donnees != nullptr || picture->resource != 0)) {
    // The offscreen is made on the first paint and reused afterwards, so whoever changes the
    // picture must dispose the port and clear the slot.
    if (slot != nullptr && *slot == nullptr) {
      // The picture at its natural size, once.
      Rect taille{};
      GetImageObjetGraphique(picture, &taille);
      // A picture over 4096 in either direction gets no offscreen; the rect is then erased with
      // the current background colour.
      PortRecord* p = taille.right > 0 && taille.bottom > 0 && taille.right <= 4096 && taille.bottom <= 4096
                          ? NewOffscreenPortDisplayScale(taille.right, taille.bottom, 32)
                          : nullptr;
      if (p != nullptr) {
        GrafPtr garde = nullptr;
        GetPort(&garde);
        SetPort(p);
        // White lies under the picture so that parts it does not cover have a defined colour.
        BackColor(kWhiteColor);
        EraseRect(&taille);
        DessineObjetGraphique(&taille, picture);
        SetPort(garde);
        *slot = p;
      }
    }
    fait = slot != nullptr ? *slot : nullptr;
    if (fait != nullptr) {
      PaveDansRect(fait, x, y, r);
    } else {
      EraseRect(r);
    }
  } else if (patternId < 2000) {
    RemplitRectMotif(x, y, r, patternId);
  } else {
    RemplitMotifPicture(patternId, x, y, r);
  }
  RGBForeColor(&fore);
  RGBBackColor(&back);
  return fait;
}

namespace {
DocumentPartition* PremierPanneau(DocumentPartition* pane) {
  // A pane outside a group is its own head, and null stays null. Picture and offscreen are kept on
  // the head alone, so the panes of a group share them.
  return pane != nullptr && pane->groupHead != nullptr ? pane->groupHead : pane;
}

// The picture the document file keeps, made the first pane's picture the first time it is drawn.
void PrepareFondFichier(DocumentPartition* tete) {
  // Does nothing once the pane has a picture, so it can be called at each paint. A format of 0
  // means the file keeps none.
  if (tete == nullptr || tete->objetFond != nullptr || tete->fichier.backgroundPicture == nullptr ||
      tete->fichier.backgroundFormat <= 0)
    return;
  auto* o = static_cast<ObjetGraphique*>(static_cast<void*>(IxelNewPtrClear(sizeof(ObjetGraphique), FourCC("fond"))));
  if (o == nullptr) return;
  o->kind = tete->fichier.backgroundFormat;
  // A separate copy, because LibereFondDocument frees this handle while the file's own must
  // survive.
  o->donnees = IxelHandToHand(tete->fichier.backgroundPicture, FourCC("fond"));
  if (o->donnees == nullptr) {
    IxelDisposePtr(reinterpret_cast<Ptr>(o));
    return;
  }
  tete->objetFond = o;
}
}  // namespace

// The document's own picture first, else the preference's pattern or picture.
void PeintFondDocument(DocumentPartition* pane, int16_t x, int16_t y, const Rect* r) {
  if (r == nullptr) return;
  DocumentPartition* tete = PremierPanneau(pane);
  RGBColor fore, back;
  GetForeColor(&fore);
  GetBackColor(&back);
  int16_t id = IdPictFondDocument();
  // The document's own picture also depends on this id: when it is 0 or less, just the page colour
  // is painted, even if the file holds a picture.
  if (id <= 0) {
    RGBColor page;
    GetCouleurPage(&page);
    RGBBackColor(&page);
    EraseRect(r);
  } else {
    // Without a picture of its own the id's pattern or picture.
    PrepareFondFichier(tete);
    RemplitFond(true, tete != nullptr ? tete->objetFond : nullptr, tete != nullptr ? &tete->portFondDocument : nullptr,
                id, nullptr, x, y, r);
  }
  RGBForeColor(&fore);
  RGBBackColor(&back);
}

bool ChoisitFondDocument(DocumentPartition* pane) {
  DocumentPartition* tete = PremierPanneau(pane);
  if (tete == nullptr) return false;
  // The choice is read into a new zeroed record, so a cancelled dialog or an unreadable file
  // leaves the present background untouched.
  ObjetGraphique* choisi = static_cast<ObjetGraphique*>(static_cast<void*>(IxelNewPtrClear(sizeof(ObjetGraphique), FourCC("fond"))));
  if (choisi == nullptr) return false;
  if (!ChoisitImageFichier(choisi)) {
    IxelDisposePtr(reinterpret_cast<Ptr>(choisi));
    return false;
  }
  // Has to come before the new picture is attached: it also drops the offscreen, which RemplitFond
  // would otherwise go on tiling with the old image.
  LibereFondDocument(tete);
  tete->objetFond = choisi;
  // The file keeps the picture's bytes and format.
  IxelDisposeHandle(tete->fichier.backgroundPicture);
  tete->fichier.backgroundPicture = IxelHandToHand(choisi->donnees, FourCC("fond"));
  // If the copy failed, the format becomes 0 so that the file never claims a picture it lacks.
  tete->fichier.backgroundFormat = tete->fichier.backgroundPicture != nullptr ? choisi->kind : 0;
  // Every pane of the group draws again, and the document is made active once more.
  for (DocumentPartition* d = tete; d != nullptr; d = d->nextInGroup) InvalideZonePartition(d, 15);
  EngineActiveDocument(tete, nullptr);
  return true;
}

// Frees what is used for drawing and leaves the picture in fichier alone, so the next paint can
// rebuild it through PrepareFondFichier. The fields are cleared, which makes a second call
// harmless.
void LibereFondDocument(DocumentPartition* pane) {
  DocumentPartition* tete = PremierPanneau(pane);
  if (tete == nullptr) return;
  if (tete->objetFond != nullptr) {
    tete->objetFond->donnees = IxelDisposeHandle(tete->objetFond->donnees);
    LibereOffscreen(&tete->objetFond->dessinCache);
    IxelDisposePtr(reinterpret_cast<Ptr>(tete->objetFond));
    tete->objetFond = nullptr;
  }
  if (tete->portFondDocument != nullptr) {
    DisposePort(tete->portFondDocument);
    tete->portFondDocument = nullptr;
  }
}

void SupprimeFondDocument(DocumentPartition* pane) {
  DocumentPartition* tete = PremierPanneau(pane);
  if (tete == nullptr) return;
  LibereFondDocument(tete);
  // The file's copy must go too, or PrepareFondFichier would bring the picture back at the next
  // paint.
  tete->fichier.backgroundPicture = IxelDisposeHandle(tete->fichier.backgroundPicture);
  tete->fichier.backgroundFormat = 0;
  for (DocumentPartition* d = tete; d != nullptr; d = d->nextInGroup) InvalideZonePartition(d, 15);
  EngineActiveDocument(tete, nullptr);
}

void RemplitFondDocument(DocumentPartition* pane, int16_t x, int16_t y, const Rect* r) {
  if (r == nullptr) return;
  // With a null pane the page colour is used whatever the id, whereas PeintFondDocument would
  // paint the id's pattern or picture.
  if (pane != nullptr && IdPictFondDocument() > 0) {
    PeintFondDocument(pane, x, y, r);
    return;
  }
  RGBColor page;
  GetCouleurPage(&page);
  EffaceAvec(r, &page);
}

void DegradeHorizontal(const Rect* r, const RGBColor* left, const RGBColor* right) {
  if (r == nullptr || left == nullptr || right == nullptr) return;
  int32_t w = r->right - r->left;
  if (w <= 0) return;
  PenSize(1, 1);
  float c[3] = {float(left->red), float(left->green), float(left->blue)};
  // The step is the difference over the width, so the last column stops one step short of the
  // right colour: from 0 to 65535 over 4 columns the values are 0, 16383, 32767 and 49151.
  // Differences are signed, so a channel may also fall.
  const float pas[3] = {float(right->red - left->red) / w, float(right->green - left->green) / w,
                        float(right->blue - left->blue) / w};
  for (int32_t i = 0; i < w; i++) {
    RGBColor k{static_cast<uint16_t>(static_cast<int32_t>(c[0])), static_cast<uint16_t>(static_cast<int32_t>(c[1])),
               static_cast<uint16_t>(static_cast<int32_t>(c[2]))};
    RGBForeColor(&k);
    int16_t h = static_cast<int16_t>(r->left + i);
    MoveTo(h, r->top);
    // LineTo draws its end point, hence the - 1 to stay inside the rect.
    LineTo(h, static_cast<int16_t>(r->bottom - 1));
    for (int j = 0; j < 3; j++) c[j] += pas[j];
  }
}

void DessineCadre3D(const Rect* R, bool inset) {
  if (R == nullptr) return;
  RGBColor garde;
  GetBackColor(&garde);
  BackPat(gPatWhite);
  PenSize(1, 1);
  if (inset) {
    PaletteBackColor(247);
    Rect dedans = *R;
    InsetRect(&dedans, 2, 2);
    EraseRect(&dedans);
  }
  // r and b are the last pixels inside the rect. For a rect from 0 to 10 the outer frame lies on 0
  // and 9 and the inner one on 1 and 8, which leaves the interior from 2 that the inset fill
  // covers.
  int16_t l = R->left, t = R->top, r = static_cast<int16_t>(R->right - 1), b = static_cast<int16_t>(R->bottom - 1);
  TraitCouleur(255, l, b, l, t, r, t);
  // Starts one pixel down and ends one pixel in, so the top right and bottom left corners keep the
  // colour of the first stroke.
  TraitCouleur(251, r, static_cast<int16_t>(t + 1), r, b, static_cast<int16_t>(l + 1), b);
  TraitCouleur(246, static_cast<int16_t>(l + 1), static_cast<int16_t>(b - 1), static_cast<int16_t>(l + 1),
               static_cast<int16_t>(t + 1), static_cast<int16_t>(r - 1), static_cast<int16_t>(t + 1));
  TraitCouleur(249, static_cast<int16_t>(r - 1), static_cast<int16_t>(t + 2), static_cast<int16_t>(r - 1),
               static_cast<int16_t>(b - 1), static_cast<int16_t>(l + 2), static_cast<int16_t>(b - 1));
  // The foreground ends up black whatever it was before; the background colour is the caller's
  // again.
  ForeColor(kBlackColor);
  RGBBackColor(&garde);
}

void DessinePlacard(const Rect* r) {
  if (r == nullptr) return;
  ThemeButtonState etat{0, 0, 128};
  DrawThemeButtonWithState(r, 8, &etat, nullptr, nullptr);
}

void DessinePlacardFond(const Rect* r) {
  if (r == nullptr) return;
  if (IsDarkMode())
    EffaceRectCouleur(r, 32768, 32768, 32768);
  else
    DessinePlacard(r);
}

void DessineFlecheBas(const Rect* r) {
  if (r == nullptr) return;
  // Centres a picture 8 wide and 11 high, 4 pixels above the bottom: for left 0, right 21 and
  // bottom 30 it spans 6 to 14 across and 15 to 26 down.
  int16_t gauche = static_cast<int16_t>((r->left + r->right - 8) / 2);
  Rect f{static_cast<int16_t>(r->bottom - 15), gauche, static_cast<int16_t>(r->bottom - 4),
         static_cast<int16_t>(gauche + 8)};
  DessinePicture(&f, 120, true);
}

void CouleurPaletteOption(int16_t n, OptionCouleur* option) {
  if (option == nullptr) return;
  // The option is switched on along with its colour, whatever its earlier state.
  option->enabled = 1;
  GetPaletteColor(n, &option->color);
}
