#pragma once

#include "core/db/MotoreDb.h"
#include "production/clsDistinteBasi.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <utility>

class DatabaseAzienda;
class QObject;

// A bill to analyse: the quantity to produce and the kinds over its rows' own ("" keeps them;
// a value kind may be a price-list number).
struct DistintaDaAnalizzare
{
    QString codice;
    double quantita = 0;
    QString tipoValorizzazione;
    QString tipoScarico;
};

struct OpzioniAnalisiFabbisogni
{
    QString depositoProdottiFiniti;
    QString depositoComponenti;
    bool riepilogata = false;   // one row per kind and item, not per listed bill
    bool multideposito = false; // the other own-goods deposits too
    bool usaCostoStandardSeUCA0 = false;
    bool escludiFittizi = false; // items kept out of inventory left out
};

// What the prints show beside the figures.
struct StampaFabbisogni
{
    bool produzione = false; // the production sheet, else the analysis
    bool saltoPagina = false;
    QString descrizioneCommessa;
};

// The requirements analysis: the listed bills exploded and valued, their rows gathered into the
// run's requirement lines with the stock, availability, orders and commitments of the deposit
// they come from (and of the other own-goods deposits), then printed. The run writes, reads and
// clears only its own rows (workstation and run id) and leaves none behind.
class AnalisiFabbisogni
{
public:
    explicit AnalisiFabbisogni(DatabaseAzienda &db);
    ~AnalisiFabbisogni();
    AnalisiFabbisogni(const AnalisiFabbisogni &) = delete;
    AnalisiFabbisogni &operator=(const AnalisiFabbisogni &) = delete;

    qint32 idEsecuzione() const { return m_esecuzione; }

    // Explodes the bills and writes the run's requirement lines and deposit balances. A failing
    // bill (a cycle names it and its path) or a cancel stops the run with no line written.
    EsitoDistinte MakeDatiFabbisogno(const QString &clientName,
                                     const QList<DistintaDaAnalizzare> &distinte,
                                     const OpzioniAnalisiFabbisogni &opzioni,
                                     const AvanzamentoDistinte &avanzamento = {});

    // The print's statement over the run's lines (values: workstation and run id): the analysis
    // on one deposit or on all own-goods deposits, or the production sheet, as the engine runs it.
    static QString Istruzione(bool produzione, bool multideposito, MotoreDb motore);
    // Prints the lines just made: the destination asked (a cancel prints nothing), the layout of
    // its kind with the deposits, job and masks.
    EsitoDistinte Stampa(const QString &clientName,
                         const OpzioniAnalisiFabbisogni &opzioni,
                         const StampaFabbisogni &stampa,
                         QObject *finestra);

    // The run's lines and balances removed.
    void rimuovi();

private:
    DatabaseAzienda &m_db;
    qint32 m_esecuzione = 0;
    QString m_postazione;
};
