// The web export's areas: the table and its "Area" lists, one area per bar of the pages in
// thousandths of the page width, and the lyrics views with one area per syllable sung.
#include "jukebox/VorWebZones.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/editing/LignesParoles.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesPage.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebSettings.h"
#include "support/ChunksVorWeb.h"
#include "support/FluxBytes.h"
#include "support/PagesMiseEnPage.h"
#include "support/ScoreFixture.h"
#include "tests/engine/links/links_fixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ChunkLu;

// Lays out small scores by hand, runs the area and lyrics writers and compares the parsed chunks
// with positions worked out from the page rectangles. Two fixtures share the work: one puts bars
// on two pages, the other makes a staff with lyrics. The writers keep areas and lyrics times in
// tables outside the document, so the fixtures free them at the end of a test. The area table is
// gone once its list is written, while the times stay for the test to read.
struct AppelZones {
  DocumentPartition* doc;
  ReglagesVorWeb* r;
};
// Fits BuildPageAreasVorWeb to the list writer, which passes a single void pointer to its
// callback; p must be an AppelZones.
bool ListeZones(void* p) {
  auto* a = static_cast<AppelZones*>(p);
  return BuildPageAreasVorWeb(a->doc, a->r);
}

class VorWebZones : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  ReglagesVorWeb r{};
  PageSetup ps{}, ps2{};
  void SetUp() override {
    MakeScore(6);
    MesuresRegulieres(6);
    AddStaff();
    doc.currentScore = score;
    InitReglagesVorWeb(&r);
    // Keeps the lists uncompressed.
    r.compressData = 0;
  }
  void TearDown() override {
    // The layout is freed through the score, so this has to come before the base fixture's
    // TearDown.
    LibereMiseEnPage(score);
    LibereZonesVorWeb();
    ScoreFixture::TearDown();
  }
  // Page 1: bars 0-1 and 2-3 from x 100 to 500; page 2, 400 wide at x 1000: bar 5 alone.
  void DeuxPages() {
    ASSERT_TRUE(testsupport::DeuxSystemesPage(score, &ps, 40, 120, 100, 500));
    InitReglagesPage(&ps2, 0);
    Rect imprimable{0, 0, 400, 600};
    // The result is the index of the new page, so 1 confirms that it is the second one.
    ASSERT_EQ(AjoutePageMiseEnPage(score, &ps2, &imprimable), 1);
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = 5;
    // The end is exclusive: 5 to 6 shows bar 5 alone, and bar 4 stays on no system at all.
    it.endMeasure = 6;
    ASSERT_GE(AjouteItemPage(score, 1, &it, 0, false), 0);
    EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, 1);
    e->shown = 1;
    // A Rect goes top, left, bottom, right, so this page runs from x 1000 to 1400 and from y 0 to
    // 600.
    e->drawnPage = Rect{0, 1000, 600, 1400};
    GetItemPage(score, 1, NbItemsPage(score, 1) - 1)->displayFrame = Rect{50, 1100, 110, 1300};
    r.pageCount = 2;
  }
  // Gives the areas inside the AreaList, or an empty vector when nothing was written. ok receives
  // the list writer's result and should be tested first.
  std::vector<ChunkLu> Aires(bool* ok) {
    AppelZones a{&doc, &r};
    const auto octets = testsupport::BytesEcrits([&] { *ok = WriteListVorWeb("AreaList", 0, ListeZones, &a, &r); });
    std::vector<ChunkLu> racine;
    EXPECT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
    return racine.empty() ? std::vector<ChunkLu>{} : racine[0].children;
  }
  // Left, top, right, bottom, the order of the chunk and not that of Rect. An area without a Frame
  // gives an empty vector, which is not the same as a frame of four zeros.
  static std::vector<int32_t> Cadre(const ChunkLu& area) {
    const ChunkLu* f = area.Child("Frame");
    return f ? std::vector<int32_t>{f->Int(0), f->Int(1), f->Int(2), f->Int(3)} : std::vector<int32_t>{};
  }
};

}  // namespace

TEST_F(VorWebZones, EveryBarHasItsAreaOnItsPage) {
  DeuxPages();
  bool ok = false;
  const std::vector<ChunkLu> aires = Aires(&ok);
  ASSERT_TRUE(ok);
  // One area per bar, including the bar no system shows, so that area n stands for bar n.
  ASSERT_EQ(aires.size(), 6u);
  // Bars 200 wide with a 12-wide header, two to a 400-wide system from x 100, on a 600-wide
  // page, in thousandths: bar 0 from 112 to 300, y 40 to 100.
  const std::vector<std::vector<int32_t>> cadres = {
      {186, 66, 500, 166}, {520, 66, 833, 166}, {186, 200, 500, 300}, {520, 200, 833, 300},
      {0, 0, 0, 0},  // bar 4: no system shows it
      {280, 125, 750, 275},  // page 2: 400 wide at x 1000, the system from 1100 to 1300
  };
  // Bar 4 carries page 2 although its frame is empty. Heights are divided by the page width as
  // well: bar 5's top of 50 on a page 400 wide gives 125. Fractions are cut off, so 112 of 600
  // gives 186.
  const int32_t pages[] = {1, 1, 1, 1, 2, 2};
  for (size_t i = 0; i < aires.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(aires[i].type, "Area");
    ASSERT_NE(aires[i].Child("Long"), nullptr);
    EXPECT_EQ(aires[i].Child("Long")->Int(0), pages[i]);
    EXPECT_EQ(Cadre(aires[i]), cadres[i]);
    EXPECT_EQ(aires[i].Child("Range"), nullptr) << "no engraver, no ranges";
  }
  EXPECT_EQ(GetZonesVorWeb(), nullptr) << "the table is discarded";
}

TEST_F(VorWebZones, MirroredPagesMirrorTheirBars) {
  DeuxPages();
  (*score)->horizontalMirror = 1;
  // The page view reads its own copy of the bar geometry.
  Handle copie = IxelHandToHand((*score)->measureTables[0], FourCC("test"));
  ASSERT_NE(copie, nullptr);
  (*score)->measureTables[2] = copie;
  (*score)->viewKind = 2;
  // The first page alone gets a printable area, equal to the whole page, so the mirror axis is x
  // 300.
  GetEntreeMiseEnPage(score, 0)->drawnPrintable = GetEntreeMiseEnPage(score, 0)->drawnPage;
  bool ok = false;
  const std::vector<ChunkLu> aires = Aires(&ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(aires.size(), 6u);
  const bool miroir = IsMiroirActif(score);
  // Stops here if the mirror is not in force, since the frames below would then fail for another
  // reason.
  ASSERT_TRUE(miroir);
  // Mirrored about the printable area's middle: bar 0's 112..300 of 600 becomes 300..488;
  // page 2 (not given a printable area) stays as it is.
  EXPECT_EQ(Cadre(aires[0]), (std::vector<int32_t>{500, 66, 813, 166}));
  // Bar 1's 312 to 500 becomes 100 to 288. The edges change places, so left stays below right: 166
  // and 480 in thousandths.
  EXPECT_EQ(Cadre(aires[1]), (std::vector<int32_t>{166, 66, 480, 166}));
}

TEST_F(VorWebZones, AddingWithoutATableIsRefusedAndAnEmptyTableWritesNothing) {
  LibereZonesVorWeb();
  // The refusal is reported on stderr, so it is captured to be compared and kept out of the test's
  // output.
  testing::internal::CaptureStderr();
  AddAreaVorWeb(0, Rect{1, 2, 3, 4}, nullptr, 2.0f);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("GTabArea not inited"), std::string::npos);
  // Having no table is not an error for the writer, which succeeds.
  EXPECT_TRUE(WriteAreaListVorWeb(&doc, &r));
  InitZonesVorWeb();
  // Read two by two: 0 with 10 and 40320 with 500 give two Range chunks.
  const std::vector<int32_t> paires = {0, 10, 40320, 500};
  // The scale of 2 doubles the edges: left 1, top 2, right 3 and bottom 4 become 2, 4, 6 and 8.
  // Page index 3 is written as 4.
  AddAreaVorWeb(3, Rect{2, 1, 4, 3}, &paires, 2.0f);
  const auto octets = testsupport::BytesEcrits([&] { EXPECT_TRUE(WriteAreaListVorWeb(&doc, &r)); });
  std::vector<ChunkLu> racine;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  ASSERT_EQ(racine.size(), 1u);
  EXPECT_EQ(racine[0].Child("Long")->Int(0), 4);
  EXPECT_EQ(Cadre(racine[0]), (std::vector<int32_t>{2, 4, 6, 8}));
  ASSERT_EQ(racine[0].Count("Range"), 2);
  EXPECT_EQ(racine[0].Child("Range", "", 1)->Int(0), 40320);
  EXPECT_EQ(racine[0].Child("Range", "", 1)->Int(1), 500);
}

namespace {

// A quarter in ticks, so the bars below are four of these long.
constexpr int kNoireParoles = 40320;

// Adds to the links fixture a lyrics staff and the two tables the lyrics view works with. doc
// holds the score made by Prepare, so Prepare comes before Vue.
class VorWebParoles : public LinksFixture {
 protected:
  DocumentPartition doc{};
  ReglagesVorWeb r{};
  PorteeHandle chant = nullptr;
  // The score has to exist before the staff, and the staff before its text. In the lyrics a slash
  // ends a bar, so two in a row leave a bar without words.
  void Prepare(int bars, std::initializer_list<Evt> events, const char* lyrics) {
    MakeScore(bars);
    chant = Staff(events);
    (*chant)->lyricsFlag = 1;
    SetScoreTextElement(chant, 1, lyrics, static_cast<int32_t>(std::strlen(lyrics)), nullptr, false);
    doc.currentScore = score;
    InitReglagesVorWeb(&r);
    r.compressData = 0;
  }
  void TearDown() override {
    LibereZonesVorWeb();
    // Vue leaves the times table filled for the tests to read, so it is freed here.
    LibereTempsZonesVorWeb();
    LinksFixture::TearDown();
  }
  ChunkLu Vue(bool* ok) {
    // The view adds its times to this table, so it has to be ready before the writing starts;
    // starting it afresh also drops the times of an earlier call.
    InitTempsZonesVorWeb();
    ChunkLu vue;
    const auto octets = testsupport::BytesEcrits([&] { *ok = WriteLyricsViewVorWeb(&doc, &r, 0); });
    EXPECT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &vue.children, testsupport::DeballeVorWeb));
    return vue;
  }
  // Expected times go through the same conversion as the export, so the tests compare places in
  // the score and not fixed milliseconds. The closing area is expected at the time given for -1.
  int32_t Ms(int32_t ticks) { return TicksEnMillisecondes(score, ticks, 1); }
};

}  // namespace

TEST_F(VorWebParoles, ALyricsViewHasItsPictureAndOneAreaASyllable) {
  // Bar 2 has no lyrics: from its start to bar 3's note nothing is sung.
  constexpr int q = kNoireParoles;
  Prepare(3, {{60, 4 * q}, {-1, 4 * q}, {-1, q / 2}, {62, 4 * q - q / 2}}, "one//two/");
  bool ok = false;
  const ChunkLu vue = Vue(&ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(vue.Str("name"), "#1");
  ASSERT_NE(vue.Child("TagLong", "numberOfPages"), nullptr);
  const ChunkLu* image = vue.Child("Picture");
  ASSERT_NE(image, nullptr);
  const ChunkLu* cadre = image->Child("Frame");
  ASSERT_NE(cadre, nullptr);
  EXPECT_EQ(cadre->Int(2), 600);
  EXPECT_GT(cadre->Int(3), 0);
  const ChunkLu* svg = image->Child("SvgFile");
  ASSERT_NE(svg, nullptr);
  EXPECT_NE(std::string(svg->payload.begin(), svg->payload.end()).find("<svg"), std::string::npos);
  // The first syllable, the rest of more than a quarter (a zero-size area), the second
  // syllable, the closing one.
  const ChunkLu* aires = vue.Child("AreaList");
  ASSERT_NE(aires, nullptr);
  ASSERT_EQ(aires->Count("Area"), 4);
  for (const ChunkLu& a : aires->children) EXPECT_EQ(a.Child("Long")->Int(0), 1);
  // Right edge minus left edge, so an area of zero size gives 0.
  auto largeur = [&](int n) {
    const ChunkLu* f = aires->children[static_cast<size_t>(n)].Child("Frame");
    return f->Int(2) - f->Int(0);
  };
  EXPECT_GT(largeur(0), 0);
  EXPECT_EQ(largeur(1), 0);
  EXPECT_GT(largeur(2), 0);
  EXPECT_EQ(largeur(3), 0);
  // The last syllable's box ends with it, not at the picture's edge; the lyrics are centred.
  EXPECT_LT(aires->children[2].Child("Frame")->Int(2), 400);
  EXPECT_GT(aires->children[0].Child("Frame")->Int(0), 200);
  std::vector<int32_t> temps;
  for (const TempsZoneVorWeb& t : GetTempsZonesVorWeb()) {
    EXPECT_EQ(t.staff, 0);
    // Areas are numbered in the order they are added, from 0, which ties each time to its Area in
    // the list.
    EXPECT_EQ(t.area, static_cast<int16_t>(temps.size()));
    temps.push_back(t.ms);
  }
  // The silence runs from the end of bar 1 at 4 quarters to the note at 8 and a half, so the rest
  // area starts at 4 and the second syllable at 8 and a half.
  EXPECT_EQ(temps, (std::vector<int32_t>{0, Ms(4 * q), Ms(8 * q + q / 2), Ms(-1)}));
  EXPECT_EQ(GetZonesVorWeb(), nullptr) << "the table goes after the AreaList";
}

TEST_F(VorWebParoles, ARestOfAQuarterGivesNoAreaAndAStaffWithoutLyricsNoPicture) {
  constexpr int q = kNoireParoles;
  // The rest lasts exactly one quarter. The rule asks for more than that, so the first syllable's
  // area stays in force until the second starts at 5 quarters.
  Prepare(2, {{60, 4 * q}, {-1, q}, {62, 3 * q}}, "one/two/");
  bool ok = false;
  const ChunkLu vue = Vue(&ok);
  EXPECT_TRUE(ok);
  ASSERT_NE(vue.Child("AreaList"), nullptr);
  EXPECT_EQ(vue.Child("AreaList")->Count("Area"), 3);
  std::vector<int32_t> temps;
  for (const TempsZoneVorWeb& t : GetTempsZonesVorWeb()) temps.push_back(t.ms);
  EXPECT_EQ(temps, (std::vector<int32_t>{0, Ms(5 * q), Ms(-1)}));
  PorteeHandle muet = Staff({{60, 4 * q}});
  doc.currentScore = score;
  // The picture writer is called directly here, without the view around it, so the test prepares
  // the area table itself.
  InitZonesVorWeb();
  EXPECT_TRUE(testsupport::BytesEcrits([&] { ok = WriteLyricsPictureVorWeb(&doc, &r, (*muet)->index); }).empty());
  // A staff without lyrics is reported as a failure and leaves no bytes behind, not even the start
  // of a chunk.
  EXPECT_FALSE(ok);
}
