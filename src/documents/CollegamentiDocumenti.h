#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseAzienda;
class FilaPostgres;
struct RigaDocumento;

// The links of a saved invoice, credit note or DDT to the documents it came from, in
// [Collegamenti Documenti]: commitments of its rows, DDT and invoices its reference rows name.
// Series are stored as the documents store them: trimmed, upper case, "" for none.

// The document whose links are written: its type word ("FATTURA", "DDT", ...), date, number and
// series as the form holds them.
struct DocumentoDaCollegare
{
    QString tipoDocumento;
    QDate data; // no date: nothing is deleted or added
    qint64 numero = 0;
    QString serie;
};

// Finds the keyword (without regard to case) in the text and gives the number token after it
// and the date token after "DEL "; both empty when the keyword is absent, the date empty when it
// is no date.
void EstraiRiferimentoDocumento(const QString &testo, const QString &chiave, QString &numero, QString &data);
// "123/A" gives 123 and "A"; "45" gives 45 and ""; the number is the leading whole number of its
// part (0 when there is none or it is too large for a link).
void SeparaNumeroSerie(const QString &token, qint32 &numero, QString &serie);

// Deletes the document's links. Unlike the rebuild, the setting is not read: the document's
// own deletion takes its links along whatever the setting says now.
[[nodiscard]] bool CancellaCollegamentiDocumento(DatabaseAzienda &db, const DocumentoDaCollegare &documento);
// Adds one link unless an equal one exists; false on a database error. A document without a
// date gets none.
[[nodiscard]] bool AggiungiCollegamentoDocumento(DatabaseAzienda &db,
                                                 const DocumentoDaCollegare &documento,
                                                 const QString &tipoPartenza,
                                                 int annoPartenza,
                                                 qint32 numeroPartenza,
                                                 const QString &seriePartenza);
// Replaces the document's links with those its rows imply, while "Archiviazione ottica -
// Enabled" is "1"; runs inside the caller's save transaction, whose failure it reports with
// false. With `fila` (a server), the delete and the inserts are queued there, run with it.
[[nodiscard]] bool Update_Collegamenti_Documenti(DatabaseAzienda &db,
                                                 const DocumentoDaCollegare &documento,
                                                 const QList<RigaDocumento> &righe,
                                                 FilaPostgres *fila = nullptr);
