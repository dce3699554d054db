#include "production/AnalisiFabbisogni.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DialettoSql.h"
#include "core/db/InserimentoNativo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "production/EsecuzioniDistinte.h"
#include "rules/MemoriaDistinte.h"
#include "production/StampeDistinte.h"
#include "rules/EsistenzaMagazzino.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace fabbisogni {

const QString Linee = QStringLiteral("Elaborazione analisi fabbisogni");
const QString Saldi = QStringLiteral("Elaborazione analisi fabbisogni saldi depositi");

// The stock figures of one item in one deposit, as the stock rules sum them.
struct Saldo
{
    QString descrizione;
    bool proprieta = false;
    double esistenza = 0;
    double disponibilita = 0; // stock + ordered - committed
    double ordinato = 0;
    double impegnato = 0;
};

struct Fornitore
{
    QString codice;
    QString codiceArticolo;
    QDate data;
    double importo = 0;
};

struct DatiArticoli
{
    // item -> deposit -> figures, the deposits in code order
    QHash<QString, std::map<QString, Saldo>> saldi;
    // item -> deposit -> quantity released orders still need there
    QHash<QString, QHash<QString, double>> produzione;
    QHash<QString, bool> proprieta; // deposit -> own goods
    QHash<QString, Fornitore> fornitori;
    QHash<QString, QString> ragioni; // supplier -> name
    QHash<QString, bool> fittizi;
};

QString segni(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

// Everything the lines read per item, a few statements for 500 items.
bool leggiDati(DatabaseAzienda &db, const QStringList &articoli, DatiArticoli &d)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"descrizione\", \"Proprietà merce\" FROM \"Depositi\""), {}))
        return false;
    QHash<QString, QString> descrizioni;
    while (q.next()) {
        descrizioni.insert(q.valore(0).toString(), q.valore(1).toString());
        d.proprieta.insert(q.valore(0).toString(), q.valore(2).toInt() != 0);
    }
    const QString esistenza = EspressioneEsistenza(QStringLiteral("c"));
    for (qsizetype i = 0; i < articoli.size(); i += 500) {
        const QStringList parte = articoli.mid(i, 500);
        QVariantList valori;
        for (const auto &a : parte)
            valori << a;
        if (!q.esegui(QStringLiteral("SELECT c.\"Codice Articolo\", c.\"Deposito\", SUM(%1), "
                                     "SUM(COALESCE(c.\"Quantità Ordinato\", 0)), SUM(COALESCE(c.\"Quantità "
                                     "Impegnato\", 0)) FROM \"Contabile Articoli\" c WHERE c.\"Codice Articolo\" IN "
                                     "(%2) GROUP BY c.\"Codice Articolo\", c.\"Deposito\"")
                          .arg(esistenza, segni(parte.size())),
                      valori))
            return false;
        while (q.next()) {
            Saldo s;
            const QString deposito = q.valore(1).toString();
            s.descrizione = descrizioni.value(deposito);
            s.proprieta = d.proprieta.value(deposito);
            s.esistenza = q.valore(2).toDouble();
            s.ordinato = q.valore(3).toDouble();
            s.impegnato = q.valore(4).toDouble();
            s.disponibilita = s.esistenza + s.ordinato - s.impegnato;
            d.saldi[q.valore(0).toString().toUpper()][deposito] = s;
        }
        if (!q.esegui(QStringLiteral("SELECT r.\"Codice componente\", t.\"Deposito componenti\", SUM(r.\"Quantità "
                                     "richiesta\") FROM \"ODP Righe\" r INNER JOIN \"ODP Testate\" t ON r.\"Numero "
                                     "ODP\" = t.\"Numero ODP\" WHERE t.\"Stato\" = 1 AND r.\"Codice componente\" IN "
                                     "(%1) GROUP BY r.\"Codice componente\", t.\"Deposito componenti\"")
                          .arg(segni(parte.size())),
                      valori))
            return false;
        while (q.next())
            d.produzione[q.valore(0).toString().toUpper()][q.valore(1).toString()] += q.valore(2).toDouble();
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Flag su inventario\", \"Codice Fornitore 1\", "
                                     "\"Codice Fornitore 2\", \"Codice Fornitore 3\", \"Codice Fornitore 4\", \"Codice "
                                     "Articolo Fornitore 1\", \"Codice Articolo Fornitore 2\", \"Codice Articolo "
                                     "Fornitore 3\", \"Codice Articolo Fornitore 4\", \"Data Ultimo Acquisto 1\", "
                                     "\"Data Ultimo Acquisto 2\", \"Data Ultimo Acquisto 3\", \"Data Ultimo Acquisto "
                                     "4\", \"Importo Ultimo Acquisto 1\", \"Importo Ultimo Acquisto 2\", \"Importo "
                                     "Ultimo Acquisto 3\", \"Importo Ultimo Acquisto 4\" FROM \"Anagrafica Articoli\" "
                                     "WHERE \"Codice Articolo\" IN (%1)")
                          .arg(segni(parte.size())),
                      valori))
            return false;
        while (q.next()) {
            const QString articolo = q.valore(0).toString().toUpper();
            d.fittizi.insert(articolo, q.valore(1).toString().trimmed() == QLatin1String("0"));
            // The latest purchase of the four suppliers; a later slot wins a tie, a Null date is
            // older than any.
            const auto giorno = [](const QDate &x) {
                return x.isValid() ? x.toJulianDay() : QDate(1899, 12, 30).toJulianDay();
            };
            Fornitore scelto;
            for (int k = 0; k < 4; ++k) {
                Fornitore f{q.valore(2 + k).toString().trimmed(),
                            q.valore(6 + k).toString(),
                            q.valore(10 + k).toDateTime().date(),
                            q.valore(14 + k).toDouble()};
                if (k == 0 || giorno(f.data) >= giorno(scelto.data))
                    scelto = f;
            }
            d.fornitori.insert(articolo, scelto);
        }
    }
    QStringList codici;
    for (const auto &f : std::as_const(d.fornitori))
        if (!f.codice.isEmpty())
            codici << f.codice;
    codici.removeDuplicates();
    for (qsizetype i = 0; i < codici.size(); i += 500) {
        const QStringList parte = codici.mid(i, 500);
        QVariantList valori;
        for (const auto &c : parte)
            valori << c;
        if (!q.esegui(QStringLiteral("SELECT \"Codice Cliente\", \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" "
                                     "WHERE \"Codice Cliente\" IN (%1)")
                          .arg(segni(parte.size())),
                      valori))
            return false;
        while (q.next())
            d.ragioni.insert(q.valore(0).toString().trimmed(), q.valore(1).toString());
    }
    return true;
}

// One requirement line while it is gathered.
struct Linea
{
    QString tipo;
    QString padre;
    QString articolo;
    QString unita;
    double utilizzo = 0;
    double valore = 0;
};

int ordineTipo(const QString &t)
{
    return t == QLatin1String("P") ? 0 : t == QLatin1String("S") ? 1 : 2;
}

} // namespace fabbisogni

using namespace fabbisogni;

AnalisiFabbisogni::AnalisiFabbisogni(DatabaseAzienda &db)
    : m_db(db)
    , m_esecuzione(EsecuzioniDistinte::nuovoId())
{}

AnalisiFabbisogni::~AnalisiFabbisogni()
{
    rimuovi();
}

void AnalisiFabbisogni::rimuovi()
{
    if (m_postazione.isEmpty())
        return;
    TransazioneAzienda tr(m_db);
    Query q(m_db);
    // With the balances of the lines the clearing takes away: this run's and those of the
    // workstation's runs left from more than a day ago.
    const bool ok = tr.valida()
                    && q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ? AND \"ID\" IN (SELECT "
                                               "\"ID\" FROM \"%2\" WHERE \"ClientName\" = ? AND (\"IDEsecuzione\" = ? "
                                               "OR \"Inizio esecuzione\" < ?))")
                                    .arg(Saldi, Linee),
                                {m_postazione, m_postazione, m_esecuzione, EsecuzioniDistinte::adesso().addDays(-1)})
                    && EsecuzioniDistinte::azzera(m_db, Linee, m_postazione, m_esecuzione) && tr.commit();
    if (ok)
        m_postazione.clear();
}

EsitoDistinte AnalisiFabbisogni::MakeDatiFabbisogno(const QString &clientName,
                                                    const QList<DistintaDaAnalizzare> &distinte,
                                                    const OpzioniAnalisiFabbisogni &opzioni,
                                                    const AvanzamentoDistinte &avanzamento)
{
    rimuovi();
    // A run lives within one action of one window: what the workstation holds when another
    // starts was left by a program that ended between a run's commit and its clearing.
    {
        TransazioneAzienda tr(m_db);
        Query q(m_db);
        if (!tr.valida()
            || !q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Saldi), {clientName})
            || !q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Linee), {clientName})
            || !tr.commit())
            return EsitoDistinte::fallito(QStringLiteral("Analisi fabbisogni: ") + m_db.ultimoErrore().descrizione);
    }
    const auto errore = [this](const QString &contesto) {
        return EsitoDistinte::fallito(contesto + QStringLiteral(": ") + m_db.ultimoErrore().descrizione);
    };
    // The bills, each under its own explosion id, gathered into lines.
    clsDistinteBasi diba(m_db);
    diba.impostaAvanzamento(avanzamento);
    std::map<std::tuple<QString, int, QString, QString>, Linea> linee;
    qint32 id = 0;
    for (const auto &d : distinte) {
        ++id;
        const QString codice = d.codice.trimmed();
        if (avanzamento && !avanzamento(QStringLiteral("Esplosione distinta: ") + codice))
            return EsitoDistinte::annullato();
        // Exploded and valued in memory, the bills read once for the whole list.
        const auto righe = diba.EsplosioneValorizzataInMemoria(codice,
                                                               d.quantita,
                                                               d.tipoValorizzazione,
                                                               d.tipoScarico,
                                                               id,
                                                               false,
                                                               opzioni.usaCostoStandardSeUCA0,
                                                               false,
                                                               false,
                                                               id > 1);
        if (!righe.fatto())
            return righe.esito.stato == EsitoDistinte::Stato::Annullato
                       ? righe.esito
                       : EsitoDistinte::fallito(QStringLiteral("Distinta %1: %2").arg(codice, righe.esito.motivo));
        for (const RigaEsplosa &r : righe.valore) {
            const QString padre = opzioni.riepilogata ? QString() : codice;
            const QString unita = r.unitaMisura.value_or(QString());
            // Codes and units compare without case, as the database groups them: "LC" and "lc"
            // are one line, written as first met.
            Linea &l = linee[{MemoriaDistinte::chiave(padre),
                              ordineTipo(r.tipoComponente),
                              MemoriaDistinte::chiave(r.componente),
                              MemoriaDistinte::chiave(unita)}];
            if (l.tipo.isEmpty()) {
                l.tipo = r.tipoComponente;
                l.padre = padre;
                l.articolo = r.componente;
                l.unita = unita;
            }
            l.utilizzo += r.quantita;
            l.valore += r.valore.value_or(0);
        }
    }

    QStringList articoli;
    for (const auto &[k, l] : linee)
        articoli << l.articolo;
    articoli.removeDuplicates();
    DatiArticoli dati;
    if (!leggiDati(m_db, articoli, dati))
        return errore(QStringLiteral("Lettura dei saldi"));

    const quint64 falliti = IstruzioniFallite();
    m_postazione = clientName;
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore(QStringLiteral("Analisi fabbisogni"));
    QStringList colonne{QStringLiteral("ClientName"),
                        QStringLiteral("IDEsecuzione"),
                        QStringLiteral("Inizio esecuzione"),
                        QStringLiteral("Tipo articolo"),
                        QStringLiteral("Codice padre"),
                        QStringLiteral("Codice articolo"),
                        QStringLiteral("Unità di Misura"),
                        QStringLiteral("Utilizzo"),
                        QStringLiteral("Valore"),
                        QStringLiteral("Esistenza"),
                        QStringLiteral("Disponibilità"),
                        QStringLiteral("ordinato"),
                        QStringLiteral("impegnato"),
                        QStringLiteral("UtilizzoCustom"),
                        QStringLiteral("CodUltimoFornitore"),
                        QStringLiteral("RagUltimoFornitore"),
                        QStringLiteral("CodArticoloUltimoFor"),
                        QStringLiteral("DataUltimoAcq"),
                        QStringLiteral("UltimoCostoAcq")};
    if (opzioni.multideposito) {
        colonne << QStringLiteral("EsistenzaAltriDepositi") << QStringLiteral("DisponibilitàAltriDepositi");
        for (int k = 1; k <= 5; ++k)
            colonne << QStringLiteral("CodAltroDep%1").arg(k) << QStringLiteral("DesAltroDep%1").arg(k)
                    << QStringLiteral("EsistAltroDep%1").arg(k) << QStringLiteral("DispAltroDep%1").arg(k);
    }
    // The start as the engine stores it, made once.
    const QVariant inizio = m_db.dialetto().valorePerDb(EsecuzioniDistinte::adesso());
    // The lines in bulk: one COPY on a server, blocks of rows a statement on SQLite.
    const auto scriviLinee = [&](auto &w) {
        for (const auto &[k, l] : linee) {
            const QString chiave = l.articolo.toUpper();
            if (opzioni.escludiFittizi && dati.fittizi.value(chiave))
                continue;
            const QString deposito = l.tipo == QLatin1String("P") ? opzioni.depositoProdottiFiniti
                                                                  : opzioni.depositoComponenti;
            static const std::map<QString, Saldo> nessunSaldo;
            static const QHash<QString, double> nessunImpegno;
            const auto trovati = dati.saldi.constFind(chiave);
            const std::map<QString, Saldo> &saldi = trovati == dati.saldi.cend() ? nessunSaldo : trovati.value();
            const auto impegni = dati.produzione.constFind(chiave);
            const QHash<QString, double> &produzione = impegni == dati.produzione.cend() ? nessunImpegno
                                                                                         : impegni.value();
            const auto inDeposito = saldi.find(deposito);
            const Saldo qui = inDeposito != saldi.end() ? inDeposito->second : Saldo{};
            const double impegnoQui = produzione.value(deposito);
            const Fornitore f = dati.fornitori.value(chiave);
            w.testo(clientName);
            w.intero(m_esecuzione);
            w.valore(inizio);
            w.testo(l.tipo);
            if (l.padre.isEmpty())
                w.nullo();
            else
                w.testo(l.padre);
            w.testo(l.articolo);
            w.testo(l.unita);
            w.numero(l.utilizzo);
            w.numero(l.valore);
            w.numero(qui.esistenza);
            w.numero(qui.disponibilita - impegnoQui);
            w.numero(qui.ordinato);
            w.numero(qui.impegnato + impegnoQui);
            w.numero(l.tipo == QLatin1String("C") ? l.utilizzo * 1000 : l.utilizzo);
            w.testo(f.codice);
            w.testo(dati.ragioni.value(f.codice));
            w.testo(f.codiceArticolo);
            if (f.data.isValid())
                w.valore(QVariant(f.data));
            else
                w.nullo();
            w.numero(f.importo);
            if (opzioni.multideposito) {
                double esistenza = 0, disponibilita = 0;
                for (auto it = produzione.cbegin(); it != produzione.cend(); ++it)
                    if (it.key() != deposito && dati.proprieta.value(it.key()))
                        disponibilita -= it.value();
                // The first five other own-goods deposits, in code order.
                const std::pair<const QString, Saldo> *slot[5] = {};
                int n = 0;
                for (const auto &e : saldi) {
                    if (e.first == deposito || !e.second.proprieta)
                        continue;
                    esistenza += e.second.esistenza;
                    disponibilita += e.second.disponibilita;
                    if (n < 5)
                        slot[n++] = &e;
                }
                w.numero(esistenza);
                w.numero(disponibilita);
                for (const auto *e : slot) {
                    if (e) {
                        w.testo(e->first);
                        w.testo(e->second.descrizione);
                        w.numero(e->second.esistenza);
                        w.numero(e->second.disponibilita);
                    } else {
                        w.nullo();
                        w.nullo();
                        w.numero(0);
                        w.numero(0);
                    }
                }
            }
            w.fineRiga();
        }
        // A test's fault hook sees the bulk write as the insert it stands for.
        return !GuastoDiProvaNativo(m_db, QStringLiteral("INSERT INTO \"%1\"").arg(Linee)) && w.chiudi();
    };
    bool scritte = false;
    if (m_db.motore() == MotoreDb::Postgres) {
        CopiaPostgres copia(m_db, Linee, colonne);
        scritte = scriviLinee(copia);
    } else {
        InserimentoNativo blocchi(m_db, Linee, colonne);
        scritte = scriviLinee(blocchi);
    }
    if (!scritte)
        return errore(QStringLiteral("Analisi fabbisogni"));
    // The lines just written are most of the table: the server plans the statements over them
    // (balances, print, removal) from its figures, which are those of a table seen nearly empty.
    if (!m_db.eseguiTutti(m_db.dialetto().aggiornaStatistiche(Linee,
                                                              {QStringLiteral("ClientName"),
                                                               QStringLiteral("IDEsecuzione"),
                                                               QStringLiteral("ID"),
                                                               QStringLiteral("Codice padre"),
                                                               QStringLiteral("Codice articolo")})))
        return errore(QStringLiteral("Analisi fabbisogni"));
    // The balances of each line's item in every own-goods deposit, keyed by the line's id: each
    // item's balances summed once, then given to each of its lines. Written in the order of the
    // lines, so that their index grows at its end rather than all through it.
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"%1\" (\"ID\", \"ClientName\", \"Deposito\", \"DesDeposito\", \"Codice "
                      "Articolo\", \"Esistenza\", \"Disponibilità\") SELECT a.\"ID\", a.\"ClientName\", "
                      "s.\"Deposito\", s.\"DesDeposito\", s.\"Codice Articolo\", s.\"Esistenza\", "
                      "s.\"Disponibilità\" FROM \"%2\" a INNER JOIN (SELECT c.\"Deposito\", "
                      "MAX(d.\"descrizione\") AS \"DesDeposito\", c.\"Codice Articolo\", SUM(%3) AS "
                      "\"Esistenza\", SUM(%3 + COALESCE(c.\"Quantità Ordinato\", 0) - COALESCE(c.\"Quantità "
                      "Impegnato\", 0)) AS \"Disponibilità\" FROM \"Contabile Articoli\" c INNER JOIN "
                      "\"Depositi\" d ON d.\"Deposito\" = c.\"Deposito\" WHERE d.\"Proprietà merce\" <> 0 AND "
                      "c.\"Codice Articolo\" IN (SELECT \"Codice articolo\" FROM \"%2\" WHERE \"ClientName\" = "
                      "? AND \"IDEsecuzione\" = ?) GROUP BY c.\"Deposito\", c.\"Codice Articolo\") s ON "
                      "s.\"Codice Articolo\" = a.\"Codice articolo\" WHERE a.\"ClientName\" = ? AND "
                      "a.\"IDEsecuzione\" = ? ORDER BY a.\"ID\"")
                      .arg(Saldi, Linee, EspressioneEsistenza(QStringLiteral("c"))),
                  {clientName, m_esecuzione, clientName, m_esecuzione}))
        return errore(QStringLiteral("Saldi dei depositi"));
    // As for the lines: the removal joins the balances to the lines by their id.
    if (!m_db.eseguiTutti(
            m_db.dialetto().aggiornaStatistiche(Saldi, {QStringLiteral("ClientName"), QStringLiteral("ID")})))
        return errore(QStringLiteral("Saldi dei depositi"));
    if (IstruzioniFallite() != falliti || !tr.commit())
        return errore(QStringLiteral("Analisi fabbisogni"));
    return {};
}

QString AnalisiFabbisogni::Istruzione(bool produzione, bool multideposito, MotoreDb motore)
{
    QStringList c{QStringLiteral("a.\"ClientName\""),
                  QStringLiteral("a.\"Codice padre\""),
                  QStringLiteral("p.\"Descrizione Articolo\" AS \"DesPadre1\""),
                  QStringLiteral("p.\"Descrizione Articolo 2\" AS \"DesPadre2\""),
                  QStringLiteral("a.\"Tipo articolo\""),
                  QStringLiteral("CASE a.\"Tipo articolo\" WHEN 'P' THEN 0 WHEN 'S' THEN 1 ELSE 2 END AS \"ProgTipo\""),
                  QStringLiteral("CASE a.\"Tipo articolo\" WHEN 'P' THEN 'Distinte da produrre' WHEN 'S' THEN "
                                 "'Semilavorati da produrre' ELSE 'Componenti da utilizzare' END AS \"DesTipo\""),
                  QStringLiteral("a.\"Codice articolo\""),
                  QStringLiteral("i.\"Descrizione Articolo\""),
                  QStringLiteral("i.\"Descrizione Articolo 2\""),
                  QStringLiteral("a.\"Unità di Misura\""),
                  QStringLiteral("a.\"Utilizzo\"")};
    const QStringList articolo{QStringLiteral("i.\"Codice Gruppo\""),
                               QStringLiteral("i.\"Codice Sottogruppo\""),
                               QStringLiteral("i.\"Lotto Riordino\""),
                               QStringLiteral("i.\"Scorta Minima\""),
                               QStringLiteral("i.\"Scorta Massima\""),
                               QStringLiteral("i.\"Codice Fornitore 1\""),
                               QStringLiteral("f.\"Ragione Sociale\"")};
    const QStringList liberi{QStringLiteral("i.\"Libero1\""),
                             QStringLiteral("i.\"Libero2\""),
                             QStringLiteral("i.\"Giorni Approvvigionamento\"")};
    const QStringList ultimo{QStringLiteral("a.\"CodUltimoFornitore\""),
                             QStringLiteral("a.\"RagUltimoFornitore\""),
                             QStringLiteral("a.\"CodArticoloUltimoFor\""),
                             QStringLiteral("a.\"DataUltimoAcq\""),
                             QStringLiteral("a.\"UltimoCostoAcq\""),
                             QStringLiteral("a.\"ordinato\""),
                             QStringLiteral("a.\"impegnato\"")};
    if (produzione) {
        c << QStringLiteral("a.\"Esistenza\"") << QStringLiteral("a.\"EsistenzaAltriDepositi\"")
          << QStringLiteral("a.\"Disponibilità\"") << QStringLiteral("a.\"DisponibilitàAltriDepositi\"")
          << QStringLiteral("a.\"Utilizzo\" - (a.\"Esistenza\" + a.\"EsistenzaAltriDepositi\") AS \"NuovaEsistenza\"")
          << QStringLiteral("(a.\"Disponibilità\" + a.\"DisponibilitàAltriDepositi\") - a.\"Utilizzo\" AS "
                            "\"NuovaDisponibilità\"")
          << articolo << QStringLiteral("a.\"UtilizzoCustom\"") << QStringLiteral("a.\"Valore\"") << liberi;
    } else if (multideposito) {
        c << QStringLiteral("a.\"Esistenza\"") << QStringLiteral("a.\"EsistenzaAltriDepositi\"")
          << QStringLiteral("a.\"Disponibilità\"") << QStringLiteral("a.\"DisponibilitàAltriDepositi\"")
          << QStringLiteral("a.\"Esistenza\" + a.\"EsistenzaAltriDepositi\" - a.\"Utilizzo\" AS \"NuovaEsistenza\"")
          << QStringLiteral("a.\"Disponibilità\" + a.\"DisponibilitàAltriDepositi\" - a.\"Utilizzo\" AS "
                            "\"NuovaDisponibilità\"")
          << articolo << liberi;
        for (int k = 1; k <= 5; ++k)
            c << QStringLiteral("a.\"CodAltroDep%1\"").arg(k) << QStringLiteral("a.\"DesAltroDep%1\"").arg(k)
              << QStringLiteral("a.\"EsistAltroDep%1\"").arg(k) << QStringLiteral("a.\"DispAltroDep%1\"").arg(k);
        c << ultimo;
    } else {
        c << QStringLiteral("a.\"Esistenza\"") << QStringLiteral("a.\"Disponibilità\"")
          << QStringLiteral("a.\"Esistenza\" - a.\"Utilizzo\" AS \"NuovaEsistenza\"")
          << QStringLiteral("a.\"Disponibilità\" - a.\"Utilizzo\" AS \"NuovaDisponibilità\"") << articolo << liberi
          << ultimo;
    }
    const auto ordine = [motore](const QString &colonna) { return DialettoSql::chiavePiegata(motore, colonna); };
    return QStringLiteral("SELECT %1 FROM ((\"Elaborazione analisi fabbisogni\" a LEFT JOIN \"Anagrafica Articoli\" i "
                          "ON a.\"Codice articolo\" = i.\"Codice Articolo\") LEFT JOIN \"Anagrafica Articoli\" p ON "
                          "a.\"Codice padre\" = p.\"Codice Articolo\") LEFT JOIN \"Anagrafica Fornitori\" f ON "
                          "i.\"Codice Fornitore 1\" = f.\"Codice Cliente\" WHERE a.\"ClientName\" = ? AND "
                          "a.\"IDEsecuzione\" = ? ORDER BY %2, 6, %3")
        .arg(c.join(QStringLiteral(", ")),
             ordine(QStringLiteral("a.\"Codice padre\"")),
             ordine(QStringLiteral("a.\"Codice articolo\"")));
}

EsitoDistinte AnalisiFabbisogni::Stampa(const QString &clientName,
                                        const OpzioniAnalisiFabbisogni &opzioni,
                                        const StampaFabbisogni &stampa,
                                        QObject *finestra)
{
    const auto &azienda = Sessione::corrente().azienda;
    const QString quantita = MascheraDecimali(azienda.DecimaliQuantita);
    const QString prezzi = MascheraDecimali(azienda.DecimaliPrezziValutaConto);
    TestiStampa formati;
    for (const char *f :
         {"txtUtilizzo", "txtEsistenza", "txtDisponibilità", "txtNuovaEsistenza", "txtNuovaDisponibilità", "txtLotto"})
        formati.append({QString::fromUtf8(f), quantita});
    QString titolo, layout;
    if (stampa.produzione) {
        for (const char *f : {"txtScortaMin", "txtScortaMax", "txtEsistenzaDep", "txtDisponibilitàDep"})
            formati.append({QString::fromUtf8(f), quantita});
        formati.append({QStringLiteral("txtValore"), prezzi});
        formati.append({QStringLiteral("txtValoreTotale"), prezzi});
        titolo = opzioni.riepilogata ? QStringLiteral("SCHEDA DI PRODUZIONE RIEPILOGATA")
                                     : QStringLiteral("SCHEDA DI PRODUZIONE PER SINGOLA DISTINTA");
        layout = QStringLiteral("Stampa scheda produzione.xml");
    } else {
        if (opzioni.multideposito) {
            for (int k = 1; k <= 3; ++k) {
                formati.append({QStringLiteral("txtEsistDep%1").arg(k), MascheraDecimali(2)});
                formati.append({QStringLiteral("txtDispDep%1").arg(k), MascheraDecimali(2)});
            }
            formati.append({QStringLiteral("txtEsistenzaAltriDepositi"), quantita});
            formati.append({QStringLiteral("txtDisponibilitàAltriDepositi"), quantita});
        } else {
            formati.append({QStringLiteral("txtScortaMin"), quantita});
            formati.append({QStringLiteral("txtScortaMax"), quantita});
            formati.append({QStringLiteral("txtUltimoCosto"), prezzi});
        }
        titolo = opzioni.riepilogata ? QStringLiteral("ANALISI FABBISOGNO/PRELIEVO RIEPILOGATA")
                                     : QStringLiteral("ANALISI FABBISOGNO/PRELIEVO PER SINGOLA DISTINTA");
        layout = opzioni.multideposito ? QStringLiteral("Stampa fabbisogno multideposito.xml")
                                       : QStringLiteral("Stampa fabbisogno.xml");
    }
    const TestiStampa parametri{{QStringLiteral("@descrizionecommessa"), stampa.descrizioneCommessa},
                                {QStringLiteral("@depositocomponenti"), opzioni.depositoComponenti},
                                {QStringLiteral("@depositoprodottifiniti"), opzioni.depositoProdottiFiniti},
                                {QStringLiteral("@desdepositocomponenti"),
                                 GetDescrizioneDeposito(m_db, opzioni.depositoComponenti)},
                                {QStringLiteral("@desdepositoprodottifiniti"),
                                 GetDescrizioneDeposito(m_db, opzioni.depositoProdottiFiniti)}};
    return StampaRigheEsecuzione(m_db,
                                 titolo,
                                 layout,
                                 Istruzione(stampa.produzione, opzioni.multideposito, m_db.motore()),
                                 {clientName, m_esecuzione},
                                 parametri,
                                 formati,
                                 stampa.saltoPagina,
                                 finestra);
}
