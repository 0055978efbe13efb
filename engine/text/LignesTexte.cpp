/*
 * Places, measures, draws and hit-tests the two text lines of a staff, lyrics and chord names. A
 * text is cut into syllables at separators, each separator moving the pen to the next note of the
 * measure, while a hyphen or extender waits until the next syllable shows where it ends. Row
 * heights are in document units and are converted at the current zoom. Drawing and clicks both
 * start from the line's origin plus 2 units, so a change to that sum must be made on both sides.
 * Headers record their rectangle when drawn, and later clicks read it.
 */
#include "engine/text/LignesTexte.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/drawing/Offscreens.h"
#include "engine/text/DessinTextes.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/ReglagesGravure.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/language/Messages.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMesure.h"
#include "engine/layout/Miroir.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/DessinPortees.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// Narrows to the 16-bit coordinates of the drawing calls; a value outside -32768..32767 wraps, it
// is not clamped.
int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// Null for a null staff as well as for a staff without that line, so callers test one result. Kind
// 1 is the lyrics line, kind 2 the chord names.
LigneTextePortee* Ligne(PorteeHandle staff, int32_t kind) {
  return staff != nullptr ? GetSousRecordPortee(staff, kind) : nullptr;
}

int32_t HautEcranPortee(PorteeHandle staff) { return (*staff)->frame.top; }

// One text line being drawn: pen, pending connector and the accumulation buffer.
struct EtatLigne {
  // Bytes not drawn yet; VideTexteLigne draws them at the pen and empties the buffer.
  std::string tampon;
  bool utf8 = false;
  bool vertical = false;
  Point plumeApresTexte{};
};

// Vertical text: one character after the other, each a line height apart (UTF-8
// characters other than blanks turned a quarter and lowered by half their width).
void DessineTexteVertical(const EtatLigne& e) {
  FontInfo fi{};
  GetFontInfo(&fi);
  PortRecord* port = CurrentPort();
  Point start;
  GetPen(&start);
  float x = start.h;
  const char* t = e.tampon.c_str();
  int32_t n = static_cast<int32_t>(e.tampon.size());
  for (int32_t i = 0; i < n;) {
    int32_t next = e.utf8 ? UTF8NextCharOffset(t, i, n) : i + 1;
    // Forces at least one byte of progress, without which a bad offset would keep the loop on the
    // same character.
    if (next <= i) next = i + 1;
    // Single-byte characters stay upright and each take a full line height, blanks included; in
    // UTF-8 text a blank advances by its own width instead.
    if (!e.utf8) {
      MoveTo(S16(static_cast<int32_t>(x)), start.v);
      IxelDrawText(t, S16(i), 1);
      x += fi.ascent + fi.descent + fi.leading;
    } else if (t[i] == ' ') {
      x += MeasureTextInPort(port, t, i, 1);
    } else {
      float w = MeasureTextInPort(port, t, i, next - i);
      MoveTo(S16(static_cast<int32_t>(x)), S16(start.v + static_cast<int32_t>(w / 2)));
      DrawTextInPort(port, t, i, next - i, 90);
      x += fi.ascent + fi.descent + fi.leading;
    }
    i = next;
  }
  // The pen ends after the last character but on the starting row, because the next flush of the
  // buffer starts from the pen.
  MoveTo(S16(static_cast<int32_t>(x)), start.v);
}

// Vertical drawing takes precedence over UTF-8, and UTF-8 over single bytes. An empty buffer
// returns before anything is drawn or the pen is read, so a repeated call changes nothing.
void VideTexteLigne(EtatLigne& e) {
  if (e.tampon.empty()) return;
  if (e.vertical)
    DessineTexteVertical(e);
  else if (e.utf8)
    DrawTextInPort(CurrentPort(), e.tampon.c_str(), 0, static_cast<int32_t>(e.tampon.size()), 0);
  else
    IxelDrawText(e.tampon.c_str(), 0, S16(static_cast<int32_t>(e.tampon.size())));
  e.tampon.clear();
  GetPen(&e.plumeApresTexte);
}

// Setting bit 0x20 folds 'A'..'F' onto 'a'..'f'. The -1 for any other byte is what ends the number
// in LitCouleurHexa.
int32_t Hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Draws what joins two syllables between x1 and x2, as the flags ask: an extender line running to
// x3, a row of hyphens, or one hyphen at x1. A gap narrower than minimumGap gets nothing at all.
// The pen state is saved after that test and put back at the end.
void DessineTiretsParoles(int32_t x1, int32_t x2, int32_t x3, int32_t y, int16_t flags, int32_t raise,
                          int32_t minimumGap, int32_t margin) {
  const ReglagesGravure* g = GetReglagesGravure();
  int32_t l = DocToScreen(g->longueurTiret);
  int32_t gap = std::abs(x2 - x1);
  if (gap < minimumGap) return;
  int32_t m = l;
  // A hyphen shrinks when the gap cannot hold it with a margin on both sides: length 10, margin 3
  // and gap 12 give 12 - 6 = 6. It keeps at least 1 pixel.
  if (gap < l + 2 * margin) m = std::max<int32_t>(1, gap - 2 * margin);
  PenState saved;
  GetPenState(&saved);
  int32_t w;
  int32_t zoom = GetZoomResolution();
  if (flags & kConnecteurExtension) {
    w = g->epaisseurExtension;
    if (w != 0) {
      SetPenSizeScaled(288, w, w);
      // Lifts the line by its own thickness at the current zoom. The change is made to y itself,
      // so it also moves a hyphen drawn by the same call when both flags are set.
      y -= MulDivRound(w, zoom, 288);
      MoveTo(S16(x1), S16(y));
      LineTo(S16(x3), S16(y));
    } else {
      MoveTo(S16(x3), S16(y));
    }
  } else {
    w = g->epaisseurTiret;
    SetPenSizeScaled(288, w, w);
  }
  if ((flags & kConnecteurTiret) && m > 0) {
    int32_t o = MulDivRound(w / 2, zoom, 288);
    int32_t yy = y - o - raise;
    // A lone hyphen starts at x1 and ignores the width of the gap; the other branch spreads
    // hyphens over the gap.
    if (flags & kConnecteurSeul) {
      MoveTo(S16(x1), S16(yy));
      LineTo(S16(x1 + m - 1), S16(yy));
    } else if (g->espacementTirets > 0) {
      // One hyphen, plus one more for each full espacementTirets in the gap: a gap of 100 document
      // units with a spacing of 40 gives 2 + 1 = 3. A spacing of 0 was excluded above, as it would
      // divide by zero.
      int16_t n = S16(ScreenToDoc(x2 - x1) / g->espacementTirets + 1);
      if (n > 0) {
        int32_t r = (x2 - x1) / n;
        // Each hyphen is centred in an equal share of the gap: from 0 to 90 with n = 3 and m = 6,
        // r is 30 and the hyphens start at 12, 42 and 72.
        for (int32_t i = 0, x = (r + 2 * x1 - m) / 2; i < n; i++, x += r) {
          MoveTo(S16(x), S16(yy));
          LineTo(S16(x + m - 1), S16(yy));
        }
      }
    }
  }
  SetPenState(&saved);
}

// A hyphen separates syllables in mode 1 only, the lyrics; in a chord name it is an ordinary
// character. Measuring and drawing share this test, so a syllable is measured over the same
// characters as are drawn.
bool IsSeparateurSyllabe(int32_t mode, char c) { return c == ' ' || c == '_' || (mode == 1 && c == '-'); }

// Measures from the start of the text to its first separator, adding up the pieces between line
// breaks and bracketed marks, which take no width. In "A[%FF0000]men lo" the pieces are "A" and
// "men". The sum is kept in floating point and truncated once at the end, so the pieces do not
// each lose a fraction.
int32_t LargeurSyllabe(int32_t mode, const char* text, bool utf8) {
  if (text == nullptr) return 0;
  float w = 0;
  int32_t i = 0, debut = 0;
  auto mesure = [&](int32_t fin) {
    if (fin <= debut) return;
    w += utf8 ? MeasureTextInPort(CurrentPort(), text, debut, fin - debut)
              : static_cast<float>(TextWidth(text, S16(debut), S16(fin - debut)));
  };
  for (; text[i] != 0 && !IsSeparateurSyllabe(mode, text[i]); i++) {
    if (text[i] == '\n' || text[i] == '\r') {
      mesure(i);
      debut = i + 1;
    } else if (text[i] == '[') {
      mesure(i);
      while (text[i] != 0 && text[i] != ']') i++;
      // A bracket that is not closed hides the rest of the text, so the width is what was measured
      // before it.
      if (text[i] == 0) return static_cast<int32_t>(w);
      debut = i + 1;
    }
  }
  mesure(i);
  return static_cast<int32_t>(w);
}

// How far a syllable starts from its note's x: alignment 1 centres it on the note head, 255 makes
// it end at the note, other values start it there. A syllable 20 wide on a head 10 wide gets (10 -
// 20) / 2 = -5. Staves of kind 9 centre on the x itself, without a head width. Mirrored drawing
// gets no shift.
int32_t DecalageAlignementSyllabe(PorteeHandle staff, int32_t kind, const char* text) {
  LigneTextePortee* l = Ligne(staff, kind);
  if (l == nullptr || IsDessinMiroir()) return 0;
  if (l->alignement == 1) {
    int32_t w = LargeurSyllabe(l->mode, text, l->utf8 != 0);
    if (w == 0) return 0;
    if ((*staff)->kind == 9) return -w / 2;
    return static_cast<int32_t>((LargeurTetePortee(*staff) - w) / 2);
  }
  if (l->alignement == 255) return -LargeurSyllabe(l->mode, text, l->utf8 != 0);
  return 0;
}

void AppliqueStyleLigne(PorteeHandle staff, const StyleTexte* style) {
  if (staff == nullptr || style == nullptr) return;
  // Bit 0x80 of the face asks for transparent drawing in a rectangle and is not a letter style, so
  // it is masked out here.
  TextStyleRecord r{style->font, static_cast<uint8_t>(style->face & 0x7f), style->size,
                    style->red, style->green, style->blue, 0};
  if ((*staff)->fichier.AutoSizeLyrics) {
    // The nominal size holds for a staff height of 72; a size of 12 on a staff of height 36
    // becomes 6. This branch sets the port directly and returns before AppliqueStyleTexte.
    r.size = S16(style->size * (*staff)->staffHeight / 72);
    SetTextFontSizeFace(nullptr, r.font, r.size, r.face);
    RGBColor c{r.red, r.green, r.blue};
    RGBForeColor(&c);
    return;
  }
  AppliqueStyleTexte(&r);
}

// Byte length of the first character, which is also copied with a terminator when out is given;
// out must then have room for the whole character and the zero. Null or empty text gives 0, and at
// most 8 bytes are examined.
int32_t LongueurCaractere(const char* text, char* out, bool utf8) {
  if (text == nullptr || text[0] == 0) {
    if (out) out[0] = 0;
    return 0;
  }
  int32_t len = static_cast<int32_t>(strnlen(text, 8));
  int32_t n = utf8 ? UTF8NextCharOffset(text, 0, len) : 1;
  // At least 1 for a text that is not empty, so a caller stepping by this length always moves on.
  if (n <= 0) n = 1;
  if (out != nullptr) {
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = 0;
  }
  return n;
}

int32_t DebutCaracterePrecedent(const char* text, int32_t offset, bool utf8) {
  if (text == nullptr || offset <= 0) return 0;
  if (!utf8) return offset - 1;
  // The backward search is limited to a window of 128 bytes, so its cost does not grow with the
  // text. For offset 200 the window starts at 72, the search runs from 128 inside it, and 72 is
  // added to the result.
  int32_t from = std::max<int32_t>(0, offset - 128);
  return from + UTF8PrevCharOffset(text + from, offset - from, offset - from);
}

// Reads up to 8 hexadecimal digits and stops at the first other byte; without a digit, or with
// null text, the colour is black. The low 24 bits count, each component going to the high byte of
// its 16-bit field: "FF8000" gives red 0xFF00, green 0x8000 and blue 0.
void LitCouleurHexa(const char* text, RGBColor* out) {
  if (out == nullptr) return;
  uint32_t v = 0;
  for (int i = 0; text != nullptr && text[i] != 0 && Hexa(text[i]) >= 0 && i < 8; i++)
    v = v * 16 + static_cast<uint32_t>(Hexa(text[i]));
  out->red = static_cast<uint16_t>(((v >> 16) & 0xFF) << 8);
  out->green = static_cast<uint16_t>(((v >> 8) & 0xFF) << 8);
  out->blue = static_cast<uint16_t>((v & 0xFF) << 8);
}

// Both results are -1 when the staff has no such line, and either pointer may be null. The row is
// not limited to the rows that exist: a point far above the line gives a negative one, a point
// below it one past the last.
void LigneRangAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t kind, int32_t y, int32_t x,
                      int16_t* measure, int16_t* row) {
  (void)doc;
  LigneTextePortee* l = Ligne(staff, kind);
  if (l == nullptr) {
    if (measure) *measure = -1;
    if (row) *row = -1;
    return;
  }
  if (measure) *measure = S16(PixelToBarIndex((*staff)->score, x));
  int32_t r = 0;
  // A line without a height keeps row 0 instead of dividing by zero. With a height of 14, a point
  // 30 document units below the first row's top is on row 30 / 14 = 2.
  if (l->hauteurLigne != 0)
    r = ScreenToDoc(y - (HautEcranPortee(staff) + OrigineLigneTexte(staff, kind) + DocToScreen(2))) / l->hauteurLigne;
  if (row) *row = S16(r);
}

void LigneMesureAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t kind, int32_t y, int32_t x,
                        int16_t* measure, int16_t* pass) {
  int16_t m = -1, r = -1;
  LigneRangAuPoint(doc, staff, kind, y, x, &m, &r);
  // A row of the lyrics line is not a pass number: which pass it shows depends on the measure. For
  // the chord line `pass` receives the row unchanged.
  if (kind == 1 && m >= 0) r = GetPassageLigneParoles(staff, m, r);
  if (measure) *measure = m;
  if (pass) *pass = r;
}

namespace {
int32_t OrigineLigneParoles(PorteeHandle staff);
int32_t OrigineLigneAccords(PorteeHandle staff);
}  // namespace

// Measured in screen units from the top of the staff's frame, so callers add that top, or the top
// of the placed staff on a page. Every kind other than lyrics takes the chord line's origin.
int32_t OrigineLigneTexte(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr || *staff == nullptr) return 0;
  return kind == BlocTexteParoles ? OrigineLigneParoles(staff) : OrigineLigneAccords(staff);
}

namespace {

// A line's header area on each system of a shown page holding the point, as drawn: f(kind,
// area) for the chord line then the lyrics line; stops at the first f that answers true.
template <class F>
bool PourEntetesPage(PorteeHandle staff, Point pt, F f) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  for (int32_t p = 0; p < NbEntreesTablePages(score); ++p) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
    if (e == nullptr || !e->shown || !PtInRect(pt, &e->drawnPage)) continue;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme) continue;
      for (int32_t n = 0; n < NbLignesItem(it); ++n) {
        const LignePorteeMiseEnPage* l = GetLigneItem(it, n);
        if (l == nullptr || l->staff != (*staff)->index) continue;
        for (int32_t kind : {2, 1}) {
          const LigneTextePortee* t = Ligne(staff, kind);
          if (t == nullptr) continue;
          const int32_t haut = l->displayArea.top + OrigineLigneTexte(staff, kind) + DocToScreen(2);
          // The width is that of the header last drawn by DessineEnteteLigne, with the same
          // minimum of 32 units, so an untitled line can still be clicked. The 5 added on the
          // right is the inset at which that method begins the title.
          const int32_t large = std::max<int32_t>(t->rectEntete.right - t->rectEntete.left, DocToScreen(32));
          const Rect r{S16(haut), l->displayArea.left, S16(haut + DocToScreen(t->hauteurLigne)),
                       S16(l->displayArea.left + 5 + large)};
          if (f(kind, r)) return true;
        }
      }
    }
  }
  return false;
}

bool LigneMontree(PorteeHandle staff, int32_t kind) {
  return kind == BlocTexteParoles ? (*staff)->lyricsFlag != 0 : (*staff)->secondTextLine != 0;
}

// Rows of a line: the lyrics line's passes, one for the chord line.
int32_t RangsLigne(const LigneTextePortee& l, int32_t kind) {
  // A lyrics line that has no row yet still counts as one, which keeps its band open to clicks and
  // guides.
  return kind == BlocTexteParoles ? std::max<int32_t>(l.nbLignes, 1) : 1;
}

// The band of the line's rows from a top (screen units).
int32_t BasBandeLigne(const LigneTextePortee& l, int32_t kind, int32_t haut) {
  // The height is converted to screen units before it is multiplied, so the bottom meets the last
  // guide that DessineGuidesParoles reaches by the same step.
  return haut + RangsLigne(l, kind) * DocToScreen(l.hauteurLigne);
}

}  // namespace

// The kind of the header under the point, 0 when there is none. The chord header is tried before
// the lyrics header and wins where they overlap; `out` is written only on a hit.
int32_t EnteteLigneAuPointPage(PorteeHandle staff, Point pt, Rect* out) {
  int32_t trouve = 0;
  PourEntetesPage(staff, pt, [&](int32_t kind, const Rect& r) {
    if (!PtInRect(pt, &r)) return false;
    if (out != nullptr) *out = r;
    trouve = kind;
    return true;
  });
  return trouve;
}

// Searches from *staff through the staves after it for the button of a lyrics header. It answers
// only in view mode 1 with the edit icons on, and *staff changes only when a button is found.
bool ChercheBoutonEnteteParoles(DocumentPartition* doc, PorteeHandle* staff, Point pt) {
  if (doc == nullptr || staff == nullptr || *staff == nullptr || !doc->pageEditIcons ||
      doc->currentScore == nullptr || !IsVueMode1(doc->currentScore))
    return false;
  for (PorteeHandle s = *staff; s != nullptr; s = GetPorteeSuivante(s)) {
    const bool bouton = PourEntetesPage(s, pt, [&](int32_t kind, const Rect& r) {
      // The button is the top left corner of the header, 12 wide and 16 high in pixels whatever
      // the zoom; a Rect is filled in the order top, left, bottom, right.
      const Rect b{r.top, r.left, S16(r.top + 16), S16(r.left + 12)};
      return kind == BlocTexteParoles && PtInRect(pt, &b);
    });
    if (bouton) {
      *staff = s;
      return true;
    }
  }
  return false;
}

// Finds the staff whose text band holds the point. Paged views walk shown pages, systems and
// placed staves, and fill `placement`. The scrolled views go by the staff frames and leave
// `placement` as it was, so a caller that reads it must set it beforehand. On failure no output is
// written.
bool TrouveLigneTexteAuPoint(DocumentPartition* doc, int32_t kind, PorteeHandle* staff, Point pt,
                             LignePorteeMiseEnPage* placement, Rect* staffRect) {
  if (doc == nullptr || staff == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  // A line that is not shown, or whose staff has display mode 1, takes no click.
  auto candidate = [&](PorteeHandle s) {
    const LigneTextePortee* l = Ligne(s, kind);
    return l != nullptr && LigneMontree(s, kind) && (*s)->displayMode != 1;
  };
  auto trouve = [&](PorteeHandle s, const LignePorteeMiseEnPage* p) {
    *staff = s;
    if (placement != nullptr && p != nullptr) *placement = *p;
    // This is the staff's own frame even on a page, where the placed area is found in `placement`
    // instead.
    if (staffRect != nullptr) *staffRect = (*s)->frame;
    return true;
  };
  if (IsVueMode1(score)) {
    for (int32_t pg = 0; pg < NbEntreesTablePages(score); ++pg) {
      const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, pg);
      if (e == nullptr || !e->shown || !PtInRect(pt, &e->drawnPage)) continue;
      for (int32_t i = 0; i < NbItemsPage(score, pg); ++i) {
        const ItemMiseEnPage* it = GetItemPage(score, pg, i);
        if (it == nullptr || it->kind != ItemSysteme || !PtInRect(pt, &it->displayFrame)) continue;
        for (int32_t n = 0; n < NbLignesItem(it); ++n) {
          const LignePorteeMiseEnPage* p = GetLigneItem(it, n);
          // The placement names its staff by index, which is checked against the staff count
          // before it is used to read the table.
          if (p == nullptr || p->staff < 0 || p->staff >= (*score)->staffCount) continue;
          PorteeHandle s = (*score)->staves[p->staff];
          if (!candidate(s)) continue;
          const int32_t haut = p->displayArea.top + OrigineLigneTextePlacee(s, kind, *p) + DocToScreen(2);
          if (pt.v >= haut && pt.v < BasBandeLigne(*Ligne(s, kind), kind, haut) && pt.h >= p->displayArea.left &&
              pt.h < p->displayArea.right)
            return trouve(s, p);
        }
      }
    }
    return false;
  }
  // Scrolled views: the staves whose frame holds the point's height first, then all of them.
  for (int32_t pass : {0, 1}) {
    for (int32_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      if (s == nullptr || !candidate(s) || (*s)->hidden) continue;
      const Rect& f = (*s)->frame;
      // The first round prefers the staff under the point to a neighbour whose rows overlap it.
      // The second drops this test, since a line's rows may lie outside the staff's frame.
      if (pass == 0 && (pt.v < f.top || pt.v >= f.bottom)) continue;
      const int32_t haut = f.top + OrigineLigneTexte(s, kind) + DocToScreen(2);
      if (pt.h >= f.left && pt.v >= haut && pt.v < BasBandeLigne(*Ligne(s, kind), kind, haut))
        return trouve(s, nullptr);
    }
  }
  return false;
}

int32_t OrigineLigneTextePlacee(PorteeHandle staff, int32_t kind, const LignePorteeMiseEnPage& placement) {
  if (staff == nullptr || *staff == nullptr) return 0;
  const FormesBandePortee& f = (*staff)->formesBande;
  // The placement holds the line's position in document units for its own system. The staff's
  // loaded position serves as a condition only; if either is missing, the staff's usual origin is
  // used.
  const int32_t place = kind == BlocTexteParoles ? placement.lyricsLine : placement.chordLine;
  const int32_t charge = kind == BlocTexteParoles ? f.yParolesEcran : f.yAccordsEcran;
  // The system drawn last left its own line in the staff: this one's stands by the difference.
  if (place > 0 && charge > 0) return DocToScreen(place);
  return OrigineLigneTexte(staff, kind);
}

// Shifts a point on a page vertically to where the same line stands in the staff's own frame, so
// that code working from the frame finds the same row. With the line at 500 on the page and 120 in
// the frame, y 510 becomes 130. Any letter but 'P' means the chord line. When it answers false the
// point is unchanged.
bool AjustePointLigneTexte(DocumentPartition* doc, char letter, Point* pt) {
  if (doc == nullptr || pt == nullptr || doc->currentScore == nullptr || !IsVueMode1(doc->currentScore))
    return false;
  const int32_t kind = letter == 'P' ? BlocTexteParoles : BlocTexteAccords;
  PorteeHandle s = nullptr;
  LignePorteeMiseEnPage p{};
  if (!TrouveLigneTexteAuPoint(doc, kind, &s, *pt, &p, nullptr) || p.staff < 0) return false;
  const int32_t page = p.displayArea.top + OrigineLigneTextePlacee(s, kind, p);
  const int32_t propre = HautEcranPortee(s) + OrigineLigneTexte(s, kind);
  pt->v = S16(pt->v + propre - page);
  return true;
}

// On pages the header areas are computed for each system; elsewhere the test uses the rectangle
// recorded in the line, which DessineEnteteLigne sets when it draws. *staff moves to the staff
// found and is otherwise left alone.
bool ChercheEnteteLigne(DocumentPartition* doc, PorteeHandle* staff, Point pt) {
  if (staff == nullptr || *staff == nullptr) return false;
  const bool page = doc != nullptr && doc->currentScore != nullptr && IsVueMode1(doc->currentScore);
  for (PorteeHandle s = *staff; s != nullptr; s = GetPorteeSuivante(s)) {
    if (page) {
      if (EnteteLigneAuPointPage(s, pt, nullptr) == 0) continue;
      *staff = s;
      return true;
    }
    for (int32_t kind : {1, 2}) {
      LigneTextePortee* l = Ligne(s, kind);
      if (l != nullptr && PtInRect(pt, &l->rectEntete)) {
        *staff = s;
        return true;
      }
    }
  }
  return false;
}

namespace {

// A line's header is the staff's file title of that line (lyrics or chord names).
struct EnteteLigne {
  char* texte;
  TextStyleRecord* style;
};
// The pointers lead into the staff's own settings, so writing through them changes the title and
// its style in place.
EnteteLigne EnteteDeLigne(PorteeHandle staff, int32_t kind) {
  ReglagesFichierPortee& f = (*staff)->fichier;
  if (kind == BlocTexteParoles) return {f.LyricsTitle, &f.lyricsTitleStyle};
  return {f.ChordTitle, &f.chordTitleStyle};
}

}  // namespace

// True means that the point was on a header and the click is used up, even when the dialog gave no
// text back; false leaves the click to others.
bool EditeEnteteLigne(DocumentPartition* doc, PorteeHandle staff, Point pt) {
  PorteeHandle s = staff;
  if (doc == nullptr || !ChercheEnteteLigne(doc, &s, pt)) return false;
  int32_t kind = 0;
  // A page hit already tells the kind. In the other views it stays 0 here and the loop below looks
  // for it in the recorded rectangles, lyrics first.
  if (doc->currentScore != nullptr && IsVueMode1(doc->currentScore)) kind = EnteteLigneAuPointPage(s, pt, nullptr);
  for (int32_t k : {1, 2})
    if (LigneTextePortee* c = Ligne(s, k); kind == 0 && c != nullptr && PtInRect(pt, &c->rectEntete)) kind = k;
  if (kind == 0) return false;
  const EnteteLigne e = EnteteDeLigne(s, kind);
  // One size serves both titles, so ChordTitle must not be made smaller than LyricsTitle.
  constexpr size_t kTaille = sizeof(ReglagesFichierPortee::LyricsTitle);
  OptionsTexteDialogue options{};
  options.style = *e.style;
  char* texte = EditeTexteDialogue(GetChaineMessage(437), doc->currentScore, e.texte, &options);
  if (texte == nullptr) return true;
  // Only the characters that can be stored are compared, so a text that differs beyond them is not
  // a change. An unchanged title and style cause no redraw.
  if (std::strncmp(texte, e.texte, kTaille - 1) != 0 || std::memcmp(&options.style, e.style, sizeof *e.style) != 0) {
    std::strncpy(e.texte, texte, kTaille - 1);
    // strncpy writes no terminator when the text fills the space it is given.
    e.texte[kTaille - 1] = 0;
    *e.style = options.style;
    InvalideZonePartition(doc, 15);
  }
  IxelDisposePtr(texte);
  return true;
}

// Draws the title of a line on its first row and records the rectangle that clicks use afterwards.
// An empty title draws nothing but still records a header 32 document units wide, which can be
// clicked to enter one.
void DessineEnteteLigne(PorteeHandle staff, int32_t x, int32_t y, int32_t kind) {
  LigneTextePortee* l = Ligne(staff, kind);
  if (l == nullptr) return;
  // The row's drawn place, as the blocks and the clicks find it.
  const int32_t haut = y + OrigineLigneTexte(staff, kind) + DocToScreen(2);
  Rect r{S16(haut), S16(x + 5), S16(haut + DocToScreen(l->hauteurLigne)), S16(x + 5 + DocToScreen(32))};
  const EnteteLigne e = EnteteDeLigne(staff, kind);
  if (e.texte[0] != 0) {
    const TextStyleRecord& sr = *e.style;
    // At the view's zoom, as the line's syllables.
    const int16_t taille = S16(std::max(DocToScreen(sr.size > 0 ? sr.size : 12), 1));
    TextStyle st{sr.font, static_cast<uint8_t>(sr.face & 0x7F), taille, {sr.red, sr.green, sr.blue}, 0};
    int32_t w = 0, h = 0;
    const int32_t len = static_cast<int32_t>(strnlen(e.texte, sizeof(ReglagesFichierPortee::LyricsTitle)));
    MesureTexteStyle(e.texte, len, &st, &w, &h, true);
    // The rectangle grows with the measured title and keeps its minimum for a short one. Its
    // height stays one row, and the clip set below cuts whatever a larger font would draw outside.
    r.right = S16(r.left + std::max(w, DocToScreen(32)));
    RgnHandle saved = NewRgn();
    GetClip(saved);
    ClipRect(&r);
    DessineTexteStyleBrut(e.texte, len, &r, 0, &st, 0, true);
    SetClip(saved);
    DisposeRgn(saved);
  }
  // Stored after the width is final: ChercheEnteteLigne tests this rectangle and PourEntetesPage
  // takes its width.
  l->rectEntete = r;
}

namespace {

// The line's guides are drawn: shown with its always-show flag or with the control handles.
LigneTextePortee* LigneGuidee(PorteeHandle staff, int32_t kind) {
  LigneTextePortee* l = Ligne(staff, kind);
  if (l == nullptr || !LigneMontree(staff, kind)) return nullptr;
  return l->toujoursGuides || IsPoigneesAffichees((*staff)->score) ? l : nullptr;
}

}  // namespace

// For each guided line, draws the top of every row and the bottom of the last, hence one guide
// more than rows, as far as the bottom of r. A line with its always-show flag gets a darker grey
// than one shown for the handles. The fore colour is put back at the end.
void DessineGuidesParoles(PorteeHandle staff, const Rect* r) {
  if (staff == nullptr || *staff == nullptr || r == nullptr) return;
  RGBColor avant{};
  GetForeColor(&avant);
  for (int32_t kind : {BlocTexteParoles, BlocTexteAccords}) {
    const LigneTextePortee* l = LigneGuidee(staff, kind);
    if (l == nullptr) continue;
    const uint16_t grey = l->toujoursGuides ? 0xC000 : 0xE800;
    const RGBColor c{grey, grey, grey};
    RGBForeColor(&c);
    const int32_t step = DocToScreen(l->hauteurLigne);
    int32_t y = r->top + OrigineLigneTexte(staff, kind) + DocToScreen(2);
    for (int32_t i = 0; i <= RangsLigne(*l, kind) && y < r->bottom; i++, y += step) {
      MoveToMiroirPlume(r->left, S16(y));
      LineToMiroirPlume(r->right, S16(y));
      // With a step of 0 the other guides would fall on the same place, so one is enough.
      if (step <= 0) break;
    }
  }
  RGBForeColor(&avant);
}

void DessineGuidesLignes(PorteeHandle staff, const Rect* r) {
  if (staff == nullptr || *staff == nullptr || r == nullptr) return;
  // The guides come before the headers, so the titles are drawn over the grey lines.
  DessineGuidesParoles(staff, r);
  // The headers of the lines the staff shows, where its lines begin.
  const ReglagesFichierPortee& f = (*staff)->fichier;
  if (!f.IsHideChord) DessineEnteteLignePortee(staff, BlocTexteAccords);
  if (!f.IsHideLyric) DessineEnteteLignePortee(staff, BlocTexteParoles);
}

// Draws a vertical grey line at x through the band of each guided text line. The lyrics band is
// cut at the bottom of the staff's frame, and a band with no height left is skipped.
void DessineBarreLignesTexte(PorteeHandle staff, int32_t x) {
  if (staff == nullptr || *staff == nullptr) return;
  RGBColor avant{};
  GetForeColor(&avant);
  for (int32_t kind : {BlocTexteAccords, BlocTexteParoles}) {
    const LigneTextePortee* l = LigneGuidee(staff, kind);
    if (l == nullptr) continue;
    const uint16_t grey = l->toujoursGuides ? 0xC000 : 0xE000;
    const RGBColor c{grey, grey, grey};
    RGBForeColor(&c);
    const int32_t top = (*staff)->frame.top + OrigineLigneTexte(staff, kind) + DocToScreen(2);
    int32_t bottom = BasBandeLigne(*l, kind, top);
    if (kind == BlocTexteParoles) bottom = std::min<int32_t>(bottom, (*staff)->frame.bottom);
    if (bottom <= top) continue;
    MoveTo(S16(x), S16(top));
    LineTo(S16(x), S16(bottom));
  }
  RGBForeColor(&avant);
}

namespace {

// Row height and baseline offset of one style at the staff's text scale.
void HauteurStyle(PorteeHandle staff, int16_t font, int16_t face, float size, int32_t* h, int32_t* base) {
  float scale = (*staff)->fichier.AutoSizeLyrics ? (*staff)->staffHeight / 72.0f : 1.0f;
  SetTextFontSize(font, size * scale);
  TextFace(face & 0x7f);
  FontInfo fi{};
  GetFontInfo(&fi);
  // With ascent 10, descent 3, leading 1 and no extra space, the row is 14 high and its baseline
  // lies 14 - 10 = 4 above the bottom.
  int32_t v = static_cast<int32_t>((*staff)->fichier.ExtraSpaceBetweenLyricLines + fi.leading + fi.descent + fi.ascent);
  // A negative extra space could crush the row, so it stays above half the ascent: an ascent of 10
  // and a sum of 4 give 6.
  if (fi.ascent / 2 >= v) v = fi.ascent / 2 + 1;
  *h = v;
  *base = v - fi.ascent;
}

}  // namespace

// The height of a row is that of the tallest style in use: the line's own, then those of its
// blocks whose pass has a line, then those inside styled texts. The result goes to the line's
// hauteurLigne and decalageLigneBase, which placing and drawing read. The zoom is changed for a
// moment and the port for the whole measure; both are put back.
int16_t CalculeHauteurLigneParoles(PorteeHandle staff, int32_t kind) {
  LigneTextePortee* l = Ligne(staff, kind);
  if (l == nullptr) return 0;
  GrafPtr saved = GetOffscreenPartage();  // the scratch port is current until SetPort(saved)
  int32_t h = 0, base = 0;
  HauteurStyle(staff, l->style.font, l->style.face, l->style.size != 0 ? l->style.size : 12, &h, &base);
  auto candidat = [&](int16_t font, int16_t face, float size) {
    int32_t ch = 0, cb = 0;
    HauteurStyle(staff, font, face, size, &ch, &cb);
    // Height and baseline offset are replaced together, so both belong to the same style.
    if (ch > h) {
      h = ch;
      base = cb;
    }
  };
  PartitionHandle score = (*staff)->score;
  auto* blocks = (*staff)->textBlocks != nullptr ? reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks) : nullptr;
  for (int32_t i = 0; blocks != nullptr && i < (*staff)->textBlockCount; i++) {
    // Read through the handle again at each turn and copied, so the block stays valid if the
    // measuring moves memory.
    BlocTexte b = reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks)[i];
    if (b.type != kind) continue;
    // Taken 2 time units after the start, so a block that begins one unit before a bar line counts
    // in the bar that follows.
    int16_t m = S16(GetMesureAtTemps(score, b.debut + 2));
    if (GetLignePassageParoles(staff, m, b.passage) < 0) continue;
    candidat(b.style.font, b.style.face, b.style.size != 0 ? b.style.size : 12);
    if (b.texte == nullptr || !IsStyledText(*b.texte)) continue;
    int32_t zoom = GetZoomResolution();
    // The style table is built at a resolution of 72, so the sizes compared do not depend on the
    // zoom of the view; the zoom is put back before anything else is measured.
    SetZoomResolution(72);
    TEStyleRecordHandle st = CvtTextDataToStyleHandle(*b.texte);
    SetZoomResolution(zoom);
    if (st == nullptr) continue;
    auto* e = reinterpret_cast<TEStyleEntry*>(*(*st)->styleTab);
    for (int16_t k = 0; k < (*st)->nStyles; k++) candidat(e[k].font, e[k].face, e[k].size);
    TEDisposeStyle(st);
  }
  SetPort(saved);
  l->hauteurLigne = S16(h);
  l->decalageLigneBase = S16(base);
  return l->hauteurLigne;
}

// Measures the line again and moves its blocks to rows of the new height; with `copy` they also
// take the line's style. The old height comes from the first block of that kind more than 1 high.
// If there is none, no block is moved or restyled, and only the staff height is adjusted.
void ReplaceBlocsLigneParoles(PorteeHandle staff, int32_t kind, bool copy) {
  int16_t h = CalculeHauteurLigneParoles(staff, kind);
  LigneTextePortee* l = Ligne(staff, kind);
  if (l == nullptr || (*staff)->textBlocks == nullptr || (*staff)->textBlockCount <= 0) return;
  auto* blocks = reinterpret_cast<BlocTexte*>(*(*staff)->textBlocks);
  int32_t n = (*staff)->textBlockCount, old = 0;
  for (int32_t i = 0; i < n && old == 0; i++)
    if (blocks[i].type == kind && S16(blocks[i].bas - blocks[i].haut) > 1) old = S16(blocks[i].bas - blocks[i].haut);
  if (old != 0) {
    for (int32_t i = 0; i < n; i++) {
      BlocTexte& b = blocks[i];
      if (b.type != kind) continue;
      b.reserve[0] |= 0x80;  // restyled: measured again
      if (copy) {
        b.style.font = l->style.font;
        b.style.face = static_cast<uint8_t>(l->style.face);
        b.style.size = l->style.size;
        b.style.red = l->style.red;
        b.style.green = l->style.green;
        b.style.blue = l->style.blue;
      }
      // A lyrics block placed above the rows keeps its position, though it has been marked and
      // restyled like the others.
      if (kind == 1 && b.haut < 0) continue;
      // Blocks start 2 units below the line's origin. A top of 30 with an old height of 14 is row
      // 28 / 14 = 2; a new height of 18 puts it at 38 to 56.
      int32_t row = (b.haut - 2) / old;
      b.haut = row * h + 2;
      b.bas = b.haut + h;
    }
  }
  AjusteHauteurPortee(staff);
}

// The block's band erased in the colour written in hexadecimal at hex (a "[%" mark).
static void EffaceBandeCouleur(const Rect* block, const char* hex) {
  RGBColor back;
  LitCouleurHexa(hex, &back);
  Rect band = *block;
  band.bottom = S16(band.bottom + 1);
  band.right = S16(band.right + 2);
  RGBBackColor(&back);
  EraseRect(&band);
  // The back colour is left white, not as it was before the call.
  RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&white);
}

// An inline symbol text of length bytes, drawn whole at the pen, which moves past it.
static void DessineSymboleEnLigne(const char* text, int32_t length, const TextStyleRecord* style) {
  Point at;
  GetPen(&at);
  FontInfo fi{};
  GetFontInfo(&fi);
  // The top is an ascent above the pen, so the symbol shares the baseline of the text. The width
  // of 2000 leaves room to keep it on one line; the true width is what DrawTextInRect returns.
  Rect box{S16(at.v - fi.ascent), at.h, S16(at.v + fi.descent + fi.leading), S16(at.h + 2000)};
  TextStyleRecord clear{};
  if (style != nullptr) clear = *style;
  clear.face |= 0x80;  // transparent: the box is not erased
  const int32_t w = DrawTextInRect(&clear, text, length, &box, nullptr, nullptr, 1.0f, nullptr);
  MoveTo(S16(at.h + w), at.v);
}

// A return mark of the raw text at the pen: an arrow head, then the bent stem.
static void DessineMarqueRetour() {
  auto d = [](int32_t v) { return S16(DocToScreen(v)); };
  Point at;
  GetPen(&at);
  Line(d(3), d(-3));
  MoveTo(at.h, at.v);
  Line(d(3), d(3));
  MoveTo(at.h, at.v);
  Line(d(6), 0);
  Line(0, d(-8));
  Line(d(-4), 0);
  // The pen stops 8 units on, past the mark's 6, so that the next character does not touch it.
  MoveTo(S16(at.h + d(8)), at.v);
}

// The elision that began at x start closes under the blank with an arc, to the pen.
static void FermeElision(int32_t start, int32_t y, int32_t elision) {
  Point pen;
  GetPen(&pen);
  const int32_t x1 = start + 2, x2 = pen.h - 2;
  DessineCourbeLiaison(0, x1, y + 2, x2, y + 2, (x1 + x2) / 2, 1.0f, y + 2 + 2 * DocToScreen(elision),
                       std::max<int32_t>(DocToScreen(20), 10));
  // The pen returns to where the text continues, since the next character is drawn from it.
  MoveTo(pen.h, pen.v);
}

// A grey line under what was drawn from before to the pen.
static void SouligneGris(Point before) {
  Point after;
  GetPen(&after);
  RGBColor ink = CurrentPort()->foreColor, grey{0x8000, 0x8000, 0x8000};
  RGBForeColor(&grey);
  MoveTo(before.h, S16(before.v + 2));
  LineTo(S16(after.h - 1), S16(before.v + 2));
  // Puts the pen back after the character, on its baseline; the underline left it 2 pixels lower.
  MoveTo(after.h, after.v);
  RGBForeColor(&ink);
}

namespace {

// The screen offset of the staff's sung-lyrics line below its frame's top: its lyrics
// position, else two line spacings below the bottom line.
int32_t OrigineLigneParoles(PorteeHandle staff) {
  const FormesBandePortee& f = (*staff)->formesBande;
  if (f.yParolesEcran > 0) return f.yParolesEcran;
  // A position of 0 or less counts as not set. With the bottom line at 40 and a line spacing of 6,
  // the lyrics then start at 40 + 12 = 52.
  return f.ligneBaseEcran + static_cast<int32_t>(std::lround(2 * InterligneEcranPortee(staff)));
}

int32_t OrigineLigneAccords(PorteeHandle staff) {
  const int32_t ligneAccords = (*staff)->formesBande.yAccordsEcran;
  // Without a position of its own, the chord line starts at the foot of the staff's frame.
  return ligneAccords > 0 ? ligneAccords : (*staff)->frame.bottom - (*staff)->frame.top;
}

// The box of a sung-lyrics entry as the staff drawing places it: from the x of its bar's first
// notes to its end bar line (the current view's bar table, as the notes are drawn), on the row
// of its pass's line below the staff's lyrics line. False when its pass has no line.
bool RectParolesDessin(PorteeHandle staff, const BlocTexte& b, const LigneTextePortee& line, Rect* out) {
  PartitionHandle score = (*staff)->score;
  const int16_t bar = S16(std::max(GetMesureAtTemps(score, b.debut), 0));
  const int16_t row = GetLignePassageParoles(staff, bar, b.passage);
  if (row < 0) return false;
  const int32_t h = line.hauteurLigne;
  // Rows follow each other from 2 units below this origin: with a height of 14, row 1 runs from 16
  // to 30.
  const int32_t haut = (*staff)->frame.top + OrigineLigneParoles(staff);
  const int32_t left = XNotesMesureDessin(staff, bar);
  // At least one pixel wide, so that a very narrow bar still has a box that can meet the clip
  // rectangle.
  const int32_t right = std::max(GetXOfTempsEx(score, GetTempsDebutMesure(score, bar + 1)), left + 1);
  *out = Rect{S16(haut + DocToScreen(h * row + 2)), S16(left), S16(haut + DocToScreen(h * (row + 1) + 2)), S16(right)};
  return true;
}

}  // namespace

// Draws the lyrics blocks with placement 0 that touch from..to, one measure text at a time. True
// does not mean that something was drawn, as every block may be outside the range or the clip;
// false means there is no staff, score or lyrics line.
bool DessineParolesPortee(PorteeHandle staff, const Rect* clip, int32_t from, int32_t to, int32_t xOffset) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr) return false;
  const LigneTextePortee* paroles = Ligne(staff, BlocTexteParoles);
  if (paroles == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte b = *GetBlocTexte(staff, i);
    if (b.type != BlocTexteParoles || b.placement != 0 || b.texte == nullptr) continue;
    // A block touches the range when it starts in it, ends in it, or begins before it and ends at
    // or after its start.
    const bool touche = (b.debut >= from && b.debut <= to) || (b.fin >= from && b.fin <= to) ||
                        (b.debut < from && b.fin >= from);
    // A copy of the line: the staff record may move while the text is drawn.
    LigneTextePortee ligne = *Ligne(staff, BlocTexteParoles);
    Rect r{};
    if (!touche || !RectParolesDessin(staff, b, ligne, &r)) continue;
    OffsetRect(&r, S16(xOffset), 0);
    Rect vu{};
    if (clip != nullptr && !SectRect(&r, clip, &vu)) continue;
    const int16_t bar = S16(std::max(GetMesureAtTemps(score, b.debut), 0));
    // An entry for a pass its bar is not played is greyed in the score views.
    if (b.passage >= NbPassagesMesure(score, bar) && !IsPartitionVueModePage(score)) {
      RGBColor gris{0xE000, 0xE000, 0xE000}, avant{};
      GetForeColor(&avant);
      RGBForeColor(&gris);
      PaintRect(clip != nullptr ? &vu : &r);
      RGBForeColor(&avant);
    }
    // DessineTexteLigneMesure finds the row by subtracting this offset from the top of the box, so
    // it must be the origin that RectParolesDessin has just used.
    ligne.decalagePremiereLigne = S16(OrigineLigneParoles(staff));
    // Copied out of its handle before drawing, and limited by the size of the handle in case the
    // text has no terminator.
    const std::string t(*b.texte, strnlen(*b.texte, static_cast<size_t>(IxelGetHandleSize(b.texte))));
    DessineTexteLigneMesure(staff, &ligne, bar, &r, t.c_str(), &b.style, false, nullptr);
  }
  SetTexteInterface10();
  return true;
}

void DessineEnteteLignePortee(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  // Where the staff's lines begin: on a page at its system's left, else at the score area's.
  int32_t gauche = (*staff)->frame.left;
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr && !IsVueMode1(score) && !IsPartitionVueModePage(score)) {
    Rect zone{};
    ZonePartition(doc, 0, &zone);
    gauche = zone.left;
  }
  DessineEnteteLigne(staff, gauche, (*staff)->frame.top, kind);
}

namespace {
std::vector<int32_t> XNotesLigne(PorteeHandle staff, int32_t mode, int16_t measure);
}  // namespace

// Draws one chord-name block in its measure, then the chord diagrams if the staff shows them. Its
// height comes from the block's own top and bottom, where lyrics go by the row of their pass.
// False when something needed is null or the clip leaves nothing to draw.
bool DessineNomsAccordsBloc(PorteeHandle staff, const BlocTexte& b, const Rect* clip, int32_t xOffset) {
  if (staff == nullptr || *staff == nullptr || (*staff)->score == nullptr || b.texte == nullptr) return false;
  if (Ligne(staff, BlocTexteAccords) == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int16_t bar = S16(std::max(GetMesureAtTemps(score, b.debut), 0));
  const int32_t origine = OrigineLigneAccords(staff);
  const int32_t haut = (*staff)->frame.top + origine;
  const int32_t left = XNotesMesureDessin(staff, bar);
  const int32_t right = std::max(GetXOfTempsEx(score, GetTempsDebutMesure(score, bar + 1)), left + 1);
  Rect r{S16(haut + DocToScreen(b.haut)), S16(left), S16(haut + DocToScreen(std::max(b.bas, b.haut + 1))), S16(right)};
  OffsetRect(&r, S16(xOffset), 0);
  Rect vu{};
  if (clip != nullptr && !SectRect(&r, clip, &vu)) return false;
  LigneTextePortee ligne = *Ligne(staff, BlocTexteAccords);
  ligne.decalagePremiereLigne = S16(origine);
  const std::string t(*b.texte, strnlen(*b.texte, static_cast<size_t>(IxelGetHandleSize(b.texte))));
  DessineTexteLigneMesure(staff, &ligne, bar, &r, t.c_str(), &b.style, false, nullptr);
  // The chord diagrams of the measure's symbols, at their places, above or below the names.
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // Only the blocks of pass 0 draw the diagrams, so other passes over the same bar do not draw
  // them again.
  if (f.IsDrawChordDiagram && !f.IsHideChordDiagram && b.passage == 0) {
    const std::vector<int32_t> xs = XNotesLigne(staff, ligne.mode, bar);
    const int32_t v = f.IsDrawChordDiagramAbove ? r.top : r.bottom;
    for (size_t i = 0; i < xs.size(); ++i) {
      MoveTo(S16(r.left + xs[i]), S16(v));
      DessineLigneAccords(staff, bar, static_cast<int32_t>(i), v);
    }
  }
  return true;
}

namespace {

// Where the connectors of one text are drawn: the baseline, the hyphens' raise, the margin
// kept beside a syllable and the narrowest gap that takes a hyphen.
struct TraitsLigne {
  int32_t y, raise, margin, minGap;
};

// A hyphen or extender waiting for the next syllable: its flags (0 none), where it starts
// and where the next text starts.
struct ConnecteurEnAttente {
  int16_t flags = 0;
  int32_t debut = 0, suivant = 0;
};

// The x of the measure's notes on the line, from the x of its first notes, where the staff
// drawing draws them; a single 0 without notes.
std::vector<int32_t> XNotesLigne(PorteeHandle staff, int32_t mode, int16_t measure) {
  std::vector<int32_t> xs;
  PartitionHandle score = (*staff)->score;
  if (score != nullptr) {
    // Item times count from the start of the measure, so t0 is added before an event is looked up.
    // The resulting x is stored relative to the first notes, and callers add the left of their
    // box.
    const int32_t t0 = GetTempsDebutMesure(score, measure), x0 = XNotesMesureDessin(staff, measure);
    PositionSyllabe places[kPositionsSyllabesMax];
    const int16_t nb = CollectLineItems(places, staff, mode, measure, false);
    for (int16_t i = 0; i < nb; ++i) {
      const int32_t t = t0 + places[i].temps;
      const int32_t n = GetEvenementAtTemps(staff, t);
      const bool evenement = (*staff)->events != nullptr && n >= 0 && n < (*staff)->eventCount;
      // An event found gives the x at which its note is drawn; without one, the x of the plain
      // time is used.
      const int32_t x = evenement ? XEvenementDessin(staff, reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n], t)
                                  : GetXOfTemps(score, t);
      xs.push_back(x - x0);
    }
  }
  // Callers read the first entry without testing, so the list must not be empty.
  if (xs.empty()) xs.push_back(0);
  return xs;
}

// A hyphen or extender that ends the previous measure's lyrics of the same pass: waiting
// from the pen, or (an extender at the start of a system) drawn to the first note at once.
ConnecteurEnAttente ConnecteurMesurePrecedente(PorteeHandle staff, int16_t measure, int16_t pass, const char* plain,
                                               const Rect* block, int32_t firstNote, const TraitsLigne& t) {
  PartitionHandle score = (*staff)->score;
  ConnecteurEnAttente attente;
  char previous[512] = "";
  GetTexteBrutEntreeTexteMesure(staff, BlocTexteParoles, S16(measure - 1), pass, previous, nullptr);
  size_t len = std::strlen(previous);
  char last = len > 0 ? previous[len - 1] : 0;
  Point pen;
  GetPen(&pen);
  bool opensSystem = EstMesureDebutLigne(score, measure);
  // A final hyphen is carried over only when this measure opens a system or begins with a blank.
  // It starts two margins and one hyphen before the pen, exactly the room for one at full length:
  // pen 100, margin 3 and length 10 give 84.
  if (last == '-' && (opensSystem || plain[0] == ' ')) {
    attente.flags = kConnecteurTiret;
    attente.debut = pen.h - 2 * t.margin - DocToScreen(GetReglagesGravure()->longueurTiret);
    attente.suivant = pen.h - t.margin;
  } else if (last == '_') {
    attente.flags = 10;
    // Starting at the block's left has a second use: DessineTexteLigneMesure takes it as a sign
    // that no syllable comes before and does not add decalageExtension.
    attente.debut = block->left;
    attente.suivant = pen.h - t.margin;
  } else if (opensSystem && (IsVueMode1(score) || IsPartitionVueModePage(score)) && plain[0] == ' ') {
    DessineTiretsParoles(block->left, S16(firstNote), S16(firstNote), t.y, kConnecteurExtension, t.raise, t.minGap,
                         t.margin);
  }
  return attente;
}

// The connector still waiting at the end of the text runs to the block's right, on to the end
// space before a new system; a hyphen after the last note's syllable stands alone.
void FermeConnecteurFinMesure(PartitionHandle score, int16_t measure, const Rect* block,
                              const ConnecteurEnAttente& attente, bool lastNote, const TraitsLigne& t) {
  int32_t end = block->right;
  int16_t flags = attente.flags;
  bool nextOpens = score != nullptr && EstMesureDebutLigne(score, measure + 1);
  if (nextOpens)
    end += GetEspaceFinMesure(score, measure);
  else if ((attente.flags & kConnecteurTiret) && lastNote)
    flags |= kConnecteurSeul;
  DessineTiretsParoles(attente.debut, end, end, t.y, flags, t.raise, t.minGap, t.margin);
}

// The next lyrics of the pass begin with a blank: the last syllable is held to the end.
void TientDerniereSyllabe(PorteeHandle staff, int16_t measure, int16_t pass, const char* plain, const Rect* block,
                          const TraitsLigne& t) {
  PartitionHandle score = (*staff)->score;
  // The last measure has nothing after it to read.
  if (score == nullptr || measure + 1 >= (*score)->measureCount) return;
  char next[512] = "";
  GetTexteBrutEntreeTexteMesure(staff, BlocTexteParoles, S16(measure + 1), pass, next, nullptr);
  // A next measure without text does not hold the syllable, nor does one that begins with a
  // syllable; this measure must also have some text of its own.
  if (next[0] == ' ' && std::strlen(plain) > 0) {
    Point pen;
    GetPen(&pen);
    DessineTiretsParoles(pen.h, block->right, block->right, t.y, kConnecteurExtension | kConnecteurSeul, t.raise,
                         t.minGap, t.margin);
  }
}

}  // namespace

// Least form: no extenders after a blank or for held notes, the elision arc height is the staff's
//   unbreakable-space slur width, no alternative chord names, no mirrored text; a connector still
//   pending at the end is drawn to the block's right (plus the end space before a new system),
//   never to the next syllable start.
void DessineTexteLigneMesure(PorteeHandle staff, LigneTextePortee* line, int16_t measure, const Rect* block,
                             const char* text, const TextStyleRecord* style, bool raw,
                             void (*perNote)(PorteeHandle staff, int16_t note, int16_t x, int16_t y)) {
  // The text is read once. A separator moves the pen to the next note and may leave a connector
  // waiting; the first character of the next syllable draws that connector up to the pen, then
  // itself. In "A-ve" the hyphen is noted after "A" with the pen already on the second note, and
  // drawn when "v" arrives.
  if (staff == nullptr || line == nullptr || block == nullptr || text == nullptr) return;
  // A row height of 0 leaves no room for a row: nothing to place.
  if (line->hauteurLigne <= 0) return;
  PartitionHandle score = (*staff)->score;
  const ReglagesGravure* g = GetReglagesGravure();
  // Read here, after the tests that return early, and put back on the way out.
  int32_t savedZoom = GetZoomResolution();
  // A page is drawn at the zoom its drawing set (its output's resolution).
  if (score != nullptr && !IsVueMode1(score) && !IsPartitionVueModePage(score)) SetZoomFromView(score);
  const char* plain = StyledTextPlainPart(text);
  bool lyrics = line->mode == 1;
  // The chord line draws hyphens and extenders only when its tirets setting asks for them.
  bool hyphens = lyrics || line->tirets != 0;
  int32_t y = block->bottom - DocToScreen(line->decalageLigneBase);
  // Hyphens stand above the baseline by two sevenths of the part of the row over it: a height of
  // 18 with an offset of 4 gives 14 * 2 / 7 = 4 units.
  int32_t raise = DocToScreen((line->hauteurLigne - line->decalageLigneBase) * 2 / 7);
  int32_t margin = DocToScreen(g->margeTiret), minGap = DocToScreen(g->ecartMinTiret);
  if (style != nullptr) {
    StyleTexte st{style->font, style->face, style->size, style->red, style->green, style->blue, 0};
    AppliqueStyleLigne(staff, &st);
    // Sizes are in points: the text grows with the zoom as the notes do.
    if (GetZoomResolution() != 72) IxelTextSizeF(GetPortTextSizeF() * static_cast<float>(GetZoomResolution()) / 72.0f);
  }
  if ((*staff)->displayMode == 1) PaletteForeColor(247);

  const std::vector<int32_t> xs = XNotesLigne(staff, line->mode, measure);
  size_t note = 0;
  auto noteX = [&](size_t n) { return block->left + xs[n]; };
  // The syllable that starts at `from` is measured before it is drawn, since centred or
  // right-aligned text needs its width to know where to begin.
  auto aligne = [&](const char* from) {
    if (IsDessinMiroir()) return 0;
    int32_t w = LargeurSyllabe(line->mode, from, line->utf8 != 0);
    if (line->alignement == 1) return (*staff)->kind == 9 ? -w / 2 : static_cast<int32_t>((LargeurTetePortee(*staff) - w) / 2);
    if (line->alignement == 255) return -w;
    return 0;
  };
  EtatLigne e;
  e.utf8 = line->utf8 != 0;
  e.vertical = line->texteVertical != 0;
  MoveTo(S16(noteX(0) + aligne(plain)), S16(y));
  if (perNote != nullptr) perNote(staff, 0, S16(noteX(0)), S16(y));
  const TraitsLigne traits{y, raise, margin, minGap};
  ConnecteurEnAttente attente;
  bool drawn = false, bracket = false, syllables = true;
  int32_t elision = (*staff)->fichier.UnbreakableSpaceSlurWidth, elisionStart = -1;
  // Undoes the placing of the box: at one pixel per unit, a height of 14 and row 1 put the top 16
  // below the origin, and (16 + 1) / 14 = 1. The caller's decalagePremiereLigne must be that same
  // origin.
  int32_t row = ScreenToDoc(block->top - line->decalagePremiereLigne - HautEcranPortee(staff) + 1) / line->hauteurLigne;
  int16_t pass = lyrics ? GetPassageLigneParoles(staff, measure, S16(row)) : S16(row);
  if (lyrics && measure > 0) attente = ConnecteurMesurePrecedente(staff, measure, pass, plain, block, noteX(0), traits);
  size_t n = std::strlen(plain);
  for (size_t i = 0; i < n; i++) {
    char c = plain[i];
    // Raw text shows its brackets; otherwise what they enclose is skipped, separators included,
    // and uses up no note.
    if (!raw) {
      if (c == '[') {
        bracket = true;
        continue;
      }
      if (c == ']') {
        bracket = false;
        continue;
      }
      if (bracket) {
        // The whole band is erased, along with any syllable already drawn in it, so a colour mark
        // belongs before the first one.
        if (c == '%') EffaceBandeCouleur(block, plain + i + 1);
        continue;
      }
    }
    if (IsSeparateurSyllabe(line->mode, c)) {
      // Read before the move to the next note: this is the end of the syllable just drawn, where a
      // connector begins.
      Point pen;
      GetPen(&pen);
      // On a lyrics line every separator takes a note, a run of them leaving notes without a
      // syllable; on a chord-name line a run is one gap, an underscore alone a column.
      if (drawn || lyrics || c == '_') {
        VideTexteLigne(e);
        if (note + 1 < xs.size()) {
          note++;
          MoveTo(S16(noteX(note) + aligne(plain + i + 1)), S16(y));
          if (perNote != nullptr) perNote(staff, S16(note), S16(noteX(note)), S16(y));
        } else {
          // There are more separators than notes: the pen stays where it is, and the connector
          // closed at the end will not be drawn as a lone hyphen.
          syllables = false;
        }
        drawn = false;
      }
      // In a run of separators the first hyphen or underscore sets the connector; later ones move
      // on by a note but do not replace it.
      if (hyphens && (c == '-' || c == '_') && attente.flags == 0) {
        attente.flags = c == '-' ? kConnecteurTiret : (lyrics ? 10 : kConnecteurExtension);
        attente.debut = pen.h;
        Point now;
        // Read again after the move, so that an extender ends one margin before the place of the
        // next syllable.
        GetPen(&now);
        attente.suivant = now.h - margin;
      }
      continue;
    }
    // A "$(" without a closing bracket is not a symbol and is drawn as ordinary characters.
    if (c == '$' && plain[i + 1] == '(') {
      const char* close = std::strchr(plain + i, ')');
      if (close != nullptr) {
        VideTexteLigne(e);
        const int32_t length = static_cast<int32_t>(close - (plain + i)) + 1;
        DessineSymboleEnLigne(plain + i, length, style);
        drawn = true;
        // One less than the symbol's length, as the loop adds the last step.
        i += static_cast<size_t>(length) - 1;
        continue;
      }
    }
    if (c == '\r') {
      if (raw) DessineMarqueRetour();
      continue;
    }
    if (!raw) {
      if (c == '=' && lyrics) c = '-';
      else if (c == '\\') c = '/';
      else if (c == '{') c = '[';
      else if (c == '}') c = ']';
      else if (c == '^') {
        c = ' ';
        if (elision > 0) {
          Point at;
          GetPen(&at);
          elisionStart = at.h;
        }
      }
    }
    if (attente.flags != 0) {
      Point pen;
      GetPen(&pen);
      // After a syllable, an extender starts a little further on; one that comes from the block's
      // left starts right there.
      bool afterSyllable = attente.debut != block->left;
      int32_t from = attente.debut + ((attente.flags & kConnecteurExtension) && afterSyllable ? DocToScreen(g->decalageExtension) : 0);
      DessineTiretsParoles(from, pen.h, attente.suivant, y, attente.flags, raise, minGap, margin);
      attente.flags = 0;
    }
    // Waits for the first character that is not a blank, where the pen marks the far end of the
    // arc.
    if (elisionStart >= 0 && c != ' ') {
      FermeElision(elisionStart, y, elision);
      elisionStart = -1;
    }
    // A character of several bytes is copied whole from the text; a single byte comes from c,
    // which may have been replaced above.
    size_t len = e.utf8 ? static_cast<size_t>(std::max(1, LongueurCaractere(plain + i, nullptr, true))) : 1;
    if (len == 1)
      e.tampon.push_back(c);
    else
      e.tampon.append(plain + i, len);
    i += len - 1;
    drawn = true;
    Point before;
    GetPen(&before);
    // Drawn at every character, so the pen is exact for the connectors, arcs and underlines that
    // read it.
    VideTexteLigne(e);
    // The special characters are underlined in grey in the raw text.
    if (raw && (c == '=' || c == '^')) SouligneGris(before);
  }
  VideTexteLigne(e);
  if (hyphens && attente.flags != 0)
    FermeConnecteurFinMesure(score, measure, block, attente, syllables && note + 1 >= xs.size(), traits);
  else if (lyrics)
    TientDerniereSyllabe(staff, measure, pass, plain, block, traits);
  // The zoom returns to its value on entry, but pen and colour go to fixed settings, not to those
  // the caller had.
  SetZoomResolution(savedZoom);
  PenNormal();
  PaletteForeColor(1);
}
