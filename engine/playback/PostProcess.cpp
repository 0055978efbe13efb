/*
 * Reads and writes the default post-processing settings as text sections, and sends a document's
 * settings to the sound chain. Both ways go through one table of key names, so a key written is a
 * key the callback recognizes. The Cfg reader works on a current file or handle that belongs to
 * whoever set it, so each function that changes it saves the previous one and puts it back. A
 * document's settings are heard through ActualisePostTraitement, which the volume and switch
 * commands call after changing a field.
 */
#include "engine/playback/PostProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/playback/Lecteur.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/Document.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A row has one of court and octet set and the other null; the code tests court first and takes
// octet otherwise, so a row with neither would dereference a null member pointer.
struct ClePostProcess {
  const char* nom;
  int16_t ReglagesPostTraitement::*court;
  uint8_t ReglagesPostTraitement::*octet;
};
// In the order written; "MultiEQLevel" stands after BassBoostDepth.
const ClePostProcess kClesPostProcess[] = {{"Volume", &ReglagesPostTraitement::Volume, nullptr},
                     {"IsReverb", nullptr, &ReglagesPostTraitement::IsReverb},
                     {"DelayReverb", &ReglagesPostTraitement::DelayReverb, nullptr},
                     {"DepthReverb", &ReglagesPostTraitement::DepthReverb, nullptr},
                     {"IsSurround", nullptr, &ReglagesPostTraitement::IsSurround},
                     {"DelaySurround", &ReglagesPostTraitement::DelaySurround, nullptr},
                     {"DepthSurround", &ReglagesPostTraitement::DepthSurround, nullptr},
                     {"IsNoiseRed", nullptr, &ReglagesPostTraitement::IsNoiseRed},
                     {"NoiseRedDepth", &ReglagesPostTraitement::NoiseRedDepth, nullptr},
                     {"IsBassBoost", nullptr, &ReglagesPostTraitement::IsBassBoost},
                     {"BassBoostFreq", &ReglagesPostTraitement::BassBoostFreq, nullptr},
                     {"BassBoostDepth", &ReglagesPostTraitement::BassBoostDepth, nullptr},
                     {"IsAgc", nullptr, &ReglagesPostTraitement::IsAgc},
                     {"AgcDelay", &ReglagesPostTraitement::AgcDelay, nullptr}};
// An index into the table: row 11 is BassBoostDepth and row 12 IsAgc, so the levels are written
// between them. Adding or moving rows means changing this and the count of 14 in the writing loop.
constexpr int kAvantEgaliseurPostProcess = 12;

// Every section in the source is read, so for a repeated key the last value wins, while equalizer
// levels keep adding up across sections.
void LitSectionsPostProcess() {
  while (CfgChercheCle("DebutProcess", nullptr)) CfgChercheCle("FinProcess", LitClePostProcess);
}

// Each write stands before "&& ok", so a failure does not skip the later writes but still makes
// the result false.
bool EcritToutPostProcess(const ReglagesPostTraitement* r) {
  bool ok = CfgDebutSection("DebutProcess");
  for (int i = 0; i < 14; ++i) {
    if (i == kAvantEgaliseurPostProcess)
      for (int16_t v : r->niveauxEgaliseur) ok = CfgEcritEntier("MultiEQLevel", v) && ok;
    const ClePostProcess& c = kClesPostProcess[i];
    // A flag is written as 0 or 1 whatever nonzero byte it holds, so 2 comes out as 1.
    const int16_t v = c.court != nullptr ? r->*c.court : static_cast<int16_t>(r->*c.octet != 0 ? 1 : 0);
    ok = CfgEcritEntier(c.nom, v) && ok;
  }
  ok = CfgFinSection("FinProcess") && ok;
  return CfgEcritCar('\n') && ok;
}

}  // namespace

bool LitClePostProcess(const char* key) {
  ReglagesPostTraitement& r = ReglagesPostTraitementUtilisateur();
  if (std::strcmp(key, "MultiEQLevel") == 0) {
    const int16_t v = CfgLitShort();
    // The value is read before the count is tested, so a level beyond the eleventh is still
    // consumed from the text and then dropped.
    if (r.nbNiveauxEgaliseur >= 0 && r.nbNiveauxEgaliseur < 11) r.niveauxEgaliseur[r.nbNiveauxEgaliseur++] = v;
    return true;
  }
  for (const ClePostProcess& c : kClesPostProcess) {
    if (std::strcmp(key, c.nom) != 0) continue;
    const int16_t v = CfgLitShort();
    if (c.court != nullptr) r.*c.court = v;
    else r.*c.octet = static_cast<uint8_t>(v & 0xFF);
    return true;
  }
  // An unknown key gives the same result as a known one and leaves the settings as they were.
  return true;
}

void LitTextePostProcess(const char* text, int32_t size) {
  ReglagesPostTraitement& r = ReglagesPostTraitementUtilisateur();
  // The defaults go in first, so a key missing from the text keeps its default value.
  r = ReglagesPostTraitementDefaut();
  if (text != nullptr && size > 0) {
    Handle h = IxelNewHandle(size, FourCC("T115"));
    if (h != nullptr) {
      std::memcpy(*h, text, static_cast<size_t>(size));
      const Handle avant = CfgOuvreHandle(h);
      LitSectionsPostProcess();
      // The previous source comes back before the handle is disposed, so the reader is not left on
      // a freed block.
      CfgOuvreHandle(avant);
      IxelDisposeHandle(h);
    }
  }
  // Levels are derived only when the count is still zero; a single level read from the text is
  // enough to skip this.
  if (r.nbNiveauxEgaliseur == 0) EgaliseurParDefaut(&r);
}

bool LitPostProcessCfg(bool withFile) {
  ReglagesPostTraitement& r = ReglagesPostTraitementUtilisateur();
  r = ReglagesPostTraitementDefaut();
  if (!withFile) return true;
  PreservePath();
  bool ouvert = false;
  if (VaDossierUtilisateur() == 0) {
    if (FILE* f = OpenFileExact("PostProcess.cfg", "r")) {
      ouvert = true;
      FILE* avant = CfgOuvreFichier(f);
      // With the handle source set to null, the sections come from the file just opened.
      const Handle handleAvant = CfgOuvreHandle(nullptr);
      LitSectionsPostProcess();
      // The close takes no argument and concerns the reader's current file, so it comes before the
      // previous file is put back.
      CfgFermeFichier();
      CfgOuvreFichier(avant);
      CfgOuvreHandle(handleAvant);
    }
  }
  // Reached whether or not the file opened, so a missing file also gets derived levels.
  if (r.nbNiveauxEgaliseur == 0) EgaliseurParDefaut(&r);
  RestorePath();
  return ouvert;
}

bool EcritPostProcessCfg(const ReglagesPostTraitement* r) {
  if (r == nullptr) return false;
  return EcritToutPostProcess(r);
}

bool SauvePostProcessCfg() {
  PreservePath();
  bool ok = false;
  char dossier[kIxelPathBufferSize];
  if (VaDossierUtilisateur() == 0 && GetCurrentFolderPath(dossier) != 0) {
    char chemin[kIxelPathBufferSize + 32];
    const size_t n = std::strlen(dossier);
    // The slash is added only when the folder lacks one: "/a/b" gives "/a/b/PostProcess.cfg", and
    // "/" gives "/PostProcess.cfg".
    std::snprintf(chemin, sizeof chemin, "%s%sPostProcess.cfg", dossier, n > 0 && dossier[n - 1] == '/' ? "" : "/");
    SafeReplace remplace{};
    if (BeginSafeReplace(&remplace, chemin)) {
      FILE* avant = CfgOuvreFichier(remplace.file);
      const Handle handleAvant = CfgOuvreHandle(nullptr);
      const bool ecrit = EcritToutPostProcess(&ReglagesPostTraitementUtilisateur());
      // The reader's earlier sources return before the replacement is finished, since its file is
      // not to be used after that; ecrit tells the replacement whether every write succeeded.
      CfgOuvreFichier(avant);
      CfgOuvreHandle(handleAvant);
      ok = FinishSafeReplace(&remplace, ecrit);
    }
  }
  RestorePath();
  return ok;
}

void CopieReglagesPostTraitement(DocumentPartition* doc) {
  if (doc != nullptr) doc->fichier.postTraitement = ReglagesPostTraitementUtilisateur();
}

void ActualisePostTraitement(DocumentPartition* doc) {
  if (doc == nullptr || !EstPartitionCourante(doc)) return;
  // The settings and the parameters computed from them change under one lock, so the two stay
  // matched. The parameters depend on the synth's sample rate, hence the conversion from its code.
  VerrouilleSon();
  SetPostTraitementLecture(&doc->fichier.postTraitement);
  CalculeParamPostTraitement(&doc->fichier.postTraitement, FrequenceDepuisCode(GetEtatSynthe().reglages.sampleRate));
  DeverrouilleSon();
}

// Least form: the master control is redrawn through the mixer's refresh; the volume does not reach
//   the mixer console's strips (the console's `UpdateMixerStrips` is not called from here).
void ChangeVolumeDocument(DocumentPartition* doc) {
  if (doc == nullptr) return;
  EngineRafraichitMixeur(doc);
  ActualisePostTraitement(doc);
}

bool CommandeReglagePostTraitement(DocumentPartition* doc, int16_t commande) {
  if (doc == nullptr || commande < 0 || commande > 6) return false;
  ReglagesPostTraitement& r = doc->fichier.postTraitement;
  if (commande <= 1) {
    // The sum is clamped, so steps are shorter at the ends: 126 goes up to 127, and the next step
    // down gives 123.
    r.Volume = static_cast<int16_t>(std::clamp(r.Volume + (commande == 0 ? 4 : -4), 0, 127));
    ChangeVolumeDocument(doc);
  } else {
    uint8_t* const interrupteurs[5] = {&r.IsReverb, &r.IsSurround, &r.IsNoiseRed, &r.IsBassBoost, &r.IsAgc};
    // Commands 2 to 6 map to entries 0 to 4, so 4 toggles IsNoiseRed; the array's order is
    // therefore part of the command numbering.
    uint8_t& v = *interrupteurs[commande - 2];
    v = v ? 0 : 1;
    ActualisePostTraitement(doc);
  }
  EngineActiveDocument(doc, nullptr);
  return true;
}
