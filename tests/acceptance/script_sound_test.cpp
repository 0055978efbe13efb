// A script chosen in the Scripts menu writes one second of a 440 Hz sine into the first digital
// sound of the staff's own instrument, exports it as a WAV file, draws a picture file and shows
// a dialog whose keyboard lights C, E and G: sox reads the sound, pngcheck and ImageMagick the
// picture, the keys are read from the screen, the score played into a file device sounds the
// tone, and the score saved with Ctrl+S holds the new samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "acceptance/SortieFichier.h"
#include "engine/files/PackedStream.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/DocumentNatif.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// One second at 44100 Hz; at two bytes a sample this makes 88200 bytes of sound.
constexpr int32_t kToneSamples = 44100;

// One staff of four bars whose instrument plays its own silent second of 16-bit samples.
bool WriteScoreWithOwnSound(const std::string& path) {
  // The staff gets a single note, MIDI pitch 69 (the A of 440 Hz), lasting four times kNoire. The
  // script's tone has the same frequency, so the playback check can look for 440 Hz.
  PorteeHandle staff = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &staff);
  if (d == nullptr || staff == nullptr || !testsupport::AjouteEvenementsPortee(staff, {69}, 4 * kNoire)) return false;
  // A negative slot means that none was obtained, and it must not reach the instruments array
  // below.
  const int16_t slot = AllocInstrumentSlot(d->currentScore);
  if (slot < 0) return false;
  (*staff)->instrumentIndex = slot;
  InstrumentRecord* ins = &(*d->currentScore)->instruments[slot];
  std::snprintf(ins->nom, sizeof ins->nom, "Tone");
  ins->IsCustomInstrument = 1;
  ins->source = FourCC("vors");
  SonsNumeriques& s = ins->sons;
  s.IsCustomDigitalSounds = 1;
  s.present = 1;
  s.modele.NumberOfDigitalSounds = 1;
  // The zone starts from the empty template, then its sampleId 0 ties it to echantillons[0],
  // filled at the end of this function.
  s.modele.zones[0] = ZoneTemplateVide();
  s.modele.zones[0].sampleId = 0;
  // The block takes 44100 * 2 + 24 = 88224 bytes, the header standing before the samples. Because
  // it is cleared, the sound is silent until the script writes into it, so any tone found later
  // comes from the script.
  Handle h = IxelNewHandleClear(kToneSamples * 2 + 24, FourCC("T020"));
  if (h == nullptr) return false;
  auto* e = reinterpret_cast<EnteteEchantillon*>(*h);
  e->flags = kDugitMsbFirst;
  e->bits = 16;
  // The rate is 16.16 fixed point. 44100 shifted by 16 is 2890137600, more than a signed 32-bit
  // integer holds, hence the unsigned literal.
  e->rate = 44100u << 16;
  e->octetA = 69;
  e->octetB = 127;
  // The number of samples, compared again once the program has saved the score.
  e->valeurs[2] = kToneSamples;
  // The document holds the handle from here on, so it is not disposed of separately in this
  // function.
  s.echantillons[0] = h;
  return testsupport::EcritEtLibereDocument(path, d);
}

// The value sox's stat gives for a name ("Rough   frequency:   440"), NaN when missing.
double SoxStat(const std::string& text, const std::string& name) {
  // The value is read after the first colon that follows the name, strtod skipping the padding. A
  // missing name gives NaN, which compares false with everything, so EXPECT_NEAR fails instead of
  // accepting a stray number.
  const size_t at = text.find(name);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + text.find(':', at) + 1, nullptr);
}

TEST_F(Acceptance, AScriptFromTheScriptsMenuMakesASoundAndAPictureThatOutsideReadersAccept) {
  Seance s;
  const std::string score = s.travail.path + "/Tone.vor";
  ASSERT_TRUE(WriteScoreWithOwnSound(score));
  const std::string documents = s.p.home.path + "/Vorlane Documents";
  const std::string folder = documents + "/Settings/Scripts";
  fs::create_directories(folder);
  const std::string wav = documents + "/tone.wav";
  const std::string png = documents + "/pict.png";
  // The script writes both files before it shows the dialog, and then stays in its Select loop
  // until Ok is hit. The files can thus be checked while the dialog is still up. Using i - 1
  // starts the sine at phase 0, so Lua's d[i] is sample i - 1 of the C++ check at the end.
  std::ofstream(folder + "/Tone.vos") << "local snd = FrontScore().FirstStaff.Instrument.FirstDigitalSound\n"
                                          "local d = snd.NativeDigitalData\n"
                                          "for i = 1, 44100 do\n"
                                          "  d[i] = math.floor(20000 * math.sin(2 * math.pi * 440 * (i - 1) / 44100))\n"
                                          "end\n"
                                          "snd.Export(\"" << wav << "\")\n"
                                          "local g = Graph.NewPictFile(0, 0, 200, 100)\n"
                                          "g.EraseRect(0, 0, 200, 100)\n"
                                          "g.RGBForeColor(\"FF0000\") g.PaintRect(10, 10, 90, 60)\n"
                                          "g.RGBForeColor(\"0000FF\") g.MoveTo(120, 10)\n"
                                          "local p = g.OpenPolygon() g.LineTo(190, 50) g.LineTo(120, 90) g.ClosePolygon()\n"
                                          "g.PaintCurvePolygon(p) g.KillPolygon(p)\n"
                                          "g.RGBForeColor(\"000000\") g.TextFontByName(\"Times\") g.TextSize(20)\n"
                                          "g.MoveTo(10, 92) g.DrawString(\"Tessaro\")\n"
                                          "g.WritePictFile(\"" << png << "\")\n"
                                          "local dlg = NewDialog(\"Keyboard\", 700, 140)\n"
                                          "local keys = dlg.NewUserItem(0, 0, 700, 100)\n"
                                          "keys.AddMethod(\"Draw\", \"d, i\", \"Graph.InitVirtualKeyboard(0, 0, 700, 100, 3, 4) "
                                          "Graph.DrawVirtualKeyboard({48, 52, 55}, 'FF0000', 600) Graph.IdleVirtualKeyboard()\")\n"
                                          "local ok = dlg.NewPushButton(\"OK\", 600, 112, 80, 20) ok.Name = \"Ok\" ok.IsDefault = 1\n"
                                          "dlg.Show()\n"
                                          "local hit\n"
                                          "repeat hit = dlg.Select() until hit and hit.Name == \"Ok\"\n"
                                          "dlg.Dispose()\n";
  const std::string played = s.travail.path + "/played.wav";
  // The file device is set up before the score is opened. A fatal failure inside this helper only
  // returns from the helper, so the next line has to stop the test itself.
  SortieDansFichier(s, played);
  ASSERT_FALSE(HasFatalFailure());
  const Image opened = OuvreEtAgrandit(s, score);
  ASSERT_GT(opened.width, 0) << s.p.TexteErreurs();

  Point title{}, item{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Tone", &title, &item));
  ASSERT_TRUE(s.OuvreMenuBarre(title)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, item);
  // Existence alone would be true while the file is still being written, so the size is awaited
  // too: a 44-byte WAV header and 88200 bytes of samples, 88244 in all.
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(wav) && fs::file_size(wav) >= 44 + 2 * kToneSamples; }, 60000))
      << "the script wrote no tone.wav\n" << s.p.TexteErreurs();
  // A PNG signature takes 8 bytes, so the file must hold more than that.
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(png) && fs::file_size(png) > 8; }, 30000))
      << "the script wrote no pict.png\n" << s.p.TexteErreurs();
  s.AttendStable();

  const std::string info = s.travail.Sub("info.txt"), stat = s.travail.Sub("stat.txt");
  ASSERT_EQ(testsupport::RunProgram({"sox", "--i", wav}, info), 0);
  const std::string text = testsupport::ReadFileText(info);
  EXPECT_NE(text.find("Channels       : 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Sample Rate    : 44100"), std::string::npos) << text;
  EXPECT_NE(text.find("44100 samples"), std::string::npos) << text;
  EXPECT_NE(text.find("16-bit Signed Integer PCM"), std::string::npos) << text;
  // sox writes the result of stat to the error stream, so that stream is the one captured and the
  // standard output gets no file.
  ASSERT_EQ(testsupport::RunProgram({"sox", wav, "-n", "stat"}, "", stat), 0);
  const std::string stats = testsupport::ReadFileText(stat);
  EXPECT_NEAR(SoxStat(stats, "Rough   frequency"), 440, 10) << stats;
  // sox gives amplitudes as a fraction of full scale: 20000 / 32768 is about 0.61.
  EXPECT_NEAR(SoxStat(stats, "Maximum amplitude"), 20000.0 / 32768, 0.01) << stats;

  // The picture: red in the rectangle, blue in the triangle, white elsewhere.
  EXPECT_EQ(testsupport::RunProgram({"pngcheck", "-q", png}), 0);
  const std::string pixel = s.travail.Sub("pixel.txt");
  auto colour = [&](int x, int y) {
    // ImageMagick's channel values run from 0 to 1, so they are scaled to 255 and cut to integers,
    // giving a text such as 255,0,0.
    testsupport::RunProgram({"convert-im6.q16", png, "-format",
                             "%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) + "}.r)],%[fx:int(255*p{" +
                                 std::to_string(x) + "," + std::to_string(y) + "}.g)],%[fx:int(255*p{" + std::to_string(x) +
                                 "," + std::to_string(y) + "}.b)]",
                             "info:"},
                            pixel);
    return testsupport::ReadFileText(pixel);
  };
  // The points stay away from edges, where smoothing could mix colours: (50, 35) is the middle of
  // the rectangle, (140, 50) lies on the triangle's middle row, which runs from x 120 to 190, and
  // (100, 80) lies between the shapes.
  EXPECT_EQ(colour(50, 35), "255,0,0");
  EXPECT_EQ(colour(140, 50), "0,0,255");
  EXPECT_EQ(colour(100, 80), "255,255,255");
  const std::string ink = s.travail.Sub("ink.txt");
  // The crop covers x 5 to 104 and y 70 to 97, around the text's baseline at 92. The rectangle
  // ends at y 60 and the triangle starts at x 120, so dark pixels found here belong to the text.
  testsupport::RunProgram({"convert-im6.q16", png, "-crop", "100x28+5+70", "-colorspace", "gray", "-format",
                           "%[fx:int(255*minima)]", "info:"},
                          ink);
  EXPECT_LT(std::atoi(testsupport::ReadFileText(ink).c_str()), 100) << "dark text pixels where the text is";
  Image picture;
  ASSERT_TRUE(testsupport::ReadPng(png, &picture));
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_sound_picture", picture, 8, 60));

  // The dialog's keyboard: C, E and G of its third octave lit red, the keys between them not.
  const int left = (s.a.width - 700) / 2, top = (s.a.height - 140) / 2;
  Image keyboard;
  ASSERT_TRUE(testsupport::AttendQue(
      [&] {
        // The captured area has the size given to NewDialog and is centred in the window, so x and
        // y below are positions inside the dialog.
        keyboard = testsupport::Capture(s.w, left, top, 700, 140);
        // All three keys drawn: the dialog lights them one after the other.
        for (const int x : {362, 412, 462})
          if ((keyboard.At(x, 80) & 0xFFFFFF) != 0xFF0000) return false;
        return true;
      },
      30000))
      << "the keyboard dialog shows no lit C, E and G\n" << s.p.TexteErreurs();
  keyboard = testsupport::Capture(s.w, left, top, 700, 140);
  // The columns fit white keys 25 pixels wide, 28 of them across 700 pixels. The third octave
  // starts at 2 * 7 * 25 = 350, which puts the middle of C near 362, E near 412 and G near 462.
  // The mask leaves out the top byte, which is not part of the colour.
  for (const int x : {362, 412, 462}) EXPECT_EQ(keyboard.At(x, 80) & 0xFFFFFF, 0xFF0000u) << "lit key at " << x;
  // These are the neighbouring white keys, 25 pixels to each side of a lit one; they show that the
  // red does not spill over.
  for (const int x : {337, 387, 437, 487}) EXPECT_NE(keyboard.At(x, 80) & 0xFFFFFF, 0xFF0000u) << "unlit key at " << x;
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_sound_keyboard", keyboard, 8, 200));
  s.Garde(keyboard, "script-sound-keyboard");
  const Image shown = s.AttendStable();
  // Return hits the default button, Ok, which ends the script's loop and disposes of the dialog.
  // The dialog has to be gone before the space bar and Ctrl+S are sent to the score.
  s.Touche("Return");
  EXPECT_TRUE(testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), shown) > 3000; }))
      << "the keyboard dialog stayed";
  s.Garde(s.AttendStable(), "script-sound");

  // The score played with the space bar sounds the new samples: the loudest half second of
  // what the device wrote is a 440 Hz tone, well above a quarter tone off.
  JoueJusquAuBout(s, played, 1);
  ASSERT_FALSE(HasFatalFailure());
  const WavSortie out = LitWavSortie(played);
  // The windows below are counted in samples, so 22050 is half a second only at this rate.
  ASSERT_EQ(out.taux, 44100);
  int32_t loudest = -1;
  double energy = 0;
  // Half-second windows advance by a quarter second, and only full windows are measured. The
  // comparison is strict from an energy of 0, so silence, or a file shorter than one window,
  // leaves loudest at -1 and fails the next check.
  for (int32_t at = 0; at + 22050 <= static_cast<int32_t>(out.gauche.size()); at += 11025) {
    double e = 0;
    for (int32_t i = at; i < at + 22050; ++i) e += out.gauche[i] * out.gauche[i];
    if (e > energy) energy = e, loudest = at;
  }
  ASSERT_GE(loudest, 0) << "the device wrote no sound";
  // The second frequency is 440 * 2^(0.5/12), about 452.9 Hz. Comparing the two shares checks the
  // pitch without depending on the playback volume.
  EXPECT_GT(PartFrequenceFichier(out.gauche, loudest, 22050, 440),
            4 * PartFrequenceFichier(out.gauche, loudest, 22050, 440 * std::pow(2.0, 0.5 / 12)))
      << "the played sound is not the 440 Hz tone";

  // The time must be read before the key is sent, since the file already exists and only a changed
  // time shows that it was written again.
  const auto before = fs::last_write_time(score);
  s.Touche("ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(score) != before; })) << "Ctrl+S wrote nothing";
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  const bool read = testsupport::AvecDocumentDuFichier(score, [&](DocumentPartition* d) {
    const PartitionRecord* p = *d->currentScore;
    // The instrument is found through the staff, so the check also covers the link between the two
    // after the save.
    const int16_t slot = (*p->staves[0])->instrumentIndex;
    ASSERT_GE(slot, 0);
    Handle h = p->instruments[slot].sons.echantillons[0];
    ASSERT_NE(h, nullptr) << "the instrument's sound was not saved";
    // The native file keeps the samples packed, as the program's own coder reads them.
    InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
    Handle plain = CvtBuffDugit(h, 16, 0, 0);
    // The callbacks are removed before the ASSERT on the result, which may leave the lambda early
    // and would otherwise keep them installed.
    InstalleRappelsEchantillonsPackes({});
    ASSERT_NE(plain, nullptr);
    const auto* e = reinterpret_cast<const EnteteEchantillon*>(*plain);
    EXPECT_EQ(e->valeurs[2], kToneSamples);
    // The samples follow the header directly in the converted block.
    const auto* samples = reinterpret_cast<const int16_t*>(*plain + sizeof(EnteteEchantillon));
    // A period lasts about 100.2 samples, so 25 is near the crest and 100 just before a new
    // period; 44099 is the last sample. Sample 100 gives about -284.9, and floor makes it -285 as
    // Lua's math.floor does, where a cast would give -284.
    for (int32_t i : {1, 25, 100, 44099})
      EXPECT_NEAR(samples[i], std::floor(20000 * std::sin(2 * M_PI * 440 * i / 44100.0)), 1) << i;
    // The converted sound is a handle of its own and is released here; h stays with the document.
    IxelDisposeHandle(plain);
  });
  EXPECT_TRUE(read) << "the saved file does not read";
}

}  // namespace
}  // namespace acceptance
