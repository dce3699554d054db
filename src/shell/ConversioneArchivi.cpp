/*
 * Brings a company database to the program's current schema when the template file's date differs
 * from the one recorded for that database. VerificaVersioneArchivi() compares, asks, runs
 * EseguiAllineamentoArchivi(), and after a success records the date and loads the standard
 * localities. An SQLite database is converted in a copy, copied again, checked and then renamed
 * over the original, which stays untouched until that step; a server database is changed in place
 * inside a transaction. The steps add their lines to one report, written on success and on failure
 * alike.
 */
#include "shell/ConversioneArchivi.h"
#include "core/db/CopieDatabase.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/PasswordDatabase.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "core/db/ConnessioniChiuse.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/ModificheSchema.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "shell/TabelleStandard.h"
#include "warehouse/TabelleStandardMagazzino.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <cstdio>

namespace {

const QString Programma = QStringLiteral("Corvella");
// One blank and 59 dashes, 60 characters in all.
const QString Tratteggio = QStringLiteral(" ") + QString(59, QLatin1Char('-'));

// The key of a database: its path, compared trimmed and without regard to case.
QString chiave(const QString &s)
{
    // Also applied to table names further down, which is why they are compared with constants in
    // capitals.
    return s.trimmed().toUpper();
}

// True for a single fixed path under the program folder. For that database the conversion starts
// without asking and ends without offering the report.
bool esempio(const QString &percorsoDatabase)
{
    return chiave(percorsoDatabase) == chiave(Ambiente::cartellaProgramma() + QStringLiteral("/ARCHIVI/DIMARCHI.MDB"));
}

// The database path up to its last "." with another extension (the whole path when it has none).
QString conEstensione(const QString &percorso, const QString &estensione)
{
    const qsizetype punto = percorso.lastIndexOf(QLatin1Char('.'));
    const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
    // A dot counts only after the last "/", so a dot in a folder name is left alone:
    // "/dati/v1.2/azienda" becomes "/dati/v1.2/azienda.BAK", and "/dati/azienda.db" becomes
    // "/dati/azienda.BAK".
    return (punto > barra ? percorso.left(punto) : percorso) + estensione;
}

void scriviRapporto(const QStringList &righe)
{
    // QSaveFile puts the new text in place at commit(), so a failed write leaves the earlier
    // report as it was. The failure is just logged and does not change the outcome of the
    // conversion.
    QSaveFile f(FileRapportoConversione());
    if (!f.open(QIODevice::WriteOnly) || f.write(TestoAnsi::unisciRighe(righe)) < 0 || !f.commit())
        qWarning().noquote() << "CONVCORV.TXT not written:" << f.errorString();
}

// Shows one text per kind of error. The wait cursor goes off first, because the message waits for
// the user.
void messaggioErrore(const ErroreDb &e)
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    QString testo;
    switch (e.numero) {
    case ErroreDb::BloccatoDaAltroUtente:
        testo = QStringLiteral(
            "Archivi bloccati da un'altro utente o istanza, l'operazione di riallineamento degli archivi "
            "potrà essere eseguita in seguito.");
        break;
    case ErroreDb::PasswordNonValida:
        testo = QStringLiteral("Password del database non valida.");
        break;
    case ErroreDb::FormatoNonRiconosciuto:
        testo = QStringLiteral(
            "Formato di database non riconosciuto.\r\nSi consiglia di eseguire una verifica dell'integrità del "
            "database da 'Servizi', 'Manutenzione archivi', 'Recupera e compatta archivi' e di lanciare in "
            "seguito la 'Conversione degli archivi all'ultima versione'.");
        break;
    // Errors without a text of their own show their number and description, the same pair that
    // fallisci() writes to the report.
    default:
        testo = QStringLiteral(
                    "Errore non gestito durante il tentativo di conversione degli archivi.\r\nCodice di erorre: ")
                + QString::number(e.numero) + QStringLiteral(" - ") + e.descrizione;
    }
    mostraAvviso(testo, Programma);
}

// Rows of the working tables of the item rebuild are never worth keeping across an upgrade.
void AzzeraTabelleBak(DatabaseAzienda &db)
{
    // A table that does not exist is skipped. The first failed DELETE shows a message and ends the
    // loop; the function returns nothing, so the caller goes on with the upgrade.
    for (const QString &t : {QStringLiteral("Anagrafica Articoli Bak"),
                             QStringLiteral("Contabile Articoli Bak"),
                             QStringLiteral("Storico LIFO Bak")}) {
        if (!EsisteTabella(db, t))
            continue;
        if (!db.esegui(QStringLiteral("DELETE FROM ") + DialettoSql::id(t))) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Errore in fase di azzeramento delle tabelle *.BAK"),
                         QStringLiteral("Metodo 'AzzeraTabelleBak'"));
            return;
        }
    }
}

// Rows with the field empty take the value; rows the value cannot go to (a key already
// used) keep theirs.
bool AssegnaValoreCampoTestoVuoto(DatabaseAzienda &db,
                                  const QString &tabella,
                                  const QString &campo,
                                  const QString &valore)
{
    const QString t = DialettoSql::id(tabella), f = DialettoSql::id(campo);
    // The same condition serves the count and the update, so the two numbers can be compared
    // afterwards.
    const QString dove = QStringLiteral(" WHERE %1 IS NULL OR %1 = ''").arg(f);
    Query conta(db);
    if (!conta.esegui(QStringLiteral("SELECT COUNT(*) FROM ") + t + dove, {}) || !conta.next())
        return false;
    const qint64 vuoti = conta.valore(0).toLongLong();
    // With no empty rows no transaction is opened, which is the usual case for a table already
    // completed.
    if (vuoti == 0)
        return true;
    // False from this function means that counting, opening or committing failed. An update the
    // database refuses is not a failure: it is rolled back and the function still returns true.
    if (!db.iniziaTransazione())
        return false;
    Query aggiorna(db);
    qint64 aggiornati = 0;
    if (aggiorna.esegui(QStringLiteral("UPDATE %1 SET %2 = ?").arg(t, f) + dove, {valore})) {
        aggiornati = aggiorna.righeInteressate();
        if (!db.confermaTransazione())
            return false;
    } else {
        db.annullaTransazione();
        // Clears the refusal just accepted, so that a later failure does not report it as the
        // database's last error.
        db.azzeraErrore();
    }
    // Fewer rows updated than counted means some kept an empty value. With 8 counted and the
    // update refused, aggiornati is 0 and the message appears, but for these two tables alone;
    // elsewhere the difference passes in silence.
    if (aggiornati != vuoti
        && (chiave(tabella) == QLatin1String("CONTABILE ARTICOLI")
            || chiave(tabella) == QLatin1String("CONTABILE ARTICOLI BAK"))) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("A seguito dell'aggiornamento è stata riscontrata la necessità di eseguire una "
                                    "ricostruzione del magazzino da MAGAZZINO, UTILITA' MAGAZZINO, RICOSTRUZIONE "
                                    "MAGAZZINO, RICOSTRUZIONE DATI CONTABILI ARTICOLI.\rLanciare questa elaborazione "
                                    "dopo la conversione degli archivi."),
                     QStringLiteral("Conversione archivi"));
        // The conversion goes on after the message, so the wait cursor comes back.
        avvisi().cursoreAttesa(true);
    }
    return true;
}

// Numeric codes shorter than the pattern get its leading zeros ("12" becomes "000012"); other
// texts stay as they are. A code whose padded form is already taken keeps its form.
bool FormattaCodiceCampo(DatabaseAzienda &db, const QString &tabella, const QString &campo, const QString &modello)
{
    // Of the pattern just the length is used: "000000" means six characters, and the filling is a
    // fixed "0".
    const QString t = DialettoSql::id(tabella), f = DialettoSql::id(campo);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL AND %1 <> ''").arg(f, t), {}))
        return false;
    // The codes are gathered first and changed afterwards, so the updates do not alter the table
    // while the query still reads it.
    QStringList daFare;
    while (q.next()) {
        const QString v = q.valore(0).toString();
        // A code must be shorter than the pattern and made of the digits 0 to 9. "12" passes;
        // "A12" fails on the letter, and "000012" on its length, so a second run finds nothing to
        // do for it.
        bool cifre = !v.isEmpty() && v.size() < modello.size();
        for (const QChar c : v)
            cifre = cifre && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (cifre)
            daFare << v;
    }
    // Each code has its own start and commit, so a refused one is undone without losing those
    // already padded.
    for (const auto &v : daFare) {
        if (!db.iniziaTransazione())
            return false;
        // For "12" this sets "000012" in every row of the table that holds "12".
        if (db.esegui(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(t, f),
                      {v.rightJustified(modello.size(), QLatin1Char('0')), v})) {
            if (!db.confermaTransazione())
                return false;
        } else {
            db.annullaTransazione();
            db.azzeraErrore();
        }
    }
    return true;
}

// Everything the upgrade does inside the database, in one transaction.
bool allineaAperto(DatabaseAzienda &db,
                   bool aumentaDecimali,
                   const QString &destinazione,
                   QStringList &rapporto,
                   QStringList &indiciForzati)
{
    QString errore;
    // Done before the transaction starts. A failure is logged and the alignment continues.
    if (!db.dialetto().aggiornaConfrontoTesto(db.connessione(), &errore))
        qWarning().noquote() << "database: text comparison not upgraded:" << errore;
    // The early returns below leave without reaching commit(), so what the steps did is not
    // confirmed.
    TransazioneAzienda tr(db);
    AzzeraTabelleBak(db);
    avvisi().barraStato(QStringLiteral("Analisi TABLEDEFS"));
    CreazioneDatabase::OpzioniAllineamento o;
    o.aumentaDecimali = aumentaDecimali;
    o.destinazione = destinazione;
    // The schema step writes through these two pointers into the caller's lists, which must stay
    // alive during the call. They feed the report and the final warning about indexes.
    o.rapporto = &rapporto;
    o.indiciForzati = &indiciForzati;
    int errori = 0;
    if (!CreazioneDatabase::allineaSchema(db, Schema::programma(), o, nullptr, &errori))
        return false;
    // Runs after the schema step, so that columns just added receive their values too.
    for (const auto &t : db.tabelle())
        if (!CompletaValoriCampi(db, t))
            return false;
    // The head-office deposit, the deposit of reasons that name none, the standard reasons.
    if (!TabelleStandardMagazzino::AllineaDatiMagazzino(db))
        return false;
    return tr.commit();
}

// Closes the report. The lines about the copy belong to SQLite; with copia false the path is not
// used and may be empty.
void righeFinali(QStringList &r, bool copia, const QString &percorsoCopia, const QStringList &indiciForzati)
{
    if (copia) {
        r << QStringLiteral("Eseguita una compattazione al database ") + percorsoCopia;
        r << QStringLiteral("Eseguito una controllo di integrità ") + percorsoCopia;
    }
    // These indexes exist again but no longer keep duplicates out, so the user has to learn which
    // ones they are.
    if (!indiciForzati.isEmpty()) {
        r << QString()
          << QStringLiteral(" ATTENZIONE: indici ricreati senza univocità perché i dati presenti la violano:");
        for (const auto &i : indiciForzati)
            r << QStringLiteral("   ") + i;
    }
    r << QString();
    if (copia)
        r << QStringLiteral("Sostituiti gli archivi originali azienda con gli archivi    ")
          << QStringLiteral("copia convertiti.");
    r << Tratteggio;
    r << QStringLiteral(" Si consiglia di analizzare gli eventuali campi aggiunti per")
      << QStringLiteral(" verificare se sono dei campi obbligatori, se  si compilarli")
      << QStringLiteral(" immediatamente.");
}

// A file the program made or renamed into place; POSIX rename replaces the target in one step.
bool sostituisci(const QString &da, const QString &a)
{
    // QFile::rename() refuses a target that exists, hence the C function with the names in the
    // system's encoding. Both paths must be on one file system, which holds here because the .TMP
    // file is made beside the database.
    return std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0;
}

} // namespace

// One path for all databases: each run replaces the report of the run before.
QString FileRapportoConversione()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/CONVCORV.TXT");
}

// The template's modification time, to the second, serves as the schema version. It is compared
// for equality and not for age, so an older template also starts a conversion. For a missing file
// the text is empty.
QString DataTemplate(const QString &percorsoTemplate)
{
    return QFileInfo(percorsoTemplate).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).trimmed();
}

// The key is the database path, trimmed just as RegistraVersioneArchivi() writes it. A database
// moved to another path is looked up under a new key.
QString VersioneRegistrata(const QString &percorsoDatabase)
{
    return GetKeyIni(FileConvers(), percorsoDatabase.trimmed(), true).trimmed();
}

void RegistraVersioneArchivi(const QString &percorsoTemplate, const QString &percorsoDatabase)
{
    // When the date cannot be written the conversion still stands, but the next check does not
    // find the new date.
    if (!ScriviChiaveIni(FileConvers(), percorsoDatabase.trimmed(), DataTemplate(percorsoTemplate)))
        qWarning("convers.ini not written");
}

// Picks a rule for each column by its exact name and leaves all other columns alone. A false from
// a helper stops at once, which makes allineaAperto() return without committing.
bool CompletaValoriCampi(DatabaseAzienda &db, const QString &tabella)
{
    for (const auto &c : db.colonne(tabella)) {
        const QString &f = c.nome;
        // The values set below are texts, so a column of the same name with another type is passed
        // over.
        if (c.tipo != TipoColonna::Testo && c.tipo != TipoColonna::Memo)
            continue;
        bool ok = true;
        if (f == QLatin1String("Deposito")) {
            // The reasons' deposits follow their own rule (linked reasons keep none).
            if (chiave(tabella) != QLatin1String("CAUSALI DI MAGAZZINO"))
                ok = AssegnaValoreCampoTestoVuoto(db, tabella, f, QStringLiteral("000001"));
        } else if (f == QLatin1String("Lotto") || f == QLatin1String("Codice Agenzia")
                   || f == QLatin1String("Codice Sottogruppo") || f == QLatin1String("Codice Sottozona")) {
            // An empty text, not Null: these columns are keys that refuse Null.
            ok = AssegnaValoreCampoTestoVuoto(db, tabella, f, QStringLiteral(""));
        } else if (f == QLatin1String("Codice dest") || f == QLatin1String("Codice recap")
                   || f == QLatin1String("Codice destinazione")) {
            ok = FormattaCodiceCampo(db, tabella, f, QStringLiteral("000000"));
        }
        if (!ok)
            return false;
    }
    return true;
}

// The usual case: the program's own template, and the option for more decimals off.
bool EseguiAllineamentoArchivi(const ParametriConnessione &database, const QString &percorsoDatabase)
{
    return EseguiAllineamentoArchivi(Ambiente::percorsoTemplate(), database, percorsoDatabase, false);
}

// The two names of the database have different uses: files are opened and replaced through the
// connection parameters, while percorsoDatabase appears in messages and in the report and is
// compared with the sample's path.
bool EseguiAllineamentoArchivi(const QString &percorsoTemplate,
                               const ParametriConnessione &database,
                               const QString &percorsoDatabase,
                               bool aumentaDecimali)
{
    // Checked before connections are closed or files touched, so a wrong password leaves
    // everything as it was and writes no report.
    if (PresentePasswordInDB(database) && !VerificaPasswordDB(database)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Password db ") + percorsoDatabase + QStringLiteral(" errata."),
                     QStringLiteral("Funzione EseguiAllineamentoArchivi"));
        return false;
    }
    // The database changes under no connection of this program (lookups and reports included):
    // SQLite's is replaced by the converted copy, the server's tables change their columns.
    ConnessioniChiuse chiuse(database);
    const bool sqlite = database.motore == MotoreDb::Sqlite;
    // For "azienda.db" the work copy is "azienda.BAK" and the final file "azienda.TMP", both in
    // the database's folder. On a server both names stay empty.
    const QString copia = sqlite ? conEstensione(database.percorso, QStringLiteral(".BAK")) : QString();
    const QString compatta = sqlite ? conEstensione(database.percorso, QStringLiteral(".TMP")) : QString();
    QStringList rapporto{Tratteggio,
                         QStringLiteral(" ALLINEAMENTO ARCHIVI *.MDB     -  Data: ")
                             + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm")),
                         Tratteggio,
                         QStringLiteral(" Database prototipo    : ") + percorsoTemplate,
                         QStringLiteral(" Database da allineare : ") + percorsoDatabase};
    // A server database is aligned where it is, in one transaction: no copy to speak of.
    if (sqlite)
        rapporto << QStringLiteral(" E' stata creata una copia del database denominata ") + copia
                 << QStringLiteral(" OPERAZIONI DI ALLINEAMENTO ESEGUITE SULLA COPIA DEL DATABASE ");
    else
        rapporto << QStringLiteral(" OPERAZIONI DI ALLINEAMENTO ESEGUITE SUL DATABASE ");
    rapporto << Tratteggio;
    QStringList forzati;

    // The common way out for errors after this point. It removes both SQLite work files, adds the
    // error to the report, shows it, and returns false so that callers can return its result
    // directly. The parameter is a copy because it may be replaced below.
    auto fallisci = [&](ErroreDb e) {
        if (sqlite) {
            QFile::remove(compatta);
            QFile::remove(copia);
        }
        // A step can fail without leaving an error in the database object; the user then sees a
        // generic one and not an empty message.
        if (!e.presente())
            e = {ErroreDb::ErroreGenerico, QStringLiteral("?")};
        rapporto << QString() << QStringLiteral("Errore: %1 - %2").arg(e.numero).arg(e.descrizione);
        scriviRapporto(rapporto);
        messaggioErrore(e);
        return false;
    };

    avvisi().cursoreAttesa(true);
    if (sqlite) {
        avvisi().barraStato(QStringLiteral("Esecuzione copia di sicurezza"));
        // Files left by an interrupted run must not be mistaken for the copies made now.
        QFile::remove(copia);
        QFile::remove(compatta);
        {
            // A consistent copy through the engine, whatever its journal still holds.
            DatabaseAzienda originale;
            if (!originale.apri(database))
                return fallisci(originale.ultimoErrore());
            // The inner block ends right after this, which closes the original before the work on
            // the copy begins.
            if (!CopieDatabase::copiaInFile(originale, copia))
                return fallisci(originale.ultimoErrore());
        }
        // Same password and options as the original; only the path changes.
        ParametriConnessione pc = database;
        pc.percorso = copia;
        DatabaseAzienda lavoro;
        if (!lavoro.apri(pc))
            return fallisci(lavoro.ultimoErrore());
        if (!allineaAperto(lavoro, aumentaDecimali, copia, rapporto, forzati))
            return fallisci(lavoro.ultimoErrore());
        avvisi().barraStato(QStringLiteral("Compattamento finale degli archivi."));
        // Made with the mode of the database it replaces (the work copy has it).
        if (!CopieDatabase::copiaInFile(lavoro, compatta))
            return fallisci(lavoro.ultimoErrore());
        // Closed before its file is deleted further down.
        lavoro.chiudi();
        avvisi().barraStato(QStringLiteral("Controllo integrità degli archivi."));
        {
            // The check opens the .TMP file itself, since this is the one that will take the
            // database's place.
            ParametriConnessione pt = database;
            pt.percorso = compatta;
            DatabaseAzienda verifica;
            if (!verifica.apri(pt))
                return fallisci(verifica.ultimoErrore());
            Query q(verifica);
            // SQLite answers a sound database with a single row "ok"; any other text is passed on
            // as the description of the error.
            if (!q.esegui(QStringLiteral("PRAGMA integrity_check"), {}) || !q.next()
                || q.valore(0).toString() != QLatin1String("ok"))
                return fallisci({ErroreDb::ArchivioDanneggiato, q.valore(0).toString()});
        }
        // The check may have left these two files beside the .TMP. After the rename they would
        // belong to no database.
        QFile::remove(compatta + QStringLiteral("-wal"));
        QFile::remove(compatta + QStringLiteral("-shm"));
        // A journal left beside the database means another program has it open.
        if (QFileInfo::exists(database.percorso + QStringLiteral("-wal")))
            return fallisci({ErroreDb::BloccatoDaAltroUtente, database.percorso + QStringLiteral("-wal")});
        righeFinali(rapporto, true, copia, forzati);
        // Written before the replacement. If the rename then fails, fallisci() writes the report
        // again with the error added.
        scriviRapporto(rapporto);
        avvisi().barraStato(QStringLiteral("Passaggio all'utilizzo della copia convertita come archivio."));
        // Until this line the original has not been changed, so each earlier failure leaves the
        // company with its old database.
        if (!sostituisci(compatta, database.percorso))
            return fallisci({ErroreDb::BloccatoDaAltroUtente, database.percorso});
        // The .BAK file is the converted work copy and not the original, so it has no use once the
        // .TMP file is in place.
        QFile::remove(copia);
    } else {
        DatabaseAzienda db;
        if (!db.apri(database))
            return fallisci(db.ultimoErrore());
        // Works on the live database, so going back rests on the transaction inside
        // allineaAperto() and not on a copy.
        if (!allineaAperto(db, aumentaDecimali, database.database, rapporto, forzati))
            return fallisci(db.ultimoErrore());
        righeFinali(rapporto, false, QString(), forzati);
        scriviRapporto(rapporto);
    }
    avvisi().barraStato(QStringLiteral(" Operazione di riallineamento archivi completata."));
    avvisi().cursoreAttesa(false);
    // Indexes rebuilt without uniqueness do not make the conversion fail: the user is warned, and
    // the result is still true.
    if (!forzati.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral(
                         "Attenzione: i dati presenti violano l'univocità dei seguenti indici, che sono stati "
                         "ricreati senza chiave primaria e senza univocità:\n")
                         + forzati.join(QLatin1Char('\n'))
                         + QStringLiteral("\n\nCorreggere i dati doppi e ripetere la conversione degli archivi."),
                     Programma);
    }
    if (esempio(percorsoDatabase))
        return true;
    // The answer decides just whether the report is opened; the conversion has already succeeded.
    if (chiediSiNo(QStringLiteral("Operazione di riallineamento degli archivi completata, si desidera visualizzare il "
                                  "report delle operazioni eseguite?"),
                   Programma,
                   false))
        QDesktopServices::openUrl(QUrl::fromLocalFile(FileRapportoConversione()));
    return true;
}

// An extra after the conversion: when a database does not open or the copy fails it returns in
// silence, and the conversion stands.
void CaricaLocalitaStandard(const QString &percorsoTemplate, const ParametriConnessione &database)
{
    ParametriConnessione pt;
    pt.percorso = percorsoTemplate;
    // The template's modification date is its version, so nothing here may write to the file.
    pt.soloLettura = true;
    DatabaseAzienda modello, azienda;
    if (!modello.apri(pt) || !azienda.apri(database))
        return;
    // Copies just into an empty table, and only when the template has rows to give, so localities
    // entered by the user are not mixed with the standard ones.
    if (!IsTabellaLocalitaVuota(azienda) || IsTabellaLocalitaVuota(modello))
        return;
    if (!CopiaTabellaLocalita(modello, azienda))
        return;
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraInformazione(QStringLiteral("Caricato l'archivio standard 'Località'"), Programma);
}

// Does nothing when the dates match. After a refusal or a failure no date is recorded, so the next
// call finds the same difference and proposes the conversion again.
void VerificaVersioneArchivi(const QString &percorsoTemplate,
                             const ParametriConnessione &database,
                             const QString &percorsoDatabase)
{
    // Must come before the comparison of dates: a missing template has an empty date, which would
    // equal an empty recorded version and end the check without a word.
    if (!EsisteFileApribile(percorsoTemplate)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile localizzare il file prototipo archivi ") + percorsoTemplate, Programma);
        return;
    }
    // A server database has no file to look for, so this applies to SQLite alone.
    if (database.motore == MotoreDb::Sqlite && !EsisteFileApribile(database.percorso)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile localizzare il file archivio ") + percorsoDatabase, Programma);
        return;
    }
    if (DataTemplate(percorsoTemplate) == VersioneRegistrata(percorsoDatabase))
        return;
    avvisi().barraStato(QStringLiteral("Rilevata versione archivi prototipo aggiornata ... "));
    // The sample database is tested first, and for it the question is not reached.
    if (!esempio(percorsoDatabase)
        && !chiediSiNo(QStringLiteral(
                           "Gli archivi dell'azienda non solo allineati all'ultima versione del programma.\n\n"
                           "Si desidera procedere con il riallineamento?"),
                       Programma))
        return;
    if (!EseguiAllineamentoArchivi(percorsoTemplate, database, percorsoDatabase, false))
        return;
    // Recorded only after a success, because this date is what stops the next check from
    // converting again.
    RegistraVersioneArchivi(percorsoTemplate, percorsoDatabase);
    CaricaLocalitaStandard(percorsoTemplate, database);
}
