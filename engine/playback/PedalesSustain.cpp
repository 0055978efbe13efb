#include "engine/playback/PedalesSustain.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/links/ScoreLinks.h"
#include "engine/drawing/Nuances.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/score/Groupes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

// Fields of a pedal mark: AreaLeft and AreaRight its ticks, AreaTop and AreaBottom its
// extent, StartValue its level, IsTempoSoftChange the creator's flag.

namespace {

constexpr int16_t kMarqueAnciennePedaleBas = 47;
constexpr int16_t kMarqueAnciennePedaleHaut = 48;

NuanceRecord* NuancesDe(PorteeHandle staff) {
  Handle h = (*staff)->dynamics;
  return h && *h ? reinterpret_cast<NuanceRecord*>(*h) : nullptr;
}

int32_t NbNuances(PorteeHandle staff) {
  Handle h = (*staff)->dynamics;
  if (h == nullptr || *h == nullptr) return 0;
  const int32_t n = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(NuanceRecord));
  return std::min<int32_t>(n, (*staff)->dynamicsCount);
}

bool Proche(int32_t a, int32_t b) { return a - b < kFenetrePedale && b - a < kFenetrePedale; }

// Whether a mark of staff s with that scope applies to staff n.
bool Applique(PartitionHandle score, int16_t s, int16_t n, int32_t scope) {
  if (s == n || scope == 3) return true;
  if (scope == 1) return GetIndexTeteGroupe(score, n) <= s && s <= GetIndexFinGroupe(score, n);
  return false;
}

}  // namespace

int16_t NiveauPedaleControleur(int32_t value) {
  return static_cast<int16_t>((std::clamp(value, 0, 127) * 100 + 63) / 127);
}

// Least form: scope 2 (bracket groups) acts on the mark's own staff only (the staff groups' layout
//   is not read) and every staff counts as active (`EstPorteeActive` missing).
void ChercheProchainePedale(PartitionHandle score, PorteeHandle staff, int32_t from) {
  if (score == nullptr || staff == nullptr) return;
  const int16_t n = (*staff)->index;
  int32_t meilleur = -1;
  int16_t niveau = 0;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    const NuanceRecord* d = NuancesDe(p);
    for (int32_t i = 0; d && i < NbNuances(p); ++i) {
      if ((d[i].Type != kNuancePedaleBas && d[i].Type != kNuancePedaleHaut) || !d[i].IsPlayed) continue;
      const int32_t t = d[i].AreaLeft;
      if (t < from || (meilleur >= 0 && t >= meilleur)) continue;
      if (!Applique(score, s, n, d[i].AppliedTo)) continue;
      meilleur = t;
      niveau = d[i].StartValue;
    }
  }
  if (meilleur < 0) {
    (*staff)->pedaleTick = -1;
    return;
  }
  // Pedal down again: release it first.
  if (niveau > 0 && (*staff)->pedaleNiveau > 0 && (*staff)->pedaleTick >= 0) {
    meilleur = std::max((*staff)->pedaleTick + 1, meilleur - kFenetrePedale);
    niveau = 0;
  }
  (*staff)->pedaleTick = meilleur;
  (*staff)->pedaleNiveau = niveau;
}

void CollecteChangementsPedale(PartitionHandle score, std::vector<std::vector<ChangementPedale>>* out) {
  out->clear();
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int16_t n = std::max<int16_t>(0, (*score)->staffCount);
  out->resize(static_cast<size_t>(n));
  // Every played mark once, by tick; a tie keeps the scan's order (staff, then mark).
  struct Marque {
    int32_t tick;
    int16_t niveau;
    int16_t portee;
    int32_t scope;
  };
  std::vector<Marque> marques;
  for (int16_t s = 0; s < n; ++s) {
    PorteeHandle p = (*score)->staves[s];
    const NuanceRecord* d = p == nullptr ? nullptr : NuancesDe(p);
    for (int32_t i = 0; d && i < NbNuances(p); ++i)
      if ((d[i].Type == kNuancePedaleBas || d[i].Type == kNuancePedaleHaut) && d[i].IsPlayed && d[i].AreaLeft >= 0)
        marques.push_back(Marque{d[i].AreaLeft, d[i].StartValue, s, d[i].AppliedTo});
  }
  std::stable_sort(marques.begin(), marques.end(), [](const Marque& x, const Marque& y) { return x.tick < y.tick; });
  // The search's steps from tick 0, each from one tick past the change it set.
  for (int16_t i = 0; i < n; ++i) {
    if ((*score)->staves[i] == nullptr) continue;
    std::vector<ChangementPedale>& liste = (*out)[static_cast<size_t>(i)];
    const int16_t moi = (*(*score)->staves[i])->index;
    ChangementPedale dernier{-1, 0};
    size_t j = 0;
    int32_t from = 0;
    for (;;) {
      while (j < marques.size() && marques[j].tick < from) ++j;
      size_t k = j;
      while (k < marques.size() && !Applique(score, marques[k].portee, moi, marques[k].scope)) ++k;
      if (k >= marques.size()) break;
      ChangementPedale c{marques[k].tick, marques[k].niveau};
      // Pedal down again: release it first.
      if (c.niveau > 0 && dernier.niveau > 0 && dernier.tick >= 0)
        c = ChangementPedale{std::max(dernier.tick + 1, c.tick - kFenetrePedale), 0};
      liste.push_back(c);
      dernier = c;
      from = c.tick + 1;
    }
  }
}

namespace {

// Where the last step sent the changes up to; a step at an earlier tick (a new play, a loop's
// return, a repeat) places every staff's next change again.
struct PositionPedales {
  PartitionHandle score = nullptr;
  int32_t tick = INT32_MAX;
};
PositionPedales gPositionPedales;
void ResetPositionPedales() { gPositionPedales = PositionPedales{}; }
[[maybe_unused]] const bool kPositionPedalesReset = RegisterStateReset(StateLayer::kEngine, ResetPositionPedales);

// The staff's next change from `from`: from the play's preparation, else the marks.
void ProchainePedale(PartitionHandle score, PorteeHandle staff, int32_t from) {
  int32_t t = -1;
  int16_t niveau = 0;
  if (PedalePreparee(staff, from, &t, &niveau)) {
    (*staff)->pedaleTick = t;
    (*staff)->pedaleNiveau = niveau;
    return;
  }
  NoteLecturePartitionPendantPas();
  ChercheProchainePedale(score, staff, from);
}

// The staff's sound output takes the level; the scripts' MIDI recording hears it on the
// instrument's channel.
void EnvoiePedale(PorteeHandle staff, int16_t niveau) {
  (*staff)->pedaleEnvoye = niveau;
  if (auto slot = SlotSortie<SlotPedale>(*staff, kSlotPedale)) slot(staff, *staff, niveau);
  const PorteeJeu jeu = PorteeJeuPreparee(staff);
  if (jeu.instrument >= 0) SignaleEvenementMidiScript(11, jeu.canal, niveau, 0);
}

}  // namespace

void OubliePositionPedales() { gPositionPedales = PositionPedales{}; }

void JouePedales(PartitionHandle score, int32_t tick) {
  if (score == nullptr) return;
  if (score != gPositionPedales.score || tick < gPositionPedales.tick)
    for (int16_t s = 0; s < (*score)->staffCount; ++s) {
      // Placed afresh: no change counts as set before the tick.
      PorteeHandle p = (*score)->staves[s];
      (*p)->pedaleTick = -1;
      (*p)->pedaleNiveau = 0;
      ProchainePedale(score, p, tick);
    }
  gPositionPedales = PositionPedales{score, tick};
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    // Each send moves the next change later, so the loop ends.
    while ((*p)->pedaleTick >= 0 && (*p)->pedaleTick <= tick) {
      const int32_t envoye = (*p)->pedaleTick;
      EnvoiePedale(p, (*p)->pedaleNiveau);
      ProchainePedale(score, p, envoye + 1);
      if ((*p)->pedaleTick >= 0 && (*p)->pedaleTick <= envoye) break;
    }
  }
}

int32_t AjoutePedale(PorteeHandle staff, int32_t tick, int32_t level, int32_t top, uint8_t flag) {
  return AjoutePedaleDepuis(staff, 0, tick, level, top, flag);
}

int32_t AjoutePedaleDepuis(PorteeHandle staff, int32_t first, int32_t tick, int32_t level, int32_t top,
                           uint8_t flag) {
  if (staff == nullptr) return -2;
  const bool bas = level > 0;
  const int32_t kind = bas ? kNuancePedaleBas : kNuancePedaleHaut;
  NuanceRecord* d = NuancesDe(staff);
  for (int32_t i = std::max(first, int32_t{0}); d && i < NbNuances(staff); ++i) {
    if (d[i].Type == kind && Proche(d[i].AreaLeft, tick)) {
      d[i].StartValue = static_cast<int16_t>(level);
      return -1;
    }
    // A release and a press at one tick: the release comes first.
    const int32_t autre = bas ? kNuancePedaleHaut : kNuancePedaleBas;
    if (d[i].Type == autre && d[i].AreaLeft == tick) tick += bas ? 1 : -1;
  }
  const int16_t i = AjouteNuance(staff);
  if (i < 0) return -2;
  NuanceRecord& r = NuancesDe(staff)[i];
  InitNuance(&r, kind);
  Rect taille;
  TailleNuance(staff, &r, &taille);
  r.AreaLeft = tick;
  r.AreaRight = tick + kFenetrePedale - 1;
  r.AreaTop = top;
  r.AreaBottom = top + (taille.bottom - taille.top);
  r.StartValue = static_cast<int16_t>(level);
  r.IsTempoSoftChange = flag;
  return i;
}

void ConvertitAnciennesPedales(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle p = (*score)->staves[s];
    for (int32_t e = 0; e < (*p)->eventCount; ++e) {
      const EvenementRecord ev = reinterpret_cast<const EvenementRecord*>(*(*p)->events)[e];
      if (ev.objectSlot < 0) continue;
      const ObjetPortee* o = GetSlotPortee(p, ev.objectSlot);
      if (o == nullptr || o->marques == nullptr || *o->marques == nullptr) continue;
      const int32_t nb = IxelGetHandleSize(o->marques) / static_cast<int32_t>(sizeof(MarqueRecord));
      for (int32_t m = 0; m < nb; ++m) {
        o = GetSlotPortee(p, ev.objectSlot);
        const MarqueRecord mk = reinterpret_cast<const MarqueRecord*>(*o->marques)[m];
        if (mk.Type != kMarqueAnciennePedaleBas && mk.Type != kMarqueAnciennePedaleHaut) continue;
        const bool bas = mk.Type == kMarqueAnciennePedaleBas;
        const int32_t top = mk.YOffset != 0 ? mk.YOffset : bas ? 2 : 16;
        AjoutePedale(p, GetDebutEvenement(p, e), bas ? 100 : 0, top, 1);
      }
    }
  }
}
