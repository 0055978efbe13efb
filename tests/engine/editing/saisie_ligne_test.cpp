// Text-line editing: commits, normalising, the syllables flowing across bars as text is
// typed and pasted, the text limit, the clipboard data and the widening of bars.
#include "engine/editing/SaisieLigne.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr int kNoire = 40320;

// A 4/4 bar of the note values, as quarter-note counts.
std::vector<Evt> Noires(std::initializer_list<int> noires) {
  std::vector<Evt> e;
  for (int n : noires) e.push_back(Evt{60, n * kNoire});
  return e;
}

class SaisieLigne : public ScoreFixture {
 protected:
  testsupport::CurrentDrawingPort port;  // text widths are measured
  PorteeHandle staff = nullptr;
  ContexteSaisieLigne* c = nullptr;

  // Bars of 3, 1 and 4 notes, then whole notes.
  void SetUp() override {
    MakeScore(6);
    staff = AddStaff();
    for (const auto& bar : {Noires({1, 1, 2}), Noires({4}), Noires({1, 1, 1, 1}), Noires({4}), Noires({4}), Noires({4})})
      for (const Evt& e : bar) Append(staff, e);
    (*staff)->lyricsFlag = 1;
    MesuresRegulieres(6);
    SetModeTexteUTF8(false);
    SetBlocageSyllabes(false);
  }
  void TearDown() override {
    LibereContexteSaisie(c);
    ZeroScrap();
  }
  std::string Texte(int16_t bar, int16_t pass = 0) {
    char b[1024] = "";
    GetTextBlockPlain(staff, 1, bar, pass, b, nullptr);
    return b;
  }
  ContexteSaisieLigne* Ouvre(int16_t bar) {
    LibereContexteSaisie(c);
    c = NouveauContexteSaisie(nullptr, staff, 1, bar, 0, false);
    EXPECT_NE(c, nullptr);
    PrepareSaisieMesure(c, false);
    return c;
  }
  void Pose(int16_t bar, const char* text) {
    Ouvre(bar);
    std::strcpy(c->texte, text);
    ValideTexteMesure(1, c);
  }
  // The open bar's text: a 40-letter syllable whose second half is in the size given, the
  // first in 9 points.
  void SyllabeDeuxTailles(int16_t taille) {
    std::strcpy(c->texte, std::string(40, 'm').append(" ").c_str());
    TextStyle petit{c->style.font, 0, 9, {0, 0, 0}, 0};
    TextStyle grand = petit;
    grand.size = taille;
    if (c->styles != nullptr) TEDisposeStyle(c->styles);
    c->styles = NewTEStyleRecord();
    ResetStyleRecord(c->styles, &petit, 41, nullptr);
    SetStyleRange(kTEStyleSize, &grand, 20, 41, c->styles, nullptr, &petit);
  }
};

TEST_F(SaisieLigne, CommitsJoinTheSurplusOntoTheLastNote) {
  struct Cas {
    int32_t kind;
    int16_t bar;
    const char* text;
    const char* stored;
  } cas[] = {
      {1, 0, "la la la ", "la la la "},
      {1, 0, "la la la la ", "la la la^la "},
      {1, 1, "a-b c", "a=b^c"},
      {2, 1, "C-7 G7", "C-7^G7"},  // chord names keep '-'
  };
  (*staff)->secondTextLine = 1;
  (*staff)->fichier.IsChord = 1;
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.text);
    ContexteSaisieLigne* x = NouveauContexteSaisie(nullptr, staff, k.kind, k.bar, 0, false);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(PrepareSaisieMesure(x, false));
    std::strcpy(x->texte, k.text);
    ValideTexteMesure(k.kind, x);
    char b[1024] = "";
    GetTextBlockPlain(staff, k.kind, k.bar, 0, b, nullptr);
    EXPECT_STREQ(b, k.stored);
    LibereContexteSaisie(x);
  }
}

TEST_F(SaisieLigne, NormalisingFillsAndJoinsEachBar) {
  Pose(2, "do re");
  Pose(1, "x-y-");
  NormaliseTextesLigne(staff, 1);
  EXPECT_EQ(Texte(2), "do re   ");
  EXPECT_EQ(Texte(1), "x=y-");
}

TEST_F(SaisieLigne, TypingASeparatorInAFullBarPushesItsLastSyllableOn) {
  Pose(0, "a b c ");
  Pose(1, "d ");
  Ouvre(0);
  c->selDebut = c->selFin = 1;  // inside "a"
  for (char k : std::string("x "))
    TapeToucheSaisie(k, 1, c);
  EXPECT_EQ(Texte(0), "ax  b ");
  EXPECT_EQ(Texte(1), "c ");
  EXPECT_EQ(Texte(2), "d ");
  EXPECT_EQ(c->mesure, 0);
  EXPECT_EQ(c->selDebut, 3);
}

TEST_F(SaisieLigne, DeletingAWholeSyllablePullsTheNextBarsFirstBack) {
  Pose(0, "a b c ");
  Pose(1, "d ");
  Ouvre(0);
  c->selDebut = 2;
  c->selFin = 4;  // "b "
  EXPECT_TRUE(SupprimeSelectionSaisie(1, c));
  EXPECT_EQ(Texte(0), "a c d ");
  EXPECT_EQ(Texte(1), "");
}

TEST_F(SaisieLigne, DeletingTwoSyllablesAtOncePullsNothing) {
  Pose(0, "a b c ");
  Pose(1, "d ");
  Ouvre(0);
  c->selDebut = 0;
  c->selFin = 4;  // "a b "
  EXPECT_TRUE(SupprimeSelectionSaisie(1, c));
  EXPECT_EQ(Texte(0), "c ");
  EXPECT_EQ(Texte(1), "d ");
}

TEST_F(SaisieLigne, WithSyllablesHeldTheSurplusStaysAndJoinsTheLastNote) {
  Pose(0, "a b c ");
  SetBlocageSyllabes(true);
  Ouvre(0);
  c->selDebut = c->selFin = 6;
  for (char k : std::string("d ")) TapeToucheSaisie(k, 1, c);
  EXPECT_EQ(Texte(0), "a b c^d ");
  EXPECT_EQ(Texte(1), "");
  EXPECT_EQ(c->mesure, 1);  // the space after the last note's syllable goes on
}

TEST_F(SaisieLigne, TheCaretFollowsSyllablesToTheirNotes) {
  Ouvre(2);
  ASSERT_GT(c->items[1].x, c->items[0].x);
  std::strcpy(c->texte, "do re ");
  Point p{}, q{};
  CaractereVersPosition(1, c, 3, &p);
  EXPECT_EQ(p.h, c->items[1].x);
  // a text ending with a space: a click past its end goes before that space
  EXPECT_EQ(PositionVersCaractere(1, c, 30000), 5);
  EXPECT_EQ(PositionVersCaractere(1, c, c->items[1].x + 1), 3);
  // a separator after the last note's syllable only adds its width
  Ouvre(1);
  std::strcpy(c->texte, "a b");
  CaractereVersPosition(1, c, 1, &p);
  CaractereVersPosition(1, c, 2, &q);
  EXPECT_GT(q.h, p.h);
  EXPECT_GT(p.h, c->items[0].x);
}

TEST_F(SaisieLigne, TheSyllableSlotUnderAPointIsItsNote) {
  (*staff)->frame = Rect{100, 0, 160, 1200};
  const int32_t t0 = GetTempsDebutMesure(score, 2);
  struct Cas {
    int32_t x;
    int16_t note;
  } cas[] = {{GetXOfTemps(score, t0) + 1, 0}, {GetXOfTemps(score, t0 + kNoire) - 1, 0},
             {GetXOfTemps(score, t0 + 2 * kNoire) + 2, 2}};
  for (const Cas& k : cas) {
    int16_t bar = -1, pass = -1, note = -1;
    char nom[256] = "x";
    EXPECT_TRUE(GetSyllabeAuPoint(nullptr, staff, 1, Point{104, static_cast<int16_t>(k.x)}, k.x, &bar, &pass, &note,
                                  nullptr, nom));
    EXPECT_EQ(bar, 2);
    EXPECT_EQ(pass, 0);
    EXPECT_EQ(note, k.note) << k.x;
    EXPECT_STREQ(nom, "");
  }
}

TEST_F(SaisieLigne, SteppingFollowsThePlayOrderAndItsPasses) {
  const int32_t ordre[] = {0, 1, 2, 3, 2, 3, 4, 5};
  Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof ordre / sizeof ordre[0] * sizeof(EntreeOrdreJeu)), FourCC("T099"));
  ASSERT_NE(h, nullptr);
  for (size_t i = 0; i < sizeof ordre / sizeof ordre[0]; ++i) HandleData<EntreeOrdreJeu>(h)[i].mesure = ordre[i];
  (*score)->playOrder = h;
  (*score)->playOrderCount = 8;
  Ouvre(3);
  struct Pas {
    int16_t direction, bar, pass;
  } pas[] = {{1, 2, 1}, {1, 3, 1}, {1, 4, 0}, {-1, 3, 1}, {-1, 2, 1}, {-1, 3, 0}};
  for (const Pas& k : pas) {
    EXPECT_TRUE(AvanceMesureSaisie(c, k.direction, false));
    EXPECT_EQ(c->mesure, k.bar);
    EXPECT_EQ(c->passage, k.pass);
  }
  EXPECT_EQ(GetPositionMesurePassage(score, 3, 1), 5);
  int16_t pass = -1;
  EXPECT_EQ(GetMesurePassageOrdreJeu(score, 4, &pass), 2);
  EXPECT_EQ(pass, 1);
  (*score)->playOrder = nullptr;
  (*score)->playOrderCount = 0;
  IxelDisposeHandle(h);
}

TEST_F(SaisieLigne, PastingFlowsAcrossBars) {
  struct Cas {
    const char* clip;
    bool utf16;
    const char* bar0;
    const char* bar1;
  } cas[] = {
      {"do re/mi", false, "do re", "mi"},
      {"do re mi fa ", false, "do re mi ", "fa "},
      {"x y z /w", false, "x y z ", "w"},  // a '/' right after the space that moved on is ignored
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.clip);
    DeleteTextBlockByKey(staff, 1);
    Ouvre(0);
    ZeroScrap();
    PutScrap(static_cast<int32_t>(std::strlen(k.clip)), FourCC("TEXT"), k.clip);
    CollePressePapiersSaisie(1, c);
    EXPECT_EQ(Texte(0), k.bar0);
    EXPECT_EQ(Texte(1), k.bar1);
  }
}

TEST_F(SaisieLigne, TheUtf16ClipboardArrivesAsTheSameCharacters) {
  SetModeTexteUTF8(true);
  Ouvre(2);
  const std::u16string u = u"é ü ";
  ZeroScrap();
  PutScrap(static_cast<int32_t>(u.size() * 2), FourCC("utxt"), u.data());
  PutScrap(4, FourCC("TEXT"), "nope");
  CollePressePapiersSaisie(1, c);
  EXPECT_EQ(Texte(2), "\xC3\xA9 \xC3\xBC ");
  // a 'utxt' of odd length is refused, the score unchanged
  EXPECT_FALSE(ColleDonneesSaisie(1, c, "ab\0", 3, true, nullptr, 0));
  EXPECT_EQ(Texte(2), "\xC3\xA9 \xC3\xBC ");
}

TEST_F(SaisieLigne, StyleRunsAreReadWithinTheirData) {
  Ouvre(2);
  // a count of 3 runs with the bytes of one: only that one is read
  std::string styl(2 + 20, '\0');
  styl[1] = 3;
  styl[2 + 9] = 7;    // font 7
  styl[2 + 13] = 18;  // size 18
  EXPECT_TRUE(ColleDonneesSaisie(1, c, "la ", 3, false, styl.data(), static_cast<int32_t>(styl.size())));
  EXPECT_EQ(Texte(2), "la ");
  TextStyleRecord s{};
  GetTextBlockData(staff, 1, 2, 0, &s);
  EXPECT_EQ(s.font, 7);
  EXPECT_EQ(s.size, 18);
}

TEST_F(SaisieLigne, TheTextLimitBeepsAndKeepsTheText) {
  Ouvre(1);
  std::memset(c->texte, 'a', 511);
  c->texte[511] = 0;
  c->selDebut = c->selFin = 511;
  EXPECT_FALSE(TapeToucheSaisie('b', 1, c));
  EXPECT_EQ(std::strlen(c->texte), 511u);
  EXPECT_EQ(c->texte[510], 'a');
  EXPECT_EQ(c->selDebut, 511);
}

TEST_F(SaisieLigne, TypingPastTheLastBarAppendsOneUpTo7999) {
  Ouvre(5);
  const int16_t avant = (*score)->measureCount;
  EXPECT_TRUE(PasseMesureSuivanteSaisie(1, c));
  EXPECT_EQ((*score)->measureCount, avant + 1);
  EXPECT_EQ(c->mesure, 6);
  // at the limit the typing stays in the last bar
  (*score)->measureCount = kMaxMesuresPartition;
  c->mesure = static_cast<int16_t>(kMaxMesuresPartition - 1);
  EXPECT_FALSE(PasseMesureSuivanteSaisie(1, c));
  EXPECT_EQ((*score)->measureCount, kMaxMesuresPartition);
  EXPECT_EQ(c->mesure, kMaxMesuresPartition - 1);
  (*score)->measureCount = static_cast<int16_t>(avant + 1);
}

TEST_F(SaisieLigne, PlayOrderMapsPositionsToBarsAndPasses) {
  int16_t pass = 7;
  EXPECT_EQ(GetMesurePassageOrdreJeu(score, 3, &pass), 3);
  EXPECT_EQ(pass, 0);
  EXPECT_EQ(GetMesurePassageOrdreJeu(score, 6, &pass), -1);
  EXPECT_EQ(pass, -1);
  EXPECT_EQ(GetPositionMesurePassage(score, 4, 0), 4);
  EXPECT_EQ(GetPositionMesurePassage(score, 4, 1), -1);
}

TEST(ElargissementSyllabes, FactorsAndWidths) {
  ItemSaisie items[2] = {{0, 0, 50, 0, 50}, {0, 50, 50, 50, 50}};
  struct Cas {
    uint8_t alignment;
    int32_t w0, w1;
    float factor;
  } cas[] = {
      {0, 30, 40, 1.0f},   // narrower than their spaces
      {0, 100, 10, 2.0f},  // twice its space
      {1, 60, 60, 1.2f},   // centred: the mean of neighbours over their distance
      {1, 10, 120, 1.3f},  // centred: 65 over 50, the tail 60 over 50
  };
  for (const Cas& k : cas) {
    const int32_t w[2] = {k.w0, k.w1};
    EXPECT_FLOAT_EQ(FacteurSyllabes(k.alignment, items, w, 2, 100), k.factor) << k.w0 << " " << k.w1;
  }
  EXPECT_EQ(LargeurElargie(1000, 2.0f), 2000);
  EXPECT_EQ(LargeurElargie(4000, 2.0f), 6000);
  EXPECT_EQ(LargeurElargie(10, 1.5f), 20);
}

TEST_F(SaisieLigne, ASyllableWiderThanItsSpaceWidensOnlyItsBar) {
  for (int16_t m = 0; m < 6; ++m) SetLargeurMesure(score, m, 1000);
  Pose(1, std::string(60, 'm').append(" ").c_str());
  Pose(2, "a b c d ");
  EXPECT_TRUE(ElargitMesuresParoles(false, staff, 1));
  EXPECT_GT(GetLargeurMesureStockee(score, 1), 1000);
  EXPECT_LE(GetLargeurMesureStockee(score, 1), 6000);
  for (int16_t m : {0, 2, 3}) EXPECT_EQ(GetLargeurMesureStockee(score, m), 1000) << m;
}

// The widening measures each style run of a bar's text in its own size: a syllable whose
// second half is large needs more room than the same syllable all small.
TEST_F(SaisieLigne, TheWideningMeasuresEachStyleRunInItsSize) {
  auto largeur = [&](int16_t taille) {
    for (int16_t m = 0; m < 6; ++m) SetLargeurMesure(score, m, 1000);
    Ouvre(1);
    SyllabeDeuxTailles(taille);
    ElargitMesureSyllabes(c, 1);
    return GetLargeurMesureStockee(score, 1);
  };
  const int32_t petit = largeur(9), mixte = largeur(48);
  EXPECT_GT(mixte, petit);
  EXPECT_GT(mixte, 1000);
}

// The widening reuses a bar's decoded style runs for the next bar with the same bytes only: a
// bar after an empty one decodes its own, and a bar with other bytes is measured in its runs.
TEST_F(SaisieLigne, BarsWithOneStyledTextWidenAlikeAndOthersInTheirOwnRuns) {
  for (int16_t m = 0; m < 6; ++m) SetLargeurMesure(score, m, 1000);
  auto pose = [&](int16_t bar, int16_t taille) {
    Ouvre(bar);
    SyllabeDeuxTailles(taille);
    ValideTexteMesure(1, c);
  };
  // Bars 1, 3, 4 and 5 hold one whole note each; bar 2 stays empty.
  pose(1, 24);
  pose(3, 24);
  pose(4, 12);
  pose(5, 24);
  ASSERT_TRUE(IsStyledText(GetTextBlockData(staff, 1, 3, 0, nullptr)));
  ElargitMesuresParoles(false, staff, 1);
  const int32_t grand = GetLargeurMesureStockee(score, 1);
  EXPECT_GT(grand, 1000);
  EXPECT_LT(grand, 6000);
  EXPECT_EQ(GetLargeurMesureStockee(score, 3), grand);
  EXPECT_LT(GetLargeurMesureStockee(score, 4), grand);
  EXPECT_EQ(GetLargeurMesureStockee(score, 5), grand);
}

TEST_F(SaisieLigne, TheResetStartsEveryWidthAt1000) {
  for (int16_t m = 0; m < 6; ++m) SetLargeurMesure(score, m, static_cast<int16_t>(300 + 100 * m));
  ElargitMesuresParoles(true, staff, 1);
  for (int16_t m = 0; m < 6; ++m) EXPECT_EQ(GetLargeurMesureStockee(score, m), 1000) << m;
}

// A new lyrics line widens the bars its syllables need once its text is rebuilt; the chord
// line is left to its own setting.
TEST_F(SaisieLigne, ANewLyricsLineWidensTheBarsOfItsWideSyllables) {
  for (int16_t m = 0; m < 6; ++m) SetLargeurMesure(score, m, 1000);
  (*staff)->secondTextLine = 1;
  ASSERT_EQ((*staff)->lignesTexte[0].mode, 0);
  Pose(2, "Sing a songofdaylongerstill ");
  ReconstruitLigneParoles(staff, int16_t{1});
  EXPECT_EQ(GetSousRecordPortee(staff, 1)->elargitMesures, 1);
  EXPECT_GT(GetLargeurMesureStockee(score, 2), 1000);
  for (int16_t m : {0, 1, 3}) EXPECT_EQ(GetLargeurMesureStockee(score, m), 1000) << m;
  EXPECT_EQ(GetSousRecordPortee(staff, 2)->elargitMesures, 0);
}

}  // namespace
