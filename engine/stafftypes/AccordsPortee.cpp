#include "engine/stafftypes/AccordsPortee.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Armure.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Groupes.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/TetesSilences.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kXTete = 30;
constexpr int kXTeteMesure = 32;
constexpr int kXTest = 34;
constexpr int32_t kSansMesureX = -32768;
constexpr int32_t kLimiteSansMesure = 645120;
constexpr int32_t kSansFin = 9999999;

struct ListeTetes {
  Handle tetes = nullptr;
  int32_t nb = 0;
};
ListeTetes gTetes;

}  // namespace

bool AjouteTeteAccord(const TeteAccord& t) {
  const int32_t taille = static_cast<int32_t>(sizeof(TeteAccord));
  if (gTetes.tetes == nullptr) {
    gTetes.tetes = IxelNewHandle(16 * taille, FourCC("T097"));
    if (gTetes.tetes == nullptr) return false;
  }
  if ((gTetes.nb + 1) * taille > IxelGetHandleSize(gTetes.tetes)) {
    IxelSetHandleSize(gTetes.tetes, (gTetes.nb + 16) * taille);
    if (IxelGetHandleSize(gTetes.tetes) < (gTetes.nb + 1) * taille) return false;
  }
  reinterpret_cast<TeteAccord*>(*gTetes.tetes)[gTetes.nb++] = t;
  return true;
}

namespace {

TeteAccord* Tete(int32_t i) {
  if (gTetes.tetes == nullptr || i < 0 || i >= gTetes.nb) return nullptr;
  return reinterpret_cast<TeteAccord*>(*gTetes.tetes) + i;
}

// Shape-note table by system (1 to 6) and scale degree.
constexpr int16_t kFormesNotes[6][7] = {
    {8, 0, 5, 8, 0, 5, 2},     {1, 9, 2, 8, 0, 5, 10},    {11, 12, 2, 8, 0, 5, 1},
    {14, 15, 2, 8, 0, 5, 16}, {17, 18, 2, 8, 0, 5, 19}, {20, 21, 2, 8, 0, 5, 11},
};

// Written step of a pitch counted from the lowest C (C = 0 ... B = 6, then 7 ...), black
// keys spelled with flats in a flat key and with sharps otherwise.
constexpr int8_t kEtapesDieses[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int8_t kEtapesBemols[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
int32_t EtapeHauteur(int32_t pitch, bool bemols) {
  const int32_t classe = ((pitch % 12) + 12) % 12;
  const int32_t octave = (pitch - classe) / 12;
  return octave * 7 + (bemols ? kEtapesBemols[classe] : kEtapesDieses[classe]);
}

PartitionHandle ScoreDe(PorteeHandle staff) { return (*staff)->score; }

bool AvecMesures(PorteeHandle staff) {
  PartitionHandle score = ScoreDe(staff);
  return score != nullptr && *score != nullptr && NbEntreesTableMesures(score) > 0;
}

// The time from t to the end of the multi-measure block holding measure m.
int32_t LimiteMesureBloc(PorteeHandle staff, int32_t m, int32_t t, bool sansGroupes) {
  if (!AvecMesures(staff)) return kSansFin;
  PartitionHandle score = ScoreDe(staff);
  if (m >= (*score)->measureCount) return kSansFin;
  int32_t fin = m + 1;
  if (!sansGroupes)
    while (fin < (*score)->measureCount && EstMesureDansGroupeSilence(score, fin)) fin++;
  return GetTempsDebutMesure(score, fin) - t;
}

void CouleurSymbole(PorteeHandle staff, const EvenementRecord& e, RGBColor* out) {
  *out = RGBColor{0, 0, 0};
  const int16_t c = GetCouleurEvenement(e);
  if (e.marks & kSymboleSelectionne) {
    *out = RGBColor{0, 0, 0xFFFF};
  } else if (e.pitch == HauteurSilence && (e.flags & EvtTeteDecalee)) {
    GetColorByIndex(247, out);
  } else if (c > 0) {
    GetColorByIndex(c, out);
  } else if ((*staff)->fichier.SymbolDefaultColor.enabled) {
    *out = (*staff)->fichier.SymbolDefaultColor.color;
  }
}

int32_t HauteurParDefaut(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* e,
                         int8_t* info) {
  *info = 2;
  if ((*staff)->ops.positionEcran != nullptr)
    return (*staff)->ops.positionEcran(staff, time, index, e, info);
  return YBasePortee(staff);
}

}  // namespace

void DessineArcLiaison(float x1, float x2, float y, bool dessous, float interligne) {
  if (x2 - x1 > 9999.0f || x2 <= x1) return;
  const float signe = dessous ? 1.0f : -1.0f;
  const float y0 = y + signe * interligne * 0.6f;
  const float fleche = std::min(interligne * 0.8f, (x2 - x1) / 4.0f);
  constexpr int kPas = 12;
  for (int passe = 0; passe < 2; passe++) {
    const float h = fleche - passe * interligne * 0.15f;
    IxelMoveToF(x1, y0);
    for (int i = 1; i <= kPas; i++) {
      const float u = static_cast<float>(i) / kPas;
      IxelLineToF(x1 + (x2 - x1) * u, y0 + signe * 4.0f * h * u * (1.0f - u));
    }
  }
}

namespace {

// Accidental glyphs by kind (2: none).
constexpr int16_t kGlyphesAlterations[6] = {110, 35, 0, 98, 220, 186};

void DessineAlteration(PorteeHandle staff, const TeteAccord& t) {
  if (t.alteration > 5 || t.alteration == 2) return;
  PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * t.echelle / 100));
  RGBForeColor(&t.couleur);
  const float u = static_cast<float>(TailleMusiquePortee(staff)) / 6.0f * t.echelle / 100.0f / 4.0f;
  float x = t.xAlteration - LargeurSymbole(kGlyphesAlterations[t.alteration]);
  if (t.alteration == 5) x -= u;
  const float y = t.yAlteration;
  if (t.parenthese) {
    IxelMoveToF(x - (t.naturelAvant ? 14 : 8) * u, y + 6 * u);
    CaractereSymbole(40);
  }
  if (t.naturelAvant && t.alteration != 0) {
    IxelMoveToF(x - 6 * u - LargeurSymbole(110), y);
    CaractereSymbole(110);
  }
  IxelMoveToF(x, y);
  CaractereSymbole(kGlyphesAlterations[t.alteration]);
  if (t.parenthese) {
    IxelMoveF(0.0f, 6 * u);
    CaractereSymbole(41);
  }
}

// Another staff of the staff's group holds at time a symbol of the pitch and duration with its
// stem down (a symbol of shape 7 does not count).
bool PartenaireHampeBas(PorteeHandle staff, int32_t time, const EvenementRecord& e) {
  PartitionHandle score = ScoreDe(staff);
  const int32_t nb = score != nullptr ? (*score)->staffCount : 0;
  int32_t vus = 0;
  for (PorteeHandle autre = GetTeteGroupePortee(staff); autre != nullptr && vus <= nb;
       autre = GetPorteeSuivanteGroupe(autre), vus++) {
    if (autre == staff || (*autre)->events == nullptr) continue;
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*autre)->events);
    int32_t t = 0;
    for (int32_t k = 0; k < (*autre)->eventCount && t <= time; k++) {
      if (t == time && ev[k].pitch == e.pitch && ev[k].duration == e.duration && (ev[k].flags & EvtHampeBas) &&
          FormeSymbole(ev[k]) != 7)
        return true;
      if (EvtAvanceTemps(ev[k])) t += ev[k].duration;
    }
  }
  return false;
}

// decales[i - premiere]: the sideways shift of head i's dots.
void DessinePoints(PorteeHandle staff, int32_t premiere, float interligne, const std::vector<float>& decales) {
  const int32_t n = NbTetesAccord();
  float xMax = -1e9f;
  for (int32_t i = premiere; i < n; i++)
    if (Tete(i)->nbPoints > 0) xMax = std::max(xMax, Tete(i)->xPoint);
  for (int32_t i = premiere; i < n; i++)
    if (Tete(i)->nbPoints > 0) Tete(i)->xPoint = xMax;
  // A dot too close to another one moves a space down, once.
  for (bool bouge = true; bouge;) {
    bouge = false;
    for (int32_t i = premiere; i < n; i++)
      for (int32_t j = premiere; j < n; j++) {
        TeteAccord* a = Tete(i);
        TeteAccord* b = Tete(j);
        if (i == j || a->nbPoints == 0 || b->nbPoints == 0 || a->pointDeplace) continue;
        if (a->y < b->y || std::fabs(a->x - b->x) >= 2 * interligne) continue;
        if (std::fabs(a->yPoint - b->yPoint) < interligne * 2 / 3 && (a->y > b->y || i > j)) {
          a->yPoint += interligne;
          a->pointDeplace = 1;
          bouge = true;
        }
      }
  }
  const GraphicSetup* g = GetGraphicSetupCourant();
  for (int32_t i = premiere; i < n; i++) {
    const TeteAccord& t = *Tete(i);
    if (t.nbPoints == 0) continue;
    int32_t taille = TailleMusiquePortee(staff) * t.echelle / 100;
    if (g->DotScale != 100 && g->DotScale > 0) taille = taille * g->DotScale / 100;
    PoliceSymboles(staff, static_cast<int16_t>(taille));
    RGBForeColor(&t.couleur);
    const size_t d = static_cast<size_t>(i - premiere);
    IxelMoveToF(t.xPoint + (d < decales.size() ? decales[d] : 0.0f), t.yPoint);
    for (int16_t k = 0; k < t.nbPoints; k++) {
      if (k > 0) IxelMoveF(DocToScreenF(g->SpaceBetweenDotAndDot) / 6.0f, 0.0f);
      CaractereSymbole(46);
    }
  }
}

}  // namespace

int32_t NbTetesAccord() { return gTetes.nb; }
const TeteAccord* GetTeteAccord(int32_t i) { return Tete(i); }
void VideTetesAccord() {
  gTetes.tetes = IxelDisposeHandle(gTetes.tetes);
  gTetes.nb = 0;
}

int16_t GetXTeteCache(const EvenementRecord& e) { return champs_evenement::Lit16(e, kXTete); }
int16_t GetXTeteMesureCache(const EvenementRecord& e) {
  return champs_evenement::Lit16(e, kXTeteMesure);
}
int16_t GetXTestCache(const EvenementRecord& e) { return champs_evenement::Lit16(e, kXTest); }
void SetXTeteCache(EvenementRecord& e, int16_t x, int16_t xMesure) {
  champs_evenement::Ecrit16(e, kXTete, x);
  champs_evenement::Ecrit16(e, kXTeteMesure, xMesure);
  champs_evenement::Ecrit16(e, kXTest, xMesure);
}

int16_t FormeNoteSysteme(int32_t system, int32_t step, int32_t tonicStep) {
  if (system < 1 || system > 6) return -1;
  const int32_t degre = ((step - tonicStep) % 7 + 7) % 7;
  return kFormesNotes[system - 1][degre];
}

int32_t DessineAccordPortee(PorteeHandle staff, const ParamsAccord& p, int32_t* index) {
  if (staff == nullptr || *staff == nullptr || index == nullptr || p.symbols == nullptr) return 0;
  EvenementRecord* ev = p.symbols;
  const int32_t debut = *index;
  if (debut < 0 || debut >= p.count) return 0;
  PartitionHandle score = ScoreDe(staff);
  HauteurSymboleProc hauteur = p.heightOf != nullptr ? p.heightOf : HauteurParDefaut;
  float interligne = InterligneEcranPortee(staff);
  if (interligne <= 0.0f) interligne = 6.0f;
  const float largeurTeteStaff = LargeurTeteEcranPortee(staff);
  const bool avecMesure = p.measure >= 0 && AvecMesures(staff);
  const bool avecMesureX = p.measureX != kSansMesureX;
  EvenementRecord& premier = ev[debut];

  // Signs that stand for whole measures.
  if (premier.pitch == -4 || premier.pitch == -5) {
    int8_t info = 2;
    const int32_t y = hauteur(staff, p.time, debut, &premier, &info);
    if (avecMesure) {
      int32_t fin = GetLargeurMesure(score, p.measure) - GetLargeurEnteteMesure(score, p.measure);
      if (premier.pitch == -5) fin += GetLargeurMesure(score, p.measure + 1);
      const int16_t xs = static_cast<int16_t>(p.x + fin);
      const int16_t ys = static_cast<int16_t>(y + interligne / 2);
      if (premier.pitch == -4) DessineRepetition2Mesures(staff, xs, ys);
      else DessineRepetition4Mesures(staff, xs, ys);
    }
    *index = debut + 1;
    return 0;
  }
  if (premier.pitch == HauteurSilence && (premier.flags & EvtTeteDecalee) &&
      !IsPoigneesAffichees(score)) {
    *index = debut + 1;
    return (premier.flags & EvtLigature) && debut + 1 < p.count ? 1 : 0;
  }
  if (premier.pitch == HauteurSilenceMesure) {
    // Ghost rests show only through their display mode, in the stem-down pass.
    *index = debut + 1;
    return 0;
  }

  // Gathering the chord.
  int32_t duree = premier.duration;
  bool sansLimite = false;
  if (premier.splitOffset > duree) {
    duree = premier.splitOffset;
    sansLimite = true;
  }
  int32_t fin = debut;
  while ((ev[fin].flags & EvtChaine) && fin + 1 < p.count && ev[fin + 1].duration == premier.duration &&
         ev[fin + 1].pitch >= 0)
    fin++;
  int32_t resultat = 0;
  auto ligatureVers = [&](int32_t k) {
    if (!(ev[k].flags & EvtLigature) || k + 1 >= p.count) return false;
    if (ev[k + 1].pitch == HauteurSilenceMesure) return false;
    const uint8_t drapeaux = ev[k].rest[champs_evenement::kTupletDrapeaux];
    return !(ev[k].ratio != kRatioSansNolet && (drapeaux & 0x10));
  };
  int32_t avant = debut;
  while (avant > 0 && (ev[avant - 1].flags & EvtChaine)) avant--;
  for (int32_t k = avant; k <= fin; k++)
    if (ligatureVers(k)) resultat = 1;
  const bool avecLiaison = !p.foreign && AccordAvecLiaison(staff, ev, debut);
  if (avecLiaison) resultat = 0;
  const int32_t nbAccord = fin - debut + 1;
  if (p.rects != nullptr) {
    IxelSetHandleSize(p.rects, nbAccord * static_cast<int32_t>(sizeof(Rect)));
    if (IxelGetHandleSize(p.rects) == nbAccord * static_cast<int32_t>(sizeof(Rect)))
      std::memset(*p.rects, 0, static_cast<size_t>(nbAccord) * sizeof(Rect));
  }

  // Pass filter.
  auto dessine = [&](const EvenementRecord& e) {
    const int32_t cote = (e.flags & EvtHampeBas) ? 1 : 0;
    if (avecLiaison) return p.linkedPass && cote == p.pass;
    // Departs: a chord without links is drawn in the plain passes only, and a rest in its own
    // side's pass only; drawing them in every pass put each head or rest on the page twice.
    return !p.linkedPass && cote == p.pass;
  };
  bool avecHampe = false;
  for (int32_t k = debut; k <= fin; k++)
    if (dessine(ev[k]) && avecLiaison == p.linkedPass) avecHampe = true;
  const bool drapeauDernier = fin == p.count - 1 && (ev[fin].flags & EvtChaine);
  if (drapeauDernier) ev[fin].flags &= static_cast<uint8_t>(~EvtChaine);

  // Horizontal shift of the chord.
  float x = p.x;
  if (avecMesure && ev[fin].shift != 0) {
    const int32_t versFin = GetTempsDebutMesure(score, p.measure + 1) - p.time;
    x += CalculeDecalageXAccord(score, staff, ev, debut, ev[fin].shift, p.time, p.measure, versFin);
  }

  // Key tonic for shape notes.
  const int32_t systeme = (*staff)->fichier.ShapeNoteType;
  int32_t tonique = 0;
  bool bemols = false;
  if (systeme >= 1 && systeme <= 6) {
    ArmureRecord armure{};
    GetArmureAtTemps(staff, p.time, &armure);
    tonique = armure.toniqueDegre % 7;
    for (int i = 0; i < 7; i++) bemols = bemols || armure.degres[i] == 3 || armure.degres[i] == 5;
  }

  const int32_t premiereTete = NbTetesAccord();
  int32_t reste = duree, temps = p.time, mesure = p.measure;
  int32_t teteDebutPiece = premiereTete, tetePrecedente = -1;
  std::vector<float> decalesPoints;
  for (int16_t piece = 0; reste > 0; piece++) {
    int32_t limite = kLimiteSansMesure;
    if (avecMesure && !sansLimite) {
      limite = LimiteMesureBloc(staff, mesure, temps, (*staff)->fichier.IsUncutNotes != 0);
      if (limite <= 0) limite = reste;
    } else if (sansLimite) {
      limite = kSansFin;
    }
    ValeurNoteRecord valeur{};
    const NoletRecord nolet{premier.ratio, premier.rest[champs_evenement::kTupletDrapeaux]};
    DureeVersValeurNote(limite, reste, nullptr, &nolet, &valeur, premier.pitch);
    int32_t couvert = valeur.dureeCouverte;
    if (couvert <= 0 || couvert > reste) couvert = std::min(reste, limite);
    if (couvert <= 0) couvert = reste;
    teteDebutPiece = NbTetesAccord();
    decalesPoints.clear();
    int32_t entreePiece = -1;
    bool entreeRefusee = false;
    const bool bas = p.pass == 1;
    for (int32_t j = 0; j < nbAccord; j++) {
      const int32_t k = bas ? debut + j : fin - j;
      EvenementRecord& e = ev[k];
      if (!dessine(e)) continue;
      int8_t info = 2;
      const float y = static_cast<float>(hauteur(staff, temps, k, &e, &info));
      TeteAccord tete{};
      tete.piece = piece;
      tete.y = y;
      tete.dureePiece = couvert;
      CouleurSymbole(staff, e, &tete.couleur);
      uint8_t forme = FormeSymbole(e);
      if (e.pitch >= 0 && forme == 0 && systeme >= 1 && systeme <= 6) {
        const int32_t hauteurNote = e.pitch;
        const int32_t pas = EtapeHauteur(hauteurNote, bemols);
        forme = static_cast<uint8_t>(FormeNoteSysteme(systeme, pas, tonique));
      }
      const int32_t echelle = EchelleSymbole(e);
      tete.echelle = static_cast<int16_t>(echelle);
      float largeur = largeurTeteStaff * echelle / 100.0f;
      float xTete = x;
      if (valeur.valeurBase == 322560) {
        largeur *= 1.111f;
        xTete -= largeur / 4;
      } else if (valeur.valeurBase > 322560) {
        largeur *= 1.78f;
      }
      tete.alteration = static_cast<uint8_t>(info & 7);
      tete.naturelAvant = (info & 0x40) ? 1 : 0;
      // A hidden accidental (bit 5 of the accidental byte) shows nothing, nor do later pieces.
      if (piece > 0 || (e.pitch >= 0 && (e.notation & kAlterationCachee))) {
        tete.alteration = 2;
        tete.naturelAvant = 0;
      }
      tete.decalageAlteration = static_cast<int16_t>(DocToScreen(GetDecalageAlteration(e)));
      tete.parenthese = ParenthesesSymbole(e) ? 1 : 0;
      bool deplace = false;
      if (e.pitch >= 0) {
        if (e.flags & EvtTeteDecalee) xTete += bas ? largeur / 12 : -largeur / 10;
        // A head within a second of an earlier one of the chord goes to the other side.
        for (int32_t t = teteDebutPiece; t < NbTetesAccord(); t++) {
          const TeteAccord* autre = Tete(t);
          if (autre->x == xTete && std::fabs(autre->y - y) < 0.75f * interligne) deplace = true;
        }
        if (piece == 0 && avecMesureX) {
          if (deplace) e.marks |= kTeteDecaleeAffichee;
          else e.marks &= static_cast<uint8_t>(~kTeteDecaleeAffichee);
        }
      }
      SymboleDessine s{};
      s.measureIndex = static_cast<int16_t>(std::max<int32_t>(mesure, 0));
      s.x = static_cast<int16_t>(xTete);
      s.y = static_cast<int16_t>(y);
      s.stemSide = static_cast<uint8_t>(bas ? 1 : 0);
      s.displaced = deplace != ((e.flags & EvtTeteDecalee) != 0 && e.pitch >= 0);
      // A stem-down stem stands at the heads' left edge: the other side of it is to the left.
      // Moved right as with a stem up, the head of a second stood clear of its stem.
      if (s.displaced && bas) {
        s.x = static_cast<int16_t>(xTete - largeur);
        s.displaced = false;
      }
      s.draw = echelle > 0;
      s.pitch = e.pitch;
      s.size = static_cast<int16_t>(echelle);
      s.shape = forme;
      s.invertedDots = PointsInversesSymbole(e);
      s.dotDx = static_cast<int8_t>(e.rest[champs_evenement::kPointDecalageX]);
      s.dotDy = static_cast<int8_t>(e.rest[champs_evenement::kPointDecalageY]);
      s.parentheses = tete.parenthese != 0;
      RGBForeColor(&tete.couleur);
      valeur.xPoint = 0;
      valeur.yPoint = 0;
      tete.x = DessineNoteOuSilence(staff, s, &valeur, nullptr);
      tete.nbPoints = valeur.nbPoints;
      tete.xPoint = static_cast<float>(valeur.xPoint);
      tete.yPoint = static_cast<float>(valeur.yPoint);
      tete.xAlteration = std::min(xTete, static_cast<float>(s.x)) - DocToScreenF(EcartAlteration) - tete.decalageAlteration;
      tete.yAlteration = y;
      // Ties between pieces, at the previous piece's head of the same height.
      if (piece > 0 && e.pitch >= 0) {
        for (int32_t t = tetePrecedente; t >= 0 && t < teteDebutPiece; t++) {
          const TeteAccord* prec = Tete(t);
          if (prec->piece != piece - 1 || prec->y != y) continue;
          const bool dessous = ((e.flags & kLiaisonInversee) != 0) == bas;
          RGBForeColor(&tete.couleur);
          DessineArcLiaison(prec->x + largeur, xTete, y, dessous, interligne);
          break;
        }
      }
      if (e.pitch >= 0 || piece == 0) {
        // The dot of a stem-up note shorter than a quarter moves right, clear of its flag,
        // unless a staff of its group holds the same note stem down there.
        const bool decale = !bas && !p.foreign && e.pitch >= 0 && valeur.valeurBase < 40320 && tete.nbPoints > 0 &&
                            !PartenaireHampeBas(staff, temps, e);
        decalesPoints.push_back(decale ? DocToScreenF(GetGraphicSetupCourant()->SpaceBetweenDotAndNote) / 6.0f : 0.0f);
        AjouteTeteAccord(tete);
      }
      if (p.rects != nullptr && IxelGetHandleSize(p.rects) >= (k - debut + 1) * static_cast<int32_t>(sizeof(Rect))) {
        Rect& r = reinterpret_cast<Rect*>(*p.rects)[k - debut];
        r.left = static_cast<int16_t>(tete.x);
        r.right = static_cast<int16_t>(tete.x + largeur);
        r.top = static_cast<int16_t>(y - largeur / 2);
        r.bottom = static_cast<int16_t>(y + largeur / 2);
      }
      if (piece == 0 && avecMesureX) {
        champs_evenement::Ecrit16(e, kXTete, static_cast<int16_t>(tete.x));
        champs_evenement::Ecrit16(e, kXTeteMesure, static_cast<int16_t>(tete.x - p.measureX));
      }
      // Stem entry.
      if (avecHampe && echelle > 0) {
        EntreeHampe* entree = GetEntreeHampe(entreePiece);
        if (entree == nullptr && !entreeRefusee) {
          EntreeHampe n{};
          n.x = xTete;
          // The stem drawer adds the head width to an up stem itself: adding it here too put the
          // stem one head width clear of its head.
          if ((*staff)->fichier.IsStemCenteredOnHead) n.x += bas ? -largeur / 2 : largeur / 2;
          n.largeurTete = largeur;
          n.nbCrochets = valeur.nbCrochets;
          n.valeur = valeur.valeurBase;
          n.haut = 999999.0f;
          n.bas = -999999.0f;
          n.versBas = static_cast<uint8_t>(bas ? 1 : 0);
          n.ligature = static_cast<uint8_t>(resultat != 0 && couvert >= reste ? 1 : 0);
          n.ligatureMesure = n.ligature;
          n.suiteLiee = static_cast<uint8_t>(couvert < reste ? 1 : 0);
          n.nolet.ratio = premier.ratio;
          n.nolet.drapeaux = premier.rest[champs_evenement::kTupletDrapeaux];
          if (premier.ratio == kRatioSansNolet) {
            n.nolet.ratio = 0;
            n.nolet.drapeaux = static_cast<uint8_t>((n.nolet.drapeaux & ~7) | 2);
          }
          n.indexSymbole = static_cast<float>(debut);
          n.couleur = tete.couleur;
          n.echelle = static_cast<int16_t>(echelle);
          n.symbole = &ev[debut];
          if (e.pitch < 0) n.nbCrochets = -20;
          entreePiece = AjouteEntreeHampe(n);
          entreeRefusee = entreePiece < 0;
          entree = GetEntreeHampe(entreePiece);
        }
        if (entree != nullptr && e.pitch >= 0) {
          const float bord = y + DecalageHampeForme(forme, bas, (e.flags & EvtTeteDecalee) != 0);
          entree->haut = std::min(entree->haut, bord);
          entree->bas = std::max(entree->bas, bord);
          const int32_t unites = GetLongueurHampeUnites(staff, &e, k, false);
          const float longueur = unites * interligne * echelle / 620.0f + 1.0f;
          float bout = bas ? y + longueur : y - longueur;
          if (HauteurHampeSymbole(e) == 0) {
            const float milieu = static_cast<float>(YBasePortee(staff)) - LigneHautPortee(staff) * interligne / 2;
            if (!bas && bout > milieu && y > milieu) bout = std::min(bout, milieu);
            if (bas && bout < milieu && y < milieu) bout = std::max(bout, milieu);
          }
          entree->haut = std::min(entree->haut, bout);
          entree->bas = std::max(entree->bas, bout);
        }
      }
      if (p.withAttachments && piece == 0 && e.objectSlot >= 0) {
        DessineAttachesSymbole(staff, temps, tete.x, p.measureX, tete.alteration != 2, y, k, &e,
                               false, e.objectSlot, false, false);
      }
      champs_evenement::Ecrit16(
          e, kXTest,
          avecMesureX && std::fabs(tete.x - p.measureX) < 32000 ? static_cast<int16_t>(tete.x - p.measureX)
                                                                : int16_t{32000});
    }
    tetePrecedente = teteDebutPiece;
    // Dots of this piece.
    if (p.withAttachments) DessinePoints(staff, teteDebutPiece, interligne, decalesPoints);
    reste -= couvert;
    if (reste <= 0) break;
    const int32_t suivant = temps + couvert;
    if (avecMesure && mesure + 1 < NbEntreesTableMesures(score) &&
        suivant >= GetTempsDebutMesure(score, mesure + 1)) {
      x += static_cast<float>(GetLargeurMesure(score, mesure) - GetXOfTemps(score, temps) +
                              GetXDebutMesure(score, mesure) + GetDecalageNotesMesure(score, mesure + 1));
      mesure++;
      if (GetValeurMiseEnPageMesure(score, mesure) != 0 && EstMesureDebutLigne(score, mesure)) break;
    } else if (avecMesure) {
      x += static_cast<float>(GetXOfTemps(score, suivant) - GetXOfTemps(score, temps));
    } else {
      x += largeurTeteStaff * 2;
    }
    temps = suivant;
  }

  // Accidentals through the column placement.
  const int32_t nbTetes = NbTetesAccord() - premiereTete;
  if (nbTetes > 0) {
    PositionAlteration colonnes[64];
    const int32_t n = std::min<int32_t>(nbTetes, 64);
    for (int32_t i = 0; i < n; i++) {
      const TeteAccord* t = Tete(premiereTete + i);
      colonnes[i] = t->alteration == 2 ? PositionAlteration{t->xAlteration, kSansAlteration}
                                       : PositionAlteration{t->xAlteration, t->yAlteration};
    }
    PlaceColonnesAlterations(colonnes, n, interligne);
    for (int32_t i = 0; i < n; i++) {
      TeteAccord* t = Tete(premiereTete + i);
      if (t->alteration == 2) continue;
      t->xAlteration = colonnes[i].x;
      if (p.withAttachments) DessineAlteration(staff, *t);
    }
  }
  if (drapeauDernier) ev[fin].flags |= EvtChaine;
  *index = fin + 1;
  return resultat;
}
