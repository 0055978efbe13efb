/*
 * Turns the text of the user space's tree, and a table of messages, into folder records and
 * entries of a file browser. In the tree text ">" opens a folder, "_" announces a file and "<"
 * closes the current folder; the first two are followed by six quoted fields. LitArbreDrel calls
 * itself for each subfolder and hands back the position reached, so one pass reads the whole text.
 * ChargeMessagesDrel attaches messages to folder records found by path, so the tree must be read
 * before it. Two small helpers check folder moves and compute the share of space used.
 */
#include "online/userspace/ArbreDrel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/MDTable.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kMsgTropDeFichiers = 624;
constexpr int32_t kMaxFichiersNiveau = 200;
constexpr int32_t kBlocTexteDrel = 8192;
// Deeper levels, or levels whose path does not fit a folder record, are skipped whole.
constexpr int16_t kProfondeurMaxDrel = 64;

// Stays across resets: the warning is shown once while the program runs.
bool gAvertiTropDeFichiers = false;

// The six quoted fields of a record from pos (bytes between them skipped); pos moves past
// the last one read.
void LitChampsDrel(const char* text, size_t* pos, std::string champs[6]) {
  for (int i = 0; i < 6; i++) {
    champs[i].clear();
    const char* ouvre = std::strchr(text + *pos, '"');
    if (ouvre == nullptr) {
      *pos += std::strlen(text + *pos);
      return;
    }
    const char* ferme = std::strchr(ouvre + 1, '"');
    const size_t fin = ferme ? static_cast<size_t>(ferme - text) : static_cast<size_t>(ouvre - text) + std::strlen(ouvre);
    champs[i].assign(ouvre + 1, text + fin);
    *pos = ferme ? fin + 1 : fin;
  }
}

int32_t NombreChamp(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }

void CopieChamp(char* out, size_t size, const std::string& s) { std::snprintf(out, size, "%s", s.c_str()); }

// The id is not the index, hence the lookup. The pointer leads into a handle's block that may move
// when folders are added, so fetch it again after each change rather than keeping it.
DossierNavigateur* DossierDrel(NavigateurFichiers* b, int16_t id) {
  const int16_t i = IndexDossierNavigateur(b, id);
  return i >= 0 ? &reinterpret_cast<DossierNavigateur*>(*b->dossiers)[i] : nullptr;
}

void AjouteFichierDrel(NavigateurFichiers* b, const std::string champs[6], int16_t dossier, const char* path,
                       uint8_t tilde) {
  EntreeNavigateur e{};
  CopieChamp(e.nomFichier, sizeof e.nomFichier, champs[0]);
  CopieChamp(e.suffixe, sizeof e.suffixe, champs[1]);
  // "notes" with "txt" shows as "notes.txt", and a file without an extension shows without a dot.
  const std::string montre = champs[1].empty() ? champs[0] : champs[0] + "." + champs[1];
  CopieChamp(e.nom, sizeof e.nom, montre);
  e.ordre = static_cast<int16_t>(NombreChamp(champs[2]));
  e.taille = NombreChamp(champs[3]);
  e.date = std::strtoll(champs[4].c_str(), nullptr, 10);
  e.dossier = dossier;
  std::snprintf(e.cheminDossier, sizeof e.cheminDossier, "%s", path);
  // The first flag character says that the file has a comment, so the service is asked for one
  // only when needed.
  if (!champs[5].empty() && champs[5][0] == '1') {
    Ptr commentaire = nullptr;
    DrelGetFileComment(tilde, path, e.nomFichier, &commentaire);
    e.bloc = commentaire;
  }
  // The browser keeps the comment block once the entry is added; a negative result leaves it to be
  // freed here.
  if (AjouteEntreeNavigateur(b, &e) < 0 && e.bloc) DisposePtr(e.bloc);
}

// Past a level whose records are not kept: up to its closing "<", nested levels included.
size_t SauteNiveauDrel(const char* text, size_t pos, size_t n) {
  std::string champs[6];
  // The count starts at 1 because the caller has already read the ">" of the skipped level. One
  // nested folder takes it to 2, its "<" back to 1, and the level's own "<" to 0.
  for (int32_t ouverts = 1; pos < n && ouverts > 0;) {
    const char c = text[pos++];
    if (c == '<') ouverts--;
    else if (c == '>' || c == '_') {
      // The fields are read only to step over them: a "<", ">" or "_" inside a quoted name would
      // otherwise be taken for a mark.
      LitChampsDrel(text, &pos, champs);
      if (c == '>') ouverts++;
    }
  }
  return pos;
}

}  // namespace

void OublieAvertissementArbreDrel() { gAvertiTropDeFichiers = false; }

size_t LitArbreDrel(NavigateurFichiers* b, const char* text, size_t pos, const char* name, const char* path,
                    int16_t depth, int16_t parent, int16_t priority, bool open, bool comment, bool messages,
                    uint8_t tilde) {
  const size_t n = text ? std::strlen(text) : 0;
  const int16_t id = TrouveOuAjouteDossierNavigateur(b, path, name, name, depth, parent, false);
  // When no record could be found or added, the level is still parsed to its end so that the
  // position returned stays right; its files are dropped.
  if (id >= 0) {
    if (open) OuvreParentsDossierNavigateur(b, id);
    if (open) SetOuvertDossierNavigateur(b, id, true);
    if (DossierNavigateur* d = DossierDrel(b, id)) d->ordre = priority;
    if (comment) {
      Ptr texte = nullptr;
      if (DrelGetFolderComment(tilde, path, &texte) && texte) SetBlocDossierNavigateur(b, id, texte);
      else if (texte) DisposePtr(texte);
    }
  }
  int32_t fichiers = 0;
  std::string champs[6];
  while (pos < n) {
    const char c = text[pos++];
    if (c == '<') break;
    if (c == '>') {
      LitChampsDrel(text, &pos, champs);
      const std::string sous = std::string(path) + "/" + champs[0];
      // The first flag asks for the folder's comment, which is ignored in message mode, and the
      // second tells whether the folder is shown open.
      const bool flagCommentaire = !messages && !champs[5].empty() && champs[5][0] == '1';
      const bool ouvert = champs[5].size() > 1 && champs[5][1] == '1';
      // The path length is tested with >= because the record also needs room for the final zero
      // byte. Skipping whole levels also bounds the recursion.
      if (depth + 1 > kProfondeurMaxDrel || sous.size() >= sizeof(DossierNavigateur::chemin)) {
        pos = SauteNiveauDrel(text, pos, n);
        continue;
      }
      pos = LitArbreDrel(b, text, pos, champs[0].c_str(), sous.c_str(), static_cast<int16_t>(depth + 1), id,
                         static_cast<int16_t>(NombreChamp(champs[2])), ouvert, flagCommentaire, messages, tilde);
    } else if (c == '_') {
      LitChampsDrel(text, &pos, champs);
      // In message mode a score becomes a folder record, so that its messages can be placed under
      // it as entries.
      if (messages) {
        const std::string score = std::string(path) + "/" + champs[0];
        const int16_t f = TrouveOuAjouteDossierNavigateur(b, score.c_str(), champs[0].c_str(), champs[0].c_str(),
                                                           static_cast<int16_t>(depth + 1), id, false);
        if (DossierNavigateur* d = DossierDrel(b, f)) {
          d->ordre = static_cast<int16_t>(NombreChamp(champs[2]));
          d->sansIcone = 1;
        }
      } else if (id >= 0) {
        AjouteFichierDrel(b, champs, id, path, tilde);
      }
      // The limit only warns: the 201st file and those after it are still added. Each level has
      // its own count, while the flag is shared by them all.
      if (++fichiers > kMaxFichiersNiveau && !gAvertiTropDeFichiers) {
        gAvertiTropDeFichiers = true;
        AvertissementStr(kMsgTropDeFichiers);
      }
    }
  }
  return pos;
}

// Tables are nested three deep: path to list, number to message, then the message's own "name",
// "date" and "text". Paths without a folder record and empty lists are passed over.
void ChargeMessagesDrel(NavigateurFichiers* b, const char* messages) {
  MDTable* t = MDTableNew();
  if (t == nullptr) return;
  MDTableFromText(messages, t);
  const char* chemin = nullptr;
  const char* valeur = nullptr;
  for (int32_t i = MDTableNext(t, -1, &chemin, &valeur); i >= 0; i = MDTableNext(t, i, &chemin, &valeur)) {
    // The root's record has an empty path, while the table writes it as "/".
    const std::string path = std::strcmp(chemin, "/") == 0 ? "" : chemin;
    const int16_t dossier = DossierParCheminNavigateur(b, path.c_str());
    if (dossier < 0 || valeur == nullptr || valeur[0] == 0) continue;
    MDTable* liste = MDTableNew();
    if (liste == nullptr) break;
    MDTableFromText(valeur, liste);
    const char* cle = nullptr;
    const char* message = nullptr;
    for (int32_t j = MDTableNext(liste, -1, &cle, &message); j >= 0; j = MDTableNext(liste, j, &cle, &message)) {
      MDTable* m = MDTableNew();
      if (m == nullptr) break;
      MDTableFromText(message, m);
      EntreeNavigateur e{};
      e.dossier = dossier;
      std::snprintf(e.cheminDossier, sizeof e.cheminDossier, "%s", path.c_str());
      // Message 1 gets 9998 and message 12 gets 9987, so a higher number means a lower order
      // value.
      e.ordre = static_cast<int16_t>(9999 - std::strtol(cle, nullptr, 10));
      const char* nom = MDTableGet(m, "name");
      std::snprintf(e.nom, sizeof e.nom, "%s", nom ? nom : "");
      e.date = MDTableGetLong(m, "date");
      e.bloc = IxelNewPtrClear(kBlocTexteDrel, FourCC("data"));
      const char* texte = MDTableGet(m, "text");
      // Text beyond 8191 bytes is cut. If the block couldn't be allocated, the entry is added
      // without its text.
      if (e.bloc) std::snprintf(e.bloc, kBlocTexteDrel, "%s", texte ? texte : "");
      if (AjouteEntreeNavigateur(b, &e) < 0 && e.bloc) DisposePtr(e.bloc);
      MDTableDispose(m);
    }
    MDTableDispose(liste);
  }
  MDTableDispose(t);
}

// The added "/" keeps names that merely begin alike apart: "a/b" may go into "a/bc", but not into
// "a/b/c" nor into itself.
bool DeplacementDossierPermisDrel(const char* folderPath, const char* newParentPath) {
  const std::string dossier = std::string(folderPath ? folderPath : "") + "/";
  const std::string cible = std::string(newParentPath ? newParentPath : "") + "/";
  return cible.compare(0, dossier.size(), dossier) != 0;
}

int32_t PourcentEspaceDrel(int64_t usedBytes, int32_t spaceMaxSize) {
  if (spaceMaxSize <= 0 || usedBytes <= 0) return 0;
  // The limit is widened to 64 bits before it is turned into bytes. 5242880 bytes of 20 megabytes
  // give 25; the fraction is dropped, and use over the limit gives more than 100.
  return static_cast<int32_t>(usedBytes * 100 / (static_cast<int64_t>(spaceMaxSize) * 1048576));
}
