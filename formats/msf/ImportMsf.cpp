// Tagged score documents (msf): sections of keys read through the settings-file reader into
// staves, measures, notes and their grace notes, slurs and marks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/drawing/Epellation.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Metrique.h"
#include "engine/files/Chargement.h"
#include "engine/files/PartitionFichier.h"
#include "engine/layout/DecalageX.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/links/Voix.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/Tablature.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/msf/FichiersMsf.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace msf {
namespace {

// A stream of exactly this many bytes is still accepted; one byte more makes LitOctetsFlux give
// up.
constexpr int32_t kOctetsMax = 64 << 20;

// One note under construction: LitCleNoteMsf fills it key by key and FinitNote turns it into a
// staff event once its section ends. The defaults describe a rest without accidental, slur,
// ornament or placement of its own.
struct NoteMsf {
  EvenementRecord ev{};
  int32_t temps = 0;
  // Steps from the staff's bottom line; -9999 marks a rest and stays when no `Interligne` key is
  // read.
  int16_t position = -9999;
  // 0 natural, 1 sharp, 2 nothing written, 3 flat, 4 double sharp, 5 double flat.
  uint8_t alteration = 2;
  // Slur numbers as the file gives them, 0 for none.
  int32_t debutCoulee = 0, finCoulee = 0;
  int16_t ornement = 0;
  // Thousandths of the measure's width from where its notes start; a negative value keeps the
  // computed place.
  int16_t x = -1;
  int16_t hauteurQueue = 0;  // hundredths of a line spacing, 0 for the computed stem
  std::vector<int16_t> graces;
};

// A stem length the file gives: applied once the staves know their line spacing.
struct QueueMsf {
  // The note is kept by staff, time and pitch, because an event index shifts when later notes are
  // inserted before it.
  PorteeHandle portee;
  int32_t temps, hauteur;
  int16_t longueur;
};

// An open slur: where its start note stands.
struct CouleeMsf {
  // The number combines staff index and file number, so equal numbers on two staves stay apart:
  // slur 5 on staff index 2 is 2 * 65536 + 5 = 131077.
  int32_t numero, temps, hauteur;
};

// State shared by the key handlers, which receive nothing but the key word. LitFichierMsf clears
// it before reading and again after, so no staff handle outlives the load.
struct Etat {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle portee = nullptr;
  int16_t indexPortee = -1;
  // The measure being filled, and the one where the staves of the current document section begin.
  int16_t mesure = 0, debutSection = 0;
  int16_t tonalite = 0;
  int32_t accolade = 0;
  int16_t grace = 32;
  bool joueAuto = false;
  bool premierRetrait = false;
  // DebutPortee adds an entry before the staff's own keys are read, so `back()` belongs to the
  // open staff while those keys arrive.
  std::vector<int32_t> groupes;  // the group flag of each staff
  std::vector<CouleeMsf> coulees;
  std::vector<std::pair<int16_t, int16_t>> largeurs;  // the widths measures ask for
  std::vector<QueueMsf> queues;
  NoteMsf note;
};

Etat gEtat;

void Reset() { gEtat = Etat{}; }
// The constant exists for its initializer, which registers the reset at startup.
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

// Points into the handle's block, so take it afresh after a call that can add events instead of
// keeping it.
EvenementRecord* Evts(PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); }

// The match is case-sensitive. An unknown word is reported and leaves `out` untouched, so callers
// change the clef only on true.
bool LitMotClef(const char* word, ClefRecord* out) {
  int32_t type = 0;
  if (std::strcmp(word, "Sol") == 0) type = ClefSol;
  else if (std::strcmp(word, "Fa") == 0) type = ClefFa;
  else if (std::strcmp(word, "Ut") == 0) type = ClefUt;
  if (type == 0) {
    IxelCollapse("%s", "Type cle : mauvais type");
    return false;
  }
  *out = ClefRecord{};
  CalcPositionClef(type, out);
  return true;
}

int32_t DebutMesureCourante() { return GetTempsDebutMesure(gEtat.score, gEtat.mesure); }

// The pitch of a step counted from the staff's bottom line, its accidental code and the key.
int32_t HauteurPosition(int16_t position, uint8_t alteration, int32_t time) {
  // Semitone within the octave to white-key degree, a black key taking the degree below it. A
  // reference of 64 gives 7 * 5 + 2 = 37, so position 2 is step 39. The clamp's upper end, 74, is
  // 7 * 10 + 4, the step of MIDI pitch 127.
  static constexpr int8_t kBlanches[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  const int16_t r = GetNoteRefPortee(gEtat.portee, time);
  const int32_t step = position + 7 * (r / 12) + kBlanches[((r % 12) + 12) % 12];
  EvenementRecord e{};
  CalculeHauteurMidi(gEtat.portee, std::clamp(step, 0, 74), time, alteration, nullptr, &e);
  return e.pitch;
}

// Places the finished note, then hangs the rest on it in a fixed order: stem request, grace notes,
// slur end, slur start, horizontal offset, ornament. Stem, graces, slurs and ornament need a pitch
// of 0 or more.
void FinitNote() {
  NoteMsf& n = gEtat.note;
  PorteeHandle staff = gEtat.portee;
  if (staff == nullptr) return;
  n.ev.pitch = n.position == -9999 ? HauteurSilence : static_cast<int8_t>(HauteurPosition(n.position, n.alteration, n.temps));
  n.ev.notation = static_cast<int8_t>(n.alteration);
  const int32_t i = InsereSymboleAuTemps(staff, &n.ev, n.temps, false, true, 0);
  // A note that could not be inserted drops its slur numbers and graces too.
  if (i < 0) return;
  const int32_t p = n.ev.pitch;
  if (p >= 0 && n.hauteurQueue > 0 && gEtat.queues.size() < 1000000)
    gEtat.queues.push_back(QueueMsf{staff, n.temps, p, n.hauteurQueue});
  if (p >= 0 && !n.graces.empty()) {
    for (int16_t g : n.graces) {
      // A grace note is stored as a pitch difference from its main note: 69 before 67 gives 2.
      // Code 2 means no written accidental, so the key decides.
      const int32_t h = HauteurPosition(g, 2, n.temps);
      AjouteAppogiature(staff, i, 0, static_cast<int8_t>(std::clamp(h - p, -127, 127)), 2, false, -1);
    }
    // The value is the one in force when the note ends, so a `PourcentGraceNote` key after this
    // staff does not reach it.
    SetValeurObjetSymbole(staff, i, gEtat.grace);
  }
  const int32_t base = gEtat.indexPortee * 65536;
  if (p >= 0 && n.finCoulee != 0) {
    const int32_t numero = base + n.finCoulee;
    // Searched from the newest, so when a number was opened twice the latest start is the one
    // closed.
    for (size_t k = gEtat.coulees.size(); k-- > 0;) {
      // A copy, since the entry is erased before its time and pitch are used.
      const CouleeMsf c = gEtat.coulees[k];
      if (c.numero != numero) continue;
      gEtat.coulees.erase(gEtat.coulees.begin() + static_cast<std::ptrdiff_t>(k));
      // Both ends are looked up now, as inserted notes may have moved the start since it was
      // recorded.
      const int32_t a = ChercheEvenementDepuisFin(staff, c.temps, c.hauteur);
      const int32_t b = ChercheEvenementDepuisFin(staff, n.temps, p);
      // The entry is already erased here, so a slur that cannot be linked is dropped and the
      // search does not fall back to an older start.
      if (a < 0 || b < 0 || a == b || !RelieSymboles(staff, a, staff, b, JeuLiaisons)) break;
      SetLiaisonCouleeDefaut(staff, a, JeuLiaisons);
      // Half a space after the start, three quarters of one off the heads, on the side away
      // from the stem.
      const float interligne = InterligneEcranPortee(staff);
      // One sign drives both the vertical offset and the height of the curve, which keeps the two
      // on the same side of the notes.
      const int8_t signe = (Evts(staff)[a].flags & 4) != 0 ? -1 : 1;
      const int8_t dx = static_cast<int8_t>(std::clamp<long>(std::lround(ScreenToDocF(0.5f * interligne)), -127, 127));
      const int8_t dy = static_cast<int8_t>(signe * std::clamp<long>(std::lround(ScreenToDocF(0.75f * interligne)), 0, 127));
      SetParamsLiaisonCoulee(staff, a, dx, dy, 500, static_cast<int16_t>(signe * 1000), 0, dy);
      SetValeurLiaisonCoulee(staff, a, 10);
      BlocLiaison bloc{};
      if (GetDonneesLiaison(staff, a, &bloc)) {
        // A slur onto the next note of its pitch is a tie.
        const bool tenue = c.hauteur == p && static_cast<int64_t>(c.temps) + Evts(staff)[a].duration == n.temps;
        // The start must end exactly where this note begins: time 0 with duration 40320 ties to
        // the same pitch at 40320, while a gap leaves an ordinary slur. The sum is taken in 64
        // bits so it cannot overflow.
        bloc.typeLien = tenue ? 2 : 0;
        SetDonneesLiaison(staff, a, &bloc);
      }
      break;
    }
  }
  // Opened after the closing step, so a note that ends slur 1 and starts a new slur 1 closes the
  // earlier one and does not match itself.
  if (p >= 0 && n.debutCoulee != 0 && gEtat.coulees.size() < 4096)
    gEtat.coulees.push_back(CouleeMsf{base + n.debutCoulee, n.temps, p});
  const int32_t j = ChercheEvenementDepuisFin(staff, n.temps, p);
  if (j >= 0 && n.x >= 0) {
    const int32_t m = gEtat.mesure;
    // With a width of 400, an x of 250 aims 100 past the start of the notes. The width is the one
    // the measure has now; LitFichierMsf settles the final widths after all sections are read.
    const int32_t cible = GetXDebutNotesMesure(gEtat.score, m) + n.x * GetLargeurMesure(gEtat.score, m) / 1000;
    const int32_t pct = CalculeDecalageX(staff, j, cible - GetXOfTemps(gEtat.score, n.temps));
    // The clamp keeps the offset within what an int8_t holds.
    SetDecalageXAccord(staff, j, static_cast<int8_t>(std::clamp(pct, -100, 100)));
  }
  if (j >= 0 && p >= 0 && n.ornement != 0) AjouteMarqueEvenement(staff, j, n.ornement, 0, 0, 0, false);
}

bool LitCleAppogiatureMsf(const char* word) {
  if (std::strcmp(word, "Interligne") == 0) {
    // Read before the size test, so a seventeenth grace note is still consumed from the file
    // though not kept.
    const int16_t v = CfgLitShort();
    if (gEtat.note.graces.size() < 16) gEtat.note.graces.push_back(v);
  } else {
    CfgSauteLigne();
  }
  return true;
}

// Fills the pending note. Accidental, ornament and stem keys overwrite one another, so the last of
// each kind counts; several ornaments on one note leave one.
bool LitCleNoteMsf(const char* word) {
  NoteMsf& n = gEtat.note;
  EvenementRecord& e = n.ev;
  auto est = [&](const char* k) { return std::strcmp(word, k) == 0; };
  if (est("DureeNote")) {
    // At least 1, so no note has a zero or negative duration.
    e.duration = std::clamp(CfgLitEntier(), 1, 8064000);
  } else if (est("PosNote")) {
    // The file counts from the start of the measure. The ceiling of INT32_MAX / 2 leaves room to
    // add the longest duration, 8064000, in 32 bits.
    n.temps = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(DebutMesureCourante()) + CfgLitEntier(), 0, INT32_MAX / 2));
  } else if (est("Tuplet")) {
    e.ratio = OctetNoletMsf(CfgLitShort());
  } else if (est("Interligne")) {
    const int16_t v = CfgLitShort();
    // Anything below -100 is a rest; -100 itself is still a step, brought into range by
    // HauteurPosition.
    n.position = v < -100 ? -9999 : v;
  } else if (est("Becarre")) {
    n.alteration = 0;
  } else if (est("Diese")) {
    n.alteration = 1;
  } else if (est("Bemol")) {
    n.alteration = 3;
  } else if (est("DoubleDiese")) {
    n.alteration = 4;
  } else if (est("DoubleBemol")) {
    n.alteration = 5;
  } else if (est("Accroche")) {
    e.flags |= EvtLigature;
  } else if (est("QueueNormale")) {
    // The four stem keys each settle both bits, stem down and displaced head, so none depends on
    // the key before it: here both off, then head only, both on, and stem down only.
    e.flags &= static_cast<uint8_t>(~(EvtHampeBas | EvtTeteDecalee));
  } else if (est("QueueHautGauche")) {
    e.flags = static_cast<uint8_t>((e.flags | EvtTeteDecalee) & ~EvtHampeBas);
  } else if (est("QueueBasDroite")) {
    e.flags |= EvtHampeBas | EvtTeteDecalee;
  } else if (est("QueueBasse")) {
    e.flags = static_cast<uint8_t>((e.flags | EvtHampeBas) & ~EvtTeteDecalee);
  } else if (est("DebutLiaison")) {
    n.debutCoulee = CfgLitShort();
  } else if (est("FinLiaison")) {
    n.finCoulee = CfgLitShort();
  } else if (est("MordantSup")) {
    n.ornement = 36;
  } else if (est("MordantInf")) {
    n.ornement = 37;
  } else if (est("DblMordantSup")) {
    n.ornement = 38;
  } else if (est("Trille")) {
    n.ornement = 31;
  } else if (est("Staccato")) {
    n.ornement = 60;
  } else if (est("PosMesure")) {
    n.x = CfgLitShort();
  } else if (est("HauteurQueue")) {
    n.hauteurQueue = CfgLitShort();
  } else if (est("DebutAppogiature")) {
    CfgChercheCle("FinAppogiature", LitCleAppogiatureMsf);
  } else {
    CfgSauteLigne();
  }
  return true;
}

// Applies one measure's keys to the open staff. Clef, key and meter also set bits 1, 2 and 4 of
// the staff's settings for that measure.
bool LitCleMesureMsf(const char* word) {
  auto est = [&](const char* k) { return std::strcmp(word, k) == 0; };
  PartitionHandle score = gEtat.score;
  PorteeHandle staff = gEtat.portee;
  const int16_t m = gEtat.mesure;
  // Computed anew for each key, so it follows a meter change made earlier.
  const int32_t debut = DebutMesureCourante();
  if (est("Type")) {
    char mot[64];
    CfgLitMot(mot, sizeof mot);
    ClefRecord c{};
    if (LitMotClef(mot, &c)) {
      ChangeClefPortee(score, staff, m, &c, 0);
      SetBit1FlagsReglageMesure(score, staff, m, true);
    }
  } else if (est("Tonalite")) {
    const int16_t k = CfgLitShort();
    if (k >= 0 && k < NbArmures) {
      ArmureRecord a{};
      InitArmure(k, ModeMajeur, &a);
      ChangeArmurePortee(score, staff, m, &a, 0);
      SetBit2FlagsReglageMesure(score, staff, m, true);
    }
  } else if (est("DivTemp")) {
    // The measure's own meter, as the document's value gives it.
    const int16_t v = CfgLitShort();
    // Numerator times 100 plus denominator: 304 is 3/4 and 1208 is 12/8. A value lacking either
    // part, such as 300 or 4, is ignored.
    if (v > 0 && v % 100 != 0 && v / 100 > 0) {
      SetSignatureMesure(score, m, std::min(v / 100, 99), v % 100);
      SetBit4FlagsReglageMesure(score, staff, m, true);
    }
  } else if (est("Taille")) {
    const float x = CfgLitFloat();
    // 2.5 asks for a width of 125. Widths are collected, not set, because the fit to the content
    // at the end of the load would replace them.
    if (x > 1.0f && gEtat.largeurs.size() < 8000) gEtat.largeurs.emplace_back(m, static_cast<int16_t>(std::min(50.0f * x, 32000.0f)));
  } else if (est("DebutRepetition")) {
    // One unit past the start, so the time falls inside this measure and not on the boundary it
    // shares with the previous one.
    AjouteActionMesureATemps(score, 3, debut + 1, false);
  } else if (est("FinRepetition")) {
    // No end repeat is added when an action of class 5 already stands on the previous measure.
    bool classe5 = false;
    if ((*score)->barActions != nullptr)
      for (int32_t i = 0; i < (*score)->barActionCount; ++i) {
        const ActionMesure* a = reinterpret_cast<const ActionMesure*>(*(*score)->barActions) + i;
        if (a->Bar == m - 1 && ClasseActionMesure(a) == 5) classe5 = true;
      }
    if (!classe5) AjouteActionMesureATemps(score, 4, debut + 1, false);
  } else if (est("DebutMusique")) {
    AjouteActionMesureATemps(score, 1, debut + 1, false);
  } else if (est("FinMusique")) {
    AjouteActionMesureATemps(score, 2, debut + 1, false);
  } else if (est("DebutNote")) {
    // A fresh note each time, so nothing carries over from the last one. Without keys it is a rest
    // of 40320 units at the start of the measure.
    gEtat.note = NoteMsf{};
    InitSymbole(&gEtat.note.ev, HauteurSilence, 40320);
    gEtat.note.temps = debut;
    CfgChercheCle("FinNote", LitCleNoteMsf);
    FinitNote();
  } else {
    CfgSauteLigne();
  }
  return true;
}

bool LitClePorteeMsf(const char* word) {
  auto est = [&](const char* k) { return std::strcmp(word, k) == 0; };
  PartitionHandle score = gEtat.score;
  PorteeHandle staff = gEtat.portee;
  if (est("DebutMesure")) {
    if (gEtat.mesure >= kMaxMesuresPartition - 1) {
      // Past the limit the section is still read to its end, so its inner keys are not taken for
      // keys of the staff.
      CfgChercheCle("FinMesure", nullptr);
      return true;
    }
    // The first staff with more measures than the score extends it by one at a time. The
    // recalculation comes before the measure's keys, which need its start time.
    if (gEtat.mesure >= (*score)->measureCount) {
      InsereEntreesMesures(score, 9999, 1, false, nullptr);
      RecalculePartition(score, 2);
    }
    CfgChercheCle("FinMesure", LitCleMesureMsf);
    ++gEtat.mesure;
  } else if (est("HauteurPortee")) {
    SetHauteurPortee(staff, static_cast<int32_t>(std::clamp(8.0f * CfgLitFloat(), 0.0f, 32000.0f)));
  } else if (est("LigneBasePortee")) {
    SetLigneBasePortee(staff, static_cast<int32_t>(std::clamp(8.0f * CfgLitFloat(), -32000.0f, 32000.0f)));
  } else if (est("Accolade")) {
    // The state carries over from staff to staff, while each staff keeps its own copy for
    // ConstruitGroupesMsf.
    gEtat.accolade = EtatAccoladeMsf(gEtat.accolade, CfgLitShort());
    gEtat.groupes.back() = gEtat.accolade;
  } else if (est("TablatureAssociee")) {
    // The staff table is asked for only when the staff has none yet.
    if (CfgLitShort() == 1 && GetPartStaffRecord(staff) == nullptr) GetStaffTable(staff, 1);
  } else if (est("Type")) {
    char mot[64];
    CfgLitMot(mot, sizeof mot);
    ClefRecord c{};
    (*staff)->kind = TypePorteeNotation;
    // This clef goes to measure 0, even when the staff's section starts further on.
    if (LitMotClef(mot, &c)) ChangeClefPortee(score, staff, 0, &c, 0);
  } else {
    CfgSauteLigne();
  }
  return true;
}

bool LitCleDocumentMsf(const char* word) {
  auto est = [&](const char* k) { return std::strcmp(word, k) == 0; };
  DocumentPartition* doc = gEtat.doc;
  PartitionHandle score = gEtat.score;
  TitreDocument* titres = doc->fichier.titles;
  // Appends a line to the third title, lines parted by a carriage return and the whole cut at 1024
  // characters. The text is joined in a separate string because the title is both source and
  // destination.
  auto ajouteCommentaire = [&](const char* s) {
    std::string c = titres[2].text;
    if (!c.empty()) c += '\r';
    c += s;
    std::snprintf(titres[2].text, sizeof titres[2].text, "%.1024s", c.c_str());
  };
  if (est("NomDocument")) {
    char nom[256], base[256], ext[256];
    CfgLitChaine(nom, sizeof nom);
    SepareNomExtension(nom, base, ext);
    std::snprintf(titres[0].text, sizeof titres[0].text, "%s", base);
  } else if (est("Resolution") || est("DureeTraitement")) {
    char s[256];
    CfgLitChaine(s, sizeof s);
    ajouteCommentaire(s);
  } else if (est("Tonalite")) {
    const int16_t k = CfgLitShort();
    // Used for staves created afterwards, so the key must come before their `DebutPortee`.
    if (k >= 0 && k < NbArmures) gEtat.tonalite = k;
  } else if (est("DivTemp")) {
    const int16_t n = CfgLitShort();
    if (n > 0 && n % 100 != 0 && n / 100 > 0) SetSignaturePartition(score, std::min(n / 100, 99), n % 100);
  } else if (est("JoueAutoDocument")) {
    gEtat.joueAuto = true;
  } else if (est("PourcentGraceNote")) {
    // Four times the file's value: 8 gives 32, the same as the default.
    gEtat.grace = static_cast<int16_t>(std::clamp(4 * CfgLitShort(), -32768, 32767));
  } else if (est("RetraitPremierGroupe")) {
    const float x = CfgLitFloat();
    // The first nonzero indent wins when several sections give one; 2.5 becomes 40.
    if ((*score)->firstMeasureIndent == 0) {
      (*score)->firstMeasureIndent = static_cast<int16_t>(std::clamp(16.0f * x, 0.0f, 2000.0f));
      (*score)->firstMeasureIndentOn = (*score)->firstMeasureIndent != 0;
    }
  } else if (est("DebutPortee")) {
    // Each staff starts again at the section's first measure, so the staves of a section run in
    // parallel.
    gEtat.mesure = gEtat.debutSection;
    PorteeHandle staff = (*score)->staffCount < kMaxPorteesPartition ? CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false) : nullptr;
    if (staff == nullptr) {
      // A staff that cannot be made: its section is passed over.
      CfgChercheCle("FinPortee", nullptr);
      return true;
    }
    NouvelInstrument(staff);
    ArmureRecord a{};
    InitArmure(gEtat.tonalite, ModeMajeur, &a);
    InsertToolAction(score, staff, 0, &a, nullptr, 0, 7, 0, 0);
    SetNomPortee(staff, "");
    gEtat.portee = staff;
    gEtat.indexPortee = static_cast<int16_t>((*score)->staffCount - 1);
    gEtat.groupes.push_back(0);
    CfgChercheCle("FinPortee", LitClePorteeMsf);
    gEtat.portee = nullptr;
  } else {
    CfgSauteLigne();
  }
  return true;
}

// Groups from the staves' flags: a brace from a staff that opens to the next that closes.
void ConstruitGroupesMsf(PartitionHandle score) {
  // Flags 1, 4, 2 brace staves 0 to 2. A run that reaches a 0 or the last staff before a 2 gets no
  // brace.
  const int16_t n = static_cast<int16_t>(std::min<size_t>(gEtat.groupes.size(), static_cast<size_t>((*score)->staffCount)));
  for (int16_t i = 0; i < n; ++i) {
    if (gEtat.groupes[static_cast<size_t>(i)] != 1) continue;
    int16_t j = static_cast<int16_t>(i + 1);
    while (j < n && gEtat.groupes[static_cast<size_t>(j)] == 4) ++j;
    if (j < n && gEtat.groupes[static_cast<size_t>(j)] == 2) {
      AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, i, j, LargeurSignesGroupes(score, nullptr, 0, i, j));
      // The loop's own increment then resumes after the closing staff.
      i = j;
    }
  }
}

// The current stream's bytes, at most kOctetsMax; null when there are more or memory is short.
Handle LitOctetsFlux() {
  std::string octets;
  SetPos(0);
  for (int c; (c = ReadCar()) >= 0;) {
    if (octets.size() >= static_cast<size_t>(kOctetsMax)) return nullptr;
    octets += static_cast<char>(c);
  }
  Handle h = IxelNewHandle(static_cast<int32_t>(octets.size()), FourCC("msf "));
  if (h != nullptr && !octets.empty()) std::memcpy(*h, octets.data(), octets.size());
  return h;
}

bool LecteurMsf(DocumentPartition* doc, const char* path, int16_t, bool) {
  return LitFichierAPart(path, [&] { return LitFichierMsf(doc); });
}

}  // namespace
}  // namespace msf

// Values 1, 1, 0 on three successive staves give states 1, 4, 2.
int32_t EtatAccoladeMsf(int32_t state, int16_t a) {
  if (state == 0) return a == 1 ? 1 : state;
  if (a == 0) return 2;
  if (a == 1) return 4;
  return state;
}

uint8_t OctetNoletMsf(int16_t value) {
  static constexpr uint8_t kQ[10] = {3, 2, 6, 4, 4, 8, 12, 6, 8, 12};
  // The remainder is brought into 0 to 15 for negative values too: 19 and -13 both give 3. Then q
  // is 2 and the byte 3 + 2 * 16 = 35. A p outside 2 to 11 also takes q = 2.
  const int32_t p = ((value % 16) + 16) % 16;
  const int32_t q = p >= 2 && p <= 11 ? kQ[p - 2] : 2;
  return static_cast<uint8_t>(p | q << 4);
}

bool EstFichierMsf(const char* name) { return name != nullptr && HasExtension(name, "msf"); }

// Works from a copy of the stream in memory: checks for a section, clears the staves, reads all
// sections, then builds groups, timing, stems and widths, each relying on the steps before it.
bool LitFichierMsf(DocumentPartition* doc) {
  using msf::gEtat;
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  Handle h = msf::LitOctetsFlux();
  if (h == nullptr) return false;
  // Keeps the handle the settings reader had open; both ways out below put it back before `h` is
  // disposed, so the reader is not left on freed memory.
  Handle avant = CfgOuvreHandle(h);
  // A file without a document section leaves the score as it was.
  const bool section = CfgChercheCle("DebutDocument", nullptr);
  if (!section) {
    CfgOuvreHandle(avant);
    IxelDisposeHandle(h);
    return false;
  }
  // Opened again to return to the top, since the test above has already gone past the first
  // section's opening key.
  CfgOuvreHandle(h);
  PartitionHandle score = doc->currentScore;
  msf::Reset();
  gEtat.doc = doc;
  gEtat.score = score;
  SupprimeToutesPortees(score);
  LibereGroupesPortees(score);
  (*score)->firstMeasureIndent = 0;
  // A file may hold several sections. Each adds its own staves, starting at the measure after the
  // last one read for the previous section's final staff.
  while (CfgChercheCle("DebutDocument", nullptr)) {
    CfgChercheCle("FinDocument", msf::LitCleDocumentMsf);
    gEtat.debutSection = gEtat.mesure;
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  (*score)->tempo = 100;
  (*score)->resolutionH = 72;
  (*score)->scrollZoom = 72;
  PresenteTitresImportes(doc);
  gEtat.tonalite = 0;
  AppliqueInstruments(doc, true);
  ActualiseVoixPartition(score, 0);
  msf::ConstruitGroupesMsf(score);
  AddMetronomeInstrument(score);
  AppliqueInstruments(doc, false);
  InvalideCalculsPartition(score, 4);
  RecalculePartition(score, 4);
  AjusteNbMesures(score, true);
  // Stem lengths: hundredths of the staff's line spacing, in stem units.
  for (const msf::QueueMsf& q : gEtat.queues) {
    const int32_t j = ChercheEvenementDepuisFin(q.portee, q.temps, q.hauteur);
    if (j < 0) continue;
    const float interligne = ScreenToDocF(InterligneEcranPortee(q.portee));
    // A length of 350 with a spacing of 8 gives 28 units. The clamp to 1 to 127 keeps a very short
    // request from rounding to 0.
    const long unites = std::lround(static_cast<double>(q.longueur) * interligne / 100.0);
    msf::Evts(q.portee)[j].rest[champs_evenement::kHauteurHampe] = static_cast<uint8_t>(std::clamp<long>(unites, 1, 127));
  }
  // The measures' notes take the scale of their content; a scale the file gives only widens
  // one (narrower, the notes ran into each other and the measure's signs).
  AjusteLargeursMesures(score, 500, 3000);
  // A request of 125 leaves a fitted 180 alone, and 300 replaces it. When several staves ask for
  // the same measure, the widest request wins.
  for (const auto& [m, w] : gEtat.largeurs) SetLargeurMesure(score, m, std::max(w, GetLargeurMesureStockee(score, m)));
  // Requested only when the general setting does not already start playback.
  if (gEtat.joueAuto && !ReglagesGeneraux().AutoPlay) DemandeLectureApresOuverture(doc);
  const bool ok = (*score)->staffCount > 0;
  msf::Reset();
  return ok;
}

void InstalleFichiersMsf() { InstalleLecteurFormat(kFichierDocumentBalise, EstFichierMsf, msf::LecteurMsf); }
