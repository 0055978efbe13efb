# Library sources that cannot join the ordinary unity batches, each with the name that
# clashes within its batch: they compile in batches of their own that scripts/unity_groups.py
# packs at configure time (files whose internal names could meet never share one). A name
# that clashes could instead be renamed where that is small and clearly safe.
set(TESSARO_UNITY_SKIP
  formats/export/ExportVideo.cpp                          # kept out so the ordinary batches do not shift
  toolkit/movie/IxelMovie.cpp                             # kept out so the ordinary batches do not shift
  engine/dialogs/tools/ChoixPorteeChantee.cpp             # kept out so the ordinary batches do not shift
  engine/dialogs/tools/ChoixPorteeTheme.cpp               # kept out so the ordinary batches do not shift
  engine/dialogs/tools/EditeurManche.cpp                  # kept out so the ordinary batches do not shift
  engine/click/OutilGraphique.cpp                   # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/DialogueImageObjet.cpp       # kept out so the ordinary batches do not shift
  engine/dialogs/editing/EffaceMetriquesLocales.cpp      # kept out so the ordinary batches do not shift
  engine/dialogs/editing/OperationsCourbe.cpp            # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/ChoixAlteration.cpp          # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/DialogueTransposition.cpp    # kept out so the ordinary batches do not shift
  engine/dialogs/samples/EcritureSonPistes.cpp            # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/DialogueTempo.cpp            # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/DialogueMotifRythme.cpp      # kept out so the ordinary batches do not shift
  engine/editing/PorteesMicrotonales.cpp                  # kept out so the ordinary batches do not shift
  engine/utils/TableauDynamique.cpp                       # kept out so the ordinary batches do not shift
  engine/accompanimentband/GenerationAccompagnement.cpp  # kept out so the ordinary batches do not shift
  engine/dialoghelpers/CheminsCategories.cpp              # kept out so the ordinary batches do not shift
  engine/dialogs/symbol/ApercuSymbole.cpp                 # gVue is also defined in engine/dialogs/samples/VueOnde.cpp
  engine/dialogs/tools/ChoixListes.cpp                    # kOK is also defined in engine/dialogs/samples/FichierSonEdite.cpp
  engine/dialogs/tools/DialogueAccord.cpp                 # kItemEcoute is ambiguous with the one of another file of its batch
  engine/dialogs/tools/SoloPortees.cpp                    # kListe is also defined in engine/dialogs/symbol/OngletMarques.cpp
  engine/dialogs/editing/ChoixIcones.cpp                  # kItemBarre is also defined in engine/dialoghelpers/DoubleProgression.cpp
  engine/dialogs/editing/DialogueActionsMesure.cpp        # kDialogue is also defined in engine/dialogs/common/LiaisonsObjets.cpp
  engine/tools/OutilsSouris.cpp                           # gRappels is ambiguous with the one of another file of its batch
  formats/midi/InsertionMidi.cpp                        # kept out so the ordinary batches do not shift
  formats/organ/CartonOrgue.cpp                          # kept out so the ordinary batches do not shift
  formats/organ/AdaptationOrgue.cpp                      # kept out so the ordinary batches do not shift
  formats/style/ImportStyle.cpp                          # kept out so the ordinary batches do not shift
  engine/diagrams/Diagrammes.cpp                          # Records is also defined in engine/diagrams/FichiersAccords.cpp; kept out so the
  engine/diagrams/DoigtesDiagrammes.cpp                   # kept out so the ordinary batches do not shift
  engine/diagrams/FichiersAccords.cpp                     #   ordinary batches do not shift (kRelache, kCurseurAttente would meet)
  engine/diagrams/Manches.cpp                             # kept out so the ordinary batches do not shift
  engine/diagrams/DiagrammesNecks.cpp                     # kept out so the ordinary batches do not shift
  engine/chordlines/LigneAccordsPortee.cpp              # kept out so the ordinary batches do not shift
  engine/drawing/BoutonsEntete.cpp                        # kept out so the ordinary batches do not shift
  engine/diagrams/DessinDiagrammes.cpp                    # kept out so the ordinary batches do not shift
  engine/diagrams/DiagrammesPortee.cpp                    # kept out so the ordinary batches do not shift
  engine/diagrams/GrilleCalcul.cpp                        # kept out so the ordinary batches do not shift
  engine/diagrams/BandeGrille.cpp                         # kept out so the ordinary batches do not shift
  engine/diagrams/PagesGrille.cpp                         # kept out so the ordinary batches do not shift
  engine/diagrams/FeuilleDiagrammes.cpp                   # kept out so the ordinary batches do not shift
  engine/selection/PressePapiersGrille.cpp                # kept out so the ordinary batches do not shift
  engine/selection/PressePapiersDiagrammes.cpp            # kept out so the ordinary batches do not shift
  engine/chordlines/PorteesJeuAccords.cpp               # kept out so the ordinary batches do not shift
  engine/tablature/DoigteAutomatique.cpp                  # kept out so the ordinary batches do not shift
  engine/tablature/Harmonica.cpp                          # kept out so the ordinary batches do not shift
  engine/misc/MatriceRythmes.cpp                          # kept out so the ordinary batches do not shift
  engine/misc/MarquesPage.cpp                             # kept out so the ordinary batches do not shift
  engine/misc/MarqueursPiste.cpp                          # kept out so the ordinary batches do not shift
  engine/instruments/Accordeon.cpp                        # kept out so the ordinary batches do not shift
  engine/tablature/TablatureAccordeon.cpp                 # kept out so the ordinary batches do not shift
  engine/tablature/ReglagesAccordeon.cpp                  # kept out so the ordinary batches do not shift
  engine/tablature/PorteeHarmonica.cpp                    # OpEntete, OpLignes and the other slots are also in the fretted files
  engine/tablature/ReglagesHarmonica.cpp                  # kept out so the ordinary batches do not shift
  engine/instruments/DefautsGuitare.cpp                   # kept out so the ordinary batches do not shift
  engine/instruments/ArmuresMtd.cpp                       # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/ReglagesGuitare.cpp          # kept out so the ordinary batches do not shift
  engine/dialogs/instruments/ManchePartie.cpp             # kept out so the ordinary batches do not shift
  engine/tools/fit/Swing.cpp                              # kept out so the ordinary batches do not shift
  engine/rhythmband/BandeRythmes.cpp                 # kListeMenuBande is also defined in engine/accompanimentband/BandeAccompagnements.cpp
  engine/chords/NotesAccords.cpp                          # kAbsent and kToucheBlanche are also defined in engine/chords/NomsAccords.cpp
  engine/editing/CourbesSynthe.cpp                        # Sature is also reached through acces_evenements in engine/editing/InsertionMesuresPartition.cpp
  app/palettes/DockLayout.cpp                             # S16 is also defined in app/palettes/DockInteraction.cpp
  app/palettes/PaletteLanceur.cpp                         # kIdAide is also defined in app/palettes/FenetresPalettes.cpp
  app/palettes/PaletteMixage.cpp                          # Borne127 is also defined in app/palettes/ConsoleMixeur.cpp
  app/palettes/PaletteVocalith.cpp                        # ItemRect is also defined in app/palettes/PaletteMixage.cpp
  app/palettes/PaletteGregorien.cpp                       # kept out so the ordinary batches do not shift
  app/palettes/PaletteTablature.cpp                       # kept out so the ordinary batches do not shift
  app/palettes/PaletteStyles.cpp                          # kept out so the ordinary batches do not shift
  app/palettes/PaletteTexteStyle.cpp                      # kept out so the ordinary batches do not shift
  app/palettes/PaletteModePage.cpp                        # kept out so the ordinary batches do not shift
  app/palettes/PaletteMenu.cpp                            # kept out so the ordinary batches do not shift
  app/palettes/PalettesMarques.cpp                        # kept out so the ordinary batches do not shift
  app/palettes/PaletteEnregistre.cpp                      # ItemRect is also defined in app/palettes/PaletteMixage.cpp
  app/palettes/PaletteDock.cpp                            # kept out so the ordinary batches do not shift
  app/palettes/TexteAide.cpp                              # gAide is also defined in app/palettes/PaletteDurees.cpp
  app/prefs/ChoixPredefinis.cpp                           # kept out so the ordinary batches do not shift
  app/prefs/EditeurRaccourcis.cpp                         # kept out so the ordinary batches do not shift
  app/prefs/CatalogueRaccourcis.cpp                       # kept out so the ordinary batches do not shift
  app/shell/ModeCopierColler.cpp                          # kept out so the ordinary batches do not shift
  app/shell/DialogueObjetLigne.cpp                        # kept out so the ordinary batches do not shift (kOK, kApercu would meet)
  app/shell/DialogueObjetsPage.cpp                        # kept out so the ordinary batches do not shift (kOK, gEtat would meet)
  app/shell/DialogueChoixPortee.cpp                       # kept out so the ordinary batches do not shift
  app/prefs/DialogueGraphicSetup.cpp                      # kSansChangement is also defined in app/prefs/ApercusGraphicSetup.cpp
  app/prefs/DialogueModelesPortees.cpp                    # gEtat is also defined in app/prefs/DialogueGraphicSetup.cpp
  app/prefs/PagesApparence.cpp                            # gEtat is also defined in app/prefs/DialoguePreferences.cpp
  app/prefs/PagesTheme.cpp                                # gEtat is also defined in app/prefs/DialoguePreferences.cpp
  app/prefs/Reglages.cpp                                  # Etat is also defined in another file of its batch
  app/prefs/ReglagesMidiAvances.cpp                       # kFichier is also defined in app/prefs/GraphicSetupCfg.cpp
  app/prefs/SetupTheme.cpp                                # kPaletteLigneAide is also defined in app/prefs/DialoguePreferences.cpp
  app/shell/ClicsNavigation.cpp                           # kLargeurPopup is also defined in app/shell/BarreEtat.cpp
  app/shell/Commandes.cpp                                 # R is also defined in another file of its batch
  app/shell/CommandesEdition.cpp                          # kAnnulMesures is also defined in app/shell/Commandes.cpp
  app/shell/DialogueOrgue.cpp                             # kAnnuler, gListe are also defined in its batch
  app/shell/CommandesExternes.cpp                         # EtatCommandes is also defined in app/shell/Commandes.cpp
  app/shell/CommandesMesures.cpp                          # kMessageAllerMesure is also defined in app/shell/ClicsNavigation.cpp
  app/shell/CommandesPartition.cpp                        # PorteeCourante is also defined in another file of its batch
  app/editing/DeplacementSymboles.cpp                       # Valide is also defined in app/editing/CurseurClavier.cpp
  app/shell/DialogueCouleurs.cpp                          # Valide is also defined in app/editing/CurseurClavier.cpp
  app/shell/DialogueGraveur.cpp                           # kDialogue is also defined in app/shell/DialogueCouleurs.cpp
  app/shell/DialogueTitres.cpp                            # kOK is also defined in app/shell/DialogueCouleurs.cpp
  app/shell/DialoguesApplication.cpp                      # gEtat is also defined in app/shell/DialogueCouleurs.cpp
  app/shell/EditeurLigneTexte.cpp                         # S16 is also defined in app/shell/DispositionFenetres.cpp
  app/shell/EditeurModele.cpp                             # kOK is also defined in app/shell/DialogueCouleurs.cpp
  app/shell/EtatMenus.cpp                                 # kMenuEdition is also defined in app/shell/DialoguesApplication.cpp
  app/shell/EvenementsHautNiveau.cpp                      # gEtat is also defined in app/shell/DialogueCouleurs.cpp
  app/shell/FenetresDocuments.cpp                         # gEtat is also defined in app/shell/DialogueCouleurs.cpp
  app/shell/HistoriqueFichiers.cpp                        # kTailleLibelle is also defined in app/shell/HistoriqueAnnulation.cpp
  app/shell/Menus.cpp                                     # kMenuFenetres is also defined in app/shell/IndexAide.cpp
  app/shell/ModeUnique.cpp                                # kMenuFichier is also defined in app/shell/Menus.cpp
  app/editing/OutilsEntete.cpp                              # Score is also defined in app/shell/MenuCibles.cpp
  app/editing/ToucheSensitive.cpp                           # RectVide would overload the one of app/shell/Panneaux.cpp
  app/shell/SubstitutionSons.cpp                          # kItemOK and kDialogue are also defined in app/shell/ModeleHarmonica.cpp
  app/shell/Touches.cpp                                   # kCommandeSilence is also defined in app/editing/SaisieClavier.cpp
  engine/chords/DictionnaireAccords.cpp                   # joining a batch would move Entrees of engine/instruments/ListeAccompagnements.cpp beside another
  formats/midi/OstioMidSave.cpp                         # Evts is also defined in formats/musicxml/ImportNotes.cpp
  dialogs/printing/Impression.cpp                         # Borne16 is also defined in dialogs/printing/FormatPage.cpp
  dialogs/selector/SelectorRun.cpp                        # S16 is also defined in dialogs/selector/SelectorMouse.cpp
  dialogs/selector/SelectorViews.cpp                      # Clamp16 is also defined in dialogs/selector/SelectorSidebar.cpp
  engine/codecs/Codecs.cpp                                # new beside the ordinary batches: their files keep their batches
  engine/codecs/LZW.cpp                                   # new beside the ordinary batches: their files keep their batches
  engine/audio/DecodageMpegFlux.cpp                       # new beside the ordinary batches: their files keep their batches
  engine/files/FichierSonInstrument.cpp                   # new beside the ordinary batches: their files keep their batches
  engine/samples/CodagesEchantillons.cpp                  # new beside the ordinary batches: their files keep their batches
  engine/devices/CapturePcm.cpp                           # new beside the ordinary batches: their files keep their batches
  engine/devices/EntreeAudio.cpp                          # new beside the ordinary batches: their files keep their batches
  formats/export/PictureSVG.cpp                           # new beside the ordinary batches: their files keep their batches
  engine/dialogs/editing/DialoguePisteAudio.cpp           # new beside the ordinary batches: their files keep their batches
  engine/dialogs/common/DialogueVelocite.cpp       # new beside the ordinary batches: their files keep their batches
  engine/dialogs/common/FichierOgg.cpp             # new beside the ordinary batches: their files keep their batches
  engine/devices/EntreeNumerique.cpp                      # new beside the ordinary batches: their files keep their batches
  engine/playback/EnregistrementMidi.cpp                  # new beside the ordinary batches: their files keep their batches
  app/shell/DialogueEntreeNumerique.cpp                   # new beside the ordinary batches: their files keep their batches
  engine/CablageMoteur.cpp                                # its headers bring kTicksNoire beside the one of engine/chords/Dynamiques.cpp
  engine/dialogs/common/EnregistrementSample.cpp   # gEtat is also defined in engine/dialoghelpers/DoubleProgression.cpp
  engine/dialogs/instruments/DialogueInstrument.cpp        # gEtat is also defined in engine/dialoghelpers/DoubleProgression.cpp
  engine/dialoghelpers/Onglets.cpp                        # Sauvegarde is also defined in engine/dialogs/common/LiaisonsObjets.cpp
  engine/dialoghelpers/Progression.cpp                    # gEtat is also defined in engine/dialoghelpers/DoubleProgression.cpp
  engine/dialoghelpers/ResolutionEcran.cpp                # kItemOK is also defined in engine/dialoghelpers/DialoguesRegle.cpp
  engine/dialoghelpers/ServicesDialogues.cpp              # gEtat is also defined in engine/dialoghelpers/DoubleProgression.cpp
  engine/drawing/ClavierVirtuel.cpp                       # DessinePageImpression is ambiguous with the one of engine/drawing/Apercus.cpp
  engine/dialogs/drawing/EditeurJeu.cpp                           # DessinePageImpression is ambiguous with the one of engine/drawing/Apercus.cpp
  engine/drawing/FichiersDonnees.cpp                      # kDefauts is also defined in engine/dialogs/drawing/EditeurJeu.cpp
  engine/drawing/FichiersImages.cpp                       # kDefauts is also defined in engine/dialogs/drawing/EditeurJeu.cpp
  engine/files/ImportInstruments.cpp                      # kDefauts is also defined in engine/dialogs/drawing/EditeurJeu.cpp
  engine/tools/page/InteractionApercu.cpp                    # kDefauts is also defined in engine/dialogs/drawing/EditeurJeu.cpp
  engine/tools/fit/DialogueQuantification.cpp             # kDefauts is also defined in engine/tools/OutilsSouris.cpp
  engine/drawing/JeuPictures.cpp                          # gJeu is also defined in engine/dialogs/drawing/EditeurJeu.cpp
  engine/dialogs/drawing/NombrePages.cpp                          # kDefauts is also defined in engine/dialogs/drawing/EditeurJeu.cpp
  engine/drawing/ObjetGraphique.cpp                       # SelectionPlage is ambiguous with the one of another file of its batch
  engine/drawing/PaletteMicroIcones.cpp                   # C16 would overload the one of engine/drawing/NombresTuplets.cpp
  engine/drawing/PoliceMusicale.cpp                       # PoliceMusicaleA is ambiguous with the one of engine/drawing/Nuances.cpp
  engine/drawing/Potards.cpp                              # Largeur is also defined in engine/drawing/Offscreens.cpp
  engine/drawing/Rotatifs.cpp                             # Action is also defined in engine/drawing/Potards.cpp
  engine/editing/BarreNavigation.cpp                      # Score is also defined in engine/drawing/SignesGroupes.cpp
  engine/editing/ClicsGroupes.cpp                         # kNoir is also defined in engine/drawing/SignesGroupes.cpp
  engine/dialogs/editing/CouchesVelocite.cpp                      # kNoir is also defined in engine/drawing/SignesGroupes.cpp
  engine/editing/DeplacementActionsMesure.cpp             # S16 is also defined in engine/editing/Defilement.cpp
  engine/editing/DessinActionsMesure.cpp                  # Liste is also defined in engine/editing/DeplacementActionsMesure.cpp
  engine/dialogs/editing/DialogueTablature.cpp                    # kItemOK is also defined in engine/dialogs/editing/CouchesVelocite.cpp
  engine/dialogs/editing/EditeurGrilleAccords.cpp                 # kItemOK is also defined in engine/dialogs/editing/CouchesVelocite.cpp
  engine/dialogs/editing/EditeurIcones.cpp                        # kItemOK is also defined in engine/dialogs/editing/CouchesVelocite.cpp
  engine/editing/EntetesPages.cpp                         # kItemOK is also defined in engine/dialogs/editing/CouchesVelocite.cpp
  engine/editing/EnveloppesNuances.cpp                    # Sature is also defined in engine/editing/CourbesSynthe.cpp
  engine/editing/FichiersASupprimer.cpp                   # kListe is also defined in engine/dialogs/editing/DialogueActionsMesure.cpp
  engine/editing/LignesParoles.cpp                        # Remplit would overload the one of engine/dialogs/editing/FiltrageVelocite.cpp
  engine/dialogs/editing/LignesPortee.cpp                         # kItemOK is also defined in engine/dialogs/editing/FiltrageVelocite.cpp
  engine/dialogs/editing/MarqueTempo.cpp                          # kItemOK is also defined in engine/dialogs/editing/FiltrageVelocite.cpp
  engine/editing/NumerosMesures.cpp                       # kItemOK is also defined in engine/dialogs/editing/FiltrageVelocite.cpp
  engine/editing/PistesPianoRoll.cpp                      # kItemOK is also defined in engine/dialogs/editing/FiltrageVelocite.cpp
  engine/editing/PressePapiersMesures.cpp                 # Table is also defined in engine/editing/Metrique.cpp
  engine/dialogs/editing/ProprietesPortee.cpp                     # kItemOK is also defined in engine/editing/PistesPianoRoll.cpp
  engine/dialogs/editing/ReglagesPlages.cpp                       # kItemOK is also defined in engine/editing/PistesPianoRoll.cpp
  engine/editing/SaisieLigne.cpp                          # Unites would overload the one of engine/editing/PlacementActionsMesure.cpp
  engine/dialogs/editing/SortiesPortees.cpp                       # kItemInstrument is also defined in engine/dialogs/editing/ProprietesPortee.cpp
  engine/editing/TextesActionsMesure.cpp                  # kPasses is also defined in engine/files/Reprises.cpp
  engine/pitch/DialogueChoixAccord.cpp            # kItemOK is also defined in engine/editing/ValeursSelection.cpp
  engine/dialogs/editing/DialogueModification.cpp         # Ligne is hidden by a name of another file of its batch
  engine/files/DocumentFichier.cpp                        # Octet is ambiguous with the one of engine/stream/EnregistrementsCommuns.h
  engine/files/EvenementsFichier.cpp                      # Octet is ambiguous with the one of engine/stream/ChampsFlux.cpp
  engine/files/FenetresAutoload.cpp                       # kDefauts is also defined in engine/files/ExportWeb.cpp
  engine/paths/FichiersCfg.cpp                            # Reste is also defined in engine/files/ArchivePartitions.cpp
  engine/files/GraphicSetupFichier.cpp                    # Lecteur is also defined in engine/files/FenetresAutoload.cpp
  engine/files/GroupesFichier.cpp                         # Octet of another file of its batch takes its calls
  engine/files/InstrumentFichier.cpp                      # kLecteur is also defined in engine/files/GroupesFichier.cpp
  engine/files/MarquesFichier.cpp                         # Octet of another file of its batch takes its calls
  engine/files/MotifsFichier.cpp                          # kLecteur is also defined in engine/files/GroupesFichier.cpp
  engine/files/PartitionFichier.cpp                       # kLecteur is also defined in engine/files/ObjetsGraphiquesPage.cpp
  engine/files/PorteeFichier.cpp                          # kLecteur is also defined in engine/files/ObjetsGraphiquesPage.cpp
  engine/files/ProtectionDocument.cpp                     # Rappels is ambiguous with the one of engine/hooks/RappelsFichiers.h
  engine/hooks/RappelsFichiers.cpp                        # gRappels is also defined in engine/files/ProtectionDocument.cpp
  engine/files/ReglagesGraveurCfg.cpp                     # Pose would overload the one of engine/files/PackLZH.cpp
  engine/prefs/ReglagesMarquesUtilisateur.cpp             # RappelsProtection is also defined in another file of its batch
  engine/files/ReglagesQuantificationCfg.cpp              # kCles is also defined in engine/files/ReglagesGraveurCfg.cpp
  engine/files/Sauvegarde.cpp                             # kDefauts is also defined in engine/files/ProtectionDocument.cpp
  engine/files/TablatureFichier.cpp                       # Octet of another file of its batch takes its calls
  engine/files/VuesFichier.cpp                            # kLecteur is also defined in engine/files/ObjetsGraphiquesPage.cpp
  engine/hooks/DialogHooks.cpp                            # kDefauts is also defined in engine/files/ExportWeb.cpp
  engine/hooks/EngineHooks.cpp                            # kDefauts is also defined in engine/hooks/DialogHooks.cpp
  engine/hooks/ServicesDocuments.cpp                      # kDefauts is also defined in engine/hooks/DialogHooks.cpp
  engine/language/Langue.cpp                              # kDefauts is also defined in engine/hooks/DialogHooks.cpp
  engine/layout/AjustementPages.cpp                       # kDefauts is also defined in engine/hooks/DialogHooks.cpp
  engine/layout/CoordonneesFenetre.cpp                    # Arrondi is also defined in another file of its batch
  engine/layout/CurseurLecture.cpp                        # Score is also defined in engine/layout/CoordonneesFenetre.cpp
  engine/layout/DessinPages.cpp                           # kDefauts is also defined in engine/layout/CurseurLecture.cpp
  engine/layout/EchellesPages.cpp                         # gEtat is also defined in engine/layout/CurseurLecture.cpp
  engine/layout/GeometrieMesures.cpp                      # kBitsTemps is also defined in engine/layout/BarGeometry.cpp
  engine/layout/Graveur.cpp                               # NbPortees is also defined in engine/layout/CoordonneesFenetre.cpp
  engine/layout/GraveurTemps.cpp                          # Arrondi is also defined in another file of its batch
  engine/layout/GroupesPortees.cpp                        # NbPortees is also defined in another file of its batch
  engine/layout/Impression.cpp                            # Tronque16 is also defined in engine/layout/ApercuPage.cpp
  engine/layout/MetriquesPages.cpp                        # Principal is also defined in engine/layout/BandesPage.cpp
  engine/layout/MetriquesVue.cpp                          # C16 is also defined in engine/layout/BandesPage.cpp
  engine/layout/MetriquesLocalesPage.cpp                  # new file kept out so the batches stay as they were
  engine/layout/Miroir.cpp                                # kDefauts is also defined in engine/layout/Impression.cpp
  engine/layout/MiseEnPage.cpp                            # a type name of another file of its batch hides one of its own
  engine/layout/ModesVue.cpp                              # kDefauts is also defined in engine/layout/Impression.cpp
  engine/layout/RecherchesPages.cpp                       # C16 is also defined in engine/layout/MiseEnPage.cpp
  engine/layout/RegleMesures.cpp                          # kDefauts is also defined in engine/layout/Impression.cpp
  engine/layout/VuePage.cpp                               # Zoom is also defined in engine/layout/MetriquesPages.cpp
  engine/layout/Vues.cpp                                  # kDefauts is also defined in engine/layout/Impression.cpp
  engine/links/BandesPlages.cpp                           # H is also defined in engine/layout/BandesPage.cpp
  engine/links/DessinLiaisons.cpp                         # Ligne is also defined in engine/links/BandesPlages.cpp
  engine/links/EditionLiaisons.cpp                        # Court is also defined in engine/links/DessinLiaisons.cpp
  engine/links/LiensLigatures.cpp                         # NbEvts is also defined in engine/links/FusionNotes.cpp
  engine/tools/page/ObjetsPages.cpp                       # ScoreDe is also defined in engine/links/BandesPlages.cpp
  engine/links/OstLiaison.cpp                             # NbEvts is also defined in engine/links/FusionNotes.cpp
  engine/links/OstLiaisonCoule.cpp                        # NbEvts is also defined in engine/links/FusionNotes.cpp
  engine/links/OstLois.cpp                                # ScoreDe is also defined in engine/links/EditionLiaisons.cpp
  engine/links/Plages.cpp                                 # Entete is also defined in engine/links/BandesPlages.cpp
  engine/dialogs/patterns/DialogueAccompagnement.cpp  # gRappels is also defined in engine/prefs/FormatDate.cpp
  engine/dialogs/symbol/OngletsAppogiatures.cpp             # kListe is also defined in engine/dialogs/symbol/OngletMarques.cpp
  engine/dialogs/symbol/OngletsGeneraux.cpp                 # kHauteur is also defined in engine/dialogs/symbol/OngletsAppogiatures.cpp
  engine/dialogs/symbol/ReglagesSymbole.cpp                 # kDialogue is also defined in engine/dialogs/patterns/DialogueAccompagnement.cpp
  engine/score/Armure.cpp                                 # DecalageAlteration is also defined in another file of its batch
  engine/score/ChangementsReglages.cpp                    # Entrees is also defined in engine/score/Armure.cpp
  engine/score/Clef.cpp                                   # kDemiTons is also defined in engine/score/Armure.cpp
  engine/score/Evenements.cpp                             # Sature is ambiguous with the one of engine/score/AccesEvenements.h
  engine/score/Ornements.cpp                              # NbEvts is also defined in engine/score/ObjetsPortee.cpp
  engine/score/TempsEvenements.cpp                        # Evts is ambiguous with the one of engine/score/SlotsObjets.cpp
  engine/score/TimeModel.cpp                              # Entree would overload the one of engine/score/ReglagesMesures.cpp
  engine/measures/AjusteMesures.cpp                      # Evts is ambiguous with the one of engine/score/SlotsObjets.cpp
  engine/selection/CommandesSelection.cpp                 # Evts is ambiguous with the one of engine/score/AccesEvenements.h
  engine/selection/EditionRepetitions.cpp                 # Evts is ambiguous with the one of engine/score/SlotsObjets.cpp
  engine/selection/PressePapiersSelection.cpp             # Evts is ambiguous with the one of engine/score/SlotsObjets.cpp
  engine/selection/RappelsSelection.cpp                   # Evts is ambiguous with the one of engine/score/SlotsObjets.cpp
  engine/selection/SelectionPlages.cpp                    # MasqueSymboles is also defined in engine/selection/PressePapiersSelection.cpp
  engine/selection/SelectionSymboles.cpp                  # kSignatureNotes is also defined in engine/selection/PressePapiersSelection.cpp
  engine/selection/TextesPressePapiers.cpp                # kEntete is also defined in engine/selection/ScrapSon.cpp
  engine/stafftypes/Batterie.cpp                          # Evts is ambiguous with the one of another file of its batch
  engine/stafftypes/DecalageX.cpp                         # Evts is ambiguous with the one of engine/stafftypes/Batterie.cpp
  engine/stafftypes/DessinPortees.cpp                     # kDefauts is also defined in engine/stafftypes/Batterie.cpp
  engine/stafftypes/EditionGregorienne.cpp                # Evts is also defined in engine/stafftypes/Batterie.cpp
  engine/stafftypes/EntetesPortees.cpp                    # NbPortees is also defined in engine/selection/Selection.cpp
  engine/stafftypes/HampesCrochets.cpp                    # Evenements is also defined in another file of its batch
  engine/stafftypes/LigaturesDessin.cpp                   # DansNolet would overload the one of engine/stafftypes/HampesCrochets.cpp
  engine/stafftypes/NomPortee.cpp                         # S16 is also defined in engine/stafftypes/BandesPortees.cpp
  engine/stafftypes/PianoRollPortee.cpp                   # kDefauts is also defined in engine/stafftypes/Ligatures.cpp
  engine/stafftypes/PlainChant.cpp                        # Valide is also defined in engine/stafftypes/PianoRollPortee.cpp
  engine/stafftypes/PorteeStandard.cpp                    # kDiatonique is also defined in engine/stafftypes/PlainChant.cpp
  engine/stafftypes/PorteesParticulieres.cpp              # kDefauts is also defined in engine/stafftypes/Ligatures.cpp
  engine/stafftypes/RythmesEnLigne.cpp                    # kNoletSansLigature is also defined in engine/stafftypes/Ligatures.cpp
  engine/stafftypes/SilencesMultiMesures.cpp              # S16 would overload the one of engine/stafftypes/NomPortee.cpp
  engine/stafftypes/SymbolesPortee.cpp                    # kDefauts is also defined in engine/stafftypes/Ligatures.cpp
  engine/stafftypes/TempoPortee.cpp                       # Evenements is also defined in another file of its batch
  engine/text/OperationsTexteStyle.cpp                    # CopieTexte is also defined in another file of its batch
  engine/text/OutilTexte.cpp                              # ScoreDe is also defined in engine/text/DessinTextes.cpp
  engine/stafftypes/AmbitusPianoRoll.cpp                       # Score is also defined in engine/text/MarquesTexte.cpp
  engine/links/Hampes.cpp                                 # Nb is ambiguous with the one of another file of its batch
  engine/layout/ItemsMesure.cpp                            # Ev is ambiguous with the one of another file of its batch
  engine/tools/NomsLois.cpp                               # Evts is ambiguous with the one of another file of its batch
  engine/editing/NotesPianoRoll.cpp                         # Nb is ambiguous with the one of engine/links/Hampes.cpp
  engine/drawing/PorteesAuPoint.cpp                         # Nb would overload the one of engine/links/Hampes.cpp
  engine/text/RythmesTexte.cpp                           # Court is also defined in another file of its batch
  engine/tools/SymbolesAuPoint.cpp                        # PositionPartie is also defined in engine/links/Hampes.cpp
  engine/click/AideCible.cpp                        # NomPortee is also defined in engine/editing/EditionParoles.cpp
  engine/click/CibleClic.cpp                        # EstPianoRoll is also defined in engine/editing/NotesPianoRoll.cpp
  engine/click/GestesPartition.cpp                  # kDefauts is also defined in engine/tools/OutilsSouris.cpp
  engine/tools/fit/DialogueQuantification.cpp             # kDefauts is also defined in engine/tools/OutilsSouris.cpp
  engine/dialogs/tools/DialogueVoixChant.cpp              # kDefauts is also defined in engine/click/GestesPartition.cpp
  engine/dialogs/tools/DialogueVues.cpp                   # kOK is also defined in engine/dialogs/tools/DialogueVoixChant.cpp
  engine/dialogs/tools/ListeObjets.cpp                    # kOK is also defined in engine/dialogs/tools/DialogueVoixChant.cpp
  engine/tools/fit/AjustementContenu.cpp                  # Etendue is hidden by a name of another file of its batch
  engine/tools/fit/FinitionMidi.cpp                       # Portee would overload the one of engine/dialogs/tools/ListeObjets.cpp
  engine/tools/interpretation/Interpretation.cpp          # kNoire is also defined in engine/text/RythmesTexte.cpp
  engine/lyrics/SyllabesPortee.cpp                  # kPassesMax is also defined in engine/dialogs/tools/ListeObjets.cpp
  engine/tools/page/DialogueMiseEnPage.cpp                # kOK is also defined in engine/dialogs/tools/DialogueVoixChant.cpp
  engine/tools/page/EspacementPortees.cpp                 # kLibelleAnnulation is also defined in engine/dialogs/tools/DialogueVues.cpp
  engine/tools/page/MarquesPage.cpp                       # C16 is also defined in engine/tools/EtiquettesMesures.cpp
  engine/utils/MetriquesLocales.cpp                       # kept out so the ordinary batches do not shift
  engine/utils/RectanglesLongs.cpp                        # Borne16 is also defined in engine/tools/page/ClicsElementsPage.cpp
  engine/tools/page/PoigneesPage.cpp                      # C16 is also defined in engine/tools/page/MarquesPage.cpp
  engine/tools/pianoroll/DessinPianoRoll.cpp              # C16 is also defined in engine/tools/page/MarquesPage.cpp
  engine/tools/settings/EditionNolets.cpp                 # a type name of another file of its batch hides one of its own
  engine/tools/settings/GroupesNolets.cpp                 # Dedans is also defined in engine/tools/settings/EditionNolets.cpp
  engine/tools/settings/MarquesReglages.cpp               # Pres would overload the one of engine/tools/page/PoigneesPage.cpp
  engine/tools/settings/OutilsReglages.cpp                # gEtat is also defined in engine/tools/settings/MarquesReglages.cpp
  engine/tools/settings/ReglagesSelection.cpp             # PorteeNumero is also defined in engine/tools/settings/OutilsReglages.cpp
  online/web/RequeteWeb.cpp                               # an overload of another file of its batch makes its calls ambiguous
  toolkit/carbon/IxelAppWindowCalls.cpp                   # S16 is also defined in toolkit/carbon/IxelAppAccessors.cpp
  toolkit/controls/IxelControls.cpp                       # Rec is also defined in toolkit/controls/IxelControlDefs.cpp
  toolkit/controls/IxelIconResources.cpp                  # Rec would overload the one of toolkit/controls/IxelControlDefs.cpp
  toolkit/dialogs/IxelDialogs.cpp                         # Be16 is also defined in another file of its batch
  toolkit/digest/Xxh64.cpp                                # WriteForm would overload the one of toolkit/digest/Md5.cpp
  toolkit/drawing/IxelBitmapFonts.cpp                     # gSource is also defined in toolkit/dialogs/IxelModalDialogs.cpp
  toolkit/drawing/IxelCopyBits.cpp                        # Clamp16 is also defined in another file of its batch
  toolkit/drawing/IxelCopyBuffer.cpp                      # gCache is also defined in toolkit/drawing/IxelBitmapFonts.cpp
  toolkit/drawing/IxelFloatPictures.cpp                   # Reader is also defined in toolkit/drawing/IxelCopyBuffer.cpp
  toolkit/drawing/IxelFloatShapes.cpp                     # ToCoord is also defined in toolkit/drawing/IxelFloatPen.cpp
  toolkit/drawing/IxelPen.cpp                             # kBlack is also defined in toolkit/drawing/IxelDrawPicture.cpp
  toolkit/drawing/IxelPictCopies.cpp                      # PutLE16 is also defined in toolkit/drawing/IxelPenText.cpp
  toolkit/drawing/IxelPictures.cpp                        # PutLE16 is also defined in toolkit/drawing/IxelPenText.cpp
  toolkit/drawing/IxelPixPat.cpp                          # BE16 is also defined in another file of its batch
  toolkit/drawing/IxelPortPixels.cpp                      # Hi would overload the one of toolkit/drawing/IxelPalette.cpp
  toolkit/drawing/IxelRaster.cpp                          # SetPenLoc is also defined in toolkit/drawing/IxelPen.cpp
  toolkit/encodings/IxelEncodings.cpp                     # DecodeByte would overload the one of toolkit/encodings/CodePages.cpp
  toolkit/events/IxelEvents.cpp                           # gPool is also defined in toolkit/encodings/IxelEncodings.cpp
  toolkit/folders/IxelFolders.cpp                         # gPool is also defined in toolkit/encodings/IxelEncodings.cpp
  toolkit/images/IxelStbDecode.cpp                        # compiled without the undefined-behaviour checks
  toolkit/menus/IxelMenus.cpp                             # IsSubmenuItem is also defined in toolkit/menus/IxelMenuTracking.cpp
  toolkit/posix/IxelCrashHandler.cpp                      # gReport is also defined in toolkit/platform/IxelPlatformMemory.cpp
  toolkit/posix/IxelPrinting.cpp                          # CopyText is also defined in toolkit/posix/IxelCrashHandler.cpp
  toolkit/prefs/IxelPrefs.cpp                             # gPrefs is also defined in toolkit/prefs/IxelPrefCollection.cpp
  toolkit/render/IxelComposite.cpp                        # Open is also defined in toolkit/render/IxelColorAdjust.cpp
  toolkit/render/IxelOffscreenEffects.cpp                 # Open is also defined in toolkit/render/IxelColorAdjust.cpp
  toolkit/render/IxelOffscreenResize.cpp                  # Open is also defined in toolkit/render/IxelColorAdjust.cpp
  toolkit/render/IxelOffscreenTransform.cpp               # Open is also defined in toolkit/render/IxelColorAdjust.cpp
  toolkit/text/IxelTextEdit.cpp                           # kRecordTag is also defined in toolkit/text/IxelTEStyle.cpp
  toolkit/themes/IxelThemeBrushes.cpp                     # kWhite is also defined in toolkit/text/IxelTextEdit.cpp
  toolkit/themes/IxelThemeFrames.cpp                      # Grey would overload the one of toolkit/themes/IxelMacLook.cpp
  toolkit/themes/IxelThemeSlices.cpp                      # Empty is ambiguous with the one of another file of its batch
  toolkit/themes/IxelThemeWindows.cpp                     # TitleCall is also defined in toolkit/themes/IxelThemeMenus.cpp
  toolkit/windows/IxelWindows.cpp                         # CallDef is also defined in toolkit/windows/IxelWindowTracking.cpp
  toolkit/x11/IxelErrorBox.cpp                            # gDisplay is also defined in toolkit/x11/IxelDisplayWindow.cpp
  toolkit/x11/IxelFontBackend.cpp                         # Contains would overload the one of toolkit/x11/IxelErrorBox.cpp
  toolkit/x11/IxelFreeTypeText.cpp                        # kBold is also defined in toolkit/windows/IxelEmbedded.cpp
  toolkit/x11/IxelRefresh.cpp                             # Contains would overload the one of toolkit/x11/IxelFontBackend.cpp
  toolkit/x11/IxelWindowGeometry.cpp                      # Clamp16 is also defined in another file of its batch
  engine/dialogs/common/EditionNavigateur.cpp               # kept out so the ordinary batches do not shift
  engine/dialogs/common/IndexNavigateur.cpp                 # kept out so the ordinary batches do not shift
  engine/dialogs/common/ListeNavigateur.cpp                 # kept out so the ordinary batches do not shift
  engine/dialogs/common/NavigateurFichiers.cpp              # kept out so the ordinary batches do not shift
)
