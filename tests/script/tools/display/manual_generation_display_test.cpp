// The whole VorScript manual generated into a manual window, saved, reopened from its file with
// its index and completion dictionary made from it; and the manual window made from the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/paths/Dossiers.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ManualFiles.h"
#include "script/tools/manual/ManualGenerator.h"
#include "script/tools/manual/ManualWriter.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelRefresh.h"

namespace {

class ManualGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display";
    const char* home = std::getenv("HOME");
    home_ = home != nullptr ? home : "";
    setenv("HOME", dir.path.c_str(), 1);
    dir.MakeFolder("Vorlane Documents");
    // An installation of the test's own, its user folders in the test's home.
    const std::string app = dir.MakeFolder("app");
    for (const char* f : {"Wixel", "Fonts", "Data", "Rsrc", "ZOVurev", "Models", "Staves", "Scripts"})
      dir.MakeFolder(std::string("app/") + f);
    OublieDossiersInstallation();
    ASSERT_TRUE(ChangeToFolderPath(app.c_str()));
    char message[256] = "";
    ASSERT_EQ(InitDossiersInstallation(message, sizeof message), kDossiersOK) << message;
  }
  void TearDown() override {
    CloseAllScriptWindows();
    setenv("HOME", home_.c_str(), 1);
    OublieDossiersInstallation();
    ChangeToFolderPath("/tmp");
  }
  testsupport::TempFolder dir;
  std::string home_;
  RessourcesApplication res_;
  testsupport::TablesHooksSauvees tables_;
};

TEST_F(ManualGeneration, TheWholeManualIsSavedAndReopened) {
  ScriptWindowRecord* w = GenerateManual(nullptr, false, true, false, true, true);
  ASSERT_NE(w, nullptr);
  const std::string folder = ManualFolderPath();
  ASSERT_NE(folder.find(dir.path), std::string::npos) << folder;
  EXPECT_TRUE(FileExists((folder + "vorscript_1.7.1_manual").c_str()));
  EXPECT_TRUE(FileExists((folder + "dump.txt").c_str()));
  EXPECT_STREQ(w->fileName, "VorScript 1.7.1 Manual");
  const std::string text = ScriptWindowText(w);
  const size_t contents = text.find("[$T-2.]Contents");
  ASSERT_NE(contents, std::string::npos);
  const size_t keywords = text.find("Global keywords");
  const size_t marker = text.find("[$XX]");
  const size_t score = text.find(". Score Object Type\r", marker);  // the heading after the contents
  EXPECT_LT(contents, keywords);  // the index window's text in front
  EXPECT_LT(keywords, marker);
  EXPECT_NE(score, std::string::npos);
  EXPECT_NE(text.find("[$TScore."), std::string::npos);
  EXPECT_NE(text.find("Unsorted"), std::string::npos);  // no sources: every keyword
  EXPECT_NE(text.find("[$T-1.]Example scripts"), std::string::npos);
  EXPECT_GT(w->sections.size(), 50u);
  EXPECT_EQ(w->sections[0].number, -2);

  char* index = LoadManualIndex(true);
  ASSERT_NE(index, nullptr);
  const std::string names = index;
  IxelDisposePtr(index);
  EXPECT_NE(names.find("\nScore\n"), std::string::npos);
  EXPECT_EQ(names.find("\n1."), std::string::npos);
  LoadScriptDictionary();
  EXPECT_TRUE(FileExists((folder + "vorscriptdictionary.dat").c_str()));
  EXPECT_EQ(ScriptWindowText(w), text) << "the open window's text is not changed";

  // Opened again from the file, the same text and sections.
  DisposeScriptWindow(w);
  ScriptWindowRecord* again = OpenManual(false, false, false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(ScriptWindowText(again), text);
  EXPECT_GT(again->sections.size(), 50u);
}

}  // namespace

// A manual table as its window shows it: rows as high as their line count, each cell framed
// with its markup in styles, a centred column on its colour, a link in a cell.
TEST_F(ManualGeneration, ATableShowsItsRowsAndCells) {
  testsupport::OpenTestDisplayWindowWithFonts("Tessaro Manual");
  ScriptWindowRecord* w = NewScriptWindow("", 0, "Tables", kScriptWindowHelp, true);
  ASSERT_NE(w, nullptr);
  // The same place and size whatever rectangles earlier windows left.
  MoveWindow(&w->dialog->window, 40, 60, true);
  SizeWindow(&w->dialog->window, 900, 400, false);
  ManualContext c;
  c.output = w;
  SetBodyStyle(&c);
  WriteManualText(&c, false, "%s",
                  "Members of a score:\r"
                  "[$ANC3,NL2|60|100|100,JC,BCFFF0C0]Name[$r](read only)|[b]Value[b]|Kind\r"
                  "Title|The [i]title[i] of the score[$r]second line|[$JSee_also]\r"
                  "[$A]\rAfter the table.\r[$TSee_also]\r");
  PlaceElementsEditeurScript(w);
  Rect area = (*w->te)->viewRect;
  area.bottom = static_cast<int16_t>(area.top + 140);
  const Point o = w->dialog->window.port.globalOrigin;
  OffsetRect(&area, o.h, o.v);
  testsupport::Image image;
  for (int i = 0; i < 200; ++i) {
    DrawScriptWindow(w);
    RefreshPlatformScreen();
    testsupport::Image now = testsupport::ReadDisplayWindow(area);
    if (!now.pixels.empty() && now.pixels == image.pixels) break;
    image = now;
    MicroSleep(20);
  }
  EXPECT_TRUE(testsupport::MatchesGolden("script/manual_table", image, 8, 40))
      << area.left << " " << area.top << " " << area.right << " " << area.bottom;
}
