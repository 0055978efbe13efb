/*
 * Exports a score as VorWeb data or as a web page, leaving the actual writing to hooks that the
 * shell installs. ExporteArchiveWeb drives the sequence: the settings dialog when the advanced
 * flag is on, a proposed name, the save dialog, then ExporteFormatWeb, which fixes the extension
 * and calls the writer. The settings record comes from a hook and is only passed along as a
 * pointer, null when the advanced step is off. State resets put the advanced flag back to true but
 * leave the hooks installed.
 */
#include "engine/files/ExportWeb.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"

namespace {

constexpr const char* kFichierReglages = "VorWebTessaro.setup";
constexpr int16_t kInviteEnregistrement = 368;
constexpr OSType kDossierWeb = FourCC("DIGI");

// With these defaults an advanced export stops at the dialogue hook as if the user had cancelled,
// while a plain one gets as far as ecrit and reports an error.
const RappelsVorWeb kDefauts = {
    .reglages = []() -> ReglagesVorWeb* { return nullptr; },
    .litReglages = [](ReglagesVorWeb*, const char*) { return false; },
    .dialogue = [](ReglagesVorWeb*, const char*, const char*, DocumentPartition*, bool) { return false; },
    .ecrit = [](DocumentPartition*, int32_t, const ReglagesVorWeb*, const char*) { return false; },
    .libereTemporaire = [](ReglagesVorWeb*) {},
};
// Stays across resets: installed once by the shell.
RappelsVorWeb gVorWeb = kDefauts;

bool gAvancee = true;
void ResetConfigurationVorWeb() { gAvancee = true; }
[[maybe_unused]] const bool kConfigurationVorWebReset =
    RegisterStateReset(StateLayer::kEngine, ResetConfigurationVorWeb);

const char* ExtensionWeb(int32_t kind) { return kind == 30 ? "vorweb.html" : "vorweb.bin"; }

// The path with the extension of its last element replaced by the kind's.
std::string AvecExtensionWeb(std::string p, int32_t kind) {
  // A dot counts only after the last slash, so "/a.b/score" with kind 30 gives
  // "/a.b/score.vorweb.html" and the folder name stays whole.
  size_t slash = p.find_last_of('/');
  size_t point = p.find_last_of('.');
  if (point != std::string::npos && (slash == std::string::npos || point > slash)) p.erase(point);
  return p + "." + ExtensionWeb(kind);
}

ReglagesVorWeb* Reglages() { return gVorWeb.reglages(); }

}  // namespace

void InstalleRappelsVorWeb(const RappelsVorWeb& rappels) { InstalleTableHooks(gVorWeb, rappels, kDefauts); }
TableHooks TableRappelsVorWeb() { return {"RappelsVorWeb", &gVorWeb, &kDefauts, sizeof(RappelsVorWeb)}; }

bool IsConfigurationAvanceeVorWeb() { return gAvancee; }
void SetConfigurationAvanceeVorWeb(bool on) { gAvancee = on; }

bool ChargeReglagesVorWeb() {
  ReglagesVorWeb* r = Reglages();
  return r != nullptr && gVorWeb.litReglages(r, kFichierReglages);
}

// With kind 30, "/My Scores/Op 1.msf" becomes "/My Scores/Op_1.vorweb.html": blanks change only
// after the last slash, because the folder part must still name an existing folder. A result
// longer than size - 1 is cut.
void PropositionNomWeb(const char* documentPath, int32_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  std::string p = AvecExtensionWeb(documentPath ? documentPath : "", kind);
  size_t slash = p.find_last_of('/');
  size_t debutNom = slash == std::string::npos ? 0 : slash + 1;
  for (size_t i = debutNom; i < p.size(); ++i)
    if (p[i] == ' ') p[i] = '_';
  std::snprintf(out, static_cast<size_t>(size), "%s", p.c_str());
}

bool ExporteFormatWeb(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb* settings,
                      char* path, int32_t size) {
  if (doc == nullptr || !CheminExportWeb(path, size, kind)) return false;
  return gVorWeb.ecrit(doc, kind, settings, path);
}

bool CheminExportWeb(char* path, int32_t size, int32_t kind) {
  if (path == nullptr || size <= 0) return false;
  std::string p = path;
  size_t page = p.find(".vorweb.html");
  // Without this step "x.vorweb.html" would lose only ".html" and come out as
  // "x.vorweb.vorweb.html".
  if (page != std::string::npos) {
    size_t point = p.find_last_of('.');
    p.erase(point);  // ".vorweb" remains and takes the kind's extension below
  }
  p = AvecExtensionWeb(p, kind);
  // An equal length is refused too, since the terminating zero needs a byte; on refusal the
  // caller's path is left unchanged.
  if (static_cast<int32_t>(p.size()) >= size) return false;
  std::memcpy(path, p.c_str(), p.size() + 1);
  return true;
}

// True also covers the cases where nothing is written: no document, a document without a path, or
// either dialog cancelled. False comes from ExporteFormatWeb alone, when the extended path does
// not fit or the writer fails.
bool ExporteArchiveWeb(DocumentPartition* doc, int32_t kind) {
  if (doc == nullptr) return true;
  if (doc->path[0] == 0) {
    Rappels().avertissement("Please save the file first.");
    return true;
  }
  bool avancee = IsConfigurationAvanceeVorWeb();
  ReglagesVorWeb* reglages = avancee ? Reglages() : nullptr;
  if (avancee) {
    bool ok = gVorWeb.dialogue(reglages, kind == 30 ? "html" : "bin", kFichierReglages, doc,
                               IsShiftDownOrForced());
    if (!ok) {
      RecalculeDocument(doc);
      return true;
    }
  }
  char proposition[1100];
  PropositionNomWeb(doc->path, kind, proposition, sizeof proposition);
  const char* nom = std::strrchr(proposition, '/');
  std::string invite = std::string(GetChaineMessage(kInviteEnregistrement)) + "|" + (nom ? nom + 1 : proposition);
  StandardFileReply reponse{};
  char chemin[1100];
  VaDossierTypeFichier(kDossierWeb);
  bool ok = true;
  if (StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reponse, false, nullptr, nullptr) &&
      CheminReponse(reponse, chemin, sizeof chemin)) {
    // Done before the write, so the chosen folder is remembered even when the export then fails.
    MemoriseDossierTypeFichier(kDossierWeb);
    ok = ExporteFormatWeb(doc, kind, reglages, chemin, sizeof chemin);
    if (!ok) IxelCollapse("Error while exporting web archive.");
  }
  if (avancee) gVorWeb.libereTemporaire(reglages);
  RecalculeDocument(doc);
  return ok;
}
