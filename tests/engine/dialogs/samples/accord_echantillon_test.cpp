// The sample tuning dialog: its pitch views, the note texts with hundredths, the detection and
// the resampling that follows a confirmation.
#include "engine/dialogs/samples/AccordEchantillon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Builds a mono 16-bit sample in a new handle: the header, then n sine values of peak 12000. The
// note is only a label, so a test can store a tone that sounds at another pitch. The caller
// disposes of the handle.
Handle SinusAccord(double hz, int32_t rate, int32_t n, int8_t note) {
  Handle h = IxelNewHandleClear(kTailleEnteteEchantillon + 2 * n, FourCC("test"));
  EnteteEchantillon e{};
  e.bits = 16;
  e.rate = CodeFrequenceEchantillon(rate);
  e.octetA = note;
  e.valeurs[0] = 100;
  // Two values share this field: 7 in the top byte and 1000 in the low 24 bits. Resampling has to
  // scale the low part without touching the top one.
  e.valeurs[1] = static_cast<int32_t>((7u << 24) | 1000u);
  e.valeurs[2] = n;
  std::memcpy(*h, &e, sizeof e);
  for (int32_t i = 0; i < n; ++i) {
    const int16_t v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate));
    std::memcpy(*h + kTailleEnteteEchantillon + 2 * i, &v, 2);
  }
  return h;
}

// Returns a copy, so it must be called again after a resampling to see the new header.
EnteteEchantillon EnteteAccord(Handle h) {
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  return e;
}

TEST(AccordEchantillon, NoteTextsKeepTheirHundredths) {
  char la[16] = {};
  // The expected texts are built on the name NomDeNote gives, so they hold whatever its spelling.
  NomDeNote(69, 2, -1, la);
  const std::string texte = std::string(la) + "+25";
  const float k = ParseNoteCentiemes(texte.c_str());
  // Parsing lands half a hundredth further from the note than the digits typed: +25 gives 69 +
  // 0.25 + 0.005, and -7 gives 69 - 0.07 - 0.005. Formatting must print the same digits again.
  EXPECT_NEAR(k, 69.255, 1e-4);
  EXPECT_EQ(TexteNoteCentiemes(k), std::string(la) + "+25%");
  EXPECT_NEAR(ParseNoteCentiemes((std::string(la) + "-7%").c_str()), 69 - 0.075, 1e-4);
  EXPECT_EQ(TexteNoteCentiemes(69 - 0.075), std::string(la) + "-7%");
  EXPECT_EQ(TexteNoteCentiemes(69), std::string(la));
  EXPECT_EQ(TexteNoteCentiemes(-1), "");
  // A sign without digits counts as zero hundredths, which leaves only the half: 69.005.
  EXPECT_NEAR(ParseNoteCentiemes((std::string(la) + "+").c_str()), 69.005, 1e-4);
  EXPECT_NEAR(FrequenceDeNote(69), 440.0, 1e-6);
  EXPECT_NEAR(NoteDeFrequence(440.0), 69.0, 1e-6);
  // A detection an octave low is brought up to the recorded note's register.
  EXPECT_DOUBLE_EQ(FrequenceProposee(220, 440), 440);
  // Multiples other than octaves count too: 3 x 145 = 435 is nearer to 440 than 290 or 580. A
  // frequency already above the recorded one stays, and 0 falls back to the recorded one.
  EXPECT_DOUBLE_EQ(FrequenceProposee(145, 440), 435);
  EXPECT_DOUBLE_EQ(FrequenceProposee(500, 440), 500);
  EXPECT_DOUBLE_EQ(FrequenceProposee(0, 440), 440);
}

TEST(AccordEchantillon, DetectionAndResampling) {
  Handle h = SinusAccord(441, 44100, 20000, 69);
  EXPECT_NEAR(FrequenceEchantillon(h, 0, 20000), 441.0, 0.5);
  // Too short to measure.
  Handle court = SinusAccord(441, 44100, 1000, 69);
  EXPECT_EQ(FrequenceEchantillon(court, 0, 1000), 0);
  // Sounding at 880 for a recorded 440: twice as long, the loop scaled, its fraction kept.
  ASSERT_TRUE(ReechantillonneAccord(h, 880, 440));
  const EnteteEchantillon e = EnteteAccord(h);
  EXPECT_EQ(e.valeurs[2], 40000);
  EXPECT_EQ(e.valeurs[0], 200);
  EXPECT_EQ(static_cast<uint32_t>(e.valeurs[1]), (7u << 24) | 2000u);
  // 40000 values of 2 bytes make 80000, and the resampled handle holds 2 bytes more after them.
  EXPECT_EQ(IxelGetHandleSize(h), kTailleEnteteEchantillon + 80000 + 2);
  // Twice the values at the same rate halve the measured pitch, from 441 to 220.5.
  EXPECT_NEAR(FrequenceEchantillon(h, 0, 40000), 220.5, 0.5);
  // A zero frequency leaves the sample.
  EXPECT_FALSE(ReechantillonneAccord(h, 0, 440));
  EXPECT_EQ(EnteteAccord(h).valeurs[2], 40000);
  IxelDisposeHandle(h);
  IxelDisposeHandle(court);
}

// Filled by the script steps while the dialog is open and checked after it returns.
struct LuAccord {
  float periode = 0, frequence = 0, periodeDetectee = 0, frequenceDetectee = 0;
};

TEST(AccordEchantillon, TheDialogShowsBothPitchesAndResamplesOnConfirmation) {
  RessourcesApplication res;
  // Sounds at 220 Hz but is labelled note 69, so detected and recorded pitch differ by an octave.
  Handle h = SinusAccord(220, 44100, 20000, 69);
  LuAccord lu;
  testsupport::ScriptDialogue s;
  s.pas = {{2, [&](DialogPtr d) {
              lu.periode = GetFloatTexteItem(d, 5);
              lu.frequence = GetFloatTexteItem(d, 7);
              lu.periodeDetectee = GetFloatTexteItem(d, 4);
              lu.frequenceDetectee = GetFloatTexteItem(d, 6);
            }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_FALSE(DialogueAccordEchantillon(h, 0, 20000));
  // Periods are in samples: 44100 / 440 = 100.227.
  EXPECT_NEAR(lu.periode, 100.227, 0.001);
  EXPECT_NEAR(lu.frequence, 440, 0.001);
  // 220 Hz found, proposed as 440.
  EXPECT_NEAR(lu.frequenceDetectee, 440, 1.0);
  EXPECT_NEAR(lu.periodeDetectee, 100.2, 0.3);
  EXPECT_EQ(EnteteAccord(h).valeurs[2], 20000);
  // Equal frequencies confirmed: nothing changes.
  s = testsupport::ScriptDialogue{};
  // s is reassigned in place, so the pointer given to SetDialogScript still serves.
  s.pas = {{1, [](DialogPtr d) { SetFloatTexteItem(d, 6, 440); }}};
  EXPECT_TRUE(DialogueAccordEchantillon(h, 0, 20000));
  EXPECT_EQ(EnteteAccord(h).valeurs[2], 20000);
  // A recorded note typed with hundredths: its frequency and period follow, then 220 against it.
  s = testsupport::ScriptDialogue{};
  char la[16] = {};
  NomDeNote(57, 2, -1, la);
  // Note 57 brings items 7 and 5 to 220 Hz and 44100 / 220 = 200.45. With 440 in item 6 the ratio
  // is 2, so 20000 values become 40000.
  s.pas = {{9, [&](DialogPtr d) { SetTexteItem(d, 9, la); }},
           {6, [](DialogPtr d) { SetFloatTexteItem(d, 6, 440); }},
           {1, [&](DialogPtr d) { lu.frequence = GetFloatTexteItem(d, 7); lu.periode = GetFloatTexteItem(d, 5); }}};
  EXPECT_TRUE(DialogueAccordEchantillon(h, 0, 20000));
  // The script hook points to the local s, so it is removed before s goes away.
  SetDialogScript(nullptr, nullptr);
  EXPECT_NEAR(lu.frequence, 220, 0.01);
  EXPECT_NEAR(lu.periode, 200.45, 0.01);
  EXPECT_EQ(EnteteAccord(h).valeurs[2], 40000);
  IxelDisposeHandle(h);
}

}  // namespace
