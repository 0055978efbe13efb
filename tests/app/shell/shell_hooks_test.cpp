// The application's toolkit hooks: image files and the engine's memory setting.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"
#include <zlib.h>

#include <cstring>
#include <string>

#include "app/palettes/FenetresPalettes.h"
#include "app/shell/Shell.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "support/DialogScript.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using testsupport::BE32Text;
using testsupport::TempFolder;
using testsupport::WriteFileText;

struct ShellHooks : ::testing::Environment {
  void SetUp() override { InstallShellHooks(); }
};
[[maybe_unused]] ::testing::Environment* const kShellHooks =
    ::testing::AddGlobalTestEnvironment(new ShellHooks);

std::string Chunk(const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return BE32Text(static_cast<uint32_t>(data.size())) + body + BE32Text(static_cast<uint32_t>(crc));
}

// PNG file bytes: signature, IHDR, the extra chunks, one IDAT of the rows
// (its compressed stream cut short by cut bytes), IEND.
std::string Png(uint32_t w, uint32_t h, int colorType, const std::string& rows,
                const std::string& extra = "", size_t cut = 0, int depth = 8) {
  std::string ihdr = BE32Text(w) + BE32Text(h) + std::string(5, '\0');
  ihdr[8] = static_cast<char>(depth);
  ihdr[9] = static_cast<char>(colorType);
  uLongf zn = compressBound(rows.size());
  std::string z(zn, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &zn, reinterpret_cast<const Bytef*>(rows.data()),
           rows.size());
  z.resize(zn - cut);
  return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + extra + Chunk("IDAT", z) +
         Chunk("IEND", "");
}

uint32_t Pixel(const PortRecord* port, int x, int y) {
  uint32_t v;
  memcpy(&v, GetPortPixels(port) + y * port->rowBytes + 4 * x, 4);
  return v;
}

TEST(ResourceImages, DecodesPngFilesIntoOffscreens) {
  // Its own hooks: a test before it may have reset the tables the start-up filled.
  InstallShellHooks();
  TempFolder dir;
  // 2 x 2 RGBA: row 0 unfiltered, row 1 with the Up filter (adds row 0).
  std::string rows = std::string("\0", 1) + std::string("\x10\x20\x30\xFF\x01\x02\x03\x80", 8) +
                     std::string("\x02", 1) + std::string("\x01\x01\x01\x00\x00\x00\x00\x7F", 8);
  std::string path = dir.Sub("a.png");
  std::string png = Png(2, 2, 6, rows);
  WriteFileText(path, png);
  ASSERT_TRUE(IsPNGFile(path.c_str()));
  PortRecord* port = LoadImageFileOffscreen(path.c_str());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->portRect.right, 2);
  EXPECT_EQ(port->alphaPlane, kAlphaInPixels);
  EXPECT_EQ(Pixel(port, 0, 0), 0xFF102030u);
  EXPECT_EQ(Pixel(port, 1, 0), 0x80010203u);
  EXPECT_EQ(Pixel(port, 0, 1), 0xFF112131u);
  EXPECT_EQ(Pixel(port, 1, 1), 0xFF010203u);
  DisposePort(port);

  // A palette image with a transparent entry.
  std::string plte = Chunk("PLTE", std::string("\xFF\0\0\0\0\xFF", 6));
  std::string trns = Chunk("tRNS", std::string(1, '\0'));
  std::string indexed = Png(2, 1, 3, std::string("\0\0\1", 3), plte + trns);
  WriteFileText(path, indexed);
  port = LoadImageFileOffscreen(path.c_str());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Pixel(port, 0, 0), 0x00FF0000u);
  EXPECT_EQ(Pixel(port, 1, 0), 0xFF0000FFu);
  DisposePort(port);

  // A 16-bit grey picture, which the program's codec leaves to the general decoder: black
  // and white.
  WriteFileText(path, Png(2, 1, 0, std::string("\0\0\0\xFF\xFF", 5), "", 0, 16));
  port = LoadImageFileOffscreen(path.c_str());
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(Pixel(port, 0, 0) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(Pixel(port, 1, 0) & 0xFFFFFFu, 0xFFFFFFu);
  DisposePort(port);

  // A header asking for 23000 x 23000 (2 GB of rows) over a few bytes of data, and
  // one beyond the offscreen maximum.
  const std::string broken[] = {Png(2, 2, 6, rows, "", 6), "not a png at all", "",
                                Png(23000, 23000, 6, std::string(1, '\0')),
                                Png(kMaxOutsideOffscreenSide + 1, 1, 0, std::string(8194, '\0'))};
  for (const std::string& b : broken) {
    WriteFileText(path, b);
    EXPECT_EQ(LoadImageFileOffscreen(path.c_str()), nullptr);
  }
  EXPECT_EQ(LoadImageFileOffscreen((dir.Sub("missing.png")).c_str()), nullptr);
}

TEST(ResourceMemory, ThresholdFollowsVirtualMemorySetting) {
  InstallShellHooks();
  EXPECT_EQ(SeuilMemoireVirtuelle(), 0);
  SetMemoireVirtuelle(true);
  EXPECT_EQ(SeuilMemoireVirtuelle(), 16000000);
  SetMemoireVirtuelle(false);
  EXPECT_EQ(SeuilMemoireVirtuelle(), 0);
}

}  // namespace

namespace {
// Engine internal errors reach the shell's report with the source name and number.
TEST(ShellReports, InternalErrorsNameTheSourceAndNumber) {
  // Its own hooks: a test before it may have reset the tables the start-up filled.
  InstallShellHooks();
  testing::internal::CaptureStderr();
  EngineBigBadError("OstItems", 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(err.ends_with(" BigBadError 'Fichier 'OstItems' : erreur 2'\n")) << err;
}
}  // namespace

namespace {
// The fitting commands' changes reach the document's stored main page setup, and only those.
TEST(ShellFitting, PageSetupChangesAreStoredInTheDocument) {
  InstalleHooksMoteur();
  InstallShellHooks();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  ASSERT_NE(doc, nullptr);
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  ASSERT_NE(pages, nullptr);
  pages[0].LeftMargin = 77;
  const auto* rappels = static_cast<const RappelsAjustementPages*>(TableRappelsAjustementPages().courante);
  PageSetup p;
  InitReglagesPage(&p, 0);
  p.Scale = 0.55f;
  p.DistanceBetweenGroup = 31;
  p.DontCutStaffGroup = 0;
  p.JustifyBars = 0;
  p.LeftMargin = 5;
  rappels->ecritReglagesPage(doc, &p);
  pages = GetReglagesPageDocument(doc);
  EXPECT_FLOAT_EQ(pages[0].Scale, 0.55f);
  EXPECT_EQ(pages[0].DistanceBetweenGroup, 31);
  EXPECT_EQ(pages[0].DontCutStaffGroup, 0);
  EXPECT_EQ(pages[0].JustifyBars, 0);
  EXPECT_EQ(pages[0].LeftMargin, 77);
  PageSetup relu{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &relu));
  EXPECT_EQ(relu.DistanceBetweenGroup, 31);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
}  // namespace

// The old-style palette buttons are drawn only with their option on and the palettes out of
// mode 1; the mode byte is the palettes' own.
TEST(ShellPalettes, OldStyleButtonsFollowTheOptionAndThePalettesMode) {
  InstallShellHooks();
  const auto* images = static_cast<const RappelsImages*>(TableRappelsImages().courante);
  struct Cas {
    uint8_t ancienStyle, mode;
    bool themees;
  } const cas[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {1, 2, false}};
  const uint8_t option = ReglagesGeneraux().PaletteAncienStyle;
  const uint8_t mode = GetModePalettes();
  for (const Cas& c : cas) {
    ReglagesGeneraux().PaletteAncienStyle = c.ancienStyle;
    SetModePalettes(c.mode);
    EXPECT_EQ(images->palettesThemees(), c.themees) << int(c.ancienStyle) << " " << int(c.mode);
    EXPECT_EQ(images->modePalettes(), c.mode);
  }
  ReglagesGeneraux().PaletteAncienStyle = option;
  SetModePalettes(mode);
}

// The graphic settings open on a symbol and on a staff-settings entry; the settings tool of a
// bar without an entry of its own writes one and opens on it.
TEST(ShellDialogs, TheGraphicSettingsOpenOnASymbolAndOnAStaffSettingsEntry) {
  RessourcesApplication res;
  InstallShellHooks();  // other suites of this program put the dialog hooks back to their defaults
  PartitionHandle score = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentMesures(2, &score);
  ASSERT_NE(score, nullptr);
  ReprendCalculs(score);
  PorteeHandle staff = CreePorteeAvecClef(score, 0, 0, true);
  ASSERT_NE(staff, nullptr);
  testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}});
  RecalculePortees(score);
  InvalideCalculsPartition(score, 7);
  RecalculePartition(score, 7);
  {
    testsupport::FixedDialogAnswer annule(2);
    EXPECT_FALSE(GetDialogHooks().reglagesGraphiques(doc, 0, 1, 0, -1));
    EXPECT_EQ(annule.count, 1);
    EXPECT_FALSE(GetDialogHooks().reglagesGraphiquesEntree(doc, 0, (*staff)->settingsCount, 3, -1));
    EXPECT_EQ(annule.count, 1) << "no such entry: nothing opens";
    const int16_t avant = (*staff)->settingsCount;
    DialogueGraphismeReglage(doc, staff, GetXDebutMesure(score, 1) + 10);
    EXPECT_EQ(annule.count, 2);
    EXPECT_EQ((*staff)->settingsCount, avant + 1);
  }
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
