/*
 * Runs a tabbed dialog that edits one shared settings record, then has those settings applied to
 * the document. The record is reset first; showing a tab fills its items from it, and leaving a
 * tab reads the items back into it. Clicks mostly change only the items, but choices made in
 * popups, palettes, scroll bars and sub-dialogs go straight into the record, as no field holds
 * them. Two tables tie check boxes to apply flags and to the value items they govern, so an item
 * number in a table, in a show or read function and in the click code must stay the same. The
 * changes are applied only after the dialog is accepted.
 */
#include "engine/dialogs/editing/DialogueModification.h"

#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/symbolchanges/ModificationSymboles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/SlotsObjets.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/tools/settings/Nolets.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace ce = champs_evenement;

namespace {

// The settings pass between the callbacks through this reference; the final apply call is given
// only the document.
ReglagesModificationSymboles& R() { return ReglagesModification(); }

// An apply box and the value items that follow it; a hit on a value item turns the box on.
struct Ligne {
  // apply is the check box item, first to last the inclusive run of its value items, and flag the
  // index of the box's state in applique. Item numbers repeat from tab to tab, so tab is part of
  // the key.
  int16_t tab, apply, first, last, flag;
  // True when first to last form one radio group that a plain click may select; false for fields,
  // popups, scroll bars and rows holding several kinds of item.
  bool radios;
};
// For example, a click on item 11 of tab 0 falls in the row 9, 10, 12: radio 11 is selected among
// 10 to 12, box 9 is turned on, and reading the tab then sets applique[ModTypeHampe].
constexpr Ligne kLignes[] = {
    {0, 6, 7, 8, ModLigature, true},           {0, 9, 10, 12, ModTypeHampe, true},
    {0, 13, 14, 15, ModTeteInversee, true},    {0, 43, 44, 45, ModSilenceInvisible, true},
    {0, 46, 47, 48, ModLiaisonInversee, true}, {0, 49, 50, 50, ModNolet, false},
    {0, 16, 17, 22, ModAlteration, true},      {0, 37, 38, 39, ModPrudence, true},
    {0, 40, 41, 42, ModParentheses, true},     {0, 53, 54, 55, ModAlterationCachee, true},
    {0, 23, 24, 24, ModCouleur, false},        {0, 25, 26, 26, ModHauteurHampe, false},
    {0, 27, 28, 28, ModDecalageAlteration, false}, {0, 29, 30, 30, ModDecalageSilence, false},
    {0, 31, 32, 33, ModFormeTete, false},      {0, 34, 35, 36, ModDureeCoupure, false},
    {0, 51, 52, 52, ModEchelle, false},
    {1, 12, 13, 14, ModMarqueOrigine, false},  {1, 15, 16, 17, ModMarqueHampe, true},
    {1, 18, 19, 20, ModMarqueJouee, true},     {1, 21, 22, 23, ModMarqueInvisible, true},
    {1, 31, 32, 33, ModMarqueVerrouillee, true}, {1, 24, 25, 26, ModMarqueDecalages, false},
    {1, 34, 35, 36, ModMarqueDecalagesTab, false}, {1, 29, 30, 30, ModMarqueStyle, false},
    {2, 6, 7, 7, ModAppJeu, false},            {2, 8, 9, 9, ModAppAffichage, false},
    {2, 10, 11, 12, ModAppBarre, true},        {2, 13, 14, 15, ModAppLiaison, true},
    {2, 16, 17, 18, ModAppBarree, true},       {2, 19, 20, 21, ModAppHampesBas, true},
    {2, 22, 23, 24, ModAppCachees, true},
    {3, 6, 7, 7, ModLiaisonDebutDx, false},    {3, 8, 9, 9, ModLiaisonDebutDy, false},
    {3, 10, 11, 11, ModLiaisonFinDx, false},   {3, 12, 13, 13, ModLiaisonFinDy, false},
    {3, 14, 15, 15, ModLiaisonPosition, false}, {3, 16, 17, 17, ModLiaisonHauteur, false},
    {3, 18, 19, 19, ModLiaisonEpaisseur, false}, {3, 20, 21, 21, ModLiaisonCouleur, false},
    {3, 25, 26, 26, ModLiaisonStyle, false},   {3, 27, 28, 31, ModLiaisonType, true},
    {3, 32, 33, 33, ModLiaisonValeur, false},  {3, 35, 36, 36, ModLiaisonParametre, false},
    {4, 6, 7, 7, ModDelai, false},             {4, 8, 9, 9, ModVelocite, false},
    {4, 10, 11, 11, ModPression, false},
    {5, 10, 11, 14, FiltreDuree, false},       {5, 15, 16, 17, FiltreForme, false},
    {5, 19, 20, 20, FiltreCouleur, false},
    {7, 7, 8, 8, ModActionsStyle, false},      {8, 6, 7, 7, ModBlocsStyle, false},
    {9, 6, 7, 7, ModLigPosition, false},       {9, 8, 9, 9, ModLigDebut, false},
    {9, 10, 11, 11, ModLigFin, false},         {9, 12, 13, 13, ModLigEpaisseur, false},
    {9, 14, 15, 15, ModLigEcart, false},       {9, 16, 17, 18, ModLigOption1, true},
    {9, 19, 20, 21, ModLigOption2, true},
};

// Lone check boxes: one flag each.
struct Case {
  int16_t tab, item, flag;
};
// A click toggles these boxes through the loop in ClicOngletModification, except items 23 and 24
// of tab 3, which ClicSpecial handles first as an exclusive pair.
constexpr Case kCases[] = {
    {2, 25, ModAppSupprime},       {3, 22, ModLiaisonSupprime},     {3, 23, ModLiaisonPositif},
    {3, 24, ModLiaisonNegatif},    {3, 34, ModLiaisonRecalcule},    {5, 18, FiltreCoupure},
    {6, 6, RazDecalageTete},       {6, 7, RazPoints},               {7, 6, ModActionsRazDecalages},
    {7, 9, ModActionsSupprime},    {8, 8, ModBlocsSupprime},        {9, 22, ModLigRecalcule},
    {9, 23, ModLigSupprime},
};

// Accidental codes of radios 17 to 22.
constexpr uint8_t kCodesAlteration[6] = {2, 0, 1, 3, 4, 5};
// Used as an inclusive upper bound, so shape numbers run from 0 to 27.
constexpr int16_t kNbFormesTete = 27;

// Clamps before narrowing, so an excessive number stops at the limit instead of wrapping: 300 with
// limits -128 and 127 gives 127. Both limits must fit in 16 bits.
int16_t Borne(int32_t v, int32_t lo, int32_t hi) {
  return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Note value index 0 (whole) to 6 (64th) of a duration, the nearest one.
int16_t IndexDuree(int32_t ticks) {
  // The strict comparison below keeps the longer value on a tie: a dotted half is as far from the
  // whole as from the half and gives 0.
  int16_t best = 0;
  for (int16_t k = 0; k <= 6; k++) {
    const int32_t d = kTicksRonde >> k, b = kTicksRonde >> best;
    if ((ticks > d ? ticks - d : d - ticks) < (ticks > b ? ticks - b : b - ticks)) best = k;
  }
  return best;
}

// A missing control reads as 0, which callers then take as head shape 0 or as a whole note.
int32_t ValeurControle(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  if (GetDialogItemAsControl(d, item, &c) != noErr || c == nullptr) return 0;
  return GetControlValue(c);
}

// The "no" radio must be the item right after the "yes" one; callers pass only the "yes" number.
void Oui(DialogPtr d, int16_t yes, bool on) { SetRadioGroupe(d, yes, static_cast<int16_t>(yes + 1), on ? yes : static_cast<int16_t>(yes + 1)); }
// Looks at the "yes" radio alone, so a pair with neither radio on reads as no.
bool LitOui(DialogPtr d, int16_t yes) { return GetValItem(d, yes) == 1; }

// Rounded down: 8 gives 3 and 5 gives 2. Values of 1 or less give 0.
int32_t Log2(int32_t v) {
  int32_t n = 0;
  while (v > 1) {
    v >>= 1;
    n++;
  }
  return n;
}

// ---- Item drawing ----

void PeintCouleur(DialogPtr d, int16_t item, int16_t index) {
  RGBColor c{};
  GetPaletteColor(index, &c);
  DessineCaseChoix(d, item, &c);
}
// Drawing procedures receive only the dialog and the item, so they take the value to draw from the
// shared record at the moment they are called.
void DessineCouleurSymbole(DialogPtr d, int16_t item) { PeintCouleur(d, item, GetCouleurEvenement(R().modele)); }
void DessineCouleurFiltre(DialogPtr d, int16_t item) { PeintCouleur(d, item, R().couleurFiltre); }
void DessineCouleurLiaison(DialogPtr d, int16_t item) { PeintCouleur(d, item, R().objet.liaison.couleur); }

void Texte(DialogPtr d, int16_t item, const char* text) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  DessineTexteItem(&r, text, 0, true);
}
// Shows the number itself when the list has no text for the entry, so the box is not left blank.
void Entree(DialogPtr d, int16_t item, int16_t list, int32_t entry) {
  char t[64];
  const char* s = GetChaineListe(list, static_cast<int16_t>(entry));
  std::snprintf(t, sizeof t, "%s", s != nullptr && *s ? s : "");
  if (t[0] == 0) std::snprintf(t, sizeof t, "%d", static_cast<int>(entry));
  Texte(d, item, t);
}
// Stored origins start at 0 and list entries at 1, so origin 0 shows entry 1.
void DessineOrigine(DialogPtr d, int16_t item) { Entree(d, item, 1048, R().marque.Origin + 1); }
// The duration is stored as a power of two and shown by its exponent less one: 8 gives 3 - 1,
// entry 2. The click code goes back with 1 << (entry + 1).
void DessineAffichageAppog(DialogPtr d, int16_t item) {
  Entree(d, item, 1049, Log2(R().objet.GraceNoteStdDisplayDuration) - 1);
}
void DessineStyleLiaison(DialogPtr d, int16_t item) { Entree(d, item, 1088, R().objet.liaison.style + 1); }
// The offset of 2 puts a stored -1 on entry 1 and 0 on entry 2; the popup for items 9 and 11
// subtracts the same 2.
void DessineLigDebut(DialogPtr d, int16_t item) { Entree(d, item, 1090, R().objet.ligature.ligaturesDebut + 2); }
void DessineLigFin(DialogPtr d, int16_t item) { Entree(d, item, 1090, R().objet.ligature.ligaturesFin + 2); }

void Numero(DialogPtr d, int16_t item, int32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%d", static_cast<int>(v));
  Texte(d, item, t);
}
void DessineFormeSymbole(DialogPtr d, int16_t item) { Numero(d, item, R().modele.style); }
void DessineFormeFiltre(DialogPtr d, int16_t item) { Numero(d, item, R().formeFiltre); }

// The note value in the music font.
void Valeur(DialogPtr d, int16_t item, int32_t ticks) {
  // Ordered by the index IndexDuree returns, 0 to 6, so the two must change together.
  static const int16_t kGlyphes[7] = {'w', 'h', 'q', 'e', 'x', 'r', 198};
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  SetTextStyle(63574, 0, 18);
  MoveTo(static_cast<int16_t>(r.left + 6), static_cast<int16_t>(r.bottom - 4));
  IxelDrawChar(kGlyphes[IndexDuree(ticks)]);
  // Goes back to font 0 at size 12, so that text drawn afterwards does not come out in the music
  // font at size 18.
  TextFont(0);
  TextSize(12);
}
void DessineDureeCourte(DialogPtr d, int16_t item) { Valeur(d, item, R().dureeCourte); }
void DessineDureeLongue(DialogPtr d, int16_t item) { Valeur(d, item, R().dureeLongue); }

// ---- Showing and reading the tabs ----

void AfficheCases(DialogPtr d, int16_t tab) {
  for (const Ligne& l : kLignes)
    if (l.tab == tab) SetValItem(d, l.apply, R().applique[l.flag]);
  for (const Case& c : kCases)
    if (c.tab == tab) SetValItem(d, c.item, R().applique[c.flag]);
}
// Touches only the flags of the given tab; those of the other tabs keep what was read when they
// were left.
void LitCases(DialogPtr d, int16_t tab) {
  for (const Ligne& l : kLignes)
    if (l.tab == tab) R().applique[l.flag] = GetValItem(d, l.apply) == 1;
  for (const Case& c : kCases)
    if (c.tab == tab) R().applique[c.flag] = GetValItem(d, c.item) == 1;
}

void ActiveMarques(DialogPtr d) {
  // Depends on modeMarques and typeMarque in the record, not on the items, so callers must bring
  // the record up to date first.
  const ReglagesModificationSymboles& r = R();
  ActiveItem(d, 10, r.modeMarques != ModeMarquesAjoute);
  ActiveItemsSerie(d, r.modeMarques != ModeMarquesSupprime, 12, 37);
  // Must follow the call on items 12 to 37, which covers item 27 and would otherwise enable it for
  // marks without options.
  ActiveItem(d, 27, r.modeMarques != ModeMarquesSupprime && r.typeMarque > 0 && EstMarqueAvecOption(r.typeMarque));
}

void AfficheSymboles(DialogPtr d) {
  const ReglagesModificationSymboles& r = R();
  const EvenementRecord& m = r.modele;
  Oui(d, 7, (m.flags & EvtLigature) != 0);
  // Values other than 1 and 2 show as radio 12, which LitSymboles stores as 0.
  SetRadioGroupe(d, 10, 12, m.stemOverride == 1 ? 10 : (m.stemOverride == 2 ? 11 : 12));
  Oui(d, 14, (m.flags & 0x08) != 0);
  Oui(d, 44, r.silenceInvisible != 0);
  Oui(d, 47, (m.flags & EvtLiaisonInversee) != 0);
  // The radio comes from the code's position in kCodesAlteration: code 0 is at index 1 and selects
  // radio 18, code 3 is at index 3 and selects 20. Codes 6 and 7 are not in the table and show as
  // radio 17.
  int16_t choix = 17;
  for (int16_t k = 0; k < 6; k++)
    if (kCodesAlteration[k] == (m.notation & 7)) choix = static_cast<int16_t>(17 + k);
  SetRadioGroupe(d, 17, 22, choix);
  Oui(d, 38, (m.notation & 0x08) != 0);
  Oui(d, 41, (m.notation & 0x10) != 0);
  Oui(d, 54, (m.notation & 0x20) != 0);
  DefAfficheItem(d, 24, DessineCouleurSymbole);
  // The height is signed but kept in an unsigned byte; the cast turns 253 back into -3.
  SetValTexteItem(d, 26, static_cast<int8_t>(m.rest[ce::kHauteurHampe]));
  SetValTexteItem(d, 28, GetDecalageAlteration(m));
  SetValTexteItem(d, 30, r.decalageSilence);
  DefAfficheItem(d, 32, DessineFormeSymbole);
  CreateScrollBarInItem(d, 33, m.style, 0, kNbFormesTete);
  // The split duration: a note value picked from the default list.
  InitDefileurSymboles(d, 36, nullptr);
  SetSymboleDefileur(m.splitOffset);
  DefAfficheItem(d, 35, DessineDefileurNote);
  SetValTexteItem(d, 52, m.volume);
}
void LitSymboles(DialogPtr d) {
  ReglagesModificationSymboles& r = R();
  EvenementRecord& m = r.modele;
  m.flags = Bit(m.flags, EvtLigature, LitOui(d, 7));
  m.stemOverride = GetValItem(d, 10) == 1 ? 1 : (GetValItem(d, 11) == 1 ? 2 : 0);
  m.flags = Bit(m.flags, 0x08, LitOui(d, 14));
  r.silenceInvisible = LitOui(d, 44) ? 1 : 0;
  m.flags = Bit(m.flags, EvtLiaisonInversee, LitOui(d, 47));
  // Clears the three accidental bits before the chosen code is put in, and keeps the others: 0x0B
  // with radio 22 becomes 0x08, then 0x0D. The three calls after the loop then set or clear bits
  // 0x08, 0x10 and 0x20. With no radio on, the code is 0.
  uint8_t a = static_cast<uint8_t>(m.notation & ~7);
  for (int16_t k = 0; k < 6; k++)
    if (GetValItem(d, static_cast<int16_t>(17 + k)) == 1) a = static_cast<uint8_t>(a | kCodesAlteration[k]);
  a = Bit(a, 0x08, LitOui(d, 38));
  a = Bit(a, 0x10, LitOui(d, 41));
  a = Bit(a, 0x20, LitOui(d, 54));
  m.notation = static_cast<int8_t>(a);
  // A negative height is stored as its byte pattern, -3 as 253, the form AfficheSymboles expects.
  m.rest[ce::kHauteurHampe] = static_cast<uint8_t>(Borne(GetValTexteItem(d, 26), -128, 127));
  SetDecalageAlteration(m, static_cast<int8_t>(Borne(GetValTexteItem(d, 28), -128, 127)));
  r.decalageSilence = static_cast<int8_t>(Borne(GetValTexteItem(d, 30), -128, 127));
  m.style = static_cast<uint8_t>(Borne(ValeurControle(d, 33), 0, kNbFormesTete));
  m.splitOffset = GetSymboleDefileur();
  // The lower limit is 1, so a typed 0 is stored as 1.
  m.volume = static_cast<uint8_t>(Borne(GetValTexteItem(d, 52), 1, 255));
}

void AfficheMarques(DialogPtr d) {
  const ReglagesModificationSymboles& r = R();
  // Radios 6 to 8 stand for modes 0 to 2 in order; LitMarques relies on the same order.
  SetRadioGroupe(d, 6, 8, static_cast<int16_t>(6 + r.modeMarques));
  SetRadioGroupe(d, 9, 10, r.typeMarque == -1 ? 10 : 9);
  // A kind of -1 is carried by radio 10 alone, and the number field then shows 0.
  SetValTexteItem(d, 11, r.typeMarque > 0 ? r.typeMarque : 0);
  DefAfficheItem(d, 14, DessineOrigine);
  Oui(d, 16, r.marque.AlongStemDirection == 1);
  Oui(d, 19, r.marque.IsPlayed != 0);
  Oui(d, 22, r.marque.IsInvisible != 0);
  Oui(d, 32, r.marque.LockedPosition != 0);
  SetValTexteItem(d, 25, r.marque.XOffset);
  SetValTexteItem(d, 26, r.marque.YOffset);
  SetValTexteItem(d, 35, r.marque.XOffsetTablature);
  SetValTexteItem(d, 36, r.marque.YOffsetTablature);
  // Left blank here; SurvolOngletModification fills in the name of the typed kind at idle time.
  SetTexteItem(d, 28, "");
  ActiveMarques(d);
}
void LitMarques(DialogPtr d) {
  ReglagesModificationSymboles& r = R();
  // Read before the kind, because the choice of -1 below depends on the mode. With no radio on,
  // the mode keeps its value.
  for (int16_t k = 0; k < 3; k++)
    if (GetValItem(d, static_cast<int16_t>(6 + k)) == 1) r.modeMarques = k;
  const int16_t kind = GetValTexteItem(d, 11);
  // Radio 10 gives -1 unless the mode adds marks; in every other case the typed number is used,
  // with negative ones raised to 0.
  r.typeMarque = GetValItem(d, 10) == 1 && r.modeMarques != ModeMarquesAjoute ? -1 : Borne(kind, 0, 32767);
  // Origin is not read in this function: clicks on items 13 and 14 have already written it to the
  // record.
  r.marque.AlongStemDirection = LitOui(d, 16) ? 1 : 0;
  r.marque.IsPlayed = LitOui(d, 19) ? 1 : 0;
  r.marque.IsInvisible = LitOui(d, 22) ? 1 : 0;
  r.marque.LockedPosition = LitOui(d, 32) ? 1 : 0;
  r.marque.XOffset = static_cast<int8_t>(Borne(GetValTexteItem(d, 25), -128, 127));
  r.marque.YOffset = static_cast<int8_t>(Borne(GetValTexteItem(d, 26), -128, 127));
  r.marque.XOffsetTablature = static_cast<int8_t>(Borne(GetValTexteItem(d, 35), -128, 127));
  r.marque.YOffsetTablature = static_cast<int8_t>(Borne(GetValTexteItem(d, 36), -128, 127));
}

void AfficheAppogiatures(DialogPtr d) {
  const ObjetPortee& o = R().objet;
  SetValTexteItem(d, 7, o.GraceNoteStdPlayDuration);
  DefAfficheItem(d, 9, DessineAffichageAppog);
  Oui(d, 11, o.IsGraceNoteBeamHorizontal != 0);
  Oui(d, 14, o.IsGraceNoteSlur != 0);
  Oui(d, 17, o.IsGraceNoteCrossAlone != 0);
  Oui(d, 20, o.IsGraceNoteStemsDown != 0);
  Oui(d, 23, o.appogiaturesCachees != 0);
}
void LitAppogiatures(DialogPtr d) {
  ObjetPortee& o = R().objet;
  // Limited to 1 to 512. The display duration, item 9, is missing here because its popup writes to
  // the record directly.
  o.GraceNoteStdPlayDuration = Borne(GetValTexteItem(d, 7), 1, 512);
  o.IsGraceNoteBeamHorizontal = LitOui(d, 11);
  o.IsGraceNoteSlur = LitOui(d, 14);
  o.IsGraceNoteCrossAlone = LitOui(d, 17);
  o.IsGraceNoteStemsDown = LitOui(d, 20);
  o.appogiaturesCachees = LitOui(d, 23);
}

void AfficheLiaisons(DialogPtr d) {
  const BlocLiaison& b = R().objet.liaison;
  SetValTexteItem(d, 7, b.debutDx);
  SetValTexteItem(d, 9, b.debutDy);
  SetValTexteItem(d, 11, b.finDx);
  SetValTexteItem(d, 13, b.finDy);
  SetValTexteItem(d, 15, b.positionControle);
  SetValTexteItem(d, 17, b.hauteur);
  SetValTexteItem(d, 19, b.epaisseur);
  DefAfficheItem(d, 21, DessineCouleurLiaison);
  DefAfficheItem(d, 26, DessineStyleLiaison);
  // A link type outside 0 to 3 shows as the nearest end, so 7 selects radio 31.
  SetRadioGroupe(d, 28, 31, static_cast<int16_t>(28 + Borne(b.typeLien, 0, 3)));
  SetValTexteItem(d, 33, b.valeur);
  SetValTexteItem(d, 36, b.parametreCourbe);
}
void LitLiaisons(DialogPtr d) {
  // The colour and the style have no readable field; the clicks on items 21 and 26 store them.
  BlocLiaison& b = R().objet.liaison;
  b.debutDx = static_cast<int8_t>(Borne(GetValTexteItem(d, 7), -128, 127));
  b.debutDy = static_cast<int8_t>(Borne(GetValTexteItem(d, 9), -128, 127));
  b.finDx = static_cast<int8_t>(Borne(GetValTexteItem(d, 11), -128, 127));
  b.finDy = static_cast<int8_t>(Borne(GetValTexteItem(d, 13), -128, 127));
  b.positionControle = GetValTexteItem(d, 15);
  b.hauteur = GetValTexteItem(d, 17);
  b.epaisseur = static_cast<int8_t>(Borne(GetValTexteItem(d, 19), -128, 127));
  for (int16_t k = 0; k < 4; k++)
    if (GetValItem(d, static_cast<int16_t>(28 + k)) == 1) b.typeLien = k;
  b.valeur = GetValTexteItem(d, 33);
  b.parametreCourbe = GetValTexteItem(d, 36);
}

void AfficheJeu(DialogPtr d) {
  const EvenementRecord& m = R().modele;
  // The delay and the played length are floats shown as whole numbers, so a delay of 2.75 shows 2
  // and is read back as 2.0.
  SetValTexteItem(d, 7, static_cast<int32_t>(m.startDelay));
  SetValTexteItem(d, 9, m.velocity);
  SetValTexteItem(d, 11, static_cast<int32_t>(m.playedLength));
}
void LitJeu(DialogPtr d) {
  EvenementRecord& m = R().modele;
  m.startDelay = static_cast<float>(GetValTexteItem(d, 7));
  // Kept within the MIDI velocity range.
  m.velocity = static_cast<uint8_t>(Borne(GetValTexteItem(d, 9), 0, 127));
  m.playedLength = static_cast<float>(GetValTexteItem(d, 11));
}

void AfficheFiltre(DialogPtr d) {
  const ReglagesModificationSymboles& r = R();
  SetRadioGroupe(d, 6, 8, static_cast<int16_t>(6 + r.filtre));
  SetTexteItem(d, 9, r.texteHauteurs);
  DefAfficheItem(d, 11, DessineDureeCourte);
  DefAfficheItem(d, 13, DessineDureeLongue);
  // The scroll bars hold note value indexes, not ticks. A stored duration between two note values
  // takes the position of the nearer one.
  CreateScrollBarInItem(d, 12, IndexDuree(r.dureeCourte), 0, 6);
  CreateScrollBarInItem(d, 14, IndexDuree(r.dureeLongue), 0, 6);
  DefAfficheItem(d, 16, DessineFormeFiltre);
  CreateScrollBarInItem(d, 17, r.formeFiltre, 0, kNbFormesTete);
  DefAfficheItem(d, 20, DessineCouleurFiltre);
}
void LitFiltre(DialogPtr d) {
  ReglagesModificationSymboles& r = R();
  for (int16_t k = 0; k < 3; k++)
    if (GetValItem(d, static_cast<int16_t>(6 + k)) == 1) r.filtre = k;
  GetTexteItem(d, 9, r.texteHauteurs, sizeof r.texteHauteurs);
  // Turns the scroll position back into ticks: position 2 is a quarter of a whole note. The clamp
  // keeps the shift between 0 and 6.
  r.dureeCourte = kTicksRonde >> Borne(ValeurControle(d, 12), 0, 6);
  r.dureeLongue = kTicksRonde >> Borne(ValeurControle(d, 14), 0, 6);
  r.formeFiltre = static_cast<uint8_t>(Borne(ValeurControle(d, 17), 0, kNbFormesTete));
}

void AfficheLigatures(DialogPtr d) {
  const BlocLigature& b = R().objet.ligature;
  SetValTexteItem(d, 7, b.positionCoupure);
  DefAfficheItem(d, 9, DessineLigDebut);
  DefAfficheItem(d, 11, DessineLigFin);
  SetValTexteItem(d, 13, b.BeamThickness);
  SetValTexteItem(d, 15, b.BeamGap);
  Oui(d, 17, b.decale != 0);
  Oui(d, 20, b.coupureTriolet != 0);
}
void LitLigatures(DialogPtr d) {
  // The start and end beam choices are not read here; the popups of items 9 and 11 write them to
  // the record.
  BlocLigature& b = R().objet.ligature;
  b.positionCoupure = GetValTexteItem(d, 7);
  b.BeamThickness = GetValTexteItem(d, 13);
  b.BeamGap = GetValTexteItem(d, 15);
  b.decale = LitOui(d, 17);
  b.coupureTriolet = LitOui(d, 20);
}

// ---- Item hits ----

const Ligne* LigneDe(int16_t tab, int16_t item) {
  // Matches value items only. Apply boxes lie outside their own run, so they give null and the
  // caller can toggle them instead.
  for (const Ligne& l : kLignes)
    if (l.tab == tab && item >= l.first && item <= l.last) return &l;
  return nullptr;
}

// Shift opens the short palette. Callers copy the value into the record only when the result is
// true.
bool Couleur(int16_t* value) {
  const int16_t mode = IsShiftDown() ? kGrillePaletteCourte : kGrillePalette;
  return PopupGrilleChoix(mode, value);
}

bool Style(StyleTexte* style) { return ImportTextFileDialog("", style, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, "ffffff"); }

void Popup(DialogPtr d, int16_t item, int16_t list, int16_t current, int16_t* out, int16_t offset) {
  // A result of 0 or less leaves *out unchanged. Otherwise the offset turns the list entry into
  // the stored value: entry 3 with offset 1 stores 2.
  const int16_t c = PopupListeChaines(list, current);
  if (c > 0) *out = static_cast<int16_t>(c - offset);
  RedessineItem(d, item);
}

// Items with an action of their own; false when the item is a plain value or box.
bool ClicSpecial(DialogPtr d, int16_t tab, int16_t item, Point where) {
  // After false, ClicOngletModification goes on to the tables and turns on the apply box of a
  // value item. A branch returning true ends the click there, so it must set any box itself, as
  // items 24 and 50 do once a choice is confirmed.
  ReglagesModificationSymboles& r = R();
  if (tab == OngletModifSymboles) {
    if (item == 24) {
      int16_t c = GetCouleurEvenement(r.modele);
      if (Couleur(&c)) {
        SetCouleurEvenement(r.modele, c);
        SetValItem(d, 23, 1);
      }
      RedessineItem(d, 24);
      return true;
    }
    if (item == 50) {
      // The tuplet fields start from the model event, then the three values kept in the settings
      // replace theirs, so reopening the dialog shows the last choice. Only those three are copied
      // back.
      ChampsNolet t{};
      LitChampsNolet(r.modele, &t);
      t.flags = r.noletDrapeaux;
      t.TupletSymbolVerticalSize = static_cast<int8_t>(r.noletHauteur);
      t.TupletSymbolCurveTension = static_cast<int8_t>(r.noletTension);
      if (DialogueNolet(&t, false)) {
        r.noletDrapeaux = t.flags;
        r.noletHauteur = static_cast<uint8_t>(t.TupletSymbolVerticalSize);
        r.noletTension = static_cast<uint8_t>(t.TupletSymbolCurveTension);
        SetValItem(d, 49, 1);
      }
      // Also true after a cancel, so that box 49 is not turned on without a choice.
      return true;
    }
    // The two scroll bars follow the click (arrows, track, thumb) before their value is read.
    if (item == 33) {
      TraiteClicControle(d, item, where);
      // Stored before item 32 is redrawn, since its drawing procedure reads the style from the
      // record.
      r.modele.style = static_cast<uint8_t>(Borne(ValeurControle(d, 33), 0, kNbFormesTete));
      RedessineItem(d, 32);
    } else if (item == 36) {
      TraiteClicControle(d, item, where);
      r.modele.splitOffset = GetSymboleDefileur();
      RedessineItem(d, 35);
    }
    return false;
  }
  if (tab == OngletModifMarques) {
    if (item >= 6 && item <= 8) {
      SetRadioGroupe(d, 6, 8, item);
      r.modeMarques = static_cast<int16_t>(item - 6);
      // Adding needs a definite kind, so the radio leaves item 10, which ActiveMarques then
      // disables.
      if (r.modeMarques == ModeMarquesAjoute) SetRadioGroupe(d, 9, 10, 9);
      ActiveMarques(d);
      return true;
    }
    if (item == 9 || item == 10 || item == 11) {
      // A hit on the number field, item 11, selects radio 9, the choice that uses the number.
      SetRadioGroupe(d, 9, 10, item == 10 ? 10 : 9);
      // Refreshes typeMarque first, because ActiveMarques uses it to decide whether item 27 is
      // enabled.
      LitMarques(d);
      ActiveMarques(d);
      return true;
    }
    if (item == 13) {
      // Steps through 0 to 16, then 128 to 255, and back to 0: 16 jumps to 128, and 255 + 1 wraps
      // to 0 in the byte cast.
      r.marque.Origin = static_cast<uint8_t>(r.marque.Origin == 16 ? 128 : r.marque.Origin + 1);
      RedessineItem(d, 14);
    } else if (item == 14) {
      // A 16-bit copy is needed because Popup writes an int16_t while the origin is kept as a
      // byte.
      int16_t o = r.marque.Origin;
      Popup(d, 14, 1048, static_cast<int16_t>(o + 1), &o, 1);
      r.marque.Origin = static_cast<uint8_t>(o);
    } else if (item == 30) {
      if (Style(&r.styleMarques)) SetValItem(d, 29, 1);
      return true;
    } else if (item == 27) {
      return true;  // the option dialog and the text mark editor are not reachable yet
    }
    return false;
  }
  if (tab == OngletModifAppogiatures && item == 9) {
    int16_t n = static_cast<int16_t>(Log2(r.objet.GraceNoteStdDisplayDuration) - 1);
    int16_t c = n;
    Popup(d, 9, 1049, n, &c, 0);
    // Entries 0 to 6 give 2 to 128, which fit the byte. Choosing the entry already shown changes
    // nothing, so a stored 5, shown as entry 1, is not rounded to 4.
    if (c != n && c >= 0 && c < 7) r.objet.GraceNoteStdDisplayDuration = static_cast<uint8_t>(1 << (c + 1));
    RedessineItem(d, 9);
    return false;
  }
  if (tab == OngletModifLiaisons) {
    if (item == 21) {
      int16_t c = r.objet.liaison.couleur;
      if (PopupGrilleChoix(kGrillePalette, &c)) r.objet.liaison.couleur = c;
      RedessineItem(d, 21);
    } else if (item == 26) {
      int16_t s = static_cast<int16_t>(r.objet.liaison.style);
      Popup(d, 26, 1088, static_cast<int16_t>(s + 1), &s, 1);
      r.objet.liaison.style = s;
    } else if (item == 23 || item == 24) {
      const bool on = InverseValItem(d, item) == 1;
      // Turning one of the pair on turns the other off; both may be off. Returning true prevents
      // the kCases loop from toggling the box a second time.
      if (on) SetValItem(d, item == 23 ? 24 : 23, 0);
      return true;
    }
    return false;
  }
  if (tab == OngletModifFiltre) {
    if (item >= 6 && item <= 9) {
      // A hit on the pitch text, item 9, selects radio 7.
      SetRadioGroupe(d, 6, 8, item == 9 ? 7 : item);
      return true;
    }
    if (item == 12 || item == 14 || item == 17) {
      // The tab's scroll bars follow the click before the filter reads them.
      TraiteClicControle(d, item, where);
      // Reads the whole tab back, so the drawing procedures below find the new durations and shape
      // in the record.
      LitFiltre(d);
      // Each bar redraws the item just before it: 12 redraws 11, 14 redraws 13 and 17 redraws 16.
      RedessineItem(d, item == 17 ? 16 : static_cast<int16_t>(item - 1));
    } else if (item == 20) {
      int16_t c = r.couleurFiltre;
      if (Couleur(&c)) r.couleurFiltre = c;
      RedessineItem(d, 20);
    }
    return false;
  }
  if ((tab == OngletModifActions && item == 8) || (tab == OngletModifBlocs && item == 7)) {
    StyleTexte* s = tab == OngletModifActions ? &r.styleActions : &r.styleBlocs;
    // In both tabs the apply box is the item before the style button, hence item - 1; a cancelled
    // dialog leaves it alone.
    if (Style(s)) SetValItem(d, static_cast<int16_t>(item - 1), 1);
    return true;
  }
  if (tab == OngletModifLigatures && (item == 9 || item == 11)) {
    // A reference to whichever end was clicked, so one path serves both. Entry 1 of the popup
    // stores -1 and entry 2 stores 0.
    int16_t& v = item == 9 ? r.objet.ligature.ligaturesDebut : r.objet.ligature.ligaturesFin;
    int16_t x = v;
    Popup(d, item, 1090, static_cast<int16_t>(v + 2), &x, 2);
    v = x;
  }
  return false;
}

}  // namespace

void AfficheOngletModification(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  DialogPtr d = ctx->dialog;
  // Done for every tab; tabs made only of boxes and a style button need nothing more and fall to
  // the default case.
  AfficheCases(d, tab);
  switch (tab) {
    case OngletModifSymboles: AfficheSymboles(d); break;
    case OngletModifMarques: AfficheMarques(d); break;
    case OngletModifAppogiatures: AfficheAppogiatures(d); break;
    case OngletModifLiaisons: AfficheLiaisons(d); break;
    case OngletModifJeu: AfficheJeu(d); break;
    case OngletModifFiltre: AfficheFiltre(d); break;
    case OngletModifRaz: SetValTexteItem(d, 8, R().transposition); break;
    case OngletModifLigatures: AfficheLigatures(d); break;
    default: break;
  }
}

bool LitOngletModification(ContexteOnglets* ctx, int16_t tab, bool accept) {
  DialogPtr d = ctx->dialog;
  // The values are stored whether or not accept is set, and even when false is returned below;
  // false only keeps the tab open.
  LitCases(d, tab);
  switch (tab) {
    case OngletModifSymboles: LitSymboles(d); break;
    case OngletModifMarques: LitMarques(d); break;
    case OngletModifAppogiatures: LitAppogiatures(d); break;
    case OngletModifLiaisons: LitLiaisons(d); break;
    case OngletModifJeu: LitJeu(d); break;
    case OngletModifFiltre: {
      LitFiltre(d);
      // Filled only to find out whether the pitch text can be read; its content is dropped.
      uint8_t table[128];
      // An unreadable pitch text keeps the tab open, as the colour rules do.
      if (accept && R().filtre == FiltreHauteurs && !TableHauteursFiltre(R().texteHauteurs, table)) {
        Avertissement(&d->window, 0, "Illegal data");
        SelectTexteItem(d, 9);
        return false;
      }
      break;
    }
    // Limited to 127 semitone steps either way.
    case OngletModifRaz: R().transposition = Borne(GetValTexteItem(d, 8), -127, 127); break;
    case OngletModifLigatures: LitLigatures(d); break;
    default: break;
  }
  return true;
}

// Least form: the mark kinds of tab 1 are typed as a number (the `CreePaletteMarques` list is not
//   offered, so the idle name follows the typed kind), the knobs are number fields, the head
//   shapes show their number; the marks' options (27) and the text mark
//   editor do nothing yet.
void ClicOngletModification(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where) {
  DialogPtr d = ctx->dialog;
  // Comes first, because some of these items are also in the tables and would otherwise be handled
  // twice.
  if (ClicSpecial(d, tab, item, where)) return;
  if (const Ligne* l = LigneDe(tab, item)) {
    if (l->radios) SetRadioGroupe(d, l->first, l->last, item);
    // Turned on, never toggled: choosing a value asks for the change, and a second click on a
    // value must not cancel it. Only a click on the box itself, below, turns it off.
    SetValItem(d, l->apply, 1);
    return;
  }
  for (const Ligne& l : kLignes)
    if (l.tab == tab && l.apply == item) {
      InverseValItem(d, item);
      return;
    }
  for (const Case& c : kCases)
    if (c.tab == tab && c.item == item) {
      InverseValItem(d, item);
      return;
    }
}

void SurvolOngletModification(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  if (tab != OngletModifMarques) return;
  DialogPtr d = ctx->dialog;
  // Read from the field rather than the record, which takes the typed kind only on certain clicks
  // or when the tab is left.
  const int16_t kind = GetValTexteItem(d, 11);
  char nom[256] = "";
  // The list is one entry ahead of the kinds: kind 5 shows entry 6. Zero and negative kinds leave
  // the name empty.
  if (kind > 0) std::snprintf(nom, sizeof nom, "%s", GetChaineListe(1003, static_cast<int16_t>(kind + 1)));
  char shown[256] = "";
  GetTexteItem(d, 28, shown, sizeof shown);
  // Written only when the name differs, so repeated idle calls do not keep resetting the same
  // text.
  if (std::strcmp(nom, shown) != 0) SetTexteItem(d, 28, nom);
}

bool TousOngletsActifs(ContexteOnglets*, int16_t) { return true; }

bool DialogueModificationSymboles(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  // Must precede the dialog, whose first tab is filled from the record.
  RazReglagesModification();
  RappelsOnglets rappels{};
  rappels.affiche = AfficheOngletModification;
  rappels.quitte = LitOngletModification;
  rappels.item = ClicOngletModification;
  rappels.idle = SurvolOngletModification;
  rappels.filtre = TousOngletsActifs;
  ReglagesModificationSymboles& r = R();
  // The record also lends the dialog its last tab and its bounds, by pointer. A cancel returns
  // before the apply call, so the document is left as it was.
  if (!DialogueOngletsFront(kDialogueModification, kOngletsModification, 0, &r.dernierOnglet, rappels, false,
                            &r.bornes))
    return false;
  return AppliqueModificationSymboles(doc);
}
