#include "app/shell/EvenementsHautNiveau.h"

#include <cstdio>
#include <cstdlib>

#include "app/shell/CommandesFichier.h"
#include "app/shell/Shell.h"
#include "engine/drawing/Curseurs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/windows/IxelHighLevelEvents.h"

namespace {

struct EtatEvenements {
  bool documentOuvert = false;
  bool quitterAutorise = true;
  uint64_t dernier = 0;
};
EtatEvenements gEtat;

OSErr OuvertureApplicationEvenement(const AppleEvent*, AppleEvent*, long) { return noErr; }

// Least form: the waiting events are served; the open-documents handler prints each path and opens
//   no file.
void OuvreDocumentsEvenement(const AppleEvent* event) {
  AEDesc list{};
  if (AEGetParamDesc(event, FourCC("----"), FourCC("list"), &list) != noErr) return;
  int32_t count = 0;
  AECountItems(&list, &count);
  for (int32_t i = 1; i <= count; ++i) {
    AEFileRecord record{};
    int32_t size = 0;
    if (AEGetNthPtr(&list, i, FourCC("fss "), nullptr, nullptr, &record, sizeof record, &size) != noErr) continue;
    char path[kIxelPathBufferSize];
    if (!AEFileRecordPath(&record, path, sizeof path)) continue;
    std::printf("[%s]\n", path);
    std::fflush(stdout);
  }
  AEDisposeDesc(&list);
}

OSErr OuvreDocumentsEvenementFiltre(const AppleEvent* event, AppleEvent*, long) {
  if (!IsKioskModeOn()) OuvreDocumentsEvenement(event);
  return noErr;
}

// Least form: printing waits for the print commands; the files are left alone.
OSErr ImprimeDocumentsEvenement(const AppleEvent*, AppleEvent*, long) { return noErr; }

OSErr QuitteApplicationEvenement(const AppleEvent*, AppleEvent*, long) {
  if (!gEtat.quitterAutorise) return -128;
  gEtat.quitterAutorise = false;
  if (QuitRequest()) std::exit(0);
  gEtat.quitterAutorise = true;
  return -128;
}

}  // namespace

bool InstalleEvenementsHautNiveau() {
  const OSType classe = FourCC("aevt");
  AEEventHandlerUPP handlers[kAEHandlerSlots] = {OuvertureApplicationEvenement, OuvreDocumentsEvenementFiltre,
                                                 ImprimeDocumentsEvenement, QuitteApplicationEvenement};
  for (int32_t slot = 0; slot < kAEHandlerSlots; ++slot)
    if (AEInstallEventHandler(classe, slot, NewAEEventHandlerUPP(handlers[slot]), 0, false) != noErr) return false;
  return true;
}

bool TraiteEvenementHautNiveau(const EventRecord* event) {
  gEtat.documentOuvert = false;
  gEtat.dernier = event ? event->message : 0;
  AEProcessEvent(event);
  return gEtat.documentOuvert;
}

// Least form: the waiting events are served; the open-documents handler prints each path and opens
//   no file.
void TraiteEvenementsEnAttente() {
  SetCurseurNum(39);
  EventRecord event;
  while (IxelWaitEventOrTimeout(EventKindMask(kHighLevelEvent), &event, 5, nullptr))
    if (event.what == kHighLevelEvent) TraiteEvenementHautNiveau(&event);
  SetCurseurNum(40);
}

uint64_t GetDernierEvenementHautNiveau() { return gEtat.dernier; }

void AutoriseQuitter(bool on) { gEtat.quitterAutorise = on; }
bool QuitterAutorise() { return gEtat.quitterAutorise; }
