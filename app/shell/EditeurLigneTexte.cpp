#include "app/shell/EditeurLigneTexte.h"

#include <algorithm>
#include <cstring>

#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "dialogs/scrap/EchangePressePapiers.h"
#include "engine/chords/Chords.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum Sortie : int16_t {
  kResteMesure = 0,
  kMesureSuivante = 1,
  kMesurePrecedente = 2,
  kPassagePrecedent = 3,
  kPassageSuivant = 4,
  kEchappe = 5,
  kClicAilleurs = 6,
  kCommande = 7,
  kRienAFaire = 8,
};

constexpr int16_t kUndoLigneTexte = 38;

int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

WindowPtr Fenetre(DocumentPartition* doc) {
  return doc != nullptr && doc->window != nullptr ? &doc->window->window : nullptr;
}

int32_t Longueur(const ContexteSaisieLigne* c) { return static_cast<int32_t>(strnlen(c->texte, kTexteSaisieMax)); }

void InvalideChamp(ContexteSaisieLigne* c) {
  if (Fenetre(c->doc) == nullptr) return;
  SetPortDocument(c->doc);
  Rect r = c->rectChamp;
  InsetRect(&r, -2, -2);
  InvalRect(&r);
}

// The caret's time: the note it belongs to, then its share of the time to the next note.
int32_t TempsCurseur(ContexteSaisieLigne* c) {
  PartitionHandle score = (*c->staff)->score;
  const int32_t debut = GetTempsDebutMesure(score, c->mesure);
  if (c->nbItems <= 0) return debut;
  Point p{};
  CaractereVersPosition(c->kind, c, c->selDebut, &p);
  const int32_t x = p.h - c->rectLigne.left;
  int32_t i = 0;
  while (i + 1 < c->nbItems && c->items[i + 1].x <= x) ++i;
  const ItemSaisie& it = c->items[i];
  const int32_t pct = it.espace > 0 ? (x - it.x) * 100 / it.espace : 0;
  const int32_t fin = i + 1 < c->nbItems ? c->items[i + 1].temps : GetDureeMesure(score, c->mesure);
  const int32_t d = fin - it.temps;
  return debut + it.temps + std::min(std::max(pct, 0) * d / 100, d - 2);
}

// Keeps the caret in view; true when the view moved.
bool SuitCurseur(ContexteSaisieLigne* c) {
  DocumentPartition* doc = c->doc;
  PartitionHandle score = doc->currentScore;
  const int32_t t = TempsCurseur(c);
  if (IsVueMode1(score)) return DefileVersTemps(doc, c->staff, t, 0, 0);
  int32_t lo = 0, hi = 0;
  GetVisibleTimeRange(doc, &lo, &hi);
  lo += 40320;
  hi -= 40320;
  if (hi - lo <= 40320 || doc->barreDefilementH == nullptr) return false;
  const int32_t s = GetTempsDebutMesure(score, c->mesure) + 3;
  const int32_t e = GetTempsDebutMesure(score, c->mesure + 1) - 3;
  const int32_t R = t - hi + 1, L = t - lo - 1;
  int32_t a = 0;
  if (e - s < hi - lo) {
    if (s < lo) {
      const int32_t b = e > hi ? e - hi - 1 : s - lo + 1;
      a = b >= R ? std::min(b, L) : R;
    } else if (e > hi) {
      const int32_t b = e - hi - 1;
      a = b >= R ? std::min(b, L) : R;
    } else {
      a = R > 0 ? R : L < 0 ? L : 0;
    }
  } else {
    a = t > hi ? R : t < lo ? L : 0;
  }
  if (a == 0) return false;
  return ScrollControlBy(doc->barreDefilementH, a) != 0;
}

// After a key that changed the text: the bar widened, or the engraver told.
void ApresChangement(ContexteSaisieLigne* c) {
  PartitionHandle score = (*c->staff)->score;
  const bool graveur = IsEngraverActif(score, nullptr);
  if ((c->ligne.elargitMesures || IsEngraverActif(score, c->staff)) && (graveur || ElargitMesureSyllabes(c, c->kind))) {
    ValideTexteMesure(c->kind, c);
    InvalideCalculsPartition(score, 3);
    RedessineDocument(c->doc);
    InvalideZonePartition(c->doc, 15);
    c->rectLigne = Rect{};
  }
  InvalideChamp(c);
  if (c->objetsAccords) InvalideZonePartition(c->doc, 1);
}

// The character of a typed key in the mode in force.
int32_t CaractereTouche(const EventRecord& e) {
  const uint8_t octet = static_cast<uint8_t>(e.message & 0xFF);
  if (!GetModeTexteUTF8()) return octet;
  if (IsTextInputActive()) {
    const uint16_t u = NextTextInputChar();
    if (u != 0) return u;
  }
  return octet < 128 ? octet : MacRomanCharToUnichar(octet);
}

// Keys with the command key; kResteMesure when handled.
int16_t ToucheCommande(ContexteSaisieLigne* c, const EventRecord& e, bool* change) {
  const char k = static_cast<char>((e.message & 0xFF) | 0x20);
  TextStyle ts{};
  switch (k) {
    case '+':
    case '-':
    case '=': {
      ts.size = static_cast<int16_t>(k == '-' ? -1 : 1);
      if (c->styles != nullptr) SetStyleRange(kTEStyleAddSize, &ts, c->selDebut, c->selFin, c->styles, nullptr, &ts);
      *change = true;
      return kResteMesure;
    }
    case 'a':
      c->selDebut = 0;
      c->selFin = S16(Longueur(c));
      InvalideChamp(c);
      return kResteMesure;
    case 'b':
    case 'i':
    case 'u':
      ts.face = static_cast<uint8_t>(k == 'b' ? 1 : k == 'i' ? 2 : 4);
      if (c->styles != nullptr) SetStyleRange(kTEStyleToggleFace | kTEStyleFace, &ts, c->selDebut, c->selFin, c->styles, nullptr, &ts);
      *change = true;
      return kResteMesure;
    case 'c':
      CopieSelectionLigne(c);
      ExporteTexteSysteme();
      return kResteMesure;
    case 'x':
      CopieSelectionLigne(c);
      ExporteTexteSysteme();
      SupprimeSelectionSaisie(c->kind, c);
      *change = true;
      return kResteMesure;
    case 'v':
      ImporteTexteSysteme();
      CollePressePapiersSaisie(c->kind, c);
      *change = true;
      return kResteMesure;
    default: {
      // Read next by the command dispatcher, before any key typed after it.
      const uint16_t extra = GetEventKeyExtra();
      ValideTexteMesure(c->kind, c);
      PostEventFront(&e, extra);
      return kCommande;
    }
  }
}

// Keys without the command key.
int16_t Touche(DocumentPartition* doc, ContexteSaisieLigne* c, const EventRecord& e, bool* change) {
  const int32_t kind = c->kind;
  if (e.message == 13595) return kEchappe;
  const int32_t ch = CaractereTouche(e);
  const bool shift = (e.modifiers & shiftKey) != 0;
  const bool vide = c->selDebut == c->selFin;
  *change = true;
  switch (ch) {
    case 27:
      return kEchappe;
    case 3:
    case 13:
      if (shift) {
        TapeToucheSaisie(13, kind, c);
        return kResteMesure;
      }
      [[fallthrough]];
    case 9:
      *change = false;
      return AvanceNoteSuivante(doc, kind, c) ? kResteMesure : kMesureSuivante;
    case '/':
      TapeToucheSaisie('\\', kind, c);
      return kResteMesure;
    case 30:
      *change = false;
      return kPassagePrecedent;
    case 31:
      *change = false;
      return kPassageSuivant;
    case 28:
      *change = false;
      if (shift || (c->selDebut == 0 && vide)) return kMesurePrecedente;
      TapeToucheSaisie(28, kind, c);
      return kResteMesure;
    case 29:
      *change = false;
      if (shift || (c->selFin >= Longueur(c) && vide)) return kMesureSuivante;
      TapeToucheSaisie(29, kind, c);
      return kResteMesure;
    case 8:
      if (c->selDebut == 0 && vide) {
        ValideTexteMesure(kind, c);
        if (!AvanceMesureSaisie(c, -1, true)) return kRienAFaire;
        InvalideZonePartition(doc, 15);
      }
      TapeToucheSaisie(8, kind, c);
      return kResteMesure;
    case ' ':
      TapeToucheSaisie(shift ? '^' : ' ', kind, c);
      return kResteMesure;
    case '-':
      TapeToucheSaisie(shift && kind == 1 ? '=' : '-', kind, c);
      return kResteMesure;
    default:
      TapeToucheSaisie(ch, kind, c);
      return kResteMesure;
  }
}

// The previous or next active pass of the bar, -1 when there is none.
int16_t PassageVoisin(ContexteSaisieLigne* c, int16_t direction) {
  const int16_t n = NbPassagesMesure((*c->staff)->score, c->mesure);
  for (int16_t p = S16(c->passage + direction); p >= 0 && p < n; p = S16(p + direction))
    if (EstPassageActifMesure(c->staff, c->mesure, p)) return p;
  return -1;
}

// The bar and pass of the line under a click (x in the score); on a page the click is first
// moved from its system's line to the staff's own.
void MesurePassageClic(DocumentPartition* doc, PorteeHandle staff, int32_t kind, Point click, int32_t clickX,
                       int16_t* bar, int16_t* pass) {
  AjustePointLigneTexte(doc, kind == 1 ? 'P' : 'A', &click);
  LigneMesureAuPoint(doc, staff, kind, click.v, clickX, bar, pass);
}

}  // namespace

int32_t GetLigneTexteAuPoint(PorteeHandle staff, Point local) {
  if (staff == nullptr || *staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  if (score != nullptr && IsVueMode1(score)) {
    // On a page the staff stands once per system: the system under the point tells where.
    DocumentPartition* doc = (*score)->document;
    for (int32_t kind : {1, 2}) {
      PorteeHandle s = staff;
      LigneTextePortee* l = GetSousRecordPortee(staff, kind);
      if (l != nullptr && l->hauteurLigne > 0 && TrouveLigneTexteAuPoint(doc, kind, &s, local, nullptr, nullptr) &&
          s == staff)
        return kind;
    }
    return 0;
  }
  for (int32_t kind : {1, 2}) {
    LigneTextePortee* l = GetSousRecordPortee(staff, kind);
    if (l == nullptr || l->hauteurLigne <= 0) continue;
    const int32_t top = (*staff)->frame.top + OrigineLigneTexte(staff, kind) + DocToScreen(2);
    const int32_t bottom = top + std::max<int32_t>(l->nbLignes, 1) * DocToScreen(l->hauteurLigne);
    if (local.v >= top && local.v < bottom) return kind;
  }
  return 0;
}

int16_t ClicLigneTexteEnPlace(DocumentPartition* doc, PorteeHandle staff, Point local, int32_t packed) {
  // A click on a line's header edits the header.
  if (EditeEnteteLigne(doc, staff, local)) return 1;
  const int32_t kind = GetLigneTexteAuPoint(staff, local);
  if (kind == 0) return 0;
  const Point p = PointPorteeFenetre(doc, staff, packed);
  // On the chord-name line the second button pops up the voicings of the symbol clicked.
  RappelMotSaisie voicings = [](PorteeHandle s, int16_t bar, char* word, int16_t) {
    return PopupVoicingAccord(s, bar, word);
  };
  EditeLigneTexteEnPlace(doc, staff, kind, local, p.h, kind == 2 ? voicings : nullptr);
  return 1;
}

bool EditeLigneTexteEnPlace(DocumentPartition* doc, PorteeHandle staff, int32_t kind, Point click, int32_t clickX,
                            RappelMotSaisie callback) {
  if (doc == nullptr || staff == nullptr || doc->currentScore == nullptr) return false;
  LigneTextePortee* l = GetSousRecordPortee(staff, kind);
  if (l == nullptr) return false;
  SetModeTexteUTF8(l->utf8 != 0);
  WindowPtr window = Fenetre(doc);
  const bool saisieTexte = l->utf8 != 0 && window != nullptr && BeginTextInput(window);
  GrafPtr port = nullptr;
  GetPort(&port);
  SetPortDocument(doc);
  InvalideZonePartition(doc, 1);
  SupprimeTextesVides(staff);

  bool resultat = false;
  int16_t bar = -1, pass = -1;
  MesurePassageClic(doc, staff, kind, click, clickX, &bar, &pass);
  ContexteSaisieLigne* c = pass >= 0 && bar >= 0 ? NouveauContexteSaisie(doc, staff, kind, bar, pass, true) : nullptr;
  if (c != nullptr) {
    c->objetsAccords = kind == 2 ? 1 : 0;
    c->rappelMot = callback;
  }
  if (c != nullptr && PrepareSaisieMesure(c, true)) {
    Point pointClic = click;
    int16_t code = kResteMesure;
    bool nouvelle = true;
    for (;;) {
      if (nouvelle) {
        EngineRememberUndoStepForPart(staff, kUndoLigneTexte);
        if (!PrepareSaisieMesure(c, true)) {
          CalculeHauteurLigneParoles(staff, kind);
          break;
        }
        const int32_t o = PositionVersCaractere(kind, c, pointClic.h);
        c->selDebut = c->selFin = S16(std::clamp<int32_t>(o, 0, Longueur(c)));
        InvalideChamp(c);
        nouvelle = false;
      }
      if (SuitCurseur(c)) {
        ValideTexteMesure(kind, c);
        InvalideZonePartition(doc, 15);
        c->rectLigne = Rect{};
      }
      EventRecord e{};
      code = kResteMesure;
      if (IxelWaitEventOrTimeout(static_cast<uint16_t>(everyEvent & ~(1u << 10)), &e, 5, nullptr) == 0 ||
          e.what == nullEvent) {
        IdleLecture();
        if (TickCount() >= c->prochainClignotement) {
          c->prochainClignotement = TickCount() + static_cast<uint32_t>(std::max<int16_t>(GetCaretTime(), 1));
          c->phaseCurseur = c->phaseCurseur ? 0 : 1;
          if (c->selDebut == c->selFin && !EmptyRect(&c->rectLigne)) {
            SetPortDocument(doc);
            DessineCurseurSaisie(kind, c);
          }
        }
        continue;
      }
      if (e.what == 25) {
        c->modeCurseur = static_cast<int16_t>(e.message & 0xFFFF);
        continue;
      }
      if (e.what == mouseDown) {
        SetPortDocument(doc);
        Point p = e.where;
        GlobalToLocal(&p);
        if (!PtInRect(p, &c->rectChamp) || p.h < c->rectClip.left) {
          code = kClicAilleurs;
        } else {
          CliqueChampSaisie(p, kind, c, (e.modifiers & shiftKey) != 0, QueryMouseButtons());
          InvalideChamp(c);
        }
      } else if (e.what == keyDown || e.what == autoKey) {
        SetPortDocument(doc);
        bool change = false;
        code = (e.modifiers & cmdKey) != 0 ? ToucheCommande(c, e, &change) : Touche(doc, c, e, &change);
        if (change) ApresChangement(c);
        InvalideChamp(c);
      } else if (e.what == updateEvt) {
        WindowPtr w = reinterpret_cast<WindowPtr>(e.message);
        BeginUpdate(w);
        DrawWindowUpdate(w);
        if (w == window) {
          SetPortDocument(doc);
          if (EmptyRect(&c->rectLigne)) {
            const int16_t s = c->selDebut, f = c->selFin;
            PrepareSaisieMesure(c, true);
            c->selDebut = S16(std::min<int32_t>(s, Longueur(c)));
            c->selFin = S16(std::min<int32_t>(f, Longueur(c)));
          }
          if (c->redessine) DessineChampSaisie(kind, c);
        }
        EndUpdate(w);
        continue;
      } else {
        continue;
      }
      if (code == kResteMesure) continue;
      if (code == kEchappe) {
        ResetDocFlag(doc);
        InvalideChamp(c);
        CalculeHauteurLigneParoles(staff, kind);
        break;
      }
      ValideTexteMesure(kind, c);
      ResetDocFlag(doc);
      InvalideChamp(c);
      CalculeHauteurLigneParoles(staff, kind);
      if (code == kMesureSuivante) {
        AvanceMesureSaisie(c, 1, true);
        c->selDebut = c->selFin = 0;
        pointClic.h = c->rectLigne.left;
      } else if (code == kMesurePrecedente) {
        AvanceMesureSaisie(c, -1, true);
        c->selDebut = c->selFin = S16(Longueur(c));
        pointClic.h = c->rectLigne.right;
      } else if (code == kPassagePrecedent || code == kPassageSuivant) {
        const int16_t p = kind == 1 ? PassageVoisin(c, code == kPassageSuivant ? 1 : -1) : -1;
        Point caret{};
        CaractereVersPosition(kind, c, c->selDebut, &caret);
        pointClic.h = caret.h;
        if (p >= 0) c->passage = p;
      } else if (code == kClicAilleurs) {
        Point m{};
        GetMouse(&m);
        const int16_t n = GetIndexPorteeAtPoint(doc, &m, m.h, m.v, false);
        PartitionHandle score = doc->currentScore;
        // On a page the staff's line found in the system under the point is over this staff.
        const bool surPortee = IsVueMode1(score) || (n >= 0 && n < (*score)->staffCount && (*score)->staves[n] == staff);
        if (surPortee && GetLigneTexteAuPoint(staff, m) == kind) {
          const Point sp = PointPorteeFenetre(doc, staff, PackePointFenetre(m.h, m.v));
          int16_t b = -1, p = -1;
          MesurePassageClic(doc, staff, kind, m, sp.h, &b, &p);
          if (p < 0 || b < 0) break;
          c->mesure = b;
          c->passage = p;
          pointClic = m;
        } else {
          resultat = true;
          break;
        }
      } else if (code == kCommande) {
        resultat = true;
        break;
      }
      nouvelle = true;
      if (code == kMesureSuivante || code == kMesurePrecedente) {
        // The stepping prepared the bar and placed the caret already.
        const int16_t s = c->selDebut;
        EngineRememberUndoStepForPart(staff, kUndoLigneTexte);
        c->selDebut = c->selFin = s;
        InvalideChamp(c);
        nouvelle = false;
      }
    }
  }
  if (c != nullptr) LibereContexteSaisie(c);
  SupprimeTextesVides(staff);
  LibereListeAccordsPortee(staff);
  InvalideZonePartition(doc, 1);
  SetPort(port);
  ActiveDocument(doc, staff);
  if (saisieTexte) EndTextInput(window);
  return resultat;
}
