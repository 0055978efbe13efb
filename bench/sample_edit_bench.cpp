// Sample editing paths a musician waits on: the whole-bank import of the Debian SoundFont (one
// instrument sound file per instrument, its progress display included) beside fluidsynth
// loading the same bank; the sample editor's transforms on a 1 000 000-frame working sample and
// its waveform view's redraw.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawing/Courbes.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/samples/Echantillons.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportSoundFont.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/dialogs/samples/VueOnde.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

// Handed to posix_spawn so that the child process inherits this program's environment.
extern char** environ;

namespace {

// An offscreen 32-bit port made current for the benchmark's life, the old port put back after.
struct PortBench {
  GrafPtr avant = nullptr;
  PortRecord* port = nullptr;
  // The old port must be read before the new one is set, or the destructor would have nothing to
  // put back.
  PortBench(int16_t w, int16_t h) {
    IxelInitGraphics(nullptr, 0);
    GetPort(&avant);
    port = NewOffscreenPort(w, h, 32, 1);
    SetPort(port);
  }
  ~PortBench() {
    // Restoring comes before disposal, so the current port is never a disposed one.
    SetPort(avant);
    DisposePort(port);
  }
};

constexpr const char* kBanque = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string DossierTemporaire() {
  // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char modele[] = "/tmp/sample-edit-bench-XXXXXX";
  const char* d = mkdtemp(modele);
  return d != nullptr ? std::string(d) : std::string();
}

void BM_ImportBanqueEntiere(benchmark::State& state) {
  if (!std::filesystem::exists(kBanque)) {
    state.SkipWithError("no TimGM6mb.sf2");
    return;
  }
  const std::string racine = DossierTemporaire();
  int32_t ecrits = 0;
  for (auto _ : state) {
    // Creating the destination folder is kept out of the measured import.
    state.PauseTiming();
    const std::string dossier = racine + "/" + std::to_string(state.iterations());
    std::filesystem::create_directories(dossier);
    state.ResumeTiming();
    ecrits = ImporteBanqueSoundFontDans(kBanque, dossier.c_str());
  }
  // Reports the count returned by the last import, not a sum over the iterations.
  state.counters["files"] = ecrits;
  std::filesystem::remove_all(racine);
}
BENCHMARK(BM_ImportBanqueEntiere)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: fluidsynth loading the same bank and quitting without playing.
void BM_FluidsynthChargeBanque(benchmark::State& state) {
  if (!std::filesystem::exists(kBanque) || !std::filesystem::exists("/usr/bin/fluidsynth")) {
    state.SkipWithError("no fluidsynth or bank");
    return;
  }
  // The measured time covers starting the process, loading the bank and exiting, since each pass
  // waits for the child to end.
  for (auto _ : state) {
    std::vector<std::string> args = {"/usr/bin/fluidsynth", "-n", "-i", "-q", "-a", "file", "-F", "/dev/null",
                                     kBanque};
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay alive and unchanged until the
    // spawn returns; the null added after them ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output and error are discarded, so its messages do not mix with the
    // benchmark report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int lance = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Released before the result is tested, so the failure path frees the actions too.
    posix_spawn_file_actions_destroy(&actions);
    if (lance != 0) {
      state.SkipWithError("fluidsynth did not start");
      return;
    }
    int status = 0;
    // Waiting also reaps the child, so no finished process is left behind between passes.
    waitpid(pid, &status, 0);
  }
}
BENCHMARK(BM_FluidsynthChargeBanque)->Unit(benchmark::kMillisecond)->Iterations(3);

// The editor's transforms on a 1 000 000-frame 16-bit working sample.
void BM_TransformationsSon(benchmark::State& state) {
  constexpr int32_t n = 1000000;
  // Room for the header and two bytes per frame, 2 000 000 bytes of samples here.
  Handle h = IxelNewHandleClear(kTailleEnteteEchantillon + 2 * n, FourCC("bnch"));
  EnteteEchantillon e{};
  e.bits = 16;
  // The rate sits in the upper 16 bits, as 16.16 fixed point; 44100 shifted this way exceeds a
  // signed 32-bit integer, hence the unsigned literal.
  e.rate = 44100u << 16;
  e.valeurs[2] = n;
  std::memcpy(*h, &e, sizeof e);
  int16_t* d = reinterpret_cast<int16_t*>(*h + kTailleEnteteEchantillon);
  // A period of 100 frames is 441 Hz at this rate, and the peak of 12000 leaves headroom below the
  // 16-bit limit of 32767 for the gain.
  for (int32_t i = 0; i < n; ++i) d[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * i / 100.0));
  const RegionSon tout{0, n};
  // The sample is not refilled between passes, so each transform starts from what the one before
  // left in the handle.
  for (auto _ : state) {
    switch (state.range(0)) {
      // The gain is the reciprocal of the peak, so a peak of 0.5 would be doubled. The peak is
      // found anew on each pass and its search is part of the time.
      case 0: AmplifieSon(h, 1.0f / PicSon(h)); break;
      case 1: FonduSortantSon(h, tout); break;
      default: InverseSon(h, tout); break;
    }
  }
  IxelDisposeHandle(h);
}
BENCHMARK(BM_TransformationsSon)->Arg(0)->Arg(1)->Arg(2)->ArgName("normalise_fade_reverse")->Unit(benchmark::kMillisecond);

// The waveform view's redraw of a 1 000 000-frame sample (648 x 160 pixels) at zoom 1 and at
// the zoom that shows the whole sample.
void BM_VueOnde(benchmark::State& state) {
  constexpr int32_t n = 1000000;
  auto ins = std::make_unique<InstrumentRecord>();
  ins->sons.IsCustomDigitalSounds = 1;
  // Every zone is set to the empty template before the single sample goes into slot 0.
  for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
  Handle h = IxelNewHandleClear(kTailleEnteteEchantillon + 2 * n, FourCC("bnch"));
  EnteteEchantillon e{};
  e.bits = 16;
  e.rate = 44100u << 16;
  e.octetB = 127;
  e.valeurs[2] = n;
  std::memcpy(*h, &e, sizeof e);
  int16_t* d = reinterpret_cast<int16_t*>(*h + kTailleEnteteEchantillon);
  for (int32_t i = 0; i < n; ++i) d[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * i / 100.0));
  // The instrument holds the handle from here on, and it is released through this slot at the end.
  ins->sons.echantillons[0] = h;
  ins->sons.modele.NumberOfDigitalSounds = 1;
  // Any result other than 1 means that no editing session was opened, and the view would have
  // nothing to draw.
  if (DebuteEditionSon(nullptr, ins.get()) != 1) {
    state.SkipWithError("no edit");
    return;
  }
  const PortBench port(680, 200);
  // Rect is given as top, left, bottom, right, so this view is 664 - 16 = 648 wide and 180 - 20 =
  // 160 high, inside the 680 x 200 port.
  PlaceVueOnde(Rect{20, 16, 180, 664});
  InitDefilementOnde(n);
  // Argument 0 draws at zoom 1; argument 1 fits all the frames into the view, about 1543 to each
  // pixel column.
  if (state.range(0) == 0) DefinitZoom(1);
  else ZoomSurPlage(0, n);
  for (auto _ : state) DessineVueOndeRect(true);
  // The view and then the session are reset before the samples are disposed of, so neither is
  // still set up on a handle that is going away.
  ResetVueOnde();
  ResetEditionSon();
  for (Handle& s : ins->sons.echantillons) s = IxelDisposeHandle(s);
}
BENCHMARK(BM_VueOnde)->Arg(0)->Arg(1)->ArgName("zoom1_whole")->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
