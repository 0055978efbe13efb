// The palette list: each floating palette's record (its id, window, item states and click),
// the microtonal palette's effect number, the mark tables of the mark palettes and the
// docked state of the palettes (the Dock window).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelWindows.h"

struct DockBar;

struct PaletteRecord;

// The kind word a palette window's reference value (its record) starts with: 'flot'.
constexpr uint64_t kMagicPalette = 0x666C6F74;

// The tool palettes' window ids (their 'DLOG' resources).
enum IdPalette : int16_t {
  kPalEdite = 6000,
  kPalJoue = 6001,
  kPalDuree = 6002,
  kPalAlteration = 6003,
  kPalSilence = 6004,
  kPalBarLine = 6005,
  kPalDivers = 6006,
  kPalAide = 6007,
  kPalMixage = 6008,
  kPalMenu = 6009,
  kPalVuMetre = 6010,
  kPalClavier = 6011,
  kPalAspect = 6012,
  kPalDoigte = 6013,
  kPalMark2 = 6014,
  kPalMark3 = 6015,
  kPalDynamiques = 6017,
  kPalClef = 6018,
  kPalGregorien = 6019,
  kPalOttava = 6020,
  kPalConsole = 6022,
  kPalEnregistre = 6023,
  kPalLanceur = 6024,
  kPalVocalith = 6025,
  kPalCibleSaut = 6026,
  kPalModePage = 6027,
  kPalTimeSlider = 6028,
  kPalStyles = 6029,
  kPalTexteStyle = 6030,
  kPalDock = 6031,
  kPalTablature = 6032,
  kPalMicrotonal = 6034,
};

// The palette's callbacks; each may be null.
typedef void (*ProcPaletteFenetre)(DialogPtr window);
typedef void (*ProcPaletteClic)(DialogPtr window, int16_t item);
// The item a click handler gets for a click in the window's size box.
constexpr int16_t kPalItemSizeBox = -8;
typedef void (*ProcPaletteSauve)();
typedef void (*ProcPaletteLit)(const char* key);
// (window, flag, phase, zoom) -> 0 stops the framework from placing the items.
typedef int16_t (*ProcPaletteDisposition)(DialogPtr window, int16_t flag, int16_t phase, int16_t zoom);
typedef int16_t (*ProcPaletteSurvol)(DialogPtr window, int16_t previous, Point mouse);
typedef bool (*ProcPaletteAttention)(int16_t id);
// 0 or less off, k > 0 on (k - 1 a sub-state the Dock draws).
typedef int16_t (*ProcPaletteEtatItem)(int16_t item);

struct PaletteRecord {
  uint64_t kind;  // kMagicPalette: the window's reference value is the record
  int16_t Id;
  char Nom[128];
  uint8_t Ouverte;
  uint8_t OuverteAvantMasquage;
  uint8_t Sens;
  Rect Position;     // content rectangle, global
  Rect RectFenetre;  // content rectangle as last built, zoom 100
  int16_t NbItems;
  int16_t ItemCourant;
  int16_t OuvrirAuChargement;
  uint8_t PeutPivoter;
  uint8_t Zoomable;
  int16_t Zoom;
  Rect* RectsItems;  // NbItems + 1 rectangles (entry 0 unused), null while closed
  uint8_t Redimensionnable;
  uint8_t GlisseVersUtilisateur;
  uint8_t Evite;
  uint8_t ActifHorsMode;
  ProcPaletteFenetre ProcOuvre;
  ProcPaletteFenetre ProcDessine;
  ProcPaletteFenetre ProcFerme;
  ProcPaletteFenetre ProcMetAJour;
  ProcPaletteClic ProcClic;
  ProcPaletteClic ProcAide;
  ProcPaletteSauve ProcSauveEtat;
  ProcPaletteLit ProcLitEtat;
  ProcPaletteDisposition ProcDisposition;
  ProcPaletteSurvol ProcSurvol;
  ProcPaletteAttention ProcAttention;
  ProcPaletteEtatItem ProcEtatItem;
  Handle ListeMolette;
  PaletteRecord* Suivante;
  DialogPtr Fenetre;
  uint8_t creeParListe;  // allocated by CreePalette (freed at a state reset)
};

// Makes a record (zoom 100, the default hover routine) and puts it at the head of the list;
// null when it cannot be allocated.
PaletteRecord* CreePalette(int16_t id, const char* name, uint8_t evite, uint8_t peutPivoter, uint8_t redimensionnable,
                           uint8_t zoomable, uint8_t glisseVersUtilisateur, ProcPaletteFenetre ouvre,
                           ProcPaletteFenetre dessine, ProcPaletteFenetre ferme, ProcPaletteFenetre metAJour,
                           ProcPaletteClic clic, ProcPaletteClic aide, ProcPaletteSauve sauve, ProcPaletteLit lit,
                           ProcPaletteAttention attention, ProcPaletteEtatItem etatItem);
// Puts the record at the head of the list / takes it out (test fixtures' own records).
void AjoutePaletteListe(PaletteRecord* palette);
void RetirePaletteListe(PaletteRecord* palette);
// The first record of that id in list order (the one registered last).
PaletteRecord* TrouvePalette(int16_t id);
// While the button is held, the palette's stored rectangle with its right and bottom moved by the
// mouse's move from where it was pressed, handed to place at each move (a grow box's drag).
void SuitTaillePalette(const PaletteRecord* palette, void (*place)(Rect r, void* user), void* user);
// Redraws item (from 2) of the open palette of that id at once, in its own port.
void RedessineItemPalette(int16_t id, int16_t item);
PaletteRecord* GetPaletteParId(int16_t id);
PaletteRecord* TrouvePaletteFenetre(WindowPtr window);
// The record of a palette window (kind word 'flot'); null for any other window.
PaletteRecord* GetPaletteDeFenetre(WindowPtr window);
// The zoom of a palette window (100 for any other window).
int16_t ZoomPaletteFenetre(DialogPtr d);
// Items first..last of the window (those it has) draw and answer clicks through proc.
void InstalleDessinItemsPalette(DialogPtr d, int16_t first, int16_t last, void (*proc)(DialogPtr, int16_t));
DialogPtr GetFenetrePalette(PaletteRecord* palette);
PortRecord* GetPortPalette(PaletteRecord* palette);
void SetPortPalette(PaletteRecord* palette);
PaletteRecord* GetListePalettes();
bool IsPaletteOuverte(int16_t id);
// With a window: -2 item not visible, -1 disabled; else the callback's answer (0 without).
int16_t EtatItemPalette(PaletteRecord* palette, int16_t item);
bool PaletteDemandeAttention(int16_t id);
void SetItemCourantPalette(PaletteRecord* palette, int16_t item);
bool HasItemCourantPalette(PaletteRecord* palette);
// True for 7016..7023 and 6016; the index is id - 7016, 7 below 7016.
bool IsPaletteUtilisateur(int16_t id);
int16_t GetIndexPaletteUtilisateur(int16_t id);
// The template id of a palette (6016 for the user palettes).
int16_t IdModelePalette(int16_t id);
// The bounds of the palette's DLOG template; false when it is missing.
bool GetRectModelePalette(int16_t id, Rect* out);
int16_t GetModeAffichageMicrotonal();
void SetModeAffichageMicrotonal(int16_t effect);
// Recomputes which edit actions are available for the front window.
void MetAJourEtatsActions(void* window);
// The mark kinds of the cells of mark palette 6013, 6014, 6015 or 6034; null for other ids.
const int16_t* GetMarquesPalette(int16_t paletteId);
// Six dots at fixed fractions of the rectangle, the mode's in red, the others in blue.
void DessineModeMicrotonal(const Rect* r, int16_t mode);
// A mark of that kind centred in the rectangle through the mark drawing, in the current port.
void DessineMarque(int16_t kind, const Rect* r, int16_t flag, int16_t h, int16_t v, int16_t scale);

// The docked bar while the palettes are docked, else null.
DockBar* GetDockWindow();
void ResetListePalettes();
