// A script chosen in the Scripts menu opens a jukebox list, builds it from its folder of three
// scores, sorts it, stores and reads an entry's attributes and exports the list as HTML pages
// that xmllint reads, with the three scores in the index.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "acceptance/Seance.h"
#include "jukebox/ListeJukebox.h"
#include "support/FilesAndPrograms.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// One bar of four quarters, titled "Tune <name>".
std::string Partition(const char* name) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><work><work-title>Tune ") +
         name + "</work-title></work><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part>"
         "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
         "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
         "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
         "</measure></part></score-partwise>\n";
}

std::string CatalogueScript(const std::string& d) {
  return "local d = '" + d + "/'\n"
         "Jukebox.Open(d .. 'catalogue.box')\n"
         "Jukebox.BuildList()\n"
         "Jukebox.SetSortingMode(1, 0)\n"
         "Jukebox.SetEntryAttribute(1, 5, 2, 3, 0)\n"
         "local c, m1, m2, p = Jukebox.GetEntryAttribute(1)\n"
         "local path = Jukebox.GetEntryFileInfo(1)\n"
         "Jukebox.HTMLExport(d .. 'site')\n"
         "local f = OpenFile(d .. 'catalogue.txt', 'w')\n"
         "f.WriteString(Jukebox.NumberOfEntries .. ' ' .. path .. ' ' .. c .. ' ' .. m1 .. ' ' .. m2 .. ' ' .. p)\n"
         "f.WriteString(' ' .. Jukebox.Save() .. ' ' .. Jukebox.IsChanged)\n"
         "f.Close()\n";
}

TEST_F(Acceptance, AScriptBuildsSortsAndExportsAJukeboxList) {
  Seance s;
  const std::string d = s.p.home.path + "/Vorlane Documents/Catalogue";
  fs::create_directories(d + "/site");
  for (const char* n : {"b", "c", "a"}) testsupport::WriteFileText(d + "/" + n + ".musicxml", Partition(n));
  // An empty list whose folder is the scores' folder.
  JukeboxList list{};
  ASSERT_TRUE(ReinitListeJukebox(&list));
  if (list.entries == nullptr) list.entries = NewHandle(0);
  ASSERT_TRUE(EcritListeJukebox(nullptr, (d + "/catalogue.box").c_str(), &list));
  LibereMixagesJukebox(&list);
  DisposeHandle(list.entries);
  const std::string scripts = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(scripts);
  std::ofstream(scripts + "/Catalogue.vos") << CatalogueScript(d);
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  s.AttendStable();

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Catalogue", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, point);
  const std::string resultat = d + "/catalogue.txt";
  ASSERT_TRUE(testsupport::AttendQue([&] { return !testsupport::ReadFileText(resultat).empty(); }, 60000))
      << s.p.TexteErreurs();
  s.AttendStable();
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  // Sorted by name, descending: c first; its attributes as stored; the list saved.
  EXPECT_EQ(testsupport::ReadFileText(resultat), "3 " + d + "/c.musicxml 5 2 3 0 1 0");
  const std::string index = d + "/site/index.html", sortie = d + "/xmllint.txt";
  ASSERT_TRUE(fs::exists(index));
  EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xmllint", "--html", "--noout", index}, sortie), 0)
      << testsupport::ReadFileText(sortie);
  const std::string html = testsupport::ReadFileText(index);
  for (const char* n : {"Tune a", "Tune b", "Tune c"}) EXPECT_NE(html.find(n), std::string::npos) << n << "\n" << html;
}

}  // namespace
}  // namespace acceptance
