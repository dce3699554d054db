/*
 * Builds the account statement of a customer or supplier from the instalments in "Scadenziario"
 * and stores it as ready-made text lines, one set per workstation. elabora() reads the documents
 * with their instalments, replaces the workstation's lines in one transaction and keeps a copy in
 * memory, which the next righe() for that workstation hands over instead of reading the table.
 * stampa() reads the table itself, so the lines must have been committed by elabora() before it
 * runs. The e-mail subject and text are saved as company-wide options, and their placeholders are
 * filled in when a statement is printed.
 */
#include "receivables/EstrattoConto.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/InserimentoNativo.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaDiretta.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCliFor.h"
#include "printing/ReportStampa.h"
#include "printing/StampaArchivio.h"
#include "printing/clsVelograf.h"
#include "rules/CondizioniScadenziario.h"
#include "rules/SerieDocumenti.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <QHash>

namespace {

// A document of the statement. Type, counterpart, number, series and date identify it; the name,
// currency and amount are what its lines show.
struct Documento
{
    QString tipo, codice, ragioneSociale;
    qint64 numero = 0;
    QString serie;
    QDate data;
    QString valuta;
    // Signed: for a customer a negative amount is a credit note, for type "FO" it is the purchase
    // invoice.
    Valuta importo;
};

// An instalment of a document. What it leaves owed depends on importo, pagato and insoluto
// together, as pagato() below works it out.
struct Rata
{
    qint32 numero = 0;
    QString tipoEffetto;
    // Each of the three may be invalid when the register holds no date; primaRata() puts
    // instalments without a due date first.
    QDate scadenza, pagamento, presentazione;
    Valuta importo, pagato;
    // insoluto marks an instalment that replaces an unpaid bill, so its amount is owed again;
    // distinta lets elabora() add the line about the issue of the bill.
    bool insoluto = false, distinta = false;
};

// Ends with AND because the series condition is appended to it. The values must be bound in the
// order type, code, number, date, then series.
const QString CondizioneRate = CondizioniScadenziario::NonAssorbita()
                               + QStringLiteral(" AND \"tipo\" = ? AND \"Codice Cliente\" = ? AND "
                                                "\"Numero Documento\" = ? AND \"Data Documento\" = ? AND ");

// The instalments of a document in the statement's order: by due date (none first), those
// replacing an unpaid bill after the others of the day, then by number.
bool primaRata(const Rata &a, const Rata &b)
{
    // Two different dates are never both invalid, so an invalid a comes first and an invalid b
    // sends a after it. This keeps the order strict, which std::sort requires.
    if (a.scadenza != b.scadenza)
        return !a.scadenza.isValid() || (b.scadenza.isValid() && a.scadenza < b.scadenza);
    // With the same due date, an ordinary instalment 5 comes before instalment 3 that replaces an
    // unpaid bill.
    if (a.insoluto != b.insoluto)
        return !a.insoluto;
    return a.numero < b.numero;
}

// Reads the instalments of a single document, for pagatoPartita(); a whole range goes through
// documentiConRate(). False means the read failed, while a document without instalments gives true
// and an empty list.
bool rate(DatabaseAzienda &db, const Documento &d, QList<Rata> &out)
{
    out.clear();
    Query q(db);
    // The date is bound as midnight and compared for equality, and the series value comes last
    // because its condition is appended last.
    if (!q.esegui(QStringLiteral("SELECT \"Numero Progressivo\", \"Tipo di Effetto\", \"Data Scadenza\", \"Data "
                                 "Pagamento\", \"Data presentazione\", \"Importo Scadenza\", \"Importo Pagato\", "
                                 "\"Insoluto\", \"Distinta\" FROM \"Scadenziario\" WHERE ")
                      + CondizioneRate + CondizioneSerie(QStringLiteral("\"Serie\""), ValoreSerie(d.serie))
                      + QStringLiteral(" ORDER BY \"Numero Progressivo\""),
                  {d.tipo, d.codice, d.numero, QDateTime(d.data, QTime(0, 0)), ValoreSerie(d.serie)}))
        return false;
    while (q.next()) {
        Rata r;
        r.numero = qint32(q.intero(QStringLiteral("Numero Progressivo")));
        r.tipoEffetto = q.testo(QStringLiteral("Tipo di Effetto"));
        r.scadenza = q.data(QStringLiteral("Data Scadenza")).date();
        r.pagamento = q.data(QStringLiteral("Data Pagamento")).date();
        r.presentazione = q.data(QStringLiteral("Data presentazione")).date();
        r.importo = q.valuta(QStringLiteral("Importo Scadenza"));
        r.pagato = q.valuta(QStringLiteral("Importo Pagato"));
        r.insoluto = q.flag(QStringLiteral("Insoluto"));
        r.distinta = q.flag(QStringLiteral("Distinta"));
        out << r;
    }
    std::sort(out.begin(), out.end(), primaRata);
    return true;
}

// The key that ties an instalment to its document: number, series as the database compares it
// (trimmed, without case, blank as empty) and date.
QString chiaveDocumento(qint64 numero, const QString &serie, const QDate &data)
{
    // Number 12, series "A" and 5 March 2024 give "12|a|2024-03-05". The separators keep number 1
    // with series "2" apart from number 12 with no series.
    return QString::number(numero) + u'|' + ValoreSerie(serie).toCaseFolded() + u'|' + data.toString(Qt::ISODate);
}

// A row of the read below by column, as Query gives it or straight from the server's answer.
struct LetturaQuery
{
    // Refers to the query without owning it and reads its current row, so it is made afresh for
    // each row and must not outlive it.
    const Query &q;
    qint64 intero(int c) const { return q.valore(c).toLongLong(); }
    QString testo(int c) const { return q.valore(c).toString(); }
    QDate data(int c) const { return DialettoSql::dataDaDb(q.valore(c)).date(); }
    Valuta valuta(int c) const { return Valuta::daDb(q.valore(c)); }
};

// Offers the same four reads as LetturaQuery, so that one generic lambda fills documents and
// instalments from either source. A read added to one is needed in the other too.
struct LetturaServer
{
    const IstruzionePostgres &q;
    qint64 intero(int c) const { return interoDiretto(q, c); }
    QString testo(int c) const { return testoDiretto(q, c); }
    QDate data(int c) const { return q.data(c); }
    Valuta valuta(int c) const { return valutaDiretta(q, c); }
};

// The counterpart's documents of the range with their instalments, in one read: one item per
// document (number, series as the database compares it, date), whatever name, total or
// currency its instalments carry: those of its first instalment are shown. Absorbed instalments
// make a document appear but are not among its instalments. On a server the rows are read
// straight from its answer: Qt's driver would make a QVariant of each of their values.
bool documentiConRate(DatabaseAzienda &db,
                      const QString &tipo,
                      const QString &codice,
                      const QDate &da,
                      const QDate &a,
                      QList<Documento> &documenti,
                      QList<QList<Rata>> &rate)
{
    // The two lists run in parallel: rate[k] holds the instalments of documenti[k], and elabora()
    // relies on that.
    documenti.clear();
    rate.clear();
    // The rows are read by position: 0 to 8 are the instalment, 9 to 14 the document, 15 tells
    // whether the instalment counts (1) or is absorbed (0). A column added in the middle shifts
    // the indexes used in aggiungi.
    const QString sql = QStringLiteral(
                            "SELECT \"Numero Progressivo\", \"Tipo di Effetto\", \"Data Scadenza\", \"Data "
                            "Pagamento\", \"Data presentazione\", \"Importo Scadenza\", \"Importo Pagato\", "
                            "\"Insoluto\", \"Distinta\", \"Numero Documento\", \"Serie\", \"Data Documento\", "
                            "\"Ragione Sociale\", \"Codice Valuta\", \"Importo Documento\", CASE WHEN %1 THEN 1 "
                            "ELSE 0 END FROM \"Scadenziario\" WHERE \"tipo\" = ? AND \"Codice Cliente\" = ? AND "
                            "\"Data Documento\" >= ? AND \"Data Documento\" <= ? ORDER BY \"Data Documento\", "
                            "\"Numero Documento\", \"Serie\", \"Numero Progressivo\"")
                            .arg(CondizioniScadenziario::NonAssorbita());
    // The upper bound is the last second of the day, so that a document of the final day stored
    // with a time is still in the range.
    const QVariantList valori{tipo, codice, QDateTime(da, QTime(0, 0)), QDateTime(a, QTime(23, 59, 59))};
    // From the document's key to its position in both lists. Rows of one document need not be
    // adjacent, for instance when the database sorts series "A" and "a" apart.
    QHash<QString, qsizetype> indici;
    const auto aggiungi = [&](const auto &r) {
        const qint64 numero = r.intero(9);
        const QString serie = r.testo(10);
        const QDate data = r.data(11);
        const QString chiave = chiaveDocumento(numero, serie, data);
        auto i = indici.constFind(chiave);
        if (i == indici.constEnd()) {
            Documento d;
            d.tipo = tipo;
            d.codice = codice;
            d.ragioneSociale = r.testo(12);
            d.numero = numero;
            d.serie = serie;
            d.data = data;
            d.valuta = r.testo(13).trimmed();
            d.importo = r.valuta(14);
            // The position is taken before the document is appended, so it is the index the
            // document is about to get: 0 for the first.
            i = indici.insert(chiave, documenti.size());
            documenti << d;
            rate << QList<Rata>();
        }
        // The check comes after the document has been added. A document whose instalments are all
        // absorbed therefore keeps an empty list, pagato() gives zero for it and its whole amount
        // counts as open.
        if (r.intero(15) == 0)
            return;
        Rata x;
        x.numero = qint32(r.intero(0));
        x.tipoEffetto = r.testo(1);
        x.scadenza = r.data(2);
        x.pagamento = r.data(3);
        x.presentazione = r.data(4);
        x.importo = r.valuta(5);
        x.pagato = r.valuta(6);
        x.insoluto = r.intero(7) != 0;
        x.distinta = r.intero(8) != 0;
        // The index leads to the instalments of this row's document, whether it was added just now
        // or by an earlier row.
        rate[*i].append(x);
    };
    if (IstruzionePostgres::disponibile(db)) {
        if (GuastoDiProvaNativo(db, sql))
            return false;
        IstruzionePostgres q(db, sql);
        for (int k = 0; k < valori.size(); ++k)
            q.bindValore(k, valori.at(k));
        while (q.passo())
            aggiungi(LetturaServer{q});
        // The loop stops at the last row as it does on an error; without this check an interrupted
        // read would pass for a complete statement.
        if (q.fallita())
            return false;
    } else {
        Query q(db);
        if (!q.esegui(sql, valori))
            return false;
        while (q.next())
            aggiungi(LetturaQuery{q});
    }
    // The query orders the rows by instalment number, while the statement wants them by due date,
    // so each document's list is sorted once all rows are in.
    for (QList<Rata> &rr : rate)
        std::sort(rr.begin(), rr.end(), primaRata);
    return true;
}

// The net amount paid on a document. Say a bill of 1000 was recorded as paid, came back and was
// replaced by an unpaid instalment of 1000 marked insoluto: 1000 + (0 - 1000) = 0, so the 1000 is
// due again. Once the replacement is paid, the net is 1000 and the document closes.
Valuta pagato(const QList<Rata> &rr)
{
    Valuta p;
    for (const Rata &r : rr)
        p += r.pagato - (r.insoluto ? r.importo : Valuta());
    return p;
}

// The sign reads the opposite way for suppliers: -500 with type "FO" is a purchase invoice, while
// for a customer it is a credit note issued.
QString descrizioneDocumento(const QString &tipo, Valuta importo)
{
    const bool negativo = importo < Valuta();
    if (tipo == QLatin1String("FO"))
        return negativo ? QStringLiteral("Fattura di acquisto") : QStringLiteral("Nota credito da fornitore");
    return negativo ? QStringLiteral("Nota di credito emessa") : QStringLiteral("Fattura emessa");
}

} // namespace

EstrattoConto::EstrattoConto(DatabaseAzienda &db)
    : m_db(db)
{}

// The order is a contract with elabora(): first the four columns that identify the workstation and
// the counterpart, then ten in the order of its Colonna enum. Moving a name here without moving
// the enum value writes texts into the wrong columns.
const QStringList &EstrattoConto::colonneRighe()
{
    static const QStringList colonne{QStringLiteral("ClientName"),
                                     QStringLiteral("TipoCliFor"),
                                     QStringLiteral("CodiceCliente"),
                                     QStringLiteral("RagioneSociale"),
                                     QStringLiteral("Descrizione"),
                                     QStringLiteral("TextNumeroDoc"),
                                     QStringLiteral("SerieDoc"),
                                     QStringLiteral("Note"),
                                     QStringLiteral("TextDataDoc"),
                                     QStringLiteral("SimboloValuta"),
                                     QStringLiteral("TextImportoScadenza"),
                                     QStringLiteral("TextImportoPagato"),
                                     QStringLiteral("TextImportoProgressivo"),
                                     QStringLiteral("TextDataPagamento")};
    return colonne;
}

// Surrounding blanks in the code are ignored, but case counts. An unknown code gives an empty
// text, and the instalment's line then shows no kind of payment.
QString EstrattoConto::descrizioneTipoEffetto(const QString &codice)
{
    static const QHash<QString, QString> t{{QStringLiteral("TR"), QStringLiteral("Tratta")},
                                           {QStringLiteral("RB"), QStringLiteral("Ricevuta bancaria")},
                                           {QStringLiteral("AB"), QStringLiteral("Avviso bancario")},
                                           {QStringLiteral("RD"), QStringLiteral("Rimessa diretta")},
                                           {QStringLiteral("CO"), QStringLiteral("Contanti")},
                                           {QStringLiteral("CE"), QStringLiteral("Cessioni")},
                                           {QStringLiteral("BO"), QStringLiteral("Bonifico bancario")},
                                           {QStringLiteral("CT"), QStringLiteral("Contrassegno")},
                                           {QStringLiteral("AC"), QStringLiteral("Assegno circolare")},
                                           {QStringLiteral("RI"), QStringLiteral("R.I.D.")},
                                           {QStringLiteral("AS"), QStringLiteral("Assegno bancario")},
                                           {QStringLiteral("CP"), QStringLiteral("Carta pagamento")},
                                           {QStringLiteral("GR"), QStringLiteral("Giroconto")},
                                           {QStringLiteral("TT"), QStringLiteral("Trattenute")},
                                           {QStringLiteral("PA"), QStringLiteral("PagoPA")}};
    return t.value(codice.trimmed());
}

// Uses the same net sum as the statement, so both agree on what is paid. A failed read gives zero,
// the same as a document with nothing paid.
Valuta EstrattoConto::pagatoPartita(
    const QString &tipo, const QString &codice, qint64 numero, const QString &serie, const QDate &data)
{
    QList<Rata> rr;
    Documento d;
    d.tipo = tipo;
    d.codice = codice;
    d.numero = numero;
    d.serie = serie;
    d.data = data;
    return rate(m_db, d, rr) ? pagato(rr) : Valuta();
}

// Returns true also when there is nothing to show: the old lines are still deleted and committed,
// and documenti tells the difference. documenti is true as soon as the range holds a document,
// even if soloAperte then leaves them all out. On false, saldo may hold a partial sum.
bool EstrattoConto::elabora(
    const QString &postazione, const SelezioneEstrattoConto &s, Valuta &totaleDocumenti, Valuta &saldo, bool &documenti)
{
    saldo = Valuta();
    documenti = false;
    m_scritte.clear();
    m_scritteNote = false;
    // The common way out on failure: drops the lines collected so far, so that righe() cannot hand
    // over a statement that was not stored, and restores the cursor before the message appears.
    const auto errore = [this] {
        m_scritte.clear();
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    };
    // A missing bound becomes a wide fixed one, so documents dated before 1980 or after 2050
    // appear only when the selection names dates that reach them.
    const QDate da = s.da.isValid() ? s.da : QDate(1980, 1, 1);
    const QDate a = s.a.isValid() ? s.a : QDate(2050, 12, 31);
    // The workstation's rows are replaced whole, or not at all.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    Query canc(m_db);
    if (!canc.esegui(QStringLiteral("DELETE FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ?"),
                     {postazione}))
        return errore();
    QList<Documento> docs;
    QList<QList<Rata>> rateDocumenti;
    // The whole register read is finished before a writer exists, because a writer streaming to
    // the server needs the connection for itself.
    if (!documentiConRate(m_db, s.tipo, s.codice.trimmed(), da, a, docs, rateDocumenti))
        return errore();
    documenti = !docs.isEmpty();
    // Does not return here: the run goes on to commit, so that the deletion of the previous
    // statement takes effect.
    if (!documenti) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da elaborare."), titolo);
    }
    // Loaded whole beforehand for the same reason: a lookup per document would need the connection
    // while the lines are being streamed. Codes are trimmed here as in the documents, so that the
    // two match.
    QHash<QString, QString> simboli;
    {
        Query v(m_db);
        if (!v.esegui(QStringLiteral("SELECT \"Codice Valuta\", \"Simbolo valuta\" FROM \"Valute\""), {}))
            return errore();
        while (v.next())
            simboli.insert(v.valore(0).toString().trimmed(), v.valore(1).toString());
    }
    const QString simboloConto = Sessione::corrente().azienda.SimboloValutaConto;
    // Every line names the same columns, Null where its kind writes nothing, so that the lines
    // go to the table in one stream: COPY on a server, multi-row statements run straight on
    // SQLite; in their order, which the counter keeps.
    enum Colonna { Descrizione, Numero, Serie, Note, Data, Simbolo, Importo, Pagato, Progressivo, DataPagamento, N };
    const QStringList &colonne = colonneRighe();
    const QString tabella = QStringLiteral("Elaborazione Estratto Conto");
    // Exactly one of the three is created below; inserisci and the closing step choose their path
    // by which pointer is set.
    std::unique_ptr<CopiaPostgres> copia;
    std::unique_ptr<InserimentoNativo> nativo;
    std::unique_ptr<InserimentoRighe> blocchi;
    if (IstruzionePostgres::disponibile(m_db)) {
        copia = std::make_unique<CopiaPostgres>(m_db, tabella, colonne);
        // Nothing else runs on the connection until the lines are all written: the server
        // stores the first while the next are made.
        copia->inviaMentreScrive();
    } else if (IstruzioneNativa::disponibile(m_db))
        nativo = std::make_unique<InserimentoNativo>(m_db, tabella, colonne);
    else
        blocchi = std::make_unique<InserimentoRighe>(m_db, tabella, colonne);
    // Serves both streaming writers, which take a line value by value. A null string becomes Null
    // in the table, an empty one stays an empty text.
    const auto scriviRiga = [&](auto &w, const Documento &d, const std::array<QString, N> &campi) {
        w.testo(postazione);
        w.testo(d.tipo);
        w.testo(d.codice);
        w.testo(d.ragioneSociale);
        for (const QString &c : campi)
            if (c.isNull())
                w.nullo();
            else
                w.testo(c);
        w.fineRiga();
    };
    // Adds one line, both to the copy in memory and to the table. The streaming paths return true
    // at once and their failures show when the writer is closed; the block path can already fail
    // here.
    const auto inserisci = [&](const Documento &d, const QList<std::pair<Colonna, QString>> &valori) {
        std::array<QString, N> campi;
        // A field the line names must not end up as Null: a document whose series is a null string
        // gets an empty text instead.
        for (const auto &[c, v] : valori)
            campi[c] = v.isNull() ? QString(QLatin1String("")) : v;
        // As the read back gives it: Null where the line writes nothing.
        m_scritte << RigaEstrattoConto{campi[Descrizione],
                                       campi[Numero],
                                       campi[Serie],
                                       campi[Note],
                                       campi[Data],
                                       campi[Simbolo],
                                       campi[Importo],
                                       campi[Pagato],
                                       campi[Progressivo],
                                       campi[DataPagamento]};
        if (copia) {
            scriviRiga(*copia, d, campi);
            return true;
        }
        if (nativo) {
            scriviRiga(*nativo, d, campi);
            return true;
        }
        QVariantList riga{postazione, d.tipo, d.codice, d.ragioneSociale};
        // Null is passed with its text type, since a plain empty QVariant would carry no type.
        for (const QString &c : campi)
            riga << (c.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c));
        return blocchi->aggiungi(riga);
    };
    // Numbers the documents shown, not those read: with soloAperte, skipped ones leave no gap.
    int partita = 1;
    for (qsizetype k = 0; k < docs.size(); ++k) {
        const Documento &d = docs.at(k);
        const QList<Rata> &rr = rateDocumenti.at(k);
        const Valuta pagatoDoc = pagato(rr);
        // Decided before anything is written or summed, so a closed document adds nothing to the
        // balance. The difference must be exactly zero: an overpaid document, say 100 with 120
        // paid, still appears with -20.
        if (s.soloAperte && d.importo - pagatoDoc == Valuta())
            continue;
        if (!inserisci(d, {{Descrizione, QStringLiteral(" Partita n. ") + QString::number(partita)}}))
            return errore();
        totaleDocumenti += d.importo;
        // Runs on from document to document: if the first leaves 600 open and the second is of
        // 200, the second's line shows 800.
        saldo += d.importo;
        // Brought to exactly five characters: "EUR" becomes "EUR" and two blanks. A document
        // without currency takes the symbol of the account currency, and an unknown code gives
        // five blanks.
        const QString simbolo = (d.valuta.isEmpty() ? simboloConto : simboli.value(d.valuta)).left(5).leftJustified(5);
        if (!inserisci(d,
                       {{Descrizione, QStringLiteral("    ") + descrizioneDocumento(d.tipo, d.importo)},
                        {Numero, QString::number(d.numero)},
                        {Serie, d.serie},
                        {Note, QStringLiteral("del")},
                        {Data, QLatin1Char(' ') + TestoData(d.data)},
                        {Simbolo, simbolo},
                        {Importo, FormattaImporto(d.importo)},
                        {Progressivo, FormattaImporto(saldo)}}))
            return errore();
        // For a document of 1000 with instalments of 400 (paid) and 600 (unpaid), the progressive
        // balance goes 1000, 600, 600. Over the loop it falls by exactly pagatoDoc, so the rule
        // for insoluto here and the one in pagato() must change together, or the balances per
        // document would no longer add up to the final one.
        for (const Rata &r : rr) {
            saldo -= r.pagato;
            QString descrizione = QStringLiteral("       ") + descrizioneTipoEffetto(r.tipoEffetto);
            // A replacement of an unpaid bill is owed again.
            if (r.insoluto) {
                descrizione += QStringLiteral(" da insol.");
                saldo += r.importo;
            }
            if (!inserisci(d,
                           {{Descrizione, descrizione},
                            {Numero, QString::number(r.numero)},
                            {Note, QStringLiteral("scad. il")},
                            {Data, TestoData(r.scadenza)},
                            {Importo, FormattaImporto(r.importo) + QStringLiteral("   ")},
                            {Pagato, FormattaImporto(r.pagato)},
                            {Progressivo, FormattaImporto(saldo)},
                            {DataPagamento, TestoData(r.pagamento)}}))
                return errore();
            // An informative line without a progressive amount, as presenting the bill does not
            // change what is owed. The insertion runs only when both conditions hold, so the error
            // exit is not reached for instalments without it.
            if (s.conEmissione && r.distinta
                && !inserisci(d,
                              {{Descrizione, QStringLiteral("          Emissione effetti")},
                               {Note, QStringLiteral("del")},
                               {Data, TestoData(r.presentazione)},
                               {Importo, FormattaImporto(r.importo) + QStringLiteral("      ")}}))
                return errore();
        }
        // Closes the document with its own balance rather than the running one; the label sits in
        // the amount column and the figure in the paid column beside it.
        if (!inserisci(d,
                       {{Importo, QStringLiteral(" Saldo partita")}, {Pagato, FormattaImporto(d.importo - pagatoDoc)}}))
            return errore();
        ++partita;
    }
    // The writer must be closed before the commit: this sends what is still pending and reveals
    // failures of lines that were accepted earlier. If it fails, the commit is not tried.
    const bool scritte = copia ? copia->chiudi() : nativo ? nativo->chiudi() : blocchi->concludi();
    if (!scritte || !tr.commit())
        return errore();
    // Set only after the commit, so the lines in memory are offered only when the table holds the
    // same ones.
    m_postazioneScritte = postazione;
    m_scritteNote = true;
    return true;
}

// Gives the workstation's lines in the order they were written. False means either that there are
// none or that the read failed.
bool EstrattoConto::righe(const QString &postazione, QList<RigaEstrattoConto> &righe)
{
    righe.clear();
    // The lines just committed for this workstation are the ones a read would give back: the
    // transaction that wrote them deleted every other of its lines.
    if (m_scritteNote && m_postazioneScritte == postazione) {
        // The copy is handed over once: the flag is cleared and the lines are moved out, so a
        // second call reads the table.
        m_scritteNote = false;
        righe = std::exchange(m_scritte, {});
        return !righe.isEmpty();
    }
    // Lines kept for another workstation are given up here; a later call for it finds them in the
    // table.
    m_scritte.clear();
    m_scritteNote = false;
    // The counter "ID" is the order of the statement. The ten columns are read by position, so
    // they must stay in step with the assignments in aggiungi.
    const QString sql = QStringLiteral(
        "SELECT \"Descrizione\", \"TextNumeroDoc\", \"SerieDoc\", \"Note\", \"TextDataDoc\", \"SimboloValuta\", "
        "\"TextImportoScadenza\", \"TextImportoPagato\", \"TextImportoProgressivo\", \"TextDataPagamento\" FROM "
        "\"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ? ORDER BY \"ID\"");
    // Receives a function from column index to text, so that the server's answer and an ordinary
    // query fill a line in the same way.
    const auto aggiungi = [&righe](const auto &testo) {
        RigaEstrattoConto r;
        r.descrizione = testo(0);
        r.numero = testo(1);
        r.serie = testo(2);
        r.note = testo(3);
        r.data = testo(4);
        r.simbolo = testo(5);
        r.importo = testo(6);
        r.pagato = testo(7);
        r.progressivo = testo(8);
        r.dataPagamento = testo(9);
        righe << r;
    };
    if (IstruzionePostgres::disponibile(m_db)) {
        // Straight from the server's answer, as the statement's own read.
        if (GuastoDiProvaNativo(m_db, sql))
            return false;
        IstruzionePostgres q(m_db, sql);
        q.bindTesto(0, postazione);
        while (q.passo())
            aggiungi([&q](int c) { return testoDiretto(q, c); });
        // Lines already read are removed, so that the caller does not receive the first part of a
        // statement as if it were whole.
        if (q.fallita()) {
            righe.clear();
            return false;
        }
        return !righe.isEmpty();
    }
    Query q(m_db);
    if (!q.esegui(sql, {postazione}))
        return false;
    while (q.next())
        aggiungi([&q](int c) { return q.valore(c).toString(); });
    return !righe.isEmpty();
}

// Number 0 or an invalid date cannot identify an invoice, so the answer is false without a query.
// A failed query also gives false.
bool EstrattoConto::esisteFattura(qint64 numero, const QString &serie, const QDate &data)
{
    if (numero == 0 || !data.isValid())
        return false;
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT 1 FROM \"Fatture\" WHERE \"Numero\" = ? AND \"Data\" = ? AND ")
                        + CondizioneSerie(QStringLiteral("\"Serie\""), ValoreSerie(serie)),
                    {numero, QDateTime(data, QTime(0, 0)), ValoreSerie(serie)})
           && q.next();
}

// These names are the keys under which the texts are stored; after a change, texts saved under the
// old name would no longer be found.
const QString EstrattoConto::NomeOggettoEmail = QStringLiteral("Estratto conto: Oggetto email");
const QString EstrattoConto::NomeTestoEmail = QStringLiteral("Estratto conto: Testo email");

EstrattoConto::OpzioniEmail EstrattoConto::leggiOpzioni()
{
    return {LeggiRiferimentoMemo(m_db, NomeOggettoEmail, QString()),
            LeggiRiferimentoMemo(m_db, NomeTestoEmail, QString())};
}

// Subject and text are saved together or not at all: the first failure skips the remaining steps,
// commit included, and is reported.
bool EstrattoConto::salvaOpzioni(const OpzioniEmail &o)
{
    TransazioneAzienda tr(m_db);
    if (tr.valida() && ScriviRiferimentoMemo(m_db, NomeOggettoEmail, o.oggetto)
        && ScriviRiferimentoMemo(m_db, NomeTestoEmail, o.testo) && tr.commit())
        return true;
    erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Opzioni estratto conto"));
    return false;
}

// Replaces %c with the counterpart and %a with the company: "%c da %a" with ALFA and BETA gives
// "ALFA da BETA". The text is scanned once and inserted names are not scanned again, so a name
// that itself contains "%a" stays as it is. A percent sign at the end or before another character
// is kept.
QString EstrattoConto::SostituisciVariabiliEmail(const QString &testo,
                                                 const QString &controparte,
                                                 const QString &azienda)
{
    QString r;
    r.reserve(testo.size());
    for (int i = 0; i < testo.size(); ++i) {
        if (testo.at(i) == u'%' && i + 1 < testo.size()) {
            const QChar v = testo.at(i + 1);
            if (v == u'c' || v == u'a') {
                r += v == u'c' ? controparte : azienda;
                ++i;
                continue;
            }
        }
        r += testo.at(i);
    }
    return r;
}

// Any type starting with F is looked up as a supplier, the others as customers. Without saved
// options only the address is filled and the name lookups are spared.
EstrattoConto::Email EstrattoConto::email(const QString &tipo, const QString &codice)
{
    const QString lettera = tipo.left(1) == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    Email e;
    e.destinatario = GetEmailCliFor(m_db, codice, lettera);
    const OpzioniEmail o = leggiOpzioni();
    if (o.oggetto.isEmpty() && o.testo.isEmpty())
        return e;
    const QString controparte = GetRagioneSocialeCliFor(m_db, codice, lettera);
    const QString azienda = GetRagioneSocialeAzienda(m_db);
    if (!o.oggetto.isEmpty())
        e.oggetto = SostituisciVariabiliEmail(o.oggetto, controparte, azienda);
    if (!o.testo.isEmpty())
        e.messaggio = SostituisciVariabiliEmail(o.testo, controparte, azienda);
    return e;
}

// Prints the lines stored for the workstation; credit limit and balance arrive as finished texts
// and are not recalculated. False when no destination is chosen or the report cannot be connected.
bool EstrattoConto::stampa(const QString &postazione,
                           const QString &tipo,
                           const QString &codice,
                           const QString &ragioneSociale,
                           const QString &fido,
                           const QString &saldo,
                           QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    const Email e = email(tipo, codice);
    v.setEmailDestinatario(e.destinatario);
    // An empty subject or message is not passed on, which leaves the print object's own setting
    // untouched.
    if (!e.oggetto.isEmpty())
        v.setEmailOggetto(e.oggetto);
    if (!e.messaggio.isEmpty())
        v.setEmailMessaggio(e.messaggio);
    v.setTitoloReport(QStringLiteral("STAMPA ESTRATTO CONTO"));
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa estratto conto.xml"));
    // Address, subject, message, title and report name are set beforehand, so they are in place
    // when the destination is chosen. A result of 0 ends the run without printing.
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = QStringLiteral(
        "SELECT \"ID\", \"ClientName\", \"TipoCliFor\", \"CodiceCliente\", \"RagioneSociale\", \"Descrizione\", "
        "\"TextNumeroDoc\", \"SerieDoc\", \"Note\", \"TextDataDoc\", \"SimboloValuta\", \"TextImportoScadenza\", "
        "\"TextImportoPagato\", \"TextImportoProgressivo\", \"Numero Progressivo\", \"CodiceBanca\", "
        "\"CodiceAgenzia\", \"DescrizioneBanca\", \"DescrizioneAgenzia\", \"TextDataPagamento\" "
        "FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = ? ORDER BY \"ID\"");
    if (!report.ConnectReportToDB(m_db, sql))
        return false;
    // Supplies the workstation for the placeholder in the query, so it must come before the report
    // is shown.
    report.ImpostaValori({postazione});
    report.SetTestoParametro(QStringLiteral("@codicecliente"), codice);
    report.SetTestoParametro(QStringLiteral("@ragionesociale"), ragioneSociale);
    report.SetTestoParametro(QStringLiteral("@fido"), fido);
    report.SetTestoParametro(QStringLiteral("@saldopartite"), saldo);
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"),
                             StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: ")));
    return report.ShowReport(finestra);
}
