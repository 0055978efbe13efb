#include "engine/stafftypes/ValeursNotes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kLonga = 645120;
constexpr int32_t kPointee = 967680;       // dotted longa
constexpr int32_t kDoublePointee = 1128960;
constexpr int32_t kTrioletLonga = 430080;
constexpr int32_t kSansLimite = 9999999;
// The most pieces a note is cut into: a few per measure of the longest score. A damaged length
// over measures of a tick would otherwise give billions; the rest goes in one last piece.
constexpr int32_t kPiecesMax = 4 * kMaxMesuresPartition;

// The written values from the longa down, and their flag counts.
constexpr int32_t kValeurs[12] = {645120, 322560, 161280, 80640, 40320, 20160,
                                  10080,  5040,   2520,   1260,  630,   315};
constexpr int16_t kCrochets[12] = {0, -2, -1, 0, 0, 1, 2, 3, 4, 5, 6, 7};

void Pose(ValeurNoteRecord* v, int k, int32_t couverte) {
  v->valeurBase = kValeurs[k];
  v->nbCrochets = kCrochets[k];
  v->dureeCouverte = couverte;
}

bool EstNolet(uint8_t ratio) {
  int32_t mult = NoletMult(ratio), div = NoletDiv(ratio);
  return mult >= 2 || (mult == 1 && div >= 2);
}

bool NoletComplet(uint8_t ratio) { return NoletMult(ratio) >= 2 && NoletDiv(ratio) >= 2; }

int32_t SpanNolet(uint8_t ratio, int32_t longueur) {
  return static_cast<int32_t>(static_cast<int64_t>(NoletDiv(ratio)) * longueur / NoletMult(ratio));
}

// The conversion proper (the repeat signs and the kind's flags are handled by the caller).
void Convertit(int32_t d, const NoletRecord* nolet, ValeurNoteRecord* v) {
  // A given tuplet is tried first: plain, then with one and two dots.
  if (nolet != nullptr && EstNolet(nolet->ratio)) {
    v->nolet = *nolet;
    v->nbPoints = 0;
    AjusteValeurSurDuree(d, SpanNolet(nolet->ratio, kLonga), v);
    if (v->dureeCouverte == d) return;
    if (NoletComplet(nolet->ratio)) {
      v->nbPoints = 1;
      if (AjusteValeurSurDuree(d, SpanNolet(nolet->ratio, kPointee), v)) return;
      v->nbPoints = 2;
      if (AjusteValeurSurDuree(d, SpanNolet(nolet->ratio, kDoublePointee), v)) return;
    }
  }
  v->nolet = nolet != nullptr ? *nolet : NoletRecord{0, 0};
  v->nolet.ratio = kRatioSansNolet;
  v->nbPoints = 0;

  // Plain values.
  int k = 0;
  while (k < 12 && kValeurs[k] > d) k++;
  if (k == 12) {
    Pose(v, 11, d);
    return;
  }
  Pose(v, k, kValeurs[k]);
  if (kValeurs[k] == d) return;

  // One dot: 967680 down to 945.
  v->nbPoints = 1;
  k = 0;
  while (k < 11 && kValeurs[k] * 3 / 2 > d) k++;
  if (k == 11) {
    Pose(v, 10, d);
    return;
  }
  Pose(v, k, kValeurs[k] * 3 / 2);
  if (v->dureeCouverte == d) return;

  v->nbPoints = 2;
  if (AjusteValeurSurDuree(d, kDoublePointee, v)) return;

  v->nbPoints = 0;
  v->nolet.ratio = kRatioTriolet;
  if (AjusteValeurSurDuree(d, kTrioletLonga, v)) return;

  if (nolet != nullptr && NoletComplet(nolet->ratio)) {
    v->nolet = *nolet;
    AjusteValeurSurDuree(d, SpanNolet(nolet->ratio, kLonga), v);
    return;
  }

  v->nolet.ratio = kRatioSansNolet;
  v->nbPoints = 1;
  AjusteValeurSurDuree(d, kPointee, v);
  const ValeurNoteRecord pointee = *v;
  v->nbPoints = 0;
  AjusteValeurSurDuree(d, kLonga, v);
  if (v->valeurBase <= pointee.valeurBase) *v = pointee;
}

NoletRecord NoletDe(const EvenementRecord& e) { return NoletRecord{e.ratio, e.ratio2}; }

const MesureRecord* MesureBornee(PartitionHandle score, int32_t m) {
  int32_t n = NbEntreesTableMesures(score);
  if (n <= 0 || (*score)->measureTables[0] == nullptr) return nullptr;
  m = std::clamp(m, 0, n - 1);
  return reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]) + m;
}

bool NotesNonCoupees(PartitionHandle score, int32_t m) {
  return reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0])[m].notesNonCoupees != 0;
}

// Ticks from t to fin, held to 32 bits: damaged measure times may lie far apart.
int32_t EcartTicks(int32_t fin, int32_t t) { return SaturateInt32(static_cast<int64_t>(fin) - t); }

// t moved on by d ticks, held to 32 bits: a damaged length may end past the last time.
int32_t AvanceTicks(int32_t t, int32_t d) { return SaturateInt32(static_cast<int64_t>(t) + d); }

// Where a piece starting at t in measure m must end at the latest (kSansLimite for none).
int32_t LimiteDepuisMesure(PorteeHandle staff, int32_t m, int32_t t) {
  PartitionHandle score = (*staff)->score;
  if ((*staff)->fichier.IsUncutNotes || score == nullptr || *score == nullptr) return kSansLimite;
  int32_t n = NbEntreesTableMesures(score);
  if (m >= 0 && m < n && NotesNonCoupees(score, m)) {
    int32_t i = m + 1;
    while (i < n && NotesNonCoupees(score, i)) i++;
    if (i >= (*score)->measureCount) return kSansLimite;
    return EcartTicks(GetTempsDebutMesure(score, i + 1), t);
  }
  return EcartTicks(GetTempsDebutMesure(score, m + 1), t);
}

int32_t LimiteMesure(PorteeHandle staff, int32_t t) {
  PartitionHandle score = (*staff)->score;
  return LimiteDepuisMesure(staff, score != nullptr ? GetMesureAtTemps(score, t) : 0, t);
}

// Runs the cutting of symbol n, handing each piece to `piece`; false when `piece` refuses.
template <typename F>
bool PourChaquePiece(PorteeHandle staff, int32_t n, F piece) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) return true;
  EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  if (ev.pitch < -1) return piece(ev);
  int32_t reste = ev.duration;
  if (reste <= 0) return true;
  int32_t t = GetDebutEvenement(staff, n);
  int32_t premier = ev.splitOffset;
  for (int32_t k = 0;; ++k) {
    const bool first = k == 0;
    int32_t limite = k + 1 >= kPiecesMax ? reste : LimiteMesure(staff, t);
    if (first && premier > 0 && premier < limite) limite = premier;
    // A measure table that gives no room ahead still lets the loop advance.
    if (limite <= 0) limite = reste;
    NoletRecord nolet = NoletDe(ev);
    ValeurNoteRecord v{};
    DureeVersValeurNote(limite, reste, nullptr, &nolet, &v, ev.pitch);
    int32_t couverte = v.dureeCouverte > 0 && k + 1 < kPiecesMax ? std::min(v.dureeCouverte, reste) : reste;
    EvenementRecord p = ev;
    p.duration = couverte;
    p.cachedStart = t;
    if (!piece(p)) return false;
    t = AvanceTicks(t, couverte);
    ev.ratio = kRatioSansNolet;
    if (couverte == reste) return true;
    reste -= couverte;
  }
}

}  // namespace

int16_t NbCrochetsValeur(int32_t valeurBase) {
  for (int k = 0; k < 12; k++)
    if (kValeurs[k] == valeurBase) return kCrochets[k];
  return -20;
}

bool AjusteValeurSurDuree(int32_t d, int32_t s, ValeurNoteRecord* v) {
  Pose(v, 0, s);
  if (d >= s) return d == s;
  if (s & 1) {
    v->dureeCouverte = d;
    return true;
  }
  for (int k = 1; k <= 10; k++) {
    int32_t sk = s >> k;
    if (d >= sk) {
      Pose(v, k, sk);
      return d == sk;
    }
    if (sk & 1) {
      Pose(v, k, d);
      return true;
    }
  }
  int32_t s11 = s >> 11;
  Pose(v, 11, d >= s11 ? s11 : d);
  return d <= s11;
}

void DureeVersValeurNote(int32_t limite, int32_t duree, uint8_t* pExact, const NoletRecord* nolet,
                         ValeurNoteRecord* valeur, int8_t genre) {
  if (pExact != nullptr) *pExact = 0;
  if (valeur == nullptr) return;
  if (genre <= -3 && genre >= -5) {
    valeur->dureeCouverte = duree;
    valeur->nbPoints = 0;
    valeur->nolet = nolet != nullptr ? *nolet : NoletRecord{0, 0};
    valeur->nolet.ratio = kRatioSansNolet;
    valeur->valeurBase = -1;
    valeur->nbCrochets = -20;
    if (pExact != nullptr) *pExact = 1;
    return;
  }
  Convertit(std::min(limite, duree), nolet, valeur);
  if (genre < 0) valeur->nbCrochets = -20;
  if (pExact != nullptr) *pExact = valeur->dureeCouverte == limite ? 1 : 0;
}

int16_t NbPointsSymbole(PorteeHandle staff, const EvenementRecord* rec) {
  if (rec == nullptr || rec->pitch < -1 || rec->duration <= 0) return 0;
  if (rec->pitch == HauteurSilence && staff != nullptr && (*staff)->fichier.IsHideRests) return 0;
  NoletRecord nolet = NoletDe(*rec);
  ValeurNoteRecord v{};
  DureeVersValeurNote(rec->duration, rec->duration, nullptr, &nolet, &v, rec->pitch);
  return v.nbPoints;
}

Handle DecoupeNoteEnLiees(PorteeHandle staff, int32_t n) {
  // Gathered first, then copied once: no growth of the handle per piece.
  std::vector<EvenementRecord> liste;
  PourChaquePiece(staff, n, [&liste](const EvenementRecord& p) {
    liste.push_back(p);
    return true;
  });
  const int32_t octets = static_cast<int32_t>(liste.size() * sizeof(EvenementRecord));
  Handle pieces = IxelNewHandle(octets, FourCC("nlnl"));
  if (pieces == nullptr) return nullptr;
  if (octets > 0) std::memcpy(*pieces, liste.data(), static_cast<size_t>(octets));
  return pieces;
}

ApercuPieces ApercuDecoupe(PorteeHandle staff, int32_t n) {
  ApercuPieces a{0, 0, 0};
  PourChaquePiece(staff, n, [&a](const EvenementRecord& p) {
    if (a.nb++ == 0) a.dureePremiere = p.duration;
    a.debutDerniere = p.cachedStart;
    return true;
  });
  return a;
}

int32_t DureeDernierePartie(PorteeHandle staff, int32_t n) {
  int32_t derniere = 0;
  PourChaquePiece(staff, n, [&derniere](const EvenementRecord& p) {
    derniere = p.duration;
    return true;
  });
  return derniere;
}

bool DecoupeNoteEnLieesPossible(PorteeHandle staff, int32_t n) {
  Handle pieces = DecoupeNoteEnLiees(staff, n);
  if (pieces == nullptr) return false;
  IxelDisposeHandle(pieces);
  return true;
}

Handle DecoupeSymboleEnValeurs(PorteeHandle staff, int32_t n, int32_t debut, int32_t mesure) {
  if (staff == nullptr || (*staff)->events == nullptr || n < 0 || n >= (*staff)->eventCount) return nullptr;
  const EvenementRecord* evts = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  const EvenementRecord& ev = evts[n];
  // The chord's members that share the duration and the stem direction give the split.
  int32_t coupe = kSansLimite;
  for (int32_t k = n; k < (*staff)->eventCount; k++) {
    const EvenementRecord& e = evts[k];
    if (k > n && (e.pitch < 0 || e.duration != ev.duration)) break;
    const int32_t split = e.splitOffset;
    if (e.duration == ev.duration && ((e.flags ^ ev.flags) & EvtHampeBas) == 0 && split > 0)
      coupe = std::min(coupe, split);
    if ((e.flags & EvtChaine) == 0) break;
  }
  const int32_t duree = ev.duration;
  int32_t reste = std::max(duree, 0), t = debut;
  // Gathered first, then copied once; the last allowed value takes the rest.
  std::vector<ValeurNoteRecord> liste;
  for (int32_t k = 0;; ++k) {
    const bool premier = k == 0;
    int32_t limite = mesure < 0 ? kSansLimite
                     : premier   ? LimiteDepuisMesure(staff, mesure, t)
                                 : LimiteMesure(staff, t);
    if (limite <= 0) limite = reste;
    if (premier) limite = std::min(limite, coupe);
    const int32_t f = std::min(reste, limite);
    ValeurNoteRecord v{};
    DureeVersValeurNote(f, f, nullptr, nullptr, &v, ev.pitch);
    if (v.dureeCouverte <= 0 || v.dureeCouverte > reste || k + 1 >= kPiecesMax) v.dureeCouverte = reste;
    liste.push_back(v);
    if (v.dureeCouverte >= reste) break;
    reste -= v.dureeCouverte;
    t = AvanceTicks(t, v.dureeCouverte);
  }
  const int32_t octets = static_cast<int32_t>(liste.size() * sizeof(ValeurNoteRecord));
  Handle valeurs = IxelNewHandle(octets, FourCC("afco"));
  if (valeurs == nullptr) return nullptr;
  std::memcpy(*valeurs, liste.data(), static_cast<size_t>(octets));
  return valeurs;
}

namespace {

// Beat groups: a time's code is measure x 128 + the number of group ends passed.
struct Groupes {
  PartitionHandle score;

  int32_t Battue(const MesureRecord* e) const {
    int32_t den = e != nullptr ? e->signature.ActualTimeSignatureDenominator : 4;
    return kTicksRonde / std::max(den, 1);
  }
  static int32_t Numerateur(const MesureRecord* e) {
    return e != nullptr ? std::clamp<int32_t>(e->signature.ActualTimeSignatureNumerator, 0, 128) : 4;
  }
  static bool FinGroupe(const MesureRecord* e, int32_t i) {
    return e != nullptr && ((e->signature.BeamMask[i / 16] >> (i % 16)) & 1) != 0;
  }
  // Group ends passed by `ecoule` ticks into the measure.
  int32_t FinsPassees(const MesureRecord* e, int32_t ecoule) const {
    int32_t battue = Battue(e), g = 0;
    for (int32_t i = 0; i < Numerateur(e); i++)
      if (FinGroupe(e, i) && static_cast<int64_t>(i + 1) * battue <= ecoule) g++;
    return g;
  }
  int64_t Code(int32_t t) const {
    int32_t m = GetMesureAtTemps(score, t);
    return static_cast<int64_t>(m) * 128 + FinsPassees(MesureBornee(score, m), t - GetTempsDebutMesure(score, m));
  }
  int32_t Temps(int64_t code) const {
    int32_t m = static_cast<int32_t>(code / 128), g = static_cast<int32_t>(code % 128);
    const MesureRecord* e = MesureBornee(score, m);
    int32_t battue = Battue(e), longueur = GetDureeMesure(score, m), s = 0;
    while (s < longueur && FinsPassees(e, s) < g) s += battue;
    return GetTempsDebutMesure(score, m) + std::min(s, longueur);
  }
};

// The smallest part of g in the halving series 161280, 80640, ...
int32_t PlusPetitePartie(int32_t g) {
  int32_t derniere = 0;
  for (int32_t v = kTicksRonde; g > 0 && v >= 1; v /= 2)
    while (g >= v) {
      g -= v;
      derniere = v;
    }
  return derniere;
}

bool EstValeurSimple(int32_t d) {
  for (int k = 0; k < 12; k++)
    if (kValeurs[k] == d) return true;
  return false;
}

}  // namespace

Handle DecoupeDureeMesures(PorteeHandle staff, int32_t debut, int32_t duree) {
  if (staff == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  Groupes groupes{score};
  // Gathered first, then copied once; the last allowed share takes the rest.
  std::vector<int32_t> liste;
  for (int32_t k = 0;; ++k) {
    int32_t piece = duree;
    if (score != nullptr && duree > 0 && k + 1 < kPiecesMax) {
      int64_t c = groupes.Code(debut);
      int32_t fin = groupes.Temps(c + 1);
      int32_t groupe = fin - groupes.Temps(c);
      int32_t g = std::min(duree, fin - debut);
      if (g < groupe) {
        piece = PlusPetitePartie(g);
      } else {
        // The accumulated groups only tell whether a plain value covers whole groups
        // exactly: a half on a beat stays whole, while a dotted half on the first beat of
        // 4/4 by beats gives a quarter and a tied half (one group, then the rest).
        piece = groupe;
        const MesureRecord* e = MesureBornee(score, GetMesureAtTemps(score, debut));
        int32_t num = e != nullptr ? e->signature.ActualTimeSignatureNumerator : 4;
        if (num % 3 != 0 && num % 5 != 0 && num % 7 != 0 && duree > groupe) {
          int64_t somme = groupe, k = c + 1;
          int32_t mesure = static_cast<int32_t>(c / 128);
          while (somme < duree && k / 128 == mesure) {
            int32_t suite = groupes.Temps(k + 1) - groupes.Temps(k);
            if (suite <= 0) break;
            somme += suite;
            k++;
          }
          if (somme == duree && EstValeurSimple(duree)) piece = duree;
        }
      }
      // A table that gives no room still lets the loop advance.
      if (piece <= 0 || piece > duree) piece = duree;
    }
    liste.push_back(piece);
    if (piece >= duree) break;
    debut = AvanceTicks(debut, piece);
    duree -= piece;
  }
  const int32_t octets = static_cast<int32_t>(liste.size() * sizeof(int32_t));
  Handle pieces = IxelNewHandle(octets, FourCC("Scg1"));
  if (pieces == nullptr) return nullptr;
  std::memcpy(*pieces, liste.data(), static_cast<size_t>(octets));
  return pieces;
}
