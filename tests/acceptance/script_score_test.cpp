// A script chosen in the Scripts menu changes the key, a clef and a tempo mark of a MusicXML
// score written by hand and adds a chord diagram: the screen changes, and the saved native file and the MusicXML export
// hold the changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/drawing/Epellation.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "support/FilesAndPrograms.h"

namespace acceptance {
namespace {

// F sharp minor in 4/4, a whole F sharp a bar over eight bars, a tempo mark of 96.5 quarters a
// minute, a crescendo in bar 2, a D.C. at the end of bar 4 and an alto clef from bar 5.
std::string PartitionFaDiese() {
  // With divisions set to 1, a duration of 4 fills a 4/4 bar, so each measure holds exactly one
  // whole note and the bar numbers map directly to the settings checked after the save.
  std::string bars;
  for (int m = 1; m <= 8; ++m) {
    bars += "<measure number=\"" + std::to_string(m) + "\">";
    // The key, time and first clef stand in bar 1 alone; later bars inherit them. Three sharps in
    // minor is F sharp minor, which the script must replace everywhere.
    if (m == 1)
      bars += "<attributes><divisions>1</divisions><key><fifths>3</fifths><mode>minor</mode></key>"
              "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
              "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
              "<per-minute>96.5</per-minute></metronome></direction-type><sound tempo=\"96.5\"/></direction>";
    // This second clef makes the staff's settings change at bar 5, so the script has a clef to
    // alter there and a second key setting to reach through b.Next.
    if (m == 5) bars += "<attributes><clef><sign>C</sign><line>3</line></clef></attributes>";
    // The wedge opens before the note and stops after it, so the crescendo spans bar 2. It also
    // puts a dynamic other than the tempo mark in the list that the script walks, which is why the
    // script tests TempoValue before changing it.
    if (m == 2) bars += "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>";
    bars += "<note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>4</duration><type>whole</type></note>";
    if (m == 2) bars += "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
    if (m == 4) bars += "<direction placement=\"above\"><direction-type><words>D.C.</words></direction-type><sound dacapo=\"yes\"/></direction>";
    bars += "</measure>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
         "</part-list><part id=\"P1\">" + bars + "</part></score-partwise>\n";
}

// Gives the modification time in nanoseconds, or 0 when stat fails, so a result other than 0 means
// that the file exists.
int64_t DateScript(const std::string& chemin) {
  struct stat st {};
  return stat(chemin.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
}

// The trimmed output of xmllint's XPath query on the file.
std::string XPath(const std::string& fichier, const std::string& requete, const std::string& sortie) {
  // The exit status is dropped: a query that fails shows up as a text that differs from the
  // expected value.
  testsupport::RunProgram({"xmllint", "--nonet", "--xpath", requete, fichier}, sortie);
  // xmllint ends its answer with a newline, which would break the exact comparisons below, so the
  // loop strips newlines and spaces from the end only.
  std::string texte = testsupport::ReadFileText(sortie);
  while (!texte.empty() && (texte.back() == '\n' || texte.back() == ' ')) texte.pop_back();
  return texte;
}

TEST_F(Acceptance, AScriptFromTheScriptsMenuChangesKeyClefAndTempoThatAreSavedAndExported) {
  Seance s;
  const std::string source = s.travail.path + "/Retune.musicxml";
  testsupport::WriteFileText(source, PartitionFaDiese());
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  // The temporary stream is destroyed at the end of this statement, so the script is flushed and
  // closed before the program is opened. Its while loop renames the key of each bar setting, while
  // the clef of bar 5 alone is changed. Lua counts from 1 here, so BarSettings[5] is the bar that
  // the check below asks for as 4.
  std::ofstream(dossier + "/Retune.vos") << "local s = FrontScore()\n"
                                             "local st = s.FirstStaff\n"
                                             "local b = st.FirstBarSetting\n"
                                             "while b do b.KeySignature.Name = \"Bb\" b = b.Next end\n"
                                             "st.BarSettings[5].Clef.Type = 2\n"
                                             "for i = 1, st.NumberOfDynamics do\n"
                                             "  local d = st.Dynamics[i]\n"
                                             "  if d.TempoValue == 96.5 then d.TempoValue = 80 end\n"
                                             "end\n"
                                             "st.AddDiagram(40320, 10).ChordName = \"Bb\"\n"
                                             "Application.UpdateScores()\n";
  const Image avant = OuvreEtAgrandit(s, source);
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Retune", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  // The click needs the menu opened just above, as the point lies inside it.
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, point); })) << "the script changed nothing on the screen";
  const Image ecran = s.AttendStable();
  s.Garde(ecran, "script-score");

  // Saved as a native score and exported as MusicXML through Save as.
  const std::string natif = s.travail.path + "/Retune.vor", xml = s.travail.path + "/Retune-out.musicxml";
  // Only the file name is typed in the dialog, so the folder is the one the dialog proposes. The
  // extension is what differs between the two targets.
  for (const std::string& cible : {natif, xml}) {
    // An ASSERT inside a lambda returns from the lambda alone; the outer one on Change is what
    // ends the test when no dialog appears.
    ASSERT_TRUE(s.Change([&] { ASSERT_TRUE(s.Menu(kMenuFichier, 7)); })) << "Save as showed nothing";
    // The focus must be on the window before keys are sent, and ctrl+a selects the proposed name
    // so that the typed one replaces it.
    testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
    testsupport::Xdotool({"key", "ctrl+a"});
    testsupport::Xdotool({"type", "--delay", "60", fs::path(cible).filename().string()});
    testsupport::Xdotool({"key", "Return"});
    EXPECT_TRUE(testsupport::AttendQue([&] { return DateScript(cible) != 0; })) << "Save as wrote no " << cible;
    s.AttendStable();
  }
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  // The lambda's ASSERTs leave only the lambda, so the checks of the MusicXML export still run
  // after a failure here.
  bool lu = testsupport::AvecDocumentDuFichier(natif, [&](DocumentPartition* d) {
    PorteeHandle st = (*d->currentScore)->staves[0];
    ASSERT_GT((*st)->settingsCount, 0);
    const auto* e = reinterpret_cast<const PorteeDescription*>(*(*st)->settings);
    char nom[8];
    NomTonalite(&e[0].key, nom);
    EXPECT_STREQ(nom, "Bb");
    // Bars count from 0 here, so 4 is bar 5. A negative index must stop the checks before it is
    // used to address the settings.
    const int16_t a5 = GetIndexReglageAtMesure(st, 4);
    ASSERT_GE(a5, 0);
    EXPECT_EQ(e[a5].clef.type, 2) << "the bass clef from bar 5";
    // The first setting alone would not prove that the script's loop followed b.Next; this one
    // does.
    NomTonalite(&e[a5].key, nom);
    EXPECT_STREQ(nom, "Bb") << "the key from bar 5";
    bool tempo = false;
    for (int32_t i = 0; i < NbNuances(st); ++i) {
      const NuanceRecord* n = GetNuance(st, i);
      // Each record of type 22 overwrites the flag, so the last one decides, and it stays false
      // when there is none.
      if (n->Type == 22) tempo = n->StartValue == 80 && n->EndValue == 0;
    }
    EXPECT_TRUE(tempo) << "the tempo mark of 80";
    const DiagrammePortee* g = GetDiagrammePorteeObjet(st, 0);
    ASSERT_NE(g, nullptr) << "the chord diagram";
    // The position must come back as the two arguments given to AddDiagram, 40320 and 10.
    EXPECT_EQ(g->AreaLeft, 40320);
    EXPECT_EQ(g->AreaTop, 10);
    EXPECT_STREQ(g->chord.name, "Bb");
  });
  EXPECT_TRUE(lu) << "the saved file does not read";

  const std::string sortie = s.travail.Sub("xpath.txt");
  // B flat major has two flats, hence -2 where the source had 3. XPath's string() gives an empty
  // text for a missing element, so an absent key fails too.
  EXPECT_EQ(XPath(xml, "string(//measure[1]/attributes/key/fifths)", sortie), "-2");
  EXPECT_EQ(XPath(xml, "string(//measure[5]/attributes/clef/sign)", sortie), "F");
  // The parentheses pick the first tempo of the whole document; without them [1] would apply
  // within each sound element. The sound of the D.C. is passed over unless it carries a tempo.
  EXPECT_EQ(XPath(xml, "string((//sound/@tempo)[1])", sortie), "80");
}

}  // namespace
}  // namespace acceptance
