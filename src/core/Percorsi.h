#pragma once

#include <QString>

// Paths and files. Paths use the native "/" and keep the case they were written in (Linux
// folders are case-sensitive); the names of the program's own files are found whatever their
// case (RisolviNomeFile).

// An existing file whose last component matches case-insensitively (AZIATTI.INI written as
// aziatti.ini by hand); the path itself when it exists as written or nothing matches.
QString RisolviNomeFile(const QString &percorso);

QString TogliBarraFinale(const QString &percorso);
// As TogliBarraFinale, but the root "/" keeps its slash.
QString TogliBarraFinalePercorso(const QString &percorso);
// Trimmed, without a final "/", every missing folder of it created. The case is kept.
void NormalizzaPercorso(QString &percorso);
QString EstraiNomeFile(const QString &percorso);
QString EstraiCartella(const QString &percorso);      // up to and including the last "/"
QString TogliEstensione(const QString &nome);         // before the last "." anywhere
QString TogliEstensioneFile(const QString &percorso); // before the last "." of the last component
QString GetEstensioneFile(const QString &percorso);
// Linux paths have no short form: the path as it is.
QString GetPercorsoBreve(const QString &percorso);

bool EsisteFileApribile(const QString &percorso);
bool EsisteFile(const QString &nomeOModello); // wildcards allowed in the last component
bool EsisteCartella(const QString &percorso);
bool IsAccessibleToWritePath(const QString &cartella);
bool IsPercorsoValido(const QString &cartella);
bool FileContieneTesto(const QString &percorso, const QString &testo);
bool IsFileXMLUnicode(const QString &percorso);

void CancellaFileSeEsiste(const QString &percorso);
void CancellaFile(const QString &percorso);
void CopiaFile(const QString &origine, const QString &destinazione);
void AccodaFileTesto(const QString &origine, const QString &destinazione);
bool ConvertiEncodingXMLInUtf8(const QString &percorso);
// The company's logo file, moved into the company archives folder when an older installation
// left it in the program folder; empty when there is none.
QString GetPercorsoLogo(const QString &codiceAzienda);
int VerificaVersioneMetel(const QString &file);

// Whether a file lies on a network file system (NFS, SMB/CIFS): the statfs type of its folder.
bool IsSuFileSystemDiRete(const QString &percorso);
bool IsFileSystemDiRete(qint64 tipoStatfs);

// Writes a whole file: a new file beside it, renamed over the old one in one step.
[[nodiscard]] bool ScriviFileAtomico(const QString &percorso, const QByteArray &contenuto);
// As above, the new file readable and writable by its owner only (it holds a secret).
[[nodiscard]] bool ScriviFileRiservato(const QString &percorso, const QByteArray &contenuto);
