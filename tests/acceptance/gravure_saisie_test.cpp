// Notes typed into the upper staff of the new piano score at a person's pace, read back from
// the window's pixels: the stems of the quarters and the ledger line of middle C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// The keys as a person types them, 400 ms apart, in one run of xdotool: the quarter, C D E F;
// the sixteenth, G A B C; the quarter dotted, D. The heads the upper staff shows afterwards.
std::vector<PixelHead> TapeMelodie(Seance& s, Image* ecran) {
  const Image vide = s.AttendStable();
  // The octave key down first: the first C goes to middle C rather than to C5.
  testsupport::Xdotool({"key", "--window", std::to_string(s.w), "--delay", "400", "3", "shift+Down", "c", "d", "e", "f", "5", "g",
                        "a", "b", "c", "3", "period", "d"});
  // The nine heads once the last key is shown, of which two sixteenths, spaced in proportion
  // to their time, may touch and be read as one.
  std::vector<PixelHead> tetes;
  testsupport::AttendQue(
      [&] {
        *ecran = s.AttendStable(2000);
        tetes = TetesDe(NouvellesTetes(vide, *ecran, Portees(*ecran)), 0);
        return tetes.size() >= 8;
      });
  return tetes;
}

// The quarters of the first measure: each on its step with a stem up of about three and a
// half spaces, and middle C on one ledger line.
TEST_F(Acceptance, TypedQuartersOfTheUpperStaffHaveStemsAndMiddleCItsLedgerLine) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  Image ecran;
  const std::vector<PixelHead> tetes = TapeMelodie(s, &ecran);
  if (tetes.size() < 4) s.Garde(ecran, "typed-quarters");
  ASSERT_GE(tetes.size(), 4u) << "the typed quarters on the upper staff";
  const int c4 = PasSolUt('c', 4, false);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("quarter " + std::to_string(i));
    EXPECT_EQ(tetes[i].step, c4 + i);
    EXPECT_EQ(tetes[i].ledgers, i == 0 ? 1 : 0);
    EXPECT_EQ(tetes[i].stem, 1);
    EXPECT_NEAR(tetes[i].stemSpaces, 3.5, 0.5);
  }
  if (HasFailure()) s.Garde(ecran, "typed-quarters");
  s.QuitteSansSauver();
}

}  // namespace
}  // namespace acceptance
