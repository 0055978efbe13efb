// The play engine's output installers in the play services, as the engine's wiring installs
// them at start-up (an engine test program starts with the defaults), for the length of a
// test; the synthesizer's sources play through the silent output (a test of the play
// control needs no sound base nor device). SortieSyntheMuette does the same to the services
// installed. InstalleServicesLectureSynthe installs them as the program wires them, the
// synthesizer playing through its own output.
#pragma once

#include "engine/editing/EnveloppesNuances.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/TableTempo.h"

namespace testsupport {

struct SortiesLecture {
  SortiesLecture() {
    ServicesLecture s{};
    s.installeSortieSynthe = InstalleSortieMuette;
    s.installeSortieMidi = InstalleSortieMidi;
    s.installeSortieSilence = InstalleSortieMuette;
    s.tempoLecture = [] { return GetEtatLecture().tempoCourant.load(); };
    s.niveauxNuances = CopieNiveauxNuances;
    InstalleServicesLecture(s);
  }
  ~SortiesLecture() { ResetServicesLecture(); }
  SortiesLecture(const SortiesLecture&) = delete;
  SortiesLecture& operator=(const SortiesLecture&) = delete;
};

inline void InstalleServicesLectureSynthe() {
  ServicesLecture s{};
  s.partitionJouee = GetPartitionJouee;
  s.installeSortieSynthe = OuvreSortieSynthe;
  s.installeSortieMidi = InstalleSortieMidi;
  s.installeSortieSilence = InstalleSortieMuette;
  s.stoppeLecture = StoppeLecture;
  s.tempoAtTemps = GetTempoAtTemps;
  s.tempoLecture = [] { return GetEtatLecture().tempoCourant.load(); };
  s.niveauxNuances = CopieNiveauxNuances;
  InstalleServicesLecture(s);
}

inline void SortieSyntheMuette() {
  ServicesLecture s = GetServicesLecture();
  s.installeSortieSynthe = InstalleSortieMuette;
  InstalleServicesLecture(s);
}

}  // namespace testsupport
