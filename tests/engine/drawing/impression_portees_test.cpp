// "Print the staff": the selected staves of the engraved score (a voice over a piano grand
// staff) printed alone, laid out without the others; every staff's own hidden flag comes back
// after. Without a selected staff nothing prints.
#include <vector>

#include "engine/hooks/RappelsModules.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "support/PartitionGravee.h"
#include "tests/engine/drawing/PagesFixture.h"

namespace {

// The staves of each system of the layout the print saw.
std::vector<std::vector<int>> gSystemes;

class ImpressionPortees : public drawingtest::PagesFixture {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    InstallePages();
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    PapierA4(doc);
    MetEnPageDocument(doc, false, false);
    gSystemes.clear();
    RappelsImpression r{};
    r.imprime = [](DocumentPartition* d, Handle, DessinePageImpression page, ReglagesPageImpression setup, void*,
                   void*, void*, int32_t) {
      const InfoPapier papier{0, 144, 144, Rect{0, 0, 1684, 1190}};
      page(d, setup(d, 1), nullptr, 9999, 9999, 0, &papier);
      PartitionHandle s = d->currentScore;
      for (int32_t p = 0; p < NbEntreesTablePages(s); p++)
        for (int32_t i = 0; i < NbItemsPage(s, p); i++)
          if (ItemMiseEnPage* it = GetItemPage(s, p, i); it->kind == ItemSysteme && it->staffLines != nullptr) {
            gSystemes.emplace_back();
            const auto n = IxelGetHandleSize(it->staffLines) / static_cast<int32_t>(sizeof(LignePorteeMiseEnPage));
            for (int32_t k = 0; k < n; k++) gSystemes.back().push_back(GetLigneItem(it, k)->staff);
          }
      return true;
    };
    InstalleRappelsImpression(r);
  }
  void TearDown() override {
    InstalleRappelsImpression(RappelsImpression{});
    if (doc != nullptr) {
      LibereMiseEnPage(doc->currentScore);
      testsupport::LiberePartitionGravee(doc);
    }
    RetirePages();
  }
};

TEST_F(ImpressionPortees, TheSelectedStavesPrintAlone) {
  PartitionHandle score = doc->currentScore;
  (*(*score)->staves[2])->hidden = 1;  // hidden by the user
  struct Cas {
    int32_t first, last;
    std::vector<int> staves;  // of every system
  } cas[] = {{1, 1, {1}}, {2, 0, {0, 1}}, {0, 0, {0}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    gSystemes.clear();
    (*score)->firstSelectedStaff = c.first;
    (*score)->lastSelectedStaff = c.last;
    EXPECT_TRUE(ImprimePorteesSelection(doc));
    ASSERT_FALSE(gSystemes.empty());
    for (const std::vector<int>& s : gSystemes) EXPECT_EQ(s, c.staves);
    EXPECT_EQ((*(*score)->staves[0])->hidden, 0);
    EXPECT_EQ((*(*score)->staves[1])->hidden, 0);
    EXPECT_EQ((*(*score)->staves[2])->hidden, 1);
  }
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = -1;
  gSystemes.clear();
  EXPECT_FALSE(ImprimePorteesSelection(doc));
  EXPECT_TRUE(gSystemes.empty());
}

}  // namespace
