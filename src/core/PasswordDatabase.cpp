/*
 * Opens, checks and changes the password of a company database, and converts passwords to and from
 * the masked text in which they are stored. Masking is an XOR with a key taken from Corvella.ini,
 * so the same step masks and unmasks, and text stored under one key can be read back only with
 * that key. Checks are made by trying to open the database and looking at the error number. A
 * change goes to the server on PostgreSQL, while on SQLite it is made on a copy that then replaces
 * the file.
 */
#include "core/PasswordDatabase.h"
#include "core/db/CopieDatabase.h"

#include "core/RecordCondivisi.h"

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/clsIni.h"
#include "core/db/DialettoSql.h"
#include "core/db/ProtezioneDb.h"
#include "core/db/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {

const QString ChiavePredefinita = QStringLiteral("FRASCATIVERDE");

QString fileCorvellaIni()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Corvella.ini");
}

void erroreFunzione(const ErroreDb &e, const QString &funzione)
{
    avvisi().beep();
    mostraAvviso(QStringLiteral("Errore non gestito.\n") + QString::number(e.numero) + u' ' + e.descrizione,
                 QStringLiteral("Funzione ") + funzione);
}

// The masked bytes of a password: its Windows-1252 form XOR the key, letter by letter.
QByteArray maschera(const QByteArray &byte)
{
    // ChiavePassword answers with 13 letters or the default, never an empty text, so the modulo
    // below cannot divide by zero.
    const QByteArray chiave = ChiavePassword().toLatin1();
    QByteArray r = byte;
    // The key repeats along the password: with 13 letters, the byte at index 13 meets the first
    // letter again. As an example, "A" (0x41) under a key letter "B" (0x42) gives 0x03, and 0x03
    // under "B" gives 0x41 back.
    for (qsizetype i = 0; i < r.size(); ++i)
        r[i] = char(static_cast<unsigned char>(r[i]) ^ static_cast<unsigned char>(chiave[i % chiave.size()]));
    return r;
}

} // namespace

// The file is read at each call. A value that is not exactly 13 letters from A to Z, for instance
// one in lower case or one letter short, is ignored without a message and the default is used.
QString ChiavePassword()
{
    clsIni ini;
    ini.setFileName(fileCorvellaIni());
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    const QString v = ini.GetValueAllowStringEmpty(QStringLiteral("ChiavePassword"), ChiavePredefinita);
    static const QRegularExpression tredici(QStringLiteral("^[A-Z]{13}$"));
    return tredici.match(v).hasMatch() ? v : ChiavePredefinita;
}

// Its own inverse: applied twice under the same key it gives the text back, provided the masked
// bytes survive the passage through Windows-1252 text.
QString MascheraPassword(const QString &testo)
{
    return TestoAnsi::decodifica(maschera(TestoAnsi::codifica(testo)));
}

// Two decimal digits with the length of the hexadecimal part, then two hexadecimal digits for each
// masked byte plus one. "A" under a key starting with "B" masks to 0x03, is written "04" and is
// stored as "0204". An empty password stays empty, without a length.
QString CodificaPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    const QByteArray m = maschera(TestoAnsi::codifica(password));
    QString esadecimale;
    for (const char c : m)
        esadecimale += QString::number(static_cast<unsigned char>(c) + 1, 16).toUpper().rightJustified(2, u'0');
    return QString::number(esadecimale.size()).rightJustified(2, u'0') + esadecimale;
}

std::optional<QString> CodificaPasswordSicura(const QString &password)
{
    // Encoding and decoding again shows whether each character exists in Windows-1252. The limit
    // comes from the two-digit length: 49 bytes take 98 hexadecimal digits, while 50 would take
    // 100.
    const QByteArray byte = TestoAnsi::codifica(password);
    if (TestoAnsi::decodifica(byte) != password || byte.size() >= 50)
        return std::nullopt;
    // 255 plus one is 100 in hexadecimal, three digits where the decoder expects two, which would
    // shift the bytes after it.
    for (const char c : maschera(byte))
        if (static_cast<unsigned char>(c) == 255)
            return std::nullopt;
    return CodificaPassword(password);
}

// Undoes CodificaPassword. For "0204" the length is 2, the digits "04" give 4, less one is 3, and
// 3 under the key letter "B" is "A" again. Anything beyond the stated length is ignored.
QString DecodificaPassword(const QString &codificata)
{
    if (codificata.isEmpty())
        return {};
    const int l = codificata.left(2).toInt();
    const QString esadecimale = codificata.mid(2, l);
    QByteArray m;
    for (qsizetype i = 0; i + 1 < esadecimale.size(); i += 2)
        m.append(char(esadecimale.mid(i, 2).toInt(nullptr, 16) - 1));
    return TestoAnsi::decodifica(maschera(m));
}

// Only warns: nothing is returned, so the caller goes on with the opening either way.
void AvvisaSeArchivioInRete(const ParametriConnessione &p)
{
    // SQLite's write-ahead log relies on shared memory that network file systems do not give.
    if (p.motore != MotoreDb::Sqlite || !IsSuFileSystemDiRete(p.percorso))
        return;
    mostraAvviso(QStringLiteral("L'archivio ") + p.percorso
                     + QStringLiteral(" si trova in una cartella di rete: un archivio SQLite è per una sola postazione "
                                      "e in rete può danneggiarsi.\n"
                                      "Per lavorare da più postazioni usare un server PostgreSQL."),
                 QStringLiteral("Corvella"));
}

void IsTransazioniDisabilitate()
{
    clsIni ini;
    ini.setFileName(fileCorvellaIni());
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    // An empty value is the default, not a reason to stop the program.
    const QString v = ini.GetValueAllowStringEmpty(QStringLiteral("TransazioniDisabilitaTutte"), QStringLiteral("0"));
    // The value is compared as a number, with a comma accepted as decimal sign: "1" and "1,0" both
    // turn the flag on, while text that is not a number leaves it off.
    bool ok = false;
    const double n = QString(v).replace(u',', u'.').toDouble(&ok);
    Sessione::corrente().TransazioniDisabilitate = ok && n == 1;
}

void ConfermaTransazioneIgnoraErrori()
{
    DatabaseAzienda &db = Sessione::corrente().database();
    // Transactions can be nested, so commits are repeated until the level is zero. After a failed
    // commit the rollback and the break keep the loop from trying the same one without end.
    while (db.aperto() && db.livelloTransazione() > 0)
        if (!db.confermaTransazione()) {
            db.annullaTransazione();
            break;
        }
}

// Tries to open with the password cleared. Only the wrong-password error counts as yes; another
// error is shown to the user and answered as no.
bool PresentePasswordInDB(const ParametriConnessione &p)
{
    ParametriConnessione senza = p;
    senza.password.clear();
    DatabaseAzienda db;
    if (db.apri(senza))
        return false;
    if (db.ultimoErrore().numero == ErroreDb::PasswordNonValida)
        return true;
    erroreFunzione(db.ultimoErrore(), QStringLiteral("PresentePasswordInDB"));
    return false;
}

// False means only that the password was refused. Another failure is shown and still gives true,
// so with aperto the caller must check whether it really received an open database.
bool VerificaPasswordDB(const ParametriConnessione &p, DatabaseAzienda *aperto)
{
    DatabaseAzienda db;
    if (db.apri(p)) {
        if (aperto)
            aperto->adotta(db);
        return true;
    }
    if (db.ultimoErrore().numero == ErroreDb::PasswordNonValida)
        return false;
    // Not the password's fault: the caller goes on and the opening reports its own error.
    erroreFunzione(db.ultimoErrore(), QStringLiteral("VerificaPasswordDB"));
    return true;
}

namespace {

bool impostaSqlite(const ParametriConnessione &p, const QString &vecchia, const QString &nuova)
{
    const QString titolo = QStringLiteral("ImpostaPasswordDB");
    const QString percorso = p.percorso.trimmed();
    // The work file lies in the folder of the original, as the final rename needs both on one file
    // system: "/dati/ditta.db" gives "/dati/ditta~.MDB". One left by an interrupted run is removed
    // first.
    const QString lavoro = TogliEstensioneFile(percorso) + QStringLiteral("~.MDB");
    QFile::remove(lavoro);
    auto fallito = [&](const ErroreDb &e) {
        QFile::remove(lavoro);
        erroreFunzione(e, titolo);
        return false;
    };
    ParametriConnessione origine = p;
    origine.percorso = percorso;
    origine.password = vecchia;
    {
        DatabaseAzienda db;
        if (!db.apri(origine))
            return fallito(db.ultimoErrore());
        if (!CopieDatabase::copiaInFile(db, lavoro))
            return fallito(db.ultimoErrore());
    }
    // A write-ahead log left after our close means another connection holds the database.
    if (QFileInfo::exists(percorso + QStringLiteral("-wal")))
        return fallito({ErroreDb::DatabaseInUso, QStringLiteral("Archivio in uso: ") + percorso});
    {
        // The copy is still opened with the old password; the new one is set only after that, and
        // the original has not been touched yet.
        ParametriConnessione copia = origine;
        copia.percorso = lavoro;
        DatabaseAzienda db;
        if (!db.apri(copia))
            return fallito(db.ultimoErrore());
        if (!ProtezioneDb::imposta(db, nuova))
            return fallito(db.ultimoErrore());
        (void) db.esegui(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    CopieDatabase::proteggiFileAzienda(lavoro, percorso);
    // rename replaces an existing target in one step. If it fails, the original stays under its
    // name and the work file is removed.
    if (std::rename(QFile::encodeName(lavoro).constData(), QFile::encodeName(percorso).constData()) != 0)
        return fallito({ErroreDb::ErroreGenerico, QStringLiteral("Impossibile sostituire ") + percorso});
    return true;
}

bool impostaPostgres(const ParametriConnessione &p, const QString &vecchia, const QString &nuova)
{
    ParametriConnessione c = p;
    c.password = vecchia;
    // Opening with the old password comes first: when that fails, the error is reported and the
    // login is not changed.
    DatabaseAzienda db;
    if (!db.apri(c)) {
        erroreFunzione(db.ultimoErrore(), QStringLiteral("ImpostaPasswordDB"));
        return false;
    }
    if (nuova.isEmpty()) {
        // A server login cannot go without a password.
        erroreFunzione({ErroreDb::PasswordNonValida, QStringLiteral("Il server richiede una password.")},
                       QStringLiteral("ImpostaPasswordDB"));
        return false;
    }
    if (!db.esegui(DialettoPostgres::sqlCambioPassword(nuova))) {
        erroreFunzione(db.ultimoErrore(), QStringLiteral("ImpostaPasswordDB"));
        return false;
    }
    return true;
}

} // namespace

bool ImpostaPasswordDB(const ParametriConnessione &p, const QString &vecchia, const QString &nuova)
{
    // No password before and none after: there is nothing to change, and the database is not even
    // opened.
    if (vecchia.isEmpty() && nuova.isEmpty())
        return true;
    return p.motore == MotoreDb::Postgres ? impostaPostgres(p, vecchia, nuova) : impostaSqlite(p, vecchia, nuova);
}
