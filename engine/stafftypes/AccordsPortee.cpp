#include "engine/stafftypes/AccordsPortee.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/stafftypes/EntreesHampes.h"
#include "engine/stafftypes/HampesAlterations.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/RepetitionsMesures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/TetesSilences.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Armure.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kXTete = 36;  // drawing caches, clear of the fields of ChampsEvenement.h
constexpr int kXTeteMesure = 38;
constexpr int kXTest = 40;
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
  // A curve of varying thickness through the ends and the middle of the arc: one pixel at the
  // ends, 0.15 of a line space more at the middle (the curve takes a sixth of its thickness).
  const float milieu = fleche - interligne * 0.075f;
  const int32_t epaisseur = static_cast<int32_t>(std::lround(6.0f * (interligne * 0.15f + 1.0f)));
  DessineCourbeNolet(static_cast<int32_t>(std::lround(x1)), static_cast<int32_t>(std::lround(y0)),
                     static_cast<int32_t>(std::lround((x1 + x2) / 2)), static_cast<int32_t>(std::lround(y0 + signe * milieu)),
                     static_cast<int32_t>(std::lround(x2)), static_cast<int32_t>(std::lround(y0)), 0, epaisseur);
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

}  // namespace

float LargeurAlterationTete(PorteeHandle staff, uint8_t kind, int32_t scale) {
  if (kind > 5 || kind == 2) return 0.0f;
  PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * scale / 100));
  const float u = static_cast<float>(TailleMusiquePortee(staff)) / 6.0f * static_cast<float>(scale) / 100.0f / 4.0f;
  return LargeurSymbole(kGlyphesAlterations[kind]) + (kind == 5 ? u : 0.0f);
}

namespace {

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

namespace {

// What every segment and head of one chord shares.
struct AccordEnCours {
  PorteeHandle staff = nullptr;
  const ParamsAccord* p = nullptr;
  EvenementRecord* ev = nullptr;
  PartitionHandle score = nullptr;
  HauteurSymboleProc hauteur = nullptr;
  float interligne = 6.0f;
  float largeurTeteStaff = 0.0f;
  bool avecMesure = false;
  bool avecMesureX = false;
  int32_t debut = 0;
  int32_t fin = 0;
  int32_t nbAccord = 0;
  int32_t resultat = 0;
  bool avecLiaison = false;
  bool avecHampe = false;
  // Shape notes: the system, the key's tonic step and whether the key has flats.
  int32_t systeme = 0;
  int32_t tonique = 0;
  bool bemols = false;
};

// One segment of the chord: the part of its duration that fits before the next bar.
struct PieceEnCours {
  int16_t piece = 0;
  int32_t temps = 0;
  int32_t mesure = 0;
  float x = 0.0f;
  int32_t reste = 0;
  int32_t couvert = 0;
  ValeurNoteRecord valeur{};
  int32_t teteDebutPiece = 0;
  int32_t tetePrecedente = -1;
  std::vector<float> decalesPoints;
  int32_t entreePiece = -1;
  bool entreeRefusee = false;
  bool bas = false;
};

// Signs that stand for whole measures, hidden rests and ghost rests: drawn or skipped alone.
// False when the symbol at the start is a chord to lay out.
bool DessineSigneSeul(const AccordEnCours& a, int32_t* index, int32_t* resultat) {
  const ParamsAccord& p = *a.p;
  EvenementRecord& premier = a.ev[a.debut];
  *resultat = 0;
  if (premier.pitch == -4 || premier.pitch == -5) {
    int8_t info = 2;
    const int32_t y = a.hauteur(a.staff, p.time, a.debut, &premier, &info);
    if (a.avecMesure) {
      int32_t fin = GetLargeurMesure(a.score, p.measure) - GetLargeurEnteteMesure(a.score, p.measure);
      if (premier.pitch == -5) fin += GetLargeurMesure(a.score, p.measure + 1);
      const int16_t xs = static_cast<int16_t>(p.x + fin);
      const int16_t ys = static_cast<int16_t>(y + a.interligne / 2);
      if (premier.pitch == -4) DessineRepetition2Mesures(a.staff, xs, ys);
      else DessineRepetition4Mesures(a.staff, xs, ys);
    }
    *index = a.debut + 1;
    return true;
  }
  if (premier.pitch == HauteurSilence && (premier.flags & EvtTeteDecalee) && !IsPoigneesAffichees(a.score)) {
    *index = a.debut + 1;
    *resultat = (premier.flags & EvtLigature) && a.debut + 1 < p.count ? 1 : 0;
    return true;
  }
  if (premier.pitch == HauteurSilenceMesure) {
    // Ghost rests show only through their display mode, in the stem-down pass.
    *index = a.debut + 1;
    return true;
  }
  return false;
}

// The symbol k is beamed to the next one.
bool LigatureVersSuivant(const AccordEnCours& a, int32_t k) {
  const EvenementRecord* ev = a.ev;
  if (!(ev[k].flags & EvtLigature) || k + 1 >= a.p->count) return false;
  if (ev[k + 1].pitch == HauteurSilenceMesure) return false;
  const uint8_t drapeaux = ev[k].rest[champs_evenement::kTupletDrapeaux];
  return !(ev[k].ratio != kRatioSansNolet && (drapeaux & 0x10));
}

// Pass filter.
bool DessineDansPasse(const AccordEnCours& a, const EvenementRecord& e) {
  const int32_t cote = (e.flags & EvtHampeBas) ? 1 : 0;
  if (a.avecLiaison) return a.p->linkedPass && cote == a.p->pass;
  // Departs: a chord without links is drawn in the plain passes only, and a rest in its own
  // side's pass only; drawing them in every pass put each head or rest on the page twice.
  return !a.p->linkedPass && cote == a.p->pass;
}

// The chord's symbols, whether it is beamed on or linked, and the rects emptied.
void RassembleAccord(AccordEnCours& a) {
  const ParamsAccord& p = *a.p;
  EvenementRecord* ev = a.ev;
  const EvenementRecord& premier = ev[a.debut];
  a.fin = a.debut;
  while ((ev[a.fin].flags & EvtChaine) && a.fin + 1 < p.count && ev[a.fin + 1].duration == premier.duration &&
         ev[a.fin + 1].pitch >= 0)
    a.fin++;
  int32_t avant = a.debut;
  while (avant > 0 && (ev[avant - 1].flags & EvtChaine)) avant--;
  for (int32_t k = avant; k <= a.fin; k++)
    if (LigatureVersSuivant(a, k)) a.resultat = 1;
  a.avecLiaison = !p.foreign && AccordAvecLiaison(a.staff, ev, a.debut);
  if (a.avecLiaison) a.resultat = 0;
  a.nbAccord = a.fin - a.debut + 1;
  if (p.rects != nullptr) {
    IxelSetHandleSize(p.rects, a.nbAccord * static_cast<int32_t>(sizeof(Rect)));
    if (IxelGetHandleSize(p.rects) == a.nbAccord * static_cast<int32_t>(sizeof(Rect)))
      std::memset(*p.rects, 0, static_cast<size_t>(a.nbAccord) * sizeof(Rect));
  }
  for (int32_t k = a.debut; k <= a.fin; k++)
    if (DessineDansPasse(a, ev[k]) && a.avecLiaison == p.linkedPass) a.avecHampe = true;
}

// Key tonic for shape notes.
void ToniqueFormesNotes(AccordEnCours& a) {
  a.systeme = (*a.staff)->fichier.ShapeNoteType;
  if (a.systeme < 1 || a.systeme > 6) return;
  ArmureRecord armure{};
  GetArmureAtTemps(a.staff, a.p->time, &armure);
  a.tonique = armure.toniqueDegre % 7;
  for (int i = 0; i < 7; i++) a.bemols = a.bemols || armure.degres[i] == 3 || armure.degres[i] == 5;
}

// Ties between segments, at the previous segment's head of the same height.
void LieAPiecePrecedente(const AccordEnCours& a, const PieceEnCours& pc, const EvenementRecord& e,
                         const TeteAccord& tete, float largeur, float xTete) {
  for (int32_t t = pc.tetePrecedente; t >= 0 && t < pc.teteDebutPiece; t++) {
    const TeteAccord* prec = Tete(t);
    if (prec->piece != pc.piece - 1 || prec->y != tete.y) continue;
    const bool dessous = ((e.flags & kLiaisonInversee) != 0) == pc.bas;
    RGBForeColor(&tete.couleur);
    DessineArcLiaison(prec->x + largeur, xTete, tete.y, dessous, a.interligne);
    break;
  }
}

// The stem entry of the segment, opened by its first head and stretched by each note's head and
// stem end.
void EtendEntreeHampe(const AccordEnCours& a, PieceEnCours& pc, int32_t k, const EvenementRecord& e,
                      const TeteAccord& tete, float largeur, float xTete, uint8_t forme) {
  const EvenementRecord& premier = a.ev[a.debut];
  const bool bas = pc.bas;
  EntreeHampe* entree = GetEntreeHampe(pc.entreePiece);
  if (entree == nullptr && !pc.entreeRefusee) {
    EntreeHampe n{};
    n.x = xTete;
    // The stem drawer adds the head width to an up stem itself: adding it here too put the
    // stem one head width clear of its head.
    if ((*a.staff)->fichier.IsStemCenteredOnHead) n.x += bas ? -largeur / 2 : largeur / 2;
    n.largeurTete = largeur;
    n.nbCrochets = pc.valeur.nbCrochets;
    n.valeur = pc.valeur.valeurBase;
    n.haut = 999999.0f;
    n.bas = -999999.0f;
    n.versBas = static_cast<uint8_t>(bas ? 1 : 0);
    n.ligature = static_cast<uint8_t>(a.resultat != 0 && pc.couvert >= pc.reste ? 1 : 0);
    n.ligatureMesure = n.ligature;
    n.suiteLiee = static_cast<uint8_t>(pc.couvert < pc.reste ? 1 : 0);
    n.nolet.ratio = premier.ratio;
    n.nolet.drapeaux = premier.rest[champs_evenement::kTupletDrapeaux];
    if (premier.ratio == kRatioSansNolet) {
      n.nolet.ratio = 0;
      n.nolet.drapeaux = static_cast<uint8_t>((n.nolet.drapeaux & ~7) | 2);
    }
    n.indexSymbole = static_cast<float>(a.debut);
    n.couleur = tete.couleur;
    n.echelle = tete.echelle;
    n.symbole = &a.ev[a.debut];
    if (e.pitch < 0) n.nbCrochets = -20;
    pc.entreePiece = AjouteEntreeHampe(n);
    pc.entreeRefusee = pc.entreePiece < 0;
    entree = GetEntreeHampe(pc.entreePiece);
  }
  if (entree == nullptr || e.pitch < 0) return;
  const float y = tete.y;
  const float bord = y + DecalageHampeForme(forme, bas, (e.flags & EvtTeteDecalee) != 0);
  entree->haut = std::min(entree->haut, bord);
  entree->bas = std::max(entree->bas, bord);
  const int32_t unites = GetLongueurHampeUnites(a.staff, &e, k, false);
  RetientLongueurHampe(a.staff, &e, k, static_cast<int16_t>(unites));
  const float longueur = unites * a.interligne * tete.echelle / 620.0f + 1.0f;
  float bout = bas ? y + longueur : y - longueur;
  // A rhythm drawn on the tab stands clear of the staff: its stems keep their own length.
  if (HauteurHampeSymbole(e) == 0 && !a.p->rhythmOnly) {
    const float milieu = static_cast<float>(YBasePortee(a.staff)) - LigneHautPortee(a.staff) * a.interligne / 2;
    if (!bas && bout > milieu && y > milieu) bout = std::min(bout, milieu);
    if (bas && bout < milieu && y < milieu) bout = std::max(bout, milieu);
  }
  entree->haut = std::min(entree->haut, bout);
  entree->bas = std::max(entree->bas, bout);
}

// A rest at its measure's start lasting the measure (or the block of measures it opens),
// where the measure before does not run on into it.
bool SilencePleineMesure(const AccordEnCours& a, const EvenementRecord& e, int32_t temps, int32_t mesure) {
  if (!a.avecMesure || !acces_evenements::EstSilence(e) || a.score == nullptr || mesure < 0) return false;
  if (temps != GetTempsDebutMesure(a.score, mesure)) return false;
  if (mesure > 0 && EstMesureDansGroupeSilence(a.score, mesure - 1)) return false;
  return e.duration == GetDureeGroupeSilence(a.score, mesure);
}

constexpr uint8_t kSilenceDureeReelle = 0x10;  // a rest drawn at its own value

// The head's shape: its own, or the shape note of its scale degree; a rest filling its
// measure takes the whole-measure rest when the staff shows those.
uint8_t FormeTete(const AccordEnCours& a, const PieceEnCours& pc, const EvenementRecord& e) {
  if (e.pitch < 0 && pc.piece == 0 && (*a.staff)->fichier.IsDisplayWholeRests &&
      !(e.notation & kSilenceDureeReelle) && SilencePleineMesure(a, e, pc.temps, pc.mesure))
    return 1;
  uint8_t forme = FormeSymbole(e);
  if (e.pitch >= 0 && forme == 0 && a.systeme >= 1 && a.systeme <= 6) {
    const int32_t pas = EtapeHauteur(e.pitch, a.bemols);
    forme = static_cast<uint8_t>(FormeNoteSysteme(a.systeme, pas, a.tonique));
  }
  return forme;
}

// The head's accidental as the height callback gave it (info), hidden where it shows nothing.
void AlterationTete(const PieceEnCours& pc, const EvenementRecord& e, int8_t info, TeteAccord* tete) {
  tete->alteration = static_cast<uint8_t>(info & 7);
  tete->naturelAvant = (info & 0x40) ? 1 : 0;
  // A hidden accidental (bit 5 of the accidental byte) shows nothing, nor do later segments.
  if (pc.piece > 0 || (e.pitch >= 0 && (e.notation & kAlterationCachee))) {
    tete->alteration = 2;
    tete->naturelAvant = 0;
  }
  tete->decalageAlteration = static_cast<int16_t>(DocToScreen(GetDecalageAlteration(e)));
  tete->parenthese = ParenthesesSymbole(e) ? 1 : 0;
}

// A head within a second of an earlier one of the segment goes to the other side.
bool TeteDeplacee(const AccordEnCours& a, const PieceEnCours& pc, EvenementRecord& e, float xTete, float y) {
  if (e.pitch < 0) return false;
  bool deplace = false;
  // The heads keep the whole-pixel x they were drawn at: this head is compared at its own.
  const float xDessin = static_cast<float>(static_cast<int16_t>(xTete));
  for (int32_t t = pc.teteDebutPiece; t < NbTetesAccord(); t++) {
    const TeteAccord* autre = Tete(t);
    if (autre->x == xDessin && std::fabs(autre->y - y) < 0.75f * a.interligne) deplace = true;
  }
  if (pc.piece == 0 && a.avecMesureX) {
    if (deplace) e.marks |= kTeteDecaleeAffichee;
    else e.marks &= static_cast<uint8_t>(~kTeteDecaleeAffichee);
  }
  return deplace;
}

// What the note drawer is asked to draw for one head.
SymboleDessine SymboleTete(const PieceEnCours& pc, const EvenementRecord& e, const TeteAccord& tete,
                           float xTete, float largeur, bool deplace, uint8_t forme) {
  SymboleDessine s{};
  s.measureIndex = static_cast<int16_t>(std::max<int32_t>(pc.mesure, 0));
  s.x = static_cast<int16_t>(xTete);
  s.y = static_cast<int16_t>(tete.y);
  s.stemSide = static_cast<uint8_t>(pc.bas ? 1 : 0);
  s.displaced = deplace != ((e.flags & EvtTeteDecalee) != 0 && e.pitch >= 0);
  // A stem-down stem stands at the heads' left edge: the other side of it is to the left.
  // Moved right as with a stem up, the head of a second stood clear of its stem.
  if (s.displaced && pc.bas) {
    s.x = static_cast<int16_t>(xTete - largeur);
    s.displaced = false;
  }
  s.draw = tete.echelle > 0;
  s.pitch = e.pitch;
  s.size = tete.echelle;
  s.shape = forme;
  s.invertedDots = PointsInversesSymbole(e);
  s.dotDx = static_cast<int8_t>(e.rest[champs_evenement::kPointDecalageX]);
  s.dotDy = static_cast<int8_t>(e.rest[champs_evenement::kPointDecalageY]);
  s.parentheses = tete.parenthese != 0;
  return s;
}

// The head's hit rect, and its x in the symbol's cache.
void NoteRectEtCaches(const AccordEnCours& a, const PieceEnCours& pc, int32_t k, EvenementRecord& e,
                      const TeteAccord& tete, float largeur) {
  const ParamsAccord& p = *a.p;
  if (p.rects != nullptr && IxelGetHandleSize(p.rects) >= (k - a.debut + 1) * static_cast<int32_t>(sizeof(Rect))) {
    Rect& r = reinterpret_cast<Rect*>(*p.rects)[k - a.debut];
    r.left = static_cast<int16_t>(tete.x);
    r.right = static_cast<int16_t>(tete.x + largeur);
    r.top = static_cast<int16_t>(tete.y - largeur / 2);
    r.bottom = static_cast<int16_t>(tete.y + largeur / 2);
  }
  if (pc.piece == 0 && a.avecMesureX) {
    champs_evenement::Ecrit16(e, kXTete, static_cast<int16_t>(tete.x));
    champs_evenement::Ecrit16(e, kXTeteMesure, static_cast<int16_t>(tete.x - p.measureX));
  }
}

// Lays out and draws the head of symbol k in the current segment.
void DessineTeteAccord(const AccordEnCours& a, PieceEnCours& pc, int32_t k) {
  const ParamsAccord& p = *a.p;
  EvenementRecord& e = a.ev[k];
  int8_t info = 2;
  const float y = static_cast<float>(a.hauteur(a.staff, pc.temps, k, &e, &info));
  TeteAccord tete{};
  tete.piece = pc.piece;
  tete.y = y;
  tete.dureePiece = pc.couvert;
  GetCouleurSymbolePortee(a.staff, e, &tete.couleur);
  const uint8_t forme = FormeTete(a, pc, e);
  const int32_t echelle = EchelleSymbole(e);
  tete.echelle = static_cast<int16_t>(echelle);
  float largeur = a.largeurTeteStaff * echelle / 100.0f;
  float xTete = pc.x;
  if (pc.valeur.valeurBase == 322560) {
    largeur *= 1.111f;
    xTete -= largeur / 4;
  } else if (pc.valeur.valeurBase > 322560) {
    largeur *= 1.78f;
  }
  AlterationTete(pc, e, info, &tete);
  if (e.pitch >= 0 && (e.flags & EvtTeteDecalee)) xTete += pc.bas ? largeur / 12 : -largeur / 10;
  const bool deplace = TeteDeplacee(a, pc, e, xTete, y);
  SymboleDessine s = SymboleTete(pc, e, tete, xTete, largeur, deplace, forme);
  // A tablature's rhythm widens the extent only: its heads and ledger lines are the staff's.
  if (p.rhythmOnly) s.draw = false;
  RGBForeColor(&tete.couleur);
  pc.valeur.xPoint = 0;
  pc.valeur.yPoint = 0;
  tete.x = DessineNoteOuSilence(a.staff, s, &pc.valeur, nullptr);
  // A rest's dots are drawn with it.
  tete.nbPoints = e.pitch < 0 ? int16_t{0} : pc.valeur.nbPoints;
  tete.xPoint = static_cast<float>(pc.valeur.xPoint);
  tete.yPoint = static_cast<float>(pc.valeur.yPoint);
  tete.xAlteration = std::min(xTete, static_cast<float>(s.x)) - DocToScreenF(EcartAlteration) - tete.decalageAlteration;
  tete.yAlteration = y;
  if (pc.piece > 0 && e.pitch >= 0) LieAPiecePrecedente(a, pc, e, tete, largeur, xTete);
  if (e.pitch >= 0 || pc.piece == 0) {
    // The dot of a stem-up note shorter than a quarter moves right, clear of its flag,
    // unless a staff of its group holds the same note stem down there.
    const bool decale = !pc.bas && !p.foreign && e.pitch >= 0 && pc.valeur.valeurBase < 40320 &&
                        tete.nbPoints > 0 && !PartenaireHampeBas(a.staff, pc.temps, e);
    pc.decalesPoints.push_back(decale ? DocToScreenF(GetGraphicSetupCourant()->SpaceBetweenDotAndNote) / 6.0f : 0.0f);
    AjouteTeteAccord(tete);
  }
  NoteRectEtCaches(a, pc, k, e, tete, largeur);
  // The stem units found for this head serve its marks, and no other drawing after them.
  OublieLongueurHampe();
  if (a.avecHampe && echelle > 0) EtendEntreeHampe(a, pc, k, e, tete, largeur, xTete, forme);
  if (p.withAttachments && pc.piece == 0 && e.objectSlot >= 0) {
    DessineAttachesSymbole(a.staff, pc.temps, tete.x, p.measureX, tete.alteration, y, k, &e, false,
                           e.objectSlot, false, true);
    MarquesSymbole(a.staff, k, &e, false, e.objectSlot, tete.x, y);
    PoliceSymboles(a.staff, TailleMusiquePortee(a.staff));
  } else if (p.withAttachments && pc.piece == 0 && EstTenueLibre(e)) {
    LiaisonsSymbole(a.staff, p.measureX, k, &e, false, -1);  // an open tie needs no slot
  }
  OublieLongueurHampe();
  champs_evenement::Ecrit16(e, kXTest,
                            a.avecMesureX && std::fabs(tete.x - p.measureX) < 32000
                                ? static_cast<int16_t>(tete.x - p.measureX)
                                : int16_t{32000});
}

// The duration the current segment covers: up to the end of its measure block, or all of it.
void MesurePiece(const AccordEnCours& a, PieceEnCours& pc, bool sansLimite) {
  const EvenementRecord& premier = a.ev[a.debut];
  int32_t limite = kLimiteSansMesure;
  if (a.avecMesure && !sansLimite) {
    limite = LimiteMesureBloc(a.staff, pc.mesure, pc.temps, (*a.staff)->fichier.IsUncutNotes != 0);
    if (limite <= 0) limite = pc.reste;
  } else if (sansLimite) {
    limite = kSansFin;
  }
  pc.valeur = ValeurNoteRecord{};
  const NoletRecord nolet{premier.ratio, premier.rest[champs_evenement::kTupletDrapeaux]};
  DureeVersValeurNote(limite, pc.reste, nullptr, &nolet, &pc.valeur, premier.pitch);
  pc.couvert = pc.valeur.dureeCouverte;
  if (pc.couvert <= 0 || pc.couvert > pc.reste) pc.couvert = std::min(pc.reste, limite);
  if (pc.couvert <= 0) pc.couvert = pc.reste;
}

// Moves the segment to the time after it; false when the chord stops at a line break.
bool PieceSuivante(const AccordEnCours& a, PieceEnCours& pc) {
  const int32_t suivant = pc.temps + pc.couvert;
  PartitionHandle score = a.score;
  if (a.avecMesure && pc.mesure + 1 < NbEntreesTableMesures(score) &&
      suivant >= GetTempsDebutMesure(score, pc.mesure + 1)) {
    pc.x += static_cast<float>(GetLargeurMesure(score, pc.mesure) - GetXOfTemps(score, pc.temps) +
                               GetXDebutMesure(score, pc.mesure) + GetDecalageNotesMesure(score, pc.mesure + 1));
    pc.mesure++;
    if (GetValeurMiseEnPageMesure(score, pc.mesure) != 0 && EstMesureDebutLigne(score, pc.mesure)) return false;
  } else if (a.avecMesure) {
    pc.x += static_cast<float>(GetXOfTemps(score, suivant) - GetXOfTemps(score, pc.temps));
  } else {
    pc.x += a.largeurTeteStaff * 2;
  }
  pc.temps = suivant;
  return true;
}

// Accidentals through the column placement.
void PlaceAlterationsAccord(PorteeHandle staff, int32_t premiereTete, float interligne, bool dessine) {
  const int32_t nbTetes = NbTetesAccord() - premiereTete;
  if (nbTetes <= 0) return;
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
    if (dessine) DessineAlteration(staff, *t);
  }
}

}  // namespace

int32_t DessineAccordPortee(PorteeHandle staff, const ParamsAccord& p, int32_t* index) {
  if (staff == nullptr || *staff == nullptr || index == nullptr || p.symbols == nullptr) return 0;
  AccordEnCours a;
  a.staff = staff;
  a.p = &p;
  a.ev = p.symbols;
  a.debut = *index;
  if (a.debut < 0 || a.debut >= p.count) return 0;
  a.score = ScoreDe(staff);
  a.hauteur = p.heightOf != nullptr ? p.heightOf : HauteurParDefaut;
  a.interligne = InterligneEcranPortee(staff);
  if (a.interligne <= 0.0f) a.interligne = 6.0f;
  a.largeurTeteStaff = LargeurTeteEcranPortee(staff);
  a.avecMesure = p.measure >= 0 && AvecMesures(staff);
  a.avecMesureX = p.measureX != kSansMesureX;
  int32_t seul = 0;
  if (DessineSigneSeul(a, index, &seul)) return seul;

  const EvenementRecord& premier = a.ev[a.debut];
  PieceEnCours pc;
  pc.reste = premier.duration;
  bool sansLimite = false;
  if (premier.splitOffset > pc.reste) {
    pc.reste = premier.splitOffset;
    sansLimite = true;
  }
  RassembleAccord(a);
  const bool drapeauDernier = a.fin == p.count - 1 && (a.ev[a.fin].flags & EvtChaine);
  if (drapeauDernier) a.ev[a.fin].flags &= static_cast<uint8_t>(~EvtChaine);

  // Horizontal shift of the chord.
  pc.x = p.x;
  if (a.avecMesure && a.ev[a.fin].shift != 0) {
    const int32_t versFin = GetTempsDebutMesure(a.score, p.measure + 1) - p.time;
    pc.x += CalculeDecalageXAccord(a.score, staff, a.ev, a.debut, a.ev[a.fin].shift, p.time, p.measure, versFin);
  }
  ToniqueFormesNotes(a);
  // With the staff's centre option a rest filling its measure stands in the middle of the
  // measure's note area, where its x is found.
  if (a.nbAccord == 1 && !p.foreign && (*staff)->fichier.IsRestCentered &&
      SilencePleineMesure(a, premier, p.time, p.measure)) {
    const int32_t centre = GetXEvenementDocument(staff, a.debut) - GetDecalageXSymbole(nullptr, staff, a.debut);
    PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * EchelleSymbole(premier) / 100));
    pc.x += static_cast<float>(centre - GetXOfTemps(a.score, p.time)) - LargeurSymbole(183) / 2;
  }

  const int32_t premiereTete = NbTetesAccord();
  pc.temps = p.time;
  pc.mesure = p.measure;
  pc.teteDebutPiece = premiereTete;
  pc.bas = p.pass == 1;
  for (pc.piece = 0; pc.reste > 0; pc.piece++) {
    MesurePiece(a, pc, sansLimite);
    pc.teteDebutPiece = NbTetesAccord();
    pc.decalesPoints.clear();
    pc.entreePiece = -1;
    pc.entreeRefusee = false;
    for (int32_t j = 0; j < a.nbAccord; j++) {
      const int32_t k = pc.bas ? a.debut + j : a.fin - j;
      if (DessineDansPasse(a, a.ev[k])) DessineTeteAccord(a, pc, k);
    }
    pc.tetePrecedente = pc.teteDebutPiece;
    // Dots of this segment.
    if (p.withAttachments) DessinePoints(staff, pc.teteDebutPiece, a.interligne, pc.decalesPoints);
    pc.reste -= pc.couvert;
    if (pc.reste <= 0 || !PieceSuivante(a, pc)) break;
  }
  PlaceAlterationsAccord(staff, premiereTete, a.interligne, p.withAttachments);
  if (drapeauDernier) a.ev[a.fin].flags |= EvtChaine;
  *index = a.fin + 1;
  return a.resultat;
}
