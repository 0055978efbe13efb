// The Score's printing, author password, exports, saving and closing: the script's arguments
// go into the records the menus' commands use, through the shell's services.
#include <cstdio>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/ExportVideo.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/files/FichiersGraveur.h"
#include "engine/files/Chargement.h"
#include "engine/files/ExportWeb.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/files/Sauvegarde.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScoreMethods.h"
#include "script/objects/ScriptColours.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptMidi.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

// Checks and converts script arguments for output: print, picture, movie, web, audio, save and
// close. A method first finds its document through ScriptScoreSelf, then takes the author's
// protection into account where it applies, reads its arguments with the Output helpers and calls
// the engine or an optional function in ScriptDocumentServices. Path arguments of Save and of the
// exports go through OutputPathArg, which refuses system folders before asking for file access.
// Save and MusicExport work by renaming the document itself, so they keep its old name and put it
// back when needed. Argument 1 is the Score, so script arguments start at 2.
constexpr int32_t kOutputPathSize = 782;  // the document's and the export's path fields

// The count is tested before the type, so an argument left off the end and an explicit nil both
// read as absent. A numeric string is not a number here: "7" makes OutputIntArg return its
// fallback.
bool OutputArgIsNumber(ScriptState* L, int n) { return lua_gettop(L) >= n && lua_type(L, n) == LUA_TNUMBER; }
bool OutputArgIsString(ScriptState* L, int n) { return lua_gettop(L) >= n && lua_type(L, n) == LUA_TSTRING; }
int32_t OutputIntArg(ScriptState* L, int n, int32_t fallback) { return OutputArgIsNumber(L, n) ? GetIntArg(L, n) : fallback; }

// The folders no script may write into: the program's own files and the system's.
bool OutputIsSystemPath(const char* real) {
  // The closing slash is part of each prefix: "/etc/x" matches, while a folder such as "/etcetera"
  // does not. The comparison is only meaningful on a resolved absolute path, which is what
  // OutputPathArg passes.
  static const char* const kSystem[] = {"/etc/", "/usr/", "/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/",
                                        "/boot/", "/proc/", "/sys/", "/dev/", "/var/lib/"};
  for (const char* s : kSystem)
    if (std::strncmp(real, s, std::strlen(s)) == 0) return true;
  char own[kIxelPathBufferSize] = "";
  char ownReal[kIxelPathBufferSize] = "";
  PushPath("ScoreOutput");
  // The program's folder is learned by making it the current one and reading that back, so the
  // read must come before PopPath. The pair must stay balanced, because OutputPathArg resolves
  // bare file names against the current folder.
  const bool found = ChangeToStandardFolder(kSystemFolder) == noErr && GetCurrentDirPath(own, sizeof own) != nullptr;
  PopPath("ScoreOutput");
  if (!found || own[0] == 0 || !ResolvePathFully(own, ownReal, sizeof ownReal)) return false;
  size_t n = std::strlen(ownReal);
  // The closing slash is cut so that the test below can look at the character just after the
  // folder's name.
  if (n > 0 && ownReal[n - 1] == '/') ownReal[--n] = 0;
  // The character after the prefix must end a path component: with "/opt/app", both "/opt/app" and
  // "/opt/app/x" match, but "/opt/apple/x" does not. Requiring n > 1 keeps an empty folder from
  // matching every absolute path.
  return n > 1 && std::strncmp(real, ownReal, n) == 0 && (real[n] == '/' || real[n] == 0);
}

// The script path of argument n made a real platform path to write: its folder resolved (a
// relative path against the current folder), the file's name kept. False when it may not be
// written: a folder that does not resolve, a system file (a script error), or the permission
// rule's refusal.
bool OutputPathArg(ScriptState* L, int n, char* out, size_t size) {
  char given[kIxelPathBufferSize];
  // Copied into a local buffer because ScriptPathToNative rewrites the path in place.
  std::snprintf(given, sizeof given, "%s", GetPlainStringArg(L, n));
  ScriptPathToNative(given);
  if (given[0] == 0) return false;
  char folder[kIxelPathBufferSize] = "";
  const char* slash = std::strrchr(given, '/');
  const char* name = slash != nullptr ? slash + 1 : given;
  if (slash == nullptr) {
    if (GetCurrentDirPath(folder, sizeof folder) == nullptr) return false;
  } else {
    // The slash is kept in the folder part, hence the + 1: "/x.pdf" gives the folder "/" and not
    // an empty text.
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - given + 1), given);
  }
  char real[kIxelPathBufferSize];
  // Only the folder is resolved, since the file to write may not exist yet. A path ending in a
  // slash has no file name and is refused.
  if (name[0] == 0 || !ResolvePathFully(folder, real, sizeof real)) return false;
  size_t k = std::strlen(real);
  // Cutting the slash lets the join below add exactly one. For the root, real becomes empty and
  // "/" plus "x.pdf" gives "/x.pdf".
  if (k > 0 && real[k - 1] == '/') real[--k] = 0;
  const int written = std::snprintf(out, size, "%s/%s", real, name);
  // snprintf returns the length it needed, so a result of size or more means the path was cut. It
  // is refused, as a shortened path would name another file.
  if (written < 0 || static_cast<size_t>(written) >= size) return false;
  if (OutputIsSystemPath(out)) {
    // The message needs the path in the script's form, and the conversion works in place, so it is
    // done on a copy.
    char shown[kIxelPathBufferSize];
    std::snprintf(shown, sizeof shown, "%s", out);
    NativePathToScript(shown);
    ScriptError("Sorry, you can't save the file '%s' because it is a system file.", shown);
    return false;
  }
  return CheckScriptFileAccess(out);
}

void OutputPushPath(ScriptState* L, const char* native) { PushScriptPathOfNative(L, native); }

// GraphicalExport([kind, path, width, height, resolution, first, last, option 1, option 2]).
int ScoreGraphicalExport(ScriptState* L) {
  // With the Score alone the user gets the dialog; any further argument, even nil, selects the
  // direct export with defaults for what is absent. The path pushed at the end is read from the
  // buffer handed to the export service. Nothing after the protection test stops the export, so
  // the refusal relies on ScriptError leaving the method.
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr || sv.graphicExport == nullptr) return 0;
  if (IsExportGraphiqueProtege(doc, true)) ScriptError("Can't export this score because it is not allowed by its author.");
  if (lua_gettop(L) < 2) {
    if (sv.graphicExportDialog != nullptr) sv.graphicExportDialog(doc);
    return 0;
  }
  // These sizes stand when the service cannot supply the document's own; either set is only a
  // fallback for arguments 4 to 6.
  int16_t width = 2100, height = 2970, dpi = 300;
  if (sv.graphicExportSize != nullptr) sv.graphicExportSize(doc, &width, &height, &dpi);
  const int32_t kind = OutputIntArg(L, 2, 7);
  // Zero, negative and absent values all give the fallback. Large ones are capped before the cast
  // to 16 bits: 40000 becomes 32767 instead of wrapping to a negative size.
  auto positive = [L](int n, int16_t fallback) {
    const int32_t v = OutputIntArg(L, n, 0);
    return v > 0 ? static_cast<int16_t>(v > 32767 ? 32767 : v) : fallback;
  };
  width = positive(4, width);
  height = positive(5, height);
  dpi = positive(6, dpi);
  const int16_t first = positive(7, 1), last = positive(8, 9999);
  const int32_t option1 = OutputIntArg(L, 9, 1);
  const bool ask = OutputIntArg(L, 10, 0) != 0;
  // Checked after the defaults are merged, so a bad combination is caught too: first page 5 with
  // last page 3 is an error, while first page 5 alone runs to 9999.
  if (dpi < 30 || width < 160 || height < 160 || last < first)
    ScriptError("Wrong parameter value in Score.GraphicalExport");
  char path[kOutputPathSize] = "";
  if (OutputArgIsString(L, 3) && GetPlainStringArg(L, 3)[0] != 0) {
    char real[kIxelPathBufferSize];
    if (!OutputPathArg(L, 3, real, sizeof real)) return 0;
    // The export adds the kind's extension.
    char* dot = std::strrchr(real, '.');
    const char* slash = std::strrchr(real, '/');
    // A dot counts as the extension only after the last slash, so "/a.b/score" stays whole and
    // "/a.b/score.png" becomes "/a.b/score".
    if (dot != nullptr && (slash == nullptr || dot > slash)) *dot = 0;
    const size_t n = std::strlen(real);
    // The resolved path may be longer than the export's field; the export is dropped rather than
    // written under a shortened name.
    if (n >= sizeof path) return 0;
    std::memcpy(path, real, n + 1);
  }
  // For kind 8 the option is a step of 50: 0, 1 and 2 give 0, 50 and 100. The cap in the call
  // below turns 3, which makes 150, into 100.
  const int32_t quality = kind == 8 ? option1 * 50 : option1;
  if (sv.graphicExport(doc, kind, width, height, dpi, path, first, last,
                       static_cast<int16_t>(quality > 100 ? 100 : quality), ask) != 1)
    return 0;
  OutputPushPath(L, path);
  return 1;
}

// The document's name and folder, kept while an export writes under another name.
struct OutputDocName {
  // Sized from the document's own field, so the copies in OutputKeepName and OutputPutName cover
  // it whole. The three fields describe one file and must be kept and restored together.
  char path[sizeof(DocumentPartition::path)];
  int32_t folderId;
  int32_t fileKind;
};
OutputDocName OutputKeepName(const DocumentPartition* doc) {
  OutputDocName kept{};
  std::memcpy(kept.path, doc->path, sizeof kept.path);
  kept.folderId = doc->folderId;
  kept.fileKind = doc->fileKind;
  return kept;
}
void OutputPutName(DocumentPartition* doc, const OutputDocName& kept) {
  std::memcpy(doc->path, kept.path, sizeof kept.path);
  doc->folderId = kept.folderId;
  doc->fileKind = kept.fileKind;
}

// Argument 2 of Save and MusicExport: a path becomes the document's (true in `named`), 1 asks
// for a name. False when the path may not be written.
bool OutputNameArg(ScriptState* L, DocumentPartition* doc, bool* ask) {
  *ask = OutputArgIsNumber(L, 2) && GetIntArg(L, 2) == 1;
  // No string means no new name: the document keeps its own and the call still succeeds.
  if (!OutputArgIsString(L, 2)) return true;
  char real[kIxelPathBufferSize];
  if (!OutputPathArg(L, 2, real, sizeof real)) return false;
  const size_t n = std::strlen(real);
  // The length is tested before anything in the document changes, so a refusal leaves its name
  // intact. The room for the final zero is counted.
  if (n >= sizeof doc->path) return false;
  std::memcpy(doc->path, real, n + 1);
  doc->fileKind = 1;
  // Must follow the copy, since it works on the document and its path has just changed.
  NoteDossierDocument(doc);
  return true;
}

// Save([path or 1 [, option]]): the path of the file written as a native document.
int ScoreSave(ScriptState* L) {
  // The document takes the new name before SauveDocument runs. A successful save keeps that name
  // and refreshes the title; a failed one puts the old name back, so the document never stays tied
  // to a file that was not written.
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  if (IsSauvegardeProtegee(doc, true)) ScriptError("Can't save this score because it is not allowed by its author.");
  const OutputDocName kept = OutputKeepName(doc);
  bool ask = false;
  if (!OutputNameArg(L, doc, &ask)) {
    OutputPutName(doc, kept);
    return 0;
  }
  PushPath("ScoreSave");
  char written[kOutputPathSize] = "";
  const bool ok = SauveDocument(doc, ask, true, 1, nullptr, true, true, written, false);
  PopPath("ScoreSave");
  if (!ok) {
    OutputPutName(doc, kept);
    return 0;
  }
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (sv.retitle != nullptr) sv.retitle(doc);
  // The script gets the path SauveDocument reported, not the one it asked for.
  OutputPushPath(L, written);
  return 1;
}

// The sample rate a script asks for, made one of the renderer's.
int32_t OutputSampleRate(int32_t asked) {
  // Each limit lies a little under the rate it selects, so near values round up to it: 44100 stays
  // 44100, 88200 becomes 96000 and 32000 falls to 22050. Rates above 96000 pass unchanged, and
  // anything up to 20000 gives 11025.
  if (asked > 96000) return asked;
  if (asked > 88000) return 96000;
  if (asked > 45000) return 48000;
  if (asked > 40000) return 44100;
  if (asked > 20000) return 22050;
  return 11025;
}

// MusicExport(path or 1 or none, kind, rate, size, volume, stereo, option, quality, value,
// quality again, quiet): success and the path; the document keeps its name.
int ScoreMusicExport(ScriptState* L) {
  // The export borrows the document's name, and changes two general states while it runs: the echo
  // and ShowResultFile. From the point where they are changed there is no early return, so all of
  // them are restored whether the export succeeds or not. Keep it so when adding a failure case.
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr) return 0;
  if (IsSauvegardeProtegee(doc, true)) ScriptError("Can't save this score because it is not allowed by its author.");
  const OutputDocName kept = OutputKeepName(doc);
  const uint8_t showResult = ReglagesGeneraux().ShowResultFile;
  bool ask = false;
  if (!OutputNameArg(L, doc, &ask)) {
    OutputPutName(doc, kept);
    return 0;
  }
  PushPath("ScoreMusicExport");
  const bool echo = SetEchoOutOnIn(false);
  ReglagesGeneraux().ShowResultFile = 0;
  const int32_t kind = OutputIntArg(L, 3, 1);
  ScriptAudioSettings audio{};
  // Audio settings are sent only when a rate is given and the kind is not 4, 5 or 6. Otherwise the
  // service receives null instead of a record of zeros.
  const bool withAudio = OutputArgIsNumber(L, 4) && (kind < 4 || kind > 6);
  if (withAudio) {
    const int32_t rate = OutputSampleRate(GetIntArg(L, 4));
    audio.rateCode = EncodeSoundRef(rate);
    // Each field has its own default, so a script may give the rate alone: 16 bits, volume 64,
    // stereo, quality 2.
    audio.bits = static_cast<int16_t>(OutputIntArg(L, 5, 16));
    audio.volume = static_cast<int16_t>(OutputIntArg(L, 6, 64));
    audio.stereo = OutputIntArg(L, 7, 1) > 0 ? 1 : 0;
    audio.option = OutputIntArg(L, 8, 0) > 0 ? 1 : 0;
    audio.quality = OutputIntArg(L, 9, 2);
    // From 5 on, a bit rate in kbit/s: the level of the kind's encoder nearest to it.
    if (audio.quality >= 5)
      audio.quality = ChoisitQualiteExport(kind, audio.quality, rate, audio.bits, audio.stereo != 0 ? 2 : 1);
    audio.value = static_cast<int16_t>(OutputIntArg(L, 10, 0));
    audio.quiet = OutputIntArg(L, 12, 0) != 0;
  }
  char written[kOutputPathSize] = "";
  bool ok = false;
  if (sv.musicExport != nullptr) ok = sv.musicExport(doc, kind, ask, withAudio ? &audio : nullptr, written);
  SetEchoOutOnIn(echo);
  ReglagesGeneraux().ShowResultFile = showResult;
  OutputPutName(doc, kept);
  PopPath("ScoreMusicExport");
  // Two values are returned even on failure: 0 and whatever path was reported, which is empty when
  // there is no export service.
  lua_pushnumber(L, ok ? 1 : 0);
  OutputPushPath(L, written);
  return 2;
}

// Dispose([ask]): with ask 0 the document closes without a question.
int ScoreDispose(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr) return 0;
  // Ask defaults to 1, so only an explicit 0 drops the changes. The document is then marked as
  // saved, which leaves the closing step nothing to ask about.
  if (OutputIntArg(L, 2, 1) == 0) {
    if (sv.markSaved != nullptr) sv.markSaved(doc);
    else doc->modified = 0;
  }
  // Done before closing, while the document still exists; after closeAsking the pointer must not
  // be used again.
  ForgetDocumentScriptSymbols(doc, true);
  if (sv.closeAsking != nullptr) sv.closeAsking(doc);
  lua_pushnumber(L, 1);
  return 1;
}

// SaveEngraverSetup(path) and LoadEngraverSetup(path): 1 when the file was written or read.
int ScoreEngraverSetup(ScriptState* L, bool save) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr) return 0;
  char path[kIxelPathBufferSize];
  std::snprintf(path, sizeof path, "%s", GetPlainStringArg(L, 2));
  ScriptPathToNative(path);
  ReglagesGraveur* r = &(*doc->currentScore)->engraverSettings;
  // Stays 0 when ScriptChangeScore refuses, so the script sees a refused load as a failed one.
  // Saving skips that request because it only reads the settings.
  int32_t done = 0;
  if (save) {
    done = SauveReglagesGraveur(path, r);
  } else if (ScriptChangeScore(doc)) {
    done = ChargeReglagesGraveur(path, r);
  }
  lua_pushnumber(L, done != 0 ? 1 : 0);
  return 1;
}

// Print([preview, settings, option, first, last, printer layout]).
int ScorePrint(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr) return 0;
  if (IsImpressionProtegee(doc, true)) ScriptError("Can't print this score because it is not allowed by its author.");
  if (sv.print == nullptr) return 0;
  const bool preview = OutputIntArg(L, 2, ReglagesGeneraux().ModeAppercu) != 0;
  const bool settings = OutputIntArg(L, 3, 1) != 0;
  const int32_t option = OutputIntArg(L, 4, 1);
  const int32_t first = OutputIntArg(L, 5, 0), last = OutputIntArg(L, 6, 0);
  const bool printerLayout = OutputIntArg(L, 7, 1) != 0;
  // Brings page numbers into 0 to 9999 before the cast to 16 bits: -3 becomes 0 and 70000 becomes
  // 9999. Absent pages are passed as 0.
  auto page = [](int32_t v) { return static_cast<int16_t>(v < 0 ? 0 : v > 9999 ? 9999 : v); };
  sv.print(doc, preview, settings, option, page(first), page(last), printerLayout);
  return 0;
}

// DoPrinterJob([limit]): confirmed, and the record's first and last page.
int ScoreDoPrinterJob(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr) return 0;
  int16_t first = 0, last = 0;
  // Without the service, or when the job is not confirmed, the script still gets three values, the
  // first being 0.
  const bool ok = sv.printerJob != nullptr && sv.printerJob(&first, &last);
  lua_pushnumber(L, ok ? 1 : 0);
  lua_pushnumber(L, first);
  lua_pushnumber(L, last);
  return 3;
}

// PreparePageForPrinting(page): 1 when the page went into the pending job.
int ScorePreparePageForPrinting(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  if (IsImpressionProtegee(doc, true)) ScriptError("Can't print this score because it is not allowed by its author.");
  const int32_t page = GetIntArg(L, 2);
  // The range is tested before the cast to 16 bits, so a number such as 65537 cannot wrap round to
  // page 1. An out-of-range page returns 0 without reaching the service.
  const bool sent = sv.printPage != nullptr && page >= 1 && page <= 9999 && sv.printPage(doc, static_cast<int16_t>(page));
  lua_pushnumber(L, sent ? 1 : 0);
  return 1;
}

int ScorePrintPendingPages(ScriptState* L) {
  const ScriptDocumentServices& sv = ScriptScoreServices();
  // The service takes no document: the Score only has to be valid for the call to go ahead.
  if (ScriptScoreSelf(L) != nullptr && sv.printPending != nullptr) sv.printPending();
  return 0;
}

// AskPassword(): 1 when the document may be edited and opened.
int ScoreAskPassword(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  if (doc == nullptr || lua_gettop(L) != 1) {
    lua_pushnumber(L, 0);
    return 1;
  }
  const bool locked = IsEditionProtegee(doc, false) || IsOuvertureProtegee(doc, false);
  // The order of the test matters: the password is requested only when one of the two protections
  // is set, and an unlocked document gives 1 at once.
  lua_pushnumber(L, !locked || DemandeMotDePasseDocument(doc) ? 1 : 0);
  return 1;
}

double OutputRealArg(ScriptState* L, int n, double fallback) {
  return OutputArgIsNumber(L, n) ? lua_tonumber(L, n) : fallback;
}
uint8_t OutputByteArg(ScriptState* L, int n, uint8_t fallback) {
  return OutputArgIsNumber(L, n) ? static_cast<uint8_t>(GetIntArg(L, n)) : fallback;
}
// An argument that is not a string leaves the field as it was, which is how defaults survive.
// Longer text is cut to fit, so size must be that of the real field.
void OutputTextArg(ScriptState* L, int n, char* field, size_t size) {
  if (OutputArgIsString(L, n)) std::snprintf(field, size, "%s", GetPlainStringArg(L, n));
}

// The movie settings from arguments 3 on, over the defaults.
void OutputMovieSettings(ScriptState* L, ReglagesExportVideo* r) {
  // Most fallbacks below are the field's own current value, so the record must be filled with
  // defaults before this call.
  if (OutputArgIsString(L, 3)) ParseHexColor(GetPlainStringArg(L, 3), &r->couleurTexte);
  if (OutputArgIsString(L, 4)) ParseHexColor(GetPlainStringArg(L, 4), &r->couleurFond);
  if (OutputArgIsString(L, 5)) {
    const char* shadow = GetPlainStringArg(L, 5);
    // The text "none" turns the shadow off and leaves its colour alone; other text turns it on and
    // is read as the colour.
    r->ombreTexte = std::strcmp(shadow, "none") != 0 ? 1 : 0;
    if (r->ombreTexte != 0) ParseHexColor(shadow, &r->couleurOmbre);
  }
  int16_t font = 0;
  // A font name that is not found keeps the default font.
  if (OutputArgIsString(L, 6) && GetFNumExact(GetPlainStringArg(L, 6), &font)) r->police = font;
  r->textDuration = static_cast<float>(OutputRealArg(L, 7, r->textDuration));
  r->crossFadeDuration = static_cast<float>(OutputRealArg(L, 8, r->crossFadeDuration));
  r->fadeDuration = static_cast<float>(OutputRealArg(L, 9, r->fadeDuration));
  r->isInfos = OutputByteArg(L, 10, r->isInfos);
  r->addAudioTrack = OutputByteArg(L, 11, r->addAudioTrack);
  r->colorSymbols = OutputByteArg(L, 12, r->colorSymbols);
  for (int i = 0; i < 3; ++i) {
    // Arguments 13 to 15 fill the three avant texts and 16 to 18 the three apres texts; with i = 2
    // these are 15 and 18.
    OutputTextArg(L, 13 + i, r->avant[i], sizeof r->avant[i]);
    OutputTextArg(L, 16 + i, r->apres[i], sizeof r->apres[i]);
  }
  if (OutputArgIsString(L, 19)) {
    char picture[kIxelPathBufferSize];
    OutputTextArg(L, 19, picture, sizeof picture);
    ScriptPathToNative(picture);
    char real[kIxelPathBufferSize];
    // A picture that does not resolve, or whose path does not fit, clears the field instead of
    // leaving a cut path. Without argument 19 the default stays.
    const bool found = ResolvePathFully(picture, real, sizeof real) && std::strlen(real) < sizeof r->imageFond;
    if (found) std::memcpy(r->imageFond, real, std::strlen(real) + 1);
    else r->imageFond[0] = 0;
  }
  r->imageFitFrame = OutputByteArg(L, 20, r->imageFitFrame);
  r->imageRespectRatio = OutputByteArg(L, 21, r->imageRespectRatio);
  // Scripts give percentages and the record holds fractions: 150 becomes 1.5. The fallback is
  // multiplied by 100 first so that the common factor brings it back to the default.
  r->imageScale = static_cast<float>(OutputRealArg(L, 22, r->imageScale * 100.0) * 0.01);
  r->imageXOffset = static_cast<float>(OutputRealArg(L, 23, r->imageXOffset * 100.0) * 0.01);
  r->imageYOffset = static_cast<float>(OutputRealArg(L, 24, r->imageYOffset * 100.0) * 0.01);
  r->useWindowSize = OutputByteArg(L, 25, r->useWindowSize);
  r->sizeX = static_cast<int16_t>(OutputIntArg(L, 26, r->sizeX));
  r->sizeY = static_cast<int16_t>(OutputIntArg(L, 27, r->sizeY));
  r->fps = static_cast<float>(OutputIntArg(L, 28, static_cast<int32_t>(r->fps)));
  r->mode = OutputIntArg(L, 29, r->mode);
  r->invertVideo = OutputByteArg(L, 30, r->invertVideo);
}

// The path of a movie or web export: argument 2 when it is a string, else the file the user
// chooses in the open dialog (movie files); false when refused or cancelled.
bool OutputExportPathArg(ScriptState* L, char* path, size_t size) {
  if (OutputArgIsString(L, 2)) return OutputPathArg(L, 2, path, size);
  const OSType types[] = {FourCC("DIGI")};
  StandardFileReply reply{};
  // The reply is turned into a path only after the dialog was confirmed, so a cancelled one gives
  // false.
  return StandardFileDialog(Point{-1, -1}, "", types, 1, &reply, false, nullptr, nullptr) != 0 &&
         CheminReponse(reply, path, static_cast<int32_t>(size));
}

// MovieExport(path or none, settings...): the movie's path; nothing without the encoder.
int ScoreMovieExport(ScriptState* L) {
  // Since two arguments are required, a script that wants the file dialog passes nil for the path.
  // The service is tested before the path is obtained, so no dialog opens when no movie can be
  // made.
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  if (IsExportProtege(doc, true)) ScriptError("Can't export this score because it is not allowed by its author.");
  char path[kIxelPathBufferSize];
  if (sv.movieExport == nullptr || !OutputExportPathArg(L, path, sizeof path)) return 0;
  ReglagesExportVideo r{};
  // The order counts: defaults first, then the fixed values, then the script's arguments, and
  // VerifieReglagesVideo last so that it sees the final record. OutputMovieSettings touches none
  // of the fixed values, so scripts cannot change them.
  DefautsReglagesVideo(&r);
  std::snprintf(r.destFileFormat, sizeof r.destFileFormat, "mp4");
  std::snprintf(r.sourceFileFormat, sizeof r.sourceFileFormat, "png");
  r.openResult = 1;
  r.multiProcesseur = 1;
  r.createLogs = 0;
  r.lyricsAddStaff = 1;
  r.lyricsTextScale = 2.0f;
  OutputMovieSettings(L, &r);
  VerifieReglagesVideo(&r);
  if (!sv.movieExport(doc, &r, path)) return 0;
  OutputPushPath(L, path);
  return 1;
}

// WebExport(path or none, kind, keep existing, settings...): the path with the kind's extension.
int ScoreWebExport(ScriptState* L) {
  DocumentPartition* doc = ScriptScoreSelf(L);
  const ScriptDocumentServices& sv = ScriptScoreServices();
  if (doc == nullptr || lua_gettop(L) < 2) return 0;
  if (IsExportProtege(doc, true)) ScriptError("Can't export this score because it is not allowed by its author.");
  char path[kIxelPathBufferSize];
  if (sv.webExport == nullptr || !OutputExportPathArg(L, path, sizeof path)) return 0;
  const int32_t kind = OutputIntArg(L, 3, 30);
  const bool keep = OutputIntArg(L, 4, 0) == 1;
  // The kind settles the final path, so this must come before the existence test and before the
  // path is returned.
  if (!CheminExportWeb(path, sizeof path, kind)) return 0;
  // With argument 4 equal to 1, an existing file is left untouched and its path returned as if it
  // had just been exported; the remaining settings are not read.
  if (keep && FileExists(path)) {
    OutputPushPath(L, path);
    return 1;
  }
  ScriptWebSettings w{};
  // Each setting has a bit in given, so the service can tell a supplied 0 from an absent argument.
  // The bit is the argument number less 5: arguments 6 and 9 set bits 1 and 4, making given 18. A
  // new setting needs its own bit.
  auto byte = [L, &w](int n, int bit, uint8_t* field) {
    if (!OutputArgIsNumber(L, n)) return;
    *field = static_cast<uint8_t>(GetIntArg(L, n));
    w.given |= 1u << bit;
  };
  if (OutputArgIsString(L, 5)) {
    OutputTextArg(L, 5, w.commands, sizeof w.commands);
    w.given |= 1u;
  }
  byte(6, 1, &w.displayScore);
  byte(7, 2, &w.embedAllViews);
  byte(8, 3, &w.displayLyrics);
  byte(9, 4, &w.exportMp3);
  byte(10, 5, &w.seeKeyboard);
  byte(11, 6, &w.metronome);
  // These wider fields cannot use the byte helper, so they set bits 7 and 10 themselves; the comma
  // keeps both assignments under the if.
  if (OutputArgIsNumber(L, 12)) w.exportQuality = GetIntArg(L, 12), w.given |= 1u << 7;
  byte(13, 8, &w.embedOriginal);
  byte(14, 9, &w.compressData);
  if (OutputArgIsNumber(L, 15)) w.autoGroups = static_cast<int16_t>(GetIntArg(L, 15)), w.given |= 1u << 10;
  if (!sv.webExport(doc, kind, &w, path, sizeof path)) return 0;
  OutputPushPath(L, path);
  return 1;
}

}  // namespace

// The methods above are local to this unit through the unnamed namespace; these forwarders give
// them names other units can link to. Saving and loading the engraver setup share one method and
// differ only in the flag.
int ScriptScoreMovieExport(ScriptState* L) { return ScoreMovieExport(L); }
int ScriptScoreWebExport(ScriptState* L) { return ScoreWebExport(L); }
int ScriptScoreGraphicalExport(ScriptState* L) { return ScoreGraphicalExport(L); }
int ScriptScoreSave(ScriptState* L) { return ScoreSave(L); }
int ScriptScoreMusicExport(ScriptState* L) { return ScoreMusicExport(L); }
int ScriptScoreDispose(ScriptState* L) { return ScoreDispose(L); }
int ScriptScoreSaveEngraverSetup(ScriptState* L) { return ScoreEngraverSetup(L, true); }
int ScriptScoreLoadEngraverSetup(ScriptState* L) { return ScoreEngraverSetup(L, false); }
int ScriptScorePrint(ScriptState* L) { return ScorePrint(L); }
int ScriptScoreDoPrinterJob(ScriptState* L) { return ScoreDoPrinterJob(L); }
int ScriptScorePreparePageForPrinting(ScriptState* L) { return ScorePreparePageForPrinting(L); }
int ScriptScorePrintPendingPages(ScriptState* L) { return ScorePrintPendingPages(L); }
int ScriptScoreAskPassword(ScriptState* L) { return ScoreAskPassword(L); }
