// Page 2002 opened on its own from the program's resources with an instrument made here: its
// fields written from the set and read back into it, the set written back when the page
// closes, the refused top key, the layer and zone menus, and the edit menu's preparation.
#include "engine/dialogs/samples/PageEchantillons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialogs/samples/CommandesEditionSon.h"
#include "engine/language/Messages.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/dialogs/samples/TransformationsSon.h"
#include "engine/dialogs/samples/VueOnde.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/playback/Playback.h"
#include "engine/chords/NotesAccords.h"
#include "engine/devices/Peripheriques.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/samples/Echantillons.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/sound/IxelPcmFake.h"
#include "support/ScriptPopup.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

Handle SonPg16(int32_t frames, int8_t top, int8_t recorded = 60) {
  EnteteEchantillon h{};
  h.bits = 16;
  h.rate = 44100u << 16;
  h.octetA = recorded;
  h.octetB = top;
  h.valeurs[2] = frames;
  Handle s = IxelNewHandleClear(static_cast<int32_t>(sizeof h) + 2 * frames, FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  auto* d = reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(*s) + sizeof h);
  for (int32_t i = 0; i < frames; ++i) d[i] = static_cast<int16_t>((i % 100) * 200 - 10000);
  return s;
}

std::string TextePg(DialogPtr d, int16_t item) {
  char t[256] = {0};
  GetTexteItem(d, item, t);
  return t;
}

std::string NotePg(int16_t pitch) {
  char t[64] = {0};
  NomDeNote(pitch, 2, -1, t);
  return t;
}

const EnteteEchantillon& EntetePgT(Handle h) { return *reinterpret_cast<const EnteteEchantillon*>(*h); }

class PageEchantillons : public ::testing::Test {
 protected:
  RessourcesApplication res;
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  DialogPtr page = nullptr;
  testsupport::ScriptPopup popup;
  void SetUp() override {
    ResetServicesDialogues();
    ins->sons.IsCustomDigitalSounds = 1;
    for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
    Zone(0, 60, 2000);
    Zone(1, 127, 3000);
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
    page = GetNewDialog(kDialoguePageEchantillons, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    SetPopUpMenuScript(nullptr, nullptr);
    if (page != nullptr) {
      FermePageEchantillons(page, ins.get());
      DisposeDialog(page);
    }
    ResetEditionSon();
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    ZeroScrap();
    ResetServicesDialogues();
  }
  void Zone(int32_t i, int8_t top, int32_t frames) {
    Handle plain = SonPg16(frames, top);
    ins->sons.echantillons[i] = CvtBuffDugit(plain, 0, 0, kDugitMsbFirst);
    IxelDisposeHandle(plain);
    ins->sons.modele.zones[i].sampleId = static_cast<int16_t>(i);
    ins->sons.modele.NumberOfDigitalSounds = static_cast<int16_t>(i + 1);
  }
  int16_t Clic(int16_t item) { return CommandePageEchantillons(page, ins.get(), item, Point{0, 0}, 0); }
};

TEST_F(PageEchantillons, TheFieldsShowTheZoneAndCarryBackIntoTheSet) {
  ins->sons.modele.zones[0].AttackSpeed = 120;
  ins->sons.modele.zones[0].LogDecayRatio = 40;
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  EXPECT_EQ(TextePg(page, kItemToucheHaute), NotePg(60));
  EXPECT_EQ(TextePg(page, kItemToucheEnregistree), NotePg(60));
  EXPECT_EQ(TextePg(page, kItemAttaque), "120");
  EXPECT_EQ(TextePg(page, kItemRapportDecroissance), "40");
  EXPECT_EQ(TextePg(page, kItemFractionBoucle), "0");
  // The view fits the whole 2000-frame sample.
  EXPECT_EQ(ZoomCourant(), 2000 / (GetEtatVueOnde().vue.right - GetEtatVueOnde().vue.left) + 1);
  // Typed values go into the zone and the sample; a ratio above 100 is taken as 100.
  SetTexteItem(page, kItemFractionBoucle, "500");
  SetTexteItem(page, kItemAttaque, "250");
  SetTexteItem(page, kItemRapportDecroissance, "140");
  SetTexteItem(page, kItemToucheEnregistree, NotePg(57).c_str());
  ASSERT_TRUE(LitPageEchantillons(page, ins.get()));
  EXPECT_EQ(ins->sons.modele.zones[0].AttackSpeed, 250);
  EXPECT_EQ(ins->sons.modele.zones[0].LogDecayRatio, 100);
  EXPECT_EQ(static_cast<uint32_t>(EntetePgT(SonCourant()).valeurs[1]) >> 24, 128u);
  EXPECT_EQ(EntetePgT(SonCourant()).octetA, 57);
  // Closing writes the set back, most significant byte first; reopened, 500 shows again.
  FermePageEchantillons(page, ins.get());
  ASSERT_NE(ins->sons.echantillons[0], nullptr);
  EXPECT_EQ(ins->sons.travail[0], nullptr);
  EXPECT_EQ(ins->sons.modele.NumberOfDigitalSounds, 2);
  EXPECT_EQ(ins->sons.modele.zones[0].AttackSpeed, 250);
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  EXPECT_EQ(TextePg(page, kItemFractionBoucle), "500");
  EXPECT_EQ(TextePg(page, kItemToucheEnregistree), NotePg(57));
}

// The instrument dialog reads the page and then copies the instrument onto the staff, before
// the page closes: the copy holds the set as edited, and marks its samples as its own.
TEST_F(PageEchantillons, ACopyTakenAfterReadingThePageHoldsTheEditedSet) {
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  DefinitSelection(0, 500);
  ExecuteMenuEdition(page, kEditionCoupe);
  ASSERT_TRUE(LitPageEchantillons(page, ins.get()));
  auto copie = std::make_unique<InstrumentRecord>();
  ASSERT_TRUE(CopieInstrument(ins.get(), copie.get(), false));
  EXPECT_EQ(copie->sons.present, 1);
  EXPECT_EQ(copie->sons.modele.NumberOfDigitalSounds, 2);
  ASSERT_NE(copie->sons.echantillons[0], nullptr);
  EXPECT_EQ(EntetePgT(copie->sons.echantillons[0]).valeurs[2], 1500);
  EXPECT_EQ(EntetePgT(copie->sons.echantillons[0]).flags, kDugitMsbFirst);
  EXPECT_EQ(copie->sons.echantillons[2], nullptr);
  // The edit goes on over the working samples.
  EXPECT_EQ(NombreTramesSon(SonCourant()), 1500);
  ResetInstrumentSon(copie.get());
}

TEST_F(PageEchantillons, AWrongTopOrRecordedKeyKeepsThePageOpenWithItsWarning) {
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  // A name above 127 (and a text that is no name) is refused; the zone keeps its key.
  SetTexteItem(page, kItemToucheHaute, "C10");
  EXPECT_FALSE(LitPageEchantillons(page, ins.get()));
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(282));
  EXPECT_EQ(EntetePgT(SonCourant()).octetB, 60);
  SetTexteItem(page, kItemToucheHaute, NotePg(60).c_str());
  SetTexteItem(page, kItemToucheEnregistree, "x");
  EXPECT_FALSE(LitPageEchantillons(page, ins.get()));
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(283));
  SetTexteItem(page, kItemToucheEnregistree, NotePg(60).c_str());
  // A top key of 0 removes the zone: the next one moves down into zone 0.
  SetTexteItem(page, kItemToucheHaute, NotePg(0).c_str());
  ASSERT_TRUE(LitPageEchantillons(page, ins.get()));
  EXPECT_EQ(EntetePgT(ins->sons.travail[0]).valeurs[2], 3000);
  EXPECT_EQ(EntetePgT(ins->sons.travail[0]).octetB, 127);
  EXPECT_EQ(ins->sons.modele.NumberOfDigitalSounds, 1);
}

TEST_F(PageEchantillons, TheLayerAndZoneMenusChooseAndMakeZones) {
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  // One layer: layers 1 and 2 may be chosen, 3 and 4 not.
  popup.answer = 2;
  EXPECT_EQ(Clic(kItemMenuCouche), 1);
  ASSERT_EQ(popup.items.size(), 4u);
  EXPECT_EQ(popup.items[0], "Layer 1+*");
  EXPECT_EQ(popup.items[1], "Layer 2+");
  EXPECT_EQ(popup.items[3], "Layer 4");
  // Layer 2 had no zone: a free zone is taken for it.
  EXPECT_EQ(GetEtatEditionSon().coucheCourante, 1);
  EXPECT_EQ(GetEtatEditionSon().zoneCourante, 2);
  EXPECT_EQ(ins->sons.modele.zones[2].Layer, 1);
  // Back on layer 1, its zone menu lists its two zones and a new zone; the second is chosen.
  popup.answer = 1;
  Clic(kItemMenuCouche);
  popup.answer = 2;
  EXPECT_EQ(Clic(kItemMenuZone), 1);
  ASSERT_EQ(popup.items.size(), 3u);
  EXPECT_EQ(popup.items[0], std::string(GetChaineMessage(214)) + NotePg(60) + "+*");
  EXPECT_EQ(popup.items[2], std::string(GetChaineMessage(215)) + "+");
  EXPECT_EQ(GetEtatEditionSon().zoneCourante, 1);
  EXPECT_EQ(TextePg(page, kItemToucheHaute), NotePg(127));
}

TEST_F(PageEchantillons, TheEditMenuIsPreparedForTheSelectionAndRunsTheChoice) {
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  popup.answer = 8;  // select all
  EXPECT_EQ(Clic(kItemMenuEdition), 1);
  ASSERT_EQ(popup.items.size(), 33u);
  for (int i : {2, 3, 5, 6, 7, 11, 12}) EXPECT_EQ(popup.items[i - 1].find('+'), std::string::npos) << i;
  EXPECT_NE(popup.items[7].find('+'), std::string::npos);
  EXPECT_NE(popup.items[22].find('*'), std::string::npos);  // 44100 Hz checked
  EXPECT_NE(popup.items[16].find('*'), std::string::npos);  // 16 bits checked
  EXPECT_EQ(popup.items[17].find('+'), std::string::npos);  // 24 bits never
  EXPECT_EQ(GetEtatEditionSon().selectionFin, 2000);
  popup.answer = 3;  // cut
  Clic(kItemMenuEdition);
  EXPECT_NE(popup.items[2].find('+'), std::string::npos);
  EXPECT_EQ(EntetePgT(SonCourant()).valeurs[2], 0);
  EXPECT_NE(TextePositionsOnde().find("Length: 0"), std::string::npos);
}

}  // namespace

// Items 31 and 52 open the instrument's velocity dialogs through the table the program
// wires; 31 first turns the filtering switch on.
int gFiltrages = 0, gCouches = 0;
TEST_F(PageEchantillons, TheFilterAndLayersButtonsOpenTheirDialogs) {
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  InstalleRappelsDialoguesPageEchantillons({[](InstrumentRecord*) { return ++gFiltrages > 0; },
                                            [](InstrumentRecord*) { return ++gCouches > 0; }});
  SetValItem(page, kItemFiltrageVelocite, 0);
  EXPECT_EQ(Clic(kItemCouchesVelocite), 1);
  EXPECT_EQ(gFiltrages, 1);
  EXPECT_EQ(GetValItem(page, kItemFiltrageVelocite), 1);
  EXPECT_EQ(Clic(kItemDialogueCouches), 1);
  EXPECT_EQ(gCouches, 1);
  InstalleRappelsDialoguesPageEchantillons({});
  EXPECT_EQ(Clic(kItemDialogueCouches), 0);
  EXPECT_EQ(gCouches, 1);
}

// Item 47 records a new sample for the zone over the sound input's fake: the zone's sample
// takes the recording's frames, rate and size, keeps its recorded key, and a top key of 0
// becomes 127; Cancel in the recording dialog leaves the sample as it was.
TEST_F(PageEchantillons, ARecordedSampleReplacesTheZonesSampleAndATopKeyOfZeroBecomes127) {
  PcmFake* fake = InstallePcmFake();
  SetPeripheriqueConfiguration(1, "Test input", "test_in");
  for (int32_t i = 0; i < 3000; ++i) {
    fake->entree.push_back(static_cast<uint8_t>(i & 0xFF));
    fake->entree.push_back(static_cast<uint8_t>((i >> 8) & 0xFF));
  }
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  reinterpret_cast<EnteteEchantillon*>(*SonCourant())->octetB = 0;
  // Cancelled: nothing changes.
  testsupport::ScriptDialogue annule{{{2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_EQ(Clic(kItemEnregistre), 0);
  EXPECT_EQ(EntetePgT(SonCourant()).valeurs[2], 2000);
  // Started, stopped, OK.
  testsupport::ScriptDialogue script{{{3, nullptr}, {4, nullptr}, {3, nullptr}, {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_EQ(Clic(kItemEnregistre), 1);
  SetDialogScript(nullptr, nullptr);
  RetirePcmFake();
  const EnteteEchantillon e = EntetePgT(SonCourant());
  EXPECT_EQ(e.valeurs[2], 3000);
  EXPECT_EQ(e.bits, 16);
  EXPECT_EQ(e.rate, 44100u << 16);
  EXPECT_EQ(e.octetA, 60);
  EXPECT_EQ(e.octetB, 127);
  EXPECT_EQ(TextePg(page, kItemToucheHaute), NotePg(127));
  const auto* d = reinterpret_cast<const int16_t*>(reinterpret_cast<const uint8_t*>(*SonCourant()) + sizeof(EnteteEchantillon));
  for (int32_t i = 0; i < 3000; i += 499) EXPECT_EQ(d[i], i) << "frame " << i;
  // The view shows the new length.
  EXPECT_EQ(ZoomCourant(), 3000 / (GetEtatVueOnde().vue.right - GetEtatVueOnde().vue.left) + 1);
}

// The encoding-quality pop-up of the audio settings dialogs: only the first highest + 1
// entries are offered, the current one marked; no choice keeps the current value.
TEST(PopupListe6200, OffersTheFirstEntriesAndAnswersTheChosenIndex) {
  RessourcesApplication res;
  testsupport::ScriptPopup popup;
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  DialogPtr d = GetNewDialog(kDialoguePageEchantillons, nullptr, reinterpret_cast<WindowPtr>(-1));
  ASSERT_NE(d, nullptr);
  popup.answer = 4;
  EXPECT_EQ(ChoisitPopupListe6200(d, kItemMenuCouche, 1, 3), 3);
  ASSERT_EQ(popup.items.size(), 4u);
  EXPECT_EQ(popup.items[0], std::string(GetChaineListe(6200, 1)) + "+");
  EXPECT_EQ(popup.items[1], std::string(GetChaineListe(6200, 2)) + "+*");
  popup.answer = 0;
  EXPECT_EQ(ChoisitPopupListe6200(d, kItemMenuCouche, 2, 4), 2);
  EXPECT_EQ(popup.items.size(), 5u);
  EXPECT_EQ(popup.items[2].back(), '*');
  // The list holds the encoders' five qualities, each with its text.
  for (int16_t i = 1; i <= 5; ++i) EXPECT_GT(std::strlen(GetChaineListe(6200, i)), 0u) << i;
  SetPopUpMenuScript(nullptr, nullptr);
  DisposeDialog(d);
}

// Every item of page 2002 with a text has room, in both languages, inside the 680 x 530
// window, and no two items a person sees overlap (separator lines aside).
TEST(PageEchantillonsDisposition, EveryLabelHasRoomAndNoItemsOverlap) {
  for (const char* langue : {"Tessaro.rsr", "Francais.rsr"}) {
    const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/" + langue).c_str());
    ASSERT_GT(ref, 0) << langue;
    DialogPtr d = GetNewDialog(kDialoguePageEchantillons, nullptr, reinterpret_cast<WindowPtr>(-1));
    ASSERT_NE(d, nullptr) << langue;
    const int16_t n = CountDialogItems(d);
    std::vector<Rect> r(static_cast<size_t>(n + 1));
    std::vector<bool> vu(static_cast<size_t>(n + 1), false);
    for (int16_t i = 1; i <= n; ++i) {
      int16_t kind = 0;
      Handle h = nullptr;
      GetDialogItem(d, i, &kind, &h, &r[i]);
      vu[i] = r[i].bottom - r[i].top > 3 && r[i].right - r[i].left > 3;
      if (i >= 23 && i <= 26) {
        EXPECT_TRUE(vu[i]) << langue << " label " << i;
      }
      if (!vu[i]) continue;
      EXPECT_TRUE(r[i].left >= 0 && r[i].top >= 0 && r[i].right <= 680 && r[i].bottom <= 530) << langue << " " << i;
    }
    for (int16_t i = 1; i <= n; ++i)
      for (int16_t j = static_cast<int16_t>(i + 1); j <= n; ++j)
        if (vu[i] && vu[j]) {
          EXPECT_FALSE(r[i].left < r[j].right && r[j].left < r[i].right && r[i].top < r[j].bottom &&
                       r[j].top < r[i].bottom)
              << langue << " items " << i << " and " << j;
        }
    DisposeDialog(d);
    CloseResFile(ref);
  }
}

namespace {

// Item 46 with Command or Shift plays the instrument itself, not the zone's sample: one note
// at the recorded key the page shows, 16 whole notes long with Command and 2 with Shift.
struct NotesEcoutees {
  std::vector<int> hauteurs, durees;
  int instruments = 0, propres = 0;  // previews opened, on an instrument with its own samples
};
NotesEcoutees gEcoutees;
bool AttacheEcoute(const InstrumentRecord* instrument, SortieEcoute* out) {
  ++gEcoutees.instruments;
  if (instrument != nullptr && instrument->sons.IsCustomDigitalSounds) ++gEcoutees.propres;
  *out = SortieEcoute{};
  out->ouvre = [](PorteeHandle, const EvenementRecord* symbols, int16_t count) {
    for (int16_t i = 0; i < count; ++i) {
      gEcoutees.hauteurs.push_back(symbols[i].pitch);
      gEcoutees.durees.push_back(symbols[i].duration);
    }
  };
  return true;
}

TEST_F(PageEchantillons, CommandOrShiftOnPlayPreviewsTheWholeInstrumentAtTheRecordedKey) {
  ASSERT_TRUE(OuvrePageEchantillons(page, ins.get()));
  gEcoutees = NotesEcoutees{};
  SetAttacheSortieEcoute(AttacheEcoute);
  SetTexteItem(page, kItemToucheEnregistree, NotePg(64).c_str());
  CommandePageEchantillons(page, ins.get(), kItemEcoute, Point{0, 0}, cmdKey);
  StoppeEcouteNotes(true);
  CommandePageEchantillons(page, ins.get(), kItemEcoute, Point{0, 0}, shiftKey);
  StoppeEcouteNotes(true);
  EXPECT_FALSE(IsApercuOnde());  // the zone's own preview did not start
  EXPECT_EQ(gEcoutees.propres, gEcoutees.instruments);
  EXPECT_EQ(gEcoutees.hauteurs, (std::vector<int>{64, 64}));
  EXPECT_EQ(gEcoutees.durees, (std::vector<int>{kDureeEcouteLongue, kDureeEcouteCourte}));
  // A key that is not a note plays nothing.
  SetTexteItem(page, kItemToucheEnregistree, "x");
  CommandePageEchantillons(page, ins.get(), kItemEcoute, Point{0, 0}, cmdKey);
  StoppeEcouteNotes(true);
  EXPECT_EQ(gEcoutees.hauteurs.size(), 2u);
  SetAttacheSortieEcoute(nullptr);
}

}  // namespace
