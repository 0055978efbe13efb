/*
 * Feeds short MSF texts, built as nested Debut and Fin sections, to the reader and checks the
 * document that results. The text builders produce the sections from the inside out, the fixture
 * reads them through a memory stream into a fresh document, and Notes turns a staff's events back
 * into plain values to compare. Messages the reader raises go through the collapse hook into a
 * vector, so a test can check both the score and the reports. The hooks and observers are
 * program-wide, so the fixture saves them before a test and puts them back once the document is
 * freed. Times are in units where a quarter is 40320 and a 4/4 measure 161280.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/files/ScoreFiles.h"
#include "engine/layout/Vues.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/Observateurs.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/msf/FichiersMsf.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"

namespace msf_test {

// Points at the running fixture's rapports and owns nothing; it is null outside SetUp and
// TearDown. The collapse hook is a lambda without captures and can't see the fixture, so it
// reaches the vector through this pointer.
std::vector<std::string>* sRapports = nullptr;

// Goes through two dereferences, one for the staff and one for its events block. The result points
// into that block, so it is taken again for each use rather than kept.
EvenementRecord* Evts(PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); }

// Equality is member by member, which lets whole vectors be compared in one EXPECT_EQ.
struct NoteLue {
  int pitch, start, duration;
  bool operator==(const NoteLue&) const = default;
};

// GoogleTest finds this operator through the type's namespace and uses it to print the values when
// a comparison fails.
std::ostream& operator<<(std::ostream& o, const NoteLue& n) {
  return o << "{" << n.pitch << "," << n.start << "," << n.duration << "}";
}

// The staff's events that are notes or rests (pitch -1), with their times.
std::vector<NoteLue> Notes(PorteeHandle s, bool rests = false) {
  std::vector<NoteLue> r;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) {
    const EvenementRecord& e = Evts(s)[i];
    // An event with any other negative pitch is left out even when rests are asked for, so indexes
    // in the result can differ from event indexes in the staff.
    if (e.pitch >= 0 || (rests && e.pitch == HauteurSilence)) r.push_back(NoteLue{e.pitch, GetDebutEvenement(s, i), e.duration});
  }
  return r;
}

// A note section: its keys one a line.
std::string Note(int pos, int duree, const std::string& keys) {
  // The position counts from the start of the measure, not of the score. The keys must bring their
  // own tabs and end with a newline, since FinNote follows directly.
  return "\t\t\tDebutNote\n\t\t\t\tDureeNote " + std::to_string(duree) + "\n\t\t\t\tPosNote " + std::to_string(pos) + "\n" +
         keys + "\t\t\tFinNote\n";
}
// The three wrappers nest as Document(Portee(Mesure(Note(...)))). Keys that belong to a section go
// in front of its inner sections in the body, and several bodies can simply be joined.
std::string Mesure(const std::string& body) { return "\t\tDebutMesure\n" + body + "\t\tFinMesure\n"; }
std::string Portee(const std::string& body) { return "\tDebutPortee\n" + body + "\tFinPortee\n"; }
std::string Document(const std::string& body) { return "DebutDocument\n" + body + "FinDocument\n"; }

// Gives each test an empty document with one score, which Lit then fills.
class Msf : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  ObservateursModele observateurs{};
  IxelAppHooks hooks{};
  std::vector<std::string> rapports;

  void SetUp() override {
    observateurs = Observateurs();
    // The engine's observers are filled into a copy, so the saved set stays as it was for
    // TearDown.
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    hooks = IxelHooks();
    IxelAppHooks h = hooks;
    // Set before the hook is installed, because the hook writes through the pointer without
    // testing it.
    sRapports = &rapports;
    h.collapse = [](const char* m) { sRapports->push_back(m); };
    InstallIxelHooks(h);
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    doc->currentScore = NouvellePartition(doc);
  }
  // The order matters: the scores go while the engine's observers are still installed, then the
  // document's own fields and views, and the record last since the earlier calls use it. The loop
  // removes the first score until the count reaches 0. The pointer is cleared after the old hooks
  // are back, so the test's hook can't run with a null one.
  void TearDown() override {
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    LibereVuesDocument(doc);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    InstallIxelHooks(hooks);
    InstalleObservateurs(observateurs);
    sRapports = nullptr;
  }
  // Keeps the result so that the previous stream is restored after a failed read as well as a good
  // one. The text is passed by reference and outlives the whole read.
  bool Lit(const std::string& text) {
    OuvreFluxTampon(text.data(), static_cast<int32_t>(text.size()));
    const bool ok = LitFichierMsf(doc);
    RestaureFlux();
    return ok;
  }
  PartitionHandle Score() const { return doc->currentScore; }
  PorteeHandle Staff(int i) const { return (*Score())->staves[i]; }
};

TEST(MsfValeurs, GroupStatesTupletBytesAndTheName) {
  struct Cas {
    int32_t etat;
    int16_t a;
    int32_t attendu;
  };
  // From state 0 only the flag 1 opens a group: 3 leaves the state at 0. Once a group is under way
  // another nonzero flag will do, as 9 keeps state 4, and a flag of 0 gives 2.
  for (const Cas& c : {Cas{0, 1, 1}, Cas{0, 0, 0}, Cas{0, 3, 0}, Cas{1, 1, 4}, Cas{1, 0, 2}, Cas{4, 0, 2}, Cas{2, 1, 4},
                       Cas{2, 0, 2}, Cas{4, 9, 4}})
    EXPECT_EQ(EtatAccoladeMsf(c.etat, c.a), c.attendu) << c.etat << " " << c.a;
  // The low four bits hold the tuplet's number and the high four the count it is played against: 3
  // gives 0x23, three in the time of two. For 19 the low bits are 3 again, hence the same byte.
  EXPECT_EQ(OctetNoletMsf(3), 0x23);
  EXPECT_EQ(OctetNoletMsf(12), 0x2C);
  EXPECT_EQ(OctetNoletMsf(2), 0x32);
  EXPECT_EQ(OctetNoletMsf(11), 0xCB);
  EXPECT_EQ(OctetNoletMsf(1), 0x21);
  EXPECT_EQ(OctetNoletMsf(19), 0x23);  // only the low four bits count
  EXPECT_TRUE(EstFichierMsf("/a/b/Song.MSF"));
  EXPECT_FALSE(EstFichierMsf("song.msf.txt"));
}

TEST_F(Msf, NotesStandOnTheirStepsAndTheSecondSectionGoesOnAfterTheFirst) {
  // Steps count up from the bottom line (E4 in the treble clef, G2 in the bass clef).
  const std::string m1 = Mesure(Note(0, 40320, "\t\t\t\tInterligne 0\n") + Note(40320, 20160, "\t\t\t\tInterligne 2\n\t\t\t\tDiese\n") +
                                Note(60480, 20160, "\t\t\t\tInterligne -200\n") + Note(80640, 80640, "\t\t\t\tInterligne 4\n\t\t\t\tBemol\n"));
  const std::string m2 = Mesure(Note(0, 161280, "\t\t\t\tInterligne -2\n"));
  // Two document sections in one text: the first has one staff of two measures, the second one
  // staff of one measure, so the score ends with two staves and three measures.
  const std::string texte = Document("\tNomDocument \"Air.mid\"\n\tResolution \"200 dpi\"\n" + Portee(m1 + m2)) +
                            Document(Portee("\t\tType Fa\n" + Mesure(Note(0, 26880, "\t\t\t\tInterligne 5\n\t\t\t\tTuplet 3\n") +
                                                                    Note(26880, 26880, "\t\t\t\tInterligne 5\n\t\t\t\tTuplet 3\n") +
                                                                    Note(53760, 26880, "\t\t\t\tInterligne 5\n\t\t\t\tTuplet 3\n"))));
  ASSERT_TRUE(Lit(texte));
  ASSERT_EQ((*Score())->staffCount, 2);
  EXPECT_EQ((*Score())->measureCount, 3);
  // Step 0 is E4, 64. Step 2 is G4, 67, and the sharp makes it 68; step 4 is B4, 71, and the flat
  // makes it 70; step -2 is C4, 60. The step -200 gives a rest. The second measure's note has
  // position 0 and lands at 161280.
  EXPECT_EQ(Notes(Staff(0), true), (std::vector<NoteLue>{{64, 0, 40320}, {68, 40320, 20160}, {-1, 60480, 20160}, {70, 80640, 80640}, {60, 161280, 161280}}));
  // The second section's staff starts at the measure where the first one's ended.
  EXPECT_EQ(Notes(Staff(1)), (std::vector<NoteLue>{{52, 322560, 26880}, {52, 349440, 26880}, {52, 376320, 26880}}));
  // Only notes are checked, as the staff's list may hold other events too. Three notes of 26880
  // fill 80640, the length of two quarters.
  for (int32_t i = 0; i < (*Staff(1))->eventCount; ++i)
    if (Evts(Staff(1))[i].pitch >= 0) {
      EXPECT_EQ(Evts(Staff(1))[i].ratio, 0x23);
    }
  // The name loses its extension on the way to the first title, while the resolution text reaches
  // the third one unchanged.
  EXPECT_STREQ(doc->fichier.titles[0].text, "Air");
  EXPECT_STREQ(doc->fichier.titles[2].text, "200 dpi");
  EXPECT_TRUE(rapports.empty());
}

TEST_F(Msf, BracesJoinTheStavesTheirFlagsGroup) {
  const std::string m = Mesure(Note(0, 40320, "\t\t\t\tInterligne 0\n"));
  std::string texte;
  // The last two staves get states 4 and 2 without a new 1, the state that begins a group, so they
  // form no second brace.
  for (int a : {1, 1, 0, 1, 0}) texte += Portee("\t\tAccolade " + std::to_string(a) + "\n" + m);
  ASSERT_TRUE(Lit(Document(texte)));
  ASSERT_EQ((*Score())->staffCount, 5);
  // Flags 1, 4, 2, then 4 and 2 (the state never returns to 0): one brace over staves 0 to 2.
  ASSERT_EQ(NbGroupesPortees((*Score())->staffGroups), 1);
  const GroupePortees* g = GetGroupePortees(Score(), 0);
  EXPECT_EQ(g->Symbol, SigneAccolade);
  EXPECT_EQ(g->StaffBegin, 0);
  EXPECT_EQ(g->StaffEnd, 2);
}

TEST_F(Msf, SlursOntoTheNextNoteOfOnePitchBecomeTies) {
  // The number after DebutLiaison pairs it with the FinLiaison of the same number. The second note
  // ends slur 1 and starts slur 2, so both must be handled on one note. The first pair joins
  // neighbours on step 1; the second goes from step 1 to step 3 with a note between.
  const std::string m = Mesure(Note(0, 40320, "\t\t\t\tInterligne 1\n\t\t\t\tDebutLiaison 1\n") +
                               Note(40320, 40320, "\t\t\t\tInterligne 1\n\t\t\t\tFinLiaison 1\n\t\t\t\tDebutLiaison 2\n") +
                               Note(80640, 40320, "\t\t\t\tInterligne 3\n") +
                               Note(120960, 40320, "\t\t\t\tInterligne 3\n\t\t\t\tFinLiaison 2\n\t\t\t\tStaccato\n"));
  ASSERT_TRUE(Lit(Document(Portee(m))));
  PorteeHandle s = Staff(0);
  BlocLiaison b{};
  ASSERT_TRUE(GetDonneesLiaison(s, 0, &b));
  EXPECT_EQ(b.typeLien, 2);
  // The second slur reaches past a note: it stays a slur, to the last note.
  ASSERT_TRUE(GetDonneesLiaison(s, 1, &b));
  EXPECT_EQ(b.typeLien, 0);
  // Shaped away from the stem: half a space in, three quarters of one off the heads.
  const float interligne = ScreenToDocF(InterligneEcranPortee(s));
  // Flag bit 4 on the slur's first note decides the side: set gives -1, clear gives 1. The offsets
  // and the height below all take this sign.
  const int8_t signe = (reinterpret_cast<EvenementRecord*>(*(*s)->events)[1].flags & 4) != 0 ? -1 : 1;
  EXPECT_EQ(b.debutDx, std::lround(0.5f * interligne));
  EXPECT_EQ(b.debutDy, signe * std::lround(0.75f * interligne));
  // Without this check a spacing that rounds to 0 would let the sign comparisons pass whatever the
  // side.
  EXPECT_NE(b.debutDy, 0);
  EXPECT_EQ(b.finDy, b.debutDy);
  // Only the start is moved sideways; the end keeps its horizontal place but shares the vertical
  // offset.
  EXPECT_EQ(b.finDx, 0);
  EXPECT_EQ(b.positionControle, 500);
  EXPECT_EQ(b.hauteur, signe * 1000);
  EXPECT_EQ(b.epaisseur, 10);
  PorteeHandle autre = nullptr;
  EXPECT_NE(GetLiaisonFin(s, 3, &autre, JeuLiaisons), 0);
  EXPECT_EQ(NbMarquesTypeSymbole(s, 3, 60), 1);
}

TEST_F(Msf, GraceNotesGoToTheirNoteWithTheDocumentsGraceValue) {
  std::string graces = "\t\t\t\tDebutAppogiature\n\t\t\t\t\tInterligne 4\n\t\t\t\tFinAppogiature\n"
                       "\t\t\t\tDebutAppogiature\n\t\t\t\t\tInterligne 3\n\t\t\t\t\tDiese\n\t\t\t\tFinAppogiature\n";
  const std::string texte = Document("\tPourcentGraceNote 10\n" + Portee(Mesure(Note(0, 40320, "\t\t\t\tInterligne 2\n" + graces))));
  ASSERT_TRUE(Lit(texte));
  PorteeHandle s = Staff(0);
  ObjetPortee* o = GetObjetSymbole(s, 0);
  ASSERT_NE(o, nullptr);
  // B4 and A4 (an accidental inside a grace section is passed over) before G4.
  EXPECT_TRUE(AppogiaturesLues(o)[0].used && AppogiaturesLues(o)[1].used && !AppogiaturesLues(o)[2].used);
  // Offsets are semitones from the main note: B4 is 71 and G4 is 67, so 4, and A4 at 69 gives 2.
  // Had the sharp been applied, the second would be 3.
  EXPECT_EQ(AppogiaturesLues(o)[0].PitchOffset, 71 - 67);
  EXPECT_EQ(AppogiaturesLues(o)[1].PitchOffset, 69 - 67);
  EXPECT_EQ(AppogiaturesLues(o)[0].IsAfter, 0);
  // The document's value of 10 arrives on the note's object as 40.
  EXPECT_EQ(o->GraceNoteStdPlayDuration, 40);
}

TEST_F(Msf, BadValuesAreIgnoredAndABadClefIsReported) {
  const std::string texte = Document("\tDivTemp 300\n\tTonalite 20\n\tDivTemp 304\n" +
                                     Portee("\t\tType Sol\n\t\tType Trompette\n" + Mesure("\t\tType Fa\n" + Note(0, 40320, "\t\t\t\tInterligne 0\n")) +
                                            Mesure("\t\tTaille 3.0\n\t\tDebutRepetition\n" + Note(0, 40320, "\t\t\t\tInterligne 0\n"))));
  ASSERT_TRUE(Lit(texte));
  // The comparison is exact: the unknown clef is the one report, so the rejected DivTemp and
  // Tonalite values pass silently.
  EXPECT_EQ(rapports, std::vector<std::string>{"Type cle : mauvais type"});
  SignatureMesure sig{};
  GetSignatureMesure(Score(), 0, &sig);
  // 304 reads as 3 over 4. A measure then lasts 3 x 40320 = 120960, which is where the second
  // measure's note is expected below.
  EXPECT_EQ(sig.ActualTimeSignatureNumerator, 3);
  EXPECT_EQ(sig.ActualTimeSignatureDenominator, 4);
  // The bass clef from measure 0 on: its bottom line G2.
  EXPECT_EQ(Notes(Staff(0)), (std::vector<NoteLue>{{43, 0, 40320}, {43, 120960, 40320}}));
  // Taille 3.0 asks for a scale of 150, narrower than the notes need: the fitted scale stays.
  EXPECT_GE(reinterpret_cast<MesureRecord*>(*(*Score())->measureTables[0])[1].Scale, 500);
}

TEST_F(Msf, AWidthOnlyWidensAMeasureAndStemLengthsAreInLineSpacings) {
  const std::string note = "\t\t\t\tInterligne 0\n";
  // All three measures hold the same two quarters, so their fitted scales are equal and
  // differences come from Taille alone.
  ASSERT_TRUE(Lit(Document(Portee(Mesure(Note(0, 40320, note + "\t\t\t\tHauteurQueue 350\n") + Note(40320, 40320, note)) +
                                  Mesure("\t\tTaille 3.0\n" + Note(0, 40320, note) + Note(40320, 40320, note)) +
                                  Mesure("\t\tTaille 40.0\n" + Note(0, 40320, note) + Note(40320, 40320, note))))));
  const MesureRecord* m = reinterpret_cast<MesureRecord*>(*(*Score())->measureTables[0]);
  // The first measure has no Taille and serves as the reference for the fitted scale.
  EXPECT_EQ(m[1].Scale, m[0].Scale);
  // One unit of Taille is 50 of scale: 40.0 gives 2000, wide enough to replace the fitted scale.
  EXPECT_EQ(m[2].Scale, 2000);
  // 3.5 line spacings: a stem unit is a line spacing / 6.2 (the default stem is 21 units).
  const EvenementRecord* e = Evts(Staff(0));
  // HauteurQueue is in hundredths of a line spacing, so 350 is 3.5 spacings, about 21.7 units; the
  // tolerance leaves room for rounding.
  EXPECT_NEAR(e[0].rest[champs_evenement::kHauteurHampe], 3.5 * 6.2, 2.0);
  // A note without the key stores 0, not the default length.
  EXPECT_EQ(e[1].rest[champs_evenement::kHauteurHampe], 0);
}

TEST_F(Msf, AFileWithoutADocumentSectionKeepsTheScore) {
  PorteeHandle s = CreePorteeAvecClef(Score(), TypePorteeNotation, ClefSol, false);
  ASSERT_NE(s, nullptr);
  // An empty text, a staff outside a document section and a marker split by a space all fail.
  // Comparing the handle shows that the staff itself survived, not just the count.
  for (const std::string& t : {std::string(), std::string("DebutPortee\nFinPortee\n"), std::string("Debut Document\n")}) {
    EXPECT_FALSE(Lit(t)) << t;
    ASSERT_EQ((*Score())->staffCount, 1);
    EXPECT_EQ(Staff(0), s);
  }
  // Sections left open end with the file.
  EXPECT_TRUE(Lit("DebutDocument\n\tDebutPortee\n\t\tDebutMesure\n\t\t\tDebutNote\n\t\t\t\tInterligne 0\n"));
  // The count is still 1 because a successful read replaces the staff made above instead of adding
  // to it.
  EXPECT_EQ((*Score())->staffCount, 1);
  // With neither DureeNote nor PosNote the note is a quarter at the start of the measure.
  EXPECT_EQ(Notes(Staff(0)), (std::vector<NoteLue>{{64, 0, 40320}}));
}

TEST_F(Msf, TheHeaderTextsTakeTheirPresentationAndTheViewItsZoom) {
  (*Score())->resolutionH = 144;
  (*Score())->scrollZoom = 144;
  // Both fields were set to 144 beforehand, so finding 72 proves that the read writes them.
  ASSERT_TRUE(Lit("DebutDocument\n\tDebutPortee\n\t\tDebutMesure\n\t\t\tDebutNote\n\t\t\t\tInterligne 0\n"));
  EXPECT_EQ((*Score())->resolutionH, 72);
  EXPECT_EQ((*Score())->scrollZoom, 72);
  // Size, face and placement: the title bold and centred, the composer italic on the right,
  // the comments italic on the left.
  const TitreDocument* t = doc->fichier.titles;
  // The text names no title, so the styles are set even for empty ones. The mask drops the top bit
  // of the face and compares the other seven.
  EXPECT_EQ(t[0].style.size, 24);
  EXPECT_EQ(t[0].style.face & 0x7F, 1);
  EXPECT_EQ(static_cast<uint8_t>(t[0].placement), 1);
  EXPECT_EQ(t[1].style.size, 12);
  EXPECT_EQ(t[1].style.face & 0x7F, 2);
  // 255 is -1 in a signed byte; the cast makes the comparison independent of the field's
  // signedness.
  EXPECT_EQ(static_cast<uint8_t>(t[1].placement), 255);
  EXPECT_EQ(t[2].style.size, 12);
  EXPECT_EQ(t[2].style.face & 0x7F, 2);
  EXPECT_EQ(static_cast<uint8_t>(t[2].placement), 0);
}

}  // namespace msf_test
