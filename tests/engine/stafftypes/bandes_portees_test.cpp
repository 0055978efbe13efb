#include "engine/stafftypes/BandesPortees.h"

#include "engine/layout/PageLayout.h"
#include "engine/score/Tablature.h"
#include "support/ScoreFixture.h"

namespace {

class Bandes : public ScoreFixture {
 protected:
  PorteeHandle Staff(int32_t kind) {
    if (score == nullptr) MakeScore(1);
    PorteeHandle s = AddStaff({}, kind);
    (*s)->layoutValues[1] = 6.0f;  // line spacing at 100 %
    return s;
  }
  void SetUp() override { SetZoomResolution(72); }
};

TEST_F(Bandes, DefaultsOfAPlainStaff) {
  PorteeHandle s = Staff(TypePorteeNotation);
  EXPECT_EQ(InitMiseEnPagePortee(s), 0);
  EXPECT_EQ((*s)->staffHeight, 72);
  EXPECT_EQ((*s)->baseLine, 49);                 // 10 spacings less 11 points
  EXPECT_EQ((*s)->fichier.ChordYPosition, 9);    // 6 spacings and 4 points above it
  EXPECT_EQ((*s)->fichier.LyricsYPosition, 61);  // 2 spacings below it
  EXPECT_EQ((*s)->formesBande.ligneBaseEcran, 49);
  // The staff stands in the middle of any height above the default.
  (*s)->lyricsFlag = 1;
  (*s)->lignesTexte[0].hauteurLigne = 10;
  (*s)->lignesTexte[0].nbLignes = 1;
  InitMiseEnPagePortee(s);
  EXPECT_EQ((*s)->staffHeight, 112);
  EXPECT_EQ((*s)->baseLine, 49);
}

TEST_F(Bandes, MinimumHeightByKindAndContents) {
  struct Cas {
    int32_t kind;
    int16_t base;
    int16_t minimum;
  };
  for (const Cas& c : {Cas{TypePorteeNotation, 40, 44}, Cas{TypePorteeBatterie, 40, 42}, Cas{TypePorteeType3, 40, 24},
                       Cas{TypePorteeTempo, 0, 32}, Cas{TypePorteeAudio, 40, 2}, Cas{TypePorteePianoRoll, 40, 16}}) {
    SCOPED_TRACE(c.kind);
    PorteeHandle s = Staff(c.kind);
    (*s)->baseLine = c.base;
    (*s)->staffHeight = 0;
    EXPECT_EQ(AjusteHauteurPortee(s), 1);
    EXPECT_EQ((*s)->staffHeight, c.minimum);
    EXPECT_EQ(AjusteHauteurPortee(s), 0);
  }
  // Lyrics below the band raise it; turning them off never lowers it.
  PorteeHandle s = Staff(TypePorteeNotation);
  (*s)->baseLine = 40;
  (*s)->staffHeight = 50;
  (*s)->fichier.LyricsYPosition = 100;
  (*s)->lignesTexte[0].hauteurLigne = 20;
  (*s)->lignesTexte[0].nbLignes = 1;
  (*s)->lyricsFlag = 1;
  EXPECT_EQ(AjusteHauteurPortee(s), 1);
  EXPECT_EQ((*s)->staffHeight, 120);
  (*s)->lyricsFlag = 0;
  EXPECT_EQ(AjusteHauteurPortee(s), 0);
  EXPECT_EQ((*s)->staffHeight, 120);
  // Chord lines and bar numbers count too.
  (*s)->fichier.IsChord = 1;
  (*s)->fichier.ChordYPosition = 110;
  (*s)->lignesTexte[1].hauteurLigne = 12;
  (*s)->lignesTexte[1].nbLignes = 2;
  EXPECT_EQ(AjusteHauteurPortee(s), 1);
  EXPECT_EQ((*s)->staffHeight, 134);
  (*s)->barNumbering.type = 1;
  (*s)->barNumbering.yPosition = 130;
  (*s)->barNumbering.style.size = 10;
  AjusteHauteurPortee(s);
  EXPECT_EQ((*s)->staffHeight, 140);
}

TEST_F(Bandes, SettersConvertScreenUnits) {
  PorteeHandle s = Staff(TypePorteeNotation);
  SetZoomResolution(144);
  SetLigneBasePortee(s, 100);
  EXPECT_EQ((*s)->baseLine, 50);
  EXPECT_EQ((*s)->formesBande.ligneBaseEcran, 100);
  SetLigneBasePortee(s, -8);
  EXPECT_EQ((*s)->baseLine, 0);
  SetHauteurPortee(s, -1);
  EXPECT_EQ((*s)->staffHeight, 4);  // raised to the base line + 4
  // The lyric setter converts at the score's own zoom, then puts the zoom back.
  SetYParoles(s, 72);
  EXPECT_EQ((*s)->fichier.LyricsYPosition, 72);
  EXPECT_EQ(GetZoomResolution(), 144);
  // A chord line that would stand above the band's top goes 4 points below it.
  SetZoomResolution(72);
  (*s)->baseLine = 10;
  AjusteYLigneAccords(s);
  EXPECT_EQ((*s)->fichier.ChordYPosition, 4);
}

// Diagrams drawn with the chord names get their room: above the names the staff, its lyrics
// and the band move down by what is missing; below them the line rises first, and only what
// the band's top cannot give moves the staff. With the room there nothing moves.
TEST_F(Bandes, TheChordLineMakesRoomForItsDiagrams) {
  struct Cas {
    int16_t dessus, dessous;
    int16_t base, accords, paroles, hauteur;
  } cas[] = {
      {0, 0, 49, 9, 61, 72},       // no diagrams
      {9, 0, 49, 9, 61, 72},       // the room is there
      {50, 0, 90, 50, 102, 113},   // above: 41 points missing
      {0, 5, 49, 4, 61, 72},       // below: the line rises 5 points, the top still clear
      {0, 52, 94, 2, 106, 117},    // below: rises to 2 points under the top (0 would hang the names
                                   // from the frame's bottom), the staff moves down 45
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.dessus << " " << c.dessous);
    PorteeHandle s = Staff(TypePorteeNotation);
    (*s)->lyricsFlag = 1;
    InitMiseEnPagePortee(s);
    (*s)->lignesTexte[0].hauteurLigne = 0;
    (*s)->lignesTexte[1].hauteurLigne = 16;
    (*s)->lignesTexte[1].nbLignes = 1;
    (*s)->staffHeight = 72;
    FaitPlaceLigneAccords(s, c.dessus, c.dessous);
    EXPECT_EQ((*s)->baseLine, c.base);
    EXPECT_EQ((*s)->fichier.ChordYPosition, c.accords);
    EXPECT_EQ((*s)->fichier.LyricsYPosition, c.paroles);
    EXPECT_EQ((*s)->staffHeight, c.hauteur);
    EXPECT_EQ((*s)->formesBande.ligneBaseEcran, c.base);
    EXPECT_EQ((*s)->formesBande.yAccordsEcran, c.accords);
    // A second call finds its room.
    FaitPlaceLigneAccords(s, c.dessus, c.dessous);
    EXPECT_EQ((*s)->baseLine, c.base);
  }
}

TEST_F(Bandes, TablatureOffset) {
  PorteeHandle s = Staff(TypePorteeNotation);
  SetMargePortee(s, 30);  // no tablature: nothing changes
  EXPECT_EQ((*s)->partRecord, nullptr);
  (*s)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  ASSERT_NE((*s)->partRecord, nullptr);
  SetZoomResolution(144);
  SetMargePortee(s, 60);
  auto** tab = reinterpret_cast<TablatureRecord**>((*s)->partRecord);
  EXPECT_EQ((*tab)->extraSpace, 30);
  EXPECT_EQ((*tab)->screenExtra, 60);
  SetMargePortee(s, -5);
  EXPECT_EQ((*tab)->extraSpace, 0);
  // The band reaches below the tablature.
  SetZoomResolution(72);
  (*s)->baseLine = 40;
  (*s)->staffHeight = 10;
  SetMargePortee(s, 80);
  AjusteHauteurPortee(s);
  EXPECT_EQ((*s)->staffHeight, 80);
  IxelDisposeHandle((*s)->partRecord);
  (*s)->partRecord = nullptr;
}

}  // namespace
