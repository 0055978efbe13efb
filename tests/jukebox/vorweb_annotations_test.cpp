// The annotations of the web export: the AnnoList of each view from the document's table,
// read back by the tests' chunk reader, the SVG pictures checked by xmllint.
#include "jukebox/VorWebAnnotations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/PagesSVG.h"
#include "engine/score/AnnotationRecord.h"
#include "engine/score/Document.h"
#include "formats/vector/SVGWriter.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebExport.h"
#include "support/ChunksVorWeb.h"
#include "support/FilesAndPrograms.h"
#include "support/FluxBytes.h"
#include "support/PagesMiseEnPage.h"
#include "support/PartitionAuxLimites.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ChunkLu;

// The document last handed to RenduDeTest. SetUp clears it, so a test can tell both that the
// renderer ran and that it received the exported document.
DocumentPartition* gSource = nullptr;

// An SVG naming the annotation's page; scale 2 on page 3, 1 elsewhere.
Handle RenduDeTest(const AnnotationRecord* a, DocumentPartition* source, float* scale) {
  gSource = source;
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><text y=\"8\">page " +
                          std::to_string(a->numPage) + "</text></svg>";
  // The block is exactly as long as the text, with no ending zero, so the SvgFile payload is the
  // bare XML that xmllint will read.
  Handle h = IxelNewHandle(static_cast<int32_t>(svg.size()), FourCC("test"));
  std::memcpy(*h, svg.data(), svg.size());
  // The scale is written only for page 3. Everywhere else the caller's own starting value stands,
  // and the tests expect it to be 1.
  if (a->numPage == 3) *scale = 2.0f;
  return h;
}
// Stands for a renderer that has no picture to give; the test sets it beside a null renderer to
// compare the two.
Handle RienDeTest(const AnnotationRecord*, DocumentPartition*, float*) { return nullptr; }

// Float i of a tagged value (-999 when missing).
float Flottant(const ChunkLu* c, size_t i = 0) {
  // The range check covers the last byte of float i: i = 3 needs 16 bytes. The -999 result is far
  // from every value the tests expect, so a missing float fails the comparison instead of reading
  // past the vector.
  if (c == nullptr || c->tagValue.size() < 4 * i + 4) return -999.0f;
  const unsigned char* p = c->tagValue.data() + 4 * i;
  const uint32_t u = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Fixture with a tiny generated score and a temporary folder. Ajoute fills the annotation table,
// Score exports the document and returns the parsed Score list, and SvgAccepte checks the picture
// in one Anno list.
class VorWebAnnotations : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  testsupport::TempFolder dossier;
  void SetUp() override {
    // One staff, four measures and no bar actions or page objects keep the export small, as only
    // the annotations matter here.
    testsupport::Limites l;
    l.staves = 1;
    l.measures = 4;
    l.barActions = 0;
    l.pageObjects = 0;
    doc = testsupport::GenereDocumentLimites(l);
    ASSERT_NE(doc->currentScore, nullptr);
    testsupport::PagesVides(doc->currentScore, 1);
    InstalleDocumentSVG();
    std::snprintf(doc->path, sizeof doc->path, "%s/song.vor", dossier.path.c_str());
    SetDossierSupportVorWeb((testsupport::SourceDir() + "/resources/Data").c_str());
    gSource = nullptr;
  }
  void TearDown() override {
    // What SetUp installed for the whole program, the support folder and the SVG writer, is put
    // back to empty here so later tests do not inherit it.
    SetDossierSupportVorWeb(nullptr);
    InstalleEcrivainSVG(EcrivainSVG{});
    // The annotation table hangs from the document, so it is freed while the document still
    // exists.
    LibereAnnotations(doc);
    testsupport::LibereDocumentLimites(doc);
  }
  // Appends one record to the document's annotation table. Apart from view, page and renderer, the
  // fields get fixed values that differ from one another, so a field written under another's name
  // is detected.
  void Ajoute(int32_t view, int32_t page, RenduAnnotationSVG rendu) {
    AnnotationRecord a{};
    a.viewId = view;
    a.numPage = page;
    const float cadre[4] = {1, 2, 3, 4};
    std::memcpy(a.frame, cadre, sizeof cadre);
    a.renderSVG = rendu;
    a.alphaMusicNo = 0.25f, a.alphaMusicYes = 0.5f, a.alphaMusicRange = 0.75f, a.alphaSpeed = 1.5f;
    a.firstBar = 2, a.lastBar = 5, a.repeat = -3;
    // The count is taken before the table is created, so the first call relies on a missing table
    // counting as 0.
    const int32_t n = CountAnnotations(doc);
    if (doc->annotations == nullptr) doc->annotations = IxelNewHandle(0, FourCC("anno"));
    // The handle grows by one record before the copy. The block may move when resized, so the next
    // line dereferences the handle again instead of keeping an earlier pointer.
    IxelSetHandleSize(doc->annotations, (n + 1) * static_cast<int32_t>(sizeof a));
    std::memcpy(*doc->annotations + n * sizeof a, &a, sizeof a);
  }
  // The main view's Score list of an exported data file.
  ChunkLu Score() {
    ReglagesVorWeb r = ReglagesVorWebSansFichier();
    // The sound export is switched off; the test needs the data file only.
    r.exportMp3 = 0;
    const std::string bin = dossier.path + "/out.vorweb.bin";
    EXPECT_TRUE(ExportVorWebData(&r, doc, bin.c_str())) << r.error;
    const auto octets = testsupport::ReadFile(bin);
    std::vector<ChunkLu> racine;
    EXPECT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &racine, testsupport::DeballeVorWeb));
    // Each level is tested before the next is entered. A missing one gives an empty chunk, so the
    // caller fails on its own null check instead of crashing here.
    const ChunkLu* score = racine.empty() || racine[0].Child("Graphics") == nullptr
                               ? nullptr
                               : racine[0].Child("Graphics")->Child("Score");
    // The list is returned as a copy because the parsed tree is local to this method. Pointers
    // taken from the result stay valid only while the caller keeps that copy.
    return score ? *score : ChunkLu{};
  }
  // The SVG of an Anno list, accepted by xmllint.
  void SvgAccepte(const ChunkLu& anno, const std::string& texte) {
    const ChunkLu* svg = anno.Child("SvgFile");
    ASSERT_NE(svg, nullptr);
    const std::string fichier = dossier.path + "/anno.svg";
    testsupport::WriteFile(fichier, svg->payload.data(), svg->payload.size());
    EXPECT_EQ(testsupport::RunProgram({"xmllint", "--nonet", "--noout", fichier}), 0);
    EXPECT_NE(std::string(svg->payload.begin(), svg->payload.end()).find(texte), std::string::npos);
  }
};

}  // namespace

// The two annotations differ in view and page, so the page number shows which was written: page 3
// belongs to the main view, -1, and page 7 to view 0.
TEST_F(VorWebAnnotations, EachViewsAnnoListCarriesItsAnnotationsScaledByTheirRenderer) {
  Ajoute(0, 7, RenduDeTest);
  Ajoute(-1, 3, RenduDeTest);
  const ChunkLu score = Score();
  const ChunkLu* liste = score.Child("AnnoList");
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(liste->kind, 1);
  EXPECT_EQ(&score.children.back(), liste) << "the AnnoList closes the Score list";
  // Only the main view's annotation: the one of view 0 stays out.
  ASSERT_EQ(liste->children.size(), 1u);
  const ChunkLu& anno = liste->children[0];
  EXPECT_EQ(anno.type, "Anno");
  EXPECT_EQ(anno.kind, 1) << "never zipped on its own";
  EXPECT_EQ(gSource, doc);

  // Type and name are joined so that one comparison pins the order of the children as well as
  // their presence. SvgFile carries no tag name, hence its bare colon.
  std::vector<std::string> ordre;
  for (const ChunkLu& c : anno.children) ordre.push_back(c.type + ":" + c.tagName);
  EXPECT_EQ(ordre, (std::vector<std::string>{"TagLong:numPage", "TagFrame:frame", "TagFloat:alphaMusicNo",
                                             "TagFloat:alphaMusicYes", "TagFloat:alphaMusicRange",
                                             "TagFloat:firstBar", "TagFloat:lastBar", "TagFloat:repeat",
                                             "TagFloat:alphaSpeed", "SvgFile:"}));
  const ChunkLu* page = anno.Child("TagLong", "numPage");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->tagValue, (std::vector<unsigned char>{0, 0, 0, 3}));
  const ChunkLu* cadre = anno.Child("TagFrame", "frame");
  ASSERT_NE(cadre, nullptr);
  // The payload is 2 bytes of name length, 5 of "frame" and 16 for four floats, 23 in all.
  EXPECT_EQ(cadre->payload.size(), 23u);
  // The frame 1, 2, 3, 4 is multiplied by the scale of 2 set for page 3. The other fields, checked
  // below, are written unscaled.
  EXPECT_EQ((std::vector<float>{Flottant(cadre, 0), Flottant(cadre, 1), Flottant(cadre, 2), Flottant(cadre, 3)}),
            (std::vector<float>{2, 4, 6, 8}));
  const struct {
    const char* name;
    float value;
  } champs[] = {{"alphaMusicNo", 0.25f}, {"alphaMusicYes", 0.5f}, {"alphaMusicRange", 0.75f}, {"firstBar", 2},
                {"lastBar", 5},          {"repeat", -3},         {"alphaSpeed", 1.5f}};
  for (const auto& c : champs) EXPECT_EQ(Flottant(anno.Child("TagFloat", c.name)), c.value) << c.name;
  SvgAccepte(anno, "page 3");

  // View 0's list, as a stored view's Score list writes it: its annotation at scale 1.
  ReglagesVorWeb r = ReglagesVorWebSansFichier();
  bool ok = false;
  // The list is written straight into a captured stream, without a full export. The lambda
  // captures nothing, so the document reaches it through the untyped pointer.
  const auto octets = testsupport::BytesEcrits([&] {
    ok = WriteListVorWeb("AnnoList", 0, [](void* p) {
      auto* d = static_cast<DocumentPartition*>(p);
      return WriteAnnotationsVorWeb(d, nullptr, 0);
    }, doc, &r);
  });
  ASSERT_TRUE(ok);
  std::vector<ChunkLu> vue0;
  ASSERT_TRUE(testsupport::LitChunks(octets.data(), octets.size(), &vue0, testsupport::DeballeVorWeb));
  ASSERT_EQ(vue0.size(), 1u);
  ASSERT_EQ(vue0[0].Count("Anno"), 1);
  const ChunkLu& autre = *vue0[0].Child("Anno");
  EXPECT_EQ(autre.Child("TagLong", "numPage")->tagValue, (std::vector<unsigned char>{0, 0, 0, 7}));
  // The last frame value stays 4, so the scale starts again at 1 when the renderer does not set
  // it.
  EXPECT_EQ(Flottant(autre.Child("TagFrame"), 3), 4.0f);
  SvgAccepte(autre, "page 7");
}

TEST_F(VorWebAnnotations, NoTableOrNoPictureWritesNothingAndSucceeds) {
  // No table: an empty AnnoList.
  const ChunkLu sans = Score();
  ASSERT_NE(sans.Child("AnnoList"), nullptr);
  EXPECT_TRUE(sans.Child("AnnoList")->payload.empty());
  bool ok = false;
  // Outside its list, the writer must produce no bytes at all and still report success.
  EXPECT_TRUE(testsupport::BytesEcrits([&] { ok = WriteAnnotationsVorWeb(doc, nullptr, -1); }).empty());
  EXPECT_TRUE(ok);

  // A renderer that gives nothing leaves its Anno empty; the next one is written.
  Ajoute(-1, 1, RienDeTest);
  Ajoute(-1, 2, nullptr);
  Ajoute(-1, 4, RenduDeTest);
  const ChunkLu avec = Score();
  const ChunkLu* liste = avec.Child("AnnoList");
  ASSERT_NE(liste, nullptr);
  ASSERT_EQ(liste->Count("Anno"), 3);
  EXPECT_TRUE(liste->Child("Anno", "", 0)->payload.empty());
  EXPECT_TRUE(liste->Child("Anno", "", 1)->payload.empty());
  SvgAccepte(*liste->Child("Anno", "", 2), "page 4");

  // An index past the table is a failure.
  EXPECT_FALSE(WriteAnnotationVorWeb(doc, nullptr, 3));
  EXPECT_FALSE(WriteAnnotationVorWeb(doc, nullptr, -1));
}
