#include "engine/editing/dialogs/DialogueActionsMesure.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/shell/CommandesEdition.h"

#include <algorithm>

#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Commandes.h"
#include "app/editing/CurseurClavier.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/Evenements.h"
#include "app/shell/Menus.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/HistoriqueAnnulation.h"
#include "app/shell/Panneaux.h"
#include "app/editing/SaisieNotes.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/devices/Devices.h"
#include "engine/drawing/Drawing.h"
#include "engine/editing/Editing.h"
#include "engine/editing/symbols/ModificationSymboles.h"
#include "engine/editing/measures/InsertionMesures.h"
#include "engine/hooks/Hooks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/files/ScoreFiles.h"
#include "engine/layout/Layout.h"
#include "engine/links/ScoreLinks.h"
#include "engine/links/dialogs/EditeurLois.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/Prefs.h"
#include "engine/samples/Samples.h"
#include "engine/samples/edition/EditionEchantillons.h"
#include "engine/score/Score.h"
#include "engine/selection/Selection.h"
#include "script/MenusScripts.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Viewing, zoom, play and window codes run on a protected document.
bool SansProtection(int32_t code) {
  // The stored-width codes -921 and -920 change the document, so they are checked too.
  return (code >= -999 && code <= -993) || (code >= -973 && code <= -966) || code == -934 ||
         (code >= -932 && code <= -926) || code == -906 || (code >= -877 && code <= -874) || code == -870 ||
         code == -869;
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
  if ((code == -973 || code == -972) && IsShiftDownOrForced()) {
    const bool versFin = (code == -972) != IsMiroirActif(score);
    int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
    if (versFin) fin = BordSelectionVoisin(score, fin, 1);
    else debut = BordSelectionVoisin(score, debut, -1);
    SetScoreSelection(doc, (*score)->firstSelectedStaff, debut, fin, (*score)->lastSelectedStaff, 0);
    return 0;
  }
  int32_t k = (*score)->selectionStart;
  int16_t f = static_cast<int16_t>((*score)->firstSelectedStaff);
  switch (code) {
    case -973: k = PositionCurseurVoisine(score, k, IsMiroirActif(score) ? 1 : -1); break;
    case -972: k = PositionCurseurVoisine(score, k, IsMiroirActif(score) ? -1 : 1); break;
    case -971: f = PorteeMontreeVoisine(score, f, -1); break;
    case -970: f = PorteeMontreeVoisine(score, f, 1); break;
    case -967:
      if (PorteeHandle staff = PorteeCourante(score); staff != nullptr && (*staff)->eventCount > 0) {
        const int32_t n = (*staff)->eventCount - 1;
        k = GetDebutEvenement(staff, n) + DureeEvenement(staff, n) + 1;
      }
      break;
    case -969:
    case -968: {
      const int32_t count = (*score)->measureCount;
      // The caret's bar is the one it is drawn in: two ticks before a bar line (where these
      // commands leave it) it stands at that bar's start; elsewhere, as one tick before a bar
      // line where the typed notes' advance leaves it, in the bar its tick lies in (the
      // measure lookup counts a tick before a bar line in the bar after it).
      int32_t m = GetMesureAtTemps(score, k + 2);
      if (GetTempsDebutMesure(score, m) - 2 != k) m = GetMesureAtTemps(score, std::max(k - 1, 0));
      if (code == -969) ++m;
      else if (m > 0) --m;
      while (m > 0 && m < count - 1 && GetLargeurNotesMesure(score, m) == 0) m += code == -969 ? 1 : -1;
      k = GetTempsDebutMesure(score, m) - 2;
      break;
    }
    case -966: k = 0; break;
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

int16_t CommandeTable(DocumentPartition* doc, int32_t code) {
  EtatSaisieNotes& s = SaisieNotes();
  PartitionHandle score = doc->currentScore;
  if (code <= -966 && code >= -973) return CommandeCurseur(doc, code);
  switch (code) {
    case -999: FenetreEnArriere(doc); return 0;
    case -934: Joue(doc); return 0;
    case -906: TogglePlayPause(doc); return 0;
    case -931: ZoomAuCentre(doc, 288); return 0;
    case -930: ZoomAuCentre(doc, 144); return 0;
    case -929: ZoomAuCentre(doc, 72); return 0;
    case -928: ZoomAuCentre(doc, 42); return 0;
    case -927: ZoomCommande(doc, 0, 1); return 0;
    case -926: ZoomCommande(doc, 0, -1); return 0;
    case -918: AllerAMesure(doc); return 0;
    case -911: AjouteMarqueurPisteNumerique(doc); return 0;
    case -910: MarqueurSuivantPisteNumerique(doc); return 0;
    case -909: EffaceMarqueursPisteNumerique(doc); return 0;
    case -912:
      // The record button with the recording palette's choices: starts, or stops the one that runs.
      BasculeEnregistrement();
      return 0;
    case -914:
    case -913:
      if (const int16_t m = PremiereMesureSelectionnee(score); m >= 0) {
        if (code == -914) InsereMesureAvant(doc, m);
        else SupprimeMesure(doc, m);
      }
      return 0;
    case -870:
    case -869:
      if (IsVueMode1(score)) CommandeMenuZoom(doc, code == -870 ? 15 : 14);
      return 0;
    case -877:
    case -876: DefilePageVerticale(doc, code == -876); return 0;
    case -875:
    case -874: DefilePageHorizontale(doc, code == -874); return 0;
    case -868: PanneauSuivant(doc); return 0;
    case -867: DecoupePanneau(doc); return 0;
    case -866: FermePanneauCourant(doc); return 0;
    case -998: ZoomFenetreDocument(doc, 8); return 0;
    case -997: ZoomFenetreDocument(doc, 7); return 0;
    case -996: AjusteFenetreAuContenu(doc); return 0;
    case -965: {
      const int32_t f = (*score)->firstSelectedStaff;
      const int32_t m = GetMesureAtTemps(score, (*score)->selectionStart);
      SetScoreSelection(doc, f, GetTempsDebutMesure(score, m) - 2, GetTempsDebutMesure(score, m + 1) - 1, f, 0);
      return 0;
    }
    case -850: DialogueInsereMesures(doc); return 0;
    case -810: DialogueFusionMesures(doc); return 0;
    case -921:
    case -920: LargeursMesures(doc, code == -921 ? 100 : -100); return 0;
    case -840:
      ReglagesGeneraux().ClavierSensitif = ReglagesGeneraux().ClavierSensitif != 0 ? 0 : 1;
      LibereTouchesTenues();
      WriteSetupTheme();
      return 0;
    case -823: DeplaceObjetsSelection(doc, -1, 0); return 0;
    case -822: DeplaceObjetsSelection(doc, 0, -1); return 0;
    case -821: DeplaceObjetsSelection(doc, 1, 0); return 0;
    case -820: DeplaceObjetsSelection(doc, 0, 1); return 0;
    case -800:
      if (PorteeHandle staff = PorteeCourante(score)) DialogueLoisPortee(doc, staff);
      return 0;
    case -792: DialogueModificationSymboles(doc); return 0;
    case -808:
    case -807:
    case -806:
    case -805:
    case -804:
    case -803:
    case -802:
      // Volume up and down, then the five post-processing switches.
      CommandeReglagePostTraitement(doc, static_cast<int16_t>(code + 808));
      return 0;
    case -964: {
      const int16_t f = static_cast<int16_t>((*doc->currentScore)->firstSelectedStaff);
      if (f >= 0) SelectionnePorteeEntiere(doc->currentScore, f);
      return 0;
    }
    case -819:
      // The link tool of the objects palette on, or off when it is on.
      if (GetChoixPaletteDivers() != 0) {
        AnnuleLiaisonEnCours();
        SetChoixPaletteDivers(0);
      } else {
        SetChoixPaletteDivers(1);
      }
      ActualiseModePaletteEdition();
      return 0;
    case -961:
      // Dots of the duration palette: none, one, two, none again.
      SetPointeEnVigueur((GetCodePointeCourant() + 1) % 3);
      if (GetCodePointeCourant() != 0) AfficheAideItem(GetCodePointeCourant() == 1 ? 137 : 138);
      RafraichitPaletteDuree();
      UpdateEditCursor(doc);
      return 0;
    case -950:
    case -949:
    case -948: {
      // Flat, sharp and natural for the next notes; the same key again takes it back.
      const uint8_t choix = code == -950 ? 3 : code == -949 ? 1 : 0;
      SetAlterationSaisie(GetAlterationSaisie() == choix ? 2 : choix);
      // The help line says the accidental is chosen for the next notes, as its button does.
      if (GetAlterationSaisie() == choix) AfficheAideItem(code == -950 ? 132 : code == -949 ? 131 : 133);
      return 0;
    }
    case -963:
    case -962:
      s.decalageOctave = static_cast<int16_t>(code == -963 ? std::min(s.decalageOctave + 1, 3)
                                                           : std::max(s.decalageOctave - 1, -3));
      RedisposeClavierVirtuel();
      return 0;
    case -959:
    case -958: {
      const int64_t d = code == -959 ? int64_t{GetDureeBrute()} * 2 : GetDureeBrute() / 2;
      if (d >= 2520 && d <= 645120) SetDureeCourante(static_cast<int32_t>(d));
      RafraichitPaletteDuree();
      UpdateEditCursor(doc);
      return 0;
    }
    default: break;
  }
  if (code == -946 || code == -945) {
    SetPosCaseTablature(static_cast<int16_t>(GetPosCaseTablature() + (code == -946 ? 1 : -1)));
    RafraichitPaletteTablature();
    return 0;
  }
  if (code >= -944 && code <= -935) {
    SetPosCaseTablature(static_cast<int16_t>(code + 944));
    RafraichitPaletteTablature();
    return 0;
  }
  if (code >= -957 && code <= -951) {
    SetDureeCourante(161280 >> (code + 957));
    RafraichitPaletteDuree();
    return 0;
  }
  ExecuteCodeEdition(static_cast<int16_t>(code));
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

// Least form: the engine's insertion of one measure with every per-measure object moved along
//   (`InsereMesures`); the selection hilite is not redrawn apart from the score area.
void InsereMesureAvant(DocumentPartition* doc, int16_t measure) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  ChangeMesures(doc, 29, measure, [measure](PartitionHandle score) {
    InsereMesures(score, measure, 1, false, nullptr, true, true, InsertionTout, true);
  });
}

// Least form: the engine's removal of one measure from every staff with its per-measure objects
//   and time signature (`SupprimeMesures`); the selection is not moved.
void SupprimeMesure(DocumentPartition* doc, int16_t measure) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  ChangeMesures(doc, 28, measure, [measure](PartitionHandle score) {
    SupprimeMesures(score, measure, 1, true, true, SuppressionTout, true);
  });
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

// The edit mode a row selects: -925, -924, -923, -922, -919 and -842 give modes 1, 4, 2, 5, 11
// and 3; 0 for other rows.
int16_t ModeEditionCommande(int32_t code) {
  switch (code) {
    case -925: return 1;
    case -924: return 4;
    case -923: return 2;
    case -922: return 5;
    case -919: return 11;
    case -842: return 3;
    default: return 0;
  }
}

}  // namespace

// Least form: the rows whose operations are missing do nothing after the protection check: the
//   palette rows (-960, -947, -903 to -894, -893 and -796 to -793, -873 to -871, -855 to -852,
//   -841, -839 to -837, -830 to -826, -819 to -815, -791 to -746), following the play position
//   (-932), the documentation index (-915), the measure dialogs and marks (-849, -812, -811, -809),
//   audio recording (-908, -907), held-key play (-814, -813) and the report (-801).
int16_t ExecuteCommandeEdition(DocumentPartition* doc, int32_t code, const char* data, bool autoRepeat,
                               uint16_t keyMessage) {
  EtatSaisieNotes& s = SaisieNotes();
  int16_t result = 0;
  // Commands go to the window's active pane.
  doc = GetDocumentRacine(doc);
  if (code >= -744) {
    // With a rest chosen in its palette, a note key enters that rest. A key of the computer
    // keyboard names a letter; a MIDI note or a call without a key, a pitch.
    const bool lettre = keyMessage != 0 && !IsSelectionSilenceActive();
    const int16_t pitch = IsSelectionSilenceActive()
                              ? int16_t{-1}
                              : HauteurToucheTapee(static_cast<int16_t>(code + 12 * s.decalageOctave), GetAlterationSaisie());
    const bool listen = pitch >= 0 && ReglagesGeneraux().EchoNotePosee != 0;
    result = lettre ? InsereLettreClavier(doc, static_cast<int16_t>(code), listen, autoRepeat)
                    : InsereNoteClavier(doc, pitch, 64, listen, autoRepeat);
    if (result != 0) s.derniereSaisie = HeureSaisie();
  } else if (code == -995 || code == -994 || code == -915 || code == -893) {
    ExecuteCodeEdition(static_cast<int16_t>(code));
  } else if (code >= -2000 && code <= -1001) {
    if (data != nullptr) LanceScriptCatalogue(data);
  } else {
    if (doc == nullptr || doc->currentScore == nullptr) return 0;
    if (!SansProtection(code) && IsEditionProtegee(doc, true)) return 0;
    UpdateEditCursor(doc);
    if (code == -933) {
      result = InsereNoteClavier(doc, -1, 64, false, autoRepeat);
      if (result != 0) s.derniereSaisie = HeureSaisie();
    } else if ((code >= -865 && code <= -856) || code == -851) {
      result = ExecuteCommandeCurseur(doc->currentScore, code, data) ? 1 : 0;
    } else if (const int16_t mode = ModeEditionCommande(code); mode > 0) {
      SetModeEditionCourant(mode);
      result = 1;
    } else if (code >= -1000) {
      result = CommandeTable(doc, code);
    }
  }
  if (DocumentDevant() == nullptr) return 0;
  UpdateCurseurSouris(0);
  return result;
}
