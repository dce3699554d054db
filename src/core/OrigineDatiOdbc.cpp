#include "core/OrigineDatiOdbc.h"

#include "core/clsIni.h"
#include "core/db/FunzioniSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QtDebug>

#include <dlfcn.h>
#include <odbcinst.h>
#include <pwd.h>
#include <unistd.h>

#include <type_traits>

namespace {

using Voci = QList<QPair<QString, QString>>;

// unixODBC's installer library, loaded at the first call on data sources rather than with the
// program: most sessions never touch one, and the program starts without it.
struct Installatore
{
    decltype(&::SQLGetConfigMode) SQLGetConfigMode;
    decltype(&::SQLSetConfigMode) SQLSetConfigMode;
    decltype(&::SQLInstallerError) SQLInstallerError;
    decltype(&::SQLWriteDSNToIni) SQLWriteDSNToIni;
    decltype(&::SQLWritePrivateProfileString) SQLWritePrivateProfileString;
    decltype(&::SQLRemoveDSNFromIni) SQLRemoveDSNFromIni;
    decltype(&::SQLGetInstalledDrivers) SQLGetInstalledDrivers;
    decltype(&::SQLValidDSN) SQLValidDSN;
};

// The functions, or nullptr when the library cannot be loaded: then no data source is valid and
// no driver installed.
const Installatore *installatore()
{
    static Installatore f{};
    static const bool caricate = [] {
        void *h = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            qWarning() << "ODBC:" << dlerror();
            return false;
        }
        bool ok = true;
        const auto prendi = [&](auto &puntatore, const char *nome) {
            puntatore = reinterpret_cast<std::remove_reference_t<decltype(puntatore)>>(dlsym(h, nome));
            ok = ok && puntatore;
        };
        prendi(f.SQLGetConfigMode, "SQLGetConfigMode");
        prendi(f.SQLSetConfigMode, "SQLSetConfigMode");
        prendi(f.SQLInstallerError, "SQLInstallerError");
        prendi(f.SQLWriteDSNToIni, "SQLWriteDSNToIni");
        prendi(f.SQLWritePrivateProfileString, "SQLWritePrivateProfileString");
        prendi(f.SQLRemoveDSNFromIni, "SQLRemoveDSNFromIni");
        prendi(f.SQLGetInstalledDrivers, "SQLGetInstalledDrivers");
        prendi(f.SQLValidDSN, "SQLValidDSN");
        return ok;
    }();
    return caricate ? &f : nullptr;
}

// Reached only past ValidaDSN() or DriverOdbcInstallato(), which refuse everything without the
// library.
const Installatore &odbc()
{
    return *installatore();
}

// Every call works on the user's data sources, whatever the mode left by another caller.
class ModoUtente
{
public:
    ModoUtente()
    {
        // unixODBC would take the home folder from the user database: the file is named for it,
        // and for the programs started later, so that a HOME set elsewhere is the one used.
        if (qgetenv("ODBCINI").isEmpty())
            qputenv("ODBCINI", QFile::encodeName(FileOdbcUtente()));
        if (!odbc().SQLGetConfigMode(&m_precedente))
            m_precedente = ODBC_BOTH_DSN;
        odbc().SQLSetConfigMode(ODBC_USER_DSN);
    }
    ~ModoUtente() { odbc().SQLSetConfigMode(m_precedente); }

private:
    UWORD m_precedente = ODBC_BOTH_DSN;
};

QByteArray testo(const QString &s)
{
    return s.toUtf8();
}

void registraErrore(const char *dove)
{
    DWORD codice = 0;
    char messaggio[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD lunghezza = 0;
    if (odbc().SQLInstallerError(1, &codice, messaggio, sizeof messaggio, &lunghezza) == SQL_SUCCESS)
        qWarning() << "ODBC:" << dove << codice << messaggio;
    else
        qWarning() << "ODBC:" << dove;
}

// Read from the file itself: unixODBC's own reader may answer from a copy older than the last
// removal.
bool esisteDSN(const QString &nome)
{
    const auto driver = clsIni::leggiChiave(FileOdbcUtente(), nome, QStringLiteral("Driver"));
    return driver && !driver->trimmed().isEmpty();
}

void proteggiFile()
{
    const QString f = FileOdbcUtente();
    if (QFile::exists(f))
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool scriviDSN(const QString &nome, const QString &driver, const Voci &voci)
{
    if (!ValidaDSN(nome) || !DriverOdbcInstallato(driver))
        return false;
    // odbc.ini holds a value a line: a line end would add keys or sections of its own.
    for (const auto &v : voci)
        if (v.second.contains(QLatin1Char('\r')) || v.second.contains(QLatin1Char('\n')) || v.second.contains(QChar()))
            return false;
    ModoUtente modo;
    const QByteArray n = testo(nome);
    if (!odbc().SQLWriteDSNToIni(n.constData(), testo(driver).constData())) {
        registraErrore("SQLWriteDSNToIni");
        return false;
    }
    proteggiFile();
    for (const auto &[chiave, valore] : voci)
        if (!odbc().SQLWritePrivateProfileString(n.constData(),
                                                 testo(chiave).constData(),
                                                 testo(valore).constData(),
                                                 "odbc.ini")) {
            registraErrore("SQLWritePrivateProfileString");
            odbc().SQLRemoveDSNFromIni(n.constData());
            return false;
        }
    proteggiFile();
    return true;
}

// Values of a libpq connection text ("host=... port=5432 sslmode=disable").
QString valorePq(const QString &connessione, const QString &chiave)
{
    const QRegularExpression re(QStringLiteral("(?:^|\\s)%1\\s*=\\s*('([^']*)'|\\S+)").arg(chiave));
    const auto m = re.match(connessione);
    if (!m.hasMatch())
        return {};
    return m.captured(2).isNull() ? m.captured(1) : m.captured(2);
}

} // namespace

QString DriverOdbc(MotoreDb motore)
{
    return motore == MotoreDb::Sqlite ? QStringLiteral("SQLite3") : QStringLiteral("PostgreSQL Unicode");
}

bool DriverOdbcInstallato(const QString &driver)
{
    if (!installatore())
        return false;
    char elenco[8192] = {};
    WORD usati = 0;
    if (!odbc().SQLGetInstalledDrivers(elenco, sizeof elenco, &usati))
        return false;
    for (const char *p = elenco; *p && p < elenco + sizeof elenco; p += qstrlen(p) + 1)
        if (QString::fromUtf8(p) == driver)
            return true;
    return false;
}

bool ValidaDSN(const QString &nome)
{
    const QByteArray n = testo(nome);
    return !nome.trimmed().isEmpty() && installatore() && odbc().SQLValidDSN(n.constData());
}

bool RimuoviDSNAccess(const QString &nome)
{
    if (!ValidaDSN(nome))
        return false;
    ModoUtente modo;
    if (!esisteDSN(nome))
        return false;
    if (!odbc().SQLRemoveDSNFromIni(testo(nome).constData())) {
        registraErrore("SQLRemoveDSNFromIni");
        return false;
    }
    return true;
}

bool CreaDSNAccess(const QString &server,
                   const QString &descrizione,
                   const QString &nome,
                   const QString &fileDatabase,
                   const QString &password)
{
    Q_UNUSED(password)
    Voci voci{{QStringLiteral("Description"), descrizione},
              {QStringLiteral("Database"), QFileInfo(fileDatabase).absoluteFilePath()},
              {QStringLiteral("Server"), server}};
    // The driver loads the program's collation and functions, without which it can neither
    // compare text columns nor use their indexes. It splits its list at commas.
    const QString estensione = FunzioniSqlite::fileEstensione();
    if (estensione.isEmpty() || estensione.contains(QLatin1Char(',')))
        qWarning() << "ODBC: estensione SQLite non disponibile per l'origine dati" << nome << estensione;
    else
        voci.append({QStringLiteral("LoadExt"), estensione});
    return scriviDSN(nome, DriverOdbc(MotoreDb::Sqlite), voci);
}

bool CreaDSNAzienda(const ParametriConnessione &p, const QString &nome, const QString &descrizione)
{
    if (p.motore == MotoreDb::Sqlite)
        return CreaDSNAccess(QString(), descrizione, nome, p.percorso, p.password);
    Voci voci{{QStringLiteral("Description"), descrizione},
              {QStringLiteral("Servername"), valorePq(p.percorso, QStringLiteral("host"))},
              {QStringLiteral("Port"), valorePq(p.percorso, QStringLiteral("port"))},
              {QStringLiteral("Database"), p.database},
              {QStringLiteral("Username"), p.utente.isEmpty() ? valorePq(p.percorso, QStringLiteral("user")) : p.utente},
              {QStringLiteral("Password"),
               p.password.isEmpty() ? valorePq(p.percorso, QStringLiteral("password")) : p.password}};
    const QString ssl = valorePq(p.percorso, QStringLiteral("sslmode"));
    if (!ssl.isEmpty())
        voci.append({QStringLiteral("SSLmode"), ssl});
    if (voci[2].second.isEmpty())
        voci[2].second = QStringLiteral("5432");
    return scriviDSN(nome, DriverOdbc(MotoreDb::Postgres), voci);
}

QString FileOdbcUtente()
{
    const QByteArray proprio = qgetenv("ODBCINI");
    if (!proprio.isEmpty())
        return QFile::decodeName(proprio);
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home) + QStringLiteral("/.odbc.ini");
    const passwd *pw = getpwuid(getuid());
    const QString casa = pw && pw->pw_dir ? QFile::decodeName(pw->pw_dir) : QDir::homePath();
    return casa + QStringLiteral("/.odbc.ini");
}
