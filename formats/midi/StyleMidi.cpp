// Arranger style files: the "CASM" chunk after the tracks, the note maps of the sections,
// and the conversion of the imported staves into accompaniment parts, rhythm patterns and
// the ranges that lay the sections out.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/dialogs/patterns/BibliothequeMotifs.h"
#include "engine/text/OSTTEXT.h"
#include "engine/paths/Dossiers.h"
#include "engine/tools/accompaniment/MotifsAccompagnement.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Clef.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/LectureMidiInterne.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace midifichier {

namespace {

// Turns an imported style into parts, rhythm patterns and a laid-out score. LitCasm reads the note
// tables that follow the tracks; ConvertitStyleMidi then cuts the imported staves at the text
// blocks and makes a part or pattern from each staff that has notes in a section, using a
// temporary staff for the cut. The Conversion record carries the user's save choice and the list
// of placements from step to step. Dispose reads that list, so it has to run after the sections
// are cut and before the imported staves are deleted.
uint32_t LongCasm(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The 8 bytes asked for are the id and the length, so a caller may read the length at pos + 4
// after a true result.
bool Marque(const uint8_t* data, size_t size, size_t pos, const char* id) {
  return pos + 8 <= size && std::memcmp(data + pos, id, 4) == 0;
}

// The chunk at pos (id and 32-bit length), its body bounded by limit; false when it does
// not fit.
bool Bloc(const uint8_t* data, size_t limit, size_t pos, const char* id, size_t* debut, size_t* fin) {
  // Only the header has to fit. A body that claims more than the limit is cut there: with limit
  // 100, pos 80 and length 50, the body runs from 88 to 100.
  if (!Marque(data, limit, pos, id)) return false;
  // The length is held in 64 bits so that a value near 4 GB cannot wrap when the start is added.
  const uint64_t n = LongCasm(data + pos + 4);
  *debut = pos + 8;
  *fin = static_cast<size_t>(std::min<uint64_t>(*debut + n, limit));
  return true;
}

// Reads an optional section list, then the run of tables behind it. A chunk with any other id ends
// the reading, and the tables found so far are kept.
void LitSegment(const uint8_t* data, size_t debut, size_t fin, SegmentCasm* seg) {
  size_t pos = debut;
  size_t b = 0, e = 0;
  if (Bloc(data, fin, pos, "Sdec", &b, &e)) {
    seg->sections.assign(reinterpret_cast<const char*>(data + b), e - b);
    pos = e;
  }
  while (Bloc(data, fin, pos, "Ctab", &b, &e)) {
    // 26 bytes are needed: the channel, 8 of name and 17 of data. A shorter table is passed over
    // without ending the loop, and bytes after the 26th are ignored.
    if (e - b >= 1 + 8 + 17) {
      EntreeCtab t{};
      t.canalSource = data[b];
      std::memcpy(t.nom, data + b + 1, 8);
      std::memcpy(t.octets, data + b + 9, 17);
      seg->tables.push_back(t);
    }
    pos = e;
  }
}

// Compares whole names between commas, with case, after trimming spaces and trailing zero bytes;
// "Main A" does not match "Main AB".
bool SectionDuSegment(const SegmentCasm& seg, const std::string& section) {
  size_t debut = 0;
  // The test allows debut to equal the size so that an empty last name is also looked at. For
  // "Main A,Main B" debut goes 0, 7, 14, and 14 is past the size of 13, which ends the loop.
  while (debut <= seg.sections.size()) {
    size_t fin = seg.sections.find(',', debut);
    if (fin == std::string::npos) fin = seg.sections.size();
    std::string nom = seg.sections.substr(debut, fin - debut);
    while (!nom.empty() && (nom.back() == ' ' || nom.back() == '\0')) nom.pop_back();
    while (!nom.empty() && nom.front() == ' ') nom.erase(0, 1);
    if (nom == section) return true;
    debut = fin + 1;
  }
  return false;
}

}  // namespace

// Returns the segments in file order, or an empty list when no CASM chunk is found; an empty list
// leaves CarteNotesSection with its default maps.
std::vector<SegmentCasm> LitCasm(const uint8_t* data, size_t size, const EnteteMidi& entete) {
  std::vector<SegmentCasm> r;
  // The 8-byte chunk header and 6-byte body of the MIDI file header, the lowest start when there
  // are no tracks. The loop below moves it to the furthest track end, whatever order the tracks
  // are listed in.
  size_t pos = 8 + 6;
  for (const CorpsPiste& p : entete.pistes) pos = std::max(pos, p.debut + p.longueur);
  // Other chunks may stand between the tracks and the CASM chunk.
  size_t b = 0, e = 0;
  while (pos + 8 <= size && !Marque(data, size, pos, "CASM")) {
    const uint64_t n = LongCasm(data + pos + 4);
    // A foreign chunk that runs past the file ends the search. Otherwise pos grows by at least 8
    // each turn, so the loop finishes even on zero lengths.
    if (pos + 8 + n > size) return r;
    pos += 8 + static_cast<size_t>(n);
  }
  if (!Bloc(data, size, pos, "CASM", &b, &e)) return r;
  size_t s = b, sb = 0, se = 0;
  while (Bloc(data, e, s, "CSEG", &sb, &se)) {
    SegmentCasm seg;
    LitSegment(data, sb, se, &seg);
    r.push_back(std::move(seg));
    s = se;
  }
  return r;
}

// Fills the map of the 12 pitch classes and the shift to apply before it. The first table for this
// channel in a segment naming the section decides; without one, the default map and a shift of 0
// stand.
void CarteNotesSection(const std::string& section, const std::vector<SegmentCasm>& casm, int32_t canal,
                       int16_t carte[12], int16_t* decalage) {
  // Pulls each pitch class onto 0, 2, 4, 7 or 10: 3 becomes 4, 9 and 11 become 10.
  static const int16_t kSeptieme[12] = {0, 0, 2, 4, 4, 4, 7, 7, 7, 10, 10, 10};
  // Sections whose names begin with Intro or Ending keep their notes as played, so their map
  // starts as the identity.
  const bool identite = section.rfind("Intro", 0) == 0 || section.rfind("Ending", 0) == 0;
  for (int i = 0; i < 12; ++i) carte[i] = identite ? static_cast<int16_t>(i) : kSeptieme[i];
  *decalage = 0;
  for (const SegmentCasm& seg : casm) {
    if (!SectionDuSegment(seg, section)) continue;
    for (const EntreeCtab& t : seg.tables) {
      // The table's channel is one higher than the instrument's. A canal of -1, passed for a staff
      // without instrument, matches a table channel of 0.
      if (t.canalSource != canal + 1) continue;
      // The root is taken to 0 by the shorter way: 2 gives a shift of -2, 9 gives +3, and 6 goes
      // up by 6.
      const int32_t racine = t.octets[9], type = t.octets[10];
      *decalage = static_cast<int16_t>(racine < 6 ? -racine : 12 - racine);
      // These two changes show only on the identity map, as the default one already sends 11 to 10
      // and 3 to 4.
      if (type <= 2) carte[11] = 10;
      if (type == 14) carte[3] = 4;
      return;
    }
  }
}

int16_t AppliqueCarteNote(int16_t pitch, const int16_t carte[12], int16_t decalage) {
  const int32_t q = pitch + decalage;
  // Division in C++ rounds toward zero, so negative values are lowered by 11 first to round down.
  // This keeps q - octave within 0 to 11, a valid map index: q = -1 gives octave -12 and index 11.
  const int32_t octave = (q >= 0 ? q / 12 : (q - 11) / 12) * 12;
  // With the default map and no shift, 63 splits into 60 and 3 and comes out as 64. The clamp
  // holds results to the MIDI note range after a shift near either end.
  return static_cast<int16_t>(std::clamp<int32_t>(octave + carte[q - octave], 0, 127));
}

// Makes a name usable as one file or folder name: "Main A" becomes "Main_A", and a slash becomes
// an underscore, so it cannot add a path level. Work is by byte, so a two-byte UTF-8 letter gives
// two underscores. An empty result tells callers not to save.
std::string NomFichierStyle(const std::string& nom) {
  std::string r;
  for (unsigned char c : nom)
    r += (std::isalnum(c) != 0 && c < 128) || std::strchr(".-()_~", c) != nullptr ? static_cast<char>(c) : '_';
  if (r.empty() || r == "." || r == "..") return {};
  return r;
}

namespace {

constexpr int16_t kQuestionDossierStyle = 538;
constexpr int32_t kNumeroBatterie = 20000;

// The playing order of the sections. Dispose skips those the style lacks and drops a repeat that
// would then follow itself.
const char* const kArrangement[] = {"Intro A",    "Main A", "Fill In AA", "Main A", "Fill In AB", "Main B",
                                    "Fill In BB", "Main B", "Fill In BA", "Main A", "Ending A"};

// Times are in ticks; debut is inside the section and fin is the first tick after it.
struct Section {
  int32_t debut, fin;
  std::string nom;
};

// One pattern waiting to be laid out. The flag batterie says which table cle indexes, the rhythm
// patterns or the accompaniment parts, and which range list receives it.
struct Placee {
  int16_t rangee;   // the staff's index
  std::string section;
  int16_t cle;      // part or pattern index
  int32_t longueur; // ticks
  bool batterie;
};

// State shared by the whole import. A refusal clears sauvegarde for all later saves, and demande
// records that the folder question is settled, so it is put at most once.
struct Conversion {
  DocumentPartition* doc;
  PartitionHandle score;
  const std::vector<SegmentCasm>* casm;
  std::string style;  // the style file's name without extension
  bool sauvegarde = true;
  bool demande = false;
  std::vector<Placee> placees;
};

// The pointer leads into the score's own table, not to a copy; it is null when the staff's index
// is outside that table, and callers test for this.
InstrumentRecord* InstrumentStyle(PartitionHandle score, PorteeHandle s) {
  const int16_t n = (*s)->instrumentIndex;
  return n >= 0 && n < (*score)->instrumentCount ? &(*score)->instruments[n] : nullptr;
}

// The text becomes a section name that must match exactly, so trailing line ends and spaces are
// stripped; leading ones stay.
std::string TexteBloc(const BlocTexte* b) {
  if (b == nullptr || b->texte == nullptr) return {};
  const int32_t n = IxelGetHandleSize(b->texte);
  std::string t(*b->texte, static_cast<size_t>(std::max(0, n)));
  // A handle's size may include a terminating zero, so the text is cut at the first one.
  t.resize(std::strlen(t.c_str()));
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return t;
}

// The drum staves: the kind the drum rules give, and the drum-kit kind.
bool EstBatterieStyle(PorteeHandle s) { return (*s)->kind == TypePorteeSansArmure || (*s)->kind == TypePorteeBatterie; }

// A note belongs to the section in which it starts; its end is not considered. Events with a
// negative pitch are skipped, as in CopieSection.
bool NoteDans(PorteeHandle s, int32_t debut, int32_t fin) {
  const auto* e = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
  for (int32_t k = 0; (*s)->events != nullptr && k < (*s)->eventCount; ++k) {
    if (e[k].pitch < 0) continue;
    const int32_t t = GetDebutEvenement(s, k);
    if (t >= debut && t < fin) return true;
  }
  return false;
}

// A staff of the score of the source's kind and instrument holding the section's notes from
// time 0 (pitched notes through the map); null when it cannot be made.
PorteeHandle CopieSection(PartitionHandle score, PorteeHandle source, const Section& sec, const int16_t* carte,
                          int16_t decalage) {
  ClefRecord clef{};
  GetClefPortee(source, 0, &clef);
  // The temporary staff joins the score itself, so the caller has to remove it again once the
  // pattern has been captured.
  PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, static_cast<int16_t>(clef.type > 0 ? clef.type : 1),
                                     false);
  if (s == nullptr) return nullptr;
  (*s)->instrumentIndex = (*source)->instrumentIndex;
  (*s)->instrument = (*source)->instrument;
  for (int32_t k = 0; k < (*source)->eventCount; ++k) {
    // Each event is copied by value, so changes to rec leave the source staff intact for the
    // sections still to come.
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*source)->events)[k];
    if (e.pitch < 0) continue;
    const int32_t t = GetDebutEvenement(source, k);
    if (t < sec.debut || t >= sec.fin) continue;
    EvenementRecord rec = e;
    // The copy drops its slot and its chain flag, since both tie the event to the source staff.
    rec.objectSlot = -1;
    rec.flags &= ~EvtChaine;
    if (carte != nullptr) rec.pitch = AppliqueCarteNote(e.pitch, carte, decalage);
    // Times are counted from the section's start: a note at 4000 in a section from 3840 lands at
    // 160.
    AjouteNoteAuTemps(s, &rec, t - sec.debut, false);
  }
  if (EstBatterieStyle(source)) SetTypePortee(s, (*source)->kind);
  return s;
}

int16_t IndexPortee(PartitionHandle score, PorteeHandle s) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] == s) return i;
  // The staff is not in this score.
  return -1;
}

// The folder "Yamaha" / the style's name inside root, made when missing; false when the
// saving is refused or the folder cannot be made.
bool DossierStyle(Conversion& c, const std::string& racine, std::string* out) {
  // Covers an earlier refusal as well as a root folder that could not be found.
  if (!c.sauvegarde || racine.empty()) return false;
  const std::string nom = NomFichierStyle(c.style);
  if (nom.empty()) return false;
  const std::string yamaha = racine + "/Yamaha";
  const std::string dossier = yamaha + "/" + nom;
  if (IsFolder(dossier.c_str())) {
    if (!c.demande) {
      c.demande = true;
      if (!ConfirmeMessageFenetreDevant(kQuestionDossierStyle)) c.sauvegarde = false;
    }
    if (!c.sauvegarde) return false;
  } else if (!MakeFolderPath(dossier.c_str())) {
    return false;
  }
  // Later sections find the folder present and must not raise the question about what this import
  // has just made. The flag also covers the other root, so one answer serves rhythms and parts
  // alike.
  c.demande = true;  // the folder is this import's from now on
  *out = dossier;
  return true;
}

// The callback changes the current folder, so the path is pushed and popped around it. On failure
// the result is empty, which DossierStyle takes as a refusal.
std::string RacineDossier(OSErr (*va)()) {
  char chemin[kIxelPathBufferSize] = {};
  PushPath("Dossier style MIDI");
  if (va() == noErr) GetCurrentFolderPath(chemin);
  PopPath("Dossier style MIDI");
  return chemin;
}

void SauveMotif(Conversion& c, OSErr (*va)(), MotifAccompagnement* m, const std::string& nom, int16_t instrument) {
  std::string dossier;
  const std::string fichier = NomFichierStyle(nom);
  // This comes before the stream is touched, so leaving here needs no restoring.
  if (fichier.empty() || !DossierStyle(c, RacineDossier(va), &dossier)) return;
  // The file being imported may still hold the stream: the save takes a stream of its own.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  // Between this line and the final restore the shared stream state is blank; any new way out has
  // to restore garde too.
  RetablitEtatFlux(&vide);
  SauveMotifBibliotheque(m, nom.c_str(), fichier.c_str(), dossier.c_str(), c.score, instrument);
  RetablitEtatFlux(&garde);
}

// Makes one rhythm pattern from a drum staff. Notes keep their pitch, as no map is passed to the
// copy.
void SectionBatterie(Conversion& c, PorteeHandle staff, const Section& sec, int32_t rang) {
  PartitionHandle score = c.score;
  std::string nom = sec.nom.substr(0, 56);
  // The first drum staff keeps the plain name; the next ones become "Main A 1", "Main A 2". The
  // cut to 56 characters comes first, leaving the number whole.
  if (rang > 0) {
    nom += ' ';
    nom += std::to_string(rang);
  }
  PorteeHandle copie = CopieSection(score, staff, sec, nullptr, 0);
  if (copie == nullptr) return;
  MotifAccompagnement m{};
  CaptureMotifPortee(score, copie, &m);
  // Kept at 1 or more because it divides the length just below.
  const int32_t mesure = std::max<int32_t>(m.measureDuration, 1);
  const int16_t n = AjouteMotifRythme(score, nom.c_str());
  if (n >= 0) {
    // The measure count rounds down but is at least 1: a length of 7680 with measures of 1920
    // gives 4. The fill reads the temporary staff, so that staff is deleted only at the end.
    RemplitMotifRythme(score, n, copie, static_cast<int16_t>(std::max<int32_t>(1, m.length / mesure)), m.numerator,
                       m.denominator);
    c.placees.push_back({IndexPortee(score, staff), sec.nom, n, m.length, true});
    // The score plays its rhythm patterns.
    (*score)->playbackOptions[OptionRythmesActifs] = 1;
    SauveMotif(c, VaDossierRythmesUtilisateur, &m, nom, (*staff)->instrumentIndex);
  }
  if (m.staff != nullptr) LiberePortee(m.staff);
  SupprimePortee(score, IndexPortee(score, copie), 0);
}

// Makes one accompaniment part from a pitched staff, or nothing when an equal one exists.
void SectionHauteurs(Conversion& c, PorteeHandle staff, const Section& sec) {
  PartitionHandle score = c.score;
  const InstrumentRecord* r = InstrumentStyle(score, staff);
  char son[256] = {};
  std::string nom = r != nullptr && FindNearestSoundBaseEntry(r->numero, son) ? std::string(son) + "-" + sec.nom
                                                                               : sec.nom + "-????";
  if (nom.size() > 56) nom.resize(56);
  // Unique among the parts: " n" for the n - 1 parts whose names begin with it.
  auto commence = [&](const char* a) { return std::strncmp(a, nom.c_str(), nom.size()) == 0; };
  // With "Piano-Main A" and "Piano-Main A 2" present the count is 2, and the new part becomes
  // "Piano-Main A 3".
  int32_t pareils = 0;
  for (int16_t i = 0; i < NbAccordeons(score); ++i) {
    ReglagesAccompagnement a{};
    if (LitReglagesAccompagnement(score, i, &a) && commence(a.name)) ++pareils;
    LibereReglagesAccompagnement(&a);
  }
  int16_t carte[12];
  int16_t decalage = 0;
  CarteNotesSection(sec.nom, *c.casm, r != nullptr ? r->canal : -1, carte, &decalage);
  PorteeHandle copie = CopieSection(score, staff, sec, carte, decalage);
  if (copie == nullptr) return;
  MotifAccompagnement m{};
  CaptureMotifPortee(score, copie, &m);
  // The capture holds its own staff in m.staff, so the temporary one can go now. From here on,
  // every way out has to free m.staff.
  SupprimePortee(score, IndexPortee(score, copie), 0);
  // An equal pattern under the same name beginning is not kept twice.
  for (int16_t i = 0; i < NbAccordeons(score); ++i) {
    ReglagesAccompagnement a{};
    // The lambda reads nom by reference, so this test has to run before the number is added to the
    // name below.
    const bool egal = LitReglagesAccompagnement(score, i, &a) && commence(a.name) &&
                      a.pattern != nullptr && MotifsEgaux(a.pattern, &m);
    LibereReglagesAccompagnement(&a);
    // The duplicate leaves no entry in placees, so this staff gets no range from it.
    if (egal) {
      if (m.staff != nullptr) LiberePortee(m.staff);
      return;
    }
  }
  if (pareils > 0) {
    nom += ' ';
    nom += std::to_string(pareils + 1);
  }
  StrCopyN(m.name, nom.c_str(), sizeof m.name);
  const int16_t n = AjouteAccordeon(score, nom.c_str(), 3, (*staff)->instrumentIndex, &m);
  if (n >= 0) {
    c.placees.push_back({IndexPortee(score, staff), sec.nom, n, m.length, false});
    SauveMotif(c, VaDossierMotifsUtilisateur, &m, nom, (*staff)->instrumentIndex);
  }
  if (m.staff != nullptr) LiberePortee(m.staff);
}

// The last measure of a placement of that length from measure m.
int16_t FinPlacement(PartitionHandle score, int32_t m, int32_t longueur) {
  // The sum is 64-bit so that a late start plus a long pattern cannot overflow. With measures of
  // 1920, a length of 3840 from measure 2 ends at 7680, where measure 4 starts, so the result is
  // 3. A length of 0 still takes one measure.
  const int64_t fin = static_cast<int64_t>(GetTempsDebutMesure(score, m)) + std::max<int32_t>(longueur, 1);
  int32_t k = m;
  while (k < 32766 && GetTempsDebutMesure(score, k + 1) < fin) ++k;
  return static_cast<int16_t>(k);
}

// Lays the patterns end to end from measure 0 and returns the number of measures used, 0 when
// nothing was placed. Sections whose names are not in kArrangement keep their patterns but get no
// range.
int32_t Dispose(Conversion& c) {
  PartitionHandle score = c.score;
  if ((*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlages(0);
  if ((*score)->rangeList1 == nullptr) (*score)->rangeList1 = NouvelleListePlages(1);
  int32_t m = 0;
  std::string derniere;
  for (const char* nom : kArrangement) {
    // Compares text, not pointers. If "Fill In AA" is missing, the second "Main A" would directly
    // follow the first and is left out.
    if (nom == derniere) continue;
    int32_t finHauteurs = -1, finMax = -1;
    for (const Placee& p : c.placees) {
      if (p.batterie || p.section != nom) continue;
      const int16_t fin = FinPlacement(score, m, p.longueur);
      AjoutePlage((*score)->rangeList0, -1, p.rangee, static_cast<int16_t>(m), fin, p.cle);
      finHauteurs = std::max<int32_t>(finHauteurs, fin);
    }
    finMax = finHauteurs;
    for (const Placee& p : c.placees) {
      if (!p.batterie || p.section != nom) continue;
      // Pitched parts are placed first because their furthest end sets the end of the drums too: a
      // one-measure rhythm under a four-measure part spans all four. Drums alone use their own
      // length.
      const int16_t fin = finHauteurs >= 0 ? static_cast<int16_t>(finHauteurs) : FinPlacement(score, m, p.longueur);
      AjoutePlage((*score)->rangeList1, -1, p.rangee, static_cast<int16_t>(m), fin, p.cle);
      finMax = std::max<int32_t>(finMax, fin);
    }
    // Nothing was placed, so neither m nor derniere moves and no gap is left.
    if (finMax < 0) continue;
    derniere = nom;
    m = finMax + 1;
  }
  return m;
}

}  // namespace

void ConvertitStyleMidi(DocumentPartition* doc, PartitionHandle score, const std::vector<SegmentCasm>& casm,
                        const char* path) {
  if (doc == nullptr || score == nullptr) return;
  Conversion c{doc, score, &casm, {}, true, false, {}};
  const char* nom = path != nullptr ? std::strrchr(path, '/') : nullptr;
  c.style = nom != nullptr ? nom + 1 : (path != nullptr ? path : "");
  const size_t point = c.style.rfind('.');
  // A dot in first place is part of the name, not the start of an extension.
  if (point != std::string::npos && point > 0) c.style.resize(point);

  // Drum kits and the drum channels become drum staves.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const InstrumentRecord* r = InstrumentStyle(score, s);
    if ((*s)->kind != TypePorteeNotation || r == nullptr) continue;
    // This has to precede the sorting below: the kind it sets decides whether a staff yields
    // rhythms or parts.
    if (r->numero >= kNumeroBatterie || r->canal == 8 || r->canal == 9) ConvertitPorteeBatterieStandard(score, s);
  }
  // The section texts: the first staff with text blocks.
  PorteeHandle textes = nullptr;
  for (int16_t i = 0; i < (*score)->staffCount && textes == nullptr; ++i)
    if (NbBlocsTexte((*score)->staves[i]) > 0) textes = (*score)->staves[i];
  std::vector<Section> sections;
  for (int16_t k = 0; textes != nullptr && k < NbBlocsTexte(textes); ++k) {
    const BlocTexte* b = GetBlocTexte(textes, k);
    std::string t = TexteBloc(b);
    // A block ending at the last time a number holds ends there.
    if (!t.empty()) sections.push_back({b->debut, b->fin < INT32_MAX ? b->fin + 1 : INT32_MAX, t});
  }
  // The handles are gathered up front because the section functions add and delete staves in the
  // score while the loop runs.
  std::vector<PorteeHandle> portees;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s != textes && ((*s)->kind == TypePorteeNotation || EstBatterieStyle(s))) portees.push_back(s);
  }
  for (const Section& sec : sections) {
    int32_t batteries = 0;
    for (PorteeHandle s : portees) {
      const bool batterie = EstBatterieStyle(s);
      if (NoteDans(s, sec.debut, sec.fin)) {
        if (batterie)
          SectionBatterie(c, s, sec, batteries);
        else
          SectionHauteurs(c, s, sec);
      }
      // Counted even when the staff is silent here, so a drum staff keeps the same number in every
      // section.
      if (batterie) ++batteries;
    }
  }
  const int32_t mesures = Dispose(c);

  // One chord cell a measure up to the end, nothing after it, one empty plain staff.
  if (mesures > 0) {
    // Skipped when nothing was placed, which leaves the imported measures as they are.
    SetNbCasesGrille(score, mesures);
    if ((*score)->measureCount > mesures)
      SupprimeMesures(score, static_cast<int16_t>(mesures), static_cast<int16_t>((*score)->measureCount - mesures), true,
                      true, SuppressionEvenements | SuppressionEffets, true);
  }
  // The patterns and ranges were made from captures and staff indexes, so the imported staves are
  // no longer needed.
  SupprimeToutesPortees(score);
  const int16_t slot = AllocInstrumentSlot(score);
  if (PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, 1, false); s != nullptr && slot >= 0)
    (*s)->instrumentIndex = slot;
  // The document shows what the import made: the chord grid and both range bands.
  doc->fichier.IsChordGridDisplayed = 1;
  doc->fichier.IsAccompaniementsMatrixDisplayed = 1;
  doc->fichier.IsRythmMatrixDisplayed = 1;
  // The score plays its generated accompaniment.
  (*score)->playbackOptions[OptionAccompagnementsActifs] = 1;
  // Both lists exist by now, as Dispose creates any that is missing.
  NettoieListePlages((*score)->rangeList0);
  NettoieListePlages((*score)->rangeList1);
  RecalculeHauteurPlages((*score)->rangeList0);
  RecalculeHauteurPlages((*score)->rangeList1);
}

}  // namespace midifichier
