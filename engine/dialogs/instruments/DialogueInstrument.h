// The instrument dialog: its driver over a working copy of a staff's instrument, its sound
// pages (the sound bank's browser, a MIDI output, a software synthesizer), the host of the
// sample page, the instrument menu and the new instrument's name.
//
// Public headers of engine/dialogs/instruments/:
//   AccordsPortee.h DialogueImageObjet.h DialogueInstrument.h DialogueTransposition.h
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/lists/IxelLists.h"

struct DocumentPartition;
struct TablatureRecord;

// The dialog itself (InstrumentDialog's member): true on OK, the staff's slot then in *slot.
bool DialogueInstrument(DocumentPartition* doc, PorteeHandle staff, int32_t mode, bool warnShared, int16_t* slot);
// Dialog 46 until the name is not empty (warning 281) and no other instrument of the score has
// it (warning 145); name: 81 bytes, its text proposed. False when cancelled.
bool DialogueNomInstrument(PartitionHandle score, char* name);
// Installs both in the instruments' table.
void CableDialogueInstrument();

// ---- Instruments taken from another score
// Dialog 1150 over the source's instruments in use (a row each, a drum's with its icon; the
// play button sounds the selected one): a 'tidx' handle of the chosen slots ending with -1,
// null when cancelled. dragSelection: a drag extends the selection.
Handle ChoixInstrumentsImport(PartitionHandle source, bool dragSelection);
// Alert 200 on a name the score already has: 1 cancel, 2 replace, 3 keep, 4 keep all,
// 5 replace all.
int16_t AlerteConflitInstrument(const char* name);

// The four-value settings dialog (1182) of a vibrato (tremolo with `tremolo`): the values in
// and, when confirmed, out. A value that is no number from -32768 to 32767 keeps the dialog open.
bool DialogueValeursSon(bool tremolo, int16_t values[4]);

// ---- The score's tempo (dialog 1114)
// The item of string list 1015 naming a tempo: 1 below 60, 2 to 71, 3 to 82, 4 to 101, 5 to
// 124, 6 to 176, 7 to 197, 8 from 198 on.
int16_t ItemNomTempo(int32_t tempo);
// The name of the dialog's tempo in the item: interface font at size 9, centred, on the
// dialog's ground.
void DessineNomTempo(DialogPtr dialog, int16_t item);
// The tempo knob (3) with the tempo typed (4) and named (7), the volume knob in percent (5),
// the tempo marks following the tempo (6, on at opening). Every change applies at once, in one
// undo step; Cancel puts the score back. True on OK.
bool DialogueTempo(PartitionHandle score);

// ---- The rhythm patterns (dialog 1045)
// The list's rows: row 0 the pattern "none", then one row per pattern, a bullet before the name
// when a range of the matrix plays it; the row given (clamped) selected and shown.
void RemplitListeMotifs(ListHandle list, PartitionHandle score, Handle matrix, int16_t row);
// The dialog on the matrix's selected range: the pattern list (3; a double click edits), edit
// (4), rename (5), new (6), delete (7, asked when a range plays it), duplicate (8), a pattern
// from a drum bank file (16), the range's colours (11, 12), first and last measure and offset
// (13 to 15, one-based) and the pattern's editing byte (17). OK with a pattern chosen sets the
// range, its last measure kept within the score; 1 then, else 0.
int16_t DialogueMotifRythme(DocumentPartition* doc, Handle matrix);

// ---- Microtonal accidentals
// A microtonal accidental: a kind of the list and its deviation in cents.
struct ChoixAlteration {
  int32_t kind;
  int16_t cents;
};
// Dialog 1193 on the choice (kind 0 starts as kind 52 at -50 cents): a kind picked from the
// pop-up of item 5 takes its nominal cents on the knob, which may then differ. True on OK, the
// choice then holding the kind and the knob's value.
bool ChoisitAlterationMicrotonale(ChoixAlteration* choice);

// ---- Fretted parts
// A fretted part's neck as the neck dialog edits it: per string its open pitch, fret count
// and first fret; the neck number (item of list 1060 less one: the notation mode) and the
// extra value (the implicit transposition).
struct DescriptionManche {
  int16_t stringCount;
  int16_t strings[16][3];
  int32_t neckNumber;
  uint8_t extra;
};
void DescriptionDePartie(TablatureRecord** part, DescriptionManche* out);
void DescriptionVersPartie(const DescriptionManche* desc, TablatureRecord** part);
// A neck file (.gaf): the signature 0x9960, the string count and per string three big-endian
// 16-bit values, then the neck number (above 100 or negative read as 0). The older form starts
// with a value below 256 that every string takes as its first value, then the count and the
// pitches; its neck number stays as it was. False (the description unchanged) when the file
// does not open, ends early or holds more than 16 strings.
bool LitFichierGaf(const char* path, DescriptionManche* desc);
bool EcritFichierGaf(const char* path, const DescriptionManche* desc);
// The description as an instrument neck file (.nck) of a neck whose ID is the current time in
// seconds since 1970, without names.
bool ExporteNeckManche(const char* path, const DescriptionManche* desc);
// The neck dialog (1025) on a fretted part record: its strings, their values, the neck number
// and the extra value; the enabled strings are written back in column order on OK (true).
bool DialogueManche(TablatureRecord** part);
// The full settings dialog (1022) of the fretted part that serves the staff, on a copy of it:
// the instrument chosen from the neck table, the fingering parameters, the capo and the
// display switches. An undo step first with recordUndo. 1 for OK, 2 when the tablature was
// removed, 0 when cancelled.
int16_t DialogueReglagesGuitare(DocumentPartition* doc, PorteeHandle staff, bool recordUndo);
// The short dialog (1078): the instrument alone; true when the part changed.
bool DialogueGuitareCourt(DocumentPartition* doc, PorteeHandle staff);

// Page kinds: the dialog resource of each page.
enum : int16_t { kPageBanqueSons = 2000, kPageMidi = 2001, kPageEchantillons = 2002, kPageLogiciel = 2003 };
// The page for a device: with full, or in file mode when no sound file was found, 'obsn' and
// 'vors' give 2002, 'quic' 2003, 'midi' with a valid port 2001; otherwise 2000.
int16_t ChoisitTypePage(OSType device, int32_t port, bool full, bool fileModeWithoutFile);

// How a row of the lists is drawn: its text colour (24 bits), and its marks 388 (a large sound
// set) and 389 (information). Sound rows: kind 1 (virtual) 0x303030 (0x606060 on a dark theme),
// kind 2 0x0000FF (0x00C0FF), others black (white); 389 with a base of kind 7 for pitched
// entries and entries with a bank name. Category rows: a kit category the bank declared in the
// second colour while the instrument is a drum instrument; 389 on every row then with a base of
// kind 7.
struct StyleLigne {
  uint32_t couleur = 0;
  bool grandJeu = false;
  bool info = false;
};
struct SoundBaseEntry;
struct SoundCategory;
StyleLigne StyleLigneSon(const SoundBaseEntry& entry, bool dark, int16_t baseKind);
StyleLigne StyleLigneCategorie(const SoundCategory* category, bool drum, bool dark, int16_t baseKind);

// The proposed name of a new instrument: the current name less its trailing characters up to
// "8" in code order, then "-k" with the first k from 2 that no instrument of the score has;
// message 60 for no name. out: 80 bytes.
void ProposeNomInstrument(PartitionHandle score, const char* current, char* out);
// The channel of an entry from 1 to 16 (0 and false outside).
bool CanalDepuisEntree(int32_t entry, int16_t* channel);
// The help line of a bank sound with the Command key: its number, set and note.
void TexteIdSonInterne(int32_t sound, char* out, size_t size);
// The instrument-information page: https, the host of the setting (a bare host name, or an
// https address whose host is taken), the fixed path and the query of the language ("FR" for
// language 0, else "EN") and the sound number. False (out empty) for a host with other
// characters than letters, digits, '.' and '-'.
bool AdresseInfoInstrument(const char* hostSetting, int16_t language, int32_t sound, char* out, size_t size);
// Opens it for the sound through the desktop's opener (the host of the "Support" "Server"
// setting, www.tessaro.app by default); false when it could not be started.
bool OuvreInfoInstrument(int32_t sound);

// In the open dialog, looks for the user's sound file (".mui") of that digest in the user's
// instruments folder and, with the folder bit (8) of mask, in each of its subfolders; when found
// its folder and file become the browser's.
bool ChercheFichierSon(int32_t mask, const uint32_t digest[4]);

// The sample page 2002, hosted by the dialog: its owner installs these (null members keep the
// least page: the common items only).
struct RappelsPageEchantillons {
  // After the page opened; false when it cannot be shown.
  bool (*ouvre)(DialogPtr page, InstrumentRecord* instrument);
  // An item hit, or item 0 at every idle turn; 1 when the instrument changed.
  int16_t (*commande)(DialogPtr page, InstrumentRecord* instrument, int16_t item, Point where, int16_t modifiers);
  // The page's own fields into the instrument; false when one is invalid.
  bool (*lit)(DialogPtr page, InstrumentRecord* instrument);
  // The edit ends (the page closes).
  void (*ferme)(DialogPtr page, InstrumentRecord* instrument);
  // A key event of the page; true when the page took it.
  bool (*touche)(DialogPtr page, const EventRecord* event);
};
void InstalleRappelsPageEchantillons(const RappelsPageEchantillons& rappels);

// What the open dialog shows (tests, and the actions a click on the lists runs).
DialogPtr GetPageSon();
// Lays the open page out for its window, made at least 680 x 530: the buttons keep their
// distance to the bottom and their centring, the two lists share the width and take the
// height, their cells keeping their height.
void DisposePageSon(DialogPtr page);
int16_t GetTypePageSon();
ListHandle GetListeCategoriesSon();
// After confirmation (message 210) and a name asked with `proposed` offered: a new slot so
// named; its index, negative when cancelled or when no slot can be made.
int16_t CreeInstrumentNomme(PartitionHandle score, const char* proposed);
// Warning 321 when the setting asks for it and two staves or more play the instrument; true
// when shown.
bool AvertitInstrumentPartage(PartitionHandle score, int16_t instrument);
// A preview note of the instrument, unless the edited score is playing; with `solo` only the
// current zone's working sample sounds; the page is refreshed after.
void EcouteInstrument(DialogPtr page, InstrumentRecord* instrument, int16_t pitch, int32_t duration, bool solo);
// A list control in the dialog's item holding the sound base's category names; null when it
// cannot be made.
ListHandle ListeCategories(DialogPtr dialog, int16_t item, void (*draw)(DialogPtr, int16_t), ListDefProc row);
ListHandle GetListeSonsSon();
// The sound index entry of a row of the sound list; -1 outside.
int32_t EntreeLigneSon(int16_t row);
// The working copy (null when no dialog is open).
InstrumentRecord* GetInstrumentTravail();
bool IsInstrumentModifie();
// The lists filled again from the current sound base (RafraichitDialogueInstrument's member).
void RafraichitListesDialogue();
// A row of the lists chosen, as a click that changes the selection does (command: the
// Command key was down).
void ChoisitLigneCategorie(int16_t row);
void ChoisitLigneSon(int16_t row, bool command);
