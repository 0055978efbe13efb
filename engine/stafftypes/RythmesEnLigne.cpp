/*
 * Draws a list of score symbols as a one-line rhythm starting at the pen, with heads, rests,
 * stems, beams, flags and tuplet signs. Durations are first turned into note values, then a layout
 * pass fixes each x and adds a stem entry to the list shared with staff drawing. The later passes
 * read those entries, so layout must be complete before they run. The pen ends after the rhythm at
 * its starting height, and the tallest stem is returned in screen units.
 */
#include "engine/stafftypes/RythmesEnLigne.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/LigaturesDessin.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/TetesSilences.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kSansLimite = 1290240;
constexpr uint8_t kNoletSansLigature = 0x10;
constexpr uint8_t kNoletCourbe = 0x04;
constexpr uint8_t kNoletInverse = 0x20;

int16_t C16(float v) { return static_cast<int16_t>(std::lround(v)); }

// The values double from 2520 up to 161280, with 40320 as the quarter. Another value gives 0, and
// the caller then draws no rest for it.
int16_t CaractereSilence(int32_t valeur) {
  switch (valeur) {
    case 2520: return 244;
    case 5040: return 168;
    case 10080: return 197;
    case 20160: return 228;
    case 40320: return GetGraphicSetupCourant()->OldQuarterRest ? 213 : 206;
    case 80640: return 238;
    case 161280: return 183;
    default: return 0;
  }
}

// Index 2 holds 0 because that notation shows no sign; the layout reserves no room for it either.
// A negative notation becomes a large uint8_t and also ends at 0.
int16_t CaractereAlteration(uint8_t kind) {
  static const int16_t kCodes[6] = {110, 35, 0, 98, 220, 186};
  return kind < 6 ? kCodes[kind] : 0;
}

bool AvecNolet(const ValeurNoteRecord& v) { return v.nolet.ratio != 0 && v.nolet.ratio != kRatioSansNolet; }

// Kept per symbol beside the stem entries, because a full entry list leaves a symbol without an
// entry and it must still be drawn.
struct Place {
  float x;        // head's left edge
  int32_t entree; // stem entry, -1 none
  int32_t echelle;
  float unite;
};

}  // namespace

// Returns 0 and draws nothing for a null handle, an empty list or a failed allocation. Rests do
// not count in the returned height.
int32_t DessineRythmeEnLigne(Handle symbols, int32_t n, int16_t thickness, int16_t gap, bool strokeFlags) {
  if (symbols == nullptr || n <= 0) return 0;
  // The handle's size caps the count, so a too large n never reads past the last whole record.
  n = std::min<int32_t>(n, IxelGetHandleSize(symbols) / static_cast<int32_t>(sizeof(EvenementRecord)));
  if (n <= 0) return 0;
  Handle valeursH = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(ValeurNoteRecord)), FourCC("crpt"));
  if (valeursH == nullptr) return 0;
  // Entries go after those of a drawing pass under way; the list is released at the end.
  const int32_t premiere = NbEntreesHampes();
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*symbols);
  ValeurNoteRecord* valeurs = reinterpret_cast<ValeurNoteRecord*>(*valeursH);
  for (int32_t i = 0; i < n; ++i) {
    const NoletRecord nolet{ev[i].ratio, ev[i].ratio2};
    DureeVersValeurNote(kSansLimite, ev[i].duration, nullptr, &nolet, &valeurs[i], ev[i].pitch);
  }

  Point depart{};
  GetPen(&depart);
  // The heads sit two document units above the pen's line.
  const float base = static_cast<float>(depart.v - DocToScreen(2));
  float x = depart.h;
  std::vector<Place> places(static_cast<size_t>(n));

  // Layout: stem entries and places.
  for (int32_t i = 0; i < n; ++i) {
    const EvenementRecord& e = ev[i];
    const int32_t echelle = EchelleSymbole(e);
    PoliceSymboles(nullptr, static_cast<int16_t>(echelle * 72 / 100));
    const int32_t w = static_cast<int32_t>(LargeurSymbole(207));
    // Integer scaling by 613/713, where adding 356, half the divisor, rounds to nearest: a width
    // of 22 gives 13842 / 713 = 19.
    const float u = static_cast<float>((613 * w + 356) / 713);
    // Makes room for the accidental on the left of the head, so p.x is the head's edge and not the
    // sign's.
    if (e.pitch >= 0 && e.notation != 2) x += u;
    Place& p = places[static_cast<size_t>(i)];
    p = Place{x, -1, echelle, u};
    if (NbEntreesHampes() < kMaxEntreesHampes) {
      EntreeHampe h{};
      h.x = x;
      h.largeurTete = u - 1;
      // A negative count marks a rest: it gets no stem or flag and ends a beam, yet its entry
      // stays in the list so that a tuplet run can pass over it.
      h.nbCrochets = e.pitch < 0 ? static_cast<int16_t>(-20) : valeurs[i].nbCrochets;
      h.valeur = valeurs[i].valeurBase;
      h.versBas = 0;
      h.ligature = h.ligatureMesure = static_cast<uint8_t>((e.flags & EvtLigature) != 0);
      h.nolet.ratio = valeurs[i].nolet.ratio;
      h.nolet.drapeaux = e.rest[champs_evenement::kTupletDrapeaux];
      h.nolet.tailleV = e.rest[champs_evenement::kTupletValeurV];
      if (e.marks & kSymboleSelectionne) {
        h.couleur = RGBColor{0, 0, 0xFFFF};
      } else {
        const int16_t c = GetCouleurEvenement(e);
        h.couleur = RGBColor{0, 0, 0};
        if (c > 0) GetColorByIndex(c, &h.couleur);
      }
      h.echelle = static_cast<int16_t>(echelle);
      // The way back from an entry to its note value; the tuplet pass indexes valeurs with it.
      h.indexSymbole = static_cast<float>(i);
      // y grows downwards, so the stem runs from a quarter of a head width above the base up to a
      // quarter of the font size: at scale 100 and one pixel per unit, 72 / 4 = 18 above it.
      h.bas = base - u / 4;
      h.haut = base - static_cast<float>(DocToScreen(echelle * 72 / 100)) / 4;
      h.symbole = &ev[i];
      p.entree = AjouteEntreeHampe(h);
    }
    x += u + static_cast<float>(DocToScreen(e.shift + 5));
  }

  // Symbols: accidentals, rests, heads, dots and ties.
  for (int32_t i = 0; i < n; ++i) {
    const EvenementRecord& e = ev[i];
    const Place& p = places[static_cast<size_t>(i)];
    // Null when the entry list was full; colour and heights then fall back to black and to values
    // taken from the base.
    const EntreeHampe* h = GetEntreeHampe(p.entree);
    const RGBColor couleur = h != nullptr ? h->couleur : RGBColor{0, 0, 0};
    RGBForeColor(&couleur);
    PoliceSymboles(nullptr, static_cast<int16_t>(p.echelle * 72 / 100));
    const float largeur = p.unite - 1;
    if (e.pitch >= 0 && e.notation != 2) {
      const int16_t code = CaractereAlteration(static_cast<uint8_t>(e.notation));
      if (code != 0) {
        MoveTo(C16(p.x - largeur - (e.notation == 5 ? p.unite : 0)), C16(base));
        CaractereSymbole(code);
      }
    }
    const float haut = h != nullptr ? h->haut : base - p.unite;
    const float bas = h != nullptr ? h->bas : base;
    if (e.pitch < 0) {
      const int16_t code = CaractereSilence(valeurs[i].valeurBase);
      // Leaves out the dots and the tie as well.
      if (code == 0) continue;
      MoveTo(C16(p.x), C16((haut + bas) / 2));
      CaractereSymbole(code);
    } else {
      DessineSymbolePercussion(nullptr, FormeSymbole(e), valeurs[i].valeurBase, false,
                               static_cast<int16_t>(p.echelle), C16(p.x), C16(base));
    }
    for (int16_t d = 0; d < valeurs[i].nbPoints; ++d) {
      // The dots start from where the pen stands after the symbol, so nothing may move it between
      // the two.
      Move(C16(p.unite / 2), 0);
      CaractereSymbole(46);
    }
    // The last symbol has no successor to tie to.
    if (e.objectSlot >= 0 && i + 1 < n) {
      // A tie between the two head centres, arched by half a unit.
      const float x1 = p.x + largeur / 2, x2 = places[static_cast<size_t>(i + 1)].x + largeur / 2;
      const int32_t y = C16(base + p.unite / 2);
      DessineCourbeLiaisonMiroir(0, C16(x1), y, C16(x2), y, C16((x1 + x2) / 2), 0.0f, C16(y + p.unite / 2), 10);
    }
  }
  ForeColor(33);

  // Stems, beams and flags.
  int32_t plusHaute = 0;
  const int32_t nb = NbEntreesHampes();
  const float plume = 1.0f;
  // Starting at premiere leaves alone the entries that an outer drawing pass had already added.
  for (int32_t i = premiere; i < nb; ++i) {
    EntreeHampe* h = GetEntreeHampe(i);
    if (h->nbCrochets < 0) continue;
    RGBForeColor(&h->couleur);
    const float xs = h->x + h->largeurTete - plume / 4;
    MoveTo(C16(xs), C16(h->bas));
    LineTo(C16(xs), C16(h->haut));
    plusHaute = std::max(plusHaute, static_cast<int32_t>(std::lround(h->bas - h->haut)));
  }
  for (int32_t i = premiere; i < nb;) {
    EntreeHampe* h = GetEntreeHampe(i);
    const auto groupable = [](const EntreeHampe* e) {
      return e->ligature != 0 && (e->nolet.drapeaux & kNoletSansLigature) == 0;
    };
    // The beam flag links a symbol to the next one, so a run takes in its last member without
    // looking at that member's flag: flagged, flagged, unflagged eighths make one beam of three. A
    // rest or an unflagged value such as a quarter stops it.
    int32_t fin = i;
    while (fin + 1 < nb && groupable(GetEntreeHampe(fin)) && GetEntreeHampe(fin + 1)->nbCrochets > 0) ++fin;
    if (fin > i && h->nbCrochets > 0) {
      // Distance between beam levels, with the thickness counted in quarter units: thickness 8 and
      // gap 3 at scale 100 and one pixel per unit give 2 + 3 = 5. The floor of 1 keeps levels
      // apart at small zooms.
      const float s = std::max(1.0f, static_cast<float>(DocToScreen(thickness * h->echelle / 100)) / 4 +
                                         static_cast<float>(DocToScreen(gap * h->echelle / 100)));
      const int16_t epaisseur = static_cast<int16_t>(std::max<int32_t>(1, DocToScreen(thickness * h->echelle / 100) / 4));
      PenSize(1, epaisseur);
      for (int32_t k = i; k < fin; ++k) {
        int16_t gauche = 0, droite = 0;
        GetNbBarresCotes(i, fin, k, false, &gauche, &droite);
        const EntreeHampe* a = GetEntreeHampe(k);
        const EntreeHampe* b = GetEntreeHampe(k + 1);
        int16_t suivantG = 0, suivantD = 0;
        GetNbBarresCotes(i, fin, k + 1, false, &suivantG, &suivantD);
        // Two neighbours share only the levels both have on their facing sides: 1 against 2 gives
        // 1. At least one level is drawn, so the run stays joined.
        const int32_t niveaux = std::max<int32_t>(1, std::min<int32_t>(droite, suivantG));
        RGBForeColor(&a->couleur);
        for (int32_t l = 0; l < niveaux; ++l) {
          MoveTo(C16(a->x + a->largeurTete - plume / 4), C16(a->haut + l * s));
          LineTo(C16(b->x + b->largeurTete - plume / 4), C16(b->haut + l * s));
        }
      }
      PenSize(1, 1);
      // Skips the whole run, so beamed notes never reach the flag code below.
      i = fin + 1;
      continue;
    }
    if (h->nbCrochets > 0) {
      RGBForeColor(&h->couleur);
      // Flag unit, a fifteenth of the font size: 72 pixels give 4.8, so stroked flags lie 4.32
      // apart and each runs 7.2 right and 3.36 down.
      const float k = static_cast<float>(DocToScreen(h->echelle * 72 / 100)) / 15;
      const float xs = h->x + h->largeurTete - plume / 4;
      if (strokeFlags) {
        for (int16_t f = 0; f < h->nbCrochets; ++f) {
          const float y = h->haut + f * 0.9f * k;
          MoveTo(C16(xs + 1), C16(y));
          LineTo(C16(xs + 1 + 1.5f * k), C16(y + 0.7f * k));
        }
      } else {
        PoliceSymboles(nullptr, static_cast<int16_t>(h->echelle * 72 / 100));
        MoveTo(C16(xs), C16(h->haut));
        if (h->nbCrochets == 1) {
          CaractereSymbole(106);
        } else if (h->nbCrochets == 2) {
          CaractereSymbole(107);
        } else {
          // One and two flags have their own characters; from three on, single ones are stacked
          // upwards from the stem top, one unit apart.
          for (int16_t f = 0; f < h->nbCrochets; ++f) {
            MoveTo(C16(xs), C16(h->haut - f * k));
            CaractereSymbole(251);
          }
        }
      }
    }
    ++i;
  }

  // Tuplet signs over each run of one ratio.
  for (int32_t i = premiere; i < nb;) {
    const EntreeHampe* h = GetEntreeHampe(i);
    const ValeurNoteRecord& v = valeurs[static_cast<int32_t>(h->indexSymbole)];
    if (!AvecNolet(v)) {
      ++i;
      continue;
    }
    int32_t fin = i;
    while (fin + 1 < nb && GetEntreeHampe(fin + 1)->nolet.ratio == h->nolet.ratio) ++fin;
    // The first entry of the run decides for the whole group, both for the beam and for the sign's
    // options.
    const bool ligature = h->ligature != 0 && (h->nolet.drapeaux & kNoletSansLigature) == 0;
    const int32_t hauteur = (h->nolet.drapeaux & kNoletCourbe) ? 5 : h->nolet.tailleV;
    DessineNoletGroupe(ligature, 0, i, fin, (h->nolet.drapeaux & kNoletInverse) != 0, hauteur);
    i = fin + 1;
  }
  ForeColor(33);

  const float decalage = static_cast<float>(DocToScreen(ev[n - 1].shift));
  MoveTo(C16(x + decalage), depart.v);
  if (premiere == 0) VideEntreesHampes();  // a list of a drawing pass under way stays
  // Released only here because the tuplet pass still reads valeurs.
  IxelDisposeHandle(valeursH);
  return plusHaute;
}

// Draws at the current pen position, which the caller must set; the size goes to the font as
// given, without the 72/100 scaling used for rhythms.
void DessineSigneEnLigne(int16_t code, int16_t size) {
  PoliceSymboles(nullptr, size);
  CaractereSymbole(code);
}
