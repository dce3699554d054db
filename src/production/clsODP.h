#pragma once

#include <QVariantMap>

#include "rules/RigaMagazzino.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <utility>
#include <optional>

class DatabaseAzienda;

// Order states ("Stato" of [ODP Testate]).
enum StatoODP { ODPProposto = 0, ODPRilasciato = 1, ODPCompletato = 2 };

// The header of a production order ([ODP Testate]).
struct TestataODP
{
    qint32 numero = 0;
    QDate data; // invalid: Null
    QString codicePadre;
    QString descrizionePadre;
    QString descrizionePadre2;
    QString unitaMisura;
    double quantita = 0;
    double quantitaProdotta = 0;
    double quantitaScartata = 0;
    int stato = ODPProposto;
    QDate dataConsegna;
    QString commessa;
    QString depositoProdottiFiniti;
    QString depositoComponenti;
    qint32 movimentoCarico = 0; // 0: none
    qint32 movimentoScarico = 0;
    // The pay-in's marks as the window loaded them: a save rewrites one only when it differs.
    QVariantMap marcheLette;
};

// A material row ([ODP Righe]); the descriptions are the item's, read, never stored.
struct MaterialeODP
{
    QString componente;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    double quantitaRichiesta = 0;
    double quantitaPrelevata = 0;
    double costo = 0; // for the whole order
    QString tipo = QStringLiteral("C");
    QString tipoScarico; // "S", "N", "0"
    double costoLavSuSemi = 0;
};

// An operation row ([ODP Righe Lavorazioni]); the two descriptions are the centre's, not stored.
struct LavorazioneODP
{
    QString centro;
    QString descrizioneCentro;
    QString unitaMisura;
    QString idLavorazione;
    QString tipoLavorazione;
    double quantita = 0;
    double costo = 0;
};

struct OrdineProduzione
{
    TestataODP testata;
    QList<MaterialeODP> materiali;
    QList<LavorazioneODP> lavorazioni;
};

// What a material row does in a pay-in, by its kind and unload kind.
struct RuoloMateriale
{
    bool controllaGiacenza = false;
    bool carica = false;
    bool scarica = false;
};
RuoloMateriale RuoloMaterialeODP(const MaterialeODP &m, bool scaricaSemiSoloComponenti);

// The two totals of an order: components (a "C" row its cost; an "S" row its cost when only the
// item is unloaded, else its processing cost) and operations.
struct TotaliODP
{
    double componenti = 0;
    double lavorazioni = 0;
};
TotaliODP TotaliOrdine(const OrdineProduzione &o);

// The pay-in's choices (the pay-in dialog's fields).
struct OpzioniVersamento
{
    bool bloccaGiacenzaZero = false;
    QString numeroDocumento;
    QString serie;
    QDate dataDocumento; // invalid: Null
    QDate dataRegistrazione;
    QString causaleCarico;
    QString causaleScarico;
    QString commesso;
    bool scaricaSemiSoloComponenti = false; // "Forza scarico semilavorati ..."
};

// A component whose stock the pay-in would take below zero.
struct ComponenteBloccante
{
    QString componente;
    QString descrizione;
    bool semilavorato = false;
    double richiesta = 0;
    double esistenza = 0;
};

struct EsitoProduzione
{
    enum class Stato { Fatto, Bloccato, Rinunciato, Errore };
    Stato stato = Stato::Errore;
    QString messaggio; // why it failed or was refused; empty when told already
    int righeCarico = 0;
    int righeScarico = 0;
    qint32 primoMovimento = 0;
    qint32 movimentoCarico = 0;
    qint32 movimentoScarico = 0; // 0: no unload row
    QList<ComponenteBloccante> bloccanti;
    bool fatto() const { return stato == Stato::Fatto; }
};

// One product of a direct production load.
struct ProdottoDaCaricare
{
    QString codice;
    double quantita = 0;
    QString tipoValorizzazione; // "" own, "S", "U", "M", "F" or a price-list number
    QString tipoScarico;        // "" own, "S", "N", "0"
};

struct OpzioniCaricoProduzione
{
    QString numeroDocumento;
    QString serie;
    QDate dataDocumento;
    QDate dataRegistrazione;
    QString causaleCarico;
    QString causaleScarico;
    QString depositoProdottiFiniti;
    QString depositoComponenti;
    QString commesso;
    bool includiCostiSemilavorati = false;
    bool usaCostoStandardSeUCA0 = false;
    bool includiSchedeLavorazione = false;
};

// The re-explosion's choices (the options dialog's).
struct OpzioniRiesplosione
{
    QString tipoScarico;        // "" own, "S", "N", "0"
    QString tipoValorizzazione; // "" own, "S", "U", "M", "F"
    bool includiCostiSemilavorati = false;
    bool usaCostoStandardSeUCA0 = false;
    bool elaboraSchedeLavorazione = false;
    // The setting "ODP flag costi semilavorati": how a semi-finished row's processing cost is had.
    bool flagCostiSemilavorati = false;
};

// One ledger row of a production movement, as the pay-in and the direct load pass it.
struct MovimentoProduzione
{
    qint32 numeroMovimento = 0;
    int numeroRiga = 0;
    QString numero; // the document number as typed; empty gives 0
    QString serie;
    QString deposito;
    QDate dataDocumento;
    QDate dataRegistrazione;
    QString causale;
    QString articolo;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    double quantita = 0;
    double importo = 0;
    QString commesso;
    QString lotto;
    QString tipoCliFor;
    QString controparte;
    QString codiceValuta;
    double cambio = 1;
    QString libero2;
    QString libero3;
};

// The production-order store: the one reader and writer of [ODP Testate], [ODP Righe] and
// [ODP Righe Lavorazioni], and the writer of production movements. Every write is one
// transaction; a new order takes its number in it under the orders' numbering lock.
class clsODP
{
public:
    enum class Esito { Salvato, Rinunciato, Errore };

    explicit clsODP(DatabaseAzienda &db);

    // The highest stored number plus one (1 on an empty table); nullopt on a database error.
    std::optional<qint32> GetNuovoNumeroODP();
    bool ExistNumeroODP(qint32 numero);
    // From a number, the next or previous stored one; from none, the highest (next) or the
    // lowest (previous). nullopt when there is none.
    std::optional<qint32> RecordSuccessivo(std::optional<qint32> numero);
    std::optional<qint32> RecordPrecedente(std::optional<qint32> numero);

    // The stored order with its rows (the items' and centres' descriptions read now), its header
    // stamped for the window when a token is given; nullopt when there is none or on error
    // (errore()).
    std::optional<OrdineProduzione> Carica(qint32 numero, std::optional<qint32> token = std::nullopt);
    std::optional<TestataODP> LocalizzaRecord(qint32 numero);
    QList<MaterialeODP> LocalizzaRecordRighe(qint32 numero);
    QList<LavorazioneODP> LocalizzaRecordRigheLavorazioni(qint32 numero);
    bool errore() const { return m_errore; }

    // Header, materials (numbered 1, 2, 3 ... in list order) and operations in one transaction,
    // quantities rounded to the quantity decimals and costs to the price decimals. `caricato`:
    // the order was stored when the window loaded it, so the save asks before overwriting what
    // another window or workstation wrote since (Rinunciato when the user declines). A new order
    // takes its number under the numbering lock: its own when free, else the next free one (the
    // number in `o` then changes and avviso() tells). `poi` runs last in the same transaction
    // (false undoes it all).
    Esito Salva(OrdineProduzione &o, qint32 token, bool caricato, const std::function<bool()> &poi = {});
    // The batch-owned columns of a header as it stands (what the window holds as loaded).
    static QVariantMap marcheTestata(const TestataODP &t);
    // Header and rows in one transaction; the commitment rows that pointed at the order are
    // freed. Asks first when another changed the order since the window loaded it. Movements stay.
    Esito Elimina(qint32 numero, std::optional<qint32> token = std::nullopt);
    // Frees the commitment rows linked to an order ("Numero ODP" back to 0), in the caller's
    // transaction.
    [[nodiscard]] bool LiberaImpegni(qint32 numero);
    const QString &avviso() const { return m_avviso; }

    // Writes production movement rows and applies them to the stock progressives, in the
    // caller's transaction (or one of its own): every row and its progressives, or none.
    [[nodiscard]] bool ScriviMovimentoMagazzino(const QList<MovimentoProduzione> &righe);
    [[nodiscard]] bool ScriviMovimentoMagazzino(const MovimentoProduzione &riga)
    {
        return ScriviMovimentoMagazzino(QList<MovimentoProduzione>{riga});
    }
    // The ledger row a production movement row becomes.
    RigaMagazzino RigaLedger(const MovimentoProduzione &m);

    // Pays in the order as the window holds it: the stored order is read again (one completed
    // meanwhile by another is refused), the stock checked when asked, the load and unload
    // movements written with their numbers under the lock, and the order stored completed with
    // both numbers, all in one transaction. On success `o` carries state and numbers.
    EsitoProduzione VersaProduzione(OrdineProduzione &o, const OpzioniVersamento &opz, qint32 token, bool caricato);
    // The blocking-components report, lines ended by CR LF.
    static QByteArray ReportBloccanti(const QList<ComponenteBloccante> &bloccanti,
                                      const QString &deposito,
                                      int decimaliQuantita,
                                      const QDateTime &quando);
    // The same report written whole in the workstation's own folder under the program folder's
    // "Temp" (never a folder other users share): its path, or nullopt when it could not be written.
    static std::optional<QString> ScriviReportBloccanti(const QList<ComponenteBloccante> &bloccanti,
                                                        const QString &deposito,
                                                        int decimaliQuantita,
                                                        const QDateTime &quando);

    // Loads each product and unloads its components from its explosion, all in one transaction.
    EsitoProduzione CaricoProduzione(const QList<ProdottoDaCaricare> &prodotti, const OpzioniCaricoProduzione &opz);

    // The materials of an order of `quantita` units of an item, from its bill's cut list; and its
    // operations from the sheet of its bill. nullopt on failure (motivo() says why).
    std::optional<QList<MaterialeODP>> RiesplodiDistinta(const QString &articolo,
                                                         double quantita,
                                                         const OpzioniRiesplosione &opz);
    std::optional<QList<LavorazioneODP>> RiesplodiSchedaLavorazione(const QString &articolo, double quantita);
    // The same for many orders (item, quantity) at once, what they read read in sets first: one
    // result per order, in order; a failing bill fails its own order only (`motivo` says why,
    // empty for a database error, then on the database).
    struct Riesplosione
    {
        std::optional<QList<MaterialeODP>> materiali;
        std::optional<QList<LavorazioneODP>> lavorazioni;
        QString motivo;
    };
    QList<Riesplosione> RiesplodiDistinte(const QList<std::pair<QString, double>> &ordini,
                                          const OpzioniRiesplosione &opz,
                                          bool schede);
    const QString &motivo() const { return m_motivo; }

    // The statement the order print is filled by: its material rows with the header and the
    // items' second unit, by kind and row.
    static std::pair<QString, QVariantList> IstruzioneStampa(qint32 numero);

private:
    bool scriviRighe(const OrdineProduzione &o, qint32 token);
    // A new order's header and rows, its number taken under the numbering lock (its own when
    // free), in the caller's transaction.
    bool inserisciNuovo(OrdineProduzione &o, qint32 token);
    static QVariantList valoriTestata(const TestataODP &t);

    DatabaseAzienda &m_db;
    bool m_errore = false;
    QString m_avviso;
    QString m_motivo;
};
