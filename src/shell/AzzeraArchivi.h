#pragma once

#include <QDate>
#include <QString>
#include <QList>
#include <QStringList>

class DatabaseAzienda;

// The destructive bulk operations on the company database: the resets of the warehouse, the
// sales and the orders, the rebuild of the stock progressives, and the compactions up to a date.
// Each runs all its passes in one transaction, after the safety copy.
class AzzeraArchivi
{
public:
    enum class Operazione {
        Nessuna,
        AzzeraMagazzino,
        AzzeraVendite,
        AzzeraOrdini,
        RicostruisciMagazzino,
        CompattaMovmag,
        CompattaOrdini,
        CompattaImpegni,
        CompattaProvvigioni,
        CompattaDdt,
        CompattaFatture,
        CompattaPreventivi,
    };
    static Operazione daTesto(const QString &operazioneArchivi);
    static QString didascalia(Operazione o);
    static QString descrizione(Operazione o);
    static bool compattamento(Operazione o) { return o >= Operazione::CompattaMovmag; }

    // The boxes and dates of the window.
    struct Scelte
    {
        bool azzeraContabile = false, cancellaMag = false;                              // warehouse
        bool azzeraScadenze = false, azzeraDistinte = false, azzeraProvvigioni = false; // sales
        bool azzeraImpegni = false, azzeraOrdini = false;                               // orders
        bool ricostruisci = false;                                                      // rebuild
        bool eliminaTutto = false;                 // every order or commitment up to the date, fulfilled or not
        QDate limite;                              // the compactions' date
        QDate limiteFatturati, limiteNonFatturati; // transport documents
    };

    explicit AzzeraArchivi(DatabaseAzienda &db);

    // The passes of the operation, in one transaction: false, with nothing changed and the user
    // told, when any fails. The safety copy is the caller's, before.
    [[nodiscard]] bool esegui(Operazione o, const Scelte &s);

    // The session's database closed, copied beside itself as the .BAK and opened again: false,
    // after telling the user, when the copy failed (the operation must not run then) or the
    // database did not open again.
    [[nodiscard]] static bool CopiaSicurezzaArchivi(DatabaseAzienda &db);

    // "Data ultimo scarico magazzino" of the company (invalid when none).
    QDate GetDataUltimoScarico();
    [[nodiscard]] bool SetDataUltimoScarico(const QDate &data);

    // A document's warehouse rows deleted, every row of it (no stop at a gap in the row numbers);
    // the fulfilled part of order and commitment rows kept as one new ordinary movement.
    [[nodiscard]] bool EliminaMovmag(qint64 numero, const QString &serie, const QString &tipo);
    // A document's warehouse rows made ordinary movements: their effect on stock stays.
    [[nodiscard]] bool IntoMovmag(qint64 numero, const QString &serie, const QString &tipo);
    // Whether every row of the commission is printed (true also without rows).
    bool ProvStampate(qint32 numero, bool *ok = nullptr);
    // The commission's rows deleted.
    [[nodiscard]] bool EliminaRigheProv(qint32 numero);

    // What the run did, pass by pass, to tell the user after it committed ("Archivio vuoto."
    // with the warning icon, the counts with the information icon).
    struct Esito
    {
        QString testo, titolo;
        bool avviso = false;
    };
    const QList<Esito> &esiti() const { return m_esiti; }

private:
    struct Testata
    {
        qint64 numero = 0;
        QString serie;
        QDate data;
        int emessaFattura = 0;
    };
    bool leggiTestate(const QString &tabella, QList<Testata> &testate);
    bool eliminaTestata(const QString &tabella, const Testata &t);
    bool passoDocumenti(const QString &passo, const QString &tabella, const QString &tipo, const Scelte &s, bool azzera);
    bool passoRigheEvase(const QString &passo, const QString &tipo);
    bool passoMovimenti(bool compatta, const QDate &limite);
    bool passoProvvigioni(bool azzera, const QDate &limite);
    bool azzeraProgressivi(bool costi = true);
    bool ricostruisci();
    bool vuota(const QString &tabella, bool *vuota);
    bool esegui(const QString &sql, const QVariantList &valori = {}, int *conteggio = nullptr);
    void esito(const QString &passo, int conteggio, bool vuoto = false);

    DatabaseAzienda &m_db;
    QList<Esito> m_esiti;
};
