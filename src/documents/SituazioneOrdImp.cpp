/*
 * Builds the order and commitment situation of an item, customer or supplier from the warehouse
 * movements. One query picks and sorts the rows, a first loop fills them and, for an item, carries
 * the availability forward from the current stock, and a second loop adds the counterpart's
 * references and the currency symbols. The sort order is part of the calculation, because each
 * availability rests on the rows before it.
 */
#include "documents/SituazioneOrdImp.h"

#include "core/Avvisi.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/RicercheDocumenti.h"

SituazioneOrdImp::SituazioneOrdImp(DatabaseAzienda &db)
    : m_db(db)
{}

bool SituazioneOrdImp::elabora(Tipo tipo, const QString &codice, Stato stato, const QString &titolo)
{
    // Emptied first, and filled only after the main query succeeds, so a false result leaves no
    // rows from an earlier run. The stock is set before the checks and changes even when they
    // fail.
    m_righe.clear();
    // The box shows the stock of the code taken as an item, whatever the type.
    m_esistenza = GetEsistenzaTotaleArticolo(m_db, codice);
    {
        // Tells an empty archive, which gets a message and false, from a search that finds
        // nothing, which gives true and no rows. One row is enough to know.
        Query vuoto(m_db);
        if (!vuoto.esegui(QStringLiteral("SELECT 1 FROM \"Movimenti Magazzino\" LIMIT 1"), {}))
            return false;
        if (!vuoto.next()) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Archivio movimenti magazzino vuoto."), titolo, Avvisi::Icona::Avviso);
            return false;
        }
    }
    QString dove;
    QVariantList valori;
    // Only fixed text goes into the condition. The values are added in the order of its
    // placeholders, kind before code for a customer or supplier.
    if (tipo == Tipo::Articolo) {
        dove = QStringLiteral("\"Codice Articolo\" = ?");
        valori << codice;
    } else {
        dove = QStringLiteral("\"Tipo cli/for\" = ? AND \"Codice Cliente\" = ?");
        valori << (tipo == Tipo::Cliente ? QStringLiteral("C") : QStringLiteral("F")) << codice;
    }
    // Open means something is left: 10 ordered and 4 fulfilled leave 6. With 12 fulfilled the rest
    // is -2 and the row counts as fulfilled. Any other state adds no filter and takes both.
    if (stato == Stato::Inevasi)
        dove += QStringLiteral(" AND \"Quantità\" - \"Quantità Evasa\" > 0");
    else if (stato == Stato::Evasi)
        dove += QStringLiteral(" AND \"Quantità\" - \"Quantità Evasa\" <= 0");
    // Rows without a fulfilment date come first on both engines.
    Query q(m_db);
    // Movement and row number settle the order of rows with the same date, so the running
    // availability comes out the same each time.
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Tipo documento\", \"Codice Cliente\", \"Ragione Sociale\", \"Codice Articolo\", "
                      "\"Descrizione Articolo\", \"Unita Misura\", \"Quantità\", \"Quantità Evasa\", "
                      "\"Data Evasione\", \"Numero\", \"Serie\", \"Data Documento\", \"Codice Valuta\", "
                      "\"Prezzo Unitario\", \"1°sconto\", \"2°sconto\", \"Libero1\", \"Libero2\", "
                      "\"Libero3\" FROM \"Movimenti Magazzino\" WHERE %1 AND \"Tipo documento\" IN ('O', 'I') "
                      "ORDER BY CASE WHEN \"Data Evasione\" IS NULL THEN 0 ELSE 1 END, \"Data Evasione\", "
                      "\"Numero Movimento\", \"Numero Riga\"")
                      .arg(dove),
                  valori))
        return false;
    double disponibilita = m_esistenza;
    // Filled in step with m_righe, so the same index reaches both. The displayed number joins the
    // two parts, as in "12/A", and the lookups below need them apart.
    QList<std::pair<QString, QString>> documenti; // number and series of each row
    while (q.next()) {
        RigaSituazioneOrdImp r;
        r.tipo = q.testo(QStringLiteral("Tipo documento"));
        if (tipo == Tipo::Articolo) {
            r.codice = q.testo(QStringLiteral("Codice Cliente"));
            r.descrizione = q.testo(QStringLiteral("Ragione Sociale"));
        } else {
            r.codice = q.testo(QStringLiteral("Codice Articolo"));
            r.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
        }
        r.unitaMisura = q.testo(QStringLiteral("Unita Misura"));
        r.quantita = q.numero(QStringLiteral("Quantità"));
        r.dataEvasione = DialettoSql::dataDaDb(q.valore(QStringLiteral("Data Evasione"))).date();
        r.residuo = r.quantita - q.numero(QStringLiteral("Quantità Evasa"));
        if (tipo == Tipo::Articolo) {
            // Orders add what is still to arrive and commitments take away what is still to leave:
            // from a stock of 10, an order with 5 left gives 15, then a commitment with 8 left
            // gives 7. Only the listed rows count, so the state filter affects the figure.
            disponibilita += r.tipo == QStringLiteral("O") ? r.residuo : -r.residuo;
            r.disponibilita = disponibilita;
        }
        const qint64 numero = q.intero(QStringLiteral("Numero"));
        const QString serie = q.testo(QStringLiteral("Serie")).trimmed();
        r.numero = QString::number(numero) + (serie.isEmpty() ? QString() : QLatin1Char('/') + serie);
        r.dataDocumento = DialettoSql::dataDaDb(q.valore(QStringLiteral("Data Documento"))).date();
        r.valuta = q.testo(QStringLiteral("Codice Valuta"));
        r.prezzo = q.numero(QStringLiteral("Prezzo Unitario"));
        r.sconto1 = q.numero(QStringLiteral("1°sconto"));
        r.sconto2 = q.numero(QStringLiteral("2°sconto"));
        r.libero1 = q.testo(QStringLiteral("Libero1"));
        r.libero2 = q.testo(QStringLiteral("Libero2"));
        r.libero3 = q.testo(QStringLiteral("Libero3"));
        documenti.append({QString::number(numero), serie});
        m_righe.append(r);
    }
    // The counterpart's references and the currency symbols, once the rows are read.
    for (qsizetype i = 0; i < m_righe.size(); ++i) {
        RigaSituazioneOrdImp &r = m_righe[i];
        // The query admits only "O" and "I", so whatever is not an order is a commitment.
        const QString documento = r.tipo == QStringLiteral("O") ? QStringLiteral("ORDINE") : QStringLiteral("IMPEGNO");
        const auto &[numero, serie] = documenti.at(i);
        r.numeroDocControparte = GetNumeroDocControparte(m_db, documento, numero, serie);
        r.dataDocControparte = GetDataDocControparte(m_db, documento, numero, serie);
        // Replaces the code read from the movement with its symbol, so the code is no longer in
        // the row after this.
        r.valuta = GetSimboloValuta(m_db, r.valuta);
    }
    return true;
}
