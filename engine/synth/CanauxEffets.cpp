/*
 * Keeps one effect channel per staff, plus entry 0 for sound without a valid staff, and decides at
 * each block which channels still sound. CreeCanauxEffets prepares the shared effects and the
 * post-processing first, then gives each entry its own buffer and units, unless the staff borrows
 * another staff's channel or plays through MIDI. During playback ActualiseCanauxEffets brings the
 * channels to a position, then TraiteCanauxEffets hands the sounding ones to the effect chain. The
 * table, its count and the two auxiliary buses are shared by the whole file, so they must not be
 * released or rebuilt while a block is being mixed.
 */
#include <algorithm>
#include <cstring>

#include "engine/synth/Synthe.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"

namespace {

// Entry 0 belongs to no staff and entry i to staff i - 1: three staves give gNbCanaux = 4.
CanalSynthe* gCanaux = nullptr;
int32_t gNbCanaux = 0;
int32_t* gBusAux[2] = {nullptr, nullptr};

void SansValeursDirectes(CanalSynthe* c) {
  for (int16_t& v : c->valeursDirectes) v = kSansValeurDirecte;
  c->volumeEffet = 100;
  c->freqEffetActif = 0;
  c->freqEffet = 0;
}

int32_t* NouveauTamponCanal() {
  // Sized for a stereo block at the largest frame count and the highest oversampling, so switching
  // the quality needs no larger buffer.
  const size_t octets = sizeof(int32_t) * 2 * kFramesBlocMax * kSurechantillonnageMax;
  return reinterpret_cast<int32_t*>(IxelNewPtrClear(static_cast<int32_t>(octets), FourCC("FXTS")));
}

void LibereEffets(CanalSynthe* c) {
  // The inner blocks go before the structure that points to them. Null pointers are skipped, so
  // this also cleans up after a PrepareEffets that stopped halfway.
  if (c->effets != nullptr) {
    if (c->effets->changements != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(c->effets->changements));
    if (c->effets->flaLigne != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(c->effets->flaLigne));
    IxelDisposePtr(reinterpret_cast<Ptr>(c->effets));
  }
  c->effets = nullptr;
}

// The channel's units and their delay line; false when memory is short.
bool PrepareEffets(CanalSynthe* c, int32_t taux, int16_t pan) {
  c->effets = reinterpret_cast<EffetsCanal*>(IxelNewPtrClear(sizeof(EffetsCanal), FourCC("FXCE")));
  if (c->effets == nullptr) return false;
  EffetsCanal* e = c->effets;
  e->flaLigne = reinterpret_cast<int32_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t) * 2 * kLigneFlanger), FourCC("FXHF")));
  // On failure the structure stays attached to the channel; the caller must run LibereEffets.
  if (e->flaLigne == nullptr) return false;
  e->uniteReverb = e->uniteReverbDirecte = -1;
  e->mbTemps = -1;
  // Maps the pan to a signed offset: 0 gives -16384, 64 gives 128 and 127 gives 16382. A negative
  // pan means none was given and counts as 64.
  e->panBase = (pan >= 0 ? pan : 64) * 258 - 16384;
  // A live position starts from the centre.
  e->position = e->positionCible = PositionStereo(0);
  CalculeBandesEgaliseur(e, taux);
  return true;
}

// Units off, changes from the first, no send.
void Eteint(EffetsCanal* e) {
  // With the cursor at 0 the list of changes is read again from its start. The live settings
  // (flaDirect, uniteReverbDirecte) are left as they are.
  e->prochainChangement = 0;
  e->resOn = e->distOn = e->flaOn = e->panOn = 0;
  e->eqMode = 0;
  e->uniteReverb = -1;
}

[[maybe_unused]] const bool kCanauxReset = RegisterStateReset(StateLayer::kEngine, LibereTablesCanaux);

}  // namespace

// Entry 0 has no staff, so p stays null and it gets its own buffer with the default pan. True also
// covers entries left without a buffer on purpose; false means a null argument or a failed
// allocation.
bool InitCanalEffets(const PorteeCanalSynthe* portees, int32_t nbPortees, int32_t index, CanalSynthe* c,
                     const ReglagesDigit* r) {
  if (c == nullptr || r == nullptr) return false;
  c->alias = -1;
  c->indexPortee = static_cast<int16_t>(index - 1);
  SansValeursDirectes(c);
  const PorteeCanalSynthe* p = index > 0 && index <= nbPortees && portees != nullptr ? &portees[index - 1] : nullptr;
  // A staff that plays a stream keeps it through every rebuild of the channels.
  if (p != nullptr) c->flux = p->flux;
  // The alias holds a table index, not a staff index: owner 2 is stored as 3. An owner out of
  // range, or the staff itself, leaves the channel independent.
  if (p != nullptr && p->proprietaire >= 0 && p->proprietaire < nbPortees && p->proprietaire != index - 1) {
    c->alias = static_cast<int16_t>(p->proprietaire + 1);
    return true;
  }
  if (p != nullptr && !p->synthe) return true;  // played through MIDI: no buffer
  c->tampon = NouveauTamponCanal();
  if (c->tampon == nullptr || !PrepareEffets(c, FrequenceDepuisCode(r->sampleRate), p != nullptr ? p->pan : int16_t{-1})) {
    // Either allocation may have failed, so both are undone and the entry is left with no buffer
    // and no effects.
    if (c->tampon != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(c->tampon));
    c->tampon = nullptr;
    LibereEffets(c);
    return false;
  }
  // The staff's program, unless the effects are off.
  if (r->FX && p != nullptr && p->effets != nullptr) {
    for (int32_t k = 0; k < p->effets->nb; ++k) ProgrammeParamFx(c, p->effets, k);
    // The unit a live reverb level falls back on is made now, never on the render path.
    if (p->effets->reverbDirecte) TrouveEffetPartage(3, kTempsReverbDirecte, 0, 1);
  }
  return true;
}

bool CreeCanauxEffets(const PorteeCanalSynthe* portees, int32_t nbPortees, const ReglagesDigit* r) {
  // The old table goes first because this also releases the shared effects, which
  // InitEffetsPartages then sets up again. They must be ready before the loop below, which may ask
  // for a shared unit.
  LibereTablesCanaux();
  const ReglagesDigit defaut = ReglagesDigitDefaut();
  if (r == nullptr) r = &defaut;
  const int32_t taux = FrequenceDepuisCode(r->sampleRate);
  InitEffetsPartages(taux, r->tramesParBloc);
  bool ok = InitPostTraitement(taux, 2);
  if (nbPortees < 0 || (nbPortees > 0 && portees == nullptr)) nbPortees = 0;
  const int32_t n = nbPortees + 1;
  gCanaux = reinterpret_cast<CanalSynthe*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(CanalSynthe) * static_cast<size_t>(n)), FourCC("TPFX")));
  if (gCanaux == nullptr) {
    LibereTablesCanaux();
    return false;
  }
  // Set before the loop so that a failure halfway releases every entry; those not reached yet are
  // still zeroed and hold null pointers.
  gNbCanaux = n;
  for (int32_t i = 0; i < n && ok; ++i) ok = InitCanalEffets(portees, nbPortees, i, &gCanaux[i], r);
  // Two auxiliary buses of four samples a frame for a stereo output.
  if (ok && GetNbCanauxSortie(r) == 2) {
    for (int32_t*& bus : gBusAux) {
      bus = reinterpret_cast<int32_t*>(
          IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t) * 4 * kFramesBlocMax), FourCC("FXFT")));
      ok = ok && bus != nullptr;
    }
  }
  // A single failure gives up the whole table, so callers never see a partly built one.
  if (!ok) LibereTablesCanaux();
  return ok;
}

int32_t* GetBusAuxiliaire(int32_t n) { return n == 0 || n == 1 ? gBusAux[n] : nullptr; }

void EffaceValeursDirectes() {
  for (int32_t i = 0; i < gNbCanaux; ++i) SansValeursDirectes(&gCanaux[i]);
}

void LibereTablesCanaux() {
  if (gCanaux != nullptr) {
    for (int32_t i = 0; i < gNbCanaux; ++i) {
      // Aliased entries own neither buffer nor effects, so nothing is released twice.
      if (gCanaux[i].tampon != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gCanaux[i].tampon));
      LibereEffets(&gCanaux[i]);
    }
    IxelDisposePtr(reinterpret_cast<Ptr>(gCanaux));
  }
  gCanaux = nullptr;
  gNbCanaux = 0;
  for (int32_t*& bus : gBusAux) {
    if (bus != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(bus));
    bus = nullptr;
  }
  LibereEffetsPartages();
}

// The render task reads the table under the sound lock.
void LibereCanauxEffets() {
  AcquireLock(kLockSoundOutput);
  LibereTablesCanaux();
  ReleaseLock(kLockSoundOutput);
}

CanalSynthe* GetCanauxEffets() { return gCanaux; }
int32_t GetNbCanauxEffets() { return gNbCanaux; }

// Finds the channel a staff really sounds through: staff 4 starts at entry 5 and follows its
// aliases to the owner. The result is null when that entry has no buffer, as for a MIDI staff.
CanalSynthe* CanalDePortee(int32_t indexPortee) {
  if (gCanaux == nullptr) return nullptr;
  int32_t i = indexPortee + 1;
  // An index outside the table, such as -1, falls back to entry 0.
  if (i <= 0 || i >= gNbCanaux) i = 0;
  // The counter ends the walk when aliases form a loop, for example two staves that name each
  // other as owner.
  for (int32_t garde = 0; gCanaux[i].alias >= 0 && garde < gNbCanaux; ++garde) {
    const int32_t cible = gCanaux[i].alias;
    if (cible < 0 || cible >= gNbCanaux) break;
    i = cible;
  }
  return gCanaux[i].tampon != nullptr ? &gCanaux[i] : nullptr;
}

// Unlike CanalDePortee, returns the staff's own entry without following its alias, and even when
// it has no buffer.
const CanalSynthe* EntreeCanalPortee(int32_t indexPortee) {
  if (gCanaux == nullptr) return nullptr;
  const int32_t i = indexPortee + 1;
  return &gCanaux[i <= 0 || i >= gNbCanaux ? 0 : i];
}

void ReinitCanauxMixage() {
  for (int32_t i = 0; i < gNbCanaux; ++i)
    if (gCanaux[i].alias < 0 && gCanaux[i].effets != nullptr) Eteint(gCanaux[i].effets);
}

void ActualiseCanauxEffets(int32_t position, bool recul) {
  // After a step back the changes already passed must count again, so the cursors return to the
  // start before the update.
  if (recul) ReinitCanauxMixage();
  for (int32_t i = 0; i < gNbCanaux; ++i)
    if (gCanaux[i].alias < 0) ActualiseCanal(position, &gCanaux[i]);
}

void TraiteCanauxEffets(int32_t frames) {
  for (int32_t i = 0; i < gNbCanaux; ++i) {
    CanalSynthe& c = gCanaux[i];
    c.actif = 0;
    if (c.alias >= 0 || c.tampon == nullptr) continue;
    const EffetsCanal* e = c.effets;
    // Samples, not frames: 220 frames make 440 samples, or 880 when the quality oversamples.
    const int32_t n = 2 * frames * (IsQualiteSurechantillonnee(GetEtatSynthe().reglages.Qualite) ? 2 : 1);
    if (c.ecrit) {
      c.actif = 1;
    } else if (e != nullptr && (e->flaOn || e->flaDirect)) {
      // The flanger's tail plays through the chain.
      c.actif = c.ecrit = 1;
      // The buffer still holds an earlier block; without clearing, that sound would enter the
      // flanger again.
      std::memset(c.tampon, 0, sizeof(int32_t) * static_cast<size_t>(n));
    } else if (e != nullptr && (EffetActif(e->uniteReverb) || EffetActif(e->uniteReverbDirecte))) {
      // Only the reverb still rings: the channel counts as active with a silent buffer, but its
      // own chain is not run.
      c.actif = 1;
      std::memset(c.tampon, 0, sizeof(int32_t) * static_cast<size_t>(n));
      continue;
    } else {
      continue;
    }
    TraiteCanalEffets(&c, frames);
  }
}

// The longest tail among the channels that own their effects. Each block counts for 5 in the
// result, so 400 blocks give 2000, and the limit of 1000 blocks gives at most 5000.
int32_t GetDureeQueueReverb() {
  int32_t blocs = 0;
  for (int32_t i = 0; i < gNbCanaux; ++i)
    if (gCanaux[i].alias < 0 && gCanaux[i].effets != nullptr)
      blocs = std::max(blocs, std::min(GetQueueEffet(gCanaux[i].effets->uniteReverb), 1000));
  return blocs * 1000 / 200;
}

// Rebuilds one staff's buffer and effects without touching the rest of the table. An unknown or
// aliased entry is left alone and counts as success. The direct values, which InitCanalEffets
// would clear, are kept.
bool ReinitCanalPortee(int32_t indexPortee, const PorteeCanalSynthe* portee) {
  const int32_t i = indexPortee + 1;
  if (gCanaux == nullptr || i < 0 || i >= gNbCanaux || gCanaux[i].alias >= 0) return true;
  EtatSynthe& s = GetEtatSynthe();
  // Raised before the locks are taken, so that GetNiveauxCanalPortee already turns away while the
  // buffer is being replaced.
  ++s.suspensionMixage;
  // A block already inside the mix holds lock 256; the sample streams take 257.
  AcquireLock(256);
  // Taken after 256 and released before it; code that takes both must keep this order or risk a
  // deadlock.
  AcquireLock(257);
  CanalSynthe& c = gCanaux[i];
  if (c.tampon != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(c.tampon));
  c.tampon = nullptr;
  LibereEffets(&c);
  const ReglagesDigit& r = s.reglages;
  const int32_t taux = FrequenceDepuisCode(r.sampleRate) > 0 ? FrequenceDepuisCode(r.sampleRate) : 44100;
  bool ok = true;
  if (i == 0 || portee == nullptr || portee->synthe) {
    c.tampon = NouveauTamponCanal();
    ok = c.tampon != nullptr && PrepareEffets(&c, taux, portee != nullptr ? portee->pan : int16_t{-1});
    if (ok && r.FX && portee != nullptr && portee->effets != nullptr) {
      for (int32_t k = 0; k < portee->effets->nb; ++k) ProgrammeParamFx(&c, portee->effets, k);
      if (portee->effets->reverbDirecte) TrouveEffetPartage(3, kTempsReverbDirecte, 0, 1);
    }
    if (!ok) {
      if (c.tampon != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(c.tampon));
      c.tampon = nullptr;
      LibereEffets(&c);
    }
  }
  // Programming the effects may have switched units on; the channel restarts with them off and its
  // changes unread.
  if (c.effets != nullptr) Eteint(c.effets);
  ReleaseLock(257);
  ReleaseLock(256);
  if (s.suspensionMixage > 0) --s.suspensionMixage;
  return ok;
}

bool GetNiveauxCanalPortee(int32_t indexPortee, int32_t* gauche, int32_t* droite) {
  // While the mix is suspended the buffer may be freed at any moment, so no level is read.
  if (gCanaux == nullptr || GetEtatSynthe().suspensionMixage != 0) return false;
  int32_t i = indexPortee + 1;
  // Entry 0 is refused here, whereas CanalDePortee uses it as a fallback.
  if (i <= 0 || i >= gNbCanaux) return false;
  if (gCanaux[i].alias >= 0) i = gCanaux[i].alias;
  if (i < 0 || i >= gNbCanaux || gCanaux[i].tampon == nullptr) return false;
  const int32_t frames = GetEtatSynthe().reglages.tramesParBloc;
  NiveauCanal(gCanaux[i].tampon, frames > 0 ? frames : 220, gauche, droite);
  return true;
}

bool GetNiveauxBusMaitre(int32_t* gauche, int32_t* droite) {
  const EtatSynthe& s = GetEtatSynthe();
  if (s.busMaitre == nullptr) return false;
  NiveauCanal(s.busMaitre, s.reglages.tramesParBloc > 0 ? s.reglages.tramesParBloc : 220, gauche, droite);
  return true;
}
