#include "app/shell/FichierWeb.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/shell/FenetresDocuments.h"
#include "engine/files/ScoreFiles.h"
#include "engine/files/Chargement.h"
#include "engine/files/ExportWeb.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "toolkit/files/IxelFiles.h"

namespace {

constexpr int32_t kExportWeb = 29;

// A new file of the private temporary folder under a name of the program's own with the
// score extension; its stream, null when none could be made.
FILE* CreeFichierExtrait(std::string* chemin) {
  if (GetCheminDossierTemporaire()[0] == 0 && !InitDossierTemporaire()) return nullptr;
  for (int32_t i = 0; i <= 9999; ++i) {
    *chemin = std::string(GetCheminDossierTemporaire()) + "TessWeb" + std::to_string(i) + ".vor";
    if (FILE* f = OpenFileExact(chemin->c_str(), "wbx")) return f;
  }
  chemin->clear();
  return nullptr;
}

// The embedded score in a file of its own; its path, empty when there is none.
std::string ExtraitPartition(const char* source) {
  std::string chemin;
  FILE* f = CreeFichierExtrait(&chemin);
  if (f == nullptr) return "";
  const int32_t n = EngineExtraitPartitionArchiveWeb(source, f);
  const bool ecrit = std::fclose(f) == 0 && n > 0;
  if (!ecrit) {
    DeleteFileByPath(chemin.c_str());
    return "";
  }
  return chemin;
}

}  // namespace

// The embedded score goes under a unique name the program makes (departs from the name the
// archive gives, which could lead outside the folder and replace files).
DocumentPartition* PrepareFichierWeb(const char* source, char* destination, int32_t size) {
  if (source == nullptr || destination == nullptr || size <= 0) return nullptr;
  const ReglagesGenerauxRecord avant = ReglagesGeneraux();
  ResetWarningPrefs();
  ReglagesGeneraux().ForcerModePage = 1;
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) {
    ReglagesGeneraux() = avant;
    return nullptr;
  }
  const std::string extrait = EngineEstArchiveWeb(source) ? ExtraitPartition(source) : "";
  bool ok = !extrait.empty() && OnLoadSimple(doc, extrait.c_str(), false, -1, nullptr, false);
  if (!ok) ok = OnLoadSimple(doc, source, false, -1, nullptr, false);
  if (ok) {
    // The web file goes into the temporary folder under the source's name.
    const char* nom = std::strrchr(source, '/');
    const std::string cible = std::string(GetCheminDossierTemporaire()) + (nom ? nom + 1 : source);
    ok = static_cast<int32_t>(cible.size()) < size;
    if (ok) {
      std::memcpy(destination, cible.c_str(), cible.size() + 1);
      ok = ExporteFormatWeb(doc, kExportWeb, nullptr, destination, size);
    }
  }
  if (!ok) {
    DemandeFermeture(doc);
    doc = nullptr;
  }
  if (!extrait.empty()) DeleteFileByPath(extrait.c_str());
  ReglagesGeneraux() = avant;
  return doc;
}
