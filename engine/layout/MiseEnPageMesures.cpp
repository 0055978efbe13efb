#include "engine/layout/MiseEnPageMesures.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/layout/MiseEnPage.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Graveur.h"
#include "engine/layout/LargeursActionsMesure.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int32_t Sature32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Widest measure, in dots.
constexpr int32_t kLargeurMax = 32767;

// The given table stands in for the measure table at view kind 0 while a
// layout runs; Restaure puts everything back.
struct TableInstallee {
  int32_t zoom;
  Handle table;
  int32_t vue;
  bool etaitSilencieux;
};

TableInstallee Installe(PartitionHandle s, Handle t, int32_t resolution) {
  TableInstallee r{GetZoomResolution(), (*s)->measureTables[0], (*s)->viewKind, IsQuietUpdate()};
  SetZoomResolution(resolution);
  (*s)->measureTables[0] = t;
  (*s)->viewKind = 0;
  BeginQuietUpdate();
  return r;
}

void Restaure(PartitionHandle s, const TableInstallee& r) {
  SetZoomResolution(r.zoom);
  (*s)->measureTables[0] = r.table;
  (*s)->viewKind = r.vue;
  if (!r.etaitSilencieux) EndQuietUpdate();
}

// Whether the note shows an accidental at time, as the staff's own vertical place routine
// tells the drawing (index as the drawing passes it).
bool AlterationVisible(PorteeHandle staff, EvenementRecord e, int32_t time, int32_t index) {
  if ((*staff)->ops.positionEcran == nullptr) return false;
  int8_t info = 2;
  (*staff)->ops.positionEcran(staff, time, index, &e, &info);
  return (info & 7) != 2;
}

// The width the grace notes before event e take left of its head, in screen units, as the
// staff drawing lays them: per grace chord a head at 60 % of the note's scale plus one unit,
// one unit more before the group, the note's own accidental (a head of the note and 2 units,
// as wide as the music font's sharp, flat and natural with their gap), a grace head more for
// the flag of a lone stem-up grace shorter than a quarter, an accidental's room when the first
// grace chord shows one, the slash of a lone chord, less the slot's shift to the right. Sets
// *tete to a grace head's width.
float LargeurGracesAvant(PorteeHandle staff, const EvenementRecord& e, int32_t time, int32_t index, const ObjetPortee& o,
                         float teteNote, float* tete) {
  int32_t accords = 0, diviseur = 0;
  bool enAccord = false, alteration = false;
  const Appogiature* graces = AppogiaturesLues(&o);
  for (int k = 0; k < kAppogiaturesObjet; ++k) {
    const Appogiature& a = graces[k];
    if (!a.used) break;
    if (a.IsAfter) continue;
    if (!enAccord) ++accords;
    diviseur = a.Divider;
    if (accords == 1 && !alteration) {
      EvenementRecord g = e;
      g.pitch = static_cast<int8_t>(std::clamp<int32_t>(e.pitch + a.PitchOffset, 0, 127));
      g.notation = static_cast<int8_t>(a.Accidental);
      alteration = AlterationVisible(staff, g, time, 0);
    }
    enAccord = a.IsInChord != 0;
  }
  *tete = 0.0f;
  if (accords == 0) return 0.0f;
  const float echelle = e.volume == 0 ? 100.0f : static_cast<float>(e.volume);
  *tete = teteNote * echelle * 60.0f / 10000.0f;
  float l = static_cast<float>(accords) * (*tete + DocToScreenF(1.0f)) + DocToScreenF(1.0f);
  if (AlterationVisible(staff, e, time, index)) l += teteNote * echelle / 100.0f + DocToScreenF(2.0f);
  const int32_t valeur = o.GraceNoteStdDisplayDuration != 0 ? o.GraceNoteStdDisplayDuration : 16;
  const bool crochet = ((40320 * valeur / 64) >> std::min<int32_t>(diviseur, 8)) < 40320;
  if (accords == 1 && crochet && !o.IsGraceNoteStemsDown) l += *tete;
  if (alteration) l += *tete;
  if (accords == 1 && o.IsGraceNoteCrossAlone) l += o.IsGraceNoteStemsDown ? 2.0f * *tete : DocToScreenF(2.0f);
  return l - DocToScreenF(static_cast<float>(o.GraceNotesHorizontalShift));
}

// The slots whose notes have grace notes before them, on the staves the engraver does not
// space (it gives graces their room itself): read from the staves' object slots, which only
// symbols with attachments have, not from every event.
void CollecteSlotsGraces(PartitionHandle score, SlotsGraces* out) {
  out->slots.clear();
  out->pret = true;
  for (int16_t s = 0; s < (*score)->staffCount; s++) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr || (*staff)->objectSlotCount <= 0) continue;
    bool graveur = false, demande = false, resynchronise = false;
    const int32_t nbSlots = (*staff)->objectSlotCount, nb = (*staff)->eventCount;
    // The slots are contiguous: read in place, not through a checked lookup each.
    const ObjetPortee* base = GetSlotPortee(staff, 0);
    for (int32_t k = 0; base != nullptr && k < nbSlots; ++k) {
      const ObjetPortee* o = base + k;
      // The grace fields first: they share a cache line, the free flag lies in another.
      if (!AppogiaturesLues(o)[0].used || o->appogiaturesCachees || o->libre) continue;
      auto possede = [&](int32_t n) {
        return n >= 0 && n < nb && reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].objectSlot == k;
      };
      if (!possede(o->proprietaire) && !resynchronise) {
        // A slot's recorded owner may lag behind edits: the events say which slots they own.
        for (int32_t n = 0; n < nb; ++n)
          if (ObjetPortee* p = GetSlotPortee(staff, reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].objectSlot))
            p->proprietaire = n;
        resynchronise = true;
      }
      const int32_t n = o->proprietaire;
      if (!possede(n)) continue;
      if (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].pitch < 0) continue;
      if (!demande) {
        graveur = IsEngraverActif(score, staff);
        demande = true;
        base = GetSlotPortee(staff, 0);  // the engraver's query may move handles
        if (base == nullptr) break;
      }
      if (graveur) break;
      out->slots.emplace_back(s, k);
    }
  }
}

// The grace slots found in a span that its layouts share: of unchanged content (its number) or
// of unchanged grace slots (its depth).
struct SlotsGardes {
  PartitionHandle score = nullptr;
  uint64_t serie = 0;
  int32_t profondeur = 0;
  SlotsGraces slots;
};
SlotsGardes gSlotsRecalcul, gGracesGardees;
void ResetSlotsGardes() { gSlotsRecalcul = gGracesGardees = SlotsGardes{}; }
[[maybe_unused]] const bool kSlotsGardesReset = RegisterStateReset(StateLayer::kEngine, ResetSlotsGardes);

// The grace slots of score: those of the span of unchanged grace slots or of unchanged content
// when there is one, else found into *propres.
const SlotsGraces* SlotsGracesPartition(PartitionHandle score, SlotsGraces* propres) {
  if (gGracesGardees.profondeur > 0 && gGracesGardees.score == score) {
    if (!gGracesGardees.slots.pret) CollecteSlotsGraces(score, &gGracesGardees.slots);
    return &gGracesGardees.slots;
  }
  const uint64_t serie = SerieContenuFige(score);
  if (serie == 0) {
    CollecteSlotsGraces(score, propres);
    return propres;
  }
  if (gSlotsRecalcul.score != score || gSlotsRecalcul.serie != serie) {
    CollecteSlotsGraces(score, &gSlotsRecalcul.slots);
    gSlotsRecalcul.score = score;
    gSlotsRecalcul.serie = serie;
  }
  return &gSlotsRecalcul.slots;
}

// The widest grace group before the notes of each start time with a grace head of white
// before it, in screen units; sorted by time.
std::vector<std::pair<int32_t, int32_t>> LargeursGraces(PartitionHandle score, const SlotsGraces& slots) {
  std::vector<std::pair<int32_t, int32_t>> v;
  int16_t courante = -1;
  float tete = -1.0f;
  for (const auto& [s, k] : slots.slots) {
    PorteeHandle staff = s < (*score)->staffCount ? (*score)->staves[s] : nullptr;
    if (staff == nullptr || *staff == nullptr || (*staff)->events == nullptr) continue;
    const ObjetPortee* o = GetSlotPortee(staff, k);
    if (o == nullptr || o->libre || o->appogiaturesCachees || !AppogiaturesLues(o)[0].used) continue;
    const int32_t n = o->proprietaire;
    if (n < 0 || n >= (*staff)->eventCount ||
        reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].objectSlot != k)
      continue;
    if (s != courante) {
      courante = s;
      const int16_t taille = (*staff)->fichier.SymbolDefaultSize;
      tete = taille > 0 ? LargeurTeteMusique(static_cast<float>(DocToScreen(taille))) : 0.0f;
    }
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
    const ObjetPortee slot = *o;  // the place routine may move the handles
    const int32_t temps = GetDebutEvenement(staff, n);
    float grace = 0.0f;
    const float l = LargeurGracesAvant(staff, e, temps, n, slot, tete, &grace);
    if (l > 0.0f) v.emplace_back(temps, static_cast<int32_t>(std::ceil(l + std::max(grace, DocToScreenF(2.0f)))));
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The widest room the graces before the notes at tick take.
int32_t LargeurGracesAuTemps(const std::vector<std::pair<int32_t, int32_t>>& v, int32_t tick) {
  int32_t largeur = 0;
  for (auto it = std::lower_bound(v.begin(), v.end(), std::pair<int32_t, int32_t>{tick, INT32_MIN});
       it != v.end() && it->first == tick; ++it)
    largeur = std::max(largeur, it->second);
  return largeur;
}

int32_t Borne(PartitionHandle score, Handle table, int32_t count) {
  int32_t tenues = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  return std::min({count, tenues, static_cast<int32_t>((*score)->measureCount)});
}

MesureRecord* Entree(Handle table, int32_t i) {
  return reinterpret_cast<MesureRecord*>(*table) + i;
}

void Replie(MesureRecord* e) {
  e->largeurActions = 0;
  e->largeurZoneDebut = 0;
  e->echelleNotes = 1.0f;
  e->decalageNotes = 0;
  e->largeurNotes = 0;
  e->espaceFin = 0;
  e->largeurTotale = 0;
}

float Echelle(PartitionHandle score, const MesureRecord* e, int32_t espaceFin) {
  int32_t g = TempsToUnitesX(score, GetDureeEltMesure(e));
  if (g < 1) return 10.0f;
  float s = static_cast<float>(e->Scale) - 1000.0f * static_cast<float>(espaceFin) /
                                               static_cast<float>(g) - 0.001f;
  return s <= 0.0f ? 10.0f : s;
}

}  // namespace

float GetEchelleNotesMesure(PartitionHandle score, const MesureRecord* entry) {
  if (entry == nullptr) return 1000.0f;
  return Echelle(score, entry, entry->espaceFin);
}

void CalculeMiseEnPageMesures(PartitionHandle score, const void* format, Handle table,
                              int32_t first, int32_t count, int16_t resolution, int32_t limit) {
  CalculeMiseEnPageMesuresAvec(score, format, table, first, count, resolution, limit, nullptr, 0);
}

GracesFigees::GracesFigees(PartitionHandle s) {
  if (s == nullptr) return;
  if (gGracesGardees.profondeur == 0) {
    gGracesGardees = SlotsGardes{};
    gGracesGardees.score = s;
  } else if (gGracesGardees.score != s) {
    return;
  }
  ++gGracesGardees.profondeur;
  score = s;
}

GracesFigees::~GracesFigees() {
  if (score != nullptr && gGracesGardees.score == score && --gGracesGardees.profondeur == 0)
    gGracesGardees = SlotsGardes{};
}

void PrepareSlotsGraces(PartitionHandle score, SlotsGraces* out) {
  if (out == nullptr) return;
  out->slots.clear();
  out->pret = false;
  if (score == nullptr || *score == nullptr) return;
  SlotsGraces propres;
  const SlotsGraces* trouves = SlotsGracesPartition(score, &propres);
  if (trouves == &propres) *out = std::move(propres);
  else *out = *trouves;
}

void LargeursActionsTable(PartitionHandle score, Handle table, int16_t resolution, int32_t n, int32_t* out) {
  if (out == nullptr || n <= 0) return;
  std::fill(out, out + n, 0);
  if (score == nullptr || table == nullptr) return;
  TableInstallee installee = Installe(score, table, resolution);
  LargeursDebutMesuresActions(score, 0, n, out);
  Restaure(score, installee);
}

void MarqueDebutsReglages(PartitionHandle score, int32_t n, uint8_t* out) {
  if (out == nullptr || n <= 0) return;
  std::fill(out, out + n, 0);
  if (score == nullptr || *score == nullptr) return;
  for (int16_t s = 0; (*score)->staves != nullptr && s < (*score)->staffCount; ++s)
    MarqueMesuresReglees((*score)->staves[s], 0, n, out);
}

void CalculeMiseEnPageMesuresAvec(PartitionHandle score, const void* format, Handle table, int32_t first,
                                  int32_t count, int16_t resolution, int32_t limit, const int32_t* actionWidths,
                                  int32_t widthCount, const SlotsGraces* slotsGraces, const uint8_t* settingsStarts,
                                  int32_t startCount) {
  if (score == nullptr || table == nullptr || first < 0) return;
  TableInstallee installee = Installe(score, table, resolution);
  int32_t fin = Borne(score, table, count);
  int32_t x = 0;
  // Damaged measure lengths may sum past 32 bits: start ticks saturate.
  int64_t tick = 0;
  if (first > 0 && first < fin) {
    x = Entree(table, first)->xDebut;
    tick = Entree(table, first)->tempsDebut;
  }
  int32_t x0 = x;
  int32_t centre = x;
  int32_t m = first;
  SlotsGraces propres;
  if (slotsGraces == nullptr || !slotsGraces->pret) slotsGraces = SlotsGracesPartition(score, &propres);
  const std::vector<std::pair<int32_t, int32_t>> graces = LargeursGraces(score, *slotsGraces);
  // Without given widths, the bar actions' widths of the measures from one pass over them.
  std::vector<int32_t> largeurs;
  if (actionWidths == nullptr && fin > first) {
    largeurs.resize(static_cast<size_t>(fin));
    LargeursDebutMesuresActions(score, first, fin - first, largeurs.data() + first);
    actionWidths = largeurs.data();
    widthCount = fin;
  }
  // The measures where a staff's settings start: elsewhere no staff draws a change there, and
  // both header widths are 0 (unless the measure's zone is set by hand). Indexed by measure.
  std::vector<uint8_t> propresReglees;
  const uint8_t* reglees = settingsStarts;
  if (reglees == nullptr || startCount < fin) {
    propresReglees.assign(static_cast<size_t>(std::max(fin, 0)), 0);
    for (int16_t s = 0; (*score)->staves != nullptr && s < (*score)->staffCount && first < fin; ++s)
      MarqueMesuresReglees((*score)->staves[s], first, fin, propresReglees.data() + first);
    reglees = propresReglees.data();
  }
  for (; m < fin; m++) {
    if (limit >= 0 && static_cast<int64_t>(x0) + limit < centre) break;
    int32_t len = GetDureeMesure(score, m);
    centre = x - 5;
    MesureRecord* e = Entree(table, m);
    e->xDebut = x;
    e->tempsDebut = Sature32(tick);
    if (e->invisible == 1) {
      Replie(e);
    } else {
      int32_t actions = actionWidths != nullptr && m < widthCount ? actionWidths[m] : 0;
      const bool reglee = reglees[m] != 0;
      int32_t zone = reglee || e->regleZoneDebut != 0 ? LargeurChangementsMesure(score, format, static_cast<int16_t>(m)) : 0;
      int32_t changements = reglee ? LargeurEnteteParametreMesure(score, static_cast<int16_t>(m)) : 0;
      e = Entree(table, m);
      e->largeurActions = actions;
      e->largeurZoneDebut = zone;
      e->largeurChangements = changements;
      int32_t decalage = zone + actions + DocToScreen(e->LeftMargin);
      if ((*score)->firstMeasureIndentOn && m == 0) {
        decalage += DocToScreen((*score)->firstMeasureIndent);
      }
      // The graces before the measure's first notes take their room past its left margin.
      const int32_t graceRoom = LargeurGracesAuTemps(graces, Sature32(tick));
      if (graceRoom > 0) decalage += std::max(0, graceRoom - (decalage - zone - actions));
      e->decalageNotes = decalage;
      e->espaceFin = DocToScreen(e->RightMargin);
      int32_t f = TempsToUnitesX(score, len);
      float s = Echelle(score, e, e->espaceFin);
      e->echelleNotes = s;
      // A damaged stretch or margin could make a measure millions of dots wide and the x sum
      // overflow: each part and the total stay within a 16-bit width.
      const int32_t decalageLu = e->decalageNotes, espaceLu = e->espaceFin;
      e->decalageNotes = std::clamp(decalageLu, -kLargeurMax / 4, kLargeurMax / 4);
      e->espaceFin = std::clamp(espaceLu, -kLargeurMax / 4, kLargeurMax / 4);
      const float notes = s * static_cast<float>(f) * 0.001f;
      e->largeurNotes = notes < kLargeurMax / 2 ? ArrondiProche(notes) : kLargeurMax / 2;
      e->largeurTotale = e->decalageNotes + e->espaceFin + e->largeurNotes;
      x += e->largeurTotale;
      centre += e->largeurTotale / 2;
    }
    tick += len;
  }
  if (m < fin) {
    // Past the limit: collapsed measures at m follow on, and the next one gets its place.
    while (m < fin && Entree(table, m)->invisible == 1) {
      MesureRecord* e = Entree(table, m);
      e->xDebut = x;
      e->tempsDebut = Sature32(tick);
      Replie(e);
      tick += GetDureeMesure(score, m);
      m++;
    }
    if (m < fin) {
      Entree(table, m)->xDebut = x;
      Entree(table, m)->tempsDebut = Sature32(tick);
    }
  }
  Restaure(score, installee);
}

void CalculeTempsDebutMesures(PartitionHandle score, Handle table, int32_t first, int32_t count) {
  if (score == nullptr || table == nullptr || first < 0) return;
  TableInstallee installee = Installe(score, table, GetZoomResolution());
  int32_t fin = Borne(score, table, count);
  int64_t tick = first > 0 && first < fin ? Entree(table, first)->tempsDebut : 0;
  for (int32_t m = first; m < fin; m++) {
    Entree(table, m)->tempsDebut = static_cast<int32_t>(std::clamp<int64_t>(tick, INT32_MIN, INT32_MAX));
    tick += GetDureeMesure(score, m);
  }
  Restaure(score, installee);
}
