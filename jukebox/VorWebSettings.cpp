/*
 * Turns the export's settings record into tagged text and back, and keeps that text in a file per
 * user. The flag tables pair each key with a record field, and reading, writing and comparing all
 * run over them. The Cfg calls work on one current handle, so both the reader and the writer
 * install their own, then put the previous one back before disposing of theirs. Loading starts
 * from the defaults, so keys absent from the text keep them.
 */
#include "jukebox/VorWebSettings.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "jukebox/VorWebExport.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A settings file over 1 MiB counts as unreadable, and the caller then keeps the defaults.
constexpr size_t kVwsTailleMax = 1 << 20;

// A flag's key with a pointer to its member. A flag added to one of the tables below is read,
// written and compared without further code.
struct VwsDrapeau {
  const char* key;
  uint8_t ReglagesVorWeb::* field;
};
// In the order written, around exportQuality and autoGroups.
const VwsDrapeau kVwsAvantQualite[] = {
    {"displayScore", &ReglagesVorWeb::displayScore}, {"embedAllViews", &ReglagesVorWeb::embedAllViews},
    {"displayLyrics", &ReglagesVorWeb::displayLyrics}, {"exportMp3", &ReglagesVorWeb::exportMp3},
    {"exportOgg", &ReglagesVorWeb::exportOgg},         {"exportWav", &ReglagesVorWeb::exportWav}};
const VwsDrapeau kVwsApresQualite[] = {
    {"embedOriginal", &ReglagesVorWeb::embedOriginal}, {"embedMXL", &ReglagesVorWeb::embedMXL},
    {"embedXML", &ReglagesVorWeb::embedXML},           {"embedPDF", &ReglagesVorWeb::embedPDF},
    {"embedMID", &ReglagesVorWeb::embedMID},           {"embedVOR", &ReglagesVorWeb::embedVOR},
    {"seeKeyboard", &ReglagesVorWeb::seeKeyboard},     {"metronome", &ReglagesVorWeb::metronome},
    {"compressData", &ReglagesVorWeb::compressData},   {"unmerge", &ReglagesVorWeb::unmerge}};
// Index s ties these two arrays to pictures[s], so their order must match the record's.
const char* const kVwsDrapeauxImages[3] = {"isPictBackground", "isPictDesktop", "isPictLyrics"};
const char* const kVwsNomsImages[3] = {"pictBackgroundFileName", "pictDesktopFileName", "pictLyricsFileName"};

}  // namespace

// One key's value into the record; false at the section's end.
bool LitCleReglagesVorWeb(const char* cle, ReglagesVorWeb* r) {
  if (std::strcmp(cle, "Fin") == 0) return false;
  auto drapeau = [&](const auto& table) {
    for (const VwsDrapeau& d : table)
      if (std::strcmp(cle, d.key) == 0) {
        // Stored as exactly 0 or 1, so that two records read from text can be compared byte for
        // byte.
        r->*(d.field) = CfgLitBooleen() ? 1 : 0;
        return true;
      }
    return false;
  };
  if (drapeau(kVwsAvantQualite) || drapeau(kVwsApresQualite)) return true;
  if (std::strcmp(cle, "exportQuality") == 0) {
    r->exportQuality = CfgLitShort();
  } else if (std::strcmp(cle, "autoGroups") == 0) {
    r->autoGroups = CfgLitShort();
  } else if (std::strcmp(cle, "commands") == 0) {
    CfgLitChaine(r->commands, sizeof r->commands);
  } else {
    // A key that matches nothing changes no field and still returns true, so the section goes on
    // to its "Fin".
    for (int s = 0; s < 3; ++s) {
      if (std::strcmp(cle, kVwsDrapeauxImages[s]) == 0) r->pictures[s].flag = CfgLitBooleen() ? 1 : 0;
      if (std::strcmp(cle, kVwsNomsImages[s]) == 0) CfgLitChaine(r->pictures[s].fileName, sizeof r->pictures[s].fileName);
    }
  }
  return true;
}

namespace {

bool VwsLitFichier(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return !f.bad() && out->size() <= kVwsTailleMax;
}

std::string VwsCheminUtilisateur(const char* fileName) {
  // The user folder is made current just to read its path. The result is kept in ok so that
  // PopPath runs on failure too and the path stack stays balanced.
  PushPath("vorweb settings");
  char dossier[4096] = {};
  const bool ok = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(dossier) != 0 && dossier[0];
  PopPath("vorweb settings");
  if (!ok) return std::string();
  std::string p = dossier;
  if (p.back() != '/') p += '/';
  return p + fileName;
}

}  // namespace

void InitReglagesVorWeb(ReglagesVorWeb* r) {
  *r = ReglagesVorWeb{};
  // Flags not named here stay off from the fresh record: exportOgg, exportWav, embedMXL, embedXML,
  // embedPDF, embedMID and unmerge.
  r->charge = true;
  r->displayScore = r->embedAllViews = r->displayLyrics = r->exportMp3 = r->seeKeyboard = 1;
  r->embedOriginal = r->embedVOR = r->metronome = r->compressData = 1;
  r->exportQuality = 2;
  for (int s = 0; s < 3; ++s) r->pictures[s].item = static_cast<int16_t>(s == 0 ? 7 : s == 1 ? 11 : 16);
}

bool LitTexteReglagesVorWeb(const std::string& text, ReglagesVorWeb* r) {
  InitReglagesVorWeb(r);
  if (text.empty()) return false;
  Handle h = IxelNewHandle(static_cast<int32_t>(text.size()), FourCC("vwcf"));
  if (h == nullptr) return false;
  std::memcpy(*h, text.data(), text.size());
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  // Sections add up in the same record, the later value winning: exportQuality 1 in the first and
  // 3 in the second ends as 3. Text with no section returns false and leaves the defaults.
  while (CfgChercheCle("Debut", nullptr)) {
    lu = true;
    char cle[64];
    // The inner loop stops at "Fin" or when no word is left; the outer search then carries on from
    // that point.
    while (CfgLitMot(cle, sizeof cle) && LitCleReglagesVorWeb(cle, r)) {
    }
  }
  // The former handle becomes current again before h is disposed, or the Cfg calls would be left
  // on freed memory.
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  return lu;
}

bool LitReglagesVorWeb(const char* fileName, ReglagesVorWeb* r) {
  std::string texte;
  // The user's copy, else the one installed with the program.
  const std::string chemin = fileName ? LocaliseFichierSupportVorWeb(fileName, true) : std::string();
  if (chemin.empty() || !VwsLitFichier(chemin, &texte)) {
    InitReglagesVorWeb(r);
    return false;
  }
  // The result is ignored: true from here means that the file was read, even if it held no
  // section.
  LitTexteReglagesVorWeb(texte, r);
  return true;
}

std::string TexteReglagesVorWeb(const ReglagesVorWeb& r) {
  Handle h = IxelNewHandle(0, FourCC("vwcf"));
  if (h == nullptr) return std::string();
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("Debut");
  // The reader finds fields by key, so this order only fixes the layout of the file. The pictures'
  // mode and item are not written.
  for (const VwsDrapeau& d : kVwsAvantQualite) CfgEcritBooleen(d.key, r.*(d.field));
  CfgEcritEntier("exportQuality", static_cast<int16_t>(r.exportQuality));
  for (const VwsDrapeau& d : kVwsApresQualite) CfgEcritBooleen(d.key, r.*(d.field));
  CfgEcritEntier("autoGroups", r.autoGroups);
  for (int s = 0; s < 3; ++s) {
    CfgEcritBooleen(kVwsDrapeauxImages[s], r.pictures[s].flag);
    CfgEcritChaine(kVwsNomsImages[s], r.pictures[s].fileName);
  }
  CfgEcritChaine("commands", r.commands);
  CfgFinSection("Fin");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  // The length comes from the handle's size, and the copy is made before the handle goes.
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

bool EcritReglagesVorWeb(const char* fileName, const ReglagesVorWeb& r) {
  const std::string chemin = fileName ? VwsCheminUtilisateur(fileName) : std::string();
  const std::string texte = TexteReglagesVorWeb(r);
  SafeReplace s{};
  // An empty text means that its handle could not be made; it counts as a failure, so the existing
  // file is not replaced by nothing.
  bool ok = !chemin.empty() && !texte.empty() && BeginSafeReplace(&s, chemin.c_str());
  if (ok) {
    ok = std::fwrite(texte.data(), 1, texte.size(), s.file) == texte.size();
    // FinishSafeReplace stands first in the test, so a replacement once begun is finished after a
    // short write as well, with ok telling it which case it is.
    ok = FinishSafeReplace(&s, ok) && ok;
  }
  if (!ok) IxelCollapse("Can't write the settings file '%s'", fileName ? fileName : "");
  return ok;
}

// Covers what the settings text holds, plus each picture's mode, which the text does not carry.
// The fields charge, item and limiteTemps take no part.
bool CompareReglagesVorWeb(const ReglagesVorWeb& a, const ReglagesVorWeb& b) {
  for (const VwsDrapeau& d : kVwsAvantQualite)
    if (a.*(d.field) != b.*(d.field)) return false;
  for (const VwsDrapeau& d : kVwsApresQualite)
    if (a.*(d.field) != b.*(d.field)) return false;
  if (a.exportQuality != b.exportQuality || a.autoGroups != b.autoGroups || std::strcmp(a.commands, b.commands) != 0)
    return false;
  for (int s = 0; s < 3; ++s)
    if (a.pictures[s].flag != b.pictures[s].flag || a.pictures[s].mode != b.pictures[s].mode ||
        std::strcmp(a.pictures[s].fileName, b.pictures[s].fileName) != 0)
      return false;
  return true;
}

bool WantsAudioVorWeb(const ReglagesVorWeb& r) { return r.exportMp3 || r.exportOgg || r.exportWav; }
// embedPDF alone does not make this true.
bool WantsEmbeddingVorWeb(const ReglagesVorWeb& r) {
  return r.embedOriginal || r.embedMXL || r.embedXML || r.embedMID || r.embedVOR;
}
