/*
 * Runs the editor of a harmonica model and reads and writes its model files. EditeModeleHarmonica
 * works on a copy: ActiveItemsHarmonica sets the option boxes and shows the matching cells,
 * RemplitDialogueHarmonica fills them, and LitDialogueHarmonica checks them and brings them back.
 * The caller's model changes only when OK finds every visible cell valid. ColonneCellule links the
 * screen to the data by telling which note column a cell shows, and the dialog and file code both
 * reach the notes through NoteHarmonica.
 */
#include "app/shell/ModeleHarmonica.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/filedialogs/FileDialogs.h"
#include "app/shell/Shell.h"
#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemCharger = 3,
  kItemEnregistrer = 4,
  kItemVider = 5,
  kItemNom = 6,
  kItemOptionA = 7,
  kItemOptionB = 8,
  kItemValeur9 = 9,
  kItemPremierTrou = 17,  // 17 + 7k to 23 + 7k: the cells of hole k
};
constexpr int16_t kDialogue = 1088;
constexpr int16_t kItemsParTrou = 7;
constexpr OSType kTypeModele = FourCC("TESS");

// Hole and rank both count from 0: hole 2, rank 3 is item 17 + 14 + 3 = 34.
int16_t ItemCellule(int16_t trou, int16_t rang) { return static_cast<int16_t>(kItemPremierTrou + kItemsParTrou * trou + rang); }

// The column (1 to 9) of a hole's cell of rank 0 to 6 with the options; 0 when it is hidden.
int16_t ColonneCellule(int16_t rang, bool optionA, bool optionB) {
  // Ranks 2 and 3 are visible whatever the options. Option A adds columns 3 and 4 at ranks 5 and
  // 6; option B uses the same two cells for columns 5 and 7 and shows the other three ranks too. A
  // is tested first, so it wins if both are set.
  switch (rang) {
    case 0: return optionB ? 6 : 0;
    case 1: return optionB ? 8 : 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return optionB ? 9 : 0;
    case 5: return optionA ? 3 : optionB ? 5 : 0;
    default: return optionA ? 4 : optionB ? 7 : 0;
  }
}

// Fields of a model file, with the end of the file noticed.
struct LecteurModele {
  // Stays set once the end is met, while further reads give 0. A caller can thus read a whole run
  // of fields and test it once at the end.
  bool fin = false;
  uint8_t Octet() {
    const int c = ReadCar();
    if (c < 0) fin = true;
    return static_cast<uint8_t>(c < 0 ? 0 : c);
  }
  int16_t Court() {
    // The high byte is read in its own statement because C++ does not fix which operand of | is
    // evaluated first. The bytes 1 and 2 give 258.
    const uint8_t haut = Octet();
    return static_cast<int16_t>((haut << 8) | Octet());
  }
};

// The name in the current folder (the one the file dialog chose).
bool CheminDossierCourant(const char* nom, std::string* chemin) {
  char dossier[kIxelPathBufferSize] = "";
  // An empty folder text is refused here, as the next line looks at its last character.
  if (GetCurrentFolderPath(dossier) == 0 || dossier[0] == 0) return false;
  *chemin = std::string(dossier) + (dossier[std::strlen(dossier) - 1] == '/' ? "" : "/") + nom;
  return true;
}

}  // namespace

// Gives a reference into the model, so callers can assign through it. There is no range check:
// colonne must be 1 to 9, and callers skip the 0 that ColonneCellule gives for a hidden cell.
uint8_t& NoteHarmonica(ModeleHarmonica& model, int16_t colonne, int16_t trou) {
  uint8_t* rangees[4] = {model.blow, model.draw, model.blowSlide, model.drawSlide};
  if (colonne <= 4) return rangees[colonne - 1][trou];
  return model.valves[colonne - 5][trou];
}

void ActiveItemsHarmonica(DialogPtr d, bool optionA, bool optionB) {
  if (optionA) optionB = false;
  SetValItem(d, kItemOptionA, optionA);
  SetValItem(d, kItemOptionB, optionB);
  MontreItem(d, kItemOptionA, true);
  MontreItem(d, kItemOptionB, !optionA);
  for (int16_t k = 0; k < kTrousHarmonica; k++)
    for (int16_t rang = 0; rang < kItemsParTrou; rang++)
      MontreItem(d, ItemCellule(k, rang), ColonneCellule(rang, optionA, optionB) != 0);
  MontreItems(d, optionB, 10, 14, -1);
  MontreItems(d, optionA, 13, 15, 16, -1);
}

void RemplitDialogueHarmonica(DialogPtr d, const ModeleHarmonica& model) {
  // A copy is needed because NoteHarmonica takes a model that is not const.
  ModeleHarmonica m = model;
  // The length is bounded by the field, so a name that fills it without a closing zero is still
  // read correctly.
  SetTexteItemUTF(d, kItemNom, std::string(m.nameEN, strnlen(m.nameEN, sizeof m.nameEN)).c_str());
  SetValTexteItem(d, kItemValeur9, m.primeCount);
  // The options come from the boxes and not from the model, so ActiveItemsHarmonica must have set
  // them before this call.
  const bool a = GetValItem(d, kItemOptionA) == 1, b = GetValItem(d, kItemOptionB) == 1;
  for (int16_t k = 0; k < kTrousHarmonica; k++)
    for (int16_t rang = 0; rang < kItemsParTrou; rang++) {
      const int16_t colonne = ColonneCellule(rang, a, b);
      if (colonne == 0) continue;
      // Stays empty for note 0, which wipes any text the cell held before.
      char nom[16] = "";
      const uint8_t note = NoteHarmonica(m, colonne, k);
      if (note != 0) NomDeNote(note, 2, -1, nom);
      SetTexteItem(d, ItemCellule(k, rang), nom);
    }
}

namespace {

// The name field from a text: cut at 31 bytes, never inside a character.
void CoupeNom(const char* texte, ModeleHarmonica* model) {
  // If the byte after the cut is a UTF-8 continuation byte (10xxxxxx), the cut falls inside a
  // character and moves back to its first byte. With 30 plain letters and a two-byte "é", n goes
  // from 31 to 30 and the "é" is dropped whole.
  size_t n = strnlen(texte, sizeof model->nameEN - 1);
  while (n > 0 && (static_cast<uint8_t>(texte[n]) & 0xC0) == 0x80) n--;
  // The whole field is zeroed, so no bytes of a longer earlier name remain and the name is always
  // closed by a zero.
  std::memset(model->nameEN, 0, sizeof model->nameEN);
  std::memcpy(model->nameEN, texte, n);
}

}  // namespace

// The model is changed as the reading goes on, even when the result is false, so callers pass a
// working copy.
bool LitDialogueHarmonica(DialogPtr d, ModeleHarmonica* model) {
  const bool a = GetValItem(d, kItemOptionA) == 1, b = !a && GetValItem(d, kItemOptionB) == 1;
  model->chromatic = a ? 1 : 0;
  model->valved = b ? 1 : 0;
  if (b) model->bends = model->overNotes = 0;
  char texte[1024] = "";
  GetTexteItemUTF8(d, kItemNom, texte);
  CoupeNom(texte, model);
  const int32_t valeur = GetValTexteItemLong(d, kItemValeur9);
  // Limited to 0 to 32 before it is narrowed to a byte: -3 gives 0 and 40 gives 32.
  model->primeCount = static_cast<uint8_t>(valeur < 0 ? 0 : valeur > 32 ? 32 : valeur);
  int16_t mauvais = 0;
  for (int16_t k = 0; k < kTrousHarmonica; k++)
    for (int16_t rang = 0; rang < kItemsParTrou; rang++) {
      const int16_t colonne = ColonneCellule(rang, a, b);
      if (colonne == 0) continue;
      const int16_t item = ItemCellule(k, rang);
      GetTexteItem(d, item, texte, sizeof texte);
      const char* p = texte + std::strspn(texte, " ");
      const int16_t note = p[0] == 0 ? 0 : ParseNomDeNote(p);
      // A blank cell means note 0, no note. A 0 parsed from a cell that has text is an error, as
      // is a negative result.
      if (note < 0 || (note == 0 && p[0] != 0)) {
        // Keeps the first bad cell for the selection below; the loop goes on, so the valid cells
        // after it are still stored.
        if (mauvais == 0) mauvais = item;
        continue;
      }
      NoteHarmonica(*model, colonne, k) = static_cast<uint8_t>(note);
    }
  // Counts the holes that have a blow or draw note, not the highest one used: notes in holes 0 and
  // 2 alone give 2.
  model->holeCount = 0;
  for (int16_t k = 0; k < kTrousHarmonica; k++)
    if (model->blow[k] > 0 || model->draw[k] > 0) model->holeCount++;
  if (mauvais == 0) return true;
  SelectTexteItem(d, mauvais);
  Avertissement(nullptr, 1, "Bad input");
  return false;
}

bool LitFichierModeleHarmonica(const char* path, ModeleHarmonica* model) {
  if (path == nullptr || model == nullptr || !OuvreFichier(path, "rb")) return false;
  LecteurModele l;
  // Starting from the caller's model lets the fields that an older file lacks keep their present
  // values.
  ModeleHarmonica lu = *model;
  // The name's bytes are read as a current score's strings are, whatever file was read last.
  const int32_t versionAvant = SetReadVersion(0);
  const int16_t version = l.Court();
  bool valide = !l.fin && version <= kVersionModeleHarmonica;
  if (valide) {
    // Two shorts are skipped; EcritFichierModeleHarmonica writes them as 0.
    l.Court();
    l.Court();
    char nom[256] = "";
    if (!ReadString(nom, sizeof nom)) l.fin = true;
    // Cut as the dialog cuts a typed name, whichever version wrote the file.
    CoupeNom(nom, &lu);
    lu.chromatic = l.Octet() != 0 ? 1 : 0;
    if (version >= kVersionModeleHarmonica) lu.valved = l.Octet() != 0 ? 1 : 0;
    if (lu.chromatic) lu.valved = 0;
    lu.holeCount = l.Octet();
    const uint8_t valeur = l.Octet();
    lu.primeCount = valeur > 32 ? 32 : valeur;
    const int16_t colonnes = version >= kVersionModeleHarmonica ? 9 : 4;
    // The notes are stored hole by hole, each with its 4 or 9 columns in order; the writer uses
    // the same order.
    for (int16_t k = 0; k < kTrousHarmonica; k++)
      for (int16_t c = 1; c <= colonnes; c++) NoteHarmonica(lu, c, k) = l.Octet();
    // A file cut short is refused whole (departs from taking the missing bytes as 0xFF notes).
    valide = !l.fin;
  }
  // The file is closed and the read version restored before the result is tested, so a refused
  // file leaves neither changed.
  CloseFile();
  SetReadVersion(versionAvant);
  if (!valide) {
    Collapse("Invalid file format.");
    return false;
  }
  *model = lu;
  return true;
}

bool EcritFichierModeleHarmonica(const char* path, const ModeleHarmonica& model) {
  if (path == nullptr || !OuvreFichier(path, "wb")) return false;
  ModeleHarmonica m = model;
  WriteShort(kVersionModeleHarmonica);
  WriteShort(0);
  WriteShort(0);
  // The name's bytes as they are: a plain name, never taken for a styled text by its first byte.
  const int32_t longueur = static_cast<int32_t>(strnlen(m.nameEN, sizeof m.nameEN - 1));
  bool ok = WriteCar(static_cast<uint8_t>(longueur));
  // The call stands to the left of &&, so each write is made even after one has failed, and ok
  // remembers the failure.
  ok = WriteBlock(m.nameEN, longueur) && ok;
  ok = WriteCar(m.chromatic ? 1 : 0) && ok;
  ok = WriteCar(m.valved ? 1 : 0) && ok;
  ok = WriteCar(static_cast<uint8_t>(m.holeCount)) && ok;
  ok = WriteCar(m.primeCount) && ok;
  for (int16_t k = 0; k < kTrousHarmonica; k++)
    for (int16_t c = 1; c <= 9; c++) ok = WriteCar(NoteHarmonica(m, c, k)) && ok;
  // CloseFile comes first so that the file is closed in every case; an error on closing also makes
  // the result false.
  return CloseFile() == 0 && ok;
}

bool EditeModeleHarmonica(ModeleHarmonica* model) {
  if (model == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  ModeleHarmonica copie = *model;
  ActiveItemsHarmonica(d, copie.chromatic != 0, copie.valved != 0);
  RemplitDialogueHarmonica(d, copie);
  int16_t item = 0;
  bool ok = false;
  for (;;) {
    item = DialogueModal(d);
    if (item == kItemOK) {
      if (LitDialogueHarmonica(d, &copie)) {
        *model = copie;
        ok = true;
        break;
      }
    } else if (item == kItemAnnuler || item <= 0) {
      break;
    } else if (item == kItemCharger) {
      PushPath("EditeModeleHarmonica");
      char nom[kIxelPathBufferSize] = "";
      std::string chemin;
      if (AskOpenFileName(nom, sizeof nom, "tes", nullptr, kTypeModele) && CheminDossierCourant(nom, &chemin)) {
        // When the file is refused, the copy and the dialog stay as they were.
        if (LitFichierModeleHarmonica(chemin.c_str(), &copie)) {
          ActiveItemsHarmonica(d, copie.chromatic != 0, copie.valved != 0);
          RemplitDialogueHarmonica(d, copie);
        }
      }
      PopPath("EditeModeleHarmonica");
    } else if (item == kItemEnregistrer) {
      PushPath("EditeModeleHarmonica");
      char nom[kIxelPathBufferSize] = "";
      std::string chemin;
      GetTexteItemUTF8(d, kItemNom, nom);
      ChangeExtension(nom, "tes");
      // The cells are checked after a destination is chosen, and a bad one prevents the writing.
      // The name field supplies the proposed file name.
      if (AskSaveFileName(nom, sizeof nom, kTypeModele) && CheminDossierCourant(nom, &chemin) &&
          LitDialogueHarmonica(d, &copie))
        EcritFichierModeleHarmonica(chemin.c_str(), copie);
      PopPath("EditeModeleHarmonica");
    } else if (item == kItemVider) {
      // Empties the texts of all cells, hidden ones included. The copy is untouched until the
      // dialog is read back, and then just the visible columns become 0.
      for (int16_t k = 0; k < kTrousHarmonica; k++)
        for (int16_t rang = 0; rang < kItemsParTrou; rang++) SetTexteItem(d, ItemCellule(k, rang), "");
    } else if (item == kItemOptionA || item == kItemOptionB) {
      InverseValItem(d, item);
      // The selection goes to the name field, which stays visible, before the next call can hide
      // the cell that had it.
      SelectTexteItem(d, kItemNom);
      ActiveItemsHarmonica(d, GetValItem(d, kItemOptionA) == 1, GetValItem(d, kItemOptionB) == 1);
    }
  }
  FermeDialog(d);
  return ok;
}

void InstalleModeleHarmonica() {
  // The current hooks are fetched and put back with one changed, so the others stay installed.
  DialogHooks h = GetDialogHooks();
  h.modeleHarmonica = EditeModeleHarmonica;
  InstallDialogHooks(h);
}
