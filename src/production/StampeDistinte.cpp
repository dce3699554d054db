/*
 * Prints ranges of bills by first exploding them into the work table "Esplosione distinte basi"
 * and then reading those rows back through a report. The engine, a clsDistinteBasi, writes the
 * rows under a workstation and a run id, and the same two values are bound to the statement that
 * feeds the layout, so one run does not print another's rows. An explosion that is not done ends
 * the print before a destination is asked for. StampaRigheEsecuzione holds the report steps common
 * to the prints here and is open to other callers. The valued print's choices are kept as named
 * settings, matched to their names by position.
 */
#include "production/StampeDistinte.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheArticoli.h"
#include "printing/ReportStampa.h"
#include "printing/StampaArchivio.h"
#include "printing/clsVelograf.h"

#include <utility>

namespace {

// The position in this list is what ties a name to a choice: LeggiOpzioni and ScriviOpzioni use
// indexes 0 to 5. Work sheets come before semi-finished costs here, the reverse of the fields in
// OpzioniStampaValorizzata, so a new name must follow this order and not the struct's.
QStringList opzioniValorizzataStampa()
{
    // These texts are the keys the values are stored under. Rewording one makes the program look
    // for another setting, and the choice saved under the old text is no longer found.
    return {QStringLiteral("StampaValorizzata: tipo valorizzazione"),
            QStringLiteral("StampaValorizzata: tipo scarico"),
            QStringLiteral("StampaValorizzata: usa CS se UCA 0"),
            QStringLiteral("StampaValorizzata: elabora schede lavorazione"),
            QStringLiteral("StampaValorizzata: flag costi semilavorati"),
            QStringLiteral("StampaValorizzata: applica ricarichi")};
}

// Builds the heading texts by the names the layouts use. The codes go out as typed, while the
// description lookups get them trimmed, so a code with blanks around it still finds its item.
TestiStampa parametriSelezione(DatabaseAzienda &db, const SelezioneStampaDistinte &s)
{
    return {{QStringLiteral("@dacodice"), s.daCodice},
            {QStringLiteral("@acodice"), s.aCodice},
            {QStringLiteral("@dadescrizione"), GetDescrizioneArticolo(db, s.daCodice.trimmed())},
            {QStringLiteral("@adescrizione"), GetDescrizioneArticolo(db, s.aCodice.trimmed())},
            {QStringLiteral("@gruppo"), s.gruppo},
            {QStringLiteral("@sottogruppo"), s.sottogruppo},
            {QStringLiteral("@desgruppo"), s.desGruppo},
            {QStringLiteral("@dessottogruppo"), s.desSottogruppo},
            {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()}};
}

} // namespace

// One print of a run's rows: the destination first (cancelled: nothing printed), then the
// layout with its parameters, masks and the page break after each bill when asked.
EsitoDistinte StampaRigheEsecuzione(DatabaseAzienda &db,
                                    const QString &titolo,
                                    const QString &layout,
                                    const QString &sql,
                                    const QVariantList &valori,
                                    const TestiStampa &parametri,
                                    const TestiStampa &formati,
                                    bool saltoPagina,
                                    QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(titolo);
    // The layout comes in as a bare file name and is looked for in the program folder.
    v.setNomeReport(Ambiente::cartellaProgramma() + QLatin1Char('/') + layout);
    // Asked before the report is built or connected, so a cancel here costs no database work. Zero
    // is the cancel value.
    if (v.SelectPrintDestination() == 0)
        return EsitoDistinte::annullato();
    ReportStampa report(v);
    // A local copy goes to the report, so the caller's text stays as it was whatever the
    // connection does with it.
    QString istruzione = sql;
    if (!report.ConnectReportToDB(db, istruzione))
        return EsitoDistinte::annullato(); // the user has been told, or cancelled the parameters
    // The values fill the question marks by position. For the explosion prints that means the
    // workstation first and the run id second, as in their WHERE clauses.
    report.ImpostaValori(valori);
    for (const auto &[nome, testo] : parametri)
        report.SetTestoParametro(nome, testo);
    // Set after the loop, so it is there even when the caller's list lacks it, and it wins over a
    // text of the same name in that list.
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso());
    // The section name is fixed, so a layout printed with page breaks has to call the footer of
    // its bill group GroupFooter1.
    if (saltoPagina)
        report.AttivaPageBreakDopoSezione(QStringLiteral("GroupFooter1"));
    for (const auto &[nome, formato] : formati)
        report.SetOutputFormatCampo(nome, formato);
    // A print that could not be shown comes back as cancelled and not as failed, so a caller does
    // not report a second time what the user has already been told.
    if (!report.ShowReport(finestra))
        return EsitoDistinte::annullato(); // told by the print
    return {};
}

// Tells three cases apart: a text when the pair has a description, an empty text when the row
// exists but its description is null, and nullopt when there is no such row or the query failed.
std::optional<QString> StampeDistinte::DescrizioneGruppo(DatabaseAzienda &db,
                                                         const QString &gruppo,
                                                         const QString &sottogruppo)
{
    // The row of a group itself is looked up with a single blank as its sub-group. For group "10"
    // and an empty sub-group the bound values are "10" and " "; binding an empty text instead
    // would ask for a different key.
    const QString s = sottogruppo.trimmed().isEmpty() ? QStringLiteral(" ") : sottogruppo.trimmed();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? AND "
                                 "\"Codice Sottogruppo\" = ?"),
                  {gruppo.trimmed(), s})
        || !q.next())
        return std::nullopt;
    return q.valore(0).isNull() ? QString() : q.valore(0).toString();
}

// Reads with the same name list that scriviOpzioni writes with, which is what makes the saved
// choices come back in the right fields.
OpzioniStampaValorizzata StampeDistinte::leggiOpzioni()
{
    return LeggiOpzioni(m_db, opzioniValorizzataStampa());
}

bool StampeDistinte::scriviOpzioni(const OpzioniStampaValorizzata &o)
{
    return ScriviOpzioni(m_db, opzioniValorizzataStampa(), o);
}

// Works for any window that supplies its six names in the expected order. A setting that is empty
// or not a number reads as 0, which means "own" for the two types and unticked for the flags.
OpzioniStampaValorizzata StampeDistinte::LeggiOpzioni(DatabaseAzienda &db, const QStringList &nomi)
{
    // value(i) gives an empty name when the list is too short, where at(i) would go out of bounds.
    const auto numero = [&](int i) { return LeggiRiferimento(db, nomi.value(i)).trimmed().toInt(); };
    OpzioniStampaValorizzata o;
    o.tipoValorizzazione = numero(0);
    o.tipoScarico = numero(1);
    // A tick counts as set on exactly 1; any other number reads as unticked.
    o.usaCostoStandardSeUCA0 = numero(2) == 1;
    o.schedeLavorazione = numero(3) == 1;
    o.costiSemilavorati = numero(4) == 1;
    o.applicaRicarichi = numero(5) == 1;
    return o;
}

bool StampeDistinte::ScriviOpzioni(DatabaseAzienda &db, const QStringList &nomi, const OpzioniStampaValorizzata &o)
{
    // Same order as the names, not as the struct's fields. The flags become 0 or 1 in the int
    // array, the form LeggiOpzioni compares with.
    const int valori[] = {o.tipoValorizzazione,
                          o.tipoScarico,
                          o.usaCostoStandardSeUCA0,
                          o.schedeLavorazione,
                          o.costiSemilavorati,
                          o.applicaRicarichi};
    // Stops at the first setting that cannot be written. The ones before it have been passed on
    // already, so false does not mean that nothing was written.
    for (int i = 0; i < 6; ++i)
        if (!ScriviRiferimento(db, nomi.value(i), QString::number(valori[i])))
            return false;
    return true;
}

// One line a bill comes from keeping just the rows of component type 'P' of the run. The left join
// keeps a bill whose code is not in the item archive; its descriptions and unit are then null.
QString StampeDistinte::IstruzioneSintetica()
{
    return QStringLiteral(
        "SELECT e.\"ClientName\", e.\"Codice distinta\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
        "a.\"Unità di Misura\", e.\"Valore\", e.\"ValoreComponenti\", e.\"ValoreLavorazioni\" "
        "FROM \"Esplosione distinte basi\" e LEFT JOIN \"Anagrafica Articoli\" a ON e.\"Codice distinta\" = "
        "a.\"Codice Articolo\" WHERE e.\"ClientName\" = ? AND e.\"IDEsecuzione\" = ? AND e.\"Tipo componente\" = 'P' "
        "ORDER BY e.\"Codice distinta\"");
}

// The item archive is joined twice: as c for the component of the row, as a for the bill named in
// "DistintaPadre". Both are left joins, so a row with an unknown code still prints, without its
// description.
QString StampeDistinte::IstruzioneAnalitica()
{
    // The unit value is worked out here: a value of 12 for a quantity of 4 gives 3, and a zero
    // quantity gives 0 because the division would fail. Zero component and work values become
    // NULL, so the layout receives no value instead of a 0. The ordering keeps the rows of a bill
    // together and in explosion order, which the page break after each group relies on.
    return QStringLiteral(
        "SELECT e.\"ClientName\", e.\"IDDistinta\", e.\"DistintaPadre\", a.\"Descrizione Articolo\" AS "
        "\"DesDistinta\", "
        "a.\"Descrizione Articolo 2\" AS \"DesDistinta2\", e.\"ProgressivoEsplosione\", e.\"Livello\", "
        "e.\"Stringa livello\", e.\"Codice distinta\", e.\"Codice componente\", c.\"Descrizione Articolo\" AS "
        "\"DesComponente\", c.\"Descrizione Articolo 2\" AS \"DesComponente2\", e.\"Unità di Misura\", "
        "e.\"Tipo componente\", e.\"Quantità\", e.\"Percentuale ricarico\", e.\"Tipo valorizzazione\", "
        "e.\"Tipo scarico\", e.\"Sfrido\", CASE WHEN e.\"Quantità\" = 0 THEN 0 ELSE e.\"Valore\" / e.\"Quantità\" END "
        "AS \"ValoreUnitario\", e.\"Valore\", CASE WHEN e.\"ValoreComponenti\" = 0 THEN NULL ELSE "
        "e.\"ValoreComponenti\" END AS \"ValComponenti\", CASE WHEN e.\"ValoreLavorazioni\" = 0 THEN NULL ELSE "
        "e.\"ValoreLavorazioni\" END AS \"ValLavorazioni\" FROM (\"Esplosione distinte basi\" e LEFT JOIN "
        "\"Anagrafica Articoli\" c ON e.\"Codice componente\" = c.\"Codice Articolo\") LEFT JOIN "
        "\"Anagrafica Articoli\" a ON e.\"DistintaPadre\" = a.\"Codice Articolo\" WHERE e.\"ClientName\" = ? AND "
        "e.\"IDEsecuzione\" = ? ORDER BY e.\"IDDistinta\", e.\"ProgressivoEsplosione\"");
}

// Here the first join follows "Codice distinta", the bill the row belongs to, and not
// "DistintaPadre" as in the analytic statement. It selects quantities and levels but no values,
// and keeps the explosion order within each bill.
QString StampeDistinte::IstruzioneScalare()
{
    return QStringLiteral(
        "SELECT e.\"IDDistinta\", e.\"ProgressivoEsplosione\", e.\"Livello\", e.\"Stringa livello\", "
        "e.\"Codice distinta\", a.\"Descrizione Articolo\" AS \"DesDistinta\", a.\"Descrizione Articolo 2\" AS "
        "\"DesDistinta2\", a.\"Unità di Misura\" AS \"UMDiba\", e.\"Codice componente\", c.\"Descrizione Articolo\" "
        "AS \"DesComponente\", c.\"Descrizione Articolo 2\" AS \"DesComponente2\", e.\"Unità di Misura\", "
        "e.\"Tipo componente\", e.\"Quantità\", e.\"Percentuale ricarico\", e.\"Tipo valorizzazione\", "
        "e.\"Tipo scarico\", e.\"Sfrido\", e.\"FlagElaborazioni\" FROM (\"Esplosione distinte basi\" e LEFT JOIN "
        "\"Anagrafica Articoli\" a ON e.\"Codice distinta\" = a.\"Codice Articolo\") LEFT JOIN "
        "\"Anagrafica Articoli\" c ON e.\"Codice componente\" = c.\"Codice Articolo\" WHERE e.\"ClientName\" = ? AND "
        "e.\"IDEsecuzione\" = ? ORDER BY e.\"IDDistinta\", e.\"ProgressivoEsplosione\"");
}

// Explodes and values the range, then prints the result in one of two layouts. The chosen layout,
// its statement and its title all hang on `analitica` and must be changed together, because the
// layout's fields are filled from that statement's columns.
EsitoDistinte StampeDistinte::StampaValorizzata(const SelezioneStampaDistinte &selezione,
                                                const OpzioniStampaValorizzata &opzioni,
                                                bool analitica,
                                                const AvanzamentoDistinte &avanzamento,
                                                QObject *finestra)
{
    // Read once and used for both the explosion and the print; the statement finds the rows just
    // if both carry the same workstation.
    const QString postazione = Sessione::corrente().IdPostazione;
    clsDistinteBasi motore(m_db);
    motore.impostaAvanzamento(avanzamento);
    // The two types travel as the text of their combo position, such as "1", not as a letter. The
    // last four arguments are all bool, so the compiler would not notice a swap: semi-finished
    // costs come before work sheets here, unlike in the settings list.
    const auto esito = motore.MakeStampaValorizzata(postazione,
                                                    selezione.daCodice,
                                                    selezione.aCodice,
                                                    selezione.gruppo,
                                                    selezione.sottogruppo,
                                                    QString::number(opzioni.tipoValorizzazione),
                                                    QString::number(opzioni.tipoScarico),
                                                    opzioni.usaCostoStandardSeUCA0,
                                                    opzioni.costiSemilavorati,
                                                    opzioni.schedeLavorazione,
                                                    opzioni.applicaRicarichi);
    // A cancelled or failed run is handed back unchanged, with its own reason, and the user is not
    // asked for a printer.
    if (!esito.fatto())
        return esito;
    // Money fields follow the price decimals of the current company, so the mask is made at each
    // print and not kept.
    const QString prezzi = MascheraDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto);
    TestiStampa formati = {{QStringLiteral("txtValoreComponenti"), prezzi},
                           {QStringLiteral("txtValoreLavorazioni"), prezzi},
                           {QStringLiteral("txtValore"), prezzi}};
    // These two masks are added for the analytic layout alone; the summary statement selects
    // neither a mark-up nor a unit value.
    if (analitica) {
        formati.append({QStringLiteral("txtPercentualeRicarico"), MascheraDecimali(2)});
        formati.append({QStringLiteral("txtValoreUnitario"), prezzi});
    }
    // `analitica` is also passed as the page break choice: the detailed print starts a new page
    // after each bill, the summary runs on. The engine object is still in scope during this call,
    // and its run id is what selects the rows.
    return StampaRigheEsecuzione(m_db,
                                 analitica ? QStringLiteral("STAMPA VALORIZZATA DISTINTE BASI ANALITICA")
                                           : QStringLiteral("STAMPA VALORIZZATA DISTINTE BASI SINTETICA"),
                                 analitica ? QStringLiteral("Stampa valorizzata diba analitica.xml")
                                           : QStringLiteral("Stampa valorizzata diba sintetica.xml"),
                                 analitica ? IstruzioneAnalitica() : IstruzioneSintetica(),
                                 {postazione, motore.idEsecuzione()},
                                 parametriSelezione(m_db, selezione),
                                 formati,
                                 analitica,
                                 finestra);
}

// Explodes level by level and prints quantities without values. Unlike the valued print,
// `tipoScarico` is already a letter or code here and goes to the engine as it is.
EsitoDistinte StampeDistinte::StampaEsplosioneScalare(const SelezioneStampaDistinte &selezione,
                                                      const QString &validita,
                                                      const QDate &dataAnalisi,
                                                      const QString &tipoScarico,
                                                      bool saltoPagina,
                                                      const AvanzamentoDistinte &avanzamento,
                                                      QObject *finestra)
{
    const QString postazione = Sessione::corrente().IdPostazione;
    clsDistinteBasi motore(m_db);
    motore.impostaAvanzamento(avanzamento);
    // The workstation's work rows are cleared first, and the explosion starts after that has
    // succeeded.
    auto esito = motore.AzzeraEsplosioneDistinteBasi(postazione);
    if (esito.fatto())
        esito = motore.EsplosioneScalareDistinteBasi(postazione,
                                                     selezione.daCodice,
                                                     selezione.aCodice,
                                                     selezione.gruppo,
                                                     selezione.sottogruppo,
                                                     validita,
                                                     dataAnalisi,
                                                     0,
                                                     tipoScarico,
                                                     false);
    // Covers both steps, since `esito` holds the clearing's result when the explosion was not
    // started.
    if (!esito.fatto())
        return esito;
    // Quantities take the company's quantity decimals, not its price decimals, and the mark-up has
    // two. The page break is the user's choice here.
    return StampaRigheEsecuzione(m_db,
                                 QStringLiteral("ESPLOSIONE SCALARE DISTINTE BASI"),
                                 QStringLiteral("Stampa esplosione scalare.xml"),
                                 IstruzioneScalare(),
                                 {postazione, motore.idEsecuzione()},
                                 parametriSelezione(m_db, selezione),
                                 {{QStringLiteral("txtQuantità"),
                                   MascheraDecimali(Sessione::corrente().azienda.DecimaliQuantita)},
                                  {QStringLiteral("txtPercRicarico"), MascheraDecimali(2)}},
                                 saltoPagina,
                                 finestra);
}

// Opens the file's own helper to other prints, such as the where-used list, so that their headings
// carry the same parameter names.
TestiStampa StampeDistinte::ParametriSelezione(DatabaseAzienda &db, const SelezioneStampaDistinte &s)
{
    return parametriSelezione(db, s);
}
