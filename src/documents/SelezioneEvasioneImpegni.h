#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;

// The engine of the commitment fulfilment selection: the commitments a search finds, the header
// values that commitments fulfilled together must share, the proposed number of the document to
// generate and the lines of the plan.

// One commitment of the list, with its fulfilment and confirmation states.
struct ImpegnoEvadibile
{
    QString codice;
    QString ragioneSociale;
    qint64 numero = 0;
    QString serie;
    QDate data;
    QString statoEvasione; // "I" not fulfilled, "P" partly
    QDate dataEvasione;    // "Data DDT", the expected fulfilment
    QString statoConferma; // "N", "P", "C"

    // The list's line of fixed columns.
    QString rigaLista() const;
    // Number, series and date read back from a line of the list, trimmed.
    static QStringList daRigaLista(const QString &riga);
};

enum class RicercaImpegni { PerCliente, PerDocControparte };

// Customer commitments of the customer (or of the counterpart document number) in number order,
// those with nothing left to fulfil left out; nullopt on a database error.
std::optional<QList<ImpegnoEvadibile>> CercaImpegniEvadibili(DatabaseAzienda &db,
                                                             RicercaImpegni ricerca,
                                                             const QString &testo);

// The 22 header and footer values fulfilled commitments must share; nullopt when the
// commitment is not there (or the read failed).
std::optional<QVariantList> DatiTestataImpegno(DatabaseAzienda &db, qint64 numero, const QString &serie);
// True when the commitment's values equal the kept ones; a commitment not found counts as
// equal.
bool ConfrontaDatiImpegno(DatabaseAzienda &db, const QVariantList &tenuti, qint64 numero, const QString &serie);

// The number proposed for the document to generate ("DDT IMPEGNO": a DDT, else an invoice).
qint64 NumeroDocumentoDaGenerare(DatabaseAzienda &db, const QString &docGe, const QString &serie);

// The plan's references word of the option chosen (0 own, 1 counterpart, 2 both).
QString ModoRiferimentiPiano(int opzione);
