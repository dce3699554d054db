#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The VAT a window puts on every label; an empty code leaves each label its item's.
struct IvaEtichette
{
    QString codice{}, descrizione{}, aliquota{};
};

struct SelezioneEtichetteArticoli
{
    QString daArticolo{}, aArticolo{}, gruppo{}, sottogruppo{}, fornitore{};
    QString listino{};
    int tipoBarcode = 0; // additional-code type of the barcode; 0: none
    IvaEtichette iva{};
};

// A movement row as its grid shows it.
struct RigaEtichetteMovimento
{
    QString articolo{}, descrizione{}, descrizione2{}, unita{}, quantita{}, valore{}, moltiplicatore{}, lotto{};
};

struct OpzioniEtichetteMovimento
{
    bool prezzoDiListino = false; // false: the row's value over its quantity
    QString listinoMovimento{};   // the movement's list, named on labels priced from the rows
    QString listino{};
    QString quantitaEtichette{}; // labels per row; 0 or empty: the row's quantity
    int tipoBarcode = 0;
    IvaEtichette iva{};
};

struct SelezioneEtichetteClienti
{
    QString daCodice{}, aCodice{}, zona{}, sottozona{};
};

struct EsitoEtichette
{
    enum Stato { Fatto, ArchivioVuoto, Nessuna, Errore };
    Stato stato = Errore;
    int righe = 0;
};

// The label tables the outside label program reads, shared by the whole company: filled from
// the item master, from a movement's rows and from the customers, then edited cell by cell.
// Every fill is one transaction, its emptying included: a failure leaves the table as it was.
class Etichette
{
public:
    enum Tipo { Articoli = 0, Clienti = 1 };
    static QString tabella(int tipo);

    explicit Etichette(DatabaseAzienda &db);

    // Adds one label per item of the selection, after the labels already there.
    EsitoEtichette AggiungiDaArticoli(const SelezioneEtichetteArticoli &s);
    // Replaces the item labels with those of the rows.
    EsitoEtichette CreaDaMovimento(const QList<RigaEtichetteMovimento> &righe, const OpzioniEtichetteMovimento &o);
    // Replaces the address labels with those of the customers of the selection.
    EsitoEtichette CreaDaClienti(const SelezioneEtichetteClienti &s);
    bool Azzera(int tipo);

    // The columns the grid shows: the table's, but for the three stamps at its end.
    static QStringList colonneGriglia(int tipo);
    // Every label as the grid shows it, by ID; nullopt when the read failed.
    std::optional<QList<QStringList>> LocalizzaTuttiRecord(int tipo);
    bool EliminaRecord(const QString &id, int tipo);

    enum class Cella { Valida, DataNonValida, NumeroNonValido, ColonnaIgnota };
    // A cell text checked against its column's type (dates and numbers as typed in Italian).
    static Cella verificaCella(int tipo, const QString &colonna, const QString &testo);
    // Stores the text in the label `id`, bound by the column's type; an empty or unknown id adds
    // a label and gives back its ID. False, nothing written, for a column of no label or a
    // refused value.
    bool SalvaCella(QString &id, const QString &colonna, const QString &valore, int tipo);

private:
    DatabaseAzienda &m_db;
};

// Starting the outside label program.
struct AvvioEtichette
{
    QString programma;
    QStringList argomenti;
};

// The command line of the label program: for one whose name holds "sfolina", the one argument
// "layout,-S or blank,database," with the layout taken from the program's folder when it names
// none and the password item left empty (the program reads through its data source); any other
// program gets the layout as typed. `database` is the company file or the server's connection
// text without password.
AvvioEtichette ComandoEtichette(const QString &comando,
                                const QString &layout,
                                bool inviaStampante,
                                const QString &database);
// What the label program is told of the session's database.
QString DatabasePerEtichette(DatabaseAzienda &db);
// A server's connection text without its password, whatever the key's case.
QString TestoConnessioneSenzaPassword(const QString &testo);
// Starts it detached; false when it cannot be started.
bool AvviaProgrammaEtichette(const AvvioEtichette &a);

// Settings of the label desk, company-wide.
namespace ImpostazioniEtichette {
inline const QString Comando = QStringLiteral("Comando programma stampa etichette");
inline const QString InviaStampante = QStringLiteral("Invia etichette alla stampante");
// The layout file of a print type: the name, its final blank, the type.
inline QString parametro(int tipo)
{
    return QStringLiteral("Parametro programma stampa etichette ") + QString::number(tipo);
}
} // namespace ImpostazioniEtichette

// The user data source the label program reads through: over the database file named
// (SQLite) or the session's server database (PostgreSQL, with `password` when given). The
// source "DSN_TEMP" goes first, whatever the name.
bool CreaOrigineDatiEtichette(DatabaseAzienda &db,
                              const QString &server,
                              const QString &nome,
                              const QString &descrizione,
                              const QString &file,
                              const QString &password);
