#pragma once

#include <QString>
#include <QStringList>

class DatabaseAzienda;
class FilaPostgres;

// The settings stores: named settings of the company in [Riferimenti standard], the small
// key files of the program folder (convers.ini, barcode.ini, Velograf.ini) and the user's
// print settings. Nothing is cached, but for the names a batch reads beforehand.

// The short value ("" when Null); the default when no row has the trimmed name.
QString LeggiRiferimento(const QString &nome, const QString &predefinito = {});
QString LeggiRiferimento(DatabaseAzienda &db, const QString &nome, const QString &predefinito = {});
QString LeggiRiferimentoMemo(const QString &nome, const QString &predefinito);
QString LeggiRiferimentoMemo(DatabaseAzienda &db, const QString &nome, const QString &predefinito);
// While a MemoriaLetture of either kind is open on the database: the named settings read in one statement and
// answered from there by the readers above until it closes (the writers below keep them up to
// date). For settings no other workstation changes meanwhile, never a counter.
void PrecaricaRiferimenti(DatabaseAzienda &db, const QStringList &nomi);
// Adds or edits the row; the other value column keeps its content. A failure shows
// "Errore non gestito" with the error and gives false.
[[nodiscard]] bool ScriviRiferimento(const QString &nome, const QString &valore);
[[nodiscard]] bool ScriviRiferimento(DatabaseAzienda &db, const QString &nome, const QString &valore);
// The same write with no message: the caller says what a failure means (or that it means nothing).
[[nodiscard]] bool ScriviRiferimentoTacito(DatabaseAzienda &db, const QString &nome, const QString &valore);
// ScriviRiferimento()'s write on a server, queued with other statements of the transaction
// instead of a round trip of its own; once the queue ran, RiferimentoScrittoInFila() keeps the
// value as read, as ScriviRiferimento() does after its write.
void AccodaScritturaRiferimento(DatabaseAzienda &db, FilaPostgres &fila, const QString &nome, const QString &valore);
void RiferimentoScrittoInFila(DatabaseAzienda &db, const QString &nome, const QString &valore);
// The same for the long value, without a message.
[[nodiscard]] bool ScriviRiferimentoMemo(const QString &nome, const QString &valore);
[[nodiscard]] bool ScriviRiferimentoMemo(DatabaseAzienda &db, const QString &nome, const QString &valore);

// Names of per-workstation settings: the workstation id, " - ", the setting
// ("<IdPostazione> - Server SMTP").
QString NomeRiferimentoPostazione(const QString &impostazione);
// Saved grid column widths: the computer's name, "-", the grid's name, "-Colonna ", the index.
QString NomeRiferimentoColonna(const QString &griglia, int colonna);

// Key files: lines of "chiave=valore" in ANSI text. Keys match without regard to case from
// the first character of the line; the last matching line wins. A missing file reads as "".
QString GetKeyIni(const QString &percorso, QString chiave, bool silenzioso = false);
// Rewrites every matching line in place (other lines kept, in order) or appends the key;
// creates the file when missing. The file is replaced in one step: a failure leaves it whole.
[[nodiscard]] bool ScriviChiaveIni(const QString &percorso, QString chiave, const QString &valore);

// The key files of the program folder.
QString FileConvers();
QString FileBarcode();
QString FileVelograf();

// Per-user print settings (organisation and application "Corvella", group "Parametri Stampa")
// into the session; a missing or unreadable value gives its default.
void LeggiParametriStampa();
void ScriviParametriStampa(const QString &fontName, int fontSize, bool grassetto, bool corsivo, int righePagina);
