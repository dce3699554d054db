#pragma once

#include "production/clsDistinteBasi.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

class DatabaseAzienda;
class QObject;

// Texts a print sets by name: parameters, or field formats.
using TestiStampa = QList<std::pair<QString, QString>>;

// One print of a run's rows: the destination first (cancelled: nothing printed), then the
// layout with its parameters, masks and the page break after each group "GroupFooter1" when asked.
EsitoDistinte StampaRigheEsecuzione(DatabaseAzienda &db,
                                    const QString &titolo,
                                    const QString &layout,
                                    const QString &sql,
                                    const QVariantList &valori,
                                    const TestiStampa &parametri,
                                    const TestiStampa &formati,
                                    bool saltoPagina,
                                    QObject *finestra);

// The bills a range print selects: the four codes as typed (empty: no limit) and the two
// group descriptions the prints show.
struct SelezioneStampaDistinte
{
    QString daCodice;
    QString aCodice;
    QString gruppo;
    QString sottogruppo;
    QString desGruppo;
    QString desSottogruppo;
};

// The valued print's choices: combo positions and ticks, kept for every workstation.
struct OpzioniStampaValorizzata
{
    int tipoValorizzazione = 0; // 0 own, 1 "S", 2 "U", 3 "M", 4 "F"
    int tipoScarico = 0;        // 0 own, 1 "S", 2 "N", 3 "0"
    bool usaCostoStandardSeUCA0 = false;
    bool costiSemilavorati = false;
    bool schedeLavorazione = false;
    bool applicaRicarichi = false;
};

// The prints of a range of bills: valued (one line a bill, or every exploded row) and scalar
// (level by level as valid at a date). Each run explodes into its own rows of the work table,
// prints them while they exist and leaves none behind; a failed explosion prints nothing.
class StampeDistinte
{
public:
    explicit StampeDistinte(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The description of a goods group (empty sub-group) or of a sub-group; nullopt when the
    // pair is not in the goods groups.
    static std::optional<QString> DescrizioneGruppo(DatabaseAzienda &db,
                                                    const QString &gruppo,
                                                    const QString &sottogruppo);

    OpzioniStampaValorizzata leggiOpzioni();
    [[nodiscard]] bool scriviOpzioni(const OpzioniStampaValorizzata &o);
    // The same choices under the setting names of another window, in the order: valuation,
    // unload, standard cost if no last cost, work sheets, semi-finished costs, mark-ups.
    static OpzioniStampaValorizzata LeggiOpzioni(DatabaseAzienda &db, const QStringList &nomi);
    [[nodiscard]] static bool ScriviOpzioni(DatabaseAzienda &db,
                                            const QStringList &nomi,
                                            const OpzioniStampaValorizzata &o);

    // Done when printed; cancelled when the user cancelled the run or the destination; failed
    // with the reason (a cycle names the bill and its path).
    EsitoDistinte StampaValorizzata(const SelezioneStampaDistinte &selezione,
                                    const OpzioniStampaValorizzata &opzioni,
                                    bool analitica,
                                    const AvanzamentoDistinte &avanzamento,
                                    QObject *finestra);
    // `validita`: "V", "S", "N" or "" (all); `tipoScarico`: "", "S", "N" or "0".
    EsitoDistinte StampaEsplosioneScalare(const SelezioneStampaDistinte &selezione,
                                          const QString &validita,
                                          const QDate &dataAnalisi,
                                          const QString &tipoScarico,
                                          bool saltoPagina,
                                          const AvanzamentoDistinte &avanzamento,
                                          QObject *finestra);

    // The statements of the three prints, on the rows of one run of one workstation (two values:
    // the workstation and the run id).
    static QString IstruzioneSintetica();
    static QString IstruzioneAnalitica();
    static QString IstruzioneScalare();

    // The range and group parameters ("@dacodice" ... "@elaboratopresso") of a selection.
    static TestiStampa ParametriSelezione(DatabaseAzienda &db, const SelezioneStampaDistinte &s);

private:
    DatabaseAzienda &m_db;
};
