/*
 * Checks how tempos and time signatures are stored, turned into text and drawn. A tempo is kept as
 * an integer and hundredths in a mark, and in playedLength and startDelay in an event. The drawing
 * tests replace the text hooks, so that a character is 4 wide and each string is logged in
 * gChaines with the pen's place; that list has to be cleared between drawings. The last tests work
 * on whole scores: a hidden tempo staff is kept, and the conversion of an old one blanks notes
 * without removing events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/EntetesMesures.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/score/Document.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/TempoPortee.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"

namespace {

TEST(TempoMarque, StoresIntegerAndHundredthsWithinLimits) {
  struct Cas {
    float tempo;
    int entier, centiemes;
  } cas[] = {{0.5f, 1, 0}, {0.2f, 1, 0}, {6000.0f, 5000, 0}, {99.997f, 100, 0}, {120.5f, 120, 50}, {72.25f, 72, 25}};
  // Tempos are held between 1 and 5000 and rounded to hundredths before they are split, so 99.997
  // carries into 100 and 0; rounding after the split would leave 99 and 100 hundredths.
  for (const Cas& c : cas) {
    NuanceRecord m{};
    EXPECT_EQ(SetTempoCentiemes(&m, c.tempo), c.centiemes) << c.tempo;
    EXPECT_EQ(m.StartValue, c.entier) << c.tempo;
    EXPECT_EQ(m.EndValue, c.centiemes) << c.tempo;
  }
  NuanceRecord pointee{};
  SetTempoCentiemes(&pointee, 80.0f);
  pointee.TempoReferenceNote = 60480;  // a dotted quarter
  // 40320 is a quarter, so 80 dotted quarters a minute are 80 x 60480 / 40320 = 120 quarters.
  EXPECT_FLOAT_EQ(TempoEnNoires(&pointee), 120.0f);
}

TEST(TempoEvenement, CarriesTheTempoAndTheOldRelativeTempo) {
  EvenementRecord e{};
  e.playedLength = 90.0f;
  e.startDelay = 16000.0f;
  float premier = 0;
  // 90 + 16000 / 32000 = 90.5; the optional second argument receives playedLength alone.
  // SetTempoEvenement must then replace both parts, or the old half would turn 132 into 132.5.
  EXPECT_FLOAT_EQ(GetTempoEvenement(&e, &premier), 90.5f);
  EXPECT_FLOAT_EQ(premier, 90.0f);
  SetTempoEvenement(&e, 132.0f);
  EXPECT_FLOAT_EQ(GetTempoEvenement(&e), 132.0f);
  struct Cas {
    int pitch;
    float pourcent;
  } cas[] = {{0, 25.0f}, {1, 25.0f}, {32, 49.5f}, {127, 400.0f}};
  // The percentages fit 25 x 16^((pitch - 1) / 126), with 0 counted as 1: pitch 32 gives 49.5,
  // where a straight line from 25 to 400 would give 117.
  for (const Cas& c : cas) {
    e.pitch = static_cast<int8_t>(c.pitch);
    EXPECT_NEAR(TempoRelatifAncien(&e), c.pourcent, 0.5f) << c.pitch;
  }
}

TEST(Chiffrage, TextsOfTimeSignatures) {
  struct Cas {
    int haut, ajout, bas;
    bool symbole;
    const char* premier;
    const char* second;
    int resultat;
  } cas[] = {
      {4, 0, 4, true, "c", "", 1},     {2, 0, 2, true, "C", "", 1},   {4, 0, 2, true, "C C", "", 1},
      {4, 0, 4, false, "4", "4", 0},   {3, 0, 4, true, "3", "4", 0},  {3, 0, 4, false, "3", "4", 0},
      {4, 1, 4, true, "4+1", "4", 0},  {4, 1, 4, false, "4+1", "4", 0}, {0, 0, 4, false, "", "4", 0},
      {0, 0, 4, true, "", "4", 0},     {6, 0, 0, false, "6", "", 0},
  };
  // The symbol is used, and 1 returned, for 4/4, 2/2 and 4/2 without an added number; 3/4 with the
  // flag set falls back to digits. A zero part gives an empty text.
  for (const Cas& c : cas) {
    SignatureMesure s{};
    s.DisplayedTimeSignatureNumerator = static_cast<int16_t>(c.haut);
    s.DisplayedTimeSignatureNumerator2 = static_cast<int16_t>(c.ajout);
    s.DisplayedTimeSignatureDenominator = static_cast<int16_t>(c.bas);
    s.IsAbbreviatedTimeSignature = c.symbole ? 1 : 0;
    // Both start as "x", so a text the call forgot to write would not pass for an empty one.
    char premier[16] = "x", second[16] = "x";
    EXPECT_EQ(TexteChiffrage(&s, premier, second, sizeof premier), c.resultat) << c.haut << "/" << c.bas;
    EXPECT_STREQ(premier, c.premier) << c.haut << "/" << c.bas;
    EXPECT_STREQ(second, c.second) << c.haut << "/" << c.bas;
  }
}

// The strings drawn and the pen where each started.
struct Chaine {
  std::string texte;
  int16_t h, v;
  bool operator==(const Chaine&) const = default;
};
std::vector<Chaine> gChaines;

class DessinChiffrage : public symbolestest::SymbolesFixture {
 protected:
  std::unique_ptr<testsupport::CurrentDrawingPort> port;
  EspacementsEntete esp{};
  void SetUp() override {
    SymbolesFixture::SetUp();
    port = std::make_unique<testsupport::CurrentDrawingPort>(400, 200);
    gChaines.clear();
    RappelsSymbolesPortee r{};
    r.largeurCaractere = [](int16_t) { return 4.0f; };
    r.dessineChaine = [](const char* s) {
      Point p{};
      GetPen(&p);
      gChaines.push_back({s, p.h, p.v});
    };
    InstalleRappelsSymbolesPortee(r);
    GetEspacementsEntete(&esp);
  }
};

TEST_F(DessinChiffrage, NumbersStackOnTheMiddleLineAndEndBeforeTheLimit) {
  SignatureMesure s{};
  s.DisplayedTimeSignatureNumerator = 12;
  s.DisplayedTimeSignatureDenominator = 8;
  const int32_t lead = DocToScreen(esp.timeLead), tail = DocToScreen(esp.timeTail);
  // "12" is 8 wide, "8" is 4: the denominator is centred under it.
  EXPECT_EQ(DessineChiffrageTexte(staff, 100, 50, -9999, &s), 100 + lead + 8 + tail);
  EXPECT_EQ(gChaines, (std::vector<Chaine>{{"12", static_cast<int16_t>(100 + lead), 44},
                                           {"8", static_cast<int16_t>(100 + lead + 2), 57}}));
  gChaines.clear();
  // With a limit of 200 the layout is set from the right: the wider number ends a tail before the
  // limit, and the limit itself is returned. With -9999 above, it runs from the left edge.
  EXPECT_EQ(DessineChiffrageTexte(staff, 100, 50, 200, &s), 200);
  EXPECT_EQ(gChaines.at(0).h, 200 - 8 - tail);
  // The common-time sign is one glyph on the middle line.
  gChaines.clear();
  s.DisplayedTimeSignatureNumerator = s.DisplayedTimeSignatureDenominator = 4;
  s.IsAbbreviatedTimeSignature = 1;
  EXPECT_EQ(DessineChiffrageTexte(staff, 100, 50, -9999, &s), 100 + lead + 4 + tail);
  EXPECT_EQ(gChaines, (std::vector<Chaine>{{"c", static_cast<int16_t>(100 + lead), 50}}));
}

class TempoPortee : public ScoreFixture {};

TEST(AfficheTempo, ShowingMakesTheStaffAndHidingMakesNone) {
  DocumentPartition* doc = CreeDocumentCache();
  ASSERT_NE(doc, nullptr);
  PartitionHandle s = doc->currentScore;
  const int16_t avant = (*s)->staffCount;
  AffichePorteeTempo(doc, false);
  EXPECT_EQ(GetPorteeTempo(s), nullptr);
  EXPECT_EQ((*s)->staffCount, avant);
  AffichePorteeTempo(doc, true);
  PorteeHandle t = GetPorteeTempo(s);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)->shown, 1);
  EXPECT_EQ(doc->fichier.tempoStaffShown, 1);
  AffichePorteeTempo(doc, false);
  // The same handle comes back, so hiding clears the shown flags and leaves the staff in the
  // score.
  EXPECT_EQ(GetPorteeTempo(s), t);
  EXPECT_EQ((*t)->shown, 0);
  EXPECT_EQ(doc->fichier.tempoStaffShown, 0);
  FermeDocumentCache(doc);
}

TEST_F(TempoPortee, OldTempoStaffLosesFlaggedNotesAndNotesUnderMarks) {
  MakeScore(4);
  PorteeHandle notes = AddStaff({{60, 161280}});
  // Quarter notes on the tempo staff; the second was flagged by old files, a mark covers the fourth.
  PorteeHandle tempo = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}, {67, 40320}}, TypePorteeTempo);
  Ev(tempo, 1).velocity = 1;
  const int16_t k = AjouteNuanceAuTemps(score, nullptr, 120960 + 5000, 90.0f);
  ASSERT_GE(k, 0);
  const NuanceRecord& m = reinterpret_cast<NuanceRecord*>(*(*notes)->dynamics)[k];
  EXPECT_EQ(m.Type, 22);
  EXPECT_EQ(m.AreaLeft, 125960);
  EXPECT_EQ(m.AreaRight, 125960 + 40320);
  EXPECT_EQ(m.AreaTop, -32);
  EXPECT_FLOAT_EQ(GetTempoCentiemes(notes, 0), 90.0f);
  // The notes start 40320 apart. The second goes because of its velocity of 1, which is set back
  // to 64; the third, at 80640, lies before the mark and stays. Blanked notes become rests, so the
  // event count holds.
  ConvertitPorteeTempoAncienne(score);
  std::vector<int> hauteurs;
  for (int i = 0; i < (*tempo)->eventCount; ++i) hauteurs.push_back(Ev(tempo, i).pitch);
  // The mark runs from 120960 (rounded down) to 161280: the fourth and fifth notes.
  EXPECT_EQ(hauteurs, (std::vector<int>{60, -1, 64, -1, -1}));
  EXPECT_EQ(Ev(tempo, 1).velocity, 64);
}

}  // namespace
