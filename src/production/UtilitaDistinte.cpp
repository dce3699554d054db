/*
 * Lists the bills that use a component and replaces a component across a selection of bills. The
 * list reads the bills directly, with no explosion, and goes through the same report routine as
 * the bill prints. The replacement is left to a rule function; this code turns its failure into a
 * message, either the database's error or the path of the cycle.
 */
#include "production/UtilitaDistinte.h"

#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "rules/DistinteBase.h"

QString UtilitaDistinte::IstruzioneImplosione(bool ancheObsolete)
{
    // A component on two rows of a bill, with 2 and 3, gives one line with 5. The IS NOT NULL test
    // matters: a bill whose code is no item also has a null "Obsoleto" after the left join and
    // would otherwise pass as not obsolete.
    return QStringLiteral("SELECT d.\"Codice distinta\", a.\"Descrizione Articolo\" AS \"DesDistinta1\", "
                          "a.\"Descrizione Articolo 2\" AS \"DesDistinta2\", d.\"Codice componente\", "
                          "c.\"Descrizione Articolo\", c.\"Descrizione Articolo 2\", SUM(d.\"Quantità\") AS "
                          "\"SommaDiQuantità\" FROM (\"Distinte basi\" d LEFT JOIN \"Anagrafica Articoli\" a ON "
                          "d.\"Codice distinta\" = a.\"Codice Articolo\") LEFT JOIN \"Anagrafica Articoli\" c ON "
                          "d.\"Codice componente\" = c.\"Codice Articolo\" WHERE d.\"Codice componente\" = ? ")
           + (ancheObsolete ? QString()
                            : QStringLiteral("AND a.\"Codice Articolo\" IS NOT NULL AND (a.\"Obsoleto\" IS NULL OR "
                                             "a.\"Obsoleto\" = 0) "))
           + QStringLiteral(
               "GROUP BY d.\"Codice distinta\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
               "d.\"Codice componente\", c.\"Descrizione Articolo\", c.\"Descrizione Articolo 2\" ORDER BY "
               "d.\"Codice distinta\"");
}

EsitoDistinte UtilitaDistinte::StampaImplosione(const QString &componente,
                                                const SelezioneStampaDistinte &selezione,
                                                bool ancheObsolete,
                                                QObject *finestra)
{
    // The selection supplies heading texts here; the statement itself is bound to the component
    // alone.
    auto parametri = StampeDistinte::ParametriSelezione(m_db, selezione);
    parametri << std::pair{QStringLiteral("@componente"), componente}
              << std::pair{QStringLiteral("@descomponente1"), GetDescrizioneArticolo(m_db, componente)}
              << std::pair{QStringLiteral("@descomponente2"), GetDescrizioneArticolo2(m_db, componente)};
    return StampaRigheEsecuzione(m_db,
                                 QStringLiteral("IMPLOSIONE"),
                                 QStringLiteral("Stampa implosione distinte.xml"),
                                 IstruzioneImplosione(ancheObsolete),
                                 {componente},
                                 parametri,
                                 {},
                                 false,
                                 finestra);
}

EsitoDistinte UtilitaDistinte::Sostituisci(const QString &vecchio,
                                           const QString &nuovo,
                                           const SelezioneStampaDistinte &s,
                                           bool ancheObsolete)
{
    // Filled by the replacement when a cycle stopped it, and so the way to tell the two kinds of
    // failure apart.
    QString ciclo;
    if (SostituisciComponenteDistinte(
            m_db, vecchio, nuovo, s.daCodice, s.aCodice, s.gruppo, s.sottogruppo, ancheObsolete, &ciclo))
        return {};
    // No cycle was named, so the reason is the database's last error, read before another query
    // can change it.
    if (ciclo.isEmpty())
        return EsitoDistinte::fallito(m_db.ultimoErrore().descrizione);
    // The path is looked up for the message. If none comes back, bill "A" and new component "B"
    // still give "A > B".
    const auto percorso = clsDistinteBasi::PercorsoCiclo(m_db, ciclo, nuovo);
    return EsitoDistinte::fallito(clsDistinteBasi::MessaggioCiclo(
        percorso && !percorso->isEmpty() ? *percorso : ciclo + QStringLiteral(" > ") + nuovo));
}
