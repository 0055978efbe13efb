// Batch processing of the list: OK's enabling rule, the ticked groups copied from the model
// (the others left as the score had them), every listed score saved in place but a
// save-protected one, which is warned about and left untouched on disk, and every score
// exported as graphics beside it but an export-protected one.
#include "jukebox/TraitementLotJukebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "formats/export/ExportGraphique.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "support/FilesAndPrograms.h"

namespace traitement_lot_test {

class TraitementLotJukeboxTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  void TearDown() override {
    for (DocumentPartition* d : docs) FermePartitionTemporaire(d);
    ProgrammeJukebox::TearDown();
  }
  // A native score of the folder with its composer and title style, loaded back hidden.
  DocumentPartition* Partition(const char* name, const char* composer, int16_t size, bool locked) {
    const std::string abc = std::string(name) + ".abc";
    testsupport::WriteFileText(dir.File(abc), "X:1\nT:Air\nM:4/4\nL:1/4\nK:C\nCDEF|\n");
    DocumentPartition* d = Charge(abc.c_str());
    if (d == nullptr) return nullptr;
    std::snprintf(d->fichier.titles[1].text, sizeof d->fichier.titles[1].text, "%s", composer);
    d->fichier.titles[0].style.size = size;
    if (locked) {
      if (!PoseVerrouDocument(d, "Sesame")) return nullptr;
      d->fichier.protection[0] = 1;
      d->fichier.protection[GardeSauvegarde] = 1;
    }
    std::snprintf(d->path, sizeof d->path, "%s", dir.File(std::string(name) + ".mus").c_str());
    d->fileKind = 1;
    d->folderId = 1;
    char out[782] = "";
    if (!SauveDocument(d, false, true, 1, nullptr, false, false, out, false)) return nullptr;
    return d;
  }
  DocumentPartition* Charge(const char* file) {
    JukeboxEntry e{};
    std::snprintf(e.fileName, sizeof e.fileName, "%s", file);
    std::snprintf(e.folder, sizeof e.folder, "%s", dir.path.c_str());
    e.found = 1;
    DocumentPartition* d = ChargePartitionEntree(&e, true);
    if (d != nullptr) docs.push_back(d);
    return d;
  }
  std::vector<DocumentPartition*> docs;
};

TEST_F(TraitementLotJukeboxTest, OkNeedsAModelAndSaveExportOrNoPrint) {
  struct Cas {
    bool model, exporte, sauve, imprime, ok;
  };
  for (const Cas& c : {Cas{false, true, true, false, false}, Cas{true, false, false, false, true}, Cas{true, false, false, true, false},
                       Cas{true, false, true, true, true}, Cas{true, true, false, true, true}}) {
    OptionsLotJukebox o{};
    o.groups[21] = c.exporte;
    o.groups[22] = c.sauve;
    o.groups[23] = c.imprime;
    EXPECT_EQ(OKPermisLotJukebox(c.model, o), c.ok) << c.model << c.exporte << c.sauve << c.imprime;
  }
}

TEST_F(TraitementLotJukeboxTest, TickedGroupsGoToEveryScoreAndAProtectedOneStaysOnDisk) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(Partition("a", "Anna", 10, false), nullptr);
  ASSERT_NE(Partition("b", "Bert", 10, true), nullptr);
  const std::vector<uint8_t> avantB = testsupport::ReadFile(dir.File("b.mus"));
  ASSERT_FALSE(avantB.empty());
  ASSERT_GT(AjouteFichierJukebox("a.mus", false, false), 0);
  ASSERT_GT(AjouteFichierJukebox("b.mus", false, false), 0);
  OptionsLotJukebox o{};
  o.groups[7] = true;   // the composer's text
  o.groups[22] = true;  // save
  const int32_t avertissements = GetNbAvertissements();
  EXPECT_EQ(ExecuteLotJukebox(modele, o), 1);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("b.mus"), std::string::npos) << GetDernierAvertissement();
  EXPECT_EQ(testsupport::ReadFile(dir.File("b.mus")), avantB);
  DocumentPartition* a = Charge("a.mus");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->fichier.titles[1].text, "Model Composer");
  // The title style was not ticked: the score keeps its own.
  EXPECT_EQ(a->fichier.titles[0].style.size, 10);
}

TEST_F(TraitementLotJukeboxTest, EachScoreIsExportedBesideItButAnExportProtectedOne) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(Partition("a", "Anna", 10, false), nullptr);
  DocumentPartition* b = Partition("b", "Bert", 10, true);
  ASSERT_NE(b, nullptr);
  b->fichier.protection[GardeExportGraphique] = 1;
  char out[782] = "";
  ASSERT_TRUE(SauveDocument(b, false, true, 1, nullptr, false, false, out, false));
  ASSERT_GT(AjouteFichierJukebox("a.mus", false, false), 0);
  ASSERT_GT(AjouteFichierJukebox("b.mus", false, false), 0);
  GetReglagesExportGraphique().dernierType = 12;  // PDF
  OptionsLotJukebox o{};
  o.groups[21] = true;
  const int32_t avertissements = GetNbAvertissements();
  ExecuteLotJukebox(modele, o);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("export"), std::string::npos) << GetDernierAvertissement();
  const std::vector<uint8_t> pdf = testsupport::ReadFile(dir.File("a.pdf"));
  ASSERT_GT(pdf.size(), 4u);
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
  if (testsupport::RunProgram({"qpdf", "--version"}, "/dev/null", "/dev/null") == 0) {
    EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", dir.File("a.pdf")}, "/dev/null", "/dev/null"), 0);
  }
  EXPECT_TRUE(testsupport::ReadFile(dir.File("b.pdf")).empty());
}

// The model's page objects replace the target's, as copies: freeing either side leaves the other.
TEST_F(TraitementLotJukeboxTest, GraphicObjectsAreReplacedByCopiesOfTheModels) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  DocumentPartition* cible = Partition("a", "Anna", 10, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(cible, nullptr);
  ASSERT_GE(AjouteObjetGraphique(modele, 0), 0);
  ASSERT_GE(AjouteObjetGraphique(modele, 0), 0);
  ASSERT_GE(AjouteObjetGraphique(cible, 0), 0);
  OptionsLotJukebox o{};
  CopieGroupesLotJukebox(modele, cible, o);
  EXPECT_EQ(NbObjetsGraphiques(cible->currentScore), 1) << "not ticked: kept";
  o.groups[20] = true;
  CopieGroupesLotJukebox(modele, cible, o);
  EXPECT_EQ(NbObjetsGraphiques(cible->currentScore), 2);
  EXPECT_NE((*cible->currentScore)->graphicObjects, (*modele->currentScore)->graphicObjects);
  LibereObjetsGraphiques(modele->currentScore);
  EXPECT_EQ(NbObjetsGraphiques(cible->currentScore), 2);
}

}  // namespace traitement_lot_test
