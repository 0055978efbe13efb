// A page object showing a page of another native score: the page rendered as a picture from
// the file beside the score; a missing or unreadable file gives nothing and keeps the old data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/shell/DialogueObjetsPage.h"
#include "engine/files/Chargement.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/files/Sauvegarde.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "support/ShellInstall.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class PageAutrePartition : public testsupport::ShellInstall {
 protected:
  std::string scores;
  void SetUp() override {
    ShellInstall::SetUp();
    scores = dir.MakeFolder("scores");
  }
  bool Sauve(DocumentPartition* doc, const std::string& path) {
    std::snprintf(doc->path, sizeof doc->path, "%s", path.c_str());
    doc->fileKind = 1;
    NoteDossierDocument(doc);
    return SauveDocument(doc, false, true, 1, nullptr, false, false, nullptr, true);
  }
};

TEST_F(PageAutrePartition, APageOfAnotherScoreBesideTheScoreIsRenderedAsAPicture) {
  DocumentPartition* autre = CreeFenetreDocument(0);
  ASSERT_NE(autre, nullptr);
  ASSERT_NE(CreePortee(autre->currentScore, 0), nullptr);
  const std::string source = scores + "/source.mus";
  ASSERT_TRUE(Sauve(autre, source));

  DocumentPartition* doc = CreeFenetreDocument(0);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Sauve(doc, scores + "/main.mus"));
  PartitionHandle score = doc->currentScore;
  const int32_t n = AjouteObjetGraphique(doc, ObjetExtrait);
  ASSERT_GE(n, 0);
  SetFichierObjet(score, source.c_str(), n);
  GetObjetGraphique(score, n)->excerptPage = 0;
  GetObjetGraphique(score, n)->excerptView = -1;
  ASSERT_TRUE(ChargeImageObjet(score, n));
  const ObjetGraphiquePage* o = GetObjetGraphique(score, n);
  ASSERT_NE(o->data, nullptr);
  EXPECT_GT(IxelGetHandleSize(o->data), 10) << "a recorded picture";
  EXPECT_TRUE(o->pictureFormat == 1 || o->pictureFormat == 7) << o->pictureFormat;
  EXPECT_GT(o->linkedFileDate, 0u);

  // Gone, or not a score: false, and the page drawn before stays.
  const Handle avant = o->data;
  std::remove(source.c_str());
  EXPECT_FALSE(ChargeImageObjet(score, n));
  FILE* f = std::fopen(source.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a score at all", f);
  std::fclose(f);
  EXPECT_FALSE(ChargeImageObjet(score, n));
  EXPECT_EQ(GetObjetGraphique(score, n)->data, avant);
}

}  // namespace
