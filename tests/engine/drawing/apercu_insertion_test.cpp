/*
 * Checks the preview shown while the mouse is over a place to insert, both the sentence in the
 * help line and the symbol drawn on the score. The help tests install a hook that stores the text
 * in gAide, then compare it after each call. The drawing tests photograph the score first, call
 * ApercuInsertion to show the symbol and UpdateEditCursor to take it off, and compare pixels at
 * each stage. Hooks and callbacks are global, so they are emptied after use, by the test itself or
 * by the drawing fixture's TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/PorteeQueries.h"
#include "engine/chords/NotesAccords.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Evenements.h"
#include "engine/score/TimeModel.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScoreFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "support/ScoreHelpers.h"

namespace {
// Receives the last help text. Tests clear it before each call, so a call that writes nothing
// can't pass on the previous text.
std::string gAide;
void Recueille(const char* texte) { gAide = texte; }
}  // namespace

TEST(ApercuInsertion, TimesOfTheHelpLine) {
  RessourcesApplication ressources;
  EngineHooks hooks{};
  hooks.ligneAide = Recueille;
  InstallEngineHooks(hooks);
  // Times are in milliseconds and shown to the hundredth: 61230 is 1 minute, 1 second and 23
  // hundredths. The second time is the distance to the reference, whichever comes first, so 61230
  // and 1000 give 60230 both ways round. A reference of -1 leaves it out while 0 is a real
  // reference, and minutes go on to 60 without turning into hours.
  struct Cas {
    int32_t ms, reference;
    const char* texte;
  } cas[] = {
      {61230, 1000, "Time 01mn 01sec.23 <-- 01mn 00sec.23 -->"},
      {61230, -1, "Time 01mn 01sec.23"},
      {1000, 61230, "Time 00mn 01sec.00 <-- 01mn 00sec.23 -->"},
      {3600000, 0, "Time 60mn 00sec.00 <-- 60mn 00sec.00 -->"},
  };
  for (const Cas& c : cas) {
    gAide.clear();
    AfficheTempsAide(c.ms, c.reference);
    EXPECT_EQ(gAide, c.texte);
  }
  // The marker must survive, since a negative time leaves the help line as it was.
  gAide = "kept";
  AfficheTempsAideSiPositif(-5, 0);
  EXPECT_EQ(gAide, "kept");
  InstallEngineHooks(EngineHooks{});
}

TEST(ApercuInsertion, APointWithNothingToShowHidesThePreview) {
  EvenementRecord note{};
  note.pitch = 60;
  note.velocity = 64;
  // Without a document or staff nothing can be drawn, yet the pitch and time are still recorded.
  // The pitch sits in the high byte and the velocity in the low one: 60 * 256 + 64 = 15424.
  ApercuInsertion(nullptr, nullptr, Point{10, 10}, 480, nullptr, 0, &note, nullptr, false);
  EXPECT_EQ(GetHauteurApercu(), (60 << 8) | 64);
  EXPECT_EQ(GetTempsApercu(), 480);
  UpdateEditCursor(nullptr);
  EXPECT_FALSE(ApercuInsertionVisible());
  // A horizontal position of -1 stands for no preview point.
  EXPECT_EQ(GetPointApercu().h, -1);
}

class AideInsertion : public ScoreFixture {};

// The help texts end "on the staff": the staff's name follows without the word "staff" again,
// and an unnamed staff leaves the sentence whole.
TEST_F(AideInsertion, TheHelpLineNamesTheStaffOnce) {
  RessourcesApplication ressources;
  EngineHooks hooks{};
  hooks.ligneAide = Recueille;
  InstallEngineHooks(hooks);
  MakeScore(1);
  PorteeHandle s = AddStaff();
  struct Cas {
    const char* nom;
    int32_t kind;
    const char* texte;
  } cas[] = {
      {"Piano", 0, "Click to insert a note on the staff 'Piano'."},
      {"", 0, "Click to insert a note on the staff."},
      {"Drums", TypePorteeBatterie, "Click to insert a drum stroke on the staff 'Drums'."},
  };
  for (const Cas& c : cas) {
    SetNomPortee(s, c.nom);
    (*s)->kind = c.kind;
    gAide.clear();
    // With no symbol given, the sentence speaks of a note in general, or of a drum stroke when the
    // staff's kind is percussion.
    AfficheAideNote(s, 0, nullptr, 0);
    EXPECT_EQ(gAide, c.texte) << c.nom;
  }
  InstallEngineHooks(EngineHooks{});
}

// With marks chosen in the mark palettes the inserted note carries them: the help says so.
TEST_F(AideInsertion, TheHelpLineNamesTheMarksTheNoteWillCarry) {
  RessourcesApplication ressources;
  EngineHooks hooks{};
  hooks.ligneAide = Recueille;
  InstallEngineHooks(hooks);
  // Static because the callback below captures nothing and must still see the marks of the current
  // case.
  static std::vector<int16_t> marques;
  RappelsOutilsSouris r{};
  // Follows the callback's contract: write no more than max kinds and return how many were
  // written.
  r.marquesChoisies = [](int16_t* kinds, int32_t max) -> int32_t {
    int32_t n = 0;
    for (int16_t k : marques)
      if (n < max) kinds[n++] = k;
    return n;
  };
  InstalleRappelsOutilsSouris(r);
  MakeScore(1);
  PorteeHandle s = AddStaff();
  SetNomPortee(s, "Piano");
  // Marks are named in the order the callback returns them, separated by commas; with none, the
  // sentence is the ordinary one.
  struct Cas {
    std::vector<int16_t> marques;
    const char* texte;
  } cas[] = {
      {{}, "Click to insert a note on the staff 'Piano'."},
      {{94}, "Click to insert a note marked Accent on the staff 'Piano'."},
      {{94, 60}, "Click to insert a note marked Accent, Staccato on the staff 'Piano'."},
  };
  for (const Cas& c : cas) {
    marques = c.marques;
    gAide.clear();
    AfficheAideNote(s, 0, nullptr, 0);
    EXPECT_EQ(gAide, c.texte);
  }
  InstalleRappelsOutilsSouris(RappelsOutilsSouris{});
  InstallEngineHooks(EngineHooks{});
}

// A transposing instrument names the sounding note after the written one; no pitch, no name.
TEST_F(AideInsertion, NoteNamesTellTheSoundingPitchOfATransposingInstrument) {
  RessourcesApplication ressources;
  MakeScore(1);
  PorteeHandle s = AddStaff();
  SetNomPortee(s, "Clarinet");
  // A one-slot instrument table made by hand and lent to the score, with the staff pointed at slot
  // 0. The test keeps ownership and frees it at the end.
  auto* slots = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("inst")));
  slots[0].enService = 1;
  (*score)->instruments = slots;
  (*score)->instrumentCount = 1;
  (*s)->instrumentIndex = 0;
  // Expected names come from NomDeNote itself, so the test checks how they are put together and
  // not how notes are spelled.
  auto nom = [](int16_t pitch, int16_t kind) {
    char n[9];
    NomDeNote(pitch, kind, -1, n);
    return std::string(n);
  };
  char texte[128];
  NomNoteTranspose(s, 62, 2, texte, sizeof texte);
  EXPECT_EQ(texte, nom(62, 2));
  // Written 62 now sounds as 62 - 2 = 60. The sounding name is expected in kind 2 even though the
  // written one is asked for in kind 1.
  slots[0].transposition = -2;
  NomNoteTranspose(s, 62, 1, texte, sizeof texte);
  EXPECT_EQ(texte, nom(62, 1) + " (Transp -> " + nom(60, 2) + ")");
  // Without a staff there is no instrument to consult, so the written name stands alone.
  NomNoteTranspose(nullptr, 62, 1, texte, sizeof texte);
  EXPECT_EQ(texte, nom(62, 1));
  // Zero counts as no pitch here, just like -1. The old text is put in first to show that the
  // buffer is emptied.
  for (int16_t pitch : {0, -1}) {
    std::strcpy(texte, "old");
    NomNoteTranspose(s, pitch, 2, texte, sizeof texte);
    EXPECT_STREQ(texte, "") << pitch;
  }
  char portee[64];
  LibelleNomPortee(s, portee, sizeof portee);
  LibelleNoteNomPortee(s, 62, 1, texte, sizeof texte);
  EXPECT_EQ(texte, " " + nom(62, 1) + " (Transp -> " + nom(60, 2) + ") " + portee);
  // The size bounds the joined text.
  LibelleNoteNomPortee(s, 62, 1, texte, 6);
  EXPECT_EQ(std::strlen(texte), 5u);
  (*score)->instruments = nullptr;
  (*score)->instrumentCount = 0;
  // The score's pointer and count are cleared first, so that the fixture's TearDown never meets
  // the freed table.
  IxelDisposePtr(reinterpret_cast<Ptr>(slots));
}

// The engraved score drawn in the scrolled view on a white port, its pixels before any preview.
class ApercuInsertionDessin : public ::testing::Test {
 protected:
  static constexpr int16_t w = 1440, h = 230;
  // The callbacks must be in place before the score is drawn, and the reference image is taken
  // only after that drawing. Every later comparison with it therefore shows the preview alone.
  void SetUp() override {
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    SetPort(port.get());
    testsupport::PrepareVueDefilee(doc, 72, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    avant = image();
    score = doc->currentScore;
    staff = (*score)->staves[0];
  }
  void TearDown() override {
    // The assertion in SetUp can stop with no document, and TearDown still runs.
    if (doc != nullptr) testsupport::LiberePartitionGravee(doc);
    InstalleRappelsOutilsSouris(RappelsOutilsSouris{});
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
  }
  testsupport::Image image() const { return testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes); }

  drawingtest::WhitePort port{w, h};
  DocumentPartition* doc = nullptr;
  testsupport::Image avant;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
};

// Over a drawn score the preview adds ink only around the point, on the staff under it, and
// taking it off gives the score's pixels back.
TEST_F(ApercuInsertionDessin, TheNoteIsDrawnAtThePointAndTakenOffCleanly) {
  // The offset of 20160 is half the 40320 duration given to the note below, so the point falls
  // inside bar 3 and not on its start.
  const int32_t t = GetTempsDebutMesure(score, 3) + 20160;
  const int16_t x = static_cast<int16_t>(ConvertitXVueFenetre(doc, GetXOfTemps(score, t)));
  // Keeps the point away from the right edge, where the image would cut the note off and distort
  // the measurements.
  ASSERT_LT(x, w - 50);
  const int16_t y = static_cast<int16_t>(((*staff)->frame.top + (*staff)->frame.bottom) / 2);
  EvenementRecord note{};
  InitSymboleNote(staff, &note, 60, 40320);
  ApercuInsertion(doc, staff, Point{y, x}, t, nullptr, 0, &note, nullptr, false);
  EXPECT_TRUE(ApercuInsertionVisible());
  const testsupport::Image avec = image();
  // One note where the click would put it: a narrow column on the staff under the point.
  int32_t ajoutes = 0, dehors = 0, gauche = w, droite = -1;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      // Every pixel that differs from the bare score counts as part of the preview, whether it
      // became darker or lighter. The bounds then give the width of the changed area. Up to 40
      // pixels above the staff's frame are allowed, and none below it.
      if (avec.At(xx, yy) == avant.At(xx, yy)) continue;
      ++ajoutes;
      gauche = std::min(gauche, xx), droite = std::max(droite, xx);
      if (yy < (*staff)->frame.top - 40 || yy > (*staff)->frame.bottom) ++dehors;
    }
  EXPECT_GT(ajoutes, 40);
  EXPECT_EQ(dehors, 0);
  EXPECT_LT(droite - gauche, 60);
  UpdateEditCursor(doc);
  EXPECT_FALSE(ApercuInsertionVisible());
  // The restoration must be exact: one pixel left changed anywhere in the view fails the test.
  EXPECT_EQ(image().pixels, avant.pixels);
}

// With a dynamic chosen the mark is previewed instead of the note, joined by coloured dashes to
// the notes it will attach to, and taken off cleanly.
TEST_F(ApercuInsertionDessin, AHairpinIsPreviewedWithItsConnectorsToTheNotes) {
  const int32_t t = GetTempsDebutMesure(score, 2);
  const int16_t x = static_cast<int16_t>(ConvertitXVueFenetre(doc, GetXOfTemps(score, t)));
  // The point lies 10 pixels below the staff's frame, but the staff is passed explicitly, so the
  // mark still belongs to it.
  const int16_t y = static_cast<int16_t>((*staff)->frame.bottom + 10);
  RappelsOutilsSouris outils{};
  // The preview reaches the drawing of dynamics only through this callback, so the real function
  // is connected here. TearDown disconnects it.
  outils.apercuNuance = ApercuNuance;
  InstalleRappelsOutilsSouris(outils);
  ApercuInsertion(doc, staff, Point{y, x}, t, nullptr, 1, nullptr, nullptr, false);
  EXPECT_TRUE(ApercuInsertionVisible());
  const testsupport::Image avec = image();
  int32_t ajoutes = 0, colores = 0;
  for (size_t i = 0; i < avec.pixels.size(); ++i) {
    if (avec.pixels[i] == avant.pixels[i]) continue;
    ++ajoutes;
    const uint32_t p = avec.pixels[i];
    const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Black, white and the greys between them have three equal channels; a changed pixel with
    // unequal ones must come from the coloured dashes.
    if (r != g || g != b) ++colores;
  }
  EXPECT_GT(ajoutes, 40);
  EXPECT_GT(colores, 20) << "no connector drawn";
  UpdateEditCursor(doc);
  EXPECT_FALSE(ApercuInsertionVisible());
  EXPECT_EQ(image().pixels, avant.pixels);
}

// A given symbol is described: a rest, a note by its name, the rule that plays it and a pitch
// outside the instrument's range.
TEST_F(AideInsertion, TheHelpLineDescribesTheSymbolToInsert) {
  RessourcesApplication ressources;
  EngineHooks hooks{};
  hooks.ligneAide = Recueille;
  static bool regle = false;
  // Stands in for the search for a playing rule. False means no rule applies; otherwise it gives
  // the title and an instrument of -1, which the help line words as "Staff instrument".
  hooks.loiNote = [](PorteeHandle, const EvenementRecord*, int32_t, char* title, int32_t size, int16_t* instrument) {
    if (!regle) return false;
    std::snprintf(title, static_cast<size_t>(size), "%s", "Pizz");
    *instrument = -1;
    return true;
  };
  InstallEngineHooks(hooks);
  MakeScore(1);
  PorteeHandle s = AddStaff();
  SetNomPortee(s, "Piano");
  char c4[64], diese[64];
  // These names are built with the same pitch and notation as the cases that use them: 60 in
  // notation 2, and 70 in notation 1.
  NomNoteTranspose(s, 60, 2, c4, sizeof c4);
  NomNoteTranspose(s, 70, 1, diese, sizeof diese);
  // A pitch of -1 describes a rest. When a rule plays the note, the instrument and rule take the
  // place of the staff's name in the sentence.
  struct Cas {
    int8_t pitch;
    bool regle;
    std::string texte;
    int8_t notation = 2;
  } cas[] = {
      {70, false, std::string("Click to insert ") + diese + " on the staff 'Piano'.", 1},
      {-1, false, "Click to insert a rest on the staff 'Piano'."},
      {60, false, std::string("Click to insert ") + c4 + " on the staff 'Piano'."},
      {60, true, std::string("Click to insert ") + c4 + ", played by Staff instrument through the rule 'Pizz'."},
  };
  for (const Cas& c : cas) {
    EvenementRecord note{};
    note.pitch = c.pitch;
    note.notation = c.notation;
    note.duration = 40320;
    regle = c.regle;
    gAide.clear();
    AfficheAideNote(s, 0, &note, 0);
    // The plus sign turns the 8-bit pitch into an int, so a failure prints a number and not a
    // character.
    EXPECT_EQ(gAide, c.texte) << +c.pitch << c.regle;
  }
  regle = false;
  InstallEngineHooks(EngineHooks{});
}

// The palettes' accidental reaches the staff's pitch callback as it does on insertion.
TEST_F(ApercuInsertionDessin, ThePalettesAccidentalPitchesThePreviewedNote) {
  const int32_t t = GetTempsDebutMesure(score, 3);
  const int16_t x = static_cast<int16_t>(ConvertitXVueFenetre(doc, GetXOfTemps(score, t)));
  const int16_t y = static_cast<int16_t>(((*staff)->frame.top + (*staff)->frame.bottom) / 2);
  int16_t hauteurs[2] = {};
  // The first round has no accidental callback and gives the reference pitch; the second returns 1
  // and must come out one semitone higher. The note is initialised anew each time, so the first
  // round can't carry over into the second.
  for (int k = 0; k < 2; ++k) {
    RappelsOutilsSouris outils{};
    if (k == 1) outils.alterationChoisie = [] { return uint8_t{1}; };
    InstalleRappelsOutilsSouris(outils);
    EvenementRecord note{};
    InitSymboleNote(staff, &note, 60, 40320);
    ApercuInsertion(doc, staff, Point{y, static_cast<int16_t>(x + k)}, t, nullptr, 0, &note, nullptr, false);
    ASSERT_TRUE(ApercuInsertionVisible());
    hauteurs[k] = GetHauteurApercu();
    UpdateEditCursor(doc);
  }
  InstalleRappelsOutilsSouris(RappelsOutilsSouris{});
  // Shifting drops the velocity in the low byte, so only the pitches are compared.
  EXPECT_EQ(hauteurs[1] >> 8, (hauteurs[0] >> 8) + 1);  // the pitch, in the high byte
}
