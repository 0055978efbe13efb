// The style palette: Styles.dat written and read back, the damaged sections it drops, the
// default preset, add, delete and apply through the palettes' state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteStyles.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PalettesNotes.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "support/DocumentsShell.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"

namespace {

// Starts from the default preset, so the fields not passed in keep their defaults, and sets
// dureeNoteActif so that the length counts as a note choice. Lengths are in ticks: 40320 is a
// quarter, 20160 an eighth, 80640 a half.
StyleRecord Preset(int32_t value, int16_t dot, int16_t scale) {
  StyleRecord s = StyleParDefaut();
  s.dureeNoteActif = 1;
  s.DureeNote = value;
  s.typePointe = dot;
  s.echelleNote = scale;
  return s;
}

std::string Texte(const std::string& path) { return testsupport::ReadFileText(path); }

// Two unlike presets go out and come back: one with a note value, a tuplet and a mark, one with
// only a dotted rest. A field carried over from one preset to the next would show in the second.
TEST(PaletteStyles, TheFileKeepsItsKeysInOrderAndReadsBackEqual) {
  EnregistrePalettes();
  testsupport::TempFolder dossier;
  VideStyles();
  StyleRecord a = Preset(20160, 1, 150);
  a.tupletNoteActif = 1;
  // One byte holds both tuplet numbers: the low four bits (3) are written as tupletMult, the high
  // four (2) as tupletDic. The value 2 of affichage likewise becomes two keys, tupletComplet 0 and
  // tupletCrochet 1.
  a.tuplet.ratio = 0x23;
  a.tuplet.affichage = 2;
  a.alteration = 1;
  a.Couleur = 5;
  a.sensTige = 2;
  a.formeCorps = 3;
  a.marques[2].actif = 1;
  a.marques[2].marque.Type = 23;
  a.marques[2].marque.Origin = 128;
  a.marques[2].marque.Size = 12;
  StyleRecord b = StyleParDefaut();
  b.dureeSilenceActif = 1;
  b.DureeNote = 40320;
  b.typePointe = 2;
  // An index far beyond the end appends, so a becomes preset 0 and b preset 1.
  InsereStyle(a, 9999);
  InsereStyle(b, 9999);
  const std::string chemin = dossier.Sub("Styles.dat");
  ASSERT_TRUE(EcritStylesFichier(chemin.c_str()));

  const std::string t = Texte(chemin);
  size_t pos = t.find("DebutStyle");
  ASSERT_NE(pos, std::string::npos);
  // Blanks may come before the first preset, but a header or any other word would make this
  // position differ from pos.
  EXPECT_EQ(t.find_first_not_of(" \t\n"), pos) << "nothing before the first preset";
  // Each search starts from the previous hit, so the list proves the order of the keys without
  // forbidding others between them. Names that recur, such as FinMark, are separated here by
  // another key, which makes each search move forward; the last DebutStyle can only be the second
  // preset's.
  for (const char* cle : {"dureeNoteActif", "dureeSilenceActif", "tupletSilenceActif", "tupletNoteActif", "typePointe",
                          "DureeNote 20160", "alteration 1", "tupletMult 3", "tupletDic 2", "tupletComplet 0",
                          "tupletCrochet 1", "formeCorps 3", "sensTige 2", "sensTete", "Couleur 5", "echelleNote 150",
                          "DebutMark 0", "FinMark", "DebutMark 1", "DebutMark 2", "markActive 1", "typeMark 23",
                          "origineMark 128", "selonTige", "fontMarkName", "hauteurTexteMark 12", "faceMark", "colorMark",
                          "texteMark", "FinMark", "DebutMark 3", "FinMark", "FinStyle", "DebutStyle"}) {
    const size_t ici = t.find(cle, pos);
    ASSERT_NE(ici, std::string::npos) << cle;
    pos = ici;
  }

  // The list is emptied first, so the values compared below can only have come from the file.
  VideStyles();
  ASSERT_TRUE(LitStylesFichier(chemin.c_str()));
  ASSERT_EQ(GetNbStyles(), 2);
  const StyleRecord* x = GetStyle(0);
  EXPECT_EQ(x->DureeNote, 20160);
  EXPECT_EQ(x->typePointe, 1);
  EXPECT_EQ(x->echelleNote, 150);
  EXPECT_EQ(x->tupletNoteActif, 1);
  EXPECT_EQ(x->tuplet.ratio, 0x23);
  EXPECT_EQ(x->tuplet.affichage, 2);
  EXPECT_EQ(x->alteration, 1);
  EXPECT_EQ(x->Couleur, 5);
  EXPECT_EQ(x->sensTige, 2);
  EXPECT_EQ(x->formeCorps, 3);
  EXPECT_EQ(x->marques[2].actif, 1);
  EXPECT_EQ(x->marques[2].marque.Type, 23);
  EXPECT_EQ(x->marques[2].marque.Origin, 128);
  // The unused mark slots are written too, as DebutMark 0 with its FinMark shows, and must come
  // back inactive.
  EXPECT_EQ(x->marques[0].actif, 0);
  const StyleRecord* y = GetStyle(1);
  EXPECT_EQ(y->dureeSilenceActif, 1);
  EXPECT_EQ(y->DureeNote, 40320);
  EXPECT_EQ(y->typePointe, 2);
}

// Returns the number of presets read from the text, not the length of the list: a text without a
// complete preset gives 0 although the list then holds the default one.
int32_t Lit(const std::string& texte) { return LitStylesOctets(texte.data(), texte.size()); }

TEST(PaletteStyles, DamagedSectionsAreDroppedAndAnEmptyFileGivesTheDefault) {
  EnregistrePalettes();
  // A mark numbered 5 is read and dropped, the preset kept.
  EXPECT_EQ(Lit("DebutStyle dureeNoteActif 1 DureeNote 40320 DebutMark 5 markActive 1 typeMark 23 FinMark "
                "DebutMark 2 markActive 1 typeMark 23 FinMark FinStyle"),
            1);
  // The count stays at 1 from one reading to the next in this test, since a reading replaces the
  // list instead of adding to it.
  ASSERT_EQ(GetNbStyles(), 1);
  EXPECT_EQ(GetStyle(0)->DureeNote, 40320);
  EXPECT_EQ(GetStyle(0)->marques[2].actif, 1);
  // The mark numbered 5 must not land in another slot either, for instance slot 1 through 5 modulo
  // 4.
  for (int n : {0, 1, 3}) EXPECT_EQ(GetStyle(0)->marques[n].actif, 0) << n;

  // A preset without its "FinStyle" is dropped; the next one is read on its own.
  EXPECT_EQ(Lit("DebutStyle DureeNote 20160 dureeNoteActif 1 DebutStyle DureeNote 80640 dureeNoteActif 1 FinStyle "
                "DebutStyle DureeNote 10080 dureeNoteActif 1"),
            1);
  ASSERT_EQ(GetNbStyles(), 1);
  // Of the three lengths only 80640 sits between a DebutStyle and its own FinStyle. The 20160
  // before it is given up when a new DebutStyle arrives, and the 10080 after it when the text
  // ends.
  EXPECT_EQ(GetStyle(0)->DureeNote, 80640);

  // Out-of-range values are held to their ranges; a mark its palette does not offer is dropped.
  EXPECT_EQ(Lit("DebutStyle typePointe 7 DureeNote 700000 tupletMult 0 tupletDic 40 echelleNote 900 Couleur 300 "
                "sensTige -4 DebutMark 0 markActive 1 typeMark 12 FinMark FinStyle"),
            1);
  // A value outside its range goes back to a fixed one, not to the nearest limit: a scale of 900
  // gives 100, a length of 700000 gives 0.
  const StyleRecord* s = GetStyle(0);
  EXPECT_EQ(s->typePointe, 0);
  EXPECT_EQ(s->DureeNote, 0);
  // Each half of the ratio falls back separately: 0 becomes 3 and 40, too large for four bits,
  // becomes 2. The result is the ordinary triplet.
  EXPECT_EQ(s->tuplet.ratio & 0x0F, 3);
  EXPECT_EQ(s->tuplet.ratio >> 4, 2);
  EXPECT_EQ(s->echelleNote, 100);
  EXPECT_EQ(s->Couleur, 0);
  EXPECT_EQ(s->sensTige, 0);
  EXPECT_EQ(s->marques[0].actif, 0);

  // None of these texts holds a finished preset, so the reading returns 0 and leaves one default
  // preset in the list. The scale of 50 in the last text must not leak into it, hence the 100
  // expected below.
  for (const char* vide : {"", "garbage words 12", "DebutStyle echelleNote 50"}) {
    EXPECT_EQ(Lit(vide), 0) << vide;
    ASSERT_EQ(GetNbStyles(), 1) << vide;
    EXPECT_EQ(GetStyle(0)->echelleNote, 100);
    EXPECT_EQ(GetStyle(0)->alteration, 2);
    EXPECT_EQ(GetStyle(0)->formeCorps, -1);
    EXPECT_EQ(GetStyle(0)->dureeNoteActif, 0);
  }
  // A file that can't be opened returns false but still leaves the default preset. Emptying the
  // list first proves that the 1 is not left over from the loop.
  VideStyles();
  EXPECT_FALSE(LitStylesFichier("/nonexistent/Styles.dat"));
  EXPECT_EQ(GetNbStyles(), 1);
}

// Gives each test the shell's English resources, a shown document and the open style palette,
// 6029. The presets and the palettes' choices are state shared between tests, which is why the
// tests begin by emptying the list.
class PaletteStylesOuverte : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;
  // The order matters: the resources are installed first, the palettes are registered next, and
  // only then can one be opened by its number. A failed assertion here skips the test body, but
  // TearDown still runs.
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    EnregistrePalettes();
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    OuvrePaletteId(6029);
    ASSERT_TRUE(IsPaletteOuverte(6029));
  }
  // Undoes SetUp from the top: documents, then menus and windows, and the resource file last, so
  // that it stays open while they are taken down.
  void TearDown() override {
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
};

TEST_F(PaletteStylesOuverte, DeletingTheLastSelectsTheNewLastAndTheOnlyOneLeavesSelectionZero) {
  VideStyles();
  InsereStyle(Preset(40320, 0, 100), 9999);
  InsereStyle(Preset(20160, 0, 100), 9999);
  InsereStyle(Preset(80640, 0, 100), 9999);
  // The last of three is chosen, so deleting it leaves the index 2 past the end and the selection
  // has to step back to 1.
  SetStyleChoisi(2);
  SupprimeStyle();
  EXPECT_EQ(GetNbStyles(), 2);
  EXPECT_EQ(GetStyleChoisi(), 1);
  // The 20160 preset is still in second place, so the one deleted was the chosen 80640.
  EXPECT_EQ(GetStyle(1)->DureeNote, 20160);
  // Two more deletions take the list from 2 to 0. The selection then rests at 0, although no
  // preset has that index any more.
  SupprimeStyle();
  SupprimeStyle();
  EXPECT_EQ(GetNbStyles(), 0);
  EXPECT_EQ(GetStyleChoisi(), 0);
  SupprimeStyle();  // nothing left to delete
  EXPECT_EQ(GetNbStyles(), 0);
}

// A preset's thumbnail shows its marks: the same quarter with the fingering 1 draws more
// than without it.
TEST_F(PaletteStylesOuverte, AThumbnailShowsThePresetsMarks) {
  VideStyles();
  InsereStyle(Preset(40320, 0, 100), 9999);
  StyleRecord marque = Preset(40320, 0, 100);
  marque.marques[0].actif = 1;
  marque.marques[0].marque.Type = 23;
  InsereStyle(marque, 9999);
  // The index -1 names neither preset, which keeps the choice of one of them out of the comparison
  // of the two drawings.
  SetStyleChoisi(-1);
  PaletteRecord* p = TrouvePalette(6029);
  ASSERT_NE(p, nullptr);
  DialogPtr w = p->Fenetre;
  ASSERT_NE(w, nullptr);
  // The strip is item 2 of the window. It is redrawn so that the pixels read below show the two
  // presets just inserted.
  RedessineItemPalette(6029, 2);
  Rect bande{};
  GetDialogItemRect(w, 2, &bande);
  // The thumbnails are squares as wide as the strip is high, so the second one starts one side to
  // the right of the first.
  const int16_t cote = static_cast<int16_t>(bande.bottom - bande.top);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  // GetCPixel reads from the current port in that port's own coordinates, so the palette's port
  // has to be set while counting and the former one put back afterwards.
  SetPort(&w->window.port);
  // Counts the dark pixels of one square. The two outer pixels on each side are left out so that a
  // border does not count: a side of 30 leaves 26 by 26 pixels.
  auto Sombres = [&](int16_t gauche) {
    int n = 0;
    for (int16_t v = static_cast<int16_t>(bande.top + 2); v < bande.bottom - 2; ++v)
      for (int16_t h = static_cast<int16_t>(gauche + 2); h < gauche + cote - 2; ++h) {
        RGBColor c{};
        GetCPixel(h, v, &c);
        // Components have 16 bits and the shift brings them to 0..255. All three must be under
        // 160, so a light background or a pure red, whose red part is 255, is not counted.
        if ((c.red >> 8) < 160 && (c.green >> 8) < 160 && (c.blue >> 8) < 160) ++n;
      }
    return n;
  };
  const int sans = Sombres(bande.left), avec = Sombres(static_cast<int16_t>(bande.left + cote));
  SetPort(avant);
  // Guards the comparison that follows: with a blank first square, a few stray pixels in the
  // second would be enough to pass it.
  EXPECT_GT(sans, 10) << "the quarter is drawn";
  EXPECT_GT(avec, sans + 4) << "the fingering is drawn too";
}

// Sets the palettes, stores their state as a preset, changes the inputs and applies the preset. An
// input that was not stored or not put back keeps its changed value and fails.
TEST_F(PaletteStylesOuverte, AddThenApplyRestoresTheWholeInputState) {
  VideStyles();
  // With one preset already there, the added one must land at index 1, which tells appending and
  // choosing it apart from merely keeping index 0.
  InsereStyle(StyleParDefaut(), 9999);
  SetStyleChoisi(0);
  ExecuteItemPalette(6002, 7);  // an eighth
  SetTypePointeDuree(1);
  // The record starts as a quintuplet's, then its ratio is overwritten with 0x23, three in the
  // time of two.
  TupletRecord t = TupletRecordInitial(5);
  t.ratio = 0x23;
  SetRatioDuree(t);
  // The default preset carries 2 here, so 3 is a real choice that applying has to bring back.
  SetAlterationPalette(3);
  SetSensTigePalette(1);
  SetCouleurPalette(4);
  SetEchelleNotePalette(150);
  MarqueRecord m{};
  m.Type = 23;
  m.Origin = 16;
  m.AlongStemDirection = 2;
  SetMarqueMark3(m);
  AjouteStyle();
  ASSERT_EQ(GetNbStyles(), 2);
  // AppliqueStyleChoisi takes no index, so the later call relies on the added preset having become
  // the chosen one.
  ASSERT_EQ(GetStyleChoisi(), 1);

  // Everything changed, then the preset applied.
  ExecuteItemPalette(6002, 5);  // a half
  // Each setting gets a value unlike the stored one, since an equal value would hide a missing
  // restore.
  SetTypePointeDuree(0);
  SetTupletDureeActif(false);
  SetAlterationPalette(2);
  SetSensTigePalette(0);
  SetCouleurPalette(0);
  SetEchelleNotePalette(100);
  ResetMarqueMark3();
  AppliqueStyleChoisi();

  // This length can't vouch for the dot or the ratio: 20160 × 3/2 for the dot × 2/3 for the
  // triplet is 20160 again. Both are therefore checked on their own below.
  EXPECT_EQ(GetDureeBrute(), 20160);
  EXPECT_TRUE(IsDureeChoisie());
  EXPECT_EQ(GetTypePointeDuree(), 1);
  TupletRecord lu{};
  EXPECT_TRUE(GetRatioDuree(&lu));
  EXPECT_EQ(lu.ratio, 0x23);
  EXPECT_EQ(GetAlterationPaletteBrute(), 3);
  EXPECT_EQ(GetSensTigePalette(), 1);
  EXPECT_EQ(GetCouleurPalette(), 4);
  EXPECT_EQ(GetEchelleNotePalette(), 150);
  MarqueRecord marque{};
  EXPECT_TRUE(GetMarqueMark3(&marque));
  EXPECT_EQ(marque.Type, 23);
  // The mark must return to the palette it came from and not turn up as a fingering. This call
  // comes after the type is checked because it is given the same record.
  EXPECT_FALSE(GetMarqueDoigte(&marque));
}

TEST_F(PaletteStylesOuverte, ARestPresetGivesBothPalettesItsDotWhenTheyAreCoupled) {
  for (const bool couple : {true, false}) {
    // With the setting on, the note palette takes the rest's dot as well; with it off, the note
    // palette keeps its own.
    ReglagesGeneraux().CouplePointePalette = couple ? 1 : 0;
    VideStyles();
    StyleRecord s = StyleParDefaut();
    s.dureeSilenceActif = 1;
    s.DureeNote = 40320;
    s.typePointe = 1;
    InsereStyle(s, 9999);
    // Both dots are cleared on each pass, so a 1 read afterwards comes from the preset and not
    // from the pass before.
    SetTypePointeDuree(0);
    SetTypePointeSilence(0);
    AppliqueStyle(0, d);
    EXPECT_TRUE(IsSelectionSilenceActive()) << couple;
    EXPECT_EQ(GetTypePointeSilence(), 1) << couple;
    EXPECT_EQ(GetTypePointeDuree(), couple ? 1 : 0) << couple;
    // The current length includes the dot: 40320 + 20160 = 60480.
    EXPECT_EQ(GetDureeCourante(), 60480) << couple;
  }
  // Without a front score nothing happens.
  ResetSelectionSilence();
  AppliqueStyle(0, nullptr);
  EXPECT_FALSE(IsSelectionSilenceActive());
}

// A preset applied with a selection gives its note aspect and marks to the selected notes
// only; a second application keeps the mark (no toggle takes it off).
TEST_F(PaletteStylesOuverte, APresetGivesTheSelectedNotesItsAspectAndMarks) {
  PartitionHandle score = d->currentScore;
  ASSERT_TRUE(score != nullptr && (*score)->staffCount > 0);
  PorteeHandle staff = (*score)->staves[0];
  // Builds four quarters starting at 0, 40320, 80640 and 120960, with pitches 60, 62, 64 and 66.
  // The event array is fetched again after each insertion instead of keeping a pointer across it.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(InsereEvenement(staff, i));
    InitSymbole(acces_evenements::Evts(staff) + i, static_cast<int8_t>(60 + 2 * i), 40320);
  }
  // The lengths were written straight into the events, so their start times are declared stale
  // from index 0 before a selection in time is used.
  InvalideDebutsEvenements(staff, 0);
  VideStyles();
  StyleRecord preset = StyleParDefaut();
  preset.Couleur = 4;
  preset.echelleNote = 150;
  preset.marques[0].actif = 1;
  preset.marques[0].marque.Type = 60;  // staccato
  InsereStyle(preset, 9999);
  (*score)->selectionStart = 40320;
  (*score)->selectionEnd = 3 * 40320;
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 0;
  // On the second pass a toggle would bring the mark count to 0 and a blind addition to 2; it has
  // to stay at 1.
  for (int fois = 0; fois < 2; ++fois) {
    AppliqueStyle(0, d);
    for (int i = 0; i < 4; ++i) {
      // The selection runs from 40320 to 120960 and leaves out its end: notes 1 and 2 start inside
      // it, while note 3 starts exactly at 120960 and is not touched.
      const bool choisie = i == 1 || i == 2;
      const EvenementRecord& ev = acces_evenements::Evts(staff)[i];
      EXPECT_EQ(GetCouleurEvenement(ev), choisie ? 4 : 0) << fois << " " << i;
      // The note scale of a preset ends up in the event's volume field, where 100 is the value of
      // an untouched note.
      EXPECT_EQ(ev.volume, choisie ? 150 : 100) << fois << " " << i;
      // The default preset has no active length, so applying it leaves the lengths alone even for
      // the selected notes.
      EXPECT_EQ(ev.duration, 40320) << fois << " " << i;
      EXPECT_EQ(NbMarquesTypeSymbole(staff, i, 60), choisie ? 1 : 0) << fois << " " << i;
    }
  }
  // Without a selection nothing changes.
  SetCouleurPalette(0);
  (*score)->selectionEnd = (*score)->selectionStart;
  preset.Couleur = 7;
  // Inserting at 0 pushes the earlier preset to index 1, so the preset applied next is the one
  // with colour 7.
  InsereStyle(preset, 0);
  AppliqueStyle(0, d);
  // Colour 4 is left from the passes above: neither the preset's 7 nor the palette's 0 reaches a
  // note while the selection is empty.
  EXPECT_EQ(GetCouleurEvenement(acces_evenements::Evts(staff)[1]), 4);
}

// The duration palette on one symbol: a chosen value replaces the length, a tuplet ratio goes
// on or (the same one) comes off, the dot code adds or (the same count) removes dots.
TEST_F(PaletteStylesOuverte, TheDurationStepFollowsTheValueTheRatioAndTheDots) {
  PorteeHandle staff = (*d->currentScore)->staves[0];
  ASSERT_TRUE(InsereEvenement(staff, 0));
  // The first three fields set the palette (a choisie of 0 means that no value is chosen), the
  // next two set the symbol, and the last two are what it must become.
  struct Cas {
    int32_t choisie;
    bool triolet;
    int32_t points;
    int32_t duree;
    uint8_t ratio;
    int32_t dureeAttendue;
    uint8_t ratioAttendu;
  };
  // A ratio of 0x11 means no tuplet. The triplet multiplies by 2/3 (20160 gives 13440, 40320 gives
  // 26880) and taking it off by 3/2. One dot makes 40320 into 60480, and two make it 40320 × 7/4 =
  // 70560.
  const Cas cas[] = {
      {20160, false, 0, 26880, 0x23, 20160, 0x11},  // the chosen value, ratio cleared
      {20160, true, 0, 40320, 0x11, 13440, 0x23},   // the chosen value in the triplet's time
      {0, true, 0, 40320, 0x11, 26880, 0x23},       // a ratio put on
      {0, true, 0, 26880, 0x23, 40320, 0x11},       // the same ratio taken off
      {0, false, 0, 26880, 0x23, 26880, 0x11},      // nothing chosen: the length stays
      {0, false, 1, 40320, 0x11, 60480, 0x11},      // a dot added
      {0, false, 1, 60480, 0x11, 40320, 0x11},      // the same dot count removes it
      {0, false, 2, 60480, 0x11, 70560, 0x11},      // one dot made two
  };
  for (const Cas& c : cas) {
    SetDureeBrute(c.choisie);
    // The palette keeps its tuplet from one case to the next, so it is switched off first and set
    // again only where the case asks for it.
    SetTupletDureeActif(false);
    if (c.triolet) SetRatioDuree(TupletRecordInitial(3));
    SetTypePointeDuree(c.points);
    EvenementRecord& ev = acces_evenements::Evts(staff)[0];
    InitSymbole(&ev, 60, c.duree);
    // The ratio goes in after InitSymbole, and the length already counts it: 26880 with 0x23 is a
    // quarter in a triplet.
    ev.ratio = c.ratio;
    ev.ratio2 = 0;
    AppliqueDureeSymbole(staff, &ev);
    EXPECT_EQ(ev.duration, c.dureeAttendue) << c.choisie << " " << c.duree << " " << c.points;
    EXPECT_EQ(ev.ratio, c.ratioAttendu) << c.choisie << " " << c.duree << " " << c.points;
  }
  // The palette's choices outlive the test, so they are put back to nothing chosen for the tests
  // that follow.
  SetDureeBrute(0);
  SetTupletDureeActif(false);
  SetTypePointeDuree(0);
}

// A preset with an accidental re-pitches the selected notes from their staff place; rests
// and the notes outside the selection keep theirs.
TEST_F(PaletteStylesOuverte, APresetAccidentalRepitchesTheSelectedNotes) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = (*score)->staves[0];
  // The -1 is a rest. It lies inside the selection, whereas the last note starts at 120960, the
  // selection's end, and so lies outside.
  const int8_t hauteurs[] = {60, 62, -1, 64};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(InsereEvenement(staff, i));
    InitSymbole(acces_evenements::Evts(staff) + i, hauteurs[i], 40320);
  }
  InvalideDebutsEvenements(staff, 0);
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->selectionStart = 0;
  (*score)->selectionEnd = 3 * 40320;
  // Pairs an accidental code with its shift in semitones: code 1 raises by one and code 3 lowers
  // by one.
  for (auto [code, decalage] : {std::pair<uint8_t, int>{1, 1}, {3, -1}}) {
    VideStyles();
    StyleRecord s = StyleParDefaut();
    s.alteration = static_cast<int8_t>(code);
    InsereStyle(s, 9999);
    // The pass before moved the pitches, so they are written again and each code starts from the
    // same notes.
    for (int i = 0; i < 4; ++i) InitSymbole(acces_evenements::Evts(staff) + i, hauteurs[i], 40320);
    AppliqueStyle(0, d);
    for (int i = 0; i < 4; ++i) {
      // Code 1 turns 60 and 62 into 61 and 63, code 3 into 59 and 61. The rest stays -1 and the
      // last note 64.
      const int attendu = i < 2 ? hauteurs[i] + decalage : hauteurs[i];
      EXPECT_EQ(acces_evenements::Evts(staff)[i].pitch, attendu) << +code << " " << i;
    }
  }
  // The palette's accidental is put back to the default preset's value so that the next test does
  // not inherit one.
  SetAlterationPalette(2);
}

}  // namespace

TEST_F(PaletteStylesOuverte, ADraggedPresetMovesToItsDropPlaceAndTheHoverChoosesThePresetUnderIt) {
  VideStyles();
  for (int32_t v : {10080, 20160, 40320}) InsereStyle(Preset(v, 0, 100), 9999);
  // The target is the place in the final order: 10080, 20160, 40320 becomes 20160, 40320, 10080.
  // The moved preset is also the chosen one afterwards.
  EXPECT_TRUE(DeplaceStyle(0, 2));
  EXPECT_EQ(GetStyle(0)->DureeNote, 20160);
  EXPECT_EQ(GetStyle(1)->DureeNote, 40320);
  EXPECT_EQ(GetStyle(2)->DureeNote, 10080);
  EXPECT_EQ(GetStyleChoisi(), 2);
  // A move onto the same place and a move from an index past the end are both refused, and neither
  // loses a preset.
  EXPECT_FALSE(DeplaceStyle(1, 1));
  EXPECT_FALSE(DeplaceStyle(3, 0));
  EXPECT_EQ(GetNbStyles(), 3);

  DialogPtr w = TrouvePalette(6029)->Fenetre;
  ASSERT_NE(w, nullptr);
  Rect bande{};
  GetDialogItemRect(w, 2, &bande);
  // The strip can run either way, so its longer side gives the direction and its shorter one the
  // side of a square.
  const bool vertical = bande.bottom - bande.top > bande.right - bande.left;
  const int16_t cote = static_cast<int16_t>(vertical ? bande.right - bande.left : bande.bottom - bande.top);
  // Over the second square of the strip: that preset is chosen; the strip is the item under it.
  const Point second = vertical ? Point{static_cast<int16_t>(bande.top + cote + cote / 2), static_cast<int16_t>(bande.left + 2)}
                                : Point{static_cast<int16_t>(bande.top + 2), static_cast<int16_t>(bande.left + cote + cote / 2)};
  // The point lies one and a half sides along the strip: with a side of 30 that is 45, in the
  // middle of the second square. The choice then goes from 2, left by the move above, to 1.
  EXPECT_EQ(SurvolePaletteStyles(w, -1, second), 2);
  EXPECT_EQ(GetStyleChoisi(), 1);
  // Over the title strip nothing changes and the previous item stays.
  EXPECT_EQ(SurvolePaletteStyles(w, 2, Point{-50, -50}), 2);
  EXPECT_EQ(GetStyleChoisi(), 1);
}
