// The workspace: the open documents and the active one, the input state of note entry and
// the named commands the ways in run (menus, keys and MIDI notes, palette buttons, Repeat; a
// name given as text through ExecuteCommandeNommee). The layers above include this header
// alone; the windows, the events and the palettes' drawing stay in app/, which registers its
// command handlers at start-up.
#pragma once

#include <cstdint>

// The menus and their items (kMenu…, kCmd…), the edit codes (kEdit…) and the palettes'
// items (kPalette…, kPal…) by name, generated from the resources.
#include "workspace/NomsCommandes.h"

struct DocumentPartition;

// ---- Open documents: those of the score windows, from the front non-floating window.

// Every open document (hidden ones included), front first: the count, the first max into out
// (out may be null).
int32_t DocumentsOuverts(DocumentPartition** out, int32_t max);
// The active document: that of the first visible score window; DocumentFenetreDevant with
// hidden windows included. Null when none.
DocumentPartition* DocumentDevant();
DocumentPartition* DocumentFenetreDevant();
// The first document whose file name is the name, ignoring case (hidden ones included, or
// visible ones alone); null when none or for null.
DocumentPartition* DocumentDeNomFichier(const char* name);
DocumentPartition* DocumentVisibleDeNomFichier(const char* name);

// ---- The input state of note entry.

// What the workspace holds itself; the palettes and the commands set it.
struct EtatSaisie {
  int16_t modeEdition = 1;     // the raw edit mode: 0 none, 1 note input, 2 erase, 3 applying
                               // the palettes, 4 selecting, 5 listening, 11 zoom
  int16_t decalageOctave = 0;  // octave shift of the typed notes, -3..+3
  uint8_t alteration = 2;      // accidental of the next notes: 0 natural, 1 sharp, 3 flat,
                               // 4 double sharp, 5 double flat; 2 none
};
EtatSaisie& EtatSaisieCourant();

// The whole input state in one record, the note values and the caret included.
struct ResumeSaisie {
  int32_t duree;           // ticks of the next note (the tuplet and the dots applied)
  int32_t pointe;          // dot code in force
  bool silence;            // a rest is chosen
  bool nolet;              // a tuplet is in force
  uint8_t ratioNolet;      // its ratio byte (low nibble the notes shown), 0 without one
  uint8_t alteration;
  int16_t modeEdition;
  int16_t decalageOctave;
  int32_t porteeCurseur;   // the active document's first selected staff, -1 without a document
  int32_t tempsCurseur;    // the start of its selection (the caret when the range is empty)
};
ResumeSaisie LitResumeSaisie();

// ---- Named commands.

// Edit codes beside the named ones: from kCodePremiereNote up a note (its pitch), from
// kCodePremierScript to kCodeDernierScript a catalogue script.
constexpr int32_t kCodePremiereNote = -744;
constexpr int32_t kCodePremierScript = -2000;
constexpr int32_t kCodeDernierScript = -1001;

// The handlers app/ registers at start-up: a menu command; an edit code on a document (a
// shortcut's data, whether the key repeats, the key's message), 1 when a note or rest went in;
// whether an edit code has a row that serves it.
struct ExecuteursCommandes {
  void (*menu)(ItemMenu commande);
  int16_t (*edition)(DocumentPartition* doc, int32_t code, const char* data, bool autoRepeat, uint16_t keyMessage);
  bool (*codeServi)(int16_t code);
};
// Null members do nothing (the edit code answers 0, no code is served).
void EnregistreExecuteursCommandes(const ExecuteursCommandes& executeurs);

// Runs a menu command (kCmd…) through the registered handler.
void ExecuteItemMenu(ItemMenu commande);
// Runs an edit code (kEdit…, a note from -744 up, a catalogue script from -2000 to -1001) on
// the document.
int16_t ExecuteEdition(DocumentPartition* doc, int32_t code, const char* data = nullptr, bool autoRepeat = false,
                       uint16_t keyMessage = 0);
// Whether a row serves the edit code.
bool CodeEditionServi(int16_t code);

// A command by its name: a menu item's ("kCmdEditUndo") or an edit code's, by its name
// ("kEditCursorLeft") or its text ("Cursor left", ignoring case). Null when none.
const ItemMenuNomme* CommandeMenuDeNom(const char* nom);
const CodeEditionNomme* CodeEditionDeNom(const char* nom);
// The named edit code of a code, null outside the list.
const CodeEditionNomme* CodeEditionNommeDe(int16_t code);
// Runs the command of that name on the active document (an edit code) or as its menu would;
// false when the name names none.
bool ExecuteCommandeNommee(const char* nom);
