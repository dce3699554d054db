#pragma once

#include "core/db/ErroreDb.h"
#include "core/db/MotoreDb.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>

// Kept out of this header: nearly every engine includes it, few speak to the dialect itself.
class DialettoSql;
class FilaPostgres;
class QSqlError;
struct InfoColonna;
struct InfoIndice;

// Something kept for the life of one connection (the keyed lookups' prepared statements),
// dropped before the connection closes.
class RisorsaConnessione
{
public:
    virtual ~RisorsaConnessione() = default;
};

// Where a company database lives and how to open it.
struct ParametriConnessione
{
    MotoreDb motore = MotoreDb::Sqlite;
    // SQLite: the database file. PostgreSQL: the server's connection text, libpq style
    // ("host=127.0.0.1 port=5432 sslmode=disable").
    QString percorso;
    QString database; // PostgreSQL: the database name
    QString utente;   // PostgreSQL login; SQLite ignores it
    QString password; // the database password in clear (see ProtezioneDb for SQLite)
    QString nomeApplicazione = QStringLiteral("corvella");
    // SQLite: a file only read and never changed (the shipped template): opened without locks
    // or journal, nothing written into it.
    bool soloLettura = false;
};

// One open company database: the session's, or a second one a test or a lookup opens with the
// same parameters. Each object has its own connection. Not thread-safe (the program has one
// thread).
class DatabaseAzienda
{
public:
    // How long a connection waits for a lock another holds before it gives up with the lock
    // error (SQLite's busy timeout, the server's lock timeout).
    static constexpr int AttesaBloccoMs = 5000;

    DatabaseAzienda();
    ~DatabaseAzienda();
    DatabaseAzienda(const DatabaseAzienda &) = delete;
    DatabaseAzienda &operator=(const DatabaseAzienda &) = delete;

    // Opens the database; a SQLite file that does not exist is never created (3024), a file
    // that is not a database gives 3343, a wrong password 3031.
    [[nodiscard]] bool apri(const ParametriConnessione &p);
    void chiudi();
    bool aperto() const;
    // Takes over the other object's open connection, as it stands, closing its own first; the
    // other is left closed. The connection's kept resources are dropped on the way.
    void adotta(DatabaseAzienda &altro);

    const ParametriConnessione &parametri() const { return m_parametri; }
    MotoreDb motore() const { return m_parametri.motore; }
    const DialettoSql &dialetto() const { return *m_dialetto; }
    QSqlDatabase connessione() const;

    const ErroreDb &ultimoErrore() const { return m_errore; }
    void azzeraErrore() { m_errore = {}; }
    // Records the engine's error, mapped to its number, and logs the engine's text.
    const ErroreDb &registraErrore(const QSqlError &e, const QString &contesto = {});
    void impostaErrore(const ErroreDb &e) { m_errore = e; }

    // One statement, values bound by position ("?"); DDL and simple writes.
    [[nodiscard]] bool esegui(const QString &sql, const QVariantList &valori = {});
    // Several statements in order, stopping at the first failure.
    [[nodiscard]] bool eseguiTutti(const QStringList &sql);

    // Transactions nest: the outermost begins and commits; an inner level is a savepoint, so
    // an inner rollback undoes only its own work.
    [[nodiscard]] bool iniziaTransazione();
    // On a server, an outermost transaction begun as the first statement of `fila` (empty yet)
    // instead of a round trip of its own: open from here on; a failed begin shows when the queue
    // runs, and the caller rolls back as after any failed statement. Else iniziaTransazione().
    [[nodiscard]] bool iniziaTransazioneInFila(FilaPostgres &fila);
    [[nodiscard]] bool confermaTransazione();
    bool annullaTransazione();
    int livelloTransazione() const { return m_livello; }
    // The window this transaction writes for, by its stamp, until the transaction ends. Every
    // stamped table has a trigger: an UPDATE that leaves a row's stamp as it was keeps it only
    // when it is this one (the window that holds the row writing its own record); any other
    // such write changes the stamp, so that the window holding the row sees it at its save.
    // False outside a transaction.
    [[nodiscard]] bool dichiaraMarcaPropria(qint64 hWnd, const QString &clientName);
    bool marcaPropriaDichiarata() const { return !m_marcaPropria.isEmpty(); }
    // The same declaration on a server, queued with other statements of this transaction instead
    // of a round trip of its own: it holds from where it stands in the queue. A queue that fails
    // fails the transaction, whose end forgets the declaration. False outside a transaction.
    [[nodiscard]] bool accodaMarcaPropria(FilaPostgres &fila, qint64 hWnd, const QString &clientName);
    // Whether rows were written since the outermost transaction began (SQLite; false elsewhere).
    bool scrittoInTransazione() const;
    // Used by TransazioneAzienda: a joined guard that ended uncommitted.
    void segnaSoloAnnullamento() { m_soloAnnullamento = true; }
    bool soloAnnullamento() const { return m_soloAnnullamento; }

    // The resource kept under a name for this connection, nullptr when none; impostaRisorsa
    // hands one over. All go when the connection closes.
    RisorsaConnessione *risorsa(const QString &nome) const;
    void impostaRisorsa(const QString &nome, std::unique_ptr<RisorsaConnessione> r);
    // The resource of type T kept under the name, made by `crea` (a std::unique_ptr<T>) when
    // there is none; nullptr when `crea` gives none, and then nothing is kept.
    template<class T, class Crea>
    T *risorsaOCrea(const QString &nome, Crea &&crea)
    {
        if (RisorsaConnessione *r = risorsa(nome))
            return static_cast<T *>(r);
        std::unique_ptr<T> nuova = crea();
        T *p = nuova.get();
        if (p)
            impostaRisorsa(nome, std::move(nuova));
        return p;
    }
    // The same for a resource made by its default constructor.
    template<class T>
    T &risorsaOCrea(const QString &nome)
    {
        return *risorsaOCrea<T>(nome, [] { return std::make_unique<T>(); });
    }

    // Catalog, names in their declared spelling.
    QStringList tabelle() const;
    bool esisteTabella(const QString &nome) const;
    QList<InfoColonna> colonne(const QString &tabella) const;
    QList<InfoIndice> indici(const QString &tabella) const;

private:
    bool apriSqlite();
    bool apriPostgres();
    void fallito(int numero, const QString &testo);

    ParametriConnessione m_parametri;
    std::unique_ptr<DialettoSql> m_dialetto;
    QString m_nomeConnessione;
    ErroreDb m_errore;
    int m_livello = 0;
    bool m_soloAnnullamento = false;
    qint64 m_modificheInizio = 0; // SQLite's count of rows written, when the transaction began
    QString m_marcaPropria;       // declared in the transaction open now
    void finisciTransazione();
    std::map<QString, std::unique_ptr<RisorsaConnessione>> m_risorse;
};

// Splits a libpq-style connection text into its key/value pairs.
QHash<QString, QString> leggiTestoConnessione(const QString &testo);
