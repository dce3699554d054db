/*
 * Builds and launches two archive prints, the payment terms and the currencies. The payment terms
 * query is put together here from a column list, a CASE expression for each coded column and an
 * optional code range; the currency query comes ready-made from Valute. Both then go through
 * StampaArchivio::stampa, which receives the title, the layout, the query with its bound values,
 * the header parameters and the number masks of the amount fields. No state is kept between calls.
 */
#include "masterdata/StampaPagamenti.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"
#include "printing/StampaArchivio.h"
#include "masterdata/StampaRegistri.h"
#include "masterdata/Valute.h"

#include <utility>

namespace StampaPagamenti {

namespace {

// A choice over the codes of a column; a code outside the list gives Null.
QString descrizioni(const QString &colonna,
                    const QList<std::pair<const char *, const char *>> &codici,
                    const QString &alias)
{
    // For the column "Flag prima rata" with the pair NO/Normale this gives CASE "Pagamenti"."Flag
    // prima rata" WHEN 'NO' THEN 'Normale' END AS the alias. Codes and texts go straight between
    // single quotes, so they must be constants without an apostrophe; values typed by the user
    // belong in the bound list instead.
    QString s = QStringLiteral("CASE \"Pagamenti\".\"%1\"").arg(colonna);
    for (const auto &[codice, testo] : codici)
        s += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(codice), QString::fromUtf8(testo));
    return s + QStringLiteral(" END AS \"%1\"").arg(alias);
}

} // namespace

// Returns the SQL together with the values for its placeholders, in one object, so the two cannot
// drift apart. Column names and aliases are what the query offers to the layout: renaming one here
// means changing whatever reads it by name.
IstruzioneReport istruzione(const QString &daCodice, const QString &aCodice)
{
    // Codes are trimmed before the range is built, so a code of blanks only counts as an empty
    // bound.
    const QString da = daCodice.trimmed();
    const QString a = aCodice.trimmed();
    QStringList dove;
    QVariantList valori;
    // Fills the condition and its values in one call; both lists must stay in step, because the
    // values are matched to the placeholders by position.
    CondizioneIntervallo(QStringLiteral("\"Pagamenti\".\"Codice Pagamento\""), da, a, dove, valori);
    QString sql = QStringLiteral("SELECT ");
    QStringList colonne;
    // Qualifies and quotes each name; the quotes are needed because the column names contain
    // spaces and, in one case, an accent.
    auto colonna = [&colonne](const QString &c) { colonne << QStringLiteral("\"Pagamenti\".\"%1\"").arg(c); };
    colonna(QStringLiteral("Codice Pagamento"));
    colonna(QStringLiteral("Descrizione Pagamento"));
    colonna(QStringLiteral("Tipo Pagamento"));
    // The raw code is selected just above and its description follows under an alias of its own,
    // so a code missing from this list still shows in the raw column.
    colonne << descrizioni(QStringLiteral("Tipo Pagamento"),
                           {{"TR", "Tratta"},
                            {"RB", "Ricevuta bancaria"},
                            {"AB", "Avviso bancario"},
                            {"RD", "Rimessa diretta"},
                            {"CO", "Contanti"},
                            {"CE", "Cessioni"},
                            {"BO", "Bonifico"},
                            {"CT", "Contrassegno"},
                            {"AC", "Assegno circolare"},
                            {"RI", "RID"},
                            {"AS", "Assegno bancario"},
                            {"CP", "Carta pagamento"},
                            {"GR", "Giroconto"},
                            {"TT", "Trattenute"},
                            {"PA", "PagoPA"}},
                           QStringLiteral("DesTipoPagamento"));
    colonna(QStringLiteral("Numero Rate"));
    colonna(QStringLiteral("Numero Giorni Inizio Scadenza"));
    // The first interval has no number in its column name, so the loop starts at 2 and adds the
    // columns ending in 2 to 6, giving six intervals in all.
    for (int i = 2; i <= 6; ++i)
        colonna(QStringLiteral("Numero Giorni Inizio Scadenza %1").arg(i));
    colonna(QStringLiteral("Flag Inizio Scadenza"));
    colonne << descrizioni(QStringLiteral("Flag Inizio Scadenza"),
                           {{"DF", "Data fattura"}, {"FM", "Fine mese"}, {"DD", "Data diversa"}, {"GF", "Giorno fisso"}},
                           QStringLiteral("DesInizioScadenza"));
    colonna(QStringLiteral("Data Diversa Inizio"));
    colonna(QStringLiteral("Giorno Fisso"));
    colonna(QStringLiteral("GF Da Fine Mese"));
    colonna(QStringLiteral("Periodicità"));
    colonna(QStringLiteral("Flag prima rata"));
    colonne << descrizioni(QStringLiteral("Flag prima rata"),
                           {{"NO", "Normale"},
                            {"CI", "Con IVA"},
                            {"IV", "Solo IVA"},
                            {"SP", "Con spese"},
                            {"SI", "Con spese + IVA"},
                            {"SS", "Solo spese + IVA"}},
                           QStringLiteral("DesFlagPrimaRata"));
    colonna(QStringLiteral("Flag calcolo provvigioni"));
    colonne << descrizioni(QStringLiteral("Flag calcolo provvigioni"),
                           {{"DF", "Data fattura"}, {"DS", "Data scadenza"}},
                           QStringLiteral("DesFlagCalcoloProvv"));
    colonna(QStringLiteral("Flag maturazione provvigioni"));
    colonne << descrizioni(QStringLiteral("Flag maturazione provvigioni"),
                           {{"AU", "Automatica"}, {"MA", "Manuale"}},
                           QStringLiteral("DesFlagMaturazioneProvv"));
    colonna(QStringLiteral("Spese incasso"));
    colonna(QStringLiteral("Sconto pagamento"));
    colonna(QStringLiteral("Disattiva stampa scadenze"));
    sql += colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"Pagamenti\"");
    // With no condition the whole clause is left out, since an empty pair of brackets after WHERE
    // is not valid SQL.
    if (!dove.isEmpty())
        sql += QStringLiteral(" WHERE (") + dove.join(QString()) + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY \"Pagamenti\".\"Codice Pagamento\"");
    return {sql, valori};
}

bool stampa(DatabaseAzienda &db, const Selezione &s, QObject *finestra)
{
    // The descriptions of the two bounds are taken from the selection as the caller filled it, not
    // looked up here. The charges follow the company's decimals for amounts, while the discount is
    // fixed at two.
    return StampaArchivio::stampa(db,
                                  Titolo,
                                  Layout,
                                  istruzione(s.daCodice, s.aCodice),
                                  {{QStringLiteral("@dacodice"), s.daCodice},
                                   {QStringLiteral("@acodice"), s.aCodice},
                                   {QStringLiteral("@dadescrizione"), s.daDescrizione},
                                   {QStringLiteral("@adescrizione"), s.aDescrizione},
                                   {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()}},
                                  finestra,
                                  {{QStringLiteral("txtSpese"),
                                    MascheraDecimali(Sessione::corrente().azienda.DecimaliImporti)},
                                   {QStringLiteral("txtSconto"), MascheraDecimali(2)}});
}

bool stampaValute(DatabaseAzienda &db, QObject *finestra)
{
    // The query takes no values, hence the empty list. The header parameters start from those for
    // a print without a range, and the firm's line is appended to them; exchange rates use their
    // own number of decimals, separate from that of amounts.
    return StampaArchivio::stampa(db,
                                  TitoloValute,
                                  LayoutValute,
                                  {Valute::sqlStampa(), {}},
                                  StampaArchivio::senzaIntervallo() << std::pair{QStringLiteral("@elaboratopresso"),
                                                                                 StampaArchivio::elaboratoPresso()},
                                  finestra,
                                  {{QStringLiteral("txtCambio"),
                                    MascheraDecimali(Sessione::corrente().azienda.DecimaliCambi)}});
}

} // namespace StampaPagamenti
