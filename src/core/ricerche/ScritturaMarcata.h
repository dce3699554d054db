#pragma once

#include "core/RecordCondivisi.h"
#include "core/ricerche/ScritturaChiave.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class DatabaseAzienda;
class FilaPostgres;
class IstruzionePostgres;

// The stamps of a record of several rows under one key (an item's codes or prices), row by
// row in the order of the rest of their key: what a window loaded, so that its save can tell
// whether a row was touched, removed or added since.
struct MarcheRighe
{
    struct Riga
    {
        QString chiave; // the rest of the row's key, as text
        qint64 hWnd = 0;
        QString clientName;
        bool operator==(const Riga &) const = default;
    };
    QList<Riga> righe;
    bool nota = false; // false: nothing was read (then any row that is not the window's counts as changed)
    void ordina();     // the order every comparison expects
    bool operator==(const MarcheRighe &) const = default;
};

// The one writer of a record a window loaded and saves: a row, several rows under one key
// (deleted and written again), or both in one save. It asks when another window or workstation
// changed the record (before any lock: nothing waits on the answer); then, in one transaction,
// every UPDATE and DELETE carries the key and the stamp it saw and counts the rows it touched,
// and the rows of a record of several rows are checked whole, held where the engine holds rows,
// before any is deleted. A writer that came in between sends the save back to the question,
// with nothing written. Every value is checked against its column first (widths, amounts).
class ScritturaMarcata
{
public:
    enum class Esito { Salvato, Rinunciato, Errore }; // Errore: the error is on the database
    using Campo = ScritturaChiave::Campo;

    ScritturaMarcata(DatabaseAzienda &db, qint32 tokenFinestra);

    // The row of the key (no key columns: the table's one row), added or rewritten; the key
    // columns are written from `chiave` when it is added. `caricata`: the window loaded the row,
    // so a row missing at the save was deleted by another and counts as a change (asked,
    // never added back silently). The columns a batch owns (declared BATCH) are rewritten only
    // where `marcheCaricate` holds the value the window loaded and the window's differs (its
    // user changed it): otherwise the stored mark stays, even after "Sì" to the question.
    ScritturaMarcata &riga(const QString &tabella,
                           const QStringList &colonneChiave,
                           const QVariantList &chiave,
                           const QList<Campo> &campi,
                           bool caricata = false,
                           const QVariantMap &marcheCaricate = {});
    // The rows of the key, replaced by `righe` (the key columns are added to each). `caricate`:
    // their stamps as the window loaded them (leggiMarche), updated after the save: a row
    // removed or added since counts as a change. A row that does not carry this window's stamp
    // counts as a change too (a stamp tells the window, not the version: two saves of another
    // window look alike), unless `soloCaricate`: then colonneRiga must hold the rows' content.
    ScritturaMarcata &righe(const QString &tabella,
                            const QStringList &colonneChiave,
                            const QVariantList &chiave,
                            const QStringList &colonneRiga,
                            const QList<QList<Campo>> &righe,
                            MarcheRighe *caricate,
                            bool soloCaricate = false);
    // For the last righe(): run before each row is written, in the transaction once the old
    // rows are gone, with the row's place in the list and the rows written so far; it may
    // complete the row (its number) and returns false to leave it out (a duplicate).
    using PreparaRiga = std::function<bool(QList<Campo> &riga, int indice, int scritte)>;
    ScritturaMarcata &preparaRiga(PreparaRiga prepara);
    // For the last righe(): run in the transaction once its rows are checked and held, before
    // any is deleted (what the old rows leave behind, undone from them); false undoes it all.
    ScritturaMarcata &primaDiSostituire(std::function<bool()> prima);
    // For the last righe(): a statement run in the transaction right after its rows are read and
    // held, before primaDiSostituire() (a lock that check needs), whatever the read found; on a
    // server in the read's own round trip.
    ScritturaMarcata &dopoLettura(const QString &sql, const QVariantList &valori);
    // For the last righe(): a read that, on a server, travels in the held read's round trip after
    // the dopoLettura() statements; its rows go to `leggi` once the rows are found as loaded, just
    // before primaDiSostituire(). Where the held read goes otherwise nothing is run and `leggi`
    // gets nullptr: the caller reads for itself. Called in every round that gets that far.
    using LeggiInsieme = std::function<void(IstruzionePostgres *righe)>;
    ScritturaMarcata &leggiInsieme(const QString &sql, const QVariantList &valori, LeggiInsieme leggi);
    // For the last righe() (one row column, no preparaRiga), on a server: a stored row that is
    // already what writing it again would store, stamp and every other column included, stays
    // where it is; only the others are deleted and written. The stored result is the same.
    ScritturaMarcata &lasciaRigheUguali();
    // A row held first in the save's transaction (the item of a list of prices), so that every
    // writer of the record meets the others in one order.
    ScritturaMarcata &blocca(const QString &tabella, const QStringList &colonneChiave, const QVariantList &chiave);
    // Writes that go with the record's, in its transaction after them; false undoes them all.
    ScritturaMarcata &poi(std::function<bool()> scritture);

    // Runs its own transaction: never call it inside another.
    [[nodiscard]] Esito salva();
    // From poi() on: the first row of riga() was added, not rewritten (its key was free when
    // asked, and still free under the save's hold).
    bool aggiunta() const { return !m_parti.isEmpty() && !m_parti.first().piuRighe && !m_parti.first().letta.esiste; }
    // After salva(): the batch-owned columns of the n-th riga() as stored once the save committed,
    // what the window shows from then on.
    QVariantMap marcheSalvate(int n = 0) const;
    // The batch-owned columns of a table picked from a row as loaded (column -> value).
    static QVariantMap marcheDi(const QString &tabella, const QVariantMap &riga);

    // The stamps of the rows of the key, in the order of the rest of their key (colonneRiga).
    // bloccate: held until the transaction ends, where the engine holds rows.
    static std::optional<MarcheRighe> leggiMarche(DatabaseAzienda &db,
                                                  const QString &tabella,
                                                  const QStringList &colonneChiave,
                                                  const QVariantList &chiave,
                                                  const QStringList &colonneRiga,
                                                  bool bloccate = false);
    // Stamps every row of the key for the window and reads their stamps back, in one
    // transaction: what a window loading a record of several rows remembers.
    static std::optional<MarcheRighe> marcaRighe(DatabaseAzienda &db,
                                                 const QString &tabella,
                                                 const QStringList &colonneChiave,
                                                 const QVariantList &chiave,
                                                 const QStringList &colonneRiga,
                                                 qint32 tokenFinestra);

private:
    struct Parte
    {
        QString tabella;
        QStringList colonneChiave;
        QVariantList chiave;
        bool piuRighe = false;
        QList<Campo> campi;    // one row
        bool caricata = false; // one row the window loaded
        QVariantMap marcheCaricate;
        QVariantMap marcheSalvate;
        QStringList colonneRiga; // several rows
        QList<QList<Campo>> righe;
        MarcheRighe *caricate = nullptr;
        bool soloCaricate = false;
        PreparaRiga prepara;
        std::function<bool()> prima;
        QList<std::pair<QString, QVariantList>> dopoLettura;
        std::pair<QString, QVariantList> lettura; // leggiInsieme()
        LeggiInsieme leggi;
        bool lasciaUguali = false;
        // What the question saw, for the write's condition.
        MarcaRecordLetta letta;
        MarcheRighe lette;
        MarcheRighe scritte;
    };
    enum class Scrittura { Fatta, Variata, Errore };

    bool verifica();
    void lasciaMarche();
    bool leggiMarcheSalvate(Parte &p);
    // `fila`: statements of the transaction not sent yet, sent with the held read.
    Scrittura sostituisci(Parte &p, FilaPostgres *fila);

    DatabaseAzienda &m_db;
    qint32 m_token;
    QList<Parte> m_parti;
    QList<ChiaveRecord> m_blocchi;
    std::function<bool()> m_poi;
};
