#pragma once

#include "core/RecordCondivisi.h"
#include "core/db/ErroreDb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class DatabaseAzienda;
struct Colonna;

// The one insert-or-update by key of the program (quick master writers and data windows): the
// row whose key columns equal the values (exactly as passed) is updated, or a row is added; the
// columns are assigned in the given order and the row is stamped with the window's token and
// the workstation. Values are bound (an apostrophe is stored as typed) and converted to each
// column's declared type; the write runs in a transaction of its own, or joins the caller's.
class ScritturaChiave
{
public:
    struct Campo
    {
        QString colonna;
        QVariant valore;
        bool soloInserimento = false; // assigned only when the row is added
    };

    enum class Esito {
        Scritto,
        Variato, // the row no longer carries the stamp the caller read: nothing was written
        Errore,  // the engine refused (the error is on the database)
    };

    [[nodiscard]] static bool scrivi(DatabaseAzienda &db,
                                     const QString &tabella,
                                     const QStringList &colonneChiave,
                                     const QVariantList &chiave,
                                     const QList<Campo> &campi,
                                     qint32 hWnd);

    // The same write, made only while the row still is as `letta` saw it (absent, or carrying
    // that stamp): the check and the write are one statement inside the transaction, so a
    // writer that came in between is never overwritten unseen.
    [[nodiscard]] static Esito scriviSeInvariato(DatabaseAzienda &db,
                                                 const QString &tabella,
                                                 const QStringList &colonneChiave,
                                                 const QVariantList &chiave,
                                                 const QList<Campo> &campi,
                                                 qint32 hWnd,
                                                 const MarcaRecordLetta &letta);

    // A new row, its values checked first as verificaValore does (the error on the database)
    // and converted as perColonna does: the rows a record's save writes beside its own.
    [[nodiscard]] static bool inserisci(DatabaseAzienda &db, const QString &tabella, const QList<Campo> &campi);

    // A value made fit for a column of the given table: numbers and amounts from what a field
    // holds (empty is 0), dates from their text (empty is Null), flags, texts as they are.
    static QVariant perColonna(const QString &tabella, const QString &colonna, const QVariant &v);
    // Why a value cannot go into the column (a text longer than the declared width, an amount
    // out of range or not a number), as the message for the user; no error when it can.
    static ErroreDb verificaValore(const QString &tabella, const QString &colonna, const QVariant &v);
    // The same two for a column of the program's schema found beforehand (nullptr: none), for
    // writers that put many rows into the same columns.
    static QVariant perColonna(const ::Colonna *c, const QVariant &v);
    static ErroreDb verificaValore(const ::Colonna *c, const QVariant &v);

private:
    static Esito scriviRiga(DatabaseAzienda &db,
                            const QString &tabella,
                            const QStringList &colonneChiave,
                            const QVariantList &chiave,
                            const QList<Campo> &campi,
                            qint32 hWnd,
                            const MarcaRecordLetta *letta);
};
