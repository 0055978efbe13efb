// The player's requests to its host: the information page's query, the version line, the
// string list of each interface language; only the configured server is asked.
#include <gtest/gtest.h>

#include <string>

#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "player/EmbeddedPlayer.h"
#include "player/HotePlayer.h"
#include "support/CouchesHooks.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

// The query starts with home=1, and what follows the first question mark of the page address is
// joined on with an ampersand. Separators pass through, but a second question mark and angle
// brackets are escaped: "a=1?c=<b>" becomes "a=1%3Fc=%3Cb%3E".
TEST(HotePlayer, TheInformationQueryPassesThePageQueryOn) {
  struct Cas {
    const char* page;
    const char* requete;
  } const cas[] = {{"https://site.example/page.htm?a=1&b=2", "home=1&a=1&b=2"},
                   {"https://site.example/page.htm", "home=1"},
                   {"", "home=1"},
                   {"x?a=1?c=<b>", "home=1&a=1%3Fc=%3Cb%3E"}};
  for (const Cas& c : cas) EXPECT_EQ(RequeteInfoPlayer(c.page), c.requete) << c.page;
  // Here the address is a value inside the query, so its colon and slashes are escaped too.
  EXPECT_EQ(RequeteEtenduePlayer("home=1", "file:///a b/", "1.2"),
            "home=1&computer=linux&url=file%3A%2F%2F%2Fa%20b%2F&vers=1.2");
}

TEST(HotePlayer, EachInterfaceLanguageHasItsStringList) {
  struct Cas {
    int16_t langue, liste;
  } const cas[] = {{0, 500}, {1, 501}, {2, 501}, {3, 502}, {4, 503}, {5, 501}, {6, 501}, {7, 504}, {8, 501}, {9, 501}, {-1, 501}};
  // Languages without a list of their own, and values out of range such as -1, fall back to 501.
  for (const Cas& c : cas) EXPECT_EQ(ListeChainesPlayer(c.langue), c.liste) << c.langue;
}

TEST(HotePlayer, TheVersionLineNamesTheSoundBaseAndTheBuild) {
  const std::string ligne = LigneVersionPlayer();
  EXPECT_EQ(ligne.rfind("Software version ", 0), 0u) << ligne;
  EXPECT_NE(ligne.find(", Sound base <Not inited>,compiled "), std::string::npos) << ligne;
  EXPECT_NE(ligne.find(__DATE__), std::string::npos) << ligne;
}

TEST(HotePlayer, OnlyTheConfiguredServerIsAskedAndARefusalIsReported) {
  testsupport::TablesHooksSauvees hooks;
  InstalleHooksMoteur();
  InstalleServicesDialogues(ServicesDialogues{});
  InitPrefFilePath();
  ASSERT_NE(SetPrefString("Support", "Server", "https://tuto.example/"), 0);
  PlayerInstance* p = GetEmbeddedPlayer();
  // A request that is dropped makes no warning, so an unchanged count shows that nothing was
  // tried.
  const int32_t avant = GetNbAvertissements();
  NPN_GetURL(p, "http://elsewhere.example/cgi-bin/vmplug.pl", "home=1", true);
  EXPECT_EQ(GetNbAvertissements(), avant) << "another server is not asked";
  EXPECT_EQ(AdresseInfoPlayer(), "https://tuto.example/cgi-bin/vmplug.pl");
  NPN_GetURL(p, AdresseInfoPlayer().c_str(), "home=1", true);
  // The warning proves that the request to the configured server was really attempted.
  EXPECT_STREQ(GetDernierAvertissement(), "NPN_GetURL : error -1");
  SetPrefString("Support", "Server", "");
  // With no server set there is no address at all, not a bare path.
  EXPECT_EQ(AdresseInfoPlayer(), "");
}

}  // namespace
