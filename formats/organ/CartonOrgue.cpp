// The organ book: pages of holes along the tracks of the pipes, lyrics and measure lines, the
// preview's edits of single holes with their undo, and the punch grid.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/playback/Playback.h"
#include "engine/text/TexteStyle.h"
#include "engine/lyrics/SyllabesPortee.h"
#include "engine/audio/TempsLecture.h"
#include "engine/layout/Impression.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "formats/organ/FichiersOrgue.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextMeasure.h"

namespace {

using acces_evenements::DebutMesure;
using acces_evenements::Evts;
using acces_evenements::Nb;

constexpr int32_t kNoire = 40320;
constexpr int32_t kPageApercu = 9999;
constexpr size_t kRetouchesMax = 100;

struct RetoucheTrou {
  int32_t page;
  int32_t numero;
  int16_t longueur;
  int16_t decalage;
};

struct EvenementNumerote {
  PorteeHandle staff;
  int32_t index;
};

struct Etat {
  std::vector<TrouCarton> trous;
  std::string sansTuyau;
  std::vector<RetoucheTrou> retouches;
  std::vector<EvenementNumerote> numeros;
  PageSetup reglages;
};
Etat gE;

void Reset() {
  LibereTrousCarton();
  gE = Etat{};
}
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

// The book's geometry on one page, in device units.
struct Geometrie {
  PartitionHandle score;
  const DefinitionOrgue* d;
  bool travers;        // the book runs down the page: tracks side by side across it
  bool inverse;        // the book runs backwards
  double uAlong, uAcross;  // units a mm
  Rect zone;
  int32_t longueur;    // L: the area's length along
  int32_t debut, fin;  // the printed range, ticks
  double mmDebut;      // the distance of the range's start
};

double MmTick(const Geometrie& g, int32_t t) {
  return TicksEnMillisecondes(g.score, t, 0) * static_cast<double>(g.d->vitesse) / 1000.0;
}
// The distance along the book from the range's start, in units.
double UnitesTick(const Geometrie& g, int32_t t) { return (MmTick(g, t) - g.mmDebut) * g.uAlong; }

bool PorteeImprimee(PartitionHandle score, PorteeHandle staff) {
  return staff != nullptr && *staff != nullptr && (*staff)->kind != TypePorteeTempo && Nb(staff) > 0 &&
         IsPorteeVisibleDansVue(score, staff);
}

// The first track whose pipe plays the pitch, -1 for none.
int32_t PisteDe(const DefinitionOrgue& d, int32_t pitch) {
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i)
    if (d.tuyaux[i].note != 0 && d.tuyaux[i].note == pitch) return i;
  return -1;
}

int32_t Debut(PorteeHandle staff, int32_t i, bool avecDecalage) {
  const EvenementRecord& e = Evts(staff)[i];
  const int32_t t = GetDebutEvenement(staff, i);
  if (!avecDecalage) return t;
  return t + MulDivRound(static_cast<int32_t>(std::lround(e.startDelay)), kNoire, 256);
}
int32_t Fin(const DefinitionOrgue& d, PorteeHandle staff, int32_t i, int32_t debut) {
  const EvenementRecord& e = Evts(staff)[i];
  return debut + static_cast<int32_t>(std::lround(static_cast<double>(e.duration) * e.playedLength * d.longueurNote / 10000.0));
}

int16_t Borne16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L)); }

// A rectangle from along and across extents in the area.
Rect RectZone(const Geometrie& g, double a0, double a1, double c0, double c1) {
  if (g.inverse) {
    const double l = g.longueur;
    std::swap(a0, a1);
    a0 = l - a0;
    a1 = l - a1;
  }
  Rect r;
  if (g.travers) {
    r.top = Borne16(g.zone.top + a0);
    r.bottom = Borne16(g.zone.top + a1);
    r.left = Borne16(g.zone.left + c0);
    r.right = Borne16(g.zone.left + c1);
  } else {
    r.left = Borne16(g.zone.left + a0);
    r.right = Borne16(g.zone.left + a1);
    r.top = Borne16(g.zone.top + c0);
    r.bottom = Borne16(g.zone.top + c1);
  }
  return r;
}

void PisteTrou(const Geometrie& g, int32_t piste, double* c0, double* c1, uint8_t* ronds) {
  const DefinitionOrgue& d = *g.d;
  double position, largeur;
  if (d.regulier) {
    position = d.premierePiste + d.ecartPistes * piste;
    largeur = d.largeurTrou;
    *ronds = d.trousRonds;
  } else {
    position = d.tuyaux[piste].position;
    largeur = d.tuyaux[piste].largeur;
    *ronds = d.tuyaux[piste].trousRonds;
  }
  const double w = std::max(1.0, std::floor(largeur * g.uAcross + 0.5));
  *c0 = std::floor((position - largeur / 2) * g.uAcross + 0.5);
  *c1 = *c0 + w;
}

bool Geometrie(DocumentPartition* doc, PageSetup* setup, const InfoPapier* paper, struct Geometrie* g) {
  if (doc == nullptr || doc->currentScore == nullptr || paper == nullptr) return false;
  const DefinitionOrgue& d = *DefinitionOrgueImpression();
  g->score = doc->currentScore;
  g->d = &d;
  g->travers = (d.orientation & 2) != 0;
  g->inverse = (d.orientation & 1) != 0;
  const double rh = paper->resolutionH > 0 ? paper->resolutionH : 72;
  const double rv = paper->resolutionV > 0 ? paper->resolutionV : 72;
  g->uAlong = (g->travers ? rv : rh) / 25.4;
  g->uAcross = (g->travers ? rh : rv) / 25.4;
  Rect r = paper->paper;
  if (setup != nullptr) {
    r.left = static_cast<int16_t>(r.left + setup->LeftMargin * rh / 254);
    r.right = static_cast<int16_t>(r.right - setup->RightMargin * rh / 254);
    r.top = static_cast<int16_t>(r.top + setup->TopMargin * rv / 254);
    r.bottom = static_cast<int16_t>(r.bottom - setup->BottomMargin * rv / 254);
  }
  // Along: the fold; across: the book's width; each centred.
  int16_t* a0 = g->travers ? &r.top : &r.left;
  int16_t* a1 = g->travers ? &r.bottom : &r.right;
  int16_t* c0 = g->travers ? &r.left : &r.top;
  int16_t* c1 = g->travers ? &r.right : &r.bottom;
  const double pli = d.longueurPli * g->uAlong;
  if (d.longueurPli > 1 && pli < *a1 - *a0) {
    const int16_t m = static_cast<int16_t>((*a1 - *a0 - std::lround(pli)) / 2);
    *a0 = static_cast<int16_t>(*a0 + m);
    *a1 = static_cast<int16_t>(*a0 + std::lround(pli));
  }
  const double large = d.largeurCarton * g->uAcross;
  if (large < *c1 - *c0) {
    const int16_t m = static_cast<int16_t>((*c1 - *c0 - std::lround(large)) / 2);
    *c0 = static_cast<int16_t>(*c0 + m);
    *c1 = static_cast<int16_t>(*c0 + std::lround(large));
  }
  g->zone = r;
  g->longueur = *a1 - *a0;
  if (g->longueur < 8 || *c1 - *c0 < 8) return false;
  PartitionHandle score = g->score;
  const int32_t mesures = (*score)->measureCount;
  int32_t premiere = setup != nullptr ? setup->FirstBar - 1 : 0;
  int32_t derniere = setup != nullptr && setup->LastBar > 0 ? setup->LastBar : mesures;
  premiere = std::clamp(premiere, 0, std::max(0, mesures));
  derniere = std::clamp(derniere, premiere, std::max(0, mesures));
  g->debut = DebutMesure(score, premiere);
  g->fin = DebutMesure(score, derniere);
  g->mmDebut = 0;
  g->mmDebut = MmTick(*g, g->debut);
  return true;
}

void Ajoute(const TrouCarton& t) { gE.trous.push_back(t); }

// The holes and texts of page n (from 1); the notes coloured as the flag asks. Whether a lyric
// was placed.
bool CalculePage(const struct Geometrie& g, int32_t n, bool colorie) {
  LibereTrousCarton();
  const DefinitionOrgue& d = *g.d;
  const double p0 = static_cast<double>(n - 1) * g.longueur, p1 = p0 + g.longueur;
  PartitionHandle score = g.score;
  bool paroles = false;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (!PorteeImprimee(score, staff)) continue;
    const int32_t nb = Nb(staff);
    for (int32_t i = 0; i < nb; ++i) {
      EvenementRecord& e = Evts(staff)[i];
      if (e.pitch <= 0) continue;
      const int32_t brut = GetDebutEvenement(staff, i);
      if (brut < g.debut || brut >= g.fin) continue;
      const int32_t t = Debut(staff, i, true);
      const int32_t fin = Fin(d, staff, i, t);
      const double u0 = UnitesTick(g, t), u1 = UnitesTick(g, fin);
      const int32_t piste = PisteDe(d, e.pitch);
      const bool surPage = u1 > p0 && u0 < p1;
      if (colorie) SetCouleurEvenement(e, surPage && piste < 0 ? 35 : 254);
      if (surPage && piste >= 0) {
        double c0, c1;
        uint8_t ronds;
        PisteTrou(g, piste, &c0, &c1, &ronds);
        const double a0 = std::max(u0 - p0, 0.0), a1 = std::min(u1 - p0, static_cast<double>(g.longueur));
        TrouCarton trou{};
        trou.r = RectZone(g, a0, a1, c0, c1);
        trou.couleur = GetCouleurEvenement(e);
        trou.ronds = ronds;
        trou.staff = staff;
        trou.evenement = static_cast<int16_t>(i);
        Ajoute(trou);
      } else if (surPage && d.notesSansTuyau) {
        char nom[12];
        NomTuyauOrgue(static_cast<uint8_t>(e.pitch), nom);
        char ligne[48];
        std::snprintf(ligne, sizeof ligne, "Aucun tuyau pour %s.", nom);
        gE.sansTuyau += ligne;
        gE.sansTuyau += '\n';
      }
      // The syllable sung on the note, placed ahead by the lyrics advance.
      char* syllabe = SyllabeAuTemps(staff, brut, 0, 1);
      if (syllabe == nullptr) continue;
      std::string texte(StyledTextPlainPart(syllabe));
      DisposeTextPtr(syllabe);
      // The separator that ends a syllable is not shown.
      while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\r' || texte.back() == '\n')) texte.pop_back();
      for (char& c : texte) {
        if (c == '^') c = ' ';
        else if (c == '=') c = '-';
      }
      if (texte.empty()) continue;
      const double ua = UnitesTick(g, t) + d.avanceParoles * g.uAlong;
      if (ua < p0 || ua >= p1) continue;
      paroles = true;
      TrouCarton* dernier = nullptr;
      for (auto it = gE.trous.rbegin(); it != gE.trous.rend(); ++it)
        if (it->texte != nullptr) {
          dernier = &*it;
          break;
        }
      auto remplace = [](TrouCarton* t, const std::string& s) {
        char* p = static_cast<char*>(IxelNewPtr(static_cast<int32_t>(s.size() + 1), FourCC("lyra")));
        if (p == nullptr) return;
        std::memcpy(p, s.c_str(), s.size() + 1);
        IxelDisposePtr(t->texte);
        t->texte = p;
      };
      const size_t lg = dernier != nullptr ? std::strlen(dernier->texte) : 0;
      if (dernier != nullptr && lg > 0 && dernier->texte[lg - 1] == '-') {
        remplace(dernier, std::string(dernier->texte, lg - 1) + texte);
      } else if (dernier != nullptr && texte == "-") {
        remplace(dernier, std::string(dernier->texte) + texte);
      } else {
        TrouCarton mot{};
        mot.r = RectZone(g, ua - p0, ua - p0 + 1, 0, 1);
        mot.couleur = 0;
        mot.staff = staff;
        mot.evenement = static_cast<int16_t>(i);
        Ajoute(mot);
        remplace(&gE.trous.back(), texte);
      }
    }
  }
  // Bridges: the first of two holes of a track ends the minimum bridge before the second.
  const int32_t pont = static_cast<int32_t>(std::lround(d.pontMinimum * g.uAlong));
  for (TrouCarton& a : gE.trous) {
    if (a.texte != nullptr) continue;
    for (const TrouCarton& b : gE.trous) {
      if (&a == &b || b.texte != nullptr) continue;
      const bool memePiste = g.travers ? a.r.left == b.r.left && a.r.right == b.r.right
                                       : a.r.top == b.r.top && a.r.bottom == b.r.bottom;
      if (!memePiste) continue;
      int16_t& aFin = g.travers ? (g.inverse ? a.r.top : a.r.bottom) : (g.inverse ? a.r.left : a.r.right);
      const int16_t aDebut = g.travers ? (g.inverse ? a.r.bottom : a.r.top) : (g.inverse ? a.r.right : a.r.left);
      const int16_t bDebut = g.travers ? (g.inverse ? b.r.bottom : b.r.top) : (g.inverse ? b.r.right : b.r.left);
      const int32_t sens = g.inverse ? -1 : 1;
      if ((bDebut - aDebut) * sens <= 0) continue;
      if ((bDebut - aFin) * sens < pont) aFin = static_cast<int16_t>(bDebut - sens * pont);
    }
  }
  return paroles;
}

int16_t Echelle(const InfoPapier* paper, double v) {
  const double r = paper->resolutionV > 0 ? paper->resolutionV : 72;
  return static_cast<int16_t>(std::max(1L, std::lround(v * r / 72.0)));
}

void Ligne(int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
  MoveTo(h0, v0);
  LineTo(h1, v1);
}

void DessineMireCarton(int16_t h, int16_t v, int16_t taille) {
  const int16_t m = static_cast<int16_t>(taille / 2);
  Ligne(static_cast<int16_t>(h - m), v, static_cast<int16_t>(h + m), v);
  Ligne(h, static_cast<int16_t>(v - m), h, static_cast<int16_t>(v + m));
  const Rect c{static_cast<int16_t>(v - m / 2), static_cast<int16_t>(h - m / 2), static_cast<int16_t>(v + m / 2),
               static_cast<int16_t>(h + m / 2)};
  FrameOval(&c);
}

void Texte(const char* t, int16_t h, int16_t v, bool tourne) {
  MoveTo(h, v);
  if (tourne) DrawTextRotated(nullptr, t, 0, static_cast<int32_t>(std::strlen(t)), false, -90.0f);
  else DrawCString(t);
}

// Moves a text along the book until it overlaps no hole (20 units apart).
void PlaceTexteCarton(const struct Geometrie& g, Rect* r) {
  for (int pas = 0; pas < 64; ++pas) {
    bool libre = true;
    for (const TrouCarton& t : gE.trous) {
      if (t.texte != nullptr) continue;
      Rect a = t.r;
      InsetRect(&a, -20, -20);
      Rect x;
      if (SectRect(&a, r, &x)) {
        libre = false;
        const int16_t dv = g.travers ? static_cast<int16_t>(a.bottom - r->top) : 0;
        const int16_t dh = g.travers ? 0 : static_cast<int16_t>(a.right - r->left);
        OffsetRect(r, dh, dv);
        break;
      }
    }
    if (libre) return;
  }
}

void DessineListe(const struct Geometrie& g, const InfoPapier* paper) {
  const DefinitionOrgue& d = *g.d;
  TextFont(1);
  TextSize(Echelle(paper, 9));
  for (TrouCarton& t : gE.trous) {
    PaletteForeColor(t.couleur);
    if (t.texte != nullptr) continue;
    if (!t.ronds) {
      if (d.remplissage == 1) PaintRect(&t.r);
      else FrameRect(&t.r);
      continue;
    }
    // Round punches along the hole, a hole width and 1 mm apart.
    const int16_t diametre = static_cast<int16_t>(g.travers ? t.r.right - t.r.left : t.r.bottom - t.r.top);
    const int16_t pas = static_cast<int16_t>(diametre + std::lround(g.uAlong));
    const int16_t debut = g.travers ? t.r.top : t.r.left, fin = g.travers ? t.r.bottom : t.r.right;
    for (int32_t a = debut; a < fin && pas > 0; a += pas) {
      Rect c = g.travers ? Rect{static_cast<int16_t>(a), t.r.left, static_cast<int16_t>(a + diametre), t.r.right}
                         : Rect{t.r.top, static_cast<int16_t>(a), t.r.bottom, static_cast<int16_t>(a + diametre)};
      if (d.remplissage == 1) PaintOval(&c);
      else FrameOval(&c);
    }
  }
  PaletteForeColor(0);
  for (TrouCarton& t : gE.trous) {
    if (t.texte == nullptr) continue;
    const int16_t w = static_cast<int16_t>(CStringWidth(t.texte));
    Rect r = t.r;
    if (g.travers) r.bottom = static_cast<int16_t>(r.top + w);
    else r.right = static_cast<int16_t>(r.left + w);
    r.top = g.travers ? r.top : static_cast<int16_t>(g.zone.top + Echelle(paper, 12));
    r.bottom = g.travers ? r.bottom : static_cast<int16_t>(r.top + Echelle(paper, 10));
    if (g.travers) {
      r.left = static_cast<int16_t>(g.zone.left + Echelle(paper, 12));
      r.right = static_cast<int16_t>(r.left + Echelle(paper, 10));
    }
    PlaceTexteCarton(g, &r);
    Texte(t.texte, g.travers ? r.right : r.left, g.travers ? r.top : r.bottom, g.travers);
  }
}

void DessineDecor(DocumentPartition* doc, const struct Geometrie& g, const InfoPapier* paper) {
  const DefinitionOrgue& d = *g.d;
  const Rect& z = g.zone;
  PaletteForeColor(0);
  if (d.bords) {
    const int16_t epais = Echelle(paper, 3.0), fin = Echelle(paper, 0.72);
    PenSize(epais, epais);
    Ligne(z.left, z.top, z.right, z.top);
    Ligne(z.left, static_cast<int16_t>(z.bottom - epais), z.right, static_cast<int16_t>(z.bottom - epais));
    PenSize(fin, fin);
    Ligne(z.left, z.top, z.left, z.bottom);
    Ligne(static_cast<int16_t>(z.right - fin), z.top, static_cast<int16_t>(z.right - fin), z.bottom);
    PenNormal();
  }
  // The title in grey near the top left corner.
  RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  TextFont(20);
  TextSize(Echelle(paper, 12));
  MoveTo(static_cast<int16_t>(z.left + Echelle(paper, 4)), static_cast<int16_t>(z.top + Echelle(paper, 14)));
  DrawCString(doc->fichier.titles[0].text);
  PaletteForeColor(0);
  if (d.reperes) {
    const int16_t t = Echelle(paper, 16), e = Echelle(paper, 32);
    const int16_t mh = static_cast<int16_t>((z.left + z.right) / 2), mv = static_cast<int16_t>((z.top + z.bottom) / 2);
    for (Point p : {Point{z.top, z.left}, Point{z.top, z.right}, Point{z.bottom, z.left}, Point{z.bottom, z.right}})
      DessineMireCarton(p.h, p.v, t);
    if (g.travers) {
      DessineMireCarton(static_cast<int16_t>(z.left - e), mv, t);
      DessineMireCarton(static_cast<int16_t>(z.right + e), mv, t);
    } else {
      DessineMireCarton(mh, static_cast<int16_t>(z.top - e), t);
      DessineMireCarton(mh, static_cast<int16_t>(z.bottom + e), t);
    }
  }
  if (d.nomsTuyaux) {
    TextFont(14);
    TextSize(Echelle(paper, 6));
    const int16_t ecart = Echelle(paper, 4);
    for (int32_t i = 0; i < kNbTuyauxOrgue; ++i) {
      if (d.tuyaux[i].note == 0) continue;
      double c0, c1;
      uint8_t ronds;
      PisteTrou(g, i, &c0, &c1, &ronds);
      char nom[12];
      NomTuyauOrgue(d.tuyaux[i].note, nom);
      const int16_t w = static_cast<int16_t>(CStringWidth(nom));
      const int16_t milieu = static_cast<int16_t>(std::lround((c0 + c1) / 2));
      switch (d.orientation & 3) {
        case 0: MoveToDrawCString(static_cast<int16_t>(z.left - ecart - w), static_cast<int16_t>(z.top + milieu + ecart / 2), nom); break;
        case 1: MoveToDrawCString(static_cast<int16_t>(z.right + ecart), static_cast<int16_t>(z.top + milieu + ecart / 2), nom); break;
        case 2: MoveToDrawCString(static_cast<int16_t>(z.left + milieu - w / 2), static_cast<int16_t>(z.top - ecart), nom); break;
        default: MoveToDrawCString(static_cast<int16_t>(z.left + milieu - w / 2), static_cast<int16_t>(z.bottom + 2 * ecart), nom); break;
      }
    }
  }
}

void DessineMesures(const struct Geometrie& g, const InfoPapier* paper, int32_t n) {
  PartitionHandle score = g.score;
  const double p0 = static_cast<double>(n - 1) * g.longueur;
  TextFont(1);
  TextSize(Echelle(paper, 7));
  PaletteForeColor(0);
  for (int32_t m = 0; m <= (*score)->measureCount; ++m) {
    const int32_t t = DebutMesure(score, m);
    if (t < g.debut || t >= g.fin) continue;
    const double a = UnitesTick(g, t) - p0;
    if (a < 0 || a >= g.longueur) continue;
    const Rect r = RectZone(g, a, a + 1, 0, g.travers ? g.zone.right - g.zone.left : g.zone.bottom - g.zone.top);
    Ligne(r.left, r.top, g.travers ? r.right : r.left, g.travers ? r.top : r.bottom);
    const int32_t secondes = static_cast<int32_t>(std::lround(TicksEnMillisecondes(score, t, 0) / 1000.0));
    char etiquette[40];
    std::snprintf(etiquette, sizeof etiquette, "%d (%02d':%02d'')", m + 1, secondes / 60, secondes % 60);
    const int16_t decale = (m % 2) != 0 ? Echelle(paper, 12) : 0;
    if (g.travers) MoveToDrawCString(static_cast<int16_t>(g.zone.right + Echelle(paper, 4) + decale), r.top, etiquette);
    else MoveToDrawCString(r.left, static_cast<int16_t>(g.zone.bottom + Echelle(paper, 10) + decale), etiquette);
  }
}

const EvenementNumerote* Numero(int32_t numero) {
  if (numero < 0 || numero >= static_cast<int32_t>(gE.numeros.size())) return nullptr;
  return &gE.numeros[static_cast<size_t>(numero)];
}

int32_t NumeroDe(PorteeHandle staff, int32_t index) {
  for (size_t k = 0; k < gE.numeros.size(); ++k)
    if (gE.numeros[k].staff == staff && gE.numeros[k].index == index) return static_cast<int32_t>(k);
  return -1;
}

bool PorteeDansPartition(PartitionHandle score, PorteeHandle staff) {
  for (int16_t s = 0; s < (*score)->staffCount; ++s)
    if ((*score)->staves[s] == staff) return true;
  return false;
}

}  // namespace

int32_t NbTrousCarton() { return static_cast<int32_t>(gE.trous.size()); }
const TrouCarton* TrousCarton() { return gE.trous.data(); }
const std::string& NotesSansTuyauCarton() { return gE.sansTuyau; }

void LibereTrousCarton() {
  for (TrouCarton& t : gE.trous) IxelDisposePtr(t.texte);
  gE.trous.clear();
  gE.sansTuyau.clear();
}

void NumeroteEvenementsCarton(PartitionHandle score) {
  gE.numeros.clear();
  if (score == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr) continue;
    for (int32_t i = 0; i < Nb(staff); ++i) gE.numeros.push_back(EvenementNumerote{staff, i});
  }
}

PageSetup* ReglagesImpressionDocument(DocumentPartition* doc, int16_t page) {
  // The book prints at its own size: the score's scale does not apply.
  const PageSetup* principal = ReglagesPrincipaux(doc, page);
  if (principal == nullptr) return nullptr;
  gE.reglages = *principal;
  gE.reglages.Scale = 1.0f;
  return &gE.reglages;
}

int32_t DessinePageCarton(DocumentPartition* doc, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                          const InfoPapier* paper) {
  struct Geometrie g;
  if (!Geometrie(doc, setup, paper, &g)) return 0;

  const int32_t n = index;
  bool paroles = false;
  if (n != kPageApercu && n >= 1) {
    paroles = CalculePage(g, n, g.d->couleurNotes != 0);
    DessineDecor(doc, g, paper);
    DessineListe(g, paper);
    if (g.d->barresMesure) DessineMesures(g, paper, n);
    if (!gE.sansTuyau.empty()) {
      TextFont(1);
      TextSize(Echelle(paper, 9));
      PaletteForeColor(0);
      int16_t v = static_cast<int16_t>(paper->paper.top + Echelle(paper, 24));
      size_t a = 0;
      while (a < gE.sansTuyau.size()) {
        const size_t b = gE.sansTuyau.find('\n', a);
        MoveToDrawCString(static_cast<int16_t>(paper->paper.left + Echelle(paper, 4)), v,
                          gE.sansTuyau.substr(a, b - a).c_str());
        v = static_cast<int16_t>(v + Echelle(paper, 12));
        a = b + 1;
      }
    }
    PenNormal();
  }
  double t = UnitesTick(g, g.fin);
  if (paroles) t += g.d->avanceParoles * g.uAlong;
  const int32_t total = static_cast<int32_t>(std::max(0.0, t)) / g.longueur;
  return n + 1 < total + 1 ? n + 1 : ~total;
}

bool RetoucheTrouCarton(DocumentPartition* doc, int32_t hole, int16_t mode, double mm, int32_t page, bool first) {
  if (doc == nullptr || doc->currentScore == nullptr || hole < 0 || hole >= NbTrousCarton()) return false;
  const TrouCarton& t = gE.trous[static_cast<size_t>(hole)];
  if (t.texte != nullptr || t.staff == nullptr || t.evenement < 0 || t.evenement >= Nb(t.staff)) return false;
  EvenementRecord& e = Evts(t.staff)[t.evenement];
  if (e.pitch <= 0 || e.duration <= 0) return false;
  if (first) {
    if (gE.retouches.size() >= kRetouchesMax) gE.retouches.erase(gE.retouches.begin());
    gE.retouches.push_back(RetoucheTrou{page, NumeroDe(t.staff, t.evenement),
                                        static_cast<int16_t>(std::lround(e.playedLength)),
                                        static_cast<int16_t>(std::lround(e.startDelay))});
  }
  const double vitesse = std::max(1.0f, DefinitionOrgueImpression()->vitesse);
  const int32_t ms = static_cast<int32_t>(std::lround(std::fabs(mm) * 1000.0 / vitesse));
  const int32_t ticks = MillisecondesEnTicks(doc->currentScore, ms, 0) * (mm < 0 ? -1 : 1);
  const float decalage = e.startDelay, longueur = e.playedLength;
  const double pourcent = static_cast<double>(ticks) * 100.0 / e.duration;
  switch (mode) {
    case 0: e.startDelay = std::clamp(decalage + ticks * 256.0f / kNoire, -256.0f, 256.0f); break;
    case 1: {
      // The start edge: the end stays where it was.
      const float nouveau = std::clamp(decalage + ticks * 256.0f / kNoire, -256.0f, 256.0f);
      const double deplace = static_cast<double>(nouveau - decalage) * kNoire / 256.0 * 100.0 / e.duration;
      e.startDelay = nouveau;
      e.playedLength = static_cast<float>(std::clamp(longueur - deplace, 1.0, 400.0));
      break;
    }
    default: e.playedLength = static_cast<float>(std::clamp(longueur + pourcent, 1.0, 400.0)); break;
  }
  return e.startDelay != decalage || e.playedLength != longueur;
}

namespace {

// The hole under the point (-1 none) and what a drag from there does: 0 move, 1 the start edge,
// 2 the end edge (within 3 units of it).
int32_t TrouSousPoint(Point page, int16_t* mode) {
  const DefinitionOrgue& d = *DefinitionOrgueImpression();
  const bool travers = (d.orientation & 2) != 0, inverse = (d.orientation & 1) != 0;
  int32_t trou = -1;
  for (int32_t i = 0; i < NbTrousCarton(); ++i)
    if (gE.trous[static_cast<size_t>(i)].texte == nullptr && PtInRect(page, &gE.trous[static_cast<size_t>(i)].r)) trou = i;
  if (trou < 0) return -1;
  // The edge the book starts the hole at, and the one it ends it at.
  const Rect rt = gE.trous[static_cast<size_t>(trou)].r;
  const int16_t a = travers ? page.v : page.h;
  const int16_t bordDebut = travers ? (inverse ? rt.bottom : rt.top) : (inverse ? rt.right : rt.left);
  const int16_t bordFin = travers ? (inverse ? rt.top : rt.bottom) : (inverse ? rt.left : rt.right);
  *mode = std::abs(a - bordDebut) <= 3 ? 1 : std::abs(a - bordFin) <= 3 ? 2 : 0;
  return trou;
}

}  // namespace

int16_t CurseurApercuCarton(DocumentPartition* doc, const InfoPapier*, Point page, int32_t) {
  int16_t mode = 0;
  if (doc == nullptr || TrouSousPoint(page, &mode) < 0) return 0;
  if (mode == 0) return 12;
  const bool travers = (DefinitionOrgueImpression()->orientation & 2) != 0;
  return travers ? (mode == 1 ? 27 : 15) : (mode == 1 ? 48 : 42);
}

bool SourisApercuCarton(DocumentPartition* doc, const InfoPapier* paper, Point page, int32_t number,
                        bool (*suivant)(Point* page)) {
  if (doc == nullptr || paper == nullptr) return false;
  const DefinitionOrgue& d = *DefinitionOrgueImpression();
  const bool travers = (d.orientation & 2) != 0, inverse = (d.orientation & 1) != 0;
  const double r = travers ? (paper->resolutionV > 0 ? paper->resolutionV : 72) : (paper->resolutionH > 0 ? paper->resolutionH : 72);
  const double uAlong = r / 25.4;
  int16_t mode = 0;
  const int32_t trou = TrouSousPoint(page, &mode);
  if (trou < 0) return false;
  const int16_t a = travers ? page.v : page.h;
  const PorteeHandle staff = gE.trous[static_cast<size_t>(trou)].staff;
  const int16_t evenement = gE.trous[static_cast<size_t>(trou)].evenement;
  bool change = false, premier = true;
  int16_t dernier = a;
  Point p = page;
  while (suivant != nullptr && suivant(&p)) {
    const int16_t ici = travers ? p.v : p.h;
    if (ici == dernier) continue;
    const double mm = (ici - dernier) / uAlong * (inverse ? -1 : 1);
    if (RetoucheTrouCarton(doc, trou, mode, mm, number, premier)) change = true;
    premier = false;
    dernier = ici;
  }
  if (change && ReglagesGeneraux().EchoNoteDeplacee && staff != nullptr) EcouteAccord(staff, evenement);
  return change;
}

int32_t NbRetouchesTrous() { return static_cast<int32_t>(gE.retouches.size()); }
void LibereRetouchesTrous() { gE.retouches.clear(); }

int32_t AnnuleRetoucheTrou(DocumentPartition* doc, int16_t key, bool command) {
  if (!command || (key != 'z' && key != 'Z')) return -1;
  if (gE.retouches.empty()) return -1;
  const RetoucheTrou r = gE.retouches.back();
  gE.retouches.pop_back();
  const EvenementNumerote* n = Numero(r.numero);
  if (doc == nullptr || doc->currentScore == nullptr || n == nullptr || !PorteeDansPartition(doc->currentScore, n->staff) ||
      n->index >= Nb(n->staff) || Evts(n->staff)[n->index].pitch <= 0) {
    IxelCollapse("%s", "PopSigneBak err");
    return -1;
  }
  EvenementRecord& e = Evts(n->staff)[n->index];
  e.playedLength = r.longueur;
  e.startDelay = r.decalage;
  return r.page;
}

int16_t GrilleCarton(DocumentPartition* doc, std::string* out) {
  if (doc == nullptr || doc->currentScore == nullptr || out == nullptr) return 2;
  const DefinitionOrgue& d = *DefinitionOrgueImpression();
  PartitionHandle score = doc->currentScore;
  int32_t colonnes = 0;
  while (colonnes < kNbTuyauxOrgue && d.tuyaux[colonnes].note != 0) ++colonnes;
  const double trou = d.largeurTrou;
  struct Geometrie g{};
  g.score = score;
  g.d = &d;
  const double longueur = MmTick(g, DebutMesure(score, (*score)->measureCount));
  if (!(trou > 0) || !(longueur >= 0)) return 2;
  const double lignesD = std::floor(longueur / trou + 1);
  if (lignesD > 1e7 || static_cast<double>(colonnes) * lignesD > 2e8) {
    IxelCollapse("%s", "Can't allocate memory, try to reduce the hole size or increase the application memory");
    return 2;
  }
  const int32_t lignes = static_cast<int32_t>(lignesD);
  std::string grille(static_cast<size_t>(lignes) * static_cast<size_t>(colonnes + 1), '.');
  for (int32_t r = 0; r < lignes; ++r) grille[static_cast<size_t>(r) * static_cast<size_t>(colonnes + 1) + static_cast<size_t>(colonnes)] = '\n';
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (!PorteeImprimee(score, staff)) continue;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      const EvenementRecord& e = Evts(staff)[i];
      if (e.pitch <= 0) continue;
      const int32_t col = PisteDe(d, e.pitch);
      if (col < 0 || col >= colonnes) continue;
      const int32_t t = Debut(staff, i, false);
      const double debutMm = MmTick(g, t), finMm = MmTick(g, Fin(d, staff, i, t));
      const int64_t depart = static_cast<int64_t>(debutMm);
      const int64_t x = static_cast<int64_t>(static_cast<double>(depart) / trou);
      const int64_t k = static_cast<int64_t>((finMm - static_cast<double>(depart)) / trou);
      const int64_t m = k < 1 ? 0 : k - 1;
      if (x < 0) continue;
      if (x + m >= lignes - 1) {
        IxelCollapse("%s", "Overflow : internal error SPRTBARB #1001");
        return 1;
      }
      for (int64_t r = x; r <= x + m; ++r) grille[static_cast<size_t>(r) * static_cast<size_t>(colonnes + 1) + static_cast<size_t>(col)] = 'O';
    }
  }
  *out = std::move(grille);
  return 0;
}

int16_t ExporteGrilleCarton(DocumentPartition* doc, const char* path) {
  if (path == nullptr) return 3;
  std::string grille;
  const int16_t r = GrilleCarton(doc, &grille);
  if (r != 0) return r;
  FILE* f = OpenFileExact(path, "w");
  if (f == nullptr) return 3;
  const bool ok = std::fwrite(grille.data(), 1, grille.size(), f) == grille.size();
  return std::fclose(f) == 0 && ok ? 0 : 3;
}
