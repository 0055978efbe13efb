// The catalogue of the commands a shortcut can be given: section titles, editing commands,
// drum symbols and colours in listing order, their names and how a name is drawn.
#include <cstdio>
#include <cstring>

#include "app/prefs/RaccourcisClavier.h"
#include "engine/chords/Chords.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/TetesSilences.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/strings/StringLists.h"
#include "workspace/Workspace.h"

namespace {

// Lists the command codes in display order with section titles mixed in, turns a code into a name,
// and draws that name in a list cell. The range a code falls in decides its kind. Names that are
// not plain text travel as short marks: "@" opens a title, "%F" and a letter stand for a drum
// symbol, and "%C" and a letter for a colour. NomCommandeTouche writes these marks and
// DessineNomCommande reads the last two back, so both must agree on the letters.
constexpr int16_t kListeTitres = 1058;
constexpr int16_t kListeNomsAffiches = 1038;

// Title n of list 1058 as a code.
constexpr int16_t T(int16_t n) { return static_cast<int16_t>(n - 745); }

// Every command code of -1000 to -792 but the rest (-933, listed after the notes) and -887
// (no command), under the titles of list 1058; the drum symbols and the colours after the
// commands of title 20.
constexpr int16_t kCommandes[] = {
    T(1), kEditNew, kEditOpen, kEditClose, kEditSave, kEditPrint, kEditPageSetup, kEditApplyToWholeScore,
    kEditDocumentation, kEditSendReport,
    T(2), kEditWindowToBack, kEditStandardWindowSize, kEditUserWindowSize, kEditFitWindowToContent,
    kEditPalettes, kEditWindowsItem4, kEditWindowsItem5, kEditWindowsItem7, kEditWindowsItem8,
    kEditWindowsItem9, kEditLinkedScrolling,
    T(21), kEditNextPane, kEditSplitPane, kEditClosePane,
    T(3), kEditUndo, kEditCut, kEditCopy, kEditPaste, kEditPasteAdd, kEditClear, kEditUnused831, kEditColouring,
    kEditChangeSymbols, kEditMoveLeft, kEditMoveUp, kEditMoveRight, kEditMoveDown,
    T(4), kEditCursorLeft, kEditCursorRight, kEditStaffAbove, kEditStaffBelow, kEditNextMeasure,
    kEditPreviousMeasure, kEditEndOfStaff, kEditStartOfScore, kEditSelectMeasure, kEditSelectStaff,
    kEditGoToMeasure, kEditNextMeasureMark, kEditPreviousMeasureMark,
    kEditCaretUp, kEditCaretDown, kEditInsertANoteAtTheCaret, kEditAddANoteToTheChordAtTheCaret,
    kEditInsertARestAtTheCaret, kEditDeleteTheNoteAtTheCaret, kEditDeleteTheChordAtTheCaret,
    kEditExtendTheSelectionBack, kEditExtendTheSelectionForward, kEditStaffSettingsAtTheCaret,
    kEditPropertiesOfTheSymbolAtTheCaret,
    T(5), kEditWholeNote, kEditHalfNote, kEditQuarterNote, kEditEighthNote, kEditSixteenthNote,
    kEditThirtySecondNote, kEditSixtyFourthNote, kEditDots, kEditTuplet, kEditDoubleDuration,
    kEditHalveDuration, kEditNoteOrRest,
    T(6), kEditFlat, kEditSharp, kEditNatural,
    T(7), kEditOctaveUp, kEditOctaveDown,
    T(16), kEditFretUp, kEditFretDown, kEditFret0, kEditFret1, kEditFret2, kEditFret3, kEditFret4, kEditFret5,
    kEditFret6, kEditFret7, kEditFret8, kEditFret9,
    kEditTablatureSharedOff, kEditTablatureSharedOn, kEditTablatureValue2Up, kEditTablatureValue2Down,
    kEditTablatureMode1On, kEditTablatureMode1Off, kEditTablatureValue1Up, kEditTablatureValue1Down,
    kEditTablatureValue14, kEditTablatureValue15,
    T(8), kEditPlay, kEditPlayOrPause, kEditFollowPlayback, kEditRecord, kEditRecorderButton2,
    kEditRecorderButton3, kEditRecorderButton4, kEditRecorderButton5, kEditRecorderButton6, kEditPlaybackOption,
    kEditPlaySwitch7, kEditPlaySwitch8, kEditPlayForwardWhileHeld, kEditPlayBackwardWhileHeld, kEditVolumeUp,
    kEditVolumeDown,
    T(9), kEditZoom288, kEditZoom144, kEditZoom72, kEditZoom42, kEditZoomIn, kEditZoomOut, kEditFitPageWidth,
    kEditFitWholePage, kEditPageUp, kEditPageDown, kEditScreenLeft, kEditScreenRight, kEditWiderMeasures,
    kEditNarrowerMeasures,
    T(10), kEditEditMode1, kEditEditMode2, kEditEditMode3, kEditEditMode4, kEditEditMode5, kEditEditMode11,
    T(20), kEditStemType0, kEditStemType1, kEditStemType2, kEditInvertedHeadOn, kEditInvertedHeadOff,
    kEditNoteShape1, kEditNoteShape2, kEditNoteShape3, kEditNoteShape4, kEditNoteShape5, kEditNoteShape6,
    kEditNoteShape7, kEditNoteShape8, kEditNoteShape9, kEditNoteShape10, kEditNoteShape11, kEditNoteShape12,
    kEditNoteShape13, kEditNoteShape14,
    kEditNoteShape23, kEditNoteShape24, kEditNoteShape25, kEditNoteShape26, kEditNoteShape27,
    kEditNoteColour1, kEditNoteColour2, kEditNoteColour3, kEditNoteColour4, kEditNoteColour5, kEditNoteColour6,
    kEditNoteColour7, kEditNoteColour8, kEditNoteColour9, kEditNoteColour10, kEditNoteColour11,
    kEditNoteColour12, kEditNoteColour13, kEditNoteColour14, kEditNoteColour15, kEditNoteColour16,
    kEditNoteColour17, kEditNoteColour18, kEditNoteColour19,
    T(18), kEditResetNotePalettes, kEditResetPalettes, kEditMark94, kEditMark60, kEditMark59,
    kEditVariousChoice, kEditOttava, kEditClef2, kEditClef3, kEditClef4, kEditNewStyle, kEditDeleteStyle,
    kEditApplyStyle, kEditSensitiveKeyboard,
    T(11), kEditInsertMeasure, kEditDeleteMeasure, kEditInsertMeasures, kEditDeleteMeasures, kEditMergeMeasures,
    kEditMeasureDialog,
    T(17), kEditAddMarker, kEditNextMarker, kEditClearMarkers, kEditExportAudioSelection, kEditImportAudioFile,
    T(13), kEditShiftUp, kEditShiftDown, kEditShiftUp2, kEditShiftDown2, kEditOctaveShiftUp,
    kEditOctaveShiftDown, kEditTransposeUp, kEditTransposeDown, kEditChord, kEditNotesItem1, kEditNotesItem2,
    kEditNotesItem3, kEditNotesItem4, kEditNotesItem5, kEditNotesToRests, kEditNotesItem10,
    kEditAutomaticBeaming,
    kEditStemsType2, kEditStemsType1, kEditSymbolsItem8, kEditSymbolsItem9, kEditMeasuresItem2,
    kEditMeasuresItem3, kEditMeasuresItem4, kEditAudioItem1, kEditAudioItem2,
    T(15), kEditPostProcessingSwitch1, kEditPostProcessingSwitch2, kEditPostProcessingSwitch3,
    kEditPostProcessingSwitch4, kEditPostProcessingSwitch5,
    T(12), kEditStaffItem1, kEditDisplayItem1, kEditViewItem7, kEditViewItem9, kEditGroupStaves,
    kEditGroupsItem2, kEditGroupsItem5, kEditStaffRules, kEditMenu162Item1, kEditMenu162Item2,
    kEditMenu153Item8,
};
constexpr int16_t kNbCommandes = static_cast<int16_t>(sizeof kCommandes / sizeof kCommandes[0]);
// Stops the build when an entry is added or lost without this number being changed. The section
// titles are counted too.
static_assert(kNbCommandes == 264);

// The codes T() makes for titles 1 to 21: 1 - 745 = -744 and 21 - 745 = -724. A title numbered
// above 21 needs a wider range here.
constexpr int32_t kTitreMin = -744, kTitreMax = -724;
// The drum, colour and title ranges follow each other without a gap or overlap but for -745, which
// is an ordinary command.
constexpr int32_t kBatterieMin = -791, kBatterieMax = -765;
constexpr int32_t kCouleurMin = -764, kCouleurMax = -746;

// The drum-symbol letter of a code, 0 when the code has none (the letters O to V are unused).
char LettreBatterie(int32_t code) {
  if (code < kBatterieMin || code > kBatterieMax) return 0;
  // Maps the range onto characters from 'A': -791 gives 65, 'A', and -778 gives 'N'.
  const char c = static_cast<char>(code + 856);
  // Codes -777 to -770 would give O to V and are refused. The last code, -765, gives 91, the
  // character after 'Z', which still works because the drawing only subtracts 'A' from it.
  return (c <= 'N' || c >= 'W') ? c : 0;
}

// Several shortcuts can name the same command; the first in table order is the one shown. Null
// means the command has no key.
const ToucheClavier* PremiereEntree(int32_t command) {
  for (int16_t i = 0; i < NbRaccourcis(); ++i)
    if (GetRaccourci(i)->commande == command) return GetRaccourci(i);
  return nullptr;
}

}  // namespace

const int16_t* ListeCommandesRaccourcis(int16_t* count) {
  if (count != nullptr) *count = kNbCommandes;
  // The table is static: callers read it in place and must not free it.
  return kCommandes;
}

// Both buffers must be valid, and name needs 256 bytes. The key text is looked up apart from the
// name, so a command without a name can still show its key.
void NomCommandeTouche(int32_t command, char* name, char* keyText) {
  // Cleared first, so a code that no branch below recognises gives empty strings and not old
  // contents.
  name[0] = keyText[0] = 0;
  char item[kTailleTamponChaine] = "";
  if (command >= kTitreMin && command <= kTitreMax) {
    const char* titre = GetChaineListe(kListeTitres, static_cast<int16_t>(command + 745));
    // The mark, up to 254 bytes of title and the closing zero fill the 256 bytes exactly.
    if (titre[0] != 0) std::snprintf(name, 256, "@%.254s", titre);
    // Titles leave here, before the shortcut lookup, so their key text stays empty.
    return;
  }
  if (command >= 0 && command <= 127) {
    NomDeNoteUTF8(static_cast<int16_t>(command), 2, -2, name);
  } else if (const char lettre = LettreBatterie(command); lettre != 0) {
    // Code -791 becomes "%FA".
    std::snprintf(name, 256, "%%F%c", lettre);
  } else if (command >= kCouleurMin && command <= kCouleurMax) {
    // The 19 colours become 'A' to 'S': -764 + 829 = 65 and -746 + 829 = 83.
    std::snprintf(name, 256, "%%C%c", static_cast<char>(command + 829));
  } else if (command > -2000 && command < 0 && (command < kBatterieMin || command > kCouleurMax)) {
    // The name list is indexed in two runs: -1000 gives 1 and -792 gives 209, then -745 gives 211.
    // Codes of the unused drum letters fail the test above and keep an empty name.
    const int16_t index = static_cast<int16_t>(command < -745 ? command + 1001 : command + 956);
    // The displayed names come first. When the entry is missing or empty, the general command
    // names are tried with the same index, but only for codes from -1000 to -745.
    if (GetIndStringUTF8(item, kListeNomsAffiches, index) && item[0] != 0)
      std::snprintf(name, 256, "%.255s", item);
    else if (command >= -1000 && command <= -745 && GetIndStringUTF8(item, kListeNomsCommandes, index) && item[0] != 0)
      std::snprintf(name, 256, "%.255s", item);
  }
  if (const ToucheClavier* t = PremiereEntree(command)) TexteToucheRaccourci(*t, keyText);
}

// The indent moves plain text only; symbols and colour boxes sit at fixed offsets from the cell's
// left edge.
void DessineNomCommande(const char* name, const Rect* cell, int16_t indent) {
  if (name == nullptr || cell == nullptr) return;
  // The tests run left to right and stop at the first mismatch, so a shorter name is not read past
  // its end. Requiring at least 'A' also keeps the subtraction below from going negative.
  if (name[0] == '%' && name[1] == 'F' && name[2] >= 'A') {
    // The drum symbol as a quarter note, 40 pixels in and 8 above the cell's bottom.
    RGBColor avant{};
    // The pen colour belongs to whoever is drawing the list, so it is saved here and put back
    // before returning.
    GetForeColor(&avant);
    ForeColor(33);
    // The zoom is shared by the rest of the program. It is set to 72 so that the symbol has the
    // same size at any score zoom, and must be restored on the way out.
    const int16_t zoom = GetZoomResolution();
    SetZoomResolution(72);
    PoliceSymboles(nullptr, 72);
    // The letter becomes an index from 0 again: 'A' is 0 and 'W' is 22.
    DessineSymbolePercussion(nullptr, static_cast<uint8_t>(name[2] - 'A'), 40320, false, 100,
                             static_cast<int16_t>(cell->left + 40), static_cast<int16_t>(cell->bottom - 8));
    SetZoomResolution(zoom);
    RGBForeColor(&avant);
    return;
  }
  if (name[0] == '%' && name[1] == 'C' && name[2] >= 'A') {
    // A framed box of the colour, from 16 to 40 pixels in.
    const int16_t i = static_cast<int16_t>(name[2] - 'A');
    Rect r{static_cast<int16_t>(cell->top + 2), static_cast<int16_t>(cell->left + 16), static_cast<int16_t>(cell->bottom - 2),
           static_cast<int16_t>(cell->left + 40)};
    RGBColor avant{};
    GetForeColor(&avant);
    // Colours are numbered from 0 here, so "%CA" takes the palette list's entry 0.
    PaletteForeColor(GetCouleurListePalette(i));
    PaintRect(&r);
    // The frame goes on after the fill, in its own colour, so that a pale box still has a visible
    // edge.
    ForeColor(33);
    FrameRect(&r);
    RGBForeColor(&avant);
    return;
  }
  // Works on a copy, as the caller's cell is const. Only the left edge moves, so the text is still
  // cut at the cell's right edge.
  Rect r = *cell;
  r.left = static_cast<int16_t>(r.left + indent);
  DessineTexteCoupe(name, &r);
}
