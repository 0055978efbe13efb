// The plain staff's operations: its lines, the vertical place of a note from its pitch, clef
// and key, the clef, key and time at a system or measure start, and its symbols.
#include <algorithm>

#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"

namespace {

constexpr int32_t kNoteRefSol = 64;
// Half spaces above the bottom line of the key's accidentals under a G clef.
constexpr int8_t kPlacesBemols[7] = {4, 7, 3, 6, 2, 5, 1};
constexpr int8_t kPlacesDieses[7] = {8, 5, 9, 6, 3, 7, 4};
// Steps (C = 0) of the sharps and of the flats in the order they are written.
constexpr int8_t kOrdreDieses[7] = {3, 0, 4, 1, 5, 2, 6};
constexpr int8_t kOrdreBemols[7] = {6, 2, 5, 1, 4, 0, 3};
constexpr int8_t kClasseEtape[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int8_t kDieses[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr int8_t kBemols[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

bool ArmureBemols(const ArmureRecord& a) {
  for (int i = 0; i < 7; i++)
    if (a.degres[i] == 3 || a.degres[i] == 5) return true;
  return false;
}

// The key's first sign in its order: a system opens with it after the clef.
bool ArmureOuvreSurSigne(const ArmureRecord& a) {
  const int8_t* ordre = ArmureBemols(a) ? kOrdreBemols : kOrdreDieses;
  const uint8_t kind = ArmureBemols(a) ? 3 : 1;
  return a.degres[ordre[0]] == kind;
}

int32_t Etape(int32_t pitch, bool bemols) {
  const int32_t classe = ((pitch % 12) + 12) % 12;
  return (pitch - classe) / 12 * 7 + (bemols ? kBemols[classe] : kDieses[classe]);
}

// Accidental byte of an event: low three bits the kind (0 natural, 1 sharp, 2 none: follow the
// key, 3 flat, 4 double sharp, 5 double flat); bit 3 shows it even where the key holds it.
constexpr uint8_t kAlterationToujours = 0x08;
constexpr int8_t kDemiTonsAlteration[6] = {0, 1, 0, -1, 2, -2};

// The written step of a note: from its stored accidental when the pitch less that accidental
// falls on a natural step, else from the key (black keys as flats in a flat key, else sharps).
int32_t EtapeEcrite(int32_t pitch, uint8_t notation, bool bemols) {
  const uint8_t kind = notation & 7;
  if (kind <= 5 && kind != 2) {
    const int32_t naturel = pitch - kDemiTonsAlteration[kind];
    const int32_t classe = ((naturel % 12) + 12) % 12;
    for (int32_t d = 0; d < 7; d++)
      if (kClasseEtape[d] == classe) return (naturel - classe) / 12 * 7 + d;
  }
  return Etape(pitch, bemols);
}

// Half spaces above the bottom line, and the accidental kind the note shows against its key.
int32_t PlaceNote(PorteeHandle staff, int32_t time, int32_t pitch, uint8_t notation, int8_t* info) {
  ArmureRecord armure{};
  GetArmureAtTemps(staff, time, &armure);
  const bool bemols = ArmureBemols(armure);
  const int32_t etape = EtapeEcrite(pitch, notation, bemols);
  const int32_t ref = GetNoteRefPortee(staff, time);
  if (info != nullptr) {
    const int32_t degre = ((etape % 7) + 7) % 7;
    int32_t ecart = ((pitch % 12) + 12) % 12 - kClasseEtape[degre];
    if (ecart > 6) ecart -= 12;
    if (ecart < -6) ecart += 12;
    const uint8_t kind = ecart == 0 ? 0 : ecart == 1 ? 1 : ecart == -1 ? 3 : ecart == 2 ? 4 : 5;
    const uint8_t enForce = armure.degres[degre] == 2 ? 0 : armure.degres[degre];
    *info = static_cast<int8_t>(kind == enForce && !(notation & kAlterationToujours) ? 2 : kind);
  }
  return etape - Etape(ref, false);
}

constexpr int32_t kSansPlace = -32768;
// Half spaces above the bottom line of a symbol: rests on the middle line.
int32_t DemiEspacesSymbole(PorteeHandle staff, int32_t time, EvenementRecord* ev, int8_t* info) {
  if (staff == nullptr || *staff == nullptr || ev == nullptr) return kSansPlace;
  return ev->pitch >= 0 ? PlaceNote(staff, time, ev->pitch, static_cast<uint8_t>(ev->notation), info) : 4;
}

// Key accidental places for the staff's clef: the G-clef places moved by the clef's offset.
int32_t DecalageClef(PorteeHandle staff, int32_t time) {
  int32_t d = Etape(kNoteRefSol, false) - Etape(GetNoteRefPortee(staff, time), false);
  while (d > 3) d -= 7;
  while (d < -3) d += 7;
  return d;
}

void LignesStandard(PorteeHandle staff, const Rect* area, int32_t, const Rect*, int32_t, int32_t) {
  if (staff == nullptr || *staff == nullptr || area == nullptr) return;
  const float base = static_cast<float>(YBasePortee(staff));
  const float ls = InterligneEcranPortee(staff);
  for (int32_t n = -5; n <= 10; n++) {
    const bool standard = n >= 0 && n <= LigneHautPortee(staff);
    if (!standard && !LigneDessineePortee(staff, n)) continue;
    IxelMoveToF(static_cast<float>(area->left), base - n * ls);
    IxelLineToF(static_cast<float>(area->right), base - n * ls);
  }
}

int32_t DebutMesureSlot(PorteeHandle staff, int32_t measure, int32_t x, int32_t, int32_t firstMeasure,
                        int32_t) {
  return DebutMesureStandard(staff, measure, x, firstMeasure == 0);
}

// The end of the group that event n opens: its chord and the chords beamed after it, and the
// chords of a tuplet that goes on past them.
int32_t FinGroupe(const EvenementRecord* ev, int32_t n, int32_t count) {
  int32_t k = n;
  while (k < count) {
    while (k + 1 < count && (ev[k].flags & EvtChaine)) k++;
    const bool suite = k + 1 < count && ((ev[k].flags & EvtLigature) ||
                                         (ev[k].ratio != kRatioSansNolet && ev[k + 1].ratio == ev[k].ratio));
    if (!suite) break;
    k++;
  }
  return std::min(k + 1, count);
}

int32_t SymbolesStandard(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events, int32_t,
                         int32_t n, int32_t count, int32_t measure, int16_t link, int32_t, int32_t) {
  if (staff == nullptr || *staff == nullptr || events == nullptr || n < 0 || n >= count) return n + 1;
  const int32_t fin = FinGroupe(events, n, count);
  DessineSymbolesEtNolets(staff, static_cast<float>(x), measureX, events, n, fin, measure, true, link, false, 0,
                          nullptr);
  return std::max(fin, n + 1);
}

}  // namespace

// Least form: slot 1 draws the lines, slots 3 and 4 place notes from pitch, stored accidental,
//   clef and key (without accidentals in force in the measure), slot 8 draws the clef, key and time at a
//   system start and the bar line and key or time change at a measure start, slot 7 draws
//   the symbols; menus, edit codes, clicks to pitches and cancellation modes are missing.
void InstalleOpsNotation(PorteeHandle staff) {
  if (staff == nullptr) return;
  PorteeOps ops{};
  ops.calculeMetriques = MajMetriquesEcranPortee;
  ops.dessine = LignesStandard;
  ops.positionEcran = PositionVerticaleSymbole;
  ops.positionPoints = PositionVerticaleSymbole2;
  ops.dessineSymboles = SymbolesStandard;
  ops.debutMesure = DebutMesureSlot;
  (*staff)->ops = ops;
  (*staff)->kind = TypePorteeNotation;
}

// Least form: slots 1, 3, 4, 7 and 8 of the plain staff; accidentals in force in the measure are
//   not counted.
int32_t PositionVerticaleSymbole(PorteeHandle staff, int32_t time, int32_t, EvenementRecord* ev,
                                 int8_t* out) {
  int8_t info = 2;
  const int32_t demi = DemiEspacesSymbole(staff, time, ev, &info);
  if (out != nullptr) *out = info;
  if (demi == kSansPlace) return 0;
  return static_cast<int32_t>(static_cast<float>(YBasePortee(staff)) - demi * InterligneEcranPortee(staff) / 2);
}

// Least form: slots 1, 3, 4, 7 and 8 of the plain staff; accidentals in force in the measure are
//   not counted.
int32_t PositionVerticaleSymbole2(PorteeHandle staff, int32_t time, int32_t, EvenementRecord* ev,
                                  int32_t* out) {
  int8_t info = 2;
  const int32_t demi = DemiEspacesSymbole(staff, time, ev, &info);
  if (out != nullptr) *out = info;
  if (demi == kSansPlace) return 0;
  return static_cast<int32_t>((*staff)->formesBande.ligneBaseVue - demi * (*staff)->metriquesVue.echelle / 2);
}

int16_t DessineArmureStandard(PorteeHandle staff, const ArmureRecord* avant, const ArmureRecord* apres,
                              int32_t time, int16_t x, int16_t size) {
  if (staff == nullptr || *staff == nullptr || apres == nullptr) return x;
  PoliceSymboles(staff, size);
  const float base = static_cast<float>(YBasePortee(staff));
  const float ls = InterligneEcranPortee(staff);
  const int32_t d = DecalageClef(staff, time);
  float pen = x;
  auto signe = [&](int16_t code, int32_t place) {
    IxelMoveToF(pen, base - place * ls / 2);
    CaractereSymbole(code);
    pen += LargeurSymbole(code) + ls / 4;
  };
  auto liste = [](const ArmureRecord& a, bool* bemols, int32_t* nb) {
    *bemols = ArmureBemols(a);
    const int8_t* ordre = *bemols ? kOrdreBemols : kOrdreDieses;
    const uint8_t kind = *bemols ? 3 : 1;
    *nb = 0;
    while (*nb < 7 && a.degres[ordre[*nb]] == kind) (*nb)++;
  };
  bool bemolsApres = false;
  int32_t nbApres = 0;
  liste(*apres, &bemolsApres, &nbApres);
  if (avant != nullptr) {
    // Naturals for what the new key no longer holds.
    bool bemolsAvant = false;
    int32_t nbAvant = 0;
    liste(*avant, &bemolsAvant, &nbAvant);
    const int32_t garde = bemolsAvant == bemolsApres ? nbApres : 0;
    for (int32_t i = garde; i < nbAvant; i++)
      signe(110, (bemolsAvant ? kPlacesBemols : kPlacesDieses)[i] + d);
  }
  for (int32_t i = 0; i < nbApres; i++)
    signe(bemolsApres ? 98 : 35, (bemolsApres ? kPlacesBemols : kPlacesDieses)[i] + d);
  return static_cast<int16_t>(pen);
}

int32_t DebutMesureStandard(PorteeHandle staff, int32_t measure, int32_t x, bool systemStart) {
  if (staff == nullptr || *staff == nullptr) return x;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr || *score == nullptr || NbEntreesTableMesures(score) == 0) return x;
  const int32_t time = GetTempsDebutMesure(score, measure);
  const int16_t taille = TailleMusiquePortee(staff);
  const float base = static_cast<float>(YBasePortee(staff));
  const float ls = InterligneEcranPortee(staff);
  float pen = static_cast<float>(x);
  ArmureRecord armure{}, precedente{};
  GetArmureAtTemps(staff, time, &armure);
  SignatureMesure sig{}, sigAvant{};
  GetSignatureMesure(score, measure, &sig);
  bool avecArmure = true, avecChiffrage = true;
  PoliceSymboles(staff, taille);
  if (measure > 0) {
    GetArmureAtTemps(staff, time - 1, &precedente);
    GetSignatureMesure(score, measure - 1, &sigAvant);
    avecArmure = EgaliteAlterationsArmures(&armure, &precedente) == 0;
    avecChiffrage = EstSignatureAfficheeMesure(score, measure) != 0 &&
                    (sig.DisplayedTimeSignatureNumerator != sigAvant.DisplayedTimeSignatureNumerator ||
                     sig.DisplayedTimeSignatureDenominator != sigAvant.DisplayedTimeSignatureDenominator);
  }
  if (systemStart || measure == 0) {
    // A system opens with the clef and the key; the time only when it starts or changes here.
    ClefRecord clef{};
    GetClefPortee(staff, static_cast<int16_t>(measure), &clef);
    const int16_t code = clef.type == ClefFa ? 63 : clef.type == ClefUt ? 66 : 38;
    const int32_t place = clef.type == ClefFa ? 6 : clef.type == ClefUt ? 4 : 2;
    // After the clef as the header widths reserve it: its glyph width less 3 points plus the
    // clef gap, and the key lead before a key, so that the glyph's ink past its advance stays
    // clear of the key's first sign.
    EspacementsEntete e{};
    GetEspacementsEntete(&e);
    pen += ls / 2;
    IxelMoveToF(pen, base - place * ls / 2);
    CaractereSymbole(code);
    pen += LargeurSymbole(code) - DocToScreenF(3) + DocToScreenF(e.clefGap);
    if (ArmureOuvreSurSigne(armure)) pen += DocToScreenF(e.keyLead);
    avecArmure = true;
  } else {
    // The bar line, then what changes.
    IxelMoveToF(pen, base);
    IxelLineToF(pen, base - LigneHautPortee(staff) * ls);
    pen += ls;
  }
  if (avecArmure)
    pen = DessineArmureStandard(staff, systemStart || measure == 0 ? nullptr : &precedente, &armure, time,
                                static_cast<int16_t>(pen), taille);
  if (avecChiffrage) {
    char num[16], den[16];
    TexteChiffrage(&sig, num, den, sizeof num);
    float largeur = 0;
    for (const char* c : {num, den}) {
      float l = 0;
      for (const char* k = c; *k != 0; k++) l += LargeurSymbole(static_cast<uint8_t>(*k));
      largeur = std::max(largeur, l);
    }
    for (int ligne = 0; ligne < 2; ligne++) {
      const char* texte = ligne == 0 ? num : den;
      IxelMoveToF(pen + ls / 2, base - (ligne == 0 ? 3 : 1) * ls);
      for (const char* k = texte; *k != 0; k++) CaractereSymbole(static_cast<uint8_t>(*k));
    }
    pen += ls / 2 + largeur + ls / 2;
  }
  return static_cast<int32_t>(pen);
}
