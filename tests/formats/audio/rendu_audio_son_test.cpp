// The sound of the audio render measured from its samples: a SoundFont's release time comes
// through the bank converter into the rendered tail, and a score of four parts renders without
// clipping at the level of FluidSynth's render of the program's MIDI export on the same bank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/FolderFixture.h"
#include "engine/playback/Playback.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/synth/Synthe.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/devices/SortiePcm.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "formats/audio/RenduAudio.h"
#include "formats/midi/FichiersMidi.h"
#include "support/Bytes.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/sound/IxelWav.h"

namespace rendu_son {

constexpr int32_t kTaux = 44100;

using testsupport::PutChunkRiff;
using testsupport::PutLE16;
using testsupport::PutLE32;
void Nom20(std::vector<uint8_t>& b, const std::string& s) { testsupport::PutNom(b, s, 20); }
void Gen(std::vector<uint8_t>& g, uint16_t op, uint16_t amount) {
  PutLE16(g, op);
  PutLE16(g, amount);
}

// A SoundFont of one preset per release (bank 0, programs 0, 1 ...), each with an instrument of
// one zone over every key: a sine of 441 Hz (root key 69) looping for as long as the voice
// sounds, at full level until the release, which lasts the given timecents.
std::vector<uint8_t> SoundFontUneZone(const std::vector<int16_t>& releases) {
  constexpr uint32_t kTrames = 4410, kDebutBoucle = 1000, kFinBoucle = 2000;
  std::vector<uint8_t> smpl;
  for (uint32_t i = 0; i < kTrames + 46; ++i)
    PutLE16(smpl, static_cast<uint16_t>(i < kTrames ? std::lround(16000 * std::sin(2 * M_PI * i / 100.0)) : 0));
  std::vector<uint8_t> sdta{'s', 'd', 't', 'a'};
  PutChunkRiff(sdta, "smpl", smpl);

  std::vector<uint8_t> phdr, pbag, pmod(10, 0), pgen, inst, ibag, imod(10, 0), igen, shdr;
  const auto n = static_cast<uint16_t>(releases.size());
  for (uint16_t k = 0; k <= n; ++k) {
    Nom20(phdr, k < n ? "Sine" : "EOP");
    for (uint32_t v : {k < n ? k : 0u, 0u, static_cast<uint32_t>(k)}) PutLE16(phdr, v);  // preset, bank, first bag
    for (int j = 0; j < 3; ++j) PutLE32(phdr, 0);
    PutLE16(pbag, k);  // one generator a zone: its instrument
    PutLE16(pbag, 0);
    if (k < n) Gen(pgen, 41, k);
    Nom20(inst, k < n ? "Sine" : "EOI");
    PutLE16(inst, k);
    PutLE16(ibag, 4 * k);
    PutLE16(ibag, 0);
    if (k == n) break;
    Gen(igen, 43, 127 << 8);                             // every key
    Gen(igen, 38, static_cast<uint16_t>(releases[k]));  // the release
    Gen(igen, 54, 1);                                    // loops through the release
    Gen(igen, 53, 0);                                    // the sample
  }
  Gen(pgen, 0, 0);
  Gen(igen, 0, 0);
  Nom20(shdr, "Sine");
  for (uint32_t v : {0u, kTrames, kDebutBoucle, kFinBoucle, static_cast<uint32_t>(kTaux)}) PutLE32(shdr, v);
  shdr.push_back(69);
  shdr.push_back(0);
  PutLE16(shdr, 0);
  PutLE16(shdr, 1);
  Nom20(shdr, "EOS");
  for (int k = 0; k < 26; ++k) shdr.push_back(0);
  std::vector<uint8_t> pdta{'p', 'd', 't', 'a'};
  for (const auto& [id, data] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
           {"phdr", phdr}, {"pbag", pbag}, {"pmod", pmod}, {"pgen", pgen}, {"inst", inst},
           {"ibag", ibag}, {"imod", imod}, {"igen", igen}, {"shdr", shdr}})
    PutChunkRiff(pdta, id, data);
  std::vector<uint8_t> info{'I', 'N', 'F', 'O'}, ifil, nom;
  PutLE16(ifil, 2);
  PutLE16(ifil, 1);
  PutChunkRiff(info, "ifil", ifil);
  for (char c : std::string("Sine bank")) nom.push_back(static_cast<uint8_t>(c));
  nom.push_back(0);
  PutChunkRiff(info, "INAM", nom);
  std::vector<uint8_t> body{'s', 'f', 'b', 'k'};
  PutChunkRiff(body, "LIST", info);
  PutChunkRiff(body, "LIST", sdta);
  PutChunkRiff(body, "LIST", pdta);
  std::vector<uint8_t> riff;
  PutChunkRiff(riff, "RIFF", body);
  return riff;
}

// The left channel of a 16-bit WAV file.
std::vector<int16_t> Gauche(const std::string& path, int32_t* canaux) {
  const auto b = testsupport::ReadFile(path);
  const uint8_t* data = b.data();
  int32_t taille = 0, taux = 0;
  int16_t bits = 0, n = 0;
  std::vector<int16_t> out;
  if (!ParseWavHeader(&data, static_cast<int32_t>(b.size()), &taille, &taux, &bits, &n) || bits != 16 || n < 1) return out;
  if (canaux != nullptr) *canaux = n;
  for (int32_t i = 0; i + 1 < taille / 2; i += n) {
    int16_t s;
    std::memcpy(&s, data + static_cast<size_t>(i) * 2, 2);
    out.push_back(s);
  }
  return out;
}

// Every sample of a 16-bit WAV file, all channels.
std::vector<int16_t> Echantillons(const std::string& path) {
  const auto b = testsupport::ReadFile(path);
  const uint8_t* data = b.data();
  int32_t taille = 0, taux = 0;
  int16_t bits = 0, n = 0;
  std::vector<int16_t> out;
  if (!ParseWavHeader(&data, static_cast<int32_t>(b.size()), &taille, &taux, &bits, &n) || bits != 16) return out;
  out.resize(static_cast<size_t>(taille / 2));
  std::memcpy(out.data(), data, out.size() * 2);
  return out;
}

double RmsDb(const std::vector<int16_t>& s, size_t debut, size_t n) {
  double e = 0;
  size_t k = 0;
  for (size_t i = debut; i < debut + n && i < s.size(); ++i, ++k) e += static_cast<double>(s[i]) * s[i];
  return k > 0 && e > 0 ? 10 * std::log10(e / k / (32768.0 * 32768.0)) : -200;
}

bool Programme(const char* nom) {
  for (const char* d : {"/usr/bin/", "/bin/"})
    if (std::filesystem::exists(std::string(d) + nom)) return true;
  return false;
}

class RenduSon : public dialogtest::FakeInstall {
 protected:
  std::string basePartagee;  // the build's base converted from the shipped SoundFont
  bool base = false;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;

  void SetUp() override {
    const char* w = std::getenv("WIXEL");
    basePartagee = w ? std::string(w) + "ZOVurev" : std::string();
    FakeInstall::SetUp();
  }
  // Makes the sound base of the folder the system's and loads it.
  ::testing::AssertionResult ChargeBase(const std::string& sons) {
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    if (Start() != kDossiersOK) return ::testing::AssertionFailure() << "the folders did not start";
    InitCheminDigitUser();
    if (!ReinitialiseBaseDeSon()) return ::testing::AssertionFailure() << "the sound base did not load";
    base = true;
    testsupport::InstalleServicesLectureSynthe();
    ResetRenduAudio();
    SetRenduSilencieux(true);
    return ::testing::AssertionSuccess();
  }
  void TearDown() override {
    if (doc != nullptr) {
      for (int16_t i = 0; score != nullptr && i < (*score)->instrumentCount; ++i)
        LibereEchantillonsInstrument(&(*score)->instruments[i]);
      testsupport::LiberePartitionGravee(doc);
    }
    if (base) {
      SetRenduSilencieux(false);
      ResetRenduAudio();
      ResetServicesLecture();
      FermeBaseDeSon();
      DefinitDossiersSystemeBase(nullptr, nullptr);
      OubliePositionsEchantillons();
    }
    FakeInstall::TearDown();
  }

  // A score of `mesures` 4/4 measures at 120, one staff per program.
  std::vector<PorteeHandle> Partition(int16_t mesures, const std::vector<int>& programmes) {
    doc = testsupport::NouveauDocumentMesures(mesures, &score);
    std::vector<PorteeHandle> portees;
    if (score == nullptr) return portees;
    for (int p : programmes) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, static_cast<int16_t>(p == 32 ? 2 : 1), false);
      EXPECT_GE(NouvelInstrument(staff), 0);
      InstrumentRecord& ins = (*score)->instruments[(*staff)->instrumentIndex];
      ins.source = FourCC("exmo");
      ins.numero = static_cast<int16_t>(p * 100);
      portees.push_back(staff);
    }
    PorteeHandle tempo = CreePorteeTempo(score);
    testsupport::AjouteEvenement(tempo, 60, mesures * kTicksRonde);
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
    return portees;
  }
  void Note(PorteeHandle staff, int pitch, int32_t duree, int velocite) {
    testsupport::AjouteEvenement(staff, pitch, duree);
    if (pitch >= 0)
      reinterpret_cast<EvenementRecord*>(*(*staff)->events)[(*staff)->eventCount - 1].velocity = static_cast<uint8_t>(velocite);
  }
  void Termine() {
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  }
  ::testing::AssertionResult Rend(const std::string& chemin, bool stricte) {
    OptionsRendu o{};
    o.SampleRate = 44100u << 16;
    o.NbBits = 16;
    o.Stereo = 1;
    o.VolumeRendu = 128;
    o.TailleStricte = stricte ? 1 : 0;
    *GetReglagesDigit() = ReglagesDigitDefaut();
    if (!RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), 0))
      return ::testing::AssertionFailure() << (GetDernierAvertissement() != nullptr ? GetDernierAvertissement() : "no file");
    return ::testing::AssertionSuccess();
  }
};

// The tail's fall from 3 dB to 27 dB below the level before the note ends (in 5 ms windows),
// in dB per second; 0 when it does not fall that far.
double ChuteQueue(const std::vector<int16_t>& s, size_t fin) {
  constexpr size_t kFenetre = kTaux / 200;
  const double avant = RmsDb(s, fin - 20 * kFenetre, 20 * kFenetre);
  size_t t1 = 0, t2 = 0;
  for (size_t t = fin; t + kFenetre <= s.size(); t += kFenetre) {
    const double n = RmsDb(s, t, kFenetre);
    if (t1 == 0 && n < avant - 3) t1 = t;
    if (n < avant - 27) {
      t2 = t;
      break;
    }
  }
  return t1 > 0 && t2 > t1 ? 24.0 * kTaux / static_cast<double>(t2 - t1) : 0;
}

// Releases of 1, 0.5 and 0.25 s in a SoundFont, converted into a base: a note of each ends and
// its tail falls at the SoundFont's slope, 100 dB over the release time.
TEST_F(RenduSon, TheTailFallsAtTheSlopeOfTheSoundFontsRelease) {
  const char* bin = std::getenv("TESSARO_BINARY_DIR");
  if (bin == nullptr || !std::filesystem::exists(std::string(bin) + "/make_soundbank")) GTEST_SKIP() << "no built converter";
  const std::vector<int16_t> releases = {0, -1200, -2400};
  const std::string sf2 = dir.File("sine.sf2"), sons = dir.File("sons");
  const std::vector<uint8_t> banque = SoundFontUneZone(releases);
  ASSERT_TRUE(testsupport::WriteFile(sf2, banque.data(), banque.size()));
  // The converter finds the toolkit's system folder as the build runs it.
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/env", "WIXEL=" + std::string(bin) + "/resources/", std::string(bin) + "/make_soundbank", sf2, sons},
                                    dir.File("mk.out"), dir.File("mk.err")),
            0)
      << testsupport::ReadFileText(dir.File("mk.out")) << testsupport::ReadFileText(dir.File("mk.err"));
  ASSERT_TRUE(ChargeBase(sons));
  // Each program a quarter note in its own pair of measures at 120 (one every 4 s).
  const std::vector<PorteeHandle> portees = Partition(6, {0, 1, 2});
  ASSERT_EQ(portees.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    if (k > 0) Note(portees[k], HauteurSilence, static_cast<int32_t>(2 * k) * kTicksRonde, 0);
    Note(portees[k], 69, kTicksNoire, 127);
    Note(portees[k], HauteurSilence, 3 * kTicksNoire, 0);
    Note(portees[k], HauteurSilence, static_cast<int32_t>(5 - 2 * k) * kTicksRonde, 0);
  }
  Termine();
  const std::string wav = dir.Sub("queue.wav");
  ASSERT_TRUE(Rend(wav, true));
  const std::vector<int16_t> s = Gauche(wav, nullptr);
  ASSERT_GE(s.size(), static_cast<size_t>(12 * kTaux));
  for (size_t k = 0; k < 3; ++k) {
    const double secondes = std::pow(2.0, releases[k] / 1200.0);
    const double attendue = 100.0 / secondes, mesuree = ChuteQueue(s, (8 * k + 1) * kTaux / 2);
    EXPECT_NEAR(mesuree, attendue, 0.2 * attendue) << "release of " << secondes << " s";
  }
}

// The program's MIDI export of the document, as the save dispatcher writes it.
bool ExporteMidi(const std::string& path, DocumentPartition* doc) {
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path.c_str(), "wb");
  if (ok) {
    ok = ExporteFichierMidi(doc, 1);
    CloseFile();
  }
  RetablitEtatFlux(&garde);
  return ok;
}

// Four parts at mf (velocity 80) on the shipped bank, a chord a beat for 4 measures: the
// render clips no sample and stands within 3 dB RMS of FluidSynth's render of the program's own
// MIDI export on the SoundFont the bank comes from.
TEST_F(RenduSon, FourPartsAtMfRenderUnclippedAtTheReferenceLevel) {
  const std::string sons = basePartagee;
  constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr") || !std::filesystem::exists(kSoundFont))
    GTEST_SKIP() << "no converted sound base in the build (install timgm6mb-soundfont and rebuild)";
  if (!Programme("fluidsynth")) GTEST_SKIP() << "fluidsynth is not installed";
  ASSERT_TRUE(ChargeBase(sons));
  // Piano, strings, clarinet and bass: I, IV, V, I in C, a chord a beat.
  const std::vector<PorteeHandle> portees = Partition(4, {0, 48, 71, 32});
  ASSERT_EQ(portees.size(), 4u);
  const int accords[4][4] = {{72, 67, 64, 48}, {72, 69, 65, 41}, {71, 67, 62, 43}, {72, 67, 64, 36}};
  for (int m = 0; m < 4; ++m)
    for (int b = 0; b < 4; ++b)
      for (size_t p = 0; p < 4; ++p) Note(portees[p], accords[m][p], kTicksNoire, 80);
  Termine();
  const std::string nous = dir.Sub("nous.wav"), mid = dir.Sub("partition.mid"), ref = dir.Sub("ref.wav");
  ASSERT_TRUE(Rend(nous, false));
  ASSERT_TRUE(ExporteMidi(mid, doc));
  ASSERT_EQ(testsupport::RunProgram({"fluidsynth", "-ni", "-R", "0", "-C", "0", "-r", "44100", "-F", ref, kSoundFont, mid},
                                    dir.Sub("fs.out"), dir.Sub("fs.err")),
            0);
  const std::vector<int16_t> a = Echantillons(nous), b = Echantillons(ref);
  ASSERT_GE(a.size(), static_cast<size_t>(16 * kTaux));
  ASSERT_GE(b.size(), static_cast<size_t>(16 * kTaux));
  int32_t rails = 0;
  for (int16_t v : a) rails += v >= 32767 || v <= -32768;
  EXPECT_EQ(rails, 0);
  // The 8 s of music, both channels.
  const double niveau = RmsDb(a, 0, 16 * kTaux), reference = RmsDb(b, 0, 16 * kTaux);
  EXPECT_NEAR(niveau, reference, 3.0);
}

// A piano scale whose last note lasts to the final bar line: with the exact length the file
// holds the music's 4 s and its last block fades out to silence; without it the file runs 2 s
// longer and the tail has died away into silence before its end.
TEST_F(RenduSon, TheFileEndsOnSilenceWithOrWithoutTheExactLength) {
  const std::string sons = basePartagee;
  if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr"))
    GTEST_SKIP() << "no converted sound base in the build (install timgm6mb-soundfont and rebuild)";
  ASSERT_TRUE(ChargeBase(sons));
  const std::vector<PorteeHandle> portees = Partition(2, {0});
  ASSERT_EQ(portees.size(), 1u);
  for (int p : {60, 62, 64, 65, 67, 69, 71, 72}) Note(portees[0], p, kTicksNoire, 100);
  Termine();
  constexpr size_t kBloc = kTaux / 200;
  for (bool stricte : {true, false}) {
    SCOPED_TRACE(stricte ? "exact length" : "two seconds after");
    const std::string wav = dir.Sub(stricte ? "stricte.wav" : "apres.wav");
    ASSERT_TRUE(Rend(wav, stricte));
    int32_t canaux = 0;
    const std::vector<int16_t> s = Gauche(wav, &canaux);
    ASSERT_EQ(canaux, 2);
    ASSERT_EQ(s.size(), static_cast<size_t>((stricte ? 4 : 6) * kTaux));
    // The last note sounds just before the end of the music.
    EXPECT_GT(RmsDb(s, 4 * kTaux - 4 * kBloc, 2 * kBloc), -60.0);
    int32_t fin = 0;
    for (size_t i = s.size() - 8; i < s.size(); ++i) fin = std::max(fin, std::abs(int32_t{s[i]}));
    EXPECT_LE(fin, stricte ? 40 : 0);
    // No step inside the last block: each sample within a small change of the one before.
    int32_t saut = 0;
    for (size_t i = s.size() - kBloc; i < s.size(); ++i) saut = std::max(saut, std::abs(s[i] - s[i - 1]));
    EXPECT_LT(saut, 2000);
    if (!stricte) {
      EXPECT_LT(RmsDb(s, s.size() - kTaux / 2, kTaux / 2), -90.0);
    }
  }
}

// Velocity 40, 80 and 120 on the piano, a note every 2 s: the level follows the velocity in a
// straight line, 6.0 dB and then 3.5 dB up (a SoundFont player squares it: 12 dB and 7 dB).
TEST_F(RenduSon, TheLevelFollowsTheVelocityInAStraightLine) {
  const std::string sons = basePartagee;
  if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr"))
    GTEST_SKIP() << "no converted sound base in the build (install timgm6mb-soundfont and rebuild)";
  ASSERT_TRUE(ChargeBase(sons));
  const std::vector<PorteeHandle> portees = Partition(3, {0});
  ASSERT_EQ(portees.size(), 1u);
  for (int v : {40, 80, 120}) {
    Note(portees[0], 60, kTicksNoire, v);
    Note(portees[0], HauteurSilence, 3 * kTicksNoire, 0);
  }
  Termine();
  const std::string wav = dir.Sub("velocites.wav");
  ASSERT_TRUE(Rend(wav, true));
  const std::vector<int16_t> s = Gauche(wav, nullptr);
  ASSERT_GE(s.size(), static_cast<size_t>(6 * kTaux));
  double niveaux[3];
  for (size_t k = 0; k < 3; ++k) niveaux[k] = RmsDb(s, 2 * k * kTaux, kTaux / 5);
  EXPECT_NEAR(niveaux[1] - niveaux[0], 20 * std::log10(2.0), 1.0);
  EXPECT_NEAR(niveaux[2] - niveaux[1], 20 * std::log10(1.5), 1.0);
}

}  // namespace rendu_son
