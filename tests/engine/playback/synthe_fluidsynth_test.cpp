// A score rendered offline on the converted bank's piano beside FluidSynth's render of the same
// notes from the same SoundFont (a quarter note, then a quarter rest, at 120): the onsets stand
// within one 5 ms block of FluidSynth's, each fundamental within 5 cents of FluidSynth's and of
// equal temperament as far as FluidSynth's own is, and the levels follow the velocity in both
// renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/FolderFixture.h"
#include "engine/playback/Playback.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/synth/Synthe.h"
#include "engine/devices/SortiePcm.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/stafftypes/TempoPortee.h"
#include "support/FilesAndPrograms.h"
#include "support/FichiersMidiCsv.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelWav.h"

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kPitches[] = {57, 60, 64, 69, 72, 76, 81};
// Loudest first: each note follows a note no louder than itself, whose release does not hide it.
constexpr int kVelocites[] = {127, 64, 32};
constexpr int kNbNotes = 21;
constexpr int32_t kTaux = 44100;
constexpr int32_t kNoteTrames = kTaux / 2;  // a quarter at 120

struct Note {
  int pitch, velocite;
};
std::vector<Note> Notes() {
  std::vector<Note> v;
  for (int p : kPitches)
    for (int vel : kVelocites) v.push_back({p, vel});
  return v;
}

bool Programme(const char* nom) {
  for (const char* d : {"/usr/bin/", "/bin/"})
    if (std::filesystem::exists(std::string(d) + nom)) return true;
  return false;
}

// The left channel of a 16-bit WAV file, as floats.
std::vector<float> LitWav(const std::string& path) {
  const auto b = testsupport::ReadFile(path);
  const uint8_t* data = b.data();
  int32_t taille = 0, taux = 0;
  int16_t bits = 0, canaux = 0;
  std::vector<float> out;
  if (!ParseWavHeader(&data, static_cast<int32_t>(b.size()), &taille, &taux, &bits, &canaux) || bits != 16) return out;
  const int32_t trames = taille / (2 * canaux);
  for (int32_t i = 0; i < trames; ++i) {
    int16_t s;
    std::memcpy(&s, data + static_cast<size_t>(i) * 2 * canaux, 2);
    out.push_back(s / 32768.0f);
  }
  return out;
}

bool EcritWav(const std::string& path, const std::vector<int16_t>& stereo) {
  int32_t longueur = 0;
  Handle h = MakeWavHeader(kTaux, 16, 2, 0, static_cast<int32_t>(stereo.size() / 2), 0, 0, 0, &longueur);
  if (h == nullptr) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(*h, 1, static_cast<size_t>(IxelGetHandleSize(h)), f);
  std::fwrite(stereo.data(), 2, stereo.size(), f);
  IxelDisposeHandle(h);
  return std::fclose(f) == 0;
}

// The onset by energy: the lowest 1 ms level before the first rise of eight times it (the
// previous note's release fades, then the attack comes), then the first frame after it over
// twice that level and over a third of the highest level of the first 150 ms. In samples.
int32_t Attaque(const std::vector<float>& s) {
  const int32_t t = 44, n = std::min<int32_t>(150, static_cast<int32_t>(s.size()) / t);
  std::vector<double> r(static_cast<size_t>(n), 0.0);
  for (int32_t k = 0; k < n; ++k) {
    double e = 0;
    for (int32_t i = 0; i < t; ++i) e += double{s[k * t + i]} * s[k * t + i];
    r[static_cast<size_t>(k)] = std::sqrt(e / t);
  }
  int32_t creux = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (r[static_cast<size_t>(k)] < r[static_cast<size_t>(creux)]) creux = k;
    if (k > creux + 3 && r[static_cast<size_t>(k)] > 8 * r[static_cast<size_t>(creux)] + 1e-4) break;
  }
  double haut = 0;
  for (int32_t k = creux; k < n; ++k) haut = std::max(haut, r[static_cast<size_t>(k)]);
  for (int32_t k = creux; k < n; ++k)
    if (r[static_cast<size_t>(k)] >= 2 * r[static_cast<size_t>(creux)] && r[static_cast<size_t>(k)] >= haut / 3) return k * t;
  return -1;
}

// The fundamental by normalised autocorrelation over 200 ms after the attack, the first peak
// within 90 % of the best, refined by a parabola.
double Fondamentale(const std::vector<float>& s, int32_t debut) {
  const int32_t n = 8820, tmin = kTaux / 1500, tmax = kTaux / 150;
  if (debut < 0 || debut + n + tmax >= static_cast<int32_t>(s.size())) return 0;
  std::vector<double> r(static_cast<size_t>(tmax + 2), 0.0);
  double e0 = 0;
  for (int32_t i = 0; i < n; ++i) e0 += double{s[debut + i]} * s[debut + i];
  for (int32_t t = tmin - 1; t <= tmax + 1; ++t) {
    double a = 0, e1 = 0;
    for (int32_t i = 0; i < n; ++i) {
      a += double{s[debut + i]} * s[debut + i + t];
      e1 += double{s[debut + i + t]} * s[debut + i + t];
    }
    r[static_cast<size_t>(t)] = a / std::sqrt(e0 * e1 + 1e-30);
  }
  double meilleur = 0;
  for (int32_t t = tmin; t <= tmax; ++t) meilleur = std::max(meilleur, r[static_cast<size_t>(t)]);
  for (int32_t t = tmin; t <= tmax; ++t) {
    const double a = r[static_cast<size_t>(t - 1)], b = r[static_cast<size_t>(t)], c = r[static_cast<size_t>(t + 1)];
    if (b >= 0.9 * meilleur && b >= a && b >= c) {
      const double d = a - 2 * b + c;
      const double dt = d != 0 ? 0.5 * (a - c) / d : 0;
      return kTaux / (t + dt);
    }
  }
  return 0;
}

double Rms(const std::vector<float>& s, int32_t debut, int32_t n) {
  double e = 0;
  int32_t k = 0;
  for (int32_t i = std::max(debut, 0); i < debut + n && i < static_cast<int32_t>(s.size()); ++i, ++k) e += double{s[i]} * s[i];
  return k > 0 ? std::sqrt(e / k) : 0;
}

double Cents(double f, double ref) { return 1200.0 * std::log2(f / ref); }

class SyntheCoteACote : public dialogtest::FakeInstall {
 protected:
  std::string sons;
  bool pret = false;
  void SetUp() override {
    const char* w = std::getenv("WIXEL");
    sons = w ? std::string(w) + "ZOVurev" : std::string();
    if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr"))
      GTEST_SKIP() << "no converted sound base in the build (install timgm6mb-soundfont and rebuild)";
    for (const char* p : {"fluidsynth", "csvmidi", "sox"})
      if (!Programme(p)) GTEST_SKIP() << p << " is not installed";
    FakeInstall::SetUp();
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    ASSERT_EQ(Start(), kDossiersOK);
    InitCheminDigitUser();
    ASSERT_TRUE(ReinitialiseBaseDeSon());
    pret = true;
  }
  void TearDown() override {
    if (!pret) return;
    FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    FakeInstall::TearDown();
  }

  // The notes as a score on the piano, played through the offline loop into a stereo buffer.
  std::vector<int16_t> RenduPartition() {
    std::vector<int16_t> out;
    PartitionHandle score = NouvellePartition(nullptr);
    SuspendCalculs(score);
    AjouteMesuresFin(score, 12);
    (*score)->measureCount = 12;
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    EXPECT_EQ(NouvelInstrument(staff), 1);
    InstrumentRecord& ins = (*score)->instruments[(*staff)->instrumentIndex];
    ins.source = FourCC("exmo");
    ins.numero = 0;
    for (const Note& n : Notes()) {
      testsupport::AjouteEvenement(staff, n.pitch, kTicksNoire);
      reinterpret_cast<EvenementRecord*>(*(*staff)->events)[(*staff)->eventCount - 1].velocity =
          static_cast<uint8_t>(n.velocite);
      testsupport::AjouteEvenement(staff, HauteurSilence, kTicksNoire);
    }
    for (int i = 0; i < 6; ++i) testsupport::AjouteEvenement(staff, HauteurSilence, kTicksNoire);
    // The tempo staff: 120 over the whole score.
    PorteeHandle tempo = CreePorteeTempo(score);
    testsupport::AjouteEvenement(tempo, 60, 12 * kTicksRonde);
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    SetDrapeauRendu(true);
    ServicesLecture services{};
    services.installeSortieSynthe = OuvreSortieSynthe;
    services.installeSortieMidi = InstalleSortieMidi;
    services.installeSortieSilence = InstalleSortieMuette;
    services.tempoLecture = [] { return GetEtatLecture().tempoCourant.load(); };
    InstalleServicesLecture(services);
    const bool joue = DemarreLecturePartition(score, 0);
    EXPECT_TRUE(joue) << (GetDernierAvertissement() != nullptr ? GetDernierAvertissement() : "");
    if (joue) {
      const ReglagesDigit& r = GetEtatSynthe().reglages;
      std::vector<int16_t> bloc(static_cast<size_t>(r.tramesParBloc) * 2);
      const int32_t blocs = (2 * kNbNotes + 3) * kNoteTrames / r.tramesParBloc;
      for (int32_t b = 0; b < blocs; ++b) {
        AvanceHorlogeBloc();
        PlaySequencerStep();
        VerrouilleSon();
        MixeVoicesLecture(bloc.data(), r.octetsParBloc);
        DeverrouilleSon();
        out.insert(out.end(), bloc.begin(), bloc.end());
      }
      StoppeLecture(0, 0);
    }
    SetDrapeauRendu(false);
    ResetServicesLecture();
    LiberePartition(score);
    return out;
  }
};

TEST_F(SyntheCoteACote, PianoNotesMatchFluidSynth) {
  testsupport::TempFolder dir;
  // The reference: the notes as CSV, a MIDI file by csvmidi, rendered by FluidSynth.
  std::ostringstream csv;
  csv << "0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Program_c, 0, 0\n";
  int k = 0;
  for (const Note& n : Notes()) {
    csv << "1, " << k * 960 << ", Note_on_c, 0, " << n.pitch << ", " << n.velocite << "\n";
    csv << "1, " << k * 960 + 480 << ", Note_off_c, 0, " << n.pitch << ", 0\n";
    ++k;
  }
  csv << "1, " << (k + 2) * 960 << ", End_track\n0, 0, End_of_file\n";
  const std::vector<uint8_t> midi = testsupport::MidiDepuisCsv(dir, csv.str());
  ASSERT_FALSE(midi.empty());
  const std::string mid = dir.Sub("notes.mid"), ref = dir.Sub("ref.wav"), nous = dir.Sub("nous.wav");
  ASSERT_TRUE(testsupport::WriteFile(mid, midi.data(), midi.size()));
  ASSERT_EQ(testsupport::RunProgram({"fluidsynth", "-ni", "-R", "0", "-C", "0", "-r", "44100", "-F", ref, kSoundFont, mid},
                                    dir.Sub("fs.out"), dir.Sub("fs.err")),
            0);
  ASSERT_TRUE(EcritWav(nous, RenduPartition()));

  // Each note cut by sox from 20 ms before its start; its attack, pitch and level in both.
  struct Mesure {
    int32_t attaque;
    double f0, niveau;
  };
  auto mesure = [&](const std::string& wav, int note) {
    const std::string cut = dir.Sub("cut.wav");
    char debut[32];
    std::snprintf(debut, sizeof debut, "%.4f", std::max(0.0, note * 1.0 - 0.02));
    EXPECT_EQ(testsupport::RunProgram({"sox", wav, cut, "trim", debut, "0.5"}, "", dir.Sub("sox.err")), 0);
    const std::vector<float> s = LitWav(cut);
    Mesure m{};
    m.attaque = Attaque(s);
    m.f0 = Fondamentale(s, m.attaque + 4410);
    m.niveau = Rms(s, m.attaque, 13230);
    return m;
  };
  const std::vector<Note> notes = Notes();
  std::vector<Mesure> a, b;
  for (int i = 0; i < kNbNotes; ++i) {
    a.push_back(mesure(nous, i));
    b.push_back(mesure(ref, i));
  }
  // The onsets: the first note's within a block of FluidSynth's, or a block later when the
  // limiter's look-ahead delays the output; every other note's in step with its own within one
  // block once the first notes are aligned (a note starts at its own frame of its block).
  const int32_t bloc = kTaux / 200, premier = a[0].attaque - b[0].attaque;
  EXPECT_GE(premier, -bloc) << a[0].attaque << " vs " << b[0].attaque;
  EXPECT_LE(premier, 2 * bloc) << a[0].attaque << " vs " << b[0].attaque;
  std::vector<int32_t> ecarts;
  for (int i = 0; i < kNbNotes; ++i) {
    const double et = 440.0 * std::pow(2.0, (notes[i].pitch - 69) / 12.0);
    ecarts.push_back(std::abs(a[i].attaque - b[i].attaque - premier));
    EXPECT_LE(ecarts.back(), bloc) << "note " << i << " onset " << a[i].attaque << " vs " << b[i].attaque;
    EXPECT_LT(std::fabs(Cents(a[i].f0, b[i].f0)), 5.0) << "note " << i << ": " << a[i].f0 << " vs " << b[i].f0;
    // The SoundFont's piano itself stands a few cents off equal temperament in FluidSynth: the
    // synthesizer keeps to the same pitch, within 5 cents of equal temperament where it is.
    const double ecartReference = std::fabs(Cents(b[i].f0, et));
    EXPECT_LT(std::fabs(Cents(a[i].f0, et)), std::max(5.0, ecartReference + 2.0)) << "note " << i << ": " << a[i].f0 << " Hz, " << et;
    EXPECT_LT(ecartReference, 10.0) << "note " << i << " (FluidSynth): " << b[i].f0 << " Hz, " << et;
  }
  for (int p = 0; p < 7; ++p)
    for (const std::vector<Mesure>* v : {&a, &b}) {
      EXPECT_GT((*v)[3 * p].niveau, (*v)[3 * p + 1].niveau) << "pitch " << kPitches[p];
      EXPECT_GT((*v)[3 * p + 1].niveau, (*v)[3 * p + 2].niveau) << "pitch " << kPitches[p];
    }
}

}  // namespace
