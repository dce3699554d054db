#include "warehouse/ChiusuraMagazzino.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DialettoSql.h"
#include "core/db/PianoPostgres.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheContabili.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/ValorizzazioneMagazzino.h"
#include "warehouse/StoricoLifo.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

ChiusuraMagazzino::ChiusuraMagazzino(DatabaseAzienda &db)
    : m_db(db)
{}

namespace {

QVariant campoAzienda(DatabaseAzienda &db, const char *colonna)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Tabella Azienda\" LIMIT 1").arg(QString::fromUtf8(colonna)), {})
        || !q.next())
        return {};
    return q.valore(0);
}

// Every group of the grouped reads joins one item row. A server takes its fields as they are, with
// no aggregate, once the item copy's whole key is among the groups (the workstation is the same in
// every row: no group changes); aggregates cost it a comparison of each text without case at every
// row, twice over in a parallel plan.
bool unArticoloSulServer(const DatabaseAzienda &db)
{
    return db.motore() == MotoreDb::Postgres;
}

QString chiaveArticoloSulServer(const DatabaseAzienda &db)
{
    return unArticoloSulServer(db) ? QStringLiteral(", b.\"ClientName\"") : QString();
}

// The order of a grouped read by these texts. A server's texts without case (citext) fold both
// sides at every comparison of the sort; folded once a row by lower(), as the server folds them,
// they group alike and sort in the same order, so a server groups by them first (`gruppi`) and
// orders by them (`ordine`).
struct OrdinePerTesti
{
    QString gruppi, ordine;
};

OrdinePerTesti ordinePerTesti(const DatabaseAzienda &db, const QStringList &colonne)
{
    if (!unArticoloSulServer(db))
        return {QString(), colonne.join(QStringLiteral(", "))};
    QStringList piegate;
    for (const QString &c : colonne)
        piegate << DialettoSql::chiavePiegata(db.motore(), c);
    const QString p = piegate.join(QStringLiteral(", "));
    return {p + QStringLiteral(", "), p};
}

} // namespace

QDate ChiusuraMagazzino::inizioAnnoFiscale()
{
    return TestoInData(campoAzienda(m_db, "Inizio anno fiscale"));
}

QDate ChiusuraMagazzino::dataUltimaStampaSchede()
{
    return TestoInData(campoAzienda(m_db, "Data ultima stampa schede"));
}

QString ChiusuraMagazzino::causaleProposta()
{
    return campoAzienda(m_db, "Codice causale Cambio Eserc Comag").toString().trimmed();
}

std::optional<QString> ChiusuraMagazzino::descrizioneCausale(const QString &codice)
{
    if (codice.trimmed().isEmpty() || !EsisteCausaleMagazzino(m_db, codice))
        return std::nullopt;
    return GetDescrizioneCausale(m_db, codice);
}

QString ChiusuraMagazzino::messaggioFinale(const QDate &data)
{
    return QStringLiteral("Operazioni eseguite correttamente, annotarsi che per completare la procedura di cambio "
                          "esercizio di magazzino occorre compattare il magazzino fino al ")
           + data.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" dal menu Servizi, Manutenzione archivi.");
}

QString ChiusuraMagazzino::rifiutoDataChiusura(const QDate &data)
{
    const QString errore = QStringLiteral("Impossibile leggere l'archivio movimenti di magazzino: codice errore ");
    if (!data.isValid())
        return QStringLiteral("Campo obbligatorio");
    const QDate inizio = inizioAnnoFiscale();
    if (!inizio.isValid())
        return QString();
    if (data < inizio)
        return QStringLiteral("Esercizio di magazzino già chiuso al ")
               + inizio.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))
               + QStringLiteral(": la data di chiusura deve essere successiva.");
    // The rows the compaction up to the last closing would delete (a row without a date counts
    // as the earliest); the reasons of ordered and committed stock it leaves alone.
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT DISTINCT \"Causale Magazzino\" FROM \"Movimenti Magazzino\" WHERE "
                                 "\"Tipo documento\" IN ('D', 'F', 'M') AND (\"Data Registrazione\" IS NULL OR "
                                 "\"Data Registrazione\" < ?)"),
                  {inizio}))
        return errore + QString::number(m_db.ultimoErrore().numero);
    QStringList causali;
    while (q.next())
        causali << q.testo(QStringLiteral("Causale Magazzino"));
    for (const QString &c : std::as_const(causali)) {
        if (IsCausaleMovimentaOrdinatoImpegnato(m_db, c))
            continue;
        return QStringLiteral("L'archivio movimenti contiene ancora movimenti anteriori all'inizio dell'esercizio (")
               + inizio.toString(QStringLiteral("dd/MM/yyyy"))
               + QStringLiteral("): compattare prima il magazzino fino al ")
               + inizio.addDays(-1).toString(QStringLiteral("dd/MM/yy"))
               + QStringLiteral(" dal menu Servizi, Manutenzione archivi.");
    }
    return QString();
}

namespace {

const QString TenutaCambioEsercizio = NomeTenutaCambioEsercizio();

// Programs other than this one with the company open, whatever computer they run on (two on
// one terminal server are two): their fresh presence rows.
std::optional<qint64> altreSessioni(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Postazioni Connesse\" WHERE \"Ultimo Segnale\" >= ? AND "
                                 "\"Id Sessione\" <> ?"),
                  {QDateTime::currentDateTimeUtc().addSecs(-PostazioneConnessa::scadenzaSecondi()),
                   IdSessioneCorrente().isNull() ? QStringLiteral("") : IdSessioneCorrente()})
        || !q.next())
        return std::nullopt;
    return q.valore(0).toLongLong();
}

// The closing's hold, by workstation and session as every run's: a second program (on any
// computer) finds it taken; one left by a program that was killed is freed.
bool prendiCambioEsercizio(DatabaseAzienda &db,
                           const QString &postazione,
                           const QDate &dataChiusura,
                           const QString &titolo)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    const QString blocco = db.dialetto().bloccoTransazione();
    if (!blocco.isEmpty() && !db.esegui(blocco, {BloccoCambioEsercizio}))
        return false;
    const quint64 fallite = IstruzioniFallite();
    const TitolareTenuta chi(LeggiRiferimento(db, TenutaCambioEsercizio));
    if (IstruzioniFallite() != fallite)
        return false;
    const TitolareTenuta io = TitolareTenuta::corrente(postazione);
    if (chi.altrui(io)) {
        const auto abbandonata = LiberaTenutaAbbandonata(db, chi, titolo);
        if (!abbandonata)
            return false;
        if (!*abbandonata) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Il cambio esercizio di magazzino è già in corso sulla postazione %1: "
                                        "attendere che termini.")
                             .arg(chi.postazione),
                         titolo);
            return false;
        }
    }
    // With the date it closes to: the stock writers of other programs refuse that period.
    return ScriviRiferimentoTacito(db, NomeDataCambioEsercizio(), dataChiusura.toString(Qt::ISODate))
           && ScriviRiferimentoTacito(db, TenutaCambioEsercizio, io.valore()) && tr.commit();
}

void lasciaCambioEsercizio(DatabaseAzienda &db, const QString &postazione)
{
    TransazioneAzienda tr(db);
    if (tr.valida() && TitolareTenuta(LeggiRiferimento(db, TenutaCambioEsercizio)).postazione == postazione
        && ScriviRiferimentoTacito(db, TenutaCambioEsercizio, QString()) && tr.commit())
        return;
    qWarning().noquote() << "year-end closing: hold not released:" << db.ultimoErrore().descrizione;
}

} // namespace

bool ChiusuraMagazzino::MakeCambioEsercizio(const QString &postazione, const ParametriChiusura &p)
{
    // Any statement that fails from here on, a read included, undoes the whole closing.
    const quint64 fallite = IstruzioniFallite();
    // The closing replaces the history and renumbers the year for everybody: nobody else may
    // be working on the company meanwhile, on another computer or on this one.
    const auto altre = altreSessioni(m_db);
    if (!altre) {
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    }
    if (UtentiConnessi(m_db) > 1 || *altre > 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral(
                         "Impossibile eseguire il cambio esercizio: l'azienda è aperta su altre postazioni.\n"
                         "Chiudere i programmi attivi su Corvella nelle altre postazioni."),
                     titolo);
        return false;
    }
    if (p.causale.trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio"), titolo + QStringLiteral(" - Codice causale"));
        return false;
    }
    if (!descrizioneCausale(p.causale)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."),
                     titolo + QStringLiteral(" - Codice causale"));
        return false;
    }
    // Checked here too: a caller may reach the closing without the window.
    if (const QString rifiuto = rifiutoDataChiusura(p.dataChiusura); !rifiuto.isEmpty()) {
        avvisi().beep();
        mostraAvviso(rifiuto, titolo + QStringLiteral(" - Data di cambio esercizio"));
        return false;
    }
    if (!p.dataRegistrazione.isValid() || p.dataRegistrazione <= p.dataChiusura) {
        avvisi().beep();
        mostraAvviso(p.dataRegistrazione.isValid()
                         ? QStringLiteral("Data minore o uguale alla data di cambio esercizio, impossibile continuare.")
                         : QStringLiteral("Campo obbligatorio"),
                     titolo + QStringLiteral(" - Data di registrazione"));
        return false;
    }
    avvisi().beep();
    if (avvisi().domanda(
            QStringLiteral(
                "Questo programma ricostruisce i saldi di magazzino alla data di cambio esercizio, valorizza "
                "le scorte, aggiorna le tabelle lifo/fifo e registra i movimenti di saldo iniziale del nuovo "
                "esercizio. \nPer ripristinare la situazione precedente si deve ripartire dalle copie quindi si "
                "raccomanda la creazione preventiva di copie sicure.\n\nSi desidera continuare?"),
            titolo,
            Avvisi::Pulsanti::SiNo,
            Avvisi::Icona::Domanda,
            Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return false;
    if (!prendiCambioEsercizio(m_db, postazione, p.dataChiusura, titolo))
        return false;
    // Let go with the closing's own commit; on a failure, after it.
    struct Lascia
    {
        DatabaseAzienda &db;
        const QString &postazione;
        bool lasciata = false;
        ~Lascia()
        {
            if (!lasciata)
                lasciaCambioEsercizio(db, postazione);
        }
    } lascia{m_db, postazione};
    const bool annuale = chiusuraAnnuale(p.dataChiusura);
    bool ok = false;
    bool trattieni = false;
    {
        TransazioneAzienda tr(m_db);
        ok = tr.valida();
        // A server sorts and hashes tens of thousands of items and hundreds of thousands of stock
        // rows here: in memory, not on disk (the server's own setting when larger; until the
        // closing's transaction ends).
        if (ok && m_db.motore() == MotoreDb::Postgres) {
            Query m(m_db);
            ok = m.esegui(QStringLiteral("SELECT set_config('work_mem', '65536', true) FROM pg_settings WHERE name = "
                                         "'work_mem' AND CAST(setting AS bigint) < 65536"),
                          {});
        }
        // The stock at the date first, before anything is written: the ledger is then read
        // once, on several threads. The history copy below reads nothing of it.
        ok = ok && SelezionaERicalcolaAData(m_db, postazione, {}, p.dataChiusura);
        if (ok && annuale) {
            avvisi().barraStato(
                QStringLiteral("Trasferimento dei dati 'Storico LIFO' nella tabella 'Storico LIFO Bak'."));
            ok = StoricoLifo::CopiaStoricoLIFOBak(m_db, postazione)
                 && StoricoLifo::TraslazioneTotaleDatiStoricoLIFOBak(m_db, postazione);
        }
        // The layers as they stand before the roll, read once: the layer update and the opening
        // values both take them ("Storico LIFO" itself changes only at the copy back).
        bool letti = false;
        const QHash<QString, StoricoLifoFifo> storici = ok ? CaricaStoriciRicalcolati(m_db, postazione, &letti)
                                                           : QHash<QString, StoricoLifoFifo>();
        ok = ok && letti;
        ok = ok && scriviSaldiDepositi(postazione, p, storici, annuale) && incrementaEsercizio(p.dataChiusura);
        if (ok && annuale)
            ok = StoricoLifo::TrasferisciStoricoLIFOBak(m_db, postazione);
        if (ok) {
            avvisi().barraStato(QStringLiteral("Azzeramento tabelle con dati temporanei."));
            for (const char *t : {"Anagrafica Articoli Bak", "Contabile Articoli Bak", "Storico LIFO Bak"}) {
                Query d(m_db);
                ok = ok
                     && d.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(QString::fromUtf8(t)),
                                 {postazione});
            }
        }
        // A stock write of a program that came in meanwhile may be waiting for a lock this holds
        // (SQLite's write lock, a server's movement numbering or item rows), and reads the hold
        // only once this commits. The hold then outlives the commit by the longest such wait, so
        // that the write finds it and is refused instead of landing behind the closing's reads.
        if (ok) {
            const auto altreOra = altreSessioni(m_db);
            ok = altreOra.has_value();
            trattieni = ok && *altreOra > 0;
        }
        ok = ok && (trattieni || ScriviRiferimentoTacito(m_db, TenutaCambioEsercizio, QString()));
        ok = ok && IstruzioniFallite() == fallite && tr.commit();
        lascia.lasciata = ok && !trattieni;
    }
    if (ok && trattieni) {
        QThread::msleep(DatabaseAzienda::AttesaBloccoMs + 2000);
        lasciaCambioEsercizio(m_db, postazione);
        lascia.lasciata = true;
    }
    avvisi().barraStato(QString());
    if (!ok) {
        avvisi().beep();
        const ErroreDb &e = m_db.ultimoErrore();
        mostraErrore(QStringLiteral("Problemi durante il cambio esercizio: nessuna modifica è stata registrata.")
                         + (e.presente()
                                ? QStringLiteral("\nCodice errore: ") + QString::number(e.numero)
                                      + (e.spiegazione().isEmpty() ? QString() : QStringLiteral("\n") + e.spiegazione())
                                : QString()),
                     titolo);
        return false;
    }
    avvisi().beep();
    mostraAvviso(messaggioFinale(p.dataChiusura), titolo);
    return true;
}

bool ChiusuraMagazzino::scriviStoricoLIFOBak(const QString &postazione,
                                             int metodo,
                                             const QHash<QString, StoricoLifoFifo> &storici,
                                             const QList<ArticoloProprio> &articoli)
{
    // In the order of the item codes without case, as a read grouped by item gave them: on the
    // file engine each record is a statement of its own, its new rows added in this order.
    std::vector<std::pair<QByteArray, qsizetype>> ordine;
    ordine.reserve(size_t(articoli.size()));
    for (qsizetype i = 0; i < articoli.size(); ++i) {
        QByteArray k = articoli.at(i).dati.articolo.toUtf8();
        for (char &x : k)
            if (x >= 'A' && x <= 'Z')
                x = char(x + 32);
        ordine.emplace_back(std::move(k), i);
    }
    std::sort(ordine.begin(), ordine.end(), [](const auto &x, const auto &y) {
        return std::lexicographical_compare(x.first.begin(),
                                            x.first.end(),
                                            y.first.begin(),
                                            y.first.end(),
                                            [](char a, char b) { return uchar(a) < uchar(b); });
    });
    QList<StoricoLifo::RecordLIFOBak> record;
    record.reserve(articoli.size());
    // The item in hand told once per block of items, not once for each.
    constexpr qsizetype ArticoliPerAvviso = 1000;
    for (const auto &[chiave, posto] : ordine) {
        const ArticoloProprio &a = articoli.at(posto);
        const DatiValorizzazione &v = a.dati;
        if (record.size() % ArticoliPerAvviso == 0)
            avvisi().barraStato(QStringLiteral("Aggiornamento tabella scorte articolo: ") + v.articolo
                                + QLatin1Char(' ') + a.descrizione);
        const ValoriArticolo r = ValorizzaArticolo(v, storici.value(v.articolo));
        const double u = r.valori.at(std::size_t(qBound(0, metodo, 7)));
        record.append({v.articolo, r.quantita, u * r.quantita, v.carichi, u, metodo});
    }
    return StoricoLifo::ScriviRecordsLIFOBak(m_db, postazione, record);
}

bool ChiusuraMagazzino::scriviSaldiDepositi(const QString &postazione,
                                            const ParametriChiusura &p,
                                            const QHash<QString, StoricoLifoFifo> &storici,
                                            bool annuale)
{
    QStringList depositi;
    {
        Query d(m_db);
        if (!d.esegui(QStringLiteral("SELECT \"Deposito\" FROM \"Depositi\" ORDER BY \"Deposito\""), {}))
            return false;
        while (d.next())
            depositi << d.testo(QStringLiteral("Deposito"));
    }
    const auto depositiVuoti = [&] {
        // The fiscal year still moves on, as the closing always did.
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio depositi vuoto: impossibile eseguire il cambio di esercizio."), titolo);
        mostraAvviso(QStringLiteral("Archivio depositi vuoto: impossibile procedere con il cambio di esercizio."),
                     titolo);
        return true;
    };
    if (depositi.isEmpty() && !annuale)
        return depositiVuoti();
    const QString descrizioneCausale = GetDescrizioneCausale(m_db, p.causale);
    // A movement's row number is a 16-bit column: a deposit with more stock rows opens in
    // several movements (the server refuses a larger number; a file would take it).
    constexpr qsizetype RighePerMovimento = 32767;
    // Each movement's rows are made in place in a list of their number (at most one per work
    // row of the deposit), never grown, moved or copied: hundreds of thousands at a year's end.
    struct Parti
    {
        qsizetype attese = 0; // work rows of the deposit not yet met
        QList<QList<RigaMagazzino>> movimenti;
    };
    QHash<QString, Parti> perDeposito;
    if (!depositi.isEmpty()) {
        Query c(m_db);
        if (!c.esegui(QStringLiteral("SELECT \"Deposito\", COUNT(*) FROM \"Contabile Articoli Bak\" WHERE "
                                     "\"ClientName\" = ? GROUP BY \"Deposito\""),
                      {postazione}))
            return false;
        while (c.next())
            perDeposito[c.valore(0).toString()].attese = c.valore(1).toLongLong();
    }
    // Every progressive row with stock, per deposit, item and lot (deposits of others' goods
    // too), and whether its deposit holds own goods (one without the flag does, as one missing
    // from the archive): the layers take each item's own goods summed, from the same read.
    const OrdinePerTesti o = ordinePerTesti(m_db,
                                            {QStringLiteral("c.\"Deposito\""),
                                             QStringLiteral("b.\"Codice Articolo\""),
                                             QStringLiteral("c.\"Lotto\"")});
    LetturaValorizzazione q(m_db,
                            QStringLiteral(
                                "SELECT %1, c.\"Deposito\", c.\"Lotto\", MAX(CASE WHEN COALESCE(d.\"Proprietà "
                                "merce\", 1) <> 0 THEN 1 ELSE 0 END) FROM \"Anagrafica Articoli Bak\" b INNER JOIN "
                                "\"Contabile Articoli Bak\" c ON c.\"ClientName\" = b.\"ClientName\" AND "
                                "c.\"Codice Articolo\" = b.\"Codice Articolo\" LEFT JOIN \"Depositi\" d ON "
                                "d.\"Deposito\" = c.\"Deposito\" WHERE b.\"ClientName\" = ? GROUP BY "
                                "%3c.\"Deposito\", b.\"Codice Articolo\", c.\"Lotto\"%2 ORDER BY %4")
                                .arg(SelezioneDatiValorizzazione(unArticoloSulServer(m_db)),
                                     chiaveArticoloSulServer(m_db),
                                     o.gruppi,
                                     o.ordine),
                            {postazione});
    // Each item's own goods, in the order the read first meets it; the item's fields are the
    // same on each of its rows.
    QList<ArticoloProprio> propri;
    QHash<QString, qsizetype> postoProprio;
    while (q.riga()) {
        const DatiValorizzazione v = q.dati();
        if (annuale && q.numero(LetturaValorizzazione::Altre + 2) != 0) {
            const auto it = postoProprio.constFind(v.articolo);
            if (it == postoProprio.cend()) {
                postoProprio.insert(v.articolo, propri.size());
                propri.append({v, q.testo(LetturaValorizzazione::Descrizione)});
            } else {
                DatiValorizzazione &t = propri[*it].dati;
                t.giacenzaIniziale += v.giacenzaIniziale;
                t.carichi += v.carichi;
                t.altriCarichi += v.altriCarichi;
                t.scarichi += v.scarichi;
                t.altriScarichi += v.altriScarichi;
                t.valoreGiacenzaIniziale += v.valoreGiacenzaIniziale;
                t.valoreCarichi += v.valoreCarichi;
            }
        }
        if (depositi.isEmpty())
            continue;
        const ValoriArticolo r = ValorizzaArticolo(v, storici.value(v.articolo));
        const QString deposito = q.testo(LetturaValorizzazione::Altre);
        Parti &parti = perDeposito[deposito];
        parti.attese = std::max<qsizetype>(parti.attese - 1, 0);
        if (r.quantita == 0)
            continue;
        if (parti.movimenti.isEmpty() || parti.movimenti.last().size() >= RighePerMovimento) {
            parti.movimenti.append(QList<RigaMagazzino>());
            parti.movimenti.last().reserve(std::min(RighePerMovimento, parti.attese + 1));
        }
        const double u = r.valori.at(std::size_t(qBound(0, p.metodo, 7)));
        RigaMagazzino &m = parti.movimenti.last().emplaceBack();
        m.tipoDocumento = QStringLiteral("M");
        m.dataRegistrazione = p.dataRegistrazione;
        m.dataDocumento = p.dataDocumento;
        m.numero = p.numero;
        m.serie = p.serie;
        m.causale = p.causale;
        m.descrizioneCausale = descrizioneCausale;
        m.deposito = deposito;
        m.lotto = q.testo(LetturaValorizzazione::Altre + 1);
        m.articolo = v.articolo;
        m.descrizione = q.testo(LetturaValorizzazione::Descrizione);
        m.unitaMisura = q.testo(LetturaValorizzazione::UnitaMisura);
        m.quantita = r.quantita;
        m.moltiplicatore = 1;
        m.importo = Valuta::daDouble(r.quantita * u);
        m.cambio = 1;
    }
    if (!q.riuscita())
        return false;
    // The layers first, then the openings, as each was written on its own.
    if (annuale) {
        // The layers go through a work table just written, of which a server's planner knows
        // nothing: one pass over each side instead of a look-up per item.
        PianoPostgres piano(m_db);
        if (!piano.riuscito() || !scriviStoricoLIFOBak(postazione, p.metodo, storici, propri) || !piano.ripristina())
            return false;
    }
    if (depositi.isEmpty())
        return depositiVuoti();
    // Each deposit's opening movements in turn, their rows applied with every other deposit's.
    QList<QList<RigaMagazzino>> movimenti;
    for (const QString &deposito : std::as_const(depositi)) {
        const auto it = perDeposito.find(deposito);
        if (it == perDeposito.end())
            continue; // no number taken: the next deposit's movement has it
        for (auto &righe : it->movimenti)
            if (!righe.isEmpty())
                movimenti << std::move(righe);
        perDeposito.erase(it);
    }
    avvisi().barraStato(QStringLiteral("Movimenti di saldo iniziale dei depositi"));
    return movimenti.isEmpty() || SalvaMovimentiDiApertura(m_db, std::move(movimenti)).has_value();
}

bool ChiusuraMagazzino::incrementaEsercizio(const QDate &data)
{
    const QDate inizio = data.addDays(1);
    Query q(m_db);
    return q.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Inizio anno fiscale\" = ?, \"Anno Corrente\" = ?"),
                    {inizio, inizio.year()});
}
