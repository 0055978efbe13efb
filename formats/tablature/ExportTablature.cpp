// A fretted staff as a text tablature: one line per string, a column unit per measure small
// enough for its notes, systems wrapped near 80 columns. Lines are growing strings.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/text/OSTTEXT.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/FormatDate.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/tablature/FichiersTablature.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace tabexport {
namespace {

// String number given to AvertissementStr when no staff is chosen for the export.
constexpr int32_t kMessagePasDeTablature = 379;

// Pads to 79 characters before the closing '#', so a framed line is 80 wide like the dashed rules
// above and below it. The resize also cuts: text past 77 characters loses its end.
std::string Encadre(const std::string& texte) {
  std::string s = "# " + texte;
  s.resize(79, ' ');
  return s + "#";
}

// The name is two characters wide, blank-padded: pitch 64 gives 64 % 12 = 4, so "E ". The system
// builder relies on that width to tell a line holding just a name from one that already has
// measures. The second modulo keeps the index in 0..11 for a negative pitch.
std::string NomCorde(int32_t pitch) {
  static const char* const kNoms[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
  std::string s = kNoms[((pitch % 12) + 12) % 12];
  if (s.size() == 1) s += ' ';
  return s;
}

// The letter of the event's first enabled technique mark ("" none); *harmonique for kind 19.
std::string LettreMarque(PorteeHandle staff, const EvenementRecord* ev, bool* harmonique) {
  *harmonique = false;
  const ObjetPortee* o = GetObjetDeSymbole(staff, ev);
  if (o == nullptr || o->marques == nullptr) return "";
  const int32_t n = NbMarques(o->marques);
  for (int32_t i = 0; i < n; ++i) {
    const MarqueRecord* m = GetMarqueListe(o->marques, i);
    // A hidden mark does not end the search, nor does a kind without a letter: the next mark may
    // still supply one.
    if (m == nullptr || m->IsInvisible) continue;
    switch (m->Type) {
      case 1: return "h";
      case 2: return "p";
      case 4: return "/";
      case 5: return "\\";
      case 8: return "b";
      case 9: return "r";
      // The reader gives a dead note kind 12: it goes back out as the 'x' it came from.
      case 11:
      case 12: return "x";
      case 16: return "t";
      case 17: return "S";
      case 18: return "P";
      case 35: return "v";
      case 19:
        *harmonique = true;
        // A harmonic is reported through the flag because it needs a sign on both sides of the
        // fret, "<12>", where the other techniques are one letter after it.
        return "";
      default: break;
    }
  }
  return "";
}

struct NoteTab {
  int32_t temps;
  int32_t rang;  // the staff's place in the group
  PorteeHandle staff;
  int32_t index;
  const EvenementRecord* ev;
};

// Titles and lyrics each go on a single output line. A line break inside one would start a line
// without its leading '#' or '>', so breaks become blanks; null gives an empty string.
std::string TexteSansRetours(const char* t) {
  std::string s = t != nullptr ? t : "";
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// The lyric rows under a system of measures [premiere, premiere + nb).
void EcritLignesParoles(std::string* out, PorteeHandle staff, const std::string& ligne0, int32_t premiere, int32_t nb) {
  if (!(*staff)->sung) return;
  if (nb <= 0) {
    *out += ">\n";
    return;
  }
  // The column where each measure begins: past each run of '|'.
  std::vector<size_t> colonnes;
  // Scans the system's top line: in "E |--0--|" the first measure begins at column 3 and the next
  // at 9. A double bar is one run, so a repeat sign does not count as an extra measure.
  size_t p = 0;
  for (int32_t k = 0; k < nb; ++k) {
    while (p < ligne0.size() && ligne0[p] != '|') ++p;
    while (p < ligne0.size() && ligne0[p] == '|') ++p;
    colonnes.push_back(p);
  }
  // One row per text rank, until a rank has no text in any measure of the system. That last row is
  // still written, as a bare ">".
  for (int16_t rang = 0;; ++rang) {
    std::string l = ">";
    bool ecrit = false;
    for (int32_t k = 0; k < nb; ++k) {
      TextStyleRecord style{};
      const std::string t = TexteSansRetours(GetTextBlockData(staff, 1, static_cast<int16_t>(premiere + k), rang, &style));
      if (t.empty()) continue;
      // Pads only when the row is short of the measure's column. Without the test, resize would
      // cut a text that already runs past it.
      if (l.size() < colonnes[static_cast<size_t>(k)]) l.resize(colonnes[static_cast<size_t>(k)], ' ');
      l += t;
      ecrit = true;
    }
    *out += l + "\n";
    if (!ecrit) break;
  }
}

}  // namespace
}  // namespace tabexport

bool EstFichierTablature(const char* name) {
  return name != nullptr && (HasExtension(name, "tab") || HasExtension(name, "txt") || HasExtension(name, "btab"));
}

// Keeps the rows of a measure the same length, so that whatever is appended next starts in one
// column. With n = 2, "3", "12" and "-" become "3---", "12--" and "----". Since n is raised to at
// least 1, a fret is separated from the next one even when the gap rounds down to 0.
void AligneLignesTablature(std::vector<std::string>* lines, int32_t n) {
  if (lines == nullptr || lines->empty()) return;
  size_t longueur = 0;
  for (const std::string& l : *lines) longueur = std::max(longueur, l.size());
  for (std::string& l : *lines) l.resize(longueur, '-');
  n = std::clamp(n, 1, 64);
  if (static_cast<size_t>(n) + (*lines)[0].size() > 1022) return;
  for (std::string& l : *lines) l.append(static_cast<size_t>(n), '-');
}

// Builds the text in two levels: each measure is laid out in its own rows, then joined to the rows
// of the current system, which is flushed when full. It can change the score first, through the
// measure count and the fingering, and both must precede the reads below. Null document, score or
// staff gives an empty string.
std::string TexteTablatureAscii(DocumentPartition* doc, PorteeHandle staff) {
  using namespace tabexport;
  std::string out;
  if (doc == nullptr || doc->currentScore == nullptr || staff == nullptr) return out;
  PartitionHandle score = doc->currentScore;
  // A score whose measures stop short of its notes (frets entered on a tablature staff
  // alone) gets the measures they stand in, so that every note is written.
  AjusteNbMesures(score, true);
  // Notes read from another format have their strings and frets once the fingering has run.
  if (DoigteAJour(staff)) CalculeDoigte(staff);
  TablatureRecord** part = GetPartStaffRecord(staff);
  const DonneesFrettees* fr = part != nullptr ? Frettees(part) : nullptr;
  // Without fretted data there are no string rows, and the guards on cordes > 0 below keep
  // systeme[0] and mesure[0] from being read on empty vectors.
  const int32_t cordes = fr != nullptr ? std::clamp<int32_t>((*part)->stringCount, 0, kCordesFretteesMax) : 0;
  // Header.
  out += "#" + std::string(78, '-') + "#\n";
  out += Encadre("Tablature written by Tessaro") + "\n";
  out += Encadre("Free to share with its score") + "\n";
  out += "#\n";
  out += "# h  hammer on    | p  pull off       | b  bend string up\n";
  out += "# r  release bend | /  slide up       | \\  slide down\n";
  out += "# v  vibrato      | t  right hand tap | x  play 'note' with heavy damping\n";
  out += "# S  slap         | P  pop            | <> harmonic\n";
  out += "#\n";
  const TitreDocument* titres = doc->fichier.titles;
  const char* etiquettes[3] = {"#Title         : ", "#Composer      : ", "#Remarks       : "};
  for (int k = 0; k < 3 && titres != nullptr; ++k) {
    const std::string t = TexteSansRetours(titres[k].text);
    if (!t.empty()) out += etiquettes[k] + t + "\n";
  }
  char date[256] = "";
  TexteDateCourante(1, date, sizeof date);
  out += std::string("#Export date   : ") + date + "\n";
  const char* barre = std::strrchr(doc->path, '/');
  out += std::string("#File          : ") + (barre != nullptr ? barre + 1 : doc->path) + "\n";
  out += std::string("#Staff         : ") + GetNomPortee(staff) + "\n";
  out += "#Tempo         : " + std::to_string((*score)->tempo) + "\n";
  SignatureMesure sig{};
  GetSignatureInitiale(score, &sig);
  out += "#Time Division : " + std::to_string(sig.ActualTimeSignatureNumerator) + "/" + std::to_string(sig.ActualTimeSignatureDenominator) + "\n";
  // A tuning number of 0 or less is written as "Custom". The import looks this header value up
  // again among the neck names, and reads "#Tempo" back too.
  const int32_t manche = fr != nullptr ? fr->tuningId : -1;
  const NeckRecord* neck = manche > 0 ? GetNeck(GetIndexNeck(manche)) : nullptr;
  if (neck != nullptr) {
    out += std::string("#Neck          : ") + neck->Name + " \n";
  } else {
    out += "#Neck          : Custom\n";
  }
  out += "#" + std::string(78, '-') + "#\n\n\n";

  // Systems.
  std::vector<std::string> systeme(static_cast<size_t>(cordes));
  // String names stand only on the first system, because the flush clears the rows.
  for (int32_t c = 0; c < cordes; ++c) systeme[static_cast<size_t>(c)] = NomCorde(fr->strings[c].pitch);
  int32_t premiereMesure = 0;
  // Writes out the measures from premiereMesure up to, not including, finMesure. The lyric rows
  // need the top string line to find their columns, so they come before the rows are cleared.
  auto vide = [&](int32_t finMesure) {
    for (const std::string& l : systeme)
      if (!l.empty()) out += l + "\n";
    EcritLignesParoles(&out, staff, cordes > 0 ? systeme[0] : std::string(), premiereMesure, finMesure - premiereMesure);
    out += "\n";
    for (std::string& l : systeme) l.clear();
    premiereMesure = finMesure;
  };
  std::vector<ActionMesure> actions;
  if ((*score)->barActions != nullptr) {
    // The stored count is held to what the block can really contain before the actions are copied
    // out.
    const int32_t place = IxelGetHandleSize((*score)->barActions) / static_cast<int32_t>(sizeof(ActionMesure));
    const auto* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions);
    actions.assign(a, a + std::clamp<int32_t>((*score)->barActionCount, 0, place));
  }
  const int32_t mesures = std::max<int32_t>((*score)->measureCount, 0);
  const std::vector<PorteeHandle> portees = PorteesTablatureGroupe(staff);
  const int32_t milieu = cordes / 2;
  for (int32_t m = 0; m < mesures; ++m) {
    // The range is half open: a note starting exactly at e belongs to the next measure, and a note
    // held over the bar is written only where it starts.
    const int32_t s = GetTempsDebutMesure(score, m), e = GetTempsDebutMesure(score, m + 1);
    // The notes of the staff, or of its group when its part serves the group.
    std::vector<NoteTab> notes;
    for (size_t rang = 0; rang < portees.size(); ++rang) {
      PorteeHandle p = portees[rang];
      const auto* evts = (*p)->events != nullptr ? reinterpret_cast<const EvenementRecord*>(*(*p)->events) : nullptr;
      for (int32_t k = 0; evts != nullptr && k < (*p)->eventCount; ++k) {
        const int32_t t = GetDebutEvenement(p, k);
        if (t >= s && t < e) notes.push_back(NoteTab{t, static_cast<int32_t>(rang), p, k, &evts[k]});
      }
    }
    // Time order is required, since the cursor p below only moves forward. At one time, lower
    // staff ranks come first, then higher pitches.
    std::stable_sort(notes.begin(), notes.end(), [](const NoteTab& a, const NoteTab& b) {
      if (a.temps != b.temps) return a.temps < b.temps;
      if (a.rang != b.rang) return a.rang < b.rang;
      return a.ev->pitch > b.ev->pitch;
    });
    // secondLink packs the fret in its low byte and the string in its high byte: 0x0103 is fret 3
    // on string 1. Both are read as signed, so 0xFF becomes -1 and the note is skipped below.
    auto caseDe = [](const EvenementRecord* ev) { return static_cast<int8_t>(static_cast<uint16_t>(ev->secondLink) & 0xFF); };
    auto cordeDe = [](const EvenementRecord* ev) { return static_cast<int8_t>(static_cast<uint16_t>(ev->secondLink) >> 8); };
    // Ticks that one dash stands for, with 40320 to a quarter note: an eighth by default, a
    // sixteenth on a sung staff, which doubles the dashes and leaves more room for words.
    int32_t unite = (*staff)->sung ? 10080 : 20160;
    // A note whose duration is not a multiple of the unit lowers it: a lone triplet eighth of
    // 13440 brings 20160 down to 13440.
    for (const NoteTab& n : notes)
      if (n.ev->pitch >= 0 && caseDe(n.ev) != 0 && n.ev->duration > 0)
        while (unite > 1 && n.ev->duration % unite != 0) --unite;
    // The floor keeps odd durations from stretching the measure with a dash for every few ticks.
    unite = std::max(unite, 1024);
    // The leading dash keeps the first fret off the bar line, and is the character an opening
    // repeat turns into '*'.
    std::vector<std::string> mesure(static_cast<size_t>(cordes), "-");
    int32_t p = s;
    for (const NoteTab& n : notes) {
      const int32_t f = caseDe(n.ev), c = cordeDe(n.ev);
      // A skipped note leaves p where it was, so its time is not lost: the next written note gets
      // the whole gap in dashes.
      if (n.ev->pitch < 0 || f < 0 || c < 0 || c >= cordes) continue;
      // Notes at the same time skip the alignment, so a chord's frets start in one column. A later
      // note first evens the rows: a gap of 20160 with a unit of 10080 adds two dashes.
      if (n.temps != p) {
        AligneLignesTablature(&mesure, (n.temps - p) / unite);
        p = n.temps;
      }
      bool harmonique = false;
      const std::string lettre = LettreMarque(n.staff, n.ev, &harmonique);
      // Appended piece by piece: gcc 12 at -O3 warns falsely on "<" + a temporary string.
      std::string& ligne = mesure[static_cast<size_t>(c)];
      if (harmonique) ligne += '<';
      ligne += std::to_string(f);
      ligne += harmonique ? std::string(">") : lettre;
    }
    // Evens the rows up to the bar, so that the bar lines of all strings fall in one column.
    AligneLignesTablature(&mesure, (e - p) / unite);
    // The flush comes before this measure is joined, so it opens the next system. The test for
    // more than 3 characters prevents flushing a system with no measure yet, when a single measure
    // is wider than the page. Repeat signs are added afterwards and are not counted in the width.
    if (cordes > 0 && systeme[0].size() > 3 && systeme[0].size() + mesure[0].size() >= 80) vide(m);
    for (const ActionMesure& a : actions) {
      if (a.Bar != m) continue;
      if (a.BarlinePosition == 3 && a.Type == 8) {
        // The parameter is one less than the number of plays, as the import stores it: 2 gives
        // "x3". The text runs downwards from the upper middle string, so with six strings rows 2
        // and 3 get 'x' and '3' in place of a bar. Two plays show plain bars.
        const int32_t fois = a.TriggerParameter + 1;
        const std::string texte = "x" + std::to_string(fois);
        for (int32_t c = 0; c < cordes; ++c) {
          std::string& l = mesure[static_cast<size_t>(c)];
          l += (c == milieu - 1 || c == milieu) ? '*' : '-';
          const int32_t k = c - (milieu - 1);
          l += (fois > 2 && k >= 0 && k < static_cast<int32_t>(texte.size())) ? texte[static_cast<size_t>(k)] : '|';
        }
      } else if (a.BarlinePosition != 3 && a.Type == 6) {
        for (int32_t c = 0; c < cordes; ++c) {
          std::string& l = mesure[static_cast<size_t>(c)];
          // The star replaces the leading dash before the bar is inserted; after the insertion,
          // l[0] would be the bar itself.
          if ((c == milieu - 1 || c == milieu) && !l.empty()) l[0] = '*';
          l.insert(l.begin(), '|');
        }
      }
    }
    for (int32_t c = 0; c < cordes; ++c) {
      std::string& l = mesure[static_cast<size_t>(c)];
      l += '|';
      std::string& sl = systeme[static_cast<size_t>(c)];
      // Two characters or fewer means a bare string name or an empty row, so the system still
      // needs its opening bar.
      if (sl.size() <= 2) sl += '|';
      sl += l;
    }
  }
  vide(mesures);
  out += "#End of file.\n";
  return out;
}

// The text is complete before the file is opened. The option is not used.
int32_t ExporteTablatureAscii(DocumentPartition* doc, PorteeHandle staff, const char* path, uint8_t) {
  if (path == nullptr) return 0;
  const std::string texte = TexteTablatureAscii(doc, staff);
  // The stream state is shared by the whole program: it is set aside and blanked so that a stream
  // already in use survives this export. Every path out after this point must put it back, the
  // failed open included.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  if (!OuvreFichier(path, "wb")) {
    RetablitEtatFlux(&garde);
    IxelCollapse("Can't write file '%s'", path);
    return 0;
  }
  const bool ok = EcritBlocFlux(texte.data(), static_cast<int32_t>(texte.size()));
  // The file is closed even when the write failed, and success needs both: a close may report an
  // error the write did not.
  const bool ferme = CloseFile() == 0;
  RetablitEtatFlux(&garde);
  return ok && ferme ? 1 : 0;
}

bool IsPorteeTablatureManche(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  // Relies on the order of the part kinds: the fretted ones come before PartieHarmonica.
  return part != nullptr && *part != nullptr && (*part)->partKind < PartieHarmonica;
}

int16_t ComptePorteesTablature(PartitionHandle score, PorteeHandle* last) {
  if (last != nullptr) *last = nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if (!IsPorteeTablatureManche((*score)->staves[i])) continue;
    ++n;
    if (last != nullptr) *last = (*score)->staves[i];
  }
  return n;
}

PorteeHandle ChoisitPorteeTablature(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  PartitionHandle score = doc->currentScore;
  PorteeHandle premiere = nullptr;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    if (!IsPorteeTablatureManche((*score)->staves[i])) continue;
    if (n++ == 0) premiere = (*score)->staves[i];
  }
  // The dialog is used only for two or more staves; with no dialog installed, the first one is
  // taken.
  if (n <= 1) return premiere;
  const auto demande = GetDialogHooks().choixPorteeTablature;
  if (demande == nullptr) return premiere;
  PorteeHandle choisie = nullptr;
  // The answer is tested again after the dialog, so a choice that is not a fretted staff counts as
  // cancelled.
  return demande(doc, IsPorteeTablatureManche, &choisie) && IsPorteeTablatureManche(choisie) ? choisie : nullptr;
}

int32_t ExporteTablatureDocument(DocumentPartition* doc, const char* path, uint8_t option) {
  const bool une = doc != nullptr && ComptePorteesTablature(doc->currentScore, nullptr) > 0;
  PorteeHandle staff = une ? ChoisitPorteeTablature(doc) : nullptr;
  // Null covers both a score with no fretted staff and a cancelled choice.
  if (staff == nullptr) {
    AvertissementStr(tabexport::kMessagePasDeTablature);
    return 0;
  }
  return ExporteTablatureAscii(doc, staff, path, option);
}

namespace tabexport {
namespace {

// Stays across resets: the writer installed before this one, chained once at start-up.
int32_t (*gAutreEcrivain)(DocumentPartition*, int32_t) = nullptr;

// Kind 10 through the save dispatcher: the stream is the chosen file.
int32_t EcritFluxTablature(DocumentPartition* doc, int32_t kind) {
  // Other kinds go on to the writer that was installed before, or give -1 when there was none.
  if (kind != 10) return gAutreEcrivain != nullptr ? gAutreEcrivain(doc, kind) : -1;
  const bool une = doc != nullptr && ComptePorteesTablature(doc->currentScore, nullptr) > 0;
  PorteeHandle staff = une ? ChoisitPorteeTablature(doc) : nullptr;
  if (staff == nullptr) {
    AvertissementStr(kMessagePasDeTablature);
    return 0;
  }
  const std::string texte = TexteTablatureAscii(doc, staff);
  // The text goes into the current stream; unlike the direct export, nothing is opened or closed
  // here.
  return EcritBlocFlux(texte.data(), static_cast<int32_t>(texte.size())) ? 1 : 0;
}

bool LecteurTablature(DocumentPartition* doc, const char* path, int16_t, bool) {
  // The import returns 0 without a current score, so one is created first when the document has
  // none.
  return LitFichierAPart(path, [&] {
    if (doc->currentScore == nullptr) NouvellePartition(doc);
    return ImporteTablatureAscii(doc) == 1;
  });
}

}  // namespace
}  // namespace tabexport

void InstalleFichiersTablature() {
  InstalleLecteurFormat(kFichierTablatureTexte, EstFichierTablature, tabexport::LecteurTablature);
  const TableHooks table = TableRappelsSauvegarde();
  const RappelsSauvegarde* current = static_cast<const RappelsSauvegarde*>(table.courante);
  // A second call must stop here: it would otherwise chain the writer to itself, and any other
  // kind would recurse without end.
  if (current->ecritFlux == tabexport::EcritFluxTablature) return;
  tabexport::gAutreEcrivain = current->ecritFlux;
  // Copies the whole table and replaces one entry, so the other save hooks stay as they were.
  RappelsSauvegarde r = *current;
  r.ecritFlux = tabexport::EcritFluxTablature;
  InstalleRappelsSauvegarde(r);
}
