#include "masterdata/AnagraficheComuni.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"

AnagraficheComuni::AnagraficheComuni(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Anagrafiche Comuni"), QStringLiteral("Codice Anagrafico"))
{}

QString AnagraficheComuni::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || NumNullToZero(t) == 0)
        return {};
    return FormattaCodice6Cifre(t);
}

QString AnagraficheComuni::codiceSeguente(const QString &ultimo)
{
    return FormattaCodice6Cifre(QString::number(qint64(NumNullToZero(ultimo)) + 1));
}

QString AnagraficheComuni::ultimoCodice()
{
    const auto u = ultimo();
    return u && !u->trimmed().isEmpty() ? u->trimmed() : QStringLiteral("000000");
}

bool AnagraficheComuni::esistePartitaIva(const QString &partitaIva)
{
    return EsistePartitaIva(db(), QStringLiteral("A"), partitaIva);
}

std::optional<QString> AnagraficheComuni::descrizioneNazione(DatabaseAzienda &db, const QString &codice)
{
    Query qy(db);
    if (!qy.esegui(QStringLiteral("SELECT \"Descrizione Nazione\" FROM \"Nazioni\" WHERE \"Codice Nazione\" = ?"),
                   {codice.trimmed()})
        || !qy.next())
        return std::nullopt;
    return qy.valore(0).toString().trimmed();
}

AnagraficheComuni::Campo AnagraficheComuni::verificaObbligatori(const Dati &d, const QString &titolo)
{
    const auto obbligatorio = [&](const char *testo, Campo c) {
        mostraAvviso(QString::fromUtf8(testo), titolo);
        return c;
    };
    // True when the user wants to correct the value.
    const auto correggere = [&](const QString &testo) {
        avvisi().beep();
        return avvisi().domanda(testo + QStringLiteral("\rVuoi correggere ?"),
                                titolo,
                                Avvisi::Pulsanti::SiNo,
                                Avvisi::Icona::Domanda,
                                Avvisi::Risposta::Si)
               == Avvisi::Risposta::Si;
    };
    if (d.codice.trimmed().isEmpty())
        return obbligatorio("Il codice e' un campo obbligatorio.", Campo::Codice);
    if (d.ragioneSociale.trimmed().isEmpty())
        return obbligatorio("La ragione sociale e' un campo obbligatorio.", Campo::RagioneSociale);
    if (d.nazione.trimmed().isEmpty())
        return obbligatorio("La nazione e' un campo obbligatorio.", Campo::Nazione);
    // Numbers of other countries follow rules of their own: they are not examined.
    if (GetAreaNazione(db(), d.nazione.trimmed()) != 0)
        return Campo::Nessuno;
    const QString pi = d.partitaIva.trimmed();
    if (!pi.isEmpty() && !VerificaPartitaIva(pi) && correggere(QStringLiteral("Partita IVA errata.")))
        return Campo::PartitaIva;
    const QString cf = d.codiceFiscale.trimmed();
    if (cf.isEmpty())
        return Campo::Nessuno;
    if (cf.size() == 11) {
        if (!VerificaPartitaIva(cf) && correggere(QStringLiteral("Codice Fiscale/Partita IVA errato.")))
            return Campo::CodiceFiscale;
    } else if (!VerificaCodiceFiscale(cf) && correggere(QStringLiteral("Codice fiscale errato."))) {
        return Campo::CodiceFiscale;
    }
    return Campo::Nessuno;
}

QString AnagraficheComuni::sqlStampa()
{
    return QStringLiteral(
        "SELECT \"Anagrafiche Comuni\".\"Codice Anagrafico\", \"Anagrafiche Comuni\".\"Ragione Sociale\", "
        "\"Anagrafiche Comuni\".\"Ragione Sociale 2\", \"Anagrafiche Comuni\".\"Partita Iva\", "
        "\"Anagrafiche Comuni\".\"Codice Nazione\", \"Nazioni\".\"Descrizione Nazione\", "
        "\"Anagrafiche Comuni\".\"Codice Fiscale\", \"Anagrafiche Comuni\".\"Persona Fisica\", "
        "\"Anagrafiche Comuni\".\"Indirizzo\", \"Anagrafiche Comuni\".\"Cap\", \"Anagrafiche Comuni\".\"Località\", "
        "\"Anagrafiche Comuni\".\"Provincia\", \"Anagrafiche Comuni\".\"Telefono\", \"Anagrafiche Comuni\".\"Fax\", "
        "\"Anagrafiche Comuni\".\"Cellulare\", \"Anagrafiche Comuni\".\"Telefono2\", \"Anagrafiche Comuni\".\"Fax2\", "
        "\"Anagrafiche Comuni\".\"Cellulare2\", \"Anagrafiche Comuni\".\"Contatto\", "
        "\"Anagrafiche Comuni\".\"Richiesta trattamento dati\", \"Anagrafiche Comuni\".\"Autorizzazione trattamento dati\", "
        "\"Anagrafiche Comuni\".\"E-mail\", \"Anagrafiche Comuni\".\"Sito Web\", \"Anagrafiche Comuni\".\"User Web\", "
        "\"Anagrafiche Comuni\".\"Password Web\", \"Anagrafiche Comuni\".\"Codice selezione\", "
        "\"Anagrafiche Comuni\".\"Cognome\", \"Anagrafiche Comuni\".\"Nome\", \"Anagrafiche Comuni\".\"Località nascita\", "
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
