// The hosts' calls on the one player instance (the jukebox and the file preview): set-up,
// opening an entry, the area, navigation, display and playback; the loading of a document by
// its extension, the cache folder and the log, the embed settings, the colour schemes and the
// popup slider. The older names the hosts use are mapped at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "player/EmbeddedPlayer.h"
#include "toolkit/dialogs/IxelDialogs.h"

// ---- Set-up and teardown.

// Clears the instance and initialises it for the window (the preview passes none): the
// embedded player's defaults, desktop colour 505050.
void InitEmbeddedPlayer(IxelWindowRecord* window);
// The defaults of a fresh instance (desktop colour 808080).
void InitPlugInInstance(PlayerInstance* instance, void* host);
// Closes what is open: the document, the page pictures, the cached copy; the title emptied.
void ClosePlayerDocument();
// Opens a jukebox entry (the file's folder and name); true when its document loaded.
bool OpenPlayerEntry(EntreeJukeboxPlayer* entry, bool draw, bool stopFirst);

// ---- Area.
void SetPlayerArea(const Rect* rect);
void GetPlayerArea(Rect* rect);

// ---- Navigation and display.
int16_t StepPlayerPage(int16_t delta);
int16_t GoToPlayerPage(int16_t n);
void ToggleInvertedDisplay();
void ZoomPlayer(bool in);
bool GetTwoPages();
void SetTwoPages(bool on);
bool GetPlayerBars();
void SetPlayerBars(bool on);
int16_t GetRotation();
void SetRotation(int16_t n);
// A negative index does nothing (1); 8 and more restore the default scheme.
int16_t SelectPlayerSkin(int16_t index);
void SetDefaultPlayerColors();

// ---- Playback.
void StartPlayer();
void StopPlayer(bool stop);
void PausePlayer();
void PauseOrResumePlayer(bool toggle);
bool IsPlayerPlaying();
// 0..200 (above: 200; negative: silent); the document's volume is documentVolume * v / 100,
// at most 127. The jukebox's volume takes v.
void SetPlayerVolume(int16_t v);
int16_t GetVolumeJukebox();
void SetVolumeJukebox(int16_t v);
// Tempo by 10 within 10..300, applied to the score.
int16_t ChangePlayerTempo(bool faster);
// Winds by the direction while keypad 5 or 6 is held (one step at least).
void WindPlayer(int16_t direction);
bool GetMetronome();
void SetMetronomeFlag(bool on);
int16_t GetMetronomeBars();
void SetMetronomeBars(int16_t n);
void IdlePlayer();
// The host's hooks: the recorded port forgotten, the area from a dialog item, the draw callback of
// the player's item, the jukebox's background colour.
void DisposePlayerPort();
void SetPlayerAreaFromItem(DialogPtr dialog, int16_t item);
void DrawPlayer(DialogPtr dialog, int16_t item);
void SetPlayerBackColor();
// The help text under the mouse (the mixer's, else the toolbar button's); false when none.
bool GetPlayerHelpText(char* text, size_t size);
// The help string list of a program language.
int16_t ListeAideLangue(int16_t language);
void TogglePlayerMixer();
void ToggleMetronome();
void SetMetronome(bool on);
// The previous (next < 0) or next view, the document loaded again.
void ChangePlayerView(int16_t next);
void ToggleViewFilter();
void TogglePlayerLyrics();
// A click at the mouse: true when it lies in the title band and allowTitleClick (the host's), else
// the player takes it.
bool ClickPlayer(void* host, bool allowTitleClick);

// ---- The file preview's borrowing: the jukebox's instance saved whole and put back.
bool SavePlayerForPreview();
void RestorePlayerAfterPreview();
// Files of this many bytes or more are not previewed.
constexpr int32_t kTaillePreviewPlayer = 409600;
bool PreviewablePlayerSize(int64_t bytes);
// Whether the player reads the extension (the loader's table; native files included).
bool PlayerReadsExtension(const char* name);

// ---- Loading (the hidden document).

// The reader of a name by its extension (a file kind of engine/files/Chargement.h), and
// whether it is one of the loader's multi-score kinds (1 ABC, 2 archive, 0 none).
int32_t GenreLecteurPlayer(const char* name, int16_t* multi);
bool PlugInLoadDoc(PlayerInstance* instance);
// The instance's copies of the score's tempo maps, built again (after a tempo change).
void RefreshTempoMaps(PlayerInstance* instance);
// Tune n (0-based) of an ABC file, an audio file as a score of audio tracks; false when unread.
bool LoadAbcTune(DocumentPartition* document, const char* path, int16_t n);
bool LoadAudioAsScore(DocumentPartition* document, const char* path);
void PlugInDisposeDoc(PlayerInstance* instance);
bool EnsureDocument(PlayerInstance* instance);
void ReleaseDocumentIfIdle(PlayerInstance* instance);
bool HasLyricsToShow(const PlayerInstance* instance);
// A page record below 300 dpi raised to 300 (its bottom and right scaled, truncated); a document
// without printer settings gives 576 dpi and its page times 8.
void NormalisePageInfoPlayer(int16_t* resolutionV, int16_t* resolutionH, Rect* page);
// The document's option text: "key=on", "key=off", "fo=N", "no=N".
void LitOptionsDocumentPlayer(PlayerInstance* instance, const char* text, size_t length);
// True when the play-order entries are the identity (entry i holds measure i).
bool OrdreJeuIdentite(const int32_t* measures, int32_t count);

// ---- Cache folder, log.

// The private cache folder (0700) made current, found first when needed; false when none.
bool UseCacheFolder();
bool FindCacheFolder();
// Its path (empty before it is found).
const char* CacheFolderPath();
// The first "F%08d.%s" name that cannot be opened in the current folder, the counter advanced
// for every name tried.
void NewCacheFileName(char* buffer, size_t size, const char* extension);
int32_t GetCacheCounter();
// Copies the instance's document into the cache under a new generated name, created
// exclusively; the name is recorded as the player's own. False when nothing was written.
bool CopyDocumentToCache(PlayerInstance* instance, const char* extension);
// Deletes the cached copy only when the player made it (a user's file of that name stays).
void DeleteCachedCopy(PlayerInstance* instance);
// "Chords.dat" in the cache folder from the chord library's bytes; false when it cannot.
bool WriteChordsFile(const void* bytes, size_t size);
// The instance's local file opened for reading (null when it cannot be).
FILE* OpenLocalFile(const PlayerInstance* instance);
// Picture resource id drawn into the erased rect; 0 when it is missing.
int16_t DrawPictureResource(int16_t id, const Rect& rect);
// The hosts' empty service: answers 0.
int32_t PlayerNoOp();
// The log's lines, written only while verbose; the folder the last one went to.
void SetPlayerVerbose(bool on);
bool GetPlayerVerbose();
void LogPlayerMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "d/m/yyyy hh:mm:ss:message"
void FormatLigneJournalPlayer(char* out, size_t size, int day, int month, int year, int hour, int minute, int second,
                              const char* message);
const char* NomJournalPlayer();
const char* DossierJournalPlayer();
int32_t PlugInDispose();

// ---- Embed settings (SetupPlug.cfg).
struct ReglagesIntegration {
  int16_t width, height;
  uint8_t title, name, duration, time, menu, play, tempo, print, save, transp, info, timeSlider, page, ratio,
      next;
  int16_t pageSizeKb;
  char extra[256];
};
void ReglagesIntegrationDefaut(ReglagesIntegration* r);
// The embedding parameter string.
void ConstruitParametresIntegration(const ReglagesIntegration& r, char* buffer, size_t size);
// Page and Ratio can be chosen (width above 59 and height above 299).
bool PageRatioActifs(const ReglagesIntegration& r);
// Reads every DebPlug section of the settings text; unknown words are skipped.
void LitReglagesIntegration(const char* text, size_t length, ReglagesIntegration* r);
// The reader's key callback: a known key (whole word) sets its value; always continues.
bool LitCleSetupPlug(const char* key, void* reglages);
// SetupPlug.cfg of the user data folder read and written (false when it cannot be written).
void ChargeSetupPlug(ReglagesIntegration* r);
bool EcritSetupPlug(const ReglagesIntegration& r);
// The embed settings dialog (1141) over SetupPlug.cfg: on OK the parameter string goes to the
// buffer, the page size limit in bytes to the out value, both kept as the kit's embedding values,
// and the file is written anew; Cancel writes nothing.
bool DialogueSetupPlug(char* buffer, size_t size, int32_t* pageSizeLimit);

// ---- Colour schemes and drawing helpers.
int16_t NbSchemasCouleurs();
bool AppliqueSchemaCouleurs(PlayerInstance* instance, uint16_t n);
bool AppliqueSchemaCouleursNom(PlayerInstance* instance, const char* name);
// The fourteen colour texts into the slots in order (a text that is not six hex digits keeps
// the slot's colour).
void ParseSchemaCouleurs(PlayerInstance* instance, const char* const colours[14]);
// The keyboard colour the schemes set.
RGBColor GetCouleurClavierPlayer();
// The blend of a shaded box line y of h: upper half from white by the factor, lower half darkened.
double FacteurDegradeHaut(int32_t h, int32_t y);
double FacteurDegradeBas(int32_t h, int32_t k);
void DessineDegrade(const Rect& rect, const RGBColor& colour);
void DessineCadre3D(const Rect& rect, bool flag);
void DessineIconePlayer(int16_t id, const Rect& rect);
// The pixel pattern painted in the rectangle; nothing when it is missing.
void PeintMotif(const Rect& rect, int16_t id);
// A tinted pixel (blue, green, red, alpha): pure red becomes transparent black, the others opaque
// with the tint added (capped) or put in its place.
void TeintePixelIcone(uint8_t* bgra, bool additive, uint8_t red, uint8_t green, uint8_t blue);

// ---- Popup slider.
struct EtatCurseurPopup {
  Rect rect;
  int16_t min, max;
  char label[9];
  float savedZoom;
  int32_t savedScrollH, savedScrollV;
  int16_t savedViewMode;
};
EtatCurseurPopup* GetCurseurPopup();
// The slider's rectangle for a value under the mouse at h, v (116 x 12).
void OuvreCurseurPopup(int16_t h, int16_t v, int16_t value, int16_t min, int16_t max, const char* label);
// The value at mouse x h for the slider.
int16_t ValeurCurseurPopupA(int16_t h, const Rect& rect, int16_t min, int16_t max);
int16_t ValeurCurseurPopup();
void DessineCurseurPopup(int16_t value, const Rect& rect, int16_t min, int16_t max);
void DessineValeurPopup(int16_t value, const Rect& rect);
// While tracking the value is taken; at the release it is applied (tempo: only when changed,
// true then).
bool SuitTempoPopup(PlayerInstance* instance, bool tracking, int16_t value);
void SuitZoomPopup(PlayerInstance* instance, bool tracking, int16_t value);
void SuitVolumePopup(PlayerInstance* instance, bool tracking, int16_t value);

// ---- The older names of the hosts, on the glue.
inline void PlayerInit(IxelWindowRecord* window) { InitEmbeddedPlayer(window); }
bool PlayerLoadFile(const char* path, bool previewOptions);
inline void PlayerSetFrame(const Rect* frame) { SetPlayerArea(frame); }
inline void PlayerGetFrame(Rect* frame) { GetPlayerArea(frame); }
inline void ChangePositionLecteur(DocumentPartition*) { WindPlayer(0); }
