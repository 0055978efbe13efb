// The graphic setup previews drawn into a 32-bit offscreen with the built music font: a knob
// change shows at once and leaves the other scores alone, the page view's minimum
// thicknesses in the direct previews, the lyric sample as written, the tablature items' staves,
// nothing without a score, and a few tabs against their golden images.
#include "app/prefs/ApercusGraphicSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDocuments.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Tablature.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/LigneTextePortee.h"
#include "toolkit/drawing/IxelTextState.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Clef.h"
#include "engine/score/Recalcul.h"
#include "support/DessinShell.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

using testsupport::Image;

class ApercusGraphicSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::InstalleDessinShell();
    SetZoomResolution(72);
    ResetGraphicSetup();
    edite = Document(&score);
    autre = Document(&scoreAutre);
    ASSERT_NE(score, nullptr);
    ASSERT_NE(scoreAutre, nullptr);
    source.doc = edite;
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(edite);
    testsupport::LiberePartitionGravee(autre);
    ResetGraphicSetup();
  }
  static DocumentPartition* Document(PartitionHandle* s) {
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(4, s);
    if (*s == nullptr) return doc;
    PorteeHandle staff = CreePorteeAvecClef(*s, TypePorteeNotation, ClefSol, false);
    if (staff != nullptr) testsupport::AjouteNotesGravees(staff, {{60, testsupport::kRonde}, {64, testsupport::kRonde}});
    ReprendCalculs(*s);
    return doc;
  }
  Image Dessine(int16_t tab, int16_t item = 9, int16_t w = 390, int16_t h = 120) {
    drawingtest::WhitePort port(w, h);
    const Rect r{0, 0, h, w};
    DessineApercuOnglet(source, tab, item, &r);
    return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
  }
  static int32_t Differents(const Image& a, const Image& b) {
    int32_t n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  }
  // The bytes of a score that a preview must not change: its setup and its first staff's events.
  static std::vector<uint8_t> Octets(PartitionHandle s) {
    std::vector<uint8_t> v(sizeof(GraphicSetup));
    std::memcpy(v.data(), &(*s)->graphicSetup, sizeof(GraphicSetup));
    PorteeHandle staff = (*s)->staves[0];
    const auto* e = reinterpret_cast<const uint8_t*>(*(*staff)->events);
    v.insert(v.end(), e, e + (*staff)->eventCount * sizeof(EvenementRecord));
    v.push_back(static_cast<uint8_t>((*s)->staffCount));
    v.push_back((*staff)->fichier.GhostRestsDisplayMode);
    return v;
  }
  DocumentPartition* edite = nullptr;
  DocumentPartition* autre = nullptr;
  PartitionHandle score = nullptr;
  PartitionHandle scoreAutre = nullptr;
  SourceApercus source;
};

TEST_F(ApercusGraphicSetup, AKnobChangeShowsAtOnceAndTouchesNoOtherScore) {
  struct Cas {
    int16_t tab;
    int16_t GraphicSetup::*field;
    int16_t value;
  } cas[] = {
      {1, &GraphicSetup::StaffLineThickNess, 12},       {3, &GraphicSetup::BreakSymbolHeavyLineThickNess, 40},
      {6, &GraphicSetup::SpaceBetweenDotAndNote, 40},   {10, &GraphicSetup::MultiRestLineWidth, 30},
      {14, &GraphicSetup::ChordDiagramLineThickNess, 12}, {16, &GraphicSetup::BraceWidth, 80},
      {17, &GraphicSetup::HairPinWidth, 12},            {7, &GraphicSetup::EffectWidth, 20},
      {9, &GraphicSetup::SlurMinimalBend, 150},         {8, &GraphicSetup::DownwardTieDeltaYCurve, 20},
  };
  source.modeChoisi = 1;
  (*(*scoreAutre)->staves[0])->fichier.GhostRestsDisplayMode = 2;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.tab);
    ResetGraphicSetup();
    InitGraphicSetup(&(*score)->graphicSetup);
    const std::vector<uint8_t> autreAvant = Octets(scoreAutre);
    const Image avant = Dessine(c.tab);
    (*score)->graphicSetup.*c.field = c.value;
    const std::vector<uint8_t> editeAvant = Octets(score);
    const Image apres = Dessine(c.tab);
    EXPECT_GT(Differents(avant, apres), 20);
    EXPECT_EQ(Octets(scoreAutre), autreAvant);
    EXPECT_EQ(Octets(score), editeAvant);
    // Drawing goes on with the edited score's setup.
    EXPECT_EQ(GetGraphicSetupCourant()->*c.field, c.value);
  }
  // The ties tab shows the shape being edited: the upward one once it is chosen.
  InitGraphicSetup(&(*score)->graphicSetup);
  source.sensLiaison = 1;
  const Image haut = Dessine(8);
  (*score)->graphicSetup.DownwardTieDeltaYCurve = 20;
  EXPECT_EQ(Differents(Dessine(8), haut), 0);
  (*score)->graphicSetup.UpwardTieDeltaYCurve = 20;
  EXPECT_GT(Differents(Dessine(8), haut), 20);
}

TEST_F(ApercusGraphicSetup, DirectPreviewsTakeThePrintingMinimumsInPageView) {
  (*score)->graphicSetup.ChordDiagramLineThickNess = 1;
  ReglagesGeneraux().EpaisseurMinimaleLignesPrintHoriz = 12;
  (*score)->viewKind = 1;
  const Image ecran = Dessine(14);
  (*score)->viewKind = 2;
  const Image page = Dessine(14);
  EXPECT_GT(Differents(ecran, page), 100);
  // Only the copy drawn from is raised.
  EXPECT_EQ((*score)->graphicSetup.ChordDiagramLineThickNess, 1);
  EXPECT_EQ(GetGraphicSetupCourant()->ChordDiagramLineThickNess, 12);
}

TEST_F(ApercusGraphicSetup, LyricSampleKeepsItsTextsAsWritten) {
  ReglageApercu r{};
  DocumentPartition* doc = RemplitApercuOnglet(source, 12, 9, &r);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  EXPECT_EQ((*staff)->lyricsFlag, 1);
  const struct {
    int16_t bar, pass;
    const char* text;
  } lignes[] = {{1, 0, "Je chan-te, la-la"}, {2, 0, "Je chan  te^!"}, {1, 1, "Chan---te-"}, {2, 1, "Chan^te"}};
  for (const auto& l : lignes) {
    char texte[512] = {};
    GetTextBlockPlain(staff, BlocTexteParoles, l.bar, l.pass, texte, nullptr);
    EXPECT_STREQ(texte, l.text) << l.bar << "/" << l.pass;
  }
  EXPECT_EQ(r.dy, -20);
  FermeDocumentCache(doc);
}

// Each verse's row holds the ascent and descent of every font written on it: the next
// verse's row begins below the descenders of the one above.
TEST_F(ApercusGraphicSetup, LyricRowsHoldTheirFontsAscentAndDescent) {
  ReglageApercu r{};
  DocumentPartition* doc = RemplitApercuOnglet(source, 12, 9, &r);
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  const LigneTextePortee* l = GetSousRecordPortee(staff, BlocTexteParoles);
  ASSERT_NE(l, nullptr);
  const int16_t h = l->hauteurLigne, base = l->decalageLigneBase;
  drawingtest::WhitePort port(20, 20);
  auto contient = [&](int16_t font, int16_t face, float size, const char* quoi) {
    SetTextFontSize(font, size != 0 ? size : 12);
    TextFace(face & 0x7f);
    FontInfo fi{};
    GetFontInfo(&fi);
    EXPECT_GE(h, fi.ascent + fi.descent + fi.leading) << quoi;
    EXPECT_GE(base, fi.descent) << quoi;  // descenders above the row's bottom
    EXPECT_GE(h - base, fi.ascent) << quoi;
  };
  contient(l->style.font, l->style.face, l->style.size, "line");
  int32_t blocs = 0;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b->type != BlocTexteParoles) continue;
    ++blocs;
    contient(b->style.font, b->style.face, b->style.size, "block");
    EXPECT_EQ(b->bas - b->haut, h) << i;
    EXPECT_EQ((b->haut - 2) % h, 0) << i;
    EXPECT_EQ((b->haut - 2) / h, b->passage) << i;
  }
  EXPECT_EQ(blocs, 4);
  FermeDocumentCache(doc);
}

TEST_F(ApercusGraphicSetup, TablatureItemsMakeAKindSevenStaffWithTheirPart) {
  const struct {
    int16_t item;
    int32_t genre;
    std::vector<int16_t> hauteurs;
    int16_t dx, dy;
  } cas[] = {{15, PartieFrettee, {62, 63, 64}, 0, -9},
             {13, PartieAccordeon, {62, 63, 64}, -130, -30},
             {9, PartieHarmonica, {72, 74, 76}, 0, -40},
             {11, PartieHarmonica, {72, 75, 76, 77}, 0, -40}};
  for (const auto& c : cas) {
    ReglageApercu r{};
    DocumentPartition* doc = RemplitApercuOnglet(source, 13, c.item, &r);
    ASSERT_NE(doc, nullptr) << c.item;
    PorteeHandle staff = (*doc->currentScore)->staves[0];
    EXPECT_EQ((*staff)->kind, TypePorteeTablature) << c.item;
    TablatureRecord** part = GetPartStaffRecord(staff);
    ASSERT_NE(part, nullptr) << c.item;
    EXPECT_EQ((*part)->partKind, c.genre) << c.item;
    std::vector<int16_t> hauteurs;
    const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i)
      if (ev[i].pitch >= 0) hauteurs.push_back(ev[i].pitch);
    EXPECT_EQ(hauteurs, c.hauteurs) << c.item;
    EXPECT_EQ(r.dx, c.dx) << c.item;
    EXPECT_EQ(r.dy, c.dy) << c.item;
    FermeDocumentCache(doc);
  }
}

TEST_F(ApercusGraphicSetup, NothingIsDrawnWithoutAScore) {
  const Image blanc = Dessine(-1);
  source.doc = nullptr;
  for (int16_t tab : {0, 9, 14, 16}) EXPECT_EQ(Differents(Dessine(tab), blanc), 0) << tab;
  EXPECT_EQ(RemplitApercuOnglet(source, 0, 9, nullptr), nullptr);
  // Without a document nothing is drawn and nothing is left to close.
  ReglageApercu r{};
  drawingtest::WhitePort port(40, 40);
  const Rect item{0, 0, 40, 40};
  DessineApercu(&item, nullptr, r, 0);
  EXPECT_EQ(port.Ink(item), 0);
}

TEST_F(ApercusGraphicSetup, TabsMatchTheirGoldens) {
  const struct {
    int16_t tab, item, w, h;
    const char* name;
  } cas[] = {{3, 9, 390, 120, "graphic_setup_bars"},     {4, 9, 390, 120, "graphic_setup_grace_notes"},
             {12, 9, 390, 120, "graphic_setup_lyrics"},  {14, 9, 390, 120, "graphic_setup_diagrams"},
             {16, 9, 390, 120, "graphic_setup_braces"}, {13, 15, 390, 120, "graphic_setup_tablature"}};
  for (const auto& c : cas)
    EXPECT_TRUE(testsupport::MatchesGolden(c.name, Dessine(c.tab, c.item, c.w, c.h), 40, 30)) << c.name;
}

// The fretted tablature's preview shows the whole staff and the whole tab: a column between the
// clef and the first note crosses the staff's five lines and the tab's six.
TEST_F(ApercusGraphicSetup, TheFrettedPreviewShowsTheStaffAndItsTabWhole) {
  const Image image = Dessine(13, 15, 390, 120);
  int runs = 0;
  bool dark = false;
  for (int y = 3; y < image.height - 3; ++y) {
    const bool d = (image.At(40, y) & 0xFF) < 128;
    if (d && !dark) ++runs;
    dark = d;
  }
  EXPECT_EQ(runs, 11);
  // The reminder's clef stands at the left, off the lines: a preview from the second bar keeps it.
  int clef = 0;
  for (int y = 1; y < 50; ++y) {
    if ((image.At(40, y) & 0xFF) < 128) continue;
    for (int x = 4; x < 24; ++x)
      if ((image.At(x, y) & 0xFF) < 200) ++clef;
  }
  EXPECT_GT(clef, 40);
}

}  // namespace
