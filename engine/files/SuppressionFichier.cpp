/*
 * Asks for a path in the file selector, then for a confirmation that shows this path, and deletes
 * the file only after both; a cancelled selector or a reply without a path ends the command.
 */
#include "engine/files/SuppressionFichier.h"

#include <cstdio>
#include <string>

#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "toolkit/files/IxelFileReply.h"
#include "toolkit/files/IxelFiles.h"

void SupprimeFichierChoisi() {
  StandardFileReply reply{};
  char invite[768];
  std::snprintf(invite, sizeof invite, "%s", GetChaineMessage(351));
  std::string texte = std::string(invite) + "|" + GetChaineMessage(352);
  if (!StandardPutFileDialog(Point{-1, -1}, texte.c_str(), &reply, 1, nullptr, nullptr)) return;
  char chemin[kIxelPathBufferSize];
  if (!CheminReponse(reply, chemin, sizeof chemin)) return;
  // The path takes the place of the message's "%s"; the message is never a format.
  std::string question = GetChaineMessage(10);
  // A message without the marker still shows the path, added after a space.
  size_t at = question.find("%s");
  if (at != std::string::npos)
    question.replace(at, 2, chemin);
  else
    question += std::string(" ") + chemin;
  if (Rappels().confirmeTexte(question.c_str())) DeleteFileByPath(chemin);
}
