// Batch processing of the list: OK's enabling rule, the ticked groups copied from the model
// (the others left as the score had them), every listed score saved in place but a
// save-protected one, which is warned about and left untouched on disk, and every score
// exported as graphics beside it but an export-protected one.
#include "jukebox/TraitementLotJukebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/text/OSTTEXT.h"
#include "formats/export/ExportGraphique.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "support/FilesAndPrograms.h"

namespace traitement_lot_test {

// Fixture that builds small native scores in the temporary folder and loads them through jukebox
// entries. Partition writes a score to disk and returns the loaded document, Charge loads a file
// again, and docs holds what both loaded. Tests can therefore compare three things: the document
// in memory, the bytes on disk and a fresh reading of the file.
class TraitementLotJukeboxTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  // The loaded documents are closed first, and the base fixture is torn down only after them. A
  // test must not close a document that Partition or Charge returned, or it would be closed twice
  // here.
  void TearDown() override {
    for (DocumentPartition* d : docs) FermePartitionTemporaire(d);
    ProgrammeJukebox::TearDown();
  }
  // A native score of the folder with its composer and title style, loaded back hidden.
  DocumentPartition* Partition(const char* name, const char* composer, int16_t size, bool locked) {
    // The score starts as a one-bar ABC tune, four quarter notes in 4/4, so a real import creates
    // the document before it is given its native name.
    const std::string abc = std::string(name) + ".abc";
    testsupport::WriteFileText(dir.File(abc), "X:1\nT:Air\nM:4/4\nL:1/4\nK:C\nCDEF|\n");
    DocumentPartition* d = Charge(abc.c_str());
    if (d == nullptr) return nullptr;
    std::snprintf(d->fichier.titles[1].text, sizeof d->fichier.titles[1].text, "%s", composer);
    // Only the size of the first title's style is set. Tests give the model 24 and the targets 10,
    // so a style copied by mistake shows as 24.
    d->fichier.titles[0].style.size = size;
    // A locked score gets its password lock first, then the protection flags. The save below still
    // has to write it, since the tests need the protected file on disk before the batch runs.
    if (locked) {
      if (!PoseVerrouDocument(d, "Sesame")) return nullptr;
      d->fichier.protection[0] = 1;
      d->fichier.protection[GardeSauvegarde] = 1;
    }
    // Path and kind are switched to the native file before saving, so the save creates name.mus
    // rather than writing over the .abc it was loaded from.
    std::snprintf(d->path, sizeof d->path, "%s", dir.File(std::string(name) + ".mus").c_str());
    d->fileKind = 1;
    d->folderId = 1;
    char out[782] = "";
    // A failed save returns null, but Charge has already put the document in docs, so TearDown
    // still closes it.
    if (!SauveDocument(d, false, true, 1, nullptr, false, false, out, false)) return nullptr;
    return d;
  }
  // Loads a file of the temporary folder through a hand-made jukebox entry marked as found. A
  // successful load is recorded in docs, which keeps ownership; a null result is passed on and not
  // recorded.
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

// The five rows pin one rule: a model is required, and then export or save must be ticked, or
// group 23 left unticked. With a model and only group 23 ticked, OK stays disabled; adding save or
// export enables it again.
TEST_F(TraitementLotJukeboxTest, OkNeedsAModelAndSaveExportOrNoPrint) {
  struct Cas {
    bool model, exporte, sauve, imprime, ok;
  };
  for (const Cas& c : {Cas{false, true, true, false, false}, Cas{true, false, false, false, true}, Cas{true, false, false, true, false},
                       Cas{true, false, true, true, true}, Cas{true, true, false, true, true}}) {
    OptionsLotJukebox o{};
    // The flags travel by index in the options: 21 is export, 22 is save and 23 is print. The
    // batch tests below tick the same indices.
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
  // The protected file's bytes are taken before the batch, so the later comparison catches any
  // rewrite, even one that would load back with the same titles.
  const std::vector<uint8_t> avantB = testsupport::ReadFile(dir.File("b.mus"));
  ASSERT_FALSE(avantB.empty());
  ASSERT_GT(AjouteFichierJukebox("a.mus", false, false), 0);
  ASSERT_GT(AjouteFichierJukebox("b.mus", false, false), 0);
  OptionsLotJukebox o{};
  o.groups[7] = true;   // the composer's text
  o.groups[22] = true;  // save
  // The warning counter is read first and compared by difference, so warnings raised earlier do
  // not matter.
  const int32_t avertissements = GetNbAvertissements();
  // Two scores are listed and the result is 1, with a.mus saved and b.mus refused. The refusal
  // does not stop the batch from handling the other score.
  EXPECT_EQ(ExecuteLotJukebox(modele, o), 1);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("b.mus"), std::string::npos) << GetDernierAvertissement();
  EXPECT_EQ(testsupport::ReadFile(dir.File("b.mus")), avantB);
  // The score is loaded from the file again, so the checks see what the batch wrote to disk and
  // not the document Partition left in memory.
  DocumentPartition* a = Charge("a.mus");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->fichier.titles[1].text, "Model Composer");
  // The title style was not ticked: the score keeps its own.
  EXPECT_EQ(a->fichier.titles[0].style.size, 10);
}

// Only the export group is ticked. The second score is guarded against saving as well, but since
// no save is asked for, exactly one warning is expected and it must speak of the export.
TEST_F(TraitementLotJukeboxTest, EachScoreIsExportedBesideItButAnExportProtectedOne) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(Partition("a", "Anna", 10, false), nullptr);
  DocumentPartition* b = Partition("b", "Bert", 10, true);
  ASSERT_NE(b, nullptr);
  // The export guard is added after Partition has already saved the score, so a second save is
  // needed to bring the flag into the file the batch will load.
  b->fichier.protection[GardeExportGraphique] = 1;
  char out[782] = "";
  // This direct save succeeds although Partition set the save guard. The refusal tested above
  // therefore comes from the batch and not from this call.
  ASSERT_TRUE(SauveDocument(b, false, true, 1, nullptr, false, false, out, false));
  ASSERT_GT(AjouteFichierJukebox("a.mus", false, false), 0);
  ASSERT_GT(AjouteFichierJukebox("b.mus", false, false), 0);
  // The format comes from the shared export settings, not from the batch options, so it must be
  // chosen before the batch starts.
  GetReglagesExportGraphique().dernierType = 12;  // PDF
  OptionsLotJukebox o{};
  o.groups[21] = true;
  const int32_t avertissements = GetNbAvertissements();
  ExecuteLotJukebox(modele, o);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("export"), std::string::npos) << GetDernierAvertissement();
  const std::vector<uint8_t> pdf = testsupport::ReadFile(dir.File("a.pdf"));
  // The size is checked with an assertion because the next line reads four bytes from the start of
  // the vector, which would run past the end of a missing or tiny file.
  ASSERT_GT(pdf.size(), 4u);
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
  // The deeper PDF check runs only where qpdf can be started; elsewhere the test relies on the
  // four-byte signature alone.
  if (testsupport::RunProgram({"qpdf", "--version"}, "/dev/null", "/dev/null") == 0) {
    EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", dir.File("a.pdf")}, "/dev/null", "/dev/null"), 0);
  }
  // An empty reading stands for no exported file, so the refused score must have left nothing
  // beside it.
  EXPECT_TRUE(testsupport::ReadFile(dir.File("b.pdf")).empty());
}

// The model's page objects replace the target's, as copies: freeing either side leaves the other.
TEST_F(TraitementLotJukeboxTest, GraphicObjectsAreReplacedByCopiesOfTheModels) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  DocumentPartition* cible = Partition("a", "Anna", 10, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(cible, nullptr);
  // The model gets two objects and the target one, so the count tells the outcomes apart: 1 means
  // kept, 2 means replaced and 3 would mean the model's objects were added to the old one.
  ASSERT_GE(AjouteObjetGraphique(modele, 0), 0);
  ASSERT_GE(AjouteObjetGraphique(modele, 0), 0);
  ASSERT_GE(AjouteObjetGraphique(cible, 0), 0);
  OptionsLotJukebox o{};
  // The first call has nothing ticked and must leave the target as it is. Ticking group 20 and
  // calling again on the same target shows that the tick alone makes the difference.
  CopieGroupesLotJukebox(modele, cible, o);
  EXPECT_EQ(NbObjetsGraphiques(cible->currentScore), 1) << "not ticked: kept";
  o.groups[20] = true;
  CopieGroupesLotJukebox(modele, cible, o);
  EXPECT_EQ(NbObjetsGraphiques(cible->currentScore), 2);
  // Different handles show that the list was copied rather than shared. Freeing the model's list
  // next and counting again confirms that the target's does not depend on it.
  EXPECT_NE((*cible->currentScore)->graphicObjects, (*modele->currentScore)->graphicObjects);
  LibereObjetsGraphiques(modele->currentScore);
  EXPECT_EQ(NbObjetsGraphiques(cible->currentScore), 2);
}

// Group 9: the font, size and face of the model's first free text (the chord-name entry before
// it is passed over) go to every free text of every staff; each keeps its colour and
// transparency, the target's line entries keep their style, and the save keeps the copy.
TEST_F(TraitementLotJukeboxTest, TheFirstFreeTextsStyleGoesToEveryFreeText) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  DocumentPartition* cible = Partition("a", "Anna", 10, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(cible, nullptr);
  // Adds a text entry to a staff and overwrites the four style fields the test follows. It returns
  // the entry's index rather than a pointer, so later checks look the entry up again through its
  // staff.
  auto bloc = [](PorteeHandle staff, int32_t kind, int16_t font, int16_t size, uint8_t face, uint16_t red) {
    const int16_t n = AjouteBlocTexteDefaut(staff, kind, 0, 0, 1000, "text");
    BlocTexte* b = GetBlocTexte(staff, n);
    b->style.font = font, b->style.size = size, b->style.face = face, b->style.red = red;
    return n;
  };
  PorteeHandle source = (*modele->currentScore)->staves[0];
  // The three source entries have different fonts, sizes and faces, so a wrong choice is visible:
  // font 5 would mean the chord entry was used and font 7 the second free text. Only font 3, size
  // 18 is right.
  bloc(source, BlocTexteAccords, 5, 30, 0x02, 0);
  bloc(source, BlocTexteLibre, 3, 18, 0x01, 0);  // bold, opaque: the style copied
  bloc(source, BlocTexteLibre, 7, 9, 0x04, 0);
  PartitionRecord& p = **cible->currentScore;
  ASSERT_GE(p.staffCount, 1);
  // A second staff is added to the target so that a copy reaching only the first staff would fail.
  PorteeHandle nouvelle = AjoutePorteeAvecClef(cible->currentScore, TypePorteeNotation, 0);
  ASSERT_NE(nouvelle, nullptr);
  // This face mixes a style bit, 0x02, with the 0x80 bit. After the copy the style bit must be the
  // model's and the 0x80 bit must still be the target's.
  const int16_t libreA = bloc(p.staves[0], BlocTexteLibre, 1, 10, 0x80 | 0x02, 0xFFFF);
  const int16_t ligne = bloc(p.staves[0], BlocTexteAccords, 1, 11, 0x80, 0);
  const int16_t libreB = bloc(nouvelle, BlocTexteLibre, 2, 12, 0x00, 0x1234);

  OptionsLotJukebox o{};
  o.groups[9] = true;
  CopieGroupesLotJukebox(modele, cible, o);
  struct Attendu {
    PorteeHandle staff;
    int16_t n, font, size;
    uint8_t face;
    uint16_t red;
  };
  // For the first entry, face 0x82 keeps its 0x80 and takes the model's 0x01, giving 0x81; for the
  // last, 0x00 becomes 0x01. Font and size become 3 and 18 in both, while red stays 0xFFFF and
  // 0x1234. The middle row, a chord entry, is expected exactly as it was created.
  for (const Attendu& a : {Attendu{p.staves[0], libreA, 3, 18, 0x81, 0xFFFF}, Attendu{p.staves[0], ligne, 1, 11, 0x80, 0},
                           Attendu{nouvelle, libreB, 3, 18, 0x01, 0x1234}}) {
    const BlocTexte* b = GetBlocTexte(a.staff, a.n);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->style.font, a.font) << a.n;
    EXPECT_EQ(b->style.size, a.size) << a.n;
    EXPECT_EQ(b->style.face, a.face) << a.n;
    EXPECT_EQ(b->style.red, a.red) << a.n;
  }

  // Through the list: the score saved with the copied style and read back.
  DocumentPartition* b = Partition("b", "Bert", 10, false);
  ASSERT_NE(b, nullptr);
  bloc((*b->currentScore)->staves[0], BlocTexteLibre, 1, 10, 0x80, 0);
  char out[782] = "";
  // Partition saved the score before the text entry existed, so it is saved again; otherwise the
  // batch would load a score with no free text to change.
  ASSERT_TRUE(SauveDocument(b, false, true, 1, nullptr, false, false, out, false));
  ASSERT_GT(AjouteFichierJukebox("b.mus", false, false), 0);
  // Group 9 is still ticked from the first half, so adding the save group makes the batch both
  // copy the style and write the file.
  o.groups[22] = true;
  EXPECT_EQ(ExecuteLotJukebox(modele, o), 1);
  DocumentPartition* relu = Charge("b.mus");
  ASSERT_NE(relu, nullptr);
  PorteeHandle s = (*relu->currentScore)->staves[0];
  // The count is asserted first because the lines below read entry 0 without a null check.
  ASSERT_EQ(NbBlocsTexte(s), 1);
  EXPECT_EQ(GetBlocTexte(s, 0)->style.font, 3);
  EXPECT_EQ(GetBlocTexte(s, 0)->style.size, 18);
  EXPECT_EQ(GetBlocTexte(s, 0)->style.face, 0x81);
}

// A model whose first staff has no free text changes nothing.
TEST_F(TraitementLotJukeboxTest, AModelWithoutFreeTextLeavesTheTextsAlone) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  DocumentPartition* cible = Partition("a", "Anna", 10, false);
  ASSERT_NE(modele, nullptr);
  ASSERT_NE(cible, nullptr);
  // The model's staff is given a chord entry rather than left empty, so the test also shows that
  // such an entry is not taken as a source when no free text follows it.
  AjouteBlocTexteDefaut((*modele->currentScore)->staves[0], BlocTexteAccords, 0, 0, 1000, "C");
  PorteeHandle staff = (*cible->currentScore)->staves[0];
  const int16_t n = AjouteBlocTexteDefaut(staff, BlocTexteLibre, 0, 0, 1000, "text");
  // The style is copied by value before the call. Comparing the whole record afterwards catches a
  // change in any field, not only font, size and face.
  const TextStyleRecord avant = GetBlocTexte(staff, n)->style;
  CopieReglagesPortees(modele, cible, 0);
  EXPECT_EQ(std::memcmp(&GetBlocTexte(staff, n)->style, &avant, sizeof avant), 0);
}


// Each settings group copies its own members only, and the saved score keeps them all.
TEST_F(TraitementLotJukeboxTest, EachSettingsGroupCopiesItsMembersAndTheSaveKeepsThem) {
  DocumentPartition* modele = Partition("model", "Model Composer", 24, false);
  ASSERT_NE(modele, nullptr);
  PartitionRecord& pm = **modele->currentScore;
  // The instruments in use, every one of them the model's volume.
  auto volumes = [](DocumentPartition* d) {
    std::vector<int16_t> v;
    const PartitionRecord& p = **d->currentScore;
    for (int16_t i = 0; i < p.instrumentCount; ++i)
      if (p.instruments[i].enService) v.push_back(p.instruments[i].IsVolume ? p.instruments[i].Volume : -1);
    return v;
  };
  InstrumentRecord* premier = nullptr;
  // The search stops at the first instrument in service. Only that one is given a volume, and the
  // copy must spread it to all those in use in the target.
  for (int16_t i = 0; i < pm.instrumentCount && premier == nullptr; ++i)
    if (pm.instruments[i].enService) premier = &pm.instruments[i];
  ASSERT_NE(premier, nullptr);
  premier->IsVolume = 1;
  premier->Volume = 33;
  PorteeHandle portee = pm.staves[0];
  (*portee)->fichier.titleStyle.size = 31;
  // The page settings are an array, and groups 15, 16 and 17 are probed in its entries 2, 0 and 1.
  // Distinct values in each entry show a group that writes into another one's place.
  ReglagesPageDocument* pages = GetReglagesPageDocument(modele);
  ASSERT_NE(pages, nullptr);
  std::snprintf(pages[2].TopPageHeader.texts[0], sizeof pages[2].TopPageHeader.texts[0], "Model header");
  pages[0].LeftMargin = 77;
  pages[0].DistanceBetweenGroup = 55;
  pages[1].TopMargin = 66;
  modele->fichier.PaperMode = 2;
  // The third number of the rectangle is its bottom, which is why the probe of group 18 looks for
  // 500.
  modele->fichier.paper[0] = Rect{0, 0, 500, 400};
  pm.graphicSetup.SpaceBetweenDotAndNote = 44;

  // Pairs a group index with a test telling whether a document now holds the model's value for
  // that group. The same probes serve for the single copies and for the score read back at the
  // end.
  struct Sonde {
    int group;
    std::function<bool(DocumentPartition*)> copied;
  };
  const std::vector<Sonde> sondes = {
      {8, [&](DocumentPartition* d) {
         // The emptiness check matters: with no instrument in service, two empty vectors would
         // compare equal and the probe would succeed without proving anything.
         const std::vector<int16_t> v = volumes(d);
         return !v.empty() && v == std::vector<int16_t>(v.size(), 33);
       }},
      {14, [](DocumentPartition* d) { return (*(*d->currentScore)->staves[0])->fichier.titleStyle.size == 31; }},
      {15, [](DocumentPartition* d) { return std::string(GetReglagesPageDocument(d)[2].TopPageHeader.texts[0]) == "Model header"; }},
      {16, [](DocumentPartition* d) {
         const ReglagesPageDocument& r = GetReglagesPageDocument(d)[0];
         return r.LeftMargin == 77 && r.DistanceBetweenGroup == 55;
       }},
      {17, [](DocumentPartition* d) { return GetReglagesPageDocument(d)[1].TopMargin == 66; }},
      {18, [](DocumentPartition* d) { return d->fichier.PaperMode == 2 && d->fichier.paper[0].bottom == 500; }},
      {19, [](DocumentPartition* d) { return (*d->currentScore)->graphicSetup.SpaceBetweenDotAndNote == 44; }},
  };
  // Each of the seven groups gets a fresh target and is ticked alone, then all seven probes run on
  // it, 49 checks in all. Exactly the ticked group's probe may succeed, so the model's values must
  // differ from what a new score holds.
  for (const Sonde& g : sondes) {
    const std::string nom = "t" + std::to_string(g.group);
    DocumentPartition* cible = Partition(nom.c_str(), "Anna", 10, false);
    ASSERT_NE(cible, nullptr);
    OptionsLotJukebox o{};
    o.groups[g.group] = true;
    CopieGroupesLotJukebox(modele, cible, o);
    for (const Sonde& s : sondes) EXPECT_EQ(s.copied(cible), s.group == g.group) << "ticked " << g.group << ", probe " << s.group;
  }

  // Through the list: every group ticked, the score saved and read back.
  ASSERT_NE(Partition("a", "Anna", 10, false), nullptr);
  ASSERT_GT(AjouteFichierJukebox("a.mus", false, false), 0);
  // All the probed groups and the save are ticked together, which also shows that no group undoes
  // another when they are applied in one pass.
  OptionsLotJukebox tout{};
  for (const Sonde& s : sondes) tout.groups[s.group] = true;
  tout.groups[22] = true;
  EXPECT_EQ(ExecuteLotJukebox(modele, tout), 1);
  DocumentPartition* relu = Charge("a.mus");
  ASSERT_NE(relu, nullptr);
  for (const Sonde& s : sondes) EXPECT_TRUE(s.copied(relu)) << "group " << s.group << " after the save";
}

}  // namespace traitement_lot_test
