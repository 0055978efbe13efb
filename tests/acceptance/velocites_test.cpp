// The velocity dialog reached from its menu in the real program: a ramp typed into its two
// fields is saved with the notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/score/PorteeOps.h"

namespace acceptance {
namespace {

// Score > Notes > Note values > Velocity...
constexpr int16_t kItemNotesVelocite = 23, kMenuNotesVelocite = 130, kItemValeursNotes = 15, kMenuValeursNotes = 132,
                  kItemVelocite = 2;
// From the centre of the dialog's OK button (its item list: OK centred at (160, 307), the
// ramp's start at (81, 200), its end at (81, 276)).
constexpr Point kDecalageDebutRampe{-79, -107}, kDecalageFinRampe{-79, -31};

// Eight quarters typed, Select All, and the ramp from 20 to 100 typed into the dialog's two
// ramp fields (a click there chooses the ramp): the saved notes rise from 20 to 100.
TEST_F(Acceptance, AVelocityRampTypedIntoItsDialogIsSavedWithTheNotes) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  ASSERT_TRUE(s.Noires({"c", "d", "e", "f", "g", "a", "b", "c"}));
  s.Touche("ctrl+a");
  s.AttendStable(2000);
  ASSERT_TRUE(s.SousSousMenu(kMenuPartition, kItemNotesVelocite, kMenuNotesVelocite, kItemValeursNotes,
                             kMenuValeursNotes, kItemVelocite))
      << "Velocity... opened nothing";
  const Image dialogue = s.AttendStable();
  const Point ok = CentreBoutonParDefautBas(dialogue, 30);
  ASSERT_GE(ok.h, 0) << "the dialog shows no OK button";
  for (const auto& [decalage, valeur] : {std::pair{kDecalageDebutRampe, "20"}, std::pair{kDecalageFinRampe, "100"}}) {
    testsupport::Clique(s.w, Decale(ok, decalage));
    s.AttendStable(2000);
    s.Touche("ctrl+a");
    testsupport::Xdotool({"type", "--delay", "60", valeur});
  }
  s.AttendStable(2000);
  const Image rempli = s.Ecran();
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "Return left the dialog open";
  const std::string chemin = s.SauveSous("Velocites");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();

  std::vector<int> velocites;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PorteeHandle haut = (*d->currentScore)->staves[0];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*haut)->events);
    for (int32_t i = 0; i < (*haut)->eventCount; ++i)
      if (ev[i].pitch >= 0) velocites.push_back(ev[i].velocity);
  }));
  EXPECT_EQ(velocites, (std::vector<int>{20, 31, 42, 54, 65, 77, 88, 100}));
  if (HasFailure()) {
    s.Garde(dialogue, "velocity-dialog");
    s.Garde(rempli, "velocity-filled");
  }
}

}  // namespace
}  // namespace acceptance
