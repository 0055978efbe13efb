// Fuzz entry point of DigitalSound.Import: the bytes as a WAV file that a script imports into the
// one digital sound of a custom instrument of a score window, through the real interpreter; the
// script then reads the sound's members and samples and edits them, so a block made from an odd
// file must stay whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <lua5.1/lua.hpp>

#include "FuzzScriptShell.h"
#include "FuzzSupport.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Instruments.h"
#include "engine/samples/Echantillons.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {
// Needs the globals snd, path and out set beforehand. Each member is written back with the value
// just read, inside pcall, so a refused value does not end the run. The sample indexes straddle
// both ends: with c = 10 they are 1, 2, 9, 10 and 11, and with c = 0 they are 1, 2, -1, 0 and 1.
// An index that reads as nil is not written.
const char kSoundImportScript[] =
    "local ok = snd.Import(path, 15)\n"
    "local n = snd.NumberOfSamples\n"
    "local members = {'SampleRate', 'SampleSize', 'LoopStart', 'LoopEnd', 'RecordedPitch', 'RangeMaxPitch',\n"
    "                 'AttackSize', 'Layer'}\n"
    "for _, m in ipairs(members) do local v = snd[m] pcall(function() snd[m] = v end) end\n"
    "local d, z = snd.NativeDigitalData, snd.NormalizedDigitalData\n"
    "local c = d.NumberOfSamples\n"
    "for _, i in ipairs({1, 2, c - 1, c, c + 1}) do local v = d[i] local w = z[i] if v then d[i] = v end end\n"
    "if c > 0 then d.Insert(1, 3) d.Delete(2, 2) d.Erase(1, 1) d.Crop(1, c) end\n"
    "pcall(function() snd.SampleRate = 22050 end)\n"
    "pcall(function() snd.SampleSize = 8 end)\n"
    "snd.Export(out)\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool kShell = fuzzsupport::ScriptFuzzShell();
  // The shell is set up once per process; inputs over 1 MiB are skipped.
  if (!kShell || size > (1u << 20)) return 0;
  const std::string path = fuzzsupport::HomeFile("import.wav");
  const std::string out = fuzzsupport::HomeFile("export.wav");
  FUZZ_CHECK(fuzzsupport::WriteFile(path, data, size));
  DocumentPartition* doc = CreeFenetreDocument(0);
  FUZZ_CHECK(doc != nullptr && doc->currentScore != nullptr);
  const int16_t slot = AllocInstrumentSlot(doc->currentScore);
  FUZZ_CHECK(slot >= 0);
  // This points into the block behind the currentScore handle, so it holds only while that block
  // stays in place. After the script has run, the record is reached through the handle again.
  InstrumentRecord* ins = &(*doc->currentScore)->instruments[slot];
  ins->IsCustomInstrument = 1;
  ins->sons.IsCustomDigitalSounds = 1;
  ins->sons.present = 1;
  // The instrument must already declare one custom sound before the script gets an object for it.
  ins->sons.modele.NumberOfDigitalSounds = 1;
  ScriptState* state = NewScriptState(true, false);
  FUZZ_CHECK(state != nullptr);
  PushObjectTable(state, ScriptTagDigitalSound(), 0, doc, slot);
  lua_setglobal(state, "snd");
  lua_pushstring(state, path.c_str());
  lua_setglobal(state, "path");
  lua_pushstring(state, out.c_str());
  lua_setglobal(state, "out");
  // The limit bounds the time an odd file can cost; 0 is put back after the run so that it does
  // not carry over.
  SetScriptInstructionLimit(2000000);
  // The result is left unchecked because a script error is an accepted outcome here. The sample
  // block is examined either way.
  RunScriptText(state, kSoundImportScript, sizeof kSoundImportScript - 1, "=fuzz");
  SetScriptInstructionLimit(0);
  CloseScriptState(state);
  Handle h = (*doc->currentScore)->instruments[slot].sons.echantillons[0];
  if (h != nullptr) {
    const auto* e = reinterpret_cast<const EnteteEchantillon*>(*h);
    const int32_t count = e->valeurs[2];
    // The samples and 22 further bytes must fit in the block: 100 samples of 16 bits need 100 * 2
    // + 22 = 222 bytes. The product is taken in 64 bits because a large count times 2 would
    // overflow 32.
    FUZZ_CHECK(count >= 0 && int64_t{count} * (e->bits / 8) + 22 <= IxelGetHandleSize(h));
  }
  // The block is last read above, before its document closes.
  FermeDocument(doc);
  std::remove(path.c_str());
  std::remove(out.c_str());
  return 0;
}
