/*
 * Checks, looks up and lists the rows of "Anagrafiche Comuni", which are keyed by "Codice
 * Anagrafico". The checks before saving run in two stages, both inherited: first the mandatory
 * fields, then the VAT number and tax code, the latter only when the country's area is 0. Each
 * stage shows its own messages, and its result is mapped to the Campo of this class. The print
 * query is only built here as text; nothing in this code runs it.
 */
#include "masterdata/AnagraficheComuni.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"

AnagraficheComuni::AnagraficheComuni(DatabaseAzienda &db)
    : AnagraficaSoggetto(db, QStringLiteral("Anagrafiche Comuni"), QStringLiteral("Codice Anagrafico"))
{}

QString AnagraficheComuni::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    // Text without a number and zeros give an empty code, so "000" counts as missing in
    // verificaObbligatori, while "7" becomes "000007".
    if (t.isEmpty() || NumNullToZero(t) == 0)
        return {};
    return FormattaCodice6Cifre(t);
}

bool AnagraficheComuni::esistePartitaIva(const QString &partitaIva)
{
    return EsistePartitaIva(db(), QStringLiteral("A"), partitaIva);
}

std::optional<QString> AnagraficheComuni::descrizioneNazione(DatabaseAzienda &db, const QString &codice)
{
    // Works on the connection passed in, so a country can be described without building a
    // registry. A failed read gives nullopt just like an unknown code.
    Query qy(db);
    if (!qy.esegui(QStringLiteral("SELECT \"Descrizione Nazione\" FROM \"Nazioni\" WHERE \"Codice Nazione\" = ?"),
                   {codice.trimmed()})
        || !qy.next())
        return std::nullopt;
    return qy.valore(0).toString().trimmed();
}

AnagraficheComuni::Campo AnagraficheComuni::verificaObbligatori(const Dati &d, const QString &titolo)
{
    // The false silences the beep for the mandatory fields only; the questions of verificaIdentita
    // still beep.
    switch (verificaPrimi(d.codice, d.ragioneSociale, d.nazione, titolo, false)) {
    case Primo::Codice:
        return Campo::Codice;
    case Primo::RagioneSociale:
        return Campo::RagioneSociale;
    case Primo::Nazione:
        return Campo::Nazione;
    case Primo::Nessuno:
        break;
    }
    // Numbers of other countries follow rules of their own: they are not examined.
    if (GetAreaNazione(db(), d.nazione.trimmed()) != 0)
        return Campo::Nessuno;
    switch (verificaIdentita(d.partitaIva, d.codiceFiscale, titolo)) {
    case Identita::PartitaIva:
        return Campo::PartitaIva;
    case Identita::CodiceFiscale:
        return Campo::CodiceFiscale;
    // Valida also covers a wrong number that the user chose to keep, so Nessuno means that the row
    // may be saved, not that its numbers are correct.
    case Identita::Valida:
        break;
    }
    return Campo::Nessuno;
}

QString AnagraficheComuni::sqlStampa()
{
    // "Nazioni" is joined three times, for the country of the party, of birth and of domicile, and
    // each needs its own alias. The LEFT JOINs keep a party in the print even when one of these
    // codes is blank or unknown; its description is then NULL. The two extra descriptions are
    // renamed because all three columns have the same name, and a reader that goes by name could
    // not tell them apart.
    return QStringLiteral(
        "SELECT \"Anagrafiche Comuni\".\"Codice Anagrafico\", \"Anagrafiche Comuni\".\"Ragione Sociale\", "
        "\"Anagrafiche Comuni\".\"Ragione Sociale 2\", \"Anagrafiche Comuni\".\"Partita Iva\", "
        "\"Anagrafiche Comuni\".\"Codice Nazione\", \"Nazioni\".\"Descrizione Nazione\", "
        "\"Anagrafiche Comuni\".\"Codice Fiscale\", \"Anagrafiche Comuni\".\"Persona Fisica\", "
        "\"Anagrafiche Comuni\".\"Indirizzo\", \"Anagrafiche Comuni\".\"Cap\", \"Anagrafiche Comuni\".\"Località\", "
        "\"Anagrafiche Comuni\".\"Provincia\", \"Anagrafiche Comuni\".\"Telefono\", \"Anagrafiche Comuni\".\"Fax\", "
        "\"Anagrafiche Comuni\".\"Cellulare\", \"Anagrafiche Comuni\".\"Telefono2\", \"Anagrafiche Comuni\".\"Fax2\", "
        "\"Anagrafiche Comuni\".\"Cellulare2\", \"Anagrafiche Comuni\".\"Contatto\", "
        "\"Anagrafiche Comuni\".\"Richiesta trattamento dati\", \"Anagrafiche Comuni\".\"Autorizzazione trattamento "
        "dati\", "
        "\"Anagrafiche Comuni\".\"E-mail\", \"Anagrafiche Comuni\".\"Sito Web\", \"Anagrafiche Comuni\".\"User Web\", "
        "\"Anagrafiche Comuni\".\"Password Web\", \"Anagrafiche Comuni\".\"Codice selezione\", "
        "\"Anagrafiche Comuni\".\"Cognome\", \"Anagrafiche Comuni\".\"Nome\", \"Anagrafiche Comuni\".\"Località "
        "nascita\", "
        "\"Anagrafiche Comuni\".\"Provincia nascita\", \"Anagrafiche Comuni\".\"Nazione nascita\", "
        "\"Nazioni_1\".\"Descrizione Nazione\" AS \"DesNazioneNascita\", \"Anagrafiche Comuni\".\"Nazione domicilio\", "
        "\"Nazioni_2\".\"Descrizione Nazione\" AS \"DesNazioneDomicilio\", \"Anagrafiche Comuni\".\"Data nascita\", "
        "\"Anagrafiche Comuni\".\"Sesso\", \"Anagrafiche Comuni\".\"NOTE\", \"Anagrafiche Comuni\".\"Obsoleto\", "
        "\"Anagrafiche Comuni\".\"Libero1\" "
        "FROM ((\"Anagrafiche Comuni\" LEFT JOIN \"Nazioni\" ON \"Anagrafiche Comuni\".\"Codice Nazione\" = "
        "\"Nazioni\".\"Codice Nazione\") "
        "LEFT JOIN \"Nazioni\" AS \"Nazioni_1\" ON \"Anagrafiche Comuni\".\"Nazione nascita\" = "
        "\"Nazioni_1\".\"Codice Nazione\") "
        "LEFT JOIN \"Nazioni\" AS \"Nazioni_2\" ON \"Anagrafiche Comuni\".\"Nazione domicilio\" = "
        "\"Nazioni_2\".\"Codice Nazione\" "
        "ORDER BY \"Anagrafiche Comuni\".\"Codice Anagrafico\"");
}
