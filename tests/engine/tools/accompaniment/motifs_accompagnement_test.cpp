// Accompaniment patterns against scores: capture of a staff (padding to whole measures),
// the staff built back from a pattern, comparison, and pattern files saved and loaded.
#include "engine/tools/accompaniment/MotifsAccompagnement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/editing/Metrique.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/ModelObservers.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"

namespace motifsaccompagnement {

// Length of a quarter note. Four make the 4/4 measure of 161280 that the tests expect.
constexpr int32_t kNoire = 40320;

// Gives each test an empty pattern and a document with a score. The score belongs to the document
// and is not freed on its own.
class Motifs : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  MotifAccompagnement* motif = nullptr;

  void SetUp() override {
    doc = CreeDocumentCache();
    ASSERT_NE(doc, nullptr);
    score = doc->currentScore;
    motif = NouveauMotif();
    ASSERT_NE(motif, nullptr);
  }
  void TearDown() override {
    LibereMotif(motif);
    FermeDocumentCache(doc);
  }
  // Adds a staff of the given kind with notes rising by one from pitch 60. The event count is read
  // before each insertion and serves as the index of the new event. The event array is reached
  // again through its handle after the insertion, so no pointer from before it is reused.
  PorteeHandle Portee(int32_t kind, int notes, int32_t duration = kNoire) {
    PorteeHandle s = CreePorteeAvecClef(score, kind, 1, true);
    EXPECT_NE(s, nullptr);
    for (int i = 0; i < notes; ++i) {
      const int32_t n = (*s)->eventCount;
      EXPECT_TRUE(InsereEvenement(s, n));
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*s)->events) + n, 60 + i, duration);
    }
    return s;
  }
  static const EvenementRecord& Ev(PorteeHandle s, int32_t i) {
    return reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i];
  }
};

TEST_F(Motifs, CaptureFillsPlainStavesToWholeMeasures) {
  // Five quarters last 201600, which is more than one measure, so the length goes up to 2 x 161280
  // = 322560 and a rest of 120960 fills the gap. An empty staff gets the length of a measure but
  // no rest event.
  struct Cas {
    int32_t kind;
    int notes;
    int32_t length;
    int32_t events;
  } cas[] = {
      {0, 5, 322560, 6},  // three quarters of rest complete the second measure
      {0, 4, 161280, 4},  // already whole
      {2, 5, 201600, 5},  // drum staves keep their length
      {0, 0, 161280, 0},  // empty: one measure
  };
  for (const Cas& c : cas) {
    // Each case starts without staves, while the same pattern is captured into again and again.
    SupprimeToutesPortees(score);
    PorteeHandle s = Portee(c.kind, c.notes);
    ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
    EXPECT_EQ(motif->length, c.length) << c.kind << " " << c.notes;
    EXPECT_EQ(motif->measureDuration, 161280);
    ASSERT_NE(motif->staff, nullptr);
    EXPECT_EQ((*motif->staff)->eventCount, c.events);
    // The pattern keeps a staff of its own that is tied to no score, which is why it can outlive
    // the staff it was captured from.
    EXPECT_EQ((*motif->staff)->score, nullptr);
    if (c.events == 6) {
      EXPECT_EQ(Ev(motif->staff, 5).pitch, HauteurSilence);
      EXPECT_EQ(Ev(motif->staff, 5).duration, 120960);
    }
  }
}

TEST_F(Motifs, TimeSignatureGivesTheMeasureDuration) {
  // Three eighths of 20160 fill half a measure of 6/8, whose duration is 6 x 20160 = 120960. The
  // captured length is therefore rounded up to one such measure.
  PorteeHandle s = Portee(0, 3, 20160);
  SetSignaturePartition(score, 6, 8);
  ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
  EXPECT_EQ(motif->numerator, 6);
  EXPECT_EQ(motif->denominator, 8);
  EXPECT_EQ(motif->measureDuration, 120960);
  EXPECT_EQ(motif->length, 120960);
}

TEST_F(Motifs, EqualityIgnoresNameClefAndKey) {
  PorteeHandle s = Portee(0, 4);
  ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
  MotifAccompagnement* autre = DupliqueMotif(motif);
  ASSERT_NE(autre, nullptr);
  // The duplicate has its own staff, so the changes below do not reach the first pattern.
  EXPECT_NE(autre->staff, motif->staff);
  std::strcpy(autre->name, "other");
  autre->clefKind = 2;
  autre->keyNumber = 9;
  EXPECT_TRUE(MotifsEgaux(motif, autre));
  // Changing one pitch, from 62 to 70, is enough to make the patterns differ.
  reinterpret_cast<EvenementRecord*>(*(*autre->staff)->events)[2].pitch = 70;
  EXPECT_FALSE(MotifsEgaux(motif, autre));
  LiberePortee(autre->staff);
  // Cleared after the staff is freed, so that LibereMotif does not free it again. Comparing with a
  // pattern that has no staff gives false.
  autre->staff = nullptr;
  EXPECT_FALSE(MotifsEgaux(motif, autre));
  LibereMotif(autre);
}

TEST_F(Motifs, StaffBuiltFromAPatternCapturesBackEqual) {
  PorteeHandle s = Portee(0, 5);
  std::strcpy((*s)->name, "Bass");
  ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
  EXPECT_STREQ(motif->name, "Bass");
  PorteeHandle bati = CreePorteeDepuisMotif(motif, score, 0, true);
  ASSERT_NE(bati, nullptr);
  // The new staff takes the place of the one at index 0, so the count stays at 1 and s must not be
  // used from here on.
  EXPECT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*score)->staves[0], bati);
  EXPECT_STREQ((*bati)->name, "Bass");
  EXPECT_EQ((*bati)->fichier.IsChord, 1);
  EXPECT_EQ((*bati)->textStyles[0].size, 10);
  MotifAccompagnement* repris = NouveauMotif();
  ASSERT_TRUE(CaptureMotifPortee(score, bati, repris));
  // The built staff already fills two whole measures, so the second capture adds no further rest
  // and the two patterns match.
  EXPECT_TRUE(MotifsEgaux(motif, repris));
  LibereMotif(repris);
  // Without a pattern: one empty plain staff.
  PorteeHandle vide = CreePorteeDepuisMotif(nullptr, score, 0, false);
  ASSERT_NE(vide, nullptr);
  EXPECT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*vide)->eventCount, 0);
}

TEST_F(Motifs, SeveralStavesWarnAndTakeTheFirst) {
  Portee(0, 2);
  Portee(0, 4);
  // The three null arguments leave out everything about instruments. The count below tells the
  // staves apart: the second one, with four quarters, would give 4 events and no rest.
  EXPECT_TRUE(CaptureMotifPartition(score, motif, nullptr, nullptr, nullptr, false, true));
  EXPECT_EQ((*motif->staff)->eventCount, 3);  // two quarters and the rest that ends the bar
}

TEST_F(Motifs, InstrumentResolvedAgainstTheTargetScore) {
  PorteeHandle s = Portee(0, 2);
  const int16_t basse = CreeInstrumentNumero(score, 33, "Bass", 0);
  ASSERT_GE(basse, 0);
  (*s)->instrumentIndex = basse;
  std::strcpy((*s)->name, "Walking");
  DocumentPartition* autre = CreeDocumentCache();
  PartitionHandle cible = autre->currentScore;
  const int16_t avant = (*cible)->instrumentCount;
  // Both results start with values other than those expected, so that outputs left unwritten would
  // be noticed.
  int16_t n = 0;
  bool ajoute = true;
  // Refused when asked: nothing added.
  SetReponseConfirmation(false);
  // Refusing the instrument does not make the capture fail: it still returns true, and the index
  // -1 tells that no instrument was found or added.
  EXPECT_TRUE(CaptureMotifPartition(score, motif, &n, &ajoute, cible, true, false));
  EXPECT_EQ(GetDernierMessageConfirme(), 536);
  EXPECT_EQ(n, -1);
  EXPECT_FALSE(ajoute);
  EXPECT_EQ((*cible)->instrumentCount, avant);
  SetReponseConfirmation(true);
  // A copy named after the staff; the next capture finds it.
  EXPECT_TRUE(CaptureMotifPartition(score, motif, &n, &ajoute, cible, false, false));
  ASSERT_GE(n, 0);
  EXPECT_TRUE(ajoute);
  EXPECT_EQ((*cible)->instruments[n].numero, 33);
  EXPECT_STREQ((*cible)->instruments[n].nom, "Walking");
  const int16_t apres = (*cible)->instrumentCount;
  // The source instrument gets the name of the copy made above. Number 33 and the name now both
  // agree with an instrument of the target, so that one is found and nothing is added.
  std::strcpy((*score)->instruments[(*s)->instrumentIndex].nom, "Walking");
  int16_t m = -2;
  // A null pattern is accepted when the instrument alone is wanted.
  EXPECT_TRUE(CaptureMotifPartition(score, nullptr, &m, &ajoute, cible, true, false));
  EXPECT_EQ(m, n);
  EXPECT_FALSE(ajoute);
  EXPECT_EQ((*cible)->instrumentCount, apres);
  FermeDocumentCache(autre);
}

TEST_F(Motifs, SavedPatternLoadsBackUnderItsFileName) {
  testsupport::TempFolder dossier;
  // Saving takes no folder, so the current one is moved to a temporary folder first.
  ASSERT_TRUE(ChangeToFolderPath(dossier.path.c_str()));
  PorteeHandle s = Portee(0, 5);
  // The colon and the slash do not reach the file name, which becomes Bass 1 2.vor. The title is
  // passed separately, stored in the file and read back into titre.
  std::strcpy((*s)->name, "Bass: 1/2");
  ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
  ASSERT_TRUE(SauveMotifFichier(motif, "Walking bass", 0, nullptr, false));
  const std::string chemin = dossier.Sub("Bass 1 2.vor");
  ASSERT_TRUE(std::ifstream(chemin).good());

  MotifAccompagnement* lu = NouveauMotif();
  char titre[255] = {};
  int16_t instrument = -2;
  bool ajoute = true;
  ASSERT_TRUE(ChargeMotifFichier(chemin.c_str(), lu, titre, &instrument, &ajoute, nullptr, false));
  EXPECT_TRUE(MotifsEgaux(motif, lu));
  EXPECT_STREQ(titre, "Walking bass");
  EXPECT_EQ(instrument, 0);
  EXPECT_FALSE(ajoute);

  // A replacement refused writes nothing; a name with nothing left is refused.
  SetReponseConfirmeTexte(0);
  // The file from the first save is still there, so with true as the last argument the replacement
  // has to be confirmed, and the answer 0 refuses it.
  EXPECT_FALSE(SauveMotifFichier(motif, nullptr, 0, nullptr, true));
  SetReponseConfirmeTexte(1);
  std::strcpy(motif->name, "./:");
  EXPECT_FALSE(SauveMotifFichier(motif, nullptr, 0, nullptr, false));

  // A truncated file fails and leaves the pattern as it was.
  std::ifstream f(chemin, std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  dossier.MakeFile("cut.vor", octets.substr(0, octets.size() / 2));
  PorteeHandle avant = lu->staff;
  EXPECT_FALSE(ChargeMotifFichier(dossier.Sub("cut.vor").c_str(), lu, nullptr, nullptr, nullptr, nullptr, false));
  // The staff handle is the same as before the failed load, so a reader must not free or replace
  // it until the whole file has been read.
  EXPECT_EQ(lu->staff, avant);
  EXPECT_FALSE(ChargeMotifFichier(dossier.Sub("none.vor").c_str(), lu, nullptr, nullptr, nullptr, nullptr, false));
  LibereMotif(lu);
}

// A save that cannot open its file reports the pattern's name as it is, never as a format.
TEST_F(Motifs, FailedSaveReportsTheNameAsText) {
  testsupport::TempFolder dossier;
  ASSERT_TRUE(ChangeToFolderPath(dossier.path.c_str()));
  PorteeHandle s = Portee(0, 5);
  // If this name were used as a format, its conversions would read arguments that do not exist,
  // and %n would write to memory.
  std::strcpy((*s)->name, "%s%s%s%s%n");
  ASSERT_TRUE(CaptureMotifPortee(score, s, motif));
  // A folder in the file's place: opening it for writing fails.
  ASSERT_TRUE(std::filesystem::create_directory(dossier.Sub(std::string(motif->name) + ".vor")));
  // The hook is a lambda without captures, so it reaches the local list through this static
  // pointer.
  static std::vector<std::string>* sRapports = nullptr;
  std::vector<std::string> rapports;
  sRapports = &rapports;
  // The current hooks are copied and one is changed, so that the others go on working during the
  // save.
  IxelAppHooks h = IxelHooks();
  const IxelAppHooks avant = h;
  h.collapse = [](const char* m) { sRapports->push_back(m); };
  InstallIxelHooks(h);
  const bool ok = SauveMotifFichier(motif, nullptr, 0, nullptr, false);
  // Put back before the checks, because the lambda refers to a list that ends with this test.
  InstallIxelHooks(avant);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rapports, std::vector<std::string>{"Can't open %s%s%s%s%n for saving."});
}

}  // namespace motifsaccompagnement
