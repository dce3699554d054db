/*
 * Loads a customer commitment or a supplier order into a header and rows, and turns the rows
 * confirmed by the user into two warehouse movements: one that fulfils the order and one that
 * loads or unloads the goods. caricaOrdine reads the order and keeps in each row the fulfilled
 * quantity and the lot it saw. AggiornaQtaEvasa then reads the movement reasons and hands
 * everything to scrivi, which compares those kept values with the stored ones inside a single
 * transaction before writing. On PostgreSQL several of these steps travel in statement queues,
 * while elsewhere they run one at a time with the same rules. The mode chooses the header table
 * and the row type, and a token other than 0 marks the order's records as touched by this window.
 * The remaining methods serve the entry form: reasons, articles, required fields and last prices.
 */
#include "documents/CaricoScaricoOrdImp.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ImportiControllati.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "rules/DeterminaPrezzo.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RigheDocumenti.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/SerieDocumenti.h"
#include "rules/UltimiPrezzi.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

CaricoScaricoOrdImp::CaricoScaricoOrdImp(DatabaseAzienda &db, const QString &modo, qint32 token)
    : m_db(db)
    , m_modo(modo)
    , m_token(token)
{}

// The letter stored as document type on the order's own ledger rows, used wherever the order's
// movement is searched. Only ScaricoImpegno is tested, so whatever other mode is set counts as a
// supplier order; tabellaTestate and didascalia split the same way, and the three must stay in
// agreement.
QString CaricoScaricoOrdImp::tipoRiga() const
{
    return m_modo == ScaricoImpegno ? QStringLiteral("I") : QStringLiteral("O");
}

QString CaricoScaricoOrdImp::tabellaTestate() const
{
    return m_modo == ScaricoImpegno ? QStringLiteral("Impegni da Clienti") : QStringLiteral("Ordini a Fornitori");
}

QString CaricoScaricoOrdImp::didascalia() const
{
    return m_modo == ScaricoImpegno ? QStringLiteral("Scarico da impegno") : QStringLiteral("Carico da ordine");
}

// Finds the ledger movement that holds the order's rows from number, series and row type. The
// callers here take 0 to mean that there is none.
qint32 CaricoScaricoOrdImp::GetMovimentoOrdine(qint64 numero, const QString &serie)
{
    return GetNumeroMovimentoDocumento(m_db, numero, serie, tipoRiga());
}

QString CaricoScaricoOrdImp::GetCausaleOrdine(qint64 numero, const QString &serie)
{
    return GetCausaleMovimento(GetMovimentoOrdine(numero, serie));
}

// The reason is read from row 0 of the movement. Movement 0 is answered without a query, and a
// failed read or a missing row gives the same null string, so the caller cannot tell these cases
// apart.
QString CaricoScaricoOrdImp::GetCausaleMovimento(qint32 movimento)
{
    if (movimento == 0)
        return {};
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Causale Magazzino\" FROM \"Movimenti Magazzino\" "
                                 "WHERE \"Numero Movimento\" = ? AND \"Numero Riga\" = 0"),
                  {movimento})
        || !q.next())
        return {};
    return q.testo(QStringLiteral("Causale Magazzino"));
}

// Needs two reads, the order's movement first and then the row in it. The result is null when
// either is missing.
QString CaricoScaricoOrdImp::GetLottoRigoOrdineImpegno(qint64 numero, const QString &serie, int riga)
{
    const qint32 movimento = GetMovimentoOrdine(numero, serie);
    if (movimento == 0)
        return {};
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"lotto\" FROM \"Movimenti Magazzino\" "
                                 "WHERE \"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                  {movimento, riga})
        || !q.next())
        return {};
    return q.testo(QStringLiteral("lotto"));
}

// The caller's rows are emptied at once, whatever the outcome, while the header is replaced only
// after the order has been found. With SenzaRighe the header is therefore already filled, and an
// error while marking the rows leaves both header and rows filled: only Trovato means that the
// load is complete.
CaricoScaricoOrdImp::EsitoOrdine CaricoScaricoOrdImp::caricaOrdine(qint64 numero,
                                                                   const QString &serie,
                                                                   TestataCaricoScarico &t,
                                                                   QList<RigaCaricoScarico> &righe)
{
    righe.clear();
    // The series condition is built from this value and the same value is bound to its
    // placeholder, so text and parameter have to change together.
    const QString s = ValoreSerie(serie);
    Query h(m_db);
    if (!h.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                      .arg(tabellaTestate(), CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s}))
        return EsitoOrdine::Errore;
    if (!h.next()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Ordine/Impegno non trovato"), didascalia());
        return EsitoOrdine::NonTrovato;
    }
    t = TestataCaricoScarico();
    t.numeroOrdine = numero;
    t.serieOrdine = s;
    t.dataOrdine = TestoInData(h.valore(QStringLiteral("data")));
    // The document date starts equal to the order's date, while the registration date set further
    // down starts as today.
    t.dataDocumento = t.dataOrdine;
    t.listino = h.testo(QStringLiteral("Numero Listino"));
    t.numeroDocumento = h.intero(QStringLiteral("Numero"));
    t.serieDocumento = h.testo(QStringLiteral("Serie")).trimmed();
    t.deposito = h.testo(QStringLiteral("Deposito"));
    const QString cliFor = h.testo(QStringLiteral("Tipo cli/for"));
    // Whatever is neither C nor F becomes N, a type for which verificaObbligatori asks no
    // counterpart and righeMovimento writes an empty one.
    t.tipoCliFor = (cliFor == QLatin1String("C") || cliFor == QLatin1String("F")) ? cliFor : QStringLiteral("N");
    t.controparte = h.testo(QStringLiteral("Codice Cliente"));
    t.ragioneSociale = h.testo(QStringLiteral("Ragione Sociale"));
    t.codiceValuta = h.testo(QStringLiteral("Codice Valuta"));
    // Only a Null rate becomes 1 here. A stored 0 stays 0 in the header and is replaced by 1 when
    // the ledger rows are built.
    t.cambio = h.nullo(QStringLiteral("Cambio")) ? 1 : h.numero(QStringLiteral("Cambio"));
    t.sconto1 = h.numero(QStringLiteral("Sconto (cliente)%"));
    t.sconto2 = h.numero(QStringLiteral("Sconto2 (cliente)%"));
    t.scontoPagamento = h.numero(QStringLiteral("Sconto Pagamento %"));
    // Transport and accessory costs become one amount, which righeMovimento later spreads over the
    // rows in proportion to their value.
    t.spese = Valuta::daDouble(h.numero(QStringLiteral("Spese di trasporto"))
                               + h.numero(QStringLiteral("Spese accessorie")));
    t.commesso = h.testo(QStringLiteral("Commesso"));
    t.dataRegistrazione = QDate::currentDate();
    h.qt().finish();

    const qint32 movimento = GetMovimentoOrdine(numero, s);
    t.numeroMovimento = movimento;
    if (movimento == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Documento senza righi."), didascalia());
        return EsitoOrdine::SenzaRighe;
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT %1, \"Libero2\", \"Libero3\" FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                      "ORDER BY \"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne()),
                  {movimento}))
        return EsitoOrdine::Errore;
    // The three percentages apply one after the other and are not summed: 10, 5 and 2 give 0.90 *
    // 0.95 * 0.98 = 0.8379, where a sum would give 0.83.
    const double sconti = (1 - t.sconto1 / 100) * (1 - t.sconto2 / 100) * (1 - t.scontoPagamento / 100);
    // The next row number expected. With rows 0, 1 and 3 the loop keeps the first two and stops at
    // 3, which is why the statement has to order by row number.
    int attesa = 0;
    while (q.next()) {
        const RigaMagazzino m = RigaMagazzino::daRecord(q.qt().record());
        // Rows are read from 0 while they follow one another.
        if (m.numeroRiga != attesa++)
            break;
        RigaCaricoScarico r;
        r.articolo = m.articolo;
        r.descrizione = m.descrizione;
        r.descrizione2 = m.descrizione2;
        r.unitaMisura = m.unitaMisura;
        // What is still to be fulfilled. A row fulfilled beyond its quantity offers 0 and not a
        // negative amount.
        r.quantita = std::max(0.0, m.quantita - m.quantitaEvasa);
        // The stored amount covers the whole row, so it is discounted first and then reduced to
        // the open part. With quantity 10, 4 already fulfilled, amount 200 and a 10% discount, the
        // net is 180 and the row offers 180 / 10 * 6 = 108. A row with quantity 0 is given value
        // 0, which avoids the division.
        const Valuta netto = Valuta::daDouble(m.importo.toDouble() * sconti);
        const double valore = m.quantita == 0 ? 0 : netto.toDouble() / m.quantita * r.quantita;
        r.valore = Valuta::daDouble(ArrotondaImporto(valore, t.codiceValuta));
        r.moltiplicatore = m.moltiplicatore;
        // These four values tie the grid row to its order row. A numeroOI of 0 later means a row
        // that comes from no order, and rigaOI is the key by which the fulfilled quantity is
        // raised.
        r.tipoOI = m.tipoDocumento;
        r.numeroOI = m.numero;
        r.serieOI = m.serie.trimmed();
        r.rigaOI = m.numeroRiga;
        r.lotto = m.lotto;
        r.codiceIva = m.codiceIva;
        r.scorporoIva = m.scorporoIva;
        r.libero2 = q.testo(QStringLiteral("Libero2"));
        r.libero3 = q.testo(QStringLiteral("Libero3"));
        // The fulfilled quantity at the time of reading. The write compares it with the stored one
        // to find out whether someone else has fulfilled the row meanwhile.
        r.evasaLetta = m.quantitaEvasa;
        // Kept beside lotto, which goes into the load or unload movement. This one records what
        // the order row held, so that scrivi can tell whether its lot has changed since.
        r.lottoLetto = q.testo(QStringLiteral("lotto"));
        // Rows with this article code keep their descriptions and their link to the order but
        // carry no quantity and no value. The test comes last because it overrides the figures
        // computed above.
        if (r.articolo == QLatin1String("-D")) {
            r.quantita = 0;
            r.valore = Valuta();
        }
        righe << r;
    }
    // No read may stay open across the write: on SQLite a write from an older snapshot than
    // another workstation's commit is refused without waiting.
    q.qt().finish();
    // Marks all the rows of the order's movement with this window's token. Without a token nothing
    // is written, so the load is a plain read.
    if (m_token != 0) {
        const QVariantList marca = ValoriMarca(m_token);
        Query u(m_db);
        if (!u.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"hWnd\" = ?, \"ClientName\" = ? "
                                     "WHERE \"Numero Movimento\" = ?"),
                      {marca.value(0), marca.value(1), movimento}))
            return EsitoOrdine::Errore;
    }
    DBIdle(m_db);
    return EsitoOrdine::Trovato;
}

// Builds in memory the ledger rows of one movement and writes none of them. scrivi calls it twice
// on the same grid rows: with evasione true for the movement that fulfils the order, and with
// false for the one that moves the goods. A movimentoOrdine below 0 says that the caller does not
// know the order's movement; from 0 up, the lots passed with it are used in place of a read. The
// result is nullopt when an amount cannot be summed or computed.
std::optional<QList<RigaMagazzino>> CaricoScaricoOrdImp::righeMovimento(const TestataCaricoScarico &t,
                                                                        const QList<RigaCaricoScarico> &righe,
                                                                        qint32 numeroMovimento,
                                                                        const QString &causale,
                                                                        bool evasione,
                                                                        qint32 movimentoOrdine,
                                                                        const QHash<int, QString> *lottiOrdine,
                                                                        const std::optional<QString> &descrizioneCausale)
{
    // The total of all the rows is needed before the first row can take its share of the costs,
    // hence a loop of its own.
    Valuta totale;
    for (const auto &r : righe) {
        const auto somma = SommaImporti(totale, r.valore, didascalia());
        if (!somma)
            return std::nullopt;
        totale = *somma;
    }
    // A description that was passed is used even when empty; only a missing one is looked up.
    const QString descrizione = descrizioneCausale ? *descrizioneCausale : GetDescrizioneCausale(m_db, causale);
    const QString cliFor = (t.tipoCliFor == QLatin1String("C") || t.tipoCliFor == QLatin1String("F")) ? t.tipoCliFor
                                                                                                      : QString();
    // The lots of the order rows, read once per order (its movement's rows in one statement).
    QHash<QString, QHash<int, QString>> lotti;
    // An order's series is compared without case, as the database finds it.
    const QString chiaveOrdine = QString::number(t.numeroOrdine) + QLatin1Char('|')
                                 + ValoreSerie(t.serieOrdine).toCaseFolded();
    // The other columns are the same on most rows: rows alike share one set of them.
    QHash<QString, QVariantHash> altri;
    QList<RigaMagazzino> scritte;
    scritte.reserve(righe.size());
    for (int i = 0; i < righe.size(); ++i) {
        const RigaCaricoScarico &g = righe.at(i);
        RigaMagazzino r;
        r.numeroMovimento = numeroMovimento;
        // Rows are numbered from 0 without gaps, the numbering that caricaOrdine expects and that
        // the reads of row 0 rely on.
        r.numeroRiga = i;
        r.numero = t.numeroDocumento;
        r.serie = t.serieDocumento.trimmed();
        r.tipoDocumento = QStringLiteral("M");
        r.storno = t.storno;
        r.dataRegistrazione = t.dataRegistrazione;
        r.dataDocumento = t.dataDocumento;
        r.deposito = t.deposito;
        r.causale = causale;
        r.descrizioneCausale = descrizione;
        r.tipoCliFor = cliFor;
        r.controparte = t.controparte;
        r.ragioneSociale = t.ragioneSociale;
        r.codiceValuta = t.codiceValuta;
        r.cambio = t.cambio == 0 ? 1 : t.cambio;
        r.articolo = g.articolo;
        r.descrizione = g.descrizione;
        r.descrizione2 = g.descrizione2;
        r.unitaMisura = g.unitaMisura;
        r.quantita = g.quantita;
        r.moltiplicatore = g.moltiplicatore;
        r.codiceIva = g.codiceIva;
        r.scorporoIva = g.scorporoIva;
        r.tipoOrim = g.tipoOI.trimmed();
        r.numeroOrim = g.numeroOI;
        r.serieOrim = g.serieOI.trimmed();
        // Trimming a null string leaves it null, so it is turned into an empty one here.
        if (r.serieOrim.isNull())
            r.serieOrim = QStringLiteral("");
        r.rigaOrim = g.rigaOI;
        r.importo = g.valore;
        // Without costs there is nothing to spread, and a total of zero cannot be divided by. In
        // both cases the row keeps its own value.
        if (!totale.zero() && !t.spese.zero()) {
            // With rows worth 100 and 300 and costs of 20, the first takes 100 / 400 * 20 = 5 and
            // the second 15. The share is then rounded in the document's currency.
            const double quota = g.valore.toDouble() / totale.toDouble() * t.spese.toDouble();
            // Either step may give no result; the whole movement is then abandoned, so that no row
            // is left without its share.
            const auto parte = ImportoCalcolato(ArrotondaImporto(quota, t.codiceValuta), didascalia());
            const auto importo = parte ? SommaImporti(r.importo, *parte, didascalia()) : std::nullopt;
            if (!importo)
                return std::nullopt;
            r.importo = *importo;
        }
        // Quantity over multiplier is the quantity in the base unit, and the price refers to that
        // unit. An amount of 120 for quantity 10 with multiplier 2 means 5 base units at 120 / 10
        // * 2 = 24. The amount already includes the share of the costs, so this has to follow the
        // block above.
        r.prezzoUnitario = r.quantita * r.moltiplicatore == 0 ? 0
                                                              : r.importo.toDouble() / r.quantita * r.moltiplicatore;
        // The fulfilment movement takes the lot of the order row it closes, whatever the grid
        // shows; the other movement takes the lot from the grid row.
        if (evasione) {
            if (g.numeroOI != 0) {
                const QString chiave = QString::number(g.numeroOI) + QLatin1Char('|')
                                       + ValoreSerie(g.serieOI).toCaseFolded();
                auto it = lotti.find(chiave);
                // The lots given by the caller belong to the header's order alone. A row tied to
                // another order has a different key and goes on to the read below.
                if (it == lotti.end() && lottiOrdine && movimentoOrdine >= 0 && chiave == chiaveOrdine)
                    it = lotti.insert(chiave, *lottiOrdine);
                if (it == lotti.end()) {
                    // The entry is inserted empty before the read, so an order without a movement
                    // is searched once and not again for each of its rows.
                    it = lotti.insert(chiave, {});
                    const qint32 movimento = movimentoOrdine >= 0 && chiave == chiaveOrdine
                                                 ? movimentoOrdine
                                                 : GetMovimentoOrdine(g.numeroOI, g.serieOI);
                    if (movimento != 0) {
                        Query q(m_db);
                        if (q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"lotto\" FROM \"Movimenti Magazzino\" "
                                                    "WHERE \"Numero Movimento\" = ?"),
                                     {movimento}))
                            while (q.next())
                                it->insert(int(q.intero(QStringLiteral("Numero Riga"))),
                                           q.testo(QStringLiteral("lotto")));
                    }
                }
                // An order row that is not found leaves the ledger row without a lot.
                if (const auto l = it->constFind(g.rigaOI); l != it->cend())
                    r.lotto = *l;
            }
        } else {
            r.lotto = g.lotto.trimmed();
        }
        // The key keeps a null apart from an empty text: null gives N, an empty text gives T, and
        // abc gives Tabc. The separator character keeps the two parts from running into each
        // other.
        const QString liberi = (g.libero2.isNull() ? QStringLiteral("N") : QStringLiteral("T") + g.libero2) + QChar(1)
                               + (g.libero3.isNull() ? QStringLiteral("N") : QStringLiteral("T") + g.libero3);
        auto a = altri.find(liberi);
        if (a == altri.end()) {
            QVariantHash h;
            h.insert(QStringLiteral("Commesso"), t.commesso);
            h.insert(QStringLiteral("Flag Schede"), QString());
            h.insert(QStringLiteral("Flag Elaborato Scontrini"), 0);
            h.insert(QStringLiteral("Prezzo Unitario Roro"), 0);
            h.insert(QStringLiteral("1°sconto Roro"), 0);
            h.insert(QStringLiteral("2°sconto Roro"), 0);
            h.insert(QStringLiteral("Libero2"), g.libero2);
            h.insert(QStringLiteral("Libero3"), g.libero3);
            a = altri.insert(liberi, h);
        }
        // Qt containers share their data until one of the copies is changed, so this assignment
        // copies no values.
        r.altri = *a;
        scritte << std::move(r);
    }
    return scritte;
}

// Confirms the fulfilment: reasons first, then the write, then the message that fits the outcome.
// True is returned only when everything has been committed. EvasoNelFrattempo has its own message
// because the user must reload the order, whereas a retry with the same rows would be refused
// again.
bool CaricoScaricoOrdImp::AggiornaQtaEvasa(const TestataCaricoScarico &t, const QList<RigaCaricoScarico> &righe)
{
    // Both reasons before anything is written: a missing one stops with its lookup's message.
    const CausaliConferma causali = leggiCausaliConferma(t);
    if (!causali.evasioneTrovata) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale evasione %1 non trovata.").arg(causali.ordine),
                     QStringLiteral("Ricerca causale evasione"));
        return false;
    }
    // The loading reason is filled only in the two modes that leggiCausaliConferma tests for. In
    // another mode it stays empty and the confirmation ends here, before a transaction is opened.
    if (causali.evasione.trimmed().isEmpty() || causali.carico.trimmed().isEmpty())
        return false;
    // The wait cursor covers the write alone and is taken away before a message can appear.
    avvisi().cursoreAttesa(true);
    const EsitoScrittura esito = scrivi(t, righe, causali);
    avvisi().cursoreAttesa(false);
    if (esito == EsitoScrittura::EvasoNelFrattempo) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("L'ordine/impegno è stato evaso nel frattempo da un'altra finestra o postazione: "
                                    "nessun movimento è stato registrato.\nPulire la videata e richiamare il "
                                    "documento da evadere."),
                     didascalia());
        return false;
    }
    if (esito != EsitoScrittura::Scritto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Problemi l'aggiornamento delle quantità evase!"), didascalia());
        return false;
    }
    DBIdle(m_db);
    return true;
}

// Starts from row 0 of the order's movement and reaches the other tables through left joins, so a
// reason without a fulfilment entry still returns a row that carries the order's own code for the
// message. If the statement fails or the order has no row 0, the structure comes back with its
// defaults.
CaricoScaricoOrdImp::CausaliConferma CaricoScaricoOrdImp::leggiCausaliConferma(const TestataCaricoScarico &t)
{
    CausaliConferma c;
    // The order's reason, its fulfilment reasons with their descriptions and the header reason's
    // working mode in one statement: one round trip where the lookups one by one took six.
    const QString s = ValoreSerie(t.serieOrdine);
    Query q(m_db);
    // Parameters are bound in the order in which their placeholders stand in the text: the
    // header's reason belongs to the subquery in the select list and therefore comes before the
    // order's number, series and type.
    if (!q.esegui(QStringLiteral(
                      "SELECT o.\"Causale Magazzino\", e.\"Causale ord/imp\", e.\"Causale evasione\", "
                      "e.\"Causale carico\", de.\"Descrizione Causale\", dc.\"Descrizione Causale\", (SELECT "
                      "f.\"Funzionamento\" FROM \"Causali di Magazzino\" f WHERE f.\"Codice Causale\" = ? LIMIT 1) "
                      "FROM \"Movimenti Magazzino\" o LEFT JOIN \"Causali evasione\" e ON e.\"Causale ord/imp\" = "
                      "o.\"Causale Magazzino\" LEFT JOIN \"Causali di Magazzino\" de ON de.\"Codice Causale\" = "
                      "e.\"Causale evasione\" LEFT JOIN \"Causali di Magazzino\" dc ON dc.\"Codice Causale\" = "
                      "e.\"Causale carico\" WHERE o.\"Numero\" = ? AND %1 AND o.\"Numero Riga\" = 0 AND "
                      "o.\"Tipo documento\" = ? LIMIT 1")
                      .arg(CondizioneSerie(QStringLiteral("o.\"Serie\""), s)),
                  {t.causale.trimmed(), t.numeroOrdine, s, tipoRiga()})
        || !q.next())
        return c;
    const auto testo = [&q](int i) {
        const QVariant v = q.valore(i);
        return v.isNull() ? QString() : v.toString();
    };
    c.ordine = testo(0);
    // This column is the key on which the join is made, so it is Null only when no fulfilment
    // entry matched. That tells a missing entry from one whose fulfilment reason is empty.
    c.evasioneTrovata = !q.valore(1).isNull();
    c.evasione = testo(2);
    if (m_modo == CaricoOrdine || m_modo == ScaricoImpegno)
        c.carico = testo(3);
    c.descrizioneEvasione = testo(4);
    c.descrizioneCarico = testo(5);
    c.funzionamento = testo(6);
    q.qt().finish();
    // A reason is looked up by its code without surrounding blanks.
    if (c.evasione != c.evasione.trimmed())
        c.descrizioneEvasione = GetDescrizioneCausale(m_db, c.evasione);
    if (c.carico != c.carico.trimmed())
        c.descrizioneCarico = GetDescrizioneCausale(m_db, c.carico);
    return c;
}

// The check for the case where the fulfilled quantities are not raised in one block. It reads the
// order's rows with the dialect's clause for a later update, and returns the row numbers that no
// longer have room: an empty list means go ahead, nullopt that the read failed. It writes nothing;
// aggiornaEvase raises the quantities afterwards. movimentoOrdine stays 0 when no grid row comes
// from an order, and scrivi then skips that step.
std::optional<QList<int>> CaricoScaricoOrdImp::righeEvaseNelFrattempo(const TestataCaricoScarico &t,
                                                                      const QList<RigaCaricoScarico> &righe,
                                                                      qint32 &movimentoOrdine,
                                                                      QHash<int, QString> *lotti)
{
    movimentoOrdine = 0;
    // What this confirmation adds to each order row, in the order row's unit (as aggiornaEvase).
    struct Aumento
    {
        double letta = 0;
        double quantita = 0;
        double moltiplicatoreGriglia = 1;
    };
    // Several grid rows may fulfil the same order row, for instance when it is split over two
    // lots, so each order row has a list whose increments are summed before the comparison.
    QHash<int, QList<Aumento>> perRiga;
    bool dallOrdine = false;
    for (const RigaCaricoScarico &g : righe) {
        dallOrdine = dallOrdine || g.numeroOI != 0;
        // A row read without a fulfilled quantity has nothing to compare with and cannot be
        // refused, though it still counts as coming from the order.
        if (g.numeroOI != 0 && g.evasaLetta)
            perRiga[g.rigaOI] << Aumento{*g.evasaLetta, g.quantita, g.moltiplicatore == 0 ? 1 : g.moltiplicatore};
    }
    // Rows typed by hand alone fulfil nothing.
    if (!dallOrdine)
        return QList<int>();
    // The order's movement is found in the statement that holds its rows, and the rows' lots come
    // with them: the ledger rows written next take them, two reads less.
    const QString s = ValoreSerie(t.serieOrdine);
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Quantità\", \"Quantità Evasa\", "
                                 "\"moltiplicatore\", \"lotto\" FROM \"Movimenti Magazzino\" WHERE \"Numero "
                                 "Movimento\" = (SELECT \"Numero Movimento\" FROM \"Movimenti Magazzino\" WHERE "
                                 "\"Numero\" = ? AND %1 AND \"Numero Riga\" = 0 AND \"Tipo documento\" = ? LIMIT 1)")
                          .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s))
                      + m_db.dialetto().perAggiornamento(),
                  {t.numeroOrdine, s, tipoRiga()}))
        return std::nullopt;
    const auto numero = [&q](int i) { return q.valore(i).toDouble(); };
    QList<int> evase;
    while (q.next()) {
        movimentoOrdine = qint32(q.valore(0).toLongLong());
        const int riga = int(q.valore(1).toLongLong());
        // The lot is taken before the filter below, so the map holds all the rows of the order and
        // not just those in the grid.
        if (lotti) {
            const QVariant l = q.valore(5);
            lotti->insert(riga, l.isNull() ? QString() : l.toString());
        }
        const auto a = perRiga.constFind(riga);
        if (a == perRiga.cend())
            continue;
        // A Null or zero multiplier counts as 1, here as in aggiornaEvase and in the block update.
        // The three must agree, or the quantity checked would differ from the quantity written.
        const double ro = q.valore(4).isNull() || numero(4) == 0 ? 1 : numero(4);
        const double ora = numero(3);
        // Take an order row of 10 read with 4 fulfilled, where another window has since brought it
        // to 6. Asking for 6 gives 6 + 6 = 12, above 10, and the row is refused; asking for 4
        // gives exactly 10 and passes. The margin of 1e-9 absorbs the rounding of doubles in both
        // comparisons.
        double aumento = 0;
        bool nelFrattempo = false;
        for (const Aumento &x : *a) {
            // Converts from the grid row's unit to the order row's: quantity 2 with grid
            // multiplier 1 against an order multiplier of 12 adds 24.
            aumento += x.quantita * ro / x.moltiplicatoreGriglia;
            nelFrattempo = nelFrattempo || ora > x.letta + 1e-9;
        }
        // Another fulfilment since the read still lets this one through while the row has room
        // for it (two workstations each unloading part of one row); what was offered on a
        // residual that is no longer there is not fulfilled a second time.
        if (nelFrattempo && aumento > 0 && ora + aumento > numero(2) + 1e-9)
            evase << riga;
    }
    return evase;
}

// Decides between the single update and the separate check followed by aggiornaEvase. PostgreSQL
// applies just one of the matching source rows when an UPDATE with FROM meets the same target
// twice, so a repeated row number would lose an increment; such a grid takes the other path. Rows
// typed by hand are ignored, and a grid made only of them has nothing to update.
bool CaricoScaricoOrdImp::evasioneInBlocco(const QList<RigaCaricoScarico> &righe) const
{
    if (!FilaPostgres::disponibile(m_db))
        return false;
    QSet<int> numeri;
    for (const RigaCaricoScarico &g : righe)
        if (g.numeroOI != 0) {
            if (numeri.contains(g.rigaOI))
                return false;
            numeri.insert(g.rigaOI);
        }
    return !numeri.isEmpty();
}

// Queues the statement that checks and raises the fulfilled quantities together, and returns its
// position in the queue, which leggiEvasione needs to find the answer. Nothing reaches the
// database until the queue is run.
int CaricoScaricoOrdImp::accodaEvasione(const TestataCaricoScarico &t,
                                        const QList<RigaCaricoScarico> &righe,
                                        FilaPostgres &fila)
{
    // Each order row's increment is the row's quantity times the order row's multiplier where it
    // stands (1 when none) over the row's own; with it the fulfilled quantity the row was read
    // with (Null for a row read without one: nothing to compare).
    QList<QVariantList> aumenti;
    for (const RigaCaricoScarico &g : righe)
        if (g.numeroOI != 0)
            aumenti << QVariantList{g.rigaOI,
                                    g.quantita,
                                    g.moltiplicatore == 0 ? 1.0 : g.moltiplicatore,
                                    g.evasaLetta ? QVariant(*g.evasaLetta) : QVariant()};
    // By row number: two workstations holding rows of one order take them in one order, the
    // order a read of all of them holds them in.
    std::sort(aumenti.begin(), aumenti.end(), [](const QVariantList &a, const QVariantList &b) {
        return a.at(0).toInt() < b.at(0).toInt();
    });
    // The names are borrowed from the ledger table to give the JSON fields their types, but their
    // content is the grid's: Quantità is the quantity to fulfil, moltiplicatore is the grid row's,
    // and Quantità Evasa is the value seen when the order was read. The sequence must match that
    // of the lists built above.
    const QStringList colonne{QStringLiteral("Numero Riga"),
                              QStringLiteral("Quantità"),
                              QStringLiteral("moltiplicatore"),
                              QStringLiteral("Quantità Evasa")};
    // The update holds the rows as it writes them, the latest version of each (a workstation
    // writing one first is waited for): an order row fulfilled since its read beyond what is
    // left of it is refused as righeEvaseNelFrattempo refuses it, and marked by a Null that the
    // refusal's rollback takes away again. The order's movement is found in the statement, and
    // each row's lot comes back for the ledger rows. An order row gone since matches nothing.
    const QString aumento = QStringLiteral(
        "v.\"Quantità\" * (CASE WHEN COALESCE(m.\"moltiplicatore\", 0) = 0 THEN 1 ELSE m.\"moltiplicatore\" END) / "
        "v.\"moltiplicatore\"");
    // A Null stored quantity counts as 0, so the first fulfilment of a row starts from there.
    const QString evasa = QStringLiteral("COALESCE(m.\"Quantità Evasa\", 0)");
    const QString s = ValoreSerie(t.serieOrdine);
    // With 4 read, 6 now stored and 10 ordered, an increment of 6 meets all the conditions (6 > 4
    // and 12 > 10) and stores Null, while an increment of 4 stores 10. RETURNING sees the row
    // after the update, so that Null comes back as a 1 in the third column. The JSON is bound
    // first because its placeholder stands in the FROM part, ahead of number, series and type.
    return fila.aggiungi(QStringLiteral(
                             "UPDATE \"Movimenti Magazzino\" AS m SET \"Quantità Evasa\" = CASE WHEN "
                             "v.\"Quantità Evasa\" IS NOT NULL AND %2 > v.\"Quantità Evasa\" + 1e-9 AND %1 > 0 "
                             "AND %2 + %1 > COALESCE(m.\"Quantità\", 0) + 1e-9 THEN NULL ELSE %2 + %1 END FROM "
                             "%3 WHERE m.\"Numero Movimento\" = (SELECT \"Numero Movimento\" FROM \"Movimenti "
                             "Magazzino\" WHERE \"Numero\" = ? AND %4 AND \"Numero Riga\" = 0 AND \"Tipo "
                             "documento\" = ? LIMIT 1) AND m.\"Numero Riga\" = v.\"Numero Riga\" RETURNING "
                             "m.\"Numero Movimento\", m.\"Numero Riga\", CASE WHEN m.\"Quantità Evasa\" IS NULL "
                             "THEN 1 ELSE 0 END, m.\"lotto\"")
                             .arg(aumento,
                                  evasa,
                                  RigheDaJson(QStringLiteral("Movimenti Magazzino"), colonne, QStringLiteral("v")),
                                  CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                         {RigheJson(m_db, colonne, aumenti), t.numeroOrdine, s, tipoRiga()});
}

// Reads the answer of the block update and gives it the same form as righeEvaseNelFrattempo:
// nullopt for a failure, otherwise the refused rows, with the order's movement and the lots filled
// in. An order row that no longer exists returns nothing, so its lot is missing from the map too.
std::optional<QList<int>> CaricoScaricoOrdImp::leggiEvasione(FilaPostgres &fila,
                                                             int voce,
                                                             qint32 &movimentoOrdine,
                                                             QHash<int, QString> &lotti)
{
    movimentoOrdine = 0;
    // A failure at this statement or at an earlier one means that there is no result to read here.
    if (fila.fallita() >= 0 && fila.fallita() <= voce)
        return std::nullopt;
    IstruzionePostgres &q = fila.risultato(voce);
    QList<int> rifiutate;
    while (q.passo()) {
        movimentoOrdine = qint32(q.intero(0));
        const int riga = int(q.intero(1));
        if (q.intero(2) != 0)
            rifiutate << riga;
        lotti.insert(riga, q.testo(3));
    }
    if (q.fallita())
        return std::nullopt;
    // RETURNING promises no order of its own, so the row numbers are sorted here.
    std::sort(rifiutate.begin(), rifiutate.end());
    return rifiutate;
}

namespace {

// The lots of the order rows as the grid read them, by row (nullopt: a row read without one).
std::optional<QHash<int, QString>> lottiLetti(const QList<RigaCaricoScarico> &righe)
{
    // One row without a known lot is enough to give up on all of them, since ledger rows built in
    // advance are useful only if complete.
    QHash<int, QString> lotti;
    for (const RigaCaricoScarico &g : righe)
        if (g.numeroOI != 0) {
            if (!g.lottoLetto)
                return std::nullopt;
            lotti.insert(g.rigaOI, *g.lottoLetto);
        }
    return lotti;
}

// Whether every row read with the grid still holds its lot, a Null one as a Null.
bool stessiLotti(const QHash<int, QString> &letti, const QHash<int, QString> &ora)
{
    // Only the rows the grid had read are compared; further rows of the order do not matter. The
    // null test is separate because Qt considers a null string equal to an empty one.
    for (auto it = letti.cbegin(); it != letti.cend(); ++it) {
        const auto o = ora.constFind(it.key());
        if (o == ora.cend() || o->isNull() != it->isNull() || *o != *it)
            return false;
    }
    return true;
}

} // namespace

// Writes the whole confirmation in one transaction. The order of the steps matters: the movement
// number is taken first, then the order's rows are held and checked, then the stock is moved, the
// ledger rows are inserted, the fulfilled quantities are raised if the block update has not done
// it, and last the order header is stamped. The returns before the commit leave the transaction
// unconfirmed, including the one for an order fulfilled meanwhile.
CaricoScaricoOrdImp::EsitoScrittura CaricoScaricoOrdImp::scrivi(const TestataCaricoScarico &t,
                                                                const QList<RigaCaricoScarico> &righe,
                                                                const CausaliConferma &c)
{
    // The count of failed statements before starting. It is compared again at the end, so that a
    // failure which a called function did not report still prevents the commit.
    const quint64 fallite = IstruzioniFallite();
    // The movement reasons' operators, asked by the stock rows' read queued below and again by
    // their write, read once.
    MemoriaLetture memoria(m_db);
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return EsitoScrittura::Errore;
    // The number is taken under the numbering lock: the shown one unless another workstation
    // has used it since.
    const auto prossimo = GetNuovoNumeroMovimento(m_db);
    if (!prossimo)
        return EsitoScrittura::Errore;
    // Two consecutive numbers are used: n for the movement of the goods and n + 1 for the
    // fulfilment. If the header shows 120 but the next free number is 123, the movements become
    // 123 and 124.
    const qint32 n = std::max(t.numeroMovimento, *prossimo);
    // On a server the stock write and the order's stamp travel together after the ledger rows, one
    // round trip: neither needs the other's answer, and nothing run between the stock rows'
    // locked read and that queue touches them.
    std::optional<FilaPostgres> fila;
    if (FilaPostgres::disponibile(m_db))
        fila.emplace(m_db);
    std::optional<ScritturaProgressiviInFila> progressivi;
    // Built on the queue, and declared after it so that it is destroyed before it.
    if (fila)
        progressivi.emplace(*fila);
    DestinazioneProgressivi dove;
    dove.inFila = progressivi ? &*progressivi : nullptr;
    // The ledger rows of both movements, the fulfilment's lots those of the order's rows.
    const auto righeDeiMovimenti = [&](const QHash<int, QString> &lotti,
                                       qint32 movimento) -> std::optional<QList<RigaMagazzino>> {
        // The fulfilment gets the order's lots and movement; the goods movement gets -1 and no
        // lots because it takes them from the grid.
        auto evase = righeMovimento(t, righe, n + 1, c.evasione, true, movimento, &lotti, c.descrizioneEvasione);
        auto caricate = evase ? righeMovimento(t, righe, n, c.carico, false, -1, nullptr, c.descrizioneCarico)
                              : std::nullopt;
        if (!caricate)
            return std::nullopt;
        QList<RigaMagazzino> tutte;
        tutte.reserve(2 * righe.size());
        // The two movements are interleaved row by row, fulfilment 0, goods 0, fulfilment 1, goods
        // 1, and go on as one list to the stock and to the ledger. The rows are moved out, so
        // neither source list may be used after this.
        for (int i = 0; i < righe.size(); ++i)
            tutte << std::move((*evase)[i]) << std::move((*caricate)[i]);
        return tutte;
    };
    // The order's movement, read once here for the lots and the fulfilled quantities. On a server
    // the fulfilled quantities are raised here where the order's rows are held, in the statement
    // that holds them, when each order row is met once.
    qint32 movimentoOrdine = 0;
    QHash<int, QString> lottiOrdine;
    std::optional<QList<RigaMagazzino>> tutte;
    std::optional<FilaPostgres> filaLettura;
    LetturaProgressiviInFila progressiviLetti;
    std::optional<QList<int>> evaseNelFrattempo;
    const bool inBlocco = evasioneInBlocco(righe);
    if (inBlocco) {
        // The ledger rows made with the order rows' lots as the grid read them let the stock rows'
        // locked read travel with that statement, one round trip for both; a lot changed since
        // makes the rows again, and the stock rows are read on their own.
        const auto previsti = lottiLetti(righe);
        if (previsti) {
            // The order's movement is not known yet. Passing 0 is enough, because righeMovimento
            // accepts the given lots from 0 up and has no need of the number for that order.
            tutte = righeDeiMovimenti(*previsti, 0);
            if (!tutte)
                return EsitoScrittura::Errore;
        }
        filaLettura.emplace(m_db);
        // The fulfilment statement goes in before the stock read, so the order's rows are held
        // first. Its position is kept to find its answer afterwards.
        const int voce = accodaEvasione(t, righe, *filaLettura);
        if (tutte)
            progressiviLetti.accoda(m_db, *filaLettura, *tutte, dove);
        if (!filaLettura->esegui())
            return EsitoScrittura::Errore;
        evaseNelFrattempo = leggiEvasione(*filaLettura, voce, movimentoOrdine, lottiOrdine);
        // The rows built in advance and the stock read made for them stand or fall together. If a
        // lot has changed, the rows are dropped and built again below with the lots just returned.
        if (tutte && stessiLotti(*previsti, lottiOrdine))
            dove.letturaInFila = &progressiviLetti;
        else
            tutte.reset();
    } else {
        evaseNelFrattempo = righeEvaseNelFrattempo(t, righe, movimentoOrdine, &lottiOrdine);
    }
    if (!evaseNelFrattempo)
        return EsitoScrittura::Errore;
    // In the block case the refused rows hold a Null at this point, so this return must not be
    // preceded by a commit.
    if (!evaseNelFrattempo->isEmpty())
        return EsitoScrittura::EvasoNelFrattempo;
    // Reached without rows when the block path was not taken, when a lot was not known in advance
    // or when it has changed.
    if (!tutte)
        tutte = righeDeiMovimenti(lottiOrdine, movimentoOrdine);
    if (!tutte)
        return EsitoScrittura::Errore;
    // Given a queue, this leaves the stock write to the run of the queue further down; without
    // one, the stock is written here.
    if (!ApplicaMovimentiAProgressivi(m_db, *tutte, false, dove))
        return EsitoScrittura::Errore;
    // A reason that stores nothing still moves the stock and the fulfilled quantities.
    if (c.funzionamento != QLatin1String("M") && !InserisciRigheMagazzino(m_db, *tutte))
        return EsitoScrittura::Errore;

    // The increment is added to the stored value in the statement itself: two workstations
    // fulfilling one row both count.
    if (!inBlocco && movimentoOrdine != 0 && !aggiornaEvase(movimentoOrdine, righe))
        return EsitoScrittura::Errore;
    // The order header is stamped so that a window holding the order open sees it changed.
    if (m_token != 0) {
        const QVariantList marca = ValoriMarca(m_token);
        const QString s = ValoreSerie(t.serieOrdine);
        const QString sql = QStringLiteral(
                                "UPDATE \"%1\" SET \"hWnd\" = ?, \"ClientName\" = ? WHERE \"Numero\" = ? AND %2")
                                .arg(tabellaTestate(), CondizioneSerie(QStringLiteral("\"Serie\""), s));
        const QVariantList valori{marca.value(0), marca.value(1), t.numeroOrdine, s};
        // The stamp joins the stock write in the queue. Without a queue it runs at once, and its
        // failure ends the confirmation.
        if (fila) {
            fila->aggiungi(sql, valori);
        } else {
            Query u(m_db);
            if (!u.esegui(sql, valori))
                return EsitoScrittura::Errore;
        }
    }
    if (fila) {
        // The result is kept and not tested straight away, so that verifica runs even when the
        // queue has failed.
        const bool eseguita = fila->esegui();
        // A stock row or item moved since its read fails the whole confirmation.
        if (!progressivi->verifica(m_db) || !eseguita)
            return EsitoScrittura::Errore;
    }
    // The count is compared first: if it has grown, commit is not even called.
    return IstruzioniFallite() == fallite && tr.commit() ? EsitoScrittura::Scritto : EsitoScrittura::Errore;
}

// Raises the fulfilled quantities when the block update was not used. It relies on scrivi having
// already checked the order's rows in this transaction, since it makes no comparison with the
// ordered quantity itself. The multipliers are read first because the increment has to be
// expressed in the order row's unit.
bool CaricoScaricoOrdImp::aggiornaEvase(qint32 movimentoOrdine, const QList<RigaCaricoScarico> &righe)
{
    // Pointers into the caller's list, valid because the list is not changed while they are in
    // use.
    QList<const RigaCaricoScarico *> evase;
    QSet<int> numeri;
    for (const RigaCaricoScarico &g : righe)
        if (g.numeroOI != 0) {
            evase << &g;
            numeri.insert(g.rigaOI);
        }
    if (evase.isEmpty())
        return true;
    // The order rows' multipliers in one statement, a few hundred rows at a time.
    QHash<int, double> moltiplicatori;
    // Built from the set, so an order row that appears several times in the grid is asked for
    // once.
    QVariantList elenco;
    for (int n : std::as_const(numeri))
        elenco << n;
    if (!LeggiPerElenco(m_db,
                        QStringLiteral("SELECT \"Numero Riga\", \"moltiplicatore\" FROM \"Movimenti Magazzino\" WHERE "
                                       "\"Numero Movimento\" = ? AND \"Numero Riga\" IN (%1)"),
                        {movimentoOrdine},
                        elenco,
                        [&moltiplicatori](Query &q) {
                            const double ro = q.nullo(QStringLiteral("moltiplicatore"))
                                                  ? 1
                                                  : q.numero(QStringLiteral("moltiplicatore"));
                            moltiplicatori.insert(int(q.intero(QStringLiteral("Numero Riga"))), ro == 0 ? 1 : ro);
                        }))
        return false;
    // The increment is added to the stored value in the statement itself: two workstations
    // fulfilling one row both count. A row gone since is skipped.
    QList<QVariantList> aumenti;
    for (const RigaCaricoScarico *g : std::as_const(evase)) {
        const auto ro = moltiplicatori.constFind(g->rigaOI);
        if (ro == moltiplicatori.cend())
            continue;
        const double rg = g->moltiplicatore == 0 ? 1 : g->moltiplicatore;
        // A grid quantity of 24 with multiplier 12, on an order row with multiplier 1, adds 24 * 1
        // / 12 = 2.
        aumenti << QVariantList{movimentoOrdine, g->rigaOI, g->quantita * *ro / rg};
    }
    // A server takes them in one statement when each order row is met once (a row met twice
    // adds its increments one by one, as stored values add).
    if (m_db.motore() != MotoreDb::Sqlite && aumenti.size() > 1 && numeri.size() == evase.size()) {
        // Unlike in accodaEvasione, Quantità Evasa carries the increment here. The sequence must
        // be that of the lists built above.
        const QStringList colonne{QStringLiteral("Numero Movimento"),
                                  QStringLiteral("Numero Riga"),
                                  QStringLiteral("Quantità Evasa")};
        // Typing the JSON on the table itself gives each field the type of its column. The update
        // matches on movement and row, which is enough because the condition above has excluded
        // repeated rows.
        return eseguiPreparata(m_db,
                               istruzionePreparata(m_db,
                                                   QStringLiteral(
                                                       "UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = "
                                                       "COALESCE(\"Movimenti Magazzino\".\"Quantità Evasa\", 0) + "
                                                       "v.\"Quantità Evasa\" FROM json_populate_recordset(NULL::"
                                                       "\"Movimenti Magazzino\", ?) AS v WHERE \"Movimenti "
                                                       "Magazzino\".\"Numero Movimento\" = v.\"Numero Movimento\" AND "
                                                       "\"Movimenti Magazzino\".\"Numero Riga\" = v.\"Numero Riga\"")),
                               {RigheJson(m_db, colonne, aumenti)});
    }
    // The path for SQLite, for a single row and for order rows met more than once: each statement
    // starts from what the previous one stored. The increment is third in the list but first in
    // the statement.
    for (const QVariantList &a : std::as_const(aumenti)) {
        Query u(m_db);
        if (!u.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = "
                                     "COALESCE(\"Quantità Evasa\", 0) + ? "
                                     "WHERE \"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                      {a.at(2), a.at(0), a.at(1)}))
            return false;
    }
    return true;
}

// Reads how a movement reason behaves. An empty code, an unknown one and a failed read all return
// the defaults, and only trovata set to true says that the other values come from the table.
OperativitaCausale CaricoScaricoOrdImp::leggiCausale(const QString &codice)
{
    OperativitaCausale c;
    if (codice.trimmed().isEmpty())
        return c;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Causale\", \"controparte\", \"Prezzo proposto\", "
                                 "\"Serie Proposta\", \"Dati Documenti Obbligatori\", \"Valore Obbligatorio\", "
                                 "\"Funzionamento\" FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return c;
    // A Null column takes the value given by the caller, N in the three uses below, so the form
    // need not deal with an empty setting.
    const auto testo = [&](const char *colonna, const QString &nullo) {
        return q.nullo(QString::fromUtf8(colonna)) ? nullo : q.testo(QString::fromUtf8(colonna));
    };
    // Any value other than zero counts as set, so a flag stored as -1 is read like one stored as
    // 1.
    const auto uno = [&](const char *colonna) { return std::abs(q.numero(QString::fromUtf8(colonna))) != 0; };
    c.trovata = true;
    c.descrizione = q.testo(QStringLiteral("Descrizione Causale"));
    c.controparte = testo("controparte", QStringLiteral("N"));
    c.prezzoProposto = testo("Prezzo proposto", QStringLiteral("N"));
    c.serieProposta = q.testo(QStringLiteral("Serie Proposta"));
    c.datiDocumentoObbligatori = uno("Dati Documenti Obbligatori");
    c.valoreObbligatorio = uno("Valore Obbligatorio");
    c.funzionamento = testo("Funzionamento", QStringLiteral("N"));
    return c;
}

// Collects what a grid row needs when an article is typed. An unknown article and a failed read
// both give nullopt. The header supplies the price list and the counterpart from which the price
// is worked out, so they should be filled in before this is called.
std::optional<ArticoloRiga> CaricoScaricoOrdImp::leggiArticolo(const QString &codice,
                                                               const TestataCaricoScarico &t,
                                                               const QString &fonte)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Unità di Misura\", "
                                 "\"Codice IVA\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    ArticoloRiga a;
    a.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
    a.descrizione2 = q.testo(QStringLiteral("Descrizione Articolo 2"));
    a.unitaMisura = q.testo(QStringLiteral("Unità di Misura"));
    a.codiceIva = q.testo(QStringLiteral("Codice IVA"));
    q.qt().finish();
    // When the article's price data cannot be read, the price keeps its default and the article is
    // still returned.
    if (const auto p = LeggiArticoloPrezzo(m_db, codice))
        a.prezzo = DeterminaPrezzo(m_db, *p, t.listino, fonte, t.tipoCliFor, t.controparte);
    a.richiediQuantitaBarcode = IsRichiediQuantitaBarcode(m_db, codice);
    return a;
}

// The company-wide setting, as distinct from the article's own that leggiArticolo reads. A failed
// read or an empty table counts as no.
bool CaricoScaricoOrdImp::richiediQuantitaBarcode()
{
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT \"Richiedi quantità per barcode\" FROM \"Tabella Azienda\""), {}) && q.next()
           && q.numero(QStringLiteral("Richiedi quantità per barcode")) != 0;
}

// Checks the header and the totals in a fixed order and stops at the first thing missing: it shows
// the message and returns the field that should get the focus. Nessuno means that the confirmation
// may go on. The reason passed in should be the header's own, since it decides whether document
// number, document date and value are required.
CaricoScaricoOrdImp::Campo CaricoScaricoOrdImp::verificaObbligatori(const TestataCaricoScarico &t,
                                                                    const OperativitaCausale &c,
                                                                    double totaleQuantita,
                                                                    Valuta totaleValore)
{
    const auto manca = [&](const QString &messaggio, Campo campo) {
        avvisi().beep();
        mostraAvviso(messaggio, didascalia());
        return campo;
    };
    if (!t.dataRegistrazione.isValid())
        return manca(QStringLiteral("La data di registrazione e' un campo obbligatorio."), Campo::DataRegistrazione);
    if (t.causale.trimmed().isEmpty())
        return manca(QStringLiteral("La causale di magazzino e' un campo obbligatorio."), Campo::Causale);
    if (t.deposito.trimmed().isEmpty())
        return manca(QStringLiteral("Campo obbligatorio."), Campo::Deposito);
    if (c.datiDocumentoObbligatori && t.numeroDocumento == 0)
        return manca(QStringLiteral("Il numero documento e' un campo obbligatorio."), Campo::NumeroDocumento);
    if (c.datiDocumentoObbligatori && !t.dataDocumento.isValid())
        return manca(QStringLiteral("La data documento e' un campo obbligatorio."), Campo::DataDocumento);
    // The counterpart is required only for customers and suppliers; with type N both tests are
    // passed over.
    if (t.tipoCliFor == QLatin1String("C") && t.controparte.trimmed().isEmpty())
        return manca(QStringLiteral("Il codice cliente e' un campo obbligatorio."), Campo::Controparte);
    if (t.tipoCliFor == QLatin1String("F") && t.controparte.trimmed().isEmpty())
        return manca(QStringLiteral("Il codice fornitore e' un campo obbligatorio."), Campo::Controparte);
    // The total is zero when the grid is empty and also when the rows have nothing left to fulfil.
    if (totaleQuantita == 0)
        return manca(QStringLiteral("Impossibile effettuare evasione: non esistono righe evadibili."), Campo::Righe);
    if (c.valoreObbligatorio && totaleValore.zero())
        return manca(QStringLiteral("Il valore totale del movimento deve essere maggiore di zero."), Campo::Valore);
    return Campo::Nessuno;
}

// Records the price of one row as the last one used with this customer or supplier. True also
// covers the cases where there is nothing to record, so false only ever comes from the update
// itself.
bool CaricoScaricoOrdImp::AggiornaUltimiPrezziRigo(const TestataCaricoScarico &t,
                                                   const QString &articolo,
                                                   double prezzo,
                                                   double sconto1,
                                                   double sconto2,
                                                   bool controllaData)
{
    const QString tipo = t.tipoCliFor.trimmed().toUpper();
    // The setting that enables last prices is asked last, so a row already ruled out by type,
    // counterpart, article or zero price costs no read.
    if ((tipo != QLatin1String("C") && tipo != QLatin1String("F")) || t.controparte.trimmed().isEmpty()
        || articolo.trimmed().isEmpty() || prezzo == 0 || !IsGestioneUltimiPrezzi(m_db, tipo, t.controparte.trimmed()))
        return true;
    // An invalid registration date is replaced by today's, so the price is always stored with a
    // date.
    const QDate data = t.dataRegistrazione.isValid() ? t.dataRegistrazione : QDate::currentDate();
    return AggiornaUltimoPrezzo(m_db,
                                tipo,
                                t.controparte.trimmed(),
                                articolo.trimmed(),
                                data.toString(QStringLiteral("dd/MM/yyyy")),
                                prezzo,
                                sconto1,
                                sconto2,
                                controllaData,
                                m_token);
}
