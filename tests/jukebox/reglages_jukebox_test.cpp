// Jukebox.cfg: the window's area and the last list read back as written, unknown keys passed
// over, a text without a section refused, and the file of the user's settings folder.
#include "jukebox/ReglagesJukebox.h"
#include "jukebox/ReglagesKaraoke.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TempFolder.h"

namespace {

TEST(ReglagesJukeboxCfg, WrittenSettingsReadBack) {
  ReglagesJukebox r{};
  r.aire = Rect{20, 30, 420, 640};
  r.refNum = -2;
  r.idPath = 123456;
  std::snprintf(r.libPath, sizeof r.libPath, "/home/me/My \"Lists\"/Rock");
  std::snprintf(r.nomFile, sizeof r.nomFile, "test.box");
  const std::string texte = TexteJukeboxCfg(r);
  EXPECT_NE(texte.find("DebutJukeBox"), std::string::npos) << texte;
  ReglagesJukebox lu{};
  ASSERT_TRUE(LitTexteJukeboxCfg("noise " + texte, &lu));
  EXPECT_EQ(lu.aire.left, 30);
  EXPECT_EQ(lu.aire.bottom, 420);
  EXPECT_EQ(lu.refNum, -2);
  EXPECT_EQ(lu.idPath, 123456);
  EXPECT_STREQ(lu.libPath, r.libPath);
  EXPECT_STREQ(lu.nomFile, "test.box");
  // Unknown keys are passed over; no section reads nothing.
  ASSERT_TRUE(LitTexteJukeboxCfg("DebutJukeBox Other 5 NomFile \"a.box\" FinJukeBox", &lu));
  EXPECT_STREQ(lu.nomFile, "a.box");
  EXPECT_FALSE(LitTexteJukeboxCfg("NomFile \"a.box\"", &lu));
  EXPECT_STREQ(lu.nomFile, "");
}

TEST(ReglagesJukeboxCfg, TheUsersFileIsReplacedWhole) {
  testsupport::TempFolder config;
  const char* avant = std::getenv("XDG_CONFIG_HOME");
  const std::string garde = avant != nullptr ? avant : "";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  ReglagesJukebox r{};
  std::snprintf(r.nomFile, sizeof r.nomFile, "one.box");
  ASSERT_TRUE(EcritJukeboxCfg(r));
  std::snprintf(r.nomFile, sizeof r.nomFile, "two.box");
  ASSERT_TRUE(EcritJukeboxCfg(r));
  ReglagesJukebox lu{};
  ASSERT_TRUE(LitJukeboxCfg(&lu));
  EXPECT_STREQ(lu.nomFile, "two.box");
  if (avant != nullptr) setenv("XDG_CONFIG_HOME", garde.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

namespace {

// Karaoke.cfg: sizes by index (8 gives 64 points), values out of range kept in it, a missing
// key keeping the value held.
TEST(ReglagesKaraokeCfg, ValuesReadWithinTheirRanges) {
  const struct {
    int16_t index, points;
  } tailles[] = {{0, 9}, {3, 14}, {8, 64}, {9, 64}, {-4, 9}};
  for (const auto& t : tailles) EXPECT_EQ(TailleCarKaraoke(t.index), t.points) << t.index;
  ReglagesKaraoke r{};
  ReglagesKaraokeDefaut(&r);
  r.aire = Rect{10, 20, 300, 400};
  r.tailleCar = 5;
  r.affichePositionNote = 1;
  r.hauteurPortee = 80;
  ReglagesKaraoke lu{};
  ReglagesKaraokeDefaut(&lu);
  ASSERT_TRUE(LitTexteKaraokeCfg(TexteKaraokeCfg(r), &lu));
  EXPECT_EQ(lu.tailleCar, 5);
  EXPECT_EQ(lu.affichePositionNote, 1);
  EXPECT_EQ(lu.hauteurPortee, 80);
  EXPECT_EQ(lu.hauteurLigne, 24);
  EXPECT_EQ(lu.aire.right, 400);
  ASSERT_TRUE(LitTexteKaraokeCfg("DebutKaraoke TailleCar 40 TailleLigneDefilanteKaraoke 3 "
                                 "IsAffichePositionNote 256 FinKaraoke",
                                 &lu));
  EXPECT_EQ(lu.tailleCar, 8);
  EXPECT_EQ(lu.hauteurLigne, 12);
  EXPECT_EQ(lu.affichePositionNote, 0);
  EXPECT_EQ(lu.hauteurPortee, 80);
  EXPECT_FALSE(LitTexteKaraokeCfg("TailleCar 2", &lu));
}

}  // namespace
