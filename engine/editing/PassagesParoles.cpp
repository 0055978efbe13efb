/*
 * Edits the tables that give the repeat passes of a measure their lyric lines, and removes the
 * lyrics of a deleted measure. The popup turns a click into a measure range and a line, then hands
 * the chosen operation to ModifieLignesParoles, which runs the table edit on the settings entries
 * of that range. Masks of a score just read take the same path, as line removals run by run. The
 * lyric text is fetched before the tables change and stored again after them, and that order must
 * stay.
 */
#include "engine/editing/PassagesParoles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/LignesParoles.h"
#include "engine/editing/SaisieLigne.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/EditionParoles.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Groupes.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/text/LignesTexte.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/Partition.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kListePopup = 1134;

// A table of zeros stands for one line per pass.
bool EnService(const int16_t* t) { return !(t[0] == 0 && t[1] == 0); }

// Spells out the implied order. An edit needs it, since the all-zero form holds no separate line
// per pass to shift; afterwards t[1] is 1 and EnService holds.
void Identite(int16_t* t) {
  for (int16_t p = 0; p < NbPassagesParoles; ++p) t[p] = p;
}

// A gap is a pass without a line. The all-zero form has none, as it stands for the full order.
bool ALacunes(const int16_t* t) {
  if (!EnService(t)) return false;
  return std::any_of(t, t + NbPassagesParoles, [](int16_t v) { return v < 0; });
}

bool EstCompacte(const int16_t* t) {
  if (!EnService(t)) return true;
  int16_t k = 0;
  // k advances only on passes that have a line, so hidden ones do not count as holes: 0, -2, 1, 2
  // is compact, 0, 2, 3 is not.
  for (int16_t p = 0; p < NbPassagesParoles; ++p)
    if (t[p] >= 0 && t[p] != k++) return false;
  return true;
}

}  // namespace

void ModifieTableLignesParoles(int16_t* t, int16_t operation, int16_t line) {
  if (t == nullptr) return;
  if (!EnService(t)) Identite(t);
  int16_t premier = 0;
  // Hidden passes hold negative values, so for a line of 0 or more the search steps over them.
  // With no pass at or past the line there is nothing to move.
  if (operation == InsereLigneParoles || operation == RetireLigneParoles) {
    while (premier < NbPassagesParoles && t[premier] < line) ++premier;
    if (premier == NbPassagesParoles) return;
  }
  switch (operation) {
    case InsereLigneParoles:
      for (int16_t p = premier; p < NbPassagesParoles; ++p)
        if (t[p] >= 0) ++t[p];
      break;
    case RetireLigneParoles: {
      int16_t p = premier;
      if (t[p] == line) t[p++] = static_cast<int16_t>(-(premier + 1));
      for (; p < NbPassagesParoles; ++p)
        if (t[p] >= 0) --t[p];
      break;
    }
    case RenumeroteLignesParoles: {
      int16_t k = 0;
      // Hidden passes stay hidden: 0, 2, -3, 5 becomes 0, 1, -3, 2.
      for (int16_t p = 0; p < NbPassagesParoles; ++p)
        if (t[p] >= 0) t[p] = k++;
      break;
    }
    case ComplePassagesParoles: {
      // A hidden pass takes the line after the previous pass, and later ones move down by the
      // number filled so far: 0, -2, 1, 2 becomes 0, 1, 2, 3.
      int16_t dernier = -1, remplis = 0;
      for (int16_t p = 0; p < NbPassagesParoles; ++p) {
        if (t[p] < 0) {
          t[p] = ++dernier;
          ++remplis;
        } else {
          t[p] = dernier = static_cast<int16_t>(t[p] + remplis);
        }
      }
      break;
    }
    default:
      break;
  }
}

bool ModifieLignesParoles(PartitionHandle score, PorteeHandle staff, int16_t operation, int16_t first,
                          int16_t last, int16_t line) {
  if (score == nullptr || staff == nullptr || first < 0 || last < first) return false;
  // Must come before the table edits, while the old pass-to-line order still holds. When there is
  // no result, nothing is stored at the end either.
  TEHandle paroles = AnalyseParoles(staff, 1, true, true, nullptr, 0, 0, 0, false);
  std::string texte;
  if (paroles != nullptr) {
    if (char* t = GetStyledTextOfEdit(paroles, 0, nullptr)) {
      texte = t;
      DisposeTextPtr(t);
    }
    TEDispose(paroles);
  }
  // Entries at the first measure and just past the last fence the range, so that an entry shared
  // across a border does not carry the change outside. At the end of the score no closing entry is
  // needed.
  if (GetIndexReglagePorteeMesure(staff, first) < 0)
    InsertToolAction(score, staff, first, nullptr, nullptr, 0, 0, 0, -1);
  if (last + 1 < (*score)->measureCount && GetIndexReglagePorteeMesure(staff, static_cast<int16_t>(last + 1)) < 0)
    InsertToolAction(score, staff, static_cast<int16_t>(last + 1), nullptr, nullptr, 0, 0, 0, -1);
  // Only measures with an entry of their own are edited; going through the others as well could
  // apply the operation to one table several times.
  for (int16_t m = first; m <= last; ++m)
    if (GetIndexReglagePorteeMesure(staff, m) >= 0)
      ModifieTableLignesParoles(GetTableLignesParoles(staff, m), operation, line);
  if (paroles != nullptr)
    SetScoreTextElement(staff, 1, texte.data(), static_cast<int32_t>(texte.size()), nullptr, false);
  return CompacteReglagesPortee(staff);
}

void ConvertLyricLineMetrics(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  const int16_t c = (*score)->measureCount;
  for (int16_t k = 0; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    if (staff == nullptr || (*staff)->eventTable == nullptr || c <= 0) continue;
    std::vector<uint16_t> masques(static_cast<size_t>(c));
    bool aucun = true;
    for (int16_t m = 0; m < c; ++m) {
      masques[static_cast<size_t>(m)] = static_cast<uint16_t>(GetMeasureEventValue(staff, 'L', m, m));
      aucun = aucun && masques[static_cast<size_t>(m)] == 0;
    }
    if (aucun) continue;
    // Measure c ends the last run.
    int16_t debut = 0;
    uint16_t masque = masques[0];
    for (int16_t m = 1; m <= c; ++m) {
      const uint16_t courant = m < c ? masques[static_cast<size_t>(m)] : 0xFFFF;
      if (courant == masque) continue;
      for (int16_t bit = 0; bit < 16 && masque != 0; ++bit) {
        if ((masque & (1u << bit)) == 0) continue;
        const int16_t ligne = GetLignePassageParoles(staff, debut, bit);
        if (ligne >= 0) ModifieLignesParoles(score, staff, RetireLigneParoles, debut, static_cast<int16_t>(m - 1), ligne);
      }
      debut = m;
      masque = courant;
    }
  }
}

void PlageLignesParoles(PartitionHandle score, int16_t clicked, int16_t* first, int16_t* last) {
  int16_t a = 0, b = 0;
  GetMesuresSelection(score, &a, &b, 0);
  if (clicked < a || clicked > b) a = b = clicked;
  *first = a;
  *last = b;
}

int32_t MenuLignesParoles(DocumentPartition* doc, PorteeHandle staff, Point click) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || staff == nullptr) return 0;
  int16_t mesure = -1, ligne = -1;
  LigneRangAuPoint(doc, staff, 1, click.v, click.h, &mesure, &ligne);
  if (mesure < 0) return 0;
  if (ligne < 0) ligne = 0;
  int16_t premiere = 0, derniere = 0;
  PlageLignesParoles(score, mesure, &premiere, &derniere);
  bool lacunes = false, compacte = true;
  for (int16_t m = premiere; m <= derniere; ++m) {
    const int16_t* t = GetTableLignesParoles(staff, m);
    if (t == nullptr) continue;
    lacunes = lacunes || ALacunes(t);
    compacte = compacte && EstCompacte(t);
  }
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return 0;
  AjouteListeChainesMenu(menu, kListePopup, 0);
  // Item 4 fills gaps and item 3 renumbers, so each is offered only when a table in the range
  // gives it something to do.
  if (!lacunes) DesactiveItemMenu(menu, 4);
  if (compacte) DesactiveItemMenu(menu, 3);
  if ((*staff)->fichier.IsLyricsAutoFormat) CheckItem(menu, 6, true);
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix <= 0) return 0;
  LigneRangAuPoint(doc, staff, 1, click.v, click.h, &mesure, &ligne);
  if (ligne < 0) ligne = 0;
  if (choix == 6) {
    EngineRememberUndoStep(doc, 0x200, 189, 0);
    const uint8_t option = (*staff)->fichier.IsLyricsAutoFormat ? 0 : 1;
    (*staff)->fichier.IsLyricsAutoFormat = option;
    for (PorteeHandle s = GetPorteeSuivanteGroupe(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s))
      (*s)->fichier.IsLyricsAutoFormat = option;
    EngineActiveDocument(doc, staff);
  } else if (choix == 5) {
    // Text positions go by pass, not by displayed line, hence the conversion first.
    const int16_t passe = GetPassageLigneParoles(staff, mesure, ligne);
    EditeParolesPortee(staff, 1, GetPositionMesurePassage(score, mesure, passe));
  } else if (choix >= 1 && choix <= 4) {
    EngineRememberUndoStepForPart(staff, 187);
    EngineActiveDocument(doc, staff);
    // Items 1 to 4 carry the same numbers as the operations, so the choice is passed on unchanged;
    // the menu order and the enum must stay in step.
    ModifieLignesParoles(score, staff, choix, premiere, derniere, ligne);
  }
  CalculeNbLignesParoles(score);
  RedessinePartition(doc, 15);
  return 0;
}

void SupprimeParolesMesure(DocumentPartition*, PorteeHandle staff, int16_t measure, int16_t kind,
                           Handle syllables, Handle text) {
  if (staff == nullptr || syllables == nullptr || text == nullptr) return;
  std::string t(*text, static_cast<size_t>(IxelGetHandleSize(text)));
  const int32_t n = IxelGetHandleSize(syllables) / static_cast<int32_t>(sizeof(SyllabeParoles));
  // Backwards, so that an erasure does not shift the positions still to be used. This relies on
  // the records being in rising text order.
  for (int32_t i = n - 1; i >= 0; --i) {
    const SyllabeParoles& s = reinterpret_cast<const SyllabeParoles*>(*syllables)[i];
    if (s.measure != measure || s.position <= 0 || s.position > static_cast<int32_t>(t.size())) continue;
    // The whole UTF-8 character before the position goes, not only its last byte.
    size_t debut = static_cast<size_t>(s.position - 1);
    while (debut > 0 && (static_cast<unsigned char>(t[debut]) & 0xC0) == 0x80) --debut;
    // The position lies just past the character: for the bytes 61 C3 A9 and position 3, debut goes
    // from 2 to 1 and two bytes are removed.
    t.erase(debut, static_cast<size_t>(s.position) - debut);
  }
  SetScoreTextElement(staff, kind, t.data(), static_cast<int32_t>(t.size()), nullptr, false);
}
