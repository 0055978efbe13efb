// The harmonica settings of a staff (dialog 1081): the model and key, the notation style and
// layout, the options, the custom model, removing the tablature; and the user's defaults in
// Harmonica.def.
#include "engine/tablature/TablatureFrettee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/GenreTablature.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/Evenements.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Item numbers of the dialog. The style, legend and layout items each run without a gap, because
// the code goes from item to value by subtraction: item 10 is style 2 (10 - kStyle0) and item 19
// is layout 1. There are five style buttons but four legends, so style 4 has no sample drawing.
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kRetirer = 3,
  kAffichage = 4,
  kModelePerso = 5,
  kMenuModele = 6,
  kNoteBase = 7,
  kStyle0 = 8,
  kStyle4 = 12,
  kLegende0 = 13,
  kLegende3 = 16,
  kDisposition0 = 18,
  kDisposition2 = 20,
  kBends = 21,
  kOver = 22,
  kInjouables = 23,
  kLignes = 24,
  kOptimise = 25,
  kCadreStyle = 26,
  kCadreDisposition = 27,
  kPorteeTablature = 28,
  kNotesNormales = 29,
  kInverse = 30,
  kEntoure = 31,
  kParDefaut = 32,
  kTemps = 33,
};
constexpr int16_t kMessageParDefaut = 570;
constexpr int16_t kIdMenuModeles = 300;
constexpr char kFichierDefauts[] = "Harmonica.def";

// Read by the item-drawing callbacks while the dialog is open.
PorteeHandle gPortee = nullptr;
// Identifier of the model picked in the dialog, -1 for the custom one. It is a working value: the
// record gets it when LitDialogueHarmonica runs, so the drawing callbacks read it here and not in
// the record.
int32_t gModele = 0;
[[maybe_unused]] const bool kReglagesHarmonicaModeleReset = RegisterStateReset(StateLayer::kEngine, [] {
  gPortee = nullptr;
  gModele = 0;
});

// Turns a position in the model menu into the identifier that is stored. The two orders differ:
// position 1 gives identifier 3 and position 4 gives identifier 1. A position outside 0 to 8 gives
// -1, the same value that marks the custom model.
int32_t IdentifiantModele(int32_t index) {
  static const int32_t kIds[9] = {0, 3, 4, 2, 1, 5, 6, 7, 8};
  return index >= 0 && index < 9 ? kIds[index] : -1;
}

// The inverse search. No table entry holds -1, so the custom model comes out as -1, like an
// unknown identifier.
int32_t IndexModele(int32_t id) {
  for (int32_t i = 0; i < 9; ++i)
    if (IdentifiantModele(i) == id) return i;
  return -1;
}

// Offset of the first lit button from the start of the group: with items 18 to 20 and item 20 lit
// the answer is 2. A group with no lit button reads as 0, the same as its first button.
int32_t ValeurRadio(DialogPtr d, int16_t premier, int16_t dernier) {
  for (int16_t i = premier; i <= dernier; ++i)
    if (GetValItem(d, i) > 0) return i - premier;
  return 0;
}

// Shows the note by name, not by number; LitNoteBase parses the same text back.
void MetNoteBase(DialogPtr d, int32_t note) {
  char nom[32] = "";
  NomDeNote(static_cast<int16_t>(note), 2, -1, nom);
  SetTexteItem(d, kNoteBase, nom);
}

// The base note typed in item 7; -1 (its text selected, "Bad base note" shown) when unreadable.
int32_t LitNoteBase(DialogPtr d) {
  char texte[64] = "";
  GetTexteItem(d, kNoteBase, texte, sizeof texte);
  // Leading spaces are skipped before parsing, and a text that is empty or all spaces goes
  // straight to -1 without reaching the parser.
  const char* p = texte + std::strspn(texte, " ");
  const int16_t note = p[0] != 0 ? ParseNomDeNote(p) : -1;
  // Note number 0 is refused along with the failures, so a returned value is either -1 or in the
  // range 1 to 127. The callers rely on this when they test for note > 0.
  if (note <= 0 || note > 127) {
    SelectTexteItem(d, kNoteBase);
    Avertissement(nullptr, 1, "Bad base note");
    return -1;
  }
  return note;
}

}  // namespace

// The base note proposed when a model is picked from the menu: identifier 5 starts an octave lower
// than the others, at 48 instead of 60.
int32_t NoteBaseChoixHarmonica(int32_t id) { return id == 5 ? 48 : 60; }

// Goes back from the identifier to the menu position, since the names are indexed by position. The
// result is null for the custom model and for unknown identifiers, so callers need a text of their
// own for that case.
const char* NomModeleHarmonicaLangue(int32_t id) {
  const int32_t i = IndexModele(id);
  if (i < 0) return nullptr;
  return GetNomModeleHarmonica(i, LangueProgramme == 0);
}

void DessineMenuModeleHarmonica(DialogPtr d, int16_t item) {
  const char* nom = NomModeleHarmonicaLangue(gModele);
  DessineItemTheme(d, item, nom != nullptr ? nom : GetChaineMessage(kMessageModelePersonnel));
}

// Draws samples of the notation style that belongs to the legend item: item 13 shows style 0 and
// item 16 style 3. The samples follow the model in gModele, so the item has to be redrawn when the
// model changes. Nothing is drawn while no dialog staff is set.
void DessineLegendeHarmonica(DialogPtr d, int16_t item) {
  if (gPortee == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  ModeleHarmonica m{};
  const bool connu = GetModeleHarmonica(gModele, gPortee, &m);
  const int32_t style = item - kLegende0;
  struct Echantillon {
    bool blow, slide;
    int32_t level;
  };
  // Eight entries are exactly the largest case: the two plain breaths, four bends and two over
  // notes. Another kind of sample needs a larger array.
  Echantillon e[8];
  int32_t n = 0;
  e[n++] = {true, false, 0};
  e[n++] = {false, false, 0};
  // The slide samples belong to chromatic models alone; bends and over notes are left out for
  // them. An unknown model shows just the plain blow and draw.
  if (connu && m.chromatic != 0) {
    e[n++] = {true, true, 1};
    e[n++] = {false, true, 1};
  } else {
    if (connu && (m.bends != 0 || m.valved != 0)) {
      e[n++] = {true, false, 1};
      e[n++] = {false, false, 1};
      e[n++] = {true, false, 2};
      e[n++] = {false, false, 2};
    }
    if (connu && m.overNotes != 0 && m.valved == 0) {
      e[n++] = {true, false, 7};
      e[n++] = {false, false, 7};
    }
  }
  SetPoliceInterfaceNoire();
  TextSize(12);
  TextFace(8);
  const float base = static_cast<float>(r.bottom) - 8;
  for (int32_t k = 0; k < n; ++k) {
    const float x = static_cast<float>(r.left) + 8 + 36.0f * static_cast<float>(k) + 5;
    // Stops at the first sample that would cross the right edge. In an item 120 wide the samples
    // start at 13, 49 and 85 from the left; the fourth, at 121, does not fit with its 20 units.
    if (x + 20 > r.right) break;
    DessineSouffleHarmonica(style, 12, e[k].blow, e[k].slide, e[k].level, false, x, base, false);
  }
  // Leaves face 0 and size 9 in the port, so that what is drawn next does not inherit the legend's
  // face and size.
  TextFace(0);
  TextSize(9);
}

// Copies the state of the dialog's controls into the harmonica data of the record. The base note
// is not among them: the callers read it with LitNoteBase and store it beforehand. The dialog must
// still be open, and a record without harmonica data is left untouched.
void LitDialogueHarmonica(DialogPtr d, int32_t model, TablatureRecord** record, int16_t staffKind) {
  if (d == nullptr || record == nullptr || DonneesHarmonicaPartie(*record) == nullptr) return;
  DonneesHarmonica* h = DonneesHarmonicaPartie(*record);
  h->modelId = model;
  ModeleHarmonica m{};
  // The chromatic mark is derived from the model, not from a control. It keeps its old value when
  // the model cannot be found or gPortee is not set.
  if (gPortee != nullptr && GetModeleHarmonica(model, gPortee, &m)) h->chromatic = m.chromatic != 0 ? 1 : 0;
  h->notationStyle = ValeurRadio(d, kStyle0, kStyle4);
  h->layout = ValeurRadio(d, kDisposition0, kDisposition2);
  h->optimiseMoves = GetValItem(d, kOptimise) > 0 ? 1 : 0;
  h->markUnplayable = GetValItem(d, kInjouables) > 0 ? 1 : 0;
  h->lines = GetValItem(d, kLignes) > 0 ? 1 : 0;
  h->bends = GetValItem(d, kBends) > 0 ? 1 : 0;
  h->overNotes = GetValItem(d, kOver) > 0 ? 1 : 0;
  h->reversed = GetValItem(d, kInverse) > 0 ? 1 : 0;
  h->circleSlide = GetValItem(d, kEntoure) > 0 ? 1 : 0;
  h->beatTicks = GetValItem(d, kTemps) > 0 ? 1 : 0;
  // The piano roll mark is set here and not cleared, so a staff of another kind keeps the mark it
  // already had.
  if (staffKind == TypePorteePianoRoll) (*record)->flags |= DrapeauTablatureEtaitPianoRoll;
  if (GetValItem(d, kNotesNormales) > 0) (*record)->flags |= DrapeauTablatureNotation;
  else (*record)->flags &= static_cast<uint8_t>(~DrapeauTablatureNotation);
  // The settings read above may change the fingering, so both the fingering and the record are
  // marked as out of date.
  h->fingeringDone = 0;
  (*record)->upToDate = 0;
}

bool LitHarmonicaDef(TablatureRecord** record) {
  return LitDefautsGenreTablature(record, kFichierDefauts, "LitHarmonicaDef", PartieHarmonica, PartieHarmonica,
                                  PartieAccordeon);
}

// The const_cast serves the test alone, because the accessor takes a writable record. The writing
// callback builds a separate body from the record and writes that, so the record must stay valid
// until the call returns.
bool EcritHarmonicaDef(const TablatureRecord* record) {
  if (record == nullptr || DonneesHarmonicaPartie(const_cast<TablatureRecord*>(record)) == nullptr) return false;
  return EcritDefautsGenreTablature(kFichierDefauts, "EcritHarmonicaDef", [record] {
    CorpsTablature corps;
    CorpsTablatureDePartie(record, &corps);
    WriteTablatureOptionnelle(&corps, true);
  });
}

// Drops the result; a caller that must know whether defaults were read uses LitHarmonicaDef.
void ChargeDefHarmonica(TablatureRecord** record) { LitHarmonicaDef(record); }

namespace {

// Items shown and enabled for the model and the style.
void MetAJour(DialogPtr d) {
  ModeleHarmonica m{};
  const bool connu = GetModeleHarmonica(gModele, gPortee, &m);
  // A model that cannot be found counts as diatonic, which keeps the bend and over note boxes
  // visible.
  const bool diatonique = !connu || (m.chromatic == 0 && m.valved == 0);
  MontreItem(d, kBends, diatonique);
  MontreItem(d, kOver, diatonique);
  // The custom model has no base note to type, which is why the OK branch of the dialog accepts it
  // without a readable one.
  MontreItem(d, kNoteBase, gModele != -1);
  const bool style4 = GetValItem(d, kStyle4) > 0;
  const bool entoure = GetValItem(d, kEntoure) > 0;
  // Style 4 allows layout 2 alone: the choice is moved there and the other two buttons are
  // disabled.
  if (style4) {
    SetRadioGroupe(d, kDisposition0, kDisposition2, kDisposition2);
    ActiveItem(d, kDisposition0, 0);
    ActiveItem(d, static_cast<int16_t>(kDisposition0 + 1), 0);
    ActiveItem(d, kDisposition2, 1);
  }
  // Circled slides force layout 0 and disable the whole group. This block comes after the one for
  // style 4, so with both lit the choice goes to item 20 and then back to item 18, and the circle
  // wins.
  if (entoure) {
    SetRadioGroupe(d, kDisposition0, kDisposition2, kDisposition0);
    for (int16_t i = kDisposition0; i <= kDisposition2; ++i) ActiveItem(d, i, 0);
  }
  // The three buttons come back to life only when neither constraint holds. Without this step they
  // would stay disabled after the style or the circle is changed back.
  if (!style4 && !entoure)
    for (int16_t i = kDisposition0; i <= kDisposition2; ++i) ActiveItem(d, i, 1);
  ActiveItem(d, kNotesNormales, GetValItem(d, kPorteeTablature) > 0 ? 1 : 0);
  // These items are drawn by callbacks from gModele and from the controls, so a new model does not
  // repaint them by itself. Items 13 to 16 are the legends.
  for (const int16_t i : {int16_t{kMenuModele}, int16_t{kCadreStyle}, int16_t{kCadreDisposition}, int16_t{13}, int16_t{14},
                          int16_t{15}, int16_t{16}}) {
    Rect r{};
    GetItemRect(d, i, &r);
    InvalWindowRect(&d->window, &r);
  }
}

void ChoisitModele(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kMenuModele, &r);
  // LocalToGlobal works on the current port, so the dialog's port is made current for the
  // conversion and the former one is put back at once.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&d->window.port);
  Point p{r.top, r.left};
  LocalToGlobal(&p);
  SetPort(avant);
  const Rect ancre{p.v, p.h, static_cast<int16_t>(p.v + r.bottom - r.top), static_cast<int16_t>(p.h + r.right - r.left)};
  MenuRef menu = NewPopupTemp(&ancre, kIdMenuModeles);
  if (menu == nullptr) return;
  // The menu is filled in table order, so menu item i + 1 is position i. The mapping to an
  // identifier after the choice depends on this.
  for (int32_t i = 0; i < GetNbModelesHarmonica(); ++i) AppendMenuItemTextUTF8(menu, GetNomModeleHarmonica(i, LangueProgramme == 0));
  // For the custom model IndexModele gives -1, so 0 is passed and no item of the menu stands for
  // the current choice.
  const int16_t item = TrackPopupTemp(menu, static_cast<int16_t>(IndexModele(gModele) + 1));
  DisposePopupTemp(menu);
  if (item < 1 || item > GetNbModelesHarmonica()) return;
  gModele = IdentifiantModele(item - 1);
  // A new model also replaces the text of the base note, whatever was typed there before.
  MetNoteBase(d, NoteBaseChoixHarmonica(gModele));
}

}  // namespace

// Runs the dialog and applies its result. It returns true when the user closed it with OK or with
// the removal button, and false on cancel or when the staff has no part record or the dialog
// cannot open.
bool DialogueHarmonica(DocumentPartition* doc, PorteeHandle staff, bool recordUndo) {
  TablatureRecord** part = staff != nullptr ? GetPartStaffRecord(staff) : nullptr;
  if (part == nullptr) return false;
  // A part of another kind becomes a harmonica part before the dialog opens. The record is fetched
  // again after the initialisation, not reused.
  if ((*part)->partKind != PartieHarmonica) {
    (*part)->partKind = PartieHarmonica;
    InitHarmonicaPortee(staff);
    part = GetPartStaffRecord(staff);
  }
  DialogPtr d = OuvreDialogueGenreTablature(kDialogueHarmonica, staff, kOK, kAnnuler);
  if (d == nullptr) return false;
  // gPortee and gModele are set before the drawing callbacks are attached, since those read both.
  gPortee = staff;
  DonneesHarmonica* h = DonneesHarmonicaPartie(*part);
  gModele = h->modelId;
  for (int16_t i = kLegende0; i <= kLegende3; ++i) DefAfficheItem(d, i, DessineLegendeHarmonica);
  DefAfficheItem(d, kMenuModele, DessineMenuModeleHarmonica);
  InstallItemDrawProc(d, kCadreStyle);
  InstallItemDrawProc(d, kCadreDisposition);
  MetNoteBase(d, h->baseNote);
  // The stored style is clamped so that a value out of range still lights a button of the group: a
  // stored 7 lights item 12.
  SetRadioGroupe(d, kStyle0, kStyle4, static_cast<int16_t>(kStyle0 + std::clamp<int32_t>(h->notationStyle, 0, 4)));
  SetRadioGroupe(d, kDisposition0, kDisposition2, static_cast<int16_t>(kDisposition0 + std::clamp<int32_t>(h->layout, 0, 2)));
  SetValItem(d, kOptimise, h->optimiseMoves != 0);
  SetValItem(d, kBends, h->bends != 0);
  SetValItem(d, kOver, h->overNotes != 0);
  SetValItem(d, kInjouables, h->markUnplayable != 0);
  SetValItem(d, kLignes, h->lines != 0);
  SetValItem(d, kPorteeTablature, (*staff)->kind == TypePorteeTablature);
  SetValItem(d, kNotesNormales, ((*part)->flags & DrapeauTablatureNotation) != 0);
  SetValItem(d, kInverse, h->reversed != 0);
  SetValItem(d, kEntoure, h->circleSlide != 0);
  SetValItem(d, kTemps, h->beatTicks != 0);
  MetAJour(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kAnnuler || item == kRetirer) break;
    if (item == kOK) {
      const int32_t note = LitNoteBase(d);
      // An unreadable base note keeps the dialog open. With the custom model OK goes through all
      // the same, and the stored base note stays as it was.
      if (note < 0 && gModele != -1) continue;
      if (note > 0) DonneesHarmonicaPartie(*GetPartStaffRecord(staff))->baseNote = static_cast<int16_t>(note);
      break;
    }
    // The record is fetched anew on each turn, because the handlers below may open other dialogs
    // that work on the staff.
    part = GetPartStaffRecord(staff);
    h = DonneesHarmonicaPartie(*part);
    switch (item) {
      case kMenuModele: ChoisitModele(d); break;
      case kModelePerso: {
        // The custom editor works on a copy. It starts from the stored custom model or, when a
        // built-in one is chosen, from that model renumbered to -1, after the typed base note has
        // been stored. The copy reaches the record only if the editor is accepted.
        ModeleHarmonica copie = h->custom;
        if (gModele != -1) {
          const int32_t note = LitNoteBase(d);
          if (note > 0) h->baseNote = static_cast<int16_t>(note);
          GetModeleHarmonica(gModele, staff, &copie);
          copie.identifier = -1;
        }
        if (GetDialogHooks().modeleHarmonica(&copie)) {
          part = GetPartStaffRecord(staff);
          DonneesHarmonicaPartie(*part)->custom = copie;
          gModele = -1;
        }
        break;
      }
      case kAffichage: {
        TablatureRecord* p = *part;
        DialogueTablature(staff, &p);
        break;
      }
      case kBends:
      case kOver:
        InverseValItem(d, item);
        if (item == kBends) h->bends = GetValItem(d, kBends) > 0 ? 1 : 0;
        else h->overNotes = GetValItem(d, kOver) > 0 ? 1 : 0;
        break;
      case kParDefaut:
        if (ConfirmeMessage(kMessageParDefaut)) {
          // EcritHarmonicaDef writes the record and not the controls, so the controls are copied
          // into the record first. The base note goes in separately, as LitDialogueHarmonica does
          // not read it.
          const int32_t note = gModele != -1 ? LitNoteBase(d) : 0;
          if (note > 0) h->baseNote = static_cast<int16_t>(note);
          LitDialogueHarmonica(d, gModele, part, (*staff)->kind);
          EcritHarmonicaDef(*GetPartStaffRecord(staff));
        }
        break;
      default:
        if (item >= kStyle0 && item <= kStyle4) SetRadioGroupe(d, kStyle0, kStyle4, item);
        else if (item >= kDisposition0 && item <= kDisposition2) SetRadioGroupe(d, kDisposition0, kDisposition2, item);
        else if (item == kInjouables || item == kLignes || item == kOptimise || item == kNotesNormales || item == kInverse ||
                 item == kTemps || item == kPorteeTablature || item == kEntoure)
          InverseValItem(d, item);
        break;
    }
    MetAJour(d);
  }
  const bool ferme = item == kOK || item == kRetirer;
  // The undo step is taken before the controls are copied and before a removal, so that it holds
  // the staff ahead of those changes. A cancel records nothing.
  if (ferme && recordUndo) EngineRememberUndoStepForPart(staff, 106);
  if (item == kOK) {
    part = GetPartStaffRecord(staff);
    (*part)->partKind = PartieHarmonica;
    LitDialogueHarmonica(d, gModele, part, (*staff)->kind);
    const bool tablature = GetValItem(d, kPorteeTablature) > 0;
    FinEditionPortee(staff);
    InstallePartieHarmonica(staff);
    // The display is switched only when the box disagrees with the present kind of the staff.
    if (tablature != ((*staff)->kind == TypePorteeTablature)) {
      ChangeAffichageTablature(staff, tablature);
      // The switch shows the notes with the new tablature staff; the dialog's box decides.
      if (TablatureRecord** p = GetPartStaffRecord(staff); p != nullptr && GetValItem(d, kNotesNormales) <= 0)
        (*p)->flags &= static_cast<uint8_t>(~DrapeauTablatureNotation);
    }
    UpdatePartStaffRecord(staff);
    if (TablatureRecord** p = GetPartStaffRecord(staff); p != nullptr && DonneesHarmonicaPartie(*p) != nullptr)
      DonneesHarmonicaPartie(*p)->fingeringDone = 0;
  } else if (item == kRetirer) {
    // The earlier height is read first, because it lives in the record that the removal takes
    // away.
    const int16_t hauteur = (*GetPartStaffRecord(staff))->heightBefore;
    SupprimeTablatureGroupe(staff);
    FinEditionPortee(staff);
    RetablitHauteurPortee(staff, hauteur);
  }
  // The dialog closes before gPortee is cleared, as its drawing callbacks use that staff, and
  // after the last control has been read. The height adjustment that follows also runs after a
  // cancel.
  FermeDialog(d);
  gPortee = nullptr;
  AjusteHauteurPortee(staff);
  if (ferme && doc != nullptr && doc->currentScore != nullptr) InvalideCalculsPartition(doc->currentScore, RecalculHorizontal);
  return ferme;
}
