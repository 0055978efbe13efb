// The symbol properties dialog: working copies in a preview document, one undo step on OK,
// navigation, range checks, the grace-note and link tabs and the preview.
#include "engine/dialogs/symbol/ReglagesSymbole.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::kDouble;
using testsupport::kNoire;

// What the undo hook was called with and how often. It lives at file scope because the hook lambda
// in SetUp captures nothing and so can reach no fixture member. etapes adds up over the dialogs of
// one test, while libelle and portee keep the values of the latest call.
struct Annulations {
  int etapes = 0;
  int16_t libelle = 0;
  uint32_t portee = 0;
};
Annulations gAnnul;

// The width comes back as a plain number, so a test may hold it across a dialog and compare it
// afterwards. It is read from measure table 0 of whichever score is passed, the real one or the
// preview's.
int16_t Largeur(PartitionHandle score, int m) { return HandleData<MesureRecord>((*score)->measureTables[0])[m].Scale; }

// Points straight into the staff's event block. Tests ask for it again at each read instead of
// keeping it: OK puts other staves in the score, and a pointer taken before Lance would still
// refer to the old block.
EvenementRecord* Ev(PorteeHandle staff, int32_t i) { return &reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i]; }

// Copies the eventCount records as raw bytes. Comparing two copies catches a change in any field,
// also in those no test names, and a copy stays readable whatever happens to the staff.
std::vector<uint8_t> Octets(PorteeHandle staff) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*(*staff)->events);
  return std::vector<uint8_t>(b, b + (*staff)->eventCount * sizeof(EvenementRecord));
}

// The key code sits in bits 8 to 15 of the event message and the character byte stays 0: 124 gives
// 0x7C00. With Alt, 124 goes to the next symbol and 123 to the previous one; passing 0 as
// modifiers gives the plain arrow.
void Touche(uint8_t code, uint16_t modifiers = optionKey) {
  PostEventFull(keyDown, static_cast<uint64_t>(code) << 8, static_cast<uint16_t>(modifiers | activeFlag), TickCount(),
                nullptr);
}

// Fixture with a two-measure score and one staff of five events, indexes 0 to 4, the rest at 2. A
// test fills script, calls Lance, then looks at the staff in the score. Each script step pairs an
// item to hit with an optional action, which runs on the open dialog before the hit; items 1 and 2
// are OK and Cancel.
class ReglagesSymbole : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    ReprendCalculs(score);
    staff = CreePorteeAvecClef(score, 0, 0, true);
    ASSERT_NE(staff, nullptr);
    // C4, D4, a rest, E4 and a sixteenth G4.
    testsupport::AjouteNotesGravees(staff, {{60, kNoire}, {62, kNoire}, {-1, kNoire}, {64, kNoire}, {67, kDouble}});
    // The layout is worked out once the notes are in, so the widths and frames read by the preview
    // tests describe these five events and not a bare staff.
    RecalculePortees(score);
    InvalideCalculsPartition(score, 7);
    RecalculePartition(score, 7);
    // gAnnul outlives a test, so the counts left by the previous one are cleared here.
    gAnnul = Annulations{};
    EngineHooks h{};
    // Saves nothing: the call is counted and reported as done.
    h.rememberUndoStep = [](DocumentPartition*, uint32_t scope, int16_t label, int16_t) {
      gAnnul.etapes++;
      gAnnul.libelle = label;
      gAnnul.portee = scope;
      return true;
    };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    // The simulated mouse, the script, the tracked points and the event queue outlive the fixture;
    // anything left in them would reach the next test's dialog.
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    SetDialogScript(nullptr, nullptr);
    SetSuiviSouris(nullptr, 0);
    FlushEvents(everyEvent, 0);
    InstallEngineHooks(EngineHooks{});
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    // The document's own block goes last, because removing the scores and freeing these fields
    // both still read through doc.
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Runs the dialog to its end and gives true for OK, false for Cancel or Escape. The script
  // remembers how far it has been played, so a test that launches twice assigns a fresh
  // ScriptDialogue in between. A symbol of -1 together with an entry opens the staff settings
  // mode.
  bool Lance(int32_t symbol, int16_t tab = 0, bool multi = false, const PorteeDescription* entry = nullptr,
             int16_t row = -1) {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const bool ok = DialogueReglagesGraphiques(doc, 0, symbol, false, tab, row, multi, entry);
    SetDialogScript(nullptr, nullptr);
    // Whatever way the dialog ended, nothing of the preview stays.
    EXPECT_EQ(GetEtatReglagesSymbole()->apercu, nullptr);
    return ok;
  }
  // State of the running dialog, meant for use inside script steps. Its partition and portee are
  // the preview copies, not the fixture's score and staff.
  static EtatReglagesSymbole& E() { return *GetEtatReglagesSymbole(); }
  // The real staff after OK replaced the staves.
  PorteeHandle Portee() const { return (*doc->currentScore)->staves[0]; }
};

// Clicks on text items of tabs 0 and 4: the item step reads the tab into the working copies.
constexpr int16_t kLecture = 14;
constexpr int16_t kLabelAppogiatures = 9;

TEST_F(ReglagesSymbole, AltArrowEditsThenCancelLeaveTheScoreAndOkIsOneUndoStep) {
  const std::vector<uint8_t> avant = Octets(staff);
  // Both runs share these three steps, so they differ by their last step alone. The steps run
  // later, inside Lance, when pas has already returned; that is why vus is a pointer to the test's
  // own vector.
  auto pas = [&](std::vector<int16_t>* vus) {
    return std::vector<testsupport::PasDialogue>{
        {kLecture, [](DialogPtr d) {
           // The 40 has to be in symbol 0's working copy before the arrow brings up symbol 1, or
           // it would be lost or land on D4.
           SetTexteItem(d, 14, "40");
           Touche(124);
         }},
        {kLecture, [vus](DialogPtr d) {
           vus->push_back(static_cast<int16_t>(E().symbole));
           // The 50 must survive leaving D4 for the rest and coming back, which is why the next
           // step finds symbole at 1 again.
           SetTexteItem(d, 14, "50");
           Touche(124);  // the rest
           Touche(123);  // back to D4
         }},
        {kLecture, [vus](DialogPtr) { vus->push_back(static_cast<int16_t>(E().symbole)); }},
    };
  };
  std::vector<int16_t> vus;
  script.pas = pas(&vus);
  script.pas.push_back({0, nullptr});  // Escape
  EXPECT_FALSE(Lance(0));
  EXPECT_EQ(vus, (std::vector<int16_t>{1, 1}));
  // Equal byte for byte although 40 and 50 were read from the tab: the edits stayed in the preview
  // document.
  EXPECT_EQ(Octets(staff), avant);
  EXPECT_EQ(gAnnul.etapes, 0);

  vus.clear();
  script = testsupport::ScriptDialogue{};
  script.pas = pas(&vus);
  script.pas.push_back({1, nullptr});
  EXPECT_TRUE(Lance(0));
  // Two symbols edited and three moves between them still make a single call of the hook.
  EXPECT_EQ(gAnnul.etapes, 1);
  EXPECT_EQ(gAnnul.libelle, 31);
  EXPECT_EQ(Ev(Portee(), 0)->rest[champs_evenement::kHauteurHampe], 40);
  EXPECT_EQ(Ev(Portee(), 1)->rest[champs_evenement::kHauteurHampe], 50);
  // The staff now in place was edited in the preview, so its link back must name the document's
  // score and not the preview's, which is gone by now.
  EXPECT_EQ((*Portee())->score, doc->currentScore);
  EXPECT_EQ(Ev(Portee(), 3)->pitch, 64);
}

TEST_F(ReglagesSymbole, NavigationStopsAtTheEndsAndSkipsHiddenSymbols) {
  // The event stays in the array and the indexes after it do not shift; navigation and numbering
  // just pass over it.
  Ev(staff, 3)->pitch = -2;  // hidden
  std::vector<int16_t> vus;
  script.pas = {{kLecture, [](DialogPtr) { Touche(124); }},
                {kLecture, [&](DialogPtr) {
                   // From the rest at 2, the first arrow skips 3 and lands on 4, the last event,
                   // and two more leave it there. The way back skips 3 again and stops at 2, where
                   // the arrow without Alt changes nothing: 4, 4, 2, 2.
                   vus.push_back(static_cast<int16_t>(E().symbole));
                   Touche(124);
                   Touche(124);
                 }},
                {kLecture, [&](DialogPtr) {
                   vus.push_back(static_cast<int16_t>(E().symbole));
                   Touche(123);
                 }},
                {kLecture, [&](DialogPtr) {
                   vus.push_back(static_cast<int16_t>(E().symbole));
                   Touche(124, 0);  // no Alt: not a move
                 }},
                {2, [&](DialogPtr) { vus.push_back(static_cast<int16_t>(E().symbole)); }}};
  EXPECT_FALSE(Lance(2));
  EXPECT_EQ(vus, (std::vector<int16_t>{4, 4, 2, 2}));
  // The number shown counts from 1 and leaves out hidden events: index 4 comes after 0, 1 and 2,
  // so it is number 4 and not 5. A negative index gives 1, as index 0 does.
  EXPECT_EQ(NumeroSymboleAffiche(staff, 4), 4);
  EXPECT_EQ(NumeroSymboleAffiche(staff, 0), 1);
  EXPECT_EQ(NumeroSymboleAffiche(staff, -3), 1);
}

TEST_F(ReglagesSymbole, StaffSettingsModeShowsTheMarksTabAlone) {
  ASSERT_GT((*staff)->settingsCount, 0);
  const PorteeDescription* entree = HandleData<PorteeDescription>((*staff)->settings);
  // -1 is no possible count, so the checks below also fail when the step did not run.
  int16_t onglets = -1, items = -1;
  script.pas = {{1, [&](DialogPtr d) {
                   onglets = GetNbOnglets(false);
                   items = CountDialogItems(d);
                 }}};
  EXPECT_TRUE(Lance(-1, 0, false, entree));
  EXPECT_EQ(onglets, 1);
  EXPECT_EQ(items, 24);  // the marks tab's list
  // An entry that is not one of the staff's is refused.
  PorteeDescription autre{};
  // Called without Lance, so no script is installed that could answer a dialog.
  EXPECT_FALSE(DialogueReglagesGraphiques(doc, 0, -1, false, 0, -1, false, &autre));
}

TEST_F(ReglagesSymbole, OutOfRangeValuesKeepTheTabOpenWithTheItemSelected) {
  struct Cas {
    int32_t symbol;
    int16_t item;
    const char* texte;
  };
  // The first two cases are the rest's, the others a note's; item 14 is tried on both, with -101
  // and with 129. Q7 names no pitch: text that cannot be read is refused in the same way as a
  // number out of range.
  for (const Cas c : {Cas{2, 15, "128"}, Cas{2, 14, "-101"}, Cas{0, 14, "129"}, Cas{0, 9, "Q7"}, Cas{0, 16, "x"}}) {
    SCOPED_TRACE(c.item);
    int16_t focus = 0;
    script = testsupport::ScriptDialogue{};
    // The refused OK leaves the dialog open, so the second step is reached; it notes the item that
    // has the focus and cancels. Had OK been accepted, focus would still be 0 and Lance would give
    // true.
    script.pas = {{1, [&](DialogPtr d) { SetTexteItem(d, c.item, c.texte); }},
                  {2, [&](DialogPtr d) { focus = d->focusItem; }}};
    EXPECT_FALSE(Lance(c.symbol));
    EXPECT_EQ(focus, c.item);
    EXPECT_EQ(gAnnul.etapes, 0);
  }
  // A rest shows its value B and the centred box, a note neither.
  bool reste = false, note = true;
  // reste and note start at the opposite of what is expected, so a step that does not run fails
  // the test.
  script = testsupport::ScriptDialogue{};
  script.pas = {{2, [&](DialogPtr d) { reste = IsItemVisible(d, 15) && IsItemVisible(d, 45); }}};
  Lance(2);
  script = testsupport::ScriptDialogue{};
  script.pas = {{2, [&](DialogPtr d) { note = IsItemVisible(d, 15) || IsItemVisible(d, 45); }}};
  Lance(0);
  EXPECT_TRUE(reste);
  EXPECT_FALSE(note);
}

TEST_F(ReglagesSymbole, GeneralTabReadsStemsPitchAndUnsetKnobs) {
  // Stem choice 1 then back to 0 gives back the symbol's own stem bit; the pitch from its name.
  script.pas = {{19, nullptr}, {kLecture, nullptr}, {18, [](DialogPtr d) { SetTexteItem(d, 9, "G4"); }}, {1, nullptr}};
  // The text step between items 19 and 18 makes stem choice 1 reach the working copy before it is
  // taken back; without it the way back from 1 to 0 might not be exercised.
  ASSERT_TRUE(Lance(0));
  EXPECT_EQ(Ev(Portee(), 0)->flags & EvtHampeBas, 0);
  EXPECT_EQ(Ev(Portee(), 0)->stemOverride, 0);
  // C4 is 60, and G4 lies seven semitones above it: 67.
  EXPECT_EQ(Ev(Portee(), 0)->pitch, 67);
  script = testsupport::ScriptDialogue{};
  script.pas = {{19, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(1));
  // This time choice 1 is left standing, so the stem bit is forced on.
  EXPECT_NE(Ev(Portee(), 1)->flags & EvtHampeBas, 0);
  // Multi-selection: the velocity left unset is stored as "unchanged".
  script = testsupport::ScriptDialogue{};
  script.pas = {{39, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(3, 0, true));
  // 255 lies outside the MIDI velocities 0 to 127, so this mark cannot be taken for a real one.
  EXPECT_EQ(Ev(Portee(), 3)->velocity, 255);
}

TEST_F(ReglagesSymbole, PreviewDrawsTheChangeBeforeOkAndWidensShortNotes) {
  std::string avant, apres;
  int16_t largeur = 0;
  script.pas = {{kLecture, [&](DialogPtr d) {
                   SetDrawLogTrace(true);
                   IxelDrawLogClear();
                   // Drawn before C5 is typed, so this log shows the old pitch; the step's item
                   // then reads the new one, and the next step draws again from a cleared log.
                   DessineApercuSymbole(d, 7);
                   avant = IxelDrawLogText();
                   SetTexteItem(d, 9, "C5");
                 }},
                {2, [&](DialogPtr d) {
                   IxelDrawLogClear();
                   DessineApercuSymbole(d, 7);
                   apres = IxelDrawLogText();
                   SetDrawLogTrace(false);
                   // Read inside the step because the preview score is gone once Lance returns.
                   largeur = Largeur(E().partition, 1);
                 }}};
  const int16_t reelle = Largeur(score, 1);
  // Were the real measure already 3000 wide, the widening checked below would prove nothing.
  ASSERT_LT(reelle, 3000);
  EXPECT_FALSE(Lance(4));
  EXPECT_FALSE(avant.empty());
  EXPECT_NE(avant, apres);
  EXPECT_GE(largeur, 3000);
  // The wider measure and the C5 belong to the preview; after Cancel the score has its old width
  // and G4.
  EXPECT_EQ(Largeur(score, 1), reelle);
  EXPECT_EQ(Ev(staff, 4)->pitch, 67);
}

// A preview framed at scale 2: the item's rectangle doubled, the zoom at 144 and the staff
// centred in it, then the port, zoom and staff frame as they were.
TEST_F(ReglagesSymbole, AStaffPreviewFramesAndRestores) {
  script.pas = {{kLecture, [&](DialogPtr d) {
                   PorteeHandle p = E().portee;
                   GrafPtr avant = nullptr;
                   GetPort(&avant);
                   const int16_t zoom = GetZoomResolution();
                   // Copied by value, as DebutApercuPortee moves the staff's frame in place and
                   // the old one is needed for the comparison at the end.
                   const Rect cadre = (*p)->frame;
                   Rect item{}, r{};
                   GetItemRect(d, 7, &item);
                   DebutApercuPortee(d, 7, E().partition, p, &r, 2);
                   EXPECT_EQ(r.left, item.left * 2);
                   EXPECT_EQ(r.bottom, item.bottom * 2);
                   EXPECT_EQ(GetZoomResolution(), 144);
                   const int32_t haut = (*p)->frame.top - r.top, bas = r.bottom - (*p)->frame.bottom;
                   // The free height may be odd: 31 splits into 15 above and 16 below, so a
                   // difference of one passes.
                   EXPECT_LE(std::abs(haut - bas), 1);
                   FinApercuPortee(E().partition);
                   GrafPtr apres = nullptr;
                   GetPort(&apres);
                   EXPECT_EQ(apres, avant);
                   EXPECT_EQ(GetZoomResolution(), zoom);
                   EXPECT_TRUE(EqualRect(&(*p)->frame, &cadre));
                 }},
                {2, nullptr}};
  EXPECT_FALSE(Lance(0));
}

// A click on the head-shape bar's right arrow (item 24 of the general tab) moves it one shape
// on, and OK gives the note that head shape.
TEST_F(ReglagesSymbole, TheHeadShapeBarFollowsAClickOnItsArrow) {
  ASSERT_EQ(Ev(staff, 0)->style, 0);
  int32_t avant = -1, apres = -1;
  // -1 keeps a missing control apart from a bar standing at 0.
  auto valeur = [](DialogPtr d) {
    ControlHandle c = nullptr;
    GetDialogItemAsControl(d, 24, &c);
    return c != nullptr ? GetControlValue(c) : -1;
  };
  script.pas = {{kLecture, [&](DialogPtr d) {
                   avant = valeur(d);
                   Rect r{};
                   GetItemRect(d, 24, &r);
                   // Point takes v before h. The spot is 4 pixels inside the right edge, in the
                   // item's local coordinates; the next two lines make it global, as posted mouse
                   // events need. With portRect.left at 0 and globalOrigin.h at 100, a local h of
                   // 50 becomes 150.
                   Point where{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right - 4)};
                   where.h = static_cast<int16_t>(where.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
                   where.v = static_cast<int16_t>(where.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
                   // The polled mouse position is set to the same spot, so code that asks for the
                   // mouse agrees with the posted events.
                   UpdatePlatformInputState(0, where, 0);
                   PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &where);
                   PostEventFull(mouseUp, 0, activeFlag, TickCount(), &where);
                 }},
                {1, [&](DialogPtr d) { apres = valeur(d); }}};
  ASSERT_TRUE(Lance(0));
  EXPECT_EQ(avant, 0);
  EXPECT_EQ(apres, 1);
  EXPECT_EQ(Ev(Portee(), 0)->style, 1);
}

TEST_F(ReglagesSymbole, AccidentalAndLayoutTabs) {
  script.pas = {{13, [](DialogPtr d) { SetTexteItem(d, 9, "-7"); }}, {18, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance(0, 1));
  EXPECT_EQ(GetDecalageAlteration(*Ev(Portee(), 0)), -7);
  // The whole byte is compared: 3 | 0x20 is 0x23, and any bit besides these would fail.
  EXPECT_EQ(static_cast<uint8_t>(Ev(Portee(), 0)->notation), 3 | 0x20);
  int16_t focus = 0;
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, [](DialogPtr d) { SetTexteItem(d, 9, "22"); }}, {2, [&](DialogPtr d) { focus = d->focusItem; }}};
  EXPECT_FALSE(Lance(0, 1));
  EXPECT_EQ(focus, 9);
  script = testsupport::ScriptDialogue{};
  script.pas = {{9, [](DialogPtr d) {
                   TournePotard(d, 11, 40);
                   TournePotard(d, 12, -5);
                 }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(1, 2));
  EXPECT_EQ(Ev(Portee(), 1)->flags & 0x40, 0x40);
  // Knob 11 is asked for 40 and ends at 32, while the -5 of knob 12 goes through unchanged. The
  // casts read the bytes as signed; unsigned, -5 would be 251.
  EXPECT_EQ(static_cast<int8_t>(Ev(Portee(), 1)->rest[champs_evenement::kPointDecalageX]), 32);
  EXPECT_EQ(static_cast<int8_t>(Ev(Portee(), 1)->rest[champs_evenement::kPointDecalageY]), -5);
}

// ---- Grace notes and links ------------------------------------------------------------------

class Appogiatures : public ReglagesSymbole {
 protected:
  // Goes through Portee() and not the staff member, since OK replaces the staves. The result can
  // be null, so tests check it before reading entries.
  ObjetPortee* Objet(int32_t n) { return GetObjetSymbole(Portee(), n); }
};

TEST_F(Appogiatures, AddDeleteAndTheListButtons) {
  bool supprimeActif = true, ajouteActif = true;
  std::string ligne;
  script.pas = {{20, [](DialogPtr) {}},
                {19, [](DialogPtr d) {
                   SetTexteItem(d, 26, "D4");
                   SetTexteItem(d, 27, "300");
                   SetTexteItem(d, 28, "3");
                 }},
                {20, [&](DialogPtr) {
                   char t[128];
                   // Runs before this step's item 20 adds the second grace note, so row 0 still
                   // shows the first one as it was just edited.
                   TexteNoteAccord(0, t, sizeof t);
                   ligne = t;
                 }},
                {19, [](DialogPtr d) {
                   SetTexteItem(d, 26, "E4");
                   SetTexteItem(d, 27, "");
                 }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(0, 4));
  EXPECT_EQ(ligne, "1 < D4,127  /3 ");
  ObjetPortee* o = Objet(0);
  ASSERT_NE(o, nullptr);
  // Pitches are stored relative to the main note, C4: D4 is 62 - 60 = 2 and E4 is 64 - 60 = 4. The
  // velocity 300 comes down to 127, and the emptied field is stored as 255.
  EXPECT_EQ(AppogiaturesLues(o)[0].PitchOffset, 2);
  EXPECT_EQ(AppogiaturesLues(o)[0].Velocity, 127);
  EXPECT_EQ(AppogiaturesLues(o)[0].Divider, 3);
  EXPECT_EQ(AppogiaturesLues(o)[1].PitchOffset, 4);
  EXPECT_EQ(static_cast<uint8_t>(AppogiaturesLues(o)[1].Velocity), 255);
  EXPECT_EQ(AppogiaturesLues(o)[2].used, 0);

  // Deleting the only grace note disables delete; sixteen disable add.
  script = testsupport::ScriptDialogue{};
  script.pas = {{20, nullptr}, {18, nullptr}, {2, [&](DialogPtr d) { supprimeActif = IsItemActif(d, 18); }}};
  // Cancelled, so symbol 1 has no grace note again when the next run starts, and its sixteen
  // additions fill the list exactly.
  Lance(1, 4);
  EXPECT_FALSE(supprimeActif);
  script = testsupport::ScriptDialogue{};
  for (int i = 0; i < 16; ++i) script.pas.push_back({20, nullptr});
  script.pas.push_back({2, [&](DialogPtr d) { ajouteActif = IsItemActif(d, 20); }});
  Lance(1, 4);
  EXPECT_FALSE(ajouteActif);
}

TEST_F(Appogiatures, DraggingARowMovesItsEntry) {
  const int16_t slot = GetOuCreeObjetSymbole(staff, 0);
  ASSERT_GE(slot, 0);
  ObjetPortee* o = GetSlotPortee(staff, slot);
  // The three entries carry the pitch offsets 1, 2 and 3, which serve as labels to follow the rows
  // through the drag.
  for (int8_t i = 0; i < 3; ++i) AppogiaturesEcrites(o)[i] = Appogiature{1, 0, static_cast<int8_t>(i + 1), 2, 0, -1, 0, 0};
  // Static because tracking reads the points after the step's lambda has returned.
  static Point suivi[1];
  script.pas = {{kLabelAppogiatures, [](DialogPtr d) {
                   // Pressed on row 1, released on row 3.
                   Rect r{};
                   GetItemRect(d, 17, &r);
                   // The tracked point stays in the dialog's local coordinates, unlike the posted
                   // click, which is made global below.
                   suivi[0] = Point{static_cast<int16_t>(r.top + 40), static_cast<int16_t>(r.left + 4)};
                   SetSuiviSouris(suivi, 1);
                   Point where{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 4)};
                   where.h = static_cast<int16_t>(where.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
                   where.v = static_cast<int16_t>(where.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
                   UpdatePlatformInputState(0, where, 0);
                   PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &where);
                   PostEventFull(mouseUp, 0, activeFlag, TickCount(), &where);
                 }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(0, 4));
  o = Objet(0);
  ASSERT_NE(o, nullptr);
  std::vector<int> decalages;
  // Taking the first row to the third place turns 1, 2, 3 into 2, 3, 1. The fourth entry is read
  // too, and its 0 shows that the move left no extra copy.
  for (int i = 0; i < 4; ++i) decalages.push_back(AppogiaturesLues(o)[i].used ? AppogiaturesLues(o)[i].PitchOffset : 0);
  EXPECT_EQ(decalages, (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(Appogiatures, RememberedSettingsGoToTheNextFirstGraceNote) {
  script.pas = {{20, nullptr}, {kLabelAppogiatures, [](DialogPtr d) { SetTexteItem(d, 9, "200"); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(0, 4));
  EXPECT_EQ(Objet(0)->GraceNoteStdPlayDuration, 200);
  script = testsupport::ScriptDialogue{};
  script.pas = {{20, nullptr}, {1, nullptr}};
  // A new dialog on another symbol: the 200 comes from what the first run left remembered, as
  // nothing is typed here.
  ASSERT_TRUE(Lance(1, 4));
  EXPECT_EQ(Objet(1)->GraceNoteStdPlayDuration, 200);
  // Out of range play durations are brought to the nearer bound.
  script = testsupport::ScriptDialogue{};
  script.pas = {{20, nullptr}, {kLabelAppogiatures, [](DialogPtr d) { SetTexteItem(d, 9, "9000"); }}, {1, nullptr}};
  ASSERT_TRUE(Lance(3, 4));
  // 9000 is not refused like the out-of-range values of the other tabs; OK goes through and stores
  // the upper bound, 512.
  EXPECT_EQ(Objet(3)->GraceNoteStdPlayDuration, 512);
}

TEST_F(Appogiatures, LinkTabsAreCheckedWhenTheSymbolStartsALink) {
  const int16_t slot = GetOuCreeObjetSymbole(staff, 0);
  ObjetPortee* o = GetSlotPortee(staff, slot);
  // An outgoing link of each kind, set on the real staff before the dialog copies it, so that tabs
  // 5 and 6 have something to edit.
  o->liaison.lienSortant = 5;
  o->liaison.porteeSortante = 0;
  o->ligature.lienSortant = 6;
  o->ligature.porteeSortante = 0;
  int16_t focus = 0;
  script.pas = {{1, [](DialogPtr d) { SetTexteItem(d, 13, "20000"); }},
                {19, [&](DialogPtr d) {
                   // Reached because OK refused 20000 and left the tab open; the focus is noted
                   // before new text is set.
                   focus = d->focusItem;
                   SetTexteItem(d, 13, "-300");
                   SetTexteItem(d, 15, "12");
                   SetTexteItem(d, 9, "-100");
                 }},
                {1, nullptr}};
  ASSERT_TRUE(Lance(0, 5));
  EXPECT_EQ(focus, 13);
  o = Objet(0);
  EXPECT_EQ(o->liaison.positionControle, -300);
  EXPECT_EQ(o->liaison.epaisseur, 12);
  EXPECT_EQ(o->liaison.debutDx, -100);
  EXPECT_EQ(o->liaison.typeLien, 2);
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, [](DialogPtr d) { SetTexteItem(d, 12, "65"); }},
                {1, [&](DialogPtr d) {
                   focus = d->focusItem;
                   SetTexteItem(d, 12, "64");
                   SetTexteItem(d, 14, "-20");
                 }},
                {1, nullptr}};
  // The outgoing link in ligature was set before the first run, so it must have come through that
  // OK for this tab to read its fields.
  ASSERT_TRUE(Lance(0, 6));
  EXPECT_EQ(focus, 12);
  // 65 was refused and 64 is taken, so 64 is the greatest thickness.
  EXPECT_EQ(Objet(0)->ligature.BeamThickness, 64);
  EXPECT_EQ(Objet(0)->ligature.retrait, -20);
  // A symbol that starts no link shows the tab's items hidden and reads nothing.
  bool cache = false;
  script = testsupport::ScriptDialogue{};
  script.pas = {{1, [&](DialogPtr d) { cache = !IsItemVisible(d, 13); }}};
  ASSERT_TRUE(Lance(1, 5));
  EXPECT_TRUE(cache);
}

}  // namespace
