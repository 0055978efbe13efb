/*
 * Keeps a score's text marks in step with its jump targets. A mark is stored as a short code, "$!"
 * and a mode character, with "$S" in front when framed, so the stored text is the same for each
 * target and TexteMarqueAuto works out the letter, number or name from a time. CreeMarquesTexte
 * updates, adds or removes blocks on the first staff and recognises an existing one by the measure
 * its start falls in. RenumeroteMarquesTexte first clears the marks of all staves, then rebuilds
 * them from the score's settings when these are automatic.
 */
#include "engine/text/MarquesTexte.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/text/OSTTEXT.h"
#include "engine/utils/EngineUtils.h"
#include "engine/layout/Zoom.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

PartitionHandle Score(DocumentPartition* doc) { return doc ? doc->currentScore : nullptr; }

PorteeHandle PremierePortee(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr || (*score)->staffCount <= 0) return nullptr;
  return (*score)->staves[0];
}

void Copie(char* out, int32_t size, const char* text) {
  if (out == nullptr || size <= 0) return;
  size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Mode 'A' with a frame gives "$S$!A", without one "$!A".
std::string TexteDeMarque(int16_t mode, bool framed) {
  std::string t = framed ? "$S" : "";
  t += "$!";
  t += static_cast<char>(mode);
  return t;
}

// A time for which the score gives a negative measure counts as measure 0.
int16_t MesureDe(PartitionHandle score, int32_t t) {
  return static_cast<int16_t>(std::max(GetMesureAtTemps(score, t), 0));
}

// Index of the mark block of the first staff that starts in the measure, -1 when none.
int16_t MarqueDeMesure(PartitionHandle score, int16_t measure) {
  PorteeHandle s = PremierePortee(score);
  if (s == nullptr) return -1;
  for (int16_t i = 0; i < (*s)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(s, i);
    if (b && EstBlocMarque(s, i) && MesureDe(score, b->debut) == measure) return i;
  }
  return -1;
}

}  // namespace

void LettresMarque(int32_t n, char* out, int32_t outSize) {
  std::string s;
  if (n < 0) n = 0;
  do {
    s.insert(s.begin(), static_cast<char>('A' + n % 26));
    // The minus one is there because the higher letters have no zero: 27 gives 'B', then 27 / 26 -
    // 1 = 0 gives 'A', so "AB"; 701 gives "ZZ".
    n = n / 26 - 1;
  } while (n >= 0);
  Copie(out, outSize, s.c_str());
}

int32_t NbCiblesSaut(PartitionHandle score) { return NbCibles(score); }

// Counts the numbered ones among the first n targets, which is also the zero-based rank of target
// n among them.
int32_t NbCiblesNumerotees(DocumentPartition* doc, int32_t n) {
  PartitionHandle score = Score(doc);
  const CibleSaut* c = CiblesSaut(score);
  int32_t total = std::min(n, NbCiblesSaut(score)), k = 0;
  for (int32_t i = 0; i < total; ++i)
    if (!c[i].nonNumerotee) ++k;
  return k;
}

int16_t TexteMarqueAuto(DocumentPartition* doc, char mode, int32_t time, char* out, int32_t outSize) {
  PartitionHandle score = Score(doc);
  int32_t count = NbCiblesSaut(score);
  if (count == 0 || out == nullptr || outSize <= 0) return 0;
  int16_t measure = MesureDe(score, time);
  const CibleSaut* c = CiblesSaut(score);
  for (int32_t i = 0; i < count; ++i) {
    if (c[i].mesure != measure) continue;
    if (c[i].nonNumerotee) return 0;
    // Targets without a number leave no gap: if target 1 of 0, 1, 2 is not numbered, target 2 has
    // rank 1 and shows "B" or "2".
    int32_t n = NbCiblesNumerotees(doc, i);
    if (mode == 'A') {
      LettresMarque(n, out, outSize);
    } else if (mode == '#') {
      char t[16];
      std::snprintf(t, sizeof t, "%d", static_cast<int>(n + 1));
      Copie(out, outSize, t);
    } else {
      // The name is stored in a fixed field that may lack its zero.
      char nom[sizeof c[i].nom + 1];
      std::memcpy(nom, c[i].nom, sizeof c[i].nom);
      nom[sizeof c[i].nom] = 0;
      Copie(out, outSize, nom);
    }
    return 1;
  }
  return 0;
}

bool EstBlocMarque(PorteeHandle staff, int16_t n) {
  const BlocTexte* b = GetBlocTexte(staff, n);
  if (b == nullptr || b->texte == nullptr || *b->texte == nullptr) return false;
  int32_t size = IxelGetHandleSize(b->texte);
  const char* t = *b->texte;
  // The bound on i + 1 keeps the pair inside the handle, and the stop at a zero ignores bytes left
  // after the text's end.
  for (int32_t i = 0; i + 1 < size && t[i] != 0; ++i)
    if (t[i] == '$' && t[i + 1] == '!') return true;
  return false;
}

int16_t ChercheModeleMarqueTexte(DocumentPartition* doc, char* text, int32_t textSize,
                                 TextStyleRecord* style) {
  PartitionHandle score = Score(doc);
  for (int16_t k = 0; score && (*score)->staves && k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = 0; i < (*s)->textBlockCount; ++i) {
      if (!EstBlocMarque(s, i)) continue;
      const BlocTexte* b = GetBlocTexte(s, i);
      if (text) {
        // strnlen stops at the handle's end, so a text stored without its zero is still read
        // within bounds.
        std::string t(*b->texte, strnlen(*b->texte, static_cast<size_t>(IxelGetHandleSize(b->texte))));
        Copie(text, textSize, t.c_str());
      }
      if (style) *style = b->style;
      return 1;
    }
  }
  if (text) Copie(text, textSize, "$!N");
  if (style) StyleDefautMarque(style);
  return 0;
}

void SupprimeMarqueTexteMesure(DocumentPartition* doc, int16_t measure) {
  PartitionHandle score = Score(doc);
  PorteeHandle s = PremierePortee(score);
  if (s == nullptr) return;
  // Runs from the last block down, because a deletion shifts the later blocks by one and would
  // make an upward loop skip one.
  for (int16_t i = static_cast<int16_t>((*s)->textBlockCount - 1); i >= 0; --i) {
    const BlocTexte* b = GetBlocTexte(s, i);
    if (b && EstBlocMarque(s, i) && MesureDe(score, b->debut) == measure) DeleteTextBlock(s, i);
  }
}

void SupprimeMarquesTexte(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  for (int16_t k = 0; score && (*score)->staves && k < (*score)->staffCount; ++k) {
    PorteeHandle s = (*score)->staves[k];
    for (int16_t i = static_cast<int16_t>((*s)->textBlockCount - 1); i >= 0; --i)
      if (EstBlocMarque(s, i)) DeleteTextBlock(s, i);
  }
}

void CreeMarquesTexte(DocumentPartition* doc, int16_t mode, bool framed, const TextStyleRecord* style) {
  PartitionHandle score = Score(doc);
  PorteeHandle s = PremierePortee(score);
  int32_t count = NbCiblesSaut(score);
  if (s == nullptr || count == 0) return;
  TextStyleRecord st{};
  if (style)
    st = *style;
  else
    StyleDefautMarque(&st);
  const std::string texte = TexteDeMarque(mode, framed);
  int32_t zoom = GetZoomResolution();
  // Widths below are measured at resolution 72. The caller's value is put back after the loop, so
  // an early return added in between would leave the zoom changed.
  SetZoomResolution(72);
  for (int32_t i = 0; i < count; ++i) {
    CibleSaut c = CiblesSaut(score)[i];
    // Looked up again at each turn, since the deletions and additions of this loop change the
    // block indices.
    int16_t n = MarqueDeMesure(score, c.mesure);
    if (n >= 0) {
      if (c.nonNumerotee) {
        DeleteTextBlock(s, n);
      } else {
        // An existing mark keeps its times, position and style; the new code replaces its text,
        // and the style argument is not applied to it.
        BlocTexte b = *GetBlocTexte(s, n);
        SetTextBlock(s, n, &b, texte.c_str());
      }
      continue;
    }
    if (c.nonNumerotee) continue;
    // The mark text measured in its style: "A" stands for what the code draws.
    char apercu[300];
    TexteMarqueAuto(doc, static_cast<char>(mode), GetTempsDebutMesure(score, c.mesure), apercu,
                    sizeof apercu);
    GrafPtr port = nullptr;
    GetPort(&port);
    // Estimate for when there is no port: 6/10 of the size per byte, so 3 bytes at size 10 give
    // 18.
    int32_t w = static_cast<int32_t>(std::strlen(apercu)) * st.size * 6 / 10;
    if (port) {
      TextFont(st.font);
      TextSize(st.size);
      TextFace(st.face & 0x7F);
      w = CStringWidth(apercu);
    }
    int32_t h = st.size == 0 ? 12 : st.size;
    const ReglagesMarquesTexte& r = (*score)->textMarks;
    BlocTexte b{};
    b.type = BlocTexteLibre;
    b.debut = GetTempsDebutMesure(score, c.mesure);
    // Ends one time unit before the next measure; the check below keeps a measure without length
    // from ending before it starts.
    b.fin = GetTempsDebutMesure(score, c.mesure + 1) - 1;
    if (b.fin < b.debut) b.fin = b.debut;
    b.decalageGauche = r.decalageH;
    b.decalageDroit = static_cast<int16_t>(std::clamp<int32_t>(r.decalageH + w + 16, INT16_MIN, INT16_MAX));
    // The mark sits four staff spaces above decalageV: with 0, a spacing of 8 and size 12, bas is
    // -32 and haut -48.
    b.bas = r.decalageV - static_cast<int32_t>(4 * InterlignePortee(*s));
    b.haut = b.bas - h - 4;
    b.style = st;
    b.selectionne = 1;
    b.vue = 0;
    SetTextBlock(s, -1, &b, texte.c_str());
  }
  SetZoomResolution(zoom);
  // New marks were appended at the end of the table, so the order by time is restored once they
  // are in place.
  TrieBlocsTexte(s);
}

int16_t RenumeroteMarquesTexte(DocumentPartition* doc) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || !(*score)->textMarks.automatique) return 0;
  SupprimeMarquesTexte(doc);
  // Taken by value, so the style pointer passed on stays valid whatever happens to the score
  // record during the creation.
  const ReglagesMarquesTexte r = (*score)->textMarks;
  CreeMarquesTexte(doc, r.mode, r.encadre != 0, &r.style);
  return 0;
}
