// The tablature, tempo, lyrics and audio-track staves: what their installers set, the tempo
// scale and clicks, the part heights, and the popup items of the audio track and tablature.
#include <cstring>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/PorteesParticulieres.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/TempoPortee.h"
#include "support/ScoreFixture.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// One request received by the format hook. A 0 in a field leaves that half of the format alone, as
// AudioTrackFormatItems checks with 96000 and 0 bits, then 0 and 8 bits.
struct FormatDemande {
  int32_t rate;
  int16_t bits;
};
// The hook in SetUp is a lambda without captures, so its requests land here at namespace scope,
// and SetUp empties the list before each test.
std::vector<FormatDemande> gFormats;

class PorteesParticulieres : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(4);
    MesuresRegulieres(4);
    gFormats.clear();
    RappelsPorteesParticulieres r{};
    r.changeFormatPiste = [](PorteeHandle, int32_t rate, int16_t bits) { gFormats.push_back({rate, bits}); };
    InstalleRappelsPorteesParticulieres(r);
  }
  // The loop walks the staves and their records, so it runs before the base TearDown. The hooks
  // and the digital output are shared state; left as they are, a rate set by one test would reach
  // the next.
  void TearDown() override {
    InstalleRappelsPorteesParticulieres(RappelsPorteesParticulieres{});
    ResetSortieNumerique();
    for (PorteeHandle s : staves) {
      if ((*s)->streamNumber != 0) LibereFlux((*s)->streamNumber);
      LibereTablaturePortee(s);
      IxelDisposeHandle((*s)->voiceParams);
      (*s)->voiceParams = nullptr;
    }
    ScoreFixture::TearDown();
  }
  // A part record of its own for the staff.
  static TablatureRecord** DonnePartie(PorteeHandle staff, int32_t kind) {
    (*staff)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
    auto** part = reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
    (*part)->partKind = kind;
    return part;
  }
  // A tempo event of the staff.
  static void AjouteTempo(PorteeHandle staff, float tempo) {
    // The event has to be appended first, since the tempo is written into the last event of the
    // staff. Its pitch of 0 makes it a note; TempoMaxPortee would pass over a rest.
    Append(staff, Evt{0, 40320});
    SetTempoEvenement(&Ev(staff, (*staff)->eventCount - 1), tempo);
  }
  // The kind's items, in a menu of their own.
  static MenuRecord* Items(PorteeHandle staff) {
    MenuRecord* menu = NewMenu(301, "");
    (*staff)->ops.remplitMenu(staff, menu);
    return menu;
  }
};

TEST_F(PorteesParticulieres, TablatureNeedsAPartRecord) {
  PorteeHandle staff = AddStaff();
  InstallePorteeNotes(staff);
  // A copy of the whole table, compared byte by byte below, so that even one replaced entry would
  // show when the installer has no part record to work with.
  const PorteeOps avant = (*staff)->ops;
  InstalleOpsTablature(staff);
  EXPECT_EQ((*staff)->kind, TypePorteeNotation);
  EXPECT_EQ(std::memcmp(&avant, &(*staff)->ops, sizeof avant), 0);

  TablatureRecord** part = DonnePartie(staff, PartieFrettee);
  InstalleOpsTablature(staff);
  EXPECT_EQ((*staff)->kind, TypePorteeTablature);
  EXPECT_EQ((*staff)->lineCount, 5);
  EXPECT_EQ((*staff)->keySignatureShown, 1);
  EXPECT_EQ((*staff)->restLine, 3);
  EXPECT_EQ((*staff)->ops.hauteurDepuisY, nullptr);
  EXPECT_EQ((*staff)->ops.positionEcran, nullptr) << "the part has no position entries";
  EXPECT_NE((*staff)->ops.hauteurAPosition, nullptr);

  // Item 3 shows and toggles the tablature; item 6 needs a fretted part.
  (*part)->flags = 0x01;
  MenuRecord* menu = Items(staff);
  EXPECT_TRUE(IsItemChecked(menu, 3));
  EXPECT_TRUE(IsMenuItemEnabled(menu, 6));
  DisposeMenu(menu);
  // Bit 0x01 was set above, so the command clears it and returns 1. The next menu, filled from the
  // changed record, then shows item 3 unchecked.
  EXPECT_EQ((*staff)->ops.commandeMenu(staff, 3), 1);
  EXPECT_EQ((*part)->flags & 0x01, 0);
  (*part)->partKind = PartieHarmonica;
  menu = Items(staff);
  EXPECT_FALSE(IsItemChecked(menu, 3));
  EXPECT_FALSE(IsMenuItemEnabled(menu, 6));
  DisposeMenu(menu);
}

TEST_F(PorteesParticulieres, TablatureHeightsOfParts) {
  PorteeHandle staff = AddStaff();
  TablatureRecord** part = DonnePartie(staff, PartieFrettee);
  (*part)->screenScale = 8;
  (*part)->screenValue = 33;  // what the metrics stored
  struct Cas {
    int32_t kind;
    int16_t strings, notation;
    int32_t height;
  } cas[] = {
      {PartieFrettee, 7, 1, 40},  // at most five spacings
      {PartieFrettee, 4, 1, 24},
      {PartieFrettee, 6, 4, 8},   // one line
      {PartieFrettee, 6, 2, 33},
      {PartieHarmonica, 6, 1, 33},
      {PartieAccordeon, 6, 1, 33},
  };
  // With screenScale 8 the fretted height is the number of gaps between strings times 8: 4 strings
  // give 3 x 8 = 24, and 7 strings would give 48 but stop at 5 x 8 = 40. Notation 4 gives one
  // spacing; notation 2 and the other two kinds return the stored 33.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.kind * 100 + c.strings * 10 + c.notation);
    (*part)->partKind = c.kind;
    (*part)->stringCount = c.strings;
    (*part)->notationKind = c.notation;
    EXPECT_EQ(GetHauteurTablaturePartie(part), c.height);
  }
  EXPECT_EQ(GetHauteurTablaturePartie(nullptr), 0);
}

TEST_F(PorteesParticulieres, TempoBarsScaleToTheLargestTempo) {
  PorteeHandle staff = AddStaff({}, TypePorteeTempo);
  InstalleOpsTempo(staff);
  EXPECT_EQ((*staff)->lineCount, 0);
  EXPECT_EQ((*staff)->instrumentIndex, -1);
  (*staff)->frame = Rect{100, 0, 200, 800};
  struct Cas {
    std::vector<float> tempos;
    float scale;
    float tempo;
    int32_t y;
  } cas[] = {
      {{120}, 240, 120, 150},      // halfway
      {{60, 120}, 240, 240, 100},  // the top
      {{300}, 300, 300, 100},
      {{300, 90}, 300, 150, 150},
  };
  // The scale is the largest tempo but at least 240, and y is the frame's bottom less tempo /
  // scale of its height of 100: 150 on a scale of 300 gives 200 - 50 = 150. The staff is emptied
  // each time so that no earlier tempo raises the scale.
  for (const Cas& c : cas) {
    VideSymbolesPortee(staff);
    for (float t : c.tempos) AjouteTempo(staff, t);
    Append(staff, Evt{HauteurSilence, 40320});  // rests do not count
    SetTempoEvenement(&Ev(staff, (*staff)->eventCount - 1), 4000);
    EXPECT_FLOAT_EQ(TempoMaxPortee(staff), c.scale);
    // This event is not in the staff, so its tempo leaves the scale alone: the second case places
    // 240 on a staff that holds at most 120.
    EvenementRecord e{};
    InitSymbole(&e, 0, 40320);
    SetTempoEvenement(&e, c.tempo);
    int8_t out = 0;
    EXPECT_EQ((*staff)->ops.positionEcran(staff, 0, 0, &e, &out), c.y) << c.tempo;
  }

  MenuRecord* menu = Items(staff);
  EXPECT_EQ(CountMenuItems(menu), 0);
  DisposeMenu(menu);
  EXPECT_EQ((*staff)->ops.commandeMenu(staff, 1), 0);
}

TEST_F(PorteesParticulieres, TempoClicksStayWithinTheMarksLimits) {
  PorteeHandle staff = AddStaff({}, TypePorteeTempo);
  InstalleOpsTempo(staff);
  (*staff)->metriquesVue.bande = LongRect{0, 800, 0, 100};
  struct Cas {
    int32_t y;
    float tempo;
  } cas[] = {{50, 120}, {0, 240}, {100, 1}, {140, 1}, {-20, 288}};
  // The staff is empty, so the scale is 240 over a band 100 high. A click at 100 would give 0 and
  // one at 140 a negative tempo, both raised to 1, while -20 runs past the top to 240 x 1.2 = 288.
  for (const Cas& c : cas) {
    EvenementRecord e{};
    InitSymbole(&e, HauteurSilence, 40320);
    // startDelay holds part of a tempo, 16000 counting as 0.5 in tempo_portee_test.cpp, so a stale
    // 5 left there would show in the tempo read back.
    e.startDelay = 5;
    EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 10, c.y, 0, &e, false), 0);
    EXPECT_FLOAT_EQ(GetTempoEvenement(&e), c.tempo) << c.y;
    EXPECT_EQ(e.pitch, 0);
    EXPECT_EQ(e.velocity, 64);
  }
  EvenementRecord e{};
  InitSymbole(&e, 0, 40320);
  SetTempoEvenement(&e, 100);
  EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 10, 50, 'c', &e, false), -1);
  EXPECT_EQ(e.pitch, HauteurSilence);
  EXPECT_FLOAT_EQ(e.playedLength, 0);
}

TEST_F(PorteesParticulieres, LyricsStaffCarriesOneLineAndNoNotes) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 40320}});
  (*staff)->fichier.IsHideChord = 1;
  InstalleOpsType3(staff);
  EXPECT_EQ((*staff)->kind, TypePorteeType3);
  EXPECT_EQ((*staff)->lineCount, 1);
  EXPECT_EQ((*staff)->instrumentIndex, -1);
  EXPECT_EQ((*staff)->eventCount, 0);
  EXPECT_EQ((*staff)->lyricsFlag, 1);
  EXPECT_TRUE(GetAffichagesPortee(staff));
  EvenementRecord e{};
  InitSymbole(&e, 60, 40320);
  EXPECT_EQ((*staff)->ops.hauteurAPosition(staff, 0, 0, 0, &e, false), -2);
  EXPECT_EQ((*staff)->ops.dessineSymboles(staff, 0, 0, &e, 0, 0, 1, 0, -1, 0, 0), 1);
  EXPECT_EQ((*staff)->ops.hauteurDepuisY, nullptr);
}

TEST_F(PorteesParticulieres, SampleRateCodes) {
  struct Cas {
    uint32_t code;
    int32_t rate;
  } cas[] = {{0x2B110000u, 11025}, {0xAC440000u, 44100}, {0xBB800000u, 48000},
             {0xF0000000u, 61440}, {0xF0017700u, 96000}};
  // The upper 16 bits hold the rate, 0xAC44 being 44100. 96000 does not fit there, so a leading F
  // marks a rate in the lower 28 bits, 0x17700. With those bits at zero, 0xF0000000 is read the
  // first way, as 0xF000 = 61440, and for that code just the decoding is checked.
  for (const Cas& c : cas) {
    EXPECT_EQ(DecodeSoundRef(c.code), c.rate) << std::hex << c.code;
    if (c.rate != 61440) {
      EXPECT_EQ(EncodeSoundRef(c.rate), c.code) << c.rate;
    }
  }
}

TEST_F(PorteesParticulieres, AudioTrackTakesTheOutputFormat) {
  struct Cas {
    uint32_t sortie;
    uint32_t code;
    int32_t rate;
  } cas[] = {
      {EncodeSoundRef(22050), 0, 44100},  // raised to 44100
      {EncodeSoundRef(48000), 0, 48000},
      {EncodeSoundRef(22050), 0xF0017700u, 96000},
  };
  // A code of 0 takes the output's rate, raised to 44100 when lower, while a given code wins over
  // the output. The size of 0 likewise takes the output's 24 bits.
  for (const Cas& c : cas) {
    SetFrequenceSortieNumerique(c.sortie);
    SetTailleSortieNumerique(24);
    PorteeHandle staff = AddStaff();
    InitPorteeAudio(staff, static_cast<int32_t>(c.code), 0);
    EXPECT_EQ((*staff)->sampleRate, c.rate);
    EXPECT_EQ((*staff)->sampleBits, 24);
    EXPECT_EQ((*staff)->kind, TypePorteeAudio);
    EXPECT_EQ((*staff)->instrumentIndex, -2);
    EXPECT_EQ((*staff)->pan, 64);
    EXPECT_EQ((*staff)->volume, 127);
    EXPECT_NE((*staff)->streamNumber, 0);
    EXPECT_EQ(FrequenceFlux((*staff)->streamNumber), c.rate);
  }
}

TEST_F(PorteesParticulieres, AudioTrackKeepsItsStream) {
  PorteeHandle staff = AddStaff();
  const int16_t flux = CreeFlux("FlxStaff", 0, 1, 22050, 16);
  (*staff)->streamNumber = flux;
  // The staff already has a stream at 22050, so the init keeps its number and asks the hook for
  // the new rate instead of opening another stream.
  InitPorteeAudio(staff, 0, 0);
  EXPECT_EQ((*staff)->streamNumber, flux);
  ASSERT_EQ(gFormats.size(), 1u);
  EXPECT_EQ(gFormats[0].rate, 44100);
}

TEST_F(PorteesParticulieres, AudioTrackFormatItems) {
  PorteeHandle staff = AddStaff();
  InitPorteeAudio(staff, static_cast<int32_t>(EncodeSoundRef(22050)), 16);
  MenuRecord* menu = Items(staff);
  // The format items close the menu, so premier counts the items before them and premier + i is
  // the i-th format item, however many come first.
  const int16_t premier = static_cast<int16_t>(CountMenuItems(menu) - kItemsFormatPiste);
  ASSERT_GE(premier, 0);
  for (int16_t i = 1; i <= kItemsFormatPiste; i++) {
    SCOPED_TRACE(i);
    const bool disabled = i == 4 || i == 5 || i == 6 || i == 9 || i == 10;
    EXPECT_EQ(IsMenuItemEnabled(menu, static_cast<int16_t>(premier + i)), !disabled);
    EXPECT_EQ(IsItemChecked(menu, static_cast<int16_t>(premier + i)), i == 2 || i == 8);
  }
  DisposeMenu(menu);

  // Rate and size items change the format and leave the redraw to the change.
  EXPECT_EQ((*staff)->ops.commandeMenu(staff, premier + 5), 0);
  EXPECT_EQ((*staff)->ops.commandeMenu(staff, premier + 7), 0);
  ASSERT_EQ(gFormats.size(), 2u);
  EXPECT_EQ(gFormats[0].rate, 96000);
  EXPECT_EQ(gFormats[0].bits, 0);
  EXPECT_EQ(gFormats[1].rate, 0);
  EXPECT_EQ(gFormats[1].bits, 8);
}

}  // namespace
