// Chord diagrams: the key of a diagram's content, the sounding frets of a fingering, the list
// operations and sort, the chord-file bytes and what the reader refuses, merging, importing,
// writing into the user data folder and loading the library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
#include "support/DossierUtilisateur.h"
#include "support/FluxBytes.h"
#include "support/ScoreHelpers.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Octets = std::vector<unsigned char>;

// Builds chord diagrams in memory and as raw file bytes, then checks how the engine keys, edits,
// sorts, writes, reads and finds them. Records are put into handle lists, and the tests that read
// a file either use hand-made bytes, to pin each version and limit, or write one first and read it
// back. A record's key is derived from its content, so helpers compute it after the last change to
// the fields it covers. The tests share process-wide state: the necks, the chord library, the note
// naming and the file callbacks. The fixtures set that state before each test, and a second
// fixture adds a user folder and recorded answers.
AccordRecord Diagramme(int32_t neck, const char* name, std::vector<std::vector<int>> fingers, int firstCase = 1,
                       const char* strings = "\0\0\0\0\0\0") {
  AccordRecord r{};
  std::snprintf(r.chord.name, sizeof r.chord.name, "%s", name);
  r.chord.neck = neck;
  r.chord.RootNote = 0;
  r.chord.Accidental = 2;
  r.chord.Third = 1;
  r.chord.Seventh = 2;
  r.chord.Ninth = 2;
  r.chord.Octave = 4;
  // The marks are six raw bytes in which zero means unmarked, so a string copy would stop at the
  // first of them. Any argument given here must hold at least six bytes.
  std::memcpy(r.frets, strings, 6);
  r.firstFret = static_cast<uint8_t>(firstCase);
  for (const auto& f : fingers) AjouteDoigt(&r, f[0], f[1], f[2]);
  // Computed last, because the key covers the neck, degrees, marks, first fret and fingers set
  // above.
  r.key = SignatureAccord(&r);
  return r;
}

// Returns a new handle holding a byte copy of the records. The caller disposes of it unless it
// hands it on, as with SetListeAccords.
Handle Liste(const std::vector<AccordRecord>& records) {
  Handle h = IxelNewHandle(static_cast<int32_t>(records.size() * sizeof(AccordRecord)), FourCC("test"));
  if (!records.empty()) std::memcpy(*h, records.data(), records.size() * sizeof(AccordRecord));
  return h;
}

// The reference points into the handle's block, so take it afresh after a call that may grow or
// shrink the list.
AccordRecord& At(Handle list, int32_t i) { return reinterpret_cast<AccordRecord*>(*list)[i]; }

// A chord file: header of `version` and `count`, the naming flag, the records' bytes, the trailer.
Octets Fichier(int16_t version, int16_t count, bool letters, const Octets& records, int16_t trailer = 256) {
  // Numbers go high byte first: version 512 becomes 2, 0 and the usual trailer 256 becomes 1, 0.
  // The count is the caller's, not derived from the records, so a file can promise more than it
  // holds.
  Octets o = {static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version), static_cast<unsigned char>(count >> 8),
              static_cast<unsigned char>(count), 0, static_cast<unsigned char>(letters ? 1 : 0)};
  o.insert(o.end(), records.begin(), records.end());
  o.push_back(static_cast<unsigned char>(trailer >> 8));
  o.push_back(static_cast<unsigned char>(trailer));
  return o;
}

// One version-512 record's bytes: neck reference, degrees, octave, name, strings, first case,
// flags, then `fingers` triples under the count byte `count`.
Octets Record(const char* name, int octave, int count, int fingers) {
  // The neck reference takes the first five bytes: 1001 as 0, 0, 0x03, 0xE9, then a zero. The
  // tests for older versions cut into exactly these bytes, so their erase lengths depend on this
  // layout.
  Octets o = {0, 0, 0x03, 0xE9, 0, 0, 2, 1, 2, 0, 2, 0, static_cast<unsigned char>(octave)};
  o.push_back(static_cast<unsigned char>(std::strlen(name)));
  for (const char* c = name; *c; ++c) o.push_back(static_cast<unsigned char>(*c));
  for (int i = 0; i < 6; ++i) o.push_back(i == 0 ? 'X' : 0);
  // First case 3, two flag bytes, then the finger count.
  o.insert(o.end(), {3, 0, 0, static_cast<unsigned char>(count)});
  for (int i = 0; i < fingers; ++i) o.insert(o.end(), {static_cast<unsigned char>(i), 1, static_cast<unsigned char>(1 + i % 5)});
  return o;
}

// Reads a list through the byte stream and returns null when the reader refuses it. The flag is
// global, so it is cleared before the read and again after it, to keep a refused file from
// affecting the next one.
Handle Lit(const Octets& bytes) {
  Handle h = nullptr;
  SetLectureEndommagee(false);
  testsupport::LitOctets(bytes, [&] { h = ReadListeDiagrammes(); });
  SetLectureEndommagee(false);
  return h;
}

class Diagrammes : public ::testing::Test {
 protected:
  void SetUp() override {
    LibereNecks();
    // The naming setting is global, so the value found here is put back in TearDown. Letter names
    // are then forced, because the expected names and the naming flag in written files depend on
    // it.
    americaine = ReglagesGeneraux().NoteAmericaine;
    ReglagesGeneraux().NoteAmericaine = 1;
  }
  void TearDown() override {
    ReglagesGeneraux().NoteAmericaine = americaine;
    SetListeAccords(nullptr);
    LibereNecks();
  }
  uint8_t americaine = 1;
};

// The key is MD5 over the content fields, folded; names, octave, inversion and flags take no part.
TEST_F(Diagrammes, TheKeyCoversTheFingeringAndTheDegreesOnly) {
  AccordRecord c = Diagramme(1001, "C", {{2, 1, 1}}, 1, "X\0\0\0\0\0");
  // A pinned value. Comparing keys only with each other would not notice a change in the fields'
  // order or in the folding that shifts every key alike.
  EXPECT_EQ(c.key, static_cast<int32_t>(0xFB317E3Bu));
  // Each lambda changes one field on a fresh copy, so a failure points to that field alone.
  for (auto change : std::vector<void (*)(AccordRecord&)>{
           [](AccordRecord& r) { std::snprintf(r.chord.name, sizeof r.chord.name, "Cmaj"); },
           [](AccordRecord& r) { r.chord.Octave = 5; }, [](AccordRecord& r) { r.chord.Inversion = 3; },
           [](AccordRecord& r) { r.preferred = 1; }, [](AccordRecord& r) { r.fullyFingered = 1; }}) {
    AccordRecord d = c;
    change(d);
    EXPECT_EQ(SignatureAccord(&d), c.key);
  }
  // The reverse check: a string mark, the first fret, a finger's case, a degree and the neck must
  // each alter the key.
  for (auto change : std::vector<void (*)(AccordRecord&)>{
           [](AccordRecord& r) { r.frets[1] = '0'; }, [](AccordRecord& r) { r.firstFret = 2; },
           [](AccordRecord& r) { r.fingers[0].bytes[0] = 3; }, [](AccordRecord& r) { r.chord.Seventh = 1; },
           [](AccordRecord& r) { r.chord.neck = 1002; }}) {
    AccordRecord d = c;
    change(d);
    EXPECT_NE(SignatureAccord(&d), c.key);
  }
}

TEST_F(Diagrammes, SoundingFretsOfAFingering) {
  // No fingers: every string not marked sounds open.
  AccordRecord vide = Diagramme(0, "E", {}, 1, "x\0\0\0\0\0");
  EXPECT_EQ(GetCaseCordeAccord(&vide, 0), -1);
  EXPECT_EQ(GetCaseCordeAccord(&vide, 3), 0);
  // The fingering alone answers -1 for an open string, since no finger lies on it, whereas
  // GetCaseCordeAccord answers 0. EstCordeAVide is what separates open from muted here.
  EXPECT_EQ(GetCaseCorde(DoigteDe(&vide), 3), -1);
  EXPECT_TRUE(EstCordeAVide(DoigteDe(&vide), 3));
  EXPECT_FALSE(EstCordeAVide(DoigteDe(&vide), 0));
  // A barre at case 0 over all strings from fret 3 and a fingertip at case 2 on string 1.
  AccordRecord barre = Diagramme(0, "Cm", {{0, 0, 5}, {2, 1, 1}, {2, 2, 2}, {1, 3, 3}}, 3);
  // The sounding fret is the first fret plus the case of the highest finger on the string. The
  // barre gives 3 + 0 everywhere, strings 1 and 2 rise to 3 + 2 = 5 and string 3 to 3 + 1 = 4.
  const int attendu[6] = {3, 5, 5, 4, 3, 3};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(GetCaseCordeAccord(&barre, s), attendu[s]) << s;
  EXPECT_TRUE(DoigtCouvre(DoigteDe(&barre), 4, 0));
  EXPECT_FALSE(DoigtCouvre(DoigteDe(&barre), 4, 2));
  // The arguments are the case, then the string: the finger {2, 2, 2} has index 2. Nothing lies at
  // case 1 over string 2, hence -1 on the next line.
  EXPECT_EQ(GetDoigtCorde(DoigteDe(&barre), 2, 2), 2);
  EXPECT_EQ(GetDoigtCorde(DoigteDe(&barre), 1, 2), -1);
  // Adding returns the new finger's index. A record holds five fingers, so the sixth is refused
  // with -1 and the count stays at 5.
  EXPECT_EQ(AjouteDoigt(&barre, 3, 4, 4), 4);
  EXPECT_EQ(AjouteDoigt(&barre, 3, 5, 5), -1);
  EXPECT_EQ(barre.NumberOfFingers, 5);
  Handle h = Liste({barre});
  // Removing the fingertip on string 1 lets the barre below it sound again at 3, while string 2
  // keeps its own finger at 5.
  SupprimeDoigt(h, 0, 1);
  EXPECT_EQ(At(h, 0).NumberOfFingers, 4);
  EXPECT_EQ(GetCaseCordeListe(h, 0, 1), 3);
  EXPECT_EQ(GetCaseCordeListe(h, 0, 2), 5);
  EXPECT_EQ(GetCaseCordeListe(h, 1, 2), -1);
  IxelDisposeHandle(h);
}

TEST_F(Diagrammes, ListOperationsAndTheirStringCounts) {
  // A null handle counts as an empty list for the counting and search calls.
  Handle h = nullptr;
  EXPECT_EQ(GetNbAccords(h), 0);
  EXPECT_EQ(FindAccordParCle(h, 5), -1);
  EXPECT_EQ(GetIndexAccordNeck(h, 1001, 0), -1);
  // Makes room for one more record and returns its index, which is the former count. The null
  // handle is allocated on the way, and the new record starts with default values that the next
  // checks read.
  EXPECT_EQ(GetNbAccordsAlloue(&h), 0);
  EXPECT_EQ(At(h, 0).chord.Seventh, 2);
  EXPECT_EQ(At(h, 0).chord.Ninth, 2);
  EXPECT_EQ(At(h, 0).firstFret, 1);
  At(h, 0) = Diagramme(1003, "C", {{2, 0, 0}});
  const AccordRecord g = Diagramme(1001, "G", {{2, 0, 0}});
  AjouteAccordSiNouveau(h, &g);
  // The second add of the same record changes nothing. The other G is the same in name but has its
  // finger at case 1 instead of 2, so its key differs and the list ends with three records.
  AjouteAccordSiNouveau(h, &g);
  const AccordRecord g2 = Diagramme(1001, "G", {{1, 0, 0}});
  AjouteAccordSiNouveau(h, &g2);
  ASSERT_EQ(GetNbAccords(h), 3);
  EXPECT_EQ(FindAccordParCle(h, g2.key), 2);
  // A negative last argument still finds the neck's first record, here at index 1. The strict form
  // below answers -1 to one.
  EXPECT_EQ(GetIndexAccordNeck(h, 1001, -3), 1);
  EXPECT_EQ(GetIndexAccordNeck(h, 1001, 1), 2);
  EXPECT_EQ(GetIndexAccordNeck(h, 1001, 2), -1);
  EXPECT_EQ(GetIndexAccordNeckStrict(h, 1001, -1), -1);
  NeckRecord uke{};
  uke.ID = 1003;
  uke.stringCount = 4;
  ASSERT_TRUE(AjouteNeck(&uke));
  // The count comes from the registered neck. An unknown neck or an index outside the list falls
  // back to 6.
  EXPECT_EQ(GetNbCordesAccord(h, 0), 4);
  EXPECT_EQ(GetNbCordesAccord(h, 1), 6);  // an unknown neck
  EXPECT_EQ(GetNbCordesAccord(h, -1), 6);
  SupprimeAccordsNeck(h, 1001);
  ASSERT_EQ(GetNbAccords(h), 1);
  EXPECT_EQ(At(h, 0).chord.neck, 1003);
  DeleteAccord(h, 0);
  EXPECT_EQ(GetNbAccords(h), 0);
  LibereListeAccords(&h);
  EXPECT_EQ(h, nullptr);
}

TEST_F(Diagrammes, TheSortKeepsTheSelectionOnItsKey) {
  AccordRecord a = Diagramme(1001, "D", {{1, 0, 0}});
  AccordRecord b = a;  // same key, another name
  std::snprintf(b.chord.name, sizeof b.chord.name, "Dsus");
  AccordRecord racineNulle = Diagramme(1001, "N.C.", {});
  racineNulle.chord.RootNote = 255;
  AccordRecord basse = Diagramme(1002, "A", {{1, 0, 0}});
  AccordRecord c = Diagramme(1001, "D", {{2, 0, 0}}, 5);
  // The neck decides first, so A on 1002 ends last. A root of 255 goes ahead of the others, then
  // the name counts, and between the two D records the lower first fret leads.
  Handle h = Liste({basse, b, c, a, racineNulle});
  int32_t selection = 3;  // a, which shares its key with b
  TrieListeAccords(h, &selection);
  std::vector<std::string> noms;
  for (int32_t i = 0; i < GetNbAccords(h); ++i) noms.push_back(At(h, i).chord.name);
  EXPECT_EQ(noms, (std::vector<std::string>{"N.C.", "D", "D", "Dsus", "A"}));
  EXPECT_EQ(At(h, 2).firstFret, 5);
  // The selection is found again by key, not by record. Here a moves to index 1 and b to index 3;
  // as both have the same key, the selection lands on b.
  EXPECT_EQ(selection, 3);
  // An index outside the list is left as it was.
  int32_t dehors = 9;
  TrieListeAccords(h, &dehors);
  EXPECT_EQ(dehors, 9);
  IxelDisposeHandle(h);
}

// The bytes written, and the reader on its versions and its limits.
TEST_F(Diagrammes, ChordFileBytesAndWhatTheReaderRefuses) {
  AccordRecord c = Diagramme(1001, "C", {{2, 1, 1}, {1, 2, 2}}, 1, "X\0\0\0\0\0");
  c.preferred = 1;
  Handle h = Liste({c});
  // A neck of -1 writes the records of all necks.
  const Octets octets = testsupport::BytesEcrits([&] { WriteListeDiagrammes(h, -1); });
  ASSERT_GE(octets.size(), 8u);
  EXPECT_EQ(Octets(octets.begin(), octets.begin() + 6), (Octets{2, 0, 0, 1, 0, 1}));
  EXPECT_EQ(Octets(octets.end() - 2, octets.end()), (Octets{1, 0}));
  Handle relue = Lit(octets);
  ASSERT_EQ(GetNbAccords(relue), 1);
  // The file holds no key, so the reader has to compute it from what it read.
  EXPECT_EQ(At(relue, 0).key, c.key);
  EXPECT_STREQ(At(relue, 0).chord.name, "C");
  EXPECT_EQ(At(relue, 0).preferred, 1);
  EXPECT_EQ(At(relue, 0).NumberOfFingers, 2);
  IxelDisposeHandle(relue);
  // Only the chosen neck's records.
  const Octets aucun = testsupport::BytesEcrits([&] { WriteListeDiagrammes(h, 1002); });
  // The count in the header is that of the records chosen, not the length of the list: 0 here,
  // with no record bytes after it.
  EXPECT_EQ(aucun, Fichier(512, 0, true, {}));
  IxelDisposeHandle(h);

  // Versions 256 (no neck) and 257 (a 16-bit neck).
  Octets r256 = Record("G", 4, 0, 0);
  // Version 256 has no neck reference, so all five of its bytes go. The record is then read with
  // neck 0.
  r256.erase(r256.begin(), r256.begin() + 5);
  Octets r257 = Record("G", 4, 0, 0);
  // Removing three bytes leaves two in front of the degrees, which become the 16-bit neck 0x03EA,
  // or 1002.
  r257.erase(r257.begin(), r257.begin() + 3);
  r257[0] = 0x03;
  r257[1] = 0xEA;
  // An octave of 0 is read as 4, as the first row shows. Seven fingers are cut to the five a
  // record can hold, while a count of 64 refuses the whole file. In refused rows the last three
  // numbers are not looked at.
  struct Cas {
    const char* what;
    Octets bytes;
    int32_t count;  // -1 refused
    int32_t neck, octave, fingers;
  } cas[] = {
      {"version 512", Fichier(512, 1, true, Record("G", 0, 3, 3)), 1, 1001, 4, 3},
      {"version 256", Fichier(256, 1, true, r256), 1, 0, 4, 0},
      {"version 257", Fichier(257, 1, true, r257), 1, 1002, 4, 0},
      {"version 513", Fichier(513, 1, true, Record("G", 4, 0, 0)), -1, 0, 0, 0},
      {"seven fingers", Fichier(512, 1, true, Record("G", 4, 7, 7)), 1, 1001, 4, 5},
      {"64 fingers", Fichier(512, 1, true, Record("G", 4, 64, 64)), -1, 0, 0, 0},
      {"wrong trailer", Fichier(512, 1, true, Record("G", 4, 0, 0), 257), -1, 0, 0, 0},
      {"count of 32768", Fichier(512, static_cast<int16_t>(0x8000), true, Record("G", 4, 0, 0)), -1, 0, 0, 0},
      {"count past the data", Fichier(512, 3, true, Record("G", 4, 0, 0)), -1, 0, 0, 0},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.what);
    Handle l = Lit(k.bytes);
    if (k.count < 0) {
      EXPECT_EQ(l, nullptr);
      continue;
    }
    // This must stop the test on a mismatch, since the lines after it read record 0.
    ASSERT_EQ(GetNbAccords(l), k.count);
    EXPECT_EQ(At(l, 0).chord.neck, k.neck);
    EXPECT_EQ(At(l, 0).chord.Octave, k.octave);
    EXPECT_EQ(At(l, 0).NumberOfFingers, k.fingers);
    EXPECT_EQ(At(l, 0).key, SignatureAccord(&At(l, 0)));
    IxelDisposeHandle(l);
  }
  // Seven fingers: the two extra triples are passed over, the next record read in its place.
  Octets deux = Record("G", 4, 7, 7);
  const Octets second = Record("A", 4, 1, 1);
  deux.insert(deux.end(), second.begin(), second.end());
  Handle l = Lit(Fichier(512, 2, true, deux));
  ASSERT_EQ(GetNbAccords(l), 2);
  EXPECT_STREQ(At(l, 1).chord.name, "A");
  IxelDisposeHandle(l);
}

// Names follow the note naming: a file of letter names read under Latin names.
TEST_F(Diagrammes, NamesAreTranslatedBetweenTheNoteNamings) {
  RessourcesApplication res;
  Octets recs;
  // One name of each sort: a plain letter name, a lower-case b followed by a flat, a text that is
  // no chord, and a name that is already Latin.
  for (const char* n : {"Dm7", "bb7", "Xyz", "Sol"}) {
    const Octets r = Record(n, 4, 0, 0);
    recs.insert(recs.end(), r.begin(), r.end());
  }
  ReglagesGeneraux().NoteAmericaine = 0;
  Handle l = Lit(Fichier(512, 4, true, recs));
  ASSERT_EQ(GetNbAccords(l), 4);
  EXPECT_STREQ(At(l, 0).chord.name, "R\xC3\xA9m7");
  // The first b is the root and the second the flat, giving Si and b.
  EXPECT_STREQ(At(l, 1).chord.name, "Sib7");
  EXPECT_STREQ(At(l, 2).chord.name, "Xyz");
  EXPECT_STREQ(At(l, 3).chord.name, "Sol");
  IxelDisposeHandle(l);
  // The same names under letter names, and a Latin file read under letters.
  ReglagesGeneraux().NoteAmericaine = 1;
  l = Lit(Fichier(512, 4, true, recs));
  EXPECT_STREQ(At(l, 0).chord.name, "Dm7");
  IxelDisposeHandle(l);
  // The file's flag tells which naming its names use, and the setting which one is wanted. With
  // Latin to letters, Sol becomes G, while Dm7 is no Latin name and stays.
  l = Lit(Fichier(512, 4, false, recs));
  EXPECT_STREQ(At(l, 3).chord.name, "G");
  EXPECT_STREQ(At(l, 0).chord.name, "Dm7");
  IxelDisposeHandle(l);
}

// Lookup by name, by kind and root, and by moving a full barre along the neck.
TEST_F(Diagrammes, LookupByNameKindAndShiftedBarre) {
  NeckRecord guitare{};
  guitare.ID = 1001;
  guitare.stringCount = 6;
  ASSERT_TRUE(AjouteNeck(&guitare));
  // Roots count the natural notes from C, so 1 is D and 6 is B. An accidental of 1 is a sharp and
  // 2 a natural.
  auto mineur = [](int root, int accidental, const char* name) {
    PartieAccord c{};
    std::snprintf(c.name, sizeof c.name, "%s", name);
    c.neck = 1001;
    c.RootNote = static_cast<uint8_t>(root);
    c.Accidental = static_cast<uint8_t>(accidental);
    c.Third = 0;
    c.Seventh = 2;
    c.Ninth = 2;
    return c;
  };
  auto barre = [&](int root, int firstCase, const char* name) {
    AccordRecord r = Diagramme(1001, name, {{0, 0, 5}, {2, 1, 1}, {2, 2, 2}, {1, 3, 3}}, firstCase);
    // This replaces the whole chord that Diagramme had keyed, so the key has to be computed again.
    r.chord = mineur(root, 2, name);
    r.fullyFingered = 1;
    r.key = SignatureAccord(&r);
    return r;
  };
  int32_t decalage = 0;
  // The shift is the wanted root minus the shape's root in semitones, not the shortest move: C to
  // B gives 11 - 0 = 11 rather than -1. D to C gives -2, which takes a barre at fret 3 to fret 1.
  // The same barre at 2 would end at fret 0 and is refused.
  struct Cas {
    const char* what;
    AccordRecord shape;
    PartieAccord chord;
    int32_t shift;  // 9999: refused
  } cas[] = {
      {"C# minor from C minor", barre(0, 3, "Cm"), mineur(0, 1, "C#m"), 1},
      {"C minor from D minor at 3", barre(1, 3, "Dm"), mineur(0, 2, "Cm"), -2},
      {"C minor from D minor at 2", barre(1, 2, "Dm"), mineur(0, 2, "Cm"), 9999},
      {"B minor from C minor", barre(0, 3, "Cm"), mineur(6, 2, "Bm"), 11},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.what);
    Handle h = Liste({k.shape});
    const int32_t i = ChercheAccordProche(h, &k.chord, &decalage, true);
    if (k.shift == 9999) {
      EXPECT_EQ(i, -1);
    } else {
      EXPECT_EQ(i, 0);
      EXPECT_EQ(decalage, k.shift);
    }
    IxelDisposeHandle(h);
  }
  // Not a full barre: not movable, but still a shift candidate without the restriction.
  AccordRecord ouvert = barre(0, 3, "Cm");
  // The barre now stops at string 4 and leaves string 5 uncovered.
  ouvert.fingers[0].bytes[2] = 4;
  Handle h = Liste({ouvert});
  const PartieAccord dm = mineur(1, 2, "Dm");
  EXPECT_EQ(ChercheAccordProche(h, &dm, &decalage, true), -1);
  EXPECT_EQ(ChercheAccordProche(h, &dm, &decalage, false), 0);
  EXPECT_EQ(decalage, 2);
  IxelDisposeHandle(h);
  EXPECT_EQ(ChercheAccordProche(nullptr, &dm, &decalage, false), -1);
  // A failed search also overwrites the shift, with 9999 rather than the 2 left by the call
  // before.
  EXPECT_EQ(decalage, 9999);

  // By name: the preferred of two, the staff's own list before the library.
  AccordRecord a = barre(1, 5, "Dm"), b = barre(1, 10, "Dm");
  b.preferred = 1;
  SetListeAccords(Liste({barre(0, 3, "Cm"), a, b}));
  // The record at index 1 has the same name and comes first, but index 2 is marked preferred.
  EXPECT_EQ(ChercheAccordListe(GetListeAccords(), &dm), 2);
  PartitionHandle score = NouvellePartition(nullptr);
  ASSERT_NE(score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(FindAccordDocument(staff, &dm, &decalage, false), 2);
  (*staff)->staffChords = Liste({barre(2, 1, "Em"), barre(1, 7, "Dm")});
  // Results from 10000 up are indices into the staff's own list, so 10001 is its record 1. Smaller
  // results index the library.
  EXPECT_EQ(FindAccordDocument(staff, &dm, &decalage, false), 10001);
  EXPECT_EQ(GetAccord(staff, 10001)->firstFret, 7);
  // Without a staff, 10002 still decodes to index 2 but is looked up in the library. With the
  // staff, whose list has two records, the same number gives null below.
  EXPECT_EQ(GetAccord(nullptr, 10002)->firstFret, 10);
  EXPECT_EQ(GetAccord(staff, -1), nullptr);
  EXPECT_EQ(GetAccord(staff, 10002), nullptr);
  // Unnamed: by kind in the library first, shifted (the preferred of two equal shifts), then
  // the staff's list.
  const PartieAccord em = mineur(2, 2, "E minor");
  // The name "E minor" matches no record, so the kind decides. The library answers first with its
  // preferred D shape moved by 2, although the staff has an exact Em at index 0.
  EXPECT_EQ(FindAccordDocument(staff, &em, &decalage, false), 2);
  EXPECT_EQ(decalage, 2);
  SetListeAccords(nullptr);
  EXPECT_EQ(FindAccordDocument(staff, &em, &decalage, true), 10000);
  EXPECT_EQ(decalage, 0);
  // The score's own list (the chord grid's) answers the same way for the score: its name match
  // first, 10000 and more; without it the library.
  SetListeAccords(Liste({barre(0, 3, "Cm"), a, b}));
  EXPECT_EQ(FindAccordPartition(score, &dm, &decalage, false), 2);
  (*score)->fichier.chordDiagrams = Liste({barre(1, 3, "Dm")});
  EXPECT_EQ(FindAccordPartition(score, &dm, &decalage, false), 10000);
  ASSERT_NE(GetAccordPartition(score, 10000), nullptr);
  EXPECT_EQ(GetAccordPartition(score, 10000)->firstFret, 3);
  EXPECT_EQ(GetAccordPartition(score, 10001), nullptr);
  EXPECT_EQ(GetAccordPartition(score, 1)->firstFret, 5) << "below 10000 the library";
  EXPECT_EQ(FindAccordPartition(nullptr, &dm, &decalage, false), 2);
  SetListeAccords(nullptr);
  LiberePartition(score);
  // An empty grid slot ("...") has no root: no diagram answers it, not even a shape of its kind.
  PartieAccord vide{};
  InitAccordGrille(&vide);
  // The same neck as the shape's, so that a difference of neck cannot be what makes the search
  // fail.
  vide.neck = 1001;
  Handle formes = Liste({barre(2, 3, "E")});
  EXPECT_EQ(ChercheAccordProche(formes, &vide, &decalage, false), -1);
  IxelDisposeHandle(formes);
}

// A chord text is parsed and looked up by kind and root on neck 0: the exact root unshifted, a
// barre of the same kind moved to another root; a text without a root finds nothing.
TEST_F(Diagrammes, LookupByChordText) {
  AccordRecord dm = Diagramme(0, "Dm", {{0, 0, 5}, {2, 1, 1}, {2, 2, 2}, {1, 3, 3}}, 5);
  ASSERT_EQ(ParseNomAccord("Dm", nullptr, 0, &dm.chord), 1);
  // Set after the parse, which fills this same chord, and before the key, which covers the neck.
  dm.chord.neck = 0;
  dm.fullyFingered = 1;
  dm.key = SignatureAccord(&dm);
  Handle h = Liste({Diagramme(0, "G", {{0, 0, 5}}, 3), dm});
  int32_t decalage = -1;
  EXPECT_EQ(ChercheDiagrammeNomAccord(h, "Dm", nullptr, &decalage), 1);
  EXPECT_EQ(decalage, 0);
  // E lies two semitones above D, so the Dm barre at fret 5 is the answer with a shift of 2.
  EXPECT_EQ(ChercheDiagrammeNomAccord(h, "Em", nullptr, &decalage), 1);
  EXPECT_EQ(decalage, 2);
  EXPECT_EQ(ChercheDiagrammeNomAccord(h, "", nullptr, &decalage), -1);
  EXPECT_EQ(ChercheDiagrammeNomAccord(h, nullptr, nullptr, &decalage), -1);
  IxelDisposeHandle(h);
}

// What the file callbacks were asked and told during one test, and the answer they give to each
// question.
struct Reponses {
  std::vector<int16_t> questions, alertes;
  bool oui = true;
};
// The callbacks capture nothing, so they reach the running test's answers through this pointer. It
// must be set before a callback runs.
Reponses* gReponses = nullptr;

class DiagrammesFichiers : public Diagrammes {
 protected:
  testsupport::DossierUtilisateur dossier;
  Reponses reponses;
  void SetUp() override {
    Diagrammes::SetUp();
    dossier.Installe();
    gReponses = &reponses;
    // Starts from the callbacks in place and replaces only three, leaving the others as they were.
    RappelsFichiers r = Rappels();
    // Warnings carry a text and no number, so they go into the alert list as -1 for the expected
    // message and -2 for another.
    r.avertissement = [](const char* text) { gReponses->alertes.push_back(std::strcmp(text, "Can't write the chord file.") == 0 ? -1 : -2); };
    r.question = [](int16_t n, const char*) {
      gReponses->questions.push_back(n);
      return gReponses->oui;
    };
    r.alerte = [](int16_t n, const char*) { gReponses->alertes.push_back(n); };
    InstalleRappelsFichiers(r);
  }
  void TearDown() override {
    gReponses = nullptr;
    dossier.Retire();
    Diagrammes::TearDown();
  }
};

TEST_F(DiagrammesFichiers, MergingAndImportingAChordFile) {
  Handle fichier = Liste({Diagramme(1001, "C", {{2, 1, 1}}), Diagramme(1001, "D", {{3, 1, 1}}),
                          Diagramme(1002, "C", {{2, 1, 1}}), Diagramme(1001, "E", {{4, 1, 1}})});
  ASSERT_TRUE(EcritFichierAccords("set.chd", fichier));
  IxelDisposeHandle(fichier);
  // Every fingering already there, under other names: nothing added.
  Handle liste = Liste({Diagramme(1001, "X1", {{2, 1, 1}}), Diagramme(1001, "X2", {{3, 1, 1}}),
                        Diagramme(1002, "X3", {{2, 1, 1}}), Diagramme(1001, "X4", {{4, 1, 1}})});
  PushPath("test");
  ASSERT_EQ(VaDossierUtilisateur(), noErr);
  // Merging compares the content keys, so the four names X1 to X4 do not make the file's
  // fingerings new.
  ASSERT_TRUE(FusionneFichierAccords(liste, "set.chd"));
  EXPECT_EQ(GetNbAccords(liste), 4);
  // With X2 gone its fingering is missing, so the file's record is appended under the file's own
  // name, D.
  DeleteAccord(liste, 1);
  ASSERT_TRUE(FusionneFichierAccords(liste, "set.chd"));
  ASSERT_EQ(GetNbAccords(liste), 4);
  EXPECT_STREQ(At(liste, 3).chord.name, "D");
  EXPECT_FALSE(FusionneFichierAccords(liste, "missing.chd"));
  IxelDisposeHandle(liste);

  // Import of neck 1001: C and E clash with names there, D is new; one question, its answer kept.
  for (bool oui : {true, false}) {
    SCOPED_TRACE(oui);
    reponses.oui = oui;
    reponses.questions.clear();
    // The D here is on neck 1002, so it does not clash with the D imported for 1001.
    Handle cible = Liste({Diagramme(1001, "C", {{5, 1, 1}}), Diagramme(1001, "E", {{6, 1, 1}}), Diagramme(1002, "D", {{1, 1, 1}})});
    ASSERT_TRUE(ImporteFichierAccords(&cible, "set.chd", 1001));
    EXPECT_EQ(reponses.questions, std::vector<int16_t>{693});
    ASSERT_EQ(GetNbAccords(cible), 4);
    EXPECT_STREQ(At(cible, 3).chord.name, "D");
    EXPECT_EQ(At(cible, 3).chord.neck, 1001);
    // Yes overwrites the clashing records in place with the file's cases 2 and 4; no keeps 5 and
    // 6. D is appended in both runs, giving 3 + 1 = 4 records.
    EXPECT_EQ(At(cible, 0).fingers[0].bytes[0], oui ? 2 : 5);
    EXPECT_EQ(At(cible, 1).fingers[0].bytes[0], oui ? 4 : 6);
    IxelDisposeHandle(cible);
  }
  Handle vide = nullptr;
  // Importing into a null handle creates the list. Only one of the file's four records is for neck
  // 1002.
  ASSERT_TRUE(ImporteFichierAccords(&vide, "set.chd", 1002));
  EXPECT_EQ(GetNbAccords(vide), 1);
  IxelDisposeHandle(vide);
  PopPath("test");

  // A file that cannot be made: the warning, and the list as it was.
  Handle l = Liste({Diagramme(1001, "C", {})});
  reponses.alertes.clear();
  EXPECT_FALSE(EcritFichierAccords("none/set.chd", l));
  ASSERT_FALSE(reponses.alertes.empty());
  EXPECT_EQ(reponses.alertes.back(), -1);
  EXPECT_EQ(GetNbAccords(l), 1);
  IxelDisposeHandle(l);
}

// A chord file written after a score save still embeds the user necks its diagrams name.
TEST_F(DiagrammesFichiers, AChordFileEmbedsItsUserNecks) {
  NeckRecord lute{};
  lute.ID = 1798675200;
  lute.userNeck = 1;
  std::snprintf(lute.Name, sizeof lute.Name, "Lute");
  lute.stringCount = 6;
  ASSERT_TRUE(AjouteNeck(&lute));
  testsupport::BytesEcrits([] { EcritNeck(1798675200); });  // a score written before
  Handle l = Liste({Diagramme(1798675200, "C", {})});
  ASSERT_TRUE(EcritFichierAccords("lute.chd", l));
  IxelDisposeHandle(l);
  // With the necks dropped from memory, the name Lute expected below can only come from the chord
  // file.
  LibereNecks();
  Handle lu = LitFichierAccordsUtilisateur("lute.chd");
  ASSERT_EQ(GetNbAccords(lu), 1);
  EXPECT_EQ(GetNbCordesNeck(1798675200), 6);
  EXPECT_TRUE(NeckDiagrammesCharges(1798675200));
  IxelDisposeHandle(lu);
  char nom[80];
  EXPECT_TRUE(GetNomFichierAccordsNeck(1798675200, nom, sizeof nom));
  EXPECT_STREQ(nom, "Lute.chd");
  EXPECT_FALSE(GetNomFichierAccordsNeck(5, nom, sizeof nom));
}

TEST_F(DiagrammesFichiers, TheLibraryLoadsFromTheUserFolderElseStartsEmpty) {
  OublieDossiersInstallation();
  ChargeListeAccords();
  ASSERT_NE(GetListeAccords(), nullptr);
  EXPECT_EQ(GetNbAccords(GetListeAccords()), 0);
  EXPECT_EQ(reponses.alertes, std::vector<int16_t>{115});
  Handle l = Liste({Diagramme(1001, "G", {}), Diagramme(1001, "C", {{1, 1, 1}})});
  ASSERT_TRUE(EcritFichierAccords("accguit.dat", l));
  IxelDisposeHandle(l);
  // An empty list already counts as loaded, so the new file is ignored until RechargeListeAccords
  // reads it.
  ChargeListeAccords();  // already loaded: kept
  EXPECT_EQ(GetNbAccords(GetListeAccords()), 0);
  reponses.alertes.clear();
  EXPECT_TRUE(RechargeListeAccords());
  EXPECT_TRUE(reponses.alertes.empty());
  ASSERT_EQ(GetNbAccords(GetListeAccords()), 2);
  EXPECT_STREQ(At(GetListeAccords(), 0).chord.name, "C");  // sorted
  PushPath("test");
  ASSERT_EQ(VaDossierUtilisateur(), noErr);
  EXPECT_TRUE(TesteFichierAccords());
  // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
  // the next check opens the file.
  std::ofstream(dossier.Fichier("accguit.dat")) << "not a chord file";
  EXPECT_FALSE(TesteFichierAccords());
  PopPath("test");
}

}  // namespace
