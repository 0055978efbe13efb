// The curves' values during playback: evaluation at a tick, the value records of the score and
// the staves, the messages of the MIDI curves and the effective value for an output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/SortiePcm.h"
#include "engine/playback/Playback.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/stream/Courbes.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A parameter code from its four characters.
OSType CodeDe(const char* c) {
  return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) | (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

class ValeursCourbes : public ScoreFixture {
 protected:
  PorteeHandle a = nullptr, b = nullptr;
  InstrumentRecord ins{};
  void SetUp() override {
    MakeScore(2);
    a = AddStaff();
    b = AddStaff();
    for (PorteeHandle s : {a, b}) (*s)->fichier.IsPlayed = 1;
    ins.canal = 2;
    (*a)->instrument = &ins;
  }
  void TearDown() override {
    SetEffetsDigitActifs(true);
    for (PorteeHandle s : {a, b}) {
      LibereCourbesPortee(s);
      (*s)->instrument = nullptr;
    }
    ScoreFixture::TearDown();
  }
  // A curve of the code on the staff with these points; its index.
  int32_t Courbe(PorteeHandle s, const char* code, std::vector<PointCourbe> pts, bool discret = false) {
    const int32_t i = GetOuCreeCourbe(s, CodeDe(code));
    ParamEffetRecord& c = R(s, i);
    c.IsDiscrete = discret;
    IxelDisposeHandle(c.points);
    c.points = nullptr;
    if (!pts.empty()) {
      Handle h = IxelNewHandleClear(static_cast<int32_t>(pts.size() * sizeof(PointCourbe)), FourCC("dcor"));
      std::memcpy(*h, pts.data(), pts.size() * sizeof(PointCourbe));
      R(s, i).points = h;
    }
    R(s, i).NumberOfValues = static_cast<int32_t>(pts.size());
    return i;
  }
  static ParamEffetRecord& R(PorteeHandle s, int32_t i) {
    return reinterpret_cast<ParamEffetRecord*>(*(*s)->effectCurves)[i];
  }
  std::vector<uint8_t> Message(PorteeHandle s) {
    const ValeursEffets& r = (*s)->valeursEffets;
    return std::vector<uint8_t>(r.midi, r.midi + (r.present ? r.longueurMidi : 0));
  }
};

constexpr int16_t kRien = -32768;

TEST_F(ValeursCourbes, ACurveGivesItsValueBetweenItsPoints) {
  const struct {
    const char* cas;
    std::vector<PointCourbe> points;
    bool discret;
    int16_t fixe;
    int32_t tick;
    int16_t attendu;  // kRien: no value
  } cas[] = {
      {"linear, between", {{0, 0, 0}, {100, 10, 0}}, false, kRien, 55, 5},
      {"linear, at the first point", {{0, 0, 0}, {100, 10, 0}}, false, kRien, 0, kRien},
      {"linear, past the last", {{0, 0, 0}, {100, 10, 0}}, false, kRien, 101, kRien},
      {"linear, falling", {{0, 10, 0}, {100, 0, 0}}, false, kRien, 55, 4},
      {"step, between", {{0, 0, 0}, {100, 10, 0}}, true, kRien, 55, 0},
      {"step, past the last", {{0, 0, 0}, {100, 10, 0}}, true, kRien, 500, 10},
      {"linear, a break after the first", {{0, 0, 1}, {100, 10, 0}}, false, kRien, 55, kRien},
      {"step, a break is ignored", {{0, 0, 1}, {100, 10, 0}}, true, kRien, 55, 0},
      {"fixed value, before every point", {{50, 1, 0}, {100, 10, 0}}, false, 7, 0, 7},
      {"fixed value, no point", {}, false, 7, 1000, 7},
  };
  for (const auto& c : cas) {
    const int32_t i = Courbe(a, "Volu", c.points, c.discret);
    R(a, i).valeurFixe = c.fixe;
    int16_t v = 0;
    const bool donne = ValeurCourbe(a, i, c.tick, &v);
    EXPECT_EQ(donne, c.attendu != kRien) << c.cas;
    if (donne) {
      EXPECT_EQ(v, c.attendu) << c.cas;
    }
  }
  // A curve with only a fixed value and no point gives nothing to the records.
  CalculeEffets(score, 1000);
  EXPECT_EQ(GetValeurEffet(&(*a)->valeursEffets, FourCC("Volu")), kRien);
  R(a, 0).valeurFixe = kRien;
  R(a, 0).desactive = 1;
  Courbe(a, "Volu", {{0, 0, 0}, {100, 10, 0}});
  EXPECT_FALSE(ValeurCourbe(a, 0, 55, nullptr)) << "a disabled curve";
}

TEST_F(ValeursCourbes, TheTemplateBuildsWholeMessagesOnlyWhenTheValueChanges) {
  const int32_t i = Courbe(a, "Mid1", {{0, 8192, 0}, {1000, 8192, 0}});
  std::snprintf(R(a, i).MidiCommand, sizeof R(a, i).MidiCommand, "%s", "Bn07mm");
  ReinitMessagesCourbes(score);
  CalculeEffets(score, 10);
  EXPECT_EQ(Message(a), (std::vector<uint8_t>{0xB2, 0x07, 0x40}));
  CalculeEffets(score, 20);
  EXPECT_EQ(Message(a), std::vector<uint8_t>{}) << "an unchanged value sends nothing";
  ReinitMessagesCourbes(score);
  CalculeEffets(score, 30);
  EXPECT_EQ(Message(a), (std::vector<uint8_t>{0xB2, 0x07, 0x40}));
  // Without a channel the nibble is left out and the odd nibble becomes a zero byte.
  ins.canal = -1;
  ReinitMessagesCourbes(score);
  CalculeEffets(score, 40);
  EXPECT_EQ(Message(a), (std::vector<uint8_t>{0xB0, 0x74, 0x00}));
}

TEST_F(ValeursCourbes, ATemplateThatMakesNoWholeMessageSendsNothing) {
  const struct {
    const char* modele;
    std::vector<uint8_t> attendu;
  } cas[] = {
      {"Bn07mm", {0xB2, 0x07, 0x40}},
      {"Cnmm", {0xC2, 0x40}},            // a program change takes one data byte
      {"F07F7F", {}},                     // a system message
      {"Bn", {}},                         // a status alone
      {"Bn 87 mm", {}},                   // a data byte of 128 or more
      {"9n 3C 40 8n 3C 00", {0x92, 0x3C, 0x40, 0x82, 0x3C, 0x00}},
      {"", {}},
  };
  const int32_t i = Courbe(a, "Mid2", {{0, 8192, 0}, {1000, 8192, 0}});
  for (const auto& c : cas) {
    std::snprintf(R(a, i).MidiCommand, sizeof R(a, i).MidiCommand, "%s", c.modele);
    ReinitMessagesCourbes(score);
    CalculeEffets(score, 10);
    EXPECT_EQ(Message(a), c.attendu) << c.modele;
    EXPECT_STREQ(R(a, i).MidiCommand, c.modele) << "the template is kept as read";
  }
}

TEST_F(ValeursCourbes, TheEffectiveValueOfAParameter) {
  Courbe(a, "Volu", {{0, 150, 0}, {100, 150, 0}});
  Courbe(a, "Ster", {{0, 100, 0}, {100, 100, 0}});
  Courbe(a, "Freq", {{0, 100, 0}, {100, 100, 0}});
  Courbe(b, "Volu", {{0, 50, 0}, {100, 50, 0}});
  Courbe(b, "Ster", {{0, -200, 0}, {100, -200, 0}});
  Courbe(b, "Freq", {{0, -50, 0}, {100, -50, 0}});
  CalculeEffets(score, 50);
  const struct {
    PorteeHandle staff;
    const char* code;
    int16_t donne, attendu;
  } cas[] = {
      {a, "Volu", 100, 150}, {b, "Volu", kRien, 50},  {a, "Ster", 64, 127}, {b, "Ster", 64, 0},
      {a, "Freq", 0, 256},   {b, "Freq", kRien, -128}, {a, "Revp", 33, 33},  {b, "Mid1", 12, 12},
  };
  for (const auto& c : cas)
    EXPECT_EQ(ValeurEffet(score, c.staff, CodeDe(c.code), c.donne), c.attendu) << c.code << " " << c.donne;
  EXPECT_EQ(ValeurEffet(nullptr, nullptr, FourCC("Volu"), 9), 9);
}

// The effect switch off: the audio curves give nothing, the MIDI curves still send; a
// score-level curve serves every staff without its own value.
TEST_F(ValeursCourbes, TheSwitchAndTheScoreLevelCurves) {
  const int32_t g = Courbe(a, "Revp", {{0, 40, 0}, {100, 40, 0}});
  R(a, g).IsGlobal = 1;
  Courbe(b, "Revp", {{0, 10, 0}, {100, 10, 0}});
  Courbe(a, "Ovep", {{0, 5, 0}, {100, 5, 0}});
  const int32_t m = Courbe(a, "Mid3", {{0, 100, 0}, {100, 100, 0}});
  std::snprintf(R(a, m).MidiCommand, sizeof R(a, m).MidiCommand, "%s", "Bn01ll");
  PorteeHandle c = AddStaff();
  (*c)->fichier.IsPlayed = 1;
  CalculeEffets(score, 50);
  EXPECT_EQ(ValeurEffet(score, c, FourCC("Revp"), kRien), 40);
  EXPECT_EQ(ValeurEffet(score, b, FourCC("Revp"), kRien), 10) << "its own value first";
  EXPECT_EQ(ValeurEffet(score, c, FourCC("Ovep"), kRien), kRien) << "a staff's curve is its own";
  // The output settings' "FX" switch (as Digit.cfg sets it) turns the effects off.
  GetReglagesDigit()->FX = 0;
  EXPECT_FALSE(IsEffetsDigitActifs());
  ReinitMessagesCourbes(score);
  CalculeEffets(score, 60);
  for (PorteeHandle s : {a, b, c}) EXPECT_EQ(ValeurEffet(score, s, FourCC("Revp"), kRien), kRien);
  EXPECT_EQ(Message(a), (std::vector<uint8_t>{0xB2, 0x01, 0x64}));
}

// A control position (a mixer's 0..1000) and a curve's value, both ways: around the
// instrument's pan and volume for 'Ster' and 'Volu', across the curve's range for the others;
// a recorded value is the curve's point and its live value until the live values are cleared.
TEST_F(ValeursCourbes, ControlPositionsBecomeCurveValuesAndLiveValues) {
  InstrumentRecord instruments[2]{};
  instruments[1].IsVolume = 1;
  instruments[1].Volume = 64;
  instruments[1].IsPanning = 1;
  instruments[1].Panning = 96;
  (*score)->instruments = instruments;
  (*score)->instrumentCount = 2;
  (*a)->instrumentIndex = 0;
  (*b)->instrumentIndex = 1;
  const struct {
    PorteeHandle staff;
    const char* code;
    int16_t position, valeur;
  } poses[] = {
      {a, "Volu", 500, 50},  {b, "Volu", 500, 99},  {a, "Volu", 1000, 100}, {a, "Ster", 0, -100},
      {a, "Ster", 500, 0},   {a, "Ster", 1000, 100}, {b, "Ster", 500, -50},  {a, "Equg", 250, -600},
  };
  for (const auto& c : poses) {
    LibereCourbesPortee(c.staff);
    const int32_t n = GetOuCreeCourbe(c.staff, CodeDe(c.code));
    if (std::string(c.code) == "Equg") {
      R(c.staff, n).MinValue = -1000;
      R(c.staff, n).MaxValue = 600;
    }
    PoseValeurControleParametre(c.staff, CodeDe(c.code), 480, c.position);
    int16_t v = 0;
    ASSERT_TRUE(ValeurCourbe(c.staff, n, 480, &v)) << c.code << " " << c.position;
    EXPECT_EQ(v, c.valeur) << c.code << " " << c.position;
    EXPECT_EQ(R(c.staff, n).valeurFixe, c.valeur) << "the live value";
    ASSERT_EQ(R(c.staff, n).NumberOfValues, 1);
    EXPECT_EQ(reinterpret_cast<const PointCourbe*>(*R(c.staff, n).points)[0].valeur, c.valeur);
  }
  // A value past a narrowed range widens it as far as the code's defaults.
  LibereCourbesPortee(a);
  const int32_t n = GetOuCreeCourbe(a, FourCC("Volu"));
  R(a, n).MinValue = 20;
  R(a, n).MaxValue = 80;
  PoseValeurControleParametre(a, FourCC("Volu"), 0, 1000);
  PoseValeurControleParametre(a, FourCC("Volu"), 960, 0);
  EXPECT_EQ(R(a, n).MaxValue, 200);
  EXPECT_EQ(R(a, n).MinValue, 0);
  // The live value holds at every time; cleared, the points speak.
  int16_t v = 0;
  ASSERT_TRUE(ValeurCourbe(a, n, 100, &v));
  EXPECT_EQ(v, 0);
  ReinitValeursLive(score);
  EXPECT_EQ(R(a, n).valeurFixe, kRien);
  ASSERT_TRUE(ValeurCourbe(a, n, 480, &v));
  EXPECT_EQ(v, 50) << "halfway between 100 at 0 and 0 at 960";

  // Back to control positions: with no value at playback, the mix values.
  LibereCourbesPortee(a);
  LibereCourbesPortee(b);
  const struct {
    PorteeHandle staff;
    const char* code;
    int16_t reglage, position;  // reglage: the staff's value at the last step (kRien none)
  } lues[] = {
      {a, "Volu", kRien, 1000}, {b, "Volu", kRien, 503}, {a, "Ster", kRien, 503}, {b, "Ster", kRien, 755},
      {a, "Revp", kRien, kRien}, {b, "Volu", 50, 251},   {b, "Volu", -10, 0},     {a, "Ster", 50, 755},
      {a, "Ster", 200, 1000},   {a, "Ster", -200, 0},    {a, "Revp", 33, 33},
  };
  for (const auto& c : lues) {
    InitValeursEffets(&(*c.staff)->valeursEffets);
    if (c.reglage != kRien) {
      SetValeurEffet(&(*c.staff)->valeursEffets, CodeDe(c.code), c.reglage);
      (*c.staff)->valeursEffets.present = 1;
    }
    EXPECT_EQ(GetParamEffet(c.staff, CodeDe(c.code)), c.position) << c.code << " " << c.reglage;
  }
  // A curve of the code scales the value to its range.
  const int32_t e = GetOuCreeCourbe(a, FourCC("Revp"));
  R(a, e).MinValue = 0;
  R(a, e).MaxValue = 66;
  EXPECT_EQ(GetParamEffet(a, FourCC("Revp")), 500);
  InitValeursEffets(&(*a)->valeursEffets);
  InitValeursEffets(&(*b)->valeursEffets);
  (*score)->instruments = nullptr;
  (*score)->instrumentCount = 0;
}

}  // namespace
