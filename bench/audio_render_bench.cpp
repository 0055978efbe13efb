// A generated score of eight staves over three minutes at 120 on the converted bank, rendered
// into WAV, MP3 (quality 2) and Ogg Vorbis (quality 2) through the render without its dialog,
// beside FluidSynth rendering the same notes from the same SoundFont, and beside lame and
// oggenc encoding the rendered WAV. Each render reports how many times faster than real time
// it ran.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "bench/BenchProgram.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/playback/TableTempo.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/samples/BaseSons.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "formats/audio/RenduAudio.h"
#include "tests/support/PartitionGravee.h"
#include "tests/support/PartitionsGenerees.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kPortees = 8, kMesures = 90;  // 90 bars of 4/4 at 120: three minutes
constexpr double kSecondesMusique = kMesures * 2.0;
// One General MIDI program a staff, counted from 0. The score stores each as program * 100 and the
// MIDI file sends it as it is, so both renders ask for the same instruments. Raising kPortees
// without adding entries would leave the new staves on program 0.
constexpr int kProgrammes[kPortees] = {0, 32, 24, 40, 48, 56, 73, 19};

// Pitch of note n on a staff, from 48 to 83. The score and the MIDI file both call it, so their
// notes can't drift apart. Staff 1, note 3: 5 + 21 % 12 = 14, so pitch 62. As 7 and 12 share no
// factor, a staff runs through twelve different semitones before the pattern repeats.
int Hauteur(int portee, int n) { return 48 + (portee * 5 + (n * 7) % 12) % 36; }

// A fresh install on the build's converted base, the playback services as the program wires
// them, and the score in a document.
struct Banc {
  std::string root;
  DocumentPartition* doc = nullptr;
  bool ok = false;
  // Each failed step returns with ok still false, and the renders then skip instead of measuring a
  // half-built score. The sound base is looked for before the install is made, so without it root
  // stays empty and the destructor has nothing to remove.
  Banc() {
    const std::string sons = benchinstall::Construit() + "/resources/ZOVurev";
    if (!fs::exists(sons + "/Lumo.sdb/Lumo.rsr")) return;
    root = benchinstall::PrepareInstallation("audio_render_bench");
    fs::create_directories(root + "/out");
    if (InitDossiersInstallation(nullptr, 0) != kDossiersOK) return;
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    InitCheminDigitUser();
    if (!ReinitialiseBaseDeSon()) return;
    ServicesLecture services{};
    services.partitionJouee = GetPartitionJouee;
    services.installeSortieSynthe = OuvreSortieSynthe;
    services.installeSortieMidi = InstalleSortieMidi;
    services.installeSortieSilence = InstalleSortieMuette;
    services.stoppeLecture = StoppeLecture;
    services.tempoAtTemps = GetTempoAtTemps;
    // Reads the playback state anew at each call, so the service follows tempo changes and doesn't
    // keep the value held at install time.
    services.tempoLecture = [] { return GetEtatLecture().tempoCourant.load(); };
    services.niveauxNuances = CopieNiveauxNuances;
    InstalleServicesLecture(services);
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(kMesures, &score);
    if (score == nullptr) return;
    for (int p = 0; p < kPortees; ++p) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
      if (staff == nullptr || NouvelInstrument(staff) < 0) return;
      InstrumentRecord& ins = (*score)->instruments[(*staff)->instrumentIndex];
      ins.source = FourCC("exmo");
      ins.numero = kProgrammes[p] * 100;
      // One quarter note a beat: 90 bars * 4 = 360 notes a staff, 2880 over the eight staves.
      for (int n = 0; n < kMesures * 4; ++n) testsupport::AjouteEvenement(staff, Hauteur(p, n), kTicksNoire);
    }
    PorteeHandle tempo = CreePorteeTempo(score);
    // A single event as long as the 90 bars, so that one tempo holds from the first note to the
    // last.
    testsupport::AjouteEvenement(tempo, 60, kMesures * kTicksRonde);
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
    // The calculations come last, once the notes and the tempo event are all in the score.
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    SetRenduSilencieux(true);
    ok = true;
  }
  // Runs at program exit, as the bench is a static object, so the rendered files stay available to
  // the later benchmarks. The error_code overload keeps a failed removal from throwing out of a
  // destructor.
  ~Banc() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  std::string Sortie(const char* nom) const { return root + "/out/" + nom; }
};

// Built on the first call and shared by the benchmarks here. They call it before their timed loop,
// so the set-up isn't measured. A failed build isn't tried again: ok stays false for the whole
// run.
Banc& LeBanc() {
  static Banc banc;
  return banc;
}

// Shared body of the three renders: only the file kind and the output name differ. Each iteration
// renders the whole score to the same path.
void Rendu(benchmark::State& state, int32_t kind, const char* nom) {
  Banc& b = LeBanc();
  if (!b.ok) return state.SkipWithError("no converted sound base in the build");
  OptionsRendu o{};
  // The rate is 16.16 fixed point. 44100 << 16 is 2,890,137,600, beyond a signed 32-bit integer,
  // hence the unsigned literal.
  o.SampleRate = 44100u << 16;
  o.NbBits = 16;
  o.Stereo = 1;
  o.VolumeRendu = 128;
  o.TailleStricte = 1;
  o.QualiteExport = 2;
  for (auto _ : state)
    if (!RenduAudioFichier(b.doc, kind, &o, b.Sortie(nom).c_str(), 0)) return state.SkipWithError("the render failed");
  // kIsRate divides the total by the elapsed time: three iterations of 180 s of music done in 6 s
  // give 540 / 6 = 90 times real time.
  state.counters["x_real_time"] = benchmark::Counter(kSecondesMusique * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_RenduWav(benchmark::State& state) { Rendu(state, kTypeAudioWav, "r.wav"); }
void BM_RenduMp3(benchmark::State& state) { Rendu(state, kTypeAudioMp3, "r.mp3"); }
void BM_RenduOgg(benchmark::State& state) { Rendu(state, kTypeAudioOgg, "r.ogg"); }

// The same notes as a standard MIDI file (format 0, one channel a staff).
std::vector<unsigned char> Midi() {
  std::vector<unsigned char> t;
  // Writes a MIDI variable-length quantity: seven bits a byte, gathered low end first and pushed
  // out in reverse, with the high bit set on all but the last byte. 480 becomes 0x83 0x60. Four
  // bytes hold up to 28 bits.
  auto delta = [&t](uint32_t d) {
    unsigned char b[4];
    int n = 0;
    b[n++] = d & 0x7F;
    while (d >>= 7) b[n++] = static_cast<unsigned char>(0x80 | (d & 0x7F));
    while (n > 0) t.push_back(b[--n]);
  };
  const unsigned char tempo[] = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  t.insert(t.end(), tempo, tempo + sizeof tempo);
  for (int p = 0; p < kPortees; ++p) {
    // Skips channel 9, which General MIDI keeps for percussion. With eight staves the channel
    // equals the staff number, and the note events below use p directly.
    const int c = p < 9 ? p : p + 1;
    delta(0);
    t.push_back(static_cast<unsigned char>(0xC0 | c));
    t.push_back(static_cast<unsigned char>(kProgrammes[p]));
  }
  for (int n = 0; n < kMesures * 4; ++n) {
    for (int p = 0; p < kPortees; ++p) {
      delta(0);
      t.insert(t.end(), {static_cast<unsigned char>(0x90 | p), static_cast<unsigned char>(Hauteur(p, n)), 100});
    }
    for (int p = 0; p < kPortees; ++p) {
      // Only the first note-off of a beat moves time on; the other seven follow at delta 0, so the
      // chord ends together and the next one starts at that same instant.
      delta(p == 0 ? 480 : 0);
      t.insert(t.end(), {static_cast<unsigned char>(0x80 | p), static_cast<unsigned char>(Hauteur(p, n)), 0});
    }
  }
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<unsigned char> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(t.size());
  // The length goes out big-endian, high byte first, as MIDI files require. It is taken after the
  // end-of-track event is added, so that event is counted.
  for (int i = 3; i >= 0; --i) f.push_back(static_cast<unsigned char>(n >> (8 * i)));
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

void BM_FluidSynthRendu(benchmark::State& state) {
  if (!fs::exists(kSoundFont)) return state.SkipWithError("no SoundFont");
  const std::string mid = benchprogram::WriteTempFile(Midi(), "audio_render_bench_mid");
  const std::string wav = mid + ".wav";
  // Reverb (-R) and chorus (-C) are off, MIDI input and the shell are disabled, and -F renders to
  // a file as fast as possible instead of playing. The timing includes starting the process and
  // loading the SoundFont.
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"fluidsynth", "-ni", "-R", "0", "-C", "0", "-r", "44100", "-F", wav, kSoundFont, mid}))
      return state.SkipWithError("fluidsynth failed");
  std::error_code ec;
  fs::remove(wav, ec);
  state.counters["x_real_time"] = benchmark::Counter(kSecondesMusique * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The encoders alone on the rendered WAV (made by BM_RenduWav).
void BM_LameSeul(benchmark::State& state) {
  const std::string wav = LeBanc().Sortie("r.wav");
  if (!fs::exists(wav)) return state.SkipWithError("no rendered WAV");
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"lame", "--quiet", "-V", "4", wav, LeBanc().Sortie("lame.mp3")}))
      return state.SkipWithError("lame failed");
}

void BM_OggencSeul(benchmark::State& state) {
  const std::string wav = LeBanc().Sortie("r.wav");
  if (!fs::exists(wav)) return state.SkipWithError("no rendered WAV");
  // Managed mode holds the encoder around a nominal 128 kbit/s.
  for (auto _ : state)
    if (!benchprogram::RunQuiet({"oggenc", "-Q", "-b", "128", "--managed", "-o", LeBanc().Sortie("e.ogg"), wav}))
      return state.SkipWithError("oggenc failed");
}

}  // namespace

// Registration order matters: the WAV render runs before the two encoder benchmarks that read its
// file, and a filter that leaves it out makes them skip. Real time is used because the CPU time of
// child processes isn't counted in this process's own.
BENCHMARK(BM_RenduWav)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RenduMp3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RenduOgg)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FluidSynthRendu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LameSeul)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OggencSeul)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
