// The naming dialog of a saved sound (its compression box and quality pop-up) and the load and
// save of a whole sound file from the sample editor.
#include "engine/dialogs/samples/FichierSonEdite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/FichierSonInstrument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/ScriptPopup.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::PasDialogue;
using testsupport::ScriptDialogue;

// Stands in for typing: fetches the handle of item 3, the name field, and replaces its whole text,
// taken as UTF-8.
void PoseNom(DialogPtr d, const char* text) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, 3, &kind, &h, &r);
  SetDialogItemTextUTF8(h, text);
}

// Runs the modal dialogs without a user. Each script step pairs an action with the item to report
// as hit, and the action runs before that hit is handled, so a look in a step shows the effect of
// the earlier steps only.
class SauveSon : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptDialogue script;
  testsupport::ScriptPopup popup;
  std::string vu;
  bool boite = false, actif = false;
  void SetUp() override {
    ResetServicesDialogues();
    // The hooks keep the addresses of the two members, so a test can assign a new script between
    // two dialogs without registering it again.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  }
  // The hooks are cleared here because they point into the fixture, which is destroyed just after.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    ResetServicesDialogues();
  }
  // Notes what the dialog shows: the name, the box, whether the pop-up is active.
  std::function<void(DialogPtr)> Regarde() {
    // The lambda writes into the fixture's fields, so each look replaces the one before. It ends
    // with the mouse over the pop-up, ready for a step that reports item 5.
    return [this](DialogPtr d) {
      vu = testsupport::DialogItemText(d, 3);
      boite = GetValItem(d, 4) == 1;
      actif = IsItemActif(d, 5);
      testsupport::SourisSurItem(d, 5);
    };
  }
};

TEST_F(SauveSon, ThePopupOffersTheFirstFiveQualitiesAndOkTakesTheChosenOne) {
  char nom[kTailleDescriptionSon] = "Warm pad";
  int16_t option = 3;
  popup.answer = 2;  // entry 2, index 1
  script.pas = {{5, Regarde()}, {1, [](DialogPtr d) { PoseNom(d, "Warm pad, layered"); }}};
  ASSERT_TRUE(DialogueSauveSon(nom, &option));
  EXPECT_EQ(vu, "Warm pad");
  EXPECT_TRUE(boite);
  EXPECT_TRUE(actif);
  ASSERT_EQ(popup.items.size(), 5u);
  EXPECT_EQ(popup.items[3], std::string(GetChaineListe(6200, 4)) + "+*");  // option 3 shows entry 4
  // Pop-up entries count from 1 and options from 0: the answer 2 is stored as 1.
  EXPECT_EQ(option, 1);
  EXPECT_STREQ(nom, "Warm pad, layered");
}

TEST_F(SauveSon, TheBoxGatesThePopupAndCancelKeepsEverything) {
  char nom[kTailleDescriptionSon] = "Bell";
  int16_t option = 0;
  // Starts true, so the false expected below can only come from the first look. That step copies
  // actif before the second look overwrites it.
  bool actifAvant = true;
  // Off at opening: the pop-up is dimmed; the box turns it on, a second click off; OK gives 0.
  script.pas = {{4, [&](DialogPtr d) { Regarde()(d); actifAvant = actif; }}, {4, Regarde()}, {1, nullptr}};
  ASSERT_TRUE(DialogueSauveSon(nom, &option));
  EXPECT_FALSE(actifAvant);
  EXPECT_TRUE(actif);
  EXPECT_EQ(option, 0);

  // The box on and a quality chosen, then Cancel: the name and the option stay.
  popup.answer = 5;
  script = {};
  script.pas = {{4, nullptr}, {5, Regarde()}, {2, [](DialogPtr d) { PoseNom(d, "Other"); }}};
  EXPECT_FALSE(DialogueSauveSon(nom, &option));
  EXPECT_TRUE(boite);
  EXPECT_EQ(popup.items.size(), 5u);
  EXPECT_EQ(option, 0);
  EXPECT_STREQ(nom, "Bell");

  // The same with OK: the fifth quality.
  script = {};
  // The pop-up still answers 5 from the cancelled run, and 5 - 1 gives the option 4 expected
  // below.
  script.pas = {{4, nullptr}, {5, Regarde()}, {1, nullptr}};
  ASSERT_TRUE(DialogueSauveSon(nom, &option));
  EXPECT_EQ(option, 4);
}

// Dialog 1154 of the encoding preferences: Cancel after changing its three items leaves them and
// writes nothing; OK stores them and writes the preferences once.
int gEcrituresPrefs = 0;
TEST_F(SauveSon, TheEncodingDialogStoresItsThreePreferencesOnlyOnOk) {
  RappelsPreferences rappels{};
  // The callback captures nothing, so its count has to live outside the test, and it is set back
  // to zero before use.
  rappels.ecrit = [] {
    ++gEcrituresPrefs;
    return 0;
  };
  InstalleRappelsPreferences(rappels);
  gEcrituresPrefs = 0;
  // A reference to the live settings: the checks below read what the dialog itself stored, and the
  // copy in avant puts the former values back at the end.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const ReglagesGenerauxRecord avant = r;
  r.QualiteExportNumerique = 2;
  r.encoderInstrumentUtilisateurNumerique = 1;
  r.encoderExportOgg = 0;
  popup.answer = 4;  // entry 4, the highest offered
  script.pas = {{4, nullptr}, {5, nullptr}, {3, nullptr}, {2, nullptr}};
  EXPECT_FALSE(DialogueEncodageNumerique());
  ASSERT_EQ(popup.items.size(), 4u);
  EXPECT_EQ(r.QualiteExportNumerique, 2);
  EXPECT_EQ(r.encoderInstrumentUtilisateurNumerique, 1);
  EXPECT_EQ(r.encoderExportOgg, 0);
  EXPECT_EQ(gEcrituresPrefs, 0);
  script = {};
  // The same clicks as in the cancelled run, now ended by OK. Each preference moves off its
  // starting value: 2 becomes 3 (entry 4 less one), 1 becomes 0 and 0 becomes 1.
  script.pas = {{4, nullptr}, {5, nullptr}, {3, nullptr}, {1, nullptr}};
  EXPECT_TRUE(DialogueEncodageNumerique());
  EXPECT_EQ(r.QualiteExportNumerique, 3);
  EXPECT_EQ(r.encoderInstrumentUtilisateurNumerique, 0);
  EXPECT_EQ(r.encoderExportOgg, 1);
  EXPECT_EQ(gEcrituresPrefs, 1);
  r = avant;
  InstalleRappelsPreferences(RappelsPreferences{});
}

TEST_F(SauveSon, ANameLongerThanAnItemTextIsKeptWhole) {
  // 480 one-byte letters and eleven two-byte characters. The first 500 bytes hold the letters and
  // ten of those characters, so only the eleventh is dropped.
  std::string longue(480, 'a');
  longue += "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // 502 bytes
  char nom[kTailleDescriptionSon] = "";
  int16_t option = 3;
  script.pas = {{1, [&](DialogPtr d) { PoseNom(d, longue.c_str()); }}};
  ASSERT_TRUE(DialogueSauveSon(nom, &option));
  // Cut at 500 bytes between two characters.
  EXPECT_EQ(std::strlen(nom), 500u);
  EXPECT_EQ(std::string(nom), longue.substr(0, 500));
  EXPECT_EQ(option, 3);
}

// Builds a sample as one block: the header, then count 16-bit values. For 1200 frames that is the
// header plus 2400 bytes. The wave is a ramp of 50 steps from -7000 to 7700, repeated.
Handle Sinus(int32_t count, int8_t pitch) {
  EnteteEchantillon h{};
  h.bits = 16;
  // The rate is 16.16 fixed point, with the whole hertz in the upper half.
  h.rate = 22050u << 16;
  h.octetA = pitch;
  h.octetB = 127;
  h.valeurs[2] = count;
  Handle s = IxelNewHandleClear(static_cast<int32_t>(sizeof h) + 2 * count, FourCC("T020"));
  std::memcpy(*s, &h, sizeof h);
  for (int32_t i = 0; i < count; ++i) {
    const int16_t v = static_cast<int16_t>((i % 50) * 300 - 7000);
    std::memcpy(*s + sizeof h + 2 * i, &v, 2);
  }
  return s;
}

// A cleared record with a single custom sound in slot 0. The sample is a separate handle, so the
// tests release it with LibereEchantillonsInstrument before the record goes.
std::unique_ptr<InstrumentRecord> Instrument(const char* name, int32_t frames) {
  auto ins = std::make_unique<InstrumentRecord>();
  *ins = InstrumentRecord{};
  std::snprintf(ins->nom, sizeof ins->nom, "%s", name);
  SonsNumeriques& s = ins->sons;
  s.modele.NumberOfDigitalSounds = 1;
  s.present = 1;
  s.IsCustomDigitalSounds = 1;
  s.echantillons[0] = Sinus(frames, 64);
  return ins;
}

// Reads the frame count that Sinus put in the header, or -1 without a sample, which no expected
// count can match.
int32_t Trames(const InstrumentRecord& ins) {
  Handle h = ins.sons.echantillons[0];
  return h == nullptr ? -1 : reinterpret_cast<const EnteteEchantillon*>(*h)->valeurs[2];
}

TEST(FichierSonEdite, SavedWithTheExtensionAndReadBackWithItsDescription) {
  testsupport::TempFolder dir;
  auto a = Instrument("Pad", 1200);
  SetDescriptionSon("A soft pad", 0);
  // The path given ends in .wav, yet the file is looked for under .mui: the save replaces the
  // extension.
  ASSERT_TRUE(SauveFichierSonChemin(a.get(), dir.File("pad.wav").c_str()));
  std::ifstream nouveau(dir.File("pad.mui"));
  EXPECT_TRUE(nouveau.good());

  auto b = Instrument("Other", 300);
  // The description is held outside the instruments, so it is emptied here to prove that the text
  // comes from the file. The compression was 0 at the save and is 3 now, so the check for 3 shows
  // that loading does not bring the 0 back.
  SetDescriptionSon("", 3);
  ASSERT_TRUE(ChargeFichierSonChemin(b.get(), dir.File("pad.mui").c_str()));
  EXPECT_STREQ(GetDescriptionSon(), "A soft pad");
  EXPECT_EQ(GetCompressionSon(), 3);
  EXPECT_EQ(Trames(*b), 1200);
  EXPECT_STREQ(b->nom, "Other");  // the slot keeps its name
  LibereEchantillonsInstrument(a.get());
  LibereEchantillonsInstrument(b.get());
  SetDescriptionSon("", 3);
}

TEST(FichierSonEdite, AFileThatCannotBeReadWholeLeavesTheSoundAlone) {
  testsupport::TempFolder dir;
  auto a = Instrument("Pad", 1200);
  SetDescriptionSon("Kept", 0);
  ASSERT_TRUE(SauveFichierSonChemin(a.get(), dir.File("pad.mui").c_str()));
  std::ifstream f(dir.File("pad.mui"), std::ios::binary);
  std::vector<char> octets((std::istreambuf_iterator<char>(f)), {});
  // Makes sure there is enough to cut. The samples alone take 2400 bytes, so half the file still
  // ends among them.
  ASSERT_GT(octets.size(), 200u);
  octets.resize(octets.size() / 2);  // cut in the samples
  // The temporary stream closes at the end of the statement, so the shortened file is complete on
  // disk before it is loaded.
  std::ofstream(dir.File("cut.mui"), std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));

  auto b = Instrument("Bell", 300);
  // The saved instrument has 0 here, so a load that copied the settings before failing on the
  // samples would show.
  b->IsCustomVibrato = 1;
  EXPECT_FALSE(ChargeFichierSonChemin(b.get(), dir.File("cut.mui").c_str()));
  // The same instrument goes through both failures, a cut file and an absent one, before its 300
  // frames are checked.
  EXPECT_FALSE(ChargeFichierSonChemin(b.get(), dir.File("none.mui").c_str()));
  EXPECT_EQ(Trames(*b), 300);
  EXPECT_EQ(b->IsCustomVibrato, 1);
  EXPECT_STREQ(GetDescriptionSon(), "Kept");
  LibereEchantillonsInstrument(a.get());
  LibereEchantillonsInstrument(b.get());
  SetDescriptionSon("", 3);
}

}  // namespace
