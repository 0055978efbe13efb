/*
 * Carries an accompaniment pattern between its own record, a staff of a score and a score file.
 * Saving lays the pattern out in a temporary document through CreePorteeDepuisMotif and writes
 * that document. Loading opens one, and CaptureMotifPartition passes its first staff on to
 * CaptureMotifPortee. Staves are duplicated in both directions, so a pattern and a score do not
 * share one. A staff refers to its instrument by index and by a pointer into the score's table,
 * and the two must be kept in step whenever the table or the index changes.
 */
#include "engine/tools/accompaniment/MotifsAccompagnement.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/editing/Metrique.h"
#include "engine/files/Chargement.h"
#include "engine/files/EcritureNative.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

// An index out of range, a null score or a missing staff table gives null, so callers test the
// result instead of the bounds.
PorteeHandle PorteeAt(PartitionHandle score, int16_t i) {
  if (score == nullptr || (*score)->staves == nullptr || i < 0 || i >= (*score)->staffCount) return nullptr;
  return (*score)->staves[i];
}

// The pointer leads into the score's own table, so it is good only as long as that table stays
// where it is.
const InstrumentRecord* InstrumentAt(PartitionHandle score, int16_t i) {
  if (score == nullptr || (*score)->instruments == nullptr || i < 0 || i >= (*score)->instrumentCount) return nullptr;
  return (*score)->instruments + i;
}

// Same sound on the same output.
bool InstrumentsEgaux(const InstrumentRecord& a, const InstrumentRecord& b) {
  // The name counts as well: the same sound under another name is a different instrument. The
  // comparison stops at the size of the field, so a name that fills it needs no terminator.
  return a.numero == b.numero && a.programme == b.programme && a.batterie == b.batterie &&
         a.noteBatterie == b.noteBatterie && a.canal == b.canal && a.source == b.source && a.port == b.port &&
         a.transposition == b.transposition && std::strncmp(a.nom, b.nom, sizeof a.nom) == 0;
}

// Slots out of service are skipped, because AjouteCopieInstrument may hand them out again. -1
// means no match, or no score or table to search.
int16_t ChercheInstrumentEgal(PartitionHandle score, const InstrumentRecord& wanted) {
  for (int16_t i = 0; score != nullptr && (*score)->instruments && i < (*score)->instrumentCount; ++i)
    if ((*score)->instruments[i].enService && InstrumentsEgaux((*score)->instruments[i], wanted)) return i;
  return -1;
}

// A free slot (or a new one) receives a copy of the instrument with samples of its own;
// -1 when no slot could be had.
int16_t AjouteCopieInstrument(PartitionHandle score, const InstrumentRecord& source, const char* name) {
  // The record is copied before the table is touched, so the source is no longer needed if it lies
  // in a table that creating a slot changes.
  const InstrumentRecord copie = source;
  int16_t n = -1;
  for (int16_t i = 0; (*score)->instruments && i < (*score)->instrumentCount && n < 0; ++i)
    if (!(*score)->instruments[i].enService) n = i;
  // A new slot is made only when no free one was found; the loop above stops at the first free
  // one.
  if (n < 0) n = CreeInstrumentNumero(score, copie.numero, name, copie.source);
  if (n < 0) return -1;
  InstrumentRecord& r = (*score)->instruments[n];
  CopieInstrument(&copie, &r, false);
  // Set after the copy, so that the slot is in service and bears the given name whatever the
  // copied record held.
  r.enService = 1;
  SetNomInstrument(score, n, name);
  // Creating a slot may have moved the table, so each staff's pointer is worked out again from its
  // index. An index out of range leaves a null pointer.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle s = PorteeAt(score, i)) (*s)->instrument = const_cast<InstrumentRecord*>(InstrumentAt(score, (*s)->instrumentIndex));
  return n;
}

// Index and pointer are set together, here and nowhere else for a single staff; an index outside
// the table gives a null pointer.
void SetInstrumentPortee(PartitionHandle score, PorteeHandle staff, int16_t instrument) {
  (*staff)->instrumentIndex = instrument;
  (*staff)->instrument = const_cast<InstrumentRecord*>(InstrumentAt(score, instrument));
}

}  // namespace

// The old staves go first, so they are gone even when null is returned. Signature and key are set
// before the staff is inserted, and the recalculations run last, once the staff has its instrument
// and text styles.
PorteeHandle CreePorteeDepuisMotif(const MotifAccompagnement* pattern, PartitionHandle score, int16_t instrument,
                                   bool editing) {
  if (score == nullptr) return nullptr;
  // The current drawing port is kept here and put back on each way out below.
  GrafPtr port;
  GetPort(&port);
  SupprimeToutesPortees(score);
  PorteeHandle staff = nullptr;
  if (pattern != nullptr) {
    SetSignaturePartition(score, pattern->numerator, pattern->denominator);
    ArmureRecord key;
    InitArmure(static_cast<int16_t>(pattern->keyNumber), ModeMajeur, &key);
    SetArmurePartition(score, &key, 7);
    InvalideCalculsPartition(score, 5);
    if (pattern->staff != nullptr) {
      // The score receives a duplicate; the pattern keeps its own staff, which editing the score
      // therefore leaves alone.
      staff = DupliquePortee(score, pattern->staff, 0);
      if (staff == nullptr) {
        SetPort(port);
        return nullptr;
      }
      SetTypePortee(staff, (*staff)->kind);
      InserePortee(score, staff, 0);
      (*staff)->shown = 1;
      ReglagesFichierPortee& f = (*staff)->fichier;
      // The editing layout is taller and turns on automatic chords of three notes with their names
      // drawn but not played. The other layout only turns chords off and sets the base line.
      if (editing) {
        SetHauteurPortee(staff, 200);
        SetLigneBasePortee(staff, 100);
        f.IsAutoChord = 1;
        f.IsChord = 1;
        f.IsDrawChordName = 1;
        f.AutoChordNumberOfNotes = 3;
        f.IsPlayChord = 0;
        f.ChordFrequencyType = 1;
        f.ChordFrequencyValue = 1;
        f.IsChordFrame = 0;
        f.HeldChords = 0;
        (*staff)->editingState = 0;
        MajLigneAccordsPortee(staff);
      } else {
        (*staff)->fichier.IsChord = 0;
        SetLigneBasePortee(staff, 80);
      }
      StrCopyN((*staff)->name, pattern->name, sizeof(*staff)->name);
    }
  }
  // Reached without a pattern or with one that has no staff. The clef is then the pattern's, or
  // kind 1 without a pattern, and the name is left empty.
  if (staff == nullptr) {
    staff = CreePorteeAvecClef(score, TypePorteeNotation, static_cast<int16_t>(pattern ? pattern->clefKind : 1), false);
    if (staff == nullptr) {
      SetPort(port);
      return nullptr;
    }
    (*staff)->name[0] = 0;
  }
  SetInstrumentPortee(score, staff, instrument);
  StyleTexte& titre = (*staff)->textStyles[0];
  titre.font = GetInterfaceFontNum();
  titre.face = 0;
  titre.size = 10;
  (*staff)->textStyles[1] = titre;
  RecalculePortees(score);
  InvalideCalculsPartition(score, 7);
  RelieLiaisons(score);
  SetPort(port);
  return staff;
}

// The score's own staff receives the padding rest, then is compacted and duplicated, so the copy
// holds the padded music. The name is stored as its plain part, without the style prefix.
bool CaptureMotifPortee(PartitionHandle score, PorteeHandle staff, MotifAccompagnement* pattern) {
  if (score == nullptr || staff == nullptr || pattern == nullptr) return false;
  int32_t mesure = GetDureePremiereMesure(score);
  int32_t longueur = GetTempsFinPortee(staff, 0);
  // An empty staff counts as one whole measure, so the pattern does not get a zero length.
  if (longueur == 0) {
    // The rest fills the last measure. With measures of 960 and an end at 2200, 2200 % 960 is 280,
    // so a rest of 680 brings the end to 2880. Other staff kinds keep their length.
    longueur = mesure;
  } else if ((*staff)->kind == TypePorteeNotation && mesure > 0 && longueur % mesure != 0) {
    const int32_t n = (*staff)->eventCount;
    if (InsereEvenement(staff, n)) {
      // The record's address is taken after the insertion, which may move the events block; n, the
      // count before it, is the index of the added event. Clearing the cached end lets the length
      // be read again with the rest.
      EvenementRecord& r = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
      InitSymbole(&r, HauteurSilence, mesure - longueur % mesure);
      InvalideDebutsEvenements(staff, n);
      (*staff)->cachedEndTime = -1;
    }
    longueur = GetTempsFinPortee(staff, 0);
  }
  CompacteObjetsPortee(staff);
  PorteeHandle copie = DupliquePortee(nullptr, staff, 0);
  // The pattern owns its staff, so the former one is released here, after the duplicate has been
  // taken.
  if (pattern->staff != nullptr) LiberePortee(pattern->staff);
  pattern->staff = copie;
  if (copie != nullptr) {
    (*copie)->score = nullptr;
    (*copie)->origin = 0;  // a generated staff's tag does not follow it into a pattern
  }
  ClefRecord clef;
  GetClefPortee(staff, 0, &clef);
  pattern->clefKind = clef.type;
  SignatureMesure sig{};
  GetSignatureInitiale(score, &sig);
  pattern->numerator = sig.ActualTimeSignatureNumerator;
  pattern->denominator = sig.ActualTimeSignatureDenominator;
  pattern->keyNumber = GetNumeroArmurePortee(staff, 0);
  // The duration follows the signature: 3/4 gives three quarters of kTicksRonde. The
  // multiplication comes first, since 3 / 4 in integers would be 0. Without a positive signature
  // the first measure's duration stays.
  if (pattern->numerator > 0 && pattern->denominator > 0)
    mesure = pattern->numerator * kTicksRonde / pattern->denominator;
  pattern->length = longueur;
  pattern->measureDuration = mesure;
  StrCopyN(pattern->name, StyledTextPlainPart((*staff)->name), sizeof pattern->name);
  return true;
}

// Works on the score itself: it converts its measure rests and removes its tempo staff. The result
// tells only how the pattern capture went; an instrument that is refused or cannot be added shows
// as -1 in *instrumentOut.
bool CaptureMotifPartition(PartitionHandle score, MotifAccompagnement* pattern, int16_t* instrumentOut,
                           bool* instrumentAdded, PartitionHandle target, bool ask, bool warnSeveral) {
  if (instrumentAdded != nullptr) *instrumentAdded = false;
  if (score == nullptr) return false;
  ConvertitSilencesMesurePartition(score);
  if (PorteeHandle tempo = GetPorteeTempo(score)) SupprimePortee(score, GetIndexPortee(score, tempo), 0);
  RecalculePortees(score);
  int16_t normales = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle s = PorteeAt(score, i); s != nullptr && (*s)->kind != TypePorteeTempo) ++normales;
  // A score left without a usable staff gets an empty plain one, so an empty pattern can still be
  // captured. With several staves the first is taken, after a message if warnSeveral asks for it.
  if (normales == 0 || PorteeAt(score, 0) == nullptr) {
    if (CreePorteeAvecClef(score, TypePorteeNotation, 1, true) == nullptr) return false;
  } else if (normales > 1 && warnSeveral) {
    EngineMessageStr(21);
  }
  PorteeHandle staff = PorteeAt(score, 0);
  if (staff == nullptr) return false;
  bool result = true;
  if (pattern != nullptr) result = CaptureMotifPortee(score, staff, pattern);
  if (instrumentOut == nullptr) return result;
  const int16_t propre = (*staff)->instrumentIndex;
  // Without a target the index stays that of the score read.
  if (target == nullptr) {
    *instrumentOut = propre;
    return result;
  }
  *instrumentOut = -1;
  const InstrumentRecord* instrument = InstrumentAt(score, propre);
  if (instrument == nullptr) return result;
  // An equal instrument already in the target is reused without a question; the confirmation comes
  // only before a copy is added.
  const int16_t egal = ChercheInstrumentEgal(target, *instrument);
  if (egal >= 0) {
    *instrumentOut = egal;
    return result;
  }
  if (ask && !ConfirmeMessage(536)) return result;
  char nom[256];
  StrCopyN(nom, StyledTextPlainPart(GetNomPortee(staff)), sizeof nom);
  const int16_t n = AjouteCopieInstrument(target, *instrument, nom);
  if (n < 0) return result;
  *instrumentOut = n;
  if (instrumentAdded != nullptr) *instrumentAdded = true;
  return result;
}

bool SauveMotifFichier(const MotifAccompagnement* pattern, const char* title, int16_t instrument,
                       PartitionHandle source, bool ask) {
  if (pattern == nullptr) return false;
  char fichier[256];
  // A name with nothing left for a file name is refused.
  if (!NomFichierMotif(pattern->name, fichier, sizeof fichier)) return false;
  char chemin[2048];
  chemin[0] = 0;
  GetCurrentFolderPath(chemin);
  const size_t n = std::strlen(chemin);
  if (n > 0 && chemin[n - 1] != '/') std::strcat(chemin, "/");
  if (std::strlen(chemin) + std::strlen(fichier) >= sizeof chemin) return false;
  std::strcat(chemin, fichier);
  // The question is asked before any document is created, so a refusal leaves nothing to undo.
  if (ask && FichierExiste(chemin)) {
    const char* format = FormatMessage(515, "%s", "Replace %s?");
    char texte[1024];
    std::snprintf(texte, sizeof texte, format, fichier);
    if (ConfirmeTexte(nullptr, 0, texte) != 1) return false;
  }
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return false;
  if (title != nullptr) StrCopyN(doc->fichier.titles[0].text, title, sizeof doc->fichier.titles[0].text);
  PartitionHandle score = doc->currentScore;
  // The staff starts on instrument 0 and moves to the copied instrument once it has a slot in the
  // new score. Without a source, or if no slot is found, it stays on 0.
  PorteeHandle staff = CreePorteeDepuisMotif(pattern, score, 0, false);
  if (staff != nullptr && source != nullptr) {
    if (const InstrumentRecord* r = InstrumentAt(source, instrument)) {
      const int16_t k = AjouteCopieInstrument(score, *r, r->nom);
      if (k >= 0) SetInstrumentPortee(score, staff, k);
    }
  }
  bool ok = false;
  if (staff != nullptr) {
    if (OuvreFichier(chemin, "wb")) {
      ok = WriteNativeScore(doc, false, 0, 0, false, false);
      // CloseFile stands first in the condition so that the file is closed even when writing
      // failed; either failure makes the result false.
      ok = CloseFile() == 0 && ok;
    } else {
      IxelCollapse("Can't open %s for saving.", pattern->name);
    }
  }
  FermeDocumentCache(doc);
  return ok;
}

bool ChargeMotifFichier(const char* path, MotifAccompagnement* pattern, char* titleOut, int16_t* instrumentOut,
                        bool* instrumentAdded, PartitionHandle target, bool ask) {
  if (instrumentAdded != nullptr) *instrumentAdded = false;
  if (path == nullptr) return false;
  // Loading a document may change the general settings, so they are saved on the heap and restored
  // at the end, whether or not the load succeeds.
  auto reglages = std::make_unique<ReglagesGenerauxRecord>(ReglagesGeneraux());
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return false;
  PreservePath();
  ResetWarningPrefs();
  bool ok = OnLoadSimple(doc, path, false, -1, nullptr, false);
  if (ok && doc->currentScore != nullptr) {
    // A pattern the file cannot give stays as it was.
    MotifAccompagnement* lu = pattern ? NouveauMotif() : nullptr;
    // Without a pattern the capture still runs, for the instrument; a pattern that could not be
    // allocated counts as a failure.
    ok = (pattern == nullptr || lu != nullptr) &&
         CaptureMotifPartition(doc->currentScore, lu, instrumentOut, instrumentAdded, target, ask, true);
    if (ok && pattern != nullptr) {
      // Ownership of the staff passes from lu to pattern. Clearing lu->staff keeps LibereMotif
      // from freeing the staff that pattern now holds.
      if (pattern->staff != nullptr) LiberePortee(pattern->staff);
      *pattern = *lu;
      lu->staff = nullptr;
    }
    LibereMotif(lu);
    if (ok && titleOut != nullptr) StrCopyN(titleOut, StyledTextPlainPart(doc->fichier.titles[0].text), 255);
  } else {
    ok = false;
  }
  FermeDocumentCache(doc);
  SetCurseurNum(21);
  // The desktop background's handles belong to whoever holds them now.
  const FondBureau fond = ReglagesGeneraux().fond;
  ReglagesGeneraux() = *reglages;
  ReglagesGeneraux().fond = fond;
  RestorePath();
  return ok;
}
