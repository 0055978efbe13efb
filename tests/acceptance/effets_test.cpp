// One musician's run: a score of one piano staff opened, rendered dry from the Export menu;
// Windows > Objects, the palette's effect tool, a click on the staff; in the editor that opens,
// the reverb unit, its reverb variant, a time of 3000 ms and a power of 60, OK; Ctrl+S, quit.
// The saved file holds the object with those settings on the clicked staff. Restarted on the
// file, the render of the Export menu has a reverb tail that the dry one has not (heard); Volume
// is chosen in the curve menu of the staff's header and two clicks in its lane draw two points;
// Ctrl+S: the file holds the curve and its two points beside the effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/Exports.h"
#include "acceptance/Seance.h"
#include "acceptance/VoieCourbe.h"
#include "engine/playback/Playback.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/stream/Courbes.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/FilesAndPrograms.h"
namespace acceptance {
namespace {


// One piano staff of four 4/4 bars at 120, a chord of three notes on each beat (sound that a
// reverb prolongs), played by the program's synthesizer.
bool EcritPianoSeul(const std::string& path) {
  PorteeHandle piano = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &piano);
  if (d == nullptr || piano == nullptr) return false;
  PartitionHandle score = d->currentScore;
  PorteeHandle tempo = CreePorteeTempo(score);
  if (tempo == nullptr || !testsupport::AjouteEvenementsPortee(tempo, {60}, 4 * 161280)) return false;
  SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)), FourCC("inst")));
  if (ins == nullptr) return false;
  (*score)->instruments = ins;
  std::snprintf(ins->nom, sizeof ins->nom, "%s", "Piano");
  ins->enService = 1;
  ins->source = FourCC("exmo");
  (*score)->instrumentCount = 1;
  (*piano)->instrumentIndex = 0;
  for (int k = 0; k < 16; ++k)
    if (!testsupport::AjouteEvenementsPortee(piano, {60 + 2 * (k % 5)}, 40320)) return false;
  return testsupport::EcritEtLibereDocument(path, d);
}

// The mean level of a 16-bit stereo WAV at 44100 Hz from 0.4 s after the music's 8 s to the end.
double NiveauQueue(const std::string& path) {
  const auto b = testsupport::ReadFile(path);
  const size_t debut = 44 + static_cast<size_t>(8400) * 44100 / 1000 * 4;
  double somme = 0;
  size_t n = 0;
  for (size_t i = debut; i + 1 < b.size(); i += 2, ++n) somme += std::abs(static_cast<int16_t>(b[i] | b[i + 1] << 8));
  return n > 0 ? somme / static_cast<double>(n) : 0.0;
}

TEST_F(Acceptance, AnEffectPlacedEditedAndHeardThenAVolumeCurveDrawnOnItsFile) {
  if (!std::filesystem::exists("/usr/bin/sox")) GTEST_SKIP() << "sox is not installed";
  Seance s;
  const std::string fichier = s.travail.path + "/Piano.vor";
  ASSERT_TRUE(EcritPianoSeul(fichier));
  // No sound card: the device is a "file" PCM over the null device.
  ASSERT_TRUE(testsupport::WriteFileText(s.p.Maison() + "/.asoundrc",
                                         "pcm.tessaro_fichier {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                                             s.travail.path + "/device.wav\"\n  format \"wav\"\n}\n"));
  s.p.Prepare();
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/Hardware.cfg",
                                         "\xEF\xBB\xBF\nDebugCfgHard \n\tDigitOut \"tessaro_fichier\" \nFinCfgHard \n"));
  const std::vector<std::string> dossiers{s.DossierExports()};  // where an export is offered

  // Opened, in the score view, its window zoomed; the dry render first.
  const Image vide = OuvreEtAgrandit(s, fichier);
  ASSERT_FALSE(vide.pixels.empty()) << s.p.TexteErreurs();
  const std::string sec = Exporte(s, kItemWav, "Sec.wav", dossiers);
  ASSERT_FALSE(sec.empty()) << s.p.TexteErreurs();
  // The pointer out of the staves: no note preview comes or goes while the tools change.
  const Image depart = s.Ecarte();
  std::vector<PixelStaff> staves = Portees(depart);
  ASSERT_EQ(staves.size(), 1u) << "the piano staff is not in view";
  const PixelStaff haut = staves[0];

  // The objects palette: its last two buttons are the effect tool and the free objects.
  ASSERT_TRUE(s.Menu(kMenuFenetres, kItemObjets)) << "Windows > Objects showed nothing";
  const Image palette = s.Ecarte();
  int pg = 0, ph = 0, pd = 0, pb = 0;
  ASSERT_TRUE(BoiteDifferences(depart, palette, &pg, &ph, &pd, &pb));
  const Point outil{static_cast<int16_t>((ph + pb) / 2), static_cast<int16_t>(pd - 58)};
  ASSERT_TRUE(s.Clic(outil)) << "the effect tool did not show as chosen";

  // A click on an empty place of the staff's second bar opens the editor.
  const Point place{static_cast<int16_t>(haut.Top() - 2 * haut.space),
                    static_cast<int16_t>(haut.left + (haut.right - haut.left) * 30 / 100)};
  Image editeur;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, place); }, &editeur)) << "the click opened nothing";
  s.Garde(editeur, "effects-editor");
  // The dialog's points from its OK button, the default one (centre at 576, 650 in the dialog).
  const Point ok = CentreBoutonParDefautBas(editeur, 40);
  ASSERT_GT(ok.h, 650) << "no editor";
  auto dialogue = [&](int v, int h) {
    return Point{static_cast<int16_t>(ok.v - 576 + v), static_cast<int16_t>(ok.h - 650 + h)};
  };
  EXPECT_TRUE(s.Clic(dialogue(306, 65))) << "the reverb unit";
  EXPECT_TRUE(s.Clic(dialogue(322, 165))) << "the reverb variant";
  auto tape = [&](Point champ, const char* texte) {
    testsupport::Clique(s.w, champ);
    s.AttendStable(1000);
    s.Touche("ctrl+a");
    testsupport::Xdotool({"type", "--delay", "60", texte});
    s.AttendStable(1000);
  };
  tape(dialogue(403, 360), "3000");
  tape(dialogue(424, 360), "60");
  s.Garde(s.AttendStable(), "effects-reverb");
  EXPECT_TRUE(s.Clic(ok)) << "OK closed nothing";

  // Ctrl+S writes the opened file in place.
  const auto avant = std::filesystem::last_write_time(fichier);
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::last_write_time(fichier) != avant; }))
      << "Ctrl+S wrote nothing";
  s.AttendStable();
  s.Quitte();

  int n = -1;
  ObjetFX fx{};
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(fichier, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    n = NbFX(staff);
    if (n > 0) fx = *GetFX(staff, 0);
  }));
  ASSERT_EQ(n, 1) << "the staff does not hold the one effect placed";
  EXPECT_EQ(fx.paramFx.ReverbType, 4);
  EXPECT_EQ(fx.paramFx.ReverbTime, 3000);
  EXPECT_EQ(fx.paramFx.ReverbPower, 60);
  EXPECT_GT(fx.AreaRight, fx.AreaLeft);

  // Restarted on the file: its render has the reverb's tail.
  const Image rouvert = OuvreEtAgrandit(s, fichier);
  ASSERT_FALSE(rouvert.pixels.empty()) << s.p.TexteErreurs();
  const std::string reverbere = Exporte(s, kItemWav, "Reverb.wav", dossiers);
  ASSERT_FALSE(reverbere.empty()) << s.p.TexteErreurs();
  const double queueSeche = NiveauQueue(sec), queueReverb = NiveauQueue(reverbere);
  EXPECT_GT(queueReverb, 4 * queueSeche + 20) << "dry " << queueSeche << ", with the reverb " << queueReverb;

  // The curve: the header column ends at the score area's margin line, the long dark column left
  // of the staff.
  const Image vue = s.AttendStable();
  staves = Portees(vue);
  ASSERT_EQ(staves.size(), 1u);
  const PixelStaff& p = staves[0];
  ChoisitVoieVolume(s, vue, LigneMarge(vue, p.left, static_cast<int>(p.Top()), static_cast<int>(p.Bottom())),
                    static_cast<int>(p.Top()));
  if (HasFatalFailure()) return;
  s.Garde(s.AttendStable(), "effect-curve-lane");
  // Two points: a low one in the second bar, a higher one further right.
  const int espace = static_cast<int>(p.space);
  const Point p1{static_cast<int16_t>(p.Top() + 2 * espace), static_cast<int16_t>(p.left + (p.right - p.left) * 4 / 10)};
  const Point p2{static_cast<int16_t>(p.Top() - espace), static_cast<int16_t>(p.left + (p.right - p.left) * 7 / 10)};
  EXPECT_TRUE(s.Clic(p1)) << "the first click drew nothing";
  EXPECT_TRUE(s.Clic(p2)) << "the second click drew nothing";
  s.Garde(s.AttendStable(), "effect-curve-points");
  const auto avantCourbe = std::filesystem::last_write_time(fichier);
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue([&] { return std::filesystem::last_write_time(fichier) != avantCourbe; }))
      << "Ctrl+S wrote nothing";
  s.AttendStable();
  s.Quitte();

  std::vector<PointCourbe> points;
  bool vu = false;
  n = -1;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(fichier, [&](DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    n = NbFX(staff);
    const int32_t c = FindParamEffet(staff, FourCC("Volu"));
    if (c < 0) return;
    vu = true;
    const ParamEffetRecord& e = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[c];
    if (e.points != nullptr)
      points.assign(reinterpret_cast<const PointCourbe*>(*e.points), reinterpret_cast<const PointCourbe*>(*e.points) + e.NumberOfValues);
  }));
  EXPECT_EQ(n, 1) << "the effect is still there";
  ASSERT_TRUE(vu) << "the saved file has no volume curve on its staff";
  ASSERT_EQ(points.size(), 2u);
  EXPECT_LT(points[0].temps, points[1].temps);
  EXPECT_GT(points[0].temps, 0);
  EXPECT_LT(points[0].valeur, points[1].valeur);
  EXPECT_GE(points[0].valeur, 0);
  EXPECT_LE(points[1].valeur, 200);
}

}  // namespace
}  // namespace acceptance
