/*
 * Holds the single synth state and manages its settings and memory. CalculeFormatSortie turns the
 * raw settings into block, period and channel layouts; OuvreSynthe copies such settings in and
 * prepares the mix buffers, while AlloueTableVoix provides the voices separately. FermeSynthe
 * releases everything the state owns. The format getters read the settings they are given, or the
 * current ones when passed null.
 */
#include "engine/synth/Synthe.h"

#include <cstring>

#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

EtatSynthe gSynthe{};

void ResetSynthe() {
  // Must come before the overwrite below, which would lose the pointers still to be freed.
  FermeSynthe();
  gSynthe = EtatSynthe{};
  gSynthe.graineAlea = 1;
}
[[maybe_unused]] const bool kSyntheReset = RegisterStateReset(StateLayer::kEngine, ResetSynthe);

int32_t BitsDuMasque(uint32_t m) {
  int32_t n = 0;
  for (int32_t b = 0; b < kPositionsHautParleurs; ++b)
    if (m & (1u << b)) ++n;
  return n;
}

}  // namespace

EtatSynthe& GetEtatSynthe() { return gSynthe; }

int32_t FrequenceDepuisCode(uint32_t code) {
  // Rates are normally 16.16 fixed point, so 44100 << 16 gives 44100. A rate too large for 16 bits
  // is held in the low 28 bits instead: 0xF0017700 gives 96000.
  if (code > 0xF0000000u) return static_cast<int32_t>(code & 0x0FFFFFFFu);
  return static_cast<int32_t>(code >> 16);
}

// Bits 0 and 1 are left and right; bit 2 is the position DisposeHautParleurs fills with the sum of
// both sides.
uint32_t GetMasqueHautParleursDefaut(bool stereo) { return stereo ? 0x3u : 0x4u; }

uint32_t GetMasqueHautParleurs(const ReglagesDigit* r) {
  const ReglagesDigit& s = r != nullptr ? *r : gSynthe.reglages;
  return GetMasqueHautParleursDefaut(s.stereo >= 1);
}

int32_t GetNbCanauxSortie(const ReglagesDigit* r) {
  const ReglagesDigit& s = r != nullptr ? *r : gSynthe.reglages;
  const int32_t n = 1 + s.stereo;
  return n > 2 ? 2 : n;
}

uint32_t GetFrequenceSortie(const ReglagesDigit* r) {
  const ReglagesDigit& s = r != nullptr ? *r : gSynthe.reglages;
  // Compares in Hz but returns a code, hence the shift of the cap.
  return FrequenceDepuisCode(s.sampleRate) > 44100 ? 44100u << 16 : s.sampleRate;
}

int32_t GetNbBitsSortie(const ReglagesDigit* r) {
  const ReglagesDigit& s = r != nullptr ? *r : gSynthe.reglages;
  return s.bits > 16 ? 16 : s.bits;
}

void CompteCanauxHautParleurs(ReglagesDigit* r) {
  if (r == nullptr) return;
  // Stores the count minus one: mask 0x3 gives 1.
  r->nbCanaux = static_cast<uint8_t>(BitsDuMasque(r->SpeakerMask) - 1);
}

bool IsQualiteSurechantillonnee(uint32_t qualite) { return qualite > 1; }
int32_t GetNbCanauxMixage() { return 2; }

// Derives the dependent fields from rate, bits, stereo and buffer settings, so it has to be run
// again after any of them changes.
void CalculeFormatSortie(ReglagesDigit* r) {
  if (r == nullptr) return;
  if (r->MasterTune == 0) r->MasterTune = 4400;
  // A block lasts about 5 ms, 1/200 s rounded down: 11025 Hz gives 55 frames. Unlisted rates get
  // 220.
  switch (FrequenceDepuisCode(r->sampleRate)) {
    case 11025: r->tramesParBloc = 55; break;
    case 22050: r->tramesParBloc = 110; break;
    case 48000: r->tramesParBloc = 240; break;
    case 96000: r->tramesParBloc = 480; break;
    default: r->tramesParBloc = 220; break;
  }
  int32_t octets = r->tramesParBloc;
  r->silence = 128;
  const int32_t bits = GetNbBitsSortie(r);
  if (bits > 8) {
    r->silence = 0;
    // 16-bit stereo at 220 frames: 220 * 16 / 8 = 440, doubled to 880 bytes per block.
    octets = octets * bits / 8;
  }
  octets *= GetNbCanauxSortie(r);
  r->octetsParBloc = static_cast<int16_t>(octets);
  const int32_t tampons = r->NbTampons > 0 ? r->NbTampons : 1;
  // TailleTampons is a total in milliseconds: 30 over 3 buffers of 5 ms blocks gives 2 blocks,
  // hence 440 frames per period. Fewer than two are never used.
  int32_t blocs = r->TailleTampons / (tampons * 5);
  if (blocs < 2) blocs = 2;
  r->blocsParPeriode = blocs;
  r->periodes = static_cast<int16_t>(tampons);
  r->framesParPeriode = blocs * r->tramesParBloc;
  r->octetsParPeriode = blocs * r->octetsParBloc;
  // The two maps are inverses, with 0xFF and -1 marking absent entries. Mono (mask 0x4) gives
  // carteCanaux[2] = 0 and positionsCanaux[0] = 2.
  std::memset(r->carteCanaux, 0xFF, sizeof(r->carteCanaux));
  const uint32_t masque = GetMasqueHautParleurs(r);
  int32_t canal = 0;
  for (int32_t b = 0; b < kPositionsHautParleurs; ++b) {
    if (!(masque & (1u << b))) continue;
    r->carteCanaux[b] = static_cast<uint8_t>(canal);
    r->positionsCanaux[canal++] = b;
  }
  for (int32_t i = canal; i < kPositionsHautParleurs; ++i) r->positionsCanaux[i] = -1;
}

ReglagesDigit ReglagesDigitDefaut() {
  ReglagesDigit r{};
  r.sampleRate = 44100u << 16;
  r.bits = 16;
  r.stereo = 1;
  r.SpeakerMask = 0x3;
  r.NbVoix = kNbVoixDefaut;
  r.Qualite = 1;
  r.FX = 1;
  r.MasterTune = 4400;
  r.BoucleSample = 0;
  r.DeltaTime = 0;
  // Three device periods of two blocks (30 ms): a note is heard as it is played. Digit.cfg may
  // ask for more.
  r.NbTampons = 3;
  r.TailleTampons = 30;
  r.OverflowVoix = 1;
  CompteCanauxHautParleurs(&r);
  CalculeFormatSortie(&r);
  return r;
}

bool AlloueTableVoix(ReglagesDigit* r) {
  if (r == nullptr) return false;
  const int32_t n = r->NbVoix > 0 ? r->NbVoix : kNbVoixDefaut;
  // A table of the right size is kept with its contents; otherwise the old one is freed first, so
  // a failed allocation leaves no voices at all.
  if (n != gSynthe.nbVoixAllouees || gSynthe.tableVoix == nullptr) {
    if (gSynthe.tableVoix != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSynthe.tableVoix));
    gSynthe.tableVoix = nullptr;
    gSynthe.voixApercu = nullptr;
    gSynthe.nbVoixAllouees = 0;
    // Sized in 64 bits so that a huge voice count is refused instead of wrapping.
    const int64_t octets = static_cast<int64_t>(sizeof(VoixSynthe)) * n;
    if (octets < 0x7FFFFFFF)
      gSynthe.tableVoix = reinterpret_cast<VoixSynthe*>(IxelNewPtrClear(static_cast<int32_t>(octets), FourCC("sdbA")));
    if (gSynthe.tableVoix != nullptr) gSynthe.nbVoixAllouees = n;
  }
  // Reports the voices really obtained, 0 after a failure, rather than the number requested.
  r->nbVoix = static_cast<int16_t>(gSynthe.nbVoixAllouees);
  gSynthe.voixEpuisees = false;
  return gSynthe.tableVoix != nullptr;
}

bool OuvreSynthe(const ReglagesDigit* r) {
  if (r == nullptr) return false;
  gSynthe.reglages = *r;
  ConstruitTablesHauteur(r->MasterTune);
  // Buffers are sized for the largest block and kept across calls, so reopening with another block
  // size needs no new allocation.
  if (gSynthe.busMaitre == nullptr)
    gSynthe.busMaitre = reinterpret_cast<int32_t*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(int32_t) * 2 * kFramesBlocMax), FourCC("FXFT")));
  if (gSynthe.tamponSortie == nullptr)
    gSynthe.tamponSortie = reinterpret_cast<int32_t*>(IxelNewPtrClear(
        static_cast<int32_t>(sizeof(int32_t) * kPositionsHautParleurs * kFramesBlocMax), FourCC("FXFO")));
  gSynthe.positionPrecedente = 0;
  return gSynthe.tablePas != nullptr && gSynthe.busMaitre != nullptr && gSynthe.tamponSortie != nullptr;
}

void FermeSynthe() {
  if (gSynthe.tableVoix != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSynthe.tableVoix));
  if (gSynthe.tablePas != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSynthe.tablePas));
  if (gSynthe.tableFine != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSynthe.tableFine));
  if (gSynthe.busMaitre != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSynthe.busMaitre));
  if (gSynthe.tamponSortie != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gSynthe.tamponSortie));
  // Clearing each pointer makes a second call free nothing and makes MixVoices output silence. The
  // settings are left in place.
  gSynthe.tableVoix = nullptr;
  gSynthe.tablePas = nullptr;
  gSynthe.tableFine = nullptr;
  gSynthe.accordTables = 0;
  gSynthe.busMaitre = nullptr;
  gSynthe.tamponSortie = nullptr;
  gSynthe.voixApercu = nullptr;
  gSynthe.nbVoixAllouees = 0;
}

Handle NouveauBlocSon(uint32_t rateCode, int8_t root, int32_t loopStart, int32_t loopEnd,
                      const int16_t* samples, int32_t count) {
  // Keeps count * 2 plus the header within int32, with 64 bytes set aside for the header.
  if (count < 0 || count > (0x7FFFFFFF - 64) / 2) return nullptr;
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EnteteSonSynthe)) + count * 2, FourCC("T020"));
  if (h == nullptr) return nullptr;
  auto* e = reinterpret_cast<EnteteSonSynthe*>(*h);
  e->bits = 16;
  e->rate = rateCode;
  e->noteRacine = root;
  e->noteHaute = 127;
  e->debutBoucle = loopStart;
  e->finBoucle = loopEnd;
  e->nbTrames = count;
  // Samples follow the header directly in the same block; without a source they stay at zero,
  // ready to be filled.
  if (samples != nullptr && count > 0)
    std::memcpy(*h + sizeof(EnteteSonSynthe), samples, static_cast<size_t>(count) * 2);
  return h;
}
