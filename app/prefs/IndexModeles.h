// Staves.cfg: the state of the staff model browser (its folders, the texts kept for its files,
// the dialog's rectangle) in the user data folder, with the revisions of the installed index
// the user's copy started from and of the user's copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct DossierNavigateur {
  std::string path;
  int32_t ouvert = 0;
  int32_t valeur = 0;
};

struct EntreeNavigateur {
  std::string nom;          // file name
  std::string sousDossier;
  std::string texte;        // the shown text kept for the entry, empty when not known yet
  int32_t valeur = 0;
};

struct IndexNavigateur {
  int32_t versionInstallee = 0;    // the installed index's revision the user's copy started from
  int32_t versionUtilisateur = 0;  // raised by each write
  Rect aire{};                     // the dialog window: top, left, bottom, right
  std::vector<DossierNavigateur> dossiers;
  std::vector<EntreeNavigateur> entrees;
};

// What a Staves.cfg text holds.
struct IndexLu {
  int32_t versionInstallee = 0;
  int32_t versionUtilisateur = 0;
  bool aAire = false;
  Rect aire{};
  std::vector<DossierNavigateur> dossiers;
  std::vector<EntreeNavigateur> entrees;
};

// Quoted values keep '"', '%', '\\' and control bytes as "%XX".
std::string EchappeTexteIndex(const std::string& text);
std::string DesechappeTexteIndex(const std::string& text);

// The file's text; false (out unchanged) when it does not start with "Version" and
// "ModelsBeginV102".
bool LitTexteIndexNavigateur(const char* text, size_t size, IndexLu* out);
std::string TexteIndexNavigateur(const IndexNavigateur& index);
// What was read given to the browser: folders of the same path (any case) take their states,
// entries of the same sub-folder and name whose text is empty take the text and value, the
// rectangle and the revisions are taken.
void AppliqueIndexNavigateur(const IndexLu& lu, IndexNavigateur* index);

// Reads the user's Staves.cfg, or the installed one (installedPath, may be null) when its
// user revision is above the revision the user's copy started from; then both revisions are
// the installed one's. False when neither was read.
bool LitIndexNavigateur(IndexNavigateur* index, const char* installedPath);
// With entries in the browser: the user revision raised by one and the file replaced through a
// temporary file; false (the revision and the old file as they were) when not written.
bool EcritIndexNavigateur(IndexNavigateur* index);
