#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class DocumentoVendita;
class DocumentiLetti;

// Deferred invoices from DDT: the loaders that add one DDT (rows as they are) or all the DDT of
// the workstation's work table (rows summed by item) to the invoice being built, and the work
// table's writers. The loaders never mark a DDT: they name it, and the driver marks it inside
// the invoice's save transaction.

// A source document the saved document takes: marked used when the document is saved.
struct SorgenteDocumento
{
    qint64 numero = 0;
    QString serie; // trimmed, "" for none
};

enum class EsitoCaricamentoDdt {
    Caricato,
    NonTrovato,    // no such DDT: nothing was added
    RigaRifiutata, // a row failed the document's row checks: the invoice must not be saved
    Errore,        // a database error
};

// The reference text of a DDT: "Da " + the reference name of its causal (or "D.d.T.") + " n." +
// number + "/series" + " del " + date as dd/mm/yy (a text that is no date stays as read).
// `letti`: the DDT read beforehand, whose causal serves.
QString TestoRiferimentoDdt(DatabaseAzienda &db,
                            const QString &numero,
                            const QString &serie,
                            const QString &data,
                            const DocumentiLetti *letti = nullptr);
// The text in lines of at most `larghezza` characters broken at blanks (line breaks read as
// blanks, a longer word cut).
QStringList DividiInRighe(const QString &testo, int larghezza = 30);

// The item codes the setting keeps out of deferred invoices, trimmed and in upper case.
QStringList CodiciArticoloEsclusi(DatabaseAzienda &db);

// Adds the DDT to the invoice: its header (first DDT) or its expenses and withholdings
// (later ones), the reference row unless the company turns them off, and its rows in row order
// without the excluded item codes (read from the setting unless `codici` gives them); from
// `letti` when it read the DDT. The DDT goes to `sorgenti`. The caller computes the totals once the invoice is complete.
EsitoCaricamentoDdt CaricaDaDdT(DatabaseAzienda &db,
                                DocumentoVendita &fattura,
                                bool caricaDatiTestata,
                                const QString &numero,
                                const QString &serie,
                                const QString &riferimenti,
                                QList<SorgenteDocumento> &sorgenti,
                                const QStringList *codici = nullptr,
                                const DocumentiLetti *letti = nullptr);

// The work table of summarised invoices, partitioned by workstation.
[[nodiscard]] bool AzzeraRiepilogoDDT(DatabaseAzienda &db, const QString &postazione);
// Appends the DDT's rows in movement and row order, numbering them on from `contatore`.
[[nodiscard]] bool AccodaRigheRiepilogoDDT(
    DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &postazione, qint32 &contatore);
// Builds the invoice from the workstation's rows: the first DDT's header, every DDT's expenses
// and withholdings summed with its reference row, then the item rows summed by every column
// but the quantity, in item-code order. Each DDT found goes to `sorgenti`.
EsitoCaricamentoDdt CaricaDaDdTRiepilogati(DatabaseAzienda &db,
                                           DocumentoVendita &fattura,
                                           const QString &postazione,
                                           QList<SorgenteDocumento> &sorgenti);
