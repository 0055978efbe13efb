/*
 * Edits an organ's pipe table and book settings in a modal dialog, then prints the book or fits a
 * score to the pipes. The dialog works directly on DefinitionOrgueCourante(); on OK that
 * definition is copied to DefinitionOrgueImpression() and saved. The handlers share the list, the
 * entry behind each row, the current pipe and the mode, so typed pipe fields go through
 * ValideTuyauCourant before gTuyau moves or entries are swapped, unless they are meant to be
 * dropped. After a change the list and the fields are filled again from the definition. Printing
 * returns to the dialog until it is cancelled, and adaptation counts the notes and asks before it
 * changes the score.
 */
#include "app/shell/DialogueOrgue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/Alertes.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "dialogs/printing/Impression.h"
#include "engine/playback/Playback.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Impression.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogueOrgue = 1073;
// Item numbers of dialog 1073, which must match its resource. Items without a name here are
// reached by plain number in MontreDisposition and ModeAdaptation.
enum : int16_t {
  kApplique = 1, kOK = 2, kAnnuler = 3, kNom = 4, kCommentaire = 5, kListe = 6, kRegulier = 7,
  kNote = 8, kOctave = 9, kPosition = 11, kLargeur = 14, kRondsTuyau = 16, kPremiere = 18,
  kEcart = 21, kLargeurTrou = 24, kEcoute = 26, kEchange = 27, kInverse = 28, kVide = 29,
  kGamme = 30, kInsere = 31, kSupprime = 32, kBasTuyaux = 33, kPli = 34, kCarton = 35,
  kVitesse = 36, kLongueurNote = 37, kPont = 38, kAvanceParoles = 39, kBords = 40,
  kNomsTuyaux = 41, kReperes = 42, kRemplissage = 43, kBarres = 44, kSensInverse = 45,
  kEnTravers = 46, kSansTuyau = 47, kRondsRegulier = 48, kCharge = 49, kEnregistre = 50,
  kGrille = 51, kCouleurNotes = 69,
};
constexpr int16_t kMessageEnregistre = 375, kMessageLargeurTrou = 376;
constexpr OSType kTypeGrille = FourCC("TEXT");
constexpr int16_t kMessageGrille = 491;

ListHandle gListe = nullptr;
// Empty entries get no row, so row and entry differ: with entries 0 and 2 in use, row 1 stands for
// entry 2.
std::vector<int32_t> gLignes;  // entry of each list row
// Index from 0 into tuyaux. It may stand on an empty entry, which has no row to highlight.
int32_t gTuyau = 0;
// True for the book, false for adaptation, where the book's fields are hidden and LitReglagesOrgue
// leaves their settings alone.
bool gImpression = true;
int16_t gCouleurSansTuyau = 35;  // the colour dialog 1131 offers, kept for the next time
// Name without folder of the last definition loaded or saved, proposed at the next save. Closing
// the dialog does not clear it.
char gNomFichier[256] = "";

void ResetDialogueOrgue() {
  gListe = nullptr;
  gLignes.clear();
  gTuyau = 0;
  gImpression = true;
  gNomFichier[0] = 0;
  gCouleurSansTuyau = 35;
}
// The variable exists for the registration done by its initializer; its value is not read.
[[maybe_unused]] const bool kResetDialogueOrgue = RegisterStateReset(StateLayer::kUpper, ResetDialogueOrgue);

void DessineListeTuyaux(DialogPtr dialog, int16_t) {
  if (gListe != nullptr) DessineListe(dialog, gListe);
}

std::string TexteItem(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, item, &kind, &h, &r);
  char texte[1024] = "";
  if (h != nullptr) GetDialogItemTextNative(h, texte);
  return texte;
}

Rect RectItem(DialogPtr d, int16_t item) {
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(d, item, &kind, &h, &r);
  return r;
}

// The rectangle is drawn afresh at the next update.
void Invalide(DialogPtr d, const Rect& r) {
  // InvalRect acts on the current port, so the dialog's port is made current for the call and the
  // former one put back.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  InvalRect(&r);
  SetPort(avant);
}

// Index of the last entry with a note, -1 when the table is empty; note 0 marks an empty entry.
int32_t DernierUtilise(const DefinitionOrgue& o) {
  for (int32_t i = kNbTuyauxOrgue - 1; i >= 0; --i)
    if (o.tuyaux[i].note != 0) return i;
  return -1;
}

// The items of either track layout, shown in print mode only.
void MontreDisposition(DialogPtr d) {
  // The layout is taken from the check box, not from the definition, so the box must be set before
  // this is called.
  const bool regulier = GetValItem(d, kRegulier) > 0;
  const auto montre = [d](std::initializer_list<int16_t> items, bool v) {
    for (int16_t i : items) MontreItem(d, i, v);
  };
  const std::initializer_list<int16_t> parTuyau = {11, 13, 14, 15, 16, 17};
  const std::initializer_list<int16_t> reguliers = {18, 19, 20, 21, 22, 23, 24, 25, 48};
  // Both layouts share one place: the hidden one first, so that its erasing spares the other.
  montre(regulier || !gImpression ? parTuyau : reguliers, false);
  // In print mode this repeats the call above. In adaptation mode with the regular layout off, it
  // hides the second set as well, so neither shows.
  montre(regulier ? parTuyau : reguliers, false);
  if (gImpression) montre(regulier ? reguliers : parTuyau, true);
  Invalide(d, d->window.port.portRect);
  // Item 12 labels the octave whatever the layout.
  MontreItem(d, 12, true);
}

// Overwrites whatever is typed in the dialog, so callers first read the fields they want to keep.
// The check box of the layout is set before MontreDisposition, which reads it.
void AfficheReglages(DialogPtr d) {
  const DefinitionOrgue& o = *DefinitionOrgueCourante();
  SetTexteItem(d, kNom, o.nom);
  SetTexteItem(d, kCommentaire, o.commentaire);
  SetValItem(d, kRegulier, o.regulier != 0 ? 1 : 0);
  SetFloatTexteItem(d, kPremiere, o.premierePiste);
  SetFloatTexteItem(d, kEcart, o.ecartPistes);
  SetFloatTexteItem(d, kLargeurTrou, o.largeurTrou);
  SetValItem(d, kRondsRegulier, o.trousRonds != 0 ? 1 : 0);
  SetFloatTexteItem(d, kPli, o.longueurPli);
  SetFloatTexteItem(d, kCarton, o.largeurCarton);
  SetFloatTexteItem(d, kVitesse, o.vitesse);
  SetFloatTexteItem(d, kLongueurNote, o.longueurNote);
  SetFloatTexteItem(d, kPont, o.pontMinimum);
  SetFloatTexteItem(d, kAvanceParoles, o.avanceParoles);
  SetValItem(d, kBords, o.bords != 0 ? 1 : 0);
  SetValItem(d, kReperes, o.reperes != 0 ? 1 : 0);
  SetValItem(d, kNomsTuyaux, o.nomsTuyaux != 0 ? 1 : 0);
  SetValItem(d, kRemplissage, o.remplissage != 0 ? 1 : 0);
  SetValItem(d, kBarres, o.barresMesure != 0 ? 1 : 0);
  // Orientation holds two independent bits: 1 ticks the first box, 2 the second, and 3 both.
  SetValItem(d, kSensInverse, (o.orientation & 1) != 0 ? 1 : 0);
  SetValItem(d, kEnTravers, (o.orientation & 2) != 0 ? 1 : 0);
  SetValItem(d, kSansTuyau, o.notesSansTuyau != 0 ? 1 : 0);
  SetValItem(d, kCouleurNotes, o.couleurNotes != 0 ? 1 : 0);
  MontreDisposition(d);
  RemplitListeTuyaux(d);
  AfficheTuyauCourant(d);
}

// Adaptation mode: the book's items hidden, the window ending 64 units below item 33.
void ModeAdaptation(DialogPtr d) {
  for (int16_t i = 16; i <= 25; ++i) MontreItem(d, i, false);
  for (int16_t i = 34; i <= 48; ++i) MontreItem(d, i, false);
  for (int16_t i : {51, 53, 58, 59, 60, 61, 63, 64, 65, 66, 69, 7}) MontreItem(d, i, false);
  const int16_t bas = static_cast<int16_t>(RectItem(d, kBasTuyaux).bottom + 64);
  // With item 33 ending at 300 and OK at 500, bas is 364 and dv is 364 - 12 - 500 = -148, so OK
  // ends 12 units above the new edge. The other buttons move by the same amount and keep their
  // places beside it.
  const int16_t dv = static_cast<int16_t>(bas - 12 - RectItem(d, kOK).bottom);
  for (int16_t i : {int16_t{kOK}, int16_t{kAnnuler}, int16_t{kCharge}, int16_t{kEnregistre}}) DecaleItem(d, i, 0, dv);
  const Rect& port = d->window.port.portRect;
  IxelSizeWindow(&d->window, static_cast<int16_t>(port.right - port.left), bas, true);
}

// The text passes through "%s" so that a percent sign in a message is not read as a format.
void Signale(const char* texte) { IxelCollapse("%s", texte); }

}  // namespace

// Turns a typed name and octave into a note number. Returns 0 on success, 1 for a bad name (or a
// null note) and 2 for a bad octave; *note is written on success alone, so the caller's value
// survives a refusal.
int16_t LitTuyauOrgue(const char* name, const char* octave, uint8_t* note) {
  if (note == nullptr) return 1;
  const char* c = name != nullptr ? name : "";
  while (*c == ' ') ++c;
  // An empty name is valid and gives note 0, an empty entry; the octave is then not looked at.
  if (*c == 0) {
    *note = 0;
    return 0;
  }
  // Semitones above C of the seven letters, C first.
  static constexpr int16_t kClasse[7] = {0, 2, 4, 5, 7, 9, 11};
  const int16_t lettre = LitLettreNote(&c);
  if (lettre < 0 || lettre > 6) return 1;
  int16_t alteration = 0;
  while (*c == ' ') ++c;
  if (*c == '#') alteration = 1, ++c;
  else if (*c == 'b' || *c == 'B') alteration = -1, ++c;
  while (*c == ' ') ++c;
  if (*c != 0) return 1;
  const char* o = octave != nullptr ? octave : "";
  char* fin = nullptr;
  const long oct = std::strtol(o, &fin, 10);
  while (fin != nullptr && *fin == ' ') ++fin;
  // Refuses an octave without digits or with anything but spaces after them. A number too large
  // for strtol comes back as the largest long and fails the range test.
  if (fin == o || fin == nullptr || *fin != 0 || oct < -1 || oct > 9) return 2;
  // A in octave 4 gives 9 + 48 + 12 = 69. C in octave -1 gives 0 and is refused below, because 0
  // means an empty entry; G# in octave 9 gives 128, above the range.
  const long n = kClasse[lettre] + 12 * oct + 12 + alteration;
  if (n < 1 || n > 127) return 2;
  *note = static_cast<uint8_t>(n);
  return 0;
}

// Builds a row such as "#3", the name, then ",17.75mm,2.00mm ||" for entry 2 at 17.75, width 2,
// with holes that are not round. In the regular layout the row ends after the name.
void LigneTuyauOrgue(const DefinitionOrgue& d, int32_t index, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (index < 0 || index >= kNbTuyauxOrgue) return;
  const TuyauOrgue& t = d.tuyaux[index];
  char nom[12] = "";
  NomTuyauOrgue(t.note, nom);
  int n = std::snprintf(out, size, "#%d %s", static_cast<int>(index + 1), nom);
  // snprintf returns the length it wanted, so n >= size means a cut row. Going on would place out
  // + n beyond the buffer and make size - n wrap round.
  if (d.regulier != 0 || n < 0 || static_cast<size_t>(n) >= size) return;
  n += std::snprintf(out + n, size - static_cast<size_t>(n), ",%.2fmm,%.2fmm %s", static_cast<double>(t.position),
                     static_cast<double>(t.largeur), t.trousRonds != 0 ? "O" : "||");
  // The neighbour to compare with is the previous entry in use; empty ones between them are
  // skipped.
  int32_t p = index - 1;
  while (p >= 0 && d.tuyaux[p].note == 0) --p;
  // A pipe that starts at or before the end of the previous one is marked. After a pipe at 6.75
  // with width 2, a position of 8.75 gets the mark and 9.00 does not.
  if (p >= 0 && !(t.position > d.tuyaux[p].position + d.tuyaux[p].largeur) && n > 0 &&
      static_cast<size_t>(n) < size)
    std::snprintf(out + n, size - static_cast<size_t>(n), "^err");
}

// Whole entries change places, position and width included. The last entry has no successor, so
// nothing happens there.
void EchangeTuyauxOrgue(DefinitionOrgue* d, int32_t index) {
  if (d == nullptr || index < 0 || index + 1 >= kNbTuyauxOrgue) return;
  std::swap(d->tuyaux[index], d->tuyaux[index + 1]);
}

// Reverses the span from the first used entry to the last, gaps included: with 2, 3 and 5 in use,
// the used entries become 2, 4 and 5. Empty entries outside the span stay put, and an empty table
// is left alone since dernier is then -1.
void InverseTuyauxOrgue(DefinitionOrgue* d) {
  if (d == nullptr) return;
  int32_t premier = 0;
  while (premier < kNbTuyauxOrgue && d->tuyaux[premier].note == 0) ++premier;
  const int32_t dernier = DernierUtilise(*d);
  if (dernier > premier) std::reverse(d->tuyaux + premier, d->tuyaux + dernier + 1);
}

// Moves the entries from index up by one place, so the last entry of the table is dropped. The new
// entry keeps the position, width and hole shape of the one it pushed up; its note alone is
// cleared.
void InsereTuyauOrgue(DefinitionOrgue* d, int32_t index) {
  if (d == nullptr || index < 0 || index >= kNbTuyauxOrgue) return;
  std::memmove(d->tuyaux + index + 1, d->tuyaux + index, sizeof(TuyauOrgue) * static_cast<size_t>(kNbTuyauxOrgue - 1 - index));
  d->tuyaux[index].note = 0;
}

// Closes the gap by moving the later entries down, then rebuilds the last one as an empty entry;
// without that it would remain as a duplicate of its neighbour.
void SupprimeTuyauOrgue(DefinitionOrgue* d, int32_t index) {
  if (d == nullptr || index < 0 || index >= kNbTuyauxOrgue) return;
  std::memmove(d->tuyaux + index, d->tuyaux + index + 1, sizeof(TuyauOrgue) * static_cast<size_t>(kNbTuyauxOrgue - 1 - index));
  TuyauOrgue& dernier = d->tuyaux[kNbTuyauxOrgue - 1];
  dernier.note = 0;
  // Places advance by 5.5 from 6.75, so entry 1 would stand at 12.25 and the last one at 6.75 +
  // 5.5 times its index.
  dernier.position = 6.75f + 5.5f * static_cast<float>(kNbTuyauxOrgue - 1);
  dernier.largeur = 2;
  dernier.trousRonds = d->trousRonds;
}

int32_t TuyauOrgueCourant() { return gTuyau; }

// Stores the pipe fields in entry gTuyau and refreshes the list. A bad name or octave selects the
// field at fault and returns false before the entry is touched, so callers must then give up their
// own change.
bool ValideTuyauCourant(DialogPtr d) {
  if (d == nullptr || gTuyau < 0 || gTuyau >= kNbTuyauxOrgue) return false;
  uint8_t note = 0;
  const int16_t r = LitTuyauOrgue(TexteItem(d, kNote).c_str(), TexteItem(d, kOctave).c_str(), &note);
  if (r == 1) {
    Signale("Mauvais nom de note");
    SelectTexteItem(d, kNote);
    return false;
  }
  if (r == 2) {
    Signale("Mauvaise octave");
    SelectTexteItem(d, kOctave);
    return false;
  }
  DefinitionOrgue& o = *DefinitionOrgueCourante();
  TuyauOrgue& t = o.tuyaux[gTuyau];
  t.note = note;
  // Position, width and shape are read when the per-pipe layout is in force. A number that is not
  // finite, or a negative width, leaves the old value.
  if (gImpression && GetValItem(d, kRegulier) <= 0) {
    const float position = GetFloatTexteItem(d, kPosition);
    const float largeur = GetFloatTexteItem(d, kLargeur);
    if (std::isfinite(position)) t.position = position;
    if (std::isfinite(largeur) && largeur >= 0) t.largeur = largeur;
    t.trousRonds = GetValItem(d, kRondsTuyau) > 0 ? 1 : 0;
  }
  RemplitListeTuyaux(d);
  return true;
}

void AfficheTuyauCourant(DialogPtr d) {
  if (d == nullptr || gTuyau < 0 || gTuyau >= kNbTuyauxOrgue) return;
  const TuyauOrgue& t = DefinitionOrgueCourante()->tuyaux[gTuyau];
  char nom[12] = "";
  char octave[8] = "";
  if (t.note != 0) {
    NomTuyauOrgue(t.note, nom);
    // Inverse of the sum in LitTuyauOrgue: 69 / 12 - 1 = 4, and notes 1 to 11 give -1.
    std::snprintf(octave, sizeof octave, "%d", t.note / 12 - 1);
    // The name without its octave figures.
    size_t n = std::strlen(nom);
    while (n > 0 && ((nom[n - 1] >= '0' && nom[n - 1] <= '9') || nom[n - 1] == '-')) nom[--n] = 0;
  }
  SetTexteItem(d, kNote, nom);
  SetTexteItem(d, kOctave, octave);
  SetFloatTexteItem(d, kPosition, t.position);
  SetFloatTexteItem(d, kLargeur, t.largeur);
  SetValItem(d, kRondsTuyau, t.trousRonds != 0 ? 1 : 0);
  SelectTexteItem(d, kNote);
}

// Rebuilds the rows and gLignes together, which keeps row numbers and entries in step. Any change
// to a note or to the order of the entries needs this call.
void RemplitListeTuyaux(DialogPtr d) {
  if (d == nullptr || gListe == nullptr) return;
  const DefinitionOrgue& o = *DefinitionOrgueCourante();
  // Drawing is off while the rows are replaced, so the list is painted once at the next update and
  // not row by row.
  LSetDrawingMode(false, gListe);
  // A count of 0 deletes every row.
  LDelRow(0, 0, gListe);
  gLignes.clear();
  char ligne[128];
  int16_t choisie = -1;
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i) {
    if (o.tuyaux[i].note == 0) continue;
    LigneTuyauOrgue(o, i, ligne, sizeof ligne);
    // Taken before the push, the size is the number of the row about to be added.
    if (i == gTuyau) choisie = static_cast<int16_t>(gLignes.size());
    gLignes.push_back(i);
    AjouteListeLigneConv(gListe, ligne);
  }
  // This placeholder row has no entry in gLignes, so a click on it leaves gTuyau unchanged.
  if (gLignes.empty()) AjouteListeLigne(gListe, "...");
  LSetDrawingMode(true, gListe);
  if (choisie >= 0) SetListeSelection(gListe, choisie);
  else DeselectTouteListe(gListe);
  // Rows of a longer list are erased.
  Invalide(d, RectItem(d, kListe));
}

// Reads the whole dialog into the current definition. The hole width is checked before any setting
// is written, so a refusal there leaves the settings as they were, though the current pipe has
// already been stored.
bool LitReglagesOrgue(DialogPtr d) {
  if (d == nullptr || !ValideTuyauCourant(d)) return false;
  DefinitionOrgue& o = *DefinitionOrgueCourante();
  if (gImpression) {
    // The comparison below is negated so that a value that is not a number is refused along with
    // zero and negative ones.
    const float trou = GetFloatTexteItem(d, kLargeurTrou);
    // The punch grid divides by the hole width.
    if (!(trou > 0)) {
      Signale(GetChaineMessage(kMessageLargeurTrou));
      SelectTexteItem(d, kLargeurTrou);
      return false;
    }
  }
  const std::string nom = TexteItem(d, kNom), commentaire = TexteItem(d, kCommentaire);
  std::snprintf(o.nom, sizeof o.nom, "%s", nom.c_str());
  std::snprintf(o.commentaire, sizeof o.commentaire, "%s", commentaire.c_str());
  if (!gImpression) return true;
  // A field that yields no finite number keeps the value already in the definition.
  const auto nombre = [&](int16_t item, float garde) {
    const float v = GetFloatTexteItem(d, item);
    return std::isfinite(v) ? v : garde;
  };
  o.regulier = GetValItem(d, kRegulier) > 0 ? 1 : 0;
  o.premierePiste = std::max(0.0f, nombre(kPremiere, o.premierePiste));
  o.ecartPistes = std::max(0.0f, nombre(kEcart, o.ecartPistes));
  o.largeurTrou = nombre(kLargeurTrou, o.largeurTrou);
  o.trousRonds = GetValItem(d, kRondsRegulier) > 0 ? 1 : 0;
  o.longueurPli = nombre(kPli, o.longueurPli);
  // Low values are raised and not refused: a typed 4 becomes 10 here, and a speed of 0 becomes 1
  // on the next line.
  o.largeurCarton = std::max(10.0f, nombre(kCarton, o.largeurCarton));
  o.vitesse = std::max(1.0f, nombre(kVitesse, o.vitesse));
  o.longueurNote = std::max(1.0f, nombre(kLongueurNote, o.longueurNote));
  o.pontMinimum = std::max(0.0f, nombre(kPont, o.pontMinimum));
  o.avanceParoles = nombre(kAvanceParoles, o.avanceParoles);
  o.bords = GetValItem(d, kBords) > 0 ? 1 : 0;
  o.reperes = GetValItem(d, kReperes) > 0 ? 1 : 0;
  o.nomsTuyaux = GetValItem(d, kNomsTuyaux) > 0 ? 1 : 0;
  o.remplissage = GetValItem(d, kRemplissage) > 0 ? 1 : 0;
  o.barresMesure = GetValItem(d, kBarres) > 0 ? 1 : 0;
  o.orientation = static_cast<uint8_t>((GetValItem(d, kSensInverse) > 0 ? 1 : 0) | (GetValItem(d, kEnTravers) > 0 ? 2 : 0));
  o.notesSansTuyau = GetValItem(d, kSansTuyau) > 0 ? 1 : 0;
  o.couleurNotes = GetValItem(d, kCouleurNotes) > 0 ? 1 : 0;
  return true;
}

namespace {

// The row under the click, as its entry.
void ClicListeTuyaux(DialogPtr d) {
  if (gListe == nullptr) return;
  Point ou{};
  GetMouse(&ou);
  ClicListe(gListe, kListe, false, ou);
  const int16_t ligne = GetListeSelection(gListe);
  // A selection outside gLignes, -1 included, keeps the current pipe.
  if (ligne >= 0 && ligne < static_cast<int16_t>(gLignes.size())) gTuyau = gLignes[static_cast<size_t>(ligne)];
  // Filling the list again puts the highlight back on gTuyau, even after a click that chose no
  // entry.
  RemplitListeTuyaux(d);
  AfficheTuyauCourant(d);
}

void ChargeFichier(DialogPtr d) {
  char nom[1024] = "";
  if (!AskOpenFileName(nom, sizeof nom, "org", nullptr, kTypeFichierOrgue)) return;
  // Read into a local definition first, so a file that cannot be read leaves the current one
  // untouched.
  DefinitionOrgue lue;
  if (!LitFichierOrgueChemin(nom, &lue)) return;
  *DefinitionOrgueCourante() = lue;
  const char* base = std::strrchr(nom, '/');
  std::snprintf(gNomFichier, sizeof gNomFichier, "%.255s", base != nullptr ? base + 1 : nom);
  // The old index belonged to the replaced table, so the display starts again at the first entry.
  gTuyau = 0;
  AfficheReglages(d);
}

void EnregistreFichier(DialogPtr d) {
  char nom[1024] = "";
  std::snprintf(nom, sizeof nom, "%s", gNomFichier[0] != 0 ? gNomFichier : "Organ.org");
  if (!AskSaveFileName(nom, sizeof nom, kTypeFichierOrgue, kMessageEnregistre)) return;
  std::string chemin = nom;
  const size_t point = chemin.rfind('.'), barre = chemin.rfind('/');
  // A dot counts as an extension when it comes after the last slash: "/a.b/orgue" keeps its folder
  // and becomes "/a.b/orgue.org", while "/a/orgue.txt" becomes "/a/orgue.org".
  if (point != std::string::npos && (barre == std::string::npos || point > barre)) chemin.resize(point);
  chemin += ".org";
  // The fields are read after the name is chosen; if one is refused, no file is written and the
  // proposed name stays the same.
  if (!LitReglagesOrgue(d)) return;
  if (!EcritFichierOrgue(chemin.c_str())) return;
  const size_t b = chemin.rfind('/');
  std::snprintf(gNomFichier, sizeof gNomFichier, "%.255s", chemin.c_str() + (b == std::string::npos ? 0 : b + 1));
}

// The punch grid of the definition as the dialog shows it, to a "DAT" file the user names.
void EnregistreGrille(DialogPtr d, DocumentPartition* doc) {
  if (doc == nullptr || !LitReglagesOrgue(d)) return;
  char nom[1024] = "Organ.DAT";
  if (!AskSaveFileName(nom, sizeof nom, kTypeGrille, kMessageGrille)) return;
  std::string chemin = nom;
  const size_t point = chemin.rfind('.'), barre = chemin.rfind('/');
  if (point != std::string::npos && (barre == std::string::npos || point > barre)) chemin.resize(point);
  chemin += ".DAT";
  // ExporteGrilleCarton is given no definition, so the dialog's takes the place of the printing
  // one during the call. Putting the old one back keeps a later Cancel from leaving the printing
  // definition changed.
  const DefinitionOrgue garde = *DefinitionOrgueImpression();
  *DefinitionOrgueImpression() = *DefinitionOrgueCourante();
  ExporteGrilleCarton(doc, chemin.c_str());
  *DefinitionOrgueImpression() = garde;
}

}  // namespace

// Least form: the dialog's file list is the open dialog over "org" files: the two-folder file
//   chooser (dialog 1155) draws each file with a pair of icons, and no organ-file icon is authored.
bool DialogueOrgue(DocumentPartition* doc, bool printMode) {
  ChargeOrgueStandard();
  DialogPtr d = OuvreDialog(kDialogueOrgue);
  if (d == nullptr) return false;
  // Set before AfficheReglages, whose MontreDisposition chooses the visible items by it.
  gImpression = printMode;
  gTuyau = 0;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  // The list must exist before AfficheReglages, because RemplitListeTuyaux does nothing without
  // it.
  gListe = CreeListeItem(d, kListe, DessineListeTuyaux, nullptr, nullptr, nullptr, nullptr);
  ActiveItem(d, kGrille, printMode ? 1 : 0);
  if (!printMode) ModeAdaptation(d);
  AfficheReglages(d);
  bool confirme = false;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == kAnnuler) break;
    if (item == kOK) {
      // A refused field keeps the dialog open, with that field selected for correction.
      if (!LitReglagesOrgue(d)) continue;
      confirme = true;
      break;
    }
    DefinitionOrgue& o = *DefinitionOrgueCourante();
    switch (item) {
      case kApplique: ValideTuyauCourant(d); break;
      case kListe:
        // The typed fields belong to the old pipe, so they are stored before the click moves
        // gTuyau; if they are refused, the selection does not move.
        if (ValideTuyauCourant(d)) ClicListeTuyaux(d);
        break;
      case kRegulier:
        // The box is flipped first so that LitReglagesOrgue reads the new state; a refused field
        // flips it back.
        InverseValItem(d, item);
        if (LitReglagesOrgue(d)) AfficheReglages(d);
        else InverseValItem(d, item);
        break;
      case kRondsTuyau: case kBords: case kNomsTuyaux: case kReperes: case kRemplissage: case kBarres:
      case kSensInverse: case kEnTravers: case kSansTuyau: case kRondsRegulier: case kCouleurNotes:
        InverseValItem(d, item);
        break;
      case kEcoute: {
        // The note stored in the entry is played, not a name typed but not yet applied.
        const uint8_t note = o.tuyaux[gTuyau].note;
        PorteeHandle staff = doc != nullptr && doc->currentScore != nullptr ? GetPremierePorteeJouable(doc->currentScore) : nullptr;
        if (note != 0 && staff != nullptr) EcouteNotePortee(staff, note);
        break;
      }
      case kEchange:
        if (!ValideTuyauCourant(d)) break;
        // gTuyau stays where it is, so the fields then show the former next entry.
        EchangeTuyauxOrgue(&o, gTuyau);
        RemplitListeTuyaux(d);
        AfficheTuyauCourant(d);
        break;
      case kInverse:
        if (!ValideTuyauCourant(d)) break;
        InverseTuyauxOrgue(&o);
        RemplitListeTuyaux(d);
        AfficheTuyauCourant(d);
        break;
      case kVide:
      case kGamme:
        // No validation here: the whole definition is replaced, so the typed fields are dropped.
        InitDefinitionOrgue(&o, item == kGamme);
        gTuyau = 0;
        AfficheReglages(d);
        break;
      case kInsere:
        if (!ValideTuyauCourant(d)) break;
        // gTuyau now stands on the new empty entry, whose name can be typed at once.
        InsereTuyauOrgue(&o, gTuyau);
        RemplitListeTuyaux(d);
        AfficheTuyauCourant(d);
        break;
      case kSupprime:
        // The pipe goes away, so its typed fields are not validated. The fields then show the
        // entry that moved into its place.
        SupprimeTuyauOrgue(&o, gTuyau);
        RemplitListeTuyaux(d);
        AfficheTuyauCourant(d);
        break;
      case kCharge:
        if (ValideTuyauCourant(d)) ChargeFichier(d);
        break;
      case kEnregistre: EnregistreFichier(d); break;
      case kGrille: EnregistreGrille(d, doc); break;
      default: break;
    }
  }
  DisposeListe(&gListe);
  gLignes.clear();
  FermeDialog(d);
  // Leaving by any way but OK skips this block and returns false, which ends the loop of
  // ImprimeCartonOrgue and stops AdaptePartitionOrgue before it touches the score.
  if (confirme) {
    *DefinitionOrgueImpression() = *DefinitionOrgueCourante();
    EnregistreOrgueStandard();
  }
  return confirme;
}

// Least form: the preview shows the book's pages but does not yet pass its clicks and keys to the
//   hole editing (RetoucheTrouCarton, AnnuleRetoucheTrou); the dialog's file list is the open
//   dialog over "org" files.
void ImprimeCartonOrgue(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || IsImpressionProtegee(doc, true)) return;
  // With ModeAppercu set, the page setup is skipped; otherwise cancelling it abandons the print.
  if (!ReglagesGeneraux().ModeAppercu && !DialogueMiseEnPage(doc, ReglagesPrincipaux(doc, 1), 1, 0)) return;
  RenduPagesGarde(doc, [](DocumentPartition* d, void*) {
    bool imprime = false;
    // The dialog comes back after each print, so settings can be adjusted and tried again until it
    // is cancelled.
    while (DialogueOrgue(d, true)) {
      NumeroteEvenementsCarton(d->currentScore);
      PoseEditionApercu(SourisApercuCarton, AnnuleRetoucheTrou);
      PoseCurseurApercu(CurseurApercuCarton);
      // The |= keeps the result true once one pass has printed, and DoPrint still runs on every
      // pass.
      imprime |= DoPrint(d, nullptr, DessinePageCarton, ReglagesImpressionDocument, nullptr, nullptr, nullptr, 1);
      LibereTrousCarton();
    }
    // Called once after the loop, unlike LibereTrousCarton, so what it releases lasts from one
    // pass to the next.
    LibereRetouchesTrous();
    return imprime;
  }, nullptr);
}

void DessineCouleurChoisie(DialogPtr dialog, int16_t item) {
  Rect r;
  GetItemRect(dialog, item, &r);
  PaletteForeColor(gCouleurSansTuyau);
  PaintRect(&r);
  // Back to colour 0, so that the frame does not take the chosen colour.
  PaletteForeColor(0);
  FrameRect(&r);
}

namespace {

constexpr int16_t kDialogueAdaptation = 1131;
// Items of dialog 1131; here 1 is the cancel button, whereas 1 in dialog 1073 applies the pipe.
enum : int16_t { kAdaptationAnnule = 1, kAdaptationDeplace = 2, kAdaptationColore = 3, kAdaptationCouleur = 4,
                 kAdaptationRapport = 5 };
constexpr int16_t kMessageNotesSansTuyau = 320, kMessageTransposition = 322, kMessageToutesJouees = 324,
                  kMessageHauteursExactes = 456;

// The button of dialog 1131 that closed it, after the colour picks.
int16_t DialogueAdaptation(const std::string& rapport) {
  DialogPtr d = OuvreDialog(kDialogueAdaptation);
  // A dialog that cannot open counts as cancelled, so the score stays unchanged.
  if (d == nullptr) return kAdaptationAnnule;
  SetDialogDefaultItem(d, kAdaptationDeplace);
  SetDialogCancelItem(d, kAdaptationAnnule);
  SetTexteItemUTF(d, kAdaptationRapport, rapport.c_str());  // the messages come in UTF-8
  DefAfficheItem(d, kAdaptationCouleur, DessineCouleurChoisie);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0) item = kAdaptationAnnule;
    if (item == kAdaptationAnnule || item == kAdaptationDeplace || item == kAdaptationColore) break;
    if (item == kAdaptationCouleur) {
      // The popup works on a copy, so leaving it without a choice keeps the old colour. A colour
      // chosen here is remembered even when the dialog is then cancelled.
      int16_t c = gCouleurSansTuyau;
      if (PopupGrilleChoix(kGrillePalette, &c)) gCouleurSansTuyau = c;
      RedessineItem(d, kAdaptationCouleur);
    }
  }
  FermeDialog(d);
  return item;
}

}  // namespace

// The staff is ignored: the check covers the whole current score, after the journal is emptied.
// Without a score the result is 0.
int32_t VerifieChevauchementsOrgue(DocumentPartition* doc, PorteeHandle) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  VideJournalAdaptationOrgue();
  return RapportNotesSuperposees(doc->currentScore);
}

void InstalleCommandesOrgue() {
  // Starts from the callbacks already installed, so the ones not set here are kept.
  RappelsPianoRoll r = RappelsRoll();
  r.verifieChevauchements = [](PorteeHandle staff) {
    PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
    if (score != nullptr) VerifieChevauchementsOrgue((*score)->document, staff);
  };
  r.adapteOrgue = [](PorteeHandle staff) {
    PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
    if (score != nullptr && (*score)->document != nullptr) AdaptePartitionOrgue((*score)->document, staff);
  };
  InstalleRappelsPianoRoll(r);
}

// Runs in two passes: AdaptePorteeOrgue first counts with false, then, once the user has chosen,
// changes the score with true. A null staff means all staves.
void AdaptePartitionOrgue(DocumentPartition* doc, PorteeHandle staff) {
  if (doc == nullptr || doc->currentScore == nullptr || !DialogueOrgue(doc, false)) return;
  PartitionHandle score = doc->currentScore;
  // The same answer goes to the transposition search, the count and the change, so that the
  // figures reported fit what is then done.
  const bool exact = ConfirmeMessageFenetreDevant(kMessageHauteursExactes);
  VideJournalAdaptationOrgue();
  if ((*score)->staffCount > 1) RapportNotesSuperposees(score);
  int32_t c = 0;
  const int32_t a = TranspositionOrgue(score, staff, exact, &c);
  int32_t n = 0;
  if (staff != nullptr) {
    n = AdaptePorteeOrgue(score, staff, false, -1, exact);
  } else {
    for (int16_t s = 0; s < (*score)->staffCount; ++s) n += AdaptePorteeOrgue(score, (*score)->staves[s], false, -1, exact);
  }
  // With nothing to adapt, the user gets a message and no undo step is recorded.
  if ((*score)->staffCount == 0 || n == 0) {
    MessageStr(kMessageToutesJouees);
    return;
  }
  char rapport[600];
  std::snprintf(rapport, sizeof rapport, FormatMessage(kMessageNotesSansTuyau, "d", "Notes without a pipe on this organ: %d."), n);
  std::string texte = rapport;
  // Reported whenever it helps, a transposition that leaves no note without pipe included.
  if (c < n) {
    // With n = 12, a = 2 and c = 3, the text adds that a transposition by 2 semitones would leave
    // 3 notes. It is information for the user: a is not passed to the calls that change the score.
    std::snprintf(rapport, sizeof rapport, FormatMessage(kMessageTransposition, "dd", " Transposed by %d semitones, %d would have none."), a, c);
    texte += rapport;
  }
  const int16_t choix = DialogueAdaptation(texte);
  if (choix != kAdaptationDeplace && choix != kAdaptationColore) return;
  // Recorded after the last chance to cancel and before the first change, so a cancelled
  // adaptation leaves no empty undo step.
  RememberUndoStep(doc, 512, 100, 1);
  const int16_t curseur = SetCurseurNum(39);
  // -1 stands for the choice to move the notes; otherwise the palette colour chosen in the dialog
  // is passed.
  const int16_t couleur = choix == kAdaptationColore ? gCouleurSansTuyau : static_cast<int16_t>(-1);
  if (staff != nullptr) {
    AdaptePorteeOrgue(score, staff, true, couleur, exact);
  } else {
    for (int16_t s = 0; s < (*score)->staffCount; ++s) AdaptePorteeOrgue(score, (*score)->staves[s], true, couleur, exact);
  }
  SetCurseurNum(curseur);
  ActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 1);
}
