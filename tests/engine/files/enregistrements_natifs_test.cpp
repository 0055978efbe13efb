#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/EnregistrementsNatifs.h"
#include "engine/files/FluxMemoire.h"
#include "engine/files/ScoreFiles.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Portee.h"
#include "support/Bytes.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;

std::vector<std::string> gRapports;
void Rapport(const char* message) { gRapports.emplace_back(message); }

class Enregistrements : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelAppHooks hooks{};
    hooks.collapse = Rapport;
    InstallIxelHooks(hooks);
    gRapports.clear();
    SetLectureEndommagee(false);
  }
  void TearDown() override {
    InstallIxelHooks(IxelAppHooks{});
    SetReadVersion(0);
    SetWriteVersion(0);
    SetLectureEndommagee(false);
  }
};

Bytes Ecrit(const std::function<void()>& write, int32_t version = kVersionCourante) {
  int32_t ancienne = SetWriteVersion(version);
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  write();
  int32_t n = FermeFluxMemoire();
  Bytes out(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + n);
  IxelDisposeHandle(h);
  SetWriteVersion(ancienne);
  return out;
}

// Reads from the bytes at a version; the position reached.
int32_t Lit(const Bytes& bytes, const std::function<void()>& read, int32_t version = kVersionCourante) {
  int32_t ancienne = SetReadVersion(version);
  OuvreFluxTampon(bytes.data(), static_cast<int32_t>(bytes.size()));
  read();
  int32_t p = GetPos();
  RestaureFlux();
  SetReadVersion(ancienne);
  return p;
}

Handle HandleDe(const void* p, size_t n, const char* tag = "test") {
  Handle h = IxelNewHandle(static_cast<int32_t>(n), FourCC("test"));
  (void)tag;
  std::memcpy(*h, p, n);
  return h;
}

Handle TexteHandle(const char* text) { return HandleDe(text, std::strlen(text) + 1); }

TextStyleRecord Style(int16_t size) { return TextStyleRecord{4, 0x81, size, 0x1000, 0x2000, 0x3000, 0}; }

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

ObjetPortee Slot() {
  ObjetPortee o;
  InitObjetPortee(nullptr, &o);
  o.famille8_10 = 3;
  for (int i = 0; i < 5; ++i) o.param8_10[i] = static_cast<int16_t>(10 + i);
  o.famille13_35 = 13;
  o.param21[0] = static_cast<int16_t>(0x8005);
  o.param21[2] = 100;
  o.typeMordant = 9;
  o.param43_57_58[4] = 44;
  o.paramTrille[2] = 22;
  o.vitesseMordant = 200;
  std::vector<MarqueRecord> m = Marques();
  o.marques = HandleDe(m.data(), m.size() * sizeof(MarqueRecord));
  o.appogiatures[0] = Appogiature{1, 0, -2, 1, 8, 90, 0, 1};
  o.appogiatures[15] = Appogiature{1, 1, 3, 2, 16, -1, 1, 0};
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
  std::strcpy(o.Tag, "slot tag");
  return o;
}

EvenementRecord Note(int8_t pitch) {
  EvenementRecord e;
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
  e.marks = 0x20;
  e.objectSlot = 0;
  SetCouleurEvenement(e, 5);
  return e;
}

CorpsTablature Tablature(int32_t kind) {
  CorpsTablature t;
  InitCorpsTablature(&t);
  t.kind = kind;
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
    a.droite[15][1][0] = -5;
    std::strcpy(a.gauche[7][0][3], "Do majeur");
  }
  return t;
}

size_t PremiereDifference(const Bytes& a, const Bytes& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

struct CasAllerRetour {
  const char* name;
  std::function<void()> write;
  // Reads the record back and writes what it read.
  std::function<std::function<void()>()> read;
};

TEST_F(Enregistrements, EveryRecordRewritesItsOwnBytesAtTheCurrentVersion) {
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
  diagramme.DiagrammeValeur = 3;
  diagramme.TextColor = 4;
  diagramme.CleDefinition = 0x12345678;
  diagramme.StringValue[5] = 3;
  diagramme.NumberOfFingers = 2;
  diagramme.fingers[1] = DoigtAccord{{1, 2, 3}};
  AccordRecord accords[2] = {};
  accords[0].chord = partie;
  accords[0].frets[0] = 1;
  accords[0].NumberOfFingers = 1;
  accords[0].fingers[0] = DoigtAccord{{4, 5, 6}};
  accords[1].chord = partie;
  accords[1].chord.neck = 4;
  std::strcpy(accords[1].chord.name, "G");
  accords[1].AccordOctet2 = 9;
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
  champs.GraphiqueValeur32 = 1 << 20;
  std::strcpy(champs.GraphiqueTag, "logo");
  champs.GraphiqueValeur16 = 16;
  champs.GraphiqueOctet = -1;
  SetChampsObjetGraphique(&graphique, &champs);
  ObjetPortee slot = Slot();
  EvenementRecord note = Note(64);
  EvenementRecord silence = Note(-1);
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
  loi.applique.objectSlot = -1;
  loi.objetApplique = slot;
  loi.IsSeparateBuffer = 1;
  loi.MaxVelocityCriterion = 127;
  loi.OrnamentCriterion = 5;
  loi.IsRootRelative = 1;
  ClefRecord clef = {ClefFa, -1, 1, 43, 90, 1};
  ArmureRecord armure = {};
  armure.degres[1] = DegreDiese;
  armure.degres[3] = DegreExplicite;
  armure.explicites[3] = PaireExplicite{60, -14};
  std::strcpy(armure.nom, "Hijaz");
  armure.toniqueDegre = 2;
  armure.mode = ModeMicrotonal;
  armure.relativeDisplay = 1;
  SignatureMesure signature = {7, 8, 7, 0, 8, 0, 1, 0, {0x1111, 0, 0, 0, 0, 0, 0, 0x8000}};
  NuanceRecord nuance = {};
  nuance.Type = 22;
  std::strcpy(nuance.Title, "Allegro");
  nuance.titleStyle = style;
  nuance.AppliedTo = 2;
  nuance.IsPrinted = 0;
  nuance.AreaRight = 5000;
  nuance.StartValue = 60;
  nuance.EchelleNuance = 90;
  nuance.TempoCurvePoint2 = 70;
  nuance.Rotation = -15;

  std::vector<CasAllerRetour> cas = {
      {"marks", [&] { WriteListeMarques(marques.data(), static_cast<int16_t>(marques.size())); },
       [] {
         int16_t n = ReadShort();
         Handle h = ReadListeMarques(n);
         return [h] {
           int32_t k = h ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MarqueRecord)) : 0;
           WriteListeMarques(h ? reinterpret_cast<MarqueRecord*>(*h) : nullptr, static_cast<int16_t>(k));
           IxelDisposeHandle(h);
         };
       }},
      {"chord part", [&] { WritePartieAccord(&partie); },
       [] {
         PartieAccord p;
         ReadPartieAccord(&p);
         return [p] { WritePartieAccord(&p); };
       }},
      {"text style", [&] { WriteTextStyle(&style); },
       [] {
         TextStyleRecord s;
         ReadTextStyle(&s);
         return [s] { WriteTextStyle(&s); };
       }},
      {"text block", [&] { WriteBlocTexte(&bloc); },
       [] {
         BlocTexte b;
         b.texte = ReadBlocTexte(&b);
         return [b] {
           WriteBlocTexte(&b);
           IxelDisposeHandle(b.texte);
         };
       }},
      {"three texts", [&] { WriteTroisTextes(&trois); },
       [] {
         auto t = std::make_shared<TroisTextes>();
         ReadTroisTextes(t.get());
         return [t] { WriteTroisTextes(t.get()); };
       }},
      {"staff diagram", [&] { WriteAccordPortee(&diagramme); },
       [] {
         DiagrammePortee d;
         ReadAccordPortee(&d);
         return [d] { WriteAccordPortee(&d); };
       }},
      {"chord list", [&] { WriteListeAccordsPortee(liste); },
       [] {
         Handle h = ReadListeDiagrammes();
         return [h] {
           WriteListeAccordsPortee(h);
           IxelDisposeHandle(h);
         };
       }},
      {"graphic object", [&] { WriteObjetGraphique(&graphique); },
       [] {
         ObjetGraphique o;
         ReadObjetGraphique(&o);
         return [o] {
           WriteObjetGraphique(&o);
           IxelDisposeHandle(o.donnees);
         };
       }},
      {"object slot", [&] { WriteParamEffet(&slot); },
       [] {
         ObjetPortee o;
         ReadParamEffet(nullptr, &o);
         return [o] {
           WriteParamEffet(&o);
           IxelDisposeHandle(o.marques);
         };
       }},
      {"event and slot", [&] { WriteSymbole(&note, &slot, 1); },
       [] {
         EvenementRecord e;
         Handle table = nullptr;
         int16_t n = 0;
         ReadSymbolePortee(nullptr, 0, &e, &table, &n);
         return [e, table, n] {
           WriteSymbole(&e, table ? reinterpret_cast<ObjetPortee*>(*table) : nullptr, n);
           LibereTableObjets(table, n);
         };
       }},
      {"rest", [&] { WriteSymbole(&silence, nullptr, 0); },
       [] {
         EvenementRecord e;
         Handle table = nullptr;
         int16_t n = 0;
         ReadSymbolePortee(nullptr, 0, &e, &table, &n);
         return [e] { WriteSymbole(&e, nullptr, 0); };
       }},
      {"bar action", [&] { WriteActionMesure(&action); },
       [] {
         ActionMesure a;
         ReadActionMesure(&a);
         return [a] { WriteActionMesure(&a); };
       }},
      {"fretted tablature", [&] { EcritTablature(&frettee); },
       [] {
         auto t = std::make_shared<CorpsTablature>();
         InitCorpsTablature(t.get());
         ReadPartieTablature(t.get());
         return [t] { EcritTablature(t.get()); };
       }},
      {"accordion tablature", [&] { EcritTablature(&accordeon); },
       [] {
         auto t = std::make_shared<CorpsTablature>();
         InitCorpsTablature(t.get());
         ReadPartieTablature(t.get());
         return [t] { EcritTablature(t.get()); };
       }},
      {"rule", [&] { WriteLoi(&loi); },
       [] {
         auto l = std::make_shared<LoiRecord>();
         ReadLoi(l.get());
         return [l] {
           WriteLoi(l.get());
           LibereDonneesLoi(l.get());
         };
       }},
      {"clef", [&] { WriteClef(&clef); },
       [] {
         ClefRecord c;
         ReadClef(&c);
         return [c] { WriteClef(&c); };
       }},
      {"key signature", [&] { WriteArmure(&armure); },
       [] {
         ArmureRecord a;
         ReadArmure(&a);
         return [a] { WriteArmure(&a); };
       }},
      {"time signature", [&] { WriteSignatureMesure(&signature); },
       [] {
         SignatureMesure s;
         ReadSignatureMesure(&s);
         return [s] { WriteSignatureMesure(&s); };
       }},
      {"dynamic", [&] { WriteNuance(&nuance); },
       [] {
         auto d = std::make_shared<NuanceRecord>();
         ReadNuance(d.get());
         return [d] { WriteNuance(d.get()); };
       }},
  };
  for (const CasAllerRetour& c : cas) {
    SCOPED_TRACE(c.name);
    Bytes premier = Ecrit(c.write);
    std::function<void()> rewrite;
    int32_t lu = Lit(premier, [&] { rewrite = c.read(); });
    EXPECT_EQ(lu, static_cast<int32_t>(premier.size()));
    Bytes second = Ecrit(rewrite);
    EXPECT_EQ(second, premier) << "first difference at byte " << PremiereDifference(second, premier);
    EXPECT_TRUE(gRapports.empty());
    EXPECT_FALSE(EstLectureEndommagee());
  }
  IxelDisposeHandle(bloc.texte);
  IxelDisposeHandle(liste);
  IxelDisposeHandle(graphique.donnees);
  IxelDisposeHandle(slot.marques);
}


// Events of old files, built from the fields those versions hold.
TEST_F(Enregistrements, OldEventsConvertByVersion) {
  Bytes v799 = {60, 64, 0, 0x0B, 0x00, 0x60, 0x00, 0x64,  // pitch, velocity, colour, packed flags, i16 duration, pressure
                1, 2, 5, 6, 0, 0,                         // tablature cell and line, stem height and shift, head shift, shape
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};         // old attachment block: no symbols, no grace notes, no links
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
         EXPECT_EQ(e.flags & 7, 7);
         EXPECT_EQ(+e.duration, 96 * 420);
         EXPECT_EQ(+e.playedLength, 100.0f);
         EXPECT_EQ(+e.secondLink, 0x0201);
       }},
      {"repeat-bar code of 2047", 2047, v2047,
       [](const EvenementRecord& e) {
         EXPECT_EQ(+e.pitch, -1);
         EXPECT_EQ(+e.flags, 1);
         EXPECT_EQ(GetCouleurEvenement(e), 3);
         EXPECT_EQ(+e.rest[champs_evenement::kTupletDrapeaux], 0x02);  // tuplet bracket
         EXPECT_EQ(+e.startDelay, 32767.0f);
         EXPECT_EQ(+e.objectSlot, -1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EvenementRecord e;
    ObjetPortee slot;
    InitObjetPortee(nullptr, &slot);
    EXPECT_EQ(Lit(c.bytes, [&] { ReadSymbole(nullptr, 0, &e, &slot); }, c.version),
              static_cast<int32_t>(c.bytes.size()));
    c.check(e);
  }
}

TEST_F(Enregistrements, EventCountAbove32767TakesAThirtyTwoBitCount) {
  const int32_t n = 40000;
  EvenementRecord e;
  InitSymbole(&e, 60, 40320);
  Bytes b = Ecrit([&] {
    WriteNombreSymboles(n);
    for (int32_t i = 0; i < n; ++i) WriteSymbole(&e, nullptr, 0);
  });
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x9C, 0x40}));
  int32_t lus = 0;
  EXPECT_EQ(Lit(b, [&] {
              int32_t compte = LitNombreSymboles();
              ASSERT_EQ(compte, n);
              Handle table = nullptr;
              int16_t slots = 0;
              for (; lus < compte; ++lus) ReadSymbolePortee(nullptr, lus, &e, &table, &slots);
            }),
            static_cast<int32_t>(b.size()));
  EXPECT_EQ(lus, n);
  EXPECT_EQ(Ecrit([] { WriteNombreSymboles(32767); }), (Bytes{0x7F, 0xFF}));
}

TEST_F(Enregistrements, PerMeasureSettingsKeepTheFirstOfEqualBars) {
  PorteeHandle staff = reinterpret_cast<PorteeHandle>(IxelNewHandleClear(sizeof(PorteeRecord), FourCC("T059")));
  PorteeDescription r[3] = {};
  const int16_t bars[3] = {0, 4, 4};
  for (int i = 0; i < 3; ++i) {
    r[i].measure = bars[i];
    InitClefDefaut(&r[i].clef);
    r[i].flags = 1 << i;
    r[i].objectSlot = -1;
    for (int j = 0; j < NbPassagesParoles; ++j) r[i].lyricPasses[j] = static_cast<int16_t>(NbPassagesParoles - j);
  }
  r[1].objectSlot = AjouteObjetPortee(staff);
  GetSlotPortee(staff, r[1].objectSlot)->famille21 = 21;
  (*staff)->settings = HandleDe(r, sizeof r);
  (*staff)->settingsCount = 3;
  Bytes b = Ecrit([&] { WriteReglagesPortee(staff); });
  LibereReglagesPortee(staff);
  LibereObjetsPortee(staff);
  EXPECT_EQ(Lit(b, [&] { EXPECT_TRUE(ReadReglagesPortee(staff)); }), static_cast<int32_t>(b.size()));
  ASSERT_EQ((*staff)->settingsCount, 2);
  const PorteeDescription* lu = reinterpret_cast<const PorteeDescription*>(*(*staff)->settings);
  EXPECT_EQ(+lu[1].measure, 4);
  EXPECT_EQ(+lu[1].flags, 2);
  EXPECT_EQ(+lu[1].lyricPasses[0], NbPassagesParoles);
  ASSERT_GE(+lu[1].objectSlot, 0);
  EXPECT_EQ(GetSlotPortee(staff, lu[1].objectSlot)->famille21, 21);
  LibereReglagesPortee(staff);
  LibereObjetsPortee(staff);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

TEST_F(Enregistrements, StoredFormsOfSizesAndTilts) {
  EXPECT_EQ(Ecrit([] { WriteInclinaisonMaxPoutre(24); }), Bytes{25});
  for (auto [stored, tilt] : {std::pair{25, 24}, {0, 25}, {200, 25}, {1, 0}}) {
    int16_t lu = 0;
    Lit(Bytes{static_cast<unsigned char>(stored)}, [&] { lu = LitInclinaisonMaxPoutre(); });
    EXPECT_EQ(lu, tilt) << stored;
  }
  TextStyleRecord s = Style(12);
  char nom[256] = {};
  GetFontName(s.font, nom);
  const size_t taille = 2 + 1 + std::strlen(nom) + 2;  // font number, name, zero and face
  for (auto [version, attendu] : {std::pair<int32_t, Bytes>{kVersionCourante, Bytes{0x41, 0x40, 0x00, 0x00}},
                                  {39168, Bytes{0x00, 0x0C}}}) {
    SCOPED_TRACE(version);
    Bytes b = Ecrit([&] { WriteTextStyle(&s); }, version);
    ASSERT_GE(b.size(), taille + attendu.size());
    EXPECT_EQ(Bytes(b.begin() + taille, b.begin() + taille + attendu.size()), attendu);
    TextStyleRecord lu;
    EXPECT_EQ(Lit(b, [&] { ReadTextStyle(&lu); }, version), static_cast<int32_t>(b.size()));
    EXPECT_EQ(+lu.size, 12);
  }
}
}  // namespace
