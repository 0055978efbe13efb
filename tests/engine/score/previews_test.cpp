/*
 * Exercises preview bitmaps of scores and archives, document loading for previews, the drag of
 * print margins and the printing of a document's views. The Previews fixture gives its tests a
 * private TMPDIR, a placeholder score file and a stub reader set through SetLecteurPartition, so
 * no real score is parsed. Results are checked from the header bytes of the returned BMP handle.
 * The last two tests work without the fixture: one feeds mouse states from a second thread, the
 * other collects a line per printed page through a drawing hook. Hooks, draw log and pointer state
 * are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/drawing/ReglagesImpression.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/files/Chargement.h"
#include "engine/layout/DessinPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Vues.h"
#include "engine/drawing/Apercus.h"
#include "engine/files/ApercusFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelDrag.h"
#include "toolkit/platform/PlatformInput.h"

#include <chrono>
#include <thread>

namespace {
// Assembles a little-endian 32-bit value byte by byte, so BMP fields at unaligned offsets such as
// 2, 18 or 22 can be read from the handle.
int32_t Lit32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24); }

// The stub readers touch neither document nor stream: the answer alone decides whether the file
// passes for a score.
bool LecteurAccepte(DocumentPartition*, FILE*) { return true; }
bool LecteurRefuse(DocumentPartition*, FILE*) { return false; }
// Six members against the four that are drawn leave 2 for the "(+2)" label of the archive test.
int16_t SixMembres(const char*) { return 6; }
bool MembreCharge(DocumentPartition*, int16_t) { return true; }

// A null path becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string DossierTemporaire() {
  char buf[1024];
  const char* p = GetTemporaryFolderPath(buf, sizeof buf);
  return p ? p : "";
}

// Entries of the temporary folder whose name starts with the prefix.
int Compte(const std::string& dossier, const char* prefixe) {
  // A folder that cannot be opened counts as 0 entries.
  int n = 0;
  if (DIR* d = opendir(dossier.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, prefixe, std::strlen(prefixe)) == 0) n++;
    closedir(d);
  }
  return n;
}

class Previews : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  std::string temporaire;
  std::string fichier;
  void SetUp() override {
    // A temporary folder of the test's own: other test programs make preview folders in
    // the shared one at the same time.
    temporaire = dossier.Sub("tmp");
    mkdir(temporaire.c_str(), 0700);
    // The 1 replaces a TMPDIR inherited from the environment. The folder is made first, since
    // previews create their own folders inside it.
    setenv("TMPDIR", temporaire.c_str(), 1);
    fichier = dossier.Sub("Essai.mus");
    testsupport::WriteFileText(fichier, "score");
    SetLecteurPartition(LecteurAccepte);
  }
  void TearDown() override {
    // Null hooks undo what SetUp or the test installed, so a refusing reader or a six-member
    // archive does not carry over to the next test.
    SetLecteurPartition(nullptr);
    SetArchivePartitions(nullptr, nullptr);
  }
};
}  // namespace

TEST_F(Previews, ThumbnailIsABmpKeepingThePageProportions) {
  std::string temp = DossierTemporaire();
  ASSERT_FALSE(temp.empty());
  // Counted beforehand, so the last check compares with what was already there rather than with
  // zero.
  int avant = Compte(temp, "apercu");
  // A 595 by 842 page at height 100 is 595 * 100 / 842 = 70.67 wide, cut to 70. Two pages give 140
  // and not 141: the width is cut per page before it is doubled.
  struct Cas {
    int16_t pages;
    int32_t largeur;
  } cas[] = {{1, 70}, {2, 140}};
  for (const Cas& c : cas) {
    Handle h = ImageApercuDocument(nullptr, fichier.c_str(), c.pages, 100);
    ASSERT_NE(h, nullptr);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
    // A BMP starts with a 14-byte file header and a 40-byte info header. The size is asserted
    // before the fields are read, the last of which ends at byte 42.
    ASSERT_GE(IxelGetHandleSize(h), 54);
    EXPECT_EQ(p[0], 'B');
    EXPECT_EQ(p[1], 'M');
    // The size stored in the file must equal the handle's: no slack bytes after the image.
    EXPECT_EQ(Lit32(p + 2), IxelGetHandleSize(h));
    EXPECT_EQ(Lit32(p + 18), c.largeur);
    // A positive height means that the rows are stored bottom-up.
    EXPECT_EQ(Lit32(p + 22), 100);
    // The field holds pixels per metre: 72 / 0.0254 = 2834.6, cut to 2834.
    EXPECT_EQ(Lit32(p + 38), 2834);  // 72 dpi
    IxelDisposeHandle(h);
  }
  EXPECT_EQ(Compte(temp, "apercu"), avant);  // the private folders are gone
}

// The link leads any write to temp/image.bmp into the victim file, so its unchanged text shows
// that the image was produced under another path.
TEST_F(Previews, AFileAlreadyNamedImageBmpIsNeverWritten) {
  std::string temp = DossierTemporaire();
  std::string victime = dossier.Sub("victime");
  testsupport::WriteFileText(victime, "keep");
  std::string piege = temp + "/image.bmp";
  // symlink fails if the name exists, so a leftover is removed first.
  unlink(piege.c_str());
  ASSERT_EQ(symlink(victime.c_str(), piege.c_str()), 0);
  Handle h = ImageApercuDocument(nullptr, fichier.c_str(), 1, 50);
  EXPECT_NE(h, nullptr);
  IxelDisposeHandle(h);
  char lu[8] = "";
  FILE* f = std::fopen(victime.c_str(), "rb");
  ASSERT_NE(std::fgets(lu, sizeof lu, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(lu, "keep");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it to the victim file.
  EXPECT_EQ(lstat(piege.c_str(), &st), 0);  // left where it was
  unlink(piege.c_str());
  unlink(victime.c_str());
}

TEST_F(Previews, UnreadableFilesGiveNothing) {
  EXPECT_EQ(ImageApercuDocument(nullptr, dossier.Sub("absent.mus").c_str(), 1, 100), nullptr);
  SetLecteurPartition(LecteurRefuse);
  EXPECT_EQ(ImageApercuDocument(nullptr, fichier.c_str(), 1, 100), nullptr);
  // The page and kind outputs may be null when the load is refused.
  EXPECT_EQ(ChargeDocumentApercu(fichier.c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(ImageApercuDocument(nullptr, fichier.c_str(), 1, 0), nullptr);
}

TEST_F(Previews, LoadedDocumentReportsItsPage) {
  Rect page;
  // Starts at -1 so that the 0 expected below must have been written by the load.
  int16_t kind = -1;
  // A load that pushes folders has to pop them again; the depth afterwards must be the same.
  int32_t profondeur = GetFolderStackDepth();
  DocumentPartition* doc = ChargeDocumentApercu(fichier.c_str(), &page, &kind);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetFolderStackDepth(), profondeur);
  // 595 by 842 points is an A4 page at 72 dpi.
  EXPECT_EQ(page.right, 595);
  EXPECT_EQ(page.bottom, 842);
  EXPECT_EQ(kind, 0);
  // With a document given, no path is needed. The document stays the caller's and is closed at the
  // end of the test. Width: 595 * 200 / 842 = 141.3, cut to 141.
  Handle h = ImageApercuDocument(doc, nullptr, 1, 200);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Lit32(reinterpret_cast<const uint8_t*>(*h) + 18), 141);
  IxelDisposeHandle(h);
  FermeDocumentCache(doc);
}

TEST_F(Previews, ArchiveShowsFourScoresAndTheCountBeyond) {
  SetArchivePartitions(SixMembres, MembreCharge);
  // Cleared so that the DrawPicture lines counted below come from this image only.
  IxelDrawLogClear();
  // Nothing is written at this path: the two hooks supply the member count and the loading.
  std::string archive = dossier.Sub("Album.voa");
  Handle h = ImageApercuDocument(nullptr, archive.c_str(), 1, 100);
  ASSERT_NE(h, nullptr);
  // The grid is as wide as it is high, unlike a single page, which would be 70 wide.
  EXPECT_EQ(Lit32(reinterpret_cast<const uint8_t*>(*h) + 18), 100);
  std::string log = IxelDrawLogText();
  size_t n = 0;
  for (size_t p = log.find("DrawPicture"); p != std::string::npos; p = log.find("DrawPicture", p + 1)) n++;
  EXPECT_EQ(n, 4u);  // the four scores recorded into the grid
  EXPECT_NE(log.find("DrawText \"(+2)\""), std::string::npos) << log;
  IxelDisposeHandle(h);
}

// The mouse pressed at (60, 60) while the margins are dragged, moved by (dh, dv) and released
// by a second thread.
void DragMarginsBy(const ReglagesImpression* r, MargesImpression* m, const Rect* zone, int16_t dh, int16_t dv) {
  // The button must be down before the drag starts. Point takes the vertical coordinate first,
  // hence dv before dh below.
  UpdatePlatformInputState(0, Point{60, 60}, 1);
  // DeplaceMargesImpression occupies the calling thread during the drag, so the movement has to
  // come from another one. The pauses leave it time to see the move before the release.
  std::thread mouse([dh, dv] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    UpdatePlatformInputState(0, Point{static_cast<int16_t>(60 + dv), static_cast<int16_t>(60 + dh)}, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The release repeats the moved position, so the final offset is still (dh, dv).
    UpdatePlatformInputState(0, Point{static_cast<int16_t>(60 + dv), static_cast<int16_t>(60 + dh)}, 0);
  });
  DeplaceMargesImpression(r, m, zone, zone);
  // Destroying a std::thread that was not joined ends the program.
  mouse.join();
}

TEST(PrintMargins, DragAddsHundredthsOfACentimetre) {
  ReglagesImpression r{0, 300, 1.0f, 2.0f};
  MargesImpression m{{10, 20}, {30, 40}};
  Rect zone{0, 0, 100, 100};
  // 60 + 200 = 260 lies beyond the zone's right edge at 100.
  DragMarginsBy(&r, &m, &zone, 200, 0);  // released outside: cancelled
  EXPECT_EQ(m.pair1[0], 10);
  EXPECT_EQ(GetCurseurNum(), 21);
  // 60 - 59 = 1 and 60 + 30 = 90 stay inside the zone, so this drag counts. An inch is 254
  // hundredths of a centimetre: 59 * 254 / 300 = 49.95 rounds to 50, and 30 * 254 / 300 * 2 = 50.8
  // rounds to 51.
  DragMarginsBy(&r, &m, &zone, -59, 30);
  EXPECT_EQ(m.pair1[0], 10 - 50);  // -59 px at 300 dpi
  EXPECT_EQ(m.pair1[1], 20 + 51);  // 30 px, scale 2
  // Orientation 1 makes the drag change pair2; pair1 keeps the -40 of the previous drag.
  r.orientation = 1;
  DragMarginsBy(&r, &m, &zone, -59, 30);
  EXPECT_EQ(m.pair2[0], 30 - 50);
  EXPECT_EQ(m.pair1[0], -40);
}

// What each page drawn carries of the print state, through the page-object hook.
std::string gPagesImprimees;
// Captures the state while a page is being drawn, since it is put back before the print call
// returns. Pages arrive counted from 0 and are noted from 1.
void NotePageImprimee(DocumentPartition* doc, int32_t page, const PageSetup*, const Rect*, int16_t) {
  PartitionHandle s = doc->currentScore;
  char ligne[128];
  std::snprintf(ligne, sizeof ligne, "view %d page %d printing %d flags %d markers %d %d option %d\n",
                doc->currentView, page + 1, (*s)->printing, (*s)->displayFlags, doc->markerFlags[0],
                doc->markerFlags[1], GetOptionDessinGlobale() ? 1 : 0);
  gPagesImprimees += ligne;
}

TEST(PrintPages, EveryViewInTurnAndThePrintView) {
  DocumentPartition* doc = CreeDocumentCache();
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  doc->currentView = -1;
  // One zeroed record stands for view 0; view -1 needs no record in the table.
  doc->views = IxelNewHandleClear(sizeof(VueRecord), FourCC("vues"));
  // Three pages, each with one page object; the views share the layout.
  LibereMiseEnPage(score);
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(AjoutePageMiseEnPage(score, nullptr, nullptr), p);
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemObjetGraphique;
    ASSERT_GE(AjouteItemPage(score, p, &it, 0, false), 0);
  }
  (*score)->recalcPending = 0;
  RappelsDessinPage r{};
  r.objetPage = NotePageImprimee;
  InstalleRappelsDessinPage(r);
  (*score)->displayFlags = 0x07;
  doc->markerFlags[0] = 1;
  SetNbPagesVue(-1, 2);
  SetNbPagesVue(0, 3);
  // Page numbers run on through the views: 1 and 2 are the two pages of view -1, 3 to 5 the three
  // of view 0. The result is the next page to print, or -5 from page 5 on; page 6 draws nothing.
  struct Cas {
    int16_t page;
    int32_t resultat;
    const char* dessin;
  } cas[] = {{1, 2, "view -1 page 1"}, {2, 3, "view -1 page 2"}, {3, 4, "view 0 page 1"},
             {5, -5, "view 0 page 3"}, {6, -5, nullptr}};
  for (const Cas& c : cas) {
    gPagesImprimees.clear();
    EXPECT_EQ(ImprimePagesVues(doc, c.page, 5), c.resultat) << c.page;
    if (c.dessin) {
      // While drawing, the display flags 7 are reduced to 2 and the markers and the drawing option
      // are off. The checks after the loop expect the former values back.
      EXPECT_EQ(gPagesImprimees, std::string(c.dessin) + " printing 1 flags 2 markers 0 0 option 0\n");
    } else {
      EXPECT_EQ(gPagesImprimees, "");
    }
    EXPECT_EQ(doc->currentView, -1);
  }
  EXPECT_EQ((*score)->displayFlags, 0x07);
  EXPECT_EQ((*score)->printing, 0);
  EXPECT_EQ(doc->markerFlags[0], 1);
  EXPECT_TRUE(GetOptionDessinGlobale());

  // With a print view set, page numbers count within that view: page 2 is the second page of view
  // 0, although view -1 is current.
  doc->printView = 0;
  gPagesImprimees.clear();
  EXPECT_EQ(ImprimePageVue(doc, 2, 1), 3);
  EXPECT_NE(gPagesImprimees.find("view 0 page 2"), std::string::npos);
  EXPECT_EQ(doc->currentView, -1);
  // Empties the global hooks, so later drawing no longer calls NotePageImprimee.
  InstalleRappelsDessinPage(RappelsDessinPage{});
  LibereMiseEnPage(score);
  LibereVuesDocument(doc);
  FermeDocumentCache(doc);
}
