// The Jukebox script type's calls on the jukebox window, its list and its playing.
#include "jukebox/ServicesScriptJukebox.h"

#include <cstdio>
#include <cstring>

#include "jukebox/CommandesJukebox.h"
#include "jukebox/ExportHtmlJukebox.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/TriJukebox.h"
#include "jukebox/VorWebDialogue.h"
#include "jukebox/VorWebSettings.h"
#include "jukebox/VueListeJukebox.h"
#include "script/objects/ScriptJukebox.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The window is a part of the dialog record, so the pointer lasts only as long as the dialog; null
// when there is none.
WindowPtr FenetreScriptJuke() {
  DialogPtr d = GetFenetreJukebox();
  return d != nullptr ? &d->window : nullptr;
}

bool OuvertScriptJuke() { return IsJukeboxOuvert(); }

// Without a window the script gets an empty rectangle.
void AireScriptJuke(Rect* out) {
  *out = Rect{};
  if (WindowPtr w = FenetreScriptJuke()) GetWindowContentBounds(w, out);
}

// Changes one side of the content area and keeps the rest. Left and top move the window at the
// same size; width and height resize it. With left 100 and right 500, setting left to 50 gives 50
// to 450.
void SetAireScriptJuke(int side, int16_t value) {
  WindowPtr w = FenetreScriptJuke();
  if (w == nullptr) return;
  Rect r{};
  GetWindowContentBounds(w, &r);
  const int16_t largeur = static_cast<int16_t>(r.right - r.left), hauteur = static_cast<int16_t>(r.bottom - r.top);
  if (side == kScriptJukeboxLeft) {
    r.left = value;
    r.right = static_cast<int16_t>(value + largeur);
    SetWindowContentBounds(w, &r);
    return;
  }
  if (side == kScriptJukeboxTop) {
    MoveWindow(w, r.left, value, false);
    return;
  }
  // Reached for width and height; the dimension not asked for is passed back unchanged. Only a
  // size change needs the two calls that follow, so both moves have returned before.
  SizeWindow(w, side == kScriptJukeboxWidth ? value : largeur, side == kScriptJukeboxHeight ? value : hauteur, true);
  DisposeJukebox();
  RedessineJukebox();
}

// Floating windows are left out of the comparison, so one above the jukebox does not make this
// false.
bool DevantScriptJuke() {
  WindowPtr w = FenetreScriptJuke();
  return w != nullptr && FrontNonFloatingWindow() == w;
}

void SetDevantScriptJuke(bool front) {
  WindowPtr w = FenetreScriptJuke();
  if (w == nullptr) return;
  // Bringing to the front goes through the jukebox's own activation; a null window in SendBehind
  // puts it behind all the others.
  if (front) ActiveFenetreJukebox();
  else SendBehind(w, nullptr);
}

// Copies the list's state for the script. An absolute stored name is split at its last slash:
// "/Music/lists/a" gives the name "a" and the folder "/Music/lists". A relative one, such as
// "lists/a", gives the name "a" with the list's own folder.
void EtatScriptJuke(ScriptJukeboxState* out) {
  const JukeboxList* l = GetListeJukebox();
  // The file name may be stored with its folder.
  const char* slash = std::strrchr(l->fileName, '/');
  std::snprintf(out->fileName, sizeof out->fileName, "%s", slash != nullptr ? slash + 1 : l->fileName);
  if (slash != nullptr && l->fileName[0] == '/') {
    // The precision limits the copy to the characters before the last slash.
    std::snprintf(out->folder, sizeof out->folder, "%.*s", static_cast<int>(slash - l->fileName), l->fileName);
  } else {
    std::snprintf(out->folder, sizeof out->folder, "%s", l->folder);
  }
  out->modified = l->modified != 0;
  // These four positions are the option numbers SetOptionScriptJuke takes, so both orders must
  // change together.
  out->options[0] = l->karaoke;
  out->options[1] = l->repeat;
  out->options[2] = l->shuffle;
  out->options[3] = l->intro;
  out->count = l->count;
  // A selection at or past the end is reported as -1: with 3 entries, 3 becomes -1 and 2 stays.
  out->selected = l->selected < l->count ? l->selected : static_cast<int16_t>(-1);
  out->totalDuration = l->totalDuration;
  out->totalSize = l->totalSize;
}

// Writes straight into the shared list; a number outside 0 to 3 changes nothing.
void SetOptionScriptJuke(int option, bool on) {
  JukeboxList* l = GetListeJukebox();
  uint8_t* options[] = {&l->karaoke, &l->repeat, &l->shuffle, &l->intro};
  if (option >= 0 && option < 4) *options[option] = on ? 1 : 0;
}

void SetModifieScriptJuke(bool modified) { MarqueJukeboxModifie(modified); }

// False when EntreeJukebox finds no entry, and out is then left as it was.
bool EntreeScriptJuke(int16_t index, ScriptJukeboxEntry* out) {
  const JukeboxList* l = GetListeJukebox();
  const JukeboxEntry* e = EntreeJukebox(l, index);
  if (e == nullptr) return false;
  const size_t n = std::strlen(e->folder);
  // A slash is added only between a folder that lacks one and the name: "/Music" and "a" give
  // "/Music/a", while an empty folder gives "a" alone.
  std::snprintf(out->path, sizeof out->path, "%s%s%s", e->folder, n > 0 && e->folder[n - 1] != '/' ? "/" : "", e->fileName);
  out->found = e->found;
  std::snprintf(out->title, sizeof out->title, "%s", e->title);
  std::snprintf(out->author, sizeof out->author, "%s", e->author);
  std::snprintf(out->remark, sizeof out->remark, "%s", e->remark);
  std::snprintf(out->webPage, sizeof out->webPage, "%s", e->webPage);
  std::snprintf(out->email, sizeof out->email, "%s", e->email);
  std::snprintf(out->album, sizeof out->album, "%s", e->album);
  out->size = e->size;
  out->duration = e->duration;
  out->editingTime = e->editingTime;
  out->protectedFlag = e->protectedFlag;
  out->edition = e->edition;
  out->textColour = e->textColour;
  out->markCount = static_cast<int8_t>(e->markCount);
  out->markKind = static_cast<int8_t>(e->markKind);
  out->played = e->played;
  return true;
}

// count tells how many values are given, in the order colour, mark count, mark kind, played. The
// first is read without a test, so at least one is needed. With count 2 the kind and the played
// flag keep their values; values past the fourth are ignored.
void SetAttributsScriptJuke(int16_t index, int count, const int32_t* values) {
  JukeboxEntry* e = EntreeJukebox(GetListeJukebox(), index);
  if (e == nullptr) return;
  e->textColour = static_cast<int16_t>(values[0]);
  if (count > 1) e->markCount = static_cast<uint8_t>(values[1]);
  if (count > 2) e->markKind = static_cast<uint8_t>(values[2]);
  if (count > 3) e->played = static_cast<uint8_t>(values[3]);
  RedessineListeJukebox();
}

// A column outside the table leaves out untouched, so the caller should have filled it beforehand.
void ColonneScriptJuke(int16_t n, ScriptJukeboxColumn* out) {
  if (n < 0 || n >= kNbColonnesJukebox) return;
  const JukeboxColumn& c = GetListeJukebox()->columns[n];
  *out = ScriptJukeboxColumn{c.visible, c.kind, c.width};
}

void SetColonneScriptJuke(int16_t n, const ScriptJukeboxColumn& column) {
  if (n < 0 || n >= kNbColonnesJukebox) return;
  JukeboxColumn& c = GetListeJukebox()->columns[n];
  c = JukeboxColumn{column.visible, column.kind, column.width};
  // The header and the rows both follow the column table, so both are redrawn.
  RedessineEnteteJuke();
  RedessineListeJukebox();
}

void TriScriptJuke(int16_t* kind, uint8_t* direction) {
  const JukeboxList* l = GetListeJukebox();
  *kind = l->sortKind;
  *direction = l->sortAscending;
}

// The order is stored first because RetrieJukebox takes no argument and works from the list.
void SetTriScriptJuke(int16_t kind, uint8_t direction) {
  JukeboxList* l = GetListeJukebox();
  l->sortKind = kind;
  l->sortAscending = direction;
  RetrieJukebox();
  RedessineJukebox();
}

// Column names start at string 10 of the jukebox's strings: kind 3 reads string 13.
const char* NomColonneScriptJuke(int16_t kind) { return GetChaineJukebox(static_cast<int16_t>(kind + 10)); }

// A null path is passed on as an empty string.
bool OuvreScriptJuke(const char* path) { return DoOuvreJukeBox(path != nullptr ? path : "", false); }

bool SauveScriptJuke() { return SauveListeJukebox(false); }

// The view is refilled and redrawn even when the rebuild reports failure, so the window matches
// whatever the list now holds.
bool ConstruitScriptJuke() {
  const bool ok = ReconstruitListeJukebox();
  RemplitVueListeJukebox();
  RedessineJukebox();
  return ok;
}

void VerifieScriptJuke() {
  ActualiseListeJukebox();
  // The totals come after the refresh, so that they count the entries as it left them.
  MetAJourTotauxJukebox(GetListeJukebox());
  RedessineJukebox();
}

// Playing stops before the entry goes, whatever the result of the deletion.
bool SupprimeScriptJuke(int16_t index, bool ask) {
  StoppeJukebox();
  return SupprimeEntreeJukebox(index, ask);
}

// Adds one file, then sorts, refills and redraws. Gives the selected index, or -1 when the name is
// empty, already listed or not accepted.
int16_t AjouteScriptJuke(const char* path) {
  char dossier[kTailleCheminJukebox];
  std::snprintf(dossier, sizeof dossier, "%s", path);
  char* barre = std::strrchr(dossier, '/');
  const char* nom = barre != nullptr ? barre + 1 : dossier;
  // The duplicate test gets the name without its folder. It comes before the folder change, so a
  // path refused here leaves the current folder alone.
  if (nom[0] == 0 || ContientFichierJukebox(nom, GetListeJukebox())) return -1;
  // The name is copied out because nom points into dossier, which is cut below.
  char fichier[kTailleCheminJukebox];
  std::snprintf(fichier, sizeof fichier, "%s", nom);
  if (barre != nullptr) {
    // Cuts the path down to its folder: "/Music/a" becomes "/Music", but "/a" keeps its slash and
    // becomes "/". In that second case the zero falls on the first letter of the name.
    barre[barre == dossier ? 1 : 0] = 0;
    SetDossierCourantJukebox(dossier);
  }
  if (AjouteFichierJukebox(fichier, false, true) < 0) return -1;
  RetrieJukebox();
  RemplitVueListeJukebox();
  RedessineJukebox();
  // The sort can move the new entry, so the index AjouteFichierJukebox gave is no longer reliable;
  // the list's selection is read afterwards instead.
  return GetListeJukebox()->selected;
}

bool ExporteScriptJuke(const char* folder, int32_t kind) { return ExporteJukeboxHtml(folder, kind, false); }

bool JoueScriptJuke() { return JukeboxJoue(); }
bool StoppeScriptJuke() { return StoppeJukebox(); }
void SelectionneScriptJuke(int16_t index) { SelectionneEntreeJukebox(index); }
void SuivantScriptJuke() { JukeboxSuivant(); }
void PrecedentScriptJuke() { JukeboxPrecedent(); }

// One setup name for both functions below, so the values a script reads are those its dialog
// edits.
constexpr char kReglagesWebScript[] = "VorWebVorScript.setup";

void ValeursWebScriptJuke(ScriptWebExportValues* out) {
  ReglagesVorWeb r{};
  LitReglagesVorWeb(kReglagesWebScript, &r);
  std::snprintf(out->commands, sizeof out->commands, "%s", r.commands);
  // The script side sees these by position, so the order is part of the interface: 3 is exportMp3
  // and 5 is metronome. The destination must hold ten 32-bit values.
  const int32_t v[10] = {r.displayScore, r.embedAllViews, r.displayLyrics, r.exportMp3, r.seeKeyboard,
                         r.metronome,    r.exportQuality, r.embedOriginal, r.compressData, r.autoGroups};
  std::memcpy(out->values, v, sizeof v);
}

// Shows the dialog on the stored settings. changed compares them before and after, and is set
// whether or not the dialog returns true.
bool ReglagesWebScriptJuke(bool advanced, bool* changed) {
  ReglagesVorWeb r{};
  LitReglagesVorWeb(kReglagesWebScript, &r);
  const ReglagesVorWeb copie = r;
  const bool ok = VorWebSettingsDialogBlank(&r, advanced, "html", kReglagesWebScript);
  *changed = !CompareReglagesVorWeb(copie, r);
  // The picture handle belongs to this local structure and would be lost at the return; it goes
  // only after the comparison.
  if (r.setAsidePicture != nullptr) IxelDisposeHandle(r.setAsidePicture);
  return ok;
}

}  // namespace

// Fills the table through which the script type reaches the jukebox. newList and close point
// straight at jukebox functions; the other slots use the adapters above. A new service needs its
// slot set here before the final install call.
void InstalleServicesScriptJukebox() {
  ScriptJukeboxServices s;
  s.isOpen = OuvertScriptJuke;
  s.area = AireScriptJuke;
  s.setArea = SetAireScriptJuke;
  s.isFront = DevantScriptJuke;
  s.setFront = SetDevantScriptJuke;
  s.state = EtatScriptJuke;
  s.setOption = SetOptionScriptJuke;
  s.setModified = SetModifieScriptJuke;
  s.entry = EntreeScriptJuke;
  s.setAttributes = SetAttributsScriptJuke;
  s.column = ColonneScriptJuke;
  s.setColumn = SetColonneScriptJuke;
  s.sorting = TriScriptJuke;
  s.setSorting = SetTriScriptJuke;
  s.columnName = NomColonneScriptJuke;
  s.open = OuvreScriptJuke;
  s.newList = NouvelleListeJukebox;
  s.close = FermeJukeBox;
  s.save = SauveScriptJuke;
  s.buildList = ConstruitScriptJuke;
  s.checkList = VerifieScriptJuke;
  s.deleteEntry = SupprimeScriptJuke;
  s.addEntry = AjouteScriptJuke;
  s.htmlExport = ExporteScriptJuke;
  s.startPlaying = JoueScriptJuke;
  s.stopPlaying = StoppeScriptJuke;
  s.select = SelectionneScriptJuke;
  s.next = SuivantScriptJuke;
  s.previous = PrecedentScriptJuke;
  s.webExportValues = ValeursWebScriptJuke;
  s.webExportSetup = ReglagesWebScriptJuke;
  InstallScriptJukeboxServices(s);
}
