#pragma once

#include <QString>
#include <QVariant>

class DatabaseAzienda;

// The quick master writers of the imports: each adds the record of a code, or updates the
// record already stored under it, with the given values, stamped with the caller's window
// handle. Values are bound, so any text (apostrophes included) is stored as typed; each write
// is one transaction. False when the database refused the write (the error stays in the
// database's ultimoErrore()) and nothing is written.
[[nodiscard]] bool ScriviPagamento(DatabaseAzienda &db, const QString &codice, const QString &descrizione, qint32 hWnd);
[[nodiscard]] bool ScriviListino(DatabaseAzienda &db, const QString &numero, const QString &descrizione, qint32 hWnd);
// The code is written only on an insert; "Flag valuta EMU" and "Data cambio" are kept.
[[nodiscard]] bool ScriviValuta(DatabaseAzienda &db,
                                const QString &codice,
                                const QString &descrizione,
                                const QString &simbolo,
                                int decimali,
                                double cambio,
                                qint32 hWnd);

struct DatiArticoloRapido
{
    QString codice;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    QString codiceIva; // comes back in its three-digit form
    QString contropartitaCosto;
    QString contropartitaRicavo;
    QString suInventario;     // "1" / "0"
    QString suSchedeArticoli; // "1" / "0"
    double costoStandard = 0;
    QString fornitore1;
    QString ragioneSocialeFornitore1;
    QString codiceArticoloFornitore1;
    QVariant dataUltimoAcquisto1; // stored as Null when it is not a date
    double importoUltimoAcquisto1 = 0;
};
// VAT description and rate are taken from the VAT code.
[[nodiscard]] bool ScriviDatiArticolo(DatabaseAzienda &db, DatiArticoloRapido &dati, qint32 hWnd);

// Makes sure the item of the special row code "-M", "-D" or "-F" exists.
[[nodiscard]] bool CreaArticoloSpecialeSeMancante(DatabaseAzienda &db, const QString &codice);
