/*
 * SupprimeFichierChoisi is driven through a fake file selector and a fake confirmation question,
 * and the disk then shows whether the file went. The answers come from globals set for each row,
 * while the question's text and count are recorded for checking.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files/SuppressionFichier.h"
#include "engine/hooks/RappelsFichiers.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelFiles.h"

namespace {

std::string gChoisi;     // the selector's answer; empty: cancelled
bool gConfirme = false;  // the answer to the question
std::string gQuestion;
int gQuestions = 0;

int16_t Choisit(Point, const char*, const char*, StandardFileReply* reply, FileFilterProc, void*) {
  std::memset(reply, 0, sizeof *reply);
  if (gChoisi.empty()) return 0;
  // At most size minus one bytes are copied, so the zero left by memset ends even a name that is
  // too long.
  std::strncpy(reply->name, gChoisi.c_str(), sizeof reply->name - 1);
  reply->good = 1;
  return 1;
}

bool Confirme(const char* text) {
  ++gQuestions;
  gQuestion = text ? text : "";
  return gConfirme;
}

struct SuppressionFichier : testing::Test {
  testsupport::TempFolder dir;
  std::string cible;
  void SetUp() override {
    cible = dir.Sub("old.vor");
    FILE* f = fopen(cible.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("x", f);
    fclose(f);
    gChoisi.clear();
    gQuestion.clear();
    gQuestions = 0;
    IxelAppHooks h{};
    h.saveFileDialog = Choisit;
    InstallIxelHooks(h);
    RappelsFichiers r{};
    r.confirmeTexte = Confirme;
    InstalleRappelsFichiers(r);
  }
  void TearDown() override {
    InstallIxelHooks(IxelAppHooks{});
    InstalleRappelsFichiers(RappelsFichiers{});
  }
};

TEST_F(SuppressionFichier, DeletesTheChosenFileOnlyOnceTheUserConfirms) {
  struct Case {
    bool choisi;
    bool confirme;
    int questions;
    bool reste;
  } cases[] = {{false, true, 0, true}, {true, false, 1, true}, {true, true, 1, false}};
  // SetUp creates the file once, so the row that deletes it has to come last. The cancelled row
  // has gConfirme true: zero questions there shows that nothing is asked without a choice.
  for (const Case& c : cases) {
    gChoisi = c.choisi ? cible : "";
    gConfirme = c.confirme;
    gQuestions = 0;
    SupprimeFichierChoisi();
    EXPECT_EQ(gQuestions, c.questions) << c.choisi << c.confirme;
    EXPECT_EQ(FileExists(cible.c_str()), c.reste) << c.choisi << c.confirme;
    if (c.questions > 0) {
      EXPECT_NE(gQuestion.find(cible), std::string::npos) << gQuestion;
    }
  }
}

}  // namespace
