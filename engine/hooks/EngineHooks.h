// Calls from the engine into the upper layers (shell, palettes, singing voice, scripts),
// through a table that the application installs at start-up. Each member left null keeps
// its default.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/hooks/HookTables.h"
#include "engine/score/LigneTextePortee.h"
#include "engine/score/PorteeOps.h"

// Settings record of a staff's text line.
using SousRecordPortee = LigneTextePortee;

struct EngineHooks {
  // Internal error of an engine source. Default: "BigBadError: <source>, line <n>" on stderr.
  void (*bigBadError)(const char* source, int32_t number);
  // The staff's sung audio must be rendered again. Default: nothing.
  void (*markPartSungDirty)(PorteeHandle staff);
  // The record of the staff's sung-lyrics line (kind 1) or chord-name line (kind 2), null
  // when the staff does not have it. Default: the line records of the lyrics flag and of the
  // second text-line flag, one fixed line height for both lines.
  SousRecordPortee* (*sousRecordPortee)(PorteeHandle staff, int32_t kind);
  // The staff's singing-voice block on the current stream; true when written or read.
  // Default: false, and the score file writes a single byte 2 (no voice record) or skips one.
  // The block of an audio-track staff (its settings, markers and sound; mode 0 raw, 1 MP3,
  // 2 Ogg Vorbis, 3 packed); with preview the sound is passed over. The engine installs its
  // own. Default: nothing written or read, true.
  bool (*ecritDataPiste)(PorteeHandle staff, int32_t mode);
  bool (*litDataPiste)(PorteeHandle staff, bool preview);
  // Prepares the staff's spoken voice and looks its identifier up. Default: nothing.
  void (*prepareVoixParlee)(PorteeHandle staff, bool withDocument);
  // An undo step for the staff, labelled by a message number; false when none was kept.
  // Default: nothing (false).
  bool (*rememberUndoStepForPart)(PorteeHandle staff, int16_t label);
  // An undo step of the document before a change, labelled with a message number; false
  // when none was kept. Default: nothing (false).
  bool (*rememberUndoStep)(DocumentPartition* doc, uint32_t scope, int16_t label, int16_t flag);
  // The change that recorded the last step left the score before tick `time` as it was: its
  // undo lays the score out again from there. Default: nothing.
  void (*limiteDerniereEtape)(DocumentPartition* doc, int32_t time);
  // Alert id shown with one text; the item hit. Default: 0, as if cancelled.
  int16_t (*alerteRessource)(int16_t alertId, const char* text);
  // Makes the document's window current. Default: nothing.
  void (*activeDocument)(DocumentPartition* doc, PorteeHandle staff);
  // Alert with message string n. Default: nothing.
  void (*messageStr)(int16_t n);
  // Takes the last undo step of the document back. Default: nothing.
  void (*undoLastStep)(DocumentPartition* doc, int16_t flag);
  // Brings the palettes up to date with the current document. Default: nothing.
  void (*metAJourPalettes)();
  // Draws the open palettes again (their play time among them), from loops that play. Default:
  // nothing.
  void (*redessinePalettes)();
  // One idle step of the jukebox window, from loops that play. Default: nothing.
  void (*idleJukeBox)();
  // One idle step of the album window (its finished preview closed). Default: nothing.
  void (*idleAlbum)();
  // The detail text (64 characters at most) of the document's latest undo step. Default: nothing.
  void (*setDetailEtape)(DocumentPartition* doc, const char* detail);
  // Stops the running script before the score is changed by hand. Default: nothing.
  void (*killScriptOnScoreChange)();
  // Recomputes the held-syllable marks of the staff's events. Default: nothing.
  void (*marqueVocalisesPortee)(PorteeHandle staff);
  // A MIDI event the score plays (kind 1 note on, 2 note off, 11 sustain pedal with its level)
  // for the scripts' MIDI recording; called on the play step's thread. Default: nothing.
  void (*signaleEvenementMidiScript)(int16_t kind, int16_t channel, int16_t data1, int16_t data2);
  // Whether the advanced MIDI settings let MIDI output `port` (0 to 11) send a program change
  // (kind 0), a bank select (1) or a pitch bend (2) on `channel` (0 to 15). Default: yes.
  bool (*messageMidiPermis)(int16_t port, int16_t channel, int16_t kind);
  // Takes the docks' thickness off a screen rectangle. Default: no docks.
  void (*retireDocks)(Rect* r);
  // Shows a text on the palettes' help line. Default: dropped.
  void (*ligneAide)(const char* text);
  // The help texts of list 1026: item n; item n with the hint line; item n with the current
  // view's name when the view keeps its own settings of category `option`. Default: dropped.
  void (*aideItem)(int16_t n);
  void (*aideItemEtendue)(int16_t n);
  void (*aideVue)(DocumentPartition* doc, int16_t option, int16_t n, bool withHint);
  // Closes the help balloon. Default: nothing.
  void (*fermeBulleAide)();
  // Whether the help palette is shown, opened first when open is set. Default: never shown.
  bool (*paletteAideVisible)(bool open);
  // Scrolls the document's window by a step, for auto-scrolling. Default: nothing.
  void (*defileHorizontal)(DocumentPartition* doc, int32_t step);
  void (*defileVertical)(DocumentPartition* doc, int32_t step);

  // The palettes. Defaults: nothing refreshed, no dock.
  void (*rafraichitPaletteTemps)();
  void (*rafraichitPaletteTransport)(void* doc);
  void (*rafraichitMixeur)(void* doc);
  // The Tablature palette shows the entry's fret, bend and breath again. Default: nothing.
  void (*rafraichitPaletteTablature)();
  // Every window redrawn (after a change of the screen resolution). Default: nothing.
  void (*rafraichitToutesFenetres)();
  // The help palette shows the text of a menu (id << 16) or menu item (id << 16 | item).
  void (*aideMenuPalette)(int32_t code);
  // While the engine tracks a pop-up: the hook that may change the menu and item whose help
  // the menu help looks up (null: none). Default: nothing.
  void (*poseHookAideMenu)(void (*hook)(int16_t* menu, int16_t* item));
  bool (*isDockActive)();
  // Every sung staff of the score must be rendered again. Default: nothing.
  void (*markAllPartsSungDirty)(PartitionHandle score);
  // Web archives that embed a score: whether the file is one, and the embedded score
  // written into the open file (the bytes written). Defaults: no archive, nothing written.
  bool (*estArchiveWeb)(const char* path);
  int32_t (*extraitPartitionArchiveWeb)(const char* path, FILE* out);
  // Invalidates the ruler of the document window. Default: nothing.
  void (*invalideRegle)(DocumentPartition* doc);
  // The scripts' symbol indexes of the staff changed. Default: nothing.
  void (*signaleIndexSymbolesChanges)(PorteeHandle staff);
  // The singing voice: a copy of the current voice parameters into a staff's record, the
  // default voice is loaded, a preset file (path relative to the current folder) loaded
  // into a record. Defaults: nothing copied, no default voice, nothing loaded.
  void (*copieParamVoixCourante)(Handle params);
  bool (*isVoixParDefautChargee)();
  bool (*chargeParamVoix)(const char* path, Handle params);
  // Writes a voice record as a preset file (native path). Default: nothing written, false.
  bool (*ecritParamVoix)(const char* path, Handle params);
  // When the font number names the music-symbol font, selects it (with no staff) at the size
  // in points and answers true. Default: false (no font sets).
  bool (*choisitPoliceMusique)(int16_t font, int16_t size);
  // The document window's score view: the score x of its horizontal scroll origin, the height
  // of the bands above the score area, and the score area by the flags of the drawing layer.
  // Defaults: no scroll, no bands, the view rectangle as it stands.
  int32_t (*xDefilement)(DocumentPartition* doc);
  int16_t (*hauteurBandeaux)(DocumentPartition* doc);
  void (*zonePartition)(DocumentPartition* doc, uint16_t flags, Rect* out);
  // Command n (1 to 9) of the chord-name line's section of the staff popup menu. Default:
  // nothing.
  void (*commandeLigneAccords)(PorteeHandle staff, int32_t n);
  // The staff's chord-name line was made, loaded or changed: its height and layout follow.
  // Default: nothing.
  void (*majLigneAccordsPortee)(PorteeHandle staff);
  // The insertion mark of a one-pixel selection rectangle: the rectangle widened to hold it,
  // and the mark drawn. Defaults: no mark.
  void (*elargitRectInsertion)(Rect* r);
  void (*dessineMarqueInsertion)(PartitionHandle score, const Rect* selection);
  // Paints the pane's selection over the score area just drawn. Default: nothing.
  void (*dessineSelection)(DocumentPartition* doc);
  // Draws the bands above the staves of the scroll view between two times. Default: nothing.
  void (*dessineBandes)(DocumentPartition* doc, const Rect* update, int32_t from, int32_t to);
  // Splits the measure holding a time at that time (the score tools); true when split, the
  // measure after the one holding the time through `mesure`. Default: no split, the index
  // left as given.
  bool (*coupeMesureAuTemps)(DocumentPartition* doc, PorteeHandle staff, int32_t time, int16_t* mesure);
  // Shows a help page of the interface language. Default: nothing.
  void (*ouvrePageAide)(const char* page);
  // The clef and key changes of the selection (the score tools): cleared, put on the scrap,
  // pasted (the end of what was pasted, 0 for nothing). Defaults: nothing done, 0.
  void (*supprimeChangementsSelection)(PartitionHandle score);
  void (*copieReglagesSelection)(PartitionHandle score);
  int32_t (*colleReglages)(PartitionHandle score);
  // The dynamics of the selection (their clipboard entry): put on the scrap, pasted (the count
  // pasted), deleted. Defaults: nothing done, 0.
  void (*copieNuances)(PartitionHandle score);
  int32_t (*colleNuances)(PartitionHandle score);
  void (*supprimeNuancesSelection)(PartitionHandle score);
  // The rhythm patterns of measures first..last on the clipboard ('RYTH'), false when the copy
  // failed; pasted over measures a..b, added to what is there with `add`, true when pasted.
  // Defaults: nothing to copy (true), nothing pasted (false).
  bool (*copieRythmesMesures)(PartitionHandle score, int32_t first, int32_t last);
  bool (*colleRythmes)(PartitionHandle score, int32_t a, int32_t b, bool add);
  // The staff's playing rule that applies to a note at the time: its title and the instrument it
  // plays (-1 for the staff's own); false without one. Default: false.
  bool (*loiNote)(PorteeHandle staff, const EvenementRecord* note, int32_t time, char* title, int32_t size,
                  int16_t* instrument);
  // A score read from a file older than version 2304: after each jump of its played order
  // the level in force is restated by a mark. Default: nothing.
  void (*ajouteRappelsNuances)(PartitionHandle score);
  // The effects dialog (playback) on effect object n of a range list; true when accepted.
  // Default: the answer of the dialog hooks' `effetFX`.
  bool (*dialogueEffetPlage)(PartitionHandle score, Handle list, int32_t n);
  // The player's periodic task (the end of play, the position follow-up), for the modal
  // loops of the places below the player. Default: nothing.
  void (*idleLecture)();
  // The sound service's interface pass (main thread): delayed palette redraws, the recording
  // drains. Default: nothing.
  void (*serviceAudioInterface)();
  // The karaoke window opened on the document (true when it opened). Default: none, false.
  bool (*ouvreFenetreKaraoke)(DocumentPartition* doc);
  // The play control dialog (the solo staves) opened on the document. Default: nothing.
  void (*dialogueSoloPortees)(DocumentPartition* doc);
  // A played note's key down and up on the keyboards that show the notes heard (the keyboard
  // palette, the jukebox's), from the playback timer task: the staff's instrument index, its
  // channel, the sounding pitch. Default: nothing.
  void (*noteOnClavierVirtuel)(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity);
  void (*noteOffClavierVirtuel)(int16_t instrument, int16_t channel, int16_t pitch);
  // The keyboards that show the notes heard let go of every key of the staff (instrument -1:
  // whatever the instrument). Default: nothing.
  void (*relacheClavierVirtuel)(PorteeHandle staff, int16_t instrument);
  // Draws the recording lamp lit (1) or dark (0). Default: nothing.
  void (*voyantEnregistrement)(uint8_t on);
};

// Installs the table (null members take the default); an empty table restores the defaults.
void InstallEngineHooks(const EngineHooks& hooks);
TableHooks TableEngineHooks();

// The engine's calls through the table.
void EngineBigBadError(const char* source, int32_t number);
void EngineMarkPartSungDirty(PorteeHandle staff);
void EngineMarqueVocalisesPortee(PorteeHandle staff);
SousRecordPortee* GetSousRecordPortee(PorteeHandle staff, int32_t kind);
void EngineCommandeLigneAccords(PorteeHandle staff, int32_t n);
void EngineMajLigneAccordsPortee(PorteeHandle staff);
bool EcritDataPiste(PorteeHandle staff, int32_t mode);
bool LitDataPiste(PorteeHandle staff, bool preview);
void PrepareVoixParleePortee(PorteeHandle staff, bool withDocument);
bool EngineRememberUndoStepForPart(PorteeHandle staff, int16_t label);
bool EngineRememberUndoStep(DocumentPartition* doc, uint32_t scope, int16_t label, int16_t flag);
void EngineLimiteDerniereEtape(DocumentPartition* doc, int32_t time);
int16_t EngineAlerteRessource(int16_t alertId, const char* text);
void EngineActiveDocument(DocumentPartition* doc, PorteeHandle staff);
void EngineMessageStr(int16_t n);
void EngineUndoLastStep(DocumentPartition* doc, int16_t flag);
void EngineMetAJourPalettes();
void EngineRedessinePalettes();
void EngineIdleJukeBox();
void EngineIdleAlbum();
void EngineElargitRectInsertion(Rect* r);
void EngineDessineMarqueInsertion(PartitionHandle score, const Rect* selection);
void EngineDessineSelection(DocumentPartition* doc);
void EngineDessineBandes(DocumentPartition* doc, const Rect* update, int32_t from, int32_t to);
bool EngineCoupeMesureAuTemps(DocumentPartition* doc, PorteeHandle staff, int32_t time, int16_t* mesure);
void EngineAjouteRappelsNuances(PartitionHandle score);
bool EngineDialogueEffetPlage(PartitionHandle score, Handle list, int32_t n);
void EngineIdleLecture();
void EngineServiceAudioInterface();
bool EngineOuvreFenetreKaraoke(DocumentPartition* doc);
void EngineDialogueSoloPortees(DocumentPartition* doc);
void EngineNoteOnClavierVirtuel(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity);
void EngineNoteOffClavierVirtuel(int16_t instrument, int16_t channel, int16_t pitch);
void EngineOuvrePageAide(const char* page);
void EngineSupprimeChangementsSelection(PartitionHandle score);
void EngineCopieReglagesSelection(PartitionHandle score);
int32_t EngineColleReglages(PartitionHandle score);
void EngineCopieNuances(PartitionHandle score);
int32_t EngineColleNuances(PartitionHandle score);
void EngineSupprimeNuancesSelection(PartitionHandle score);
bool EngineCopieRythmesMesures(PartitionHandle score, int32_t first, int32_t last);
bool EngineColleRythmes(PartitionHandle score, int32_t a, int32_t b, bool add);
bool EngineLoiNote(PorteeHandle staff, const EvenementRecord* note, int32_t time, char* title, int32_t size,
                   int16_t* instrument);
void EngineSetDetailEtape(DocumentPartition* doc, const char* detail);
void KillScriptOnScoreChange();
void SignaleEvenementMidiScript(int16_t kind, int16_t channel, int16_t data1, int16_t data2);
// A played note (kind 1 on, 2 off) at its tick on the instrument's MIDI channel, for the scripts'
// MIDI echo and recording (the recording times it on its own clock).
void EchoNoteMidiScript(int32_t tick, int16_t kind, int16_t channel, int16_t note, int16_t velocity);
bool EngineMessageMidiPermis(int16_t port, int16_t channel, int16_t kind);
void EngineRetireDocks(Rect* r);
void EngineLigneAide(const char* text);
void EngineVoyantEnregistrement(uint8_t on);
void EngineRelacheClavierVirtuel(PorteeHandle staff, int16_t instrument);
void EngineAideItem(int16_t n);
void EngineAideItemEtendue(int16_t n);
void EngineAideVue(DocumentPartition* doc, int16_t option, int16_t n, bool withHint);
void EngineFermeBulleAide();
bool EnginePaletteAideVisible(bool open);
void EngineDefileHorizontal(DocumentPartition* doc, int32_t step);
void EngineDefileVertical(DocumentPartition* doc, int32_t step);
void EngineRafraichitPaletteTemps();
void EngineRafraichitPaletteTransport(void* doc);
void EngineRafraichitPaletteTablature();
void EngineRafraichitMixeur(void* doc);
void EngineRafraichitToutesFenetres();
void EngineAideMenuPalette(int32_t code);
void EnginePoseHookAideMenu(void (*hook)(int16_t* menu, int16_t* item));
bool EngineIsDockActive();
void EngineMarkAllPartsSungDirty(PartitionHandle score);
bool EngineEstArchiveWeb(const char* path);
int32_t EngineExtraitPartitionArchiveWeb(const char* path, FILE* out);
void EngineInvalideRegle(DocumentPartition* doc);
void EngineSignaleIndexSymbolesChanges(PorteeHandle staff);
void EngineCopieParamVoixCourante(Handle params);
bool EngineIsVoixParDefautChargee();
bool EngineChargeParamVoix(const char* path, Handle params);
bool EngineEcritParamVoix(const char* path, Handle params);
bool EngineChoisitPoliceMusique(int16_t font, int16_t size);
int32_t EngineXDefilement(DocumentPartition* doc);
int16_t EngineHauteurBandeaux(DocumentPartition* doc);
void EngineZonePartition(DocumentPartition* doc, uint16_t flags, Rect* out);
