// Dynamics made from velocities moved clear of the notes and their stems, in a score window.
#include <gtest/gtest.h>

#include <string>

#include "app/editing/SaisieNotes.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/layout/Zoom.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/score/Evenements.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SaisieCourante.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "support/FenetreShellDefilee.h"

using namespace testsupport;

namespace {

class NuancesNotes : public FenetreShellDefilee {
 protected:
  // Four quarters at the pitch, a mark under the first (as made from velocities: 5 points
  // under the base line), moved clear at the zoom; its top afterwards.
  int32_t HautApresEcart(int16_t pitch, float zoom) {
    PorteeHandle s = Portee0();
    LibereNuances(s);
    while ((*s)->eventCount > 0) SupprimeEvenement(s, 0);
    SetDureeBrute(40320);
    for (int32_t k = 0; k < 4; ++k) EXPECT_GE(InsereNoteAuTemps(s, pitch, 64, 2, k * 40320, false, false), 0);
    SetViewZoom(d->currentScore, zoom);
    InvalideCalculsPartition(d->currentScore, RecalculHorizontal | RecalculTemps);
    RecalculePartition(d->currentScore, 0xFFFF);
    EXPECT_GE(AjouteNuanceNiveaux(d->currentScore, s, 0, 0, 100, 100), 0);
    EXPECT_EQ(GetNuance(s, 0)->AreaTop, 5);
    EcarteNuancesDesNotes(d->currentScore, s);
    return GetNuance(s, 0)->AreaTop;
  }
};

// The mark's heights are points, the notes' band is measured in the view's units: a mark moves
// to the same place at every zoom. Below 100 % it used to stay on the stems of stem-down notes
// (the band's bottom, in fewer units, looked above it), above 100 % it went twice as far.
TEST_F(NuancesNotes, AMarkUnderStemDownNotesGoesBelowTheirStemsAtAnyZoom) {
  for (int16_t pitch : {int16_t{72}, int16_t{64}}) {  // C5, stems down; E4, stems up
    const int32_t a100 = HautApresEcart(pitch, 72.0f);
    for (float zoom : {36.0f, 48.0f, 144.0f})
      EXPECT_NEAR(HautApresEcart(pitch, zoom), a100, 2) << "pitch " << pitch << " zoom " << zoom;
    if (pitch == 72) {
      // A stem down from C5 ends more than a space under the bottom line (the base line).
      HautApresEcart(pitch, 72.0f);
      EXPECT_GE(a100, static_cast<int32_t>((*Portee0())->metriquesVue.echelle)) << "moved under the stems";
    }
  }
}

}  // namespace
