#pragma once

#include "core/ScaricamentoFile.h"

#include <QString>
#include <QUrl>

// The download of the program's setup from the maker's server. Only HTTPS is used (a
// redirect to a plain address is refused too); the setup is downloaded, never started: the
// user installs it.
namespace AggiornamentoProgramma {

// "setupCorvella.exe" for an installation in a standard program folder, else
// "setupCorvellaagg.exe" (the update setup).
QString nomeFileSetup(const QString &cartellaProgramma);
// The updates folder on the maker's server: "IndirizzoAggiornamenti" of section
// "ParametriGenerali" of Corvella.ini, or the maker's own address.
QString indirizzoAggiornamenti();
// The program folder's "update" folder, created when missing, and the setup's path in it.
QString fileLocale(const QString &nomeFile);
// The address and local file of this installation's setup; the old copy is removed first, so
// a failed download leaves none behind. False with the reason when it cannot be removed.
[[nodiscard]] bool preparaDownload(QUrl *indirizzo, QString *file, QString *motivo);

} // namespace AggiornamentoProgramma
