#pragma once

#include "core/db/ErroreDb.h"

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// The SQL console's work on the session database. A statement that changes data runs in a
// transaction left open until the user confirms (conferma) or rolls back (annulla); a query
// runs in one that is always rolled back, so nothing it hides can change the archives.
class ConsoleSql
{
public:
    struct Risultato
    {
        bool lettura = false;     // a query: its rows below
        int righeInteressate = 0; // records a change touched
        QStringList colonne;
        QList<QStringList> righe;
        bool troncato = false; // more rows than shown
        ErroreDb errore;
    };

    static constexpr int MassimoRighe = 5000;

    explicit ConsoleSql(DatabaseAzienda &db);
    ~ConsoleSql();

    // Whether the text is anything but a plain query (SELECT, VALUES, EXPLAIN, SHOW, TABLE).
    static bool modificaDati(const QString &sql);
    // The one statement of the text the console may run. Empty, with the reason shown through
    // Avvisi, when the text holds none, more than one, or one that ends, opens or splits a
    // transaction: the console itself keeps or undoes what a statement changed.
    QString istruzione(const QString &testo, const QString &titolo) const;
    // Appends each line of a file's content with nothing between them.
    static QString aggiungiRighe(const QString &testo, const QByteArray &contenuto);

    // False with r->errore set when the engine refuses the statement (nothing changed).
    [[nodiscard]] bool esegui(const QString &sql, Risultato *r);
    bool inAttesa() const { return m_aperta; }
    [[nodiscard]] bool conferma(ErroreDb *errore);
    void annulla();

private:
    struct Verifica
    {
        QString istruzione;
        QString rifiuto; // why the text may not run ("" for an empty text)
    };
    Verifica verifica(const QString &testo) const;

    DatabaseAzienda &m_db;
    bool m_aperta = false;
};
