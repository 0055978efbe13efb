// Not for use outside formats/midi/: the byte format of MIDI files as the reader sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/midi/FichiersMidi.h"

namespace midifichier {

constexpr int32_t kTicksNoire = 40320;
constexpr int32_t kDivisionDefaut = 96;
constexpr uint32_t kMaxNombreVariable = 0x0FFFFFFF;

// File ticks to score ticks and back, rounded half away from zero, in 64 bits.
int32_t VersTicksPartition(int64_t fileTicks, int32_t division);
int32_t VersTicksFichier(int64_t scoreTicks, int32_t division);

enum ResultatEntete : int32_t { kEnteteOk = 0, kEnteteAbsent = 1, kFormatInconnu = 2 };

struct CorpsPiste {
  size_t debut = 0;  // offset of the body in the file bytes
  size_t longueur = 0;
};

struct EnteteMidi {
  int32_t format = 0;
  int32_t division = kDivisionDefaut;
  int32_t pistesDeclarees = 0;
  std::vector<CorpsPiste> pistes;  // the "MTrk" chunks found, in file order
};

// Checks the header and finds the track chunks, passing over chunks of other types; its
// messages are alerts when interactif, journal lines otherwise. kEnteteOk when the file can
// be read.
ResultatEntete AnalyseEnteteMidi(const uint8_t* data, size_t size, EnteteMidi* out, bool interactif);
// "MThd" at offset 0 or 20.
bool ATeteMidi(const uint8_t* data, size_t size);

// One event of a track body.
struct EvenementMidi {
  int64_t temps = 0;  // absolute file ticks
  uint8_t status = 0; // 0x80-0xEF channel messages, 0xF0/0xF7 sysex, 0xFF meta, other system
  int16_t d1 = -1, d2 = -1;  // data bytes, -1 missing
  uint8_t meta = 0;   // meta type
  std::string donnees;  // meta bytes
};

// Reads the events of one body in order; a truncated body ends where its data ends.
class LecteurPiste {
 public:
  LecteurPiste(const uint8_t* body, size_t size) : p_(body), n_(size) {}
  // Reads the delta time of the next event: false when the track has ended.
  bool Prochain();
  int64_t TempsProchain() const { return temps_; }
  bool Termine() const { return fin_; }
  // Reads the event whose time Prochain gave.
  void Lit(EvenementMidi* e);
  size_t Position() const { return pos_; }

 private:
  int32_t Octet();  // -1 at the end of the body
  uint32_t NombreVariable(bool* coupe);
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  int64_t temps_ = 0;
  uint8_t courant_ = 0;  // running status
  bool fin_ = false;
  bool delta_ = false;   // a delta time has been read for the next event
};

// Reads a variable-length quantity from data at *pos: at most four bytes; a quantity cut
// by the end gives value x 128 + 127 and sets *coupe.
uint32_t LitNombreVariable(const uint8_t* data, size_t size, size_t* pos, bool* coupe);

// Key index of the score model from the signed count of sharps (negative: flats).
int16_t IndexArmureMidi(int32_t sharps);
int8_t SharpsDepuisIndexArmure(int16_t index);

// The three text fields of a reading: title, second and third header texts.
struct ChampsMidi {
  std::string titre, second, troisieme;
};

// Channel state of a reading, reset at the start of every file.
struct CanalMidiLu {
  int16_t programme = -1;
  int16_t banque = -1;
  int16_t pan = 255, reverb = 255, chorus = 255;  // 255 none
  int32_t volume = 127, expression = 127;
  int32_t volumeMax = -1;  // highest volume x expression, -1 none
  // Registered parameters (controllers 101 and 100, data entry 6 and 38): the selection, -1
  // none (a non-registered selection clears it), the data entry bytes, and the two kept.
  int32_t parametre = -1;
  uint8_t parametreMsb = 127, parametreLsb = 127, donneeMsb = 0;
  int32_t plageBend = 2 * 128;  // parameter 0: semitones x 128
  int32_t accordGrossier = 8192;  // parameter 2
};

// The controller streams kept while a file is read with MidiEffets on (kinds: control change,
// pitch bend, registered parameter). A point: time in file ticks and value.
constexpr int16_t kControleurMidi = 176, kPitchBendMidi = 224, kParametreMidi = 1000;
constexpr int32_t kSansDefautControleur = 0x8000;
struct PointControleur {
  int32_t temps;
  int16_t valeur;
};
// One point of the stream (channel, number); controller 7 stores volume x the last expression
// and 11 expression x the last volume, both in stream 7; a pitch bend (high x 128 + low) less
// 8192 in stream 0; a registered parameter its data entry under its number. A point at the
// time of the stream's last one replaces its value.
void EnregistreControleurMidi(int16_t kind, int32_t time, int16_t channel, int16_t number, int32_t value);
// The points in force from `from` to `to` (a handle of PointControleur, tag 'T400'): the value
// in force at `from` as a first point, then every point strictly between. A stream that does
// not exist gives the one point (from, default) unless the default is kSansDefautControleur;
// null when nothing is in force. Number 11 reads stream 7.
Handle ExtraitValeursControleur(int16_t kind, int16_t number, int32_t from, int32_t to, int16_t channel,
                                int32_t defaut, int32_t* count);
void OublieControleursMidi();
// The shape of a stream during a note, times in file ticks.
struct FormeControleur {
  int32_t debutChangement = 0, finChangement = 0;  // first and last time the stream is not 0
  int32_t tempsPic = 0;                            // time of the largest magnitude
  int32_t plateau = 0;                             // how long the peak lasts, kPlateauJusquALaFin
  int32_t descente = 0;                            // end of the plateau to the end of the fall
  int32_t delai = 0;                               // note start to the start of the rise
  int32_t montee = 0;                              // start of the rise to the peak
  int32_t pic = 0;
  int32_t minimum = 32737, maximum = -32767;
  int32_t periode = -1;                            // mean period of oscillation, -1 none
  int32_t premier = 0, dernier = 0;
};
constexpr int32_t kPlateauJusquALaFin = 9999;
// The shape of stream (kind, number) of the channel from the note's start to its end: pitch
// bends settle within 119 of their peak and of 0, volume changes of at most 383 between
// extrema are flattened, and expression also gives its period. False without a point.
bool AnalyseControleurNote(int16_t kind, int16_t number, int16_t channel, int32_t start, int32_t end,
                           int32_t defaut, FormeControleur* shape);
// The effect curve `code` of every staff on the channel of each stream (kind, number): each
// value v becomes v x 1000 / range + offset ('Freq': then on a scale of 24 semitones either
// way at the bend range in force), a jump of more than 10000 / range held until one tick
// before it, laid over the curve's own range; the last value lasts to the end of the last
// measure. Times in file ticks at
// `division` per quarter note.
void CreeCourbesControleur(PartitionHandle score, OSType code, int32_t offset, int32_t range, int16_t kind,
                           int16_t number, int32_t division);
// The same over given points (the first one at the note's start).
bool FormeDesPoints(int16_t kind, int16_t number, std::vector<PointControleur> points, int32_t start,
                    FormeControleur* shape);

ChampsMidi& ChampsLecture();
const CanalMidiLu* CanauxLecture();
// The code page chosen for the logged texts (line ends and the bonuses decide).
int32_t ChoisitCodePage(const std::string& journal);
// map: the import instrument map the instruments' numbers come from (null: none).
void PrepareLecture(PartitionHandle score, CrochetInstrumentMidi crochet, Handle map = nullptr);
void TermineLecture();
// Reads the tracks the header found (null: one body of the whole bytes at the external
// division) into the score; 1 on a stop through the progress display.
int32_t LitPistesOctets(PartitionHandle score, const uint8_t* data, size_t size, const EnteteMidi* entete,
                        int32_t typeParoles, int16_t* codePage);
// The "CASM" chunk of a style file: per segment, its section names (comma-separated) and
// its "Ctab" entries (the source channel, the name and the 17 bytes after it).
struct EntreeCtab {
  uint8_t canalSource = 0;
  char nom[8] = {};
  uint8_t octets[17] = {};  // [9] source chord root, [10] source chord type
};
struct SegmentCasm {
  std::string sections;
  std::vector<EntreeCtab> tables;
};
// The segments of the "CASM" chunk after the track chunks; none without one. Every length
// is bounded by the chunk that holds it.
std::vector<SegmentCasm> LitCasm(const uint8_t* data, size_t size, const EnteteMidi& entete);
// The note map of a section for a staff on channel canal (0-based): the twelve pitch-class
// targets and the shift in semitones a "Ctab" entry of the section gives.
void CarteNotesSection(const std::string& section, const std::vector<SegmentCasm>& casm, int32_t canal,
                       int16_t carte[12], int16_t* decalage);
int16_t AppliqueCarteNote(int16_t pitch, const int16_t carte[12], int16_t decalage);
// A name from the file as one path component: letters, digits and ".-()_~" kept, others
// "_"; empty for "", "." and "..".
std::string NomFichierStyle(const std::string& nom);
// Turns the imported staves of a style file into accompaniment parts and rhythm patterns
// laid out by sections, each saved in the user's folders, and leaves one empty staff.
void ConvertitStyleMidi(DocumentPartition* doc, PartitionHandle score, const std::vector<SegmentCasm>& casm,
                        const char* path);

// Installs the MIDI writer in the save dispatcher.
void InstalleEcrivainMidi();

}  // namespace midifichier
