#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

struct pg_conn;
class DatabaseAzienda;

// Rows written into a PostgreSQL table through COPY on the company's connection, inside its
// transaction: one stream for any number of rows where single INSERTs pay a round trip each.
// Values go in COPY's own text form, escaped field by field (never part of an SQL text). The
// table and column names are the ones Query takes (mapped by the dialect). The rows are
// gathered in memory and sent by chiudi(): other statements may run on the connection meanwhile.
//
//   CopiaPostgres c(db, "Contabile Articoli", {"Deposito", "Codice Articolo", ...});
//   c.testo(deposito); c.testo(articolo); ...; c.fineRiga();  // per row
//   if (!c.chiudi()) ...                                      // sends the rest, checks the result
//
// Failures are recorded on the database (ultimoErrore) and logged; after one, every call does
// nothing and chiudi() gives false.
class CopiaPostgres
{
public:
    CopiaPostgres(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne);
    ~CopiaPostgres(); // rows never sent by chiudi() are dropped
    CopiaPostgres(const CopiaPostgres &) = delete;
    CopiaPostgres &operator=(const CopiaPostgres &) = delete;

    void nullo();
    void intero(qint64 v);
    void numero(double v);
    void testo(QStringView v); // a Null QString writes Null
    void data(const QDate &d); // an invalid date writes Null
    // Any value as Query binds it: dates, booleans and Valuta converted for the engine.
    void valore(const QVariant &v);
    void fineRiga();

    // The rows sent while they are written, a piece at a time: the server stores each piece
    // while the next is made, where chiudi() alone would make it wait for all of them. From the
    // first piece sent until chiudi() nothing else may run on the connection, and a failure
    // spoils the transaction (undone to a savepoint, it serves again). `pezzo`: the bytes
    // gathered before each piece goes (rows of a small record want smaller pieces to overlap).
    void inviaMentreScrive(qsizetype pezzo = 1 << 16)
    {
        m_continua = true;
        m_pezzo = pezzo;
    }

    // The COPY statement sent at once, before the rows are written: the server readies it while
    // the caller writes them, where the first piece sent would wait for its answer. From here
    // until chiudi() or esito() nothing else may run on the connection.
    void avvia();

    // Sends the rows in one COPY: true when the server took every one (none is true). The same
    // as spedisci() then esito().
    [[nodiscard]] bool chiudi();
    // Sends the rest of the rows and their end, and returns at once: the server stores them while
    // the caller builds what comes next, and esito() takes its answer. Until then nothing else
    // may run on the connection: any statement counted meanwhile (ContaIstruzione) takes the
    // answer first, and so does the destructor; a failure taken that way leaves the transaction
    // fit only to be rolled back, as its owner never heard of it.
    void spedisci();
    // The server's answer to the rows sent (spedisci() first when not yet): true when it took
    // every one.
    [[nodiscard]] bool esito();
    // Sent by spedisci(), its answer not taken yet.
    bool inAttesa() const { return m_attesa; }
    qint64 righe() const { return m_righe; }

    // A temporary table with the given columns of `tabella` (their types), dropped at the end of
    // the transaction; its name (unquoted, unique on the connection), or empty on failure. The
    // rows of a set-based UPDATE ... FROM or DELETE ... USING are copied into it.
    static QString tabellaDiLavoro(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne);

private:
    void campo();
    void errore(const QString &testo, const QString &stato = {});
    bool apri();
    void invia();
    friend void AttendiCopiaInSospeso();
    // The answer taken by someone else than its owner: a failure spoils the transaction.
    void esitoTardivo();

    DatabaseAzienda &m_db;
    pg_conn *m_conn = nullptr;
    QByteArray m_buffer;
    QString m_sql;
    QStringList m_colonne;
    int m_campo = -1; // the row's field being written
    bool m_chiusa = false;
    bool m_fallita = false;
    bool m_continua = false;
    qsizetype m_pezzo = 0;
    bool m_aperta = false;  // the COPY started on the server
    bool m_avviata = false; // its statement sent by avvia(), the server's start not read yet
    bool m_attesa = false;  // its end sent by spedisci(), the server's answer not read yet
    bool m_spedita = false; // every row and the end went
    QString m_erroreInvio;
    std::optional<bool> m_esito;
    bool m_invioFallito = false;
    bool m_primoCampo = true;
    qint64 m_righe = 0;
};
