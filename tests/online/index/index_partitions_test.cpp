// Index records of scores: the pitch and duration pairs of a staff (ties joined, chords by
// their highest note, measure marks), the staves left out, the rating, the record's chunks in
// their order, the result added to the search's list, and the staves left as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/links/ScoreLinks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/stream/FluxMemoire.h"
#include "online/index/IndexPartitions.h"
#include "toolkit/memory/IxelMemory.h"
#include "online/recherche/ResultatsRecherche.h"
#include "support/PartitionGravee.h"

namespace index_partitions_test {

using testsupport::kBlanche;
using testsupport::kNoire;
using testsupport::kRonde;

class IndexPartitions : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  void Cree(int16_t mesures) {
    doc = testsupport::NouveauDocumentMesures(mesures, &score);
    ASSERT_NE(score, nullptr);
  }
  void TearDown() override {
    if (score != nullptr) ReprendCalculs(score);
    testsupport::LiberePartitionGravee(doc);
  }
  PorteeHandle Portee(const std::vector<testsupport::NoteGravee>& notes, int32_t kind = TypePorteeNotation) {
    PorteeHandle s = CreePorteeAvecClef(score, kind, ClefSol, false);
    EXPECT_NE(s, nullptr);
    testsupport::AjouteNotesGravees(s, notes);
    return s;
  }
  // Four bars of 4/4: a half tied to a quarter, a quarter rest | a chord C4 E4, a rest, a half |
  // a whole.
  PorteeHandle PorteeLiee() {
    const uint8_t C = EvtChaine;
    PorteeHandle s = Portee({{67, kBlanche}, {67, kNoire}, {-1, kNoire},
                             {60, kNoire, C}, {64, kNoire}, {-1, kNoire}, {62, kBlanche},
                             {72, kRonde}});
    Lie(s, 0, 1);
    return s;
  }
  static void Lie(PorteeHandle s, int32_t i, int32_t j) {
    ASSERT_TRUE(RelieSymboles(s, i, s, j, JeuLiaisons));
    SetTypeLiaison(s, i, 2);
  }
  std::vector<uint8_t> Record(int16_t kind = 1, RappelPageIndex page = nullptr) {
    std::vector<uint8_t> tampon(1 << 20);
    OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
    EXPECT_EQ(IndexePartition(doc, "tune.vor", kind, -1, page, nullptr), 1);
    tampon.resize(static_cast<size_t>(PositionFlux()));
    RestaureFlux();
    return tampon;
  }
};

std::vector<int32_t> Durees(PorteeHandle s) {
  std::vector<int32_t> d;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) d.push_back(reinterpret_cast<EvenementRecord*>(*(*s)->events)[i].duration);
  return d;
}

TEST_F(IndexPartitions, TiesJoinChordsTakeTheirHighestNoteAndMeasuresAreMarked) {
  Cree(4);
  PorteeHandle s = PorteeLiee();
  ASSERT_TRUE(EstTenueVersSuivante(s, 0));
  ReprendCalculs(score);
  const std::vector<int32_t> avant = Durees(s);
  const std::vector<uint8_t> paires = PairesPortee(s);
  const std::vector<uint8_t> attendues = {69, 192, 1, 64,  // the tied quarter gives no pair of its own
                                          0, 0, 66, 64, 1, 64, 64, 128,
                                          0, 0, 74, 255};
  EXPECT_EQ(paires, attendues);
  // Counting the tie left the staff's own durations alone.
  EXPECT_EQ(Durees(s), avant);
  EXPECT_EQ(OctetDuree(kRonde), 255);
  EXPECT_EQ(OctetDuree(kRonde + 630), 255);
  EXPECT_EQ(OctetDuree(629), 0);
}

// The walk over a selection: one step a note or chord (its highest pitch plus 2, 1 a rest, the
// shortest duration), ties joined, the notes a tie took passed over, from where the range starts.
TEST_F(IndexPartitions, TheSelectionWalkJoinsTiesAndStepsByChord) {
  Cree(4);
  PorteeHandle s = PorteeLiee();
  ReprendCalculs(score);
  struct Cas {
    int32_t debut;
    std::vector<std::pair<int16_t, int32_t>> pas;
  } const cas[] = {
      {0, {{69, kBlanche + kNoire}, {1, kNoire}, {66, kNoire}, {1, kNoire}, {64, kBlanche}, {74, kRonde}}},
      {3, {{66, kNoire}, {1, kNoire}, {64, kBlanche}, {74, kRonde}}},
      {8, {}},
  };
  for (const Cas& c : cas) {
    std::vector<int32_t> durees = Durees(s);
    std::vector<std::pair<int16_t, int32_t>> lus;
    int16_t code = 0;
    int32_t duree = 0;
    for (int32_t i = c.debut; NoteSuivanteSelection(s, &durees, &i, &code, &duree);) lus.emplace_back(code, duree);
    EXPECT_EQ(lus, c.pas) << "from " << c.debut;
  }
}

TEST_F(IndexPartitions, DrumSilentAndEmptyStavesAreLeftOutAndTheRatingCountsStavesAndMeasures) {
  Cree(30);
  Portee({{60, kNoire}});
  Portee({{62, kNoire}});
  ReprendCalculs(score);
  EXPECT_EQ(QualitePartition(score, 1), 200 + 40 + 60);
  EXPECT_EQ(QualitePartition(score, 26), 150 + 40 + 60);
  EXPECT_EQ(QualitePartition(score, 9), 40 + 60);
  SuspendCalculs(score);
  PorteeHandle batterie = Portee({{38, kNoire}}, TypePorteeBatterie);
  PorteeHandle tempo = Portee({{60, kNoire}}, TypePorteeTempo);
  PorteeHandle vide = Portee({});
  ReprendCalculs(score);
  EXPECT_TRUE(PairesPortee(batterie).empty());
  EXPECT_TRUE(PairesPortee(tempo).empty());
  EXPECT_TRUE(PairesPortee(vide).empty());
  const std::vector<uint8_t> r = Record();
  // 'Stav' counts the two pitched staves only.
  const std::string octets(r.begin(), r.end());
  const size_t stav = octets.find("Stav");
  ASSERT_NE(stav, std::string::npos);
  EXPECT_EQ((r[stav + 8] << 8) | r[stav + 9], 2);
}

// Chunk tags of a record in their order, from the first after the header.
std::vector<std::string> Blocs(const std::vector<uint8_t>& r, size_t* fin) {
  std::vector<std::string> tags;
  size_t p = 4 + 4 + 2;
  while (p + 8 <= r.size()) {
    const std::string tag(r.begin() + static_cast<long>(p), r.begin() + static_cast<long>(p + 4));
    if (tag == "drel") break;
    const uint32_t n = (uint32_t{r[p + 4]} << 24) | (uint32_t{r[p + 5]} << 16) | (uint32_t{r[p + 6]} << 8) | r[p + 7];
    tags.push_back(tag);
    p += 8 + n;
  }
  *fin = p;
  return tags;
}

bool PageGrise(DocumentPartition*, void*, PageIndex* page) {
  page->largeur = 248;
  page->hauteur = 351;
  page->pixels.assign(248 * 351, 200);
  page->penalite = 4;
  return true;
}

TEST_F(IndexPartitions, TheRecordHoldsItsChunksInOrderBetweenItsTagsAndJoinsTheResults) {
  Cree(2);
  std::strcpy(doc->fichier.titles[0].text, "Air");
  Portee({{60, kRonde}, {62, kRonde}});
  ReprendCalculs(score);
  const size_t avant = GetResultatsRecherche().size();
  const std::vector<uint8_t> r = Record(1, PageGrise);
  ASSERT_GT(r.size(), 20u);
  EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "drel");
  EXPECT_EQ((r[4] << 24) | (r[5] << 16) | (r[6] << 8) | r[7], 256);
  EXPECT_EQ((r[8] << 8) | r[9], 1);
  size_t fin = 0;
  const std::vector<std::string> tags = Blocs(r, &fin);
  const std::vector<std::string> attendus = {"Fnam", "IAbc", "Finf", "Fobj", "Dure", "Pict", "Stav", "Qual"};
  EXPECT_EQ(tags, attendus);
  EXPECT_EQ(fin + 4, r.size());
  EXPECT_EQ(std::string(r.end() - 4, r.end()), "drel");
  // The thumbnail: 220 pixels on the longer side (the height), the width in proportion.
  const std::string octets(r.begin(), r.end());
  const size_t pict = octets.find("Pict");
  const uint32_t n = (uint32_t{r[pict + 4]} << 24) | (uint32_t{r[pict + 5]} << 16) | (uint32_t{r[pict + 6]} << 8) | r[pict + 7];
  EXPECT_EQ(n, 155u * 220u);
  EXPECT_EQ(r[pict + 8], 200);
  ASSERT_EQ(GetResultatsRecherche().size(), avant + 1);
  const ResultatTraite& premier = GetResultatsRecherche().front();
  EXPECT_EQ(premier.nom, "tune.vor");
  EXPECT_EQ(premier.titre, "Air");
  EXPECT_EQ(premier.largeurVignette, 155);
  EXPECT_EQ(premier.hauteurVignette, 220);
  EXPECT_EQ(premier.qualite, 200 + 20 + 4 - 20);  // less 5 per penalty point
  // Without a document nothing is written.
  std::vector<uint8_t> tampon(64);
  OuvreFluxTamponEcriture(tampon.data(), 64);
  EXPECT_EQ(IndexePartition(nullptr, "x", 1, -1, nullptr, nullptr), 0);
  EXPECT_EQ(PositionFlux(), 0);
  RestaureFlux();
}

TEST_F(IndexPartitions, TheSaveDispatcherWritesKind1006AsOneRecordWithoutAName) {
  Cree(1);
  Portee({{60, kRonde}});
  ReprendCalculs(score);
  const RappelsSauvegarde avant = *static_cast<const RappelsSauvegarde*>(TableRappelsSauvegarde().courante);
  InstalleIndexPartitions();
  const RappelsSauvegarde* r = static_cast<const RappelsSauvegarde*>(TableRappelsSauvegarde().courante);
  std::vector<uint8_t> tampon(1 << 16);
  OuvreFluxTamponEcriture(tampon.data(), static_cast<int32_t>(tampon.size()));
  EXPECT_EQ(r->ecritFlux(doc, 1006), 1);
  tampon.resize(static_cast<size_t>(PositionFlux()));
  RestaureFlux();
  EXPECT_EQ(r->ecritFlux(doc, 9999), avant.ecritFlux != nullptr ? avant.ecritFlux(doc, 9999) : -1);
  InstalleRappelsSauvegarde(avant);
  ASSERT_GT(tampon.size(), 22u);
  EXPECT_EQ(std::string(tampon.begin(), tampon.begin() + 4), "drel");
  EXPECT_EQ((tampon[8] << 8) | tampon[9], 1);
  EXPECT_EQ(std::string(tampon.begin() + 10, tampon.begin() + 14), "Fnam");
  EXPECT_EQ(tampon[17], 4);  // the chunk holds only the name's length, 0
  EXPECT_EQ(tampon[21], 0);
}

}  // namespace index_partitions_test

namespace index_partitions_test {

TEST(OctetsIndex, BytesAppendToTheHandleInOrder) {
  Handle h = IxelNewHandle(2, FourCC("drel"));
  ASSERT_NE(h, nullptr);
  (*h)[0] = 'a';
  (*h)[1] = 'b';
  ASSERT_TRUE(AjouteOctet(h, 0));
  ASSERT_TRUE(AjouteOctet(h, 255));
  ASSERT_EQ(IxelGetHandleSize(h), 4);
  EXPECT_EQ((*h)[0], 'a');
  EXPECT_EQ(static_cast<uint8_t>((*h)[2]), 0);
  EXPECT_EQ(static_cast<uint8_t>((*h)[3]), 255);
  IxelDisposeHandle(h);
  EXPECT_FALSE(AjouteOctet(nullptr, 1));
}

}  // namespace index_partitions_test
