/*
 * Lays out a piano keyboard as one region per key, finds the key under a point and paints keys one
 * at a time in their lit, fading or resting state. CreeRegionsClavier fills the regions and labels
 * of a Clavier, ChercheToucheClavier searches those regions, and DessineClavierVirtuel paints from
 * the same regions, so hits and drawing agree. A layout stays until LibereRegionsClavier drops it,
 * which must come before a layout for another size. The label characters come from an installable
 * callback table shared by all keyboards.
 */
#include "engine/drawing/ClavierVirtuel.h"

#include <algorithm>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/RappelsModules.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// By semitone from C: 1 is a black key, 2 a white one.
constexpr int16_t kGenre[12] = {2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2};
// The white key's place in its octave; for a black key, the place of the white key on its left.
constexpr int16_t kIndexBlanche[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int16_t kImageNoire = 3200;
constexpr int16_t kToucheMarquee = 48;

// Zero means no label, so without an installed callback the keys stay unlabelled.
char ToucheNoteDefaut(int32_t) { return 0; }
const RappelsClavierVirtuel kDefauts = {ToucheNoteDefaut};
// Stays across resets: installed once by the shell.
RappelsClavierVirtuel gRappels = kDefauts;

// Channels are signed and wide, so the differences taken in a fade may be negative.
struct RVB {
  int32_t r, g, b;
};
RVB Composantes(int32_t c) { return {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}; }
int32_t Paquet(RVB c) { return (c.r << 16) | (c.g << 8) | c.b; }

// Which way a black key leans from the boundary between its white neighbours.
int16_t Penche(int16_t demiTon) {
  // Looks two semitones up and down; adding 10 is going down 2 without a negative index. C sharp
  // has a black key only above it and leans left (-1), D sharp only below and leans right (1), G
  // sharp has both and stays centred (0).
  const bool hautNoir = kGenre[(demiTon + 2) % 12] == 1;
  const bool basNoir = kGenre[(demiTon + 10) % 12] == 1;
  if (hautNoir && !basNoir) return -1;
  if (basNoir && !hautNoir) return 1;
  return 0;
}

// The foreground of a lit key: state 1 the lit colour, 2 a fade while it settles, 3 a fade out.
void CouleurEtat(const EtatToucheClavier& e, int32_t allume, int32_t de2, int32_t vers2, int32_t de3, int32_t vers3) {
  if (e.etat == 1) RGBForeColor24(static_cast<uint32_t>(allume));
  else if (e.etat == 2) FonduCouleur(de2, vers2, e.debutPhase, e.dureePhase);
  else if (e.etat == 3) FonduCouleur(de3, vers3, e.debutPhase, e.dureePhase);
}

Rect Centree(const Rect& r, int16_t v) { return Rect{v, r.left, v, r.right}; }

void TexteCentre(const char* texte, const Rect& touche, int16_t base) {
  const int16_t w = CStringWidth(texte);
  MoveToDrawCString(static_cast<int16_t>((touche.left + touche.right - w) / 2), base, texte);
}

}  // namespace

void InstalleRappelsClavierVirtuel(const RappelsClavierVirtuel& r) { InstalleTableHooks(gRappels, r, kDefauts); }
TableHooks TableRappelsClavierVirtuel() {
  return {"RappelsClavierVirtuel", &gRappels, &kDefauts, sizeof(RappelsClavierVirtuel)};
}

// The second modulo brings negative semitones into range: -1 becomes 11, a white key.
int16_t GenreToucheClavier(int16_t demiTon) { return kGenre[((demiTon % 12) + 12) % 12]; }
int16_t IndexBlancheClavier(int16_t demiTon) { return kIndexBlanche[((demiTon % 12) + 12) % 12]; }

// Keys in use are sent into the fade out, not cleared at once; entries with a negative key are
// free and left alone.
void RazTouchesClavier(Clavier* clavier) {
  if (clavier == nullptr) return;
  for (EtatToucheClavier& e : clavier->etats) {
    if (e.touche < 0) continue;
    e.etat = 3;
    e.debut = -9999;
    e.fin = -9999;
  }
}

void LibereRegionsClavier(Clavier* clavier) {
  if (clavier == nullptr || clavier->regions == nullptr) return;
  // The count comes from the block's size, not from nbTouches, so each allocated slot is visited
  // even if that field has changed. The block was zeroed, so a slot never filled is null.
  const int32_t n = IxelGetPtrSize(reinterpret_cast<Ptr>(clavier->regions)) / static_cast<int32_t>(sizeof(RgnHandle));
  for (int32_t i = 0; i < n; ++i)
    if (clavier->regions[i] != nullptr) DisposeRgn(clavier->regions[i]);
  IxelDisposePtr(reinterpret_cast<Ptr>(clavier->regions));
  clavier->regions = nullptr;
}

bool CreeRegionsClavier(const Rect* rect, int16_t decalageOctave, Clavier* clavier) {
  if (clavier == nullptr || rect == nullptr) return false;
  // An existing layout is kept as it is, without a look at rect.
  if (clavier->regions != nullptr) return true;
  const int32_t octaves = std::max<int32_t>(clavier->nbOctaves, 1);
  int32_t n = 12 * octaves;
  if (n > 108) n = kMaxTouchesClavier;
  // Keeps the first key's number plus the count at 115 or less: with first octave 2 and 8 octaves,
  // 24 + 96 = 120 is too high, so n becomes 115 - 24 = 91. A very high first octave would go
  // negative, which the clamp below turns into 0.
  if (clavier->premiereOctave * 12 + n >= 116) n = 115 - 12 * clavier->premiereOctave;
  n = std::clamp<int32_t>(n, 0, kMaxTouchesClavier);
  clavier->nbTouches = static_cast<int16_t>(n);
  // At least one slot is asked for, so an empty keyboard still gets a block and null means that
  // allocation failed.
  clavier->regions = reinterpret_cast<RgnHandle*>(
      IxelNewPtrClear(std::max<int32_t>(n, 1) * static_cast<int32_t>(sizeof(RgnHandle)), FourCC("FLTC")));
  if (clavier->regions == nullptr) return false;
  RgnHandle noires = NewRgn();
  const int32_t largeur = rect->right - rect->left;
  // White keys have a whole width and the remainder is shared between both ends: 500 units over 5
  // octaves give 35 keys of 14, with 5 units left at each side.
  const int32_t w = largeur / (7 * octaves);
  const int32_t x0 = rect->left + (largeur - 7 * octaves * w) / 2;
  int32_t s = (rect->bottom - rect->top) / 10;
  const bool etiquettes = w > 11 && clavier->etiquettesTouches != 0;
  // The strip under the keys holds the labels and needs at least 14 units for them, even when a
  // tenth of the height is less.
  if (etiquettes && s <= 13) s = 14;
  const int32_t yb = rect->top + 2 * (rect->bottom - s - rect->top) / 3 + 1;
  int32_t bw = 2 * w / 3;
  // The lean is taken before the width is made even; an even width lets half of it fall exactly on
  // each side of the boundary. With w = 14, bw is 9, a is 1, and bw then becomes 8.
  const int32_t a = (bw - 2) / 4;
  if (bw % 2 != 0) --bw;
  for (int32_t i = 0; i < n; ++i) {
    const int16_t demiTon = static_cast<int16_t>(i % 12);
    if (kGenre[demiTon] != 1) continue;
    // Counts white-key boundaries from the left edge: C sharp of the second octave (i = 13) sits
    // on boundary 7 + 0 + 1 = 8.
    const int32_t k = 7 * (i / 12) + kIndexBlanche[demiTon] + 1;
    const int32_t gauche = x0 - bw / 2 + w * k + Penche(demiTon) * a;
    const Rect r{rect->top, static_cast<int16_t>(gauche), static_cast<int16_t>(yb), static_cast<int16_t>(gauche + bw)};
    clavier->regions[i] = NewRgn();
    if (clavier->regions[i] == nullptr) continue;
    RectRgn(clavier->regions[i], &r);
    if (noires != nullptr) UnionRgn(noires, clavier->regions[i], noires);
  }
  // White keys need a second pass: all the black keys must be in noires before they are cut out.
  // The regions then do not overlap, and a point lies in one key at most.
  for (int32_t i = 0; i < n; ++i) {
    const int16_t demiTon = static_cast<int16_t>(i % 12);
    if (kGenre[demiTon] == 1) continue;
    const int32_t gauche = x0 + w * (7 * (i / 12) + kIndexBlanche[demiTon]);
    const Rect r{rect->top, static_cast<int16_t>(gauche), static_cast<int16_t>(rect->bottom - s),
                 static_cast<int16_t>(gauche + w)};
    clavier->regions[i] = NewRgn();
    if (clavier->regions[i] == nullptr) continue;
    RectRgn(clavier->regions[i], &r);
    if (noires != nullptr) DiffRgn(clavier->regions[i], noires, clavier->regions[i]);
  }
  // Runs over the whole array, so labels left from a larger keyboard are cleared. With first
  // octave 3 and an octave shift of 1, key 0 asks for the label of note 24.
  for (int32_t i = 0; i < kMaxTouchesClavier; ++i) {
    const int32_t note = i + 12 * (clavier->premiereOctave - decalageOctave);
    clavier->etiquettes[i] =
        etiquettes && i < n ? static_cast<uint8_t>(gRappels.toucheNote(note)) : static_cast<uint8_t>(0);
  }
  if (noires != nullptr) DisposeRgn(noires);
  RazTouchesClavier(clavier);
  return true;
}

// Gives -1 off the keys, which includes the strip below them.
int16_t ChercheToucheClavier(const Clavier* clavier, Point p) {
  if (clavier == nullptr || clavier->regions == nullptr) return -1;
  for (int16_t i = 0; i < clavier->nbTouches; ++i)
    if (clavier->regions[i] != nullptr && PtInRgn(p, clavier->regions[i])) return i;
  return -1;
}

void FonduCouleur(int32_t de, int32_t vers, int32_t debutPhase, int32_t dureePhase) {
  // A duration of zero or less counts as finished and gives the final colour; the clamp holds the
  // fade at its ends before and after its time. A quarter of the way from 0x000000 to 0xFF0000
  // gives 0x3F0000, as fractions are cut off.
  double x = dureePhase > 0 ? static_cast<double>(static_cast<int32_t>(TickCount()) - debutPhase) / dureePhase : 1.0;
  x = std::clamp(x, 0.0, 1.0);
  const RVB a = Composantes(de), b = Composantes(vers);
  const RVB c{a.r + static_cast<int32_t>((b.r - a.r) * x), a.g + static_cast<int32_t>((b.g - a.g) * x),
              a.b + static_cast<int32_t>((b.b - a.b) * x)};
  RGBForeColor24(static_cast<uint32_t>(Paquet(c)));
}

void DessineVoyant(const Rect* rect, bool allume) {
  if (rect == nullptr) return;
  RGBForeColor24(allume ? 0x00FF00 : 0xFFFFFF);
  PaintOval(rect);
  RGBForeColor24(0);
  FrameOval(rect);
}

void DessineClavierVirtuel(RgnHandle* regions, const uint8_t* etiquettes, bool couleursVelocite, const Rect* rect,
                           const EtatToucheClavier* etat, int32_t couleurDouce, int32_t couleurForte,
                           int16_t velocite, int16_t dh, int16_t dv, bool nomsNotes, const char* nomTonalite) {
  if (regions == nullptr || rect == nullptr || etat == nullptr || etat->touche < 0 ||
      etat->touche >= kMaxTouchesClavier)
    return;
  RgnHandle rgn = regions[etat->touche];
  if (rgn == nullptr) return;
  // The shared region itself is moved for the drawing and moved back on the last line. A return
  // added between the two would leave the key displaced for later drawing and hit tests.
  OffsetRgn(rgn, dh, dv);
  const Rect bornes = (*rgn)->rgnBBox;
  int32_t c = couleursVelocite ? (velocite < 64 ? couleurDouce : couleurForte) : etat->couleur;
  RVB v = Composantes(c);
  const int32_t m = std::max({v.r, v.g, v.b});
  // Keeps the strongest channel or channels at full and drops the rest: 0x804020 becomes 0xFF0000.
  // With colour 0 all channels tie and this would be white, so both branches below put fixed
  // colours in its place.
  RVB pure{v.r == m ? 255 : 0, v.g == m ? 255 : 0, v.b == m ? 255 : 0};
  const bool noire = GenreToucheClavier(etat->touche) == 1;
  if (noire) {
    RVB claire{255, 255, 255};
    if (c != 0) {
      claire = {pure.r ? 255 : 128, pure.g ? 255 : 128, pure.b ? 255 : 128};
      if (pure.r && !pure.g && !pure.b) claire = {255, 128, 0};
    } else {
      pure = {207, 0, 0};
      claire = {255, 0, 0};
      c = 0xC0A000;
    }
    // State 2 ends on the colour from which state 3 starts, so the fade out goes on without a
    // jump; the white keys do the same with claire.
    CouleurEtat(*etat, Paquet(claire), Paquet(pure), c, c, 0x808080);
    if (etat->etat >= 1 && etat->etat <= 3) {
      PaintRgn(rgn);
    } else if (Handle image = GetPicture(kImageNoire)) {
      DrawPicture(reinterpret_cast<PicHandle>(image), &bornes);
      ReleaseResource(image);
    } else {
      RGBForeColor24(0);
      PaintRect(&bornes);
    }
  } else {
    RVB claire{};
    if (c != 0) {
      // Weaker channels move three quarters of the way to the strongest, which is set to 255:
      // 0x804020 gives 255, 64 + 48 = 112 and 32 + 72 = 104.
      claire = {v.r == m ? 255 : v.r + 3 * (m - v.r) / 4, v.g == m ? 255 : v.g + 3 * (m - v.g) / 4,
                v.b == m ? 255 : v.b + 3 * (m - v.b) / 4};
    } else {
      pure = {255, 0, 0};
      claire = {255, 160, 0};
      c = 0xCF0000;
    }
    if (etat->etat == 0) PaletteForeColor(245);
    else CouleurEtat(*etat, Paquet(pure), c, Paquet(claire), Paquet(claire), 0xFFFFF0);
    PaintRgn(rgn);
    RGBForeColor24(0);
    PenSize(1, 1);
    FrameRgn(rgn);
    // Key 48 is a multiple of 12, hence a C, so this test can stand in the white-key branch.
    if (etat->touche == kToucheMarquee) {
      const int16_t centre = static_cast<int16_t>((bornes.left + bornes.right) / 2);
      const Rect point{static_cast<int16_t>(bornes.top + 4), static_cast<int16_t>(centre - 3),
                       static_cast<int16_t>(bornes.top + 7), centre};
      PaintOval(&point);
    }
  }
  if (etiquettes != nullptr && etiquettes[etat->touche] != 0) {
    const char texte[2] = {static_cast<char>(etiquettes[etat->touche]), 0};
    RGBForeColor24(0xFFFFFF);
    TextFont(3);
    TextSize(9);
    TextFace(0);
    // bornes already includes the shift but rect does not, so dv is added here.
    TexteCentre(texte, bornes, static_cast<int16_t>(rect->bottom + dv - 3));
  }
  if (etat->etat == 1 || etat->etat == 2) {
    RgnHandle garde = NewRgn();
    if (garde != nullptr) GetClip(garde);
    // Finger number and name are held inside the key's visible shape, so on a white key they
    // cannot run over the black ones.
    SetClip(rgn);
    const int16_t centre = static_cast<int16_t>((bornes.left + bornes.right) / 2);
    if (etat->doigt >= 0) {
      const Rect disque{static_cast<int16_t>(bornes.bottom - 18), static_cast<int16_t>(centre - 7),
                        static_cast<int16_t>(bornes.bottom - 4), static_cast<int16_t>(centre + 7)};
      const RGBColor bleu{0, 0, 0xF000};
      RGBForeColor(&bleu);
      PaintOval(&disque);
      // One digit only: finger 10 shows as 0.
      const char chiffre[2] = {static_cast<char>('0' + etat->doigt % 10), 0};
      RGBForeColor24(0xFFFFFF);
      TextFace(1);
      TextSize(10);
      TexteCentre(chiffre, Centree(bornes, 0), static_cast<int16_t>(disque.top + 12));
    }
    if (nomsNotes) {
      // American letters; the key signature's spelling is left to the note-name service.
      (void)nomTonalite;
      char nom[32];
      // The octave is fixed, since only the letter and sign are kept: a name such as C#4 is cut to
      // C# on the next line.
      NomDeNote(60 + etat->touche % 12, 0, -1, nom);
      nom[std::strcspn(nom, "-0123456789")] = 0;  // the letter and its sign, no octave
      RGBForeColor24(0xFFFFFF);
      TextFont(3);
      TextFace(0);
      // The text grows with the key, one unit less than its width, and never falls below size 1.
      TextSize(static_cast<float>(std::max(bornes.right - bornes.left - 1, 1)));
      TexteCentre(nom, bornes, static_cast<int16_t>(bornes.bottom - 4));
    }
    if (garde != nullptr) {
      SetClip(garde);
      DisposeRgn(garde);
    }
  }
  OffsetRgn(rgn, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
}
