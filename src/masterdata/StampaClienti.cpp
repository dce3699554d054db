/*
 * Prepares what a customer or supplier list needs: istruzione gives the query with its bound
 * values, titolo the heading and layout the report file. The three are independent, and the caller
 * must pass the same type to istruzione and titolo, and the same list to titolo and layout, for
 * the print to agree with itself. The query does not depend on the list chosen, so a column used
 * by any one layout has to be in it.
 */
#include "masterdata/StampaClienti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Intervallo.h"
#include "core/db/Schema.h"

#include <QStringList>

namespace StampaClienti {

// Chooses the party table, lists its columns, joins the descriptions, then appends conditions and
// order. The table always goes by the alias T, which lets the rest of the text serve both kinds of
// party. Any type other than "F" selects customers.
IstruzioneReport istruzione(const Selezione &s)
{
    const QString t = s.tipo == QLatin1String("F") ? QStringLiteral("\"Anagrafica Fornitori\"")
                                                   : QStringLiteral("\"Anagrafica Clienti\"");
    // Every join is a LEFT JOIN: a party with an empty or unknown code is still listed. A zone's
    // and a bank's own rows have a blank subzone or agency.
    // Every column of the party but its web password, which reaches a layout empty.
    QStringList colonne;
    // The columns are named one by one from the program's schema, and not taken with T.*, because
    // that is what allows a single one to be replaced while keeping its name in the result.
    if (const Tabella *tab = Schema::programma().tabella(s.tipo == QLatin1String("F")
                                                             ? QStringLiteral("Anagrafica Fornitori")
                                                             : QStringLiteral("Anagrafica Clienti")))
        for (const Colonna &c : tab->colonne)
            colonne << (c.nome == QLatin1String("Password Web") ? QStringLiteral("'' AS \"Password Web\"")
                                                                : QStringLiteral("T.\"%1\"").arg(c.nome));
    // Zones and banks each keep two levels in one table, so each is joined twice: once to the
    // upper row with a blank lower code, once to the exact pair. A party in zone "01" with subzone
    // "03" gets DesZona from the blank row of "01" and DesSottozona from the row "01"/"03"; with a
    // blank subzone the second stays NULL. The tests for a blank code stand in the ON clauses:
    // moved to WHERE, they would drop the parties that have no subzone or agency. Both markers are
    // replaced in one pass, so text inside a column name is not expanded again.
    QString sql
        = QStringLiteral(
              "SELECT %2, \"Nazioni\".\"Descrizione Nazione\", \"Pagamenti\".\"Descrizione Pagamento\" AS "
              "\"DesPagamento\", "
              "\"Gruppi cli/for\".\"Descrizione gruppo\" AS \"DesGruppo\", \"Codici Iva\".\"Descrizione Iva\", "
              "\"Nazioni_1\".\"Descrizione Nazione\" AS \"DesNazioneNascita\", "
              "\"Nazioni_2\".\"Descrizione Nazione\" AS \"DesNazioneDomicilio\", "
              "\"Zone\".\"Descrizione\" AS \"DesZona\", \"Zone Sottozone\".\"Descrizione\" AS \"DesSottozona\", "
              "\"Banche Clienti\".\"descrizione\" AS \"DesAgenzia\", \"Banche Clienti\".\"Codice CAB\", "
              "\"Banche Clienti\".\"Codice BIC\", \"Banche\".\"descrizione\" AS \"DesBanca\", \"Banche\".\"Codice "
              "ABI\", "
              "\"Anagrafica Agenti\".\"Ragione Sociale\" AS \"RagAgente\", "
              "\"Anagrafica Agenti_1\".\"Ragione Sociale\" AS \"RagSubAgente\", "
              "\"Anagrafica Listini\".\"Descrizione Listino\" AS \"DesListino\", "
              "\"Valute\".\"Descrizione valuta\" AS \"DesValuta\", \"Banche Azienda\".\"descrizione\" AS "
              "\"DesBancaAzienda\" "
              "FROM %1 AS T "
              "LEFT JOIN \"Nazioni\" ON T.\"Codice Nazione\" = \"Nazioni\".\"Codice Nazione\" "
              "LEFT JOIN \"Pagamenti\" ON T.\"Codice Pagamento\" = \"Pagamenti\".\"Codice Pagamento\" "
              "LEFT JOIN \"Gruppi cli/for\" ON T.\"Codice Gruppo\" = \"Gruppi cli/for\".\"Codice gruppo\" "
              "LEFT JOIN \"Codici Iva\" ON T.\"Codice IVA\" = \"Codici Iva\".\"Codice IVA\" "
              "LEFT JOIN \"Nazioni\" AS \"Nazioni_1\" ON T.\"Nazione nascita\" = \"Nazioni_1\".\"Codice Nazione\" "
              "LEFT JOIN \"Nazioni\" AS \"Nazioni_2\" ON T.\"Nazione domicilio\" = \"Nazioni_2\".\"Codice Nazione\" "
              "LEFT JOIN (SELECT * FROM \"Zone Sottozone\" WHERE TRIM(COALESCE(\"Codice Sottozona\", '')) = '') AS "
              "\"Zone\" "
              "ON T.\"Codice Zona\" = \"Zone\".\"Codice Zona\" "
              "LEFT JOIN \"Zone Sottozone\" ON T.\"Codice Sottozona\" = \"Zone Sottozone\".\"Codice Sottozona\" "
              "AND T.\"Codice Zona\" = \"Zone Sottozone\".\"Codice Zona\" "
              "AND TRIM(COALESCE(\"Zone Sottozone\".\"Codice Sottozona\", '')) <> '' "
              "LEFT JOIN \"Banche Clienti\" ON T.\"Codice Agenzia\" = \"Banche Clienti\".\"Codice Agenzia\" "
              "AND T.\"Codice banca\" = \"Banche Clienti\".\"Codice banca\" "
              "AND TRIM(COALESCE(\"Banche Clienti\".\"Codice Agenzia\", '')) <> '' "
              "LEFT JOIN (SELECT * FROM \"Banche Clienti\" WHERE TRIM(COALESCE(\"Codice Agenzia\", '')) = '') AS "
              "\"Banche\" "
              "ON T.\"Codice banca\" = \"Banche\".\"Codice banca\" "
              "LEFT JOIN \"Anagrafica Agenti\" ON T.\"Cod agente\" = \"Anagrafica Agenti\".\"Codice Agente\" "
              "LEFT JOIN \"Anagrafica Agenti\" AS \"Anagrafica Agenti_1\" "
              "ON T.\"Cod SubAgente\" = \"Anagrafica Agenti_1\".\"Codice Agente\" "
              "LEFT JOIN \"Anagrafica Listini\" ON T.\"Numero Listino\" = \"Anagrafica Listini\".\"Numero Listino\" "
              "LEFT JOIN \"Valute\" ON T.\"Codice Valuta\" = \"Valute\".\"Codice Valuta\" "
              "LEFT JOIN \"Banche Azienda\" ON T.\"Codice Agenzia Azienda\" = \"Banche Azienda\".\"Codice Agenzia\" "
              "AND T.\"Codice Banca Azienda\" = \"Banche Azienda\".\"Codice banca\"")
              .arg(t, colonne.join(QStringLiteral(", ")));
    // The two lists must grow in step, since the question marks are filled by position.
    QStringList condizioni;
    QVariantList valori;
    // The code column has this name in the supplier table as well, so one condition serves both
    // types.
    CondizioneIntervallo(QStringLiteral("T.\"Codice Cliente\""),
                         s.daCodice.trimmed(),
                         s.aCodice.trimmed(),
                         condizioni,
                         valori);
    CondizioneIntervallo(QStringLiteral("T.\"Cod agente\""),
                         s.daAgente.trimmed(),
                         s.aAgente.trimmed(),
                         condizioni,
                         valori);
    // Zone and subzone are exact matches, each applied on its own: zone "01" with an empty subzone
    // adds one condition and takes in all of that zone, while a subzone given without a zone
    // matches that code in every zone.
    for (const auto &[colonna, valore] : {std::pair{QStringLiteral("Codice Zona"), s.zona.trimmed()},
                                          std::pair{QStringLiteral("Codice Sottozona"), s.sottozona.trimmed()}})
        if (!valore.isEmpty()) {
            condizioni << QStringLiteral("(T.\"%1\" = ?)").arg(colonna);
            valori << valore;
        }
    // With no limits the clause is left out altogether, as an empty pair of brackets would not be
    // valid SQL.
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE (") + condizioni.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    // Names can repeat, so the code settles the order among equal ones.
    sql += s.perCodice ? QStringLiteral(" ORDER BY T.\"Codice Cliente\"")
                       : QStringLiteral(" ORDER BY T.\"Ragione Sociale\", T.\"Codice Cliente\"");
    return {sql, valori};
}

// The synthetic list leaves the switch and is served by the final return, which also gives the
// function a result on every path. As in istruzione, a type other than "F" counts as customers.
QString titolo(Elenco elenco, const QString &tipo)
{
    const bool f = tipo == QLatin1String("F");
    switch (elenco) {
    case Elenco::Rubrica:
        return f ? QStringLiteral("RUBRICA FORNITORI") : QStringLiteral("RUBRICA CLIENTI");
    case Elenco::Analitico:
        return f ? QStringLiteral("ELENCO ANALITICO FORNITORI") : QStringLiteral("ELENCO ANALITICO CLIENTI");
    case Elenco::DatiFatturazione:
        return f ? QStringLiteral("STAMPA DATI FATTURAZIONE FORNITORI")
                 : QStringLiteral("STAMPA DATI FATTURAZIONE CLIENTI");
    case Elenco::Sintetico:
        break;
    }
    return f ? QStringLiteral("ELENCO SINTITICO FORNITORI") : QStringLiteral("ELENCO SINTETICO CLIENTI");
}

// Takes no type because customers and suppliers share each layout; only the title and the rows
// tell them apart. The synthetic list again falls to the final return.
QString layout(Elenco elenco)
{
    switch (elenco) {
    case Elenco::Rubrica:
        return QStringLiteral("Stampa rubrica clifor.xml");
    case Elenco::Analitico:
        return QStringLiteral("Stampa clifor analitica.xml");
    case Elenco::DatiFatturazione:
        return QStringLiteral("Stampa clifor dati fatturazione.xml");
    case Elenco::Sintetico:
        break;
    }
    return QStringLiteral("Stampa clifor sintetica.xml");
}

} // namespace StampaClienti
