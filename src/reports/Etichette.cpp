/*
 * Fills, edits and empties the two label tables, one for items and one for customers, and prepares
 * the start of the program that prints them. The fills read the masters inside one transaction and
 * commit at the end, so a failure leaves the table as it was. Item rows pass through
 * RigheArticoli, which adds VAT and prices, and ScritturaEtichette, which picks the writing method
 * for the engine. The grid methods work cell by cell on the stored rows. The free functions at the
 * end build the command line and data source for the external program.
 */
#include "reports/Etichette.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/OrigineDatiOdbc.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/Intervallo.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaDiretta.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/LottiMagazzino.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// The columns every item-label fill writes, in this order.
const QStringList ColonneArticoli{QStringLiteral("Codice Articolo"),
                                  QStringLiteral("Codice Barcode"),
                                  QStringLiteral("Descrizione Articolo"),
                                  QStringLiteral("Descrizione Articolo 2"),
                                  QStringLiteral("Unità di Misura"),
                                  QStringLiteral("moltiplicatore"),
                                  QStringLiteral("Quantità"),
                                  QStringLiteral("valore"),
                                  QStringLiteral("Codice lotto"),
                                  QStringLiteral("Descrizione lotto"),
                                  QStringLiteral("Data creazione"),
                                  QStringLiteral("Data Scadenza"),
                                  QStringLiteral("Unità di Misura 2"),
                                  QStringLiteral("Peso Lordo"),
                                  QStringLiteral("Peso Netto"),
                                  QStringLiteral("volume"),
                                  QStringLiteral("Codice statistico"),
                                  QStringLiteral("Codice Gruppo"),
                                  QStringLiteral("Codice Sottogruppo"),
                                  QStringLiteral("Codice IVA"),
                                  QStringLiteral("Descrizione Iva"),
                                  QStringLiteral("Aliquota"),
                                  QStringLiteral("reparto"),
                                  QStringLiteral("NOTE"),
                                  QStringLiteral("Numero Listino"),
                                  QStringLiteral("Prezzo listino"),
                                  QStringLiteral("Prezzo listino + IVA"),
                                  QStringLiteral("Prezzo listino testo"),
                                  QStringLiteral("Prezzo listino + IVA testo")};

// The customer master and the label table share these names, so one list builds both halves of the
// INSERT in CreaDaClienti.
const QStringList ColonneClienti{QStringLiteral("Codice Cliente"),
                                 QStringLiteral("Ragione Sociale"),
                                 QStringLiteral("Ragione Sociale 2"),
                                 QStringLiteral("Indirizzo"),
                                 QStringLiteral("Cap"),
                                 QStringLiteral("Località"),
                                 QStringLiteral("Provincia"),
                                 QStringLiteral("Telefono"),
                                 QStringLiteral("Fax"),
                                 QStringLiteral("Cellulare"),
                                 QStringLiteral("Codice Fiscale"),
                                 QStringLiteral("Partita Iva")};

const QString ColonnaId = QStringLiteral("ID");

// Names with spaces, accents or capitals need the quotes on both engines. Quotes inside a name are
// not doubled, so callers pass names from constants or from the schema.
QString virgolette(const QString &nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// Blank or unreadable text counts as 0.
double numeroCella(const QString &testo)
{
    return TestoInNumero(testo.trimmed()).value_or(0);
}

// Amounts as the labels print them, each value formatted once: prices repeat from item to item.
class TestiImporti
{
public:
    // The cache is keyed by the exact double, so two prices differing past the printed decimals
    // are formatted separately.
    QString testo(double v)
    {
        const auto t = m_fatti.constFind(v);
        if (t != m_fatti.cend())
            return *t;
        const QString r = FormattaMaschera(v, m_maschera);
        m_fatti.insert(v, r);
        return r;
    }

private:
    // Read once, when the fill starts, so all its prices have the same number of decimals.
    const QString m_maschera = MascheraDecimali(Sessione::corrente().azienda.DecimaliImporti);
    QHash<double, QString> m_fatti;
};

// The label rows written as they come, in the fill's transaction: on SQLite one prepared row
// statement run straight on the connection, on PostgreSQL one COPY of every row at the end
// (multi-row statements through Qt's driver cost more to send than to run).
class ScritturaEtichette
{
public:
    // One of three writers is chosen here and stays for the object's life: COPY on PostgreSQL, row
    // blocks where no native statement is available, else a prepared native statement.
    ScritturaEtichette(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne)
        : m_db(db)
        , m_tabella(tabella)
        , m_nomi(colonne)
        , m_colonne(int(colonne.size()))
    {
        if (IstruzionePostgres::disponibile(db)) {
            m_copia.emplace(db, tabella, colonne);
            return;
        }
        if (!IstruzioneNativa::disponibile(db)) {
            m_blocchi.emplace(db, tabella, colonne);
            return;
        }
        QStringList nomi;
        for (const QString &c : colonne)
            nomi << QLatin1Char('"') + c + QLatin1Char('"');
        // For table T with columns A and B this gives INSERT INTO "T" ("A", "B") VALUES (?, ?).
        m_sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(tabella,
                         nomi.join(QStringLiteral(", ")),
                         QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        m_nativa.emplace(db);
        // A failed prepare is not reported here; it makes aggiungi and concludi answer false.
        m_pronta = m_nativa->prepara(m_sql);
    }

    [[nodiscard]] bool aggiungi(const QVariantList &riga)
    {
        if (m_blocchi)
            return m_blocchi->aggiungi(riga);
        // Checked before a value is sent: 28 values for the 29 item columns would otherwise shift
        // the ones after the gap.
        if (riga.size() != m_colonne) {
            m_db.impostaErrore({ErroreDb::ValoreNonValido,
                                QStringLiteral("%1 valori per %2 colonne").arg(riga.size()).arg(m_colonne)});
            return false;
        }
        if (m_copia) {
            if (m_fallita)
                return false;
            // libera() ended the previous COPY, so the next row opens another on the same table
            // and columns. The new object knows nothing of the sending mode, which has to be set
            // again.
            if (m_chiusa) {
                m_copia.emplace(m_db, m_tabella, m_nomi);
                m_copia->inviaMentreScrive();
                m_chiusa = false;
            }
            for (const QVariant &v : riga)
                m_copia->valore(v);
            m_copia->fineRiga();
            return true;
        }
        if (!m_pronta || GuastoDiProvaNativo(m_db, m_sql))
            return false;
        // Binding starts from 0 and follows the column order given to the constructor.
        for (int i = 0; i < m_colonne; ++i)
            m_nativa->bindValore(i, riga.at(i));
        const bool ok = m_nativa->esegui();
        // The statement must be reset before new values can be bound; the result was taken
        // beforehand.
        m_nativa->reset();
        return ok;
    }

    // On a server, the rows go while the next are made: from then until concludi() nothing else
    // runs on the connection but after libera().
    void inviaMentreScrive()
    {
        m_mentreScrive = true;
        if (m_copia)
            m_copia->inviaMentreScrive();
    }
    // The rows so far stored, the connection free for a read; the next rows go in a new COPY.
    void libera()
    {
        // Nothing is ended when there is no COPY, when sending has not been switched on, or when
        // no row is waiting. A COPY already ended or failed is left alone too.
        if (!m_copia || !m_mentreScrive || m_chiusa || m_fallita || m_copia->righe() == 0)
            return;
        m_chiusa = true;
        // This method returns nothing, so a failure is remembered and comes out at the next
        // aggiungi() or at concludi().
        m_fallita = !m_copia->chiudi();
    }

    // Ends what is still open. A COPY that libera() closed, with no row after it, is already
    // complete; the native statement wrote its rows as they came and has nothing left to send.
    [[nodiscard]] bool concludi()
    {
        if (m_copia)
            return !m_fallita && (m_chiusa || m_copia->chiudi());
        return m_blocchi ? m_blocchi->concludi() : m_pronta;
    }

private:
    DatabaseAzienda &m_db;
    const QString m_tabella;
    const QStringList m_nomi;
    std::optional<CopiaPostgres> m_copia;
    std::optional<InserimentoRighe> m_blocchi;
    std::optional<IstruzioneNativa> m_nativa;
    // Kept after the prepare because aggiungi() passes it to GuastoDiProvaNativo for each row.
    QString m_sql;
    int m_colonne = 0;
    bool m_pronta = false;
    bool m_mentreScrive = false;
    bool m_chiusa = false; // the COPY was ended by libera(): the next row opens another
    bool m_fallita = false;
};

// Item labels written in a fill's transaction, with the VAT rates and price texts they need.
class RigheArticoli
{
public:
    explicit RigheArticoli(DatabaseAzienda &db)
        : m_aliquote(db)
        , m_scrittura(db, Etichette::tabella(Etichette::Articoli), ColonneArticoli)
    {}

    // The VAT and price columns of a label: the window's VAT when it names one, else the item's.
    void ivaEPrezzo(QVariantList &riga,
                    const IvaEtichette &iva,
                    const QVariant &codiceArticolo,
                    const QVariant &descrizioneArticolo,
                    const QVariant &aliquotaArticolo,
                    const QVariant &reparto,
                    const QVariant &note,
                    const QString &listino,
                    double prezzo)
    {
        // One choice governs code, description and rate together, so a label never mixes the
        // window's VAT with the item's.
        const bool propria = !iva.codice.trimmed().isEmpty();
        const QVariant codice = propria ? QVariant(iva.codice) : codiceArticolo;
        // Ten values are appended, in the order of ColonneArticoli from Codice IVA to the end; the
        // caller must already have put in the nineteen before them.
        riga << codice;
        riga << (propria ? QVariant(iva.descrizione) : descrizioneArticolo);
        riga << (propria ? QVariant(TestoInNumero(iva.aliquota).value_or(0)) : aliquotaArticolo);
        riga << reparto << note << listino;
        // The rate comes from the lookup of the code, not from the Aliquota value appended above.
        // A price of 10 at 22 per cent gives 10 + 10 * 22 / 100 = 12.2.
        const double conIva = prezzo + prezzo * aliquota(codice.toString()) / 100;
        riga << prezzo << conIva << m_importi.testo(prezzo) << m_importi.testo(conIva);
    }

    void inviaMentreScrive() { m_scrittura.inviaMentreScrive(); }
    [[nodiscard]] bool aggiungi(const QVariantList &riga) { return m_scrittura.aggiungi(riga); }
    [[nodiscard]] bool concludi() { return m_scrittura.concludi(); }

private:
    // A code met for the first time is read with the rows before it stored: a fill of thousands
    // of items and a few codes pauses its rows a few times.
    double aliquota(const QString &codice)
    {
        const auto i = m_lette.constFind(codice);
        if (i != m_lette.cend())
            return *i;
        // Must come before the lookup: a COPY in progress occupies the connection, and the rate is
        // read over the same one.
        m_scrittura.libera();
        const double a = m_aliquote(codice);
        m_lette.insert(codice, a);
        return a;
    }

    AliquoteIva m_aliquote;
    // Rates already read in this fill; a code found here costs neither a query nor a pause in the
    // writing.
    QHash<QString, double> m_lette;
    TestiImporti m_importi;
    ScritturaEtichette m_scrittura;
};

// Opens no transaction of its own: callers run it inside theirs, so the old labels return if a
// later step fails.
bool svuota(DatabaseAzienda &db, const QString &tabella)
{
    Query q(db);
    return q.esegui(QStringLiteral("DELETE FROM ") + virgolette(tabella), {});
}

// Stays silent when the connection holds no error, as when a step stopped without one.
void segnalaErrore(DatabaseAzienda &db)
{
    if (db.ultimoErrore().presente())
        erroreNonGestito(db.ultimoErrore(), QStringLiteral("Etichette"));
}

// Null when the schema has no such table; callers that may meet this test the pointer.
const Tabella *tabellaEtichette(int tipo)
{
    return Schema::programma().tabella(Etichette::tabella(tipo));
}

} // namespace

// Any type other than Clienti means the item table.
QString Etichette::tabella(int tipo)
{
    return tipo == Clienti ? QStringLiteral("Etichette clienti") : QStringLiteral("Etichette articoli");
}

Etichette::Etichette(DatabaseAzienda &db)
    : m_db(db)
{}

// Adds one label per selected item to those already in the table, which is not emptied first.
// Returns the number added, or an empty outcome after a failure has been reported.
EsitoEtichette Etichette::AggiungiDaArticoli(const SelezioneEtichetteArticoli &s)
{
    // A read that answers a default on failure (a VAT rate) must not let the fill go on.
    const quint64 fallite = IstruzioniFallite();
    {
        // This probe tells an empty item master from a selection that matches nothing. The braces
        // end the query before the transaction starts.
        Query vuoto(m_db);
        if (!vuoto.esegui(QStringLiteral("SELECT 1 FROM \"Anagrafica Articoli\" LIMIT 1"), {})) {
            segnalaErrore(m_db);
            return {};
        }
        if (!vuoto.primo())
            return {EsitoEtichette::ArchivioVuoto, 0};
    }
    // Always true, so the WHERE clause stays valid when the selection sets no condition.
    QStringList condizioni{QStringLiteral("1 = 1")};
    // Values are bound by position, so they must be added in the order their question marks appear
    // in the finished statement.
    QVariantList valori;
    // No list: no row of the prices matches a Null number.
    const QVariant listino = s.listino.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                           : QVariant(s.listino.trimmed());
    // The barcode: the item's first additional code of the type. SQLite finds it through the key
    // item by item; a server takes the first of each item from the codes in their key's order,
    // joined beside the items in the same order (a seek per item on case-blind codes costs the
    // server most of the read).
    const bool server = m_db.motore() != MotoreDb::Sqlite;
    // Without a barcode type the column is an empty text constant and needs no join.
    QString barcode = QStringLiteral("''"), codici;
    if (s.tipoBarcode > 0 && !server) {
        barcode = QStringLiteral("(SELECT c.\"Codice Aggiuntivo\" FROM \"Codici Aggiuntivi\" c WHERE c.\"Codice "
                                 "Articolo\" = a.\"Codice Articolo\" AND c.\"Tipo Codice\" = ? ORDER BY c.\"Numero "
                                 "rigo\" LIMIT 1)");
        // Here the barcode subquery stands in the select list, ahead of the price join, so its
        // type is bound before the list number.
        valori << s.tipoBarcode << listino;
    } else if (s.tipoBarcode > 0) {
        // The item range is repeated inside the subquery, so codes of items outside it are not
        // sorted for nothing.
        QStringList perCodici{QStringLiteral("c.\"Tipo Codice\" = ?")};
        QVariantList valoriCodici{s.tipoBarcode};
        CondizioneIntervallo(QStringLiteral("c.\"Codice Articolo\""), s.daArticolo, s.aArticolo, perCodici, valoriCodici);
        barcode = QStringLiteral("b.\"Codice Aggiuntivo\"");
        // DISTINCT ON keeps the first row of each item in the ORDER BY, hence the one with the
        // lowest Numero rigo.
        codici = QStringLiteral(" LEFT JOIN (SELECT DISTINCT ON (c.\"Codice Articolo\") c.\"Codice Articolo\", "
                                "c.\"Codice Aggiuntivo\" FROM \"Codici Aggiuntivi\" c WHERE %1 ORDER BY "
                                "c.\"Codice Articolo\", c.\"Numero rigo\") b ON b.\"Codice Articolo\" = "
                                "a.\"Codice Articolo\"")
                     .arg(perCodici.join(QStringLiteral(" AND ")));
        // Here the subquery follows the price join in the text, so the list number comes first and
        // the subquery's values after it.
        valori << listino << valoriCodici;
    } else {
        valori << listino;
    }
    // Appends to both lists. It has to follow the values above, because WHERE comes last in the
    // statement.
    CondizioneIntervallo(QStringLiteral("a.\"Codice Articolo\""), s.daArticolo, s.aArticolo, condizioni, valori);
    if (!s.gruppo.isEmpty()) {
        condizioni << QStringLiteral("a.\"Codice Gruppo\" = ?");
        valori << s.gruppo;
    }
    if (!s.sottogruppo.isEmpty()) {
        condizioni << QStringLiteral("a.\"Codice Sottogruppo\" = ?");
        valori << s.sottogruppo;
    }
    // An item qualifies if the supplier is in one of its three places, so the same code is bound
    // three times.
    if (!s.fornitore.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR "
                                     "a.\"Codice Fornitore 3\" = ?)");
        valori << s.fornitore << s.fornitore << s.fornitore;
    }
    // The riga lambda reads these columns by position, 0 to 18, so a column added or moved here
    // must be changed there too. The LEFT JOIN keeps items that have no price in the list.
    const QString sql
        = QStringLiteral("SELECT a.\"Codice Articolo\", %1 AS \"Barcode\", a.\"Descrizione Articolo\", "
                         "a.\"Descrizione Articolo 2\", a.\"Unità di Misura\", a.\"moltiplicatore\", "
                         "a.\"Unità di Misura 2\", a.\"Peso Lordo\", a.\"Peso Netto\", a.\"volume\", "
                         "a.\"Codice statistico\", a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", a.\"Codice IVA\", "
                         "a.\"Descrizione Iva\", a.\"Aliquota\", a.\"reparto\", a.\"NOTE\", p.\"prezzo\" "
                         "FROM \"Anagrafica Articoli\" a LEFT JOIN \"Prezzi Di Listino\" p ON p.\"Codice Articolo\" = "
                         "a.\"Codice Articolo\" AND p.\"Numero Listino\" = ?%3 WHERE %2 ORDER BY a.\"Codice Articolo\"")
              .arg(barcode, condizioni.join(QStringLiteral(" AND ")), codici);
    // Each row is written as it is read, in one transaction: a failure anywhere adds nothing.
    TransazioneAzienda t(m_db);
    if (!t.valida()) {
        segnalaErrore(m_db);
        return {};
    }
    RigheArticoli scrittura(m_db);
    int righe = 0;
    bool ok = true;
    // The two readers are parameters, so the same code builds a row from any of the three result
    // types below. Quantity is fixed at 1 and value at 0; the lot texts are empty and the lot
    // dates Null.
    const auto riga = [&](const auto &testo, const auto &numero) {
        QVariantList r;
        r.reserve(ColonneArticoli.size());
        r << testo(0) << testo(1) << testo(2) << testo(3) << testo(4) << numero(5) << 1.0 << 0.0 << QString()
          << QString() << QVariant(QMetaType(QMetaType::QDateTime)) << QVariant(QMetaType(QMetaType::QDateTime))
          << testo(6) << numero(7) << numero(8) << numero(9) << testo(10) << testo(11) << testo(12);
        scrittura.ivaEPrezzo(r, s.iva, testo(13), testo(14), numero(15), testo(16), testo(17), s.listino, numero(18));
        // A failed write clears ok, which stops the reading loop at its next test.
        ok = scrittura.aggiungi(r);
        ++righe;
    };
    if (IstruzioneNativa::disponibile(m_db)) {
        // On SQLite straight on the connection: no QVariant per value read.
        IstruzioneNativa q(m_db);
        if (!q.prepara(sql) || GuastoDiProvaNativo(m_db, sql)) {
            segnalaErrore(m_db);
            return {};
        }
        for (int i = 0; i < valori.size(); ++i)
            q.bindValore(i, valori.at(i));
        const auto testo = [&q](int i) { return q.testo(i); };
        const auto numero = [&q](int i) { return q.numero(i); };
        while (ok && q.passo())
            riga(testo, numero);
        // passo() ends the loop at the last row and on an error alike; fallita() tells them apart.
        ok = ok && !q.fallita();
    } else if (FilaPostgres::disponibile(m_db)) {
        // On PostgreSQL through libpq, the result kept whole: the rows go to the server while the
        // next are made, paused where a VAT rate is read.
        FilaPostgres fila(m_db);
        // The number returned identifies this statement's result in the queue.
        const int voce = fila.aggiungi(sql, valori);
        ok = fila.esegui();
        // Switched on after the query has been run: from here the connection belongs to the COPY,
        // except after libera().
        scrittura.inviaMentreScrive();
        // A reference into fila, which must therefore outlive the loop.
        IstruzionePostgres &q = fila.risultato(voce);
        const auto testo = [&q](int i) { return testoDiretto(q, i); };
        const auto numero = [&q](int i) { return decimaleDiretto(q, i); };
        while (ok && q.passo())
            riga(testo, numero);
        ok = ok && !q.fallita();
    } else {
        Query q(m_db);
        ok = q.esegui(sql, valori);
        // Null texts become empty and Null numbers become 0, so an item without a list price is
        // labelled at 0.
        const auto testo = [&q](int i) { return q.valore(i).isNull() ? QString() : q.valore(i).toString(); };
        const auto numero = [&q](int i) { return q.valore(i).isNull() ? 0.0 : q.valore(i).toDouble(); };
        while (ok && q.next())
            riga(testo, numero);
    }
    // A read that answered a default on failure (a VAT rate) stops the fill too.
    if (!ok || IstruzioniFallite() != fallite) {
        segnalaErrore(m_db);
        return {};
    }
    // Returns without a commit; no row was written, so the table is unchanged.
    if (righe == 0)
        return {EsitoEtichette::Nessuna, 0};
    // The rows still waiting must reach the table before the commit, so the order of the two calls
    // matters.
    if (!scrittura.concludi() || !t.commit()) {
        segnalaErrore(m_db);
        return {};
    }
    return {EsitoEtichette::Fatto, righe};
}

// Replaces the whole item table with labels for the rows of a movement, repeating each label as
// many times as its quantity or the fixed number asks.
EsitoEtichette Etichette::CreaDaMovimento(const QList<RigaEtichetteMovimento> &righe, const OpzioniEtichetteMovimento &o)
{
    // A number other than 0 applies to all the rows and takes the place of their quantities.
    const double fisse = numeroCella(o.quantitaEtichette);
    const quint64 fallite = IstruzioniFallite();
    TransazioneAzienda t(m_db);
    // Emptied in the same transaction as the fill, so a later failure brings the previous labels
    // back.
    if (!t.valida() || !svuota(m_db, tabella(Articoli))) {
        segnalaErrore(m_db);
        return {};
    }
    RigheArticoli ins(m_db);
    int scritte = 0;
    for (const RigaEtichetteMovimento &m : righe) {
        const QString codice = m.articolo.trimmed();
        const double quantita = numeroCella(m.quantita);
        const double etichette = fisse != 0 ? fisse : quantita;
        // With no fixed number, a quantity of 0.5 gives no label. Rows whose code is -D or -M are
        // passed over whatever their quantity.
        if (etichette < 1 || codice == QLatin1String("-D") || codice == QLatin1String("-M"))
            continue;
        Query a(m_db);
        if (!a.esegui(QStringLiteral(
                          "SELECT \"Unità di Misura 2\", \"Peso Lordo\", \"Peso Netto\", \"volume\", "
                          "\"Codice statistico\", \"Codice Gruppo\", \"Codice Sottogruppo\", \"Codice IVA\", "
                          "\"Descrizione Iva\", \"Aliquota\", \"reparto\", \"NOTE\" FROM \"Anagrafica "
                          "Articoli\" WHERE \"Codice Articolo\" = ?"),
                      {codice})) {
            segnalaErrore(m_db);
            return {};
        }
        // A code missing from the master still gets its labels, made from the movement's own data.
        const bool trovato = a.next();
        const QVariant nulla;
        // Keeps two cases apart: a Null field of an item that exists becomes empty text, while an
        // item not found gives Null.
        const auto testo = [&](int i) -> QVariant {
            return trovato ? QVariant(a.valore(i).isNull() ? QString() : a.valore(i).toString()) : nulla;
        };
        const auto numero = [&](int i) -> QVariant {
            return trovato ? QVariant(a.valore(i).isNull() ? 0.0 : a.valore(i).toDouble()) : nulla;
        };
        QString barcode;
        if (o.tipoBarcode > 0) {
            Query b(m_db);
            if (!b.esegui(QStringLiteral("SELECT \"Codice Aggiuntivo\" FROM \"Codici Aggiuntivi\" WHERE \"Codice "
                                         "Articolo\" = ? AND \"Tipo Codice\" = ? ORDER BY \"Numero rigo\" LIMIT 1"),
                          {codice, o.tipoBarcode})) {
                segnalaErrore(m_db);
                return {};
            }
            if (b.next())
                barcode = b.valore(0).toString();
        }
        double prezzo = 0;
        QString listino;
        // The price is either the one in the chosen list, 0 when the item has none there, or the
        // movement's unit price.
        if (o.prezzoDiListino) {
            listino = o.listino;
            Query p(m_db);
            if (!p.esegui(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ? "
                                         "AND \"Numero Listino\" = ?"),
                          {codice, o.listino.trimmed()})) {
                segnalaErrore(m_db);
                return {};
            }
            if (p.next())
                prezzo = p.valore(0).toDouble();
        } else {
            listino = o.listinoMovimento;
            // A value of 50 for quantity 4 gives 12.5. Quantity can be 0 here when a fixed number
            // of labels is set, hence the test before dividing.
            prezzo = quantita != 0 ? numeroCella(m.valore) / quantita : 0;
        }
        const QString lotto = m.lotto.trimmed();
        const QDate creazione = TestoInData(GetDataCreazioneLotto(m_db, codice, lotto));
        const QDate scadenza = TestoInData(GetDataScadenzaLotto(m_db, codice, lotto));
        // A lot without a readable date stores a Null of date type; a valid one is stored at
        // midnight.
        const auto data = [](const QDate &d) {
            return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
        };
        // The first nineteen columns, in the order of ColonneArticoli; ivaEPrezzo appends the
        // other ten.
        QVariantList r{codice,
                       barcode,
                       m.descrizione.trimmed(),
                       m.descrizione2.trimmed(),
                       m.unita.trimmed(),
                       numeroCella(m.moltiplicatore),
                       quantita,
                       numeroCella(m.valore),
                       lotto,
                       GetDescrizioneLotto(m_db, codice, lotto),
                       data(creazione),
                       data(scadenza),
                       testo(0),
                       numero(1),
                       numero(2),
                       numero(3),
                       testo(4),
                       testo(5),
                       testo(6)};
        // An item missing from the master has no VAT of its own, nor the window's.
        IvaEtichette iva = trovato ? o.iva : IvaEtichette{};
        ins.ivaEPrezzo(r, iva, testo(7), testo(8), numero(9), testo(10), testo(11), listino, prezzo);
        // Sets code, description and rate to Null; this relies on the three columns standing next
        // to each other in ColonneArticoli.
        if (!trovato)
            for (int i = ColonneArticoli.indexOf(QStringLiteral("Codice IVA"));
                 i <= ColonneArticoli.indexOf(QStringLiteral("Aliquota"));
                 ++i)
                r[i] = nulla;
        // The lot and VAT lookups return plain values, so a failed one shows just in the counter.
        // It is tested before a label of this row is written.
        if (IstruzioniFallite() != fallite) {
            segnalaErrore(m_db);
            return {};
        }
        // The same row is written once per label, fractions dropped: 3.7 gives 3.
        for (int n = 1; n <= int(std::floor(etichette)); ++n) {
            if (!ins.aggiungi(r)) {
                segnalaErrore(m_db);
                return {};
            }
            ++scritte;
        }
    }
    if (!ins.concludi() || !t.commit()) {
        segnalaErrore(m_db);
        return {};
    }
    // The commit has already happened, so even with no label made the old ones are gone.
    return {scritte ? EsitoEtichette::Fatto : EsitoEtichette::Nessuna, scritte};
}

// Replaces the customer labels with a single INSERT from the master, so no row passes through the
// program.
EsitoEtichette Etichette::CreaDaClienti(const SelezioneEtichetteClienti &s)
{
    QStringList condizioni{QStringLiteral("1 = 1")};
    QVariantList valori;
    CondizioneIntervallo(QStringLiteral("\"Codice Cliente\""), s.daCodice, s.aCodice, condizioni, valori);
    if (!s.zona.isEmpty()) {
        condizioni << QStringLiteral("\"Codice Zona\" = ?");
        valori << s.zona;
    }
    if (!s.sottozona.isEmpty()) {
        condizioni << QStringLiteral("\"Codice Sottozona\" = ?");
        valori << s.sottozona;
    }
    // Null fields are stored as empty text, in the same order as the destination columns below.
    QStringList scelte;
    for (const QString &c : ColonneClienti)
        scelte << QStringLiteral("COALESCE(%1, '')").arg(virgolette(c));
    TransazioneAzienda t(m_db);
    if (!t.valida() || !svuota(m_db, tabella(Clienti))) {
        segnalaErrore(m_db);
        return {};
    }
    QStringList destinazione;
    for (const QString &c : ColonneClienti)
        destinazione << virgolette(c);
    Query q(m_db);
    // The question marks are all in the WHERE part, so valori holds the range, zone and subzone
    // values in that order. Rows go in by customer code, and LocalizzaTuttiRecord later lists them
    // by ID.
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Etichette clienti\" (%1) SELECT %2 FROM \"Anagrafica Clienti\" WHERE %3 "
                      "ORDER BY \"Codice Cliente\"")
                      .arg(destinazione.join(QStringLiteral(", ")),
                           scelte.join(QStringLiteral(", ")),
                           condizioni.join(QStringLiteral(" AND "))),
                  valori)) {
        segnalaErrore(m_db);
        return {};
    }
    // Taken before the commit; a negative count is treated as no rows and returned as 0.
    const int righe = q.righeInteressate();
    if (!t.commit()) {
        segnalaErrore(m_db);
        return {};
    }
    return {righe > 0 ? EsitoEtichette::Fatto : EsitoEtichette::Nessuna, std::max(righe, 0)};
}

// An invalid transaction, a failed deletion and a failed commit all end in the same report and
// false.
bool Etichette::Azzera(int tipo)
{
    TransazioneAzienda t(m_db);
    if (t.valida() && svuota(m_db, tabella(tipo)) && t.commit())
        return true;
    segnalaErrore(m_db);
    return false;
}

// The grid shows the table's columns except the last three, so new columns have to be placed with
// that in mind. An unknown table, or one with fewer than three columns, gives an empty list.
QStringList Etichette::colonneGriglia(int tipo)
{
    const Tabella *t = tabellaEtichette(tipo);
    QStringList c = t ? t->nomiColonne() : QStringList();
    c.resize(std::max<qsizetype>(0, c.size() - 3));
    return c;
}

// Returns the cells as display text. No value means a failed read, already reported, while an
// empty list means an empty table.
std::optional<QList<QStringList>> Etichette::LocalizzaTuttiRecord(int tipo)
{
    const QStringList colonne = colonneGriglia(tipo);
    const Tabella *t = tabellaEtichette(tipo);
    QStringList scelte;
    for (const QString &c : colonne)
        scelte << virgolette(c);
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"")
                      .arg(scelte.join(QStringLiteral(", ")), virgolette(tabella(tipo))),
                  {})) {
        segnalaErrore(m_db);
        return std::nullopt;
    }
    QList<QStringList> righe;
    while (q.next()) {
        QStringList r;
        r.reserve(colonne.size());
        for (int i = 0; i < colonne.size(); ++i) {
            const QVariant v = q.valore(i);
            // The same index serves both lists because colonneGriglia leaves columns out at the
            // end alone.
            const TipoColonna tc = t->colonne.at(i).tipo;
            if (v.isNull())
                r << QString();
            else if (tc == TipoColonna::DataOra)
                r << TestoInData(v).toString(QStringLiteral("dd/MM/yyyy"));
            else if (tc == TipoColonna::Doppio || tc == TipoColonna::Singolo)
                r << TestoNumero(v.toDouble());
            else
                r << v.toString();
        }
        righe << r;
    }
    // The loop also ends when a read fails, so the error is checked before the rows are handed
    // over as complete.
    if (m_db.ultimoErrore().presente()) {
        segnalaErrore(m_db);
        return std::nullopt;
    }
    return righe;
}

// An ID that matches no row still answers true; false means the statement itself failed.
bool Etichette::EliminaRecord(const QString &id, int tipo)
{
    Query q(m_db);
    if (q.esegui(QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(virgolette(tabella(tipo))),
                 {id.trimmed().toLongLong()}))
        return true;
    segnalaErrore(m_db);
    return false;
}

// Decides whether SalvaCella may write: the column must exist, be shown in the grid and not be the
// ID.
Etichette::Cella Etichette::verificaCella(int tipo, const QString &colonna, const QString &testo)
{
    const Tabella *t = tabellaEtichette(tipo);
    const Colonna *c = t ? t->colonna(colonna) : nullptr;
    if (!c || !colonneGriglia(tipo).contains(c->nome, Qt::CaseInsensitive) || c->nome == ColonnaId)
        return Cella::ColonnaIgnota;
    switch (c->tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        return Cella::Valida;
    case TipoColonna::DataOra:
        // An empty date is valid and is later stored as Null.
        return testo.trimmed().isEmpty() || TestoInData(testo.trimmed()).isValid() ? Cella::Valida
                                                                                   : Cella::DataNonValida;
    default:
        // An empty number is valid and is later stored as 0.
        return testo.trimmed().isEmpty() || TestoInNumero(testo.trimmed()) ? Cella::Valida : Cella::NumeroNonValido;
    }
}

// Writes one cell of a label. The id is read and may be changed: when a row has to be inserted it
// comes back with the new one.
bool Etichette::SalvaCella(QString &id, const QString &colonna, const QString &valore, int tipo)
{
    if (verificaCella(tipo, colonna, valore) != Cella::Valida)
        return false;
    // The name as the table declares it: nothing else reaches the statement's text.
    const Colonna *c = tabellaEtichette(tipo)->colonna(colonna);
    QVariant v;
    switch (c->tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        v = valore;
        break;
    case TipoColonna::DataOra: {
        const QDate d = TestoInData(valore.trimmed());
        v = d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
        break;
    }
    default:
        v = TestoInNumero(valore.trimmed()).value_or(0);
        break;
    }
    const QString t = virgolette(tabella(tipo));
    // Empty or non-numeric text gives 0, which skips the update and goes to the insert.
    const qint64 numero = id.trimmed().toLongLong();
    Query q(m_db);
    if (numero > 0) {
        if (!q.esegui(QStringLiteral("UPDATE %1 SET %2 = ? WHERE \"ID\" = ?").arg(t, virgolette(c->nome)),
                      {v, numero})) {
            segnalaErrore(m_db);
            return false;
        }
        // An update that touches no row is not an error; it means the ID is gone, and the cell
        // goes into a new row.
        if (q.righeInteressate() > 0)
            return true;
    }
    // A label not there (new, or deleted by another workstation): added, its ID its own.
    Query n(m_db);
    if (!n.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) RETURNING \"ID\"").arg(t, virgolette(c->nome)), {v})
        || !n.next()) {
        segnalaErrore(m_db);
        return false;
    }
    // With the new ID in the caller's hands, the next cell of that row updates it instead of
    // inserting another.
    id = n.valore(0).toString();
    return true;
}

// Builds the program and its arguments without starting it. A command containing sfolina, in any
// case, gets one comma-separated argument; others get just the layout.
AvvioEtichette ComandoEtichette(const QString &comando,
                                const QString &layout,
                                bool inviaStampante,
                                const QString &database)
{
    AvvioEtichette a{comando.trimmed(), {}};
    if (!comando.toLower().contains(QLatin1String("sfolina"))) {
        a.argomenti << layout;
        return a;
    }
    QString file = layout;
    // A bare file name such as art.lbl is looked for in the program's folder. The slash test is
    // needed because ./art.lbl also has the path "." and must stay relative to the current folder.
    if (QFileInfo(layout).path() == QLatin1String(".") && !layout.contains(QLatin1Char('/')))
        file = QFileInfo(a.programma).absoluteDir().filePath(layout);
    // The password item stays empty: a command line is readable by every local user.
    a.argomenti << QStringLiteral("%1,%2,%3,")
                       .arg(QFileInfo(file).absoluteFilePath(),
                            inviaStampante ? QStringLiteral("-S") : QStringLiteral(" "),
                            database);
    return a;
}

QString TestoConnessioneSenzaPassword(const QString &testo)
{
    // Whatever its case: a quoted value whole, then any word the connection's reader would take
    // for the password.
    QString t = testo;
    // Removes a quoted password together with its spaces: in host=h password='a b' port=1,
    // splitting on spaces first would leave b' behind.
    t.remove(QRegularExpression(QStringLiteral("(^|\\s)password\\s*=\\s*('[^']*'|\\S+)"),
                                QRegularExpression::CaseInsensitiveOption));
    // What remains is read word by word with the connection's own reader, and a word it would
    // understand as a password is dropped.
    QStringList parti;
    for (const QString &parte : t.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!leggiTestoConnessione(parte).contains(QStringLiteral("password")))
            parti << parte;
    return parti.join(QLatin1Char(' '));
}

// Gives the database item of the command line: a file path for SQLite, a connection text for a
// server.
QString DatabasePerEtichette(DatabaseAzienda &db)
{
    const ParametriConnessione &p = db.parametri();
    if (p.motore == MotoreDb::Sqlite)
        return QFileInfo(p.percorso).absoluteFilePath();
    // The server's connection text without its password, and the database.
    QString testo = TestoConnessioneSenzaPassword(p.percorso);
    // Database and user are appended when set, for example host=srv dbname=az1 user=u.
    if (!p.database.isEmpty())
        testo += QStringLiteral(" dbname=") + p.database;
    if (!p.utente.isEmpty())
        testo += QStringLiteral(" user=") + p.utente;
    return testo.trimmed();
}

// True means the program was started, not that it printed. It runs detached and goes on after this
// application closes.
bool AvviaProgrammaEtichette(const AvvioEtichette &a)
{
    if (a.programma.isEmpty())
        return false;
    return QProcess::startDetached(a.programma, a.argomenti);
}

// Removes the DSN_TEMP source first, ignoring whether that succeeded, then creates one suited to
// the engine. The two creating functions take name and description in opposite order.
bool CreaOrigineDatiEtichette(DatabaseAzienda &db,
                              const QString &server,
                              const QString &nome,
                              const QString &descrizione,
                              const QString &file,
                              const QString &password)
{
    (void) RimuoviDSNAccess(QStringLiteral("DSN_TEMP"));
    if (db.parametri().motore == MotoreDb::Sqlite)
        return CreaDSNAccess(server, descrizione, nome, file, password);
    // A copy, so the password given here does not alter the open connection's parameters; an empty
    // one leaves the connection's own in use.
    ParametriConnessione p = db.parametri();
    if (!password.isEmpty())
        p.password = password;
    return CreaDSNAzienda(p, nome, descrizione);
}
