// A script chosen in the Scripts menu analyses a sox tone, stores its peak bin in the score,
// records MIDI and saves it, draws and fades a picture of the spectrum and trains a network:
// midicsv, pngcheck and ImageMagick accept what it writes, the network reloads, the MIDI output
// shows its notes and the saved score holds the peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "acceptance/CaptureSortieMidi.h"
#include "acceptance/Seance.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/collections/IxelCollections.h"

namespace acceptance {
namespace {

// One bar of four quarters, C5 to F5, at 120 a minute: a quarter lasts 500 ms.
std::string PartitionCourte() {
  std::string notes;
  for (const char step : {'C', 'D', 'E', 'F'})
    notes += std::string("<note><pitch><step>") + step + "</step><octave>5</octave></pitch><duration>1</duration>"
             "<type>quarter</type></note>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
         "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
         "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
         "<direction><sound tempo=\"120\"/></direction>" + notes + "</measure></part></score-partwise>\n";
}

std::string Script(const std::string& d) {
  return "local d = '" + d + "/'\n"
         "local s = FrontScore()\n"
         "local w = NewRawTable(d .. 'tone.wav', 0, 22050)\n"
         "local x = NewRawTable(4096) x.Operation(0, 4096, w, 0, 0)\n"
         "local m = NewRawTable(2049) x.FFT(0, 3, m)\n"
         "s.StorageArea.StoreItem('peak', 1, tostring(m.IndexOfMaximumValue))\n"
         // The score plays into the recording; the script waits (the event loop still) until the
         // fourth note has been heard, at most a minute.
         "Midi.OutBegin() Midi.InBegin() Midi.EchoOutOnIn = 1 Midi.StartRecording()\n"
         "s.PlayMusic(0, 0, 0, 0)\n"
         "local n = 0\n"
         "while Midi.RecordingDuration < 1400 and n < 600 do Application.WaitDelay(6) n = n + 1 end\n"
         "s.StopMusic() Midi.EchoOutOnIn = 0\n"
         "Midi.StopRecording() Midi.SaveRecording(d .. 'rec.mid') Midi.InEnd()\n"
         "local picture = Surface.New(m, 0, 600, 1, 0, 1537)\n"
         "picture.OpacityFade(50) picture.SavePicture(d .. 'spectrum.png')\n"
         "local n = NewNeuralNetwork(0, 2, 1, 2, 1)\n"
         "local xor = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}\n"
         "for i = 1, 2000 do local e = xor[i % 4 + 1] n.Train({e[1], e[2]}, {e[3]}) end\n"
         "n.Save(d .. 'xor.net') n:Close()\n"
         "local back = LoadNeuralNetwork(d .. 'xor.net')\n"
         "s.StorageArea.StoreItem('xnet', 1, back and tostring(#back.Run({1, 0})) or 'none')\n";
}

TEST_F(Acceptance, AScriptFromTheScriptsMenuAnalysesRecordsDrawsAndTrains) {
  Seance s;
  // The files the script writes lie in the user's documents, where no permission question stops it.
  const std::string d = s.p.home.path + "/Vorlane Documents/Signal";
  fs::create_directories(d);
  const std::string source = d + "/Signal.musicxml", capture = d + "/capture.txt", entree = d + "/in.mid";
  testsupport::WriteFileText(source, PartitionCourte());
  testsupport::WriteFileText(entree, "");
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/sox", "-n", "-r", "22050", "-b", "16", d + "/tone.wav", "synth", "1",
                                     "sine", "1000", "vol", "0.5"}),
            0);
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/vo5.vos") << Script(d);
  ASSERT_TRUE(s.Demarre(true, {"-entreemidi", entree, "-sortiemidi", capture, source})) << s.p.TexteErreurs();
  s.AttendStable();
  const Image ouvert = s.VueDefilee();
  ASSERT_GT(ouvert.width, 0) << s.p.TexteErreurs();

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo5", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, point);
  const std::string net = d + "/xor.net";
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::exists(net); }, 60000)) << s.p.TexteErreurs();
  s.AttendStable();

  const std::string natif = d + "/Signal.vor";
  ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, 7)); })) << "Save as showed nothing";
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "Signal.vor"});
  testsupport::Xdotool({"key", "Return"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::exists(natif); })) << "Save as wrote nothing";
  s.AttendStable();
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  // The recording as midicsv reads it: the score's four notes in order, one track at division 500.
  const std::string csv = testsupport::CsvDepuisMidi(s.travail, d + "/rec.mid");
  EXPECT_NE(csv.find("0, 0, Header, 1, 1, 500"), std::string::npos) << csv;
  std::vector<int> recorded;
  for (size_t at = csv.find("Note_on_c, 0, "); at != std::string::npos; at = csv.find("Note_on_c, 0, ", at + 1))
    recorded.push_back(std::atoi(csv.c_str() + at + 14));
  EXPECT_EQ(recorded, (std::vector<int>{72, 74, 76, 77})) << csv;
  // The output port played the same note-ons.
  std::vector<int> played;
  for (const MessageSortieMidi& m : LitCaptureSortieMidi(capture))
    if (m.octets.size() == 3 && (m.octets[0] & 0xF0) == 0x90 && m.octets[2] > 0) played.push_back(m.octets[1]);
  EXPECT_EQ(played, (std::vector<int>{72, 74, 76, 77}));

  // The spectrum picture: accepted by pngcheck, 2049 x 1, its alpha halved.
  const std::string out = d + "/out.txt", png = d + "/spectrum.png";
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/pngcheck", png}, out), 0) << testsupport::ReadFileText(out);
  testsupport::RunProgram({"/usr/bin/convert-im6.q16", png, "-format", "%w %h %[fx:maxima.a]", "info:"}, out);
  EXPECT_EQ(testsupport::ReadFileText(out), "2049 1 0.498039");

  // The network text starts with its version (the script read it back, below).
  EXPECT_EQ(testsupport::ReadFileText(net).rfind("1.0.0\n0\n2\n1\n2\n1\n", 0), 0u);

  // The score saved holds the tone's peak: 1000 Hz at 22050 / 4096 Hz a bin.
  bool lu = testsupport::AvecDocumentDuFichier(natif, [&](DocumentPartition* doc) {
    Collection store = (*doc->currentScore)->fichier.StorageArea;
    ASSERT_NE(store, nullptr);
    const auto item = [&](OSType tag) {
      char text[16] = {};
      int32_t size = sizeof text - 1;
      if (GetCollectionItem(store, tag, 1, &size, text) != 0) return std::string("absent");
      return std::string(text, static_cast<size_t>(std::min<int32_t>(size, sizeof text - 1)));
    };
    EXPECT_EQ(item(FourCC("peak")), "186");
    EXPECT_EQ(item(FourCC("xnet")), "1") << "the network did not reload and run";
  });
  EXPECT_TRUE(lu) << "the saved file does not read";
}

}  // namespace
}  // namespace acceptance
