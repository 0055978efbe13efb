// Inline rhythms of texts: the reading of "$(...)" contents into events and their drawing.
#include "engine/text/RythmesTexte.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/EvenementRecord.h"
#include "engine/text/DessinTextes.h"
#include "tests/engine/stafftypes/SymbolesFixture.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using symbolestest::Codes;

// Holds a parsed rhythm with its events copied into ev. Lit disposes of the event handle after
// copying, so r.evenements must not be read from here; the plain fields of r remain usable.
struct Lu {
  RythmeTexte r;
  std::vector<EvenementRecord> ev;
};

Lu Lit(const char* text, float scale = 1.0f) {
  Lu l;
  EXPECT_TRUE(AnalyseRythmeTexte(text, scale, &l.r)) << text;
  for (int32_t i = 0; i < l.r.nombre; ++i) l.ev.push_back(reinterpret_cast<EvenementRecord*>(*l.r.evenements)[i]);
  IxelDisposeHandle(l.r.evenements);
  return l;
}

std::vector<int32_t> Durees(const Lu& l) {
  std::vector<int32_t> d;
  for (const EvenementRecord& e : l.ev) d.push_back(e.duration);
  return d;
}

uint8_t Affichage(const EvenementRecord& e) { return e.rest[champs_evenement::kTupletDrapeaux]; }

TEST(RythmesTexteAnalyse, NoteValuesDotsAndTuplets) {
  struct Cas {
    const char* text;
    std::vector<int32_t> durees;
  };
  // A quarter is 40320 ticks. One dot gives 60480 and two give 70560. "8:3" puts 3 in the time of
  // 2, so 20160 * 2 / 3 = 13440, while "8:3:4" gives 20160 * 4 / 3 = 26880. "8:40" becomes 15 in
  // the time of 2, or 2688. Numbers that name no note value, such as 3 and 44, read as a quarter.
  const Cas cas[] = {
      {"4. 8", {60480, 20160}},
      {"8:3 8:3 8:3", {13440, 13440, 13440}},
      {"8:3:4", {26880}},
      {"0+1 2 16 3", {322560, 161280, 80640, 10080, 40320}},
      {"4..", {70560}},
      {"8:40", {2688}},  // more than 15 notes count as 15
      {"8:0", {20160}},  // 0 notes: no tuplet
      {"44 4 ", {40320, 40320}},
      {"", {}},
      {"   ", {}},
  };
  for (const Cas& c : cas) EXPECT_EQ(Durees(Lit(c.text)), c.durees) << c.text;

  const Lu triolet = Lit("8:3");
  // The low four bits hold the number of notes and the high four the number they replace, so 3 for
  // 2 is 0x23. Fifteen is the largest count that fits. A plain note has 17, or 0x11, one for one.
  EXPECT_EQ(triolet.ev[0].ratio, 0x23);
  EXPECT_EQ(Affichage(triolet.ev[0]), 0x02);
  const Lu explicite = Lit("8:3:4");
  EXPECT_EQ(explicite.ev[0].ratio, 0x43);
  EXPECT_EQ(Affichage(explicite.ev[0]), 0x03);
  EXPECT_EQ(Lit("8:3:0").ev[0].ratio, 0x23);  // a second number of 0 means 2
  EXPECT_EQ(Lit("4").ev[0].ratio, 17);
}

TEST(RythmesTexteAnalyse, BeamsTiesRestsAndAccidentals) {
  const Lu beam = Lit("[8 8]");
  ASSERT_EQ(beam.ev.size(), 2u);
  EXPECT_TRUE(beam.ev[0].flags & EvtLigature);
  // The flag joins an event to the next one, so the last event of the beam does not carry it.
  EXPECT_FALSE(beam.ev[1].flags & EvtLigature);
  EXPECT_EQ(beam.ev[0].objectSlot, -1);

  const Lu tie = Lit("[8_8]");
  ASSERT_EQ(tie.ev.size(), 2u);
  // The slot of a tied event is the index of the event it is tied to, and -1 means no tie. The
  // underscore also separates the two values without ending the beam.
  EXPECT_EQ(tie.ev[0].objectSlot, 1);
  EXPECT_EQ(tie.ev[1].objectSlot, -1);
  EXPECT_TRUE(tie.ev[0].flags & EvtLigature);

  const Lu barre = Lit("[8/8]");
  // The slash marks only the event before it.
  EXPECT_EQ(Affichage(barre.ev[0]) & 0x10, 0x10);
  EXPECT_EQ(Affichage(barre.ev[1]) & 0x10, 0);

  const Lu rest = Lit("4R 8");
  EXPECT_EQ(rest.ev[0].pitch, HauteurSilence);
  EXPECT_EQ(rest.ev[1].pitch, 60);

  struct Alteration {
    const char* text;
    int8_t code;
  };
  // Code 2 stands for no accidental, so a zero here is a natural and not an empty field.
  for (const Alteration& a : {Alteration{"n4", 0}, {"#4", 1}, {"b4", 3}, {"x4", 4}, {"d4", 5}, {"4", 2}})
    EXPECT_EQ(Lit(a.text).ev.at(0).notation, a.code) << a.text;
}

TEST(RythmesTexteAnalyse, CarriedStateSizeColourShiftAndLetters) {
  // The size is 75 unless an "S" sets it, and the scale multiplies it: 75 * 2 = 150.
  EXPECT_EQ(Lit("S3").r.taille, 150);
  EXPECT_EQ(Lit("").r.taille, 75);
  EXPECT_EQ(Lit("", 2.0f).r.taille, 150);
  const Lu l = Lit("4 S2L3Hc 8 8");
  ASSERT_EQ(l.ev.size(), 3u);
  // Each event stores the size in force when it was read, so the first keeps 75 although "S2"
  // follows it.
  EXPECT_EQ(l.ev[0].volume, 75);
  EXPECT_EQ(l.ev[1].volume, 100);
  EXPECT_EQ(l.ev[2].volume, 100);  // the state carries over
  EXPECT_EQ(l.ev[2].shift, 3);
  EXPECT_EQ(l.ev[2].style, 2);
  // The shift takes one digit only: "-24" is a shift of -2, and the 4 is left as the note value.
  EXPECT_EQ(Lit("-24").ev[0].shift, -2);
  EXPECT_EQ(Lit("G2W3 4").r.g, 5);
  EXPECT_EQ(Lit("G2W3 4").r.w, 7);
  EXPECT_TRUE(Lit("B4").r.b);

  const RGBColor rouge{0xFF00, 0, 0};
  const Lu c = Lit("CFF0000 4");
  EXPECT_EQ(c.r.couleur, RGBToIndex(&rouge));
  EXPECT_EQ(GetCouleurEvenement(c.ev.at(0)), RGBToIndex(&rouge));
  // With fewer than seven characters left the "C" is ignored: the digits are a note value.
  const Lu court = Lit("C12345");
  EXPECT_EQ(court.r.couleur, 0);
  // The digits 12345 name no note value and read as one quarter.
  EXPECT_EQ(Durees(court), std::vector<int32_t>{40320});
}

class RythmesTexteDessin : public symbolestest::SymbolesFixture {};

TEST_F(RythmesTexteDessin, AnAccidentalAloneIsOneSignAndNoWidth) {
  testsupport::CurrentDrawingPort port(300, 100);
  struct Cas {
    const char* text;
    int16_t code;
  };
  for (const Cas& c : {Cas{"#", 35}, {"n", 110}, {"b", 98}, {"x", 220}, {"d", 186}}) {
    // The fixture's trace lists are global and keep growing, so they are emptied before each
    // drawing whose codes are checked.
    symbolestest::gTraces.clear();
    MoveTo(40, 50);
    EXPECT_EQ(DessineRythmeTexte(c.text, 1.0f), 0) << c.text;
    ASSERT_EQ(Codes(), std::vector<int16_t>{c.code}) << c.text;
    // The double flat starts one point left of the pen.
    EXPECT_EQ(symbolestest::gTraces[0].h, c.code == 186 ? 40 - DocToScreen(1) : 40) << c.text;
  }
  symbolestest::gTailles.clear();
  MoveTo(40, 50);
  DessineRythmeTexte("S3#", 1.0f);
  // A size of 150 at 72 out of 100 is requested as 108.
  EXPECT_EQ(symbolestest::gTailles.back(), 150 * 72 / 100);
  symbolestest::gTraces.clear();
  EXPECT_EQ(DessineRythmeTexte("", 1.0f), 0);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(RythmesTexteDessin, ARhythmGivesItsWidthAndTheVerticalMove) {
  testsupport::CurrentDrawingPort port(300, 100);
  MoveTo(10, 50);
  const int32_t w = DessineRythmeTexte("4. 8", 1.0f);
  Point pen{};
  GetPen(&pen);
  EXPECT_GT(w, 0);
  // The returned width is also the distance the pen moved, so whatever is drawn next can start at
  // the pen.
  EXPECT_EQ(pen.h, 10 + w);

  symbolestest::gTraces.clear();
  MoveTo(10, 50);
  const int32_t noire = DessineRythmeTexte("4", 1.0f);
  // Stops the test here if nothing was drawn, because the next line reads the first trace.
  ASSERT_FALSE(symbolestest::gTraces.empty());
  const int16_t v = symbolestest::gTraces[0].v;
  symbolestest::gTraces.clear();
  MoveTo(10, 50);
  // The last "V" number counts in the width whatever its sign.
  EXPECT_EQ(DessineRythmeTexte("V5 4", 1.0f), noire + 5);
  ASSERT_FALSE(symbolestest::gTraces.empty());
  // A positive "V" moves the signs down, as v grows downwards.
  EXPECT_EQ(symbolestest::gTraces[0].v, v + DocToScreen(5));
  MoveTo(10, 50);
  EXPECT_EQ(DessineRythmeTexte("V-5 4", 1.0f), noire + 5);
}

TEST_F(RythmesTexteDessin, TextsDrawTheirInlineNotation) {
  testsupport::CurrentDrawingPort port(300, 100);
  SetZoomResolution(72);
  TextStyleRecord st{};
  st.size = 12;
  Rect r{10, 10, 40, 300};
  // The second rhythm has no closing bracket, so the text ends inside it. The first code must be
  // 35, the sharp, which shows that the letter "a" before it leaves no trace.
  const char* t = "a$(#)b$(4 8";
  int16_t h = 0;
  symbolestest::gTraces.clear();
  DrawTextInRect(&st, t, static_cast<int32_t>(std::strlen(t)), &r, &h, nullptr, 1.0f, nullptr);
  const std::vector<int16_t> codes = Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes[0], 35);
}

}  // namespace
