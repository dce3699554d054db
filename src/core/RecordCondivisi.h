#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;
struct ErroreDb;

// How windows of several programs and workstations share one company database: record
// stamps, the transaction procedures, the computer's name and the count of connected
// workstations.

// A window's stamp: a token given out by the database, so that it differs across every
// program and workstation that shares it (the windows helper keeps one per window).
[[nodiscard]] qint32 NuovoTokenFinestra(DatabaseAzienda &db);

// Reads hold no lock once their statement ends on either engine; kept as the point where
// the program lets the engine go.
void DBIdle(DatabaseAzienda &db);
void DBIdle();

// A record by its table and key (no key columns: the table's one row).
struct ChiaveRecord
{
    QString tabella;
    QStringList colonne;
    QVariantList valori;
};

// The stamp a record carries, Null read as 0 and the empty text; esiste is false when no row
// has the key.
struct MarcaRecordLetta
{
    bool esiste = false;
    qint64 hWnd = 0;
    QString clientName;
};

// Stamps the record with the token and the workstation id, saved at once.
[[nodiscard]] bool MarcaRecord(DatabaseAzienda &db, const ChiaveRecord &record, qint32 token);
// The same for records of one table by the same key columns, a few hundred a statement.
[[nodiscard]] bool MarcaRecord(DatabaseAzienda &db,
                               const QString &tabella,
                               const QStringList &colonne,
                               const QList<QVariantList> &chiavi,
                               qint32 token);
// For a caller that writes the row itself: the "hWnd" and "ClientName" values to set.
QVariantList ValoriMarca(qint32 token);
// The record's stamp as it is now; nullopt when the read failed (the error is on db).
std::optional<MarcaRecordLetta> LeggiMarca(DatabaseAzienda &db, const ChiaveRecord &record);
// True when the stamp is not this window's (another workstation, another window, never
// stamped, or the record is gone).
bool RecordVariatoDaAltri(DatabaseAzienda &db, const ChiaveRecord &record, qint32 token);
bool RecordVariatoDaAltri(const QVariant &clientName, const QVariant &hWnd, qint32 token);
bool RecordVariatoDaAltri(const MarcaRecordLetta &marca, qint32 token);
// Asks the user when the stamp is not this window's; true means the save must not go on.
bool VerificaRecordVariato(DatabaseAzienda &db, const ChiaveRecord &record, qint32 token);
// The question alone: true unless the user chooses to overwrite.
bool ChiediSeNonSovrascrivere();

// Begin, commit, roll back on the session's database (TransazioniDisabilitate is not consulted).
// False when the engine refused (a busy database after its bounded wait: 3261).
[[nodiscard]] bool IniziaTransazione();
[[nodiscard]] bool ConfermaTransazione();
bool AnnullaTransazione();
[[nodiscard]] bool IniziaTransazione(DatabaseAzienda &db);
[[nodiscard]] bool ConfermaTransazione(DatabaseAzienda &db);
bool AnnullaTransazione(DatabaseAzienda &db);

// Beep and the message for a failed database operation: the archives-locked text for a lock,
// a refused value's own message, else "Errore non gestito. Codice: ", the number and what
// happened.
void MostraErroreArchivi(const ErroreDb &errore, const QString &titolo = QStringLiteral("Corvella"));

QString NomeComputer();
// The number of distinct computers that have the database open.
int UtentiConnessi(DatabaseAzienda &db);

// The running program's presence on the session's company database: after opening it, and
// before closing it (or switching company).
bool RegistraPostazione(DatabaseAzienda &db);
void RilasciaPostazione();

// The session id of this program's presence row (empty before RegistraPostazione).
QString IdSessioneCorrente();

// Who holds a run's hold (a bills issue, a year-end closing, a definitive print), as its setting
// stores it: the workstation and the session (the presence row) that took it. A hold left by a
// program that ended without letting it go is known by its session's row gone or stale.
struct TitolareTenuta
{
    TitolareTenuta() = default;
    explicit TitolareTenuta(const QString &valore);            // as stored
    static TitolareTenuta corrente(const QString &postazione); // this program's, for `postazione`
    QString valore() const;                                    // to store
    bool libera() const { return postazione.isEmpty(); }
    // Another program's: another workstation, or another live session of the same one.
    bool altrui(const TitolareTenuta &io) const
    {
        return !libera()
               && (postazione != io.postazione
                   || (!sessione.isEmpty() && !io.sessione.isEmpty() && sessione != io.sessione));
    }

    QString postazione;
    QString sessione; // empty: a hold that names no session, which lapses never by itself
};
// Whether the session that took the hold is gone (its presence row missing or stale); nullopt
// when that cannot be read. False for a hold that names no session.
std::optional<bool> TenutaAbbandonata(DatabaseAzienda &db, const TitolareTenuta &t);
// For a hold held by another program: frees nothing and gives false while its session lives;
// gives true, with a line in the log, when its session is gone (the caller then takes it).
// `nome`: what the log calls the hold. nullopt: the check could not be read.
std::optional<bool> LiberaTenutaAbbandonata(DatabaseAzienda &db, const TitolareTenuta &t, const QString &nome);

// This program's presence on the company database: a row of "Postazioni Connesse" written
// at the opening, refreshed while it runs and removed at the closing.
class PostazioneConnessa : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalloSegnaleMs = 30000;
    static constexpr int ScadenzaSecondi = 120;
    // Seconds without a signal after which a presence row counts as gone: ScadenzaSecondi, or
    // less where a test kills a program and must not wait two minutes (<= 0: back to the default).
    static int scadenzaSecondi();
    static void impostaScadenzaSecondi(int secondi);

    explicit PostazioneConnessa(DatabaseAzienda &db, QObject *parent = nullptr);
    ~PostazioneConnessa() override;

    [[nodiscard]] bool registra();
    bool aggiorna();
    void rilascia();
    QString idSessione() const { return m_id; }

private:
    DatabaseAzienda &m_db;
    QString m_id;
    QTimer m_timer;
};
