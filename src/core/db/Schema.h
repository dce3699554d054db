#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Column types of the company database; each dialect maps them to its engine's types.
enum class TipoColonna {
    Testo, // text(n)
    Memo,
    Byte,
    Intero, // 16-bit
    Lungo,  // 32-bit
    Singolo,
    Doppio,
    Valuta, // exact, four decimals (see Valuta)
    DataOra,
    SiNo,      // 0/1 integer, never Null
    Contatore, // auto-number
    Binario,
};

QString nomeTipoColonna(TipoColonna t);

struct Colonna
{
    QString nome;
    TipoColonna tipo = TipoColonna::Testo;
    int dimensione = 0; // text width; 0 for other types
    bool obbligatoria = false;
    QVariant predefinito; // Null: none; QString "ORA": the current date and time
    // A mark a batch sets (invoiced, issued, paid in): a window's save rewrites it only when its
    // user changed it there, never from the copy the window loaded.
    bool diLotto = false;

    bool testuale() const { return tipo == TipoColonna::Testo || tipo == TipoColonna::Memo; }
};

struct Indice
{
    QString nome;
    bool primario = false;
    bool univoco = false;
    QStringList colonne;
    QList<bool> discendente; // one per column
    // Built on the file engine only: its joins seek the index, where a server hashes the join
    // and would pay for the index at every row written and never read it.
    bool soloFile = false;
};

struct Tabella
{
    QString nome;
    QList<Colonna> colonne;
    QList<Indice> indici;
    QString origine; // declaration file, for messages
    // Rows a run writes for itself and clears again: a server keeps them out of its log (they
    // are lost on a crash, which costs nothing but a run).
    bool lavoro = false;
    // Percent of each page a server fills on insert (0: its own default). Rows that batches
    // update in place get room on their page, so the new version stays there and no index moves.
    int riempimento = 0;

    const Colonna *colonna(const QString &nome) const; // case-insensitive
    const Indice *indice(const QString &nome) const;   // case-insensitive
    const Indice *chiavePrimaria() const;
    QStringList nomiColonne() const;
    QStringList colonneDiLotto() const; // the columns declared BATCH
};

// Tables declared in the tabelle/*.tab files of every folder of src/. Format, a line each:
//   TABLE "Nome tabella" [WORK] [FILL 45]
//   "Nome colonna" TEXT(50) [REQUIRED] [DEFAULT 0 | DEFAULT 'testo' | DEFAULT NOW] [BATCH]
//   INDEX "PrimaryKey" PRIMARY ("Colonna1", "Colonna2" DESC)
//   INDEX "Nome" [UNIQUE] [FILE] ("Colonna")      FILE: on the file engine only
// Types: TEXT(n) MEMO BYTE INTEGER LONG SINGLE DOUBLE CURRENCY DATETIME YESNO COUNTER BINARY.
// Blank lines and lines starting with # are ignored.
class Schema
{
public:
    // The program's schema, read once from the resources.
    static const Schema &programma();
    // Parses declarations; on error returns nullopt and describes the line in *errore.
    static std::optional<Schema> leggi(const QString &testo, const QString &origine, QString *errore);

    bool aggiungi(const Schema &altro, QString *errore); // refuses a table declared twice
    const Tabella *tabella(const QString &nome) const;   // case-insensitive
    const QList<Tabella> &tabelle() const { return m_tabelle; }
    // Declared spelling of a table or column name met in any table (case-insensitive);
    // the name itself when none is declared.
    QString nomeDichiarato(const QString &identificatore) const;

private:
    QList<Tabella> m_tabelle;
    QHash<QString, int> m_perNome; // lower-case name -> index
    QHash<QString, QString> m_identificatori;
};
