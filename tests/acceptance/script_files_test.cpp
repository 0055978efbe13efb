// A script chosen in the Scripts menu reads a UTF-16 file and an XML file, writes into the
// documents folder without a question, is asked about a file outside it (the answer no stops
// the write) and runs a command only after the user confirms it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// The box of the pixels below the title bars that differ between two captures of the same
// size, grown by a margin (the question over the window); the whole image when none differ.
Image ZoneChangee(const Image& apres, const Image& avant, int marge) {
  int gauche = apres.width, haut = apres.height, droite = -1, bas = -1;
  for (int y = 46; y < apres.height; ++y)
    for (int x = 0; x < apres.width; ++x)
      if (apres.At(x, y) != avant.At(x, y))
        gauche = std::min(gauche, x), haut = std::min(haut, y), droite = std::max(droite, x), bas = std::max(bas, y);
  if (droite < 0) return apres;
  gauche = std::max(0, gauche - marge), haut = std::max(0, haut - marge);
  droite = std::min(apres.width - 1, droite + marge), bas = std::min(apres.height - 1, bas + marge);
  return testsupport::Decoupe(apres, gauche, haut, droite - gauche + 1, bas - haut + 1);
}

bool FichierContient(const std::string& texte, const std::string& partie) { return texte.find(partie) != std::string::npos; }

TEST_F(Acceptance, AScriptReadsAndWritesFilesWhereTheUserAllowsIt) {
  Seance s;
  const std::string docs = s.p.home.path + "/Vorlane Documents";
  const std::string scripts = docs + "/Settings/Scripts";
  fs::create_directories(scripts);
  {
    std::ofstream latin(s.travail.path + "/latin.txt", std::ios::binary);
    latin << "Chanson d\xE9j\xE0 vue\n";
  }
  const std::string iconv = "iconv -f ISO-8859-1 -t UTF-16LE '" + s.travail.path + "/latin.txt' > '" + docs + "/in16.txt'";
  ASSERT_EQ(std::system(iconv.c_str()), 0);
  std::ofstream(docs + "/small.xml") << "<?xml version=\"1.0\"?>\n<piece title=\"Air\">\n  <part/>\n</piece>\n";
  // A folder of a fixed name, so that the question shows the same path at every run.
  const std::string ailleurs = "/tmp/tessaro-script-files-outside";
  fs::remove_all(ailleurs);
  fs::create_directories(ailleurs);
  const std::string dehors = ailleurs + "/outside.txt";
  std::ofstream(scripts + "/Notes.vos")
      << "local docs = GetVorlaneDocumentsPathName()\n"
         "local f = OpenFile(docs .. 'in16.txt', 'r', 7)\n"
         "local line = f.Read()\n"
         "f.Close()\n"
         "local x = OpenFile(docs .. 'small.xml')\n"
         "local names = ''\n"
         "x.XMLParse(function(n, a) names = names .. n .. '(' .. table.concat(a, '=') .. ')' end)\n"
         "x.Close()\n"
         "local o = OpenFile(docs .. 'out.txt', 'w', 4, 32)\n"
         "o.WriteString(line .. '\\r' .. names .. '\\r')\n"
         "o.Close()\n"
         "local g, m = OpenFile('" << dehors << "', 'w')\n"
         "local r = OpenFile(docs .. 'result.txt', 'w')\n"
         "r.WriteString(tostring(m))\n"
         "r.Close()\n"
         "SystemCall('ls', '-l \"' .. docs .. '\"', docs .. 'list.txt', 1)\n";
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "Notes", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  // The write outside the documents folder asks first (message 504).
  Image question;
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); }, &question)) << "the script asked nothing";
  EXPECT_TRUE(std::filesystem::exists(docs + "/out.txt")) << "the write inside the documents folder waited for a question";
  const Point oui = CentreBoutonParDefaut(question);
  ASSERT_GT(oui.h, 0) << "no default button in the question";
  // The question over the score window: the folder's path readable, both buttons shown.
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/script_files_question", ZoneChangee(question, avant, 24), 8, 60));
  if (HasFailure()) s.Garde(question, "script-files-504");
  // No: Escape answers the question with its other button; the command's question follows.
  Image commande;
  ASSERT_TRUE(s.Change([&] { s.Touche("Escape"); }, &commande)) << "Escape did not answer the question";
  EXPECT_FALSE(std::filesystem::exists(dehors)) << "the refused write was made";
  EXPECT_GT(CentreBoutonParDefaut(commande).h, 0) << "no question before the command";
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return did not answer the command's question";
  EXPECT_TRUE(testsupport::AttendQue([&] { return FichierContient(testsupport::ReadFileText(docs + "/list.txt"), "small.xml"); }))
      << "the command wrote no listing";

  std::ifstream out(docs + "/out.txt", std::ios::binary);
  std::string ecrit((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  ASSERT_GE(ecrit.size(), 3u);
  EXPECT_EQ(ecrit.substr(0, 3), "\xEF\xBB\xBF") << "no UTF-8 mark";
  const std::string lu = s.travail.path + "/lu.txt";
  ASSERT_EQ(std::system(("tail -c +4 '" + docs + "/out.txt' | iconv -f UTF-8 -t UTF-8 > '" + lu + "'").c_str()), 0)
      << "iconv does not read the written text";
  EXPECT_EQ(testsupport::ReadFileText(lu), "Chanson d\xC3\xA9j\xC3\xA0 vue\npiece(title=Air)part()\n");
  EXPECT_EQ(testsupport::ReadFileText(docs + "/result.txt"), "Access forbidden by user.");
  EXPECT_TRUE(FichierContient(testsupport::ReadFileText(docs + "/list.txt"), "in16.txt"));
  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  fs::remove_all(ailleurs);
}

}  // namespace
}  // namespace acceptance
