// Audio tracks: a ten-minute stereo WAV and a ten-minute lame MP3 imported (beside mpg123
// decoding the same MP3 into a WAV), and the native block of a ten-minute mono track saved and
// read back in each of the four storage modes, with the block's size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/PackedStream.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/audio/PistesNumeriques.h"
#include "formats/audio/ImportAudio.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSecondes = 600;

// Runs a program to its end and returns its exit status; the output is thrown away. The argv
// pointers borrow from args, which outlives the call, and the list ends with a null. Status starts
// at -1, so a run that never sets it reads as a failure.
int Lance(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int status = -1;
  Ptr out = RunCommandOutput(600000, argv.data(), &status);
  if (out != nullptr) IxelDisposePtr(out);
  return status;
}

// The sound files (made once), the temporary folder and a score with one audio track.
struct Banc {
  std::string dossier, wav, mp3;
  // True only if both sox and lame succeeded; lame encodes the WAV that sox made, so it isn't
  // started when sox fails.
  bool sons = false;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle piste = nullptr;
  Banc() {
    // The process id in the name keeps two runs at the same time out of each other's files.
    dossier = fs::temp_directory_path() / ("audio_track_bench_" + std::to_string(getpid()));
    fs::create_directories(dossier + "/tmp");
    // The preferred folder is set before the temporary folder is initialised, so the imports work
    // under the bench's own directory, which the destructor removes.
    SetDossierTemporairePrefere((dossier + "/tmp").c_str());
    InitDossierTemporaire();
    InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
    wav = dossier + "/dix.wav";
    mp3 = dossier + "/dix.mp3";
    const std::string duree = std::to_string(kSecondes);
    // A tone that changes (a sweep under a steady fifth) so that every coder has work to do.
    sons = Lance({"sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", duree, "sine", "200-2000",
                  "sine", "660", "vol", "0.5"}) == 0 &&
           Lance({"lame", "--quiet", "-b", "192", wav, mp3}) == 0;
    doc = testsupport::NouveauDocumentMesures(2, &score);
    if (score != nullptr) piste = CreePorteeAvecClef(score, TypePorteeAudio, 1, false);
    if (piste != nullptr) {
      // Ten minutes of a mono track: the WAV's left channel.
      FormatImporte f;
      // A slot above 0 is a temporary file holding the decoded samples. Without the sound files it
      // is 0, the track stays empty and BM_PisteNatif skips.
      const int16_t slot = sons ? ImporteFichierAudio(wav.c_str(), &f, false) : 0;
      std::vector<int16_t> v;
      if (slot > 0) {
        const int32_t n = TailleFichierTemporaire(slot);
        // n counts bytes and a sample takes two. Ten minutes of stereo at 44100 Hz are 105,840,000
        // bytes, so 52,920,000 samples.
        std::vector<int16_t> stereo(static_cast<size_t>(n / 2));
        SetPosFichierTemporaire(slot, 0);
        LitFichierTemporaire(stereo.data(), 1, n, slot);
        TempDispose(slot);
        // Samples alternate left and right, so stepping by two keeps the left: 26,460,000 of them.
        // The i + 1 test drops an unpaired last sample.
        for (size_t i = 0; i + 1 < stereo.size(); i += 2) v.push_back(stereo[i]);
      }
      // Releases the stream the new staff already has before its number is overwritten; otherwise
      // nothing would refer to it any more.
      LibereFlux((*piste)->streamNumber);
      (*piste)->streamNumber = CreeFlux("bench", 0, 0, 44100, 16);
      (*piste)->sampleRate = 44100;
      (*piste)->sampleBits = 16;
      if (!v.empty()) WriteFluxNatifPos((*piste)->streamNumber, 0, v.data(), static_cast<int32_t>(v.size()));
    }
  }
  ~Banc() {
    std::error_code ec;
    fs::remove_all(dossier, ec);
  }
};

Banc& LeBanc() {
  static Banc b;
  return b;
}

// Each import leaves a temporary file that the caller owns, so the loop disposes of it on every
// pass; that disposal is part of the measured time.
void Importe(benchmark::State& state, bool mp3) {
  Banc& b = LeBanc();
  if (!b.sons) {
    state.SkipWithError("sox or lame missing");
    return;
  }
  for (auto _ : state) {
    FormatImporte f;
    const int16_t slot = ImporteFichierAudio((mp3 ? b.mp3 : b.wav).c_str(), &f, false);
    if (slot <= 0) {
      state.SkipWithError("import failed");
      return;
    }
    TempDispose(slot);
  }
}

void BM_ImporteWav(benchmark::State& state) { Importe(state, false); }
void BM_ImporteMp3(benchmark::State& state) { Importe(state, true); }

// The yardstick for BM_ImporteMp3: the same MP3 decoded to a file, with the cost of starting a
// process on top.
void BM_Mpg123(benchmark::State& state) {
  Banc& b = LeBanc();
  if (!b.sons) {
    state.SkipWithError("sox or lame missing");
    return;
  }
  for (auto _ : state)
    if (Lance({"mpg123", "-q", "-w", b.dossier + "/mpg123.wav", b.mp3}) != 0) state.SkipWithError("mpg123 failed");
}

// The block written in the mode and read back; its size in bytes and MB.
void BM_PisteNatif(benchmark::State& state) {
  Banc& b = LeBanc();
  // Demands the full 600 * 44100 = 26,460,000 samples, so a missing tool or a short import skips
  // here and doesn't yield a flattering time.
  if (b.piste == nullptr || LongueurFlux((*b.piste)->streamNumber) < kSecondes * 44100) {
    state.SkipWithError("no track");
    return;
  }
  const int32_t mode = static_cast<int32_t>(state.range(0));
  int64_t octets = 0;
  for (auto _ : state) {
    // A fresh empty handle for each pass; the memory stream fills it, and closing the stream gives
    // the byte count that the reader needs.
    Handle h = IxelNewHandle(0, FourCC("benc"));
    OuvreFluxMemoire(h);
    const bool ecrit = EcritPisteNumerique(b.piste, mode);
    const int32_t n = FermeFluxMemoire();
    octets = n;
    // The block is read into a new staff, so the length checked below can't come from the source
    // track.
    PorteeHandle lue = CreePorteeAvecClef(b.score, TypePorteeAudio, 1, false);
    // The reader works from a raw pointer into the handle, so the block must not move until
    // RestaureFlux has ended the reading. Only then is it unlocked and disposed of.
    HLock(h);
    OuvreFluxTampon(reinterpret_cast<const unsigned char*>(*h), n);
    const bool lu = lue != nullptr && LitPisteNumerique(lue, false);
    RestaureFlux();
    HUnlock(h);
    IxelDisposeHandle(h);
    // Checks the exact sample count and not the sample values, which the lossy modes change.
    const bool longueur = lu && LongueurFlux((*lue)->streamNumber) == kSecondes * 44100;
    if (lue != nullptr) {
      // The stream is freed and its number cleared before the staff goes, so the staff never names
      // a freed stream. Removing the staff on each pass keeps the score from growing.
      LibereFlux((*lue)->streamNumber);
      (*lue)->streamNumber = 0;
      SupprimePortee(b.score, (*lue)->index, 0);
    }
    // Tested after the clean-up, so a failed write or read still releases the handle and the
    // staff.
    if (!ecrit || !longueur) {
      state.SkipWithError("the track did not come back");
      return;
    }
  }
  // Decimal megabytes, from the last pass. For scale, the 16-bit samples alone come to 52.92 MB.
  state.counters["block_MB"] = static_cast<double>(octets) / 1e6;
}

}  // namespace

BENCHMARK(BM_ImporteWav)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImporteMp3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Mpg123)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// One pass for each storage mode; the Arg value reaches the benchmark as state.range(0).
BENCHMARK(BM_PisteNatif)
    ->Arg(kStockagePisteBrut)
    ->Arg(kStockagePisteMp3)
    ->Arg(kStockagePisteOgg)
    ->Arg(kStockagePistePacke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_MAIN();
