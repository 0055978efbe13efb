// The search window without a display: the melody area's clicks and text, the header's local
// sort, the settings written at closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/ObservateursShell.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/ObservateursMoteur.h"
#include "online/search/ApercuRecherche.h"
#include "online/search/FenetreRecherche.h"
#include "online/search/RechercheQuintle.h"
#include "support/ServeurHttps.h"
#include "support/TestEnvironment.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/resources/IxelResources.h"

namespace fenetre_recherche_test {

class FenetreRecherche : public ::testing::Test {
 protected:
  void SetUp() override {
    InstalleObservateursMoteur();
    InstalleObservateursModele();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    // The window's settings at their defaults: no file of another test.
    SupprimeFichierApplication("TessaroQuintle.cfg");
  }
  void TearDown() override {
    FermeFenetreRecherche();
    SupprimeFichierApplication("TessaroQuintle.cfg");
    CloseResFile(ref);
  }
  int16_t ref = 0;
};

TEST_F(FenetreRecherche, MelodyTextClicksAndLimits) {
  OuvreFenetreRecherche(nullptr, "3c1c3eff");
  ASSERT_NE(::FenetreRecherche(), nullptr);
  const auto& m = ReglagesFenetreRecherche().melody;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].pitch, 60);
  EXPECT_EQ(m[0].ticks, 28 * 630);
  EXPECT_EQ(m[1].pitch, 62);
  EXPECT_EQ(m[1].ticks, 256 * 630);
  Rect barre{}, portee{}, clavier{};
  ASSERT_TRUE(RectsMelodie(&barre, &portee, &clavier));
  // The clear button (the third), then play with an empty melody does nothing.
  ClicFenetreRecherche(2, Point{static_cast<int16_t>(barre.top + 10), static_cast<int16_t>(barre.left + 64 + 10)});
  EXPECT_EQ(NbNotesMelodie(), 0);
  ClicFenetreRecherche(2, Point{static_cast<int16_t>(barre.top + 10), static_cast<int16_t>(barre.left + 32 + 10)});
  EXPECT_FALSE(MelodieApercuJoue());
  EXPECT_EQ(NbNotesApercu(), 0);
  // Two clicks on the staff enter two notes; the melody stops growing at the staff's width.
  const Point sur{static_cast<int16_t>((portee.top + portee.bottom) / 2), static_cast<int16_t>(portee.left + 45)};
  ClicFenetreRecherche(2, sur);
  ClicFenetreRecherche(2, Point{sur.v, static_cast<int16_t>(sur.h + 28)});
  EXPECT_EQ(NbNotesMelodie(), 2);
  for (int i = 0; i < 200; i++) ClicFenetreRecherche(2, Point{static_cast<int16_t>(clavier.top + 20), static_cast<int16_t>(clavier.left + 40)});
  const int32_t plein = NbNotesMelodie();
  EXPECT_EQ(plein, (portee.right - portee.left - 40) / 28);
  ClicFenetreRecherche(2, Point{static_cast<int16_t>(clavier.top + 20), static_cast<int16_t>(clavier.left + 40)});
  EXPECT_EQ(NbNotesMelodie(), plein);
}

TEST_F(FenetreRecherche, AHeaderClickWithAllResultsSortsWithoutARequest) {
  testsupport::ServeurHttps serveur;
  serveur.Script(R"([{"path": "/cgi-bin/quintle/search.pl", "body": "#OK 2\n1|50|h/a.mid|h|a.mid\n2|90|h/b.mid|h|b.mid\n"},
                     {"path": "/cgi-bin/quintle/preview.pl", "status": 404, "body": ""}])");
  OuvreFenetreRecherche(nullptr, nullptr);
  LanceRecherche();
  ASSERT_EQ(GetSessionRecherche().results.size(), 2u);
  EXPECT_EQ(GetSessionRecherche().results[0].identifier, 2);
  const std::string journal = serveur.Journal();
  // The relevance column: the second of the header (after the type's 24 pixels).
  Rect entete{};
  GetDialogItem(::FenetreRecherche(), 6, nullptr, nullptr, &entete);
  ClicFenetreRecherche(6, Point{static_cast<int16_t>(entete.top + 4), static_cast<int16_t>(entete.left + 30)});
  EXPECT_EQ(GetSessionRecherche().results[0].identifier, 1);  // ascending now
  EXPECT_EQ(serveur.Journal().find("search.pl", journal.size()), std::string::npos);
  // The source and report pages go to the desktop's browser, one address each.
  static std::vector<std::string> ouvertes;
  ouvertes.clear();
  SetOpenURLHandler([](const char* url) {
    ouvertes.push_back(url);
    return true;
  });
  SelectionneResultatRecherche(0);
  ClicFenetreRecherche(10, Point{0, 0});
  ClicFenetreRecherche(9, Point{0, 0});
  SetOpenURLHandler(nullptr);
  ASSERT_EQ(ouvertes.size(), 2u);
  EXPECT_EQ(ouvertes[0], "http://h");
  EXPECT_EQ(ouvertes[1], serveur.Hote() + "/cgi-bin/quintle/report.pl?id=1&lang=EN");
}

}  // namespace fenetre_recherche_test
