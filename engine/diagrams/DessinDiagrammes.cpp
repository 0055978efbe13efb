/*
 * Paints chord pictures into a rectangle of the current port, either a fretted grid or a
 * two-octave keyboard. The functions that take a number look the record up, copy it and pass it to
 * DessineDiagrammeAccord, while DessineDiagrammePiano turns a chord into a pitch list for
 * DessineClavierAccord. Both painters hold an EtatDessin for their whole run, so font, pen,
 * colours and clip come back on each return path. Text is measured in the font set last, so the
 * order of font changes and measurements matters. The one state kept between calls is the piano
 * chord list, built on demand and dropped by its release function or an engine reset.
 */
#include "engine/diagrams/DessinDiagrammes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/diagrams/Manches.h"
#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Armure.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// One colour of the component tables, in 16-bit channels. `signe` is the character drawn on the
// dot, 0 for none, and `clair` asks for that character in white instead of black.
struct Teinte {
  uint16_t r, g, b;
  char signe;
  bool clair;
};

// Indexed by semitones above C. A raised note takes the colour of the natural below it plus a '+':
// entry 6 repeats the green of entry 5.
constexpr Teinte kCouleursNotes[12] = {
    {0xFF00, 0, 0, 0, false},           {0xFF00, 0, 0, '+', true},          {0xB500, 0x7000, 0x1700, 0, false},
    {0xB500, 0x7000, 0x1700, '+', true}, {0xFF00, 0xBC00, 0x6600, 0, false}, {0xAF00, 0xE500, 0x2600, 0, false},
    {0xAF00, 0xE500, 0x2600, '+', false}, {0, 0xB800, 0xFF00, 0, false},     {0, 0xB800, 0xFF00, '+', false},
    {0x5F00, 0x0F00, 0x9100, 0, false}, {0x5F00, 0x0F00, 0x9100, '+', true}, {0xFF00, 0, 0xFF00, 0, false},
};
// Indexed by semitones above the root. Entry 0 is the one pure black, which DessinePointComposante
// tests for when it decides on a white outline.
constexpr Teinte kCouleursIntervalles[12] = {
    {0, 0, 0, 0, false},                  {0, 0xFFFF, 0, '-', false},           {0, 0xFFFF, 0, 0, false},
    {0xAF00, 0x0700, 0x5200, '-', true},  {0xAF00, 0x0700, 0x5200, 0, false},   {0, 0, 0xFFFF, 0, false},
    {0xFFFF, 0x9200, 0x1600, '-', false}, {0xFFFF, 0x9200, 0x1600, 0, false},   {0xFFFF, 0x9200, 0x1600, '+', false},
    {0x8A00, 0xA100, 0xCC00, 0, false},   {0xFF00, 0xFF00, 0, 0, false},        {0xFF00, 0xFF00, 0, '+', false},
};

// Values above 11 wrap (14 reads entry 2) and negative ones fall to entry 0. Either out pointer
// may be null.
RGBColor DeTable(const Teinte* t, int32_t v, char* sign, bool* light) {
  const Teinte& e = t[v < 0 ? 0 : v % 12];
  if (sign != nullptr) *sign = e.signe;
  if (light != nullptr) *light = e.clair;
  return RGBColor{e.r, e.g, e.b};
}

// Saves and restores what the drawing changes: text state, pen, colours and clip.
class EtatDessin {
 public:
  // The font is kept by hand: SaveTextState suspends the port's picture recording, and a
  // diagram drawn into a picture (a page preview) must be recorded.
  EtatDessin()
      : police_(GetPortTextFont()), taille_(GetPortTextSizeF()), style_(GetPortTextFace()), mode_(GetPortTextMode()) {
    // Runs after the initialisers have read the font, size, face and mode. GetClip copies the
    // port's clip into a region this object owns.
    SaveDrawingState(&dessin_);
    clip_ = NewRgn();
    GetClip(clip_);
  }
  // The clip goes back before its region is disposed. The text settings come last, from the values
  // read by hand, so they hold whatever RestoreDrawingState did to them.
  ~EtatDessin() {
    SetClip(clip_);
    DisposeRgn(clip_);
    RestoreDrawingState(&dessin_);
    TextFont(police_);
    IxelTextSizeF(taille_);
    TextFace(style_);
    TextMode(mode_);
  }
  // Not copyable: a second object would dispose the same region again.
  EtatDessin(const EtatDessin&) = delete;
  EtatDessin& operator=(const EtatDessin&) = delete;
  RgnHandle clip() const { return clip_; }

 private:
  int16_t police_;
  float taille_;
  int16_t style_, mode_;
  DrawingState dessin_{};
  RgnHandle clip_ = nullptr;
};

// Coordinates are computed in 32 bits and saturate here, so 40000 becomes 32767 and stays far
// right instead of wrapping to a negative position.
int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// The diagram font at a size in points, scaled to the view.
void PoliceDiagramme(float points) {
  // A font number of 0, or no setup, leaves the port's font in place. The face keeps its low seven
  // bits, and the scaled size never drops under 1.
  const GraphicSetup* g = GetGraphicSetupCourant();
  if (g != nullptr && g->ChordDiagramFont.font != 0) TextFont(g->ChordDiagramFont.font);
  TextFace(g != nullptr ? static_cast<int16_t>(g->ChordDiagramFont.face & 0x7F) : 0);
  TextSize(std::max(DocToScreenF(points), 1.0f));
}

// Measures whatever font the port holds now, so call it after PoliceDiagramme.
FontInfo Mesures() {
  FontInfo f{};
  GetFontInfo(&f);
  return f;
}

void Couleur(int16_t palette) { PaletteForeColor(palette); }

// Intersects the clip with r.
void Clip(const Rect* r, RgnHandle avant) {
  // Intersects with the saved region `avant` rather than the current clip, so repeated calls would
  // not narrow one another. SetClip copies the region, hence the disposal right after.
  RgnHandle rr = NewRgn();
  RectRgn(rr, r);
  SectRgn(rr, avant, rr);
  SetClip(rr);
  DisposeRgn(rr);
}

void Texte(int32_t h, int32_t v, const char* t) { MoveToDrawCString(S16(h), S16(v), t); }

// Sounding fret of diagram string s in the fingering: -1 muted, 0 open.
int32_t CaseSonnante(const DoigteDiagramme& d, int32_t s) {
  // The X mark wins over a finger on the same string. An unmarked string that no finger covers
  // counts as open; otherwise the result is an absolute fret, counted from the nut and before any
  // shift.
  if (s < 0 || s >= 6) return -1;
  if (d.strings != nullptr && (d.strings[s] == 'X' || d.strings[s] == 'x')) return -1;
  const int32_t c = GetCaseCorde(d, s);
  return c < 0 ? 0 : c;
}

// Owned here. It goes back to null on release or engine reset, which makes the next
// GetListeDiagrammesPiano rebuild it.
Handle gPianos = nullptr;
void ResetPianos() { gPianos = IxelDisposeHandle(gPianos); }
[[maybe_unused]] const bool kResetPianos = RegisterStateReset(StateLayer::kEngine, ResetPianos);

}  // namespace

RGBColor CouleurNote(int32_t pitchClass, char* sign, bool* lightText) {
  return DeTable(kCouleursNotes, pitchClass, sign, lightText);
}

RGBColor CouleurIntervalle(int32_t semitones, char* sign, bool* lightText) {
  return DeTable(kCouleursIntervalles, semitones, sign, lightText);
}

// Finds the sounding pitch of the string, picks its colour by pitch class or by interval from the
// root, then paints the dot and its sign. A negative `fret` counts as open. It leaves its own
// colours in the port, so callers must set theirs again.
void DessinePointComposante(const AccordRecord* chord, int32_t fret, int32_t string, bool frame, const Rect* r) {
  if (chord == nullptr || r == nullptr) return;
  const int32_t n = GetNbCordesDiagramme(chord);
  const NeckRecord* neck = GetNeck(GetIndexNeck(chord->chord.neck));
  // The neck stores its strings in the opposite order to the diagram: with six strings, diagram
  // string 0 reads neck entry 5. The fallback starts at pitch 40, so string 2 gives 50.
  int32_t ouverte = 40 + 5 * string;  // a neck unknown: fourths from E
  if (neck != nullptr && string >= 0 && string < n && n - 1 - string < neck->stringCount)
    ouverte = neck->strings[n - 1 - string].Pch;
  const int32_t hauteur = ouverte + std::max(fret, 0);
  char signe = 0;
  bool clair = false;
  RGBColor c{};
  if (ReglagesGeneraux().ComposantesEnCouleur == 1) {
    c = CouleurNote(hauteur % 12, &signe, &clair);
  } else {
    // The root is the first computed tone, or 0 when there is none. The double modulo keeps the
    // interval positive: pitch 43 over root 48 gives -5, then 7.
    int16_t tons[5];
    CalcNotesDefAccord(&chord->chord, tons, false);
    const int32_t racine = tons[0] >= 0 ? tons[0] : 0;
    c = CouleurIntervalle(((hauteur - racine) % 12 + 12) % 12, &signe, &clair);
  }
  RGBForeColor(&c);
  PaintOval(r);
  // `frame` has an effect on black dots alone, which in the interval colours means the root.
  if (frame && c.red == 0 && c.green == 0 && c.blue == 0) {
    const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&blanc);
    FrameOval(r);
  }
  if (signe != 0) {
    const char t[2] = {signe, 0};
    const RGBColor texte = clair ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
    RGBForeColor(&texte);
    const FontInfo f = Mesures();
    Texte((r->left + r->right - CStringWidth(t)) / 2, (r->top + r->bottom + f.ascent - f.descent) / 2, t);
  }
}

// Layout runs from top to bottom: a row of string marks, the nut if shown, five fret rows, then
// the name. The left margin `w` holds the first fret's number. The three fonts are measured before
// the geometry, since the row heights depend on them.
void DessineDiagrammeAccord(const AccordRecord* chord, const DoigteDiagramme* fingering, int32_t shift, const Rect* r,
                            bool showName, int16_t lineColour, int16_t fingerColour, int16_t textColour,
                            int16_t minTextSize) {
  if (r == nullptr || r->right <= r->left || r->bottom <= r->top) return;
  // Must come before the clip and pen change; its destructor restores the port on the early
  // returns too.
  EtatDessin etat;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const float pourNom = g != nullptr ? g->ChordDiagramNameTextScale : 100;
  const float pourMarques = g != nullptr ? g->ChordDiagramFingerTextScale : 100;
  const float pourNumero = g != nullptr ? g->ChordDiagramBarreFretNumberTextScale : 100;
  const int32_t largeur = r->right - r->left, hauteur = r->bottom - r->top;
  // One row's height: five frets and the marks make six rows, the name a seventh. It is converted
  // to points because PoliceDiagramme scales back to the view. The fret number's size ignores
  // minTextSize and stops at 1.
  const float u = ScreenToDocF(static_cast<float>(hauteur) / (showName ? 7.0f : 6.0f));
  const float minimum = static_cast<float>(std::max<int16_t>(minTextSize, 1));
  const float tailleNom = std::max(u * pourNom / 100.0f, minimum);
  const float tailleMarques = std::max(u * pourMarques / 100.0f, minimum);
  const float tailleNumero = std::max(u * pourNumero / 100.0f, 1.0f);
  Clip(r, etat.clip());
  PenNormal();
  if (chord == nullptr) {
    Couleur(lineColour);
    Rect b = *r;
    InsetRect(&b, 1, 1);
    FrameRect(&b);
    MoveTo(b.left, b.top);
    LineTo(S16(b.right - 1), S16(b.bottom - 1));
    MoveTo(S16(b.right - 1), b.top);
    LineTo(b.left, S16(b.bottom - 1));
    Couleur(textColour);
    PoliceDiagramme(tailleMarques);
    const FontInfo f = Mesures();
    Texte((r->left + r->right - CStringWidth("?")) / 2, (r->top + r->bottom + f.ascent - f.descent) / 2, "?");
    return;
  }
  // DoigteDe returns pointers into the record, so `chord` must stay in place until the drawing
  // ends.
  const DoigteDiagramme d = fingering != nullptr ? *fingering : DoigteDe(chord);
  const int32_t cordes = std::clamp<int32_t>(GetNbCordesDiagramme(chord), 1, 6);
  const bool gaucher = ReglagesGeneraux().NotationGaucher != 0;
  const int16_t composantes = ReglagesGeneraux().ComposantesEnCouleur;
  // Mirrors a string's column for left-handed notation: of six strings, 0 goes to column 5. The
  // string numbers themselves do not change, so lookups in the fingering keep using `s`.
  auto place = [&](int32_t s) { return gaucher ? cordes - 1 - s : s; };
  const int32_t premiere = d.firstCase;
  // `base` is the fret number shown beside the top row. A shape at fret 1 shifted by 0 or 1 keeps
  // the nut, and its fingers move down `decalageRangs` rows. Shifted by 3 it shows "4" instead,
  // with the fingers left in their rows.
  int32_t base = premiere + shift, decalageRangs = 0;
  const bool sillet = (premiere == 1 && shift < 2) || base < 2;
  if (premiere == 1 && shift < 2) base = 0, decalageRangs = shift;
  PoliceDiagramme(tailleNumero);
  const FontInfo fn = Mesures();
  char numero[16];
  std::snprintf(numero, sizeof numero, "%d", static_cast<int>(base));
  const int32_t n = sillet ? DocToScreen(g != nullptr ? g->ChordDiagramNutSize : 3) : 0;
  // Measured while the number's font is still set. With a nut, the width of one digit is kept as
  // margin.
  const int32_t w = sillet ? CStringWidth("9") : CStringWidth(numero);
  PoliceDiagramme(tailleMarques);
  const FontInfo fm = Mesures();
  const int32_t rangMarques = fm.ascent + fm.descent;
  PoliceDiagramme(tailleNom);
  const FontInfo fnom = Mesures();
  const int32_t rangNom = showName ? fnom.ascent + fnom.descent : 0;
  // A shift that takes the shape below the nut gives a negative `base`: the grid is skipped and
  // the name alone may be drawn.
  if (base >= 0) {
    const int32_t N = (largeur - w) / cordes;
    // With height 140, 20 each for marks and name and no nut, G is 100 / 5 = 20. The finger dot at
    // 80% is then 16 and the barre at 60% is 12. The clamp keeps the rows from turning upside down
    // in a tiny rectangle.
    const int32_t G = std::max<int32_t>((hauteur - rangMarques - rangNom - n) / 5, 0);
    const int32_t F = G * (g != nullptr ? g->ChordDiagramFingerCircleScale : 80) / 100;
    const int32_t H = G * (g != nullptr ? g->ChordDiagramFingerBarreScale : 60) / 100;
    // Half a dot is left free beside the margin so that a finger on the first column does not
    // cover the fret number.
    const int32_t S = r->left + w + std::max(F, H) / 2;
    const int32_t grille = N * (cordes - 1);
    // What the division by 5 leaves over is split above and below the grid.
    const int32_t T = r->top + rangMarques + n + (hauteur - 5 * G - rangMarques - rangNom - n) / 2;
    // The setting counts quarter points, so 2 means half a point. The pen is at least one unit
    // wide, or the lines would vanish at small zooms.
    const float epaisseur = static_cast<float>(g != nullptr ? g->ChordDiagramLineThickNess : 2) / 4.0f;
    const int16_t pen = S16(std::max<int32_t>(1, static_cast<int32_t>(std::lround(DocToScreenF(epaisseur)))));
    Couleur(lineColour);
    PenSize(pen, pen);
    for (int32_t i = 0; i <= 5; ++i) {
      MoveTo(S16(S), S16(T + i * G));
      LineTo(S16(S + grille), S16(T + i * G));
    }
    for (int32_t s = 0; s < cordes; ++s) {
      MoveTo(S16(S + N * s), S16(T));
      LineTo(S16(S + N * s), S16(T + 5 * G));
    }
    PenNormal();
    // Fingers and barres.
    for (int32_t i = 0; i < std::clamp<int32_t>(d.count, 0, kDoigtsDiagramme); ++i) {
      const DoigtAccord& doigt = d.fingers[i];
      // The finger's fret is a signed byte counted from the first fret shown. A negative row means
      // the shift moved the finger off the top, so it is not drawn.
      const int32_t k = static_cast<int8_t>(doigt.bytes[0]) + decalageRangs;
      if (k < 0) continue;
      // Keeps a finger meant for more strings than this neck has on the grid.
      const int32_t a = std::clamp<int32_t>(static_cast<int8_t>(doigt.bytes[1]), 0, cordes - 1);
      const int32_t b = std::clamp<int32_t>(static_cast<int8_t>(doigt.bytes[2]), 0, cordes - 1);
      const int32_t cy = T + k * G + G / 2;
      // Set again on each pass, because component dots change the port's colour.
      Couleur(fingerColour);
      if (a < b) {
        // Mirroring swaps the ends of a barre, hence the min and max of the two columns.
        const int32_t x1 = N * std::min(place(a), place(b)) + S, x2 = N * std::max(place(a), place(b)) + S;
        const Rect barre{S16(cy - H / 2), S16(x1 - H / 2), S16(cy - H / 2 + H), S16(x2 + H / 2)};
        if (composantes != 0) {
          // With component colours the barre turns dark grey, so the coloured dots painted over it
          // stand out.
          const RGBColor gris{20480, 20480, 20480};
          RGBForeColor(&gris);
        }
        PaintRect(&barre);
        if (composantes != 0)
          for (int32_t s = a; s <= b; ++s) {
            if (CaseSonnante(d, s) != premiere + k) continue;
            const int32_t x = S + N * place(s);
            const Rect p{S16(cy - F / 2), S16(x - F / 2), S16(cy - F / 2 + F), S16(x - F / 2 + F)};
            DessinePointComposante(chord, CaseSonnante(d, s), s, true, &p);
          }
      } else {
        const int32_t x = S + N * place(a);
        const Rect p{S16(cy - F / 2), S16(x - F / 2), S16(cy - F / 2 + F), S16(x - F / 2 + F)};
        if (composantes != 0) DessinePointComposante(chord, CaseSonnante(d, a), a, false, &p);
        else PaintOval(&p);
      }
    }
    // The first fret's number, or the nut.
    if (!sillet) {
      Couleur(textColour);
      PoliceDiagramme(tailleNumero);
      Texte(r->left, T + fn.ascent, numero);
    } else {
      Couleur(fingerColour);
      const Rect barre{S16(T - n), S16(S), S16(T), S16(S + grille + static_cast<int32_t>(epaisseur) + 1)};
      PaintRect(&barre);
    }
    // Open strings get their component dot above the grid, its lower edge resting on top of the
    // nut.
    if (composantes != 0)
      for (int32_t s = 0; s < cordes; ++s) {
        if (CaseSonnante(d, s) != 0) continue;
        const int32_t x = S + N * place(s);
        const Rect p{S16(T - n - F), S16(x - F / 2), S16(T - n), S16(x - F / 2 + F)};
        DessinePointComposante(chord, 0, s, true, &p);
      }
    // The string marks.
    Couleur(textColour);
    PoliceDiagramme(tailleMarques);
    for (int32_t s = 0; s < cordes && d.strings != nullptr; ++s) {
      // The stored byte is drawn as it is; 0 means no mark. A fingering without a string table
      // shows no marks.
      const char t[2] = {static_cast<char>(d.strings[s]), 0};
      if (t[0] == 0) continue;
      Texte(S + N * place(s) - CStringWidth(t) / 2, T - fm.descent - n, t);
    }
  }
  if (!showName) return;
  char nom[kTailleNomAccord] = {};
  if (shift != 0) {
    // A shifted shape sounds another chord, so its name is rebuilt from the transposed chord.
    // Unshifted, the stored name is used as written.
    ArmureRecord cle{};
    InitArmure(0, 1, &cle);
    NomAccordTranspose(&chord->chord, nom, 0, &cle, static_cast<int16_t>(shift));
  } else {
    // The stored name may fill its field without a terminator, so the full field is copied and a
    // zero added.
    std::memcpy(nom, chord->chord.name, sizeof chord->chord.name);
    nom[sizeof chord->chord.name] = 0;
  }
  Couleur(textColour);
  float taille = tailleNom;
  PoliceDiagramme(taille);
  // Shrinks a point at a time until the name fits beside the margin. At size 1 the loop stops, and
  // the clip cuts what still overflows.
  while (CStringWidth(nom) > largeur - w && taille > 1.0f) {
    taille = std::max(taille - 1.0f, 1.0f);
    PoliceDiagramme(taille);
  }
  const int32_t gauche = r->left + w;
  Texte(gauche + (r->right - gauche - CStringWidth(nom)) / 2, r->bottom - fm.descent, nom);
}

namespace {

// A copy of the record drawn (the drawing may move the list it lives in).
void DessineCopieAccord(const AccordRecord* a, const DoigteDiagramme* fingering, int32_t shift, const Rect* r,
                        bool showName, int16_t lineColour, int16_t fingerColour, int16_t textColour,
                        int16_t minTextSize) {
  AccordRecord copie{};
  if (a != nullptr) copie = *a;
  // A missing record is passed on as null, so the crossed box shows. `fingering` is not copied:
  // the tables it points to must stay valid while drawing.
  DessineDiagrammeAccord(a != nullptr ? &copie : nullptr, fingering, shift, r, showName, lineColour, fingerColour,
                         textColour, minTextSize);
}

}  // namespace

void DessineAccordPorteeNumero(PorteeHandle staff, int32_t n, const DoigteDiagramme* fingering, int32_t shift,
                               const Rect* r, bool showName, int16_t lineColour, int16_t fingerColour,
                               int16_t textColour, int16_t minTextSize) {
  DessineCopieAccord(GetAccord(staff, n), fingering, shift, r, showName, lineColour, fingerColour, textColour,
                     minTextSize);
}

void DessineAccordPartitionNumero(PartitionHandle score, int32_t n, const DoigteDiagramme* fingering, int32_t shift,
                                  const Rect* r, bool showName, int16_t lineColour, int16_t fingerColour,
                                  int16_t textColour, int16_t minTextSize) {
  DessineCopieAccord(GetAccordPartition(score, n), fingering, shift, r, showName, lineColour, fingerColour, textColour,
                     minTextSize);
}

void DessineAccordGlobalNumero(int32_t n, const DoigteDiagramme* fingering, int32_t shift, const Rect* r,
                               bool showName, int16_t lineColour, int16_t fingerColour, int16_t textColour,
                               int16_t minTextSize) {
  // Numbers of an own list become -1 and give the crossed box. Without this, GetAccord with no
  // staff would read 10003 as library entry 3.
  DessineAccordPorteeNumero(nullptr, n < kNumeroListePropre ? n : -1, fingering, shift, r, showName, lineColour,
                            fingerColour, textColour, minTextSize);
}

void DessineDiagrammePiano(const PartieAccord* chord, const Rect* r, bool showName, bool nameAbove, int16_t lineColour,
                           int16_t keyColour, int16_t textColour) {
  if (chord == nullptr) return;
  int16_t h[6];
  CalcNotesAccord(chord, h);
  // Seven places, since a chord may fill six and DessineClavierAccord reads up to a negative
  // value.
  int16_t liste[7];
  std::copy(h, h + 6, liste);
  liste[6] = -1;
  char nom[sizeof chord->name + 1] = {};
  std::memcpy(nom, chord->name, sizeof chord->name);
  DessineClavierAccord(r, nom, liste, showName, nameAbove, lineColour, keyColour, textColour);
}

void DessineClavierAccord(const Rect* r, const char* name, const int16_t* pitches, bool showName, bool nameAbove,
                          int16_t lineColour, int16_t keyColour, int16_t textColour) {
  if (r == nullptr || pitches == nullptr || pitches[0] < 0) return;
  EtatDessin etat;
  // Index of the white key at or just left of a semitone: the black key 6 shares index 3 with the
  // white key 5.
  static constexpr int32_t kBlanche[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  static constexpr bool kNoire[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
  const GraphicSetup* g = GetGraphicSetupCourant();
  Rect zone = *r;
  if (showName && name != nullptr) {
    // Here the name is 12 points at scale 100, whatever the height of the rectangle.
    PoliceDiagramme((g != nullptr ? g->ChordDiagramNameTextScale : 100) * 12.0f / 100.0f);
    const FontInfo f = Mesures();
    Couleur(textColour);
    const int32_t x = (r->left + r->right - CStringWidth(name)) / 2;
    if (nameAbove) {
      Texte(x, r->top + f.ascent, name);
      zone.top = S16(zone.top + f.ascent + f.descent);
    } else {
      Texte(x, r->bottom - f.descent + DocToScreen(4), name);
      zone.bottom = S16(zone.bottom - f.ascent - f.descent);
    }
  }
  const int32_t lk = zone.right - zone.left;
  // The height follows from the width, 2 to 7, and the keyboard is centred in what the name
  // leaves. A width of 140 gives 40 high and white keys 10 wide.
  const int32_t hk = lk * 2 / 7;
  const int32_t haut = zone.top + (zone.bottom - zone.top - hk) / 2;
  const Rect K{S16(haut), zone.left, S16(haut + hk), zone.right};
  const float epaisseur = static_cast<float>(g != nullptr ? g->ChordDiagramLineThickNess : 2) / 4.0f;
  const int32_t pen = std::max<int32_t>(1, static_cast<int32_t>(std::lround(DocToScreenF(epaisseur))));
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
  PenNormal();
  RGBForeColor(&blanc);
  PaintRect(&K);
  // Rounds the first pitch down to its octave: 64 starts the keyboard at 60. Pitches outside the
  // 24 keys from there press nothing.
  const int32_t base = (pitches[0] / 12) * 12;
  const float u = static_cast<float>(lk) / 14.0f;
  auto presse = [&](int32_t p) {
    for (const int16_t* q = pitches; *q >= 0; ++q)
      if (*q == p) return true;
    return false;
  };
  // Left edge of the white key for semitone i: 18 is in the second octave, 7 + 3 = 10 keys from
  // the left.
  auto gaucheBlanche = [&](int32_t i) { return K.left + static_cast<int32_t>(u * static_cast<float>(kBlanche[i % 12] + 7 * (i / 12))); };
  PenSize(S16(pen), S16(pen));
  // White keys come first because the black ones overlap them.
  for (int32_t i = 0; i < 24; ++i) {
    if (kNoire[i % 12]) continue;
    const int32_t x = gaucheBlanche(i);
    if (presse(base + i)) {
      // Palette values below 2 are replaced by a fixed grey, so a pressed key differs from the
      // white and black ones around it.
      if (keyColour >= 2) {
        Couleur(keyColour);
      } else {
        const RGBColor gris{0x8080, 0x8080, 0x8080};
        RGBForeColor(&gris);
      }
      const Rect t{K.top, S16(x), K.bottom, S16(x + static_cast<int32_t>(u))};
      PaintRect(&t);
    }
    RGBForeColor(&noir);
    const int32_t xd = x + static_cast<int32_t>(u) - pen;
    MoveTo(S16(xd), K.top);
    LineTo(S16(xd), S16(K.bottom - static_cast<int32_t>(1.99f * static_cast<float>(pen))));
  }
  PenNormal();
  for (int32_t i = 0; i < 24; ++i) {
    if (!kNoire[i % 12]) continue;
    const int32_t x = gaucheBlanche(i);
    // A black key straddles the line between two white ones: with keys 10 wide it runs from 6 to
    // 14 past the left edge of the lower one, over 66% of the height.
    const Rect t{K.top, S16(x + static_cast<int32_t>(0.6f * u)), S16(K.top + hk * 66 / 100),
                 S16(x + static_cast<int32_t>(1.4f * u))};
    if (presse(base + i)) {
      if (keyColour >= 2) {
        Couleur(keyColour);
      } else {
        const RGBColor clair{0xF0F0, 0xF0F0, 0xF0F0};
        RGBForeColor(&clair);
      }
      PaintRect(&t);
      RGBForeColor(&noir);
      FrameRect(&t);
    } else {
      RGBForeColor(&noir);
      PaintRect(&t);
    }
  }
  // The outline comes last, over the edges of the key fills.
  Couleur(lineColour);
  PenSize(S16(pen), S16(pen));
  FrameRect(&K);
}

// The list stays owned here: callers must not dispose the handle, and it dies with
// LibereListeDiagrammesPiano or a reset. If the first allocation fails, null is returned and the
// next call tries again.
Handle GetListeDiagrammesPiano() {
  if (gPianos != nullptr) return gPianos;
  static constexpr const char* kRacines[18] = {"C", "C#", "Cb", "D", "D#", "Db", "E", "Eb", "F",
                                               "F#", "Fb", "Gb", "G", "A", "A#", "Ab", "B", "Bb"};
  static constexpr const char* kSuffixes[32] = {"",     "m",    "7",    "m7",   "M7",   "m#7",  "7b5",   "7#5",
                                                "m7b5", "7b9",  "b5",   "6",    "m6",   "69",   "9",     "9b5",
                                                "9#5",  "m9",   "maj9", "add9", "7#9",  "11",   "m11",   "13",
                                                "maj13", "sus2", "sus4", "7sus4", "9sus4", "dim", "dim7", "aug"};
  RemplitNomsNotes();
  gPianos = IxelNewHandle(0, FourCC("taba"));
  if (gPianos == nullptr) return nullptr;
  int32_t n = 0;
  for (const char* racine : kRacines)
    for (const char* suffixe : kSuffixes) {
      char texte[32];
      std::snprintf(texte, sizeof texte, "%s%s", racine, suffixe);
      AccordRecord a{};
      // Combinations that the parser refuses are left out, so an entry's position cannot be
      // computed from root and suffix.
      if (ParseNomAccord(texte, nullptr, 0, &a.chord) != 1) continue;
      a.chord.neck = kNeckPiano;
      a.chord.Octave = 4;
      std::snprintf(a.chord.name, sizeof a.chord.name, "%s", texte);
      // Signed once neck, octave and name are in place, so the key is taken from the finished
      // record.
      a.key = SignatureAccord(&a);
      if (IxelPtrAndHand(&a, gPianos, static_cast<int32_t>(sizeof a)) != 0) break;
      ++n;
    }
  std::printf("Nb diag pianos : %d\n", static_cast<int>(n));
  return gPianos;
}

void LibereListeDiagrammesPiano() { gPianos = IxelDisposeHandle(gPianos); }
