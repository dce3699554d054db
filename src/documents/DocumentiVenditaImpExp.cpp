/*
 * Copies sales documents out to a pair of exchange tables and back in, and can empty those tables.
 * The tables sit in the company database itself or in a separate SQLite file, and DbScambio hides
 * which of the two is in use. Export writes the header and rows of a document in one transaction
 * and stops at the first error. Import rebuilds a document through DocumentoVendita, creates the
 * master records it lacks, saves it all in one company transaction, marks the exchange header and,
 * if a document fails, goes on to the next. Skipped documents are counted in EsitoImpExp and
 * explained in the log, so a true result does not mean that all of them went through.
 */
#include "documents/DocumentiVenditaImpExp.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScrittureRapide.h"
#include "documents/CampiObbligatori.h"
#include "documents/DocumentoVendita.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/TotaliDocumento.h"
#include "rules/LottiMagazzino.h"
#include "rules/RicercheDocumenti.h"
#include "rules/SerieDocumenti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTextStream>

#include <memory>

namespace {

// Used to test that the tables exist. The SQL statements below spell the same names out again, so
// a change here must be repeated there.
const QString Testate = QStringLiteral("ImpExp Documenti Testate");
const QString Righe = QStringLiteral("ImpExp Documenti Righe");

// The exchange database: the open company database itself, or a SQLite file opened beside it.
class DbScambio
{
public:
    explicit DbScambio(DatabaseAzienda &azienda)
        : m_azienda(azienda)
    {}
    // Points m_db at the company's own connection when the path names that database, and otherwise
    // opens the trimmed path as SQLite, whatever engine the company runs on.
    bool apri(const QString &percorso)
    {
        if (stessoDatabase(percorso)) {
            m_db = &m_azienda;
            return true;
        }
        ParametriConnessione p;
        p.motore = MotoreDb::Sqlite;
        p.percorso = percorso.trimmed();
        if (!m_proprio.apri(p))
            return false;
        m_db = &m_proprio;
        return true;
    }
    bool stessoDatabase(const QString &percorso) const
    {
        const QString p = percorso.trimmed();
        // PercorsoDbCorrente gives an absolute file path for SQLite and the bare database name for
        // other engines, so on a server typing the database name selects the company database.
        if (p == PercorsoDbCorrente(m_azienda))
            return true;
        // The company file named another way: one connection, or the two would lock each other out.
        if (m_azienda.motore() != MotoreDb::Sqlite)
            return false;
        // The canonical form resolves links and relative parts, so two spellings of one file
        // match. It is empty for a file that does not exist; without the exists test two missing
        // files would compare equal.
        const QFileInfo a(p), b(m_azienda.parametri().percorso);
        return a.exists() && a.canonicalFilePath() == b.canonicalFilePath();
    }
    DatabaseAzienda &db() { return *m_db; }
    // The import asks this to decide whether marking a header can be part of the document's own
    // transaction.
    bool condiviso() const { return m_db == &m_azienda; }
    // Both tables are required; a database with one of them is treated as having none.
    bool haTabelle() { return m_db->esisteTabella(Testate) && m_db->esisteTabella(Righe); }

private:
    DatabaseAzienda &m_azienda;
    // Opened when the exchange file is a separate one; it stays unused when the company connection
    // is shared.
    DatabaseAzienda m_proprio;
    // Points at one of the two members above and owns nothing.
    DatabaseAzienda *m_db = nullptr;
};

// The log of one run. Opening it empties the log of the run before. If the file cannot be opened
// the lines are dropped and the run goes on, so the log is an aid and not a condition for the
// work.
class LogImpExp
{
public:
    LogImpExp()
    {
        QDir().mkpath(QFileInfo(PercorsoLogImpExp()).absolutePath());
        m_file.setFileName(PercorsoLogImpExp());
        m_aperto = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    void scrivi(const QString &riga)
    {
        if (!m_aperto)
            return;
        m_file.write(riga.toUtf8());
        m_file.write("\n");
        // Flushed line by line, so the reasons written so far can be read even if the run is
        // interrupted.
        m_file.flush();
    }

private:
    QFile m_file;
    bool m_aperto = false;
};

// Puts the slash before a series and gives nothing for a blank one. The series itself is not
// trimmed in the result.
QString serieConBarra(const QString &serie)
{
    return serie.trimmed().isEmpty() ? QString() : QStringLiteral("/") + serie;
}

// Number 12 with series A gives 12/A; with a blank series it gives 12.
QString nomeDocumento(qint64 numero, const QString &serie)
{
    return QString::number(numero) + serieConBarra(serie);
}

// The callback is optional. Year 2024, number 12 and series A are shown as 2024/12/A.
void mostraProgresso(const OpzioniImpExp &o, int anno, qint64 numero, const QString &serie)
{
    if (o.progresso)
        o.progresso(QStringLiteral("Elaborazione documento n. ") + QString::number(anno) + QStringLiteral("/")
                    + nomeDocumento(numero, serie));
}

void tabelleMancanti()
{
    // The wait cursor goes off before the message, which is meant for the user to read and answer.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    avvisi().messaggio(DocumentiVenditaImpExp::testoTabelleMancanti(),
                       QStringLiteral("Import/Export documenti di vendita"),
                       Avvisi::Icona::Avviso);
}

bool nonApribile(DatabaseAzienda &scambio)
{
    qWarning() << "Database di scambio non aperto:" << scambio.ultimoErrore().descrizione;
    avvisi().cursoreAttesa(false);
    avvisi().messaggio(QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido."),
                       QStringLiteral("Import/Export documenti di vendita"),
                       Avvisi::Icona::Avviso);
    return false;
}

// An invalid date becomes a null value that still carries the date type, so the column is bound as
// NULL rather than as a date.
QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Drops the time of day, leaving a plain date for comparisons and for the document fields.
QDate dataDa(const Query &q, const QString &colonna)
{
    return q.data(colonna).date();
}

// One exchange header as read, before anything is written.
struct TestataScambio
{
    int anno = 0;
    qint64 numero = 0;
    QString serie; // as stored in the exchange table
    QDate data;
    QString codiceCliente, ragioneSociale, ragioneSociale2, partitaIva, codiceFiscale, codiceNazione, indirizzo, cap,
        localita, provincia, email, userWeb, passwordWeb, libero1, libero2;
    QString codicePagamento, descrizionePagamento, numeroListino, descrizioneListino, codiceValuta, descrizioneValuta;
    double cambio = 1;
    double scontoPagamento = 0, scontoCliente = 0, scontoCliente2 = 0;
    QString annotazioni;
    double acconto = 0;
    QString depositoScarico, causaleMagazzino, codCausaleTrasporto, codMezzo;
    QDate dataEvasione;
};

// Codes are trimmed because later steps test them for being empty and look them up; names,
// addresses and descriptions are kept as stored. The series is kept as stored too, since it is
// part of the key used to find the rows and to mark the header.
TestataScambio leggiTestataScambio(const Query &q)
{
    TestataScambio t;
    t.anno = int(q.intero(QStringLiteral("Anno")));
    t.numero = q.intero(QStringLiteral("Numero"));
    // A null series is read as one blank, the form in which Esegui_Export writes a document
    // without a series.
    t.serie = q.nullo(QStringLiteral("Serie")) ? QStringLiteral(" ") : q.testo(QStringLiteral("Serie"));
    t.data = dataDa(q, QStringLiteral("Data"));
    t.codiceCliente = q.testo(QStringLiteral("Codice Cliente")).trimmed();
    t.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
    t.ragioneSociale2 = q.testo(QStringLiteral("Ragione Sociale 2"));
    t.partitaIva = q.testo(QStringLiteral("Partita Iva"));
    t.codiceFiscale = q.testo(QStringLiteral("Codice Fiscale"));
    t.codiceNazione = q.testo(QStringLiteral("Codice Nazione")).trimmed();
    t.indirizzo = q.testo(QStringLiteral("Indirizzo"));
    t.cap = q.testo(QStringLiteral("Cap"));
    t.localita = q.testo(QStringLiteral("Località"));
    t.provincia = q.testo(QStringLiteral("Provincia"));
    t.email = q.testo(QStringLiteral("E-mail"));
    t.userWeb = q.testo(QStringLiteral("User Web"));
    t.passwordWeb = q.testo(QStringLiteral("Password Web"));
    t.libero1 = q.testo(QStringLiteral("Libero1 CliFor"));
    t.libero2 = q.testo(QStringLiteral("Libero2 CliFor"));
    t.codicePagamento = q.testo(QStringLiteral("Codice Pagamento")).trimmed();
    t.descrizionePagamento = q.testo(QStringLiteral("Descrizione Pagamento"));
    t.numeroListino = q.testo(QStringLiteral("Numero Listino")).trimmed();
    t.descrizioneListino = q.testo(QStringLiteral("Descrizione Listino"));
    t.codiceValuta = q.testo(QStringLiteral("Codice Valuta")).trimmed();
    t.descrizioneValuta = q.testo(QStringLiteral("Descrizione valuta"));
    t.cambio = q.numero(QStringLiteral("Cambio"));
    // A rate of 0 becomes 1, which leaves amounts unchanged when they are multiplied by it. The
    // export applies the same rule.
    if (t.cambio == 0)
        t.cambio = 1;
    t.scontoPagamento = q.numero(QStringLiteral("Sconto Pagamento %"));
    t.scontoCliente = q.numero(QStringLiteral("Sconto (cliente)%"));
    t.scontoCliente2 = q.numero(QStringLiteral("Sconto2 (cliente)%"));
    t.annotazioni = q.testo(QStringLiteral("Annotazioni"));
    // Read through the money type and held as a double until the import rounds it to the decimals
    // of the document's currency.
    t.acconto = q.valuta(QStringLiteral("acconto")).toDouble();
    t.depositoScarico = q.testo(QStringLiteral("DepositoScarico"));
    t.causaleMagazzino = q.testo(QStringLiteral("CausaleMagazzino")).trimmed();
    t.codCausaleTrasporto = q.testo(QStringLiteral("Cod Causale Trasporto")).trimmed();
    t.codMezzo = q.testo(QStringLiteral("Cod Mezzo")).trimmed();
    t.dataEvasione = dataDa(q, QStringLiteral("dataEvasione"));
    return t;
}

// One exchange row held in memory. The import reads all the rows of a document into a list before
// it creates items and lots or inserts document rows, so no read of the exchange table is under
// way during those writes.
struct RigaScambio
{
    QString articolo, descrizione, descrizione2, unitaMisura, codiceIva, lotto, contropartita;
    double quantita = 0, prezzo = 0, sconto1 = 0, sconto2 = 0, provvigione = 0, provvigioneSub = 0;
    QDate dataEvasione, dataScadenza;
};

// The master records the document needs, added when their code is not empty and not found.
bool creaAnagrafiche(DatabaseAzienda &db, const OpzioniImpExp &o, const TestataScambio &t, QString &perche)
{
    // The write is reached when the code is filled in and not found. An existing record is left as
    // it is, even if the exchange header describes it differently; the same holds for the price
    // list and the currency below. A failure puts its reason in perche and leaves the undoing of
    // records already made to the caller's rollback.
    if (!t.codicePagamento.isEmpty() && !EsistePagamento(db, t.codicePagamento)
        && !ScriviPagamento(db, t.codicePagamento, t.descrizionePagamento, o.token)) {
        perche = QStringLiteral("pagamento ") + t.codicePagamento + QStringLiteral(" non creato");
        return false;
    }
    // Type C is the customer side of the shared customer and supplier lookups. The address, tax
    // and web data of the header serve to create a new customer; they do not update one already on
    // file.
    if (!t.codiceCliente.isEmpty() && !EsisteCliFor(db, t.codiceCliente, QStringLiteral("C"))) {
        DatiCliForImportati c;
        c.ragioneSociale = t.ragioneSociale;
        c.ragioneSociale2 = t.ragioneSociale2;
        c.partitaIva = t.partitaIva;
        c.codiceFiscale = t.codiceFiscale;
        // The header's own nation comes first and the one chosen in the options fills the gap. The
        // price list below follows the same rule.
        c.codiceNazione = t.codiceNazione.isEmpty() ? o.codiceNazione.trimmed() : t.codiceNazione;
        c.indirizzo = t.indirizzo;
        c.cap = t.cap;
        c.localita = t.localita;
        c.provincia = t.provincia;
        c.email = t.email;
        c.codicePagamento = t.codicePagamento;
        c.numeroListino = t.numeroListino.isEmpty() ? o.numeroListino.trimmed() : t.numeroListino;
        c.codiceValuta = t.codiceValuta;
        // The exchange header carries no ledger account, so it comes from the options.
        c.sottoconto = o.sottoconto.trimmed();
        c.utenteWeb = t.userWeb;
        c.passwordWeb = t.passwordWeb;
        c.libero1 = t.libero1;
        c.libero2 = t.libero2;
        if (!ScriviCliFor(db, QStringLiteral("C"), t.codiceCliente, c, o.token)) {
            perche = QStringLiteral("cliente ") + t.codiceCliente + QStringLiteral(" non creato");
            return false;
        }
    }
    if (!t.numeroListino.isEmpty() && !EsisteListino(db, t.numeroListino)
        && !ScriviListino(db, t.numeroListino, t.descrizioneListino, o.token)) {
        perche = QStringLiteral("listino ") + t.numeroListino + QStringLiteral(" non creato");
        return false;
    }
    // The header's rate is stored with a currency created here; the rate of a currency already on
    // file is not touched.
    if (!t.codiceValuta.isEmpty() && !EsisteValuta(db, t.codiceValuta)
        && !ScriviValuta(db, t.codiceValuta, t.descrizioneValuta, QString(), 4, t.cambio, o.token)) {
        perche = QStringLiteral("valuta ") + t.codiceValuta + QStringLiteral(" non creata");
        return false;
    }
    return true;
}

// The payment terms as the document's payment field applies them.
bool applicaPagamento(DatabaseAzienda &db, DocumentoVendita &doc, const QString &codice)
{
    TestataDocumento &t = doc.testata();
    PagamentoDocumento p;
    // An unknown code and a failed read both end here, before the header is changed.
    if (LeggiPagamentoDocumento(db, codice, p) != EsitoCodiceDocumento::Trovato)
        return false;
    t.codicePagamento = codice;
    t.descrizionePagamento = p.descrizione;
    double cambio = t.cambio;
    // Collection charges are taken over when the header says they are to be charged; otherwise an
    // empty amount replaces whatever was there before.
    t.speseIncasso = t.addebitoSpese ? ImportoDocumento(MoltiplicaImportoPerCambio(p.speseIncasso, cambio), t.valuta)
                                     : Valuta();
    // This is the discount of the payment terms. The import later overwrites it with the one of
    // the exchange header, so this call must come before that assignment.
    t.scontoPagamento = p.sconto;
    // Cleared when the terms set no different start date, so that a date from earlier terms does
    // not stay on the header.
    t.dataDiversaInizio = p.dataDiversa() ? p.dataDiversaInizio : QDate();
    return true;
}

} // namespace

// Pairs the document type that DocumentoVendita takes with the letter stored in the exchange
// tables. Index 0 gives DDT and D, 2 gives IMPEGNO and I; any other index, 1 and -1 included,
// gives FATTURA and F.
TipoScambio TipoScambioDaIndice(int indice)
{
    if (indice == 0)
        return {QStringLiteral("DDT"), QStringLiteral("D")};
    if (indice == 2)
        return {QStringLiteral("IMPEGNO"), QStringLiteral("I")};
    return {QStringLiteral("FATTURA"), QStringLiteral("F")};
}

bool LeggiDefaultAzienda(DatabaseAzienda &db, DefaultAziendaImpExp &d)
{
    // Reset first, so after a failed read or an empty table the caller holds empty defaults and no
    // leftovers from an earlier call.
    d = {};
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Tabella Azienda\""), {}) || !q.next())
        return false;
    d.causaleFatture = q.testo(QStringLiteral("Codice causale fatture"));
    d.causaleDDT = q.testo(QStringLiteral("Codice causale DDT"));
    d.causaleImpegni = q.testo(QStringLiteral("Codice causale impegni"));
    d.deposito = q.testo(QStringLiteral("Deposito"));
    d.codiceNazione = q.testo(QStringLiteral("Codice Nazione"));
    d.sottocontoClienti = q.testo(QStringLiteral("SottocontoClienti"));
    d.codiceIva = q.testo(QStringLiteral("Codice Iva Standard"));
    d.contropartitaCosto = q.testo(QStringLiteral("Contropartita costo"));
    d.contropartitaRicavo = q.testo(QStringLiteral("Contropartita ricavo"));
    return true;
}

// Gives the text that identifies the company database when paths are compared: an absolute path
// for SQLite, the database name for other engines. With the latter it must not be used as a file
// path.
QString PercorsoDbCorrente(DatabaseAzienda &db)
{
    if (db.motore() == MotoreDb::Sqlite)
        return QFileInfo(db.parametri().percorso).absoluteFilePath();
    return db.parametri().database;
}

bool EsisteDatabaseScambio(DatabaseAzienda &db, const QString &percorso)
{
    const QString p = percorso.trimmed();
    if (p.isEmpty())
        return false;
    // Tested before the file checks, because the name of a server database is not a file and would
    // fail them.
    if (p == PercorsoDbCorrente(db))
        return true;
    const QFileInfo f(p);
    // Looks at the file alone. Whether it opens as a database and holds the two tables is found
    // out when a run starts.
    return f.exists() && f.isFile() && f.isReadable();
}

// A fixed name in the session's temporary folder, so each new run overwrites the log of the
// previous one.
QString PercorsoLogImpExp()
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/DocumentiVenditaImpExp.log");
}

DocumentiVenditaImpExp::DocumentiVenditaImpExp(DatabaseAzienda &azienda)
    : m_db(azienda)
{}

QString DocumentiVenditaImpExp::testoTabelleMancanti()
{
    return QStringLiteral("Nel database selezionato non esistono le due tabelle frontiera 'ImpExp Documenti Testate' e "
                          "'ImpExp Documenti Righe', impossibile proseguire.");
}

// Empties both tables for all document types, whether or not the headers are marked as processed.
// The result is true once the commit has succeeded.
bool DocumentiVenditaImpExp::Esegui_Azzeramento(const QString &percorso)
{
    DbScambio s(m_db);
    if (!s.apri(percorso))
        return nonApribile(s.db());
    if (!s.haTabelle()) {
        tabelleMancanti();
        return false;
    }
    TransazioneAzienda tr(s.db());
    Query q(s.db());
    // The chain stops at the first failure: without a valid transaction nothing is deleted, and
    // the commit is reached when both deletes have worked, so rows are not left behind without
    // their headers.
    return tr.valida() && q.esegui(QStringLiteral("DELETE FROM \"ImpExp Documenti Testate\""), {})
           && q.esegui(QStringLiteral("DELETE FROM \"ImpExp Documenti Righe\""), {}) && tr.commit();
}

// Copies the documents of one type within the dates given. A document already in the exchange
// tables is skipped and counted; an error ends the run with false, while the documents committed
// before it stay exported.
bool DocumentiVenditaImpExp::Esegui_Export(const OpzioniImpExp &o, EsitoImpExp &e)
{
    DbScambio s(m_db);
    // Created before the database is opened, so a run that fails to open it has already cleared
    // the old log.
    LogImpExp log;
    if (!s.apri(o.percorso))
        return nonApribile(s.db());
    if (!s.haTabelle()) {
        tabelleMancanti();
        return false;
    }
    DatabaseAzienda &x = s.db();
    const QString tabella = TabellaTestateDaLettera(o.tipo.lettera);
    QString condizione;
    QVariantList valori;
    if (o.daData.isValid() && o.aData.isValid()) {
        // The upper bound is the day after, excluded, so documents stored with a time of day on
        // the last date are kept: an end date of 31/01 becomes earlier than 01/02 and takes in
        // 31/01 at 18:30.
        condizione = QStringLiteral(" WHERE \"data\" >= ? AND \"data\" < ?");
        valori << o.daData << o.aData.addDays(1);
    } else if (o.daData.isValid()) {
        condizione = QStringLiteral(" WHERE \"data\" >= ?");
        valori << o.daData;
    } else if (o.aData.isValid()) {
        condizione = QStringLiteral(" WHERE \"data\" < ?");
        valori << o.aData.addDays(1);
    }
    // Read whole before writing: the exchange tables may sit in the same database.
    struct Sorgente
    {
        qint64 numero;
        QString serie;
        QDate data;
        QSqlRecord r;
    };
    // Each entry holds a copy of the whole record, so the fields can be read by name after the
    // query is gone.
    QList<Sorgente> sorgenti;
    {
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT * FROM \"%1\"%2 ORDER BY \"Numero\", \"Serie\"").arg(tabella, condizione),
                      valori))
            return false;
        while (q.next())
            sorgenti.append({q.intero(QStringLiteral("Numero")),
                             q.testo(QStringLiteral("Serie")),
                             dataDa(q, QStringLiteral("data")),
                             q.qt().record()});
    }
    // Taken once for the whole run and used in the Data column of documents that have no valid
    // date.
    const QDate oggi = QDate::currentDate();
    for (const Sorgente &d : sorgenti) {
        // Column names go through UTF-8 because some, such as Località, hold accented letters.
        const auto v = [&d](const char *c) { return d.r.value(QString::fromUtf8(c)); };
        const auto testo = [&v](const char *c) { return v(c).toString(); };
        // A null number is exported as 0.
        const auto numero = [&v](const char *c) { return v(c).isNull() ? 0.0 : v(c).toDouble(); };
        // An undated document is filed under year 0, and its rows carry the same 0, so header and
        // rows still match on import.
        const int anno = d.data.isValid() ? d.data.year() : 0;
        // A document without a series is stored with one blank. The header, its rows and the check
        // for an existing copy all use this form; mixing it with an empty text would break the
        // match between them.
        const QString serie = d.serie.trimmed().isEmpty() ? QStringLiteral(" ") : d.serie;
        mostraProgresso(o, anno, d.numero, serie);
        {
            Query q(x);
            // The key is type, year, number and series. A header already there is not refreshed,
            // even if the document has changed since; it has to be removed before the document can
            // be exported again.
            if (!q.esegui(QStringLiteral(
                              "SELECT \"Numero\" FROM \"ImpExp Documenti Testate\" WHERE \"TipoDocumento\" = "
                              "? AND \"Anno\" = ? AND \"Numero\" = ? AND \"Serie\" = ?"),
                          {o.tipo.lettera, anno, d.numero, serie}))
                return false;
            if (q.next()) {
                ++e.saltati;
                log.scrivi(QStringLiteral("Documento n.") + nomeDocumento(d.numero, serie)
                           + QStringLiteral(" non esportato perchè già esistente."));
                continue;
            }
        }
        QString email, utente, password;
        {
            // E-mail and web access come from the customer's record, not from the document header.
            // They stay empty when the customer is not found.
            Query c(m_db);
            if (!c.esegui(QStringLiteral(
                              "SELECT \"E-mail\", \"User Web\", \"Password Web\" FROM \"Anagrafica Clienti\" "
                              "WHERE \"Codice Cliente\" = ?"),
                          {testo("Codice Cliente").trimmed()}))
                return false;
            if (c.next()) {
                email = c.testo(QStringLiteral("E-mail"));
                utente = c.testo(QStringLiteral("User Web"));
                // A secret of the customer leaves the company only when the user asked for it.
                if (o.includiPasswordWeb)
                    password = c.testo(QStringLiteral("Password Web"));
            }
        }
        const double cambio = numero("Cambio") == 0 ? 1.0 : numero("Cambio");
        // Header and rows of one document go in together: an interrupted export leaves whole documents.
        TransazioneAzienda tr(x);
        Query h(x);
        // The steps run in order and stop at the first failure. The values must keep the order of
        // the columns, 34 of each. The document's warehouse goes to DepositoScarico while
        // DepositoCarico is left empty, and Data DDT goes to dataEvasione, from which the import
        // takes it back. The final delete clears rows that were left under this key without a
        // header, so they do not mix with the new ones.
        bool ok = tr.valida()
                  && h.esegui(
                      QStringLiteral(
                          "INSERT INTO \"ImpExp Documenti Testate\" (\"TipoDocumento\", \"Anno\", \"Numero\", "
                          "\"Serie\", \"Data\", \"Codice Cliente\", \"Ragione Sociale\", \"Partita Iva\", "
                          "\"Codice Fiscale\", \"Indirizzo\", \"Cap\", \"Località\", \"Provincia\", \"E-mail\", "
                          "\"User Web\", \"Password Web\", \"Codice Pagamento\", \"Descrizione Pagamento\", "
                          "\"Numero Listino\", \"Descrizione Listino\", \"Codice Valuta\", \"Descrizione valuta\", "
                          "\"Cambio\", \"Sconto Pagamento %\", \"Sconto (cliente)%\", \"Sconto2 (cliente)%\", "
                          "\"Annotazioni\", \"acconto\", \"DepositoCarico\", \"DepositoScarico\", "
                          "\"CausaleMagazzino\", \"Cod Causale Trasporto\", \"Cod Mezzo\", \"dataEvasione\") VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?)"),
                      {o.tipo.lettera,
                       anno,
                       d.numero,
                       serie,
                       d.data.isValid() ? d.data : oggi,
                       testo("Codice Cliente"),
                       testo("Ragione Sociale"),
                       testo("Partita Iva"),
                       testo("Codice Fiscale"),
                       testo("Indirizzo"),
                       testo("Cap"),
                       testo("Località"),
                       testo("Provincia"),
                       email,
                       utente,
                       password,
                       testo("Codice Pagamento"),
                       testo("Descrizione Pagamento"),
                       testo("Numero Listino"),
                       testo("Descrizione Listino"),
                       testo("Codice Valuta"),
                       testo("Descrizione valuta"),
                       cambio,
                       numero("Sconto Pagamento %"),
                       numero("Sconto (cliente)%"),
                       numero("Sconto2 (cliente)%"),
                       testo("Annotazioni"),
                       QVariant::fromValue(Valuta::daDouble(numero("acconto"))),
                       QString(),
                       testo("Deposito"),
                       testo("Causale Magazzino"),
                       testo("Cod Causale Trasporto"),
                       testo("Cod Mezzo"),
                       dataONull(DialettoSql::dataDaDb(v("Data DDT")).date())})
                  && h.esegui(QStringLiteral("DELETE FROM \"ImpExp Documenti Righe\" WHERE \"TipoDocumento\" = ? AND "
                                             "\"Anno\" = ? AND \"Numero\" = ? AND \"Serie\" = ?"),
                              {o.tipo.lettera, anno, d.numero, serie});
        // Each entry starts with the row number and continues in the column order shared by the
        // UPDATE and the INSERT below. A column added to one must be added at the same place in
        // all three.
        QList<QVariantList> righe;
        if (ok) {
            Query m(m_db);
            // The rows come from the stock movements of the document, read through the company
            // connection and collected before anything is written through x.
            ok = m.esegui(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = ? AND "
                                         "\"Numero\" = ? AND %1 ORDER BY \"Numero Riga\"")
                              .arg(CondizioneSerie(QStringLiteral("\"Serie\""), d.serie.trimmed())),
                          {o.tipo.lettera, double(d.numero), d.serie.trimmed()});
            while (ok && m.next()) {
                const QString articolo = m.testo(QStringLiteral("Codice Articolo"));
                const QString lotto = m.testo(QStringLiteral("Lotto"));
                // The expiry date is kept with the lot and comes back as dd/MM/yyyy text. Without
                // a lot there is no lookup and the column stays null, as it does when the text is
                // not a date in that form.
                const QDate scadenza = lotto.trimmed().isEmpty()
                                           ? QDate()
                                           : QDate::fromString(GetDataScadenzaLotto(m_db, articolo, lotto),
                                                               QStringLiteral("dd/MM/yyyy"));
                righe.append({m.intero(QStringLiteral("Numero Riga")),
                              articolo,
                              m.testo(QStringLiteral("Descrizione Articolo")),
                              m.testo(QStringLiteral("Descrizione Articolo 2")),
                              m.testo(QStringLiteral("Unita Misura")),
                              m.numero(QStringLiteral("Quantità")),
                              m.numero(QStringLiteral("Prezzo Unitario")),
                              m.testo(QStringLiteral("Codice IVA")),
                              m.numero(QStringLiteral("1°sconto")),
                              m.numero(QStringLiteral("2°sconto")),
                              m.numero(QStringLiteral("Perc Provvigioni")),
                              m.numero(QStringLiteral("Perc Provvigioni Sub")),
                              lotto,
                              m.testo(QStringLiteral("Contropartita")),
                              dataONull(dataDa(m, QStringLiteral("Data Evasione"))),
                              dataONull(scadenza)});
            }
        }
        for (int i = 0; ok && i < righe.size(); ++i) {
            const QVariantList &r = righe.at(i);
            // The UPDATE needs the row number last, in its WHERE clause, so it is cut from the
            // front here and added again after the rest of the key: 15 values to set, then 5 to
            // match.
            QVariantList valori = r.mid(1);
            valori << o.tipo.lettera << anno << d.numero << serie << r.at(0);
            Query w(x);
            ok = w.esegui(QStringLiteral("UPDATE \"ImpExp Documenti Righe\" SET \"Codice Articolo\" = ?, \"Descrizione "
                                         "Articolo\" = ?, \"Descrizione Articolo 2\" = ?, \"Unita Misura\" = ?, "
                                         "\"Quantità\" = ?, \"Prezzo Unitario\" = ?, \"Codice IVA\" = ?, \"1°sconto\" "
                                         "= ?, \"2°sconto\" = ?, \"Perc Provvigioni\" = ?, \"Perc Provvigioni Sub\" = "
                                         "?, \"lotto\" = ?, \"contropartita\" = ?, \"dataEvasione\" = ?, "
                                         "\"DataScadenza\" = ? WHERE \"TipoDocumento\" = ? AND \"Anno\" = ? AND "
                                         "\"Numero\" = ? AND \"Serie\" = ? AND \"Numero Riga\" = ?"),
                          valori);
            // Update first, insert when nothing was touched: this keeps one exchange row for each
            // row number of the document.
            if (ok && w.righeInteressate() < 1) {
                // The INSERT takes the four key values and then the entry as it stands, row number
                // first: 4 and 16 make the 20 placeholders.
                QVariantList nuova{o.tipo.lettera, anno, d.numero, serie};
                nuova << r;
                ok = w.esegui(QStringLiteral("INSERT INTO \"ImpExp Documenti Righe\" (\"TipoDocumento\", \"Anno\", "
                                             "\"Numero\", \"Serie\", \"Numero Riga\", \"Codice Articolo\", "
                                             "\"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Unita Misura\", "
                                             "\"Quantità\", \"Prezzo Unitario\", \"Codice IVA\", \"1°sconto\", "
                                             "\"2°sconto\", \"Perc Provvigioni\", \"Perc Provvigioni Sub\", \"lotto\", "
                                             "\"contropartita\", \"dataEvasione\", \"DataScadenza\") VALUES (?, ?, ?, "
                                             "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              nuova);
            }
        }
        // Reached with a failed write or movement read as well as a failed commit. The document is
        // not counted and the run ends, leaving the later ones unexported.
        if (!ok || !tr.commit()) {
            avvisi().cursoreAttesa(false);
            avvisi().messaggio(QStringLiteral("Errore durante l'export del documento n. ")
                                   + nomeDocumento(d.numero, serie) + QStringLiteral(": ")
                                   + x.ultimoErrore().descrizione,
                               QStringLiteral("Import/Export documenti di vendita"),
                               Avvisi::Icona::Critico);
            return false;
        }
        ++e.elaborati;
    }
    return true;
}

// Imports the headers of one type, one transaction for each. False means that the exchange data
// could not be opened or read; a document that is refused is rolled back, logged and counted as
// skipped, and the run still ends with true.
bool DocumentiVenditaImpExp::Esegui_Import(const OpzioniImpExp &o, EsitoImpExp &e)
{
    // The result of the read is ignored on purpose of the cast below: without company defaults the
    // import goes on with empty ones.
    DefaultAziendaImpExp def;
    (void) LeggiDefaultAzienda(m_db, def);
    DbScambio s(m_db);
    LogImpExp log;
    if (!s.apri(o.percorso))
        return nonApribile(s.db());
    if (!s.haTabelle()) {
        tabelleMancanti();
        return false;
    }
    DatabaseAzienda &x = s.db();
    // All headers are read before the first document is written, because the loop below updates
    // the same table when it marks them.
    QList<TestataScambio> testate;
    {
        Query q(x);
        // COALESCE makes a header whose mark is null count as not processed. With
        // importaContrassegnati the marked ones are read too, but a document still in the archive
        // is skipped further down.
        if (!q.esegui(QStringLiteral("SELECT * FROM \"ImpExp Documenti Testate\" WHERE \"TipoDocumento\" = ?%1 ORDER "
                                     "BY \"Anno\", \"Serie\", \"Numero\"")
                          .arg(o.importaContrassegnati ? QString()
                                                       : QStringLiteral(" AND COALESCE(\"Elaborato\", 0) = 0")),
                      {o.tipo.lettera}))
            return false;
        while (q.next())
            testate.append(leggiTestataScambio(q));
    }
    // Reports the first header in reading order, before it is known whether that document will be
    // imported or skipped.
    if (!testate.isEmpty()) {
        e.primaSerie = testate.first().serie.left(6);
        e.primoNumero = QString::number(testate.first().numero);
    }
    // Used for headers that name no stock reason of their own.
    const QString causaleDefault = o.tipo.lettera == QLatin1String("D")   ? def.causaleDDT
                                   : o.tipo.lettera == QLatin1String("I") ? def.causaleImpegni
                                                                          : def.causaleFatture;
    const Sessione &sessione = Sessione::corrente();
    for (const TestataScambio &t : testate) {
        mostraProgresso(o, t.anno, t.numero, t.serie);
        const QString nome = nomeDocumento(t.numero, t.serie);
        // Counts and logs a refusal but neither leaves the loop nor rolls back. The caller must do
        // both, the rollback when a transaction is open.
        const auto salta = [&e, &log, &nome](const QString &perche) {
            ++e.saltati;
            log.scrivi(QStringLiteral("Documento n.") + nome + QStringLiteral(" non importato perchè ") + perche
                       + QStringLiteral("."));
        };
        // Measured on the series as stored, blanks included, and before the transaction opens, so
        // there is nothing to undo.
        if (t.serie.size() > 6) {
            salta(QStringLiteral("la serie supera i sei caratteri"));
            continue;
        }
        const QString serie = t.serie.trimmed();
        // An early check that saves the work of building the document. It goes by type, number and
        // series; the year is not passed.
        if (EsisteDocumento(m_db, o.tipo.lettera, QString::number(t.numero), serie)) {
            salta(QStringLiteral("già esistente"));
            continue;
        }
        // The document and the master records made for it stand or fall together.
        const quint64 fallite = IstruzioniFallite();
        QString perche;
        if (!m_db.iniziaTransazione()) {
            salta(QStringLiteral("la transazione non si è aperta"));
            continue;
        }
        // Must come before the document is filled, because the customer and payment codes are
        // looked up when they are applied to it.
        bool ok = creaAnagrafiche(m_db, o, t, perche);
        // A new object for each header, so nothing of a refused document carries over to the next
        // one.
        DocumentoVendita doc(m_db, o.tipo.docVe, o.token);
        if (ok) {
            doc.azzera();
            (void) doc.applicaCausale(t.causaleMagazzino.isEmpty() ? causaleDefault : t.causaleMagazzino);
            doc.testata().deposito = def.deposito;
            // The number must still be free: Nuovo is the one answer accepted, and the other
            // outcomes are told apart just for the log.
            const auto caricato = doc.carica(t.numero, serie);
            if (caricato != DocumentoVendita::EsitoCaricamento::Nuovo) {
                ok = false;
                perche = caricato == DocumentoVendita::EsitoCaricamento::Caricato
                             ? QStringLiteral("già esistente")
                             : QStringLiteral("errore nella lettura dell'archivio");
            }
        }
        if (ok) {
            TestataDocumento &h = doc.testata();
            h.data = t.data.isValid() ? t.data : QDate::currentDate();
            // An empty customer code is let through here and left to the check of the required
            // fields. Of the outcomes of applicaControparte, NonTrovata is the one that refuses
            // the document.
            if (!t.codiceCliente.isEmpty()
                && doc.applicaControparte(t.codiceCliente).stato == EsitoControparte::NonTrovata) {
                ok = false;
                perche = QStringLiteral("il cliente ") + t.codiceCliente + QStringLiteral(" non è stato accettato");
            }
        }
        if (ok) {
            TestataDocumento &h = doc.testata();
            // Applied after the customer, so the payment named in the exchange header takes the
            // place of one already on the document.
            if (!t.codicePagamento.isEmpty() && !applicaPagamento(m_db, doc, t.codicePagamento)) {
                ok = false;
                perche = QStringLiteral("il pagamento ") + t.codicePagamento + QStringLiteral(" non è stato accettato");
            }
            // These follow applicaPagamento, which also sets the payment discount. With 2 in the
            // terms and 3 in the exchange header the document ends with 3; with 0 in the header it
            // ends with 0.
            h.scontoCliente = t.scontoCliente;
            h.scontoCliente2 = t.scontoCliente2;
            h.scontoPagamento = t.scontoPagamento;
            // Without a price list in the exchange header, the one already on the document stays.
            if (!t.numeroListino.isEmpty()) {
                h.listino = t.numeroListino;
                h.descrizioneListino = t.descrizioneListino;
            }
            if (!t.codiceValuta.isEmpty()) {
                h.valuta = t.codiceValuta;
                h.descrizioneValuta = t.descrizioneValuta;
                // Rounded to the decimals the company uses for exchange rates. Without a currency
                // code the document keeps its own currency and the rate is set to 1.
                h.cambio = ArrotondaMezzoSu(t.cambio, sessione.azienda.DecimaliCambi);
            } else {
                h.cambio = 1;
            }
            // Rounded to the decimals of the currency in the exchange header or, when it names
            // none, of the one already on the document.
            h.acconto = Valuta::daDouble(
                ArrotondaMezzoSu(t.acconto,
                                 GetDecimaliValuta(m_db, t.codiceValuta.isEmpty() ? h.valuta : t.codiceValuta)));
            h.annotazioni = t.annotazioni;
            h.deposito = t.depositoScarico;
            h.codCausaleTrasporto = t.codCausaleTrasporto;
            // The exchange header carries codes alone for reason and means of transport, so their
            // descriptions are looked up in the company database.
            h.desCausaleTrasporto = GetDescrizioneCausaleTrasporto(m_db, t.codCausaleTrasporto);
            h.codMezzo = t.codMezzo;
            h.desMezzo = GetDescrizioneMezzoTrasporto(m_db, t.codMezzo);
            h.mezzoTrasporto = GetMezzoTrasporto(m_db, t.codMezzo);
            // The reverse of the export, which writes Data DDT into dataEvasione.
            h.dataDDT = t.dataEvasione;
        }
        QList<RigaScambio> righe;
        if (ok) {
            // The key uses t.serie as read and not the trimmed copy: a document without a series
            // is stored with one blank, and its rows are matched on that.
            Query r(x);
            ok = r.esegui(QStringLiteral("SELECT * FROM \"ImpExp Documenti Righe\" WHERE \"TipoDocumento\" = ? AND "
                                         "\"Anno\" = ? AND \"Numero\" = ? AND \"Serie\" = ? ORDER BY \"Numero Riga\""),
                          {o.tipo.lettera, t.anno, t.numero, t.serie});
            while (ok && r.next()) {
                RigaScambio g;
                g.articolo = r.testo(QStringLiteral("Codice Articolo")).trimmed();
                g.descrizione = r.testo(QStringLiteral("Descrizione Articolo"));
                g.descrizione2 = r.testo(QStringLiteral("Descrizione Articolo 2"));
                g.unitaMisura = r.testo(QStringLiteral("Unita Misura"));
                g.codiceIva = r.testo(QStringLiteral("Codice IVA"));
                g.lotto = r.testo(QStringLiteral("lotto")).trimmed();
                g.contropartita = r.testo(QStringLiteral("contropartita"));
                g.quantita = r.numero(QStringLiteral("Quantità"));
                g.prezzo = r.numero(QStringLiteral("Prezzo Unitario"));
                g.sconto1 = r.numero(QStringLiteral("1°sconto"));
                g.sconto2 = r.numero(QStringLiteral("2°sconto"));
                g.provvigione = r.numero(QStringLiteral("Perc Provvigioni"));
                g.provvigioneSub = r.numero(QStringLiteral("Perc Provvigioni Sub"));
                g.dataEvasione = dataDa(r, QStringLiteral("dataEvasione"));
                g.dataScadenza = dataDa(r, QStringLiteral("DataScadenza"));
                righe.append(g);
            }
            if (!ok)
                perche = QStringLiteral("errore nella lettura delle righe");
        }
        for (int i = 0; ok && i < righe.size(); ++i) {
            const RigaScambio &g = righe.at(i);
            // A code that starts with a dash is not added to the item master. Its row is still
            // proposed and inserted like the others.
            const bool speciale = g.articolo.startsWith(QLatin1Char('-'));
            // An unknown item is created from the row's description, unit and VAT code, with
            // accounts and flags from the options. It belongs to the document's transaction, so it
            // goes away if the document is refused.
            if (!g.articolo.isEmpty() && !speciale && !EsisteArticolo(m_db, g.articolo)) {
                DatiArticoloRapido a;
                a.codice = g.articolo;
                a.descrizione = g.descrizione;
                a.descrizione2 = g.descrizione2;
                a.unitaMisura = g.unitaMisura;
                a.codiceIva = g.codiceIva;
                a.contropartitaCosto = o.contropartitaCosto.trimmed();
                a.contropartitaRicavo = o.contropartitaRicavo.trimmed();
                a.suInventario = o.suInventario ? QStringLiteral("1") : QStringLiteral("0");
                a.suSchedeArticoli = o.suSchedeArticoli ? QStringLiteral("1") : QStringLiteral("0");
                if (!ScriviDatiArticolo(m_db, a, o.token)) {
                    ok = false;
                    perche = QStringLiteral("articolo ") + g.articolo + QStringLiteral(" non creato");
                    break;
                }
            }
            RigaDocumento r;
            // Set before proponiArticolo, which receives the row with nothing else filled in.
            // Fields that are not assigned below keep what it proposed.
            r.articolo = g.articolo;
            if (!g.articolo.isEmpty())
                (void) doc.proponiArticolo(r);
            // The exchange row's own values win over what the item proposed.
            r.descrizione = g.descrizione;
            r.descrizione2 = g.descrizione2;
            r.unitaMisura = g.unitaMisura;
            // Quantity and price are rounded to the company's own decimals: with two decimals for
            // quantities, 2.346 becomes 2.35.
            r.quantita = ArrotondaMezzoSu(g.quantita, sessione.azienda.DecimaliQuantita);
            r.prezzo = Valuta::daDouble(ArrotondaMezzoSu(g.prezzo, sessione.azienda.DecimaliPrezziValutaConto));
            r.codiceIva = g.codiceIva;
            r.sconto1 = g.sconto1;
            r.sconto2 = g.sconto2;
            r.provvigione = g.provvigione;
            r.provvigioneSub = g.provvigioneSub;
            r.lotto = g.lotto;
            r.contropartita = g.contropartita;
            r.dataEvasione = g.dataEvasione;
            if (!g.lotto.isEmpty() && !g.articolo.isEmpty()) {
                // Lot functions exchange dates as dd/MM/yyyy text; an empty text stands for no
                // expiry date.
                const QString scadenza = g.dataScadenza.isValid()
                                             ? g.dataScadenza.toString(QStringLiteral("dd/MM/yyyy"))
                                             : QString();
                // The expiry of a known lot changes when the option asks for it and the row
                // carries a date, so a row without one does not clear what is stored.
                if (EsisteLotto(m_db, g.articolo, g.lotto)) {
                    if (o.sovrascriviScadenzeLotti && !scadenza.isEmpty())
                        (void) ImpostaDataScadenzaLotto(m_db, g.articolo, g.lotto, scadenza);
                } else {
                    // The call gives no result to test here; a failed statement is caught by the
                    // comparison of IstruzioniFallite after the loop.
                    CreaLottoSeNonEsiste(m_db,
                                         g.articolo,
                                         g.lotto,
                                         t.data.isValid() ? t.data : QDate::currentDate(),
                                         scadenza);
                }
            }
            // One refused row refuses the whole document. The number in the message is the
            // position in the list, counted from 1, and may differ from the stored row number.
            if (!doc.inserisciRiga(r)) {
                ok = false;
                perche = QStringLiteral("la riga ") + QString::number(i + 1) + QStringLiteral(" è stata rifiutata");
            }
        }
        // The counter was read before the transaction. Any change means that a statement failed in
        // between, even in calls whose result is ignored, such as those on lots, so the document
        // is refused.
        if (ok && IstruzioniFallite() != fallite) {
            ok = false;
            perche = QStringLiteral("errore nella scrittura delle anagrafiche");
        }
        if (ok) {
            (void) doc.calcolaTotali();
            // Runs after the totals are calculated, so the check sees the finished document.
            ContestoObbligatori c = LeggiContestoObbligatori(m_db, doc);
            // Keeps the check from prompting during the run. What is missing arrives through
            // registro instead; if several lines are reported, the last one becomes the reason in
            // the log.
            c.noPrompt = true;
            QString mancante;
            c.registro = [&mancante](const QString &riga) { mancante = riga; };
            if (!VerificaCampiObbligatori(doc.documento(), c).ok) {
                ok = false;
                perche = mancante.isEmpty() ? QStringLiteral("un campo obbligatorio manca") : mancante;
            }
        }
        if (ok && !doc.salva()) {
            ok = false;
            perche = QStringLiteral("il salvataggio non è riuscito");
        }
        // The save may have given the document another number. It is then refused and rolled back,
        // since an imported document must keep the number it has in the exchange tables.
        if (ok && doc.testata().numero != t.numero) {
            ok = false;
            perche = QStringLiteral("il numero è stato preso nel frattempo");
        }
        // Marks the header through the exchange connection, with the key as it was read.
        const auto marca = [&x, &o, &t] {
            Query q(x);
            return q.esegui(QStringLiteral(
                                "UPDATE \"ImpExp Documenti Testate\" SET \"Elaborato\" = 1 WHERE "
                                "\"TipoDocumento\" = ? AND \"Anno\" = ? AND \"Numero\" = ? AND \"Serie\" = ?"),
                            {o.tipo.lettera, t.anno, t.numero, t.serie});
        };
        // In the same database the mark goes with the document; in another, right after it.
        if (ok && s.condiviso() && !marca()) {
            ok = false;
            perche = QStringLiteral("la marcatura non è riuscita");
        }
        // Checked again because the save and, in a shared database, the mark have run since the
        // first comparison. It must stay before the commit, while everything can still be undone.
        if (ok && IstruzioniFallite() != fallite) {
            ok = false;
            perche = QStringLiteral("errore nella scrittura dell'archivio");
        }
        if (ok && !m_db.confermaTransazione()) {
            salta(QStringLiteral("la conferma della transazione non è riuscita"));
            continue;
        }
        if (!ok) {
            // Takes back the document together with the customers, items, lots and other records
            // created for it; the loop then goes on with the next header.
            m_db.annullaTransazione();
            salta(perche);
            continue;
        }
        // Counted after the commit has succeeded.
        ++e.elaborati;
        // A separate file is outside the company transaction, so a failed mark cannot undo the
        // import and is just logged. At the next run the unmarked header is read again and
        // skipped, because the document already exists.
        if (!s.condiviso() && !marca())
            log.scrivi(QStringLiteral("Documento n.") + nome
                       + QStringLiteral(" importato ma non contrassegnato come elaborato."));
    }
    return true;
}
