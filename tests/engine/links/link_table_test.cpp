#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "links_fixture.h"

namespace {

class LinkTable : public LinksFixture {
 protected:
  void SetUp() override { SetAjusteCouleAutomatiques(false); }
  void TearDown() override {
    SetAjusteCouleAutomatiques(true);
    LinksFixture::TearDown();
  }

  // Every symbol's ends in both sets, to compare two runs.
  std::vector<Ends> AllEnds() {
    std::vector<Ends> v;
    for (PorteeHandle s : staves)
      for (int32_t n = 0; n < (*s)->eventCount; ++n)
        for (int16_t set : {JeuLiaisons, JeuLigatures}) v.push_back(EndsOf(s, n, set));
    return v;
  }
};

TEST_F(LinkTable, RepairNumbersLinksInStaffSetAndSymbolOrder) {
  MakeScore(4);
  PorteeHandle a = Staff({{60, 40320}, {60, 40320}, {62, 40320}, {64, 40320}});
  PorteeHandle b = Staff({{67, 40320}, {65, 40320}, {64, 40320}, {62, 40320}});
  Link(a, 0, a, 1, 7);                 // tie
  Link(a, 1, a, 3, 9);                 // slur
  Link(a, 2, b, 3, 11);                // slur to the other staff
  Link(a, 2, a, 3, 4, JeuLigatures);   // beam link
  Link(b, 0, b, 2, 3);
  SetLiaisonDebut(b, 1, 20, b, JeuLiaisons);  // no end anywhere

  EXPECT_EQ(RelieLiaisons(score), 1);
  EXPECT_EQ(EndsOf(a, 0), (Ends{1, 0, 0, -1}));
  EXPECT_EQ(EndsOf(a, 1), (Ends{2, 0, 1, 0}));
  EXPECT_EQ(EndsOf(a, 2), (Ends{3, 1, 0, -1}));
  EXPECT_EQ(EndsOf(a, 3), (Ends{0, -1, 2, 0}));
  EXPECT_EQ(EndsOf(a, 2, JeuLigatures), (Ends{4, 0, 0, -1}));
  EXPECT_EQ(EndsOf(a, 3, JeuLigatures), (Ends{0, -1, 4, 0}));
  EXPECT_EQ(EndsOf(b, 0), (Ends{5, 1, 0, -1}));
  EXPECT_EQ(EndsOf(b, 3), (Ends{0, -1, 3, 0}));
  EXPECT_EQ(+Ev(b, 1).objectSlot, -1);  // the orphan's slot was freed
  EXPECT_EQ(+(*score)->linkCounter, 6);
  EXPECT_EQ(NouvelIdLiaison(score), 7);

  std::vector<Ends> first = AllEnds();
  RelieLiaisons(score);
  EXPECT_EQ(AllEnds(), first);
  EXPECT_EQ(+(*score)->linkCounter, 6);
}

TEST_F(LinkTable, BackwardSlurIsReversedWithItsBlock) {
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  Link(a, 3, a, 1, 5);
  BlocLiaison bloc;
  GetDonneesLiaison(a, 3, &bloc);
  bloc.hauteur = 700;
  bloc.positionControle = 300;
  bloc.debutDx = 3;
  bloc.style = 4;
  SetDonneesLiaison(a, 3, &bloc);

  RelieLiaisons(score);
  EXPECT_EQ(EndsOf(a, 1), (Ends{1, 0, 0, -1}));
  EXPECT_EQ(EndsOf(a, 3), (Ends{0, -1, 1, 0}));
  BlocLiaison apres;
  ASSERT_TRUE(GetDonneesLiaison(a, 1, &apres));
  EXPECT_EQ(+apres.hauteur, 700);
  // Every byte after the ids and partners came along.
  constexpr size_t kIds = offsetof(BlocLiaison, typeLien);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&apres) + kIds,
                        reinterpret_cast<const char*>(&bloc) + kIds, sizeof bloc - kIds), 0);
}

TEST_F(LinkTable, LinkingSymbols) {
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  EXPECT_FALSE(RelieSymboles(a, 1, a, 1, JeuLiaisons));
  EXPECT_EQ(+Ev(a, 1).objectSlot, -1);

  ASSERT_TRUE(RelieSymboles(a, 0, a, 2, JeuLiaisons));
  Ends x = EndsOf(a, 0);
  EXPECT_GT(+x.out, 0);
  EXPECT_EQ(+EndsOf(a, 2).in, x.out);
  EXPECT_TRUE(RelieSymboles(a, 0, a, 2, JeuLiaisons));  // already linked
  EXPECT_EQ(EndsOf(a, 0), x);

  // 1 -> 2 takes the id that 0 -> 2 had; 0 loses its link and its slot.
  ASSERT_TRUE(RelieSymboles(a, 1, a, 2, JeuLiaisons));
  EXPECT_EQ(+EndsOf(a, 1).out, x.out);
  EXPECT_EQ(+EndsOf(a, 2).in, x.out);
  EXPECT_EQ(+EndsOf(a, 0).out, 0);
  EXPECT_EQ(+Ev(a, 0).objectSlot, -1);
  BlocLiaison bloc;
  ASSERT_TRUE(GetDonneesLiaison(a, 1, &bloc));
  EXPECT_EQ(+bloc.positionControle, 500);  // the default shape
  EXPECT_EQ(+bloc.hauteur, 1000);          // stem up: below

  // A negative end only unlinks.
  ASSERT_TRUE(RelieSymboles(a, 1, a, -1, JeuLiaisons));
  EXPECT_EQ(+EndsOf(a, 1).out, 0);
  EXPECT_EQ(+EndsOf(a, 2).in, 0);
  ASSERT_TRUE(RelieSymboles(a, 2, a, 3, JeuLiaisons));
  ASSERT_TRUE(RelieSymboles(a, -1, a, 3, JeuLiaisons));
  EXPECT_EQ(+EndsOf(a, 2).out, 0);
  EXPECT_EQ(+EndsOf(a, 3).in, 0);
}

TEST_F(LinkTable, CopiedStaffKeepsInnerLinksUnderNewIds) {
  MakeScore(2);
  PorteeHandle a = Staff({{64, 40320}, {60, 40320}, {60, 40320}});
  PorteeHandle b = Staff({{67, 40320}, {65, 40320}});
  Link(a, 0, b, 1, 2);  // slur to the other staff
  Link(a, 1, a, 2, 1);  // tie inside the staff
  RelieLiaisons(score);

  // A copy of staff 0 (events and slots) inserted as staff 2.
  PorteeHandle c = Staff({{64, 40320}, {60, 40320}, {60, 40320}});
  (*c)->objectSlots = DupliqueObjetsPortee(a);
  (*c)->objectSlotCount = (*a)->objectSlotCount;
  for (int32_t n = 0; n < 3; ++n) Ev(c, n).objectSlot = Ev(a, n).objectSlot;
  (*c)->index = 0;
  PrepareLiaisonsCopie(c, 2);
  (*c)->index = 2;
  RelieLiaisons(score);

  EXPECT_EQ(EndsOf(a, 0), (Ends{1, 1, 0, -1}));
  EXPECT_EQ(EndsOf(a, 1), (Ends{2, 0, 0, -1}));
  EXPECT_EQ(EndsOf(b, 1), (Ends{0, -1, 1, 0}));
  EXPECT_EQ(EndsOf(c, 0), (Ends{0, -1, 0, -1}));
  EXPECT_EQ(EndsOf(c, 1), (Ends{3, 2, 0, -1}));
  EXPECT_EQ(EndsOf(c, 2), (Ends{0, -1, 3, 2}));
  EXPECT_EQ(+Ev(c, 0).objectSlot, -1);
  EXPECT_EQ(+(*score)->linkCounter, 4);
}

TEST_F(LinkTable, CrossStaffSlurRunsForwardInTime) {
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {62, 40320}});
  PorteeHandle b = Staff({{67, 40320}, {65, 40320}});
  Link(a, 1, b, 0, 4);  // b0 starts before a1
  RelieLiaisons(score);
  EXPECT_EQ(EndsOf(b, 0), (Ends{1, 0, 0, -1}));
  EXPECT_EQ(EndsOf(a, 1), (Ends{0, -1, 1, 1}));
}

TEST_F(LinkTable, DeletingTheEndFreesTheStart) {
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {62, 40320}, {64, 40320}});
  ASSERT_TRUE(RelieSymboles(a, 0, a, 2, JeuLiaisons));
  ASSERT_TRUE(SupprimeEvenement(a, 2));
  RelieLiaisons(score);
  EXPECT_EQ(+EndsOf(a, 0).out, 0);
  EXPECT_EQ(+Ev(a, 0).objectSlot, -1);

  // Removing a link through the document repairs the current score.
  ASSERT_TRUE(RelieSymboles(a, 0, a, 1, JeuLiaisons));
  DocumentPartition doc{};
  doc.currentScore = score;
  SupprimeLiaisonSymbole(&doc, a, 0, JeuLiaisons);
  EXPECT_EQ(+EndsOf(a, 1).in, 0);
  EXPECT_EQ(+Ev(a, 1).objectSlot, -1);
}

TEST_F(LinkTable, PartnersFoundAgainById) {
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {62, 40320}});
  PorteeHandle b = Staff({{64, 40320}, {65, 40320}});
  Link(a, 0, b, 1, 1);
  RelieLiaisons(score);
  // The partner indexes went stale; the ids still pair the ends.
  GetObjetSymbole(a, 0)->liaison.porteeSortante = 5;
  GetObjetSymbole(b, 1)->liaison.porteeEntrante = 7;
  DocumentPartition doc{};
  (*score)->document = &doc;
  doc.linkGuard = 1;
  RecalculePorteesLiaisons(score);
  EXPECT_EQ(+GetObjetSymbole(a, 0)->liaison.porteeSortante, 5);
  doc.linkGuard = 0;
  RecalculePorteesLiaisons(score);
  EXPECT_EQ(EndsOf(a, 0), (Ends{1, 1, 0, -1}));
  EXPECT_EQ(EndsOf(b, 1), (Ends{0, -1, 1, 0}));
  (*score)->document = nullptr;
}

TEST_F(LinkTable, TiesAndChains) {
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {60, 40320}, {60, 40320}, {-1, 40320}, {62, 40320},
                          {62, 20160}, {62, 20160}});
  auto tie = [&](int32_t i, int32_t j, int32_t style = 0) {
    ASSERT_TRUE(RelieSymboles(a, i, a, j, JeuLiaisons));
    SetTypeLiaison(a, i, 2);
    BlocLiaison b;
    GetDonneesLiaison(a, i, &b);
    b.style = style;
    SetDonneesLiaison(a, i, &b);
  };
  tie(0, 1);
  tie(1, 2);
  tie(2, 3);     // to a rest
  tie(4, 6, 0);  // not contiguous
  EXPECT_TRUE(EstTenueVersSuivante(a, 0));
  EXPECT_TRUE(EstTenueVersSuivante(a, 1));
  EXPECT_FALSE(EstTenueVersSuivante(a, 2));
  EXPECT_FALSE(EstTenueVersSuivante(a, 4));
  EXPECT_EQ(DebutChaineTenues(a, 2), 0);
  EXPECT_EQ(DebutChaineTenues(a, 1), 0);
  EXPECT_EQ(DebutChaineTenues(a, 4), -1);
  EXPECT_TRUE(ALiaisonTypee(a, 4));

  BlocLiaison b;
  GetDonneesLiaison(a, 0, &b);
  b.style = 3;
  SetDonneesLiaison(a, 0, &b);
  EXPECT_FALSE(EstTenueVersSuivante(a, 0));
  EXPECT_EQ(DebutChaineTenues(a, 2), 1);
}

TEST_F(LinkTable, BlockWritesWithoutSlotAreReported) {
  MakeScore(1);
  PorteeHandle a = Staff({{60, 40320}});
  BlocLiaison b{};
  BlocLigature l{};
  EXPECT_FALSE(GetDonneesLiaison(a, 0, &b));
  testing::internal::CaptureStderr();
  SetDonneesLiaison(a, 0, &b);
  SetDonneesLiaison2(a, 0, &l);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "BigBadError: OstLiaison, line 264\nBigBadError: OstLiaison, line 264\n");
  EXPECT_EQ(+Ev(a, 0).objectSlot, -1);
  SetLiaisonDebut(a, 0, 0, nullptr, JeuLiaisons);  // a zero id makes no slot
  EXPECT_EQ(+Ev(a, 0).objectSlot, -1);
}

TEST_F(LinkTable, PastedIdsAreTranslatedOnce) {
  MakeScore(1);
  (*score)->linkCounter = 10;
  int32_t x = TraduitIdLiaison(score, 3);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(TraduitIdLiaison(score, 4), 12);
  EXPECT_EQ(TraduitIdLiaison(score, 3), x);
  LibereTableIdsLiaisons();
  EXPECT_EQ(TraduitIdLiaison(score, 3), 13);
}

}  // namespace

namespace {

// Link ends are found whatever was looked up before: in score order, backwards, on another
// staff in between, after a slot was freed, and an id that no slot carries is found nowhere.
TEST_F(LinkTable, LinkEndsAreFoundWhateverTheSearchBefore) {
  MakeScore(8);
  std::initializer_list<Evt> notes = {{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320},
                                      {67, 40320}, {69, 40320}, {71, 40320}, {72, 40320}};
  PorteeHandle a = Staff(notes);
  PorteeHandle b = Staff(notes);
  for (int32_t i = 0; i + 1 < 8; ++i) Link(a, i, a, i + 1, 100 + i);
  Link(b, 6, a, 0, 200);
  Link(b, 0, b, 5, 201);
  std::vector<int32_t> order;
  for (int32_t i = 0; i < 7; ++i) order.push_back(i);
  for (int32_t i = 6; i >= 0; --i) order.push_back(i);
  for (int32_t i : {3, 0, 6, 1, 5, 2, 4}) order.push_back(i);
  for (int32_t i : order) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ChercheLiaisonFin(a, 100 + i, a, JeuLiaisons), i + 1);
    EXPECT_EQ(ChercheLiaisonDebut(a, 100 + i, a, JeuLiaisons), i);
    EXPECT_EQ(ChercheLiaisonFin(b, 201, b, JeuLiaisons), 5);
    EXPECT_EQ(ChercheLiaisonFin(a, 200, b, JeuLiaisons), 0);
    EXPECT_EQ(ChercheLiaisonFin(b, 200, b, JeuLiaisons), -1);  // its end is on the other staff
    EXPECT_EQ(ChercheLiaisonFin(a, 999, nullptr, JeuLiaisons), -1);
  }
  // The end of 103 taken away: it is found no more, the others still are.
  EXPECT_EQ(ChercheLiaisonFin(a, 103, a, JeuLiaisons), 4);
  SetLiaisonFin(a, 4, 0, nullptr, JeuLiaisons);
  EXPECT_EQ(ChercheLiaisonFin(a, 103, a, JeuLiaisons), -1);
  EXPECT_EQ(ChercheLiaisonFin(a, 102, a, JeuLiaisons), 3);
  EXPECT_EQ(ChercheLiaisonFin(a, 104, a, JeuLiaisons), 5);
}

}  // namespace

namespace {

// A link's ends are found at their events' indexes after events went in or out before them,
// a few or many, or after the slot forgot its event; a slot no event refers to has none.
TEST_F(LinkTable, LinkEndsFollowTheirEventsWhenEventsComeOrGoBeforeThem) {
  struct Cas {
    const char* nom;
    int32_t inseres;    // events put in at the start (negative: taken out)
    bool oublie;        // the start's slot forgets its event
  };
  const Cas cas[] = {
      {"one event in", 1, false},   {"three events in", 3, false}, {"forty events in", 40, false},
      {"two events out", -2, false}, {"the owner forgotten", 0, true},
  };
  MakeScore(16);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PorteeHandle a = Staff();
    for (int32_t k = 0; k < 60; ++k) ASSERT_NO_FATAL_FAILURE(Append(a, Evt{60 + k % 12, 10080}));
    Link(a, 50, a, 55, 7);
    ASSERT_EQ(ChercheLiaisonFin(a, 7, a, JeuLiaisons), 55);
    const int16_t slot = Ev(a, 50).objectSlot;
    for (int32_t k = 0; k < c.inseres; ++k) ASSERT_TRUE(InsereEvenement(a, 0));
    if (c.inseres < 0) {
      ASSERT_TRUE(SupprimeEvenementsPlage(a, 0, -c.inseres));
    }
    if (c.oublie) GetSlotPortee(a, slot)->proprietaire = -1;
    EXPECT_EQ(ChercheLiaisonDebut(a, 7, a, JeuLiaisons), 50 + c.inseres);
    EXPECT_EQ(ChercheLiaisonFin(a, 7, a, JeuLiaisons), 55 + c.inseres);
    EXPECT_EQ(ProprietaireObjet(a, slot), 50 + c.inseres);
    // Its event gone, the slot belongs to no one.
    Ev(a, 50 + c.inseres).objectSlot = -1;
    EXPECT_EQ(ProprietaireObjet(a, slot), -1);
  }
}

}  // namespace
