#include "engine/dialogs/editing/DialogueActionsMesure.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/shell/CommandesEdition.h"

#include <algorithm>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PaletteStyles.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PalettesNotes.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/PagesAide.h"
#include "engine/score/Partition.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Commandes.h"
#include "app/editing/CurseurClavier.h"
#include "app/editing/SaisieClavier.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/Evenements.h"
#include "app/shell/Menus.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Panneaux.h"
#include "app/editing/SaisieNotes.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/editing/Editing.h"
#include "engine/symbolchanges/ModificationSymboles.h"
#include "engine/measures/AjusteMesures.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/utils/EngineUtils.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/dialogs/links/EditeurLois.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/Panes.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/dialogs/editing/DialogueModification.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/PostProcess.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/dialogs/samples/CommandesMarqueurs.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/utils/BlocageMaj.h"
#include "script/MenusScripts.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// Viewing, zoom, play and window codes run on a protected document.
bool SansProtection(int32_t code) {
  // The stored-width codes (wider and narrower measures) change the document, so they are
  // checked too.
  return (code >= kEditWindowToBack && code <= kEditClose) || (code >= kEditCursorLeft && code <= kEditStartOfScore) ||
         code == kEditPlay || (code >= kEditFollowPlayback && code <= kEditZoomOut) || code == kEditPlayOrPause ||
         (code >= kEditPageUp && code <= kEditScreenRight) || code == kEditFitPageWidth || code == kEditFitWholePage;
}

int32_t DureeEvenement(PorteeHandle staff, int32_t n) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].duration;
}

PorteeHandle PorteeCourante(PartitionHandle score) {
  const int32_t f = (*score)->firstSelectedStaff;
  if (f < 0 || f >= (*score)->staffCount) return nullptr;
  return (*score)->staves[f];
}

// The nearest shown staff from f in direction d, or f.
int16_t PorteeMontreeVoisine(PartitionHandle score, int16_t f, int16_t d) {
  for (int32_t i = f + d; i >= 0 && i < (*score)->staffCount; i += d)
    if ((*(*score)->staves[i])->shown) return static_cast<int16_t>(i);
  return f;
}

// Every stored measure width scaled so that the narrowest grows or shrinks by 100.
void LargeursMesures(DocumentPartition* doc, int32_t delta) {
  const int32_t w = LargeurMesureMin(doc);
  if (w <= 0) return;
  int32_t target = w;
  if (delta > 0 && w < 10000) target = w + 100;
  if (delta < 0 && w > 110) target = w - 100;
  if (target == w) return;
  EchelonneLargeursMesures(doc, static_cast<int16_t>(target));
  RedessinePartition(doc, 15);
}

// The selection's edge one event on from `time`: back to the start of the event that starts
// before it, or on to the end of the event that holds it (or starts at it); a sixteenth where
// the staff has no such event.
int32_t BordSelectionVoisin(PartitionHandle score, int32_t time, int16_t direction) {
  constexpr int32_t kPas = 10080;
  PorteeHandle staff = PorteeCourante(score);
  const int32_t count = staff != nullptr ? (*staff)->eventCount : 0;
  if (direction < 0) {
    const int32_t e = count > 0 ? GetEvenementAtTemps2(staff, time) : -1;
    if (e >= 0 && e < count && GetDebutEvenement(staff, e) < time) return GetDebutEvenement(staff, e);
    return std::max(time - kPas, 0);
  }
  const int32_t e = count > 0 ? GetEvenementAtTemps2(staff, time + 1) : -1;
  if (e >= 0 && e < count) {
    const int32_t fin = GetDebutEvenement(staff, e) + DureeEvenement(staff, e);
    if (GetDebutEvenement(staff, e) <= time && fin > time) return fin;
  }
  return time + kPas;
}

int16_t CommandeCurseur(DocumentPartition* doc, int32_t code) {
  PartitionHandle score = doc->currentScore;
  // With Shift held the left and right arrows extend the selection by one event: its start
  // goes back to the start of the event before it, its end on to the end of the next.
  if ((code == kEditCursorLeft || code == kEditCursorRight) && IsShiftDownOrForced()) {
    const bool versFin = (code == kEditCursorRight) != IsMiroirActif(score);
    int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
    if (versFin) fin = BordSelectionVoisin(score, fin, 1);
    else debut = BordSelectionVoisin(score, debut, -1);
    SetScoreSelection(doc, (*score)->firstSelectedStaff, debut, fin, (*score)->lastSelectedStaff, 0);
    return 0;
  }
  int32_t k = (*score)->selectionStart;
  int16_t f = static_cast<int16_t>((*score)->firstSelectedStaff);
  switch (code) {
    case kEditCursorLeft: k = PositionCurseurVoisine(score, k, IsMiroirActif(score) ? 1 : -1); break;
    case kEditCursorRight: k = PositionCurseurVoisine(score, k, IsMiroirActif(score) ? -1 : 1); break;
    case kEditStaffAbove: f = PorteeMontreeVoisine(score, f, -1); break;
    case kEditStaffBelow: f = PorteeMontreeVoisine(score, f, 1); break;
    case kEditEndOfStaff:
      if (PorteeHandle staff = PorteeCourante(score); staff != nullptr && (*staff)->eventCount > 0) {
        const int32_t n = (*staff)->eventCount - 1;
        k = GetDebutEvenement(staff, n) + DureeEvenement(staff, n) + 1;
      }
      break;
    case kEditNextMeasure:
    case kEditPreviousMeasure: {
      const int32_t count = (*score)->measureCount;
      // The caret's bar is the one it is drawn in: two ticks before a bar line (where these
      // commands leave it) it stands at that bar's start; elsewhere, as one tick before a bar
      // line where the typed notes' advance leaves it, in the bar its tick lies in (the
      // measure lookup counts a tick before a bar line in the bar after it).
      int32_t m = GetMesureAtTemps(score, k + 2);
      if (GetTempsDebutMesure(score, m) - 2 != k) m = GetMesureAtTemps(score, std::max(k - 1, 0));
      if (code == kEditNextMeasure) ++m;
      else if (m > 0) --m;
      while (m > 0 && m < count - 1 && GetLargeurNotesMesure(score, m) == 0) m += code == kEditNextMeasure ? 1 : -1;
      k = GetTempsDebutMesure(score, m) - 2;
      break;
    }
    case kEditStartOfScore: k = 0; break;
    default: return 0;
  }
  SelectStaffRange(doc, std::max(k, 0), f, 1, 1);
  return 0;
}

// The window goes behind the others; the new front score window is activated.
void FenetreEnArriere(DocumentPartition* doc) {
  DialogPtr fenetre = FenetreDocument(doc);
  if (fenetre == nullptr) return;
  SendBehind(&fenetre->window, nullptr);
  MetAJourPalettes();
  WindowPtr devant = FrontNonFloatingWindow();
  if (EstFenetreDocumentPrincipal(devant)) SelectFenetreEtPalettes(devant);
  MetAJourMenus();
}

void Joue(DocumentPartition* doc) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  if (GetModeJoue() == 1 ||
      LanceLecture(doc, r.AutoKaraoke, r.DefileNote, r.SuiviAutomatique, r.nbMesuresMetronome, r.CouleurNoteJouee) == 0)
    StoppeLecture(1, 0);
}

// The score's zoom becomes the value (72 = 100 %), or the next preset step up or down.
void ZoomCommande(DocumentPartition* doc, int16_t zoom, int16_t pas) {
  PartitionHandle score = doc->currentScore;
  ComputeZoomSteps(score);
  if (pas != 0) zoom = NextZoomStep((*score)->resolutionH, pas > 0);
  SetViewZoom(score, static_cast<float>(zoom));
  ResetDocFlag(doc);
  AjusteDefilementPartition(doc);
  InvalideZonePartition(doc, 15);
}

// The zoom of that percentage (the score's zoom counts 72 for 100 %), around the centre of
// the score area.
void ZoomAuCentre(DocumentPartition* doc, int32_t pourcent) {
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  SetZoomAutourPoint(doc, static_cast<int16_t>((pourcent * 72 + 50) / 100), static_cast<int16_t>((zone.left + zone.right) / 2),
                     static_cast<int16_t>((zone.top + zone.bottom) / 2));
}

// The first selected measure, -1 when the score has none.
int16_t PremiereMesureSelectionnee(PartitionHandle score) {
  int16_t premiere = -1;
  GetMesuresSelection(score, &premiere, nullptr, 0);
  return premiere >= 0 && premiere < (*score)->measureCount ? premiere : -1;
}

// The transport's wind, forward or back, while the key that asked for it stays down, its
// position shown near the window's centre; the key's pending events are then dropped.
void JoueToucheTenue(DocumentPartition* doc, bool forward, uint16_t keyMessage) {
  DialogPtr fenetre = FenetreDocument(doc);
  if (fenetre == nullptr) return;
  const Rect& r = fenetre->window.port.portRect;
  Point centre{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2 - 80)};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&fenetre->window.port);
  LocalToGlobal(&centre);
  SetPort(saved);
  uint16_t touche = keyMessage;
  DefileLecture(
      doc, centre, forward, [](void* a) { return IsToucheToujoursEnfoncee(*static_cast<const uint16_t*>(a)); }, &touche);
  FlushEvents(1 << keyDown | 1 << keyUp | 1 << autoKey, 0);
}

// A row of the edit codes' table: the codes from `premier` to `dernier` and what they run on
// a document that has a score.
using ExecuteurCode = void (*)(DocumentPartition* doc, int32_t code);
struct LigneCode {
  int16_t premier, dernier;
  ExecuteurCode execute;
};
constexpr LigneCode Un(int16_t code, ExecuteurCode e) { return LigneCode{code, code, e}; }
constexpr LigneCode Plage(int16_t premier, int16_t dernier, ExecuteurCode e) { return LigneCode{premier, dernier, e}; }

void ModeInsertionMesure(DocumentPartition* doc, int32_t code) {
  if (const int16_t m = PremiereMesureSelectionnee(doc->currentScore); m >= 0) {
    if (code == kEditInsertMeasure) InsereMesureAvant(doc, m);
    else SupprimeMesure(doc, m);
  }
}

void SelectionneMesureCurseur(DocumentPartition* doc, int32_t) {
  PartitionHandle score = doc->currentScore;
  const int32_t f = (*score)->firstSelectedStaff;
  const int32_t m = GetMesureAtTemps(score, (*score)->selectionStart);
  SetScoreSelection(doc, f, GetTempsDebutMesure(score, m) - 2, GetTempsDebutMesure(score, m + 1) - 1, f, 0);
}

void BasculeClavierSensitif(DocumentPartition*, int32_t) {
  ReglagesGeneraux().ClavierSensitif = ReglagesGeneraux().ClavierSensitif != 0 ? 0 : 1;
  LibereTouchesTenues();
  WriteSetupTheme();
}

// The link tool of the objects palette on, or off when it is on.
void BasculeOutilLiaison(DocumentPartition*, int32_t) {
  if (GetChoixPaletteDivers() != 0) {
    AnnuleLiaisonEnCours();
    SetChoixPaletteDivers(0);
  } else {
    SetChoixPaletteDivers(1);
  }
  ActualiseModePaletteEdition();
}

// Dots of the duration palette: none, one, two, none again.
void PointeSuivante(DocumentPartition* doc, int32_t) {
  SetPointeEnVigueur((GetCodePointeCourant() + 1) % 3);
  if (GetCodePointeCourant() != 0) AfficheAideItem(GetCodePointeCourant() == 1 ? 137 : 138);
  RafraichitPaletteDuree();
  UpdateEditCursor(doc);
}

// Flat, sharp and natural for the next notes; the same key again takes it back.
void ChoisitAlteration(DocumentPartition*, int32_t code) {
  const uint8_t choix = code == kEditFlat ? 3 : code == kEditSharp ? 1 : 0;
  SetAlterationSaisie(GetAlterationSaisie() == choix ? 2 : choix);
  // The help line says the accidental is chosen for the next notes, as its button does.
  if (GetAlterationSaisie() == choix) AfficheAideItem(code == kEditFlat ? 132 : code == kEditSharp ? 131 : 133);
}

void DecaleOctave(DocumentPartition*, int32_t code) {
  int16_t& decalage = EtatSaisieCourant().decalageOctave;
  decalage = static_cast<int16_t>(code == kEditOctaveUp ? std::min(decalage + 1, 3) : std::max(decalage - 1, -3));
  RedisposeClavierVirtuel();
}

void DoubleOuMoitieDuree(DocumentPartition* doc, int32_t code) {
  const int64_t d = code == kEditDoubleDuration ? int64_t{GetDureeBrute()} * 2 : GetDureeBrute() / 2;
  if (d >= 2520 && d <= 645120) SetDureeCourante(static_cast<int32_t>(d));
  RafraichitPaletteDuree();
  UpdateEditCursor(doc);
}

void CaseTablature(DocumentPartition*, int32_t code) {
  if (code == kEditFretUp || code == kEditFretDown)
    SetPosCaseTablature(static_cast<int16_t>(GetPosCaseTablature() + (code == kEditFretUp ? 1 : -1)));
  else
    SetPosCaseTablature(static_cast<int16_t>(code - kEditFret0));
  RafraichitPaletteTablature();
}

// The note values from the whole note (161280 ticks) to the sixty-fourth.
void ValeurNote(DocumentPartition*, int32_t code) {
  SetDureeCourante(161280 >> (code - kEditWholeNote));
  RafraichitPaletteDuree();
}

// The tablature palette's harmonica (mode 1) and accordion (mode 2) settings.
void ReglageTablature(DocumentPartition* doc, int32_t code) {
  UpdateEditCursor(doc);
  const int16_t bend = GetBendTablature();
  const int16_t accordeon = GetValeurAccordeon();
  switch (code) {
    case kEditTablatureSharedOff: SetSensSouffleType2(0); break;
    case kEditTablatureSharedOn: SetSensSouffleType2(1); break;
    case kEditTablatureValue2Up: SetValeurAccordeon(static_cast<int16_t>(std::min(accordeon + 1, 3))); break;
    case kEditTablatureValue2Down: SetValeurAccordeon(static_cast<int16_t>(std::max(accordeon - 1, 0))); break;
    case kEditTablatureMode1On: SetSensSouffleType1(1); break;
    case kEditTablatureMode1Off: SetSensSouffleType1(0); break;
    case kEditTablatureValue1Up: SetBendTablature(bend <= 4 ? static_cast<int16_t>(bend + 1) : bend); break;
    case kEditTablatureValue1Down: SetBendTablature(bend > 0 ? static_cast<int16_t>(bend - 1) : bend); break;
    case kEditTablatureValue14: SetBendTablature14(); break;
    case kEditTablatureValue15: SetBendTablature15(); break;
    default: break;
  }
}

// Buttons 3 to 6 of the recording palette, as a click.
void BoutonEnregistre(DocumentPartition*, int32_t code) {
  ExecuteItemPalette(kPalEnregistre, static_cast<int16_t>(code - kEditRecorderButton3 + kPalEnregistreRecordAudio));
}

void OptionJoue(DocumentPartition* doc, int32_t code) {
  if (code == kEditPlaybackOption) {
    const int16_t mode = GetModeSelectionLecture(doc) != 0 ? 0 : 1;
    SetOptionLecture(doc->currentScore, mode);
    SetModeSelectionLecture(doc, mode);
  } else if (code == kEditPlaySwitch7) {
    SetBoucleLectureDocument(doc, GetBoucleLectureDocument(doc) != 0 ? 0 : 1);
  } else {
    SetMetronomeActif(doc, GetMetronomeActif(doc) != 0 ? 0 : 1);
  }
}

// A fingering-palette symbol chosen, or none when it is the one chosen.
void MarqueDoigte(DocumentPartition*, int32_t code) {
  const int16_t symbole = code == kEditMark94 ? 94 : code == kEditMark60 ? 60 : 59;
  MarqueRecord m{};
  SetSymboleDoigte(GetMarqueDoigte(&m) && m.Type == symbole ? int16_t{0} : symbole);
}

void ReinitialisePalettesNotes(DocumentPartition*, int32_t) {
  SetAlterationSaisie(2);
  SetPointeEnVigueur(0);
  SetTypePointeSilence(0);
  ResetMarqueDoigte();
  ResetMarqueMark2();
  ResetMarqueMark3();
  RafraichitPaletteDuree();
}

void CommandeStyle(DocumentPartition*, int32_t code) {
  if (code == kEditNewStyle) AjouteStyle();
  else if (code == kEditDeleteStyle) SupprimeStyle();
  else AppliqueStyleChoisi();
}

void AspectTige(DocumentPartition* doc, int32_t code) {
  if (code <= kEditStemType2) SetSensTigePalette(static_cast<int16_t>(code - kEditStemType0));
  else SetSensTetePalette(code == kEditInvertedHeadOn ? 1 : 0);
  UpdateUserPaletteItems(kPalAspect);
  UpdateEditCursor(doc);
}

// The head shape of codes -791 to -765 (-1: a code without one).
int16_t FormeDeCode(int32_t code) {
  static constexpr int16_t kFormes[27] = {0,  1,  2,  13, 4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                          -1, -1, -1, -1, -1, -1, -1, -1, 22, 23, 3,  25, 26};
  const int32_t i = code - kEditNoteShape1;
  return i >= 0 && i < 27 ? kFormes[i] : int16_t{-1};
}

void AspectForme(DocumentPartition* doc, int32_t code) {
  const int16_t forme = FormeDeCode(code);
  if (forme < 0) return;
  SetFormeCorpsPalette(forme);
  UpdateUserPaletteItems(kPalAspect);
  UpdateEditCursor(doc);
}

// Entry n of the short colour list.
void AspectCouleur(DocumentPartition* doc, int32_t code) {
  const int16_t n = static_cast<int16_t>(code - kEditNoteColour1);
  if (n >= NbCouleursListePalette() - 1) return;
  SetCouleurPalette(GetCouleurListePalette(n));
  UpdateUserPaletteItems(kPalAspect);
  UpdateEditCursor(doc);
}

// The ottava kind 22 chosen (a click on its button unless chosen), its palette shown.
void ChoisitOttava(DocumentPartition*, int32_t) {
  constexpr int16_t kItemOttava22 = 6;
  if (GetDynamiqueCourante() != 22) ExecuteItemPalette(kPalOttava, kItemOttava22);
  OuvrePaletteId(kPalOttava);
  SetModeEditionCourant(1);
}

// Clef, key or time signature insertion chosen (a click on its button unless chosen).
void ChoisitClef(DocumentPartition*, int32_t code) {
  const int16_t item = code == kEditClef2 ? 2 : code == kEditClef3 ? 3 : 4;
  const bool choisi = item == 2 ? GetInsertionCle() : item == 3 ? GetInsertionArmure() : GetInsertionChiffrage();
  if (!choisi) ExecuteItemPalette(kPalClef, item);
  OuvrePaletteId(kPalClef);
  SetModeEditionCourant(1);
}

constexpr LigneCode kLignesCodes[] = {
    Un(kEditTuplet, [](DocumentPartition*, int32_t) { BasculeTupletDuree(); }),
    Un(kEditNoteOrRest, [](DocumentPartition*, int32_t) { BasculeNoteSilence(); }),
    Plage(kEditTablatureSharedOff, kEditTablatureValue15, ReglageTablature),
    Plage(kEditRecorderButton3, kEditRecorderButton6, BoutonEnregistre),
    Plage(kEditPlaybackOption, kEditPlaySwitch8, OptionJoue),
    Plage(kEditMark94, kEditMark59, MarqueDoigte),
    Un(kEditResetNotePalettes, ReinitialisePalettesNotes),
    Un(kEditResetPalettes, [](DocumentPartition*, int32_t) { ReinitialisePalettes(); }),
    Plage(kEditNewStyle, kEditApplyStyle, CommandeStyle),
    Plage(kEditStemType0, kEditInvertedHeadOff, AspectTige),
    Un(kEditOttava, ChoisitOttava),
    Plage(kEditClef2, kEditClef3, ChoisitClef),
    Plage(kEditNoteShape1, kEditNoteShape27, AspectForme),
    Plage(kEditNoteColour1, kEditNoteColour19, AspectCouleur),
    Un(kEditMeasureDialog, [](DocumentPartition* d, int32_t) { DialogueTraitementMesures(d); }),
    Un(kEditDeleteMeasures, [](DocumentPartition* d, int32_t) { DialogueSupprimeMesures(d); }),
    Un(kEditFollowPlayback, [](DocumentPartition*, int32_t) { SuitPositionLecture(); }),
    Un(kEditSendReport, [](DocumentPartition*, int32_t) { EnvoieRapport(false, ""); }),
    Plage(kEditCursorLeft, kEditStartOfScore, [](DocumentPartition* d, int32_t c) { CommandeCurseur(d, c); }),
    Un(kEditWindowToBack, [](DocumentPartition* d, int32_t) { FenetreEnArriere(d); }),
    Un(kEditPlay, [](DocumentPartition* d, int32_t) { Joue(d); }),
    Un(kEditPlayOrPause, [](DocumentPartition* d, int32_t) { TogglePlayPause(d); }),
    Un(kEditZoom288, [](DocumentPartition* d, int32_t) { ZoomAuCentre(d, 288); }),
    Un(kEditZoom144, [](DocumentPartition* d, int32_t) { ZoomAuCentre(d, 144); }),
    Un(kEditZoom72, [](DocumentPartition* d, int32_t) { ZoomAuCentre(d, 72); }),
    Un(kEditZoom42, [](DocumentPartition* d, int32_t) { ZoomAuCentre(d, 42); }),
    Un(kEditZoomIn, [](DocumentPartition* d, int32_t) { ZoomCommande(d, 0, 1); }),
    Un(kEditZoomOut, [](DocumentPartition* d, int32_t) { ZoomCommande(d, 0, -1); }),
    Un(kEditGoToMeasure, [](DocumentPartition* d, int32_t) { AllerAMesure(d); }),
    Un(kEditAddMarker, [](DocumentPartition* d, int32_t) { AjouteMarqueurPisteNumerique(d); }),
    Un(kEditNextMarker, [](DocumentPartition* d, int32_t) { MarqueurSuivantPisteNumerique(d); }),
    Un(kEditClearMarkers, [](DocumentPartition* d, int32_t) { EffaceMarqueursPisteNumerique(d); }),
    // The record button with the recording palette's choices: starts, or stops the one that runs.
    Un(kEditRecord, [](DocumentPartition*, int32_t) { BasculeEnregistrement(); }),
    Plage(kEditInsertMeasure, kEditDeleteMeasure, ModeInsertionMesure),
    Plage(kEditFitPageWidth, kEditFitWholePage,
          [](DocumentPartition* d, int32_t c) {
            if (IsVueMode1(d->currentScore)) CommandeMenuZoom(d, c == kEditFitPageWidth ? 15 : 14);
          }),
    Plage(kEditPageUp, kEditPageDown, [](DocumentPartition* d, int32_t c) { DefilePageVerticale(d, c == kEditPageDown); }),
    Plage(kEditScreenLeft, kEditScreenRight,
          [](DocumentPartition* d, int32_t c) { DefilePageHorizontale(d, c == kEditScreenRight); }),
    Un(kEditNextPane, [](DocumentPartition* d, int32_t) { PanneauSuivant(d); }),
    Un(kEditSplitPane, [](DocumentPartition* d, int32_t) { DecoupePanneau(d); }),
    Un(kEditClosePane, [](DocumentPartition* d, int32_t) { FermePanneauCourant(d); }),
    Un(kEditStandardWindowSize, [](DocumentPartition* d, int32_t) { ZoomFenetreDocument(d, 8); }),
    Un(kEditUserWindowSize, [](DocumentPartition* d, int32_t) { ZoomFenetreDocument(d, 7); }),
    Un(kEditFitWindowToContent, [](DocumentPartition* d, int32_t) { AjusteFenetreAuContenu(d); }),
    Un(kEditSelectMeasure, SelectionneMesureCurseur),
    Un(kEditInsertMeasures, [](DocumentPartition* d, int32_t) { DialogueInsereMesures(d); }),
    Un(kEditMergeMeasures, [](DocumentPartition* d, int32_t) { DialogueFusionMesures(d); }),
    Plage(kEditWiderMeasures, kEditNarrowerMeasures,
          [](DocumentPartition* d, int32_t c) { LargeursMesures(d, c == kEditWiderMeasures ? 100 : -100); }),
    Un(kEditSensitiveKeyboard, BasculeClavierSensitif),
    Un(kEditMoveLeft, [](DocumentPartition* d, int32_t) { DeplaceObjetsSelection(d, -1, 0); }),
    Un(kEditMoveUp, [](DocumentPartition* d, int32_t) { DeplaceObjetsSelection(d, 0, -1); }),
    Un(kEditMoveRight, [](DocumentPartition* d, int32_t) { DeplaceObjetsSelection(d, 1, 0); }),
    Un(kEditMoveDown, [](DocumentPartition* d, int32_t) { DeplaceObjetsSelection(d, 0, 1); }),
    Un(kEditStaffRules,
       [](DocumentPartition* d, int32_t) {
         if (PorteeHandle staff = PorteeCourante(d->currentScore)) DialogueLoisPortee(d, staff);
       }),
    Un(kEditChangeSymbols, [](DocumentPartition* d, int32_t) { DialogueModificationSymboles(d); }),
    // Volume up and down, then the five post-processing switches.
    Plage(kEditVolumeUp, kEditPostProcessingSwitch5,
          [](DocumentPartition* d, int32_t c) { CommandeReglagePostTraitement(d, static_cast<int16_t>(c - kEditVolumeUp)); }),
    Un(kEditSelectStaff,
       [](DocumentPartition* d, int32_t) {
         const int16_t f = static_cast<int16_t>((*d->currentScore)->firstSelectedStaff);
         if (f >= 0) SelectionnePorteeEntiere(d->currentScore, f);
       }),
    Un(kEditVariousChoice, BasculeOutilLiaison),
    Un(kEditDots, PointeSuivante),
    Plage(kEditFlat, kEditNatural, ChoisitAlteration),
    Plage(kEditOctaveUp, kEditOctaveDown, DecaleOctave),
    Plage(kEditDoubleDuration, kEditHalveDuration, DoubleOuMoitieDuree),
    Plage(kEditFretUp, kEditFret9, CaseTablature),
    Plage(kEditWholeNote, kEditSixtyFourthNote, ValeurNote),
};

const LigneCode* LigneDeCode(int32_t code) {
  for (const LigneCode& l : kLignesCodes)
    if (code >= l.premier && code <= l.dernier) return &l;
  return nullptr;
}

// A code of the table runs its row; any other runs its menu command (nothing without one).
int16_t CommandeTable(DocumentPartition* doc, int32_t code) {
  if (const LigneCode* l = LigneDeCode(code)) l->execute(doc, code);
  else ExecuteCodeEdition(static_cast<int16_t>(code));
  return 0;
}

}  // namespace

namespace {
// Every part of the score, the measure table included.
constexpr uint32_t kAnnulMesures = static_cast<uint32_t>(-0x40009);

// The change as one undo step of the kind, inside deferred updates; the document recomputed,
// redrawn and activated.
template <class Change>
void ChangeMesures(DocumentPartition* doc, int16_t kind, int16_t measure, Change change) {
  PartitionHandle score = doc->currentScore;
  const bool etape = RememberUndoStep(doc, kAnnulMesures, kind, 1);
  // Nothing before the measure changes.
  const RafraichissementsLimites limites(score);
  const CalculsEnAttente attente = CalculsAvantEdition(score);
  const int32_t depuis = GetTempsDebutMesure(score, measure) - 2;
  DebutBlocageMaj(score);
  change(score);
  LimiteCalculsDepuis(score, attente, depuis);
  if (etape) LimiteDerniereEtape(doc, depuis);
  RecalculeDocument(doc);
  FinBlocageMaj(score);
  ActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 15);
}
}  // namespace

void InsereMesureAvant(DocumentPartition* doc, int16_t measure) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  ChangeMesures(doc, 29, measure, [measure](PartitionHandle score) {
    InsereMesures(score, measure, 1, false, nullptr, true, true, InsertionTout, true);
  });
}

void SupprimeMesure(DocumentPartition* doc, int16_t measure) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  ChangeMesures(doc, 28, measure, [measure](PartitionHandle score) {
    SupprimeMesures(score, measure, 1, true, true, SuppressionTout, true);
  });
}

void SuitPositionLecture() {
  DocumentPartition* doc = GetPartitionCourante();
  if (doc == nullptr || !IsPartitionJouee() || doc->currentScore == nullptr) return;
  if (DialogPtr fenetre = FenetreDocument(doc)) SelectFenetreEtPalettes(&fenetre->window);
  const int32_t t = GetPositionLecture();
  if (IsVueMode1(doc->currentScore)) SuitLecturePage(doc, t);
  else DefileParSauts(doc, t);
}

int32_t PositionCurseurVoisine(PartitionHandle score, int32_t time, int16_t direction) {
  const int32_t step = direction * 10080;
  PorteeHandle staff = PorteeCourante(score);
  if (staff == nullptr) return time + step;
  const int32_t e = GetEvenementAtTemps(staff, time);
  if (e < 0 || e >= (*staff)->eventCount) return time + step;
  const int32_t s = GetDebutEvenement(staff, e);
  if (time > s) return time + step;
  if (time == s && direction > 0) return time + DureeEvenement(staff, e) / 2;
  const int32_t avant = GetEvenementAtTemps2(staff, time - 1);
  if (avant < 0 || avant >= (*staff)->eventCount) return time + step;
  if (time == s) return time - DureeEvenement(staff, avant) / 2;
  return direction > 0 ? s : GetDebutEvenement(staff, avant);
}

namespace {

// The edit mode a row selects (the edit-mode codes 1, 4, 2, 5, 11 and 3 give those modes); 0
// for other rows.
int16_t ModeEditionCommande(int32_t code) {
  switch (code) {
    case kEditEditMode1: return 1;
    case kEditEditMode4: return 4;
    case kEditEditMode2: return 2;
    case kEditEditMode5: return 5;
    case kEditEditMode11: return 11;
    case kEditEditMode3: return 3;
    default: return 0;
  }
}

}  // namespace

// Least form: the rows whose operations are missing do nothing after the protection check: the
//   score's measure marks (-812, -811: no record holds them).
int16_t ExecuteCommandeEdition(DocumentPartition* doc, int32_t code, const char* data, bool autoRepeat,
                               uint16_t keyMessage) {
  EtatSaisieNotes& s = SaisieNotes();
  int16_t result = 0;
  // Commands go to the window's active pane.
  doc = GetDocumentRacine(doc);
  if (code >= kCodePremiereNote) {
    // With a rest chosen in its palette, a note key enters that rest. A key of the computer
    // keyboard names a letter; a MIDI note or a call without a key, a pitch.
    const bool lettre = keyMessage != 0 && !IsSelectionSilenceActive();
    const int16_t pitch = IsSelectionSilenceActive()
                              ? int16_t{-1}
                              : HauteurToucheTapee(static_cast<int16_t>(code + 12 * EtatSaisieCourant().decalageOctave),
                                                   GetAlterationSaisie());
    const bool listen = pitch >= 0 && ReglagesGeneraux().EchoNotePosee != 0;
    result = lettre ? InsereLettreClavier(doc, static_cast<int16_t>(code), listen, autoRepeat)
                    : InsereNoteClavier(doc, pitch, 64, listen, autoRepeat);
    if (result != 0) s.derniereSaisie = HeureSaisie();
  } else if (code == kEditRecorderButton2) {
    ExecuteItemPalette(kPalEnregistre, kPalEnregistreMIDIInputOnOrOff);
  } else if (code == kEditDocumentation) {
    OuvreIndexAide();
  } else if (code == kEditNew || code == kEditOpen) {
    ExecuteCodeEdition(static_cast<int16_t>(code));
  } else if (code >= kCodePremierScript && code <= kCodeDernierScript) {
    if (data != nullptr) LanceScriptCatalogue(data);
  } else {
    if (doc == nullptr || doc->currentScore == nullptr) return 0;
    if (!SansProtection(code) && IsEditionProtegee(doc, true)) return 0;
    UpdateEditCursor(doc);
    if (code == kEditRest) {
      result = InsereNoteClavier(doc, -1, 64, false, autoRepeat);
      if (result != 0) s.derniereSaisie = HeureSaisie();
    } else if ((code >= kEditCaretUp && code <= kEditStaffSettingsAtTheCaret) ||
               code == kEditPropertiesOfTheSymbolAtTheCaret) {
      result = ExecuteCommandeCurseur(doc->currentScore, code, data) ? 1 : 0;
    } else if (code == kEditPlayForwardWhileHeld || code == kEditPlayBackwardWhileHeld) {
      JoueToucheTenue(doc, code == kEditPlayForwardWhileHeld, keyMessage);
    } else if (const int16_t mode = ModeEditionCommande(code); mode > 0) {
      SetModeEditionCourant(mode);
      result = 1;
    } else if (code >= kEditClear) {
      result = CommandeTable(doc, code);
    }
  }
  if (DocumentDevant() == nullptr) return 0;
  UpdateCurseurSouris(0);
  return result;
}

bool CodeEditionAUneLigne(int16_t code) {
  if (code == kEditRest || code == kEditPropertiesOfTheSymbolAtTheCaret) return true;
  if (code >= kEditCaretUp && code <= kEditStaffSettingsAtTheCaret) return true;
  if (ModeEditionCommande(code) > 0 || LigneDeCode(code) != nullptr) return true;
  int16_t menuId = 0, item = 0;
  return CommandeDeCodeEdition(code, &menuId, &item);
}
