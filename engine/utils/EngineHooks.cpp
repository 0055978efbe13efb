/*
 * Routes three engine calls through one table of function pointers that starts out filled with
 * defaults, so each call works before InstallEngineHooks has run.
 */
#include "engine/utils/EngineHooks.h"

#include <cstdio>

#include "engine/score/Portee.h"

namespace {

void BigBadErrorDefaut(const char* source, int32_t number) {
  std::fprintf(stderr, "BigBadError: %s, line %d\n", source ? source : "?", static_cast<int>(number));
}

void SansRendu(PorteeHandle) {}

SousRecordPortee* SousRecordDefaut(PorteeHandle staff, int32_t kind) {
  // Staves keep no text-line settings of their own yet: one line height serves all.
  static SousRecordPortee paroles = {14}, accords = {14};
  if (staff == nullptr) return nullptr;
  // The static records are shared: a change made through the returned pointer shows on each staff
  // served by this default.
  if (kind == 1 && (*staff)->lyricsFlag) return &paroles;
  if (kind == 2 && (*staff)->secondTextLine) return &accords;
  return nullptr;
}

EngineHooks gHooks = {BigBadErrorDefaut, SansRendu, SousRecordDefaut};

}  // namespace

void InstallEngineHooks(const EngineHooks& hooks) {
  // A null member falls back to its default, even when an earlier installation had set it; so no
  // entry is ever null and the forwarding functions call without a test.
  gHooks.bigBadError = hooks.bigBadError ? hooks.bigBadError : BigBadErrorDefaut;
  gHooks.markPartSungDirty = hooks.markPartSungDirty ? hooks.markPartSungDirty : SansRendu;
  gHooks.sousRecordPortee = hooks.sousRecordPortee ? hooks.sousRecordPortee : SousRecordDefaut;
}

void EngineBigBadError(const char* source, int32_t number) { gHooks.bigBadError(source, number); }

void EngineMarkPartSungDirty(PorteeHandle staff) { gHooks.markPartSungDirty(staff); }

SousRecordPortee* GetSousRecordPortee(PorteeHandle staff, int32_t kind) {
  return gHooks.sousRecordPortee(staff, kind);
}
