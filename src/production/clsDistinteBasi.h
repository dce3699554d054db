#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DatabaseAzienda;
class MemoriaDistinte;
class ValoriUnitari;

// What a member of the bills' engine did: done, or failed (or cancelled) with its reason.
struct EsitoDistinte
{
    enum class Stato { Fatto, Fallito, Annullato };
    Stato stato = Stato::Fatto;
    QString motivo;

    bool fatto() const { return stato == Stato::Fatto; }
    static EsitoDistinte fallito(const QString &motivo) { return {Stato::Fallito, motivo}; }
    static EsitoDistinte annullato() { return {Stato::Annullato, QStringLiteral("Elaborazione interrotta.")}; }
};

// A value read by the engine, with the reason when it could not be read.
template<class T>
struct RisultatoDistinte
{
    EsitoDistinte esito;
    T valore{};
    bool fatto() const { return esito.fatto(); }
};

// Told the progress of a long run ("Esplosione distinta: <code>"); false cancels it.
using AvanzamentoDistinte = std::function<bool(const QString &testo)>;

// One row of an explosion. Summarised rows carry no level, level string, unit, mark-up, kinds
// or scrap flag (their optionals empty); values are empty until a valuation writes them.
struct RigaEsplosa
{
    qint32 idDistinta = 0;
    QString distintaPadre;
    qint32 progressivo = 0;
    std::optional<int> livello;
    QString stringaLivello;
    QString codiceDistinta;
    QString componente;
    std::optional<QString> unitaMisura;
    QString tipoComponente; // "P", "S", "C"
    double quantita = 0;
    std::optional<double> ricarico;
    std::optional<QString> tipoValorizzazione; // empty optional: Null (values as "S")
    std::optional<QString> tipoScarico;
    std::optional<QString> sfrido;
    std::optional<double> valore;
    std::optional<double> valoreComponenti;
    std::optional<double> valoreLavorazioni;
};

// One line of a cut list: the rows of one component, kind and unload kind summed.
struct RigaTaglio
{
    QString padre;
    QString componente;
    double qta = 0;
    double mediaDiValore = 0; // a sum, as its name never said
    QString tipoComponente;
    QString tipoScarico; // empty: Null
};

// One phase of a work-cycle sheet with the cost of its operation.
struct FaseScheda
{
    QString codiceCentro;
    QString descrizioneCentro;
    QString unitaMisura;
    QString idLavorazione;
    QString tipoLavorazione;
    double quantita = 0;
    double costo = 0; // operation cost x phase quantity
};

// The bills of materials engine: cycle checks of the editors, explosion into the work table,
// valuation, cut list. One object is one run of one window: it writes, reads and clears only
// its own rows of the work tables (workstation and run id), removes them when it ends, and reads
// every bill a top-level call needs once, a level of the bill tree at a time.
class clsDistinteBasi
{
public:
    explicit clsDistinteBasi(DatabaseAzienda &db);
    ~clsDistinteBasi();
    clsDistinteBasi(const clsDistinteBasi &) = delete;
    clsDistinteBasi &operator=(const clsDistinteBasi &) = delete;

    // The run's id in the work tables' "IDEsecuzione", for readers of its rows.
    qint32 idEsecuzione() const { return m_esecuzione; }
    void impostaAvanzamento(AvanzamentoDistinte avanzamento) { m_avanzamento = std::move(avanzamento); }

    // Where `componente`'s own bill leads back to `distinta` through the stored bills, at any
    // depth: the path "A > B > C > A" (the bill first and last; "A > A" when the component is the
    // bill itself), empty when it does not. nullopt: the bills could not be read (the error is on
    // the database). Rows of every unload kind count: an override opens them all.
    [[nodiscard]] static std::optional<QString> PercorsoCiclo(DatabaseAzienda &db,
                                                              const QString &distinta,
                                                              const QString &componente);
    // The same for the components of a whole bill at its save: the first cycle in their order.
    [[nodiscard]] static std::optional<QString> PercorsoCiclo(DatabaseAzienda &db,
                                                              const QString &distinta,
                                                              const QStringList &componenti);
    // Holds the bills until the caller's transaction ends, so that two workstations cannot close
    // a cycle between them (SQLite's write transaction already excludes other writers). False
    // outside a transaction or on failure.
    [[nodiscard]] static bool BloccaDistinte(DatabaseAzienda &db);
    // The refusal shown for a cycle, its path included.
    static QString MessaggioCiclo(const QString &percorso);

    // Explosion. The run's rows of the workstation go, whatever their explosion id, with the rows
    // runs of the workstation left behind more than a day ago.
    [[nodiscard]] EsitoDistinte AzzeraEsplosioneDistinteBasi(const QString &clientName);
    // Explodes `quantita` units of an item under explosion id `idDistinta`: the root row, then
    // its bill depth first. argTV and argTS override every component row's kinds (empty: the
    // row's own). A cycle met in the stored bills, a bill over 10,000 rows or a bill opened below
    // level 10,001 fails it with the path; a failed explosion writes no row.
    [[nodiscard]] EsitoDistinte EsplosioneDistinta(const QString &clientName,
                                                   const QString &codiceDistinta,
                                                   double quantita,
                                                   const QString &argTV,
                                                   const QString &argTS,
                                                   qint32 idDistinta,
                                                   bool riepilogata,
                                                   bool applicaRicarichi);
    // The same explosion kept in memory, no row written, for a run that only reads it; the bills
    // are read once for the calls made with `stessaLettura` after a first one.
    RisultatoDistinte<QList<RigaEsplosa>> EsplosioneInMemoria(const QString &codiceDistinta,
                                                              double quantita,
                                                              const QString &argTV,
                                                              const QString &argTS,
                                                              qint32 idDistinta,
                                                              bool riepilogata,
                                                              bool applicaRicarichi,
                                                              bool stessaLettura = false);
    // Reads at once, a level of bills a statement, what the explosions and valuations of these
    // items will need: their bills and all below them, the unit values of every code met (with
    // the price lists when a row's kind or argTV is one), the sheets' costs and the company's
    // setting. The calls made after it with `stessaLettura` read nothing more.
    [[nodiscard]] EsitoDistinte PreparaLettura(const QStringList &codici, const QString &argTV);
    // The same, valued as ValorizzazioneDistinta values it, still in memory.
    RisultatoDistinte<QList<RigaEsplosa>> EsplosioneValorizzataInMemoria(const QString &codiceDistinta,
                                                                         double quantita,
                                                                         const QString &argTV,
                                                                         const QString &argTS,
                                                                         qint32 idDistinta,
                                                                         bool includiValoreSemilavorati,
                                                                         bool usaCostoStandardSeUCA0,
                                                                         bool includiLavorazioni,
                                                                         bool applicaRicarichi,
                                                                         bool stessaLettura = false);
    RisultatoDistinte<bool> EsisteComponenteDibaEsplosa(const QString &clientName,
                                                        const QString &componente,
                                                        qint32 idDistinta);
    RisultatoDistinte<double> GetTotaleQuantitaComponenteDibaEsplosa(const QString &clientName,
                                                                     const QString &componente,
                                                                     qint32 idDistinta);
    // 0 for an empty or summarised explosion.
    RisultatoDistinte<int> GetMaxLivelloDistinta(const QString &clientName, qint32 idDistinta);
    RisultatoDistinte<double> GetPercentualeRicaricoDistinta(const QString &codiceDistinta);
    // The explosion's rows in the order written.
    RisultatoDistinte<QList<RigaEsplosa>> RigheEsplosione(const QString &clientName, qint32 idDistinta);

    // Valuation. Values an explosion in place, from the deepest level up; a failure (a cycle
    // met valuing a semi-finished item from its own bill, a read) removes the explosion's rows.
    [[nodiscard]] EsitoDistinte ValorizzazioneDistinta(const QString &clientName,
                                                       qint32 idDistinta,
                                                       bool includiValoreSemilavorati,
                                                       bool usaCostoStandardSeUCA0,
                                                       bool includiLavorazioni,
                                                       bool applicaRicarichi);
    // The unit value of an item by valuation kind ("S", "U", "M", "F" or a price-list number),
    // with four decimals. Deposit and lot matter for "M" only ("*" for all).
    RisultatoDistinte<double> GetValoreComponenteDistinta(const QString &codiceComponente,
                                                          const QString &tipoValorizzazione,
                                                          const QString &deposito,
                                                          const QString &lotto,
                                                          bool usaCostoStandardSeUCA0);
    RisultatoDistinte<double> GetValorePadre(const QString &clientName, qint32 idDistinta, const QString &distintaPadre);
    // Clears the run's rows, then explodes and values for one unit every bill of the selection
    // (code range, the bill item's group and subgroup; any may be empty), ids 1, 2, 3 ... in code
    // order. The kinds are list positions: valuation 0 own, 1 "S", 2 "U", 3 "M", 4 "F"; unload 0
    // own, 1 "S", 2 "N", 3 "0"; any other position each row's own. Stops at a failing bill,
    // naming it, with no row left.
    [[nodiscard]] EsitoDistinte MakeStampaValorizzata(const QString &clientName,
                                                      const QString &daCodiceArticolo,
                                                      const QString &aCodiceArticolo,
                                                      const QString &gruppo,
                                                      const QString &sottogruppo,
                                                      const QString &tipoValorizzazione,
                                                      const QString &tipoScarico,
                                                      bool usaCostoStandardSeUCA0,
                                                      bool includiCostiSemilavorati,
                                                      bool elaboraSchedeLavorazione,
                                                      bool applicaRicarichi);

    // Scalar explosion: every bill of the selection valid as asked at the date ("V" valid, "S"
    // expired, "N" not yet valid, anything else all) exploded for one unit, ids 1, 2, 3 ... in
    // code order. The caller clears the rows first. `finoLivello` is not used.
    [[nodiscard]] EsitoDistinte EsplosioneScalareDistinteBasi(const QString &clientName,
                                                              const QString &daCodiceArticolo,
                                                              const QString &aCodiceArticolo,
                                                              const QString &gruppo,
                                                              const QString &sottogruppo,
                                                              const QString &controlloValidita,
                                                              const QDate &dataAnalisi,
                                                              int finoLivello,
                                                              const QString &argTS,
                                                              bool applicaRicarichi);
    // The cut list: rows of kinds "C" and "S" summed by component, kind and unload kind, by code.
    RisultatoDistinte<QList<RigaTaglio>> GetDistintaTaglio(const QString &clientName, qint32 idDistinta);
    // The same over an explosion kept in memory (one explosion id), codes grouped and ordered as
    // the database compares them.
    static QList<RigaTaglio> DistintaTaglio(const QList<RigaEsplosa> &righe);
    // From the run's readings: the cost of the sheet of the item's bill (0 without one), and
    // whether the item's purchase cost stands for outside processing.
    RisultatoDistinte<double> CostoSchedaDistinta(const QString &codice);
    RisultatoDistinte<bool> CostiAcqRifLavoraz(const QString &codice);
    // The phases of a sheet with their operation's cost, by row number.
    RisultatoDistinte<QList<FaseScheda>> GetSchedaLavorazione(const QString &codiceScheda);
    // The same for many sheets, a few statements for hundreds: by MemoriaDistinte::chiave() of the
    // sheet code trimmed (a sheet without phases has none).
    RisultatoDistinte<QHash<QString, QList<FaseScheda>>> GetSchedeLavorazione(const QStringList &schede);
    // From the run's readings: the sheet code on row 1 of the item's bill, empty when none.
    QString SchedaDistinta(const QString &codice);
    // Over the cut list: quantity x unit value of the semi-finished lines opened by the explosion
    // whose item's purchase cost stands for outside processing.
    RisultatoDistinte<double> GetValoreLavorazioniSuSemilavorati(const QString &clientName,
                                                                 qint32 idDistinta,
                                                                 const QString &distintaPadre,
                                                                 const QString &tipoValorizzazione,
                                                                 bool usaCostoStandardSeUCA0);

    // The codes of the bills of a selection (see MakeStampaValorizzata), by code; with a validity
    // code, only those of the scalar explosion's rule at the date.
    RisultatoDistinte<QStringList> SelezioneDistinte(const QString &daCodiceArticolo,
                                                     const QString &aCodiceArticolo,
                                                     const QString &gruppo,
                                                     const QString &sottogruppo,
                                                     const QString &controlloValidita = {},
                                                     const QDate &dataAnalisi = {});

private:
    friend class clsValSemilavorati;
    struct Contesto;

    // A new context for a top-level call: bills and unit values read again.
    void nuovoContesto();
    EsitoDistinte esplodi(const QString &codice,
                          double quantita,
                          const QString &argTV,
                          const QString &argTS,
                          qint32 idDistinta,
                          bool riepilogata,
                          bool applicaRicarichi,
                          QList<RigaEsplosa> &righe);
    EsitoDistinte valorizza(QList<RigaEsplosa> &righe,
                            bool includiValoreSemilavorati,
                            bool usaCostoStandardSeUCA0,
                            bool includiLavorazioni,
                            bool applicaRicarichi,
                            bool valorizzaSommaComponenti);
    RisultatoDistinte<double> valoreSemilavorato(const QString &codice,
                                                 double quantita,
                                                 const QString &argTV,
                                                 bool usaCostoStandardSeUCA0,
                                                 bool includiLavorazioni,
                                                 bool applicaRicarichi);
    EsitoDistinte scrivi(const QString &clientName, const QList<RigaEsplosa> &righe);
    EsitoDistinte leggi(const QString &clientName, qint32 idDistinta, QList<RigaEsplosa> &righe);
    EsitoDistinte erroreDb(const QString &contesto) const;
    void rimuoviRighe(const QString &clientName, std::optional<qint32> idDistinta);
    bool avanza(const QString &testo) const { return !m_avanzamento || m_avanzamento(testo); }

    DatabaseAzienda &m_db;
    qint32 m_esecuzione = 0;
    QDateTime m_inizio;
    QSet<QString> m_postazioni; // workstations this run wrote for
    AvanzamentoDistinte m_avanzamento;
    std::unique_ptr<Contesto> m_contesto;
};
