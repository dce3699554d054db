#pragma once

#include <QDate>
#include <QString>

#include <functional>

class DatabaseAzienda;

// Documents moved between two installations or companies through the two exchange tables
// ("ImpExp Documenti Testate", "ImpExp Documenti Righe"), in the company database or in a SQLite
// file the user picks: the export copies DDT, invoices or commitments into them, the import
// turns their rows into documents through the document engine, the emptying clears them.

// The document kinds of the exchange: type word of the document and row letter.
struct TipoScambio
{
    QString docVe;   // "DDT", "FATTURA", "IMPEGNO"
    QString lettera; // "D", "F", "I"
};
// 0 DDT, 2 commitments, anything else invoices.
TipoScambio TipoScambioDaIndice(int indice);

// The nine company defaults of the first [Tabella Azienda] row, as text (all empty without a row).
struct DefaultAziendaImpExp
{
    QString causaleFatture, causaleDDT, causaleImpegni, deposito, codiceNazione, sottocontoClienti, codiceIva,
        contropartitaCosto, contropartitaRicavo;
};
bool LeggiDefaultAzienda(DatabaseAzienda &db, DefaultAziendaImpExp &d);

// The text the "DB corrente" button puts in the file field: the company file on SQLite, the
// database name on PostgreSQL. That text always names the open company database.
QString PercorsoDbCorrente(DatabaseAzienda &db);
// The exchange database named by the field can be opened for reading.
bool EsisteDatabaseScambio(DatabaseAzienda &db, const QString &percorso);

// The run's log of skipped documents, in the Temp folder of the program folder.
QString PercorsoLogImpExp();

struct OpzioniImpExp
{
    QString percorso;
    TipoScambio tipo{QStringLiteral("FATTURA"), QStringLiteral("F")};
    // Export: the document-date bounds (invalid: no bound); customers' web passwords are written
    // only when asked.
    QDate daData, aData;
    bool includiPasswordWeb = false;
    // Import.
    bool importaContrassegnati = false;
    bool sovrascriviScadenzeLotti = true;
    QString sottoconto, codiceNazione, numeroListino;    // created customers
    QString contropartitaCosto, contropartitaRicavo;     // created items
    bool suInventario = false, suSchedeArticoli = false; // created items
    qint32 token = 0;                                    // record stamp of the window
    std::function<void(const QString &testo)> progresso; // the window's status bar
};

struct EsitoImpExp
{
    int elaborati = 0; // exported or imported documents
    int saltati = 0;   // skipped documents, one log line each
    // Import: series (a single blank for none) and number of the first header selected.
    QString primaSerie, primoNumero;
};

class DocumentiVenditaImpExp
{
public:
    explicit DocumentiVenditaImpExp(DatabaseAzienda &azienda);

    // Empties both tables; false (after the message) when they are missing or a delete failed.
    [[nodiscard]] bool Esegui_Azzeramento(const QString &percorso);
    // False when the tables are missing or the exchange database cannot be opened.
    [[nodiscard]] bool Esegui_Export(const OpzioniImpExp &o, EsitoImpExp &e);
    [[nodiscard]] bool Esegui_Import(const OpzioniImpExp &o, EsitoImpExp &e);

    // "Nel database selezionato non esistono le due tabelle frontiera ...".
    static QString testoTabelleMancanti();

private:
    DatabaseAzienda &m_db;
};
