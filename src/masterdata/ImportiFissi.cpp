/*
 * Reads and writes the single row of fixed amounts: a scale of limits with their amounts, followed
 * by stamp duty and minimum values. colonne fixes the column order, and both valori and the
 * reading in carica follow it by position. Loading stamps the row with the caller's token, and
 * saving goes through ScritturaMarcata with the same kind of token.
 */
#include "masterdata/ImportiFissi.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaMarcata.h"

namespace {

// A column added here must be added at the same place in valori and in carica, or values land in
// the wrong fields. Column names count from 1 and the arrays from 0: "Fino a 1" is finoA[0].
QStringList colonne()
{
    QStringList c;
    for (int i = 1; i <= ImportiFissi::Scaglioni; ++i)
        c << QStringLiteral("Fino a %1").arg(i) << QStringLiteral("Importo %1").arg(i);
    c << QStringLiteral("Bollo tratta italiana") << QStringLiteral("Bollo tratta estera")
      << QStringLiteral("Arrotondamento bollo tratta") << QStringLiteral("Valore minimo bollo tratta")
      << QStringLiteral("Bollo fattura esente") << QStringLiteral("Importo minimo fattura");
    return c;
}

QVariantList valori(const ImportiFissi::Dati &d)
{
    QVariantList v;
    for (int i = 0; i < ImportiFissi::Scaglioni; ++i)
        v << QVariant::fromValue(d.finoA[i]) << QVariant::fromValue(d.importo[i]);
    v << d.bolloTrattaItaliana << d.bolloTrattaEstera << QVariant::fromValue(d.arrotondamentoTratta)
      << QVariant::fromValue(d.minimoTratta) << QVariant::fromValue(d.bolloFatturaEsente)
      << QVariant::fromValue(d.importoMinimoFattura);
    return v;
}

} // namespace

ImportiFissi::ImportiFissi(DatabaseAzienda &db)
    : m_db(db)
{}

// The first step without a limit ends the scale. With limits 100, none, 500 the second step loses
// its amount and the third loses both limit and amount, so no step remains after a gap.
void ImportiFissi::chiudiScala(Dati &d)
{
    bool chiusa = false;
    for (int i = 0; i < Scaglioni; ++i) {
        if (chiusa) {
            d.finoA[i] = Valuta();
            d.importo[i] = Valuta();
        } else if (d.finoA[i] == Valuta()) {
            d.importo[i] = Valuta();
            chiusa = true;
        }
    }
}

// An empty result has two meanings: with m_errore set the load failed, without it the table has no
// row.
std::optional<ImportiFissi::Dati> ImportiFissi::carica(qint32 token)
{
    m_errore = false;
    // Stamp and read share one transaction, so the values belong to the row as it was stamped. The
    // early returns leave before the commit.
    TransazioneAzienda tr(m_db);
    // One row: the stamp goes on it, whatever key the table lacks.
    if (!tr.valida() || !MarcaRecord(m_db, ChiaveRecord{QStringLiteral("Importi Fissi"), {}, {}}, token)) {
        m_errore = true;
        return std::nullopt;
    }
    // The names contain spaces, so each passes through the dialect's identifier form before
    // entering the SELECT.
    QStringList ids;
    for (const QString &c : colonne())
        ids << m_db.dialetto().id(c);
    Query r(m_db);
    if (!r.esegui(QStringLiteral("SELECT %1 FROM \"Importi Fissi\"").arg(ids.join(QStringLiteral(", "))), {})) {
        m_errore = true;
        return std::nullopt;
    }
    std::optional<Dati> d;
    if (r.next()) {
        d.emplace();
        // Runs through the columns in the order of colonne, two for each step and then the six
        // single values.
        int k = 0;
        for (int i = 0; i < Scaglioni; ++i) {
            d->finoA[i] = Valuta::daDb(r.valore(k++));
            d->importo[i] = Valuta::daDb(r.valore(k++));
        }
        d->bolloTrattaItaliana = r.valore(k++).toDouble();
        d->bolloTrattaEstera = r.valore(k++).toDouble();
        d->arrotondamentoTratta = Valuta::daDb(r.valore(k++));
        d->minimoTratta = Valuta::daDb(r.valore(k++));
        d->bolloFatturaEsente = Valuta::daDb(r.valore(k++));
        d->importoMinimoFattura = Valuta::daDb(r.valore(k++));
    }
    // Ends the read so that its cursor is not still open when the transaction commits.
    r.qt().finish();
    if (!tr.commit()) {
        m_errore = true;
        return std::nullopt;
    }
    return d;
}

// Takes the data by value: chiudiScala trims this copy, and the caller's own data keep what was
// typed after a gap.
ImportiFissi::Esito ImportiFissi::salva(Dati dati, qint32 token)
{
    chiudiScala(dati);
    QList<ScritturaMarcata::Campo> campi;
    const QStringList nomi = colonne();
    const QVariantList v = valori(dati);
    for (int i = 0; i < nomi.size(); ++i)
        campi << ScritturaMarcata::Campo{nomi.at(i), v.at(i)};
    ScritturaMarcata scrittura(m_db, token);
    // The key lists are empty because the table holds one row, as with the stamp in carica.
    switch (scrittura.riga(QStringLiteral("Importi Fissi"), {}, {}, campi).salva()) {
    case ScritturaMarcata::Esito::Salvato:
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    // A value the database refused is reported with the full error; other failures show just the
    // error number, after the wait cursor is taken off.
    if (m_db.ultimoErrore().valoreRifiutato()) {
        erroreNonGestito(m_db.ultimoErrore(), titoloErrori);
        return Esito::Errore;
    }
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(QStringLiteral("Errore non gestito, Codice: ") + QString::number(m_db.ultimoErrore().numero),
                 titoloErrori);
    return Esito::Errore;
}
