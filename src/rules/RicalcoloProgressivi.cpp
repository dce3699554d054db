#include "rules/RicalcoloProgressivi.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RigaLetta.h"
#include "rules/CausaleMagazzino.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/LottiMagazzino.h"
#include "rules/ProgressiviMagazzino.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

QString nonNullo(const QString &s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QVariant numeroODNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant dataODNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// The stock engine's operators applied in memory: the same rules as MovimentaMagazzino, one
// read of the ledger and one write of each stock row and item at the end.
class Replay
{
public:
    Replay(DatabaseAzienda &db, bool lavoro, QString postazione)
        : m_db(db)
        , m_lavoro(lavoro)
        , m_postazione(std::move(postazione))
    {}

    bool carica()
    {
        Query q(m_db);
        if (!q.esegui(CausaleMagazzino::sqlTutte(), {}))
            return false;
        while (q.next())
            m_causali.insert(q.valore(0).toString().trimmed(), CausaleMagazzino::daQuery(q));
        Query iva(m_db);
        if (!iva.esegui(QStringLiteral("SELECT \"Codice IVA\", \"Aliquota\" FROM \"Codici Iva\""), {}))
            return false;
        while (iva.next())
            // The rate as the keyed lookup shows it (a single, two decimals).
            m_aliquote.insert(ChiaveCodiceIva(iva.valore(0).toString()), ArrotondaMezzoSu(iva.valore(1).toDouble(), 2));
        Query a(m_db);
        const QString sql = m_lavoro ? QStringLiteral(
                                "SELECT b.\"Codice Articolo\", %1, a.\"CostiAcqRifLavoraz\" FROM "
                                "\"Anagrafica Articoli Bak\" b LEFT JOIN \"Anagrafica Articoli\" a ON "
                                "a.\"Codice Articolo\" = b.\"Codice Articolo\" WHERE b.\"ClientName\" = ?")
                                     : QStringLiteral("SELECT b.\"Codice Articolo\", %1, b.\"CostiAcqRifLavoraz\" FROM "
                                                      "\"Anagrafica Articoli\" b");
        QStringList col;
        for (const auto &c : AcquistiArticolo::colonne())
            col << QStringLiteral("b.\"%1\"").arg(c);
        if (!a.esegui(sql.arg(col.join(QStringLiteral(", "))), m_lavoro ? QVariantList{m_postazione} : QVariantList{}))
            return false;
        while (a.next()) {
            Articolo art;
            art.acquisti.fiscaleQta = a.valore(1).isNull() ? std::nullopt
                                                           : std::optional<double>(a.valore(1).toDouble());
            art.acquisti.fiscaleValore = a.valore(2).isNull() ? std::nullopt
                                                              : std::optional<double>(a.valore(2).toDouble());
            art.acquisti.dataUltimoAcquisto = GiornoDaDb(a.valore(3));
            art.acquisti.ultimoCosto = a.valore(4).toDouble();
            art.acquisti.penultimoCosto = a.valore(5).toDouble();
            for (int i = 0; i < 4; ++i) {
                art.acquisti.fornitori[i] = a.valore(6 + i).toString();
                art.acquisti.dateFornitore[i] = GiornoDaDb(a.valore(10 + i));
                art.acquisti.importiFornitore[i] = a.valore(14 + i).toDouble();
            }
            art.costiLavorazione = !a.valore(18).isNull() && a.valore(18).toLongLong() != 0;
            m_articoli.insert(a.valore(0).toString().trimmed(), art);
        }
        return true;
    }

    // The ledger rows, columns in the order applica() reads them.
    static QString colonneLedger(const QString &alias)
    {
        QStringList c;
        for (const char *n : {"Causale Magazzino",
                              "Flag Storno",
                              "Deposito",
                              "Codice Articolo",
                              "Lotto",
                              "Descrizione Articolo",
                              "Quantità",
                              "moltiplicatore",
                              "IMPORTO",
                              "Codice IVA",
                              "Scorporo iva",
                              "Cambio",
                              "Codice Cliente",
                              "Data Registrazione"})
            c << QStringLiteral("%1.\"%2\"").arg(alias, QString::fromUtf8(n));
        return c.join(QStringLiteral(", "));
    }

    bool applica(const Query &q)
    {
        const Sessione &s = Sessione::corrente();
        const QString articolo = q.valore(3).toString();
        const double quantita = q.valore(6).toDouble();
        const QVariant molt = q.valore(7);
        double importo = Valuta::daDb(q.valore(8)).toDouble();
        if (q.valore(10).toLongLong() != 0)
            importo = importo / (1 + aliquota(q.valore(9).toString()) / 100);
        const auto m = PreparaOperandi(articolo,
                                       quantita,
                                       molt.isNull() ? 1 : molt.toDouble(),
                                       importo,
                                       q.valore(11).toDouble(),
                                       q.valore(1).toLongLong() != 0,
                                       GiornoDaDb(q.valore(13)),
                                       q.valore(12).toString());
        if (!m)
            return true;
        const QString causale = q.valore(0).toString().trimmed();
        const QString codice = nonNullo(articolo.trimmed());
        static const CausaleMagazzino vuota;
        const auto itc = m_causali.constFind(causale);
        const CausaleMagazzino &c = itc == m_causali.cend() ? vuota : *itc;
        const QString lotto = q.valore(4).toString();
        // Lots are registered after the read: nothing else may run on the connection meanwhile
        // (PostgreSQL streams the rows). The first row that names a lot gives its date.
        if (c.creazioneLottiAutomatica && !IsRigoDescrittivo(articolo) && !codice.isEmpty()
            && !lotto.trimmed().isEmpty()) {
            const QString chiaveLotto = codice + QChar(0x1f) + lotto.trimmed();
            if (!m_lottiNoti.contains(chiaveLotto)) {
                m_lottiNoti.insert(chiaveLotto);
                m_lottiDaCreare.append({codice, lotto.trimmed(), m->data});
            }
        }
        const QString deposito = nonNullo(q.valore(2).toString().trimmed());
        const QString codiceLotto = nonNullo(s.azienda.MovimentaPerLotti ? lotto.trimmed() : QString());

        auto ita = m_articoli.find(codice);
        const bool guardia = !s.azienda.CausaleCaricoProduzione.trimmed().isEmpty()
                             && causale == s.azienda.CausaleCaricoProduzione.trimmed() && ita != m_articoli.end()
                             && ita->costiLavorazione;

        const QString chiave = deposito + QChar(0x1f) + codice + QChar(0x1f) + codiceLotto;
        auto its = m_indice.constFind(chiave);
        int i;
        if (its == m_indice.cend()) {
            i = int(m_righe.size());
            m_righe.push_back({deposito, codice, codiceLotto, q.valore(5).toString(), {}});
            m_indice.insert(chiave, i);
        } else {
            i = *its;
        }
        ApplicaOperatoriTotali(c, *m, guardia, m_righe[size_t(i)].totali);

        if (ita == m_articoli.end()) {
            avvisi().cursoreAttesa(false);
            avvisi().beep();
            mostraAvviso(QStringLiteral("L'articolo %1 non e' presente in anagrafica articoli: verrà creato con i dati "
                                        "minimi, annotare il codice e completarne i dati anagrafici manualmente.")
                             .arg(codice),
                         QStringLiteral("Movimentazione magazzino"));
            Articolo nuovo;
            nuovo.nuovo = true;
            nuovo.descrizione = q.valore(5).toString();
            ita = m_articoli.insert(codice, nuovo);
        }
        if (!guardia) {
            ApplicaOperatoriArticolo(c, *m, ita->acquisti);
            if (c.op(CausaleMagazzino::QtaFiscaleCarichi) != QLatin1Char(' ')
                || c.op(CausaleMagazzino::ValoreFiscaleCarichi) != QLatin1Char(' ')
                || c.op(CausaleMagazzino::DataUltimoAcquisto) != QLatin1Char(' ')
                || c.op(CausaleMagazzino::UltimoCostoAcquisto) != QLatin1Char(' '))
                ita->cambiato = true;
        }
        return true;
    }

    bool scrivi()
    {
        for (const auto &l : m_lottiDaCreare) {
            CreaLottoSeNonEsiste(m_db, l.articolo, l.lotto, l.data);
            if (m_db.ultimoErrore().presente())
                return false;
        }
        const QString tab = m_lavoro ? QStringLiteral("Contabile Articoli Bak") : QStringLiteral("Contabile Articoli");
        QStringList col;
        if (m_lavoro)
            col << QStringLiteral("\"ClientName\"");
        col << QStringLiteral("\"Deposito\"") << QStringLiteral("\"Codice Articolo\"") << QStringLiteral("\"Lotto\"")
            << QStringLiteral("\"Descrizione Articolo\"");
        for (const auto &c : TotaliMagazzino::colonne())
            col << QLatin1Char('"') + c + QLatin1Char('"');
        const int chiavi = int(col.size()) - TotaliMagazzino::NumeroTotali - 2;
        // A total or date no operator touched stays Null: it is left out of the row (the
        // columns have no default), so a row binds only what it holds; one statement per
        // set of columns present.
        QHash<quint32, QString> istruzioni;
        QVariantList v;
        for (const auto &r : m_righe) {
            quint32 presenti = 0;
            for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
                if (r.totali.totali[size_t(i)])
                    presenti |= 1u << i;
            if (r.totali.dataUltimoAcquisto.isValid())
                presenti |= 1u << TotaliMagazzino::NumeroTotali;
            if (r.totali.dataUltimaVendita.isValid())
                presenti |= 1u << (TotaliMagazzino::NumeroTotali + 1);
            auto it = istruzioni.constFind(presenti);
            if (it == istruzioni.cend()) {
                QStringList nomi = col.mid(0, chiavi);
                for (int i = 0; i < TotaliMagazzino::NumeroTotali + 2; ++i)
                    if (presenti & (1u << i))
                        nomi << col.at(chiavi + i);
                it = istruzioni.insert(presenti,
                                       QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                           .arg(tab,
                                                nomi.join(QStringLiteral(", ")),
                                                QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
            }
            v.clear();
            if (m_lavoro)
                v << m_postazione;
            v << r.deposito << r.articolo << r.lotto << r.descrizione;
            for (const auto &t : r.totali.totali)
                if (t)
                    v << *t;
            if (r.totali.dataUltimoAcquisto.isValid())
                v << dataPerDb(r.totali.dataUltimoAcquisto);
            if (r.totali.dataUltimaVendita.isValid())
                v << dataPerDb(r.totali.dataUltimaVendita);
            if (!eseguiPreparata(m_db, istruzionePreparata(m_db, *it), v))
                return false;
        }

        const QString tabArt = m_lavoro ? QStringLiteral("Anagrafica Articoli Bak")
                                        : QStringLiteral("Anagrafica Articoli");
        const QString chiave = m_lavoro ? QStringLiteral("\"ClientName\" = ? AND ") : QString();
        Query &agg = istruzionePreparata(
            m_db,
            QStringLiteral(
                "UPDATE \"%1\" SET \"Tot fiscale qta car\" = ?, \"Tot fiscale val car\" = ?, "
                "\"Data Ultimo Acquisto\" = ?, \"Ultimo Costo Acquisto\" = ?, \"Penultimo costo acquisto\" = ?, "
                "\"Data Ultimo Acquisto 1\" = ?, \"Data Ultimo Acquisto 2\" = ?, \"Data Ultimo Acquisto 3\" = ?, "
                "\"Data Ultimo Acquisto 4\" = ?, \"Importo Ultimo Acquisto 1\" = ?, "
                "\"Importo Ultimo Acquisto 2\" = ?, \"Importo Ultimo Acquisto 3\" = ?, "
                "\"Importo Ultimo Acquisto 4\" = ? WHERE %2\"Codice Articolo\" = ?")
                .arg(tabArt, chiave));
        for (auto it = m_articoli.cbegin(); it != m_articoli.cend(); ++it) {
            if (it->nuovo) {
                Query &nuovo = istruzionePreparata(
                    m_db,
                    m_lavoro ? QStringLiteral(
                        "INSERT INTO \"Anagrafica Articoli Bak\" (\"ClientName\", \"Codice Articolo\", "
                        "\"Descrizione Articolo\", \"Unità di Misura\", \"Scaglione Provvigioni\", "
                        "\"Flag su inventario\", \"Flag su schede articoli\") VALUES (?, ?, ?, 'NR', 0, '1', '1')")
                             : QStringLiteral(
                                 "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                 "\"Unità di Misura\", \"Scaglione Provvigioni\", \"Flag su inventario\", "
                                 "\"Flag su schede articoli\") VALUES (?, ?, 'NR', 0, '1', '1')"));
                v.clear();
                if (m_lavoro)
                    v << m_postazione;
                v << it.key() << descrizioneNuovo(it.key(), it->descrizione);
                if (!eseguiPreparata(m_db, nuovo, v))
                    return false;
            }
            if (!it->cambiato && !it->nuovo)
                continue;
            const AcquistiArticolo &a = it->acquisti;
            v = {numeroODNull(a.fiscaleQta.has_value() || !it->nuovo ? a.fiscaleQta : std::optional<double>(0.0)),
                 numeroODNull(a.fiscaleValore.has_value() || !it->nuovo ? a.fiscaleValore : std::optional<double>(0.0)),
                 dataODNull(a.dataUltimoAcquisto),
                 a.ultimoCosto,
                 a.penultimoCosto};
            for (int i = 0; i < 4; ++i)
                v << dataODNull(a.dateFornitore[i]);
            for (int i = 0; i < 4; ++i)
                v << a.importiFornitore[i];
            if (m_lavoro)
                v << m_postazione;
            v << it.key();
            if (!eseguiPreparata(m_db, agg, v))
                return false;
        }
        return true;
    }

private:
    struct Riga
    {
        QString deposito, articolo, lotto, descrizione;
        TotaliMagazzino totali;
    };
    struct Articolo
    {
        AcquistiArticolo acquisti;
        bool costiLavorazione = false;
        bool cambiato = false;
        bool nuovo = false;
        QString descrizione;
    };

    static QString descrizioneNuovo(const QString &codice, const QString &descrizione)
    {
        const QString c = codice.toUpper();
        if (c == QLatin1String("-M"))
            return QStringLiteral("Articolo fuori magazzino");
        if (c == QLatin1String("-F"))
            return QStringLiteral("Articolo calcolato a forfait");
        return descrizione;
    }

    double aliquota(const QString &codice) const { return m_aliquote.value(ChiaveCodiceIva(codice)); }

    // A ledger spans few distinct days: each is converted for the engine once.
    QVariant dataPerDb(const QDate &d)
    {
        if (!d.isValid())
            return dataODNull(d);
        auto it = m_datePerDb.constFind(d);
        if (it == m_datePerDb.cend())
            it = m_datePerDb.insert(d, m_db.dialetto().valorePerDb(QVariant(d)));
        return *it;
    }

    DatabaseAzienda &m_db;
    bool m_lavoro;
    QString m_postazione;
    QHash<QString, CausaleMagazzino> m_causali;
    QHash<QString, Articolo> m_articoli;
    QHash<QString, double> m_aliquote;
    QHash<QDate, QVariant> m_datePerDb;
    QSet<QString> m_lottiNoti;
    struct LottoNuovo
    {
        QString articolo, lotto;
        QDate data;
    };
    QList<LottoNuovo> m_lottiDaCreare;
    QHash<QString, int> m_indice;
    std::vector<Riga> m_righe;
};

QString condizioneDepositi(const QString &colonna, const QString &da, const QString &a, QVariantList &valori)
{
    if (!da.isEmpty() && !a.isEmpty()) {
        valori << da << a;
        return QStringLiteral("(%1 BETWEEN ? AND ?)").arg(colonna);
    }
    if (!da.isEmpty()) {
        valori << da;
        return QStringLiteral("(%1 >= ?)").arg(colonna);
    }
    if (!a.isEmpty()) {
        valori << a;
        return QStringLiteral("(%1 <= ?)").arg(colonna);
    }
    return {};
}

const QString OrdineReplay = QStringLiteral(
    " ORDER BY m.\"Data Registrazione\", m.\"Numero Movimento\", m.\"Numero Riga\"");

} // namespace

bool RicostruisciProgressivi(DatabaseAzienda &db)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    if (!db.eseguiTutti({QStringLiteral("DELETE FROM \"Contabile Articoli\""),
                         QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Tot fiscale qta car\" = 0, "
                                        "\"Tot fiscale val car\" = 0, \"Data Ultimo Acquisto\" = NULL, "
                                        "\"Ultimo Costo Acquisto\" = 0, \"Penultimo costo acquisto\" = 0, "
                                        "\"Data Ultimo Acquisto 1\" = NULL, \"Data Ultimo Acquisto 2\" = NULL, "
                                        "\"Data Ultimo Acquisto 3\" = NULL, \"Data Ultimo Acquisto 4\" = NULL, "
                                        "\"Importo Ultimo Acquisto 1\" = 0, \"Importo Ultimo Acquisto 2\" = 0, "
                                        "\"Importo Ultimo Acquisto 3\" = 0, \"Importo Ultimo Acquisto 4\" = 0")}))
        return false;
    Replay r(db, false, {});
    if (!r.carica())
        return false;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" m%2")
                      .arg(Replay::colonneLedger(QStringLiteral("m")), OrdineReplay),
                  {}))
        return false;
    while (q.next())
        if (!r.applica(q))
            return false;
    q.qt().finish();
    return r.scrivi() && tr.commit();
}

bool CaricaSelezioneArticoli(DatabaseAzienda &db,
                             const QString &postazione,
                             const FiltroSelezioneArticoli &filtro,
                             const QDate &data)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    avvisi().barraStato(QStringLiteral("Trasferimento dati nella tabella 'Elaborazioni Selezione Articoli'"));
    Query q(db);
    if (!q.esegui(QStringLiteral("DELETE FROM \"Elaborazioni Articoli Movimentati\" WHERE \"ClientName\" = ?"),
                  {postazione}))
        return false;
    QVariantList valori = {postazione, data};
    QStringList condizioni = {QStringLiteral("(m.\"Data Registrazione\" <= ?)")};
    const QString dep = condizioneDepositi(QStringLiteral("m.\"Deposito\""),
                                           filtro.depositoDa,
                                           filtro.depositoA,
                                           valori);
    if (!dep.isEmpty())
        condizioni << dep;
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Elaborazioni Articoli Movimentati\" (\"ClientName\", \"Codice Articolo\", "
                      "\"MaxDiData Registrazione\") SELECT ?, m.\"Codice Articolo\", MAX(m.\"Data Registrazione\") "
                      "FROM \"Movimenti Magazzino\" m WHERE %1 AND m.\"Codice Articolo\" IS NOT NULL "
                      "GROUP BY m.\"Codice Articolo\"")
                      .arg(condizioni.join(QStringLiteral(" AND "))),
                  valori))
        return false;
    if (!q.esegui(QStringLiteral("DELETE FROM \"Elaborazioni selezione articoli\" WHERE \"ClientName\" = ?"),
                  {postazione}))
        return false;

    valori = {postazione};
    condizioni.clear();
    const QString art = condizioneDepositi(QStringLiteral("a.\"Codice Articolo\""),
                                           filtro.articoloDa,
                                           filtro.articoloA,
                                           valori);
    if (!art.isEmpty())
        condizioni << art;
    if (!filtro.gruppo.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Gruppo\" = ?)");
        valori << filtro.gruppo;
    }
    if (!filtro.sottogruppo.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Sottogruppo\" = ?)");
        valori << filtro.sottogruppo;
    }
    if (!filtro.fornitore.isEmpty()) {
        condizioni << QStringLiteral("(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR "
                                     "a.\"Codice Fornitore 3\" = ? OR a.\"Codice Fornitore 4\" = ?)");
        valori << filtro.fornitore << filtro.fornitore << filtro.fornitore << filtro.fornitore;
    }
    condizioni << QStringLiteral("(e.\"Codice Articolo\" <> '-D' AND e.\"Codice Articolo\" <> '' AND "
                                 "e.\"Codice Articolo\" IS NOT NULL)")
               << QStringLiteral("(e.\"MaxDiData Registrazione\" <= ?)") << QStringLiteral("(e.\"ClientName\" = ?)");
    valori << data << postazione;
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Elaborazioni selezione articoli\" (\"ClientName\", \"Codice Articolo\") "
                      "SELECT ?, a.\"Codice Articolo\" FROM \"Anagrafica Articoli\" a INNER JOIN "
                      "\"Elaborazioni Articoli Movimentati\" e ON a.\"Codice Articolo\" = e.\"Codice Articolo\" "
                      "WHERE %1")
                      .arg(condizioni.join(QStringLiteral(" AND "))),
                  valori))
        return false;

    avvisi().barraStato(QStringLiteral("Trasferimento dati della tabella 'Anagrafica Articoli Bak'"));
    if (!q.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli Bak\" WHERE \"ClientName\" = ?"), {postazione}))
        return false;
    Schema::programma();
    const Tabella *bak = Schema::programma().tabella(QStringLiteral("Anagrafica Articoli Bak"));
    QStringList campi;
    QStringList sorgenti;
    for (const auto &c : bak->colonne) {
        campi << QLatin1Char('"') + c.nome + QLatin1Char('"');
        sorgenti << (c.nome == QLatin1String("ClientName") ? QStringLiteral("s.\"ClientName\"")
                                                           : QStringLiteral("a.\"%1\"").arg(c.nome));
    }
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"Anagrafica Articoli Bak\" (%1) SELECT %2 FROM \"Anagrafica Articoli\" a "
                      "INNER JOIN \"Elaborazioni selezione articoli\" s ON a.\"Codice Articolo\" = "
                      "s.\"Codice Articolo\" WHERE s.\"ClientName\" = ?")
                      .arg(campi.join(QStringLiteral(", ")), sorgenti.join(QStringLiteral(", "))),
                  {postazione}))
        return false;
    avvisi().barraStato(QStringLiteral("Azzeramento della tabella 'Contabile Articoli Bak'."));
    if (!q.esegui(QStringLiteral("DELETE FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = ?"), {postazione}))
        return false;
    return tr.commit();
}

bool RicalcolaProgressiviAData(DatabaseAzienda &db,
                               const QString &postazione,
                               const QDate &data,
                               const QString &depositoDa,
                               const QString &depositoA)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    Replay r(db, true, postazione);
    if (!r.carica())
        return false;
    QVariantList valori = {data, postazione};
    QStringList condizioni = {QStringLiteral("(m.\"Data Registrazione\" <= ?)"),
                              QStringLiteral("(s.\"ClientName\" = ?)")};
    const QString dep = condizioneDepositi(QStringLiteral("m.\"Deposito\""), depositoDa, depositoA, valori);
    if (!dep.isEmpty())
        condizioni << dep;
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT %1 FROM \"Elaborazioni selezione articoli\" s INNER JOIN \"Movimenti Magazzino\" m "
                      "ON s.\"Codice Articolo\" = m.\"Codice Articolo\" WHERE %2%3")
                      .arg(Replay::colonneLedger(QStringLiteral("m")),
                           condizioni.join(QStringLiteral(" AND ")),
                           OrdineReplay),
                  valori))
        return false;
    qint64 n = 0;
    while (q.next()) {
        if (++n % 10000 == 0)
            avvisi().barraStato(QStringLiteral("Calcolo saldi articoli al ")
                                + GiornoDaDb(q.valore(13)).toString(QStringLiteral("dd/MM/yyyy")));
        if (!r.applica(q))
            avvisi().barraStato(QStringLiteral("Errore durante il ricalcolo dei movimenti a data ")
                                + GiornoDaDb(q.valore(13)).toString(QStringLiteral("dd/MM/yyyy")));
    }
    q.qt().finish();
    if (!r.scrivi())
        return false;
    avvisi().barraStato(QStringLiteral("Ricalcolo completato"));
    avvisi().cursoreAttesa(false);
    return tr.commit();
}
