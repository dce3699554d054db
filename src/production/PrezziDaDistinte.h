#pragma once

#include "core/Valuta.h"
#include "production/StampeDistinte.h"
#include "rules/VariazioniPrezzo.h"

class DatabaseAzienda;
class clsDistinteBasi;

// What the prices of a list are made of from the valued bills: positions of the choice lists
// ("Nessuno" first in each) and their values.
struct RichiestaPrezziDaDistinte
{
    QString listino;
    bool soloSePrezziEsistenti = false;
    int variazione = 0; // 0 none, then the variations in their list order
    Valuta valore;
    int sconto1 = 0; // 1: the new discount
    Valuta valoreSconto1;
    int sconto2 = 0;
    Valuta valoreSconto2;
    int arrotondamento = 3; // "0,01 unità di valuta super."
};

struct EsitoPrezziDaDistinte
{
    EsitoDistinte esito;
    qint64 generati = 0; // prices written or updated
};

// The price list from bills of materials: the selected bills valued for one unit, then each
// bill's value varied, discounted and rounded by the price-list batches' rules and written as
// its item's price, all in one transaction.
class PrezziDaDistinte
{
public:
    explicit PrezziDaDistinte(DatabaseAzienda &db)
        : m_db(db)
    {}

    // A list number as the lists are keyed: two digits ("3" is "03"); other text trimmed.
    static QString NumeroListino(const QString &testo);
    // The refusal of a list that is not in the price lists.
    static QString MessaggioListino();
    static VariazioniPrezzo::Regole RegoleDi(const RichiestaPrezziDaDistinte &r);

    // The list's description; nullopt when the list does not exist.
    std::optional<QString> Listino(const QString &numero);

    // The root rows of the engine's run for the workstation priced into the list, in bill order.
    // A cancel or a failure writes nothing.
    EsitoPrezziDaDistinte GenerazionePrezziListinoDaDiba(clsDistinteBasi &motore,
                                                         const QString &clientName,
                                                         const RichiestaPrezziDaDistinte &richiesta,
                                                         const AvanzamentoDistinte &avanzamento);
    // The window's run: the list checked, the selection valued, then priced.
    EsitoPrezziDaDistinte Genera(const SelezioneStampaDistinte &selezione,
                                 const OpzioniStampaValorizzata &valorizzazione,
                                 const RichiestaPrezziDaDistinte &richiesta,
                                 const AvanzamentoDistinte &avanzamento);

    // The valuation choices the window keeps for every workstation.
    OpzioniStampaValorizzata leggiOpzioni();
    [[nodiscard]] bool scriviOpzioni(const OpzioniStampaValorizzata &o);

private:
    DatabaseAzienda &m_db;
};
