// The hardware dialog: the devices' menu texts, the choices set on the device table, OK writing
// Hardware.cfg and Cancel writing nothing while the choices stay, and the row test's notes.
#include "app/shell/DialogueMateriel.h"
#include "online/search/ApercuRecherche.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/EtatOutils.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/sound/IxelSeqFake.h"

namespace {

std::string Nom(int16_t entry) {
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  return p.displayName;
}
std::string Adresse(int16_t entry) {
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  return p.internalName;
}

TEST(TexteItemPeripherique, NameToItsColonAndTheSecondTextToItsComma) {
  const struct {
    const char* name;
    const char* second;
    const char* item;
  } cas[] = {
      {"tessaro_out", "Tessaro test output\nsecond line", "tessaro_out (Tessaro test output)"},
      {"Tessaro Test:Port 0", "128:0", "Tessaro Test (128:0)"},
      {"hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog", "hw (HDA Intel PCH)"},
      {"", "", " ()"},
  };
  for (const auto& c : cas) {
    char out[300];
    TexteItemPeripherique(c.name, c.second, out, sizeof out);
    EXPECT_STREQ(out, c.item) << c.name;
  }
}

class DialogueMateriel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineGlobals();
    dossier.Installe();
    InstalleSeqFake();
    SeqFakeAjoutePort(20, 0, "Synth", "In", kSeqCapEcriture | kSeqCapAbonnementEcriture);
    SeqFakeAjoutePort(128, 0, "Tessaro Test", "Port 0", kSeqCapEcriture | kSeqCapAbonnementEcriture);
    SeqFakeAjoutePort(128, 1, "Tessaro Test", "Port 1", kSeqCapLecture | kSeqCapAbonnementLecture);
    SetPeripheriqueConfiguration(4, "Synth:In", "");
    ASSERT_GT(res.ref, 0);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    RetireSeqFake();
    ResetEngineGlobals();
    dossier.Retire();
  }
  testsupport::DossierUtilisateur dossier;
  RessourcesApplication res;
};

// The writable ports' menu: "None", then 20:0 and 128:0.
int16_t DeuxiemePort(MenuRef, void*) { return 3; }

TEST_F(DialogueMateriel, ChoicesSetTheEntriesAndOnlyOkWritesTheFile) {
  int16_t choix[16];
  ChoixPeripheriquesActuels(choix);
  EXPECT_EQ(choix[4], 2);  // found first
  EXPECT_EQ(choix[5], 1);  // nothing named
  EXPECT_EQ(Adresse(4), "20:0");
  choix[5] = 3;
  choix[3] = 2;
  AppliqueChoixPeripheriques(choix);
  EXPECT_EQ(Nom(5), "Tessaro Test:Port 0");
  EXPECT_EQ(Adresse(5), "128:0");
  EXPECT_EQ(Nom(3), "Tessaro Test:Port 1");
  EXPECT_EQ(Nom(6), "None");
  EXPECT_EQ(Adresse(6), "");

  // Cancel: nothing written, the choice made in the dialog stays.
  SetPopUpMenuScript(DeuxiemePort, nullptr);
  testsupport::ScriptDialogue annule{{{5, nullptr}, {2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(DialogueConfigHard());
  EXPECT_FALSE(std::filesystem::exists(dossier.Fichier("Hardware.cfg")));
  EXPECT_EQ(Nom(4), "Tessaro Test:Port 0");

  testsupport::ScriptDialogue ok{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  EXPECT_TRUE(DialogueConfigHard());
  const std::string texte = testsupport::ReadFileText(dossier.Fichier("Hardware.cfg"));
  EXPECT_NE(texte.find("MidiOut1 \"Tessaro Test:Port 0\""), std::string::npos) << texte;
  EXPECT_NE(texte.find("MidiOut3 \"None\""), std::string::npos);
  LitConfigHard(true);
  EXPECT_EQ(Adresse(4), "128:0");
  EXPECT_EQ(Adresse(6), "");  // "None" is no device
}

TEST_F(DialogueMateriel, TheRowTestPlaysTwelveNotesAndPutsTheTablesBack) {
  int16_t choix[16];
  ChoixPeripheriquesActuels(choix);
  choix[4] = 3;  // the test port, for the test only
  TesteSortieMidi(0, choix);
  std::vector<int> notes;
  SeqEnvoiEnregistre e{};
  for (int32_t i = 0; SeqFakeEnvoi(i, &e); ++i) {
    uint8_t o[3];
    if (SeqOctetsEvenement(e.evenement, o) != 3 || (o[0] & 0xF0) != 0x90) continue;
    EXPECT_EQ(o[2], 64);
    EXPECT_EQ(e.evenement.dest.client, 128);
    notes.push_back(o[1]);
  }
  std::vector<int> attendues;
  for (int n = 60; n <= 71; ++n) attendues.push_back(n);
  EXPECT_EQ(notes, attendues);
  EXPECT_EQ(Nom(4), "Synth:In");
  EXPECT_FALSE(IsSortieMidiOuverte(0));
}

TEST_F(DialogueMateriel, TheTestPlayersScoreHoldsItsNotesInWholeMeasures) {
  LecteurTest* l = CreeLecteurTest();
  ASSERT_NE(l, nullptr);
  for (int16_t n = 48; n <= 59; ++n) ASSERT_TRUE(AjouteNoteLecteurTest(l, n, 20160, 64)) << n;
  EXPECT_FALSE(AjouteNoteLecteurTest(l, 128, 20160, 64));
  EXPECT_FALSE(AjouteNoteLecteurTest(l, 60, 0, 64));
  PartitionHandle score = PartitionLecteurTest(l);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score, PartitionApercu()) << "the test player is the search's preview player";
  ASSERT_EQ((*score)->staffCount, 1);
  PorteeHandle staff = (*score)->staves[0];
  ASSERT_EQ((*staff)->eventCount, 12);
  const EvenementRecord* e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(e[k].pitch, 48 + k);
    EXPECT_EQ(e[k].duration, 20160);
    EXPECT_EQ(e[k].velocity, 64);
  }
  EXPECT_GE((*score)->measureCount, 2);  // twelve eighths fill one 4/4 measure and a half
  const InstrumentRecord& r = (*score)->instruments[(*staff)->instrumentIndex];
  EXPECT_TRUE(r.enService);
  EXPECT_EQ(r.source, FourCC("obsn"));
  LibereLecteurTest(l);
  EXPECT_EQ(PartitionApercu(), nullptr);
  LibereLecteurTest(nullptr);
}

TEST_F(DialogueMateriel, ThePcmTestPutsTheTablesBack) {
  SetPeripheriqueConfiguration(0, "tessaro_out", "tessaro_out");
  int16_t choix[16];
  ChoixPeripheriquesActuels(choix);
  choix[0] = 1;  // "None" for the test only
  TesteSortieDigit(choix);
  EXPECT_EQ(Nom(0), "tessaro_out");
  EXPECT_EQ(Adresse(0), "tessaro_out");
  EXPECT_EQ(Nom(4), "Synth:In");
}

// The input test's note dialog on the chosen input: a note played shows its name and OK takes
// it; a text that names no note warns and keeps the dialog; Cancel keeps the note. The input is
// released, the outside-events setting and the tables are put back.
TEST_F(DialogueMateriel, TheInputTestTakesAPlayedNoteAndATypedOneIsChecked) {
  SetEvtOrginAutorise(false);
  auto texte = [](DialogPtr d, const char* t) {
    int16_t kind = 0;
    Handle h = nullptr;
    Rect r{};
    GetDialogItem(d, 3, &kind, &h, &r);
    SetDialogItemTextUTF8(h, t);
  };
  char mi[17] = "";
  NomDeNoteUTF8(64, 2, 99, mi);
  int16_t choix[16];
  ChoixPeripheriquesActuels(choix);
  choix[3] = 2;  // the readable port 128:1
  AppliqueChoixPeripheriques(choix);
  ASSERT_EQ(Adresse(3), "128:1");

  // The note played, then clicks on the name field until the input's reader has shown it
  // (ten seconds at most), then OK.
  struct Jeu {
    std::string attendu, vu;
    int etape = 0;
    uint32_t fin = 0;
  } jeu{mi, "", 0, 0};
  SetDialogScript(
      [](DialogPtr d, void* user) -> int16_t {
        Jeu& j = *static_cast<Jeu*>(user);
        if (j.etape == 0) {
          EXPECT_TRUE(GetEvtOrginAutorise());
          SeqEvenement e{};
          e.genre = kSeqNoteOn;
          e.note = 64;
          e.velocite = 90;
          SeqFakeAjouteEntree(e);
          j.etape = 1;
          j.fin = TickCount() + 600;
          return 3;
        }
        j.vu = testsupport::DialogItemText(d, 3);
        if (j.vu != j.attendu && TickCount() < j.fin) return 3;
        return 1;
      },
      &jeu);
  int16_t note = 60;
  EXPECT_TRUE(DialogueHauteurNote(&note));
  EXPECT_EQ(jeu.vu, mi);
  EXPECT_EQ(note, 64);
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
  EXPECT_FALSE(GetEvtOrginAutorise());

  const int32_t avertissements = GetNbAvertissements();
  // OK on the text, OK on the warning, then Cancel.
  testsupport::ScriptDialogue tape{{{1, [&](DialogPtr d) { texte(d, "xyz"); }}, {1, nullptr}, {2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &tape);
  note = 60;
  EXPECT_FALSE(DialogueHauteurNote(&note));
  EXPECT_EQ(note, 60);
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(309));
  EXPECT_EQ(tape.pos, 3u) << "the dialog went on after the warning";

  // The test from the dialog puts the tables back.
  SetPeripheriqueConfiguration(3, "None", "");
  testsupport::ScriptDialogue annule{{{2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  TesteEntreeMidi(choix);
  EXPECT_EQ(annule.pos, 1u) << "the note dialog opened";
  EXPECT_EQ(Nom(3), "None");
  EXPECT_EQ(GetPiloteEntree(EntreeMidi), nullptr);
}

}  // namespace
