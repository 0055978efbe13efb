// The instrument dialog over a small sound index: the staff without an instrument, the pseudo
// staff of a generated staff, the drum kit kept with its note, the help line of a bank sound,
// the kit's rows of a drum sound, an invalid channel, Cancel and OK, the proposed names and the
// instrument-information address.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/EngineGlobals.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/files/ScoreFiles.h"
#include "engine/paths/FolderFixture.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {
namespace t_dialogue_instrument {

// Addresses handed to the opener. It is global because the handler is a lambda without captures.
std::vector<std::string> gAdresses;

// Gives each test a score with one staff whose instrument is sound 0, and a small sound base. Drum
// sounds are numbered 20000 + 125 * kit + note: 20288 is 20000 + 250 + 38, kit 2 and note 38, and
// 21038 is kit 8 and the same note.
class DialogueInstrumentTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  PorteeHandle portee = nullptr;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    ASSERT_NE(score, nullptr);
    CableDialogueInstrument();
    gAdresses.clear();
    // Recording the address and answering true makes the program believe it was opened, and no
    // browser starts.
    SetOpenURLHandler([](const char* url) {
      gAdresses.emplace_back(url);
      return true;
    });
    // Two pianos, two strings; kits 0, 2 and 8 with a few keys; three kit categories.
    for (int16_t n : {0, 100, 4000, 4100, 20035, 20038, 20285, 20288, 21035, 21038, 21040})
      ASSERT_TRUE(AjouteEntreeBase(0, n, n, 0, ("Sound " + std::to_string(n)).c_str(), 1, 0));
    // The entries must be sorted before the dialog looks them up; a test that adds one later sorts
    // again.
    TrieIndexBase();
    // The second argument is the kit's number, not its row: kits 0, 2 and 8 take rows 0, 1 and 2
    // of the drum categories.
    AjouteCategorie("Standard", 0, -1, true);
    AjouteCategorie("Room", 2, -1, true);
    AjouteCategorie("Brush", 8, -1, false);
    portee = AjoutePorteeAvecClef(score, 0, 1);
    ASSERT_NE(portee, nullptr);
    ASSERT_EQ(NouvelInstrument(portee), 1);
    Instrument().numero = 0;
    // Channels are stored from 0, so this one reads as 3 in the dialog.
    Instrument().canal = 2;
    std::snprintf(Instrument().nom, sizeof Instrument().nom, "Piano");
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetOpenURLHandler(nullptr);
    // The sound base and the categories are engine state, cleared here so that the next test
    // starts from its own.
    ResetEngineGlobals();
  }
  // Goes through the staff's current index at each call, so after a new instrument is made it
  // gives the new one. The index must be a valid slot, and null stands for the fixture's staff.
  // The reference points into the score's table, so it is not kept across a dialog.
  InstrumentRecord& Instrument(PorteeHandle p = nullptr) {
    PorteeHandle s = p != nullptr ? p : portee;
    return (*score)->instruments[(*s)->instrumentIndex];
  }
  // The row of the sound list whose entry has that number; -1 when none.
  static int16_t LigneDuSon(int32_t number) {
    // Reads the list of the open page, so it is called from within a script step. EntreeLigneSon
    // turns a row into an index entry, whose number is then compared.
    for (int16_t r = 0; r < NbLignesListe(GetListeSonsSon()); ++r)
      if (GetEntreeIndex(EntreeLigneSon(r))->number == number) return r;
    return -1;
  }
};

TEST(DialogueInstrumentTextes, NamesChannelsHelpLinesAndPages) {
  RessourcesApplication res;
  DocumentUnePartition d;
  PorteeHandle p = AjoutePorteeAvecClef(d.score, 0, 1);
  ASSERT_EQ(NouvelInstrument(p), 1);
  // A second slot holding "Oboe-2" forces the search for a free name to go one further, to
  // "Oboe-3".
  const int16_t autre = AllocInstrumentSlot(d.score);
  ASSERT_GE(autre, 0);
  SetNomInstrument(d.score, autre, "Oboe-2");
  struct {
    const char* courant;
    const char* propose;
  } noms[] = {{"Piano 2", "Piano-2"}, {"Oboe 7", "Oboe-3"}, {"Flute9", "Flute9-2"}, {"Viola  - 18", "Viola-2"}, {"", "Untitled-2"}};
  for (const auto& n : noms) {
    char out[80];
    ProposeNomInstrument(d.score, n.courant, out);
    EXPECT_STREQ(out, n.propose) << n.courant;
  }
  // The user types 1 to 16 and 0 to 15 is stored. Starting c at 99 shows that a refused entry also
  // writes a value, 0.
  for (auto [entree, ok, canal] : {std::tuple{0, false, 0}, {1, true, 0}, {16, true, 15}, {17, false, 0}, {-3, false, 0}}) {
    int16_t c = 99;
    EXPECT_EQ(CanalDepuisEntree(entree, &c), ok) << entree;
    EXPECT_EQ(c, canal) << entree;
  }
  char aide[128];
  TexteIdSonInterne(20288, aide, sizeof aide);
  EXPECT_STREQ(aide, "Internal Sound Base ID :20288 (Set : 0, Note 288)");
  // This call and the next differ in one flag, which is enough to move the same source from the
  // bank page to the sample page.
  EXPECT_EQ(ChoisitTypePage(FourCC("obsn"), 0, false, false), kPageBanqueSons);
  EXPECT_EQ(ChoisitTypePage(FourCC("obsn"), 0, true, false), kPageEchantillons);
  EXPECT_EQ(ChoisitTypePage(FourCC("vors"), 0, false, true), kPageEchantillons);
  EXPECT_EQ(ChoisitTypePage(FourCC("quic"), 0, true, false), kPageLogiciel);
  // Output 3 brings the MIDI page, while 12 falls back to the bank page with the same flags.
  EXPECT_EQ(ChoisitTypePage(FourCC("midi"), 3, true, false), kPageMidi);
  EXPECT_EQ(ChoisitTypePage(FourCC("midi"), 12, true, false), kPageBanqueSons) << "a MIDI output without a valid port";
}

TEST(DialogueInstrumentTextes, TheInformationAddressIsHttpsOnTheSettingsHostWithNumbersOnly) {
  // Each case pairs a host setting with the full address expected, or with an empty string when
  // the host must be refused. A bare host gets https put before it, and a final slash is not
  // doubled. A path, a space, a semicolon, a leading hyphen or plain http leads to a refusal.
  struct {
    const char* hote;
    int16_t langue;
    const char* adresse;
  } cas[] = {
      {"www.example.org", 1, "https://www.example.org/cgi-bin/instrumentinfo/instrumentinfo.pl?lang=EN&id=4000"},
      {"https://www.example.org/", 0, "https://www.example.org/cgi-bin/instrumentinfo/instrumentinfo.pl?lang=FR&id=4000"},
      {"evil.example/x?id=", 1, ""},
      {"a b", 1, ""},
      {"host;rm -rf", 1, ""},
      {"-x", 1, ""},
      {"", 1, ""},
      {"http://plain.example", 1, ""},
  };
  for (const auto& c : cas) {
    // The buffer starts as "?", so the empty string expected on refusal proves that the function
    // cleared it. The result must agree: true exactly when an address was written.
    char out[600] = "?";
    EXPECT_EQ(AdresseInfoInstrument(c.hote, c.langue, 4000, out, sizeof out), c.adresse[0] != 0) << c.hote;
    EXPECT_STREQ(out, c.adresse) << c.hote;
  }
  // Opened through the opener: the default host while the setting holds none or a bad one.
  gAdresses.clear();
  SetOpenURLHandler([](const char* url) {
    gAdresses.emplace_back(url);
    return true;
  });
  // A preferences file of the test's own.
  testsupport::TempFolder maison;
  // HOME must change before the preferences path is worked out, so that the settings written below
  // land in the temporary folder.
  setenv("HOME", maison.path.c_str(), 1);
  InitPrefFilePath();
  // The language is a global of the program; it is set to 1 for the "EN" of the addresses and put
  // back afterwards.
  const int16_t langue = LangueProgramme;
  LangueProgramme = 1;
  // The space makes this host unusable, so the address opened must be on the default host; the
  // second setting is good and is used as it stands.
  ASSERT_EQ(SetPrefString("Support", "Server", "https://bad host/"), 1);
  EXPECT_TRUE(OuvreInfoInstrument(21038));
  ASSERT_EQ(SetPrefString("Support", "Server", "https://info.example.net"), 1);
  EXPECT_TRUE(OuvreInfoInstrument(5));
  SetPrefString("Support", "Server", "");
  LangueProgramme = langue;
  SetOpenURLHandler(nullptr);
  EXPECT_EQ(gAdresses, (std::vector<std::string>{
                           "https://www.tessaro.app/cgi-bin/instrumentinfo/instrumentinfo.pl?lang=EN&id=21038",
                           "https://info.example.net/cgi-bin/instrumentinfo/instrumentinfo.pl?lang=EN&id=5"}));
}

TEST_F(DialogueInstrumentTest, AStaffWithoutAnInstrumentOpensNothing) {
  // Counts the dialogs that open: the step would run if one did, and the count must stay 0.
  int vus = 0;
  testsupport::ScriptDialogue script{{{2, [&](DialogPtr) { ++vus; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  (*portee)->instrumentIndex = -1;
  // 77 is no slot of this score; finding it again proves that the function left the result alone
  // when it refused.
  int16_t slot = 77;
  EXPECT_FALSE(InstrumentDialog(d.doc, portee, 0, false, &slot));
  EXPECT_EQ(vus, 0);
  EXPECT_EQ(slot, 77);
  EXPECT_EQ(GetPageSon(), nullptr);
}

TEST_F(DialogueInstrumentTest, AGeneratedStaffIsEditedThroughAPseudoStaffThatGoes) {
  (*portee)->origin = 1;
  // The count is taken before, during and after the dialog, since the pseudo staff exists only
  // while the dialog is open.
  const int16_t portees = (*score)->staffCount;
  int32_t genre = 0;
  int16_t pendant = 0;
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr) {
    PorteeHandle p = GetPorteeDialogueInstrument();
    genre = p != nullptr ? (*p)->kind : 0;
    pendant = (*score)->staffCount;
    // Row 5 of the families holds the two strings, and choosing it takes its first sound, 4000.
    ChoisitLigneCategorie(5);
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  int16_t slot = -1;
  EXPECT_TRUE(InstrumentDialog(d.doc, portee, 0, false, &slot));
  // Kind -99 marks the pseudo staff; the real staff keeps kind 0, as checked further down.
  EXPECT_EQ(genre, -99);
  EXPECT_EQ(pendant, portees + 1);
  EXPECT_EQ((*score)->staffCount, portees) << "the pseudo-staff stayed";
  // Taking the pseudo staff away must leave the real staff at the place its own index gives.
  EXPECT_EQ((*score)->staves[(*portee)->index], portee);
  EXPECT_EQ((*portee)->origin, 1);
  EXPECT_EQ((*portee)->kind, 0);
  EXPECT_EQ(slot, (*portee)->instrumentIndex);
  EXPECT_EQ(Instrument().numero, 4000) << "the instrument chosen through the pseudo-staff";
  EXPECT_EQ(GetPorteeDialogueInstrument(), nullptr);
}

TEST_F(DialogueInstrumentTest, ADrumKitChoiceKeepsTheNoteAndCommandShowsTheBankNumber) {
  // 20038 is kit 0 with note 38, so number and note agree before the kit is changed.
  Instrument().numero = 20038;
  Instrument().batterie = 1;
  Instrument().noteBatterie = 38;
  std::string aide;
  int16_t kit = -1;
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr) {
    // Row 1 is kit 2. The selection is read before the sound is chosen, and the sound is then
    // chosen with the Command flag set, which brings the bank number into the help line, item 22.
    ChoisitLigneCategorie(1);
    kit = GetListeSelection(GetListeCategoriesSon());
    ChoisitLigneSon(LigneDuSon(20288), true);
    char t[256] = "";
    GetTexteItemUTF8(GetPageSon(), 22, t);
    aide = t;
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(kit, 1);
  // Only the kit part moves: 20038 + 2 * 125 = 20288.
  EXPECT_EQ(Instrument().numero, 20288) << "kit 2, note 38";
  EXPECT_EQ(Instrument().noteBatterie, 38);
  EXPECT_EQ(aide, "Internal Sound Base ID :20288 (Set : 0, Note 288)");
}

TEST_F(DialogueInstrumentTest, ADrumSoundListsItsKitAndSelectsItsKey) {
  Instrument().numero = 21038;
  Instrument().batterie = 1;
  std::vector<int32_t> lignes;
  int16_t choisie = -1, categorie = -1;
  int16_t page = 0;
  // The lists are gone once the dialog has closed, so all that is checked is copied out during the
  // step.
  testsupport::ScriptDialogue script{{{2, [&](DialogPtr) {
    page = GetTypePageSon();
    for (int16_t r = 0; r < NbLignesListe(GetListeSonsSon()); ++r) lignes.push_back(GetEntreeIndex(EntreeLigneSon(r))->number);
    choisie = GetListeSelection(GetListeSonsSon());
    categorie = GetListeSelection(GetListeCategoriesSon());
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(page, kPageBanqueSons);
  // Only the keys of kit 8 are listed, not those of kits 0 and 2, and in the order of their
  // numbers.
  EXPECT_EQ(lignes, (std::vector<int32_t>{21035, 21038, 21040}));
  ASSERT_GE(choisie, 0);
  // The remainder by 125 is the note within the kit: 21038 % 125 = 38.
  EXPECT_EQ(lignes[static_cast<size_t>(choisie)] % 125, 38);
  EXPECT_EQ(categorie, 2) << "kit 8 lies in the third category";
}

// A larger window: the buttons keep their distance to the bottom and their centring, the two
// lists share the width and take the height with cells of the same height; a smaller one is
// made 680 x 530 again and gives the resource's layout back.
TEST_F(DialogueInstrumentTest, ThePageLaysItselfOutForItsWindowAndKeepsItsLeastSize) {
  // One reading of the page's layout. The sound list is read twice, as a dialog item and as the
  // list's own view, because the two rectangles must move together.
  struct Vu {
    Rect ok, vibrato, aide, jeu, image, categories, sons, vueSons;
    Point cellule;
    int16_t largeur, hauteur;
  };
  // Takes all measures in one go, so the three states of the window can be compared after the
  // dialog has closed.
  auto releve = [](DialogPtr page) {
    Vu v{};
    GetItemRect(page, 1, &v.ok);
    GetItemRect(page, 19, &v.vibrato);
    GetItemRect(page, 22, &v.aide);
    GetItemRect(page, 29, &v.jeu);
    GetItemRect(page, 39, &v.image);
    GetItemRect(page, 27, &v.categories);
    GetItemRect(page, 28, &v.sons);
    GetListViewBounds(GetListeSonsSon(), &v.vueSons);
    GetListCellSize(GetListeSonsSon(), &v.cellule);
    v.largeur = static_cast<int16_t>(page->window.port.portRect.right - page->window.port.portRect.left);
    v.hauteur = static_cast<int16_t>(page->window.port.portRect.bottom - page->window.port.portRect.top);
    return v;
  };
  Vu avant{}, grand{}, petit{};
  testsupport::ScriptDialogue script{{{2, [&](DialogPtr page) {
    avant = releve(page);
    // 880 x 630 adds 200 to the width and 100 to the height, which gives the differences checked
    // below. DisposePageSon has to follow SizeWindow before the page is measured.
    SizeWindow(&page->window, 880, 630, true);
    DisposePageSon(page);
    grand = releve(page);
    // Under the least size in both directions; DisposePageSon must enlarge the window itself, not
    // just place the items.
    SizeWindow(&page->window, 500, 400, true);
    DisposePageSon(page);
    petit = releve(page);
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(avant.largeur, 680);
  EXPECT_EQ(avant.hauteur, 530);
  // A centred item moves by half the added width, 200 / 2 = 100, while its bottom follows the full
  // 100 of height.
  EXPECT_EQ(grand.ok.left - avant.ok.left, 100);
  EXPECT_EQ(grand.ok.bottom - avant.ok.bottom, 100);
  EXPECT_EQ(grand.vibrato.left - avant.vibrato.left, 100);
  // The vibrato button moves sideways only; it belongs to the part above the lists, which keeps
  // its height.
  EXPECT_EQ(grand.vibrato.top, avant.vibrato.top);
  EXPECT_EQ(grand.image.right, 880 - 16);
  EXPECT_EQ(grand.image.bottom, 630 - 16);
  // The lists: the families get half the added width, the sounds the other half, both the height.
  EXPECT_EQ(grand.categories.left, avant.categories.left);
  // The families grow by 100 on their right, so the sounds start 100 further and end 200 further,
  // and each list is 100 wider.
  EXPECT_EQ(grand.categories.right - avant.categories.right, 100);
  EXPECT_EQ(grand.sons.left - avant.sons.left, 100);
  EXPECT_EQ(grand.sons.right - avant.sons.right, 200);
  EXPECT_EQ(grand.sons.bottom - avant.sons.bottom, 100);
  EXPECT_EQ(grand.vueSons.right - avant.vueSons.right, 200);
  EXPECT_EQ(grand.vueSons.bottom - avant.vueSons.bottom, 100);
  EXPECT_EQ(grand.cellule.v, avant.cellule.v);
  // Below the lists: the sound set button follows them, the help line takes the width too.
  EXPECT_EQ(grand.jeu.top - avant.jeu.top, 100);
  EXPECT_EQ(grand.aide.top - avant.aide.top, 100);
  EXPECT_EQ(grand.aide.right - avant.aide.right, 200);
  EXPECT_EQ(petit.largeur, 680);
  EXPECT_EQ(petit.hauteur, 530);
  // Going back to the least size must give the first layout exactly; a layout that added its
  // shifts to the current places could drift.
  for (auto [a, b] : {std::pair{petit.ok, avant.ok}, {petit.sons, avant.sons}, {petit.vueSons, avant.vueSons},
                      {petit.aide, avant.aide}, {petit.image, avant.image}}) {
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
  }
}

// A sound base changed while the dialog is open: the lists are built again from the new index.
TEST_F(DialogueInstrumentTest, AChangedSoundBaseFillsTheListsAgain) {
  RafraichitDialogueInstrument();  // no dialog: nothing happens
  std::vector<int32_t> avant, apres;
  // Collects the numbers shown in the sound list from top to bottom, through the entry behind each
  // row.
  auto sons = [] {
    std::vector<int32_t> r;
    for (int16_t l = 0; l < NbLignesListe(GetListeSonsSon()); ++l) r.push_back(GetEntreeIndex(EntreeLigneSon(l))->number);
    return r;
  };
  testsupport::ScriptDialogue script{{{2, [&](DialogPtr) {
    avant = sons();
    ASSERT_TRUE(AjouteEntreeBase(0, 50, 50, 0, "Sound 50", 1, 0));
    // Entry 50 was added at the end of the index; without the sort, rows and lookups would not
    // follow the order of the numbers.
    TrieIndexBase();
    RafraichitDialogueInstrument();
    apres = sons();
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(avant, (std::vector<int32_t>{0, 100}));
  // 50 appears between 0 and 100, so the rows were rebuilt in index order and not merely extended.
  EXPECT_EQ(apres, (std::vector<int32_t>{0, 50, 100}));
}

// A score shown at sounding pitch: the transposition an instrument takes in the dialog is
// reduced once the dialog ends (14 semitones: the octave stays with the instrument, the tone
// goes to the staff).
TEST_F(DialogueInstrumentTest, ATranspositionChosenAtSoundingPitchIsReducedOnTheStaff) {
  (*score)->AffichageSonsReels = 1;
  (*portee)->fichier.IsAutoTranspose = 1;
  // 14 semitones are typed in item 18 just before OK. The split is 14 = 12 + 2.
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr p) { SetTexteItemUTF(p, 18, "14"); }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(Instrument().transposition, 12) << "the instrument keeps the octave";
  EXPECT_EQ((*portee)->resteTransposition, 2) << "the staff the tone";
}

// The own-sound-set box brings the sample page, which opens as the sample editor's page.
TEST_F(DialogueInstrumentTest, TheOwnSoundSetBoxBringsTheSamplePage) {
  int16_t page = 0;
  // The first step hits the box with no other action; the second reads the page once it has been
  // replaced, then cancels.
  testsupport::ScriptDialogue script{{{9, nullptr}, {2, [&](DialogPtr) { page = GetTypePageSon(); }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(page, kPageEchantillons);
  // Both steps must have been played. If changing the page had ended the dialog, page would have
  // kept its 0.
  EXPECT_EQ(script.pos, 2u) << "the dialog ended before its second step";
}

// A press on the sample page reaches it with the mouse in the page's own coordinates (whatever
// port was current) and the held keys as an event's modifier bits.
TEST_F(DialogueInstrumentTest, TheSamplePageGetsItsOwnPointAndTheHeldKeysAsBits) {
  // Static because the callbacks are plain functions without captures; the count is set to 0 again
  // for each case.
  static Point sOu{};
  static int16_t sModifiers = 0;
  static int sAppels = 0;
  sAppels = 0;
  RappelsPageEchantillons r{};
  // The page is accepted as open without doing anything, so the test needs no real sample editor.
  r.ouvre = [](DialogPtr, InstrumentRecord*) { return true; };
  r.commande = [](DialogPtr, InstrumentRecord*, int16_t item, Point where, int16_t modifiers) -> int16_t {
    // Other items also pass through this callback; only the press on item 40 is kept.
    if (item == 40) {
      sOu = where;
      sModifiers = modifiers;
      ++sAppels;
    }
    return 0;
  };
  InstalleRappelsPageEchantillons(r);
  // A port that is not the page's, made current before the press. If the dialog converted the
  // mouse through the current port, the point would come out wrong.
  PortRecord* autre = NewOffscreenPort(50, 50, 32, 1);
  ASSERT_NE(autre, nullptr);
  struct {
    std::vector<int16_t> touches;
    int16_t bits;
  } cas[] = {{{}, 0}, {{0x37}, cmdKey}, {{0x38}, shiftKey}, {{0x37, 0x38, 0x3A}, cmdKey | shiftKey | optionKey}};
  // Key codes go in and modifier bits come out: 0x37 gives cmdKey, 0x38 shiftKey and 0x3A
  // optionKey. The last case holds all three, so the bits must add up.
  for (const auto& c : cas) {
    sAppels = 0;
    testsupport::ScriptDialogue script{{{9, nullptr},
                                        {40, [&](DialogPtr p) {
                                           // The mouse at (30, 70) of the page away from the screen's
                                           // corner, another port current.
                                           IxelMoveWindow(&p->window, 200, 150, false);
                                           // LocalToGlobal works on the current port, so the
                                           // page's port has to be current for the conversion. The
                                           // other one is set only at the end of the step.
                                           SetPort(&p->window.port);
                                           // A Point holds the vertical value first: this is 30
                                           // across and 70 down.
                                           Point g{70, 30};
                                           LocalToGlobal(&g);
                                           UpdatePlatformInputState(0, g, 1);
                                           for (int16_t k : c.touches) SetKeyCodeDown(k, true);
                                           SetPort(autre);
                                         }},
                                        {2, [&](DialogPtr) {
                                           // The keys and the button are released within the
                                           // closing step, so they do not stay held for the next
                                           // case.
                                           for (int16_t k : c.touches) SetKeyCodeDown(k, false);
                                           UpdatePlatformInputState(0, Point{0, 0}, 0);
                                         }}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    InstrumentDialog(d.doc, portee, 0, false, nullptr);
    // Exactly one call must have come; with none, the values below would be those of the case
    // before.
    ASSERT_EQ(sAppels, 1) << c.bits;
    EXPECT_EQ(sOu.h, 30) << c.bits;
    EXPECT_EQ(sOu.v, 70) << c.bits;
    EXPECT_EQ(sModifiers, c.bits);
  }
  // The port and the callbacks belong to this test alone, and an empty set puts an end to the
  // callbacks.
  DisposePort(autre);
  InstalleRappelsPageEchantillons(RappelsPageEchantillons{});
}

TEST_F(DialogueInstrumentTest, AnInvalidChannelKeepsTheDialogOpenAndCancelPutsTheInstrumentBack) {
  bool ouvert = false;
  int16_t canal = -1;
  std::string titre;
  // OK is hit with a new sound, a new name and channel 17. The refusal keeps the dialog open,
  // which is the only way the second step can play on the same page.
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr p) {
                                         ChoisitLigneCategorie(5);
                                         SetTexteItemUTF(p, 5, "Strings");
                                         SetTexteItemUTF(p, 14, "17");
                                       }},
                                      {2, [&](DialogPtr p) {
                                         ouvert = GetPageSon() == p;
                                         canal = GetInstrumentTravail()->canal;
                                         titre = IsInstrumentModifie() ? "modified" : "";
                                       }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_TRUE(ouvert) << "OK with channel 17 closed the dialog";
  // The refused channel leaves 0 in the working copy, as CanalDepuisEntree does for 17, while the
  // staff's instrument still has 2.
  EXPECT_EQ(canal, 0);
  EXPECT_EQ(titre, "modified");
  // Sound, channel and name were all changed in the dialog, so all three are checked after Cancel.
  EXPECT_EQ(Instrument().numero, 0);
  EXPECT_EQ(Instrument().canal, 2);
  EXPECT_STREQ(Instrument().nom, "Piano");
}

// Vibrato... edits the four values in their dialog (a value that is no number keeps it open);
// confirmed, the instrument keeps its own vibrato; Tremolo... cancelled changes nothing.
TEST_F(DialogueInstrumentTest, TheVibratoButtonEditsTheInstrumentsOwnVibrato) {
  // Values unlike zero are set first, so that the fields of the vibrato dialog can be traced to
  // this instrument.
  Instrument().VibratoDelay = 11;
  Instrument().VibratoDepth = 4;
  Instrument().IsCustomVibrato = 1;
  std::string titre, libelle, valeur;
  bool resteOuvert = false;
  // One script runs through nested dialogs. Item 19 opens the vibrato, whose first OK is refused
  // and whose second passes; item 20 opens the tremolo, which is cancelled; the last step confirms
  // the instrument itself.
  testsupport::ScriptDialogue script{{{19, nullptr},
                                      {1, [&](DialogPtr v) {
                                         char t[256] = "";
                                         GetWTitleText(&v->window, t);
                                         titre = t;
                                         libelle = testsupport::DialogItemText(v, 7);
                                         valeur = testsupport::DialogItemText(v, 3) + "," + testsupport::DialogItemText(v, 6);
                                         SetTexteItem(v, 3, "120");
                                         SetTexteItem(v, 4, "30");
                                         // A single bad value among four must hold back the whole
                                         // dialog, the good ones included.
                                         SetTexteItem(v, 5, "x");
                                         SetTexteItem(v, 6, "-7");
                                       }},
                                      {1, [&](DialogPtr v) {
                                         // Finding "x" still in item 5 shows that this is the same
                                         // dialog with its entries kept, not one opened afresh.
                                         resteOuvert = testsupport::DialogItemText(v, 5) == "x";
                                         SetTexteItem(v, 5, "250");
                                       }},
                                      {20, nullptr},
                                      {2, [](DialogPtr v) { SetTexteItem(v, 3, "99"); }},
                                      {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  // Six steps played means that the refused OK used one step and that both inner dialogs did open.
  EXPECT_EQ(script.pos, 6u);
  EXPECT_EQ(titre, GetChaineListe(1182, 1));
  EXPECT_EQ(libelle, GetChaineListe(1182, 3));
  EXPECT_EQ(valeur, "11,4") << "the instrument's own vibrato is shown";
  EXPECT_TRUE(resteOuvert);
  EXPECT_EQ(Instrument().IsCustomVibrato, 1);
  EXPECT_EQ(Instrument().VibratoDelay, 120);
  EXPECT_EQ(Instrument().VibratoRaiseDuration, 30);
  EXPECT_EQ(Instrument().VibratoPeriod, 250);
  // A negative depth is a valid entry and keeps its sign.
  EXPECT_EQ(Instrument().VibratoDepth, -7);
  // Cancelling the tremolo must leave its flag off as well as drop the 99 typed.
  EXPECT_EQ(Instrument().IsCustomTremolo, 0);
  EXPECT_NE(Instrument().TremoloDelay, 99);
}

TEST_F(DialogueInstrumentTest, OkGivesTheStaffTheChosenSoundAndItsProgram) {
  std::vector<int32_t> cordes;
  // Choosing the family fills the sound list, so it comes before reading the rows and before
  // looking for sound 4100 among them.
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr p) {
    ChoisitLigneCategorie(5);
    for (int16_t r = 0; r < NbLignesListe(GetListeSonsSon()); ++r) cordes.push_back(GetEntreeIndex(EntreeLigneSon(r))->number);
    ChoisitLigneSon(LigneDuSon(4100), false);
    SetTexteItemUTF(p, 14, "5");
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  int16_t slot = -1;
  ASSERT_TRUE(InstrumentDialog(d.doc, portee, 0, false, &slot));
  EXPECT_EQ(cordes, (std::vector<int32_t>{4000, 4100}));
  EXPECT_EQ(slot, (*portee)->instrumentIndex);
  EXPECT_EQ(Instrument().numero, 4100);
  // The program follows from the sound: 4100 gives 41. Channel "5" is stored as 4.
  EXPECT_EQ(Instrument().programme, 41);
  EXPECT_EQ(Instrument().canal, 4);
  // The working copy lives only as long as the dialog; the staff must have its values by then.
  EXPECT_EQ(GetInstrumentTravail(), nullptr) << "the working copy outlived the dialog";
}

TEST_F(DialogueInstrumentTest, ANewInstrumentIsAskedItsNameUntilItIsNotEmptyAndTakesTheStaff) {
  // Kept because the staff points to another slot afterwards, while the old instrument still has
  // to be checked.
  const int16_t ancien = (*portee)->instrumentIndex;
  std::snprintf(Instrument().nom, sizeof Instrument().nom, "Piano 2");
  std::string propose;
  const int32_t avertissements = GetNbAvertissements();
  // Item 4 asks for a new instrument. The next two steps belong to the name dialog, and the last
  // one closes the instrument dialog, now on the new instrument.
  testsupport::ScriptDialogue script{{{4, [&](DialogPtr) { ChoisitLigneCategorie(5); }},
                                      // Dialog 46: the proposed name, then an empty one refused, then a name.
                                      {1, [&](DialogPtr n) {
                                         char t[256] = "";
                                         GetTexteItemUTF8(n, 3, t);
                                         propose = t;
                                         SetTexteItemUTF(n, 3, "");
                                       }},
                                      {1, [&](DialogPtr n) { SetTexteItemUTF(n, 3, "Violin solo"); }},
                                      {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(InstrumentDialog(d.doc, portee, 0, false, nullptr));
  EXPECT_EQ(propose, "Piano-2");
  // The count is compared with the one taken before, so warnings from other tests do not matter.
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1) << "the empty name was not refused";
  EXPECT_NE((*portee)->instrumentIndex, ancien);
  EXPECT_STREQ(Instrument().nom, "Violin solo");
  EXPECT_EQ(Instrument().numero, 4000) << "the new instrument takes the sound chosen";
  EXPECT_EQ(GetDernierMessageConfirme(), 210) << "the new instrument was not confirmed";
  // The changes made before were kept on the old instrument (the answer to 208), its name too.
  EXPECT_STREQ((*score)->instruments[ancien].nom, "Piano 2");
  // The old instrument has the sound chosen before item 4, so the change was saved to it before
  // the new one took the staff.
  EXPECT_EQ((*score)->instruments[ancien].numero, 4000);
}

TEST_F(DialogueInstrumentTest, ASharedInstrumentIsToldOnlyWhenTheSettingAsksAndANamedOneCanBeCancelled) {
  // This setting is shared by the whole program, so it is saved here and put back once the sharing
  // checks are done.
  const uint8_t avant = ReglagesGeneraux().IsWarningInstrumentUsedTwice;
  PorteeHandle autre = AjoutePorteeAvecClef(score, 0, 1);
  ASSERT_NE(autre, nullptr);
  (*autre)->instrumentIndex = (*portee)->instrumentIndex;
  (*autre)->shown = (*portee)->shown = 1;  // only shown staves count
  const int16_t slot = (*portee)->instrumentIndex;
  const int32_t avertissements = GetNbAvertissements();
  // With the setting off, the same shared slot gives no warning. The count taken before both calls
  // and raised by one shows that only the second call warned.
  ReglagesGeneraux().IsWarningInstrumentUsedTwice = 0;
  EXPECT_FALSE(AvertitInstrumentPartage(score, slot));
  ReglagesGeneraux().IsWarningInstrumentUsedTwice = 1;
  EXPECT_TRUE(AvertitInstrumentPartage(score, slot));
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  (*autre)->instrumentIndex = 0;
  // The setting is still on, but one staff alone uses the slot now, so nothing is told.
  EXPECT_FALSE(AvertitInstrumentPartage(score, slot));
  ReglagesGeneraux().IsWarningInstrumentUsedTwice = avant;
  // The name dialog cancelled: no slot.
  const int16_t utilises = CompteInstrumentsUtilises(score);
  testsupport::ScriptDialogue annule{{{2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_LT(CreeInstrumentNomme(score, "Flute"), 0);
  // A cancelled name must also give back any slot taken for it, which the unchanged number of used
  // instruments shows.
  EXPECT_EQ(CompteInstrumentsUtilises(score), utilises);
  testsupport::ScriptDialogue ok{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  const int16_t n = CreeInstrumentNomme(score, "Flute");
  ASSERT_GE(n, 0);
  // OK without typing keeps the name passed in, here free in the score and so taken unchanged.
  EXPECT_STREQ(GetNomInstrumentBrut(score, n), "Flute");
}

TEST(DialogueInstrumentTextes, RowsTakeTheColourAndMarksOfTheirEntries) {
  // The rest of the entry is zero, so the style can only come from the three values given.
  auto entree = [](int32_t kind, int16_t number, uint8_t large) {
    SoundBaseEntry e{};
    e.kind = kind;
    e.number = number;
    e.large = large;
    return e;
  };
  // Each case gives an entry, the dark flag and the base, then the colour and the two marks
  // expected. Kind sets the colour, which changes with the dark flag. In these cases the
  // information mark needs base 7, and the drum sound 20038 has none even there.
  struct {
    SoundBaseEntry e;
    bool sombre;
    int16_t base;
    uint32_t couleur;
    bool grand, info;
  } sons[] = {
      {entree(0, 4000, 0), false, 7, 0x000000, false, true},  {entree(0, 4000, 0), true, 7, 0xFFFFFF, false, true},
      {entree(1, 4100, 0), false, 5, 0x303030, false, false}, {entree(1, 4100, 0), true, 5, 0x606060, false, false},
      {entree(2, 100, 1), false, 7, 0x0000FF, true, true},    {entree(2, 100, 1), true, 6, 0x00C0FF, true, false},
      {entree(0, 20038, 0), false, 7, 0x000000, false, false},
  };
  for (const auto& c : sons) {
    const StyleLigne s = StyleLigneSon(c.e, c.sombre, c.base);
    EXPECT_EQ(s.couleur, c.couleur) << c.e.number << " kind " << c.e.kind;
    EXPECT_EQ(s.grandJeu, c.grand) << c.e.number;
    EXPECT_EQ(s.info, c.info) << c.e.number << " base " << c.base;
  }
  // The bank category keeps builtIn at 0, the only difference between the two.
  SoundCategory integree{}, banque{};
  integree.builtIn = 1;
  // Blue marks a category that is not built in, and only while kits are listed; its lighter form
  // serves the dark display.
  EXPECT_EQ(StyleLigneCategorie(&banque, true, false, 7).couleur, 0x0000FFu);
  EXPECT_EQ(StyleLigneCategorie(&banque, true, true, 7).couleur, 0x00C0FFu);
  EXPECT_EQ(StyleLigneCategorie(&integree, true, false, 7).couleur, 0u);
  EXPECT_EQ(StyleLigneCategorie(&banque, false, false, 7).couleur, 0u) << "a family row of a pitched instrument";
  EXPECT_TRUE(StyleLigneCategorie(&integree, true, false, 7).info);
  EXPECT_FALSE(StyleLigneCategorie(&integree, true, false, 6).info);
  // A row without a category behind it is allowed: null must give a style and no mark.
  EXPECT_FALSE(StyleLigneCategorie(nullptr, false, false, 7).info);
}

// File mode: the user's sound files of the instruments folder, found by the instrument's digest.
class DialogueInstrumentFichiers : public dialogtest::FakeInstall {
 protected:
  RessourcesApplication res;
  // Held by pointer because the score may be made only after the false installation has started,
  // and must go before that installation is taken down.
  std::unique_ptr<DocumentUnePartition> d;
  PorteeHandle portee = nullptr;
  std::string sons;
  void SetUp() override {
    FakeInstall::SetUp();
    ASSERT_EQ(Start(), kDossiersOK);
    CableDialogueInstrument();
    char chemin[kIxelPathBufferSize] = "";
    // Finding the sounds folder changes the current directory, so the path is pushed before and
    // popped after; only the text of the folder is kept.
    PushPath("test");
    ASSERT_EQ(VaDossierSons(), noErr);
    ASSERT_NE(GetCurrentDirPath(chemin, sizeof chemin), nullptr);
    PopPath("test");
    sons = chemin;
    d = std::make_unique<DocumentUnePartition>();
    portee = AjoutePorteeAvecClef(d->score, 0, 1);
    ASSERT_NE(portee, nullptr);
    ASSERT_EQ(NouvelInstrument(portee), 1);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    // The document goes first, while the engine's globals and the folders it may need still exist.
    d.reset();
    ResetEngineGlobals();
    FakeInstall::TearDown();
  }
  InstrumentRecord& Instrument() { return (*d->score)->instruments[(*portee)->instrumentIndex]; }
  // A sampled sound of one 16-bit sine zone per frequency.
  static void Sinus(InstrumentRecord* r, std::vector<double> hz) {
    // Fills the record with one zone per frequency, so the number of zones tells the sounds apart.
    // The sample handles belong to the record and are released by LibereEchantillonsInstrument.
    SonsNumeriques& s = r->sons;
    s.present = 1;
    s.IsCustomDigitalSounds = 1;
    s.modele.NumberOfDigitalSounds = static_cast<int16_t>(hz.size());
    for (size_t z = 0; z < hz.size(); ++z) {
      const int32_t n = 2000;
      EnteteEchantillon h{};
      h.bits = 16;
      // The rate is a 16.16 fixed-point number, hence the shift of the whole part by 16 bits.
      h.rate = 22050u << 16;
      h.octetA = 69;
      h.octetB = 127;
      h.valeurs[2] = n;
      // The block holds the header, then two bytes per sample: 4000 bytes for the 2000 samples.
      Handle e = IxelNewHandle(static_cast<int32_t>(sizeof h) + 2 * n, FourCC("T020"));
      std::memcpy(*e, &h, sizeof h);
      for (int32_t i = 0; i < n; ++i) {
        // A peak of 9000 stays well inside the 16-bit range of 32767.
        const int16_t v = static_cast<int16_t>(9000 * std::sin(i * 2 * M_PI * hz[z] / 22050));
        std::memcpy(*e + sizeof h + 2 * i, &v, 2);
      }
      s.modele.zones[z].Layer = static_cast<uint8_t>(z);
      s.echantillons[z] = e;
    }
  }
};

TEST_F(DialogueInstrumentFichiers, TheDigestFindsItsFileInASubfolderAndAnotherFileIsLoaded) {
  const std::string bois = sons + "/Woodwinds", kits = sons + "/Brushes set";
  // One folder of pitched sounds and one named as a kit; the second must not be listed for this
  // instrument.
  ASSERT_EQ(mkdir(bois.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(kits.c_str(), 0700), 0);
  InstrumentRecord flute{}, hautbois{};
  // Two zones for the flute and one for the oboe: the count is enough to tell which of them the
  // staff ends up with.
  Sinus(&flute, {440, 880});
  Sinus(&hautbois, {660});
  ASSERT_TRUE(EcritFichierSon((bois + "/flute.mui").c_str(), &flute, "A soft flute", 0));
  ASSERT_TRUE(EcritFichierSon((bois + "/oboe.mui").c_str(), &hautbois, "", 0));
  // The staff's instrument is the flute's sound, its own.
  LibereEchantillonsInstrument(&Instrument());
  // The samples held before are released first, then the flute is copied in. The fields below are
  // set after the copy, so that it cannot undo them.
  ASSERT_TRUE(CopieInstrument(&flute, &Instrument(), false));
  Instrument().IsCustomInstrument = 1;
  Instrument().enService = 1;
  Instrument().source = FourCC("obsn");
  int16_t page = 0, dossier = -1, fichier = -1;
  std::vector<std::string> dossiers, fichiers;
  // The lists and their selections are read before row 1, the oboe, is chosen, so they show what
  // the dialog found by itself from the flute's digest.
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr) {
    page = GetTypePageSon();
    char t[256];
    for (int16_t r = 0; r < NbLignesListe(GetListeCategoriesSon()); ++r) {
      GetListeLigneTexte(GetListeCategoriesSon(), r, t);
      dossiers.emplace_back(t);
    }
    for (int16_t r = 0; r < NbLignesListe(GetListeSonsSon()); ++r) {
      GetListeLigneTexte(GetListeSonsSon(), r, t);
      fichiers.emplace_back(t);
    }
    dossier = GetListeSelection(GetListeCategoriesSon());
    fichier = GetListeSelection(GetListeSonsSon());
    ChoisitLigneSon(1, false);
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(InstrumentDialog(d->doc, portee, 0, false, nullptr));
  EXPECT_EQ(page, kPageBanqueSons);
  // The prefix comes from the program's messages, so the comparison holds in whichever language is
  // loaded.
  const std::string propre = GetChaineMessage(258);
  EXPECT_EQ(dossiers, (std::vector<std::string>{propre + " Sounds", propre + " Woodwinds"})) << "a kit folder is listed";
  // Row 1 is the subfolder and row 0 the sounds folder itself: the search went below the top
  // folder to find the file.
  EXPECT_EQ(dossier, 1);
  EXPECT_EQ(fichiers, (std::vector<std::string>{"?11flute", "?00oboe"}));
  EXPECT_EQ(fichier, 0);
  // The flute had two zones, so a count of 1 can only come from the file chosen in the second row.
  EXPECT_EQ(Instrument().sons.modele.NumberOfDigitalSounds, 1) << "the oboe's sound was not loaded";
  EXPECT_EQ(Instrument().IsCustomInstrument, 1);
  // The two local records still own the handles made by Sinus; nothing else in the test releases
  // them.
  LibereEchantillonsInstrument(&flute);
  LibereEchantillonsInstrument(&hautbois);
}

}  // namespace t_dialogue_instrument
}  // namespace
