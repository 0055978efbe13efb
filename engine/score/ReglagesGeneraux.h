// The general preferences record: one process-wide block that every layer reads directly
// (kept beside the model so that the lowest layers reach it too). Its defaults, reading and
// writing are the preferences' (engine/prefs/, app/prefs/).
#pragma once

#include <cstdint>

#include "engine/score/ReglagesPage.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/core/IxelTypes.h"

// Plain fields in the order of the GENERAL.CFG block, one row per key:
// PREF_FIELD(kind, C type, key, default). Kinds: Flag (8-bit 0/1), FlagD (a flag written with
// the integer writer), Byte (8-bit number), Short, ShortL (32-bit of 16-bit range), Long,
// Code (four-character code), Float, Float3 (16-bit written "%.3f"), Dock1000 and Dock100
// (floats written as thousandths or hundredths). Texts, colours and the sub-records at their
// places are PREF_TEXT(key, size), PREF_RGB(key) and PREF_SPECIAL(name) rows.
#define TESSARO_PREFS_GENERALES(PREF_FIELD, PREF_TEXT, PREF_RGB, PREF_SPECIAL) \
  PREF_FIELD(Flag, uint8_t, EchoNotePosee, 1) \
  PREF_FIELD(Flag, uint8_t, EchoNoteDeplacee, 1) \
  PREF_FIELD(Flag, uint8_t, EchoNoteCurseur, 0) \
  PREF_FIELD(Flag, uint8_t, EchoNoteOptimise, 1) \
  PREF_FIELD(Flag, uint8_t, EchoNoteSurvolee, 0) \
  PREF_FIELD(Flag, uint8_t, EchoMidiInSurMidi3, 0) \
  PREF_FIELD(Flag, uint8_t, EchoSaisieTempsReelEnNumerique, 1) \
  PREF_FIELD(Flag, uint8_t, EchoMidiOnSingleChannel, 1) \
  PREF_FIELD(Flag, uint8_t, EditeMesureStrict, 1) \
  PREF_FIELD(Flag, uint8_t, EditePositionnementAuto, 1) \
  PREF_FIELD(Long, int32_t, ModeCopierColler, 28927) \
  PREF_FIELD(Flag, uint8_t, CollerTientCompteDesLois, 1) \
  PREF_FIELD(Long, int32_t, ModeCopierCollerBak, 28927) \
  PREF_FIELD(Flag, uint8_t, AccrocheAuto, 1) \
  PREF_FIELD(Flag, uint8_t, AjusteCouleAutomatiques, 1) \
  PREF_FIELD(Flag, uint8_t, DefileNote, 1) \
  PREF_FIELD(Flag, uint8_t, SuiviAutomatique, 0) \
  PREF_FIELD(Flag, uint8_t, MontrePosMusique, 1) \
  PREF_FIELD(Flag, uint8_t, PreciseMusicPosition, 1) \
  PREF_FIELD(Short, int16_t, LargeurCurseur, 2) \
  PREF_FIELD(ShortL, int32_t, CentrePosMusique, 1) \
  PREF_FIELD(Flag, uint8_t, Autoload, 1) \
  PREF_FIELD(Flag, uint8_t, AutoPlay, 0) \
  PREF_FIELD(Flag, uint8_t, AfficheSonsInconnus, 0) \
  PREF_FIELD(Flag, uint8_t, previentFonteInconnue, 0) \
  PREF_FIELD(Flag, uint8_t, previentFonteSubstitues, 0) \
  PREF_FIELD(Flag, uint8_t, previentPapierChange, 0) \
  PREF_FIELD(Flag, uint8_t, AutoKaraoke, 0) \
  PREF_FIELD(Flag, uint8_t, CreeDocumentVide, 1) \
  PREF_FIELD(Flag, uint8_t, CreeDocumentDepuisModele, 0) \
  PREF_FIELD(Short, int16_t, ForcerModePage, 1) \
  PREF_FIELD(Short, int16_t, ForcerEchelleModePage, 0) \
  PREF_FIELD(Flag, uint8_t, ModePageAdapteDocument, 1) \
  PREF_FIELD(Short, int16_t, NombreFichiersDansMenu, 12) \
  PREF_FIELD(Flag, uint8_t, IsCompacteSave, 1) \
  PREF_FIELD(Flag, uint8_t, SaveAsInPlace, 1) \
  PREF_FIELD(Short, int16_t, IsCreateBak, 1) \
  PREF_FIELD(Flag, uint8_t, NoteAmericaine, 1) \
  PREF_FIELD(Short, int16_t, ComposantesEnCouleur, 0) \
  PREF_FIELD(Flag, uint8_t, NotationGaucher, 0) \
  PREF_FIELD(Flag, uint8_t, AfficheRenversements, 0) \
  PREF_FIELD(Flag, uint8_t, PositionFenetre, 1) \
  PREF_FIELD(Flag, uint8_t, IsPreviensModif, 0) \
  PREF_FIELD(Flag, uint8_t, AutoSave, 0) \
  PREF_FIELD(Flag, uint8_t, ModeAppercu, 1) \
  PREF_FIELD(Flag, uint8_t, ImprimerViaImage, 0) \
  PREF_FIELD(Flag, uint8_t, UsePrintSetupForGraphicalExport, 1) \
  PREF_FIELD(Flag, uint8_t, configurationAvanceeVorweb2, 1) \
  PREF_FIELD(Flag, uint8_t, IsCm, 1) \
  PREF_FIELD(Long, int32_t, TempsPreviensModif, 54000) \
  PREF_FIELD(Flag, uint8_t, IsLigneAide, 1) \
  PREF_FIELD(Flag, uint8_t, BulleAideActive, 1) \
  PREF_FIELD(ShortL, int32_t, ModeAdaptationInstrument, 2) \
  PREF_FIELD(Code, uint32_t, organeAdaptationArioletV2, 0x6F62736E) \
  PREF_FIELD(Long, int32_t, subTypeOrganeAdaptationAriolet, 0) \
  PREF_FIELD(Code, uint32_t, organeAdaptationTessaroV2, 0x6F62736E) \
  PREF_FIELD(Long, int32_t, subTypeOrganeAdaptationTessaro, 0) \
  PREF_FIELD(Flag, uint8_t, organeAdaptationModuleExterne, 1) \
  PREF_FIELD(Flag, uint8_t, IsCreationRapidePortee, 0) \
  PREF_FIELD(Flag, uint8_t, AppliqueInstrumentTranspositeurCopieColle, 1) \
  PREF_FIELD(Flag, uint8_t, MontrerSilencesSaisieContinue, 1) \
  PREF_FIELD(Flag, uint8_t, IsCreationAutomatiqueInstrument, 1) \
  PREF_FIELD(Flag, uint8_t, IsIconeZoomPortee, 0) \
  PREF_FIELD(Flag, uint8_t, MaterialiserNotesFigees, 1) \
  PREF_FIELD(Short, int16_t, Transparence, 12288) \
  PREF_FIELD(Flag, uint8_t, IsWarningInstrumentUsedTwice, 0) \
  PREF_FIELD(Flag, uint8_t, inhibitRetina, 0) \
  PREF_FIELD(Flag, uint8_t, AnnulationsMultiples, 1) \
  PREF_FIELD(Short, int16_t, NbAnnulationsMultiples, 8) \
  PREF_FIELD(Flag, uint8_t, AutoriseRefaire, 1) \
  PREF_FIELD(Flag, uint8_t, AlterationVolatile, 0) \
  PREF_FIELD(Short, int16_t, CanalMIDIBatterie, 10) \
  PREF_FIELD(Short, int16_t, NbMesuresMetronomeMidi, 2) \
  PREF_FIELD(ShortL, int32_t, IsOpenMIDIQuantizeBox, 0) \
  PREF_FIELD(Flag, uint8_t, IsEcraseRangeSonNumerique, 1) \
  PREF_FIELD(Flag, uint8_t, IsAutoSizeWindow, 1) \
  PREF_FIELD(Flag, uint8_t, IsConfirmeEcraseRange, 1) \
  PREF_FIELD(Flag, uint8_t, IsMarqueurFinPage, 1) \
  PREF_SPECIAL(CodesPagesMidi) \
  PREF_FIELD(Byte, uint8_t, MidiEffets, 1) \
  PREF_FIELD(Flag, uint8_t, MidiBatterieStandard, 1) \
  PREF_FIELD(Flag, uint8_t, MidiVelociteMidi, 1) \
  PREF_FIELD(Flag, uint8_t, ProcesseursEffetsMidi, 1) \
  PREF_FIELD(Flag, uint8_t, MidiInstrumentsTranspositeurs, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportTraiteVolumeCommeCourbe, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportTraiteStereoCommeCourbe, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportTraitePitchBendCommeCourbe, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportTraiteReverbCommeCourbe, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportTraiteChorusCommeCourbe, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportConserveNomPortee, 0) \
  PREF_FIELD(Flag, uint8_t, MIDIImportMergeMultiVoix, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIExportMergeMultiVoix, 1) \
  PREF_FIELD(Flag, uint8_t, EvtOrginAutorise, 1) \
  PREF_FIELD(Flag, uint8_t, NoteBaseArmatureGelee, 1) \
  PREF_FIELD(Flag, uint8_t, IsCreatePianoRollMidiImport, 0) \
  PREF_FIELD(Flag, uint8_t, MIDIImportSplitStaves, 1) \
  PREF_FIELD(Flag, uint8_t, MIDIImportComputeOrnaments, 1) \
  PREF_FIELD(Flag, uint8_t, isCustomMidiSounds, 0) \
  PREF_FIELD(Short, int16_t, EchelleMidiMin, 500) \
  PREF_FIELD(Short, int16_t, EchelleMidiMax, 5000) \
  PREF_SPECIAL(EntetesPages) \
  PREF_FIELD(Flag, uint8_t, displayOverflowAllowed, 1) \
  PREF_FIELD(Short, int16_t, nbMesuresMetronome, 0) \
  PREF_FIELD(Short, int16_t, nbMesuresMetronomeQuandBoucle, 0) \
  PREF_FIELD(Long, int32_t, idInstrumentAbc, 0) \
  PREF_FIELD(Flag, uint8_t, AfficheErreursAbc, 0) \
  PREF_FIELD(Flag, uint8_t, IsABCEncodedUTF8, 0) \
  PREF_FIELD(Flag, uint8_t, TitreCompletDocument, 0) \
  PREF_FIELD(Flag, uint8_t, PartitionMultiple, 0) \
  PREF_TEXT(PathJeuIcones, 512) \
  PREF_TEXT(PathJeuIconesFond, 512) \
  PREF_FIELD(Flag, uint8_t, UtiliseFondJeuIcone, 0) \
  PREF_SPECIAL(StylesFontes) \
  PREF_FIELD(Long, int32_t, tailleBufferNumerique, 1048576) \
  PREF_FIELD(FlagD, uint8_t, dossierTmpStd, 1) \
  PREF_FIELD(Flag, uint8_t, memoireVirtuelle, 0) \
  PREF_TEXT(nomDossierTemp, 512) \
  PREF_FIELD(Short, int16_t, idPictFondDocument, 2006) \
  PREF_FIELD(Short, int16_t, idPictBureau, 2018) \
  PREF_FIELD(Short, int16_t, DpiEcran, 96) \
  PREF_FIELD(Short, int16_t, scale, 100) \
  PREF_FIELD(Flag, uint8_t, ZoomAutoLargeur, 0) \
  PREF_FIELD(Flag, uint8_t, ConserveParoleMidi, 1) \
  PREF_FIELD(Flag, uint8_t, PurgeRetourChariotMidi, 0) \
  PREF_FIELD(Flag, uint8_t, ResoudConflitsMidi, 1) \
  PREF_FIELD(Short, int16_t, VocalithDeffered, 50) \
  PREF_FIELD(Flag, uint8_t, VocalithActivate, 1) \
  PREF_FIELD(Flag, uint8_t, VocalithChanteAlterationFasola, 1) \
  PREF_FIELD(Flag, uint8_t, IsMaterialiseLimitePortee, 1) \
  PREF_RGB(CouleurMaterialiseLimitePortee) \
  PREF_RGB(CouleurNotesFigees) \
  PREF_RGB(couleurSilenceFantome) \
  PREF_FIELD(Short, int16_t, CouleurNoteJouee, 35) \
  PREF_RGB(CouleurFinPageRGB) \
  PREF_RGB(CouleurSelectionRGB) \
  PREF_RGB(CouleurFondRGB) \
  PREF_RGB(CouleurBureauRGB) \
  PREF_FIELD(Short, int16_t, CouleurSelectionDiscontinue, 227) \
  PREF_FIELD(Flag, uint8_t, PaletteMagnetique, 1) \
  PREF_FIELD(Flag, uint8_t, FontsPreciseDisplay, 0) \
  PREF_FIELD(Byte, uint8_t, PaletteAncienStyle, 0) \
  PREF_FIELD(Flag, uint8_t, CouplePointePalette, 1) \
  PREF_FIELD(Flag, uint8_t, AutoDisableTuplet, 0) \
  PREF_FIELD(Short, int16_t, DelaiAvanceClavier, 10) \
  PREF_FIELD(ShortL, int32_t, ModeClavierSaisie, 0) \
  PREF_FIELD(ShortL, int32_t, QualiteExportNumerique, 2) \
  PREF_FIELD(FlagD, uint8_t, encoderInstrumentUtilisateurNumerique, 1) \
  PREF_FIELD(FlagD, uint8_t, encoderExportOgg, 0) \
  PREF_FIELD(Flag, uint8_t, RaccourcisEtendus, 1) \
  PREF_FIELD(Flag, uint8_t, ClavierSensitif, 0) \
  PREF_FIELD(ShortL, int32_t, MidMapLoadAsk, 0) \
  PREF_FIELD(Flag, uint8_t, MidMapLoadUser, 0) \
  PREF_TEXT(MidMapLoadNom, 64) \
  PREF_FIELD(ShortL, int32_t, MidMapSavedAsk, 0) \
  PREF_FIELD(Flag, uint8_t, MidMapSaveUser, 0) \
  PREF_TEXT(MidMapSaveNom, 64) \
  PREF_SPECIAL(QuantificationGraveur) \
  PREF_FIELD(Short, int16_t, ScriptColorDefault, 254) \
  PREF_FIELD(Short, int16_t, ScriptColorComment, 229) \
  PREF_FIELD(Short, int16_t, ScriptColorString, 251) \
  PREF_FIELD(Short, int16_t, ScriptColorLua, 96) \
  PREF_FIELD(Short, int16_t, ScriptcolorGlobal, 239) \
  PREF_FIELD(Short, int16_t, ScriptColorMember, 235) \
  PREF_FIELD(Short, int16_t, ScriptColorMethod, 193) \
  PREF_FIELD(Short, int16_t, ScriptColorIllegal, 35) \
  PREF_FIELD(Short, int16_t, ScriptColorLocalVariable, 17) \
  PREF_FIELD(Short, int16_t, ScriptColorGlobalVariable, 95) \
  PREF_RGB(ScriptcouleurFondDocumentScript) \
  PREF_RGB(ScriptcouleurFondCurLigneScrip) \
  PREF_FIELD(Short, int16_t, ScriptfonteStdScript, 0) \
  PREF_FIELD(Short, int16_t, ScripttailleFontStdScript, 12) \
  PREF_RGB(ScriptcouleurFondScriptIC) \
  PREF_FIELD(Short, int16_t, ScriptfonteStdScriptIC, 0) \
  PREF_FIELD(Short, int16_t, ScripttailleFontStdScriptIC, 12) \
  PREF_FIELD(Short, int16_t, ScriptTailleFonteVXLogWindow, 10) \
  PREF_FIELD(Short, int16_t, ScriptFonteVXLogWindow, 4) \
  PREF_FIELD(Short, int16_t, ScriptTailleFonteVariableWindow, 10) \
  PREF_FIELD(Short, int16_t, ScriptFonteVariableWindow, 0) \
  PREF_FIELD(Flag, uint8_t, ScriptaccesControleAuxFichiers, 1) \
  PREF_FIELD(Flag, uint8_t, AutoCompletion, 1) \
  PREF_FIELD(Flag, uint8_t, AddToMenuStandards2, 1) \
  PREF_FIELD(Flag, uint8_t, NormaliseVolume, 1) \
  PREF_FIELD(Flag, uint8_t, TailleStricte, 0) \
  PREF_SPECIAL(TextStyleMail) \
  PREF_FIELD(Float3, int16_t, EpaisseurMinimaleLignesPrintHoriz, 2) \
  PREF_FIELD(Float3, int16_t, EpaisseurMinimaleLignesPrintVert, 2) \
  PREF_FIELD(ShortL, int32_t, SaveTexteCharSet, 4) \
  PREF_FIELD(FlagD, uint8_t, PageModeVertical, 0) \
  PREF_FIELD(FlagD, uint8_t, AjusteOrnementsSelonSensTige, 1) \
  PREF_FIELD(FlagD, uint8_t, AjusteEffetsDansAccord, 0) \
  PREF_FIELD(FlagD, uint8_t, AllEffectsOnRests, 0) \
  PREF_FIELD(Float, float, NiveauBrouillon, 0.6f) \
  PREF_TEXT(nomFonteMusicaleStandard, 255) \
  PREF_FIELD(Float, float, MouseCursorScale, 1.4f) \
  PREF_FIELD(Short, int16_t, LangageVC, 3) \
  PREF_FIELD(Flag, uint8_t, CheckUpdate2, 1) \
  PREF_FIELD(Short, int16_t, VorSynthAdjustAtLoad, 1) \
  PREF_FIELD(Long, int32_t, dureeAvantExportNumerique, 0) \
  PREF_FIELD(Long, int32_t, dureeApresExportNumerique, 0) \
  PREF_FIELD(Short, int16_t, nbMesuresMetronomeExportNumerique, 0) \
  PREF_SPECIAL(Marques) \
  PREF_FIELD(Flag, uint8_t, AllowMultiVoices, 1) \
  PREF_FIELD(Flag, uint8_t, AllowChords, 0) \
  PREF_FIELD(Flag, uint8_t, AllowStrangeChords, 1) \
  PREF_FIELD(Flag, uint8_t, AutoriserTuplets, 1) \
  PREF_FIELD(Flag, uint8_t, AutoriserDoigtes, 1) \
  PREF_FIELD(Flag, uint8_t, AutoriserChangementTonalite, 1) \
  PREF_FIELD(Flag, uint8_t, AutoriserModeSharedLyrics, 1) \
  PREF_FIELD(Flag, uint8_t, AutoriserDecalageVerticalClef, 0) \
  PREF_FIELD(Flag, uint8_t, autoriserLignesArrondies, 0) \
  PREF_FIELD(Flag, uint8_t, autoriserLigaturesFines, 0) \
  PREF_FIELD(Flag, uint8_t, autoriserAjustementRuptures, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserMultiSilence, 1) \
  PREF_FIELD(Flag, uint8_t, AutoriserLyrics, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserBarreMesureCourte, 0) \
  PREF_FIELD(Flag, uint8_t, autoriserAppogiatures, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserLignesAdditionnelles, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserTempi, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserNuances, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserNomsGroupes, 1) \
  PREF_FIELD(Flag, uint8_t, autoriserNotationModerne, 0) \
  PREF_FIELD(Flag, uint8_t, autoriserNotationAncienne, 0) \
  PREF_FIELD(Flag, uint8_t, autoriserBasseChiffree, 1) \
  PREF_FIELD(Short, int16_t, niveauSuiviPortee, 2) \
  PREF_FIELD(Flag, uint8_t, HauteDefinition, 0) \
  PREF_FIELD(Short, int16_t, VersionOstinelSave, 0) \
  PREF_FIELD(ShortL, int32_t, id3Data, 1) \
  PREF_TEXT(SoundFontFileName, 780) \
  PREF_TEXT(PathToFfmpeg, 780) \
  PREF_FIELD(Long, int32_t, SoundFontDelay, 0) \
  PREF_FIELD(Short, int16_t, DockButton, 6) /* catalogue position of icon 458 */ \
  PREF_FIELD(Dock1000, float, DockSaturation, 0.4f) \
  PREF_FIELD(Dock1000, float, DockGroupLightness, 0.5f) \
  PREF_FIELD(ShortL, int32_t, DockAnimKind, 2) \
  PREF_FIELD(Dock100, float, DockAnimOpacity, 0.4f) \
  PREF_FIELD(Dock1000, float, DockAnimSpeed, 1.0f) \
  PREF_FIELD(ShortL, int32_t, DockPosition, 0) \
  PREF_FIELD(ShortL, int32_t, DockHeight, 137) \
  PREF_FIELD(Byte, uint8_t, ShowChordsOnTab, 1) \
  PREF_FIELD(Flag, uint8_t, previentModulesExternesInconnus, 1) \
  PREF_FIELD(Flag, uint8_t, searchExternalModulesInSystem, 1) \
  PREF_SPECIAL(ModulesExternes) \
  PREF_SPECIAL(ModeSombre) \
  PREF_FIELD(Flag, uint8_t, ShowResultFile, 0) \
  PREF_SPECIAL(ModesUnites) \
  PREF_FIELD(Short, int16_t, nbDaysBeforeDeleteUnitsPreserve, 60) \
  PREF_FIELD(FlagD, uint8_t, UseSystemFileSelectors, 0) \
  PREF_FIELD(FlagD, uint8_t, FileSelectorComputeForeignIcons, 0) \
  PREF_FIELD(FlagD, uint8_t, FileSelectorComputeDuration, 1) \
  PREF_FIELD(FlagD, uint8_t, FileSelectorUsePreview, 1) \
  PREF_SPECIAL(NuancesPredefinies) \
  PREF_FIELD(Short, int16_t, FB_playMode, 1) \
  PREF_FIELD(Short, int16_t, FB_noHole, 1) \
  PREF_FIELD(Short, int16_t, FB_arpeggioSpeed, 20) \
  PREF_FIELD(Short, int16_t, FB_startDelay, 0)

// Sizes StylesPref, so valid style indices run from 0 to 16. A change here moves the fields
// declared after that array.
constexpr int16_t kNbStylesPref = 17;
// Sizes Marques, with indices 0 to 112. At 6 bytes a placement the whole table takes 113 * 6 = 678
// bytes.
constexpr int16_t kNbMarquesPref = 113;
// Sizes TablePredefNuances: 15 values of 16 bits, 30 bytes in all, with indices 0 to 14.
constexpr int16_t kNbNuancesPredefinies = 15;
// Sizes ExternalModuleSearchPath, a fixed number of slots stored inside the record itself, so a
// fifth path needs a larger constant and not an allocation.
constexpr int16_t kNbCheminsModulesExternes = 4;

// One mark's preferred placement.
struct PlacementMarque {
  // Bits add up, so a value is tested with a mask and not by equality: 32 and 128 together give
  // 160, which equals neither of them. All three give 224, which still fits the unsigned byte but
  // would turn negative in a signed one.
  uint8_t MarkOrigine;  // a combination of the bits 32, 64 and 128
  // With MarkOrigine it fills the first two bytes, which puts MarkX at offset 2, already aligned
  // for a 16-bit value. Taking out one of the two bytes would not shrink the struct, since the
  // compiler would pad the gap.
  uint8_t MarkStem;
  // Signed, as is MarkY, so a placement can go either way from its origin.
  int16_t MarkX;
  int16_t MarkY;
};
// Holds the struct to 1 + 1 + 2 + 2 bytes with no padding. A field added or widened stops the
// build here, before code that counts on 6 bytes per mark can step through the table wrongly.
static_assert(sizeof(PlacementMarque) == 6);

// One slot of the external module search path, with its text held in place. The fields add up to 2
// + 781 = 783 bytes, but the 16-bit member makes the compiler round the struct up to 784, so the
// four slots take 3136 bytes. Code that sums the field sizes and code that uses sizeof therefore
// disagree by one byte per slot.
struct CheminModuleExterne {
  int16_t actif;
  // Room for 780 bytes of path and a terminating zero. The size counts bytes, not letters, so a
  // path in a multi-byte encoding holds fewer characters than that.
  char chemin[781];
};

// The background picture kept in desktopbackground.dat.
struct FondBureau {
  // Zero is the state of a freshly zeroed record, so the absence of a picture needs no set-up. The
  // value says how to take the data beside it, so the two have to change together.
  int32_t kind;  // 0: no picture; 3 PNG data
  Handle donnees;  // tag 'T015'
  // Untyped, so this header, which every layer includes, needs no image type. The pointer says
  // nothing of what it points to: the owner has to cast it back before releasing it. Copying the
  // record copies the address alone, which leaves two records pointing at one picture.
  void* decode;    // the decoded picture, owned by the background drawing
};

// The record is generated from the list above: one row gives one member, in the order of the rows,
// and other code that expands the same list stays in step with it. To add a plain preference, add
// its row and the member follows. What the rows cannot describe (sub-records, arrays, values
// outside the list) is declared by hand after the expansion.
struct ReglagesGenerauxRecord {
// Uses the type and the key and drops the kind and the default. The row for LargeurCurseur becomes
// "int16_t LargeurCurseur;" and its 2 is not applied here: a record that has just been zeroed
// holds 0 in it until the preferences' defaults are set.
#define TESSARO_PREF_CHAMP(kind, type, key, value) type key;
// The size in the row is the whole array, terminating zero included: MidMapLoadNom, with 64, holds
// at most 63 bytes of text.
#define TESSARO_PREF_TEXTE(key, size) char key[size];
// A colour row carries a key and no default, so a default colour cannot come from the list and a
// zeroed record has zero in its components.
#define TESSARO_PREF_RGB(key) RGBColor key;
// Expands to nothing: a special row marks a place in the order of the block and declares no
// member. The row Marques, for example, has its storage in the array of that name further down. A
// new special row compiles without any storage, so its fields must be added by hand below.
#define TESSARO_PREF_RIEN(name)
  // The members follow the order of the rows but not their packed positions. Ten one-byte flags
  // come before ModeCopierColler, a 32-bit value that the compiler aligns to 4, so it lies at
  // offset 12 and not 10, after two bytes of padding. The struct's bytes are thus not the rows
  // laid end to end, and a transfer has to go field by field.
  TESSARO_PREFS_GENERALES(TESSARO_PREF_CHAMP, TESSARO_PREF_TEXTE, TESSARO_PREF_RGB, TESSARO_PREF_RIEN)
#undef TESSARO_PREF_CHAMP
#undef TESSARO_PREF_TEXTE
#undef TESSARO_PREF_RGB
#undef TESSARO_PREF_RIEN
  int16_t MidiExportCodePage;  // code page of subsystem 1; -1 auto
  // Separate from the export code page, so the two directions can differ. In a zeroed record both
  // fields hold 0, which is not the -1 that means automatic for the export, so that choice has to
  // be set explicitly.
  int16_t MidiImportCodePage;
  // The footer comes before the header, and both have the same type. Initialising them by position
  // in the wrong order would compile without a word, so set them by name.
  PageHeader piedDePageDefaut;
  PageHeader enTeteDePageDefaut;
  // Fixed slots told apart by index. Inserting a style in the middle would give the following ones
  // their neighbour's settings.
  StyleTexte StylesPref[kNbStylesPref];
  // The mail text style is kept as two plain numbers, this font and the size after it, and not as
  // a StyleTexte like the array above.
  int16_t TextStyleMailFont;
  int16_t TextStyleMailSize;
  // A placement holds no identifier of its mark: its index is the sole link to it. Reordering the
  // table, or shifting it by one, would hand each mark the placement of another.
  PlacementMarque Marques[kNbMarquesPref];
  // Each slot has its own flag beside its text, so a path can stay stored while its slot is
  // switched off.
  CheminModuleExterne ExternalModuleSearchPath[kNbCheminsModulesExternes];
  // The codes are not shared with the next field, though both run from 0 to 2: here 2 means
  // separate, there it means on close. Copying one into the other would compile and change the
  // meaning.
  int32_t ModeSaveUnitsPreserve;  // 0 no, 1 embedded, 2 separate
  int32_t ModeDeleteUnits;        // 0 no, 1 after, 2 on close
  // One 16-bit value per predefined dynamic, found by its index alone. The list has a special row
  // for them and so gives no defaults: a zeroed record has 0 in all fifteen.
  int16_t TablePredefNuances[kNbNuancesPredefinies];
  // No row of the list names this word, so code generated from the list passes it by. The four
  // other FB_ values have ordinary rows, with defaults, at the end of the list.
  int16_t FB_premierMot;  // the figured-bass sub-record's unsaved first word
  // It has no row in the list either, which keeps it out of whatever a writer generates from the
  // rows. Giving it one would also declare the member twice.
  uint8_t UseSystemDateRepresentation;  // read from older files, never written
  // Kept in a file of its own and so absent from the list. It puts a handle and a pointer in the
  // record, whose raw bytes therefore hold addresses that mean nothing in another run of the
  // program.
  FondBureau fond;
};

// The record in force.
ReglagesGenerauxRecord& ReglagesGeneraux();
