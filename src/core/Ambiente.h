#pragma once

#include <QString>

// Where the program's folders are on this machine.
namespace Ambiente {

// The writable program folder P (AZIATTI.INI, D_AZI/, ARCHIVI/, Corvella.ini, ...):
// $CORVELLA_HOME when set, else $XDG_DATA_HOME/corvella (~/.local/share/corvella).
QString cartellaProgramma();
// Read-only resources shipped beside the executable (template database, sample company,
// pictures): $CORVELLA_RISORSE, else <bin>/../share/corvella, else the build tree's.
QString cartellaRisorse();
// The template database Corvella.mdb among the resources.
QString percorsoTemplate();
// The working folder of one workstation, Temp/<workstation> in the program folder (created):
// workstations sharing one program folder never share a working file. The name is made a plain
// file name (anything but letters, digits, '-', '_' and '.' becomes '_').
QString cartellaTempPostazione(const QString &postazione);
// That folder for the session's workstation: where every working file of this program goes.
QString cartellaTempSessione();

} // namespace Ambiente
