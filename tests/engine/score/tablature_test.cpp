/*
 * Builds small scores by hand and checks how staves find, share, fill and give up the record that
 * holds their tablature part. The record hangs off a staff through partRecord and carries a table
 * of operation slots; staves joined into a group reach the head's record either by lookup or
 * through forwarding slots. Stub operations put into those slots return 42, bump a counter or
 * write fixed bytes, so a test can tell whether a call got through. Later tests cover switching
 * and removing the tablature display, text drawing, palette and click handling, and the dialog
 * that picks a part kind. Several settings used here are global, so they are set before use and
 * some are put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/score/SaisieCourante.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/editing/PartieTablature.h"
#include "engine/chords/Chords.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Tablature.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {

struct Score {
  RessourcesApplication res;
  PartitionHandle score = NouvellePartition(nullptr);
  // The confirmation answer outlives the score, so it goes back to yes here; a test that set it to
  // no would otherwise pass its refusal on to the next one.
  ~Score() {
    SetReponseConfirmation(true);
    LiberePartition(score);
  }
  PorteeHandle Add(int32_t kind) { return CreePortee(score, kind); }
};

// partRecord is an untyped handle, hence the cast to a pointer to a pointer. It gives null for a
// staff without a record, so check before dereferencing twice.
TablatureRecord** Own(PorteeHandle staff) {
  return reinterpret_cast<TablatureRecord**>((*staff)->partRecord);
}

// The handle is cleared on allocation, so all operation slots start out null and the switches at
// 0. Tests rely on this when they expect an unfilled slot to answer 0.
TablatureRecord** MakeOwn(PorteeHandle staff, uint8_t servesGroup) {
  Handle h = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  (*staff)->partRecord = h;
  (*Own(staff))->servesGroup = servesGroup;
  return Own(staff);
}

// Chain a longer group from the head down. Join(a, b) then Join(b, c) leaves the roles 2, 2, 1,
// because the second call raises b from 1 to 2; in the reverse order b would end at 1.
void Join(PorteeHandle a, PorteeHandle b) {
  (*a)->joinToNext = 1;
  (*a)->groupRole = 2;
  (*b)->groupRole = 1;
}

// Counts calls of Position42 only. Set it to 0 just before the call under test, since it keeps its
// value from one test to the next.
int gAppels = 0;
intptr_t Position42(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  ++gAppels;
  return 42;
}
// Stands in for an operation that answers through its third and fourth arguments, which carry the
// addresses of two signed bytes; the return value says nothing.
intptr_t Octets(intptr_t, intptr_t, intptr_t first, intptr_t second, intptr_t, intptr_t,
                intptr_t) {
  *reinterpret_cast<int8_t*>(first) = -1;
  *reinterpret_cast<int8_t*>(second) = 3;
  return 0;
}

TEST(Tablature, RecordServingAGroup) {
  Score s;
  PorteeHandle a = s.Add(0), b = s.Add(0), c = s.Add(0), alone = s.Add(0);
  Join(a, b);
  Join(b, c);
  EXPECT_EQ(GetPartStaffRecord(b), nullptr);
  TablatureRecord** own = MakeOwn(c, 0);
  // A record that does not serve the group serves only its own staff.
  EXPECT_EQ(GetPartStaffRecord(c), own);
  // The record of c is not marked as serving the group, so the head gets nothing from it.
  EXPECT_EQ(GetPartStaffRecord(a), nullptr);
  TablatureRecord** head = MakeOwn(a, 1);
  // Once the head's record is marked, it wins even for c, which still has its own.
  for (PorteeHandle m : {a, b, c}) EXPECT_EQ(GetPartStaffRecord(m), head);
  EXPECT_TRUE(AUneTablature(c));
  EXPECT_TRUE(PorteeAPartiePropre(c));
  // Having a part of one's own is a question about the staff's partRecord, not about who serves
  // it: c passes although the head's record answers for it, b fails although it is served.
  EXPECT_FALSE(PorteeAPartiePropre(b));
  EXPECT_EQ(GetPorteeDePartie(s.score, head), a);
  EXPECT_EQ(GetPorteeDePartie(s.score, nullptr), nullptr);
  EXPECT_EQ(GetPartStaffRecord(alone), nullptr);
  // A staff whose index lies outside its score's list has none.
  (*alone)->index = 9;
  // The record is attached while the index is still 9 in a list of four staves (0 to 3), so the
  // null result comes from the index alone. Back at 3, the same record is found.
  TablatureRecord** lost = MakeOwn(alone, 1);
  EXPECT_EQ(GetPartStaffRecord(alone), nullptr);
  (*alone)->index = 3;
  EXPECT_EQ(GetPartStaffRecord(alone), lost);
  EXPECT_EQ(GetPartStaffRecord(nullptr), nullptr);
}

TEST(Tablature, MakingTheRecordSetsItUpAgainEachTime) {
  Score s;
  PorteeHandle roll = s.Add(TypePorteePianoRoll);
  TablatureRecord** rec = GetStaffTable(roll, PartieHarmonica);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ((*rec)->partKind, PartieHarmonica);
  EXPECT_EQ((*rec)->flags, DrapeauTablatureNotation | DrapeauTablatureEtaitPianoRoll);
  EXPECT_EQ((*rec)->servesGroup, 1);
  (*rec)->switches[2] = 0;
  (*rec)->followSwitches[0] = 0;
  (*rec)->flags = 0;
  (*rec)->servesGroup = 0;
  // The existing handle is reused, but its contents are set up afresh: the switches and the group
  // mark zeroed above return to 1. Settings a caller wants to keep must therefore be saved before
  // asking for the table again.
  EXPECT_EQ(GetStaffTable(roll, PartieAccordeon), rec);
  EXPECT_EQ((*rec)->partKind, PartieAccordeon);
  EXPECT_EQ((*rec)->switches[2], 1);
  EXPECT_EQ((*rec)->followSwitches[0], 1);
  EXPECT_EQ((*rec)->servesGroup, 1);
  EXPECT_EQ((*rec)->flags & DrapeauTablatureNotation, DrapeauTablatureNotation);

  // The copy is a separate handle that belongs to the caller, who has to dispose of it; freeing
  // the staff's record does not touch it.
  Handle copy = DupliqueTablaturePortee(roll);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(*copy, *rec, sizeof(TablatureRecord)), 0);
  IxelDisposeHandle(copy);
  LibereTablaturePortee(roll);
  EXPECT_EQ((*roll)->partRecord, nullptr);
  EXPECT_EQ(DupliqueTablaturePortee(roll), nullptr);
}

TEST(Tablature, ForwardersCallTheGroupHeadsRecord) {
  Score s;
  PorteeHandle head = s.Add(0), member = s.Add(0);
  Join(head, member);
  TablatureRecord** h = MakeOwn(head, 1);
  TablatureRecord** m = MakeOwn(member, 0);
  (*m)->ops.slots[5] = Position42;
  (*m)->ops.slots[20] = Position42;
  // Prepares the member's slots as forwarders. A slot that is neither forwarded nor kept is
  // emptied, so anything installed there earlier is lost, as slot 20 shows.
  InstalleRappelsTablature(member);
  EXPECT_EQ((*m)->ops.slots[5], Position42);  // kept
  EXPECT_EQ((*m)->ops.slots[20], nullptr);    // cleared
  // The pointer is taken before the head's slot is filled, yet it later answers 42: the forwarder
  // looks up the head's record at each call and remembers nothing from installation.
  OpTablature forward = (*m)->ops.slots[OpTabPosition];
  ASSERT_NE(forward, nullptr);
  auto staff = reinterpret_cast<intptr_t>(member);
  EXPECT_EQ(forward(staff, 0, 0, 0, 0, 0, 0), 0);  // the head's slot is empty
  (*h)->ops.slots[OpTabPosition] = Position42;
  gAppels = 0;
  EXPECT_EQ(forward(staff, 0, 0, 0, 0, 0, 0), 42);
  EXPECT_EQ(gAppels, 1);
  // Slot 26 takes the units first and the staff second.
  (*h)->ops.slots[OpTabPlaceMarque] = Position42;
  gAppels = 0;
  EXPECT_EQ((*m)->ops.slots[OpTabPlaceMarque](72, staff, 0, 0, 0, 0, 0), 42);
  EXPECT_EQ(gAppels, 1);
  // With a null staff there is no group to search, and the forwarder answers 0.
  EXPECT_EQ((*m)->ops.slots[OpTabPlaceMarque](72, 0, 0, 0, 0, 0, 0), 0);
  // A head whose own slot forwards as well does not call itself for ever.
  InstalleRappelsTablature(head);
  // The head's slot now holds a forwarder too, so following it would lead back to the same record;
  // the call ends with 0.
  EXPECT_EQ(forward(staff, 0, 0, 0, 0, 0, 0), 0);
}

// Which record of a three-staff group answers a member's forwarders: the head's even unmarked,
// else a later governing one, else none; the member's own lookup keeps its own record.
TEST(Tablature, ForwardersAskTheHeadsRecordOrAGoverningOne) {
  struct Cas {
    const char* nom;
    int tete, troisieme;  // -1 no record, else its governing byte
    int repond;           // 0 none, 1 the head, 3 the third staff
  };
  // In the third row the head has no record, so the member's slot goes on to the third staff and
  // returns 42 after one call. In the fourth that staff's record is not governing, so nothing is
  // called and the answer is 0.
  for (const Cas& c : {Cas{"an unmarked head", 0, 1, 1}, Cas{"a governing head", 1, 1, 1},
                       Cas{"a governing third staff", -1, 1, 3}, Cas{"an unmarked third staff", -1, 0, 0}}) {
    SCOPED_TRACE(c.nom);
    Score s;
    PorteeHandle head = s.Add(0), member = s.Add(0), third = s.Add(0);
    Join(head, member);
    Join(member, third);
    TablatureRecord** m = MakeOwn(member, 0);
    InstalleRappelsTablature(member);
    TablatureRecord** h = c.tete >= 0 ? MakeOwn(head, static_cast<uint8_t>(c.tete)) : nullptr;
    TablatureRecord** t = c.troisieme >= 0 ? MakeOwn(third, static_cast<uint8_t>(c.troisieme)) : nullptr;
    if (h != nullptr) (*h)->ops.slots[OpTabPosition] = Position42;
    if (t != nullptr) (*t)->ops.slots[OpTabPosition] = Position42;
    gAppels = 0;
    EXPECT_EQ((*m)->ops.slots[OpTabPosition](reinterpret_cast<intptr_t>(member), 0, 0, 0, 0, 0, 0),
              c.repond != 0 ? 42 : 0);
    EXPECT_EQ(gAppels, c.repond != 0 ? 1 : 0);
    // Where both records exist both hold Position42, so the value 42 does not say whose slot ran;
    // the lookup from the head names the record expected to answer.
    TablatureRecord** attendu = c.repond == 1 ? h : c.repond == 3 ? t : nullptr;
    EXPECT_EQ(GetPartStaffRecord(head), attendu);
    // The member itself is served by a governing head, else by its own record.
    EXPECT_EQ(GetPartStaffRecord(member), c.tete == 1 ? h : m);
  }
}

TEST(Tablature, AGroupWithoutATablatureRecordForwardsNothing) {
  Score s;
  PorteeHandle head = s.Add(0), member = s.Add(0), other = s.Add(0);
  Join(head, member);
  // This record is governing and has a working slot, and its staff directly follows the member in
  // the list. Only the missing join keeps the search from reaching it.
  TablatureRecord** o = MakeOwn(other, 1);
  (*o)->ops.slots[OpTabPosition] = Position42;
  // The member's record is its own (it must exist to hold the forwarders); the group's head
  // has none and the member's is not marked governing.
  TablatureRecord** m = MakeOwn(member, 0);
  InstalleRappelsTablature(member);
  gAppels = 0;
  // These slots take the staff as their first argument; slot 26 has it second and is called apart.
  for (int k : {4, 9, 10, 11, 14, 16, 18, 21, 25})
    EXPECT_EQ((*m)->ops.slots[k](reinterpret_cast<intptr_t>(member), 0, 0, 0, 0, 0, 0), 0) << k;
  EXPECT_EQ((*m)->ops.slots[26](0, reinterpret_cast<intptr_t>(member), 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(gAppels, 0) << "the staff outside the group is never asked";
}

TEST(Tablature, PartOperationsOfATablatureStaff) {
  Score s;
  PorteeHandle tab = s.Add(TypePorteeTablature);
  TablatureRecord** rec = Own(tab);
  ASSERT_NE(rec, nullptr);
  InstallePartiePortee(tab, PartieFrettee);
  // The fretted part installs its own slot; the staff's operation calls whatever the slot holds.
  (*rec)->ops.slots[OpTabPosition] = Position42;
  ASSERT_NE((*tab)->ops.positionEcran, nullptr);
  int8_t out = 0;
  EXPECT_EQ((*tab)->ops.positionEcran(tab, 0, 0, nullptr, &out), 42);
  // Its symbol rectangles are the part's label rectangles.
  EXPECT_NE((*tab)->ops.rectSymbole, nullptr);
  // A staff of kind 0 receives both operations as well, so installing a part does not depend on
  // the staff being a tablature already.
  PorteeHandle plain = s.Add(0);
  InstallePartiePortee(plain, PartieFrettee);
  EXPECT_NE((*plain)->ops.positionEcran, nullptr);
  EXPECT_NE((*plain)->ops.rectSymbole, nullptr);
}

TEST(Tablature, SwitchingTheDisplay) {
  Score s;
  PorteeHandle roll = s.Add(TypePorteePianoRoll);
  GetStaffTable(roll, PartieFrettee);
  (*Own(roll))->flags = 0;
  // With the answer set to no, both switches below still succeed and the last message stays 0:
  // this staff has no events and no question is asked.
  SetReponseConfirmation(false);
  ChangeAffichageTablature(roll, true);
  EXPECT_EQ((*roll)->kind, TypePorteeTablature);
  // The flags were zeroed, so both bits were set by the switch itself. The piano roll bit is what
  // lets the way back restore that kind instead of notation.
  EXPECT_EQ((*Own(roll))->flags, DrapeauTablatureNotation | DrapeauTablatureEtaitPianoRoll);
  ChangeAffichageTablature(roll, false);
  EXPECT_EQ((*roll)->kind, TypePorteePianoRoll);
  EXPECT_EQ(GetDernierMessageConfirme(), 0);

  PorteeHandle tab = s.Add(TypePorteeTablature);
  // One event is enough to make leaving the tablature ask for confirmation. A refusal leaves the
  // kind unchanged; on yes the staff becomes notation, as it never was a piano roll.
  ASSERT_TRUE(InsereEvenement(tab, 0));
  ChangeAffichageTablature(tab, false);
  EXPECT_EQ(GetDernierMessageConfirme(), 302);
  EXPECT_EQ((*tab)->kind, TypePorteeTablature);
  SetReponseConfirmation(true);
  ChangeAffichageTablature(tab, false);
  EXPECT_EQ((*tab)->kind, TypePorteeNotation);
}

TEST(Tablature, RemovingTheRecordsOfAGroup) {
  Score s;
  PorteeHandle a = s.Add(TypePorteeTablature), b = s.Add(TypePorteeTablature), c = s.Add(0);
  Join(a, b);
  (*Own(b))->flags |= DrapeauTablatureEtaitPianoRoll;
  MakeOwn(c, 1);
  // Called on the second staff, it still clears the whole group, and each staff returns to the
  // kind its own flags remember.
  SupprimeTablatureGroupe(b);
  EXPECT_EQ((*a)->partRecord, nullptr);
  EXPECT_EQ((*b)->partRecord, nullptr);
  EXPECT_EQ((*a)->kind, TypePorteeNotation);
  EXPECT_EQ((*b)->kind, TypePorteePianoRoll);
  EXPECT_NE((*c)->partRecord, nullptr);  // not of the group
}

TEST(Tablature, HaloTextOnLightColours) {
  testsupport::CurrentDrawingPort port;
  // One unit of blue decides: components adding up to 120001 get the halo of 24 copies plus the
  // text itself, while 120000 gets the text alone.
  struct { RGBColor c; int copies; } cases[] = {{{0xFFFF, 0xFFFF, 0xFFFF}, 25},
                                                {{40000, 40000, 40001}, 25},
                                                {{40000, 40000, 40000}, 1},
                                                {{0, 0, 0}, 1}};
  for (auto& k : cases) {
    RGBForeColor(&k.c);
    MoveTo(100, 50);
    IxelDrawLogClear();
    DessineTexteTablature("12");
    std::string log = IxelDrawLogText();
    int n = 0;
    for (size_t p = log.find("DrawText"); p != std::string::npos; p = log.find("DrawText", p + 1))
      ++n;
    EXPECT_EQ(n, k.copies) << k.c.blue;
    // The last copy is drawn at the pen in the colour that was current.
    EXPECT_NE(log.rfind("DrawText \"12\" at 100 50"), std::string::npos);
    // The halo must not leave its own colour behind; the foreground is the caller's again
    // afterwards.
    RGBColor now;
    GetForeColor(&now);
    EXPECT_EQ(now.blue, k.c.blue);
  }
}

// A highlighted position draws in the preference's highlight colour while the switch is on.
TEST(Tablature, HighlightedPositionTakesTheHighlightColour) {
  Score s;
  testsupport::CurrentDrawingPort port;
  PorteeHandle tab = s.Add(TypePorteeTablature);
  MakeOwn(tab, 0);
  const RGBColor vert = {0, 0x8000, 0};
  SetCouleurSurlignage(&vert);
  EvenementRecord ev{};
  struct Cas {
    uint8_t interrupteur, drapeau;
    bool surligne;
  } cas[] = {{1, DrapeauAffichageTablature, true}, {0, DrapeauAffichageTablature, false}, {1, 0, false}};
  // Highlighting needs both the global switch and the event's flag; either one at 0 leaves the
  // colour alone.
  for (const Cas& c : cas) {
    SurlignageTablature = c.interrupteur;
    ev.flags = c.drapeau;
    SetStyleDessinTablature(tab, &ev);
    RGBColor now;
    GetForeColor(&now);
    EXPECT_EQ(now.green == vert.green && now.red == vert.red, c.surligne) << int(c.interrupteur) << int(c.drapeau);
  }
  // The switch is global and would keep highlighting on for later tests.
  SurlignageTablature = 0;
}

TEST(Tablature, DisplayFlagAndPalette) {
  Score s;
  PorteeHandle tab = s.Add(TypePorteeTablature), plain = s.Add(0);
  ASSERT_TRUE(InsereEvenement(tab, 0));
  ASSERT_TRUE(InsereEvenement(plain, 0));
  SetDisplayFlag(tab, 0);
  SetDisplayFlag(plain, 0);
  // The staff has one event, so index 5 is past the end; the call must leave the staff intact.
  SetDisplayFlag(plain, 5);
  auto flags = [](PorteeHandle st) { return reinterpret_cast<EvenementRecord*>(*(*st)->events)[0].flags; };
  EXPECT_EQ(flags(tab) & DrapeauAffichageTablature, 0);
  EXPECT_EQ(flags(plain) & DrapeauAffichageTablature, DrapeauAffichageTablature);
  ClearDisplayFlags(plain);
  EXPECT_EQ(flags(plain) & DrapeauAffichageTablature, 0);

  (*Own(tab))->ops.slots[OpTabOctets] = Octets;
  // Start values that differ from the expected ones, so that the results show the palette was
  // really written.
  SetCordeCaseTablature(4);
  SetPosCaseTablature(7);
  // Octets answers -1 and 3, yet the second position becomes 0: when the first is negative, the
  // second is not taken over.
  MajCaseTablaturePalette(tab, 0);
  EXPECT_EQ(GetPosCordeTablature(), -1);
  EXPECT_EQ(GetPosCaseTablature(), 0);
}

intptr_t Zone(intptr_t, intptr_t rect, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  auto* r = reinterpret_cast<int32_t*>(rect);
  r[0] = 10;  // left
  r[1] = 50;  // right
  r[2] = 100; // top
  r[3] = 120; // bottom
  return 0;
}

// Packs x into the low 32 bits and y into the high 32. Going through uint32_t keeps a negative x
// from spreading its sign bits over y.
int64_t Pt(int32_t x, int32_t y) {
  return static_cast<int64_t>(static_cast<uint32_t>(x)) | (static_cast<int64_t>(y) << 32);
}

TEST(Tablature, UpkeepAreaAndClicks) {
  Score s;
  PorteeHandle head = s.Add(TypePorteeTablature), member = s.Add(0);
  Join(head, member);
  TablatureRecord** rec = Own(head);
  (*rec)->upToDate = 1;
  // The member has no record, so the call acts on the head's. Despite the name it computes nothing
  // visible here: it clears upToDate, marking the record stale.
  UpdatePartStaffRecord(member);
  EXPECT_EQ((*rec)->upToDate, 0);
  (*rec)->upToDate = 1;
  (*rec)->followSwitches[0] = 0;
  InvalidePartieApresNuances(member);
  EXPECT_EQ((*rec)->upToDate, 1);
  (*rec)->followSwitches[0] = 1;
  InvalidePartieApresNuances(member);
  EXPECT_EQ((*rec)->upToDate, 0);

  EXPECT_FALSE(PointDansZoneTablature(member, Pt(20, 110)));  // no area operation
  EXPECT_EQ(ClicZoneTablature(member, Pt(20, 110), 0, 0), 0);
  (*rec)->ops.slots[OpTabZone] = Zone;
  (*rec)->ops.slots[OpTabSaisie] = Position42;
  // Left and top edges belong to the area, right and bottom do not: x 49 is inside, x 50 outside.
  struct { int32_t x, y; bool in; } pts[] = {
      {10, 100, true}, {49, 119, true}, {50, 110, false}, {9, 110, false}, {20, 120, false}};
  for (auto p : pts) EXPECT_EQ(PointDansZoneTablature(member, Pt(p.x, p.y)), p.in) << p.x << "," << p.y;
  gAppels = 0;
  // The point lies inside the area, so it is the -2 that stops this click; the next one fails
  // because y 130 is below the bottom, 120.
  EXPECT_EQ(ClicZoneTablature(member, Pt(20, 110), -2, 0), 0);
  EXPECT_EQ(ClicZoneTablature(member, Pt(20, 130), 0, 0), 0);
  EXPECT_EQ(gAppels, 0);
}

TEST(Tablature, CopyingATablaturePositionToTheSelection) {
  Score s;
  PorteeHandle a = s.Add(TypePorteeTablature), b = s.Add(TypePorteeTablature), c = s.Add(0);
  (*Own(b))->partKind = PartieHarmonica;
  // The three staves start with the same pitch and link, so only their part can make the results
  // differ.
  for (PorteeHandle st : {a, b, c}) {
    ASSERT_TRUE(InsereEvenement(st, 0));
    auto& ev = reinterpret_cast<EvenementRecord*>(*(*st)->events)[0];
    ev.pitch = 60;
    ev.secondLink = -1;
  }
  // A note of another pitch on the model's staff.
  ASSERT_TRUE(InsereEvenement(a, 1));
  reinterpret_cast<EvenementRecord*>(*(*a)->events)[1].pitch = 62;
  reinterpret_cast<EvenementRecord*>(*(*a)->events)[1].secondLink = -1;
  reinterpret_cast<EvenementRecord*>(*(*a)->events)[1].duration = 40320;
  reinterpret_cast<EvenementRecord*>(*(*a)->events)[0].duration = 40320;
  (*s.score)->firstSelectedStaff = 0;
  (*s.score)->lastSelectedStaff = 2;
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = 161280;
  EvenementRecord model{};
  model.pitch = 60;
  model.secondLink = 0x0305;
  AppliquePositionTablatureSelection(a, &model);
  auto link = [](PorteeHandle st) {
    return static_cast<int>(reinterpret_cast<EvenementRecord*>(*(*st)->events)[0].secondLink);
  };
  EXPECT_EQ(link(a), 0x0305);
  EXPECT_EQ(reinterpret_cast<EvenementRecord*>(*(*a)->events)[1].secondLink, -1) << "another pitch";
  EXPECT_EQ(link(b), -1);  // another part kind
  EXPECT_EQ(link(c), -1);  // no part
}

// Reads the answer through the pointer at each call, so changing the variable changes the reply,
// and consecutive dialogs get the same item.
int16_t Choix(DialogPtr, void* user) { return *static_cast<int16_t*>(user); }

TEST(Tablature, ChoosingAPartKind) {
  Score s;
  DocumentPartition doc{};
  doc.currentScore = s.score;
  PorteeHandle staff = s.Add(0);
  int16_t item = 1;
  SetDialogScript(Choix, &item);
  EXPECT_EQ(ChoisitTypeTablature(&doc, staff), 0);
  EXPECT_EQ((*staff)->partRecord, nullptr);
  // Item 3 chooses the harmonica; the harmonica's settings then answer 3 too: "remove the
  // tablature", which closes them as accepted and takes the new record away.
  item = 3;
  EXPECT_EQ(ChoisitTypeTablature(&doc, staff), 1);
  EXPECT_EQ((*staff)->partRecord, nullptr);
  // The script holds the address of a local variable and must be removed before the test returns.
  SetDialogScript(nullptr, nullptr);
}

}  // namespace
