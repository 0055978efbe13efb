/*
 * Saves staves, instruments and graphic objects to bytes and reads them back, at the current
 * version and at older ones, checking values, rewritten bytes and bytes left over. Portee builds a
 * staff with many fields set, Written collects what a writer puts out, and Relue reads a staff
 * under a chosen version. The read version, write version and damage flag are global, so a test
 * sets an older write version just before writing and sets 0 again after it. Staves passed to
 * Garde are released by the fixture's TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/files/PorteeFichier.h"
#include "engine/text/OSTTEXT.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/stream/Courbes.h"
#include "support/Bytes.h"
#include "support/FluxBytes.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;

namespace {

// Passes the write version on, so that the bytes follow the version a test has just set and not
// the helper's default.
Bytes Written(const std::function<void()>& write) { return testsupport::BytesEcrits(write, GetWriteVersion()); }

// Reads from the bytes; the bytes left after the reader.
int32_t ReadFrom(const Bytes& bytes, const std::function<void()>& read) {
  // Cleared before the read so that earlier damage cannot affect it, and again afterwards so that
  // a deliberately cut record does not mark the reads that follow.
  SetLectureEndommagee(false);
  int32_t left = testsupport::LitOctets(bytes, read);
  SetLectureEndommagee(false);
  return left;
}

void Style(TextStyleRecord* s, int16_t size) {
  s->font = 0;
  s->size = size;
  s->red = 0x1234;
}

// A free staff with something in most of its fields.
PorteeHandle Portee(int32_t kind, std::initializer_list<std::tuple<int, int, int>> events) {
  PorteeHandle staff = NouvelEnregistrementPortee();
  InitPorteeDefauts(nullptr, staff, kind, 1);
  SetTypePortee(staff, kind);
  PorteeRecord* s = *staff;
  std::strcpy(s->name, "Violon");
  std::strcpy(s->shortName, "Vl.");
  s->id = 12;
  s->instrumentIndex = 2;
  s->barNumbering.firstBar = 1;
  s->barNumbering.offset = 3;
  s->lineVisible[4] = 1;
  ReglagesFichierPortee& f = s->fichier;
  for (TextStyleRecord* t : {&f.titleStyle, &f.shortTitleStyle, &f.chordStyle, &f.chordStyle2, &f.chordTitleStyle,
                             &f.barNumberStyle, &f.lyricsTitleStyle, &f.StyleTextes, &f.lyricsStyle, &f.lyricsStyle2})
    Style(t, 14);
  f.TitleRotation = 90;
  f.AutoChordNumberOfNotes = 4;
  f.ChordFrequencyValue = 2;
  f.IsHideChord = 1;
  f.LineColor = {1, {0xFFFF, 0, 0}};
  s->pianoRoll.rollLineWidths[3] = 6.5f;
  f.LyricsYPosition = 40;
  s->groupRole = 2;
  f.IsDisplayWholeRests = 1;
  f.ExtraSpaceBetweenLyricLines = -3;
  f.SpokenVoiceEnabled = 0;
  std::strcpy(f.SpokenVoiceName, "voix");
  std::strcpy(f.CharSet, "latin");
  // Each tuple is pitch, duration in ticks and flags. Inserting at eventCount appends, so the
  // staff keeps the order of the list.
  for (auto [pitch, duration, flags] : events) {
    int32_t i = (*staff)->eventCount;
    EXPECT_TRUE(InsereEvenement(staff, i));
    // The pointer is taken anew after each insertion, since growing the block can move it.
    EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
    InitSymbole(&e, static_cast<int8_t>(pitch), duration);
    // Set after InitSymbole, so that initialising the record cannot overwrite it.
    e.flags = static_cast<uint8_t>(flags);
  }
  BlocTexte b{};
  b.fin = 40320;
  b.bas = 20;
  Style(&b.style, 12);
  // Index -1 adds a new block instead of replacing one; the round trip below expects a count of 1.
  SetTextBlock(staff, -1, &b, "texte");
  return staff;
}

std::vector<std::pair<int, int>> Evenements(PorteeHandle staff) {
  std::vector<std::pair<int, int>> v;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
    // Copied to a local because emplace_back takes its arguments by reference, which a field of a
    // packed record cannot give.
    const int32_t duree = e.duration;
    v.emplace_back(e.pitch, duree);
  }
  return v;
}

// Reads one staff under the given version and then puts the earlier version back, also when the
// read fails. A failed read gives null. The caller owns the staff and normally hands it to Garde;
// left, when given, receives the number of unread bytes.
PorteeHandle Relue(const Bytes& b, int32_t version, int32_t reference = 161280, int32_t* left = nullptr) {
  int32_t avant = SetReadVersion(version);
  PorteeHandle lue = nullptr;
  int32_t reste = ReadFrom(b, [&] { lue = ReadPortee(nullptr, true, reference); });
  if (left) *left = reste;
  SetReadVersion(avant);
  return lue;
}

class PorteeFichier : public ::testing::Test {
 protected:
  // The staves this fixture must release, both those built and those read back. A staff put here
  // must not be released by the test as well.
  std::vector<PorteeHandle> staves;
  void SetUp() override {
    // Zero selects the current version: what is written after it is read back as kVersionCourante.
    SetReadVersion(0);
    SetWriteVersion(0);
  }
  void TearDown() override {
    for (PorteeHandle s : staves) LiberePortee(s);
  }
  // Passes null through without keeping it, so a read can be wrapped directly and its result
  // tested afterwards.
  PorteeHandle Garde(PorteeHandle s) {
    if (s) staves.push_back(s);
    return s;
  }
};

}  // namespace

// Writing, reading and writing again must give the same bytes, which also covers stored fields
// that no line checks by name. The closures share premier, so the loop has to store the bytes of
// first there before it calls second.
TEST_F(PorteeFichier, RoundTripsAtTheCurrentVersion) {
  struct Cas {
    const char* what;
    std::function<Bytes()> first;   // builds a record and writes it
    std::function<Bytes()> second;  // reads the bytes of `first` back and writes again
  };
  Bytes premier;
  InstrumentRecord* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("test")));
  PartitionHandle score = testsupport::NewBareScore();
  DocumentPartition doc{};
  doc.currentScore = score;
  Cas cas[] = {
      {"instrument",
       [&] {
         ins->enService = 1;
         std::strcpy(ins->nom, "Orgue");
         ins->source = FourCC("midi");
         ins->port = 3;
         ins->numero = 17;
         ins->transposition = -2;
         ins->IsVolume = 1, ins->Volume = 90;
         ins->IsCustomVibrato = 1, ins->VibratoPeriod = 7;
         ins->IsCustomFXProcessor = 1, ins->FXProcessor.FlangerPower = 5;
         ins->IsMidiBankChange = 1, ins->MidiBankChange = 0x1F05;
         ins->sons.present = 1;
         ins->sons.modele.NumberOfDigitalSounds = 2;
         ins->sons.modele.zones[1].Layer = 1;
         // The sample's data follows its header in one block: four bytes here, with a 9 in the
         // second. Two sounds are declared but only slot 1 gets a block, so a sound without data
         // is written too.
         Handle h = IxelNewHandleClear(static_cast<int32_t>(sizeof(EnteteEchantillon) + 4), FourCC("T020"));
         reinterpret_cast<EnteteEchantillon*>(*h)->flags = 0x4000;
         reinterpret_cast<EnteteEchantillon*>(*h)->bits = 16;
         reinterpret_cast<EnteteEchantillon*>(*h)->valeurs[2] = 2;
         (*h)[sizeof(EnteteEchantillon) + 1] = 9;
         ins->sons.echantillons[1] = h;
         return Written([&] { WriteInstrument(ins, false, 0); });
       },
       [&] {
         EXPECT_EQ(ReadFrom(premier, [&] { EXPECT_TRUE(ReadInstrument(ins)); }), 0);
         return Written([&] { WriteInstrument(ins, false, 0); });
       }},
      {"staff",
       [&] {
         PorteeHandle s = Garde(Portee(0, {{60, 40320, 0}, {62, 20160, 1}, {-1, 20160, 0}}));
         return Written([&] { EXPECT_TRUE(WritePortee(s, 1)); });
       },
       [&] {
         // Starts at -1, so the 0 expected below must come from the read and shows that the reader
         // took exactly what the writer put out.
         int32_t left = -1;
         PorteeHandle lue = Garde(Relue(premier, kVersionCourante, 161280, &left));
         EXPECT_EQ(left, 0);
         // Empty bytes make the comparison in the loop fail, where going on would follow a null
         // staff.
         if (lue == nullptr) return Bytes{};
         EXPECT_EQ(Evenements(lue), (std::vector<std::pair<int, int>>{{60, 40320}, {62, 20160}, {-1, 20160}}));
         EXPECT_STREQ((*lue)->name, "Violon");
         EXPECT_EQ((*lue)->fichier.TitleRotation, 90);
         EXPECT_EQ((*lue)->fichier.LineColor.color.red, 0xFFFF);
         EXPECT_EQ((*lue)->pianoRoll.rollLineWidths[3], 6.5f);
         EXPECT_EQ((*lue)->fichier.ExtraSpaceBetweenLyricLines, -3);
         EXPECT_EQ((*lue)->groupRole, 2);
         EXPECT_EQ((*lue)->textBlockCount, 1);
         return Written([&] { WritePortee(lue, 1); });
       }},
      {"graphic objects",
       [&] {
         AjouteObjetGraphique(&doc, ObjetTexte);
         AjouteObjetGraphique(&doc, 7);
         // Fetched once both objects have been added, so no later addition can make the pointer
         // stale.
         ObjetGraphiquePage* o = GetObjetGraphique(score, 1);
         o->textStyle.size = 10;
         o->anchors = AncrageBas;
         o->rotation = 270;
         o->viewId = -3;
         std::strcpy(o->filePath, "/tmp/x.png");
         GetObjetGraphique(score, 0)->textStyle.size = 12;
         return Written([&] { WriteObjetsGraphiques(score); });
       },
       [&] {
         EXPECT_EQ(ReadFrom(premier, [&] { EXPECT_TRUE(ReadObjetsGraphiques(score)); }), 0);
         EXPECT_EQ(GetObjetGraphique(score, 1)->rotation, 270);
         return Written([&] { WriteObjetsGraphiques(score); });
       }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    premier = c.first();
    EXPECT_EQ(c.second(), premier);
  }
  // The samples go first, because their handles are held in the record that is disposed of next.
  LibereEchantillonsInstrument(ins);
  IxelDisposePtr(reinterpret_cast<Ptr>(ins));
  LibereObjetsGraphiques(score);
  IxelDisposeHandle(reinterpret_cast<Handle>(score));
}

// A drum or piano-roll staff's grid comes back with the subdivision it was saved with.
TEST_F(PorteeFichier, TheGridSubdivisionComesBackFromTheFile) {
  // The file setting and the working field are both set to 8. After the read the working field is
  // checked, as is the subdivision given for measure 0, so the value has to reach the staff and
  // not only its file settings.
  PorteeHandle s = Garde(Portee(0, {{60, 40320, 0}}));
  (*s)->fichier.DefaultDrumDivision = (*s)->gridSubdivision = 8;
  const Bytes b = Written([&] { EXPECT_TRUE(WritePortee(s, 1)); });
  PorteeHandle lue = Garde(Relue(b, kVersionCourante));
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ((*lue)->gridSubdivision, 8);
  EXPECT_EQ(GetSubdivisionMesure(lue, 0), 8);
}

// A staff record of version 1551 written from the field tables: kind 5 stands for a plain
// staff with a C clef.
TEST_F(PorteeFichier, OldKindCodesGiveAPlainStaffWithItsClef) {
  // One text style takes 13 bytes here: an empty name is a single zero, the size is 12 and the
  // three colour parts are 0.
  auto style = [](Bytes& b) {
    Put16(b, 0);      // font
    b.push_back(0);   // name
    b.push_back(0);   // 0
    b.push_back(0);   // face
    Put16(b, 12);     // size
    Put16(b, 0), Put16(b, 0), Put16(b, 0);
  };
  Bytes b;
  // The order and width of the fields from here on are the format itself. One byte too many or too
  // few shifts everything after it.
  Put16(b, 5);                                    // kind
  b.push_back(0);                                 // title
  b.push_back(0), b.push_back(1), Put16(b, 0xFFFF);  // title origin, played, instrument
  b.push_back(0), b.push_back(0);                 // indicator, group marks
  b.push_back(1), b.push_back(0), b.push_back(3);  // bar numbering, chord grid, chord notes
  b.push_back(0), Put16(b, 0);                    // old chord flags and frequency
  style(b);                                       // bar-number style
  Put16(b, 1), b.push_back(0), Put16(b, 0), b.push_back(0);  // place to place, flags, neck, shape notes
  Put16(b, 0), Put16(b, 72), Put16(b, 40), Put16(b, 0), Put16(b, 72);  // drum division .. symbol size
  for (int i = 0; i < 5; ++i) b.push_back(1);     // colours
  // A count of zero with nothing behind it: the staff has no events, and the next byte already
  // belongs to the lyrics flags.
  Put16(b, 0);                                    // events
  b.push_back(0), b.push_back(0);                 // lyrics flags, hide flags
  Put16(b, 0);                                    // text blocks
  style(b);                                       // text style
  Put16(b, 0), Put16(b, 0);                       // diagrams, graphic objects
  b.push_back(0);                                 // the staff keeps no tablature,
  Put16(b, 0), Put16(b, 0);                       // but files of 769 to 1871 store its kind,
  b.insert(b.end(), 68, 0);                       // strings and body all the same
  b.push_back(0);                                 // lyrics
  style(b);                                       // lyrics style
  b.push_back(0), b.push_back(1), Put16(b, 64);   // alignment, lines, position
  Put16(b, 0);                                    // rules
  Put16(b, 1), Put16(b, 0), b.push_back(0), b.push_back(0), Put16(b, 0);  // bar numbering
  b.push_back(0), b.push_back(0);                 // merged, voices
  b.push_back(1), b.push_back(0), b.push_back(0), b.push_back(0);  // beams, stems, alignments
  // The tilt of 25 comes back as 24 and the zero beam size as a thickness of 12; both are checked
  // at the end.
  b.push_back(25), b.push_back(0);                // beam tilt, beam sizes
  int32_t left = -1;
  PorteeHandle s = Garde(Relue(b, 1551, 161280, &left));
  ASSERT_NE(s, nullptr);
  // Nothing may be left over, which ties the list above to the length the reader expects at
  // version 1551.
  EXPECT_EQ(left, 0);
  // The old code is split in two by the read: the kind becomes 0, and what set it apart from a
  // plain staff lives on as a clef of type 3.
  EXPECT_EQ((*s)->kind, 0);
  ClefRecord clef{};
  GetClefPortee(s, 0, &clef);
  EXPECT_EQ(clef.type, 3);
  EXPECT_EQ((*s)->fichier.MaximumBeamTilt, 24);
  EXPECT_EQ((*s)->fichier.BeamThickness, 12);
  EXPECT_EQ((*s)->fichier.IsHideChord, 0);
}

TEST_F(PorteeFichier, EventsAsTheyAreRead) {
  // Negative pitches are not notes: -4 is a repeat bar and -2 a ghost rest, which reads back as
  // -1. Flag 1 joins an event to the next one in a chord. Two joined repeat bars of 40320 become a
  // single one, so four events give three, while bars of 40320 and 20160 both stay.
  struct Cas {
    const char* what;
    int32_t kind;
    std::initializer_list<std::tuple<int, int, int>> events;
    std::vector<std::pair<int, int>> expected;
  } cas[] = {
      {"repeat bars in a chord merge", 0, {{60, 40320, 0}, {-4, 40320, 1}, {-4, 40320, 0}, {62, 40320, 0}},
       {{60, 40320}, {-4, 40320}, {62, 40320}}},
      {"repeat bars of other lengths stay", 0, {{-4, 40320, 1}, {-4, 20160, 0}}, {{-4, 40320}, {-4, 20160}}},
      {"ghost rests of a drum staff", 2, {{-2, 161280, 0}, {38, 40320, 0}}, {{-1, 161280}, {38, 40320}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // The staff is built with the events as listed, so the changes show only in the copy that is
    // read back.
    PorteeHandle s = Garde(Portee(c.kind, c.events));
    Bytes b = Written([&] { WritePortee(s, 1); });
    PorteeHandle lue = Garde(Relue(b, kVersionCourante));
    ASSERT_NE(lue, nullptr);
    EXPECT_EQ(Evenements(lue), c.expected);
  }
}

TEST_F(PorteeFichier, ConversionsOfStoredValues) {
  PorteeHandle s = Garde(Portee(0, {}));
  (*s)->fichier.ChordFrequencyValue = 300;
  (*s)->fichier.MaximumBeamTilt = 24;
  Bytes b = Written([&] { WritePortee(s, 1); });
  // The 300 is held at 256 with either reference and not cut to its low byte, which would leave
  // 44. The reference decides the type instead: 161280 gives 1 and 0 gives 0.
  for (auto [reference, type, value] : {std::tuple{161280, 1, 256}, {0, 0, 256}}) {
    PorteeHandle lue = Garde(Relue(b, kVersionCourante, reference));
    ASSERT_NE(lue, nullptr);
    EXPECT_EQ((*lue)->fichier.ChordFrequencyType, type);
    EXPECT_EQ((*lue)->fichier.ChordFrequencyValue, value);
    // A tilt that is already 24 must stay 24, so that saving a score again and again does not
    // change it.
    EXPECT_EQ((*lue)->fichier.MaximumBeamTilt, 24);
  }
  // Before 2400 one byte gives every hide flag.
  (*s)->fichier.IsHideLyric = 1;
  SetWriteVersion(2336);
  Bytes ancien = Written([&] { WritePortee(s, 1); });
  SetWriteVersion(0);
  PorteeHandle lue = Garde(Relue(ancien, 2336));
  ASSERT_NE(lue, nullptr);
  const ReglagesFichierPortee& f = (*lue)->fichier;
  // The test sets only the lyric flag and, through Portee, the chord flag. The other five must
  // come back as 1 because they share the one stored byte.
  for (uint8_t flag : {f.IsHideLyric, f.IsHideChord, f.IsHideText, f.IsHideChordDiagram, f.IsHideGraphic,
                       f.IsHideDynamic, f.IsHideFXProcessor})
    EXPECT_EQ(flag, 1);
}

// The curve block came with version 2048: a file written before it holds no curves, and one
// written since gives them back.
TEST_F(PorteeFichier, CurvesComeBackFromFilesOf2048OnOnly) {
  PorteeHandle s = Garde(Portee(0, {}));
  // Gives the index of the curve in effectCurves, creating it if needed; a negative index means
  // failure.
  const int32_t n = GetOuCreeCourbe(s, FourCC("Volu"));
  ASSERT_GE(n, 0);
  ParamEffetRecord& c = reinterpret_cast<ParamEffetRecord*>(*(*s)->effectCurves)[n];
  const PointCourbe points[2] = {{0, 10, 0}, {40320, 90, 0}};
  c.points = IxelNewHandle(static_cast<int32_t>(sizeof points), FourCC("test"));
  ASSERT_NE(c.points, nullptr);
  std::memcpy(*c.points, points, sizeof points);
  // The count is kept apart from the block and has to match the two points copied into it.
  c.NumberOfValues = 2;
  for (const int32_t version : {2047, 2048}) {
    SCOPED_TRACE(version);
    SetWriteVersion(version);
    const Bytes b = Written([&] { WritePortee(s, 1); });
    SetWriteVersion(0);
    int32_t reste = -1;
    PorteeHandle lue = Garde(Relue(b, version, 161280, &reste));
    ASSERT_NE(lue, nullptr);
    // Zero at both versions: writer and reader must agree on when the curve block is there, or the
    // reader would take other fields for curves or stop short.
    EXPECT_EQ(reste, 0);
    if (version < 2048) {
      EXPECT_EQ((*lue)->effectCurves, nullptr);
    } else {
      // Compared by content, since each record holds a handle to its points and those handles
      // differ between the two staves.
      EXPECT_TRUE(CourbesEgales((*lue)->effectCurves, (*s)->effectCurves));
    }
  }
}

TEST_F(PorteeFichier, SymbolSizesReadAreHeldToTheDrawnRange) {
  // Written size, version written at, size read back.
  struct Cas {
    // A version of 0 in a row stands for the current one. Sizes of 0 or less come back as 72,
    // whereas 1 counts as a size and is only raised to the minimum. Saved at version 1296, a 24
    // comes back as 72, and 20000 is held to the same maximum as in a current file.
    int16_t ecrite;
    int32_t version;
    int16_t lue;
  };
  for (const Cas& c : {Cas{72, 0, 72}, Cas{400, 0, 400}, Cas{32767, 0, kTailleSymbolesMax},
                       Cas{1, 0, kTailleSymbolesMin}, Cas{0, 0, 72}, Cas{-32768, 0, 72},
                       Cas{24, 1296, 72}, Cas{20000, 1296, kTailleSymbolesMax}}) {
    PorteeHandle s = Garde(Portee(0, {}));
    (*s)->fichier.SymbolDefaultSize = c.ecrite;
    if (c.version != 0) SetWriteVersion(c.version);
    Bytes b = Written([&] { WritePortee(s, 1); });
    SetWriteVersion(0);
    PorteeHandle lue = Garde(Relue(b, c.version != 0 ? c.version : kVersionCourante));
    ASSERT_NE(lue, nullptr) << c.ecrite;
    EXPECT_EQ((*lue)->fichier.SymbolDefaultSize, c.lue) << c.ecrite << " at " << c.version;
  }
}

TEST_F(PorteeFichier, VerticalLengthsReadAreHeldToTheDrawnRange) {
  // Written height, base line and chord line, the same read back; a height is then raised to
  // its base line + 4 as any staff's.
  struct Cas {
    // In the last row the lines of -1 and -32768 are held to 0, and the height is then raised to 0
    // + 4 = 4. In the third row all three values are too large and each is held to its own
    // maximum.
    int16_t hauteur, base, accords;
    int16_t lueHauteur, lueBase, lueAccords;
  };
  // This maximum has to leave at least 4 below kHauteurPorteeMax, or the height in the third row
  // would be raised past its own limit.
  constexpr int16_t kInterieure = kLigneInterieurePorteeMax;
  for (const Cas& c : {Cas{72, 40, 12, 72, 40, 12}, Cas{kHauteurPorteeMax, 0, 0, kHauteurPorteeMax, 0, 0},
                       Cas{32767, 32767, 32767, kHauteurPorteeMax, kInterieure, kInterieure},
                       Cas{-32768, -1, -32768, 4, 0, 0}}) {
    PorteeHandle s = Garde(Portee(0, {}));
    (*s)->staffHeight = c.hauteur;
    (*s)->baseLine = c.base;
    (*s)->fichier.ChordYPosition = c.accords;
    Bytes b = Written([&] { WritePortee(s, 1); });
    PorteeHandle lue = Garde(Relue(b, kVersionCourante));
    ASSERT_NE(lue, nullptr) << c.hauteur;
    EXPECT_EQ((*lue)->staffHeight, c.lueHauteur) << c.hauteur;
    EXPECT_EQ((*lue)->baseLine, c.lueBase) << c.base;
    EXPECT_EQ((*lue)->fichier.ChordYPosition, c.lueAccords) << c.accords;
  }
}

TEST_F(PorteeFichier, OlderFilesConvertTitlesAndTheSingingFlag) {
  // Static because the hook is a lambda without captures, which could not reach an ordinary local.
  // It is set to 0 separately, since a static keeps its value if the test runs again in the same
  // process.
  static int marques = 0;
  marques = 0;
  EngineHooks hooks{};
  hooks.marqueVocalisesPortee = [](PorteeHandle) { ++marques; };
  InstallEngineHooks(hooks);
  PorteeHandle s = Garde(Portee(0, {}));
  // All three versions tested lie before 2336, so the Mac Roman 8E has to come back as the two
  // bytes C3 A9 wherever the title is stored.
  std::strcpy((*s)->fichier.ChordTitle, "Caf\x8E");  // as old files store it
  std::strcpy((*s)->fichier.LyricsTitle, "Caf\x8E");
  (*s)->fichier.ShortTitleYOffset = 10;
  std::strcpy((*s)->name, "Violin");
  (*s)->lyricsFlag = 1;
  (*s)->sung = 0;
  // Titles are converted before 2336, the short title moves up before 2320 (it is stored
  // from 1936) and the singing flag follows the staff kind before the voice block (1840).
  const struct {
    // At 1900 and 1600 the offset of 10 is not stored, so -4 is the default after the move up; at
    // 2320 the 10 is stored and stays. At 1600 the singing flag is worked out and gives 1 although
    // 0 was set, while the later two versions keep the stored 0.
    int32_t version;
    int16_t offset;
    uint8_t sung;
  } cases[] = {{1900, -4, 0}, {1600, -4, 1}, {2320, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SetWriteVersion(c.version);
    Bytes b = Written([&] { WritePortee(s, 1); });
    SetWriteVersion(0);
    PorteeHandle lue = Garde(Relue(b, c.version));
    ASSERT_NE(lue, nullptr);
    const char* titre = c.version >= 1872 ? "Caf\xC3\xA9" : "";  // both stored from 1872
    EXPECT_STREQ((*lue)->fichier.ChordTitle, titre);
    EXPECT_STREQ((*lue)->fichier.LyricsTitle, titre);
    EXPECT_EQ((*lue)->fichier.ShortTitleYOffset, c.offset);
    // The name's width is corrected with the short title: at least the 6-point margin.
    EXPECT_EQ((*lue)->largeurNom >= 6, c.version < 2320);
    EXPECT_EQ((*lue)->largeurNomCourt, 0) << "no short name";
    EXPECT_EQ((*lue)->sung, c.sung);
  }
  // Three versions are read and the hook is called three times, once for each.
  EXPECT_EQ(marques, 3);
  // Empty hooks take the counter out again, so that later tests do not call it.
  InstallEngineHooks(EngineHooks{});
}

TEST_F(PorteeFichier, DamagedRecordsFail) {
  PorteeHandle s = Garde(Portee(0, {{60, 40320, 0}, {62, 40320, 0}, {64, 40320, 0}}));
  Bytes b = Written([&] { WritePortee(s, 1); });
  // Cut inside the events, and a count of events far beyond the data.
  Bytes coupe(b.begin(), b.begin() + static_cast<long>(b.size() / 3));
  // A failed read gives null, so there is no staff to hand to Garde.
  EXPECT_EQ(Relue(coupe, kVersionCourante), nullptr);
  Bytes trop;
  {
    PorteeHandle vide = Garde(Portee(0, {}));
    trop = Written([&] { WritePortee(vide, 1); });
  }
  // The full record is read first, which shows that its bytes are good and that the failure on the
  // first three comes from the cut alone.
  EXPECT_NE(Garde(Relue(trop, kVersionCourante)), nullptr);
  EXPECT_EQ(Relue(Bytes(trop.begin(), trop.begin() + 3), kVersionCourante), nullptr);
}

// The staff's own tablature record reads back whole: kind and its three text styles.
TEST_F(PorteeFichier, OwnTablatureRecordKeepsItsStyles) {
  PorteeHandle s = Garde(Portee(0, {{60, 40320, 0}}));
  (*s)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  ASSERT_NE((*s)->partRecord, nullptr);
  // The three styles differ in face, size and colour, so a style read into the wrong place would
  // show.
  const StyleTexte styles[3] = {{0, 1, 10, 0x1111, 0x2222, 0x3333, 0},
                                {0, 2, 14, 0xFFFF, 0, 0, 0},
                                {0, 0, 18, 0, 0x8000, 0x4000, 0}};
  auto* r = reinterpret_cast<TablatureRecord*>(*(*s)->partRecord);
  r->partKind = PartieHarmonica;
  std::memcpy(r->styles, styles, sizeof styles);
  // A second bit beside the named one shows that the flags are kept as a whole.
  r->flags = DrapeauTablatureNotation | 0x10;
  r->affichage.capo = 1;
  r->affichage.slurs = 1;
  r->affichage.symbolOffset = -7;
  r->stemOffset = 5;
  r->stemCentred = 1;
  const Bytes premier = Written([&] { EXPECT_TRUE(WritePortee(s, 1)); });
  int32_t left = -1;
  PorteeHandle lue = Garde(Relue(premier, kVersionCourante, 161280, &left));
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ(left, 0);
  ASSERT_NE((*lue)->partRecord, nullptr);
  const auto* l = reinterpret_cast<const TablatureRecord*>(*(*lue)->partRecord);
  EXPECT_EQ(l->partKind, PartieHarmonica);
  // Gathers six fields by value, so a mismatch prints readable numbers; the last of the seven
  // initialisers is not compared.
  auto champs = [](const StyleTexte& t) { return std::vector<int>{t.font, t.face, t.size, t.red, t.green, t.blue}; };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(champs(l->styles[i]), champs(styles[i]));
  }
  // The settings of the tablature dialog come back too.
  EXPECT_EQ(l->flags, DrapeauTablatureNotation | 0x10);
  // ornaments and eraseBackground were never set and must come back as 0, which would show a
  // setting read one place off.
  EXPECT_EQ(std::vector<int>({l->affichage.capo, l->affichage.ornaments, l->affichage.slurs,
                              l->affichage.eraseBackground, l->affichage.symbolOffset, l->stemOffset,
                              l->stemCentred}),
            std::vector<int>({1, 0, 1, 0, -7, 5, 1}));
  // Writing the copy again also covers stored fields that have no check of their own.
  EXPECT_EQ(Written([&] { WritePortee(lue, 1); }), premier);
}

// A piano-roll track keeps its rows, its velocity view, its display settings and its colours;
// a staff keeps its framed-lyrics flag.
TEST_F(PorteeFichier, PianoRollSettingsAndTheLyricsFrameComeBackFromTheFile) {
  PorteeHandle s = Garde(Portee(0, {{60, 40320, 0}}));
  (*s)->pitchLow = 36;
  (*s)->pitchHigh = 84;
  (*s)->valueView = 1;
  ReglagesPianoRoll& r = (*s)->pianoRoll;
  // Neighbouring flags mostly differ, so reading them in a shifted order would change the list
  // compared below.
  r.rollShowPalette = 0;
  r.rollStillWhilePlaying = 1;
  r.rollPlainWhilePlaying = 0;
  r.rollShowKeyboard = 1;
  r.rollFollowLeft = 0;
  r.rollAutoColours = 1;
  r.rollFreeTime = 1;
  r.rollBackground = 1;
  // A fraction, a zero and whole widths: the file has to keep fractions and must not replace a
  // zero by a default.
  const float largeurs[5] = {1.5f, 4, 0, 4, 8};
  std::memcpy(r.rollLineWidths, largeurs, sizeof largeurs);
  r.trackColour = CouleurOptionPortee{1, {0x1A1A, 0xEAEA, 0xDEDE}};
  // Switched off but with a colour of its own: the red has to survive although enabled is 0, so
  // that switching the option on again finds it.
  r.trackTextColour = CouleurOptionPortee{0, {0x5555, 0, 0}};
  (*s)->fichier.IsLyricsFrame = 1;
  const Bytes premier = Written([&] { EXPECT_TRUE(WritePortee(s, 1)); });
  PorteeHandle lue = Garde(Relue(premier, kVersionCourante));
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ((*lue)->pitchLow, 36);
  EXPECT_EQ((*lue)->pitchHigh, 84);
  EXPECT_EQ((*lue)->valueView, 1);
  const ReglagesPianoRoll& l = (*lue)->pianoRoll;
  EXPECT_EQ(std::vector<int>({l.rollShowPalette, l.rollStillWhilePlaying, l.rollPlainWhilePlaying,
                              l.rollShowKeyboard, l.rollFollowLeft, l.rollAutoColours, l.rollFreeTime,
                              l.rollBackground}),
            std::vector<int>({0, 1, 0, 1, 0, 1, 1, 1}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.rollLineWidths[i], largeurs[i]) << i;
  EXPECT_EQ(l.trackColour.enabled, 1);
  EXPECT_EQ(l.trackColour.color.green, 0xEAEA);
  EXPECT_EQ(l.trackTextColour.enabled, 0);
  EXPECT_EQ(l.trackTextColour.color.red, 0x5555);
  EXPECT_EQ((*lue)->fichier.IsLyricsFrame, 1);
  EXPECT_EQ(Written([&] { WritePortee(lue, 1); }), premier);
}

TEST_F(PorteeFichier, StaffWithoutTablatureReadsBackAtOlderVersions) {
  // From 769 to 1871 readers take a kind and body after the presence byte as well.
  PorteeHandle s = Garde(Portee(0, {}));
  // One version before the range, two inside it and one after. Inside it the writer has to put out
  // the kind and body even for a staff without tablature, or the reader would take the fields that
  // follow for them.
  for (int32_t version : {700, 1000, 1600, 1900}) {
    SCOPED_TRACE(version);
    SetWriteVersion(version);
    Bytes b = Written([&] { WritePortee(s, 1); });
    SetWriteVersion(0);
    int32_t left = -1;
    PorteeHandle lue = Garde(Relue(b, version, 161280, &left));
    ASSERT_NE(lue, nullptr);
    EXPECT_EQ(left, 0);
    // The name is checked as well, since a count of bytes alone would not show fields read from
    // the wrong place.
    EXPECT_STREQ((*lue)->name, "Violon");
  }
}

// The output track rides in the file's group byte: kept from 38449 on, none before.
TEST_F(PorteeFichier, TheOutputTrackComesBackFromFilesOf38449On) {
  PorteeHandle s = Garde(Portee(0, {{60, 40320, 0}}));
  (*s)->outputTrack = 7;
  // Covers both sides of the change and the current version. The cast gives the list the single
  // type int32_t.
  for (int32_t version : {38448, 38449, static_cast<int32_t>(kVersionCourante)}) {
    SCOPED_TRACE(version);
    SetWriteVersion(version);
    const Bytes b = Written([&] { EXPECT_TRUE(WritePortee(s, 1)); });
    SetWriteVersion(0);
    int32_t left = -1;
    PorteeHandle lue = Garde(Relue(b, version, 161280, &left));
    ASSERT_NE(lue, nullptr);
    // The track shares a byte that is there in any case, so the length read must fit before 38449
    // as well as after.
    EXPECT_EQ(left, 0);
    // At 38448 the 7 is dropped and the staff comes back with track 0.
    EXPECT_EQ((*lue)->outputTrack, version >= 38449 ? 7 : 0);
  }
}
