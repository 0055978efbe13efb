/*
 * Carries out the jukebox commands that act on the whole list. Files, ABC tunes and folder trees
 * all come in through AjouteFichierJukebox, which takes a bare name and finds its folder in the
 * current jukebox folder; the folder walk therefore changes that shared setting for each file and
 * puts it back. Search and text export both read the cell texts made by TexteCelluleJukebox, so a
 * change to a cell's text reaches both. The only state kept here is the search text.
 */
#include "jukebox/CommandesJukebox.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/Formatage.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/TriJukebox.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

namespace fs = std::filesystem;

constexpr int16_t kMessageSupprimer = 342;
constexpr int16_t kMessageRelatif = 345;
constexpr int16_t kMessageDouble = 346;
constexpr int16_t kMessageAirsAbc = 422;
constexpr int16_t kMessageReconstruire = 445;
constexpr int16_t kMessageSansDossier = 447;

// Keeps the search text between SetTexteRechercheJukebox and later searches; the registered state
// reset empties it.
struct EtatCommandesJukebox {
  std::string recherche;
};
EtatCommandesJukebox gCmdJuke;
void ResetCommandesJukebox() { gCmdJuke = EtatCommandesJukebox{}; }
[[maybe_unused]] const bool kCommandesJukeboxEnregistre = RegisterStateReset(StateLayer::kUpper, ResetCommandesJukebox);

// A numbered message formatted with one text, then asked.
bool ConfirmeAvecNom(int16_t message, const char* name) {
  const char* format = FormatMessage(message, "s", "%s");
  std::string texte;
  // Only %s and %% are interpreted and the name is appended as plain text, so percent signs in a
  // file name do no harm. With the name "a%b.mid", the text "%s: 100%%" becomes "a%b.mid: 100%".
  for (const char* c = format; *c != 0; ++c) {
    if (c[0] == '%' && (c[1] == 's' || c[1] == '%')) {
      texte += c[1] == 's' ? name : "%";
      ++c;
    } else {
      texte += *c;
    }
  }
  return (ConfirmeTexte(nullptr, 0, texte.c_str()) & 0xFF) != 0;
}

// A name longer than the field is cut. The three styles start at -1, where the zero fill would
// have left 0.
JukeboxEntry EntreeNeuve(const char* name) {
  JukeboxEntry e{};
  std::snprintf(e.fileName, sizeof e.fileName, "%s", name);
  e.styles[0] = e.styles[1] = e.styles[2] = -1;
  return e;
}

// Both "/m" and "/m/" give "/m/a.mid"; an empty folder gives the bare name, without a leading
// slash.
std::string CheminDansCourant(const char* name) {
  std::string p = DossierCourantJukebox();
  if (!p.empty() && p.back() != '/') p += '/';
  return p + name;
}

// An empty list gives 0. Otherwise the place is one past the selection: 2 gives 3, and -1 (no
// selection) is raised to 0 and gives 1.
int16_t PositionInsertion(const JukeboxList* list) {
  return list->count > 0 ? static_cast<int16_t>(std::clamp<int16_t>(list->selected, 0, list->count) + 1) : 0;
}

// The tunes of an ABC file, one entry each, from tune 1 until one does not load.
int16_t AjouteAirsAbc(JukeboxEntry base, int16_t position, bool select) {
  // The date is read once for all the tunes of the file; one that is missing or does not fit in 32
  // bits becomes 0.
  const int64_t date = GetFileModDate(CheminDansCourant(base.fileName).c_str());
  base.date = date > 0 && date <= UINT32_MAX ? static_cast<uint32_t>(date) : 0;
  int16_t apres = -1;
  for (int16_t membre = 1; membre < INT16_MAX; ++membre) {
    JukeboxEntry e = base;
    e.member = membre;
    DocumentPartition* doc = ChargePartitionEntree(&e, true);
    if (doc == nullptr) break;
    // The loader gets the entry by pointer and may change its member number. A number other than
    // the one asked for ends the loop, which would otherwise go on adding entries for tunes that
    // were not asked for.
    const bool memeAir = e.member == membre;
    if (memeAir) {
      RemplitEntreeJukebox(doc, &e);
      // Set again after the fill, so that the entry carries the file's date whatever the fill put
      // there.
      e.date = base.date;
      // The length is limited to one less than the destination field, leaving room for the closing
      // zero. The title has to be copied before the document is closed below.
      std::string titre(doc->fichier.titles[0].text, strnlen(doc->fichier.titles[0].text, sizeof e.memberName - 1));
      std::memcpy(e.memberName, titre.c_str(), titre.size() + 1);
      TrimWhitespace(e.memberName);
    }
    FermePartitionTemporaire(doc);
    if (!memeAir || !InsereEntreeJukebox(position, &e)) break;
    if (select) SelectionneLigneJukebox(position);
    // The result is the index after the last tune added, and stays -1 when none was.
    apres = ++position;
    MetAJourTotauxFenetreJukebox();
    // Tested after the insertion, so a stop keeps the tunes already added.
    if (JukeboxInterrompu()) break;
  }
  return apres;
}

bool DossierAParcourir(const fs::directory_entry& d) {
  std::error_code ec;
  // Following links could lead the walk back into a parent folder and make it recurse without end.
  if (d.is_symlink(ec) || !d.is_directory(ec)) return false;
  return d.path().filename().string().rfind('(', 0) != 0;
}

// Entries of the folder in name order: files first, then folders.
std::vector<fs::directory_entry> EntreesDossier(const std::string& folder) {
  std::vector<fs::directory_entry> v;
  std::error_code ec;
  // An error ends the listing, and the entries read so far are still returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) v.push_back(*it);
  std::sort(v.begin(), v.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    const bool da = a.is_directory(), db = b.is_directory();
    if (da != db) return !da;
    // Names compare by character value, so "Zed.mid" comes before "abc.mid".
    return a.path().filename() < b.path().filename();
  });
  return v;
}

// true when stopped.
bool ParcourtDossier(const std::string& folder, bool countOnly, int32_t* count) {
  for (const fs::directory_entry& d : EntreesDossier(folder)) {
    if (UserAbortRequested()) return true;
    std::error_code ec;
    const std::string nom = d.path().filename().string();
    if (DossierAParcourir(d)) {
      // A stop in a subfolder is passed up through every level, ending the whole walk.
      if (ParcourtDossier(d.path().string(), countOnly, count)) return true;
      continue;
    }
    if (d.is_symlink(ec) || !d.is_regular_file(ec) || !EstFichierJukebox(nom.c_str())) continue;
    if (!countOnly) {
      // AjouteFichierJukebox looks for the name in the current folder, so that folder becomes the
      // file's own for the call and is put back afterwards.
      const std::string garde = DossierCourantJukebox();
      SetDossierCourantJukebox(folder.c_str());
      AjouteFichierJukebox(nom.c_str(), false, false);
      SetDossierCourantJukebox(garde.c_str());
    }
    // Counts matching files, not list entries: an ABC file of five tunes adds 1.
    ++*count;
  }
  return false;
}

// Capitals without accents: ASCII letters and the Latin-1 letters of UTF-8 texts.
std::string TexteRecherche(const char* text) {
  static const char kBases[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTSAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";
  std::string r;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // The letters U+00C0 to U+00FF are the byte C3 and a second byte from 80 to BF, which indexes
    // the 64 places of kBases. For "é", C3 A9, the index is 41 and the letter E, the same as for
    // "É" at index 9. After a final C3, p[1] is the closing zero, so the read stays within the
    // text.
    if ((p[0] == 0xC3) && p[1] >= 0x80 && p[1] <= 0xBF) {
      r += kBases[p[1] - 0x80];
      ++p;
    } else {
      r += static_cast<char>(std::toupper(*p));
    }
  }
  return r;
}

bool EntreeCorrespond(const JukeboxList* list, int16_t index, const std::string& cherche) {
  // Only visible columns of these kinds are searched, so hiding a column takes its texts out of
  // the search. Kind 3 has an empty cell text and never matches. The caller passes cherche already
  // converted by TexteRecherche, as each cell is here.
  static const int32_t kGenres[] = {1, 2, 3, 7, 8, 10, 11, 12, 21};
  for (const JukeboxColumn& c : list->columns) {
    if (!c.visible || std::find(std::begin(kGenres), std::end(kGenres), c.kind) == std::end(kGenres)) continue;
    char texte[1024];
    TexteCelluleJukebox(list, index, c.kind, texte, sizeof texte);
    if (TexteRecherche(texte).find(cherche) != std::string::npos) return true;
  }
  return false;
}

// Leaves out the row number (0), the kinds 14 to 16 and the version (20). Kind 3 is let through
// and gives an empty cell with its tab.
bool GenreExporte(int32_t kind) { return (kind >= 1 && kind <= 13) || kind == 17 || kind == 18 || kind == 19 || kind == 21; }

}  // namespace

bool EstFichierJukebox(const char* name) {
  // Only the folder walk applies this list; AjouteFichierJukebox does not check a name against it.
  static const char* const kExtensions[] = {"mus", "mu3", "mid", "kar", "vor", "sty", "xml", "musicxml", "mxl", "abc"};
  if (name == nullptr) return false;
  for (const char* e : kExtensions) {
    if (HasExtension(name, e)) return true;
  }
  return false;
}

int16_t AjouteFichierJukebox(const char* name, bool checkDuplicate, bool select) {
  if (name == nullptr || name[0] == 0) return -1;
  JukeboxList* list = GetListeJukebox();
  if (checkDuplicate && ContientFichierJukebox(name, list) && !ConfirmeAvecNom(kMessageDouble, name)) return -1;
  JukeboxEntry e = EntreeNeuve(name);
  // The location is set before the ABC question because AjouteAirsAbc copies this entry for each
  // tune, so all of them share it.
  SetDossierEntreeCourant(&e);
  CalculeCheminRelatifEntree(&e, list);
  int16_t position = PositionInsertion(list);
  int16_t apres = -1;
  // When the question is declined, the ABC file goes through the next branch and enters the list
  // as one entry.
  if (HasExtension(name, "abc") && ConfirmeMessage(kMessageAirsAbc)) {
    apres = AjouteAirsAbc(e, position, select);
  } else if (LitEntreeJukebox(&e) && InsereEntreeJukebox(position, &e)) {
    apres = ++position;
  }
  MetAJourTotauxFenetreJukebox();
  // The returned index is one past the new entry: inserted at 3, it returns 4 and row 3 is
  // selected.
  if (select && apres > 0) SelectionneLigneJukebox(static_cast<int16_t>(apres - 1));
  return apres;
}

int16_t AjouteFichierJukeboxListe(const char* name, bool checkDuplicate) { return AjouteFichierJukebox(name, checkDuplicate, true); }

bool ParcourtDossierJukebox(bool countOnly, int32_t* count) {
  int32_t n = 0;
  // Copied because the walk changes the current folder; it is set again below even after a stop.
  const std::string racine = DossierCourantJukebox();
  const bool arret = ParcourtDossier(racine, countOnly, &n);
  SetDossierCourantJukebox(racine.c_str());
  if (count != nullptr) *count = n;
  return arret;
}

bool AjouteDossierJukebox() {
  int32_t n = 0;
  const bool arret = ParcourtDossierJukebox(false, &n);
  return !arret && n > 0;
}

bool ReconstruitListeJukebox() {
  JukeboxList* list = GetListeJukebox();
  if (list->folder[0] == 0) {
    Avertissement(nullptr, 0, GetChaineMessage(kMessageSansDossier));
    return false;
  }
  if (list->count > 0 && !ConfirmeMessage(kMessageReconstruire)) return false;
  const std::string dossier = list->folder;
  while (list->count > 0) SupprimeEntreeListe(static_cast<int16_t>(list->count - 1));
  list->selected = -1;
  SetDossierCourantJukebox(dossier.c_str());
  int32_t n = 0;
  // The counting walk comes first, and a stop during it skips the adding walk, leaving the list
  // empty. A stop during the second walk keeps what was added, and the list is still sorted and
  // totalled.
  const bool arret = ParcourtDossierJukebox(true, &n) || ParcourtDossierJukebox(false, &n);
  SetDossierCourantJukebox(dossier.c_str());
  RetrieJukebox();
  if (list->count > 0) SelectionneLigneJukebox(0);
  MetAJourTotauxFenetreJukebox();
  return !arret;
}

bool SupprimeEntreeJukebox(int16_t index, bool confirm) {
  JukeboxList* list = GetListeJukebox();
  const JukeboxEntry* e = EntreeJukebox(list, index);
  if (e == nullptr) return false;
  // A tune from a multi-tune file is named by its own title, as the file name would not tell which
  // one goes. The entry pointer is not used after the removal below.
  if (confirm && !ConfirmeAvecNom(kMessageSupprimer, e->member != 0 ? e->memberName : e->fileName)) return false;
  SupprimeEntreeListe(index);
  // The row that moves into the gap is selected: removing row 1 of 5 selects row 1, removing row 4
  // selects row 3.
  if (list->count > 0) SelectionneLigneJukebox(std::min<int16_t>(index, static_cast<int16_t>(list->count - 1)));
  else list->selected = -1;
  MetAJourTotauxFenetreJukebox();
  return true;
}

void ActualiseListeJukebox() {
  JukeboxList* list = GetListeJukebox();
  const int16_t garde = list->selected;
  for (int16_t i = 0; i < list->count; ++i) {
    // Tested before the fields are cleared, so entries not reached keep their values.
    if (JukeboxInterrompu()) break;
    JukeboxEntry* e = EntreeJukebox(list, i);
    e->date = 0;
    e->found = 0;
    e->duration = 0;
    SelectionneLigneJukebox(i);
    if (ActualiseEntreeJukebox(i)) list->modified = 1;
    MetAJourTotauxFenetreJukebox();
  }
  // The loop moved the selection along with its progress; the earlier one returns here, with -1
  // becoming row 0.
  SelectionneLigneJukebox(std::max<int16_t>(0, garde));
}

void ActualiseFichierDansJukebox(const char* path) {
  if (path == nullptr) return;
  const char* slash = std::strrchr(path, '/');
  const std::string dossier = slash != nullptr ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
  const char* name = slash != nullptr ? slash + 1 : path;
  JukeboxList* list = GetListeJukebox();
  bool change = false;
  for (int16_t i = 0; i < list->count; ++i) {
    const JukeboxEntry* e = EntreeJukebox(list, i);
    // The folder taken from the path has no final slash, so "/m/" in an entry is cut to "/m"
    // before the exact comparison.
    std::string sien = e->folder;
    while (sien.size() > 1 && sien.back() == '/') sien.pop_back();
    if (strcasecmp(e->fileName, name) != 0 || sien != dossier) continue;
    // The loop goes on after a match, since the tunes of one ABC file share its name and folder.
    if (ActualiseEntreeJukebox(i)) change = true;
  }
  if (!change) return;
  list->modified = 1;
  MetAJourTotauxFenetreJukebox();
  // Sorting waits until the loop is over, as it would move rows under the index.
  RetrieJukebox();
}

void SetTexteRechercheJukebox(const char* text) { gCmdJuke.recherche = text != nullptr ? text : ""; }

bool ChercheDansJukebox() {
  JukeboxList* list = GetListeJukebox();
  if (gCmdJuke.recherche.empty() || list->count == 0) return false;
  const std::string cherche = TexteRecherche(gCmdJuke.recherche.c_str());
  const int16_t depart = std::clamp<int16_t>(list->selected, 0, static_cast<int16_t>(list->count - 1));
  // The selected row comes last: with 5 rows and row 3 selected, the order is 4, 0, 1, 2, 3.
  // Without a selection the start is row 0, so row 1 is tried first.
  for (int16_t k = 1; k <= list->count; ++k) {
    const int16_t i = static_cast<int16_t>((depart + k) % list->count);
    if (i == depart && k < list->count) continue;
    if (!EntreeCorrespond(list, i, cherche)) continue;
    SelectionneLigneJukebox(i);
    return true;
  }
  return false;
}

bool RelativiseCheminsJukebox(bool ask) {
  if (ask && !ConfirmeMessage(kMessageRelatif)) return false;
  JukeboxList* list = GetListeJukebox();
  const size_t n = std::strlen(list->folder);
  for (int16_t i = 0; i < list->count; ++i) {
    JukeboxEntry* e = EntreeJukebox(list, i);
    // The prefix has to end at a folder boundary. With "/m/jazz" as the list's folder,
    // "/m/jazz/live" becomes "live", while "/m/jazzy" is refused because a "y" follows the prefix.
    // The length test comes first so that the character at n can be read.
    if (n > 0 && std::strlen(e->folder) >= n && StrCompareNoCaseNoAccent(e->folder, list->folder, static_cast<int32_t>(n)) == 0 &&
        (e->folder[n] == 0 || e->folder[n] == '/' || list->folder[n - 1] == '/')) {
      const char* reste = e->folder + n;
      while (*reste == '/') ++reste;
      std::snprintf(e->relativeFolder, sizeof e->relativeFolder, "%s", reste);
      e->volume = list->volume;
      e->folderId = list->folderId;
    } else {
      e->volume = 0;
      e->folderId = 0;
    }
    e->folder[0] = 0;
  }
  list->modified = 1;
  return true;
}

bool JukeboxInterrompu() { return UserAbortRequested(); }

void TexteCelluleJukebox(const JukeboxList* list, int16_t index, int32_t kind, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Emptied first, so a bad index or a kind without text still leaves a valid string.
  out[0] = 0;
  const JukeboxEntry* e = EntreeJukebox(list, index);
  if (e == nullptr) return;
  char nombre[64], unite[64];
  switch (kind) {
    case 0: std::snprintf(out, size, e->played ? ">%d" : "%d", index + 1); break;
    case 1: std::snprintf(out, size, "%s", e->member != 0 ? e->memberName : e->fileName); break;
    case 2: {
      std::string d = e->relativeFolder;
      while (!d.empty() && (d.back() == ':' || d.back() == '\\')) d.pop_back();
      std::snprintf(out, size, "%s", d.c_str());
      break;
    }
    case 4: FormatDateTime(e->date, out, size, LangueProgramme); break;
    case 5: std::snprintf(out, size, "%s", !e->lyrics ? "" : list->karaoke ? "L" : "."); break;
    case 6:
    case 13: {
      // A negative duration shows as 0, and one from kDureeInconnueJukebox up shows "Err"; the
      // editing time has no such limit.
      const uint32_t s = kind == 6 ? static_cast<uint32_t>(std::max(0, e->duration)) : e->editingTime;
      if (kind == 6 && e->duration >= kDureeInconnueJukebox) std::snprintf(out, size, "Err");
      else FormatDuration(s, out, size);
      break;
    }
    case 7: std::snprintf(out, size, "%s", e->webPage); break;
    case 8: std::snprintf(out, size, "%s", e->email); break;
    case 9:
      FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, static_cast<float>(e->size));
      std::snprintf(out, size, "%s%s", nombre, unite);
      break;
    case 10: std::snprintf(out, size, "%s", e->title); break;
    case 11: std::snprintf(out, size, "%s", e->author); break;
    case 12: std::snprintf(out, size, "%s", e->remark); break;
    case 17: std::snprintf(out, size, "%s", e->freeText); break;
    case 18: std::snprintf(out, size, "%s", e->playOrder); break;
    case 19: {
      // Only the text after the last dot counts: "a.b.mid" gives "MID", and a name without a dot
      // gives an empty cell.
      const char* dot = std::strrchr(e->fileName, '.');
      std::snprintf(out, size, "%s", dot != nullptr ? dot + 1 : "");
      StrToUpperNoAccent(out);
      break;
    }
    case 20: std::snprintf(out, size, "%x", e->version); break;
    case 21: std::snprintf(out, size, "%s", e->album); break;
    default: break;  // 3: no style list; 14, 15, 16: pictures and codes
  }
}

void MetAJourTotauxJukebox(JukeboxList* list) {
  if (list == nullptr) return;
  // The sums are made in 64 bits and capped at INT32_MAX when stored, so a long list cannot wrap
  // to a negative total.
  int64_t duree = 0, taille = 0, edition = 0;
  for (int16_t i = 0; i < list->count; ++i) {
    const JukeboxEntry* e = EntreeJukebox(list, i);
    if (e->duration > 0 && e->duration < kDureeInconnueJukebox) duree += e->duration;
    taille += std::max(0, e->size);
    edition += e->editingTime;
  }
  list->totalDuration = static_cast<int32_t>(std::min<int64_t>(duree, INT32_MAX));
  list->totalSize = static_cast<int32_t>(std::min<int64_t>(taille, INT32_MAX));
  // The editing time counts only while a visible column shows it.
  bool montree = false;
  for (const JukeboxColumn& c : list->columns) montree = montree || (c.visible != 0 && c.kind == 13);
  list->totalEditingTime = montree ? static_cast<int32_t>(std::min<int64_t>(edition, INT32_MAX)) : 0;
}

bool ExporteTexteJukebox(const JukeboxList* list, const char* path) {
  if (list == nullptr || path == nullptr) return false;
  std::string texte;
  for (int16_t i = 0; i < list->count; ++i) {
    for (const JukeboxColumn& c : list->columns) {
      if (!c.visible || !GenreExporte(c.kind)) continue;
      char cellule[1024];
      TexteCelluleJukebox(list, i, c.kind, cellule, sizeof cellule);
      TrimWhitespace(cellule);
      // Tabs and line ends separate cells and rows in the export, so those inside a cell become
      // spaces.
      for (char* p = cellule; *p != 0; ++p) {
        if (*p == '\t' || *p == '\r' || *p == '\n') *p = ' ';
      }
      texte += cellule;
      texte += '\t';
    }
    texte += '\n';
  }
  FILE* f = OpenFileExact(path, "wb");
  if (f == nullptr) {
    char message[1100];
    std::snprintf(message, sizeof message, "Can't open '%s' for writing", path);
    Avertissement(nullptr, 0, message);
    return false;
  }
  // An empty list makes an empty file and counts as success; fwrite would return 0 for it.
  const bool ok = texte.empty() || std::fwrite(texte.data(), texte.size(), 1, f) == 1;
  // The close comes first in the expression so that it runs even after a failed write, and its
  // result counts because buffered bytes may only be written then.
  return std::fclose(f) == 0 && ok;
}
