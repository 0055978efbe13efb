/*
 * Colours the selected notes, rests, ties, texts, graphics and dynamics from one dialog, and
 * stores its table of pitch rules in a file. The settings live in gEtat: swatch clicks write to it
 * at once, while check boxes and typed texts reach it through LitItemsCouleurs, which therefore
 * runs before applying or saving. Applique then recolours by kind, passing the Colore callbacks to
 * ForEachSelectedSymbol for whatever hangs on an event. All applications of one opening share a
 * single undo step, which lets Cancel take them back together.
 */
#include "app/shell/DialogueCouleurs.h"

#include <cstdio>
#include <cstring>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/editing/ParcoursSelection.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/selection/TextesPressePapiers.h"
#include "engine/chords/SelectionObjets.h"
#include "engine/score/Document.h"
#include "toolkit/core/IxelPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Positions matter here: a swatch follows its check box or rule text by one, and the code computes
// one from the other.
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kAppliquer = 3,
  kSilences = 4,      // 4 to 14 even: check boxes, each with its swatch after it
  kNuances = 14,
  kNotes = 16,
  kUneCouleur = 17,
  kParRegles = 18,
  kCaseNotes = 19,
  kSauveRegles = 20,
  kChargeRegles = 21,
  kEffaceRegles = 22,
  kPremiereRegle = 23,  // text 23 + 2k, swatch 24 + 2k
  kDerniereCase = 46,
  kCadreRegles = 47,
};
constexpr int16_t kDialogue = 1016;
constexpr int16_t kNomAnnulation = 72;
constexpr int16_t kMessageDonneesIllegales = 73;
constexpr uint32_t kAnnulNotes = 512;
constexpr OSType kTypeRegles = FourCC("COLO");

struct EtatCouleurs {
  ReglagesCouleurs reglages;
};
// Outlives the dialog, so the next opening starts from the last settings until a state reset
// restores the defaults.
EtatCouleurs gEtat;
void ResetEtatCouleurs() { gEtat = EtatCouleurs{}; }
[[maybe_unused]] const bool kEtatCouleursReset = RegisterStateReset(StateLayer::kUpper, ResetEtatCouleurs);

ReglagesCouleurs& R() { return gEtat.reglages; }

// The colour of a swatch item, null for other items.
int16_t* CouleurItem(int16_t item) {
  ReglagesCouleurs& r = R();
  switch (item) {
    case 5: return &r.couleurSilences;
    case 7: return &r.couleurTextes;
    case 9: return &r.couleurDiagrammes;
    case 11: return &r.couleurGraphiques;
    case 13: return &r.couleurLiaisons;
    case 15: return &r.couleurNuances;
    case kCaseNotes: return &r.couleurNotes;
    default: break;
  }
  // Rule swatches are the even items 24 to 46: item 24 gives rule 0 and item 46 gives (46 - 23 -
  // 1) / 2 = 11. The text items between them leave a remainder of 0 and return null.
  if (item >= kPremiereRegle + 1 && item <= kDerniereCase && (item - kPremiereRegle) % 2 == 1)
    return &r.regles[(item - kPremiereRegle - 1) / 2].couleur;
  return nullptr;
}

// The drawing procedure of every swatch; it reads the colour from the settings, so a changed
// colour shows only after the item is redrawn.
void DessineCaseCouleur(DialogPtr d, int16_t item) {
  if (const int16_t* c = CouleurItem(item)) DessineCadreItem(d, item, *c);
}

// The frame's look follows the "by rules" button, so whoever changes that radio group must redraw
// kCadreRegles as well.
void DessineCadreRegles(DialogPtr d, int16_t item) {
  if (GetValItem(d, kParRegles) == 1) DessineCadreReliefItem(d, item);
  else DessineCadreGrisItem(d, item);
}

void RemplitRegles(DialogPtr d) {
  for (int16_t k = 0; k < kNbReglesCouleur; ++k) {
    // The text is copied into its item, while the swatch only needs redrawing because it looks up
    // its colour itself.
    SetTexteItem(d, static_cast<int16_t>(kPremiereRegle + 2 * k), R().regles[k].texte);
    DessineItemDialogue(d, static_cast<int16_t>(kPremiereRegle + 2 * k + 1));
  }
}

void ChoisitRegles(DialogPtr d) {
  // Working on the rules implies wanting them: notes are ticked and the radio group moves from the
  // single colour to the rules.
  SetValItem(d, kNotes, 1);
  SetRadioGroupe(d, kUneCouleur, kParRegles, kParRegles);
  DessineItemDialogue(d, kCadreRegles);
}

// Whether a union of the selection's objects of a kind found any (an empty box is left > right).
bool AvecObjets(void (*unionSelection)(PartitionHandle, LongRect*), PartitionHandle score) {
  // The box starts empty, with left 1 beyond right 0. If the union leaves it so, nothing was
  // found.
  LongRect r{};
  r.left = 1;
  r.right = 0;
  unionSelection(score, &r);
  return r.left <= r.right;
}

// The name in the current folder; false when it does not fit.
bool CheminDansDossierCourant(const char* name, char* chemin, size_t taille) {
  char dossier[1024];
  return GetCurrentFolderPath(dossier) != 0 && JoinPath(chemin, taille, dossier, name);
}

// The propose-a-name, ask and write of item 20; the current folder is kept.
void SauveRegles(DialogPtr d) {
  char nom[1024];
  NomFichierNumerote("colors.cfg", nom, sizeof nom);
  // PushPath and PopPath must stay paired under the same name, so there is no early return between
  // them.
  PushPath("ReglesCouleurs");
  if (AskSaveFileName(nom, sizeof nom, kTypeRegles)) {
    ChangeExtension(nom, "cfg");
    // Rule texts still being typed exist only in the items; without this the file would hold the
    // older settings.
    LitItemsCouleurs(d);
    if (!NomFichierReglesAcceptable(nom) || !EcritFichierReglesCouleurs(nom)) AvertissementStr(3);
  }
  PopPath("ReglesCouleurs");
}

void ChargeRegles(DialogPtr d) {
  char nom[1024] = "";
  PushPath("ReglesCouleurs");
  bool lu = false;
  if (AskOpenFileName(nom, sizeof nom, "cfg", nullptr, kTypeRegles)) {
    // A failed read leaves the stored rules as they were, because the parser copies its result
    // only at the end.
    lu = NomFichierReglesAcceptable(nom) && LitFichierReglesCouleurs(nom);
    RemplitRegles(d);
  }
  PopPath("ReglesCouleurs");
  // The note colouring switches to the rules only after a successful load; a cancelled or failed
  // one leaves the buttons alone.
  if (lu) ChoisitRegles(d);
}

// Steps 1 to 7 of an application; false when a rule could not be read (its item selected).
bool Applique(DocumentPartition* doc, DialogPtr d, bool* applique) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  // Without a score there is nothing to do, and true lets OK close the dialog.
  if (score == nullptr) return true;
  // Only the first application records an undo step. Later ones add to it, so one UndoLastStep on
  // Cancel goes back to the state before the dialog.
  if (!*applique) RememberUndoStep(doc, kAnnulNotes, kNomAnnulation, 1);
  *applique = true;
  LitItemsCouleurs(d);
  ReglagesCouleurs& r = R();
  // A ticked box is not enough: each kind is coloured only if the selection holds some of it.
  if (r.textes && SelectionContientTextes(score)) ChangeCouleurTextesSelection(score, r.couleurTextes);
  if (r.graphiques && AvecObjets(UnionSelectionGraphiques, score)) SetCouleurGraphiquesSelection(score, r.couleurGraphiques);
  if (r.nuances && NuancesSelectionnees(score)) SetCouleurNuancesSelection(score, r.couleurNuances);
  const bool symboles = SelectionNonVide(score);
  bool ok = true;
  if (symboles) {
    if (r.silences) ForEachSelectedSymbol(score, ColoreSilence, nullptr, &r.couleurSilences, 0, nullptr);
    if (r.liaisons) ForEachSelectedSymbol(score, ColoreLiaisonSymbole, nullptr, &r.couleurLiaisons, 0, nullptr);
    if (r.notes && !r.parRegles) ForEachSelectedSymbol(score, ColoreNote, nullptr, &r.couleurNotes, 0, nullptr);
    if (r.notes && r.parRegles) {
      // Rules run in table order over the same notes, so the last match wins: if rules 1 and 2
      // both contain pitch 60, that note ends with the colour of rule 2.
      for (int16_t k = 0; k < kNbReglesCouleur && ok; ++k) {
        if (r.regles[k].texte[0] == 0) continue;
        uint8_t hauteurs[128];
        // An unreadable rule stops the run with its text selected for correction. Rules before it,
        // and the kinds coloured above, stay applied.
        if (!ParseEnsembleHauteurs(r.regles[k].texte, hauteurs)) {
          Avertissement(d, 0, GetChaineMessage(kMessageDonneesIllegales));
          SelectTexteItem(d, static_cast<int16_t>(kPremiereRegle + 2 * k));
          ok = false;
          break;
        }
        RegleAppliquee regle{r.regles[k].couleur, hauteurs};
        ForEachSelectedSymbol(score, ColoreNoteSelonRegle, nullptr, &regle, 0, nullptr);
      }
    }
  }
  // Reached after a failed rule too, so that the part already applied becomes visible.
  ActiveDocument(doc, nullptr);
  RedessinePartition(doc, 15);
  return ok;
}

using acces_evenements::Evts;
using acces_evenements::Nb;

bool Valide(PorteeHandle staff, int32_t n) { return staff != nullptr && n >= 0 && n < Nb(staff); }
// The sign of pitch separates the two kinds of event: zero and above is a note, below zero a rest.
bool EstNote(PorteeHandle staff, int32_t n) { return Valide(staff, n) && Evts(staff)[n].pitch >= 0; }
bool EstSilence(PorteeHandle staff, int32_t n) { return Valide(staff, n) && Evts(staff)[n].pitch < 0; }

// Returns 1 and sets flag only for a real change; an event that already has the colour is reported
// as untouched. The caller has validated n.
int32_t Colore(PorteeHandle staff, int32_t n, int16_t couleur, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (GetCouleurEvenement(Evts(staff)[n]) == couleur) return 0;
  SetCouleurEvenement(Evts(staff)[n], couleur);
  if (flag != nullptr) *flag = 1;
  return 1;
}

// High byte first, whatever the machine's byte order: 0x0102 is written as 01 02.
void Ecrit16(std::string* s, uint16_t v) {
  s->push_back(static_cast<char>(v >> 8));
  s->push_back(static_cast<char>(v & 0xFF));
}

}  // namespace

ReglagesCouleurs& GetReglagesCouleurs() { return R(); }

// A callback for ForEachSelectedSymbol: colour must point to an int16_t, and rests are passed over
// with 0.
int32_t ColoreNote(PorteeHandle staff, int32_t n, void* colour, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (!EstNote(staff, n) || colour == nullptr) return 0;
  return Colore(staff, n, *static_cast<int16_t*>(colour), flag);
}

int32_t ColoreSilence(PorteeHandle staff, int32_t n, void* colour, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (!EstSilence(staff, n) || colour == nullptr) return 0;
  return Colore(staff, n, *static_cast<int16_t*>(colour), flag);
}

int32_t ColoreNoteSelonRegle(PorteeHandle staff, int32_t n, void* rule, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  const RegleAppliquee* r = static_cast<const RegleAppliquee*>(rule);
  // EstNote must come first: a rest's negative pitch would index before the start of the 128-entry
  // table. A zero entry means the rule doesn't concern this pitch.
  if (!EstNote(staff, n) || r == nullptr || r->hauteurs[Evts(staff)[n].pitch] == 0) return 0;
  return Colore(staff, n, r->couleur, flag);
}

int32_t ColoreLiaisonSymbole(PorteeHandle staff, int32_t n, void* colour, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (!Valide(staff, n) || colour == nullptr) return 0;
  // The colour belongs to the tie object in the event's slot and not to the event. Events without
  // a slot, or whose object starts no tie, are skipped.
  const int16_t slot = Evts(staff)[n].objectSlot;
  PorteeHandle partenaire = nullptr;
  if (slot < 0 || GetLiaisonDebutObjet(staff, slot, &partenaire, 0) == 0) return 0;
  ObjetPortee* o = GetSlotPortee(staff, slot);
  if (o == nullptr) return 0;
  // Unlike Colore, this doesn't compare first, so a tie that already has the colour still counts
  // as changed.
  o->liaison.couleur = *static_cast<int16_t*>(colour);
  if (flag != nullptr) *flag = 1;
  return 1;
}

void LitItemsCouleurs(DialogPtr d) {
  ReglagesCouleurs& r = R();
  r.silences = GetValItem(d, kSilences) == 1;
  r.textes = GetValItem(d, 6) == 1;
  r.diagrammes = GetValItem(d, 8) == 1;
  r.graphiques = GetValItem(d, 10) == 1;
  r.liaisons = GetValItem(d, 12) == 1;
  r.nuances = GetValItem(d, kNuances) == 1;
  r.notes = GetValItem(d, kNotes) == 1;
  // Anything but the single-colour button being on counts as "by rules".
  r.parRegles = GetValItem(d, kUneCouleur) != 1;
  for (int16_t k = 0; k < kNbReglesCouleur; ++k) {
    char texte[256] = "";
    GetTexteItem(d, static_cast<int16_t>(kPremiereRegle + 2 * k), texte, sizeof texte);
    // A longer text is cut to the rule's field here, so the fixed-size copy below always carries a
    // terminator.
    texte[sizeof r.regles[k].texte - 1] = 0;
    std::memcpy(r.regles[k].texte, texte, sizeof r.regles[k].texte);
  }
}

bool DialogueCouleurs(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kAnnuler);
  ReglagesCouleurs& r = R();
  // Dynamics are ticked at each opening, whatever the last choice; the other boxes come back as
  // they were left.
  r.nuances = true;
  const bool symboles = SelectionNonVide(score);
  // Boxes are enabled only for kinds present in the selection. Rests, ties and notes share one
  // test, as all three are reached through selected symbols.
  ActiveItem(d, kSilences, symboles);
  ActiveItem(d, 12, symboles);
  ActiveItem(d, kNotes, symboles);
  ActiveItem(d, 6, SelectionContientTextes(score));
  ActiveItem(d, 8, AvecObjets(UnionSelectionDiagrammes, score));
  ActiveItem(d, 10, AvecObjets(UnionSelectionGraphiques, score));
  ActiveItem(d, kNuances, AvecObjets(RectNuancesSelectionnees, score));
  SetValItem(d, kSilences, r.silences);
  SetValItem(d, 6, r.textes);
  SetValItem(d, 8, r.diagrammes);
  SetValItem(d, 10, r.graphiques);
  SetValItem(d, 12, r.liaisons);
  SetValItem(d, kNuances, 1);
  SetValItem(d, kNotes, r.notes);
  SetRadioGroupe(d, kUneCouleur, kParRegles, r.parRegles ? kParRegles : kUneCouleur);
  for (int16_t i = 5; i <= 15; i += 2) DefAfficheItem(d, i, DessineCaseCouleur);
  DefAfficheItem(d, kCaseNotes, DessineCaseCouleur);
  for (int16_t i = kPremiereRegle + 1; i <= kDerniereCase; i += 2) DefAfficheItem(d, i, DessineCaseCouleur);
  DefAfficheItem(d, kCadreRegles, DessineCadreRegles);
  RemplitRegles(d);
  // Set by the first application; it decides whether Cancel has something to undo.
  bool applique = false;
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kAnnuler) break;
    if (item == kOK || item == kAppliquer) {
      // OK closes only if every rule could be read; otherwise the dialog stays open for a
      // correction.
      if (Applique(doc, d, &applique) && item == kOK) break;
      continue;
    }
    if (item >= 5 && item <= 15 && item % 2 == 1) {
      if (PopupGrilleChoix(kGrillePalette, CouleurItem(item))) DessineItemDialogue(d, item);
      // Clicking a swatch also ticks the box just before it, for example item 7 ticks item 6, even
      // if the palette returns without a choice.
      SetValItem(d, static_cast<int16_t>(item - 1), 1);
    } else if (item == kCaseNotes) {
      // Holding Shift opens the short palette, for the single note colour only.
      if (PopupGrilleChoix(IsShiftDown() ? kGrillePaletteCourte : kGrillePalette, CouleurItem(item)))
        DessineItemDialogue(d, item);
      SetRadioGroupe(d, kUneCouleur, kParRegles, kUneCouleur);
      DessineItemDialogue(d, kCadreRegles);
    } else if (item >= kPremiereRegle && item <= kDerniereCase) {
      // A click in a rule's text or swatch switches to the rules first; only the swatch, at an odd
      // distance from item 23, opens the palette.
      ChoisitRegles(d);
      if ((item - kPremiereRegle) % 2 == 1 && PopupGrilleChoix(kGrillePalette, CouleurItem(item)))
        DessineItemDialogue(d, item);
    } else if (item == kUneCouleur || item == kParRegles) {
      SetRadioGroupe(d, kUneCouleur, kParRegles, item);
      DessineItemDialogue(d, kCadreRegles);
    } else if (item == kSauveRegles) {
      SauveRegles(d);
    } else if (item == kChargeRegles) {
      ChargeRegles(d);
    } else if (item == kEffaceRegles) {
      for (RegleCouleur& regle : r.regles) regle = RegleCouleur{};
      RemplitRegles(d);
      ChoisitRegles(d);
    } else {
      // The items left over are the check boxes, which simply toggle.
      InverseValItem(d, item);
    }
  }
  const bool ok = item == kOK;
  // Also covers an OK that failed on a rule and was then followed by Cancel, since that attempt
  // had already coloured something.
  if (!ok && applique) {
    UndoLastStep(doc, 0);
    ActiveDocument(doc, nullptr);
    RedessinePartition(doc, 15);
  }
  FermeDialog(d);
  return ok;
}

std::string OctetsReglesCouleurs(const RegleCouleur rules[kNbReglesCouleur]) {
  std::string s;
  // The layout is a 16-bit version, then for each rule a length, the text without terminator and a
  // 16-bit colour. A rule "C" with colour 5 gives 01 43 00 05.
  Ecrit16(&s, kVersionReglesCouleur);
  for (int32_t k = 0; k < kNbReglesCouleur; ++k) {
    const size_t n = strnlen(rules[k].texte, sizeof rules[k].texte - 1);
    // A length byte of 255 announces a 16-bit length after it, so 254 is the longest text with a
    // one-byte length; a length of 300 would read FF 01 2C.
    if (n < 255) {
      s.push_back(static_cast<char>(n));
    } else {
      s.push_back(static_cast<char>(255));
      Ecrit16(&s, static_cast<uint16_t>(n));
    }
    s.append(rules[k].texte, n);
    Ecrit16(&s, static_cast<uint16_t>(rules[k].couleur));
  }
  return s;
}

bool LitOctetsReglesCouleurs(const uint8_t* data, size_t size, RegleCouleur rules[kNbReglesCouleur]) {
  if (data == nullptr || size < 2 || (data[0] << 8 | data[1]) != kVersionReglesCouleur) return false;
  // Rules are read into a local table and copied out only when all are complete, so a truncated
  // file changes nothing.
  RegleCouleur lues[kNbReglesCouleur]{};
  size_t p = 2;
  for (int32_t k = 0; k < kNbReglesCouleur; ++k) {
    if (p >= size) return false;
    size_t n = data[p++];
    if (n == 255) {
      if (size - p < 2) return false;
      n = static_cast<size_t>(data[p] << 8 | data[p + 1]);
      p += 2;
    }
    // Room for the text and its colour is checked together. Since p never passes size, the
    // subtraction can't wrap.
    if (size - p < n + 2) return false;
    std::memcpy(lues[k].texte, data + p, n < 99 ? n : 99);
    // A zero inside the text ends it, as the C string it becomes.
    lues[k].texte[n < 99 ? n : 99] = 0;
    // Advances by the full stored length even when the text was cut to 99 bytes, or the colour
    // would be read from the middle of the text.
    p += n;
    lues[k].couleur = static_cast<int16_t>(data[p] << 8 | data[p + 1]);
    p += 2;
  }
  std::memcpy(rules, lues, sizeof lues);
  return true;
}

bool NomFichierReglesAcceptable(const char* name) {
  // Accepts a plain file name for the current folder; any ".." is refused, even inside a name such
  // as "a..b.cfg".
  return name != nullptr && name[0] != 0 && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}

bool EcritFichierReglesCouleurs(const char* name) {
  char chemin[1100];
  if (!NomFichierReglesAcceptable(name) || !CheminDansDossierCourant(name, chemin, sizeof chemin)) return false;
  const std::string octets = OctetsReglesCouleurs(R().regles);
  SafeReplace remplace;
  if (!BeginSafeReplace(&remplace, chemin)) return false;
  // A short write is passed on to FinishSafeReplace, whose answer becomes the result.
  const bool ok = std::fwrite(octets.data(), 1, octets.size(), remplace.file) == octets.size();
  return FinishSafeReplace(&remplace, ok);
}

bool LitFichierReglesCouleurs(const char* name) {
  char chemin[1100];
  if (!NomFichierReglesAcceptable(name) || !CheminDansDossierCourant(name, chemin, sizeof chemin)) return false;
  FILE* f = OpenFileExact(chemin, "rb");
  if (f == nullptr) return false;
  // A rules file holds at most 2 + 12 x (3 + 65535 + 2) bytes.
  constexpr size_t kMax = 2 + kNbReglesCouleur * 65540;
  std::string octets;
  char tampon[4096];
  // The limit is tested before each block, so up to 4095 bytes beyond kMax may be held. The parser
  // ignores whatever follows the last rule.
  for (size_t n; octets.size() < kMax && (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;) octets.append(tampon, n);
  // The error state has to be taken before fclose, after which the stream can't be asked.
  const bool erreur = std::ferror(f) != 0;
  std::fclose(f);
  return !erreur && LitOctetsReglesCouleurs(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), R().regles);
}
