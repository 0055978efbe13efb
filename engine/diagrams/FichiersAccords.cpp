/*
 * Reads chord files into handles of records, and writes, merges or imports such lists. Readings go
 * through LitFichierAccords, which keeps the caller's damage mark apart; the writers set the
 * current stream state aside, work from an empty one and restore it on success or failure. Merging
 * and importing dispose of the list they read, while the library loaders hand theirs to
 * SetListeAccords and keep no hold on it.
 */
#include "engine/diagrams/FichiersAccords.h"

#include <cstdio>
#include <cstring>

#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/Manches.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/paths/Dossiers.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleAccordFichier = static_cast<int32_t>(sizeof(AccordRecord));

AccordRecord* RecordsFichier(Handle list) { return reinterpret_cast<AccordRecord*>(*list); }

// r must not lie inside the list: resizing may move the block, which is also why the record
// pointer is taken again afterwards.
bool AjouteCopie(Handle list, const AccordRecord& r) {
  const int32_t n = GetNbAccords(list);
  IxelSetHandleSize(list, (n + 1) * kTailleAccordFichier);
  if (MemError() != noErr || GetNbAccords(list) != n + 1) return false;
  RecordsFichier(list)[n] = r;
  return true;
}

}  // namespace

Handle LitFichierAccords(const char* path) {
  // Stays null unless the reading callback sets it, which is how failure reaches the caller.
  Handle list = nullptr;
  // A load of its own: a damaged read before it does not fail it, nor does it mark the caller's.
  const bool endommagee = EstLectureEndommagee();
  SetLectureEndommagee(false);
  LitFichierAPart(path, [&] {
    list = ReadListeDiagrammes();
    return list != nullptr;
  });
  SetLectureEndommagee(endommagee);
  return list;
}

bool TesteFichierAccords() {
  Handle h = LitFichierAccords("accguit.dat");
  const bool ok = h != nullptr;
  IxelDisposeHandle(h);
  return ok;
}

bool EcritFichierAccords(const char* path, Handle list) {
  if (path == nullptr) return false;
  PushPath("EcritFichierAccords");
  bool ok = VaDossierUtilisateur() == noErr;
  EtatFlux garde;
  // Saved before anything is opened, so a write asked for while another stream is in use gives
  // that stream back its state.
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  ok = ok && OuvreFichier(path, "wb");
  if (ok) {
    // The user necks the diagrams name are embedded in this file too.
    RazNecksEcrits();
    WriteListeDiagrammes(list, -1);
    ok = !GetErreurFlux();
    // CloseFile stands first so that the file is closed even after a stream error; with ok first,
    // the && would skip it.
    ok = CloseFile() == 0 && ok;
  }
  RetablitEtatFlux(&garde);
  PopPath("EcritFichierAccords");
  if (!ok) Rappels().avertissement("Can't write the chord file.");
  return ok;
}

Handle LitFichierAccordsUtilisateur(const char* path) {
  PushPath("LitFichierAccordsUtilisateur");
  Handle h = VaDossierUtilisateur() == noErr ? LitFichierAccords(path) : nullptr;
  PopPath("LitFichierAccordsUtilisateur");
  return h;
}

bool FusionneFichierAccords(Handle list, const char* path) {
  if (list == nullptr) return false;
  Handle lu = LitFichierAccords(path);
  if (lu == nullptr) return false;
  for (int32_t i = 0, n = GetNbAccords(lu); i < n; ++i) {
    const AccordRecord r = RecordsFichier(lu)[i];
    bool present = false;
    // The count is read again for each record, so diagrams just appended take part: a fingering
    // the file holds twice is added once.
    for (int32_t j = 0, m = GetNbAccords(list); j < m && !present; ++j) present = MemeDoigte(&RecordsFichier(list)[j], &r);
    if (!present) AjouteCopie(list, r);
  }
  IxelDisposeHandle(lu);
  return true;
}

bool ImporteFichierAccords(Handle* list, const char* path, int32_t neck) {
  if (list == nullptr) return false;
  Handle lu = LitFichierAccords(path);
  if (lu == nullptr) return false;
  int reponse = -1;  // -1 not asked, 0 skip, 1 replace
  for (int32_t i = 0, n = GetNbAccords(lu); i < n; ++i) {
    const AccordRecord r = RecordsFichier(lu)[i];
    if (r.chord.neck != neck) continue;
    // The search covers records imported a moment ago, so a name repeated in the file meets its
    // own first copy and counts as already there.
    const int32_t k = ChercheAccordNomNeck(*list, r.chord.name, neck);
    if (k < 0) {
      if (*list == nullptr) {
        if (GetNbAccordsAlloue(list) < 0) break;
        RecordsFichier(*list)[0] = r;
      } else {
        AjouteCopie(*list, r);
      }
      continue;
    }
    // Asked at the first clash only; the answer then holds for the rest of the file, and an import
    // without clashes asks nothing.
    if (reponse < 0) reponse = Rappels().question(693, nullptr) ? 1 : 0;
    if (reponse == 1) RecordsFichier(*list)[k] = r;
  }
  IxelDisposeHandle(lu);
  return true;
}

bool GetNomFichierAccordsNeck(int32_t neck, char* buffer, int32_t size) {
  const NeckRecord* n = GetNeck(GetIndexNeck(neck));
  if (n == nullptr || buffer == nullptr) return false;
  NomFichierNeck(n, 0, "chd", buffer, size);
  return true;
}

bool RechargeListeAccords() {
  SetListeAccords(nullptr);
  PushPath("ChargeListeAccords");
  // The user's own library wins; the Data folder is tried only when that one is absent or
  // unreadable.
  Handle h = VaDossierUtilisateur() == noErr ? LitFichierAccords("accguit.dat") : nullptr;
  if (h == nullptr && VaDossierData() == noErr) h = LitFichierAccords("accguit.dat");
  PopPath("ChargeListeAccords");
  const bool lu = h != nullptr;
  if (!lu) {
    // An empty list rather than null: ChargeListeAccords takes null as not loaded and would read
    // the files and show the alert again.
    h = IxelNewHandle(0, FourCC("T138"));
    Rappels().alerte(115, nullptr);
  }
  SetListeAccords(h);
  TrieListeAccords(h, nullptr);
  return lu;
}

void ChargeListeAccords() {
  if (GetListeAccords() == nullptr) RechargeListeAccords();
}

bool ChargeListeAccordsFichier(const char* path) {
  Handle h = LitFichierAccords(path);
  // The file is read before the library is touched, so a failure leaves the current list in place.
  if (h == nullptr) return false;
  SetListeAccords(h);
  return true;
}

bool EcritBibliothequeUsine(const char* path, int32_t neck) {
  Handle liste = IxelNewHandle(0, FourCC("T138"));
  // The order matters: diagrams are generated only once the path, the handle and the neck have
  // passed their tests, and the file is opened only if that succeeds, so a refusal leaves an
  // existing file untouched.
  bool ok = path != nullptr && liste != nullptr && GetIndexNeck(neck) >= 0 && GenereDiagrammesNeck(&liste, neck);
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  ok = ok && OuvreFichier(path, "wb");
  if (ok) {
    RazNecksEcrits();
    WriteListeDiagrammes(liste, -1);
    ok = !GetErreurFlux();
    ok = CloseFile() == 0 && ok;
  }
  RetablitEtatFlux(&garde);
  IxelDisposeHandle(liste);
  return ok;
}
