#include "warehouse/Inventario.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/CancellazioneCopie.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/RiscritturaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/InserimentoNativo.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaDiretta.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ValorizzazioneMagazzino.h"
#include "core/ricerche/RicercheAzienda.h"
#include "printing/StampaArchivio.h"
#include "warehouse/StampeMagazzino.h"

#include <QHash>
#include <QList>

#include <memory>

namespace {

struct Deposito
{
    QString codice;
    QString descrizione;
};

// Exact sums of the eight methods' values: rounded once, when written.
using Totali = std::array<long double, 8>;

QString testoMetodo(int metodo)
{
    static const char *testi[] = {"VALORIZZAZIONE SCORTE A PREZZO MEDIO DI CARICO PONDERATO",
                                  "VALORIZZAZIONE SCORTE A PREZZO MEDIO DI CARICO DELL'ANNO",
                                  "VALORIZZAZIONE SCORTE A MAGGIORE DEGLI ULTIMI 2 COSTI",
                                  "VALORIZZAZIONE SCORTE A COSTO STANDARD",
                                  "VALORIZZAZIONE SCORTE A COSTO LIFO A SCATTI",
                                  "VALORIZZAZIONE SCORTE A COSTO FIFO A SCATTI",
                                  "VALORIZZAZIONE SCORTE A VALORE NORMALE",
                                  "VALORIZZAZIONE SCORTE A ULTIMO COSTO DI ACQUISTO"};
    return metodo >= 0 && metodo < 8 ? QString::fromUtf8(testi[metodo]) : QString();
}

// Rows through Qt's driver, one INSERT each, with the calls of the engines' own writers.
class InserimentoQuery
{
public:
    InserimentoQuery(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne)
        : m_q(db)
    {
        QStringList nomi;
        for (const QString &c : colonne)
            nomi << QLatin1Char('"') + c + QLatin1Char('"');
        m_ok = m_q.prepara(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(tabella,
                                    nomi.join(QStringLiteral(", ")),
                                    QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    }
    void testo(const QString &v) { m_q.aggiungi(v); }
    void intero(qint64 v) { m_q.aggiungi(v); }
    void numero(double v) { m_q.aggiungi(v); }
    void valore(const QVariant &v) { m_q.aggiungi(v); }
    void fineRiga() { m_ok = m_ok && m_q.esegui(); }
    bool chiudi() const { return m_ok; }

private:
    Query m_q;
    bool m_ok = false;
};

// A text written on every row: converted to UTF-8 once, where SQLite's own writer takes it.
struct TestoRipetuto
{
    QString testo;
    QByteArray utf8;

    TestoRipetuto() = default;
    explicit TestoRipetuto(const QString &t)
        : testo(t)
        , utf8(t.isNull()    ? QByteArray()
               : t.isEmpty() ? QByteArray("")
                             : t.toUtf8())
    {}
};

void scriviRipetuto(InserimentoNativo &w, const TestoRipetuto &t)
{
    w.utf8Condiviso(t.utf8);
}

template<class Scrittore>
void scriviRipetuto(Scrittore &w, const TestoRipetuto &t)
{
    w.testo(t.testo);
}

// A text of the read written as it was read: on SQLite without passing through a QString.
void scriviLetto(InserimentoNativo &w, const LetturaValorizzazione &q, int c)
{
    const QByteArrayView b = q.utf8(c);
    if (b.isNull())
        w.testo(q.testo(c));
    else
        w.utf8(b);
}

template<class Scrittore, class Lettura>
void scriviLetto(Scrittore &w, const Lettura &q, int c)
{
    w.testo(q.testo(c));
}

// The grouped read by deposit and item (with the lot when asked) in code order, on a server,
// where its sort and groups by texts without case cost most of the run: each comparison folds
// both sides. The stock copies come in their key's order, which is the order of the folded
// codes the grouped read sorts by (the case-blind type compares them folded), and are summed
// here one group at a time; the item copies are read once beforehand. The server folds each
// code once, so rows and items match exactly as its join matches them. The same rows, values
// and order as LetturaValorizzazione over the grouped read, through the same readers.
class LetturaPerChiave
{
public:
    LetturaPerChiave(DatabaseAzienda &db, const QString &postazione, bool perLotti)
        : m_perLotti(perLotti)
    {
        const auto piegato = [](const QString &c) { return DialettoSql::chiavePiegata(MotoreDb::Postgres, c); };
        {
            IstruzionePostgres a(db,
                                 QStringLiteral("SELECT %1, b.\"Codice Articolo\", b.\"Descrizione Articolo\", "
                                                "b.\"Descrizione Articolo 2\", b.\"Unità di Misura\", b.\"Costo "
                                                "Standard\", b.\"Ultimo Costo Acquisto\", b.\"Penultimo costo "
                                                "acquisto\", b.\"Qta car ultimo mese\", b.\"Val car ultimo mese\", "
                                                "b.\"Obsoleto\" FROM \"Anagrafica Articoli Bak\" b WHERE "
                                                "b.\"ClientName\" = ? AND b.\"Flag su inventario\" = '1'")
                                     .arg(piegato(QStringLiteral("b.\"Codice Articolo\""))));
            a.perBlocchi(20000);
            a.bindTesto(0, postazione);
            while (a.passo()) {
                Articolo &x = m_articoli[a.utf8(0).toByteArray()];
                x.codice = testoDiretto(a, 1);
                x.descrizione = testoDiretto(a, 2);
                x.descrizione2 = testoDiretto(a, 3);
                x.unita = testoDiretto(a, 4);
                x.costoStandard = decimaleDiretto(a, 5);
                x.ultimoCosto = decimaleDiretto(a, 6);
                x.penultimoCosto = decimaleDiretto(a, 7);
                x.qtaCaricoUltimoMese = decimaleDiretto(a, 8);
                x.valCaricoUltimoMese = decimaleDiretto(a, 9);
                x.obsoleto = interoDiretto(a, 10) != 0;
            }
            if (!a.preparata() || a.fallita())
                return;
        }
        m_q = std::make_unique<IstruzionePostgres>(
            db,
            QStringLiteral("SELECT %1, %2, c.\"Deposito\", c.\"Lotto\", c.\"Quantità Giacenza Iniziale\", "
                           "c.\"Valore Giacenza Iniziale\", c.\"Quantità Carichi\", c.\"Quantità altri Carichi\", "
                           "c.\"Valore Carichi\", c.\"Quantità Scarichi\", c.\"Quantità altri Scarichi\" FROM "
                           "\"Contabile Articoli Bak\" c WHERE c.\"ClientName\" = ? ORDER BY c.\"ClientName\", "
                           "c.\"Deposito\", c.\"Codice Articolo\", c.\"Lotto\"")
                .arg(piegato(QStringLiteral("c.\"Deposito\"")), piegato(QStringLiteral("c.\"Codice Articolo\""))));
        m_q->perBlocchi(20000);
        m_q->bindTesto(0, postazione);
        m_riuscita = m_q->preparata();
        m_finita = !m_riuscita;
    }

    [[nodiscard]] bool riga()
    {
        if (!m_riuscita)
            return false;
        if (!m_avviata) {
            m_avviata = true;
            if (!prossima(m_prossimo))
                return false;
        }
        if (m_finita)
            return false;
        std::swap(m_gruppo, m_prossimo);
        // The sums begin at the first row, as the server's do (a lone -0 stays -0).
        while (prossima(m_prossimo)) {
            if (m_perLotti || m_prossimo.deposito != m_gruppo.deposito || m_prossimo.codice != m_gruppo.codice)
                return true;
            for (std::size_t k = 0; k < m_gruppo.totali.size(); ++k)
                m_gruppo.totali[k] += m_prossimo.totali[k];
        }
        return m_riuscita;
    }
    bool riuscita() const { return m_riuscita && m_finita; }

    DatiValorizzazione dati() const
    {
        const Articolo &a = *m_gruppo.articolo;
        DatiValorizzazione v;
        v.articolo = a.codice;
        v.costoStandard = a.costoStandard;
        v.ultimoCosto = a.ultimoCosto;
        v.penultimoCosto = a.penultimoCosto;
        v.qtaCaricoUltimoMese = a.qtaCaricoUltimoMese;
        v.valCaricoUltimoMese = a.valCaricoUltimoMese;
        const auto &t = m_gruppo.totali;
        v.giacenzaIniziale = t[0];
        v.valoreGiacenzaIniziale = t[1];
        v.carichi = t[2];
        v.altriCarichi = t[3];
        v.valoreCarichi = t[4];
        v.scarichi = t[5];
        v.altriScarichi = t[6];
        return v;
    }
    // The texts by the grouped read's columns: the item's, then the deposit and the lot.
    QString testo(int c) const
    {
        switch (c) {
        case LetturaValorizzazione::Descrizione:
            return m_gruppo.articolo->descrizione;
        case LetturaValorizzazione::Descrizione2:
            return m_gruppo.articolo->descrizione2;
        case LetturaValorizzazione::UnitaMisura:
            return m_gruppo.articolo->unita;
        case LetturaValorizzazione::Altre:
            return m_gruppo.testoDeposito;
        default:
            return m_gruppo.lotto;
        }
    }
    QByteArrayView utf8(int) const { return {}; }
    bool flag(int) const { return m_gruppo.articolo->obsoleto; }

private:
    struct Articolo
    {
        QString codice, descrizione, descrizione2, unita;
        double costoStandard = 0, ultimoCosto = 0, penultimoCosto = 0, qtaCaricoUltimoMese = 0, valCaricoUltimoMese = 0;
        bool obsoleto = false;
    };
    struct Gruppo
    {
        QByteArray deposito, codice; // folded
        QString testoDeposito, lotto;
        std::array<double, 7> totali{};
        const Articolo *articolo = nullptr;
    };

    // The next stock row whose item is on the inventory (an inner join drops the others).
    bool prossima(Gruppo &g)
    {
        IstruzionePostgres &q = *m_q;
        while (q.passo()) {
            const QByteArrayView codice = q.utf8(1);
            const auto it = m_articoli.constFind(QByteArray::fromRawData(codice.data(), codice.size()));
            if (it == m_articoli.cend())
                continue;
            const QByteArrayView deposito = q.utf8(0);
            if (g.deposito != deposito)
                g.deposito = deposito.toByteArray();
            g.codice = codice.toByteArray();
            const QByteArrayView letto = q.utf8(2);
            if (!m_depositoNoto || letto != m_depositoLetto) {
                m_depositoNoto = true;
                m_depositoLetto = letto.toByteArray();
                m_testoDeposito = testoDiretto(q, 2);
            }
            g.testoDeposito = m_testoDeposito;
            if (m_perLotti)
                g.lotto = testoDiretto(q, 3);
            for (std::size_t k = 0; k < g.totali.size(); ++k)
                g.totali[k] = decimaleDiretto(q, 4 + int(k));
            g.articolo = &*it;
            return true;
        }
        m_finita = true;
        if (q.fallita())
            m_riuscita = false;
        return false;
    }

    const bool m_perLotti;
    QHash<QByteArray, Articolo> m_articoli;
    std::unique_ptr<IstruzionePostgres> m_q;
    Gruppo m_gruppo, m_prossimo;
    QByteArray m_depositoLetto; // the last deposit read as sent, and its text
    QString m_testoDeposito;
    bool m_depositoNoto = false;
    bool m_avviata = false, m_finita = false, m_riuscita = false;
};

} // namespace

Inventario::Inventario(DatabaseAzienda &db)
    : m_db(db)
{}

QString Inventario::GetDesValorizzazioneScorte(int metodo)
{
    return testoMetodo(metodo);
}

QString Inventario::testoTotali(int metodo, bool globale)
{
    static const char *testi[] = {"VALORE INVENTARIALE A PREZZO MEDIO PONDERATO ................:",
                                  nullptr,
                                  "VALORE INVENTARIALE A MAGGIORE ULTIMI 2 COSTI ...............:",
                                  "VALORE INVENTARIALE A COSTO STANDARD ........................:",
                                  "VALORE INVENTARIALE A LIFO STORICO ..........................:",
                                  "VALORE INVENTARIALE A FIFO STORICO ..........................:",
                                  "VALORE INVENTARIALE A VALORE NORMALE ........................:",
                                  "VALORE INVENTARIALE A ULTIMO COSTO ACQUISTO..................:"};
    if (metodo < 0 || metodo > 7)
        return {};
    if (metodo == 1)
        return globale ? QStringLiteral("VALORE INVENTARIALE A PREZZO MEDIO DELL 'ANNO ................:")
                       : QStringLiteral("VALORE INVENTARIALE A PREZZO MEDIO DELL'ANNO ................:");
    return QString::fromUtf8(testi[metodo]);
}

QString Inventario::layout(int tipo, bool perLotti)
{
    if (tipo == 0)
        return perLotti ? QStringLiteral("Stampa inventario riepilogato lotti.xml")
                        : QStringLiteral("Stampa inventario riepilogato.xml");
    return perLotti ? QStringLiteral("Stampa inventario lotti.xml") : QStringLiteral("Stampa inventario.xml");
}

QString Inventario::titolo(int tipo, const QDate &data, const QString &azienda)
{
    return (tipo == 0 ? QStringLiteral("REGISTRO RIEPILOGATIVO DI MAGAZZINO AL ")
                      : QStringLiteral("INVENTARIO CONTABILE AL "))
           + data.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" - Azienda: ") + azienda;
}

QString Inventario::sqlStampa(int ordine)
{
    return QStringLiteral(
               "SELECT e.\"ClientName\", e.\"DataInventario\", e.\"Deposito\", e.\"DesDeposito\", e.\"DesValore\", "
               "e.\"Codice Articolo\", e.\"Lotto\", e.\"Descrizione Articolo\", e.\"Descrizione Articolo 2\", "
               "e.\"Unità di Misura\", e.\"Quantita\", e.\"ValoreTotale\", e.\"ValoreUnitario\", e.\"Note\", "
               "l.\"Data creazione\", l.\"Data scadenza\", l.\"Fornitore\", l.\"Lotto fornitore\", "
               "f.\"Ragione Sociale\" FROM \"Elaborazioni Inventario\" e LEFT JOIN \"Anagrafica Lotti\" l ON "
               "l.\"Lotto\" = e.\"Lotto\" AND l.\"Codice Articolo\" = e.\"Codice Articolo\" LEFT JOIN "
               "\"Anagrafica Fornitori\" f ON f.\"Codice Cliente\" = l.\"Fornitore\" WHERE e.\"ClientName\" = ? "
               "ORDER BY e.\"Deposito\", %1, e.\"Lotto\", e.\"Progressivo\"")
        .arg(ordine == 1 ? QStringLiteral("e.\"Descrizione Articolo\"") : QStringLiteral("e.\"Codice Articolo\""));
}

bool Inventario::MakeDatiInventario(const QString &postazione, const SelezioneInventario &s)
{
    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    // A statement that fails anywhere in the run, a read included, undoes it all.
    const quint64 fallite = IstruzioniFallite();
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    FiltroSelezioneArticoli f;
    f.articoloDa = s.articoloDa;
    f.articoloA = s.articoloA;
    f.gruppo = s.gruppo;
    f.sottogruppo = s.sottogruppo;
    f.fornitore = s.fornitore;
    const bool perDeposito = s.tipo == 1;
    if (perDeposito) {
        f.depositoDa = s.depositoDa;
        f.depositoA = s.depositoA;
    }
    // First, before anything is written: the ledger is then read once, on several threads.
    if (!SelezionaERicalcolaAData(m_db, postazione, f, s.data))
        return false;
    // A server writes the rows over the workstation's earlier ones (RiscritturaPostgres).
    const bool riscrivi = IstruzionePostgres::disponibile(m_db);
    // The last run's rows: copies of figures, freed without zeroing their pages.
    const CancellazioneCopie copie(m_db);
    for (const char *t : {"Elaborazioni Inventario", "Elaborazioni Inventario Totali"}) {
        if (riscrivi && qstrcmp(t, "Elaborazioni Inventario") == 0)
            continue;
        Query d(m_db);
        if (!d.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(QString::fromUtf8(t)),
                      {postazione}))
            return false;
    }

    // The deposits the run covers, in code order.
    QList<Deposito> depositi;
    {
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"descrizione\", \"Proprietà merce\" FROM \"Depositi\" "
                                     "ORDER BY \"Deposito\""),
                      {}))
            return false;
        while (q.next()) {
            const QString codice = q.testo(QStringLiteral("Deposito"));
            if (!perDeposito)
                continue;
            if ((!s.depositoDa.isEmpty() && codice < s.depositoDa) || (!s.depositoA.isEmpty() && codice > s.depositoA))
                continue;
            // A deposit whose ownership is not given holds own goods.
            if (!s.merceTerzi && !q.nullo(QStringLiteral("Proprietà merce"))
                && !q.flag(QStringLiteral("Proprietà merce")))
                continue;
            depositi.append({codice, q.testo(QStringLiteral("descrizione"))});
        }
    }

    bool letti = false;
    const QHash<QString, StoricoLifoFifo> storici = CaricaStoriciRicalcolati(m_db, postazione, &letti);
    if (!letti)
        return false;

    // One grouped read for the whole run: per item (summary), per deposit and item, with the
    // lot when asked. By deposit on SQLite the stock rows' own code groups, so the groups come
    // in the order of their key (deposit, item, lot) and nothing is sorted; the groups and their
    // order are the same, as the join matches codes as the collation compares them and each code
    // has one item row. A server wants the item row's code among the groups.
    const QString codice = perDeposito && m_db.motore() == MotoreDb::Sqlite ? QStringLiteral("c.\"Codice Articolo\"")
                                                                            : QStringLiteral("b.\"Codice Articolo\"");
    QStringList gruppo;
    if (perDeposito)
        gruppo << QStringLiteral("c.\"Deposito\"");
    gruppo << codice;
    if (s.perLotti)
        gruppo << QStringLiteral("c.\"Lotto\"");
    // Every group joins one item row, whose fields are taken as they are, with no aggregate:
    // SQLite allows it as it is, a server once the item copy's whole key is among the groups (the
    // workstation is the same in every row: no group changes). Aggregates cost a server a
    // comparison of each text without case at every row, twice over in a parallel plan.
    const bool server = m_db.motore() != MotoreDb::Sqlite;
    // A server's sort by texts without case costs most of the read: it groups and orders by
    // them folded first.
    const auto piegato = [this](const QString &colonna) { return DialettoSql::chiavePiegata(m_db.motore(), colonna); };
    QStringList gruppi;
    if (server) {
        for (const QString &g : std::as_const(gruppo))
            gruppi << piegato(g);
        gruppi << gruppo << QStringLiteral("b.\"ClientName\"");
    } else {
        gruppi = gruppo;
    }
    QStringList ordine;
    if (perDeposito)
        ordine << piegato(QStringLiteral("c.\"Deposito\""));
    if (s.ordine == 1)
        ordine << piegato(QStringLiteral("b.\"Descrizione Articolo\""))
               << piegato(QStringLiteral("b.\"Descrizione Articolo 2\""));
    ordine << piegato(codice);
    if (s.perLotti)
        ordine << piegato(QStringLiteral("c.\"Lotto\""));
    // The deposits' ownership only for the summary: by deposit the join would be a lookup per row.
    const QString proprie = perDeposito ? QString() : QStringLiteral(" AND COALESCE(d.\"Proprietà merce\", 1) <> 0");
    const QString perProprie = perDeposito ? QString()
                                           : QStringLiteral(" LEFT JOIN \"Depositi\" d ON d.\"Deposito\" = "
                                                            "c.\"Deposito\"");
    // A server reads by deposit and item in code order in its key's order instead.
    const bool perChiave = server && perDeposito && s.ordine == 0 && !m_raggruppata
                           && IstruzionePostgres::disponibile(m_db);
    std::unique_ptr<LetturaPerChiave> letturaPerChiave;
    std::unique_ptr<LetturaValorizzazione> letturaRaggruppata;
    if (perChiave)
        letturaPerChiave = std::make_unique<LetturaPerChiave>(m_db, postazione, s.perLotti);
    else
        letturaRaggruppata = std::make_unique<LetturaValorizzazione>(
            m_db,
            QStringLiteral("SELECT %4, %1 "
                           "FROM \"Anagrafica Articoli Bak\" b INNER JOIN \"Contabile Articoli Bak\" c ON "
                           "c.\"ClientName\" = b.\"ClientName\" AND c.\"Codice Articolo\" = b.\"Codice Articolo\"%5 "
                           "WHERE b.\"ClientName\" = ? AND b.\"Flag su inventario\" = '1'%2 GROUP BY %6 ORDER BY %3")
                .arg(gruppo.join(QStringLiteral(", ")),
                     proprie,
                     ordine.join(QStringLiteral(", ")),
                     SelezioneDatiValorizzazione(true),
                     perProprie,
                     gruppi.join(QStringLiteral(", "))),
            QVariantList{postazione});
    // The grouping columns follow the selection: the deposit first, the lot last.
    const int colonnaDeposito = LetturaValorizzazione::Altre;
    const int colonnaLotto = LetturaValorizzazione::Altre + int(gruppo.size()) - 1;

    const QStringList colonne{QStringLiteral("ClientName"),
                              QStringLiteral("Progressivo"),
                              QStringLiteral("DataInventario"),
                              QStringLiteral("Deposito"),
                              QStringLiteral("DesDeposito"),
                              QStringLiteral("DesValore"),
                              QStringLiteral("Codice Articolo"),
                              QStringLiteral("Lotto"),
                              QStringLiteral("Descrizione Articolo"),
                              QStringLiteral("Descrizione Articolo 2"),
                              QStringLiteral("Unità di Misura"),
                              QStringLiteral("Quantita"),
                              QStringLiteral("ValoreTotale"),
                              QStringLiteral("ValoreUnitario"),
                              QStringLiteral("Note")};
    // On a server the rows go in one COPY stream (sent once the read is over) and keep the
    // earlier rows that come out the same, on SQLite in blocks of rows a statement: one INSERT
    // each is a round trip or a statement each. Made before the read starts: it reads.
    const QString tabella = QStringLiteral("Elaborazioni Inventario");
    std::unique_ptr<RiscritturaPostgres> riscrittura;
    std::unique_ptr<InserimentoNativo> blocchi;
    std::unique_ptr<InserimentoQuery> ins;
    if (riscrivi)
        riscrittura = std::make_unique<RiscritturaPostgres>(m_db, tabella, colonne, postazione);
    else if (IstruzioneNativa::disponibile(m_db))
        blocchi = std::make_unique<InserimentoNativo>(m_db, tabella, colonne);
    else
        ins = std::make_unique<InserimentoQuery>(m_db, tabella, colonne);
    QHash<QString, Totali> perDep;
    Totali globali{};
    QHash<QString, QString> descrizioni;
    for (const Deposito &d : std::as_const(depositi))
        descrizioni.insert(d.codice, d.descrizione);
    const TestoRipetuto testoPostazione(postazione);
    const TestoRipetuto testoValore(testoMetodo(s.metodo));
    // The deposit of the rows before: rows come deposit after deposit.
    QByteArray depositoLetto;
    bool primaRiga = true, depositoStampato = !perDeposito;
    TestoRipetuto deposito, descrizioneDeposito;
    Totali *totaliDeposito = nullptr;
    // The date as the engine stores it, converted once rather than at every row.
    const QVariant data = blocchi ? m_db.dialetto().valorePerDb(QVariant(s.data)) : QVariant(s.data);
    qint32 progressivo = 0;
    const auto leggi = [&](auto &q) {
        while (q.riga()) {
            bool cambiato = primaRiga;
            QString codice;
            if (perDeposito) {
                // SQLite's own read compares the bytes it holds; any other the text.
                const QByteArrayView letto = q.utf8(colonnaDeposito);
                if (letto.isNull()) {
                    codice = q.testo(colonnaDeposito);
                    cambiato = cambiato || codice.isNull() != deposito.testo.isNull() || codice != deposito.testo;
                } else {
                    cambiato = cambiato || depositoLetto.isNull() || letto != depositoLetto;
                }
                if (cambiato) {
                    depositoLetto = letto.toByteArray();
                    if (!letto.isNull())
                        codice = q.testo(colonnaDeposito);
                }
            }
            if (cambiato) {
                primaRiga = false;
                if (perDeposito)
                    depositoStampato = descrizioni.contains(codice);
                deposito = TestoRipetuto(codice);
                descrizioneDeposito = TestoRipetuto(descrizioni.value(codice));
                totaliDeposito = depositoStampato ? &perDep[codice] : nullptr;
            }
            if (!depositoStampato)
                continue;
            const DatiValorizzazione v = q.dati();
            const ValoriArticolo r = ValorizzaArticolo(v, storici.value(v.articolo));
            const double e = r.quantita;
            if ((e > 0 && !s.esistenzaPositiva) || (e == 0 && !s.esistenzaZero) || (e < 0 && !s.esistenzaNegativa))
                continue;
            const double u = r.valori.at(std::size_t(qBound(0, s.metodo, 7)));
            QString note = q.flag(LetturaValorizzazione::Obsoleto) ? QStringLiteral(" O") : QString();
            if (!s.senzaSegnalazioni) {
                const bool segnala = e <= 0
                                     || ((s.metodo == 0 || s.metodo == 1) && v.carichi + v.altriCarichi == 0
                                         && v.valoreGiacenzaIniziale == 0)
                                     || (s.metodo == 2 && (v.ultimoCosto == 0 || v.penultimoCosto == 0));
                if (segnala)
                    note += QStringLiteral("* ");
            }
            ++progressivo;
            const auto scrivi = [&](auto &w) {
                scriviRipetuto(w, testoPostazione);
                w.intero(progressivo);
                w.valore(data);
                scriviRipetuto(w, deposito);
                scriviRipetuto(w, descrizioneDeposito);
                scriviRipetuto(w, testoValore);
                w.testo(v.articolo.trimmed());
                if (s.perLotti)
                    scriviLetto(w, q, colonnaLotto);
                else
                    w.testo(QString());
                scriviLetto(w, q, LetturaValorizzazione::Descrizione);
                scriviLetto(w, q, LetturaValorizzazione::Descrizione2);
                scriviLetto(w, q, LetturaValorizzazione::UnitaMisura);
                w.numero(ArrotondaMezzoSu(e, az.DecimaliQuantita));
                w.numero(e * u);
                w.numero(ArrotondaMezzoSu(u, az.DecimaliPrezziValutaConto));
                w.testo(note);
                w.fineRiga();
            };
            if (riscrittura)
                scrivi(riscrittura->righe());
            else if (blocchi)
                scrivi(*blocchi);
            else
                scrivi(*ins);
            Totali &t = *totaliDeposito;
            for (std::size_t k = 0; k < 8; ++k) {
                const long double x = static_cast<long double>(r.valori[k]) * e;
                t[k] += x;
                globali[k] += x;
            }
        }
        return q.riuscita();
    };
    if (!(letturaPerChiave ? leggi(*letturaPerChiave) : leggi(*letturaRaggruppata)))
        return false;

    if ((riscrittura && !riscrittura->chiudi()) || (blocchi && !blocchi->chiudi()) || (ins && !ins->chiudi()))
        return false;
    Query tot(m_db);
    if (!tot.prepara(
            QStringLiteral("INSERT INTO \"Elaborazioni Inventario Totali\" (\"ClientName\", \"DataInventario\", "
                           "\"Deposito\", \"DesDeposito\", \"IndiceValore\", \"DesValore\", \"Valore\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)")))
        return false;
    const auto scriviTotali = [&](const QString &deposito, const QString &descrizione, const Totali &t, bool globale) {
        for (int k = 0; k < 8; ++k) {
            const auto valore = Valuta::daDouble(ArrotondaImporto(double(t[std::size_t(k)])));
            tot.aggiungi(postazione)
                .aggiungi(s.data)
                .aggiungi(deposito)
                .aggiungi(descrizione)
                .aggiungi(k)
                .aggiungi(testoTotali(k, globale))
                .aggiungi(valore);
            if (!tot.esegui())
                return false;
        }
        return true;
    };
    // Every deposit of the run gets its totals, also one with nothing printed.
    for (const Deposito &d : std::as_const(depositi))
        if (!scriviTotali(d.codice, d.descrizione, perDep.value(d.codice), false))
            return false;
    if (!scriviTotali(QStringLiteral("000000"), QStringLiteral("TOTALI GLOBALI"), globali, true))
        return false;
    return IstruzioniFallite() == fallite && tr.commit();
}

bool Inventario::StampaReportInventario(const QString &postazione,
                                        const SelezioneInventario &s,
                                        const Descrizioni &d,
                                        QObject *finestra)
{
    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    const auto oPrimo = [](const QString &v) { return v.isEmpty() ? QStringLiteral("Primo") : v; };
    const auto oUltimo = [](const QString &v) { return v.isEmpty() ? QStringLiteral("Ultimo") : v; };
    const StampaArchivio::Testi parametri = {
        {QStringLiteral("@tipostampa"), s.tipo == 0 ? QStringLiteral("Riepilogato") : QStringLiteral("Deposito")},
        {QStringLiteral("@dacoddeposito"), oPrimo(s.depositoDa)},
        {QStringLiteral("@dadesdeposito"), d.daDeposito},
        {QStringLiteral("@acoddeposito"), oUltimo(s.depositoA)},
        {QStringLiteral("@adesdeposito"), d.aDeposito},
        {QStringLiteral("@dacodarticolo"), oPrimo(s.articoloDa)},
        {QStringLiteral("@dadesarticolo"), d.daArticolo},
        {QStringLiteral("@acodarticolo"), oUltimo(s.articoloA)},
        {QStringLiteral("@adesarticolo"), d.aArticolo},
        {QStringLiteral("@codgruppo"), s.gruppo},
        {QStringLiteral("@codsottogruppo"), s.sottogruppo},
        {QStringLiteral("@desgruppo"), d.gruppo},
        {QStringLiteral("@dessottogruppo"), d.sottogruppo},
        {QStringLiteral("@elaboratopresso"), StampeMagazzino::elaboratoPresso(m_db)},
    };
    const StampaArchivio::Testi formati = {
        {QStringLiteral("txtEsistenza"), MascheraDecimali(az.DecimaliQuantita)},
        {QStringLiteral("txtValoreUnitario"), MascheraDecimali(az.DecimaliPrezziValutaConto)},
        {QStringLiteral("txtValoreTotale"), MascheraDecimali(az.DecimaliImporti)},
        {QStringLiteral("txtValoreTotaleDeposito"), MascheraDecimali(az.DecimaliImporti)},
        {QStringLiteral("txtValoreTotaleGlobale"), MascheraDecimali(az.DecimaliImporti)},
    };
    return StampaArchivio::stampa(m_db,
                                  titolo(s.tipo, s.data, GetRagioneSocialeAzienda(m_db)),
                                  layout(s.tipo, s.perLotti),
                                  {sqlStampa(s.ordine), {postazione}},
                                  parametri,
                                  finestra,
                                  formati);
}
