#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

class DatabaseAzienda;

// The header of a bank list [Distinte].
struct TestataDistinta
{
    qint32 numero = 0;
    QDate data;
    QString banca, agenzia;
    int tipoPresentazione = 0; // 0 Sconto, 1 Incasso, 2 S.B.F.
    Valuta limiteRB, limiteTR, limiteAB;
    QDate dataRB, dataTR, dataAB;
    Valuta importo; // the stored rows' total, set by the save
    bool contabilizzata = false, effettiEmessi = false;
    QString numeroRegistrazione;
    QDate dataRegistrazione;
    QString sottoconto;
    // The and the accounting's marks as the window loaded them: a save rewrites one only
    // when it differs, so a list issued or posted meanwhile stays so.
    QVariantMap marcheLette;
};

// A bill of a list, or one free to put in a list: the instalment as the grids show it.
struct RigaDistinta
{
    qint32 numeroProgressivo = 0;
    QString tipoEffetto, codiceCliente, ragioneSociale, banca, agenzia, descrizioneBanca, descrizioneAgenzia, abiCab;
    QDate scadenza;
    Valuta importo;
    Valuta pagato; // shown by the picker, which offers only what is still owed
    double cambio = 0;
    bool esiste = true; // false: a stored row whose instalment is no longer in the register
};

// The one keeper of the bank lists [Distinte] and [Distinte Righe] and of the presentation
// marks they put on the instalments of [Scadenziario]. A save and a deletion are one
// transaction each; a bill stands in one list only (a unique index and a conditional update
// that finds it free or in this list).
class clsDistinteEffetti
{
public:
    enum class Esito { Salvato, Rinunciato, Errore };

    explicit clsDistinteEffetti(DatabaseAzienda &db);

    DatabaseAzienda &db() const { return m_db; }

    // The header, stamped for the window when a token is given; nullopt when none (or on error:
    // errore()).
    std::optional<TestataDistinta> LocalizzaRecord(qint32 numero, std::optional<qint32> token = std::nullopt);
    bool errore() const { return m_errore; }
    // The rows in list order; a row whose instalment was deleted keeps its number only.
    QList<RigaDistinta> LocalizzaRecordRighe(qint32 numero);
    // The free customer instalments of the kind due by the limit, by due date and customer: still
    // owed (due above paid), not presented, suspended, absorbed or closed by an unpaid outcome;
    // an invalid limit selects none.
    QList<RigaDistinta> LocalizzaEffettiDaEmettere(const QString &tipo, const QDate &limite);
    // From no number: the highest (next) or the lowest (previous) list.
    std::optional<qint32> RecordSuccessivo(std::optional<qint32> numero);
    std::optional<qint32> RecordPrecedente(std::optional<qint32> numero);
    qint32 GetMaxDiNumeroDistinta();
    // The kind's free amount in the account currency, each instalment divided by its rate.
    Valuta GetResiduiTipoEffetto(const QString &tipo);
    bool ExistEffettiEmessiDistinta(qint32 numero);
    bool ExistNumeroDistinta(qint32 numero);
    static QString GetDesTipoPresentazione(int tipo);
    int GetModalitaElaborazioneEffetti();
    // A ledger account column of the company bank.
    QString SottocontoBancaAzienda(const QString &banca, const QString &agenzia, const QString &colonna);
    bool LocalizzaDatiBancaAzienda(
        const QString &banca, const QString &agenzia, QString &des, QString &abi, QString &cab);

    // Header, withdrawals, rows and presentations in one transaction. A new list (`nuova`)
    // whose number another took meanwhile is saved under the next free number (t.numero then
    // changes, avviso() tells). A bill saved meanwhile into another list refuses the save,
    // naming both. A row whose instalment is gone is left out.
    [[nodiscard]] Esito salva(TestataDistinta &t, const QList<RigaDistinta> &righe, bool nuova, qint32 token);
    // Withdraws the list's bills and removes it, in one transaction.
    [[nodiscard]] bool elimina(qint32 numero);
    // Every bill of the list no longer issued.
    [[nodiscard]] bool AggiornaFlagEffettiEmessi(qint32 numero, bool stato);
    QString avviso() const { return m_avviso; }

private:
    // The bills presented, each only while free, and the list's rows; `totale`, when given, takes
    // the amounts of the bills presented, as the register holds them.
    bool presentaRighe(const TestataDistinta &t,
                       const QList<RigaDistinta> &righe,
                       qint32 token,
                       Valuta *totale = nullptr);
    bool ritira(qint32 numero);
    std::optional<qint32> vicina(std::optional<qint32> numero, bool avanti);

    DatabaseAzienda &m_db;
    bool m_errore = false;
    QString m_avviso;
};
