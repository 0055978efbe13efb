/*
 * Checks the import of accompaniment styles, and of songs that name a style, into a score. Tests
 * build the bytes with StyleBande or ChansonBande, feed them through a memory stream, then read
 * back the chord grid, the drum and part ranges, the patterns and the instruments. The path given
 * with the bytes still matters: it tells the kind, names the patterns and sets the folder where a
 * song's style is looked for. Hooks, observers, dialogs and the random seed are shared by the
 * whole program, so the fixture sets them before each test and puts the replaced tables back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/Vues.h"
#include "engine/misc/Misc.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/Observateurs.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Document.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/style/FichiersStyle.h"
#include "support/ScoreHelpers.h"
#include "support/StylesBande.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace style_bande_test {

using testsupport::ChansonBande;
using testsupport::StyleBande;

// The report hook is a lambda without captures and reaches the fixture's list through this
// pointer, which is set only between SetUp and TearDown.
std::vector<std::string>* sRapports = nullptr;

// The notes of a staff: {pitch, start, duration, velocity}.
std::vector<std::array<int, 4>> Notes(PorteeHandle p) {
  std::vector<std::array<int, 4>> r;
  if (p == nullptr || (*p)->events == nullptr) return r;
  const auto* e = reinterpret_cast<const EvenementRecord*>(*(*p)->events);
  // Events of negative pitch are passed over but still counted in k, because GetDebutEvenement
  // needs the index in the whole staff.
  for (int32_t k = 0; k < (*p)->eventCount; ++k)
    if (e[k].pitch >= 0) r.push_back({e[k].pitch, GetDebutEvenement(p, k), e[k].duration, e[k].velocity});
  return r;
}

std::vector<Plage> Plages(Handle list) {
  std::vector<Plage> r;
  for (int32_t i = 0; list != nullptr && i < NbPlages(list); ++i) r.push_back(PlagesDe(list)[i]);
  return r;
}

std::string NomCase(PartitionHandle score, int32_t m, int32_t k) {
  const CaseGrille* c = GetCaseGrille(score, m);
  return c != nullptr && k < c->count ? std::string(c->chords[k].name) : std::string("<none>");
}

int NbCase(PartitionHandle score, int32_t m) {
  const CaseGrille* c = GetCaseGrille(score, m);
  // -1 tells a missing cell from one that holds no chord.
  return c != nullptr ? c->count : -1;
}

// One note on at time 0 and its note off `length` units later, in a bass or piano stream.
std::vector<uint8_t> Note(uint8_t status, uint8_t pitch, int length) {
  std::vector<uint8_t> s{0, status, pitch, 100};
  // A 0xF8 byte stands for 240 units and is followed by more time, so the closing byte has to stay
  // below 248. A length of 480 becomes 0xF8, 240; a length of 488 becomes 0xF8, 0xF8, 8.
  while (length >= 240 + 248) {
    s.push_back(0xF8);
    length -= 240;
  }
  if (length >= 248) {
    s.push_back(0xF8);
    length -= 240;
  }
  s.push_back(static_cast<uint8_t>(length));
  // The note off keeps the channel bits of the note on: 0x90 gives 0x80.
  s.push_back(static_cast<uint8_t>((status & 0x0F) | 0x80));
  s.push_back(pitch);
  s.push_back(0);
  return s;
}

// Holds one document for the test and the tables that were in force before it; a test that needs
// further documents makes them with Nouveau and frees them with Libere.
class StyleBandeTest : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  RessourcesApplication ressources;
  DocumentPartition* doc = nullptr;
  ObservateursModele observateurs{};
  IxelAppHooks hooks{};
  std::vector<std::string> rapports;
  RappelsDialoguesPartie dialogues{};

  void SetUp() override {
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    ResetServicesDialogues();
    hooks = IxelHooks();
    IxelAppHooks h = hooks;
    sRapports = &rapports;
    // Messages are collected instead of being shown, so a test can count them and search their
    // text.
    h.collapse = [](const char* m) { sRapports->push_back(m); };
    InstallIxelHooks(h);
    dialogues = RappelsDialogues();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    // Patterns are drawn at random by weight, so a fixed seed makes each test repeatable.
    SetRandomSeed(1);
    doc = Nouveau();
  }
  // The document is freed while the test's observers and hooks still stand. The list pointer is
  // cleared last, after the hook that writes through it is gone.
  void TearDown() override {
    Libere(doc);
    InstalleRappelsDialoguesPartie(dialogues);
    InstallIxelHooks(hooks);
    InstalleObservateurs(observateurs);
    ResetServicesDialogues();
    SetSondeMemoireStyle(nullptr);
    sRapports = nullptr;
  }
  static DocumentPartition* Nouveau() {
    // EXPECT is used because a fatal ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    DocumentPartition* d = NouvelEnregistrementDocument();
    EXPECT_NE(d, nullptr);
    EXPECT_NE(NouvellePartition(d), nullptr);
    return d;
  }
  // Each deletion shortens the list, so index 0 is taken until none is left; the record itself
  // goes last because its fields are still needed by the calls before.
  static void Libere(DocumentPartition* d) {
    while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
    LibereChampsFichierDocument(&d->fichier);
    LibereVuesDocument(d);
    IxelDisposePtr(reinterpret_cast<Ptr>(d));
  }
  std::string Ecrit(const std::string& name, const std::vector<uint8_t>& b) {
    const std::string path = dir.path + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
  bool Lit(DocumentPartition* d, const std::vector<uint8_t>& b, const std::string& path) {
    // The bytes come from memory, so the file named by path need not exist. The stream is restored
    // after a refused import too, before the result is returned.
    OuvreFluxTampon(b.data(), static_cast<int32_t>(b.size()));
    const bool ok = LitFichierStyle(d, path.c_str());
    RestaureFlux();
    return ok;
  }
  // A style with drum patterns A (slot 0), B (slot 0), Fill-In (slot 0), Ending (slots 0 and
  // 1), and bass and piano patterns of the A4 and B4 groups.
  static StyleBande StyleComplet() {
    StyleBande s;
    s.Tempo(132);
    // Programme numbers count from 1 here and from 0 in the score: the 34 comes back as programme
    // 33 on the Bass instrument.
    s.Programmes(1, 34, 1);
    // A drum hit is {step, sound, velocity}, with steps of a sixteenth (10080 units): {4, 1, 90}
    // is the second sound, the snare, on the second beat at velocity 90.
    s.Batterie(0, 0, 10, 0, {{0, 0, 100}, {4, 1, 90}});
    s.Batterie(1, 0, 10, 0, {{0, 2, 80}});
    s.Batterie(2, 0, 10, 0, {{0, 7, 120}});
    s.Batterie(3, 0, 10, 0, {{0, 6, 70}});
    s.Batterie(3, 1, 10, 0, {{0, 5, 60}});
    s.Hauteurs(5, 0, 10, 0, false, Note(0x90, 48, 240));   // Bass A4
    s.Hauteurs(9, 0, 10, 0, false, Note(0x90, 50, 240));   // Bass B4
    s.Hauteurs(14, 0, 10, 0, false, Note(0x90, 60, 120));  // Piano A4
    s.Hauteurs(18, 0, 10, 0, false, Note(0x90, 62, 120));  // Piano B4
    return s;
  }
  // The rhythm pattern's name of the drum range of measure m.
  std::string RythmeMesure(PartitionHandle score, int32_t m) {
    // Both ends of a range belong to it, and its key is the index of the rhythm pattern. The first
    // range that holds m decides.
    for (const Plage& p : Plages((*score)->rangeList1))
      if (p.first <= m && m <= p.last) return GetRythme(score, p.key)->name;
    return "<none>";
  }
};

TEST_F(StyleBandeTest, AStyleAloneGivesTheDemonstrationSongWithItsSectionsFillsAndEnding) {
  const std::string path = dir.path + "/Swing.sty";
  ASSERT_TRUE(Lit(doc, StyleComplet().Fichier(), path));
  PartitionHandle score = doc->currentScore;
  EXPECT_EQ((*score)->tempo, 132);
  // The grid has one cell more than the song has measures: 14 + 1.
  EXPECT_EQ((*score)->chordGridCount, 15);
  for (int m = 0; m < 14; ++m) {
    EXPECT_EQ(NbCase(score, m), 1) << m;
    EXPECT_EQ(NomCase(score, m, 0), "C") << m;
  }
  EXPECT_GE((*score)->measureCount, 14);
  // Sections A, A, B, A; fills on 3, 7 and 11; the two ending measures their own slots.
  const char* attendus[14] = {"Swing:A0", "Swing:A0", "Swing:A0", "Swing:Fill-In0", "Swing:A0", "Swing:A0",
                              "Swing:A0", "Swing:Fill-In0", "Swing:B0", "Swing:B0", "Swing:B0", "Swing:Fill-In0",
                              "Swing:Ending0", "Swing:Ending1"};
  // A pattern's name is the style file's name without its extension, a colon, the group and the
  // slot, so Ending1 is slot 1 of the ending.
  for (int m = 0; m < 14; ++m) EXPECT_EQ(RythmeMesure(score, m), attendus[m]) << m;
  // The parts: A4 patterns in section A, B4 in section B, one range a measure for each part.
  std::vector<std::string> basses;
  for (const Plage& p : Plages((*score)->rangeList0)) {
    ReglagesAccompagnement a{};
    ASSERT_TRUE(LitReglagesAccompagnement(score, p.key, &a));
    // The name is copied into a string here because the settings that hold it are released at the
    // end of the round. Despite the list's name, piano parts land in it too.
    if (p.first == 8) basses.push_back(a.name);
    EXPECT_EQ(p.first, p.last);
    LibereReglagesAccompagnement(&a);
  }
  // Sorting keeps the check free of the order in which the parts' ranges are stored.
  std::sort(basses.begin(), basses.end());
  EXPECT_EQ(basses, (std::vector<std::string>{"Swing:Bass B4 0", "Swing:Piano B4 0"}));
  EXPECT_EQ(NbAccordeons(score), 4) << "every pattern made is played somewhere";
  // Six pitched parts and eighteen drum sounds, all on the FM-free synthesizer source.
  EXPECT_GE((*score)->instrumentCount, 24);
  int batteries = 0;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    const InstrumentRecord& r = (*score)->instruments[i];
    // Entries not in service are passed over, so the checks below concern only instruments the
    // import set up.
    if (!r.enService) continue;
    EXPECT_EQ(r.source, FourCC("obsn"));
    if (r.batterie) {
      ++batteries;
      // Channels count from 0, so 9 is the tenth MIDI channel, the one General MIDI keeps for
      // percussion.
      EXPECT_EQ(r.canal, 9);
    }
    if (std::strcmp(r.nom, "Bass") == 0) {
      EXPECT_EQ(r.programme, 33);
      EXPECT_EQ(r.canal, 1);
    }
    if (std::strcmp(r.nom, "Snare Drum") == 0) {
      EXPECT_EQ(r.noteBatterie, 38);
    }
  }
  EXPECT_EQ(batteries, 18);
  EXPECT_EQ(doc->fichier.origin, 1);
  EXPECT_EQ(doc->fichier.IsChordGridDisplayed, 1);
  // The drum ranges play: the first measure's bass drum and snare sound where the steps are.
  ASSERT_TRUE(GenereRythmes(score, 1));
  // The flags turn true only when a note stands at the expected time with the expected velocity; a
  // missing staff or note leaves them false.
  bool grosseCaisse = false, caisseClaire = false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind != TypePorteeBatterie) continue;
    // The staff's name may carry style marks, so only its plain part is compared.
    const std::string nom = StyledTextPlainPart((*s)->name);
    for (const auto& n : Notes(s)) {
      if (nom == "Bass Drum" && n[1] == 0) grosseCaisse = n[3] == 100;
      if (nom == "Snare Drum" && n[1] == 4 * 10080) caisseClaire = n[3] == 90;
    }
  }
  EXPECT_TRUE(grosseCaisse);
  EXPECT_TRUE(caisseClaire);
  EXPECT_TRUE(rapports.empty());
}

TEST_F(StyleBandeTest, ChordCodesNameRootsBassesAndSuffixes) {
  struct C {
    int root, type;
    const char* nom;
  } cas[] = {{1, 0, "C"},     {19, 0, "C/Db"},  {1, 19, "Cm7"},  {2, 16, "Dbm"},   {13, 64, "C#7"},
             {17, 184, "A#sus"}, {10, 185, "A"}, {18, 0, ""},     {36, 0, ""},       {0, 19, ""},
             {20, 6, "DbMAJ7/D"}, {1, 1, "C"}};
  // Roots 1 to 12 run up from C, and 13 and 17 are sharp spellings (C#, A#). 19 and 20 are 18 plus
  // a root, with the bass a semitone higher: 20 gives Db over D. 0, 18 and 36 leave no root and
  // give an empty name whatever the type. Types 1 and 185 add no suffix.
  for (const C& c : cas) EXPECT_EQ(NomAccordStyle(c.root, c.type), c.nom) << c.root << " " << c.type;
}

TEST_F(StyleBandeTest, ZeroRunsUnpackUpToTheLimitAndNoFurther) {
  const std::vector<uint8_t> b{1, 0, 3, 2, 0, 0, 5, 0, 2, 7};
  // A zero is followed by its count: 0, 3 gives three zeros, 0, 0 gives none and 0, 2 gives two. A
  // limit of -1 unpacks to the end of the input.
  EXPECT_EQ(DepacteZeros(b.data(), b.size(), -1), (std::vector<uint8_t>{1, 0, 0, 0, 2, 5, 0, 0, 7}));
  // From 5 bytes of output on, the bytes are copied as they are.
  EXPECT_EQ(DepacteZeros(b.data(), b.size(), 5), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 5, 0, 2, 7}));
  // A run is held at 16 MiB of output.
  std::vector<uint8_t> gros;
  for (int i = 0; i < 70000; ++i) gros.insert(gros.end(), {0, 255});
  // 70000 runs of 255 zeros would make 17850000 bytes, more than the 16777216 allowed, so the
  // output stops exactly there.
  EXPECT_EQ(DepacteZeros(gros.data(), gros.size(), -1).size(), 16u << 20);
  EXPECT_TRUE(DepacteZeros(b.data(), 0, -1).empty());
}

TEST_F(StyleBandeTest, SongChordsFillCellsOfOneTwoOrFourChordsAndRepeatTheChordInForce) {
  ChansonBande c;
  c.Titre("Blue Air");
  c.Tempo(96);
  c.Cle(1);
  c.Mesures(4);
  // Sections are given as measure and number, 1 for A and 2 for B; chords as measure, beat, root
  // code and type code, with measures and beats counted from 0.
  c.Section(0, 1);
  c.Section(2, 2);
  c.Accord(0, 0, 1, 0);   // C
  c.Accord(1, 0, 6, 19);  // Fm7 on beat 0
  c.Accord(1, 2, 8, 64);  // G7 on beat 2
  c.Accord(2, 1, 10, 16); // Am on beat 1 only
  c.Style("Swing.sty");
  Ecrit("Swing.sty", StyleComplet().Fichier());
  const std::string path = dir.path + "/Blue.SG1";
  // Only the style is written to disk. The song comes from memory, but its path leads the import
  // to the folder where Swing.sty lies.
  ASSERT_TRUE(Lit(doc, c.Fichier(), path));
  PartitionHandle score = doc->currentScore;
  EXPECT_STREQ(doc->fichier.titles[0].text, "Blue Air");
  EXPECT_EQ((*score)->tempo, 96);
  EXPECT_EQ((*score)->chordGridCount, 5) << "R + 1 cells";
  EXPECT_EQ(NbCase(score, 0), 1);
  EXPECT_EQ(NomCase(score, 0, 0), "C");
  // Chords on beats 0 and 2 fit a cell of two halves.
  EXPECT_EQ(NbCase(score, 1), 2);
  EXPECT_EQ(NomCase(score, 1, 0), "Fm7");
  EXPECT_EQ(NomCase(score, 1, 1), "G7");
  ASSERT_EQ(NbCase(score, 2), 4);
  // A chord on beat 1 needs a cell of four, one for each beat. Beat 0 has no chord of its own and
  // takes the G7 still in force from the measure before; Am then fills the rest.
  EXPECT_EQ(NomCase(score, 2, 0), "G7");
  EXPECT_EQ(NomCase(score, 2, 1), "Am");
  EXPECT_EQ(NomCase(score, 2, 2), "Am");
  EXPECT_EQ(NomCase(score, 2, 3), "Am");
  // A measure without chords still gets a cell, filled with the last chord in force.
  EXPECT_EQ(NomCase(score, 3, 0), "Am");
  // Section B from measure 2 on: its drum pattern; the measure before the marker a fill.
  EXPECT_EQ(RythmeMesure(score, 1), "Swing:Fill-In0");
  EXPECT_EQ(RythmeMesure(score, 2), "Swing:B0");
  EXPECT_EQ(RythmeMesure(score, 3), "Swing:B0");
  EXPECT_TRUE(rapports.empty());
}

TEST_F(StyleBandeTest, AChordOnTheMeasureAfterTheLastAddsTwoEndingMeasuresHeldAt255) {
  Ecrit("Swing.sty", StyleComplet().Fichier());
  struct K {
    uint8_t R;
    bool accord;
    int mesures, cases;
  } cas[] = {{4, false, 4, 5}, {4, true, 6, 7}, {254, true, 255, 256}, {255, true, 255, 256}};
  // Two ending measures would take 254 to 256 and 255 to 257; both are held at 255, which leaves
  // 256 cells. R is a byte, so the messages convert it to int to print a number instead of a
  // character.
  for (const K& k : cas) {
    DocumentPartition* d = Nouveau();
    ChansonBande c;
    c.Mesures(k.R);
    c.Accord(0, 0, 1, 0);
    // Measures count from 0, so measure k.R is the one just after the song's last.
    if (k.accord) c.Accord(k.R, 0, 8, 0);
    c.Style("Swing.sty");
    ASSERT_TRUE(Lit(d, c.Fichier(), dir.path + "/End.SG")) << int(k.R);
    PartitionHandle score = d->currentScore;
    EXPECT_EQ((*score)->chordGridCount, k.cases) << int(k.R);
    EXPECT_GE((*score)->measureCount, k.mesures) << int(k.R);
    if (k.accord && k.R == 4) {
      EXPECT_EQ(RythmeMesure(score, 4), "Swing:Ending0");
      EXPECT_EQ(RythmeMesure(score, 5), "Swing:Ending1");
      EXPECT_EQ(NomCase(score, 4, 0), "G");
    }
    Libere(d);
  }
}

TEST_F(StyleBandeTest, ASlotTakenWithoutADrawComesBeforeEveryWeightedSlot) {
  StyleBande s;
  s.Batterie(0, 0, 250, 0, {{0, 0, 100}});
  s.Batterie(0, 1, 250, 0, {{0, 1, 100}});
  s.Batterie(0, 7, 1, 0x08, {{0, 2, 100}});      // rule bit 3, condition 0: always
  s.Batterie(0, 8, 1, 0x18, {{0, 3, 100}});      // bit 3 but condition 1: even positions only
  ASSERT_TRUE(Lit(doc, s.Fichier(), dir.path + "/Rule.sty"));
  // Slot 7 wins with a weight of 1 against two slots of 250, and also on the even measures where
  // slot 8 would qualify. Measures 3 and 7 are left out, being the places where the demonstration
  // song puts its fills.
  for (int m : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(RythmeMesure(doc->currentScore, m), "Rule:A7") << m;
}

TEST_F(StyleBandeTest, SeededDrawsRepeatAndSpreadOverTheHeaviestSlots) {
  StyleBande s;
  // Weights rise from 10 in slot 0 to 15 in slot 5, so slots 0 and 1 are the two lightest.
  for (int k = 0; k < 6; ++k) s.Batterie(0, k, static_cast<uint8_t>(10 + k), 0, {{0, k, 100}});
  const std::vector<uint8_t> b = s.Fichier();
  auto tirage = [&](int32_t seed) {
    SetRandomSeed(seed);
    DocumentPartition* d = Nouveau();
    EXPECT_TRUE(Lit(d, b, dir.path + "/Draw.sty"));
    std::vector<std::string> r;
    // The style has no B, fill or ending pattern, yet all 14 measures are collected: those
    // sections must fall back on the A patterns for the name checks below to hold.
    for (int m = 0; m < 14; ++m) r.push_back(RythmeMesure(d->currentScore, m));
    Libere(d);
    return r;
  };
  // The seed is set again inside each call, before the load, so equal seeds have to give the same
  // patterns measure by measure.
  const std::vector<std::string> a = tirage(77), b2 = tirage(77);
  EXPECT_EQ(a, b2);
  // Only the four heaviest slots (2 to 5) are drawn.
  for (int seed : {1, 2, 3, 4, 5})
    for (const std::string& n : tirage(seed))
      EXPECT_TRUE(n == "Draw:A2" || n == "Draw:A3" || n == "Draw:A4" || n == "Draw:A5") << n;
}

TEST_F(StyleBandeTest, DrumStepsAndPitchedStreamsBecomeTheirNotes) {
  StyleBande s;
  s.Batterie(0, 0, 10, 0, {{0, 0, 127}, {15, 17, 1}});
  // Bass A4 (480 units): a note cut at the pattern's end, one starting there dropped.
  std::vector<uint8_t> basse = {0, 0x90, 40, 90};
  // Three 0xF8 bytes make 3 * 240 = 720, and the 0 that follows ends the delay before the note
  // off.
  basse.insert(basse.end(), {0xF8, 0xF8, 0xF8, 0});  // 720 units later
  basse.insert(basse.end(), {0x80, 40, 0});
  s.Hauteurs(5, 0, 10, 0, false, basse);
  // Bass A8 with chord codes: 72 is 45, unshifted; 50 is shifted an octave down.
  s.Hauteurs(4, 0, 10, 0, true, {0, 0x90, 72, 80, 120, 50, 80, 120, 0x80, 72, 0, 0, 50, 0});
  // Piano A4 with chord codes: 84 puts three notes at once, running status.
  s.Hauteurs(14, 0, 10, 0, true, {0, 0x90, 84, 70, 240, 84, 0});
  // Piano A8: a note starting at 480 within 960 units stays, one at 960 is dropped.
  s.Hauteurs(13, 0, 10, 0, false, {0xF8, 0xF8, 0, 0x90, 60, 64, 120, 0x80, 60, 0, 0xF8, 120, 0x90, 61, 64, 120, 0x80, 61, 0});
  ASSERT_TRUE(Lit(doc, s.Fichier(), dir.path + "/Notes.sty"));
  PartitionHandle score = doc->currentScore;
  const int16_t r = ChercheMotifRythme(score, "Notes:A0");
  ASSERT_GE(r, 0);
  const MotifRythme* motif = GetRythme(score, r);
  // The pattern keeps one line for each of the 18 drum sounds, even for those without a hit.
  ASSERT_EQ(motif->variantCount, 18);
  const VarianteMotif* lignes = reinterpret_cast<const VarianteMotif*>(*motif->variants);
  auto notesLigne = [&](int j) {
    std::vector<std::array<int, 2>> n;  // {start, velocity}
    int t = 0;
    const auto* e = lignes[j].events != nullptr ? reinterpret_cast<const EvenementRecord*>(*lignes[j].events) : nullptr;
    // Events follow one another, so a start is the sum of the durations before it; rests, of
    // negative pitch, add their time but give no note.
    for (int32_t k = 0; k < lignes[j].eventCount; ++k) {
      if (e[k].pitch >= 0) n.push_back({t, e[k].velocity});
      t += e[k].duration;
    }
    return n;
  };
  EXPECT_EQ(notesLigne(0), (std::vector<std::array<int, 2>>{{0, 127}}));
  EXPECT_EQ(notesLigne(17), (std::vector<std::array<int, 2>>{{15 * 10080, 1}}));
  EXPECT_TRUE(notesLigne(5).empty()) << "a step of 0 inserts nothing";
  EXPECT_STREQ(lignes[1].name, "Snare Drum");
  // A line's value is an index into the score's instruments.
  EXPECT_STREQ((*score)->instruments[lignes[1].value].nom, "Snare Drum");

  auto motifPartie = [&](const char* nom) -> std::vector<std::array<int, 4>> {
    for (int16_t i = 0; i < NbAccordeons(score); ++i) {
      ReglagesAccompagnement a{};
      EXPECT_TRUE(LitReglagesAccompagnement(score, i, &a));
      std::vector<std::array<int, 4>> n;
      const bool trouve = std::strcmp(a.name, nom) == 0;
      // The notes are copied out before the settings are released, since the staff is reached
      // through them.
      if (trouve && a.pattern != nullptr) n = Notes(a.pattern->staff);
      LibereReglagesAccompagnement(&a);
      if (trouve) return n;
    }
    // The failure is recorded without stopping, and the empty list then fails the caller's check
    // on the number of notes.
    ADD_FAILURE() << nom;
    return {};
  };
  // The demonstration song plays every part's A patterns; the unused ones go.
  const auto a4 = motifPartie("Notes:Bass A4 0");
  ASSERT_EQ(a4.size(), 1u);
  // A bass pitch without chord codes also goes down an octave: 40 becomes 28. One stream unit is
  // 336 score units, so the 720 units of the note would be 241920, but the pattern ends at 480 *
  // 336 = 161280.
  EXPECT_EQ(a4[0][0], 28);
  EXPECT_EQ(a4[0][1], 0);
  EXPECT_EQ(a4[0][2], 161280) << "cut at the pattern's end";
  const auto a8 = motifPartie("Notes:Bass A8 0");
  std::vector<int> hauteurs;
  for (const auto& n : a8) hauteurs.push_back(n[0]);
  // The order is by start: the code 72 at 0 gives 45, then the 50 at 120 gives 50 - 12 = 38.
  EXPECT_EQ(hauteurs, (std::vector<int>{45, 38}));
  const auto p4 = motifPartie("Notes:Piano A4 0");
  ASSERT_EQ(p4.size(), 3u);
  std::vector<int> accord;
  for (const auto& n : p4) {
    accord.push_back(n[0]);
    EXPECT_EQ(n[1], 0);
    EXPECT_EQ(n[3], 70);
  }
  std::sort(accord.begin(), accord.end());
  // The single code 84 opens into three pitches that share its start and velocity. Its end in the
  // stream is a note on of velocity 0, sent without repeating the status byte.
  EXPECT_EQ(accord, (std::vector<int>{55, 60, 64}));
  const auto p8 = motifPartie("Notes:Piano A8 0");
  ASSERT_EQ(p8.size(), 1u);
  EXPECT_EQ(p8[0][0], 60);
  // Two 0xF8 bytes put the first note at 480, or 161280 here. The second comes 120 + 240 + 120
  // units later, at 960, which is the pattern's end, so only one note is left.
  EXPECT_EQ(p8[0][1], 161280);
}

TEST_F(StyleBandeTest, AStyleWithoutATempoKeepsTheScoresOwn) {
  StyleBande s;
  s.Batterie(0, 0, 10, 0, {{0, 0, 100}});
  (*doc->currentScore)->tempo = 77;
  // The style sets no tempo, so the 77 put in the score beforehand has to survive the import.
  ASSERT_TRUE(Lit(doc, s.Fichier(), dir.path + "/Slow.sty"));
  EXPECT_EQ((*doc->currentScore)->tempo, 77);
}

TEST_F(StyleBandeTest, AWrongStatusByteRefusesTheStyle) {
  StyleBande s;
  s.Batterie(0, 0, 10, 0, {{0, 0, 100}});
  // The note stream is the same as that of Bass A4 in StyleComplet; only the 0xC0 argument
  // differs, and this one pattern is enough to refuse the whole style.
  s.Hauteurs(5, 0, 10, 0, false, Note(0x90, 48, 240), 0xC0);
  EXPECT_FALSE(Lit(doc, s.Fichier(), dir.path + "/Bad.sty"));
}

TEST_F(StyleBandeTest, AMissingStyleAsksForItAndACancelKeepsTitleTempoAndGrid) {
  ChansonBande c;
  c.Titre("Lost");
  c.Tempo(88);
  c.Mesures(3);
  c.Accord(0, 0, 3, 0);
  c.Style("Nowhere.sty");
  // The import returns false but does not undo what the song itself gave: title, tempo and chord
  // cells stay in the document.
  ASSERT_FALSE(Lit(doc, c.Fichier(), dir.path + "/Lost.MG"));
  EXPECT_STREQ(doc->fichier.titles[0].text, "Lost");
  EXPECT_EQ((*doc->currentScore)->tempo, 88);
  EXPECT_EQ(NomCase(doc->currentScore, 0, 0), "D");
  ASSERT_EQ(rapports.size(), 1u);
  EXPECT_NE(rapports[0].find("Nowhere.sty"), std::string::npos) << rapports[0];
}

TEST_F(StyleBandeTest, TheSongsStyleNameIsOnlyAFileOfItsOwnFolderAndTheDialogFindsAnother) {
  // A style beside the song's folder: a name with a folder does not reach it.
  Ecrit("Swing.sty", StyleComplet().Fichier());
  const std::string sous = dir.path + "/songs";
  ASSERT_TRUE(std::filesystem::create_directory(sous));
  for (const char* nom : {"../Swing.sty", "..", "/etc/passwd", ""}) {
    DocumentPartition* d = Nouveau();
    // Emptied in each round, so the count below concerns one name only and the last round's
    // message remains for the check after the loop.
    rapports.clear();
    ChansonBande c;
    c.Mesures(2);
    c.Style(nom);
    EXPECT_FALSE(Lit(d, c.Fichier(), sous + "/Song.SGZ")) << nom;
    EXPECT_EQ(rapports.size(), 1u) << nom;
    Libere(d);
  }
  // The song naming none: the default of its last character (Z, entry 36) in the message.
  ASSERT_FALSE(rapports.empty());
  EXPECT_NE(rapports.back().find("STYLEZ.STY"), std::string::npos) << rapports.back();
  // The dialog's choice is read from its folder.
  static std::string sDossier;
  sDossier = dir.path;
  RappelsDialoguesPartie r = RappelsDialogues();
  // The answer has two parts: the bare file name goes in the buffer, and the chosen folder becomes
  // the current one. The folder is a static string because the callback is a lambda without
  // captures.
  r.demandeFichierOuvrir = [](char* name, int32_t size, const char*, OSType) {
    std::snprintf(name, static_cast<size_t>(size), "Swing.sty");
    return ChangeToFolderPath(sDossier.c_str()) != 0;
  };
  InstalleRappelsDialoguesPartie(r);
  ChansonBande c;
  c.Mesures(2);
  c.Style("../Swing.sty");
  // The same style name was refused in the loop above; what lets the song load now is the dialog's
  // answer.
  ASSERT_TRUE(Lit(doc, c.Fichier(), sous + "/Song.SG"));
  EXPECT_GE(ChercheMotifRythme(doc->currentScore, "Swing:A0"), 0);
}

TEST_F(StyleBandeTest, TheLeadLineOfAnMgSongGoesOnTheFirstStaffAfterTheLeadIn) {
  Ecrit("Swing.sty", StyleComplet().Fichier());
  ChansonBande c;
  c.Mesures(4, 1);
  c.Accord(0, 0, 1, 0);
  c.Style("Swing.sty");
  // A melody note starts with its time and pitch and ends with its length, in units of 120 to a
  // beat: 120 * 336 = 40320.
  c.Melodie({{0, 67, 100, 120}, {120, 69, 90, 120}});
  ASSERT_TRUE(Lit(doc, c.Fichier(), dir.path + "/Tune.MG"));
  PartitionHandle score = doc->currentScore;
  ASSERT_GE((*score)->staffCount, 1);
  const auto n = Notes((*score)->staves[0]);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0][0], 67);
  // The song has one lead-in measure, so a melody time of 0 lands at the start of the second
  // measure, 161280.
  EXPECT_EQ(n[0][1], 161280);
  EXPECT_EQ(n[0][2], 40320);
  EXPECT_EQ(n[1][0], 69);
  EXPECT_EQ(n[1][1], 161280 + 40320);
  // An SG song of the same bytes has no lead line.
  DocumentPartition* d = Nouveau();
  // The extension alone makes the difference, since the bytes are the same.
  ASSERT_TRUE(Lit(d, c.Fichier(), dir.path + "/Tune.SG"));
  EXPECT_TRUE(Notes((*d->currentScore)->staves[0]).empty());
  Libere(d);
}

TEST_F(StyleBandeTest, LowMemoryStopsTheImportWithItsMessage) {
  // The probe stands in for the measure of free memory. It outlasts the import, so TearDown takes
  // it away.
  SetSondeMemoireStyle([] { return int32_t{20479}; });
  EXPECT_FALSE(Lit(doc, StyleComplet().Fichier(), dir.path + "/Swing.sty"));
  ASSERT_EQ(rapports.size(), 1u);
  EXPECT_EQ(rapports[0], "La memoire devient trop faible pour continuer.");
  // The stop comes before a drum pattern reaches the score.
  EXPECT_EQ(NbRythmes(doc->currentScore), 0);
}

TEST_F(StyleBandeTest, KindsAreToldByNameAndAMidiStyleGoesToTheMidiImport) {
  struct K {
    const char* nom;
    bool style;
  } cas[] = {{"a.sty", true}, {"A.STY", true}, {"b.SG1", true}, {"b.mg4", true}, {"b.sgz", true},
             {"x.mid", false}, {"sty", false}, {"a.s", false},  {"dir.sg/a.txt", false}, {"a.tar.sty", true}};
  // Case does not matter, and the last extension decides, as in a.tar.sty. A dot in a folder's
  // name does not count, nor does a name without a dot.
  for (const K& k : cas) EXPECT_EQ(EstFichierStyle(k.nom), k.style) << k.nom;
  // Both importers have to be in place, because OnLoad is given an unknown kind below and must
  // choose between them for a .sty file.
  InstalleFichiersMidi();
  InstalleFichiersStyle();
  // A minimal MIDI file: format 0, one track, 0x01E0 = 480 ticks to a quarter, and a track that
  // holds only its end event.
  const std::vector<uint8_t> midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0,
                                  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  const std::string path = Ecrit("Midi.sty", midi);
  DocumentPartition* d = Nouveau();
  OnLoad(d, path.c_str(), -1, false, kFichierInconnu, nullptr, true, false);
  // The content overrides the extension: the .sty name alone would have made it a style, as
  // EstFichierStyle shows.
  EXPECT_NE(d->fileKind, kFichierStyle) << "a MIDI kind";
  EXPECT_EQ(NbRythmes(d->currentScore), 0);
  Libere(d);
  const std::string style = Ecrit("Band.sty", StyleComplet().Fichier());
  d = Nouveau();
  // The same call with real style bytes takes the style importer, and the patterns are named after
  // the file, Band.
  EXPECT_TRUE(OnLoad(d, style.c_str(), -1, false, kFichierInconnu, nullptr, true, false));
  EXPECT_EQ(d->fileKind, kFichierStyle);
  EXPECT_GE(ChercheMotifRythme(d->currentScore, "Band:A0"), 0);
  Libere(d);
}

}  // namespace style_bande_test
