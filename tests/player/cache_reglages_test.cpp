// The player's cache folder and log, the embed settings, the colour schemes, the shaded box and
// the popup slider.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "player/GluePlayer.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// The current folder belongs to the whole process, so SetUp saves it and TearDown goes back to it
// before the scratch folder member is destroyed.
class CachePlayer : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  char ici[1024] = "";
  void SetUp() override { GetCurrentFolderPath(ici); }
  void TearDown() override { ChangeToFolderPath(ici); }
};

TEST_F(CachePlayer, GeneratedNamesSkipThoseTakenAndCountEveryTry) {
  dir.MakeFile("F00000000.htm");
  dir.MakeFile("F00000001.htm");
  ASSERT_TRUE(ChangeToFolderPath(dir.path.c_str()));
  char nom[32];
  // The name is tried against the current folder, hence the change just above. From 0 the tries
  // are 0 and 1, both taken, then 2, so the counter ends at 3; the next call begins there,
  // although F00000002.htm was never created.
  NewCacheFileName(nom, sizeof nom, "htm");
  EXPECT_STREQ(nom, "F00000002.htm");
  EXPECT_EQ(GetCacheCounter(), 3);
  NewCacheFileName(nom, sizeof nom, "htm");
  EXPECT_STREQ(nom, "F00000003.htm");
}

TEST_F(CachePlayer, TheCopyIsPrivateAndOnlyThePlayersOwnCopyIsDeleted) {
  const std::string source = dir.File("chant.abc");
  ASSERT_TRUE(testsupport::WriteFileText(source, "X:1\nT:a\nK:C\nC|\n"));
  ASSERT_TRUE(FindCacheFolder());
  struct stat st{};
  ASSERT_EQ(stat(CacheFolderPath(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  PlayerInstance p{};
  std::snprintf(p.baseLocation, sizeof p.baseLocation, "%s", dir.path.c_str());
  std::snprintf(p.documentName, sizeof p.documentName, "%s", "chant.abc");
  // A name taken in the cache folder is never written over.
  const std::string pris = std::string(CacheFolderPath()) + "/F00000000.abc";
  ASSERT_TRUE(testsupport::WriteFileText(pris, "the user's"));
  ASSERT_TRUE(CopyDocumentToCache(&p, "abc"));
  EXPECT_STREQ(p.cacheName, "F00000001.abc");
  const std::string copie = std::string(CacheFolderPath()) + "/" + p.cacheName;
  EXPECT_EQ(testsupport::ReadFileText(copie), testsupport::ReadFileText(source));
  EXPECT_EQ(testsupport::ReadFileText(pris), "the user's");
  DeleteCachedCopy(&p);
  EXPECT_NE(access(copie.c_str(), F_OK), 0);

  // A user's file of a generated-looking name, opened where it lies, stays.
  PlayerInstance q{};
  // q never went through CopyDocumentToCache, so its cacheCopy is still 0: a folder and a name
  // that lead to the cached file are not enough for a deletion.
  std::snprintf(q.baseLocation, sizeof q.baseLocation, "%s", CacheFolderPath());
  std::snprintf(q.localFileName, sizeof q.localFileName, "%s", "F00000000.abc");
  DeleteCachedCopy(&q);
  EXPECT_EQ(testsupport::ReadFileText(pris), "the user's");
  // Nor when the recorded copy names another folder.
  q.cacheCopy = 1;
  // Flag and name now both claim a copy, but the base location is the scratch folder, so the file
  // of that name in the cache folder must survive.
  std::snprintf(q.cacheName, sizeof q.cacheName, "%s", "F00000000.abc");
  std::snprintf(q.baseLocation, sizeof q.baseLocation, "%s", dir.path.c_str());
  DeleteCachedCopy(&q);
  EXPECT_EQ(testsupport::ReadFileText(pris), "the user's");
}

TEST_F(CachePlayer, TheLogWritesDatedLinesOnlyWhenVerbose) {
  char ligne[128];
  FormatLigneJournalPlayer(ligne, sizeof ligne, 5, 3, 2024, 9, 7, 3, "abc");
  EXPECT_STREQ(ligne, "5/3/2024 09:07:03:abc\n");
  LogPlayerMessage("%s", "dropped");
  // A message sent while verbose is off leaves no trace, not even a folder path.
  EXPECT_STREQ(DossierJournalPlayer(), "");
  SetPlayerVerbose(true);
  LogPlayerMessage("PlugInLoadDoc '%s'", "x.vor");
  SetPlayerVerbose(false);
  ASSERT_STRNE(DossierJournalPlayer(), "");
  const std::string journal = std::string(DossierJournalPlayer()) + "/" + NomJournalPlayer();
  const std::string texte = testsupport::ReadFileText(journal);
  // The journal is removed before the assertions on its text, since a failing ASSERT returns at
  // once and would leave it behind.
  std::remove(journal.c_str());
  const size_t at = texte.rfind("PlugInLoadDoc 'x.vor'\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(texte.find("dropped"), std::string::npos);
  // The date and time before it: "d/m/yyyy hh:mm:ss:".
  const size_t debut = texte.rfind('\n', at) == std::string::npos ? 0 : texte.rfind('\n', at) + 1;
  int j = 0, m = 0, a = 0, h = 0, mi = 0, se = 0;
  EXPECT_EQ(std::sscanf(texte.c_str() + debut, "%d/%d/%d %d:%d:%d:", &j, &m, &a, &h, &mi, &se), 6);
  EXPECT_GE(a, 2024);
}

TEST(ReglagesIntegration, TheParameterStringFollowsTheSwitches) {
  ReglagesIntegration r{};
  ReglagesIntegrationDefaut(&r);
  char s[600];
  ConstruitParametresIntegration(r, s, sizeof s);
  EXPECT_STREQ(s, "width=500 height=40 next=on");
  r.title = 0;
  r.time = 0;
  r.duration = 0;
  r.name = 1;
  ConstruitParametresIntegration(r, s, sizeof s);
  EXPECT_STREQ(s, "width=500 height=40 title=off next=on");
  ReglagesIntegrationDefaut(&r);
  r.menu = 0;
  r.play = 0;
  r.page = 0;
  r.ratio = 0;
  // The extra text is appended as it stands after a separating space, so its own leading space
  // makes two before loop=on. The play and ratio switches, both 0 here, leave no mark in the
  // string.
  std::snprintf(r.extra, sizeof r.extra, "%s", " loop=on");
  ConstruitParametresIntegration(r, s, sizeof s);
  EXPECT_STREQ(s, "width=500 height=40 menu=off page=off next=on  loop=on");

  const struct {
    int16_t w, h;
    bool actifs;
  } tailles[] = {{60, 300, true}, {60, 299, false}, {59, 300, false}, {500, 40, false}};
  // Both limits are inclusive and both must hold. r still has page and ratio at 0, so the answer
  // comes from the size.
  for (const auto& t : tailles) {
    r.width = t.w;
    r.height = t.h;
    EXPECT_EQ(PageRatioActifs(r), t.actifs) << t.w << "x" << t.h;
  }
}

TEST(ReglagesIntegration, OnlyTheKeysAsSpelledAreRead) {
  const char texte[] =
      "DebPlug\n\tWidth 320\n\tHeight 99\n\tTitle 0\n\tUnknown 5\n\tExtra \"a=b\"\nFinPlug\n"
      "DebPlug\n\tWidht 640\nFinPlug\n";
  ReglagesIntegration r{};
  ReglagesIntegrationDefaut(&r);
  LitReglagesIntegration(texte, sizeof texte - 1, &r);
  // The width comes from the Widht key of the second section. Height and title, set in the first,
  // are kept, since the second does not mention them.
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 99);
  EXPECT_EQ(r.title, 0);
  EXPECT_STREQ(r.extra, "a=b");
  // A section cut short and bytes that are no settings leave the rest as it was.
  ReglagesIntegration s{};
  ReglagesIntegrationDefaut(&s);
  const char coupe[] = "DebPlug\n\tHeight";
  LitReglagesIntegration(coupe, sizeof coupe - 1, &s);
  EXPECT_EQ(s.width, 500);
}

TEST(CouleursPlayer, SchemesByNumberAndByName) {
  PlayerInstance p{}, defaut{};
  SetDefaultColorScheme(&defaut);
  EXPECT_EQ(NbSchemasCouleurs(), 8);
  EXPECT_TRUE(AppliqueSchemaCouleurs(&p, 0));
  const CouleursPlayer opal = p.colours;
  EXPECT_EQ(opal.imgBk.red, 0xF700);
  EXPECT_EQ(opal.keyboardBk.blue, 0x5A00);
  EXPECT_EQ(GetCouleurClavierPlayer().blue, 0x5A00);
  // With 8 schemes the last index is 7. A bad number returns false yet still applies the default
  // colours, whereas a bad name, further down, returns false and leaves the colours alone.
  EXPECT_FALSE(AppliqueSchemaCouleurs(&p, 8));
  EXPECT_EQ(std::memcmp(&p.colours, &defaut.colours, sizeof defaut.colours), 0);
  EXPECT_TRUE(AppliqueSchemaCouleursNom(&p, "opal"));
  EXPECT_EQ(std::memcmp(&p.colours, &opal, sizeof opal), 0);
  EXPECT_TRUE(AppliqueSchemaCouleursNom(&p, "Dracula"));
  EXPECT_EQ(p.colours.titleBk.red, 0xDD00);
  EXPECT_FALSE(AppliqueSchemaCouleursNom(&p, "nope"));
  EXPECT_EQ(p.colours.titleBk.red, 0xDD00);
  // The glue: negative indexes do nothing.
  InitEmbeddedPlayer(nullptr);
  const CouleursPlayer avant = GetEmbeddedPlayer()->colours;
  EXPECT_EQ(SelectPlayerSkin(-1), 1);
  EXPECT_EQ(std::memcmp(&GetEmbeddedPlayer()->colours, &avant, sizeof avant), 0);
}

TEST(CouleursPlayer, ColourTextsAreBounded) {
  RGBColor c{1, 2, 3};
  for (const char* t : {"FFFFE", "FFFFEEE", "GGGGGG", "", "12 456"}) {
    EXPECT_FALSE(HexTextToColor(t, &c)) << t;
    EXPECT_EQ(c.red, 1) << t;
  }
}

TEST(CouleursPlayer, ATintKeepsTransparencyAndNeverPassesFull) {
  // Pixels are stored blue, green, red, alpha, whereas the tint is passed red, green, blue. Opaque
  // pure red is treated like alpha 0: both come out as four zero bytes and take no tint.
  uint8_t transparent[4] = {10, 20, 30, 0}, rouge[4] = {0, 0, 255, 255}, encre[4] = {200, 100, 250, 255};
  TeintePixelIcone(transparent, true, 0, 0, 240);
  TeintePixelIcone(rouge, true, 0, 0, 240);
  TeintePixelIcone(encre, true, 100, 200, 240);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(transparent[k], 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rouge[k], 0);
  EXPECT_EQ(encre[0], 255);  // blue 200 + 240
  EXPECT_EQ(encre[1], 255);  // green 100 + 200
  EXPECT_EQ(encre[2], 255);  // red 250 + 100
  EXPECT_EQ(encre[3], 255);
  uint8_t remplace[4] = {200, 100, 250, 255};
  // With false the tint replaces the colour instead of being added to it.
  TeintePixelIcone(remplace, false, 224, 225, 226);
  EXPECT_EQ(remplace[0], 226);
  EXPECT_EQ(remplace[2], 224);
}

TEST(CouleursPlayer, ShadedBoxesBlendByTheirHeight) {
  // 10 pixels and less linearly, 11 to 20 quadratically, above with the fourth power.
  EXPECT_DOUBLE_EQ(FacteurDegradeHaut(10, 2), 0.4);
  // With t the row over half the height, the factor is 1 - (1 - t)^n, n being 1, 2 or 4 by height.
  // Here t is 4 / 8, so 1 - 0.5^2 gives 0.75; the bottom variant maps the same curve onto 0.7 to
  // 1.
  EXPECT_DOUBLE_EQ(FacteurDegradeHaut(16, 4), 0.75);
  EXPECT_DOUBLE_EQ(FacteurDegradeHaut(30, 5), 1 - std::pow(2.0 / 3, 4));
  EXPECT_DOUBLE_EQ(FacteurDegradeBas(10, 2), 0.7 + 0.3 * 0.4);
  EXPECT_DOUBLE_EQ(FacteurDegradeBas(16, 4), 0.7 + 0.3 * 0.75);
  EXPECT_DOUBLE_EQ(FacteurDegradeBas(30, 5), 0.7 + 0.3 * (1 - std::pow(2.0 / 3, 4)));
  // Nothing divides by a height of 0.
  EXPECT_DOUBLE_EQ(FacteurDegradeHaut(0, 0), 1.0);
}

TEST(CurseurPopup, TheValueFollowsTheMouseWithinItsRange) {
  // A Rect lists top, left, bottom, right, so this one runs from 100 to 216. Its track is the 100
  // pixels from 108 to 208: at 158, halfway, the range 50 to 400 gives 50 + 175 = 225. Beyond the
  // track the value is held at the nearer limit.
  const Rect r{0, 100, 12, 216};
  const struct {
    int16_t h, min, max, v;
  } cas[] = {{108, 10, 300, 10}, {208, 10, 300, 300}, {400, 10, 300, 300}, {0, 10, 300, 10},
             {158, 50, 400, 225}, {158, 5, 5, 5}};
  for (const auto& c : cas) EXPECT_EQ(ValeurCurseurPopupA(c.h, r, c.min, c.max), c.v) << c.h;
  // Opened under the mouse: the value sits under it.
  OuvreCurseurPopup(300, 50, 100, 50, 400, "Zoom");
  const EtatCurseurPopup* e = GetCurseurPopup();
  EXPECT_EQ(e->rect.right - e->rect.left, 116);
  // Whole pixels cost a unit: 100 lies 50 / 350 of the way, 14.3 pixels along the track, and pixel
  // 14 reads back as 50 + 14 * 3.5 = 99.
  EXPECT_EQ(ValeurCurseurPopupA(300, e->rect, 50, 400), 99);
  PlayerInstance p{};
  p.zoom = 2.0f;
  GetCurseurPopup()->savedZoom = 2.0f;
  GetCurseurPopup()->savedScrollH = 40;
  // The value is a percentage, so 100 sets zoom 1.0. The scroll is worked out from the saved
  // state, not from p, whose scrollH starts at 0: 40 * 2.0 / 1.0 = 80.
  SuitZoomPopup(&p, true, 100);
  EXPECT_FLOAT_EQ(p.zoom, 1.0f);
  EXPECT_EQ(p.scrollH, 80);
}

}  // namespace
