// The Palette type through script text over the real palettes: Magnetize snaps a shown palette
// against its neighbour while magnetism is on, Reset clears the jump palette's choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesScripts.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "script/objects/ScriptPalettes.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptStateFixture.h"

namespace {

using Texts = std::vector<std::string>;

class PalettesScripts : public testsupport::ScriptStateFixture {
 protected:
  void SetUp() override {
    ScriptStateFixture::SetUp();
    EnregistrePalettes();
    InstallePalettesScripts();
    magnetic = ReglagesGeneraux().PaletteMagnetique;
  }
  void TearDown() override {
    ReglagesGeneraux().PaletteMagnetique = magnetic;
    InstallScriptPaletteServices(ScriptPaletteServices{});
    ResetListePalettes();
    ScriptStateFixture::TearDown();
  }
  RessourcesApplication modeles;
  uint8_t magnetic = 0;
};

// Clef is dropped 6 pixels right of Accidental's frame, 3 lower: with magnetism it comes frame
// to frame, tops aligned; without, it stays.
TEST_F(PalettesScripts, MagnetizeSnapsToTheNeighbourOnlyWhileMagnetismIsOn) {
  OuvrePaletteId(6003);
  OuvrePaletteId(6018);
  ASSERT_NE(TrouvePalette(6003)->Fenetre, nullptr);
  ASSERT_NE(TrouvePalette(6018)->Fenetre, nullptr);
  const std::string place =
      "local a = Palette.GetPaletteByName('Accidental') local c = Palette.GetPaletteByName('Clef') "
      "a.SetPosition(200, 200) local x, y = a.GetPosition() local w = a.GetSize() "
      "c.SetPosition(x + w + 6, y + 3) c.Magnetize() local cx, cy = c.GetPosition() "
      "return cx - (x + w), cy - y";
  struct Case {
    uint8_t on;
    Texts gap;
  } const cases[] = {{1, {"0", "0"}}, {0, {"6", "3"}}};
  for (const Case& c : cases) {
    ReglagesGeneraux().PaletteMagnetique = c.on;
    EXPECT_EQ(Values(place), c.gap) << int{c.on};
  }
  // A closed palette is left alone.
  EXPECT_EQ(Values("Palette.Close('Clef') Palette.GetPaletteByName('Clef').Magnetize() return 1"), (Texts{"1"}));
}

TEST_F(PalettesScripts, ResetClearsTheJumpPalettesChoice) {
  Values("local j = Palette.Open('Jump&Target') j.PseudoClick(2, 2)");
  ASSERT_NE(GetTypeBarrePalette(), 0);
  Values("Palette.GetPaletteByName('Jump&Target').Reset()");
  EXPECT_EQ(GetTypeBarrePalette(), 0);
}

// The Note palette's reset takes a quarter note, whatever was chosen.
TEST_F(PalettesScripts, ResetGivesTheNotePaletteAQuarterNote) {
  for (int32_t avant : {0, 20160, 40320, 161280}) {
    ResetChoixDuree();
    if (avant != 0) SelectDureeParTicks(avant);
    Values("Palette.GetPaletteByName('Note').Reset()");
    EXPECT_EQ(GetDureeBrute(), 40320) << avant;
  }
}

}  // namespace
