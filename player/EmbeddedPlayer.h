// The embedded score player: one global instance that shows a score page in a frame (the file
// selector's preview pane among others), plays it, and follows the music with its page view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct MacRegion;
struct TERec;
struct IxelWindowRecord;
struct PortRecord;
struct PorteeRecord;

// A button of the player's toolbar: laid out and hit only when visible, pressed only when
// enabled too; `slot` is its place among the visible buttons.
struct ToolbarButton {
  uint8_t enabled;
  uint8_t visible;
  uint8_t state;   // 0 normal, 1 pressed or on (2 the blink phase of the text style)
  int16_t slot;
  char label[8];   // drawn over the icon (a page number, a transposition)
};
constexpr int16_t kBoutonsBarre = 32;

// One channel of the mixer panel, in staff order.
struct EntreeMixeur {
  uint8_t shown;                // has a row now
  uint8_t present;              // its staff exists (and plays in the view when filtered)
  int16_t index;
  int16_t staffId;
  char staffName[256];
  char channelName[256];        // the row's name while show-all is off
  int16_t volume;               // 0..127
  int16_t pan;                  // 0..128, 64 the centre
  uint8_t muted;
  int16_t defaultVolume, defaultPan;
  uint8_t defaultMuted;
  uint8_t hidden;               // shares the previous staff's row (joined to it)
};

// The player's colour scheme, components as the toolkit's (byte << 8).
struct CouleursPlayer {
  RGBColor imgBk, titleBk, titleFr, scrollBk, scrollThumb, titleBkPlay, titleFrPlay, menuBk1, menuBk2,
      timeSliderBk1, timeSliderBk2, desktop, textSelect, keyboardBk;
};

// A lit key of the keyboard strip (key -1: a free slot).
struct ToucheClavierPlayer {
  int16_t key;                  // 0: the strip's first key
  int32_t start, end;           // play clock; end 0x7FFFFFFF while the note sounds
  int32_t reserved;
  int32_t state;                // 0..3
  int32_t stamp, duration;      // ticks of 1/60 s
  uint8_t velocity;
  int32_t data;
  int16_t channel;              // instrument slot of the note
};
constexpr int16_t kTouchesClavierPlayer = 100;

struct PlayerInstance {
  DocumentPartition* document;  // the loaded score in a hidden document, owned; null when none
  IxelWindowRecord* window;     // the window the player was set up for
  Rect frame;                   // its drawing frame
  uint8_t playing;              // the instance is the playing one
  uint8_t previewOptions;       // loaded for a preview
  // Page view and play cursor.
  Rect playCursorRect;          // empty when no cursor is drawn
  int16_t page;                 // 1-based
  int16_t pageCount;
  Rect pageRect;                // the page in layout units
  Rect screenPageRect;          // the current page on screen
  int16_t paperMargin;          // the paper's margin around the page, in 1/60 inch
  Rect paperRect;               // the page with its margin on screen, framed
  int16_t rotation;             // quarter turns, 0..3
  uint8_t twoPages;
  float zoom;
  int32_t scrollH, scrollHMax, scrollV, scrollVMax;  // maxima -1: no scroll bar
  Rect contentRect;             // what the bars scroll (the drawn pages), and at the last range
  Rect lastContentRect;
  uint8_t pageShown;
  uint8_t pageHidden;
  uint8_t hasLyrics, lyricsMode;
  TERec** lyricsText;           // the lyrics staff's text, owned; null when not built
  Handle lyricsAux;             // its bars' timing ('tkar' EntreeParoles), owned
  int32_t lyricsCountDown;      // the count-down's total in ms, 0 when none
  Rect lyricsCountDownRect;     // the count-down box shown, empty when none
  uint8_t lyricsCountDownDeferred, lyricsCountDownPending;  // erasing waits for the caller
  int32_t lyricsScroll;         // smooth scroll still to run, in pixels (negative: up)
  int32_t loopTimeStart, loopTimeEnd;  // the lyrics selection's loop in ticks, -1 none
  uint8_t linearView;
  uint8_t linearViewReady;      // the score's view mode was switched for the linear view
  int32_t linearHeight;         // the linear band's content height
  uint8_t mixerShown;
  uint8_t mixerHasJoinedStaves; // some staff is joined to the next: the show-all switch exists
  uint8_t mixerShowAll;         // every staff of a multi-staff group has its own row
  Handle mixerEntries;          // 'mixe' EntreeMixeur array, owned; null before the first build
  // A drag step the idle task runs while the button is held (then once with stillDown false).
  void (*trackingCallback)(PlayerInstance* instance, bool stillDown, Point mouse);
  uint8_t aboutPending;         // the about box shows: the next click only closes it
  uint8_t aboutDialog;          // it shows as dialog 301, not drawn in the player
  uint8_t loopOn;               // play loops between loopStart and loopEnd
  int32_t pausedPosition;       // ticks; 0 when not paused
  // Permissions and options (the buttons they show or hide).
  uint8_t noTooltips, noMailButton, printDisabled, saveDisabled, transposeDisabled, tempoDisabled;
  uint8_t singDisabled, singableStaves, singingOff, zoomHidden, playAllowed;
  uint8_t pauseButton, stopButton, volumeButton, forwardButton, backwardButton, mixerButtonHidden;
  uint8_t keyboardAllowed, keyboardShown, infoButton, titleShown, toolbarShown, timeSliderShown;
  uint8_t docInfoButton, fullScreenAllowed, viewsAllowed, viewFilter, metronomeOn, metronomeShown;
  uint8_t twoPagesAllowed, rotateHidden, measureNumbersButtonHidden, measureNumbersShown;
  int16_t viewCount;
  int16_t lyricsStaff, lyricsStaffCount;
  int16_t transposeRequest, instrumentTransposeRequest;
  int16_t transposeApplied, instrumentTransposeApplied;
  char mailAddress[64];
  // Toolbar: the requested and the used button style (0 text, 2 large icons, 3 shaded icons,
  // other small icons), the buttons and their layout.
  int32_t panelStyle, buttonStyle;
  ToolbarButton buttons[kBoutonsBarre];
  int16_t buttonWidth, buttonHeight, buttonsPerRow, buttonRows, toolbarMargin;
  CouleursPlayer colours;
  // Title line: its height and font size in use, the texts and switches of its status.
  int16_t titleHeight2, titleFontSize2;
  uint8_t documentAvailable;    // the file is there (0: still coming, a green empty line)
  uint8_t downloadError, downloadErrorDetail;
  uint8_t showDuration, showTime, showSize;
  int32_t durationMs, documentSize;
  char displayTitle[256];       // shown first; empty: the line tells the document is missing
  char documentName[256];       // the source's path or address
  char viewName[64];
  char lyricsStaffName[64];
  Handle pagePicture;           // cached picture of `page`, owned; null when not made
  PortRecord* port;             // the port the page area was last drawn in
  uint8_t portIsWindow;         // that port is a window's (checked before drawing again)
  // Set-up, loading and glue.
  uint32_t magic;               // kMagicPlayer once initialised
  void* hostInstance;
  uint8_t documentReady;        // loaded once since the open: may be drawn and clicked
  uint8_t busy;                 // the document must not be released
  uint8_t audioDocument;
  uint8_t displayName;          // the title shows the file name, not the score's title
  uint8_t keepRatio;
  uint8_t invertedDisplay;
  uint8_t singlePage;           // only one picture of a pair exists
  uint8_t useRequestedView, metronomeForced, metronomeForcedValue, metronomeBars;
  uint8_t cacheCopy;            // localFileName is a copy the player made in its cache folder
  int16_t language, quality, fitMode, antialias;
  int16_t tempo;                // the base tempo chosen here; 0: the score's own
  int16_t documentVolume;       // the document volume as loaded
  int16_t requestedView, currentView;
  int16_t memberNumber;         // 1-based member of a multi-score file, 0 for none
  int16_t memberListMode, memberListWidth, memberListWidthUsed;
  int16_t measureCount;
  int16_t playOrderCount;
  int16_t loopStart, loopEnd;
  int16_t keyboardFirstOctave, keyboardOctaves;
  int16_t keyboardChannel;      // the instrument slot whose notes light, -1 for all
  ToucheClavierPlayer keyboardKeys[kTouchesClavierPlayer];
  int16_t sliderPosition;
  int16_t scrollDragBar;
  int32_t endTick;
  float lyricsScale;
  struct {
    int16_t device, resolutionV, resolutionH;
    Rect page;                  // in dots
  } pageInfo;
  Handle measureTable;          // 'tem1' copy of the score's measure table
  Handle tempoMapPlayed;        // SegmentTempo copies of the score's maps, played and plain order
  Handle tempoMap;
  Rect bubbleRect;              // the position bubble on screen; empty when none
  Handle playOrder;             // 'tcm1' copy of the play order when not the identity
  Handle memberList;            // 'pmmA' / 'pmmB': EntreeMembrePlayer records
  Handle rightPicture;          // the right page of a pair, owned
  Rect valuePopupRect;
  uint32_t valuePopupDeadline;
  char localFileName[256];
  char baseLocation[1024];
  char pageAddress[1024];       // the page that embeds the document, with its query
  char playOrderText[256];
  char cacheName[32];           // the cache name the player generated for its copy
  char title[1024], subtitle[1024], comment[1024];
  // The bands asked for, which the fitting to the player's size copies into the switches.
  uint8_t titleRequested, toolbarRequested, timeSliderRequested, pageRequested;
  int16_t titleHeightRequested, titleFontSizeRequested;
  uint8_t autoPlay;             // the page asked for play at once
  uint8_t lyricsDisabled;       // the lyrics button is not offered
  uint8_t printing;             // pages are drawn for the printer
};
constexpr uint32_t kMagicPlayer = 0xCAFEDECA;

// A member of a multi-score file (the tunes of an ABC file, the scores of an archive).
struct EntreeMembrePlayer {
  int16_t number;               // 1-based
  int32_t seconds;              // its duration
  int32_t size;                 // bytes of the member, 0 when not known
  char title[128];
};
int32_t NbMembresPlayer(const PlayerInstance* instance);
const EntreeMembrePlayer* MembrePlayer(const PlayerInstance* instance, int32_t index);

// A jukebox entry, as the hosts give it to OpenPlayerEntry.
struct EntreeJukeboxPlayer {
  char folder[1024];            // the file's folder (empty: the name is a path)
  char fileName[256];
  int16_t memberNumber;         // 1-based; 0 for a whole file
  char title[256];
  char playOrderText[256];
  int32_t durationSeconds;      // written by a load
  Handle mixer;                 // a saved mixer, copied ('cfi1'); null when none
};

// The hosts' instance (callers may save and put back a whole copy).
PlayerInstance* GetEmbeddedPlayer();
// The instance that plays (null when none), and the one the last start of another stopped.
PlayerInstance* GetPlayerJouant();
void SetPlayerJouant(PlayerInstance* instance);
PlayerInstance* GetPlayerPrecedent();

// Draws the player into the area of the current port.
void PlugInDoDraw();
// Stops its play and releases the loaded score.
void PlayerUnload();
// Starts or stops playing the loaded score; true when it now plays.
bool PlayerTogglePlay();
void PlayerClick(Point where);
// The idle task: the end of play (stop, page 1, redraw) and the page follow while playing.
void PlayerIdle();
// The loaded score's end in milliseconds through its tempo map; 0 without a score.
int32_t PlayerEndTimeMs();

// Transport: another playing instance is stopped, the document plays; false when it cannot.
// A fresh play loops over the instance's loop measures, else its loop times, when it has one.
bool PlugInPlay(PlayerInstance* instance);
// The loop the next fresh play takes (by times in ticks, or by measures, the end included), and
// whether one waits.
void SetBoucleTemps(int32_t debut, int32_t fin);
void SetBoucleMesures(int16_t debut, int16_t fin);
bool GetBouclePlayer();
// Fast move while the mouse button is held: the playing instance's position moves by the
// direction (-1 back, +1 on) a step at a tick, faster each step, and the play restarts there at
// the release; false when the instance was not playing or its restart failed.
bool PlugInAvanceRapide(PlayerInstance* instance, int16_t direction);
// One step: the position moves by the speed (at least 1), and the speed grows by 10 while it is
// at most 8191.
void AvanceRapideEtape(int32_t* position, int32_t* vitesse, int16_t direction);
// Pauses the playing instance (it stays the playing one, its position kept), or resumes a paused
// one 35000 ticks before the pause (at least from the start).
void PlugInPause(PlayerInstance* instance);
// Stops the instance's play (its cursor erased); true when its score was playing. The instance
// is no longer the playing one afterwards.
bool PlugInStop(PlayerInstance* instance, int16_t stopKind);

// The bands' heights (0 when hidden): the toolbar, the time slider (32 with a play order, else
// 16), the three together, the keyboard strip.
int16_t HauteurBarreOutils(const PlayerInstance* instance);
int16_t HauteurCurseurTemps(const PlayerInstance* instance);
int16_t HauteurEntete(const PlayerInstance* instance);
int16_t HauteurClavier(const PlayerInstance* instance);
Rect RectBouton(const PlayerInstance* instance, int16_t n);
// The keyboard strip, its keys (below its 32-pixel control row) and its 6 x 6 grip; empty when
// hidden.
Rect RectClavier(const PlayerInstance* instance);
Rect RectTouches(const PlayerInstance* instance);
Rect RectPoigneeClavier(const PlayerInstance* instance);
// The title line drawn when it is shown; the title band with a text when the toolbar is.
void MajTitrePlayer(PlayerInstance* instance);
void DessineTitreSiBarre(PlayerInstance* instance, const char* text);
// Page n of the document recorded as a picture (null on failure), its frame in pageRect.
Handle PlugInCreatePictPage(PlayerInstance* instance, DocumentPartition* doc, int16_t page, Rect* pageRect);
// The page (1-based) whose systems hold a written time; 0 when none.
int16_t PageDuTemps(DocumentPartition* doc, int32_t time);
// While the instance plays (from the held position when the document has one): the first page
// other than the position's that the music reaches next in play order; 0 when none or not playing.
int16_t PageSuivanteJeu(PlayerInstance* instance);
Rect RectCurseurTemps(const PlayerInstance* instance);
// A point in the title line; on the logo of the shaded style (the maker's site is opened).
bool ClicDansTitre(const PlayerInstance* instance, Point where);
bool ClicLogo(const PlayerInstance* instance, Point where);
// The bands that fit a player of that size, from the requested ones.
void AjusteBandeaux(PlayerInstance* instance, int32_t width, int32_t height);
// The background of the whole area (the shaded box in the shaded style); the player drawn on it.
void DessineFondPlayer(PlayerInstance* instance);
void PlugInRedraw(PlayerInstance* instance);
// The play time of the playing instance in milliseconds (-1 for another); a tick's milliseconds.
int32_t GetPlayTimeMs(const PlayerInstance* instance);
int32_t TickToMs(const PlayerInstance* instance, int32_t tick);
// Item index of a string list of the player's own resource file (Player.rsr), in UTF-8 (out holds
// 766 bytes); false when missing or empty.
bool ChaineRessourcePlayer(int16_t list, int16_t index, char* out);
// The help balloon of the button under the mouse, shown after 30 ticks of rest, removed when the
// mouse moves (the player drawn again under it).
void UpdateHelpBalloon(PlayerInstance* instance);
// A shown balloon removed (its owner drawn again), the rest time restarted.
void ClosePopupAndBalloon(PlayerInstance* instance);
// With a document ready: the page pictures made again and the page area drawn.
void RedrawPagesIfReady(PlayerInstance* instance);
// The help text of the toolbar button at the point; false when none is there.
bool GetButtonHelpText(PlayerInstance* instance, Point where, char* text, size_t size);

// The page area: below the bands, above the keyboard strip; less 14 pixels where a scroll bar
// exists.
Rect RectZonePage(const PlayerInstance* instance);
Rect RectZonePageVisible(const PlayerInstance* instance);
// Draws page `page` fitted and centred in the page area, then the remembered cursor.
void DessineZonePages(PlayerInstance* instance);
void DessinePagesSiVisibles(PlayerInstance* instance);
// The toolbar and the page area again, in the port they were last drawn in while it is there.
void RedessinePlayer(PlayerInstance* instance);
// True once after the player drew itself (a click, the end of play) rather than at its host's
// draw command: the host draws what it puts over the player again.
bool PlayerRedrewItself();
// Asks the host to draw the player again (through PlayerRedrewItself).
void SetPlayerNeedsRedraw();
// Frees the cached page pictures.
void LiberePagesPlayer(PlayerInstance* instance);
// The page by n (refused, 0, outside 1..pageCount), or page n; in lyrics mode the lyrics staff.
int16_t PagePlayerRelative(PlayerInstance* instance, int16_t n);
int16_t PagePlayerAbsolue(PlayerInstance* instance, int16_t n);
// The zoom by 0.02 within 0.5..4.0 (the lyrics scale in lyrics mode).
void PasZoomPlayer(PlayerInstance* instance, bool up);
// The zoom popup slider (50..400 %), followed while held at double oversampling at most.
void ReglageZoomPlayer(PlayerInstance* instance);
// One page picture into its screen rectangle `page` (already turned) on its paper colour, through
// an offscreen drawn larger and turned when asked; fleches 1 (a pair's left page) or 2 (its right
// page) draws the page-turn mark in its outer lower corner, a cross with fin.
void DessinePagePlayer(PlayerInstance* instance, Handle picture, const Rect& page, const Rect& visible,
                       const RGBColor& paper, int16_t fleches = 0, bool fin = false);

// Rectangles: the horizontal and vertical coordinates swapped; a rectangle mapped into a frame
// turned by quarter turns.
Rect EchangeCoinsRect(Rect r);
Rect TourneRect(Rect r, Rect frame, int16_t quarterTurns);

// Play cursor. Each acts only on the playing instance: inverts the remembered cursor; forgets
// it without drawing; inverts it once more within the visible page area and forgets it.
void InverseCurseurJeu(PlayerInstance* instance);
void OublieCurseurJeu(PlayerInstance* instance);
void EffaceCurseurJeu(PlayerInstance* instance);
// The follow step of the idle task (the audio streams served, the page follow at the play time).
void SuitLecturePage(PlayerInstance* instance);
// The page follow and cursor for a written time (page view shown, no lyrics mode).
void MontreCurseurJeu(PlayerInstance* instance, int32_t t);
// The cursor of a system from `top` to `bottom` at page x `xp`, in screen coordinates: a bar 2
// pixels wide (2 high when turned); empty when the page rectangle has no width or height.
Rect RectCurseurJeu(const Rect& pageRect, const Rect& screenPageRect, int16_t rotation, int32_t top,
                    int32_t bottom, int32_t xp);
// Scrolls the zoomed page so that the cursor is seen; true when a scroll value changed.
bool DefileVersCurseurJeu(PlayerInstance* instance, const Rect& cursor);

// Toolbar. Recomputes every button from the permissions, the document and the play state, and
// lays them out in the player's width; false without toolbar.
bool RecomputeToolbar(PlayerInstance* instance);
// Lays out n visible buttons in an area w wide for the style: width, height, margin, per row, rows.
void DisposeBarreOutils(PlayerInstance* instance, int32_t w, int32_t n);
// The toolbar band under the title line; false without.
bool GetToolbarRect(const PlayerInstance* instance, Rect* rect);
// The rectangle of a visible button's slot.
Rect RectBoutonBarre(const PlayerInstance* instance, int16_t slot);
// The button's icon number, -1 for a number outside 0..31.
int16_t ButtonIconBase(int16_t button);
// The enabled (or, with anyButton, any) visible button at the point with its state; -1 when
// none. Without toolbar: state 0, and 5 while playing, 1 when play is allowed, else -1.
int16_t ToolbarButtonAt(PlayerInstance* instance, Point where, bool anyButton, uint8_t* state);
void DrawToolbar(PlayerInstance* instance);
void DrawToolbarBackground(PlayerInstance* instance);
void DrawToolbarButton(PlayerInstance* instance, int16_t slot, int16_t button);
void RedrawToolbarButton(PlayerInstance* instance, int16_t slot, int16_t button);
// The playing instance flips the blink phase at most every 60 ticks; in the text style the play
// button shows it.
void BlinkPlayButton(PlayerInstance* instance);
// The default colours; a colour's "rrggbb" text (7 bytes) and back (false for a text that is
// not six hexadecimal digits).
void SetDefaultColorScheme(PlayerInstance* instance);
void ColorToHexText(const RGBColor& colour, char* text);
bool HexTextToColor(const char* text, RGBColor* colour);
// The player's own icon, drawn at the rectangle's top-left size x size with its shadow (opacity
// in percent and offset) and, unless r, g and b are all 0, tinted (added or replacing).
void DrawIconInAireWithShadow(int16_t id, int16_t size, bool additive, const Rect& rect, int16_t shadowA,
                              int16_t shadowB, int16_t shadowDx, int16_t shadowDy, uint8_t red, uint8_t green,
                              uint8_t blue);
int32_t ResetBarreOutilsPlayer();

// The title line's text and its foreground colour (algorithm of the status texts); the band
// height when the title line is shown (0 hidden: it shows only above a toolbar); the band drawn.
void TexteTitrePlayer(const PlayerInstance* instance, char* text, size_t size, RGBColor* foreground);
int16_t HauteurTitre(const PlayerInstance* instance);
void DessineTitrePlayer(PlayerInstance* instance);
// The title band with a text (control characters as spaces): in the shaded style a shaded box
// with the logo and, where room is left, the program's version.
void DessineBandeauTitre(PlayerInstance* instance, const char* text);
// A plain band: the shaded box in colour1 in the shaded style, else colour1 lined with colour2
// every 3 pixels.
void DessineBandeau(PlayerInstance* instance, const Rect& rect, const RGBColor& colour1, const RGBColor& colour2);

// The time slider's band and thumb at the play time (nothing with onlyIfMoved when the thumb
// stays where it is).
void DrawTimeSliderThumb(PlayerInstance* instance, bool onlyIfMoved = true);
// The linear view: switched on and off (view mode 2 back, scrolls 0), the page area's entry,
// the band drawn into an area, its content size and scroll maxima, the measure-number
// watermarks, and the follow step (true when the view took the time).
void BasculeVueLineaire(PlayerInstance* instance);
void DessineVueLineaireSiActive(PlayerInstance* instance);
void DessineVueLineaire(PlayerInstance* instance, const Rect& area);
void CalculeEtendueLineaire(PlayerInstance* instance);
void CalculeEtendueLineaireSiChargee(PlayerInstance* instance);
void DessineNumerosMesures(PlayerInstance* instance, const Rect& area, int32_t t0, int32_t t1);
bool SuitLectureLineaire(PlayerInstance* instance, int32_t t);

// Measures and times from the loaded copies (measure table, play order, tempo maps). A measure's
// length in ticks (161280 without a table; the last measure's for m past the end, the first's for
// m < 0); the measure of played position k (k without a play order, -1 past its end).
int32_t DureeMesurePlayer(const PlayerInstance* instance, int32_t m);
int32_t MesureDeJouee(const PlayerInstance* instance, int32_t k);
// The played position whose measure holds played time t, and t less the measures before it; the
// walk stops at a measure of no length.
int32_t IndexJoueAuTemps(const PlayerInstance* instance, int32_t t, int32_t* remainder);
int32_t MesureAuTemps(const PlayerInstance* instance, int32_t t, int32_t* remainder);
// Ticks of played measures 0..count-1, and their milliseconds through the played-order map.
int32_t DureeMesuresJouees(const PlayerInstance* instance, int32_t count);
int32_t MsDebutMesureJouee(const PlayerInstance* instance, int32_t count);
// Ticks of a time in ms (exact: the unrounded value) and ms of ticks (rounded), through the
// played-order or the plain map; 0 without a map.
int32_t TempsDeMs(const PlayerInstance* instance, int32_t ms, bool playedOrder, double* exact);
int32_t MsDeTemps(const PlayerInstance* instance, int32_t ticks, bool playedOrder);
// The shown number of measure m, or of the nearest earlier numbered one (1 when none).
int32_t NumeroAffiche(const PlayerInstance* instance, int32_t m);
// Entries that count as measures (continuation entries left out); m past the continuations after it.
int32_t NbMesuresComptees(const PlayerInstance* instance);
int32_t SauteMesuresSuite(const PlayerInstance* instance, int32_t m);
// The position bubble's text for the mouse over the time slider s ("m:ss (n/c)", or "n/c" over
// the upper half of a slider with a play order); the bubble removed, then drawn at the mouse
// (only over the slider when asked).
bool TexteBullePosition(const PlayerInstance* instance, Point mouse, const Rect& slider, char* text, size_t size);
void DessineBullePosition(PlayerInstance* instance, bool onlyOverSlider);

// Transposition requests, applied whenever the document is in memory: the score's (in steps of
// at most 12) and the instruments' (-12..12).
void AppliqueTranspositionPartition(PlayerInstance* instance);
void AppliqueTranspositionInstruments(PlayerInstance* instance);
void PlugInTransposePartition(PlayerInstance* instance, int16_t n);
void PlugInTranspose(PlayerInstance* instance, int16_t semitones);
// The instruments' transposition popup slider (-12..12), applied while held.
void ReglageTranspositionPlayer(PlayerInstance* instance);

// Transport and toolbar toggles. What a metronome press held `ticks` does: 0 nothing (yet), 1 the
// switch toggles (released before 30 ticks), 2 the slider opens (held past 30).
int16_t IssueAppuiMetronome(uint32_t ticks, bool released);
void BasculeMetronomePlayer(PlayerInstance* instance);
// The switch set (the metronome prepared when it changes), and the score's metronome made to follow it.
void SetMetronomePlayer(PlayerInstance* instance, bool on);
void PrepareMetronomePlayer(PlayerInstance* instance);
// The tempo (10..300, the document loaded first) and volume (0..200) popup sliders, followed while held.
void ReglageTempoPlayer(PlayerInstance* instance);
void ReglageVolumePlayer(PlayerInstance* instance);
// The view filter toggled and the document loaded again (play resumed where it was).
void BasculeVueSeule(PlayerInstance* instance);
void BasculeChantInactif(PlayerInstance* instance);
// A short access to the instance's document: true when it is loaded; the end does nothing.
bool DocumentPlayerCharge(PlayerInstance* instance, void* scratch);
void FinAccesDocument(PlayerInstance* instance, void* scratch);
void NonImplemente();
// The play-mode button of a member list (32 x 22, centred at the bottom): a click advances the mode.
bool BoutonModeListe(PlayerInstance* instance, Point where);
void DessineBoutonModeListe(PlayerInstance* instance);
// The metronome button held: toggled by a short click, a count-in slider after a long press.
void AppuiMetronome(PlayerInstance* instance);
// The view by n among -1 (the score) .. viewCount - 1, wrapping; page 1. A loaded document is
// loaded again in that view, and a play goes on from a little before where it was.
void PlugInVueSuivante(PlayerInstance* instance, int16_t n);
// The play mode of a member list by one (0..5, wrapping; leaving 3 clears the played marks).
void AvanceModeListe(PlayerInstance* instance);
// After the end of play of member `index` of `count` in `mode`: the member to play next, or -1
// when play stays stopped.
int32_t MembreApresFin(int16_t mode, int32_t index, int32_t count, int32_t random);
// The host's selection of member `index` (0-based) of the instance's file, installed by the
// host that shows the player; without one the player opens the member itself.
void SetRappelMembrePlayer(bool (*select)(int32_t index));
bool SelectionneMembrePlayer(PlayerInstance* instance, int32_t index);
// After the end of play with a member list: the next member as the list's mode gives, played.
void SuitListeMembres(PlayerInstance* instance, bool loaded);

// Time slider: the measure under h (0..measureCount - 1); a Shift-click moves the loop start
// when before it, else the end; a loop drag released within 10 ticks removes the loop, a longer
// one puts its marks in order and turns looping on.
int16_t MesureSousCurseurTemps(const PlayerInstance* instance, int16_t h);
void ClicMajBoucle(PlayerInstance* instance, int16_t h);
void FinGlisseBoucle(PlayerInstance* instance, uint32_t ticksHeld);
// The tracking step of a time-slider drag (installed by the press): the loop marks or the play
// position follow the mouse; at the release the loop is set (or removed) or play starts there.
void TimeSliderTracking(PlayerInstance* instance, bool stillDown, Point mouse);
// The idle step of the value gauge: erased (its rectangle invalidated) once its deadline passed.
bool ExpireJaugeValeur(PlayerInstance* instance, uint32_t now);

// Keyboard strip. Its height (shared by the instances, 128 by default) kept within 80 and what
// the window leaves (window bottom - bands - 64).
int16_t GetHauteurClavierPlayer();
int16_t LimiteHauteurClavier(const PlayerInstance* instance, int32_t height);
void SetHauteurClavierPlayer(const PlayerInstance* instance, int32_t height);
// A note of an instrument slot starts or ends: the key pitch - (first octave x 12 +
// instrument transposition) lights when it is on the strip and of the shown channel; the key
// index, -1 when ignored (also when the 100 slots are taken). Safe from the playing thread.
int16_t NoteOnClavierPlayer(PlayerInstance* instance, int16_t channel, int16_t pitch, int16_t velocity, int32_t data);
void NoteOffClavierPlayer(PlayerInstance* instance, int16_t channel, int16_t pitch, bool allNotes);
// The idle fade of the lit keys (0 -> 1 -> 2 -> 3 -> free), each drawn in its state.
void AnimeClavierPlayer(PlayerInstance* instance);
void RazClavierPlayer(PlayerInstance* instance);
// The keys, the control row ("C%d" label of the first key, channel box, octave arrows, grip),
// and both rebuilt for a new octave range.
void DessineClavierPlayer(PlayerInstance* instance);
void DessineCommandesClavier(PlayerInstance* instance);
void RefaitClavierPlayer(PlayerInstance* instance);
void DessineClavierSiVisible(PlayerInstance* instance);
// The label and the icon of arrow a (0 more octaves, 1 fewer, 2 first octave up, 3 down).
void TexteOctaveClavier(const PlayerInstance* instance, char* text, size_t size);
int16_t IconeFlecheClavier(const PlayerInstance* instance, int16_t arrow);
Rect RectFlecheClavier(const PlayerInstance* instance, int16_t arrow);
Rect RectChoixCanal(const PlayerInstance* instance);
// A click in the channel box: a popup of "All" and the score's instruments in use; true when in the box.
bool ClicChoixCanal(PlayerInstance* instance, Point where);
// A click in the strip (the grip drags its height, the arrows change the octaves); true when
// the strip took it.
bool ClicClavierPlayer(PlayerInstance* instance, Point where);

// Scroll bars of the page area, 14 pixels thick with an arrow box at each end. The bar, its track
// (length - 28) and thumb (proportional, 32 when that is longer than the track or shorter than
// 32) lengths, and its arrows' and thumb's rectangles.
Rect RectBarreDefil(const PlayerInstance* instance, bool horizontal);
int32_t LongueurPisteDefil(const PlayerInstance* instance, bool horizontal);
int32_t LongueurCurseurDefil(const PlayerInstance* instance, bool horizontal);
void PartiesBarreDefil(const PlayerInstance* instance, bool horizontal, Rect* first, Rect* second, Rect* thumb);
// The maxima from the content (zoomed page view; no bars at zoom 1), when it changed or forced.
void MajBornesDefilement(PlayerInstance* instance, bool force);
void DessineBarresDefil(PlayerInstance* instance);
void DessineBarreDefil(PlayerInstance* instance, bool horizontal);
void RazDefilement(PlayerInstance* instance);
// A click on the bars: a drag of the horizontal bar when it has a range and holds the point,
// else of the vertical one; true when one started (and ended with the button's release).
bool ClicDefilement(PlayerInstance* instance, Point where);
// A drag of one bar from the point: 1 when it started. The drag's steps follow the mouse: arrow
// and page steps (page = maximum x track / bar length, arrow = page / 8) every 10 ticks, the
// thumb at the mouse.
int16_t CommenceDefilement(PlayerInstance* instance, Point where, bool horizontal);
int16_t ClicBarreDefil(PlayerInstance* instance, Point where, bool horizontal);
void PasDefilement(PlayerInstance* instance, Point mouse);

// Mixer panel. The entries built once per document from its staves (kept when present), their
// flags refreshed; written into the staves and instruments; counts of entries and listed rows.
int32_t ConstruitMixeur(PlayerInstance* instance);
int32_t AppliqueMixeur(PlayerInstance* instance);
void ActualisePresenceMixeur(PlayerInstance* instance);
void VerifiePorteesJointes(PlayerInstance* instance);
int32_t NbEntreesMixeur(const PlayerInstance* instance);
int32_t NbVoiesListees(const PlayerInstance* instance);
EntreeMixeur* EntreeMixeurAt(PlayerInstance* instance, int32_t i);
// Shown (document loaded on demand), toggled, shown again when it is; laid out and drawn.
int32_t OuvreMixeur(PlayerInstance* instance);
int32_t BasculeMixeur(PlayerInstance* instance);
void RouvreMixeur(PlayerInstance* instance);
void RedessineMixeur(PlayerInstance* instance);
void PlaceMixeur(PlayerInstance* instance);
void DessinePanneauMixeur(PlayerInstance* instance);
void DessineVumetresMixeur(PlayerInstance* instance);
// A mouse-down: 1 when the panel took it (a drag step may be installed), 0 outside it.
int32_t PlugClickMixer(PlayerInstance* instance, Point where);
// Every listed entry back to its defaults, applied.
int32_t RetablitMixeur(PlayerInstance* instance);
// Some listed entry differs from its defaults (the reset icon 3000, else 3004).
bool MixeurModifie(const PlayerInstance* instance);
int16_t IconeRetablirMixeur(const PlayerInstance* instance);
// The panel's rectangle (empty when hidden), its row slots, the number of slots and of rows
// needed, the first row shown.
void RectMixeur(const PlayerInstance* instance, Rect* rect);
// The clip less the shown panel; the clip before, for the caller to restore and dispose (null when hidden).
MacRegion** ExclutMixeurDuClip(PlayerInstance* instance);
Rect RectVoieMixeur(int16_t row);
int16_t NbPlacesMixeur();
int32_t NbVoiesNecessaires(const PlayerInstance* instance);
int16_t PremiereVoieMixeur();
// The size chosen by resizing (0 automatic) and the move's displacement; both last the process.
void TailleMixeur(int16_t* height, int16_t* width);
// The jukebox's mark of a changed tune, called at each change of a row (null: none).
void SetRappelMixeurJukebox(void (*changed)());
// The jukebox window's refresh after each step of the linear view (null: none).
void SetRappelLineaireJukebox(void (*refresh)());
// The help text of the panel's part under the point; false outside it.
bool AideMixeur(PlayerInstance* instance, Point where, char* text, size_t size);
// A copy of the entries ('dmi1'; null without), and the entries disposed.
Handle CopieMixeur(const PlayerInstance* instance);
void LibereMixeur(PlayerInstance* instance);
// The installed drag step at the mouse (still down), or its end.
void SuitSourisMixeur(PlayerInstance* instance, bool stillDown, Point mouse);

// Lyrics view. The staves whose lyrics line holds a text (hasLyrics, lyricsStaffCount), and the
// index of the n-th of them in the score (-1 when none); the mode toggled; the text built from the
// lyrics staff and disposed.
void CompteParolesPlayer(PlayerInstance* instance);
int16_t IndexPorteeParoles(PlayerInstance* instance, int16_t n);
void ToggleLyricsMode(PlayerInstance* instance);
void BuildLyricsText(PlayerInstance* instance);
// The text laid out in its rectangle (below the header band, above the karaoke bar, 14 pixels
// kept for the scroll bar), and the karaoke bar drawn.
void LayoutLyricsText(PlayerInstance* instance);
void DrawKaraokeBar(PlayerInstance* instance);
// The text's scroll bar: its range (the text's offset in pixels, -1 while it fits), the text moved
// to the value and drawn again (with the karaoke bar when asked), the bar drawn, a click on it.
void LyricsScrollRanges(PlayerInstance* instance);
void ScrollLyricsText(PlayerInstance* instance, bool redrawBar);
void RedrawLyricsScrollBar(PlayerInstance* instance);
bool ClickLyricsScroll(PlayerInstance* instance, Point where);
void DisposeLyricsText(PlayerInstance* instance);
// The header band and karaoke bar heights (0 outside lyrics mode, the bar also without text);
// the bar's height set by its grip, kept within 8..64; the bar, its slider track and thumb.
int16_t LyricsHeaderHeight(const PlayerInstance* instance);
int16_t KaraokeBarHeight(const PlayerInstance* instance);
void SetKaraokeBarHeight(int32_t height);
Rect RectBarreKaraoke(const PlayerInstance* instance);
Rect RectPisteBalance(const PlayerInstance* instance);
Rect RectCurseurBalance(const PlayerInstance* instance);
Rect LyricsTextRect(const PlayerInstance* instance);
// The balance (0..2047, 1024 the middle) between the other staves and the lyrics staff, and its
// switch; applied to the mixer's volumes (false outside lyrics mode or switched off).
int16_t GetLyricsBalance();
void SetLyricsBalance(int32_t balance, bool on);
bool ApplyLyricsBalance(PlayerInstance* instance);
// The follow step of lyrics mode (false outside it): the syllable sung at t (play ticks)
// highlighted, the count-down, the smooth scroll and the header band.
bool FollowLyrics(PlayerInstance* instance, int32_t t);
// The highlighted characters [first, last] (-1 none) and the painted highlight.
void PlageSurligneeParoles(int32_t* first, int32_t* last, Rect* painted);
// Draws the count-down box before the next syllable, `remaining` ms away (<= 0 erases it).
void CountDownLyrics(PlayerInstance* instance, int32_t remaining);
// Redraws the text under the pending highlight and count-down rectangles, then empties them.
void UpdateLyricsText(PlayerInstance* instance);
void ResetLyricsHighlight();
// The header band above the text for the time (drawn again only for a new time or forced).
void DrawLyricsHeader(PlayerInstance* instance, bool force, int32_t t);
// A click in the text: a selection whose syllables the play loops over, an empty one ends the
// loop. A press on the header band's grip drags its height. True when taken.
bool ClickLyricsText(PlayerInstance* instance, Point where);
// The loop from the text's selection, as a click leaves it.
void BoucleSelectionParoles(PlayerInstance* instance);
bool ClickLyricsHeader(PlayerInstance* instance, Point where);
// The syllable lookups, which the jukebox installs (none: the bar sung is highlighted).
struct RappelsParolesPlayer {
  int32_t (*syllabeAuTemps)(PorteeRecord** staff, int32_t time, int16_t* length, Handle table, int32_t* endMs,
                            int32_t* waitMs);
  bool (*positionCaractere)(PorteeRecord** staff, Handle table, int32_t offset, int32_t* first, int32_t* last);
  // The staff's lyrics line at a time drawn in notation over the header band (none: the band is
  // filled plain).
  void (*dessineLigne)(PorteeRecord** staff, int32_t time, const Rect* band);
};
void InstalleRappelsParolesPlayer(const RappelsParolesPlayer& rappels);
RappelsParolesPlayer GetRappelsParolesPlayer();
// The count-down before the next syllable, r ms away: the seconds shown, -1 when none shows
// (it starts only above 5 s, its total kept in *total).
int32_t SecondesCompteARebours(int32_t* total, int32_t remaining);
// The name proposed for the lyrics file: the document's name without extension, the staff's
// name, "(n-count)" with several lyrics staves, ".txt"; characters a name may not hold become
// "-".
// The page area's clicks (true when taken): with the secondary button over a lyrics text the
// copy and save menu, with Command a page drag; the drag's step. The whole lyrics text copied
// to the clipboard and written to a file (false, with the author's report, for a document
// protected against export).
bool ClickPageArea(PlayerInstance* instance, Point where);
void PageDragTracking(PlayerInstance* instance, bool stillDown, Point mouse);
bool CopieParolesPlayer(PlayerInstance* instance);
bool EcritParolesPlayer(PlayerInstance* instance, const char* path);
void NomFichierParoles(const char* documentName, const char* staffName, int16_t n, int16_t count, char* out,
                       size_t size);
// Draws the text, the header band and the bar in lyrics mode (false outside it).
bool DessineVueParoles(PlayerInstance* instance);
// A click on the karaoke bar (balance switch and slider, grip); true when taken.
bool ClickLyricsBar(PlayerInstance* instance, Point where);

// Releases the loaded score and clears the state.
int32_t ResetEmbeddedPlayer();
