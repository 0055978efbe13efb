// Dialog 1128 of the sample editor's import on Debian's bank: the chosen zones become the
// edited set's zones, an instrument in instrument mode brings all its zones, and more than 256
// rows are refused with the dialog left open.
#include "engine/dialogs/samples/ImportSoundFont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/SoundFont.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kBanqueSf = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class DialogueSoundFont : public ::testing::Test {
 protected:
  RessourcesApplication res;
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  std::unique_ptr<TablesSoundFont> tables = std::make_unique<TablesSoundFont>();
  void SetUp() override {
    if (!std::filesystem::exists(kBanqueSf)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    FILE* f = std::fopen(kBanqueSf, "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(LitTablesSoundFontDans(f, tables.get()), 1);
    std::fclose(f);
    ResetServicesDialogues();
    ins->sons.IsCustomDigitalSounds = 1;
    for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
    ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    ResetEditionSon();
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    ResetServicesDialogues();
  }
  static void Choisit(int32_t premier, int32_t nombre) {
    for (int32_t i = premier; i < premier + nombre; ++i) LSetSelect(true, static_cast<uint32_t>(i), ListeDialogueZonesSoundFont());
  }
  int32_t Zones() const {
    int32_t n = 0;
    for (Handle w : ins->sons.travail) n += w != nullptr && reinterpret_cast<const EnteteEchantillon*>(*w)->octetB > 0;
    return n;
  }
};

TEST_F(DialogueSoundFont, MoreThan256RowsAreRefusedAndTheDialogStays) {
  ModeZonesSoundFont() = kZonesParZone;
  ASSERT_GT(ListeZonesSoundFont(*tables, kZonesParZone, -1).size(), 257u);
  testsupport::ScriptDialogue s;
  s.pas = {{1, [](DialogPtr) { Choisit(0, 257); }}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_EQ(DialogueZonesSoundFont(nullptr, kBanqueSf), 0);
  EXPECT_EQ(s.pos, 2u);  // the dialog was still open for the second step
  EXPECT_STREQ(GetDernierAvertissement(), "Please don't select more than 256 samples");
  EXPECT_EQ(Zones(), 0);
}

// The bank's zones make more text than a list's cells hold: the list still has every row and
// its last one imports as any other.
TEST_F(DialogueSoundFont, EveryZoneOfTheBankHasItsRow) {
  ModeZonesSoundFont() = kZonesParZone;
  const size_t lignes = ListeZonesSoundFont(*tables, kZonesParZone, -1).size();
  size_t texte = 0;
  for (const ZoneSoundFont& z : ListeZonesSoundFont(*tables, kZonesParZone, -1)) texte += std::strlen(z.text);
  ASSERT_GT(texte, 32000u);
  static size_t sLignes = 0, sVues = 0;
  sLignes = lignes;
  testsupport::ScriptDialogue s;
  s.pas = {{1, [](DialogPtr) {
              sVues = static_cast<size_t>((*ListeDialogueZonesSoundFont())->dataBounds.bottom);
              Choisit(static_cast<int32_t>(sLignes) - 1, 1);
            }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_EQ(DialogueZonesSoundFont(nullptr, kBanqueSf), 1);
  EXPECT_EQ(sVues, lignes);
  EXPECT_EQ(Zones(), 1);
}

TEST_F(DialogueSoundFont, ChosenZonesOrAWholeInstrumentBecomeTheSet) {
  const std::vector<ZoneSoundFont> lignes = ListeZonesSoundFont(*tables, kZonesParZone, 0);
  int32_t zonesPremier = 0;
  for (const ZoneSoundFont& z : lignes) zonesPremier += z.selected;
  ASSERT_GE(zonesPremier, 2);
  // Two rows in zone mode: the set holds those two zones.
  ModeZonesSoundFont() = kZonesParZone;
  testsupport::ScriptDialogue s;
  s.pas = {{1, [](DialogPtr) { Choisit(0, 2); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  EXPECT_EQ(DialogueZonesSoundFont(nullptr, kBanqueSf), 2);
  EXPECT_EQ(Zones(), 2);
  // Instrument mode (the check box switches it): the first instrument's zones, all of them.
  s = testsupport::ScriptDialogue{};
  s.pas = {{5, nullptr}, {1, [](DialogPtr) { Choisit(0, 1); }}};
  EXPECT_EQ(DialogueZonesSoundFont(nullptr, kBanqueSf), zonesPremier);
  EXPECT_EQ(ModeZonesSoundFont(), kZonesParInstrument);
  EXPECT_EQ(Zones(), zonesPremier);
  // One zone in zone mode replaces the current zone only.
  ModeZonesSoundFont() = kZonesParZone;
  GetEtatEditionSon().zoneCourante = 0;
  s = testsupport::ScriptDialogue{};
  s.pas = {{1, [](DialogPtr) { Choisit(5, 1); }}};
  EXPECT_EQ(DialogueZonesSoundFont(nullptr, kBanqueSf), 1);
  EXPECT_EQ(Zones(), zonesPremier);
  // A file that is no bank goes to the next importer.
  EXPECT_EQ(DialogueZonesSoundFont(nullptr, "/etc/hostname"), -1);
}

}  // namespace
