// Recoloured copies of pictures: a version 1 picture comes out as version 2 with the standard
// header at 72 dpi; a native one keeps its version word; the classic colour opcodes go, the RGB
// ones stay unless a colour is forced, which then follows the header; a bitmap keeps its bits
// and takes the transfer mode; a float picture gets the forced colour as a brush after its frame in place of
// its brushes; SVG data is copied as it is; an unknown version is refused with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drawing/PicturesCouleur.h"
#include "support/DrawingPort.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Octets = std::vector<uint8_t>;

void Mot(Octets& o, uint16_t v) {
  o.push_back(static_cast<uint8_t>(v >> 8));
  o.push_back(static_cast<uint8_t>(v & 0xFF));
}

// A standard version 2 picture of a 20 x 20 frame holding the given opcodes and operands.
Octets Version2(const Octets& corps, uint16_t version = 0x02FF) {
  Octets o;
  Mot(o, 0);
  for (uint16_t v : {0, 0, 20, 20}) Mot(o, v);
  Mot(o, 0x0011);
  Mot(o, version);
  Mot(o, 0x0C00);
  for (uint16_t v : {0xFFFE, 0, 0x0048, 0, 0x0048, 0, 0, 0, 20, 20, 0, 0}) Mot(o, v);
  o.insert(o.end(), corps.begin(), corps.end());
  Mot(o, 0x00FF);
  o[0] = static_cast<uint8_t>(o.size() >> 8);
  o[1] = static_cast<uint8_t>(o.size() & 0xFF);
  return o;
}

Handle VersHandle(const Octets& o) {
  Handle h = IxelNewHandle(static_cast<int32_t>(o.size()), FourCC("test"));
  std::memcpy(*h, o.data(), o.size());
  return h;
}

Octets Copie(const Octets& source, int16_t mode, const RGBColor* couleur) {
  Handle s = VersHandle(source);
  Handle c = CopiePictureCouleur(s, mode, couleur);
  Octets o;
  if (c != nullptr) o.assign(*c, *c + IxelGetHandleSize(c));
  IxelDisposeHandle(s);
  IxelDisposeHandle(c);
  return o;
}

// The opcodes of a picture as the player reports them (after its header).
std::vector<uint16_t> Opcodes(const Octets& picture) {
  std::vector<uint16_t> ops;
  Handle h = VersHandle(picture);
  PictCallbacks rappels{};
  rappels.opcode = [](void* ref, int16_t op, uint8_t, const PictPlayState*, const PictPlayState*, const uint8_t*,
                      int32_t) { static_cast<std::vector<uint16_t>*>(ref)->push_back(static_cast<uint16_t>(op)); };
  EXPECT_EQ(IxelBrowsePicture(h, nullptr, &ops, &rappels), 1);
  IxelDisposeHandle(h);
  return ops;
}

bool Contient(const Octets& o, const Octets& motif) {
  return std::search(o.begin(), o.end(), motif.begin(), motif.end()) != o.end();
}

class PicturesCouleur : public ::testing::Test {
 protected:
  void SetUp() override { IxelInitGraphics(nullptr, 0); }
};

TEST_F(PicturesCouleur, ColourOpcodesGoOrStayAndAForcedColourFollowsTheHeader) {
  Octets corps;
  Mot(corps, 0x000E);  // classic foreground colour
  for (uint16_t v : {0, 33}) Mot(corps, v);
  Mot(corps, 0x001A);  // RGB foreground
  for (uint16_t v : {0x1234, 0x5678, 0x9ABC}) Mot(corps, v);
  Mot(corps, 0x0031);  // paint rect
  for (uint16_t v : {2, 2, 10, 10}) Mot(corps, v);
  const Octets source = Version2(corps);

  const Octets libre = Copie(source, 1, nullptr);
  ASSERT_FALSE(libre.empty());
  EXPECT_EQ(Opcodes(libre), (std::vector<uint16_t>{0x001A, 0x0031, 0x00FF}));
  EXPECT_TRUE(Contient(libre, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
  EXPECT_EQ(libre[0] << 8 | libre[1], static_cast<int>(libre.size()));

  const RGBColor rouge{0xFFFF, 0x0102, 0x0304};
  const Octets forcee = Copie(source, 1, &rouge);
  EXPECT_EQ(Opcodes(forcee), (std::vector<uint16_t>{0x001A, 0x0031, 0x00FF}));
  // Right after the 40 bytes of size, frame and header: the forced colour.
  ASSERT_GE(forcee.size(), 48u);
  EXPECT_EQ(Octets(forcee.begin() + 40, forcee.begin() + 48), (Octets{0x00, 0x1A, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04}));
  EXPECT_FALSE(Contient(forcee, {0x12, 0x34, 0x56, 0x78}));
}

TEST_F(PicturesCouleur, AVersionOnePictureComesOutAsVersionTwoAtSeventyTwoDpi) {
  Octets v1;
  Mot(v1, 0);
  for (uint16_t v : {0, 0, 20, 30}) Mot(v1, v);
  for (uint8_t b : {0x11, 0x01, 0x31}) v1.push_back(b);  // version 1, paint rect
  for (uint16_t v : {2, 2, 10, 10}) Mot(v1, v);
  v1.push_back(0xFF);
  v1[1] = static_cast<uint8_t>(v1.size());
  EXPECT_EQ(Opcodes(v1), (std::vector<uint16_t>{0x0031, 0x00FF}));
  const Octets copie = Copie(v1, 1, nullptr);
  ASSERT_GE(copie.size(), 40u);
  const Octets entete{0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x48,
                      0x00, 0x00, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x1E};
  EXPECT_EQ(Octets(copie.begin() + 10, copie.begin() + 36), entete);
  EXPECT_EQ(Opcodes(copie), (std::vector<uint16_t>{0x0031, 0x00FF}));
  PictInfoRecord info{};
  Handle h = VersHandle(copie);
  EXPECT_EQ(GetPictureInfo(h, &info), 0);
  EXPECT_EQ(info.hRes, 72 << 16);
  IxelDisposeHandle(h);
}

TEST_F(PicturesCouleur, ABitmapKeepsItsBitsAndTakesTheTransferMode) {
  for (uint16_t op : {0x0090, 0x0098}) {
    SCOPED_TRACE(op);
    Octets corps;
    Mot(corps, op);
    Mot(corps, 2);  // row bytes: a plain bitmap, rows unpacked below 8 bytes
    for (uint16_t v : {0, 0, 2, 16}) Mot(corps, v);  // bounds
    for (uint16_t v : {0, 0, 2, 16}) Mot(corps, v);  // source
    for (uint16_t v : {0, 0, 2, 16}) Mot(corps, v);  // destination
    Mot(corps, 0);  // srcCopy
    for (uint8_t b : {0xA5, 0x5A, 0xF0, 0x0F}) corps.push_back(b);
    const Octets copie = Copie(Version2(corps), 36, nullptr);
    ASSERT_FALSE(copie.empty());
    EXPECT_EQ(Opcodes(copie), (std::vector<uint16_t>{op, 0x00FF}));
    EXPECT_TRUE(Contient(copie, {0x00, 0x24, 0xA5, 0x5A, 0xF0, 0x0F}));
  }
}

TEST_F(PicturesCouleur, NativeVersionsAreKeptUnknownOnesRefusedAndSvgCopied) {
  Octets corps;
  Mot(corps, 0x0031);
  for (uint16_t v : {2, 2, 10, 10}) Mot(corps, v);
  std::vector<std::string> rapports;
  static std::vector<std::string>* sRapports = nullptr;
  sRapports = &rapports;
  IxelAppHooks h = IxelHooks();
  const IxelAppHooks avant = h;
  h.collapse = [](const char* m) { sRapports->push_back(m); };
  InstallIxelHooks(h);
  EXPECT_TRUE(Copie(Version2(corps, 0x0300), 1, nullptr).empty());
  InstallIxelHooks(avant);
  EXPECT_EQ(rapports, std::vector<std::string>{"PICT 2: Bad version"});
  // An empty frame gives nothing.
  Octets vide = Version2(corps);
  for (int i = 2; i < 10; ++i) vide[i] = 0;
  EXPECT_TRUE(Copie(vide, 1, nullptr).empty());
  // The toolkit's own recording keeps its version word.
  const Octets natif = testsupport::ReadFile(testsupport::SourceDir() + "/tests/corpus/pict/native_shapes_text_images.pict");
  ASSERT_GE(natif.size(), 14u);
  ASSERT_EQ(natif[12], 0xCA);
  const Octets copie = Copie(natif, 1, nullptr);
  ASSERT_GE(copie.size(), 14u);
  EXPECT_EQ(copie[12], 0xCA);
  EXPECT_EQ(copie[13], 0xFE);
  Handle c = VersHandle(copie);
  PictCallbacks rappels{};
  EXPECT_EQ(IxelBrowsePicture(c, nullptr, nullptr, &rappels), 1);
  IxelDisposeHandle(c);
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  const RGBColor bleu{0, 0, 0xFFFF};
  EXPECT_EQ(Copie(Octets(svg.begin(), svg.end()), 1, &bleu), Octets(svg.begin(), svg.end()));
}

TEST_F(PicturesCouleur, AFloatPictureTakesTheForcedColourAfterItsFrameAndLosesItsBrushes) {
  const std::string texte = "FPCTA\nVERS 1 \t\"1.0.0\" \r\nBBOX 4 \t0 0 40 40 \r\nBRUSH 5 \t0 30000 65535 255 \"\" \r\n"
                            "RECT 5 \tPAINT 2.5 3 20 12 \r\nEND 0 \t\r\n";
  const Octets source(texte.begin(), texte.end());
  const Octets pareille = Copie(source, 1, nullptr);
  EXPECT_EQ(std::string(pareille.begin(), pareille.end()), texte);
  const RGBColor vert{0, 0xFF00, 0x8000};
  const Octets copie = Copie(source, 1, &vert);
  const std::string t(copie.begin(), copie.end());
  EXPECT_NE(t.find("BBOX 4 \t0 0 40 40\r\nBRUSH 5 \t0 65280 32768 255 \"\" \r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("BRUSH", t.find("BRUSH") + 1), std::string::npos) << t;
  EXPECT_EQ(t.find("30000"), std::string::npos) << t;
  EXPECT_NE(t.find("RECT 5 \tPAINT 2.5 3 20 12"), std::string::npos) << t;
}

}  // namespace

// A picture painting its frame in its own colour, drawn recoloured into a port: the colour
// asked, the current foreground without one, its own colour with the constant 0, and the
// foreground the caller had stays.
TEST_F(PicturesCouleur, DrawnRecolouredPicturesPaintInTheColourAsked) {
  testsupport::CurrentDrawingPort port(40, 40);
  const Rect cadre{0, 0, 20, 20};
  PicHandle picture = StartPicture(&cadre);
  ASSERT_NE(picture, nullptr);
  const RGBColor vert{0, 0xFFFF, 0};
  RGBForeColor(&vert);
  PaintRect(&cadre);
  EndPictureRecording();
  const Rect r{5, 5, 25, 25};
  auto centre = [] {
    RGBColor c{};
    GetCPixel(15, 15, &c);
    return c;
  };
  struct Cas {
    const char* what;
    int forme;  // 0 RGB colour, 1 current foreground, 2 constant
    int32_t constant;
    RGBColor attendu;
  };
  const RGBColor rouge{0xFFFF, 0, 0};
  for (const Cas& c : {Cas{"asked", 0, 0, rouge}, Cas{"foreground", 1, 0, RGBColor{0, 0, 0xFFFF}},
                       Cas{"own", 2, 0, RGBColor{0, 0xFFFF, 0}}, Cas{"constant", 2, kRedColor, rouge}}) {
    SCOPED_TRACE(c.what);
    BackColor(kWhiteColor);
    EraseRect(&port.get()->portRect);
    ForeColor(kBlueColor);
    if (c.forme == 0) DessinePictureCouleur(picture, &r, &rouge, 0);
    else if (c.forme == 1) DessinePictureCouleur(picture, &r, nullptr, 0);
    else DessinePictureIndexCouleur(picture, &r, c.constant, 0);
    const RGBColor vu = centre();
    EXPECT_EQ(vu.red >> 8, c.attendu.red >> 8);
    EXPECT_EQ(vu.green >> 8, c.attendu.green >> 8);
    EXPECT_EQ(vu.blue >> 8, c.attendu.blue >> 8);
    RGBColor apres{};
    GetForeColor(&apres);
    EXPECT_EQ(apres.blue, 0xFFFF);
    EXPECT_EQ(apres.red, 0);
  }
  // No copy, no drawing.
  DessinePictureCouleur(nullptr, &r, &rouge, 0);
  KillPicture(picture);
}
