/*
 * Holds the table of script types that gives each a name, a registration call and a tag call.
 * ScriptTypeRegistry walks it to register the types in an interpreter state, and the lookups use
 * it to turn a tag into a name, a name into a tag, or a position into a name. A second short table
 * adds read-only tags to the two tag lookups without registering or counting them. The one piece
 * of changing state is a test registration, run after the table and cleared by a state reset.
 */
#include "script/objects/ScriptRegistry.h"

#include <cstring>

#include "script/objects/ScriptTypes.h"
#include "toolkit/core/StateResets.h"

namespace {

// Changing state is kept in one record, so that a reset is the assignment of a fresh one.
struct RegistryRecord {
  void (*testRegistration)(ScriptState*) = nullptr;
};
RegistryRecord gRegistry;
void ResetRegistry() { gRegistry = RegistryRecord{}; }
// The constant exists for its initialiser, which hands ResetRegistry to the state resets at
// start-up.
[[maybe_unused]] const bool kRegistryReset = RegisterStateReset(StateLayer::kUpper, ResetRegistry);

struct RegistryEntry {
  const char* name;
  void (*registration)(ScriptState*);
  // A call rather than a value: the tag is asked for at each lookup, not when the table is built.
  int32_t (*tag)();
};

// The registry's order: every state registers the types in it.
const RegistryEntry kRegistry[] = {
    {"RawTable", RegisterTypeRawTable, ScriptTagRawTable},
    {"Application", RegisterTypeApplication, ScriptTagApplication},
    {"Score", RegisterTypeScore, ScriptTagScore},
    {"GlobalBarSetting", RegisterTypeGlobalBarSetting, ScriptTagGlobalBarSetting},
    {"BarAction", RegisterTypeBarAction, ScriptTagBarAction},
    {"Staff", RegisterTypeStaff, ScriptTagStaff},
    {"BarSetting", RegisterTypeBarSetting, ScriptTagBarSetting},
    {"Clef", RegisterTypeClef, ScriptTagClef},
    {"KeySignature", RegisterTypeKeySignature, ScriptTagKeySignature},
    {"Curve", RegisterTypeCurve, ScriptTagCurve},
    {"Instrument", RegisterTypeInstrument, ScriptTagInstrument},
    {"VelocityFilter", RegisterTypeVelocityFilter, ScriptTagVelocityFilter},
    {"DigitalSound", RegisterTypeDigitalSound, ScriptTagDigitalSound},
    {"DigitalData", RegisterTypeDigitalData, ScriptTagDigitalData},
    {"DigitalTrack", RegisterTypeDigitalTrack, ScriptTagDigitalTrack},
    {"FXProcessor", RegisterTypeFXProcessor, ScriptTagFXProcessor},
    {"Dynamic", RegisterTypeDynamic, ScriptTagDynamic},
    {"Picture", RegisterTypePicture, ScriptTagPicture},
    {"Diagram", RegisterTypeDiagram, ScriptTagDiagram},
    {"Rule", RegisterTypeRule, ScriptTagRule},
    {"Tablature", RegisterTypeTablature, ScriptTagTablature},
    {"FrettedTab", RegisterTypeFrettedTab, ScriptTagFrettedTab},
    {"HarmonicaTab", RegisterTypeHarmonicaTab, ScriptTagHarmonicaTab},
    {"AccordionTab", RegisterTypeAccordionTab, ScriptTagAccordionTab},
    {"StaffText", RegisterTypeStaffText, ScriptTagStaffText},
    {"Symbol", RegisterSymbolType, ScriptTagSymbol},
    {"GraceNote", RegisterTypeGraceNote, ScriptTagGraceNote},
    {"Ornament", RegisterTypeOrnament, ScriptTagOrnament},
    {"Chord", RegisterTypeChord, ScriptTagChord},
    {"FreeObject", RegisterTypeFreeObject, ScriptTagFreeObject},
    {"View", RegisterTypeView, ScriptTagView},
    {"StorageArea", RegisterTypeStorageArea, ScriptTagStorageArea},
    {"TextStyle", RegisterTypeTextStyle, ScriptTagTextStyle},
    {"Comment", RegisterTypeComment, [] { return ScriptTagComment(nullptr); }},
    {"PageSetup", RegisterTypePageSetup, [] { return ScriptTagPageSetup(nullptr); }},
    {"PageHeader", RegisterTypePageHeader, ScriptTagPageHeader},
    {"EngraverSetup", RegisterTypeEngraverSetup, ScriptTagEngraverSetup},
    {"VCVoice", RegisterTypeVCVoice, ScriptTagVCVoice},
    {"StavesGroup", RegisterTypeStavesGroup, ScriptTagStavesGroup},
    {"Target", RegisterTypeTarget, ScriptTagTarget},
    {"Dialog", RegisterTypeDialog, ScriptTagDialog},
    {"DialogItem", RegisterTypeDialogItem, ScriptTagDialogItem},
    {"Midi", RegisterTypeMidi, ScriptTagMidi},
    {"TextWindow", RegisterTypeTextWindow, ScriptTagTextWindow},
    {"ProgressBar", RegisterTypeProgressBar, ScriptTagProgressBar},
    {"File", RegisterTypeFile, ScriptTagFile},
    {"Graph", RegisterTypeGraph, ScriptTagGraph},
    {"Surface", RegisterTypeSurface, ScriptTagSurface},
    {"Palette", RegisterTypePalette, ScriptTagPalette},
    {"Internet", RegisterTypeInternet, ScriptTagInternet},
    {"Text", RegisterTypeText, ScriptTagText},
    {"Jukebox", RegisterTypeJukebox, ScriptTagJukebox},
    {"Movie", RegisterTypeMovie, ScriptTagMovie},
    {"NeuralNetwork", RegisterTypeNeuralNetwork, ScriptTagNeuralNetwork},
};

// The kept read-only tags, which have names of their own.
const RegistryEntry kReadOnly[] = {
    {"Comment Read Only", nullptr, ScriptTagCommentReadOnly},
    {"PageSetup Read Only", nullptr, ScriptTagPageSetupReadOnly},
};

}  // namespace

void ScriptTypeRegistry(ScriptState* state) {
  // Registration is called without a null test, so an entry that has none, like those of
  // kReadOnly, cannot stand in kRegistry.
  for (const RegistryEntry& entry : kRegistry) entry.registration(state);
  if (gRegistry.testRegistration != nullptr) gRegistry.testRegistration(state);
}

const char* ScriptTypeName(int32_t tag) {
  if (tag == 0) return "???";
  for (const RegistryEntry& entry : kRegistry)
    if (entry.tag() == tag) return entry.name;
  for (const RegistryEntry& entry : kReadOnly)
    if (entry.tag() == tag) return entry.name;
  return "???";
}

// The match is exact, letter case included: "Clef" gives its tag, "clef" gives 0, as do null and
// unknown names. "Comment Read Only" is found through the second table.
int32_t ScriptTypeTag(const char* name) {
  if (name == nullptr) return 0;
  for (const RegistryEntry& entry : kRegistry)
    if (std::strcmp(entry.name, name) == 0) return entry.tag();
  for (const RegistryEntry& entry : kReadOnly)
    if (std::strcmp(entry.name, name) == 0) return entry.tag();
  return 0;
}

// Counts the registered types alone, which is also the range ScriptTypeNameAt accepts.
int ScriptTypeCount() { return static_cast<int>(sizeof kRegistry / sizeof kRegistry[0]); }

// Order counts from 1: 1 gives "RawTable" and 3 gives "Score", while 0 or a value past the count
// gives null.
const char* ScriptTypeNameAt(int order) {
  return order >= 1 && order <= ScriptTypeCount() ? kRegistry[order - 1].name : nullptr;
}

// Takes effect on states registered afterwards; null removes the test registration.
void SetScriptTestRegistration(void (*registration)(ScriptState* state)) { gRegistry.testRegistration = registration; }
