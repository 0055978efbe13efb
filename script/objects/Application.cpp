/*
 * Gives scripts the Application object and a set of global functions. Reading a key tries the
 * members through a chain of name tests and then the method table; writing has a shorter chain of
 * its own and changes no setting while keywords are being collected. Registration makes the type
 * tag, so it has to come before the keyword collection, which calls both accessors with a key that
 * names no member. The type's state also holds the storage area, made when a script first reads it
 * and kept when the tag is reset.
 */
#include "script/objects/Application.h"

#include <initializer_list>
#include <cstdio>
#include <cstring>
#include <strings.h>

extern "C" {
#include <lua5.1/lua.h>
}

#include "engine/diagrams/Diagrammes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/language/Langue.h"
#include "engine/language/Messages.h"
#include "engine/paths/VersionApplication.h"
#include "engine/playback/Lecteur.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/ParamVoix.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "script/MenusScripts.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ApplicationInternal.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/sound/IxelSpeech.h"
#include "toolkit/themes/IxelLanguage.h"

namespace {

struct ApplicationType {
  int32_t tag = 0;
  // Stays across resets: the storage area lives as long as the program.
  Collection storageArea = nullptr;
};
ApplicationType gApplication;


// The position is the language number held in LangueProgramme: "fr" is 0, "ar" is 8. The two
// lookup functions carry the count 9 themselves, so a longer list means changing both.
const char* const kLanguageCodes[] = {"fr", "en", "it", "de", "es", "jp", "pt", "nl", "ar"};

// Consulted only when PushApplicationMember knows no such key; a method with the name of a member
// would never be found. The entry with the empty name closes the table.
ScriptMethodRecord gApplicationMethods[] = {
    {"ScriptBackGround", VSScriptBackGround, 0},
    {"UserBreak", VSUserBreak, 0},
    {"KeyStroke", VSKeyStroke, 0},
    {"IsKeyCodePressed", VSIsKeyCodePressed, 0},
    {"UpdateScores", VSUpdateScores, 0},
    {"UpdateAllWindows", VSUpdateAllWindows, 0},
    {"DumpKeyWordList", VSDumpKeyWordList, 0},
    {"WaitDelay", VSWaitDelay, 0},
    {"StringDuration", VSStringDuration, 0},
    {"SetMouseCursorShape", VSSetMouseCursorShape, 0},
    {"GetMousePosition", VSGetMousePosition, 0},
    {"GetMouseButton", VSGetMouseButton, 0},
    {"GetMouseDoubleClickButton", VSGetMouseDoubleClickButton, 0},
    {"GetMouseGlobalPosition", VSGetMouseGlobalPosition, 0},
    {"PutStringToScrap", VSPutStringToScrap, 0},
    {"GetStringFromScrap", VSGetStringFromScrap, 0},
    {"GetCurrentDate", VSGetCurrentDate, 0},
    {"TickCount", VSTickCount, 0},
    {"ConvertSystemTimeToDate", VSConvertSystemTimeToDate, 0},
    {"ConvertDateToSystemTime", VSConvertDateToSystemTime, 0},
    {"ConvertTimeToString", VSConvertTimeToString, 0},
    {"GetSystemTime", VSGetSystemTime, 0},
    {"GetJulianDay", VSGetJulianDay, 0},
    {"ConvertJulianDayToSystemTime", VSConvertJulianDayToSystemTime, 0},
    {"IsFloatingWindowOpen", VSIsFloatingWindowOpen, 0},
    {"GetSoundName", VSGetSoundName, 0},
    {"IsSoundAlias", VSIsSoundAlias, 0},
    {"ConvertChordNameToElements", VSConvertChordNameToElements, 0},
    {"ConvertStringToBase64", VSConvertStringToBase64, 0},
    {"ConvertFileToBase64", VSConvertFileToBase64, 0},
    {"ConvertBase64ToFile", VSConvertBase64ToFile, 0},
    {"ConvertBase64ToString", VSConvertBase64ToString, 0},
    {"ConvertElementsToChordName", VSConvertElementsToChordName, 0},
    {"ConvertPitchListToChord", VSConvertPitchListToChord, 0},
    {"ConvertChordToPitchList", VSConvertChordToPitchList, 0},
    {"DigitalOutputGetName", VSDigitalOutputGetName, 0},
    {"DigitalOutputSetName", VSDigitalOutputSetName, 0},
    {"DigitalInputGetName", VSDigitalInputGetName, 0},
    {"DigitalInputSetName", VSDigitalInputSetName, 0},
    {"GetDigitalOutputDelay", VSGetDigitalOutputDelay, 0},
    {"SetDigitalOutputDelay", VSSetDigitalOutputDelay, 0},
    {"StartRecording", VSStartRecording, 0},
    {"StopRecording", VSStopRecording, 0},
    {"AbortRecording", VSAbortRecording, 0},
    {"GetCurrentRecordedLength", VSGetCurrentRecordedLength, 0},
    {"GetLiveRecordedData", VSGetLiveRecordedData, 0},
    {"GetLiveRecordedDataOptimalSize", VSGetLiveRecordedDataOptimalSize, 0},
    {"StartDigitalInputMonitor", VSStartDigitalInputMonitor, 0},
    {"StopDigitalInputMonitor", VSStopDigitalInputMonitor, 0},
    {"GetLiveDigitalInputMonitor", VSGetLiveDigitalInputMonitor, 0},
    {"GetCapability", VSGetCapability, 0},
    {"GetMaximumScreenSize", VSGetMaximumScreenSize, 0},
    {"ShowFileInDesktop", VSShowFileInDesktop, 0},
    {"GetOrnamentByIndex", VSGetOrnamentByIndex, 0},
    {"IsSaying", VSIsSaying, 0},
    {"Say", VSSay, 0},
    {"SayOnFile", VSSayOnFile, 0},
    {"SayOnRawTable", VSSayOnRawTable, 0},
    {"SetHumanVoiceDefault", VSSetHumanVoiceDefault, 0},
    {"SetHumanVoiceRelativePitch", VSSetHumanVoiceRelativePitch, 0},
    {"SetHumanVoicePitch", VSSetHumanVoicePitch, 0},
    {"GetHumanVoicePitch", VSGetHumanVoicePitch, 0},
    {"SetHumanVoicePitchModulation", VSSetHumanVoicePitchModulation, 0},
    {"GetHumanVoicePitchModulation", VSGetHumanVoicePitchModulation, 0},
    {"SetHumanVoiceRate", VSSetHumanVoiceRate, 0},
    {"GetHumanVoiceRate", VSGetHumanVoiceRate, 0},
    {"GetNumberOfHumanVoices", VSGetNumberOfHumanVoices, 0},
    {"GetHumanVoiceInformation", VSGetHumanVoiceInformation, 0},
    {"SearchHumanVoice", VSSearchHumanVoice, 0},
    {"SetHumanVoice", VSSetHumanVoice, 0},
    {"SetHumanVoiceVolume", VSSetHumanVoiceVolume, 0},
    {"GetHumanVoiceVolume", VSGetHumanVoiceVolume, 0},
    {"ClearLog", VSClearLog, 0},
    {"SaveLog", VSSaveLog, 0},
    {"Close", VSCloseScriptWindow, 0},
    {"WebExportSetup", VSWebExportSetup, 0},
    {"GetWebExportSetup", VSGetWebExportSetup, 0},
    {"GetChordDiagramFromIndex", VSGetChordDiagramFromIndex, 0},
    {"GenerateManual", VSGenerateManual, 0},
    {"SwitchQuintle", VSSwitchQuintle, 0},
    {"IsQuintleMode", VSIsQuintleMode, 0},
    {"GenerateWebFolder", VSGenerateWebFolder, 0},
    {"UpdateScriptMenu", VSUpdateScriptMenu, 0},
    {"OpenManual", VSOpenManual, 0},
    {"GetVCLangList", VSGetVCLangList, 0},
    {"GetVCLangDetails", VSGetVCLangDetails, 0},
    {"PopupSelect", VSPopupSelect, 0},
    {"CompareLexicons", VSCompareLexicons, 0},
    {"Exit", VSApplicationExit, 0},
    {"DoPrinterSetup", VSDoPrinterSetup, 0},
    {"", nullptr, 0},
};

void ResetApplicationType() {
  // Only the tag is cleared. Assigning a fresh ApplicationType instead would drop the pointer to
  // the storage area, and with it what scripts keep there.
  gApplication.tag = 0;
  ResetScriptMethodTags(gApplicationMethods);
}
// Initialising this constant registers the reset during static initialisation, before main.
const bool kApplicationTypeReset = RegisterStateReset(StateLayer::kUpper, ResetApplicationType);

// A Lua global and the C function behind it. RegisterTypeApplication and
// CollectKeywordsApplication both walk the list, so one new entry serves both.
struct GlobalFunction {
  const char* name;
  ScriptFunction function;
};
// In the order of registration; ScriptEdit is the one the keyword collection leaves out.
const GlobalFunction kApplicationGlobals[] = {
    {"Include", VSInclude}, {"Use", VSUse}, {"Run", VSRun}, {"ScriptEdit", VSScriptEdit},
    {"BinAnd", VSBinAnd}, {"BinOr", VSBinOr}, {"BinXor", VSBinXor}, {"BinShl", VSBinShl},
    {"BinShr", VSBinShr}, {"BitTst", VSBitTst}, {"BitClr", VSBitClr}, {"BitSet", VSBitSet},
    {"GetLocalCopy", VSGetLocalCopy}, {"PutLocalCopy", VSPutLocalCopy},
    {"ConvertStringEncoding", VSConvertStringEncoding}, {"RawStrlen", VSRawStrlen},
    {"GetRawChar", VSGetRawChar}, {"SetRawChar", VSSetRawChar}, {"AddRawChar", VSAddRawChar},
    {"DeleteRawChar", VSDeleteRawChar}, {"PurgeStringStyle", VSPurgeStringStyle},
    {"SetStringStyle", VSSetStringStyle}, {"GetStringStyle", VSGetStringStyle},
    {"DeleteStringStyle", VSDeleteStringStyle}, {"InsertStringStyle", VSInsertStringStyle},
    {"SetErrorMessage", VSSetErrorMessage},
};

// lua_pushstring makes its own copy of the text, which is why the callers below can pass buffers
// that end with their block.
void PushText(ScriptState* state, const char* text) { lua_pushstring(state, text); }

// Running time in seconds with the time since the last activity tick; usage without.
void ReadTimes(uint32_t* running, uint32_t* usage) { GetTempsCumules(running, usage); }

// Pushes the member and returns 1, 0 for nil, -1 when the key names no member. Least form:
// IsVocalithInstalled and VocalithVersion give fixed answers.
int PushApplicationMember(ScriptState* state, const char* key) {
  // The language as a number; "InterfaceLanguage" further down gives the same setting as a
  // two-letter code.
  if (MemberNameIs(key, "Language")) {
    lua_pushnumber(state, LangueProgramme);
  } else if (MemberNameIs(key, "OSLanguage")) {
    lua_pushnumber(state, IxelGetSystemLanguage());
  } else if (MemberNameIs(key, "BuildNumber")) {
    char text[16];
    PushText(state, GetNumeroCompilation(text));
  } else if (MemberNameIs(key, "InterfaceLanguage")) {
    PushText(state, ScriptLanguageCode(LangueProgramme));
  } else if (MemberNameIs(key, "VorScriptVersion")) {
    PushText(state, "1.7.1");
  } else if (MemberNameIs(key, "Version")) {
    // The version is fetched in at most 256 bytes and then converted in place. One MacRoman
    // character can take up to three bytes in UTF-8, hence the threefold buffer.
    char text[256 * 3];
    GetVersionApplication(text, 256, true);
    PushText(state, MacRomanToUTF8InPlace(text));
  } else if (MemberNameIs(key, "DebugMode")) {
    lua_pushnumber(state, IsScriptDebugMode() ? 1 : 0);
  } else if (MemberNameIs(key, "CurrentScriptName")) {
    char name[256];
    GetRunningScriptName(name);
    PushText(state, name);
  } else if (MemberNameIs(key, "CurrentScriptVersion")) {
    lua_pushnumber(state, GetRunningScriptVersion());
  } else if (MemberNameIs(key, "Computer")) {
    PushText(state, "Linux");
  } else if (MemberNameIs(key, "humanVoice")) {
    lua_pushnumber(state, GetCurrentVoice());
  } else if (MemberNameIs(key, "CurrentSoundBaseName")) {
    const char* name = GetSoundBaseName();
    // lua_pushstring would push nil for a null pointer; the empty string keeps the member a string
    // when there is no name.
    PushText(state, name ? name : "");
  } else if (MemberNameIs(key, "IsActive")) {
    lua_pushnumber(state, IsAppActive() ? 1 : 0);
  } else if (MemberNameIs(key, "CurrentSoundBaseVersion")) {
    const char* version = GetSoundBaseVersion();
    PushText(state, version ? version : "");
  } else if (MemberNameIs(key, "IsVocalithInstalled")) {
    lua_pushnumber(state, 0);
  } else if (MemberNameIs(key, "VocalithVersion")) {
    PushText(state, "");
  } else if (MemberNameIs(key, "IsVocalithActive")) {
    lua_pushnumber(state, ChantActif ? 1 : 0);
  } else if (MemberNameIs(key, "IsAngloSaxonNotation")) {
    lua_pushnumber(state, ReglagesGeneraux().NoteAmericaine ? 1 : 0);
  } else if (MemberNameIs(key, "IsLeftHandedNotation")) {
    lua_pushnumber(state, ReglagesGeneraux().NotationGaucher ? 1 : 0);
  } else if (MemberNameIs(key, "IsInvertionNotation")) {
    lua_pushnumber(state, ReglagesGeneraux().AfficheRenversements ? 1 : 0);
  } else if (MemberNameIs(key, "RGBSelectColor")) {
    char text[8];
    ColorToHexString(&ReglagesGeneraux().CouleurSelectionRGB, text);
    PushText(state, text);
  } else if (MemberNameIs(key, "StorageArea")) {
    // Made at the first read and handed out again at each later one, so all scripts share one
    // collection. Until then ScriptApplicationStorageArea returns null.
    if (gApplication.storageArea == nullptr) gApplication.storageArea = NewCollection();
    PushTaggedObject(state, ScriptTagStorageArea(), gApplication.storageArea);
  } else if (MemberNameIs(key, "LimitEditingToOneBar")) {
    lua_pushnumber(state, ReglagesGeneraux().EditeMesureStrict ? 1 : 0);
  } else if (MemberNameIs(key, "NumberOfChordDiagrams")) {
    lua_pushnumber(state, GetNbAccords(GetListeAccords()));
  } else if (MemberNameIs(key, "Palette")) {
    // The palette object carries no pointer; its tag alone tells what it is.
    PushTaggedObject(state, ScriptTagPalette(), nullptr);
  } else if (MemberNameIs(key, "CurrentSymbolDuration")) {
    lua_pushnumber(state, GetDureeCourante());
  } else if (MemberNameIs(key, "IsNotePaletteActive")) {
    const RappelsGestes& hooks = RappelsGestesCourants();
    // The reverse of the silenceActif hook: 0 when it says yes, 1 when it says no or when no hook
    // is set.
    lua_pushnumber(state, hooks.silenceActif != nullptr && hooks.silenceActif() ? 0 : 1);
  } else if (MemberNameIs(key, "CurrentPlayingScore")) {
    DocumentPartition* playing = IsPartitionJouee() ? GetPartitionCourante() : nullptr;
    // With no score playing nothing is pushed and 0 is returned, which the script sees as nil. The
    // key still counts as known, so the method table is not searched.
    if (playing == nullptr) return 0;
    PushTaggedObject(state, ScriptTagScore(), playing);
  } else if (MemberNameIs(key, "NumberOfOrnamentsKind")) {
    lua_pushnumber(state, 195);
  } else if (MemberNameIs(key, "RunningTime")) {
    uint32_t running = 0;
    ReadTimes(&running, nullptr);
    lua_pushnumber(state, running);
  } else if (MemberNameIs(key, "UsageTime")) {
    uint32_t usage = 0;
    ReadTimes(nullptr, &usage);
    lua_pushnumber(state, usage);
  } else if (MemberNameIs(key, "RemovableInstallDrive")) {
    return 0;  // the Linux platform layer never reports a removable install drive
  } else {
    // Kept apart from 0, which means a known member without a value: only -1 sends
    // VXGetValueApplication on to the methods.
    return -1;
  }
  return 1;
}

// SetCompteursTemps takes both counters at once, so the usage time is read first and handed back
// with the new running time.
void WriteRunningTime(ScriptState* state) {
  uint32_t usage = 0;
  ReadTimes(nullptr, &usage);
  // Seconds become thousandths: 90 is passed as 90000. The cast comes before the product because
  // 2147483647 * 1000 does not fit 32 bits.
  SetCompteursTemps(static_cast<int64_t>(GetIntArgInRange(state, 0, 2147483647)) * 1000,
                    static_cast<int64_t>(usage) * 1000);
}

// The mirror of WriteRunningTime: here the running time is read and handed back, and the script's
// value replaces the usage time.
void WriteUsageTime(ScriptState* state) {
  uint32_t running = 0;
  ReadTimes(&running, nullptr);
  SetCompteursTemps(static_cast<int64_t>(running) * 1000,
                    static_cast<int64_t>(GetIntArgInRange(state, 0, 2147483647)) * 1000);
}

void WriteInterfaceLanguage(ScriptState* state) {
  char code[256];
  CopyStringArg(state, code, sizeof code);
  const int16_t language = ScriptLanguageFromCode(code);
  // An unknown code gives -1 and leaves the language as it was; the language resources are
  // reopened in either case, and only after the new number is in place.
  if (language >= 0) LangueProgramme = language;
  OuvreRessourcesLangue();
}

void WriteSelectColor(ScriptState* state) {
  // lua_isstring is also true for a number, which lua_tostring then turns into text; nil and other
  // types are reported and change nothing.
  if (lua_isnil(state, 3) || !lua_isstring(state, 3)) {
    ScriptError("Application.RGBSelectColor from nil string");
    return;
  }
  const char* text = lua_tostring(state, 3);
  // The same text is parsed twice, since the colour is kept in two places: in the general
  // settings, which "RGBSelectColor" reads back, and as the highlight colour of the lists.
  ParseHexColor(text, &ReglagesGeneraux().CouleurSelectionRGB);
  SetListHiliteColor24(ParseHexColor24(text));
}

}  // namespace

// Least form: `IsVocalithInstalled` reads 0 and `VocalithVersion` "" (the singing module's
//   resources are the palette's, above the scripts).
int VXGetValueApplication(ScriptState* state) {
  if (lua_gettop(state) < 2 || !IsScriptHandleObject(state, 1) || !lua_isstring(state, 2)) {
    ScriptError("VXGetValueApplication");
    return 0;
  }
  char key[256];
  // strncpy writes no terminator when the key fills the space, so the last byte is set by hand. A
  // longer key is cut to 255 characters and compared in that form.
  strncpy(key, lua_tostring(state, 2), sizeof key - 1);
  key[sizeof key - 1] = 0;
  const int pushed = PushApplicationMember(state, key);
  // 0 and 1 are both final answers, being the number of values pushed for Lua; only a negative
  // result goes on to the methods.
  if (pushed >= 0) return pushed;
  if (PushMethodByName(state, VSToPointer(state, 1), key, gApplicationMethods)) return 1;
  ScriptError("Method '%s' is not part of object Application", key);
  return 0;
}

int VXSetValueApplication(ScriptState* state) {
  // Exactly object, key and value, the value at index 3 where the writers look for it. The key
  // must be a true string, while reading also lets a number through.
  if (lua_gettop(state) != 3 || !IsScriptHandleObject(state, 1) || lua_type(state, 2) != LUA_TSTRING) {
    IxelCollapse("VXSetValueApplication");
    return 0;
  }
  char key[256];
  strncpy(key, lua_tostring(state, 2), sizeof key - 1);
  key[sizeof key - 1] = 0;
  if (MemberNameIs(key, "LimitEditingToOneBar")) {
    // This guard stands before every write in the chain: during keyword collection the accessor is
    // called for its names alone and must leave the settings untouched.
    if (!KeywordCollectionMode()) ReglagesGeneraux().EditeMesureStrict = static_cast<uint8_t>(GetBoolArg(state));
  } else if (MemberNameIs(key, "RGBSelectColor")) {
    if (!KeywordCollectionMode()) WriteSelectColor(state);
  } else if (MemberNameIs(key, "IsVocalithActive")) {
    if (!KeywordCollectionMode()) {
      ChantActif = static_cast<uint8_t>(GetBoolArg(state));
      // Called after ChantActif has its new value, so that the refresh works with the new state.
      EngineRafraichitPaletteTemps();
    }
  } else if (MemberNameIs(key, "RunningTime")) {
    if (!KeywordCollectionMode()) WriteRunningTime(state);
  } else if (MemberNameIs(key, "UsageTime")) {
    if (!KeywordCollectionMode()) WriteUsageTime(state);
  } else if (MemberNameIs(key, "InterfaceLanguage")) {
    if (!KeywordCollectionMode()) WriteInterfaceLanguage(state);
  } else {
    // Members that can only be read, such as "Version", also end here: assigning to them is
    // reported as an unknown field.
    ScriptError("SetValue : Field '%s' unknown in Application", key);
  }
  return 0;
}

// Case does not matter: "EN" and "en" both give 1. A null or unknown code gives -1, which
// WriteInterfaceLanguage takes as a sign to keep the current language.
int16_t ScriptLanguageFromCode(const char* code) {
  if (code == nullptr) return -1;
  for (int16_t i = 0; i < 9; ++i)
    if (strcasecmp(code, kLanguageCodes[i]) == 0) return i;
  return -1;
}

const char* ScriptLanguageCode(int16_t language) {
  return language >= 0 && language < 9 ? kLanguageCodes[language] : "??";
}

const void* ScriptApplicationStorageArea() { return gApplication.storageArea; }

void RegisterTypeApplication(ScriptState* state) {
  // The tag comes first because the null object behind the global "Application" is made with it.
  // Until this call, and again after a reset, ScriptTagApplication returns 0.
  gApplication.tag = NewScriptType(state, VXGetValueApplication, VXSetValueApplication);
  SetScriptNullGlobal(state, gApplication.tag, "Application");
  RegisterMethodTable(state, gApplicationMethods);
  for (const GlobalFunction& f : kApplicationGlobals) {
    lua_pushcfunction(state, f.function);
    // Sets a plain Lua global, replacing whatever stood under that name in the state.
    lua_setglobal(state, f.name);
  }
}

int32_t ScriptTagApplication() { return gApplication.tag; }

void CollectKeywordsApplication(ScriptState* state) {
  SetKeywordContext(gApplication.tag, kKeywordAccessRead);
  // These three are entered as names, not as functions, so the loop below has to pass over them;
  // otherwise each would be entered twice under different kinds.
  for (const char* name : {"Include", "Use", "Run"}) AddKeyword(name, kKeywordKindName);
  for (const GlobalFunction& f : kApplicationGlobals) {
    if (f.function == VSInclude || f.function == VSUse || f.function == VSRun || f.function == VSScriptEdit)
      continue;
    AddKeyword(f.name, kKeywordKindFunction);
  }
  AddKeyword("Application", kKeywordKindName);
  // The stack height is noted so that it can be restored after each of the two calls, whatever
  // they leave behind.
  const int top = lua_gettop(state);
  lua_pushcfunction(state, VXGetValueApplication);
  PushTaggedObject(state, gApplication.tag, nullptr);
  // No member has this name, so the key falls through the whole chain of MemberNameIs tests in
  // PushApplicationMember and then reaches the method table. A real member name would end the
  // chain at its own test.
  lua_pushstring(state, "????");
  lua_call(state, 2, 0);
  lua_settop(state, top);
  // The context must change before the setter is called, since what is collected from here on
  // belongs to writing.
  SetKeywordContext(gApplication.tag, kKeywordAccessWrite);
  lua_pushcfunction(state, VXSetValueApplication);
  PushTaggedObject(state, gApplication.tag, nullptr);
  lua_pushstring(state, "????");
  // VXSetValueApplication returns early unless it has three arguments, so the object fills the
  // place of the value. It is never stored: the key matches no field, and the writes are held back
  // during collection.
  PushTaggedObject(state, gApplication.tag, nullptr);
  lua_call(state, 3, 0);
  lua_settop(state, top);
  // Clears the context, so that keywords added later are not entered under Application's tag.
  SetKeywordContext(0, 0);
}
