/*
 * Prints the last and last-but-one prices of customers or suppliers. The selection becomes a
 * statement with bound values, while the same selection, completed with descriptions looked up in
 * the database, becomes the header parameters. Statement, parameters and number masks then go
 * together to the shared print routine. The party kind runs through all of it: it filters the
 * rows, picks the name's register and guides the header lookups.
 */
#include "items/StampaUltimiPrezzi.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "items/StampaContratti.h"
#include "printing/StampaArchivio.h"

namespace StampaUltimiPrezzi {

StampeArticoli::Istruzione istruzione(const Selezione &s)
{
    StampeArticoli::Istruzione r;
    QStringList condizioni;
    // Each condition and its values must be added in the same step: the values are bound by
    // position, here item range, party range, then kind.
    CondizioneIntervallo(QStringLiteral("u.\"Codice Articolo\""),
                         s.daArticolo.trimmed(),
                         s.aArticolo.trimmed(),
                         condizioni,
                         r.valori);
    CondizioneIntervallo(QStringLiteral("u.\"Codice Cliente\""),
                         s.daCliFor.trimmed(),
                         s.aCliFor.trimmed(),
                         condizioni,
                         r.valori);
    // The kind is added whatever the ranges hold, so the condition list is never empty and the
    // text below can end in a fixed WHERE.
    condizioni << QStringLiteral("u.\"tipo\" = ?");
    r.valori << s.tipo;
    // A party code is looked up among both customers and suppliers, and the row's kind decides
    // which name is shown: a code present in both registers gives the supplier's name for 'F' and
    // the customer's otherwise. The left joins keep a price whose party or item record is missing.
    r.sql
        = QStringLiteral(
              "SELECT u.\"tipo\" AS \"Tipo\", u.\"Codice Cliente\", "
              "CASE WHEN u.\"tipo\" = 'F' THEN f.\"Ragione Sociale\" ELSE c.\"Ragione Sociale\" END AS \"RagCliFor\", "
              "u.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", u.\"Ultimo prezzo\", "
              "u.\"Data Ultimo Prezzo\", u.\"Sconto 1 ultimo prezzo\", u.\"Sconto 2 ultimo prezzo\", "
              "u.\"Penultimo prezzo\", u.\"Data Penultimo Prezzo\", u.\"Sconto 1 Penultimo prezzo\", "
              "u.\"Sconto 2 Penultimo prezzo\" "
              "FROM \"Ultimi prezzi\" u "
              "LEFT JOIN \"Anagrafica Clienti\" c ON u.\"Codice Cliente\" = c.\"Codice Cliente\" "
              "LEFT JOIN \"Anagrafica Fornitori\" f ON u.\"Codice Cliente\" = f.\"Codice Cliente\" "
              "LEFT JOIN \"Anagrafica Articoli\" a ON u.\"Codice Articolo\" = a.\"Codice Articolo\" WHERE ")
          + condizioni.join(QStringLiteral(" AND "))
          + QStringLiteral(" ORDER BY u.\"tipo\", u.\"Codice Cliente\", u.\"Codice Articolo\"");
    return r;
}

bool stampa(DatabaseAzienda &db,
            const Selezione &s,
            const QString &testoDaCliFor,
            const QString &testoACliFor,
            QObject *finestra)
{
    const QString articoloDa = s.daArticolo.trimmed(), articoloA = s.aArticolo.trimmed();
    // Descriptions are looked up just for limits that hold a code; an open side gets an empty
    // text. The party limits come from the two text arguments rather than from the selection, so
    // the caller must keep them in step with daCliFor and aCliFor.
    const StampaArchivio::Testi parametri{
        {QStringLiteral("@tipo"),
         s.tipo == QLatin1String("C") ? QStringLiteral("Cliente") : QStringLiteral("Fornitore")},
        {QStringLiteral("@dacodice"), articoloDa},
        {QStringLiteral("@acodice"), articoloA},
        {QStringLiteral("@dadescrizione"), articoloDa.isEmpty() ? QString() : GetDescrizioneArticolo(db, articoloDa)},
        {QStringLiteral("@adescrizione"), articoloA.isEmpty() ? QString() : GetDescrizioneArticolo(db, articoloA)},
        {QStringLiteral("@daclifor"), testoDaCliFor},
        {QStringLiteral("@ragdaclifor"),
         testoDaCliFor.trimmed().isEmpty() ? QString() : GetRagioneSocialeCliFor(db, testoDaCliFor, s.tipo)},
        {QStringLiteral("@aclifor"), testoACliFor},
        {QStringLiteral("@ragaclifor"),
         testoACliFor.trimmed().isEmpty() ? QString() : GetRagioneSocialeCliFor(db, testoACliFor, s.tipo)},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)},
    };
    const QString prezzi = MascheraDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto);
    StampaArchivio::Testi formati;
    for (const char *c : {"txtUltimoPrezzo", "txtPenultimoPrezzo"})
        formati.append({QString::fromLatin1(c), prezzi});
    // Discounts have a fixed mask with two decimals, whereas the two prices above follow the
    // company's decimals setting.
    for (const char *c : {"txtSconto1UP", "txtSconto2UP", "txtSconto1PUP", "txtSconto2PUP"})
        formati.append({QString::fromLatin1(c), QStringLiteral("###,###,###,##0.00")});
    return StampaArchivio::stampa(db, Titolo, Layout, istruzione(s), parametri, finestra, formati);
}

} // namespace StampaUltimiPrezzi
