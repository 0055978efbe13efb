// The Score's page layout, view mode, printing, exports, saving and closing through real
// script text on a shown score.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/printing/Impression.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/score/ReglagesGeneraux.h"
#include "formats/audio/RenduAudio.h"
#include "jukebox/ExportVorWeb.h"
#include "script/EvenementsScript.h"
#include "script/objects/ScoreAccess.h"
#include "support/DialogScript.h"
#include "support/FakePrograms.h"
#include "support/ImprimantesFactices.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFileReply.h"
#include "support/FilesAndPrograms.h"
#include "tests/script/objects/ShownScoreFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the calls that lay out, show, print, export, save and close a score. Where a call would
// reach a printer, an encoder or a dialog, a test installs its own hook, which records what it was
// given and reports success or a chosen answer.
class ScoreOutput : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    // Set after the base SetUp and put before each script, so scripts can use s and st directly.
    // Fetching the first staff fails on a score locked against editing, so tests that lock it that
    // way must replace the prefix.
    prefix = "local s = FrontScore() local st = s.FirstStaff ";
  }
  int32_t GetTempsDefilementForTest() const { return TempsDefilementDocument(d); }
  // Locks the document against one action (a GardeXxx code) with the password "Sesame".
  void Protect(int32_t guard) {
    // The password dialog is cancelled.
    RappelsProtection p{};
    // Answering false stands for a cancelled dialog, so a guarded call that asks for the password
    // stays refused instead of waiting for someone to type it.
    p.motDePasse = [](const char*, char*) { return false; };
    InstalleRappelsProtection(p);
    ASSERT_TRUE(PoseVerrouDocument(d, "Sesame"));
    d->fichier.protection[0] = 1;
    // The guard code is itself the index of its flag. Entry 0 is set together with it, whichever
    // action is locked.
    d->fichier.protection[guard] = 1;
  }
  // Wraps a path in single quotes for the script text without escaping anything, so the path must
  // hold no quote or backslash.
  std::string Lua(const std::string& path) const { return "'" + path + "'"; }
};

TEST_F(ScoreOutput, SystemsOfPagesAndTheViewMode) {
  // SetPageMode is called twice to show that it sets the mode rather than toggling it: the second
  // reading is still 1.
  EXPECT_EQ(Values("s.InsertBars(1, 40) s.SetPageMode() local m = s.GetPageMode() s.SetPageMode() "
                   "local m2 = s.GetPageMode() s.SetScrollMode() return m, m2, s.GetPageMode()"),
            (Strings{"1", "1", "0"}));
  // Every system's bars lead back to it, and the bar after the last belongs to none.
  EXPECT_EQ(Values("local bad = 0 local n = s.NumberOfSystemsInPage(1) "
                   "for k = 1, n do local a, b = s.BarRangeInSystem(1, k) "
                   "  local p, q = s.BarToSystem(a) local p2, q2 = s.BarToSystem(b) "
                   "  if p ~= 1 or q ~= k or p2 ~= 1 or q2 ~= k or b < a then bad = bad + 1 end end "
                   "local last1, last2 = s.BarRangeInSystem(1, n) "
                   "return n > 1, bad, s.BarToSystem(last2 + 1) == nil, s.BarRangeInSystem(1, n + 1) == nil, "
                   "s.NumberOfSystemsInPage(0), s.NumberOfSystemsInPage(99), s.NumberOfStavesInSystem(1, 1), "
                   "s.GetStaffInSystem(1, 1, 0) == nil, s.GetStaffInSystem(1, 1, 2) == nil, "
                   "s.GetStaffInSystem(1, 1, 1) ~= nil"),
            (Strings{"true", "0", "true", "true", "0", "0", "1", "true", "true", "true"}));
  // An item that is not a system in front of the page is not counted.
  const std::vector<std::string> before = Values("local l, t, r, b = s.SystemArea(1, 1) return s.NumberOfSystemsInPage(1), l, t, r, b");
  // Adds an item to the page behind the script's back and expects the same count and the same area
  // for system 1 as before.
  PartitionHandle score = Score();
  ItemMiseEnPage title{};
  title.kind = ItemTitre;
  title.frame = Rect{5, 5, 20, 200};
  ASSERT_GE(InsereItemMiseEnPage(score, 0, 0, &title, 0), 0);
  // Confirms that the title really sits at position 0. Placed after the systems, it could not show
  // whether system 1 is found by kind or simply by position.
  ASSERT_EQ(GetItemPage(score, 0, 0)->kind, static_cast<uint32_t>(ItemTitre));
  EXPECT_EQ(Values("local l, t, r, b = s.SystemArea(1, 1) return s.NumberOfSystemsInPage(1), l, t, r, b"), before);
}

TEST_F(ScoreOutput, AutoScaleStaysWithinItsBoundsAndAutoViewLeavesAVisibleTime) {
  Values("s.InsertBars(1, 40) s.SetScrollMode() return 0");
  const int16_t scrollZoom = (*Score())->resolutionH;
  // Outside the page view AutoScale does nothing.
  Values("s.AutoScale(1, 50, 100) return 0");
  EXPECT_EQ((*Score())->resolutionH, scrollZoom);
  struct Cas {
    const char* args;
    // The limits are percentages of 72 dpi: 50 to 100 gives 36 to 72, and 300 to 400 gives 216 to
    // 288. For 10 to 20 the upper end is 14.4, cut to 14, and the lower end of 7.2 is expected to
    // be raised to 12.
    int low, high;
  } const cas[] = {{"1, 50, 100", 36, 72}, {"1, 300, 400", 216, 288}, {"0, 10, 20", 12, 14}};
  for (const Cas& c : cas) {
    Values(std::string("s.SetPageMode() s.AutoScale(") + c.args + ") return 0");
    EXPECT_GE((*Score())->resolutionH, c.low) << c.args;
    EXPECT_LE((*Score())->resolutionH, c.high) << c.args;
  }
  // The start of the score is in view: AutoView there scrolls nothing.
  Values("s.SetScrollMode() s.JumpToBar(1) return 0");
  const std::vector<std::string> before = Values("return s.GetPageMode()");
  // Makes sure the scrolled view is active, as the scroll position compared below belongs to it.
  ASSERT_EQ(before, (Strings{"0"}));
  const int32_t scroll = GetTempsDefilementForTest();
  Values("s.AutoView(st, 0) return 0");
  EXPECT_EQ(GetTempsDefilementForTest(), scroll);
}

TEST_F(ScoreOutput, ViewPositionFollowsPositionViewAndFindsTheNearestLineBetweenSystems) {
  // Scrolled view: a time put at the centre is read back there, on its staff, at distance 0.
  const Strings v = Values("s.InsertBars(1, 40) s.SetScrollMode() local t = s.BarToTime(12) s.PositionView(st, t) "
                           "local u, staff, d = s.GetViewPosition() return t, u, staff.Index == st.Index, d");
  ASSERT_EQ(v.size(), 4u);
  // The time goes through a position on the screen and back, so it returns close to the original
  // rather than equal to it. The staff and the distance must match exactly.
  EXPECT_NEAR(std::stoi(v[1]), std::stoi(v[0]), 240) << v[0] << " " << v[1];
  EXPECT_EQ(v[2], "true");
  EXPECT_EQ(v[3], "0");
  // Page view: a point left of the second system's first line, off every line, takes that
  // line at its distance.
  Values("s.SetPageMode() s.SetPositionAtPage(1) return 0");
  // The display areas read below are only meaningful once the layout is placed in the view, so
  // this comes before any use of them.
  PlaceMiseEnPageVue(d, true);
  PartitionHandle score = Score();
  const ItemMiseEnPage* a = nullptr;
  const ItemMiseEnPage* b = nullptr;
  for (int32_t i = 0; i < NbItemsPage(score, 0); ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, 0, i);
    // A page also holds items that are not systems, such as titles, so the first two systems are
    // picked by kind and not by index.
    if (it->kind != ItemSysteme) continue;
    if (a == nullptr) a = it;
    else if (b == nullptr) b = it;
  }
  ASSERT_NE(b, nullptr);
  // Takes the facing lines of the two systems: the last line of the upper one and the first line
  // of the lower one.
  const Rect up = GetLigneItem(a, NbLignesItem(a) - 1)->displayArea, down = GetLigneItem(b, 0)->displayArea;
  // If the systems overlapped, the point chosen below could be just as near to the upper one, and
  // the expected distance would mean nothing.
  ASSERT_GT(down.top, up.bottom) << "the systems overlap";
  // At half the line's height the point differs from the line only sideways, so its distance is
  // exactly the 7 pixels taken off the left edge.
  const int x = down.left - 7, y = (down.top + down.bottom) / 2;
  const Strings p = Values("local t, staff, dist = s.GetViewPosition(" + std::to_string(x) + ", " + std::to_string(y) +
                           ") return staff.Index, dist");
  ASSERT_EQ(p.size(), 2u);
  // Lines number their staff from 0 and scripts from 1, hence the added one.
  EXPECT_EQ(std::stoi(p[0]), GetLigneItem(b, 0)->staff + 1);
  EXPECT_EQ(p[1], "7");
  // Page view: a time put at a point is read back there, on its staff's line: on the first
  // page's second system, low on it, and on the second page (the pages stand side by side).
  Values("s.InsertBars(1, 80) return 0");
  struct Case {
    const char* bar;
    int x, y;
  } const cases[] = {{"12", 300, 200}, {"30", 250, 400}, {"70", 350, 400}};
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.x) + ", " + std::to_string(c.y);
    // The 240 added to the bar's start places the time inside the bar instead of on its edge. The
    // same point is given to both calls, so the time put there should be the time found there.
    const Strings q = Values(std::string("local t = s.BarToTime(") + c.bar + ") + 240 s.PositionView(st, t, " + at +
                             ") local u, staff, dist = s.GetViewPosition(" + at + ") return t, u, staff.Index == st.Index, dist");
    const char* bar = c.bar;
    ASSERT_EQ(q.size(), 4u) << bar;
    // The tolerance is wider than in the scrolled view, while the staff and the distance of 0 are
    // still exact.
    EXPECT_NEAR(std::stoi(q[1]), std::stoi(q[0]), 2000) << "bar " << bar;
    EXPECT_EQ(q[2], "true") << bar;
    EXPECT_EQ(q[3], "0") << bar;
  }
}

TEST_F(ScoreOutput, MoveWindowPutsTheFrameAtThePoint) {
  WindowPtr w = &d->window->window;
  Rect widths{};
  // Gives the thickness of the window's frame on each side. MoveWindow places the outer frame, so
  // the content must end up further in by just these widths.
  GetWindowStructureWidths(w, &widths);
  for (const Point at : {Point{0, 0}, Point{40, 25}}) {
    Values("s.MoveWindow(" + std::to_string(at.h) + ", " + std::to_string(at.v) + ") return 0");
    Rect frame{}, content{};
    GetWindowStructureBounds(w, &frame);
    GetWindowContentBounds(w, &content);
    EXPECT_EQ(frame.left, at.h);
    EXPECT_EQ(frame.top, at.v);
    EXPECT_EQ(content.left, at.h + widths.left);
    EXPECT_EQ(content.top, at.v + widths.top);
  }
}

TEST_F(ScoreOutput, GraphicalExportWritesPagesAndRefusesBadSizes) {
  const std::string base = dir.File("out.xyz");
  // Kind 7 replaces the extension of the given name with the page number and its own: out.xyz
  // becomes out-1.png. The call returns the name really written, and nothing is created under the
  // name that was asked for.
  const Strings v = Values("return s.GraphicalExport(7, " + Lua(base) + ")");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], dir.File("out-1.png"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("out-1.png")));
  EXPECT_FALSE(std::filesystem::exists(base));
  // Kind 1 writes one EPS document of the pages.
  EXPECT_EQ(Values("return s.GraphicalExport(1, " + Lua(dir.File("doc.ps")) + ")"), (Strings{dir.File("doc.eps")}));
  EXPECT_EQ(testsupport::ReadFileText(dir.File("doc.eps")).rfind("%!PS-Adobe", 0), 0u);
  // A bad size has to be refused before anything is written, which is why the absence of w-1.png
  // is checked after both calls.
  EXPECT_NE(Error("s.GraphicalExport(7, " + Lua(dir.File("w")) + ", 100)").find("Wrong parameter value in Score.GraphicalExport"),
            std::string::npos);
  EXPECT_NE(Error("s.GraphicalExport(7, " + Lua(dir.File("w")) + ", 0, 0, 20)").find("Wrong parameter value"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("w-1.png")));
  // The background picture: a missing file leaves the one in place.
  EXPECT_EQ(Values("return s.SetBackGroundPicture(" + Lua(dir.File("out-1.png")) + ")"), (Strings{"1"}));
  const ObjetGraphique* picture = d->objetFond;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Values("return s.SetBackGroundPicture(" + Lua(dir.File("missing.png")) + ")"), (Strings{"0"}));
  // The same pointer means the picture was neither replaced nor rebuilt by the failed load.
  EXPECT_EQ(d->objetFond, picture);
  Values("s.RemoveBackGroundPicture() return 0");
  EXPECT_EQ(d->objetFond, nullptr);
  // Comes last because the lock stays on and would refuse the exports tested above.
  Protect(GardeExportGraphique);
  EXPECT_NE(Error("s.GraphicalExport(7, " + Lua(dir.File("p")) + ")").find("Can't export this score because it is not allowed by its author."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("p-1.png")));
}

TEST_F(ScoreOutput, SaveRenamesTheDocumentAndRefusesProtectedOrSystemFiles) {
  const std::string copy = dir.File("copy.vor");
  EXPECT_EQ(Values("return s.Save(" + Lua(copy) + ")"), (Strings{copy}));
  // Saving under a new name makes that the document's path and clears the changed mark. The
  // exports tested later must leave the path alone.
  EXPECT_STREQ(d->path, copy.c_str());
  EXPECT_EQ(d->modified, 0);
  EXPECT_GT(std::filesystem::file_size(copy), 0u);
  // A relative path lies in the current folder, and its folder is made real.
  std::filesystem::create_directory(dir.File("sub"));
  EXPECT_EQ(Values("return s.Save(" + Lua(dir.File("sub/../again.vor")) + ")"), (Strings{dir.File("again.vor")}));
  EXPECT_NE(Error("s.Save('/etc/tessaro-test.vor')").find("Sorry, you can't save the file '/etc/tessaro-test.vor' because it is a system file."),
            std::string::npos);
  // A refused save leaves the document on its last good path, and the same is checked once more
  // after the author's lock refuses one.
  EXPECT_STREQ(d->path, dir.File("again.vor").c_str());
  Protect(GardeSauvegarde);
  EXPECT_NE(Error("s.Save(" + Lua(dir.File("p.vor")) + ")").find("Can't save this score because it is not allowed by its author."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("p.vor")));
  EXPECT_STREQ(d->path, dir.File("again.vor").c_str());
}

// The audio render the export asks for, caught at the saving hook.
struct RenduVu {
  int calls = 0;
  // Zero and the -1 below mean that the render was called without options, so they cannot be
  // confused with a real rate or level.
  uint32_t rate = 0;
  int32_t quality = -1;
  std::string path;
};
// The hook is a lambda without captures, so it reports through this global. Tests clear it before
// each case, so the call count covers one export only.
RenduVu gRenduVu;

TEST_F(ScoreOutput, MusicExportTakesTheNearestRateAndKeepsTheDocumentsName) {
  // Starts from a copy of the hooks in force and replaces only the audio render, which keeps the
  // other saving hooks working.
  RappelsSauvegarde r = *static_cast<const RappelsSauvegarde*>(TableRappelsSauvegarde().courante);
  r.renduAudio = [](DocumentPartition*, const char* path, void* options) {
    gRenduVu.calls++;
    gRenduVu.rate = options != nullptr ? static_cast<const OptionsRendu*>(options)->SampleRate : 0;
    gRenduVu.quality = options != nullptr ? static_cast<const OptionsRendu*>(options)->QualiteExport : -1;
    gRenduVu.path = path;
    return true;
  };
  InstalleRappelsSauvegarde(r);
  std::snprintf(d->path, sizeof d->path, "%s", dir.File("mine.vor").c_str());
  const std::string kept = d->path;
  struct Cas {
    int asked;
    // A rate of 44000 is rendered at 44100 and 20000 at 11025, while 48000 and 100000 pass through
    // as they are.
    int rendered;
  } const cas[] = {{44000, 44100}, {20000, 11025}, {48000, 48000}, {100000, 100000}};
  for (const Cas& c : cas) {
    gRenduVu = RenduVu{};
    const Strings v = Values("return s.MusicExport(" + Lua(dir.File("a.wav")) + ", 15, " + std::to_string(c.asked) + ")");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], "1") << c.asked;
    EXPECT_EQ(gRenduVu.calls, 1);
    // The options hold the rate in an encoded form, so the expected rate is encoded the same way
    // before the comparison.
    EXPECT_EQ(gRenduVu.rate, EncodeSoundRef(c.rendered)) << c.asked;
    EXPECT_EQ(gRenduVu.path, dir.File("a.wav"));
    // Unlike Save, an export must leave the document under its own name.
    EXPECT_EQ(d->path, kept);
  }
  // Qualities from 5 on are bit rates: the nearest level of the kind's encoder.
  struct Qualite {
    int kind;
    int asked;
    // For kind 21 a quality of 3 is already a level and stays 3, while 5 counts as a bit rate and
    // falls to level 0; 100 gives 1 and 200 gives 4. For kind 24, 180 gives 3 and 1000 ends at
    // level 4.
    int level;
  } const qualites[] = {{21, 3, 3}, {21, 100, 1}, {21, 200, 4}, {21, 5, 0}, {24, 180, 3}, {24, 1000, 4}};
  for (const Qualite& q : qualites) {
    gRenduVu = RenduVu{};
    const Strings v = Values("return s.MusicExport(" + Lua(dir.File("a.snd")) + ", " + std::to_string(q.kind) +
                             ", 44100, 16, 64, 1, 0, " + std::to_string(q.asked) + ")");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(gRenduVu.calls, 1) << q.kind << " " << q.asked;
    EXPECT_EQ(gRenduVu.quality, q.level) << q.kind << " " << q.asked;
  }
}

// The web writer's calls.
struct WebVu {
  int calls = 0;
  std::string path;
  uint8_t displayScore = 0;
  int32_t quality = 0;
};
WebVu gWebVu;

TEST_F(ScoreOutput, WebExportKeepsAnExistingFileAndTakesTheScriptsSettings) {
  RappelsVorWeb w = *static_cast<const RappelsVorWeb*>(TableRappelsVorWeb().courante);
  w.ecrit = [](DocumentPartition*, int32_t, const ReglagesVorWeb* settings, const char* path) {
    gWebVu.calls++;
    gWebVu.path = path;
    gWebVu.displayScore = settings->displayScore;
    gWebVu.quality = settings->exportQuality;
    // Writes a real page, because the second export below has to find an existing file before it
    // can decide to keep it.
    testsupport::WriteFileText(path, "<html></html>");
    return true;
  };
  InstalleRappelsVorWeb(w);
  gWebVu = WebVu{};
  const std::string page = dir.File("site.vorweb.html");
  EXPECT_EQ(Values("return s.WebExport(" + Lua(dir.File("site.txt")) + ", 30, 0, 'play', 0, 1, 1, 0, 0, 0, 7)"),
            (Strings{page}));
  EXPECT_EQ(gWebVu.calls, 1);
  EXPECT_EQ(gWebVu.path, page);
  EXPECT_EQ(gWebVu.displayScore, 0);
  EXPECT_EQ(gWebVu.quality, 7);
  // The third argument is now 1, which keeps a page that already exists: the path is still
  // returned, but the writer is not called again. A name that already ends in .vorweb.html gets no
  // second ending.
  EXPECT_EQ(Values("return s.WebExport(" + Lua(page) + ", 30, 1)"), (Strings{page}));
  EXPECT_EQ(gWebVu.calls, 1) << "keep existing wrote over the page";
  // One guard covers both the web and the movie export, and neither may reach its writer.
  Protect(GardeExport);
  EXPECT_NE(Error("s.WebExport(" + Lua(dir.File("other")) + ")").find("Can't export this score because it is not allowed by its author."),
            std::string::npos);
  EXPECT_NE(Error("s.MovieExport(" + Lua(dir.File("film.mp4")) + ")").find("Can't export this score"), std::string::npos);
  EXPECT_EQ(gWebVu.calls, 1);
}

// The open dialog's answer for exports without a path: a chosen path, or cancelled when empty.
struct ChoixVu {
  int calls = 0;
  // The first file type the dialog was asked to offer, or 0 when none was given.
  OSType type = 0;
  std::string answer;
};
ChoixVu gChoixVu;
// Takes the place of the open dialog. It clears the reply before anything else, so a cancelled
// choice leaves nothing in it; a chosen one gets the path and the good flag, and the function
// returns 1.
int16_t RepondChoixExport(Point, const char*, const OSType* types, int16_t count, StandardFileReply* reply,
                          FileFilterProc, void*) {
  gChoixVu.calls++;
  gChoixVu.type = count > 0 && types != nullptr ? types[0] : 0;
  *reply = StandardFileReply{};
  if (gChoixVu.answer.empty()) return 0;
  std::snprintf(reply->name, sizeof reply->name, "%s", gChoixVu.answer.c_str());
  reply->good = 1;
  return 1;
}

TEST_F(ScoreOutput, ExportsWithoutAPathAskForAFile) {
  RappelsVorWeb w = *static_cast<const RappelsVorWeb*>(TableRappelsVorWeb().courante);
  w.ecrit = [](DocumentPartition*, int32_t, const ReglagesVorWeb*, const char* path) {
    gWebVu.calls++;
    gWebVu.path = path;
    return true;
  };
  InstalleRappelsVorWeb(w);
  // Keeps a copy of the toolkit's hooks so that the test can change only the open dialog and put
  // everything back at the end.
  const IxelAppHooks kept = IxelHooks();
  IxelAppHooks choix = kept;
  choix.openFileDialog = RepondChoixExport;
  InstallIxelHooks(choix);
  gWebVu = WebVu{};
  gChoixVu = ChoixVu{};
  gChoixVu.answer = dir.File("chosen.txt");
  // With nil for the path the call asks for a file, then treats the answer like a path from the
  // script: chosen.txt becomes chosen.vorweb.html.
  EXPECT_EQ(Values("return s.WebExport(nil, 30)"), (Strings{dir.File("chosen.vorweb.html")}));
  EXPECT_EQ(gChoixVu.calls, 1);
  EXPECT_EQ(gChoixVu.type, FourCC("DIGI"));
  EXPECT_EQ(gWebVu.path, dir.File("chosen.vorweb.html"));
  gChoixVu.answer.clear();
  // A number in place of the path also opens the dialog. Once that is cancelled, the script gets
  // no value at all and the writer's count stays at 1.
  EXPECT_TRUE(Values("return s.WebExport(1, 30)").empty()) << "a cancelled choice exported";
  EXPECT_EQ(gChoixVu.calls, 2);
  EXPECT_EQ(gWebVu.calls, 1);
  // The checks above do not leave the test when they fail, so the original dialog is put back
  // either way.
  InstallIxelHooks(kept);
}

// What the printing engine was handed.
struct ImpressionVue {
  int calls = 0, options = 0;
  int16_t first = 0, last = 0;
  uint8_t preview = 0;
  Rect layoutPage{};  // the page the first page was laid out on, drawn on a 300 dpi printer paper
};
ImpressionVue gImpressionVue;

TEST_F(ScoreOutput, PrintTakesItsPreviewAndPagesForTheCallOnly) {
  RappelsImpression r = *static_cast<const RappelsImpression*>(TableRappelsImpression().courante);
  // Plays the part of the print engine. It lays out and draws one page as a printer would, and
  // notes the settings while the call is running, because they are put back before the script goes
  // on.
  r.imprime = [](DocumentPartition* doc, Handle, DessinePageImpression draw, ReglagesPageImpression setup, void*, void*, void*,
                  int32_t) {
    const EnregistrementImpression* e = GetEnregistrementImpression();
    // US letter at 300 dpi: 11 inches make 3300 dots down and 8.5 inches make 2550 across.
    const InfoPapier printer{0, 300, 300, Rect{0, 0, 3300, 2550}};
    PortRecord* port = NewOffscreenPort(64, 64, 32, 1);
    GrafPtr before = nullptr;
    // Remembers the current drawing port, because the page is drawn into a small offscreen one
    // that is disposed of straight after. Leaving that port current would send later drawing to
    // freed memory.
    MacGetPort(&before);
    SetPort(port);
    draw(doc, setup(doc, 1), nullptr, 1, 1, 0, &printer);
    SetPort(before);
    DisposeOffscreenPort(port);
    gImpressionVue.layoutPage = doc->printablePage;
    gImpressionVue.calls++;
    gImpressionVue.first = e->firstPage;
    gImpressionVue.last = e->lastPage;
    gImpressionVue.preview = ReglagesGeneraux().ModeAppercu;
    return true;
  };
  r.optionsPage = [](DocumentPartition*, PageSetup*) {
    gImpressionVue.options++;
    return true;
  };
  InstalleRappelsImpression(r);
  // Starts with the preview switch off, so that the 1 seen by the engine can only come from the
  // script's argument, and the 0 afterwards shows that it was put back.
  ReglagesGeneraux().ModeAppercu = 0;
  const EnregistrementImpression before = *GetEnregistrementImpression();
  gImpressionVue = ImpressionVue{};
  Values("s.Print(1) return 0");
  EXPECT_EQ(gImpressionVue.calls, 1);
  EXPECT_EQ(gImpressionVue.preview, 1);
  EXPECT_EQ(gImpressionVue.options, 0) << "a preview skips the settings step";
  EXPECT_EQ(ReglagesGeneraux().ModeAppercu, 0);
  gImpressionVue = ImpressionVue{};
  Values("s.Print(0, 1, 1, 2, 3) return 0");
  EXPECT_EQ(gImpressionVue.calls, 1);
  // Pages 2 to 3 come from the last two arguments. They reach the engine, but the shared printing
  // record has its former range again once the call is over.
  EXPECT_EQ(gImpressionVue.first, 2);
  EXPECT_EQ(gImpressionVue.last, 3);
  EXPECT_EQ(gImpressionVue.options, 1);
  EXPECT_EQ(GetEnregistrementImpression()->firstPage, before.firstPage);
  EXPECT_EQ(GetEnregistrementImpression()->lastPage, before.lastPage);
  EXPECT_EQ(gImpressionVue.layoutPage.bottom, 3300) << "laid out on the printer's paper";
  // Without the printer's layout the pages keep the document's own page.
  InfoPapier own{};
  GetRectPageImprimable(d, &own);
  // The comparison proves something only if the document's own page differs from the printer's
  // 3300 dots.
  ASSERT_NE(own.paper.bottom, 3300);
  Values("s.Print(0, 0, 1, 1, 1, 0) return 0");
  EXPECT_EQ(gImpressionVue.layoutPage.bottom, own.paper.bottom);
  EXPECT_EQ(gImpressionVue.layoutPage.right, own.paper.right);
  EXPECT_EQ(Values("return s.GetPrintMode(), s.AskPassword()"), (Strings{"0", "1"}));
  // A script refusing "OnStartPrint" stops the print.
  SetRefusEvenementScript("OnStartPrint");
  gImpressionVue = ImpressionVue{};
  Values("s.Print(0, 0) return 0");
  // The refusal is set for the whole program, so it is lifted at once; otherwise the later print
  // would be stopped by it and not by the author's lock.
  SetRefusEvenementScript(nullptr);
  EXPECT_EQ(gImpressionVue.calls, 0);
  Protect(GardeImpression);
  gImpressionVue = ImpressionVue{};
  EXPECT_NE(Error("s.Print(0, 0)").find("Can't print this score because it is not allowed by its author."),
            std::string::npos);
  // Preparing a page is guarded like printing, so it cannot be used to get round the lock.
  EXPECT_NE(Error("s.PreparePageForPrinting(1)").find("Can't print this score"), std::string::npos);
  EXPECT_EQ(gImpressionVue.calls, 0);
}

TEST_F(ScoreOutput, AskPasswordUnlocksWithTheRightPasswordOnly) {
  EXPECT_EQ(Values("return s.AskPassword(), s.AskPassword(1)"), (Strings{"1", "0"}));
  ASSERT_TRUE(testsupport::ProtegeEdition(d));
  // A locked score refuses its staves until the password is given.
  prefix = "local s = FrontScore() ";
  // A wrong password is refused with its alert; later the right one unlocks.
  static int asked;
  static bool right;
  asked = 0;
  right = false;
  RappelsProtection p{};
  p.motDePasse = [](const char*, char* out) {
    ++asked;
    // The answer is limited to 32 bytes, terminator included.
    std::snprintf(out, 32, "%s", right ? "Sesame" : "wrong");
    return true;
  };
  InstalleRappelsProtection(p);
  EXPECT_EQ(Values("return s.AskPassword()"), (Strings{"0"}));
  // One call asks just once: a wrong password gives 0 and does not bring the dialog back.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsEditionProtegee(d, false));
  right = true;
  asked = 0;
  // The first call unlocks the score, and the second returns 1 without showing the dialog, which
  // is why the count stays at 1.
  EXPECT_EQ(Values("return s.AskPassword(), s.AskPassword()"), (Strings{"1", "1"}));
  EXPECT_EQ(asked, 1) << "an unlocked score asks no more";
  EXPECT_FALSE(IsEditionProtegee(d, false));
}

TEST_F(ScoreOutput, PreparedPagesGoToLpAsOneJob) {
  testsupport::FakePrograms fake;
  const std::string args = dir.File("lp.txt"), job = dir.File("job.ps");
  // A recorder takes the place of the lp command, storing its arguments in one file and the job it
  // receives in another.
  fake.Add("lp", testsupport::LpRecorderScript(args, job));
  EnregistrementImpression* r = GetEnregistrementImpression();
  // Printing to a file would bypass lp, so the destination is forced to the printer.
  r->destination.printToFile = 0;
  std::strcpy(r->destination.printerName, "Office");
  const Strings v = Values("s.InsertBars(1, 300) local a = s.PreparePageForPrinting(1) "
                           "local b = s.PreparePageForPrinting(3) local c = s.PreparePageForPrinting(999) "
                           "s.PrintPendingPages() return a, b, c");
  EXPECT_EQ(v, (Strings{"1", "1", "0"}));
  const std::string lines = testsupport::ReadFileText(args);
  // The recorder leaves one line per run, so a single line break means that both pages went out in
  // one job.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
  const std::string text = testsupport::ReadFileText(job);
  size_t pages = 0;
  // The search text includes the colon and the space, so the %%Pages line that gives the total is
  // not counted. Pages 1 and 3 were accepted and 999 was refused, which leaves two.
  for (size_t p = text.find("%%Page: "); p != std::string::npos; p = text.find("%%Page: ", p + 1)) ++pages;
  EXPECT_EQ(pages, 2u);
}

// DoPrinterSetup runs the printer's page setup: 1 when it is confirmed, 0 when cancelled.
TEST_F(ScoreOutput, DoPrinterSetupRunsThePageSetupDialog) {
  testsupport::ImprimantesFactices imprimantes("Desk accepting\\n", "Desk");
  // Item 1 confirms the dialog and item 2 cancels it.
  for (const auto& [item, answer] : {std::pair<int16_t, const char*>{1, "1"}, {2, "0"}}) {
    testsupport::ScriptDialogue script;
    script.pas.push_back({item, nullptr});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_EQ(Values("return Application.DoPrinterSetup()"), (Strings{answer})) << item;
    // The script is a local of this loop, so the hook must let go of it before the pass ends.
    SetDialogScript(nullptr, nullptr);
    EXPECT_EQ(script.pos, 1u) << "the dialog was shown";
  }
}

TEST_F(ScoreOutput, DisposeWithoutAskClosesAModifiedScore) {
  DocumentPartition* other = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(other, nullptr);
  // The script is going to close this document itself, so the fixture's list must not go on
  // holding a pointer to it.
  docs.pop_back();
  // Marks the score as changed, the case in which closing would lose work. The 0 passed to Dispose
  // closes it without asking.
  other->modified = 1;
  prefix = "";
  ASSERT_EQ(Values("local o = FrontScore() return o.Dispose(0)"), (Strings{"1"}));
  EXPECT_TRUE(IsScoreDocumentClosed(other));
}

}  // namespace
