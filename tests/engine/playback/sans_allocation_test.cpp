// The timer thread's work on a played score allocates nothing: the expansion of every event of
// a score of ornaments (grace notes, trills, tremolos, runs, two-note tremolos) and the mix of
// an audio track's blocks, counted through operator new and the sanitizers' malloc hook.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Playback.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Ornements.h"
#include "engine/synth/Synthe.h"
#include "engine/audio/Flux.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "support/ScoreFixture.h"

namespace {

std::atomic<int64_t> gAllocations{0};
// Only the counting thread's allocations count (other tests' threads may still run).
thread_local bool gCompte = false;

}  // namespace

// Every malloc of a sanitizer build is seen through the sanitizers' hooks (absent elsewhere:
// operator new is counted in every build).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*)) __attribute__((weak));
namespace {
void CompteMalloc(const volatile void*, size_t) {
  if (gCompte) gAllocations.fetch_add(1);
}
void RienFree(const volatile void*) {}
}  // namespace

// The counting operator new hands out malloc blocks, which its delete frees.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (gCompte) gAllocations.fetch_add(1);
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  if (gCompte) gAllocations.fetch_add(1);
  return std::malloc(n != 0 ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Counts the allocations of f.
template <typename F>
int64_t Allocations(F f) {
  static const bool kAccroche =
      __sanitizer_install_malloc_and_free_hooks != nullptr && __sanitizer_install_malloc_and_free_hooks(CompteMalloc, RienFree) != 0;
  (void)kAccroche;
  gAllocations = 0;
  gCompte = true;
  f();
  gCompte = false;
  return gAllocations.load();
}

class SansAllocation : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(8); }
  static ObjetPortee* Objet(PorteeHandle staff, int32_t n) {
    const int16_t s = GetOuCreeObjetSymbole(staff, n);
    EXPECT_GE(s, 0);
    return GetSlotPortee(staff, s);
  }
};

TEST_F(SansAllocation, ExpandingEveryEventOfAScoreOfOrnamentsAllocatesNothing) {
  PorteeHandle staff = AddStaff({{64, 40320}, {67, 40320}, {72, 80640}, {60, 40320}, {62, 40320},
                                 {60, 80640}, {67, 80640}, {65, 161280}});
  // A grace note before the first, a tremolo on the second, a trill on the third, runs on the
  // fourth and fifth, a two-note tremolo over the sixth and seventh, a trill on the last.
  Objet(staff, 0)->GraceNoteStdPlayDuration = 32;
  ASSERT_GE(AjouteAppogiature(staff, 0, 0, 1, 2, false, -1), 0);
  Objet(staff, 1)->famille51_54 = 1;
  Objet(staff, 1)->valeur51_54 = 32;
  for (int n : {2, 7}) {
    ObjetPortee* o = Objet(staff, n);
    o->trille = 1;
    o->paramTrille[0] = 1;
    o->paramTrille[1] = 32;
    o->paramTrille[2] = 100;
    o->intervalleTrille = 2;
  }
  Objet(staff, 3)->lieIntervalle = 5;
  Objet(staff, 3)->lieTypeLien = 3;
  Objet(staff, 4)->lieIntervalle = -3;
  Objet(staff, 4)->lieTypeLien = 1;
  ASSERT_TRUE(RelieSymboles(staff, 5, staff, 6, JeuLigatures));
  ObjetPortee* o = Objet(staff, 5);
  o->ligature.marque = 1;
  o->ligature.ligaturesDebut = 2;
  o->ligature.ligaturesFin = 2;
  // The staff's own table, as the sequencer step writes it, emptied between passes.
  std::vector<EvenementRecord> evs;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n) evs.push_back(Ev(staff, n));
  int32_t ecrites = 0;
  const int64_t n = Allocations([&] {
    for (int passe = 0; passe < 20; ++passe) {
      TableNotesJouees t = TableNotesPortee(staff, passe * 1000000);
      int32_t debut = 0;
      for (int32_t e = 0; e < static_cast<int32_t>(evs.size()); ++e) {
        ExpandeEvenement(staff, &t, static_cast<int16_t>(e), &evs[static_cast<size_t>(e)], debut, true);
        debut += evs[static_cast<size_t>(e)].duration;
      }
      ecrites += *t.nombre;
      *t.nombre = 0;
    }
  });
  EXPECT_GT(ecrites, 20 * 40) << "the ornaments wrote their notes";
  // The counter sees an allocation when there is one.
  EXPECT_GE(Allocations([] { delete new int(1); }), 1);
  EXPECT_EQ(n, 0);
}

TEST_F(SansAllocation, MixingAnAudioTracksBlocksAllocatesNothing) {
  ResetEngineGlobals();
  AddStaff();
  PorteeHandle piste = AddStaff({}, TypePorteeAudio);
  (*piste)->sampleRate = 22050;  // resampled into the output's blocks
  (*piste)->sampleBits = 16;
  (*piste)->fichier.IsPlayed = 1;
  (*piste)->playbackSwitch2 = 1;
  (*piste)->volume = 127;
  (*piste)->streamNumber = CreeFlux("t", 0, 1, 22050, 16);
  ASSERT_NE((*piste)->streamNumber, 0);
  std::vector<int16_t> v(22050 * 6);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(static_cast<int32_t>(i % 2000) - 1000);
  ASSERT_EQ(WriteFluxNatifPos((*piste)->streamNumber, 0, v.data(), static_cast<int32_t>(v.size())),
            static_cast<int32_t>(v.size()));
  SetDrapeauRendu(true);
  ASSERT_TRUE(InitDigitalOutput(score, GetReglagesDigit()));
  SetPartitionJouee(score, nullptr);
  const int32_t canal = 2;
  ASSERT_NE(GetFluxAudio(canal), nullptr);
  std::vector<int32_t> out(2 * 220);
  int32_t ecrits = 0;
  int64_t n = 0;
  // Five seconds of blocks, the ring filled between them as the service does.
  for (int tour = 0; tour < 10; ++tour) {
    n += Allocations([&] {
      for (int b = 0; b < 100; ++b) {
        // The volume changes now and then: the ramp is computed in place.
        ecrits += MixeBlocFluxAudio(canal, b % 50 == 0 ? 50 : 100, 18, out.data(), 220);
      }
    });
    PrechargeFluxAudio();
  }
  SetPartitionJouee(nullptr, nullptr);
  ArreteSortieSonDirect(true);
  SetDrapeauRendu(false);
  LibereFlux((*piste)->streamNumber);
  ResetEngineGlobals();
  EXPECT_GT(ecrits, 900) << "the track played";
  EXPECT_EQ(n, 0);
}

}  // namespace
