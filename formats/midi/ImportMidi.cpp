// The import of MIDI, karaoke and style files into a new score of a document.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/text/OSTTEXT.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/tools/pianoroll/DessinPianoRoll.h"
#include "engine/utils/EngineUtils.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/devices/CartesMidi.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/editing/LignesParoles.h"
#include "engine/editing/ParolesTextes.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/editing/SonsReels.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/EffetsFX.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/score/Portee.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/dialogs/tools/ChoixPorteeTheme.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/memory/IxelMemory.h"

using namespace midifichier;

namespace {

constexpr int16_t kMessageLectureMidi = 29;
constexpr int16_t kMidiFormat0 = 4;
constexpr int16_t kMidiFormat1 = 5;

// The finishing step of a MIDI import, under the name the readers use.
bool TermineImportMidi(DocumentPartition* doc, bool separePiano, bool ornements) {
  return FinaliseImportMidi(doc, separePiano, ornements);
}

// The staves a file's lyrics may go to: standard staves with notes and without texts.
bool PorteeNotesSansTextes(PorteeHandle s) {
  return EstPorteeThemePossible(s) && (*s)->kind == TypePorteeNotation && NbBlocsTexte(s) == 0 && (*s)->eventCount > 0;
}

void PlaceParolesSurPortees(PartitionHandle score, bool style, bool interactive) {
  for (int16_t i = 0; i < (*score)->staffCount;) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind != TypePorteeType3) {
      ++i;
      continue;
    }
    if (NbBlocsTexte(s) < 2) {
      SupprimePortee(score, i, 0);
      continue;
    }
    PorteeHandle cible = nullptr;
    // Asked in the tune-staff dialog when the import is interactive, else the best scored.
    if (!style && interactive)
      cible = ChoisitPorteeTheme(score, s, static_cast<int16_t>(GetBlocTexte(s, 0)->type), PorteeNotesSansTextes, false);
    else if (!style)
      cible = DevinePorteeTheme(score, s, PorteeNotesSansTextes);
    if (cible != nullptr && ConvertitTextesEnParoles(s, cible) != 0) {
      // Imported lyrics take the interface font, plain, at size 9.
      const TextStyleRecord style{GetInterfaceFontNum(), 0, 9, 0, 0, 0, 0};
      AppliqueStyleLigneParoles(cible, BlocTexteParoles, &style);
      i = 0;  // the lyric staff is gone: look again from the start
      continue;
    }
    ++i;
  }
}

// Track index, then kind, then the order they had.
void TriePorteesParPiste(PartitionHandle score) {
  auto avant = [](PorteeHandle a, PorteeHandle b) {
    return (*a)->cleImport != (*b)->cleImport ? (*a)->cleImport < (*b)->cleImport : (*a)->kind < (*b)->kind;
  };
  for (int16_t i = 1; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    int16_t j = i;
    while (j > 0 && avant(s, (*score)->staves[j - 1])) --j;
    if (j != i) DeplacePortee(score, s, j);
  }
}

// Consecutive staves of one track, the first a plain staff, become one part.
void JointPorteesDesPistes(PartitionHandle score) {
  TriePorteesParPiste(score);
  for (int16_t i = 0; i + 1 < (*score)->staffCount; ++i) {
    PorteeHandle a = (*score)->staves[i], b = (*score)->staves[i + 1];
    if ((*a)->kind != TypePorteeNotation || (*a)->cleImport != (*b)->cleImport || (*b)->kind == TypePorteeTempo)
      continue;
    (*a)->groupRole = RoleGroupeActif;
    (*b)->groupRole = RoleGroupeActif;
    (*a)->joinToNext = 1;
    Handle copie = DupliqueReglagesPortee(a, 0);
    if (copie != nullptr) {
      const int16_t n = (*a)->settingsCount;
      LibereReglagesPortee(b);
      (*b)->settings = copie;
      (*b)->settingsCount = n;
      // The shared description carries the first staff's clef: the second keeps one for its notes.
      ChoisitClefPortee(b);
    }
  }
  RenumerotePortees(score);
  MajGroupesPortees(score);
}

// The staves become one group of piano-roll tracks headed by the first staff.
void PorteesEnPianoRoll(DocumentPartition* doc, PartitionHandle score) {
  if ((*score)->staffCount <= 0) return;
  PorteeHandle tete = (*score)->staves[0];
  SetTypePortee(tete, TypePorteePianoRoll);
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = static_cast<int16_t>((*score)->staffCount - 1);
  GroupePorteesSelection(doc, false);
  CopieReglagesPianoRollGroupe(tete);
  MiseEnPagePianoRoll(doc);
}

// Instruments without a channel are out of service; volume, pan, reverb and chorus of each
// channel's instrument.
void ReglagesInstruments(PartitionHandle score) {
  for (int16_t k = 0; (*score)->instruments != nullptr && k < (*score)->instrumentCount; ++k)
    if ((*score)->instruments[k].canal < 0) (*score)->instruments[k].enService = 0;
  const CanalMidiLu* canaux = CanauxLecture();
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const int16_t n = (*s)->instrumentIndex;
    if (n < 0 || n >= (*score)->instrumentCount) continue;
    InstrumentRecord& r = (*score)->instruments[n];
    if (r.canal < 0 || r.canal > 15) continue;
    const CanalMidiLu& c = canaux[r.canal];
    r.Volume = 127;
    r.IsVolume = 1;
    if (c.pan != 255) {
      r.Panning = c.pan;
      r.IsPanning = 1;
    }
    if (c.reverb != 255) {
      r.Reverberation = c.reverb;
      r.IsReverberation = 1;
    }
    if (c.chorus != 255) {
      r.Chorus = c.chorus;
      r.IsChorus = 1;
    }
    if (c.volumeMax > 0) r.Volume = static_cast<int16_t>(c.volumeMax / 127);
  }
}

// Staves of transposing instruments take their writing transposition: written away from the
// sound, the clef fitted to the written notes. The import selects every staff for its
// finishing step, so no staff counts as kept at its pitch by a selection of the user's.
void TranspositeursInstruments(PartitionHandle score) {
  // Staves that share an instrument each move from the instrument's first transposition.
  std::vector<int16_t> avant(static_cast<size_t>(std::max<int16_t>((*score)->instrumentCount, 0)));
  for (size_t k = 0; k < avant.size(); ++k) avant[k] = (*score)->instruments[k].transposition;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const int16_t n = (*s)->instrumentIndex;
    if ((*s)->kind != TypePorteeNotation || n < 0 || n >= (*score)->instrumentCount) continue;
    int16_t mode = 0;
    const int32_t demiTons = TranspositionInstrument((*score)->instruments[n].numero, &mode, nullptr);
    if (demiTons == 0) continue;
    (*score)->instruments[n].transposition = avant[static_cast<size_t>(n)];
    ChangeTranspositionPortee(score, s, static_cast<int16_t>(demiTons), mode);
    ClefRecord clef{};
    CalcPositionClef(ClefSol, &clef);
    ChangeClefPorteeEntiere(score, s, &clef);
    ChoisitClefPortee(s);
    AjusteHauteurPorteeAuContenu(s, true, true);
  }
}

void TitreDepuisChamps(DocumentPartition* doc, const char* path) {
  const ChampsMidi& c = ChampsLecture();
  std::string titre = c.titre;
  if (titre.empty() && path != nullptr) {
    const char* nom = std::strrchr(path, '/');
    titre = nom != nullptr ? nom + 1 : path;
    const size_t point = titre.rfind('.');
    if (point != std::string::npos && point > 0) titre.resize(point);
  }
  std::snprintf(doc->title, sizeof doc->title, "%s", titre.c_str());
  // The second and third fields become the document's second and third header texts, without
  // the blank that ends each text appended.
  std::string second = c.second, troisieme = c.troisieme;
  for (std::string* t : {&second, &troisieme})
    while (!t->empty() && t->back() == ' ') t->pop_back();
  std::snprintf(doc->fichier.titles[1].text, sizeof doc->fichier.titles[1].text, "%s", second.c_str());
  std::snprintf(doc->fichier.titles[2].text, sizeof doc->fichier.titles[2].text, "%s", troisieme.c_str());
}

}  // namespace

bool EstFichierMidi() {
  SetPos(0);
  uint8_t tete[24] = {};
  int32_t n = LitBlocFlux(tete, sizeof tete);
  SetPos(0);
  return ATeteMidi(tete, static_cast<size_t>(std::max(0, n)));
}

bool EstFichierKaraoke(const char* name) { return name != nullptr && HasExtension(name, "kar") && EstFichierMidi(); }

int32_t TranspositionInstrument(int32_t number, int16_t* mode, bool* notWhenSelected) {
  struct Plage {
    int32_t de, a, demiTons;
    int16_t mode;
    bool pasSelection;
  };
  static const Plage kPlages[] = {
      {2400, 3999, -12, 1, false}, {800, 899, 12, 2, false},   {1300, 1303, 12, 2, false},
      {7200, 7299, 12, 2, false},  {900, 999, 24, 2, false},   {4300, 4399, -12, 1, false},
      {5600, 5699, -2, 1, true},   {6400, 6499, -2, 1, true},  {7100, 7106, -2, 1, true},
      {6000, 6099, -7, 1, true},   {6500, 6599, -9, 1, true},  {6600, 6699, -14, 1, true},
      {6700, 6799, -21, 1, true},
  };
  for (const Plage& p : kPlages)
    if (number >= p.de && number <= p.a) {
      if (mode != nullptr) *mode = p.mode;
      if (notWhenSelected != nullptr) *notWhenSelected = p.pasSelection;
      return p.demiTons;
    }
  if (mode != nullptr) *mode = 0;
  if (notWhenSelected != nullptr) *notWhenSelected = false;
  return 0;
}

bool LitFichierMidi(DocumentPartition* doc, bool interactive, const void* carte, bool separePiano, bool ornements) {
  if (doc == nullptr) return false;
  std::vector<uint8_t> octets = LitFluxEntier();
  if (interactive) {
    DebutProgression(kMessageLectureMidi, static_cast<int32_t>(std::max<size_t>(octets.size(), 1)), 0);
    AfficheProgression();
  }
  // The header is checked before the document changes: a refused file leaves it as it was.
  EnteteMidi entete;
  if (AnalyseEnteteMidi(octets.data(), octets.size(), &entete, interactive) != kEnteteOk) {
    if (interactive) FinProgression(0);
    return false;
  }
  float echelle = 1.0f;
  if (doc->currentScore != nullptr) {
    echelle = (*doc->currentScore)->viewScale;
    SupprimePartitionDuDocument(doc, doc->currentScore);
  }
  PartitionHandle score = NouvellePartition(doc);
  if (score == nullptr) {
    if (interactive) FinProgression(0);
    return false;
  }
  (*score)->viewScale = echelle;
  (*score)->tempo = 120;
  const char* nom = doc->path;
  const bool style = HasExtension(nom, "sty");
  const int32_t typeParoles = HasExtension(nom, "kar") ? kParolesKaraoke : style ? kParolesStyle : kParolesMidi;
  LibereInstrumentsSon(score);
  doc->fileKind = entete.format == 0 ? kMidiFormat0 : kMidiFormat1;

  PrepareLecture(score, nullptr, static_cast<Handle>(const_cast<void*>(carte)));
  int16_t page = -1;
  bool ok = LitPistesOctets(score, octets.data(), octets.size(), &entete, typeParoles, &page) == 0;
  std::vector<SegmentCasm> casm;
  if (ok && style) casm = LitCasm(octets.data(), octets.size(), entete);
  octets.clear();
  octets.shrink_to_fit();
  if (ok) {
    InvalideCalculsPartition(score, RecalculHorizontal);
    doc->currentScore = score;
    const int32_t fin = GetTempsDebutMesure(score, std::max<int32_t>((*score)->measureCount, 0));
    SetScoreSelection(doc, 0, 0, fin, static_cast<int16_t>((*score)->staffCount - 1), 0);
    ok = TermineImportMidi(doc, separePiano, ornements);
  }
  if (ok) {
    ReglagesInstruments(score);
    RemoveUnusedInstruments(score);
    // The chooser's Listen plays the candidates: the instruments take this machine's outputs
    // and sounds before it asks.
    if (interactive) {
      AppliqueInstruments(doc, true);
      AdapteSonsInstruments(doc, true, false);
    }
    PlaceParolesSurPortees(score, style, interactive);
    if (ReglagesGeneraux().MidiInstrumentsTranspositeurs) TranspositeursInstruments(score);
    if (interactive) {
      ConvertitSilencesMesurePartition(score);
      TitreDepuisChamps(doc, nom);
    }
    SupprimePorteesVides(score, false, false);
    if ((*score)->staffCount == 0) {
      const int16_t slot = AllocInstrumentSlot(score);
      if (slot >= 0) {
        PorteeHandle s = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
        if (s != nullptr) (*s)->instrumentIndex = slot;
      }
    }
    if (ReglagesGeneraux().ProcesseursEffetsMidi) AppliqueEffetsImport(score, true);
    if (style) ConvertitStyleMidi(doc, score, casm, nom);
    if (ReglagesGeneraux().IsCreatePianoRollMidiImport)
      PorteesEnPianoRoll(doc, score);
    else if (entete.format != 0 && ReglagesGeneraux().MIDIImportMergeMultiVoix)
      JointPorteesDesPistes(score);
    RecalculePortees(score);
    AjusteNbMesures(score, true);
    // The staves' names stay on the paper: the systems' indents widen as far as they need.
    AjusteNomsPorteesEnUnePasse(doc);
  } else {
    Avertissement(nullptr, 0, "Arret utilisateur/User break");
  }
  SetScoreSelection(doc, 0, 0, 0, 0, 0);
  InvalideCalculsPartition(score, RecalculHorizontal);
  TermineLecture();
  if (interactive) FinProgression(0);
  return ok;
}

namespace {

bool SondeMidi(const char*) { return EstFichierMidi(); }
bool SondeKaraoke(const char* path) { return EstFichierKaraoke(path); }

bool LecteurMidi(DocumentPartition* doc, const char* path, int16_t, bool interactive) {
  return LitFichierAPart(path, [&] {
    const ReglagesGenerauxRecord& g = ReglagesGeneraux();
    // The import instrument map of the MIDI settings.
    ChoixCarteMidi choix{g.MidMapLoadAsk, g.MidMapLoadUser, {}};
    std::snprintf(choix.name, sizeof choix.name, "%s", g.MidMapLoadNom);
    Handle carte = ChoisitCarteMidi(&choix);
    const bool ok = LitFichierMidi(doc, interactive, carte, g.MIDIImportSplitStaves != 0,
                                   g.MIDIImportComputeOrnaments != 0);
    LibereCarteMidi(carte);
    return ok;
  });
}

}  // namespace

void InstalleFichiersMidi() {
  InstalleEcrivainMidi();
  InstalleImportEnregistrementMidi();
  InstalleLecteurFormat(kFichierKaraoke, SondeKaraoke, LecteurMidi);
  InstalleLecteurFormat(kFichierMidi, SondeMidi, LecteurMidi);
  InstalleLecteurFormat(kMidiFormat0, nullptr, LecteurMidi);
  InstalleLecteurFormat(7, nullptr, LecteurMidi);
}
