/*
 * Plays staves and note previews on the software synthesizer. Opening a staff opens the shared
 * digital output and fills the staff's slots; the open slot then loads the instrument's samples,
 * the play slot starts up to one voice per layer, and the stop slot releases voices by event and
 * key. Voices sit in one shared table and point at the instrument's sample handles, so closing a
 * staff or editing zones frees those voices under the sound lock before the samples go. Previews
 * play a private copy of the instrument. The output format is chosen here too, and failed opens
 * are remembered by device and settings.
 */
#include "engine/playback/SyntheBackEnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SortiesSon.h"
#include "engine/synth/Synthe.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/OstLiaison.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

// The names the synthesizer's Parts give the envelope services.
namespace {
inline void FixePointPedale(ProgrammeCourbe* p, int32_t valeur) {
  SetVitesseRelache(p, std::clamp(valeur, 0, 16383));
}
}  // namespace

// Sample blocks are read through EnteteSonSynthe by a plain cast, so the two header types must
// keep the same size and the same places for these fields.
static_assert(sizeof(EnteteSonSynthe) == sizeof(EnteteEchantillon));
static_assert(offsetof(EnteteSonSynthe, noteRacine) == offsetof(EnteteEchantillon, octetA));
static_assert(offsetof(EnteteSonSynthe, nbTrames) == offsetof(EnteteEchantillon, valeurs) + 8);

namespace {

// The output formats in preference order: code, rate, bits, channels.
struct FormatDigit {
  int32_t code, rate, bits, canaux;
};
// The order matters: when a wanted format is not available, VerifieFormatDigit takes the first
// available row. Each code must equal what CodeFormat computes for its rate, bits and channels.
constexpr FormatDigit kFormats[12] = {
    {0x6400, 44100, 16, 2}, {0x2400, 44100, 16, 1}, {0x5400, 22050, 16, 2}, {0x1400, 22050, 16, 1},
    {0x4C00, 11025, 16, 2}, {0x0C00, 11025, 16, 1}, {0x6200, 44100, 8, 2},  {0x2200, 44100, 8, 1},
    {0x5200, 22050, 8, 2},  {0x1200, 22050, 8, 1},  {0x4A00, 11025, 8, 2},  {0x0A00, 11025, 8, 1},
};

// The result of probing the twelve formats, kept until a state reset or the next probe.
struct EtatBackEnd {
  bool disponibles[12] = {};
  bool formatsTestes = false;
};
EtatBackEnd gBackEnd;
void ResetBackEnd() { gBackEnd = EtatBackEnd{}; }
[[maybe_unused]] const bool kBackEndReset = RegisterStateReset(StateLayer::kEngine, ResetBackEnd);

int32_t CodeFormat(int32_t rate, int32_t bits, int32_t stereo) {
  // 44100 Hz, 16 bits, stereo gives 9216 + 512 + 0x3E00 = 0x6400, the first row of the table.
  // Another rate, such as 48000, takes 1024 and so yields a code that no row has.
  const int32_t r = rate == 11025 ? 3072 : rate == 22050 ? 5120 : rate == 44100 ? 9216 : 1024;
  return r + (bits == 16 ? 512 : 0) - (stereo ? 0 : 0x4000) + 0x3E00;
}

// A block too short for a header counts as no sample. The pointer goes into the handle's block and
// must not be kept past a resize or disposal.
const EnteteSonSynthe* EnteteSon(Handle h) {
  return h != nullptr && IxelGetHandleSize(h) >= static_cast<int32_t>(sizeof(EnteteSonSynthe))
             ? reinterpret_cast<const EnteteSonSynthe*>(*h)
             : nullptr;
}

// Both signs are needed: the prepared number must be the instrument's current one, and at least
// one working copy must exist.
bool EstCharge(const InstrumentRecord* ins) {
  if (ins == nullptr || ins->sonPrepare != ins->numero) return false;
  for (Handle h : ins->sons.travail)
    if (h != nullptr) return true;
  return false;
}

// The converted (16-bit plain) copy of every raw sample; the raw ones freed unless kept.
bool ConvertitBruts(InstrumentRecord* ins, bool garderBruts) {
  SonsNumeriques& s = ins->sons;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    // A zone without a raw sample, or already converted, is passed over, so a repeated call
    // converts just what is still to be done.
    if (s.echantillons[z] == nullptr || s.travail[z] != nullptr) continue;
    Handle c = CvtBuffDugit(s.echantillons[z], 16, 0, 0);
    if (c == nullptr) return false;
    s.travail[z] = c;
    // The raw sample is freed only once its converted copy is stored; a failed conversion leaves
    // it in place.
    if (!garderBruts) s.echantillons[z] = IxelDisposeHandle(s.echantillons[z]);
  }
  return true;
}

bool EchantillonsVelocite(const InstrumentRecord* ins) {
  for (const Handle* bank : ins->sons.derives)
    for (int32_t z = 0; z < kZonesSonsMax; ++z)
      if (bank[z] != nullptr) return true;
  return false;
}

const EvenementRecord* EvenementsPortee(PorteeHandle staff) {
  return (*staff)->events == nullptr ? nullptr : reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
}

// Steps of the attack skip and of the tail after the loop, in output frames for a voice step.
int64_t TramesSortie(int64_t tramesSon, uint32_t pas) { return pas == 0 ? 0 : (tramesSon << 16) / pas; }

// The envelopes and oscillators of a voice for a note of dureeMs: the zone's envelope (or the
// attached object's), the pedal point at the instrument's pedal, the first volume through the live
// 'Volu', the pitch envelope, the vibrato and the tremolo.
void PrepareCourbesVoix(VoixSynthe* voix, const InstrumentRecord* ins, const ZoneTemplate& z,
                        const ReglagesEnveloppeNote* objet, int32_t dureeMs) {
  // Envelope lengths count steps of 5 ms, with at least one step for a note shorter than that.
  const int32_t pas5ms = std::max(1, dureeMs / 5);
  int32_t bas = 0, haut = 0;
  const int16_t initial = CreeEnveloppeVolume(&voix->envVolume, z.AttackSpeed, z.DecaySpeed, z.ReleaseSpeed,
                                              z.LogDecayRatio, z.IsDecayWaitForLoop != 0, objet, pas5ms, &bas, &haut);
  voix->pedaleBas = static_cast<int16_t>(std::clamp(bas, 0, 16383));
  voix->pedaleHaut = static_cast<int16_t>(std::clamp(haut, 0, 16383));
  const int32_t p = std::clamp<int32_t>(ins->Pedale, 0, 100);
  // The pedal slides the point between the two levels: with haut 12000, bas 2000 and the pedal at
  // 25, it is (75 * 12000 + 25 * 2000) / 100 = 9500.
  FixePointPedale(&voix->envVolume, ((100 - p) * voix->pedaleHaut + p * voix->pedaleBas) / 100);
  // The product is taken before the shift: a gain of 32000 and a first level of 16383 give 7999.
  int32_t volume = voix->gain * initial >> 16;
  // A voice for which no channel is found keeps its volume without the live adjustment.
  const CanalSynthe* canal = CanalDePortee(voix->indexPortee);
  if (canal != nullptr && canal->volumeEffet != 100) volume = volume * canal->volumeEffet / 100;
  // Both volumes start equal, so the voice begins with no change of level pending.
  voix->volume = voix->volumePrecedent = static_cast<int16_t>(std::clamp(volume, 0, 32767));
  CreeEnveloppeHauteur(&voix->envHauteur, objet, pas5ms, 0, 100);
  // A period of 0 gives a rate of 0 instead of a division by zero, which leaves the vibrato still.
  // A period of 200 gives 131072 / 200 = 655.
  voix->lfoVibrato = OscillateurLFO{ins->VibratoPeriod > 0 ? 0x20000 / ins->VibratoPeriod : 0, 1, 0, 0, 0};
  voix->profondeurVibrato = static_cast<int16_t>(std::clamp(ins->VibratoDepth * 100, 0, 32767));
  CreeRampeRetardee(&voix->envVibrato, ins->VibratoDelay * 2, ins->VibratoRaiseDuration * 2);
  voix->lfoTremolo = OscillateurLFO{ins->TremoloPeriod > 0 ? 0x20000 / ins->TremoloPeriod : 0, 1, 0, 0, 0};
  // The depth is a percentage of 32767: 50 gives 16383.
  voix->profondeurTremolo = static_cast<int16_t>(std::clamp(ins->TremoloDepth * 32767 / 100, 0, 32767));
  CreeRampeRetardee(&voix->envTremolo, ins->TremoloDelay * 2, ins->TremoloRaiseDuration * 2);
}

}  // namespace

// Turns a velocity v and a volume V into a voice gain. The result can pass 32767 (v 127 with V 255
// gives 64770), so a caller that stores it in 16 bits must clamp it, as DemarreNoteSynthe does.
int32_t GainVelocite(int32_t v, int32_t V, bool courbe, int32_t w, int32_t echelle) {
  int32_t gain;
  if (!courbe) {
    gain = ((v * V) & 0x7FFF) * 2;
  } else {
    // The curve is two straight lines that meet at velocity u with output t. For w = -25, t is 95
    // and u is 32: velocity 16 becomes 16 * 95 / 32 = 47, and velocity 80 becomes 127 - 32 * 47 /
    // 95 = 112. Velocity 0 is silent whatever the curve.
    const int32_t t = (w * 127 + 12700) / 100;
    const int32_t u = 127 - t;
    if (v == 0)
      gain = 0;
    else if (v > u)
      gain = V * (127 - (127 - t) * (127 - v) / (127 - u)) * 2;
    else
      gain = (u != 0 ? v * t / u : 0) * V * 2;
  }
  // The scale is in thousandths: 500 halves the gain. A value outside 1 to 999 leaves it as it is.
  if (echelle >= 1 && echelle <= 999) gain = gain * echelle / 1000;
  return gain;
}

// Gives the main sample's share of a velocity crossfade, from 256 (main sample alone) to 0 (second
// sample alone), and in banque which derived bank supplies the second: 1 below H, 2 from H up, 0
// for none.
int32_t PoidsFonduVelocite(int32_t v, int32_t H, int32_t L1, int32_t L2, int32_t* banque) {
  if (banque != nullptr) *banque = 0;
  if (H >= 1 && v < H) {
    if (banque != nullptr) *banque = 1;
    if (v < L1 || H <= L1) return 0;
    // With L1 at 32 and H at 64, velocity 48 gives 16 * 256 / 32 = 128, an even mix; from L1 down,
    // the second sample plays alone.
    return ((v - L1) * 256) / (H - L1);
  }
  if (H <= 126 && v >= H) {
    if (banque != nullptr) *banque = 2;
    // The mirror image above H: with H at 64 and L2 at 96, velocity 64 still gives 256, velocity
    // 80 gives 128, and from 96 on the result is 0.
    if (v < L2 && L2 > H) return 256 - (v - H) * 256 / (L2 - H);
    return 0;
  }
  return 256;
}

// Maps the played velocity to the velocity of one layer, or -1 when that layer stays silent.
// Neighbouring layers share breakpoints, so one fades out over the span in which the next fades
// in.
int32_t VelociteCouche(const int8_t o[14], int32_t couche, int32_t v) {
  const int32_t B1 = o[0], A0 = o[1], A1 = o[2], B2 = o[3], B3 = o[4], C0 = o[5], C1 = o[6], B4 = o[7], B5 = o[8],
                D0 = o[9], D1 = o[10], B6 = o[11], E0 = o[12], E1 = o[13];
  // A middle layer rises from 0 to c0 between b1 and b2, runs from c0 to c1 up to b3, then falls
  // to 0 at b4. It is silent at b1 and below, and above b4.
  auto milieu = [v](int32_t b1, int32_t b2, int32_t b3, int32_t b4, int32_t c0, int32_t c1) -> int32_t {
    if (v <= b1 || v > b4) return -1;
    if (v <= b2) return b1 == b2 ? c0 : c0 * (v - b1) / (b2 - b1);
    if (v <= b3) return b2 == b3 ? c1 : c0 + (c1 - c0) * (v - b2) / (b3 - b2);
    return b3 == b4 ? 0 : c1 + (b3 - v) * c1 / (b4 - b3);
  };
  switch (couche) {
    case 0:
      // With B1 = 40, A0 = 20, A1 = 100 and B2 = 60, velocity 20 gives 20 + 20 * 80 / 40 = 60,
      // velocity 50 gives 100 - 10 * 100 / 20 = 50, and 60 gives -1.
      if (v <= B1) return B1 == 0 ? A1 : A0 + v * (A1 - A0) / B1;
      if (v < B2) return A1 + (B1 - v) * A1 / (B2 - B1);
      return -1;
    case 1: return milieu(B1, B2, B3, B4, C0, C1);
    case 2: return milieu(B3, B4, B5, B6, D0, D1);
    case 3:
      // The top layer rises from 0 at B5 to E0 at B6, then runs on to E1 at velocity 127.
      if (v <= B5) return -1;
      if (v <= B6) return B5 == B6 ? E0 : E0 * (v - B5) / (B6 - B5);
      return B6 == 127 ? E1 : E0 + (v - B6) * (E1 - E0) / (127 - B6);
    default: return -1;
  }
}

int32_t VelociteInstrument(const InstrumentRecord* ins, int32_t note, int32_t v) {
  if (ins != nullptr) {
    // An instrument never given its velocity settings plays the velocity as it is.
    const int32_t profondeur = ins->VelocityDepth == 0 && ins->VelocityOffset == 0 ? 127 : ins->VelocityDepth;
    // A depth of 64 and an offset of 30 turn velocity 100 into 30 + 6400 / 127 = 80.
    v = ins->VelocityOffset + v * profondeur / 127;
  }
  if (note >= 128 || v < 0) return 0;
  return std::min(v, 127);
}

// The handles are dropped without being disposed of, so whatever they pointed at must already be
// freed or belong to another record. An instrument that owns samples has to free them before this
// call.
void ReinitEchantillonsInstrument(InstrumentRecord* ins) {
  if (ins == nullptr) return;
  ins->sonPrepare = 0;
  SonsNumeriques& s = ins->sons;
  for (ZoneTemplate& z : s.modele.zones) z = ZoneTemplate{};
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    s.echantillons[z] = nullptr;
    s.travail[z] = nullptr;
    s.derives[0][z] = nullptr;
    s.derives[1][z] = nullptr;
  }
}

// Gives the target its own duplicates of the source's working samples, and of the two derived
// banks when allBanks is set. Raw samples are not copied. The target is left untouched until every
// duplicate exists, so a failure costs it nothing.
bool CopieEchantillonsInstrument(const InstrumentRecord* source, InstrumentRecord* target, bool allBanks) {
  if (source == nullptr || target == nullptr || source == target) return false;
  // This is a shallow copy whose handles still belong to the source until the loop replaces each
  // one.
  SonsNumeriques copie = source->sons;
  constexpr OSType kEtiquettes[3] = {FourCC("CpID"), FourCC("CpI2"), FourCC("CpI3")};
  bool ok = true;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    copie.echantillons[z] = nullptr;
    Handle* banques[3] = {copie.travail, copie.derives[0], copie.derives[1]};
    for (int b = 0; b < 3; ++b) {
      Handle& h = banques[b][z];
      if (h == nullptr) continue;
      // After a first failure the remaining handles visited become null instead of being copied,
      // so the cleanup finds nothing of the source's to free in them.
      h = ok && (b == 0 || allBanks) ? IxelHandToHand(h, kEtiquettes[b]) : nullptr;
      // A derived bank left out by request does not count as a failed copy.
      ok = ok && (h != nullptr || (b > 0 && !allBanks));
    }
  }
  if (!ok) {
    // Only what was copied is freed: the rest still points at the source's.
    for (int32_t z = 0; z < kZonesSonsMax; ++z) {
      Handle* banques[3] = {copie.travail, copie.derives[0], copie.derives[1]};
      const Handle* origines[3] = {source->sons.travail, source->sons.derives[0], source->sons.derives[1]};
      for (int b = 0; b < 3; ++b)
        if (banques[b][z] != origines[b][z]) IxelDisposeHandle(banques[b][z]);
    }
    return false;
  }
  LibereBanquesEchantillons(target);
  target->sons = copie;
  // The caller sets the prepared number once it knows that the copy stands for a loaded sound.
  target->sonPrepare = 0;
  return true;
}

// The user's own samples are converted in place and keep their raw form. A bank sound is taken
// from a loaded instrument of the score if there is one, else read from the sound base, converted
// and filtered.
bool ChargeSonInstrument(PartitionHandle score, InstrumentRecord* ins, bool avertit) {
  if (ins == nullptr) return false;
  if (ins->sons.IsCustomDigitalSounds) {
    if (!ConvertitBruts(ins, true)) return false;
    if (EchantillonsVelocite(ins)) return true;
    return PrepareEchantillonsFiltres(ins, false);
  }
  if (!BaseDeSonPrete()) {
    if (avertit) AvertissementStr(420);
    return false;
  }
  if (EstCharge(ins)) return true;
  // Another loaded instrument of the score with the same sound shares its samples.
  for (int16_t i = 0; score != nullptr && (*score)->instruments != nullptr && i < (*score)->instrumentCount; ++i) {
    InstrumentRecord* autre = &(*score)->instruments[i];
    if (autre == ins || !autre->enService || autre->numero != ins->numero || autre->sons.IsCustomDigitalSounds ||
        !EstCharge(autre))
      continue;
    // All banks are copied, so the filtered samples come along and need not be prepared again.
    if (!CopieEchantillonsInstrument(autre, ins, true)) return false;
    ins->sonPrepare = ins->numero;
    return true;
  }
  if (!ChargeEchantillonsInstrument(ins)) return false;
  ins->sonPrepare = ins->numero;
  if (!ConvertitBruts(ins, false)) return false;
  return PrepareEchantillonsFiltres(ins, false);
}

// Starts one voice for each layer that has a zone for the note and returns how many were started.
// It returns 0 for a note outside 0 to 127 or before the voice table exists. A null objet means
// that the zone's own envelope is used.
int32_t DemarreNoteSynthe(InstrumentRecord* ins, int16_t indexPortee, const void* evenement, int32_t cle,
                          int32_t note, int32_t velocite, int32_t dureeMs, const ReglagesEnveloppeNote* objet,
                          int32_t attente) {
  EtatSynthe& s = GetEtatSynthe();
  if (ins == nullptr || s.tableVoix == nullptr || note < 0 || note > 127) return 0;
  const SonsNumeriques& sons = ins->sons;
  const bool coucheMode = sons.LayerType == 1;
  const int32_t V = ins->IsVolume ? ins->Volume + std::clamp<int32_t>(ins->VolumeBoost, 0, 128) : 127;
  const int32_t nbZones = std::clamp<int32_t>(sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  // When no zone count is set, every zone slot is searched.
  const int32_t zonesCherchees = nbZones > 0 ? nbZones : kZonesSonsMax;
  const int32_t R = FrequenceDepuisCode(s.reglages.sampleRate);
  const int32_t frames = s.reglages.tramesParBloc > 0 ? s.reglages.tramesParBloc : 220;
  // Layers and velocity banks exclude each other: with layers on, the velocity picks layer levels
  // and the derived banks are not used.
  const bool velocites = !coucheMode && EchantillonsVelocite(ins);
  int32_t demarrees = 0;
  for (int32_t couche = 0; couche < 4; ++couche) {
    int32_t zone = -1;
    for (int32_t t = 0; t < zonesCherchees; ++t) {
      const EnteteSonSynthe* e = EnteteSon(sons.travail[t]);
      if (e == nullptr || sons.modele.zones[t].Layer != couche) continue;
      // The first fitting zone wins, so zones must stand in rising order of top note. With tops
      // 48, 72 and 0, note 60 takes the second zone and note 90 the third, as a top below 1 means
      // no limit.
      if (e->noteHaute < 1 || e->noteHaute >= note) {
        zone = t;
        break;
      }
    }
    // Layers are expected without gaps: the first one that has no zone for this note ends the
    // search.
    if (zone < 0) break;
    int32_t v = velocite;
    if (coucheMode) {
      // The fourteen layer settings are read as one array that begins at Layer1MaxInputValue, so
      // these fields must stay adjacent and in the order VelociteCouche unpacks.
      v = VelociteCouche(reinterpret_cast<const int8_t*>(&sons.Layer1MaxInputValue), couche, velocite);
      if (v < 0) continue;
    }
    VoixSynthe* voix = ChoisitVoix(static_cast<int16_t>(ins->indexSlot), ins->GroupeExclusif);
    if (voix == nullptr) break;
    // The click offset is the one value carried over from the voice's former use; the rest is
    // wiped.
    const int32_t clic = voix->decalageClic;
    std::memset(voix, 0, sizeof(VoixSynthe));
    voix->decalageClic = clic;
    const ZoneTemplate& z = sons.modele.zones[zone];
    Handle echantillon = sons.travail[zone];
    const EnteteSonSynthe* e = EnteteSon(echantillon);
    // The header's frame count is limited by what the block holds, at 2 bytes a frame after 22
    // bytes of header: a block of 2022 bytes allows 1000 frames even if the header says 1200.
    const int32_t trames = std::max<int32_t>(0, std::min<int32_t>(int32_t{e->nbTrames}, (IxelGetHandleSize(echantillon) - 22) / 2));
    voix->proprietaire = ins->indexSlot;
    voix->instrument = ins;
    voix->instrumentId = static_cast<int16_t>(ins->indexSlot);
    voix->indexPortee = indexPortee;
    voix->evenement = evenement;
    voix->cle = static_cast<int16_t>(cle);
    voix->note = static_cast<uint16_t>(note);
    voix->noteDepart = static_cast<int16_t>(note);
    // The field couche receives the zone index, not the layer number; ContinueNoteSynthe uses it
    // to find the zone again.
    voix->couche = static_cast<int16_t>(zone);
    voix->echantillonPrincipal = echantillon;
    voix->gain = static_cast<int16_t>(std::clamp(
        GainVelocite(v, V, ins->IsCourbeVelocite != 0 && !coucheMode, ins->CourbeVelocite, ins->EchelleGain), 0, 32767));
    voix->groupeExclusif = ins->GroupeExclusif;
    voix->molette = ins->Molette * 256;
    voix->poidsFondu = 256;
    if (velocites) {
      int32_t banque = 0;
      const int32_t poids = PoidsFonduVelocite(v, sons.InputVelocityFiltering, sons.MinVelocityFiltering,
                                               sons.MaxVelocityFiltering, &banque);
      Handle second = banque > 0 ? sons.derives[banque - 1][zone] : nullptr;
      // One position and one end serve both samples, so a second sample shorter than the main one
      // is left out and the main one plays alone.
      if (second != nullptr && EnteteSon(second) != nullptr && EnteteSon(second)->nbTrames >= trames) {
        voix->echantillonSecond = second;
        voix->poidsFondu = static_cast<int16_t>(poids);
      }
    }
    voix->pasBase = voix->pas = CalculePasVoix(e->rate, note - e->noteRacine, 0);
    // The loop end packs two values: the low 24 bits are the frame, the top 8 a fraction of a
    // frame. 0x80000400 means frame 1024 and a fraction stored as 0x8000, one half.
    const int32_t debutBoucle = e->debutBoucle, finBoucle = e->finBoucle & 0x00FFFFFF;
    // A loop is used only if it starts at 0 or later, is not empty and ends within the sample;
    // otherwise the sample plays once through.
    const bool boucle = debutBoucle != finBoucle && finBoucle <= trames && debutBoucle >= 0 && debutBoucle < finBoucle;
    if (!boucle) {
      // Read limits are byte offsets at 2 bytes a frame: 1000 frames without a loop end at 1998,
      // the last frame.
      voix->finLecture = std::max(0, trames * 2 - 2);
      voix->longueurBoucle = 0;
    } else {
      voix->finLecture = finBoucle * 2;
      voix->longueurBoucle = (finBoucle - debutBoucle) * 2;
      voix->fractionBoucle = static_cast<uint16_t>((static_cast<uint32_t>(e->finBoucle) >> 24) << 8);
    }
    voix->garderBoucle = z.IsInfiniteLoop != 0;
    // The attack skip of a short note.
    if (z.AttackSize > 0 && z.AttackSize < trames && voix->pas > 0 && R > 0) {
      // The attack's length is converted to playing time. A note shorter than that starts part way
      // in, so that it still reaches the attack's end: with 4410 frames at normal pitch and 44100
      // Hz, the attack lasts 100 ms, and a 40 ms note skips 4410 - 1764 = 2646 frames, byte
      // position 5292.
      const int64_t tempsMs = TramesSortie(z.AttackSize, voix->pas) * 1000 / R;
      if (dureeMs < tempsMs && tempsMs > 0) {
        const int64_t saut = z.AttackSize - static_cast<int64_t>(dureeMs) * z.AttackSize / tempsMs;
        voix->position = static_cast<int32_t>(std::clamp<int64_t>(saut, 0, trames - 1)) * 2;
      }
    }
    // The value -1 means that no countdown to the loop's end runs.
    voix->blocsAvantFinBoucle = -1;
    if (boucle && !voix->garderBoucle && R > 0) {
      // The loop is left early enough for the tail to fit in the note. A 500 ms note has 100
      // blocks of 5 ms; a tail of 4400 output frames takes 20 blocks of 220, so the loop ends
      // after 80.
      const int64_t queueBlocs = TramesSortie(trames - finBoucle, voix->pas) / frames;
      voix->blocsAvantFinBoucle = static_cast<int32_t>(std::max<int64_t>(0, dureeMs / 5 - queueBlocs));
    }
    // Without panning the voice gets 0x4000, the same as a panning of 64 (64 * 256).
    voix->pan = ins->IsPanning ? static_cast<int16_t>(std::clamp(ins->Panning * 256, -32768, 32767)) : 0x4000;
    voix->heureDepart = s.horloge;
    // The start delay is in output frames and stays within one block.
    voix->attente = std::clamp(attente, 0, frames);
    // The curves read the voice's gain and staff index, so both must be set by now.
    PrepareCourbesVoix(voix, ins, z, objet, dureeMs);
    // The state is set last, once the voice's other fields are filled in.
    voix->etat = kVoixJoue;
    ++demarrees;
  }
  return demarrees;
}

// Hands the voices of a tie's first note over to the note that continues it and returns how many
// it found. Sample position and level are kept; pitch, envelopes and the loop countdown are set
// for the new note.
int32_t ContinueNoteSynthe(const void* premier, const void* evenement, int32_t cle, int32_t note, int32_t dureeMs,
                           const ReglagesEnveloppeNote* objet) {
  EtatSynthe& s = GetEtatSynthe();
  int32_t portees = 0;
  for (int32_t i = 0; premier != nullptr && i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i) {
    VoixSynthe& v = s.tableVoix[i];
    if (v.etat != kVoixJoue || v.proprietaire == -1 || v.evenement != premier || v.instrument == nullptr) continue;
    const auto* ins = static_cast<const InstrumentRecord*>(v.instrument);
    const EnteteSonSynthe* e = EnteteSon(v.echantillonPrincipal);
    if (e == nullptr) continue;
    // The voice now belongs to the continuing event, so that event's note-off will find it, and so
    // will a further tie that starts from it.
    v.evenement = evenement;
    v.cle = static_cast<int16_t>(cle);
    v.note = static_cast<uint16_t>(std::clamp(note, 0, 127));
    v.pasBase = v.pas = CalculePasVoix(e->rate, v.note - e->noteRacine, 0);
    v.heureDepart = s.horloge;
    // The envelopes start again for the new length; the voice sounds on at its level.
    const int16_t volume = v.volume, precedent = v.volumePrecedent;
    const ZoneTemplate& z = ins->sons.modele.zones[std::clamp<int32_t>(v.couche, 0, kZonesSonsMax - 1)];
    PrepareCourbesVoix(&v, ins, z, objet, dureeMs);
    // PrepareCourbesVoix set the volume of a fresh attack; the saved levels go back so that the
    // sound does not jump.
    v.volume = volume;
    v.volumePrecedent = precedent;
    // A loop kept for the first note's length is kept for the continuation's.
    if (v.blocsAvantFinBoucle >= 0) {
      const int32_t nb = e->nbTrames, trames = nb > 0 ? nb : 0, fin = e->finBoucle & 0x00FFFFFF;
      const int32_t frames = s.reglages.tramesParBloc > 0 ? s.reglages.tramesParBloc : 220;
      const int64_t queueBlocs = TramesSortie(std::max(0, trames - fin), v.pas) / frames;
      // The countdown is computed as at the start of a note, but from the new length and the new
      // step.
      v.blocsAvantFinBoucle = static_cast<int32_t>(std::max<int64_t>(0, dureeMs / 5 - queueBlocs));
    }
    ++portees;
  }
  return portees;
}

// Finds the event at which the tie ending on ev begins, possibly on another staff; null when there
// is none.
const EvenementRecord* PremierEvenementLiaison(PorteeHandle staff, const EvenementRecord* ev) {
  if (staff == nullptr || ev == nullptr) return nullptr;
  const EvenementRecord* evts = EvenementsPortee(staff);
  // The event must lie inside the staff's event array, since its index is obtained by subtracting
  // pointers.
  if (evts == nullptr || ev < evts || ev >= evts + (*staff)->eventCount) return nullptr;
  PorteeHandle autre = nullptr;
  const int32_t id = GetLiaisonFin(staff, static_cast<int32_t>(ev - evts), &autre, JeuLiaisons);
  if (id == 0) return nullptr;
  // No other staff given means that the tie begins on this one.
  PorteeHandle debut = autre != nullptr ? autre : staff;
  const int32_t premier = ChercheLiaisonDebut(debut, id, staff, JeuLiaisons);
  const EvenementRecord* evDebut = EvenementsPortee(debut);
  if (premier < 0 || evDebut == nullptr || premier >= (*debut)->eventCount) return nullptr;
  const ObjetPortee* o = GetObjetSymbole(debut, premier);
  // Only a link of type 2 lets the sound run on; for any other kind the note is struck anew.
  return o != nullptr && o->liaison.typeLien == 2 ? &evDebut[premier] : nullptr;
}

// Least form: the staff object record carries no envelope, pitch, vibrato or tremolo settings: a
//   note plays its zone's envelope and the instrument's vibrato and tremolo.
bool ReglagesEnveloppeObjet(PorteeHandle, const EvenementRecord*, ReglagesEnveloppeNote*) { return false; }

void RelacheNoteSynthe(const void* evenement, int32_t cle) {
  EtatSynthe& s = GetEtatSynthe();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i) {
    VoixSynthe& v = s.tableVoix[i];
    if (v.etat == kVoixLibre || v.etat >= kVoixRelachee || v.proprietaire == -1 || v.evenement != evenement) continue;
    // A key with bit 0x8000 set releases the event's voices whatever their key; otherwise the key
    // must match the one given at the start.
    if (!(cle & 0x8000) && v.cle != static_cast<int16_t>(cle)) continue;
    RelacheVoix(&v);
  }
}

namespace {

bool ChargeSonSynthe(PorteeHandle, PorteeRecord* bloc, EvenementRecord*, int32_t) {
  if (bloc == nullptr || bloc->instrument == nullptr) return false;
  // Here a missing sound base is reported to the user; the preview makes the same call with no
  // alert.
  return ChargeSonInstrument(bloc->score, bloc->instrument, true);
}

// Least form: the instrument record carries no velocity curve, gain scale, exclusive group,
//   pitch-wheel value or pedal value: the gain is the plain velocity gain, no group is exclusive
//   and the pedal starts up; the note's attached staff object (envelope, pitch, vibrato and tremolo
//   settings) and the tied continuation are not used.
void JoueNoteSynthe(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* ev, int32_t cle, int16_t hauteur,
                    int16_t velocite, uint8_t nouvelle, int32_t dureeMs) {
  if (bloc == nullptr || bloc->instrument == nullptr || ev == nullptr || ev->pitch < 0) return;
  InstrumentRecord* ins = bloc->instrument;
  // A negative height stands for the event's own sounding pitch, and a negative velocity below for
  // the event's own velocity.
  const int32_t pitch = (hauteur & 0x8000) ? HauteurSonnee(*ev) : hauteur;
  // A drum plays its one fixed note, untouched by either transposition.
  const int32_t note = ins->batterie ? ins->noteBatterie : pitch + ins->transposition + GetTranspositionJeu();
  int32_t v = (velocite & 0x8000) ? ev->velocity : velocite;
  v = VelociteInstrument(ins, note, v);
  ReglagesEnveloppeNote objet{};
  const bool avecObjet = staff != nullptr && ReglagesEnveloppeObjet(staff, ev, &objet);
  // A tie's continuation carries the sounding voices of its first note.
  if (staff != nullptr && !nouvelle) {
    // A note that continues a tie adopts the voices already sounding and starts none of its own.
    if (const EvenementRecord* premier = PremierEvenementLiaison(staff, ev)) {
      ContinueNoteSynthe(premier, ev, cle, note, dureeMs, avecObjet ? &objet : nullptr);
      return;
    }
  }
  const int32_t frames = GetEtatSynthe().reglages.tramesParBloc;
  // The note's place in the block is a fraction: 0.25 of a block of 220 frames delays the start by
  // 55 frames.
  const int32_t attente = static_cast<int32_t>(std::lround(GetEtatLecture().placeNoteBloc.load() * frames));
  DemarreNoteSynthe(ins, staff != nullptr ? bloc->index : -1, ev, cle, note, v, dureeMs, avecObjet ? &objet : nullptr,
                    attente);
}

void ArreteNoteSynthe(PorteeHandle staff, PorteeRecord*, EvenementRecord* ev, int32_t cle, uint8_t force, int32_t) {
  EtatSynthe& s = GetEtatSynthe();
  // Without a staff, or when forced, every owned voice is cut at once, whatever its staff or
  // event. Clearing the instrument keeps later searches by instrument from matching these voices.
  if (staff == nullptr || force) {
    for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i) {
      VoixSynthe& v = s.tableVoix[i];
      if (v.proprietaire == -1) continue;
      v.instrument = nullptr;
      v.indexPortee = -1;
      v.etat = kVoixLibre;
    }
    return;
  }
  // The ordinary stop goes through the release phase instead of cutting the sound.
  if (ev != nullptr && ev->pitch >= 0) RelacheNoteSynthe(ev, cle);
}

bool FinPasSynthe(PorteeHandle, PorteeRecord*) { return true; }

bool FermeSortieSynthe(PorteeHandle, PorteeRecord* bloc) {
  if (bloc == nullptr || bloc->instrument == nullptr) return true;
  InstrumentRecord* ins = bloc->instrument;
  EtatSynthe& s = GetEtatSynthe();
  // The voices read from the handles disposed of below, so they are freed first, and under the
  // lock.
  VerrouilleSon();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i)
    if (s.tableVoix[i].etat != kVoixLibre && s.tableVoix[i].instrument == ins) s.tableVoix[i].etat = kVoixLibre;
  DeverrouilleSon();
  // The user's own samples stay with the instrument. Bank samples are dropped and the prepared
  // number cleared, so the next open loads them again.
  if (!ins->sons.IsCustomDigitalSounds) {
    for (int32_t z = 0; z < kZonesSonsMax; ++z) {
      ins->sons.travail[z] = IxelDisposeHandle(ins->sons.travail[z]);
      ins->sons.derives[0][z] = IxelDisposeHandle(ins->sons.derives[0][z]);
      ins->sons.derives[1][z] = IxelDisposeHandle(ins->sons.derives[1][z]);
    }
    ins->sonPrepare = 0;
  }
  return true;
}

void PedaleSynthe(PorteeHandle, PorteeRecord* bloc, int16_t pourcent) {
  if (bloc == nullptr || bloc->instrument == nullptr) return;
  const InstrumentRecord* ins = bloc->instrument;
  const int32_t n = std::clamp<int32_t>(pourcent, 0, 100);
  EtatSynthe& s = GetEtatSynthe();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i) {
    VoixSynthe& v = s.tableVoix[i];
    if (v.instrument != ins || v.etat == kVoixLibre) continue;
    // A raised pedal reaches released voices too, letting them die away. A pressed pedal changes
    // only voices still playing, so it does not catch notes already let go.
    if (n == 0)
      FixePointPedale(&v.envVolume, v.pedaleHaut);
    else if (v.etat == kVoixJoue)
      FixePointPedale(&v.envVolume, ((100 - n) * v.pedaleHaut + n * v.pedaleBas) / 100);
  }
}

void RienReserveSynthe(PorteeHandle, PorteeRecord*) {}

}  // namespace

// An output that a preview opened for itself is closed before a score opens its own, unless a
// preview voice is in use.
bool OuvreSortieDigitPartition(PartitionHandle score) {
  // A play opens the output for its score: one the preview opened for itself is closed first.
  if (score != nullptr && GetEtatSynthe().apercuPossedeSortie && GetEtatSynthe().voixApercu == nullptr) {
    GetEtatSynthe().apercuPossedeSortie = false;
    ArreteSortieSonDirect(true);
  }
  return InitDigitalOutput(score, GetReglagesOuverture());
}

// With a null staff record this only opens the output and fills no slot.
bool OuvreSortieSynthe(PorteeRecord* bloc) {
  PartitionHandle score = bloc != nullptr ? bloc->score : nullptr;
  if (bloc != nullptr && score == nullptr && GetEtatSynthe().apercuPossedeSortie &&
      GetEtatSynthe().voixApercu == nullptr) {
    GetEtatSynthe().apercuPossedeSortie = false;
    ArreteSortieSonDirect(true);
  }
  // Set before the output opens, and cleared when there is no staff record.
  SetInstrumentApercu(bloc != nullptr ? bloc->instrument : nullptr);
  if (!OuvreSortieDigitPartition(score)) {
    // Without the device the staff plays on silently: the play's clock and cursor go on.
    return bloc != nullptr && IsEchecPeripheriqueSortie() && InstalleSortieMuette(bloc);
  }
  // A play opened the output: the previews may try it again.
  if (bloc != nullptr) OublieEchecSortieEcoute();
  if (bloc == nullptr) return true;
  SetSlotSortie(bloc, kSlotOuvre, &ChargeSonSynthe);
  SetSlotSortie(bloc, kSlotJoueNote, &JoueNoteSynthe);
  SetSlotSortie(bloc, kSlotArreteNote, &ArreteNoteSynthe);
  SetSlotSortie(bloc, kSlotFinPas, &FinPasSynthe);
  SetSlotSortie(bloc, kSlotFerme, &FermeSortieSynthe);
  // This back end has no work to do at each step, so the slot stays empty.
  bloc->sortieSon.ops[kSlotParPas] = nullptr;
  SetSlotSortie(bloc, kSlotPedale, &PedaleSynthe);
  SetSlotSortie(bloc, 7, &RienReserveSynthe);
  SetSlotSortie(bloc, 8, &RienReserveSynthe);
  return true;
}

// Probes each format again at every call and returns how many can be played; VerifieFormatDigit
// relies on the stored answers.
int32_t FormatsDigitDisponibles() {
  int32_t n = 0;
  for (int32_t i = 0; i < 12; ++i) {
    gBackEnd.disponibles[i] = EstFormatSimple(kFormats[i].code);
    n += gBackEnd.disponibles[i] ? 1 : 0;
  }
  gBackEnd.formatsTestes = true;
  return n;
}

// Returns true when the wanted format is available. Otherwise it returns false and writes the
// first available format into the arguments, so 48000 Hz stereo at 16 bits becomes 44100 Hz if the
// device has it. With no format at all the arguments stay as they were.
bool VerifieFormatDigit(int32_t* rate, int32_t* bits, int32_t* stereo) {
  if (rate == nullptr || bits == nullptr || stereo == nullptr) return false;
  if (!gBackEnd.formatsTestes) FormatsDigitDisponibles();
  const int32_t code = CodeFormat(*rate, *bits, *stereo);
  for (int32_t i = 0; i < 12; ++i)
    if (gBackEnd.disponibles[i] && kFormats[i].code == code) return true;
  for (int32_t i = 0; i < 12; ++i) {
    if (!gBackEnd.disponibles[i]) continue;
    *rate = kFormats[i].rate;
    *bits = kFormats[i].bits;
    *stereo = kFormats[i].canaux == 2 ? 1 : 0;
    return false;
  }
  return false;
}

// Settles for the best format that gives at least voix voices, giving things up in this order:
// stereo, then quality, then sample rate. The result goes into the shared settings; false means no
// format, or too few voices even then.
bool ChoisitReglagesDigit(int32_t rate, int32_t bits, int32_t voix) {
  ReglagesDigit* r = GetReglagesDigit();
  int32_t stereo = 1;
  uint32_t qualite = 1;
  // Estimates how many voices the current choice can carry. At 44100 Hz in stereo, 1152 / 6 = 192,
  // cut to 128 by the quality setting; mono gives 256. A request for 200 voices therefore ends in
  // mono with quality kept.
  auto places = [&]() {
    int32_t n = 2304 / (stereo ? 2 : 1);
    if (rate == 48000) n /= 8;
    if (rate == 22050) n /= 3;
    if (rate == 44100) n /= 6;
    if (rate == 96000) n /= 16;
    if (qualite) n = (n * 2 + 2) / 3;
    return n;
  };
  // A false answer from the check may just mean that the format was replaced, so the count of
  // available formats decides whether to give up.
  if (!VerifieFormatDigit(&rate, &bits, &stereo) && FormatsDigitDisponibles() == 0) return false;
  int32_t n = places();
  if (stereo && n < voix) {
    stereo = 0;
    n = places();
  }
  if (n < voix) {
    qualite = 0;
    n = places();
  }
  while (n < voix && rate > 11025) {
    rate = rate > 22050 ? 22050 : 11025;
    n = places();
  }
  // The reduced format may itself be missing; the check then puts another in its place, and the
  // voices are counted again for that one.
  if (!VerifieFormatDigit(&rate, &bits, &stereo)) {
    if (FormatsDigitDisponibles() == 0) return false;
    n = places();
  }
  // The rate is stored in 16.16 fixed point: 44100 is held as 44100 * 65536.
  r->sampleRate = static_cast<uint32_t>(rate) << 16;
  r->bits = static_cast<int16_t>(bits);
  r->stereo = static_cast<uint8_t>(stereo);
  r->SpeakerMask = GetMasqueHautParleursDefaut(stereo != 0);
  r->Qualite = qualite;
  r->DeltaTime = 0;
  CompteCanauxHautParleurs(r);
  // At most 64 voices are set, however many the estimate allows.
  r->NbVoix = static_cast<int16_t>(n > 64 ? 64 : n);
  CalculeFormatSortie(r);
  return n > 64 || n >= voix;
}

namespace {

// The note preview on the synthesizer: its own copy of the instrument, loaded once per sound.
// What an open of the output depends on: the device and the settings the user sets.
struct EmpreinteSortie {
  char peripherique[1100];
  uint32_t sampleRate, SpeakerMask, Qualite;
  int16_t bits, NbVoix, NbTampons, TailleTampons;
  uint8_t stereo;
  bool operator==(const EmpreinteSortie&) const = default;
};

EmpreinteSortie EmpreinteActuelle() {
  // The whole name buffer takes part in the comparison, so it starts as zeros; leftover bytes
  // after the name would make equal devices differ.
  EmpreinteSortie e{};
  NomSortieDigit(e.peripherique, sizeof e.peripherique);
  const ReglagesDigit* r = GetReglagesDigit();
  e.sampleRate = r->sampleRate;
  e.SpeakerMask = r->SpeakerMask;
  e.Qualite = r->Qualite;
  e.bits = r->bits;
  e.NbVoix = r->NbVoix;
  e.NbTampons = r->NbTampons;
  e.TailleTampons = r->TailleTampons;
  e.stereo = r->stereo;
  return e;
}

// The output failure last told: the same device and settings fail silently for the rest of
// the run; an open that works lets the next failure be told.
struct EchecSignale {
  bool fait = false;
  EmpreinteSortie empreinte{};
};
EchecSignale gEchecSignale;

struct EcouteSynthe {
  // The copy is owned here and freed with its samples.
  InstrumentRecord* copie = nullptr;
  // This one is borrowed from the caller of the attach and must stay valid until the preview
  // opens.
  const InstrumentRecord* demande = nullptr;
  bool charge = false;
  // The output failed to open for a preview: the next previews stay silent (and show no
  // alert) until these settings change or a play opens the output.
  bool echecSortie = false;
  EmpreinteSortie echec{};
};
EcouteSynthe gEcouteSynthe;

void LibereCopieEcoute() {
  if (gEcouteSynthe.copie != nullptr) {
    // The samples go before the record, since the record holds their handles.
    LibereBanquesEchantillons(gEcouteSynthe.copie);
    IxelDisposePtr(reinterpret_cast<Ptr>(gEcouteSynthe.copie));
  }
  gEcouteSynthe = EcouteSynthe{};
}
[[maybe_unused]] const bool kEcouteSyntheReset = RegisterStateReset(StateLayer::kEngine, LibereCopieEcoute);

void OuvreEcouteSynthe(PorteeHandle staff, const EvenementRecord*, int16_t) {
  const InstrumentRecord* ins = gEcouteSynthe.demande;
  if (ins == nullptr) return;
  InstrumentRecord* c = gEcouteSynthe.copie;
  // The loaded copy is used again while the sound number and the kind of samples stay the same.
  if (c == nullptr || !gEcouteSynthe.charge || c->numero != ins->numero ||
      c->sons.IsCustomDigitalSounds != ins->sons.IsCustomDigitalSounds) {
    if (c == nullptr)
      c = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("sdbE")));
    if (c == nullptr) return;
    // Voices may still be playing from the old copy, so they are freed before its samples and
    // record are overwritten.
    VerrouilleSon();
    for (int32_t i = 0; i < GetEtatSynthe().nbVoixAllouees && GetEtatSynthe().tableVoix != nullptr; ++i)
      if (GetEtatSynthe().tableVoix[i].instrument == c) GetEtatSynthe().tableVoix[i].etat = kVoixLibre;
    DeverrouilleSon();
    LibereBanquesEchantillons(c);
    std::memcpy(c, ins, sizeof(InstrumentRecord));
    // The plain copy duplicated pointers that belong to the original. This one is cleared, and the
    // loop below replaces all the sample handles, so freeing the copy later cannot free the
    // original's samples.
    c->son = nullptr;
    // The copy holds samples of its own: the user's samples are duplicated, the bank's loaded.
    for (int32_t z = 0; z < kZonesSonsMax; ++z) {
      Handle brut = ins->sons.IsCustomDigitalSounds ? ins->sons.echantillons[z] : nullptr;
      c->sons.echantillons[z] = brut != nullptr ? IxelHandToHand(brut, FourCC("T020")) : nullptr;
      c->sons.travail[z] = nullptr;
      c->sons.derives[0][z] = c->sons.derives[1][z] = nullptr;
    }
    // Without this the copied number could make the copy pass for loaded although its samples are
    // gone.
    c->sonPrepare = 0;
    gEcouteSynthe.copie = c;
    // A preview without the sound base stays silent: the play's open tells it.
    gEcouteSynthe.charge = ChargeSonInstrument(staff != nullptr ? (*staff)->score : nullptr, c, false);
  }
  EtatSynthe& s = GetEtatSynthe();
  if (!gEcouteSynthe.charge) return;
  // An output that is already open is shared as it is. Only one opened here is marked as the
  // preview's, which lets a later play close it.
  if (!s.sortieInitialisee) {
    // The same device with the same settings has already failed, so no new attempt is made.
    if (gEcouteSynthe.echecSortie && gEcouteSynthe.echec == EmpreinteActuelle()) return;
    gEcouteSynthe.echecSortie = false;
    if (!InitDigitalOutput(nullptr, GetReglagesOuverture())) {
      gEcouteSynthe.echecSortie = true;
      gEcouteSynthe.echec = EmpreinteActuelle();
      return;
    }
    s.apercuPossedeSortie = true;
  }
  if (!s.sortieDemarree) DemarreSortieDigit();
}

void NoteOnEcouteSynthe(PorteeHandle, const EvenementRecord* symbole, int16_t hauteur, uint8_t, uint8_t, float ms,
                        int32_t, uint8_t) {
  InstrumentRecord* ins = gEcouteSynthe.copie;
  if (ins == nullptr || !gEcouteSynthe.charge || symbole == nullptr) return;
  const int32_t note = ins->batterie ? ins->noteBatterie : hauteur + ins->transposition;
  const int32_t v = VelociteInstrument(ins, note, symbole->velocity);
  VerrouilleSon();
  // The untransposed height serves as the key, because the note-off passes that same height. The
  // staff index is -1, as a preview belongs to no staff.
  DemarreNoteSynthe(ins, -1, symbole, hauteur, note, v, static_cast<int32_t>(ms));
  DeverrouilleSon();
}

void NoteOffEcouteSynthe(PorteeHandle, const EvenementRecord* symbole, int16_t hauteur, int16_t) {
  VerrouilleSon();
  RelacheNoteSynthe(symbole, hauteur);
  DeverrouilleSon();
}

// Nothing is freed: the copy stays loaded for the next preview of the same sound.
void LibereEcouteSynthe(PorteeHandle, OSType) {}

bool AttacheEcouteSynthe(const InstrumentRecord* instrument, SortieEcoute* out) {
  if (instrument == nullptr || out == nullptr) return false;
  const OSType s = instrument->source;
  // These three sources play on the synthesizer; any other is passed to the MIDI preview, which
  // decides whether it can serve.
  if (s != FourCC("exmo") && s != FourCC("vors") && s != FourCC("obsn")) return AttacheEcouteMidi(instrument, out);
  // Only the pointer is noted here; the copying and loading wait until the preview opens.
  gEcouteSynthe.demande = instrument;
  *out = SortieEcoute{};
  out->ouvre = OuvreEcouteSynthe;
  out->noteOn = NoteOnEcouteSynthe;
  out->noteOff = NoteOffEcouteSynthe;
  out->libere = LibereEcouteSynthe;
  return true;
}

}  // namespace

void InstalleEcouteSynthe() { SetAttacheSortieEcoute(AttacheEcouteSynthe); }

void OublieEchecSortieEcoute() { gEcouteSynthe.echecSortie = false; }

// Asking counts as telling: a true answer records the present device and settings, so the next
// call answers false until one of them changes or the record is cleared.
bool EchecSortieASignaler() {
  const EmpreinteSortie e = EmpreinteActuelle();
  if (gEchecSignale.fait && gEchecSignale.empreinte == e) return false;
  gEchecSignale.fait = true;
  gEchecSignale.empreinte = e;
  return true;
}

void OublieEchecSortieSignale() { gEchecSignale = EchecSignale{}; }
namespace {
[[maybe_unused]] const bool kEchecSignaleReset = RegisterStateReset(StateLayer::kEngine, OublieEchecSortieSignale);
}  // namespace

void ActualiseEchantillonsTraites(InstrumentRecord* ins, bool force) {
  if (ins == nullptr) return;
  EtatSynthe& s = GetEtatSynthe();
  // Voices on this instrument are stopped first, because the samples they may be reading are about
  // to be rebuilt.
  VerrouilleSon();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i)
    if (s.tableVoix[i].etat != kVoixLibre && s.tableVoix[i].instrument == ins) s.tableVoix[i].etat = kVoixLibre;
  DeverrouilleSon();
  PrepareEchantillonsFiltres(ins, force);
}

// Puts a new raw sample in a zone and returns the old one, which the caller must then free. A null
// fresh leaves the raw sample alone, discards the copies made from it and returns null.
Handle RemplaceEchantillonStocke(InstrumentRecord* ins, int32_t zone, Handle fresh) {
  if (ins == nullptr || zone < 0 || zone >= kZonesSonsMax) return nullptr;
  SonsNumeriques& sons = ins->sons;
  const bool copies = sons.travail[zone] != nullptr || EchantillonsVelocite(ins);
  if (fresh == nullptr && !copies) return nullptr;
  Handle ancien = nullptr;
  Handle travail = nullptr;
  // The derived banks of all zones are discarded, not just this zone's. Handles are taken out
  // under the lock and freed after it, so the lock is held briefly.
  Handle derives[2][kZonesSonsMax];
  EtatSynthe& s = GetEtatSynthe();
  VerrouilleSon();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i)
    if (s.tableVoix[i].etat != kVoixLibre && s.tableVoix[i].instrument == ins) s.tableVoix[i].etat = kVoixLibre;
  if (fresh != nullptr) {
    ancien = sons.echantillons[zone];
    sons.echantillons[zone] = fresh;
  }
  travail = sons.travail[zone];
  sons.travail[zone] = nullptr;
  std::memcpy(derives, sons.derives, sizeof derives);
  std::memset(sons.derives, 0, sizeof sons.derives);
  DeverrouilleSon();
  IxelDisposeHandle(travail);
  for (Handle* banque : derives)
    for (int32_t z = 0; z < kZonesSonsMax; ++z) IxelDisposeHandle(banque[z]);
  // The filtered copies' cache holds the old samples.
  if (copies) ins->numeroCache = 0;
  return ancien;
}

// Removes a zone and closes the gap in the four sample banks and the settings, which must stay in
// step because one index serves them all.
void SupprimeZoneInstrument(InstrumentRecord* ins, int32_t zone) {
  if (ins == nullptr) return;
  SonsNumeriques& sons = ins->sons;
  const int32_t n = std::clamp<int32_t>(sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  if (zone < 0 || zone >= n) return;
  Handle* banques[4] = {sons.echantillons, sons.travail, sons.derives[0], sons.derives[1]};
  Handle liberes[4];
  EtatSynthe& s = GetEtatSynthe();
  VerrouilleSon();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i)
    if (s.tableVoix[i].etat != kVoixLibre && s.tableVoix[i].instrument == ins) s.tableVoix[i].etat = kVoixLibre;
  for (int b = 0; b < 4; ++b) {
    liberes[b] = banques[b][zone];
    // With 4 zones and zone 1 removed, entries 2 and 3 move down and the freed last slot, 3, is
    // cleared.
    std::memmove(banques[b] + zone, banques[b] + zone + 1, sizeof(Handle) * static_cast<size_t>(n - zone - 1));
    banques[b][n - 1] = nullptr;
  }
  std::memmove(sons.modele.zones + zone, sons.modele.zones + zone + 1, sizeof(ZoneTemplate) * static_cast<size_t>(n - zone - 1));
  sons.modele.zones[n - 1] = ZoneTemplateVide();
  sons.modele.NumberOfDigitalSounds = static_cast<int16_t>(n - 1);
  DeverrouilleSon();
  for (Handle h : liberes) IxelDisposeHandle(h);
  // The removed zone may have held the last derived sample, so its own handle is tested as well as
  // those that remain.
  if (EchantillonsVelocite(ins) || liberes[2] != nullptr) ins->numeroCache = 0;
}

// On success the instrument takes over the sample; on false it stays with the caller. A zone equal
// to the count appends.
bool InsereZoneInstrument(InstrumentRecord* ins, int32_t zone, Handle sample, const ZoneTemplate& settings) {
  if (ins == nullptr) return false;
  SonsNumeriques& sons = ins->sons;
  const int32_t n = std::clamp<int32_t>(sons.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  // The last zone slot is kept empty: the count can reach kZonesSonsMax - 1 but no more.
  if (n >= kZonesSonsMax - 1 || zone < 0 || zone > n) return false;
  Handle* banques[4] = {sons.echantillons, sons.travail, sons.derives[0], sons.derives[1]};
  EtatSynthe& s = GetEtatSynthe();
  VerrouilleSon();
  for (int32_t i = 0; i < s.nbVoixAllouees && s.tableVoix != nullptr; ++i)
    if (s.tableVoix[i].etat != kVoixLibre && s.tableVoix[i].instrument == ins) s.tableVoix[i].etat = kVoixLibre;
  for (Handle* banque : banques) {
    std::memmove(banque + zone + 1, banque + zone, sizeof(Handle) * static_cast<size_t>(n - zone));
    // The new zone has no working or derived copy yet; ConvertitBruts makes the working one at the
    // next load.
    banque[zone] = nullptr;
  }
  sons.echantillons[zone] = sample;
  std::memmove(sons.modele.zones + zone + 1, sons.modele.zones + zone, sizeof(ZoneTemplate) * static_cast<size_t>(n - zone));
  sons.modele.zones[zone] = settings;
  sons.modele.NumberOfDigitalSounds = static_cast<int16_t>(n + 1);
  DeverrouilleSon();
  return true;
}

void TrieZonesInstrument(InstrumentRecord* ins) {
  if (ins == nullptr) return;
  // Working and derived copies are dropped for each zone before the sort, so that none is left
  // under the index of another zone.
  for (int32_t z = 0; z < kZonesSonsMax; ++z) IxelDisposeHandle(RemplaceEchantillonStocke(ins, z, nullptr));
  VerrouilleSon();
  TrieEchantillonsInstrument(ins);
  DeverrouilleSon();
}
