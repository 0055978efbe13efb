/*
 * Checks the readers and writers of the score's native records by passing sample bytes through
 * them. Sample builders fill records with mostly non-default values, EcritEnregistrements collects
 * the bytes a writer produces at a version, and Lit hands bytes to a reader and returns how many
 * it consumed. The first test sends the samples through write, read and rewrite and expects
 * identical bytes; the later ones pin exact bytes, conversions from older versions, limits and
 * damaged input. The read version, damage flag and report list are shared state, which Lit and the
 * fixture put back. Samples hold raw handles, released by hand after the last closure that uses
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/ScoreFiles.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/links/OstLois.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "engine/score/Tablature.h"
#include "support/Bytes.h"
#include "support/FluxBytes.h"
#include "support/ScoreRecords.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;

// Messages received through the collapse hook since the last clear. It lives at namespace scope so
// that the free function Rapport can reach it.
std::vector<std::string> gRapports;
void Rapport(const char* message) { gRapports.emplace_back(message); }

// Gives a test an empty report list, a clear damage flag and the hook that records reports. Tests
// that provoke errors leave the flag set, so they rely on the next SetUp to clear it.
class Enregistrements : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelAppHooks hooks{};
    hooks.collapse = Rapport;
    InstallIxelHooks(hooks);
    gRapports.clear();
    // The flag outlives a test: the damaged-count test ends with it set, and the round-trip test,
    // which expects it clear, would then fail.
    SetLectureEndommagee(false);
  }
  void TearDown() override {
    // Puts back empty hooks so that code run after this fixture no longer reports into gRapports.
    InstallIxelHooks(IxelAppHooks{});
  }
};

// Runs the writer with its output captured and returns the bytes. The writer itself takes no
// stream and no version, so the same closure can be run at several versions to compare their
// forms.
Bytes EcritEnregistrements(const std::function<void()>& write, int32_t version = kVersionCourante) {
  return testsupport::BytesEcrits(write, version);
}

// Reads from the bytes at a version; the position reached.
int32_t Lit(const Bytes& bytes, const std::function<void()>& read, int32_t version = kVersionCourante) {
  // The call returns the version in force before, which is put back after the read so that an
  // old-version case does not change how the next one reads.
  int32_t ancienne = SetReadVersion(version);
  // LitOctets gives the bytes left over, so the result is the size minus that: 43 bytes with none
  // left returns 43. Callers compare it with the full size to show that a reader stopped exactly
  // at the record's end.
  int32_t left = testsupport::LitOctets(bytes, read);
  SetReadVersion(ancienne);
  return static_cast<int32_t>(bytes.size()) - left;
}

// Copies n bytes into a new handle that the caller must release. Because it is a copy, the source
// may be a local array or vector that ends with the calling function.
Handle HandleDe(const void* p, size_t n) {
  Handle h = IxelNewHandle(static_cast<int32_t>(n), FourCC("test"));
  std::memcpy(*h, p, n);
  return h;
}

// The terminating zero is part of the handle, so an empty text still makes a handle of one byte
// and the content can be read as a C string.
Handle TexteHandle(const char* text) { return HandleDe(text, std::strlen(text) + 1); }

// Apart from the size the values are fixed. They are given by position, so reordering the record's
// fields would move them without an error wherever the types still convert.
TextStyleRecord Style(int16_t size) { return TextStyleRecord{4, 0x81, size, 0x1000, 0x2000, 0x3000, 0}; }

// Fills the fields common to the kinds and leaves the zone at zero; the caller adds the text or
// the graphic values that the kind stores.
MarqueRecord Marque(int16_t kind) {
  MarqueRecord m = {};
  m.Type = kind;
  m.Origin = 2;
  m.XOffset = -3;
  m.YOffset = 5;
  m.XOffsetTablature = 1;
  m.YOffsetTablature = -1;
  m.AlongStemDirection = 1;
  m.IsPlayed = 1;
  m.police = 4;
  m.Size = 14;
  m.Face = 2;
  m.Color = 7;
  m.Rotation = 90;
  m.LockedPosition = 1;
  std::strcpy(m.Tag, "tag");
  return m;
}

// Five marks that take different paths through the form: kinds 99 and 112 carry text, 106 an
// object number and a scale, 110 the slide values, and 5 nothing in the zone. Written as one list,
// they also show that a reader leaves a mark of one form at the right place for the next.
std::vector<MarqueRecord> Marques() {
  std::vector<MarqueRecord> v;
  MarqueRecord texte = Marque(99);
  std::strcpy(texte.zone.texte, "dolce");
  v.push_back(texte);
  MarqueRecord long112 = Marque(112);
  std::strcpy(long112.zone.texte, "cresc. poco a poco");
  v.push_back(long112);
  MarqueRecord graphique = Marque(106);
  graphique.zone.p.idObjet = 77;
  graphique.zone.p.GraphicScale = 1.5f;
  v.push_back(graphique);
  MarqueRecord glisse = Marque(110);
  glisse.zone.p.idObjet = -12;
  glisse.zone.p.paire[0] = 3;
  glisse.zone.p.paire[1] = 4;
  glisse.zone.p.valeurs[0] = 5;
  glisse.zone.p.valeurs[1] = 6;
  glisse.zone.p.SlideThickness = 40;
  glisse.zone.p.SlideTension = 60;
  v.push_back(glisse);
  v.push_back(Marque(5));
  return v;
}

// Builds a slot with values spread over its groups. The result owns the marks handle, and copying
// the slot copies only the pointer, so one of the copies must release it and the others must not.
ObjetPortee Slot() {
  ObjetPortee o;
  InitObjetPortee(nullptr, &o);
  o.famille8_10 = 3;
  for (int i = 0; i < 5; ++i) o.param8_10[i] = static_cast<int16_t>(10 + i);
  o.famille13_35 = 13;
  // The top bit is set, so as a signed 16-bit value this is 0x8005 - 0x10000 = -32763. It shows
  // that a negative parameter survives the trip.
  o.param21[0] = static_cast<int16_t>(0x8005);
  o.param21[2] = 100;
  o.typeMordant = 9;
  o.param43_57_58[4] = 44;
  o.paramTrille[2] = 22;
  o.vitesseMordant = 200;
  std::vector<MarqueRecord> m = Marques();
  // The vector ends with this function; the handle keeps its own copy of the five marks.
  o.marques = HandleDe(m.data(), m.size() * sizeof(MarqueRecord));
  AppogiaturesEcrites(&o)[0] = Appogiature{1, 0, -2, 1, 8, 90, 0, 1};
  // Index 15 is the last of the sixteen grace notes the newer form stores. A reader or writer that
  // stopped at the ten of older versions would lose this one.
  AppogiaturesEcrites(&o)[15] = Appogiature{1, 1, 3, 2, 16, -1, 1, 0};
  o.appogiaturesCachees = 1;
  o.GraceNoteStdPlayDuration = 48;
  o.liaison.lienSortant = 0x30001;
  o.liaison.lienEntrant = 5;
  o.liaison.typeLien = 2;
  o.liaison.style = 5;
  o.liaison.manuel = 1;
  o.liaison.debutDx = -4;
  o.liaison.hauteur = -300;
  o.liaison.epaisseur = 10;
  o.liaison.couleur = 9;
  o.liaison.porteeSortante = 2;
  o.liaison.porteeEntrante = 3;
  o.liaison.parametreCourbe = 50;
  o.ligature.lienSortant = 11;
  o.ligature.porteeEntrante = 1;
  o.ligature.coupureTriolet = 1;
  o.ligature.retrait = 6;
  o.IsGraceNoteStemsDown = 1;
  o.GraceNotesHorizontalShift = -50;
  o.parametre107 = 107;
  o.intervalleTrille = 9;
  o.valeur51_54 = 10;
  o.valeur49_50 = 11;
  std::strcpy(TagObjetEcrit(&o), "slot tag");
  return o;
}

EvenementRecord Note(int8_t pitch) {
  EvenementRecord e;
  // Gives the fields not set below defined defaults, so the bytes written from the note do not
  // depend on what was in memory.
  InitSymbole(&e, pitch, 40320);
  e.velocity = 90;
  e.flags = 0x5B;
  e.notation = 0x19;
  e.ratio = 0x23;
  e.ratio2 = 4;
  e.rest[champs_evenement::kTupletDrapeaux] = 0x2A;
  e.rest[champs_evenement::kTupletTension] = 33;
  e.rest[champs_evenement::kAlteration] = 7;
  e.rest[champs_evenement::kHauteurHampe] = 20;
  e.rest[champs_evenement::kPointDecalageX] = 2;
  e.stemOverride = 3;
  e.playedLength = 87.5f;
  e.startDelay = 12.25f;
  e.secondLink = 0x0203;
  e.shift = -2;
  e.style = 4;
  e.splitOffset = 100;
  e.volume = 80;
  // This bit is the parentheses mark, which the file keeps as bit 0 of the event's last byte.
  e.marks = 0x20;
  // Index of the slot in the table given to the writer. It suits the caller that passes one slot;
  // samples written without a table replace it with a negative value.
  e.objectSlot = 0;
  SetCouleurEvenement(e, 5);
  return e;
}

// Builds a tablature whose fretted fields are set for either kind. The accordion block is filled
// for kind 3000 alone, which gives the round trip one case for each branch of the form.
CorpsTablature Tablature(int32_t kind) {
  CorpsTablature t;
  InitCorpsTablature(&t);
  t.kind = kind;
  // String i gets the pitch value 40 + i, so string 3 holds 43. Distinct values let the later
  // tests detect strings read in the wrong order.
  for (int i = 0; i < 6; ++i) t.cordes[i] = CordeTablature{static_cast<int16_t>(i), static_cast<int16_t>(40 + i), 2};
  t.ImplicitTransposition = 1;
  t.SpecialMode = 2;
  t.MaximumGap = 4;
  t.CalculationDepth = 3;
  t.styles[0] = Style(10);
  t.styles[1] = Style(11);
  t.styles[2] = Style(9);
  t.CouleurTablature = OptionCouleur{1, {0, 0, 0}};
  t.TablatureValeur1 = 8;
  t.CapodastreFret = 2;
  t.IsDisplayTuning = 1;
  t.VoidStringPenalty = 6;
  t.accordage.NumeroAccordage = -1;
  std::strcpy(t.accordage.NomAccordage, "Open G");
  // The two counts match the two strings filled below; raising them without filling more strings
  // would send initial values through the form.
  t.accordage.NbCordesAccordage = 2;
  t.accordage.NbCordesUtilisees = 2;
  t.accordage.cordes[0] = CordeAccordage{1, 2, 3, 4, {5, 6, 7, 8, 9}};
  t.accordage.cordes[1] = CordeAccordage{1, 0, 0, 0, {}};
  t.accordage.drapeaux = 0x21;
  t.TablatureDrapeau2 = 1;
  t.TablatureOptions3a8[5] = 6;
  if (kind == 3000) {
    AccordeonTablature& a = t.accordeon;
    a.AccordeonNumero = 3;
    a.AccordeonAffiche = 1;
    a.AccordeonValeur = 7;
    std::strcpy(a.NomFr, "Diatonique");
    std::strcpy(a.LibTire, "T");
    a.NbRangeesMainDroite = 2;
    a.NbRangeesMainGauche = 1;
    std::strcpy(a.NomRangee[1], "Sol");
    // The middle index, 1 here and 0 for the left hand below, stays under the row counts 2 and 1
    // set above, so the values belong to rows that are in use.
    a.droite[15][1][0] = -5;
    std::strcpy(a.gauche[7][0][3], "Do majeur");
  }
  return t;
}

// Index of the first byte that differs, for the failure message. When one sequence is a prefix of
// the other it is the shorter length: {1, 2} against {1, 2, 3} gives 2, and equal sequences give
// their size.
size_t PremiereDifference(const Bytes& a, const Bytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// One record kind in the round trip. The reading half returns a second closure that holds what was
// read and writes it again, because the read has to run inside Lit and the rewrite inside
// EcritEnregistrements. Where the record holds handles, that closure also releases them, so it
// must run exactly once.
struct CasAllerRetour {
  const char* name;
  std::function<void()> write;
  // Reads the record back and writes what it read.
  std::function<std::function<void()>()> read;
};

// One sample of every record kind, with the fields their forms can hold set.
struct Exemples {
  // The struct has no destructor and its records are copied member by member, so the handles
  // inside are plain pointers. The test that builds the samples releases them at its end.
  std::vector<MarqueRecord> marques;
  PartieAccord partie;
  TextStyleRecord style;
  BlocTexte bloc;
  TroisTextes trois;
  DiagrammePortee diagramme;
  Handle liste;
  ObjetGraphique graphique;
  ObjetPortee slot;
  EvenementRecord note;
  EvenementRecord silence;
  ActionMesure action;
  CorpsTablature frettee;
  CorpsTablature accordeon;
  LoiRecord loi;
  ClefRecord clef;
  ArmureRecord armure;
  SignatureMesure signature;
  NuanceRecord nuance;
};

// The samples of the text, chord and graphic records.
void ExemplesTextesEtAccords(Exemples* out) {
  std::vector<MarqueRecord> marques = Marques();
  PartieAccord partie = {"Am7", 3, 9, 2, 3, 10, 7, 0, 1, 5, 2};
  TextStyleRecord style = Style(18);
  BlocTexte bloc = {};
  bloc.debut = 161280;
  bloc.fin = 322560;
  bloc.haut = -40;
  bloc.bas = 10;
  bloc.decalageGauche = -3;
  bloc.type = BlocTexteAccords;
  bloc.style = style;
  bloc.angle = 45;
  bloc.vue = 2;
  // The handle passes to the sample block and is released by the round-trip test, not here.
  bloc.texte = TexteHandle("Am [x] _");
  TroisTextes trois = {};
  std::strcpy(trois.texts[1], "Page $p");
  for (TextStyleRecord& s : trois.styles) s = style;
  trois.value2 = 3;
  trois.flag2 = 1;
  trois.values[2] = -9;
  DiagrammePortee diagramme = {};
  diagramme.chord = partie;
  diagramme.AreaLeft = 1000;
  diagramme.AreaRight = 2000;
  diagramme.AreaTop = 5;
  diagramme.AreaBottom = 80;
  diagramme.DecalageCase = 3;
  diagramme.TextColor = 4;
  diagramme.key = 0x12345678;
  diagramme.strings[5] = 3;
  diagramme.NumberOfFingers = 2;
  // This finger lies within the count of 2 set just above, so the writer includes it; the first
  // finger stays zero.
  diagramme.fingers[1] = DoigtAccord{{1, 2, 3}};
  AccordRecord accords[2] = {};
  accords[0].chord = partie;
  accords[0].frets[0] = 1;
  accords[0].NumberOfFingers = 1;
  accords[0].fingers[0] = DoigtAccord{{4, 5, 6}};
  accords[1].chord = partie;
  // The second entry differs from the first in neck, name and finger count, so a list reader that
  // repeated an entry or lost its place after the first one's finger would be noticed.
  accords[1].chord.neck = 4;
  std::strcpy(accords[1].chord.name, "G");
  accords[1].fullyFingered = 9;
  // The list's writer receives this handle without a count, so the handle must be exactly as long
  // as the two entries.
  Handle liste = HandleDe(accords, sizeof accords);
  ObjetGraphique graphique = {};
  graphique.donnees = TexteHandle("PNGdata");
  ChampsObjetGraphique champs = {};
  champs.EtatGraphique = 1;
  champs.kind = 3;
  champs.Ancrage = 10005;
  champs.AreaLeft = -7;
  champs.AreaBottom = 90;
  champs.IsFixedScale = 1;
  champs.GraphiqueValeurs[2] = -4;
  champs.GraphiqueParams[5] = 6;
  // The value 1048576 does not fit in 16 bits. A reader that kept only the low half would write
  // back 0 and the bytes would differ.
  champs.GraphiqueValeur32 = 1 << 20;
  std::strcpy(champs.GraphiqueTag, "logo");
  champs.GraphiqueValeur16 = 16;
  champs.GraphiqueOctet = -1;
  // The descriptive fields reach the object through this call, while the data handle was set on
  // the object directly.
  SetChampsObjetGraphique(&graphique, &champs);
  out->marques = marques;
  out->partie = partie;
  out->style = style;
  out->bloc = bloc;
  out->trois = trois;
  out->diagramme = diagramme;
  out->liste = liste;
  out->graphique = graphique;
}

// The samples of the event, slot, bar and staff records.
void ExemplesPortees(Exemples* out) {
  const TextStyleRecord style = Style(18);
  ObjetPortee slot = Slot();
  EvenementRecord note = Note(64);
  EvenementRecord silence = Note(-1);
  // The rest is written with a null table, so the slot index 0 that Note set would refer to a slot
  // that is not there.
  silence.objectSlot = -2;
  ActionMesure action = {};
  action.Bar = 12;
  action.Type = 2;
  std::strcpy(action.Text, "D.C. al Fine");
  action.TextStyle = style;
  action.TextXOffset = -2;
  action.Action = 12;
  action.TriggerType = 3;
  action.TriggerMask[3] = 1;
  action.BarlineColorIndex = 8;
  CorpsTablature frettee = Tablature(0);
  CorpsTablature accordeon = Tablature(3000);
  LoiRecord loi = {};
  std::strcpy(loi.Title, "Kick");
  loi.PitchCriterion = 36;
  loi.TitleDisplayMode = 2;
  loi.applique = Note(36);
  // A rule carries its slot in objetApplique rather than in a table, so the applied event must not
  // keep the index 0 from Note.
  loi.applique.objectSlot = -1;
  // Shares the marks handle of the slot sample. The samples therefore hold that handle twice, and
  // it is released once, through the slot.
  loi.objetApplique = slot;
  loi.IsSeparateBuffer = 1;
  loi.MaxVelocityCriterion = 127;
  loi.OrnamentCriterion = 5;
  loi.IsRootRelative = 1;
  ClefRecord clef = {ClefFa, -1, 1, 43, 90, 1};
  ArmureRecord armure = {};
  armure.degres[1] = DegreDiese;
  // The explicit degree is the kind that brings its own pair of values into the file, so its pair
  // is filled on the next line at the same index.
  armure.degres[3] = DegreExplicite;
  armure.explicites[3] = PaireExplicite{60, -14};
  std::strcpy(armure.nom, "Hijaz");
  armure.toniqueDegre = 2;
  armure.mode = ModeMicrotonal;
  armure.relativeDisplay = 1;
  // Only the first and last of the eight mask words are set, the last with its top bit, so a mask
  // cut short or read as fewer words would show.
  SignatureMesure signature = {7, 8, 7, 0, 8, 0, 1, 0, {0x1111, 0, 0, 0, 0, 0, 0, 0x8000}};
  NuanceRecord nuance = {};
  nuance.Type = 22;
  // Titles are set through this call because the record holds a number that stands for the text,
  // not the characters. The record can be copied freely and needs no release.
  SetTitreNuance(&nuance, "Allegro");
  nuance.titleStyle = style;
  nuance.AppliedTo = 2;
  nuance.IsPrinted = 0;
  nuance.AreaRight = 5000;
  nuance.StartValue = 60;
  nuance.EchelleNuance = 90;
  nuance.TempoCurvePoint2 = 70;
  nuance.Rotation = -15;
  out->slot = slot;
  out->note = note;
  out->silence = silence;
  out->action = action;
  out->frettee = frettee;
  out->accordeon = accordeon;
  out->loi = loi;
  out->clef = clef;
  out->armure = armure;
  out->signature = signature;
  out->nuance = nuance;
}

// The two fillers together assign each member of the struct, which starts out uninitialised. A new
// member must be filled by one of them, or its writer would read indeterminate values.
Exemples ExemplesEnregistrements() {
  Exemples x;
  ExemplesTextesEtAccords(&x);
  ExemplesPortees(&x);
  return x;
}

// The text, chord and graphic kinds written from their samples and read back.
std::vector<CasAllerRetour> CasTextesEtAccords(Exemples& x) {
  // The writers capture the samples by reference, so the samples must outlive the returned cases;
  // this is also why the parameter is a non-const reference, which refuses a temporary.
  return {
      {"marks", [&x] { WriteListeMarques(x.marques.data(), static_cast<int16_t>(x.marques.size())); },
       [] {
         // The writer puts the 16-bit count in front of the marks, but the list reader expects it
         // as an argument, so it is read here first.
         int16_t n = ReadShort();
         Handle h = ReadListeMarques(n);
         return [h] {
           // The list does not keep its count, so it is recovered from the handle's size; a null
           // handle stands for no marks.
           int32_t k = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MarqueRecord)) : 0;
           WriteListeMarques(h ? reinterpret_cast<MarqueRecord*>(*h) : nullptr, static_cast<int16_t>(k));
           IxelDisposeHandle(h);
         };
       }},
      {"chord part", [&x] { WritePartieAccord(&x.partie); },
       [] {
         PartieAccord p;
         ReadPartieAccord(&p);
         return [p] { WritePartieAccord(&p); };
       }},
      {"text style", [&x] { WriteTextStyle(&x.style); },
       [] {
         TextStyleRecord s;
         ReadTextStyle(&s);
         return [s] { WriteTextStyle(&s); };
       }},
      {"text block", [&x] { WriteBlocTexte(&x.bloc); },
       [] {
         BlocTexte b;
         // The reader fills the block and returns the text separately. Storing it in the block
         // lets the writer find it.
         b.texte = ReadBlocTexte(&b);
         return [b] {
           WriteBlocTexte(&b);
           IxelDisposeHandle(b.texte);
         };
       }},
      {"three texts", [&x] { WriteTroisTextes(&x.trois); },
       [] {
         // The record sits on the heap and the closure holds a shared pointer, so copying the
         // closure into and between std::function objects does not copy the record, and it is
         // freed with the last copy.
         auto t = std::make_shared<TroisTextes>();
         ReadTroisTextes(t.get());
         return [t] { WriteTroisTextes(t.get()); };
       }},
      {"staff diagram", [&x] { WriteAccordPortee(&x.diagramme); },
       [] {
         DiagrammePortee d;
         ReadAccordPortee(&d);
         return [d] { WriteAccordPortee(&d); };
       }},
      {"chord list", [&x] { WriteListeAccordsPortee(x.liste); },
       [] {
         Handle h = ReadListeDiagrammes();
         return [h] {
           WriteListeAccordsPortee(h);
           IxelDisposeHandle(h);
         };
       }},
      {"graphic object", [&x] { WriteObjetGraphique(&x.graphique); },
       [] {
         ObjetGraphique o;
         ReadObjetGraphique(&o);
         return [o] {
           WriteObjetGraphique(&o);
           IxelDisposeHandle(o.donnees);
         };
       }},
  };
}

// The event, slot, bar and staff kinds written from their samples and read back.
std::vector<CasAllerRetour> CasPortees(Exemples& x) {
  return {
      {"object slot", [&x] { WriteParamEffet(&x.slot); },
       [] {
         ObjetPortee o;
         ReadParamEffet(nullptr, &o);
         // No staff is given, so the slot read belongs to nobody but this case, which releases its
         // marks after the rewrite.
         return [o] {
           WriteParamEffet(&o);
           IxelDisposeHandle(o.marques);
         };
       }},
      {"event and slot", [&x] { WriteSymbole(&x.note, &x.slot, 1); },
       [] {
         EvenementRecord e;
         // The table starts empty. Reading an event that has a slot creates the table, raises the
         // count and leaves the slot's index in the event, so event, table and count have to
         // travel together to the rewrite.
         Handle table = nullptr;
         int16_t n = 0;
         ReadSymbolePortee(nullptr, 0, &e, &table, &n);
         return [e, table, n] {
           WriteSymbole(&e, table ? reinterpret_cast<ObjetPortee*>(*table) : nullptr, n);
           LibereTableObjets(table, n);
         };
       }},
      {"rest", [&x] { WriteSymbole(&x.silence, nullptr, 0); },
       [] {
         EvenementRecord e;
         Handle table = nullptr;
         int16_t n = 0;
         ReadSymbolePortee(nullptr, 0, &e, &table, &n);
         // The sample has no slot, so the table is expected to stay null and the event alone is
         // enough to write it again.
         return [e] { WriteSymbole(&e, nullptr, 0); };
       }},
      {"bar action", [&x] { WriteActionMesure(&x.action); },
       [] {
         ActionMesure a;
         ReadActionMesure(&a);
         return [a] { WriteActionMesure(&a); };
       }},
      {"fretted tablature", [&x] { EcritTablature(&x.frettee); },
       [] {
         auto t = std::make_shared<CorpsTablature>();
         // Initialised before reading, like the other tablatures read in these tests, since some
         // forms end early and hold nothing for the later fields.
         InitCorpsTablature(t.get());
         ReadPartieTablature(t.get());
         return [t] { EcritTablature(t.get()); };
       }},
      {"accordion tablature", [&x] { EcritTablature(&x.accordeon); },
       [] {
         auto t = std::make_shared<CorpsTablature>();
         InitCorpsTablature(t.get());
         ReadPartieTablature(t.get());
         return [t] { EcritTablature(t.get()); };
       }},
      {"rule", [&x] { WriteLoi(&x.loi); },
       [] {
         auto l = std::make_shared<LoiRecord>();
         ReadLoi(l.get());
         return [l] {
           // The write must come first, because the next call releases the data the reader
           // allocated for the rule.
           WriteLoi(l.get());
           LibereDonneesLoi(l.get());
         };
       }},
      {"clef", [&x] { WriteClef(&x.clef); },
       [] {
         ClefRecord c;
         ReadClef(&c);
         return [c] { WriteClef(&c); };
       }},
      {"key signature", [&x] { WriteArmure(&x.armure); },
       [] {
         ArmureRecord a;
         ReadArmure(&a);
         return [a] { WriteArmure(&a); };
       }},
      {"time signature", [&x] { WriteSignatureMesure(&x.signature); },
       [] {
         SignatureMesure s;
         ReadSignatureMesure(&s);
         return [s] { WriteSignatureMesure(&s); };
       }},
      {"dynamic", [&x] { WriteNuance(&x.nuance); },
       [] {
         auto d = std::make_shared<NuanceRecord>();
         ReadNuance(d.get());
         return [d] { WriteNuance(d.get()); };
       }},
  };
}

// Joins both groups in one list. The references inside still point at the caller's samples.
std::vector<CasAllerRetour> CasEnregistrements(Exemples& x) {
  std::vector<CasAllerRetour> cas = CasTextesEtAccords(x);
  // The temporary vector lives until the loop ends, so its elements can be moved out rather than
  // copied.
  for (CasAllerRetour& c : CasPortees(x)) cas.push_back(std::move(c));
  return cas;
}

// Writes each sample, reads it, writes the result and compares the two byte sequences. This shows
// that reader and writer agree with each other; the form itself is pinned by the tests with
// explicit bytes. Comparing bytes rather than fields covers whatever the form stores, without a
// field-by-field check for each record type.
TEST_F(Enregistrements, EveryRecordRewritesItsOwnBytesAtTheCurrentVersion) {
  Exemples x = ExemplesEnregistrements();
  const std::vector<CasAllerRetour> cas = CasEnregistrements(x);
  for (const CasAllerRetour& c : cas) {
    SCOPED_TRACE(c.name);
    Bytes premier = EcritEnregistrements(c.write);
    std::function<void()> rewrite;
    // The reading half runs while the bytes are the current input, and the rewrite it returns is
    // kept for after Lit has ended.
    int32_t lu = Lit(premier, [&] { rewrite = c.read(); });
    // Catches a reader that stops short or runs on, a mismatch that would shift the next record in
    // a real file even if this one looked right.
    EXPECT_EQ(lu, static_cast<int32_t>(premier.size()));
    Bytes second = EcritEnregistrements(rewrite);
    EXPECT_EQ(second, premier) << "first difference at byte " << PremiereDifference(second, premier);
    EXPECT_TRUE(gRapports.empty());
    EXPECT_FALSE(EstLectureEndommagee());
  }
  IxelDisposeHandle(x.bloc.texte);
  IxelDisposeHandle(x.liste);
  IxelDisposeHandle(x.graphique.donnees);
  // Also covers the rule sample, whose applied slot shares this handle; releasing it there as well
  // would free it twice.
  IxelDisposeHandle(x.slot.marques);
}


// Events of old files, built from the fields those versions hold.
TEST_F(Enregistrements, OldEventsConvertByVersion) {
  Bytes v799 = {60, 64, 0, 0x0B, 0x00, 0x60, 0x00, 0x64,  // pitch, velocity, colour, packed flags, i16 duration, pressure
                1, 2, 5, 6, 0, 0,                         // tablature cell and line, stem height and shift, head shift, shape
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};         // old attachment block: no symbols, no grace notes, no links
  // 0xFC is -4 as a signed byte, a code of that version which the check below expects to be read
  // as a rest, pitch -1.
  Bytes v2047 = {0xFC, 64, 3, 1, 0, 0, 2};                // code -4, three flag bytes, accidental byte
  Put32(v2047, 161280);
  for (int b : {1, 1, 0, 100, 255, 255, 0, 0, 0, 0, 0, 0}) v2047.push_back(static_cast<unsigned char>(b));
  Put32(v2047, 0);                                       // split duration
  Put16(v2047, 255);                                     // delay
  v2047.push_back(0);                                    // no slot
  struct Case {
    const char* what;
    int32_t version;
    Bytes bytes;
    std::function<void(const EvenementRecord&)> check;
  } cases[] = {
      {"packed flags of 799", 799, v799,
       [](const EvenementRecord& e) {
         // The packed byte 0x0B has bits 0, 1 and 3 set, yet the three low flags all come out set,
         // so the old bits are moved to new places and not copied as they are.
         EXPECT_EQ(e.flags & 7, 7);
         // The stored 0x0060 is 96 old units, and one old unit is 420 of the current ones, which
         // gives 40320.
         EXPECT_EQ(+e.duration, 96 * 420);
         EXPECT_EQ(+e.playedLength, 100.0f);
         // The cell byte 1 ends in the low half and the line byte 2 in the high half.
         EXPECT_EQ(+e.secondLink, 0x0201);
       }},
      {"repeat-bar code of 2047", 2047, v2047,
       [](const EvenementRecord& e) {
         EXPECT_EQ(+e.pitch, -1);
         EXPECT_EQ(+e.flags, 1);
         EXPECT_EQ(GetCouleurEvenement(e), 3);
         EXPECT_EQ(+e.rest[champs_evenement::kTupletDrapeaux], 0x02);  // tuplet bracket
         // The stored delay of 255, the largest value of the old range, becomes 32767 instead of
         // staying a delay of 255.
         EXPECT_EQ(+e.startDelay, 32767.0f);
         EXPECT_EQ(+e.objectSlot, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EvenementRecord e;
    ObjetPortee slot;
    InitObjetPortee(nullptr, &slot);
    // The exact count matters as much as the values, since these versions differ in which fields
    // they hold and one extra or missing byte would shift the following event.
    EXPECT_EQ(Lit(c.bytes, [&] { ReadSymbole(nullptr, 0, &e, &slot); }, c.version),
              static_cast<int32_t>(c.bytes.size()));
    c.check(e);
  }
}

TEST_F(Enregistrements, EventCountAbove32767TakesAThirtyTwoBitCount) {
  const int32_t n = 40000;
  EvenementRecord e;
  InitSymbole(&e, 60, 40320);
  Bytes b = EcritEnregistrements([&] {
    WriteNombreSymboles(n);
    for (int32_t i = 0; i < n; ++i) WriteSymbole(&e, nullptr, 0);
  });
  // The 16-bit value 0xFFFF announces the longer form, and the 32-bit count follows, high byte
  // first: 0x00009C40 is 40000.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x9C, 0x40}));
  int32_t lus = 0;
  EXPECT_EQ(Lit(b, [&] {
              int32_t compte = LitNombreSymboles();
              // A failed assertion here leaves the lambda and not the test. lus then stays 0, and
              // the check after the read fails as well.
              ASSERT_EQ(compte, n);
              Handle table = nullptr;
              int16_t slots = 0;
              for (; lus < compte; ++lus) ReadSymbolePortee(nullptr, lus, &e, &table, &slots);
            }),
            static_cast<int32_t>(b.size()));
  EXPECT_EQ(lus, n);
  // 32767 is the largest count that still takes the short form of two bytes.
  EXPECT_EQ(EcritEnregistrements([] { WriteNombreSymboles(32767); }), (Bytes{0x7F, 0xFF}));
}

TEST_F(Enregistrements, PerMeasureSettingsKeepTheFirstOfEqualBars) {
  PorteeHandle staff = testsupport::NewBareStaff();
  PorteeDescription r[3] = {};
  const int16_t bars[3] = {0, 4, 4};
  for (int i = 0; i < 3; ++i) {
    r[i].measure = bars[i];
    InitClefDefaut(&r[i].clef);
    // Gives the entries the flags 1, 2 and 4, so the flags alone tell which of the two entries at
    // bar 4 was kept.
    r[i].flags = 1 << i;
    r[i].objectSlot = -1;
    // Fills the passes in descending order from NbPassagesParoles to 1, so an order rebuilt from
    // default values could not be mistaken for the one read.
    for (int j = 0; j < NbPassagesParoles; ++j) r[i].lyricPasses[j] = static_cast<int16_t>(NbPassagesParoles - j);
  }
  // The slot hangs on the entry expected to survive, so the test also covers the link from a kept
  // entry to its slot.
  r[1].objectSlot = AjouteObjetPortee(staff);
  GetSlotPortee(staff, r[1].objectSlot)->famille21 = 21;
  (*staff)->settings = HandleDe(r, sizeof r);
  (*staff)->settingsCount = 3;
  Bytes b = EcritEnregistrements([&] { WriteReglagesPortee(staff); });
  // The staff is emptied before reading into it, so the settings and slot found afterwards can
  // only come from the bytes.
  LibereReglagesPortee(staff);
  LibereObjetsPortee(staff);
  // The writer stored three entries; full consumption shows that the dropped third one is read
  // through and not left for the next record.
  EXPECT_EQ(Lit(b, [&] { EXPECT_TRUE(ReadReglagesPortee(staff)); }), static_cast<int32_t>(b.size()));
  ASSERT_EQ((*staff)->settingsCount, 2);
  const PorteeDescription* lu = reinterpret_cast<const PorteeDescription*>(*(*staff)->settings);
  EXPECT_EQ(+lu[1].measure, 4);
  EXPECT_EQ(+lu[1].flags, 2);
  EXPECT_EQ(+lu[1].lyricPasses[0], NbPassagesParoles);
  // The slot's index after reading need not be the one it had before, so it is checked for
  // validity and then used for the lookup.
  ASSERT_GE(+lu[1].objectSlot, 0);
  EXPECT_EQ(GetSlotPortee(staff, lu[1].objectSlot)->famille21, 21);
  LibereReglagesPortee(staff);
  LibereObjetsPortee(staff);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

// A damaged table of 30000 entries, three at each bar, keeps the first of each bar in order;
// they go in one pass, not one shift of the table per entry dropped.
TEST_F(Enregistrements, ManyEqualBarsAreDroppedInOnePass) {
  PorteeHandle staff = testsupport::NewBareStaff();
  std::vector<PorteeDescription> r(30000);
  for (size_t i = 0; i < r.size(); ++i) {
    // Entries 3, 4 and 5 all get bar 1, and so on up to bar 9999. The flags below are 0, 1 and 2
    // within a bar, so a kept entry with flag 0 is the first of its three.
    r[i].measure = static_cast<int16_t>(i / 3);
    InitClefDefaut(&r[i].clef);
    r[i].flags = static_cast<uint8_t>(i % 3);
    r[i].objectSlot = -1;
  }
  (*staff)->settings = HandleDe(r.data(), r.size() * sizeof(PorteeDescription));
  (*staff)->settingsCount = static_cast<int16_t>(r.size());
  Bytes b = EcritEnregistrements([&] { WriteReglagesPortee(staff); });
  LibereReglagesPortee(staff);
  EXPECT_EQ(Lit(b, [&] { EXPECT_TRUE(ReadReglagesPortee(staff)); }), static_cast<int32_t>(b.size()));
  ASSERT_EQ((*staff)->settingsCount, 10000);
  // The handle has to shrink along with the count, because other code derives the number of
  // entries from a handle's size.
  ASSERT_EQ(IxelGetHandleSize((*staff)->settings), 10000 * static_cast<int32_t>(sizeof(PorteeDescription)));
  const PorteeDescription* lu = reinterpret_cast<const PorteeDescription*>(*(*staff)->settings);
  for (int16_t i = 0; i < 10000; ++i) {
    ASSERT_EQ(+lu[i].measure, i);
    ASSERT_EQ(+lu[i].flags, 0);
  }
  LibereReglagesPortee(staff);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

TEST_F(Enregistrements, StoredFormsOfSizesAndTilts) {
  // The tilt is stored one higher, 24 as 25, which frees the stored 0.
  EXPECT_EQ(EcritEnregistrements([] { WriteInclinaisonMaxPoutre(24); }), Bytes{25});
  // Stored 1 and 25 give back 0 and 24. The stored 0 reads as the largest tilt, 25, and 200 is cut
  // to the same limit.
  for (auto [stored, tilt] : {std::pair{25, 24}, {0, 25}, {200, 25}, {1, 0}}) {
    int16_t lu = 0;
    Lit(Bytes{static_cast<unsigned char>(stored)}, [&] { lu = LitInclinaisonMaxPoutre(); });
    EXPECT_EQ(lu, tilt) << stored;
  }
  TextStyleRecord s = Style(12);
  char nom[256] = {};
  // The name is looked up and not written out as a constant, because its length moves the size
  // field that the test wants to inspect.
  GetFontName(s.font, nom);
  const size_t taille = 2 + 1 + std::strlen(nom) + 2;  // font number, name, zero and face
  // The current form holds the size as a 32-bit float, high byte first: 0x41400000 is 1.5 times 8,
  // so 12.0. Version 39168 holds it as the 16-bit integer 0x000C.
  for (auto [version, attendu] : {std::pair<int32_t, Bytes>{kVersionCourante, Bytes{0x41, 0x40, 0x00, 0x00}},
                                  {39168, Bytes{0x00, 0x0C}}}) {
    SCOPED_TRACE(version);
    Bytes b = EcritEnregistrements([&] { WriteTextStyle(&s); }, version);
    ASSERT_GE(b.size(), taille + attendu.size());
    EXPECT_EQ(Bytes(b.begin() + taille, b.begin() + taille + attendu.size()), attendu);
    TextStyleRecord lu;
    EXPECT_EQ(Lit(b, [&] { ReadTextStyle(&lu); }, version), static_cast<int32_t>(b.size()));
    EXPECT_EQ(+lu.size, 12);
  }
}

// A text size from a file (a title's: one glyph of 32000 points asks for a gigabyte) reads
// within a few hundred points, in both forms of the size.
TEST_F(Enregistrements, TextStyleSizesFromFilesStayWithinAPage) {
  struct Cas {
    // Sizes are limited to 500 on either side of zero with the sign kept: 501 reads as 500 and
    // -32000 as -500. The size 0 is not a usable size and reads as 12.
    int16_t stored, read;
  } cas[] = {{12, 12}, {0, 12}, {500, 500}, {501, 500}, {32000, 500}, {-32000, -500}, {-32767, -500}};
  for (int32_t version : {static_cast<int32_t>(kVersionCourante), int32_t{39168}}) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::to_string(version) + " " + std::to_string(c.stored));
      TextStyleRecord s = Style(12);
      s.size = c.stored;
      TextStyleRecord lu;
      Lit(EcritEnregistrements([&] { WriteTextStyle(&s); }, version), [&] { ReadTextStyle(&lu); }, version);
      EXPECT_EQ(+lu.size, c.read);
    }
  }
}

// Edge cases of the record forms across versions: marks, chords, texts and diagrams.
TEST_F(Enregistrements, VersionedFormsOfTheMarkChordAndTextRecords) {
  // Marks.
  EXPECT_EQ(EcritEnregistrements([] { WriteListeMarques(nullptr, 0); }), (Bytes{0, 0}));
  // A count of 0 yields a null handle without touching the input, which is empty here.
  Lit(Bytes{}, [] { EXPECT_EQ(ReadListeMarques(0), nullptr); });
  {
    Bytes ancien;
    // At version 1500 a mark takes six bytes, so ten take 60. They become full current records in
    // memory, and the old code 80 reads as type 1351; the tenth is checked to show that the step
    // of six held to the end.
    for (int i = 0; i < 10; ++i) ancien.insert(ancien.end(), {80, 0, 0, 0, 1, 0});
    Handle h = nullptr;
    EXPECT_EQ(Lit(ancien, [&] { h = ReadListeMarques(10); }, 1500), 60);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(IxelGetHandleSize(h), 10 * static_cast<int32_t>(sizeof(MarqueRecord)));
    EXPECT_EQ(+reinterpret_cast<MarqueRecord*>(*h)[9].Type, 1351);
    IxelDisposeHandle(h);
  }
  {
    MarqueRecord sansTexte = Marque(5);
    std::strcpy(sansTexte.zone.texte, "lost");
    MarqueRecord avecTexte = Marque(99);
    std::strcpy(avecTexte.zone.texte, "lost");
    // Kind 5 writes no text field at all, kind 99 its string "lost" (a length and 4 bytes).
    size_t vide = EcritEnregistrements([&] { WriteListeMarques(&sansTexte, 1); }).size();
    EXPECT_EQ(EcritEnregistrements([&] { WriteListeMarques(&avecTexte, 1); }).size(), vide + 5);
    MarqueRecord police = Marque(5);
    police.police = 3;
    Bytes b = EcritEnregistrements([&] { WriteListeMarques(&police, 1); });
    Handle h = nullptr;
    Lit(b, [&] { h = ReadListeMarques(ReadShort()); });
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(+reinterpret_cast<MarqueRecord*>(*h)[0].police, 3);
    IxelDisposeHandle(h);
  }
  // Chord part: User and Inversion share a byte; an octave 0 reads as 4.
  {
    PartieAccord p = {"C", 0, 0, 0, 0, 0, 0, 0, 1, 0, 2};
    Bytes b = EcritEnregistrements([&] { WritePartieAccord(&p); });
    // User is 1 in bit 0 and Inversion is 2 moved up one bit, which adds 4, so the shared byte is
    // 5.
    EXPECT_EQ(b[5 + 6], 5);
    // The octave is the byte after the shared one. Overwriting it with 0 tests the reader whatever
    // the writer stored there.
    b[5 + 7] = 0;
    PartieAccord lu;
    Lit(b, [&] { ReadPartieAccord(&lu); });
    EXPECT_EQ(+lu.Octave, 4);
    EXPECT_EQ(+lu.Inversion, 2);
    EXPECT_EQ(+lu.User, 1);
  }
  // Text block: an end before the start becomes the start.
  {
    BlocTexte b = {};
    // The end 100 lies before the start 500, so the block reads back as starting and ending at
    // 500, never with a negative length.
    b.debut = 500;
    b.fin = 100;
    b.style = Style(12);
    b.texte = TexteHandle("x");
    Bytes octets = EcritEnregistrements([&] { WriteBlocTexte(&b); });
    IxelDisposeHandle(b.texte);
    BlocTexte lu;
    Handle t = nullptr;
    Lit(octets, [&] { t = ReadBlocTexte(&lu); });
    EXPECT_EQ(+lu.fin, 500);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(*t, "x");
    IxelDisposeHandle(t);
  }
  // Staff diagram: a free-scale width past 322560 becomes 40320; seven stored fingers
  // keep five and the record after them reads from its place.
  {
    DiagrammePortee d = {};
    d.AreaLeft = 1000;
    // The width is 401000 - 1000 = 400000, above the limit of 322560, so the right edge reads as
    // 1000 + 40320 = 41320.
    d.AreaRight = 401000;
    d.AreaBottom = 60;
    Bytes b = EcritEnregistrements([&] { WriteAccordPortee(&d); });
    // A diagram without fingers ends with its finger count, so the last byte can be raised and the
    // finger bytes added behind it.
    b.back() = 7;  // finger count
    // Seven fingers of three bytes, numbered 0 to 20. The fifth finger's last byte is number 4 * 3
    // + 2 = 14, and the six bytes of the two surplus fingers must be skipped to reach the marker
    // 0xABCD.
    for (int i = 0; i < 21; ++i) b.push_back(static_cast<unsigned char>(i));
    b.insert(b.end(), {0xAB, 0xCD});
    DiagrammePortee lu;
    int16_t apres = 0;
    EXPECT_EQ(Lit(b, [&] {
                ReadAccordPortee(&lu);
                apres = ReadShort();
              }),
              static_cast<int32_t>(b.size()));
    EXPECT_EQ(+lu.AreaRight, 1000 + 40320);
    EXPECT_EQ(+lu.NumberOfFingers, 5);
    EXPECT_EQ(lu.fingers[4].bytes[2], 14);
    EXPECT_EQ(static_cast<uint16_t>(apres), 0xABCD);
  }
  // Chord list: an entry of 70 fingers makes the list invalid.
  {
    AccordRecord a = {};
    Handle liste = HandleDe(&a, sizeof a);
    Bytes b = EcritEnregistrements([&] { WriteListeAccordsPortee(liste); });
    IxelDisposeHandle(liste);
    b[b.size() - 3] = 70;
    // A non-null starting value, never dereferenced, so that the null found afterwards must have
    // been returned by the reader.
    Handle h = reinterpret_cast<Handle>(1);
    Lit(b, [&] { h = ReadListeDiagrammes(); });
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(GetReadVersion(), kVersionCourante);
  }
}

// Edge cases of the record forms across versions: events, slots and bar actions.
TEST_F(Enregistrements, VersionedFormsOfTheEventSlotAndBarRecords) {
  // Event: a pressure time of -1 is stored as 65535.0 and reads back.
  {
    EvenementRecord e;
    InitSymbole(&e, 60, 40320);
    e.playedLength = -1.0f;
    Bytes b = EcritEnregistrements([&] { WriteSymbole(&e, nullptr, 0); });
    // 0x477FFF00 is 65535.0 as a float with its high byte first.
    EXPECT_EQ(Bytes(b.begin() + 17, b.begin() + 21), (Bytes{0x47, 0x7F, 0xFF, 0x00}));
    EvenementRecord lu;
    ObjetPortee slot;
    Lit(b, [&] { ReadSymbole(nullptr, 0, &lu, &slot); });
    EXPECT_EQ(+lu.playedLength, -1.0f);
  }
  // Event: an open tie is bit 1 of the last byte, beside the parentheses' bit 0, at the current
  // version and at 38448, and reads back; without it the byte keeps its former value.
  for (int32_t version : {39264, 38448}) {
    SCOPED_TRACE(version);
    for (bool ouverte : {false, true}) {
      EvenementRecord e;
      InitSymbole(&e, 64, 40320);
      // Sets the parentheses, so the last byte is 1 without the open tie and 1 + 2 = 3 with it.
      // Both bits are checked after reading because neither may disturb the other.
      e.marks |= 0x20;
      SetTenueLibre(e, ouverte);
      Bytes b = EcritEnregistrements([&] { WriteSymbole(&e, nullptr, 0); }, version);
      ASSERT_FALSE(b.empty());
      EXPECT_EQ(b.back(), ouverte ? 3 : 1);
      EvenementRecord lu;
      ObjetPortee slot;
      Lit(b, [&] { ReadSymbole(nullptr, 0, &lu, &slot); }, version);
      EXPECT_EQ(EstTenueLibre(lu), ouverte);
      EXPECT_NE(lu.marks & 0x20, 0);
    }
  }
  // Object slot: ten 8-byte grace notes at 38448, sixteen at 39216.
  {
    ObjetPortee o;
    InitObjetPortee(nullptr, &o);
    // Compares two sizes instead of stating one, so the rest of the slot cancels out and the six
    // added grace notes of 8 bytes remain: 48.
    EXPECT_EQ(EcritEnregistrements([&] { WriteParamEffet(&o); }, 39216).size() - EcritEnregistrements([&] { WriteParamEffet(&o); }, 38448).size(),
              6u * 8u);
  }
  // Bar action: an empty text is one zero byte.
  {
    ActionMesure a = {};
    a.TextStyle = Style(12);
    Bytes sans = EcritEnregistrements([&] { WriteActionMesure(&a); });
    std::strcpy(a.Text, "Coda");
    // The length byte is there for the empty text too, so "Coda" adds its 4 letters and nothing
    // else.
    EXPECT_EQ(EcritEnregistrements([&] { WriteActionMesure(&a); }).size(), sans.size() + 4);
    EXPECT_EQ(sans[6], 0);
  }
}

// Edge cases of the record forms across versions: tablatures, keys, times, dynamics and rules.
TEST_F(Enregistrements, VersionedFormsOfTheStaffRecords) {
  // Tablature of version 800 ends after the void-string penalty.
  {
    CorpsTablature t = Tablature(0);
    Bytes b = EcritEnregistrements([&] { EcritTablature(&t); }, 800);
    EXPECT_EQ(b.size(), 43u);
    CorpsTablature lu;
    InitCorpsTablature(&lu);
    // The result 1 says that a tablature is present; a zero presence byte gives 0 instead.
    EXPECT_EQ(Lit(b, [&] { EXPECT_EQ(ReadPartieTablature(&lu), 1); }, 800), 43);
    EXPECT_EQ(+lu.VoidStringPenalty, 6);
    EXPECT_EQ(+lu.cordes[3].CordeValeur1, 43);
  }
  // A fretted tab of a file before 1552 shares one fret count: a part record read from it plays
  // its strings from the nut, in fret numbers.
  {
    CorpsTablature t = Tablature(0);
    // The strings must agree here, since the old form has a single fret count for the whole
    // tablature and could not keep different ones.
    for (int i = 0; i < 6; ++i) t.cordes[i].CordeValeur2 = 19;
    Bytes b = EcritEnregistrements([&] { EcritTablature(&t); }, 800);
    CorpsTablature lu;
    InitCorpsTablature(&lu);
    Lit(b, [&] { EXPECT_EQ(ReadPartieTablature(&lu), 1); }, 800);
    TablatureRecord record{};
    CorpsTablatureVersPartie(&lu, &record);
    const DonneesFrettees* d = DonneesFretteesPartie(&record);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(record.stringCount, 6);
    EXPECT_EQ(record.notationKind, 0);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(d->strings[i].pitch, 40 + i) << i;
      EXPECT_EQ(d->strings[i].fretCount, 19) << i;
      EXPECT_EQ(d->strings[i].firstFret, 0) << i;
    }
    EXPECT_EQ(d->capo, 2);
    // The three fingering values match MaximumGap 4, VoidStringPenalty 6 and CalculationDepth 3 of
    // the sample. They differ from one another, so an exchange of two positions would be seen.
    EXPECT_EQ(d->fingering[0], 4);
    EXPECT_EQ(d->fingering[4], 6);
    EXPECT_EQ(d->fingering[5], 3);
  }
  // Key signature: the name, then the two values of the explicit degree alone.
  {
    ArmureRecord k = {};
    k.degres[3] = DegreExplicite;
    k.explicites[3] = PaireExplicite{70, 20};
    std::strcpy(k.nom, "Nahawand");
    Bytes b = EcritEnregistrements([&] { WriteArmure(&k); }, 39232);
    // The 8 letters of the name and its length byte make 9, and the explicit pair two 16-bit
    // values, 4. The name thus starts at byte 11 and the pair at byte 20. One version earlier, the
    // form ends after the first 11 bytes.
    EXPECT_EQ(b.size(), 11u + 9u + 4u + 32u);
    EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 24), (Bytes{0, 70, 0, 20}));
    EXPECT_EQ(EcritEnregistrements([&] { WriteArmure(&k); }, 39231).size(), 11u);
  }
  // Time signature: one mask word of 2000 fills the eight; only 4/4 keeps its flag.
  {
    Bytes b;
    Put16(b, 4);
    b.insert(b.end(), {0, 4});
    Put16(b, 4);
    Put16(b, 4);
    b.insert(b.end(), {0, 3});
    Put16(b, 0x0111);
    SignatureMesure s;
    EXPECT_EQ(Lit(b, [&] { ReadSignatureMesure(&s); }, 2000), static_cast<int32_t>(b.size()));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(+s.BeamMask[i], 0x0111);
    // Turns the mask from 0x0111 into 0x01FF while the time stays 4/4.
    b[b.size() - 1] = 0xFF;  // beats of eighths grouped as a plain 4/4
    Lit(b, [&] { ReadSignatureMesure(&s); }, 2000);
    EXPECT_EQ(s.IsBeamEighthsByFour, 1);
    // Makes the upper number 3 and changes nothing else. The same record is read into again with
    // its flag still 1, so the reader has to clear the flag itself.
    b[1] = 3;
    Lit(b, [&] { ReadSignatureMesure(&s); }, 2000);
    EXPECT_EQ(s.IsBeamEighthsByFour, 0);
  }
  // Dynamic: applied to 2 and not printed is flags 12.
  {
    NuanceRecord d = {};
    d.AppliedTo = 2;
    d.titleStyle = Style(12);
    Bytes b = EcritEnregistrements([&] { WriteNuance(&d); });
    size_t titre = 2 + 1;
    // The style's length depends on the font name, so it is measured by writing the style alone;
    // the flags are then found after the type, the empty title's length byte, the style and one
    // more byte.
    size_t style = EcritEnregistrements([&] { WriteTextStyle(&d.titleStyle); }).size();
    EXPECT_EQ(b[titre + style + 1], 12);
    NuanceRecord lu;
    Lit(b, [&] { ReadNuance(&lu); });
    EXPECT_EQ(+lu.AppliedTo, 2);
    EXPECT_EQ(lu.IsPrinted, 0);
  }
  // Rule of 1900: the items up to the applied slot, the rest stays 0.
  {
    Bytes b = {4, 'K', 'i', 'c', 'k'};
    // Of these five values the checks below follow three: 36 to the pitch criterion, 4 to the
    // colour criterion and 5 to the applied instrument.
    for (int16_t v : {1, 2, 36, 4, 5}) Put16(b, static_cast<uint16_t>(v));
    // The applied event in the form of 1900: no tuplet flags, a one-byte delay, no scale.
    b.insert(b.end(), {36, 64, 0, 0, 0, 0, 2});
    Put32(b, 40320);
    b.insert(b.end(), {1, 1, 0, 100, 255, 255, 0, 0, 0, 0, 0, 0});
    Put32(b, 0);
    b.insert(b.end(), {0, 0});  // delay, no slot
    // The applied slot of 1900, all zero: ten marks of six bytes, ten grace notes of five.
    b.resize(b.size() + 59 + 60 + 50 + 1 + 4 + 17, 0);
    // A marker right after the rule. Reading it back shows that the old form was consumed to its
    // last byte and no further.
    b.push_back(0xEE);  // the next record
    LoiRecord lu;
    // Set beforehand because version 1900 does not store it: the 0 expected later must be put
    // there by the reader.
    lu.IsRootRelative = 1;
    uint8_t suivant = 0;
    EXPECT_EQ(Lit(b, [&] {
                ReadLoi(&lu);
                suivant = static_cast<uint8_t>(ReadCar());
              }, 1900),
              static_cast<int32_t>(b.size()));
    EXPECT_EQ(suivant, 0xEE);
    EXPECT_STREQ(lu.Title, "Kick");
    EXPECT_EQ(+lu.PitchCriterion, 36);
    EXPECT_EQ(+lu.ColorCriterion, 4);
    EXPECT_EQ(+lu.AppliedInstrument, 5);
    EXPECT_EQ(+lu.applique.pitch, 36);
    EXPECT_EQ(lu.IsRootRelative, 0);
    EXPECT_EQ(+lu.MaxVelocityCriterion, 0);
    LibereDonneesLoi(&lu);
  }
}

// Counts beyond their limit or beyond the bytes left fail with the reader's message
// and read nothing past the data.
TEST_F(Enregistrements, DynamicTitlesAreKeptOnceAndCutToTheirRoom) {
  NuanceRecord a = {}, b = {};
  EXPECT_STREQ(TitreNuance(&a), "");
  ASSERT_TRUE(SetTitreNuance(&a, "Allegro"));
  ASSERT_TRUE(SetTitreNuance(&b, "Allegro"));
  EXPECT_EQ(a.titre, b.titre);  // equal records stay equal byte for byte
  // The copy takes over the title's number. Giving the first record another title changes its
  // number and not the stored text, so the copy still reads "Allegro".
  NuanceRecord copie = a;
  ASSERT_TRUE(SetTitreNuance(&a, "Lento"));
  EXPECT_STREQ(TitreNuance(&copie), "Allegro");
  EXPECT_STREQ(TitreNuance(&a), "Lento");
  ASSERT_TRUE(SetTitreNuance(&a, ""));
  // An empty title is number 0, the same as in a zero-filled record, so both forms of "no title"
  // compare equal.
  EXPECT_EQ(a.titre, 0);

  // A title longer than the record's room keeps its first 511 bytes, through a file too.
  const std::string longue(600, 'x');
  ASSERT_TRUE(SetTitreNuance(&a, longue.c_str()));
  // The room includes the terminating zero, so 511 of the 600 characters remain.
  EXPECT_EQ(std::string(TitreNuance(&a)), longue.substr(0, kTailleTitreNuance - 1));
  Bytes octets = EcritEnregistrements([&] { WriteNuance(&a); });
  NuanceRecord lu;
  Lit(octets, [&] { ReadNuance(&lu); });
  // Equal texts share a number, so the equal numbers show that the cut title came through the file
  // unchanged.
  EXPECT_EQ(lu.titre, a.titre);
}

TEST_F(Enregistrements, DamagedCountsFailWithoutReadingPastTheData) {
  // Builds a damaged record: the given leading bytes, then a number of zero bytes for the reader
  // to run into.
  auto avec = [](std::initializer_list<int> debut, int remplissage) {
    Bytes b(debut.begin(), debut.end());
    b.resize(b.size() + static_cast<size_t>(remplissage), 0);
    return b;
  };
  CorpsTablature t;
  // The presence byte and the kind lead to a count of 17 strings. With 200 bytes behind it the
  // data does not run out, so it is the limit on strings that has to refuse it.
  Bytes tablature17 = avec({1, 0, 0, 0, 0, 0, 17}, 200);
  // A text block whose text count is 30000 with a few bytes behind it.
  Bytes bloc;
  {
    BlocTexte b = {};
    b.style = Style(12);
    b.texte = TexteHandle("");
    bloc = EcritEnregistrements([&] { WriteBlocTexte(&b); });
    IxelDisposeHandle(b.texte);
    // Located from the end, because the style before it has a variable length: 2 bytes for the
    // count itself and 7 for the type, rotation and view. The empty text takes no bytes between
    // them.
    size_t compte = bloc.size() - 2 - 1 - 2 - 4;  // before the type, rotation and view
    bloc[compte] = 0x75;
    bloc[compte + 1] = 0x30;
  }
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<bool()> read;  // true when the reader reported success
    // The name expected in the message, which need not be the function called: LitNombreSymboles
    // reports as ReadPortee.
    const char* reader;
  } cases[] = {
      {"marks", avec({0x01, 0xF4}, 20), [] { return ReadListeMarques(ReadShort()) != nullptr; }, "ReadListeMarques"},
      {"text block", bloc,
       [] {
         BlocTexte bloc;
         Handle h = ReadBlocTexte(&bloc);
         IxelDisposeHandle(h);
         return h != nullptr;
       },
       "ReadBlocTexte"},
      {"chord list", avec({0x02, 0x00, 0x7F, 0x00}, 40), [] { return ReadListeDiagrammes() != nullptr; },
       "ReadListeDiagrammes"},
      {"graphic object", avec({1, 3, 0x7F, 0xFF, 0xFF, 0xFF}, 40),
       [] {
         ObjetGraphique o;
         bool ok = ReadObjetGraphique(&o);
         IxelDisposeHandle(o.donnees);
         return ok;
       },
       "ReadObjetGraphique"},
      {"tablature strings", tablature17,
       [&t] {
         InitCorpsTablature(&t);
         ReadPartieTablature(&t);
         // Success is judged by the damage flag here, since the reader's own result tells whether
         // a tablature is present.
         return !EstLectureEndommagee();
       },
       "ReadPartieTablature"},
      {"rhythm patterns", avec({0x03, 0xE8}, 30),
       [] {
         Handle h = nullptr;
         bool ok = LitMotifsRythme(&h);
         LibereMotifsRythme(h);
         return ok;
       },
       "LitMotifsRythme"},
      {"event count", avec({0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}, 64), [] { return LitNombreSymboles() >= 0; },
       "ReadPortee"},
      {"negative event count", avec({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, 64),
       [] { return LitNombreSymboles() >= 0; }, "ReadPortee"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left one message and the flag set. Without clearing both, a reader that
    // reported nothing would still pass the flag check.
    gRapports.clear();
    SetLectureEndommagee(false);
    bool ok = true;
    int32_t lu = Lit(c.bytes, [&] { ok = c.read(); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(EstLectureEndommagee());
    EXPECT_LE(lu, static_cast<int32_t>(c.bytes.size()));
    // Exactly one message: a failing reader must not report again on its way out. The assertion
    // also protects the element access that follows.
    ASSERT_EQ(gRapports.size(), 1u);
    EXPECT_EQ(gRapports[0], std::string("Read error: unexpected end of file on ") + c.reader);
  }
  // Accordion rows above three.
  {
    CorpsTablature a = Tablature(3000);
    a.accordeon.NbRangeesMainDroite = 3;
    Bytes b = EcritEnregistrements([&] { EcritTablature(&a); });
    // Find the row counts: BaseNum, 3, then 1.
    size_t i = 0;
    // The names before the row counts vary in length, so the position is found by the pattern 0,
    // 3, 0, 1. The bound keeps the four bytes compared inside the data.
    for (; i + 4 < b.size(); ++i)
      if (b[i] == 0 && b[i + 1] == 3 && b[i + 2] == 0 && b[i + 3] == 1) break;
    // If the pattern was not found, the loop ends with i + 4 at the size or beyond, and the test
    // stops here before changing an unrelated byte.
    ASSERT_LT(i + 4, b.size());
    b[i + 1] = 4;
    SetLectureEndommagee(false);
    gRapports.clear();
    InitCorpsTablature(&t);
    Lit(b, [&] { ReadPartieTablature(&t); });
    EXPECT_TRUE(EstLectureEndommagee());
    EXPECT_EQ(gRapports.size(), 1u);
  }
}

TEST_F(Enregistrements, StaffLevelWritersAndReaders) {
  PorteeHandle staff = testsupport::NewBareStaff();
  (*staff)->staffHeight = 144;
  // Dynamics of old versions are written at the staff's size: top and height halved here.
  NuanceRecord d = {};
  d.titleStyle = Style(12);
  d.AreaTop = 101;
  d.AreaBottom = 301;
  // The old version halves 101 to 50 and 301 to 150, dropping the remainder. The second pass
  // expects the full values from the same record, so writing must scale what it emits and leave
  // the record alone.
  for (auto [version, haut, bas] : {std::tuple{38000, 50, 150}, {kVersionCourante, 101, 301}}) {
    Bytes b = EcritEnregistrements([&] { EcritNuancePortee(staff, &d); }, version);
    NuanceRecord lu;
    Lit(b, [&] { ReadNuance(&lu); }, version);
    EXPECT_EQ(+lu.AreaTop, haut) << version;
    EXPECT_EQ(+lu.AreaBottom, bas) << version;
  }
  // A rule read into a staff is appended with the marks of its applied slot.
  LoiRecord l = {};
  std::strcpy(l.Title, "Snare");
  InitSymbole(&l.applique, 38, 40320);
  InitObjetPortee(nullptr, &l.objetApplique);
  MarqueRecord m = Marque(5);
  l.objetApplique.marques = HandleDe(&m, sizeof m);
  // Two rules in a row, so the second reads correctly only if the first ended in the right place.
  Bytes b = EcritEnregistrements([&] {
    WriteLoi(&l);
    WriteLoi(&l);
  });
  // Released before the rules are read, so the marks found in the staff have to be its own, built
  // from the bytes.
  IxelDisposeHandle(l.objetApplique.marques);
  EXPECT_EQ(Lit(b, [&] {
              EXPECT_TRUE(ReadEtAjouteLoi(staff));
              EXPECT_TRUE(ReadEtAjouteLoi(staff));
            }),
            static_cast<int32_t>(b.size()));
  ASSERT_EQ((*staff)->ruleCount, 2);
  EXPECT_STREQ(GetLoiPortee(staff, 1)->Title, "Snare");
  Handle marques = GetLoiPortee(staff, 1)->objetApplique.marques;
  ASSERT_NE(marques, nullptr);
  EXPECT_EQ(+reinterpret_cast<MarqueRecord*>(*marques)->Type, 5);
  LibereLoisPortee(staff);
  // The tablature presence byte: from 1872 a 0 ends the block; from 769 to 1871 the
  // kind and body follow it all the same.
  CorpsTablature t = Tablature(0);
  // A size of 0 stands for the whole block. At 1000 the body is consumed although the presence
  // byte says 0, while at 2000 reading ends after that one byte.
  for (auto [version, taille] : {std::pair{1000, 0}, {2000, 1}}) {
    Bytes corps = EcritEnregistrements([&] { EcritTablature(&t); }, version);
    // The writer stored a tablature that is present; clearing the presence byte leaves kind and
    // body behind it, which is the situation the two versions treat differently.
    corps[0] = 0;
    CorpsTablature lu;
    InitCorpsTablature(&lu);
    int32_t attendu = taille ? taille : static_cast<int32_t>(corps.size());
    EXPECT_EQ(Lit(corps, [&] { EXPECT_EQ(ReadPartieTablature(&lu), 0); }, version), attendu) << version;
  }
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}
}  // namespace
