// Editing the points of a staff's curves: points and ranges removed, time spans cut or
// inserted, dense curves thinned, and the 'Curv' clipboard entry.
#include <cmath>
#include <cstring>

#include "engine/playback/CourbesEffets.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/Score.h"
#include "engine/stream/Stream.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr uint32_t kMagieCourbes = 0xCAFEDECA;
constexpr int32_t kEnteteCourbes = 10;
constexpr int32_t kEntreeCourbes = 10;

int32_t NbListe(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->effectCurves == nullptr) return 0;
  return IxelGetHandleSize((*staff)->effectCurves) / static_cast<int32_t>(sizeof(ParamEffetRecord));
}

ParamEffetRecord* CourbeN(PorteeHandle staff, int32_t n) {
  if (n < 0 || n >= NbListe(staff)) return nullptr;
  return &reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n];
}

int32_t NbPts(const ParamEffetRecord* c) {
  if (c == nullptr || c->points == nullptr) return 0;
  const int32_t place = IxelGetHandleSize(c->points) / static_cast<int32_t>(sizeof(PointCourbe));
  return c->NumberOfValues < 0 ? 0 : c->NumberOfValues < place ? c->NumberOfValues : place;
}

PointCourbe* Pts(ParamEffetRecord* c) { return reinterpret_cast<PointCourbe*>(*c->points); }

void FixeNbPoints(ParamEffetRecord* c, int32_t nb) {
  c->NumberOfValues = nb;
  IxelSetHandleSize(c->points, nb * static_cast<int32_t>(sizeof(PointCourbe)));
}

// Removes the points [j, k) of the curve.
void RetirePoints(ParamEffetRecord* c, int32_t j, int32_t k) {
  const int32_t nb = NbPts(c);
  if (j < 0) j = 0;
  if (k > nb) k = nb;
  if (j >= k) return;
  PointCourbe* p = Pts(c);
  std::memmove(p + j, p + k, static_cast<size_t>(nb - k) * sizeof(PointCourbe));
  FixeNbPoints(c, nb - (k - j));
}

PorteeHandle PorteeN(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

}  // namespace

void SupprimePointCourbe(PorteeHandle staff, int32_t n, int32_t k) {
  ParamEffetRecord* c = CourbeN(staff, n);
  if (c != nullptr && k >= 0 && k < NbPts(c)) RetirePoints(c, k, k + 1);
}

int32_t IndexPointCourbe(PorteeHandle staff, int32_t n, int32_t tick) {
  ParamEffetRecord* c = CourbeN(staff, n);
  const int32_t nb = NbPts(c);
  if (nb == 0) return -1;
  const PointCourbe* p = Pts(c);
  int32_t k = 0;
  while (k < nb && p[k].temps < tick) ++k;
  return k;
}

void DecaleCourbes(PorteeHandle staff, int32_t measure, int32_t count, int32_t delta) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const int32_t debut = GetTempsDebutMesure(score, measure);
  if (delta < 0) delta = GetTempsDebutMesure(score, measure + count) - debut;
  if (delta == 0) return;
  for (int32_t n = 0; n < NbListe(staff); ++n) {
    ParamEffetRecord* c = CourbeN(staff, n);
    PointCourbe* p = NbPts(c) > 0 ? Pts(c) : nullptr;
    for (int32_t k = 0; k < NbPts(c); ++k)
      if (p[k].temps >= debut) p[k].temps += delta;
  }
}

void SupprimeIntervalleCourbes(PorteeHandle staff, int32_t from, int32_t to) {
  if (staff == nullptr || to <= from) return;
  const int32_t duree = to - from;
  for (int32_t n = 0; n < NbListe(staff); ++n) {
    int16_t valeurFin = 0, valeurDebut = 0;
    const bool aFin = ValeurCourbe(staff, n, to, &valeurFin);
    ParamEffetRecord* c = CourbeN(staff, n);
    const int32_t nb = NbPts(c);
    if (nb > 0) {
      const PointCourbe* p = Pts(c);
      int32_t j = 0;
      while (j < nb && p[j].temps < from) ++j;
      int32_t k = j;
      while (k < nb && p[k].temps < to) ++k;
      RetirePoints(c, j, k);
      PointCourbe* q = Pts(c);
      for (int32_t i = j; i < NbPts(c); ++i) q[i].temps -= duree;
    }
    const bool aDebut = ValeurCourbe(staff, n, from, &valeurDebut);
    if (aFin && aDebut && valeurDebut != valeurFin) AjoutePointCourbe(staff, n, from, valeurFin, 0);
  }
}

void SupprimeMesuresCourbes(PorteeHandle staff, int32_t measure, int32_t count) {
  if (staff == nullptr) return;
  PartitionHandle score = (*staff)->score;
  SupprimeIntervalleCourbes(staff, GetTempsDebutMesure(score, measure), GetTempsDebutMesure(score, measure + count));
}

void SimplifieCourbe(ParamEffetRecord* c, int32_t percent) {
  if (c == nullptr) return;
  float tolerance = static_cast<float>(c->MaxValue - c->MinValue) * static_cast<float>(percent) * 0.01f;
  if (tolerance < 1 || c->Type == FourCC("Freq")) tolerance = 1;
  const int32_t nb = NbPts(c);
  if (nb < 3) return;
  PointCourbe* p = Pts(c);
  // A point m lies within the tolerance of the segment from i to l exactly when the
  // segment's slope lies strictly between m's two bounds, so each end is tried once.
  // Kept points are packed at the front (w of them); reads stay at or after the write place.
  int32_t w = 1, i = 0;
  while (i < nb - 2) {
    const float ti = static_cast<float>(p[i].temps), vi = p[i].valeur;
    float bas = -INFINITY, haut = INFINITY;
    int32_t fin = i + 1;
    for (int32_t l = i + 2; l < nb; ++l) {
      const float dm = static_cast<float>(p[l - 1].temps) - ti;
      const float vm = p[l - 1].valeur;
      bas = std::fmax(bas, (vm - tolerance - vi) / dm);
      haut = std::fmin(haut, (vm + tolerance - vi) / dm);
      const float pente = (static_cast<float>(p[l].valeur) - vi) / (static_cast<float>(p[l].temps) - ti);
      if (!(pente > bas && pente < haut)) break;
      fin = l;
    }
    p[w++] = p[fin];
    i = fin;
  }
  for (int32_t k = i + 1; k < nb; ++k) p[w++] = p[k];
  FixeNbPoints(c, w);
}

void SimplifieCourbes(PartitionHandle score, int32_t percent) {
  if (score == nullptr) return;
  for (int32_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = PorteeN(score, s);
    for (int32_t n = 0; n < NbListe(staff); ++n) SimplifieCourbe(CourbeN(staff, n), percent);
  }
}

bool SelectionACourbes(PartitionHandle score) {
  if (score == nullptr) return false;
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  for (int32_t s = premiere < 0 ? 0 : premiere; s <= derniere && s < (*score)->staffCount; ++s) {
    PorteeHandle staff = PorteeN(score, s);
    if (staff != nullptr && (*staff)->codeCourbeAffichee != 0) return true;
  }
  return false;
}

void CopieCourbesPressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->lastSelectedStaff < (*score)->firstSelectedStaff) return;
  const int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  presse_papiers_flux::CopieVersPressePapiers(
      FourCC("Curv"),
      [] {
        WriteLong(static_cast<int32_t>(kMagieCourbes));
        WriteShort(static_cast<int16_t>(0x9960));
      },
      [&] {
        int32_t n = 0;
        int16_t decalage = 0;
        for (int32_t s = premiere < 0 ? 0 : premiere; s <= derniere && s < (*score)->staffCount; ++s) {
          PorteeHandle staff = PorteeN(score, s);
          if (staff == nullptr || !IsPorteeAffichee(score, static_cast<int16_t>(s)) || (*staff)->codeCourbeAffichee == 0)
            continue;
          const int16_t offset = decalage++;
          const int32_t k = FindParamEffet(staff, (*staff)->codeCourbeAffichee);
          ParamEffetRecord* c = CourbeN(staff, k);
          const int32_t nb = NbPts(c);
          bool dedans = false;
          for (int32_t i = 0; i < nb && !dedans; ++i) dedans = Pts(c)[i].temps >= debut && Pts(c)[i].temps < fin;
          if (!dedans) continue;
          const float min = c->MinValue, etendue = static_cast<float>(c->MaxValue - c->MinValue);
          auto ecrit = [&](int32_t temps, int16_t valeur) {
            WriteShort(offset);
            WriteLong(temps);
            WriteFloat(etendue > 0 ? (static_cast<float>(valeur) - min) / etendue : 0.0f);
            ++n;
          };
          int16_t v = 0;
          if (ValeurCourbe(staff, k, debut, &v)) ecrit(0, v);
          for (int32_t i = 0; i < nb; ++i) {
            const PointCourbe pt = Pts(CourbeN(staff, k))[i];
            if (pt.temps >= debut && pt.temps < fin) ecrit(pt.temps - debut, pt.valeur);
          }
          if (ValeurCourbe(staff, k, fin, &v)) ecrit(fin - debut, v);
        }
        return n;
      });
}

bool ColleCourbesPressePapiers(PartitionHandle score) {
  int32_t taille = 0;
  Handle h = presse_papiers_flux::LitPressePapiers(FourCC("Curv"), &taille);
  if (h == nullptr) return false;
  if (score == nullptr || taille < kEnteteCourbes) {
    IxelDisposeHandle(h);
    return score != nullptr;
  }
  OuvreFluxTampon(*h, taille);
  const int32_t annonce = ReadLong();
  const uint32_t magie = static_cast<uint32_t>(ReadLong());
  const int32_t version = static_cast<uint16_t>(ReadShort());
  if (magie == kMagieCourbes) {
    const int32_t versionAvant = GetReadVersion();
    SetReadVersion(version);
    const int32_t n = presse_papiers_flux::BorneEntrees(annonce, taille, kEnteteCourbes, kEntreeCourbes);
    const int32_t debut = (*score)->selectionStart;
    const int16_t premiere = static_cast<int16_t>((*score)->firstSelectedStaff);
    for (int32_t i = 0; i < n && OctetsRestantsFlux() >= kEntreeCourbes; ++i) {
      const int16_t offset = ReadShort();
      const int32_t temps = ReadLong();
      const float valeur = ReadFloat();
      if (offset < 0 || temps < 0 || !std::isfinite(valeur)) continue;
      const int64_t t = static_cast<int64_t>(debut) + temps;
      if (t < 0 || t > INT32_MAX) continue;
      PorteeHandle staff = PorteeN(score, GetIndexNiemePorteeAffichee(score, premiere, offset));
      if (staff == nullptr || (*staff)->codeCourbeAffichee == 0) continue;
      const int32_t k = FindParamEffet(staff, (*staff)->codeCourbeAffichee);
      const ParamEffetRecord* c = CourbeN(staff, k);
      if (c == nullptr) continue;
      double v = c->MinValue + static_cast<double>(c->MaxValue - c->MinValue) * valeur;
      v = std::trunc(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
      AjoutePointCourbe(staff, k, static_cast<int32_t>(t), static_cast<int16_t>(v), 0);
    }
    SetReadVersion(versionAvant);
  }
  RestaureFlux();
  IxelDisposeHandle(h);
  return true;
}

void SupprimePointsCourbesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->selectionEnd <= (*score)->selectionStart) return;
  const int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
  for (int32_t s = premiere < 0 ? 0 : premiere; s <= derniere && s < (*score)->staffCount; ++s) {
    PorteeHandle staff = PorteeN(score, s);
    if (staff != nullptr && (*staff)->codeCourbeAffichee != 0)
      SupprimePointsCourbe(staff, (*staff)->codeCourbeAffichee, (*score)->selectionStart, (*score)->selectionEnd, 0);
  }
}
