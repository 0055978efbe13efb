// The score format's write version and its time-signature block.
//
// Public headers of engine/files/:
//   ActionsMesures.h ArchivePartitions.h Chargement.h CompressionBlocs.h DescriptionModele.h
//   DocumentFichier.h EcritureNative.h ExportWeb.h FenetresAutoload.h FichiersGraveur.h
//   FichierSonInstrument.h GraphicSetupFichier.h ImportInstruments.h InstrumentFichier.h
//   JeuAuxiliaire.h Mesures.h ModeRecherche.h MotifsFichier.h ObjetsGraphiquesPage.h OrdreLecture.h
//   PackedStream.h PagesSVG.h PartitionFichier.h ProtectionDocument.h ReglagesGraveurCfg.h
//   ReglagesQuantificationCfg.h Reprises.h Sauvegarde.h ScoreFiles.h SonsTemporaires.h
//   SuppressionFichier.h VuesFichier.h
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct SignatureMesure;


// Current write version of the score format (0x9960), as 16 bits.
extern const int16_t VersionEcriture;

// The 44-byte time-signature block on the current stream, big-endian. The reader
// follows the read version: before 1936 no flags byte and the default beaming;
// before 2336 one mask word for all eight; beaming eighths by four only for 4/4.
void WriteSignatureMesure(const SignatureMesure* s);
void ReadSignatureMesure(SignatureMesure* s);
