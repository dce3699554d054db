/*
 * Builds one query over the agents and sends it to one of two layouts. stampa prepares the number
 * masks the billing layout needs, lets sql fill both the text and the bound values of the report
 * instruction, and passes everything to StampaArchivio, whose result it returns. The choice
 * between master data and billing figures affects the title, the layout and the masks, but not the
 * query.
 */
#include "masterdata/StampaAgenti.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "printing/StampaArchivio.h"

#include <QStringList>

namespace StampaAgenti {

// Returns the text and refills `parametri` with one value for each question mark, in the same
// order; whatever the list held before is dropped.
QString sql(const Selezione &s, QVariantList &parametri)
{
    parametri.clear();
    // The nation table is joined three times, for residence, birth and domicile, and the joins are
    // LEFT so an agent with a missing code is still printed. The zone name comes from the zone's
    // row whose subzone is one blank. The last join refuses a blank subzone, because otherwise
    // such an agent would match that same row and show the zone's name as its subzone.
    QString q = QStringLiteral(
        "SELECT a.\"Codice Agente\", a.\"Ragione Sociale\", a.\"Ragione Sociale 2\", a.\"Partita Iva\", "
        "a.\"Codice Nazione\", n.\"Descrizione Nazione\", a.\"Codice Fiscale\", a.\"Persona Fisica\", a.\"Indirizzo\", "
        "a.\"Cap\", a.\"Località\", a.\"Provincia\", a.\"Telefono\", a.\"Fax\", a.\"Cellulare\", a.\"Telefono2\", "
        "a.\"Fax2\", a.\"Cellulare2\", a.\"Contatto\", a.\"Richiesta trattamento dati\", "
        "a.\"Autorizzazione trattamento dati\", a.\"E-mail\", a.\"Sito Web\", a.\"User Web\", a.\"Codice selezione\", "
        "a.\"Cognome\", a.\"Nome\", a.\"Località nascita\", a.\"Provincia nascita\", a.\"Nazione nascita\", "
        "n1.\"Descrizione Nazione\" AS \"DesNazioneNascita\", a.\"Nazione domicilio\", "
        "n2.\"Descrizione Nazione\" AS \"DesNazioneDomicilio\", a.\"Data nascita\", a.\"Sesso\", a.\"Codice Zona\", "
        "z.\"Descrizione\" AS \"DesZona\", a.\"Codice Sottozona\", s.\"Descrizione\" AS \"DesSottozona\", "
        "a.\"Budget 1\", a.\"Budget 2\", a.\"Imponibile provvigioni\", a.\"Provvigioni maturate\", "
        "a.\"Calcolo provvigione\", CASE a.\"Calcolo provvigione\" WHEN 'C' THEN 'Per cliente' "
        "WHEN 'A' THEN 'Per articolo' ELSE '' END AS \"DesCalcoloProvvigione\", a.\"Scaglione 0\", "
        "a.\"Scaglione 1\", a.\"Scaglione 2\", a.\"Scaglione 3\", a.\"Scaglione 4\", a.\"Scaglione 5\", "
        "a.\"Scaglione 6\", a.\"Scaglione 7\", a.\"Scaglione 8\", a.\"Scaglione 9\", a.\"Codice IVA\", "
        "i.\"Descrizione Iva\", a.\"Perc Ritenuta\", a.\"Perc Imponibile Ritenuta\", a.\"Perc Enasarco\", "
        "a.\"NOTE\", a.\"Obsoleto\", a.\"Libero1\" "
        "FROM \"Anagrafica Agenti\" a "
        "LEFT JOIN \"Nazioni\" n ON a.\"Codice Nazione\" = n.\"Codice Nazione\" "
        "LEFT JOIN \"Codici Iva\" i ON a.\"Codice IVA\" = i.\"Codice IVA\" "
        "LEFT JOIN \"Nazioni\" n1 ON a.\"Nazione nascita\" = n1.\"Codice Nazione\" "
        "LEFT JOIN \"Nazioni\" n2 ON a.\"Nazione domicilio\" = n2.\"Codice Nazione\" "
        "LEFT JOIN \"Zone Sottozone\" z ON a.\"Codice Zona\" = z.\"Codice Zona\" AND z.\"Codice Sottozona\" = ' ' "
        "LEFT JOIN \"Zone Sottozone\" s ON a.\"Codice Zona\" = s.\"Codice Zona\" "
        "AND a.\"Codice Sottozona\" = s.\"Codice Sottozona\" AND TRIM(a.\"Codice Sottozona\") <> ''");
    QStringList dove;
    // Adds a condition and its value together, which keeps the positional marks and the values
    // aligned. Both bounds are inclusive and an empty one sets no limit: from "000010" to "000020"
    // gives ">= ? AND <= ?" on the column with those two values, while an empty start leaves only
    // the second.
    const auto intervallo = [&](const QString &colonna, const QString &da, const QString &a) {
        if (!da.isEmpty()) {
            dove << colonna + QStringLiteral(" >= ?");
            parametri << da;
        }
        if (!a.isEmpty()) {
            dove << colonna + QStringLiteral(" <= ?");
            parametri << a;
        }
    };
    // Only the bounds of the chosen order count.
    if (s.perRagione)
        intervallo(QStringLiteral("a.\"Ragione Sociale\""), s.daRagione.trimmed(), s.aRagione.trimmed());
    else
        intervallo(QStringLiteral("a.\"Codice Agente\""), s.daCodice.trimmed(), s.aCodice.trimmed());
    if (!dove.isEmpty())
        q += QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
    // The code after the name gives agents with the same name a fixed order.
    q += s.perRagione ? QStringLiteral(" ORDER BY a.\"Ragione Sociale\", a.\"Codice Agente\"")
                      : QStringLiteral(" ORDER BY a.\"Codice Agente\"");
    return q;
}

bool stampa(DatabaseAzienda &db, const Selezione &s, QObject *finestra)
{
    StampaArchivio::Testi formati;
    // The master data layout gets no masks, so the list stays empty for it.
    if (s.valori) {
        // The names run from txtPercSca0 to txtPercSca9, one for each of the ten brackets, and
        // percentages have two decimals whatever the company's setting for amounts.
        for (int i = 0; i < 10; ++i)
            formati.append({QStringLiteral("txtPercSca%1").arg(i), MascheraDecimali(2)});
        for (const char *c : {"txtPercRitenuta", "txtPercImpRitenuta", "txtPercEnasarco"})
            formati.append({QString::fromUtf8(c), MascheraDecimali(2)});
        // Amounts follow the decimals set for the current company, so a session must already be
        // open on it.
        const QString importi = MascheraDecimali(Sessione::corrente().azienda.DecimaliImporti);
        for (const char *c : {"txtBudget1", "txtBudget2", "txtImponibileProvvigioni", "txtProvvigioniMaturate"})
            formati.append({QString::fromUtf8(c), importi});
    }
    IstruzioneReport istruzione;
    // sql writes the bound values straight into the instruction, so text and values come from the
    // same selection.
    istruzione.sql = sql(s, istruzione.valori);
    return StampaArchivio::stampa(db,
                                  s.valori ? QStringLiteral("STAMPA DATI FATTURAZIONE AGENTI")
                                           : QStringLiteral("STAMPA DATI ANALITICI AGENTI"),
                                  s.valori ? QStringLiteral("Stampa agenti dati fatturazione.xml")
                                           : QStringLiteral("Stampa agenti analitica.xml"),
                                  istruzione,
                                  {{QStringLiteral("@elaboratopresso"),
                                    StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)}},
                                  finestra,
                                  formati);
}

} // namespace StampaAgenti
