/*
 * Flattens the effect settings of a score's staves into time-sorted tables for the synthesizer's
 * channels, feeds those channels live curve values and reads levels back for the meters.
 * PrepareProgrammesEffets gathers each staff's settings along the play order, then copies them
 * into blocks that LibereProgrammesEffets must free. TransmetValeursEffets fills the channel
 * table, where entry 0 is the master and entry i serves staff i - 1. GetNiveauxSortie uses a
 * channel's meters, or the master bus plus estimates for staves without a channel.
 */
#include "engine/playback/EffetsCanaux.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/playback/EffetsFX.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/Courbes.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The settings are borrowed, not owned: reglage points at the instrument's block or into the
// staff's effect list, and the record is copied only when the final tables are filled.
struct EntreeProgramme {
  int32_t temps;
  const ParamFx* reglage;
};

// The staff's settings: its instrument's at 0, then each effect object's at its play-order time.
void ProgrammeEffetsPortee(PartitionHandle score, PorteeHandle staff, std::vector<EntreeProgramme>* out) {
  if (staff == nullptr) return;
  // Entered first so that, after the stable sort, an effect object at time 0 comes behind it in
  // the table.
  if ((*staff)->instrument != nullptr) out->push_back({0, &(*staff)->instrument->FXProcessor});
  const int16_t n = NbFX(staff);
  if (n == 0) return;
  const int32_t nbMesures = (*score)->measureCount;
  int64_t avant = 0;  // the play-order length of the measures walked
  // Walks measures as played, so a repeated measure yields its effects once per pass. With
  // measures of 400 ticks played 0, 0, 1, an effect at tick 100 is entered at 100 and 500.
  for (int32_t i = 0;; ++i) {
    const int32_t m = GetMesureOrdreJeu(score, i);
    if (m < 0 || m >= nbMesures) break;
    const int32_t debut = GetTempsDebutMesure(score, m);
    const int32_t fin = debut + GetDureeMesure(score, m);
    for (int16_t k = 0; k < n; ++k) {
      const ObjetFX* fx = GetFX(staff, k);
      const int32_t t = fx->AreaLeft < 0 ? 0 : fx->AreaLeft;
      // Half-open, so an object exactly on a barline belongs to the measure that starts there and
      // is not entered twice in one pass.
      if (t >= debut && t < fin) out->push_back({static_cast<int32_t>(avant + t - debut), &fx->paramFx});
    }
    avant += GetDureeMesure(score, m);
    if (avant > INT32_MAX) break;
  }
}

// The position is the key: TransmetValeursEffets stores the value of code k in valeursDirectes[k],
// so the order must match the synthesizer's.
constexpr OSType kCodesDirects[NbValeursDirectes] = {FourCC("Resf"), FourCC("Resr"), FourCC("Ovep"),
                                                     FourCC("Ovet"), FourCC("Flap"), FourCC("Equa"),
                                                     FourCC("Equg"), FourCC("Ster"), FourCC("Revp")};

// The staff has a curve of the code (for the score: one that gives the score's value).
bool ACourbe(PorteeHandle staff, OSType code, bool globale) {
  if (staff == nullptr || (*staff)->effectCurves == nullptr) return false;
  const int32_t n = IxelGetHandleSize((*staff)->effectCurves) / static_cast<int32_t>(sizeof(ParamEffetRecord));
  for (int32_t i = 0; i < n; ++i) {
    const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[i];
    if (c.Type == code && (!globale || c.IsGlobal)) return true;
  }
  return false;
}

PorteeHandle PorteeDe(PartitionHandle score, int32_t k) {
  return score != nullptr && (*score)->staves != nullptr && k >= 0 && k < (*score)->staffCount ? (*score)->staves[k]
                                                                                                : nullptr;
}

// A valid index into the score's instrument table wins; the staff's own instrument pointer is the
// fallback and may be null.
const InstrumentRecord* InstrumentDe(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  const int16_t ni = (*staff)->instrumentIndex;
  if (score != nullptr && ni >= 0 && (*score)->instruments != nullptr && ni < (*score)->instrumentCount)
    return &(*score)->instruments[ni];
  return (*staff)->instrument;
}

}  // namespace

// Works in two passes because the times and settings of all staves share one block each, whose
// size is known only after every staff was gathered. An earlier result in out is overwritten, not
// freed, so release it first.
bool PrepareProgrammesEffets(PartitionHandle score, ProgrammesEffetsPartition* out) {
  if (out == nullptr) return false;
  *out = ProgrammesEffetsPartition{};
  if (score == nullptr) return true;
  const int32_t nb = (*score)->staffCount;
  std::vector<std::vector<EntreeProgramme>> portees(static_cast<size_t>(nb > 0 ? nb : 0));
  size_t total = 0;
  for (int32_t k = 0; k < nb; ++k) {
    ProgrammeEffetsPortee(score, (*score)->staves != nullptr ? (*score)->staves[k] : nullptr, &portees[static_cast<size_t>(k)]);
    // In time order; settings at the same time keep their order.
    std::stable_sort(portees[k].begin(), portees[k].end(),
                     [](const EntreeProgramme& a, const EntreeProgramme& b) { return a.temps < b.temps; });
    total += portees[k].size();
  }
  out->nbPortees = nb;
  out->programmes = reinterpret_cast<ProgrammeFxPortee*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(ProgrammeFxPortee) * static_cast<size_t>(nb > 0 ? nb : 1)), FourCC("FXpg")));
  out->temps = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t) * (total > 0 ? total : 1)), FourCC("FXpg")));
  out->reglages = reinterpret_cast<ParamFx*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(ParamFx) * (total > 0 ? total : 1)), FourCC("FXpg")));
  if (out->programmes == nullptr || out->temps == nullptr || out->reglages == nullptr) {
    LibereProgrammesEffets(out);
    return false;
  }
  // One score-wide reverb curve on any staff marks every staff; otherwise a staff needs a curve of
  // its own.
  bool reverbPartition = false;
  for (int32_t k = 0; k < nb; ++k) reverbPartition = reverbPartition || ACourbe(PorteeDe(score, k), FourCC("Revp"), true);
  size_t j = 0;
  for (int32_t k = 0; k < nb; ++k) {
    ProgrammeFxPortee& p = out->programmes[k];
    p.nb = static_cast<int32_t>(portees[k].size());
    // Each program is a window into the shared blocks. Staves with 2, 0 and 3 entries start at
    // offsets 0, 2 and 2.
    p.temps = out->temps + j;
    p.reglages = out->reglages + j;
    p.reverbDirecte = reverbPartition || ACourbe(PorteeDe(score, k), FourCC("Revp"), false) ? 1 : 0;
    for (const EntreeProgramme& e : portees[k]) {
      out->temps[j] = e.temps;
      out->reglages[j] = *e.reglage;
      ++j;
    }
  }
  return true;
}

// The programs' own temps and reglages point inside the shared blocks and must not be freed
// separately. Clearing the record makes a second call do nothing.
void LibereProgrammesEffets(ProgrammesEffetsPartition* p) {
  if (p == nullptr) return;
  if (p->programmes != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->programmes));
  if (p->temps != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->temps));
  if (p->reglages != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(p->reglages));
  *p = ProgrammesEffetsPartition{};
}

void TransmetValeursEffets(PartitionHandle score) {
  CanalSynthe* table = GetCanauxEffets();
  const int32_t nb = GetNbCanauxEffets();
  if (table == nullptr) return;
  if (score == nullptr) {
    EffaceValeursDirectes();
    return;
  }
  for (int32_t i = 0; i < nb; ++i) {
    CanalSynthe& c = table[i];
    // The master channel's voices (none of a staff) take the score's values.
    PorteeHandle staff = i > 0 ? PorteeDe(score, i - 1) : nullptr;
    const bool valeurs = i == 0 || staff != nullptr;
    // The voices' live volume and pitch, also of a staff that shares another's channel.
    const int16_t volume = valeurs ? ValeurEffet(score, staff, FourCC("Volu"), 100) : int16_t{100};
    c.volumeEffet = volume == kSansValeurCourbe ? 100 : volume;
    const int16_t freq = valeurs ? ValeurEffet(score, staff, FourCC("Freq"), kSansValeurCourbe) : kSansValeurCourbe;
    // The flag tells a curve value of 0 from no curve at all, as both leave freqEffet at 0.
    c.freqEffetActif = freq != kSansValeurCourbe ? 1 : 0;
    c.freqEffet = c.freqEffetActif ? freq : 0;
    // Direct values go only to a staff channel with its own effects: the master, a channel aliased
    // to another and one without effect units stop here.
    if (i == 0 || c.alias >= 0 || c.effets == nullptr) continue;
    for (int32_t k = 0; k < NbValeursDirectes; ++k)
      c.valeursDirectes[k] = staff != nullptr ? ValeurEffet(score, staff, kCodesDirects[k], kSansValeurCourbe)
                                              : kSansValeurDirecte;
  }
}

// The levels of the notes a staff not on the synthesizer sounds, from its played-note table.
void GetNiveauxMidiPortee(PorteeHandle staff, int32_t* gauche, int32_t* droite) {
  GetNiveauSortiePortee(staff, gauche, droite);
}

bool GetNiveauxSortie(PartitionHandle score, PorteeHandle staff, int32_t* gauche, int32_t* droite, int32_t* troisieme,
                      int32_t* quatrieme) {
  // The third output is also an input: its value seeds left, right and itself, and a staff not on
  // the internal synthesizer gets the seed back on both sides.
  int32_t l = troisieme != nullptr ? *troisieme : 0, r = l, t = l, q = 0;
  bool ok = false;
  if (staff != nullptr) {
    const InstrumentRecord* ins = InstrumentDe(score, staff);
    const bool synthe = ins != nullptr && (ins->source == FourCC("vors") || ins->source == FourCC("obsn"));
    ok = synthe && GetNiveauxCanalPortee((*staff)->index, &l, &r);
  } else {
    const int32_t volume = score != nullptr && (*score)->document != nullptr
                               ? (*score)->document->fichier.postTraitement.Volume
                               : ReglagesPostTraitementDefaut().Volume;
    if (GetNiveauxBusMaitre(&l, &r)) {
      // A volume of 127 leaves the level unchanged; 200 at volume 64 becomes 100, the division
      // truncating.
      l = l * volume / 127;
      r = r * volume / 127;
      t = 0;
    }
    for (int32_t k = 0; score != nullptr && k < (*score)->staffCount; ++k) {
      PorteeHandle p = PorteeDe(score, k);
      // A staff with a channel is already in the master bus, so adding its estimate would count it
      // twice.
      if (p == nullptr || CanalDePortee(k) != nullptr) continue;
      int32_t ml = 0, mr = 0;
      GetNiveauxMidiPortee(p, &ml, &mr);
      l += volume * ml / 256;
      r += volume * mr / 256;
    }
    ok = true;
  }
  if (gauche != nullptr) *gauche = l;
  if (droite != nullptr) *droite = r;
  if (troisieme != nullptr) *troisieme = t;
  if (quatrieme != nullptr) *quatrieme = q;
  return ok;
}
