// The web export's record writers: the Header's general fields, background pictures from
// outside producers and the page picture of a view.
#include "jukebox/VorWebImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "engine/score/Document.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebSettings.h"
#include "support/ChunksVorWeb.h"
#include "support/FilesAndPrograms.h"
#include "support/FluxBytes.h"
#include "support/TempFolder.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ChunkLu;

// The list writer hands its content function a single untyped pointer, so the document, the
// settings and the picture slot travel together in this struct. Only Fond reads slot.
struct Appel {
  DocumentPartition* doc;
  ReglagesVorWeb* r;
  int slot;
};

// The list a writer fills, read back by the tests' reader.
ChunkLu Liste(const char* type, ContenuListeVorWeb content, Appel* a, bool* ok) {
  const auto octets = testsupport::BytesEcrits([&] { *ok = WriteListVorWeb(type, 0, content, a, a->r); });
  std::vector<ChunkLu> racine;
  EXPECT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
  return racine.empty() ? ChunkLu{} : racine[0];
}

// Fond, Image and Entete adapt the writers under test to the content function's signature. Each
// casts p back to Appel without a check, so the pointer passed with them must be an Appel.
bool Fond(void* p) {
  auto* a = static_cast<Appel*>(p);
  return VectBackGroundVorWeb(a->doc, a->r, a->slot);
}
bool Image(void* p) {
  auto* a = static_cast<Appel*>(p);
  return WritePagePictureVorWeb(a->doc, a->r);
}
bool Entete(void* p) {
  auto* a = static_cast<Appel*>(p);
  return WriteGeneralFieldsVorWeb(a->doc, a->r);
}

int gAppels = 0;
// Puts the requested page range into the picture's text, so a test can see which pages were asked
// for: pages 1 to 3 give pages="1-3". The handle holds exactly the text, without a terminating
// zero, and the four frame values all differ so that a swapped field shows.
Handle PagesDeTest(DocumentPartition*, int32_t first, int32_t last, int32_t frame[4]) {
  ++gAppels;
  const std::string svg = "<svg pages=\"" + std::to_string(first) + "-" + std::to_string(last) + "\"/>";
  Handle h = IxelNewHandle(static_cast<int32_t>(svg.size()), FourCC("test"));
  std::memcpy(*h, svg.data(), svg.size());
  frame[0] = 1, frame[1] = 2, frame[2] = 30, frame[3] = 40;
  return h;
}
// A callback that fails: it returns no handle and leaves the frame untouched.
Handle AucunePage(DocumentPartition*, int32_t, int32_t, int32_t*) { return nullptr; }

// Built from the iterator range, so zero bytes inside a binary payload such as a PNG are kept.
std::string Texte(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

class VorWebImages : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  DocumentPartition doc{};
  ReglagesVorWeb r{};
  void SetUp() override {
    InitReglagesVorWeb(&r);
    // The counter is global and outlives the fixture, so each test has to start it again from
    // zero.
    gAppels = 0;
  }
  void TearDown() override {
    // A set-aside picture that was written is already gone and its field null, so this frees only
    // one that a test left unused.
    if (r.setAsidePicture) IxelDisposeHandle(r.setAsidePicture);
  }
  // Fills slot 0 and switches it on, then writes it. The slot keeps its values after the call, and
  // every call sets flag back to 1.
  ChunkLu Backgr(const std::string& file, int32_t mode, bool* ok) {
    std::snprintf(r.pictures[0].fileName, sizeof r.pictures[0].fileName, "%s", file.c_str());
    r.pictures[0].flag = 1;
    r.pictures[0].mode = mode;
    Appel a{&doc, &r, 0};
    return Liste("Backgr", Fond, &a, ok);
  }
};

}  // namespace

TEST_F(VorWebImages, TheHeaderLeavesOutEmptyFieldsAndCarriesTheKeyboardCommand) {
  // Only the path is filled in; the rest of doc is zeroed, which is why composer and remarks are
  // absent below. The name field is expected to be the path's last component.
  std::snprintf(doc.path, sizeof doc.path, "%s/song.vor", dossier.path.c_str());
  r.commands[0] = 0;
  // With the command text emptied above, the whole commands field must come from this switch.
  r.seeKeyboard = 1;
  Appel a{&doc, &r, 0};
  bool ok = false;
  const ChunkLu h = Liste("Header", Entete, &a, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h.Str("appName"), "Tessaro");
  EXPECT_FALSE(h.Str("appVers").empty());
  EXPECT_EQ(h.Str("platform"), "linux");
  EXPECT_EQ(h.Str("name"), "song.vor");
  EXPECT_EQ(h.Str("commands"), "keyboard=yes;");
  EXPECT_EQ(h.Str("uniqueId").size(), 8u);
  EXPECT_EQ(h.Child("TagStr", "composer"), nullptr);
  EXPECT_EQ(h.Child("TagStr", "remarks"), nullptr);
  EXPECT_EQ(h.Child("TagLong", "duration"), nullptr) << "no score, no duration";
}

TEST_F(VorWebImages, BackgroundsFromOutsideProducers) {
  // An SVG written by hand, upper-case extension: its bytes as they are.
  const std::string svg = dossier.path + "/paper.SVG";
  const std::string texteSvg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"10 20 300 400\"><rect width=\"5\" height=\"5\"/></svg>";
  testsupport::WriteFileText(svg, texteSvg);
  bool ok = false;
  ChunkLu b = Backgr(svg, 9, &ok);
  ASSERT_TRUE(ok);
  ASSERT_NE(b.Child("Frame"), nullptr);
  // The four viewBox numbers pass through unchanged: the last two stay 300 and 400, and are not
  // turned into the far corner 310 and 420.
  EXPECT_EQ((std::vector<int32_t>{b.Child("Frame")->Int(0), b.Child("Frame")->Int(1), b.Child("Frame")->Int(2),
                                  b.Child("Frame")->Int(3)}),
            (std::vector<int32_t>{10, 20, 300, 400}));
  EXPECT_EQ(b.Str("dupMode"), "mosaic");
  ASSERT_NE(b.Child("SvgFile"), nullptr);
  EXPECT_EQ(Texte(b.Child("SvgFile")->payload), texteSvg);

  // A JPEG made by cjpeg: written again as a PNG that pngcheck accepts.
  const std::string ppm = dossier.path + "/paper.ppm", jpg = dossier.path + "/paper.jpg";
  std::string image = "P6\n3 2\n255\n";
  // Six pixels of three bytes each fill the 3 by 2 image, 18 bytes after the header.
  for (int i = 0; i < 6; ++i) image += std::string("\xC0\x40\x20", 3);
  testsupport::WriteFileText(ppm, image);
  ASSERT_EQ(testsupport::RunProgram({"cjpeg", "-outfile", jpg, ppm}), 0);
  b = Backgr(jpg, 3, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(b.Str("dupMode"), "scalable_fitwidth");
  ASSERT_NE(b.Child("PngFile"), nullptr);
  EXPECT_EQ(b.Child("Frame")->Int(2), 3);
  EXPECT_EQ(b.Child("Frame")->Int(3), 2);
  const std::string png = dossier.path + "/out.png";
  testsupport::WriteFileText(png, Texte(b.Child("PngFile")->payload));
  EXPECT_EQ(testsupport::RunProgram({"pngcheck", "-q", png}), 0);

  // A PNG made by ImageMagick keeps its bytes; its frame comes from its header.
  const std::string png2 = dossier.path + "/paper.png";
  ASSERT_EQ(testsupport::RunProgram({"convert", "-size", "7x5", "xc:blue", png2}), 0);
  b = Backgr(png2, 6, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(b.Str("dupMode"), "fitboth");
  EXPECT_EQ(b.Child("PngFile")->payload, testsupport::ReadFile(png2));
  EXPECT_EQ(b.Child("Frame")->Int(2), 7);
  EXPECT_EQ(b.Child("Frame")->Int(3), 5);
}

TEST_F(VorWebImages, BackgroundsThatCannotBeUsedFailOrAreLeftOut) {
  const std::string xyz = dossier.path + "/paper.xyz";
  testsupport::WriteFileText(xyz, "not a picture");
  // Starts true so that the EXPECT_FALSE below cannot pass on the initial value.
  bool ok = true;
  testing::internal::CaptureStderr();
  Backgr(xyz, 0, &ok);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
  EXPECT_NE(message.find("VectBackGroundVorWeb: file format not handled for '" + xyz + "'"), std::string::npos)
      << message;
  // An SVG without a viewBox has no frame; a missing file fails; an unused slot writes nothing.
  const std::string nu = dossier.path + "/bare.svg";
  testsupport::WriteFileText(nu, "<svg width=\"3\"/>");
  Backgr(nu, 0, &ok);
  EXPECT_FALSE(ok);
  Backgr(dossier.path + "/gone.png", 0, &ok);
  EXPECT_FALSE(ok);
  r.pictures[0].flag = 0;
  // Goes through Liste directly, because Backgr would set flag to 1 again. The slot still names
  // the missing gone.png, so success here shows that flag alone decides.
  Appel a{&doc, &r, 0};
  EXPECT_TRUE(Liste("Backgr", Fond, &a, &ok).children.empty());
  EXPECT_TRUE(ok);
}

TEST_F(VorWebImages, ThePagePictureComesFromTheCallbackOrTheSetAsideOneOnce) {
  r.pageCount = 3;
  Appel a{&doc, &r, 0};
  bool ok = false;
  ChunkLu p = Liste("Picture", Image, &a, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(p.Child("Range")->Int(1), 3);
  EXPECT_EQ(p.Child("Frame")->Int(2), 0);
  EXPECT_EQ(p.Child("SvgFile"), nullptr) << "no callback, no picture";

  r.pagePicture = PagesDeTest;
  p = Liste("Picture", Image, &a, &ok);
  ASSERT_TRUE(ok);
  // One call covers the whole range, counted from 1 up to and including pageCount.
  EXPECT_EQ(Texte(p.Child("SvgFile")->payload), "<svg pages=\"1-3\"/>");
  EXPECT_EQ(p.Child("Frame")->Int(3), 40);

  // The callback stays installed, so both sources are available and the set-aside picture must
  // win.
  r.setAsidePicture = IxelNewHandle(4, FourCC("test"));
  std::memcpy(*r.setAsidePicture, "<g/>", 4);
  r.setAsideFrame[2] = 77;
  // The previous write already called the callback once.
  gAppels = 0;
  p = Liste("Picture", Image, &a, &ok);
  EXPECT_EQ(Texte(p.Child("SvgFile")->payload), "<g/>");
  EXPECT_EQ(p.Child("Frame")->Int(2), 77);
  EXPECT_EQ(gAppels, 0);
  EXPECT_EQ(r.setAsidePicture, nullptr);
  // The field is null by now, so the same call falls back to the callback.
  p = Liste("Picture", Image, &a, &ok);
  EXPECT_EQ(gAppels, 1) << "the set-aside picture is used once";

  r.pagePicture = AucunePage;
  Liste("Picture", Image, &a, &ok);
  EXPECT_FALSE(ok);
}

namespace {

// Pages of boxes drawn through the SVG writer, over a megabyte in all.
Handle PagesSVG(DocumentPartition*, int32_t first, int32_t last, int32_t frame[4]) {
  Handle out = IxelNewHandle(0, FourCC("test"));
  IxelSVGBeginDocument(out);
  for (int32_t p = first; p <= last; ++p) {
    Handle pic = nullptr;
    {
      drawingtest::WhitePort port(200, 200);
      const RectF cadre{0, 0, 200, 200};
      pic = StartFloatPicture(&cadre);
      for (int16_t k = 0; k < 150; ++k) {
        // Each box's third value exceeds its first and its fourth exceeds its second, so none is
        // empty, and the largest value is 199, inside the 200 by 200 frame. Multiplying by p
        // varies the boxes from page to page.
        const Rect r{static_cast<int16_t>(k % 97), static_cast<int16_t>((k * p) % 89), static_cast<int16_t>(k + 50),
                     static_cast<int16_t>(k % 13 + 120)};
        FrameRect(&r);
      }
      EndFloatPicture();
    }
    IxelSVGAddPage(pic, 0, 0, 200, 200);
    IxelDisposeHandle(pic);
  }
  IxelSVGEndDocument();
  frame[0] = frame[1] = 0, frame[2] = 200 * (last - first + 1), frame[3] = 200;
  return out;
}

// A page picture drawn while its zipped list waits is parsed for the packer on a worker: the
// list's block is the one the packer alone makes of the same pieces (the list's bytes, the
// picture put in at its place).
TEST_F(VorWebImages, APicturePackedBesideItsDrawingIsTheBlockOfThePackerAlone) {
  r.pagePicture = PagesSVG;
  // 100 pages of 150 boxes make 15000 boxes, so about 70 bytes of SVG for each is enough to pass
  // the 1048576 bytes required below.
  r.pageCount = 100;
  r.compressData = 1;
  Appel a{&doc, &r, 0};
  bool ok = false;
  // Liste would return only the unpacked chunks; here the raw bytes are needed to compare the
  // packed block itself.
  const auto octets = testsupport::BytesEcrits([&] { ok = WriteListVorWeb("Picture", 0, Image, &a, &r); });
  ASSERT_TRUE(ok);
  ASSERT_GT(octets.size(), 13u);
  ASSERT_EQ(octets[8], 2) << "a zipped list";
  // The list's own header takes the first 13 bytes, with the packing kind at offset 8; the packed
  // block is everything after it.
  const std::vector<unsigned char> bloc(octets.begin() + 13, octets.end());
  std::vector<unsigned char> liste;
  ASSERT_TRUE(testsupport::DeballeVorWeb(bloc, &liste));
  std::vector<ChunkLu> enfants;
  ASSERT_TRUE(testsupport::LitChunks(liste.data(), liste.size(), &enfants, testsupport::DeballeVorWeb));
  ASSERT_EQ(enfants.size(), 3u);
  const std::vector<unsigned char>& svg = enfants[2].payload;
  ASSERT_GT(svg.size(), 1u << 20);
  EXPECT_EQ(Texte(svg).rfind("<?xml", 0), 0u);
  // The closing tag has 6 characters and starts 8 bytes before the end, so exactly two bytes
  // follow it.
  EXPECT_EQ(Texte(svg).find("</svg>", svg.size() - 10), svg.size() - 8);
  // Subtracting the sizes gives the picture's offset only because its payload is the last thing in
  // the list.
  const int32_t at = static_cast<int32_t>(liste.size() - svg.size());
  // The same bytes in three pieces: the list up to the picture, the picture, and an empty tail.
  // The last pointer is one past the end and has length 0, so there is nothing to read through it.
  const void* pieces[3] = {liste.data(), svg.data(), liste.data() + liste.size()};
  const int32_t longueurs[3] = {at, static_cast<int32_t>(svg.size()), 0};
  Handle seul = CompresseBlocLZHPieces(3, pieces, longueurs);
  ASSERT_NE(seul, nullptr);
  EXPECT_TRUE(std::vector<unsigned char>(*seul, *seul + IxelGetHandleSize(seul)) == bloc);
  IxelDisposeHandle(seul);
  // Once the list is written, neither the waiting tail nor its parse may remain in the settings.
  EXPECT_EQ(r.zipTail, nullptr);
  EXPECT_EQ(r.zipTailParse, nullptr);
}

}  // namespace
