#pragma once

#include <QDate>
#include <QString>

#include <optional>

class DatabaseAzienda;

// The steps every print of the document window shares: which layout a family prints with, the
// mail templates' placeholders, and the archive PDF's code and file name.

// The print kind of a document type ("STAMPA FATTURE STANDARD", "STAMPA FATTURE PARAMETRICA"
// ...); empty for a type outside the table or, after "Errore. Parametri azienda non impostati.",
// without a company row.
QString GetTipoStampaDocumento(DatabaseAzienda &db, const QString &tipoDocumento);

// The values of the placeholders "%t" type, "%n" number, "%s" series, "%d" date, "%c"
// counterpart name, "%a" company name.
struct SegnapostiEmail
{
    QString tipo, numero, serie, data, controparte, azienda;
};
// Every placeholder replaced in one pass: a value holding "%a" stays as typed.
QString SostituisciSegnapostiEmail(const QString &testo, const SegnapostiEmail &valori);

// «FV-2024--15»: the type's prefix, the year, the series and the number as typed; empty for a
// type without a prefix.
QString GetCodiceDocumentoArchivioOttico(const QString &tipoDocumento,
                                         const QDate &data,
                                         const QString &serie,
                                         const QString &numero);
// The archive PDF of a code inside `cartella`: separators in the code become "_", so the file
// always lies in the folder itself. Nullopt for an empty folder (the caller warns and skips).
std::optional<QString> NomeFileArchiviazioneOttica(const QString &cartella, const QString &codice);
