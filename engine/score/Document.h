// Score document: the list of scores shown by one window.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/VueRecord.h"

struct PortRecord;
struct DialogRecord;
struct ControlRecord;
typedef ControlRecord** ControlHandle;

// What the print command needs to print the document's pages.
struct EnregistrementPageImpression {
  int32_t (*imprimePage)(DocumentPartition* doc, int16_t page, int16_t first);
  int16_t firstPage, lastPage;
};

// What the page metrics keep of the document's main page setup, and the page view's scroll scale.
struct MetriquesPagesDocument {
  float echellePage;        // the main page setup's Scale
  float echelleDefilement;  // canvas units per scroll unit, at least 1
};

// A pane's place in its window, in 1/100000 of the window's port bounds.
struct RectPanneau {
  int32_t left, right, top, bottom;
};
static_assert(sizeof(RectPanneau) == 16);

struct DocumentPartition {
  uint64_t magic;                // window kind read through the window's reference ('SDoc')
  PartitionHandle currentScore;
  int16_t scoreCount;
  int16_t currentIndex;
  PartitionHandle* scores;       // pointer block 'T065'
  uint8_t ownsWindow;
  DocumentPartition* groupHead;  // null on the first record itself
  DocumentPartition* nextInGroup;
  Handle views;                  // VueRecord list ('vue '), null when the document has none
  int16_t currentView;           // -1 the general view, -2 after the views were freed
  int16_t rememberedView;        // the view the page view comes back to
  Handle annotations;            // AnnotationRecord table ('anno'), null when the document has none
  VueRecord generalView;         // the state the views share
  float documentScale;           // drawing scale in effect (1.0 = 100 %)
  int16_t printView;
  uint8_t backgroundRefresh;     // 1 at creation
  uint8_t tiesAdjusting;         // set while the tie and slur adjusters run (holds drawing back)
  uint8_t linkGuard;             // set: the partner staves of links are not searched again
  uint8_t pageSelection;         // page objects placed: 0 all, 1 flagged, 2 unflagged, 3 none
  uint8_t markerFlags[2];        // the two on-screen markers (cleared while printing)
  EnregistrementPageImpression printPage;
  int32_t idCounter;             // last id given out (views, staves)
  int16_t leftMargin;            // left margin of the window's score area
  // The document's file.
  char path[782];                // full path, "" while it has none
  int32_t folderId;              // folder of the file, 0 when unknown
  int32_t fileKind;              // kind of the file read or saved (1 native)
  uint8_t saved;                 // unchanged since the last load or save
  uint32_t saveGeneration;       // counts the saves and loads; undo steps keep the one they saw
  uint8_t written;               // a save has run
  uint8_t coupeApresSon;         // the sample editor's callers: a written sound cuts the score after its end
  uint8_t loading;               // set while a load runs
  uint8_t saveProtected;         // protected against saving
  uint16_t writerVersion;        // program version that last saved the file
  char title[1025];
  ChampsFichierDocument fichier;  // stored settings kept for the native file
  // Graphic objects on the pages.
  uint8_t hideGraphicFrames;     // the user hid the editing frames
  uint8_t showGraphicFrames;     // editing frames are drawn at all (handles on)
  uint8_t picturePlaceholders;   // bitmap pictures drawn as framed placeholders
  uint8_t showHiddenMarks;       // view mode 1 draws the hidden marks greyed
  Rect printablePage;            // the printable part of a page, in printer dots
  int16_t printResolution;       // printer dots per inch, 0 for 72
  uint8_t protectionUnlocked;     // the right password was given since the load (never stored)
  struct EtapeAnnulation* undoSlots;  // the undo ring of the shell's history, null when none
  int16_t undoSlotCount;
  int16_t undoSlot;               // current slot of the ring
  int16_t historyMenuSeparator;   // item of the separator in the history popup
  // the pane's score area
  Rect rectVue;                  // view rectangle in window coordinates
  ControlHandle barreDefilementH, barreDefilementV;  // V may be null (embedded player)
  PortRecord* portDessin;        // own drawing port while video frames are rendered
  uint8_t peindreFondBureau;
  uint8_t copieFenetreValide;    // never set: every redraw draws in full
  PortRecord* portCopieFenetre;  // of the group's first pane
  // The group's first pane: the background picture the user chose (owned, null when none) and
  // the offscreen it is rendered in at its natural size (made on first use).
  struct ObjetGraphique* objetFond;
  PortRecord* portFondDocument;
  // The document's window (the group's first record hangs on it).
  struct DialogRecord* window;   // null for a hidden document without one
  int32_t kind;                  // 0 main score window, 1 and 2 the auxiliary windows
  int16_t windowResourceId;      // 'DLOG' of the window: 1003 or 1026
  int16_t toucheFenetre;         // Window-menu digit '1'-'9', -1 when none was free
  int16_t numeroSansTitre;       // n of "Untitled n" while it has no file (1: "Untitled")
  int16_t itemBase;              // added to the window's item numbers
  uint8_t modified;              // unsaved changes
  Rect zoomRect;                 // window rectangle kept by the zoom box
  uint32_t firstChangeTick;      // first change since the last save, 0 when saved
  uint32_t lastChangeTick;
  uint32_t creationTick;
  // page layout
  uint8_t layoutDisabled;        // the page layout is not computed
  uint8_t firstPageOnly;         // the layout stops once two pages exist
  uint8_t pageDimensions;        // the page view shows the pages' dimension lines
  uint8_t pageMeasureNumbers;    // large measure numbers across the systems of pages
  uint8_t selectionBeforeStaves; // pages draw the selection highlight under the staves
  uint8_t pageEditIcons;         // small edit icons beside the bands of page systems (off while printing)
  MetriquesPagesDocument metriquesPages;
  PageSetup pagination;  // the setup of the last pagination, which its pages point at
  PageSetup paginationGrille;  // the chord-grid setup its chord-grid page points at
  PageSetup paginationParoles;  // the lyrics-and-diagrams setup its staves' chord-grid pages point at
  int32_t positionLectureTenue;  // held playback position (ticks), 0 none; playback restarts there
  // pane of a split window
  uint8_t panneauActif;          // the group's active pane (set on exactly one)
  uint8_t separationLaterale;    // made by a side-by-side split (vertical divider)
  uint8_t defilementLie;         // the group's panes scroll together horizontally
  RectPanneau rectPanneau;       // 0 .. 100000 on each axis
  // view menu toggles (kept in memory)
  uint8_t showHiddenStaves;      // hidden staves shown; an imported file with hidden staves sets it
  uint8_t hiddenStavesOption;    // the option stored beside it
};

DocumentPartition* NouvelEnregistrementDocument();
void SupprimePartitionDuDocument(DocumentPartition* doc, PartitionHandle score);
PartitionHandle SelectPartitionDocument(DocumentPartition* doc, int16_t n);
int16_t GetIndexPartitionDocument(DocumentPartition* doc, PartitionHandle score);
// The document's stored settings copied into dst, with handles of dst's own.
void CopieReglagesDocument(DocumentPartition* dst, const DocumentPartition* src);
DocumentPartition* GetDialogPortee(PorteeHandle staff);
// The document now matches its file (after a save or a load): saved, in a new save generation.
void NoteDocumentSauve(DocumentPartition* doc);
// The document's next unique id.
int32_t NouvelIdDocument(DocumentPartition* doc);
