/*
 * Builds styled text reports, on a score document or on speed tests, and hands them to the text
 * viewer. Writers append to a pending string in the shared gRapport; a style change or the
 * report's end moves that string into a TextEdit record. DebutRapport must come before any
 * writing, and FinRapport closes the report and gives the record to the caller, who disposes of
 * it. ConstruitInfosDocument runs the section functions in between, each reading the score and
 * some adding to a running memory total. Most wording comes from a string list, with each format
 * checked before use.
 */
#include "app/shell/InfosDocument.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/ApplicationIdentity.h"
#include "app/shell/Demarrage.h"
#include "app/shell/VisualiseurTexte.h"
#include "engine/dialogs/editing/DialogueActionsMesure.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Offscreens.h"
#include "engine/files/OrdreLecture.h"
#include "engine/language/Messages.h"
#include "engine/prefs/FormatDate.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int32_t kTailleDocument = 485892;
constexpr int16_t kMessageDates = 226;
// Upper limit on the play-order positions walked by ListeOrdreJeu, which keeps the report short
// for scores with many repeats.
constexpr int32_t kPositionsExaminees = 199;
// Bytes counted for each event that has an object slot, in both the object line and the byte
// totals.
constexpr int32_t kTailleObjetPortee = 456;

// State of the one report being built. There is a single instance, so two reports cannot be open
// at once: starting a second one discards the first.
struct Rapport {
  TEHandle te = nullptr;
  // Small offscreen port that is current when the text record is created; owned here and disposed
  // of at the end.
  PortRecord* port = nullptr;
  // Port that was current before the report began; it is not owned, only made current again and
  // given to the finished record.
  PortRecord* portAvant = nullptr;
  std::string attente;  // the pending text ('Soi1'), placed at each style change
  bool titre = false;  // the style in effect is the headings'
  int16_t indentation = 0;
  // Characters written since the last carriage return, without the indentation spaces. Zero
  // therefore means that the line is still empty, which SetIndentationRapport relies on.
  int16_t colonne = 0;
  int16_t section = 1;
  // Running byte total, started from kTailleDocument and increased by the sections; it is
  // meaningful only when every section has run.
  int32_t memoire = 0;
};
Rapport gRapport;
// Frees what an unfinished report still holds, then returns to the defaults. It also runs at the
// start of DebutRapport, so an abandoned report leaks neither its record nor its port.
void ResetRapport() {
  if (gRapport.te) TEDispose(gRapport.te);
  if (gRapport.port) DisposeOffscreenPort(gRapport.port);
  gRapport = Rapport{};
}
// The variable exists only so that the registration runs during static initialization.
[[maybe_unused]] const bool kRapportReset = RegisterStateReset(StateLayer::kUpper, ResetRapport);

TextStyle StyleRapport(bool titre) {
  TextStyle s{};
  s.font = GetInterfaceFontNum();
  s.face = titre ? 1 | 4 : 0;  // bold, underlined
  s.size = titre ? 10 : 12;
  s.color = RGBColor{0, 0, 0};
  return s;
}

// The pending text goes to the end of the record in the style in effect.
void PlaceAttente() {
  // Without a text record the pending text is dropped, so it cannot pile up or leak into a later
  // report.
  if (gRapport.te == nullptr || gRapport.attente.empty()) {
    gRapport.attente.clear();
    return;
  }
  const int32_t debut = (*gRapport.te)->length;
  TESetSelect(debut, debut, gRapport.te);
  TEInsert(gRapport.attente.data(), static_cast<int32_t>(gRapport.attente.size()), gRapport.te);
  gRapport.attente.clear();
  const TextStyle style = StyleRapport(gRapport.titre);
  // The length is read again after the insertion, so the selection covers exactly the new
  // characters and earlier text keeps its own style.
  TESetSelect(debut, (*gRapport.te)->length, gRapport.te);
  TESetStyle(kTEStyleAll, &style, false, gRapport.te);
  TESetSelect((*gRapport.te)->length, (*gRapport.te)->length, gRapport.te);
}

// The pending text must be placed before the flag changes, since PlaceAttente styles the whole
// pending string with the flag's current value.
void AppliqueStyle(bool titre) {
  PlaceAttente();
  gRapport.titre = titre;
}

// Adds five spaces per level, so level 2 gives ten. It leaves colonne alone, so an indented line
// without text still counts as empty.
void Indente() {
  for (int16_t i = 0; i < gRapport.indentation * 5; i++) gRapport.attente += ' ';
}

// Formats in two passes: the first only measures, the second writes into a buffer of that size
// plus the terminator, so no length limit applies. An empty result or a formatting error gives an
// empty string.
std::string Formate(const char* format, va_list args) {
  va_list copie;
  // A va_list cannot be read twice, so the measuring pass uses a copy and leaves args intact for
  // the real one.
  va_copy(copie, args);
  const int n = std::vsnprintf(nullptr, 0, format, copie);
  va_end(copie);
  if (n <= 0) return std::string();
  std::vector<char> out(static_cast<size_t>(n) + 1);
  std::vsnprintf(out.data(), out.size(), format, args);
  return std::string(out.data(), static_cast<size_t>(n));
}

// Fetches entry n of the report's string list and formats it. The format is data, so it is checked
// against the expected argument letters first; on a mismatch the entry becomes an empty string
// rather than reading arguments of the wrong type. Callers must pass values that match expected,
// hence their casts to int.
std::string Entree(int16_t n, const char* expected, va_list args) {
  const std::string format = GetChaineListe(kListeRapport, n);
  if (!FormatConforme(format.c_str(), expected)) return std::string();
  return Formate(format.c_str(), args);
}

// The entry with values given as ints ('d') or texts ('s'), in the order of expected.
std::string EntreeTexte(int16_t n, const char* expected, ...) {
  va_list args;
  va_start(args, expected);
  std::string s = Entree(n, expected, args);
  va_end(args);
  return s;
}

// Views a handle's block as an array of T, or gives null for a null or emptied handle. The pointer
// is into the block itself, so it holds only while the block neither moves nor is resized.
template <typename T>
T* Elements(Handle h) {
  return h && *h ? reinterpret_cast<T*>(*h) : nullptr;
}

int32_t Taille(Handle h) { return h && *h ? GetHandleSize(h) : 0; }

// Runs of consecutive measures in play order, from 1; at most 199 positions are examined.
void ListeOrdreJeu(PartitionHandle score) {
  const PartitionRecord& p = **score;
  const int32_t total = p.playOrder ? p.playOrderCount : p.measureCount;
  const int32_t n = total < kPositionsExaminees ? total : kPositionsExaminees;
  char ligne[128];
  for (int32_t debut = 0; debut < n;) {
    // Extends the run while the next position plays the next measure. With zero-based measures 0,
    // 1, 2, 0, 1 the first run ends at position 2 and prints "1-3  1-3", the second prints "4-5
    // 1-2". The next run starts at fin + 1, so the loop always advances.
    int32_t fin = debut;
    while (fin + 1 < n && GetMesureOrdreJeu(score, fin + 1) == GetMesureOrdreJeu(score, fin) + 1) fin++;
    const int32_t m1 = GetMesureOrdreJeu(score, debut) + 1, m2 = GetMesureOrdreJeu(score, fin) + 1;
    if (debut == fin)
      std::snprintf(ligne, sizeof ligne, "%d     %d", static_cast<int>(debut + 1), static_cast<int>(m1));
    else
      std::snprintf(ligne, sizeof ligne, "%d-%d  %d-%d", static_cast<int>(debut + 1), static_cast<int>(fin + 1),
                    static_cast<int>(m1), static_cast<int>(m2));
    AjouteLigneRapport("%s", ligne);
    debut = fin + 1;
  }
  if (total > 200) AjouteLigneRapport("...          ...");
}

// Writes the application, sound base, title, dates, editing time and playing time. It needs the
// document as well as the score, which is why ConstruitInfosDocument calls it apart from the other
// sections.
void SectionGenerale(DocumentPartition* doc, PartitionHandle score) {
  const ApplicationIdentity* id = GetApplicationIdentity();
  AjouteLigneEntreeRapport(53, "ss", id->name, id->version);
  char son[1024];
  GetTexteBaseDeSon(son);
  AjouteLigneEntreeRapport(54, "s", son);
  AjouteLigneEntreeRapport(17, "s", doc->title);
  const ChampsFichierDocument& f = doc->fichier;
  char creation[64], modification[64];
  FormateDatePourcent(f.CreationDate, "%d/%m/%Y %H:%M:%S", 1, creation, sizeof creation);
  FormateDatePourcent(f.ModificationDate, "%d/%m/%Y %H:%M:%S", 1, modification, sizeof modification);
  // A negative time counts as zero. 3725000 ms becomes 3725 s, shown below as 1 hour, 2 minutes
  // and 5 seconds.
  const int64_t s = (f.timeSpentMs > 0 ? f.timeSpentMs : 0) / 1000;
  const char* dates = GetChaineMessage(kMessageDates);
  // This message serves as a printf format, so the line is left out unless it takes text, number,
  // text and three numbers in that order.
  if (FormatConforme(dates, "sdsddd")) {
    char ligne[1024];
    std::snprintf(ligne, sizeof ligne, dates, creation, f.openCount, modification, static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    AjouteLigneRapport("%s", ligne);
  }
  AjouteLigneEntreeRapport(22, "d", static_cast<int>(doc->idCounter));
  LibereCartesTempo(score);
  const int32_t ms = TicksEnMillisecondes(score, GetTempsFinPartition(score), 1);
  // Minutes, then the remaining seconds: 125000 ms gives 2 and 5.
  AjouteLigneEntreeRapport(6, "dd", static_cast<int>(ms / 60000), static_cast<int>(ms / 1000 % 60));
}

// Reports each staff in one pass over its events, then the totals for the score. Null staves are
// skipped, though staffCount in the first line includes them.
void SectionPortees(PartitionHandle score) {
  const PartitionRecord& p = **score;
  AjouteLigneEntreeRapport(10, "d", static_cast<int>(p.staffCount));
  int32_t evenements = 0, octets = 0;
  for (int16_t i = 0; i < p.staffCount; i++) {
    PorteeHandle staff = p.staves[i];
    if (staff == nullptr) continue;
    const PorteeRecord& s = **staff;
    AjouteLigneEntreeRapport(16, "s", s.name);
    SetIndentationRapport(static_cast<int16_t>(GetIndentationRapport() + 1));
    AjouteLigneEntreeRapport(s.hidden == 0 ? 26 : 25, "");
    const EvenementRecord* ev = Elements<EvenementRecord>(s.events);
    const int32_t n = ev ? s.eventCount : 0;
    int32_t notes = 0, objets = 0, temps = 0;
    // Numbers, from 1, of the measures holding a measure rest that is too short for them.
    std::vector<int32_t> courtes;
    for (int32_t e = 0; e < n; e++) {
      if (ev[e].pitch >= 0) notes++;
      if (ev[e].objectSlot >= 0) objets++;
      // A measure rest is reported when it lasts less than the measure in which it starts. Events
      // come in order, so comparing with the last number stored is enough to avoid repeats: two
      // short rests in measure index 3 store 4 once.
      if (ev[e].pitch == HauteurSilenceMesure) {
        const int32_t m = GetMesureAtTemps(score, temps);
        if (m >= 0 && ev[e].duration < GetDureeMesure(score, m) && (courtes.empty() || courtes.back() != m + 1))
          courtes.push_back(m + 1);
      }
      // Advanced after the test, so that temps is still the start of the current event when its
      // measure is looked up.
      temps += ev[e].duration;
    }
    AjouteLigneEntreeRapport(11, "d", static_cast<int>(n));
    AjouteLigneEntreeRapport(12, "d", static_cast<int>(notes));
    if (objets) AjouteLigneEntreeRapport(45, "dd", static_cast<int>(objets), static_cast<int>(objets * kTailleObjetPortee));
    // The order matters: list l is printed with entry 46 + l, so textBlockCount uses 46 and
    // ruleCount uses 51. Inserting a list in the middle would shift the labels of those after it.
    // Empty lists print nothing.
    const int16_t listes[6] = {s.textBlockCount, s.graphicObjectCount, s.chordDiagramCount,
                               s.dynamicsCount,  s.effectCount,        s.ruleCount};
    for (int16_t l = 0; l < 6; l++)
      if (listes[l]) AjouteLigneEntreeRapport(static_cast<int16_t>(46 + l), "dd", listes[l], listes[l]);
    if (!courtes.empty()) {
      AjouteEntreeRapport(52, "");
      for (int32_t m : courtes) AjouteTexteRapport((std::to_string(m) + " ").c_str());
      NouvelleLigneRapport();
    }
    SetIndentationRapport(static_cast<int16_t>(GetIndentationRapport() - 1));
    evenements += n;
    octets += n * static_cast<int32_t>(sizeof(EvenementRecord)) + objets * kTailleObjetPortee;
    gRapport.memoire += Taille(s.events) + static_cast<int32_t>(sizeof(PorteeRecord));
  }
  AjouteLigneEntreeRapport(14, "d", static_cast<int>(evenements));
  AjouteLigneEntreeRapport(15, "d", static_cast<int>(octets));
  gRapport.memoire += octets;
}

// The action's sentence, its bar first, from the texts of string list 1064.
std::string DecritActionMesure(PartitionHandle score, const ActionMesure& a) {
  char phrase[1200];
  PhraseActionMesure(score, &a, phrase, sizeof phrase);
  return phrase;
}

void SectionMesures(PartitionHandle score) {
  const PartitionRecord& p = **score;
  const ActionMesure* actions = Elements<ActionMesure>(p.barActions);
  if (actions == nullptr || p.barActionCount <= 0) {
    AjouteLigneEntreeRapport(7, "");
    return;
  }
  AjouteLigneEntreeRapport(36, "d", static_cast<int>(p.barActionCount));
  SetIndentationRapport(static_cast<int16_t>(GetIndentationRapport() + 1));
  for (int16_t i = 0; i < p.barActionCount; i++) AjouteLigneRapport("%s", DecritActionMesure(score, actions[i]).c_str());
  SetIndentationRapport(static_cast<int16_t>(GetIndentationRapport() - 1));
  AjouteLigneEntreeRapport(2, "d", static_cast<int>(p.measureCount));
  AjouteLigneEntreeRapport(5, "d", static_cast<int>(p.playOrder ? p.playOrderCount : p.measureCount));
  AjouteLigneEntreeRapport(3, "");
  ListeOrdreJeu(score);
  gRapport.memoire += Taille(p.barActions);
}

// Lists each instrument with the staves that play it, found by scanning all staves for its index.
// An instrument that no staff uses gets entry 38 instead.
void SectionInstruments(PartitionHandle score) {
  const PartitionRecord& p = **score;
  int32_t octets = 0;
  for (int16_t i = 0; i < p.instrumentCount && p.instruments; i++) {
    const InstrumentRecord& ins = p.instruments[i];
    AjouteLigneEntreeRapport(37, "s", ins.nom);
    SetIndentationRapport(static_cast<int16_t>(GetIndentationRapport() + 1));
    // Channels are stored from 0 and shown from 1, so canal 9 prints as 10.
    AjouteLigneEntreeRapport(40, "d", ins.canal + 1);
    bool utilise = false;
    for (int16_t s = 0; s < p.staffCount; s++) {
      if (p.staves[s] && (*p.staves[s])->instrumentIndex == i) {
        AjouteLigneEntreeRapport(39, "s", (*p.staves[s])->name);
        utilise = true;
      }
    }
    if (!utilise) AjouteLigneEntreeRapport(38, "");
    SetIndentationRapport(static_cast<int16_t>(GetIndentationRapport() - 1));
    octets += static_cast<int32_t>(sizeof(InstrumentRecord));
  }
  AjouteLigneEntreeRapport(24, "dd", static_cast<int>(p.instrumentCount), static_cast<int>(octets));
  gRapport.memoire += octets;
}

// The reverse view of the instruments: one line for each of the 16 channels, naming the
// instruments set to it, each followed by a comma, or entry 42 when there are none. The line is
// built in pieces and ended once.
void SectionCanaux(PartitionHandle score) {
  const PartitionRecord& p = **score;
  for (int16_t c = 0; c < 16; c++) {
    AjouteEntreeRapport(41, "d", c + 1);
    bool un = false;
    for (int16_t i = 0; i < p.instrumentCount && p.instruments; i++) {
      if (p.instruments[i].canal != c) continue;
      AjouteTexteRapport(p.instruments[i].nom);
      AjouteTexteRapport(",");
      un = true;
    }
    if (!un) AjouteEntreeRapport(42, "");
    NouvelleLigneRapport();
  }
}

void SectionListes(PartitionHandle score) {
  const PartitionRecord& p = **score;
  if (p.accompanimentCount > 0)
    AjouteLigneEntreeRapport(28, "dd", static_cast<int>(p.accompanimentCount), static_cast<int>(Taille(p.accompaniments)));
  else
    AjouteLigneEntreeRapport(29, "");
  // The presence of the list is judged by the size of its block, not by rhythmCount; a null or
  // empty handle gives 0 and leads to entry 31.
  const int32_t octets = Taille(p.rangeList1);
  if (octets > 0) {
    AjouteLigneEntreeRapport(30, "dd", static_cast<int>(p.rhythmCount), static_cast<int>(octets));
    gRapport.memoire += octets;
  } else {
    AjouteLigneEntreeRapport(31, "");
  }
}

}  // namespace

// Starts a report. The order counts: leftovers are cleared first, the caller's port is noted
// before it is replaced, and the text record is created last, because TextEdit ties a new record
// to the current port. The offscreen port stays current until FinRapport, so a caller that draws
// meanwhile must set its own port again.
void DebutRapport() {
  ResetRapport();
  gRapport.portAvant = CurrentPort();
  gRapport.port = NouvelOffscreen(8, 8, 32);
  if (gRapport.port) SetPort(gRapport.port);
  const Rect cadre{0, 0, 32767, 500};
  gRapport.te = TEStyleNew(&cadre, &cadre);
  if (gRapport.te) TEDeactivate(gRapport.te);
  AppliqueStyle(false);
}

// Ends the report and passes ownership of the record to the caller; null if it could not be
// created. Text still pending is placed first, as it would otherwise be lost.
TEHandle FinRapport() {
  PlaceAttente();
  TEHandle te = gRapport.te;
  // Cleared so that gRapport no longer owns the record and a later ResetRapport cannot dispose of
  // it under the caller.
  gRapport.te = nullptr;
  if (te) (*te)->port = gRapport.portAvant;  // its own port goes
  // The previous port becomes current before the offscreen one is disposed of, so the current port
  // never points to freed memory.
  if (gRapport.portAvant) SetPort(gRapport.portAvant);
  if (gRapport.port) DisposeOffscreenPort(gRapport.port);
  gRapport = Rapport{};
  return te;
}

// Appends text to the pending string; null counts as empty. A carriage return inside the text
// indents the following line too, so text of several lines stays aligned.
void AjouteTexteRapport(const char* text) {
  for (const char* c = text ? text : ""; *c; c++) {
    gRapport.attente += *c;
    gRapport.colonne++;
    if (*c == '\r') {
      Indente();
      gRapport.colonne = 0;
    }
  }
}

void NouvelleLigneRapport() {
  gRapport.attente += '\r';
  Indente();
  gRapport.colonne = 0;
}

void AjouteEntreeRapport(int16_t n, const char* expected, ...) {
  va_list args;
  va_start(args, expected);
  AjouteTexteRapport(Entree(n, expected, args).c_str());
  va_end(args);
}

void AjouteLigneEntreeRapport(int16_t n, const char* expected, ...) {
  va_list args;
  va_start(args, expected);
  AjouteTexteRapport(Entree(n, expected, args).c_str());
  va_end(args);
  NouvelleLigneRapport();
}

// For text that is not a fixed format, callers pass "%s" and the text as an argument, so that a
// percent sign in a name is printed and not interpreted.
void AjouteLigneRapport(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AjouteTexteRapport(Formate(format, args).c_str());
  va_end(args);
  NouvelleLigneRapport();
}

// Writes a heading such as "2) " followed by entry n, at the left margin and in the heading style.
// Each AppliqueStyle call places what came before it, which keeps the two styles apart.
void TitreSectionRapport(int16_t section, int16_t n) {
  gRapport.indentation = 0;
  gRapport.colonne = 0;
  AppliqueStyle(true);
  NouvelleLigneRapport();
  char numero[16];
  std::snprintf(numero, sizeof numero, "%d) ", section);
  AjouteTexteRapport(numero);
  AjouteEntreeRapport(n, "");
  AppliqueStyle(false);
  // Raised before the new line, so that the section's body starts one level in, at five spaces.
  gRapport.indentation++;
  NouvelleLigneRapport();
}

void SetIndentationRapport(int16_t level) {
  gRapport.indentation = level < 0 ? 0 : level;
  // A line still empty takes the new level at once.
  std::string& t = gRapport.attente;
  // If only spaces follow the last carriage return and none were written as text (colonne is 0),
  // they are the old indentation and are replaced. Going from level 1 to 2 turns five spaces into
  // ten. When the pending text is empty, nothing is rewritten and the level applies from the next
  // line.
  const size_t fin = t.find_last_not_of(' ');
  if (gRapport.colonne == 0 && fin != std::string::npos && t[fin] == '\r') {
    t.resize(fin + 1);
    Indente();
  }
}
int16_t GetIndentationRapport() { return gRapport.indentation; }

// Selector -1 builds the whole report, 0 to 5 a single section, and 6 just the heading of entry
// 32. Returns null, with an empty title, when there is no document or current score. A non-null
// title must have room for 256 bytes. The caller disposes of the returned record.
TEHandle ConstruitInfosDocument(DocumentPartition* doc, int16_t selector, char* title) {
  if (title) title[0] = 0;
  if (doc == nullptr || doc->currentScore == nullptr) return nullptr;
  const int16_t curseur = SetCurseurNum(39);
  DebutRapport();
  PartitionHandle score = doc->currentScore;
  RecalculeMesures(score);
  gRapport.section = 1;
  gRapport.memoire = kTailleDocument;
  if (title) std::snprintf(title, 256, "%s", EntreeTexte(1, "s", doc->title).c_str());
  struct Section {
    int16_t titre;
    void (*contenu)(PartitionHandle);
  };
  // Indexed by selector. The first function is null because SectionGenerale takes other arguments,
  // so the test for s == 0 below must stay ahead of the call through the pointer.
  const Section sections[6] = {{18, nullptr},         {9, SectionPortees},  {8, SectionMesures},
                               {23, SectionInstruments}, {43, SectionCanaux}, {27, SectionListes}};
  for (int16_t s = 0; s < 6; s++) {
    if (selector != -1 && selector != s) continue;
    // Numbers count the sections printed, not the selector: the measures section is 3 in the full
    // report but 1 when asked for alone.
    TitreSectionRapport(gRapport.section++, sections[s].titre);
    if (s == 0) SectionGenerale(doc, score);
    else sections[s].contenu(score);
  }
  if (selector == -1 || selector == 6) TitreSectionRapport(gRapport.section++, 32);
  // The total is shown only in the full report, since a single section would have added just its
  // own share.
  if (selector == -1) AjouteLigneEntreeRapport(33, "d", static_cast<int>(gRapport.memoire));
  SetCurseurNum(curseur);
  return FinRapport();
}

void AfficheInfosDocument(DocumentPartition* doc, int16_t selector) {
  char titre[256];
  TEHandle te = ConstruitInfosDocument(doc, selector, titre);
  if (te == nullptr) return;
  AfficheTexteVisualiseur(te, titre, 65000);
  TEDispose(te);
}

// Item 1 shows everything; items 3 to 9 map to selectors 0 to 6, so item 5 shows the measures.
// Other items, 2 included, do nothing.
void CommandeMenuInfos(DocumentPartition* doc, int16_t item) {
  if (item == 1) AfficheInfosDocument(doc, -1);
  else if (item >= 3 && item <= 9) AfficheInfosDocument(doc, static_cast<int16_t>(item - 3));
}

namespace {

// Message n of the application's list with its argument, as one line of the report.
void LigneMessageRapport(int16_t n, const char* argument) {
  char texte[512];
  ComposeTexteMessage(GetChaineMessage(n), argument, texte, sizeof texte);
  AjouteLigneRapport("%s", texte);
}

constexpr int16_t kTexteProgressionFlux = 26;

}  // namespace

// Times the stream while a progress display runs, and appends the results to the report already
// begun by the caller. The lambda passes the progress call's answer back to the measurement.
void TestDebitFlux() {
  DebutProgression(kTexteProgressionFlux, 10485760, 0);
  AfficheProgression();
  const int32_t ticks = MesureDebitFlux([](int32_t fait) { return AvanceProgression(fait, 0); });
  FinProgression(0);
  // The value -2 leaves a line saying that the user stopped; other negative results end the test
  // without a line.
  if (ticks == -2) AjouteLigneRapport("%s", "Arret utilisateur");
  if (ticks < 0) return;
  // A run shorter than one tick counts as one, because t divides below.
  const int32_t t = ticks > 0 ? ticks : 1;
  char valeur[32];
  std::snprintf(valeur, sizeof valeur, "%.2f", t / 60.0);
  LigneMessageRapport(413, valeur);
  // Higher is faster. 120 ticks give 2.00 seconds and an index of 250, hence message 417; 400
  // ticks give 75 and message 418; 900 ticks give 33 and message 419. The limits fall at 300 and
  // 600 ticks.
  const int32_t indice = 30000 / t;
  std::snprintf(valeur, sizeof valeur, "%d", static_cast<int>(indice));
  LigneMessageRapport(415, valeur);
  LigneMessageRapport(indice > 99 ? 417 : indice > 49 ? 418 : 419, nullptr);
  std::snprintf(valeur, sizeof valeur, "%d", static_cast<int>(MemoireLibre() / 1024));
  LigneMessageRapport(414, valeur);
}

// With the Command key held, runs the drawing test, which opens and shows its own report;
// otherwise gathers the temporary folder and stream tests in one report.
void DialogueDiagnostics() {
  if (GetCurrentKeyModifiers() & cmdKey) {
    TestVitesseDessin();
    return;
  }
  DebutRapport();
  TestVitesseDossierTemporaire();
  TestDebitFlux();
  TEHandle te = FinRapport();
  if (te == nullptr) return;
  AfficheTexteVisualiseur(te, "", 65000);
  TEDispose(te);
}

void TestVitesseDessin() {
  const Rect bornes{64, 64, 64 + 251, 64 + 631};
  WindowPtr w = NewCWindow(nullptr, &bornes, "", true, 0, kInFront, false, nullptr);
  if (w == nullptr) return;
  PortRecord* avant = CurrentPort();
  SetPort(&w->port);
  DebutRapport();
  // DebutRapport has just made its offscreen port current, so the window's port is set again;
  // without this the tests would draw offscreen. The report lines added between tests only extend
  // the pending string and leave the port alone.
  SetPort(&w->port);
  AjouteLigneRapport("Screen");
  PenNormal();
  // Gives 0 to n - 1. The cast to unsigned comes first because Random can be negative, and so
  // would the remainder be.
  auto hasard = [](int32_t n) { return static_cast<int16_t>(static_cast<uint16_t>(Random()) % n); };
  auto couleur = [&]() {
    RGBColor c{static_cast<uint16_t>(hasard(32768)), static_cast<uint16_t>(hasard(32768)),
               static_cast<uint16_t>(hasard(32768))};
    RGBForeColor(&c);
  };
  // Average time of one pass in milliseconds, from ticks of a sixtieth of a second: 120 ticks over
  // 400 passes give 5.000. The random values and the EventAvail call of each pass are part of the
  // time.
  auto mesure = [](const char* label, uint32_t debut, int32_t n) {
    const double ms = (TickCount() - debut) * 1000.0 / 60.0 / n;
    AjouteLigneRapport("%s  : %.3f milliseconds.", label, ms);
  };
  EventRecord ev;
  uint32_t t = TickCount();
  for (int32_t i = 0; i < 400; i++) {
    const int16_t x = hasard(631), y = hasard(251);
    const Rect r{y, x, static_cast<int16_t>(y + hasard(200)), static_cast<int16_t>(x + hasard(200))};
    couleur();
    PaintRect(&r);
    // Looks at the event queue without removing anything; each loop does it once per pass, so the
    // tests carry the same overhead.
    EventAvail(everyEvent, &ev);
  }
  mesure("Paint drawing", t, 400);
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  TextFont(20);
  TextFace(0);
  t = TickCount();
  for (int32_t i = 0; i < 1000; i++) {
    TextSize(static_cast<int16_t>(4 + hasard(60)));
    MoveTo(hasard(631), hasard(251));
    IxelDrawText("Test String", 0, 11);
    EventAvail(everyEvent, &ev);
  }
  mesure("String drawing", t, 1000);
  t = TickCount();
  for (int32_t i = 0; i < 2000; i++) {
    TextSize(static_cast<int16_t>(4 + hasard(60)));
    MoveTo(hasard(631), hasard(251));
    IxelDrawText("A", 0, 1);
    EventAvail(everyEvent, &ev);
  }
  mesure("Char drawing", t, 2000);
  t = TickCount();
  for (int32_t i = 0; i < 20000; i++) {
    PenSize(static_cast<int16_t>(1 + hasard(7)), static_cast<int16_t>(1 + hasard(7)));
    MoveTo(hasard(631), hasard(251));
    LineTo(hasard(631), hasard(251));
    EventAvail(everyEvent, &ev);
  }
  mesure("Lines drawing", t, 20000);
  // Undoes the random pen sizes left by the line test.
  PenNormal();
  t = TickCount();
  for (int32_t i = 0; i < 20000; i++) {
    RGBColor c{static_cast<uint16_t>(hasard(32768)), static_cast<uint16_t>(hasard(32768)),
               static_cast<uint16_t>(hasard(32768))};
    RGBBackColor(&c);
    const int16_t x = hasard(631), y = hasard(251);
    const Rect r{y, x, static_cast<int16_t>(y + hasard(200)), static_cast<int16_t>(x + hasard(200))};
    EraseRect(&r);
    EventAvail(everyEvent, &ev);
  }
  mesure("Rect drawing", t, 20000);
  BackColor(kWhiteColor);
  TEHandle te = FinRapport();
  DisposeWindow(w);
  SetPort(avant);
  if (te == nullptr) return;
  AfficheTexteVisualiseur(te, "", 65000);
  TEDispose(te);
}
