#include "app/filedialogs/FilePreview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/prefs/PrefsDialoguesFichiers.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/FormatDate.h"
#include "engine/score/OrdreJeu.h"
#include "engine/utils/Formatage.h"
#include "player/GluePlayer.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kLanguageFrench = 0;
constexpr int16_t kLanguageEnglish = 1;
constexpr int16_t kLanguageTimeFirst = 8;
constexpr int16_t kSmallestIcon = 17;
constexpr int32_t kPlayTail = 250;  // ms added to the end time of a played preview
constexpr Rect kIconPage = {0, 0, 2000, 1000};

struct PreviewGlobals {
  bool scoreLoaded;
  char helpSite[256];
};
constexpr const char* kDefaultHelpSite = "https://www.tessaro.app";
PreviewGlobals gPreview = {};

int32_t Height(const Rect& r) { return r.bottom - r.top; }

// A file that may be loaded for a preview: a regular file (never a FIFO or a device) of at
// most kLargestPreviewedFile bytes.
bool LoadableFile(const char* path) {
  if (!path || !*path || !IsRegularFile(path)) return false;
  const int32_t size = GetFileSizeByPath(path);
  return size >= 0 && size <= kLargestPreviewedFile;
}

// A hidden document holding the score, read silently; null when it cannot be read. A file of
// several ABC tunes gives its first tune, as the player shows it first: the tune chooser would
// stop the selector's idle work in a modal wait.
DocumentPartition* LoadHiddenScore(const char* path) {
  if (!LoadableFile(path)) return nullptr;
  DocumentPartition* doc = CreeDocumentCache();
  if (!doc) return nullptr;
  const int16_t tune = GenreLecteurPlayer(path, nullptr) == kFichierAbc ? 0 : -1;
  const bool quiet = SetChargementSilencieux(true);
  const bool ok = OnLoad(doc, path, tune, false, kFichierInconnu, nullptr, false, true) && doc->currentScore;
  SetChargementSilencieux(quiet);
  if (!ok) {
    FermeDocumentCache(doc);
    return nullptr;
  }
  return doc;
}

// A preview: nothing to print, save, transpose, retime, turn or number; the title line tells the
// size; the page is drawn straight (its picture is smoothed as it is drawn, an oversampled copy
// only blurs its staff lines).
void OptionsPreview(PlayerInstance* p) {
  p->printDisabled = p->saveDisabled = p->transposeDisabled = p->tempoDisabled = 1;
  p->rotateHidden = p->measureNumbersButtonHidden = 1;
  p->showSize = 1;
  p->antialias = 0;
}

// Member `index` (0-based) of the previewed file, opened with the preview's options.
bool OpenMember(int32_t index) {
  PlayerInstance* p = GetEmbeddedPlayer();
  EntreeJukeboxPlayer entry{};
  snprintf(entry.folder, sizeof entry.folder, "%s", p->baseLocation);
  snprintf(entry.fileName, sizeof entry.fileName, "%s", p->localFileName);
  entry.memberNumber = static_cast<int16_t>(index + 1);
  if (const EntreeMembrePlayer* m = MembrePlayer(p, index)) snprintf(entry.title, sizeof entry.title, "%s", m->title);
  const bool quiet = SetChargementSilencieux(true);
  gPreview.scoreLoaded = OpenPlayerEntry(&entry, false, true);
  SetChargementSilencieux(quiet);
  OptionsPreview(p);
  // Drawn again whole by the selector at its next idle.
  SetPlayerNeedsRedraw();
  return gPreview.scoreLoaded;
}

// The down and up arrows choose the next or previous tune of a file of several; 1 when taken.
uint8_t MemberKey(const void* eventRecord) {
  PlayerInstance* p = GetEmbeddedPlayer();
  const int32_t n = NbMembresPlayer(p);
  if (eventRecord == nullptr || !gPreview.scoreLoaded || n < 2) return 0;
  const EventRecord* e = static_cast<const EventRecord*>(eventRecord);
  if (e->what != keyDown && e->what != autoKey) return 0;
  const uint8_t code = static_cast<uint8_t>((e->message >> 8) & 0xFF);
  if (code != 125 && code != 126) return 0;
  const int32_t membre = std::clamp<int32_t>(p->memberNumber + (code == 125 ? 1 : -1), 1, n);
  if (membre != p->memberNumber) OpenMember(membre - 1);
  return 1;
}

uint8_t EntryChosen(const char* path, const Rect* rect) {
  gPreview.scoreLoaded = false;
  // Files the crash-safe list banned are never loaded again; the one loading stays marked
  // until it is done, so that a crash bans it at the next start.
  if (!LoadableFile(path) || IsInCrashSafeList(path)) return 0;
  const bool quiet = SetChargementSilencieux(true);
  const bool wasPlaying = GetEmbeddedPlayer()->playing != 0;
  uint8_t handled = 0;
  if (IsPreviewableScore(path)) {
    SetPlayerArea(rect);
    // The bands that fit the pane.
    if (rect != nullptr) AjusteBandeaux(GetEmbeddedPlayer(), rect->right - rect->left, rect->bottom - rect->top);
    // The loader marks the file in the crash-safe list while it reads it.
    gPreview.scoreLoaded = PlayerLoadFile(path, true);
    OptionsPreview(GetEmbeddedPlayer());
    if (gPreview.scoreLoaded && wasPlaying) PlayerTogglePlay();
    handled = gPreview.scoreLoaded ? 1 : 0;
  } else {
    StoppeLecture(0, 0);
    ClosePlayerDocument();
  }
  SetChargementSilencieux(quiet);
  return handled;
}

uint8_t DrawPane(const Rect* rect) {
  if (!rect) return 0;
  PlayerSetFrame(rect);
  if (!gPreview.scoreLoaded) {
    EraseRect(rect);
    return 0;
  }
  PlugInDoDraw();
  FrameRect(rect);
  return 1;
}

uint8_t FileIcon(const char* path, const Rect* rect) {
  if (!rect || !IsPreviewableScore(path) || Height(*rect) < kSmallestIcon) return 0;
  if (PortRecord* stored = ReadScorePreviewPicture(path)) {
    ForeColor(33);
    BackColor(30);
    const Rect source = stored->portRect;
    CopyBitsAlpha(stored, &source, rect, 255);
    DisposePort(stored);
    return 1;
  }
  if (!GetPrefsDialoguesFichiers().renderedIcons) return 0;
  DocumentPartition* doc = LoadHiddenScore(path);
  if (!doc) return 0;
  WindowPtr front = FrontWindow();
  doc->printablePage = kIconPage;
  PicHandle page = RendPageDocumentCache(doc, 1, 0);
  if (page) {
    DrawPicture(page, rect);
    KillPicture(page);
  }
  RGBForeColor24(0x808080);
  FrameRect(rect);
  FermeDocumentCache(doc);
  if (front && front != FrontWindow()) IxelSelectWindow(front);
  return 1;
}

// Audio files are previewed in the player, but their duration is not a score's: none is given.
bool EstFichierAudio(const char* path) { return EstGenreFichierAudio(GenreLecteurPlayer(path, nullptr)); }

uint8_t DurationText(const char* path, void* record) {
  if (!record || !GetPrefsDialoguesFichiers().durationText || !IsPreviewableScore(path) || EstFichierAudio(path))
    return 0;
  DocumentPartition* doc = LoadHiddenScore(path);
  if (!doc) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t ms = TicksEnMillisecondes(score, GetTempsFinPartition(score), 1);
  FermeDocumentCache(doc);
  char text[64];
  FormatDuration(ms > 0 ? static_cast<uint32_t>(ms / 1000) : 0u, text, sizeof text);
  const int32_t n = static_cast<int32_t>(strlen(text)) + 1;
  Ptr block = IxelNewPtr(n, FourCC("fdfd"));
  if (!block) return 0;
  memcpy(block, text, static_cast<size_t>(n));
  char** information = static_cast<char**>(record);
  IxelDisposePtr(*information);
  *information = block;
  return 1;
}

// Adds the folder a getter makes current; the current folder is kept.
void AddApplicationFolder(OSErr (*enter)()) {
  char here[kIxelPathBufferSize] = "";
  const bool known = GetCurrentFolderPath(here) != 0;
  char path[kIxelPathBufferSize] = "";
  if (enter() == noErr && GetCurrentFolderPath(path)) AddSidebarFolderRow(path);
  if (known) ChangeToFolderPath(here);
}

// The $ codes of the template as the date formatter's conversions.
void TemplateToFormat(const char* source, char* dst, size_t size) {
  size_t n = 0;
  for (const char* p = source; *p && n + 3 < size; ++p) {
    if (*p == '%') {
      dst[n++] = '%';
      dst[n++] = '%';
    } else if (*p == '$' && p[1] && strchr("AeBbmYyHMS", p[1])) {
      dst[n++] = '%';
      dst[n++] = p[1] == 'e' ? 'd' : p[1];
      ++p;
    } else {
      dst[n++] = *p;
    }
  }
  dst[n] = 0;
}

uint8_t FormatListDate(void* record) {
  if (!record) return 0;
  SelectorDateRequest* request = static_cast<SelectorDateRequest*>(record);
  char pattern[128];
  PreviewDateTemplate(request->style, request->withTime != 0, LangueProgramme, pattern, sizeof pattern);
  char format[256];
  TemplateToFormat(pattern, format, sizeof format);
  FormateDatePourcent(request->time, format, LangueProgramme, request->text, static_cast<int32_t>(sizeof request->text));
  return 1;
}

void SavePlayer() {
  SavePlayerForPreview();
  // A list of tunes played on goes through the preview's own opening.
  SetRappelMembrePlayer(OpenMember);
}

void RestorePlayer() {
  SetRappelMembrePlayer(nullptr);
  RestorePlayerAfterPreview();
  gPreview.scoreLoaded = false;
}

}  // namespace

bool IsPreviewableScore(const char* name) {
  return PlayerReadsExtension(name);
}

void PreviewDateTemplate(int32_t style, bool withTime, int16_t language, char* dst, size_t size) {
  if (!dst || size == 0) return;
  const char* date = style == 4 ? "$A $e $B $Y" : style == 2 ? "$e $b $Y" : style == 1 ? "$e/$m/$y" : "";
  if (!withTime)
    snprintf(dst, size, "%s", date);
  else if (language == kLanguageEnglish)
    snprintf(dst, size, "%s at $H:$M:$S", date);
  else if (language == kLanguageFrench)
    snprintf(dst, size, "%s a $H:$M:$S", date);
  else if (language == kLanguageTimeFirst)
    snprintf(dst, size, "$H:$M:$S %s", date);
  else
    snprintf(dst, size, "%s $H:$M:$S", date);
}

void SelectorHelpAddress(int16_t language, char* dst, size_t size) {
  if (!dst || size == 0) return;
  const char* site = gPreview.helpSite[0] ? gPreview.helpSite : kDefaultHelpSite;
  snprintf(dst, size, "%s/resources/docs/tessaro/%s/selector.htm", site,
           language == kLanguageFrench ? "francais" : "english");
}

void SetHelpSiteAddress(const char* address) {
  // Only an http(s) address reaches the opener.
  const bool web = address && (strncmp(address, "https://", 8) == 0 || strncmp(address, "http://", 7) == 0);
  snprintf(gPreview.helpSite, sizeof gPreview.helpSite, "%s", web ? address : "");
}

uint8_t FilePreviewEntry(int32_t command, const char* path, const Rect* rect, void* record, void* eventOrPoint,
                         uint64_t value) {
  switch (command) {
    case kPreviewOpening:
      if (record) *static_cast<int16_t*>(record) = 1;
      SavePlayer();
      gPreview.scoreLoaded = false;
      return 1;
    case kPreviewPaneSize:
      if (record) *static_cast<int32_t*>(record) = kPreviewPaneLimit;
      return 1;
    default:
      return VectKelvoFilePreview(command, path, rect, record, eventOrPoint, value);
  }
}

uint8_t VectKelvoFilePreview(int32_t command, const char* path, const Rect* rect, void* record,
                             void* eventOrPoint, uint64_t) {
  PlayerInstance* player = GetEmbeddedPlayer();
  switch (command) {
    case kPreviewEntryChosen:
      return EntryChosen(path, rect);
    case kPreviewDrawPane:
      return DrawPane(rect);
    case kPreviewFileIcon:
      return FileIcon(path, rect);
    case kPreviewDurationText:
      return DurationText(path, record);
    case kPreviewAddFolders:
      AddApplicationFolder(VaDossierDemos);
      AddApplicationFolder(VaDossierModeles);
      AddApplicationFolder(VaDossierReglagesUtilisateur);
      return 1;
    case kPreviewHelpPage: {
      char address[512];
      SelectorHelpAddress(LangueProgramme, address, sizeof address);
      OpenURL(address);
      return 1;
    }
    case kPreviewClick:
      if (eventOrPoint && gPreview.scoreLoaded) PlayerClick(*static_cast<const Point*>(eventOrPoint));
      return 1;
    case kPreviewKey:
      return MemberKey(eventOrPoint);
    case kPreviewTogglePlay:
      if (gPreview.scoreLoaded) PlayerTogglePlay();
      return 1;
    case kPreviewPlayPosition:
      if (player->playing) ChangePositionLecteur(player->document);
      return 1;
    case kPreviewEndTime:
      if (gPreview.scoreLoaded && record) *static_cast<int64_t*>(record) = PlayerEndTimeMs() + kPlayTail;
      return 1;
    case kPreviewIdle:
      PlayerIdle();
      return PlayerRedrewItself() ? 2 : 1;
    case kPreviewListDate:
      return FormatListDate(record);
    case kPreviewClosing:
      RestorePlayer();
      return 1;
    default:
      IxelErreur("VectKelvoFilePreview : unknown command");
      return 0;
  }
}

int32_t ResetFilePreview() {
  gPreview = {};
  return 0;
}
