#include "receivables/EmissioneEffetti.h"

#include "core/FileInUscita.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheTabelle.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"
#include "receivables/StampaEffetti.h"
#include "rules/CondizioniScadenziario.h"
#include "rules/ProgressiviScadenze.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <tuple>

namespace {

constexpr qint64 BloccoEmissione = 0x454D49; // "EMI"

const QString ColonneEffetto = QStringLiteral(
    "s.\"Numero Progressivo\", s.\"Tipo di Effetto\", s.\"Codice Valuta\", s.\"Cambio\", s.\"Importo Scadenza\", "
    "s.\"Data Scadenza\", s.\"Importo Bollo\", s.\"Numero Documento\", s.\"Serie\", s.\"Data Documento\", "
    "s.\"Importo Documento\", s.\"Codice Cliente\", s.\"Ragione Sociale\", s.\"Codice recap\", s.\"Indirizzo\", "
    "s.\"Località\", s.\"Cap\", s.\"Provincia\", s.\"Codice banca\", s.\"Codice Agenzia\", s.\"Descrizione Banca\", "
    "s.\"Descrizione Agenzia\", s.\"PA codice contratto 1\"");

// The bills of the unissued bank lists, in issue order.
const QString DaDistinte = QStringLiteral(
    "FROM \"Distinte\" d INNER JOIN \"Distinte Righe\" r ON r.\"Numero Distinta\" = d.\"Numero Distinta\" INNER "
    "JOIN \"Scadenziario\" s ON s.\"Numero Progressivo\" = r.\"Numero Progressivo\" WHERE s.\"Emesso\" = 0");

QString testoEffetto(const Query &q, int i)
{
    return q.valore(i).isNull() ? QString() : q.valore(i).toString().trimmed();
}

QRgb coloreVb(const QVariant &v)
{
    // Stored as the platform's colour number: blue, green, red from the high byte down.
    const qint64 n = v.toLongLong();
    if (v.isNull() || n <= 0)
        return qRgb(192, 255, 255);
    return qRgb(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// A definitive issue taken is let go when the run ends, however it ends.
// What a definitive run that stopped on a database error tells the user: in words, nothing issued.
QString nessunaEmissione(const DatabaseAzienda &db)
{
    QString t = QStringLiteral("Errore durante l'accesso agli archivi: nessun effetto è stato emesso.");
    if (const QString perche = db.ultimoErrore().descrizione.trimmed(); !perche.isEmpty())
        t += QStringLiteral("\n") + perche;
    return t;
}

class TenutaEmissione
{
public:
    TenutaEmissione(EmissioneEffetti &e, bool tenuta, const QString &postazione)
        : m_e(e)
        , m_tenuta(tenuta)
        , m_postazione(postazione)
    {}
    ~TenutaEmissione()
    {
        if (m_tenuta)
            m_e.lasciaEmissione(m_postazione);
    }
    TenutaEmissione(const TenutaEmissione &) = delete;
    TenutaEmissione &operator=(const TenutaEmissione &) = delete;

private:
    EmissioneEffetti &m_e;
    bool m_tenuta;
    QString m_postazione;
};

} // namespace

EmissioneEffetti::EmissioneEffetti(DatabaseAzienda &db)
    : m_db(db)
{}

ImpostazioniEffetti EmissioneEffetti::Carica_Parametri_Predefiniti()
{
    ImpostazioniEffetti i;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Colore ricevute\", \"Colore tratte\", \"Effetti per pagina\", \"Tipo foglio "
                                 "stampa effetti\", \"Autorizzazione bolli\" FROM \"Tabella Azienda\"")
                      + QStringLiteral(" LIMIT 1"),
                  {})
        || !q.next())
        return i;
    i.coloreRicevute = coloreVb(q.valore(0));
    i.coloreTratte = coloreVb(q.valore(1));
    // Read as text: none is the default, 0 becomes 1.
    if (!q.valore(2).isNull()) {
        const int n = int(q.valore(2).toDouble());
        i.effettiPerPagina = n < 1 ? 1 : n;
    }
    if (!q.valore(3).isNull())
        i.foglioBianco = q.valore(3).toString().trimmed() == QLatin1String("B");
    i.autorizzazioneBolli = q.valore(4).toInt() != 0;
    return i;
}

AziendaEffetti EmissioneEffetti::azienda()
{
    AziendaEffetti a;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Ragione Sociale\", \"Rappresentante Azienda\", \"Indirizzo\", \"Cap\", "
                                 "\"Citta\", \"Provincia\", \"Partita Iva\", \"Codice Fiscale\", \"Telefono\", \"Fax\" "
                                 "FROM \"Tabella Azienda\"")
                      + QStringLiteral(" LIMIT 1"),
                  {})
        || !q.next())
        return a;
    QString *campi[] = {&a.ragioneSociale,
                        &a.rappresentante,
                        &a.indirizzo,
                        &a.cap,
                        &a.citta,
                        &a.provincia,
                        &a.partitaIva,
                        &a.codiceFiscale,
                        &a.telefono,
                        &a.fax};
    for (int i = 0; i < 10; ++i)
        *campi[i] = testoEffetto(q, i);
    return a;
}

std::optional<ConteggiEffetti> EmissioneEffetti::Quantità_effetti()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT s.\"Tipo di Effetto\", COUNT(*) ") + DaDistinte
                      + QStringLiteral(" GROUP BY s.\"Tipo di Effetto\""),
                  {}))
        return std::nullopt;
    ConteggiEffetti c;
    while (q.next()) {
        const QString t = testoEffetto(q, 0).toUpper();
        const int n = q.valore(1).toInt();
        if (t == QLatin1String("RB"))
            c.ricevute += n;
        else if (t == QLatin1String("TR"))
            c.tratte += n;
        else if (t == QLatin1String("AB"))
            c.avvisi += n;
    }
    return c;
}

std::optional<int> EmissioneEffetti::Quantità_RD()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Scadenziario\" WHERE \"Tipo di Effetto\" = 'RD' AND "
                                 "\"Emesso\" = 0 AND \"Sospeso\" = 0 AND \"tipo\" = 'CL' AND ")
                      + CondizioniScadenziario::NonAssorbita(),
                  {})
        || !q.next())
        return std::nullopt;
    return q.valore(0).toInt();
}

QString EmissioneEffetti::GetPartitaIva(const QString &cliente)
{
    Query q(m_db);
    if (!q.esegui(
            QStringLiteral(
                "SELECT \"Partita Iva\", \"Codice Fiscale\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
            {cliente})
        || !q.next())
        return {};
    const QString piva = testoEffetto(q, 0);
    return piva.isEmpty() ? testoEffetto(q, 1) : piva;
}

BancaRiba EmissioneEffetti::bancaAzienda(const QString &banca, const QString &agenzia)
{
    BancaRiba b;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\", \"Codice SIA\", \"Codice ABI\", \"Codice CAB\", "
                                 "\"Riferimento mittente\", \"Conto ordinante\", \"Firma azienda\", \"Intendenza\", "
                                 "\"Numero autorizzazione\", \"Data autorizzazione\" FROM \"Banche Azienda\" WHERE "
                                 "\"Codice banca\" = ? AND \"Codice Agenzia\" = ?"),
                  {banca, agenzia})
        || !q.next())
        return b;
    b.descrizione = testoEffetto(q, 0);
    b.codiceSia = testoEffetto(q, 1);
    b.abi = testoEffetto(q, 2);
    b.cab = testoEffetto(q, 3);
    b.riferimentoMittente = testoEffetto(q, 4);
    b.contoOrdinante = testoEffetto(q, 5);
    b.firmaAzienda = testoEffetto(q, 6);
    b.intendenza = testoEffetto(q, 7);
    b.numeroAutorizzazione = testoEffetto(q, 8);
    b.dataAutorizzazione = DialettoSql::dataDaDb(q.valore(9)).date();
    return b;
}

bool EmissioneEffetti::esistonoEffettiInDistinta()
{
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT 1 ") + DaDistinte + QStringLiteral(" LIMIT 1"), {}) && q.next();
}

std::optional<QList<EffettoDaEmettere>> EmissioneEffetti::effetti(const SelezioneEmissione &s)
{
    QString sql;
    QVariantList v;
    if (s.operazione == OperazioneEmissione::Rimesse) {
        sql = QStringLiteral("SELECT 0, '', '', %1 FROM \"Scadenziario\" s WHERE s.\"Tipo di Effetto\" = 'RD' AND "
                             "s.\"Emesso\" = 0 AND s.\"Sospeso\" = 0 AND s.\"tipo\" = 'CL' AND %2")
                  .arg(ColonneEffetto, CondizioniScadenziario::NonAssorbita(QStringLiteral("s")));
        if (!s.cliente.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND s.\"Codice Cliente\" = ?");
            v << s.cliente.trimmed();
        }
        sql += QStringLiteral(" ORDER BY s.\"Numero Progressivo\"");
    } else {
        sql = QStringLiteral("SELECT d.\"Numero Distinta\", d.\"Codice banca\", d.\"Codice Agenzia\", %1 ")
                  .arg(ColonneEffetto)
              + DaDistinte + QStringLiteral(" AND s.\"Tipo di Effetto\" = ?");
        v << (s.operazione == OperazioneEmissione::Tratte ? QStringLiteral("TR") : QStringLiteral("RB"));
        if (!s.banca.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND d.\"Codice banca\" = ? AND d.\"Codice Agenzia\" = ?");
            v << s.banca.trimmed() << s.agenzia.trimmed();
        }
        sql += QStringLiteral(" ORDER BY s.\"Tipo di Effetto\", d.\"Numero Distinta\", r.\"Progressivo Riga\"");
    }
    Query q(m_db);
    if (!q.esegui(sql, v))
        return std::nullopt;
    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    QHash<QString, QString> partiteIva, simboli;
    QHash<QString, std::pair<QString, QString>> abiCab;
    QHash<QString, bool> trovate;
    QList<EffettoDaEmettere> r;
    while (q.next()) {
        EffettoDaEmettere e;
        e.distinta = q.valore(0).toInt();
        e.bancaAzienda = testoEffetto(q, 1);
        e.agenziaAzienda = testoEffetto(q, 2);
        int c = 3;
        const auto t = [&q, &c] { return testoEffetto(q, c++); };
        e.numero = q.valore(c++).toInt();
        e.tipo = t();
        e.codiceValuta = t();
        e.cambio = q.valore(c).isNull() ? 1 : q.valore(c).toDouble();
        ++c;
        e.importo = Valuta::daDb(q.valore(c++));
        e.scadenza = DialettoSql::dataDaDb(q.valore(c++)).date();
        e.bollo = Valuta::daDb(q.valore(c++));
        const QString numeroDocumento = q.valore(c++).toString().trimmed();
        const QString serie = t();
        e.riferimento = serie.isEmpty() ? numeroDocumento : numeroDocumento + QLatin1Char('/') + serie;
        e.dataDocumento = DialettoSql::dataDaDb(q.valore(c++)).date();
        e.importoDocumento = Valuta::daDb(q.valore(c++));
        e.codiceCliente = t();
        e.ragioneSociale = t();
        const QString recapito = t();
        e.indirizzo = t();
        e.localita = t();
        e.cap = t();
        e.provincia = t();
        e.banca = t();
        e.agenzia = t();
        e.descrizioneBanca = t();
        e.descrizioneAgenzia = t();
        const QString contratto = t();
        if (!recapito.isEmpty()) {
            DatiDestinazione d;
            GetDatiDestinazione(m_db, QStringLiteral("C"), e.codiceCliente, recapito, d);
            e.indirizzo = d.indirizzo.trimmed();
            e.localita = d.localita.trimmed();
            e.cap = d.cap.trimmed();
            e.provincia = d.provincia.trimmed();
        }
        if (!partiteIva.contains(e.codiceCliente))
            partiteIva.insert(e.codiceCliente, GetPartitaIva(e.codiceCliente));
        e.partitaIva = partiteIva.value(e.codiceCliente);
        if (e.codiceValuta.isEmpty()) {
            e.simbolo = az.SimboloValutaConto.trimmed();
        } else {
            if (!simboli.contains(e.codiceValuta))
                simboli.insert(e.codiceValuta, GetSimboloValuta(m_db, e.codiceValuta).trimmed());
            e.simbolo = simboli.value(e.codiceValuta);
        }
        const QString chiave = e.banca + QLatin1Char('|') + e.agenzia;
        if (!trovate.contains(chiave)) {
            QString abi, cab;
            const bool ok = !e.banca.isEmpty() && GetABICABBancaCliente(m_db, e.banca, e.agenzia, abi, cab);
            trovate.insert(chiave, ok);
            abiCab.insert(chiave,
                          {abi.trimmed().isEmpty() ? QStringLiteral("00000") : abi.trimmed(),
                           cab.trimmed().isEmpty() ? QStringLiteral("00000") : cab.trimmed()});
        }
        e.bancaTrovata = trovate.value(chiave);
        if (e.bancaTrovata) {
            e.abi = abiCab.value(chiave).first;
            e.cab = abiCab.value(chiave).second;
        } else {
            // The bank's own codes stand in for the missing ABI and CAB.
            e.abi = e.banca;
            e.cab = e.agenzia;
        }
        if (!contratto.isEmpty()) {
            DatiPAContratto pa;
            if (GetDatiPAContratto(m_db, contratto, pa)) {
                e.cup = pa.cup;
                e.cig = pa.cig;
            }
        }
        r.append(e);
    }
    return r;
}

bool EmissioneEffetti::EffettiValutaDiversa(const QList<EffettoDaEmettere> &effetti)
{
    return std::any_of(effetti.begin(), effetti.end(), [](const EffettoDaEmettere &e) {
        const double cambio = e.cambio == 0 ? 1 : e.cambio;
        return !e.codiceValuta.isEmpty() && cambio != 1;
    });
}

bool EmissioneEffetti::prendiEmissione(const QString &postazione)
{
    const auto fallita = [this] {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(nessunaEmissione(m_db), Titolo);
        return false;
    };
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return fallita();
    // Under the lock two workstations cannot both find the issue free.
    const QString blocco = m_db.dialetto().bloccoTransazione();
    if (!blocco.isEmpty() && !m_db.esegui(blocco, {BloccoEmissione}))
        return fallita();
    const quint64 fallite = IstruzioniFallite();
    const TitolareTenuta chi(LeggiRiferimento(m_db, NomeBlocco));
    if (IstruzioniFallite() != fallite)
        return fallita(); // a hold that cannot be read is never taken for free
    const TitolareTenuta io = TitolareTenuta::corrente(postazione);
    if (chi.altrui(io)) {
        // A run killed while holding it: its session is gone, and so is the hold.
        const auto abbandonata = LiberaTenutaAbbandonata(m_db, chi, Titolo);
        if (!abbandonata)
            return fallita();
        if (!*abbandonata) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("L'emissione definitiva degli effetti è in uso sulla postazione ")
                             + chi.postazione + QStringLiteral(": attendere che termini."),
                         Titolo);
            return false;
        }
    }
    if (!ScriviRiferimentoTacito(m_db, NomeBlocco, io.valore()) || !tr.commit())
        return fallita();
    return true;
}

void EmissioneEffetti::lasciaEmissione(const QString &postazione)
{
    // The issue is over whatever happens here: a release that fails is tried once more and
    // then left to the next run (a hold of a session gone is freed), never shown as a failure.
    for (int prova = 0; prova < 2; ++prova) {
        TransazioneAzienda tr(m_db);
        if (!tr.valida())
            continue;
        if (TitolareTenuta(LeggiRiferimento(m_db, NomeBlocco)).postazione != postazione)
            return;
        if (ScriviRiferimentoTacito(m_db, NomeBlocco, QString()) && tr.commit())
            return;
    }
    qWarning().noquote() << "bills issue: hold not released:" << m_db.ultimoErrore().descrizione;
}

bool EmissioneEffetti::segnaEmessi(const QList<EffettoDaEmettere> &effetti, bool bolli, const QDate &oggi)
{
    const quint64 falliti = IstruzioniFallite();
    const auto fallito = [this](const QString &testo) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        if (testo.isEmpty()) {
            // Rolled back whole: said in words, with the database's reason.
            mostraAvviso(nessunaEmissione(m_db), Titolo);
        } else {
            mostraAvviso(testo, Titolo);
        }
        return false;
    };
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return fallito({});
    const bool chiudi = IsChiudiEffettiEmessi(m_db);
    const QString pagato = chiudi ? QStringLiteral(", \"Importo Pagato\" = COALESCE(\"Importo Scadenza\", 0), "
                                                   "\"Data Pagamento\" = ?")
                                  : QString();
    const QVariant data = QDateTime(oggi, QTime(0, 0));
    Query u(m_db);
    QList<qint32> distinte;
    QMap<std::tuple<QString, QString, qint64>, qint32> conteggi;
    for (const EffettoDaEmettere &e : effetti) {
        QVariantList v{1};
        if (chiudi)
            v << data;
        v << e.numero;
        if (!u.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Emesso\" = ?") + pagato
                          + QStringLiteral(" WHERE \"Numero Progressivo\" = ? AND \"Emesso\" = 0"),
                      v))
            return fallito({});
        // Issued meanwhile by another run, or gone: never issued twice.
        if (u.righeInteressate() != 1)
            return fallito(QStringLiteral("L'effetto n. %1 risulta già emesso o non è più presente nello "
                                          "scadenziario: nessun effetto è stato segnato come emesso.")
                               .arg(e.numero));
        if (e.distinta != 0 && !distinte.contains(e.distinta))
            distinte << e.distinta;
        if (bolli && !e.bollo.zero())
            ++conteggi[{e.bancaAzienda, e.agenziaAzienda, e.bollo.grezzo()}];
    }
    for (qint32 d : distinte)
        if (!m_db.esegui(QStringLiteral("UPDATE \"Distinte\" SET \"EffettiEmessi\" = 1 WHERE \"Numero Distinta\" = ?"),
                         {d}))
            return fallito({});
    if (!conteggi.isEmpty()) {
        const bool senzaBanca = Carica_Parametri_Predefiniti().autorizzazioneBolli;
        for (auto it = conteggi.cbegin(); it != conteggi.cend(); ++it) {
            QString banca = std::get<0>(it.key());
            QString agenzia = std::get<1>(it.key());
            if (!RegistraBolliUtilizzati(m_db,
                                         Valuta::daGrezzo(std::get<2>(it.key())),
                                         it.value(),
                                         banca,
                                         agenzia,
                                         senzaBanca))
                return fallito({});
        }
    }
    if (IstruzioniFallite() != falliti || !tr.commit())
        return fallito({});
    return true;
}

void EmissioneEffetti::avvisaBancaMancante(const EffettoDaEmettere &e)
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(QStringLiteral("Attenzione la banca con codice ") + e.banca + QLatin1Char('/') + e.agenzia
                     + QStringLiteral(" non è stata trovata nell'archivio 'Banche clienti'.\nMancano alcuni codici ABI "
                                      "e CAB nel file RIBA generato."),
                 Titolo);
    avvisi().cursoreAttesa(true);
}

bool EmissioneEffetti::stampa(const SelezioneEmissione &s,
                              bool definitiva,
                              QObject *finestra,
                              const std::function<void(const QString &)> &stato)
{
    const auto mostra = [&stato](const QString &t) {
        if (stato)
            stato(t);
    };
    avvisi().beep();
    clsVelograf v;
    if (v.SelectPrintDestination() == 0)
        return false;
    if (!VerificaAreaStampa(v, 29.66, 20.96))
        return false;
    const QString postazione = Sessione::corrente().IdPostazione;
    if (definitiva && !prendiEmissione(postazione))
        return false;
    const TenutaEmissione tenuta(*this, definitiva, postazione);

    avvisi().cursoreAttesa(true);
    const auto fine = [](const QString &messaggio, const QString &titolo) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(messaggio, titolo);
        return false;
    };
    if (s.operazione != OperazioneEmissione::Rimesse && !esistonoEffettiInDistinta())
        return fine(QStringLiteral("Non sono presenti effetti del tipo selezionato da emettere."), Titolo);
    auto scelti = effetti(s);
    if (!scelti) {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore(), Titolo);
        return false;
    }
    if (s.massimo > 0 && scelti->size() > s.massimo)
        scelti->resize(s.massimo);
    if (scelti->isEmpty())
        return fine(QStringLiteral("Nessun dato da stampare."), Titolo);

    const ImpostazioniEffetti imp = Carica_Parametri_Predefiniti();
    StampaEffetti disegno(v, imp, azienda(), s.emissione);
    disegno.inizia();
    QHash<QString, BancaRiba> banche;
    const QString prefisso = s.operazione == OperazioneEmissione::Ricevute ? QStringLiteral("Stampa R.B. n. ")
                             : s.operazione == OperazioneEmissione::Tratte
                                 ? QStringLiteral("Stampa Tratta n. ")
                                 : QStringLiteral("Stampa Rimessa Diretta n. ");
    for (const EffettoDaEmettere &e : std::as_const(*scelti)) {
        const QString chiave = e.bancaAzienda + QLatin1Char('|') + e.agenziaAzienda;
        if (e.distinta != 0 && !banche.contains(chiave))
            banche.insert(chiave, bancaAzienda(e.bancaAzienda, e.agenziaAzienda));
        if (!e.bancaTrovata && !e.banca.isEmpty())
            avvisaBancaMancante(e);
        mostra(prefisso + QString::number(e.numero));
        disegno.stampa(e, banche.value(chiave));
    }
    avvisi().cursoreAttesa(false);
    mostra(QStringLiteral("Operazione completata"));
    // Marked only once the print is delivered: a cancelled or failed delivery marks nothing.
    if (!v.EndDoc(finestra))
        return false;
    return !definitiva || segnaEmessi(*scelti, false, QDate::currentDate());
}

bool EmissioneEffetti::generaRiba(const SelezioneEmissione &s,
                                  const OpzioniRiba &o,
                                  const Destinazione &destinazione,
                                  QStringList *scritti,
                                  const std::function<void(const QString &)> &stato)
{
    m_effettiRiba = 0;
    const auto mostra = [&stato](const QString &t) {
        if (stato)
            stato(t);
    };
    const auto fine = [](const QString &messaggio) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(messaggio, Titolo);
        return false;
    };
    SelezioneEmissione ricevute = s;
    ricevute.operazione = OperazioneEmissione::Riba;
    const auto scelti = effetti(ricevute);
    if (!scelti)
        return fine(nessunaEmissione(m_db));
    if (EffettiValutaDiversa(*scelti))
        return fine(QStringLiteral("Presenti effetti in valuta.\nPer gli effetti in valuta non possono essere emesse "
                                   "RIBA su dischetto."));
    if (scelti->isEmpty())
        return fine(QStringLiteral("Non vi sono effetti da emettere."));

    const QString postazione = Sessione::corrente().IdPostazione;
    if (o.definitiva && !prendiEmissione(postazione))
        return false;
    const TenutaEmissione tenuta(*this, o.definitiva, postazione);
    // A read that failed on the way (the company's or a bank's data) answers blanks: no file is
    // written from them.
    const quint64 fallite = IstruzioniFallite();

    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    const bool euro = az.ValutaDiConto.trimmed().toUpper() == QLatin1String("E");
    AziendaRiba ditta;
    {
        const AziendaEffetti a = azienda();
        ditta.ragioneSociale = a.ragioneSociale;
        ditta.indirizzo = a.indirizzo;
        ditta.citta = a.citta;
        ditta.partitaIva = a.partitaIva.isEmpty() ? a.codiceFiscale : a.partitaIva;
    }
    // The bills of one list go to one file; a file is written whole before its bills are marked.
    for (qsizetype i = 0; i < scelti->size();) {
        qsizetype j = i;
        while (j < scelti->size() && scelti->at(j).distinta == scelti->at(i).distinta)
            ++j;
        const QList<EffettoDaEmettere> lista = scelti->mid(i, j - i);
        i = j;
        const EffettoDaEmettere &primo = lista.first();
        const BancaRiba banca = bancaAzienda(primo.bancaAzienda, primo.agenziaAzienda);
        avvisi().cursoreAttesa(false);
        const auto cartella = destinazione(banca.descrizione, primo.distinta);
        if (!cartella)
            return false;
        avvisi().cursoreAttesa(true);
        FileRiba file(euro, o.ib, s.emissione, banca, ditta);
        file.inizia(primo.distinta);
        for (const EffettoDaEmettere &e : lista) {
            if (!e.bancaTrovata)
                avvisaBancaMancante(e);
            mostra(QStringLiteral("Emissione R.B. n. ") + QString::number(e.numero));
            EffettoRiba r;
            r.numero = e.numero;
            r.importo = e.importo;
            r.scadenza = e.scadenza;
            r.codiceCliente = e.codiceCliente;
            r.ragioneSociale = e.ragioneSociale;
            r.partitaIva = e.partitaIva;
            r.indirizzo = e.indirizzo;
            r.cap = e.cap;
            r.localita = e.localita;
            r.provincia = e.provincia;
            r.descrizioneBanca = e.descrizioneBanca;
            r.descrizioneAgenzia = e.descrizioneAgenzia;
            r.abi = e.abi;
            r.cab = e.cab;
            r.riferimento = e.riferimento;
            r.dataDocumento = e.dataDocumento;
            r.importoDocumento = e.importoDocumento;
            r.cup = e.cup;
            r.cig = e.cig;
            if (!file.aggiungi(r))
                return fine(file.errore());
        }
        file.chiudi();
        const QString nome = FileRiba::nomeFile(banca.abi, primo.bancaAzienda, primo.distinta);
        const QString percorso = QDir(*cartella).filePath(nome);
        const QString nullaEmesso = QStringLiteral("\nGli effetti della distinta n. %1 non sono stati emessi.")
                                        .arg(primo.distinta);
        if (IstruzioniFallite() != fallite)
            return fine(nessunaEmissione(m_db));
        if (!file.verifica())
            return fine(file.errore() + nullaEmesso);
        // The file goes out under its name only with its marks: written aside, the bills marked,
        // then renamed; a failure on the way leaves neither.
        FileInUscita uscita(percorso);
        if (!uscita.scrivi(file.contenuto(o.senzaSeparatori)))
            return fine(uscita.errore() + nullaEmesso);
        if (o.definitiva && !segnaEmessi(lista, true, QDate::currentDate()))
            return false;
        if (!uscita.consegna())
            return fine(uscita.errore());
        if (scritti)
            scritti->append(percorso);
        m_effettiRiba += int(lista.size());
    }
    avvisi().cursoreAttesa(false);
    mostra(QStringLiteral("Emissione completata"));
    return true;
}

QString EmissioneEffetti::MessaggioFineRiba(int effetti, const QStringList &file)
{
    QStringList cartelle;
    for (const QString &f : file) {
        const QString c = QDir::toNativeSeparators(QFileInfo(f).absolutePath());
        if (!cartelle.contains(c))
            cartelle << c;
    }
    return QStringLiteral("Emissione definitiva completata: %1 effetti in %2 file RIBA nella cartella %3.")
        .arg(effetti)
        .arg(file.size())
        .arg(cartelle.join(QStringLiteral(", ")));
}
