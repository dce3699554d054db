#pragma once

#include "core/ricerche/ScritturaMarcata.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DatabaseAzienda;

// The engine under every master window: one table keyed by one text column, read and written
// a row at a time. Loading stamps the row for the window that loaded it; saving goes through
// the one stamped writer (ScritturaMarcata): it asks when another window or workstation
// stamped the row since, and writes only while the stamp is still the one it saw.
class AnagraficaBase
{
public:
    enum class Esito { Salvato, Rinunciato, Errore };

    AnagraficaBase(DatabaseAzienda &db, QString tabella, QString colonnaChiave);
    // A key of several columns, in the order of the table's key: the window types the one at
    // `indiceChiave` (-1: the last); the others (the record type of a code, the subzone of a
    // zone) are set with impostaAltreChiavi. An empty part is stored as one blank, as the
    // parent rows of two-level tables are (a zone's own row, a bank's own row).
    AnagraficaBase(DatabaseAzienda &db, QString tabella, const QStringList &colonneChiave, int indiceChiave = -1);
    virtual ~AnagraficaBase();

    DatabaseAzienda &db() const { return m_db; }
    const QString &tabella() const { return m_tabella; }
    const QString &colonnaChiave() const { return m_chiave; }
    const QStringList &colonneChiave() const { return m_colonne; } // the whole key
    void impostaAltreChiavi(const QStringList &valori) { m_altre = valori; }
    // Leading key columns the window fixes (the rows of one party): every read, write, delete
    // and move stays among the rows that hold these values.
    void impostaAmbito(const QStringList &colonne, const QVariantList &valori);
    // The values of the other key columns; a move to a neighbour takes those of the row reached.
    const QStringList &altreChiavi() const { return m_altre; }
    // The declared width of a text column (0 for other types or unknown columns).
    int larghezza(const QString &colonna) const;
    QStringList colonne() const;
    // A value read from a field, as the column stores it: numbers from their text (empty is
    // 0), dates (empty is Null), texts as they are.
    QVariant valorePerColonna(const QString &colonna, const QVariant &valore) const;

    // The row, nullopt when no row has that key (or the read failed: see errore()). With a
    // window's token the row is first stamped for that window, and read in the same
    // transaction: what the window shows is what its stamp covers.
    virtual std::optional<QVariantMap> carica(const QString &chiave, std::optional<qint32> tokenFinestra = std::nullopt);
    virtual bool esiste(const QString &chiave);
    bool errore() const { return m_errore; }
    // The batch-owned columns of the row loaded, then as stored by the last save.
    const QVariantMap &marcheLotto() const { return m_marche; }

    // Adds or rewrites the row with the given columns; the key column is written from `chiave`.
    // Rinunciato: the row was stamped by someone else and the user chose not to overwrite it.
    [[nodiscard]] Esito salva(const QString &chiave, const QVariantMap &valori, qint32 tokenFinestra);
    // False, with nothing deleted, when the engine's own check refuses (the user has been told:
    // eliminazioneRifiutata()) or the delete failed.
    [[nodiscard]] virtual bool elimina(const QString &chiave);
    bool eliminazioneRifiutata() const { return m_rifiutata; }

    // Navigation along the whole key: the neighbour of a key, the first and the last.
    virtual std::optional<QString> precedente(const QString &chiave);
    virtual std::optional<QString> successivo(const QString &chiave);
    virtual std::optional<QString> primo();
    virtual std::optional<QString> ultimo();

    // Title of the error messages of saving ("Errore non gestito. Codice: ...").
    QString titoloErrori = QStringLiteral("Errore!");

protected:
    // Engines over several tables of one layout switch between them before the window opens.
    void impostaTabella(const QString &tabella) { m_tabella = tabella; }
    // Engines add their own checks here; the default accepts every row.
    virtual bool prima_di_salvare(const QString &chiave, QVariantMap &valori) { return true; }
    // Run inside the deleting transaction: false keeps the row (rows elsewhere still need it),
    // after telling the user why.
    virtual bool prima_di_eliminare(const QString &chiave) { return true; }
    // Writes that go with the row's, in its transaction (the whole key as stored); false
    // undoes the row's write too.
    virtual bool dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori) { return true; }

    // What salva() writes, checked and converted (the key columns only when the row is added);
    // false when a value or prima_di_salvare refused (the user has been told).
    bool campiDaSalvare(const QString &chiave,
                        const QVariantMap &valoriDati,
                        QList<ScritturaChiave::Campo> &campi,
                        QVariantMap &valori);
    QVariantList valoriChiave(const QString &chiave) const; // the whole key as stored
    // The writer's outcome as the window's; an error is shown. A row saved is the window's
    // loaded row from then on.
    Esito esitoScrittura(ScritturaMarcata::Esito esito, const QVariantList &chiave);
    // The row the window loaded and stamped, until it loads another, finds none or deletes it:
    // the same row missing at the save was deleted by another workstation, a change to ask
    // about (ScritturaMarcata), never a row to add back unasked.
    void ricordaCaricata(const QVariantList &chiave, bool trovata);
    bool caricata(const QVariantList &chiave) const;
    // For engines that load or delete their own way.
    void segnaErrore(bool errore = true) { m_errore = errore; }
    void segnaEliminazioneRifiutata(bool rifiutata = true) { m_rifiutata = rifiutata; }

private:
    QString idSql(const QString &nome) const; // a quoted name for the engine
    QString chiaveDb(const QString &chiave) const;
    QString dove() const; // the whole key, bound
    std::optional<QString> vicina(const QString &confronto, const QString &ordine, const QVariantList &valori);

    DatabaseAzienda &m_db;
    QString m_tabella;
    QString m_chiave;
    QStringList m_colonne; // the whole key
    int m_indice = 0;      // the window's part of it
    QStringList m_altre;
    bool m_ambito = false; // moves stay among the rows of the other key values
    bool m_errore = false;
    bool m_rifiutata = false;
    std::optional<QVariantList> m_caricata;
    QVariantMap m_marche;
};
