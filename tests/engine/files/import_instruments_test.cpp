/*
 * Imports instruments and staves from one in-memory document into another, with callbacks standing
 * in for the dialogs a user would answer. A test builds its documents with Doc, puts the answers
 * into gEtatImport, runs the import and then looks at the target score and at how often the
 * callbacks were asked. The fixture resets that shared state and installs the callbacks before
 * each test, and afterwards frees the documents and removes the callbacks. Covered are name
 * clashes, cancelling, the mapping of staves to instruments, the chooser rows, password protection
 * and the making of staves.
 */
#include "engine/hooks/RappelsModules.h"
#include "engine/files/ImportInstruments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The script and the counters of the fake dialogs. Answers in `reponses` are used up from the
// front, `cache` is the document handed out as the source, and `liste` holds the chosen instrument
// indices, ended by -1 in the tests that use it.
struct EtatImport {
  std::vector<int16_t> reponses;  // alert 200 answers, in order
  int alertes = 0;
  int choix = 0;
  DocumentPartition* cache = nullptr;
  std::vector<int16_t> liste;
  bool confirme = false;  // the answer to making staves
};
// The callbacks capture nothing, so this global is their only link to the running test. SetUp must
// reset it, or counts and answers would pass from one test to the next.
EtatImport gEtatImport;

// Holds the documents that Doc makes. They stay alive until TearDown, so tests may keep score
// handles without freeing them.
class Import : public ::testing::Test {
 protected:
  std::vector<DocumentPartition*> docs;
  void SetUp() override {
    gEtatImport = EtatImport{};
    RappelsImport r{};
    r.chargeDocumentCache = [] { return gEtatImport.cache; };
    r.choixInstruments = [](PartitionHandle, bool) {
      ++gEtatImport.choix;
      // Two bytes per index go into a new handle, which is returned to the import and not released
      // here.
      Handle h = IxelNewHandle(static_cast<int32_t>(gEtatImport.liste.size() * 2), FourCC("tidx"));
      std::memcpy(*h, gEtatImport.liste.data(), gEtatImport.liste.size() * 2);
      return h;
    };
    r.alerteConflit = [](const char*) {
      ++gEtatImport.alertes;
      // With no scripted answer left the alert gives 1, which cancels, so an unexpected clash
      // makes an import fail instead of passing unnoticed.
      const int16_t a = gEtatImport.reponses.empty() ? 1 : gEtatImport.reponses.front();
      if (!gEtatImport.reponses.empty()) gEtatImport.reponses.erase(gEtatImport.reponses.begin());
      return a;
    };
    r.confirme = [](int16_t) { return gEtatImport.confirme; };
    InstalleRappelsImport(r);
  }
  void TearDown() override {
    for (DocumentPartition* d : docs) {
      PartitionHandle s = d->currentScore;
      // Samples that a test attached are released first, while the instrument array can still be
      // reached through the score.
      for (int16_t i = 0; i < (*s)->instrumentCount; ++i)
        for (Handle h : (*s)->instruments[i].sons.echantillons) IxelDisposeHandle(h);
      while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
      LibereChampsFichierDocument(&d->fichier);
      IxelDisposePtr(reinterpret_cast<Ptr>(d));
    }
    // Empty sets replace the callbacks, including the password one that a test may have installed,
    // so nothing carries over to other tests.
    InstalleRappelsImport(RappelsImport{});
    InstalleRappelsProtection(RappelsProtection{});
  }
  // A document whose score holds instruments of these names.
  DocumentPartition* Doc(std::initializer_list<const char*> noms) {
    DocumentPartition* d = NouvelEnregistrementDocument();
    docs.push_back(d);
    PartitionHandle s = NouvellePartition(d);
    // The instrument array that comes with the new score is given up for one of exactly the wanted
    // length. An empty name list still allocates one cleared record, while the count stays 0.
    IxelDisposePtr(reinterpret_cast<Ptr>((*s)->instruments));
    const int16_t n = static_cast<int16_t>(noms.size());
    (*s)->instruments = reinterpret_cast<InstrumentRecord*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord) * (n ? n : 1)), FourCC("inst")));
    (*s)->instrumentCount = n;
    int16_t i = 0;
    for (const char* nom : noms) {
      (*s)->instruments[i].enService = 1;
      (*s)->instruments[i].programme = static_cast<int16_t>(100 + i);
      // The index moves on only here, after its other two uses in the loop. The name is copied
      // without a length check, so it must fit in `nom`.
      std::strcpy((*s)->instruments[i++].nom, nom);
    }
    return d;
  }
  // Call it again after an import instead of keeping the reference: the array is made for an exact
  // count, and adding a slot may move it.
  static InstrumentRecord& Inst(DocumentPartition* d, int i) { return (*d->currentScore)->instruments[i]; }
};

TEST_F(Import, ClashesAskUntilKeepAll) {
  DocumentPartition* src = Doc({"piano", "Violin", "Flute", "Oboe"});
  DocumentPartition* dst = Doc({"Piano", "violin", "FLUTE"});
  PartitionHandle s = src->currentScore, d = dst->currentScore;
  int32_t policy = ConflitDemander;
  // Answer 2 replaces one instrument; 4 keeps replacing without asking again. The names differ
  // only in case, so the match ignores case.
  gEtatImport.reponses = {2, 4};
  EXPECT_EQ(ImporteInstrumentPortee(s, d, 0, &policy), 0);  // replaced
  EXPECT_EQ(Inst(dst, 0).programme, 100);
  EXPECT_EQ(ImporteInstrumentPortee(s, d, 1, &policy), 1);  // keep all from here
  EXPECT_EQ(Inst(dst, 1).programme, 101);
  EXPECT_EQ(ImporteInstrumentPortee(s, d, 2, &policy), 2);
  EXPECT_EQ(Inst(dst, 2).programme, 102);
  // Three clashes but two alerts: the second answer changed `policy`, which the caller passes on
  // from call to call.
  EXPECT_EQ(gEtatImport.alertes, 2);
  EXPECT_EQ(policy, ConflitGardeTout);
  EXPECT_EQ(ImporteInstrumentPortee(s, d, 3, &policy), 3);  // no clash: a new slot
  EXPECT_EQ((*d)->instrumentCount, 4);
  EXPECT_STREQ(Inst(dst, 3).nom, "Oboe");
  // The policy has to go back to asking, otherwise the kept answer would settle the clash and the
  // cancel would never be requested.
  policy = ConflitDemander;
  gEtatImport.reponses = {1};
  EXPECT_EQ(ImporteInstrumentPortee(s, d, 0, &policy), -1);  // cancel
}

TEST_F(Import, StaffComesWithItsInstrumentMapped) {
  DocumentPartition* src = Doc({"Piano", "Cello"});
  DocumentPartition* dst = Doc({"Flute"});
  PorteeHandle p = AjoutePorteeAvecClef(src->currentScore, 0, 0);
  ASSERT_NE(p, nullptr);
  (*p)->instrumentIndex = 1;
  int32_t policy = ConflitDemander;
  PorteeHandle copie = ImportePortee(src->currentScore, p, dst->currentScore, &policy);
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ((*copie)->score, dst->currentScore);
  // The target held only Flute at 0, so Cello is added at 1 and the copied staff points there.
  EXPECT_EQ((*copie)->instrumentIndex, 1);
  EXPECT_STREQ(Inst(dst, 1).nom, "Cello");
  // A cancelled clash takes the staff back.
  const int16_t avant = (*dst->currentScore)->staffCount;
  // Cello is now in the target as well, so importing the same staff again clashes, and answer 1
  // cancels it.
  gEtatImport.reponses = {1};
  EXPECT_EQ(ImportePortee(src->currentScore, p, dst->currentScore, &policy), nullptr);
  EXPECT_EQ((*dst->currentScore)->staffCount, avant);
}

// The staves import takes the staves the staves dialog chose, with their instruments.
TEST_F(Import, StavesImportTakesTheStavesChosenInTheStavesDialog) {
  DocumentPartition* src = Doc({"Piano", "Cello"});
  DocumentPartition* dst = Doc({"Flute"});
  for (int16_t i = 0; i < 2; ++i) {
    PorteeHandle p = AjoutePorteeAvecClef(src->currentScore, 0, 0);
    ASSERT_NE(p, nullptr);
    (*p)->instrumentIndex = i;
  }
  gEtatImport.cache = src;
  const DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  // The choice is passed back through `value8a` of each staff, here 1 for the second and 0 for the
  // first. Returning `multiple` makes the import succeed only if it asked for a choice of several
  // staves.
  h.choixPortees = [](DocumentPartition* doc, bool multiple, bool, bool, bool (*)(PorteeHandle), int16_t) {
    PartitionHandle s = doc->currentScore;
    for (int16_t i = 0; i < (*s)->staffCount; ++i) (*(*s)->staves[i])->value8a = i == 1 ? 1 : 0;
    return multiple;
  };
  InstallDialogHooks(h);
  EXPECT_TRUE(ImportePortees(dst));
  InstallDialogHooks(avant);
  PartitionHandle d = dst->currentScore;
  ASSERT_EQ((*d)->staffCount, 1) << "the second staff only";
  EXPECT_STREQ(Inst(dst, (*(*d)->staves[0])->instrumentIndex).nom, "Cello");
  // A cancelled dialog imports nothing.
  InstallDialogHooks(DialogHooks{});
  // With no staves dialog installed the call counts as cancelled, and the staff from the first
  // import stays the only one.
  EXPECT_FALSE(ImportePortees(dst));
  InstallDialogHooks(avant);
  EXPECT_EQ((*d)->staffCount, 1);
}

TEST_F(Import, ChooserRowsShowTheSamplesSize) {
  DocumentPartition* src = Doc({"Piano", "Kit"});
  Inst(src, 0).sons.echantillons[0] = IxelNewHandleClear(1024, FourCC("T020"));
  Inst(src, 0).sons.echantillons[1] = IxelNewHandleClear(512, FourCC("T020"));
  Inst(src, 1).batterie = 1;
  char row[256];
  TexteLigneInstrument(src->currentScore, 0, row, sizeof row);
  // The sizes of all samples are added up: 1024 + 512 = 1536 bytes, which is 1.5 times 1024.
  EXPECT_NE(std::string(row).find(" 1.5Kb)"), std::string::npos) << row;
  EXPECT_EQ(row[0], ' ');
  // A drum instrument has 'B' in the first column where others have a space. Without samples the
  // row shows no size at all.
  TexteLigneInstrument(src->currentScore, 1, row, sizeof row);
  EXPECT_EQ(row[0], 'B');
  EXPECT_EQ(std::string(row).find("Kb"), std::string::npos) << row;
}

TEST_F(Import, ProtectedScoreAsksBeforeGivingInstruments) {
  DocumentPartition* src = Doc({"Harp"});
  DocumentPartition* dst = Doc({"Piano"});
  ASSERT_TRUE(PoseVerrouDocument(src, "lock"));
  src->fichier.protection[0] = 1;
  src->fichier.protection[GardeEdition] = 1;
  gEtatImport.cache = src;
  gEtatImport.liste = {0, -1};
  // No password callback is installed yet, so the import stops before the chooser opens: its count
  // stays 0 and the target keeps its one instrument.
  EXPECT_FALSE(ImporteInstruments(dst->currentScore, false, false));  // no password given
  EXPECT_EQ(gEtatImport.choix, 0);
  EXPECT_EQ((*dst->currentScore)->instrumentCount, 1);
  RappelsProtection p{};
  // The callback fills a buffer of 32 bytes, terminator included, with the text that was given to
  // PoseVerrouDocument above.
  p.motDePasse = [](const char*, char out[32]) {
    std::strcpy(out, "lock");
    return true;
  };
  InstalleRappelsProtection(p);
  EXPECT_TRUE(ImporteInstruments(dst->currentScore, false, false));
  EXPECT_EQ(gEtatImport.choix, 1);
  ASSERT_EQ((*dst->currentScore)->instrumentCount, 2);
  EXPECT_STREQ(Inst(dst, 1).nom, "Harp");
}

}  // namespace

// The last argument asks for staves along with the instruments. Harp and Kit go in after Flute,
// and each gets a staff that finds its instrument through its own index.
TEST_F(Import, StavesMadeForImportedInstrumentsHaveTheirClefs) {
  DocumentPartition* src = Doc({"Harp", "Kit"});
  Inst(src, 1).batterie = 1;
  DocumentPartition* dst = Doc({"Flute"});
  gEtatImport.cache = src;
  gEtatImport.liste = {0, 1, -1};
  gEtatImport.confirme = true;
  ASSERT_TRUE(ImporteInstruments(dst->currentScore, false, true));
  PartitionHandle s = dst->currentScore;
  ASSERT_EQ((*s)->staffCount, 2);
  const struct {
    int32_t kind;
    int32_t clef;  // none: a drum staff has no clef
    const char* instrument;
  } attendu[] = {{0, ClefSol, "Harp"}, {2, ClefAucune, "Kit"}};
  for (int16_t i = 0; i < 2; ++i) {
    PorteeHandle p = (*s)->staves[i];
    EXPECT_EQ((*p)->kind, attendu[i].kind) << i;
    // GetClefPortee is asked only about the staff that has a clef; for the drum staff the kind and
    // the instrument are checked.
    if (attendu[i].clef != ClefAucune) {
      ClefRecord clef{};
      GetClefPortee(p, 0, &clef);
      EXPECT_EQ(clef.type, attendu[i].clef) << i;
    }
    EXPECT_STREQ(Inst(dst, (*p)->instrumentIndex).nom, attendu[i].instrument) << i;
  }
}
