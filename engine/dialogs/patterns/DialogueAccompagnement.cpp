/*
 * Edits one accompaniment line of a score in a tabbed dialog, and its pattern in a separate window
 * run by a nested loop. The file-wide gEtat carries the work between callbacks: r is a working
 * copy that the tabs change, and EcritReglagesAccompagnement puts it into the score on Apply and
 * OK, while Cancel writes back a second copy taken at the start. Reading and writing settings
 * duplicate the pattern, so the score and a working copy do not share one. While the pattern
 * window is open it borrows the score's instrument table, which must be handed back before either
 * document closes.
 */
#include "engine/dialogs/patterns/DialogueAccompagnement.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/Accompagnements.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/score/FinPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/DessinPortees.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int16_t kDialogue = 1100;
constexpr int16_t kOnglets = 1001;
constexpr int16_t kListeRacines = 1100;  // the roots of the twelve fixed chords
constexpr int16_t kMessageSource = 8;    // "%d %s": a staff as chord source
constexpr int16_t kMessageAccord = 9;    // before a fixed chord's name
constexpr int16_t kMessageAppliquer = 537;
constexpr int16_t kLibelleAnnulation = 83;
constexpr int16_t kHauteurLigne = 16;
enum : int16_t { OngletSource = 0, OngletInstrument = 1, OngletMotif = 2, OngletOptions = 3 };
enum : int16_t { kAppliquer = 6, kPremierItem = 7 };
constexpr int16_t kGenreFenetreMotif = 1;
constexpr int16_t kCodeGarder = 5;
constexpr int16_t kCurseurFleche = 40;

// The pattern editing window while it is open.
struct EditionMotif {
  // True for the whole of EditeMotif, window creation included; it refuses a second edit started
  // from inside the nested loop.
  bool enCours = false;
  PartitionHandle score = nullptr;   // the edited score, lending its instrument table
  int16_t ligne = -1;
  DocumentPartition* doc = nullptr;  // the pattern window
  bool interrompue = false;          // the edited score or the window was closed meanwhile
};

// Shared by all the callbacks below, so the state serves one dialog at a time. r and ecoute own
// their patterns, and bibliotheque owns its handle.
struct Etat {
  PartitionHandle score = nullptr;
  int16_t ligne = -1;
  // The score does not see changes made here until EcritReglagesAccompagnement copies them.
  ReglagesAccompagnement r{};
  IndexMotifs bibliotheque{};
  // An index into bibliotheque, -1 for none. It loses its meaning when the rows change, so
  // RemplitBibliotheque sets it anew.
  int32_t entree = -1;            // selected library row
  int32_t premiereLigne = 0;      // first row shown in the library list
  // Set by listening to a library row and cleared by applying one; if still set when the pattern
  // tab is left with acceptance, the user is asked whether to apply the row.
  bool ecouteNonAppliquee = false;
  MotifAccompagnement* ecoute = nullptr;  // the pattern being heard, kept while it sounds
  std::string racine, index;      // set by SetDossiersBibliothequeMotifs
  int16_t dernierOnglet = 0;      // kept between openings
  Rect fenetre{0, 0, 0, 0};       // kept between openings
  bool dialogueOuvert = false;
  DocumentPartition* apercu = nullptr;  // the pattern tab's hidden preview score
  ControlHandle defileur = nullptr;     // its scroll bar in item 13
  EditionMotif edition;
  Rect fenetreMotif{0, 0, 0, 0};  // the pattern window's bounds, kept between openings
};
Etat gEtat;

// With these defaults the loop of EditeMotif ends on its first turn with code 0, so nothing is
// kept and no window waits for input that cannot come.
const RappelsEditionMotif kDefautsEdition{
    .tourDeBoucle = [](int16_t* item) {
      if (item != nullptr) *item = 0;
      return false;
    },
    .fermeDocument = FermeDocumentCache,
    .metAJourMenus = [] {},
};
RappelsEditionMotif gRappels = kDefautsEdition;

void ResetDialogueAccompagnement() {
  // What the state owns is released first, because the assignment of a fresh Etat just drops the
  // pointers.
  LibereReglagesAccompagnement(&gEtat.r);
  LibereMotif(gEtat.ecoute);
  LibereIndexMotifs(&gEtat.bibliotheque);
  if (gEtat.apercu != nullptr) FermeDocumentCache(gEtat.apercu);
  gEtat = Etat{};
  gRappels = kDefautsEdition;
}
// The variable exists for its initialiser, which registers the reset at program start.
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kEngine, ResetDialogueAccompagnement);

AccompagnementRecord* Ligne(PartitionHandle score, int16_t n) { return AccompagnementPartition(score, n); }

}  // namespace

int16_t NbAccordeons(PartitionHandle score) {
  return score != nullptr && (*score)->accompaniments != nullptr ? (*score)->accompanimentCount : 0;
}

int16_t AjouteAccordeon(PartitionHandle score, const char* name, int16_t mode, int16_t instrument,
                        const MotifAccompagnement* pattern) {
  const int16_t n = AjouteAccompagnement(score);
  if (n < 0) return -1;
  ReglagesAccompagnement r{};
  StrCopyN(r.name, name != nullptr ? name : "", sizeof r.name);
  r.source = -1;
  r.instrument = instrument;
  r.mode = mode;
  // The cast is harmless to the caller's pattern: EcritReglagesAccompagnement duplicates it, and r
  // is not released here since it does not own it.
  r.pattern = const_cast<MotifAccompagnement*>(pattern);
  if (!EcritReglagesAccompagnement(score, n, &r)) {
    // A line that could not be filled is taken out again, so a failure leaves no blank
    // accompaniment behind.
    SupprimeAccompagnement(score, n);
    return -1;
  }
  return n;
}

namespace {

// The folder given to SetDossiersBibliothequeMotifs wins; otherwise the user's pattern folder is
// entered just long enough to read its path. The result is empty when that folder cannot be
// reached.
std::string Racine() {
  if (!gEtat.racine.empty()) return gEtat.racine;
  char chemin[kIxelPathBufferSize] = {};
  PushPath("Racine motifs");
  if (VaDossierMotifsUtilisateur() == noErr) GetCurrentFolderPath(chemin);
  PopPath("Racine motifs");
  return chemin;
}

std::string CheminIndex() {
  if (!gEtat.index.empty()) return gEtat.index;
  char chemin[kIxelPathBufferSize] = {};
  PushPath("Index motifs");
  if (VaDossierReglagesUtilisateur() == noErr) GetCurrentFolderPath(chemin);
  PopPath("Index motifs");
  // An empty result tells the callers that there is no index file. The test also keeps s.back()
  // below from running on an empty string.
  if (chemin[0] == 0) return "";
  std::string s = chemin;
  if (s.back() != '/') s += '/';
  s += "Patterns.cfg";
  return s;
}

int16_t NbPortees() { return gEtat.score && (*gEtat.score)->staves ? (*gEtat.score)->staffCount : 0; }

void TexteSource(int16_t staff, char* out, size_t size) {
  const char* format = FormatMessage(kMessageSource, "%d%s", "%d %s");
  PorteeHandle s = staff >= 0 && staff < NbPortees() ? (*gEtat.score)->staves[staff] : nullptr;
  // Staves are numbered from 1 for the user: index 0 shows as 1. An index outside the score still
  // gives its number, with no name.
  std::snprintf(out, size, format, staff + 1, s ? StyledTextPlainPart(GetNomPortee(s)) : "");
}

void TexteAccordFixe(int16_t root, char* out, size_t size) {
  std::snprintf(out, size, "%s%s7", GetChaineMessage(kMessageAccord), GetChaineListe(kListeRacines, root + 1));
}

void DessineSourcePortee(DialogPtr d, int16_t item) {
  char texte[300] = "";
  if (gEtat.r.source >= 0) TexteSource(gEtat.r.source, texte, sizeof texte);
  DessineItemPopup(d, item, texte);
}

void DessineSourceFondamentale(DialogPtr d, int16_t item) {
  char texte[300] = "";
  // One number holds three kinds of source: -1 for none, 0 and up for a staff index, -2 down to
  // -13 for the twelve fixed chords. A source of -5 gives root -2 - (-5) = 3, which is entry 4 of
  // the list.
  if (gEtat.r.source <= -2) TexteAccordFixe(static_cast<int16_t>(-2 - gEtat.r.source), texte, sizeof texte);
  DessineItemPopup(d, item, texte);
}

const char* NomInstrument(int16_t n) {
  PartitionHandle s = gEtat.score;
  // An index outside the table gives an empty text, so the popup is drawn blank.
  if (s == nullptr || (*s)->instruments == nullptr || n < 0 || n >= (*s)->instrumentCount) return "";
  return (*s)->instruments[n].nom;
}

void DessineListeInstruments(DialogPtr d, int16_t item) { DessineItemPopup(d, item, NomInstrument(gEtat.r.instrument)); }

// The library rows: file name and row text, the selected one framed.
void DessineListeMotifs(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  const EntreeMotif* e = EntreesMotifs(&gEtat.bibliotheque);
  // Rows that fit wholly inside the frame: a height of 100 gives 98 / 16 = 6. The click in
  // ItemsOngletMotif uses the same first row, one pixel offset and row height, so change them
  // together.
  const int32_t lignes = (r.bottom - r.top - 2) / kHauteurLigne;
  for (int32_t k = 0; e != nullptr && k < lignes; ++k) {
    const int32_t i = gEtat.premiereLigne + k;
    if (i >= gEtat.bibliotheque.entryCount) break;
    const int16_t haut = static_cast<int16_t>(r.top + 1 + k * kHauteurLigne);
    if (i == gEtat.entree) {
      Rect l{haut, static_cast<int16_t>(r.left + 1), static_cast<int16_t>(haut + kHauteurLigne),
             static_cast<int16_t>(r.right - 1)};
      InvertRect(&l);
    }
    std::string texte = e[i].name;
    texte += e[i].info;
    MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(haut + 12));
    IxelDrawUTF8String(texte.c_str());
  }
}

// Links the scroll bar to time in both directions: MajOngletMotif divides the pattern length by it
// for the maximum, DessineApercuMotif multiplies the bar's value by it. A value of 3 starts the
// drawing at 49152.
constexpr int32_t kTicksParCran = 16384;  // one step of the preview scroll bar

PartitionHandle PartitionApercu() { return gEtat.apercu != nullptr ? gEtat.apercu->currentScore : nullptr; }

// The pattern's first staff from the scroll bar's time on, with its name.
void DessineApercuMotif(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  EraseRect(&r);
  PartitionHandle s = PartitionApercu();
  if (s != nullptr && (*s)->staves != nullptr && (*s)->staffCount > 0) {
    PorteeHandle staff = (*s)->staves[0];
    // The preview is drawn at scale 1 and the old scale put back at the end. The calculations are
    // invalidated and redone after the change, before anything is drawn from them.
    const float echelle = (*s)->viewScale;
    (*s)->viewScale = 1.0f;
    InvalideCalculsPartition(s, 5);
    RecalculePartition(s, 7);
    PrepareVueApercu(d, item, s, staff, &r);
    const int32_t debut = gEtat.defileur != nullptr ? GetControlValue(gEtat.defileur) * kTicksParCran : 0;
    // Keeps the range at least one tick long when the bar stands at or past the end of the staff.
    const int32_t fin = std::max(debut + 1, GetTempsFinPortee(staff, 0));
    CalculeLiensGroupePortee(staff);
    DessinePortee(staff, &r, debut, fin, 0, 1, 1, 1, 0);
    TextFont(GetInterfaceFontNum());
    TextSize(9);
    MoveToDrawCString(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.top + 14),
                      StyledTextPlainPart((*staff)->name));
    FinApercu();
    (*s)->viewScale = echelle;
  }
  FrameRect(&r);
}

// The hidden score receives the pattern, or without one the score's time signature.
void RechargeApercu() {
  // Created on first use and then reused for each reload until FermeApercu closes it.
  if (gEtat.apercu == nullptr) gEtat.apercu = CreeDocumentCache();
  PartitionHandle s = PartitionApercu();
  if (s == nullptr) return;  // no preview
  if (gEtat.r.pattern == nullptr) {
    SignatureMesure sig;
    GetSignatureInitiale(gEtat.score, &sig);
    SetSignaturePartition(s, sig.ActualTimeSignatureNumerator, sig.ActualTimeSignatureDenominator);
  }
  PorteeHandle staff = CreePorteeDepuisMotif(gEtat.r.pattern, s, -1, false);
  // The preview draws the staff's name, so a nameless pattern shows the name of the accompaniment
  // line.
  if (staff != nullptr && (*staff)->name[0] == 0) StrCopyN((*staff)->name, gEtat.r.name, sizeof(*staff)->name);
}

void FermeApercu(DialogPtr d) {
  // The control must still exist at this point. When the dialog's window has already taken it
  // along, the caller clears defileur first, as DialogueAccompagnement does.
  if (gEtat.defileur != nullptr) DisposeControl(gEtat.defileur);
  gEtat.defileur = nullptr;
  if (gEtat.apercu != nullptr) FermeDocumentCache(gEtat.apercu);
  gEtat.apercu = nullptr;
  (void)d;
}

// The source tab's radios are items 7, 8 and 10 (its popups lie between them).
void SetRadioSource(DialogPtr d, int16_t chosen) {
  for (int16_t item : {7, 8, 10}) SetValItem(d, item, item == chosen ? 1 : 0);
}

void NoteTexte(DialogPtr d, int16_t item, int16_t pitch) {
  char texte[16] = "-";
  // Zero and below show as "-", which LitNotesLimites reads back as 0, so an unset limit survives
  // being shown and stored.
  if (pitch > 0) NomDeNote(pitch, 2, -1, texte);
  SetTexteItem(d, item, texte);
}

// The pattern's time signature and first-measure duration from the score.
void SignatureMotifPartition(PartitionHandle score, MotifAccompagnement* m) {
  SignatureMesure sig;
  GetSignatureInitiale(score, &sig);
  m->numerator = sig.ActualTimeSignatureNumerator;
  m->denominator = sig.ActualTimeSignatureDenominator;
  m->measureDuration = GetDureePremiereMesure(score);
}

// A pattern in the score's first time signature, without notes yet; null without memory.
MotifAccompagnement* NouveauMotifPartition(PartitionHandle score, const char* name) {
  MotifAccompagnement* m = NouveauMotif();
  if (m == nullptr) return nullptr;
  SignatureMotifPartition(score, m);
  // A new pattern is one measure long.
  m->length = m->measureDuration;
  StrCopyN(m->name, name, sizeof m->name);
  return m;
}

// The staves of the score point into its instrument table again.
void RelieInstrumentsPortees(PartitionHandle score) {
  for (int16_t i = 0; score != nullptr && (*score)->staves && i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr) continue;
    // The index is the lasting reference and the pointer is derived from it, so it must be worked
    // out again whenever the table changes place. An index outside the table gives null, not a
    // stray pointer.
    const int16_t n = (*s)->instrumentIndex;
    (*s)->instrument = (*score)->instruments && n >= 0 && n < (*score)->instrumentCount ? (*score)->instruments + n
                                                                                        : nullptr;
  }
}

// The edited score takes its instrument table back, with what the pattern score added; the
// pattern score keeps none.
void RendInstrumentsEdition() {
  EditionMotif& e = gEtat.edition;
  PartitionHandle motif = e.doc != nullptr ? e.doc->currentScore : nullptr;
  // Once e.doc is cleared a further call does nothing, so the table cannot be handed back twice.
  if (motif == nullptr) return;
  if (e.score != nullptr) {
    (*e.score)->instruments = (*motif)->instruments;
    (*e.score)->instrumentCount = (*motif)->instrumentCount;
    // The table may be another block than the one lent, so the staves of the edited score need
    // fresh pointers.
    RelieInstrumentsPortees(e.score);
  }
  (*motif)->instruments = nullptr;
  (*motif)->instrumentCount = 0;
  // With its table gone, the pattern score's staves get null pointers, and closing its document no
  // longer reaches the instruments.
  RelieInstrumentsPortees(motif);
}

void PlaceFenetreMotif(DocumentPartition* doc) {
  WindowPtr w = doc->window != nullptr ? &doc->window->window : nullptr;
  if (w == nullptr) return;
  // The shell lays the window's panes out fitted to the staff; kept bounds are used when
  // they are no lower than the fitted window (a pattern's staff is taller than a new one).
  Rappels().placeFenetre(doc, nullptr);
  Rect b = gEtat.fenetreMotif;
  // The kept bounds are empty until a pattern window has been closed once; the fitted placement
  // then stands.
  if (b.right - b.left > 0 && b.bottom - b.top > 0) {
    Rect ajuste{};
    GetWindowContentBounds(w, &ajuste);
    // Raises the kept height to the fitted one when it is lower: top 100 and bottom 300 with a
    // fitted height of 260 become bottom 360.
    b.bottom = static_cast<int16_t>(std::max<int32_t>(b.bottom, b.top + (ajuste.bottom - ajuste.top)));
    Rappels().placeFenetre(doc, &b);
  }
  IxelSetWindowClass(w, kModalClass);
  IxelShowWindow(w);
  IxelSelectWindow(w);
}

// The pattern window on r's pattern (made when missing); true when closed with code 5.
bool EditeMotif(PartitionHandle score, int16_t n, ReglagesAccompagnement* r) {
  EditionMotif& e = gEtat.edition;
  if (e.enCours || score == nullptr || r == nullptr) return false;
  // Playback ends before the instrument table is lent and perhaps changed.
  StoppeLecture(1, 0);
  // The document stays null here until the window is known to have a score, so a close before that
  // has no table to hand back.
  e = EditionMotif{true, score, n, nullptr, false};
  DocumentPartition* doc = CreeFenetreDocument(kGenreFenetreMotif);
  PartitionHandle motif = doc != nullptr ? doc->currentScore : nullptr;
  if (motif == nullptr) {
    // Nothing has been lent yet, so the window can be closed without giving a table back.
    if (doc != nullptr) gRappels.fermeDocument(doc);
    e = EditionMotif{};
    return false;
  }
  e.doc = doc;
  (*motif)->tempo = (*score)->tempo;
  CopieReglagesMetronome(score, motif);
  // The pattern score plays with the edited score's instruments, the table lent for the edit.
  LibereInstrumentsSon(motif);
  (*motif)->instruments = (*score)->instruments;
  (*motif)->instrumentCount = (*score)->instrumentCount;
  // Comes after the table is lent, since r->instrument is an index into the edited score's
  // instruments.
  PorteeHandle staff = CreePorteeDepuisMotif(r->pattern, motif, r->instrument, true);
  if (staff != nullptr && (*staff)->name[0] == 0) StrCopyN((*staff)->name, r->name, sizeof(*staff)->name);
  RecalculePortees(motif);
  InvalideCalculsPartition(motif, 7);
  if (doc->barreDefilementH != nullptr) SetControlValue(doc->barreDefilementH, 0);
  if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, 0);
  PlaceFenetreMotif(doc);
  gRappels.metAJourMenus();
  EngineMetAJourPalettes();

  int16_t code = 0;
  // Two ways out: the turn returns false and leaves its code in item, or
  // AvantFermetureDocumentMotif sets interrompue during a turn because one of the two documents is
  // closing.
  while (!e.interrompue) {
    int16_t item = 0;
    if (!gRappels.tourDeBoucle(&item)) {
      code = item;
      break;
    }
  }
  StoppeEcouteNotes(true);
  // An interrupted edit is not kept, whatever the code, because the pattern window or the edited
  // score is on its way out.
  const bool garde = code == kCodeGarder && !e.interrompue;
  // The lent table is the edited score's: instruments the pattern does not use stay in it.
  if (garde) {
    // A missing pattern is created just here, so leaving the window without keeping does not give
    // the line one.
    if (r->pattern == nullptr) r->pattern = NouveauMotifPartition(score, r->name);
    PorteeHandle edite = (*motif)->staffCount > 0 ? (*motif)->staves[0] : nullptr;
    if (r->pattern != nullptr && edite != nullptr) CaptureMotifPortee(motif, edite, r->pattern);
  }
  // A null document means that the window is being closed elsewhere and the table was already
  // returned; motif must not be touched then.
  if (e.doc != nullptr) {
    if (EstPartitionJouee(motif)) StoppeLecture(1, 0);
    // The order matters: the pattern has been captured, the table goes back before the close could
    // free it, and the bounds are read while the window exists. e.doc is cleared before the close
    // so that AvantFermetureDocumentMotif does not take it for an interruption.
    RendInstrumentsEdition();
    if (doc->window != nullptr) GetWindowContentBounds(&doc->window->window, &gEtat.fenetreMotif);
    e.doc = nullptr;
    gRappels.fermeDocument(doc);
  }
  // Allows the next edit, and forgets pointers that may no longer be valid.
  e = EditionMotif{};
  SetCurseurNum(kCurseurFleche);
  gRappels.metAJourMenus();
  EngineMetAJourPalettes();
  return garde;
}

void MajOngletMotif(DialogPtr d) {
  // Mode 3 is the one that plays a pattern; in the other modes the preview, the pattern buttons
  // and the scroll bar are inactive.
  const bool motif = gEtat.r.mode == 3;
  for (int16_t item : {11, 14, 15, 19}) ActiveItem(d, item, motif);
  // Choosing mode 3 on a line without a pattern gives the working copy an empty one, so the items
  // that act on a pattern have something to work with.
  if (motif && gEtat.r.pattern == nullptr) gEtat.r.pattern = NouveauMotifPartition(gEtat.score, gEtat.r.name);
  if (gEtat.defileur != nullptr) {
    const int32_t longueur = motif && gEtat.r.pattern ? gEtat.r.pattern->length : 0;
    // A length of 65536 gives 65536 / 16384 = 4 steps; anything shorter than one step gives 0 and
    // the bar cannot move.
    SetControl32BitMaximum(gEtat.defileur, std::max<int32_t>(0, longueur / kTicksParCran));
    SetControlValue(gEtat.defileur, 0);
    // 255 is the Control Manager's part code for an inactive control, 0 for an active one.
    HiliteControl(gEtat.defileur, motif ? 0 : 255);
  }
  const EntreeMotif* e = EntreesMotifs(&gEtat.bibliotheque);
  SetTexteItem(d, 16, e && gEtat.entree >= 0 ? e[gEtat.entree].name : "");
  InvalItem(d, 11);
  InvalItem(d, 17);
}

void EcritIndex() {
  const std::string index = CheminIndex();
  if (!index.empty() && EntreesMotifs(&gEtat.bibliotheque) != nullptr)
    EcritIndexMotifs(index.c_str(), &gEtat.bibliotheque);
}

void RemplitBibliotheque() {
  // Written first because the row texts gathered so far live in memory alone, and the list is
  // about to be freed and read again.
  EcritIndex();
  LibereIndexMotifs(&gEtat.bibliotheque);
  const std::string index = CheminIndex();
  if (!index.empty()) LitIndexMotifs(index.c_str(), &gEtat.bibliotheque);
  // Selects the row whose file holds the line's present pattern, or -1. That row is then scrolled
  // to the top of the list; without one the list starts at row 0.
  gEtat.entree = ListeMotifs(Racine().c_str(), &gEtat.bibliotheque, gEtat.r.pattern);
  gEtat.premiereLigne = std::max<int32_t>(0, gEtat.entree);
}

// Item 18: the selected library pattern becomes the line's pattern; its instrument the line's.
bool AppliqueEntree(bool* added = nullptr) {
  if (gEtat.entree < 0) return false;
  // An existing pattern is loaded into in place, which a failed load leaves untouched; a new one
  // made here has to be freed on failure.
  MotifAccompagnement* m = gEtat.r.pattern ? gEtat.r.pattern : NouveauMotif();
  if (m == nullptr) return false;
  int16_t instrument = -1;
  bool ajoute = false;
  const bool ok = ChargeMotifChoisi(Racine().c_str(), &gEtat.bibliotheque, gEtat.entree, m, &instrument, &ajoute,
                                    gEtat.score);
  if (!ok) {
    // A file that cannot be read is not applied: the line keeps its pattern.
    if (m != gEtat.r.pattern) LibereMotif(m);
    return false;
  }
  gEtat.r.pattern = m;
  gEtat.r.mode = 3;
  // A negative instrument means that the file named none that could be used, and the line keeps
  // its own.
  if (instrument >= 0) gEtat.r.instrument = instrument;
  // Tells the listening code that the score's table gained an instrument it may have to take back.
  if (added != nullptr) *added = ajoute;
  return true;
}

void InitOngletAccompagnement(ContexteOnglets* ctx, int16_t tab, OngletRecord*) {
  DialogPtr d = ctx->dialog;
  ReglagesAccompagnement& r = gEtat.r;
  AjouteTexteAuTitre(d, r.name);
  switch (tab) {
    case OngletSource:
      // A staff that no longer exists shows as none.
      if (r.source >= NbPortees()) r.source = -1;
      // The reverse of the source encoding: -1 selects item 7, a staff item 8, a fixed chord item
      // 10.
      SetRadioSource(d, r.source == -1 ? 7 : (r.source >= 0 ? 8 : 10));
      DefAfficheItem(d, 9, DessineSourcePortee);
      DefAfficheItem(d, 11, DessineSourceFondamentale);
      break;
    case OngletInstrument:
      DefAfficheItem(d, 7, DessineListeInstruments);
      break;
    case OngletMotif:
      // Modes 0 to 3 are the radios 7 to 10; a mode outside that range is brought to the nearest
      // one.
      SetRadioGroupe(d, 7, 10, static_cast<int16_t>(7 + std::clamp<int16_t>(r.mode, 0, 3)));
      DefAfficheItem(d, 11, DessineApercuMotif);
      DefAfficheItem(d, 17, DessineListeMotifs);
      if (r.pattern != nullptr && r.pattern->name[0] == 0) StrCopyN(r.pattern->name, r.name, sizeof r.pattern->name);
      RechargeApercu();
      // Made with an empty range; MajOngletMotif gives it its maximum once the pattern is known.
      if (gEtat.defileur == nullptr) {
        Rect barre;
        GetItemRect(d, 13, &barre);
        gEtat.defileur = NewControl(&d->window, &barre, "", true, 0, 0, 0, kScrollBarProc, 0);
      }
      // Must precede MajOngletMotif, which shows the name of the row selected here.
      RemplitBibliotheque();
      MajOngletMotif(d);
      break;
    case OngletOptions:
      SetValTexteItem(d, 7, r.optionValue);
      SetValItem(d, 8, r.optionFlag ? 1 : 0);
      NoteTexte(d, 9, r.lowest);
      // Shows the upper limit at least an octave above the lower one, the rule LitNotesLimites
      // applies on the way back: 60 and 65 show as 60 and 72.
      NoteTexte(d, 10, r.highest > 0 && r.lowest > 0 ? std::max<int16_t>(r.highest, r.lowest + 12) : r.highest);
      break;
    default:
      break;
  }
}

// Stores the tab's values; leave also closes what the tab owns.
void StockeOnglet(DialogPtr d, int16_t tab, bool leave) {
  ReglagesAccompagnement& r = gEtat.r;
  // Just the "none" radio is stored here; staff and chord sources are written by
  // ChoixSourceAccords as its popups are used.
  if (tab == OngletSource && GetValItem(d, 7) > 0) r.source = -1;
  // Radio 9 gives mode 2. The clamp turns a group with no radio set into mode 0.
  if (tab == OngletMotif) r.mode = static_cast<int16_t>(std::clamp<int16_t>(GetRadioGroupe(d, 7, 10), 7, 10) - 7);
  if (tab == OngletOptions) {
    r.optionValue = GetValTexteItem(d, 7);
    r.optionFlag = GetValItem(d, 8) > 0 ? 1 : 0;
    char bas[64], haut[64];
    GetTexteItem(d, 9, bas, sizeof bas);
    GetTexteItem(d, 10, haut, sizeof haut);
    LitNotesLimites(bas, haut, &r.lowest, &r.highest);
  }
  (void)leave;
}

bool QuitteOngletAccompagnement(ContexteOnglets* ctx, int16_t tab, bool accept) {
  DialogPtr d = ctx->dialog;
  if (accept) StockeOnglet(d, tab, true);
  if (tab == OngletMotif) {
    // Asked before the library is released, since AppliqueEntree still needs the selected row.
    // Without acceptance, or with nothing left unapplied, the question does not come up.
    if (accept && gEtat.ecouteNonAppliquee && ConfirmeMessage(kMessageAppliquer)) AppliqueEntree();
    gEtat.ecouteNonAppliquee = false;
    // Saves the row texts read while the tab was open; it has to come before the release, as an
    // empty index is not written.
    EcritIndex();
    LibereIndexMotifs(&gEtat.bibliotheque);
    gEtat.entree = -1;
    FermeApercu(d);
  }
  // Used for the next opening when the caller asks for no particular tab.
  gEtat.dernierOnglet = tab;
  EngineMetAJourPalettes();
  return true;
}

void ChoixSourceAccords(DialogPtr d, int16_t item) {
  ReglagesAccompagnement& r = gEtat.r;
  Rect anchor;
  GetItemRect(d, item, &anchor);
  if (item == 9) {
    // The staff radio goes on with or without a choice: the stored source follows it.
    if (r.source < 0) r.source = 0;
    MenuRef menu = NewPopupTemp(&anchor, 302);
    if (menu == nullptr) return;
    // The menu leaves out some staves, so its rows are mapped back to staff indices: with staves
    // 0, 2 and 3 listed, choice 2 means staff 2. The loop stops at 256 rows to stay within the
    // array.
    int16_t indices[256];
    int16_t n = 0;
    for (int16_t i = 0; i < NbPortees() && n < 256; ++i) {
      PorteeHandle s = (*gEtat.score)->staves[i];
      if (!IsPorteeNormale(s)) continue;
      char texte[300];
      TexteSource(i, texte, sizeof texte);
      InsertMenuItem(menu, texte[0] ? texte : " ", CountMenuItems(menu));
      if (i == r.source) CheckItem(menu, static_cast<int16_t>(n + 1), true);
      indices[n++] = i;
    }
    const int16_t choix = TrackPopupTemp(menu, 0);
    DisposePopupTemp(menu);
    if (choix >= 1 && choix <= n) r.source = indices[choix - 1];
    SetRadioSource(d, 8);
  } else {
    if (r.source >= -1) r.source = -2;
    // Menu rows count from 1: a source of -5 checks row 4, and choosing row 4 gives -2 - 3 = -5
    // again. A cancelled popup leaves the source as it stands.
    const int16_t courant = r.source <= -2 ? static_cast<int16_t>(-1 - r.source) : 0;
    const int16_t choix = PopupListeChaines(kListeRacines, courant);
    if (choix >= 1 && choix <= 12) r.source = static_cast<int16_t>(-2 - (choix - 1));
    SetRadioSource(d, 10);
  }
  InvalItem(d, 9);
  InvalItem(d, 11);
}

void ChoixInstrument(DialogPtr d, int16_t item) {
  PartitionHandle s = gEtat.score;
  Rect anchor;
  GetItemRect(d, item, &anchor);
  MenuRef menu = NewPopupTemp(&anchor, 0);
  if (menu == nullptr) return;
  const int16_t n = (*s)->instruments ? (*s)->instrumentCount : 0;
  for (int16_t i = 0; i < n; ++i) {
    // Each slot of the table gets a row, a nameless one as a blank, so that the row number minus 1
    // stays the instrument index.
    InsertMenuItem(menu, (*s)->instruments[i].nom[0] ? (*s)->instruments[i].nom : " ", CountMenuItems(menu));
    if (i == gEtat.r.instrument) CheckItem(menu, static_cast<int16_t>(i + 1), true);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix >= 1 && choix <= n) gEtat.r.instrument = static_cast<int16_t>(choix - 1);
  InvalItem(d, 7);
}

// The heard pattern's notes through the preview output, with the line's instrument.
void EcouteMotif() {
  const MotifAccompagnement* m = gEtat.ecoute;
  PartitionHandle s = gEtat.score;
  if (m == nullptr || m->staff == nullptr || (*m->staff)->events == nullptr || (*m->staff)->eventCount <= 0) return;
  const InstrumentRecord* instrument = (*s)->instruments && gEtat.r.instrument >= 0 &&
                                               gEtat.r.instrument < (*s)->instrumentCount
                                           ? (*s)->instruments + gEtat.r.instrument
                                           : nullptr;
  // The preview takes a 16-bit count, so a longer pattern is heard up to its first 32767 events.
  const int16_t n = static_cast<int16_t>(std::min<int32_t>((*m->staff)->eventCount, INT16_MAX));
  EcouteSymbolesInstrument(s, m->staff, instrument, reinterpret_cast<const EvenementRecord*>(*(*m->staff)->events), n,
                           0);
}

// Stops the preview before the heard pattern goes.
void OublieEcoute() {
  if (gEtat.ecoute == nullptr) return;
  StoppeEcouteNotes(true);
  LibereMotif(gEtat.ecoute);
  gEtat.ecoute = nullptr;
}

// Item 19: a name, a file name checked for the library, a replacement confirmed.
void SauveDansBibliotheque(DialogPtr d) {
  if (gEtat.r.pattern == nullptr) return;
  char nom[256];
  StrCopyN(nom, gEtat.r.pattern->name, sizeof nom);
  if (!AskText(GetChaineMessage(33), nom, 64)) return;
  char fichier[256];
  // The file name is proposed from the pattern's name, and the user may change it separately.
  StrCopyN(fichier, nom, sizeof fichier);
  if (!AskText(GetChaineMessage(535), fichier, sizeof fichier)) return;
  const EntreeMotif* e = EntreesMotifs(&gEtat.bibliotheque);
  // The file goes into the subfolder of the selected row, or into the root when no row is
  // selected.
  std::string dossier = Racine();
  if (e != nullptr && gEtat.entree >= 0 && e[gEtat.entree].subfolder[0]) {
    dossier += '/';
    dossier += e[gEtat.entree].subfolder;
  }
  if (!NomMotifAccepte(fichier)) {
    AvertissementStr(535);
    return;
  }
  SauveMotifBibliotheque(gEtat.r.pattern, nom, fichier, dossier.c_str(), gEtat.score, gEtat.r.instrument);
  // Lists the folder again so that the saved file appears, and selects the row that now matches
  // the pattern.
  RemplitBibliotheque();
  MajOngletMotif(d);
}

void ItemsOngletMotif(DialogPtr d, int16_t item, Point where) {
  switch (item) {
    case 7: case 8: case 9: case 10:
      SetRadioGroupe(d, 7, 10, item);
      gEtat.r.mode = static_cast<int16_t>(item - 7);
      MajOngletMotif(d);
      break;
    case 12:
      // Listening tries the selected entry on a copy: the line's pattern comes back after.
      if (GetModeJoue() == 0 && gEtat.entree >= 0) {
        gEtat.ecouteNonAppliquee = true;
        OublieEcoute();
        // With the line's pattern set aside and null in its place, AppliqueEntree loads into a new
        // pattern instead of overwriting the line's own.
        MotifAccompagnement* garde = gEtat.r.pattern;
        const int16_t instrument = gEtat.r.instrument;
        const int16_t mode = gEtat.r.mode;
        gEtat.r.pattern = nullptr;
        bool ajoute = false;
        if (AppliqueEntree(&ajoute)) {
          // The loaded pattern now belongs to ecoute. It has to outlive this call because it is
          // still sounding, and OublieEcoute frees it at the next trial or when the dialog ends.
          gEtat.ecoute = gEtat.r.pattern;
          // Runs before the instrument is put back, so the trial sounds with the one the library
          // file brought.
          EcouteMotif();
        }
        gEtat.r.pattern = garde;
        // An instrument added only for the trial becomes a free slot again.
        if (ajoute) StoppeEcouteNotes(true);
        if (ajoute && gEtat.r.instrument >= 0 && gEtat.r.instrument < (*gEtat.score)->instrumentCount) {
          InstrumentRecord& trial = (*gEtat.score)->instruments[gEtat.r.instrument];
          ResetInstrumentSon(&trial);
          trial.enService = 0;
        }
        gEtat.r.instrument = instrument;
        gEtat.r.mode = mode;
      }
      break;
    case 17: {
      Rect r;
      GetItemRect(d, 17, &r);
      // A click 35 pixels below the top gives (35 - 1) / 16 = 2, the third visible row. A click
      // below the last row keeps the selection.
      const int32_t i = gEtat.premiereLigne + (where.v - r.top - 1) / kHauteurLigne;
      if (i >= 0 && i < gEtat.bibliotheque.entryCount) gEtat.entree = i;
      MajOngletMotif(d);
      break;
    }
    case 14:
      // A fresh pattern in the score's time signature, its notes dropped.
      if (MotifAccompagnement* m = gEtat.r.pattern) {
        SignatureMotifPartition(gEtat.score, m);
        if (m->staff != nullptr) LiberePortee(m->staff);
        // Cleared after the release so that the emptied pattern does not point to a freed staff;
        // the case then goes on to open the editor on it.
        m->staff = nullptr;
      }
      [[fallthrough]];
    case 11:
    case 15:
      // The dialog is open on this very line, so the call edits the working copy and not the
      // score.
      EditeMotifAccompagnement(gEtat.score, gEtat.ligne);
      RechargeApercu();
      MajOngletMotif(d);
      break;
    case 13:
      if (gEtat.defileur != nullptr) {
        Point local = where;
        IxelTrackControl(gEtat.defileur, local, nullptr);
        // The preview takes its starting time from the bar, so it is redrawn after the tracking.
        InvalItem(d, 11);
      }
      break;
    case 18:
      gEtat.ecouteNonAppliquee = false;
      SetRadioGroupe(d, 7, 10, 10);
      if (AppliqueEntree()) RechargeApercu();
      MajOngletMotif(d);
      break;
    case 19:
      SauveDansBibliotheque(d);
      break;
    default:
      break;
  }
}

void ItemOngletAccompagnement(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where) {
  DialogPtr d = ctx->dialog;
  if (item == kAppliquer) {
    // Applies without closing. The values reach the score at once, yet Cancel still undoes them,
    // because the dialog kept its own copy from before.
    StockeOnglet(d, tab, false);
    EcritReglagesAccompagnement(gEtat.score, gEtat.ligne, &gEtat.r);
    if (EstPartitionJouee(gEtat.score)) ChangeSonPorteeEnLecture(gEtat.score, gEtat.ligne);
    return;
  }
  switch (tab) {
    case OngletSource:
      // The popups choose a source and set the matching radio themselves; a plain radio click
      // changes just the radios.
      if (item == 9 || item == 11) ChoixSourceAccords(d, item);
      else if (item == 7 || item == 8 || item == 10) SetRadioSource(d, item);
      break;
    case OngletInstrument:
      if (item == 7 || item == 8) ChoixInstrument(d, 7);
      break;
    case OngletMotif:
      ItemsOngletMotif(d, item, where);
      break;
    default:
      break;
  }
}

}  // namespace

bool LitReglagesAccompagnement(PartitionHandle score, int16_t n, ReglagesAccompagnement* r) {
  const AccompagnementRecord* a = Ligne(score, n);
  if (a == nullptr || r == nullptr) return false;
  // Built aside so that r is unchanged on failure. r must be an initialised record, since the
  // pattern it holds is freed on success.
  ReglagesAccompagnement lu{};
  std::memcpy(lu.name, a->name, sizeof a->name);
  // The line's name may fill its field without a terminator, so one is added after the copied
  // bytes.
  lu.name[sizeof a->name] = 0;
  lu.source = a->staff;
  lu.instrument = a->instrument;
  lu.mode = a->mode;
  lu.optionValue = a->optionValue;
  lu.optionFlag = a->optionFlag;
  lu.lowest = a->lowest;
  // The upper limit counts only together with a lower one: lowest 0 and highest 72 read as 0 and
  // 0.
  lu.highest = a->lowest > 0 ? a->highest : 0;
  if (a->pattern != nullptr) {
    lu.pattern = DupliqueMotifAccompagnement(a->pattern);
    if (lu.pattern == nullptr) return false;
  }
  LibereReglagesAccompagnement(r);
  *r = lu;
  return true;
}

bool EcritReglagesAccompagnement(PartitionHandle score, int16_t n, const ReglagesAccompagnement* r) {
  if (r == nullptr || Ligne(score, n) == nullptr) return false;
  MotifAccompagnement* pattern = nullptr;
  if (r->pattern != nullptr) {
    // Duplicated before anything is changed, so running out of memory leaves the line as it was.
    pattern = DupliqueMotifAccompagnement(r->pattern);
    if (pattern == nullptr) return false;
  }
  if (r->name[0] != 0) NommeAccompagnement(score, n, r->name);
  // Looked up after the naming, which may have moved the table of lines.
  AccompagnementRecord* a = Ligne(score, n);
  if (r->name[0] == 0) std::memset(a->name, 0, sizeof a->name);
  a->staff = r->source;
  a->instrument = r->instrument;
  a->mode = r->mode;
  a->optionValue = r->optionValue;
  a->optionFlag = static_cast<uint8_t>(r->optionFlag);
  // Clamped before the narrowing to a byte: -1 becomes 0 and 130 becomes 127 instead of wrapping
  // round.
  a->lowest = static_cast<uint8_t>(std::clamp<int16_t>(r->lowest, 0, 127));
  a->highest = static_cast<uint8_t>(std::clamp<int16_t>(r->highest, 0, 127));
  // The old pattern goes after the new copy exists, so there is always one to store.
  LibereMotifAccompagnement(a->pattern);
  a->pattern = pattern;
  return true;
}

void LibereReglagesAccompagnement(ReglagesAccompagnement* r) {
  if (r == nullptr) return;
  LibereMotif(r->pattern);
  // Cleared so that the record can be released or filled again without freeing the same pattern
  // twice.
  r->pattern = nullptr;
}

void LitNotesLimites(const char* lowText, const char* highText, int16_t* lowest, int16_t* highest) {
  auto note = [](const char* t) -> int16_t {
    if (t == nullptr) return 0;
    while (*t == ' ') ++t;
    // An empty text and one starting with "-" mean no limit; text that gives no positive note
    // counts as 0 too.
    if (*t == 0 || *t == '-') return 0;
    const int16_t p = ParseNomDeNote(t);
    return p > 0 ? p : 0;
  };
  *lowest = note(lowText);
  *highest = note(highText);
  // Keeps at least an octave between the limits, up to the top note: 60 and 65 become 60 and 72,
  // 120 and 122 become 120 and 127. An upper limit of 0 stays unset.
  if (*highest > 0 && *highest < *lowest + 12) *highest = static_cast<int16_t>(std::min(127, *lowest + 12));
}

bool EditeMotifAccompagnement(PartitionHandle score, int16_t n) {
  // Inside the open dialog the working copy is edited, so OK or Cancel still decides. Elsewhere
  // the line is read, edited and, if kept, written straight to the score.
  if (gEtat.dialogueOuvert && score == gEtat.score && n == gEtat.ligne) return EditeMotif(score, n, &gEtat.r);
  ReglagesAccompagnement r{};
  if (!LitReglagesAccompagnement(score, n, &r)) return false;
  const bool garde = EditeMotif(score, n, &r);
  if (garde) EcritReglagesAccompagnement(score, n, &r);
  LibereReglagesAccompagnement(&r);
  return garde;
}

bool EditionMotifEnCours() { return gEtat.edition.enCours; }

void AvantFermetureDocumentMotif(DocumentPartition* doc) {
  EditionMotif& e = gEtat.edition;
  if (!e.enCours || doc == nullptr) return;
  if (doc == e.doc) {
    // The table leaves the pattern score before its document goes. Clearing e.doc then tells
    // EditeMotif that the window is no longer its to close.
    RendInstrumentsEdition();
    e.doc = nullptr;
    e.interrompue = true;
    return;
  }
  // The edited score may sit in any document of the closing group, so the whole chain and each
  // document's scores are searched.
  for (DocumentPartition* d = doc; d != nullptr; d = d->nextInGroup)
    for (int16_t i = 0; d->scores != nullptr && i < d->scoreCount; ++i)
      if (d->scores[i] == e.score) {
        // The table goes with the edited score: the pattern score must not free it again.
        RendInstrumentsEdition();
        // Cleared after the table is back in the score; from here on EditeMotif must not use it.
        e.score = nullptr;
        e.interrompue = true;
        return;
      }
}

void InstalleRappelsEditionMotif(const RappelsEditionMotif& r) { InstalleTableHooks(gRappels, r, kDefautsEdition); }
TableHooks TableRappelsEditionMotif() {
  return {"RappelsEditionMotif", &gRappels, &kDefautsEdition, sizeof(RappelsEditionMotif)};
}

void SetDossiersBibliothequeMotifs(const char* root, const char* indexPath) {
  // A null or empty path brings back the default folder, as Racine and CheminIndex test for an
  // empty string.
  gEtat.racine = root ? root : "";
  gEtat.index = indexPath ? indexPath : "";
}

// Least form: listening sounds the pattern's notes through the note
//   preview, since the accompaniment is not prepared for playback (`PrepareAccompagnement` is
//   missing); the instrument tab is a popup of the score's instruments without the instrument
//   choice.
bool DialogueAccompagnement(PartitionHandle score, int16_t n, int16_t firstTab) {
  if (Ligne(score, n) == nullptr) return false;
  gEtat.score = score;
  gEtat.ligne = n;
  if (!LitReglagesAccompagnement(score, n, &gEtat.r)) return false;
  gEtat.dialogueOuvert = true;
  ReglagesAccompagnement avant{};
  // A second reading with its own duplicate of the pattern, because the tabs change or replace the
  // one in gEtat.r.
  LitReglagesAccompagnement(score, n, &avant);
  RappelsOnglets rappels{};
  rappels.affiche = InitOngletAccompagnement;
  rappels.quitte = QuitteOngletAccompagnement;
  rappels.item = ItemOngletAccompagnement;
  // A negative firstTab reopens the tab that was left last.
  SetOngletSuivant(firstTab >= 0 ? firstTab : gEtat.dernierOnglet);
  int16_t courant = 0;
  const bool ok = DialogueOngletsFront(kDialogue, kOnglets, 0, &courant, rappels, true, &gEtat.fenetre);
  DocumentPartition* doc = (*score)->document;
  if (ok) {
    // Remembered before the write, so undo finds the accompaniments as they stood ahead of it.
    EngineRememberUndoStep(doc, ContenuAccompagnements, kLibelleAnnulation, 0);
    EcritReglagesAccompagnement(score, n, &gEtat.r);
    if (doc != nullptr) EngineActiveDocument(doc, nullptr);
  } else {
    // Cancel: the line as it was, with its pattern content.
    EcritReglagesAccompagnement(score, n, &avant);
  }
  // The sound is stopped and the heard pattern freed after OK and Cancel alike.
  OublieEcoute();
  // The scroll bar went with the dialog's window.
  gEtat.defileur = nullptr;
  // With the scroll bar pointer cleared, this closes just the hidden preview score, if one is
  // still open.
  FermeApercu(nullptr);
  EngineMetAJourPalettes();
  LibereReglagesAccompagnement(&avant);
  LibereReglagesAccompagnement(&gEtat.r);
  // From here EditeMotifAccompagnement works on the score again. The last tab and both window
  // bounds stay in gEtat for the next opening.
  gEtat.score = nullptr;
  gEtat.ligne = -1;
  gEtat.dialogueOuvert = false;
  return ok;
}
