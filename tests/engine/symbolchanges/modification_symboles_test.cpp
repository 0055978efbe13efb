// Symbol changes: the filter, the per-symbol changes, links, marks, text blocks and bar
// actions, applied to the selection or to the whole score.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/symbolchanges/ModificationSymboles.h"
#include "engine/files/ActionsMesures.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/SlotsObjets.h"
#include "engine/text/OSTTEXT.h"
#include "support/ReglagesFixture.h"

namespace {

// Durations are in ticks: a quarter is 40320 and an eighth half of that, so four quarters make the
// 161280 that the text block test uses as one measure.
constexpr int32_t kNoire = 40320, kCroche = 20160;

// Each test builds a staff, fills the settings record r, runs AppliqueModificationSymboles on the
// document and then reads the events back from the staff. The settings decide everything: entries
// of r.applique turn single filters and changes on, while r.modele and the other fields hold the
// values they use. Tests that run several changes reset r between them, because a row left on
// would be applied again.
class ModificationSymboles : public ReglagesFixture {
 protected:
  DocumentPartition doc{};
  // A reference, not a copy: what a test writes through r lands in the same record that
  // RazReglagesModification clears and that the change reads.
  ReglagesModificationSymboles& r = ReglagesModification();

  // The settings outlive a single test, so they are cleared first. The score has to exist before
  // it can be tied to the document, and the tie is made in both directions.
  void SetUp() override {
    RazReglagesModification();
    MakeScore(4);
    doc.currentScore = score;
    (*score)->document = &doc;
  }

  // The staff's index is taken from the size of staves after Portee has run, so it is the position
  // of the staff added last.
  PorteeHandle Staff(std::initializer_list<Evt> evts) {
    PorteeHandle s = Portee(0, evts);
    (*s)->index = static_cast<int16_t>(staves.size() - 1);
    return s;
  }

  std::vector<int> Pitches(PorteeHandle s) {
    std::vector<int> v;
    for (int i = 0; i < (*s)->eventCount; ++i) v.push_back(Ev(s, i).pitch);
    return v;
  }
  std::vector<int> Colours(PorteeHandle s) {
    std::vector<int> v;
    for (int i = 0; i < (*s)->eventCount; ++i) v.push_back(GetCouleurEvenement(Ev(s, i)));
    return v;
  }
  // Both steps are needed: the switch turns the colour change on and the template holds the
  // colour. Most tests use the colour as a trace of which symbols the filter let through.
  void Colour(int16_t c) {
    r.applique[ModCouleur] = 1;
    SetCouleurEvenement(r.modele, c);
  }
};

// Of the negative pitches, only -1 counts as a plain rest here; -2 and -3 are left alone just like
// the notes.
TEST_F(ModificationSymboles, RestsOnlyTouchPlainRestsAndTheWholeScoreWithoutSelection) {
  PorteeHandle s = Staff({{60, kNoire}, {-1, kNoire}, {-2, kNoire}, {-3, kNoire}, {64, kNoire}});
  r.filtre = FiltreSilences;
  Colour(7);
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Colours(s), (std::vector<int>{0, 7, 0, 0, 0}));
  // The whole score was taken for want of a selection, and the selection is empty again.
  EXPECT_EQ((*score)->selectionStart, 0);
  EXPECT_EQ((*score)->selectionEnd, 0);
}

TEST_F(ModificationSymboles, PitchFilterTexts) {
  struct Cas {
    const char* texte;
    std::vector<int> attendu;  // colours of C4 D4 E4 D5 F#3 and a rest
  };
  // A name without an octave is matched as a pitch class: "D" takes 62 and 74. With octaves the
  // range is one of actual pitches, open on the side left blank. "A-D" does not wrap round through
  // C: its ends are put in order, giving classes 2 to 9, so 62, 64, 74 and 54 (class 6) pass and
  // 60 (class 0) does not.
  const std::vector<Cas> cas = {
      {"", {7, 7, 7, 7, 7, 0}},         // empty: every pitch
      {"D", {0, 7, 0, 7, 0, 0}},        // a class in every octave
      {"C4-D4", {7, 7, 0, 0, 0, 0}},
      {"D4-", {0, 7, 7, 7, 0, 0}},
      {"-D4", {7, 7, 0, 0, 7, 0}},
      {"E4, F#", {0, 0, 7, 0, 7, 0}},
      {"A-D", {0, 7, 7, 7, 7, 0}},      // the classes D to A
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    PorteeHandle s = Staff({{60, kNoire}, {62, kNoire}, {64, kNoire}, {74, kNoire}, {54, kNoire}, {-1, kNoire}});
    // Clears the previous round's text and switches before the next filter is set.
    RazReglagesModification();
    r.filtre = FiltreHauteurs;
    std::snprintf(r.texteHauteurs, sizeof r.texteHauteurs, "%s", c.texte);
    Colour(7);
    ASSERT_TRUE(AppliqueModificationSymboles(&doc));
    EXPECT_EQ(Colours(s), c.attendu);
    for (int i = 0; i < (*s)->eventCount; ++i) SetCouleurEvenement(Ev(s, i), 0);
  }
}

TEST_F(ModificationSymboles, UnreadablePitchFilterIsRefusedAndChangesNothing) {
  PorteeHandle s = Staff({{60, kNoire}, {62, kNoire}});
  r.filtre = FiltreHauteurs;
  // The first item is readable and would match the note 60, which shows that the whole text is
  // checked before any symbol is changed.
  std::snprintf(r.texteHauteurs, sizeof r.texteHauteurs, "C4, H2");
  Colour(7);
  // The warning count is compared with its earlier value, so warnings already counted do not
  // matter.
  const int32_t avant = GetNbAvertissements();
  EXPECT_FALSE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Illegal data");
  EXPECT_EQ(Colours(s), (std::vector<int>{0, 0}));  // not even the C4 read before the fault
}

TEST_F(ModificationSymboles, TranspositionStaysWithinTheNoteRange) {
  PorteeHandle s = Staff({{120, kNoire}, {5, kNoire}, {-1, kNoire}, {60, kNoire}});
  // 120 + 12 would be 132 and stops at 127, 5 becomes 17 and 60 becomes 72. The rest keeps its -1,
  // which is a marker and not a pitch to move.
  r.transposition = 12;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Pitches(s), (std::vector<int>{127, 17, -1, 72}));
  RazReglagesModification();
  // The second run starts from the clamped values: 127 gives 107, not the original 120 less 8. 17
  // - 20 would be -3 and stops at 0, since a negative pitch would turn the note into a rest.
  r.transposition = -20;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Pitches(s), (std::vector<int>{107, 0, -1, 52}));  // below 0 stays a note
}

TEST_F(ModificationSymboles, FilterBoxes) {
  PorteeHandle s = Staff({{60, kCroche}, {62, kNoire}, {64, 2 * kNoire}, {-1, kCroche}});
  Ev(s, 1).style = 3;
  Ev(s, 2).splitOffset = 100;
  // Durations from an eighth to a quarter, both included.
  r.applique[FiltreDuree] = 1;
  Colour(5);
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Colours(s), (std::vector<int>{5, 5, 0, 5}));
  // The shortest above the longest lets nothing through.
  RazReglagesModification();
  r.applique[FiltreDuree] = 1;
  // With these limits a symbol would have to last at least 40320 and at most 20160 ticks, so the
  // colours of the first run stay.
  r.dureeCourte = kNoire;
  r.dureeLongue = kCroche;
  Colour(9);
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Colours(s), (std::vector<int>{5, 5, 0, 5}));
  r.dureeCourte = kCroche;
  r.dureeLongue = kNoire;
  // Head shape: notes must match it, rests pass; then colour and split duration.
  RazReglagesModification();
  r.applique[FiltreForme] = 1;
  // Only the second event has head shape 3. The rest has no head to compare and passes as well, so
  // these two take colour 2.
  r.formeFiltre = 3;
  Colour(2);
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Colours(s), (std::vector<int>{5, 2, 0, 2}));
  RazReglagesModification();
  r.applique[FiltreCouleur] = 1;
  r.couleurFiltre = 2;
  // Filters that are on must all agree. Colour 2 is on the second event and the rest, while the
  // only split duration is on the third, so no symbol meets both until the colour filter is turned
  // off.
  r.applique[FiltreCoupure] = 1;
  Colour(11);
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Colours(s), (std::vector<int>{5, 2, 0, 2}));  // none has both
  r.applique[FiltreCouleur] = 0;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Colours(s), (std::vector<int>{5, 2, 11, 2}));
}

TEST_F(ModificationSymboles, SymbolFieldsAndResets) {
  PorteeHandle s = Staff({{60, kNoire}, {-1, kNoire}});
  for (int i = 0; i < 2; ++i) {
    // The starting value 0xC9 has bits 6-7, bit 3 and code 1 set, so the result 0x0B shows
    // separately what is cleared, kept and replaced.
    Ev(s, i).notation = static_cast<int8_t>(0xC0 | 0x08 | 1);
    Ev(s, i).flags = 0xC0;
    Ev(s, i).shift = 20;
    Ev(s, i).rest[champs_evenement::kPointDecalageX] = 4;
  }
  r.applique[ModAlteration] = 1;
  r.modele.notation = 3;
  r.applique[ModTypeHampe] = 1;
  r.modele.stemOverride = 1;
  r.applique[ModTeteInversee] = 1;
  r.modele.flags = 0x08;
  r.applique[ModSilenceInvisible] = 1;
  // Bit 0x08 of flags is expected on both events, but from different rows: on the note it comes
  // from the template's flags, on the rest from this setting.
  r.silenceInvisible = 1;
  r.applique[ModDecalageAlteration] = 1;
  SetDecalageAlteration(r.modele, 6);
  r.applique[ModDecalageSilence] = 1;
  // On a rest this offset is stored where a note keeps its accidental offset. Both rows write the
  // rest's field, so their order decides: it ends at -9 and not at 6.
  r.decalageSilence = -9;
  r.applique[RazDecalageTete] = 1;
  r.applique[RazPoints] = 1;
  // Tuplet: flags from the template; height and tension only as the template says.
  Ev(s, 0).rest[champs_evenement::kTupletDrapeaux] = 0xC1;
  Ev(s, 0).ratio2 = 9;
  Ev(s, 0).rest[champs_evenement::kTupletTension] = 33;
  r.applique[ModNolet] = 1;
  // Only the low six bits are replaced: 0xC1 keeps 0xC0 and takes 0x06, giving 0xC6.
  r.noletDrapeaux = 0x06;
  // A height of 0 leaves the stored one alone, so ratio2 stays 9, while the tension of 70 replaces
  // 33.
  r.noletHauteur = 0;
  r.noletTension = 70;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Ev(s, 0).rest[champs_evenement::kTupletDrapeaux], 0xC6);
  EXPECT_EQ(Ev(s, 0).ratio2, 9);
  EXPECT_EQ(Ev(s, 0).rest[champs_evenement::kTupletTension], 70);
  const EvenementRecord& n = Ev(s, 0);
  const EvenementRecord& q = Ev(s, 1);
  EXPECT_EQ(static_cast<uint8_t>(n.notation), 0x08 | 3);  // code replaced, bits 6-7 cleared, 3-5 kept
  EXPECT_EQ(n.stemOverride, 1);
  EXPECT_EQ(n.flags, EvtHampeBas | 0x08);                  // dot flags cleared
  EXPECT_EQ(q.flags, EvtHampeBas | 0x08);                  // the rest's invisible bit
  EXPECT_EQ(GetDecalageAlteration(n), 6);
  EXPECT_EQ(GetDecalageAlteration(q), -9);                 // the rest offset row comes after
  EXPECT_EQ(n.shift, 0);
  EXPECT_EQ(n.rest[champs_evenement::kPointDecalageX], 0);
}

TEST_F(ModificationSymboles, SlurSideAndLinkFields) {
  struct Cas {
    int16_t cote;
    int16_t hauteur;
  };
  for (const Cas& c : {Cas{ModLiaisonPositif, 30}, Cas{ModLiaisonNegatif, -30}}) {
    PorteeHandle s = Staff({{60, kNoire}, {64, kNoire}});
    ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
    BlocLiaison b{};
    ASSERT_TRUE(GetDonneesLiaison(s, 0, &b));
    // Height and start offset begin with opposite signs, so each case has one field to change and
    // one to keep. The chosen side sets the sign of both; simply flipping them would give 30 and
    // -5 for the positive side.
    b.hauteur = -30;
    b.debutDy = 5;
    SetDonneesLiaison(s, 0, &b);
    // The second round would otherwise still have the removal switch on from the end of the first.
    RazReglagesModification();
    r.applique[c.cote] = 1;
    r.applique[ModLiaisonEpaisseur] = 1;
    r.objet.liaison.epaisseur = 3;
    ASSERT_TRUE(AppliqueModificationSymboles(&doc));
    ASSERT_TRUE(GetDonneesLiaison(s, 0, &b));
    EXPECT_EQ(b.hauteur, c.hauteur);
    EXPECT_EQ(b.debutDy, c.hauteur > 0 ? 5 : -5);
    EXPECT_EQ(b.epaisseur, 3);
    EXPECT_GT(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0);
    // Removing it leaves the symbols without a link.
    RazReglagesModification();
    r.applique[ModLiaisonSupprime] = 1;
    ASSERT_TRUE(AppliqueModificationSymboles(&doc));
    EXPECT_EQ(GetLiaisonDebut(s, 0, nullptr, JeuLiaisons), 0);
  }
}

TEST_F(ModificationSymboles, MarksAddedChangedAndDeletedByKind) {
  PorteeHandle s = Staff({{60, kNoire}, {-1, kNoire}});
  // The two marks of kind 5 stand next to each other, so a deletion that moved on after removing
  // the first would skip the second. Deleting that kind later leaves the marks of kinds 7 and 9.
  ASSERT_GE(AjouteMarqueEvenement(s, 0, 5, 0, 0, 16, false), 0);
  ASSERT_GE(AjouteMarqueEvenement(s, 0, 5, 0, 0, 16, false), 0);
  ASSERT_GE(AjouteMarqueEvenement(s, 0, 7, 0, 0, 16, false), 0);
  // Add mode: one more kind-9 mark on each symbol, with the dialog's offsets.
  r.modeMarques = ModeMarquesAjoute;
  r.typeMarque = 9;
  r.marque.XOffset = 3;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(NbMarquesTypeSymbole(s, 0, 9), 1);
  EXPECT_EQ(NbMarquesTypeSymbole(s, 1, 9), 1);
  EXPECT_EQ(GetMarqueListe(GetObjetSymbole(s, 0)->marques, 3)->XOffset, 3);
  // Modify every kind: the invisible flag.
  RazReglagesModification();
  r.modeMarques = ModeMarquesModifie;
  r.typeMarque = -1;
  r.applique[ModMarqueInvisible] = 1;
  r.marque.IsInvisible = 1;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetMarqueListe(GetObjetSymbole(s, 0)->marques, i)->IsInvisible, 1);
  // Delete one kind: both marks of kind 5 in a row go.
  RazReglagesModification();
  r.modeMarques = ModeMarquesSupprime;
  r.typeMarque = 5;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(NbMarquesTypeSymbole(s, 0, 5), 0);
  EXPECT_EQ(NbMarques(GetObjetSymbole(s, 0)->marques), 2);
  // The mode is still deletion; a kind of -1 now stands for every kind and empties the list.
  r.typeMarque = -1;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(NbMarquesSymbole(s, &Ev(s, 0)), 0);
}

TEST_F(ModificationSymboles, GraceNoteFields) {
  PorteeHandle s = Staff({{60, kNoire}, {62, kNoire}});
  ASSERT_GE(GetOuCreeObjetSymbole(s, 0), 0);
  // Marking one grace note as used gives the slot some content, which the removal below takes away
  // again.
  AppogiaturesEcrites(GetObjetSymbole(s, 0))[0].used = 1;
  r.applique[ModAppJeu] = 1;
  r.objet.GraceNoteStdPlayDuration = 100;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(GetObjetSymbole(s, 0)->GraceNoteStdPlayDuration, 100);
  EXPECT_EQ(Ev(s, 1).objectSlot, -1);  // a symbol without a slot is left alone
  RazReglagesModification();
  r.applique[ModAppSupprime] = 1;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  EXPECT_EQ(Ev(s, 0).objectSlot, -1);  // the emptied slot is freed
}

TEST_F(ModificationSymboles, TextBlocksAndBarActionsOfTheSelection) {
  PorteeHandle s = Staff({{60, kNoire}});
  // Each block starts on a measure boundary. The third starts at 322560, one tick past the end of
  // the selection set below, so it must survive the deletion.
  for (int i = 0; i < 3; ++i) ASSERT_GE(AjouteBlocTexteDefaut(s, 0, 0, i * 161280, i * 161280 + 100, "t"), 0);
  Handle h = IxelNewHandleClear(3 * sizeof(ActionMesure), FourCC("T098"));
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 3; ++i) {
    ActionMesure& a = reinterpret_cast<ActionMesure*>(*h)[i];
    a.Bar = static_cast<int16_t>(i);
    a.TextXOffset = 4;
  }
  (*score)->barActions = h;
  (*score)->barActionCount = 3;
  // Measures 0 and 1 selected on the staff.
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  (*score)->selectionStart = 0;
  (*score)->selectionEnd = 2 * 161280 - 1;
  (*score)->selectionShown = 1;
  r.applique[ModBlocsSupprime] = 1;
  r.applique[ModActionsRazDecalages] = 1;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  ASSERT_EQ(NbBlocsTexteDeType(s, 0), 1);
  EXPECT_EQ(GetBlocTexte(s, 0)->debut, 2 * 161280);
  const ActionMesure* a = reinterpret_cast<ActionMesure*>(*(*score)->barActions);
  EXPECT_EQ(a[0].TextXOffset, 0);
  EXPECT_EQ(a[1].TextXOffset, 0);
  EXPECT_EQ(a[2].TextXOffset, 4);
  RazReglagesModification();
  // This run relies on the selection still being in place after the first one. Over the whole
  // score, the action of measure 2 would be deleted too.
  r.applique[ModActionsSupprime] = 1;
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  ASSERT_EQ(NbActions(score), 1);
  EXPECT_EQ(reinterpret_cast<ActionMesure*>(*(*score)->barActions)[0].Bar, 2);
}

TEST_F(ModificationSymboles, NothingAppliedChangesNoSymbol) {
  PorteeHandle s = Staff({{60, kNoire}, {-1, kCroche}});
  // Copies are taken by value because the change works on the staff's events in place.
  std::vector<EvenementRecord> avant{Ev(s, 0), Ev(s, 1)};
  ASSERT_TRUE(AppliqueModificationSymboles(&doc));
  for (int i = 0; i < 2; ++i) {
    // What the re-beaming and the walk keep up to date is left out.
    EvenementRecord a = avant[i], b = Ev(s, i);
    // The same fields are zeroed in both copies, so the byte comparison covers only what must not
    // change.
    for (EvenementRecord* e : {&a, &b}) {
      e->flags = e->marks = e->changed = 0;
      e->cachedStart = 0;
    }
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
  }
}

}  // namespace
