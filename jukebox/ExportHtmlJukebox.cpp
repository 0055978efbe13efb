/*
 * Walks the jukebox list folder by folder, writing a page or data file per score and an index per
 * folder from a template of named blocks. ExporteJukeboxHtml prepares the settings, template and
 * list order, then calls ExporteDossierJukebox on the top folder. That function and ExporteNiveau
 * call each other, passing along the position in the list, so one pass over the sorted list covers
 * the nested folders. The ExportHtml record is shared by the whole run: its template holds the
 * running totals, and its result flag, once false, ends all the levels still open. Index text
 * comes from RemplitModeleJukebox, which asks ValeurMot for each keyword's value.
 */
#include "jukebox/ExportHtmlJukebox.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/utils/Formatage.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/TriJukebox.h"
#include "jukebox/VorWebExport.h"
#include "jukebox/VorWebSettings.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/files/IxelFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFichierModele[] = "htmlvorwebexport.cfg";
constexpr int16_t kListeMots = 6202;

// Indexed by the kBlocHtml constants, so both must keep the same order.
const char* const kNomsBlocs[kNbBlocsHtml] = {"HEADER", "NEWLINE", "EACHFILE", "EACHFOLDER",
                                              "FOOTER", "DURATION", "VORWEB",  "AROBASE"};
// The first six names are required; VORWEB and AROBASE may be absent from a template.
constexpr int32_t kNbBlocsRequis = 6;

// The language number is the index: 0 gives "-FR". Language 1 and numbers outside 0 to 8 give an
// empty suffix, which means the plain block name.
const char* SuffixeLangue(int16_t langue) {
  static const char* const kSuffixes[] = {"-FR", "", "-IT", "-DE", "-ES", "-JP", "-PT", "-NL", "-AR"};
  return langue >= 0 && langue < 9 ? kSuffixes[langue] : "";
}

// Stops at the field's size, so a fixed-size array filled to its last byte without a terminator is
// still read within its bounds.
std::string Cut(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Relative folder steps that stay below the target: no "..", no absolute start.
bool DossierRelatifSur(const std::string& folder) {
  // An empty folder passes: it stands for the export root itself.
  if (!folder.empty() && folder[0] == '/') return false;
  size_t debut = 0;
  while (debut <= folder.size()) {
    // Without another slash, find gives npos and min turns it into the text's end, so the last
    // step is checked like the others.
    const size_t fin = std::min(folder.find('/', debut), folder.size());
    // Whole steps are compared: "Rock/../x" is refused at its second step, while "a..b" passes as
    // an ordinary name.
    if (folder.compare(debut, fin - debut, "..") == 0) return false;
    debut = fin + 1;
  }
  return true;
}

// The folder made (with its parents) and checked to lie under the root once resolved.
bool PrepareDossierCible(const std::string& root, const std::string& relative, std::string* out) {
  if (!DossierRelatifSur(relative)) return false;
  const std::string chemin = root + relative;
  std::error_code ec;
  fs::create_directories(chemin, ec);
  char racine[4096], reel[4096];
  // Both paths are resolved before they are compared, so a symbolic link inside the target cannot
  // lead the export elsewhere unnoticed. The folders were made just before because the resolved
  // path is wanted for the final folder; a creation failure shows up here rather than through ec.
  if (!ResolvePathFully(root.c_str(), racine, sizeof racine) || !ResolvePathFully(chemin.c_str(), reel, sizeof reel)) return false;
  const size_t n = std::strlen(racine);
  // A common prefix is not enough: with root "/a/out", "/a/output" shares it but has 'p' where the
  // end or a slash must come. A resolved root that ends in a slash, as "/" does, already supplies
  // that boundary.
  if (std::strncmp(reel, racine, n) != 0 || (reel[n] != 0 && reel[n] != '/' && racine[n - 1] != '/')) return false;
  *out = chemin;
  // Callers append page names directly, so the folder handed back ends with a slash.
  if (!out->empty() && out->back() != '/') *out += '/';
  return true;
}

// Percent-encodes first, then escapes for HTML, because '&' and the apostrophe are kept as legal
// in a link but still matter inside an attribute. "Rock & Roll/" has its blanks turned into "%20"
// and its '&' into an HTML entity.
std::string PourLien(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr("-._~/!$&'()*+,;=:@", c) != nullptr) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += kHex[c >> 4];
      r += kHex[c & 15];
    }
  }
  return EchappeHtmlJukebox(r);
}

std::string TitreDossier(const std::string& folder) {
  // Only text ending in a slash is treated as a path: "Rock/Live/" gives "Live". The list title
  // passed for the top level comes back whole if it has no final slash.
  if (folder.empty() || folder.back() != '/') return folder;
  const std::string sans = folder.substr(0, folder.size() - 1);
  const size_t slash = sans.rfind('/');
  return slash == std::string::npos ? sans : sans.substr(slash + 1);
}

// The page's base name: the web-safe file name, a member's number before its extension.
std::string NomPage(const JukeboxEntry& e, const char* extension) {
  std::string nom = Cut(e.fileName, sizeof e.fileName);
  const size_t point = nom.rfind('.');
  std::string base = point == std::string::npos ? nom : nom.substr(0, point);
  // Keeps scores from the same file apart: member 2 of "My Song.x" becomes "My_Song_2.vorweb.html"
  // with the extension "vorweb.html". Member 0 adds no number.
  if (e.member != 0) base += "_" + std::to_string(e.member);
  return EncodeNomFichierWeb(base.c_str()) + "." + extension;
}

std::string Compte(int32_t n, int16_t one, int16_t several) {
  // Zero gives empty text rather than "0 ...", which NbFilesAndFolders relies on to drop the
  // missing half.
  if (n < 1) return std::string();
  return std::to_string(n) + " " + GetChaineListe(kListeMots, n == 1 ? one : several);
}

std::string LienWeb(const char* web) {
  const std::string w = web;
  if (w.empty()) return std::string();
  std::string adresse;
  if (strncasecmp(web, "http://", 7) == 0 || strncasecmp(web, "https://", 8) == 0) {
    // An address that already names http or https is kept as typed; the test ignores case.
    adresse = w;
  } else if (w.find(':') != std::string::npos && w.find(':') < w.find('/')) {
    return std::string();  // another scheme: no link
  } else {
    adresse = "http://" + w;
  }
  return "<br><font size=-2> <a href=\"" + EchappeHtmlJukebox(adresse) + "\">Web : " + EchappeHtmlJukebox(w) +
         "</a></font>";
}

std::string DateCourante() {
  uint32_t s = 0;
  GetDateTime(&s);
  char t[256];
  FormatDateTime(s, t, sizeof t, LangueProgramme);
  return EchappeHtmlJukebox(t);
}

// Keywords are matched without regard to case, and an unknown one gives empty text. Those before
// the null test on the entry describe the folder or the run and work in HEADER and FOOTER; the
// later ones are empty there.
std::string ValeurMot(const JukeboxHtmlTemplate& t, const std::string& mot, const JukeboxEntry* e,
                      const std::string& folder) {
  const char* m = mot.c_str();
  // Only the folder's last step is used, since the link stands in the parent's index: "Rock/Live/"
  // is linked as "Live/" from Rock's page.
  if (strcasecmp(m, "Folder") == 0) return PourLien(TitreDossier(folder) + "/");
  if (strcasecmp(m, "BoxTitle") == 0) return EchappeHtmlJukebox(TitreDossier(folder));
  if (strcasecmp(m, "FolderDuration") == 0) {
    char d[128];
    return EchappeHtmlJukebox(FormatDuration(static_cast<uint32_t>(std::max(0, t.folderDuration)), d, sizeof d));
  }
  if (strcasecmp(m, "NbFiles") == 0) return EchappeHtmlJukebox(Compte(t.nbFiles, 11, 12));
  if (strcasecmp(m, "NbFolders") == 0) return EchappeHtmlJukebox(Compte(t.nbFolders, 13, 14));
  if (strcasecmp(m, "NbFilesAndFolders") == 0) {
    const std::string a = Compte(t.nbFiles, 11, 12), b = Compte(t.nbFolders, 13, 14);
    // The joining word appears only when both counts have text; otherwise a + b is simply the one
    // that is not empty, or nothing.
    return EchappeHtmlJukebox(!a.empty() && !b.empty() ? a + " " + GetChaineListe(kListeMots, 15) + " " + b : a + b);
  }
  if (strcasecmp(m, "CurDate") == 0) return DateCourante();
  if (e == nullptr) return std::string();
  const std::string ext = t.kind == 29 ? "vorweb.bin" : "vorweb.html";
  if (strcasecmp(m, "File") == 0 || strcasecmp(m, "PngIcon") == 0) return EncodeNomFichierWeb(e->fileName);
  if (strcasecmp(m, "HtmlFile") == 0) return NomPage(*e, "vorweb.html");
  if (strcasecmp(m, "VorWebFile") == 0) return NomPage(*e, "vorweb.bin");
  // Whole kilobytes, rounded down: 1500 bytes show as 1, and 500 as 0. A size of zero or less
  // shows nothing.
  if (strcasecmp(m, "Size") == 0) return e->size > 0 ? std::to_string(e->size / 1024) : std::string();
  if (strcasecmp(m, "Style") == 0) return std::string();
  if (strcasecmp(m, "Title") == 0) {
    std::string titre = Cut(e->title, sizeof e->title);
    // For a title of blanks only, the search gives npos and erase clears the whole text. On the
    // next line npos + 1 wraps to 0, which is valid on the empty string, and the file name then
    // takes over.
    titre.erase(0, titre.find_first_not_of(" \t"));
    titre.erase(titre.find_last_not_of(" \t") + 1);
    if (titre.empty()) {
      titre = Cut(e->fileName, sizeof e->fileName);
      if (titre.rfind('.') != std::string::npos) titre.erase(titre.rfind('.'));
    }
    return EchappeHtmlJukebox(titre);
  }
  if (strcasecmp(m, "Author") == 0) return EchappeHtmlJukebox(Cut(e->author, sizeof e->author));
  if (strcasecmp(m, "Remark") == 0) {
    std::string r;
    for (char c : Cut(e->remark, sizeof e->remark)) {
      if (c == '@') r += t.present[kBlocHtmlArobase] ? t.blocks[kBlocHtmlArobase] : "";
      else r += c;
    }
    return EchappeHtmlJukebox(r);
  }
  if (strcasecmp(m, "Karaoke") == 0) return e->lyrics ? "&#x2714;" : "&nbsp;";
  if (strcasecmp(m, "Duration") == 0) {
    char d[32];
    const int32_t s = std::max(0, e->duration);
    std::snprintf(d, sizeof d, "%02d:%02d", (s / 60) % 60, s % 60);
    return d;
  }
  if (strcasecmp(m, "Date") == 0) {
    char d[256];
    FormatDateTime(e->date, d, sizeof d, LangueProgramme);
    return EchappeHtmlJukebox(d);
  }
  if (strcasecmp(m, "Web") == 0) return LienWeb(e->webPage);
  (void)ext;
  return std::string();
}

// The empty case is tested apart because fwrite with a size of 0 returns 0, which would read as a
// failure.
bool EcritTexte(FILE* f, const std::string& text) { return text.empty() || std::fwrite(text.data(), text.size(), 1, f) == 1; }

// One export run: the template, the target root, the kind, the settings and the flags.
struct ExportHtml {
  JukeboxHtmlTemplate modele;
  std::string root;
  bool skip = false;
  // Starts true and is only ever cleared; the loops at every level test it, so one failure or an
  // interruption unwinds the whole recursion.
  bool result = true;
  ReglagesVorWeb reglages{};
};

bool PageExistante(const std::string& folder, const std::string& page) {
  return FichierNonVide((folder + page).c_str());
}

// One score: its page exported unless skipped; false stops the level.
bool ExporteEntreeHtml(ExportHtml* x, JukeboxList* list, int16_t a) {
  // A copy, so the fields read after selecting the row and loading the score do not depend on the
  // list staying unchanged meanwhile.
  JukeboxEntry e = *EntreeJukebox(list, a);
  const std::string page = NomPage(e, x->modele.kind == 29 ? "vorweb.bin" : "vorweb.html");
  EcritJournal("Processing '%s'", page.c_str());
  const std::string relatif = Cut(e.relativeFolder, sizeof e.relativeFolder);
  std::string cible;
  if (!PrepareDossierCible(x->root, relatif, &cible)) {
    x->result = false;
    return false;
  }
  // Skipping leaves out only the loading and writing: the score still reaches the totals below and
  // gets its row in the index.
  if (!(x->skip && PageExistante(cible, page))) {
    SelectionneLigneJukebox(a);
    DocumentPartition* doc = ChargePartitionEntree(&e, true);
    if (doc == nullptr) {
      char question[1700];
      std::snprintf(question, sizeof question, "The score '%s%s' cannot be loaded. Go on with the export?", e.relativeFolder,
                    e.fileName);
      // An answer whose low byte is zero ends the run; otherwise the walk continues with the next
      // scores.
      if ((ConfirmeTexte(nullptr, 0, question) & 0xFF) == 0) x->result = false;
    } else {
      // The password is asked for only when one of the two protections is set, and a refusal ends
      // the whole run, not just this score.
      if ((IsExportGraphiqueProtege(doc, false) || IsExportProtege(doc, false)) && !DemandeMotDePasseDocument(doc)) {
        x->result = false;
      } else {
        x->reglages.estimatedBytes = 1;
        // The document's settings go into a separate value, so the run's own record remains the
        // starting point for the next score.
        ReglagesVorWeb r = ReglagesDocumentVorWeb(x->reglages, doc);
        const std::string chemin = cible + page;
        const bool ok = x->modele.kind == 29 ? ExportVorWebData(&r, doc, chemin.c_str())
                                             : ExportVorWebPage(&r, doc, chemin.c_str());
        if (!ok) x->result = false;
      }
      // Reached after a refused password or a failed export too, so a score that was loaded is
      // closed before the function returns.
      FermePartitionTemporaire(doc);
    }
    if (!x->result) return false;
  }
  x->modele.folderDuration += std::max(0, e.duration);
  ++x->modele.nbFiles;
  // Kind 29 writes data only, so a template with a VORWEB block also gets a view page beside it:
  // "song.vorweb.bin" is accompanied by "song.html".
  if (x->modele.kind == 29 && x->modele.present[kBlocHtmlVorWeb]) {
    const std::string vue = cible + NomPage(e, "html");
    if (!(x->skip && FichierNonVide(vue.c_str()))) {
      if (FILE* f = OpenFileExact(vue.c_str(), "wb")) {
        EcritTexte(f, RemplitModeleJukebox(x->modele, kBlocHtmlVorWeb, &e, std::string()));
        std::fclose(f);
      }
    }
  }
  return true;
}

// Declared ahead because ExporteNiveau calls it for subfolders and it calls ExporteNiveau for its
// content.
int16_t ExporteDossierJukebox(ExportHtml* x, JukeboxList* list, int16_t a, const std::string& folder);

// The level's entries and subfolders into its open index page.
int16_t ExporteNiveau(ExportHtml* x, JukeboxList* list, int16_t a, const std::string& folder, FILE* index) {
  // Consumes consecutive entries from a and returns the first one not handled. It leaves at the
  // first entry outside this folder, so entries of one folder must be adjacent in the list.
  while (a < list->count && x->result) {
    const JukeboxEntry* e = EntreeJukebox(list, a);
    const std::string relatif = Cut(e->relativeFolder, sizeof e->relativeFolder);
    std::string niveau = relatif;
    if (!niveau.empty() && niveau.back() != '/') niveau += '/';
    if (strcasecmp(niveau.c_str(), folder.c_str()) == 0) {
      // Leaves a on the score that failed, which lets the index's error line name it.
      if (!ExporteEntreeHtml(x, list, a)) break;
      EcritTexte(index, RemplitModeleJukebox(x->modele, kBlocHtmlEachFile, EntreeJukebox(list, a), std::string()));
      ++a;
      if (JukeboxInterrompu()) x->result = false;
    } else if (niveau.compare(0, folder.size(), folder) == 0) {
      // Descends one step at a time: from "" an entry in "Rock/Live/" opens "Rock/", whose own
      // level then opens "Rock/Live/". The slash is always found, because niveau ends with one and
      // is longer than the folder it starts with.
      const size_t slash = niveau.find('/', folder.size());
      const std::string sous = niveau.substr(0, slash + 1);
      // The parent's totals are set aside and zeroed so that the subfolder's row shows its own.
      // With 2 files here and 3 below, the row says 3 and the parent goes on with 5. The folder
      // count also gains 1 for the subfolder itself.
      const int32_t duree = x->modele.folderDuration, fichiers = x->modele.nbFiles, dossiers = x->modele.nbFolders;
      x->modele.folderDuration = x->modele.nbFiles = x->modele.nbFolders = 0;
      const int16_t premier = a;
      a = ExporteDossierJukebox(x, list, a, sous);
      EcritTexte(index, RemplitModeleJukebox(x->modele, kBlocHtmlEachFolder, EntreeJukebox(list, premier), sous));
      x->modele.folderDuration += duree;
      x->modele.nbFiles += fichiers;
      x->modele.nbFolders += dossiers + 1;
      // No entry was consumed, so another turn would open the same subfolder again without end.
      if (a == premier) break;  // nothing of the subfolder could be exported
    } else {
      break;
    }
  }
  return a;
}

int16_t ExporteDossierJukebox(ExportHtml* x, JukeboxList* list, int16_t a, const std::string& folder) {
  std::string cible;
  if (!PrepareDossierCible(x->root, folder, &cible)) {
    char message[1200];
    std::snprintf(message, sizeof message, "Can't set target path '%s'", (x->root + folder).c_str());
    Avertissement(nullptr, 0, message);
    x->result = false;
    return a;
  }
  // The index is built under a temporary name and takes its real one only after closing, so an
  // unfinished write is not left as "index.html".
  const std::string chemin = cible + "index.html";
  const std::string temp = chemin + ".tmp";
  FILE* index = OpenFileExact(temp.c_str(), "wb");
  if (index == nullptr) {
    Avertissement(nullptr, 0, "Can't open index.html");
    x->result = false;
    return a;
  }
  // HEADER is filled before any score of this level is handled, so its counts and duration are
  // still zero; FOOTER sees the final totals.
  EcritTexte(index, RemplitModeleJukebox(x->modele, kBlocHtmlHeader, nullptr, folder.empty() ? x->modele.listTitle : folder));
  a = ExporteNiveau(x, list, a, folder, index);
  // Parents run this as well once a subfolder fails, so each index from the failure up to the top
  // carries the notice.
  if (!x->result) {
    // After an interruption a has already moved past the last exported score and may equal the
    // count, hence the limit to the last entry.
    const JukeboxEntry* e = EntreeJukebox(list, std::min<int16_t>(a, static_cast<int16_t>(list->count - 1)));
    const std::string ligne = "<br>*** Error while exporting '" +
                              EchappeHtmlJukebox(e != nullptr ? Cut(e->relativeFolder, sizeof e->relativeFolder) : "") +
                              EchappeHtmlJukebox(e != nullptr ? Cut(e->fileName, sizeof e->fileName) : "") +
                              "', the file is incomplete ***<br>";
    EcritTexte(index, ligne);
  }
  EcritTexte(index, RemplitModeleJukebox(x->modele, kBlocHtmlFooter, nullptr, folder.empty() ? x->modele.listTitle : folder));
  // Closing flushes what stdio still buffers, so a full disk may only show here; the rename is
  // therefore tried only after a successful close.
  const bool ferme = std::fclose(index) == 0;
  if (!ferme || RenameFileByPath(temp.c_str(), chemin.c_str()) != 0) {
    DeleteFileByPath(temp.c_str());
    x->result = false;
  }
  return a;
}

// The list's name without its extension, first letter in capitals.
std::string TitreListe(const JukeboxList* list) {
  std::string nom = Cut(list->fileName, sizeof list->fileName);
  const size_t slash = nom.rfind('/');
  if (slash != std::string::npos) nom.erase(0, slash + 1);
  if (nom.rfind('.') != std::string::npos) nom.erase(nom.rfind('.'));
  // The cast is needed because toupper is undefined for negative values, which a plain char above
  // 127 can be.
  if (!nom.empty()) nom[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(nom[0])));
  return nom;
}

bool LitFichierModele(const std::string& path, std::string* text) {
  FILE* f = path.empty() ? nullptr : OpenFileExact(path.c_str(), "rb");
  if (f == nullptr) return false;
  text->clear();
  char tampon[4096];
  size_t n = 0;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) text->append(tampon, n);
  std::fclose(f);
  return true;
}

bool ChargeModele(JukeboxHtmlTemplate* t) {
  std::string texte;
  // A template counts only if it can be read and has its required blocks. If not, the
  // application's file is removed and a second lookup is made with the other flag value; the
  // parser resets t, so no block of the first attempt remains.
  if (LitFichierModele(LocaliseFichierSupportVorWeb(kFichierModele, true), &texte) && LitModeleHtmlJukebox(texte, t)) {
    return true;
  }
  SupprimeFichierApplication(kFichierModele);
  if (LitFichierModele(LocaliseFichierSupportVorWeb(kFichierModele, false), &texte) && LitModeleHtmlJukebox(texte, t)) {
    return true;
  }
  char message[512];
  std::snprintf(message, sizeof message, "The HTML configuration file '%s' is invalid, please reinstall the application",
                kFichierModele);
  Avertissement(nullptr, 0, message);
  return false;
}

}  // namespace

// A block runs from its closing brace to the next '{' or the end of the text: in
// "{HEADER}<p>{FOOTER}x", HEADER is "<p>". Block text therefore cannot contain '{'. The first
// matching name wins, whatever its case, and out is left untouched when nothing matches.
bool CherchePaveModele(const std::string& text, const char* name, std::string* out) {
  const size_t n = std::strlen(name);
  for (size_t p = text.find('{'); p != std::string::npos; p = text.find('{', p + 1)) {
    const size_t fin = text.find('}', p + 1);
    if (fin == std::string::npos) return false;
    // Lengths are compared first, so "HEADER" does not match "{HEADER-FR}".
    if (fin - p - 1 != n || strncasecmp(text.c_str() + p + 1, name, n) != 0) continue;
    const size_t suite = text.find('{', fin + 1);
    if (out != nullptr) *out = text.substr(fin + 1, suite == std::string::npos ? std::string::npos : suite - fin - 1);
    return true;
  }
  return false;
}

bool CherchePaveModeleLangue(const std::string& text, const char* name, std::string* out) {
  const std::string variante = std::string(name) + SuffixeLangue(LangueProgramme);
  // An empty suffix makes both names equal, and the first search would only repeat the second.
  if (variante != name && CherchePaveModele(text, variante.c_str(), out)) return true;
  return CherchePaveModele(text, name, out);
}

bool LitModeleHtmlJukebox(const std::string& text, JukeboxHtmlTemplate* t) {
  if (t == nullptr) return false;
  // The caller sets the kind and list title before loading, so they are carried across the reset
  // that clears blocks and totals.
  const int32_t kind = t->kind;
  const std::string titre = t->listTitle;
  *t = JukeboxHtmlTemplate{};
  t->kind = kind;
  t->listTitle = titre;
  bool valide = true;
  for (int32_t b = 0; b < kNbBlocsHtml; ++b) {
    t->present[b] = CherchePaveModeleLangue(text, kNomsBlocs[b], &t->blocks[b]);
    if (b < kNbBlocsRequis && !t->present[b]) valide = false;
  }
  std::string colonnes;
  t->nbColumnFolder = 1;
  if (CherchePaveModele(text, "NBCOLUMNFOLDER", &colonnes)) {
    const long v = std::strtol(colonnes.c_str(), nullptr, 10);
    // Text that is not a number reads as 0 and becomes 1; 250 becomes 100. The limits also keep
    // the value within int16_t.
    t->nbColumnFolder = static_cast<int16_t>(std::clamp<long>(v, 1, 100));
  }
  return valide;
}

std::string RemplitModeleJukebox(const JukeboxHtmlTemplate& t, int32_t block, const JukeboxEntry* entry,
                                 const std::string& folder) {
  if (block < 0 || block >= kNbBlocsHtml) return std::string();
  const std::string& texte = t.blocks[block];
  std::string r;
  r.reserve(texte.size() + 256);
  for (size_t i = 0; i < texte.size();) {
    if (texte[i] != '$') {
      r += texte[i++];
      continue;
    }
    const size_t fin = texte.find('$', i + 1);
    // An unclosed '$' takes the rest of the block as its keyword, and "$$" is an empty keyword
    // that yields nothing. Values are appended without being scanned again, so a title containing
    // "$Size$" stays as written.
    const std::string mot = texte.substr(i + 1, fin == std::string::npos ? std::string::npos : fin - i - 1);
    r += ValeurMot(t, mot, entry, folder);
    i = fin == std::string::npos ? texte.size() : fin + 1;
  }
  return r;
}

std::string EncodeNomFichierWeb(const char* name) {
  std::string r;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); p != nullptr && *p != 0; ++p) {
    const unsigned char c = *p;
    if (c == ' ') {
      r += '_';
    } else if (std::isalnum(c) || (c != '/' && std::strchr("!$&'()*+,-.:=@_`~", c) != nullptr) || c == 0x7F) {
      r += static_cast<char>(c);
    } else {
      char h[4];
      std::snprintf(h, sizeof h, "$%02x", c);
      r += h;
    }
  }
  // A name of dots alone would name a folder.
  if (!r.empty() && r.find_first_not_of('.') == std::string::npos) {
    std::string points;
    // ".." becomes "$2e$2e", which no longer means the parent folder.
    for (size_t i = 0; i < r.size(); ++i) points += "$2e";
    r = points;
  }
  return r;
}

// Must be applied once to raw text: an '&' that already begins an entity would be escaped again.
// Both quote characters are covered, so the result also fits inside a quoted attribute.
std::string EchappeHtmlJukebox(const std::string& text) {
  std::string r;
  for (char c : text) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

bool ExporteJukeboxHtml(const char* target, int32_t kind, bool skip) {
  JukeboxList* list = GetListeJukebox();
  if (target == nullptr || target[0] == 0) return false;
  if (list->folder[0] == 0 && list->fileName[0] == 0) {
    Avertissement(nullptr, 0, "Save the list first: its folder is not known.");
    return false;
  }
  if (list->count == 0) {
    Avertissement(nullptr, 0, "The list is empty...");
    return false;
  }
  // Kept because the export selects a row for every score it loads; the row number is selected
  // again at the end, with 0 as the lowest.
  const int16_t selection = list->selected;
  auto x = std::make_unique<ExportHtml>();
  x->root = target;
  // Relative folders are joined to the root without a separator, so it must end with a slash.
  if (x->root.back() != '/') x->root += '/';
  x->skip = skip;
  // Any kind other than 29 is treated as 30.
  x->modele.kind = kind == 29 ? 29 : 30;
  x->modele.listTitle = TitreListe(list);
  InitReglagesVorWeb(&x->reglages);
  LitReglagesVorWeb("VorWebJukebox.setup", &x->reglages);
  x->reglages.pageWanted = x->modele.kind == 30 ? 1 : 0;
  if (!ChargeModele(&x->modele)) return false;
  // Sorting comes before the walk, which needs a folder's entries side by side, and after the
  // template check, so a missing template leaves the list's order alone.
  TrieJukeboxColonne(1, 1);
  ExporteDossierJukebox(x.get(), list, 0, std::string());
  SelectionneLigneJukebox(std::max<int16_t>(0, selection));
  return x->result;
}
