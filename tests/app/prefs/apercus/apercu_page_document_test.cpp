// The staff model dialog's picture of the edited score's first page is laid out on a page of
// its own: the score's page layout (its system breaks and widths) and its printable page stay
// as they were, after the picture alone, after the dialog cancelled and after a model added.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/prefs/DialogueModelesPortees.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/MenuBarReset.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/PartitionPiano.h"
#include "engine/files/ScoreFiles.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// A music system of the layout: page, first and end measures, left and right.
using Systeme = std::tuple<int32_t, int16_t, int16_t, int16_t, int16_t>;

std::vector<Systeme> Systemes(PartitionHandle score) {
  std::vector<Systeme> out;
  const int32_t pages = NbEntreesMiseEnPage(score);
  for (int32_t p = 0; p < pages; ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind == ItemSysteme) out.emplace_back(p, it->firstMeasure, it->endMeasure, it->frame.left, it->frame.right);
    }
  return out;
}

bool MemeRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A new score window in the page view, eight quarter notes in its first staff.
class ApercuPageDocument : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  testsupport::ScriptDialogue script;
  int16_t langue = 0;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;

  void SetUp() override {
    utilisateur.Installe();
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's Staves/
    SetReponseConfirmation(true);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    PartitionHandle score = d->currentScore;
    while ((*score)->measureCount < 16) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    std::vector<testsupport::NoteGravee> notes;
    for (int pitch : {64, 65, 67, 69, 71, 72, 74, 76}) notes.push_back({pitch, testsupport::kNoire});
    testsupport::AjouteNotesGravees((*score)->staves[0], notes);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
    if (!IsVueMode1(d->currentScore)) BasculeVueMode1(d);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetReponseConfirmation(true);
    for (DocumentPartition* doc : docs) FermeDocument(doc);
    testsupport::DefaitMenusEtFenetres();
    if (langue > 0) CloseResFile(langue);
    utilisateur.Retire();
  }
  // The edited score's page picture, as the dialog's item draws it, the staff given framed.
  testsupport::Image DessinePage(int16_t framed = 0) {
    drawingtest::WhitePort port(600, 840);
    float echelle = 0;
    DessineApercuDocument(Rect{0, 0, 840, 600}, d, framed, &echelle);
    EXPECT_GT(echelle, 0.0f);
    return testsupport::ImageOf32(port->drawBase, 600, 840, port->rowBytes);
  }
};

TEST_F(ApercuPageDocument, ThePagePictureLeavesTheScoresLayoutAsItWas) {
  const std::vector<Systeme> avant = Systemes(d->currentScore);
  ASSERT_GE(avant.size(), 2u);
  const Rect page = d->printablePage;
  const int16_t resolution = d->printResolution;
  DessinePage();
  EXPECT_TRUE(MemeRect(d->printablePage, page));
  EXPECT_EQ(d->printResolution, resolution);
  EXPECT_EQ(Systemes(d->currentScore), avant);
  EXPECT_TRUE(IsVueMode1(d->currentScore));
}

// The frame of the chosen staff goes round that staff in every system of the picture.
TEST_F(ApercuPageDocument, TheChosenStaffIsFramedWhereItIsDrawn) {
  const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(DessinePage(-1), 80, 230);
  ASSERT_GE(portees.size(), 5u);
  const testsupport::Image image = DessinePage(0);
  auto bleu = [&](int x, int y) {
    const uint32_t p = image.At(x, y);
    return (p & 0xFF) > 0xA0 && ((p >> 16) & 0xFF) < 0x60;
  };
  for (const testsupport::PixelStaff& s : portees) {
    const int x = (s.left + s.right) / 2;
    int haut = -1, bas = -1;
    for (int y = static_cast<int>(s.Top()) - 1; y > s.Top() - 40 && y >= 0 && haut < 0; --y)
      if (bleu(x, y)) haut = y;
    for (int y = static_cast<int>(s.Bottom()) + 1; y < s.Bottom() + 40 && y < image.height && bas < 0; ++y)
      if (bleu(x, y)) bas = y;
    ASSERT_GE(haut, 0) << "no frame above the staff at y " << s.Top();
    ASSERT_GE(bas, 0) << "no frame below the staff at y " << s.Bottom();
    for (int y = static_cast<int>(s.Top()); y <= s.Bottom(); ++y) EXPECT_FALSE(bleu(x, y)) << y;
    int droite = x;
    while (droite + 1 < image.width && bleu(droite + 1, haut)) ++droite;
    EXPECT_GE(droite, s.right - 1);
    EXPECT_LE(droite, s.right + 8) << "the frame runs past the staff's end at x " << s.right;
  }
}

// The picture starts left of the staves by the staff-group signs: the piano's brace is drawn
// whole, not cut at the item's edge.
TEST_F(ApercuPageDocument, TheStaffGroupSignsShowLeftOfTheStaves) {
  DocumentPartition* piano = testsupport::GenerePartitionPiano(8);
  ASSERT_NE(piano, nullptr);
  drawingtest::WhitePort port(600, 840);
  float echelle = 0;
  DessineApercuDocument(Rect{0, 0, 840, 600}, piano, -1, &echelle);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 600, 840, port->rowBytes);
  FermeModeleCache(piano);
  const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(image, 80, 230);
  ASSERT_GE(portees.size(), 2u);
  int gaucheMin = image.width;
  for (const testsupport::PixelStaff& s : portees) gaucheMin = std::min(gaucheMin, static_cast<int>(s.left));
  auto sombre = [&](int x, int y) {
    const uint32_t p = image.At(x, y);
    return (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80;
  };
  int signe = -1;
  for (int x = 0; x < gaucheMin - 1 && signe < 0; ++x)
    for (int y = static_cast<int>(portees[0].Top()); y <= portees[1].Bottom() && signe < 0; ++y)
      if (sombre(x, y)) signe = x;
  ASSERT_GE(signe, 0) << "nothing drawn left of the staves at x " << gaucheMin;
  EXPECT_GT(signe, 0) << "the sign touches the item's edge";
}

TEST_F(ApercuPageDocument, CancelLeavesTheLayoutAndOkWithAModelFillsThePageAsBefore) {
  const std::vector<Systeme> avant = Systemes(d->currentScore);
  const int16_t portees = (*d->currentScore)->staffCount;
  ASSERT_GE(avant.size(), 2u);
  auto dessine = [](DialogPtr dialog) {
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPort(&dialog->window.port);
    DessineApercuPage(dialog, 6);
    SetPort(garde);
  };
  script.pas = {{2, dessine}};
  EXPECT_FALSE(DialogueModelesPortees(d, 0));
  EXPECT_EQ(Systemes(d->currentScore), avant);

  // A voice added on top: each system but the last still runs to the page's right edge.
  script.pos = 0;
  script.pas = {{7,
                 [&](DialogPtr dialog) {
                   dessine(dialog);
                   SelectionneEntreeParNomNavigateur(GetNavigateurModelesPortees(), "Voice.mus");
                 }},
                {1, dessine}};
  EXPECT_TRUE(DialogueModelesPortees(d, 0));
  EXPECT_EQ((*d->currentScore)->staffCount, portees + 1);
  const std::vector<Systeme> apres = Systemes(d->currentScore);
  ASSERT_GE(apres.size(), 2u);
  const int16_t droite = std::get<4>(avant.front());
  for (size_t i = 0; i + 1 < apres.size(); ++i) EXPECT_EQ(std::get<4>(apres[i]), droite) << "system " << i;
}

}  // namespace
