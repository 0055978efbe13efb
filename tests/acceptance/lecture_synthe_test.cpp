// A score of a piano and a bass staff on the program's own synthesizer, played in the real
// program with the space bar: ALSA writes what the program plays into the WAV file of a "file"
// PCM that the user's .asoundrc defines and Hardware.cfg names. The file is 44100 Hz stereo
// 16-bit, the notes sound at their times with their pitches, and the document's
// post-processing is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Exports.h"
#include "Seance.h"
#include "SortieFichier.h"
#include "engine/CablageMoteur.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/audio/ImportAudio.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/synth/Synthe.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelWav.h"

namespace acceptance {
namespace {

constexpr int kHaut[16] = {60, 62, 64, 65, 67, 65, 64, 62, 60, 62, 64, 65, 67, 65, 64, 62};
constexpr int kBas[16] = {48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43, 48, 43};

// Two staves of four 4/4 bars of quarters at 120 on the synthesizer: a piano and a bass; the
// document's post-processing as given (none: a new document's).
bool EcritDuoSynthe(const std::string& path, const ReglagesPostTraitement* post = nullptr) {
  PorteeHandle haut = nullptr, bas = nullptr;
  // The piano and the acoustic bass of the bank.
  DocumentPartition* d = acceptance::NouveauDuoPianoBasse(
      FourCC("exmo"),
      [](int i, InstrumentRecord* ins) {
        ins->indexSlot = static_cast<int16_t>(i);
        ins->numero = 3200 * i;
      },
      &haut, &bas);
  if (d == nullptr) return false;
  if (post != nullptr) d->fichier.postTraitement = *post;
  std::vector<int> h(kHaut, kHaut + 16), b(kBas, kBas + 16);
  bool ok = true;
  for (int p : h) ok = ok && testsupport::AjouteEvenementsPortee(haut, {p}, 40320);
  for (int p : b) ok = ok && testsupport::AjouteEvenementsPortee(bas, {p}, 40320);
  return ok && testsupport::EcritEtLibereDocument(path, d);
}

// The first sample at or after `debut` whose level reaches `seuil`.
int32_t PremierSonFichier(const std::vector<float>& s, int32_t debut, float seuil) {
  for (size_t i = static_cast<size_t>(std::max(debut, 0)); i < s.size(); ++i)
    if (std::fabs(s[i]) >= seuil) return static_cast<int32_t>(i);
  return -1;
}

// The largest level of the n samples from `debut` (to the end for n < 0).
float CreteFichier(const std::vector<float>& s, int32_t debut, int32_t n = -1) {
  float c = 0;
  const size_t fin = n < 0 ? s.size() : std::min(s.size(), static_cast<size_t>(std::max(debut, 0)) + static_cast<size_t>(n));
  for (size_t i = static_cast<size_t>(std::max(debut, 0)); i < fin; ++i) c = std::max(c, std::fabs(s[i]));
  return c;
}

// The level an onset is taken at: a tenth of the signal's peak, at least two steps of 16 bits
// (a silent file has no onset).
float SeuilAttaque(float crete) { return std::max(crete / 10, 2.0f / 32768); }

// The first sound of a file whose music starts with one instrument: the first sample that
// reaches a tenth of the peak of the second after it leaves silence.
int32_t PremiereAttaque(const std::vector<float>& s) {
  const int32_t sortie = PremierSonFichier(s, 0, 2.0f / 32768);
  return sortie < 0 ? -1 : PremierSonFichier(s, sortie, SeuilAttaque(CreteFichier(s, sortie, 44100)));
}

// Opens the score file in the program with its output on the WAV file of a "file" PCM, plays
// it with the space bar until the file holds at least the seconds given and stops growing, and
// quits.
void JoueDansFichier(Seance& s, const std::string& fichier, const std::string& wav, int secondes = 6) {
  SortieDansFichier(s, wav);
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  s.AttendStable();
  JoueJusquAuBout(s, wav, secondes);
  if (testing::Test::HasFatalFailure()) return;
  s.QuitteSansSauver();
}

TEST_F(Acceptance, AScoreOnTheSynthesizerPlaysIntoTheSoundDevice) {
  Seance s;
  const std::string fichier = s.travail.path + "/Synthe.vor";
  const std::string wav = s.travail.path + "/sortie.wav";
  ASSERT_TRUE(EcritDuoSynthe(fichier));
  JoueDansFichier(s, fichier, wav);
  if (HasFatalFailure()) return;
  const WavSortie w = LitWavSortie(wav);
  ASSERT_EQ(w.taux, 44100);
  ASSERT_EQ(w.canaux, 2);
  ASSERT_EQ(w.bits, 16);
  ASSERT_GT(w.gauche.size(), 44100u * 8);
  // The notes every 0.5 s from the first sound: each quarter has the fundamentals of its two
  // notes well above a quarter tone off.
  const int32_t debut = PremierSonFichier(w.gauche, 0, SeuilAttaque(CreteFichier(w.gauche, 0)));
  ASSERT_GE(debut, 0) << "the file holds no sound";
  int justes = 0;
  for (int k = 0; k < 16; ++k) {
    const int32_t t = debut + k * 22050 + 2205;
    const double fh = 440.0 * std::pow(2.0, (kHaut[k] - 69) / 12.0);
    const double juste = PartFrequenceFichier(w.gauche, t, 8820, fh);
    const double faux = PartFrequenceFichier(w.gauche, t, 8820, fh * std::pow(2.0, 0.5 / 12.0));
    if (juste > 4 * faux) ++justes;
  }
  EXPECT_GE(justes, 15) << "the melody's pitches are not in the file";
}

// The document's post-processing echo (its reverb switch on, 100 ms, depth 4000, no automatic
// gain) is heard in what the program plays: the file differs from the same score played
// without it by 0.2 of the output 100 ms earlier (4400 frames at 44 a millisecond), the same
// on both sides.
TEST_F(Acceptance, TheDocumentsPostProcessingEchoPlaysIntoTheSoundDevice) {
  WavSortie sec, echo;
  for (const bool reverb : {false, true}) {
    Seance s;
    const std::string fichier = s.travail.path + "/Echo.vor";
    const std::string wav = s.travail.path + "/sortie.wav";
    ReglagesPostTraitement post = ReglagesPostTraitementDefaut();
    post.IsAgc = 0;
    post.IsReverb = reverb ? 1 : 0;
    post.DelayReverb = 100;
    post.DepthReverb = 4000;
    ASSERT_TRUE(EcritDuoSynthe(fichier, &post));
    JoueDansFichier(s, fichier, wav);
    if (HasFatalFailure()) return;
    (reverb ? echo : sec) = LitWavSortie(wav);
  }
  for (const WavSortie* w : {&sec, &echo}) {
    ASSERT_EQ(w->canaux, 2);
    ASSERT_GT(w->gauche.size(), 44100u * 8);
  }
  // Both onsets at the same level: the dry play's (the echo comes in 100 ms after it).
  const float seuil = SeuilAttaque(CreteFichier(sec.gauche, 0));
  const int32_t a = PremierSonFichier(sec.gauche, 0, seuil), b = PremierSonFichier(echo.gauche, 0, seuil);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // Over the 7 s of music after the first 100 ms of sound: least squares of the difference
  // against the mono output of the echoing render 4400 frames before.
  constexpr int32_t kRetard = 4400;
  const double attendu = (4000 * 32767 / 20000) / 32768.0;
  for (const bool droite : {false, true}) {
    const std::vector<float>& s0 = droite ? sec.droite : sec.gauche;
    const std::vector<float>& s1 = droite ? echo.droite : echo.gauche;
    double xy = 0, xx = 0, yy = 0;
    for (int32_t i = kRetard; i < 7 * 44100; ++i) {
      const double d = s1[static_cast<size_t>(b + i)] - s0[static_cast<size_t>(a + i)];
      const size_t j = static_cast<size_t>(b + i - kRetard);
      const double m = (echo.gauche[j] + echo.droite[j]) / 2;
      xy += d * m, xx += m * m, yy += d * d;
    }
    ASSERT_GT(xx, 0);
    EXPECT_NEAR(xy / xx, attendu, attendu * 0.05) << (droite ? "right" : "left");
    EXPECT_GT(xy / std::sqrt(xx * yy), 0.98) << (droite ? "right" : "left");
  }
}

// A sound file opened as a score holds only an audio track: no staff plays on the synthesizer,
// yet the space bar plays the track into the sound device: the tone from the first blocks, at
// its pitch, at its 48000 Hz source resampled to the device's 44100.
TEST_F(Acceptance, AnAudioFileOpenedAsAScorePlaysItsTrackIntoTheSoundDevice) {
  Seance s;
  const std::string ton = s.travail.path + "/ton.wav";
  const std::string wav = s.travail.path + "/sortie.wav";
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", ton, "synth", "2", "sine",
                                     "440", "vol", "0.5"}),
            0);
  JoueDansFichier(s, ton, wav, 2);
  if (HasFatalFailure()) return;
  const WavSortie w = LitWavSortie(wav);
  ASSERT_EQ(w.taux, 44100);
  ASSERT_GT(w.gauche.size(), 44100u * 2);
  const int32_t debut = PremierSonFichier(w.gauche, 0, SeuilAttaque(CreteFichier(w.gauche, 0)));
  ASSERT_GE(debut, 0) << "the file holds no sound";
  // The pitch over the tone's middle second, from its upward zero crossings placed between
  // samples: within 5 cents of 440 Hz.
  double premiere = -1, derniere = -1;
  int montees = 0;
  for (int32_t i = debut + 22050; i < debut + 22050 + 44100 && i < static_cast<int32_t>(w.gauche.size()); ++i) {
    const float a = w.gauche[static_cast<size_t>(i - 1)], b = w.gauche[static_cast<size_t>(i)];
    if (a < 0 && b >= 0) {
      const double t = i - 1 + a / (a - b);
      if (premiere < 0) premiere = t;
      derniere = t;
      ++montees;
    }
  }
  ASSERT_GT(montees, 400);
  const double f = (montees - 1) * 44100.0 / (derniere - premiere);
  EXPECT_LT(std::fabs(1200 * std::log2(f / 440.0)), 5.0) << f << " Hz";
  // The tone is heard whole, 2 s without a gap, then silence.
  int32_t fin = debut, trou = 0;
  for (int32_t i = debut; i < static_cast<int32_t>(w.gauche.size()); ++i) {
    if (std::fabs(w.gauche[static_cast<size_t>(i)]) < 0.05f) continue;
    trou = std::max(trou, i - fin);
    fin = i;
  }
  EXPECT_NEAR(fin - debut, 88200, 441);
  EXPECT_LT(trou, 200) << "the tone breaks off";
}

// The upward zero crossings of a window placed between samples: the frequency they give.
double FrequenceMontees(const std::vector<float>& s, int32_t debut, int32_t n) {
  double premiere = -1, derniere = -1;
  int montees = 0;
  for (int32_t i = std::max(debut, 1); i < debut + n && i < static_cast<int32_t>(s.size()); ++i) {
    const float a = s[static_cast<size_t>(i - 1)], b = s[static_cast<size_t>(i)];
    if (a < 0 && b >= 0) {
      const double t = i - 1 + a / (a - b);
      if (premiere < 0) premiere = t;
      derniere = t;
      ++montees;
    }
  }
  return montees > 1 ? (montees - 1) * 44100.0 / (derniere - premiere) : 0;
}

// The normalised correlation of a and b over n samples from their starts, b shifted by d.
double Correlation(const std::vector<float>& a, int32_t da, const std::vector<float>& b, int32_t db, int32_t n) {
  double xy = 0, xx = 0, yy = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (da + i < 0 || db + i < 0 || da + i >= static_cast<int32_t>(a.size()) || db + i >= static_cast<int32_t>(b.size()))
      return 0;
    const double x = a[static_cast<size_t>(da + i)], y = b[static_cast<size_t>(db + i)];
    xy += x * y;
    xx += x * x;
    yy += y * y;
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

// A native score of a piano staff on the synthesizer, one quarter C5 at its start (the time
// the tracks are measured from), and an audio-track staff whose sox-made track holds a
// 2-second 440 Hz tone at 48000 Hz in 16 bits from bar 2 (two seconds at 120).
bool EcritPianoEtPiste(const std::string& dossier, const std::string& path) {
  const std::string ton = dossier + "/ton-mesure2.wav";
  if (testsupport::RunProgram({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", ton, "synth", "2", "sine", "440",
                               "vol", "0.5", "pad", "2"}) != 0)
    return false;
  // The track's samples are written through the engine's own members, as the program does.
  InstalleHooksMoteur();
  PorteeHandle haut = nullptr, bas = nullptr;
  DocumentPartition* d = acceptance::NouveauDuoPianoBasse(
      FourCC("exmo"),
      [](int i, InstrumentRecord* ins) {
        ins->indexSlot = static_cast<int16_t>(i);
        ins->numero = 3200 * i;
      },
      &haut, &bas);
  if (d == nullptr) return false;
  SetDossierTemporairePrefere(dossier.c_str());
  bool ok = InitDossierTemporaire() && testsupport::AjouteEvenementsPortee(haut, {72}, 40320) &&
            testsupport::AjouteEvenementsPortee(haut, {-1, -1, -1}, 40320) &&
            ImporteAudioDocument(d, ton.c_str(), false, 0) == 1;
  ok = testsupport::EcritEtLibereDocument(path, d) && ok;
  LibereFichiersTemporaires();
  ResetFichiersTemporaires();
  SetDossierTemporairePrefere("");
  return ok;
}

// A score of a piano and an audio track played with the space bar into the sound device: the
// track's tone comes in at bar 2's time, at its pitch, and the device hears what the offline
// render of the same score holds.
TEST_F(Acceptance, AnAudioTrackBesideAStaffPlaysFromItsBarAsTheRenderDoes) {
  if (!std::filesystem::exists("/usr/bin/sox")) GTEST_SKIP() << "sox is not installed";
  Seance s;
  const std::string fichier = s.travail.path + "/PianoPiste.vor";
  const std::string wav = s.travail.path + "/sortie.wav";
  ASSERT_TRUE(EcritPianoEtPiste(s.travail.path, fichier));
  SortieDansFichier(s, wav);
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  s.AttendStable();
  JoueJusquAuBout(s, wav, 4);
  if (HasFatalFailure()) return;
  const std::vector<std::string> dossiers{s.DossierExports()};  // an export's folder
  const std::string rendu = Exporte(s, kItemWav, "PianoPiste-rendu.wav", dossiers);
  ASSERT_FALSE(rendu.empty()) << s.p.TexteErreurs();
  s.QuitteSansSauver();

  for (const std::string& f : {wav, rendu}) {
    SCOPED_TRACE(f);
    const WavSortie w = LitWavSortie(f);
    ASSERT_EQ(w.taux, 44100);
    const int32_t piano = PremiereAttaque(w.gauche);
    ASSERT_GE(piano, 0) << "no sound";
    // The piano has died away by bar 2: the next sound is the tone, one bar (88200 frames) on,
    // within a block and the limiter's block; its onset at a tenth of its own peak.
    const float creteTon = CreteFichier(w.gauche, piano + 66150, 88200);
    const int32_t ton = creteTon > 0 ? PremierSonFichier(w.gauche, piano + 66150, SeuilAttaque(creteTon)) : -1;
    ASSERT_GE(ton, 0) << "no tone";
    // The track plays at its own level and the bank's notes keep their headroom: the piano's
    // quarter peaks under the tone of a file at half of full scale, within 40 dB of it.
    const float cretePiano = CreteFichier(w.gauche, piano, 44100);
    EXPECT_LT(cretePiano, creteTon) << cretePiano << " against " << creteTon;
    EXPECT_GT(cretePiano, creteTon / 100) << cretePiano << " against " << creteTon;
    EXPECT_NEAR(ton - piano, 88200, 2 * 220 + 30);
    const double hz = FrequenceMontees(w.gauche, ton + 22050, 44100);
    EXPECT_LT(std::fabs(1200 * std::log2(hz / 440.0)), 5.0) << hz << " Hz";
  }
  // The device's play against the render, aligned on the piano: the same sound.
  const WavSortie a = LitWavSortie(wav), b = LitWavSortie(rendu);
  const int32_t pa = PremiereAttaque(a.gauche), pb = PremiereAttaque(b.gauche);
  double meilleure = 0;
  for (int32_t d = -300; d <= 300; ++d)
    meilleure = std::max(meilleure, Correlation(a.gauche, pa, b.gauche, pb + d, 88200 + 88200));
  EXPECT_GE(meilleure, 0.99);
}

}  // namespace
}  // namespace acceptance
