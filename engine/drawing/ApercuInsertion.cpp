#include "engine/drawing/ApercuInsertion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/instruments/Instruments.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/audio/TempsLecture.h"
#include "engine/chords/NotesAccords.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/instruments/Alterations.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Microtons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Portee.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/score/StylesTexte.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "engine/hooks/RappelsModules.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kListeAide = 1026;

struct EtatApercu {
  DocumentPartition* panneauApercu = nullptr;
  int16_t porteeApercu = -1;
  Point pointApercu = {-1, -1};
  int32_t tempsApercu = -1;
  EvenementRecord symboleApercu = {};
  Rect rectApercu = {0, 0, 0, 0};
  bool modificateurApercu = false;
  int16_t marquesApercu = 0;
};
EtatApercu gEtatApercu;
void ResetEtatApercu() { gEtatApercu = EtatApercu{}; }
[[maybe_unused]] const bool kEtatApercuReset =
    RegisterStateReset(StateLayer::kEngine, ResetEtatApercu);

}  // namespace

namespace {

using acces_evenements::Evts;

constexpr int16_t kMarqueAccord = 1, kMarqueRemplace = 2;

// The window x where the staff draws a symbol starting at the time (the point's without one).
int32_t XApercu(DocumentPartition* pane, PorteeHandle staff, Point point, int32_t time) {
  PartitionHandle score = (*staff)->score;
  if (time < 0) return point.h;
  if (!IsVueMode1(score)) return ConvertitXVueFenetre(pane, GetXOfTemps(score, time));
  Point w{};
  return StaffPointToWindow(pane, staff, PointPartition{TimeToPixel(score, time), 0}, &w, nullptr) ? w.h : point.h;
}

// The time a click at the staff point designates, -1 when none.
int32_t TempsClicApercu(PorteeHandle staff, Point sp) {
  bool tard = false;
  const int32_t t = RappelsNotes().tempsClic(staff, sp.h, sp.v, &tard);
  return t < 0 ? -1 : tard ? t + 1 : t;
}

// Bit 1 when an event of the staff starts at the click's time.
int16_t MarquesApercu(PorteeHandle staff, int32_t t) {
  if (t < 0) return 0;
  const int32_t n = GetEvenementAtTemps(staff, t);
  if (n < 0 || n >= (*staff)->eventCount) return 0;
  return GetDebutEvenementTrouve() == t && Evts(staff)[n].pitch >= 0 ? kMarqueAccord : 0;
}

// "+", "R" and "!" 4 units left of and above the note.
void DessineMarquesApercu(PorteeHandle staff, const EvenementRecord& note, int16_t marques, int32_t x,
                          int32_t y) {
  int16_t h = static_cast<int16_t>(x - DocToScreen(4));
  const int16_t v = static_cast<int16_t>(y - DocToScreen(4));
  TextFont(GetInterfaceFontNum());
  TextSize(12);
  TextFace(1);
  const auto marque = [&h, v](int32_t couleur, const char* texte) {
    ForeColor(couleur);
    MoveToDrawCString(h, v, texte);
    h = static_cast<int16_t>(h - 10);
  };
  if ((marques & kMarqueAccord) != 0) marque(409, "+");
  if ((marques & kMarqueRemplace) != 0) marque(341, "R");
  int16_t bas = 0, haut = 0;
  if (note.pitch > 0 && GetAmbitusInstrument(staff, &bas, &haut)) {
    const int16_t sonne = AjouteDecalageInstrument((*staff)->score, staff, note.pitch);
    if (sonne < bas || sonne > haut) marque(205, "!");
  }
  ForeColor(33);
  TextFace(0);
}

// Redraws the score under the last preview in its pane, and forgets its rectangle.
void EffaceApercu() {
  DocumentPartition* ancien = gEtatApercu.panneauApercu;
  const int16_t n = gEtatApercu.porteeApercu;
  if (ancien != nullptr && n >= 0 && !EmptyRect(&gEtatApercu.rectApercu) && ancien->currentScore != nullptr &&
      n < (*ancien->currentScore)->staffCount) {
    // In its own window (a pane of no window draws in the current port).
    if (ancien->window != nullptr || ancien->groupHead != nullptr || ancien->portDessin != nullptr) SetPortDocument(ancien);
    RgnHandle clip = ClipZonePartitionStd(ancien);
    EffaceCurseurDansRect(ancien, &gEtatApercu.rectApercu);
    DrawScoreView(ancien, ancien->portDessin != nullptr ? ancien->portDessin : CurrentPort(), &gEtatApercu.rectApercu);
    RestaureClip(clip);
  }
  gEtatApercu.rectApercu = Rect{0, 0, 0, 0};
}

// The note placed at the point and drawn by its staff, with its marks; false when the staff
// draws nothing.
bool DessineNoteApercu(DocumentPartition* pane, PorteeHandle staff, Point point, int32_t time,
                       EvenementRecord* note, int16_t* marques) {
  PorteeOps& ops = (*staff)->ops;
  if (ops.dessineSymboles == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const Point sp = PointPorteeFenetre(pane, staff, PackPoint(point));
  if (ops.hauteurAPosition != nullptr) {
    // The pitch the insertion would give, with the palettes' accidental.
    const int32_t hauteur =
        ops.hauteurAPosition(staff, sp.h, sp.v, RappelsSouris().alterationChoisie(), note, false);
    if (hauteur >= 0 && hauteur <= 127) note->pitch = static_cast<int8_t>(hauteur);
  }
  // Drawn where the click puts the note.
  const int32_t clic = TempsClicApercu(staff, sp);
  *marques = MarquesApercu(staff, clic);
  const int32_t t = std::max(clic >= 0 ? clic : time, 0);
  // The stem goes the way the insertion would set it.
  if (ops.positionEcran != nullptr) {
    int8_t sens = 0;
    ops.positionEcran(staff, t, 0, note, &sens);
    note->flags = static_cast<uint8_t>(sens < 0 ? note->flags | EvtHampeBas : note->flags & ~EvtHampeBas);
  }
  RectApercuInsertion(pane, staff, point, t, note);
  RgnHandle clip = PushClipRect(&gEtatApercu.rectApercu);
  const int32_t mesure = GetMesureAtTemps(score, t);
  const int32_t x = XApercu(pane, staff, point, t);
  if (IsVueMode1(score))
    DessineSymboleFantomePage(pane, staff, static_cast<uint16_t>(point.v), t, mesure, note, -1);
  else
    ops.dessineSymboles(staff, x, -32768, note, t, 0, 1, mesure, -1, 0, 0);
  int32_t y = point.v;
  if (!IsVueMode1(score) && ops.positionEcran != nullptr) y = ops.positionEcran(staff, t, 0, note, nullptr);
  DessineMarquesApercu(staff, *note, *marques, x, y);
  PopClip(clip);
  return true;
}

}  // namespace

// Least form: only a symbol record (pitched with the palettes' accidental) or a dynamic is drawn
//   (no palette group, staff object, tuplet ratio or chord entries); the "R" of a replaced symbol
//   is never set (the replace mode lives with the palettes); no echo.
void ApercuInsertion(DocumentPartition* pane, PorteeHandle staff, Point point, int32_t time,
                     const void*, int16_t dynamic, const EvenementRecord* symbol, const void*, bool) {
  const bool modificateur = IsShiftDownOrForced();
  const EtatApercu& e = gEtatApercu;
  if (e.porteeApercu >= 0 && pane == e.panneauApercu && point.h == e.pointApercu.h && point.v == e.pointApercu.v &&
      modificateur == e.modificateurApercu && time == e.tempsApercu)
    return;
  gEtatApercu.modificateurApercu = modificateur;
  GrafPtr port = nullptr;
  GetPort(&port);
  EffaceApercu();
  int16_t index = -1, marques = 0;
  EvenementRecord note = symbol != nullptr ? *symbol : EvenementRecord{};
  if (pane != nullptr && pane->currentScore != nullptr && (symbol != nullptr || dynamic > 0) && point.h >= 0 &&
      point.v >= 0) {
    PartitionHandle score = pane->currentScore;
    if (staff == nullptr) staff = GetPorteeAtWindowPoint(pane, point);
    if (staff != nullptr && (*staff)->score == score) {
      RgnHandle clip = ClipZonePartitionStd(pane);
      // A dynamic chosen in the palettes is previewed instead of the note.
      bool dessine = false;
      if (dynamic > 0) {
        Rect couvert{};
        // The point the dynamics tool takes: in the scrolled views the window v and the score x.
        Point outil = point;
        if (!IsVueMode1(score)) outil.h = PointPorteeFenetre(pane, staff, PackPoint(point)).h;
        dessine = RappelsSouris().apercuNuance(staff, dynamic, PackPoint(outil), 0, &couvert);
        gEtatApercu.rectApercu = couvert;
      } else {
        dessine = DessineNoteApercu(pane, staff, point, time, &note, &marques);
      }
      if (dessine) index = static_cast<int16_t>((*staff)->index);
      RestaureClip(clip);
    }
  }
  SetPort(port);
  gEtatApercu.porteeApercu = index;
  gEtatApercu.symboleApercu = note;
  gEtatApercu.pointApercu = point;
  gEtatApercu.panneauApercu = pane;
  gEtatApercu.tempsApercu = time;
  gEtatApercu.marquesApercu = marques;
}

void RectApercuInsertion(DocumentPartition* pane, PorteeHandle staff, Point point, int32_t time,
                         const EvenementRecord* symbol) {
  gEtatApercu.rectApercu = Rect{0, 0, 0, 0};
  if (pane == nullptr || staff == nullptr || symbol == nullptr || (*staff)->score == nullptr) return;
  const int32_t hampe = GetLongueurHampeVue2(staff, symbol, -1, true);
  // Eighths and shorter carry a flag or a beam.
  const bool crochet = symbol->duration > 0 && symbol->duration < 20160 * 2;
  const int32_t v = point.v, u8 = DocToScreen(8), u16 = DocToScreen(16);
  int32_t haut = 0, bas = 0;
  if ((symbol->flags & EvtHampeBas) != 0) {
    haut = v - u8;
    bas = v + hampe + u8 + (crochet ? u16 : 0);
  } else {
    bas = v + u16;
    haut = v - hampe - u8 - (crochet ? u16 : 0);
  }
  const int32_t x = XApercu(pane, staff, point, time);
  const int32_t gauche = std::min<int32_t>(x, point.h) - DocToScreen(24);
  int32_t droite = std::max<int32_t>(x, point.h) + DocToScreen(32);
  if ((*staff)->kind == TypePorteePianoRoll) droite = std::max<int32_t>(droite, x + DocToScreen(128));
  // Stretched to the staff's band so that ledger lines and marks stay inside.
  if (!IsVueMode1((*staff)->score)) {
    haut = std::min<int32_t>(haut, (*staff)->frame.top);
    bas = std::max<int32_t>(bas, (*staff)->frame.bottom);
  }
  const auto c16 = [](int32_t n) { return static_cast<int16_t>(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX)); };
  gEtatApercu.rectApercu = Rect{c16(haut), c16(gauche), c16(bas), c16(droite)};
}

// Nothing is drawn: the preview is removed.
void UpdateEditCursor(DocumentPartition* pane) {
  ApercuInsertion(pane, nullptr, Point{-1, -1}, -1, nullptr, 0, nullptr, nullptr, false);
}

bool ApercuInsertionVisible() {
  return gEtatApercu.tempsApercu >= 0 && gEtatApercu.porteeApercu != -1;
}

void OublieApercuPanneau(DocumentPartition* pane) {
  if (pane != gEtatApercu.panneauApercu) return;
  // The pane may be going: nothing of it is kept.
  gEtatApercu.porteeApercu = -1;
  gEtatApercu.panneauApercu = nullptr;
  gEtatApercu.rectApercu = Rect{0, 0, 0, 0};
}

int16_t GetHauteurApercu() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&gEtatApercu.symboleApercu);
  return static_cast<int16_t>((p[0] << 8) | p[1]);
}

int32_t GetTempsApercu() { return gEtatApercu.tempsApercu; }
Point GetPointApercu() { return gEtatApercu.pointApercu; }

void AfficheTempsAide(int32_t ms, int32_t reference) {
  char texte[512];
  int32_t minutes = ms / 60000;
  // A resource text is a format only with the three numbers passed.
  std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 184, "ddd", "%02d:%02d.%02d"), minutes,
                ms / 1000 - 60 * minutes, ms / 10 - 100 * (ms / 1000));
  if (reference >= 0) {
    int64_t d = std::llabs(static_cast<int64_t>(ms) - reference);
    size_t n = std::strlen(texte);
    std::snprintf(texte + n, sizeof texte - n, " <-- %02dmn %02dsec.%02d -->",
                  static_cast<int>(d / 60000), static_cast<int>((d / 1000) % 60),
                  static_cast<int>((d / 10) % 100));
  }
  EngineLigneAide(texte);
}

void AfficheTempsAideSiPositif(int32_t ms, int32_t reference) {
  if (ms >= 0) AfficheTempsAide(ms, reference);
}

void LibelleNomPortee(PorteeHandle staff, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (staff == nullptr) return;
  char nom[256];
  CopieNomPortee(staff, nom);
  if (nom[0] == 0) return;
  std::snprintf(out, static_cast<size_t>(size), " %s '%s'", GetChaineMessage(721), nom);
}

void NomNoteTranspose(PorteeHandle staff, int16_t pitch, int16_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (pitch <= 0) return;
  char nom[9];
  NomDeNote(pitch, kind, -1, nom);
  std::snprintf(out, static_cast<size_t>(size), "%s", nom);
  if (staff == nullptr) return;
  const int16_t sonne = AjouteDecalageInstrument((*staff)->score, staff, pitch);
  if (sonne == pitch) return;
  char transpose[9];
  NomDeNote(sonne, 2, -1, transpose);
  const size_t n = std::strlen(out);
  std::snprintf(out + n, static_cast<size_t>(size) - n, " (Transp -> %s)", transpose);
}

void LibelleNoteNomPortee(PorteeHandle staff, int16_t pitch, int16_t kind, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char note[64], portee[300];
  NomNoteTranspose(staff, pitch, kind, note, sizeof note);
  LibelleNomPortee(staff, portee, sizeof portee);
  std::snprintf(out, static_cast<size_t>(size), " %s %s", note, portee);
}

namespace {
// A microtonal accidental's name, else entry kind + 1 of the mark names.
std::string NomMarquePalette(int16_t kind) {
  char nom[256];
  if (IsIdMicrotonal(kind)) {
    NomAlterationMicrotonale(kind - 1000, nom, sizeof nom);
    return nom;
  }
  return GetChaineListe(1003, static_cast<int16_t>(kind + 1));
}
}  // namespace

// Least form: the undo text (message 593) is not appended: the message has no text in either
//   language.
void AfficheAideNote(PorteeHandle staff, int32_t time, const EvenementRecord* symbol, int16_t) {
  if (staff == nullptr) return;
  // The texts end "on the staff%s": the staff's name follows them alone, quoted.
  char nom[300];
  nom[0] = 0;
  char brut[256];
  CopieNomPortee(staff, brut);
  if (brut[0] != 0) std::snprintf(nom, sizeof nom, " '%s'", brut);
  char texte[1200];
  if ((*staff)->kind == TypePorteeBatterie) {
    std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 298, "s", "%s"), nom);
    EngineLigneAide(texte);
    return;
  }
  // The symbol given, else the note the preview placed on this staff.
  const EtatApercu& e = gEtatApercu;
  const bool apercu = symbol == nullptr && e.porteeApercu == (*staff)->index && e.panneauApercu != nullptr &&
                      e.panneauApercu->currentScore == (*staff)->score;
  const EvenementRecord* note = symbol != nullptr ? symbol : apercu ? &e.symboleApercu : nullptr;
  const int16_t marques = apercu ? e.marquesApercu : 0;
  if (note != nullptr && note->pitch < 0) {
    std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 147, "s", "%s"), nom);
  } else if (note != nullptr) {
    char hauteur[64];
    // Spelt as the note is written.
    const int16_t orthographe = note->notation >= 0 && note->notation <= 5 ? note->notation : 2;
    NomNoteTranspose(staff, note->pitch, orthographe, hauteur, sizeof hauteur);
    char titre[260];
    int16_t instrument = -1;
    if (EngineLoiNote(staff, note, std::max(time, 0), titre, sizeof titre, &instrument)) {
      // Copied first: the message and the list texts share one buffer.
      const std::string joue = instrument >= 0 ? GetNomInstrument((*staff)->score, instrument) : GetChaineMessage(453);
      std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 157, "sss", "%s %s %s"), hauteur, joue.c_str(), titre);
    } else {
      std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 146, "ss", "%s%s"), hauteur, nom);
    }
    int16_t bas = 0, haut = 0;
    if (note->pitch > 0 && GetAmbitusInstrument(staff, &bas, &haut)) {
      const int16_t sonne = AjouteDecalageInstrument((*staff)->score, staff, note->pitch);
      if (sonne < bas || sonne > haut) {
        const size_t n = std::strlen(texte);
        std::snprintf(texte + n, sizeof texte - n, "\r%s\r", GetChaineListe(kListeAide, 290));
      }
    }
  } else {
    // No note placed yet: the palettes' note, with the marks they give it.
    std::string generique = GetChaineListe(kListeAide, 320);
    int16_t choisies[4];
    const int32_t n = RappelsSouris().marquesChoisies(choisies, 4);
    if (n > 0) {
      std::string noms;
      for (int32_t i = 0; i < n; ++i) {
        if (i > 0) noms += ", ";
        noms += NomMarquePalette(choisies[i]);
      }
      char avecMarques[600];
      std::snprintf(avecMarques, sizeof avecMarques, FormatListe(kListeAide, 361, "s", "%s"), noms.c_str());
      generique = avecMarques;
    }
    std::snprintf(texte, sizeof texte, FormatListe(kListeAide, 146, "ss", "%s%s"), generique.c_str(), nom);
  }
  const int16_t suite = (marques & kMarqueAccord) != 0 ? 148 : (marques & kMarqueRemplace) != 0 ? 149 : 0;
  if (suite != 0) {
    const size_t n = std::strlen(texte);
    std::snprintf(texte + n, sizeof texte - n, "%s", GetChaineListe(kListeAide, suite));
  }
  EngineLigneAide(texte);
}

// Least form: the time under the point only; the track's samples are not described.
void AfficheAidePisteAudio(DocumentPartition*, PorteeHandle staff, PointPartition point) {
  if (staff == nullptr || (*staff)->score == nullptr) return;
  PartitionHandle score = (*staff)->score;
  AfficheTempsAide(TicksEnMillisecondes(score, GetTempsOfX(score, point.x), 0), -1);
}

bool AfficheTempsEchantillon(DocumentPartition* pane, PorteeHandle staff, Point point) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int32_t echantillon = GetEchantillonAtPoint(pane, staff, point);
  if (echantillon < 0) return false;
  const int32_t ticks = EchantillonsVersTicks(score, (*staff)->sampleRate, echantillon);
  AfficheTempsAide(TicksEnMillisecondes(score, ticks, 1), -1);
  return true;
}
