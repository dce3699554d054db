#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class DatabaseAzienda;

// The upsert by key of the quick master writers: the row whose key columns equal the values
// (exactly as passed) is updated, or a row is added; the columns are assigned in the given
// order and the row is stamped with the window handle and the workstation. Values are bound
// (an apostrophe is stored as typed) and converted to each column's declared type; the write
// runs in a transaction of its own, or joins the caller's.
class ScritturaChiave
{
public:
    struct Campo
    {
        QString colonna;
        QVariant valore;
        bool soloInserimento = false; // assigned only when the row is added
    };

    [[nodiscard]] static bool scrivi(DatabaseAzienda &db,
                                     const QString &tabella,
                                     const QStringList &colonneChiave,
                                     const QVariantList &chiave,
                                     const QList<Campo> &campi,
                                     qint32 hWnd);

    // A value made fit for a column of the given table (numbers from text, dates, flags).
    static QVariant perColonna(const QString &tabella, const QString &colonna, const QVariant &v);
};
