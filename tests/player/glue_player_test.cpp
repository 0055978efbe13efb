// The hosts' calls on the player: clamped arguments, the preview's borrowing put back byte for
// byte, and documents of each kind loaded through the program's readers (files made by outside
// producers at test time).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/paths/Dossiers.h"
#include "engine/files/ArchivePartitions.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/score/GraphicSetupPartition.h"
#include "engine/score/Partition.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "toolkit/memory/IxelMemory.h"
#include "player/GluePlayer.h"
#include "player/PlayerFixture.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/ModulesEcrits.h"
#include "support/ProgrammeTessaro.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Each test starts on a fresh player: SetUp installs it and opens it, and the test writes a file
// into dir, loads it with Charge and reads the results straight from the fields of the instance p.
// Many tests also write those fields by hand to reach a state, such as three pages or a zero
// length, that their small files would not give.
class GluePlayer : public playertest::PortJoueur {
 protected:
  void SetUp() override {
    Installe();
    // Width first, then height. The list button test works out its point from 400 across and 500
    // down, so these numbers and that test have to change together.
    Ouvre(400, 500);
  }
  // Hands back the loader's own answer, so a test can expect a refusal as well as a success.
  bool Charge(const std::string& path) { return PlayerLoadFile(path.c_str(), true); }
};

// The lengths matter as much as the titles: tune 1 has two bars of four beats, tune 2 has four
// bars, 16 beats in all, and tune 3 has a single bar of three. The blank line after a tune is what
// ends it in ABC.
const char kTroisAirs[] =
    "X:1\nT:First Air\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n\n"
    "X:2\nT:Second Air\nM:4/4\nL:1/4\nK:G\nGABc|d4|c4|B4|\n\n"
    "X:3\nT:Third Air\nM:3/4\nL:1/4\nK:D\nDEF|\n";

TEST_F(GluePlayer, ArgumentsAreClampedAsTheHostsRelyOn) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(Charge(path));
  // Asserted, not just expected, because the volume checks read through this pointer.
  ASSERT_NE(p->document, nullptr);
  // Volume: above 200 acts as 200; the document's volume is scaled and kept within 127.
  p->documentVolume = 100;
  // The request is first held at 200; 100 scaled by 200 percent is 200, which is over the limit
  // and becomes 127. At 50 the same sum gives 50, and -3 is taken as 0.
  SetPlayerVolume(250);
  EXPECT_EQ(GetVolumeJukebox(), 200);
  EXPECT_EQ(p->document->fichier.postTraitement.Volume, 127);
  SetPlayerVolume(50);
  EXPECT_EQ(p->document->fichier.postTraitement.Volume, 50);
  SetPlayerVolume(-3);
  EXPECT_EQ(p->document->fichier.postTraitement.Volume, 0);
  EXPECT_EQ(GetVolumeJukebox(), 0);

  // One step past either end wraps, -1 to 3 and 4 to 0, but 9 gives 0 and not the 1 that a
  // remainder by four would give.
  const struct {
    int16_t asked, rotation;
  } tours[] = {{-1, 3}, {4, 0}, {2, 2}, {9, 0}};
  for (const auto& t : tours) {
    SetRotation(t.asked);
    EXPECT_EQ(GetRotation(), t.rotation) << t.asked;
  }

  // Pages: the last for 9999, the first for 0; a step before the first is refused.
  p->pageCount = 3;
  // GoToPlayerPage clamps what it is given, while PagePlayerRelative refuses a step to page 0: it
  // returns 0 and leaves the page alone. From page 1 a step of 2 lands on page 3 and returns 1.
  GoToPlayerPage(9999);
  EXPECT_EQ(p->page, 3);
  GoToPlayerPage(0);
  EXPECT_EQ(p->page, 1);
  EXPECT_EQ(PagePlayerRelative(p, -1), 0);
  EXPECT_EQ(p->page, 1);
  EXPECT_EQ(PagePlayerRelative(p, 2), 1);
  EXPECT_EQ(p->page, 3);

  // Tempo within 10..300.
  p->tempo = 295;
  // From 295 one step has to land on 300 exactly, and a second call has to stay there. Starting
  // from 15 checks the lower end at 10 in the same way.
  ChangePlayerTempo(true);
  EXPECT_EQ(p->tempo, 300);
  ChangePlayerTempo(true);
  EXPECT_EQ(p->tempo, 300);
  p->tempo = 15;
  ChangePlayerTempo(false);
  EXPECT_EQ(p->tempo, 10);
  ChangePlayerTempo(false);
  EXPECT_EQ(p->tempo, 10);

  // Zoom steps stop at 0.5 and 4.0.
  for (int i = 0; i < 300; ++i) PasZoomPlayer(p, true);
  // Far more calls than the range needs, so what is compared is the limit and not the size of a
  // step. The way down starts from 4.0 and so crosses the whole range.
  EXPECT_FLOAT_EQ(p->zoom, 4.0f);
  for (int i = 0; i < 300; ++i) PasZoomPlayer(p, false);
  EXPECT_FLOAT_EQ(p->zoom, 0.5f);

  // The bound is exclusive: a file of exactly this size gets no preview, one byte less does.
  EXPECT_FALSE(PreviewablePlayerSize(kTaillePreviewPlayer));
  EXPECT_TRUE(PreviewablePlayerSize(kTaillePreviewPlayer - 1));
}

TEST_F(GluePlayer, HostTogglesReachTheScoreAndTheListButtonAdvancesItsMode) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(Charge(path));
  ASSERT_NE(p->document, nullptr);
  // The handle is kept and not the address of its block, so each check below goes through it again
  // and sees the score's present state.
  PartitionHandle score = p->document->currentScore;
  ASSERT_NE(score, nullptr);
  // The metronome switch is given to the loaded score.
  SetMetronome(true);
  EXPECT_EQ((*score)->metronomeActif, 1);
  // Starts from the on state set just above, so one toggle must turn off both the instance's
  // switch and the score's.
  ToggleMetronome();
  EXPECT_EQ(p->metronomeOn, 0);
  EXPECT_EQ((*score)->metronomeActif, 0);

  // Views wrap between -1 (the score) and the last one.
  p->viewCount = 2;
  p->currentView = -1;
  // With two views the valid values are -1, 0 and 1, so a step back from -1 gives 1 and a step
  // forward from 1 gives -1.
  ChangePlayerView(-1);
  EXPECT_EQ(p->currentView, 1);
  ChangePlayerView(1);
  EXPECT_EQ(p->currentView, -1);

  // The member list's mode button: 32 x 22 centred at the bottom of the 400 x 500 area.
  const Point dedans{static_cast<int16_t>(500 - 10), static_cast<int16_t>((400 - 14) / 2)};
  // A Point holds the vertical value first: this one is 490 down and 193 across, inside a button
  // that spans 184 to 216. The place is right, so the refusal can only come from the missing list.
  EXPECT_FALSE(BoutonModeListe(p, dedans)) << "no member list";
  p->memberList = IxelNewHandle(8, FourCC("pmmA"));
  // Mode 5 is the last, so the next one is 0. The click at 10, 10 must not advance it: if it did,
  // the mode would already be 0 and the good click would leave 1.
  p->memberListMode = 5;
  EXPECT_FALSE(BoutonModeListe(p, Point{10, 10}));
  EXPECT_TRUE(BoutonModeListe(p, dedans));
  EXPECT_EQ(p->memberListMode, 0);
  // The test made this handle and so frees it; the field takes the call's result and does not go
  // on holding the old handle.
  p->memberList = IxelDisposeHandle(p->memberList);

  // Help texts: one list per program language, 341 for the others.
  const int16_t listes[][2] = {{0, 340}, {1, 341}, {3, 342}, {4, 343}, {7, 344}, {8, 341}, {-1, 341}};
  for (const auto& l : listes) EXPECT_EQ(ListeAideLangue(l[0]), l[1]) << l[0];
}

TEST_F(GluePlayer, ATempoChangeRebuildsTheTimeMapsTheBarsAndBubbleRead) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(Charge(path));
  ASSERT_NE(p->document, nullptr);
  // Half of the tempo must not fall under the lower limit of 10, or clamping would spoil the
  // expected factor. The smallest value let through, 21, halves to 10.
  ASSERT_GT(p->tempo, 20);
  // Both times are taken before the change: durationMs is the stored length, while MsDeTemps
  // converts the end tick through the maps. Comparing both shows that neither was left at the old
  // tempo.
  const int32_t duree = p->durationMs, fin = MsDeTemps(p, p->endTick, false);
  ASSERT_GT(duree, 0);
  // Half the tempo: every time twice as long, in the score and in the instance's own maps.
  const int16_t moitie = static_cast<int16_t>(p->tempo / 2);
  // Halving a whole number drops the remainder, so the factor is computed and not taken as 2: a
  // tempo of 121 becomes 60, and the times grow by about 2.017.
  const double facteur = static_cast<double>(p->tempo) / moitie;
  SuitTempoPopup(p, true, moitie);
  EXPECT_TRUE(SuitTempoPopup(p, false, moitie));
  EXPECT_NEAR(p->durationMs, duree * facteur, duree * 0.02);
  EXPECT_NEAR(MsDeTemps(p, p->endTick, false), fin * facteur, fin * 0.02);
}

TEST_F(GluePlayer, AnIdleDocumentIsReleasedOnlyWhenNothingShownReadsIt) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(Charge(path));
  // A row names one byte of the instance through a member pointer, the value to put there, and
  // whether the document must survive with that value set.
  struct Cas {
    const char* quoi;
    uint8_t PlayerInstance::*champ;
    uint8_t valeur;
    bool garde;
  };
  const Cas cas[] = {{"pages hidden", &PlayerInstance::pageShown, 0, false},
                     {"pages shown", &PlayerInstance::pageShown, 1, true},
                     {"busy", &PlayerInstance::busy, 1, true},
                     {"mixer shown", &PlayerInstance::mixerShown, 1, true},
                     {"keyboard shown", &PlayerInstance::keyboardShown, 1, true},
                     {"lyrics mode", &PlayerInstance::lyricsMode, 1, true},
                     {"linear view", &PlayerInstance::linearView, 1, true}};
  for (const Cas& c : cas) {
    // The row before may have released the document, so it is loaded again here; otherwise the
    // next row would test a release of nothing.
    ASSERT_TRUE(EnsureDocument(p)) << c.quoi;
    // Shown pages alone keep the document, so they are hidden first and the row's own field is the
    // only reason left. The row's value is written second because two rows use pageShown itself.
    p->pageShown = 0;
    p->*c.champ = c.valeur;
    ReleaseDocumentIfIdle(p);
    EXPECT_EQ(p->document != nullptr, c.garde) << c.quoi;
    // The field is cleared before pageShown returns to 1; in the other order the rows that use
    // pageShown would leave it at 0.
    p->*c.champ = 0;
    p->pageShown = 1;
  }
  // Released, the instance keeps what it shows without the score and loads it again on demand.
  p->pageShown = 0;
  ReleaseDocumentIfIdle(p);
  ASSERT_EQ(p->document, nullptr);
  EXPECT_GT(p->durationMs, 0);
  EXPECT_TRUE(EnsureDocument(p));
  EXPECT_NE(p->document, nullptr);
}

TEST_F(GluePlayer, PagesAreLaidOutOnThePaperTheEditorUses) {
  // 48 bars on US Letter of its own, then following the printer: the player's pages have the
  // shape and the count the editor lays the document out in.
  Rect imprimante{}, pageImprimante{};
  ASSERT_TRUE(PapierImpression(&imprimante, &pageImprimante));
  // Rects run top, left, bottom, right, so Letter is 792 high and 612 wide. Mode 1 expects that
  // paper, mode 0 the page the printer reports.
  const struct {
    int16_t paperMode;
    Rect page;
  } cas[] = {{1, Rect{0, 0, 792, 612}}, {0, pageImprimante}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.paperMode);
    const std::string path = dir.File("papier" + std::to_string(c.paperMode) + ".vor");
    PorteeHandle staff = nullptr;
    DocumentPartition* d = testsupport::NouveauDocumentUnePortee(48, &staff);
    ASSERT_NE(d, nullptr);
    // One call for each bar, four notes a time, which gives a score long enough to need several
    // pages.
    for (int m = 0; m < 48; ++m) ASSERT_TRUE(testsupport::AjouteEvenementsPortee(staff, {60, 64, 67, 72}, 40320));
    d->fichier.PaperMode = c.paperMode;
    // Written in both modes. In mode 0 the expected shape still comes from the printer, so the
    // document's own paper must then be passed over.
    d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 792, 612};
    // The call writes the document and frees it, so d must not be used from here on; the rest
    // works from the file.
    ASSERT_TRUE(testsupport::EcritEtLibereDocument(path, d));
    ASSERT_TRUE(Charge(path));
    ASSERT_NE(p->document, nullptr);
    const int16_t largeur = c.page.right - c.page.left, hauteur = c.page.bottom - c.page.top;
    EXPECT_EQ(p->pageInfo.resolutionH, 576);
    // The page is measured at 576 dots per inch and the paper in points of 72 to the inch, hence
    // the factor 8: Letter becomes 4896 by 6336.
    EXPECT_EQ(p->pageInfo.page.right - p->pageInfo.page.left, largeur * 8);
    EXPECT_EQ(p->pageInfo.page.bottom - p->pageInfo.page.top, hauteur * 8);
    // Starts at -1 so that a callback that never ran cannot pass for a page count.
    int32_t pages = -1;
    // The same file is opened a second time, apart from the player, and laid out by the engine's
    // function to get a count that owes nothing to the player.
    ASSERT_TRUE(testsupport::AvecDocumentDuFichier(path, [&](DocumentPartition* doc) {
      CalculeMiseEnPageDocument(doc);
      pages = NbEntreesMiseEnPage(doc->currentScore);
    }));
    // With a single page the two counts could agree by chance, whatever paper was used.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(p->pageCount, pages);
    PlugInDoDraw();
    ASSERT_NE(p->pagePicture, nullptr);
    Rect cadre{};
    GetPictureFrame(p->pagePicture, &cadre);
    // Only the proportions are compared, as the picture's frame need not have the page's own size;
    // for Letter the ratio is about 0.773.
    EXPECT_NEAR(static_cast<double>(cadre.right - cadre.left) / (cadre.bottom - cadre.top),
                static_cast<double>(largeur) / hauteur, 0.005);
  }
}

TEST_F(GluePlayer, ThePreviewPutsTheJukeboxInstanceBackByteForByte) {
  const std::string path = dir.File("quatre.vor"), autre = dir.File("autre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(autre));
  ASSERT_TRUE(Charge(path));
  // The jukebox released its document; its instance holds its options and place.
  ClosePlayerDocument();
  // Distinctive values go into the instance, so that merely resetting it to its defaults could not
  // pass for putting it back.
  std::snprintf(p->documentName, sizeof p->documentName, "%s", "quatre.vor");
  p->page = 2;
  p->twoPages = 1;
  p->rotation = 1;
  AppliqueSchemaCouleurs(p, 3);
  // Taken after the last setting and before the preview. It holds raw bytes, pointers included, so
  // a field rebuilt with equal content at another address would count as a difference.
  std::vector<uint8_t> avantPreview(sizeof(PlayerInstance));
  std::memcpy(avantPreview.data(), p, sizeof(PlayerInstance));
  // The area is read through its own getter and compared separately from the instance's bytes.
  Rect zone{};
  GetPlayerArea(&zone);

  // After the save the instance must look new, with another name and page 1, so that the preview
  // does not start from the jukebox's options.
  ASSERT_TRUE(SavePlayerForPreview());
  EXPECT_STRNE(p->documentName, "quatre.vor");
  EXPECT_EQ(p->page, 1);
  // A document and a different area are put in place during the preview, which gives the restore
  // something real to undo.
  ASSERT_TRUE(Charge(autre));
  EXPECT_NE(p->document, nullptr);
  const Rect pane{10, 10, 200, 300};
  SetPlayerArea(&pane);
  RestorePlayerAfterPreview();
  EXPECT_EQ(std::memcmp(avantPreview.data(), p, sizeof(PlayerInstance)), 0);
  Rect apres{};
  GetPlayerArea(&apres);
  EXPECT_TRUE(EqualRect(&zone, &apres));
}

TEST_F(GluePlayer, AnAbcFileOfSeveralTunesListsThemAndOneTuneListsNothing) {
  const std::string trois = dir.File("trois.abc"), un = dir.File("un.abc");
  ASSERT_TRUE(testsupport::WriteFileText(trois, kTroisAirs));
  ASSERT_TRUE(testsupport::WriteFileText(un, "X:1\nT:Alone\nM:4/4\nL:1/4\nK:C\nCDEF|GABc|\n"));
  ASSERT_TRUE(Charge(un));
  // A lone tune still gives its title to the display, but it makes no list.
  EXPECT_EQ(NbMembresPlayer(p), 0);
  EXPECT_STREQ(p->displayTitle, "Alone");

  ASSERT_TRUE(Charge(trois));
  ASSERT_EQ(NbMembresPlayer(p), 3);
  const char* titres[] = {"First Air", "Second Air", "Third Air"};
  for (int i = 0; i < 3; ++i) {
    const EntreeMembrePlayer* m = MembrePlayer(p, i);
    // Members are indexed from 0 but numbered from 1: index 0 holds number 1.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->number, i + 1);
    EXPECT_STREQ(m->title, titres[i]);
  }
  // Two bars of 4/4 at the default tempo against four bars: the second tune is the longest.
  EXPECT_GT(MembrePlayer(p, 1)->seconds, MembrePlayer(p, 2)->seconds);
  // A load that asks for no particular tune shows the first one.
  EXPECT_EQ(p->memberNumber, 1);
  EXPECT_STREQ(p->displayTitle, "First Air");
  EXPECT_EQ(p->memberListWidthUsed, p->memberListWidth);
  // Tune 2 of the same file: the list stays.
  EntreeJukeboxPlayer e{};
  std::snprintf(e.folder, sizeof e.folder, "%s", dir.path.c_str());
  std::snprintf(e.fileName, sizeof e.fileName, "%s", "trois.abc");
  std::snprintf(e.title, sizeof e.title, "%s", "Second Air");
  // This is the member's number, not its index, so 2 asks for the tune found at index 1.
  e.memberNumber = 2;
  ASSERT_TRUE(OpenPlayerEntry(&e, false, false));
  EXPECT_EQ(NbMembresPlayer(p), 3);
  EXPECT_STREQ(p->displayTitle, "Second Air");
  // The entry is passed by address because the call writes the tune's length back into it.
  EXPECT_EQ(e.durationSeconds, MembrePlayer(p, 1)->seconds);
}

TEST_F(GluePlayer, AMidiFileLoadsWithTheDefaultGraphicSettingsAndLeavesTheUsersAlone) {
  // Two notes of 480 ticks each at 480 ticks per quarter and 500000 microseconds per quarter, so
  // about one second of music.
  const std::vector<uint8_t> midi = testsupport::MidiDepuisCsv(
      dir, "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
           "2, 0, Start_track\n2, 0, Note_on_c, 0, 60, 90\n2, 480, Note_off_c, 0, 60, 0\n"
           "2, 480, Note_on_c, 0, 64, 90\n2, 960, Note_off_c, 0, 64, 0\n2, 960, End_track\n0, 0, End_of_file\n");
  ASSERT_FALSE(midi.empty());
  const std::string path = dir.File("deux.mid");
  ASSERT_TRUE(testsupport::WriteFile(path, midi.data(), midi.size()));
  GraphicSetup defaut{};
  InitGraphicSetup(&defaut);
  GraphicSetup* utilisateur = GetGraphicSetupDefaut();
  // GetGraphicSetupDefaut gives a pointer to settings shared by the whole program, so a full copy
  // is kept to put back at the end of the test.
  const GraphicSetup garde = *utilisateur;
  // One colour is moved so that the user's settings differ from the defaults. If they were equal,
  // the two comparisons after the load could not tell which one the document received.
  utilisateur->VoiceColors[0] = static_cast<int16_t>(defaut.VoiceColors[0] + 7);
  const GraphicSetup change = *utilisateur;
  ASSERT_TRUE(Charge(path));
  ASSERT_NE(p->document, nullptr);
  EXPECT_EQ(std::memcmp(&(*p->document->currentScore)->graphicSetup, &defaut, sizeof defaut), 0);
  EXPECT_EQ(std::memcmp(GetGraphicSetupDefaut(), &change, sizeof change), 0);
  EXPECT_GT(p->durationMs, 0);
  *utilisateur = garde;
}

// The instance's play order is the one the score plays in and the one the player keeps; an
// imported file's author flag alone forbids nothing.
TEST_F(GluePlayer, ThePlayOrderTextIsParsedIntoTheScore) {
  // Two notes of 1920 ticks at 480 per quarter, so each fills a bar of four beats. With no tempo
  // event MIDI's default of 120 applies, and the two bars last about four seconds.
  const std::vector<uint8_t> midi = testsupport::MidiDepuisCsv(
      dir, "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 90\n1, 1920, Note_off_c, 0, 60, 0\n"
           "1, 1920, Note_on_c, 0, 62, 90\n1, 3840, Note_off_c, 0, 62, 0\n1, 3840, End_track\n0, 0, End_of_file\n");
  const std::string path = dir.File("ordre.mid");
  ASSERT_TRUE(testsupport::WriteFile(path, midi.data(), midi.size()));
  ASSERT_TRUE(Charge(path));
  ASSERT_NE(p->document, nullptr);
  EXPECT_EQ(p->playOrder, nullptr) << "a score played in order keeps no table";
  const int32_t avant = p->durationMs;
  std::snprintf(p->playOrderText, sizeof p->playOrderText, "%s", "1-2,1-2");
  // The order text is written first, then the document is dropped and loaded again on the same
  // instance, since it is this load that has to read the text.
  PlugInDisposeDoc(p);
  ASSERT_TRUE(PlugInLoadDoc(p));
  ASSERT_NE(p->playOrder, nullptr);
  // "1-2,1-2" unrolls to bars 1, 2, 1, 2, hence four entries.
  EXPECT_EQ(p->playOrderCount, 4);
  EXPECT_NEAR(p->durationMs, 2 * avant, avant / 10) << "the repeat doubles the time";
  EXPECT_EQ(p->printDisabled, 0);
  EXPECT_EQ(p->tempoDisabled, 0);
  EXPECT_EQ(p->pageHidden, 0);
}

TEST_F(GluePlayer, DocumentsOfOutsideProducersLoadByTheirExtension) {
  const std::string wav = dir.File("son.wav"), mp3 = dir.File("son.mp3"), ogg = dir.File("son.ogg"),
                    aif = dir.File("son.aif");
  // Half a second of a sine tone. The wav has to exist first, as the three other audio files are
  // made from it.
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", wav, "synth", "0.5", "sine", "440"}), 0);
  ASSERT_EQ(testsupport::RunProgram({"sox", wav, aif}), 0);
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", wav, mp3}), 0);
  ASSERT_EQ(testsupport::RunProgram({"oggenc", "--quiet", wav, "-o", ogg}), 0);
  for (const std::string& f : {wav, aif, mp3, ogg}) {
    EXPECT_TRUE(Charge(f)) << f;
    EXPECT_TRUE(p->audioDocument) << f;
    // The tone lasts 500 ms; the lower bound leaves room for encoders that change the length a
    // little.
    EXPECT_GT(p->durationMs, 300) << f;
  }
  // A MusicXML file zipped as .mxl: the container's reader.
  const std::string xml = dir.File("air.musicxml");
  ASSERT_TRUE(testsupport::WriteFileText(
      xml, "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><work><work-title>Zipped Air</work-title></work>"
           "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">"
           "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
           "</time><clef><sign>G</sign><line>2</line></clef></attributes><note><pitch><step>C</step><octave>5</octave>"
           "</pitch><duration>4</duration><type>whole</type></note></measure></part></score-partwise>\n"));
  // Loaded unzipped first, so that if only the .mxl fails the container is to blame and not the
  // score inside.
  EXPECT_TRUE(Charge(xml));
  const std::string meta = dir.MakeFolder("META-INF");
  ASSERT_TRUE(testsupport::WriteFileText(meta + "/container.xml",
                                         "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"air.musicxml\"/>"
                                         "</rootfiles></container>\n"));
  const std::string mxl = dir.File("air.mxl");
  // The shell enters the folder before zipping so that the names in the archive are relative;
  // full-path in container.xml must match them exactly.
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "cd '" + dir.path + "' && zip -q air.mxl META-INF/container.xml air.musicxml"}), 0);
  EXPECT_TRUE(Charge(mxl));
  // The audio loads above left this flag set, so it must have been cleared by the scores loaded
  // since.
  EXPECT_FALSE(p->audioDocument);
}

TEST_F(GluePlayer, KaraokeModuleAndTheProgramsOwnMusicXMLLoad) {
  // A karaoke file: a MIDI file with its lyrics as text events, named .kar.
  const std::vector<uint8_t> kar = testsupport::MidiDepuisCsv(
      dir, "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Text_t, \"@KMIDI KARAOKE FILE\"\n1, 0, Text_t, \"@TSong\"\n"
           "1, 0, Tempo, 500000\n1, 0, End_track\n2, 0, Start_track\n2, 0, Text_t, \"La\"\n"
           "2, 0, Note_on_c, 0, 60, 90\n2, 480, Note_off_c, 0, 60, 0\n2, 480, Text_t, \"la\"\n"
           "2, 480, Note_on_c, 0, 62, 90\n2, 960, Note_off_c, 0, 62, 0\n2, 960, End_track\n0, 0, End_of_file\n");
  ASSERT_FALSE(kar.empty());
  const std::string karaoke = dir.File("chant.kar");
  ASSERT_TRUE(testsupport::WriteFile(karaoke, kar.data(), kar.size()));
  EXPECT_TRUE(Charge(karaoke));
  EXPECT_GT(p->durationMs, 0);
  // A module of four channels written by the tests' helper.
  testsupport::ModuleMod mod;
  testsupport::EchantillonModEcrit e;
  e.name = "square";
  // A square wave of 64 samples: eight at 60, then eight at -60, four times over.
  for (int i = 0; i < 64; ++i) e.data.push_back(static_cast<int8_t>(i % 16 < 8 ? 60 : -60));
  mod.samples.push_back(e);
  mod.orders = {0};
  // Rows 0, 8 and so on up to 56 get a note, eight in all, from the one sample added above.
  for (int row = 0; row < 64; row += 8) mod.Cell(0, row, 0) = testsupport::CelluleMod{1, 428, 0, 0};
  const std::string module = dir.File("air.mod");
  const testsupport::Bytes octets = mod.Write();
  ASSERT_TRUE(testsupport::WriteFile(module, octets));
  EXPECT_TRUE(Charge(module));
  EXPECT_GT(p->durationMs, 0);
  // The program's own MusicXML export of a score, read back by the player.
  const std::string vor = dir.File("quatre.vor"), xml = dir.File("quatre.musicxml");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(vor));
  Handle texte = nullptr;
  // The text is made while the document is open but used after it has closed, so it belongs to the
  // test, which frees it once it is written.
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(vor, [&](DocumentPartition* d) { texte = ExportMusicXMLHandle(d, false, ""); }));
  ASSERT_NE(texte, nullptr);
  // The length comes from the handle and not from a search for a closing zero.
  ASSERT_TRUE(testsupport::WriteFile(xml, *texte, static_cast<size_t>(IxelGetHandleSize(texte))));
  IxelDisposeHandle(texte);
  ASSERT_TRUE(Charge(xml));
  EXPECT_GT(p->durationMs, 0);
  EXPECT_EQ(p->pageCount, 1);
}

TEST_F(GluePlayer, AnArchiveOfScoresListsItsMembersAndShowsTheFirst) {
  const std::string un = dir.File("un.vor"), deux = dir.File("deux.vor"), album = dir.File("album.voa");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(un));
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(deux));
  std::vector<MembreArchive> membres(2);
  const char* titres[] = {"Morning", "Evening"};
  const std::string chemins[] = {un, deux};
  for (int i = 0; i < 2; ++i) {
    std::snprintf(membres[i].chemin, sizeof membres[i].chemin, "%s", chemins[i].c_str());
    std::snprintf(membres[i].titre, sizeof membres[i].titre, "%s", titres[i]);
    // Lengths of 3 and 4 seconds. The two scores are written alike, so only the archive's own
    // titles and lengths can tell the members apart.
    membres[i].duree = 3 + i;
    membres[i].style = -1;
  }
  ASSERT_TRUE(EcritArchivePartitions(album.c_str(), membres.data(), 2));
  ASSERT_TRUE(Charge(album));
  ASSERT_EQ(NbMembresPlayer(p), 2);
  EXPECT_STREQ(MembrePlayer(p, 1)->title, "Evening");
  EXPECT_EQ(MembrePlayer(p, 1)->seconds, 4);
  EXPECT_GT(MembrePlayer(p, 0)->size, 0);
  EXPECT_EQ(p->memberNumber, 1);
  // The size kept is that of the member shown, not that of the whole album file.
  EXPECT_EQ(p->documentSize, MembrePlayer(p, 0)->size);
  EXPECT_NE(p->document, nullptr);
}

TEST_F(GluePlayer, AFileWhoseLoadCrashedAndAMissingFileAreRefused) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  // In this order the three calls leave the file listed as one whose load crashed; the assert
  // makes sure of it before the refusal is tested.
  LoadCrashSafeList();
  RemoveFromCrashSafeList(path.c_str());
  LoadCrashSafe();
  ASSERT_TRUE(IsInCrashSafeList(path.c_str()));
  EXPECT_FALSE(Charge(path));
  EXPECT_EQ(p->document, nullptr);
  // The same file loads once the list is empty, which proves that the list, and not the file,
  // caused the refusal.
  ClearCrashSafeList();
  EXPECT_TRUE(Charge(path));
  EXPECT_FALSE(Charge(dir.File("absent.vor")));
  // The load before this one succeeded, so a failed load must also drop the document that was
  // there.
  EXPECT_EQ(p->document, nullptr);
}

TEST_F(GluePlayer, TinyAreasAndEmptyScoresDrawWithoutDividingByZero) {
  const std::string path = dir.File("quatre.vor");
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(path));
  ASSERT_TRUE(Charge(path));
  // The sizes sit at zero and on both sides of 14 and 15 pixels, with one side long while the
  // other is tiny, so that width and height run out separately.
  const Rect aires[] = {{0, 0, 0, 0}, {0, 0, 10, 10}, {0, 0, 14, 14}, {0, 0, 15, 200}, {0, 0, 400, 14}, {0, 0, 40, 15}};
  for (const Rect& a : aires) {
    for (int16_t tours : {0, 1}) {
      SetPlayerArea(&a);
      // The bands are fitted to the new area before drawing, width first and then height.
      AjusteBandeaux(p, a.right - a.left, a.bottom - a.top);
      SetRotation(tours);
      SetTwoPages(tours == 1);
      PlugInDoDraw();
    }
  }
  // An empty score: no length, no measures.
  const Rect a{0, 0, 300, 300};
  SetPlayerArea(&a);
  // Written over the loaded score's values to get the state of an empty one while the document
  // itself stays loaded.
  p->durationMs = 0;
  p->measureCount = 0;
  // The thumb is drawn with this player set as the one playing, which is undone before the last
  // full draw.
  SetPlayerJouant(p);
  DrawTimeSliderThumb(p, false);
  SetPlayerJouant(nullptr);
  PlugInDoDraw();
  EXPECT_EQ(p->sliderPosition, 0);
}

TEST(ChargementPlayer, PageRecordsRiseTo300DotsPerInch) {
  // Both resolutions end equal and the page is scaled on each axis: 792 at 72 becomes 792 * 300 /
  // 72 = 3300. At 150 by 100 the height doubles and the width triples, and 576 is already above
  // 300 and stays.
  const struct {
    int16_t v, h;
    Rect page;
    int16_t v2;
    Rect page2;
  } cas[] = {
      {72, 72, {0, 0, 792, 612}, 300, {0, 0, 3300, 2550}},
      {576, 576, {0, 0, 6336, 4896}, 576, {0, 0, 6336, 4896}},
      {150, 100, {0, 0, 1000, 1000}, 300, {0, 0, 2000, 3000}},
  };
  for (const auto& c : cas) {
    int16_t v = c.v, h = c.h;
    Rect page = c.page;
    NormalisePageInfoPlayer(&v, &h, &page);
    EXPECT_EQ(v, c.v2);
    EXPECT_EQ(h, c.v2);
    EXPECT_TRUE(EqualRect(&page, &c.page2)) << c.v << " " << page.bottom << " " << page.right;
  }
}

TEST(ChargementPlayer, DocumentOptionsSetTheKeyboard) {
  PlayerInstance p{};
  // Naming "key" is enough to allow the keyboard, and its value only decides whether it is shown.
  // An empty, oversized or non-numeric number leaves the field as it was.
  const struct {
    const char* text;
    uint8_t allowed, shown;
    int16_t octave, octaves;
  } cas[] = {
      {"key=off fo=3", 1, 0, 3, 4},
      {"key=on no=2", 1, 1, 9, 2},
      {"fo=", 0, 0, 9, 4},
      {"fo=99999999 no=x", 0, 0, 9, 4},
  };
  for (const auto& c : cas) {
    // Set again for each row because options write only the fields they name; 9 and 4 are the
    // values that show a field was left alone.
    p.keyboardAllowed = p.keyboardShown = 0;
    p.keyboardFirstOctave = 9;
    p.keyboardOctaves = 4;
    LitOptionsDocumentPlayer(&p, c.text, std::strlen(c.text));
    EXPECT_EQ(p.keyboardAllowed, c.allowed) << c.text;
    EXPECT_EQ(p.keyboardShown, c.shown) << c.text;
    EXPECT_EQ(p.keyboardFirstOctave, c.octave) << c.text;
    EXPECT_EQ(p.keyboardOctaves, c.octaves) << c.text;
  }
}

TEST(ChargementPlayer, TheReaderFollowsTheExtension) {
  int16_t multi = -1;
  // Case does not matter, two extensions share one reader, and the second argument may be null
  // when the caller does not need it.
  EXPECT_EQ(GenreLecteurPlayer("a.MusicXML", &multi), GenreLecteurPlayer("b.xml", nullptr));
  EXPECT_EQ(multi, 0);
  GenreLecteurPlayer("airs.ABC", &multi);
  // 0 stands for a file of one piece, 1 for a text that may hold several tunes, 2 for an archive
  // of scores.
  EXPECT_EQ(multi, 1);
  GenreLecteurPlayer("album.voa", &multi);
  EXPECT_EQ(multi, 2);
  for (const char* n : {"a.wav", "a.aif", "a.mp3", "a.ogg", "a.mid", "a.kar", "a.cmf", "a.mod", "a.s3m", "a.mxl", "a.vor"})
    EXPECT_TRUE(PlayerReadsExtension(n)) << n;
  // "vor" has no dot, so it is a bare name and not an extension.
  for (const char* n : {"notes.txt", "image.png", "vor"}) EXPECT_FALSE(PlayerReadsExtension(n)) << n;
}

}  // namespace
