#include "engine/drawing/Accompagnements.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/LibellesPlages.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/links/Plages.h"
#include "engine/stream/Stream.h"
#include "engine/files/PartitionFichier.h"
#include "engine/files/PressePapiersFlux.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/playback/SuiviLecture.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr OSType kTypeAccompagnements = 0x4143434F;  // 'ACCO'
constexpr int32_t kTailleLigne = static_cast<int32_t>(sizeof(AccompagnementFichier));

int16_t Marge() { return IsIconeZoomAffichee() ? 24 : 12; }

bool MatriceAffichee(DocumentPartition* doc) {
  return doc != nullptr && doc->fichier.IsAccompaniementsMatrixDisplayed && doc->currentScore != nullptr &&
         (*doc->currentScore)->rangeList0 != nullptr;
}

int16_t NbLignes(Handle lines) {
  return lines == nullptr ? 0 : static_cast<int16_t>(IxelGetHandleSize(lines) / kTailleLigne);
}

AccompagnementFichier* Ligne(Handle lines, int32_t i) {
  if (i < 0 || i >= NbLignes(lines)) return nullptr;
  return HandleData<AccompagnementFichier>(lines) + i;
}

// The pattern of a line: its length and its bar length in ticks (0 without a definition).
void MotifLigne(const AccompagnementFichier* a, int32_t* length, int32_t* barLength) {
  *length = a->hasDefinition ? a->definitionLongs[0] : 0;
  *barLength = a->hasDefinition ? a->definitionLongs[1] : 0;
}

void RelanceSiJouee(PartitionHandle score) { RelanceLectureSiJouee(score); }

struct ContexteCollage {
  PartitionHandle score;
  Handle lines;  // the clipboard's lines
};

// The clipboard line's index in the score: a line of the same name, or a copy appended.
int32_t CopieLigneAccompagnement(void* data, int32_t key) {
  auto* c = static_cast<ContexteCollage*>(data);
  const AccompagnementFichier* a = Ligne(c->lines, key);
  if (a == nullptr) return -1;
  Handle& own = (*c->score)->fichier.accompaniments;
  for (int16_t i = 0; i < NbLignes(own); ++i)
    if (strcasecmp(Ligne(own, i)->name, a->name) == 0) return i;
  AccompagnementFichier copy = *a;
  copy.definitionStaff = nullptr;
  if (a->definitionStaff != nullptr) {
    copy.definitionStaff = DupliquePortee((*a->definitionStaff)->score, a->definitionStaff, 0);
    if (copy.definitionStaff == nullptr) return -1;
  }
  const int16_t n = NbLignes(own);
  if (own == nullptr) own = IxelNewHandle(0, FourCC("Acc "));
  if (own == nullptr || IxelPtrAndHand(&copy, own, kTailleLigne) != noErr) {
    if (copy.definitionStaff != nullptr) LiberePortee(copy.definitionStaff);
    return -1;
  }
  return n;
}

}  // namespace

// ---- Geometry ----

int16_t HauteurMatriceAccompagnements(DocumentPartition* doc) {
  if (!MatriceAffichee(doc)) return 0;
  return GetHauteurPlages((*doc->currentScore)->rangeList0);
}

void RectMatriceAccompagnements(DocumentPartition* doc, Rect* out) {
  Rect zone{};
  ZonePartition(doc, 15, &zone);  // the pane's rectangle: header column and bands not yet taken off
  const int16_t header = doc && doc->currentScore ? (*doc->currentScore)->widestHeader : 0;
  out->left = static_cast<int16_t>(zone.left + header + Marge());
  out->top = static_cast<int16_t>(zone.top + HauteurGrilleAccords(doc) + HauteurRegle(doc) + HauteurMatriceRythmes(doc));
  out->right = zone.right;
  out->bottom = static_cast<int16_t>(std::min<int32_t>(out->top + HauteurMatriceAccompagnements(doc) - 1, zone.bottom));
}

void RectColonneAccompagnements(DocumentPartition* doc, Rect* out) {
  Rect band{};
  RectMatriceAccompagnements(doc, &band);
  RectEnteteBande(doc, &band, out);
}

bool PointDansMatriceAccompagnements(DocumentPartition* doc, Point where) {
  if (!MatriceAffichee(doc)) return false;
  Rect r{};
  RectMatriceAccompagnements(doc, &r);
  return PtInRect(where, &r);
}

bool PointDansColonneAccompagnements(DocumentPartition* doc, Point where) {
  if (!MatriceAffichee(doc)) return false;
  Rect r{};
  RectColonneAccompagnements(doc, &r);
  return PtInRect(where, &r);
}

int16_t ReglageMatriceAccompagnements(PartitionHandle score) {
  if (score == nullptr || (*score)->rangeList0 == nullptr) return 0;
  return reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->bandHeight;
}

// ---- Labels ----

void NumeroMesureMotif(int64_t d, int32_t length, int32_t barLength, char* out) {
  out[0] = 0;
  // A pattern or bar of no length has no bar numbers.
  if (length <= 0 || barLength <= 0) return;
  if (d < 0 || d % barLength != 0) {
    std::snprintf(out, 16, "-");
    return;
  }
  std::snprintf(out, 16, "%d", static_cast<int>((d % length) / barLength + 1));
}

// Least form: a line's pattern length and bar length are its definition's two 32-bit values; the
//   clipboard instruments ('INST') are not read: pasted lines are matched by name or appended with
//   their stored instrument value.
void LibellePlageAccompagnement(PartitionHandle score, Handle list, int32_t range, int32_t measure,
                                char* name, char* position) {
  if (name) name[0] = 0;
  if (position) position[0] = 0;
  if (score == nullptr || list == nullptr || range < 0 || range >= NbPlages(list)) return;
  const Plage p = PlagesDe(list)[range];
  const AccompagnementFichier* a = Ligne((*score)->fichier.accompaniments, p.key);
  if (a == nullptr) return;
  if (name) std::snprintf(name, sizeof a->name, "%s", a->name);
  if (position == nullptr) return;
  int32_t length = 0, bar = 0;
  MotifLigne(a, &length, &bar);
  const int64_t d = static_cast<int64_t>(GetTempsDebutMesure(score, measure)) - GetTempsDebutMesure(score, p.first);
  NumeroMesureMotif(d, length, bar, position);
}

// ---- Measure edits ----

void InsereMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count, int32_t direction) {
  if (score == nullptr) return;
  DecalePlagesMesures(score, (*score)->rangeList0, at, count, direction);
  RelanceSiJouee(score);
}

void SupprimeMesuresAccompagnements(PartitionHandle score, int32_t at, int32_t count) {
  if (score == nullptr) return;
  SupprimeIntervallePlages(score, (*score)->rangeList0, at, count);
  RelanceSiJouee(score);
}

void SupprimeMesuresAccompagnementsInterieures(PartitionHandle score, int32_t at, int32_t count) {
  SupprimeMesuresAccompagnements(score, at + 1, count - 1);
}

void EffaceAccompagnements(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr) return;
  EffaceIntervallePlages((*score)->rangeList0, first, last);
  RelanceSiJouee(score);
}

// ---- Clipboard ----

void PoseCopiesPlages(Handle source, Handle dest, int32_t first, int32_t last, int32_t span,
                      int32_t (*map)(void* data, int32_t key), void* data) {
  if (source == nullptr || dest == nullptr || map == nullptr || last < first) return;
  for (int64_t start = first; start <= last; start += span) {
    for (int32_t i = 0; i < NbPlages(source); ++i) {
      const Plage p = PlagesDe(source)[i];
      const int64_t a = start + p.first;
      const int64_t b = std::min<int64_t>(start + p.last, last);
      // Stored ranges come from outside: one starting before its copy's start is dropped.
      if (p.key < 0 || p.first < 0 || a > last || b < a) continue;
      const int32_t k = map(data, p.key);
      if (k < 0) continue;
      AjoutePlage(dest, -1, p.row, static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(k));
    }
    if (span <= 0) break;
  }
}

void LibereDonneesAccompagnements(DonneesAccompagnements* d) {
  LibereListePlages(&d->ranges);
  LibereAccompagnementsFichier(d->lines);
  d->lines = nullptr;
}

bool LitDonneesAccompagnements(const void* data, int32_t size, DonneesAccompagnements* out) {
  *out = {};
  if (data == nullptr || size < 8) return false;
  OuvreFluxTampon(data, size);
  const auto magic = static_cast<uint32_t>(ReadLong());
  const int32_t version = static_cast<uint16_t>(ReadShort());
  bool ok = magic == kMagicAccompagnements;
  const int32_t savedVersion = GetReadVersion();
  const bool wasDamaged = EstLectureEndommagee();
  if (ok) {
    SetReadVersion(version);
    out->measures = ReadShort();
    ok = out->measures >= 0 && LitListePlages(&out->ranges, 0);
    int16_t count = 0;
    if (ok) out->lines = LitListeAccompagnements(nullptr, &count);
    ok = ok && !EstLectureEndommagee();
  }
  // Clipboard data is not a file load: its faults leave the load state as it was.
  SetLectureEndommagee(wasDamaged);
  SetReadVersion(savedVersion);
  RestaureFlux();
  if (!ok) LibereDonneesAccompagnements(out);
  return ok;
}

bool CopieAccompagnements(PartitionHandle score, int32_t first, int32_t last) {
  if (score == nullptr || NbLignes((*score)->fichier.accompaniments) == 0) return true;
  Handle ranges = CopiePlagesEntre((*score)->rangeList0, first, last);
  if (ranges == nullptr) return true;
  for (int32_t i = 0; i < NbPlages(ranges); ++i) {
    Plage& p = PlagesDe(ranges)[i];
    p.first = static_cast<int16_t>(p.first - first);
    p.last = static_cast<int16_t>(p.last - first);
  }
  ListePlages* l = reinterpret_cast<ListePlages*>(*ranges);
  l->effects = IxelDisposeHandle(l->effects);  // copied without its effect entries
  l->effectCount = 0;
  Handle h = IxelNewHandle(0, FourCC("T328"));
  if (h != nullptr) {
    OuvreFluxMemoire(h);
    WriteLong(static_cast<int32_t>(kMagicAccompagnements));
    WriteShort(static_cast<int16_t>(GetWriteVersion()));
    WriteShort(static_cast<int16_t>(std::clamp(last - first + 1, 0, 0x7FFF)));
    EcritListePlages(ranges);
    EcritListeAccompagnements((*score)->fichier.accompaniments);
    const bool erreur = ErreurFlux();
    FermeFluxMemoire();
    if (!erreur) PoseScrapData(h, kTypeAccompagnements);
    IxelDisposeHandle(h);
  }
  LibereListePlages(&ranges);
  return true;
}

// Least form: a line's pattern length and bar length are its definition's two 32-bit values; the
//   clipboard instruments ('INST') are not read: pasted lines are matched by name or appended with
//   their stored instrument value.
bool ColleAccompagnements(PartitionHandle score, int32_t first, int32_t last, bool keepExisting) {
  if (score == nullptr || last < first) return false;
  int32_t size = 0;
  Handle h = presse_papiers_flux::LitPressePapiers(kTypeAccompagnements, &size);
  if (h == nullptr) return false;
  DonneesAccompagnements d{};
  const bool ok = LitDonneesAccompagnements(*h, size, &d);
  IxelDisposeHandle(h);
  if (!ok) return false;
  if ((*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlages(0);
  if ((*score)->rangeList0 != nullptr) {
    if (!keepExisting) EffaceIntervallePlages((*score)->rangeList0, first, last);
    ContexteCollage c{score, d.lines};
    PoseCopiesPlages(d.ranges, (*score)->rangeList0, first, last, d.measures, CopieLigneAccompagnement, &c);
  }
  LibereDonneesAccompagnements(&d);
  RelanceSiJouee(score);
  return true;
}
